/*
 * Opens the About box's documents and checks what they show and what becomes of the files unpacked
 * for them. The fixture uses the real message service but replaces the dialog's runner, so no box
 * waits for a user: the runner copies heading and text into m_shown and answers with the default
 * button. Tests click a button or call ShowDocument, then read m_shown. A test that also wants to
 * know whether the files exist while a box is up must set m_dialog first. TearDown undoes the
 * runner, the resource locator and the language folder, which outlast a test.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>

#include "foundation/LanguageResources.h"
#include "foundation/StringLoader.h"
#include "platform/ResourceFiles.h"
#include "platform/ScopedAppServices.h"
#include "shell/AboutDlg.h"
#include "shell/TamrixApp.h"
#include "ui/RichMessageBox.h"
#include "ui/RichMessageService.h"

namespace {

// Runs the About box's documents through the real message dialog, answered
// at once, and keeps what each showed.
class AboutDlgTest : public ::testing::Test
{
protected:
    // Plain copies, taken while the box is up, so they can be read after the box is gone.
    struct Shown
    {
        QString heading;
        QString text;
        bool documentFileExists = false;
    };

    void SetUp() override
    {
        AppServices::installMessageService(std::make_unique<RichMessageService>());
        m_previousLocator = SetLanguageResourceLocator(LanguageResourceFile);
        m_previousRunner = CRichMessageBox::SetRunner([this](CRichMessageBox& box) {
            Shown shown;
            // A box may come without a heading control, which then counts as an empty heading.
            shown.heading = box.headingControl() ? box.headingControl()->toPlainText() : QString();
            shown.text = box.messageControl()->toPlainText();
            // One existing file is enough to set the flag. With no dialog given, the check is
            // skipped and the flag stays false.
            if (m_dialog) {
                for (const QString& path : m_dialog->unpackedFiles())
                    shown.documentFileExists = shown.documentFileExists || QFileInfo::exists(path);
            }
            m_shown.append(shown);
            return box.defaultButtonId();
        });
    }
    void TearDown() override
    {
        CRichMessageBox::SetRunner(m_previousRunner);
        SetLanguageResourceLocator(m_previousLocator);
        // Undoes the folder set by the missing-document test, even when an ASSERT ends that test
        // early.
        SetLanguageFileFolder(QString());
    }

    ScopedAppServices services;
    CRichMessageBox::Runner m_previousRunner;
    LanguageResourceLocator m_previousLocator;
    // Not owned. It must be null again before the dialog it points to is destroyed, as the runner
    // follows it at every box.
    CAboutDlg* m_dialog = nullptr;
    QList<Shown> m_shown;
};

} // namespace

TEST_F(AboutDlgTest, ShowsTheVersionAndTheBuildDate)
{
    CAboutDlg dialog;
    EXPECT_EQ(dialog.versionLabel()->text(), CTamrixApp::GetVersionString() + QStringLiteral(" U"));
    // Spelled out besides the computed form above, so a change of version has to be made here too.
    EXPECT_EQ(dialog.versionLabel()->text(), QStringLiteral("1.0.0 U"));
    ASSERT_TRUE(CAboutDlg::BuildDate().isValid());
    EXPECT_EQ(dialog.dateLabel()->text(), CAboutDlg::FormatBuildDate(CAboutDlg::BuildDate()));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Tamrix Family History"));
    struct Case
    {
        QDate date;
        const char* shown;
    };
    // The day has no leading zero and the month is the short English name: 3 December 2026 becomes
    // "3 Dec 2026".
    for (const Case& c : {Case{QDate(2026, 12, 3), "3 Dec 2026"}, Case{QDate(1999, 1, 31), "31 Jan 1999"},
             Case{QDate(2031, 5, 10), "10 May 2031"}})
        EXPECT_EQ(CAboutDlg::FormatBuildDate(c.date), QString::fromLatin1(c.shown));
}

TEST_F(AboutDlgTest, EachButtonShowsItsDocumentAndTheFilesGoWithTheDialog)
{
    // Lives outside the dialog's block, so the paths can still be tested once the destructor has
    // run.
    QStringList unpacked;
    {
        CAboutDlg dialog;
        m_dialog = &dialog;
        dialog.button(CAboutDlg::kProgramButton)->click();
        dialog.button(CAboutDlg::kThanksButton)->click();
        // Stops the test before the entries are indexed if a click showed nothing.
        ASSERT_EQ(m_shown.size(), 2);
        EXPECT_EQ(m_shown[0].heading, QStringLiteral("Tamrix Family History"));
        EXPECT_TRUE(m_shown[0].text.contains(QStringLiteral("Copyright (C) Quillfern Works"))) << m_shown[0].text.toStdString();
        EXPECT_TRUE(m_shown[0].documentFileExists);
        EXPECT_EQ(m_shown[1].heading, QStringLiteral("Acknowledgements"));
        EXPECT_TRUE(m_shown[1].text.contains(QStringLiteral("SQLite"))) << m_shown[1].text.toStdString();
        EXPECT_FALSE(m_shown[1].text.contains(QStringLiteral("Quillfern")));
        unpacked = dialog.unpackedFiles();
        ASSERT_EQ(unpacked.size(), 2);
        for (const QString& path : unpacked)
            EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        m_dialog = nullptr;
    }
    for (const QString& path : unpacked)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
}

TEST_F(AboutDlgTest, AMissingDocumentIsReported)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // The folder exists but holds no document, so showing one must end in the error box with
    // nothing unpacked.
    SetLanguageFileFolder(empty.path() + QLatin1Char('/'));
    CAboutDlg dialog;
    dialog.ShowDocument(CAboutDlg::kThanksButton);
    ASSERT_EQ(m_shown.size(), 1);
    EXPECT_EQ(m_shown[0].heading, QStringLiteral("ERROR:"));
    EXPECT_TRUE(m_shown[0].text.contains(QStringLiteral("355"))) << m_shown[0].text.toStdString();
    EXPECT_TRUE(dialog.unpackedFiles().isEmpty());
}
