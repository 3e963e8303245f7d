#include "shell/TamrixApp.h"

#include "database/IdleWork.h"
#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/LanguageResources.h"
#include "foundation/Languages.h"
#include "foundation/RtfConverter.h"
#include "foundation/StringLoader.h"
#include "platform/AppServices.h"
#include "platform/FilePaths.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "platform/ProgressWnd.h"
#include "prefs/OptionsDoc.h"
#include "prefs/SystemValues.h"
#include "shell/AboutDlg.h"
#include "shell/DataChildFrame.h"
#include "shell/FrameRecordHooks.h"
#include "shell/MainFrame.h"
#include "shell/MainFrameCommands.h"
#include "shell/ShellPrefs.h"
#include "shell/ViewFolders.h"
#include "eventtags/FootnoteSection.h"
#include "layout/RichTextFormatter.h"
#include "reports/PreviewReport.h"
#include "sources/CitationEntry.h"
#include "ui/FrameHost.h"
#include "ui/FrameRegistrations.h"
#include "ui/Commands.h"
#include "ui/ViewKinds.h"
#include "ui/ProgramIcons.h"
#include "ui/ProgressWindow.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "model/IndividualPicker.h"
#include "ui/RichMessageService.h"
#include "ui/SaveFileDialog.h"

#include <QApplication>
#include <QStyle>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QScreen>
#include <QSplashScreen>
#include <QTimer>

#include <algorithm>

namespace {

CTamrixApp*& current()
{
    static CTamrixApp* app = nullptr;
    return app;
}

CTamrixApp::FilePrompt& InstalledPrompt()
{
    static CTamrixApp::FilePrompt prompt;
    return prompt;
}

CTamrixApp::TipRunner& InstalledTipRunner()
{
    static CTamrixApp::TipRunner runner;
    return runner;
}

constexpr int kEnglish = 1033;
constexpr int kStrInitFailed = 41775;
constexpr int kStrVersionMisfit = 2828;
constexpr int kStrNewDatabaseTitle = 47639;
constexpr int kStrOpenTitle = 687;
constexpr int kStrAllFiles = 2546;
constexpr int kStrDatabaseFiles = 35842;
constexpr int kStrNoGedcomImport = 35840;
constexpr int kStrNotADatabase = 35841;
constexpr int kRecentCommands = 16;
constexpr int kStrExportOptionFiles = 47990;
constexpr int kStrQueryFiles = 47991;
constexpr int kStrChartFiles = 47993;
constexpr int kStrChartOptionFiles = 47994;
constexpr int kStrReportFiles = 47995;
constexpr int kStrReportOptionFiles = 47996;
constexpr int kStrWebPages = 47997;

const QString kOperation = QStringLiteral("Operation");

bool IsSpecialFile(const QString& path)
{
    const QString extension = GetFileExtension(path);
    return extension == QLatin1String("ged") || extension == QLatin1String("tct") || extension == QLatin1String("trt");
}

bool IsGedcomName(const QString& path)
{
    return path.right(4).compare(QStringLiteral(".GED"), Qt::CaseInsensitive) == 0;
}

} // namespace

CTamrixApp::CTamrixApp()
{
    Q_ASSERT(!current());
    current() = this;
    BecomeCurrent();
}

CTamrixApp::~CTamrixApp()
{
    ExitInstance();
    if (current() == this)
        current() = nullptr;
}

CTamrixApp* CTamrixApp::instance()
{
    return current();
}

// --- Versions and the string files ---------------------------------------------

QString CTamrixApp::FormatVersion(int major, int minor, int third, int build)
{
    if (build > 100)
        return QStringLiteral("%1.%2.%3%4").arg(major).arg(minor).arg(third).arg(QChar(build - 4));
    if (build == 100)
        return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(third);
    return QStringLiteral("%1.%2.%3 B%4").arg(major).arg(minor).arg(third).arg(build);
}

QString CTamrixApp::GetVersionString()
{
    return FormatVersion(kVersionMajor, kVersionMinor, kVersionThird, kVersionBuild);
}

bool CTamrixApp::ReadFileVersion(const QString& path, int& major, int& minor, int& third, int& build)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString line = QString::fromUtf8(file.readLine(256)).trimmed();
    if (line.startsWith(QChar(0xFEFF)))
        line.remove(0, 1);
    static const QRegularExpression versionLine(
        QStringLiteral("^Tamrix[A-Z]{3} (\\d+)\\.(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?$"));
    const QRegularExpressionMatch match = versionLine.match(line);
    if (!match.hasMatch())
        return false;
    major = match.captured(1).toInt();
    minor = match.captured(2).toInt();
    // A part the file leaves out fits any program.
    third = match.captured(3).isEmpty() ? kVersionThird : match.captured(3).toInt();
    build = match.captured(4).isEmpty() ? kVersionBuild : match.captured(4).toInt();
    return true;
}

bool CTamrixApp::CheckResourceLibraryVersion(const QString& path, bool quiet)
{
    int major = 0, minor = 0, third = 0, build = 0;
    const bool read = ReadFileVersion(path, major, minor, third, build);
    const bool fits = read && major == kVersionMajor && (minor == kVersionMinor || minor == 7)
        && (third == kVersionThird || third == 1) && (build == kVersionBuild || build == 2);
    if (!fits && !quiet) {
        WarnBox(LoadMessageString(kStrVersionMisfit), QFileInfo(path).fileName().toUpper(),
            read ? FormatVersion(major, minor, third, build) : QString(), GetVersionString());
    }
    return fits;
}

bool CTamrixApp::LoadUiLanguage()
{
    int language = Profile::GetProfileInt(kOperation, QStringLiteral("Language"), 0);
    if (language == 0)
        language = GetDefaultLanguage(true);
    QString code;
    GetLanguageAbbrev(code, language);
    if (!code.isEmpty()) {
        const QString path = LanguageFilePath(code);
        if (QFileInfo::exists(path) && CheckResourceLibraryVersion(path, true) && LoadUiLanguageFile(path)) {
            if (m_mainFrame)
                m_mainFrame->RememberLanguageFile(path);
            return true;
        }
    }
    // English it is, next time too.
    Profile::WriteProfileInt(kOperation, QStringLiteral("Language"), kEnglish);
    const QString english = LanguageFilePath(QStringLiteral("ENU"));
    if (!LoadUiLanguageFile(english)) {
        PlainBox(QStringLiteral("ERROR: file \"%s\" missing"), english);
        return false;
    }
    return true;
}

// --- Start-up ----------------------------------------------------------------------

void CTamrixApp::Fail(int code)
{
    m_failure = code;
    if (m_splash)
        m_splash->close();
    m_splash.reset();
    ErrorBoxRes(kStrInitFailed, code);
}

bool CTamrixApp::InitInstance(const QStringList& arguments)
{
    m_failure = 0;
    UseIconTheme();
    QApplication::setWindowIcon(ProgramIcon());
    // Messages go through the program's own dialog from here on.
    AppServices::installMessageService(std::make_unique<RichMessageService>());
    // Core code that finds a database path in a file (export options) opens
    // it the way the Open command does, window and all.
    AppServices::installDatabaseOpener([this](const QString& path) { return OpenDatabase(path); });
    if (!LoadUiLanguage())
        return false;
    SetStringLoaderHook([](int id) { return ResString(id); });
    // The About documents and the tips lie beside the string files.
    InstallLanguageResources();
    // One converter for the whole program: what it learns of fonts and
    // colours while converting is shared by every window.
    m_rtfConverter = std::make_unique<CRtfConverter>();
    AppServices::setRtfConverter(m_rtfConverter.get());
    // Source templates format citations through the one citation entry.
    InstallCitationFormatting();
    InstallFootnoteBuilder();
    // "View Merged Data" tells a sentence through the hidden preview report,
    // made with the preference's preview options file.
    CMyRichEditCtrl::SetSentenceExpander(&ExpandWithPreviewReport);
    // Charts and reports are laid out on the paper of the printer the
    // program prints on; without one, on the reference page.
    CGenDoc::SetPrinterSource([this] { return PrinterPaper(); });
    // Text on those pages is measured on that printer (the PDF page at 600
    // dpi without one), so that the screen breaks lines as the print does.
    CRichTextFormatter::SetReferenceDeviceSource([this]() -> QPaintDevice* { return GetPrinterDevice(); });

    bool noSplash = arguments.contains(QStringLiteral("--no-splash"));
    if (!noSplash) {
        m_splash = std::make_unique<QSplashScreen>(SplashPixmap(GetVersionString()));
        m_splash->show();
        QApplication::processEvents();
    }

    CreateMainFrame();
    if (!m_mainFrame) {
        if (Profile::GetProfileInt(kOperation, QStringLiteral("Language"), 0) != kEnglish)
            Profile::WriteProfileInt(kOperation, QStringLiteral("Language"), kEnglish);
        Fail(kFailMainFrame);
        return false;
    }
    {
        QString code;
        GetLanguageAbbrev(code, ResolveUiLanguage());
        m_mainFrame->RememberLanguageFile(LanguageFilePath(code.isEmpty() ? QStringLiteral("ENU") : code));
    }
    RegisterViews();

    // The preferences sit below the language tables: give them the user's
    // default language, the code pages and the sort rules of languages.
    SystemValues system = GetSystemValues();
    system.defaultLanguage = [] { return GetDefaultLanguage(true); };
    system.ansiCodePage = [](int languageId) { return GetAnsiCodePage(languageId); };
    system.locale = [](int languageId) { return GetLanguageLocale(languageId); };
    // The frame of the program's child windows, as the style draws it.
    if (const QStyle* style = QApplication::style()) {
        system.borderWidth = 0;
        system.frameWidth = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        system.captionHeight = style->pixelMetric(QStyle::PM_TitleBarHeight);
    }
    SetSystemValues(std::move(system));
    m_options = std::make_unique<COptionsDoc>();
    m_options->LoadFromProfile();
    SetOptionsDoc(m_options.get());
    AppServices::setOptions(m_options.get());

    // The output-language strings, English when the language has none.
    ReloadOutputLanguage();

    ShowMainFrame();
    AppServices::progress().SetCaption(QApplication::applicationName());
    AppServices::progress().SetView(std::make_unique<ProgressWindowView>());
    InstallCommands();

    bool specialFile = false;
    const bool commandLineDone = ProcessCommandLine(arguments, specialFile);
    if (!commandLineDone) {
        Fail(kFailCommandLine);
        return false;
    }
    bool open = AppServices::activeDatabase() != nullptr;
    if (!open && !specialFile)
        open = ReopenLastDatabases();

    if (m_splash) {
        m_splash->finish(m_mainFrame);
        m_splash.reset();
    }

    if (!open && !specialFile)
        RunStartupDialog();
    if (!noSplash && InstalledTipRunner())
        InstalledTipRunner()(m_mainFrame, true);

    m_idleTimer = new QTimer(this);
    m_idleTimer->setInterval(1000);
    connect(m_idleTimer, &QTimer::timeout, this, &CTamrixApp::OnIdle);
    m_idleTimer->start();
    return true;
}

void CTamrixApp::CreateMainFrame()
{
    m_mainFrame = new CMainFrame;
    m_mainFrame->setAttribute(Qt::WA_DeleteOnClose, false);
    connect(m_mainFrame, &CMainFrame::closing, this, [this] {
        // The databases open now are the ones to reopen next time.
        QStringList paths;
        for (const auto& database : m_databases)
            paths.append(database->GetPathName());
        m_exiting = true;
        if (ShellPrefs::OpenLastDatabase())
            ShellPrefs::SetLastDatabases(paths);
    });
}

void CTamrixApp::RegisterViews()
{
    if (!m_registrationsBefore)
        m_registrationsBefore = std::make_unique<FrameRegistrations>(SaveFrameRegistrations());
    CDataChildFrame::Register();
    // Names the core cannot resolve alone, linked fields and browse lists
    // are chosen in the pickers of the views folders.
    RegisterViewFolders();
}

void CTamrixApp::ShowMainFrame()
{
    const QRect saved = ShellPrefs::MainWindowRect();
    if (ShellPrefs::MaxApp()) {
        m_mainFrame->showMaximized();
    } else {
        if (saved.width() > 350 && saved.height() > 350)
            m_mainFrame->setGeometry(saved);
        m_mainFrame->show();
    }
}

void CTamrixApp::InstallCommands()
{
    CMainFrame& frame = *m_mainFrame;
    frame.SetCommandHandler(kCmdFileNew, [this] { OnFileNew(); });
    frame.SetCommandHandler(kCmdFileOpen, [this] { OnFileOpen(); });
    frame.SetCommandHandler(kCmdHelp, [this] { ShowHelp(); });
    frame.SetCommandHandler(kCmdAbout, [this] { ShowAbout(); });
    frame.SetCommandHandler(kCmdTipOfTheDay, [this] {
        if (InstalledTipRunner())
            InstalledTipRunner()(m_mainFrame, false);
    });
    for (int i = 0; i < kRecentCommands; ++i) {
        frame.SetCommandHandler(kCmdFirstRecentDatabase + i, [this, i] {
            const QStringList recent = ShellPrefs::RecentDatabases();
            // A report option file among them opens in its own window.
            if (i < recent.size() && CFrameHost::FileOpenerOf(GetFileExtension(recent[i])))
                OpenFileFromPath(recent[i]);
            else if (i < recent.size())
                OpenDatabase(recent[i]);
        });
    }
    frame.SetCommandHandler(kCmdDatabaseBrowser, [this] {
        if (CTamrixDoc* database = m_mainFrame->GetCurrentDatabase())
            m_mainFrame->OpenView(kViewDatabaseBrowser, database, CMainFrame::kViewCreate | CMainFrame::kViewActivate);
    });
}

bool CTamrixApp::ProcessCommandLine(const QStringList& arguments, bool& specialFile)
{
    QString file;
    for (const QString& argument : arguments) {
        if (!argument.startsWith(QLatin1String("--"))) {
            file = argument;
            break;
        }
    }
    specialFile = !file.isEmpty() && IsSpecialFile(file);
    if (file.isEmpty())
        return true; // nothing to open: no empty database is made either
    if (specialFile && IsGedcomName(file)) {
        ImportGedcomFile(file);
        return true;
    }
    if (specialFile) {
        // The chart and report options files come with their parts of the
        // program; the file is left untouched.
        InfoBox(LoadMessageString(kStrNoGedcomImport), file);
        return true;
    }
    return OpenFileFromPath(file);
}

bool CTamrixApp::ReopenLastDatabases()
{
    if (!ShellPrefs::OpenLastDatabase())
        return false;
    const QStringList paths = ShellPrefs::LastDatabases();
    ShellPrefs::SetLastDatabases({});
    bool opened = false;
    for (const QString& path : paths) {
        if (QFileInfo::exists(path) && OpenDatabase(path, true))
            opened = true;
    }
    return opened;
}

// --- Databases ------------------------------------------------------------------

void CTamrixApp::CloseAllDatabases()
{
    while (!m_databases.empty())
        CloseDatabase(m_databases.front().get());
}

CTamrixDoc* CTamrixApp::OpenDatabase(const QString& path, bool reopening)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (const auto& database : m_databases) {
        if (database->GetPathName() == absolute) {
            AppServices::setActiveDatabase(database.get());
            // Opened again (from the recent list, say): it comes to the front.
            if (m_mainFrame) {
                m_mainFrame->OpenView(kViewDatabaseWindow, database.get(), CMainFrame::kViewCreate | CMainFrame::kViewActivate);
                m_mainFrame->UpdateTitle();
            }
            return database.get();
        }
    }
    CTamrixDoc* previous = AppServices::activeDatabase();
    auto document = std::make_unique<CTamrixDoc>();
    if (m_options)
        m_options->ReopeningDatabases = reopening;
    const bool opened = document->OnOpenDocument(absolute);
    if (m_options)
        m_options->ReopeningDatabases = false;
    if (!opened) {
        document.reset();
        ShellPrefs::RemoveRecentDatabase(absolute);
        AppServices::setActiveDatabase(previous);
        return nullptr;
    }
    CTamrixDoc* database = document.get();
    m_databases.push_back(std::move(document));
    AppServices::setActiveDatabase(database);
    ShellPrefs::AddRecentDatabase(database->GetPathName());
    if (ShellPrefs::OpenLastDatabase())
        ShellPrefs::AddLastDatabase(database->GetPathName());
    if (m_mainFrame) {
        m_mainFrame->OpenView(kViewDatabaseWindow, database, CMainFrame::kViewCreate);
        m_mainFrame->OpenView(kViewIndividuals, database, CMainFrame::kViewCreate | CMainFrame::kViewActivate);
        m_mainFrame->UpdateTitle();
        // The database window's first commands (the layout restore closes
        // every other window) run before the caller opens any window of its
        // own, which then stays.
        if (CDataChildFrame* frame = CDataChildFrame::Of(*m_mainFrame->mdiArea(), database)) {
            // A database opened again (the editing lock changed) keeps the
            // program's windows as they are: no saved layout replaces them.
            if (m_reloadingDatabases)
                frame->DropPendingCommands();
            else
                frame->RunPendingCommands();
        }
    }
    return database;
}

void CTamrixApp::SetActiveDatabase(CTamrixDoc* document)
{
    if (m_mainFrame)
        m_mainFrame->SetActiveDatabase(document);
    else if (document != AppServices::activeDatabase())
        AppServices::setActiveDatabase(document);
}

CTamrixDoc* CTamrixApp::NewDatabase(const QString& path)
{
    CTamrixDoc* previous = AppServices::activeDatabase();
    auto document = std::make_unique<CTamrixDoc>();
    if (!document->OnNewDocument(QFileInfo(path).absoluteFilePath())) {
        document.reset();
        AppServices::setActiveDatabase(previous);
        return nullptr;
    }
    const QString created = document->GetPathName();
    document.reset(); // opened again as every database is, with its windows
    return OpenDatabase(created);
}

void CTamrixApp::CloseDatabase(CTamrixDoc* document)
{
    const auto it = std::find_if(m_databases.begin(), m_databases.end(),
        [document](const std::unique_ptr<CTamrixDoc>& held) { return held.get() == document; });
    if (it == m_databases.end())
        return;
    if (m_mainFrame)
        m_mainFrame->CloseViewsOf(document);
    if (!m_exiting)
        ShellPrefs::RemoveLastDatabase(document->GetPathName());
    std::unique_ptr<CTamrixDoc> closing = std::move(*it);
    m_databases.erase(it);
    closing->OnCloseDocument();
    closing.reset();
    // The tool windows may hold what they showed of the database.
    if (m_mainFrame)
        m_mainFrame->DestroyToolDialogs();
    if (m_mainFrame)
        m_mainFrame->UpdateTitle();
}

void CTamrixApp::OpenOtherDatabaseViews(CMainFrame& mainFrame)
{
    CMainFrame* frame = &mainFrame;
    // Opening a window may change the active database: the one to leave out
    // is taken first.
    CTamrixDoc* active = AppServices::activeDatabase();
    // A new window may take the activation when it is shown: it goes back.
    QPointer<QMdiSubWindow> activeWindow = frame->mdiArea()->activeSubWindow();
    const QList<CTamrixDoc*> open = AppServices::openDatabases();
    for (CTamrixDoc* document : open) {
        if (document == active || !document->GetDatabase())
            continue;
        frame->OpenView(kViewDatabaseWindow, document, CMainFrame::kViewCreate);
        frame->OpenView(kViewIndividuals, document, CMainFrame::kViewCreate);
    }
    if (activeWindow)
        frame->mdiArea()->setActiveSubWindow(activeWindow);
    AppServices::setActiveDatabase(active);
}

bool CTamrixApp::OpenFileFromPath(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (IsGedcomName(path))
        return ImportGedcomFile(path);
    // Files of a registered kind open in a window of their own.
    if (const CFrameHost::FileOpener opener = CFrameHost::FileOpenerOf(GetFileExtension(path))) {
        if (!opener(path))
            return false;
        // Report option files join the recent files.
        if (GetFileExtension(path).compare(QLatin1String("tro"), Qt::CaseInsensitive) == 0)
            ShellPrefs::AddRecentDatabase(QFileInfo(path).absoluteFilePath());
        return true;
    }
    if (!QFileInfo::exists(path)) {
        ErrorBox(LoadMessageString(kStrNotADatabase), path);
        return false;
    }
    return OpenDatabase(path) != nullptr;
}

void CTamrixApp::ReloadOutputLanguage()
{
    // The output-language strings, English when the language has none.
    QString outputCode;
    GetLanguageAbbrev(outputCode, ResolveOutputLanguage());
    if (outputCode.isEmpty() || !LoadOutputLanguageFile(outputCode))
        LoadOutputLanguageFile(QStringLiteral("ENU"));
    // Month and calendar names and the databases' lookup texts come from it.
    InitCalendarNameCache(true);
    for (CTamrixDoc* database : AppServices::openDatabases())
        database->ReloadLookupTables();
    if (m_mainFrame)
        m_mainFrame->RefreshStatusBar();
}

bool CTamrixApp::SwitchUiLanguage(int languageId)
{
    if (!m_mainFrame || !m_mainFrame->SwitchUiLanguage(languageId))
        return false;
    InitCalendarNameCache(true);
    return true;
}

void CTamrixApp::ReopenDatabases()
{
    // Each database opens again as the editing lock now says; the one that
    // was active is made active again.
    const QString active = AppServices::activeDatabase() ? AppServices::activeDatabase()->GetPathName() : QString();
    QStringList paths;
    for (const auto& database : m_databases)
        paths.append(database->GetPathName());
    while (!m_databases.empty())
        CloseDatabase(m_databases.back().get());
    CTamrixDoc* reactivate = nullptr;
    m_reloadingDatabases = true;
    for (const QString& path : std::as_const(paths)) {
        CTamrixDoc* opened = OpenDatabase(path, true);
        if (opened && path == active)
            reactivate = opened;
    }
    m_reloadingDatabases = false;
    if (reactivate)
        SetActiveDatabase(reactivate);
}

bool CTamrixApp::ImportGedcomFile(const QString& path)
{
    // A GEDCOM file always fills a new database of its own, made by the
    // GEDCOM windows.
    if (const CFrameHost::FileOpener opener = CFrameHost::FileOpenerOf(QStringLiteral("ged")))
        return opener(path);
    InfoBox(LoadMessageString(kStrNoGedcomImport), path);
    return false;
}

CTamrixApp::FilePrompt CTamrixApp::SetFilePrompt(FilePrompt prompt)
{
    std::swap(InstalledPrompt(), prompt);
    return prompt;
}

QString CTamrixApp::FileDialogFilter(int fileKind, bool open)
{
    const auto named = [](int stringId, const char* patterns) {
        return ResString(stringId) + QStringLiteral(" (%1)").arg(QLatin1String(patterns));
    };
    QStringList filters;
    switch (fileKind) {
    case kFileGedcom: filters << QStringLiteral("GEDCOM (*.ged)"); break;
    case kFileExportOptions: filters << named(kStrExportOptionFiles, "*.txo"); break;
    case kFileQuery: filters << named(kStrQueryFiles, "*.tqy"); break;
    case kFileChartOptions: filters << named(kStrChartOptionFiles, "*.tco"); break;
    case kFileReportOptions: filters << named(kStrReportOptionFiles, "*.tro"); break;
    default:
        filters << named(kStrDatabaseFiles, "*.tdb");
        // Opening takes any file the program opens, each kind by its
        // extension: every kind is offered.
        if (open) {
            filters << QStringLiteral("GEDCOM (*.ged)") << named(kStrChartFiles, "*.tct")
                    << named(kStrChartOptionFiles, "*.tco") << named(kStrReportFiles, "*.trt *.rtf *.txt")
                    << named(kStrReportOptionFiles, "*.tro") << named(kStrExportOptionFiles, "*.txo")
                    << named(kStrQueryFiles, "*.tqy") << named(kStrWebPages, "*.htm *.html");
        }
        break;
    }
    filters << QStringLiteral("%1 (*)").arg(ResString(kStrAllFiles));
    return filters.join(QStringLiteral(";;"));
}

bool CTamrixApp::DoPromptFileName(QString& path, const QString& title, bool open, int fileKind)
{
    const SaveFileType saveType = SaveTypeOfKind(fileKind);
    if (InstalledPrompt()) {
        if (!InstalledPrompt()(path, title, open, fileKind))
            return false;
        if (!open)
            path = WithSaveExtension(path, saveType);
        return true;
    }
    QString folder = GetDocumentsFolder();
    if (!path.isEmpty() && QFileInfo(path).isDir()) {
        folder = path;
        path.clear();
    }
    const QString start = path.isEmpty() ? folder : path;
    const QString chosen = open ? QFileDialog::getOpenFileName(m_mainFrame, title, start, FileDialogFilter(fileKind, open))
                                : AskSaveFileName(m_mainFrame, title, start, {saveType});
    if (chosen.isEmpty())
        return false;
    path = chosen;
    return true;
}

SaveFileType CTamrixApp::SaveTypeOfKind(int fileKind)
{
    switch (fileKind) {
    case kFileGedcom: return SaveFileTypes::Gedcom();
    case kFileExportOptions: return SaveFileTypes::ExportOptions();
    case kFileQuery: return SaveFileTypes::Query();
    case kFileChartOptions: return SaveFileTypes::ChartOptions();
    case kFileReportOptions: return SaveFileTypes::ReportOptions();
    default: return SaveFileTypes::FamilyDatabase();
    }
}

void CTamrixApp::OnFileNew()
{
    QString path;
    if (!DoPromptFileName(path, ResString(kStrNewDatabaseTitle), false, 0))
        return;
    if (GetFileExtension(path).isEmpty())
        path += QStringLiteral(".tdb");
    NewDatabase(path);
}

void CTamrixApp::OnFileOpen()
{
    QString path;
    if (DoPromptFileName(path, ResString(kStrOpenTitle), true, 0))
        OpenFileFromPath(path);
}

CTamrixApp::TipRunner CTamrixApp::SetTipRunner(TipRunner runner)
{
    std::swap(InstalledTipRunner(), runner);
    return runner;
}

void CTamrixApp::RunStartupDialog()
{
    const StartupDialog dialog = StartupDialogOf();
    if (!dialog)
        return;
    const StartupChoice chosen = dialog(m_mainFrame);
    switch (chosen.choice) {
    case kStartNewDatabase:
        OnFileNew();
        break;
    case kStartFromGedcom: {
        QString path;
        if (DoPromptFileName(path, ResString(kStrOpenTitle), true, kFileGedcom))
            ImportGedcomFile(path);
        break;
    }
    case kStartSample:
        OpenFileFromPath(chosen.path);
        break;
    case kStartBrowse: {
        QString path = chosen.path;
        if (DoPromptFileName(path, ResString(kStrOpenTitle), true, 0))
            OpenFileFromPath(path);
        break;
    }
    case kStartOpenRecent:
        OpenFileFromPath(chosen.path);
        break;
    default:
        break;
    }
}

QPagedPaintDevice* CTamrixApp::GetPrinterDevice()
{
    if (!m_printer) {
        if (!QPrinterInfo::defaultPrinter().isNull()) {
            m_printer = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        } else {
            auto pdf = std::make_unique<QPdfWriter>(QStringLiteral("/dev/null"));
            pdf->setResolution(600);
            m_printer = std::move(pdf);
        }
    }
    return m_printer.get();
}

std::optional<PrinterCaps> CTamrixApp::PrinterPaper()
{
    if (auto* printer = dynamic_cast<QPrinter*>(GetPrinterDevice()))
        return CGenDoc::CapsOfPageLayout(printer->pageLayout(), printer->resolution(), printer->resolution());
    return CGenDoc::ReferenceDeviceCaps();
}

void CTamrixApp::OnIdle()
{
    if (AppServices::progress().State().exists)
        return; // a long operation is running
    if (CTamrixDoc* database = AppServices::activeDatabase())
        database->IdleWork().Run();
}

void CTamrixApp::ShowHelp()
{
    if (CMainFrameCommands* commands = CMainFrameCommands::of(m_mainFrame))
        commands->ShowHelp(kCmdHelpContents);
}

void CTamrixApp::ShowAbout()
{
    CAboutDlg dialog(m_mainFrame);
    dialog.exec();
}

int CTamrixApp::ExitInstance()
{
    if (m_exited)
        return 0;
    m_exited = true;
    m_exiting = true;
    if (m_idleTimer)
        m_idleTimer->stop();
    while (!m_databases.empty())
        CloseDatabase(m_databases.back().get());
    if (m_mainFrame) {
        delete m_mainFrame.data();
    }
    // No picker outlives the program's windows (the record pickers went with
    // the main window), and no window factory the program registered.
    InstallIndividualPicker({});
    RegisterStartupDialog({});
    if (m_registrationsBefore)
        RestoreFrameRegistrations(std::move(*std::exchange(m_registrationsBefore, nullptr)));
    AppServices::progress().Close();
    AppServices::progress().SetView({});
    m_optionsDocuments.Clear();
    // A preferences document changed in this run writes it back; going, it
    // writes the folders and layouts and marks the run as ended cleanly.
    if (m_options)
        m_options->SaveModified(true);
    AppServices::installMessageService({});
    AppServices::installDatabaseOpener({});
    AppServices::setOptions(nullptr);
    AppServices::setRtfConverter(nullptr);
    m_rtfConverter.reset();
    SetOptionsDoc(nullptr);
    m_options.reset();
    CGenDoc::SetPrinterSource({});
    CRichTextFormatter::SetReferenceDeviceSource({});
    m_printer.reset();
    UnloadOutputLanguageFile();
    Profile::Flush();
    return 0;
}
