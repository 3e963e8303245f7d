/*
 * Shows one database's file path with a row count for each listed table, and turns the closing of
 * the window into a request to close the database. The constructor builds the widgets and ends
 * with Refresh, which rereads title, path and counts from the document. OnUpdate runs Refresh
 * again when a document hint concerns the counts. The view holds the document by reference, so the
 * document must outlive it.
 */
#include "views/database/DatabaseView.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "platform/db/DbDatabase.h"
#include "ui/FrameCaption.h"
#include "ui/ProgramIcons.h"

#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kStrRecords = 35830;

// The tables counted, with the string of their caption.
struct CountedTable
{
    const char* table;
    int captionId;
    int viewKind;
};
// The order here is the order of the rows shown. The names are put into the SQL text, since a
// table name cannot be a bound parameter, so they must stay fixed literals.
constexpr CountedTable kTables[] = {
    {"Individuals", 35831, 0}, {"Families", 35832, 0}, {"Events", 35833, 47}, {"Places", 35834, 54},
    {"Sources", 35835, 62}, {"Citations", 35836, 43}, {"Multimedia", 35837, 51}, {"Notes", 35838, 52},
};

} // namespace

CDatabaseView::CDatabaseView(CTamrixDoc& document, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
    , m_path(new QLabel(this))
    , m_counts(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("DatabaseView"));
    setWindowTitle(document.GetTitle());
    setWindowIcon(ProgramIcon());
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_path->setWordWrap(true);
    m_counts->setColumnCount(2);
    m_counts->setHeaderLabels({ResString(kStrRecords), QString()});
    m_counts->setRootIsDecorated(false);
    m_counts->header()->setStretchLastSection(false);
    m_counts->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_path);
    layout->addWidget(m_counts, 1);
    Refresh();
}

void CDatabaseView::Refresh()
{
    setWindowTitle(m_document.GetTitle());
    SetFrameCaption(FrameOfView(this), m_document.GetTitle());
    m_path->setText(QDir::toNativeSeparators(m_document.GetPathName()));
    m_counts->clear();
    DbDatabase* database = m_document.GetDatabase();
    for (const CountedTable& table : kTables) {
        // Without an open database the count stays 0 and the row reads "0"; a failed query gives
        // -1 and reads "?".
        qint64 count = 0;
        if (database) {
            try {
                count = database->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(QLatin1String(table.table)))
                            .toLongLong();
            } catch (...) {
                count = -1; // a table the engine cannot read shows no number
            }
        }
        auto* item = new QTreeWidgetItem(m_counts,
            {ResString(table.captionId), count < 0 ? QStringLiteral("?") : QString::number(count)});
        item->setIcon(0, ViewKindIcon(table.viewKind));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_counts->resizeColumnToContents(1);
}

// Hint 0 is taken as a general update. Other hints are tested by bit, so a combined hint still
// refreshes when the record count bit is among them.
void CDatabaseView::OnUpdate(QObject*, int hint, QObject*)
{
    if (hint == 0 || (hint & CTamrixDoc::kHintRecordCounts))
        Refresh();
}

void CDatabaseView::closeEvent(QCloseEvent* event)
{
    if (!m_closing) {
        // Set before the signal goes out, so a slot that closes this window again does not cause a
        // second request.
        m_closing = true;
        emit closeRequested(&m_document);
    }
    event->accept();
}
