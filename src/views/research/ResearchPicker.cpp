#include "views/research/ResearchPicker.h"

void CResearchPicker::OnFilterChanged()
{
    if (m_SettingControls || m_Requerying)
        return;
    RefreshList(true);
    RefreshList(false);
}

void CResearchPicker::FillList(const QList<int>& ids, const std::function<bool(int id)>& read, int emptyColumn,
    const QString& emptyText)
{
    CMyListCtrl& list = List();
    list.setUpdatesEnabled(false);
    list.DeleteAll();
    list.DisabledValues().clear();
    m_ListedIDs.clear();
    const int columns = list.GetColumnCount();
    for (int id : ids) {
        if (!read(id))
            continue;
        m_ListedIDs.append(id);
        const int row = list.InsertItem(list.GetItemCount(), QString::number(id), id);
        for (int column = 1; column < columns; ++column)
            list.SetItemText(row, column, GetItemText(row, column));
        if (IsExcluded(id))
            list.DisabledValues().append(id);
    }
    m_Empty = m_ListedIDs.isEmpty();
    if (m_Empty) {
        const int row = list.InsertItem(0, QString(), -1);
        list.SetItemText(row, emptyColumn, emptyText);
        list.DisabledValues().append(-1);
    } else {
        list.SortByColumn(-1000);
    }
    list.setUpdatesEnabled(true);
    CPickDialog::RefreshList(false);
}
