/*
 * Types into the width field of the line style dialog with sent key presses and checks after each
 * entry whether the style list is open and which row it keeps.
 */
#include <gtest/gtest.h>

#include "platform/ScopedAppServices.h"
#include "views/layout/LineStyleDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

void TypeInto(QWidget* widget, const QString& text)
{
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
    }
}

TEST(LineStyleDialog, WidthControlsTheStyleList)
{
    ScopedAppServices services;
    CLineStyleDialog dialog;
    dialog.m_nWidth = 1;
    dialog.m_nStyle = 1;
    dialog.UpdateData(true);
    dialog.show();
    EXPECT_TRUE(dialog.StyleCombo()->isEnabled());
    EXPECT_EQ(dialog.StyleCombo()->currentIndex(), 1);
    dialog.WidthEdit()->selectAll();
    TypeInto(dialog.WidthEdit(), QStringLiteral("3"));
    EXPECT_FALSE(dialog.StyleCombo()->isEnabled());
    EXPECT_EQ(dialog.StyleCombo()->currentIndex(), 1) << "the selection stays";
    dialog.WidthEdit()->selectAll();
    // A letter gives width 0, which opens the style list again; row 1, kept while width 3 had it
    // closed, is the style after accept().
    TypeInto(dialog.WidthEdit(), QStringLiteral("x"));
    EXPECT_EQ(dialog.m_nWidth, 0);
    EXPECT_TRUE(dialog.StyleCombo()->isEnabled());
    dialog.accept();
    EXPECT_EQ(dialog.m_nStyle, 1);
    // The test sets no colour, so this is the dialog's own starting value.
    EXPECT_EQ(dialog.m_Color, 255u);
}

} // namespace
