/*
 * Checks how a note is traced back to its owner through its reference type letter, reference
 * number and note type. The static look-ups, kind code and label, are tested without a database;
 * opening place, display name and owner check run on a CNotesSet placed on a note by FindByID. The
 * fixture writes a small set of linked people, families, events, places and contacts, and the
 * tests then add the notes that point at them. One further test covers the key look-up of list
 * links, which shares the fixture but uses no notes.
 */
#include "model/FamilyDbFixture.h"

#include "model/IndividualsSet.h"
#include "model/ListLinksSet.h"
#include "model/NotesSet.h"
#include "foundation/StringLoader.h"
#include "platform/FormatText.h"
#include "support/TestLogFolder.h"

namespace {

class NoteOwnerTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        // Ids are kept apart between the tables so that a result shows which row it came from:
        // name 40 belongs to individual 2, child link 50 leads to child 3, and place name 70 to
        // place 9. Family 8 lacks a father and event 60 has no Other, which exercises the
        // fallbacks.
        const char* rows[] = {
            "INSERT INTO [Individuals] ([ID], [Name]) VALUES (1, 'Ann'), (2, 'Bob'), (3, 'Cyd')",
            "INSERT INTO [Individual Names] ([ID], [Ind ID]) VALUES (40, 2)",
            "INSERT INTO [Child to Family Links] ([ID], [Child Ref], [Family Ref]) VALUES (50, 3, 7)",
            "INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (7, 1, 2), (8, NULL, 2)",
            "INSERT INTO [Events] ([ID], [Primary], [Other], [Spouse]) VALUES (60, 1, 0, 2), (61, 0, 3, 0)",
            "INSERT INTO [Place Names] ([ID], [Place ID], [Name]) VALUES (70, 9, 'Leeds')",
            "INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref]) VALUES ('P', 9, 80), ('R', 4, 81), ('I', 1, 82)",
        };
        for (const char* sql : rows)
            db->Execute(QString::fromLatin1(sql));
    }

    // Where a note of that owner opens, or false.
    bool locate(const char* refType, int ref, const char* noteType, int* view, int* record, int* page, int* item)
    {
        // The note is written with the fixed ID 1, so the one from the previous call has to go
        // first; otherwise FindByID(1) could not be relied on to reach the new note.
        db->Execute(QStringLiteral("DELETE FROM [Notes]"));
        db->Execute(QStringLiteral("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) VALUES (1, ?, ?, ?, 'x')"),
            {QString::fromLatin1(refType), ref, QString::fromLatin1(noteType)});
        // The checks here are EXPECT, not ASSERT, because GoogleTest's fatal assertions can only
        // be used in functions that return void. LocateOwner works on the current record, so
        // FindByID has to come before it.
        CNotesSet notes(db);
        EXPECT_TRUE(notes.OpenChecked());
        EXPECT_TRUE(notes.FindByID(1));
        return notes.LocateOwner(view, record, page, item);
    }
};

TEST(NoteKind, FollowsReferenceAndNoteType)
{
    // The note type splits one owner letter into several kinds: P with G is 37, P with R is 38. An
    // unknown or empty letter gives -1.
    const struct
    {
        const char* refType;
        const char* noteType;
        int kind;
    } cases[] = {
        {"I", "G", 1}, {"I", "R", 2}, {"N", "G", 4}, {"C", "R", 10}, {"F", "G", 13}, {"E", "R", 18},
        {"M", "C", 33}, {"A", "G", 35}, {"P", "G", 37}, {"P", "R", 38}, {"X", "G", 42}, {"T", "L", 43},
        {"Q", "F", 75}, {"Q", "G", 74}, {"S", "G", 62}, {"Z", "G", -1}, {"", "G", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CNotesSet::GetNoteKind(QString::fromLatin1(c.refType), QString::fromLatin1(c.noteType)), c.kind)
            << c.refType << c.noteType;
}

TEST_F(NoteOwnerTest, OpensTheViewRecordPageAndItemOfTheOwner)
{
    // Record is the window's main record and item the row to select in it: name 40 has Ind ID 2,
    // so its note opens record 2 with item 40. Item is -1 where no row is to be selected. The
    // set-up writes no rows for M 5, T 12 or S 3, so there the record number comes from the note's
    // reference itself.
    const struct
    {
        const char* refType;
        int ref;
        const char* noteType;
        int view, record, page, item;
    } cases[] = {
        {"I", 1, "G", 0, 1, 8, -1},
        {"N", 40, "G", 0, 2, 2, 40},
        {"C", 50, "G", 0, 3, 4, 50},
        {"F", 7, "R", 0, 1, 5, 7},
        {"F", 8, "G", 0, 2, 5, 8},    // no father: the mother
        {"E", 60, "G", 0, 1, 6, 60},  // no other: the primary
        {"E", 61, "G", 0, 3, 6, 61},  // the other comes first
        {"M", 5, "C", 51, 5, 0, -1},
        {"A", 70, "G", 54, 9, 1, 70},
        {"P", 9, "G", 54, 9, 3, -1},
        {"X", 80, "G", 54, 9, 2, -1}, // a contact of a place
        {"X", 81, "G", 60, 4, 1, 81}, // of a researcher
        {"X", 82, "G", 0, 1, 7, 82},  // of an individual
        {"T", 12, "L", 43, 12, -1, -1},
        {"S", 3, "G", 62, 3, 4, -1},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that an output the call leaves unwritten reads 0, not the
        // value of the case before.
        int view = 0, record = 0, page = 0, item = 0;
        ASSERT_TRUE(locate(c.refType, c.ref, c.noteType, &view, &record, &page, &item)) << c.refType << c.ref;
        EXPECT_EQ(view, c.view) << c.refType << c.ref;
        EXPECT_EQ(record, c.record) << c.refType << c.ref;
        EXPECT_EQ(page, c.page) << c.refType << c.ref;
        EXPECT_EQ(item, c.item) << c.refType << c.ref;
    }
    // Successful look-ups must stay silent; failed ones each add a message, as the next test
    // counts.
    EXPECT_TRUE(messages().Messages().isEmpty());
}

TEST_F(NoteOwnerTest, AMissingOwnerOrAnUnknownKindIsReportedAndOpensNothing)
{
    // Starting from 0 lets the check after the first call show that a failed look-up leaves the
    // record number alone.
    int view = 0, record = 0, page = 0, item = 0;
    EXPECT_FALSE(locate("N", 99, "G", &view, &record, &page, &item)) << "no such name";
    EXPECT_EQ(record, 0);
    EXPECT_FALSE(locate("Z", 1, "G", &view, &record, &page, &item)) << "no window shows it";
    EXPECT_FALSE(locate("X", 83, "G", &view, &record, &page, &item)) << "a contact without links";
    // The messages add up over the calls: three failures, three messages.
    EXPECT_EQ(messages().Messages().size(), 3);
}

TEST_F(NoteOwnerTest, ListLinksAreFoundByTheirWholeKey)
{
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES (5, 'I', 2, NULL), (5, 'I', 3, 7)"));
    CListLinksSet links(db);
    const struct
    {
        int list, ref;
        const char* type;
        int ref2;
        bool exists;
    } cases[] = {
        {5, 2, "I", 0, true}, // a null Ref2 is 0
        {5, 3, "I", 7, true},
        {5, 3, "I", 0, false},
        {5, 2, "P", 0, false},
        {6, 2, "I", 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(links.LinkExists(c.list, c.ref, QString::fromLatin1(c.type), c.ref2), c.exists) << c.list << c.ref << c.ref2;
}

TEST(NoteLabel, NamesTheKindAndThePairedNoteType)
{
    // Expected labels are built from the same language strings the code reads, so the test does
    // not depend on their wording.
    const QString general = QStringLiteral(" - ") + ResString(41637);
    const QString research = QStringLiteral(" - ") + ResString(41638);
    const struct
    {
        const char* refType;
        const char* noteType;
        QString label;
    } cases[] = {
        {"I", "G", ResString(483) + general}, {"I", "R", ResString(483) + research},
        {"N", "G", ResString(41772) + general}, {"C", "R", ResString(433) + research},
        {"F", "G", ResString(41639) + general}, {"E", "R", ResString(41648) + research},
        {"A", "G", ResString(620) + general}, {"P", "R", ResString(570) + research},
        // One note per record: no suffix.
        {"M", "C", ResString(699)}, {"X", "G", ResString(41643)}, {"T", "L", ResString(41495)},
        {"K", "G", ResString(468)}, {"V", "G", ResString(41756)}, {"R", "G", ResString(547)},
        {"S", "G", ResString(538)}, {"U", "G", ResString(41757)},
        // Kinds without a label keep the letter.
        {"Q", "G", QStringLiteral("Q")}, {"Z", "G", QStringLiteral("Z")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CNotesSet::NoteLabel(QString::fromLatin1(c.refType), QString::fromLatin1(c.noteType)), c.label)
            << c.refType << c.noteType;
    // Guards the comparisons above: if a string were missing and came back empty, both sides could
    // be equally empty and still match.
    EXPECT_FALSE(ResString(41639).isEmpty());
}

TEST_F(NoteOwnerTest, TheOwnerIsNamedAndAnOrphanIsLoggedAndRemoved)
{
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([ID], [Tag], [Language], [Name]) VALUES (4, 'BIRT', 1033, 'Birth')"));
    // Notes 1 to 3 and 6 have owners that can be found. Note 4 points at individual 99, who does
    // not exist, and note 5 has a letter of no known kind. The reference -4 of notes 3 and 6
    // stands for event tag 4, whatever their letter.
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) VALUES "
                               "(1, 'I', 2, 'G', 'a'), (2, 'C', 50, 'G', 'b'), (3, 'Z', -4, 'G', 'c'), (4, 'I', 99, 'G', 'd'), "
                               "(5, 'W', 1, 'G', 'e'), (6, 'Y', -4, 'G', 'f')"));
    // Belongs to note 4, so it must disappear together with that note.
    db->Execute(QStringLiteral("INSERT INTO [Field Codes Link] ([Ref Type], [Ref], [Note Ref Type], [Note Ref]) "
                               "VALUES ('I', 1, 'N', 4)"));
    CNotesSet notes(db);
    ASSERT_TRUE(notes.OpenChecked());
    const auto owner = [&](int id) {
        EXPECT_TRUE(notes.FindByID(id));
        return notes.GetOwnerDisplayName();
    };
    // The expected name is taken from the individuals' recordset, so the two must agree without
    // the test fixing the name's format.
    CIndividualsSet people(db);
    people.Open(kDbOpenDefault);
    ASSERT_TRUE(people.FindByID(2));
    EXPECT_EQ(owner(1), people.GetDisplayName());
    // Without this, two empty names would pass the comparison above.
    EXPECT_FALSE(owner(1).isEmpty());
    // A child link's note names the family.
    EXPECT_TRUE(owner(2).contains(QStringLiteral("Ann"))) << owner(2).toStdString();
    // Child link 50 leads to family 7, whose father is 1 (Ann) and mother 2 (Bob). Only the parts
    // are checked, which leaves the text between them open.
    EXPECT_TRUE(owner(2).contains(QStringLiteral("Bob"))) << owner(2).toStdString();
    EXPECT_EQ(owner(3), QStringLiteral("Birth"));
    EXPECT_EQ(owner(6), QStringLiteral("Birth"));
    EXPECT_EQ(owner(4), QString());

    TestLogFolder logs;
    ASSERT_TRUE(logs.isValid());
    ASSERT_TRUE(OpenLogFile(QStringLiteral("Owners"), QStringLiteral("check")));
    // Deletion is allowed here, yet nothing may be deleted: 0 means the owner was found, and the
    // list of remaining ids below confirms that these notes stayed.
    for (const int present : {1, 2, 3, 6}) {
        ASSERT_TRUE(notes.FindByID(present));
        EXPECT_EQ(notes.CheckOwner(true), 0) << present;
    }
    ASSERT_TRUE(notes.FindByID(5));
    // The result is 1 for a note without an owner whether or not it is deleted; the argument
    // decides only about the deletion.
    EXPECT_EQ(notes.CheckOwner(false), 1);
    ASSERT_TRUE(notes.FindByID(4));
    EXPECT_EQ(notes.CheckOwner(true), 1);
    OpenLogFile(QString(), QString());
    // Lines come in the order of the checks, note 5 before note 4. The second also gives the
    // missing reference, 99, and ends with the extra text for the deleted note.
    EXPECT_EQ(logs.Lines(QStringLiteral("Owners")),
        (QStringList{FormatText(ResString(2935), 5, QStringLiteral("W"), QStringLiteral("G")),
            FormatText(ResString(2936), 4, QStringLiteral("I"), QStringLiteral("G"), 99) + QLatin1Char(' ') + ResString(41798)}));
    // Only the orphan went, with its field-code link; the unknown kind stays
    // as it was asked not to delete.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([ID]) FROM (SELECT [ID] FROM [Notes] ORDER BY [ID])")).toString(),
        QStringLiteral("1,2,3,5,6"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Field Codes Link]")).toInt(), 0);
}

} // namespace
