/*
 * Stores, reads back and compares the five numbers of a relation. Nothing in the stream names a
 * field, so reading must take them in exactly the order writing puts them.
 */
#include "queries/QueryLinkSet.h"

#include "platform/Archive.h"

void CQueryLinkSet::Serialize(CArchiveWriter& archive) const
{
    for (int value : {m_nGroup, m_bNot, m_nRelation, m_nOtherGroup, m_nListID})
        archive.Int(value);
}

void CQueryLinkSet::Serialize(CArchiveReader& archive)
{
    for (int* value : {&m_nGroup, &m_bNot, &m_nRelation, &m_nOtherGroup, &m_nListID})
        *value = archive.Int();
}

bool CQueryLinkSet::IsEqual(const CQueryLinkSet& other) const
{
    return m_nGroup == other.m_nGroup && m_bNot == other.m_bNot && m_nRelation == other.m_nRelation
        && m_nOtherGroup == other.m_nOtherGroup && m_nListID == other.m_nListID;
}
