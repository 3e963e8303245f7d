// The values of the field codes: persons, witnesses, places, dates, event
// words, ages, citations and notes.
#include "eventtags/SentenceFormatter.h"

#include "foundation/DateFormatter.h"
#include "foundation/Languages.h"
#include "foundation/NullValues.h"
#include "foundation/TextEncoding.h"
#include "model/EventTagsSet.h"
#include "model/EventTemplatesSet.h"
#include "model/EventsSet.h"
#include "model/IndividualsSet.h"
#include "model/NotesSet.h"
#include "model/PlacesNamesSet.h"
#include "platform/db/DbDatabase.h"

#include <memory>
#include <optional>

namespace {

// Primary language number for which EventWord keeps the capitals of an event word.
constexpr int kGerman = 7;
constexpr int kWordAnd = 6;
constexpr int kRelationshipChild = 4;
// Bit in the Flags column of a source; CitationValue treats a citation of such a source like one
// that is excluded itself.
constexpr int kSourceHidden = 0x80;

// The key of every note being expanded, shared by all formatters, so that a
// note that reaches itself through nested notes prints the loop text instead
// of recursing.
QString& NoteLoopKeys()
{
    // Each key is appended at the end and cut off again in reverse order, so the text works as a
    // stack of the notes that are open now.
    static QString keys;
    return keys;
}

// Holds a note's key in the shared text for as long as the note is being
// expanded; released on every way out, an exception included.
class NoteLoopGuard
{
public:
    // The length is taken before the key is added, so the destructor cuts exactly this key and
    // whatever was added after it. With "E12G " already held, a guard for "I5R " remembers 5 and
    // truncates back to 5. Guards must therefore end in the reverse order of their creation, which
    // local variables do.
    explicit NoteLoopGuard(const QString& key)
        : m_length(NoteLoopKeys().size())
    {
        NoteLoopKeys() += key;
    }
    ~NoteLoopGuard() { NoteLoopKeys().truncate(m_length); }
    NoteLoopGuard(const NoteLoopGuard&) = delete;
    NoteLoopGuard& operator=(const NoteLoopGuard&) = delete;

private:
    qsizetype m_length;
};

// Makes another event the narrative's current one for a nested expansion.
class CurrentEventSwitch
{
public:
    // The event is borrowed, not owned, and must outlive this object. The old event is read in the
    // initializer list, before the body replaces it.
    CurrentEventSwitch(CSentenceRefs& narrative, CEventsSet* event)
        : m_narrative(narrative), m_saved(narrative.CurrentEvent())
    {
        narrative.SetCurrentEvent(event);
    }
    ~CurrentEventSwitch() { m_narrative.SetCurrentEvent(m_saved); }
    CurrentEventSwitch(const CurrentEventSwitch&) = delete;
    CurrentEventSwitch& operator=(const CurrentEventSwitch&) = delete;

private:
    CSentenceRefs& m_narrative;
    CEventsSet* m_saved;
};

// Takes the text by value because EscapeRtfSpecials changes its argument in place; the caller's
// string stays as it was.
QString Escaped(QString text)
{
    EscapeRtfSpecials(text);
    return text;
}

// Text without a blank comes back whole, and text that begins with a blank gives an empty string.
QString FirstWord(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.left(blank);
}

// A sort date holds the year above five lower digits: 198503120 / 100000 gives 1985.
int YearOf(int sortDate)
{
    return sortDate / 100000;
}

// Drops the year and the last digit, leaving month times 100 plus day: 198503120 gives 3120, then
// 312 for 12 March. Values of this form can be compared directly within a year.
int MonthDayOf(int sortDate)
{
    return (sortDate % 100000) / 10;
}

} // namespace

// Empty whenever no note is being expanded, because every guard restores the length it found.
QString CSentenceFormatter::LoopKeysForTesting()
{
    return NoteLoopKeys();
}

// Maps 1, 2 and 3 to the event person slots, which must stay consecutive in CSentenceRefs. The
// number is not checked here.
int CSentenceFormatter::EventPersonIndex(int number) const
{
    return m_narrative->SlotPerson(CSentenceRefs::Slot(CSentenceRefs::kEventPerson1 + number - 1));
}

// Computes the value of one field code. A code that is understood but has nothing to say returns
// kStatusOk and leaves value as it was, whereas kStatusUnresolved means that its number or record
// could not be used. Codes that write to the output themselves set immediate instead of filling
// value. When code.test is set, the witness codes compute their value without marking anyone as
// mentioned or moving the current witness.
int CSentenceFormatter::EvaluateField(const Code& code, int codeNumber, int number, QString& value, bool& immediate)
{
    const SentenceContext& context = *m_context;
    const CEventsSet* event = m_narrative->CurrentEvent();
    switch (codeNumber) {
    case kCodeP: {
        // Without a number the principal is meant and counts as role 0; numbers 1 to 3 name the
        // event's persons and count as roles 3 to 5, since PersonReference gets 2 + number.
        if (number == 0)
            return PersonReference(code, m_narrative->SlotPerson(CSentenceRefs::kPrincipal), 0, value);
        if (number < 1 || number > 3)
            return kStatusUnresolved;
        const int person = EventPersonIndex(number);
        // A subject-only code stays silent, but still succeeds, when the event person is not the
        // subject of the sentence.
        if (code.subjectOnly && person != m_narrative->SlotPerson(CSentenceRefs::kSubject))
            return kStatusOk;
        return PersonReference(code, person, 2 + number, value);
    }
    case kCodeS:
        // The same letter serves two purposes: with a number it cites that citation record,
        // without one it refers to the second person.
        if (number > 0)
            return CitationValue(code, number, value, immediate);
        return PersonReference(code, m_narrative->SlotPerson(CSentenceRefs::kSecond), 1, value);
    case kCodeO:
        return PersonReference(code, m_narrative->SlotPerson(CSentenceRefs::kThird), 2, value);
    case kCodeW: {
        const int witness = ChooseWitness(code, number);
        if (witness < 0) {
            // Outside any group a missing witness is shown by a visible placeholder; inside a
            // group the value is left alone.
            if (m_groups.empty())
                value = QStringLiteral("[--?--]");
            return kStatusOk;
        }
        // True when the code itself picks the witness by number or role, not when it falls back on
        // the current one. Only a chosen witness is tested against the subject and gets the
        // suffix.
        const bool chosen = number > 0 || code.options.startsWith(QLatin1Char(':'));
        if (code.subjectOnly && chosen && witness != m_narrative->SlotPerson(CSentenceRefs::kSubject))
            return kStatusOk;
        QString reference;
        m_narrative->GetReference(reference, witness, RequestFlags(code), code.mode, code.gender, code.nameForm);
        if (reference.isEmpty())
            return kStatusOk;
        m_witnessUsed = true;
        if (!code.test) {
            // The mark makes a later witness list leave this person out, as FormatWitnessList
            // skips everyone already mentioned.
            if (!m_narrative->PersonAt(witness)->mentioned)
                m_narrative->Person(witness)->mentioned = true;
            // A later witness code without number or role then speaks of the same person, because
            // ChooseWitness falls back on this slot.
            m_narrative->SetSlot(CSentenceRefs::kCurrentWitness, witness);
        }
        value = reference;
        if (chosen)
            value += m_narrative->PersonAt(witness)->suffix;
        return kStatusOk;
    }
    case kCodeWW:
    case kCodeWWR:
        value = FormatWitnessList(code, codeNumber == kCodeWWR);
        if (!value.isEmpty())
            m_witnessUsed = true;
        return kStatusOk;
    case kCodeI:
        return IndividualReference(code, number, value);
    case kCodeL:
    case kCodeLN:
        return PlaceValue(code, codeNumber, number, value);
    case kCodeDY:
    case kCodeDM:
    case kCodeDD: {
        if (!event)
            return kStatusOk;
        const unsigned flags = codeNumber == kCodeDY ? 3u : codeNumber == kCodeDM ? 0x41u : 0x81u;
        value = FormatDate(event->m_SortDate, event->m_Date, flags);
        break;
    }
    case kCodeD:
        // The number before the code selects the form: negative takes the ready phrase of the
        // context, 0 puts the date's own phrase in front of the date, and 1 gives the date alone.
        // Other numbers produce nothing.
        if (code.leading < 0) {
            value = context.datePhrase;
        } else if (event && code.leading == 0) {
            QString phrase;
            const QString date = FormatDate(event->m_SortDate, event->m_Date, 13, &phrase);
            // The phrase is printed only together with a date, so an empty date drops it too, and
            // no stray blank is left when there is no phrase.
            value = phrase.isEmpty() || date.isEmpty() ? date : phrase + QLatin1Char(' ') + date;
        } else if (event && code.leading == 1) {
            value = FormatDate(event->m_SortDate, event->m_Date, 1);
        }
        break;
    case kCodeA:
    case kCodeAP:
    case kCodeAS:
    case kCodeAO:
    case kCodeAW: {
        // Stays -1 when no person is found, in which case the lookup below yields no entry and the
        // age is left out.
        int person = -1;
        if (codeNumber == kCodeAS) {
            person = m_narrative->SlotPerson(CSentenceRefs::kSecond);
        } else if (codeNumber == kCodeAO) {
            person = m_narrative->SlotPerson(CSentenceRefs::kThird);
        } else if (codeNumber == kCodeAW) {
            person = ChooseWitness(code, number);
        } else if (number == 0) {
            person = m_narrative->SlotPerson(CSentenceRefs::kPrincipal);
        } else if (number <= 3) {
            person = EventPersonIndex(number);
        } else {
            return kStatusUnresolved;
        }
        if (const SentencePerson* entry = m_narrative->Person(person)) {
            value = entry->age;
            // The current witness moves only if an age is really printed, so an unknown age does
            // not change whom later codes refer to.
            if (codeNumber == kCodeAW && !value.isEmpty() && !code.test)
                m_narrative->SetSlot(CSentenceRefs::kCurrentWitness, person);
        }
        break;
    }
    case kCodeAI:
        return AgeAtEvent(number, value);
    case kCodeG:
    case kCodeR:
        return ExpandNoteCode(code, codeNumber, number, value);
    case kCodeN:
        if (number == 0) {
            value = context.nameText;
            break;
        }
        return NameReference(code, number, value);
    case kCodeC:
        value = context.contactText;
        break;
    case kCodeT:
        value = context.description;
        break;
    case kCodeDL:
        value = DateAndPlace(number);
        break;
    case kCodePID:
    case kCodeSID: {
        const SentencePerson* principal = m_narrative->Person(m_narrative->SlotPerson(CSentenceRefs::kPrincipal));
        const SentencePerson* second = m_narrative->Person(m_narrative->SlotPerson(CSentenceRefs::kSecond));
        // SID looks at the second person only. PID prefers the principal but falls back when that
        // one has no record: with principal 0 and second person 57 it prints 57.
        const SentencePerson* person = codeNumber == kCodeSID ? second : (principal && principal->recordId > 0 ? principal : second);
        if (person && person->recordId > 0)
            value = QString::number(person->recordId);
        break;
    }
    case kCodeWR: {
        // The role supplied by the context applies only when the code picks no witness itself;
        // otherwise the role comes from the witness entry, followed by its suffix.
        if (number == 0 && !code.options.startsWith(QLatin1Char(':')) && !context.witnessRole.isEmpty()) {
            value = context.witnessRole;
            break;
        }
        const int witness = ChooseWitness(code, number);
        if (SentencePerson* entry = m_narrative->Person(witness); entry && !entry->role.isEmpty()) {
            value = entry->role + entry->suffix;
            if (!code.test)
                m_narrative->SetSlot(CSentenceRefs::kCurrentWitness, witness);
        }
        break;
    }
    case kCodeE:
    case kCodeET:
        value = EventWord(code, codeNumber);
        break;
    case kCodeCHILD:
        value = ChildWord();
        break;
    case kCodeCR:
        // Line break, tab and full stop go straight to the output, so value stays untouched and
        // the caller learns of it through immediate.
        immediate = true;
        WriteNow(QStringLiteral("\\line "), QLatin1Char(' '));
        break;
    case kCodeTAB:
        immediate = true;
        WriteNow(QStringLiteral("\t"), QLatin1Char('\t'));
        break;
    case kCodeCOMMENT:
    // Both are valid codes that print nothing, so they must not reach the default branch.
    case kCodeEllipsis:
        break;
    case kCodeSic:
        value = QStringLiteral("[sic]");
        break;
    case kCodeFullStop:
        immediate = true;
        WriteNow(QStringLiteral("[TMRf]"), QLatin1Char('.'));
        // What follows the full stop begins a new sentence, so the narrative has to be told before
        // the next person is referred to.
        m_narrative->StartSentence();
        m_wordListCleared = true;
        break;
    default:
        // Reached when the code table holds a number that this switch does not handle; the message
        // goes into the text itself so that the mismatch shows up there.
        MutableOutput() += QLatin1String("*BAD TABLE 5*");
        return kStatusBadTable;
    }
    return kStatusOk;
}

// ---- Persons ----------------------------------------------------------------

int CSentenceFormatter::PersonReference(const Code& code, int person, int usedRole, QString& value)
{
    // Fetches the reference first, because LastReferenceUnderstood reports on the most recent
    // GetReference call. An empty reference that was nevertheless understood still counts the role
    // as used, so the role is marked for both outcomes. A negative person index marks nothing.
    m_narrative->GetReference(value, person, RequestFlags(code), code.mode, code.gender, code.nameForm);
    m_referenceUnderstood = value.isEmpty() && person >= 0 && m_narrative->LastReferenceUnderstood();
    if ((!value.isEmpty() || m_referenceUnderstood) && person >= 0)
        m_roleUsed[size_t(usedRole)] = true;
    return kStatusOk;
}

// Refers to any individual by record number, even one with no part in the event. The person is
// entered in the narrative as a named one first, because GetReference works on an index and not on
// a record. No role is marked as used.
int CSentenceFormatter::IndividualReference(const Code& code, int number, QString& value)
{
    DbDatabase* database = Database();
    if (number <= 0 || !database)
        return kStatusUnresolved;
    const QList<QVariantList> rows =
        database->Query(QStringLiteral("SELECT [Name], [Sex] FROM [Individuals] WHERE [ID] = ?"), {number});
    if (rows.isEmpty())
        return kStatusUnresolved;
    const SentencePerson person =
        MakeSentencePerson(number, rows.first().value(0).toString(), rows.first().value(1).toString());
    if (m_report)
        m_report->GetIndividualBirthDate(number);
    const int index = m_narrative->MarkPerson(CSentenceRefs::kKindNamed, person, -1);
    m_narrative->GetReference(value, index, RequestFlags(code), code.mode, code.gender, code.nameForm);
    return kStatusOk;
}

// Refers to a person by one particular name record instead of the individual's main name. The
// formatted name is stored in the narrative entry and then requested through kModeNameText, so the
// mode written in the code has no effect here.
int CSentenceFormatter::NameReference(const Code& code, int number, QString& value)
{
    DbDatabase* database = Database();
    if (!database)
        return kStatusUnresolved;
    // The left join keeps the name row even if its individual is gone; sex and main name are then
    // empty, and the name can still be printed.
    const QList<QVariantList> rows = database->Query(
        QStringLiteral("SELECT n.[Ind ID], n.[Name], i.[Sex], i.[Name], n.[Type] FROM [Individual Names] n "
                       "LEFT JOIN [Individuals] i ON i.[ID] = n.[Ind ID] WHERE n.[ID] = ?"),
        {number});
    if (rows.isEmpty())
        return kStatusUnresolved;
    const QVariantList& row = rows.first();
    const SentencePerson person =
        MakeSentencePerson(row.value(0).toInt(), row.value(3).toString(), row.value(2).toString());
    QString text = row.value(1).toString();
    CIndividualsSet people(database);
    people.Open(kDbOpenDefault);
    if (people.FindByID(row.value(0).toInt())) {
        text = people.FormatName(m_options->NameOptions(), m_options->NameStyle(), text, row.value(4).toInt());
    } else {
        // Without the individual's record the name cannot be formatted by style, so just the
        // slashes in the stored text are removed.
        text.remove(QLatin1Char('/'));
    }
    const int index = m_narrative->MarkPerson(CSentenceRefs::kKindNamed, person, -1);
    SentencePerson* entry = m_narrative->Person(index);
    // Must be set before GetReference is called, which is asked for exactly this text. Runs of
    // blanks are reduced to one before escaping.
    entry->nameText = Escaped(text.simplified());
    m_narrative->GetReference(value, index, RequestFlags(code), CSentenceRefs::kModeNameText, code.gender, code.nameForm);
    return kStatusOk;
}

// Gives the completed years between an individual's birth and the current event. An unknown
// individual is unresolved, but a missing date is not an error and merely leaves the value unset.
int CSentenceFormatter::AgeAtEvent(int number, QString& value)
{
    DbDatabase* database = Database();
    if (number <= 0 || !database)
        return kStatusUnresolved;
    const QList<QVariantList> rows =
        database->Query(QStringLiteral("SELECT [From Date] FROM [Individuals] WHERE [ID] = ?"), {number});
    if (rows.isEmpty())
        return kStatusUnresolved;
    // The birth date known to the report goes first; the From Date of the record is used when
    // there is no report or it returns 0.
    int birth = m_report ? m_report->GetIndividualBirthDate(number) : 0;
    if (birth == 0)
        birth = rows.first().value(0).toInt();
    const CEventsSet* event = m_narrative->CurrentEvent();
    const int eventDate = event ? event->m_SortDate : 0;
    if (birth <= 0 || eventDate <= 0 || birth == NO_VALUE || eventDate == NO_VALUE)
        return kStatusOk;
    // The difference of years is one too high until the birthday is reached. Birth 198503120 and
    // event 201002010 give 2010 - 1985 = 25, then 201 < 312 lowers it to 24.
    int years = YearOf(eventDate) - YearOf(birth);
    if (MonthDayOf(eventDate) < MonthDayOf(birth))
        --years;
    // Ages below one year, and events before the birth, print nothing.
    if (years > 0)
        value = QString::number(years);
    return kStatusOk;
}

// Picks the word for the child of the event: the third event person if there is one, otherwise the
// person in the third slot. Gender 0 is male, 1 female and 2 is used when the sex is neither or no
// person is found.
QString CSentenceFormatter::ChildWord()
{
    int person = EventPersonIndex(3);
    if (!m_narrative->Person(person))
        person = m_narrative->SlotPerson(CSentenceRefs::kThird);
    const SentencePerson* entry = m_narrative->Person(person);
    int gender = 2;
    if (entry && entry->sex.startsWith(QLatin1Char('M'), Qt::CaseInsensitive))
        gender = 0;
    else if (entry && entry->sex.startsWith(QLatin1Char('F'), Qt::CaseInsensitive))
        gender = 1;
    QString word;
    return GetRelationshipWord(word, gender, kRelationshipChild, Language(), QStringLiteral("child"));
}

// ---- Witnesses -----------------------------------------------------------------

int CSentenceFormatter::ChooseWitness(const Code& code, int number)
{
    // Returns an index into the narrative's persons, or -1 when no witness fits. The choice is by
    // role if the options start with a colon, else by number, else the current witness.
    const QList<int>& witnesses = m_narrative->Witnesses();
    if (code.options.startsWith(QLatin1Char(':'))) {
        const QString wanted = code.options.mid(1).trimmed();
        int equal = -1, equalCount = 0, begins = -1, beginsCount = 0;
        for (int index : witnesses) {
            const SentencePerson* person = m_narrative->Person(index);
            if (!person)
                continue;
            const QString role = person->role.trimmed();
            // An equal role and one that merely begins with the wanted text are counted apart, and
            // the first of each is kept. Equal roles win: with Bride and Bridesmaid present,
            // ":bride" finds Bride.
            if (role.compare(wanted, Qt::CaseInsensitive) == 0) {
                if (equalCount++ == 0)
                    equal = index;
            } else if (role.startsWith(wanted, Qt::CaseInsensitive)) {
                if (beginsCount++ == 0)
                    begins = index;
            }
        }
        // A code that asks for exactly one witness fails if the role is ambiguous: ":bri" with
        // Bride and Bridesmaid has no equal role and two beginnings, giving -1. Without that
        // demand the first of them is taken.
        if (code.witnessCount == 1 && !(equalCount == 1 || (equalCount == 0 && beginsCount <= 1)))
            return -1;
        return equal >= 0 ? equal : begins;
    }
    // Numbers count from 1, so with three witnesses 3 is the last and 4 gives -1.
    if (number > 0)
        return number <= witnesses.size() ? witnesses.at(number - 1) : -1;
    return m_narrative->SlotPerson(CSentenceRefs::kCurrentWitness);
}

// Lists the witnesses not yet mentioned in two passes. The first collects everyone who fits, and
// the second joins them, which needs the total and the neighbours' roles to place commas, roles
// and the word for and.
QString CSentenceFormatter::FormatWitnessList(const Code& code, bool withRoles)
{
    struct Kept
    {
        int index;
        QString reference;
        QString role;
        QString pluralRole;
        QString suffix;
    };
    QString wanted;
    bool prefix = false;
    if (code.options.startsWith(QLatin1Char(':'))) {
        wanted = code.options.mid(1).trimmed();
        // A trailing star turns the comparison into a match on the beginning of the role; ":*"
        // leaves an empty beginning, which fits every witness.
        if (wanted.endsWith(QLatin1Char('*'))) {
            prefix = true;
            wanted.chop(1);
        }
    }
    int request = CSentenceRefs::kRequestAvoidPronoun;
    if (m_groups.empty())
        request |= CSentenceRefs::kRequestKeepUnknown;
    // When the narrative is to be kept or the code is merely tested, the references are requested
    // without changing its state.
    if ((m_flags & kKeepNarrative) || code.test)
        request |= CSentenceRefs::kRequestKeepState;
    QList<Kept> kept;
    for (int index : std::as_const(m_narrative->Witnesses())) {
        SentencePerson* person = m_narrative->Person(index);
        if (!person || person->mentioned)
            continue;
        if (!code.options.isEmpty() && code.options.startsWith(QLatin1Char(':'))) {
            const QString role = person->role.trimmed();
            const bool match = prefix ? role.startsWith(wanted, Qt::CaseInsensitive)
                                      : role.compare(wanted, Qt::CaseInsensitive) == 0;
            if (!match)
                continue;
        }
        QString reference;
        m_narrative->GetReference(reference, index, request, code.mode, code.gender, code.nameForm);
        if (reference.isEmpty())
            continue;
        // Marked at once, so that a second list in the same narrative does not repeat the person.
        if (!code.test)
            person->mentioned = true;
        kept.append({index, reference, withRoles ? person->role : QString(), person->pluralRole, person->suffix});
    }
    // Count 1 asks for a single witness and 2 for several. Two or more kept fail the first,
    // exactly one fails the second, and the list is then empty.
    const bool tooMany = code.witnessCount == 1 && kept.size() >= 2;
    const bool tooFew = code.witnessCount == 2 && kept.size() == 1;
    if (kept.isEmpty() || tooMany || tooFew) {
        if (!kept.isEmpty()) {
            m_narrative->Person(kept.first().index)->mentioned = false;
            for (const Kept& entry : std::as_const(kept))
                m_narrative->Person(entry.index)->nextMode = CSentenceRefs::kModeName;
        }
        return QString();
    }
    QString andWord;
    GetSentenceWord(andWord, kWordAnd, Language(), 2);
    if (andWord.trimmed().isEmpty())
        andWord = QStringLiteral(" and ");
    // Compared with the end of the text below to see whether the and-word has been written
    // already, so that it is not doubled.
    const QString andTrimmed = QLatin1Char(' ') + andWord.trimmed();
    const auto sameRole = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    const int n = int(kept.size());
    QString text;
    bool suffixUsed = false;
    // Position p counts from 1, so kept.at(p) is the next witness and kept.at(p - 2) the previous
    // one. Each suffix must follow its own person once, which suffixUsed tracks through the
    // branches.
    for (int p = 1; p <= n; ++p) {
        const Kept& w = kept.at(p - 1);
        const QString& s = w.suffix;
        suffixUsed = false;
        text += w.reference;
        if (w.role.isEmpty()) {
            // Without roles, two persons become "A and B", while three get a comma after each but
            // the last: "A, B, and C".
            if (p < n && n >= 3) {
                text += QLatin1Char(',') + s + QLatin1Char(' ');
                suffixUsed = true;
            }
        } else {
            const bool nextSame = p < n && sameRole(kept.at(p).role, w.role);
            const bool previousSame = p > 1 && sameRole(kept.at(p - 2).role, w.role);
            if (!nextSame) {
                // The role is held back until the last of a run of equal roles, then given in the
                // plural if there is one: "A and B, witnesses". A change of role is marked by a
                // semicolon, as in "A, godfather; and B, godmother".
                text += QStringLiteral(", ") + (previousSame && !w.pluralRole.isEmpty() ? w.pluralRole : w.role);
                if (p < n) {
                    text += QLatin1Char(';') + s + QLatin1Char(' ');
                    suffixUsed = true;
                }
            } else {
                // Looks one further ahead to find whether the run goes on after the next person.
                // Three equal roles give "A, " for the first and "B, and " for the second.
                const bool twoMore = p + 2 <= n && sameRole(kept.at(p + 1).role, w.role);
                if (twoMore)
                    text += QLatin1Char(',') + s + QLatin1Char(' ');
                else if (!previousSame)
                    text += s + andWord;
                else
                    text += QLatin1Char(',') + s + andWord;
                suffixUsed = true;
            }
        }
        // Only before the last person. Trailing blanks are removed first; if the role branch has
        // already ended with the and-word, only a blank is added back, otherwise the word is
        // appended.
        if (p + 1 == n) {
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            const QString rest = suffixUsed ? QString() : s;
            if (text.endsWith(andTrimmed))
                text += rest + QLatin1Char(' ');
            else
                text += rest + andWord;
            suffixUsed = true;
        }
    }
    // The marker closes the list, and the last person's suffix comes after it.
    text += QStringLiteral("[TMR*]");
    if (!suffixUsed)
        text += kept.last().suffix;
    // A list limited to one witness makes that person the current witness, as a single witness
    // code would.
    if (code.witnessCount == 1 && !code.test)
        m_narrative->SetSlot(CSentenceRefs::kCurrentWitness, kept.first().index);
    return text;
}

// ---- Places and dates ------------------------------------------------------------

int CSentenceFormatter::PlaceFlags() const
{
    // Place options set by the report replace the user's settings completely; the two are never
    // merged.
    if (m_report && m_report->PlaceOptions() != 0)
        return m_report->PlaceOptions();
    int flags = m_options->AbbreviatePlaces() ? 0x10002 : 0x10000;
    // Element i belongs to PlaceSetting(i), so the order here must follow the numbering of the
    // settings.
    static const int kSettingBits[9] = {0x4000, 0x2000, 0x8000, 0x1000, 0x800, 0x400, 0x200, 0x100, 0x80};
    for (int i = 0; i < 9; ++i) {
        if (m_options->PlaceSetting(i))
            flags |= kSettingBits[i];
    }
    return flags;
}

// Formats one place name record for the level number and modifiers of the code. An unknown place
// name or a missing database gives an empty string.
QString CSentenceFormatter::FormatPlaceName(const Code& code, int placeName)
{
    DbDatabase* database = Database();
    if (!database || placeName <= 0)
        return QString();
    CPlacesNamesSet places(database);
    const int k = code.leading;
    const bool modified = code.plus || code.tilde || code.equals || code.minus;
    QString value;
    // A plain level number reads just that part of the name, counted from the other end: 1 asks
    // for level 6 and 6 for level 1. With a modifier the phrase formatting below is used instead.
    if (k >= 1 && k <= 6 && !modified) {
        value = places.GetLevelName(placeName, 7 - k, 0);
    } else {
        const bool whole = k <= 0;
        // The modifiers are tested in a fixed order, so plus wins over tilde and tilde over
        // equals. Minus sets no bit of its own; it only sends levels 1 to 6 through the phrase
        // formatting.
        int flags = 0;
        if (code.plus)
            flags = whole ? 0x200010 : 0x10;
        else if (code.tilde)
            flags = whole ? 0x208000 : 0x8000;
        else if (code.equals)
            flags = 0x100000;
        else if (k < 1)
            flags = (RequestFlags(code) & CSentenceRefs::kRequestAvoidPronoun) ? 0x200000 : 0x280000;
        // Code number 0 asks for 7 levels, 2 for 5, and a negative number for 8.
        const int levels = k >= 0 ? 7 - k : 8;
        value = places.FormatPlacePhrase(placeName, &m_narrative->Places(), flags | PlaceFlags(), levels);
    }
    // Escaping comes before the index text is added, since markup in that text would otherwise be
    // escaped as well.
    value = Escaped(value);
    if (m_report && !value.isEmpty())
        value += m_report->PlaceIndexText(places.GetFullName(placeName, -1, PlaceFlags()), k);
    return value;
}

// Takes the place from a record number, the context or the current event. Any text it finds marks
// the place as used, while a number without a record is unresolved.
int CSentenceFormatter::PlaceValue(const Code& code, int codeNumber, int number, QString& value)
{
    DbDatabase* database = Database();
    const CEventsSet* event = m_narrative->CurrentEvent();
    const SentenceContext& context = *m_context;
    if (number > 0) {
        if (!database)
            return kStatusUnresolved;
        // For L the number is a place, of which the first name in sequence is used; for LN it is
        // the place name record itself.
        const QString sql = codeNumber == kCodeL
            ? QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Place ID] = ? ORDER BY [Sequence], [ID] LIMIT 1")
            : QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [ID] = ?");
        const QList<QVariantList> rows = database->Query(sql, {number});
        if (rows.isEmpty())
            return kStatusUnresolved;
        value = FormatPlaceName(code, rows.first().value(0).toInt());
    } else if (code.leading != 0) {
        // The ready phrase of the context serves the first mention. Once L has been written, which
        // DateAndPlace also notes, or if a tilde is given or the phrase is empty, the place is
        // formatted anew from the event.
        const bool fromEvent = (m_codeFlags[kCodeL] & kCodeWritten) || code.tilde || context.placePhrase.isEmpty();
        if (fromEvent && event && LongOrZero(event->m_Place) > 0)
            value = FormatPlaceName(code, event->m_Place);
        else if (fromEvent && event)
            value = event->m_PlaceModifier;
        else
            value = context.placePhrase;
    } else if (event) {
        // Number 0 asks for the word before the place. The event's own modifier has priority;
        // otherwise the first word of the phrase is taken, so "in Boston, Suffolk" gives "in".
        value = Escaped(event->m_PlaceModifier);
        if (value.isEmpty() && database && LongOrZero(event->m_Place) > 0) {
            CPlacesNamesSet places(database);
            value = FirstWord(places.FormatPlacePhrase(event->m_Place, nullptr, kPhrasePrepositions, 6));
        }
        if (m_report && !value.isEmpty() && database && LongOrZero(event->m_Place) > 0) {
            CPlacesNamesSet places(database);
            // The index text uses the full place name even though only the preposition is printed.
            value += m_report->PlaceIndexText(places.GetFullName(event->m_Place, -1, PlaceFlags()), 0);
        }
    } else {
        value = context.placePhrase;
    }
    if (!value.isEmpty())
        m_placeUsed = true;
    return kStatusOk;
}

// Joins the ready date and place phrases of the context in the order given by the number, or by
// the options when there is none.
QString CSentenceFormatter::DateAndPlace(int number)
{
    const QString& date = m_context->datePhrase;
    const QString& place = m_context->placePhrase;
    bool dateFirst = false;
    if (number > 0) {
        // Number 1 puts the date first and a higher number the place. Among the settings, 0 and 2
        // put the date first, 1 and 3 the place.
        dateFirst = number == 1;
    } else {
        const int setting = m_options->DatePlaceOrder();
        if (setting < 0 || setting > 3)
            return QString();
        dateFirst = setting == 0 || setting == 2;
    }
    // Both parts count as written and used from here on, so a later place code is formatted from
    // the event instead of repeating the ready phrase. A setting out of range has returned before
    // this and marks nothing.
    m_codeFlags[kCodeD] |= kCodeWritten;
    m_codeFlags[kCodeL] |= kCodeWritten;
    m_dateUsed = m_placeUsed = true;
    if (dateFirst)
        return date + place;
    QString value = place;
    const qsizetype brace = place.indexOf(QLatin1Char('{'));
    // Only the text before the first brace is searched for a comma.
    const QStringView plain = QStringView(place).left(brace < 0 ? place.size() : brace);
    // The search starts at the second character, so a comma opening the phrase does not count.
    // Place " in Boston, Suffolk" and date "on 3 May" are joined by the marker and a blank.
    if (plain.indexOf(QLatin1Char(','), 1) > 0 && !date.isEmpty()) {
        value += QStringLiteral("[TMR,]");
        if (!date.startsWith(QLatin1Char(' ')))
            value += QLatin1Char(' ');
    }
    return value + date;
}

// ---- Event words -------------------------------------------------------------------

QString CSentenceFormatter::EventWord(const Code& code, int codeNumber)
{
    // Finds the event's word and then gives the word, its indefinite article or both. E uses the
    // word from the context, ET looks it up from the event's tag and type.
    QString word;
    if (codeNumber == kCodeE) {
        word = m_context->eventWord;
    } else if (const CEventsSet* event = m_narrative->CurrentEvent()) {
        // The type is the starting value; a tag name replaces it, and a matching template's
        // prompt, or its name if the prompt is empty, replaces both.
        word = event->m_Type;
        if (DbDatabase* database = Database()) {
            CEventTagsSet tags(database);
            tags.Open();
            if (tags.SeekTag(event->m_Tag, Language(), kSeekNearest) && !tags.m_Name.isEmpty())
                word = tags.m_Name;
            if (!event->m_Type.isEmpty()) {
                CEventTemplatesSet templates(database);
                templates.Open();
                if (templates.FindTemplate(event->m_Tag, event->m_Type, Language(), kSeekNearest)) {
                    const QString templateWord = templates.m_Prompt.isEmpty() ? templates.m_Name : templates.m_Prompt;
                    if (!templateWord.isEmpty())
                        word = templateWord;
                }
            }
        }
        word = Escaped(word);
    }
    // Event words stand inside sentences and are written small, except in German, where nouns keep
    // their capital.
    if (PrimaryLanguage(Language()) != kGerman)
        word = word.toLower();
    if (code.leading == 1 || word.isEmpty())
        return word;
    QString withArticle = word;
    // Number 0 wants the article alone, so "a marriage" is cut to "a"; numbers other than 0 and 1
    // keep both words.
    if (AddIndefiniteArticle(withArticle, Language()))
        return code.leading == 0 ? FirstWord(withArticle) : withArticle;
    // With no article available, number 0 has nothing to print and shows a marker with the code's
    // name; the other forms fall back on the bare word.
    if (code.leading == 0)
        return codeNumber == kCodeE ? QStringLiteral("(E0)") : QStringLiteral("(ET0)");
    return word;
}

// ---- Citations -----------------------------------------------------------------------

int CSentenceFormatter::CitationValue(const Code& code, int number, QString& value, bool& immediate)
{
    // Prints a reference to one citation. Excluded citations, and all of them when notes are
    // switched off, succeed without text.
    DbDatabase* database = Database();
    if (!database)
        return kStatusUnresolved;
    // A citation whose source is missing still returns a row; its flags then read as 0 and only
    // its own Exclude value counts.
    const QList<QVariantList> rows = database->Query(
        QStringLiteral("SELECT c.[Exclude], s.[Flags] FROM [Citations] c LEFT JOIN [Sources] s "
                       "ON s.[ID] = c.[Source Ref] WHERE c.[ID] = ?"),
        {number});
    if (rows.isEmpty())
        return kStatusUnresolved;
    const bool excluded = rows.first().value(0).toInt() != 0 || (rows.first().value(1).toInt() & kSourceHidden);
    if (excluded && !m_options->IncludeExcludedCitations())
        return kStatusOk;
    // Done before the test for citation notes, so the report learns of the citation even when no
    // note is printed.
    if (m_report)
        m_report->AddCitedCitation(number);
    if (m_options->CitationNotes() <= 0)
        return kStatusOk;
    // When citation codes are to be kept, the code itself is written back to the output instead of
    // a note marker.
    if (m_flags & kKeepCitations) {
        immediate = true;
        WriteNow(RenumberCode(code, kCodeS), QLatin1Char(']'));
        return kStatusOk;
    }
    // Citation 12 becomes "[TMR+]12;[TMR-]".
    value = QStringLiteral("[TMR+]") + QString::number(number) + QStringLiteral(";[TMR-]");
    return kStatusOk;
}

// ---- Notes ---------------------------------------------------------------------------

int CSentenceFormatter::ExpandNoteCode(const Code& code, int codeNumber, int number, QString& value)
{
    // Finds the record whose note is wanted from the letter and number of the code, reads the note
    // and has the report expand the codes inside it. This can lead back here for a nested note,
    // which is why the loop keys and the event switch exist.
    DbDatabase* database = Database();
    // A code without a letter means the event's own note.
    const QChar letter = code.recordLetter.isNull() ? QLatin1Char('E') : code.recordLetter;
    const QString noteType = codeNumber == kCodeG ? QStringLiteral("G") : QStringLiteral("R");
    const auto personRecord = [this](int index) {
        const SentencePerson* person = m_narrative->Person(index);
        return person ? person->recordId : 0;
    };
    QString refType = QStringLiteral("I");
    int record = 0;
    std::unique_ptr<CEventsSet> noteEvent;
    switch (letter.unicode()) {
    case u'E':
        // Without a number the notes come ready from the context, so no database is needed and no
        // loop key is set.
        if (number == 0) {
            value = codeNumber == kCodeG ? m_context->generalNote : m_context->researchNote;
            return kStatusOk;
        }
        if (!database)
            return kStatusUnresolved;
        // The event is kept until the end of the method because it becomes the current one while
        // its note is expanded.
        noteEvent = std::make_unique<CEventsSet>(database);
        noteEvent->Open();
        if (!noteEvent->FindByID(number))
            return kStatusUnresolved;
        refType = QStringLiteral("E");
        record = number;
        break;
    case u'I':
        record = number;
        break;
    case u'L':
        refType = QStringLiteral("P");
        record = number;
        break;
    case u'N':
        refType = QStringLiteral("N");
        record = number > 0 ? number : (m_narrative->CurrentEvent() ? LongOrZero(m_narrative->CurrentEvent()->m_NameVar) : 0);
        break;
    case u'O':
        // With a number the letter itself is the reference type; without one the note belongs to
        // the individual in the third slot and the type stays I. The letter S below works in the
        // same way with the second person.
        if (number > 0)
            refType = QStringLiteral("O"), record = number;
        else
            record = personRecord(m_narrative->SlotPerson(CSentenceRefs::kThird));
        break;
    case u'P':
        if (number == 0)
            record = personRecord(m_narrative->SlotPerson(CSentenceRefs::kPrincipal));
        else if (number <= 3)
            record = personRecord(EventPersonIndex(number));
        else
            return kStatusUnresolved;
        break;
    case u'Q':
        refType = QStringLiteral("A");
        record = number;
        break;
    case u'S':
        if (number > 0)
            refType = QStringLiteral("S"), record = number;
        else
            record = personRecord(m_narrative->SlotPerson(CSentenceRefs::kSecond));
        break;
    case u'W': {
        const bool chosen = number > 0 || code.options.startsWith(QLatin1Char(':'));
        const int witness = chosen ? ChooseWitness(code, number) : m_narrative->SlotPerson(CSentenceRefs::kCurrentWitness);
        record = personRecord(witness);
        break;
    }
    default:
        return kStatusUnresolved;
    }
    // A record that is missing here is not an error: the code simply prints nothing, unlike an
    // unknown letter or event above.
    if (record <= 0 || !database)
        return kStatusOk;
    // Individual 12 with a general note gives "I12G ". Letters on both sides of the number keep
    // record 1 from being found inside record 12.
    const QString key = refType + QString::number(record) + noteType + QLatin1Char(' ');
    if (NoteLoopKeys().contains(key)) {
        value = LoopText();
        return kStatusOk;
    }
    // Created only after the test above, which would otherwise find the note's own key every time.
    NoteLoopGuard guard(key);
    CNotesSet notes(database);
    QString text;
    notes.GetNoteText(refType, record, noteType, text);
    // Without a report nothing can expand the text, so it is returned as stored.
    if (text.isEmpty() || !m_report) {
        value = text;
        return kStatusOk;
    }
    int options = 0;
    if (m_flags & kKeepCodes)
        options |= 0x400000;
    if (m_flags & kKeepCitations)
        options |= 0x100000;
    if (m_flags & kSourceTagging)
        options |= 0x200000;
    // Declared after noteEvent and therefore destroyed first, so the narrative gets its former
    // event back before the note's event is deleted. For notes of other records the current event
    // stays in place.
    std::optional<CurrentEventSwitch> eventSwitch;
    if (noteEvent)
        eventSwitch.emplace(*m_narrative, noteEvent.get());
    value = m_report->ExpandMarkupText(text, options);
    return kStatusOk;
}
