// The browser's queries against a small family: what the tree counts, the
// record a row opens, the list writes, each beside rows that must not move.
#include "model/FamilyDbFixture.h"

#include "database/BrowserQueries.h"

namespace {

// The tests insert rows with plain SQL through the db of the base fixture and compare what the
// browser's query functions read back. Expected values are whole lists and hashes where possible,
// so an extra row in a result fails as surely as a missing one. RemoveRepeatedListLinks and
// WriteListProperties change rows, so their tests read the tables again afterwards. Names reduces
// a result to its texts where the ids add nothing.
class BrowserQueriesTest : public FamilyDbTest
{
protected:
    // Keeps the order of the rows, so comparing the names also checks the sorting.
    QStringList Names(const QList<IdAndName>& rows) const
    {
        QStringList names;
        for (const IdAndName& row : rows)
            names << row.name;
        return names;
    }
};

TEST_F(BrowserQueriesTest, ObjectivesNestInTheirOrder)
{
    // Top level: no parent, a parent of 0 or below; children by sequence.
    const struct { int id; QVariant parent; int sequence; const char* name; } rows[] = {
        {1, QVariant(), 2, "Second"}, {2, 0, 1, "First"}, {3, -4, 3, "Third"},
        {4, 2, 2, "Child b"}, {5, 2, 1, "Child a"}, {6, 5, 1, "Grandchild"},
    };
    for (const auto& row : rows)
        db->Execute(QStringLiteral("INSERT INTO [Project Objectives] ([ID], [Parent ID], [Sequence], [Name]) VALUES (?, ?, ?, ?)"),
                    {row.id, row.parent, row.sequence, QString::fromLatin1(row.name)});
    // Ids 1, 2, 3 carry sequences 2, 1, 3, so sorting by id would give Second before First and
    // fail.
    EXPECT_EQ(Names(ObjectivesUnder(*db, 0)), (QStringList{"First", "Second", "Third"}));
    // Asking with -1 is the same question as asking with 0; it does not look for a stored parent
    // of -1.
    EXPECT_EQ(Names(ObjectivesUnder(*db, -1)), (QStringList{"First", "Second", "Third"}));
    // Only direct children come back: objective 6, a child of 5, is not listed under 2.
    EXPECT_EQ(ObjectivesUnder(*db, 2), (QList<IdAndName>{{5, "Child a"}, {4, "Child b"}}));
    EXPECT_EQ(Names(ObjectivesUnder(*db, 5)), QStringList{"Grandchild"});
    EXPECT_TRUE(ObjectivesUnder(*db, 6).isEmpty());
}

TEST_F(BrowserQueriesTest, FlagsAndListsAreCountedPerId)
{
    for (const auto& [flag, person] : {std::pair{3, 1}, std::pair{3, 2}, std::pair{7, 1}})
        db->Execute(QStringLiteral("INSERT INTO [Individual Flags] ([Flag ID], [Ind ID]) VALUES (?, ?)"), {flag, person});
    db->Execute(QStringLiteral("INSERT INTO [Place Flags] ([Flag ID], [Place ID]) VALUES (9, 1)"));
    // A flag named in two languages is one flag.
    int tag = 0;
    // The tag counter runs from T1 to T4, so the two rows of flag 3 differ in tag. The ids are
    // inserted unsorted, which makes the expected 3, 7, 12 prove the order too.
    for (int flag : {7, 3, 3, 12})
        db->Execute(QStringLiteral("INSERT INTO [Flag Names] ([Flag ID], [Tag], [Name]) VALUES (?, ?, 'f')"),
                    {flag, QStringLiteral("T%1").arg(++tag)});
    // Flag 3 is set on persons 1 and 2 and so counts 2. Place flag 9 must not show up here, as the
    // named table alone is counted.
    EXPECT_EQ(FlagUseCounts(*db, QStringLiteral("Individual Flags")), (QHash<int, int>{{3, 2}, {7, 1}}));
    EXPECT_EQ(FlagUseCounts(*db, QStringLiteral("Place Flags")), (QHash<int, int>{{9, 1}}));
    EXPECT_EQ(NamedFlagIds(*db, QStringLiteral("Flag Names")), (QList<int>{3, 7, 12}));

    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES"
                               " (1, 'Zeta', 'I', 0), (2, 'Alpha', 'F', NULL), (3, 'Hidden', 'I', 4), (4, 'Alpha', 'S', 0)"));
    for (int list : {1, 1, 2, 3})
        db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (?, 'I', 1)"), {list});
    // List 1 holds the same link twice and counts 2. List 3 is counted although UserLists leaves
    // it out, and list 4, with no links, has no entry at all.
    EXPECT_EQ(ListMemberCounts(*db), (QHash<int, int>{{1, 2}, {2, 1}, {3, 1}}));
    // Flags of NULL count as no flags, which keeps list 2 in; list 3 with flags 4 drops out.
    const QList<UserListRow> lists = UserLists(*db);
    // Stops the test here on a wrong size, since the lines below index the list.
    ASSERT_EQ(lists.size(), 3) << "a list with flags is not a user list";
    EXPECT_EQ(lists[0].id, 2);
    EXPECT_EQ(lists[1].id, 4) << "equal names by id";
    EXPECT_EQ(lists[2].name, QStringLiteral("Zeta"));
    EXPECT_EQ(lists[0].refType, QStringLiteral("F"));

    EXPECT_EQ(TableRowCount(*db, QStringLiteral("Lists")), 4);
    // A missing table answers -1, which cannot be mistaken for a row count.
    EXPECT_EQ(TableRowCount(*db, QStringLiteral("No Such Table")), -1);
}

TEST_F(BrowserQueriesTest, RowsOpenTheirPersonAndNotesReadTheirText)
{
    db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (1, 5, 6), (2, 0, 6), (3, 0, 0)"));
    // The father is shown first, then the mother when the father is 0. A family with neither and a
    // family that does not exist both give 0.
    EXPECT_EQ(FamilyShownPerson(*db, 1), 5);
    EXPECT_EQ(FamilyShownPerson(*db, 2), 6);
    EXPECT_EQ(FamilyShownPerson(*db, 3), 0);
    EXPECT_EQ(FamilyShownPerson(*db, 99), 0);
    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Other], [Primary], [Spouse]) VALUES"
                               " (1, 0, 8, 9), (2, 4, 8, 9), (3, 0, 0, 9), (4, 0, 0, 0)"));
    // The order of choice is Other, Primary, Spouse, the first that is not 0: event 2 holds 4, 8,
    // 9 and shows 4.
    EXPECT_EQ(EventShownPerson(*db, 1), 8);
    EXPECT_EQ(EventShownPerson(*db, 2), 4);
    EXPECT_EQ(EventShownPerson(*db, 3), 9);
    EXPECT_EQ(EventShownPerson(*db, 4), 0);

    db->Execute(QStringLiteral("INSERT INTO [Notes] ([ID], [Note]) VALUES (1, '{\\rtf1 x}'), (2, NULL)"));
    // The stored markup comes back as it is, not turned into plain text.
    EXPECT_EQ(StoredNoteText(*db, 1), QStringLiteral("{\\rtf1 x}"));
    EXPECT_TRUE(StoredNoteText(*db, 2).isEmpty());
    EXPECT_TRUE(StoredNoteText(*db, 3).isEmpty());

    db->Execute(QStringLiteral("INSERT INTO [Research] ([ID], [Name], [Main ID]) VALUES (1, 'a', 3), (2, NULL, 0), (3, 'c', NULL)"));
    EXPECT_EQ(IdsWithEmptyField(*db, QStringLiteral("Research"), QStringLiteral("Name")), (QList<int>{2}));
}

TEST_F(BrowserQueriesTest, RepeatedListLinksKeepTheirFirstRow)
{
    // A default QVariant binds NULL, so the first two rows differ only in NULL against 0 in
    // [Ref2], and these must count as the same link.
    const struct { int list; const char* type; int ref; QVariant ref2; const char* note; } links[] = {
        {1, "I", 5, QVariant(), "first"}, {1, "I", 5, 0, "second"}, {1, "I", 5, QVariant(), "third"},
        {1, "I", 5, 2, "other ref2"}, {1, "F", 5, QVariant(), "other type"}, {2, "I", 5, QVariant(), "other list"},
        {1, "I", 6, QVariant(), "other record"},
    };
    for (const auto& link : links)
        db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2], [Description]) VALUES (?, ?, ?, ?, ?)"),
                    {link.list, QString::fromLatin1(link.type), link.ref, link.ref2, QString::fromLatin1(link.note)});
    // Rows first, second and third are one link, so two go. Each later row differs from them in
    // exactly one key column and has to stay.
    EXPECT_EQ(RemoveRepeatedListLinks(*db, 1, QStringLiteral("I"), 5, 0), 2);
    QStringList left;
    // The rowid order is the order of insertion, so this shows that the earliest of the three
    // survived.
    for (const QVariantList& row : db->Query(QStringLiteral("SELECT [Description] FROM [List Links] ORDER BY rowid")))
        left << row.value(0).toString();
    EXPECT_EQ(left, (QStringList{"first", "other ref2", "other type", "other list", "other record"}));
    EXPECT_EQ(RemoveRepeatedListLinks(*db, 1, QStringLiteral("I"), 5, 0), 0) << "once is once";
}

TEST_F(BrowserQueriesTest, ListPropertiesAreReadCheckedAndWritten)
{
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Description]) VALUES"
                               " (1, 'Cousins', 'I', 'all of them'), (2, 'Farms', 'P', NULL)"));
    ListProperties read = ReadListProperties(*db, 1);
    EXPECT_TRUE(read.found);
    EXPECT_EQ(read.name, QStringLiteral("Cousins"));
    EXPECT_EQ(read.refType, QStringLiteral("I"));
    EXPECT_EQ(read.description, QStringLiteral("all of them"));
    EXPECT_TRUE(read.changeDate.isNull());
    EXPECT_FALSE(ReadListProperties(*db, 9).found);

    // The last argument is the list being edited, which is left out of the comparison.
    EXPECT_TRUE(ListNameTaken(*db, QStringLiteral("Farms"), 1));
    EXPECT_TRUE(ListNameTaken(*db, QStringLiteral("farms"), 1)) << "names compare without case";
    EXPECT_FALSE(ListNameTaken(*db, QStringLiteral("Cousins"), 1)) << "its own name is free";

    // A name that looks like SQL is only a name.
    const QString odd = QStringLiteral("x'; DROP TABLE [Lists]; --");
    // The quote in the name would end an SQL string if the text were pasted into the statement;
    // reading the list back shows the table is still there.
    EXPECT_TRUE(WriteListProperties(*db, 1, odd, QString(), 45000.5));
    read = ReadListProperties(*db, 1);
    EXPECT_EQ(read.name, odd);
    // Asks the column itself, because NULL and an empty text look alike once read as a string.
    EXPECT_TRUE(value(QStringLiteral("SELECT [Description] FROM [Lists] WHERE [ID] = 1")).isNull()) << "empty is NULL";
    EXPECT_DOUBLE_EQ(read.changeDate.toDouble(), 45000.5);
    EXPECT_EQ(ReadListProperties(*db, 2).name, QStringLiteral("Farms")) << "the other list is untouched";
    // An id without a row is reported as false, so the caller learns that nothing was stored.
    EXPECT_FALSE(WriteListProperties(*db, 9, QStringLiteral("None"), QString(), 1.0));
}

} // namespace
