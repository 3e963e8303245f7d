#include "views/prefs/OptionsView.h"

#include "foundation/ColorHelpers.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/MediaSet.h"
#include "model/ViewKind.h"
#include "platform/AppServices.h"
#include "prefs/PrefsPageValues.h"
#include "prefs/OptionsDoc.h"
#include "ui/ApplicationHost.h"
#include "ui/FrameHost.h"
#include "ui/MySheet.h"
#include "ui/ViewKinds.h"
#include "ui/list/MyListCtrl.h"
#include "views/prefs/PrefsColors.h"
#include "views/prefs/PrefsDates.h"
#include "views/prefs/PrefsFonts.h"
#include "views/prefs/PrefsNames.h"
#include "views/prefs/PrefsOperation.h"
#include "views/prefs/PrefsPrograms.h"
#include "views/prefs/PrefsStyle.h"
#include "views/prefs/PrefsWeb.h"

#include <QPointer>
#include "views/prefs/PrefsWindows.h"
#include "ui/ControlNames.h"

#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kStrPreferences = 400;
// An open window of the kind, so that a hint reaches the windows of that
// kind only (the windows compare the hint's object by its class).
QWidget* OpenWindowOfKind(int viewKind)
{
    CFrameHost* host = CFrameHost::Main();
    QMdiSubWindow* active = host ? host->ActiveChildFrame() : nullptr;
    QMdiArea* area = active ? active->mdiArea() : nullptr;
    if (!area)
        return nullptr;
    for (QMdiSubWindow* window : area->subWindowList()) {
        QWidget* view = window->widget();
        if (view && CFrameHost::ViewKindOf(view) == viewKind)
            return view;
    }
    return nullptr;
}

} // namespace

COptionsView::Program& COptionsView::TheProgram()
{
    static Program program;
    return program;
}

COptionsView::COptionsView(COptionsDoc& application, QWidget* parent)
    : COptionsWindow(nullptr, kViewPreferences, parent)
    , m_application(application)
    , m_snapshot(std::make_unique<COptionsDoc>())
    , m_working(std::make_unique<COptionsDoc>())
{
    SetOptionsView(true);
    SetFullSheet(true);
    m_snapshot->CopyFrom(m_application);
    m_snapshot->SetModifiedFlag(false);
    m_working->CopyFrom(m_application);
    m_working->SetModifiedFlag(false);
    COptionsDoc& working = *m_working;
    const QList<CPrefsPage*> pages = {new CPrefsFonts(working), new CPrefsWindows(working),
        new CPrefsColors(working), new CPrefsDates(working), new CPrefsNames(working), new CPrefsOperation(working),
        new CPrefsStyle(working), new CPrefsPrograms(working), new CPrefsWeb(working)};
    for (CPrefsPage* page : pages)
        AddOptionsPage(page);
    m_ok = AddButton(kOK, u"okButton", tr("OK"), [this] { OnOK(); });
    m_cancel = AddButton(kCancel, u"cancelButton", tr("Cancel"), [this] { OnCancel(); });
    m_apply = AddButton(kApply, u"applyButton", tr("&Apply"), [this] { OnApply(); });
    m_revert = AddButton(kRevert, u"revertButton", tr("&Revert"), [this] { OnRevert(); });
    m_defaults = AddButton(kDefaults, u"defaultsButton", tr("&Defaults"), [this] { OnDefaults(); });
    PlaceButtons(ButtonRow::BelowSheet);
}

QList<CPrefsPage*> COptionsView::pages() const
{
    return PagesAs<CPrefsPage>();
}

COptionsView::~COptionsView() = default;

void COptionsView::OnInitialUpdate()
{
    if (isInitialised())
        return;
    COptionsWindow::OnInitialUpdate();
    const QString title = ResString(kStrPreferences);
    SetBackColor(ToQColor(m_working->Preferences), 0);
    SetFrameTitle(title);
    setWindowTitle(title);
    ShowRecord();
    EnableButtons(false, true, true);
    // The window is never smaller than its largest page.
    QSize largest;
    for (CMyPage* page : optionPages())
        largest = largest.expandedTo(page->sizeHint());
    constexpr int kTabsAndMargins = 64;
    setMinimumSize(largest.width() + 24, largest.height() + kTabsAndMargins + m_ok->sizeHint().height());
    sheet()->SetActivePage(m_application.RestoreLastPage(kViewPreferences, sheet()->GetPageCount()));
}

bool COptionsView::SaveRecord()
{
    // The pages store without being left: the shown one keeps its data for
    // further edits. A page that was left stored its values then.
    return StorePages();
}

bool COptionsView::ShowRecord()
{
    return COptionsWindow::ShowRecord();
}

void COptionsView::CancelRecord()
{
    m_changes.ClearEntries();
}

void COptionsView::OnPageChanged(int flags, int)
{
    NoteChange(unsigned(flags));
}

void COptionsView::NoteChange(unsigned flags, int viewKind)
{
    m_changes.Note(flags, viewKind, kViewPreferences);
    MarkChanged();
}

void COptionsView::MarkChanged()
{
    m_working->SetModifiedFlag(true);
    m_pending = true;
    EnableButtons(true, true, true);
}

void COptionsView::EnableButtons(bool apply, bool revert, bool defaults)
{
    m_apply->setEnabled(apply);
    m_revert->setEnabled(revert);
    m_defaults->setEnabled(defaults);
}

int COptionsView::Apply(bool closing)
{
    if (!SaveRecord())
        return 0; // the refusing page keeps the user; nothing is applied
    m_application.SaveLastPage(kViewPreferences, sheet()->GetActiveIndex());
    m_applied = true;
    m_pending = false;
    const int editingBefore = m_application.Editing;
    const int languageBefore = m_application.Language;
    m_application.CopyFrom(*m_working);
    const unsigned own = m_changes.ownChanges();
    if (own & PrefsChange::kChangeUiLanguage) {
        const Program& program = TheProgram();
        CApplicationHost* application = CApplicationHost::Current();
        if (program.switchUiLanguage) {
            if (program.switchUiLanguage() != 0)
                return 0; // the entries stay for the next apply
        } else if (application && !application->SwitchUiLanguage(m_application.Language)) {
            // The language in use stays, and so does the program's value;
            // the window keeps the choice for another try or Cancel.
            m_application.Language = languageBefore;
            return 0;
        }
    }
    RebuildAfterCopy(own, editingBefore);
    for (const PrefsChangeEntry& entry : m_changes.entries())
        Broadcast(entry.flags, entry.viewKind);
    m_changes.ClearEntries();
    if (!closing && (own & PrefsChange::kChangeOwnLook)) {
        // This window takes its new look in place, so that its snapshot and
        // its record of what was applied stay for a later Cancel.
        SetBackColor(ToQColor(m_application.Preferences), 0);
    }
    m_changes.ClearOwn();
    return 1;
}

void COptionsView::RebuildAfterCopy(unsigned flags, int editingBefore)
{
    // Each step is the installed one, else the running program's own.
    const Program& program = TheProgram();
    CApplicationHost* application = CApplicationHost::Current();
    CFrameHost* frame = CFrameHost::Main();
    if (m_application.Editing != editingBefore) {
        if (program.reopenDatabases)
            program.reopenDatabases();
        else if (application)
            application->ReopenDatabases();
    }
    if (flags & PrefsChange::kChangeFonts)
        m_application.CreateFonts();
    if (flags & PrefsChange::kChangeGridLines)
        CMyListCtrl::ApplyGridLinesEverywhere();
    if (flags & PrefsChange::kChangeStatusBar) {
        if (program.refreshStatusBar)
            program.refreshStatusBar();
        else if (frame)
            frame->RefreshStatusBar();
    }
    // The program's own language switch reloads what is made of the strings.
    if ((flags & PrefsChange::kChangeUiLanguage) && program.reloadLanguageTables)
        program.reloadLanguageTables();
    if (flags & PrefsChange::kChangeOutputLanguage) {
        if (program.reloadOutputLanguage)
            program.reloadOutputLanguage();
        else if (application)
            application->ReloadOutputLanguage();
    }
}

void COptionsView::RebasePreferredFolder(const QString& before)
{
    const QString folder = m_application.PreferredFolder;
    // Typing the folder (or adding a trailing separator) asks nothing: only
    // the folder committed counts.
    if (folder.trimmed().isEmpty()
        || PrefsPageValues::ClassifyFolderChange(before, folder) != PrefsPageValues::FolderChange::Moved)
        return;
    if (const auto& rebase = TheProgram().rebasePreferredFolder) {
        rebase(folder);
        return;
    }
    CTamrixDoc* database = AppServices::activeDatabase();
    if (!database || !database->GetDatabase())
        return;
    CMediaSet media(database->GetDatabase());
    media.RelinkFiles(folder, QStringLiteral("pref"));
}

void COptionsView::Broadcast(unsigned hint, int viewKind)
{
    if (const auto& broadcast = TheProgram().broadcast) {
        broadcast(hint, viewKind);
        return;
    }
    CFrameHost* host = CFrameHost::Main();
    if (!host)
        return;
    QObject* object = nullptr;
    if (viewKind != PrefsChange::kEveryWindow) {
        object = OpenWindowOfKind(viewKind);
        if (!object)
            return; // no window of that class is open
    }
    host->BroadcastUpdate(this, int(hint), object);
}

void COptionsView::CloseWindow()
{
    if (const auto& close = TheProgram().close) {
        close(this);
        return;
    }
    if (CFrameHost* host = CFrameHost::Main(); host && CFrameHost::ViewKindOf(this) == kViewPreferences)
        host->CloseView(this);
    else
        QWidget::close();
}

void COptionsView::OnOK()
{
    if (m_pending && !Apply(true))
        return;
    // The media files follow the preferred folder once the user commits it;
    // an Apply that a Cancel may still take back moves nothing.
    RebasePreferredFolder(m_snapshot->PreferredFolder);
    const auto& isActive = TheProgram().isActive;
    const auto& activeChild = TheRecordViewHost().isActiveChild;
    const bool active = isActive ? isActive(this) : (!activeChild || activeChild(this));
    if (active) {
        m_application.SaveToProfile();
        m_application.SavePathsAndLayout();
    }
    CloseWindow();
}

void COptionsView::OnCancel()
{
    CancelRecord();
    if (m_applied) {
        const int editingBefore = m_application.Editing;
        m_application.CopyFrom(*m_snapshot);
        // What the applies rebuilt goes back too, not only the values.
        const unsigned all = m_changes.allChanges();
        RebuildAfterCopy(all, editingBefore);
        if (all & PrefsChange::kChangeUiLanguage) {
            if (TheProgram().switchUiLanguage)
                TheProgram().switchUiLanguage();
            else if (CApplicationHost* application = CApplicationHost::Current())
                application->SwitchUiLanguage(m_application.Language);
        }
        Broadcast(all, PrefsChange::kEveryWindow);
    }
    m_pending = false;
    CloseWindow();
}

void COptionsView::OnApply()
{
    // What the apply sets off (databases reopened, windows remade) may take
    // this window down: it then does nothing more.
    const QPointer<COptionsView> self(this);
    if (Apply(false) == 1 && self) {
        ShowRecord();
        EnableButtons(false, true, true);
    }
}

void COptionsView::OnRevert()
{
    CancelRecord();
    m_working->LoadFromProfileAsCopy();
    NoteChange(PrefsChange::kChangeFonts);
    ShowRecord();
    if (!m_applied)
        m_pending = false;
    EnableButtons(true, false, true);
}

void COptionsView::OnDefaults()
{
    SaveRecord();
    m_working->ResetAll();
    NoteChange(PrefsChange::kChangeFonts);
    ShowRecord();
    EnableButtons(true, true, false);
}

void COptionsView::OnUpdate(QObject* sender, int hint, QObject* object)
{
    if (hint <= 0) {
        if (!sender || !sender->inherits("CDataListView"))
            COptionsWindow::OnUpdate(sender, hint, object);
        return;
    }
    if (object && object != this && object->metaObject() != metaObject())
        return;
    if (unsigned(hint) & PrefsChange::kChangeRebuildHints) {
        // Rebuilt in place from the program's preferences, keeping what the
        // user has not applied yet.
        SaveRecord();
        SetBackColor(ToQColor(m_application.Preferences), 0);
        ShowRecord();
    }
}
