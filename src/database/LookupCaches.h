// The entries of the database document's lookup caches: event tags, event
// templates, identifier types and flag names, held in memory in the
// user-interface and in the output language.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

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

    int Find(const QString& tag) const { return positions.value(tag.toUpper(), -1); }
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
