/*
 * Checks how the tip dialog cuts a line into heading and text, where in the tip file it starts
 * reading, and what it leaves in the profile. The dialog keeps its state between showings in the
 * profile section Tip, so the tests close one CTipDlg and then look at the section or at a second
 * dialog. The section is removed before and after each test, so a stored position or choice cannot
 * leak into the next one.
 */
#include <gtest/gtest.h>

#include "platform/Profile.h"
#include "platform/ScopedAppServices.h"
#include "shell/TipDlg.h"

#include <QCheckBox>

#include "foundation/QStringPrinter.h"

namespace {

class TipDlgTest : public ::testing::Test
{
protected:
    void SetUp() override { Profile::RemoveSection(QStringLiteral("Tip")); }
    void TearDown() override { Profile::RemoveSection(QStringLiteral("Tip")); }
    ScopedAppServices m_services;
};

TEST_F(TipDlgTest, TipLinesSplitIntoHeadingAndText)
{
    struct Case
    {
        const char* line;
        bool isTip;
        const char* heading;
        const char* text;
    };
    const Case cases[] = {
        {"Files;Use the File menu\r\n", true, "Files", "Use the File menu"},
        {";starts with a semicolon\n", true, "", ";starts with a semicolon"},
        {"No heading here\n", true, "", "No heading here"},
        {"abcd\n", false, "", ""},
        {" indented tip line\n", false, "", ""},
        {"\ttabbed tip line\n", false, "", ""},
    };
    for (const Case& c : cases) {
        QString heading, text;
        EXPECT_EQ(CTipDlg::ParseTipLine(QString::fromLatin1(c.line), heading, text), c.isTip) << c.line;
        if (c.isTip) {
            EXPECT_EQ(heading, QString::fromLatin1(c.heading)) << c.line;
            EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.line;
        }
    }
}

TEST_F(TipDlgTest, EachShowingResumesAfterTheLastTipAndWraps)
{
    QStringList headings;
    {
        CTipDlg dialog;
        ASSERT_TRUE(dialog.IsFileOpen());
        EXPECT_TRUE(dialog.ShowAtStartup());
        headings << dialog.Heading();
        dialog.OnNextTip();
        headings << dialog.Heading();
    }
    EXPECT_EQ(headings, (QStringList{QStringLiteral("Welcome"), QStringLiteral("Opening a database")}));
    EXPECT_GT(Profile::GetProfileInt(QStringLiteral("Tip"), QStringLiteral("FilePos"), 0), 5);
    {
        CTipDlg dialog;
        EXPECT_EQ(dialog.Heading(), QStringLiteral("Finding people"));
        // Finding people is the third tip, so seven steps lead to the tenth and last one, and the
        // eighth step wraps.
        for (int i = 0; i < 7; ++i)
            dialog.OnNextTip();
        EXPECT_EQ(dialog.Heading(), QStringLiteral("Keyboard"));
        dialog.OnNextTip();
        EXPECT_EQ(dialog.Heading(), QStringLiteral("Welcome")) << "after the last tip comes the first";
    }
}

TEST_F(TipDlgTest, ASmallStoredPositionIsUsedAsItIs)
{
    // Position 3 skips the first three characters of Welcome, so reading starts inside the word
    // and the heading is "come".
    Profile::WriteProfileInt(QStringLiteral("Tip"), QStringLiteral("FilePos"), 3);
    CTipDlg dialog;
    EXPECT_EQ(dialog.Heading(), QStringLiteral("come"));
}

TEST_F(TipDlgTest, TheStartUpChoiceIsStoredOnClose)
{
    {
        CTipDlg dialog;
        dialog.findChild<QCheckBox*>()->setChecked(false);
        dialog.accept();
    }
    // The default passed here is 1, so a 0 can only come from a stored value.
    EXPECT_EQ(Profile::GetProfileInt(QStringLiteral("Tip"), QStringLiteral("StartUp"), 1), 0);
    CTipDlg again;
    EXPECT_FALSE(again.ShowAtStartup());
}

} // namespace
