/*
 * Checks the check-list model on its own first, then the combo box that shows it in a drop-down
 * tree. The model tests build a flat list whose levels make the hierarchy, toggle items by index
 * and compare the states, masks, code texts and display texts that result. The combo tests fill
 * the model through Items(), open the popup and change ticks in the tree. They then close the
 * popup before reading the result, since the change is announced on closing and not on each tick.
 */
#include <gtest/gtest.h>

#include "ui/controls/CheckComboBox.h"

#include "foundation/QStringPrinter.h"

#include <QKeyEvent>
#include <QApplication>
#include <QTreeWidget>

#include "ui/WidgetInput.h"

namespace {

// Events: Births (I2B) and Deaths (I2D) under "Vital"; Residence (I2R) alone.
void FillKinds(CCheckComboItems& items)
{
    // The arguments are text, mask bit, level and code. An item belongs to the nearest item above
    // it with a lower level, so the order of these calls builds the tree: Births and Deaths fall
    // under Vital, and Residence at level 0 starts anew.
    items.AddItem(QStringLiteral("Vital"), 0x1, 0, QString());
    items.AddItem(QStringLiteral("Births"), 0x2, 1, QStringLiteral("I2B"));
    items.AddItem(QStringLiteral("Deaths"), 0x4, 1, QStringLiteral("I2D"));
    items.AddItem(QStringLiteral("Residence"), 0x8, 0, QStringLiteral("I2R"));
}

// Collects the states in list order so that one comparison covers the whole list: 1 is unchecked,
// 2 checked and 3 partly checked.
std::vector<int> States(const CCheckComboItems& items)
{
    std::vector<int> states;
    for (int i = 0; i < items.Count(); ++i)
        states.push_back(items.At(i).state);
    return states;
}

TEST(CheckComboItems, CheckingAParentChecksItsChildrenAndUncheckingOneMakesItPartly)
{
    CCheckComboItems items;
    FillKinds(items);
    items.Toggle(0);
    EXPECT_EQ(States(items), (std::vector<int>{2, 2, 2, 1}));
    EXPECT_EQ(items.GetCheckedText(), QString()) << "the parent has no code and stands for its children";
    EXPECT_EQ(items.GetAllCheckedText(), QStringLiteral(";I2B;I2D;"));
    // The mask does include the checked parent: 0x1 | 0x2 | 0x4 = 0x7. Once Deaths is off, the
    // partly checked parent drops out as well and 0x2 alone remains.
    EXPECT_EQ(items.GetCheckedMask(), 0x7);
    items.Toggle(2);
    EXPECT_EQ(States(items), (std::vector<int>{3, 2, 1, 1}));
    EXPECT_EQ(items.GetCheckedText(), QStringLiteral(";I2B;"));
    EXPECT_EQ(items.GetCheckedMask(), 0x2);
    items.Toggle(2);
    EXPECT_EQ(States(items), (std::vector<int>{2, 2, 2, 1})) << "all children checked checks the parent";
    // Unchecking the children one after the other takes the parent from checked through partly to
    // unchecked, without the parent being touched.
    items.Toggle(1);
    items.Toggle(2);
    EXPECT_EQ(States(items), (std::vector<int>{1, 1, 1, 1}));
    // Starting from all unchecked, the first toggle gives 2, 2, 2, 1 and the second takes the
    // parent and both children back to 1.
    items.Toggle(0);
    items.Toggle(0);
    EXPECT_EQ(States(items), (std::vector<int>{1, 1, 1, 1})) << "a checked parent toggles to unchecked with its children";
}

TEST(CheckComboItems, PartlyStatesReachGrandparents)
{
    CCheckComboItems items;
    items.AddItem(QStringLiteral("All"), 0x1, 0);
    items.AddItem(QStringLiteral("People"), 0x2, 1);
    items.AddItem(QStringLiteral("Men"), 0x4, 2);
    items.AddItem(QStringLiteral("Women"), 0x8, 2);
    items.AddItem(QStringLiteral("Places"), 0x10, 1);
    // Men alone makes People partly checked, and that in turn makes All partly checked. With
    // Women, People is complete, but All waits for Places, its other child at level 1.
    items.Toggle(2);
    EXPECT_EQ(States(items), (std::vector<int>{3, 3, 2, 1, 1}));
    items.Toggle(3);
    items.Toggle(4);
    EXPECT_EQ(States(items), (std::vector<int>{2, 2, 2, 2, 2}));
}

TEST(CheckComboItems, ValuesFromMasksAndCodeTexts)
{
    CCheckComboItems items;
    FillKinds(items);
    // The return value counts the items that the selection checked: I2B and I2R make 2. The parent
    // turns partly checked from its child but is not counted.
    EXPECT_EQ(items.SetSelection(0x8, QStringLiteral("I2B;I2R;")), 2);
    EXPECT_EQ(States(items), (std::vector<int>{3, 2, 1, 2})) << "coded items follow the text, not the mask";
    EXPECT_EQ(items.SetSelection(0x8, QStringLiteral("I2B;I2R")), 1) << "the last code needs its ';'";
    EXPECT_EQ(States(items), (std::vector<int>{3, 2, 1, 1}));
    // A mask of 0 means that nothing is checked, whatever the text says, so I2B is ignored. This
    // still counts as a selection, unlike the mask -1 below, which stands for no selection at all.
    EXPECT_EQ(items.SetSelection(0, QStringLiteral("I2B;")), 0);
    EXPECT_EQ(States(items), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_TRUE(items.HasSelection());
    items.SetSelection(-1, QString());
    EXPECT_FALSE(items.HasSelection());
    EXPECT_EQ(items.ShownText(), QString());

    CCheckComboItems masks;
    masks.AddItem(QStringLiteral("One"), 0x1, 0);
    masks.AddItem(QStringLiteral("Two"), 0x2, 0);
    masks.AddItem(QStringLiteral("Four"), 0x4, 0);
    // These items have no codes, so the mask decides: 0x5 is 0x1 | 0x4, which checks One and Four.
    EXPECT_EQ(masks.SetSelection(0x5, QString()), 2);
    EXPECT_EQ(masks.GetCheckedMask(), 0x5);
}

TEST(CheckComboItems, ExclusiveItemsAndDefaults)
{
    CCheckComboItems items;
    items.AddItem(QStringLiteral("Everything"), 0x1, 0, QString(), CCheckComboItems::kExclusive);
    items.AddItem(QStringLiteral("Names"), 0x2, 0);
    items.AddItem(QStringLiteral("Dates"), 0x4, 0);
    // The exclusive item and the others rule each other out in both directions. Checking Names
    // clears Everything, and checking Everything later clears both Names and Dates.
    items.Toggle(0);
    items.Toggle(1);
    EXPECT_EQ(States(items), (std::vector<int>{1, 2, 1}));
    items.Toggle(2);
    items.Toggle(0);
    EXPECT_EQ(States(items), (std::vector<int>{2, 1, 1}));

    // Sets a marked value with the default mask 0x4. While the mark stands, the value mask reads
    // -1 although the checked mask shows the default's 0x4.
    items.SetValue(true, -1, 0x4, QString(), QString());
    EXPECT_TRUE(items.IsMarked());
    EXPECT_EQ(items.GetValueMask(), -1);
    EXPECT_EQ(items.GetCheckedMask(), 0x4);
    // A toggle turns the default into a choice of its own: the mark goes, and 0x2 joins the 0x4
    // already checked, giving 0x6. ClearToDefault then restores both the mark and 0x4.
    items.Toggle(1);
    EXPECT_FALSE(items.IsMarked());
    EXPECT_EQ(items.GetValueMask(), 0x6);
    items.ClearToDefault();
    EXPECT_TRUE(items.IsMarked());
    EXPECT_EQ(items.GetCheckedMask(), 0x4);
}

TEST(CheckComboItems, DisplayTextsAndTooltips)
{
    CCheckComboItems items;
    FillKinds(items);
    items.SetEmptyText(QStringLiteral("(None)"));
    EXPECT_EQ(items.ShownText(), QStringLiteral("(None)"));
    // One name stands without brackets and needs no tooltip. From two names on, the text is
    // bracketed and the tooltip repeats it.
    items.Toggle(3);
    EXPECT_EQ(items.DisplayText(), QStringLiteral("Residence"));
    EXPECT_EQ(items.ToolTipText(), QString());
    items.Toggle(0);
    EXPECT_EQ(items.DisplayText(), QStringLiteral("(Vital, Residence)")) << "children of a shown parent are not repeated";
    EXPECT_EQ(items.ToolTipText(), QStringLiteral("(Vital, Residence)"));
    // With Births off, Vital is only partly checked and can't stand for its children any longer,
    // so Deaths is named itself.
    items.Toggle(1);
    EXPECT_EQ(items.DisplayText(), QStringLiteral("(Deaths, Residence)"));

    // Two parents with equally named children. The first Birth (index 1) carries its parent's
    // name; the second (index 4) does so only while the first is unchecked, as the two texts below
    // show.
    CCheckComboItems qualified;
    qualified.AddItem(QStringLiteral("Father"), 0x1, 0);
    qualified.AddItem(QStringLiteral("Birth"), 0x2, 1, QString(), CCheckComboItems::kWithParentName);
    qualified.AddItem(QStringLiteral("Death"), 0x10, 1);
    qualified.AddItem(QStringLiteral("Mother"), 0x4, 0);
    qualified.AddItem(QStringLiteral("Birth"), 0x8, 1, QString(), CCheckComboItems::kSharedText);
    qualified.AddItem(QStringLiteral("Death"), 0x20, 1);
    qualified.Toggle(1);
    qualified.Toggle(4);
    EXPECT_EQ(qualified.DisplayText(), QStringLiteral("(Father Birth, Birth)"));
    qualified.Toggle(1);
    EXPECT_EQ(qualified.DisplayText(), QStringLiteral("Mother Birth")) << "qualified while the other Birth is unchecked";
}

TEST(CheckComboItems, TypingPicksTheNextItemWithThatInitial)
{
    CCheckComboItems items;
    FillKinds(items);
    // The case of the letter doesn't matter. A pick replaces the earlier choice: 'b' checks Births
    // and clears Residence, and it is found although it lies above the item picked before. Without
    // a match the result is -1.
    EXPECT_EQ(items.PickByCharacter(QLatin1Char('r')), 3);
    EXPECT_EQ(States(items), (std::vector<int>{1, 1, 1, 2}));
    EXPECT_EQ(items.PickByCharacter(QLatin1Char('b')), 1);
    EXPECT_EQ(States(items), (std::vector<int>{3, 2, 1, 1}));
    EXPECT_EQ(items.PickByCharacter(QLatin1Char('z')), -1);
}

TEST(CheckComboBox, DropDownClicksPropagateAndNotifyOnClose)
{
    CCheckComboBox combo;
    FillKinds(combo.Items());
    combo.SetSelection(0x8, QStringLiteral("I2R;"));
    // Gets one entry for each signal, so its count tells how often the combo announced a change.
    QList<int> changed;
    QObject::connect(&combo, &CCheckComboBox::selectionChanged, [&] { changed << 1; });
    combo.showPopup();
    ASSERT_NE(combo.DropDown(), nullptr);
    QTreeWidgetItem* vital = combo.DropDown()->topLevelItem(0);
    ASSERT_EQ(vital->childCount(), 2);
    // Sets the tick on the tree item directly, without the mouse. The tree passes it on to the
    // children, and unticking Deaths then leaves Vital partly ticked.
    vital->setCheckState(0, Qt::Checked);
    EXPECT_EQ(vital->child(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(vital->child(1)->checkState(0), Qt::Checked);
    vital->child(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(vital->checkState(0), Qt::PartiallyChecked);
    // Two ticks have changed by now, yet nothing is announced while the list is open. Closing it
    // sends a single signal for both.
    EXPECT_EQ(changed.count(), 0);
    combo.hidePopup();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(combo.GetCheckedText(), QStringLiteral(";I2B;I2R;"));
    EXPECT_EQ(combo.toolTip(), QStringLiteral("(Births, Residence)"));

    // Delete on the closed box clears all ticks. There is no popup to wait for, so the second
    // signal comes with the key itself.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(&combo, &del);
    EXPECT_EQ(combo.GetCheckedMask(), 0);
    EXPECT_EQ(changed.count(), 2);
}

TEST(CheckComboBox, AClickOpensTheListAndAClickOnAnItemTicksIt)
{
    CCheckComboBox combo;
    FillKinds(combo.Items());
    combo.resize(240, 24);
    // The box has to be shown and laid out before the click, because the click is aimed at the
    // centre of its rectangle and opens a list whose rows are measured later.
    ASSERT_TRUE(Input::qWaitForWindowExposed(&combo));
    Input::mouseClick(&combo, Qt::LeftButton, Qt::NoModifier, combo.rect().center());
    QTreeWidget* tree = combo.DropDown();
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->isVisible());
    QTreeWidgetItem* vital = tree->topLevelItem(0);
    QTreeWidgetItem* deaths = vital->child(1);
    // On the item's text, not only on its box: ticked, once.
    const QRect row = tree->visualItemRect(deaths);
    // Row rectangles are in viewport coordinates, so the click goes to the viewport and not to the
    // tree. Four pixels in from the right edge is inside the row but far from the check box on the
    // left.
    Input::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(row.right() - 4, row.center().y()));
    EXPECT_EQ(deaths->checkState(0), Qt::Checked);
    EXPECT_EQ(vital->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(vital->child(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(tree->topLevelItem(1)->checkState(0), Qt::Unchecked);
    // A second click takes the tick off again.
    Input::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    EXPECT_EQ(deaths->checkState(0), Qt::Unchecked);
    // The third click ticks Deaths again, so that closing the list leaves one item to name.
    Input::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    combo.hidePopup();
    // The closed box names what is ticked.
    EXPECT_EQ(combo.GetCheckedText(), QStringLiteral(";I2D;"));
    EXPECT_EQ(combo.Items().ShownText(), QStringLiteral("Deaths"));
}

} // namespace
