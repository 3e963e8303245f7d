/*
 * Asks for a target folder and three restore options and restores nothing itself. The line edit
 * and the check boxes are the only store of the answers: the getters read them directly, so the
 * dialog must still exist when the caller asks. OK goes through accept, which keeps the dialog
 * open while the folder is blank.
 */
#include "views/database/RestoreFolderDlg.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

CRestoreFolderDlg::CRestoreFolderDlg(const QString& startFolder, const QString& title, QWidget* parent)
    : CMyDialog(kTemplateId, parent)
{
    setWindowTitle(title);
    auto* outer = new QVBoxLayout(this);
    m_folderCaption = new QLabel(tr("Restore into the folder:"), this);
    outer->addWidget(m_folderCaption);
    auto* row = new QHBoxLayout;
    m_folder = new QLineEdit(startFolder, this);
    NameControl(m_folder, u"folderEdit", kFolderControl);
    m_folder->setMinimumWidth(320);
    auto* browse = new QPushButton(this);
    browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    browse->setObjectName(QStringLiteral("browse"));
    row->addWidget(m_folder, 1);
    row->addWidget(browse);
    outer->addLayout(row);

    m_optionsCaption = new QLabel(tr("Options:"), this);
    outer->addWidget(m_optionsCaption);
    m_overwrite = new QCheckBox(tr("Replace existing files &without asking"), this);
    NameControl(m_overwrite, u"overwriteCheck", kOverwriteControl);
    m_onlyNewer = new QCheckBox(tr("Only files &newer than the files they replace"), this);
    NameControl(m_onlyNewer, u"onlyNewerCheck", kOnlyNewerControl);
    m_fullPaths = new QCheckBox(tr("Restore the stored &folders of the files"), this);
    NameControl(m_fullPaths, u"fullPathsCheck", kFullPathsControl);
    // Qt creates check boxes unchecked, so each option reads false until the user or a caller
    // through option() turns it on.
    for (QCheckBox* box : {m_overwrite, m_onlyNewer, m_fullPaths})
        outer->addWidget(box);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    outer->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRestoreFolderDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Browsing starts at the folder now in the field, and a cancelled picker returns an empty
    // string, which leaves the field as it was.
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(this, windowTitle(), m_folder->text());
        if (!chosen.isEmpty())
            m_folder->setText(chosen);
    });
}

void CRestoreFolderDlg::SetCaptions(const QString& folderCaption, const QString& optionsCaption)
{
    // An empty argument keeps the present caption, so a caller can replace just one of the two.
    if (!folderCaption.isEmpty())
        m_folderCaption->setText(folderCaption);
    if (!optionsCaption.isEmpty())
        m_optionsCaption->setText(optionsCaption);
}

QString CRestoreFolderDlg::GetFolderPath() const
{
    // Blanks around the name are dropped on reading, whether they were typed or came from
    // SetFolderPath.
    return m_folder->text().trimmed();
}

void CRestoreFolderDlg::SetFolderPath(const QString& folder)
{
    m_folder->setText(folder);
}

bool CRestoreFolderDlg::OverwriteWithoutAsking() const
{
    return m_overwrite->isChecked();
}

bool CRestoreFolderDlg::OnlyNewer() const
{
    return m_onlyNewer->isChecked();
}

bool CRestoreFolderDlg::RestoreFullPaths() const
{
    return m_fullPaths->isChecked();
}

// Null for an id that is not one of the three options, the folder field's id included.
QCheckBox* CRestoreFolderDlg::option(int controlId) const
{
    switch (controlId) {
    case kOverwriteControl: return m_overwrite;
    case kOnlyNewerControl: return m_onlyNewer;
    case kFullPathsControl: return m_fullPaths;
    default: return nullptr;
    }
}

void CRestoreFolderDlg::accept()
{
    // Returning without the base call is what keeps the dialog open. Only blankness is tested
    // here, not whether the folder exists.
    if (GetFolderPath().isEmpty())
        return;
    CMyDialog::accept();
}
