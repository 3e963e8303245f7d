// One relation of a query definition: an individual of group m_nGroup is
// the relation m_nRelation of an individual of group m_nOtherGroup, or (the
// list relation) a member of the user list m_nListID.
#pragma once

class CArchiveReader;
class CArchiveWriter;

class CQueryLinkSet
{
public:
    // Relation codes.
    enum Relation : int {
        kSame = 0,
        kFather = 1,
        kMother = 2,
        kParent = 3,
        kGrandparent = 4,
        kAncestor = 5,
        kDescendant = 6,
        kChild = 7,
        kGrandchild = 8,
        kSpouse = 9,
        kSibling = 10,
        kContemporary = 11,
        kListMember = 12,
    };

    int m_nGroup = 0;
    int m_bNot = 0;       // 1: the relation must not hold
    int m_nRelation = 0;
    int m_nOtherGroup = 0; // -1: not chosen; for the list relation the list's index in the page
    int m_nListID = 0;

    void Serialize(CArchiveWriter& archive) const;
    void Serialize(CArchiveReader& archive);
    void Copy(const CQueryLinkSet& other) { *this = other; }
    bool IsEqual(const CQueryLinkSet& other) const;
};
