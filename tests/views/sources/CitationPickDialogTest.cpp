// The citation picker on a database of 100,000 citations: the virtual list
// shows them all and reads texts only for the rows asked; the filters narrow
// it.
#include "views/sources/CitationPickDialog.h"

#include "foundation/StringLoader.h"
#include "model/CitationsSet.h"
#include "model/DataItems.h"
#include "model/FamilyDbFixture.h"
#include "model/PersonRows.h"
#include "prefs/OptionsDoc.h"
#include "ui/controls/MyEdit.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// Checks the citation picker against a family database by reading the ids it lists and the texts
// of single cells. SetUp puts one person and one source in place; each test adds its own
// citations, hands the document to a picker, creates it and then sets filters or clicks headers as
// a user would. After a changed filter the tests call RefreshList with true and then with false
// before they read the list, while a header click lists again by itself. The options document is a
// member of the fixture, registered in SetUp and withdrawn in TearDown.
class CitationPickDialogTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        SetOptionsDoc(&options);
        ann = AddPersonWithName(db, QStringLiteral("Ann /Berry/"), 1, QStringLiteral("F"));
        db->Execute(QStringLiteral("INSERT INTO [Sources] ([Name]) VALUES ('Register')"));
        source = int(db->GetLastInsertRowId());
    }
    void TearDown() override { SetOptionsDoc(nullptr); }
    COptionsDoc options;
    int ann = 0;
    int source = 0;
};

} // namespace

TEST_F(CitationPickDialogTest, AHundredThousandCitationsAreListedVirtually)
{
    db->BeginTrans();
    for (int at = 0; at < 100000; ++at) {
        // Odd steps cite Ann, even ones an item of another number with no individual: step 0 gives
        // reference 1000, step 1 Ann, step 2 reference 1002. So 50,000 rows carry Ann as their
        // individual and 50,000 carry none.
        db->Execute(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Sequence], [Ind Ref], "
                                   "[Source Ref]) VALUES (0, ?, 0, ?, ?)"),
            {at % 2 ? ann : at + 1000, at % 2 ? ann : 0, source});
    }
    db->CommitTrans();
    CCitationPickDialog picker;
    picker.m_Document = doc.get();
    ASSERT_TRUE(picker.Create());
    EXPECT_EQ(picker.m_ListedIDs.size(), 100000);
    EXPECT_FALSE(picker.m_FilterActive);
    // The last row is asked for directly, without reading those before it; column 0 gives the id
    // as text.
    EXPECT_EQ(picker.GetItemText(99999, 0), QString::number(picker.m_ListedIDs.last()));
    EXPECT_FALSE(picker.GetItemText(1, 1).isEmpty());

    // Ann's citations: all of one data item, cited 50,000 times.
    picker.individualFilter()->SetLinkedRecord(ann);
    picker.RefreshList(true);
    picker.RefreshList(false);
    EXPECT_TRUE(picker.m_FilterActive);
    EXPECT_EQ(picker.m_ListedIDs.size(), 50000);
    // The comparison is strict: 50,000 is not below 50,000, so Ann's citations all drop out. The
    // individual filter is still set, so no other citation can fill the list.
    picker.countCondition()->setText(QStringLiteral("<50000"));
    picker.RefreshList(true);
    picker.RefreshList(false);
    EXPECT_TRUE(picker.m_Empty) << "every item of Ann is cited 50,000 times";
    picker.ClearFilter();
    picker.RefreshList(true);
    picker.RefreshList(false);
    EXPECT_EQ(picker.m_ListedIDs.size(), 100000);
}

TEST_F(CitationPickDialogTest, TheFirstPositionOfAChoiceRestrictsNothing)
{
    CCitationsSet citations(db);
    const int first = citations.AddCitation(kItemIndividual, ann, 0, 0, 0, 0, 0, ann, source);
    // Both citations share person, reference and source, so the item code alone decides which of
    // them the kind filter keeps.
    const int second = citations.AddCitation(kItemName, ann, 0, 0, 0, 0, 0, ann, source);
    CCitationPickDialog picker;
    picker.m_Document = doc.get();
    ASSERT_TRUE(picker.Create());
    // Position 0 is taken by the entry that restricts nothing, so an item code sits one place
    // further on, at code + 1.
    picker.kindChoice()->setCurrentIndex(kItemName + 1);
    picker.RefreshList(true);
    picker.RefreshList(false);
    EXPECT_EQ(picker.m_ListedIDs, (QList<int>{second}));
    picker.kindChoice()->setCurrentIndex(0);
    picker.RefreshList(true);
    picker.RefreshList(false);
    // Position 0 does not stay selected: after the refresh the choice has no selection at all,
    // which is index -1.
    EXPECT_EQ(picker.kindChoice()->currentIndex(), -1);
    EXPECT_EQ(picker.m_ListedIDs, (QList<int>{first, second}));
}

TEST_F(CitationPickDialogTest, SortedByItsTextTheListHoldsTheCitationsInThatOrder)
{
    db->Execute(QStringLiteral("INSERT INTO [Sources] ([Name]) VALUES ('Ashby vestry minutes')"));
    const int vestry = int(db->GetLastInsertRowId());
    CCitationsSet citations(db);
    // A name's citation reads after the individual's own ones.
    const int first = citations.AddCitation(kItemName, ann, 0, 0, 0, 0, 0, ann, source);
    const int second = citations.AddCitation(kItemIndividual, ann, 0, 0, 0, 0, 0, ann, vestry);
    const int third = citations.AddCitation(kItemIndividual, ann, 0, 0, 0, 0, 0, ann, vestry);
    CCitationPickDialog picker;
    picker.m_Document = doc.get();
    ASSERT_TRUE(picker.Create());
    ASSERT_EQ(picker.m_ListedIDs, (QList<int>{first, second, third}));
    EXPECT_FALSE(picker.m_FilterActive);
    QHash<int, QString> texts;
    for (int row = 0; row < 3; ++row)
        texts.insert(picker.m_ListedIDs.at(row), picker.GetItemText(row, 1).toCaseFolded());
    // Starting from id order, the stable sort keeps citations with equal texts in id order. The
    // two vestry citations come before the name's, so the expected order is second, third, first.
    QList<int> byText{first, second, third};
    std::stable_sort(byText.begin(), byText.end(),
        [&](int left, int right) { return QString::localeAwareCompare(texts[left], texts[right]) < 0; });
    ASSERT_NE(byText, (QList<int>{first, second, third})) << "the texts must order the rows otherwise than the ids";

    // Sorted by the text, the list is a collected one, whatever the filters.
    picker.List().OnHeaderClick(1);
    EXPECT_TRUE(picker.m_FilterActive);
    EXPECT_EQ(picker.m_ListedIDs, byText);
    // A second click on the same header reverses the whole order, ties included: first, third,
    // second.
    picker.List().OnHeaderClick(1);
    QList<int> descending(byText.rbegin(), byText.rend());
    EXPECT_EQ(picker.m_ListedIDs, descending);
    // Narrowed while sorted: the order holds.
    picker.sourceFilter()->SetLinkedRecord(vestry);
    picker.sourceFilter()->setText(QStringLiteral("Ashby vestry minutes"));
    picker.RefreshList(true);
    picker.RefreshList(false);
    QList<int> vestryOnly = descending;
    vestryOnly.removeAll(first);
    EXPECT_EQ(picker.m_ListedIDs, vestryOnly);
    // Back to the ids: the whole table in id order once the filter is gone.
    picker.ClearFilter();
    // No RefreshList is needed here, since the click lists anew. The filter must be cleared first:
    // either a filter or the text order would keep the list a collected one.
    picker.List().OnHeaderClick(0);
    EXPECT_FALSE(picker.m_FilterActive);
    EXPECT_EQ(picker.m_ListedIDs, (QList<int>{first, second, third}));
}

TEST_F(CitationPickDialogTest, APickerThatCanHandBackItsListSaysSo)
{
    {
        CCitationPickDialog picker;
        picker.m_Document = doc.get();
        ASSERT_TRUE(picker.Create());
        EXPECT_TRUE(picker.windowTitle().startsWith(QStringLiteral("Choose the citations")));
        ASSERT_NE(picker.UseListButton(), nullptr);
        EXPECT_EQ(picker.UseListButton()->text(), QStringLiteral("Adopt the list of citations"));
    }
    // A browse list keeps the caller's title and the browse texts.
    CCitationPickDialog picker;
    picker.m_Document = doc.get();
    // Caption and mode have to be in place before Create, as the title and the button text are
    // read straight after it.
    picker.m_Caption = QStringLiteral("Citations in the browse list");
    picker.m_BrowseListMode = true;
    ASSERT_TRUE(picker.Create());
    EXPECT_TRUE(picker.windowTitle().startsWith(QStringLiteral("Citations in the browse list")));
    EXPECT_EQ(picker.UseListButton()->text(), ResString(41527));
}
