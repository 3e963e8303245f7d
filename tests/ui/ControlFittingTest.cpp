// Controls sized to their texts: rows and columns stay packed, list columns
// fit their widest item.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>

#include "ui/ControlFitting.h"
#include "ui/ControlLayout.h"

namespace {

// The expected sizes are computed from the metrics of this same font, so a control that is
// measured must be given it too.
QFont TestFont(int points)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(points);
    return font;
}

TEST(ControlFitting, TextSizesAddTheirMargins)
{
    const QFontMetrics metrics(TestFont(10));
    struct Case {
        QString text;
        int lines;
    };
    const Case cases[] = {{u"OK"_qs, 1}, {u"Cancel"_qs, 1}, {u"&Apply"_qs, 1}, {u"First line\nsecond"_qs, 2}, {u" "_qs, 1}};
    for (const Case& c : cases) {
        // TextShowMnemonic leaves the & marker out of the measure. Without TextSingleLine the text
        // breaks at its newline, so the width is that of the widest line and the height covers
        // both lines.
        const QSize extent = metrics.size(Qt::TextShowMnemonic, c.text);
        EXPECT_EQ(TextFitWidth(metrics, c.text), extent.width() + 30) << c.text.toStdString();
        EXPECT_EQ(TextFitHeight(metrics, c.text), extent.height() + 8) << c.text.toStdString();
        // Checks the measure the expectations rest on, not the fitting: had the metrics ignored
        // the newline, the height comparison above could pass without testing a second line.
        EXPECT_GE(extent.height(), c.lines * metrics.height()) << "every line counts";
    }
    EXPECT_EQ(TextFitWidth(metrics, u"&Apply"_qs), TextFitWidth(metrics, u"Apply"_qs))
        << "the mnemonic marker takes no room";
    EXPECT_LT(TextFitWidth(metrics, u"OK"_qs), TextFitWidth(metrics, u"Cancel"_qs));
}

TEST(ControlFitting, ListColumnWidthForItsItems)
{
    const QFontMetrics metrics(TestFont(10));
    const int wide = metrics.horizontalAdvance(u"Longest entry of all"_qs);
    struct Case {
        const char* what;
        QStringList items;
        int current;
        int expected;
    };
    // The last case tells a plain maximum apart from the rule: a text width of 0 plus 32 would
    // exceed 25, yet the column must stay at 25. In the third, the current width is already above
    // the widest item plus 32.
    const Case cases[] = {
        {"no items: unchanged", {}, 57, 57},
        {"grows to the widest + 32", {u"a"_qs, u"Longest entry of all"_qs, u"mid"_qs}, 40, wide + 32},
        {"already wider: unchanged", {u"Longest entry of all"_qs}, wide + 100, wide + 100},
        {"only empty items: nothing to fit", {u""_qs, u""_qs}, 25, 25},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListColumnFitWidth(metrics, c.items, c.current), c.expected) << c.what;
}

// Three buttons in a row at 10, 100 and 190, each 80 wide.
struct ButtonRow
{
    ButtonRow()
    {
        window.resize(600, 100);
        const char* captions[] = {"OK", "Save and close", "Help"};
        int x = 10;
        for (const char* caption : captions) {
            // The window owns the buttons as their parent; the list only points at them.
            auto* button = new QPushButton(QString::fromLatin1(caption), &window);
            button->setFont(TestFont(10));
            button->setGeometry(x, 20, 80, 24);
            buttons.append(button);
            x += 90;
        }
    }
    QWidget window;
    QList<QPushButton*> buttons;
};

TEST(ControlFitting, ARowOfFittedButtonsStaysPacked)
{
    ButtonRow row;
    // One offset runs through the calls, so the buttons must be fitted from left to right. Each
    // moves by the offset so far and then adds its own change of width: after changes of -20 and
    // 50, the third button moves by 30. The checks below hold for buttons that get narrower as
    // well.
    int offset = 0;
    QList<int> widths;
    for (QPushButton* button : row.buttons)
        widths.append(FitControlWidthToText(button, offset));
    const QFontMetrics metrics(TestFont(10));
    EXPECT_EQ(widths[1], metrics.size(Qt::TextShowMnemonic, u"Save and close"_qs).width() + 30);
    // Each button moved by the growth of those before it: the 10-pixel gaps stay.
    EXPECT_EQ(row.buttons[0]->geometry(), QRect(10, 20, widths[0], 24));
    EXPECT_EQ(row.buttons[1]->x(), row.buttons[0]->x() + widths[0] + 10);
    EXPECT_EQ(row.buttons[2]->x(), row.buttons[1]->x() + widths[1] + 10);
    EXPECT_EQ(offset, (widths[0] - 80) + (widths[1] - 80) + (widths[2] - 80));

    // Given widths, with the offset running on from a start of 5.
    offset = 5;
    // The first button still stands at 10 after the fitting, so an offset of 5 puts it at 15. Its
    // change is counted from its fitted width, not from the 80 it was created with.
    SetControlWidth(row.buttons[0], 100, offset);
    EXPECT_EQ(row.buttons[0]->geometry(), QRect(15, 20, 100, 24));
    EXPECT_EQ(offset, 5 + (100 - widths[0])) << "the offset grows by the change of width";
}

TEST(ControlFitting, AColumnOfFittedLabelsStaysPacked)
{
    QWidget window;
    window.resize(300, 300);
    QList<QLabel*> labels;
    const char* captions[] = {"Born", "Two\nlines", "Died"};
    int y = 10;
    for (const char* caption : captions) {
        auto* label = new QLabel(QString::fromLatin1(caption), &window);
        label->setFont(TestFont(10));
        // Tops at 10, 25 and 40 with a height of 10 leave gaps of 5.
        label->setGeometry(20, y, 60, 10);
        labels.append(label);
        y += 15;
    }
    int offset = 0;
    QList<int> columnWidths;
    // The call changes the label's height but returns a width, the one a column holding this text
    // would need; the label itself is not widened.
    for (QLabel* label : labels)
        columnWidths.append(FitControlHeightToText(label, offset));
    const QFontMetrics metrics(TestFont(10));
    for (int i = 0; i < labels.size(); ++i) {
        const QSize extent = metrics.size(Qt::TextShowMnemonic, labels[i]->text());
        EXPECT_EQ(labels[i]->height(), extent.height() + 8) << i;
        EXPECT_EQ(columnWidths[i], extent.width() + 50) << i;
        EXPECT_EQ(labels[i]->width(), 60) << "the width stays";
    }
    // The second label started at 25 and moves by the first one's growth: 25 + (height - 10) is
    // the same as 10 + height + 5.
    EXPECT_EQ(labels[1]->y(), labels[0]->y() + labels[0]->height() + 5) << "the 5-pixel gaps stay";
    EXPECT_EQ(labels[2]->y(), labels[1]->y() + labels[1]->height() + 5);
    EXPECT_GT(labels[1]->height(), labels[0]->height()) << "two lines are taller than one";
}

TEST(ControlFitting, AColumnGroupTakesTheWidestTextAndNarrowsItsNeighbour)
{
    QWidget window;
    window.resize(400, 300);
    auto* neighbour = new QWidget(&window);
    neighbour->setGeometry(10, 10, 200, 100);
    QList<QWidget*> column;
    for (const char* caption : {"Add", "Remove selected"}) {
        auto* button = new QPushButton(QString::fromLatin1(caption), &window);
        button->setFont(TestFont(10));
        // The size is read before the append, so the tops are 10 and 40. Both buttons span 300 to
        // 360, while the neighbour ends at 210.
        button->setGeometry(300, 10 + 30 * int(column.size()), 60, 20);
        column.append(button);
    }
    CControlLayout layout;
    // The neighbour is registered first because the group needs its entry to narrow it.
    CLayoutEntry* entry = layout.AddControl(neighbour, 0xF);
    layout.AddColumnGroup(&window, column, 0x6, entry);
    // The group uses the margin of 50 seen in the column widths above, not the 30 of a single
    // button. If wanted were 140, the buttons would start at 220 and the neighbour would shrink
    // from 200 to 120, which keeps the gap of 90 between them.
    const int wanted = QFontMetrics(TestFont(10)).size(Qt::TextShowMnemonic, u"Remove selected"_qs).width() + 50;
    for (QWidget* button : column) {
        EXPECT_EQ(button->width(), wanted);
        EXPECT_EQ(button->x() + button->width(), 360) << "the right edge stays";
    }
    EXPECT_EQ(neighbour->width(), 200 - (wanted - 60));
    EXPECT_EQ(entry->rect.width(), neighbour->width()) << "the registered rectangle follows";
}

TEST(ControlFitting, AListsFirstColumnFitsItsItems)
{
    QTreeWidget list;
    list.setFont(TestFont(10));
    list.setColumnCount(2);
    list.setColumnWidth(0, 30);
    FitListColumnToItems(&list);
    EXPECT_EQ(list.columnWidth(0), 30) << "an empty list is left alone";
    // Each item is owned by the list passed as its parent, so the pointer can be dropped.
    for (const char* text : {"Smith", "Fitzgerald-Montgomery", "Ng"})
        new QTreeWidgetItem(&list, {QString::fromLatin1(text), QStringLiteral("x")});
    FitListColumnToItems(&list);
    const int wanted = QFontMetrics(TestFont(10)).horizontalAdvance(u"Fitzgerald-Montgomery"_qs) + 32;
    EXPECT_EQ(list.columnWidth(0), wanted);
    // Fitting again from a wider column shows that it only widens and never takes back room given
    // by hand.
    list.setColumnWidth(0, wanted + 40);
    FitListColumnToItems(&list);
    EXPECT_EQ(list.columnWidth(0), wanted + 40) << "a wider column stays";

    // Repositioning a layout fits the lists it moves.
    QWidget window;
    window.resize(300, 200);
    auto* moved = new QTreeWidget(&window);
    moved->setFont(TestFont(10));
    moved->setGeometry(10, 10, 100, 100);
    moved->setColumnWidth(0, 20);
    new QTreeWidgetItem(moved, {u"Fitzgerald-Montgomery"_qs});
    CControlLayout layout;
    // The list is registered while the window is still 300 wide, as that size is the base for
    // later changes. The flags 0xF tie all four edges, so the 50 added to the window go to the
    // list and 100 becomes 150.
    layout.AddControl(moved, 0xF);
    window.resize(350, 200);
    layout.Reposition(&window);
    EXPECT_EQ(moved->width(), 150);
    // The column was set to 20 and nothing here fits it directly, so the width can only come from
    // Reposition.
    EXPECT_EQ(moved->columnWidth(0), wanted);
}

} // namespace
