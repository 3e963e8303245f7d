/*
 * Keeps the entries of a list and its selection in memory, with -1 for nothing selected. The
 * methods that insert or delete entries shift the selection index so that it follows its entry. An
 * index out of range changes no entry and yields a neutral result, but in SetCurSel it clears the
 * selection.
 */
#include "platform/MemoryComboBox.h"

void CMemoryComboBox::ResetContent()
{
    m_entries.clear();
    m_current = -1;
}

int CMemoryComboBox::AddString(const QString& text)
{
    m_entries.append(Entry{text});
    return int(m_entries.size()) - 1;
}

int CMemoryComboBox::InsertString(int index, const QString& text)
{
    if (index == -1)
        index = int(m_entries.size());
    if (index < 0 || index > m_entries.size())
        return -1;
    m_entries.insert(index, Entry{text});
    // Entry 2 selected and a text inserted at 1 gives m_current 3; without a selection, -1 is
    // below every valid index.
    if (m_current >= index)
        ++m_current; // the selected entry stays selected
    return index;
}

int CMemoryComboBox::DeleteString(int index)
{
    if (!IsValid(index))
        return -1;
    m_entries.removeAt(index);
    if (m_current == index)
        m_current = -1;
    else if (m_current > index)
        --m_current;
    return int(m_entries.size());
}

int CMemoryComboBox::GetCount() const
{
    return int(m_entries.size());
}

QString CMemoryComboBox::GetLBText(int index) const
{
    return IsValid(index) ? m_entries[index].text : QString();
}

bool CMemoryComboBox::SetItemData(int index, qint64 data)
{
    if (!IsValid(index))
        return false;
    m_entries[index].data = data;
    return true;
}

qint64 CMemoryComboBox::GetItemData(int index) const
{
    // A stored -1 looks the same as a bad index.
    return IsValid(index) ? m_entries[index].data : -1;
}

int CMemoryComboBox::SetCurSel(int index)
{
    m_current = IsValid(index) ? index : -1;
    return m_current;
}

int CMemoryComboBox::GetCurSel() const
{
    return m_current;
}

void CMemoryComboBox::MarkItem(int index, bool set)
{
    if (IsValid(index))
        m_entries[index].marked = set;
}

bool CMemoryComboBox::IsItemMarked(int index) const
{
    return IsValid(index) && m_entries[index].marked;
}
