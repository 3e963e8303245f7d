/*
 * Shows one tip at a time from a text file that is unpacked afresh into a temporary file for each
 * dialog. The constructor builds the widgets, unpacks and opens the file, goes to the stored
 * position and reads a first tip, so heading and text are set before the dialog is run. The open
 * file is the shared state: its read position decides which tip comes next, and the destructor
 * stores that position before it closes and deletes the file. When the file can't be opened, the
 * tip text holds a message instead and the button for the next tip is disabled.
 */
#include "shell/TipDlg.h"

#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "platform/ResourceFiles.h"
#include "platform/ZipArchive.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

const QString kTip = QStringLiteral("Tip");
constexpr int kTipsResource = 357;
constexpr int kStrNoHeading = 115;
constexpr int kStrNoTipsFile = 116;
constexpr int kStrTipsUnreadable = 117;

// The tips text unpacked from the built-in archive into a temporary file.
QString UnpackTips()
{
    QString archivePath;
    if (!ExtractResourceToFile(kTipsResource, QStringLiteral("TMR"), archivePath, true))
        return QString();
    QString tipsPath;
    {
        // The inner block ends the archive object's life before its file is removed below. Entry 0
        // is the one read; an empty result tells the constructor that there are no tips.
        ZipArchive zip;
        if (zip.Open(archivePath) && zip.EntryCount() > 0) {
            tipsPath = archivePath + QStringLiteral(".txt");
            if (!zip.ExtractToFile(0, tipsPath))
                tipsPath.clear();
        }
    }
    QFile::remove(archivePath);
    return tipsPath;
}

} // namespace

// Line ends are cut before the length is tested, so they don't count towards the minimum. "Dates;
// Press F2" gives the heading "Dates" and the text "Press F2". With the semicolon at index 0 the
// heading is empty and the whole line, semicolon included, is the text. When it returns false,
// heading and text are untouched.
bool CTipDlg::ParseTipLine(const QString& rawLine, QString& heading, QString& text)
{
    QString line = rawLine;
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    if (line.size() <= 4 || line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1Char('\t')))
        return false;
    const qsizetype semicolon = line.indexOf(QLatin1Char(';'));
    if (semicolon > 0) {
        heading = line.left(semicolon);
        text = line.mid(semicolon + 1);
        while (text.startsWith(QLatin1Char(' ')))
            text.remove(0, 1);
    } else {
        heading.clear();
        text = line;
    }
    return true;
}

CTipDlg::CTipDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Tip of the Day"));
    m_headingLabel = new QLabel(this);
    QFont headingFont(QStringLiteral("DejaVu Serif"));
    headingFont.setPixelSize(22);
    headingFont.setBold(true);
    m_headingLabel->setFont(headingFont);
    m_tipLabel = new QLabel(this);
    m_tipLabel->setWordWrap(true);
    m_tipLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_tipLabel->setMinimumSize(360, 110);
    QFont tipFont(QStringLiteral("DejaVu Sans"));
    tipFont.setPixelSize(16);
    m_tipLabel->setFont(tipFont);
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(m_headingLabel);
    panelLayout->addWidget(m_tipLabel, 1);
    m_startup = new QCheckBox(tr("&Show tips at start-up"), this);
    m_startup->setChecked(Profile::GetProfileInt(kTip, QStringLiteral("StartUp"), 1) != 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_next = buttons->addButton(tr("&Next Tip"), QDialogButtonBox::ActionRole);
    connect(m_next, &QPushButton::clicked, this, &CTipDlg::OnNextTip);
    // Close has the reject role; it is led to accept because that is where the start-up choice is
    // written.
    connect(buttons, &QDialogButtonBox::rejected, this, &CTipDlg::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addWidget(m_startup);
    layout->addWidget(buttons);

    m_tempPath = UnpackTips();
    if (m_tempPath.isEmpty() || (m_file.setFileName(m_tempPath), !m_file.open(QIODevice::ReadOnly))) {
        m_tip = LoadMessageString(kStrNoTipsFile);
    } else {
        qint64 position = Profile::GetProfileInt(kTip, QStringLiteral("FilePos"), 0);
        bool skip = false;
        // A stored position may lie inside a line: step back and drop the rest of it.
        if (position >= 5) {
            position -= 4;
            skip = true;
        }
        // A position past the end, as after the tips file became shorter, falls through to the
        // first tip.
        if (m_file.seek(position) && position <= m_file.size()) {
            ReadNextTip(skip);
        } else if (!m_file.seek(0)) {
            ShowErrorText(LoadMessageString(kStrTipsUnreadable));
        } else {
            ReadNextTip(false);
        }
    }
    m_next->setEnabled(m_file.isOpen());
    ShowTip();
}

CTipDlg::~CTipDlg()
{
    if (m_file.isOpen()) {
        Profile::WriteProfileInt(kTip, QStringLiteral("FilePos"), int(m_file.pos()));
        m_file.close();
    }
    if (!m_tempPath.isEmpty())
        QFile::remove(m_tempPath);
}

bool CTipDlg::ShowAtStartup() const { return m_startup->isChecked(); }

void CTipDlg::ReadNextTip(bool skipFirstLine)
{
    bool wrapped = false;
    while (true) {
        if (m_file.atEnd()) {
            // After the last tip comes the first; a file without tips stops here.
            if (wrapped || !m_file.seek(0)) {
                // The error text is for a failed seek; a file that was read through without a tip
                // leaves heading and text as they were.
                if (!wrapped)
                    ShowErrorText(LoadMessageString(kStrTipsUnreadable));
                return;
            }
            wrapped = true;
            // Line one is whole after the wrap, so it must not be dropped.
            skipFirstLine = false;
        }
        const QString line = QString::fromUtf8(m_file.readLine());
        if (skipFirstLine) {
            skipFirstLine = false;
            continue;
        }
        if (ParseTipLine(line, m_heading, m_tip))
            return;
    }
}

void CTipDlg::ShowTip()
{
    m_headingLabel->setText(m_heading.isEmpty() ? LoadMessageString(kStrNoHeading) : m_heading);
    m_tipLabel->setText(m_tip);
}

void CTipDlg::OnNextTip()
{
    ReadNextTip(false);
    ShowTip();
}

void CTipDlg::accept()
{
    Profile::WriteProfileInt(kTip, QStringLiteral("StartUp"), m_startup->isChecked() ? 1 : 0);
    QDialog::accept();
}

void ShowTipOfTheDayAtStartup(QWidget* parent)
{
    // The dialog is built before the choice is tested, because the choice is read from its check
    // box.
    CTipDlg dialog(parent);
    if (!dialog.ShowAtStartup())
        return;
    if (!dialog.IsFileOpen()) {
        QApplication::beep();
        return;
    }
    dialog.exec();
}
