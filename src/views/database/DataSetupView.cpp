/*
 * Builds the database setup window out of six pages and two buttons and decides when their edits
 * reach the database. A page's change report sets one shared flag, which enables Save and makes
 * leaving or closing ask first. Saving walks the pages in the order they were added, stops at the
 * first failure, and only after full success refills the lookup tables and sends the update hint.
 * The delete command goes to the active page and is offered on the three flag pages alone.
 * RegisterView has to run before the frame can open this kind of window.
 */
#include "views/database/DataSetupView.h"

#include "database/TamrixDoc.h"
#include "foundation/ColorHelpers.h"
#include "foundation/StringLoader.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/MySheet.h"
#include "ui/ViewKinds.h"
#include "views/database/CustVocabularyPage.h"
#include "views/database/CustomizeDatabase.h"
#include "views/database/CustomizeDefaults.h"
#include "ui/ControlNames.h"

#include <QPointer>
#include <QPushButton>

namespace {

constexpr int kSetupStrSetupCaption = 442;
constexpr int kSetupStrIdentTypesPage = 2830;
constexpr int kSetupStrIndividualFlagsPage = 2831;
constexpr int kSetupStrMediaFlagsPage = 2832;
constexpr int kSetupStrPlaceFlagsPage = 2833;
constexpr int kSetupStrDeleteIndividualFlagCmd = 1983;
constexpr int kSetupStrDeleteMediaFlagCmd = 1984;
constexpr int kSetupStrDeletePlaceFlagCmd = 1985;
constexpr int kSetupStrDeleteItemCmd = 1986;
constexpr int kSetupStrAskSaveSetup = 1987;
constexpr int kSetupStrAskCloseSetup = 1988;
// What the vocabulary of the database changed: the windows refill their
// lists of types and flags.
constexpr int kHintSetupSaved = 2;

} // namespace

CDataSetupView::CDataSetupView(CTamrixDoc* document, QWidget* parent)
    : COptionsWindow(document, kViewDatabaseSetup, parent)
{
    SetOptionsView(true);
    SetFullSheet(true);
    m_identTypes = new CCustVocabularyPage(document, VocabularyKind::IdentifierTypes, ResString(kSetupStrIdentTypesPage));
    m_individualFlags = new CCustVocabularyPage(document, VocabularyKind::IndividualFlags, ResString(kSetupStrIndividualFlagsPage));
    m_mediaFlags = new CCustVocabularyPage(document, VocabularyKind::MediaFlags, ResString(kSetupStrMediaFlagsPage));
    m_placeFlags = new CCustVocabularyPage(document, VocabularyKind::PlaceFlags, ResString(kSetupStrPlaceFlagsPage));
    m_defaults = new CCustomizeDefaults(document);
    m_database = new CCustomizeDatabase(document);
    // SavePages walks the pages in the order they are added here, so reordering this list also
    // reorders the writes.
    for (CMyPage* page : std::initializer_list<CMyPage*>{m_identTypes, m_individualFlags, m_mediaFlags, m_placeFlags,
             m_defaults, m_database})
        AddOptionsPage(page);
    m_save = AddButton(kSave, u"saveButton", tr("&Save"), [this] { OnSaveSetup(); });
    m_close = AddButton(kClose, u"closeButton", tr("&Close"), [this] { OnCloseSetup(); });
    // Save stays disabled until OnPageChanged reports a first edit.
    m_save->setEnabled(false);
    PlaceButtons(ButtonRow::BelowSheet);
}

CDataSetupView::~CDataSetupView() = default;

void CDataSetupView::RegisterView()
{
    CFrameHost::RegisterViewFactory(kViewDatabaseSetup, [](QObject* document, int) -> QWidget* {
        // The cast gives null for a null document and for one of another class; the active
        // database then stands in for it. Without an open database no view is made.
        auto* database = qobject_cast<CTamrixDoc*>(document);
        if (!database)
            database = AppServices::activeDatabase();
        if (!database || !database->GetDatabase())
            return nullptr;
        auto* view = new CDataSetupView(database);
        view->OnInitialUpdate();
        return view;
    });
    if (CFrameHost* host = CFrameHost::Main()) {
        // The command opens the window for the host's current database, and the second function
        // keeps it disabled while there is none. Without a main frame only the factory is
        // registered.
        host->RegisterCommand(
            kCmdDatabaseSetup,
            [host] {
                if (CTamrixDoc* database = host->CurrentDatabase())
                    host->OpenView(kViewDatabaseSetup, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate);
            },
            [host] { return host->CurrentDatabase() != nullptr; });
    }
}

void CDataSetupView::OnInitialUpdate()
{
    // A second call returns here, so the pages and the restored page are not set up twice.
    if (isInitialised())
        return;
    // Taken before the base class starts up, so a page set up from there on already finds the
    // filter.
    m_languageFilter = GetOptionsDoc().Language;
    COptionsWindow::OnInitialUpdate();
    SetBackColor(ToQColor(GetOptionsDoc().DataSetup), 0);
    const QString title = database()->GetTitle() + QStringLiteral(": ") + ResString(kSetupStrSetupCaption);
    SetFrameTitle(title);
    setWindowTitle(title);
    ShowRecord();
    setMinimumSize(680, 480);
    // The page count is passed along with the view kind under which CloseWindow stored the last
    // active page.
    sheet()->SetActivePage(GetOptionsDoc().RestoreLastPage(kViewDatabaseSetup, sheet()->GetPageCount()));
}

bool CDataSetupView::ShowRecord()
{
    return COptionsWindow::ShowRecord();
}

// Both arguments are ignored: any report from a page marks the whole window as changed, not just
// that page.
void CDataSetupView::OnPageChanged(int, int)
{
    m_modified = true;
    m_save->setEnabled(true);
}

// Pages before a failing one have already written and stay written. The callers leave m_modified
// set on false, so the window still counts as changed.
bool CDataSetupView::SavePages()
{
    // The pages were added in the saving order.
    for (CMyPage* page : optionPages()) {
        // The failing page said why; what follows it is not written.
        if (!page->SaveRecord())
            return false;
    }
    return true;
}

void CDataSetupView::AfterWrite()
{
    // The tables are refilled before the hint goes out, so a window that reacts to it by reading
    // them finds the new entries. The view passes itself as sender, which lets a receiver
    // recognise its own hint.
    database()->ReloadLookupTables();
    emit database()->updateHint(this, kHintSetupSaved, database());
}

void CDataSetupView::ReloadPages()
{
    // Pages that were not set up yet are skipped.
    for (CCustVocabularyPage* page : {m_identTypes, m_individualFlags, m_mediaFlags, m_placeFlags}) {
        if (page->wasSetUp())
            page->Reload();
    }
    if (m_defaults->wasSetUp())
        m_defaults->Reload();
    if (m_database->wasSetUp())
        m_database->Reload();
}

// Answers true when nothing changed, when the user declined and when everything was saved; false
// only when a page failed to write.
bool CDataSetupView::SaveRecord()
{
    if (!m_modified)
        return true;
    if (!YesNoBox(ResString(kSetupStrAskSaveSetup))) {
        // What the user declined is not written later either.
        m_modified = false;
        ReloadPages();
        return true;
    }
    if (!SavePages())
        return false;
    m_modified = false;
    AfterWrite();
    return true;
}

// Unlike SaveRecord this asks nothing and writes even when m_modified is false. A failed page
// leaves both the flag and the button as they were.
void CDataSetupView::OnSaveSetup()
{
    if (!SavePages())
        return;
    m_modified = false;
    AfterWrite();
    // The window stays open on what is now stored: new entries with their
    // tags, labels as kept.
    ReloadPages();
    m_save->setEnabled(false);
}

void CDataSetupView::OnCloseSetup()
{
    if (m_modified && !ConfirmBox(ResString(kSetupStrAskCloseSetup)))
        return;
    m_modified = false;
    CloseWindow();
}

void CDataSetupView::CloseWindow()
{
    // With the flag cleared, a SaveRecord call during closing returns at once instead of asking
    // about edits that were already given up.
    m_modified = false;
    GetOptionsDoc().SaveLastPage(kViewDatabaseSetup, sheet()->GetActiveIndex());
    // Only a view the frame knows under this kind is closed through the frame; otherwise the
    // widget closes itself.
    if (CFrameHost* host = CFrameHost::Main(); host && CFrameHost::ViewKindOf(this) == kViewDatabaseSetup)
        host->CloseView(this);
    else
        QWidget::close();
}

bool CDataSetupView::IsCommandEnabled(int commandId)
{
    if (commandId == kCmdDeleteItem) {
        // Deleting depends on the active page: the identifier types, defaults and database pages
        // do not offer it, and Editing set to 1 turns it off on the flag pages too.
        CMyPage* page = sheet()->GetActivePage();
        return GetOptionsDoc().Editing != 1
            && (page == m_individualFlags || page == m_mediaFlags || page == m_placeFlags);
    }
    return COptionsWindow::IsCommandEnabled(commandId);
}

bool CDataSetupView::OnCommand(int commandId)
{
    if (commandId == kCmdDeleteItem) {
        if (IsCommandEnabled(commandId))
            sheet()->GetActivePage()->OnDeleteItem();
        // The command counts as handled even when it is disabled, so it does not travel on to the
        // base class.
        return true;
    }
    return COptionsWindow::OnCommand(commandId);
}

QString CDataSetupView::CommandLabel(int commandId)
{
    if (commandId == kCmdDeleteItem) {
        CMyPage* page = sheet()->GetActivePage();
        // The label names the kind of flag on the active page; the other pages get the general
        // text.
        const int text = page == m_individualFlags ? kSetupStrDeleteIndividualFlagCmd
            : page == m_mediaFlags                 ? kSetupStrDeleteMediaFlagCmd
            : page == m_placeFlags                 ? kSetupStrDeletePlaceFlagCmd
                                                   : kSetupStrDeleteItemCmd;
        return ResString(text);
    }
    return COptionsWindow::CommandLabel(commandId);
}
