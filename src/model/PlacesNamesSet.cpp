/*
 * Reads, writes and matches the rows of [Place Names] and builds display texts by climbing [Parent
 * ID] from a name to the names above it. The builders read rows by id into NameRow copies and
 * leave the current record alone, while the record operations and single-name lookups move to the
 * row they find or write. GetFullName resets the level signature and the remembered site before
 * BuildFullName recurses up the chain, and the typed-text searches compare against its result.
 * Climbs stop after kMaxChain rows, because stored parents may form a loop.
 */
#include "model/PlacesNamesSet.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbStatement.h"
#include "platform/db/Collation.h"
#include "foundation/Languages.h"
#include "foundation/NameText.h"
#include "foundation/StringLoader.h"
#include "foundation/WordLists.h"
#include "model/CitationsSet.h"
#include "model/DataItems.h"
#include "model/FlagWords.h"
#include "model/NotesSet.h"
#include "prefs/OptionsDoc.h"

#include <sqlite3.h>

#include <array>

CPlacesNamesSet::CPlacesNamesSet(DbDatabase* database)
    : CIDNameSet(database)
{
}

QString CPlacesNamesSet::GetDefaultSQL() const
{
    return QStringLiteral("[Place Names]");
}

void CPlacesNamesSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Place ID]"), m_PlaceID);
    fx.Long(QStringLiteral("[Level]"), m_Level);
    fx.Long(QStringLiteral("[Parent ID]"), m_ParentID);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Long(QStringLiteral("[Name Sort Date]"), m_NameSortDate);
    fx.Text(QStringLiteral("[Name Date]"), m_NameDate);
    fx.Long(QStringLiteral("[Output]"), m_Output);
    fx.Text(QStringLiteral("[Wording]"), m_Wording);
    fx.Long(QStringLiteral("[Full ID]"), m_FullID);
    fx.Byte(QStringLiteral("[Surety]"), m_Surety);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

void CPlacesNamesSet::AddNew()
{
    CIDNameSet::AddNew();
    // The base may fail to start the new record; setting fields then would not touch a new row.
    if (GetEditMode() != dbEditAdd)
        return;
    SetFieldLong(m_FullID, 0);
    SetFieldLong(m_ParentID, 0);
    SetFieldLong(m_NameSortDate, 0);
    SetFieldText(m_NameDate, QString());
}

QString CPlacesNamesSet::GetDisplayName()
{
    return m_Name;
}

// ---- Rows of the builders -------------------------------------------------

namespace {

// Parent chains are data; a loop in one must not hang a caller.
constexpr int kMaxChain = 64;
constexpr int kStrArticle = 41576;
constexpr int kPostalWanted = 0x20;

// One name row with the flags of its place, as the builders read it.
struct NameRow
{
    int id = 0;
    QString name;
    int level = 0;
    int parent = 0;
    int flags = 0;
    int output = 0;
    QString wording;
    int fullId = 0;
    int placeId = 0;
    int placeFlags = 0;
};

// Null and the NO_VALUE marker both become 0, so the climbs need only one test, such as parent >
// 0, for a missing link.
int ColumnLong(const DbStatement& stmt, int column)
{
    if (stmt.IsNull(column))
        return 0;
    const qint64 value = stmt.Int64(column);
    return value == NO_VALUE ? 0 : int(value);
}

// The columns of a name row from the statement's column first on: [Name],
// [Level], [Parent ID], [Flags], [Output], [Wording], [Full ID], [Place ID]
// and the place's [Flags].
void NameRowFromColumns(const DbStatement& stmt, int first, NameRow& row)
{
    row.name = stmt.Text(first);
    row.level = ColumnLong(stmt, first + 1);
    row.parent = ColumnLong(stmt, first + 2);
    row.flags = ColumnLong(stmt, first + 3);
    row.output = ColumnLong(stmt, first + 4);
    row.wording = stmt.Text(first + 5);
    row.fullId = ColumnLong(stmt, first + 6);
    row.placeId = ColumnLong(stmt, first + 7);
    // For a name whose place is missing the join gives null here, so the row counts as neither
    // default nor well known.
    row.placeFlags = ColumnLong(stmt, first + 8);
}

bool ReadNameRow(DbDatabase* database, int id, NameRow& row)
{
    // Refusing ids of 0 or less without a query also ends a climb cheaply at a row without a
    // parent.
    if (id <= 0 || !database)
        return false;
    DbStatement& stmt = database->CachedStatement(QStringLiteral(
        "SELECT n.[Name], n.[Level], n.[Parent ID], n.[Flags], n.[Output], n.[Wording], n.[Full ID], n.[Place ID], "
        "p.[Flags] FROM [Place Names] AS n LEFT JOIN [Places] AS p ON p.[ID] = n.[Place ID] WHERE n.[ID] = ?"));
    stmt.BindInt64(1, id);
    if (!stmt.Step())
        return false;
    NameRowFromColumns(stmt, 0, row);
    // The query does not return the id, so it is set here; callers compare it with the parent to
    // catch a row that is its own parent.
    row.id = id;
    // The statement is cached and outlives this call; left on its row it would keep a read open on
    // the connection. The reset comes after the values are copied out.
    stmt.Reset();
    return true;
}

// Rows kept at most, so that a long run over many places stays bounded.
constexpr qsizetype kMaxCachedRows = 200000;

bool IsDefaultCountry(const NameRow& row)
{
    return row.level == 1 && (row.placeFlags & kPlaceDefault);
}

// The short form of a row under kPlaceShortNames: the [Full ID] row when it
// is Short, or the Short form of that row when it is the Standard name.
NameRow ShortFormOf(DbDatabase* database, const NameRow& row, int flags)
{
    // A row with an output rule is left as it is, since there [Full ID] serves to find the
    // standard name that the rule combines with it.
    if (!(flags & kPlaceShortNames) || (row.flags & kNameShort) || row.fullId <= 0 || row.output != 0)
        return row;
    NameRow full;
    if (!ReadNameRow(database, row.fullId, full))
        return row;
    if (full.flags & kNameShort)
        return full;
    NameRow shortForm;
    // Takes at most two steps. If name 10 points to standard name 11 and 11 points to short name
    // 12, the result is 12; had 11 itself been short, it would have been returned above.
    if ((full.flags & kNameStandard) && ReadNameRow(database, full.fullId, shortForm) && (shortForm.flags & kNameShort))
        return shortForm;
    return row;
}

QString Article()
{
    return ResString(kStrArticle);
}

// The row's text under its output rule; *takesArticle tells whether the
// name shown takes the article.
QString NameTextOf(DbDatabase* database, const NameRow& row, int flags, bool* takesArticle)
{
    *takesArticle = (row.flags & kNameThePrefix) != 0;
    NameRow standard;
    // Without the output rules, with rule 0, or when [Full ID] names no row, the name stands alone
    // with its own article flag.
    if (!(flags & kPlaceOutputRules) || row.output == 0 || !ReadNameRow(database, row.fullId, standard))
        return row.name;
    const bool standardArticle = (standard.flags & kNameThePrefix) != 0;
    if (row.output == 1) {
        *takesArticle = standardArticle;
        return standard.name;
    }
    // Equal names would otherwise come out twice, as in "Bergen (Bergen)".
    if (row.name == standard.name)
        return row.name;
    const QString wording = row.wording.isEmpty() ? QString() : row.wording + QLatin1Char(' ');
    const QString article = Article() + QLatin1Char(' ');
    // With the name "Danzig", the standard name "Gdansk" and the wording "now", rule 2 gives
    // "Danzig (now Gdansk)" and the last rule "Gdansk (now Danzig)". Only the article inside the
    // brackets is written here; the one in front is left to the caller through takesArticle.
    if (row.output == 2)
        return row.name + QStringLiteral(" (") + wording + (standardArticle ? article : QString()) + standard.name
            + QLatin1Char(')');
    const bool ownArticle = (row.flags & kNameThePrefix) != 0;
    *takesArticle = standardArticle;
    return standard.name + QStringLiteral(" (") + wording + (ownArticle ? article : QString()) + row.name
        + QLatin1Char(')');
}

// Applies the level filter to a row's text; false when the chain ends
// after it.
bool ApplyLevelFilter(int level, QString& text, int& flags)
{
    // An unknown level or an empty text passes unfiltered, and the climb goes on.
    if (!(flags & kPlaceLevelFilter) || text.isEmpty() || level < 1 || level > kSiteLevel)
        return true;
    // The level flags must be consecutive bits: level 3 is tested with kPlaceLevel1 shifted left
    // by 2.
    const int levelBit = kPlaceLevel1 << (level - 1);
    // Tested before the level's own bit, and the text is not cleared: the row of level 1 or 2 is
    // still shown, but nothing above it.
    if ((flags & kPlaceTopEnds) && level <= 2)
        return false;
    if (flags & levelBit)
        return true;
    // Lets through the first row of levels 3 to 5 whose own bit is off. The flag is used up and
    // the level's bit set in the caller's flags, so a chain of levels 5, 4 and 3 with none of the
    // bits set keeps 5 and loses 4 and 3.
    if ((flags & kPlaceFirstDivision) && level >= 3 && level <= 5) {
        flags = (flags & ~kPlaceFirstDivision) | levelBit;
        return true;
    }
    // The row is hidden, but true lets the climb go on to the levels above it.
    text.clear();
    return true;
}

// Levels that were skipped or hidden leave separators at the end: "Bergen, , " becomes "Bergen".
QString TrimTrailingCommas(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && (text.at(end - 1) == QLatin1Char(',') || text.at(end - 1) == QLatin1Char(' ')))
        --end;
    text.truncate(end);
    return text;
}

// The word lists of the levels, loaded once: upper case, each word between
// blanks.
QStringList LoadWordList(int stringId)
{
    QStringList words;
    // The blanks around each word let a search match whole words only, provided the text searched
    // is padded too; LevelOfWords asks for that and for upper case.
    SplitToArray(words, ResString(stringId).toUpper(), QStringLiteral(";"), QStringLiteral(" "), QStringLiteral(" "));
    return words;
}

} // namespace

// ---- Record operations -----------------------------------------------------

bool CPlacesNamesSet::HasNameFlags(int placeId, int flags)
{
    DbDatabase* db = GetDatabase();
    // Each bit asked for must be set: 3 is met by flags 3 or 7 but not by 1. Names with an empty
    // text are passed over.
    QVariant found = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Place ID] = ?1 AND "
                                                   "(COALESCE([Flags], 0) & ?2) = ?2 AND COALESCE([Name], '') <> '' "
                                                   "ORDER BY [Sequence], [ID] LIMIT 1"),
        {placeId, flags});
    // When no name carries the standard mark, the first one with a text stands in for it;
    // SetPlaceName then adds the mark as it writes.
    if (!found.isValid() && flags == kNameStandard)
        found = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Place ID] = ? AND "
                                              "COALESCE([Name], '') <> '' ORDER BY [Sequence], [ID] LIMIT 1"),
            {placeId});
    if (!found.isValid())
        return false;
    if (!IsOpen())
        Open();
    return FindByID(found.toInt());
}

bool CPlacesNamesSet::SetPlaceName(int placeId, int flags, int parentId, int level, const QString& text)
{
    // A name that is found becomes the current row, so the comparison and the edit below work on
    // it. False means that nothing was written, either because the row already held these values
    // or because the write failed.
    if (HasNameFlags(placeId, flags)) {
        if (LongOrZero(m_Level) == level && LongOrZero(m_ParentID) == parentId && m_Name == text
            && LongOrZero(m_PlaceID) == placeId && (LongOrZero(m_Flags) & flags) == flags)
            return false;
        Edit();
    } else {
        // An empty text never creates a row, though it may replace the text of one that exists.
        if (text.isEmpty())
            return false;
        AddNew();
        // Starts a new row from 0, since the flags are combined with the field's old value below.
        SetFieldLong(m_Flags, 0);
    }
    if (GetEditMode() == dbEditNone)
        return false;
    SetFieldLong(m_Level, level);
    SetFieldLong(m_ParentID, parentId);
    SetFieldText(m_Name, text);
    SetFieldLong(m_Flags, LongOrZero(m_Flags) | flags);
    SetFieldLong(m_PlaceID, placeId);
    Update();
    // An edit mode still open after Update means the row was not saved.
    if (GetEditMode() != dbEditNone)
        return false;
    // Makes the written row current, so that the caller's next step works on it whether it was
    // added or edited.
    SetBookmarkSafe(GetLastModifiedBookmark());
    return true;
}

void CPlacesNamesSet::SetPlaceLevel(int placeId, int level)
{
    // IS NOT treats a null level as different, where <> would pass over it. Rows that already have
    // the level are not written.
    GetDatabase()->Execute(QStringLiteral("UPDATE [Place Names] SET [Level] = ?1 WHERE [Place ID] = ?2 AND "
                                          "[Level] IS NOT ?1"),
        {level, placeId});
}

// An id of 0 means the current row. The parent's id is compared before its row is read, so an
// ancestor is recognised even if its own row is gone.
bool CPlacesNamesSet::HasAncestor(int ancestorId, int nameId)
{
    NameRow row;
    int id = nameId != 0 ? nameId : m_ID;
    for (int depth = 0; depth < kMaxChain && ReadNameRow(GetDatabase(), id, row); ++depth) {
        if (row.parent <= 0 || row.parent == row.id)
            return false;
        if (row.parent == ancestorId)
            return true;
        id = row.parent;
    }
    return false;
}

// Parents on the starting level are passed over: for a site within a site within a settlement the
// result is the settlement's name id. The result is 0 when the chain ends, breaks or loops before
// the level changes.
int CPlacesNamesSet::FindHigherLevel(int nameId)
{
    NameRow start;
    if (!ReadNameRow(GetDatabase(), nameId != 0 ? nameId : m_ID, start))
        return 0;
    NameRow row = start;
    for (int depth = 0; depth < kMaxChain && row.parent > 0 && row.parent != row.id; ++depth) {
        if (!ReadNameRow(GetDatabase(), row.parent, row))
            return 0;
        if (row.level != start.level)
            return row.id;
    }
    return 0;
}

// Climbs through stacked sites only to see that the chain holds, and gives back the id it was
// handed, not the row it reached. The result is 0 when a link names no row or the sites loop.
int CPlacesNamesSet::ValidateNameID(int nameId)
{
    NameRow row;
    int id = nameId;
    for (int depth = 0; depth < kMaxChain; ++depth) {
        if (!ReadNameRow(GetDatabase(), id, row))
            return 0;
        if (row.level != kSiteLevel)
            return nameId;
        if (row.parent <= 0 || row.parent == row.id)
            return nameId;
        id = row.parent;
    }
    return 0;
}

// The current row keeps what it has and takes from the other only what is missing, except that
// flags are joined and the higher surety wins.
void CPlacesNamesSet::MergeFrom(const CPlacesNamesSet& other)
{
    Edit();
    if (GetEditMode() != dbEditInProgress)
        return;
    SetFieldLong(m_Flags, LongOrZero(m_Flags) | LongOrZero(other.m_Flags));
    if (LongOrZero(m_Output) == 0)
        SetFieldLong(m_Output, LongOrZero(other.m_Output));
    if (m_Wording.isEmpty())
        SetFieldText(m_Wording, other.m_Wording);
    // The date's text and its sort value move together, so that one never describes a different
    // date from the other.
    if (LongOrZero(m_NameSortDate) == 0 && LongOrZero(other.m_NameSortDate) != 0) {
        SetFieldText(m_NameDate, other.m_NameDate);
        SetFieldLong(m_NameSortDate, other.m_NameSortDate);
    }
    // An unset surety is 255; another's counts only when it is one of 0 to 5.
    if (other.m_Surety <= 5 && (m_Surety > 5 || m_Surety < other.m_Surety))
        SetFieldByte(m_Surety, other.m_Surety);
    // For the surety set above, 255 and 3 give 3, 2 and 4 give 4, and 4 and 2 stay at 4.
    Update();
}

// Gives the new row's id, or 0 when the row could not be started or saved. Place and parent come
// from the caller, but [Full ID] is copied unchanged and still names the source's related name.
int CPlacesNamesSet::AddCopyOf(const CPlacesNamesSet& other, int placeId, int parentId)
{
    AddNew();
    if (GetEditMode() != dbEditAdd)
        return 0;
    SetFieldLong(m_PlaceID, placeId);
    SetFieldLong(m_ParentID, parentId);
    SetFieldLong(m_Level, other.m_Level);
    SetFieldLong(m_Sequence, other.m_Sequence);
    SetFieldText(m_Name, other.m_Name);
    SetFieldLong(m_Flags, other.m_Flags);
    SetFieldLong(m_NameSortDate, other.m_NameSortDate);
    SetFieldText(m_NameDate, other.m_NameDate);
    SetFieldLong(m_Output, other.m_Output);
    SetFieldText(m_Wording, other.m_Wording);
    SetFieldLong(m_FullID, other.m_FullID);
    SetFieldByte(m_Surety, other.m_Surety);
    Update();
    if (GetEditMode() != dbEditNone)
        return 0;
    // The member holds the new row's id only once that row is current.
    SetBookmarkSafe(GetLastModifiedBookmark());
    return m_ID;
}

void PlacePhraseContext::Add(int id, const QString& text)
{
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        // Only the id being added is marked, not the one that had the text before.
        // FormatPlacePhrase keeps climbing for a marked id even when the name was mentioned
        // already.
        if (it.key() != id && it.value() == text) {
            ambiguous.insert(id);
            break;
        }
    }
    shown.insert(id, text);
}

// The lists are loaded at the first call and kept until the program ends, so the references handed
// out stay valid.
const QStringList& CPlacesNamesSet::LevelWords(int level)
{
    static const QStringList level3 = LoadWordList(41592);
    // The string ids do not follow the level order: level 4 has 41594 and level 5 has 41593.
    static const QStringList level4 = LoadWordList(41594);
    static const QStringList level5 = LoadWordList(41593);
    static const QStringList none;
    switch (level) {
    case 3: return level3;
    case 4: return level4;
    case 5: return level5;
    default: return none;
    }
}

int CPlacesNamesSet::LevelOfWords(const QString& text, int level)
{
    const QStringList& words = LevelWords(level);
    if (words.isEmpty() || text.isEmpty())
        return -1;
    // Only a word at the end of the text counts. The level itself is the answer, so a caller can
    // compare it with the row's level; -1 means no match.
    return FindWordInText(words, text, kFindUpper | kFindPadBlanks | kFindAtEnd) >= 0 ? level : -1;
}

// ---- Full names -------------------------------------------------------------

struct CPlacesNamesSet::RowCache
{
    // The connection's count of changed rows when the rows were read: any
    // write through it since empties the cache.
    qint64 changes = -1;
    QHash<int, NameRow> rows;

    bool Read(DbDatabase* database, int id, NameRow& row)
    {
        // Inside a transaction a rollback could undo what the rows show
        // without the count of changes telling: nothing is kept there.
        if (!database || !database->Handle() || database->GetTransactionLevel() > 0
            || !sqlite3_get_autocommit(database->Handle())) {
            // Rows kept from before the transaction go as well, so none of them is served after it
            // ends.
            rows.clear();
            changes = -1;
            return ReadNameRow(database, id, row);
        }
        const qint64 now = sqlite3_total_changes64(database->Handle());
        // SQLite's total counts the rows inserted, changed or deleted through this connection, so
        // a difference means the copies may be stale. A full cache is emptied rather than closed
        // to new rows.
        if (now != changes || rows.size() >= kMaxCachedRows) {
            rows.clear();
            changes = now;
        }
        if (const auto found = rows.constFind(id); found != rows.cend()) {
            row = *found;
            return true;
        }
        // An id without a row is not remembered and is looked up again the next time.
        if (!ReadNameRow(database, id, row))
            return false;
        rows.insert(id, row);
        return true;
    }

    // Every row in one pass (none kept inside a transaction, or beyond the
    // rows kept at most).
    bool ReadAll(DbDatabase* database)
    {
        rows.clear();
        // The count stays at -1 until the pass is complete, so rows from a broken pass cannot pass
        // for current ones.
        changes = -1;
        if (!database || !database->Handle() || database->GetTransactionLevel() > 0
            || !sqlite3_get_autocommit(database->Handle()))
            return false;
        DbStatement& stmt = database->CachedStatement(QStringLiteral(
            "SELECT n.[ID], n.[Name], n.[Level], n.[Parent ID], n.[Flags], n.[Output], n.[Wording], n.[Full ID], "
            "n.[Place ID], p.[Flags] FROM [Place Names] AS n LEFT JOIN [Places] AS p ON p.[ID] = n.[Place ID]"));
        try {
            while (stmt.Step()) {
                // With too many rows nothing is kept; Read then fills the cache row by row as
                // names are asked for.
                if (rows.size() >= kMaxCachedRows) {
                    rows.clear();
                    stmt.Reset();
                    return false;
                }
                // An id no single read finds is left out.
                const int id = ColumnLong(stmt, 0);
                if (id <= 0)
                    continue;
                NameRow row;
                NameRowFromColumns(stmt, 1, row);
                row.id = id;
                rows.insert(id, row);
            }
        } catch (...) {
            // The statement is cached, so it is reset before the error goes on; otherwise it would
            // stay open on its row.
            rows.clear();
            stmt.Reset();
            throw;
        }
        stmt.Reset();
        changes = sqlite3_total_changes64(database->Handle());
        return true;
    }
};

// Pays off before a run that builds many full names, since BuildFullName then finds its rows in
// memory. Short forms and the partners of output rules are still read one by one.
bool CPlacesNamesSet::KeepEveryNameRow()
{
    if (!m_rowCache)
        m_rowCache = std::make_shared<RowCache>();
    return m_rowCache->ReadAll(GetDatabase());
}

QString CPlacesNamesSet::GetFullName(int id, int level, int flags)
{
    // Must be cleared before each build: BuildFullName takes an empty signature as the sign that
    // it is at the first name shown.
    m_levelSignature.clear();
    m_siteText.clear();
    QString full = BuildFullName(id != 0 ? id : m_ID, level, flags);
    // Shown only for the option and never with output rules or plain text, so searches that pass
    // kPlacePlain compare bare names. A chain of levels 5 to 1 with one name each ends in "
    // (23456)".
    if (GetOptionsDoc().PlaceLevels && !(flags & (kPlaceOutputRules | kPlacePlain)) && !full.isEmpty())
        full += QStringLiteral(" (") + m_levelSignature + QLatin1Char(')');
    return full;
}

QString CPlacesNamesSet::BuildFullName(int id, int level, int flags)
{
    NameRow row;
    // A loop in the parent chain shows up as a chain longer than any real
    // hierarchy; it ends there.
    if (!m_rowCache)
        m_rowCache = std::make_shared<RowCache>();
    if (id < 0 || m_buildDepth >= kMaxChain || !m_rowCache->Read(GetDatabase(), id, row))
        return QString();
    const bool first = m_levelSignature.isEmpty();
    // The short form replaces the whole row, so the climb goes on from the short form's parent and
    // its level.
    row = ShortFormOf(GetDatabase(), row, flags);
    bool takesArticle = false;
    QString text = NameTextOf(GetDatabase(), row, flags, &takesArticle);
    if (takesArticle && first && (flags & kPhrasePrepositions) && (flags & kPlaceOutputRules)) {
        QString article = Article();
        CapitaliseName(article);
        article += QLatin1Char(' ');
        if (!text.startsWith(article))
            text.prepend(article);
    }
    if (flags & kPlaceThisNameOnly)
        return TrimTrailingCommas(text);
    QString prefix;
    // No level is -1; callers that pass 0 mean none as well.
    if (level > 0) {
        // A parent deeper than the level asked for does not fit the order; its text is shown and
        // the climb ends there.
        if (row.level > level)
            return TrimTrailingCommas(text);
        // A row of level 5 asks for level 4; if its parent has level 2, levels 4 and 3 are missing
        // and the signature gains two hyphens. The limit of 5 keeps a settlement directly above a
        // site from counting as a gap.
        for (int skipped = qMin(level, 5); skipped > row.level; --skipped) {
            m_levelSignature += QLatin1Char('-');
            if (GetOptionsDoc().PlaceCommas || (flags & kPlaceEmptyLevels))
                prefix += QStringLiteral(", ");
        }
    }
    bool chainEnds = false;
    // The default country is dropped only when level 1 is asked for, as a row of level 2 does for
    // its parent. Built by itself with level -1 it keeps its name.
    if (!(flags & kPlaceKeepDefault) && level == 1 && (row.placeFlags & kPlaceDefault)) {
        text.clear();
        chainEnds = true;
    }
    // The flag is cleared at the first row, so only the name the build starts from can be the
    // remembered site.
    if (flags & kPlaceRememberSite) {
        flags &= ~kPlaceRememberSite;
        if (row.level == kSiteLevel) {
            m_siteText = text;
            flags |= kPlaceSkipInSite;
        }
    } else if ((flags & kPlaceSkipInSite) && !text.isEmpty() && m_siteText.startsWith(text)) {
        // Keeps a site from repeating a name above it: after "Norway House" the country "Norway"
        // is left out. Levels 3 to 5 must also end in a word of their level. Clearing the flag
        // limits this to one name per chain.
        if (row.level == 1 || row.level == 2
            || (row.level >= 3 && row.level <= 5 && LevelOfWords(text, row.level) == row.level)) {
            text.clear();
            flags &= ~kPlaceSkipInSite;
        }
    }
    if (!ApplyLevelFilter(row.level, text, flags))
        chainEnds = true;
    // With its own name suppressed, a row of level 1 is treated as level 2, so that a parent it
    // may have is still climbed to.
    int climbLevel = row.level;
    if (flags & kPlaceHigherOnly) {
        text.clear();
        flags &= ~kPlaceHigherOnly;
        if (climbLevel == 1)
            climbLevel = 2;
    }
    if (!text.isEmpty()) {
        // Level 5 is written as 2 and level 1 as 6. A comma within the name counts as a further
        // part, so "A, B" on level 5 adds "22".
        const QChar digit = QLatin1Char(char('0' + qBound(0, 7 - row.level, 9)));
        m_levelSignature += QString(1 + text.count(QLatin1Char(',')), digit);
    }
    // Noted before the prefix is joined on: the prefix already ends in a separator, and a row
    // without text of its own needs none before its parents.
    const bool ownText = !text.isEmpty();
    text = prefix + text;
    // A well-known settlement stands without the names above it unless the flags ask for them.
    if (chainEnds || (!(flags & kPlaceShowWellknown) && row.level == 5 && (row.placeFlags & kPlaceWellknown)))
        return TrimTrailingCommas(text);
    // A row without a level (written by an older tool) still shows its
    // parents; the level rules then have nothing to go by.
    const bool levelKnown = row.level >= 1 && row.level <= kSiteLevel;
    if (row.parent > 0 && row.parent != row.id && (climbLevel > 1 || !levelKnown)) {
        ++m_buildDepth;
        // The parent of a site may be another site, so the site level is asked for again; other
        // rows expect the next level up. With an unknown level, -1 turns off the gap and
        // default-country rules.
        const int parentLevel = !levelKnown ? -1 : row.level == kSiteLevel ? kSiteLevel : row.level - 1;
        const QString parentText = BuildFullName(row.parent, parentLevel, flags);
        --m_buildDepth;
        if (!parentText.isEmpty())
            text += (ownText ? QStringLiteral(", ") : QString()) + parentText;
    }
    return TrimTrailingCommas(text);
}

// Reads the saved row by its id, so changes not yet saved do not show. A missing row gives an
// empty text and no article.
QString CPlacesNamesSet::GetNameText(int flags, bool* takesArticle)
{
    NameRow row;
    bool article = false;
    QString text;
    if (ReadNameRow(GetDatabase(), m_ID, row))
        text = NameTextOf(GetDatabase(), row, flags, &article);
    if (takesArticle)
        *takesArticle = article;
    return text;
}

bool CPlacesNamesSet::MoveToShortName(int flags)
{
    NameRow row;
    if (!IsOpen() || IsEOF() || IsBOF() || !ReadNameRow(GetDatabase(), m_ID, row))
        return false;
    const NameRow shortForm = ShortFormOf(GetDatabase(), row, flags);
    // ShortFormOf hands back the row itself when it has no short form, so an equal id means there
    // is nowhere to move.
    return shortForm.id != row.id && FindByID(shortForm.id);
}

QString CPlacesNamesSet::GetLevelName(int id, int level, int flags)
{
    NameRow row;
    for (int depth = 0; depth < kMaxChain && ReadNameRow(GetDatabase(), id, row); ++depth) {
        // The climb has passed the level without meeting it, so the chain has no name there.
        if (row.level < level)
            return QString();
        if (row.level > level) {
            if (row.parent == id)
                break;
            id = row.parent;
            continue;
        }
        if (IsDefaultCountry(row))
            return QString();
        QString text = row.name;
        // These bits are tested against the name's own flags, so the constants on both sides must
        // agree. A row with either wanted form is kept; otherwise the place's first name with one
        // of them replaces it.
        const int wanted = flags & (kPlaceShortNames | kPostalWanted);
        if (wanted && !(row.flags & wanted)) {
            const QVariant other = GetDatabase()->QueryValue(
                QStringLiteral("SELECT [Name] FROM [Place Names] WHERE [Place ID] = ? AND ([Flags] & ?) <> 0 "
                               "ORDER BY [Sequence], [ID] LIMIT 1"),
                {row.placeId, wanted});
            if (other.isValid())
                text = other.toString();
        }
        if (level != kSiteLevel)
            return text;
        // A stack of sites comes out whole, the lower first.
        NameRow site = row;
        // The count goes on from the rows already climbed, so both loops share one limit.
        for (int stacked = depth; stacked < kMaxChain && site.parent != site.id; ++stacked) {
            if (!ReadNameRow(GetDatabase(), site.parent, site) || site.level != kSiteLevel)
                break;
            text += QStringLiteral(", ") + site.name;
        }
        return text;
    }
    return QString();
}

QString CPlacesNamesSet::GetParentNames()
{
    NameRow row;
    if (!ReadNameRow(GetDatabase(), m_ID, row))
        return QString();
    QString names;
    // With the commas option, a settlement of level 5 directly under level 3 finds 3 where 4 was
    // expected and adds one empty part.
    int expected = row.level - 1;
    for (int depth = 0; depth < kMaxChain && row.parent > 0 && row.parent != row.id; ++depth) {
        NameRow parent;
        if (!ReadNameRow(GetDatabase(), row.parent, parent) || IsDefaultCountry(parent))
            break;
        if (GetOptionsDoc().PlaceCommas) {
            for (int skipped = expected; skipped > parent.level; --skipped)
                names += QStringLiteral(", ");
        }
        names += QStringLiteral(", ") + parent.name;
        if (parent.level == 1)
            break;
        expected = parent.level - 1;
        row = parent;
    }
    // Each name was added with a separator in front, so the first two characters are dropped; an
    // empty list stays empty.
    return names.mid(2);
}

QString CPlacesNamesSet::FormatPlacePhrase(int id, PlacePhraseContext* context, int flags, int deepestLevel)
{
    const int language = context ? context->language : 0;
    QString there;
    // The same place twice in a row becomes the word for "there". That needs a context, since the
    // last place is remembered in it.
    if ((flags & kPhraseAlwaysThere) || ((flags & kPhraseThereWhenLast) && context && context->lastPlace == id)) {
        if (context)
            context->lastPlace = id;
        return GetSentenceWord(there, SW_THERE, language);
    }
    // Stored before the loop, which reuses id for the parents.
    if (context)
        context->lastPlace = id;
    QString result;
    NameRow row;
    for (int depth = 0; depth < kMaxChain && ReadNameRow(GetDatabase(), id, row); ++depth) {
        const bool first = result.isEmpty();
        if (row.level <= deepestLevel) {
            // Unlike in BuildFullName, only the text comes from the short form; level, flags and
            // parent stay those of the row itself.
            const NameRow shown = ShortFormOf(GetDatabase(), row, flags);
            bool takesArticle = false;
            QString text = NameTextOf(GetDatabase(), shown, flags, &takesArticle);
            if (takesArticle && first && (flags & kPhrasePrepositions) && !text.isEmpty()) {
                const QString article = Article();
                // The article goes in now and the preposition is put before it further down, which
                // gives the order "in the Netherlands".
                if (!text.startsWith(article, Qt::CaseInsensitive))
                    result = article + QLatin1Char(' ');
            }
            const bool filterGoesOn = ApplyLevelFilter(row.level, text, flags);
            if ((flags & kPhrasePrepositions) && first && !text.isEmpty()) {
                QString preposition;
                GetSentenceWord(preposition, row.level == kSiteLevel ? SW_AT : SW_IN, language);
                if (!preposition.isEmpty())
                    result.prepend(preposition + QLatin1Char(' '));
            }
            // Asked before this row is added to the context, or each name would count as a repeat
            // of itself.
            const bool mentioned = context && context->shown.contains(row.id);
            if (!first && IsDefaultCountry(row) && !(flags & kPlaceKeepDefault))
                break;
            if (!first && !text.isEmpty())
                result += QStringLiteral(", ");
            result += text;
            if (row.level == 1 || !filterGoesOn)
                break;
            if (mentioned) {
                // A repeated mention names the place down to its settlement
                // only, unless it could be taken for another.
                NameRow parent;
                if (!ReadNameRow(GetDatabase(), row.parent, parent))
                    break;
                // A site within a site still goes on to the outer one. A parent of another level
                // ends the phrase, unless the default is to be kept or the name is ambiguous.
                if (parent.level != kSiteLevel && !(flags & kPlaceKeepDefault) && !context->ambiguous.contains(row.id))
                    break;
            } else {
                if (context && !text.isEmpty())
                    context->Add(row.id, text);
                if (!text.isEmpty() && (flags & kPhraseThisNameOnly))
                    break;
                if (!text.isEmpty() && !(flags & kPlaceShowWellknown) && row.level == 5
                    && (row.placeFlags & kPlaceWellknown))
                    break;
            }
        }
        // Also reached by rows deeper than deepestLevel: they are not shown, but the climb passes
        // through them.
        if (row.parent <= 0 || row.parent == row.id)
            break;
        id = row.parent;
    }
    return result;
}

// ---- Exchange words ---------------------------------------------------------

namespace {

const char* const kNameFlagWords[] = {"Standard ", "Short ", "Autoreplace ", "Historical ", "Theprefix ", "Postal "};
// The position is the value of [Output], used both to read and to write the words, so the order
// must not change.
const char* const kOutputWords[] = {"Variant", "Standard", "Var-Std", "Std-Var"};

} // namespace

QString CPlacesNamesSet::FormatFlagWords() const
{
    return FormatBitWords(LongOrZero(m_Flags), kNameFlagWords);
}

void CPlacesNamesSet::ParseFlagWords(const QString& text)
{
    SetFieldLong(m_Flags, ParseBitWords(text, kNameFlagWords));
}

bool CPlacesNamesSet::ParseOutputWord(const QString& word)
{
    int output = -1;
    for (int rule = 0; rule < 4; ++rule) {
        if (word.compare(QLatin1String(kOutputWords[rule]), Qt::CaseInsensitive) == 0)
            output = rule;
    }
    // "Both" is read as rule 2 but never written. An unknown word leaves the field as it was.
    if (word.compare(QLatin1String("Both"), Qt::CaseInsensitive) == 0)
        output = 2;
    if (output < 0)
        return false;
    SetFieldLong(m_Output, output);
    return true;
}

QString CPlacesNamesSet::OutputWord(int output)
{
    // Rule 0 gives an empty text rather than "Variant", and so does a number outside the table.
    return output > 0 && output < 4 ? QLatin1String(kOutputWords[output]) : QString();
}

bool CPlacesNamesSet::LookupPlaceText(const QString& text)
{
    QStringList parts;
    for (const QString& part : text.split(QLatin1Char(',')))
        parts << part.trimmed();
    // Empty parts at the end are ignored, so "Bergen, Norway," is searched as two parts. An empty
    // first part leaves no name to look for.
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    if (parts.isEmpty() || parts.first().isEmpty())
        return false;
    // Joined again with the separator that GetFullName uses, so the blanks as typed do not matter.
    const QString wanted = parts.join(QStringLiteral(", "));
    const QList<QVariantList> rows =
        GetDatabase()->Query(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Name] = ? ORDER BY [ID]"), {parts.first()});
    for (const QVariantList& row : rows) {
        const int id = row.value(0).toInt();
        const QString full = GetFullName(id, -1, kPlacePlain | kPlaceShowWellknown);
        // A single part takes the matching name with the lowest id; with more parts the whole
        // chain must agree.
        if (parts.size() == 1 || CompareTextIgnoringCase(full, wanted) == 0) {
            if (!IsOpen() && !OpenChecked())
                return false;
            return FindByID(id);
        }
    }
    return false;
}

// ---- Typed text against the stored names -------------------------------------

struct CPlacesNamesSet::LookupCandidate
{
    int id = 0;
    // Compared in this order, the larger wins: a name equal to the text, and
    // then the deeper; a name used lately, its level, the later use; how
    // often an import used it; the deeper level; a standard name; a name
    // that is not replaced.
    std::array<qint64, 9> rank{};
};

bool CPlacesNamesSet::RemoveLevelSignature(QString& text)
{
    QString trimmed = text;
    while (trimmed.endsWith(QLatin1Char(' ')))
        trimmed.chop(1);
    if (!trimmed.endsWith(QLatin1Char(')')))
        return false;
    const qsizetype open = trimmed.lastIndexOf(QLatin1Char('('));
    // Refuses empty brackets. The text is changed only once the whole signature has been checked.
    if (open < 0 || open + 2 >= trimmed.size())
        return false;
    // "Bergen (2456)" loses its signature, while "York (Ontario)" is left alone because letters
    // cannot be part of one.
    for (const QChar c : QStringView(trimmed).mid(open + 1, trimmed.size() - open - 2)) {
        if (!QStringLiteral("123456-").contains(c))
            return false;
    }
    trimmed.truncate(open);
    while (trimmed.endsWith(QLatin1Char(' ')))
        trimmed.chop(1);
    text = trimmed;
    return true;
}

void CPlacesNamesSet::SetLookupPreferences(const QHash<int, qint64>* recentlyUsed, const QHash<int, int>* usageCounts)
{
    // Only the pointers are kept, so the caller's tables must outlive the lookups that use them.
    // Null turns that preference off.
    m_recentlyUsed = recentlyUsed;
    m_usageCounts = usageCounts;
}

namespace {

// Typed place text made comparable: upper case, no blanks before a comma,
// one blank after each.
QString CommaSpaced(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(',')) {
            // "OSLO ,NORWAY" becomes "OSLO, NORWAY", the form in which BuildFullName joins names.
            // Letter case is left as it came; the callers pass upper case.
            while (out.endsWith(QLatin1Char(' ')))
                out.chop(1);
            out += QStringLiteral(", ");
            while (i + 1 < text.size() && text.at(i + 1) == QLatin1Char(' '))
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// The rows of [Place Names] from key on in name order, while their name
// begins with key (letter case ignored): id, name, level, place, flags.
struct WalkedName
{
    int id;
    QString name;
    int level;
    int place;
    int flags;
};

QList<WalkedName> NamesFrom(DbDatabase& db, const QString& key)
{
    QList<WalkedName> rows;
    // An empty key would match each name in the table, so it gives no rows.
    if (key.isEmpty())
        return rows;
    DbStatement& walk = db.CachedStatement(QStringLiteral(
        "SELECT [ID], [Name], [Level], [Place ID], [Flags] FROM [Place Names] WHERE [Name] >= ?1 ORDER BY [Name], [ID]"));
    walk.BindAll({key.left(255)});
    while (walk.Step()) {
        const QString name = walk.Text(1);
        // The names arrive in order, so the first one that does not begin with the key ends the
        // walk. The rows are gathered before returning, and the caller can run other queries
        // without a walk left open.
        if (!name.startsWith(key, Qt::CaseInsensitive))
            break;
        rows.append({int(walk.Int64(0)), name, int(walk.Int64(2)), int(walk.Int64(3)), int(walk.Int64(4))});
    }
    walk.Reset();
    return rows;
}

} // namespace

CPlacesNamesSet::LookupCandidate CPlacesNamesSet::RankCandidate(int id, bool equal, int level, int flags)
{
    LookupCandidate candidate;
    candidate.id = id;
    auto& r = candidate.rank;
    r[0] = equal ? 1 : 0;
    r[1] = equal ? level : 0;
    // Recent use ranks only names that are not equal to the text. A level 5 name used lately gets
    // 1 and 105 in these places and beats one not used lately, however often an import used that
    // one.
    if (!equal && m_recentlyUsed && m_recentlyUsed->contains(id)) {
        r[2] = 1;
        r[3] = level + 100;
        r[4] = m_recentlyUsed->value(id);
    }
    // The import count matters only between names without recent use; a missing id counts as 0.
    if (!equal && r[2] == 0 && m_usageCounts)
        r[5] = m_usageCounts->value(id, 0);
    r[6] = level;
    r[7] = (flags & kNameStandard) ? 1 : 0;
    r[8] = (flags & kNameAutoreplace) ? 0 : 1;
    return candidate;
}

// Gives the id of the best name and leaves in text only what completes the typing, in upper case:
// "Ber" may leave "GEN, NORWAY". With 0 as the result, text may still hold a completion for the
// later parts.
int CPlacesNamesSet::LookupPlaceText(QString& text, int parent, int highestLevel, int lowestLevel, int flags,
    const QString& extra, int ignorePlace)
{
    DbDatabase* db = GetDatabase();
    QString typed = text;
    RemoveLevelSignature(typed);
    typed = typed.toUpper();
    // A blank at the end asks for the whole name exactly, and a comma says that the last part is
    // complete. Both are noted before they are trimmed away.
    const bool exact = typed.endsWith(QLatin1Char(' '));
    while (typed.endsWith(QLatin1Char(' ')))
        typed.chop(1);
    const bool more = typed.endsWith(QLatin1Char(','));
    while (typed.endsWith(QLatin1Char(',')) || typed.endsWith(QLatin1Char(' ')))
        typed.chop(1);
    typed = CommaSpaced(typed);
    text.clear();
    if (!db || typed.isEmpty())
        return 0;

    // The key the walk starts from: a site text before ";", or the first
    // part; leading empty parts of a site search stand for the levels above.
    QString key = typed.left(255);
    qsizetype cut = -1;
    if (highestLevel == kSiteLevel) {
        if (const qsizetype semicolon = key.indexOf(QLatin1Char(';')); semicolon >= 0) {
            key.truncate(semicolon);
            // The comma makes the text comparable with full names, while the key still ends at the
            // semicolon. The position is kept because the site before it may contain commas
            // itself.
            typed.replace(semicolon, 1, QLatin1Char(','));
            typed = CommaSpaced(typed);
            lowestLevel = kSiteLevel;
            cut = semicolon;
        } else {
            // Each leading empty part lowers the highest level searched by one, so ", BERGEN" in a
            // site search begins one level above the sites.
            while (key.startsWith(QStringLiteral(", "))) {
                key.remove(0, 2);
                typed.remove(0, 2);
                --highestLevel;
            }
        }
    }
    // The seek goes by [Name] alone, so it stops at the first comma; the full key is compared
    // later with the built name.
    QString seekKey = key;
    if (const qsizetype comma = seekKey.indexOf(QLatin1Char(',')); comma >= 0)
        seekKey.truncate(comma);
    seekKey = seekKey.trimmed();

    const int fullFlags = kPlacePlain | kPlaceShowWellknown | ((flags & kLookupWithoutDefault) ? 0 : kPlaceKeepDefault);
    const QString extraUpper = extra.toUpper();
    const bool prefix = flags & kLookupPrefix;
    LookupCandidate best;
    int bestFlags = 0;
    for (const WalkedName& row : NamesFrom(*db, seekKey)) {
        if (ignorePlace > 0 && row.place == ignorePlace)
            continue;
        if (row.level < lowestLevel || row.level > highestLevel)
            continue;
        const QString full = GetFullName(row.id, -1, fullFlags).toUpper();
        if (!full.startsWith(key))
            continue;
        if (exact && full != typed)
            continue;
        // After a closing comma the row's own name must end the typed text, so "BERGEN," does not
        // go on to "BERGENHUS".
        if (more && !typed.endsWith(row.name.toUpper()))
            continue;
        if (parent > 0 && FindHigherLevel(row.id) != parent)
            continue;
        const bool equal = full == typed;
        if (!prefix) {
            // Without the prefix flag the first equal name in the walk wins and nothing is ranked.
            if (equal) {
                best.id = row.id;
                bestFlags = row.flags;
                break;
            }
            continue;
        }
        if (!full.startsWith(typed))
            continue;
        if (!extraUpper.isEmpty() && full.indexOf(extraUpper, typed.size()) < 0)
            continue;
        const LookupCandidate candidate = RankCandidate(row.id, equal, row.level, row.flags);
        // Only a strictly higher rank replaces the best, so between equal ranks the name met first
        // stays.
        if (best.id == 0 || candidate.rank > best.rank) {
            best = candidate;
            bestFlags = row.flags;
        }
        if (equal && row.level == highestLevel)
            break;
    }

    if (best.id == 0) {
        // Nothing for the whole text: what completes the text past its
        // first part, so that typing can go on.
        if (exact || !typed.contains(QLatin1Char(',')))
            return 0;
        // If "NEWTOWN, NOR" matches nothing, "NOR" is searched one level higher and may leave
        // "WAY" in the text.
        const qsizetype first = cut >= 0 ? cut : typed.indexOf(QLatin1Char(','));
        QString rest = typed.mid(first + 1).trimmed();
        // The comma was trimmed above and is put back, so that the inner search again knows the
        // last part to be complete.
        if (more)
            rest += QLatin1Char(',');
        // The id found is ignored: it belongs to a higher place, and the name as typed in full
        // does not exist.
        LookupPlaceText(rest, parent, highestLevel == kSiteLevel ? highestLevel : highestLevel - 1, 1, flags, extra,
            ignorePlace);
        text = rest;
        return 0;
    }

    int winner = best.id;
    // A name marked to be replaced gives way to its place's name with sequence 0; if there is
    // none, the name found stays.
    if ((flags & kLookupFollowReplace) && (bestFlags & kNameAutoreplace)) {
        const QVariant first = db->QueryValue(
            QStringLiteral("SELECT n.[ID] FROM [Place Names] n JOIN [Place Names] w ON n.[Place ID] = w.[Place ID] "
                           "WHERE w.[ID] = ? AND n.[Sequence] = 0 ORDER BY n.[ID] LIMIT 1"),
            {winner});
        if (first.isValid())
            winner = first.toInt();
    }
    if (!IsOpen() && !OpenChecked())
        return 0;
    FindByID(winner);
    // Under a given parent the levels above are settled, so only the name on the searched level is
    // completed.
    const QString completion = parent > 0 ? GetLevelName(winner, highestLevel, 0).toUpper()
                                          : GetFullName(winner, -1, fullFlags).toUpper();
    if (completion.size() > typed.size()) {
        QString tail = completion.mid(typed.size());
        // The typed comma is not offered again: after "BERGEN," the tail is " NORWAY", not ",
        // NORWAY".
        if (more && tail.startsWith(QLatin1Char(',')))
            tail.remove(0, 1);
        text = tail;
    }
    return winner;
}

// Collects each matching place once, in the order of its first matching name, without ranking and
// without moving the current record. False means that the list is empty.
bool CPlacesNamesSet::FindPlacesByText(QList<int>& places, const QString& text, int parent, int highestLevel,
    int lowestLevel, bool prefix, const QString& extra, int ignorePlace)
{
    places.clear();
    DbDatabase* db = GetDatabase();
    QString typed = text.trimmed().toUpper();
    while (typed.endsWith(QLatin1Char(',')))
        typed.chop(1);
    typed = CommaSpaced(typed).trimmed();
    if (!db || typed.isEmpty())
        return false;
    QString seekKey = typed;
    if (const qsizetype comma = seekKey.indexOf(QLatin1Char(',')); comma >= 0)
        seekKey.truncate(comma);
    const QString extraUpper = extra.toUpper();
    for (const WalkedName& row : NamesFrom(*db, seekKey.trimmed())) {
        if ((ignorePlace > 0 && row.place == ignorePlace) || row.level < lowestLevel || row.level > highestLevel
            || places.contains(row.place))
            continue;
        if (parent > 0 && FindHigherLevel(row.id) != parent)
            continue;
        const QString full = GetFullName(row.id, -1, kPlacePlain | kPlaceShowWellknown | kPlaceKeepDefault).toUpper();
        // The extra text must come after the typed part, so what was typed cannot satisfy it.
        const bool matches = prefix
            ? full.startsWith(typed) && (extraUpper.isEmpty() || full.indexOf(extraUpper, typed.size()) >= 0)
            : full == typed;
        if (matches)
            places.append(row.place);
    }
    return !places.isEmpty();
}

// ---- Citation form -----------------------------------------------------------------

namespace {

constexpr int kStrSiteWordLevels = 41624;

// The site words that set the boundary of a citation form, with their level.
QList<QPair<QString, int>> SiteWordLevels()
{
    QList<QPair<QString, int>> words;
    const QStringList items = ResString(kStrSiteWordLevels).split(QLatin1Char(';'));
    // The string holds words and levels in turn, separated by semicolons. A last word without a
    // level is ignored, as is a pair with a blank word or a level that is no number.
    for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
        bool ok = false;
        const int level = items.at(i + 1).trimmed().toInt(&ok);
        if (ok && !items.at(i).trimmed().isEmpty())
            words.append({items.at(i).trimmed(), level});
    }
    return words;
}

} // namespace

QString CPlacesNamesSet::GetInvertedName(int id, int /*level*/, int flags)
{
    NameRow row;
    if (!ReadNameRow(GetDatabase(), id != 0 ? id : m_ID, row))
        return QString();
    // A row without a usable level is treated as the nearest valid one, which also keeps the index
    // within the array.
    const int rowLevel = qBound(1, row.level, kSiteLevel);
    QString levels[kSiteLevel + 1];
    for (int level = 1; level <= rowLevel; ++level)
        levels[level] = GetLevelName(row.id, level, 0);
    // Names up to the boundary run from the highest level down, each ended by a full stop; deeper
    // ones follow from the deepest up, with commas. With boundary 3 this gives "Norway. Hordaland.
    // Town Hall, Bergen".
    int boundary = rowLevel;
    if (rowLevel == kSiteLevel) {
        QString site = levels[kSiteLevel];
        const QList<QPair<QString, int>> words = SiteWordLevels();
        bool matched = false;
        for (const auto& [word, wordLevel] : words) {
            // A site that begins with one of the listed words takes that word's level as the
            // boundary, and the comparison with the higher names is skipped.
            if (site.startsWith(word, Qt::CaseInsensitive)) {
                boundary = qBound(1, wordLevel, kSiteLevel);
                matched = true;
                break;
            }
        }
        // Otherwise the deepest of levels 5 to 2 whose name begins the site's text sets the
        // boundary. If none does, it stays at the site and the whole chain runs downwards.
        for (int level = 5; !matched && level >= 2; --level) {
            const QString& name = levels[level];
            if (name.isEmpty() || !site.startsWith(name, Qt::CaseInsensitive))
                continue;
            boundary = level;
            qsizetype cut = name.size();
            for (const auto& entry : words) {
                // A listed word at the end of the name stays with the site. With "County" listed,
                // "Kent County" cuts 11 - 6 = 5 characters, and "Kent County Courthouse" becomes
                // "County Courthouse".
                if (name.endsWith(entry.first, Qt::CaseInsensitive)) {
                    cut -= entry.first.size();
                    break;
                }
            }
            if (flags & kInvertedCutSettlement)
                site.remove(0, cut);
            break;
        }
        while (site.startsWith(QLatin1Char(' ')))
            site.remove(0, 1);
        levels[kSiteLevel] = site;
    }
    QString out;
    for (int level = 1; level <= boundary; ++level) {
        if (!levels[level].isEmpty())
            out += levels[level] + QStringLiteral(". ");
    }
    for (int level = rowLevel; level > boundary; --level) {
        if (!levels[level].isEmpty())
            out += levels[level] + QStringLiteral(", ");
    }
    // Both separators are two characters long, so this removes the last one whichever it was; an
    // empty text stays empty.
    out.chop(2);
    return out;
}

// ---- Sureties of the name's citations --------------------------------------------

int CPlacesNamesSet::GetItemSurety(int item, int citation)
{
    if (!IsOpen() || IsEOF() || IsBOF())
        return 0;
    // Notes on the name keep their sureties in citation markers within the note, so these two
    // items are passed on to the notes, with "G" or "R" naming the note.
    if (item == kItemPlaceNameNoteG || item == kItemPlaceNameLast) {
        CNotesSet notes(GetDatabase());
        return notes.GetCitationMarkerSurety(
            QStringLiteral("A"), m_ID, item == kItemPlaceNameNoteG ? QStringLiteral("G") : QStringLiteral("R"), citation);
    }
    if (item != kItemPlaceName)
        return 0;
    return CCitationsSet::CitedSurety(*GetDatabase(), kItemPlaceName, m_ID, m_Surety);
}

bool CPlacesNamesSet::SetItemSurety(int item, int citation, int value)
{
    if (!IsOpen() || IsEOF() || IsBOF())
        return false;
    if (item == kItemPlaceNameNoteG || item == kItemPlaceNameLast) {
        CNotesSet notes(GetDatabase());
        return notes.SetCitationMarkerSuffix(
            QStringLiteral("A"), m_ID, item == kItemPlaceNameNoteG ? QStringLiteral("G") : QStringLiteral("R"), citation, value);
    }
    if (item != kItemPlaceName)
        return false;
    try {
        Edit();
        // The value is held to 0 to 5, so 255, the mark of an unset surety, cannot be written
        // here: 9 is stored as 5 and -1 as 0.
        SetFieldByte(m_Surety, quint8(qBound(0, value, 5)));
        Update();
    } catch (const DbException&) {
        // An error can leave the edit open, and the record must not stay in it once the failure
        // has been reported as false.
        if (GetEditMode() != dbEditNone)
            CancelUpdate();
        return false;
    }
    // Covers the save that fails without an exception: the edit mode is then still open.
    return GetEditMode() == dbEditNone;
}
