#pragma once

#include "model/IDNameSet.h"

#include <QList>
#include <QString>

// One parent family of a child as LoadParentFamilies lists it.
struct ParentFamilyRecord
{
    int linkId = 0;
    int orderKey = 0; // the family's [Marriage Date], or its ID when that is 0
    int familyId = 0;
    int flags = 0;    // the link's [Flags]
};

// The recordset on [Child to Family Links]: a child's link to one of its
// parent families, saying separately for the father and the mother what kind
// of relation it is (a nibble each of [Flags]), which link is the preferred
// one, and which children were born together.
class CChildtoFamSet : public CIDNameSet
{
public:
    // [Flags] bits.
    enum : int {
        kRelationFather = 0x0F,
        kRelationMother = 0xF0,
        kPreferred = 0x100,
        kPassedOver = 0x400,     // the preferred-parents seek skips it unless asked
        kFatherMissingWord = 0x800,
        kMotherMissingWord = 0x1000,
        kMultipleBirth = 0x8000, // [Group] names the children born together
    };
    // Relation kinds.
    enum : int {
        kBirth = 0,
        kAdopted = 1,
        kFoster = 2,
        kStep = 3,
        kGod = 4,
        kSealing = 5,
        kAncestor = 6,
        kRelative = 7,
        kOther = 8,
        kUnknown = 9,
    };

    explicit CChildtoFamSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    void AddNew() override; // every number 0, [Group] null
    void Update() override; // the base save; the family graph is stale
    int GetItemSurety(int item, int subItem) override;

    // The link of the child to the family; with add a new link (both
    // relations of the kind given, preferred when no other link of the child
    // is) when there is none. 0 when missing and not added.
    int FindOrAddLink(int child, int family, bool add, int relation);
    // Deletes the child's links to the family (either may be 0 for any), with
    // what depends on them; the number of rows removed. All or nothing.
    int DeleteLinks(int child, int family);
    // Deletes the current link with its notes, citations and research
    // targets; flags bit 0 asks first and reports. The rows removed.
    int DeleteLink(int flags);
    int CountChildren(int family);
    // Moves the children of one family to another (a child already linked to
    // the target loses the old link); the links handled. All or nothing.
    int MoveChildren(int fromFamily, int toFamily);
    bool ShareParentFamily(int childA, int childB);
    bool IsParentOf(int parent, int child);
    // "Father and Mother" of the current link's family.
    QString FormatParentNames(int flags);

    int GetRelation(int mask) const;
    void SetRelation(int mask, int kind);
    QString GetRelationWord(int mask) const;
    bool SetRelationByWord(int mask, const QString& word);
    // "adopted / birth": father's kind, then the mother's after a "/".
    bool ParseRelationText(const QString& text);
    static QString GetRelationPhrase(int mask, int flagsValue);
    static bool IsRelationInMask(int mask, int kind);
    // The relation of the kind in flagsValue for a heading in the language
    // (fromResource: the program's own output strings instead of the
    // language's relationship words), e.g. "Adopted child".
    static QString GetRelationText(int mask, int flagsValue, int language, bool fromResource);

    // Positions on the child's preferred parent family's link.
    bool SeekPreferredParents(int child, int flags);
    // The child's parent families in order, one record per family. Nothing
    // is deleted: links to missing families and second links to the same
    // family go to badLinks for the caller (the checker repairs them).
    int LoadParentFamilies(int child, QList<ParentFamilyRecord>& records, QList<int>* badLinks = nullptr);
    // " (twin)", " (triplet)" ... for a child of a multiple birth; else empty.
    QString GetMultipleBirthSuffix();
    bool SetItemSurety(int item, int subItem, int value);
    int GetEffectiveSurety(int item);
    // A copy of the source's current link; arguments below 0 keep the source's.
    int AddCopyOf(CChildtoFamSet& source, int child, int family, int researcher);
    // The link test of the link verification report for the current link: a
    // missing child, a missing family and further links of the child to the
    // same family are problems, each a line appended to log. With repair the
    // link under test is deleted (with its notes and citations) at its first
    // problem. The number of problems.
    int CheckLink(bool repair, QString* log = nullptr);
    // The ID of a link inside a loop of ancestry (someone who is his own
    // ancestor); 0 when there is none.
    int CheckAncestorLoops();

    qint32 m_ChildRef = 0; // [Child Ref]
    qint32 m_FamilyRef = 0; // [Family Ref]
    qint32 m_FromDate = 0; // [From Date]
    qint32 m_Flags = 0; // [Flags]
    QString m_Group; // [Group]
    qint32 m_DefiningEvent = 0; // [Defining Event]
    qint32 m_Surety = 0; // [Surety]
    qint32 m_AlternateID = 0; // [Alternate ID]

private:
    int DeleteLinkRows(int linkId);
};
