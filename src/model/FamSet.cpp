/*
 * Keeps the family rows, each pairing a father id with a mother id, and whatever depends on that
 * pair: names, spouse links, couple events and citations. Ids from 1 up are individuals; an
 * unknown parent gets a negative placeholder, even for fathers and odd for mothers, assigned when
 * a row is saved. Changing a parent can therefore mean merging two families, moving events and
 * mending links, so such work runs as one all-or-nothing step. The links check goes through
 * families one call at a time, carrying the last couple between calls, and uses the same merge,
 * placeholder and delete routines for its repairs. Many helpers move the current row, so methods
 * keep the family id and find the row again before editing.
 */
#include "model/FamSet.h"

#include "foundation/CountStrings.h"
#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "model/ChildtoFamSet.h"
#include "model/CitationsSet.h"
#include "model/CopiedRow.h"
#include "model/DataItems.h"
#include "model/EventsSet.h"
#include "model/IndividualsSet.h"
#include "model/NotesSet.h"
#include "model/RecordDeletion.h"
#include "model/RecordKinds.h"
#include "model/RecordTransaction.h"
#include "model/RecordTypes.h"
#include "model/RecordsetOwner.h"
#include "model/SpousetoFamSet.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramLog.h"
#include "platform/db/DbDatabase.h"

#include <memory>

namespace {

constexpr int kStrFamNoMother = 41501;
constexpr int kStrFamNoFather = 41502;
constexpr int kStrSwapRolesSecondWording = 41914;
constexpr int kStrSwapRoles = 41915;
constexpr int kStrFamilyPrefix = 2323;
constexpr int kStrFatherMissing = 2526;
constexpr int kStrExtraLink = 2527;
constexpr int kStrFatherNoLink = 2528;
constexpr int kStrMotherMissing = 2529;
// The numbers the database check's other messages already use hold these
// two texts under their own numbers.
constexpr int kStrMotherNoLink = 2944;
constexpr int kStrFamNoParents = 2945;
constexpr int kStrDuplicateCouple = 2943;
// This and the next four texts are notes added to a logged problem when the links check has
// repaired it.
constexpr int kStrNoteAdded = 2975;
constexpr int kStrFamNoteRemoved = 41798;
constexpr int kStrNoteRepaired = 41799;
constexpr int kStrNoteNewPlaceholder = 41807;
constexpr int kStrNoteMerged = 41916;
constexpr int kStrFamAskDelete = 2569;
constexpr int kStrAskDeleteEvents = 2570;
constexpr int kStrAskDeleteChildren = 2571;
constexpr int kStrAskDeleteEnd = 2572;
constexpr int kStrFamDeleteCaption = 41659;
constexpr int kStrFamRowsDeleted = 41835;

const QString kBlankName = QStringLiteral("____");

// The name of an individual as one part of a family name; empty when the
// individual does not exist.
struct ParentNames {
    bool exists = false;
    QString display;
    QString given;
    QString surname;
    bool surnameEmpty = true;
};

// Copies all that is needed out of the row, so one open recordset can serve for the father and
// then the mother. Ids below 1 are placeholders without an individual and are not looked up.
ParentNames ReadParent(CIndividualsSet& people, int id, int flags, int nameFlags)
{
    ParentNames names;
    if (id < 1 || !people.FindByID(id))
        return names;
    names.exists = true;
    names.display = people.FormatDisplayName(nameFlags, flags, QString());
    names.given = people.GetFirstGivenName(0, flags | 0x23, QString());
    names.surname = people.FormatDisplayName(CIndividualsSet::kNameSurnameOnly, flags, QString());
    // Taken from the stored surname rather than the formatted one. FormatFamilyName uses it to
    // force the blank for the mother's surname.
    names.surnameEmpty = people.m_Surname.trimmed().isEmpty();
    return names;
}

QString OrBlank(const QString& text)
{
    // A text that is not blank is returned as it stands, with its outer spaces.
    return text.trimmed().isEmpty() ? kBlankName : text;
}

// The couple's events as (event, other participant), in the couple's order.
QList<QPair<int, int>> CoupleEvents(DbDatabase* db, int father, int mother)
{
    // The rows are gathered into a list first, so callers can change the parents or delete events
    // without disturbing the walk. A recordset that does not open gives an empty list.
    QList<QPair<int, int>> events;
    CEventsSet couple(db);
    couple.OpenCoupleEvents(father, mother, false);
    for (; couple.IsOpen() && !couple.IsEOF(); couple.MoveNext())
        events.append({couple.m_ID, LongOrZero(couple.m_Other)});
    return events;
}

} // namespace

// Returns a number below all those found, with the parity of the wanted side. The other parent's
// column is not searched, because parity already keeps the two sides apart. Nothing is reserved: a
// second call for the same side gives the same number until the first has been stored.
int NewUnknownParentID(DbDatabase& db, bool forFather)
{
    const QString column = forFather ? QStringLiteral("[Father]") : QStringLiteral("[Mother]");
    // The lowest id in use; a null minimum (an empty table) counts as 0.
    const QVariant lowest = db.QueryValue(QStringLiteral("SELECT min(m) FROM ("
                                                         "SELECT min([Primary]) AS m FROM [Events] UNION ALL "
                                                         "SELECT min([Spouse]) FROM [Events] UNION ALL "
                                                         "SELECT min(%1) FROM [Families])")
                                              .arg(column));
    // Positive minimums are cut to 0, so a database without placeholders starts at -2 for fathers
    // and -3 for mothers.
    const int m = lowest.isNull() ? 0 : qMin(0, lowest.toInt());
    // The remainder of a negative odd number is -1 in C++, so the test is against 0 and not 1.
    const bool odd = (m % 2) != 0;
    // With a lowest id of -5, a father gets -8 and a mother -7; with -4, they get -6 and -7. The
    // step of 2 or 3 keeps the parity right.
    if (forFather)
        return m > -2 ? -2 : (odd ? m - 3 : m - 2);
    return m > -3 ? -3 : (odd ? m - 2 : m - 3);
}

bool IsUnknownParentID(int id, bool forFather)
{
    // Must follow the same parity as NewUnknownParentID, or the links check would reject numbers
    // just handed out. 0 and -1 are valid for neither side.
    if (forFather)
        return id <= -2 && id % 2 == 0;
    return id <= -3 && id % 2 != 0;
}

CFamSet::CFamSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindFamily;
}

QString CFamSet::GetDefaultSQL() const
{
    return QStringLiteral("[Families]");
}

void CFamSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Long(QStringLiteral("[Father]"), m_Father);
    fx.Long(QStringLiteral("[Mother]"), m_Mother);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Byte(QStringLiteral("[Number of Children]"), m_NumberofChildren);
    fx.Long(QStringLiteral("[Surety]"), m_Surety);
    fx.Long(QStringLiteral("[Marriage Date]"), m_MarriageDate);
    fx.Long(QStringLiteral("[Alternate ID]"), m_AlternateID);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

void CFamSet::Update()
{
    if (GetEditMode() == dbEditAdd) {
        AssignUnknownParents();
    } else if (GetEditMode() != dbEditNone) {
        // A save that leaves the parents as stored (a marriage date
        // refreshed) keeps them: an old row is the links check's to mend.
        const QList<QVariantList> stored = GetDatabase()->Query(
            QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {m_ID});
        // A row that is not found in the table counts as changed.
        if (stored.isEmpty() || stored[0][0].toInt() != m_Father || stored[0][1].toInt() != m_Mother)
            AssignUnknownParents();
    }
    // The placeholders have to be in the fields before this call writes the row. The graph caches
    // are dropped afterwards, once the new parents are stored.
    CIDNameSet::Update();
    if (CRecordsetOwner* document = GetRecordsetDocument(this))
        document->InvalidateCaches(CRecordsetOwner::kInvalidateGraph);
}

void CFamSet::AssignUnknownParents()
{
    DbDatabase* db = GetDatabase();
    if (!db)
        return;
    // Just 0 and -1 stand for a parent not yet given. Lower numbers are taken as placeholders
    // already assigned and are left alone.
    if (m_Father == 0 || m_Father == -1)
        SetFieldLong(m_Father, NewUnknownParentID(*db, true));
    if (m_Mother == 0 || m_Mother == -1)
        SetFieldLong(m_Mother, NewUnknownParentID(*db, false));
}

// ---- Names ------------------------------------------------------------------

QString CFamSet::GetDisplayName()
{
    return FormatFamilyName(0x202, 0);
}

// Builds one of two forms. The couple form joins the given names and puts the mother's surname in
// brackets, as in John and Mary (Smith) Brown; the other form joins the two full display names.
QString CFamSet::FormatFamilyName(int flags, int nameFlags)
{
    // Output changes three things: extra name flags, the language of the joining word, and blanks
    // in place of the texts for a missing parent.
    const bool output = flags & kNameForOutput;
    if (output)
        flags |= 0x3;
    QString joining;
    GetSentenceWord(joining, SW_AND, output ? ResolveOutputLanguage() : ResolveUiLanguage(), 2);
    const int familyFlags = LongOrZero(m_Flags);
    // A family marked for the second wording gets the couple form just in output, and then only if
    // its own flag asks for it and the caller does not forbid it. For other families the caller's
    // flags alone decide.
    const bool couple = !(flags & kNameSkipCouple) && !(nameFlags & 0x3)
        && (!(familyFlags & kFamilySecondWording)
            || ((familyFlags & kFamilyOutputCouple) && output && !(flags & kNameNoOutputCouple)));

    CIndividualsSet people(GetDatabase());
    people.Open(kDbOpenDefault);
    const int fatherId = LongOrZero(m_Father);
    const int motherId = LongOrZero(m_Mother);
    const ParentNames father = ReadParent(people, fatherId, flags, nameFlags);
    const ParentNames mother = ReadParent(people, motherId, flags, nameFlags);
    // With one parent missing the couple form is not used, and the name falls through to the two
    // display names.
    if (couple && father.exists && mother.exists) {
        return OrBlank(father.given) + joining + OrBlank(mother.given) + QStringLiteral(" (")
            + (mother.surnameEmpty ? kBlankName : OrBlank(mother.surname)) + QStringLiteral(") ") + OrBlank(father.surname);
    }
    const QString unknown = QStringLiteral("____ ____");
    const QString fatherText = father.exists ? father.display : (output ? unknown : ResString(kStrFamNoFather));
    const QString motherText = mother.exists ? mother.display : (output ? unknown : ResString(kStrFamNoMother));
    return fatherText + joining + motherText;
}

// ---- Couples ----------------------------------------------------------------

int CFamSet::FindByParents(int first, int second)
{
    if (!IsOpen() && !OpenChecked())
        return 0;
    // The second index is tried when the first has no match, with the two ids in the same order.
    // Both attempts change the index and may move the current row, so callers must find their own
    // row again afterwards.
    const bool found = (SetIndex(QStringLiteral("FatherKey"), false) && Seek(QStringLiteral("="), {first, second}))
        || (SetIndex(QStringLiteral("MotherKey"), false) && Seek(QStringLiteral("="), {first, second}));
    if (!found)
        return 0;
    // The lookup also writes: both spouses are given their link to the family if it is lacking. On
    // success the recordset has been placed on the family found.
    const int family = m_ID;
    CSpousetoFamSet links(GetDatabase());
    links.EnsureLink(first, family);
    links.EnsureLink(second, family);
    return family;
}

int CFamSet::ReplaceParent(int oldId, int newId)
{
    // 0 means that nothing was changed, which covers an equal id, a read-only recordset and an old
    // id that is neither parent.
    if (IsEOF() || IsBOF() || oldId == newId || !CanUpdate())
        return 0;
    const int family = m_ID;
    const int father = LongOrZero(m_Father);
    const int mother = LongOrZero(m_Mother);
    const bool isFather = father == oldId;
    if (!isFather && mother != oldId)
        return 0;
    const int other = isFather ? mother : father;
    DbDatabase* db = GetDatabase();
    // The family that survives. It changes when the new couple already has a family: if family 7
    // is (3, 4), family 5 is (9, 4) and 3 is replaced by 9, then 7 is merged into 5 and 5 is kept.
    int kept = family;
    const bool done = RunAllOrNothing(db, [&] {
        // The couple's own events and their citations follow the new parent;
        // the person's other events and citations are no business of this
        // family, however wrongly the parent was entered.
        const QList<QPair<int, int>> events = CoupleEvents(db, oldId, other);
        const int existing = isFather ? FindByParents(newId, other) : FindByParents(other, newId);
        CSpousetoFamSet links(db);
        if (existing != 0 && existing != family) {
            links.MergeFamilies(other, newId, existing, family);
            kept = existing;
        } else {
            // FindByParents has moved the current row, so the family must be found again before
            // Edit, or another row could be changed.
            if (!FindByID(family))
                return false;
            Edit();
            SetFieldLong(isFather ? m_Father : m_Mother, newId);
            Update();
            // A placeholder is not an individual, so there is no spouse link to take away.
            if (oldId >= 1)
                links.RemoveSpouseFromFamily(oldId, family, nullptr, nullptr);
            links.EnsureLink(newId, family);
        }
        // Works from the list read before the parents changed, since the events are looked up by
        // the old couple. Each CASE changes a column just where it holds the old id, so the
        // partner's id stays.
        for (const auto& event : events) {
            db->Execute(QStringLiteral("UPDATE [Events] SET "
                                       "[Primary] = CASE WHEN [Primary] = ?1 THEN ?2 ELSE [Primary] END, "
                                       "[Spouse] = CASE WHEN [Spouse] = ?1 THEN ?2 ELSE [Spouse] END WHERE [ID] = ?3"),
                {oldId, newId, event.first});
            db->Execute(QStringLiteral("UPDATE [Citations] SET "
                                       "[Ind Ref] = CASE WHEN [Ind Ref] = ?1 THEN ?2 ELSE [Ind Ref] END, "
                                       "[Ind Ref2] = CASE WHEN [Ind Ref2] = ?1 THEN ?2 ELSE [Ind Ref2] END "
                                       "WHERE [Data Item Code] BETWEEN ?4 AND ?5 AND [Data Item Ref] = ?3"),
                {oldId, newId, event.first, kEventItems.first, kEventItems.last});
        }
        // The family's own citations are matched under the surviving id, because after a merge the
        // old family id no longer applies.
        db->Execute(QStringLiteral("UPDATE [Citations] SET "
                                   "[Ind Ref] = CASE WHEN [Ind Ref] = ?1 THEN ?2 ELSE [Ind Ref] END, "
                                   "[Ind Ref2] = CASE WHEN [Ind Ref2] = ?1 THEN ?2 ELSE [Ind Ref2] END "
                                   "WHERE [Data Item Code] BETWEEN ?4 AND ?5 AND [Data Item Ref] = ?3"),
            {oldId, newId, kept, kFamilyItems.first, kFamilyItems.last});
        // Leaves the recordset on the surviving family, which the selection update below reads its
        // parents from. If it cannot be found, the whole replacement counts as failed.
        return FindByID(kept);
    });
    if (!done)
        return 0;
    CRecordsetOwner* document = GetRecordsetDocument(this);
    if (document && document->GetSelectionMode() > 0)
        document->UpdateSelectionEntry(kItemFamily, LongOrZero(m_Father), LongOrZero(m_Mother), 0, kept);
    return 1;
}

// Changes the two parent columns by direct SQL, without Update. Unlike ReplaceParent, it does not
// touch links, events or citations and does not look for a family the new couple may already have.
// The result is the sum of the rows changed.
int CFamSet::ReplaceParentInAll(int oldId, int newId, bool onlyMarked)
{
    DbDatabase* db = GetDatabase();
    CRecordsetOwner* document = GetRecordsetDocument(this);
    if (!db || (onlyMarked && !document))
        return 0;
    int count = 0;
    const QList<QVariantList> rows =
        db->Query(QStringLiteral("SELECT [ID] FROM [Families] WHERE [Father] = ?1 OR [Mother] = ?1"), {oldId});
    for (const QVariantList& row : rows) {
        const int family = row.at(0).toInt();
        // The mark is queried per family, which is why onlyMarked needs a document and returns 0
        // above without one.
        if (onlyMarked && document->SetRecordMark(family, kTypeFamily, CRecordsetOwner::kMarkQuery) != 1)
            continue;
        count += db->Execute(QStringLiteral("UPDATE [Families] SET "
                                            "[Father] = CASE WHEN [Father] = ?1 THEN ?2 ELSE [Father] END, "
                                            "[Mother] = CASE WHEN [Mother] = ?1 THEN ?2 ELSE [Mother] END "
                                            "WHERE [ID] = ?3"),
            {oldId, newId, family});
    }
    return count;
}

void CFamSet::CheckParentSexes(int individual)
{
    DbDatabase* db = GetDatabase();
    const QString sex = db->QueryValue(QStringLiteral("SELECT [Sex] FROM [Individuals] WHERE [ID] = ?"), {individual})
                            .toString()
                            .toUpper();
    // A woman standing as a father whose partner is not known to be a woman,
    // or a man standing as a mother whose partner is not known to be a man.
    QString sql;
    // The left join keeps families whose partner is a placeholder or has no row, so an unknown
    // partner counts as not known to be of the same sex. Two women or two men are left as they
    // stand. Any other value of the individual's sex ends the check.
    if (sex == QLatin1String("F"))
        sql = QStringLiteral("SELECT f.[ID] FROM [Families] f LEFT JOIN [Individuals] i ON i.[ID] = f.[Mother] "
                             "WHERE f.[Father] = ?1 AND (i.[ID] IS NULL OR upper(coalesce(i.[Sex], '')) <> 'F') "
                             "ORDER BY f.[Mother], f.[ID]");
    else if (sex == QLatin1String("M"))
        sql = QStringLiteral("SELECT f.[ID] FROM [Families] f LEFT JOIN [Individuals] i ON i.[ID] = f.[Father] "
                             "WHERE f.[Mother] = ?1 AND (i.[ID] IS NULL OR upper(coalesce(i.[Sex], '')) <> 'M') "
                             "ORDER BY f.[Father], f.[ID]");
    else
        return;
    // The query is read in full before the first swap, so changing a parent here does not affect
    // which families are asked about.
    for (const QVariantList& row : db->Query(sql, {individual})) {
        if (!FindByID(row.value(0).toInt()))
            continue;
        const int question = (LongOrZero(m_Flags) & kFamilySecondWording) ? kStrSwapRolesSecondWording : kStrSwapRoles;
        if (!YesNoBox(ResString(question), GetDisplayName()))
            continue;
        Edit();
        // Held aside because the next line overwrites the father with the mother.
        const qint32 father = m_Father;
        SetFieldLong(m_Father, m_Mother);
        SetFieldLong(m_Mother, father);
        Update();
    }
}

// ---- Citation levels --------------------------------------------------------

int CFamSet::GetItemSurety(int item, int subItem)
{
    if (IsEOF() || IsBOF())
        return 0;
    // Note levels are kept with the note's citation markers and not in this row, so they go to the
    // notes recordset. The sub-item picks the marker.
    if (item == kItemFamilyNoteG || item == kItemFamilyNoteR) {
        return CNotesSet(GetDatabase())
            .GetCitationMarkerSurety(QStringLiteral("F"), m_ID,
                item == kItemFamilyNoteG ? QStringLiteral("G") : QStringLiteral("R"), subItem);
    }
    if (item != kItemFamily && item != kItemFamilyChildren)
        return 0;
    const int surety = LongOrZero(m_Surety);
    // Two levels share one field: the low four bits for the family, the next four for its
    // children. A value of 0x32 means level 2 for the family and 3 for the children.
    return CCitationsSet::CitedSurety(*GetDatabase(), item, m_ID, (item == kItemFamily ? surety : surety >> 4) & 0x0F);
}

bool CFamSet::SetItemSurety(int item, int subItem, int level)
{
    if (IsEOF() || IsBOF())
        return false;
    if (item == kItemFamilyNoteG || item == kItemFamilyNoteR) {
        return CNotesSet(GetDatabase())
            .SetCitationMarkerSuffix(QStringLiteral("F"), m_ID,
                item == kItemFamilyNoteG ? QStringLiteral("G") : QStringLiteral("R"), subItem, level);
    }
    const int surety = LongOrZero(m_Surety);
    // Replaces one group of four bits and keeps the other. Setting the children's level to 5 turns
    // 0x32 into 0x52. The level is cut to 0 to 15 so that it cannot spill into its neighbour. The
    // field is set here without a call to Update.
    if (item == kItemFamily)
        SetFieldLong(m_Surety, (surety & ~0x0F) | (level & 0x0F));
    else if (item == kItemFamilyChildren)
        SetFieldLong(m_Surety, (surety & 0x0F) | ((level & 0x0F) << 4));
    else
        return false;
    return true;
}

bool CFamSet::SetNumberOfChildren(const QString& text)
{
    const QString trimmed = text.trimmed();
    // A blank entry is stored as a code of its own, which keeps "not stated" apart from a stated
    // 0.
    if (trimmed.isEmpty()) {
        SetFieldByte(m_NumberofChildren, kChildrenNotStated);
        return true;
    }
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    // The upper bound shuts out the not-stated code, so a typed number cannot later be read as a
    // blank entry. On a refusal the field keeps its old value.
    if (!ok || value < 0 || value >= kChildrenNotStated)
        return false;
    SetFieldByte(m_NumberofChildren, quint8(value));
    return true;
}

// ---- Copying ------------------------------------------------------------------

int CFamSet::AddCopyOf(CFamSet& source, const QHash<qint32, qint32>& individualMap)
{
    // Placeholders are numbered per database: the copy gets its own.
    const auto mapped = [&](qint32 id) { return id >= 1 ? individualMap.value(id, 0) : 0; };
    // A parent without a translation becomes 0, and so does a placeholder of the source. If 10
    // maps to 210, the parents 10 and -3 become 210 and 0.
    return AddCopiedRow(*this, [&] {
        m_Father = mapped(LongOrZero(source.m_Father));
        m_Mother = mapped(LongOrZero(source.m_Mother));
        // Has to follow both assignments, since it turns the zeros they leave into placeholders
        // numbered for this database.
        AssignUnknownParents();
        m_NumberofChildren = source.m_NumberofChildren;
        m_MarriageDate = source.m_MarriageDate;
        m_Flags = source.m_Flags;
        m_AlternateID = source.m_AlternateID;
        m_Surety = source.m_Surety;
        m_RefType = QStringLiteral("F");
    });
}

// ---- The links check ------------------------------------------------------------

int CFamSet::CheckFamily(bool repair, int& lastFather, int& lastMother, int& lastFamily)
{
    if (IsEOF() || IsBOF())
        return 0;
    DbDatabase* db = GetDatabase();
    // Without write access the check still runs, but it just reports.
    repair = repair && CanUpdate();
    // Kept because the repairs below move or delete the current row.
    const int family = m_ID;
    const QString prefix = FormatText(ResString(kStrFamilyPrefix), family);
    int problems = 0;
    // Counts a problem whether or not it is repaired. A note number of 0 means that it was only
    // reported.
    const auto log = [&](const QString& message, int noteString) {
        ++problems;
        WriteLogLine(prefix + QStringLiteral(": ") + message + QLatin1Char(' ')
            + (noteString != 0 ? ResString(noteString) : QString()));
    };
    const int father = LongOrZero(m_Father);
    const int mother = LongOrZero(m_Mother);
    CSpousetoFamSet links(db);

    // The same couple as the previous family in FatherKey order, or as an
    // older family with the roles swapped (which that order never puts next
    // to it).
    int earlier = 0;
    // Relies on the caller passing the same three variables from call to call and walking in
    // FatherKey order. They are not advanced for a duplicate: of families 4, 7 and 9 with one
    // couple, both 7 and 9 are matched against 4.
    if (father == lastFather && mother == lastMother && lastFamily != 0)
        earlier = lastFamily;
    else if (father >= 1 && mother >= 1)
        earlier = db->QueryValue(QStringLiteral("SELECT min([ID]) FROM [Families] WHERE [Father] = ? AND [Mother] = ? "
                                                "AND [ID] < ?"),
                        {mother, father, family})
                      .toInt();
    // A null minimum reads as 0, which means no swapped family was found. The swapped search asks
    // for a lower id, so of two such families just the younger is reported.
    if (earlier != 0) {
        if (repair)
            links.MergeFamilies(father, mother, earlier, family);
        log(FormatText(ResString(kStrDuplicateCouple), earlier), repair ? kStrNoteMerged : 0);
        // A repaired duplicate no longer exists as a row of its own, so none of the later checks
        // may run on it.
        return problems;
    }
    lastFather = father;
    lastMother = mother;
    lastFamily = family;

    const auto exists = [db](int individual) {
        return db->QueryValue(QStringLiteral("SELECT 1 FROM [Individuals] WHERE [ID] = ?"), {individual}).isValid();
    };
    const auto setParent = [&](bool isFather) {
        if (!FindByID(family))
            return;
        Edit();
        // The 0 is not what gets stored: Update sees a changed parent and puts a new placeholder
        // in its place.
        SetFieldLong(isFather ? m_Father : m_Mother, 0);
        Update();
    };
    // A parent's links to this family: one is right; none is added back,
    // more are removed, all go when the parent is missing.
    const auto checkLinks = [&](int parent, bool missing, int noLinkString) {
        const QList<QVariantList> rows = db->Query(
            QStringLiteral("SELECT [ID] FROM [Spouse to Family Links] WHERE [Spouse Ref] = ? AND [Family Ref] = ? "
                           "ORDER BY [ID]"),
            {parent, family});
        // Starts past the first link when the parent exists. Links 11, 14 and 15 then lose 14 and
        // 15, while a missing parent loses all three.
        for (qsizetype i = missing ? 0 : 1; i < rows.size(); ++i) {
            const int link = rows.at(i).value(0).toInt();
            if (repair)
                db->Execute(QStringLiteral("DELETE FROM [Spouse to Family Links] WHERE [ID] = ?"), {link});
            log(FormatText(ResString(kStrExtraLink), link), repair ? kStrFamNoteRemoved : 0);
        }
        if (rows.isEmpty() && !missing) {
            if (repair)
                links.EnsureLink(parent, family);
            log(FormatText(ResString(noLinkString), parent), repair ? kStrNoteAdded : 0);
        }
    };

    bool fatherGone = father < 1;
    if (father >= 1) {
        const bool missing = !exists(father);
        if (missing) {
            if (repair)
                setParent(true);
            log(FormatText(ResString(kStrFatherMissing), father), repair ? kStrNoteRepaired : 0);
            fatherGone = true;
        }
        // The local id still holds the old parent even after the repair, and that is the id the
        // leftover links carry.
        checkLinks(father, missing, kStrFatherNoLink);
    }
    bool motherGone = mother < 1;
    if (mother >= 1) {
        // One person cannot be both parents. The father's place is kept and the mother counts as
        // missing.
        const bool missing = mother == father || !exists(mother);
        if (missing) {
            if (repair)
                setParent(false);
            log(FormatText(ResString(kStrMotherMissing), mother), repair ? kStrNoteRepaired : 0);
            motherGone = true;
        }
        // The links of this id were already checked for the father. A second pass with the mother
        // missing would delete the father's valid link too.
        if (mother == father)
            return problems;
        checkLinks(mother, missing, kStrMotherNoLink);
    }
    // A placeholder counts as gone as well, so a family needs at least one existing individual to
    // remain. The flags of 0 make the deletion run without a question.
    if (fatherGone && motherGone) {
        if (repair)
            DeleteFamily(family, 0);
        log(ResString(kStrFamNoParents), repair ? kStrFamNoteRemoved : 0);
        return problems;
    }
    // A placeholder of the wrong kind gets a new one.
    const auto checkPlaceholder = [&](int value, bool isFather) {
        // Tests the value read at the start, so a valid placeholder passes, while 0, -1 or a
        // number of the wrong parity is reported.
        if (value >= 1 || IsUnknownParentID(value, isFather))
            return;
        if (repair && FindByID(family)) {
            Edit();
            SetFieldLong(isFather ? m_Father : m_Mother, NewUnknownParentID(*db, isFather));
            Update();
        }
        log(FormatText(isFather ? QStringLiteral("Invalid Unknown Father ID (%d)") : QStringLiteral("Invalid Unknown Mother ID (%d)"),
                value),
            repair ? kStrNoteNewPlaceholder : 0);
    };
    // A missing individual does not come here, as its id is at least 1 and setParent has already
    // given it a placeholder.
    if (father < 1)
        checkPlaceholder(father, true);
    if (mother < 1)
        checkPlaceholder(mother, false);
    return problems;
}

// ---- Deleting -------------------------------------------------------------------

int CFamSet::DeleteFamily(int familyId, int flags)
{
    if (!IsOpen() && !OpenChecked())
        return 0;
    if (!CanUpdate())
        return 0;
    // An id of 0 stands for the current row.
    if (familyId == 0)
        familyId = (IsEOF() || IsBOF()) ? 0 : m_ID;
    if (familyId == 0 || !FindByID(familyId))
        return 0;
    DbDatabase* db = GetDatabase();
    const int father = LongOrZero(m_Father);
    const int mother = LongOrZero(m_Mother);
    const QList<QPair<int, int>> events = CoupleEvents(db, father, mother);
    const int children = CChildtoFamSet(db).CountChildren(familyId);
    if (flags & kAskFirst) {
        // GetDisplayName works on the current row, so the position is set again just before the
        // question is built.
        if (!FindByID(familyId))
            return 0;
        const QString text = FormatText(ResString(kStrFamAskDelete, kResBoldQuoted), GetDisplayName())
            + QStringLiteral("||par||par {||pntext||'B7||tab}{||*||pn||pnlvlblt||pnindent0{||pntxtb||'B7}}||fi-360||li360 ")
            + FormatText(ResCountString(kStrAskDeleteEvents, {events.size()}) + QStringLiteral("||par "), int(events.size()))
            + FormatText(ResString(kStrAskDeleteChildren) + QStringLiteral("||par||pard "), children)
            + QStringLiteral("||par ") + ResString(kStrAskDeleteEnd) + QStringLiteral("||par ");
        if (!ConfirmBox(QStringLiteral("%s"), text))
            return 0;
    }
    int count = 0;
    const bool done = RunAllOrNothing(db, [&] {
        // Another family of the same couple still needs the couple's events;
        // the check merges such families.
        const bool shared = db->QueryValue(QStringLiteral("SELECT 1 FROM [Families] WHERE [ID] <> ?3 AND "
                                                          "(([Father] = ?1 AND [Mother] = ?2) OR ([Father] = ?2 AND [Mother] = ?1))"),
                                  {father, mother, familyId})
                                .isValid();
        if (!shared && !events.isEmpty()) {
            // Taken once before the loop, so the births that are kept share one pair of
            // placeholders. With a lowest id of -3 in use, they are moved to -6 and -5.
            const int unknownFather = NewUnknownParentID(*db, true);
            const int unknownMother = NewUnknownParentID(*db, false);
            CEventsSet rows(db);
            rows.Open(kDbOpenDefault);
            for (const auto& [event, other] : events) {
                if (!rows.FindByID(event))
                    continue;
                if (other != 0) {
                    // A child's birth keeps the child, without the couple.
                    rows.Edit();
                    rows.m_Primary = unknownFather;
                    rows.m_Spouse = unknownMother;
                    rows.Update();
                } else {
                    // Adds what the event's deletion reports, so the final count can be higher
                    // than the number of events.
                    count += rows.DeleteEvent(0, 0);
                }
            }
        }
        const int deleted = DeleteWithCatalogue(*this, familyId, 0, {0, kTypeFamily});
        // Without the family row itself the deletion has failed, and returning false also gives up
        // the event changes made above.
        if (deleted <= 0)
            return false;
        count += deleted;
        return true;
    });
    if (!done)
        return 0;
    // The count is shown just to a user who was asked first. The links check passes no flags and
    // writes to the log instead.
    if (flags & kAskFirst)
        MessageBoxRes(0, kStrFamDeleteCaption, FormatText(ResCountString(kStrFamRowsDeleted, {count}), count));
    return count;
}
