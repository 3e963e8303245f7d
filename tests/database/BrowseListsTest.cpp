// The record views' browse lists kept by the database document: which list
// a view kind fills, its rows, and the notice the browser follows.
#include "database/OpenDocumentFixture.h"

#include "database/BrowserCategories.h"
#include "database/MarkedRecords.h"
#include "model/ListsSet.h"
#include "model/MemorySet.h"


namespace {

class BrowseListsTest : public OpenDocumentTest
{
protected:
    // "id,id,..." of a memory list, with "|" after a row that has any text.
    static QString RowsOf(CMemorySet& list)
    {
        QStringList rows;
        for (int n = 1; n <= list.GetRowCount(); ++n) {
            const CMemorySet::Row& row = list.GetRow(n);
            const bool texts = !row.name.isEmpty() || !row.surname.isEmpty() || !row.description.isEmpty();
            rows.append(QString::number(row.id) + (texts ? QStringLiteral("|") : QString()));
        }
        return rows.join(QLatin1Char(','));
    }
};

TEST_F(BrowseListsTest, EachViewKindFillsItsOwnList)
{
    struct Case
    {
        int viewKind;
        int code;
    };
    // Individuals, the events' kind, citations, correspondence, media,
    // places, project objectives, research targets, researchers, sources;
    // any other kind takes the individuals' list.
    const Case cases[] = {{0, 51}, {16, 62}, {43, 54}, {44, 57}, {51, 56}, {54, 53}, {56, 60}, {59, 59},
        {60, 58}, {62, 55}, {47, 51}, {-1, 51}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewKind);
        EXPECT_EQ(BrowseListOfViewKind(c.viewKind), c.code);
        EXPECT_EQ(RefTypeGroup(c.code), kGroupBrowse);
    }
}

TEST_F(BrowseListsTest, TheIdsBecomeRowsWithEmptyTextsAndTheBrowserIsTold)
{
    QList<int> told;
    QObject::connect(doc.get(), &CTamrixDoc::browseListChanged, [&told](int code) { told.append(code); });
    CMemorySet* places = doc->Marks().GetMemorySet(53);
    ASSERT_NE(places, nullptr);
    places->SetRow(1, 99, QStringLiteral("Old"), QStringLiteral("Rows"), QStringLiteral("Gone"));
    places->SetRow(2, 98, {}, {}, {});
    places->m_UpdateOptions |= CMemorySet::kNamesLoaded;

    doc->Marks().SetBrowseListSet(54, {7, 3, 7, 12});
    EXPECT_EQ(RowsOf(*places), QStringLiteral("7,3,7,12")) << "in the view's order, duplicates kept, no old text";
    EXPECT_FALSE(places->m_UpdateOptions & CMemorySet::kNamesLoaded) << "names are read again when sorted";
    EXPECT_EQ(places->m_ID, 7) << "on its first row";
    EXPECT_EQ(CListsSet::GetMemberCount(*doc, 53), 4);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.at(0), 53);
    EXPECT_EQ(RowsOf(*doc->Marks().GetMemorySet(51)), QString()) << "the other kinds' lists stay empty";

    // The other name of the operation does the same.
    doc->Marks().SetBrowseListSet(60, {5});
    EXPECT_EQ(RowsOf(*doc->Marks().GetMemorySet(58)), QStringLiteral("5"));
    EXPECT_EQ(told.at(1), 58);

    // An empty list empties it.
    doc->Marks().SetBrowseListSet(54, {});
    EXPECT_EQ(places->GetRowCount(), 0);
    EXPECT_EQ(CListsSet::GetMemberCount(*doc, 53), 0);
    EXPECT_EQ(told.size(), 3);
    EXPECT_EQ(RowsOf(*doc->Marks().GetMemorySet(58)), QStringLiteral("5"));
}

} // namespace
