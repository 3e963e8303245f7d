// The list comparators reading the active database through its document.
#include "database/OpenDocumentFixture.h"

#include "foundation/ListSort.h"

namespace {

// Sorts lists of source IDs with HeapSortIds and CompareSourceRows, which are handed no database
// and so must reach the records through the active document. addSource inserts a row and returns
// its new ID, and the tests build their expected orders from those IDs. The first test covers
// columns, direction, an edit and a missing record; the second takes the document away and sorts
// again.
class DocSortRecordSourceTest : public OpenDocumentTest
{
protected:
    int addSource(const QString& name, const QString& author, int type = 0)
    {
        db->Execute(QStringLiteral("INSERT INTO [Sources] ([Name], [Author], [Type]) VALUES (?, ?, ?)"),
            {name, author, type});
        return int(db->GetLastInsertRowId());
    }
};

TEST_F(DocSortRecordSourceTest, SortsSourcesOfTheActiveDatabaseByTheirColumns)
{
    db->Execute(QStringLiteral("INSERT INTO [Source Templates] ([ID], [Name]) VALUES (1, 'Register'), (2, 'Book')"));
    const int beta = addSource(QStringLiteral("beta"), QStringLiteral("Zola"), 1);
    const int alpha = addSource(QStringLiteral("Alpha"), QStringLiteral("müller"), 2);
    const int gamma = addSource(QStringLiteral("Gamma"), QStringLiteral("Muller"), 0);

    struct Case
    {
        int column;
        QList<int> expected;
    } cases[] = {
        {kSortName, {alpha, beta, gamma}},
        {-kSortName, {gamma, beta, alpha}},
        {kSortAuthor, {gamma, alpha, beta}}, // Muller < müller by the accent, before Zola
        {kSortType, {gamma, alpha, beta}},   // no template first, then Book, Register
    };
    for (const Case& c : cases) {
        // The start order matches none of the expected lists, so a sort that does nothing fails in
        // every case.
        QList<int> ids{beta, gamma, alpha};
        HeapSortIds(ids, CompareSourceRows, c.column);
        EXPECT_EQ(ids, c.expected) << "column " << c.column;
    }

    // An edit shows at the next sort; a missing record sorts last.
    db->Execute(QStringLiteral("UPDATE [Sources] SET [Name] = 'Aardvark' WHERE [ID] = ?"), {gamma});
    QList<int> ids{beta, 999, gamma, alpha};
    HeapSortIds(ids, CompareSourceRows, kSortName);
    EXPECT_EQ(ids, (QList<int>{gamma, alpha, beta, 999}));
}

TEST_F(DocSortRecordSourceTest, WithoutAnActiveDatabaseRecordNumbersDecide)
{
    const int beta = addSource(QStringLiteral("beta"), QString());
    const int alpha = addSource(QStringLiteral("Alpha"), QString());
    // The IDs are taken before the document goes. By name Alpha would come first; by number beta
    // does, having been inserted first.
    doc.reset();
    QList<int> ids{beta, alpha};
    HeapSortIds(ids, CompareSourceRows, kSortName);
    EXPECT_EQ(ids, (QList<int>{beta, alpha}));
}

} // namespace
