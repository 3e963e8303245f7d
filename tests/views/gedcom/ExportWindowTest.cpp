// The GEDCOM export window driven from the real main window on the sample
// family: the File menu's export command opens it on the program's own
// export options, its pages change them as a user would, and its Export
// button writes the file those options make, byte for byte.
#include "support/SampleProgramFixture.h"

#include "gedcom/GEDCOMDoc.h"
#include "gedcom/export/GEDCOMExportOptionsDoc.h"
#include "ui/Commands.h"
#include "ui/MySheet.h"
#include "views/gedcom/ExportView.h"
#include "views/gedcom/GedcomWindows.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

namespace {

class ExportWindowTest : public SampleProgramTest
{
protected:
    void SetUp() override
    {
        SampleProgramTest::SetUp();
        previousPrompt = CTamrixApp::SetFilePrompt([this](QString& path, const QString&, bool open, int kind) {
            prompted.append(kind);
            path = answer;
            return !open && !answer.isEmpty();
        });
    }
    void TearDown() override
    {
        CTamrixApp::SetFilePrompt(previousPrompt);
        SampleProgramTest::TearDown();
    }
    CExportView* OpenExportWindow()
    {
        if (!frame->RunCommand(kCmdExportGedcom))
            return nullptr;
        Settle();
        const QList<CExportView*> views = frame->findChildren<CExportView*>();
        return views.size() == 1 ? views.front() : nullptr;
    }
    static QByteArray ReadAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The file without the header's clock line, which tells the second the
    // file was written.
    static QByteArray WithoutClock(QByteArray bytes)
    {
        const qsizetype time = bytes.indexOf("\r\n2 TIME ");
        if (time >= 0)
            bytes.remove(time, bytes.indexOf("\r\n", time + 2) - time);
        return bytes;
    }

    CTamrixApp::FilePrompt previousPrompt;
    QString answer;
    QList<int> prompted;
};

TEST_F(ExportWindowTest, TheFileIsWrittenWithTheOptionsSetOnThePages)
{
    CExportView* view = OpenExportWindow();
    ASSERT_NE(view, nullptr);
    CGEDCOMExportOptionsDoc* options = CGedcomWindows::Current()->exportOptions(CGEDCOMExportOptionsDoc::kKindGedcom);
    ASSERT_NE(options, nullptr);
    ASSERT_NE(options->m_bGeneralNotes, 0);

    // The content page: no general notes.
    ASSERT_TRUE(view->sheet()->SetActivePage(CExportView::kContentPage));
    view->contentPage()->box(&options->m_bGeneralNotes)->click();
    // The GEDCOM page: a copyright line typed.
    ASSERT_TRUE(view->sheet()->SetActivePage(CExportView::kGedcomPage));
    QLineEdit* copyright = view->gedcomPage()->copyright();
    copyright->setText(QStringLiteral("Copyright the Jones cousins"));
    emit copyright->textEdited(copyright->text());
    // The options page: a wider line, which the page keeps when left.
    ASSERT_TRUE(view->sheet()->SetActivePage(CExportView::kOptionsPage));
    view->optionsPage()->lineWidth()->setValue(120);
    EXPECT_TRUE(view->button(CExportView::kDefaults)->isEnabled());

    answer = dir.filePath(QStringLiteral("family.ged"));
    QPointer<CExportView> exporting(view);
    view->button(CExportView::kExport)->click();
    Settle();
    // A completed export closes its window.
    EXPECT_FALSE(exporting);
    EXPECT_EQ(prompted, QList<int>{CApplicationHost::kFileGedcom});
    EXPECT_EQ(options->m_bGeneralNotes, 0);
    EXPECT_EQ(options->m_strCopr, QStringLiteral("Copyright the Jones cousins"));
    EXPECT_EQ(options->m_nLineWidth, 120);

    const QByteArray written = ReadAll(answer);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_TRUE(written.contains("\r\n1 COPR Copyright the Jones cousins\r\n"));
    EXPECT_TRUE(written.endsWith("0 TRLR\r\n"));

    // What the window wrote is what an export of its options writes: the
    // window only sets them.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("again")));
    options->m_strOutputPath = dir.filePath(QStringLiteral("again/family.ged"));
    CGEDCOMDoc direct;
    ASSERT_TRUE(direct.ExportGEDCOM(*options));
    EXPECT_EQ(WithoutClock(written), WithoutClock(ReadAll(options->m_strOutputPath)));

    // ... and the options set on the pages made a difference.
    CGEDCOMExportOptionsDoc defaults;
    defaults.Initialize(CGEDCOMExportOptionsDoc::kKindGedcom);
    defaults.m_pDatabase = database;
    defaults.LoadDatabaseDefaults();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("defaults")));
    defaults.m_strOutputPath = dir.filePath(QStringLiteral("defaults/family.ged"));
    defaults.GetSelection() = options->GetSelection();
    CGEDCOMDoc plain;
    ASSERT_TRUE(plain.ExportGEDCOM(defaults));
    const QByteArray withDefaults = ReadAll(defaults.m_strOutputPath);
    EXPECT_FALSE(withDefaults.contains("Copyright the Jones cousins"));
    EXPECT_NE(WithoutClock(written), WithoutClock(withDefaults));
}

// A cancelled file question leaves the window open with what its pages
// hold, and writes nothing.
TEST_F(ExportWindowTest, ACancelledFileQuestionKeepsTheWindow)
{
    CExportView* view = OpenExportWindow();
    ASSERT_NE(view, nullptr);
    QPointer<CExportView> open(view);
    ASSERT_TRUE(view->sheet()->SetActivePage(CExportView::kGedcomPage));
    QLineEdit* copyright = view->gedcomPage()->copyright();
    copyright->setText(QStringLiteral("Kept"));
    emit copyright->textEdited(copyright->text());
    view->button(CExportView::kExport)->click();
    Settle();
    ASSERT_TRUE(open);
    EXPECT_EQ(prompted, QList<int>{CApplicationHost::kFileGedcom});
    EXPECT_EQ(CGedcomWindows::Current()->exportOptions(CGEDCOMExportOptionsDoc::kKindGedcom)->m_strCopr,
        QStringLiteral("Kept"));
    EXPECT_EQ(view->gedcomPage()->copyright()->text(), QStringLiteral("Kept"));
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.ged")}).isEmpty());
}

// Saving the options never replaces a family database: the user is told,
// and the database is left as it was.
TEST_F(ExportWindowTest, SavingTheOptionsNeverReplacesTheFamilyDatabase)
{
    CExportView* view = OpenExportWindow();
    ASSERT_NE(view, nullptr);
    const QByteArray before = ReadAll(samplePath);
    answer = samplePath;
    view->button(CExportView::kSaveOptions)->click();
    Settle();
    EXPECT_EQ(prompted, QList<int>{CApplicationHost::kFileExportOptions});
    EXPECT_EQ(ReadAll(samplePath), before);
    ASSERT_FALSE(messages.isEmpty());

    // An option file of its own is written, and asked about before it is
    // replaced.
    answer = dir.filePath(QStringLiteral("Mine.txo"));
    view->button(CExportView::kSaveOptions)->click();
    CGEDCOMExportOptionsDoc reread;
    EXPECT_TRUE(reread.OpenFile(answer));
    const qsizetype asked = messages.size();
    answers = {7}; // No
    view->button(CExportView::kSaveOptions)->click();
    EXPECT_EQ(messages.size(), asked + 1);
}

} // namespace
