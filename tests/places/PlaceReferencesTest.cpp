// The records that refer to a place, and the database check of place and
// place-name rows.
#include "model/FamilyDbFixture.h"

#include "places/PlaceReferences.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

namespace {

// The tests share one set of rows, and their expected counts rest on it: four places and six place
// names before a test adds its own. Place 2 with name 20 is a control whose event 3 and research 3
// must not appear among the references to place 1.
class PlaceReferencesTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        // Place 1 (names 10 standard and 11), a site 4 with two names below
        // name 10, a place 5 with a name below 11; events on both names,
        // sources, research, a search, a contact and field codes.
        const char* const rows[] = {
            "INSERT INTO [Event Tags] ([Tag], [Language], [Name]) VALUES ('BIRT', 1033, 'Birth'), ('DEAT', 1033, 'Death')",
            "INSERT INTO [Individuals] ([ID], [Name]) VALUES (1, 'Ann /Lee/')",
            "INSERT INTO [Places] ([ID], [Level]) VALUES (1, 5), (2, 5), (4, 6), (5, 6)",
            "INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Name], [Flags], [Sequence]) VALUES "
            "(10, 1, 5, 0, 'Hythe', 1, 1), (11, 1, 5, 0, 'Hithe', 0, 2), (20, 2, 5, 0, 'Saltwood', 1, 1), "
            "(40, 4, 6, 10, 'Harbour', 1, 1), (41, 4, 6, 10, 'Old Harbour', 0, 2), (50, 5, 6, 11, 'Mill', 1, 1)",
            "INSERT INTO [Events] ([ID], [Tag], [Place], [Primary], [Sort Date], [Date]) VALUES "
            "(1, 'BIRT', 10, 1, 185003152, NULL), (2, 'DEAT', 11, 1, 0, NULL), (3, 'BIRT', 20, 1, 0, NULL)",
            "INSERT INTO [Sources] ([ID], [Name], [Place], [Repository Type], [Repository Ref]) VALUES "
            "(1, 'Register', 11, 0, 0), (2, 'Archive copy', 0, 34, 10)",
            "INSERT INTO [Research] ([ID], [Name], [Type], [Main ID], [Sub ID]) VALUES (1, 'Hythe records', 2, 1, 0), "
            "(2, 'Old spelling', 258, 1, 11), (3, 'Elsewhere', 2, 2, 0)",
            "INSERT INTO [Searches] ([ID], [Research ID], [Name], [Repository ID]) VALUES (1, 3, 'Visit', 10)",
            "INSERT INTO [Contacts] ([ID], [Name], [Place], [Local Site]) VALUES (1, 'Town clerk', 10, 0), (2, 'Keeper', 0, 11)",
            "INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) VALUES (7, 'I', 1, 'G', 'see [L1]')",
            "INSERT INTO [Field Codes Link] ([Ref Type], [Ref], [Note Ref Type], [Note Ref]) VALUES ('L', 1, 'N', 7), "
            "('A', 11, 'N', 7)",
        };
        for (const char* sql : rows)
            db->Execute(QString::fromUtf8(sql));
    }
    // "kind:id" of the rows.
    static QString Kinds(const QList<PlaceReferenceRow>& rows)
    {
        // The first text of a row is the word shown for its kind, so the expected strings compare
        // the displayed words as well as the order.
        QStringList out;
        for (const PlaceReferenceRow& row : rows)
            out << QStringLiteral("%1:%2").arg(row.texts[0]).arg(row.id);
        return out.join(QLatin1Char(' '));
    }
};

TEST_F(PlaceReferencesTest, EveryKindOfReferenceIsListedOncePerName)
{
    QList<PlaceReferenceRow> rows;
    // Name id 0 takes in the place itself and all its names. The 14 rows are one field code on the
    // place, seven references through name 10, then six through name 11. Note 7 appears twice
    // because it holds one code for the place and one for name 11. Search 1 is listed although its
    // research belongs to place 2, since its repository is name 10.
    const int found = ListPlaceReferences(*db, 1, 0, kPlaceRefAll, 0, &rows);
    EXPECT_EQ(found, int(rows.size()));
    // Names below are listed one by one; a place below is not repeated.
    EXPECT_EQ(Kinds(rows), QStringLiteral("field code:7 event:1 place name:40 place name:41 repository:2 Research:1 "
                                          "Research Search:1 Contact:1 event:2 place name:50 place of source:1 Research:2 "
                                          "Contact:2 field code:7"));
    // The event row: type, date, principal.
    EXPECT_EQ(rows.at(1).texts[1], QStringLiteral("Birth"));
    // The event has a sort date but a NULL date, and the column must still be filled.
    EXPECT_FALSE(rows.at(1).texts[2].isEmpty());
    EXPECT_EQ(rows.at(1).texts[3], QStringLiteral("Ann Lee"));
    // A place below stands for its place, named in full.
    EXPECT_EQ(rows.at(2).itemData, 4);
    // The row's id is the name, 40, while its item data is the place, 4. Only the start of the
    // text is compared because the full name goes on with the names above.
    EXPECT_TRUE(rows.at(2).texts[3].startsWith(QLatin1String("Harbour"))) << rows.at(2).texts[3].toStdString();
}

TEST_F(PlaceReferencesTest, KindsAndNameFiltersSelect)
{
    QList<PlaceReferenceRow> rows;
    EXPECT_EQ(ListPlaceReferences(*db, 1, 0, kPlaceRefEvents, 0, &rows), 2) << "one event on each name";
    // Sites 4 and 5 lie below. Names 40 and 41 both belong to site 4, so counting places gives 2
    // where counting names gives 3.
    EXPECT_EQ(ListPlaceReferences(*db, 1, 0, kPlaceRefPlacesBelow, 0, &rows), 2) << "a site with two names counts once";
    EXPECT_EQ(ListPlaceReferences(*db, 1, 0, kPlaceRefNamesBelow, 0, &rows), 3) << "each name below";
    // Each call refills the list: the rows of the earlier calls are gone and just the last three
    // remain.
    EXPECT_EQ(Kinds(rows), QStringLiteral("place name:40 place name:41 place name:50"));
    // A positive name id drops what refers to name 10 and also the field code on the place as a
    // whole. Left are event 2, name 50, source 1, research 2, contact 2 and the field code on name
    // 11.
    EXPECT_EQ(ListPlaceReferences(*db, 1, 11, kPlaceRefAll, 0, &rows), 6) << "name 11 only";
    // -1 leaves out name 10, the standard name, and with it event 1.
    EXPECT_EQ(ListPlaceReferences(*db, 1, -1, kPlaceRefEvents, 0, &rows), 1) << "all but the standard name";
    EXPECT_EQ(rows.value(0).id, 2);
    // Counting must agree with the 14 rows of the full listing, and it empties a list that is
    // passed in.
    EXPECT_EQ(ListPlaceReferences(*db, 1, 0, kPlaceRefAll, kPlaceRefCountOnly, &rows), 14);
    EXPECT_TRUE(rows.isEmpty()) << "counting lists nothing";
    EXPECT_EQ(ListPlaceReferences(*db, 99, 0, kPlaceRefAll, 0, &rows), 0);
}

TEST_F(PlaceReferencesTest, TheDeleteCheckStopsAtTheFirstReference)
{
    // With counting only, no list is needed, so null is allowed. The same call without the stop
    // flag would give 14.
    EXPECT_EQ(ListPlaceReferences(*db, 1, 0, kPlaceRefAll, kPlaceRefCountOnly | kPlaceRefStopAtFirst, nullptr), 1);
    // A place referred to by a field code in a note only.
    db->Execute(QStringLiteral("INSERT INTO [Places] ([ID], [Level]) VALUES (8, 5)"));
    db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Name], [Flags], [Sequence]) VALUES "
                               "(80, 8, 5, 'Lydd', 1, 1)"));
    // A place's own name is no reference to it, so a place with nothing else gives 0.
    EXPECT_EQ(ListPlaceReferences(*db, 8, 0, kPlaceRefAll, kPlaceRefCountOnly | kPlaceRefStopAtFirst, nullptr), 0);
    // The code of type L refers to the place id 8, not to its name 80. Missing it would make a
    // place that is still named in a note look unused.
    db->Execute(QStringLiteral("INSERT INTO [Field Codes Link] ([Ref Type], [Ref], [Note Ref Type], [Note Ref]) VALUES "
                               "('L', 8, 'N', 7)"));
    EXPECT_EQ(ListPlaceReferences(*db, 8, 0, kPlaceRefAll, kPlaceRefCountOnly | kPlaceRefStopAtFirst, nullptr), 1);
}

TEST_F(PlaceReferencesTest, RowsAreAddedWhereAsked)
{
    QList<PlaceReferenceRow> rows;
    // Position -1 appends. The next row goes in at 0, in front of this one.
    AddReferenceRow(rows, -1, 5, {QStringLiteral("a"), {}, {}, {}});
    AddReferenceRow(rows, 0, 6, {QStringLiteral("b"), {}, {}, {}}, 9);
    // Position 7 is past the end of a list of two, so the row is appended as well.
    AddReferenceRow(rows, 7, 7, {QStringLiteral("c"), {}, {}, {}});
    EXPECT_EQ(Kinds(rows), QStringLiteral("b:6 a:5 c:7"));
    EXPECT_EQ(rows.at(0).itemData, 9);
    EXPECT_EQ(rows.at(1).itemData, 5) << "0 means the record id";
}

TEST_F(PlaceReferencesTest, CheckingAPlaceWithoutAStandardName)
{
    // Place 6 gets two names, neither flagged as standard. Place 7 gets no name at all, only two
    // notes of different types.
    db->Execute(QStringLiteral("INSERT INTO [Places] ([ID], [Level]) VALUES (6, 5), (7, 5)"));
    db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Name], [Flags], [Sequence]) VALUES "
                               "(60, 6, 5, 'Dymchurch', 0, 1), (61, 6, 5, 'Dimchurch', 0, 2)"));
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('P', 7, 'G', 'x'), "
                               "('P', 7, 'R', 'y')"));
    QString log;
    // A place in order gives 0 and leaves the log untouched, even with repair switched on.
    EXPECT_EQ(CheckPlace(*db, 1, true, log), 0);
    EXPECT_TRUE(log.isEmpty());
    // Without repair the problem is still counted and logged, but the name flags stay as they
    // were.
    EXPECT_EQ(CheckPlace(*db, 6, false, log), 1);
    EXPECT_TRUE(log.startsWith(QLatin1String("place 6: "))) << log.toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT sum([Flags]) FROM [Place Names] WHERE [Place ID] = 6")).toInt(), 0)
        << "no repair asked";
    // The repair keeps the names: the first becomes the standard one.
    EXPECT_EQ(CheckPlace(*db, 6, true, log), 1);
    // Name 60 is first both by id and by sequence. It gets flag 1, and name 61 keeps 0.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([ID] || ':' || [Flags]) FROM [Place Names] WHERE [Place ID] = 6"))
                  .toString(),
        QStringLiteral("60:1,61:0"));
    // A place without names goes with its notes.
    log.clear();
    // Success is judged by the rows, not by what CheckPlace returns: the four places of the
    // fixture plus 6 and 7 make six, and removing 7 leaves five.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        QString attempt;
        CheckPlace(*db, 7, true, attempt);
        // Each attempt writes to its own text, so the log ends up with one attempt's messages and
        // not those of all attempts joined.
        log = attempt;
        return count(QStringLiteral("Places")) == 5;
    }, QStringLiteral("repair place"));
    EXPECT_TRUE(log.contains(QLatin1String("The record was removed."))) << log.toStdString();
    // Both notes must go, whatever their type; one left behind would refer to a missing place.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Ref Type] = 'P' AND [Ref] = 7")).toInt(), 0);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(PlaceReferencesTest, CheckingPlaceNames)
{
    // Name 90 belongs to a place that does not exist. Name 91 belongs to place 2, which has level
    // 5, but says level 4 and points to a parent and a full name that do not exist.
    db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Full ID], [Name], [Flags], "
                               "[Sequence]) VALUES (90, 99, 5, 0, 0, 'Lost', 1, 1), (91, 2, 4, 77, 78, 'Odd', 0, 2)"));
    // The event is moved to the name about to be removed, so that the removal has a reference to
    // clear.
    db->Execute(QStringLiteral("UPDATE [Events] SET [Place] = 90 WHERE [ID] = 3"));
    QString log;
    EXPECT_EQ(CheckPlaceName(*db, 10, true, log), 0);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(CheckPlaceName(*db, 91, false, log), 3) << "level, parent and full name";
    // Each problem takes one line of the log.
    EXPECT_EQ(log.count(QLatin1Char('\n')), 3);
    log.clear();
    EXPECT_EQ(CheckPlaceName(*db, 91, true, log), 3);
    // The level is taken from the place, and the two ids without a row become 0.
    EXPECT_EQ(value(QStringLiteral("SELECT [Level] || ':' || [Parent ID] || ':' || [Full ID] FROM [Place Names] WHERE [ID] = 91"))
                  .toString(),
        QStringLiteral("5:0:0"));
    EXPECT_TRUE(log.contains(QLatin1String("Repaired."))) << log.toStdString();
    EXPECT_EQ(CheckPlaceName(*db, 91, true, log), 0) << "nothing left to repair";
    log.clear();
    // A name without its place cannot be repaired, so it is removed and counts as one problem.
    EXPECT_EQ(CheckPlaceName(*db, 90, true, log), 1) << "its place is missing";
    // Six names of the fixture plus 90 and 91, less the removed 90.
    EXPECT_EQ(count(QStringLiteral("Place Names")), 7);
    EXPECT_EQ(value(QStringLiteral("SELECT [Place] FROM [Events] WHERE [ID] = 3")).toInt(), 0) << "the event stays, placeless";
    EXPECT_TRUE(log.startsWith(QLatin1String("Place name 90: its place 99 does not exist. The record was removed.")))
        << log.toStdString();
}

} // namespace

TEST_F(PlaceReferencesTest, EachRowOpensTheWindowOfItsRecordByItsKind)
{
    // The keeper's address is a person's, the clerk's the other place's.
    db->Execute(QStringLiteral("INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref]) VALUES ('P', 2, 1), "
                               "('I', 1, 2)"));
    QList<PlaceReferenceRow> rows;
    // The same call as in the listing test, so that the targets below line up one to one with its
    // 14 rows.
    ListPlaceReferences(*db, 1, 0, kPlaceRefAll, 0, &rows);
    QStringList targets;
    for (const PlaceReferenceRow& row : rows) {
        // The target is worked out from the row and, where the record is shown by its owner, from
        // the database. Names 40 and 41 both lead to place 4, search 1 leads to its research 3,
        // and the contacts lead to whoever the links above name.
        const PlaceRefTarget target = TargetOfReference(*db, row);
        targets << QStringLiteral("%1/%2/%3/%4").arg(target.viewKind).arg(target.recordId).arg(target.page).arg(target.subId);
    }
    // The rows of the listing test, in order: the note's owner (person 1,
    // notes page), events on the person's events page, places below, the
    // sources, targets, the search on its target's searches page, contacts
    // on their owner's contact page.
    EXPECT_EQ(targets, (QStringList{QStringLiteral("0/1/8/-1"), QStringLiteral("0/1/6/1"), QStringLiteral("54/4/-1/-1"),
                           QStringLiteral("54/4/-1/-1"), QStringLiteral("62/2/0/-1"), QStringLiteral("59/1/0/-1"),
                           QStringLiteral("59/3/1/1"), QStringLiteral("54/2/2/1"), QStringLiteral("0/1/6/2"),
                           QStringLiteral("54/5/-1/-1"), QStringLiteral("62/1/0/-1"), QStringLiteral("59/2/0/-1"),
                           QStringLiteral("0/1/7/2"), QStringLiteral("0/1/8/-1")}));
}

TEST_F(PlaceReferencesTest, ATextWithACodeOpensTheRecordThatHoldsTheText)
{
    // Event 4: a marriage of 1 and 2 witnessed by 3.
    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other]) VALUES "
                               "(4, 'MARR', 1, 2, 3), (5, 'BIRT', 0, 0, 0)"));
    // The id is that of the record whose text holds the code; the target is view, record, page and
    // sub id, joined by slashes.
    struct Case {
        const char* code;
        int id;
        const char* target;
    };
    // The same event 4 opens person 3 or person 2 depending on the code, so the code decides who
    // comes first. A view of -1 with record 0 means there is nothing to open. In the last four
    // cases the row's id is itself the record, and MD and MC differ just in the page.
    const Case cases[] = {
        {"E1", 4, "0/3/6/4"},  // the sentence: the other person first
        {"E2", 4, "0/2/6/4"},  // the reverse sentence: the spouse first
        {"E1", 1, "0/1/6/1"},  // no other person: the primary
        {"E1", 5, "-1/0/-1/-1"}, // nobody to show it
        {"E2", 99, "-1/0/-1/-1"}, // the event is gone
        {"MD", 6, "51/6/1/-1"},
        {"MC", 6, "51/6/0/-1"},
        {"J", 3, "56/3/0/-1"},
        {"TL", 9, "43/9/-1/-1"},
    };
    for (const Case& c : cases) {
        // The row is built by hand instead of listed, so the result can depend only on the id, the
        // kind, the code and the texts set here.
        PlaceReferenceRow row;
        row.id = c.id;
        row.kind = PlaceRefKind::FieldCode;
        row.code = QString::fromLatin1(c.code);
        // Words in another language change nothing.
        row.texts = {QStringLiteral("Feldcode"), row.code, QString(), QStringLiteral("L")};
        const PlaceRefTarget target = TargetOfReference(*db, row);
        EXPECT_EQ(QStringLiteral("%1/%2/%3/%4").arg(target.viewKind).arg(target.recordId).arg(target.page).arg(target.subId),
            QString::fromLatin1(c.target))
            << c.code << " " << c.id;
    }
    // A contact nobody holds opens nothing.
    db->Execute(QStringLiteral("INSERT INTO [Contacts] ([ID], [Name]) VALUES (3, 'Nobody')"));
    // Contact 3 has no row in the contact links, so no owner can be found for it.
    PlaceReferenceRow contact;
    contact.id = 3;
    contact.kind = PlaceRefKind::Contact;
    EXPECT_EQ(TargetOfReference(*db, contact).viewKind, -1);
}
