// The base of a chart's box groups as the page-layout document keeps them: a
// group id, a level and a parent group. The chart's own groups derive from it
// and store their full record; the base record is the id, the level and the
// parent's id.
//
// Guarantees:
//   * FindTopGroup stops at a group met twice, so a cycle of parents read
//     from a damaged file cannot loop.
#pragma once

#include "layout/LayoutObject.h"

#include <QList>

class CDrawObj;
class CGenDoc;

class CLayoutGroup : public CLayoutObject
{
public:
    static constexpr int kSchema = 0;

    CLayoutGroup() = default;
    explicit CLayoutGroup(int id) : m_nGroupId(id) {}

    const char* GetClassName() const override { return "CLayoutGroup"; }
    int GetSchema() const override { return kSchema; }
    void Serialize(CLayoutArchive& archive) override;
    // Turns the stored parent id into the pointer (null when it names no group).
    virtual void ResolveIds(CGenDoc& document);

    // The outermost group above this one (this one without a parent).
    CLayoutGroup* FindTopGroup();
    // What goes with the group's head when the user deletes it (hide) or
    // undoes that (show again): nothing for a plain group. Objects hidden
    // are appended to hidden.
    virtual void DeleteMembers(bool hide, QList<CDrawObj*>* hidden) { (void)hide; (void)hidden; }

    int m_nGroupId = 0;
    int m_nLevel = 0;
    int m_nParentId = 0;
    CLayoutGroup* m_pParent = nullptr;
};
