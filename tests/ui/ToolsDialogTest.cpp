/*
 * Checks how tool dialogs take their background, fonts and label colour from the preferences, and
 * how a dialog ends when its data cannot be shown. The fixture installs its own COptionsDoc, each
 * test changes it before building a FormTool, and the look is checked after Create, which applies
 * it. RefusingDialog needs no preferences: its UpdateData refuses, so Create and exec have to
 * fail.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "prefs/OptionsDoc.h"
#include "ui/ToolsDialog.h"

namespace {

// Preferences of the test's own, installed for its length.
class ToolsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        options.PrimaryFont.lfFaceName = QStringLiteral("DejaVu Sans");
        // The height is in tenths of a point with a minus sign: -110 gives the 11.0 points
        // expected below.
        options.PrimaryFont.lfHeight = -110;
        // Copied before the weight is set, so the two fonts differ in weight alone and a bold
        // control must have taken the labels font.
        options.LabelsFont = options.PrimaryFont;
        options.LabelsFont.lfWeight = 700;
        SetOptionsDoc(&options);
    }
    // The preferences are installed by pointer, so they are withdrawn before the member they point
    // to is destroyed.
    void TearDown() override { SetOptionsDoc(nullptr); }

    COptionsDoc options;
};

// A dialog with a label, an edit, a drop-down list, an editable combo box and
// a group box holding a check box and an edit.
class FormTool : public CToolsDialog
{
public:
    FormTool()
        : label(new QLabel(QStringLiteral("Name:"), this))
        , edit(new QLineEdit(this))
        , dropList(new QComboBox(this))
        , editableCombo(new QComboBox(this))
        , group(new QGroupBox(QStringLiteral("Group"), this))
        , check(new QCheckBox(QStringLiteral("Check"), group))
        , groupEdit(new QLineEdit(group))
    {
        editableCombo->setEditable(true);
        auto* inner = new QVBoxLayout(group);
        inner->addWidget(check);
        inner->addWidget(groupEdit);
        auto* form = new QFormLayout(this);
        form->addRow(label, edit);
        form->addRow(dropList);
        form->addRow(editableCombo);
        form->addRow(group);
    }

    QLabel* label;
    QLineEdit* edit;
    QComboBox* dropList;
    QComboBox* editableCombo;
    QGroupBox* group;
    QCheckBox* check;
    QLineEdit* groupEdit;
};

TEST_F(ToolsDialogTest, TheToolsColourIsTheBackgroundUnlessColoursAreOff)
{
    // The top byte, 0x02, takes no part in the colour.
    options.Tools = 0x02102030; // red 0x30, green 0x20, blue 0x10
    FormTool coloured;
    ASSERT_TRUE(coloured.Create());
    EXPECT_EQ(coloured.backColor(), QColor(0x30, 0x20, 0x10));
    EXPECT_EQ(coloured.palette().color(QPalette::Window), QColor(0x30, 0x20, 0x10));
    EXPECT_TRUE(coloured.autoFillBackground());
    // Data controls keep the system's colours.
    EXPECT_EQ(coloured.edit->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));

    options.NoColors = 1;
    FormTool plain;
    ASSERT_TRUE(plain.Create());
    EXPECT_EQ(plain.backColor(), QApplication::palette().color(QPalette::Active, QPalette::Button));

    // A colour set by hand applies even while the preferences switch colours off.
    plain.SetBackColor(QColor(1, 2, 3));
    EXPECT_EQ(plain.palette().color(QPalette::Window), QColor(1, 2, 3));
}

TEST_F(ToolsDialogTest, LabelsTakeTheLabelsFontAndTheirColour)
{
    options.LabelsFont.colour = 0x000080; // dark red
    FormTool dlg;
    EXPECT_EQ(dlg.backColor(), QColor(0xC0, 0xC0, 0xC0)); // before the window is made
    ASSERT_TRUE(dlg.Create());

    // Controls the user cannot type into count as labels, the plain drop-down list among them.
    for (const QWidget* w : {static_cast<QWidget*>(dlg.label), static_cast<QWidget*>(dlg.dropList),
                             static_cast<QWidget*>(dlg.group), static_cast<QWidget*>(dlg.check)}) {
        SCOPED_TRACE(w->metaObject()->className());
        EXPECT_EQ(w->font().weight(), QFont::Bold);
        EXPECT_DOUBLE_EQ(w->font().pointSizeF(), 11.0);
    }
    // The editable combo box counts as a data control. The edit inside the group must stay normal
    // too, although Qt passes a parent's font on to its children.
    for (const QWidget* w : {static_cast<QWidget*>(dlg.edit), static_cast<QWidget*>(dlg.editableCombo),
                             static_cast<QWidget*>(dlg.groupEdit)}) {
        SCOPED_TRACE(w->metaObject()->className());
        EXPECT_EQ(w->font().weight(), QFont::Normal);
        EXPECT_DOUBLE_EQ(w->font().pointSizeF(), 11.0);
    }
    EXPECT_EQ(dlg.label->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
}

TEST_F(ToolsDialogTest, ALabelsFontWithoutColourWritesInTheSystemColour)
{
    // Zero means that no colour was chosen, not black.
    options.LabelsFont.colour = 0;
    FormTool dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.label->palette().color(QPalette::WindowText), QApplication::palette().color(QPalette::WindowText));
}

// A dialog whose members cannot be shown.
class RefusingDialog : public CMyDialog
{
public:
    bool UpdateData(bool save) override
    {
        ++calls;
        lastSave = save;
        return false;
    }
    int calls = 0;
    // Starts as true, so the false found later proves that the dialog asked to load its controls,
    // not to save them.
    bool lastSave = true;
};

TEST(MyDialog, AFailedTransferEndsTheDialogWithMinusOne)
{
    RefusingDialog dlg;
    EXPECT_FALSE(dlg.Create());
    EXPECT_FALSE(dlg.IsCreated());
    EXPECT_EQ(dlg.calls, 1);
    EXPECT_FALSE(dlg.lastSave);
    EXPECT_EQ(dlg.result(), -1);

    // A modal run ends at once with -1 instead of waiting for the user.
    EXPECT_EQ(dlg.exec(), -1);
    EXPECT_FALSE(dlg.isVisible());
}

} // namespace
