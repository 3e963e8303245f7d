/*
 * Stores research targets in [Research], turns them into text and text back into targets, and
 * deletes or re-points them along with the records they are about. A row's [Type] packs a main
 * kind in the low byte and a sub kind in the second; [Main ID] and [Sub ID] name the matching
 * records, so the same id means different tables under different kinds. For a target with a main
 * record the display text is composed from the current records, otherwise from the stored texts.
 * Typed text takes the opposite way: it is split into a type, ids and a sub text, looked up with
 * FindTarget, and added on request.
 */
#include "model/ResearchSet.h"

#include "foundation/NameText.h"
#include "foundation/NullValues.h"
#include "model/EventsSet.h"
#include "model/FamSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/PlacesNamesSet.h"
#include "model/PlacesSet.h"
#include "model/RecordDeletion.h"
#include "model/RecordKinds.h"
#include "model/RecordPicker.h"
#include "model/RecordTransaction.h"
#include "model/RecordTypes.h"
#include "model/SourcesSet.h"
#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"

namespace {

// The words of the display name; they are part of the stored [Name] of
// targets and of what users type, so they stay as they are.
const QString kNameOpener = QStringLiteral("name \"");
const QString kNameCloser = QStringLiteral("\"");
const QString kParentsWord = QStringLiteral("parents ");
// FindOrAddByText splits at the first colon and strips the words "name" and "parents" with
// literals of its own, so a change to these constants needs the same change there.
const QString kSubSeparator = QStringLiteral(": ");

// Stands in for a name when MainRecordText comes back empty: family 12 shows as "[Family 12]", so
// a target whose main record is gone can still be told from the others.
QString MissingRecordText(int kind, int mainId)
{
    switch (kind) {
    case kTargetIndividual: return QString::asprintf("[Ind %d]", mainId);
    case kTargetFamily: return QString::asprintf("[Family %d]", mainId);
    case kTargetPlace: return QString::asprintf("[Place %d]", mainId);
    case kTargetSource: return QString::asprintf("[Source %d]", mainId);
    default: return QString::asprintf("[%d]", mainId);
    }
}

// The table name goes into the SQL as text because a table cannot be a bound parameter; callers
// must pass a fixed name. The id is bound.
bool Exists(DbDatabase& db, const char* table, int id)
{
    return db.QueryValue(QStringLiteral("SELECT count(*) FROM [%1] WHERE [ID] = ?").arg(QLatin1String(table)), {id}).toInt() > 0;
}

} // namespace

CResearchSet::CResearchSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindResearch;
}

QString CResearchSet::GetDefaultSQL() const
{
    return QStringLiteral("[Research]");
}

void CResearchSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Long(QStringLiteral("[Type]"), m_Type);
    fx.Long(QStringLiteral("[Main ID]"), m_MainID);
    fx.Long(QStringLiteral("[Sub ID]"), m_SubID);
    fx.Text(QStringLiteral("[Main Name]"), m_MainName);
    fx.Text(QStringLiteral("[Sub Name]"), m_SubName);
    fx.Text(QStringLiteral("[Description]"), m_Description);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

void CResearchSet::Update()
{
    // The default type applies to a row being added only; a stored row is not given one when it is
    // edited.
    if (GetEditMode() == dbEditAdd && (m_Type == NO_VALUE || IsFieldNull(&m_Type)))
        SetFieldLong(m_Type, kTargetGeneral);
    if (GetEditMode() != dbEditNone) {
        // FindTarget compares both ids with =, which a null never satisfies. A row saved with a
        // null id would not be found again, and typing the same target later would add a second
        // one.
        if (m_MainID == NO_VALUE)
            SetFieldLong(m_MainID, 0);
        if (m_SubID == NO_VALUE)
            SetFieldLong(m_SubID, 0);
    }
    CIDNameSet::Update();
}

// ---- Texts ------------------------------------------------------------------

QString CResearchSet::MainRecordText(int kind, int mainId)
{
    // Each case opens a recordset of its own, so naming a record does not move this set off its
    // row. Kinds without a table, kTargetGeneral among them, give an empty text.
    DbDatabase* db = GetDatabase();
    switch (kind) {
    case kTargetIndividual: {
        CIndividualsSet individuals(db);
        if (!individuals.OpenChecked() || !individuals.FindByID(mainId))
            return QString();
        return individuals.FormatName(0, 0, QString(), 0);
    }
    case kTargetFamily: {
        CFamSet families(db);
        if (!families.OpenChecked() || !families.FindByID(mainId))
            return QString();
        return families.GetDisplayName();
    }
    case kTargetPlace: {
        CPlacesSet places(db);
        if (!places.OpenChecked() || !places.FindByID(mainId))
            return QString();
        return places.GetDisplayName();
    }
    case kTargetSource: {
        CSourcesSet sources(db);
        if (!sources.OpenChecked() || !sources.FindByID(mainId))
            return QString();
        return sources.GetDisplayName();
    }
    default: return QString();
    }
}

QString CResearchSet::SubRecordText(int type, int mainId, int subId)
{
    DbDatabase* db = GetDatabase();
    // A sub record counts only together with its main record, so both ids must be real before any
    // table is opened.
    if (subId <= 0 || mainId <= 0)
        return QString();
    // For example, type 0x102 splits into main 2 (kTargetPlace) and sub 0x100 (kTargetName).
    // Combinations without a branch below, such as a family with a sub kind, end in an empty text.
    const int main = type & kTargetMainMask;
    const int sub = type & kTargetSubMask;
    if (main == kTargetIndividual && sub == kTargetName) {
        CIndNamesSet names(db);
        CIndividualsSet individuals(db);
        // The order matters: m_IndID belongs to the name only once FindByID has succeeded, and a
        // name of another person is refused before the individuals are opened.
        if (!names.OpenChecked() || !names.FindByID(subId) || LongOrZero(names.m_IndID) != mainId
            || !individuals.OpenChecked() || !individuals.FindByID(mainId))
            return QString();
        return individuals.FormatName(0, 0, names.m_Name, LongOrZero(names.m_Type));
    }
    if (main == kTargetIndividual && sub == kTargetParents) {
        // Only a family the person is a child of is the person's parents.
        if (db->QueryValue(QStringLiteral("SELECT count(*) FROM [Child to Family Links] WHERE [Child Ref] = ? AND [Family Ref] = ?"),
                  {mainId, subId})
                .toInt()
            == 0)
            return QString();
        CFamSet families(db);
        if (!families.OpenChecked() || !families.FindByID(subId))
            return QString();
        return families.GetDisplayName();
    }
    if (main == kTargetIndividual && sub == kTargetEvent) {
        CEventsSet events(db);
        if (!events.OpenChecked() || !events.FindByID(subId))
            return QString();
        return events.FormatParticipants(mainId, kDescribeEvent, -1);
    }
    if (main == kTargetPlace && sub == kTargetName) {
        CPlacesNamesSet names(db);
        // Two small queries settle that the name exists and belongs to this place; the recordset
        // is opened only after that.
        if (!Exists(*db, "Place Names", subId)
            || db->QueryValue(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [ID] = ?"), {subId}).toInt() != mainId
            || !names.OpenChecked() || !names.FindByID(subId))
            return QString();
        return names.GetDisplayName();
    }
    return QString();
}

// Follows the record when there is one, and the stored texts when there is none. A place Vienna
// with type 0x102, [Sub ID] 0 and [Sub Name] Wien reads: Vienna: name "Wien". With a [Sub ID]
// above 0 the quoted part comes from [Place Names] instead.
QString CResearchSet::GetDisplayName()
{
    const int mainId = LongOrZero(m_MainID);
    const int type = LongOrZero(m_Type);
    if (mainId < 1) {
        // FindOrAddByText stores a general target's text whole in [Main Name] and cut to 255
        // characters in [Name], so the fuller one is preferred.
        QString text = m_MainName.isEmpty() ? m_Name : m_MainName;
        if (!m_SubName.isEmpty())
            text += kSubSeparator + m_SubName;
        return text;
    }
    const int main = type & kTargetMainMask;
    // Kinds above kTargetSource have no table to look in, so the bare id is all that can be shown.
    if (main > kTargetSource)
        return QString::asprintf("[%d]", mainId);
    QString text = MainRecordText(main, mainId);
    if (text.isEmpty())
        text = MissingRecordText(main, mainId);
    const int sub = type & kTargetSubMask;
    if (sub == 0)
        return text;
    text += kSubSeparator;
    const int subId = LongOrZero(m_SubID);
    // The stored text is used only while no sub record is linked; otherwise the name is read
    // afresh, so a renamed record shows its new name.
    if (sub == kTargetName && (main == kTargetIndividual || main == kTargetPlace))
        return text + kNameOpener + (subId < 1 ? m_SubName : SubRecordText(type, mainId, subId)) + kNameCloser;
    if (main == kTargetIndividual && sub == kTargetParents)
        return text + kParentsWord + SubRecordText(type, mainId, subId);
    if (main == kTargetIndividual && sub == kTargetEvent)
        return text + SubRecordText(type, mainId, subId);
    // Reached by kTargetOtherText and by a sub kind that does not go with the main kind; both show
    // the stored sub text.
    return text + m_SubName;
}

QString CResearchSet::GetMainText()
{
    const int mainId = LongOrZero(m_MainID);
    // Here a stored text wins over the record, the reverse of GetDisplayName. A main record that
    // does not exist gives an empty text, not the bracketed id.
    if (!m_MainName.isEmpty() || mainId <= 0)
        return m_MainName;
    return MainRecordText(LongOrZero(m_Type) & kTargetMainMask, mainId);
}

QString CResearchSet::GetSubText()
{
    // As in GetMainText, the stored text comes first and the linked sub record is read only when
    // there is none.
    if (!m_SubName.isEmpty())
        return m_SubName;
    return SubRecordText(LongOrZero(m_Type), LongOrZero(m_MainID), LongOrZero(m_SubID));
}

bool CResearchSet::MatchesTypeFilter(int filter, int type)
{
    if (filter & 1)
        return true;
    const int main = type & kTargetMainMask;
    // The range test must come before the shift, since a low byte of 255 would shift by 256, which
    // is undefined. Example: type 0x102 has main 2 and tests bit 3, so filter 8 lets place targets
    // and their name targets through.
    return main <= kTargetGeneral && (filter & (1 << (main + 1)));
}

bool CResearchSet::GetTextByCode(int id, const QString& noteType, QString& text)
{
    if (noteType != QLatin1String("G"))
        return false;
    ReadRowText(id, m_Description, text);
    // True tells that "G" is a note of this table, even when the note itself is empty.
    return true;
}

bool CResearchSet::SetTextByCode(int id, const QString& noteType, const QString& text)
{
    if (noteType != QLatin1String("G"))
        return false;
    return WriteRowText(id, m_Description, text);
}

// ---- Research status ----------------------------------------------------------

int CResearchSet::FindTarget(int type, int mainId, int subId, const QString& subName)
{
    DbDatabase* db = GetDatabase();
    if (!db || !db->IsOpen())
        return 0;
    // Ordering by [ID] makes the answer stable when several targets match: the oldest number wins.
    // [Type] is compared whole, sub kind included, so a person's event target is not found under
    // the plain person type.
    const QList<QVariantList> targets = db->Query(
        QStringLiteral("SELECT [ID], COALESCE([Sub Name], '') FROM [Research] WHERE [Type] = ? AND [Main ID] = ? "
                       "AND [Sub ID] = ? ORDER BY [ID]"),
        {type, mainId, subId});
    for (const QVariantList& row : targets) {
        // A sub part typed as text is known by its beginning, in its own
        // letter case.
        if (subId <= 0 && !subName.isEmpty() && !row.value(1).toString().startsWith(subName, Qt::CaseSensitive))
            continue;
        // With a real sub id, or without a sub text, the first row is taken without a look at its
        // [Sub Name].
        return row.value(0).toInt();
    }
    return 0;
}

int CResearchSet::GetTargetStatus(int type, int mainId, int subId, const QString& subName)
{
    DbDatabase* db = GetDatabase();
    const int target = FindTarget(type, mainId, subId, subName);
    if (target == 0)
        return kResearchNoTarget;
    // A target above 0 proves that FindTarget had an open database, so db needs no test of its own
    // here. A search counts as open while its [Stop Date] is null or 0.
    const QList<QVariantList> searches = db->Query(
        QStringLiteral("SELECT count(*), sum(CASE WHEN COALESCE([Stop Date], 0) = 0 THEN 1 ELSE 0 END) FROM [Searches] "
                       "WHERE [Research ID] = ?"),
        {target});
    const int all = searches.isEmpty() ? 0 : searches.first().value(0).toInt();
    const int open = searches.isEmpty() ? 0 : searches.first().value(1).toInt();
    // Must be decided before the open count: without searches that count is 0 too, and the target
    // would pass for one whose searches have all stopped. With three searches of which one has no
    // stop date, all is 3 and open is 1, giving kResearchOpenSearch.
    if (all == 0)
        return kResearchNoSearches;
    return open > 0 ? kResearchOpenSearch : kResearchAllStopped;
}

// ---- Typed target texts -------------------------------------------------------

namespace {

// The sub text without its leading word when it starts with that word (and
// one pair of double quotes around the rest); false when it does not.
bool TakeLeadingWord(QString& text, const QString& word)
{
    // The word must end where it stops: "names of ships" is refused for "name" because an s
    // follows. On refusal text stays untouched, which lets FindOrAddByText try another word on the
    // same string.
    if (!text.startsWith(word, Qt::CaseInsensitive)
        || (text.size() > word.size() && !text.at(word.size()).isSpace() && text.at(word.size()) != QLatin1Char('"')))
        return false;
    text = text.mid(word.size()).trimmed();
    // The two quotes are removed independently, so a text whose closing quote was not typed still
    // works. The word alone leaves an empty text.
    if (text.startsWith(QLatin1Char('"')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char('"')))
        text.chop(1);
    return true;
}

} // namespace

int CResearchSet::FindOrAddByText(const QString& text, bool prefix, bool add)
{
    DbDatabase* db = GetDatabase();
    const QString typed = text.trimmed();
    if (!db || typed.isEmpty())
        return 0;
    if (!IsOpen())
        Open();
    // The whole text is tried as a stored name before it is taken apart, so a general target whose
    // text holds a colon is found as it was entered.
    if (const int id = FindByName(typed, prefix))
        return id;
    // Only the first colon separates: "Smith: letter: 1900" gives the main text "Smith" and the
    // sub text "letter: 1900".
    const qsizetype colon = typed.indexOf(QLatin1Char(':'));
    const QString mainText = colon < 0 ? typed : typed.left(colon).trimmed();
    QString subText = colon < 0 ? QString() : TrimLeadingBlanks(typed.mid(colon + 1));

    // -1 stands for nothing recognised; 0 would not do, as it is kTargetIndividual.
    int type = -1;
    int mainId = 0;
    int subId = 0;
    CPlacesNamesSet placeNames(db);
    // Places are tried before persons, so a text that fits both means the place.
    if (placeNames.OpenChecked() && placeNames.LookupPlaceText(mainText)) {
        type = kTargetPlace;
        mainId = LongOrZero(placeNames.m_PlaceID);
        if (!subText.isEmpty()) {
            QString name = subText;
            if (TakeLeadingWord(name, QStringLiteral("name"))) {
                type |= kTargetName;
                // Keeps the bare name without the word and quotes, because GetDisplayName puts
                // them back around [Sub Name].
                subText = name;
                // Only an exact name of this place is linked, the first in [Sequence] when there
                // are several. Without one the id is 0 and the name lives on as text.
                subId = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Place ID] = ? AND [Name] = ? "
                                                      "ORDER BY [Sequence], [ID] LIMIT 1"),
                              {mainId, name})
                            .toInt();
            } else {
                type |= kTargetOtherText;
            }
        }
    } else {
        CIndividualsSet individuals(db);
        const int person = individuals.OpenChecked() ? individuals.FindByTypedText(mainText, false, false, true) : 0;
        if (person > 0) {
            type = kTargetIndividual;
            mainId = person;
            if (!subText.isEmpty()) {
                QString name = subText;
                if (TakeLeadingWord(name, QStringLiteral("name"))) {
                    type |= kTargetName;
                    subText = name;
                    CIndNamesSet names(db);
                    subId = names.OpenChecked() ? names.FindByFullName(name, 0, person, 0) : 0;
                } else {
                    CEventsSet events(db);
                    const int event = events.OpenChecked() ? events.FindIndividualEventByText(subText, person) : 0;
                    if (event != 0) {
                        // A known event type without such an event of the
                        // person still names an event target.
                        type |= kTargetEvent;
                        // A negative answer marks a known event type without a matching event. It
                        // becomes 0, and the typed words are kept in [Sub Name].
                        subId = qMax(event, 0);
                    } else if (TakeLeadingWord(name, QStringLiteral("parents"))) {
                        type |= kTargetParents;
                        subText = name;
                    } else {
                        type |= kTargetOtherText;
                    }
                }
            }
        }
    }
    // Once a sub record is linked, its id identifies the target. FindTarget ignores the text in
    // that case, and a stored copy could go out of date.
    if (subId > 0)
        subText.clear();
    if (type < 0) {
        // Neither a place nor a person: a subject of its own.
        if (!add)
            return 0;
        AddNew();
        if (GetEditMode() != dbEditAdd)
            return 0;
        SetFieldText(m_MainName, typed);
        // [Type] is not set here: Update gives a new row without a type kTargetGeneral and turns
        // null ids into 0.
        SetFieldText(m_Name, typed.left(255));
        return UpdateNewRow();
    }
    // Looking again by type and ids keeps two spellings of one subject from making two rows.
    // FindByID moves the set onto the target, which callers rely on.
    if (const int found = FindTarget(type, mainId, subId, subText)) {
        FindByID(found);
        return found;
    }
    if (!add)
        return 0;
    AddNew();
    if (GetEditMode() != dbEditAdd)
        return 0;
    // No name is set here; the display name comes from the linked records.
    SetFieldLong(m_Type, type);
    SetFieldLong(m_MainID, mainId);
    SetFieldLong(m_SubID, subId);
    SetFieldText(m_SubName, subText);
    return UpdateNewRow();
}

int CResearchSet::FindOrAddByName(const QString& text, int options)
{
    constexpr int kStrAskToAdd = 2408;
    constexpr int kStrPickerCaption = 2409;
    const QString typed = text.trimmed();
    if (!IsOpen())
        Open();
    if (!typed.isEmpty()) {
        // The first pass only looks. With kFindNoExisting a hit counts as no answer, and the user
        // is not asked.
        if (const int id = FindOrAddByText(typed, true, false))
            return (options & kFindNoExisting) ? 0 : id;
        if (options & kFindOnly)
            return 0;
        const int answer = YesNoCancelBox(ResString(kStrAskToAdd), typed);
        if (answer == IDCANCEL)
            return 0;
        // The look-up runs again with add set, as the first pass kept neither type nor ids. No
        // falls through to the picker, which starts filtered by the typed text.
        if (answer == IDYES)
            return FindOrAddByText(typed, true, true);
    }
    RecordPickerRequest request;
    request.recordKind = kKindResearch;
    request.caption = ResString(kStrPickerCaption);
    request.filter = typed;
    request.mayAdd = true;
    const int chosen = GetRecordPicker().Pick(request);
    // A picked id counts only if this set can move to it, so that a caller getting an id may read
    // the fields at once.
    return chosen > 0 && FindByID(chosen) ? chosen : 0;
}

// ---- Targets of a record --------------------------------------------------

int CResearchSet::DeleteTargets(int type, int mainId, int subId)
{
    // The sub kind in type is masked off, so DeleteTargets(kTargetEvent, 12, 0) takes all targets
    // about person 12, names and parents included, not just events.
    if (subId == 0)
        return DeleteTargetsWhere(QStringLiteral("([Type] & 255) = ?1 AND [Main ID] = ?2"), {type & kTargetMainMask, mainId});
    return DeleteTargetsWhere(QStringLiteral("[Type] = ?1 AND [Main ID] = ?2 AND [Sub ID] = ?3"), {type, mainId, subId});
}

int CResearchSet::DeleteSubTargets(int type, int subId)
{
    // The full type is compared because sub ids of different kinds overlap: name 5 and event 5 are
    // different records.
    return DeleteTargetsWhere(QStringLiteral("[Type] = ?1 AND [Sub ID] = ?2"), {type, subId});
}

int CResearchSet::DeleteTargetsWhere(const QString& condition, const QVariantList& params)
{
    DbDatabase* db = GetDatabase();
    // The ids are collected before anything is deleted, so the loop does not depend on a query
    // over rows that are vanishing.
    const QList<QVariantList> rows
        = db->Query(QStringLiteral("SELECT [ID] FROM [Research] WHERE ") + condition, params);
    int count = 0;
    const bool done = RunAllOrNothing(db, [&] {
        for (const QVariantList& row : rows) {
            // What hangs on a target (searches, project links, notes under
            // their letters H and Q, list entries, media links) goes with it.
            const int deleted = DeleteRecordAndOwned(db, QStringLiteral("Research"), row.value(0).toInt());
            // One failure makes the whole run fail, and the count gathered so far is dropped
            // below, so 0 is returned.
            if (deleted < 0)
                return false;
            count += deleted;
        }
        return true;
    });
    return done ? count : 0;
}

int CResearchSet::ReplaceSubRef(int type, int oldSub, int newSub)
{
    // [Main ID] stays as it is, so this suits a sub record replaced by another of the same main
    // record.
    return GetDatabase()->Execute(QStringLiteral("UPDATE [Research] SET [Sub ID] = ? WHERE [Type] = ? AND [Sub ID] = ?"),
        {newSub, type, oldSub});
}

int CResearchSet::ReplaceRef(int type, int oldMain, int newMain)
{
    DbDatabase* db = GetDatabase();
    if (!db)
        return 0;
    // Example: ReplaceRef(kTargetIndividual, 9, 4) moves types 0, 0x100 and 0x300 from person 9 to
    // person 4 with their sub ids unchanged, while targets about place 9 stay. The members of a
    // row already loaded in this set are not refreshed.
    return db->Execute(QStringLiteral("UPDATE [Research] SET [Main ID] = ?1 WHERE [Main ID] = ?2 AND ([Type] & 255) = ?3"),
        {newMain, oldMain, type & kTargetMainMask});
}

int CResearchSet::DeleteWithLinks(int id, int options)
{
    // The kind's label in the question before a deletion.
    constexpr int kStrTargetLabel = 41498;
    // Dependents are looked up in the reference catalogue, so a new table that refers to targets
    // needs an entry there, not code here.
    return DeleteWithCatalogue(*this, id, options, {kStrTargetLabel, kTypeResearchTarget});
}
