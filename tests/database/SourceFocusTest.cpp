// The source focus of the database document: records saved while a source is
// focused are collected and cited from that source exactly once.
#include "database/OpenDocumentFixture.h"

#include "database/DocumentTables.h"
#include "database/LookupCaches.h"
#include "database/SourceFocus.h"
#include "model/ChildtoFamSet.h"
#include "model/CitationsSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/PersonRows.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"

#include <QList>

namespace {

// Focuses a source in an open document and checks which record IDs are collected by type and which
// citation rows follow when records are saved. Some tests call AddToSelection and
// UpdateSelectionEntry directly; others save people, names, child links and birth dates through
// recordsets and look at the rows that result. A citation takes its name references from names
// collected earlier for its individuals, so the order of collecting and citing decides what a row
// holds. Rows are compared as short strings. The last two tests check how the focus changes the
// name a person is shown by.
constexpr int kSource = 40;

// The helpers that save people work on the document's own database, so they collect and cite when
// a focus is on. People who are meant to stay uncited have to be added before SetSource.
class SourceFocusTest : public OpenDocumentTest
{
protected:
    // Name types: 101 birth name (the default for new names), 102 married
    // name (the earlier-name type shown under a focus).
    enum { kBirth = 101, kMarried = 102 };

    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        // A failed ASSERT in the base set-up only leaves that function, so without this check the
        // code below would go on with a database that may not be open.
        if (HasFatalFailure())
            return;
        // Clears the table first, so that the two types inserted next are the only ones the name
        // slots can be built from.
        db->Execute(QStringLiteral("DELETE FROM [Identifier Types]"));
        db->Execute(QStringLiteral("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Language], [Class], [Name], "
                                   "[Flags], [Sequence]) VALUES (?, 'NAME', 1033, 2, 'Birth name', 16, 1), "
                                   "(?, '_MARNM', 1033, 2, 'Married', 33, 2)"),
            {int(kBirth), int(kMarried)});
        db->Execute(QStringLiteral("INSERT INTO [Sources] ([ID], [Title]) VALUES (?, 'Parish register')"), {kSource});
        // Runs after the inserts, because slots loaded earlier would not know the types 101 and
        // 102.
        doc->Lookups().LoadNameTypeSlots();
    }

    // A person saved through the recordsets with a primary name; its ID.
    int addPerson(const QString& name, const QString& sex = QStringLiteral("M"))
    {
        return AddPersonWithName(db, name, kBirth, sex);
    }
    // Mary /Jones/, with a second, married name Mary /Smith/; her ID.
    int addMaryWithMarriedName()
    {
        const int mary = addPerson(QStringLiteral("Mary /Jones/"), QStringLiteral("F"));
        CIndNamesSet names(db);
        names.Open();
        names.AddNew();
        names.m_IndID = mary;
        names.m_Name = QStringLiteral("Mary /Smith/");
        names.m_Type = kMarried;
        // Keeps Mary /Jones/ as the primary name. The married name is a further row that shows up
        // only where the earlier-name type is asked for.
        names.m_Principal = false;
        names.m_Flags = 0;
        names.m_Sequence = 2;
        names.Update();
        return mary;
    }
    int addFamily(int father, int mother)
    {
        // Plain SQL goes past the recordsets, and the parents are stored exactly as given,
        // including 0 or -1 for no mother.
        db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother]) VALUES (?, ?)"), {father, mother});
        // Has to be read directly after the insert, before another insert on this connection
        // replaces the value.
        return int(db->GetLastInsertRowId());
    }
    // The citations of the focus source: "code:item:ind1/ind2/ind3:name1/name2/name3" each, in ID order.
    QStringList citations(int source = kSource)
    {
        QStringList rows;
        const QList<QVariantList> found = db->Query(
            QStringLiteral("SELECT [Data Item Code], [Data Item Ref], [Ind Ref], [Ind Ref2], [Ind Ref3], "
                           "[Name Ref], [Name Ref2], [Name Ref3] FROM [Citations] WHERE [Source Ref] = ? ORDER BY [ID]"),
            {source});
        for (const QVariantList& r : found) {
            // Family 31 of individuals 7 and 8, named by 12 and 13, becomes "12:31:7/8/0:12/13/0".
            // A NULL reference reads as 0 through toInt, so the text does not tell the two apart.
            rows << QStringLiteral("%1:%2:%3/%4/%5:%6/%7/%8")
                        .arg(r[0].toInt())
                        .arg(r[1].toInt())
                        .arg(r[2].toInt())
                        .arg(r[3].toInt())
                        .arg(r[4].toInt())
                        .arg(r[5].toInt())
                        .arg(r[6].toInt())
                        .arg(r[7].toInt());
        }
        return rows;
    }
    // Holds the IDs in the order the signals came, so it shows repeated signals as well as missing
    // ones.
    QList<int> collectedSignals;
};

// The record types the focus collects: individuals 0, names 3, child links 6, families 12 and
// events 16. Type 5 stands in the tests for a type that is not collected.
const int kTypes[] = {0, 3, 6, 12, 16};

TEST_F(SourceFocusTest, WithTheFocusOffNothingIsCollectedOrCited)
{
    for (const int type : kTypes) {
        // -1 means that nothing is being collected, which differs from 0, a collection that is
        // still empty.
        EXPECT_EQ(doc->SourceFocus().Count(type), -1) << type;
        // With the focus off each ID counts as contained, so a caller that filters by Contains
        // lets everything through.
        EXPECT_TRUE(doc->SourceFocus().Contains(12345, type)) << type;
    }
    EXPECT_EQ(doc->SourceFocus().Count(5), -1);
    EXPECT_TRUE(doc->SourceFocus().Contains(1, 5));
    // Has no visible effect at this point. The count of 0 after the focus is turned on at the end
    // shows that the ID was dropped and not kept for later.
    doc->AddToSelection(9, 3, 7);
    EXPECT_EQ(doc->UpdateSelectionEntry(16, 7, 0, 0, 3), 0);

    // Saves through the recordsets cite nothing either.
    const int john = addPerson(QStringLiteral("John (aka Jack) /Smith/"));
    CChildtoFamSet links(db);
    const int family = addFamily(john, 0);
    const int child = addPerson(QStringLiteral("Tom /Smith/"));
    EXPECT_GT(links.FindOrAddLink(child, family, true, 1), 0);
    EXPECT_EQ(count(QStringLiteral("Citations")), 0);
    doc->SourceFocus().SetSource(kSource);
    EXPECT_EQ(doc->SourceFocus().Count(3), 0); // nothing was collected while off
}

TEST_F(SourceFocusTest, CollectedIdsByTypeWhileTheFocusIsOn)
{
    QObject::connect(doc.get(), &CTamrixDoc::individualCollected, [this](int id) { collectedSignals << id; });
    doc->SourceFocus().SetSource(kSource);
    // The selection mode is the ID of the focused source itself, not a plain on or off value.
    EXPECT_EQ(doc->GetSelectionMode(), kSource);
    EXPECT_EQ(doc->SourceFocus().Source(), kSource);
    for (const int type : kTypes)
        EXPECT_EQ(doc->SourceFocus().Count(type), 0) << type;
    // A type that is not collected answers -1 even while the focus is on.
    EXPECT_EQ(doc->SourceFocus().Count(5), -1);

    struct Add
    {
        // The third value is the owner, who is collected along with the record. Names 11 and 13
        // therefore bring in individuals 7 and 8, and with 9, added as himself, the individuals
        // number three.
        int id, type, individual;
    } adds[] = {
        {11, 3, 7}, {12, 3, 7}, {11, 3, 7}, // two names of individual 7, one twice
        {13, 3, 8},                         // a name of individual 8
        {21, 6, 7}, {21, 6, 7},             // a child link twice
        {31, 12, 7}, {41, 16, 7}, {42, 16, 8},
        {7, 0, 7},                          // an individual already collected through his name
        {9, 0, 9},                          // a person cited himself
        {51, 5, 7},                         // other types are not collected
    };
    for (const Add& a : adds)
        doc->AddToSelection(a.id, a.type, a.individual);

    struct Expect
    {
        int type, count;
        // The IDs in the second list were collected under another type or not at all: 11 is a
        // name, so it must not be found among the individuals. Each type keeps its own set.
        QList<int> in;
        QList<int> out;
    } expects[] = {
        {0, 3, {7, 8, 9}, {11, 13}},
        {3, 3, {11, 12, 13}, {7, 21}},
        {6, 1, {21}, {11}},
        {12, 1, {31}, {21}},
        {16, 2, {41, 42}, {31}},
    };
    for (const Expect& e : expects) {
        EXPECT_EQ(doc->SourceFocus().Count(e.type), e.count) << e.type;
        for (int id : e.in)
            EXPECT_TRUE(doc->SourceFocus().Contains(id, e.type)) << e.type << " " << id;
        for (int id : e.out)
            EXPECT_FALSE(doc->SourceFocus().Contains(id, e.type)) << e.type << " " << id;
    }
    EXPECT_FALSE(doc->SourceFocus().Contains(51, 5)); // a type that is never collected
    // Each individual reaches the individuals view's browse list once.
    EXPECT_EQ(collectedSignals, (QList<int> {7, 8, 9}));

    // Turning the focus off, or onto another source, empties the collection.
    doc->SourceFocus().SetSource(0);
    EXPECT_EQ(doc->SourceFocus().Count(3), -1);
    // True again although the collection has been emptied, because the focus is off. Only the
    // checks under the next source show that 11 and 7 are really gone.
    EXPECT_TRUE(doc->SourceFocus().Contains(11, 3));
    doc->SourceFocus().SetSource(kSource + 1);
    for (const int type : kTypes)
        EXPECT_EQ(doc->SourceFocus().Count(type), 0) << type;
    EXPECT_FALSE(doc->SourceFocus().Contains(11, 3));
    EXPECT_FALSE(doc->SourceFocus().Contains(7, 0));
}

TEST_F(SourceFocusTest, EachSavedItemIsCitedOnceWithTheCollectedNames)
{
    doc->SourceFocus().SetSource(kSource);
    doc->AddToSelection(11, 3, 7); // names of 7, 8 and 9 collected earlier
    doc->AddToSelection(12, 3, 7); // the later name of 7 is the one cited
    doc->AddToSelection(13, 3, 8);
    // Another source's citation of an item is not the focus source's.
    db->Execute(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Source Ref], [Ind Ref]) "
                               "VALUES (16, 41, 99, 7)"));
    struct Case
    {
        const char* what;
        // The name references come from the names collected above. The child link of 9, 7 and 8
        // ends in 0/12/13: individual 9 has no collected name, 7 has 11 and then 12, of which the
        // later one counts, and 8 has 13.
        int code, ind1, ind2, ind3, item;
        const char* row;
        // The individual case needs no check of its own, since individual 8 is already collected
        // as the owner of name 13.
        int collectedType; // the record type that collects the item; -1 none
    } cases[] = {
        {"name", 3, 7, 0, 0, 12, "3:12:7/0/0:12/0/0", 3},
        {"child link", 6, 9, 7, 8, 21, "6:21:9/7/8:0/12/13", 6},
        {"family", 12, 7, 8, 0, 31, "12:31:7/8/0:12/13/0", 12},
        {"event", 16, 7, 8, 0, 41, "16:41:7/8/0:12/13/0", 16},
        {"individual", 0, 8, 0, 0, 8, "0:8:8/0/0:13/0/0", -1},
    };
    // Grows by one row per case and is compared in full, so a later citation that altered an
    // earlier one would be noticed.
    QStringList expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The return value counts added citations: 1 for a new row, 0 when the source already
        // cites the item.
        EXPECT_EQ(doc->UpdateSelectionEntry(c.code, c.ind1, c.ind2, c.ind3, c.item), 1);
        expected << QString::fromLatin1(c.row);
        EXPECT_EQ(citations(), expected);
        // A second save of the same item changes nothing.
        EXPECT_EQ(doc->UpdateSelectionEntry(c.code, c.ind1, c.ind2, c.ind3, c.item), 0);
        EXPECT_EQ(citations(), expected);
        if (c.collectedType >= 0) {
            // Citing an item also collects it. Items 21, 31 and 41 were not passed to
            // AddToSelection before.
            EXPECT_TRUE(doc->SourceFocus().Contains(c.item, c.collectedType));
        }
    }
    // Five rows from the cases and the one of source 99, which was inserted by hand.
    EXPECT_EQ(count(QStringLiteral("Citations")), 6);
    // An event citation also names the event; each new citation follows the
    // item's others.
    EXPECT_EQ(value(QStringLiteral("SELECT [Event Ref] FROM [Citations] WHERE [Source Ref] = ? AND [Data Item Code] = 16"),
                  {kSource})
                  .toInt(),
        41);
    // The citation of source 99 for event 41 comes first, so the new one gets 1. Sequences run per
    // item across all sources.
    EXPECT_EQ(value(QStringLiteral("SELECT [Sequence] FROM [Citations] WHERE [Source Ref] = ? AND [Data Item Code] = 16"),
                  {kSource})
                  .toInt(),
        1);
    EXPECT_FALSE(value(QStringLiteral("SELECT [Change Date] FROM [Citations] WHERE [Source Ref] = ? AND "
                                      "[Data Item Code] = 3"),
        {kSource})
                     .isNull());
}

TEST_F(SourceFocusTest, AChangedIndividualUpdatesTheExistingCitation)
{
    doc->SourceFocus().SetSource(kSource);
    doc->AddToSelection(11, 3, 7);
    doc->AddToSelection(13, 3, 8);
    doc->AddToSelection(14, 3, 9);
    ASSERT_EQ(doc->UpdateSelectionEntry(16, 7, 8, 0, 41), 1);
    struct Case
    {
        // The cases build on each other and all change the one row for event 41. The names follow
        // the individuals, 7 with 11, 8 with 13 and 9 with 14, and individual 5 without a name
        // gives 0.
        int ind1, ind2, ind3;
        const char* row;
    } cases[] = {
        {7, 9, 0, "16:41:7/9/0:11/14/0"},  // the spouse changed: its name goes with it
        {7, 9, 8, "16:41:7/9/8:11/14/13"}, // a third person
        {5, 9, 8, "16:41:5/9/8:0/14/13"},  // a person without a collected name
    };
    for (const Case& c : cases) {
        // Returns 0 although the row changes, because an update adds no citation.
        EXPECT_EQ(doc->UpdateSelectionEntry(16, c.ind1, c.ind2, c.ind3, 41), 0);
        EXPECT_EQ(citations(), QStringList {QString::fromLatin1(c.row)}) << c.row;
    }
}

TEST_F(SourceFocusTest, ANameCollectedAgainKeepsItsPlaceAndTakesItsNewOwner)
{
    doc->SourceFocus().SetSource(kSource);
    doc->AddToSelection(11, 3, 7);
    doc->AddToSelection(11, 3, 7); // saved twice
    doc->AddToSelection(12, 3, 7);
    // Name 11 stays the first entry but now belongs to 8, so 12 is the one name left for 7 and the
    // citation of 7 and 8 reads 12/11.
    doc->AddToSelection(11, 3, 8); // moved to individual 8
    // Four calls leave two names, 11 and 12, and two individuals, 7 and 8. Individual 7 stays
    // collected after the name has moved away.
    EXPECT_EQ(doc->SourceFocus().Count(3), 2);
    EXPECT_EQ(doc->SourceFocus().Count(0), 2);
    ASSERT_EQ(doc->UpdateSelectionEntry(12, 7, 8, 0, 31), 1);
    EXPECT_EQ(citations(), QStringList {QStringLiteral("12:31:7/8/0:12/11/0")});
}

TEST_F(SourceFocusTest, CitingWithoutTheDocumentsCitationsSet)
{
    // Drops the document's shared citations set, so citing has to work without it, both when it
    // adds a row and when it finds one again.
    doc->Tables().m_pCitationsSet.reset();
    doc->SourceFocus().SetSource(kSource);
    EXPECT_EQ(doc->UpdateSelectionEntry(12, 7, 8, 0, 31), 1);
    EXPECT_EQ(doc->UpdateSelectionEntry(12, 7, 8, 0, 31), 0);
    // The name references are 0 because no names were collected in this test.
    EXPECT_EQ(citations(), QStringList {QStringLiteral("12:31:7/8/0:0/0/0")});
}

TEST_F(SourceFocusTest, FindSourceCitationAndAddCitation)
{
    CCitationsSet set(db);
    ASSERT_TRUE(set.OpenChecked());
    EXPECT_FALSE(set.FindSourceCitation(3, 5, kSource));
    // The item is the eighth argument and the source the ninth. Both calls cite item 5, from
    // different sources, so a search has to match the source too.
    const int first = set.AddCitation(3, 7, 0, 0, 5, 0, 0, 5, 99);
    const int second = set.AddCitation(3, 7, 0, 0, 5, 0, 0, 5, kSource);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, first);
    EXPECT_EQ(set.m_ID, second); // positioned on the new row
    ASSERT_TRUE(set.FindSourceCitation(3, 5, kSource));
    EXPECT_EQ(set.m_ID, second);
    // Finds a row that lies before the current one, so the search does not depend on where the set
    // is positioned.
    EXPECT_TRUE(set.FindSourceCitation(3, 5, 99));
    EXPECT_EQ(set.m_ID, first);
    EXPECT_FALSE(set.FindSourceCitation(3, 6, kSource)); // another item
    EXPECT_FALSE(set.FindSourceCitation(4, 5, kSource)); // another code
    // The second citation of item 5 gets sequence 1 although it comes from another source.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Sequence]) FROM (SELECT [Sequence] FROM [Citations] ORDER BY [ID])"))
                  .toString(),
        QStringLiteral("0,1"));
}

TEST_F(SourceFocusTest, AnEngineErrorWhileAddingShowsItsTextAndGivesZero)
{
    CCitationsSet set(db);
    ASSERT_TRUE(set.OpenChecked());
    // A trigger makes the engine refuse the row.
    db->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON [Citations] "
                               "BEGIN SELECT RAISE(ABORT, 'citation refused'); END"));
    // The engine's error does not leave AddCitation as an exception; it is shown as a message and
    // turned into 0, which cannot be a row ID here.
    EXPECT_EQ(set.AddCitation(3, 7, 0, 0, 0, 0, 0, 5, kSource), 0);
    EXPECT_TRUE(allMessages().contains(QLatin1String("citation refused"))) << allMessages().toStdString();
    // The set must have left its add mode, or the refused row would still be pending for the next
    // operation on it.
    EXPECT_EQ(set.GetEditMode(), dbEditNone);
    EXPECT_EQ(count(QStringLiteral("Citations")), 0);
    // Under the focus a refused citation is not reported as added.
    doc->SourceFocus().SetSource(kSource);
    // The trigger is still in place, so this insert is refused too. The 0 is the same value an
    // already cited item gives.
    EXPECT_EQ(doc->UpdateSelectionEntry(3, 7, 0, 0, 5), 0);
}

TEST_F(SourceFocusTest, NamesAddedAsPrimaryNamesAreCitedWithTheirEmbeddedNames)
{
    const int before = addPerson(QStringLiteral("Ann /Lee/"), QStringLiteral("F")); // before the focus
    doc->SourceFocus().SetSource(kSource);
    // One save writes two name rows, the main name and the embedded alias Jack, and the focus
    // cites each of them.
    const int john = addPerson(QStringLiteral("John (aka Jack) /Smith/"));
    const QList<QVariantList> names = db->Query(
        QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Ind ID] = ? ORDER BY [ID]"), {john});
    ASSERT_EQ(names.size(), 2);
    // The rows are ordered by ID, so the first is the main name, which was written before the
    // alias.
    const int main = names[0][0].toInt();
    const int alias = names[1][0].toInt();
    // Each row names itself in its name reference. The main name can still do so because it was
    // cited before the alias was collected as the later name of the same person.
    EXPECT_EQ(citations(),
        (QStringList {QStringLiteral("3:%1:%2/0/0:%1/0/0").arg(main).arg(john),
            QStringLiteral("3:%1:%2/0/0:%1/0/0").arg(alias).arg(john)}));
    EXPECT_EQ(doc->SourceFocus().Count(3), 2);
    EXPECT_EQ(doc->SourceFocus().Count(0), 1);
    EXPECT_TRUE(doc->SourceFocus().Contains(john, 0));
    EXPECT_FALSE(doc->SourceFocus().Contains(before, 0));

    // A plain save of a name (a rename) is not cited.
    CIndNamesSet set(db);
    set.Open();
    ASSERT_TRUE(set.FindByID(main));
    QString text = QStringLiteral("Johnny /Smith/");
    EXPECT_TRUE(set.RenameName(text, 0));
    EXPECT_EQ(citations().size(), 2);
}

TEST_F(SourceFocusTest, ANewChildLinkIsCitedForTheChildAndTheParents)
{
    const int father = addPerson(QStringLiteral("John /Smith/"));
    const int child = addPerson(QStringLiteral("Tom /Smith/"));
    // The -1 must appear as 0 in the citation and must not be taken for the ID of a person.
    const int family = addFamily(father, -1); // an unknown mother is no individual
    const int other = addFamily(father, 0);
    CChildtoFamSet links(db);
    ASSERT_GT(links.FindOrAddLink(child, other, true, 1), 0); // before the focus
    doc->SourceFocus().SetSource(kSource);
    const int link = links.FindOrAddLink(child, family, true, 1);
    ASSERT_GT(link, 0);
    // The set is left on the new link, so a caller can go on editing it.
    EXPECT_EQ(links.m_ID, link);
    // The child comes first and then the father. The names are 0/0/0 because both people were
    // saved before the focus was set.
    EXPECT_EQ(citations(), QStringList {QStringLiteral("6:%1:%2/%3/0:0/0/0").arg(link).arg(child).arg(father)});
    // Finding the links again adds and cites nothing.
    EXPECT_EQ(links.FindOrAddLink(child, family, true, 1), link);
    // This link was made before the focus, and finding it now does not add a citation for it.
    EXPECT_GT(links.FindOrAddLink(child, other, true, 1), 0);
    EXPECT_EQ(citations().size(), 1);
    EXPECT_EQ(doc->SourceFocus().Count(6), 1);
    EXPECT_TRUE(doc->SourceFocus().Contains(link, 6));
}

TEST_F(SourceFocusTest, ANewPersonFromTheNameLookupIsAddedWithoutAQuestionAndCited)
{
    // Asks for a confirmation before a new person is added. The focus has to override it, which
    // the empty message list below proves.
    options.ConfirmNewInds = 1;
    doc->SourceFocus().SetSource(kSource);
    CIndNamesSet names(db);
    CIndividualsSet people(db);
    people.Open();
    const int anna = names.FindIndividual(
        QStringLiteral("Anna Berg"), 0, 0, 0, QStringLiteral("Mother"), &people, QStringLiteral("F"), 0);
    ASSERT_GT(anna, 0);
    EXPECT_TRUE(messages().Messages().isEmpty()) << allMessages().toStdString();
    const int name = value(QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Ind ID] = ?"), {anna}).toInt();
    // The name is cited first and then the person. For the person, with code 0, the item and the
    // first individual are both her own ID.
    EXPECT_EQ(citations(),
        (QStringList {QStringLiteral("3:%1:%2/0/0:%1/0/0").arg(name).arg(anna),
            QStringLiteral("0:%1:%1/0/0:%2/0/0").arg(anna).arg(name)}));
    EXPECT_TRUE(doc->SourceFocus().Contains(anna, 0));

    // Without the focus the question is asked again.
    doc->SourceFocus().SetSource(0);
    messages().Script(IDCANCEL);
    // The cancelled question gives -1 and not 0. That no scripted answer is left over proves that
    // the question was really shown.
    EXPECT_EQ(names.FindIndividual(QStringLiteral("Otto Krull"), 0, 0, 0, QString(), &people, QString(), 0), -1);
    EXPECT_EQ(messages().PendingAnswers(), 0);
}

TEST_F(SourceFocusTest, ABirthDateSetUnderTheFocusCitesTheBirth)
{
    const int father = addPerson(QStringLiteral("John /Smith/"));
    const int mother = addPerson(QStringLiteral("Mary /Jones/"), QStringLiteral("F"));
    const int child = addPerson(QStringLiteral("Tom /Smith/"));
    const int family = addFamily(father, mother);
    doc->SourceFocus().SetSource(kSource);
    CIndividualsSet people(db);
    people.Open();
    ASSERT_TRUE(people.FindByID(child));
    // The parents in the citation come from the family passed here, since the person's own record
    // is all the set is positioned on.
    ASSERT_TRUE(people.SetBirthDate(QStringLiteral("12 Mar 1901"), family, false));
    const int birth = value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ?"), {child})
                          .toInt();
    ASSERT_GT(birth, 0);
    // The child, father and mother are cited with names 0/0/0, as none of their names was
    // collected under the focus.
    EXPECT_EQ(citations(), QStringList {QStringLiteral("16:%1:%2/%3/%4:0/0/0").arg(birth).arg(child).arg(father).arg(mother)});
    EXPECT_TRUE(doc->SourceFocus().Contains(birth, 16));
    // Setting it again keeps the one citation.
    ASSERT_TRUE(people.SetBirthDate(QStringLiteral("13 Mar 1901"), family, false));
    // The second date goes to the same birth event, which the source already cites, so no row is
    // added.
    EXPECT_EQ(citations().size(), 1);
}

TEST_F(SourceFocusTest, UnderTheFocusPeopleAreShownByTheirEarlierName)
{
    const int mary = addMaryWithMarriedName();
    // Inserted by plain SQL and so without rows in the names table, which makes the fallback to
    // the person's own name visible.
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Sex]) VALUES (90, 'No /Names/', 'U')"));

    options.SurnameMarks = 1;
    CIndividualsSet people(db);
    people.Open();
    struct Case
    {
        int source;
        int person;
        QString text;
        const char* shown;
    } cases[] = {
        {0, mary, QString(), "Mary /Jones/"},
        {kSource, mary, QString(), "Mary /Smith/"},
        {kSource, mary, QStringLiteral("Polly /Ray/"), "Polly /Ray/"}, // a given text still wins
        {kSource, 90, QString(), "No /Names/"},                          // no name rows: the own name
    };
    for (const Case& c : cases) {
        // Source 0 turns the focus off, so the first case gives the primary name and the same
        // person changes to her married name in the second.
        doc->SourceFocus().SetSource(c.source);
        ASSERT_TRUE(people.FindByID(c.person));
        EXPECT_EQ(people.FormatName(0, 0, c.text, 0), QString::fromLatin1(c.shown)) << c.shown;
    }
}

TEST_F(SourceFocusTest, UnderTheFocusTheStoredNameAloneDoesNotNameAPerson)
{
    const int mary = addMaryWithMarriedName();
    CIndividualsSet people(db);
    people.Open();
    QString name;
    bool found = false;

    doc->SourceFocus().SetSource(0);
    ASSERT_TRUE(people.PlainDisplayNameOf(mary, name, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(name, QStringLiteral("Mary Jones"));
    // FormatsAsOwnName works on the current record, so this position also serves the checks made
    // under the focus below.
    ASSERT_TRUE(people.FindByID(mary));
    EXPECT_TRUE(people.FormatsAsOwnName(QStringLiteral("Mary /Jones/"), 0, 3));

    // The focus names her by her earlier name, which only her name rows know.
    doc->SourceFocus().SetSource(kSource);
    // A false return means that the stored name alone cannot answer. Answering from it would give
    // Mary Jones, while her name rows give Mary Smith.
    EXPECT_FALSE(people.PlainDisplayNameOf(mary, name, found));
    EXPECT_FALSE(people.FormatsAsOwnName(QStringLiteral("Mary /Jones/"), 0, 3));
    EXPECT_EQ(people.FormatName(0, 3, QString(), 0), QStringLiteral("Mary Smith"));
    // A text that is passed in is formatted as it is, even under the focus, so the earlier name
    // replaces just an empty one.
    EXPECT_EQ(people.FormatName(0, 3, QStringLiteral("Mary /Jones/"), 0), QStringLiteral("Mary Jones"));
}

} // namespace
