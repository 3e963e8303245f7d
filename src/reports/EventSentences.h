// The event sentences of a narrative report: each event a person is told
// with becomes one sentence from its template, e.g. "He was born on 14 March
// 1851 in Ashby de la Zouch." The template is the event's own sentence, else
// the tag's; a brief form ("b. 14 March 1851") when the report asks for one;
// the language's global template wraps it (the witnesses after the
// sentence). Dates, places, ages and texts come from the report's event
// phrases, persons from the report's tracker, and the sentence engine
// expands the template; the sentence is appended to the report's paragraph.
#pragma once

#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class CEventsSet;
class CGenRepDoc;
class CNarrativeRefs;
class CRepEventPhrases;
class CRepIndividual;
class CRepOptionsDoc;
class CRepRunRecords;
struct CRepWitnessedEvent;
class CSentenceFormatter;
class DbDatabase;
struct CEventTagCache;

// The built-in global template of a language: the sentence, then its
// witnesses when the event has any.
const QString& BuiltInGlobalTemplate();

// Who else takes part in an event of a tag, for the brief templates.
enum class EventParticipants { Alone, OtherPerson, Spouse };

// The brief template of an event label ("b."): a label ending in "." ends
// in the name's own full stop code instead. In label mode the person leads
// ("b. John 1850"); outside it the whole brief sentence is optional (wrapped
// in "<" ">") unless keepLabel asks for the label even without data.
QString BriefEventTemplate(QString label, EventParticipants participants, bool labelMode, bool keepLabel,
                           const QString& andWord);
// The template of an event row of a family sheet's table: "[D+L]" split,
// and the date, place and text codes put first when missing.
QString TableRowTemplate(QString sentence);
// A template that only tells the witnesses ("[G]", "{\cf2 [R]}").
bool IsWitnessListTemplate(QString sentence);
// Cuts trailing blanks and "[CR]" codes, counting the line breaks cut.
QString CutTrailingBreaks(QString sentence, int* breaks);
// The sentence set into the global template at "[...]".
QString ApplyGlobalTemplate(const QString& global, const QString& sentence, int* breaks);
// 0 and 1: the brief forms; 2 the full sentence. By the tag's group (tag
// flag 0x80), the report's sentence-style bits and the report type.
int EventSentenceForm(int tagFlags, unsigned styleBits, int reportType);

// Which part of "[D+L]" comes first by the sureties of the date (22), the
// place (23) and the local site (24): 1 the date ("[D+L1]"), 2 the place
// ("[D+L2]"), 0 the report's order. A place told as "there", or a place
// modifier without a place, comes first. With the citations of the
// sentence gathered at its end, only sureties both given decide.
int DatePlaceOrderBySurety(int dateSurety, int placeSurety, int siteSurety, bool citationsAtSentenceEnd,
                           bool placeFirst, bool modifierWithoutPlace);
// Whether an event's citations wait for the end of its sentence, by the
// report's citation placement (0 after the sentence, 1 after each fact,
// 2 at the paragraph's end, 3 the entry's end, 4 the report's end): after
// the sentence always with 0; with 1 when every given item of the event
// (date, place) is given a surety, else as with 2; with 2 when the event
// itself is cited; never with 3 and 4.
bool CitationsAtSentenceEnd(int placement, bool dated, int dateSurety, bool placed, int placeSurety,
                            bool eventCited);

// Flags of FormatEventSentence.
enum : unsigned {
    kSentenceClauseMember = 0x2,   // part of the clause the writer opened
    kSentenceKeepCodes = 0x10,     // leave the markup codes in the paragraph
    kSentenceLabelMode = 0x200,
    kSentenceAdmitAll = 0x400,     // private and alternate events too; punctuate after
    kSentenceNoSelection = 0x2000, // the tag need not be selected
    kSentenceContinues = 0x40000,  // continues the previous sentence
    kSentencePunctuate = 0x1000000,
    kSentenceWitnessed = 0x2000000, // told of a witness: not the principal's own event
    // A basic event (birth, death, burial) told in the person's own
    // narrative or a spouse's clause: the content set selects it, but the
    // lineage reports' rule that a birth is told in a parent's list of
    // children does not apply, as no such list tells it there.
    kSentenceBasicEvent = 0x4000000,
};

class CRepEventSentences
{
public:
    CRepEventSentences(CGenRepDoc& report, DbDatabase& db, const CRepOptionsDoc& options, const CEventTagCache& tags,
                       CRepEventPhrases& phrases);
    ~CRepEventSentences();

    // The report's entry of an individual (made when missing), so that the
    // tracker knows every person of an event by one entry.
    std::function<CRepIndividual*(int id)> individual;
    std::function<bool()> cancelled;
    // Sentence-style bits of the report (brief forms).
    unsigned styleBits = 0;
    bool tellAlternates = false;
    // Keeps the label of a brief form even when the event has no data.
    bool keepBriefLabel = false;
    // The parent links whose sources were cited already (none: not cited).
    QSet<int>* citedParentLinks = nullptr;
    // The run's open events sets (none: a set is opened for each call).
    CRepRunRecords* runRecords = nullptr;

    // Appends the sentence of the event (the set positioned on it) told of
    // the tracked person; true when text was added. Records the event as
    // told of the person.
    // A given sentence stands for the event's own.
    bool FormatEventSentence(CEventsSet& event, int personIndex, CNarrativeRefs* refs, int relKind, unsigned flags,
                             const QString& givenSentence = QString());
    // The sentence of an event the tracked person witnessed: the link's own
    // sentence, else the role's, else the tag's witness sentence, else
    // "[W] witnessed [WE]", where "[WE]" is the tag's witnessed phrase
    // ("the [1E] of [P] [D+L]" by default: the bare event word).
    bool FormatWitnessSentence(int witnessIndex, const CRepWitnessedEvent& link, CNarrativeRefs* refs, int relKind,
                               unsigned flags);
    // Every event of a tag of the tracked person not told yet, in date
    // order; true when one was told.
    bool WriteTagEvents(const QString& tag, int personIndex, CNarrativeRefs* refs, int relKind, unsigned flags);
    // The witnesses of an event into the tracker (the group members), each
    // with the singular and plural of its role.
    void LoadEventWitnesses(int eventId, CNarrativeRefs* refs);
    // "son of Thomas Hartwell and Eliza Brook": the parents of the tracked
    // person's birth family; empty without a known parent. Parents mode 2
    // adds each parent's years of life, " (1851 - 1922)", mode 3 the full
    // dates.
    QString FormatParentage(int personIndex, CNarrativeRefs* refs, int parentsMode = 1);
    // A note's field codes ("[P]", "[S]"...) expanded for the tracked person
    // the note belongs to; the tracker's state is kept.
    QString ExpandNoteCodes(const QString& note, int personIndex, CNarrativeRefs* refs);

private:
    int TrackedIndividual(CNarrativeRefs* refs, int kind, int id, int related);
    // The place the report gives the pictures of an event told of the
    // person (the event media setting's position), collecting them the
    // first time; -1 when the event has none to show.
    int EventPicturePosition(const CRepIndividual* owner, const CEventsSet& event, int relKind);
    // Places the event's pictures collected for the person at a position;
    // true when one was placed.
    bool PlaceEventPictures(const CRepIndividual* owner, int eventId, int position);
    // Ends the paragraph written so far (its codes resolved) and opens the
    // next one in the body style, for pictures that stand between them.
    void BreakParagraphForPictures(QString& paragraph);
    // The language's global template: the tag list's own, else the
    // built-in one; looked up once.
    const QString& GlobalTemplate();
    // The sentence inside the global template, as ApplyGlobalTemplate
    // writes it; a template with one place for it is taken apart once.
    QString WrapInGlobalTemplate(const QString& sentence, int* breaks);
    // The template as a full sentence tells it (not a brief form), kept
    // for the thread by the template, the global template and continues.
    struct PreparedTemplate
    {
        QString sentence;
        int breaks = 0;            // line breaks cut off its end
        bool datePlaceCode = false; // holds "[D+L]"
    };
    PreparedTemplate PrepareSentenceTemplate(const QString& sentence, bool continues);

    CGenRepDoc& m_report;
    DbDatabase& m_db;
    const CRepOptionsDoc& m_options;
    const CEventTagCache& m_tags;
    CRepEventPhrases& m_phrases;
    int m_witnessEvent = 0;
    // Events whose pictures were looked for, per person told.
    QSet<qint64> m_eventPicturesLooked;
    bool m_globalRead = false;
    QString m_global;
    // The global template without its trailing breaks, their count, and
    // its one place for the sentence (-1: none, or more than one).
    // The formatter of the sentences told, made once for all of them; a
    // sentence told while it formats one takes a formatter of its own.
    std::unique_ptr<CSentenceFormatter> m_formatter;
    bool m_formatterBusy = false;
    bool m_globalCutRead = false;
    QString m_globalCut;
    int m_globalBreaks = 0;
    qsizetype m_globalSlot = -1;
};
