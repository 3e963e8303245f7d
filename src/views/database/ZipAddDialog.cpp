/*
 * Lets the user pick the files to back up, in a Qt file dialog extended with a panel for path and
 * subfolder options. The constructor builds everything and routes the default button to
 * OnBackupButton, which either records a wildcard pattern or lets the base class check a plain
 * selection. After the dialog ends, ChosenPaths gives the pattern or the files, and FullPaths and
 * SubfolderMode give the panel's settings.
 */
#include "views/database/ZipAddDialog.h"

#include "foundation/StringLoader.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kStrZipAddTitle = 2467;
constexpr int kStrBackupButton = 41654;
constexpr int kStrZipAddAllFiles = 2546;
constexpr int kStrZipAddDatabaseFiles = 2547;

} // namespace

CZipAddDialog::CZipAddDialog(const QString& proposedFile, const QString& startFolder, QWidget* parent)
    : QFileDialog(parent, ResString(kStrZipAddTitle))
{
    NameControl(this, u"zipAddDialog", kTemplateId);
    // Our own widgets, so that the panel can join them.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilters({QStringLiteral("%1 (*.tdb *.TDB)").arg(ResString(kStrZipAddDatabaseFiles)),
        QStringLiteral("%1 (*)").arg(ResString(kStrZipAddAllFiles))});
    // The proposed file wins over the start folder. Its folder is set first, because selectFile
    // gets the bare name.
    if (!proposedFile.isEmpty()) {
        setDirectory(QFileInfo(proposedFile).absolutePath());
        selectFile(QFileInfo(proposedFile).fileName());
    } else if (!startFolder.isEmpty()) {
        setDirectory(startFolder);
    }

    auto* panel = new QGroupBox(this);
    auto* panelLayout = new QVBoxLayout(panel);
    m_fullPaths = new QCheckBox(tr("Keep the &full paths in the archive"), panel);
    NameControl(m_fullPaths, u"fullPathsCheck", kFullPathsControl);
    m_fullPaths->setChecked(true);
    panelLayout->addWidget(m_fullPaths);
    const QString captions[3] = {tr("Only the chosen files"), tr("Also every file in every subfolder"),
        tr("Also the files of this name or pattern in every subfolder")};
    const char16_t* const words[3] = {u"chosenOnlyRadio", u"allSubfoldersRadio", u"patternSubfoldersRadio"};
    for (int mode = 0; mode < 3; ++mode) {
        m_subfolders[mode] = new QRadioButton(captions[mode], panel);
        NameControl(m_subfolders[mode], words[mode], kSubfolderControls[mode]);
        panelLayout->addWidget(m_subfolders[mode]);
    }
    m_subfolders[0]->setChecked(true);
    // Qt's own dialog lays its widgets out in a grid; rowCount() is the first row below them, and
    // the panel spans the full width.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(panel, grid->rowCount(), 0, 1, grid->columnCount());

    // The dialog's own OK button gives way to the backup button, which also
    // takes typed patterns.
    if (auto* box = findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = box->button(QDialogButtonBox::Open))
            ok->hide();
        // ActionRole neither accepts nor rejects by itself, so OnBackupButton decides how the
        // dialog ends.
        m_backup = box->addButton(ResString(kStrBackupButton), QDialogButtonBox::ActionRole);
    } else {
        m_backup = new QPushButton(ResString(kStrBackupButton), this);
    }
    NameControl(m_backup, u"backupButton", kBackupButton);
    m_backup->setDefault(true);
    connect(m_backup, &QPushButton::clicked, this, &CZipAddDialog::OnBackupButton);
}

QString CZipAddDialog::TypedName() const
{
    // Qt gives this object name to the name field of its non-native dialog; without such a field
    // the text counts as empty.
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return edit ? edit->text().trimmed() : QString();
}

void CZipAddDialog::SetTypedName(const QString& text)
{
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(text);
}

void CZipAddDialog::OnBackupButton()
{
    const QString typed = TypedName();
    // An old pattern left here would hide the selected files in ChosenPaths.
    m_pattern.clear();
    if (typed.contains(QLatin1Char('*')) || typed.contains(QLatin1Char('?'))) {
        m_pattern = QFileInfo(typed).isAbsolute() ? typed : directory().absoluteFilePath(typed);
        done(QDialog::Accepted);
        return;
    }
    accept();
}

QStringList CZipAddDialog::ChosenPaths() const
{
    if (!m_pattern.isEmpty())
        return {m_pattern};
    return selectedFiles();
}

int CZipAddDialog::SubfolderMode() const
{
    // Qt keeps radio buttons of one parent exclusive, so at most one mode matches.
    for (int mode = 0; mode < 3; ++mode) {
        if (m_subfolders[mode]->isChecked())
            return mode;
    }
    return 0;
}

void CZipAddDialog::SetSubfolderMode(int mode)
{
    if (mode >= 0 && mode < 3)
        m_subfolders[mode]->setChecked(true);
}

bool CZipAddDialog::FullPaths() const
{
    return m_fullPaths->isChecked();
}

void CZipAddDialog::SetFullPaths(bool fullPaths)
{
    m_fullPaths->setChecked(fullPaths);
}
