/*
 * Checks how the tree control moves, reports and expands branches. Each test builds the same small
 * tree, calls the control directly or sends it a key event, and then reads the result back as one
 * nested string or from the emitted signals. Moves go through DropBranch without mouse events, so
 * no window has to be shown.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "ui/controls/MyTreeCtrl.h"

namespace {

// "root" with "a" (holding "a1" and "a2") and "b".
struct Tree
{
    // Must stay the first member: the items below are built in declaration order and are handed
    // their parent, which owns and deletes them.
    CMyTreeCtrl tree;
    QTreeWidgetItem* root = new QTreeWidgetItem(&tree, {QStringLiteral("root")});
    QTreeWidgetItem* a = new QTreeWidgetItem(root, {QStringLiteral("a")});
    QTreeWidgetItem* a1 = new QTreeWidgetItem(a, {QStringLiteral("a1")});
    QTreeWidgetItem* a2 = new QTreeWidgetItem(a, {QStringLiteral("a2")});
    QTreeWidgetItem* b = new QTreeWidgetItem(root, {QStringLiteral("b")});
};

// Writes children in brackets after their parent, recursively, so one comparison covers both
// nesting and order. For the starting tree it gives root(a(a1,a2),b).
QString Shape(const QTreeWidgetItem* item)
{
    QString text = item->text(0);
    if (item->childCount() > 0) {
        QStringList children;
        for (int i = 0; i < item->childCount(); ++i)
            children << Shape(item->child(i));
        text += u'(' + children.join(u',') + u')';
    }
    return text;
}

} // namespace

TEST(MyTreeCtrl, MovesABranchWithItsChildren)
{
    Tree t;
    t.a->setData(0, Qt::UserRole, 42);
    QList<QTreeWidgetItem*> moved;
    QObject::connect(&t.tree, &CMyTreeCtrl::branchMoved, [&moved](QTreeWidgetItem* item) { moved << item; });
    ASSERT_TRUE(t.tree.DropBranch(t.a, t.b));
    EXPECT_EQ(Shape(t.tree.topLevelItem(0)), QStringLiteral("root(b(a(a1,a2)))"));
    ASSERT_EQ(moved.size(), 1);
    // The branch is recognised by its data and not by comparing pointers with t.a, so the test
    // holds whether the item is moved or rebuilt.
    EXPECT_EQ(moved[0]->data(0, Qt::UserRole).toInt(), 42);
    EXPECT_EQ(t.tree.currentItem(), moved[0]);
}

TEST(MyTreeCtrl, RefusesToDropABranchIntoItself)
{
    Tree t;
    EXPECT_FALSE(t.tree.DropBranch(t.a, t.a1));
    EXPECT_FALSE(t.tree.DropBranch(t.a, t.a));
    EXPECT_EQ(Shape(t.tree.topLevelItem(0)), QStringLiteral("root(a(a1,a2),b)"));
    // The item comes first and the supposed ancestor second.
    EXPECT_TRUE(CMyTreeCtrl::IsAncestor(t.a2, t.root));
    EXPECT_FALSE(CMyTreeCtrl::IsAncestor(t.root, t.a2));
}

TEST(MyTreeCtrl, ADropBelowEveryItemMakesTheLastTopLevelItem)
{
    Tree t;
    // A null target stands for the empty area below the items.
    ASSERT_TRUE(t.tree.DropBranch(t.a, nullptr));
    ASSERT_EQ(t.tree.topLevelItemCount(), 2);
    EXPECT_EQ(Shape(t.tree.topLevelItem(0)), QStringLiteral("root(b)"));
    EXPECT_EQ(Shape(t.tree.topLevelItem(1)), QStringLiteral("a(a1,a2)"));
}

TEST(MyTreeCtrl, KeepsLongTextsWhole)
{
    Tree t;
    const QString longText(120, u'x');
    t.a1->setText(0, longText);
    t.tree.DropBranch(t.a, t.b);
    // After the move the path is root, b, a, a1.
    EXPECT_EQ(t.tree.topLevelItem(0)->child(0)->child(0)->child(0)->text(0), longText);
}

TEST(MyTreeCtrl, ReportsDeleteWithTheSelectedItemOrNone)
{
    Tree t;
    QList<QTreeWidgetItem*> asked;
    QObject::connect(&t.tree, &CMyTreeCtrl::deleteRequested, [&asked](QTreeWidgetItem* item) { asked << item; });
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Nothing is current yet, so the signal comes with a null item. Receivers have to expect that.
    QApplication::sendEvent(&t.tree, &del);
    t.tree.setCurrentItem(t.b);
    QApplication::sendEvent(&t.tree, &del);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], nullptr);
    EXPECT_EQ(asked[1], t.b);
    EXPECT_EQ(t.tree.topLevelItem(0)->childCount(), 2); // nothing deleted by the tree itself
}

TEST(MyTreeCtrl, ExpandsEveryBranchFromAnItemOn)
{
    Tree t;
    // b needs a child of its own to count as a branch that can be expanded.
    new QTreeWidgetItem(t.b, {QStringLiteral("b1")});
    t.tree.ExpandAll(t.a);
    EXPECT_TRUE(t.a->isExpanded());
    EXPECT_TRUE(t.b->isExpanded());
    EXPECT_FALSE(t.root->isExpanded()); // not before the first item
}
