#include "model/MemorySet.h"

CMemorySet::CMemorySet(DbDatabase* database)
    : m_pDatabase(database)
{
}

void CMemorySet::SetRowCount(int n)
{
    m_Rows.resize(n > 0 ? n : 0);
    m_nCurrent = 1;
}

void CMemorySet::SetRow(int n, int id, const QString& name, const QString& surname, const QString& description)
{
    if (n < 1)
        return;
    if (n > GetRowCount())
        m_Rows.resize(n);
    Row& row = m_Rows[n - 1];
    row.id = id;
    row.name = name;
    row.surname = surname;
    row.description = description;
}

QList<qint32> CMemorySet::GetIDs() const
{
    QList<qint32> ids;
    ids.reserve(m_Rows.size());
    for (const Row& row : m_Rows)
        ids.append(row.id);
    return ids;
}

int CMemorySet::FindID(int id)
{
    for (int i = 0; i < GetRowCount(); ++i) {
        if (m_Rows.at(i).id == id) {
            m_nCurrent = i + 1;
            return m_nCurrent;
        }
    }
    return 0;
}
