/*
 * Reads, writes, copies, merges and deletes the notes of records, each named by owner letter,
 * owner number and note type. GetNoteText and SetNoteText first ask FindOwnerColumn whether the
 * owner's own row keeps the text; otherwise it is in [Notes], where several rows may make up one
 * note. DeleteNote removes a note with its citations, links and window mark, DeleteNoteRow a bare
 * row with its links. GetNoteKind turns the letters into the number that deletion, labels and the
 * search for the owner's window rest on. LocateOwner, GetOwnerDisplayName, GetNoteLabel and
 * CheckOwner read the current row.
 */
#include "model/NotesSet.h"

#include "model/RecordsetOwner.h"
#include "model/CopiedRow.h"
#include "model/NoteMarkup.h"
#include "foundation/CitationMarkers.h"
#include "foundation/NameText.h"
#include "foundation/RtfDocumentReader.h"
#include "foundation/RtfPlainTextReader.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/MessageBoxes.h"
#include "model/CitationsSet.h"
#include "model/ChildtoFamSet.h"
#include "model/EventsSet.h"
#include "model/FamSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/MediaSet.h"
#include "model/PlacesNamesSet.h"
#include "model/PlacesSet.h"
#include "model/RecordLookups.h"
#include "model/ReferenceCatalogue.h"
#include "model/ResearchersSet.h"
#include "model/SourcesSet.h"
#include "foundation/StringLoader.h"
#include "platform/FormatText.h"
#include "platform/ProgramLog.h"
#include "model/FieldCodesLinkSet.h"
#include "model/ListLinksSet.h"
#include "model/RecordKinds.h"
#include "model/RecordTransaction.h"
#include "model/ViewKind.h"
#include "foundation/RichText.h"
#include <QObject>

#include <memory>
#include <utility>

namespace {

// White space in front of the header is allowed, so code that edits the text by position trims it
// first, as the join below does.
bool IsRtf(const QString& text)
{
    return text.trimmed().startsWith(QLatin1String("{\\rtf"));
}

// Plain text written as RTF text: control characters escaped, characters
// beyond ASCII as \u with a "?" fallback.
QString EscapeForRtf(const QString& plain)
{
    QString out;
    out.reserve(plain.size() + 8);
    for (const QChar c : plain) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\n')) {
            // The blank ends the control word; a letter directly behind it would be read as part
            // of it.
            out += QStringLiteral("\\line ");
        } else if (c == QLatin1Char('\r')) {
            // Dropped, so that a CR LF pair leaves just the one \line of its LF.
            continue;
        } else if (u > 127) {
            out += QStringLiteral("\\u%1?").arg(qint16(u));
        } else {
            out += c;
        }
    }
    return out;
}

// Joins a kept note and a merged note with a blank between. Two plain texts
// stay plain; when either is rich text the result is one valid RTF document:
// the kept note's document (or the kept plain text in a new one) with the
// merged note's text appended inside its outer group.
QString JoinNoteTextsOf(const QString& kept, const QString& merged)
{
    // A blank side gives way to the other one, which is returned untouched with its formatting.
    // Two blank texts give back the kept one.
    if (merged.trimmed().isEmpty())
        return kept;
    if (kept.trimmed().isEmpty())
        return merged;
    if (!IsRtf(kept) && !IsRtf(merged)) {
        QString joined = kept;
        AppendWord(joined, merged);
        return joined;
    }
    // From here on the merged note is plain text: its formatting does not survive when the kept
    // note has text of its own.
    const QString mergedPlain = IsRtf(merged) ? CRtfPlainTextReader::ToPlainText(merged) : merged;
    QString base = IsRtf(kept) ? kept.trimmed() : QStringLiteral("{\\rtf1\\ansi\\deff0 ") + EscapeForRtf(kept) + QLatin1Char('}');
    CRtfDocumentReader check;
    // In a well-formed document the last closing brace ends the outer group, so text put in front
    // of it still belongs to the document. Read checks base before that is relied on.
    const qsizetype close = base.lastIndexOf(QLatin1Char('}'));
    if (close < 0 || !check.Read(base)) {
        // A damaged kept document: keep both texts as plain text rather than
        // write something no reader can take.
        QString joined = CRtfPlainTextReader::ToPlainText(kept);
        AppendWord(joined, mergedPlain);
        return joined;
    }
    base.insert(close, QLatin1Char(' ') + EscapeForRtf(mergedPlain));
    return base;
}

} // namespace

QString CNotesSet::JoinTexts(const QString& kept, const QString& merged)
{
    return JoinNoteTextsOf(kept, merged);
}

CNotesSet::CNotesSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindNote;
}

QString CNotesSet::GetDefaultSQL() const
{
    return QStringLiteral("[Notes]");
}

void CNotesSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Long(QStringLiteral("[Ref]"), m_Ref);
    fx.Text(QStringLiteral("[Note Type]"), m_NoteType);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Text(QStringLiteral("[Note]"), m_Note);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

// ---- Notes kept in the owner row --------------------------------------------

namespace {

// A note type that its owner keeps in a column of its own row.
struct OwnerColumn
{
    char refType;
    char noteType;
    const char* table;
    const char* column; // empty: claimed, but no column (reads and writes do nothing)
    // When true and the owner's row is missing, the pair is not claimed and the note is looked for
    // in [Notes].
    bool onlyWhenRowExists;
};

// Event tags, templates and roles claim their letters only when the row
// exists; the others whether or not it does. Y and Z with a negative owner
// name the event tag of the absolute value (table "Event Tags" below).
const OwnerColumn kOwnerColumns[] = {
    {'E', 'S', "Events", "Sentence", false}, {'E', 'V', "Events", "Reverse", false},
    {'H', 'G', "Research", "Description", false},
    {'J', 'D', "Project Objectives", "Description", false},
    {'K', 'G', "Correspondence", "Description", false},
    {'M', 'D', "Multimedia", "Description", false},
    {'Q', 'G', "Searches", "Description", false}, {'Q', 'F', "Searches", "Findings", false},
    {'S', 'F', "Sources", "Citation Text", false}, {'S', 'S', "Sources", "Secondary Citation Text", false},
    {'S', 'B', "Sources", "Bibliography Text", false}, {'S', 'E', "Sources", "Source Text", false},
    {'T', 'L', "Citations", "Lead Text", false}, {'T', 'X', "Citations", "", false},
    {'T', 'R', "Citations", "Rationale", false},
    {'U', 'G', "Source Templates", "Notes", false},
    {'V', 'B', "Event Tags", "Brief Forward", true}, {'V', 'D', "Event Tags", "Witnessed", true},
    {'V', 'F', "Event Tags", "Sentence", true}, {'V', 'G', "Event Tags", "Notes", true},
    {'V', 'R', "Event Tags", "Reverse", true}, {'V', 'V', "Event Tags", "Brief Reverse", true},
    {'V', 'W', "Event Tags", "Witness Event", true}, {'V', 'X', "Event Tags", "Definition", true},
    {'Y', 'B', "Event Templates", "Brief Forward", true}, {'Y', 'F', "Event Templates", "Forward", true},
    {'Y', 'R', "Event Templates", "Reverse", true}, {'Y', 'V', "Event Templates", "Brief Reverse", true},
    {'Z', 'W', "Event Roles", "Template", true},
};

// The owner column of the note; none when the note belongs in [Notes].
const OwnerColumn* FindOwnerColumn(DbDatabase* db, const QString& refType, int ref, const QString& noteType)
{
    // The table is keyed by single letters; a longer or empty name can only belong to a note in
    // [Notes].
    if (refType.size() != 1 || noteType.size() != 1 || !db)
        return nullptr;
    // The letter searched for can differ from the one passed: Z, W and owner -12 turn into V, W,
    // which is [Witness Event] of row 12 in [Event Tags].
    char letter = refType.at(0).toLatin1();
    // A template or role note of a negative owner is the event tag's.
    if ((letter == 'Y' || letter == 'Z') && ref < 0)
        letter = 'V';
    const char type = noteType.at(0).toLatin1();
    // No pair of letters occurs twice in the table, so the first match decides and the search can
    // stop there.
    for (const OwnerColumn& owner : kOwnerColumns) {
        if (owner.refType != letter || owner.noteType != type)
            continue;
        // The row is looked up by the absolute number, because a tag named by a negated number is
        // stored under the positive one.
        if (owner.onlyWhenRowExists
            && !db->QueryValue(QStringLiteral("SELECT 1 FROM [%1] WHERE [ID] = ?").arg(QLatin1String(owner.table)),
                      {qAbs(ref)}).isValid())
            return nullptr;
        return &owner;
    }
    return nullptr;
}

// The first row of a note and the rows that continue it, in [ID] order.
QList<QVariantList> NoteRows(DbDatabase* db, const QString& refType, int ref, const QString& noteType)
{
    // The [ID] order decides which row is the first: its number stands for the whole note, and its
    // text leads when the parts are joined.
    DbStatement& stmt = db->CachedStatement(QStringLiteral(
        "SELECT [ID], [Note] FROM [Notes] WHERE [Ref Type] = ? AND [Ref] = ? AND [Note Type] = ? ORDER BY [ID]"));
    stmt.Bind(1, refType);
    stmt.BindInt64(2, ref);
    stmt.Bind(3, noteType);
    QList<QVariantList> rows;
    while (stmt.Step())
        rows.append({stmt.Int64(0), stmt.Text(1)});
    // The cached statement outlives this call, so it is reset once its rows are copied out.
    stmt.Reset();
    return rows;
}

} // namespace

// ---- Notes of a record ----------------------------------------------------

int CNotesSet::GetNoteText(const QString& refType, int ref, const QString& noteType, QString& out)
{
    // There are three kinds of answer: the [ID] of the note's first row, -1 for a text kept in the
    // owner's row, which has no note number, and 0 for no text. Callers therefore compare with 0
    // instead of testing for a positive number.
    DbDatabase* db = GetDatabase();
    if (const OwnerColumn* owner = FindOwnerColumn(db, refType, ref, noteType)) {
        // A claimed pair without a column (T, X) reads nothing. As out then keeps what was passed
        // in and also decides the result, a caller passes an empty string unless it wants its own
        // text to count.
        if (*owner->column) {
            const QList<QVariantList> row = db->Query(QStringLiteral("SELECT [%1] FROM [%2] WHERE [ID] = ?")
                                                          .arg(QLatin1String(owner->column), QLatin1String(owner->table)),
                {qAbs(ref)});
            // A missing owner row leaves the text as the caller passed it.
            if (!row.isEmpty())
                out = row.first().value(0).toString();
        }
        return out.isEmpty() ? 0 : -1;
    }
    out.clear();
    const QList<QVariantList> rows = NoteRows(db, refType, ref, noteType);
    for (const QVariantList& row : rows) {
        const QString text = row.value(1).toString();
        // The first row with text starts the note and loses its leading blanks; later rows follow
        // behind a line break. The rows " a" and "b" give a\line b.
        if (out.isEmpty()) {
            out = text;
            qsizetype blanks = 0;
            while (blanks < out.size() && out.at(blanks) == QLatin1Char(' '))
                ++blanks;
            out.remove(0, blanks);
        } else {
            out += QStringLiteral("\\line ") + text;
        }
    }
    // \cf1 is the RTF control word for text colour 1. Callers get the text without it, so a text
    // read here and saved again loses it in the table as well.
    out.remove(QStringLiteral("\\cf1"));
    // Rows can exist and still count as no note when IsTextEmpty finds nothing in their joined
    // text. SetNoteText looks at the rows themselves and would still reuse them.
    if (rows.isEmpty() || IsTextEmpty(out)) {
        out.clear();
        return 0;
    }
    return rows.first().value(0).toInt();
}

// Stores the text as the one note of this type. The result counts what was added or deleted and is
// no success flag: 1 for a new note, but 0 when a single-row text is changed, left alone, stored
// in the owner's row or refused. A blank text deletes the note.
int CNotesSet::SetNoteText(const QString& refType, int ref, const QString& noteType, const QString& text,
    const QString& /*secondText*/, int flags)
{
    DbDatabase* db = GetDatabase();
    if (!db || ref == NO_VALUE)
        return 0;
    if (const OwnerColumn* owner = FindOwnerColumn(db, refType, ref, noteType)) {
        // An empty text sets the column to NULL. When the owner's row is missing the statement
        // changes nothing, and no row is made in [Notes] instead.
        if (*owner->column)
            db->Execute(QStringLiteral("UPDATE [%2] SET [%1] = ? WHERE [ID] = ?")
                            .arg(QLatin1String(owner->column), QLatin1String(owner->table)),
                {text.isEmpty() ? QVariant() : QVariant(text), qAbs(ref)});
        return 0;
    }
    // FindByID, AddNew and Edit below need an open set; the owner-column branch above works on the
    // database alone.
    if (!IsOpen())
        Open();
    if (!CanUpdate())
        return 0;
    const QList<QVariantList> rows = NoteRows(db, refType, ref, noteType);
    const bool blank = IsTextEmpty(text);
    if (rows.isEmpty()) {
        if (blank)
            return 0;
        AddNew();
        // The edit mode tells whether a new row was really begun. After Update the same test is
        // made the other way: anything but dbEditNone means the row was not saved.
        if (GetEditMode() != dbEditAdd)
            return 0;
        SetFieldText(m_RefType, refType);
        SetFieldLong(m_Ref, ref);
        SetFieldText(m_NoteType, noteType);
        SetFieldText(m_Note, text);
        Update();
        if (GetEditMode() != dbEditNone)
            return 0;
        // Adding leaves the set on the row it stood on before, so it is moved to the new note,
        // whose values the caller then finds in the members.
        SetBookmarkSafe(GetLastModifiedBookmark());
        return 1;
    }
    int count = 0;
    const int first = rows.first().value(0).toInt();
    // The first row goes through DeleteNote, which also takes the citations and the window mark;
    // the rows continuing it need only DeleteNoteRow below.
    if (blank) {
        count += DeleteNote(first);
    } else if (rows.first().value(1).toString() != text && FindByID(first)) {
        Edit();
        SetFieldText(m_Note, text);
        Update();
    }
    // The new text stands for the whole note. Rows that continued the old one would be appended to
    // it at the next reading, so they go unless the caller asks to keep them. A note of three rows
    // given a new text keeps one, and the result is 2.
    if (!(flags & kKeepFurtherRows)) {
        for (qsizetype i = 1; i < rows.size(); ++i)
            count += DeleteNoteRow(*db, rows.at(i).value(0).toInt());
    }
    return count;
}

// Saves the row and then hands its text on for the field-code links. A write to [Notes] by plain
// SQL, as in ConvertBracketMarkers, goes past this step.
void CNotesSet::Update()
{
    // The text as written: after adding, the set stands again on the row it
    // stood on before.
    const QList<QPair<QString, QString>> texts {{QStringLiteral("N"), m_Note}};
    CIDNameSet::Update();
    CFieldCodesLinkSet::SyncSavedTexts(*this, texts);
}

void CNotesSet::DropFieldCodeLinks(DbDatabase& db, int id)
{
    db.Execute(QStringLiteral("DELETE FROM [Field Codes Link] WHERE [Note Ref Type] = 'N' AND [Note Ref] = ?"), {id});
}

// Deletes a row by number without moving the set. Citations and the window mark are left alone,
// and no all-or-nothing run is started, so a caller that needs one wraps the call. The links go
// before the row; the result is 0 when no row has the number.
int CNotesSet::DeleteNoteRow(DbDatabase& db, int id)
{
    DropFieldCodeLinks(db, id);
    CListLinksSet(&db).DeleteLinksOfRecord(QStringLiteral("O"), id);
    return db.Execute(QStringLiteral("DELETE FROM [Notes] WHERE [ID] = ?"), {id});
}

// An id of 0 stands for the current row; a negative id, or 0 without a current row, deletes
// nothing. The result adds up the citations, the list entries and the note itself, so it can
// exceed 1: callers test it for more than 0 and do not read it as a number of notes.
int CNotesSet::DeleteNote(int id)
{
    if (id == 0)
        id = (IsOpen() && !IsEOF() && !IsBOF()) ? m_ID : 0;
    if (id <= 0)
        return 0;
    if (!IsOpen())
        Open();
    // Position first: the kind and the owner are read from the note's own row.
    if (!FindByID(id))
        return 0;
    DbDatabase* db = GetDatabase();
    // Kind and owner are copied out now because the members follow the current row, which may
    // change before the note itself is deleted.
    const int kind = GetNoteKind(m_RefType, m_NoteType);
    const int owner = m_Ref;
    int count = 0;
    const bool done = RunAllOrNothing(db, [&] {
        // Citations are found by kind and owner, not by note number. Kind 43, the note of a
        // citation itself, and letters without a kind skip this step.
        if (kind != 43 && kind > 0)
            count += CCitationsSet(db).DeleteDataItemCitations(kind, owner);
        count += CListLinksSet(db).DeleteLinksOfRecord(QStringLiteral("O"), id);
        DropFieldCodeLinks(*db, id);
        // Delete works on the current row, so the note is found once more after the other
        // deletions. If it cannot be found, false makes the whole run fail and the method returns
        // 0.
        if (!FindByID(id))
            return false;
        Delete();
        ++count;
        return true;
    });
    if (!done)
        return 0;
    // The mark is set only after the run has succeeded, so a note that stayed is not shown as
    // removed.
    if (CRecordsetOwner* document = GetRecordsetDocument(this))
        document->SetRecordMark(id, kViewNotes, CRecordsetOwner::kMarkRemove);
    return count;
}

int CNotesSet::GetCitationMarkerSurety(const QString& refType, int ref, const QString& noteType, int citation)
{
    QString text;
    int suffix = 0;
    // The number behind the marker is drawn into the range 0 to 5, so a 9 counts as 5. A missing
    // note and a missing marker both answer 0, the same as a marker with the number 0.
    if (GetNoteText(refType, ref, noteType, text) == 0 || !FindFootnoteCode(text, citation, &suffix))
        return 0;
    return qBound(0, suffix, 5);
}

bool CNotesSet::SetCitationMarkerSuffix(const QString& refType, int ref, const QString& noteType, int citation, int value)
{
    QString text;
    // The -1 that GetNoteText gives for a text in the owner's row passes this test, so markers in
    // such texts are changed as well.
    if (GetNoteText(refType, ref, noteType, text) == 0 || !FindFootnoteCode(text, citation))
        return false;
    QString changed = text;
    SetFootnoteMarkerSuffix(changed, citation, value > 0 ? value : 0);
    // A marker that already has the number counts as success, without a write.
    if (changed == text)
        return true;
    // SetNoteText answers 0 for a changed text too, so only an exception is taken as failure here.
    // The flags are 0 because the text holds all rows of the note joined and has to replace them
    // all.
    try {
        SetNoteText(refType, ref, noteType, changed, QString(), 0);
        return true;
    } catch (const DbException&) {
        return false;
    }
}

// Hands the notes of one owner to another, or deletes them when newRef is below 1. Only rows of
// [Notes] are reached, not texts kept in the owner's own row. Each branch is one run, and a failed
// run answers 0 although the count had already grown.
int CNotesSet::ReplaceRef(const QString& refType, int oldRef, int newRef)
{
    DbDatabase* db = GetDatabase();
    if (newRef < 1) {
        // Each note goes with its citations, list entries and mark.
        int count = 0;
        const QList<QVariantList> ids
            = db->Query(QStringLiteral("SELECT [ID] FROM [Notes] WHERE [Ref Type] = ? AND [Ref] = ? ORDER BY [ID]"),
                {refType, oldRef});
        // DeleteNote starts a run of its own inside this one, so RunAllOrNothing has to allow
        // nesting.
        const bool done = RunAllOrNothing(db, [&] {
            // DeleteNote also counts citations and links; each success is reduced to 1 so that the
            // result is a number of rows deleted from [Notes].
            for (const QVariantList& row : ids)
                count += DeleteNote(row.value(0).toInt()) > 0 ? 1 : 0;
            return true;
        });
        return done ? count : 0;
    }
    int count = 0;
    const bool done = RunAllOrNothing(db, [&] {
        count = MoveNotes(refType, oldRef, newRef);
        return true;
    });
    return done ? count : 0;
}

// Merges the shared note types before moving the rest, because the closing UPDATE takes every row
// still under the old number and would give the new record a second note of the same type. It
// starts no run itself; ReplaceRef puts one around it, so that a stop halfway does not leave the
// notes split between both records.
int CNotesSet::MoveNotes(const QString& refType, int oldRef, int newRef)
{
    // A note type both records have becomes one note of the new record with
    // both texts; a record has one note of each type.
    DbDatabase* db = GetDatabase();
    int count = 0;
    // IS also matches two NULL note types, which = would not. The numbered parameters let one
    // owner letter serve both halves of the query.
    const QList<QVariantList> shared = db->Query(
        QStringLiteral("SELECT DISTINCT [Note Type] FROM [Notes] AS o WHERE [Ref Type] = ?1 AND [Ref] = ?2 AND EXISTS "
                       "(SELECT 1 FROM [Notes] AS n WHERE n.[Ref Type] = ?1 AND n.[Ref] = ?3 "
                       "AND n.[Note Type] IS o.[Note Type])"),
        {refType, oldRef, newRef});
    for (const QVariantList& row : shared) {
        const QString noteType = row.value(0).toString();
        QString kept;
        QString merged;
        GetNoteText(refType, newRef, noteType, kept);
        GetNoteText(refType, oldRef, noteType, merged);
        // The receiving record's text leads and the other one follows. The old rows are deleted
        // only after the joined text has been written.
        count += SetNoteText(refType, newRef, noteType, JoinTexts(kept, merged), QString(), 0);
        for (const QVariantList& mergedRow : db->Query(
                 QStringLiteral("SELECT [ID] FROM [Notes] WHERE [Ref Type] = ? AND [Ref] = ? AND [Note Type] IS ?"),
                 {refType, oldRef, row.value(0)}))
            count += DeleteNoteRow(*db, mergedRow.value(0).toInt());
    }
    // With G and R notes on the old record and a one-row G note on the new one, G is merged and
    // its old row deleted (1), R is moved (1), and the result is 2.
    return count
        + db->Execute(QStringLiteral("UPDATE [Notes] SET [Ref] = ? WHERE [Ref Type] = ? AND [Ref] = ?"),
            {newRef, refType, oldRef});
}

// Where a letter has two numbers, only note type R picks the second and any other type the first.
// P and Q differ: P gives 37 for G alone, Q gives 75 for F alone. Letters without a case, among
// them J, Y and Z, give -1 even though they have owner columns. DeleteNote, LocateOwner,
// IsPersonNoteKind and NoteLabel compare these numbers, so a change here has to be made there too.
int CNotesSet::GetNoteKind(const QString& refType, const QString& noteType)
{
    if (refType.size() != 1)
        return -1;
    const bool research = noteType == QLatin1String("R");
    switch (refType.at(0).toLatin1()) {
    case 'I': return research ? 2 : 1;
    case 'N': return research ? 5 : 4;
    case 'C': return research ? 10 : 9;
    case 'F': return research ? 14 : 13;
    case 'E': return research ? 18 : 17;
    case 'M': return 33;
    case 'A': return research ? 36 : 35;
    case 'P': return noteType == QLatin1String("G") ? 37 : 38;
    case 'X': return 42;
    case 'T': return 43;
    case 'K': return 44;
    case 'V': return 47;
    case 'H': return 59;
    case 'R': return 60;
    case 'S': return 62;
    case 'U': return 63;
    case 'Q': return noteType == QLatin1String("F") ? 75 : 74;
    default: return -1;
    }
}

namespace {

// The first positive id of a row's columns, in order; 0 when none is.
int FirstPositive(const QVariantList& values)
{
    // NULL, 0 and negative numbers are passed over, so the column order of a query is its order of
    // preference: 0, 12, 15 gives 12. An empty row gives 0.
    for (const QVariant& value : values)
        if (value.toInt() > 0)
            return value.toInt();
    return 0;
}

} // namespace

// Tells which window, record, page and sub-record show the owner of the current note. Many notes
// hang on something below a record, such as a name or an event; the row of that thing then leads
// to the record, and the thing itself becomes the sub-record. The record starts at 0, and a
// look-up that finds nothing leaves it there, which ends in a message and false.
bool CNotesSet::LocateOwner(int* viewKind, int* recordId, int* pageIndex, int* subRecordId)
{
    *viewKind = -1;
    *recordId = 0;
    *pageIndex = -1;
    *subRecordId = -1;
    DbDatabase* db = GetDatabase();
    const int kind = GetNoteKind(m_RefType, m_NoteType);
    const int ref = m_Ref;
    // Gives the first row of the query, or an empty list without a database or a match, which
    // FirstPositive turns into 0.
    auto row = [db](const char* sql, int id) {
        return db ? db->Query(QString::fromLatin1(sql), {id}).value(0) : QVariantList();
    };
    switch (kind) {
    // The note's owner is the individual itself, so its number is used directly and no sub-record
    // is set.
    case 1:
    case 2: *viewKind = 0; *pageIndex = 8; *recordId = ref; break;
    case 4:
    case 5:
        *viewKind = 0; *pageIndex = 2; *subRecordId = ref;
        *recordId = FirstPositive(row("SELECT [Ind ID] FROM [Individual Names] WHERE [ID] = ?", ref));
        break;
    case 9:
    case 10:
        *viewKind = 0; *pageIndex = 4; *subRecordId = ref;
        *recordId = FirstPositive(row("SELECT [Child Ref] FROM [Child to Family Links] WHERE [ID] = ?", ref));
        break;
    // A family is shown on the page of a person: the father when there is one, otherwise the
    // mother.
    case 13:
    case 14:
        *viewKind = 0; *pageIndex = 5; *subRecordId = ref;
        *recordId = FirstPositive(row("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?", ref));
        break;
    // The three person columns are tried in the order of the query: with [Other] 0, [Primary] 12
    // and [Spouse] 15, person 12 is opened.
    case 17:
    case 18:
        *viewKind = 0; *pageIndex = 6; *subRecordId = ref;
        *recordId = FirstPositive(row("SELECT [Other], [Primary], [Spouse] FROM [Events] WHERE [ID] = ?", ref));
        break;
    case 33: *viewKind = 51; *pageIndex = 0; *recordId = ref; break;
    case 35:
    case 36:
        *viewKind = 54; *pageIndex = 1; *subRecordId = ref;
        *recordId = FirstPositive(row("SELECT [Place ID] FROM [Place Names] WHERE [ID] = ?", ref));
        break;
    // Notes of the place itself go to page 3 without a sub-record, while notes of one of its names
    // (35, 36) go to page 1 with that name selected.
    case 37:
    case 38: *viewKind = 54; *pageIndex = 3; *recordId = ref; break;
    case 42: {
        // A contact's note opens the record of the contact's first link.
        const QVariantList link = db ? db->Query(QStringLiteral("SELECT [Ref Type], [Ref] FROM [Contact Links]"
                                                                " WHERE [Contact Ref] = ? ORDER BY rowid LIMIT 1"), {ref}).value(0)
                                     : QVariantList();
        *recordId = link.value(1).toInt();
        // Link type P leads to a place, R to a researcher and any other to an individual. Without
        // a link the type is empty and the individual's window is chosen, but the record stays 0
        // and the method still returns false.
        const QString type = link.value(0).toString();
        if (type == QLatin1String("P")) {
            *viewKind = 54; *pageIndex = 2;
        } else if (type == QLatin1String("R")) {
            *viewKind = 60; *pageIndex = 1; *subRecordId = ref;
        } else {
            *viewKind = 0; *pageIndex = 7; *subRecordId = ref;
        }
        break;
    }
    case 43: *viewKind = 43; *recordId = ref; break;
    case 60: *viewKind = 60; *pageIndex = 0; *recordId = ref; break;
    case 62: *viewKind = 62; *pageIndex = 4; *recordId = ref; break;
    // Kinds without a case, such as 44, 47 and 63, keep record 0 and end in the message below.
    default: break;
    }
    if (*recordId > 0)
        return true;
    // A letter without a kind is reported with the note alone. For a known kind the message also
    // lists how far the search came, with the owner number from the note, as the record found is
    // 0.
    ShowErrorText(kind < 0
            ? QObject::tr("Note %1 (%2, %3) belongs to no record that a window shows.").arg(m_ID).arg(m_RefType, m_NoteType)
            : QObject::tr("The record that note %1 (%2, %3) belongs to was not found: kind %4, window %5, page %6, record %7.")
                  .arg(m_ID).arg(m_RefType, m_NoteType).arg(kind).arg(*viewKind).arg(*pageIndex).arg(ref));
    return false;
}

// True for notes of individuals, names, child links, families and events, and for multimedia (33).
// Contacts (42) are not included, although LocateOwner can open an individual for them.
bool CNotesSet::IsPersonNoteKind(int kind)
{
    for (int person : {1, 2, 4, 5, 9, 10, 13, 14, 17, 18, 33}) {
        if (kind == person)
            return true;
    }
    return false;
}

namespace {

// The position in this list is the index that GetNoteTypeIndex returns and SetNoteTypeFromIndex
// takes. A name inserted in the middle would shift the numbers 2, 10 and 15 that are tested there.
const char* const kNoteTypeNames[] = {"None", "General", "Research", "Evidence", "Transcript", "Extract", "Abstract",
    "Definition", "Comment", "Findings", "Caption", "Annotation", "Excerpt", "Leadtext", "Locater", "Content"};

} // namespace

// An unknown name gives 0, the same as None.
int CNotesSet::GetNoteTypeIndex(const QString& name)
{
    for (int i = 0; i < int(std::size(kNoteTypeNames)); ++i) {
        if (name.compare(QLatin1String(kNoteTypeNames[i]), Qt::CaseInsensitive) == 0)
            return i;
    }
    return 0;
}

// The names shrink to three stored letters: Research (2) gives R, Caption (10) and Content (15)
// give C, the others G. An index of 0 or beyond 15 is treated as 1, so None is stored as General.
void CNotesSet::SetNoteTypeFromIndex(int index)
{
    if (index < 1 || index > 15)
        index = 1;
    SetFieldText(m_NoteType, index == 2 ? QStringLiteral("R") : (index == 10 || index == 15) ? QStringLiteral("C")
                                                                                         : QStringLiteral("G"));
}

QString CNotesSet::GetDisplayName()
{
    QString text = IsRtf(m_Note) ? CRtfPlainTextReader::ToPlainText(m_Note) : m_Note;
    // A text of 251 characters is cut to 247 and three dots, 250 in all; one of exactly 250 stays
    // whole.
    if (text.size() > 250)
        text = text.left(247) + QStringLiteral("...");
    return text;
}

int CNotesSet::PurgeEmptyNotes()
{
    static bool running = false;
    // A purge called while another is under way returns 0 at once and leaves the work to the
    // first.
    if (running)
        return 0;
    running = true;
    int count = 0;
    // The numbers are gathered first and the rows deleted afterwards in one run. Each row is
    // judged by itself, so a blank row that merely continues a note goes too, and the note's other
    // rows stay.
    QList<int> blank;
    for (const QVariantList& row : GetDatabase()->Query(QStringLiteral("SELECT [ID], [Note] FROM [Notes] ORDER BY [ID]"))) {
        if (IsTextEmpty(row.value(1).toString()))
            blank.append(row.value(0).toInt());
    }
    RunAllOrNothing(GetDatabase(), [&] {
        for (int id : std::as_const(blank))
            count += GetDatabase()->Execute(QStringLiteral("DELETE FROM [Notes] WHERE [ID] = ?"), {id});
        return true;
    });
    running = false;
    return count;
}

// Rewrites the double-bracket marks of private passages as the stored escaped braces. A converted
// text has no [[ left, so a second call passes it over, and the result counts just the rows
// rewritten this time.
int CNotesSet::ConvertBracketMarkers()
{
    DbDatabase* db = GetDatabase();
    int count = 0;
    const bool done = RunAllOrNothing(db, [&] {
        for (const QVariantList& row :
            db->Query(QStringLiteral("SELECT [ID], [Note] FROM [Notes] WHERE instr([Note], '[[') > 0"))) {
            QString text = row.value(1).toString();
            // Three brackets must be handled before two, because the first of them belongs to the
            // text: [[see [3]]] becomes \{see [3]\}. Replacing ]] first would put the mark in
            // front of the last bracket.
            text.replace(QStringLiteral("]]]"), QStringLiteral("]\\}"));
            text.replace(QStringLiteral("[["), QStringLiteral("\\{"));
            text.replace(QStringLiteral("]]"), QStringLiteral("\\}"));
            count += db->Execute(QStringLiteral("UPDATE [Notes] SET [Note] = ? WHERE [ID] = ?"), {text, row.value(0)});
        }
        return true;
    });
    return done ? count : 0;
}

// ---- Copies from another database -------------------------------------------

namespace {

// One builder serves all note sets. While it is null, CopyNoteFrom leaves the codes in a text as
// they are.
CNotesSet::FootnoteBuilder g_footnoteBuilder = nullptr;

} // namespace

// Returns the builder it replaces, so a caller can install one for a while and then put the former
// one back.
CNotesSet::FootnoteBuilder CNotesSet::InstallFootnoteBuilder(FootnoteBuilder builder)
{
    return std::exchange(g_footnoteBuilder, builder);
}

CNotesSet::FootnoteBuilder CNotesSet::InstalledFootnoteBuilder()
{
    return g_footnoteBuilder;
}

// Adds a copy of the note sourceSet stands on to this set, owned by newRef. The caller positions
// sourceSet first and supplies newRef as a number of this database. A negative researcher keeps
// the number stored in the source note.
int CNotesSet::CopyNoteFrom(CNotesSet& sourceSet, int newRef, int researcher, bool keepPrivate)
{
    if ((!IsOpen() && !OpenChecked()) || !CanUpdate())
        return 0;
    QString text = sourceSet.m_Note;
    // Only a text with a bracket is given to the builder, which spares other notes the look-up of
    // the person and the event.
    if (text.contains(QLatin1Char('[')) && g_footnoteBuilder) {
        // The codes are read in the source database, for the person the note
        // is about: an event's principal (a birth's is its child), the
        // individual, or the individual of the name.
        DbDatabase* from = sourceSet.GetDatabase();
        const QString letter = sourceSet.m_RefType.left(1).toUpper();
        int individual = 0;
        // Declared outside the branch so that the event is still alive when the builder receives
        // its pointer. It stays null for other owners and is reset when the event is not found.
        std::unique_ptr<CEventsSet> event;
        if (letter == QLatin1String("E")) {
            event = std::make_unique<CEventsSet>(from);
            if (event->OpenChecked() && event->FindByID(sourceSet.m_Ref)) {
                individual = event->m_Primary;
                if (event->m_Tag == QLatin1String("BIRT") || individual <= 0)
                    individual = event->m_Other;
            } else {
                event.reset();
            }
        } else if (letter == QLatin1String("I")) {
            individual = sourceSet.m_Ref;
        } else if (letter == QLatin1String("N")) {
            individual = from->QueryValue(QStringLiteral("SELECT [Ind ID] FROM [Individual Names] WHERE [ID] = ?"),
                                  {sourceSet.m_Ref})
                             .toInt();
        }
        // Whether private passages stay is passed on as a flag here; the brace filter serves the
        // texts that do not go through the builder.
        text = g_footnoteBuilder(text, individual, event.get(), keepPrivate ? kFootnoteKeepCodes | kFootnoteKeepPrivate : kFootnoteKeepCodes,
            from);
    } else if (!keepPrivate) {
        // Literal braces stay escaped because the text is stored again; shortened, they would be
        // taken for markers at the next reading.
        text = FilterBracedText(text, kBracesKeepLiterals);
    }
    return AddCopiedRow(*this, [&] {
        SetFieldText(m_RefType, sourceSet.m_RefType);
        SetFieldText(m_NoteType, sourceSet.m_NoteType);
        SetFieldLong(m_Flags, sourceSet.m_Flags);
        SetFieldText(m_Note, text);
        SetFieldLong(m_Ref, newRef);
        SetFieldLong(m_Researcher, researcher >= 0 ? researcher : sourceSet.m_Researcher);
        // The copy keeps the date the note was last changed at.
        m_ChangeDate = sourceSet.m_ChangeDate;
    });
}

// ---- Owners ---------------------------------------------------------------

namespace {

constexpr int kStrGeneral = 41637;
constexpr int kStrResearch = 41638;
constexpr int kStrOwnerRemoved = 41798;
constexpr int kStrNoOwnerKind = 2935;
constexpr int kStrOwnerMissing = 2936;

// The display name of a record of a recordset class, found by id.
template <class Set>
QString DisplayNameOf(DbDatabase* db, int id)
{
    // A set of its own is opened for each call, so no other set's position is disturbed. A number
    // that is not found gives an empty name.
    Set set(db);
    set.Open(kDbOpenDefault);
    return set.FindByID(id) ? set.GetDisplayName() : QString();
}

// An event tag's name; templates and roles name their tag by a negated id.
QString TagOwnerName(DbDatabase& db, const QString& table, int ref)
{
    if (ref < 0)
        return RecordName(db, QStringLiteral("Event Tags"), -ref);
    return RecordName(db, table, ref);
}

} // namespace

// Gives the name of the current note's owner as its own kind of record shows it. A letter without
// a case, such as H, K or Q, gives an empty text.
QString CNotesSet::GetOwnerDisplayName()
{
    DbDatabase* db = GetDatabase();
    if (!db || m_RefType.size() != 1)
        return QString();
    const int ref = m_Ref;
    switch (m_RefType.at(0).toLatin1()) {
    case 'A': {
        CPlacesNamesSet names(db);
        names.Open(kDbOpenDefault);
        return names.GetFullName(ref, -1, 0);
    }
    case 'C': {
        // A child link is shown under the name of its family, so the link's row is read first;
        // when that row is missing the text is empty.
        const QVariant family = db->QueryValue(QStringLiteral("SELECT [Family Ref] FROM [Child to Family Links] WHERE [ID] = ?"), {ref});
        return family.isValid() ? DisplayNameOf<CFamSet>(db, family.toInt()) : QString();
    }
    case 'E': return DisplayNameOf<CEventsSet>(db, ref);
    case 'F': return DisplayNameOf<CFamSet>(db, ref);
    case 'I': return DisplayNameOf<CIndividualsSet>(db, ref);
    case 'M': return DisplayNameOf<CMediaSet>(db, ref);
    case 'N': return DisplayNameOf<CIndNamesSet>(db, ref);
    case 'P': return DisplayNameOf<CPlacesSet>(db, ref);
    case 'R': return DisplayNameOf<CResearchersSet>(db, ref);
    case 'S': return DisplayNameOf<CSourcesSet>(db, ref);
    case 'V': return RecordName(*db, QStringLiteral("Event Tags"), ref);
    case 'Y': return TagOwnerName(*db, QStringLiteral("Event Templates"), ref);
    case 'Z':
        // A role is named by its [Role]; the table has no [Name].
        return ref < 0 ? TagOwnerName(*db, QStringLiteral("Event Roles"), ref)
                       : db->QueryValue(QStringLiteral("SELECT [Role] FROM [Event Roles] WHERE [ID] = ?"), {ref}).toString();
    default: return QString();
    }
}

QString CNotesSet::GetNoteLabel()
{
    return NoteLabel(m_RefType, m_NoteType);
}

// Builds the label from the kind and, for paired kinds, the note type. E with R is kind 18, which
// is paired, so its text is followed by a dash and the word for research; M is kind 33 and stays
// without a suffix.
QString CNotesSet::NoteLabel(const QString& refType, const QString& noteType)
{
    QString suffix;
    if (noteType == QLatin1String("G"))
        suffix = QStringLiteral(" - ") + ResString(kStrGeneral);
    else if (noteType == QLatin1String("R"))
        suffix = QStringLiteral(" - ") + ResString(kStrResearch);
    // The kinds whose notes come in general and research pairs take the
    // suffix; the others are one note each.
    struct KindLabel {
        int kind;
        int label;
        bool paired;
    };
    // A kind gets a label only through an entry here. Kinds without one (59, 74, 75 and the -1 of
    // an unknown letter) fall through to the owner letter itself.
    static constexpr KindLabel kLabels[] = {
        {1, 483, true}, {2, 483, true}, {4, 41772, true}, {5, 41772, true}, {9, 433, true}, {10, 433, true},
        {13, 41639, true}, {14, 41639, true}, {17, 41648, true}, {18, 41648, true}, {35, 620, true},
        {36, 620, true}, {37, 570, true}, {38, 570, true}, {33, 699, false}, {42, 41643, false},
        {43, 41495, false}, {44, 468, false}, {47, 41756, false}, {60, 547, false}, {62, 538, false},
        {63, 41757, false},
    };
    const int kind = GetNoteKind(refType, noteType);
    for (const KindLabel& entry : kLabels) {
        if (entry.kind == kind)
            return ResString(entry.label) + (entry.paired ? suffix : QString());
    }
    return refType;
}

// Returns 1 when the current note's owner is missing or its letter names no table, and 0 when the
// owner exists or there is no current note. The 1 reports the orphan, not its removal, so it is
// the same with and without deleteOrphan.
int CNotesSet::CheckOwner(bool deleteOrphan)
{
    DbDatabase* db = GetDatabase();
    if (!db || IsEOF() || IsBOF())
        return 0;
    const QString heading = deleteOrphan ? ResString(kStrOwnerRemoved) : QString();
    // A reference type that is not exactly one letter leaves the table empty and is logged as a
    // note without a kind of owner.
    const QChar letter = m_RefType.size() == 1 ? m_RefType.at(0) : QChar();
    QString table = letter.isNull() ? QString() : NoteOwnerTable(letter);
    int ref = m_Ref;
    // A template's or role's note with a negated id belongs to an event tag.
    if ((letter == QLatin1Char('Y') || letter == QLatin1Char('Z')) && ref < 0) {
        table = QStringLiteral("Event Tags");
        ref = -ref;
    }
    QString line;
    if (table.isEmpty())
        line = FormatText(ResString(kStrNoOwnerKind) + QStringLiteral(" %s"), m_ID, m_RefType, m_NoteType, heading);
    else if (db->QueryValue(QStringLiteral("SELECT 1 FROM [%1] WHERE [ID] = ?").arg(table), {ref}).isValid())
        return 0;
    else
        line = FormatText(ResString(kStrOwnerMissing) + QStringLiteral(" %s"), m_ID, m_RefType, m_NoteType, m_Ref, heading);
    // The heading is empty unless the orphan is to be removed; trimming then takes off the blank
    // that the added " %s" leaves at the end.
    WriteLogLine(line.trimmed());
    // An orphan goes with its field-code links and list entries, so nothing
    // is left naming it.
    if (deleteOrphan)
        RunAllOrNothing(db, [&] { return DeleteNoteRow(*db, m_ID) > 0; });
    // DeleteNoteRow works by SQL, not through the set, so the members still hold the values of the
    // note just removed and moving on is left to the caller.
    return 1;
}
