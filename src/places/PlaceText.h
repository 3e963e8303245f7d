// Typed place text: one line, lowest level first, parts separated by commas
// ("Mill Lane, Ashby, Leicestershire, England"), turned into place names.
// The parser resolves the parts it finds in the hierarchy from the country
// down, takes out what is not a name (coordinates, a telephone number, a
// postal code), gives the remaining parts levels and creates them.
//
// Guarantees:
//   * A parse that creates names writes them, the place's coordinates and
//     its contact in one all-or-nothing operation: an engine failure leaves
//     the database as it was and the parse gives 0.
//   * Typed text reaches the engine only as bound parameters.
//   * A loop in a parent chain ends a walk; it never hangs one.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class CPlaceFlagNamesSet;
class CPlacesNamesSet;
class CPlacesSet;
class DbDatabase;
class DbStatement;

class CPlaceTextParser
{
public:
    explicit CPlaceTextParser(DbDatabase& db);
    ~CPlaceTextParser();
    CPlaceTextParser(const CPlaceTextParser&) = delete;
    CPlaceTextParser& operator=(const CPlaceTextParser&) = delete;

    // The site type given to a site named by a temple code.
    static constexpr int kTempleType = 16;

    // Removes a trailing level signature ("(12-4)" and the blanks before
    // it), one pair of "<" ">" around the whole text, and blanks and commas
    // at both ends.
    static void NormalizePlaceText(QString& text);
    // The 0-based site type whose words the text holds (whole words, at the
    // end or before "OF "); kTempleType for a temple code; -1 when none.
    static int SiteTypeOf(const QString& text);
    // Whether the text, all upper case, is one of the GEDCOM temple codes.
    static bool IsTempleCode(const QString& text);

    // The name id of the lowest part of text, found or created under parent
    // (0: none); levels between lowestLevel and highestLevel (1 the country
    // ... 6 a site); siteType -1 takes it from the text. 0 for an empty text
    // or a failed write, -1 when the user cancelled.
    int ParsePlaceText(const QString& text, int parent, int highestLevel, int lowestLevel, int siteType,
        const QString& extra);
    // ParsePlaceText with a detail already split off the text; the dialog
    // may change it.
    int ParseWithDetail(QString& detail, const QString& text, int parent, int highestLevel, int lowestLevel,
        int siteType, const QString& extra);
    // The id of the name the part stands for under parent, the one highest
    // in the hierarchy among equal names; its negation when only the part's
    // last word matched a name of level 1 or 2 (part then keeps the words
    // before it); 0 when none.
    int FindPartInNames(QString& part, int parent, int highestLevel, int wantedLevel);
    // Creates the places and standard names of text (its comma-separated
    // parts stacked at one level, the last part highest) under parent; the
    // id of the last name, 0 when the text is empty, the user declines or
    // the engine fails.
    int AddNewPlaceName(const QString& text, int parent, int level, int siteType, const QString& extra);

    // The name of the place that text names: one of its names whose plain
    // full name equals the text (first exactly, then in any letter case),
    // begins with it, or begins with its first part and a comma; else a new
    // name of the place at that level, its first part as the name and the
    // rest found or created as its parent. 0 when nothing could be written.
    int AddNameToPlace(const QString& text, int placeId, int level);
    // A place text read from a GEDCOM file: its lower-case detail split off
    // (after prefix), the rest found or created. *nameId is the settlement
    // or higher name and *siteId the site when the text ends at one (0
    // otherwise). False when nothing was resolved.
    bool ResolveImportPlace(const QString& text, int* nameId, int* siteId, const QString& prefix, const QString& extra);
    // A site named text under parent (0: any) whose place has that site
    // type, found without regard to letter case, or created with that type.
    int FindOrAddSiteName(const QString& text, int parent, int siteType);

    // What the last parse took out of the text.
    QString Telephone() const { return m_telephone; }
    QString PostalCode() const { return m_postalCode; }
    QString Detail() const { return m_detail; }
    // The levels the last parse gave its new parts, lowest part first.
    QList<int> NewLevels() const { return m_newLevels; }

    // Suppresses the questions and the place-parts dialog (a batch such as
    // an import).
    void SetConfirmationsOff(bool off) { m_confirmationsOff = off; }
    bool ConfirmationsOff() const { return m_confirmationsOff; }

    // For a batch in which this parser alone writes place names and nothing
    // changes a name's parent or level (an import): the parents and levels
    // it reads are kept and read once each, where every look-up of a name
    // that many places share would read them again. So are the names a
    // search reads for a text, until this parser adds a name equal to it
    // (in the database's comparison); names added or changed by another
    // writer of the batch are announced with ForgetKeptNames. What a write
    // of its own that was rolled back may have left kept is forgotten with
    // it.
    void SetKeepNameChains(bool keep);
    void ForgetKeptNames();
    // A load that adds thousands of names writes each new place, its flag
    // and its name by three kept statements, the rows the sets would write,
    // instead of through the sets (which read each row back). The number of
    // the flag new places carry is read once.
    void SetDirectNameRows(bool direct) { m_directRows = direct; }
    // For a batch run inside a transaction of its own that an engine
    // failure undoes whole (an import): a parse whose writes can fail only
    // by such a failure makes no undo point of its own inside it. Outside
    // a transaction each parse is still all or nothing by itself.
    void SetEnclosedFailsWhole(bool whole) { m_enclosedFailsWhole = whole; }
    // For a text that another program wrote out in full (an import): its
    // parts are kept as they stand, every one a level of its own, and an
    // existing name is taken only where the whole chain above it is the
    // text's (the top part a name of no parent, each lower part a name
    // directly under the one above). Nothing is moved, taken out, joined,
    // split or borrowed from another place, so the stored place reads as the
    // text did.
    void SetAsWritten(bool asWritten) { m_asWritten = asWritten; }

    // The place-parts dialog: the parent, each new part with its level
    // (lowest first) and the detail (which the dialog may change); gives the
    // name id it stored, or -1 on Cancel. Without one the parts are created
    // as assigned.
    struct PartsRequest
    {
        int parent = 0;
        QStringList parts;
        QList<int> levels;
        QString detail;
    };
    using PartsDialog = std::function<int(PartsRequest& request)>;
    void SetPartsDialog(PartsDialog dialog) { m_partsDialog = std::move(dialog); }

private:
    struct Parts;
    // A row the name search reads: what decides whether it is the name.
    struct NameHit
    {
        int id = 0;
        int level = 0;
        int parent = 0;
        int flags = 0;
        int fullId = 0;
        QString name;
    };
    // The database's order of texts: texts it finds equal are equivalent.
    struct TextOrder
    {
        bool operator()(const QString& a, const QString& b) const;
    };
    // The rows of [Place Names] named ?1 or ?1 and a full stop, in the
    // search's order: id, level, parent, flags, full id, name.
    DbStatement& NameRowsOfText();
    // The rows named key or key and a full stop, in the search's order.
    const QList<NameHit>& KeptNameHits(const QString& key);
    // A name just written with the highest id so far joins the kept rows of
    // every text it is among, in its place in their order.
    void KeepNewNameHit(const NameHit& hit);
    void TakeOutNonNames(Parts& parts);
    void AssignLevels(Parts& parts, int currentLevel, int highestLevel);
    int CreateParts(Parts& parts, int parent, int siteType, const QString& extra);
    // AddNewPlaceName's writes, inside a write of the caller's: the id of
    // the last name, 0 when one could not be written (the caller undoes the
    // rest).
    int AddNamePieces(const QString& text, int parent, int level, int siteType, const QString& extra);
    int LevelOf(int nameId);
    int ParentOf(int nameId);
    bool HasAncestor(int nameId, int parentId, int ancestor, QHash<int, int>& reach);
    int AddOneName(const QString& name, int parent, int level, int siteType, const QString& extra);
    int InsertOneName(const QString& name, int parent, int level, int type);
    bool StoreOnPlace(int nameId);
    // Whether the text gave coordinates, a telephone or a postal code.
    bool HasPlaceDetails() const { return !m_coordinates.isEmpty() || !m_telephone.isEmpty() || !m_postalCode.isEmpty(); }
    // Runs body as one all-or-nothing write that, when undone, drops the
    // kept parents, levels and flag number: the ids it made may come again.
    // failsOnlyByEngine: body can end unfinished only by an engine error.
    template <class Body>
    bool WriteAllOrNothing(Body&& body, bool failsOnlyByEngine = false);
    bool FailsOnlyByEngine(const Parts& parts) const;
    CPlacesSet& PlaceRows();
    CPlacesNamesSet& NameRows();

    DbDatabase& m_db;
    // The sets new places and names are added with, opened at the first
    // name added and kept open: a batch such as an import adds thousands.
    std::unique_ptr<CPlacesSet> m_placeRows;
    std::unique_ptr<CPlacesNamesSet> m_nameRows;
    QString m_detail;
    QString m_telephone;
    QString m_postalCode;
    QString m_coordinates;
    QList<int> m_newLevels;
    bool m_detailPreset = false;
    bool m_confirmationsOff = false;
    bool m_keepChains = false;
    bool m_directRows = false;
    bool m_enclosedFailsWhole = false;
    bool m_asWritten = false;
    std::unique_ptr<CPlaceFlagNamesSet> m_flagNames; // gives the flag new places carry
    int m_recentFlag = 0; // that flag's number, once known (direct rows only)
    QHash<int, int> m_keptParents;
    QHash<int, int> m_keptLevels;
    QHash<QString, QList<NameHit>> m_keptHits;
    // Each text with kept rows under itself and under itself with the full
    // stop, which a new name equal to either reaches.
    std::multimap<QString, QString, TextOrder> m_keptHitTexts;
    PartsDialog m_partsDialog;
};
