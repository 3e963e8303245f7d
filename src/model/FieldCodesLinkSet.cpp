/*
 * Keeps the rows of [Field Codes Link] in step with the bracketed field codes, such as [I12], that
 * notes, event sentences and other texts hold. Each row ties a text, by kind and owner id, to a
 * record its codes name. After a save, the codes parsed from a text are compared with its rows,
 * and the differences are counted or repaired. When a record is replaced or goes, the rows lead
 * back to the texts naming it, which are rewritten together with their rows. A reference travels
 * as one number: the kind's position in kFieldCodeRefLetters plus eight times the record id.
 */
#include "model/FieldCodesLinkSet.h"

#include "foundation/InlineMarkup.h"
#include "foundation/RtfConverter.h"
#include "foundation/RtfTextHelpers.h"
#include "foundation/StringLoader.h"
#include "foundation/TextEncoding.h"
#include "model/CitationsSet.h"
#include "model/EventsSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/MediaSet.h"
#include "model/NotesSet.h"
#include "model/PlacesNamesSet.h"
#include "model/PlacesSet.h"
#include "model/ProjectSet.h"
#include "model/RecordTransaction.h"
#include "platform/FormatText.h"
#include "platform/ProgramLog.h"
#include "platform/db/DbDatabase.h"

#include <QMap>

#include <memory>

namespace {

// The label strings of the referenced kinds, in the order of kFieldCodeRefLetters.
constexpr int kRefKindLabels[] = {570, 483, 41772, 41648, 41496, 620};
// The minus one leaves out the letters' closing zero. Only the count is checked here: an entry in
// the wrong order still compiles and gives records the label of another kind.
static_assert(std::size(kRefKindLabels) == std::size(kFieldCodeRefLetters) - 1);

constexpr int kStrNotFound = 41860;
constexpr int kStrCaption = 699;

// The kinds of texts that hold field codes: [Note Ref Type], the table of
// the owner, and the label (0: a note labels itself).
// The column that holds the text; none for a kind that is only described.
struct TextKind {
    const char* code;
    const char* table;
    int label;
    const char* column;
};
// One owner can have two texts, as an event has E1 and E2, so the code and the owner id together
// identify a text. Table and column names are spliced into SQL, so they must stay fixed literals.
constexpr TextKind kTextKinds[] = {
    {"N", "Notes", 0, "Note"},
    {"E1", "Events", 2698, "Sentence"},
    {"E2", "Events", 2699, "Reverse"},
    {"MD", "Multimedia", 700, "Description"},
    {"MC", "Multimedia", kStrCaption, nullptr},
    {"J", "Project Objectives", 701, "Description"},
    {"TL", "Citations", 2922, "Lead Text"},
    {"TR", "Citations", 2923, "Rationale"},
};
constexpr int kStrDiscrepancies = 2700;
constexpr int kStrRepaired = 41807;

const TextKind* FindTextKind(const QString& code)
{
    // The match is exact and case-sensitive; an unknown code gives null, which callers must test
    // before they use the table or column.
    for (const TextKind& kind : kTextKinds) {
        if (code == QLatin1String(kind.code))
            return &kind;
    }
    return nullptr;
}

// A note is labelled by what it belongs to and, for general and research
// notes, which of the two it is.
QString NoteLabel(DbDatabase& db, int noteId)
{
    const QList<QVariantList> rows =
        db.Query(QStringLiteral("SELECT [Ref Type], [Note Type] FROM [Notes] WHERE [ID] = ?"), {noteId});
    // A note that is gone still gets a label, so a log line about it can be written.
    if (rows.isEmpty())
        return QStringLiteral("N");
    return CNotesSet::NoteLabel(rows.first().value(0).toString(), rows.first().value(1).toString());
}

// The recordset of a referenced kind, open on its table.
std::unique_ptr<CIDNameSet> OpenReferencedSet(DbDatabase& db, QChar refType)
{
    std::unique_ptr<CIDNameSet> set;
    switch (refType.toLatin1()) {
    case 'L': set = std::make_unique<CPlacesSet>(&db); break;
    case 'I': set = std::make_unique<CIndividualsSet>(&db); break;
    case 'N': set = std::make_unique<CIndNamesSet>(&db); break;
    case 'E': set = std::make_unique<CEventsSet>(&db); break;
    case 'S': set = std::make_unique<CCitationsSet>(&db); break;
    case 'A': set = std::make_unique<CPlacesNamesSet>(&db); break;
    // An unknown letter, or a character outside Latin-1 (toLatin1 gives 0), ends here with null
    // and opens nothing.
    default: return nullptr;
    }
    set->Open(kDbOpenDefault);
    return set;
}

// The tables of the referenced kinds, in the order of kFieldCodeRefLetters.
constexpr const char* kRefKindTables[] = {"Places", "Individuals", "Individual Names", "Events", "Citations", "Place Names"};
static_assert(std::size(kRefKindTables) == std::size(kFieldCodeRefLetters) - 1);

// Whether the record a reference names exists.
bool RecordExists(DbDatabase& db, QChar letter, int id)
{
    const qsizetype position = QLatin1String(kFieldCodeRefLetters).indexOf(letter);
    // The row's content does not matter: a valid value means that a row came back. An unknown
    // letter counts as a record that does not exist.
    return position >= 0
        && db.QueryValue(QStringLiteral("SELECT 1 FROM [%1] WHERE [ID] = ?").arg(QLatin1String(kRefKindTables[position])), {id})
               .isValid();
}

// One line of the log: a text may hold line breaks of its own.
QString OneLine(QString text)
{
    // Each character is replaced by one blank, so the length stays the same and a CR LF pair
    // becomes two blanks.
    for (QChar& c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace

CFieldCodesLinkSet::CFieldCodesLinkSet(DbDatabase* database)
    : DbRecordset(database)
{
}

QString CFieldCodesLinkSet::GetDefaultSQL() const
{
    return QStringLiteral("[Field Codes Link]");
}

void CFieldCodesLinkSet::DoFieldExchange(DbFieldExchange& fx)
{
    // The first pair names the record referred to, the second the text that refers to it. The
    // methods below read and write rows by SQL and rowid, not through these members.
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Long(QStringLiteral("[Ref]"), m_Ref);
    fx.Text(QStringLiteral("[Note Ref Type]"), m_NoteRefType);
    fx.Long(QStringLiteral("[Note Ref]"), m_NoteRef);
}

// ---- Texts -------------------------------------------------------------------

bool CFieldCodesLinkSet::ReadText(DbDatabase& db, const QString& textKind, int ownerId, QString& text)
{
    const TextKind* kind = FindTextKind(textKind);
    // A kind that is only described, such as MC, has no column and fails here like an unknown
    // kind. On failure the caller's text stays as it was; a null column in an existing row
    // succeeds with an empty text.
    if (!kind || !kind->column)
        return false;
    // Table and column come from the fixed table above, never from the caller.
    const QList<QVariantList> rows
        = db.Query(QStringLiteral("SELECT [%1] FROM [%2] WHERE [ID] = ?").arg(QLatin1String(kind->column), QLatin1String(kind->table)),
            {ownerId});
    if (rows.isEmpty())
        return false;
    text = rows.first().value(0).toString();
    return true;
}

void CFieldCodesLinkSet::WriteText(DbDatabase& db, const QString& textKind, int ownerId, const QString& text)
{
    const TextKind* kind = FindTextKind(textKind);
    if (!kind || !kind->column)
        return;
    // An empty text is stored as null. Only the owner's column changes here; the caller has to
    // bring the link rows into line.
    db.Execute(QStringLiteral("UPDATE [%1] SET [%2] = ? WHERE [ID] = ?").arg(QLatin1String(kind->table), QLatin1String(kind->column)),
        {text.isEmpty() ? QVariant() : QVariant(text), ownerId});
}

void CFieldCodesLinkSet::SyncSavedTexts(CIDNameSet& set, const QList<QPair<QString, QString>>& texts)
{
    DbDatabase* db = set.GetDatabase();
    // Call this after the record is saved: while an edit is still open, or with no row written
    // yet, there is no saved row to sync.
    if (!db || set.GetEditMode() != dbEditNone || set.GetLastModifiedBookmark() == 0)
        return;
    // A new row has its id only in the table.
    const QVariant id = db->QueryValue(QStringLiteral("SELECT [ID] FROM [%1] WHERE rowid = ?").arg(set.GetTableName()),
        {set.GetLastModifiedBookmark()});
    if (!id.isValid())
        return;
    // Every kind in the list is synced, also one whose text is now empty: that is how the rows of
    // removed codes go away.
    CFieldCodesLinkSet links(db);
    for (const auto& [kind, text] : texts)
        links.SyncLinksForText(kind, id.toInt(), text, kRepair);
}

// Runs through the text once and builds a copy in which map decides each code: 0 or the same
// number leaves it, a positive number replaces the old one, a negative one swaps the whole code
// for expand's text, or for nothing without expand. With 7 mapped to 12, "Son of [I7]." becomes
// "Son of [I12]." and 1 is returned. The text is assigned only when something changed.
int CFieldCodesLinkSet::RenumberReferences(QString& text, const std::function<int(QChar, int)>& map,
    const std::function<QString(QChar, int)>& expand)
{
    int changed = 0;
    QString out;
    // Everything before this offset is already in out or was replaced, so codes left alone are
    // copied along with the plain text around them.
    qsizetype copied = 0;
    for (qsizetype open = text.indexOf(QLatin1Char('[')); open >= 0; open = text.indexOf(QLatin1Char('['), open + 1)) {
        if (IsBackslashEscaped(text, open))
            continue;
        const qsizetype close = text.indexOf(QLatin1Char(']'), open);
        if (close < 0)
            break;
        const QString bracketed = text.mid(open, close - open + 1);
        QString name;
        int number = 0;
        qint64 key = 0;
        // After a bracket that is no code the search goes on at the next character, not after its
        // close, so a code inside other brackets is still found.
        if (!ParseNumberedFieldCode(bracketed, name, number, key))
            continue;
        // The remainder by 8 is the kind's position: record 12 of the kind at position 1 has key
        // 97, and 97 % 8 is 1 while 97 / 8 is 12.
        const QChar letter = QLatin1Char(kFieldCodeRefLetters[key % 8]);
        const int renumbered = map(letter, number);
        if (renumbered == 0 || renumbered == number)
            continue;
        const QString digits = QString::number(number);
        // Searching from the end finds the number itself even if the same digits occur earlier in
        // the code.
        const qsizetype at = bracketed.lastIndexOf(digits);
        if (at < 0)
            continue;
        out += QStringView(text).mid(copied, open - copied);
        if (renumbered > 0)
            out += bracketed.left(at) + QString::number(renumbered) + bracketed.mid(at + digits.size());
        else if (expand)
            out += expand(letter, number).trimmed();
        copied = close + 1;
        // Continues after the replaced code, so nothing inside it is looked at again.
        open = close;
        ++changed;
    }
    if (changed > 0) {
        out += QStringView(text).mid(copied);
        text = out;
    }
    return changed;
}

QString CFieldCodesLinkSet::LinksOfTextSql()
{
    // The rowid comes along because repairs delete by it. Its order also decides which of several
    // equal rows stays: the oldest.
    return QStringLiteral("SELECT rowid, [Ref Type], [Ref] FROM [Field Codes Link] WHERE [Note Ref Type] = ? AND "
                          "[Note Ref] = ? ORDER BY rowid");
}

QString CFieldCodesLinkSet::LinksToRecordSql()
{
    return QStringLiteral("SELECT rowid, [Note Ref Type], [Note Ref] FROM [Field Codes Link] WHERE [Ref Type] = ? AND "
                          "[Ref] = ?");
}

// ---- Links of a text --------------------------------------------------------------

int CFieldCodesLinkSet::SyncLinksForText(const QString& textKind, int ownerId, const QString& text, int flags)
{
    // Returns the number of differences, whether or not they were repaired, or -1 when the repair
    // did not go through. For example, a text with codes for individual 5 and event 3, both
    // existing, and rows for individual 5 twice and place 2, gives 3: the second row for 5, the
    // row for the place, and the missing row for the event.
    DbDatabase* db = GetDatabase();
    if (!db)
        return 0;
    QMap<qint64, int> references;
    MarkUsedFieldCodes(text, references);
    // First what is wrong (reads only), then, when repairing, the writes.
    QList<QVariant> extraRows;
    QList<qint64> missing;
    const QList<QVariantList> rows = db->Query(
        LinksOfTextSql(),
        {textKind, ownerId});
    for (const QVariantList& row : rows) {
        const QString letter = row.value(1).toString();
        const qsizetype position = letter.size() == 1 ? QLatin1String(kFieldCodeRefLetters).indexOf(letter.at(0)) : -1;
        if (!letter.isEmpty() && position < 0)
            continue; // a kind of reference this program does not know
        if (position >= 0) {
            const auto it = references.find(qint64(position) + 8 * qint64(row.value(2).toInt()));
            // The map's value is a mark: 0 until a row is found for the reference, then 1. A
            // second row for the same reference meets the 1 and falls through to the extra ones.
            if (it != references.end() && it.value() == 0) {
                it.value() = 1;
                continue;
            }
        }
        // Reached by rows whose code has left the text, by duplicates and by rows with an empty
        // [Ref Type].
        extraRows.append(row.value(0));
    }
    // A code whose record does not exist gets no row: a link names records
    // that are there (the check reports such codes, LogTextLinks).
    for (auto it = references.cbegin(); it != references.cend(); ++it) {
        if (it.value() == 0 && RecordExists(*db, QLatin1Char(kFieldCodeRefLetters[it.key() % 8]), int(it.key() / 8)))
            missing.append(it.key());
    }
    const int discrepancies = int(extraRows.size() + missing.size());
    const bool repair = flags & kRepair;
    // Without kRepair, or with nothing to change, this is true at once and no write is started.
    const bool done = !repair || discrepancies == 0 || RunAllOrNothing(db, [&] {
        for (const QVariant& rowid : std::as_const(extraRows))
            db->Execute(QStringLiteral("DELETE FROM [Field Codes Link] WHERE rowid = ?"), {rowid});
        for (const qint64 key : std::as_const(missing)) {
            db->Execute(QStringLiteral("INSERT INTO [Field Codes Link] ([Ref Type], [Ref], [Note Ref], [Note Ref Type]) "
                                       "VALUES (?, ?, ?, ?)"),
                {QString(QLatin1Char(kFieldCodeRefLetters[key % 8])), int(key / 8), ownerId, textKind});
        }
        return true;
    });
    if (!done)
        return -1;
    if (discrepancies > 0 && (flags & kLogDiscrepancies)) {
        QString label;
        QString idText;
        QString shown;
        DescribeText(*db, textKind, ownerId, text, label, idText, shown);
        WriteLogLine(label + QLatin1Char(' ') + idText + QStringLiteral(" \"") + shown + QStringLiteral("\": ")
            + FormatText(ResString(kStrDiscrepancies), discrepancies)
            + (repair ? QStringLiteral(": ") + ResString(kStrRepaired) : QString()));
    }
    return discrepancies;
}

// ---- Links of a record ----------------------------------------------------

QChar CFieldCodesLinkSet::RefLetterOfTable(const QString& table)
{
    for (std::size_t i = 0; i < std::size(kRefKindTables); ++i) {
        if (table == QLatin1String(kRefKindTables[i]))
            return QLatin1Char(kFieldCodeRefLetters[i]);
    }
    // A null letter stands for a table whose records no code can name; ExpandCodesOfDeletedRecord
    // takes it and returns 0.
    return QChar();
}

// Call it while the record still exists, since its name is read from its own row. The result is
// the number of link rows found, not of codes replaced; 0 means no text was touched, -1 that the
// rewrite failed.
int CFieldCodesLinkSet::ExpandCodesOfDeletedRecord(DbDatabase& db, QChar letter, int id)
{
    if (letter.isNull() || id <= 0)
        return 0;
    const int rows = db.QueryValue(QStringLiteral("SELECT count(*) FROM [Field Codes Link] WHERE [Ref Type] = ? AND [Ref] = ?"),
                           {QString(letter), id})
                         .toInt();
    if (rows == 0)
        return 0;
    // A citation's marker says nothing without its citation; other records
    // leave their name so the sentence still reads.
    if (CFieldCodesLinkSet(&db).RepointFieldCodes(QString(letter), id, letter == QLatin1Char('S') ? 0 : -1) < 0)
        return -1;
    return rows;
}

// Rewrites every text linked to oldRef. A positive newRef takes its place, a negative one leaves
// the record's name, and with 0 the name stays empty. Returns the number of codes changed, or -1
// on failure. Only texts with a link row are visited, so a code without its row is not found.
int CFieldCodesLinkSet::RepointFieldCodes(const QString& refType, int oldRef, int newRef)
{
    DbDatabase* db = GetDatabase();
    if (!db || refType.size() != 1 || QLatin1String(kFieldCodeRefLetters).indexOf(refType.at(0)) < 0 || oldRef == newRef)
        return 0;
    // Place names are stored under the letter A, but their codes are written [LN5].
    const QString prefix = refType == QLatin1String("A") ? QStringLiteral("LN") : refType;
    // A record that goes leaves its name where its codes were.
    QString name;
    // The name is fetched before any text is changed and is the same for all of them.
    if (newRef < 0) {
        QString label;
        QString idText;
        DescribeReferencedRecord(*db, refType.at(0), oldRef, label, idText, name);
    }
    int total = 0;
    const bool done = RunAllOrNothing(db, [&] {
        // The rows are collected in a list first, so updating and deleting them in the loop does
        // not disturb the reading.
        const QList<QVariantList> rows = db->Query(
            LinksToRecordSql(),
            {refType, oldRef});
        for (const QVariantList& row : rows) {
            const QString kind = row.value(1).toString();
            const int owner = row.value(2).toInt();
            QString text;
            if (!ReadText(*db, kind, owner, text)) {
                // A text that cannot be read is not rewritten; its row still
                // follows the record, or goes with it, so that it never
                // names a record that is gone.
                if (newRef > 0)
                    db->Execute(QStringLiteral("UPDATE OR REPLACE [Field Codes Link] SET [Ref] = ? WHERE rowid = ?"),
                        {newRef, row.value(0)});
                else
                    db->Execute(QStringLiteral("DELETE FROM [Field Codes Link] WHERE rowid = ?"), {row.value(0)});
                continue;
            }
            const int changed = RenumberFieldCode(text, prefix, oldRef, newRef,
                [&](const QString&) { return name; });
            if (changed > 0) {
                WriteText(*db, kind, owner, text);
                total += changed;
            }
            // A row whose text no longer holds the code is stale and is deleted, even when there
            // is a new record to point to.
            if (changed > 0 && newRef > 0) {
                // A text that links to the new record already keeps one row.
                db->Execute(QStringLiteral("UPDATE OR REPLACE [Field Codes Link] SET [Ref] = ? WHERE rowid = ?"),
                    {newRef, row.value(0)});
            } else {
                db->Execute(QStringLiteral("DELETE FROM [Field Codes Link] WHERE rowid = ?"), {row.value(0)});
            }
        }
        return true;
    });
    return done ? total : -1;
}

// ---- The log ------------------------------------------------------------------

bool CFieldCodesLinkSet::DescribeReferencedRecord(DbDatabase& db, QChar refType, int id, QString& label,
    QString& idText, QString& name)
{
    const qsizetype position = QLatin1String(kFieldCodeRefLetters).indexOf(refType);
    // Label and id are filled before the record is looked up, so a caller can still report a
    // reference whose record is missing.
    label = position >= 0 ? ResString(kRefKindLabels[position]) : QString(refType);
    idText = QString::number(id);
    name.clear();
    std::unique_ptr<CIDNameSet> set = OpenReferencedSet(db, refType);
    if (!set || !set->FindByID(id))
        return false;
    if (refType == QLatin1Char('A')) {
        // The casts here and below rely on OpenReferencedSet creating exactly these classes for A
        // and S.
        name = static_cast<CPlacesNamesSet&>(*set).GetFullName(id, -1, 0);
    } else if (refType == QLatin1Char('S')) {
        // A citation has no name of its own: it is known by its source.
        name = db.QueryValue(QStringLiteral("SELECT [Title] FROM [Sources] WHERE [ID] = ?"),
                     {static_cast<CCitationsSet&>(*set).m_SourceRef})
                   .toString();
    } else {
        name = set->GetDisplayName();
    }
    return true;
}

bool CFieldCodesLinkSet::DescribeText(DbDatabase& db, const QString& textKind, int ownerId, const QString& text,
    QString& label, QString& idText, QString& shown)
{
    idText = QString::number(ownerId);
    const TextKind* kind = FindTextKind(textKind);
    // An unknown kind is shown under its raw code, and false is returned because there is no table
    // in which to look for the owner.
    if (!kind) {
        label = textKind;
        shown = OneLine(TheRtfConverter().ToPlainText(text));
        return false;
    }
    label = kind->label != 0 ? ResString(kind->label) : NoteLabel(db, ownerId);
    shown = OneLine(TheRtfConverter().ToPlainText(text));
    // The table name comes from the fixed table above, never from the caller.
    return !db.Query(QStringLiteral("SELECT [ID] FROM [%1] WHERE [ID] = ?").arg(QLatin1String(kind->table)), {ownerId})
                .isEmpty();
}

int CFieldCodesLinkSet::LogTextLinks(const QString& textKind, int ownerId, const QString& text)
{
    QMap<qint64, int> references;
    // A text without codes writes nothing to the log.
    if (MarkUsedFieldCodes(text, references) == 0)
        return 0;
    DbDatabase& db = *GetDatabase();
    QString label;
    QString idText;
    QString shown;
    DescribeText(db, textKind, ownerId, text, label, idText, shown);
    WriteLogLine(label + QLatin1Char(' ') + idText + QStringLiteral(" \"") + shown + QStringLiteral("\":"));

    int missing = 0;
    // The map is sorted by key, so the lines come by record id first and by kind within the same
    // id: id 2 at position 1 (17) precedes id 3 at position 0 (24).
    for (auto it = references.cbegin(); it != references.cend(); ++it) {
        const int position = int(it.key() % 8);
        const int id = int(it.key() / 8);
        const QChar refType = QLatin1Char(kFieldCodeRefLetters[position]);
        const QString code = refType == QLatin1Char('A') ? FormatText(QStringLiteral("[LN%d] "), id)
                                                          : FormatText(QStringLiteral("[%c%d] "), refType, id);
        QString kindLabel;
        QString refId;
        QString name;
        if (DescribeReferencedRecord(db, refType, id, kindLabel, refId, name)) {
            WriteLogLine(QLatin1Char('\t') + code + kindLabel + QStringLiteral(" \"") + name + QLatin1Char('"'));
        } else {
            // Missing records are set off by asterisks and counted. Nothing is repaired here.
            WriteLogLine(QStringLiteral("**\t") + code + kindLabel + QLatin1Char(' ') + ResString(kStrNotFound)
                + QStringLiteral(" **"));
            ++missing;
        }
    }
    return missing;
}
