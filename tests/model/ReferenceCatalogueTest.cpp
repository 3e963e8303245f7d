// The catalogue of reference columns against the schema, its sweep for
// dangling references, and the injected write failures the data-safety
// tests build on.
#include "FamilyDbFixture.h"

#include "model/RecordTransaction.h"
#include "model/ReferenceCatalogue.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

#include <gtest/gtest-spi.h>

#include <QRegularExpression>

namespace {

// Adds a shorthand for running literal SQL without parameters; failures reach the caller as
// DbException, which the write-fault tests catch.
class ReferenceCatalogueTest : public FamilyDbTest
{
protected:
    void exec(const char* sql) { db->Execute(QString::fromLatin1(sql)); }
};

TEST_F(ReferenceCatalogueTest, EveryEntryNamesColumnsOfTheSchema)
{
    // A missing table stops the test, since its field list would mean nothing. A missing column is
    // only recorded, so one run reports all the wrong column names.
    for (const RecordReference& entry : ReferenceCatalogue()) {
        const QString table = QLatin1String(entry.table);
        const QString target = QLatin1String(entry.targetTable);
        ASSERT_TRUE(db->HasTable(table)) << entry.table;
        ASSERT_TRUE(db->HasTable(target)) << entry.targetTable;
        bool hasColumn = false;
        for (const DbFieldInfo& field : db->GetFields(table))
            hasColumn = hasColumn || field.name == QLatin1String(entry.column);
        EXPECT_TRUE(hasColumn) << entry.table << "." << entry.column;
        bool hasTargetColumn = false;
        for (const DbFieldInfo& field : db->GetFields(target))
            hasTargetColumn = hasTargetColumn || field.name == QLatin1String(entry.targetColumn);
        EXPECT_TRUE(hasTargetColumn) << entry.targetTable << "." << entry.targetColumn;
    }
    // Every query the catalogue builds runs on an empty database.
    EXPECT_TRUE(FindDanglingReferences(*db).isEmpty());
    // Running the statements with no matching rows still makes SQLite parse them and resolve their
    // names, so a malformed condition shows up here. The referring query takes the target id; the
    // repoint statement takes the new id first, then the old one.
    for (const RecordReference& entry : ReferenceCatalogue()) {
        db->Query(ReferringRowsSql(entry), {1});
        db->Execute(RepointSql(entry), {2, 1});
    }
}

TEST_F(ReferenceCatalogueTest, SweepFindsEachKindOfDanglingReference)
{
    // Records that exist: person 1, family 1, event 1, name 1, place name 1,
    // witness 1.
    exec("INSERT INTO [Individuals] ([ID]) VALUES (1)");
    // The mother of -3, like the primary person of -1 on the event below, names no record and must
    // not count as dangling.
    exec("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (1, 1, -3)");
    exec("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse]) VALUES (1, 'BIRT', -1, 1)");
    // Events refer to their tag by text, so without this row the event above would dangle on
    // [Events].[Tag].
    exec("INSERT INTO [Event Tags] ([Tag], [Language]) VALUES ('BIRT', 0)");
    exec("INSERT INTO [Individual Names] ([ID], [Ind ID]) VALUES (1, 1)");
    exec("INSERT INTO [Places] ([ID]) VALUES (1)");
    exec("INSERT INTO [Place Names] ([ID], [Place ID]) VALUES (1, 1)");
    exec("INSERT INTO [Witnesses] ([ID], [Event ID], [Ind ID]) VALUES (1, 1, 1)");
    // The cases below expect exactly one finding each, which only holds if the starting records
    // give none.
    ASSERT_TRUE(NoDanglingReferences(*db));

    // Each insert breaks one reference and leaves its others resolvable. With code 16, for
    // example, [Data Item Ref] names event 1, which exists, so only [Ind Ref] = 5 is left to
    // report. The expected text stops after the value because Describe() may add more.
    struct Case
    {
        const char* insert;
        const char* expected; // the start of the description
    } cases[] = {
        {"INSERT INTO [Events] ([Tag], [Primary]) VALUES ('BIRT', 7)", "[Events].[Primary] = 7"},
        {"INSERT INTO [Events] ([Tag], [Other]) VALUES ('BIRT', 7)", "[Events].[Other] = 7"},
        {"INSERT INTO [Events] ([Tag], [Primary]) VALUES ('NOSUCH', 1)", "[Events].[Tag] = NOSUCH"},
        {"INSERT INTO [Families] ([Father], [Mother]) VALUES (1, 8)", "[Families].[Mother] = 8"},
        {"INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Ind Ref]) VALUES (31, 9, 1)",
            "[Citations].[Data Item Ref] = 9"},
        {"INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Ind Ref]) VALUES (35, 9, 1)",
            "[Citations].[Data Item Ref] = 9"},
        {"INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Ind Ref]) VALUES (16, 1, 5)",
            "[Citations].[Ind Ref] = 5"},
        {"INSERT INTO [Notes] ([Ref Type], [Ref]) VALUES ('N', 4)", "[Notes].[Ref] = 4"},
        {"INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (0, 'A', 4)", "[List Links].[Ref] = 4"},
        {"INSERT INTO [Research] ([Type], [Main ID], [Sub ID]) VALUES (512, 1, 3)", "[Research].[Sub ID] = 3"},
        {"INSERT INTO [Individual Names] ([Ind ID], [Defining Event]) VALUES (1, 6)",
            "[Individual Names].[Defining Event] = 6"},
        {"INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Defining Event]) VALUES (1, 1, 6)",
            "[Child to Family Links].[Defining Event] = 6"},
        {"INSERT INTO [Tamrix] ([Home Individual]) VALUES (12)", "[Tamrix].[Home Individual] = 12"},
        {"INSERT INTO [Tamrix] ([Researcher ID]) VALUES (4)", "[Tamrix].[Researcher ID] = 4"},
        {"INSERT INTO [Tamrix] ([Last Place]) VALUES (4)", "[Tamrix].[Last Place] = 4"},
        {"INSERT INTO [Source Contents] ([Source Ref]) VALUES (9)", "[Source Contents].[Source Ref] = 9"},
        {"INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (0, 'X', 4)", "[List Links].[Ref] = 4"},
    };
    // Each case is rolled back before the next one; otherwise the second sweep would find two
    // dangling references and the size check would fail.
    for (const Case& c : cases) {
        db->BeginTrans();
        exec(c.insert);
        const QList<DanglingReference> found = FindDanglingReferences(*db);
        ASSERT_EQ(found.size(), 1) << c.insert;
        EXPECT_TRUE(found.first().Describe().startsWith(QLatin1String(c.expected)))
            << c.insert << " -> " << found.first().Describe().toStdString();
        db->Rollback();
    }
    // References that need no record: none, unknown persons, and codes that
    // send [Ind Ref] to a place.
    exec("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Other]) VALUES ('BIRT', -2, -1, 0)");
    // Code 34 makes [Data Item Ref] a place name and [Ind Ref] a place. Both have a record 1, so
    // the row is complete.
    exec("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Ind Ref]) VALUES (34, 1, 1)");
    exec("INSERT INTO [Research] ([Type], [Main ID], [Sub ID]) VALUES (258, 1, 1)");
    EXPECT_TRUE(NoDanglingReferences(*db));
}

// Follows one catalogue entry from lookup to use: ReferencesTo picks it by target table, and the
// SQL built from it must honour its condition both when listing rows and when repointing them.
TEST_F(ReferenceCatalogueTest, ReferencesToATableListOnlyItsOwnEntries)
{
    const QList<const RecordReference*> toWitnesses = ReferencesTo(QStringLiteral("Witnesses"));
    ASSERT_EQ(toWitnesses.size(), 1);
    EXPECT_STREQ(toWitnesses.first()->table, "Citations");
    EXPECT_STREQ(toWitnesses.first()->condition, "[Data Item Code] BETWEEN 31 AND 32");
    // The row with code 16 also holds 4, but there the number is an event's id. It is the row a
    // statement without the condition would wrongly list or change.
    exec("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref]) VALUES (31, 4), (16, 4), (32, 5)");
    EXPECT_EQ(db->Query(ReferringRowsSql(*toWitnesses.first()), {4}).size(), 1);
    // Moves references from 4 to 5 and returns the number of rows changed. Only the row with code
    // 31 qualifies, so it joins the row with code 32, which held 5 already; that makes the two
    // counted next.
    EXPECT_EQ(db->Execute(RepointSql(*toWitnesses.first()), {5, 4}), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Citations] WHERE [Data Item Ref] = 5")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT [Data Item Ref] FROM [Citations] WHERE [Data Item Code] = 16")).toInt(), 4);
}

// The stored codes each citation reference stands for, written out as the
// database holds them: a slip in a named run or in the text made from it
// shows here.
TEST_F(ReferenceCatalogueTest, CitationConditionsHoldTheStoredCodesOfEachRecord)
{
    struct Case {
        const char* column;
        const char* target;
        const char* condition;
    };
    // For [Data Item Ref] the ranges do not overlap, so a code selects at most one target table:
    // 30 means an event, 31 a witness. [Ind Ref] has two meanings: a person for codes 0 to 32 and
    // a place for 34 to 38. A code 33 row gives it no target.
    const Case cases[] = {
        {"Data Item Ref", "Individuals", "[Data Item Code] BETWEEN 0 AND 2"},
        {"Ind Ref", "Individuals", "[Data Item Code] BETWEEN 0 AND 32"},
        {"Ind Ref2", "Individuals", "[Data Item Code] BETWEEN 0 AND 32"},
        {"Ind Ref3", "Individuals", "[Data Item Code] BETWEEN 0 AND 32"},
        {"Data Item Ref", "Individual Names", "[Data Item Code] BETWEEN 3 AND 5"},
        {"Data Item Ref", "Child to Family Links", "[Data Item Code] BETWEEN 6 AND 11"},
        {"Data Item Ref", "Families", "[Data Item Code] BETWEEN 12 AND 15"},
        {"Data Item Ref", "Events", "[Data Item Code] BETWEEN 16 AND 30"},
        {"Event Ref", "Events", "[Data Item Code] BETWEEN 16 AND 30"},
        {"Data Item Ref", "Witnesses", "[Data Item Code] BETWEEN 31 AND 32"},
        {"Data Item Ref", "Multimedia", "[Data Item Code] = 33"},
        {"Data Item Ref", "Place Names", "[Data Item Code] BETWEEN 34 AND 36"},
        {"Data Item Ref", "Places", "[Data Item Code] IN (37, 38, 54)"},
        {"Ind Ref", "Places", "[Data Item Code] BETWEEN 34 AND 38"},
    };
    for (const Case& c : cases) {
        // Collecting a list instead of stopping at the first hit makes a missing entry (empty
        // list) and a duplicated one (two items) fail alike.
        QStringList conditions;
        for (const RecordReference* entry : ReferencesTo(QLatin1String(c.target))) {
            // A target is also referred to from other tables, and from several citation columns,
            // so both names must match; qstrcmp returns 0 for equal strings.
            if (qstrcmp(entry->table, "Citations") == 0 && qstrcmp(entry->column, c.column) == 0)
                conditions << QLatin1String(entry->condition);
        }
        EXPECT_EQ(conditions, QStringList{QLatin1String(c.condition)}) << c.column << " -> " << c.target;
    }
    // No other citation column names a record through a data-item code.
    int itemConditions = 0;
    for (const RecordReference& entry : ReferenceCatalogue()) {
        if (QLatin1String(entry.condition).contains(QLatin1String("[Data Item Code]")))
            ++itemConditions;
    }
    // The loop above proves that the 14 expected entries are present, and equal totals prove there
    // are no others. A new citation reference with a data-item condition therefore needs a row in
    // the cases as well.
    EXPECT_EQ(itemConditions, int(std::size(cases)));
}

// Supplies the operation that the fault tests run. Its swallowErrors switch turns a well-behaved
// all-or-nothing operation into one that hides a failed write.
class WriteFaultsTest : public ReferenceCatalogueTest
{
protected:
    // Three row writes in one transaction; false when the engine failed.
    bool threeWrites(bool swallowErrors)
    {
        // Rolls back when it goes out of scope without Commit(), so the early return below needs
        // no cleanup of its own.
        CRecordTransaction transaction(db);
        // One insert, one update and one delete, each touching a single row as long as persons 1
        // and 2 exist. The write counts in the tests rely on this: an update that matched no row
        // would not count as a write.
        const char* steps[] = {
            "INSERT INTO [Individuals] ([ID]) VALUES (5)",
            "UPDATE [Individuals] SET [Sex] = 'F' WHERE [ID] = 1",
            "DELETE FROM [Individuals] WHERE [ID] = 2",
        };
        for (const char* sql : steps) {
            try {
                exec(sql);
            } catch (const DbException&) {
                // With swallowErrors set, the loop carries on to the next statement and the
                // commit, so the surviving writes are kept and the caller is told of success.
                if (!swallowErrors)
                    return false;
            }
        }
        transaction.Commit();
        return true;
    }
};

TEST_F(WriteFaultsTest, EachWriteFailsInTurnAndTheDumpShowsAnyChange)
{
    exec("INSERT INTO [Individuals] ([ID], [Sex]) VALUES (1, 'M'), (2, 'M')");
    const QStringList before = SortedDump(*db);
    // Dump lines start with the table name and a bar, followed by the row's values. The bar is
    // escaped because it means alternation in a regular expression.
    const QStringList people = before.filter(QRegularExpression(QStringLiteral("^Individuals\\|")));
    ASSERT_EQ(people.size(), 2);
    EXPECT_TRUE(people.first().startsWith(QLatin1String("Individuals|1|")));
    {
        // The injector lives in its own block so that it is gone before the sweep below runs the
        // same operation again.
        WriteFaultInjector injector(*db);
        // Write 1, the insert, succeeds and write 2, the update, fails. The delete is never
        // reached, so the injector counts two writes, and the dump must show that the insert of
        // person 5 was undone.
        injector.Arm(2);
        EXPECT_FALSE(threeWrites(false));
        EXPECT_TRUE(injector.Fired());
        EXPECT_EQ(injector.Writes(), 2);
        EXPECT_EQ(SortedDump(*db), before);
    }
    // The three writes, each failing in turn, leave the table as it was.
    EXPECT_EQ(ExpectAllOrNothingAtEveryWrite(*db, [&] { return threeWrites(false); }), 3);
    // After the failing rounds the operation has gone through once: person 1 is now F, 2 is
    // deleted and 5 has no sex. The ifnull matters because joining text with NULL gives NULL,
    // which group_concat would skip.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([ID] || ifnull([Sex], '-')) FROM [Individuals]")).toString(),
        QStringLiteral("1F,5-"));
    // Without triggers the writes count nothing.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM sqlite_temp_master")).toInt(), 0);
}

// Tests the test helper itself. When write 1 fails, the insert is lost but the update and delete
// are committed and true is returned, which the helper must report.
TEST_F(WriteFaultsTest, AnOperationThatSwallowsTheFailureIsCaught)
{
    exec("INSERT INTO [Individuals] ([ID], [Sex]) VALUES (1, 'M'), (2, 'M')");
    // The macro from gtest-spi passes only if the statement produces exactly one non-fatal failure
    // containing this text, so the helper must not add further failures after the first.
    EXPECT_NONFATAL_FAILURE(ExpectAllOrNothingAtEveryWrite(*db, [&] { return threeWrites(true); }, QStringLiteral("swallow")),
        "with write 1 failing, the operation reported success");
}

} // namespace
