// Every save of the program, pointed at a family database: the database is
// never replaced, whatever the file's name and however every question is
// answered, and the user is told what the file is.
#include "support/SampleProgramFixture.h"

#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "gedcom/GEDCOMDoc.h"
#include "gedcom/export/GEDCOMExportOptionsDoc.h"
#include "layout/GenWebDoc.h"
#include "platform/MessageBoxes.h"
#include "platform/ZipArchive.h"
#include "queries/QueryDoc.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reports/GenRepDoc.h"
#include "reportdefs/RepSection.h"
#include "shell/MainFrameCommands.h"
#include "ui/Commands.h"
#include "ui/MyFileDialog.h"
#include "ui/SaveFileDialog.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/ChartView.h"
#include "views/charts/ChartWindows.h"
#include "views/layout/GenRepView.h"
#include "views/layout/GenView.h"
#include "views/layout/PageLayoutDocument.h"
#include "views/layout/RegisterViews.h"
#include "views/reports/RepOptionsView.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>

namespace {

// Reads a whole file, or returns an empty array when it can't be opened. Missing and empty files
// look alike here, so a comparison means something only when one side is known to hold data.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs each test in the sample program with a spare family database in its scratch folder. A test
// aims a save at familyPath or at a renamed copy, then compares the file with familyBytes, read
// before any save took place.
class SaveTargetsTest : public SampleProgramTest
{
protected:
    void SetUp() override
    {
        SampleProgramTest::SetUp();
        // Another family database in the folder, the file a careless click
        // would pick.
        familyPath = dir.filePath(QStringLiteral("family.tdb"));
        ASSERT_TRUE(CopySampleFamily(familyPath));
        familyBytes = Bytes(familyPath);
        // Guards the baseline: if the read had failed, familyBytes would be empty and an emptied
        // or missing target would still compare equal. A SQLite 3 file starts with this text.
        ASSERT_TRUE(familyBytes.startsWith("SQLite format 3"));
        // Yes to every question there is.
        for (int i = 0; i < 20; ++i)
            answers.append(IDYES);
    }
    void TearDown() override
    {
        CRepOptionsView::SetSavePrompt(previousReportSave);
        CChartOptionsView::SetSavePrompt(previousChartSave);
        CGenView::SetPathPrompt(previousPathPrompt);
        SampleProgramTest::TearDown();
    }

    // A copy of the family database under another name.
    QString FamilyAs(const QString& name)
    {
        const QString path = dir.filePath(name);
        // QFile::copy doesn't overwrite, so a name already present in the folder fails the
        // expectation; use each name once per test.
        EXPECT_TRUE(QFile::copy(familyPath, path));
        return path;
    }
    // The database is whole and the user was told what it is.
    void ExpectKeptAndNamed(const QString& path)
    {
        EXPECT_EQ(Bytes(path), familyBytes) << path.toStdString();
        // The text is searched in the joined list of messages, so callers clear messages first;
        // otherwise the refusal of an earlier target would satisfy the check for this one.
        EXPECT_TRUE(messages.join(u'|').contains(QStringLiteral("is a family database")))
            << messages.join(u'|').toStdString();
    }
    // Null when no subwindow is active. The qobject_cast around each call passes null on and also
    // yields null for another class of view, so one null check in the caller covers both.
    QWidget* ActiveWidget() const
    {
        QMdiSubWindow* window = frame->mdiArea()->activeSubWindow();
        return window ? window->widget() : nullptr;
    }
    // Goes through the program as a user would: the template command opens the options view, a
    // member is put in, and OnGenerate leaves the chart's view active. Returns null if either view
    // isn't the expected one.
    CGenChartView* GenerateChart()
    {
        EXPECT_TRUE(frame->RunCommand(CChartWindows::TemplateCommand(CChartOptionsDoc::kDescendant, 0)));
        Settle();
        auto* options = qobject_cast<CChartOptionsView*>(ActiveWidget());
        EXPECT_NE(options, nullptr);
        if (!options)
            return nullptr;
        options->options().GetLineage().m_Members = {1};
        EXPECT_TRUE(options->OnGenerate());
        Settle();
        return qobject_cast<CGenChartView*>(ActiveWidget());
    }
    // Builds a one-paragraph report by hand and opens it. Ownership is handed on at each step: the
    // options go to the report, the report to the page layout document, and that to
    // OpenReportDocument, so the local pointers are null afterwards and the report must be
    // complete before it is opened.
    CGenRepView* ShowReport()
    {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->m_ReportType = 1;
        auto report = std::make_unique<CGenRepDoc>();
        report->SetupFromOptions(std::move(options), CGenDoc::kRtf);
        report->m_title = QStringLiteral("Whitfield");
        CRepSection* section = report->AddReportSection(std::make_unique<CRepSection>());
        report->BuildHeaderParts(*section);
        report->SetCurrentSection(section);
        report->BeginParagraph(false);
        // The text is RTF source: the escaped backslash reaches the report as a single one, giving
        // the control word that ends a paragraph. The report save test looks for these same words
        // in the written file.
        report->m_text += QStringLiteral("Whitfield paragraph.\\par");
        report->FlushText(true, false);
        auto* view = qobject_cast<CGenRepView*>(
            LayoutViews::OpenReportDocument(std::make_unique<CPageLayoutDocument>(std::move(report))));
        Settle();
        return view;
    }

    QString familyPath;
    QByteArray familyBytes;
    CRepOptionsView::SavePrompt previousReportSave;
    CChartOptionsView::SavePrompt previousChartSave;
    CGenView::PathPrompt previousPathPrompt;
};

} // namespace

// The two refused targets differ in name only: one is family.tdb itself, the other holds the same
// bytes as Whitfield.tro, so a check of the extension alone would not pass both.
TEST_F(SaveTargetsTest, ReportOptionsSavedOverAFamilyDatabaseLeaveItWhole)
{
    auto* menu = frame->menuBar()->findChild<QMenu*>(QStringLiteral("reportsMenu"));
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("report1"))
            action->trigger();
    }
    Settle();
    auto* view = qobject_cast<CRepOptionsView*>(ActiveWidget());
    ASSERT_NE(view, nullptr);
    // The family database as it is, then under the options' own extension.
    for (const QString& target : {familyPath, FamilyAs(QStringLiteral("Whitfield.tro"))}) {
        messages.clear();
        previousReportSave = CRepOptionsView::SetSavePrompt([target](QString& path) {
            path = target;
            return true;
        });
        EXPECT_FALSE(view->OnSaveAs());
        ExpectKeptAndNamed(target);
    }
    // A name typed without an extension becomes an options file of its own.
    messages.clear();
    CRepOptionsView::SetSavePrompt([this](QString& path) {
        path = dir.filePath(QStringLiteral("family"));
        return true;
    });
    ASSERT_TRUE(view->OnSaveAs()) << messages.join(u'|').toStdString();
    EXPECT_TRUE(Bytes(dir.filePath(QStringLiteral("family.tro"))).startsWith("TMRXROPT"));
    EXPECT_EQ(Bytes(familyPath), familyBytes);
}

TEST_F(SaveTargetsTest, ChartOptionsSavedOverAFamilyDatabaseLeaveItWhole)
{
    ASSERT_TRUE(frame->RunCommand(CChartWindows::TemplateCommand(CChartOptionsDoc::kDescendant, 0)));
    Settle();
    auto* view = qobject_cast<CChartOptionsView*>(ActiveWidget());
    ASSERT_NE(view, nullptr);
    for (const QString& target : {familyPath, FamilyAs(QStringLiteral("Descendants.tco"))}) {
        messages.clear();
        previousChartSave = CChartOptionsView::SetSavePrompt([target](QString& path) {
            path = target;
            return true;
        });
        // False alone would also fit a save that was abandoned silently; the message checked next
        // shows that the target was looked at and refused.
        EXPECT_FALSE(view->OnSave());
        ExpectKeptAndNamed(target);
    }
}

// Covers the chart's own file type and its picture types through the same Save As command. All
// copies are made before the loop starts, since the braced list is evaluated once.
TEST_F(SaveTargetsTest, AChartSavedAsAChartOrAPictureOverAFamilyDatabaseLeavesItWhole)
{
    CGenChartView* view = GenerateChart();
    ASSERT_NE(view, nullptr);
    for (const QString& target : {familyPath, FamilyAs(QStringLiteral("chart.tct")),
             FamilyAs(QStringLiteral("chart.png")), FamilyAs(QStringLiteral("chart.jpg"))}) {
        messages.clear();
        previousPathPrompt = CGenView::SetPathPrompt([target](const QString&, const QString&) { return target; });
        // The command runs and answers that nothing was saved.
        EXPECT_FALSE(frame->RunCommand(kCmdFileSaveAs));
        Settle();
        ExpectKeptAndNamed(target);
    }
    // A picture of the same kind is replaced.
    const QString png = dir.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(view->SaveAs(png));
    ASSERT_TRUE(view->SaveAs(png));
    // A PNG file starts with byte 0x89 and the letters PNG; the escape ends after 89 because P is
    // not a hexadecimal digit.
    EXPECT_TRUE(Bytes(png).startsWith("\x89PNG"));
}

TEST_F(SaveTargetsTest, AReportSavedInEachFormatOverAFamilyDatabaseLeavesItWhole)
{
    CGenRepView* view = ShowReport();
    ASSERT_NE(view, nullptr);
    for (const QString& target : {familyPath, FamilyAs(QStringLiteral("Whitfield.trt")),
             FamilyAs(QStringLiteral("Whitfield.rtf")), FamilyAs(QStringLiteral("Whitfield.txt")),
             FamilyAs(QStringLiteral("Whitfield.htm"))}) {
        messages.clear();
        previousPathPrompt = CGenView::SetPathPrompt([target](const QString&, const QString&) { return target; });
        // Unlike the chart's command, this one returns true though nothing is saved, so the
        // refusal shows only in the file's bytes and the message.
        ASSERT_TRUE(frame->RunCommand(kCmdFileSaveAs));
        Settle();
        ExpectKeptAndNamed(target);
    }
    // An RTF file is replaced by the report's RTF.
    const QString rtf = dir.filePath(QStringLiteral("earlier.rtf"));
    {
        QFile earlier(rtf);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("{\\rtf1 earlier}");
    }
    messages.clear();
    CGenView::SetPathPrompt([rtf](const QString&, const QString&) { return rtf; });
    ASSERT_TRUE(frame->RunCommand(kCmdFileSaveAs));
    Settle();
    // The earlier file lacks these words, so finding them proves the replacement. A search is used
    // because RTF markup stands around the text.
    EXPECT_TRUE(Bytes(rtf).contains("Whitfield paragraph.")) << messages.join(u'|').toStdString();
}

// Calls each writer directly, without its dialog. How a refusal is told differs: some show a
// message, others hand the text back in an error string or in LastError, so the blocks look in
// different places.
TEST_F(SaveTargetsTest, TheOtherWritersRefuseAFamilyDatabaseAndSaySo)
{
    // GEDCOM export.
    {
        messages.clear();
        const QString target = FamilyAs(QStringLiteral("family.ged"));
        CGEDCOMExportOptionsDoc options;
        options.Initialize(CGEDCOMExportOptionsDoc::kKindGedcom);
        options.m_pDatabase = database;
        options.m_strOutputPath = target;
        CGEDCOMDoc gedcom;
        EXPECT_FALSE(gedcom.ExportGEDCOM(options));
        ExpectKeptAndNamed(target);
        // The export options file.
        QString error;
        // Writes to familyPath itself, and the refusal comes back through error rather than
        // messages, so ExpectKeptAndNamed doesn't fit here.
        EXPECT_FALSE(options.SaveFile(familyPath, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("is a family database"))) << error.toStdString();
        EXPECT_EQ(Bytes(familyPath), familyBytes);
    }
    // A saved query.
    {
        messages.clear();
        CQueryDoc query(database, false);
        EXPECT_FALSE(query.OnSaveDocument(FamilyAs(QStringLiteral("births.tqy"))));
        ExpectKeptAndNamed(dir.filePath(QStringLiteral("births.tqy")));
    }
    // A backup archive.
    {
        ZipArchive archive;
        const QString target = FamilyAs(QStringLiteral("backup.zip"));
        EXPECT_FALSE(archive.Create(target));
        EXPECT_TRUE(archive.LastError().contains(QStringLiteral("is a family database")));
        EXPECT_EQ(Bytes(target), familyBytes);
    }
    // A picture of the window.
    {
        messages.clear();
        const QString target = FamilyAs(QStringLiteral("window.png"));
        EXPECT_FALSE(CMainFrameCommands::SaveWindowPicture(frame, target));
        ExpectKeptAndNamed(target);
    }
    // A web page saved elsewhere.
    {
        const QString page = dir.filePath(QStringLiteral("page.htm"));
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body>page</body></html>");
        file.close();
        CGenWebDoc web;
        web.m_pathName = page;
        const QString target = FamilyAs(QStringLiteral("copy.htm"));
        EXPECT_FALSE(web.SaveAs(target).saved);
        EXPECT_EQ(Bytes(target), familyBytes);
    }
    // A new family database over a file of another kind.
    {
        messages.clear();
        const QString gedcom = dir.filePath(QStringLiteral("tree.tdb"));
        QFile file(gedcom);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0 HEAD\r\n1 SOUR X\r\n0 TRLR\r\n");
        file.close();
        // The name ends in .tdb but the content is GEDCOM text, so the refusal has to come from
        // looking into the file. Null means no database was made.
        EXPECT_EQ(app->NewDatabase(gedcom), nullptr);
        EXPECT_EQ(Bytes(gedcom), QByteArray("0 HEAD\r\n1 SOUR X\r\n0 TRLR\r\n"));
        EXPECT_TRUE(messages.join(u'|').contains(QStringLiteral("is a GEDCOM file"))) << messages.join(u'|').toStdString();
    }
}

// The steps depend on each other: the typed name and the asked flag carry over from one
// CheckFileName call to the next, so their order matters.
TEST_F(SaveTargetsTest, TheSaveDialogOffersItsOwnTypeAndRefusesAFamilyDatabaseBeforeAsking)
{
    const std::unique_ptr<CMyFileDialog> dialog =
        MakeSaveFileDialog(frame, QStringLiteral("Save"), dir.path(), {SaveFileTypes::ReportOptions()});
    EXPECT_EQ(dialog->nameFilters(), QStringList{SaveFileTypes::ReportOptions().filter});
    EXPECT_TRUE(dialog->nameFilters().first().endsWith(QStringLiteral("(*.tro)")));
    bool asked = false;
    // The assignment both records the question and answers it with yes.
    dialog->SetOverwriteAsker([&asked](const QString&) { return asked = true; });
    // A family database's own name is turned into an options file's.
    dialog->setTypedName(QStringLiteral("family.tdb"));
    // This check changes family.tdb to family.tro and returns false. The next one, with nothing
    // typed in between, therefore runs on family.tro, which exists by then.
    EXPECT_FALSE(dialog->CheckFileName());
    EXPECT_EQ(dialog->typedName(), QStringLiteral("family.tro"));
    // A family database under the options' extension is named, not offered to replace.
    FamilyAs(QStringLiteral("family.tro"));
    messages.clear();
    EXPECT_FALSE(dialog->CheckFileName());
    EXPECT_FALSE(asked);
    ExpectKeptAndNamed(dir.filePath(QStringLiteral("family.tro")));
    // A name without an extension takes the type's; a real options file is
    // replaced only after the question.
    {
        QFile options(dir.filePath(QStringLiteral("Whitfield.tro")));
        ASSERT_TRUE(options.open(QIODevice::WriteOnly));
        options.write("TMRXROPT3605");
    }
    dialog->setTypedName(QStringLiteral("Whitfield"));
    EXPECT_TRUE(dialog->CheckFileName());
    EXPECT_TRUE(asked);
    EXPECT_EQ(dialog->typedName(), QStringLiteral("Whitfield.tro"));
}
