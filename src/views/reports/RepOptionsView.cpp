#include "views/reports/RepOptionsView.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "database/LineageStruct.h"
#include "reportdefs/ReportKinds.h"
#include "reportdefs/RepSectionList.h"
#include "reportdefs/RepSelectionRules.h"
#include "reportdefs/RepWebSettings.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportOptionStrings.h"
#include "reportdefs/ReportTypes.h"
#include "ui/ApplicationHost.h"
#include "ui/FrameHost.h"
#include "ui/MySheet.h"
#include "ui/RichMessageBox.h"
#include "ui/ViewKinds.h"
#include "views/reports/RepBodyPages.h"
#include "views/reports/RepColumnDialog.h"
#include "views/reports/RepIndividualsPage.h"
#include "views/reports/RepOContentPage.h"
#include "views/reports/RepOptionsFile.h"
#include "views/reports/RepSectionsPage.h"
#include "views/layout/GenRepView.h"
#include "views/layout/PageLayoutDocument.h"
#include "views/layout/RegisterViews.h"
#include "reports/GenRepDoc.h"
#include "reports/KeyPersonSections.h"
#include "ui/ControlNames.h"
#include "database/BrowserCategories.h"
#include "database/MarkedRecords.h"
#include "model/MemorySet.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"

#include <QApplication>
#include <QFile>
#include <QDir>
#include <QPointer>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QVBoxLayout>

namespace {

// The file named cannot be opened.
constexpr int kStrCannotOpenFile = 61697;

struct ReportWebPrompts
{
    CRepOptionsView::FolderPrompt folder;
    CRepOptionsView::PrefixPrompt prefix;
};

ReportWebPrompts& InstalledReportWebPrompts()
{
    static ReportWebPrompts prompts;
    return prompts;
}

} // namespace

void CRepOptionsView::SetWebPrompts(FolderPrompt folder, PrefixPrompt prefix)
{
    InstalledReportWebPrompts() = {std::move(folder), std::move(prefix)};
}

bool CRepOptionsView::SettleWebSettings(WebTarget& target)
{
    COptionsDoc& prefs = GetOptionsDoc();
    QString folder = prefs.LocalFolder;
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    if (RepWebSettings::MustAskFolder(folder, prefs.FolderPrompt != 0)) {
        bool chosen = false;
        if (InstalledReportWebPrompts().folder) {
            chosen = InstalledReportWebPrompts().folder(folder);
        } else {
            const QString picked =
                QFileDialog::getExistingDirectory(this, ResString(RepStr::kFolderCaption), folder);
            chosen = !picked.isEmpty();
            if (chosen)
                folder = picked;
        }
        if (!chosen || !QFileInfo(folder).isDir())
            return false;
        prefs.LocalFolder = folder;
        prefs.SavePathsAndLayout();
    }
    target.folder = QDir(folder).absolutePath() + u'/';

    // The first person of the selection names the pages of "[WEB]".
    const CRepOptionsDoc& doc = options();
    const QList<int>& members = doc.GetLineage().m_Members;
    QString firstName;
    if (!members.isEmpty() && members.first() > 0 && doc.m_pDatabaseDoc)
        firstName = RepSelectionRules::RecordName(doc.m_pDatabaseDoc->GetDatabase(), doc.m_ReportType, members.first());
    if (firstName.startsWith(u'['))
        firstName.clear();
    firstName.remove(u'/');
    QString prefix = RepWebSettings::ExpandPrefix(prefs.Prefix, doc.m_ReportType, firstName,
                                                  CRepOptionsDoc::GetTypeName(doc.m_ReportType));
    if (prefs.PrefixPrompt) {
        bool chosen = false;
        if (InstalledReportWebPrompts().prefix) {
            chosen = InstalledReportWebPrompts().prefix(prefix);
        } else {
            prefix = QInputDialog::getText(this, ResString(RepStr::kPrefixCaption), ResString(RepStr::kPrefixCaption),
                                           QLineEdit::Normal, prefix, &chosen);
        }
        if (!chosen)
            return false;
    }
    target.prefix = RepWebSettings::SafePrefix(prefix);

    const RepWebSettings::ReplacePlan plan =
        RepWebSettings::PlanReplace(folder, target.prefix, prefs.RemoveExisting, prefs.ConfirmReplace != 0);
    if (plan.questionId
        && !ConfirmBox(QStringLiteral("%s"), RepWebSettings::ReplaceQuestion(plan, folder, target.prefix)))
        return false;
    // Nothing is removed yet: the earlier pages stay until the new ones
    // are written whole, so a run that fails or is cancelled leaves the
    // user's site as it was.
    target.earlier = plan;
    return true;
}

CRepOptionsView::SavePrompt CRepOptionsView::SetSavePrompt(SavePrompt prompt)
{
    return InstallSavePrompt(kViewReportOptions, std::move(prompt));
}

CRepOptionsView::CRepOptionsView(CRepOptionsFile& file, CTamrixDoc* database, QWidget* parent)
    : COptionsWindow(database, kViewReportOptions, parent)
    , m_file(file)
{
    SetOptionsView(true);
    SetFullSheet(true);
    SetCommandLabel(kColumnProperties, RepStr::kColumnCommand);
    // The pages of the type, in sheet order.
    m_individuals = new CRepIndividualsPage;
    m_sections = new CRepSectionsPage;
    const ReportKindRow* kind = FindReportKind(options().m_ReportType);
    const unsigned pages = kind ? kind->pages : unsigned(ReportPages::kNarrativeSet);
    const auto has = [pages](unsigned page) { return (pages & page) != 0; };
    m_headers = new CRepHeadersPage;
    m_pages = {m_individuals, new CRepFrontPage, m_sections, new CRepBackPage, m_headers};
    if (has(ReportPages::kContent))
        m_pages.append(new CRepContentPage);
    if (has(ReportPages::kColumns)) {
        m_columns = new CRepOContentPage;
        m_pages.append(m_columns);
    }
    if (has(ReportPages::kCalendarContent))
        m_pages.append(new CRepCalContentPage);
    if (has(ReportPages::kSort))
        m_pages.append(new CRepSortPage);
    if (has(ReportPages::kMedia))
        m_pages.append(new CRepMediaPage);
    if (has(ReportPages::kCalendarMedia))
        m_pages.append(new CRepCalMediaPage);
    if (has(ReportPages::kNarrative))
        m_pages.append(new CRepNarrativePage);
    if (has(ReportPages::kDetail))
        m_pages.append(new CRepDetailPage);
    m_pages.append(new CRepFormatPage);
    m_pages.append(new CRepFramesPage);
    for (CRepOptionsPage* page : std::as_const(m_pages))
        AddOptionsPage(page);

    m_run = AddButton(kRun, u"runButton", ResString(RepStr::kButtonRun), [this] { OnRun(); });
    m_saveAs = AddButton(kSaveAs, u"saveAsButton", ResString(RepStr::kButtonSave), [this] { OnSaveAs(); });
    m_revert = AddButton(kRevert, u"revertButton", ResString(RepStr::kButtonRevert), [this] { OnRevert(); });
    m_reset = AddButton(kReset, u"resetButton", ResString(RepStr::kButtonReset), [this] { OnReset(); });
    m_close = AddButton(kClose, u"closeButton", ResString(RepStr::kButtonClose), [this] { OnClose(); });
    PlaceButtons(ButtonRow::AboveSheet, m_close);
}

QList<CRepOptionsPage*> CRepOptionsView::pages() const
{
    return PagesAs<CRepOptionsPage>();
}

CRepOptionsView::~CRepOptionsView() = default;

CRepOptionsDoc& CRepOptionsView::options() const
{
    return m_file.options;
}

QString CRepOptionsView::Caption() const
{
    const QString typeName = ReportKindName(options().m_ReportType);
    const QString title = database() ? QFileInfo(database()->GetPathName()).completeBaseName() : QString();
    const QString path = m_file.path.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(m_file.path);
    return QStringLiteral("%1: %2%3").arg(title, typeName, path);
}

void CRepOptionsView::OnInitialUpdate()
{
    if (isInitialised())
        return;
    if (!options().m_pDatabaseDoc)
        options().m_pDatabaseDoc = database();
    // The pages know their options before the sheet shows the first one.
    SetUpPages();
    COptionsWindow::OnInitialUpdate();
    ShowRecord();
    const QString caption = Caption();
    SetFrameTitle(caption);
    setWindowTitle(caption);
    m_resetEnabled = true;
    RefreshButtons();
    EnableHeadersPage();
    if (m_columns) {
        // The list columns page builds its lists before the user sees it.
        sheet()->SetActivePage(m_columns);
        sheet()->SetActivePage(m_individuals);
    }
}

void CRepOptionsView::SetUpPages()
{
    CRepOptionsDoc& doc = options();
    doc.DeleteCachedObjects();
    doc.m_GenerationsCache = 1;
    if (database())
        doc.m_ResearcherId = database()->GetCurrentResearcher();
    for (CRepOptionsPage* page : std::as_const(m_pages))
        page->Attach(this);
    // The sections read from a file stay; the types without key people get
    // their body sections, and the switches put their sections in place.
    RepSectionList::PrepareSectionsWithoutPeople(doc);
    ApplySectionSwitches();
}

void CRepOptionsView::ApplySectionSwitches()
{
    CRepOptionsDoc& doc = options();
    const std::pair<int, int> switches[] = {{CRepSection::kContents, doc.m_ContentsOn},
        {CRepSection::kSecondContents, doc.m_Type9SectionOn}, {CRepSection::kEndnotes, doc.m_Endnotes},
        {CRepSection::kSources, doc.m_SourcesSectionOn}, {CRepSection::kIndex, doc.m_IndexOn}};
    // A section the user placed keeps its place: only a section that its
    // switch wants and that is missing is added, and one it does not want
    // is removed.
    for (const auto& [type, on] : switches) {
        const bool present = RepSectionList::FindSection(doc, type, 0) >= 0;
        if (present != (on != 0))
            RepSectionList::SetSection(doc, type, on != 0, RepSectionList::kNaturalPlace);
    }
}

bool CRepOptionsView::SaveRecord()
{
    return StorePages();
}

void CRepOptionsView::MarkModified()
{
    m_file.modified = true;
    m_resetEnabled = true;
    RefreshButtons();
}

void CRepOptionsView::OnPageChanged(int, int)
{
    MarkModified();
    EnableHeadersPage();
}

void CRepOptionsView::EnableHeadersPage()
{
    // Labels and envelopes have no page headers.
    const int index = int(m_pages.indexOf(m_headers));
    if (index >= 0)
        sheet()->EnablePage(index, RepSelectionRules::HeadersApply(options()));
}

void CRepOptionsView::OptionsReplaced()
{
    for (CRepOptionsPage* page : std::as_const(m_pages)) {
        if (auto* body = qobject_cast<CRepBodyPage*>(page))
            body->OptionsReplaced();
    }
}

void CRepOptionsView::RefreshButtons()
{
    m_revert->setEnabled(!m_file.path.isEmpty() && m_file.modified);
    m_reset->setEnabled(m_resetEnabled);
}

bool CRepOptionsView::IsCommandEnabled(int command)
{
    switch (command) {
    case kColumnProperties: return m_columns && sheet()->GetActivePage() == m_columns;
    case kRun: case kSaveAs: case kClose: return true;
    case kRevert: return m_revert->isEnabled();
    case kReset: return m_reset->isEnabled();
    default: return COptionsWindow::IsCommandEnabled(command);
    }
}

bool CRepOptionsView::OnCommand(int command)
{
    switch (command) {
    case kColumnProperties:
        if (IsCommandEnabled(command))
            OpenColumnDialog();
        return true;
    case kSaveAs: OnSaveAs(); return true;
    case kRevert: OnRevert(); return true;
    case kReset: OnReset(); return true;
    case kClose: OnClose(); return true;
    case kRun: OnRun(); return true;
    default: return COptionsWindow::OnCommand(command);
    }
}

namespace {

// The report window the last run opened; it goes when the next run starts
// (the preference "AutoCloseOutputViews").
QPointer<QWidget>& LastReportWindow()
{
    static QPointer<QWidget> window;
    return window;
}

// The body sections for the people chosen: a heading section for each key
// person, with one section per generation in ancestor and descendant
// reports; calendars and list reports get their own sections. Sections of
// people no longer chosen go. A query that cannot be run says why.
void PrepareRunSections(CRepOptionsDoc& options, CTamrixDoc* document)
{
    if (RepSectionList::PrepareSectionsWithoutPeople(options) || !document)
        return;
    QStringList errors;
    KeyPersonSections::PrepareSections(options, *document, false, &errors);
    for (const QString& error : std::as_const(errors))
        ErrorBox(QStringLiteral("%s"), error);
}

// The browser's "Report selection" and "Individuals of the last report"
// take the records of a run that was built; an open browser recounts them.
void TellBrowserOfRun(CTamrixDoc* document, const CGenRepDoc::RunRecordLists& records)
{
    if (!document)
        return;
    const std::pair<int, const QList<int>*> lists[] = {{kCodeReportSelection, &records.selection},
                                                       {kCodeReportIndividuals, &records.written}};
    for (const auto& [code, ids] : lists) {
        CMemorySet* list = document->Marks().GetMemorySet(code);
        if (!list)
            continue;
        list->SetIDs(*ids);
        list->m_RecordKind = records.recordKind;
    }
    CFrameHost* host = CFrameHost::Main();
    auto* browser = host ? qobject_cast<CDatabaseBrowser*>(host->OpenView(kViewDatabaseBrowser, document, 0)) : nullptr;
    if (!browser)
        return;
    for (const int code : {kCodeReportSelection, kCodeReportIndividuals})
        browser->tree()->RefreshCategoryItem(code, false);
}

} // namespace

namespace {

// A file of its own for each run, named after the report, in the program's
// folder for such files: the viewer may keep it open. Made empty, so that
// no other run takes the name; empty when it cannot be made.
QString NewViewerFile(QString title)
{
    title = title.trimmed();
    title.replace(QRegularExpression(QStringLiteral("[^\\w -]+")), QStringLiteral("_"));
    if (title.isEmpty())
        title = QStringLiteral("Report");
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                               .filePath(QStringLiteral("Tamrix reports"));
    if (!QDir().mkpath(folder))
        return {};
    QTemporaryFile file(QDir(folder).filePath(title + QStringLiteral(" XXXXXX.rtf")));
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    return file.fileName();
}

} // namespace

bool CRepOptionsView::ShownInOutsideViewer(CPageLayoutDocument& document)
{
    const QString path = NewViewerFile(document.Title());
    if (path.isEmpty())
        return false;
    if (!document.Save(path) || !OpenInOutsideViewer(path)) {
        QFile::remove(path);
        return false;
    }
    return true;
}

CRepOptionsView::OutsideRun CRepOptionsView::StreamedToOutsideViewer(CGenRepDoc& report,
                                                                     std::unique_ptr<CRepOptionsDoc> run)
{
    // The title is known once the report is made: the file is written
    // under a name of its own and then takes one named after the report.
    const QString written = NewViewerFile(QString());
    if (written.isEmpty())
        return OutsideRun::NotShown;
    if (report.GenerateToFile(std::move(run), written, this) != 1) {
        QFile::remove(written);
        // A cancel or a refusal (its reason was shown) leaves nothing to
        // show; a file that could not be written leaves the report to the
        // program's window.
        return report.ErrorMessage().isEmpty() ? OutsideRun::NothingToShow : OutsideRun::NotShown;
    }
    QString path = written;
    if (const QString named = NewViewerFile(report.m_title); !named.isEmpty()) {
        if (QFile::remove(named) && QFile::rename(written, named))
            path = named;
    }
    if (!OpenInOutsideViewer(path)) {
        QFile::remove(path);
        return OutsideRun::NotShown;
    }
    return OutsideRun::Shown;
}

void CRepOptionsView::OnRun()
{
    if (m_running)
        return;
    StorePages();
    // The report shown before goes first, after its own save question; or,
    // kept open, it no longer belongs to this window.
    if (QWidget* last = LastReportWindow(); last && GetOptionsDoc().AutoCloseOutputViews) {
        if (CFrameHost* host = CFrameHost::Main())
            host->CloseView(last);
        if (LastReportWindow())
            return; // its save was refused: nothing is run
    } else if (auto* shown = qobject_cast<CGenRepView*>(last)) {
        if (auto* report = dynamic_cast<CGenRepDoc*>(shown->Doc()))
            report->m_caller = nullptr;
    }
    LastReportWindow() = nullptr;
    m_running = true;
    const auto stopped = qScopeGuard([this] { m_running = false; });
    PrepareRunSections(options(), database());

    auto report = std::make_unique<CGenRepDoc>();
    report->SetDatabaseDoc(database());
    if (options().m_WebOutput) {
        WebTarget target;
        if (!SettleWebSettings(target))
            return;
        report->m_webFolder = target.folder;
        report->m_webPrefix = target.prefix;
        report->m_webEarlier = target.earlier;
    }
    const auto runOptions = [this] {
        auto copy = std::make_unique<CRepOptionsDoc>();
        copy->CopyFrom(options());
        return copy;
    };
    // Rich text goes to the outside viewer when the user chose it; the
    // program's own window shows the report when that viewer cannot be
    // started, so the report is never lost.
    const bool outside = !options().m_WebOutput && GetOptionsDoc().RichTextViewer == 1;
    if (outside && CGenRepDoc::WritesPagesAsLaidOut(options(), CGenDoc::kRtf)) {
        // No window shows it: the report goes straight to the viewer's
        // file as its pages are laid out and is never held whole. Should
        // that fail, it is made again for the program's window.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const OutsideRun streamed = StreamedToOutsideViewer(*report, runOptions());
        QApplication::restoreOverrideCursor();
        if (streamed == OutsideRun::Shown)
            TellBrowserOfRun(database(), report->m_runRecords);
        if (streamed != OutsideRun::NotShown)
            return;
        report = std::make_unique<CGenRepDoc>();
        report->SetDatabaseDoc(database());
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int built = report->Generate(runOptions(), this);
    QApplication::restoreOverrideCursor();
    if (built == 1) {
        TellBrowserOfRun(database(), report->m_runRecords);
        auto document = std::make_unique<CPageLayoutDocument>(std::move(report));
        if (outside && !CGenRepDoc::WritesPagesAsLaidOut(options(), CGenDoc::kRtf) && ShownInOutsideViewer(*document))
            return;
        // The report window shows it; web output goes on to the web window.
        LastReportWindow() = LayoutViews::OpenReportDocument(std::move(document));
    }
    // A report refused, failed or cancelled is closed here: nothing of it stays.
}

bool CRepOptionsView::OnSaveAs()
{
    if (!StorePages())
        return false;
    QString path = m_file.path;
    if (path.isEmpty()) {
        path = ReportKindName(options().m_ReportType);
        if (path.isEmpty())
            path = QStringLiteral("Report");
    }
    if (!AskSavePath(path, ResString(RepStr::kButtonSave).remove(u'&'), CApplicationHost::kFileReportOptions))
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".tro");
    // The prompt leaves an existing file to this question, asked once the
    // name is whole: nothing (a family database least of all) is replaced
    // unasked.
    if (!ConfirmFileReplaced(path, FileKind::ReportOptions))
        return false;
    if (!options().OnSaveDocument(path))
        return false; // the document said why; the window keeps the settings
    m_file.path = path;
    m_file.modified = false;
    GetOptionsDoc().BuildTemplateMenus();
    const QString caption = Caption();
    SetFrameTitle(caption);
    setWindowTitle(caption);
    RefreshButtons();
    return true;
}

bool CRepOptionsView::OnRevert()
{
    if (m_file.path.isEmpty())
        return false;
    m_reverting = true;
    QFile stored(m_file.path);
    bool done = false;
    if (stored.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = stored.readAll();
        CRepOptionsDoc scratch;
        if (scratch.LoadBytes(bytes, m_file.path)) {
            CTamrixDoc* bound = options().m_pDatabaseDoc;
            done = options().LoadBytes(bytes, m_file.path);
            options().m_pDatabaseDoc = bound;
        }
    } else {
        ErrorBoxRes(kStrCannotOpenFile, m_file.path);
    }
    if (done) {
        ApplySectionSwitches();
        if (m_columns)
            m_columns->LoadColumns();
        OptionsReplaced();
        LoadPages();
        EnableHeadersPage();
        m_file.modified = false;
        m_resetEnabled = true;
        RefreshButtons();
    }
    m_reverting = false;
    return done;
}

void CRepOptionsView::OnReset()
{
    StorePages();
    CRepOptionsDoc& doc = options();
    doc.SetDefaults(doc.m_ReportType);
    RepSectionList::PrepareSectionsWithoutPeople(doc);
    ApplySectionSwitches();
    m_individuals->Rebuild();
    if (m_columns) {
        doc.m_Fields.clear();
        m_columns->LoadColumns();
    }
    OptionsReplaced();
    LoadPages();
    EnableHeadersPage();
    m_file.modified = true;
    m_resetEnabled = false;
    RefreshButtons();
}

void CRepOptionsView::OnClose()
{
    if (!StorePages())
        return;
    if (m_columnDialog)
        m_columnDialog->hide();
    if (CFrameHost* host = CFrameHost::Main())
        host->CloseView(this);
    else
        close();
}

void CRepOptionsView::OpenColumnDialog()
{
    if (!m_columns)
        return;
    if (!m_columnDialog)
        m_columnDialog = new CRepColumnDialog(m_columns, this);
    if (m_columnDialog->Open(true, false))
        m_columnDialog->SetTarget(m_currentColumn);
}

void CRepOptionsView::SetColumnDialogTarget(CRepField* column)
{
    m_currentColumn = column;
    if (m_columnDialog)
        m_columnDialog->SetTarget(column);
}
