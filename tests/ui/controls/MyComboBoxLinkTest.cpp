// The combo box's linked values: disabled entries that keys and clicks
// never reach, the default entry shown in the defaults style, the open
// request, the case-insensitive search; the events page's combo with its
// acting pseudo entries.
#include "ui/controls/ControlNotify.h"
#include "ui/controls/EventComboBox.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/MyEdit.h"

#include <QStandardItemModel>
#include "ui/WidgetInput.h"

#include <gtest/gtest.h>

namespace {

// Each test builds a small combo in memory, drives it with simulated keys or direct calls, then
// checks index, shown state and notification codes. Fill appends the texts in order and stores
// each number as item data at the index AddString returned, so index and data usually differ.
// Tests about notifications collect the codes in a list through a lambda and compare the whole
// list, which also catches extra ones.
void Fill(CMyComboBox& combo, std::initializer_list<std::pair<const char*, int>> entries)
{
    for (const auto& [text, data] : entries)
        combo.SetItemData(combo.AddString(QString::fromLatin1(text)), data);
}

TEST(MyComboBoxLinkTest, DisabledEntriesAreNeverReached)
{
    CMyComboBox combo;
    Fill(combo, {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}, {"f", 6}, {"g", 7}});
    // The bounds may come in falling order and both are included. They count indexes, not item
    // data: entries 2 to 5 (c to f) go out, whereas data 2 to 5 would be b to e.
    combo.DisableValueRange(5, 2);
    for (int index = 0; index < 7; ++index)
        EXPECT_EQ(combo.IsItemEnabled(index), index < 2 || index > 5) << index;
    // An index past the end counts as enabled; it is not an error.
    EXPECT_TRUE(combo.IsItemEnabled(99));
    auto* items = qobject_cast<QStandardItemModel*>(combo.model());
    ASSERT_NE(items, nullptr);
    EXPECT_FALSE(items->item(3)->isEnabled()) << "the drop-down refuses it";
    // Entry 1 is the last enabled one before the gap, so a single Down has to cross four entries
    // to reach 6.
    combo.SetCurSel(1);
    Input::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(combo.GetCurSel(), 6) << "Down steps over the disabled entries";
    Input::keyClick(&combo, Qt::Key_C);
    EXPECT_EQ(combo.GetCurSel(), 6) << "letters do nothing while entries are disabled";
}

TEST(MyComboBoxLinkTest, DeleteGoesBackToTheDefaultEntry)
{
    CMyComboBox combo;
    Fill(combo, {{"Unknown", 0}, {"Male", 1}, {"Female", 2}});
    combo.SetLinkType(CMyComboBox::kHasDefault);
    // "Female" has index 2 and data 2, so the choice is the same whichever of them the argument
    // means.
    combo.SetSelection(false, 2, 0);
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_FALSE(combo.IsShowingDefault());
    Input::keyClick(&combo, Qt::Key_Delete);
    EXPECT_TRUE(combo.IsShowingDefault());
    // GetCurSel and currentIndex part ways here: the first answers -1 for the default entry, the
    // second still gives its row, 0.
    EXPECT_EQ(combo.GetCurSel(), -1) << "the default entry counts as no choice";
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_TRUE(combo.font().italic());
    // The argument tells whether the selection is shown: false hides it, true brings it back.
    combo.SetNoSelection(false);
    EXPECT_FALSE(combo.IsSelectionShown());
    combo.SetNoSelection(true);
    EXPECT_TRUE(combo.IsSelectionShown());
}

TEST(MyComboBoxLinkTest, OpenReportsWhetherAnEntryWithDataIsShown)
{
    CMyComboBox combo;
    Fill(combo, {{"(none)", 0}, {"Smith", 12}});
    QList<int> codes;
    QObject::connect(&combo, &CMyComboBox::notify, [&](int code) { codes << code; });
    combo.RequestOpen();
    EXPECT_TRUE(codes.isEmpty()) << "no open bits: nothing to open";
    combo.SetLinkType(LinkFlags::kOpenBits);
    combo.SetCurSel(0);
    combo.RequestOpen();
    combo.SetCurSel(1);
    combo.RequestOpen();
    // Entry 0 has data 0 and gives the value change; entry 1 has data 12 and gives the open. Two
    // codes in all means that SetCurSel sent none itself.
    EXPECT_EQ(codes, (QList<int>{kNotifyValueChanged, kNotifyOpen}));
}

TEST(MyComboBoxLinkTest, DeleteOnAReadOnlyComboAsksTheOwner)
{
    CMyComboBox combo;
    Fill(combo, {{"Smith", 12}});
    combo.SetLinkType(LinkFlags::kReadOnlyPositive);
    combo.SetCurSel(0);
    QList<int> codes;
    QObject::connect(&combo, &CMyComboBox::notify, [&](int code) { codes << code; });
    Input::keyClick(&combo, Qt::Key_Delete);
    EXPECT_EQ(codes, QList<int>{kNotifyDelete});
}

TEST(MyComboBoxLinkTest, EditPartCarriesTheSelectedRecord)
{
    CMyComboBox combo;
    combo.SetEditable(true);
    Fill(combo, {{"Adams", 3}, {"Baker", 4}});
    combo.SetEmptyValue(0);
    // The state is set before the entry is selected, so the edit part has to take the mark over on
    // selection.
    combo.SetItemState(1, 1);
    combo.SetCurSel(1);
    ASSERT_NE(combo.EditPart(), nullptr);
    EXPECT_TRUE(combo.EditPart()->IsRecordMarked());
    // Emptying the list must empty the edit part too, or it would keep the mark of an entry that
    // is gone.
    combo.ResetContent();
    EXPECT_EQ(combo.EditPart()->GetLinkedRecord(), 0);
    EXPECT_FALSE(combo.EditPart()->IsRecordMarked());
}

TEST(MyComboBoxLinkTest, SearchPrefersAWholeTextMatch)
{
    CMyComboBox combo;
    Fill(combo, {{"Brownfield", 1}, {"Green", 2}, {"BROWN", 3}});
    EXPECT_EQ(combo.FindString(-1, QStringLiteral("brown"), false), 2) << "exact later wins";
    // No entry is exactly "brownf", so the first one beginning with it is taken.
    EXPECT_EQ(combo.FindString(-1, QStringLiteral("brownf"), false), 0);
    EXPECT_EQ(combo.FindString(0, QStringLiteral("gr"), false), 1);
    // With true as the last argument only the whole text counts, and "gre" is just the start of
    // "Green".
    EXPECT_EQ(combo.FindString(-1, QStringLiteral("gre"), true), -1);
}

TEST(MyComboBoxLinkTest, EventComboAsksTheOwnerForItsActingEntries)
{
    CEventComboBox combo;
    combo.AddEntry(QStringLiteral("Birth"), 7);
    combo.AddEntry(QStringLiteral("<new event>"), -5);
    QList<ListNotification> asked;
    QObject::connect(&combo, &CEventComboBox::actionRequested, [&](const ListNotification& note) { asked << note; });
    combo.setCurrentIndex(0);
    EXPECT_FALSE(combo.PressButton());
    combo.setCurrentIndex(1);
    EXPECT_TRUE(combo.PressButton());
    // One request after two presses: the entry with data 7 answered false and asked nothing, the
    // one with -5 did both.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].code, 0x8006);
    EXPECT_EQ(asked[0].row, 1);
    EXPECT_EQ(asked[0].value, -5);
    EXPECT_EQ(asked[0].text, QStringLiteral("<new event>"));
    EXPECT_TRUE(combo.itemData(1, Qt::FontRole).value<QFont>().italic());
    combo.SetItemState(0, 1);
    EXPECT_TRUE(combo.itemData(0, Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(combo.IsItemEnabled(1));
}

} // namespace
