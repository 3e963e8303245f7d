// Merging records of the database document: individuals (every reference
// re-pointed, in one transaction), researchers, unknown-parent ids and the
// bulk flag clearing.
#include "database/OpenDocumentFixture.h"

#include "database/DocumentTables.h"
#include "database/MarkedRecords.h"
#include "database/PendingChanges.h"
#include "database/RecordMerge.h"
#include "database/TransferIds.h"
#include "prefs/OptionsDoc.h"

#include "model/ChildtoFamSet.h"
#include "model/FamSet.h"
#include "platform/db/DbException.h"
#include "platform/db/DbSchema.h"
#include "model/RecordTypes.h"

#include <QtEndian>

namespace {

// Runs the merge, split, renumber and flag-clearing calls behind doc->Merging() against small
// databases written row by row in SQL. A test fills the tables, sets marks where they matter,
// makes the call and judges it mainly by reading the stored rows back. For individuals,
// placesHolding searches the whole schema for a leftover number; for place names, PlaceMergeTest
// uses a fixed list of columns, because the same number may rightly stay elsewhere. Mind the
// argument order: MergeIndividual and MergeResearcher take the survivor first, MergePlace takes
// the old record first. The merges return 0 when they refuse or fail.
class RecordMergeTest : public OpenDocumentTest
{
protected:

    // Writes straight to the database, past the document's open record sets. A test that depends
    // on such a set has to requery it afterwards, as FlagBitsClearedInBulk does.
    void exec(const QString& sql) { db->Execute(sql); }

    // Individuals 4 and 9 (the same person entered twice), both married to
    // 5 in two families, and 9 referred to from every kind of row.
    void buildFamily()
    {
        // 'STALE' and 12345 are planted in the survivor's summary columns. They match nothing in
        // the other rows, so finding them after the merge would show that the summary was not
        // recomputed.
        exec(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Search Name], [Sex], [From Date]) VALUES "
                            "(4, 'John /Smith/', 'Smith', 'STALE', 'M', 12345), (9, 'Johnny /Smith/', 'Smith', NULL, 'M', 0), "
                            "(5, 'Mary /Jones/', 'Jones', NULL, 'F', 0), (6, 'Child /Smith/', 'Smith', NULL, 'M', 0)"));
        // Both 4 and 9 own a principal name. The merge brings the two names together under 4, so
        // one of them has to give up its principal flag.
        exec(QStringLiteral("INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Type], [Name], [Surname], [Principal]) VALUES "
                            "(1, 4, 1, 0, 'John /Smith/', 'Smith', 1), (2, 9, 1, 0, 'Johnny /Smith/', 'Smith', 1), "
                            "(3, 5, 1, 0, 'Mary /Jones/', 'Jones', 1), (4, 6, 1, 0, 'Child /Smith/', 'Smith', 1)"));
        // 9 stands in Primary and in Other, and the last row has 9 as its own event number. That
        // number belongs to the event, so a merge that replaced 9 blindly would damage it.
        exec(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other], [Sort Date], [Date]) VALUES "
                            "(1, 'BIRT', 0, 0, 9, 17800101, '1780'), (2, 'MARR', 9, 5, 0, 18000101, '1800'), "
                            "(3, 'OCCU', 4, 0, 0, 0, NULL), (9, 'RESI', 9, 0, 0, 0, NULL)"));
        // Once 9 is replaced by 4, both families have the parents 4 and 5. This is what makes the
        // merge fold family 2 into family 1.
        exec(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother], [Flags]) VALUES (1, 4, 5, 0), (2, 9, 5, 0)"));
        exec(QStringLiteral("INSERT INTO [Spouse to Family Links] ([ID], [Spouse Ref], [Family Ref]) VALUES "
                            "(1, 4, 1), (2, 5, 1), (3, 9, 2), (4, 5, 2)"));
        // Child 6 hangs on family 2, the one that disappears, so the link has to be carried over
        // to family 1 or the child is lost.
        exec(QStringLiteral("INSERT INTO [Child to Family Links] ([ID], [Child Ref], [Family Ref], [Flags]) VALUES "
                            "(1, 6, 2, 0), (2, 9, 1, 0)"));
        // Contact 2 is linked to both people and contact 1 to 9 alone. Re-pointing without a check
        // for duplicates would leave 4 with three links, contact 2 among them twice.
        exec(QStringLiteral("INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref], [Sequence]) VALUES "
                            "('I', 9, 1, 1), ('I', 9, 2, 1), ('I', 4, 2, 1)"));
        exec(QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (9, 2)"));
        exec(QStringLiteral("INSERT INTO [Research] ([ID], [Name], [Type], [Main ID], [Sub ID]) VALUES (1, 'Find him', 0, 9, 0)"));
        exec(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) VALUES ('I', 9, 1)"));
        // The rows spread 9 over Data Item Ref, Ind Ref and Ind Ref3. The last row names 4 and 9
        // side by side, so a reference also has to be found where the survivor is already present.
        exec(QStringLiteral("INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], [Sequence], [Ind Ref], [Ind Ref2], [Ind Ref3], [Source Ref]) VALUES "
                            "(1, 0, 9, 1, 9, 0, 0, 1), (2, 1, 9, 1, 9, 0, 0, 1), (3, 16, 2, 1, 9, 5, 0, 1), (4, 16, 1, 1, 5, 4, 9, 1)"));
        exec(QStringLiteral("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) VALUES (1, 'I', 9, 'G', 'A sailor')"));
        // A row of this table refers to a record at either end: 9 is in Ref of the first row and
        // in Note Ref of the second, and both ends must be re-pointed.
        exec(QStringLiteral("INSERT INTO [Field Codes Link] ([Ref Type], [Ref], [Note Ref Type], [Note Ref]) VALUES "
                            "('I', 9, 'E', 2), ('I', 5, 'I', 9)"));
        exec(QStringLiteral("INSERT INTO [Lists] ([ID], [Name]) VALUES (1, 'People')"));
        exec(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES (1, 'I', 9, 0)"));
        exec(QStringLiteral("INSERT INTO [Witnesses] ([ID], [Event ID], [Sequence], [Ind ID]) VALUES (1, 3, 1, 9)"));
        exec(QStringLiteral("INSERT INTO [Correspondence] ([ID], [SR], [Type], [Correspondent Type], [Correspondent], [Name]) VALUES "
                            "(1, '1', 0, 0, 9, 'Letter')"));
        exec(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name], [Ind ID]) VALUES (1, 'Me', 9)"));
        // The settings row is already there, so it is updated and not inserted.
        exec(QStringLiteral("UPDATE [Tamrix] SET [Home Individual] = 9, [Last Individual] = 9, [Last Event Template Language] = 1033"));
    }

    // Every place in the database that holds the value v in a whole-number
    // column: "table.column".
    QStringList placesHolding(int v)
    {
        QStringList places;
        for (const QString& table : db->GetTableNames()) {
            for (const DbFieldInfo& field : db->GetFields(table)) {
                // Text and binary columns are skipped. The marks stored in the settings row are
                // thus not seen here, and MergedIndividualLeavesNoTrace reads them separately.
                if (field.type != DbFieldType::Long && field.type != DbFieldType::Byte)
                    continue;
                // Table and column names cannot be bound as SQL parameters, so they are put into
                // the text in brackets, which also allows for names with spaces. The value itself
                // is bound.
                const int n = value(QStringLiteral("SELECT count(*) FROM [%1] WHERE [%2] = ?").arg(table, field.name), {v}).toInt();
                if (n > 0)
                    places << table + QLatin1Char('.') + field.name;
            }
        }
        return places;
    }
};

TEST_F(RecordMergeTest, MergedIndividualLeavesNoTrace)
{
    buildFamily();
    // Both marks are on records the merge removes. The one on individual 9 has to pass to 4, while
    // the one on family 2 has to vanish with the family.
    doc->SetRecordMark(9, kTypeIndividual, CTamrixDoc::kMarkAdd);
    doc->SetRecordMark(2, kTypeFamily, CTamrixDoc::kMarkAdd);
    // Before: 9 is everywhere (also as ids of unrelated rows, none of which
    // the fixture numbers 9 but the event that must keep its id).
    EXPECT_GT(placesHolding(9).size(), 15);

    EXPECT_GT(doc->Merging().MergeIndividual(4, 9), 0);

    // Comparing the whole list, and not just its size, names the forgotten column when the test
    // fails. It also proves that event 9 kept its own number.
    EXPECT_EQ(placesHolding(9), QStringList{QStringLiteral("Events.ID")});
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [ID] = 9")).toInt(), 0);
    // The two families with Mary became one; its children are all there.
    EXPECT_EQ(count(QStringLiteral("Families")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT [Family Ref] FROM [Child to Family Links] WHERE [Child Ref] = 6")).toInt(), 1);
    // Four spouse links go in, two for each family. Family 1 needs one for 4 and one for 5, so the
    // two of family 2 must go and not be re-pointed as duplicates.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Spouse to Family Links]")).toInt(), 2);
    // Names moved without taking the principal place; 4 is marked instead of 9.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Ind ID] = 4")).toInt(), 2);
    // Name 2 was principal while it belonged to 9. It arrives at 4 with 0, because name 1 already
    // holds that place.
    EXPECT_EQ(value(QStringLiteral("SELECT [Principal] FROM [Individual Names] WHERE [ID] = 2")).toInt(), 0);
    EXPECT_EQ(doc->SetRecordMark(4, kTypeIndividual, CTamrixDoc::kMarkQuery), 1);
    EXPECT_EQ(doc->SetRecordMark(9, kTypeIndividual, CTamrixDoc::kMarkQuery), 0);
    EXPECT_EQ(doc->SetRecordMark(2, kTypeFamily, CTamrixDoc::kMarkQuery), 0);
    // A contact both had is linked once.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Contact Links] WHERE [Ref] = 4")).toInt(), 2);
    // The survivor's summary was recomputed.
    EXPECT_NE(value(QStringLiteral("SELECT [Search Name] FROM [Individuals] WHERE [ID] = 4")).toString(), QStringLiteral("STALE"));
    EXPECT_NE(value(QStringLiteral("SELECT [From Date] FROM [Individuals] WHERE [ID] = 4")).toInt(), 12345);
    // The settings row's people.
    EXPECT_EQ(doc->GetLastRecordID(0), 4);
    EXPECT_EQ(doc->GetLastRecordID(76), 4);

    // After saving, the stored marks do not name 9 either.
    doc->Marks().SaveMarks();
    const QByteArray blob = value(QStringLiteral("SELECT [Marks] FROM [Tamrix]")).toByteArray();
    // An assertion and not an expectation, because the next line reads bytes 4 to 7 and a shorter
    // blob would be read past its end.
    ASSERT_EQ(blob.size(), 8);
    EXPECT_EQ(qFromLittleEndian<quint32>(blob.constData() + 4), 64u);
}

TEST_F(RecordMergeTest, FailingMergeChangesNothing)
{
    buildFamily();
    // The trigger fires when the merge re-points the witness row that names 9. In SQLite,
    // RAISE(ABORT) undoes just the statement that failed and leaves the transaction open, so
    // taking back the earlier updates is up to the merge. That is what this test is after.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON [Witnesses] BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QStringList before = placesHolding(9);
    // The failure is reported once, at the merge, and the merge says it failed.
    EXPECT_EQ(doc->Merging().MergeIndividual(4, 9), 0);
    // The count has to be exactly one: none would mean a silent failure, and more would mean that
    // inner steps reported it as well. Stopping here also keeps the next line from asking for the
    // text of a message that does not exist.
    ASSERT_EQ(messages().Messages().size(), 1);
    EXPECT_TRUE(messages().LastText().contains(QLatin1String("refused"))) << messages().LastText().toStdString();
    EXPECT_EQ(placesHolding(9), before);
    EXPECT_EQ(count(QStringLiteral("Families")), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Ind ID] = 9")).toInt(), 1);
    // Level 0 shows that the failed merge closed its transaction. One left open would swallow
    // whatever is written next.
    EXPECT_EQ(db->GetTransactionLevel(), 0);
}

TEST_F(RecordMergeTest, MergeRefusesWhatCannotBeMerged)
{
    buildFamily();
    // Merging a record into itself must be turned away before any work, as removing the old record
    // would remove the survivor with it.
    EXPECT_EQ(doc->Merging().MergeIndividual(9, 9), 0);
    EXPECT_EQ(doc->Merging().MergeIndividual(77, 9), 0); // no such survivor
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [ID] = 9")).toInt(), 1);
}

// Place names 10 (the old one, of place 3) and 20 (the survivor, of place
// 4), and 10 referred to from every kind of row that can hold a place name.
class PlaceMergeTest : public RecordMergeTest
{
protected:
    void buildPlaces()
    {
        // Place name 30 is a child of 10 and names it in both Parent ID and Full ID, so the table
        // also has references to itself that must follow.
        exec(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Name], [Full ID]) VALUES "
                            "(10, 3, 1, 0, 'Old Town', 0), (20, 4, 1, 0, 'New Town', 0), (30, 5, 2, 10, 'Street', 10)"));
        // The event numbered 10 takes place at 30. Its number is the same as that of the old place
        // name but must not be touched.
        exec(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Place]) VALUES (1, 'BIRT', 1, 10), (2, 'DEAT', 1, 20), (10, 'RESI', 1, 30)"));
        // Both sources have 10 in Repository Ref, but only type 34 makes that a place name. The
        // second source is there to catch an update that ignores the type.
        exec(QStringLiteral("INSERT INTO [Sources] ([ID], [Name], [Place], [Repository Type], [Repository Ref]) VALUES "
                            "(1, 'Register', 10, 34, 10), (2, 'Book', 0, 42, 10)"));
        // The same trap again: with type 258 the row holds place 3 and place name 10, while the 10
        // in the Main ID of the second row means something else.
        exec(QStringLiteral("INSERT INTO [Research] ([ID], [Name], [Type], [Main ID], [Sub ID]) VALUES "
                            "(1, 'Visit', 258, 3, 10), (2, 'Other', 0, 10, 0)"));
        exec(QStringLiteral("INSERT INTO [Contacts] ([ID], [Name], [Place], [Local Site]) VALUES (1, 'Archive', 10, 10), (2, 'Library', 20, 10)"));
        exec(QStringLiteral("INSERT INTO [Searches] ([ID], [Name], [Repository ID]) VALUES (1, 'Parish', 10)"));
        exec(QStringLiteral("INSERT INTO [Source Contents] ([ID], [Source Ref], [Sequence], [Jurisdiction]) VALUES (1, 1, 1, 10)"));
        // Code 34 cites place name 10 and code 16 cites event 10. The number is equal, so the code
        // alone tells them apart.
        exec(QStringLiteral("INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], [Sequence], [Source Ref]) VALUES "
                            "(1, 34, 10, 1, 1), (2, 16, 10, 1, 1)"));
        exec(QStringLiteral("INSERT INTO [Field Codes Link] ([Ref Type], [Ref], [Note Ref Type], [Note Ref]) VALUES ('A', 10, 'E', 1)"));
        exec(QStringLiteral("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) VALUES (1, 'A', 10, 'G', 'Market town')"));
        exec(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) VALUES ('A', 10, 1)"));
        exec(QStringLiteral("INSERT INTO [Lists] ([ID], [Name]) VALUES (1, 'Places')"));
        exec(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES (1, 'A', 10, 0)"));
    }

    // Every reference column that holds a place name, as "table.column" for
    // each one still naming v.
    QStringList placeRefsTo(int v)
    {
        // Each entry is a table, a column and a condition that says when the column holds a place
        // name. Where it does so in every row, the condition is 1, which is true for any row. A
        // new place-name column has to be added here, and the expected count of 16 in the tests
        // raised with it.
        static const char* const kRefs[][3] = {
            {"Events", "Place", "1"},
            {"Place Names", "Parent ID", "1"},
            {"Place Names", "Full ID", "1"},
            {"Place Names", "ID", "1"},
            {"Sources", "Place", "1"},
            {"Sources", "Repository Ref", "[Repository Type] = 34"},
            {"Research", "Sub ID", "[Type] = 258"},
            {"Contacts", "Place", "1"},
            {"Contacts", "Local Site", "1"},
            {"Searches", "Repository ID", "1"},
            {"Source Contents", "Jurisdiction", "1"},
            {"Citations", "Data Item Ref", "[Data Item Code] = 34"},
            {"Field Codes Link", "Ref", "[Ref Type] = 'A'"},
            {"Notes", "Ref", "[Ref Type] = 'A'"},
            {"Multimedia Link", "Ref", "[Ref Type] = 'A'"},
            {"List Links", "Ref", "[Ref Type] = 'A'"},
        };
        QStringList found;
        for (const auto& ref : kRefs) {
            const QString table = QString::fromLatin1(ref[0]);
            const QString column = QString::fromLatin1(ref[1]);
            const int n = value(QStringLiteral("SELECT count(*) FROM [%1] WHERE [%2] = ? AND %3")
                                    .arg(table, column, QString::fromLatin1(ref[2])),
                {v}).toInt();
            if (n > 0)
                found << table + QLatin1Char('.') + column;
        }
        return found;
    }
};

TEST_F(PlaceMergeTest, MergedPlaceNameLeavesNoReference)
{
    buildPlaces();
    doc->SetRecordMark(10, kTypePlaceName, CTamrixDoc::kMarkAdd);
    // The last place shown is a place, not a place name: it stays.
    exec(QStringLiteral("UPDATE [Tamrix] SET [Last Place] = 10"));
    // One hit for each of the 16 entries proves that the fixture fills them all. Without this, the
    // empty list expected after the merge could come from a column that never held 10.
    ASSERT_EQ(placeRefsTo(10).size(), 16);

    EXPECT_GT(doc->Merging().MergePlace(10, 20), 0);

    EXPECT_EQ(placeRefsTo(10), QStringList{});
    // Each reference went to the survivor, nothing else moved.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Place]) FROM (SELECT [Place] FROM [Events] ORDER BY [ID])")).toString(),
        QStringLiteral("20,20,30"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Parent ID] || ',' || [Full ID] FROM [Place Names] WHERE [ID] = 30")).toString(),
        QStringLiteral("20,20"));
    // Only a repository that is a place name follows it.
    EXPECT_EQ(value(QStringLiteral("SELECT [Repository Ref] FROM [Sources] WHERE [ID] = 1")).toInt(), 20);
    EXPECT_EQ(value(QStringLiteral("SELECT [Repository Ref] FROM [Sources] WHERE [ID] = 2")).toInt(), 10);
    // Both numbers change together: the place name goes from 10 to 20, and the place it belongs to
    // from 3 to 4, the place of the survivor. Changing Sub ID alone would leave a pair that does
    // not match.
    EXPECT_EQ(value(QStringLiteral("SELECT [Main ID] || ',' || [Sub ID] FROM [Research] WHERE [ID] = 1")).toString(), QStringLiteral("4,20"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Main ID] FROM [Research] WHERE [ID] = 2")).toInt(), 10);
    EXPECT_EQ(value(QStringLiteral("SELECT [Place] || ',' || [Local Site] FROM [Contacts] WHERE [ID] = 2")).toString(), QStringLiteral("20,20"));
    // An event citation of event 10 is not a place citation.
    EXPECT_EQ(value(QStringLiteral("SELECT [Data Item Ref] FROM [Citations] WHERE [ID] = 2")).toInt(), 10);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Citations] WHERE [Data Item Code] = 34 AND [Data Item Ref] = 20")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT [Ref] FROM [Notes] WHERE [ID] = 1")).toInt(), 20);
    EXPECT_EQ(count(QStringLiteral("Place Names")), 2);
    EXPECT_EQ(doc->SetRecordMark(10, kTypePlaceName, CTamrixDoc::kMarkQuery), 0);
    EXPECT_EQ(doc->SetRecordMark(20, kTypePlaceName, CTamrixDoc::kMarkQuery), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT [Last Place] FROM [Tamrix]")).toInt(), 10);
    EXPECT_EQ(db->GetTransactionLevel(), 0);
}

TEST_F(PlaceMergeTest, PlaceNameWithoutSurvivorIsClearedEverywhere)
{
    buildPlaces();

    // A survivor of 0 means that there is none. Plain references are then set to 0, and rows that
    // exist just for the place name are deleted.
    EXPECT_GT(doc->Merging().MergePlace(10, 0), 0);

    EXPECT_EQ(placeRefsTo(10), QStringList{});
    EXPECT_EQ(value(QStringLiteral("SELECT [Place] FROM [Events] WHERE [ID] = 1")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT [Parent ID] FROM [Place Names] WHERE [ID] = 30")).toInt(), 0);
    // What only belonged to the place name is gone with it.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Research] WHERE [Type] = 258")).toInt(), 0);
    // Two citations went in. The one left is that of event 10, which shares the number but not the
    // code.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Citations]")).toInt(), 1);
    EXPECT_EQ(count(QStringLiteral("Notes")), 0);
    EXPECT_EQ(count(QStringLiteral("Field Codes Link")), 0);
    EXPECT_EQ(count(QStringLiteral("Multimedia Link")), 0);
    EXPECT_EQ(count(QStringLiteral("List Links")), 0);
    // The survivor and its event are untouched.
    EXPECT_EQ(value(QStringLiteral("SELECT [Place] FROM [Events] WHERE [ID] = 2")).toInt(), 20);
}

TEST_F(PlaceMergeTest, PlaceMergeRefusedOrRolledBack)
{
    buildPlaces();
    EXPECT_EQ(doc->Merging().MergePlace(10, 10), 0);
    EXPECT_EQ(doc->Merging().MergePlace(99, 20), 0); // no such old name
    // An unknown survivor is refused, unlike 0 in the same position, which asks for the references
    // to be cleared.
    EXPECT_EQ(doc->Merging().MergePlace(10, 99), 0); // no such survivor
    EXPECT_EQ(placeRefsTo(10).size(), 16);

    // Source Contents has one row naming 10, so the trigger is sure to fire during the merge. The
    // 16 references counted afterwards show that whatever had been updated before it was rolled
    // back.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON [Source Contents] BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_EQ(doc->Merging().MergePlace(10, 20), 0);
    EXPECT_TRUE(messages().LastText().contains(QLatin1String("refused"))) << messages().LastText().toStdString();
    EXPECT_EQ(placeRefsTo(10).size(), 16);
    EXPECT_EQ(count(QStringLiteral("Place Names")), 3);
    EXPECT_EQ(db->GetTransactionLevel(), 0);
}

TEST_F(RecordMergeTest, MarkedRecordsSplitOffToANewIndividual)
{
    buildFamily();
    // A second family, its spouse link, a child link and a second name are added for 9. The first
    // three stay unmarked, so the test can tell moving what is marked from moving everything 9
    // has.
    exec(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother], [Flags]) VALUES (3, 7, 9, 0)"));
    exec(QStringLiteral("INSERT INTO [Spouse to Family Links] ([ID], [Spouse Ref], [Family Ref]) VALUES (5, 9, 3)"));
    exec(QStringLiteral("INSERT INTO [Child to Family Links] ([ID], [Child Ref], [Family Ref], [Flags]) VALUES (3, 9, 3, 0)"));
    exec(QStringLiteral("INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Type], [Name], [Surname], [Principal]) VALUES "
                        "(5, 9, 2, 0, 'Jack /Smith/', 'Smith', 0)"));
    // Marked: name 5, events 2 (the marriage with 5) and 9, child link 2,
    // family 2 and contact 2 of individual 9; also records of other people.
    doc->SetRecordMark(5, kTypeName, CTamrixDoc::kMarkAdd);
    doc->SetRecordMark(3, kTypeName, CTamrixDoc::kMarkAdd); // Mary's name
    doc->SetRecordMark(2, kTypeEvent, CTamrixDoc::kMarkAdd);
    doc->SetRecordMark(9, kTypeEvent, CTamrixDoc::kMarkAdd);
    doc->SetRecordMark(3, kTypeEvent, CTamrixDoc::kMarkAdd); // John's event
    doc->SetRecordMark(2, kTypeChildLink, CTamrixDoc::kMarkAdd);
    doc->SetRecordMark(2, kTypeFamily, CTamrixDoc::kMarkAdd);
    doc->SetRecordMark(2, kTypeContact, CTamrixDoc::kMarkAdd);
    const int before = count(QStringLiteral("Individuals"));

    // Name 5, events 2 and 9, child link 2, family 2 and its spouse link, contact link 2.
    EXPECT_EQ(doc->Merging().SplitMarkedRecords(9), 7);

    ASSERT_EQ(count(QStringLiteral("Individuals")), before + 1);
    // The call returns the number of moved records and not the new person's number, so that is
    // looked up as the highest in the table.
    const int split = value(QStringLiteral("SELECT max([ID]) FROM [Individuals]")).toInt();
    EXPECT_GT(split, 9);
    // The new person is named by the name it took over.
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Individuals] WHERE [ID] = ?"), {split}).toString(),
        QStringLiteral("Jack /Smith/"));
    // Binds the new person's number as the one parameter. Queries that compare several columns
    // write ?1 each time, so that the single bound value serves them all.
    const auto ids = [&](const QString& sql) { return value(sql, {split}).toString(); };
    EXPECT_EQ(ids(QStringLiteral("SELECT group_concat([ID]) FROM [Individual Names] WHERE [Ind ID] = ?")), QStringLiteral("5"));
    // Name 5 was not principal under 9 and is not promoted by the move, even though it is now the
    // new person's sole name.
    EXPECT_EQ(value(QStringLiteral("SELECT [Principal] FROM [Individual Names] WHERE [ID] = 5")).toInt(), 0);
    EXPECT_EQ(ids(QStringLiteral("SELECT group_concat([ID]) FROM (SELECT [ID] FROM [Events] WHERE [Primary] = ?1 OR [Spouse] = ?1 OR [Other] = ?1 ORDER BY [ID])")),
        QStringLiteral("2,9"));
    // The other person in a moved event keeps their place.
    EXPECT_EQ(value(QStringLiteral("SELECT [Spouse] FROM [Events] WHERE [ID] = 2")).toInt(), 5);
    EXPECT_EQ(ids(QStringLiteral("SELECT group_concat([ID]) FROM [Child to Family Links] WHERE [Child Ref] = ?")), QStringLiteral("2"));
    EXPECT_EQ(ids(QStringLiteral("SELECT group_concat([ID]) FROM [Families] WHERE [Father] = ?1 OR [Mother] = ?1")), QStringLiteral("2"));
    EXPECT_EQ(ids(QStringLiteral("SELECT group_concat([ID]) FROM [Spouse to Family Links] WHERE [Spouse Ref] = ?")), QStringLiteral("3"));
    // Individual 4 is linked to contact 2 as well. The condition on Ref shows what the new person
    // got, and the count further down shows that 9 kept contact 1.
    EXPECT_EQ(ids(QStringLiteral("SELECT group_concat([Contact Ref]) FROM [Contact Links] WHERE [Ref Type] = 'I' AND [Ref] = ?")),
        QStringLiteral("2"));
    // What was not marked stays with 9; other people's marked records stay theirs.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Ind ID] = 9")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT [Other] FROM [Events] WHERE [ID] = 1")).toInt(), 9);
    EXPECT_EQ(value(QStringLiteral("SELECT [Primary] FROM [Events] WHERE [ID] = 3")).toInt(), 4);
    EXPECT_EQ(value(QStringLiteral("SELECT [Ind ID] FROM [Individual Names] WHERE [ID] = 3")).toInt(), 5);
    EXPECT_EQ(value(QStringLiteral("SELECT [Child Ref] FROM [Child to Family Links] WHERE [ID] = 3")).toInt(), 9);
    EXPECT_EQ(value(QStringLiteral("SELECT [Mother] FROM [Families] WHERE [ID] = 3")).toInt(), 9);
    EXPECT_EQ(value(QStringLiteral("SELECT [Spouse Ref] FROM [Spouse to Family Links] WHERE [ID] = 5")).toInt(), 9);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Contact Links] WHERE [Ref Type] = 'I' AND [Ref] = 9")).toInt(), 1);
    EXPECT_TRUE(doc->PendingChanges().Individuals().contains(split));
    EXPECT_EQ(db->GetTransactionLevel(), 0);
}

TEST_F(RecordMergeTest, SplitNeedsAnExistingIndividual)
{
    buildFamily();
    const int before = count(QStringLiteral("Individuals"));
    // An unknown number and 0 must both be refused before the new individual is created, or an
    // empty person would be left behind. The unchanged count checks this.
    EXPECT_EQ(doc->Merging().SplitMarkedRecords(77), 0);
    EXPECT_EQ(doc->Merging().SplitMarkedRecords(0), 0);
    EXPECT_EQ(count(QStringLiteral("Individuals")), before);
}

TEST_F(RecordMergeTest, ResearcherRenumberedEverywhere)
{
    exec(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name], [Researcher]) VALUES (3, 'Old', 3), (7, 'New', 3)"));
    exec(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Researcher]) VALUES (1, 'A', 3)"));
    exec(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Researcher]) VALUES (1, 'BIRT', 1, 3)"));
    // Both rows have 3 as correspondent. Type 60 makes it a researcher, who is renumbered, and
    // type 0 an individual, who is not.
    exec(QStringLiteral("INSERT INTO [Correspondence] ([ID], [Corresponding Researcher], [Correspondent Type], [Correspondent], [Researcher]) VALUES "
                        "(1, 3, 60, 3, 3), (2, 1, 0, 3, 1)"));
    exec(QStringLiteral("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) VALUES (1, 'R', 3, 'G', 'x')"));
    doc->SetRecordMark(3, kTypeResearcher, CTamrixDoc::kMarkAdd);

    EXPECT_GT(doc->Merging().MergeResearcher(7, 3), 0);

    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Researchers] WHERE [ID] = 3")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT [Researcher] FROM [Individuals] WHERE [ID] = 1")).toInt(), 7);
    EXPECT_EQ(value(QStringLiteral("SELECT [Researcher] FROM [Events] WHERE [ID] = 1")).toInt(), 7);
    EXPECT_EQ(value(QStringLiteral("SELECT [Corresponding Researcher] FROM [Correspondence] WHERE [ID] = 1")).toInt(), 7);
    EXPECT_EQ(value(QStringLiteral("SELECT [Correspondent] FROM [Correspondence] WHERE [ID] = 1")).toInt(), 7);
    // A correspondent who is an individual keeps its number.
    EXPECT_EQ(value(QStringLiteral("SELECT [Correspondent] FROM [Correspondence] WHERE [ID] = 2")).toInt(), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT [Ref] FROM [Notes] WHERE [ID] = 1")).toInt(), 7);
    EXPECT_EQ(doc->SetRecordMark(3, kTypeResearcher, CTamrixDoc::kMarkQuery), 0);

    // Renumbering to -1 (a deleted researcher) leaves no 7 in a researcher column.
    doc->Merging().RenumberResearcherEverywhere(7, -1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Researchers] WHERE [Researcher] = 7")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Correspondence] WHERE [Corresponding Researcher] = 7 "
                                   "OR ([Correspondent] = 7 AND [Correspondent Type] = 60)")).toInt(), 0);
    // The text would close a bracketed table name early and carry on as SQL. It names no table, so
    // the call has to answer 0.
    EXPECT_EQ(doc->Merging().RenumberResearcher(QStringLiteral("Events] SET [Tag"), 1, 2), 0);
}

TEST_F(RecordMergeTest, UnknownParentIds)
{
    // With no negative ids stored the numbering starts at -2 and -3. True gives even numbers and
    // false odd ones, so the two roles cannot collide.
    EXPECT_EQ(doc->Merging().GetParentRoleOrder(true), -2);
    EXPECT_EQ(doc->Merging().GetParentRoleOrder(false), -3);
    exec(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse]) VALUES (1, 'MARR', -4, -7)"));
    // Both answers lie below -7, the lowest id now in use. It occurs in an event alone, so events
    // have to be searched as well as families.
    EXPECT_EQ(doc->Merging().GetParentRoleOrder(true), -10);
    EXPECT_EQ(doc->Merging().GetParentRoleOrder(false), -9);
    exec(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (1, -12, -13)"));
    // Families now hold -12 and -13, and again the answers are the next even and odd numbers below
    // the lowest of them.
    EXPECT_EQ(doc->Merging().GetParentRoleOrder(true), -14);
    EXPECT_EQ(doc->Merging().GetParentRoleOrder(false), -15);
}

TEST_F(RecordMergeTest, UnknownParentIdsOfAnotherDatabaseMapped)
{
    // The first counter is the next free even id and the second the next free odd one. Each goes
    // down by 2 when it is used, which keeps its parity.
    doc->TransferIds().SetUnknownParentCounters(-10, -9);
    doc->TransferIds().m_IndividualMap.insert(7, 1);
    // Source id -> target id, in call order: each shared unknown parent gets
    // one id of its parity, and keeps it when it comes again.
    const struct { int source; int target; } cases[] = {
        {-1, -1}, {0, 0}, {7, 1}, {8, 8},
        {-2, -10}, {-3, -9}, {-4, -12}, {-2, -10}, {-5, -11}, {-3, -9}, {-100, -14},
    };
    for (const auto& c : cases)
        EXPECT_EQ(doc->TransferIds().MapUnknownParentID(c.source), c.target) << c.source;
    // New pairs are kept in the same map as ordinary individuals, which is how -2 and -3 get the
    // same answer the second time. -1 is passed through without an entry.
    EXPECT_EQ(doc->TransferIds().m_IndividualMap.value(-4), -12);
    EXPECT_FALSE(doc->TransferIds().m_IndividualMap.contains(-1));
}

TEST_F(RecordMergeTest, FlagBitsClearedInBulk)
{
    // 1025 is 1024 + 1. Clearing 1024 turns the flags 1025, 1, 1024 into 1, 1, 0, so two rows
    // change and the other bit survives.
    exec(QStringLiteral("INSERT INTO [Child to Family Links] ([ID], [Child Ref], [Family Ref], [Flags]) VALUES "
                        "(1, 1, 1, 1025), (2, 2, 1, 1), (3, 3, 1, 1024)"));
    // The flag cleared here is 4: 5 becomes 1, and the family that already has 1 is not counted as
    // changed.
    exec(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother], [Flags]) VALUES (1, 1, 2, 5), (2, 3, 4, 1)"));
    // The rows were inserted by plain SQL, so the two open record sets are read again before the
    // flags are cleared.
    doc->Tables().m_pChildtoFamSet->Requery();
    doc->Tables().m_pFamSet->Requery();
    EXPECT_EQ(doc->Merging().ClearChildLinkFlag(), 2);
    EXPECT_EQ(doc->Merging().ClearFamilyFlag(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Flags]) FROM (SELECT [Flags] FROM [Child to Family Links] ORDER BY [ID])")).toString(),
        QStringLiteral("1,1,0"));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Flags]) FROM (SELECT [Flags] FROM [Families] ORDER BY [ID])")).toString(),
        QStringLiteral("1,1"));
}

} // namespace
