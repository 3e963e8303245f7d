#include "views/gedcom/ExportView.h"

#include "foundation/StringLoader.h"
#include "gedcom/GEDCOMDoc.h"
#include "gedcom/export/GEDCOMExportMessages.h"
#include "database/TamrixDoc.h"
#include "gedcom/export/GEDCOMExportOptionsDoc.h"
#include "gedcom/format/GEDCOMMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const char* const kPageTitles[] = {"General", "GEDCOM", "Content", "Other content", "Options"};

} // namespace

CExportView::CExportView(CGEDCOMExportOptionsDoc& options, CTamrixDoc* database, const QString& optionsPath,
    Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_options(options)
    , m_database(database)
    , m_optionsPath(optionsPath)
    , m_actions(std::move(actions))
{
    m_sheet = new QTabWidget;
    const std::function<QWidget*()> makers[] = {[this] { return MakeGeneralPage(); }, [this] { return MakeGedcomPage(); },
        [this] { return MakeContentPage(); }, [this] { return MakeOtherContentPage(); },
        [this] { return MakeOptionsPage(); }};
    for (int i = 0; i < 5; ++i)
        m_sheet->addTab(makers[i](), QString::fromLatin1(kPageTitles[i]));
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

QCheckBox* CExportView::Box(const QString& text, int* value)
{
    auto* box = new QCheckBox(text);
    m_boxes.append({box, value});
    connect(box, &QCheckBox::toggled, this, [this] { OnPageChanged(); });
    return box;
}

QComboBox* CExportView::Choice(const QStringList& items, int* value)
{
    auto* combo = new QComboBox;
    combo->addItems(items);
    m_choices.append({combo, value});
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { OnPageChanged(); });
    return combo;
}

QWidget* CExportView::MakeGeneralPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    m_selection = new QLabel;
    form->addRow(QStringLiteral("Start persons:"), m_selection);
    form->addRow(QStringLiteral("Living people:"),
        Choice({QStringLiteral("Leave out"), QStringLiteral("Export in full"), QStringLiteral("Names and links only"),
                   QStringLiteral("As \"Living\""), QStringLiteral("As \"Living\", with sex")},
            &m_options.m_nLiving));
    return page;
}

QWidget* CExportView::MakeGedcomPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    m_copyright = new QLineEdit;
    m_headerNote = new QPlainTextEdit;
    connect(m_copyright, &QLineEdit::textEdited, this, [this] { OnPageChanged(); });
    connect(m_headerNote, &QPlainTextEdit::textChanged, this, [this] { OnPageChanged(); });
    form->addRow(QStringLiteral("Copyright:"), m_copyright);
    form->addRow(QStringLiteral("Header note:"), m_headerNote);
    return page;
}

QWidget* CExportView::MakeContentPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    form->addRow(Box(QStringLiteral("Alternate names"), &m_options.m_bAlternateNames));
    form->addRow(Box(QStringLiteral("Identifiers"), &m_options.m_bIdentifiers));
    form->addRow(Box(QStringLiteral("Attributes"), &m_options.m_bAttributes));
    form->addRow(Box(QStringLiteral("All parent links"), &m_options.m_bAllParentLinks));
    form->addRow(QStringLiteral("Events:"),
        Choice({QStringLiteral("None"), QStringLiteral("All"), QStringLiteral("Births"),
                   QStringLiteral("Births and deaths"), QStringLiteral("Births, deaths and marriages"),
                   QStringLiteral("Basic"), QStringLiteral("Group A"), QStringLiteral("Group B"),
                   QStringLiteral("Group C"), QStringLiteral("Group D")},
            &m_options.m_nEvents));
    form->addRow(QStringLiteral("Addresses:"),
        Choice({QStringLiteral("None"), QStringLiteral("All"), QStringLiteral("Preferred"), QStringLiteral("Home"),
                   QStringLiteral("Work"), QStringLiteral("School"), QStringLiteral("Other")},
            &m_options.m_nAddresses));
    form->addRow(Box(QStringLiteral("General notes"), &m_options.m_bGeneralNotes));
    form->addRow(Box(QStringLiteral("Research notes"), &m_options.m_bResearchNotes));
    form->addRow(Box(QStringLiteral("Citations"), &m_options.m_bCitations));
    form->addRow(Box(QStringLiteral("Sources"), &m_options.m_bSources));
    form->addRow(Box(QStringLiteral("Only cited sources"), &m_options.m_bReferencedSourcesOnly));
    form->addRow(Box(QStringLiteral("Media"), &m_options.m_bMedia));
    form->addRow(Box(QStringLiteral("Media inside the records"), &m_options.m_bMediaInline));
    return page;
}

QWidget* CExportView::MakeOtherContentPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    form->addRow(Box(QStringLiteral("Researchers"), &m_options.m_bResearchers));
    form->addRow(Box(QStringLiteral("Only named researchers"), &m_options.m_bReferencedResearchersOnly));
    form->addRow(Box(QStringLiteral("Individual flags"), &m_options.m_bIndividualFlags));
    form->addRow(Box(QStringLiteral("Alternate events"), &m_options.m_bAlternateEvents));
    return page;
}

QWidget* CExportView::MakeOptionsPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("Character set:"),
        Choice(ResString(kMsgExportCharSets).split(u';'), &m_options.m_nCharSet));
    m_destination = new QLineEdit;
    connect(m_destination, &QLineEdit::textEdited, this, [this] { OnPageChanged(); });
    form->addRow(QStringLiteral("Destination program:"), m_destination);
    form->addRow(Box(QStringLiteral("Private text"), &m_options.m_bPrivateText));
    form->addRow(Box(QStringLiteral("Excluded and private items"), &m_options.m_bExcludedItems));
    form->addRow(Box(QStringLiteral("Change dates"), &m_options.m_bChangeDates));
    return page;
}

void CExportView::SetSaveLabel(bool withDots)
{
    m_save->setText(u'&' + ResString(kMsgExportSaveOptions) + (withDots ? QStringLiteral(" ...") : QString()));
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
    for (const auto& [box, value] : std::as_const(m_boxes))
        box->setChecked(*value != 0);
    for (const auto& [combo, value] : std::as_const(m_choices))
        combo->setCurrentIndex(*value >= 0 && *value < combo->count() ? *value : 0);
    m_copyright->setText(m_options.m_strCopr);
    m_headerNote->setPlainText(m_options.m_strHeaderNote);
    m_destination->setText(m_options.m_strDestination);
    const qsizetype members = m_options.GetSelection().m_Members.size();
    m_selection->setText(members == 0 ? QStringLiteral("none chosen") : QString::number(members));
    m_loading = false;
}

void CExportView::SavePages()
{
    for (const auto& [box, value] : std::as_const(m_boxes))
        *value = box->isChecked() ? 1 : 0;
    for (const auto& [combo, value] : std::as_const(m_choices))
        *value = combo->currentIndex();
    m_options.m_strCopr = m_copyright->text();
    m_options.m_strHeaderNote = m_headerNote->toPlainText();
    m_options.m_strDestination = m_destination->text();
    m_options.m_nDestination = CGEDCOMExportOptionsDoc::DestinationCode(m_options.m_strDestination);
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
        done = m_actions.exportDatabase && m_actions.exportDatabase(m_options);
    }
    if (!done) {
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
