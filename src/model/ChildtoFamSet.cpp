/*
 * Keeps the links between children and their parent families: it finds, adds, moves, deletes,
 * checks and describes them. The set has one cursor and one copy of the field members, so a walk
 * (choose an index, Seek, then MoveNext while the key still matches) replaces the current link,
 * and ids are collected before rows are changed. Deletions go through DeleteLinkRows, which also
 * removes what hangs on a link, inside a transaction opened by the caller. The relations to both
 * parents share m_Flags with several marks, and the surety levels share m_Surety, four bits each.
 */
#include "model/ChildtoFamSet.h"

#include "model/CitationsSet.h"
#include "model/DataItems.h"
#include "model/ResearchSet.h"

#include "model/RecordsetOwner.h"
#include "foundation/Languages.h"
#include "foundation/NameText.h"
#include "foundation/NullValues.h"
#include "foundation/CountStrings.h"
#include "foundation/StringLoader.h"
#include "model/FamSet.h"
#include "model/IndividualsSet.h"
#include "model/RecordTransaction.h"
#include "model/NotesSet.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

// The mark category of child links.
constexpr int kChildLinkMarkKind = 6;

constexpr int kStrUnknownParent = 41500;
constexpr int kStrNoMother = 41501;
constexpr int kStrNoFather = 41502;
constexpr int kStrNoParents = 41504;
constexpr int kStrAskDeleteLink = 41505;
constexpr int kStrNoFamily = 41507;
constexpr int kStrMultipleBirths = 41665;
constexpr int kStrChildDeleteCaption = 41659;
constexpr int kStrErrorCaption = 41679;
constexpr int kStrChildRowsDeleted = 41835;
constexpr int kStrRelationHead = 434;
constexpr int kStrAdoptedChild = 1949; // to 1953, kinds 1 to 5
constexpr int kStrRelationParts = 833;
constexpr int kStrLinkHeader = 2542;
constexpr int kStrLinkNoChild = 2543;
constexpr int kStrLinkNoFamily = 2544;
constexpr int kStrLinkDuplicate = 2545;
constexpr int kStrLinkDeleted = 41798;

// The position of a word is its relation kind, the number stored in m_Flags; moving an entry would
// change what stored links mean.
const char* const kRelationWords[] = {
    "birth", "adopted", "foster", "step", "god", "sealing", "ancestor", "relative", "other", "unknown"};
// Eight entries are enough, for kinds 0 to 7: GetRelationPhrase answers kinds 8 to 15 before it
// reaches this table.
const char* const kRelationPhrases[] = {"", "adopted by ", "foster child of ", "stepchild of ", "god child of ",
    "sealing child of ", "descendant of ", "relative of "};

// The father's kind lies in bits 0 to 3 and the mother's in bits 4 to 7, so flags 0x21 mean father
// 1 (adopted) and mother 2 (foster).
int Shift(int mask)
{
    return mask == CChildtoFamSet::kRelationMother ? 4 : 0;
}

} // namespace

CChildtoFamSet::CChildtoFamSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_Group = QStringLiteral("A");
}

QString CChildtoFamSet::GetDefaultSQL() const
{
    return QStringLiteral("[Child to Family Links]");
}

void CChildtoFamSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Child Ref]"), m_ChildRef);
    fx.Long(QStringLiteral("[Family Ref]"), m_FamilyRef);
    fx.Long(QStringLiteral("[From Date]"), m_FromDate);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Text(QStringLiteral("[Group]"), m_Group);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Long(QStringLiteral("[Defining Event]"), m_DefiningEvent);
    fx.Long(QStringLiteral("[Surety]"), m_Surety);
    fx.Long(QStringLiteral("[Alternate ID]"), m_AlternateID);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

// The members may still hold the last row read, so they are reset once the base class has entered
// add mode. The group ends up empty, not the "A" of the constructor.
void CChildtoFamSet::AddNew()
{
    CIDNameSet::AddNew();
    if (GetEditMode() != dbEditAdd)
        return;
    m_ChildRef = 0;
    m_FamilyRef = 0;
    m_FromDate = 0;
    m_Flags = 0;
    m_Researcher = 0;
    m_AlternateID = 0;
    m_Surety = 0;
    m_DefiningEvent = 0;
    m_Group.clear();
}

// A write through here also invalidates the document's graph cache. AddCopyOf calls
// DbRecordset::Update directly and so does not pass through this step.
void CChildtoFamSet::Update()
{
    CIDNameSet::Update();
    if (CRecordsetOwner* document = GetRecordsetDocument(this))
        document->InvalidateCaches(CRecordsetOwner::kInvalidateGraph);
}

// ---- Finding, adding and deleting links --------------------------------------

int CChildtoFamSet::FindOrAddLink(int child, int family, bool add, int relation)
{
    // Gives the id of the child's existing link to the family, whose relation is then left as it
    // is, or of a new link when add is set; 0 means neither. On success the set stands on the link
    // returned.
    if (!IsOpen())
        Open(kDbOpenDefault);
    if (!SetIndex(QStringLiteral("ChildKey"), false))
        return 0;
    // The walk sees all links of the child before one is added, so the new link becomes the
    // preferred one only if no other holds that mark.
    bool anyPreferred = false;
    for (Seek(QStringLiteral("="), {child}); !IsEOF() && LongOrZero(m_ChildRef) == child; MoveNext()) {
        if (LongOrZero(m_FamilyRef) == family)
            return m_ID;
        if (LongOrZero(m_Flags) & kPreferred)
            anyPreferred = true;
    }
    if (!add || !CanUpdate())
        return 0;
    AddNew();
    if (GetEditMode() != dbEditAdd)
        return 0;
    m_FamilyRef = family;
    m_ChildRef = child;
    // One kind is stored for both parents: relation 2 gives 0x22, with kPreferred added when the
    // child has no preferred link yet.
    m_Flags = (relation & 0x0F) | ((relation & 0x0F) << 4) | (anyPreferred ? 0 : kPreferred);
    Update();
    // An edit mode still set after Update means the row was not written; the pending add is
    // dropped so that the set can be used again.
    if (GetEditMode() != dbEditNone) {
        CancelUpdate();
        return 0;
    }
    SetBookmarkSafe(GetLastModifiedBookmark());
    const int linkId = m_ID;
    CRecordsetOwner* document = GetRecordsetDocument(this);
    if (document && document->GetSelectionMode() > 0) {
        // The link is cited for the child and the family's parents; unknown
        // parents (0 and below) are no individuals to cite.
        CFamSet families(GetDatabase());
        int father = 0;
        int mother = 0;
        if (families.OpenChecked() && families.FindByID(family)) {
            father = std::max(0, LongOrZero(families.m_Father));
            mother = std::max(0, LongOrZero(families.m_Mother));
        }
        document->UpdateSelectionEntry(kItemChildLink, child, father, mother, linkId);
    }
    return linkId;
}

// Gives the number of rows removed in all, not only the link. It opens no transaction: callers run
// it in RunAllOrNothing, or a failure halfway could leave a link stripped of its notes. FindByID
// moves the cursor, so no walk over this set may continue across the call.
int CChildtoFamSet::DeleteLinkRows(int linkId)
{
    DbDatabase* db = GetDatabase();
    const QVariantList link {linkId};
    // Child and family are read while the link row still exists; the step for the targets needs
    // them.
    const QList<QVariantList> ends
        = db->Query(QStringLiteral("SELECT [Child Ref], [Family Ref] FROM [Child to Family Links] WHERE [ID] = ?"), link);
    int count = db->Execute(QStringLiteral("DELETE FROM [Notes] WHERE [Ref Type] = 'C' AND [Ref] = ?"), link);
    count += db->Execute(QStringLiteral("DELETE FROM [List Links] WHERE [Ref Type] = 'C' AND [Ref] = ?"), link);
    count += CCitationsSet(db).DeleteCitations(kChildLinkItems.first, kChildLinkItems.last, linkId);
    // A target about a person's parents names the person and the family; it
    // goes with the person's last link to that family.
    if (!ends.isEmpty()) {
        // The link is still in the table here, hence the [ID] <> ?3. If person 10 has links 31 and
        // 32 to family 4, deleting 31 keeps the target because 32 matches, and deleting 32 then
        // removes it.
        count += CResearchSet(db).DeleteTargetsWhere(
            QStringLiteral("[Type] = 512 AND [Main ID] = ?1 AND [Sub ID] = ?2 AND NOT EXISTS "
                           "(SELECT 1 FROM [Child to Family Links] WHERE [Child Ref] = ?1 AND [Family Ref] = ?2 "
                           "AND [ID] <> ?3)"),
            {ends.first().value(0), ends.first().value(1), linkId});
    }
    if (FindByID(linkId)) {
        Delete();
        ++count;
    }
    if (CRecordsetOwner* document = GetRecordsetDocument(this))
        document->SetRecordMark(linkId, kChildLinkMarkKind, CRecordsetOwner::kMarkRemove);
    return count;
}

// Bit 0x01 of flags asks the user first and reports the result; without it these boxes are left
// out, as CheckLink needs. The answer counts all rows removed, so a link with just two notes gives
// 3; 0 covers a refusal, a failure and a set without a current link.
int CChildtoFamSet::DeleteLink(int flags)
{
    if (!IsOpen() || IsEOF() || IsBOF() || !CanUpdate())
        return 0;
    const int linkId = m_ID;
    if (flags & 0x01) {
        CIndividualsSet people(GetDatabase());
        people.Open(kDbOpenDefault);
        const QString child = people.FindByID(LongOrZero(m_ChildRef)) ? people.GetDisplayName() : QString();
        const QString parents = FormatParentNames(0);
        FindByID(linkId);
        if (!ConfirmBox(ResString(kStrAskDeleteLink), child, parents))
            return 0;
    }
    int count = 0;
    if (!RunAllOrNothing(GetDatabase(), [&] {
            count = DeleteLinkRows(linkId);
            return true;
        })) {
        if (flags & 0x01)
            MessageBoxRes(kMessageStop, kStrErrorCaption, FormatText(ResCountString(kStrChildRowsDeleted, {0}), 0));
        return 0;
    }
    if (flags & 0x01)
        MessageBoxRes(0, kStrChildDeleteCaption, FormatText(ResCountString(kStrChildRowsDeleted, {count}), count));
    return count;
}

// With a child, takes its links to the family, or all of its links when family is 0; with child 0,
// takes all links of the family.
int CChildtoFamSet::DeleteLinks(int child, int family)
{
    if (!IsOpen())
        Open(kDbOpenDefault);
    QList<int> ids;
    if (child != 0) {
        if (!SetIndex(QStringLiteral("ChildKey"), false))
            return 0;
        for (Seek(QStringLiteral("="), {child}); !IsEOF() && LongOrZero(m_ChildRef) == child; MoveNext()) {
            if (family == 0 || LongOrZero(m_FamilyRef) == family)
                ids << m_ID;
        }
    } else {
        if (!SetIndex(QStringLiteral("FamilyKey"), false))
            return 0;
        for (Seek(QStringLiteral("="), {family}); !IsEOF() && LongOrZero(m_FamilyRef) == family; MoveNext())
            ids << m_ID;
    }
    int count = 0;
    const bool deleted = RunAllOrNothing(GetDatabase(), [&] {
        for (int id : std::as_const(ids))
            count += DeleteLinkRows(id);
        return true;
    });
    return deleted ? count : 0;
}

// Counts link rows, so a child linked twice counts twice. The walk leaves the set on the family
// index and off its former link; GetMultipleBirthSuffix shows how a place is kept.
int CChildtoFamSet::CountChildren(int family)
{
    if (!IsOpen())
        Open(kDbOpenDefault);
    if (!SetIndex(QStringLiteral("FamilyKey"), false))
        return 0;
    int count = 0;
    for (Seek(QStringLiteral("="), {family}); !IsEOF() && LongOrZero(m_FamilyRef) == family; MoveNext())
        ++count;
    return count;
}

// Gives the number of links handled, whether moved or deleted as duplicates. The links are listed
// first because a changed [Family Ref] takes a row out of the index range being walked.
int CChildtoFamSet::MoveChildren(int fromFamily, int toFamily)
{
    if (!IsOpen())
        Open(kDbOpenDefault);
    if (!SetIndex(QStringLiteral("FamilyKey"), false) || fromFamily == toFamily)
        return 0;
    QList<QPair<int, int>> links; // link, child
    for (Seek(QStringLiteral("="), {fromFamily}); !IsEOF() && LongOrZero(m_FamilyRef) == fromFamily; MoveNext())
        links.append({m_ID, LongOrZero(m_ChildRef)});
    DbDatabase* db = GetDatabase();
    int handled = 0;
    const bool moved = RunAllOrNothing(db, [&] {
        for (const auto& [linkId, child] : std::as_const(links)) {
            // Asked anew for each link, after the earlier ones have moved. If family 7 holds links
            // 20 and 21 of the same child, 20 is moved, and 21 then finds the child in the new
            // family and is deleted.
            const bool already = db->QueryValue(
                                       QStringLiteral("SELECT 1 FROM [Child to Family Links] "
                                                      "WHERE [Family Ref] = ? AND [Child Ref] = ?"),
                                       {toFamily, child})
                                     .isValid();
            if (already) {
                DeleteLinkRows(linkId);
            } else if (FindByID(linkId)) {
                Edit();
                SetFieldLong(m_FamilyRef, toFamily);
                Update();
            }
            ++handled;
        }
        return true;
    });
    if (!moved)
        return 0;
    // Update has done this for the moved links, but DeleteLinkRows does not call Update for the
    // deleted ones.
    if (CRecordsetOwner* document = GetRecordsetDocument(this))
        document->InvalidateCaches(CRecordsetOwner::kInvalidateGraph);
    return handled;
}

bool CChildtoFamSet::ShareParentFamily(int childA, int childB)
{
    if (!IsOpen())
        Open(kDbOpenDefault);
    if (!SetIndex(QStringLiteral("ChildKey"), false))
        return false;
    // The first child's families are kept in a list because the second walk overwrites the
    // members.
    QList<int> families;
    for (Seek(QStringLiteral("="), {childA}); !IsEOF() && LongOrZero(m_ChildRef) == childA; MoveNext())
        families << LongOrZero(m_FamilyRef);
    for (Seek(QStringLiteral("="), {childB}); !IsEOF() && LongOrZero(m_ChildRef) == childB; MoveNext()) {
        if (families.contains(LongOrZero(m_FamilyRef)))
            return true;
    }
    return false;
}

bool CChildtoFamSet::IsParentOf(int parent, int child)
{
    if (!IsOpen())
        Open(kDbOpenDefault);
    // A missing father or mother reads as 0, so a parent of 0 would match any family with an empty
    // place.
    if (parent == 0 || !SetIndex(QStringLiteral("ChildKey"), false))
        return false;
    CFamSet families(GetDatabase());
    families.Open(kDbOpenDefault);
    for (Seek(QStringLiteral("="), {child}); !IsEOF() && LongOrZero(m_ChildRef) == child; MoveNext()) {
        if (families.FindByID(LongOrZero(m_FamilyRef))
            && (LongOrZero(families.m_Father) == parent || LongOrZero(families.m_Mother) == parent))
            return true;
    }
    return false;
}

QString CChildtoFamSet::FormatParentNames(int flags)
{
    const COptionsDoc& prefs = GetOptionsDoc();
    const int language = (flags & 0x80) ? prefs.LanguageOutput : prefs.Language;
    QString joining;
    GetSentenceWord(joining, SW_AND, language, 2);
    CFamSet families(GetDatabase());
    families.Open(kDbOpenDefault);
    if (!families.FindByID(LongOrZero(m_FamilyRef)))
        return ResString(kStrNoFamily);
    CIndividualsSet people(GetDatabase());
    people.Open(kDbOpenDefault);
    const int fatherId = LongOrZero(families.m_Father);
    const int motherId = LongOrZero(families.m_Mother);
    const QString father = fatherId > 0 && people.FindByID(fatherId) ? people.FormatName(2, 0, QString(), 0) : QString();
    const QString mother = motherId > 0 && people.FindByID(motherId) ? people.FormatName(2, 0, QString(), 0) : QString();
    // With neither parent named, one text replaces the pair. With one named, the missing side's
    // own flag chooses between kStrUnknownParent and the text for no father or no mother.
    if (father.isEmpty() && mother.isEmpty())
        return ResString(kStrNoParents);
    const QString fatherText = !father.isEmpty() ? father
        : ResString((LongOrZero(m_Flags) & kFatherMissingWord) ? kStrUnknownParent : kStrNoFather);
    const QString motherText = !mother.isEmpty() ? mother
        : ResString((LongOrZero(m_Flags) & kMotherMissingWord) ? kStrUnknownParent : kStrNoMother);
    return fatherText + joining + motherText;
}

// ---- Relations ----------------------------------------------------------------

int CChildtoFamSet::GetRelation(int mask) const
{
    // Shift gives 0 for any mask but the mother's, so a mask other than these two has to be turned
    // away first.
    if (mask != kRelationFather && mask != kRelationMother)
        return 0;
    return (LongOrZero(m_Flags) & mask) >> Shift(mask);
}

// Changes the member only; storing it takes Edit and Update around the call. Setting the mother's
// kind to 3 turns 0x21 into 0x31 and keeps the other bits; the last mask cuts a kind above 15 so
// that it cannot spill over.
void CChildtoFamSet::SetRelation(int mask, int kind)
{
    if (mask != kRelationFather && mask != kRelationMother)
        return;
    m_Flags = (LongOrZero(m_Flags) & ~mask) | ((kind << Shift(mask)) & mask);
}

QString CChildtoFamSet::GetRelationWord(int mask) const
{
    const int kind = GetRelation(mask);
    // Four bits can hold up to 15, beyond the end of the table, so larger kinds read as "unknown".
    return QString::fromLatin1(kRelationWords[kind > kUnknown ? kUnknown : kind]);
}

bool CChildtoFamSet::SetRelationByWord(int mask, const QString& word)
{
    for (int kind = 0; kind <= kUnknown; ++kind) {
        if (word.compare(QLatin1String(kRelationWords[kind]), Qt::CaseInsensitive) == 0) {
            SetRelation(mask, kind);
            return true;
        }
    }
    return false;
}

// Reads father and mother words parted by a slash that stands between spaces: "adopted / step"
// gives 1 and 3. Without a slash the mother becomes 0, birth, and empty text sets both to birth.
// On each side the last known word counts. Unknown words make the answer false, yet the flags are
// still set from the rest.
bool CChildtoFamSet::ParseRelationText(const QString& text)
{
    int father = 0;
    int mother = 0;
    bool motherSide = false;
    int misses = 0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word == QLatin1String("/")) {
            if (motherSide)
                break;
            motherSide = true;
            continue;
        }
        int kind = -1;
        for (int k = 0; k <= kUnknown; ++k) {
            if (word.compare(QLatin1String(kRelationWords[k]), Qt::CaseInsensitive) == 0)
                kind = k;
        }
        if (kind < 0)
            ++misses;
        else if (motherSide)
            mother = kind;
        else
            father = kind;
    }
    SetRelation(kRelationFather, father);
    SetRelation(kRelationMother, mother);
    return misses == 0;
}

QString CChildtoFamSet::GetRelationPhrase(int mask, int flagsValue)
{
    if (mask != kRelationFather && mask != kRelationMother)
        return QString();
    const int kind = (flagsValue & mask) >> Shift(mask);
    if (kind & 0x08)
        return QStringLiteral("other/unknown relationship to ");
    return QString::fromLatin1(kRelationPhrases[kind]);
}

bool CChildtoFamSet::IsRelationInMask(int mask, int kind)
{
    if (kind < 0 || kind > kOther)
        return false;
    // Bit 0 stands for no kind: kind 2 is tested by bit 3, 0x08.
    return (mask & (1 << (kind + 1))) != 0;
}

QString CChildtoFamSet::GetRelationText(int mask, int flagsValue, int language, bool fromResource)
{
    if (mask != kRelationFather && mask != kRelationMother)
        return QString();
    constexpr unsigned kOutputWhole = kResOutput | kResBlankAfter;
    const int kind = (flagsValue & mask) >> Shift(mask);
    QString head;
    if (fromResource) {
        LoadResString(head, kStrRelationHead, kOutputWhole);
    } else {
        GetRelationshipWord(head, 2, 4, language, QString());
        head += QLatin1Char(' ');
    }
    if (kind & 0x08) {
        CapitaliseName(head);
        return head + QStringLiteral("of other/unknown relationship ");
    }
    if (kind == kBirth) {
        CapitaliseName(head);
        return head;
    }
    // Kinds 1 to 5 have consecutive strings, so kind 3 takes 1949 + 3 - 1 = 1951.
    if (kind <= kSealing)
        return ResString(kStrAdoptedChild + kind - 1, kOutputWhole) + head;
    if (kind == kAncestor)
        return ResString(kStrRelationParts, kOutputWhole, fromResource ? 5 : 4);
    // Only kind 7 reaches this line: 8 to 15, 0, 1 to 5 and 6 have returned above.
    return ResString(kStrRelationParts, kOutputWhole, fromResource ? 1 : 0);
}

// ---- Parent families ---------------------------------------------------------

bool CChildtoFamSet::SeekPreferredParents(int child, int flags)
{
    if (!IsOpen())
        Open(kDbOpenDefault);
    if (!SetIndex(QStringLiteral("ChildKey"), false))
        return false;
    // Without bit 0x02 the lowest relation byte wins, and a preferred link with birth on both
    // sides (0) beats whatever came earlier: with bytes 0x11, 0x00 and a preferred 0x00, the third
    // link is chosen. The mother's kind weighs more, being in the higher bits, so 0x01 beats 0x10.
    // Bit 0x01 admits links marked kPassedOver; bit 0x02 takes the first preferred link met.
    int winner = 0;
    int best = 0;
    for (Seek(QStringLiteral("="), {child}); !IsEOF() && LongOrZero(m_ChildRef) == child; MoveNext()) {
        const int f = LongOrZero(m_Flags);
        if ((f & kPassedOver) && !(flags & 0x01))
            continue;
        if ((flags & 0x02) && (f & kPreferred)) {
            winner = m_ID;
            break;
        }
        const int relation = f & 0xFF;
        if (winner == 0 || relation < best || (relation == 0 && (f & kPreferred))) {
            winner = m_ID;
            best = relation;
        }
    }
    if (winner == 0)
        return false;
    const QString index = GetIndexName();
    // The walk may have gone past the winner, so its row is loaded again for the caller to read.
    const bool found = FindByID(winner);
    return found;
}

// Gives the child's parent families by marriage date, one record for each family. badLinks, if
// given, takes the links left out: those whose family does not exist and those repeating a family.
int CChildtoFamSet::LoadParentFamilies(int child, QList<ParentFamilyRecord>& records, QList<int>* badLinks)
{
    records.clear();
    if (badLinks)
        badLinks->clear();
    if (!IsOpen())
        Open(kDbOpenDefault);
    if (!SetIndex(QStringLiteral("ChildKey"), false))
        return 0;
    CFamSet families(GetDatabase());
    families.Open(kDbOpenDefault);
    for (Seek(QStringLiteral("="), {child}); !IsEOF() && LongOrZero(m_ChildRef) == child; MoveNext()) {
        if (!families.FindByID(LongOrZero(m_FamilyRef))) {
            if (badLinks)
                badLinks->append(m_ID);
            continue;
        }
        const int marriage = LongOrZero(families.m_MarriageDate);
        records.append({m_ID, marriage != 0 ? marriage : LongOrZero(m_FamilyRef), LongOrZero(m_FamilyRef), LongOrZero(m_Flags)});
    }
    // Links to one family get equal order keys, so the sort puts them side by side, the lowest
    // flags first; the step below relies on that to find repeats.
    std::stable_sort(records.begin(), records.end(), [](const ParentFamilyRecord& a, const ParentFamilyRecord& b) {
        if (a.orderKey != b.orderKey)
            return a.orderKey < b.orderKey;
        if (a.familyId != b.familyId)
            return a.familyId < b.familyId;
        return a.flags < b.flags;
    });
    // The index stays put after a removal, so three links to one family lose the second and then
    // the third.
    for (qsizetype i = 1; i < records.size();) {
        if (records.at(i).familyId == records.at(i - 1).familyId) {
            if (badLinks)
                badLinks->append(records.at(i).linkId);
            records.removeAt(i);
        } else {
            ++i;
        }
    }
    return int(records.size());
}

QString CChildtoFamSet::GetMultipleBirthSuffix()
{
    if (!IsOpen() || IsEOF() || IsBOF() || !(LongOrZero(m_Flags) & kMultipleBirth))
        return QString();
    const int linkId = m_ID;
    const QString group = m_Group;
    const int family = LongOrZero(m_FamilyRef);
    const QString index = GetIndexName();
    int count = 0;
    if (SetIndex(QStringLiteral("FamilyKey"), true)) {
        for (Seek(QStringLiteral("="), {family}); !IsEOF() && LongOrZero(m_FamilyRef) == family; MoveNext()) {
            if ((LongOrZero(m_Flags) & kMultipleBirth) && m_Group == group)
                ++count;
        }
    }
    // The walk replaced the members, so the link and the former index are restored before any
    // return; callers can go on reading the same link.
    FindByID(linkId);
    SetIndex(index, true);
    SetBookmarkSafe(linkId);
    if (count < 2)
        return QString();
    // The link itself was counted too, so the word list starts at two children and a count of 3
    // takes word 1. Counts above 10 use the word for 10, and a list too short gives no suffix.
    count = std::min(count, 10);
    QStringList words;
    LoadResStringList(words, kStrMultipleBirths, kListLower);
    if (count - 2 >= words.size())
        return QString();
    return QStringLiteral(" (") + words.at(count - 2) + QLatin1Char(')');
}

// ---- Sureties -----------------------------------------------------------------

namespace {

// Where a field item keeps its level in [Surety]: one nibble each for the
// link, the father, the mother and the further item; -1 for other items.
int SuretyShiftOfItem(int item)
{
    switch (item) {
    case kItemChildLink: return 0;
    case kItemChildFather: return 4;
    case kItemChildMother: return 8;
    case kItemChildLinkLast: return 12;
    default: return -1;
    }
}

} // namespace

int CChildtoFamSet::GetItemSurety(int item, int subItem)
{
    if (!IsOpen() || IsEOF() || IsBOF())
        return 0;
    if (item == kItemChildLinkNoteG || item == kItemChildLinkNoteR) {
        CNotesSet notes(GetDatabase());
        return notes.GetCitationMarkerSurety(
            QStringLiteral("C"), m_ID, item == kItemChildLinkNoteG ? QStringLiteral("G") : QStringLiteral("R"), subItem);
    }
    // Tested before the shift, so that the bits of an empty field's marker are not read as levels.
    if (m_Surety == NO_VALUE)
        return 0;
    const int shift = SuretyShiftOfItem(item);
    if (shift < 0)
        return 0;
    // With m_Surety 0x0320 the father's item gives 2, the mother's 3 and the link's 0.
    const int value = (m_Surety >> shift) & 0x0F;
    if (value <= 0)
        return 0;
    // A stored level counts only while the item has a citation, so one left behind after its last
    // citation is gone reads as 0.
    const bool cited = GetDatabase()
                           ->QueryValue(QStringLiteral("SELECT 1 FROM [Citations] WHERE [Data Item Code] = ? "
                                                       "AND [Data Item Ref] = ? LIMIT 1"),
                               {item, m_ID})
                           .isValid();
    return cited ? value : 0;
}

bool CChildtoFamSet::SetItemSurety(int item, int subItem, int value)
{
    if (item == kItemChildLinkNoteG || item == kItemChildLinkNoteR) {
        if (!IsOpen() || IsEOF() || IsBOF())
            return false;
        CNotesSet notes(GetDatabase());
        return notes.SetCitationMarkerSuffix(
            QStringLiteral("C"), m_ID, item == kItemChildLinkNoteG ? QStringLiteral("G") : QStringLiteral("R"), subItem, value);
    }
    const int shift = SuretyShiftOfItem(item);
    if (shift < 0)
        return true;
    // Clears the item's four bits and puts the value in: 0x0320 with the mother set to 1 becomes
    // 0x0120. The value is not cut, so it must lie between 0 and 15 or it would change the
    // neighbouring items.
    const int surety = (LongOrZero(m_Surety) & ~(0x0F << shift)) | (value << shift);
    Edit();
    SetFieldLong(m_Surety, surety);
    Update();
    return true;
}

int CChildtoFamSet::GetEffectiveSurety(int item)
{
    const int value = GetItemSurety(item, 0);
    // Levels 0 and 1 give way to that of the link itself: father 1 and link 3 give 3, but father 2
    // stays 2.
    return value > 1 ? value : GetItemSurety(kItemChildLink, 0);
}

// A negative child, family or researcher means the source's value; 0 is stored as 0. The source
// must be another set, because AddNew clears this one's members before the copying starts.
int CChildtoFamSet::AddCopyOf(CChildtoFamSet& source, int child, int family, int researcher)
{
    try {
        AddNew();
        if (GetEditMode() != dbEditAdd)
            return 0;
        m_ChildRef = child < 0 ? source.m_ChildRef : child;
        m_FamilyRef = family < 0 ? source.m_FamilyRef : family;
        m_Researcher = researcher < 0 ? source.m_Researcher : researcher;
        m_FromDate = source.m_FromDate;
        m_Flags = source.m_Flags;
        m_AlternateID = source.m_AlternateID;
        m_DefiningEvent = source.m_DefiningEvent;
        m_Surety = source.m_Surety;
        m_Group = source.m_Group;
        DbRecordset::Update();
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        CancelUpdate();
        return 0;
    }
    SetBookmarkSafe(GetLastModifiedBookmark());
    return m_ID;
}

// ---- Ancestor loops -----------------------------------------------------------

int CChildtoFamSet::CheckLink(bool repair, QString* log)
{
    // Gives the number of problems found in the current link and adds a line to log for each. A
    // missing child or family ends the check at 1, since the later tests need both.
    if (!IsOpen() || IsEOF() || IsBOF())
        return 0;
    DbDatabase* db = GetDatabase();
    const int linkId = m_ID;
    const int child = LongOrZero(m_ChildRef);
    const int family = LongOrZero(m_FamilyRef);
    const QString header = FormatText(ResString(kStrLinkHeader), linkId);
    auto write = [log](const QString& line) {
        if (log)
            *log += line;
    };
    bool deleted = false;
    // Deletes the link under test once; the note text of the line.
    auto repairOnce = [&]() -> QString {
        // Further problems of a link already deleted are still logged, but without a second
        // deletion. FindByID comes first because DeleteLink works on the current row.
        if (!repair || deleted || !CanUpdate())
            return QString();
        if (!FindByID(linkId) || DeleteLink(0) <= 0)
            return QString();
        deleted = true;
        return ResString(kStrLinkDeleted);
    };
    const QString lineStart = QStringLiteral("%s: ");
    auto exists = [db](const QString& sql, int id) { return db->QueryValue(sql, {id}).isValid(); };

    if (!exists(QStringLiteral("SELECT 1 FROM [Individuals] WHERE [ID] = ?"), child)) {
        const QString note = repairOnce();
        write(FormatText(lineStart + ResString(kStrLinkNoChild) + QStringLiteral("%s\n"), header, child, note));
        return 1;
    }
    if (family < 1)
        return 0;
    if (!exists(QStringLiteral("SELECT 1 FROM [Families] WHERE [ID] = ?"), family)) {
        const QString note = repairOnce();
        write(FormatText(lineStart + ResString(kStrLinkNoFamily) + QStringLiteral("%s\n"), header, family, note));
        return 1;
    }
    int problems = 0;
    const QList<QVariantList> others = db->Query(
        QStringLiteral("SELECT [ID] FROM [Child to Family Links] WHERE [Child Ref] = ? AND [Family Ref] = ? "
                       "AND [ID] <> ? ORDER BY [ID]"),
        {child, family, linkId});
    // Each other link to the same family is a problem of its own, but only the link under test is
    // deleted. If 20 and 21 are duplicates, repairing 20 leaves 21 as the one link, and its own
    // check then finds none.
    for (qsizetype i = 0; i < others.size(); ++i) {
        ++problems;
        const QString note = repairOnce();
        write(FormatText(lineStart + ResString(kStrLinkDuplicate) + QStringLiteral("%s\n"), header, child, family,
            note));
    }
    return problems;
}

// Walks upward from children to parents and gives the id of a link that closes a loop, or 0 when
// the walk meets none. If link 1 makes 10 a child of 20 and link 2 makes 20 a child of 10, the
// walk marks 10, then 20, meets link 1 with 10 still marked 1 and returns 1. An explicit stack
// replaces recursion, so long lines of ancestors do not use up the call stack.
int CChildtoFamSet::CheckAncestorLoops()
{
    DbDatabase* db = GetDatabase();
    struct Link
    {
        int id;
        int child;
        int family;
    };
    std::vector<Link> links;
    QHash<int, std::vector<int>> linksOfChild; // child -> positions in links
    for (const QVariantList& r : db->Query(QStringLiteral(
             "SELECT [ID], [Child Ref], [Family Ref] FROM [Child to Family Links] ORDER BY [Child Ref], [ID]"))) {
        links.push_back({r.value(0).toInt(), r.value(1).toInt(), r.value(2).toInt()});
        linksOfChild[links.back().child].push_back(int(links.size() - 1));
    }
    QHash<int, QPair<int, int>> parents; // family -> father, mother
    for (const QVariantList& r : db->Query(QStringLiteral("SELECT [ID], [Father], [Mother] FROM [Families]")))
        parents.insert(r.value(0).toInt(), {r.value(1).toInt(), r.value(2).toInt()});

    QHash<int, int> state; // person -> 1 on the current path, 2 done
    state.reserve(int(links.size()) / 16 + 17);
    struct Frame
    {
        int child;
        std::vector<int> next;
        size_t at = 0;
    };
    auto frameFor = [&](const Link& link) {
        // A frame lists the links of the child's father and mother. It stays empty, and is soon
        // popped, when the family is missing, its parents are unknown or they have no parent
        // links.
        Frame f {link.child, {}, 0};
        const auto p = parents.constFind(link.family);
        if (p != parents.constEnd()) {
            for (int parent : {p->first, p->second}) {
                if (parent <= 0)
                    continue;
                const auto l = linksOfChild.constFind(parent);
                if (l != linksOfChild.constEnd())
                    f.next.insert(f.next.end(), l->begin(), l->end());
            }
        }
        return f;
    };
    for (const Link& start : links) {
        if (state.value(start.child) != 0)
            continue;
        std::vector<Frame> stack;
        state[start.child] = 1;
        stack.push_back(frameFor(start));
        while (!stack.empty()) {
            // The push_back below may move the frames, so top must not be used after it; link
            // points into links, which no longer changes.
            Frame& top = stack.back();
            if (top.at >= top.next.size()) {
                state[top.child] = 2;
                stack.pop_back();
                continue;
            }
            const Link& link = links[size_t(top.next[top.at++])];
            const int s = state.value(link.child);
            if (s == 1)
                return link.id;
            if (s == 2)
                continue;
            state[link.child] = 1;
            stack.push_back(frameFor(link));
        }
    }
    return 0;
}
