// The entries of the database document's lookup caches: event tags, event
// templates, identifier types and flag names, held in memory in the
// user-interface and in the output language.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class CComboBoxItems;
class CEventTagsSet;
class CEventsSet;
class CMemorySet;
class CRecordsetOwner;
class DbDatabase;

// Row selection of the cache loaders (one flag word).
enum : int {
    kCacheAllRows = 0x01,      // every row, all languages
    kCacheLanguageOnly = 0x02, // rows whose [Language] is the language
    kCacheBestLanguage = 0x04, // per code, the row whose language matches best
    kCacheOutput = 0x08,       // the output-language cache (and language)
    kCacheMediaFlags = 0x10,   // LoadFlagNames: [Media Flag Names]
    kCachePlaceFlags = 0x20,   // LoadFlagNames: [Place Flag Names]
};

// One event tag in one direction.
struct CEventTagEntry
{
    QString tag;            // [Tag]; "!" + [Tag] for the reverse form
    QString name;           // [Name]; reverse: [Name Reverse], or [Name] + "*"
    int language = 0;
    bool unique = false;    // [Flags] 0x1
    bool used = false;      // set by MarkUsedEventTags
    int runCounter = 0;     // per output run
    bool directional = false;
    bool reverse = false;   // the reverse form
    bool secondaryReverse = false; // a reverse form whose [Secondary] is 1
    int eventClass = 0;     // [Class] ([Class Reverse] on the reverse form)
    int secondary = 0;      // [Secondary]
    int secType = 0;        // [SecType]
    int flags = 0;          // [Flags] ([Flags Reverse]); HIDDEN added for GLOBAL and INITIAL
    int loadNumber = 0;     // position in reading order
    int localSiteType = 0;
    QString sentence;
    QString brief;
    QString chartLabel;
    QString witnessed;
    QString witnessEvent;
    QString secondaryLabel; // ends in ":"
    QString placeWord;      // [Place] before its first capital
    QString localWord;      // [Local] before its first capital
    QString detail;
    QString local;          // [Local] as stored (forward form only)
    int reverseIndex = -1;  // the reverse form's position in the same cache
    QList<int> runList;     // per output run
    int id = 0;             // [ID]

    // The class and secondary word: [Class] in the low byte, [Secondary] above.
    int ClassAndSecondary() const { return (eventClass & 0xFF) | ((secondary & 0xFF) << 8); }
};

// The event tags of one language, sorted by tag, with a map from tag (upper
// case) to position.
struct CEventTagCache
{
    QList<CEventTagEntry> entries;
    QHash<QString, int> positions;
    // Output-language cache: the BASIC tags, BIRT first, then by class.
    QStringList basicTags;

    int Find(const QString& tag) const
    {
        // A tag is nearly always written in upper case, as its key is: it
        // is found as it stands before an upper-case copy is made.
        const auto found = positions.constFind(tag);
        if (found != positions.cend())
            return found.value();
        return positions.value(tag.toUpper(), -1);
    }
};

struct CEventTemplateEntry
{
    QString tag;
    QString name;
    int language = 0;
    QString prompt;
    QString promptReverse;
    QString forward;
    QString reverse;
    QString briefForward;
    QString briefReverse;
    QString abbreviationForward;
    QString abbreviationReverse;
    int spare = 0;
    int runCounters[3] = {0, 0, 0}; // the first two are reset at each output run
    int loadNumber = 0;
};

struct CIdentTypeEntry
{
    int id = 0;
    QString tag;
    QString label;
    int typeId = 0;
    int typeClass = 0;
    int language = 0;
    int flags = 0;
    QString definition;
    int sequence = 0;
    QString name;

    // What lists of types show: the label where the type has one, else its
    // name (types read from a GEDCOM file or added by tag have no label).
    const QString& ShownLabel() const { return label.isEmpty() ? name : label; }
};

struct CFlagNameEntry
{
    int id = 0;
    QString tag;
    int flagId = 0;
    int language = 0;
    QString definition;
    bool isPrivate = false; // individual flags only
    int flags = 0;
    QString name;
};

// The name kinds whose identifier type LoadNameTypeSlots chooses (slots 1-16).
inline constexpr int kNameTypeSlotCount = 17;

// The lookup caches a database document keeps: event tags, identifier types
// and flag names in the user-interface and the output language, the event
// templates and the name-type slots. The document owns one and hands it out
// as its Lookups().
//
// Guarantees:
// - The loaders only read, except where a row lacks a tag or a tag lacks its
//   BASIC flag and the database is writable; a database opened read-only is
//   never written.
// - A loader that fails leaves its cache as it was.
// - Cache 0 of each pair is the user-interface language's, 1 the output
//   language's.
class CLookupCaches
{
public:
    // The loaders read the owner's connection of the moment.
    explicit CLookupCaches(const CRecordsetOwner& owner) : m_owner(owner) {}
    CLookupCaches(const CLookupCaches&) = delete;
    CLookupCaches& operator=(const CLookupCaches&) = delete;

    // Loaders take the row selection kCache... above; a language of 0 means
    // the preference's. False without a database or on a database error.
    bool LoadEventTags(int language, int flags);
    bool LoadIdentifierTypes(int language, int flags, QList<CIdentTypeEntry>* target = nullptr);
    bool LoadFlagNames(int language, int flags, QList<CFlagNameEntry>* target = nullptr);
    void LoadNameTypeSlots();
    // Every cache, in the order the lookup tables are reloaded.
    void LoadLookupCaches();

    int GetEventTagType(int typeId) const;
    QString GetEventTagAbbrev(int typeId) const;
    int FindIdentTypeIndex(int typeId) const;
    int FindEventTagByName(const QString& tag) const;
    QString GetEventTagName(int typeId, int flags) const;
    void FillEventTagCombo(CComboBoxItems& combo, int flags) const;
    QString GetFlagName(int flagId, int flags) const;
    QString GetFlagNames(int flagId, int flags) const;
    bool ResolveEventRole(int individualId, const CEventsSet& events, int* index) const;
    bool ResolveFamilyRole(int individualId, const CEventsSet& events, int* index) const;
    void MarkUsedEventTags(int individualId, CEventsSet& events);
    // Copies the language-independent values of the row to the tag's other
    // language rows.
    void PropagateEventTagValues(const CEventTagsSet& tagRecord);
    void FillRoleSet(CMemorySet& set, int flag) const;
    void SetEventTagsStale(bool stale) { m_bEventTagsStale = stale; }
    bool AreEventTagsStale() const { return m_bEventTagsStale; }
    const CEventTagCache& GetEventTagCache(bool output) const { return m_EventTagCaches[output ? 1 : 0]; }
    const QList<CEventTemplateEntry>& GetEventTemplates() const { return m_EventTemplates; }
    int FindEventTemplate(const QString& tag, const QString& name) const;
    void ResetLookupRunCounters();
    const QList<CIdentTypeEntry>& GetIdentTypes(bool output) const { return m_IdentTypes[output ? 1 : 0]; }
    const QList<CFlagNameEntry>& GetFlagNameCache(int table, bool output) const;
    int GetNameTypeSlot(int slot) const;

private:
    const CRecordsetOwner& m_owner;
    CEventTagCache m_EventTagCaches[2];       // user-interface, output language
    QList<CEventTemplateEntry> m_EventTemplates; // output language
    QHash<QString, int> m_EventTemplatePositions; // upper-case tag + "+" + name
    QList<CIdentTypeEntry> m_IdentTypes[2];
    QList<CFlagNameEntry> m_FlagNames[3][2];  // individual, media, place flags
    int m_NameTypeSlots[kNameTypeSlotCount] = {};
    bool m_bEventTagsStale = false;
};
