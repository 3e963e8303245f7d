/*
 * Runs the export window: it carries edits between five option pages and one shared options
 * object, and starts the export from that object. Each command stores the pages first, except
 * Revert, which rereads the options file and loads the pages from it. Loading runs under
 * m_loading, so filling the controls does not count as a user edit. An empty options path means
 * the options have no file of their own, and this decides the button states, whether Revert can
 * work and where Save writes.
 */
#include "views/gedcom/ExportView.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "gedcom/GEDCOMDoc.h"
#include "gedcom/export/GEDCOMExportMessages.h"
#include "gedcom/export/GEDCOMExportOptionsDoc.h"
#include "platform/MessageBoxes.h"
#include "ui/ApplicationHost.h"
#include "ui/MySheet.h"
#include "ui/ViewKinds.h"
#include "ui/controls/ColorTabCtrl.h"

#include <QPointer>
#include <QPushButton>

CExportView::SavePrompt CExportView::SetSavePrompt(SavePrompt prompt)
{
    return InstallSavePrompt(kViewExportOptions, std::move(prompt));
}

// The parameter is moved into m_actions, so the body must read the member: actions itself is
// already emptied there.
CExportView::CExportView(CGEDCOMExportOptionsDoc& options, CTamrixDoc* database, const QString& optionsPath,
    Actions actions, QWidget* parent)
    : COptionsWindow(database, kViewExportOptions, parent)
    , m_options(options)
    , m_optionsPath(optionsPath)
    , m_actions(std::move(actions))
{
    SetOptionsView(true);
    SetFullSheet(true);
    // A page tells its change to the view it was added to.
    m_general = new CExportGeneralPage(m_options, database, m_actions.general);
    m_gedcom = new CExportGEDCOMPage(m_options, database);
    m_content = new CExportContentPage(m_options);
    m_otherContent = new CExportOtherContentPage(m_options, database);
    m_optionsPage = new CExportOptionsPage(m_options);
    // In the order of the page enumeration.
    for (CMyPage* page :
        std::initializer_list<CMyPage*>{m_general, m_gedcom, m_content, m_otherContent, m_optionsPage})
        AddOptionsPage(page);
    m_export = AddButton(kExport, u"exportButton", ResString(kMsgExportButton), [this] { OnExport(); });
    // Created without text because the label depends on the options path; OnInitialUpdate sets it
    // through SetSaveLabel.
    m_save = AddButton(kSaveOptions, u"saveButton", QString(), [this] { OnSaveOptions(); });
    m_revert = AddButton(kRevert, u"revertButton", ResString(kMsgExportRevert), [this] { OnRevertOptions(); });
    m_defaults = AddButton(kDefaults, u"defaultsButton", ResString(kMsgExportDefaults), [this] { OnResetOptions(); });
    m_close = AddButton(kClose, u"closeButton", ResString(kMsgExportClose), [this] { OnSaveAndClose(); });
    PlaceButtons(ButtonRow::BelowSheet);
}

CExportView::~CExportView() = default;

// The ampersand makes the first letter the button's keyboard shortcut. The dots announce that a
// path will be asked for, which happens when there is no options file.
void CExportView::SetSaveLabel(bool withDots)
{
    m_save->setText(u'&' + ResString(kMsgExportSaveOptions) + (withDots ? QStringLiteral(" ...") : QString()));
}

void CExportView::OnUpdate(QObject* sender, int hint, QObject* object)
{
    if (sender && sender->inherits("CDataListView"))
        m_general->EnableSelectionButton();
    COptionsWindow::OnUpdate(sender, hint, object);
}

int CExportView::KindCaptionString() const
{
    if (m_options.m_nKind == CGEDCOMExportOptionsDoc::kKindGedcom)
        return kMsgExportViewGedcom;
    if (m_options.m_nKind == CGEDCOMExportOptionsDoc::kKindDatabase)
        return kMsgExportViewDatabase;
    return 0;
}

void CExportView::OnInitialUpdate()
{
    // A second call must not get past this point, since the code below clears the start list and
    // resets the buttons.
    if (isInitialised())
        return;
    const bool gedcom = m_options.m_nKind == CGEDCOMExportOptionsDoc::kKindGedcom;
    // Defaults are loaded only when the options belonged to another database, and before the pages
    // load, so the controls show them.
    if (database() && m_options.m_pDatabase != database()) {
        m_options.m_pDatabase = database();
        m_options.LoadDatabaseDefaults();
    }
    // The start list is rebuilt from the saved one when the options say so.
    CLineageStruct& selection = m_options.GetSelection();
    // A start list left from earlier use is dropped. With restore on and three saved members those
    // three come back; with none saved the restore switch is turned off as well.
    selection.m_Members.clear();
    selection.m_MemberNames.clear();
    if (m_options.m_bRestoreSelection) {
        if (m_options.m_SavedMembers.isEmpty()) {
            m_options.m_bRestoreSelection = 0;
        } else {
            selection.m_Members = m_options.m_SavedMembers;
            selection.m_MemberNames = m_options.m_SavedMemberNames;
        }
    }
    // Cleared again before LoadPages below, which sets and clears the same plain flag itself; the
    // guard does not nest.
    m_loading = true;
    m_optionsPage->ApplyKind();
    COptionsWindow::OnInitialUpdate();
    m_loading = false;
    sheet()->EnablePage(kGedcomPage, gedcom);
    UpdateCaption(false);
    SetSaveLabel(m_optionsPath.isEmpty());
    LoadPages();
    m_export->setFocus();
    // Set last, after the loads. With a file, Save starts disabled and Defaults enabled; without
    // one it is the other way round.
    m_revert->setEnabled(false);
    m_defaults->setEnabled(!m_optionsPath.isEmpty());
    m_save->setEnabled(m_optionsPath.isEmpty());
}

bool CExportView::SaveRecord()
{
    return StorePages();
}

void CExportView::LoadPages()
{
    m_loading = true;
    m_optionsPage->ApplyKind();
    COptionsWindow::LoadPages();
    m_loading = false;
}

bool CExportView::SavePages()
{
    return StorePages();
}

// Revert and the modified mark need a file to go back to, so without a path an edit enables only
// Save and Defaults.
void CExportView::OnPageChanged(int, int)
{
    if (m_loading)
        return;
    if (!m_optionsPath.isEmpty()) {
        m_revert->setEnabled(true);
        m_modified = true;
    }
    m_save->setEnabled(true);
    m_defaults->setEnabled(true);
}

bool CExportView::OnExport()
{
    if (!SavePages())
        return false;
    // The export lets the program's events run (progress and cancel), and a
    // command they run may close this window: nothing of it is touched
    // after the export unless it is still there.
    const QPointer<CExportView> self(this);
    bool done = false;
    if (m_options.m_nKind == CGEDCOMExportOptionsDoc::kKindGedcom) {
        QString path;
        // A missing prompt, a cancel and an empty path all end here, before hide, so the window
        // stays on screen.
        if (!m_actions.promptOutputFile || !m_actions.promptOutputFile(path) || path.isEmpty())
            return false;
        m_options.m_strOutputPath = path;
        hide();
        CGEDCOMDoc gedcom;
        done = gedcom.ExportGEDCOM(m_options);
    } else {
        hide();
        // A copy: the action must outlive this window while it runs.
        const auto exportDatabase = m_actions.exportDatabase;
        // Without a wired action done stays false, and the window is shown again below.
        done = exportDatabase && exportDatabase(m_options);
    }
    // The pointer turns null when the window is destroyed, so only the local result is used here.
    if (!self)
        return done;
    if (!done) {
        // The export may have changed its options on the way (the character
        // set the user switched to): the pages show them as they are now.
        LoadPages();
        show();
        return false;
    }
    if (m_actions.close)
        m_actions.close();
    return true;
}

void CExportView::OnSaveOptions()
{
    if (!SavePages())
        return;
    QString error;
    if (m_optionsPath.isEmpty()) {
        // The application's own options are saved as a copy; they keep no
        // file of their own.
        QString path = QStringLiteral("ExportOptions.txo");
        const QString title = ResString(kMsgExportSaveOptions).remove(u'&');
        if (!AskSavePath(path, title, CApplicationHost::kFileExportOptions) || path.isEmpty())
            return;
        if (!ConfirmFileReplaced(path, FileKind::ExportOptions))
            return;
        if (!m_options.SaveFile(path, &error))
            ShowErrorText(error);
        return;
    }
    // On failure the modified mark and the buttons stay as they were, so the user can try again.
    if (!m_options.SaveFile(m_optionsPath, &error)) {
        ShowErrorText(error);
        return;
    }
    m_modified = false;
    m_save->setEnabled(false);
    m_save->setText(ResString(kMsgExportSaveOptions));
    m_revert->setEnabled(false);
}

void CExportView::OnRevertOptions()
{
    // When the file cannot be read, the pages are not reloaded and the buttons keep their state.
    if (m_optionsPath.isEmpty() || !m_options.OnOpenDocument(m_optionsPath))
        return;
    m_modified = false;
    LoadPages();
    m_revert->setEnabled(false);
    m_save->setEnabled(false);
    m_defaults->setEnabled(true);
}

// LoadPages suppresses OnPageChanged, so the button states are set by hand. The file is not
// written here, so Revert can still bring its options back.
void CExportView::OnResetOptions()
{
    if (!SavePages())
        return;
    m_options.Initialize(m_options.m_nKind);
    LoadPages();
    m_defaults->setEnabled(false);
    if (!m_optionsPath.isEmpty()) {
        m_revert->setEnabled(true);
        m_modified = true;
    }
    m_save->setEnabled(true);
}

// Stores the pages into the options in memory; writing the options file is left to OnSaveOptions.
// If the store fails, the window stays open.
void CExportView::OnSaveAndClose()
{
    if (!SavePages())
        return;
    if (m_actions.close)
        m_actions.close();
}
