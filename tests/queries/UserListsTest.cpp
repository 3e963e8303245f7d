// User lists: deleting a list with its entries, the reserved list of
// possible duplicates, and the questions asked of a list's rows.
#include "model/FamilyDbFixture.h"

#include "model/ListLinksSet.h"
#include "model/ListsSet.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

#include <memory>

namespace {

// Runs the list and list-link record sets against a small seeded database and reads the tables
// back with SQL to see what was really stored. SetUp adds five people, two lists and four entries
// before it creates links, the record set most tests share. Rows turns chosen entries into one
// sorted string, so a whole table state can be compared in a single check.
class UserListsTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (1, 'A'), (2, 'B'), (3, 'C'), (4, 'D'), "
                                   "(5, 'E')"));
        db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (1, 'Work', 'I', 0), "
                                   "(2, 'Other', 'I', 0)"));
        // A negative reference marks a person as excluded: list 1 holds 1 and 3 and excludes 2.
        // Only its first entry has a description.
        db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2], [Description]) VALUES "
                                   "(1, 'I', 1, 0, 'why'), (1, 'I', -2, 0, NULL), (1, 'I', 3, 0, NULL), (2, 'I', 1, 0, NULL)"));
        links = std::make_unique<CListLinksSet>(db);
    }
    // Gives "list:ref:ref2" for each entry, with a missing Ref2 shown as 0. The sorting is by
    // text, so "1:-2:0" comes before "1:1:0".
    QString Rows(const char* where)
    {
        return value(QStringLiteral("SELECT group_concat(x) FROM (SELECT [List Ref] || ':' || [Ref] || ':' || "
                                    "COALESCE([Ref2], 0) AS x FROM [List Links] WHERE %1 ORDER BY 1)")
                         .arg(QLatin1String(where)))
            .toString();
    }
    std::unique_ptr<CListLinksSet> links;
};

TEST_F(UserListsTest, DeletingAListTakesItsEntriesAllOrNothing)
{
    CListsSet lists(db);
    lists.Open();
    int deleted = 0;
    // The action may run many times, with a write failing at different points, and reports success
    // by its return value. The count is kept outside so that it can be checked afterwards.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        deleted = lists.DeleteWithLinks(1, 0);
        return deleted > 0;
    }, QStringLiteral("delete list"));
    EXPECT_EQ(deleted, 4) << "the list and its three entries, the excluded one too";
    EXPECT_EQ(count(QStringLiteral("Lists")), 1);
    EXPECT_EQ(Rows("1"), QStringLiteral("2:1:0"));
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(UserListsTest, QuestionsOfAList)
{
    EXPECT_FALSE(links->IsListEmpty(1));
    // There is no list 3, and a list without entries counts as empty whether or not it exists.
    EXPECT_TRUE(links->IsListEmpty(3));
    EXPECT_TRUE(links->ListHasDescriptions(1));
    EXPECT_FALSE(links->ListHasDescriptions(2));
    EXPECT_FALSE(links->ListHasSecondRefs(1));
    db->Execute(QStringLiteral("UPDATE [List Links] SET [Ref2] = 5 WHERE [List Ref] = 2"));
    EXPECT_TRUE(links->ListHasSecondRefs(2));
    EXPECT_EQ(links->RepointLinks(QStringLiteral("I"), 3, 3), 0) << "equal ids change nothing";
    // Just the entry for 3 moves; the excluded -2 and the entry for 1 keep their references.
    EXPECT_EQ(links->RepointLinks(QStringLiteral("I"), 3, 4), 1);
    EXPECT_EQ(Rows("[List Ref] = 1"), QStringLiteral("1:-2:0,1:1:0,1:4:0"));
}

TEST_F(UserListsTest, DuplicateGroupsAreStoredOnce)
{
    // One person is no group, so nothing is stored.
    EXPECT_FALSE(links->AddDuplicateGroup({1}));
    // The first member becomes the head: one row with Ref2 0, then one row for each other member,
    // three in all.
    EXPECT_TRUE(links->AddDuplicateGroup({1, 2, 3}));
    EXPECT_EQ(Rows("[List Ref] = -2"), QStringLiteral("-2:1:0,-2:1:2,-2:1:3"));
    // Members all listed under head 1, which is not in the group.
    EXPECT_FALSE(links->AddDuplicateGroup({2, 3}));
    // The four seeded entries plus the three of the first group; the refused call added none.
    EXPECT_EQ(count(QStringLiteral("List Links")), 7);
    // One new member is enough for the whole group to be stored again under its own head, 2,
    // although 3 is already listed under 1.
    EXPECT_TRUE(links->AddDuplicateGroup({2, 3, 4})) << "4 is new";
    EXPECT_EQ(Rows("[List Ref] = -2 AND [Ref] = 2"), QStringLiteral("-2:2:0,-2:2:3,-2:2:4"));
}

TEST_F(UserListsTest, DescriptionsAreMemosAndAreNeverCut)
{
    // 300 is over the 255 limit of the name, so a cut would show in the length.
    const QString longText = QString(300, QLatin1Char('d'));
    CListsSet lists(db);
    lists.Open();
    lists.AddNew();
    lists.SetFieldText(lists.m_Name, QString(300, QLatin1Char('n')));
    lists.SetFieldText(lists.m_Description, longText);
    lists.Update();
    EXPECT_EQ(value(QStringLiteral("SELECT length([Name]) || '/' || length([Description]) FROM [Lists] WHERE [ID] = 3"))
                  .toString(),
        QStringLiteral("255/300")) << "only the name has the limit";
    links->ChangeLink(3, 5, QStringLiteral("I"), longText, 0, CListLinksSet::kPasteAdd);
    EXPECT_EQ(value(QStringLiteral("SELECT length([Description]) FROM [List Links] WHERE [List Ref] = 3")).toInt(), 300);
}

} // namespace
