/*
 * Keeps the link rows that tie a person to the families he is a parent of, in step with the father
 * and mother columns of the family rows. Listing and lookup read links joined to families in one
 * query, while adding goes through the recordset so that a save also refreshes the document's
 * caches. Replacing, merging and removing mostly run direct SQL. Changes that touch several tables
 * run inside RunAllOrNothing, and the methods call each other within it, so a step that returns
 * false gives up the whole change. A parent ID below 1 stands for no known person and never gets a
 * link here.
 */
#include "model/SpousetoFamSet.h"

#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/ChildtoFamSet.h"
#include "model/ContactLinksSet.h"
#include "model/CopiedRow.h"
#include "model/DataItems.h"
#include "model/EventsSet.h"
#include "model/FamSet.h"
#include "model/NotesSet.h"
#include "model/RecordDeletion.h"
#include "model/RecordTransaction.h"
#include "model/RecordTypes.h"
#include "model/RecordsetOwner.h"
#include "platform/FormatText.h"
#include "platform/ProgramLog.h"
#include "platform/db/DbDatabase.h"

#include <algorithm>
#include <memory>
#include <tuple>

namespace {

// Texts of the log lines CheckLink writes. Their placeholders must match its arguments: the prefix
// takes the link ID, the repeated-link text takes spouse and then family, and the note about
// removal takes none.
constexpr int kStrLinkPrefix = 2437;
constexpr int kStrSpouseMissing = 2671;
constexpr int kStrFamilyMissing = 2544;
constexpr int kStrNotAParent = 2672;
constexpr int kStrRepeatedLink = 2673;
constexpr int kStrNoteRemoved = 41798;

// A database null reads as 0, so callers can test for "none" with one comparison. Other values
// still pass through LongOrZero, as the recordset fields do.
int IntOrZero(const QVariant& value)
{
    return value.isNull() ? 0 : LongOrZero(value.toInt());
}

// The families of the spouse's links, in link order.
QList<int> FamiliesOfLinks(DbDatabase& db, int spouse)
{
    // The list is complete before the caller starts, so links can be deleted while it is walked. A
    // family linked twice appears twice, which lets RemoveSpouseFromAll remove both links, one per
    // call.
    QList<int> families;
    for (const QVariantList& row : db.Query(
             QStringLiteral("SELECT [Family Ref] FROM [Spouse to Family Links] WHERE [Spouse Ref] = ? ORDER BY [ID]"), {spouse}))
        families.append(IntOrZero(row.value(0)));
    return families;
}

// A families set: the caller's, or one of our own.
struct FamiliesAtHand {
    // Opens a set of its own only when the caller gave none; that one closes with this object,
    // while a given set stays the caller's. Either way the set is used directly, so a given set
    // may be left on another row.
    FamiliesAtHand(DbDatabase* db, CFamSet* given)
    {
        if (!given) {
            own = std::make_unique<CFamSet>(db);
            own->Open(kDbOpenDefault);
        }
        set = given ? given : own.get();
        if (!set->IsOpen())
            set->OpenChecked();
    }
    std::unique_ptr<CFamSet> own;
    CFamSet* set = nullptr;
};

} // namespace

CSpousetoFamSet::CSpousetoFamSet(DbDatabase* database)
    : CIDNameSet(database)
{
}

QString CSpousetoFamSet::GetDefaultSQL() const
{
    return QStringLiteral("[Spouse to Family Links]");
}

void CSpousetoFamSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Spouse Ref]"), m_SpouseRef);
    fx.Long(QStringLiteral("[Family Ref]"), m_FamilyRef);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

void CSpousetoFamSet::Update()
{
    // The row is saved first, so that whatever rebuilds the graph afterwards reads the new link. A
    // set without a document has no caches to drop.
    CIDNameSet::Update();
    if (CRecordsetOwner* document = GetRecordsetDocument(this))
        document->InvalidateCaches(CRecordsetOwner::kInvalidateGraph);
}

// ---- Listing ---------------------------------------------------------------------

namespace {

// Adds one link row (link flags, family, father, mother, marriage date,
// family flags) of the spouse to his entries.
void AddSpouseFamilyRow(int spouse, const QVariantList& row, QList<SpouseFamilyEntry>& entries, bool withHidden)
{
    SpouseFamilyEntry entry;
    entry.linkFlags = IntOrZero(row.value(0));
    entry.family = IntOrZero(row.value(1));
    const int father = IntOrZero(row.value(2));
    // The partner is the other parent. When the family row names the spouse in neither column, the
    // father is taken.
    entry.partner = father == spouse ? IntOrZero(row.value(3)) : father;
    const int married = IntOrZero(row.value(4));
    // Undated families sort by their ID moved up by kUndatedSortBase. MergeDuplicateFamilies
    // builds the same key in SQL, so a change here must be made there too.
    entry.sortKey = married != 0 ? married : entry.family + CSpousetoFamSet::kUndatedSortBase;
    entry.familyFlags = IntOrZero(row.value(5));
    // The hidden test comes before the partner test, so a hidden family that is left out does not
    // suppress a visible one with the same partner.
    if ((entry.familyFlags & CFamSet::kFamilyHidden) && !withHidden)
        return;
    // One entry per real partner; the second link is the check's to mend.
    if (entry.partner >= 1
        && std::any_of(entries.cbegin(), entries.cend(), [&](const SpouseFamilyEntry& e) { return e.partner == entry.partner; }))
        return;
    // Rows arrive in link order, so of two families with the same real partner the one with the
    // lower link ID is listed, whatever their marriage dates. Entries with a partner below 1 are
    // all kept.
    entries.append(entry);
}

void SortSpouseFamilies(QList<SpouseFamilyEntry>& entries)
{
    // std::sort does not keep equal elements in order, so the family ID and the flags follow the
    // sort key to give the same listing each time.
    std::sort(entries.begin(), entries.end(), [](const SpouseFamilyEntry& a, const SpouseFamilyEntry& b) {
        return std::tie(a.sortKey, a.family, a.linkFlags, a.familyFlags)
            < std::tie(b.sortKey, b.family, b.linkFlags, b.familyFlags);
    });
}

} // namespace

// Fills the list with the spouse's families in marriage order and returns their number. The list
// is emptied first, even when the answer is 0 for a missing database or a spouse below 1.
int CSpousetoFamSet::GetFamiliesOfSpouse(int spouse, QList<SpouseFamilyEntry>& entries, bool withHidden)
{
    entries.clear();
    DbDatabase* db = GetDatabase();
    if (!db || spouse < 1)
        return 0;
    const QList<QVariantList> rows = db->Query(QStringLiteral(
        "SELECT l.[Flags], f.[ID], f.[Father], f.[Mother], f.[Marriage Date], f.[Flags] "
        "FROM [Spouse to Family Links] l JOIN [Families] f ON f.[ID] = l.[Family Ref] "
        "WHERE l.[Spouse Ref] = ? ORDER BY l.[ID]"),
        {spouse});
    for (const QVariantList& row : rows)
        AddSpouseFamilyRow(spouse, row, entries, withHidden);
    SortSpouseFamilies(entries);
    return int(entries.size());
}

// Gives each spouse the list GetFamiliesOfSpouse would give, with one query for the whole table.
// The row carries the spouse as a seventh column, after the six that AddSpouseFamilyRow reads.
QHash<int, QList<SpouseFamilyEntry>> CSpousetoFamSet::GetFamiliesOfEverySpouse(bool withHidden)
{
    QHash<int, QList<SpouseFamilyEntry>> every;
    DbDatabase* db = GetDatabase();
    if (!db)
        return every;
    // Each spouse's links in the order his own query reads them.
    const QList<QVariantList> rows = db->Query(QStringLiteral(
        "SELECT l.[Flags], f.[ID], f.[Father], f.[Mother], f.[Marriage Date], f.[Flags], l.[Spouse Ref] "
        "FROM [Spouse to Family Links] l JOIN [Families] f ON f.[ID] = l.[Family Ref] "
        "WHERE l.[Spouse Ref] >= 1 ORDER BY l.[Spouse Ref], l.[ID]"));
    for (const QVariantList& row : rows) {
        const int spouse = IntOrZero(row.value(6));
        // The lookup creates the list before the row is judged, so a spouse with only hidden
        // families is present with an empty list when hidden ones are left out.
        AddSpouseFamilyRow(spouse, row, every[spouse], withHidden);
    }
    for (QList<SpouseFamilyEntry>& entries : every)
        SortSpouseFamilies(entries);
    return every;
}

// Picks one family of the spouse by mode and returns its ID, or 0 for none. If the caller's
// families set is open, it is also moved to that family.
int CSpousetoFamSet::FindFamilyOfSpouse(int spouse, CFamSet* families, int mode)
{
    DbDatabase* db = GetDatabase();
    if (!db || spouse < 1)
        return 0;
    // Both the link and the family row must name the spouse; a link to a family that does not have
    // him as a parent is passed over.
    const QList<QVariantList> rows = db->Query(QStringLiteral(
        "SELECT f.[ID], f.[Father], f.[Mother], l.[Flags] FROM [Spouse to Family Links] l "
        "JOIN [Families] f ON f.[ID] = l.[Family Ref] WHERE l.[Spouse Ref] = ?1 AND (f.[Father] = ?1 OR f.[Mother] = ?1) "
        "ORDER BY l.[ID]"),
        {spouse});
    int chosen = 0;
    int chosenPartner = 0;
    for (const QVariantList& row : rows) {
        const int family = IntOrZero(row.value(0));
        const int father = IntOrZero(row.value(1));
        const int partner = father == spouse ? IntOrZero(row.value(2)) : father;
        if (mode == kFirst) {
            chosen = family;
            break;
        }
        if (mode == kUnknownPartner) {
            // Only negative partner IDs count as unknown here. A family whose other parent is 0 is
            // not chosen.
            if (partner < 0) {
                chosen = family;
                break;
            }
            continue;
        }
        if (mode != kPreferred)
            return 0;
        // The first link with the preferred flag wins at once, even over a real partner found
        // earlier.
        if (IntOrZero(row.value(3)) & kPreferredFamily) {
            chosen = family;
            break;
        }
        // Without a flagged link, the first family with a real partner is chosen, else the first
        // family. With partners -5, 12 and 30 in link order, the first family is taken, then
        // replaced by that of 12; 30 changes nothing because chosenPartner is already 12.
        if (chosen == 0 || (chosenPartner < 1 && partner >= 1)) {
            chosen = family;
            chosenPartner = partner;
        }
    }
    if (chosen != 0 && families && families->IsOpen())
        families->FindByID(chosen);
    return chosen;
}

bool CSpousetoFamSet::HasChildren(int spouse)
{
    DbDatabase* db = GetDatabase();
    // Children are found through the links alone, without looking at the father and mother
    // columns. One matching row is enough, and a valid value means there was one.
    return db
        && db->QueryValue(QStringLiteral("SELECT 1 FROM [Spouse to Family Links] l JOIN [Child to Family Links] c "
                                         "ON c.[Family Ref] = l.[Family Ref] WHERE l.[Spouse Ref] = ? LIMIT 1"),
                  {spouse})
               .isValid();
}

// On success the set stands on the link found, which EnsureLink relies on to return its ID. The
// search changes the current index and row in either case.
bool CSpousetoFamSet::HasLink(int spouse, int family)
{
    if (!IsOpen() && !OpenChecked())
        return false;
    if (!SetIndex(QStringLiteral("SpouseKey"), false))
        return false;
    // In SpouseKey order the links of one spouse lie together, so the walk starts at his first and
    // stops at the first row of another spouse.
    for (Seek(QStringLiteral("="), {spouse}); !IsEOF() && m_SpouseRef == spouse; MoveNext()) {
        if (m_FamilyRef == family)
            return true;
    }
    return false;
}

// ---- Adding -------------------------------------------------------------------------

int CSpousetoFamSet::EnsureLink(int spouse, int family)
{
    // Unknown parents have negative IDs and an absent one is 0; neither gets a link, so callers
    // may pass both parents of a family without testing them.
    if (spouse < 1 || family < 1)
        return 0;
    if ((!IsOpen() && !OpenChecked()) || !CanUpdate())
        return 0;
    // HasLink has left the set on the existing row, so m_ID is that link's ID and no second link
    // is added.
    if (HasLink(spouse, family))
        return m_ID;
    AddNew();
    if (GetEditMode() != dbEditAdd)
        return 0;
    m_SpouseRef = spouse;
    m_FamilyRef = family;
    Update();
    // An edit mode still set after Update means the row was not stored. The pending add is
    // cancelled so that the set can be used again.
    if (GetEditMode() != dbEditNone) {
        CancelUpdate();
        return 0;
    }
    // After an add the new row is not the current one; moving to it makes m_ID the ID of the new
    // link.
    SetBookmarkSafe(GetLastModifiedBookmark());
    return m_ID;
}

// Returns the family of the two parents, adding it with its links when there is none and create is
// set. A family that exists is returned as it is, without adding links to it. The result is 0 when
// nothing was found or the add failed.
int CSpousetoFamSet::AddSpouseToFamily(int father, int mother, CFamSet* given, bool create)
{
    DbDatabase* db = GetDatabase();
    if (!db)
        return 0;
    FamiliesAtHand families(db, given);
    CFamSet& set = *families.set;
    int family = set.FindByParents(father, mother);
    if (family != 0 || !create)
        return family;
    if ((!IsOpen() && !OpenChecked()) || !CanUpdate() || !set.CanUpdate())
        return 0;
    const bool done = RunAllOrNothing(db, [&] {
        set.AddNew();
        if (set.GetEditMode() != dbEditAdd)
            return false;
        set.m_Father = father;
        set.m_Mother = mother;
        set.Update();
        // The set must stand on the new row before its ID is read, as the links below need it.
        set.SetBookmarkSafe(set.GetLastModifiedBookmark());
        family = set.m_ID;
        // The results are not tested, since 0 is also the normal answer for an unknown parent.
        // With father 12 and mother -3 the family gets one link, for 12.
        EnsureLink(LongOrZero(set.m_Father), family);
        EnsureLink(LongOrZero(set.m_Mother), family);
        return family != 0;
    });
    if (!done)
        return 0;
    // Leaves the caller's set on the new family once the whole change has succeeded.
    set.FindByID(family);
    CRecordsetOwner* document = GetRecordsetDocument(this);
    if (document && document->GetSelectionMode() > 0)
        document->UpdateSelectionEntry(kItemFamily, father, mother, 0, family);
    return family;
}

int CSpousetoFamSet::AddCopyOf(CSpousetoFamSet& source, int spouse, int family, int researcher)
{
    // A negative argument keeps the source's value, while 0 or more replaces it. The flags and the
    // change date come from the source in either case.
    return AddCopiedRow(*this, [&] {
        m_SpouseRef = spouse < 0 ? source.m_SpouseRef : spouse;
        m_FamilyRef = family < 0 ? source.m_FamilyRef : family;
        m_Researcher = researcher < 0 ? source.m_Researcher : researcher;
        m_Flags = source.m_Flags;
        m_ChangeDate = source.m_ChangeDate;
    });
}

// ---- Changing ------------------------------------------------------------------------

int CSpousetoFamSet::ReplaceSpouse(int oldId, int newId, bool onlyMarked)
{
    DbDatabase* db = GetDatabase();
    CRecordsetOwner* document = GetRecordsetDocument(this);
    if (!db || (onlyMarked && !document))
        return 0;
    int count = 0;
    const QList<QVariantList> rows =
        db->Query(QStringLiteral("SELECT [ID], [Family Ref] FROM [Spouse to Family Links] WHERE [Spouse Ref] = ?"), {oldId});
    for (const QVariantList& row : rows) {
        // The mark asked for is that of the family, not of the link or the person, which is why
        // onlyMarked needs a document.
        if (onlyMarked && document->SetRecordMark(row.at(1).toInt(), kTypeFamily, CRecordsetOwner::kMarkQuery) != 1)
            continue;
        count += db->Execute(QStringLiteral("UPDATE [Spouse to Family Links] SET [Spouse Ref] = ?1 WHERE [ID] = ?2"),
            {newId, row.at(0)});
    }
    return count;
}

// Moves what refers to the merged family to the kept one, then deletes the merged row. The order
// matters: whatever still points to the merged family when its row goes is no longer moved. False
// when the IDs are equal or below 1, or when the delete fails.
bool CSpousetoFamSet::MergeFamilies(int spouse, int partner, int kept, int merged)
{
    DbDatabase* db = GetDatabase();
    if (!db || kept == merged || kept < 1 || merged < 1)
        return false;
    return RunAllOrNothing(db, [&] {
        // Research targets about the family, and about a person's parents
        // when the family is the parents', before the children move: a
        // child link that goes takes its parents' targets with it.
        db->Execute(QStringLiteral("UPDATE [Research] SET [Main ID] = ?1 WHERE ([Type] & 255) = 1 AND [Main ID] = ?2"),
            {kept, merged});
        db->Execute(QStringLiteral("UPDATE [Research] SET [Sub ID] = ?1 WHERE [Type] = 512 AND [Sub ID] = ?2"),
            {kept, merged});
        // A child linked to both families keeps one link.
        CChildtoFamSet(db).MoveChildren(merged, kept);
        // Every item of the family, not only the couple: the merged row goes.
        db->Execute(QStringLiteral("UPDATE [Citations] SET [Data Item Ref] = ?1 "
                                   "WHERE [Data Item Code] BETWEEN ?3 AND ?4 AND [Data Item Ref] = ?2"),
            {kept, merged, kFamilyItems.first, kFamilyItems.last});
        CNotesSet(db).ReplaceRef(QStringLiteral("F"), merged, kept);
        // OR IGNORE skips a row whose change would break a unique key, instead of failing the
        // merge. Such a row keeps the merged family's ID.
        db->Execute(QStringLiteral("UPDATE OR IGNORE [Multimedia Link] SET [Ref] = ?1 WHERE [Ref Type] = 'F' AND [Ref] = ?2"),
            {kept, merged});
        db->Execute(QStringLiteral("UPDATE OR IGNORE [List Links] SET [Ref] = ?1 WHERE [Ref Type] = 'F' AND [Ref] = ?2"),
            {kept, merged});
        CContactLinksSet(db).ReplaceRef(QStringLiteral("F"), merged, kept, false);
        // Without a families set only the link is deleted. The parent columns of the merged family
        // need no change, because its row is deleted next.
        RemoveSpouseFromFamily(spouse, merged, nullptr, nullptr);
        RemoveSpouseFromFamily(partner, merged, nullptr, nullptr);
        // What did not move (a media link the kept family has already) goes
        // with the row.
        if (DeleteRecordAndOwned(db, QStringLiteral("Families"), merged) < 0)
            return false;
        // The kept family may have had no links, since MergeDuplicateFamilies also finds families
        // by their parent columns alone.
        EnsureLink(spouse, kept);
        EnsureLink(partner, kept);
        return true;
    });
}

// Merges the individual's families that share a partner and returns how many went. The first in
// marriage order is kept: if families 4 and 9 have the same partner and sort keys 200 and 100, 9
// stays and 4 is merged into it.
int CSpousetoFamSet::MergeDuplicateFamilies(int individual, QList<int>* mergedAway)
{
    DbDatabase* db = GetDatabase();
    if (!db || individual < 1)
        return 0;
    // Every family of the individual, linked or not, in the listing's order.
    const QList<QVariantList> rows = db->Query(
        QStringLiteral("SELECT [ID], CASE WHEN [Father] = ?1 THEN [Mother] ELSE [Father] END FROM [Families] "
                       "WHERE [Father] = ?1 OR [Mother] = ?1 "
                       "ORDER BY CASE WHEN coalesce([Marriage Date], 0) = 0 THEN [ID] + ?2 ELSE [Marriage Date] END, [ID]"),
        {individual, kUndatedSortBase});
    QHash<int, int> keptByPartner;
    QList<int> away;
    const bool done = RunAllOrNothing(db, [&] {
        for (const QVariantList& row : rows) {
            const int family = row.at(0).toInt();
            // A null parent column becomes 0 and is skipped below with -1. Other negative IDs are
            // compared like any partner, so two families merge if they share one.
            const int partner = IntOrZero(row.at(1));
            // Unknown partners are not the same person.
            if (partner == 0 || partner == -1)
                continue;
            const auto found = keptByPartner.constFind(partner);
            if (found == keptByPartner.cend()) {
                keptByPartner.insert(partner, family);
                continue;
            }
            // One failed merge gives up those already made for other partners as well.
            if (!MergeFamilies(individual, partner, found.value(), family))
                return false;
            away.append(family);
        }
        return true;
    });
    if (!done)
        return 0;
    // The caller's list is extended, not cleared, and only after success, so it never names a
    // family that is still there.
    if (mergedAway)
        mergedAway->append(away);
    return int(away.size());
}

// ---- Removing ------------------------------------------------------------------------

int CSpousetoFamSet::RemoveSpouseFromFamily(int spouse, int family, CFamSet* given, CEventsSet* coupleEvents)
{
    DbDatabase* db = GetDatabase();
    if (!db || spouse < 1 || (!IsOpen() && !OpenChecked()) || !CanUpdate())
        return 0;
    int count = 0;
    const bool done = RunAllOrNothing(db, [&] {
        // min() returns a row even without a match, holding null, hence the null test. With
        // repeated links just the lowest ID is deleted per call.
        const QVariant link = db->QueryValue(
            QStringLiteral("SELECT min([ID]) FROM [Spouse to Family Links] WHERE [Spouse Ref] = ? AND [Family Ref] = ?"),
            {spouse, family});
        if (!link.isNull())
            count += db->Execute(QStringLiteral("DELETE FROM [Spouse to Family Links] WHERE [ID] = ?"), {link});
        if (!given)
            return true;
        CFamSet& families = *given;
        if (!families.FindByID(family))
            return true;
        // Both parents are copied before the row is edited, because the couple's events are opened
        // below under the old pair.
        const int father = LongOrZero(families.m_Father);
        const int mother = LongOrZero(families.m_Mother);
        // Stays -1 when the family row does not name the spouse; events that still name him then
        // get -1.
        int replacement = -1;
        if (father == spouse || mother == spouse) {
            const bool isFather = father == spouse;
            // Without a real partner the family has no one left.
            if ((isFather ? mother : father) < 1) {
                count += families.DeleteFamily(family, 0);
                return true;
            }
            // The place left empty gets a new unknown-parent ID instead of 0, and the events below
            // get the same ID, so they still belong to the same couple as the family row.
            replacement = NewUnknownParentID(*db, isFather);
            families.Edit();
            families.SetFieldLong(isFather ? families.m_Father : families.m_Mother, replacement);
            families.Update();
            // The couple's events no longer date the marriage of two
            // known people.
            if (CRecordsetOwner* document = GetRecordsetDocument(this))
                document->QueueMarriageDateRefresh(family);
        }
        std::unique_ptr<CEventsSet> own;
        CEventsSet* events = coupleEvents;
        if (!events) {
            own = std::make_unique<CEventsSet>(db);
            own->OpenCoupleEvents(father, mother, false);
            events = own.get();
        }
        // The IDs are collected first and the rows changed through a second set, so that rewriting
        // an event cannot disturb the walk over the couple's events.
        QList<int> ids;
        // A couple without events has nothing to rewrite (and an empty set
        // has no first row to move to).
        if (events->IsOpen() && !events->IsEOF()) {
            for (events->MoveFirst(); !events->IsEOF(); events->MoveNext())
                ids.append(events->m_ID);
        }
        CEventsSet rows(db);
        rows.Open(kDbOpenDefault);
        for (const int id : std::as_const(ids)) {
            // A set passed in by the caller may list events that are gone or do not name the
            // spouse; these are skipped.
            if (!rows.FindByID(id) || (rows.m_Primary != spouse && rows.m_Spouse != spouse))
                continue;
            rows.Edit();
            if (rows.m_Primary == spouse)
                rows.m_Primary = replacement;
            if (rows.m_Spouse == spouse)
                rows.m_Spouse = replacement;
            rows.Update();
        }
        return true;
    });
    return done ? count : 0;
}

int CSpousetoFamSet::RemoveSpouseFromAll(int spouse, CFamSet* given)
{
    DbDatabase* db = GetDatabase();
    if (!db || spouse < 1)
        return 0;
    const QList<int> families = FamiliesOfLinks(*db, spouse);
    FamiliesAtHand at(db, given);
    int count = 0;
    const bool done = RunAllOrNothing(db, [&] {
        // A families set is always passed here, so family rows and events are changed too, and a
        // family left without a real partner is deleted.
        for (const int family : families)
            count += RemoveSpouseFromFamily(spouse, family, at.set, nullptr);
        return true;
    });
    return done ? count : 0;
}

// Deletes whole families, also where the partner is a known person, unlike RemoveSpouseFromAll.
// The families are those of his links; one that names him only in a parent column is not touched.
int CSpousetoFamSet::DeleteFamiliesOfSpouse(int spouse)
{
    DbDatabase* db = GetDatabase();
    if (!db || spouse < 1)
        return 0;
    const QList<int> families = FamiliesOfLinks(*db, spouse);
    CFamSet set(db);
    set.Open(kDbOpenDefault);
    int count = 0;
    const bool done = RunAllOrNothing(db, [&] {
        for (const int family : families)
            count += set.DeleteFamily(family, 0);
        return true;
    });
    return done ? count : 0;
}

// ---- The links check ------------------------------------------------------------------

int CSpousetoFamSet::CheckLink(bool repair)
{
    if (IsEOF() || IsBOF())
        return 0;
    DbDatabase* db = GetDatabase();
    repair = repair && CanUpdate();
    const int link = m_ID;
    const int spouse = LongOrZero(m_SpouseRef);
    const int family = LongOrZero(m_FamilyRef);
    const QString prefix = FormatText(ResString(kStrLinkPrefix), link);
    int problems = 0;
    bool deleted = false;
    // One link can have several faults, each counted and logged, but it is deleted once.
    const auto fault = [&](const QString& message) {
        ++problems;
        if (repair && !deleted) {
            db->Execute(QStringLiteral("DELETE FROM [Spouse to Family Links] WHERE [ID] = ?"), {link});
            deleted = true;
        }
        WriteLogLine(prefix + QStringLiteral(": ") + message + (repair ? ResString(kStrNoteRemoved) : QString()));
    };
    // A missing spouse does not end the check: if the family is missing too, both are reported.
    if (!db->QueryValue(QStringLiteral("SELECT 1 FROM [Individuals] WHERE [ID] = ?"), {spouse}).isValid())
        fault(FormatText(ResString(kStrSpouseMissing), spouse));
    if (family < 1)
        return problems;
    const QList<QVariantList> parents
        = db->Query(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {family});
    if (parents.isEmpty()) {
        fault(FormatText(ResString(kStrFamilyMissing), family));
        return problems;
    }
    if (IntOrZero(parents.first().value(0)) != spouse && IntOrZero(parents.first().value(1)) != spouse) {
        fault(FormatText(ResString(kStrNotAParent), family));
        return problems;
    }
    // Counts the other links of the same pair. With repair, three equal links leave one: the first
    // finds 2 others and is deleted, the second finds 1 and is deleted, the third finds none and
    // stays. Without repair each of them reports 2, so 6 in all.
    const int others = db->QueryValue(QStringLiteral("SELECT count(*) FROM [Spouse to Family Links] "
                                                     "WHERE [Spouse Ref] = ? AND [Family Ref] = ? AND [ID] <> ?"),
                             {spouse, family, link})
                           .toInt();
    for (int i = 0; i < others; ++i)
        fault(FormatText(ResString(kStrRepeatedLink), spouse, family));
    return problems;
}
