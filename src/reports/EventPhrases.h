// The phrases of a narrative event sentence: the date, the place, the
// person's age, the event's detail text, its name variation and its contact,
// each in the report's output format and each followed by its citation codes
// so that the citations of a date or a place stand right after it.
//
// The date and place phrases remember the paragraph's last date and place in
// the tracker: a second event on the same day is told "on the same day", a
// few days later "3 days later", and a second event at the same place
// "there" (with relative dates switched on).
#pragma once

#include "foundation/DenseIds.h"
#include "reports/PlaceIndexEntries.h"
#include "reports/RunRecords.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class CEventsSet;
class CGenRepDoc;
class CNarrativeRefs;
class CRepOptionsDoc;
class CRepRunRecords;
class DbDatabase;

// The options of the report the phrases read, for one relationship kind.
struct CEventPhraseSettings
{
    int reportType = 6;
    // The content set's fixed bits: 0x4 the date (alone: the whole date;
    // also prepositions for dates without a day), 0x40 day, 0x80 month and
    // 0x100 year of it, 0x20 the detail text.
    unsigned contentBits = 0x1FF;
    int dateFormatBits = 0;
    bool relativeDates = false;
    // The levels of a place shown (0x80 << (level - 1)); 0x1000 alone the
    // local site without the place.
    int placeFormat = 0x1F80;
    bool placeModifier = true;
    bool includePrivate = false;
    int bracedTextFlags = 0;
    // 2: every event a sentence of its own; 0 and 1: joined clauses.
    int clauseMode = 2;
    int language = 1033;

    static CEventPhraseSettings FromOptions(const CRepOptionsDoc& options, int relKind);
};

// How an event of a tag joins the narrative: 2 a sentence of its own, 0 and
// 1 a clause of the running sentence; by the report's clause options (the
// first for tags with flag 0x80, the second for the others), else by the
// report type.
int ReportClauseMode(const CRepOptionsDoc& options, int tagFlags);

// Flags of the phrase calls.
enum : unsigned {
    kPhraseWithPreposition = 0x1,
    kPhraseCite = 0x2,          // citations follow, and the tracker remembers
    kPhraseRelative = 0x4,      // a place told last may become "there"
    kPhraseClauseBit = 0x4000000,
};


// The citation ids of a phrase ("[TMR+]12;15;[TMR-]") made to wait for the
// end of the sentence when defer is set.
QString DeferredCitationRefs(QString refs, bool defer);

// The phrase texts a run writes again and again, kept while the run lasts
// (the places' names are the database's of that run): the names of places
// with the words before them. (Dates are told once or twice each: making
// their texts afresh costs less than keeping them.) They are kept by place,
// found through its ID: a file has a few thousand places, told over and
// over among the rows of many thousands of people, and a hash table of them
// all cost each event's place a cache miss or two more.
struct CRepPhraseTexts
{
    struct PlaceKey
    {
        int id = 0;
        bool site = false;
        int nameFlags = 0;
        unsigned indexBits = 0;
        QString preposition;
        QString article;
        bool operator==(const PlaceKey&) const = default;
    };
    // The rows an event's place names, by the event's place: its own row
    // and, for a local site, the place above it.
    struct EventPlaceRows
    {
        CRepPlaceRow named;
        CRepPlaceRow above;
    };
    struct KeptPlace
    {
        // The rows of an event's place, once read for one.
        bool rowsRead = false;
        EventPlaceRows rows;
        // The place's name with the words before it, by key: a place has
        // one or two (as a site or above one, with "in" or "at").
        std::vector<std::pair<PlaceKey, QString>> texts;
    };
    // What is kept of the place; null when nothing is.
    const KeptPlace* Find(int placeId) const { return m_places.value(placeId); }
    // The same, made empty when nothing is kept yet.
    KeptPlace& Keep(int placeId) { return m_places[placeId]; }
    // The words before a place name ("at" a local site, "in" any other
    // place) and of a place told again ("there"), of one language.
    struct PlaceWords
    {
        int language = 0;
        QString at, in, there;
    };
    PlaceWords placeWords;

private:
    DenseIdMap<KeptPlace> m_places;
};

class CRepEventPhrases
{
public:
    CRepEventPhrases(CGenRepDoc& report, DbDatabase& db, const CEventPhraseSettings& settings);

    // The citation codes of a data item of the event (empty: none).
    std::function<QString(int dataItem, int eventId)> citations;
    CNarrativeRefs* tracker = nullptr;
    // Which index entries follow a place.
    CPlaceIndexSettings indexSettings;
    // The database's three surety words: a date or an age whose surety is
    // 2, 3 or 4 is told with the word of that surety before it ("probably
    // on 14 March 1851"), once while the word stays the same.
    QStringList suretyLabels;
    // While set, the citations of each phrase wait for the end of the
    // sentence instead of following the phrase.
    bool deferCitations = false;
    // The run's place names read once (none: read on each call).
    CRepRunRecords* runRecords = nullptr;
    // The run's phrase texts made once (none: made on each call).
    CRepPhraseTexts* keptTexts = nullptr;

    // Each phrase of the event the set is positioned on; a non-empty phrase
    // begins with a blank.
    QString FormatEventDate(const CEventsSet& event, unsigned flags);
    QString FormatEventPlace(const CEventsSet& event, unsigned flags, int* placeFirst);
    // The date and the place of a field list ("14 March 1851, Otley"):
    // no prepositions, either part may be missing.
    QString FormatDateAndPlace(const CEventsSet& event, unsigned flags);
    QString FormatEventAge(const CEventsSet& event, int personId, int birthSortDate, unsigned flags);
    QString FormatEventText(const CEventsSet& event, unsigned flags);
    QString FormatEventNameVariation(const CEventsSet& event, unsigned flags);
    QString FormatEventContact(const CEventsSet& event, unsigned flags);

    const CEventPhraseSettings& Settings() const { return m_settings; }
    void SetClauseMode(int mode) { m_settings.clauseMode = mode; }

private:
    QString RelativeDate(int sortDate, const QString& text, unsigned dateBits) const;
    QString CitationsOf(int dataItem, const CEventsSet& event, unsigned flags) const;
    QString SuretyWord(int dataItem, const CEventsSet& event, unsigned flags) const;

    // The words of a place phrase in the phrases' language: the run's kept
    // words, else their own read once.
    const CRepPhraseTexts::PlaceWords& PlaceWords();

    CGenRepDoc& m_report;
    DbDatabase& m_db;
    CEventPhraseSettings m_settings;
    CRepPhraseTexts::PlaceWords m_placeWords;
};
