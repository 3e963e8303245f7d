#pragma once

#include "model/IDNameSet.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

// What a narrative remembers of the places it has named, so that a phrase can
// say "there" for the place just named: the place name shown last, the
// language of the sentence words (0: the output language) and the text shown
// for each place name.
struct PlacePhraseContext
{
    int lastPlace = 0;
    int language = 0;
    QHash<int, QString> shown;
    // Names whose text was shown before for another name: a later mention
    // of them is not shortened, or it could not be told apart.
    QSet<int> ambiguous;

    // Records the text shown for a name.
    void Add(int id, const QString& text);
};

// The format flag word of every builder of place names (GetFullName,
// GetNameText, MoveToShortName, GetLevelName, FormatPlacePhrase).
enum PlaceNameFormatFlags : int {
    kPlaceEmptyLevels = 0x1,       // a skipped level always gets an empty ", "
    kPlaceShortNames = 0x2,        // follow [Full ID] to a Short name
    kPlaceRememberSite = 0x4,      // remember the first site text (sets kPlaceSkipInSite above it)
    kPlaceSkipInSite = 0x8,        // leave out a higher name the site text begins with
    kPlaceKeepDefault = 0x10,      // keep the Default country; in phrases never shorten a repeat
    kPlaceShowWellknown = 0x20,    // show the higher levels of a Wellknown settlement
    kPlaceHigherOnly = 0x40,       // leave out the own name
    kPlaceLevel1 = 0x80,           // level filter: 0x80 << (level - 1) keeps that level
    kPlaceLevelFilter = 0xFF80,    // any of these bits switches the filter on
    kPlaceFirstDivision = 0x2000,  // filter: the first name of level 3 to 5 met is shown
    kPlaceTopEnds = 0x4000,        // filter: a name of level 1 or 2 is shown and ends the chain
    kPlaceThisNameOnly = 0x8000,   // no parents, no filter
    kPlaceOutputRules = 0x10000,   // apply each row's output rule
    kPlacePlain = 0x40000,         // no level signature
    kPhraseThisNameOnly = kPlaceThisNameOnly,
    kPhraseThereWhenLast = 0x80000,
    kPhraseAlwaysThere = 0x100000,
    kPhrasePrepositions = 0x200000, // prepositions and the capitalised article
};

// [Place Names].[Flags].
enum : int {
    kNameStandard = 0x01,
    kNameShort = 0x02,
    kNameAutoreplace = 0x04,
    kNameHistorical = 0x08,
    kNameThePrefix = 0x10,
    kNamePostal = 0x20,
};

// [Places].[Flags].
enum : int {
    kPlaceHistorical = 0x1,
    kPlaceDefault = 0x2,
    kPlaceWellknown = 0x4,
};

// The level of a site inside a settlement, the lowest of the hierarchy.
inline constexpr int kSiteLevel = 6;

// The recordset on [Place Names]: the names of places, one per level and period.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CPlacesNamesSet : public CIDNameSet
{
public:
    explicit CPlacesNamesSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // A new name: no parent, no related name, no date.
    void AddNew() override;
    // The row's [Name] alone (the assembled forms are GetFullName).
    QString GetDisplayName() override;

    // ---- Record operations ----
    // Positions on the first name of the place (by sequence) whose [Flags]
    // hold every bit given and whose [Name] is not empty; for flags 1 (the
    // standard name) the place's first name stands in when none has it.
    bool HasNameFlags(int placeId, int flags);
    // Writes the place's name of those flags (adding one when the place has
    // none and the text is not empty): level, parent, name, flags ORed in.
    // False when nothing needed writing or the save failed; the set ends on
    // the name.
    bool SetPlaceName(int placeId, int flags, int parentId, int level, const QString& text);
    // Every name of the place gets its level.
    void SetPlaceLevel(int placeId, int level);
    // Whether ancestor is on the parent chain above the name (0: the current
    // row), the name itself not counted.
    bool HasAncestor(int ancestorId, int nameId = 0);
    // The first name up the parent chain whose level differs from the
    // name's (0: the current row); 0 when none.
    int FindHigherLevel(int nameId);
    // The id when the row exists, for a site only when its parent validates
    // too; else 0.
    int ValidateNameID(int nameId);
    // Takes over from another name what the current one lacks: flags ORed,
    // output rule, wording, the date, a higher surety; then saves.
    void MergeFrom(const CPlacesNamesSet& other);
    // Adds a copy of another set's current row under the place and parent
    // given ([Full ID] as it was); the new id, 0 when the save failed.
    int AddCopyOf(const CPlacesNamesSet& other, int placeId, int parentId);

    // ---- Assembled names ----
    // Every builder reads the rows it needs by id and leaves the set's
    // position and index as they were (MoveToShortName apart). A loop in the
    // parent chain ends the walk.

    // The place name with its higher levels, joined by ", " (id 0: the
    // current row; level -1: none), shaped by the format flags; with the
    // "PlaceLevels" preference the level signature follows in parentheses
    // unless the flags hold kPlaceOutputRules or kPlacePlain. Empty when the
    // name is not found.
    QString GetFullName(int id, int level, int flags);
    // Reads every name row in one pass for the full names built after it,
    // as long as the connection writes nothing: for a run that builds the
    // names of many places. False, and nothing kept, inside a transaction or
    // for a file of more names than are kept at most.
    bool KeepEveryNameRow();
    // The recursive worker of GetFullName; adds to the level signature.
    QString BuildFullName(int id, int level, int flags);
    // One digit per name shown by the last GetFullName (7 minus its level,
    // once more per comma in it), "-" per skipped level.
    QString LevelSignature() const { return m_levelSignature; }
    // The current row's text under its output rule (with kPlaceOutputRules);
    // *takesArticle: whether the name shown takes the article.
    QString GetNameText(int flags, bool* takesArticle);
    // With kPlaceShortNames: moves to the row's short form through [Full ID];
    // true when moved.
    bool MoveToShortName(int flags);
    // The name of one level (1 country ... 6 local site) of the place name or
    // of its higher names; empty when the name lies above that level, is the
    // Default country or is not found. A site under another site gives both,
    // the lower first. Flags kPlaceShortNames or 0x20 (postal) take a name
    // of the place carrying that flag when the row lacks it.
    QString GetLevelName(int id, int level, int flags);
    // ---- Sureties of the name's citations ----
    // The surety the current name gives a citation of a data item: for the
    // name itself its [Surety] (above 5 reads 0; 0 unless the name is
    // cited), for its notes the letter after the citation's marker.
    int GetItemSurety(int item, int citation) override;
    // Stores it: [Surety] for the name, the marker's letter in its general
    // or research note. False when the row or the note's marker is missing
    // or the write fails.
    bool SetItemSurety(int item, int citation, int value);

    // The names of the higher levels of the current row, joined by ", ".
    QString GetParentNames();
    // The citation form of a place name (0: the current row): the names from
    // the country down to a boundary, each ended by ". ", then the names
    // below it from the lowest up, joined by ", ". The boundary is the row's
    // level; for a site, the level a leading site word gives, or the level
    // whose name the site text begins with (kInvertedCutSettlement then
    // takes that name off the site text). The level argument is not used.
    enum : int { kInvertedCutSettlement = 0x4 };
    QString GetInvertedName(int id, int level, int flags);
    // The place phrase of a narrative sentence: with kPhrasePrepositions the
    // preposition of the lowest name shown ("at" a site, "in" otherwise),
    // then the names from the lowest level shown up to the country, joined by
    // ", "; levels deeper than deepestLevel are left out; a repeated mention
    // names the place down to its settlement only. "there" (sentence word 5)
    // for kPhraseAlwaysThere, and for kPhraseThereWhenLast when the context
    // named this place last. Empty for a name not found.
    QString FormatPlacePhrase(int id, PlacePhraseContext* context, int flags, int deepestLevel);

    // ---- Exchange words ----
    // "Standard ", "Short ", "Autoreplace ", "Historical ", "Theprefix ",
    // "Postal " for the bits of [Flags] set, in bit order.
    QString FormatFlagWords() const;
    // [Flags] becomes the bits whose word, followed by a blank, is in the
    // text (letter case ignored).
    void ParseFlagWords(const QString& text);
    // "Standard" 1, "Both" or "Var-Std" 2, "Std-Var" 3, "Variant" 0 into
    // [Output] (letter case ignored); any other word changes nothing and
    // gives false.
    bool ParseOutputWord(const QString& word);
    // The exchange word of an output rule; empty for rule 0.
    static QString OutputWord(int output);

    // ---- Words of the levels ----
    // The words that mark a name of level 3, 4 or 5 (a county word, a
    // township word, a town word), upper case, each between blanks.
    static const QStringList& LevelWords(int level);
    // level when the text ends with a word of that level's list, else -1.
    static int LevelOfWords(const QString& text, int level);
    // Resolves a typed place (levels separated by commas, compared without
    // case) to a stored place name; true when found, positioned on it.
    bool LookupPlaceText(const QString& text);

    // ---- Typed text against the stored names ----
    // The flags of LookupPlaceText and FindPlacesByText.
    enum : int {
        kLookupPrefix = 0x1,         // the text may be the start of a name (completion)
        kLookupFollowReplace = 0x2,  // an Autoreplace name gives its place's first name
        kLookupWithoutDefault = 0x4, // compare names without the Default country
    };
    // Completes or resolves typed place text level by level: the name whose
    // plain full name equals the text (or, with kLookupPrefix, begins with it
    // and holds extra after it), of a level from lowest to highest, under
    // parent's name (0: any), not of ignorePlace. Blanks at the end ask for
    // the exact text, a comma at the end for a name the text ends with. The
    // set moves to the name found; its id, 0 when none. text is left holding
    // what completes it (empty when nothing does).
    int LookupPlaceText(QString& text, int parent, int highestLevel, int lowestLevel, int flags,
        const QString& extra, int ignorePlace);
    // The distinct places with a name the text names (as LookupPlaceText
    // compares; prefix mode as kLookupPrefix), in the order met; false when
    // none.
    bool FindPlacesByText(QList<int>& places, const QString& text, int parent, int highestLevel, int lowestLevel,
        bool prefix, const QString& extra, int ignorePlace);
    // What a completion prefers among several names: names used lately
    // (name id -> time of last use) and how often an import used a name
    // (name id -> count). Either may be null; the caller keeps them alive.
    void SetLookupPreferences(const QHash<int, qint64>* recentlyUsed, const QHash<int, int>* usageCounts);
    // Takes a trailing level signature ("(12-456)") and the blanks before
    // it off the text; false when it had none.
    static bool RemoveLevelSignature(QString& text);

    qint32 m_PlaceID = 0; // [Place ID]
    qint32 m_Level = 0; // [Level]
    qint32 m_ParentID = 0; // [Parent ID]
    qint32 m_Sequence = 0; // [Sequence]
    qint32 m_Flags = 0; // [Flags]
    qint32 m_NameSortDate = 0; // [Name Sort Date]
    QString m_NameDate; // [Name Date]
    qint32 m_Output = 0; // [Output]
    QString m_Wording; // [Wording]
    qint32 m_FullID = 0; // [Full ID]
    quint8 m_Surety = 0; // [Surety]

private:
    // One candidate of a typed text: its rank among the names met.
    struct LookupCandidate;
    LookupCandidate RankCandidate(int id, bool equal, int level, int flags);

    // The name rows full names were built from, kept while the connection
    // writes nothing (full names of many places share their upper levels).
    struct RowCache;
    std::shared_ptr<RowCache> m_rowCache;

    const QHash<int, qint64>* m_recentlyUsed = nullptr;
    const QHash<int, int>* m_usageCounts = nullptr;
    QString m_levelSignature;
    QString m_siteText; // the site text remembered under kPlaceRememberSite
    int m_buildDepth = 0;
};
