/*
 * Narrative text gets its names, pronouns, punctuation and partner words here, all from one shared
 * list of persons that the role slots point into by index. MarkPerson or AddPerson fills a slot,
 * and GetReference then words that person from the form left by the previous mention and leaves
 * the form for the next. Naming a person also sets inSentence and lastSubject; AppendPunctuation
 * does nothing until inSentence is 1, and its kind 0 ends the sentence again. Told events follow
 * their own path through one list: CheckRepeatedDetail records them, PruneToldEvents reduces them
 * to what the group shares, and later questions are answered from what is left.
 */
#include "reports/NarrativePersonRefs.h"

#include "reports/GenRepDoc.h"
#include "reports/RepIndividualEntry.h"

#include "foundation/InlineMarkup.h"
#include "foundation/Languages.h"
#include "foundation/NameText.h"
#include "foundation/StringLoader.h"
#include "model/EventsSet.h"

#include <algorithm>

namespace {

// The text doubles as a marker: GetReference puts it in for a missing name and compares its result
// with it at the end, so both places must use this one function.
const QString& NarrativeUnknownName()
{
    static const QString text = QString::fromLatin1(CRepIndividual::kUnknownName);
    return text;
}

// The relationship-word group of a pronoun in a grammatical case.
int PronounGroup(int grammaticalCase)
{
    // The groups can't be computed as case + 7: case 5 goes to group 13, not 12. Case 0 and any
    // unlisted value use the subject group 8.
    switch (grammaticalCase) {
    case 2: return 9;
    case 3: return 10;
    case 4: return 11;
    case 5: return 13;
    default: return 8;
    }
}

// Used both when events are recorded and in the last step of PruneToldEvents, so a tag added here
// is kept by both.
bool IsToldTag(const QString& tag)
{
    return tag == QLatin1String("BIRT") || tag == QLatin1String("DEAT") || tag == QLatin1String("MARR");
}

// Report-language messages of the partner words.
constexpr int kMsgSomeone = 586;
constexpr int kMsgSpouseAlternative = 41451;
constexpr int kMsgSpouse = 41459;
constexpr int kMsgPartner = 41506;
constexpr int kMsgPartnerPrefix = 41559;

} // namespace

CNarrativeRefs::CNarrativeRefs() = default;

CNarrativeRefs::~CNarrativeRefs() = default;

// Matches a single kind bit only. kGroupMember, kAllSingleRoles and combined bits have no slot and
// give null, which callers must check.
int* CNarrativeRefs::SlotOf(int kind)
{
    switch (kind) {
    case kPrincipal: return &kindSlots[0];
    case kPartner: return &kindSlots[1];
    case kOtherParty: return &kindSlots[2];
    case kEventPrimary: return &kindSlots[3];
    case kEventSpouse: return &kindSlots[4];
    case kEventOther: return &kindSlots[5];
    case kSentencePerson: return &kindSlots[6];
    case kFieldCodePerson: return &fieldCodeSlot;
    case kFocus: return &focusSlot;
    default: return nullptr;
    }
}

int CNarrativeRefs::Slot(int kind) const
{
    // The cast lets the const reader share the one mapping in SlotOf; nothing is written through
    // the pointer.
    const int* slot = const_cast<CNarrativeRefs*>(this)->SlotOf(kind);
    return slot ? *slot : -1;
}

// The index must be valid, as it isn't checked here. A slot holds one person, so a new one
// replaces the old, while group members pile up and the same index can be appended twice.
void CNarrativeRefs::SetRoleOf(int index, int kind, int related)
{
    NarrativePerson& entry = persons[index];
    if (kind == kGroupMember)
        groupMembers.append(index);
    else if (int* slot = SlotOf(kind))
        *slot = index;
    // The relation is overwritten even by -1, so marking a known principal again without a related
    // person drops the partner stored before. The event kinds leave both relations alone.
    if (kind == kPrincipal || kind == kPartner)
        entry.partner = related;
    else if (kind == kOtherParty)
        entry.otherParty = related;
}

// Keeps one entry for each person object: a known person gains the kind bit and the slot but keeps
// its names and its place in the naming sequence. A null person can't be matched, so each such
// call adds a new entry.
int CNarrativeRefs::MarkPerson(int kind, CRepIndividual* person, int related)
{
    if (person) {
        for (int i = 0; i < persons.size(); ++i) {
            if (persons.at(i).person == person) {
                persons[i].kinds |= unsigned(kind);
                SetRoleOf(i, kind, related);
                return i;
            }
        }
    }
    return AddPerson(kind, person, related);
}

int CNarrativeRefs::AddPerson(int kind, CRepIndividual* person, int related)
{
    NarrativePerson entry;
    entry.kinds = unsigned(kind);
    if (person) {
        entry.person = person;
        entry.id = person->id;
        entry.fullName = person->fullName;
        entry.secondName = person->fullName;
        entry.shortName = person->shortName;
        entry.sex = person->sex;
    }
    // A partner of unknown sex is taken to be of the other sex than the
    // person it is related to.
    if (related >= 0 && entry.sex == 2
        && (kind == kPrincipal || kind == kPartner || kind == kEventPrimary || kind == kEventSpouse) && IsValid(related)) {
        // Only the entry's sex is inferred, from 0 to 1 or from 1 to 0; the person record keeps 2.
        // Pronouns use the inferred value, while the sex filter in GetReference reads the record.
        const int relatedSex = persons.at(related).sex;
        if (relatedSex == 0)
            entry.sex = 1;
        else if (relatedSex == 1)
            entry.sex = 0;
    }
    // The entry must be in the list before SetRoleOf runs, because that writes to it by index.
    persons.append(std::move(entry));
    const int index = int(persons.size() - 1);
    SetRoleOf(index, kind, related);
    return index;
}

// Empties slots only: the kind bits in the entries stay set, and CheckRepeatedDetail still sees
// them. kAllSingleRoles leaves the focus and the group members as they are. The result is -1 in
// every case.
int CNarrativeRefs::ClearKind(int kind)
{
    if (kind == kGroupMember) {
        groupMembers.clear();
    } else if (kind == kAllSingleRoles) {
        std::fill(std::begin(kindSlots), std::end(kindSlots), -1);
        fieldCodeSlot = -1;
    } else if (int* slot = SlotOf(kind)) {
        *slot = -1;
    }
    return -1;
}

// Saves the focus, the seven role slots and the group members. The field code slot, the subject
// and the sentence state are not saved, so changes to them outlast PopState.
void CNarrativeRefs::PushState()
{
    SavedRefState state;
    state.focus = focusSlot;
    std::copy(std::begin(kindSlots), std::end(kindSlots), std::begin(state.savedSlots));
    state.groupMembers = groupMembers;
    savedStates.append(state);
}

void CNarrativeRefs::PopState()
{
    // A pop without a matching push changes nothing.
    if (savedStates.isEmpty())
        return;
    const SavedRefState state = savedStates.takeLast();
    focusSlot = state.focus;
    std::copy(std::begin(state.savedSlots), std::end(state.savedSlots), std::begin(kindSlots));
    groupMembers = state.groupMembers;
}

QString CNarrativeRefs::EmphasisedName(const NarrativePerson& entry, const QString& name, unsigned flags) const
{
    // Without a report or a person record there is no emphasis to look up, so the name comes back
    // plain.
    if (!report || !entry.person || name.isEmpty())
        return name;
    // Kind 1 the entry's person, 2 a spouse, 4 a child, 8 a parent: the
    // caller names a parent, else the person's part in the report.
    const int kind = (flags & kParentName) ? CRepIndividual::kRoleFourth
        : (flags & kEntryOpening)              ? entry.openingKind
                                               : entry.person->role;
    return report->EmphasiseName(name, kind, (flags & kEntryOpening) != 0, entry.person->surname);
}

// Resolves the form, builds the text, then updates the sentence state and adds the index entry.
// Forms 1, 2, 3 and 7 take the full, second, short and custom name, 4 is a pronoun, 6 is "someone"
// and 0 gives no text. A negative form means the entry's own next form. With kLookOnly the next
// form, the subject and the pending opening stay unchanged.
QString CNarrativeRefs::GetReference(int index, unsigned flags, int form, int sexFilter, int grammaticalCase)
{
    const bool lookOnly = (flags & kLookOnly) != 0;
    QString text;
    bool noIndexEntry = false;
    bool opens = true;
    if (!IsValid(index)) {
        text = NarrativeUnknownName();
        opens = false;
    } else {
        NarrativePerson& entry = persons[index];
        const int entrySex = entry.person ? entry.person->sex : entry.sex;
        // A person of another sex than the filter asks for gives empty text and doesn't become the
        // subject.
        if (sexFilter >= 0 && entrySex != sexFilter) {
            opens = false;
        } else {
            if (form < 0)
                form = entry.nextForm;
            entry.lastForm = form;
            // Done after lastForm is stored, so lastForm keeps the 1 that was asked for although
            // the second name is used.
            if (form == 1 && entry.fullName.isEmpty())
                form = 2;
            if (form == 4) {
                // A pronoun is used only while the person is still the last subject, unless
                // forced. Example: person 0 is named in full and its next form becomes 4; if
                // person 1 is named in between, lastSubject is 1 and person 0 gets the short name
                // instead.
                const bool pronoun = (flags & kForcePronoun) || (!(flags & kNoPronoun) && index == lastSubject);
                if (!pronoun)
                    form = 3;
                else {
                    GetRelationshipWord(text, entry.sex, PronounGroup(grammaticalCase), language, entry.shortName);
                    // The short name is handed over with the word request; when it comes back as
                    // the word, it is a name and needs the possessive ending that a pronoun must
                    // not get.
                    if (grammaticalCase == kPossessive && text == entry.shortName)
                        text += QStringLiteral("'s");
                    if (!lookOnly)
                        entry.nextForm = 4;
                    if (inSentence == 0)
                        CapitaliseFirstLetter(text);
                    // The text is dropped but the call goes on as for a spoken pronoun, so the
                    // person remains the subject.
                    if (flags & kUnderstoodSubject)
                        text.clear();
                }
            }
            switch (form) {
            case 0:
                if (!lookOnly)
                    entry.nextForm = 4;
                if (lastPunctuation == 0 || lastPunctuation == 7)
                    lastPunctuation = 5;
                break;
            case 1:
                if (entry.openingPending && !lookOnly) {
                    // The opening suffix is used once: it is cleared with the pending flag, so
                    // later full names come without it.
                    text = EmphasisedName(entry, entry.fullName, flags | kEntryOpening) + entry.openingSuffix;
                    entry.openingPending = false;
                    entry.openingSuffix.clear();
                } else {
                    text = EmphasisedName(entry, entry.fullName, flags);
                }
                if (grammaticalCase == kPossessive)
                    text += QStringLiteral("'s");
                if (lookOnly) {
                    opens = false;
                    break;
                }
                entry.nextForm = 4;
                if (!entry.nameSuffix.isEmpty()) {
                    const QString indexEntry = entry.person ? entry.person->FormatIndexEntry() : QString();
                    // The index entry has to stand between the name and its suffix. Adding it here
                    // also keeps the general step at the end from adding it again, since that step
                    // looks for it in the text.
                    if (!indexEntry.isEmpty() && !text.contains(indexEntry))
                        text += indexEntry;
                    text += entry.nameSuffix;
                }
                break;
            case 2:
            case 3:
            case 7:
                text = form == 2 ? entry.secondName : form == 3 ? entry.shortName : entry.customText;
                if (text.isEmpty()) {
                    text = NarrativeUnknownName();
                    // Leaves before the possessive ending is added, because the marker must match
                    // exactly at the end to be recognised.
                    break;
                }
                text = EmphasisedName(entry, text, flags);
                if (grammaticalCase == kPossessive)
                    text += QStringLiteral("'s");
                if (lookOnly) {
                    opens = false;
                    break;
                }
                entry.nextForm = 4;
                break;
            case 4:
                break; // the pronoun above
            case 6:
                LoadResString(text, kMsgSomeone, kResOutput);
                if (lookOnly) {
                    opens = false;
                    break;
                }
                // The word stands in place of the name, so no index entry may follow it.
                noIndexEntry = true;
                entry.nextForm = 4;
                break;
            default:
                break;
            }
        }
    }
    if (opens && !lookOnly) {
        inSentence = 1;
        lastSubject = index;
    }

    // A final period is replaced by a markup code, and the index entry must go before that code.
    // For "John Smith Jr." the result is "John Smith Jr", the index entry, then "[TMRa]"; without
    // a period the entry goes at the very end.
    qsizetype insertAt = text.size();
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
        insertAt = text.size();
        text += QStringLiteral("[TMRa]");
    }
    if (text == NarrativeUnknownName()) {
        if (!(flags & kKeepUnknown))
            text.clear();
    } else if (!text.isEmpty() && IsValid(index) && persons.at(index).person && !noIndexEntry) {
        const QString indexEntry = persons.at(index).person->FormatIndexEntry();
        if (!indexEntry.isEmpty() && !text.contains(indexEntry))
            text.insert(insertAt, indexEntry);
    }
    return text;
}

// Kind 0 ends the sentence, 1 and 2 add "and" or "or", 3 a comma, 4 a comma and a relationship
// word, 5 a semicolon, 6 a colon and 7 the caller's literal. Example: "She died" with kind 0
// becomes "She died[TMR.][TMR#] " and inSentence returns to 0. The result is -1 in every case.
int CNarrativeRefs::AppendPunctuation(QString& text, int kind, const QString& literal, int sex)
{
    if (inSentence != 1)
        return -1;
    QString code;
    switch (kind) {
    case 1:
    case 2:
    case 7:
        break;
    case 3:
    case 4: code = QStringLiteral("[TMR,]"); break;
    case 5: code = QStringLiteral("[TMR;]"); break;
    case 6: code = QStringLiteral("[TMR:]"); break;
    default: code = QStringLiteral("[TMR.]"); break;
    }
    // After a "[TMRc]" code or a line break the text already starts afresh, so a period there gets
    // no blank behind it.
    bool blank = true;
    if (code == QLatin1String("[TMR.]") && text.size() > 6
        && (text.endsWith(QLatin1String("[TMRc]")) || text.endsWith(QLatin1String("\\line "))))
        blank = false;
    // Must be tested before the codes are appended, since afterwards the text ends in "[TMR#]" and
    // the literal would be added twice.
    const bool literalEndsText = !literal.isEmpty() && text.endsWith(literal);
    text += code + QStringLiteral("[TMR#]");
    lastPunctuation = kind;
    QString word;
    switch (kind) {
    case 0:
        inSentence = 0;
        if (blank)
            text += QLatin1Char(' ');
        break;
    case 1:
    case 2:
        GetSentenceWord(word, kind == 1 ? SW_AND : SW_OR, language);
        text += QLatin1Char(' ') + word + QLatin1Char(' ');
        conjunctionUsed = 1;
        break;
    case 4:
        GetRelationshipWord(word, sex, 1, language, QString());
        text += QLatin1Char(' ') + word + QLatin1Char(' ');
        conjunctionUsed = 1;
        break;
    case 7:
        if (!literal.isEmpty() && !literalEndsText)
            text += literal;
        break;
    case 3:
    case 5:
    case 6:
        text += QLatin1Char(' ');
        break;
    default:
        if (blank)
            text += QLatin1Char(' ');
        break;
    }
    return -1;
}

// Returns 1 when a new clause starts and 0 when the label is unchanged. An empty label is filled
// from the list: number 3 takes labels.at(1). The separator is a comma only when an earlier
// labelled clause is being left, so the first one gets none.
int CNarrativeRefs::StartClause(int labelNumber, const QStringList& labels, QString& label, QString& separator)
{
    separator.clear();
    if (label.isEmpty() && labelNumber >= 2 && labelNumber <= 4 && labelNumber - 2 < labels.size()
        && !labels.at(labelNumber - 2).isEmpty())
        label = labels.at(labelNumber - 2);
    if (label == clauseLabel)
        return 0;
    if (!clauseLabel.isEmpty())
        separator = QStringLiteral("[TMR,]");
    clauseLabel = label;
    return 1;
}

QString CNarrativeRefs::GetPartnerWord(int index, unsigned flags, int wordLanguage) const
{
    const bool ofPerson = (flags & kPartnerOfPerson) != 0;
    CRepIndividual* person = IsValid(index) ? persons.at(index).person : nullptr;
    const int partnerIndex = IsValid(index) ? persons.at(index).partner : -1;
    CRepIndividual* partner = IsValid(partnerIndex) ? persons.at(partnerIndex).person : nullptr;
    QString text;
    LoadResString(text, ofPerson ? kMsgSpouseAlternative : kMsgSpouse, kResOutput);
    // Without a partner record the plain word is returned at once, so neither the abbreviation nor
    // the prefix is applied.
    if (!partner)
        return text;
    // The word is chosen by the person's sex or, when that is 2, by the opposite of the partner's:
    // partner 1 gives 0. If the partner's sex equals the result or is 3, the neutral 2 is used, as
    // for two persons of sex 1.
    int gender = 2;
    if (person && person->sex != 2)
        gender = person->sex;
    else if (partner->sex == 1)
        gender = 0;
    else if (partner->sex == 0)
        gender = 1;
    if (partner->sex == 3 || partner->sex == gender)
        gender = 2;
    GetRelationshipWord(text, gender, 2, wordLanguage, text, true);
    bool partnerWording = false;
    if (person) {
        const CRepIndividual* owner = ofPerson ? person : partner;
        const CRepIndividual* other = ofPerson ? partner : person;
        for (const CRepSpouseLink& link : owner->spouses) {
            // The first link to the other person decides; further links between the same two are
            // not looked at.
            if (link.spouse != other)
                continue;
            // Flag 0x1 without 0x2 replaces the word chosen by sex. Only the form without
            // kPartnerOfPerson counts as partner wording, so with that flag the abbreviation is
            // "sp" in any case.
            if ((link.familyFlags & 0x1) && !(link.familyFlags & 0x2)) {
                partnerWording = !ofPerson;
                LoadResString(text, ofPerson ? kMsgSpouseAlternative : kMsgPartner, kResOutput);
            }
            break;
        }
    }
    if ((flags & kPartnerAbbreviated) && PrimaryLanguage(language) == 9)
        text = partnerWording ? QStringLiteral("pr") : QStringLiteral("sp");
    if (flags & kPartnerPrefixed) {
        QString prefix;
        LoadResString(prefix, kMsgPartnerPrefix, kResOutput);
        CapitaliseName(prefix);
        text = prefix + QLatin1Char(' ') + text;
    }
    return text;
}

QString CNarrativeRefs::GetPersonAgeText(int index) const
{
    return IsValid(index) ? persons.at(index).ageText : QString();
}

// Clears the sentence state and restarts the naming of every person: in full with
// kNameInFullAgain, else by the short name. The role slots, the last subject and the told events
// are kept.
void CNarrativeRefs::Reset(unsigned flags)
{
    scratchValue = 0;
    scratchText.clear();
    scratchValue2 = 0;
    scratchValue3 = 0;
    scratchValue4 = 0;
    clauseLabel.clear();
    inSentence = 0;
    lastPunctuation = 0;
    for (NarrativePerson& entry : persons) {
        if (flags & kNameInFullAgain) {
            entry.nextForm = 1;
            entry.lastForm = 0;
            entry.toldEventIds.clear();
            entry.toldTagIndices.clear();
            // Clears the low six told flags and keeps any higher ones.
            entry.toldFlags &= ~0x3Fu;
        } else {
            entry.nextForm = 3;
            entry.lastForm = 5;
        }
    }
    if (flags & kForgetPlaces) {
        mentionedPlaces.clear();
        previousDate = 0;
        lastPlaceId = 0;
        lastPlacePreposition.clear();
    }
}

// A place is marked as repeated when its text is already in the map, whatever its id; the earlier
// mention stays unmarked. The search must come before the insert, or the new entry would find
// itself.
void CNarrativeRefs::RememberPlace(unsigned placeId, const QString& text)
{
    int repeated = 0;
    for (const PlaceMention& mention : std::as_const(mentionedPlaces)) {
        if (mention.text == text) {
            repeated = 1;
            break;
        }
    }
    mentionedPlaces.insert(placeId, PlaceMention{repeated, text});
}

int CNarrativeRefs::CheckRepeatedDetail(CEventsSet* event, int mode, unsigned flags)
{
    if (!event)
        return 0;
    NarrativeEventRow row;
    row.id = event->m_ID;
    row.tag = event->m_Tag;
    row.place = event->m_Place;
    row.sortDate = event->m_SortDate;
    row.other = event->m_Other;
    return CheckRepeatedDetail(row, mode, flags);
}

// With kRecordEvent the answer 1 means the event was not stored before, even when its tag is one
// that isn't kept. Otherwise 1 means the asked place or date need not be told again. It answers 0
// unless the mode is 3 or 4 and the principal also carries the kEventOther bit.
int CNarrativeRefs::CheckRepeatedDetail(const NarrativeEventRow& event, int mode, unsigned flags)
{
    const int principalIndex = kindSlots[0];
    if (!IsValid(principalIndex) || (mode != 3 && mode != 4))
        return 0;
    const NarrativePerson& principal = persons.at(principalIndex);
    if (!(principal.kinds & kEventOther))
        return 0;
    const QString group = principal.person ? principal.person->multipleBirthGroup : QString();
    const bool twinBirth = event.tag == QLatin1String("BIRT") && !group.isEmpty();
    auto firstTagged = [this](const QString& tag) -> ToldEvent* {
        for (ToldEvent& told : toldEvents) {
            if (told.tag == tag)
                return &told;
        }
        return nullptr;
    };
    if (flags & kRecordEvent) {
        for (const ToldEvent& told : std::as_const(toldEvents)) {
            if (told.eventId == event.id)
                return 0;
        }
        if (!IsToldTag(event.tag) || (event.tag == QLatin1String("BIRT") && event.other != principal.id))
            return 1;
        toldEvents.append(ToldEvent{event.place, event.sortDate, event.tag, 1, 0, event.id});
        // A multiple birth gets a second row with the group label as its tag, so the group's
        // births can be compared apart from all other births. Without a note the label is empty,
        // and later questions by group don't find the row.
        if (twinBirth) {
            const QString label = principal.person->multipleBirthNote.isEmpty() ? QString() : group;
            toldEvents.append(ToldEvent{event.place, event.sortDate, label, 1, 0, event.id});
        }
        return 1;
    }
    if (!(flags & kAskDetail))
        return 0;
    if (flags & kAskPlace) {
        if (const ToldEvent* told = firstTagged(event.tag); told && told->placeId == event.place)
            return 1;
        if (twinBirth) {
            if (ToldEvent* told = firstTagged(group); told && told->placeId == event.place) {
                // The first question about the group's shared place answers 0 and sets the mark,
                // so the detail is told once; the next birth of the group gets 1. The date below
                // works the same way with its own mark.
                if (told->marks & kToldPlace)
                    return 1;
                told->marks |= kToldPlace;
                return 0;
            }
        }
    }
    if ((flags & kAskDate) && twinBirth) {
        if (ToldEvent* told = firstTagged(group); told && told->sortDate == event.sortDate) {
            if (told->marks & kToldDate)
                return 1;
            told->marks |= kToldDate;
            return 0;
        }
    }
    return 0;
}

// Expects the events of all members to be recorded already, and keeps the details that hold for
// enough of them to be told once for the group. Fewer than two members share nothing, so the list
// is emptied.
void CNarrativeRefs::PruneToldEvents(int memberCount)
{
    if (memberCount < 2) {
        toldEvents.clear();
        return;
    }
    // Rows with the same tag and place must be neighbours, as the merge below compares only
    // adjacent rows.
    std::stable_sort(toldEvents.begin(), toldEvents.end(), [](const ToldEvent& a, const ToldEvent& b) {
        const int byTag = a.tag.compare(b.tag, Qt::CaseInsensitive);
        if (byTag != 0)
            return byTag < 0;
        return a.placeId < b.placeId;
    });
    for (qsizetype i = 1; i < toldEvents.size();) {
        ToldEvent& previous = toldEvents[i - 1];
        const ToldEvent& current = toldEvents.at(i);
        if (current.tag != previous.tag) {
            ++i;
            continue;
        }
        // One-character tags are group labels. Their rows merge whatever the place, and a place or
        // date that differs becomes 0, meaning not shared. Other tags merge only at the same
        // place.
        if (current.tag.size() == 1) {
            if (previous.placeId != current.placeId)
                previous.placeId = 0;
            if (previous.sortDate != current.sortDate)
                previous.sortDate = 0;
        } else if (previous.placeId != current.placeId) {
            ++i;
            continue;
        }
        ++previous.count;
        // The index stays put, because the next row moves into the removed position and must be
        // compared with the same previous row.
        toldEvents.removeAt(i);
    }
    // About four fifths of the members must share a place. With 10 members 8 are needed, with 5 it
    // is 4, and with 4 all 4, since the integer division gives 0.
    const int threshold = memberCount - memberCount / 5;
    for (qsizetype i = toldEvents.size() - 1; i >= 0;) {
        const ToldEvent& told = toldEvents.at(i);
        const bool stays = told.tag.size() == 1 ? (told.placeId != 0 || told.sortDate != 0)
                                                : (told.count >= threshold && told.placeId > 0);
        if (stays) {
            --i;
            continue;
        }
        // Copied because the removals below destroy the row the reference points to.
        const QString tag = told.tag;
        if (told.placeId == 0) {
            // One row without a place discards the whole tag, even a place that reached the
            // threshold. Several rows may go at once, so the walk starts again from the new end.
            toldEvents.removeIf([&tag](const ToldEvent& other) { return other.tag == tag; });
            i = toldEvents.size() - 1;
            continue;
        }
        // The remaining rows learn that some members differ. With 10 members, 8 deaths at place 7
        // and 2 at place 9, the row for 9 is removed and the row for 7 stays with kPlaceDiffers.
        for (ToldEvent& other : toldEvents) {
            if (other.tag == tag)
                other.marks |= kPlaceDiffers;
        }
        toldEvents.removeAt(i);
        --i;
    }
    // Removes group labels that are empty or longer than one character; such rows can pass the
    // threshold above like an ordinary tag.
    toldEvents.removeIf([](const ToldEvent& told) { return !IsToldTag(told.tag) && told.tag.size() != 1; });
}
