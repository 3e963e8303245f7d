// The GEDCOM export window driven from the real main window on the sample
// family: the File menu's export command opens it on the program's own
// export options, its pages change them as a user would, and its Export
// button writes the file those options make, byte for byte.
#include "support/SampleProgramFixture.h"

#include "support/SamplePeople.h"

#include "foundation/DateParser.h"
#include "platform/db/DbDatabase.h"
#include "gedcom/GEDCOMDoc.h"
#include "gedcom/export/GEDCOMExportOptionsDoc.h"
#include "ui/Commands.h"
#include "ui/MySheet.h"
#include "views/gedcom/ExportView.h"
#include "views/gedcom/GedcomWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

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
    // What an export of the options writes without the window, into a
    // folder of its own under the same file name.
    QByteArray ExportDirectly(CGEDCOMExportOptionsDoc& options, const QString& folder)
    {
        EXPECT_TRUE(QDir(dir.path()).mkdir(folder));
        options.m_strOutputPath = dir.filePath(folder + QStringLiteral("/family.ged"));
        CGEDCOMDoc direct;
        EXPECT_TRUE(direct.ExportGEDCOM(options));
        return ReadAll(options.m_strOutputPath);
    }
    // A choice made in a list as the user makes it.
    static void Choose(QComboBox* combo, int index)
    {
        ASSERT_GE(index, 0);
        ASSERT_LT(index, combo->count());
        combo->setCurrentIndex(index);
        emit combo->activated(index);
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
    EXPECT_EQ(WithoutClock(written), WithoutClock(ExportDirectly(*options, QStringLiteral("again"))));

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

// Every control of the five pages set as a user sets it: the options
// hold each value, and the file the window writes is what an export of
// those options writes.
TEST_F(ExportWindowTest, EveryControlOfThePagesReachesTheOptionsAndTheFile)
{
    db->Execute(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name]) VALUES (7, 'Ruth Field')"));
    CExportView* view = OpenExportWindow();
    ASSERT_NE(view, nullptr);
    CGEDCOMExportOptionsDoc* options = CGedcomWindows::Current()->exportOptions(CGEDCOMExportOptionsDoc::kKindGedcom);
    ASSERT_NE(options, nullptr);
    CGEDCOMExportOptionsDoc& o = *options;

    // Who: the restore box turned, the list cleared and two people typed
    // in, generations above and a date below.
    CExportGeneralPage* general = view->generalPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(CExportView::kGeneralPage));
    const int restoreBefore = o.m_bRestoreSelection;
    ASSERT_TRUE(general->restoreBox()->isEnabled());
    general->restoreBox()->click();
    general->button(CExportGeneralPage::kClear)->click();
    QTreeWidget* list = general->startList();
    for (int person : {kWilliam, kThomas}) {
        list->topLevelItem(list->topLevelItemCount() - 1)->setText(0, QString::number(person));
        QCoreApplication::processEvents();
    }
    general->ancestorButton(2)->click();
    general->ancestorGenerations()->setValue(2);
    general->ancestorDate()->setText(QStringLiteral("1750"));
    general->descendantButton(3)->click();
    general->descendantGenerations()->setValue(4);
    general->descendantDate()->setText(QStringLiteral("1900"));
    ASSERT_EQ(general->formatList()->count(), 1);
    Choose(general->formatList(), 0);

    // The header: a submitter, a note of two lines and a copyright.
    CExportGEDCOMPage* header = view->gedcomPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(CExportView::kGedcomPage));
    const int ruth = header->submitter()->findData(7);
    ASSERT_GT(ruth, 0);
    header->submitter()->setCurrentIndex(ruth);
    header->headerNote()->setPlainText(QStringLiteral("For the cousins\nand their children"));
    QLineEdit* copyright = header->copyright();
    copyright->setText(QStringLiteral("Copyright the Jones cousins"));
    emit copyright->textEdited(copyright->text());

    // The content: every box turned once, in an order in which each is
    // enabled when it is clicked and no rule moves one clicked before.
    CExportContentPage* content = view->contentPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(CExportView::kContentPage));
    int* const contentBoxes[] = {&o.m_bAlternateNames, &o.m_bIdentifiers, &o.m_bAttributes, &o.m_bIndividualFlags,
        &o.m_bAllParentLinks, &o.m_bAlternateEvents, &o.m_bGeneralNotes, &o.m_bResearchNotes, &o.m_bPlaces,
        &o.m_bReferencedSourcesOnly, &o.m_bCitations, &o.m_bSources, &o.m_bReferencedResearchersOnly,
        &o.m_bResearchers, &o.m_bMediaInline, &o.m_bMedia, &o.m_bCorrespondence, &o.m_bResearch, &o.m_bProjects,
        &o.m_bLists};
    QList<int> contentBefore;
    for (int* field : contentBoxes) {
        contentBefore.append(*field);
        QCheckBox* box = content->box(field);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isEnabled()) << box->text().toStdString();
        box->click();
    }
    // Sources and citations on, only-cited and only-named off, as they
    // stand by default: the order above turns each the other way.
    EXPECT_EQ(contentBefore, (QList<int>{1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0}));
    Choose(content->events(), 3);
    Choose(content->addresses(), 5);
    Choose(content->living(), 4);

    // The definitions and their language.
    CExportOtherContentPage* other = view->otherContentPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(CExportView::kOtherContentPage));
    int* const definitionBoxes[] = {&o.m_bSourceTemplates, &o.m_bEventTemplates, &o.m_bIndividualFlagDefinitions,
        &o.m_bPlaceFlagDefinitions, &o.m_bMediaFlagDefinitions, &o.m_bIdentifierTypes};
    for (int* field : definitionBoxes) {
        ASSERT_EQ(*field, 0);
        other->box(field)->click();
    }
    QComboBox* language = other->language();
    const int lastLanguage = language->count() - 1;
    ASSERT_GT(lastLanguage, 0);
    const int languageId = language->itemData(lastLanguage).toInt();
    ASSERT_GT(languageId, 0);
    Choose(language, lastLanguage);

    // The form: a destination that leaves every choice open, then each
    // choice the other way, a wider line, UTF-8 and the four boxes.
    CExportOptionsPage* format = view->optionsPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(CExportView::kOptionsPage));
    Choose(format->destination(), format->destination()->findText(QStringLiteral("ROOTSMAGIC")));
    EXPECT_EQ(o.m_nDestination, 7);
    ASSERT_EQ(o.m_bCitationMarkers, 1);
    ASSERT_TRUE(format->markersBox()->isEnabled());
    format->markersBox()->click();
    ASSERT_TRUE(format->formButton(2)->isEnabled());
    format->formButton(2)->click();
    ASSERT_TRUE(format->splitButton(0)->isEnabled());
    format->splitButton(0)->click();
    format->lineWidth()->setValue(100);
    emit format->lineWidth()->editingFinished();
    Choose(format->charSet(), 3);
    int* const privacyBoxes[] = {&o.m_bPrivateText, &o.m_bExcludedItems, &o.m_bUseTemplateFile, &o.m_bChangeDates};
    QList<int> privacyBefore;
    for (int* field : privacyBoxes) {
        privacyBefore.append(*field);
        format->box(field)->click();
    }

    answer = dir.filePath(QStringLiteral("family.ged"));
    view->button(CExportView::kExport)->click();
    Settle();
    const QByteArray written = ReadAll(answer);
    ASSERT_FALSE(written.isEmpty());

    // Each value as the pages set it.
    const CLineageStruct& selection = o.GetSelection();
    EXPECT_EQ(o.m_bRestoreSelection, restoreBefore ? 0 : 1);
    EXPECT_EQ(selection.m_Members, (QList<int>{kWilliam, kThomas}));
    EXPECT_EQ(selection.m_AncestorMode, 2);
    EXPECT_EQ(selection.m_AncestorGenerations, 2);
    EXPECT_EQ(selection.m_DescendantMode, 3);
    EXPECT_EQ(selection.m_DescendantGenerations, 4);
    for (const auto& [typed, stored] : {std::pair{QStringLiteral("1750"), selection.m_AncestorDateLimit},
             std::pair{QStringLiteral("1900"), selection.m_DescendantDateLimit}}) {
        QString text = typed;
        EXPECT_EQ(stored, ParseDate(text, 0, nullptr, QString())) << typed.toStdString();
        EXPECT_GT(stored, 0);
    }
    EXPECT_EQ(o.m_nFormatIndex, 0);
    EXPECT_EQ(o.m_nSubmitter, 7);
    EXPECT_EQ(o.m_strHeaderNote, QStringLiteral("For the cousins\nand their children"));
    EXPECT_EQ(o.m_strCopr, QStringLiteral("Copyright the Jones cousins"));
    for (qsizetype i = 0; i < contentBefore.size(); ++i)
        EXPECT_EQ(*contentBoxes[i], contentBefore[i] ? 0 : 1) << content->box(contentBoxes[i])->text().toStdString();
    EXPECT_EQ(o.m_nEvents, 3);
    EXPECT_EQ(o.m_nAddresses, 5);
    EXPECT_EQ(o.m_nLiving, 4);
    for (int* field : definitionBoxes)
        EXPECT_EQ(*field, 1);
    EXPECT_EQ(o.m_nLanguage, languageId);
    EXPECT_EQ(o.m_strDestination, QStringLiteral("ROOTSMAGIC"));
    EXPECT_EQ(o.m_bCitationMarkers, 0);
    EXPECT_EQ(o.m_nForm, 2);
    EXPECT_EQ(o.m_nSplitMode, 0);
    EXPECT_EQ(o.m_nLineWidth, 100);
    EXPECT_EQ(o.m_nCharSet, 3);
    for (qsizetype i = 0; i < privacyBefore.size(); ++i)
        EXPECT_EQ(*privacyBoxes[i], privacyBefore[i] ? 0 : 1) << i;

    // The header shows what the pages set.
    for (const char* line : {"\r\n1 DEST ROOTSMAGIC\r\n", "\r\n1 SUBM @SM7@\r\n", "\r\n1 COPR Copyright the Jones cousins\r\n",
             "\r\n1 CHAR UTF-8\r\n", "\r\n1 NOTE For the cousins and their children\r\n"})
        EXPECT_TRUE(written.contains(line)) << line;
    // The window only sets the options.
    EXPECT_EQ(WithoutClock(written), WithoutClock(ExportDirectly(o, QStringLiteral("again"))));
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
