#include "views/research/ResearcherPickDialog.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/RecordsetOwner.h"
#include "model/ResearchersSet.h"
#include "research/ResearchPickFilter.h"
#include "ui/controls/LinkFlags.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kStrNoneFound = 2421;
constexpr int kNameFlags = 0;
constexpr int kNameOptions = 3; // no marks, no capitals, no id

} // namespace

CResearcherPickDialog::CResearcherPickDialog(QWidget* parent)
    : CResearchPicker(kTemplateId, Controls{true, false, true, true, false}, parent)
{
    m_VirtualList = false;
    m_RecordType = QStringLiteral("R");
    m_ColumnWidthSlots = {136, 137};
    disconnect(AddButton(), &QPushButton::clicked, this, nullptr);
    connect(AddButton(), &QPushButton::clicked, this, [this] { OnAdd(); });
}

bool CResearcherPickDialog::OnInitDialog()
{
    if (!CPickDialog::OnInitDialog())
        return false;
    CMyListCtrl& list = List();
    list.SetRowRecordKind(60);
    list.InsertTypedColumnById(CMyListCtrl::kCellText, LinkFlags::kOpenBits | LinkFlags::kStretch, 41523, 315);
    RefreshList(false);
    return true;
}

void CResearcherPickDialog::RefreshList(bool read)
{
    if (read) {
        CPickDialog::RefreshList(true);
        return;
    }
    m_Names.clear();
    if (!m_Document || !m_Document->GetDatabase()) {
        FillList({}, [](int) { return false; }, 1, ResString(kStrNoneFound));
        return;
    }
    CResearchersSet set(m_Document->GetDatabase());
    set.OpenChecked();
    FillList(FindResearchers(*m_Document->GetDatabase(), m_IdFilter, m_NameFilter), [&](int id) {
        if (!set.FindByID(id))
            return false;
        m_Names.insert(id, set.FormatName(kNameFlags, kNameOptions));
        return true;
    }, 1, ResString(kStrNoneFound));
}

QString CResearcherPickDialog::GetItemText(int row, int column)
{
    const int id = List().GetRowData(row);
    if (column == 0)
        return id > 0 ? QString::number(id) : QString();
    return column == 1 ? m_Names.value(id) : QString();
}

bool CResearcherPickDialog::OnAdd()
{
    const QString typed = NameFilterEdit()->text().trimmed();
    if (typed.isEmpty() || !m_Document || !m_Document->GetDatabase())
        return false;
    CResearchersSet set(m_Document->GetDatabase());
    if (!set.OpenChecked() || !set.CanUpdate())
        return false;
    set.AddNew();
    set.m_Name = typed;
    set.Update();
    if (set.GetEditMode() != dbEditNone)
        return false;
    set.SetBookmarkSafe(set.GetLastModifiedBookmark());
    m_ChosenID = set.m_ID;
    m_Document->InvalidateCaches(CRecordsetOwner::kInvalidateListCounts);
    EndDialog(kPickOne);
    return true;
}
