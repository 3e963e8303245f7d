/*
 * Lets the user check or compact a database file whose path is typed or browsed for. Both actions
 * read the path field, have ReleaseFile close the active document when it is that same file, and
 * then pass the path to the database tools. A flag and a name remember what was closed until
 * reject, which the Close button calls, opens it again. The hooks and the browse prompt are
 * process-wide, so one installation serves later dialogs too.
 */
#include "views/database/RepairDatabaseDlg.h"

#include "database/DatabaseRepair.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "platform/AppServices.h"
#include "platform/FilePaths.h"
#include "platform/db/DbDatabase.h"
#include "ui/ControlNames.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kStrChooseDatabase = 41571;
constexpr int kStrRepairDatabaseAllFiles = 2546;
constexpr int kStrRepairDatabaseDatabaseFiles = 2547;

// Built on first use and shared by all instances of the dialog; a hook that is not set tests
// false, which the callers check before calling it.
CRepairDatabaseDlg::Hooks& InstalledHooks()
{
    static CRepairDatabaseDlg::Hooks hooks;
    return hooks;
}

CRepairDatabaseDlg::BrowsePrompt& InstalledRepairPrompt()
{
    static CRepairDatabaseDlg::BrowsePrompt prompt;
    return prompt;
}

} // namespace

CRepairDatabaseDlg::CRepairDatabaseDlg(QWidget* parent)
    : CToolsDialog(kTemplateId, parent)
{
    setWindowTitle(tr("Check and compact a database"));
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_pathEdit = new QLineEdit(this);
    NameControl(m_pathEdit, u"pathEdit", kPathControl);
    m_pathEdit->setMinimumWidth(360);
    m_browse = new QPushButton(this);
    NameControl(m_browse, u"browseButton", kBrowseControl);
    m_browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    row->addWidget(new QLabel(tr("&Database:"), this));
    row->addWidget(m_pathEdit, 1);
    row->addWidget(m_browse);
    outer->addLayout(row);
    // This label has no variable of its own; the line after it fetches it as the last item of the
    // layout to turn on word wrap, so no widget may be added between the two.
    outer->addWidget(new QLabel(tr("Check compares the database's tables and indexes with those of an empty "
                                   "database and offers to repair what differs. Compact rewrites the file "
                                   "without the space that deleted records left."),
        this));
    outer->itemAt(outer->count() - 1)->widget()->setProperty("wordWrap", true);

    auto* buttons = new QDialogButtonBox(this);
    // The action role makes the box emit neither accepted nor rejected, so a click runs the tool
    // and leaves the dialog open for another one.
    m_check = buttons->addButton(tr("C&heck and repair"), QDialogButtonBox::ActionRole);
    NameControl(m_check, u"checkButton", kCheckControl);
    m_compact = buttons->addButton(tr("C&ompact"), QDialogButtonBox::ActionRole);
    NameControl(m_compact, u"compactButton", kCompactControl);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    outer->addWidget(buttons);

    connect(m_browse, &QPushButton::clicked, this, &CRepairDatabaseDlg::OnBrowse);
    connect(m_check, &QPushButton::clicked, this, &CRepairDatabaseDlg::OnCheck);
    connect(m_compact, &QPushButton::clicked, this, &CRepairDatabaseDlg::OnCompact);
    connect(close, &QPushButton::clicked, this, &CRepairDatabaseDlg::reject);
}

void CRepairDatabaseDlg::SetHooks(Hooks hooks)
{
    InstalledHooks() = std::move(hooks);
}

// The swap leaves the earlier prompt in the by-value parameter, which is returned so that the
// caller can put it back later.
CRepairDatabaseDlg::BrowsePrompt CRepairDatabaseDlg::SetBrowsePrompt(BrowsePrompt prompt)
{
    std::swap(InstalledRepairPrompt(), prompt);
    return prompt;
}

void CRepairDatabaseDlg::SetPath(const QString& path)
{
    m_pathEdit->setText(path);
}

QString CRepairDatabaseDlg::path() const
{
    // A field holding only spaces reads as empty, which makes OnCheck and OnCompact return false
    // before anything is closed.
    return m_pathEdit->text().trimmed();
}

QPushButton* CRepairDatabaseDlg::button(int controlId) const
{
    switch (controlId) {
    case kBrowseControl: return m_browse;
    case kCheckControl: return m_check;
    case kCompactControl: return m_compact;
    default: return nullptr;
    }
}

void CRepairDatabaseDlg::OnBrowse()
{
    // The same variable carries the starting folder in and the chosen file out, for the installed
    // prompt as well as for the file dialog.
    QString chosen = path().isEmpty() ? QString() : GetFileDirectory(path());
    const QString title = ResString(kStrChooseDatabase);
    if (InstalledRepairPrompt()) {
        if (!InstalledRepairPrompt()(chosen, title))
            return;
    } else {
        const QString filter = QStringLiteral("%1 (*.tdb *.TDB);;%2 (*)").arg(ResString(kStrRepairDatabaseDatabaseFiles), ResString(kStrRepairDatabaseAllFiles));
        chosen = QFileDialog::getOpenFileName(this, title, chosen, filter);
        if (chosen.isEmpty())
            return;
    }
    SetPath(chosen);
}

// Does nothing unless an open database is active and is the file about to be worked on; another
// active database stays open.
void CRepairDatabaseDlg::ReleaseFile(const QString& file)
{
    CTamrixDoc* active = AppServices::activeDatabase();
    if (!active || !active->GetDatabase() || !active->GetDatabase()->IsOpen())
        return;
    m_ClosedDatabaseName = active->GetPathName();
    if (!IsSameFile(m_ClosedDatabaseName, file))
        return;
    // The hook closes every window of the program, while the fallback closes just the active
    // document.
    if (InstalledHooks().closeAllWindows)
        InstalledHooks().closeAllWindows();
    else
        active->OnCloseDocument();
    m_bDatabaseClosed = true;
}

bool CRepairDatabaseDlg::OnCheck()
{
    const QString file = path();
    if (file.isEmpty())
        return false;
    // The file must be released before the tool starts, as the tool needs it closed.
    ReleaseFile(file);
    return RepairDatabase(file, 0);
}

bool CRepairDatabaseDlg::OnCompact()
{
    const QString file = path();
    if (file.isEmpty())
        return false;
    ReleaseFile(file);
    return CompactDatabase(file, m_bQuiet);
}

void CRepairDatabaseDlg::ReopenClosedDatabase()
{
    // The flag decides and not the name, because the name is also filled in when the active
    // database is a different file.
    if (!m_bDatabaseClosed)
        return;
    // The state is cleared before the hook runs, so a further call finds nothing left to open.
    const QString name = m_ClosedDatabaseName;
    m_ClosedDatabaseName.clear();
    m_bDatabaseClosed = false;
    if (InstalledHooks().openDatabase)
        InstalledHooks().openDatabase(name);
}

void CRepairDatabaseDlg::reject()
{
    ReopenClosedDatabase();
    CToolsDialog::reject();
}
