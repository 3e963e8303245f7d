/*
 * Shows the facts and table counts of the database file named in the path edit. The path comes
 * from the active database, from the browse prompt or from typing, and all three end in Fill,
 * which reads it back from the edit and writes the value labels. Those labels are made in the
 * constructor and kept by control id in m_fields, so Fill relies on the same ids being used in
 * both places. The browse prompt and the report source are replaceable functions shared by all
 * dialogs of this class.
 */
#include "views/database/DatabaseInfoDlg.h"

#include "database/DatabaseInfo.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "platform/AppServices.h"
#include "platform/FilePaths.h"
#include "platform/ProgramLog.h"
#include "ui/ControlNames.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kStrDatabaseInfoBrowseTitle = 2286;
constexpr int kStrDatabaseInfoAllFiles = 2546;
constexpr int kStrDatabaseInfoDatabaseFiles = 2547;

// Starts out empty, which OnBrowse takes as the sign to use the ordinary file dialog.
CDatabaseInfoDlg::BrowsePrompt& InstalledBrowsePrompt()
{
    static CDatabaseInfoDlg::BrowsePrompt prompt;
    return prompt;
}

constexpr int kStrStructureReport = 2534;

// The structure report of the file, written to the program log (which opens
// in the desktop's text viewer); the dialog names the log.
QString WriteStructureReport(const QString& path)
{
    // A report that could not be written gives an empty text, so Fill shows a blank report label.
    if (!CDatabaseInfo::WriteStructureReport(path))
        return QString();
    return ResString(kStrStructureReport) + QStringLiteral(": ") + CurrentLogPath();
}

// Holds the built-in report from the first use. SetReportFunction puts that back when handed an
// empty function, so the holder does not become empty through it.
CDatabaseInfoDlg::ReportFunction& InstalledReport()
{
    static CDatabaseInfoDlg::ReportFunction report = WriteStructureReport;
    return report;
}

QLabel* MakeValue(QWidget* parent, const QString& word, int controlId)
{
    auto* label = new QLabel(parent);
    NameControl(label, word, controlId);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The labels start without text; the minimum width keeps their column from collapsing until
    // the first fill.
    label->setMinimumWidth(60);
    return label;
}

} // namespace

CDatabaseInfoDlg::CDatabaseInfoDlg(QWidget* parent)
    : CToolsDialog(kTemplateId, parent)
{
    setWindowTitle(tr("Database information"));
    auto* outer = new QVBoxLayout(this);

    auto* pathRow = new QHBoxLayout;
    m_path = new QLineEdit(this);
    NameControl(m_path, u"pathEdit", kPathControl);
    // Lets eventFilter see the edit lose the focus, which is how a typed path gets read.
    m_path->installEventFilter(this);
    m_browse = new QPushButton(this);
    NameControl(m_browse, u"browseButton", kBrowseControl);
    m_browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_browse->setToolTip(tr("Browse"));
    pathRow->addWidget(new QLabel(tr("&Database:"), this));
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(m_browse);
    outer->addLayout(pathRow);

    auto* facts = new QGridLayout;
    struct FactRow {
        int control;
        QString word;
        QString caption;
    };
    const FactRow factRows[] = {{kTimeControl, QStringLiteral("writtenLabel"), tr("Last written:")},
        {kSizeControl, QStringLiteral("sizeLabel"), tr("Size:")},
        {kCollationControl, QStringLiteral("collationLabel"), tr("Collating language:")}};
    int row = 0;
    for (const auto& [control, word, caption] : factRows) {
        facts->addWidget(new QLabel(caption, this), row, 0);
        QLabel* value = MakeValue(this, word, control);
        // Fill finds the labels again by these ids and uses them without a null check, so an id it
        // asks for must be entered here.
        m_fields.insert(control, value);
        facts->addWidget(value, row++, 1);
    }
    outer->addLayout(facts);

    m_countsPanel = new QWidget(this);
    auto* counts = new QGridLayout(m_countsPanel);
    counts->setContentsMargins(0, 0, 0, 0);
    const QList<CDatabaseInfo::TableField>& tables = CDatabaseInfo::Tables();
    const int half = int(tables.size() + 1) / 2;
    for (int i = 0; i < int(tables.size()); ++i) {
        const int column = i < half ? 0 : 2;
        const int line = i < half ? i : i - half;
        counts->addWidget(new QLabel(QString::fromLatin1(tables[i].table) + QLatin1Char(':'), m_countsPanel), line, column);
        // "Event Tags" counts in eventTagsCount.
        QString word = QString::fromLatin1(tables[i].table).remove(QLatin1Char(' ')) + QStringLiteral("Count");
        word[0] = word[0].toLower();
        QLabel* value = MakeValue(m_countsPanel, word, tables[i].control);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The counts share the hash with the file facts. A table whose control id repeated another
        // one would replace that label in it.
        m_fields.insert(tables[i].control, value);
        counts->addWidget(value, line, column + 1);
    }
    counts->setColumnMinimumWidth(1, 70);
    counts->setHorizontalSpacing(12);
    outer->addWidget(m_countsPanel);

    m_reportText = new QLabel(this);
    m_reportText->setObjectName(QStringLiteral("report"));
    m_reportText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_reportText->setWordWrap(true);
    m_reportText->hide();
    outer->addWidget(m_reportText);

    auto* buttons = new QDialogButtonBox(this);
    m_report = buttons->addButton(tr("&Structure report"), QDialogButtonBox::ActionRole);
    NameControl(m_report, u"reportButton", kReportControl);
    m_report->setEnabled(static_cast<bool>(InstalledReport()));
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    outer->addWidget(buttons);

    connect(m_browse, &QPushButton::clicked, this, &CDatabaseInfoDlg::OnBrowse);
    // The clicked signal carries a checked flag. Connected directly, it would land in Fill's
    // report parameter as false, so the lambda passes true itself.
    connect(m_report, &QPushButton::clicked, this, [this] { Fill(true); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

CDatabaseInfoDlg::BrowsePrompt CDatabaseInfoDlg::SetBrowsePrompt(BrowsePrompt prompt)
{
    // The swap leaves the earlier prompt in the parameter, and returning it lets the caller put it
    // back later.
    std::swap(InstalledBrowsePrompt(), prompt);
    return prompt;
}

void CDatabaseInfoDlg::SetReportFunction(ReportFunction report)
{
    InstalledReport() = report ? std::move(report) : WriteStructureReport;
}

// Without an active database, or with one that has no path yet, the edit and the values stay blank
// until the user names a file.
bool CDatabaseInfoDlg::OnInitDialog()
{
    const bool ok = CToolsDialog::OnInitDialog();
    if (CTamrixDoc* active = AppServices::activeDatabase(); active && !active->GetPathName().isEmpty()) {
        m_path->setText(active->GetPathName());
        Fill();
    }
    return ok;
}

// Refills when the path edit loses the focus, but not before the dialog is created. The event
// still goes on to the base class, so the edit handles its focus change as usual.
bool CDatabaseInfoDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_path && event->type() == QEvent::FocusOut && IsCreated())
        Fill();
    return CToolsDialog::eventFilter(watched, event);
}

QString CDatabaseInfoDlg::fieldText(int controlId) const
{
    const QLabel* label = m_fields.value(controlId);
    return label ? label->text() : QStringLiteral("<missing>");
}

QPushButton* CDatabaseInfoDlg::button(int controlId) const
{
    switch (controlId) {
    case kBrowseControl: return m_browse;
    case kReportControl: return m_report;
    default: return nullptr;
    }
}

// An ordinary fill clears the label, so the text of an earlier report is not returned after it.
QString CDatabaseInfoDlg::reportText() const
{
    return m_reportText->isVisible() || !m_reportText->text().isEmpty() ? m_reportText->text() : QString();
}

void CDatabaseInfoDlg::Fill(bool report)
{
    // A path of blanks alone counts as empty and leaves the whole dialog as it was.
    const QString path = m_path->text().trimmed();
    if (path.isEmpty())
        return;
    CDatabaseInfo info;
    // A report skips the inspection, so no tables are counted for it.
    const bool counted = report ? false : info.Inspect(path);
    if (report) {
        // The file facts only; the report takes the counts' place.
        const QFileInfo file(path);
        info.m_WriteTime = file.exists() ? CDatabaseInfo::TimeText(file.lastModified()) : QString();
        info.m_Size = file.exists() ? CDatabaseInfo::SizeText(file.size()) : QString();
    }
    // Time and size are written before the outcome of the count is looked at, so they change even
    // when the counts below do not.
    m_fields.value(kTimeControl)->setText(info.m_WriteTime);
    m_fields.value(kSizeControl)->setText(info.m_Size);
    if (report) {
        m_reportText->setText(InstalledReport() ? InstalledReport()(path) : QString());
        m_countsPanel->hide();
        m_reportText->show();
        return;
    }
    m_reportText->hide();
    m_reportText->clear();
    m_countsPanel->show();
    // A file that could not be counted leaves the counts as they were.
    if (!counted)
        return;
    m_fields.value(kCollationControl)->setText(info.m_Collation);
    // A table missing from the results is passed on as -1, which keeps it apart from a table with
    // 0 rows.
    for (const CDatabaseInfo::TableField& field : CDatabaseInfo::Tables())
        m_fields.value(field.control)->setText(
            CDatabaseInfo::CountText(info.m_Counts.value(QString::fromLatin1(field.table), -1)));
}

void CDatabaseInfoDlg::OnBrowse()
{
    QString path = m_path->text().trimmed();
    const QString title = ResString(kStrDatabaseInfoBrowseTitle);
    bool chosen = false;
    if (InstalledBrowsePrompt()) {
        // The prompt gets the current path by reference and may change it; the change counts only
        // if it returns true.
        chosen = InstalledBrowsePrompt()(path, title);
    } else {
        // Both spellings are listed because the match can be case-sensitive. The two texts go in
        // with one arg call, so a percent sign in the first is not taken for a place marker.
        const QString filter = QStringLiteral("%1 (*.tdb *.TDB);;%2 (*)").arg(ResString(kStrDatabaseInfoDatabaseFiles), ResString(kStrDatabaseInfoAllFiles));
        // A cancelled dialog returns an empty name, and the edit and the values then stay
        // untouched.
        const QString picked = QFileDialog::getOpenFileName(this, title, path, filter);
        chosen = !picked.isEmpty();
        if (chosen)
            path = picked;
    }
    if (!chosen)
        return;
    m_path->setText(path);
    Fill();
}
