/*
 * Fills a grid of six label and value pairs that describe either a database record or a saved
 * options file. ShowRecord and ShowFile each set the label and value arrays completely, then call
 * Refresh, which copies them to the controls through UpdateFields and sets the window title. The
 * arrays and the controls share one index, the row of the grid, so a value must be stored at the
 * index of its label.
 */
#include "views/database/PropertiesDlg.h"

#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/StringLoader.h"
#include "model/IDNameSet.h"
#include "model/ResearchersSet.h"
#include "platform/AppServices.h"
#include "platform/FilePaths.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbFieldExchange.h"
#include "ui/ControlNames.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

namespace {

// Label and value control ids of the six pairs.
constexpr int kPropertiesLabelIds[CPropertiesDlg::kPairCount] = {2309, 2314, 2310, 2311, 2312, 2313};
// Entry i of this table and of the one above belong to the same row.
constexpr int kValueIds[CPropertiesDlg::kPairCount] = {1981, 1982, 2315, 1980, 2316, 2283};

constexpr int kStrFileLabel = 2374;
constexpr int kStrFolderLabel = 2176;
constexpr int kStrTableLabel = 493;
constexpr int kStrRecordLabel = 2375;
constexpr int kStrChangedLabel = 2174;
constexpr int kStrResearcherLabel = 547;
constexpr int kStrNoTable = 1873;
constexpr int kStrPropertiesEntries = 592;
constexpr int kStrPropertiesNewRecord = 41572;
constexpr int kStrRecordCaption = 2376;
constexpr int kStrKindLabel = 2173;
constexpr int kStrPropertiesNameLabel = 2175;
constexpr int kStrChartOptions = 2177;
constexpr int kStrReportOptions = 2178;
constexpr int kStrFileCaption = 2179;

QString PropertyLabel(int id, unsigned options = kResColon)
{
    return ResString(id, options);
}

QString FolderOfFile(const QString& path)
{
    // A relative path is resolved against the current directory, so the folder shown is absolute.
    return QFileInfo(path).absolutePath();
}

} // namespace

CPropertiesDlg::CPropertiesDlg(QWidget* parent)
    : CPinnableDialog(kTemplateId, parent)
{
    setWindowTitle(ResString(kStrRecordCaption));
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < kPairCount; ++i) {
        auto* label = new QLabel(this);
        // The rows say different things for different records: named by place.
        NameControl(label, QStringLiteral("captionLabel%1").arg(i + 1), kPropertiesLabelIds[i]);
        auto* value = new QLabel(this);
        NameControl(value, QStringLiteral("valueLabel%1").arg(i + 1), kValueIds[i]);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setMinimumWidth(220);
        grid->addWidget(label, i, 0, Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(value, i, 1);
        m_labelControls[size_t(i)] = label;
        m_valueControls[size_t(i)] = value;
    }
    grid->setColumnStretch(1, 1);
}

// The window only displays, so there is nothing to read back when saving.
void CPropertiesDlg::UpdateFields(bool save)
{
    if (save)
        return;
    for (int i = 0; i < kPairCount; ++i) {
        m_labelControls[size_t(i)]->setText(m_Labels[size_t(i)]);
        m_valueControls[size_t(i)]->setText(m_Values[size_t(i)]);
    }
}

void CPropertiesDlg::Refresh(int captionId)
{
    UpdateFields(false);
    setWindowTitle(ResString(captionId));
}

void CPropertiesDlg::ShowRecord(DbRecordset* recordset, int recordId)
{
    m_Labels = {PropertyLabel(kStrTableLabel, kResUpper | kResColon), PropertyLabel(kStrRecordLabel), PropertyLabel(kStrChangedLabel),
        PropertyLabel(kStrResearcherLabel), PropertyLabel(kStrFileLabel), PropertyLabel(kStrFolderLabel)};
    // Clearing first leaves a pair that gets no value below blank, instead of showing the text of
    // the previous record.
    m_Values = {};
    CTamrixDoc* active = AppServices::activeDatabase();
    // A database without a path yet leaves file and folder blank.
    if (active && !active->GetPathName().isEmpty()) {
        m_Values[4] = GetFileNameFromPath(active->GetPathName());
        m_Values[5] = FolderOfFile(active->GetPathName());
    }
    m_Values[0] = ResString(kStrNoTable);
    if (recordset && recordset->IsOpen()) {
        // The default SQL of a recordset can be a bracketed table name: [Persons] has 9
        // characters, and taking 7 from position 1 gives Persons. Text not enclosed in brackets is
        // shown as it is.
        QString table = recordset->GetDefaultSQL();
        if (table.startsWith(QLatin1Char('[')) && table.endsWith(QLatin1Char(']')))
            table = table.mid(1, table.size() - 2);
        m_Values[0] = QStringLiteral("%1  (%2 %3)").arg(table).arg(recordset->GetRecordCount()).arg(
            ResString(kStrPropertiesEntries, 0, 1));
    }
    // The cast gives null both without a recordset and for one of another class; name, change date
    // and researcher are then skipped.
    auto* named = dynamic_cast<CIDNameSet*>(recordset);
    // The fields of a recordset belong to its current row, so they count only while it is open and
    // stands on a row. Otherwise the record pair shows the new-record text, even if an id was
    // passed.
    const bool hasRecord = recordId != NO_VALUE && recordset && recordset->IsOpen() && !recordset->IsEOF()
        && !recordset->IsBOF();
    // The name comes first, then the id: record 17 with an empty name is shown as 17.
    if (!hasRecord)
        m_Values[1] = ResString(kStrPropertiesNewRecord);
    else if (named && !named->m_Name.isEmpty())
        m_Values[1] = named->m_Name;
    else
        m_Values[1] = QString::number(recordId);
    if (named && hasRecord) {
        if (named->m_ChangeDate.IsValid())
            FormatDateTime(m_Values[2], named->m_ChangeDate.ToDateTime(), true);
        // The record stores only the researcher's id, so the name is looked up in the active
        // database. An id that is not found leaves the pair blank.
        if (active && active->GetDatabase() && named->m_Researcher != NO_VALUE && named->m_Researcher > 0) {
            CResearchersSet researchers(active->GetDatabase());
            researchers.Open();
            if (researchers.FindByID(named->m_Researcher))
                m_Values[3] = researchers.m_Name;
        }
    }
    Refresh(kStrRecordCaption);
}

void CPropertiesDlg::ShowFile(const QString& path, int viewKind)
{
    // Pairs 3 and 4 stay empty, so that name and folder keep the same last two rows as for a
    // record.
    m_Labels = {PropertyLabel(kStrKindLabel), PropertyLabel(kStrChangedLabel), QString(), QString(), PropertyLabel(kStrPropertiesNameLabel),
        PropertyLabel(kStrFolderLabel)};
    m_Values = {};
    // Any other view kind leaves the kind blank.
    if (viewKind == kChartOptions)
        m_Values[0] = ResString(kStrChartOptions);
    else if (viewKind == kReportOptions)
        m_Values[0] = ResString(kStrReportOptions);
    const QFileInfo file(path);
    // A file that does not exist has no write time, but its name and folder still come from the
    // path.
    if (file.exists())
        FormatDateTime(m_Values[1], file.lastModified(), true);
    m_Values[4] = GetFileNameFromPath(path);
    m_Values[5] = FolderOfFile(path);
    Refresh(kStrFileCaption);
}
