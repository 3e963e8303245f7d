/*
 * Adds, finds, moves, deletes and describes the rows of [Citations], each of which ties a source
 * to a data item named by a code and a reference. The code's range decides which table the
 * reference points into, and also where the surety level of the cited item is kept: on the record
 * itself, in a note marker or in a byte. Adding a citation writes the row first and then raises
 * that level on the cited record. Deletes run inside one all-or-nothing step, and the document's
 * marks and caches follow after it has succeeded. Many methods work on the set's current row and
 * several move it, so a caller that needs its row must keep the ID and find it again.
 */
#include "model/CitationsSet.h"

#include "foundation/CountStrings.h"
#include "foundation/StringLoader.h"
#include "model/ChildtoFamSet.h"
#include "model/EventsSet.h"
#include "model/ExcerptsSet.h"
#include "model/FamSet.h"
#include "model/FieldCodesLinkSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/NotesSet.h"
#include "model/RecordTransaction.h"
#include "model/WitnessesSet.h"
#include "platform/FormatText.h"

#include "model/RecordDeletion.h"
#include "model/RecordTypes.h"
#include "model/DataItems.h"
#include "model/RecordsetOwner.h"
#include "foundation/NullValues.h"
#include "model/RecordKinds.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <QRegularExpression>

namespace {

// The data-item codes of an event's parts: their citations also name the event.
constexpr int kFirstEventItem = 16;
constexpr int kLastEventItem = 30;

constexpr int kStrAskDeleteCitation = 1930;
constexpr int kStrCitationName = 41523;
constexpr int kStrCitationDeleteCaption = 41659;
constexpr int kStrCitationRowsDeleted = 41835;
// The flag words of a citation as GEDCOM carries them.
constexpr int kExcludeWord = 1805;
constexpr int kFlagWord = 41567;

} // namespace

CCitationsSet::CCitationsSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindCitation;
}

// Defined here, where CExcerptsSet is a complete type, as the unique pointer to the excerpts set
// needs that to delete it.
CCitationsSet::~CCitationsSet() = default;

// Tidies the fields of a pending edit before the base save, then hands the saved texts on to the
// field code links. AddCitation calls the DbRecordset save directly and so does not pass through
// here; a rule added here has to be repeated there if new citations need it.
void CCitationsSet::Update()
{
    // The field changes belong to an open edit or add; without one they are skipped and the base
    // call deals with the state itself.
    if (GetEditMode() != dbEditNone) {
        for (QString* text : {&m_ExcerptText, &m_LeadText, &m_Rationale, &m_WhereInSource}) {
            if (text->isEmpty())
                SetFieldText(*text, QString());
        }
        // A citation of an event's part names the event twice, as the data item and in [Event
        // Ref]. With code 16, item 120 and no event reference, the event becomes 120; a reference
        // already filled in is kept.
        if (LongOrZero(m_EventRef) == 0 && m_DataItemCode >= kFirstEventItem && m_DataItemCode <= kLastEventItem)
            SetFieldLong(m_EventRef, m_DataItemRef);
    }
    // The texts as written: after adding, the set stands again on the row
    // it stood on before.
    const QList<QPair<QString, QString>> texts {{QStringLiteral("TL"), m_LeadText}, {QStringLiteral("TR"), m_Rationale}};
    CIDNameSet::Update();
    // Only the lead text and the rationale are passed on, each under its own two-letter key; the
    // place in the source and the excerpt text are not part of this step.
    CFieldCodesLinkSet::SyncSavedTexts(*this, texts);
}

QString CCitationsSet::GetDefaultSQL() const
{
    return QStringLiteral("[Citations]");
}

// Pairs every stored column with the member that holds it. A column and its member must keep the
// same kind here (Long, Text, Byte, Bool or Date).
void CCitationsSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Data Item Code]"), m_DataItemCode);
    fx.Long(QStringLiteral("[Data Item Ref]"), m_DataItemRef);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
    fx.Long(QStringLiteral("[Ind Ref]"), m_IndRef);
    fx.Long(QStringLiteral("[Ind Ref2]"), m_IndRef2);
    fx.Long(QStringLiteral("[Ind Ref3]"), m_IndRef3);
    fx.Long(QStringLiteral("[Name Ref]"), m_NameRef);
    fx.Long(QStringLiteral("[Name Ref2]"), m_NameRef2);
    fx.Long(QStringLiteral("[Name Ref3]"), m_NameRef3);
    fx.Long(QStringLiteral("[Event Ref]"), m_EventRef);
    fx.Long(QStringLiteral("[Source Ref]"), m_SourceRef);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Text(QStringLiteral("[Where In Source]"), m_WhereInSource);
    fx.Text(QStringLiteral("[Lead Text]"), m_LeadText);
    fx.Text(QStringLiteral("[Rationale]"), m_Rationale);
    fx.Text(QStringLiteral("[Excerpt Text]"), m_ExcerptText);
    fx.Bool(QStringLiteral("[Exclude]"), m_Exclude);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Byte(QStringLiteral("[Support]"), m_Support);
    fx.Byte(QStringLiteral("[Credibility]"), m_Credibility);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

// ---- Citations of a data item ---------------------------------------------

bool CCitationsSet::SeekDataItem(int code, int ref)
{
    if (!IsOpen() && !OpenChecked())
        return false;
    if (!SetIndex(QStringLiteral("DataItem"), false))
        return false;
    // The seek stops at the first row at or after the key, which may belong to another item. Asked
    // for code 16 and item 50 when only item 51 is cited, it lands on 51, and the comparison turns
    // that into false. The set has moved even then.
    return Seek(QStringLiteral(">="), {code, ref}) && m_DataItemCode == code && m_DataItemRef == ref;
}

// Counts over a range of codes, both ends included, so that one call can cover all parts of a
// record. Reference 0 stands for no record and gives 0 without a query.
int CCitationsSet::CountDataItemCitations(int codeFrom, int codeTo, int ref)
{
    if (ref == 0)
        return 0;
    return GetDatabase()
        ->QueryValue(QStringLiteral("SELECT count(*) FROM [Citations] WHERE [Data Item Ref] = ? AND [Data Item Code] "
                                    "BETWEEN ? AND ?"),
            {ref, codeFrom, codeTo})
        .toInt();
}

// Reads the IDs first and then deletes row by row through DeleteCitationRows, because a plain SQL
// delete would leave behind what the citations own. The result is the number deleted, or -1 when
// the whole step failed.
int CCitationsSet::DeleteCitations(int codeFrom, int codeTo, int ref)
{
    DbDatabase* db = GetDatabase();
    const QList<QVariantList> rows = db->Query(
        QStringLiteral("SELECT [ID] FROM [Citations] WHERE [Data Item Ref] = ? AND [Data Item Code] BETWEEN ? AND ?"),
        {ref, codeFrom, codeTo});
    QList<int> ids;
    for (const QVariantList& row : rows)
        ids.append(row.value(0).toInt());
    return DeleteCitationRows(ids);
}

// Deletes the listed citations in one step: an error on one of them brings all of them back and
// gives -1. An empty list gives 0.
int CCitationsSet::DeleteCitationRows(const QList<int>& ids)
{
    DbDatabase* db = GetDatabase();
    if (!db || ids.isEmpty())
        return 0;
    int count = 0;
    const bool done = RunAllOrNothing(db, [&] {
        for (const int citation : ids) {
            // The row goes with all it owns, its markers taken out of the
            // texts, as any delete of a citation does.
            const int deleted = DeleteRecordAndOwned(db, QStringLiteral("Citations"), citation);
            // Only a negative result stops the run. A citation for which nothing was deleted is
            // passed over without being counted: for IDs 7, 8 and 9 with nothing deleted for 8,
            // the result is 2.
            if (deleted < 0)
                return false;
            count += deleted > 0 ? 1 : 0;
        }
        return true;
    });
    if (!done)
        return -1;
    // Done after the step has succeeded, so that a rolled back delete leaves the document's marks
    // alone. The set may have no document, and then there is nothing to tell.
    if (CRecordsetOwner* document = GetRecordsetDocument(this)) {
        for (const int citation : ids)
            document->SetRecordMark(citation, kTypeCitation, CRecordsetOwner::kMarkRemove);
        document->InvalidateCaches(CRecordsetOwner::kInvalidateListCounts);
    }
    return count;
}

// Deletes one citation, the current one when the ID is 0, and returns 0 when there is none, the
// user declines or the delete fails. With kAskFirst it asks before and reports the count
// afterwards.
int CCitationsSet::DeleteRecord(int id, int flags)
{
    if (id == 0)
        id = (IsOpen() && !IsEOF() && !IsBOF()) ? m_ID : 0;
    // Finding the row also makes it the current one, which the question below relies on:
    // GetDisplayName describes the current row, not an ID.
    if (id == 0 || !FindByID(id))
        return 0;
    if ((flags & kAskFirst)
        && !ConfirmBox(QStringLiteral("%s %d, %s {||b\"%s\"}?"), ResString(kStrAskDeleteCitation), id,
            ResString(kStrCitationName), GetDisplayName()))
        return 0;
    DbDatabase* db = GetDatabase();
    int count = 0;
    const bool done = RunAllOrNothing(db, [&] {
        count = DeleteRecordAndOwned(db, QStringLiteral("Citations"), id);
        // Unlike in DeleteCitationRows, a count of 0 also counts as failure here, since the row
        // was just found and should have been deleted.
        return count > 0;
    });
    if (!done)
        return 0;
    if (CRecordsetOwner* document = GetRecordsetDocument(this)) {
        document->SetRecordMark(id, kTypeCitation, CRecordsetOwner::kMarkRemove);
        document->InvalidateCaches(CRecordsetOwner::kInvalidateListCounts);
    }
    if (flags & kAskFirst)
        MessageBoxRes(0, kStrCitationDeleteCaption, FormatText(ResCountString(kStrCitationRowsDeleted, {count}), count));
    return count;
}

// Turns the -1 of a failed delete into 0, so the result can be added up as a count but does not
// tell a failure from an item without citations.
int CCitationsSet::DeleteDataItemCitations(int code, int ref)
{
    return qMax(0, DeleteCitations(code, code, ref));
}

// Walks the citations of one item in index order and stops at the first one from the given source.
// On true the set stands on that citation, so the caller can read or edit it at once.
bool CCitationsSet::FindSourceCitation(int code, int item, int source)
{
    if (!IsOpen() && !OpenChecked())
        return false;
    if (!SetIndex(QStringLiteral("DataItem"), false))
        return false;
    // The index keeps the rows of one item together, so the first row with another code or
    // reference ends the search. Without the index set above, the walk could stop too early.
    for (Seek(QStringLiteral(">="), {code, item}); !IsEOF() && m_DataItemCode == code && m_DataItemRef == item;
         MoveNext()) {
        if (m_SourceRef == source)
            return true;
    }
    return false;
}

// Appends a citation of the source to the item and returns its ID, or 0 when the set cannot be
// opened or written or the save fails. The set is left on the new row.
int CCitationsSet::AddCitation(int code, int ind1, int ind2, int ind3, int name1, int name2, int name3, int item,
    int source)
{
    if (!IsOpen() && !OpenChecked())
        return 0;
    if (!CanUpdate())
        return 0;
    try {
        // A new citation follows the item's other citations.
        const QVariant last = GetDatabase()->QueryValue(
            QStringLiteral("SELECT max([Sequence]) FROM [Citations] WHERE [Data Item Code] = ? AND [Data Item Ref] = ?"),
            {code, item});
        // The calls go straight to DbRecordset, past the additions of this class and its base,
        // which is why the sequence, the event reference, the change date and the researcher are
        // all filled in by hand below.
        DbRecordset::AddNew();
        m_DataItemCode = code;
        m_DataItemRef = item;
        // The highest number in use is taken, not the count, so gaps do no harm: after 0, 1 and 4
        // the next is 5. With no citations yet, max gives null and the sequence starts at 0.
        m_Sequence = last.isNull() ? 0 : last.toInt() + 1;
        m_IndRef = ind1;
        m_IndRef2 = ind2;
        m_IndRef3 = ind3;
        m_NameRef = name1;
        m_NameRef2 = name2;
        m_NameRef3 = name3;
        m_EventRef = code >= kFirstEventItem && code <= kLastEventItem ? item : 0;
        m_SourceRef = source;
        m_Flags = 0;
        m_Exclude = false;
        m_Support = 0;
        m_Credibility = 0;
        // The change stamps a save gives every row.
        m_ChangeDate = DbDateTime::CurrentDateTime();
        // The date member was assigned directly, so the field's null state and its changed mark
        // have to be set separately for the value to be saved.
        SetFieldNull(&m_ChangeDate, false);
        SetFieldDirty(&m_ChangeDate);
        const CRecordsetOwner* document = GetRecordsetDocument(this);
        // Without a document, or with no current researcher, the field is left as AddNew set it.
        if (document && document->GetCurrentResearcher() > 0)
            m_Researcher = document->GetCurrentResearcher();
        DbRecordset::Update();
    } catch (const DbException& e) {
        // The failure may have come while the new row was still pending. Cancelling takes the set
        // out of add mode, so that the next call does not start inside a half-finished edit.
        if (GetEditMode() != dbEditNone)
            DbRecordset::CancelUpdate();
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return 0;
    }
    // After the save the set has to be moved to the added row: both the ID read next and
    // MarkDataItemCited work on the current row.
    SetBookmarkSafe(GetLastModifiedBookmark());
    const int added = m_ID;
    // Citing an item gives it level 1 at least.
    MarkDataItemCited(1, LongOrZero(m_Researcher), true);
    // Marking may rewrite the row's code by SQL, so the row is found again before returning. The
    // result of the marking is not tested: the citation stays even when the level could not be
    // stored.
    FindByID(added);
    if (CRecordsetOwner* document = GetRecordsetDocument(this))
        document->InvalidateCaches(CRecordsetOwner::kInvalidateListCounts);
    return added;
}

// Points the citations of one item at another item of the same kind. A new reference of 0 means
// that no item takes them over, and they are deleted instead. Only [Data Item Ref] changes; the
// other references and the sequence keep their values.
int CCitationsSet::MoveDataItemCitations(int code, int oldRef, int newRef)
{
    if (newRef == 0)
        return DeleteDataItemCitations(code, oldRef);
    DbDatabase* db = GetDatabase();
    if (!db)
        return 0;
    return db->Execute(QStringLiteral("UPDATE [Citations] SET [Data Item Ref] = ?1 "
                                      "WHERE [Data Item Code] = ?2 AND [Data Item Ref] = ?3"),
        {newRef, code, oldRef});
}

// Sets the person on citations of items that belong to the owner, for instance after those items
// have changed hands. The items' own rows must already name the new owner, because the inner query
// finds them by it.
int CCitationsSet::FollowItemOwner(DataItemRange items, const QString& table, const QString& ownerColumn, int owner)
{
    DbDatabase* db = GetDatabase();
    if (!db || owner <= 0)
        return 0;
    // The table and column come from the program, never from the user.
    return db->Execute(QStringLiteral("UPDATE [Citations] SET [Ind Ref] = ?1 WHERE [Data Item Code] BETWEEN ?2 AND ?3 "
                                      "AND [Ind Ref] IS NOT ?1 AND [Data Item Ref] IN "
                                      "(SELECT [ID] FROM [%1] WHERE [%2] = ?1)")
                           .arg(table, ownerColumn),
        {owner, items.first, items.last});
}

// Replaces a person in all three person columns, and in [Data Item Ref] only where the item is the
// person. With 12 replaced by 40, a citation of event 12 about person 12 keeps item 12 and gets
// person 40: the equal event number is no reference to the person. Each CASE reads the row's old
// values, so the order of the columns does not matter.
int CCitationsSet::ReplaceIndividualRef(int oldId, int newId)
{
    DbDatabase* db = GetDatabase();
    if (!db)
        return 0;
    // Citations of media and places (after the person's items) hold a place, not a
    // person, in [Ind Ref]: an equal number there is no reference to the
    // person.
    return db->Execute(QStringLiteral(
        "UPDATE [Citations] SET "
        "[Data Item Ref] = CASE WHEN [Data Item Code] BETWEEN ?3 AND ?4 AND [Data Item Ref] = ?1 THEN ?2 ELSE [Data Item Ref] END, "
        "[Ind Ref] = CASE WHEN [Ind Ref] = ?1 THEN ?2 ELSE [Ind Ref] END, "
        "[Ind Ref2] = CASE WHEN [Ind Ref2] = ?1 THEN ?2 ELSE [Ind Ref2] END, "
        "[Ind Ref3] = CASE WHEN [Ind Ref3] = ?1 THEN ?2 ELSE [Ind Ref3] END "
        "WHERE [Data Item Code] BETWEEN ?5 AND ?6 "
        "AND ([Ind Ref] = ?1 OR [Ind Ref2] = ?1 OR [Ind Ref3] = ?1 "
        "OR ([Data Item Code] BETWEEN ?3 AND ?4 AND [Data Item Ref] = ?1))"),
        {oldId, newId, kIndividualItems.first, kIndividualItems.last, kPersonItems.first, kPersonItems.last});
}

// Deletes a citation, the current one for ID 0, together with its linked records through the
// shared catalogue delete. A result of 0 covers no row, a declined question and a failed delete
// alike.
int CCitationsSet::DeleteWithLinks(int id, int options)
{
    if (id == 0)
        id = (IsOpen() && !IsEOF() && !IsBOF()) ? m_ID : 0;
    DbDatabase* db = GetDatabase();
    if (id <= 0 || !db)
        return 0;
    // The citation's markers leave the texts while their links still say
    // where they are; a declined question undoes that.
    int count = 0;
    RunAllOrNothing(db, [&] {
        CFieldCodesLinkSet(db).RepointFieldCodes(QStringLiteral("S"), id, 0);
        count = DeleteWithCatalogue(*this, id, options, {0, kTypeCitation});
        return count > 0;
    });
    return count;
}

// ---- Levels on the cited records --------------------------------------------------

int CCitationsSet::ReadDataItemCode(int code)
{
    // Rows may still hold an older code for the place note. Reading it as the present one here
    // lets the other methods know a single code; MarkDataItemCited also rewrites the stored value.
    if (code == kItemPlaceNoteOld)
        return kItemPlaceRecord;
    // A code outside the known range gives -1, which callers must test before they use it to
    // choose a table or a text.
    return code >= kItemIndividual && code <= kItemPlaceRecordLast ? code : -1;
}

namespace {

// The map of the kind of record the code names; null for a code no kind
// owns (or whose map was not given).
const QHash<qint32, qint32>* DataItemMap(int code, const CCitationsSet::DataItemMaps& maps)
{
    const int read = CCitationsSet::ReadDataItemCode(code);
    // Media has a single code and no range of its own, so it is matched before the table of
    // ranges.
    if (read == kItemMedia)
        return maps.media;
    const std::pair<DataItemRange, const QHash<qint32, qint32>*> kinds[] = {
        {kIndividualItems, maps.individuals}, {kNameItems, maps.names}, {kChildLinkItems, maps.childLinks},
        {kFamilyItems, maps.families}, {kEventItems, maps.events}, {kWitnessItems, maps.witnesses},
        {kPlaceNameItems, maps.placeNames}, {kPlaceItems, maps.places},
    };
    for (const auto& [range, map] : kinds) {
        if (range.Contains(read))
            return map;
    }
    return nullptr;
}

} // namespace

// Returns the level that counts for an item: 0 when the stored one is above 5 or not positive, and
// also when no citation backs it. A stored 3 stays 3 with at least one citation and becomes 0
// without; a stored 9 gives 0 without a query.
int CCitationsSet::CitedSurety(DbDatabase& db, int code, int ref, int surety)
{
    const int value = surety > 5 ? 0 : surety;
    if (value <= 0)
        return 0;
    const QVariant cited = db.QueryValue(
        QStringLiteral("SELECT 1 FROM [Citations] WHERE [Data Item Code] = ? AND [Data Item Ref] = ? LIMIT 1"), {code, ref});
    return cited.isValid() ? value : 0;
}

// Looks up the new ID of a cited record in the map for its kind. The result is 0 for a code
// without a map, a reference that is not positive and a record missing from the map, so a caller
// cannot tell these apart.
int CCitationsSet::MapDataItemRef(int code, int ref, const DataItemMaps& maps)
{
    const QHash<qint32, qint32>* map = DataItemMap(code, maps);
    return map && ref > 0 ? map->value(ref, 0) : 0;
}

namespace {

// Where a code's level lives when the cited record has no recordset that
// keeps levels: a marker in a note of the record, or the place name's byte.
struct NoteItem {
    int code;
    const char* refType;
    const char* noteType;
    const char* table;
};
// A place name code that is not listed here keeps its level in [Surety] of [Place Names]. A new
// code whose level lives in a note needs a row in this table, or it would be read from and written
// to that byte.
constexpr NoteItem kNoteItems[] = {
    {kItemMedia, "M", "C", "Multimedia"},
    {kItemPlaceNameNoteG, "A", "G", "Place Names"},
    {kItemPlaceNameLast, "A", "R", "Place Names"},
    {kItemPlaceRecord, "P", "G", "Places"},
    {kItemPlaceRecordLast, "P", "R", "Places"},
};

// The level of a code on a record of one of the recordsets that keep
// levels: read, and with write store it (raise only never lowers).
// -1: no such record; -2: the record cannot be written.
template <class Set>
int LevelOn(Set& set, int record, int code, int citation, int level, int researcher, bool write, bool raiseOnly)
{
    set.Open(kDbOpenDefault);
    if (!set.FindByID(record))
        return -1;
    const int current = set.GetItemSurety(code, citation);
    // The cases that need no save leave here. With a current level of 3 and a wanted level of 1,
    // raiseOnly returns 3 and changes nothing, while without it the 1 is stored. The researcher is
    // stamped only when the level really changes.
    if (!write || current == level || (raiseOnly && level < current))
        return current;
    if (!set.CanUpdate())
        return -2;
    // SetItemSurety changes fields of the current row, so it has to stand between Edit and Update.
    // The check before keeps a set that cannot be written from entering an edit.
    set.Edit();
    set.SetItemSurety(code, citation, level);
    set.SetFieldLong(set.m_Researcher, researcher);
    set.Update();
    return level;
}

// The same for the records whose levels are note markers or a byte.
int LevelOnPlaceOrMedia(DbDatabase& db, int record, int code, int citation, int level, int researcher, bool write,
    bool raiseOnly)
{
    // A null note means that the level is the place name's byte; both the table and the way of
    // reading and writing below depend on it.
    const NoteItem* note = nullptr;
    for (const NoteItem& item : kNoteItems) {
        if (item.code == code)
            note = &item;
    }
    const QString table = note ? QLatin1String(note->table) : QStringLiteral("Place Names");
    // The existence test comes first because the reads below would not tell a missing record from
    // one with level 0, and the update would quietly change no row.
    if (!db.QueryValue(QStringLiteral("SELECT 1 FROM [%1] WHERE [ID] = ?").arg(table), {record}).isValid())
        return -1;
    int current = 0;
    CNotesSet notes(&db);
    if (note) {
        current = notes.GetCitationMarkerSurety(QLatin1String(note->refType), record, QLatin1String(note->noteType), citation);
    } else {
        current = db.QueryValue(QStringLiteral("SELECT [Surety] FROM [Place Names] WHERE [ID] = ?"), {record}).toInt();
        // Values above 5 are read as no level, the same limit that CitedSurety uses.
        if (current > 5)
            current = 0;
    }
    if (!write || current == level || (raiseOnly && level < current))
        return current;
    if (note) {
        if (!notes.SetCitationMarkerSuffix(QLatin1String(note->refType), record, QLatin1String(note->noteType), citation, level))
            return -2;
    } else {
        db.Execute(QStringLiteral("UPDATE [Place Names] SET [Surety] = ? WHERE [ID] = ?"), {level, record});
    }
    // The researcher goes on the cited record itself, also when the level was written into one of
    // its notes.
    db.Execute(QStringLiteral("UPDATE [%1] SET [Researcher] = ? WHERE [ID] = ?").arg(table), {researcher, record});
    return level;
}

// The level of the citation's item on its record, by the code's range.
int CitedLevel(DbDatabase* db, int code, int dataItemRef, int indRef, int citation, int level, int researcher, bool write,
    bool raiseOnly)
{
    // Taking the set as a generic argument lets each branch pass a temporary of its own class,
    // from which the matching LevelOn is made. The set lives until that call has returned.
    const auto on = [&](auto&& set, int record) {
        return LevelOn(set, record, code, citation, level, researcher, write, raiseOnly);
    };
    // For a person's own items the level is kept on the person in [Ind Ref]; the name, link,
    // family, event and witness items below use the record in [Data Item Ref].
    if (kIndividualItems.Contains(code))
        return on(CIndividualsSet(db), indRef);
    if (kNameItems.Contains(code))
        return on(CIndNamesSet(db), dataItemRef);
    if (kChildLinkItems.Contains(code))
        return on(CChildtoFamSet(db), dataItemRef);
    if (kFamilyItems.Contains(code))
        return on(CFamSet(db), dataItemRef);
    if (kEventItems.Contains(code))
        return on(CEventsSet(db), dataItemRef);
    if (kWitnessItems.Contains(code))
        return on(CWitnessesSet(db), dataItemRef);
    // A place's items are kept on the place in [Ind Ref]. Media and place names are found by [Data
    // Item Ref].
    const int record = kPlaceItems.Contains(code) ? indRef : dataItemRef;
    return LevelOnPlaceOrMedia(*db, record, code, citation, level, researcher, write, raiseOnly);
}

} // namespace

// Compares whole words, split at blanks and without regard to case, with the program's own words
// for the two marks. Marks are only set, not cleared, and nothing is saved: the caller needs an
// open edit and an Update.
void CCitationsSet::SetFlagsFromText(const QString& text)
{
    const QStringList words = text.toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.contains(ResString(kExcludeWord).toUpper()))
        m_Exclude = true;
    if (words.contains(ResString(kFlagWord).toUpper()))
        m_Flags |= 1;
}

// Stores a level for the current citation on the record it cites. The return value is 1 or 0 for
// done or not done, not the level; a level left as it was, because raiseOnly forbids lowering it,
// also counts as done.
int CCitationsSet::MarkDataItemCited(int level, int researcher, bool raiseOnly)
{
    if (IsEOF() || IsBOF())
        return 0;
    const int code = ReadDataItemCode(m_DataItemCode);
    if (code < 0)
        return 0;
    DbDatabase* db = GetDatabase();
    const int citation = m_ID;
    int result = 0;
    const bool done = RunAllOrNothing(db, [&] {
        result = CitedLevel(db, code, LongOrZero(m_DataItemRef), LongOrZero(m_IndRef), citation, level, researcher, true,
            raiseOnly);
        // A missing record (-1) or one that cannot be written (-2) undoes the step, so the code of
        // the citation is not rewritten either.
        if (result < 0)
            return false;
        // The older code of a place's note is stored as the one read.
        if (m_DataItemCode == kItemPlaceNoteOld)
            db->Execute(QStringLiteral("UPDATE [Citations] SET [Data Item Code] = ? WHERE [ID] = ?"), {code, citation});
        return true;
    });
    // The code was changed by SQL behind the set's back, so the member still holds the old one.
    // Finding the row again loads the new value.
    if (done && m_DataItemCode == kItemPlaceNoteOld && FindByID(citation))
        return 1;
    return done ? 1 : 0;
}

// Reads the level without writing; the level and researcher passed on as 0 have no effect then.
// When it returns 0 early, for no row, an unknown code or a missing record, the researcher
// argument is left untouched, so a caller should give it a start value.
int CCitationsSet::GetDataItemLevel(int* researcher)
{
    if (IsEOF() || IsBOF())
        return 0;
    const int code = ReadDataItemCode(m_DataItemCode);
    if (code < 0)
        return 0;
    DbDatabase* db = GetDatabase();
    const int level = CitedLevel(db, code, LongOrZero(m_DataItemRef), LongOrZero(m_IndRef), m_ID, 0, 0, false, false);
    if (level < 0)
        return 0;
    if (researcher) {
        static const struct {
            DataItemRange range;
            const char* table;
        } tables[] = {{kIndividualItems, "Individuals"}, {kNameItems, "Individual Names"},
            {kChildLinkItems, "Child to Family Links"}, {kFamilyItems, "Families"}, {kEventItems, "Events"},
            {kWitnessItems, "Witnesses"}, {{kItemMedia, kItemMedia}, "Multimedia"}, {kPlaceNameItems, "Place Names"},
            {kPlaceItems, "Places"}};
        for (const auto& t : tables) {
            if (!t.range.Contains(code))
                continue;
            // This choice must agree with the one in CitedLevel, or the level and the researcher
            // would come from different records.
            const int record = (kIndividualItems.Contains(code) || kPlaceItems.Contains(code)) ? LongOrZero(m_IndRef)
                                                                                                 : LongOrZero(m_DataItemRef);
            *researcher = db->QueryValue(QStringLiteral("SELECT [Researcher] FROM [%1] WHERE [ID] = ?").arg(QLatin1String(t.table)),
                                 {record})
                              .toInt();
        }
    }
    return level;
}

// ---- Describing and finding --------------------------------------------------------

namespace {

constexpr int kStrGeneralNote = 41637;
constexpr int kStrResearchNote = 41638;
// The family's own name takes the place of [KEY] in this text.
constexpr int kStrFamilyKey = 490;
constexpr int kStrChild = 434;
constexpr int kStrFamily = 433;
constexpr int kStrEvent = 41648;
constexpr int kStrAge = 41640;
constexpr int kStrDate = 41641;
constexpr int kStrPlace = 570;
constexpr int kStrSite = 439;
constexpr int kStrDetail = 41642;
constexpr int kStrIndividual = 483;
constexpr int kStrContact = 41643;
constexpr int kStrWitnessOf = 41644;
constexpr int kStrAsRole = 41647;
constexpr int kStrCitationCaption = 41646;
constexpr int kStrLinkItem = 1790;
constexpr int kStrRelations = 41553;

QString Quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Gives an empty string for a code that is neither of the two notes, so callers can append the
// result without a test.
QString NoteWord(int code, int general, int research)
{
    if (code == general)
        return ResString(kStrGeneralNote);
    if (code == research)
        return ResString(kStrResearchNote);
    return QString();
}

} // namespace

// Builds a readable name for what the current row cites, branching by the code's range. It is
// empty without a row or with an unknown code; for missing records some branches still give a
// shorter text. FindByName takes texts of a similar form, so changes to the colon, the semicolon
// or the quotes affect it too.
QString CCitationsSet::GetDisplayName()
{
    if (IsEOF() || IsBOF())
        return QString();
    const int code = ReadDataItemCode(m_DataItemCode);
    if (code < 0)
        return QString();
    DbDatabase* db = GetDatabase();
    const int ref = LongOrZero(m_DataItemRef);
    CIndividualsSet people(db);
    people.Open(kDbOpenDefault);
    const auto personName = [&](int id) {
        return id >= 1 && people.FindByID(id) ? people.FormatDisplayName(4, 0, QString()) : QString();
    };
    QString person;
    // Up to the last witness code [Ind Ref] is a person. For the codes after that it can be a
    // place, whose number must not be looked up among the people.
    if (code <= kItemWitnessLast) {
        person = personName(LongOrZero(m_IndRef));
        if (!person.isEmpty() && code != kItemIndividual)
            person += QStringLiteral(": ");
    }
    if (kIndividualItems.Contains(code))
        return person + NoteWord(code, kItemIndividualNoteG, kItemIndividualNoteR);
    if (kNameItems.Contains(code)) {
        QString text = person + ResString(kStrCitationName) + QLatin1Char(' ');
        const QString name
            = db->QueryValue(QStringLiteral("SELECT [Name] FROM [Individual Names] WHERE [ID] = ?"), {ref}).toString();
        if (!name.isEmpty())
            text += Quoted(people.FormatDisplayName(0, 0, name)) + QLatin1Char(' ');
        return text + NoteWord(code, kItemNameNoteG, kItemNameNoteR);
    }
    if (kChildLinkItems.Contains(code)) {
        CChildtoFamSet links(db);
        links.Open(kDbOpenDefault);
        // A missing link does not end the branch: the text is still built, without the relation
        // and the parents' names.
        const bool found = links.FindByID(ref);
        if (code == kItemChildFather || code == kItemChildMother) {
            QString text = person + QLatin1Char(' ');
            if (found)
                text += ResString(kStrRelations, 0, links.GetRelation(code == kItemChildFather ? 0x0F : 0xF0));
            // One code stands for the link to the father and one for that to the mother. The code
            // picks both the half of the flags that holds the relation and the column of the
            // family, so the two must change together.
            const QVariant parent = found ? db->QueryValue(QStringLiteral("SELECT [%1] FROM [Families] WHERE [ID] = ?")
                                                               .arg(code == kItemChildFather ? QStringLiteral("Father")
                                                                                             : QStringLiteral("Mother")),
                                                {LongOrZero(links.m_FamilyRef)})
                                          : QVariant();
            const QString parentName = parent.isValid() ? personName(parent.toInt()) : QString();
            return parentName.isEmpty() ? text : text + QLatin1Char(' ') + parentName;
        }
        QString text = person + ResString(kStrChild) + QLatin1Char(' ') + (found ? links.FormatParentNames(0) : QString());
        if (code == kItemChildLinkNoteG || code == kItemChildLinkNoteR)
            text += QStringLiteral(": ") + NoteWord(code, kItemChildLinkNoteG, kItemChildLinkNoteR);
        else if (code == kItemChildLinkLast)
            text += QStringLiteral(": ") + ResString(kStrLinkItem);
        return text;
    }
    if (kFamilyItems.Contains(code)) {
        CFamSet families(db);
        families.Open(kDbOpenDefault);
        if (!families.FindByID(ref))
            return QString();
        QString text = ResString(kStrFamilyKey);
        text.replace(QStringLiteral("[KEY]"), families.GetDisplayName());
        if (code == kItemFamilyChildren)
            return text + ResString(kStrChild) + QStringLiteral(": ") + QString::number(families.m_NumberofChildren);
        return text + NoteWord(code, kItemFamilyNoteG, kItemFamilyNoteR);
    }
    if (kEventItems.Contains(code)) {
        CEventsSet events(db);
        events.Open(kDbOpenDefault);
        if (!events.FindByID(ref))
            return person + ResString(kStrEvent);
        // From here on the event's participants replace the person's name, which is used only when
        // the event is missing.
        QString text = events.FormatParticipants(0, 7, -1);
        if (code != kItemEvent)
            text += QStringLiteral("; ");
        const auto participant = [&](qint32 id) {
            const QString name = personName(LongOrZero(id));
            return ResString(kStrIndividual) + (name.isEmpty() ? QString() : QLatin1Char(' ') + Quoted(name));
        };
        switch (code) {
        case kItemNoteG:
        case kItemNoteR: return text + NoteWord(code, kItemNoteG, kItemNoteR);
        case kItemAgePrimary:
        case kItemAgeSpouse:
        case kItemAgeOther: return text + ResString(kStrAge);
        case kItemDate: return text + ResString(kStrDate);
        case kItemPlace: return text + ResString(kStrPlace);
        case kItemLocalSite: return text + ResString(kStrSite);
        case kItemDetail: return text + ResString(kStrDetail);
        case kItemPrimary: return text + participant(events.m_Primary);
        case kItemSpouse: return text + participant(events.m_Spouse);
        case kItemOther: return text + participant(events.m_Other);
        case kItemContact: return text + ResString(kStrContact);
        case kItemNameVariation: return text + ResString(kStrCitationName);
        default: return text;
        }
    }
    if (kWitnessItems.Contains(code)) {
        const QList<QVariantList> rows = db->Query(
            QStringLiteral("SELECT w.[Ind ID], w.[Role], w.[Event ID] FROM [Witnesses] w JOIN [Events] e ON e.[ID] = w.[Event ID] "
                           "WHERE w.[ID] = ?"),
            {ref});
        // The join with [Events] leaves out a witness whose event is gone, so that case ends here
        // as well, with the person alone.
        if (rows.isEmpty())
            return person;
        CEventsSet events(db);
        events.Open(kDbOpenDefault);
        QString text = person;
        if (events.FindByID(rows[0][2].toInt()))
            text += events.FormatParticipants(0, 4, -1);
        text += QLatin1Char(' ') + ResString(kStrWitnessOf) + QLatin1Char(' ');
        const QString witness = personName(rows[0][0].toInt());
        if (!witness.isEmpty())
            text += Quoted(witness);
        if (code == kItemWitnessLast)
            text += QLatin1Char(' ') + ResString(kStrAsRole) + QLatin1Char(' ') + rows[0][1].toString();
        return text;
    }
    if (code == kItemMedia) {
        const QVariant name = db->QueryValue(QStringLiteral("SELECT [Name] FROM [Multimedia] WHERE [ID] = ?"), {ref});
        return name.isValid() ? name.toString() + QStringLiteral(": ") + ResString(kStrCitationCaption) : QString();
    }
    // A place's or a place name's item: [Ind Ref] is the place.
    QString text = ResString(kStrPlace) + QLatin1Char(' ')
        + db->QueryValue(QStringLiteral("SELECT [Name] FROM [Place Names] WHERE [Place ID] = ? ORDER BY [ID] LIMIT 1"),
                {LongOrZero(m_IndRef)})
              .toString()
        + QStringLiteral(": ");
    if (kPlaceItems.Contains(code))
        return text + NoteWord(code, kItemPlaceRecord, kItemPlaceRecordLast);
    text += ResString(kStrCitationName) + QLatin1Char(' ');
    const QVariant name = db->QueryValue(QStringLiteral("SELECT [Name] FROM [Place Names] WHERE [ID] = ?"), {ref});
    if (name.isValid())
        text += Quoted(name.toString()) + QLatin1Char(' ');
    return text + NoteWord(code, kItemPlaceNameNoteG, kItemPlaceNameLast);
}

// Finds a citation from a typed text: the part before the first colon is the person, the part
// after it names the item, up to a semicolon. Without a colon the whole text is the person, and
// the person's own citation is sought. Returns the citation's ID, with the set on it, or 0.
int CCitationsSet::FindByName(const QString& text, bool /*allowPrefix*/)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QString personPart = (colon < 0 ? text : text.left(colon)).trimmed();
    QString item = colon < 0 ? QString() : text.mid(colon + 1).trimmed();
    const qsizetype semicolon = item.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        item = item.left(semicolon).trimmed();
    DbDatabase* db = GetDatabase();
    CIndNamesSet names(db);
    names.Open(kDbOpenDefault);
    const int nameRow = names.LookupName(personPart, 0, 0, 0, CIndNamesSet::kLookupNames, -1);
    if (nameRow == 0)
        return 0;
    // The lookup left the names set on the row it found, so the person is read from there.
    const int individual = names.m_IndID;
    int code = kItemIndividual;
    int ref = individual;
    const QString nameWord = ResString(kStrCitationName) + QLatin1Char(' ');
    if (item.isEmpty()) {
        // The person's own citation.
    } else if (item.startsWith(nameWord, Qt::CaseInsensitive)) {
        QString full = item.mid(nameWord.size()).trimmed();
        // Two characters at least are needed, or a lone quotation mark would count as both the
        // opening and the closing one. A text of 9 characters with its quotes leaves the 7 between
        // them.
        if (full.size() >= 2 && full.startsWith(QLatin1Char('"')) && full.endsWith(QLatin1Char('"')))
            full = full.mid(1, full.size() - 2);
        code = kItemName;
        ref = names.FindByFullName(full, 0, individual, 0);
    } else {
        CEventsSet events(db);
        events.Open(kDbOpenDefault);
        code = kItemEvent;
        // A failed search may come back negative; it is raised to 0 so that the test below treats
        // it as not found.
        ref = qMax(0, events.FindIndividualEventByText(item, individual));
    }
    // The first citation in the item's index order is the one returned when the item has several.
    if (ref <= 0 || !SeekDataItem(code, ref))
        return 0;
    return m_ID;
}

// ---- Excerpts -------------------------------------------------------------------------

CExcerptsSet& CCitationsSet::Excerpts()
{
    // The excerpts set is made on first use and kept for as long as this object lives. Its
    // position is shared, so a method that moves it must not be called in the middle of another's
    // walk.
    if (!m_pExcerpts) {
        m_pExcerpts = std::make_unique<CExcerptsSet>(GetDatabase());
        m_pExcerpts->Open(dbOpenTable);
        m_pExcerpts->SetCurrentIndex(QStringLiteral("PrimaryKey"));
    }
    return *m_pExcerpts;
}

// Joins the current citation's excerpts into one text. The quoted form puts it on one line between
// quotation marks with a blank after them, and uses the separator with formatting codes; the other
// form keeps line breaks. No excerpts give an empty string.
QString CCitationsSet::GetExcerptText(bool quoted)
{
    if (IsEOF() || IsBOF())
        return QString();
    CExcerptsSet& excerpts = Excerpts();
    const QString separator = quoted ? QStringLiteral("\\~ .\\~ .\\~ . ") : QStringLiteral(" . . . ");
    const int citation = m_ID;
    QString result;
    QList<QString> texts;
    // The primary key is searched by the citation alone, so the walk starts at its first excerpt
    // and ends at the first row of another citation. The texts are collected first and joined once
    // the walk is over.
    for (excerpts.Seek(QStringLiteral(">="), {citation}); !excerpts.IsEOF() && excerpts.m_CitationRef == citation;
         excerpts.MoveNext())
        texts.append(excerpts.GetExcerptText());
    // Matches a \par or \line code with the blank after it and a line break before it, if there is
    // one, so that the pair becomes one break and not two.
    static const QRegularExpression breaks(QStringLiteral("(\\r\\n)?\\\\(par|line) "));
    for (QString text : texts) {
        text.replace(breaks, QStringLiteral("\r\n"));
        if (quoted)
            text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text = text.trimmed();
        if (text.isEmpty())
            continue;
        // A separator also goes before the first piece when that begins with a small letter, to
        // show that it starts inside a sentence. The pieces "born in May" and "Died 1901" give " .
        // . . born in May . . . Died 1901".
        if (!result.isEmpty() || text.at(0).isLower())
            result += separator;
        result += text;
    }
    if (quoted && !result.isEmpty())
        result = QLatin1Char('"') + result + QStringLiteral("\" ");
    return result;
}

// Adds one excerpt to the current citation and returns where it stops, which is the start for the
// next search. With no text or no row nothing is added and the start comes back unchanged.
int CCitationsSet::AddExcerptText(const QString& text, int searchStart)
{
    if (text.isEmpty() || IsEOF() || IsBOF())
        return searchStart;
    CExcerptsSet& excerpts = Excerpts();
    excerpts.AddNew();
    excerpts.m_CitationRef = m_ID;
    excerpts.m_RefType = QStringLiteral("S");
    excerpts.m_Ref = LongOrZero(m_SourceRef);
    excerpts.m_Start = 0;
    excerpts.m_Stop = 0;
    // The row is saved with an empty range first and then made current again, because
    // SetExcerptText works on a stored row. It is expected to fill in the stop read below.
    excerpts.Update();
    excerpts.SetBookmark(excerpts.GetLastModifiedBookmark());
    excerpts.SetExcerptText(text, searchStart);
    return excerpts.m_Stop;
}

// Turns the excerpt text held in the citation into excerpt rows, one for each piece between
// separators, and empties the field. True also means that there was nothing to split; on false all
// changes are undone.
bool CCitationsSet::SplitExcerptText()
{
    if (IsEOF() || IsBOF() || m_ExcerptText.isEmpty())
        return true;
    const int citation = m_ID;
    DbDatabase* db = GetDatabase();
    return RunAllOrNothing(db, [&] {
        QString rest = m_ExcerptText;
        // Both separators that GetExcerptText writes are brought to the plain form, so that the
        // loop has to look for only one.
        rest.replace(QStringLiteral("\\~ .\\~ .\\~ . "), QStringLiteral(" . . . "));
        const QString separator = QStringLiteral(" . . . ");
        int start = 0;
        // Each piece is searched for from where the one before it stopped, which keeps repeated
        // wording in order. "A . . . B . . . C" adds A from 0 and B from the stop of A; C remains
        // as the rest and is added after the loop.
        for (qsizetype at = rest.indexOf(separator); at >= 0; at = rest.indexOf(separator)) {
            start = AddExcerptText(rest.left(at), start);
            rest = rest.mid(at + separator.size());
        }
        AddExcerptText(rest, start);
        // Back to the citation before editing, as the edit applies to the current row; if it is
        // gone, the new excerpts are undone.
        if (!FindByID(citation))
            return false;
        Edit();
        // The text is emptied in the same step that adds the rows, so the excerpts are not kept
        // twice and a second call finds nothing to split.
        SetFieldText(m_ExcerptText, QString());
        Update();
        return true;
    });
}
