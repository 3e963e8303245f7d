/*
 * Stores a section as two 32-bit integers, read back in the order they were written.
 */
#include "layout/LayoutSection.h"

#include "layout/LayoutArchive.h"

void CLayoutSection::Serialize(CLayoutArchive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteInt(m_nSectionId);
        archive.WriteInt(m_nFlags);
    } else {
        m_nSectionId = archive.ReadInt();
        m_nFlags = archive.ReadInt();
    }
}
