/*
 * Copies the scalar values of a [Families] row into a node, leaving partners, children and
 * generation untouched.
 */
#include "database/FamilyNode.h"

#include "foundation/NullValues.h"
#include "model/FamSet.h"

void CFamilyNode::InitFromRecord(CFamSet* set)
{
    Q_ASSERT(set);
    Fill(set->m_ID, LongOrZero(set->m_Flags), LongOrZero(set->m_Surety), LongOrZero(set->m_MarriageDate), set->GetBookmark());
}

void CFamilyNode::Fill(int id, int storedFlags, int surety, int marriageDate, qint64 bookmark)
{
    m_ID = id;
    m_Surety = surety;
    // Undated family 12 gets 999900012, so undated families sort by ID among themselves.
    m_SortKey = marriageDate != 0 ? marriageDate : id + kUndatedSortBase;
    // Only the stored bits are replaced: refilling a node keeps its scope and path marks.
    m_Flags &= ~(kStoredFlag1 | kStoredFlag2 | kStoredFlag4);
    if (storedFlags & 0x1)
        m_Flags |= kStoredFlag1;
    if (storedFlags & 0x2)
        m_Flags |= kStoredFlag2;
    if (storedFlags & 0x4)
        m_Flags |= kStoredFlag4;
    m_Bookmark = bookmark;
}
