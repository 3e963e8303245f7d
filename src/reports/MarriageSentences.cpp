/*
 * Builds the marriage sentences of one tracked person and appends them to the report's paragraph
 * text. WriteMarriages checks person and tag, marks the person told, then walks the spouses,
 * gathers each couple's admissible marriage events and writes a sentence per event, or an undated
 * one for a couple without events. The text is edited in a local copy, stored before each callback
 * that writes to the paragraph and fetched again after it. The narrative tracker passed in carries
 * references, punctuation and told flags from sentence to sentence, and the date and place phrases
 * work on the same tracker.
 */
#include "reports/MarriageSentences.h"

#include "database/LookupCaches.h"
#include "foundation/StringLoader.h"
#include "model/DataItems.h"
#include "model/EventsSet.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportKinds.h"
#include "reports/EventPhrases.h"
#include "reports/EventSentences.h"
#include "reports/GenRepDoc.h"
#include "reports/NarrativePersonRefs.h"
#include "reports/NarrativeTagFilter.h"
#include "reports/ParagraphBuffer.h"
#include "reports/RepIndividualEntry.h"
#include "reports/RunRecords.h"

namespace {

// The report-language word of a marriage whose tag names no verb.
constexpr int kMsgMarried = 41554;
// An event kept out of narratives, a private event, a family kept out.
const QString kNoSentence = QStringLiteral("<>");
// This bit is read from an event's flags, the two below from a family's flags, so they must not be
// mixed in one test.
constexpr int kPrivateMarriage = 0x8;
constexpr int kFamilyNotMarried = 0x1;
constexpr int kFamilyMarriedAnyway = 0x2;

// Punctuation kinds of the tracker.
constexpr int kStop = 0;
// These values are passed to the tracker's AppendPunctuation and compared with its
// lastPunctuation, so they must agree with the numbering used there.
constexpr int kComma = 3;
constexpr int kSemicolon = 5;
constexpr int kWhoClause = 4;
constexpr int kLineStart = 7;

} // namespace

// Keeps references to all five arguments, so each must outlive the writer. The callbacks and
// runRecords are optional; each callback is tested before it is called.
CMarriageWriter::CMarriageWriter(CGenRepDoc& report, DbDatabase& db, const CRepOptionsDoc& options,
                                 const CEventTagCache& tags, CRepEventPhrases& phrases)
    : m_report(report)
    , m_db(db)
    , m_options(options)
    , m_tags(tags)
    , m_phrases(phrases)
{
}

// The chart label is used when kMarriageChartVerb is set, otherwise the verb is cut from the tag's
// sentence. Whatever leaves the result empty, be it an unknown tag, a blank label or a sentence
// that does not start with "[P", ends at the report language's own word.
QString CMarriageWriter::MarriageVerb(unsigned flags) const
{
    const int at = m_tags.Find(QStringLiteral("MARR"));
    QString verb;
    if (at >= 0) {
        const CEventTagEntry& tag = m_tags.entries.at(at);
        if (flags & kMarriageChartVerb) {
            verb = tag.chartLabel.trimmed();
        } else if (tag.sentence.startsWith(QLatin1String("[P"))) {
            // The verb lies between the first "]" and the next "[" or "<". In "[P] married [S]
            // [D+L]" close is 2, the rest is " married [S] [D+L]", end becomes 9 and the trimmed
            // verb is "married". Without any "]" close is -1, the rest still begins with "[", the
            // cut falls at 0 and the fallback word is used.
            const qsizetype close = tag.sentence.indexOf(QLatin1Char(']'));
            QString rest = tag.sentence.mid(close + 1);
            qsizetype end = rest.size();
            for (const QChar stop : {QLatin1Char('['), QLatin1Char('<')}) {
                const qsizetype found = rest.indexOf(stop);
                if (found >= 0 && found < end)
                    end = found;
            }
            verb = rest.left(end).trimmed();
        }
    }
    if (verb.isEmpty())
        verb = ResString(kMsgMarried, kResOutput);
    return verb;
}

// Works in two stages: the tag must be known and included by the content set of relKind, then the
// person's matching event must give a non-empty date or place phrase. WriteMarriages asks this
// before it opens a who-clause, so that the clause does not open with nothing to tell.
bool CMarriageWriter::HasEventDetails(const QString& tag, int personIndex, CNarrativeRefs* refs, int relKind,
                                      unsigned flags)
{
    const int at = m_tags.Find(tag);
    if (at < 0)
        return false;
    const CEventTagEntry& entry = m_tags.entries.at(at);
    // A relKind outside the content sets skips the inclusion test instead of failing it.
    if (relKind >= 0 && relKind < m_options.m_ContentSets.size()) {
        const CRepContentSet& content = m_options.m_ContentSets.at(relKind);
        // For a basic event 0 is passed in place of the report type, so the type has no say in
        // whether the tag counts.
        const int typeRules = (flags & kSentenceBasicEvent) ? 0 : m_options.m_ReportType;
        if (!IsTagIncluded(&entry, unsigned(content.m_EventBits), content.m_EventList, relKind, typeRules))
            return false;
    }
    if (personIndex < 0 || !refs || personIndex >= refs->persons.size())
        return true;
    CRepIndividual* person = refs->persons[personIndex].person;
    if (!person)
        return true;
    // Both leases are held until return, because found may point into the leased table or into the
    // copy set while the phrases are formatted.
    const CRepRunRecords::EventsLease lease(runRecords, m_db);
    CEventsSet& table = *lease;
    person->LoadRelatedIds(&table, 1, 0);
    if (!table.IsOpen())
        table.Open();
    // A tag whose person is the event's other individual (a birth told of
    // the child) is matched that way; private events are left out by the
    // match unless private data is included.
    int position = 0;
    const bool asOther = entry.secondary == 1;
    const CRepRunRecords::CopyLease copies(runRecords, m_db);
    CEventsSet* found = &table;
    if (person->FindMatch(tag, asOther ? 0 : person->id, 0, asOther ? person->id : 0, &table, &position,
                          runRecords ? copies.get() : nullptr, &found)
        == 0)
        return false;
    const CEventsSet& events = *found;
    // Formatting a phrase leaves traces in the tracker, such as the last place told. A throwaway
    // tracker keeps this trial from changing the wording of the real sentence, and the saved
    // pointer must be put back before returning.
    CNarrativeRefs scratch;
    CNarrativeRefs* const saved = m_phrases.tracker;
    m_phrases.tracker = &scratch;
    const bool details = !m_phrases.FormatEventDate(events, 0).isEmpty()
        || !m_phrases.FormatEventPlace(events, 0, nullptr).isEmpty();
    m_phrases.tracker = saved;
    return details;
}

// Tells whether a couple without a marriage event must stay unmentioned, because an event says so
// or because the family's flags do. WriteMarriages asks it just when the search found no marriage
// event at all.
bool CMarriageWriter::IsUntoldCouple(int person, int spouse) const
{
    static const QStringList kUntoldTags = {QStringLiteral("MARR_NOT"), QStringLiteral("MARR_UNKN")};
    int records = runRecords ? runRecords->CoupleEventCount(person, spouse, kUntoldTags) : -1;
    // A negative count stands for no answer from the run's records, also when there are none, and
    // sends the question to the database. The couple is tried both ways round, since either
    // partner may be stored as the primary person.
    if (records < 0)
        records = m_db.QueryValue(
            QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] IN ('MARR_NOT', 'MARR_UNKN') AND "
                           "(([Primary] = ? AND [Spouse] = ?) OR ([Primary] = ? AND [Spouse] = ?))"),
            {person, spouse, spouse, person}).toInt();
    if (records > 0)
        return true;
    int familyFlags = 0;
    if (FamilyOf(person, spouse, &familyFlags) == 0)
        return false;
    // The second flag overrules the first: family flags 1 give true, flags 3 give false, flags 0
    // give false.
    return (familyFlags & kFamilyNotMarried) && !(familyFlags & kFamilyMarriedAnyway);
}

// The callers take 0 as no family for the couple, and pass a null familyFlags when they need the
// id alone.
int CMarriageWriter::FamilyOf(int person, int spouse, int* familyFlags) const
{
    return CRepRunRecords::CoupleFamily(runRecords, m_db, person, spouse, familyFlags);
}

// The early returns differ in what they leave behind: a person without spouses is marked told,
// while an excluded tag leaves the mark unset, so a later call with another relKind may still tell
// the marriages.
bool CMarriageWriter::WriteMarriages(int personIndex, CNarrativeRefs* refs, int relKind, unsigned flags)
{
    if (cancelled && cancelled())
        return false;
    if (!refs || personIndex < 0 || personIndex >= refs->persons.size())
        return false;
    if (refs->persons[personIndex].toldFlags & kToldMarriages)
        return false;
    CRepIndividual* person = refs->persons[personIndex].person;
    if (!person || person->spouses.isEmpty()) {
        refs->persons[personIndex].toldFlags |= kToldMarriages;
        return false;
    }
    const int tagIndex = m_tags.Find(QStringLiteral("MARR"));
    if (tagIndex < 0)
        return false;
    const CEventTagEntry& tag = m_tags.entries.at(tagIndex);
    if (relKind >= 0 && relKind < m_options.m_ContentSets.size()) {
        const CRepContentSet& content = m_options.m_ContentSets.at(relKind);
        if (!IsTagIncluded(&tag, unsigned(content.m_EventBits), content.m_EventList, relKind, m_options.m_ReportType))
            return false;
    }
    // Set before the first sentence is written, so that a callback which comes back to this person
    // during the loop returns at once instead of telling the marriages twice.
    refs->persons[personIndex].toldFlags |= kToldMarriages;

    // Report type 2 tells every fact on a line of its own.
    const bool lineMode = ReportKindHas(m_options.m_ReportType, ReportKindFlag::kFactPerLine);
    const int clauseMode = ReportClauseMode(m_options, tag.flags);
    m_phrases.SetClauseMode(clauseMode);
    // Date and place phrases must share the caller's tracker to know what was told before.
    // HasEventDetails swaps it out and back while the loop runs.
    m_phrases.tracker = refs;
    // In line mode no subject stands before the verb, so the leading blank is left out.
    const QString verb = (lineMode ? QString() : QStringLiteral(" ")) + MarriageVerb(flags);
    const bool includePrivate = (flags & kMarriageAdmitPrivate) || m_phrases.Settings().includePrivate;
    const int families = CRepRunRecords::SpouseLinkCount(runRecords, m_db, person->id);

    const CRepRunRecords::EventsLease lease(runRecords, m_db);
    CEventsSet& table = *lease;
    person->LoadRelatedIds(&table, 1, 0);
    if (!table.IsOpen())
        table.Open();
    // The rows the run kept are read from a set of their own, not sought.
    const CRepRunRecords::CopyLease copies(runRecords, m_db);
    CEventsSet* const copySet = runRecords ? copies.get() : nullptr;
    // Returns the set positioned on the event, or null when it is not found. The next call may
    // move or overwrite that set, so a result must be used up before another event is sought.
    const auto seekEvent = [&](int id) -> CEventsSet* {
        if (const CEventsSet::RowCopy* row = runRecords ? runRecords->EventRow(id) : nullptr) {
            copySet->LoadRowCopy(*row);
            return copySet;
        }
        return table.FindByID(id) ? &table : nullptr;
    };

    // From here on the paragraph lives in this copy. Text that a callback adds to the report is
    // lost unless the copy is stored before the call and fetched after it.
    QString text = m_report.GetParagraphText();
    int spousesTold = 0;
    for (const CRepSpouseLink& link : person->spouses) {
        // Leaves the loop instead of the method, so the sentences finished so far are still stored
        // below.
        if (cancelled && cancelled())
            break;
        CRepIndividual* spouse = link.spouse;
        if (!spouse || spouse->id == 0)
            continue;
        const int spouseRow = refs->MarkPerson(CNarrativeRefs::kPartner, spouse, personIndex);

        // The marriage events of the couple; none gives one sentence
        // without date and place.
        QList<int> marriageIds;
        // Ids are gathered first and the rows read later, because the search and seekEvent work on
        // the same two sets and would disturb each other.
        bool anyMarriage = false;
        int position = 0;
        CEventsSet* found = &table;
        while (const int id = person->FindMatch(QStringLiteral("MARR"), person->id, spouse->id, 0, &table, &position,
                                                copySet, &found)) {
            // Steps past the match, so the next search goes on behind it.
            ++position;
            anyMarriage = true;
            const CEventsSet& events = *found;
            if (events.m_Sentence.trimmed() == kNoSentence)
                continue;
            if ((events.GetFlags() & kPrivateMarriage) && !includePrivate)
                continue;
            // Alternate events need the caller's flag; the private setting of the phrases does not
            // admit them.
            if (events.m_AlternateID != 0 && !(flags & kMarriageAdmitPrivate))
                continue;
            marriageIds.append(id);
        }
        if (marriageIds.isEmpty()) {
            // When marriage events exist but were all held back, the couple is passed over. An
            // undated sentence here would give away the very marriage that was kept out.
            if (anyMarriage || IsUntoldCouple(person->id, spouse->id))
                continue;
            // Id 0 stands for a sentence without an event: no date, place, event citation or
            // notes.
            marriageIds.append(0);
        }
        bool counted = false;
        for (const int eventId : marriageIds) {
            const int sex = person->sex;
            // After a who-clause the sentence runs on without a further mark. Otherwise the open
            // sentence is closed first, by a new line, a comma, a stop or a semicolon.
            if (refs->inSentence && refs->lastPunctuation != kWhoClause) {
                if (lineMode)
                    refs->AppendPunctuation(text, kLineStart, m_report.GetLineBreak(), sex);
                else if ((relKind == 3 || relKind == 4) && clauseMode != 2)
                    refs->AppendPunctuation(text, kComma, QString(), sex);
                else
                    refs->AppendPunctuation(text, clauseMode == 2 ? kStop : kSemicolon, QString(), sex);
            }
            // Taken after the separating punctuation, so a paragraph end inserted here later falls
            // between the previous sentence and this one.
            const qsizetype sentenceStart = text.size();
            // Counts spouses, not events: two marriage events with the second spouse told both
            // carry the number 2.
            if (!counted) {
                ++spousesTold;
                counted = true;
            }
            if (!lineMode)
                text += refs->GetReference(personIndex, 0, -1, -1, CNarrativeRefs::kSubject);
            refs->inSentence = 1;
            text += verb;
            // The number depends on the person's spouse links, not on how many spouses are told,
            // so a single told spouse may still read "married (1)".
            if (families > 1) {
                while (text.endsWith(QLatin1Char(' ')))
                    text.chop(1);
                text += QStringLiteral(" (%1)").arg(spousesTold);
            }

            QString datePart, placePart;
            int placeFirst = 0;
            if (CEventsSet* events = eventId != 0 ? seekEvent(eventId) : nullptr) {
                datePart = m_phrases.FormatEventDate(*events, kPhraseCite);
                placePart = m_phrases.FormatEventPlace(
                    *events, kPhraseCite | kPhraseWithPreposition | kPhraseRelative, &placeFirst);
                if (!(flags & kMarriageKeepCodes)) {
                    // The two lists grow together; equal positions belong to the same event.
                    refs->persons[personIndex].toldEventIds.append(eventId);
                    refs->persons[personIndex].toldTagIndices.append(tagIndex);
                }
            }
            if (placePart.isEmpty()) {
                // Without a place in this sentence, the remembered one must go, or a later phrase
                // could refer back to it across this sentence.
                refs->lastPlaceId = 0;
                refs->lastPlacePreposition.clear();
            }

            // Persons of the further kinds name their spouses short.
            QString name = (relKind == 3 || relKind == 4)
                ? spouse->shortName
                : refs->GetReference(spouseRow, CNarrativeRefs::kNoPronoun, 1, -1, CNarrativeRefs::kObject);
            if (name.isEmpty())
                name = QString::fromLatin1(CRepIndividual::kUnknownName);
            // The reference may carry the spouse's index entry already.
            const QString spouseIndexEntry = spouse->FormatIndexEntry();
            QString spousePart = QLatin1Char(' ') + name + QStringLiteral("[TMR*]")
                + (name.contains(spouseIndexEntry) ? QString() : spouseIndexEntry);
            const int family = FamilyOf(person->id, spouse->id, nullptr);
            // The list lasts as long as the writer, so a family is cited once, even with several
            // marriage events or a later call for the other partner.
            if (family != 0 && !m_citedFamilies.contains(family)) {
                m_citedFamilies.append(family);
                if (citations)
                    spousePart += citations(kItemFamily, family);
            }

            // The place phrase can ask to stand before the date. Order 0 then becomes 1 and order
            // 2 becomes 3; orders 1 and 3 have the place first already.
            int order = m_options.m_NarrativeChoice[3];
            if (placeFirst && order == 0)
                order = 1;
            else if (placeFirst && order == 2)
                order = 3;
            const bool placeHasComma = placePart.contains(QLatin1String(", "));
            const QString separator = QStringLiteral("[TMR,]");
            const bool dateOrPlace = !datePart.isEmpty() || !placePart.isEmpty();
            switch (order) {
            case 1:
                text += placePart;
                // A place with a comma of its own, like "Leicester, England", needs a closing
                // comma before a date that follows it; plain "Leicester" does not.
                if (!placePart.isEmpty() && !datePart.isEmpty() && placeHasComma)
                    text += separator;
                text += datePart + (dateOrPlace ? separator : QString()) + spousePart;
                break;
            case 2:
                text += spousePart + datePart + placePart;
                break;
            case 3:
                text += spousePart + placePart;
                if (!placePart.isEmpty() && !datePart.isEmpty() && placeHasComma)
                    text += separator;
                text += datePart;
                break;
            default:
                // Gives "married on 9 June 1902 in Leicester, Margaret Fenn"; with neither date
                // nor place the comma code is dropped as well. Values outside 1 to 3 end here too.
                text += datePart + placePart + (dateOrPlace ? separator : QString()) + spousePart;
                break;
            }
            if (eventId != 0 && citations)
                text += citations(kItemEvent, eventId);

            // The spouse's details: a who-clause with the spouse's birth,
            // death and burial and the parentage, or the parentage alone in
            // a sentence of its own.
            if (!lineMode) {
                const QString spouseParentage = parentage ? parentage(spouseRow, refs) : QString();
                // Burial is not asked about, so it does not open a who-clause by itself, though it
                // is told once a birth or death has opened one.
                const bool details = relKind != 1 && writeTagEvents
                    && (HasEventDetails(QStringLiteral("BIRT"), spouseRow, refs, relKind, flags | kSentenceBasicEvent)
                        || HasEventDetails(QStringLiteral("DEAT"), spouseRow, refs, relKind,
                                           flags | kSentenceBasicEvent));
                if (details && clauseMode == 2) {
                    refs->AppendPunctuation(text, kWhoClause, QString(), spouse->sex);
                    // The callback writes to the report's paragraph, so the copy is handed over
                    // first and taken back afterwards, before the parentage is added.
                    m_report.SetParagraphText(text);
                    unsigned tagFlags = flags | 0x2 | kSentenceBasicEvent;
                    if (relKind == 3 || relKind == 4)
                        tagFlags &= ~0x1u;
                    for (const char* spouseTag : {"BIRT", "DEAT", "BURI"})
                        writeTagEvents(QString::fromLatin1(spouseTag), spouseRow, refs, relKind, tagFlags);
                    text = m_report.GetParagraphText();
                    if (!spouseParentage.isEmpty())
                        text += QStringLiteral("[TMR,] ") + spouseParentage;
                } else if (!details && !spouseParentage.isEmpty()) {
                    refs->AppendPunctuation(text, kStop, QString(), sex);
                    refs->inSentence = 1;
                    text += spouse->shortName + QStringLiteral(" was the ") + spouseParentage;
                }
            }

            if (!lineMode)
                refs->AppendPunctuation(text, kStop, QString(), sex);
            // While a person's further events are told, the first of them
            // opens a new paragraph.
            text.insert(sentenceStart, TakePendingParagraphEnd(m_report, text.mid(sentenceStart)));
            refs->persons[personIndex].partner = spouseRow;
            if (eventId != 0 && writeEventNotes) {
                m_report.SetParagraphText(text);
                writeEventNotes(eventId, relKind);
                text = m_report.GetParagraphText();
            }
        }
    }
    // Reached after a cancel too. The result is true once one sentence was written, even if later
    // spouses were skipped.
    m_report.SetParagraphText(text);
    return spousesTold > 0;
}
