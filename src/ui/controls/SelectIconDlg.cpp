/*
 * Lets the user pick one image out of a picture file. SetFile is the one place that loads a file:
 * it refills the list, selects the first image and updates the preview, and the constructor, the
 * path box, Browse and accept all go through it. After OK the caller reads m_path and
 * m_nIconIndex.
 */
#include "ui/controls/SelectIconDlg.h"

#include "platform/MessageBoxes.h"
#include "ui/controls/IconListBox.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

constexpr int kStrTitle = 2425;
constexpr int kStrNoIcons = 2426;
constexpr int kStrAllFiles = 2546;
constexpr int kStrIconFiles = 2662;

} // namespace

QList<QPixmap> CSelectIconDlg::ReadIcons(const QString& path)
{
    QList<QPixmap> icons;
    if (path.isEmpty())
        return icons;
    QImageReader reader(path);
    if (!reader.canRead())
        return icons;
    // QImageReader reports 0 images for formats that cannot tell their number, so at least one
    // read is tried.
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        // The reader already stands at the first image. Formats without random access refuse the
        // jump, which ends the list with what was read so far.
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (image.isNull())
            break;
        icons << QPixmap::fromImage(image);
    }
    return icons;
}

CSelectIconDlg::CSelectIconDlg(const QString& path, int iconIndex, QWidget* parent)
    : QDialog(parent), m_nIconIndex(iconIndex)
{
    setWindowTitle(LoadMessageString(kStrTitle));
    m_pathEdit = new QLineEdit(this);
    auto* browse = new QPushButton(tr("&Browse..."), this);
    m_list = new CIconListBox(this);
    m_preview = new QLabel(this);
    m_preview->setMinimumSize(96, 96);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::Box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pathEdit, 0, 0);
    grid->addWidget(browse, 0, 1);
    grid->addWidget(m_list, 1, 0);
    grid->addWidget(m_preview, 1, 1, Qt::AlignTop);
    grid->addWidget(buttons, 2, 0, 1, 2);
    connect(browse, &QPushButton::clicked, this, &CSelectIconDlg::Browse);
    connect(m_pathEdit, &QLineEdit::editingFinished, this, [this] { SetFile(m_pathEdit->text()); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { ShowSelection(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CSelectIconDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSelectIconDlg::reject);
    resize(460, 300);

    const int wanted = iconIndex;
    SetFile(path);
    // SetFile has selected row 0, so the wanted icon is selected after it. An index of 0 or past
    // the last image leaves the first one selected.
    if (wanted > 0 && wanted < m_list->count())
        m_list->setCurrentRow(wanted);
}

int CSelectIconDlg::IconCount() const { return m_list->count(); }

void CSelectIconDlg::SetFile(const QString& path)
{
    m_path = path;
    m_pathEdit->setText(path);
    // The old index belongs to the old file and must not survive the change.
    m_nIconIndex = 0;
    m_list->clear();
    for (const QPixmap& icon : ReadIcons(path))
        m_list->AddIcon(QIcon(icon));
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    ShowSelection();
}

void CSelectIconDlg::ShowSelection()
{
    // An empty list has the current row -1, which is kept as index 0; the preview is then cleared
    // because GetIcon is asked for row -1.
    m_nIconIndex = std::max(0, m_list->currentRow());
    const QIcon icon = m_list->GetIcon(m_list->currentRow());
    m_preview->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(64, 64));
}

void CSelectIconDlg::Browse()
{
    const QString filter = LoadMessageString(kStrIconFiles) + QStringLiteral(" (*.ico *.ICO *.png *.bmp *.xpm *.svg);;")
                           + LoadMessageString(kStrAllFiles) + QStringLiteral(" (*)");
    const QString chosen = QFileDialog::getOpenFileName(this, windowTitle(), m_path, filter);
    // Cancelling the file dialog returns an empty name, and the present file stays.
    if (!chosen.isEmpty())
        SetFile(chosen);
}

void CSelectIconDlg::accept()
{
    // The path box can hold text that has not been loaded yet. Loading it here makes the index
    // belong to the file named in the box; it also selects that file's first icon.
    if (m_pathEdit->text() != m_path)
        SetFile(m_pathEdit->text());
    const int count = IconCount();
    if (count == 0) {
        ErrorBoxRes(kStrNoIcons);
        // The dialog stays open after the message, since QDialog::accept is not reached.
        m_nIconIndex = -1;
        return;
    }
    m_nIconIndex = count == 1 ? 0 : std::max(0, m_list->currentRow());
    QDialog::accept();
}
