/*
 * Lists the researchers that match the picker's two filters and can add one under the typed name.
 * ListMatches builds the id-to-name table that CellText later reads, so drawing a cell needs no
 * database access.
 */
#include "views/research/ResearcherPickDialog.h"

#include "foundation/StringLoader.h"
#include "model/ResearchersSet.h"
#include "research/ResearchPickFilter.h"
#include "ui/controls/LinkFlags.h"

namespace {

constexpr int kStrResearcherPickNoneFound = 2421;
constexpr int kNameFlags = 0;
constexpr int kResearcherPickNameOptions = 3; // no marks, no capitals, no id

} // namespace

CResearcherPickDialog::CResearcherPickDialog(QWidget* parent)
    : CResearchPicker(kTemplateId, true, parent)
{
    m_RecordType = QStringLiteral("R");
    m_ColumnWidthSlots = {136, 137};
    m_EmptyTextId = kStrResearcherPickNoneFound;
}

void CResearcherPickDialog::AddColumns(CMyListCtrl& list)
{
    list.SetRowRecordKind(60);
    list.InsertTypedColumnById(CMyListCtrl::kCellText, LinkFlags::kOpenBits | LinkFlags::kStretch, 41523, 315);
}

void CResearcherPickDialog::ListMatches(DbDatabase& db)
{
    m_Names.clear();
    CResearchersSet set(&db);
    set.OpenChecked();
    // An id whose row cannot be found is answered with false and gets no name.
    FillList(FindResearchers(db, m_IdFilter, m_NameFilter), [&](int id) {
        if (!set.FindByID(id))
            return false;
        m_Names.insert(id, set.FormatName(kNameFlags, kResearcherPickNameOptions));
        return true;
    });
}

QString CResearcherPickDialog::CellText(int id, int column) const
{
    return column == 1 ? m_Names.value(id) : QString();
}

int CResearcherPickDialog::AddRecord(DbDatabase& db, const QString& typed)
{
    CResearchersSet set(&db);
    if (!set.OpenChecked() || !set.CanUpdate())
        return 0;
    set.AddNew();
    set.m_Name = typed;
    set.Update();
    // An edit mode still set after Update means the row was not written, so no id is returned.
    if (set.GetEditMode() != dbEditNone)
        return 0;
    // Update does not make the added row the current one; without this move m_ID would not be the
    // new researcher's.
    set.SetBookmarkSafe(set.GetLastModifiedBookmark());
    return set.m_ID;
}
