// The rows the loading pass adds by the hundred thousand, written through
// statements prepared once for the database and bound again for every row:
// new names, new events and new notes of people, families and events. Each
// writes the row the recordset's save would write for it (the same columns,
// the same rules for parsing, participants, estimates, stamps and empty
// values); a row that needs more than those rules (further names in a name,
// field codes in its texts, a text longer than its column, a note that
// continues an existing one) goes through the recordset as before.
#include "gedcom/import/GEDCOMLoader.h"

#include "database/TamrixDoc.h"
#include "foundation/NullValues.h"
#include "foundation/RichText.h"
#include "foundation/SortDate.h"
#include "model/CitationsSet.h"
#include "model/EventTagsSet.h"
#include "model/EventsSet.h"
#include "model/FieldCodesLinkSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/NotesSet.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbStatement.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace {

constexpr int kTextColumnSize = 255; // [Tag], [Type], [Date] and the ages of an event
constexpr int kDefaultEventClass = 6;

// A Long column the row leaves to its default: the column's 0.
qint64 LongOrDefault(qint32 value)
{
    return value == NO_VALUE ? 0 : value;
}

// Whether texts of the given kinds of row `id` have field-code links (the
// table's index by text finds them), through the statement links of
// "SELECT 1 FROM [Field Codes Link] WHERE [Note Ref Type] IN (?, ?) AND [Note Ref] = ? LIMIT 1".
bool HasTextLinks(DbStatement& links, const char* kind, const char* otherKind, qint64 id)
{
    links.Bind(1, QString::fromLatin1(kind));
    links.Bind(2, QString::fromLatin1(otherKind));
    links.BindInt64(3, id);
    const bool linked = links.Step();
    links.Reset();
    return linked;
}

constexpr const char* kTextLinksSql =
    "SELECT 1 FROM [Field Codes Link] WHERE [Note Ref Type] IN (?, ?) AND [Note Ref] = ? LIMIT 1";

// The data-item codes of an event's parts, whose citations also name the event.
constexpr int kFirstEventItem = 16;
constexpr int kLastEventItem = 30;

bool HasFieldCode(const QString& text)
{
    return text.contains(QLatin1Char('['));
}

bool g_preparedRows = true;
int g_rowsPerStatement = CRowBatches::kRowsPerStatement;

// The parameters of a row's values: its question marks (the values may
// hold constants too).
constexpr int Placeholders(std::string_view values)
{
    return int(std::count(values.begin(), values.end(), '?'));
}

// The columns and one row's values of the rows written by the hundred
// thousand. Tables whose keys the engine gives have them given by the
// batches on the load into a new database: [ID] comes first there.
constexpr const char* kEventColumns =
    "[ID], [Ref Type], [Tag], [Type], [Primary], [Spouse], [Other], [Name Var], [Sentence], "
    "[Reverse], [Sort Date], [Date], [Sequence], [Place], [Agency], [Place Modifier], [Contact Ref], [Text], "
    "[Age Primary], [Age Spouse], [Age Other], [Alternate ID], [Researcher], [Surety], [Flags], [Estimate], "
    "[Change Date]";
constexpr const char* kEventValues = "?, 'E', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?";
constexpr int kEventParams = Placeholders(kEventValues);
constexpr const char* kCitationColumns =
    "[ID], [Data Item Code], [Data Item Ref], [Sequence], [Ind Ref], [Ind Ref2], "
    "[Ind Ref3], [Name Ref], [Name Ref2], [Name Ref3], [Event Ref], [Source Ref], [Flags], [Where In Source], "
    "[Lead Text], [Rationale], [Excerpt Text], [Exclude], [Researcher], [Support], [Credibility], [Change Date]";
constexpr const char* kCitationValues = "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?";
constexpr int kCitationParams = Placeholders(kCitationValues);
constexpr const char* kNameColumns =
    "[Ind ID], [Sequence], [Type], [Name], [Surname], [Search Name], "
    "[Search Surname], [Phonetic Surname], [Phonetic Name], [Principal], [Flags], [Defining Event], [Researcher], "
    "[Surety], [Change Date]";
constexpr const char* kNameValues = "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?";
constexpr int kNameParams = Placeholders(kNameValues);
constexpr const char* kIndividualColumns =
    "[ID], [Name], [Surname], [Search Name], [Search Surname], [Sex], [Surety], [Researcher], [Change Date], "
    "[From Date], [Sequence], [To Date], [Generation]";
constexpr const char* kIndividualValues = "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?";
constexpr int kIndividualParams = Placeholders(kIndividualValues);
constexpr const char* kNoteColumns = "[Ref Type], [Ref], [Note Type], [Note], [Researcher], [Change Date]";
constexpr const char* kNoteValues = "?, ?, ?, ?, ?, ?";
constexpr int kNoteParams = Placeholders(kNoteValues);
// Columns of a kept note row, after its key.
constexpr int kNoteKindColumn = 1;
constexpr int kNoteOwnerColumn = 2;
constexpr int kNoteTypeColumn = 3;
constexpr const char* kFamilyColumns = "[Father], [Mother], [Researcher], [Change Date]";
constexpr const char* kFamilyValues = "?, ?, ?, ?";
// A family held until its record ends: written with its partners, count
// and stamps final.
constexpr const char* kHeldFamilyColumns =
    "[ID], [Father], [Mother], [Number of Children], [Researcher], [Change Date]";
constexpr const char* kHeldFamilyValues = "?, ?, ?, ?, ?, ?";
constexpr int kHeldFamilyParams = Placeholders(kHeldFamilyValues);
constexpr const char* kChildLinkColumns = "[Child Ref], [Family Ref], [Flags], [Researcher], [Change Date]";
constexpr const char* kChildLinkValues = "?, ?, ?, ?, ?";
constexpr int kChildLinkParams = Placeholders(kChildLinkValues);
constexpr const char* kSpouseLinkColumns = "[Spouse Ref], [Family Ref], [Flags], [Researcher], [Change Date]";
constexpr const char* kSpouseLinkValues = "?, ?, 0, ?, ?";
constexpr int kSpouseLinkParams = Placeholders(kSpouseLinkValues);
constexpr const char* kIndividualFlagColumns = "[Ind ID], [Flag ID]";
constexpr const char* kIndividualFlagValues = "?, ?";
constexpr int kIndividualFlagParams = Placeholders(kIndividualFlagValues);
// The flags' unique index leaves out a flag the person has already.
constexpr const char* kIndividualFlagVerb = "INSERT OR IGNORE";

// "INSERT INTO [table] (columns) VALUES (values)", made once per table;
// `insert` is the statement's verb, as the batches take it.
QByteArray InsertSql(const char* table, const char* columns, const char* values, const char* insert = "INSERT")
{
    return QByteArray(insert) + " INTO [" + table + "] (" + columns + ") VALUES (" + values + ")";
}

QByteArray Keyed(const char* columnsOrValues, bool values)
{
    return QByteArray(values ? "?, " : "[ID], ") + columnsOrValues;
}

// The texts that may hold field codes, by table: the text kind of the link
// rows and the column. Table and columns are fixed here, never from input.
struct CodedTexts
{
    const char* table;
    QList<QPair<const char*, const char*>> kinds;
};
const CodedTexts kCodedTexts[] = {
    {"Notes", {{"N", "Note"}}},
    {"Citations", {{"TL", "Lead Text"}, {"TR", "Rationale"}}},
    {"Events", {{"E1", "Sentence"}, {"E2", "Reverse"}}},
};
static_assert(std::size(kCodedTexts) == 3);

} // namespace

struct CGEDCOMLoader::RowValues
{
    // The row bound to `statement`, run by Done().
    RowValues(CGEDCOMLoader& loader, DbStatement& statement)
        : loader(loader)
        , statement(&statement)
    {
    }
    // The row kept in the batch of `table`, ended by Done().
    RowValues(CGEDCOMLoader& loader, CRowBatches& batch, int table)
        : loader(loader)
        , batch(&batch)
    {
        batch.Begin(table);
    }
    void Int(qint64 value)
    {
        ++column;
        if (batch)
            batch->Int(value);
        else
            statement->BindInt64(column, value);
    }
    void Null()
    {
        ++column;
        if (batch)
            batch->Null();
        else
            statement->BindNull(column);
    }
    // The empty text as null, as the recordsets store it.
    void Text(const QString& text)
    {
        ++column;
        if (batch)
            batch->Text(text);
        else
            loader.BindRowText(*statement, column, text);
    }
    // A time as days; none as null.
    void Time(const DbDateTime& time)
    {
        if (!time.IsValid()) {
            Null();
            return;
        }
        ++column;
        if (batch) {
            batch->Double(time.GetDays());
        } else {
            statement->Bind(column, QVariant::fromValue(time));
        }
    }
    // A stamp never set (no time, or day 0) as null.
    void Stamp(const DbDateTime& stamp)
    {
        if (!stamp.IsValid() || stamp.GetDays() == 0.0)
            Null();
        else
            Time(stamp);
    }
    // A Long member the row never set (the engine's null): the column's own
    // default, 0 or null.
    void LongOrNull(qint32 value)
    {
        if (value == NO_VALUE)
            Null();
        else
            Int(value);
    }
    void Done()
    {
        if (batch) {
            batch->End();
        } else {
            statement->Execute();
            statement->Reset();
        }
    }
    // Ends a row begun by KeyedRow and gives its key, which the connection
    // then reports as the last row added, batched or not.
    int DoneKeyed()
    {
        Done();
        if (!batch)
            return int(loader.m_db->GetLastInsertRowId());
        sqlite3_set_last_insert_rowid(loader.m_db->Handle(), key);
        return int(key);
    }

    CGEDCOMLoader& loader;
    qint64 key = 0; // a batched row's, given by KeyedRow
    DbStatement* statement = nullptr;
    CRowBatches* batch = nullptr;
    int column = 0;
};

CGEDCOMLoader::RowStatements& CGEDCOMLoader::Rows()
{
    if (!m_rowStatements)
        m_rowStatements = std::make_unique<RowStatements>();
    return *m_rowStatements;
}

DbStatement& CGEDCOMLoader::Prepared(DbStatement& slot, const char* sql)
{
    if (!slot.IsValid())
        slot = DbStatement(m_db->Handle(), QByteArray(sql), true);
    return slot;
}

void CGEDCOMLoader::BindRowText(DbStatement& statement, int index, const QString& text)
{
    // Empty texts are stored as null, as the recordsets store them.
    if (text.isEmpty()) {
        statement.BindNull(index);
        return;
    }
    QByteArray& utf8 = Rows().texts.at(size_t(index));
    // The parameter's buffer keeps its room from row to row.
    Utf8Into(utf8, text);
    const int rc = sqlite3_bind_text64(statement.Handle(), index, utf8.constData(), sqlite3_uint64(utf8.size()),
        SQLITE_STATIC, SQLITE_UTF8);
    if (rc != SQLITE_OK)
        throw DbException::FromSqlite(m_db->Handle(), rc);
}

void CGEDCOMLoader::NoteTextRowsBeforeLoad()
{
    // Without the links table every look-up goes to the engine, which
    // reports it.
    const bool links = m_db->HasTable(QStringLiteral("Field Codes Link"));
    m_linkedNotesCeiling = links
        ? m_db->QueryValue(QStringLiteral("SELECT ifnull(max([Note Ref]), 0) FROM [Field Codes Link] "
                                          "WHERE [Note Ref Type] = 'N'"))
              .toLongLong()
        : std::numeric_limits<qint64>::max();
    m_linkedCitationsCeiling = links
        ? m_db->QueryValue(QStringLiteral("SELECT ifnull(max([Note Ref]), 0) FROM [Field Codes Link] "
                                          "WHERE [Note Ref Type] IN ('TL', 'TR')"))
              .toLongLong()
        : std::numeric_limits<qint64>::max();
    for (std::size_t i = 0; i < std::size(kCodedTexts); ++i) {
        m_lastTextRows[i] = m_db->HasTable(QLatin1String(kCodedTexts[i].table))
            ? m_db->QueryValue(QStringLiteral("SELECT ifnull(max([ID]), 0) FROM [%1]")
                                   .arg(QLatin1String(kCodedTexts[i].table)))
                  .toLongLong()
            : 0;
    }
}

void CGEDCOMLoader::LinkCodesOfLoadedTexts()
{
    CFieldCodesLinkSet links(m_db);
    for (std::size_t i = 0; i < std::size(kCodedTexts); ++i) {
        const QString table = QLatin1String(kCodedTexts[i].table);
        if (!m_db->HasTable(table))
            continue;
        for (const auto& [kind, column] : kCodedTexts[i].kinds) {
            // New rows take numbers above every row there was.
            const QList<QVariantList> rows = m_db->Query(
                QStringLiteral("SELECT [ID], [%1] FROM [%2] WHERE [ID] > ? AND instr([%1], '[') > 0 ORDER BY [ID]")
                    .arg(QLatin1String(column), table),
                {m_lastTextRows[i]});
            for (const QVariantList& row : rows) {
                // Inside the load's transaction: a failed write ends the load.
                if (links.SyncLinksForText(QLatin1String(kind), row.value(0).toInt(), row.value(1).toString(),
                        CFieldCodesLinkSet::kRepair)
                    < 0)
                    throw DbException::WithDescription(0, QStringLiteral("Field code links not written"));
            }
        }
    }
}

void CGEDCOMLoader::UsePreparedRows(bool on)
{
    g_preparedRows = on;
}

const EventTagInfo* CGEDCOMLoader::EventRulesOf(const QString& tag)
{
    // The first row of the tag in any language, as an event's save reads it.
    const LoaderShortKey key{tag};
    auto it = m_eventRules.constFind(key);
    if (it == m_eventRules.constEnd()) {
        std::optional<EventTagInfo> entry;
        EventTagInfo found;
        CEventTagsSet tags(m_db);
        if (!tag.isEmpty() && tags.OpenChecked() && ReadEventTag(tags, tag, 0, 0, found))
            entry = found;
        it = m_eventRules.insert(key, entry);
    }
    return it.value() ? &*it.value() : nullptr;
}

bool CGEDCOMLoader::InsertNewEvent(CEventsSet& event)
{
    if (!g_preparedRows || event.GetEditMode() != dbEditAdd || event.m_ID == NO_VALUE || HasFieldCode(event.m_Sentence)
        || HasFieldCode(event.m_Reverse))
        return false;
    for (const QString* text : {&event.m_Tag, &event.m_Type, &event.m_Date, &event.m_AgePrimary, &event.m_AgeSpouse,
             &event.m_AgeOther}) {
        if (text->size() > kTextColumnSize)
            return false; // the recordset refuses it with its own error
    }
    qint32 primary = qint32(LongOrDefault(event.m_Primary));
    qint32 spouse = qint32(LongOrDefault(event.m_Spouse));
    const qint32 sortDate = qint32(LongOrDefault(event.m_SortDate));
    int estimate = int(LongOrDefault(event.m_Estimate));
    int eventClass = kDefaultEventClass;
    if (const EventTagInfo* rules = EventRulesOf(event.m_Tag)) {
        eventClass = rules->eventClass;
        CEventsSet::ApplyParticipantRule(*rules, primary, spouse);
    }
    if (sortDate != 0)
        estimate = MergeSortDates(estimate, sortDate, eventClass);

    // The row's values in the order of the columns above.
    static const QByteArray sql = InsertSql("Events", kEventColumns, kEventValues);
    CRowBatches* batch = Batches();
    RowValues row = batch ? RowValues(*this, *batch, m_batchTables.events)
                          : RowValues(*this, Prepared(Rows().insertEvent, sql.constData()));
    const qint64 id = event.m_ID;
    row.Int(id);
    row.Text(event.m_Tag);
    row.Text(event.m_Type);
    row.Int(primary);
    row.Int(spouse);
    row.Int(LongOrDefault(event.m_Other));
    row.Int(LongOrDefault(event.m_NameVar));
    row.Text(event.m_Sentence);
    row.Text(event.m_Reverse);
    row.Int(sortDate);
    row.Text(event.m_Date);
    row.Int(LongOrDefault(event.m_Sequence));
    row.Int(LongOrDefault(event.m_Place));
    row.Int(LongOrDefault(event.m_Agency));
    row.Text(event.m_PlaceModifier);
    row.Int(LongOrDefault(event.m_ContactRef));
    row.Text(event.m_Text);
    row.Text(event.m_AgePrimary);
    row.Text(event.m_AgeSpouse);
    row.Text(event.m_AgeOther);
    row.Int(LongOrDefault(event.m_AlternateID));
    row.Int(LongOrDefault(event.m_Researcher));
    row.Int(LongOrDefault(event.m_Surety));
    row.Int(LongOrDefault(event.m_Flags));
    row.Int(estimate);
    row.Stamp(m_recordChange);
    // The set leaves its edit first: a failed write stops the load, which
    // rolls back, and leaves no set half-way through an add.
    event.CancelUpdate();
    row.Done();
    // The engine's record of the last row added, as the single row leaves it.
    if (batch)
        sqlite3_set_last_insert_rowid(m_db->Handle(), id);
    return true;
}

int CGEDCOMLoader::InsertNewName(int options)
{
    CIndNamesSet& name = *m_names;
    if (!g_preparedRows || name.GetEditMode() != dbEditAdd || name.m_ID != NO_VALUE)
        return 0;
    const QString typed = name.m_Name;
    bool fits = name.ParseNewRow(options);
    for (const QString* text : {&name.m_Name, &name.m_Surname, &name.m_SearchName, &name.m_SearchSurname,
             &name.m_PhoneticSurname, &name.m_PhoneticName})
        fits = fits && text->size() <= kTextColumnSize;
    if (!fits) {
        // The save parses the typed text again: it adds the further names,
        // or refuses the long text with its own error.
        name.SetFieldText(name.m_Name, typed);
        name.SetFieldText(name.m_Surname, QString());
        return 0;
    }
    static const QByteArray sql = InsertSql("Individual Names", kNameColumns, kNameValues);
    CRowBatches* batch = Batches();
    const qint64 id = batch ? batch->TakeKey(m_batchTables.names) : 0;
    RowValues row = batch ? RowValues(*this, *batch, m_batchTables.names)
                          : RowValues(*this, Prepared(Rows().insertName, sql.constData()));
    if (batch)
        row.Int(id);
    // The save writes every column of a name, a number never set as 0.
    for (const qint32 number : {name.m_IndID, name.m_Sequence, name.m_Type})
        row.Int(LongOrDefault(number));
    for (const QString* text : {&name.m_Name, &name.m_Surname, &name.m_SearchName, &name.m_SearchSurname,
             &name.m_PhoneticSurname, &name.m_PhoneticName})
        row.Text(*text);
    row.Int(name.m_Principal ? 1 : 0);
    for (const qint32 number : {name.m_Flags, name.m_DefiningEvent, name.m_Researcher})
        row.Int(LongOrDefault(number));
    row.Int(name.m_Surety);
    // The import's time, as the save keeping stamps writes it.
    row.Stamp(m_now);
    m_newNameText = name.m_Name;
    m_newNameSurname = name.m_Surname;
    // The set leaves its edit first, as for an event; left on no row, it
    // reloads none at the next add.
    name.CancelUpdate();
    row.Done();
    if (!batch)
        return int(m_db->GetLastInsertRowId());
    sqlite3_set_last_insert_rowid(m_db->Handle(), id);
    return int(id);
}

bool CGEDCOMLoader::InsertNewNote(const QString& refType, int owner, const QString& noteType, const QString& text)
{
    // Only the owners whose notes always live in [Notes] (no kind of theirs
    // keeps its text in a column of the owner's row).
    const bool ownRows = refType == QLatin1String("I") || refType == QLatin1String("F")
        || (refType == QLatin1String("E") && noteType != QLatin1String("S") && noteType != QLatin1String("V"));
    if (!g_preparedRows || !ownRows || owner <= 0 || noteType.size() != 1)
        return false;
    DbStatement& existing = Prepared(Rows().existingNote,
        "SELECT 1 FROM [Notes] WHERE [Ref Type] = ? AND [Ref] = ? AND [Note Type] = ? LIMIT 1");
    const auto written = [&] {
        existing.Bind(1, refType);
        existing.BindInt64(2, owner);
        existing.Bind(3, noteType);
        const bool found = existing.Step();
        existing.Reset();
        return found;
    };
    CRowBatches* batch = Batches();
    // Kept notes are looked for among the kept rows, not written for the
    // look-up: the notes stay kept till their batch fills. Their kinds and
    // types are compared byte for byte, which for the loader's own capital
    // letters agrees with the columns' order of texts.
    bool continues = false;
    if (batch) {
        const QByteArray kind = refType.toUtf8();
        const QByteArray type = noteType.toUtf8();
        continues = batch->HasKeptRow(m_batchTables.notes, {{kNoteOwnerColumn, owner}},
                        {{kNoteKindColumn, kind}, {kNoteTypeColumn, type}})
            || batch->ReadWritten(written);
    } else {
        continues = written();
    }
    if (continues)
        return false; // appended to the note it has, by the recordset's rules
    if (IsTextEmpty(text))
        return true; // an empty note makes no row

    static const QByteArray sql = InsertSql("Notes", kNoteColumns, kNoteValues);
    const qint64 key = batch ? batch->TakeKey(m_batchTables.notes) : 0;
    RowValues row = batch ? RowValues(*this, *batch, m_batchTables.notes)
                          : RowValues(*this, Prepared(Rows().insertNote, sql.constData()));
    if (batch)
        row.Int(key);
    row.Text(refType);
    row.Int(owner);
    row.Text(noteType);
    row.Text(text);
    // A note the import adds carries the database's current researcher (none
    // when it has none) and the import's time.
    if (const int researcher = m_target.GetCurrentResearcher(); researcher != 0)
        row.Int(researcher);
    else
        row.Null();
    row.Stamp(m_now);
    row.Done();
    if (batch)
        sqlite3_set_last_insert_rowid(m_db->Handle(), key);
    const int id = batch ? int(key) : int(m_db->GetLastInsertRowId());
    // A number taken again from a note deleted before may still have links.
    if ((id <= m_linkedNotesCeiling && HasTextLinks(Prepared(Rows().textLinks, kTextLinksSql), "N", "N", id))
        || HasFieldCode(text)) {
        CFieldCodesLinkSet sync(m_db);
        sync.SyncLinksForText(QStringLiteral("N"), id, text, CFieldCodesLinkSet::kRepair);
    }
    return true;
}

bool CGEDCOMLoader::InsertNewCitation(CCitationsSet& citation)
{
    // Field codes in the lead text or the rationale are linked by the save.
    if (!g_preparedRows || citation.GetEditMode() != dbEditAdd || citation.m_ID == NO_VALUE || citation.m_ID <= 0
        || HasFieldCode(citation.m_LeadText) || HasFieldCode(citation.m_Rationale))
        return false;
    // A number taken again from a citation deleted before may still have
    // links, which the save repairs.
    if (citation.m_ID <= m_linkedCitationsCeiling
        && HasTextLinks(Prepared(Rows().textLinks, kTextLinksSql), "TL", "TR", citation.m_ID))
        return false;
    qint32 eventRef = citation.m_EventRef;
    if (LongOrDefault(eventRef) == 0 && citation.m_DataItemCode >= kFirstEventItem
        && citation.m_DataItemCode <= kLastEventItem)
        eventRef = citation.m_DataItemRef;

    static const QByteArray sql = InsertSql("Citations", kCitationColumns, kCitationValues);
    CRowBatches* batch = Batches();
    RowValues row = batch ? RowValues(*this, *batch, m_batchTables.citations)
                          : RowValues(*this, Prepared(Rows().insertCitation, sql.constData()));
    const qint64 id = citation.m_ID;
    row.Int(id);
    for (const qint32 number : {citation.m_DataItemCode, citation.m_DataItemRef, citation.m_Sequence,
             citation.m_IndRef, citation.m_IndRef2, citation.m_IndRef3})
        row.Int(LongOrDefault(number));
    // The name references have no default: a name never set stays null.
    for (const qint32 number : {citation.m_NameRef, citation.m_NameRef2, citation.m_NameRef3})
        row.LongOrNull(number);
    for (const qint32 number : {eventRef, citation.m_SourceRef, citation.m_Flags})
        row.Int(LongOrDefault(number));
    for (const QString* text :
        {&citation.m_WhereInSource, &citation.m_LeadText, &citation.m_Rationale, &citation.m_ExcerptText})
        row.Text(*text);
    row.Int(citation.m_Exclude ? 1 : 0);
    row.Int(LongOrDefault(citation.m_Researcher));
    row.Int(citation.m_Support);
    row.Int(citation.m_Credibility);
    // The record's change date, as the save keeping stamps writes it.
    row.Stamp(m_recordChange);
    // The set leaves its add first, as for an event.
    citation.CancelUpdate();
    row.Done();
    if (batch)
        sqlite3_set_last_insert_rowid(m_db->Handle(), id);
    return true;
}

CGEDCOMLoader::RowValues CGEDCOMLoader::KeyedRow(int table, DbStatement& slot, const QByteArray& sql)
{
    if (CRowBatches* batch = Batches()) {
        const qint64 key = batch->TakeKey(table);
        RowValues row(*this, *batch, table);
        row.key = key;
        row.Int(key);
        return row;
    }
    return RowValues(*this, Prepared(slot, sql.constData()));
}

int CGEDCOMLoader::InsertFamilyRow(int father, int mother)
{
    if (CRowBatches* batch = Batches()) {
        // The row as it would be written now, held under the key the
        // engine would give it.
        const qint64 key = batch->TakeKey(m_batchTables.families);
        if (!m_heldFamilies.empty() && key < m_firstHeldFamily)
            WriteHeldFamilies(*batch, true); // keys gone back: those held go first
        if (m_heldFamilies.empty())
            m_firstHeldFamily = key;
        const auto index = size_t(key - m_firstHeldFamily);
        if (m_heldFamilies.size() <= index)
            m_heldFamilies.resize(index + 1);
        m_heldFamilies[index] = HeldFamily{father, mother, 0, m_stampResearcher, m_now, true, false};
        sqlite3_set_last_insert_rowid(m_db->Handle(), key);
        return int(key);
    }
    static const QByteArray sql = InsertSql("Families", kFamilyColumns, kFamilyValues);
    RowValues row(*this, Prepared(Rows().insertFamily, sql.constData()));
    row.Int(father);
    row.Int(mother);
    row.Int(m_stampResearcher);
    row.Time(m_now);
    return row.DoneKeyed();
}

bool CGEDCOMLoader::CompleteHeldFamily(int id, const FamilyParts& parts, const DbDateTime& change, int researcher)
{
    CRowBatches* batch = Batches();
    if (!batch || id < m_firstHeldFamily || id - m_firstHeldFamily >= qint64(m_heldFamilies.size()))
        return false;
    HeldFamily& held = m_heldFamilies[size_t(id - m_firstHeldFamily)];
    if (!held.held)
        return false;
    held = HeldFamily{parts.father, parts.mother, parts.children, researcher, change, true, true};
    WriteHeldFamilies(*batch, false);
    return true;
}

void CGEDCOMLoader::WriteHeldFamilies(CRowBatches& batch, bool all)
{
    while (!m_heldFamilies.empty()) {
        const HeldFamily family = m_heldFamilies.front();
        if (family.held && !all && !family.complete)
            break;
        // Out of the held rows before it is written: a failed write ends
        // the load, which drops the rest.
        const qint64 key = m_firstHeldFamily++;
        m_heldFamilies.pop_front();
        if (!family.held)
            continue;
        RowValues row(*this, batch, m_batchTables.families);
        row.Int(key);
        row.Int(family.father);
        row.Int(family.mother);
        row.Int(family.children);
        row.Int(family.researcher);
        row.Time(family.change);
        row.Done();
    }
}

int CGEDCOMLoader::InsertChildLink(int child, int family, int flags)
{
    static const QByteArray sql = InsertSql("Child to Family Links", kChildLinkColumns, kChildLinkValues);
    RowValues row = KeyedRow(m_batchTables.childLinks, Rows().insertChildLink, sql);
    row.Int(child);
    row.Int(family);
    row.Int(flags);
    row.Int(m_stampResearcher);
    row.Time(m_now);
    return row.DoneKeyed();
}

int CGEDCOMLoader::InsertSpouseLink(int spouse, int family)
{
    static const QByteArray sql = InsertSql("Spouse to Family Links", kSpouseLinkColumns, kSpouseLinkValues);
    RowValues row = KeyedRow(m_batchTables.spouseLinks, Rows().insertSpouseLink, sql);
    row.Int(spouse);
    row.Int(family);
    row.Int(m_stampResearcher);
    row.Time(m_now);
    return row.DoneKeyed();
}

void CGEDCOMLoader::InsertIndividualRow(const CIndividualsSet& person)
{
    // The person's key is the file's: the engine gives none.
    static const QByteArray sql = InsertSql("Individuals", kIndividualColumns, kIndividualValues);
    CRowBatches* batch = Batches();
    RowValues row = batch ? RowValues(*this, *batch, m_batchTables.individuals)
                          : RowValues(*this, Prepared(Rows().insertIndividual, sql.constData()));
    row.Int(person.m_ID);
    row.Text(person.m_Name.left(255));
    row.Text(person.m_Surname.left(255));
    row.Text(person.m_SearchName);
    row.Text(person.m_SearchSurname);
    row.Text(person.m_Sex.isEmpty() ? QStringLiteral("U") : person.m_Sex);
    row.Int(person.m_Surety);
    row.Int(person.m_Researcher);
    row.Time(m_recordChange);
    for (const qint32 number : {person.m_FromDate, person.m_Sequence, person.m_ToDate, person.m_Generation})
        row.Int(LongOrZero(number));
    row.Done();
    // The engine's record of the last row added, as the single row leaves it.
    if (batch)
        sqlite3_set_last_insert_rowid(m_db->Handle(), person.m_ID);
}

void CGEDCOMLoader::InsertIndividualFlag(int person, int flag)
{
    // The flags' unique index refuses a pair the person has; batched, each
    // row of the statement is refused or taken on its own, as alone.
    static const QByteArray sql
        = InsertSql("Individual Flags", kIndividualFlagColumns, kIndividualFlagValues, kIndividualFlagVerb);
    CRowBatches* batch = Batches();
    RowValues row = batch ? RowValues(*this, *batch, m_batchTables.individualFlags)
                          : RowValues(*this, Prepared(Rows().insertIndividualFlag, sql.constData()));
    row.Int(person);
    row.Int(flag);
    row.Done();
}

void CGEDCOMLoader::UseRowBatches(int rowsPerStatement)
{
    g_rowsPerStatement = rowsPerStatement;
}

void CGEDCOMLoader::StartRowBatches()
{
    m_batches.reset();
    if (g_rowsPerStatement <= 0 || !g_preparedRows)
        return;
    m_batches = std::make_unique<CRowBatches>(m_db->Handle(), g_rowsPerStatement);
    const auto row = [](const char* values) { return QByteArray("(") + values + ")"; };
    const auto keyedRow = [&](const char* values) { return row(Keyed(values, true).constData()); };
    CRowBatches& b = *m_batches;
    m_batchTables.events = b.AddTable("Events", kEventColumns, row(kEventValues).constData(), kEventParams);
    m_batchTables.citations
        = b.AddTable("Citations", kCitationColumns, row(kCitationValues).constData(), kCitationParams);
    m_batchTables.names = b.AddTable("Individual Names", Keyed(kNameColumns, false).constData(),
        keyedRow(kNameValues).constData(), kNameParams + 1);
    m_batchTables.notes = b.AddTable("Notes", Keyed(kNoteColumns, false).constData(), keyedRow(kNoteValues).constData(),
        kNoteParams + 1);
    m_batchTables.families = b.AddTable("Families", kHeldFamilyColumns, row(kHeldFamilyValues).constData(),
        kHeldFamilyParams);
    m_heldFamilies.clear();
    b.SetHeldRows(m_batchTables.families, [this, &b] { WriteHeldFamilies(b, true); });
    m_batchTables.childLinks = b.AddTable("Child to Family Links", Keyed(kChildLinkColumns, false).constData(),
        keyedRow(kChildLinkValues).constData(), kChildLinkParams + 1);
    m_batchTables.spouseLinks = b.AddTable("Spouse to Family Links", Keyed(kSpouseLinkColumns, false).constData(),
        keyedRow(kSpouseLinkValues).constData(), kSpouseLinkParams + 1);
    m_batchTables.individuals
        = b.AddTable("Individuals", kIndividualColumns, row(kIndividualValues).constData(), kIndividualParams);
    m_batchTables.individualFlags = b.AddTable("Individual Flags", kIndividualFlagColumns,
        row(kIndividualFlagValues).constData(), kIndividualFlagParams, kIndividualFlagVerb);
    b.Start();
}

void CGEDCOMLoader::FinishRowBatches()
{
    if (!m_batches)
        return;
    // Ended whatever the writing does: the load stops on a failure.
    const std::unique_ptr<CRowBatches> batches = std::move(m_batches);
    batches->Finish();
}

void CGEDCOMLoader::AbandonRowBatches()
{
    m_heldFamilies.clear();
    if (m_batches)
        m_batches->Abandon();
    m_batches.reset();
}
