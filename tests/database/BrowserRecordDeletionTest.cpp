// Deleting records of every kind the browser deletes: each record leaves
// with what it owns, the rows that only name it stay without the reference,
// nothing else changes, and a failure at any write leaves the database as it
// was and is reported.
#include "database/OpenDocumentFixture.h"

#include "database/BrowserRecordDeletion.h"
#include "model/ContactsSet.h"
#include "model/PlacesSet.h"
#include "model/RecordDeletion.h"
#include "model/RecordTypes.h"
#include "model/RecordsetOwner.h"
#include "platform/MessageBoxes.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

#include <utility>
#include <vector>

namespace {

// A small family with one record of every kind, each with rows it owns and
// rows that only name it.
constexpr const char* kFixture[] = {
    "INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Secondary]) VALUES "
    "('BIRT', 1033, 'Birth', 0), ('MARR', 1033, 'Marriage', 2)",
    "INSERT INTO [Place Flag Names] ([Flag ID], [Language], [Name]) VALUES (1, 1033, 'Parish')",
    "INSERT INTO [Media Flag Names] ([Flag ID], [Language], [Name]) VALUES (1, 1033, 'Scanned')",
    "INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex]) VALUES "
    "(1, 'Ann /Hale/', 'Hale', 'F'), (2, 'Bob /Hale/', 'Hale', 'M'), (3, 'Cat /Hale/', 'Hale', 'F')",
    "INSERT INTO [Families] ([ID], [Father], [Mother], [Flags]) VALUES (1, 2, 1, 0)",
    "INSERT INTO [Spouse to Family Links] ([ID], [Spouse Ref], [Family Ref]) VALUES (1, 2, 1), (2, 1, 1)",
    "INSERT INTO [Child to Family Links] ([ID], [Child Ref], [Family Ref], [Flags]) VALUES (1, 3, 1, 0)",
    "INSERT INTO [Places] ([ID]) VALUES (1), (2)",
    "INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Name]) VALUES "
    "(1, 1, 2, 0, 'Dover'), (2, 2, 3, 1, 'Castle Street')",
    "INSERT INTO [Place Flags] ([Place ID], [Flag ID]) VALUES (1, 1)",
    "INSERT INTO [Sources] ([ID], [Name], [Place], [Source Ref]) VALUES (1, 'Register', 1, 0), (2, 'Volume 2', 0, 1)",
    "INSERT INTO [Source Contents] ([ID], [Source Ref], [Jurisdiction]) VALUES (1, 1, 1)",
    "INSERT INTO [Events] ([ID], [Tag], [Primary], [Place], [Contact Ref]) VALUES (1, 'BIRT', 3, 1, 1)",
    // The couple's marriage, and a second one witnessed by a third party.
    "INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other]) VALUES (2, 'MARR', 2, 1, 0), (3, 'MARR', 1, 2, 3)",
    // Citations of the family, the child link, place 1, its name, the media
    // record and the event.
    "INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], [Ind Ref], [Source Ref]) VALUES "
    "(10, 12, 1, 2, 1), (11, 6, 1, 3, 1), (12, 37, 1, 1, 1), (13, 34, 1, 1, 2), (14, 33, 1, 0, 2), (15, 16, 1, 3, 2)",
    "INSERT INTO [Excerpts] ([Citation Ref], [Ref Type], [Ref]) VALUES (10, 'S', 1)",
    "INSERT INTO [Multimedia] ([ID], [Name]) VALUES (1, 'Photo')",
    "INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) VALUES ('I', 1, 1), ('P', 1, 1)",
    "INSERT INTO [Media Flags] ([Media ID], [Flag ID]) VALUES (1, 1)",
    "INSERT INTO [Contacts] ([ID], [Name], [Place]) VALUES (1, 'Records office', 1)",
    "INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref]) VALUES ('I', 1, 1), ('P', 1, 1)",
    "INSERT INTO [Researchers] ([ID], [Name], [Ind ID]) VALUES (1, 'Dee', 2), (2, 'Eve', 0)",
    "INSERT INTO [Correspondence] ([ID], [Name], [Corresponding Researcher], [Correspondent Type], [Correspondent]) "
    "VALUES (1, 'Letter', 1, 0, 1), (2, 'Reply', 2, 60, 1)",
    "INSERT INTO [Project Objectives] ([ID], [Name], [Parent ID]) VALUES "
    "(1, 'Hales', 0), (2, 'Parents', 1), (3, 'Baptism', 2), (4, 'Other', 0)",
    "INSERT INTO [Research] ([ID], [Name], [Type], [Main ID], [Sub ID]) VALUES "
    "(1, 'Marriage', 1, 1, 0), (2, 'Parents of Cat', 512, 3, 1), (3, 'Dover records', 2, 1, 0)",
    "INSERT INTO [Searches] ([ID], [Research ID], [Source ID], [Repository ID]) VALUES (1, 1, 1, 1), (2, 3, 0, 0)",
    "INSERT INTO [Project to Research Links] ([ID], [Project Ref], [Research Ref]) VALUES (1, 2, 1)",
    "INSERT INTO [Project to Correspondence Links] ([ID], [Project Ref], [Correspondence Ref]) VALUES (1, 3, 1)",
    "INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) VALUES "
    "(1, 'F', 1, 'G', 'Married'), (2, 'C', 1, 'G', 'Baptised'), (3, 'P', 1, 'G', 'A port [P1]'), "
    "(4, 'S', 1, 'G', 'Kept'), (5, 'T', 10, 'G', 'Page 3'), (6, 'M', 1, 'C', 'A photo'), "
    "(7, 'X', 1, 'G', 'Mondays'), (8, 'K', 1, 'G', 'Sent'), (9, 'R', 1, 'G', 'Volunteer'), "
    "(10, 'H', 1, 'G', 'Try'), (11, 'J', 2, 'G', 'Start'), (12, 'A', 1, 'G', 'Old name')",
    "INSERT INTO [Field Codes Link] ([Ref Type], [Ref], [Note Ref Type], [Note Ref]) VALUES ('L', 1, 'N', 3)",
    "INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (1, 'Work', 'F', 0)",
    "INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES "
    "(1, 'F', 1, 0), (1, 'P', 1, 0), (1, 'S', 1, 0), (1, 'T', 10, 0), (1, 'M', 1, 0), (1, 'X', 1, 0), "
    "(1, 'Z', 1, 0), (1, 'R', 1, 0), (1, 'K', 1, 0), (1, 'J', 2, 0), (1, 'O', 3, 0), (1, 'E', 1, 0)",
    "UPDATE [Tamrix] SET [Researcher ID] = 1, [Last Place] = 1, [Last Source] = 1, [Last Researcher] = 1",
};

// What the database holds after the deletion: a query and its answer.
using Expectation = std::pair<const char*, const char*>;

// One run of EveryKindTest: the letter and id are handed to DeleteRecordsByType, and the queries
// are asked once the deletion has gone through.
struct DeletionCase {
    // Also the start of the test's name, so it has to be a character gtest accepts there.
    const char* letter;
    int id;
    // Answers are compared as text. An aggregate such as group_concat over no rows is NULL and
    // reads as an empty string, so "" means that no row is left, while a count is written "0".
    std::vector<Expectation> after;
};

// The ids left in a table, in order.
#define IDS(table) "SELECT group_concat([ID]) FROM (SELECT [ID] FROM [" table "] ORDER BY [ID])"
// For tables where the number of rows says enough; several link tables are filled without an [ID]
// that could be listed.
#define COUNT(table) "SELECT count(*) FROM [" table "]"
// Joins letter and id, as in F1 or T10, and sorts the result as text. The fixture starts with
// twelve such links, so each string in the cases shows exactly which ones a deletion took.
#define LIST_LINKS "SELECT group_concat(x) FROM (SELECT [Ref Type] || [Ref] AS x FROM [List Links] ORDER BY x)"

// Family 1 shows how far ownership reaches. Its citation 10 goes, with the excerpt, note 5 and
// list link T10 hanging on it; research 1 aims at the family and goes too, taking search 1 and
// that search's note 10. The three individuals stay. Researcher 1 shows a reference that depends
// on a second column: both letters hold 1 as [Correspondent], but only the one with [Correspondent
// Type] 60 means the researcher and is cleared to 0.
const DeletionCase kCases[] = {
    {"F", 1,
        {{IDS("Families"), ""}, {COUNT("Spouse to Family Links"), "0"}, {COUNT("Child to Family Links"), "0"},
            {IDS("Citations"), "12,13,14,15"}, {COUNT("Excerpts"), "0"}, {IDS("Notes"), "3,4,6,7,8,9,11,12"},
            {IDS("Research"), "3"}, {IDS("Searches"), "2"}, {COUNT("Project to Research Links"), "0"},
            {IDS("Individuals"), "1,2,3"}, {IDS("Events"), "1,3"}, {IDS("Sources"), "1,2"},
            {LIST_LINKS, "E1,J2,M1,O3,P1,R1,S1,X1,Z1"}}},
    {"P", 1,
        {{IDS("Places"), "2"}, {IDS("Place Names"), "2"}, {"SELECT [Parent ID] FROM [Place Names]", "0"},
            {COUNT("Place Flags"), "0"}, {IDS("Citations"), "10,11,14,15"}, {IDS("Notes"), "1,2,4,5,6,7,8,9,10,11"},
            {IDS("Research"), "1,2"}, {IDS("Searches"), "1"}, {"SELECT [Repository ID] FROM [Searches]", "0"},
            {COUNT("Field Codes Link"), "0"}, {"SELECT group_concat([Ref Type]) FROM [Multimedia Link]", "I"},
            {"SELECT group_concat([Ref Type]) FROM [Contact Links]", "I"}, {"SELECT [Place] FROM [Contacts]", "0"},
            {"SELECT [Place] FROM [Events] WHERE [ID] = 1", "0"}, {"SELECT [Place] FROM [Sources] WHERE [ID] = 1", "0"},
            {"SELECT [Jurisdiction] FROM [Source Contents]", "0"}, {"SELECT [Last Place] FROM [Tamrix]", "0"},
            {IDS("Events"), "1,2,3"}, {IDS("Contacts"), "1"}, {IDS("Sources"), "1,2"},
            {LIST_LINKS, "E1,F1,J2,K1,M1,R1,S1,T10,X1,Z1"}}},
    {"S", 1,
        {{IDS("Sources"), "2"}, {"SELECT [Source Ref] FROM [Sources]", "0"}, {IDS("Citations"), "13,14,15"},
            {COUNT("Excerpts"), "0"}, {COUNT("Source Contents"), "0"}, {"SELECT [Source ID] FROM [Searches] WHERE [ID] = 1", "0"},
            {IDS("Notes"), "1,2,3,6,7,8,9,10,11,12"}, {"SELECT [Last Source] FROM [Tamrix]", "0"},
            {IDS("Child to Family Links"), "1"}, {IDS("Places"), "1,2"}, {IDS("Searches"), "1,2"},
            {LIST_LINKS, "E1,F1,J2,K1,M1,O3,P1,R1,X1,Z1"}}},
    {"T", 10,
        {{IDS("Citations"), "11,12,13,14,15"}, {COUNT("Excerpts"), "0"}, {IDS("Notes"), "1,2,3,4,6,7,8,9,10,11,12"},
            {IDS("Families"), "1"}, {IDS("Sources"), "1,2"}, {LIST_LINKS, "E1,F1,J2,K1,M1,O3,P1,R1,S1,X1,Z1"}}},
    {"M", 1,
        {{IDS("Multimedia"), ""}, {COUNT("Multimedia Link"), "0"}, {COUNT("Media Flags"), "0"},
            {IDS("Citations"), "10,11,12,13,15"}, {IDS("Notes"), "1,2,3,4,5,7,8,9,10,11,12"},
            {COUNT("Media Flag Names"), "1"}, {IDS("Individuals"), "1,2,3"}, {IDS("Places"), "1,2"},
            {LIST_LINKS, "E1,F1,J2,K1,O3,P1,R1,S1,T10,X1,Z1"}}},
    {"O", 3,
        {{IDS("Notes"), "1,2,4,5,6,7,8,9,10,11,12"}, {COUNT("Field Codes Link"), "0"}, {IDS("Places"), "1,2"},
            {LIST_LINKS, "E1,F1,J2,K1,M1,P1,R1,S1,T10,X1,Z1"}}},
    {"X", 1,
        {{IDS("Contacts"), ""}, {COUNT("Contact Links"), "0"}, {"SELECT [Contact Ref] FROM [Events] WHERE [ID] = 1", "0"},
            {IDS("Notes"), "1,2,3,4,5,6,8,9,10,11,12"}, {IDS("Events"), "1,2,3"}, {IDS("Places"), "1,2"},
            {LIST_LINKS, "E1,F1,J2,K1,M1,O3,P1,R1,S1,T10,Z1"}}},
    {"Z", 1,
        {{IDS("Correspondence"), "2"}, {COUNT("Project to Correspondence Links"), "0"},
            {IDS("Notes"), "1,2,3,4,5,6,7,9,10,11,12"}, {IDS("Project Objectives"), "1,2,3,4"},
            {LIST_LINKS, "E1,F1,J2,K1,M1,O3,P1,R1,S1,T10,X1"}}},
    {"R", 1,
        {{IDS("Researchers"), "2"}, {"SELECT [Corresponding Researcher] FROM [Correspondence] WHERE [ID] = 1", "0"},
            {"SELECT [Correspondent] FROM [Correspondence] WHERE [ID] = 1", "1"},
            {"SELECT [Correspondent] FROM [Correspondence] WHERE [ID] = 2", "0"},
            {"SELECT [Researcher ID] || '/' || [Last Researcher] FROM [Tamrix]", "0/0"},
            {IDS("Notes"), "1,2,3,4,5,6,7,8,10,11,12"}, {IDS("Individuals"), "1,2,3"}, {IDS("Correspondence"), "1,2"},
            {LIST_LINKS, "E1,F1,J2,K1,M1,O3,P1,S1,T10,X1,Z1"}}},
    // Researchers answer to their second letter as well.
    {"V", 1, {{IDS("Researchers"), "2"}, {LIST_LINKS, "E1,F1,J2,K1,M1,O3,P1,S1,T10,X1,Z1"}}},
    {"K", 1,
        {{IDS("Research"), "2,3"}, {IDS("Searches"), "2"}, {COUNT("Project to Research Links"), "0"},
            {IDS("Notes"), "1,2,3,4,5,6,7,8,9,11,12"}, {IDS("Families"), "1"}, {IDS("Project Objectives"), "1,2,3,4"},
            {LIST_LINKS, "E1,F1,J2,M1,O3,P1,R1,S1,T10,X1,Z1"}}},
    // An objective takes its sub-objectives, to any depth, with their links.
    {"J", 2,
        {{IDS("Project Objectives"), "1,4"}, {COUNT("Project to Research Links"), "0"},
            {COUNT("Project to Correspondence Links"), "0"}, {IDS("Notes"), "1,2,3,4,5,6,7,8,9,10,12"},
            {IDS("Research"), "1,2,3"}, {IDS("Correspondence"), "1,2"},
            {LIST_LINKS, "E1,F1,K1,M1,O3,P1,R1,S1,T10,X1,Z1"}}},
    {"E", 1,
        {{IDS("Events"), "2,3"}, {IDS("Citations"), "10,11,12,13,14"}, {IDS("Individuals"), "1,2,3"},
            {IDS("Places"), "1,2"}, {IDS("Contacts"), "1"}, {LIST_LINKS, "F1,J2,K1,M1,O3,P1,R1,S1,T10,X1,Z1"}}},
    {"I", 3,
        {{IDS("Individuals"), "1,2"}, {IDS("Events"), "2,3"}, {"SELECT [Other] FROM [Events] WHERE [ID] = 3", "0"},
            {COUNT("Child to Family Links"), "0"},
            {IDS("Families"), "1"}, {IDS("Citations"), "10,12,13,14"}, {IDS("Research"), "1,3"}}},
};

#undef IDS
#undef COUNT
#undef LIST_LINKS

// Gives each test an open document whose database holds the rows of kFixture. The tests rely on
// the fixed ids, so a row added there can change the expected strings and counts further down.
class BrowserRecordDeletionTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        // Comes first because the loop writes through db, which this class does not set up itself.
        OpenDocumentTest::SetUp();
        // The order of the array is kept. The last statement is an UPDATE, so it relies on a row
        // that is already in [Tamrix].
        for (const char* sql : kFixture)
            db->Execute(QString::fromUtf8(sql));
        // A reference that dangled from the start would fail the later checks for a reason that
        // has nothing to do with deletion. A fatal failure in SetUp also keeps gtest from running
        // the test body.
        ASSERT_TRUE(NoDanglingReferences(*db)) << "the fixture itself";
    }
    // Reads one value as text; NULL turns into an empty string, which the cases count on.
    QString answer(const char* sql) { return value(QString::fromUtf8(sql)).toString(); }
};

// Mixes in WithParamInterface rather than TestWithParam, because the fixture already derives from
// ::testing::Test and would otherwise have that base twice.
class EveryKindTest : public BrowserRecordDeletionTest, public ::testing::WithParamInterface<DeletionCase>
{
};

// Runs one case from start to end. The failing attempts come first and must leave no trace, so the
// attempt that succeeds starts from the untouched fixture, and the checks after it see the result
// of exactly one deletion.
TEST_P(EveryKindTest, TheRecordGoesWithWhatItOwnsAndNothingDangles)
{
    const DeletionCase& c = GetParam();
    const QString letter = QString::fromLatin1(c.letter);
    // DeleteRecordsByType answers 0 for a letter it does not handle, so a letter missing from the
    // set is named here before the harder-to-read failures below.
    ASSERT_TRUE(CanDeleteRecordsOfLetter(letter));
    // Every write of the deletion fails once in turn; each failure must
    // leave the database as it was and say so.
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // The lambda runs many times. Without clearing, a message from an earlier failed attempt
        // would satisfy the check of this one.
        messages().Clear();
        // Three kinds of answer are told apart: the number of records deleted, 0 when nothing was
        // found, and -1 when the deletion failed.
        const int deleted = DeleteRecordsByType(*doc, letter, {c.id});
        if (deleted != 1) {
            EXPECT_EQ(deleted, -1) << "a failure is reported as such";
            EXPECT_FALSE(messages().Messages().isEmpty()) << "and the engine's error is shown";
        }
        // Tells the helper whether this attempt went through, so it knows which state of the
        // database to expect.
        return deleted == 1;
    }, letter);
    // With a single write there would be no earlier change to take back, and the all-or-nothing
    // check would prove little.
    EXPECT_GT(writes, 1) << "several rows change in one operation";
    // The query is printed with a mismatch, since one case asks many of them.
    for (const Expectation& e : c.after)
        EXPECT_EQ(answer(e.first), QString::fromUtf8(e.second)) << e.first;
    // Looks beyond the listed queries: a reference to a deleted row in a table that the case does
    // not mention is caught here.
    EXPECT_TRUE(NoDanglingReferences(*db));
    // The answer must be 0 and not -1, as a record that is already gone is no failure.
    EXPECT_EQ(DeleteRecordsByType(*doc, letter, {c.id}), 0) << "a second time there is nothing to delete";
}

INSTANTIATE_TEST_SUITE_P(Letters, EveryKindTest, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<DeletionCase>& info) {
        // Gives names such as F1 or T10. gtest needs them unique and made of letters, digits and
        // underscores, so a new case must bring its own pair of letter and id.
        return std::string(info.param.letter) + std::to_string(info.param.id);
    });

// Checks the question and the deletion separately, because DeleteRecordsByType has to turn down a
// foreign letter even when the caller did not ask first.
TEST_F(BrowserRecordDeletionTest, OnlyTheBrowsersLettersAreDeleted)
{
    // The last three entries pin the match down to one exact capital letter: an empty string, the
    // pair PF and a small p are all refused.
    const struct {
        const char* letter;
        bool deletable;
    } cases[] = {
        {"E", true}, {"F", true}, {"I", true}, {"J", true}, {"K", true}, {"M", true}, {"O", true},
        {"P", true}, {"R", true}, {"V", true}, {"S", true}, {"T", true}, {"X", true}, {"Z", true},
        // Lists, event tags and the sub-records keep their rows.
        {"L", false}, {"Y", false}, {"N", false}, {"A", false}, {"C", false}, {"?", false},
        {"", false}, {"PF", false}, {"p", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanDeleteRecordsOfLetter(QString::fromLatin1(c.letter)), c.deletable) << c.letter;
    // List 1 exists in the fixture, so the 0 comes from the letter and not from a missing record.
    EXPECT_EQ(DeleteRecordsByType(*doc, QStringLiteral("L"), {1}), 0);
    EXPECT_EQ(answer("SELECT count(*) FROM [Lists]"), QStringLiteral("1"));
}

// A batch is one operation: ids that name nothing are passed over without failing it, while a
// failed write undoes the records deleted before it.
TEST_F(BrowserRecordDeletionTest, ABatchCountsTheRecordsFoundAndFailsAsAWhole)
{
    // Objectives 4 and 1 are counted. Objectives 2 and 3 go as descendants of 1 and are not, so
    // the result is 2 although four rows leave the table.
    EXPECT_EQ(DeleteRecordsByType(*doc, QStringLiteral("J"), {4, 99, 0, 1}), 2) << "99 and 0 name no objective";
    EXPECT_EQ(answer("SELECT count(*) FROM [Project Objectives]"), QStringLiteral("0"));
    EXPECT_TRUE(NoDanglingReferences(*db));

    // The failing write may fall in the second place, after the first has been deleted; then both
    // have to come back. The name of place 2 has that of place 1 as its parent, so the batch also
    // covers rows that refer to each other.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        return DeleteRecordsByType(*doc, QStringLiteral("P"), {2, 1}) == 2;
    }, QStringLiteral("two places"));
    EXPECT_EQ(answer("SELECT count(*) FROM [Places]"), QStringLiteral("0"));
    EXPECT_TRUE(NoDanglingReferences(*db));
}

// The marriage belongs to the couple rather than to one family row, so it may go only with the
// last family that joins the same two people.
TEST_F(BrowserRecordDeletionTest, AFamilyLeavesTheMarriageToAnotherFamilyOfTheSameCouple)
{
    // Repeats father 2 and mother 1 of family 1, which makes it a second family of the same
    // couple.
    db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother], [Flags]) VALUES (2, 2, 1, 0)"));
    ASSERT_EQ(DeleteRecordsByType(*doc, QStringLiteral("F"), {1}), 1);
    // Family 2 still joins the couple, so event 2 has to stay.
    EXPECT_EQ(answer("SELECT group_concat([ID]) FROM [Events]"), QStringLiteral("1,2,3"));
    ASSERT_EQ(DeleteRecordsByType(*doc, QStringLiteral("F"), {2}), 1);
    // Event 2 goes now. Event 3 is between the same two people but names person 3 in [Other], and
    // it stays both times.
    EXPECT_EQ(answer("SELECT group_concat([ID]) FROM [Events]"), QStringLiteral("1,3")) << "the last family takes it";
    EXPECT_TRUE(NoDanglingReferences(*db));
}

// The current researcher is held by the document and in the settings row, and the deletion has to
// reset both.
TEST_F(BrowserRecordDeletionTest, TheCurrentResearcherIsNoLongerCurrentOnceDeleted)
{
    doc->SetCurrentResearcher(1);
    // Deletes the other researcher first, which shows that the current one is reset because of its
    // id and not on each deletion.
    ASSERT_EQ(DeleteRecordsByType(*doc, QStringLiteral("R"), {2}), 1);
    EXPECT_EQ(doc->GetCurrentResearcher(), 1) << "another researcher went";
    ASSERT_EQ(DeleteRecordsByType(*doc, QStringLiteral("R"), {1}), 1);
    // The document says none with -1, while the settings row below says it with 0.
    EXPECT_EQ(doc->GetCurrentResearcher(), -1);
    EXPECT_EQ(answer("SELECT [Researcher ID] FROM [Tamrix]"), QStringLiteral("0"));
}

// A mark left behind would still be found under the type and id of a record that no longer exists.
TEST_F(BrowserRecordDeletionTest, ADeletedRecordLosesItsMark)
{
    // SetRecordMark both changes and reads marks; its last argument chooses which.
    doc->SetRecordMark(1, kTypePlace, CRecordsetOwner::kMarkAdd);
    doc->SetRecordMark(2, kTypePlace, CRecordsetOwner::kMarkAdd);
    ASSERT_EQ(DeleteRecordsByType(*doc, QStringLiteral("P"), {1}), 1);
    // Reads without changing: 0 for no mark, 1 for a mark. Place 2 keeps its own, so the marks are
    // not simply cleared for the whole type.
    EXPECT_EQ(doc->SetRecordMark(1, kTypePlace, CRecordsetOwner::kMarkQuery), 0);
    EXPECT_EQ(doc->SetRecordMark(2, kTypePlace, CRecordsetOwner::kMarkQuery), 1);
}

// ---- The recordsets' own deletion -------------------------------------------

TEST_F(BrowserRecordDeletionTest, AskingFirstDeletesOnlyWhenConfirmedAndReportsTheCount)
{
    // Works on a recordset of its own, without the document, since DeleteWithLinks belongs to the
    // recordset.
    CPlacesSet places(db);
    ASSERT_TRUE(places.OpenChecked());
    // A dump of the database shows that declining changed no row, not only that the place is still
    // there.
    const QStringList before = SortedDump(*db);
    // The answer has to be set before the call, because the question comes up while
    // DeleteWithLinks is running.
    messages().Script(IDCANCEL);
    // The flag 0x01 makes the deletion ask first; the calls with 0 further down go ahead without a
    // question.
    EXPECT_EQ(places.DeleteWithLinks(1, 0x01), 0);
    EXPECT_EQ(SortedDump(*db), before) << "declined";
    // One message only: after a refusal no count is reported. It also makes sure there is a text
    // for the next check to read.
    ASSERT_EQ(messages().Messages().size(), 1);
    EXPECT_TRUE(messages().LastText().contains(QStringLiteral("place 1"))) << messages().LastText().toStdString();

    // Drops the declined question, so the text checked below can only come from this attempt.
    messages().Clear();
    messages().Script(IDOK);
    // The place, its name, flag, two citations, two notes, a research
    // target with its search, the field-code, media, contact and list
    // links; cleared: the other place's name, the search's repository, the
    // contact, the event, the source, its contents and the settings row.
    const int count = places.DeleteWithLinks(1, 0x01);
    // Fourteen rows go and seven are cleared. The list links make up two of the fourteen, P1 for
    // the place and O3 for its note. DeleteWithLinks thus counts the rows it touched, where
    // DeleteRecordsByType counts the records it was asked to delete and would say 1.
    EXPECT_EQ(count, 21);
    // The question came before this message, so the last text is the report.
    EXPECT_EQ(messages().LastText(), QStringLiteral("%1 records deleted.").arg(count));
    EXPECT_EQ(answer("SELECT count(*) FROM [Places]"), QStringLiteral("1"));
    EXPECT_TRUE(NoDanglingReferences(*db));

    // Id 0 is the current row; an id that names nothing deletes nothing.
    EXPECT_EQ(places.DeleteWithLinks(99, 0), 0);
    // Puts the recordset on place 2, because the next call passes 0 and takes whatever row is
    // current.
    ASSERT_TRUE(places.FindByID(2));
    // Clearing the reference to place 1 left the street's name without a parent, and no other row
    // names place 2, so two rows are the whole count.
    EXPECT_EQ(places.DeleteWithLinks(0, 0), 2) << "the place and its name";
    EXPECT_EQ(answer("SELECT count(*) FROM [Places]"), QStringLiteral("0"));
}

// When asking is demanded but there is no question to put, the deletion must refuse instead of
// going ahead in silence.
TEST_F(BrowserRecordDeletionTest, AKindWithoutAQuestionNeverDeletesUnasked)
{
    CContactsSet contacts(db);
    ASSERT_TRUE(contacts.OpenChecked());
    // The 0 in the braces means that no question is given, while 0x01 still demands one.
    EXPECT_EQ(DeleteWithCatalogue(contacts, 1, 0x01, {0, kTypeContact}), 0);
    // No message appeared, so the 0 above is not the answer of someone who declined.
    EXPECT_TRUE(messages().Messages().isEmpty());
    EXPECT_EQ(answer("SELECT count(*) FROM [Contacts]"), QStringLiteral("1"));
    // Contacts have a question of their own: declined, nothing goes.
    messages().Script(IDCANCEL);
    EXPECT_EQ(contacts.DeleteWithLinks(1, 0x01), 0);
    // Exactly one message, the question itself, shows that this time the refusal came from the
    // answer.
    EXPECT_EQ(messages().Messages().size(), 1);
    EXPECT_EQ(answer("SELECT count(*) FROM [Contacts]"), QStringLiteral("1"));
}

// Ownership is followed from row to row, so rows that own each other would keep the walk going
// forever if it did not notice where it had been.
TEST_F(BrowserRecordDeletionTest, ALoopOfOwnedRowsEndsTheWalk)
{
    // Objectives 5 and 6 each the parent of the other.
    db->Execute(QStringLiteral("INSERT INTO [Project Objectives] ([ID], [Name], [Parent ID]) VALUES (5, 'A', 6), (6, 'B', 5)"));
    // Starting at 5 the walk reaches 6, whose child is 5 again. Each is counted once, which gives
    // 2; owned rows are part of this count, unlike in DeleteRecordsByType.
    EXPECT_EQ(DeleteRecordAndOwned(db, QStringLiteral("Project Objectives"), 5), 2);
    // The four objectives outside the loop are untouched.
    EXPECT_EQ(answer("SELECT group_concat([ID]) FROM [Project Objectives]"), QStringLiteral("1,2,3,4"));
    EXPECT_EQ(DeleteRecordAndOwned(db, QStringLiteral("Project Objectives"), 5), 0) << "gone";
    EXPECT_TRUE(NoDanglingReferences(*db));
}

} // namespace
