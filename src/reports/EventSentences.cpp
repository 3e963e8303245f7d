#include "reports/EventSentences.h"

#include "reports/FamilyLinks.h"

#include "model/DataItems.h"

#include "database/LookupCaches.h"
#include "eventtags/SentenceFormatter.h"
#include "foundation/Calendars.h"
#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "model/EventsSet.h"
#include "model/IndividualsSet.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportKinds.h"
#include "reports/EventPhrases.h"
#include "reports/GenRepDoc.h"
#include "reports/MediaPlacer.h"
#include "reports/NarrativePersonRefs.h"
#include "reports/NarrativeTagFilter.h"
#include "reports/ParagraphBuffer.h"
#include "reports/RepIndividualEntry.h"
#include "reports/ReportMediaCollector.h"
#include "reports/ReportSentenceRefs.h"
#include "reports/RunRecords.h"
#include "reports/WitnessedEvents.h"

#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

const QString& BuiltInGlobalTemplate()
{
    static const QString text = QStringLiteral("[...]<. Witness: [WWR']|. Witnesses: [WWR]>");
    return text;
}

namespace {

const QString kLineCode = QStringLiteral("[CR]");
constexpr int kEventRowPrivate = 0x8;
constexpr int kWitnessLinkPrivate = 0x8;
constexpr int kTagSecondGroup = 0x80;
// The done-flags of a tracked person told with an event.
constexpr unsigned kToldBirthOf = 0x1, kToldDeathOf = 0x2, kToldMarriageOf = 0x4, kToldBurialOf = 0x8;
constexpr int kRelationGroupChild = 4;
constexpr int kEventPartiesSwapped = 0x10;
constexpr int kPunctuationWhoClause = 4;
constexpr int kPunctuationAnd = 1;
// Where an event's pictures go around its sentence: in a paragraph of
// their own before it (0) or after it (1); beside or across the text from
// the sentence on (2 to 5, placed before it in this order).
constexpr int kEventPicturesOwnParagraphBefore = 0;
constexpr int kEventPicturesAfterSentence = 1;
constexpr int kEventPicturesBesideText[] = {2, 4, 5, 3};
// Only the events of the person and the spouses show their pictures.
constexpr int kLastRoleWithEventPictures = 2;

QString StripLayoutCodes(QString text)
{
    text.remove(kLineCode);
    text.remove(QStringLiteral("[TAB]"));
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// Whether a directional tag is told from the other side for the person:
// by the tag's secondary class, the side the person stands on.
bool IsReversedFor(const CEventTagEntry& entry, int individualId, const CEventsSet& event)
{
    if (!entry.directional || individualId <= 0 || entry.reverseIndex < 0)
        return false;
    return (entry.secondary == 1 && (individualId == event.m_Primary || individualId == event.m_Spouse))
        || (entry.secondary == 2 && individualId == event.m_Spouse)
        || (entry.secondary == 3 && individualId == event.m_Other);
}

// A tag's name in lower case: names are nearly always ASCII, lowered in
// place; any other takes Qt's full mapping.
QString LowerTagName(const QString& name)
{
    QString lower = name;
    QChar* data = nullptr;
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const char16_t c = lower.at(i).unicode();
        if (c >= 0x80)
            return name.toLower();
        if (c >= u'A' && c <= u'Z') {
            if (!data)
                data = lower.data();
            data[i] = QChar(char16_t(c + (u'a' - u'A')));
        }
    }
    return lower;
}

// Reads as a sentence of its own and as the member of a clause whose
// subject is understood ("William Hartwell, son of ..., had an event xmig
// in 1890").
QString NeutralEventSentence()
{
    return QStringLiteral("[P] had an event [1E] [D+L]");
}

// Whether a text is empty or only blanks (white space), as trimmed() would
// leave it, without making the trimmed copy.
bool IsBlankSentence(const QString& text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// A tag's template as a sentence is told with it (its trailing breaks cut,
// put into the global template unless it goes on from the sentence before
// or is a witness list): a run tells a handful of templates thousands of
// times. The key is all the preparing reads: the template, the global
// template and whether the sentence goes on.
struct SentenceTemplateKey
{
    QString sentence;
    QString global;
    bool continues = false;
    bool operator==(const SentenceTemplateKey&) const = default;
    // Found by its argument only, so that it hides no other qHash.
    friend size_t qHash(const SentenceTemplateKey& key, size_t seed)
    {
        // The global template is one per run: equality still compares it.
        return qHashMulti(seed, key.sentence, key.continues);
    }
};

// So many prepared templates a thread keeps: a run's are a few dozen,
// but an event may carry a sentence of its own.
constexpr qsizetype kMaxPreparedSentenceTemplates = 1024;

} // namespace

QString BriefEventTemplate(QString label, EventParticipants participants, bool labelMode, bool keepLabel,
                           const QString& andWord)
{
    if (label.endsWith(QLatin1Char('.'))) {
        label.chop(1);
        label += QStringLiteral("[TMRa]");
    }
    QString sentence = QLatin1Char(' ') + label;
    switch (participants) {
    case EventParticipants::Alone:
        sentence += labelMode ? QStringLiteral(" [P+] [D+L]") : QStringLiteral(" [D+L]");
        break;
    case EventParticipants::OtherPerson:
        sentence += labelMode ? QStringLiteral("< [O+]> [D+L]") : QStringLiteral("< [OD]> [D+L]");
        break;
    case EventParticipants::Spouse:
        sentence += labelMode ? QStringLiteral(" [P+]< %1 [S+]> [D+L]").arg(andWord) : QStringLiteral("< [SD/]> [D+L]");
        break;
    }
    if (!keepLabel)
        sentence = QLatin1Char('<') + sentence + QLatin1Char('>');
    return sentence;
}

QString TableRowTemplate(QString sentence)
{
    sentence.replace(QStringLiteral("[D+L]"), QStringLiteral("[D] [L]"));
    const bool hasDate = sentence.contains(QStringLiteral("[D]"));
    const bool hasPlace = sentence.contains(QStringLiteral("[L]"));
    if (!hasDate && !hasPlace)
        sentence.prepend(QStringLiteral("[D] [L] "));
    else if (!hasDate)
        sentence.prepend(QStringLiteral("[D] "));
    else if (!hasPlace)
        sentence.prepend(QStringLiteral("[L] "));
    if (!sentence.contains(QStringLiteral("[T]")))
        sentence.prepend(QStringLiteral("[T] "));
    return sentence;
}

bool IsWitnessListTemplate(QString sentence)
{
    // A list is its code alone, whose letter no other template needs to
    // hold: most are told without being stripped.
    if (!sentence.contains(QLatin1Char('G')) && !sentence.contains(QLatin1Char('R')))
        return false;
    sentence = StripLayoutCodes(sentence);
    return sentence == QLatin1String("[G]") || sentence == QLatin1String("[R]")
        || sentence == QLatin1String("{\\cf2 [G]}") || sentence == QLatin1String("{\\cf2 [R]}");
}

QString CutTrailingBreaks(QString sentence, int* breaks)
{
    for (;;) {
        while (sentence.endsWith(QLatin1Char(' ')))
            sentence.chop(1);
        if (!sentence.endsWith(kLineCode))
            break;
        sentence.chop(kLineCode.size());
        if (breaks)
            ++*breaks;
    }
    return sentence;
}

QString ApplyGlobalTemplate(const QString& global, const QString& sentence, int* breaks)
{
    QString wrapped = CutTrailingBreaks(global, breaks);
    if (!wrapped.contains(QStringLiteral("[...]")))
        return sentence;
    wrapped.replace(QStringLiteral("[...]"), sentence);
    return wrapped;
}

int EventSentenceForm(int tagFlags, unsigned styleBits, int reportType)
{
    if (tagFlags & kTagSecondGroup) {
        if (styleBits & 0x1)
            return 1;
        if (styleBits & 0x100)
            return 0;
    } else {
        if (styleBits & 0x8000)
            return 1;
        if (styleBits & 0x10000)
            return 0;
    }
    return ReportKindHas(reportType, ReportKindFlag::kFormFacts) ? 1 : 2;
}

int DatePlaceOrderBySurety(int dateSurety, int placeSurety, int siteSurety, bool citationsAtSentenceEnd,
                           bool placeFirst, bool modifierWithoutPlace)
{
    const int d = dateSurety, p = placeSurety, s = siteSurety;
    if (citationsAtSentenceEnd) {
        if ((d > p && p > 0) || (d > s && s > 0))
            return 1;
        if ((p > d && d > 0) || (s > d && d > 0) || placeFirst || modifierWithoutPlace)
            return 2;
        return 0;
    }
    if (p > d || s > d || placeFirst || modifierWithoutPlace)
        return 2;
    if (d > p || d > s)
        return 1;
    return 0;
}

bool CitationsAtSentenceEnd(int placement, bool dated, int dateSurety, bool placed, int placeSurety, bool eventCited)
{
    switch (placement) {
    case 0:
        return true;
    case 1:
        if ((!dated || dateSurety > 0) && (!placed || placeSurety > 0))
            return true;
        return eventCited;
    case 2:
        return eventCited;
    default:
        return false;
    }
}

CRepEventSentences::CRepEventSentences(CGenRepDoc& report, DbDatabase& db, const CRepOptionsDoc& options,
                                       const CEventTagCache& tags, CRepEventPhrases& phrases)
    : m_report(report)
    , m_db(db)
    , m_options(options)
    , m_tags(tags)
    , m_phrases(phrases)
{
}

CRepEventSentences::~CRepEventSentences() = default;

const QString& CRepEventSentences::GlobalTemplate()
{
    if (!m_globalRead) {
        const int globalIndex = m_tags.Find(QStringLiteral("GLOBAL"));
        m_global = globalIndex >= 0 && !m_tags.entries.at(globalIndex).sentence.trimmed().isEmpty()
            ? m_tags.entries.at(globalIndex).sentence
            : BuiltInGlobalTemplate();
        m_globalRead = true;
    }
    return m_global;
}

QString CRepEventSentences::WrapInGlobalTemplate(const QString& sentence, int* breaks)
{
    const QString& global = GlobalTemplate();
    if (!m_globalCutRead) {
        // Taken apart when a sentence is first put into it.
        m_globalCutRead = true;
        m_globalBreaks = 0;
        m_globalCut = CutTrailingBreaks(m_global, &m_globalBreaks);
        const QString slot = QStringLiteral("[...]");
        m_globalSlot = m_globalCut.indexOf(slot);
        if (m_globalSlot >= 0 && m_globalCut.indexOf(slot, m_globalSlot + slot.size()) >= 0)
            m_globalSlot = -1;
    }
    if (m_globalSlot < 0)
        return ApplyGlobalTemplate(global, sentence, breaks);
    if (breaks)
        *breaks += m_globalBreaks;
    const qsizetype slotSize = 5; // "[...]"
    QString wrapped;
    wrapped.reserve(m_globalCut.size() - slotSize + sentence.size());
    wrapped += QStringView(m_globalCut).left(m_globalSlot);
    wrapped += sentence;
    wrapped += QStringView(m_globalCut).mid(m_globalSlot + slotSize);
    return wrapped;
}

CRepEventSentences::PreparedTemplate CRepEventSentences::PrepareSentenceTemplate(const QString& sentence,
                                                                                 bool continues)
{
    // What is kept is a function of its key alone; one thread's reports
    // never share it with another's.
    thread_local QHash<SentenceTemplateKey, PreparedTemplate> kept;
    // The templates prepared last, found by the very text (a tag's template
    // is passed as the tag list holds it) without hashing it. Only texts of
    // their own storage, held here and so unchanged, are found so.
    struct Recent
    {
        SentenceTemplateKey key;
        PreparedTemplate prepared;
    };
    thread_local std::array<Recent, 8> recent;
    thread_local size_t nextRecent = 0;
    const QString& global = GlobalTemplate();
    for (const Recent& entry : recent) {
        if (entry.key.sentence.constData() == sentence.constData() && entry.key.sentence.size() == sentence.size()
            && entry.key.sentence.data_ptr().isMutable() && entry.key.continues == continues && entry.key.global == global)
            return entry.prepared;
    }
    SentenceTemplateKey key{sentence, global, continues};
    // The key keeps characters of its own: a text over its caller's buffer
    // would change under it.
    if (!key.global.data_ptr().isMutable())
        key.global = QString(global.constData(), global.size());
    const auto remember = [&key](const PreparedTemplate& prepared) {
        if (!key.sentence.data_ptr().isMutable())
            return;
        recent[nextRecent] = Recent{key, prepared};
        nextRecent = (nextRecent + 1) % recent.size();
    };
    const auto found = kept.constFind(key);
    if (found != kept.cend()) {
        remember(found.value());
        return found.value();
    }
    PreparedTemplate prepared;
    const bool wrap = !continues && !IsWitnessListTemplate(sentence);
    prepared.sentence = CutTrailingBreaks(sentence, &prepared.breaks);
    if (wrap)
        prepared.sentence = WrapInGlobalTemplate(prepared.sentence, &prepared.breaks);
    prepared.datePlaceCode = prepared.sentence.contains(QStringLiteral("[D+L]"));
    if (kept.size() >= kMaxPreparedSentenceTemplates)
        kept.clear();
    remember(prepared);
    if (!key.sentence.data_ptr().isMutable())
        key.sentence = QString(sentence.constData(), sentence.size());
    kept.insert(key, prepared);
    return prepared;
}

int CRepEventSentences::TrackedIndividual(CNarrativeRefs* refs, int kind, int id, int related)
{
    if (id <= 0) {
        refs->ClearKind(kind);
        return -1;
    }
    CRepIndividual* entry = individual ? individual(id) : nullptr;
    if (!entry) {
        for (int i = 0; i < refs->persons.size(); ++i) {
            if (refs->persons.at(i).id == id && refs->persons.at(i).person) {
                entry = refs->persons.at(i).person;
                break;
            }
        }
    }
    if (!entry) {
        refs->ClearKind(kind);
        return -1;
    }
    return refs->MarkPerson(kind, entry, related);
}

namespace {

// A witness's age at an event, in whole years, for the sentence's
// witness-age code; empty without both dates or before the birth.
QString WitnessAgeAt(DbDatabase& db, int personId, int eventSortDate)
{
    if (eventSortDate == 0 || personId <= 0)
        return {};
    const int birth = db.QueryValue(QStringLiteral("SELECT [Sort Date] FROM [Events] WHERE [Tag] = 'BIRT' AND "
                                                   "[Other] = ? AND [Sort Date] <> 0 ORDER BY [ID] LIMIT 1"),
        {personId}).toInt();
    if (birth == 0)
        return {};
    int years = 0, months = 0, days = 0;
    DateDifference(birth, eventSortDate, years, months, days);
    return years > 0 ? QString::number(years) : QString();
}

} // namespace

void CRepEventSentences::LoadEventWitnesses(int eventId, CNarrativeRefs* refs)
{
    if (!refs || eventId == m_witnessEvent)
        return;
    m_witnessEvent = eventId;
    refs->ClearKind(CNarrativeRefs::kGroupMember);
    if (!CRepRunRecords::MayHaveWitnesses(runRecords, eventId))
        return;
    const QList<QVariantList> rows = m_db.Query(
        QStringLiteral("SELECT [ID], [Ind ID], [Role], [Surety] FROM [Witnesses] WHERE [Event ID] = ? "
                       "ORDER BY [Sequence], [ID]"),
        {eventId});
    // Most events have no witnesses: the event's row is read for those
    // that have.
    if (rows.isEmpty())
        return;
    const QList<QVariantList> eventRow =
        m_db.Query(QStringLiteral("SELECT [Tag], [Sort Date] FROM [Events] WHERE [ID] = ?"), {eventId});
    const QString tag = eventRow.isEmpty() ? QString() : eventRow.first().at(0).toString();
    const int eventSortDate = eventRow.isEmpty() ? 0 : eventRow.first().at(1).toInt();
    for (const QVariantList& row : rows) {
        if ((row.at(3).toInt() & kWitnessLinkPrivate) && !m_phrases.Settings().includePrivate)
            continue;
        const int index = TrackedIndividual(refs, CNarrativeRefs::kGroupMember, row.at(1).toInt(), -1);
        if (index < 0)
            continue;
        // The role's names from the tag's roles, in the report's language
        // first; without a plural the role gets an "s".
        QString role = row.at(2).toString().toLower();
        QString plural;
        const QList<QVariantList> roles = m_db.Query(
            QStringLiteral("SELECT [Singular], [Plural] FROM [Event Roles] WHERE [Tag] = ? AND [Role] = ? "
                           "ORDER BY [Language] = ? DESC, [ID] LIMIT 1"),
            {tag, row.at(2).toString(), refs->language});
        if (!roles.isEmpty()) {
            if (!roles.first().at(0).toString().isEmpty())
                role = roles.first().at(0).toString().toLower();
            plural = roles.first().at(1).toString().toLower();
        }
        if (plural.isEmpty() && !role.isEmpty())
            plural = role + QLatin1Char('s');
        NarrativePerson& witness = refs->persons[index];
        witness.roleName = m_report.EscapeText(role);
        witness.roleText = m_report.EscapeText(plural);
        witness.linkId = row.at(0).toInt();
        witness.ageText = WitnessAgeAt(m_db, witness.id, eventSortDate);
    }
}

int CRepEventSentences::EventPicturePosition(const CRepIndividual* owner, const CEventsSet& event, int relKind)
{
    const int mediaSet = kMediaOfEvent;
    if (!owner || event.m_ID <= 0 || relKind < 0 || relKind > kLastRoleWithEventPictures
        || mediaSet >= m_options.m_MediaSets.size() || m_options.m_MediaSets.at(mediaSet).m_MediaOn == 0
        || relKind >= m_options.m_ContentSets.size() || (m_options.m_ContentSets.at(relKind).m_EventBits & ~0x180) == 0)
        return -1;
    CRepMediaPlacer* placer = m_report.EntryMediaPlacer();
    CRepMediaCollector* collector = m_report.EntryMediaCollector();
    if (!placer || !collector)
        return -1;
    const int position = m_options.m_MediaSets.at(mediaSet).m_MediaPosition;
    // The event's media are taken when the event is first told of the
    // person, as the entry's own are when the entry begins. The sentence
    // is told, so the role's content has chosen its tag already.
    const qint64 key = (qint64(owner->id) << 32) | quint32(event.m_ID);
    if (!m_eventPicturesLooked.contains(key)) {
        m_eventPicturesLooked.insert(key);
        collector->currentSection = m_report.CurrentSection();
        collector->CollectMedia({owner->id, 0, owner}, event.m_ID, kMediaOfEvent);
    }
    const int nextBefore = placer->nextPlacement;
    placer->nextPlacement = 0;
    const bool any = placer->HasMediaPlacement(owner, event.m_ID, kMediaOfEvent, position);
    placer->nextPlacement = nextBefore;
    return any ? position : -1;
}

bool CRepEventSentences::PlaceEventPictures(const CRepIndividual* owner, int eventId, int position)
{
    CRepMediaPlacer* placer = m_report.EntryMediaPlacer();
    if (!placer || !owner)
        return false;
    // The event's placements may stand before the entry's own.
    const int nextBefore = placer->nextPlacement;
    placer->nextPlacement = 0;
    const bool placed = placer->PlaceMedia(owner, eventId, kMediaOfEvent, position);
    placer->nextPlacement = nextBefore;
    return placed;
}

void CRepEventSentences::BreakParagraphForPictures(QString& paragraph)
{
    QString text = paragraph;
    if (text != m_report.ParagraphOpening()) {
        text += m_report.GetParagraphEnd();
        m_report.ApplyMarkupCodes(text);
        m_report.SetParagraphText(text);
        m_report.FlushText(true, false);
    }
    // The text goes on in the body style.
    m_report.BeginParagraphWith(m_report.SwitchStyle(CGenRepDoc::kStyleBody, 0));
    paragraph = m_report.GetParagraphText();
}

bool CRepEventSentences::FormatEventSentence(CEventsSet& event, int personIndex, CNarrativeRefs* refs, int relKind,
                                             unsigned flags, const QString& givenSentence)
{
    if (cancelled && cancelled())
        return false;
    if (!refs || personIndex < 0 || personIndex >= refs->persons.size())
        return false;
    if (!(flags & kSentenceAdmitAll)) {
        if ((event.GetFlags() & kEventRowPrivate) && !m_phrases.Settings().includePrivate)
            return false;
        if (event.m_AlternateID > 0 && !tellAlternates)
            return false;
    }
    const int subjectId = refs->persons.at(personIndex).id;
    int tagIndex = m_tags.Find(event.m_Tag);
    const bool reverse = tagIndex >= 0 && IsReversedFor(m_tags.entries.at(tagIndex), subjectId, event);
    if (reverse)
        tagIndex = m_tags.entries.at(tagIndex).reverseIndex;
    QString sentence = IsBlankSentence(givenSentence) ? (reverse ? event.m_Reverse : event.m_Sentence) : givenSentence;
    if (tagIndex < 0) {
        // A tag that lost its definition is still told, plainly: the
        // person, the tag as written, the date and place.
        if (IsBlankSentence(sentence))
            sentence = NeutralEventSentence();
    }
    const CEventTagEntry* tag = tagIndex >= 0 ? &m_tags.entries.at(tagIndex) : nullptr;
    if (tag && !(flags & (kSentenceAdmitAll | kSentenceNoSelection)) && relKind >= 0
        && relKind < m_options.m_ContentSets.size()) {
        const CRepContentSet& content = m_options.m_ContentSets.at(relKind);
        // Report type 0 leaves out the rules of a report type.
        const int typeRules = (flags & kSentenceBasicEvent) ? 0 : m_options.m_ReportType;
        if (!IsTagIncluded(tag, unsigned(content.m_EventBits), content.m_EventList, relKind, typeRules))
            return false;
    }
    // Each sentence takes the clause option of its tag's group: what an
    // earlier sentence (a marriage) chose does not carry over.
    m_phrases.SetClauseMode(ReportClauseMode(m_options, tag ? tag->flags : 0));
    const bool continues = (flags & kSentenceContinues) != 0;
    const bool labelMode = (flags & kSentenceLabelMode) != 0;
    if (IsBlankSentence(sentence) && tag)
        sentence = tag->sentence;
    if (IsBlankSentence(sentence))
        sentence = NeutralEventSentence();

    int breaks = 0;
    // Whether the template holds "[D+L]" (looked up below for a brief form).
    std::optional<bool> datePlaceCode;
    const int form = EventSentenceForm(tag ? tag->flags : 0, styleBits, m_options.m_ReportType);
    // A brief form names nobody: a person not introduced yet is named
    // before it ("William Hartwell d. 1950").
    const bool namePending = form < 2 && !labelMode && refs->persons.at(personIndex).nextForm == 1;
    if (form < 2) {
        QString label = tag ? (tag->chartLabel.trimmed().isEmpty() ? tag->name : tag->chartLabel.trimmed())
                            : event.m_Tag.toLower();
        const EventParticipants participants = tag && tag->secondary == 2 ? EventParticipants::Spouse
            : event.m_Other > 0                                        ? EventParticipants::OtherPerson
                                                                       : EventParticipants::Alone;
        QString andWord;
        GetSentenceWord(andWord, SW_AND, refs->language);
        sentence = BriefEventTemplate(m_report.EscapeText(label), participants, labelMode, keepBriefLabel, andWord);
    } else {
        const PreparedTemplate prepared = PrepareSentenceTemplate(sentence, continues);
        sentence = prepared.sentence;
        breaks = prepared.breaks;
        datePlaceCode = prepared.datePlaceCode;
    }
    if (ReportKindHas(m_options.m_ReportType, ReportKindFlag::kFamilySheet))
        sentence = TableRowTemplate(sentence);

    // The persons of the event, as the tracker knows them.
    refs->PushState();
    refs->currentEvent = &event;
    TrackedIndividual(refs, CNarrativeRefs::kEventOther, event.m_Other, personIndex);
    TrackedIndividual(refs, CNarrativeRefs::kEventPrimary, event.m_Primary, personIndex);
    TrackedIndividual(refs, CNarrativeRefs::kEventSpouse, event.m_Spouse, personIndex);
    TrackedIndividual(refs, CNarrativeRefs::kOtherParty,
                      event.m_Other == subjectId ? event.m_Primary : event.m_Other, personIndex);
    TrackedIndividual(refs, CNarrativeRefs::kPartner, event.m_Spouse == subjectId ? event.m_Primary : event.m_Spouse,
                      personIndex);
    LoadEventWitnesses(event.m_ID, refs);

    QString paragraph = m_report.GetParagraphText();
    const int sex = refs->persons.at(personIndex).person ? refs->persons.at(personIndex).person->sex
                                                         : refs->persons.at(personIndex).sex;
    // A sentence ends the one before. A member of a clause ("who was born
    // ... and died ...") follows its opening word, or the one before it
    // after "and", with the subject understood.
    // An event that gives no words leaves the sentence before it as it
    // was: still open, to be closed by what follows or by the entry's end.
    const int inSentenceBefore = refs->inSentence, punctuationBefore = refs->lastPunctuation;
    const int conjunctionBefore = refs->conjunctionUsed, subjectBefore = refs->lastSubject;
    const QString clauseLabelBefore = refs->clauseLabel;
    const bool clauseMember = (flags & kSentenceClauseMember) && refs->inSentence
        && (refs->conjunctionUsed || refs->lastPunctuation == kPunctuationWhoClause || refs->lastPunctuation == kPunctuationAnd);
    if (clauseMember) {
        if (!refs->conjunctionUsed)
            refs->AppendPunctuation(paragraph, kPunctuationAnd, QString(), sex);
    } else if (!continues && refs->inSentence) {
        refs->AppendPunctuation(paragraph, 0, QString(), sex);
    }
    if (namePending) {
        const QString name = refs->GetReference(personIndex, 0, -1, -1, CNarrativeRefs::kSubject);
        if (!paragraph.isEmpty() && !paragraph.endsWith(QLatin1Char(' ')) && paragraph != m_report.ParagraphOpening())
            paragraph += QLatin1Char(' ');
        paragraph += name;
        refs->inSentence = 1;
    }

    // A new sentence tells its surety words afresh.
    if (!continues && !clauseMember)
        refs->clauseLabel.clear();
    // The sureties of the date, the place and the site decide where the
    // citations go and which of date and place comes first.
    const int dateSurety = CEventsSet::StoredSurety(kItemDate, event.m_Surety, event.GetFlags());
    const int placeSurety = CEventsSet::StoredSurety(kItemPlace, event.m_Surety, event.GetFlags());
    const int siteSurety = CEventsSet::StoredSurety(kItemLocalSite, event.m_Surety, event.GetFlags());
    const bool eventCited = CRepRunRecords::IsEventCited(runRecords, m_db, event.m_ID);
    const bool atSentenceEnd = CitationsAtSentenceEnd(m_options.m_CitationPlacement,
        event.m_SortDate != 0 || !IsBlankSentence(event.m_Date), dateSurety, event.m_Place > 0, placeSurety,
        eventCited);
    m_phrases.deferCitations = atSentenceEnd;

    SentenceContext context;
    context.sentenceTemplate = sentence;
    m_phrases.tracker = refs;
    context.datePhrase = m_phrases.FormatEventDate(event, kPhraseCite);
    int placeFirst = 0;
    context.placePhrase = m_phrases.FormatEventPlace(event, kPhraseCite | kPhraseWithPreposition | kPhraseRelative,
                                                     &placeFirst);
    if (!ReportKindHas(m_options.m_ReportType, ReportKindFlag::kFamilySheet)
        && datePlaceCode.value_or(context.sentenceTemplate.contains(QStringLiteral("[D+L]")))) {
        const bool modifierWithoutPlace = event.m_Place <= 0 && !IsBlankSentence(event.m_PlaceModifier);
        const int order = DatePlaceOrderBySurety(dateSurety, placeSurety, siteSurety, atSentenceEnd, placeFirst != 0,
                                                 modifierWithoutPlace);
        if (order != 0)
            context.sentenceTemplate.replace(QStringLiteral("[D+L]"), QStringLiteral("[D+L%1]").arg(order));
    }
    context.description = m_phrases.FormatEventText(event, kPhraseCite);
    context.nameText = m_phrases.FormatEventNameVariation(event, kPhraseCite);
    context.contactText = m_phrases.FormatEventContact(event, kPhraseCite);
    context.eventWord = m_report.EscapeText(tag ? LowerTagName(tag->name) : event.m_Tag);

    CReportSentenceRefs engineRefs(*refs);
    engineRefs.Mirror(personIndex);
    engineRefs.SetContinuation(continues || clauseMember);
    if (!continues && !clauseMember)
        engineRefs.StartSentence();
    if (clauseMember)
        engineRefs.SetUnderstoodSubject(personIndex);
    // Format starts every sentence from a clear state: one formatter tells
    // them all, but for a sentence told inside another's formatting.
    std::optional<CSentenceFormatter> ownFormatter;
    CSentenceFormatter* formatter = nullptr;
    if (m_formatterBusy) {
        formatter = &ownFormatter.emplace();
    } else {
        if (!m_formatter)
            m_formatter = std::make_unique<CSentenceFormatter>();
        formatter = m_formatter.get();
    }
    const bool tookShared = formatter == m_formatter.get();
    m_formatterBusy = m_formatterBusy || tookShared;
    const auto release = qScopeGuard([this, tookShared] {
        if (tookShared)
            m_formatterBusy = false;
    });
    formatter->SetDatabase(&m_db);
    // The sentence end is the tracker's punctuation, not the engine's.
    unsigned formatFlags = CSentenceFormatter::kFromReport;
    if (flags & kSentenceKeepCodes)
        formatFlags |= CSentenceFormatter::kKeepNarrative;
    QString text;
    formatter->Format(text, context, &engineRefs, nullptr, formatFlags);
    m_phrases.deferCitations = false;
    if (text == QLatin1String("[TMR*]"))
        text.clear();
    refs->currentEvent = nullptr;
    refs->PopState();

    if (IsBlankSentence(text)) {
        // The name given before a brief form stays, told or not.
        if (namePending) {
            m_report.SetParagraphText(paragraph);
            return true;
        }
        refs->inSentence = inSentenceBefore;
        refs->lastPunctuation = punctuationBefore;
        refs->conjunctionUsed = conjunctionBefore;
        refs->lastSubject = subjectBefore;
        refs->clauseLabel = clauseLabelBefore;
        return false;
    }
    // A sentence with neither date nor place ("died") has no place of its
    // own where a stop may go; without one its full stop would land after
    // an earlier sentence's date, or nowhere.
    if (!text.contains(u"[TMR*]"))
        text += QStringLiteral("[TMR*]");
    // The event's pictures: those beside or across the text come before
    // its sentence; those in a paragraph of their own before it end the
    // paragraph so far. Not in a family sheet's table, nor for a label or
    // codes kept for a later pass.
    const CRepIndividual* pictureOwner = refs->persons.at(personIndex).person;
    const bool picturesHere = !(flags & (kSentenceKeepCodes | kSentenceLabelMode))
        && !ReportKindHas(m_options.m_ReportType, ReportKindFlag::kFamilySheet);
    const int picturePosition = picturesHere ? EventPicturePosition(pictureOwner, event, relKind) : -1;
    if (picturePosition >= 0) {
        for (const int position : kEventPicturesBesideText) {
            if (position == picturePosition)
                PlaceEventPictures(pictureOwner, event.m_ID, position);
        }
        if (picturePosition == kEventPicturesOwnParagraphBefore) {
            // A sentence that goes on from the opening ("William Hartwell,
            // son of ..., was born") is not cut off from it: its pictures
            // stand before the paragraph instead.
            if (!clauseMember && !continues) {
                BreakParagraphForPictures(paragraph);
                while (text.startsWith(QLatin1Char(' ')))
                    text.remove(0, 1);
            }
            PlaceEventPictures(pictureOwner, event.m_ID, picturePosition);
        }
    }
    // Joining: a trailing comma code gives way, and a blank separates.
    if (paragraph.endsWith(QLatin1String(", ")))
        paragraph.chop(2);
    if (paragraph.endsWith(QLatin1String("[TMR,]")))
        paragraph.chop(6);
    if (paragraph.endsWith(QLatin1Char(' ')) && text.startsWith(QLatin1Char(' ')))
        paragraph.chop(1);
    else if (!paragraph.isEmpty() && !paragraph.endsWith(QLatin1Char(' ')) && !text.startsWith(QLatin1Char(' '))
             && paragraph != m_report.ParagraphOpening())
        paragraph += QLatin1Char(' ');
    // The first further event of a person after the basic ones opens a
    // paragraph of the entry.
    if (const QString paragraphEnd = TakePendingParagraphEnd(m_report, text); !paragraphEnd.isEmpty()) {
        while (paragraph.endsWith(QLatin1Char(' ')))
            paragraph.chop(1);
        paragraph += paragraphEnd;
        while (text.startsWith(QLatin1Char(' ')))
            text.remove(0, 1);
    }
    paragraph += text;
    if (breaks > 0)
        paragraph += m_report.GetLineBreak(breaks);
    refs->inSentence = 1;
    refs->conjunctionUsed = 0;
    if (flags & (kSentenceAdmitAll | kSentencePunctuate))
        refs->AppendPunctuation(paragraph, 0, QString(), sex);
    // Pictures after the sentence end it and stand in their own place
    // before the text goes on.
    if (picturePosition == kEventPicturesAfterSentence && !(flags & (kSentenceAdmitAll | kSentencePunctuate))) {
        refs->AppendPunctuation(paragraph, 0, QString(), sex);
        BreakParagraphForPictures(paragraph);
        PlaceEventPictures(pictureOwner, event.m_ID, picturePosition);
    }
    m_report.SetParagraphText(paragraph);

    if (!(flags & (kSentenceKeepCodes | kSentenceWitnessed))) {
        NarrativePerson& told = refs->persons[personIndex];
        told.toldEventIds.append(event.m_ID);
        told.toldTagIndices.append(tagIndex);
        // A birth is the person's own when told from the person's side
        // (not as a parent); a death or burial when the person is its
        // principal.
        if (event.m_Tag == QLatin1String("BIRT") && !reverse)
            told.toldFlags |= kToldBirthOf;
        else if (event.m_Tag == QLatin1String("DEAT") && event.m_Primary == subjectId)
            told.toldFlags |= kToldDeathOf;
        else if (event.m_Tag == QLatin1String("BURI") && event.m_Primary == subjectId)
            told.toldFlags |= kToldBurialOf;
        else if (event.m_Tag == QLatin1String("MARR") && (event.m_Primary == subjectId || event.m_Spouse == subjectId))
            told.toldFlags |= kToldMarriageOf;
    }
    return true;
}

bool CRepEventSentences::WriteTagEvents(const QString& tag, int personIndex, CNarrativeRefs* refs, int relKind,
                                        unsigned flags)
{
    if (!refs || personIndex < 0 || personIndex >= refs->persons.size())
        return false;
    const int id = refs->persons.at(personIndex).id;
    if (id <= 0)
        return false;
    // The person's own events of the tag: a birth is its child's ([Other]),
    // a couple's event either partner's, any other its principal's.
    const int at = m_tags.Find(tag);
    const int secondary = at >= 0 ? m_tags.entries.at(at).secondary : 0;
    QList<int> eventIds;
    if (!runRecords || !runRecords->TagEventIds(tag, secondary, id, eventIds)) {
        const QString side = secondary == 1 ? QStringLiteral("[Other] = ?2")
            : secondary == 2                ? QStringLiteral("([Primary] = ?2 OR [Spouse] = ?2)")
                                            : QStringLiteral("[Primary] = ?2");
        const QList<QVariantList> rows = m_db.Query(
            QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = ?1 AND %1 ORDER BY [Sort Date], [ID]").arg(side),
            {tag, id});
        for (const QVariantList& row : rows)
            eventIds.append(row.at(0).toInt());
    }
    const CRepRunRecords::EventsLease lease(runRecords, m_db);
    const CRepRunRecords::CopyLease copies(runRecords, m_db);
    bool told = false;
    for (const int eventId : eventIds) {
        if (refs->persons.at(personIndex).toldEventIds.contains(eventId))
            continue;
        CEventsSet* event = &*lease;
        if (const CEventsSet::RowCopy* row = runRecords ? runRecords->EventRow(eventId) : nullptr) {
            (*copies).LoadRowCopy(*row);
            event = &*copies;
        } else if (!event->FindByID(eventId)) {
            continue;
        }
        told |= FormatEventSentence(*event, personIndex, refs, relKind, flags);
    }
    return told;
}

QString CRepEventSentences::FormatParentage(int personIndex, CNarrativeRefs* refs, int parentsMode)
{
    if (!refs || personIndex < 0 || personIndex >= refs->persons.size())
        return QString();
    // Copies: marking the parents appends to the tracker's persons.
    const int personId = refs->persons.at(personIndex).id;
    const CRepIndividual* entry = refs->persons.at(personIndex).person;
    const int sex = entry ? entry->sex : refs->persons.at(personIndex).sex;
    if (personId <= 0)
        return QString();
    // The parents of the preferred link; a link marked private names no
    // one unless the report includes private data.
    const RepParentLink link = PreferredParentLink(m_db, personId, m_phrases.Settings().includePrivate, runRecords);
    if (link.linkId <= 0)
        return QString();
    const int linkId = link.linkId;
    QStringList names;
    for (const int parent : {link.father, link.mother}) {
        const int parentIndex = TrackedIndividual(refs, CNarrativeRefs::kSentencePerson, parent, personIndex);
        if (parentIndex < 0)
            continue;
        QString name = refs->GetReference(parentIndex, CNarrativeRefs::kNoPronoun | CNarrativeRefs::kParentName, 1, -1,
                                          CNarrativeRefs::kObject);
        if (name.isEmpty())
            continue;
        if (parentsMode == 2 || parentsMode == 3) {
            CIndividualsSet parents(&m_db);
            parents.Open();
            if (parents.FindByID(parent))
                name += m_report.EscapeText(parents.FormatLifeDates(
                    parentsMode == 3 ? CIndividualsSet::kNameLifeDates : CIndividualsSet::kNameYearRange, 0));
        }
        names << name + QStringLiteral("[TMR*]");
    }
    refs->ClearKind(CNarrativeRefs::kSentencePerson);
    if (names.isEmpty())
        return QString();
    QString child, of, andWord;
    GetRelationshipWord(child, qBound(0, sex, 2), kRelationGroupChild, refs->language, QStringLiteral("child"));
    GetSentenceWord(of, SW_OF, refs->language);
    GetSentenceWord(andWord, SW_AND, refs->language);
    // The sources of the person's link to the parents follow the parents'
    // names, the first time the link is named.
    QString cited;
    if (m_phrases.citations && linkId > 0 && citedParentLinks && !citedParentLinks->contains(linkId)) {
        cited = m_phrases.citations(kItemChildLink, linkId);
        if (!cited.isEmpty())
            citedParentLinks->insert(linkId);
    }
    return child + QLatin1Char(' ') + of + QLatin1Char(' ') + names.join(QLatin1Char(' ') + andWord + QLatin1Char(' '))
        + cited;
}

QString CRepEventSentences::ExpandNoteCodes(const QString& note, int personIndex, CNarrativeRefs* refs)
{
    if (!refs || personIndex < 0 || personIndex >= refs->persons.size())
        return note;
    SentenceContext context;
    context.sentenceTemplate = note;
    // The note stands apart from the paragraph's sentence: the sentence's
    // state is as before it.
    const int inSentence = refs->inSentence;
    const int lastPunctuation = refs->lastPunctuation;
    refs->PushState();
    CReportSentenceRefs engineRefs(*refs);
    engineRefs.Mirror(personIndex);
    CSentenceFormatter formatter;
    formatter.SetDatabase(&m_db);
    QString text;
    formatter.Format(text, context, &engineRefs, nullptr, CSentenceFormatter::kFromReport);
    refs->PopState();
    refs->inSentence = inSentence;
    refs->lastPunctuation = lastPunctuation;
    return text;
}

bool CRepEventSentences::FormatWitnessSentence(int witnessIndex, const CRepWitnessedEvent& link, CNarrativeRefs* refs,
                                               int relKind, unsigned flags)
{
    if (cancelled && cancelled())
        return false;
    if (!refs || witnessIndex < 0 || witnessIndex >= refs->persons.size())
        return false;
    const CRepRunRecords::EventsLease lease(runRecords, m_db);
    CEventsSet& event = *lease;
    if (!event.FindByID(link.eventId))
        return false;
    const int tagIndex = m_tags.Find(event.m_Tag);
    if (tagIndex < 0)
        return false;
    const CEventTagEntry& tag = m_tags.entries.at(tagIndex);

    QString sentence = link.templateText;
    if (sentence.trimmed().isEmpty()) {
        sentence = tag.witnessed;
        if (!link.role.isEmpty()) {
            const QString roleTemplate = m_db.QueryValue(
                QStringLiteral("SELECT [Template] FROM [Event Roles] WHERE [Tag] = ? AND [Role] = ? "
                               "ORDER BY [Language] = ? DESC, [ID] LIMIT 1"),
                {event.m_Tag, link.role, refs->language}).toString();
            if (!roleTemplate.trimmed().isEmpty())
                sentence = roleTemplate;
        }
    }
    if (sentence.trimmed().isEmpty())
        sentence = QStringLiteral("[W] witnessed [WE]");
    sentence.replace(QStringLiteral("[WE]"), tag.witnessEvent.trimmed().isEmpty()
                                                 ? QStringLiteral("the [1E] of [P] [D+L]")
                                                 : tag.witnessEvent);

    refs->PushState();
    CRepIndividual* witness = refs->persons.at(witnessIndex).person;
    refs->MarkPerson(CNarrativeRefs::kSentencePerson, witness, -1);
    refs->MarkPerson(CNarrativeRefs::kFocus, witness, -1);
    refs->persons[witnessIndex].ageText = WitnessAgeAt(m_db, refs->persons.at(witnessIndex).id, event.m_SortDate);
    int first = event.m_Primary, second = event.m_Spouse, third = event.m_Other;
    if (event.GetFlags() & kEventPartiesSwapped)
        std::swap(first, second);
    if (tag.secondary == 1)
        std::swap(first, third);
    const int firstIndex = TrackedIndividual(refs, CNarrativeRefs::kPrincipal, first, -1);
    TrackedIndividual(refs, CNarrativeRefs::kPartner, second, firstIndex);
    TrackedIndividual(refs, CNarrativeRefs::kOtherParty, third, firstIndex);
    bool told = false;
    if (firstIndex >= 0)
        told = FormatEventSentence(event, firstIndex, refs, relKind, flags | kSentenceLabelMode | kSentenceNoSelection
                                   | kSentenceWitnessed, sentence);
    refs->PopState();
    return told;
}
