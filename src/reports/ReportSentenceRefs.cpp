/*
 * Answers a sentence template's requests for a person's name or pronoun with the text the report's
 * tracker chooses. Mirror loads the persons and role slots of a sentence; GetReference then
 * translates the engine's request, mode, filter and name form into the tracker's codes, asks the
 * tracker, and marks the mirrored person as mentioned. PushState and PopState bracket a tentative
 * stretch of a sentence and must nest, because the saved forms of all pushes lie end to end in one
 * array. Mirror has to run first, since m_mirrored decides which indexes go to the tracker.
 */
#include "reports/ReportSentenceRefs.h"

#include "reports/NarrativePersonRefs.h"
#include "reports/RepIndividualEntry.h"

namespace {

QString SexLetterOfTracked(int sex)
{
    switch (sex) {
    case 0: return QStringLiteral("M");
    case 1: return QStringLiteral("F");
    default: return QStringLiteral("U");
    }
}

// The report tracker's name form for the engine's reference mode.
int ReportFormOfMode(int mode)
{
    switch (mode) {
    case CSentenceRefs::kModeName: return 1;
    // Both modes end up as form 3, so the tracker cannot tell a request for a short name from one
    // for a given name.
    case CSentenceRefs::kModeShortName:
    case CSentenceRefs::kModeGivenName: return 3;
    case CSentenceRefs::kModePronoun: return 4;
    case CSentenceRefs::kModeMessage: return 6;
    case CSentenceRefs::kModeNameText: return 7;
    default: return -1; // the tracker chooses
    }
}

int ReportCaseOfForm(int nameForm)
{
    switch (nameForm) {
    case CSentenceRefs::kFormPossessive: return CNarrativeRefs::kPossessive;
    case CSentenceRefs::kFormIndirect: return CNarrativeRefs::kObject;
    case CSentenceRefs::kFormDirect: return CNarrativeRefs::kObject2;
    case CSentenceRefs::kFormReflexive: return CNarrativeRefs::kReflexive;
    default: return CNarrativeRefs::kSubject;
    }
}

// Reverses SexLetterOfTracked, except that an unlisted character gives -1 instead of 2: 'f' gives
// 1, a null character -1. That keeps "no filter" apart from a filter for U.
int ReportSexOfFilter(QChar filter)
{
    switch (filter.toUpper().unicode()) {
    case 'M': return 0;
    case 'F': return 1;
    case 'U': return 2;
    default: return -1;
    }
}

unsigned ReportFlagsOfRequest(int request)
{
    unsigned flags = 0;
    if (request & CSentenceRefs::kRequestKeepUnknown)
        flags |= CNarrativeRefs::kKeepUnknown;
    if (request & CSentenceRefs::kRequestAvoidPronoun)
        flags |= CNarrativeRefs::kNoPronoun;
    if (request & CSentenceRefs::kRequestForcePronoun)
        flags |= CNarrativeRefs::kForcePronoun;
    if (request & CSentenceRefs::kRequestKeepState)
        flags |= CNarrativeRefs::kLookOnly;
    if (request & CSentenceRefs::kRequestDropPronoun)
        flags |= CNarrativeRefs::kUnderstoodSubject;
    return flags;
}

// The texts of a tracked person that change from sentence to sentence.
void MirrorChangingTexts(SentencePerson& person, const NarrativePerson& tracked)
{
    person.age = tracked.ageText;
    person.role = tracked.roleName;
    person.pluralRole = tracked.roleText;
    person.suffix = tracked.nameSuffix;
    // Form 1 is the full name, so a person whose next form is still 1 counts as not yet mentioned.
    person.mentioned = tracked.nextForm != 1;
}

} // namespace

CReportSentenceRefs::CReportSentenceRefs(CNarrativeRefs& refs) : m_refs(refs)
{
    SetLanguage(refs.language);
}

void CReportSentenceRefs::Mirror(int subject)
{
    // The persons the engine knows already take the tracker's changing
    // texts; the others are added whole, room made for all at once.
    const int known = PersonCount();
    ReservePersons(m_refs.persons.size());
    for (int i = known; i < m_refs.persons.size(); ++i) {
        const NarrativePerson& tracked = m_refs.persons.at(i);
        SentencePerson person;
        // A linked person record takes precedence for id and sex; the tracker's own values serve
        // only when there is none.
        person.recordId = tracked.person ? tracked.person->id : tracked.id;
        person.sex = SexLetterOfTracked(tracked.person ? tracked.person->sex : tracked.sex);
        person.name = tracked.fullName;
        person.shortName = tracked.shortName;
        person.nameText = tracked.customText;
        MirrorChangingTexts(person, tracked);
        AddPerson(std::move(person));
    }
    // From here on, indexes below this count go to the tracker and the rest to the base class.
    m_mirrored = int(m_refs.persons.size());
    // Persons added just above already have these texts, so the loop stops at the old count. The
    // second bound matters when the engine holds more persons than the tracker.
    for (int i = 0; i < known && i < m_mirrored; ++i)
        MirrorChangingTexts(*Person(i), m_refs.persons.at(i));
    SetSlot(kPrincipal, subject);
    SetSlot(kSubject, subject);
    SetSlot(kSecond, m_refs.Slot(CNarrativeRefs::kPartner));
    SetSlot(kThird, m_refs.Slot(CNarrativeRefs::kOtherParty));
    SetSlot(kEventPerson1, m_refs.Slot(CNarrativeRefs::kEventPrimary));
    SetSlot(kEventPerson2, m_refs.Slot(CNarrativeRefs::kEventSpouse));
    SetSlot(kEventPerson3, m_refs.Slot(CNarrativeRefs::kEventOther));
    SetSlot(kCurrentWitness, m_refs.Slot(CNarrativeRefs::kSentencePerson));
    // Shared, not copied: the tracker's list is read without detaching it
    // from the state it saved.
    Witnesses() = m_refs.groupMembers;
    SetCurrentEvent(m_refs.currentEvent);
}

QString& CReportSentenceRefs::GetReference(QString& out, int index, int request, int mode, QChar genderFilter,
                                          int nameForm)
{
    // Persons the template itself names ([I12]) are the engine's own.
    if (index >= m_mirrored)
        return CSentenceRefs::GetReference(out, index, request, mode, genderFilter, nameForm);
    out.clear();
    // Cleared before the early return below, so that an empty result for an unknown person is not
    // taken for an understood subject.
    SetLastReferenceUnderstood(false);
    if (index < 0 && !(request & kRequestKeepUnknown))
        return out;
    m_refs.inSentence = IsFreshSentence() ? 0 : 1;
    unsigned flags = ReportFlagsOfRequest(request);
    int form = ReportFormOfMode(mode);
    // Only a nominative or unspecified form can be left out, as a possessive or object must still
    // be written. A look-only request does not use up the understood subject.
    const bool understood = index == m_understood && !(request & kRequestKeepState)
        && (nameForm == 0 || nameForm == kFormNominative);
    if (understood) {
        flags |= CNarrativeRefs::kForcePronoun | CNarrativeRefs::kUnderstoodSubject;
        // Replaces whatever form the mode asked for with the pronoun form, to agree with the flags
        // just set.
        form = 4;
        // Used up by this one reference, so the next one to the same person is written out.
        m_understood = -1;
    }
    out = m_refs.GetReference(index, flags, form, ReportSexOfFilter(genderFilter), ReportCaseOfForm(nameForm));
    // A person told once is marked so; one marked already is left shared.
    const auto markMentioned = [this](int person) {
        if (const SentencePerson* told = PersonAt(person); told && !told->mentioned)
            Person(person)->mentioned = true;
    };
    if (understood) {
        // Nothing is written, but the person was referred to.
        markMentioned(index);
        // The tracker may still have returned text, so the result decides and not the request.
        SetLastReferenceUnderstood(out.isEmpty());
        return out;
    }
    if (!out.isEmpty() && !(request & kRequestKeepState))
        markMentioned(index);
    return out;
}

void CReportSentenceRefs::PushState()
{
    CSentenceRefs::PushState();
    m_refs.PushState();
    // The start is taken before this push's forms are appended. With three persons, a first push
    // starts at 0 and stores six numbers, and a push nested in it starts at 6.
    m_savedPushes.push_back({size_t(m_savedForms.size()), m_refs.lastSubject, m_understood});
    m_savedForms.reserve(m_savedForms.size() + 2 * m_refs.persons.size());
    for (const NarrativePerson& person : std::as_const(m_refs.persons)) {
        m_savedForms.push_back(person.nextForm);
        m_savedForms.push_back(person.lastForm);
    }
}

void CReportSentenceRefs::PopState(bool restore)
{
    CSentenceRefs::PopState(restore);
    m_refs.PopState();
    if (m_savedPushes.empty())
        return;
    // Copied, not referenced, because pop_back removes the entry while its values are still
    // needed.
    const SavedPush push = m_savedPushes.back();
    m_savedPushes.pop_back();
    const size_t start = push.start;
    const qsizetype count = m_savedForms.size() - qsizetype(start);
    const int subject = push.subject;
    const int understood = push.understood;
    // Without restore the names given since the push stand, and only the saved copy is dropped.
    if (restore) {
        m_understood = understood;
        // A failed alternative takes back how its persons were named.
        const int* forms = m_savedForms.data() + start;
        // Covers only persons that have a saved pair and still exist; those added since the push
        // keep their present forms.
        for (qsizetype i = 0; 2 * i + 1 < count && i < m_refs.persons.size(); ++i) {
            m_refs.persons[i].nextForm = forms[2 * i];
            m_refs.persons[i].lastForm = forms[2 * i + 1];
        }
        m_refs.lastSubject = subject;
    }
    // Cuts the array back to where this push began, which leaves the enclosing push's forms at the
    // end for its own pop.
    m_savedForms.erase(m_savedForms.cbegin() + qsizetype(start), m_savedForms.cend());
}
