#include "views/gedcom/ExportView.h"

#include "foundation/StringLoader.h"
#include "gedcom/GEDCOMDoc.h"
#include "gedcom/export/GEDCOMExportMessages.h"
#include "database/TamrixDoc.h"
#include "gedcom/export/GEDCOMExportOptionsDoc.h"
#include "gedcom/format/GEDCOMMessages.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The titles of the five pages, in tab order.
constexpr int kFirstPageTitle = 43400;

} // namespace

CExportView::CExportView(CGEDCOMExportOptionsDoc& options, CTamrixDoc* database, const QString& optionsPath,
    Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_options(options)
    , m_database(database)
    , m_optionsPath(optionsPath)
    , m_actions(std::move(actions))
{
    const auto changed = [this] { OnPageChanged(); };
    m_general = new CExportGeneralPage(m_options, m_database, m_actions.general, changed);
    m_gedcom = new CExportGEDCOMPage(m_options, m_database, changed);
    m_content = new CExportContentPage(m_options, changed);
    m_otherContent = new CExportOtherContentPage(m_options, m_database, changed);
    m_optionsPage = new CExportOptionsPage(m_options, changed);
    m_sheet = new QTabWidget;
    int title = kFirstPageTitle;
    for (CExportPage* page : Pages())
        m_sheet->addTab(page, ResString(title++));
    // A page that is left keeps what it shows.
    connect(m_sheet, &QTabWidget::currentChanged, this, [this](int) {
        if (!m_loading)
            SavePages();
    });
    m_export = new QPushButton(ResString(kMsgExportButton));
    m_save = new QPushButton;
    m_revert = new QPushButton(ResString(kMsgExportRevert));
    m_defaults = new QPushButton(ResString(kMsgExportDefaults));
    m_close = new QPushButton(ResString(kMsgExportClose));
    connect(m_export, &QPushButton::clicked, this, [this] { OnExport(); });
    connect(m_save, &QPushButton::clicked, this, [this] { OnSaveOptions(); });
    connect(m_revert, &QPushButton::clicked, this, [this] { OnRevertOptions(); });
    connect(m_defaults, &QPushButton::clicked, this, [this] { OnResetOptions(); });
    connect(m_close, &QPushButton::clicked, this, [this] { OnSaveAndClose(); });
    // The buttons keep the bottom margin and share the width.
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_export, m_save, m_revert, m_defaults, m_close})
        buttons->addWidget(b, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_sheet, 1);
    layout->addLayout(buttons);
}

QList<CExportPage*> CExportView::Pages() const
{
    return {m_general, m_gedcom, m_content, m_otherContent, m_optionsPage};
}

void CExportView::SetSaveLabel(bool withDots)
{
    m_save->setText(u'&' + ResString(kMsgExportSaveOptions) + (withDots ? QStringLiteral(" ...") : QString()));
}

void CExportView::OnUpdate(QObject* sender, int /*hint*/, QObject* /*object*/)
{
    if (sender && sender->inherits("CDataListView"))
        m_general->EnableSelectionButton();
}

void CExportView::OnInitialUpdate()
{
    const bool gedcom = m_options.m_nKind == CGEDCOMExportOptionsDoc::kKindGedcom;
    if (m_database && m_options.m_pDatabase != m_database) {
        m_options.m_pDatabase = m_database;
        m_options.LoadDatabaseDefaults();
    }
    // The start list is rebuilt from the saved one when the options say so.
    CLineageStruct& selection = m_options.GetSelection();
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
    m_sheet->setTabEnabled(kGedcomPage, gedcom);
    QString caption;
    if (m_database)
        caption = m_database->GetTitle();
    const int suffix = gedcom ? kMsgExportViewGedcom
        : m_options.m_nKind == CGEDCOMExportOptionsDoc::kKindDatabase ? kMsgExportViewDatabase
                                                                        : 0;
    if (suffix != 0)
        caption += (caption.isEmpty() ? QString() : QStringLiteral(": ")) + ResString(suffix);
    setWindowTitle(caption);
    SetSaveLabel(m_optionsPath.isEmpty());
    LoadPages();
    m_export->setFocus();
    m_revert->setEnabled(false);
    m_defaults->setEnabled(!m_optionsPath.isEmpty());
    m_save->setEnabled(m_optionsPath.isEmpty());
}

void CExportView::LoadPages()
{
    m_loading = true;
    m_optionsPage->ApplyKind();
    for (CExportPage* page : Pages())
        page->TransferData(false);
    m_loading = false;
}

void CExportView::SavePages()
{
    for (CExportPage* page : Pages())
        page->TransferData(true);
}

void CExportView::OnPageChanged()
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
    SavePages();
    // The export lets the program's events run (progress and cancel), and a
    // command they run may close this window: nothing of it is touched
    // after the export unless it is still there.
    const QPointer<CExportView> self(this);
    bool done = false;
    if (m_options.m_nKind == CGEDCOMExportOptionsDoc::kKindGedcom) {
        QString path;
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
        done = exportDatabase && exportDatabase(m_options);
    }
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
    SavePages();
    if (m_optionsPath.isEmpty()) {
        // The application's own options are saved as a copy; they keep no
        // file of their own.
        QString path = QStringLiteral("ExportOptions.txo");
        if (m_actions.promptOptionsFile && m_actions.promptOptionsFile(path) && !path.isEmpty())
            m_options.SaveFile(path);
        return;
    }
    if (!m_options.SaveFile(m_optionsPath))
        return;
    m_modified = false;
    m_save->setEnabled(false);
    m_save->setText(ResString(kMsgExportSaveOptions));
    m_revert->setEnabled(false);
}

void CExportView::OnRevertOptions()
{
    if (m_optionsPath.isEmpty() || !m_options.OnOpenDocument(m_optionsPath))
        return;
    m_modified = false;
    LoadPages();
    m_revert->setEnabled(false);
    m_save->setEnabled(false);
    m_defaults->setEnabled(true);
}

void CExportView::OnResetOptions()
{
    SavePages();
    m_options.Initialize(m_options.m_nKind);
    LoadPages();
    m_defaults->setEnabled(false);
    if (!m_optionsPath.isEmpty()) {
        m_revert->setEnabled(true);
        m_modified = true;
    }
    m_save->setEnabled(true);
}

void CExportView::OnSaveAndClose()
{
    SavePages();
    if (m_actions.close)
        m_actions.close();
}

QPushButton* CExportView::button(int id) const
{
    switch (id) {
    case kExport: return m_export;
    case kSaveOptions: return m_save;
    case kRevert: return m_revert;
    case kDefaults: return m_defaults;
    case kClose: return m_close;
    default: return nullptr;
    }
}
