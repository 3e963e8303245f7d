// The list drop dialog in its two modes: a name to type for a new list, or a
// choice of how to add with the target's name shown read-only.
#include <gtest/gtest.h>

#include "foundation/QStringPrinter.h"
#include "foundation/StringLoader.h"
#include "views/prefs/ListDropDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace {

// A caller reads and sets the dialog's public members directly, so their starting values are part
// of its contract. m_nameEntry starts true: a caller gets the name mode unless it says otherwise.
TEST(ListDropDialogTest, StartsAsTheCallerExpects)
{
    CListDropDialog dialog;
    EXPECT_TRUE(dialog.m_name.isEmpty());
    EXPECT_EQ(dialog.m_choice, 0);
    EXPECT_EQ(dialog.m_iconIndex, 13);
    EXPECT_TRUE(dialog.m_nameEntry);
    EXPECT_TRUE(dialog.m_caption.isEmpty());
}

TEST(ListDropDialogTest, ANameEntryOffersOnlyTheName)
{
    // No index requested in this test is -1, so finding 7 later proves that the dialog really
    // asked for its icon.
    int askedIndex = -1;
    // The image source is static and outlives this dialog. The lambda writes to a local by
    // reference, so the previous source goes back at the end.
    const auto previous = CListDropDialog::SetImageList([&askedIndex](int index) {
        askedIndex = index;
        QPixmap red(16, 16);
        red.fill(Qt::red);
        return QIcon(red);
    });
    CListDropDialog dialog;
    const QString ownCaption = dialog.windowTitle();
    dialog.m_iconIndex = 7;
    dialog.InitDialog();
    EXPECT_EQ(dialog.windowTitle(), ownCaption) << "an empty caption keeps the dialog's own";
    EXPECT_EQ(askedIndex, 7);
    // The pixmap is 16 by 16 and filled with one colour, so a pixel in its middle identifies it.
    EXPECT_EQ(dialog.iconLabel()->pixmap().toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_FALSE(dialog.nameEdit()->isReadOnly());
    const QList<QAbstractButton*> buttons = dialog.choices()->buttons();
    ASSERT_EQ(buttons.size(), 5);
    EXPECT_TRUE(buttons.at(0)->isEnabled());
    for (int place = 1; place < 5; ++place)
        EXPECT_FALSE(buttons.at(place)->isEnabled()) << place;
    // Text 57638 belongs to the first button in choice mode only, as the next test shows.
    EXPECT_NE(buttons.at(0)->text(), ResString(57638));
    dialog.nameEdit()->setText(QStringLiteral("Cousins"));
    dialog.Accept();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.m_name, QStringLiteral("Cousins"));
    EXPECT_EQ(dialog.m_choice, 0);
    CListDropDialog::SetImageList(previous);
}

TEST(ListDropDialogTest, AChoiceShowsTheNameReadOnlyAndReturnsTheCheckedButton)
{
    CListDropDialog dialog;
    // The mode, name and caption are set before InitDialog, which turns them into the read-only
    // field, the enabled buttons and the title.
    dialog.m_nameEntry = false;
    dialog.m_name = QStringLiteral("Emigrants");
    dialog.m_caption = QStringLiteral("Paste into Emigrants");
    dialog.InitDialog();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Paste into Emigrants"));
    EXPECT_TRUE(dialog.nameEdit()->isReadOnly());
    EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("Emigrants"));
    EXPECT_EQ(dialog.choices()->button(0)->text(), ResString(57638));
    for (QAbstractButton* button : dialog.choices()->buttons())
        EXPECT_TRUE(button->isEnabled());
    // The button is fetched by its group id, and that id comes back in m_choice: id 3 gives 3.
    dialog.choices()->button(3)->click();
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.m_choice, 3);
    EXPECT_EQ(dialog.m_name, QStringLiteral("Emigrants"));
}

} // namespace
