// Citations: levels kept on the cited records, bulk deletes, typed
// references, describing texts and excerpts.
#include "PeopleFixture.h"

#include "model/CitationsSet.h"
#include "model/DataItems.h"
#include "model/EventsSet.h"
#include "model/FamSet.h"
#include "platform/MessageBoxes.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

namespace {

// Adds citation records to a test database and checks both what the record set reports and what
// the tables then hold. Tests call cite() to add a citation and FindByID to place the shared set
// on it, because the level, text and excerpt calls work on the current record. The level of a
// citation is packed into the [Surety] column of the cited row, so surety() reads that column raw
// and the tests compare shifted bits. The delete tests look at dependent rows and at the note
// texts that hold markers. The mapping test at the end needs no database.
class CitationsTest : public PeopleDbTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the set and the insert below both work on db.
        PeopleDbTest::SetUp();
        citations = std::make_unique<CCitationsSet>(db);
        citations->Open();
        // The excerpt test later gives this row, ID 1, its [Source Text].
        db->Execute(QStringLiteral("INSERT INTO [Sources] ([ID], [Title]) VALUES (1, 'Parish register')"));
    }
    // A citation added as the editors add it: level 1 raised on the item.
    int cite(int code, int ref, int ind = 0)
    {
        // The order differs from cite()'s own: the person goes second and the cited row's ID next
        // to last.
        return citations->AddCitation(code, ind, 0, 0, 0, 0, 0, ref, 1);
    }
    int surety(const char* table, int id)
    {
        // A table name cannot be bound as a parameter, so it is put into the text and just the ID
        // is bound. The result is the whole packed column; callers shift and mask it themselves.
        return value(QStringLiteral("SELECT [Surety] FROM [%1] WHERE [ID] = ?").arg(QLatin1String(table)), {id}).toInt();
    }
    // Returns -1 when the citation itself is not found, which keeps that case apart from the 0
    // that MarkDataItemCited gives when the cited record cannot be marked. Afterwards the set
    // stays on this citation.
    int mark(int citation, int level, bool raiseOnly)
    {
        if (!citations->FindByID(citation))
            return -1;
        return citations->MarkDataItemCited(level, 0, raiseOnly);
    }

    std::unique_ptr<CCitationsSet> citations;
};

} // namespace

TEST_F(CitationsTest, TwoDateCitationsShareTheEventsOneLevel)
{
    const int john = addPerson(QStringLiteral("John /Jones/"));
    const int birth = addEvent(QStringLiteral("BIRT"), -2, -3, john);
    const int first = cite(kItemDate, birth, -2);
    const int second = cite(kItemDate, birth, -2);
    // Citing gives level 1 in bits 3-5 of the event's [Surety].
    EXPECT_EQ(surety("Events", birth), 1 << 3);
    EXPECT_EQ(mark(second, 4, false), 1);
    EXPECT_EQ(surety("Events", birth), 4 << 3);
    ASSERT_TRUE(citations->FindByID(first));
    // The level was written through the second citation, yet the first reads 4 too: it belongs to
    // the event's date, not to either citation.
    EXPECT_EQ(citations->GetDataItemLevel(), 4);
    // Raise only never lowers; without it the level is written.
    EXPECT_EQ(mark(first, 2, true), 1);
    // The call above returned 1 although 2 is below 4 and the column stayed at 32, so 1 does not
    // mean that the value changed.
    EXPECT_EQ(surety("Events", birth), 4 << 3);
    EXPECT_EQ(mark(first, 2, false), 1);
    // The old bits are cleared before the new ones go in: combining 2 with the former 4 would
    // leave 6 << 3, which is 48, instead of 16.
    EXPECT_EQ(surety("Events", birth), 2 << 3);
}

TEST_F(CitationsTest, AStaleLevelWithoutACitationReadsZero)
{
    const int birth = addEvent(QStringLiteral("BIRT"), -2, -3, 0);
    // Written by SQL so that the event has a level, 3 << 3 or 24, with no citation behind it.
    db->Execute(QStringLiteral("UPDATE [Events] SET [Surety] = ? WHERE [ID] = ?"), {3 << 3, birth});
    CEventsSet events(db);
    events.Open();
    ASSERT_TRUE(events.FindByID(birth));
    EXPECT_EQ(events.GetItemSurety(kItemDate, 0), 0);
    cite(kItemDate, birth);
    ASSERT_TRUE(events.FindByID(birth));
    // Citing raises the level to at least 1, so the 3 left in the column is kept and counts again
    // now that a citation exists.
    EXPECT_EQ(events.GetItemSurety(kItemDate, 0), 3);
}

TEST_F(CitationsTest, TheContactItemKeepsItsOwnLevelApartFromTheDetail)
{
    const int event = addEvent(QStringLiteral("RESI"), -2, -3, 0);
    // An old file kept the contact's level in the detail's bits 12-14.
    db->Execute(QStringLiteral("UPDATE [Events] SET [Surety] = ? WHERE [ID] = ?"), {3 << 12, event});
    const int detail = cite(kItemDetail, event);
    const int contact = cite(kItemContact, event);
    ASSERT_TRUE(citations->FindByID(contact));
    EXPECT_EQ(citations->GetDataItemLevel(), 3); // read from the old place once
    EXPECT_EQ(mark(contact, 5, false), 1);
    // The detail is marked after the contact on purpose: if both still used bits 12-14, this 2
    // would overwrite the contact's 5 and the check below would read 2.
    EXPECT_EQ(mark(detail, 2, false), 1);
    CEventsSet events(db);
    events.Open();
    ASSERT_TRUE(events.FindByID(event));
    EXPECT_EQ(events.GetItemSurety(kItemContact, 0), 5);
    EXPECT_EQ(events.GetItemSurety(kItemDetail, 0), 2);
    // Shifting by 12 and masking with 7 isolates bits 12-14, which now hold the detail's level
    // alone.
    EXPECT_EQ((surety("Events", event) >> 12) & 7, 2);
}

TEST_F(CitationsTest, MarkingFailsForAMissingRecordOrAnUnknownCode)
{
    const int family = addFamily(-2, -3);
    const int cited = cite(kItemFamily, family);
    // A family's level starts at bit 0, so the raw column is 1 here, where a cited event date
    // gives 1 << 3.
    EXPECT_EQ(surety("Families", family), 1);
    // Plain SQL leaves the citation in place, pointing at a family that is gone.
    db->Execute(QStringLiteral("DELETE FROM [Families]"));
    EXPECT_EQ(mark(cited, 3, false), 0);
    db->Execute(QStringLiteral("UPDATE [Citations] SET [Data Item Code] = 77 WHERE [ID] = ?"), {cited});
    EXPECT_EQ(mark(cited, 3, false), 0);
    // An old code such as 54 is read as its present one, 37. An unknown code gives -1 and not 0,
    // because 0 is itself a valid code.
    EXPECT_EQ(CCitationsSet::ReadDataItemCode(54), 37);
    EXPECT_EQ(CCitationsSet::ReadDataItemCode(39), -1);
    EXPECT_EQ(CCitationsSet::ReadDataItemCode(0), 0);
}

TEST_F(CitationsTest, AReadOnlyRecordIsNotMarkedAndSaysSo)
{
    const int family = addFamily(-2, -3);
    const int cited = cite(kItemFamily, family);
    // The path is taken while the writable database is still attached to the document; the next
    // line detaches it.
    const QString path = db->GetName();
    doc->SetDatabase(nullptr);
    auto readOnly = std::make_unique<DbDatabase>();
    readOnly->Open(path, kDbOpenReadOnly);
    // The helpers query through db, so surety() below reads over the read-only connection.
    db = readOnly.get();
    // A new set is needed because the fixture's set was built on the earlier database. Being
    // declared after readOnly, it is also destroyed before it.
    CCitationsSet set(db);
    set.Open();
    ASSERT_TRUE(set.FindByID(cited));
    EXPECT_EQ(set.MarkDataItemCited(4, 0, false), 0);
    EXPECT_EQ(surety("Families", family), 1);
}

TEST_F(CitationsTest, DeletingCitationsTakesTheirOwnRowsAndMarkersInOneStep)
{
    const int john = addPerson(QStringLiteral("John /Jones/"));
    // Name citations refer to the row in [Individual Names], not to the person, so that row's ID
    // is looked up.
    const int nameRow = value(QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Ind ID] = ?"), {john}).toInt();
    const int first = cite(kItemName, nameRow, john);
    const int second = cite(kItemNameNoteG, nameRow, john);
    // This code lies outside the range of name items deleted below, so the citation must survive
    // although it has the same person.
    const int kept = cite(kItemIndividual, john, john);
    // Each doomed citation gets a note, a list link and an excerpt. Notes and links find it by
    // type 'T' and its ID, excerpts by [Citation Ref].
    for (const int c : {first, second}) {
        db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('T', ?, 'G', 'why')"), {c});
        db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (1, 'T', ?)"), {c});
        db->Execute(QStringLiteral("INSERT INTO [Excerpts] ([Citation Ref], [Start], [Stop], [Ref Type], [Ref]) "
                                   "VALUES (?, 0, 1, 'S', 1)"),
            {c});
    }
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name]) VALUES (1, 'Mine')"));
    // A note of the person holds the first citation's marker.
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) "
                               "VALUES (50, 'I', ?, 'G', 'Born here [S%1~] and there')")
                    .arg(first),
        {john});
    // Records that note 50 contains a marker of the first citation; this row must disappear
    // together with the marker.
    db->Execute(QStringLiteral("INSERT INTO [Field Codes Link] ([Ref Type], [Ref], [Note Ref Type], [Note Ref]) "
                               "VALUES ('S', ?, 'N', 50)"),
        {first});
    // The lambda opens its own set on every run, so no cursor state carries over, and it reports
    // success just for a count of 2, the first and second citations.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        CCitationsSet set(db);
        return set.DeleteCitations(kNameItems.first, kNameItems.last, nameRow) == 2;
    });
    EXPECT_EQ(count(QStringLiteral("Citations")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT [ID] FROM [Citations]")).toInt(), kept);
    EXPECT_EQ(count(QStringLiteral("Excerpts")), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Ref Type] = 'T'")).toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("List Links")), 0);
    EXPECT_EQ(count(QStringLiteral("Field Codes Link")), 0);
    // The marker alone is cut out. The spaces on both sides of it stay, which is why two stand in
    // a row.
    EXPECT_EQ(value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [ID] = 50")).toString(),
        QStringLiteral("Born here  and there"));
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(CitationsTest, ATypedNameFindsThePersonsOwnCitation)
{
    const int john = addPerson(QStringLiteral("John /Jones/"));
    const int own = cite(kItemIndividual, john, john);
    const int nameRow = value(QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Ind ID] = ?"), {john}).toInt();
    const int ofName = cite(kItemName, nameRow, john);
    // The quoted part of the typed text has to match the name as stored, so it is read back
    // instead of being assumed from the slashed form.
    const QString name = value(QStringLiteral("SELECT [Name] FROM [Individual Names] WHERE [ID] = ?"), {nameRow}).toString();
    // Text before the colon picks the person and text after it the item. With nothing after it, or
    // no colon, the person's own citation is found; an item text that matches nothing gives 0 and
    // does not fall back to that citation.
    const struct {
        QString text;
        int expected;
    } cases[] = {
        {QStringLiteral("John Jones:"), own},
        {QStringLiteral("John Jones"), own},
        {QStringLiteral("John Jones: Name \"") + name + QLatin1Char('"'), ofName},
        {QStringLiteral("John Jones: nothing of the kind"), 0},
        {QStringLiteral("Nobody Known:"), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(citations->FindByName(c.text, false), c.expected) << c.text.toStdString();
}

TEST_F(CitationsTest, DescribingTextsNameThePersonAndTheItem)
{
    const int john = addPerson(QStringLiteral("John /Jones/"));
    const int family = addFamily(john, -3);
    const int own = cite(kItemIndividualNoteG, john, john);
    const int ofFamily = cite(kItemFamilyChildren, family);
    // Family 999 does not exist. The citation is still added and can be found, but its describing
    // text is empty.
    const int missing = cite(kItemFamily, 999);
    ASSERT_TRUE(citations->FindByID(own));
    EXPECT_TRUE(citations->GetDisplayName().endsWith(QStringLiteral(": General"))) << citations->GetDisplayName().toStdString();
    EXPECT_TRUE(citations->GetDisplayName().contains(QStringLiteral("Jones")));
    ASSERT_TRUE(citations->FindByID(ofFamily));
    EXPECT_TRUE(citations->GetDisplayName().contains(QStringLiteral("(no mother)"))) << citations->GetDisplayName().toStdString();
    EXPECT_TRUE(citations->GetDisplayName().endsWith(QStringLiteral("child: 0"))) << citations->GetDisplayName().toStdString();
    ASSERT_TRUE(citations->FindByID(missing));
    EXPECT_TRUE(citations->GetDisplayName().isEmpty());
}

TEST_F(CitationsTest, ExcerptsJoinWithEllipsesAndSplitFromImportedText)
{
    // The excerpts used below all occur in this text.
    db->Execute(QStringLiteral("UPDATE [Sources] SET [Source Text] = 'Alpha words. Beta words. gamma end' WHERE [ID] = 1"));
    const int c = cite(kItemIndividual, 1);
    ASSERT_TRUE(citations->FindByID(c));
    const int afterAlpha = citations->AddExcerptText(QStringLiteral("Alpha words."), 0);
    // The result of the first call is passed on as the second argument, so this excerpt follows
    // the Alpha one.
    citations->AddExcerptText(QStringLiteral("Beta words."), afterAlpha);
    ASSERT_TRUE(citations->FindByID(c));
    EXPECT_EQ(citations->GetExcerptText(false), QStringLiteral("Alpha words. . . . Beta words."));
    // With true the text comes quoted, with a trailing space, and each ellipsis dot is preceded by
    // the RTF non-breaking space. The first of the four dots is the full stop of "Alpha words."
    EXPECT_EQ(citations->GetExcerptText(true), QStringLiteral("\"Alpha words.\\~ .\\~ .\\~ . Beta words.\" "));

    // A single excerpt beginning in lower case follows the ellipsis.
    const int lower = cite(kItemIndividual, 2);
    ASSERT_TRUE(citations->FindByID(lower));
    citations->AddExcerptText(QStringLiteral("gamma end"), 0);
    ASSERT_TRUE(citations->FindByID(lower));
    EXPECT_EQ(citations->GetExcerptText(false), QStringLiteral(" . . . gamma end"));

    // Imported excerpt text becomes records; the column empties.
    const int imported = cite(kItemIndividual, 3);
    db->Execute(QStringLiteral("UPDATE [Citations] SET [Excerpt Text] = 'Beta words.\\~ .\\~ .\\~ . gamma end' WHERE [ID] = ?"),
        {imported});
    ASSERT_TRUE(citations->FindByID(imported));
    EXPECT_TRUE(citations->SplitExcerptText());
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Excerpts] WHERE [Citation Ref] = ?"), {imported}).toInt(), 2);
    // The column must become NULL, not an empty string.
    EXPECT_TRUE(value(QStringLiteral("SELECT [Excerpt Text] FROM [Citations] WHERE [ID] = ?"), {imported}).isNull());
    ASSERT_TRUE(citations->FindByID(imported));
    // The second excerpt begins in lower case, but the ellipsis that joins it to the first already
    // serves, so no further one is added.
    EXPECT_EQ(citations->GetExcerptText(false), QStringLiteral("Beta words. . . . gamma end"));
}

TEST_F(CitationsTest, DeletingOneCitationTakesItsMarkersOutOfTexts)
{
    const int john = addPerson(QStringLiteral("John /Jones/"));
    const int cited = cite(kItemIndividual, john, john);
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) "
                               "VALUES (50, 'I', ?, 'G', 'Seen [S%1*] once')")
                    .arg(cited),
        {john});
    db->Execute(QStringLiteral("INSERT INTO [Field Codes Link] ([Ref Type], [Ref], [Note Ref Type], [Note Ref]) "
                               "VALUES ('S', ?, 'N', 50)"),
        {cited});
    // Answers the question that flag 0x01 brings up. Cancelling gives 0 and must leave the note as
    // it was.
    messages().Script(IDCANCEL);
    EXPECT_EQ(citations->DeleteWithLinks(cited, 0x01), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [ID] = 50")).toString(), QStringLiteral("Seen [S%1*] once").arg(cited));
    // With flag 0 the deletion goes ahead without a scripted answer, and success is a positive
    // result.
    EXPECT_GT(citations->DeleteWithLinks(cited, 0), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [ID] = 50")).toString(), QStringLiteral("Seen  once"));
    EXPECT_EQ(count(QStringLiteral("Citations")), 0);
    EXPECT_EQ(count(QStringLiteral("Field Codes Link")), 0);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST(CitationTransferMaps, EachDataItemIsMappedThroughItsKindsMap)
{
    // Each kind's map sends 7 to a number of its own, so a code read through
    // the wrong map shows.
    const QHash<qint32, qint32> individuals{{7, 100}}, names{{7, 103}}, childLinks{{7, 106}}, families{{7, 112}},
        events{{7, 116}}, witnesses{{7, 131}}, media{{7, 133}}, placeNames{{7, 134}}, places{{7, 137}};
    CCitationsSet::DataItemMaps maps;
    // The maps are held by pointer, so the hashes above have to outlive this structure.
    maps.individuals = &individuals;
    maps.names = &names;
    maps.childLinks = &childLinks;
    maps.families = &families;
    maps.events = &events;
    maps.witnesses = &witnesses;
    maps.media = &media;
    maps.placeNames = &placeNames;
    maps.places = &places;
    // Codes at the ends of each kind's range are tried. An expected value is 100 plus the first
    // code of its kind, so 116 for code 30 shows that the events map, which starts at 16, was
    // used. Codes of no kind, 39 and -1, give 0.
    const struct {
        int code;
        int expected;
    } cases[] = {
        {0, 100}, {2, 100}, {3, 103}, {5, 103}, {6, 106}, {11, 106}, {12, 112}, {15, 112}, {16, 116}, {30, 116},
        {31, 131}, {32, 131}, {33, 133}, {34, 134}, {36, 134}, {37, 137}, {38, 137}, {54, 137}, {39, 0}, {-1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CCitationsSet::MapDataItemRef(c.code, 7, maps), c.expected) << "code " << c.code;
        EXPECT_EQ(CCitationsSet::MapDataItemRef(c.code, 8, maps), 0) << "an unmapped id, code " << c.code;
    }
    // A kind without a map gives 0, just as an unmapped ID does; code 33 gave 133 a moment ago.
    maps.media = nullptr;
    EXPECT_EQ(CCitationsSet::MapDataItemRef(33, 7, maps), 0);
}
