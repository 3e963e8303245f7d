// A person's events told in date order together with the events the person
// witnessed (as a witness of somebody else's event). The person's own events
// keep the order of the person's event cache; each witnessed event is slipped
// in before the first own event dated after it, and witnessed events dated
// after the last own event follow all own events. A witnessed event on the
// same date as an own event comes after it.
//
// The sentences themselves are written by the caller's writers; this module
// decides which events are told and in which order, and closes the sentence
// after each witnessed event and after the own events (not in pedigree
// charts, whose facts stand on lines of their own).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CEventsSet;
class CLookupCaches;
class CRepIndividual;
class DbDatabase;
struct CEventTagCache;
struct NarrativePerson;

// One event a person witnessed.
struct CRepWitnessedEvent
{
    int witnessId = 0;
    int eventId = 0;
    int sortDate = 0;
    QString templateText;
    QString role;
    QString tag;
    // For the witnessed-event writer.
    QString text1;
    QString text2;
};

// The events an individual witnessed, private rows and private events left
// out unless private data is included; sorted by sort date.
QList<CRepWitnessedEvent> CollectWitnessedEvents(DbDatabase& db, int individualId, bool includePrivate);
// Stable: witnessed events of one date keep their reading order.
void SortWitnessedEvents(QList<CRepWitnessedEvent>& events);

// Bits of a content set's event selection this module reads.
enum : int {
    kEventBitsAll = 0x1,
    kEventBitsWitnessed = 0x1000,
};

// The forward event tags, in the cache's order, that a tracked person has
// not been told with: neither an event of the tag told, nor the birth,
// death, burial or marriages told otherwise (the chosen spouse, kind 1,
// gets no marriage line).
QStringList UntoldFormTags(const CEventTagCache& tags, const NarrativePerson& person, int relKind);

class CPersonEventsWriter
{
public:
    // Writes the sentence of the own event the set is positioned on; true
    // when something was written.
    std::function<bool(CEventsSet& event)> writeOwn;
    std::function<bool(const CRepWitnessedEvent& event)> writeWitnessed;
    // Closes the open sentence.
    std::function<void()> closeSentence;
    // Whether an own event was told already (by id and tag).
    std::function<bool(int eventId, const QString& tag)> isTold;

    // Writes the labelled empty line of a tag not told (blank forms).
    std::function<bool(const QString& tag)> writeFormTag;
    // The event tags of the report language: an event whose tag is not
    // among them is reported and left out. None: every event is told.
    const CLookupCaches* lookups = nullptr;

    bool pedigreeChart = false;
    bool includePrivate = false;
    // Blank forms: every tag not told gets its empty line.
    bool blankForms = false;
    int eventBits = 0;
    // The tracked person (for the tags told) and the relationship kind.
    const NarrativePerson* person = nullptr;
    int relKind = 0;

    // The person's own events (the entry's cached ids, loaded with select1
    // and select2) and witnessed events; true when a sentence was written.
    bool Write(DbDatabase& db, CRepIndividual* entry, int individualId, int select1, int select2);
    // The witnessed events gathered by the last Write.
    const QList<CRepWitnessedEvent>& WitnessedEvents() const { return m_witnessed; }
    void ClearWitnessedEvents() { m_witnessed.clear(); }

private:
    bool WriteFormTags();
    bool WriteWitnessedUpTo(int sortDate, bool all);

    QList<CRepWitnessedEvent> m_witnessed;
    qsizetype m_next = 0;
};
