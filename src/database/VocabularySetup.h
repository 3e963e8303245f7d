// The rules of the four vocabulary lists of the database setup window
// (identifier types; individual, media and place flags), without widgets:
// what a list shows for a language, the tag rules, language versions,
// deletions held until the save, and the save itself.
//
// A vocabulary entry exists once per language (its language versions); the
// versions of one tag share its tag, its number ([Type ID] or [Flag ID]) and
// the shared attributes (flags; for identifier types also class and
// sequence; for individual flags the private mark).
//
// Guarantees:
// - Save writes every entry, then the held deletions, as one transaction:
//   when any write fails nothing of it stays, the held deletions stay held
//   and the failure is reported (false, with the engine's text).
// - Tags are compared ignoring letter case, as the tag index does: a rename
//   to a tag that exists (even the entry's own tag in other letters) is
//   refused, and a new entry named only gets a free tag.
// - Nothing is written to a read-only database.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class DbDatabase;

enum class VocabularyKind { IdentifierTypes, IndividualFlags, MediaFlags, PlaceFlags };

struct VocabularyEntry
{
    int recordId = 0;     // 0: added as a new row at the save
    QString tag;
    int language = 0;
    QString name;
    QString definition;
    QString label;        // identifier types
    int typeClass = 2;    // identifier types: 1 to 6
    int flags = 0;
    bool isPrivate = false; // individual flags
    int number = 0;       // [Type ID] or [Flag ID]; 0 for a new entry
    int uses = 0;         // names or flag links that refer to it
    bool marked = false;  // shown in another language than the one chosen
};

class CVocabularySetup
{
public:
    CVocabularySetup(DbDatabase& database, VocabularyKind kind);

    VocabularyKind kind() const { return m_kind; }
    // The table the entries live in, and the table of what refers to them.
    QString table() const;

    // --- The list -------------------------------------------------------------
    // Fills the entries for the language (0: every version of every entry;
    // else one version per tag, the one that suits the language best, marked
    // when its primary language is another). Ordered as the list shows them:
    // identifier types by sequence, tag and name; flags by name and tag.
    // Engine errors pass to the caller.
    void Load(int language);
    int language() const { return m_language; }
    QList<VocabularyEntry>& entries() { return m_entries; }
    const QList<VocabularyEntry>& entries() const { return m_entries; }
    // A standard identifier type: its tag and class stay, it is never deleted.
    static bool IsStandard(const VocabularyEntry& entry);

    // --- Tags -------------------------------------------------------------------
    // Whether renaming the entry whose tag was currentTag to text must be
    // refused: the text differs from currentTag and an entry with that tag
    // (letter case ignored) exists in the table.
    bool RenameClashes(const QString& text, const QString& currentTag) const;
    // The tag of a new entry given only a name: the name in capitals, each
    // run of blanks inside it an underscore (a tag is one word), with the
    // first of 1, 2, ... appended when that tag is taken (in the table or by
    // another entry of the list).
    QString FreeTagFor(const QString& name) const;
    // Whether the entry at row may not be named name: another entry (not a
    // language version of the same one) of the same primary language, or
    // without a language, already has that name, letter case and
    // surrounding blanks ignored.
    bool NameClashes(int row, const QString& name) const;

    // --- Language versions and deletions ----------------------------------------
    // The language given to entries added as new rows (0: the chosen one).
    int newRowLanguage() const { return m_newRowLanguage; }
    // Turns the entry (shown in another language) into a new version in the
    // chosen language: false when no language is chosen or the entry already
    // is in it.
    bool MakeLanguageVersion(int row);
    enum class DeleteMeaning { Nothing, OneVersion, WholeEntry, Refused };
    // What deleting the row would do: one version when every language is
    // shown and another row has its tag; else the whole entry with what
    // refers to it, unless it is a standard identifier type.
    DeleteMeaning MeaningOfDelete(int row) const;
    // Removes the row and holds its deletion for the save; the meaning.
    DeleteMeaning DeleteRow(int row);
    bool HasHeldDeletions() const { return !m_versionDeletes.isEmpty() || !m_wholeDeletes.isEmpty(); }

    // --- The save ---------------------------------------------------------------
    // Writes every entry in list order, then the held deletions; one
    // transaction. On failure error holds the engine's text.
    bool Save(QString* error = nullptr);

    // The entry's language abbreviation, as the list shows it.
    static QString LanguageAbbrev(int language);

private:
    template <class Set> bool SaveWith(Set& set);
    void CarryEditsToOtherVersions();
    // Whether a row of the table has the tag, letter case ignored.
    bool TagExists(const QString& tag) const;

    DbDatabase* m_database;
    VocabularyKind m_kind;
    int m_language = 0;
    int m_newRowLanguage = 0;
    QList<VocabularyEntry> m_entries;
    QList<int> m_versionDeletes; // record ids
    QList<int> m_wholeDeletes;   // record ids
    QHash<int, VocabularyEntry> m_loaded; // as loaded or last saved, by record id
};

// --- The database's languages ----------------------------------------------------

// How many vocabulary rows a language holds: in all seven vocabulary tables,
// in the three of events and in the four of names and flags.
struct LanguageUsage
{
    int language = 0;
    int total = 0;
    int events = 0;
    int namesAndFlags = 0;
};
// Every language found in the vocabulary tables, in no particular order.
// Engine errors pass to the caller.
QList<LanguageUsage> VocabularyLanguageUsage(DbDatabase& database);

// Whether a language may not be deleted: it is the interface or the output
// language, or the primary language of either.
bool IsProtectedLanguage(int language, int uiLanguage, int outputLanguage);

// Deletes every vocabulary row of the languages, as one transaction. Refused
// (nothing deleted, -1, blocker names the first entry) when a row to go is
// the last version of an identifier type that names use, of a flag that
// records carry, or of an event tag that events use: those would be left
// without a definition. -2 with error set when a write failed (nothing
// deleted). Else the number of rows deleted.
int DeleteVocabularyLanguages(DbDatabase& database, const QList<int>& languages, QString* blocker = nullptr,
    QString* error = nullptr);

// --- The settings row --------------------------------------------------------------

struct DatabaseDescription
{
    QString copyright;
    QString description;
};
struct DatabaseDefaults
{
    int researcher = 0;
    QStringList suretyLabels; // three
    QString dataFolder;
};
// The settings row's texts; empty when there is no row. Engine errors pass on.
DatabaseDescription ReadDatabaseDescription(DbDatabase& database);
DatabaseDefaults ReadDatabaseDefaults(DbDatabase& database);
// Write the settings row (adding it when there is none); empty texts are
// stored as null, surety labels trimmed as typed (null when empty),
// the data folder as typed. False with error set when the write failed;
// nothing is written to a read-only database (true).
bool WriteDatabaseDescription(DbDatabase& database, const DatabaseDescription& values, QString* error = nullptr);
bool WriteDatabaseDefaults(DbDatabase& database, const DatabaseDefaults& values, QString* error = nullptr);

// --- Media file names under the data folder -------------------------------------------

// The folder as the rebase compares it: with one trailing separator; empty
// for an empty folder.
QString DataFolderPrefix(const QString& folder);
// Whether a change of the data folder text from before to after is only a
// trailing separator added or removed (no rebase is offered then).
bool OnlyTrailingSeparatorChanged(const QString& before, const QString& after);
// The media rows whose file name lies under the folder (compared with
// letter case, as the file system does).
int CountMediaUnderFolder(DbDatabase& database, const QString& folder);
// Rewrites those file names as "data" in double quotes, a backslash and the
// rest of the name, as one transaction; the rows rewritten, -1 with error
// set when a write failed (nothing changed). Nothing on a read-only database.
int RebaseMediaToDataFolder(DbDatabase& database, const QString& folder, QString* error = nullptr);

// --- Lists the setup pages offer --------------------------------------------------------

// The languages the vocabulary table holds rows of (above 0), ascending.
QList<int> LanguagesOfVocabulary(DbDatabase& database, const QString& table);
// Every researcher as (id, name), by name.
QList<QPair<int, QString>> ResearcherChoices(DbDatabase& database);
