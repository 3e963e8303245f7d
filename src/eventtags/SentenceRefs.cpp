/*
 * Keeps the persons of a narrative in a list and words each reference to them. Other code holds
 * persons by index; the functions here only append to the list, so an index keeps its meaning.
 * GetReference picks a name, given name or pronoun from the person's mention state and then
 * updates that state, so the order of calls shapes the text. PushState and PopState bracket a
 * trial expansion whose effects may have to be undone.
 */
#include "eventtags/SentenceRefs.h"

#include "foundation/StringLoader.h"
#include "foundation/TextEncoding.h"

#include <utility>

namespace {

constexpr int kStrPersonMessage = 586;
const QString kUnknownPerson = QStringLiteral("[--?--]");

// The result is a row of the pronoun table; an empty or other value gives the "they" row.
int GenderOf(const QString& sex)
{
    if (sex.startsWith(QLatin1Char('M'), Qt::CaseInsensitive))
        return 0;
    if (sex.startsWith(QLatin1Char('F'), Qt::CaseInsensitive))
        return 1;
    return 2;
}

bool SexMatches(const QString& sex, QChar filter)
{
    if (filter.isNull())
        return true;
    // An empty sex counts as "U", so a filter of "U" finds persons without one.
    const QChar letter = sex.isEmpty() ? QLatin1Char('U') : sex.at(0).toUpper();
    return letter == filter.toUpper();
}

} // namespace

// The slash ends the given names: "Mary Ann /Smith/" gives the name "Mary Ann Smith" and the short
// name "Mary Ann". With no slash, or one at the very start, the first word of the name is used.
SentencePerson MakeSentencePerson(int recordId, const QString& storedName, const QString& sex)
{
    SentencePerson person;
    person.recordId = recordId;
    person.sex = sex;
    QString name = storedName;
    const qsizetype mark = name.indexOf(QLatin1Char('/'));
    QString given = mark > 0 ? name.left(mark).simplified() : QString();
    name.remove(QLatin1Char('/'));
    name = name.simplified();
    if (given.isEmpty())
        given = name.section(QLatin1Char(' '), 0, 0);
    // Escaping comes last, so the splitting above works on the stored characters and not on
    // control words.
    EscapeRtfSpecials(name);
    EscapeRtfSpecials(given);
    person.name = name;
    person.shortName = given;
    return person;
}

CSentenceRefs::CSentenceRefs()
{
    m_slots.fill(-1);
}

CSentenceRefs::~CSentenceRefs() = default;

int CSentenceRefs::AddPerson(const SentencePerson& person)
{
    m_persons.append(person);
    return int(m_persons.size()) - 1;
}

int CSentenceRefs::AddPerson(SentencePerson&& person)
{
    m_persons.append(std::move(person));
    return int(m_persons.size()) - 1;
}

SentencePerson* CSentenceRefs::Person(int index)
{
    // The pointer is good only until the list next grows. This access also detaches the list from
    // a copy saved by PushState.
    return index >= 0 && index < m_persons.size() ? &m_persons[index] : nullptr;
}

const SentencePerson* CSentenceRefs::PersonAt(int index) const
{
    return index >= 0 && index < m_persons.size() ? &m_persons.at(index) : nullptr;
}

// A known record keeps its entry and state, and the new data is dropped. Persons without a
// positive id are never matched and are added each time.
int CSentenceRefs::MarkPerson(int, const SentencePerson& person, int)
{
    if (person.recordId > 0) {
        for (int i = 0; i < m_persons.size(); ++i) {
            if (m_persons.at(i).recordId == person.recordId)
                return i;
        }
    }
    return AddPerson(person);
}

QString CSentenceRefs::Pronoun(const SentencePerson& person, int nameForm) const
{
    static const char* const kWords[3][5] = {
        {"he", "his", "him", "him", "himself"},
        {"she", "her", "her", "her", "herself"},
        {"they", "their", "them", "them", "themselves"},
    };
    const int form = qBound(1, nameForm == 0 ? kFormNominative : nameForm, 5);
    // Sex "F" with form 2 reads row 1, column 1: "her".
    return QString::fromLatin1(kWords[GenderOf(person.sex)][form - 1]);
}

// A preview's rules: the first mention names the person in full, later ones
// use a pronoun, or the given name where a pronoun is to be avoided.
QString& CSentenceRefs::GetReference(QString& out, int index, int request, int mode, QChar genderFilter, int nameForm)
{
    out.clear();
    const SentencePerson* person = PersonAt(index);
    if (!person) {
        if (request & kRequestKeepUnknown)
            out = kUnknownPerson;
        return out;
    }
    if (!SexMatches(person->sex, genderFilter))
        return out;
    // nextMode is a one-time wish that counts only when the caller leaves the mode open.
    if (mode == kModeAuto && person->nextMode != 0)
        mode = person->nextMode;
    if (mode == kModeAuto) {
        if (request & kRequestForcePronoun)
            mode = kModePronoun;
        else if (!person->mentioned)
            mode = kModeName;
        else
            mode = (request & kRequestAvoidPronoun) ? kModeGivenName : kModePronoun;
    }
    // This also catches a pronoun asked for explicitly or through nextMode; a forced pronoun wins
    // over an avoided one.
    if (mode == kModePronoun && (request & kRequestAvoidPronoun) && !(request & kRequestForcePronoun))
        mode = kModeGivenName;
    switch (mode) {
    case kModeName:
        out = person->name;
        break;
    case kModeShortName:
    case kModeGivenName:
        out = person->shortName.isEmpty() ? person->name : person->shortName;
        break;
    case kModeNameText:
        out = person->nameText.isEmpty() ? person->name : person->nameText;
        break;
    case kModePronoun:
        // Returns before the state update below, so a dropped pronoun does not count as a mention.
        if (request & kRequestDropPronoun)
            return out;
        out = Pronoun(*person, nameForm);
        if (IsFreshSentence() && !out.isEmpty())
            out[0] = out.at(0).toUpper();
        break;
    case kModeMessage:
        LoadResString(out, kStrPersonMessage);
        break;
    default:
        break;
    }
    // Pronouns have their possessive in the table; "Mary Ann" becomes "Mary Ann's".
    if (mode != kModePronoun && nameForm == kFormPossessive && !out.isEmpty())
        out += QStringLiteral("'s");
    // Person is called only when something changes, because it would otherwise detach the list
    // from its saved copy for nothing.
    if (!out.isEmpty() && !(request & kRequestKeepState) && (!person->mentioned || person->nextMode != 0)) {
        SentencePerson* mentioned = Person(index);
        mentioned->mentioned = true;
        mentioned->nextMode = 0;
    }
    return out;
}

void CSentenceRefs::StartSentence()
{
    m_continuation = false;
    m_sentenceState = 0;
}

void CSentenceRefs::TextWritten()
{
    m_sentenceState = 1;
}

void CSentenceRefs::PushState()
{
    // The list is implicitly shared, so saving it copies no persons until one is changed.
    m_saved.append({m_persons, m_slots, m_sentenceState});
}

// Each PushState needs one PopState. Without restore the saved state is discarded and the changes
// stay.
void CSentenceRefs::PopState(bool restore)
{
    if (m_saved.isEmpty())
        return;
    SavedState saved = std::move(m_saved.back());
    m_saved.removeLast();
    if (!restore)
        return;
    // Persons marked by the alternative stay known; only their state
    // returns (nothing to return while they are still the saved ones).
    if (!m_persons.isSharedWith(saved.persons)) {
        // With three persons saved and five now, entries 0 to 2 return to their saved state and 3
        // and 4 stay as they are.
        for (int i = 0; i < saved.persons.size() && i < m_persons.size(); ++i)
            m_persons[i] = saved.persons.at(i);
    }
    m_slots = saved.slotPersons;
    m_sentenceState = saved.sentenceState;
}
