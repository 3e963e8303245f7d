// The citation picker on a database of 100,000 citations: the virtual list
// shows them all and reads texts only for the rows asked; the filters narrow
// it.
#include "views/sources/CitationPickDialog.h"

#include "model/CitationsSet.h"
#include "model/DataItems.h"
#include "model/FamilyDbFixture.h"
#include "model/PersonRows.h"
#include "prefs/OptionsDoc.h"
#include "ui/controls/MyEdit.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

namespace {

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
    EXPECT_EQ(picker.GetItemText(99999, 0), QString::number(picker.m_ListedIDs.last()));
    EXPECT_FALSE(picker.GetItemText(1, 1).isEmpty());

    // Ann's citations: all of one data item, cited 50,000 times.
    picker.individualFilter()->SetLinkedRecord(ann);
    picker.RefreshList(true);
    picker.RefreshList(false);
    EXPECT_TRUE(picker.m_FilterActive);
    EXPECT_EQ(picker.m_ListedIDs.size(), 50000);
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
    const int second = citations.AddCitation(kItemName, ann, 0, 0, 0, 0, 0, ann, source);
    CCitationPickDialog picker;
    picker.m_Document = doc.get();
    ASSERT_TRUE(picker.Create());
    picker.kindChoice()->setCurrentIndex(kItemName + 1);
    picker.RefreshList(true);
    picker.RefreshList(false);
    EXPECT_EQ(picker.m_ListedIDs, (QList<int>{second}));
    picker.kindChoice()->setCurrentIndex(0);
    picker.RefreshList(true);
    picker.RefreshList(false);
    EXPECT_EQ(picker.kindChoice()->currentIndex(), -1);
    EXPECT_EQ(picker.m_ListedIDs, (QList<int>{first, second}));
}
