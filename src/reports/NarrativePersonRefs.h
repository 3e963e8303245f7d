// The tracker a report keeps while it writes narrative text: how each person
// is named the next time (full name first, then a pronoun while the person
// stays the subject, else the short name), which persons play which role in
// the sentence being written, how sentences and clauses are punctuated, and
// which dates and places need not be told again.
//
// It writes no output: operations return text or append to the caller's
// text, and the punctuation appended is the six-character markup codes that
// the report's markup pass turns into the output format. Pronouns, the
// conjunctions and the partner words come in `language` (the report's
// output language). One tracker serves one narrative run; entries are only
// appended while it lives, so a person index stays valid.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class CEventsSet;
class CGenRepDoc;
class CRepIndividual;

struct PlaceMention
{
    int repeated = 0;
    QString text;
};

struct ToldEvent
{
    int placeId = 0;
    int sortDate = 0;
    QString tag; // an event tag, or a multiple-birth group label
    int count = 1;
    int marks = 0; // kToldPlace, kToldDate, kPlaceDiffers
    int eventId = 0;
};

struct NarrativePerson
{
    int id = 0;
    unsigned kinds = 0;
    int partner = -1;
    int otherParty = -1;
    int sex = 2;
    QString fullName;
    QString secondName;
    QString customText;
    QString shortName;
    int lastForm = 0;
    int nextForm = 1;
    int displayNumber = 0;
    CRepIndividual* person = nullptr; // not owned
    unsigned toldFlags = 0;
    QString roleName;
    QString roleText;
    QString nameSuffix;
    int listed = 0;
    int linkId = 0;
    QString ageText;
    QList<qint32> toldEventIds;
    QList<qint32> toldTagIndices;
    // The person's own narrative has begun and the person is not named yet:
    // the first full name is the entry's primary mention, followed by the
    // opening's suffix (the person's dates).
    bool openingPending = false;
    QString openingSuffix;
    // The person's part in the narrative being told (1 the entry's person,
    // 2 a spouse, 4 a child): the emphasis of the opening mention.
    int openingKind = 1;
};

struct SavedRefState
{
    int focus = -1;
    int savedSlots[7] = {-1, -1, -1, -1, -1, -1, -1};
    QList<qint32> groupMembers;
};

// The columns of an event that the repeated-detail check reads.
struct NarrativeEventRow
{
    int id = 0;
    QString tag;
    int place = 0;
    int sortDate = 0;
    int other = 0;
};

class CNarrativeRefs
{
public:
    // Reference kinds (bits).
    enum : int {
        kPrincipal = 1,
        kPartner = 2,
        kOtherParty = 4,
        kEventPrimary = 8,
        kEventSpouse = 16,
        kEventOther = 32,
        kSentencePerson = 64,
        kGroupMember = 128,
        kFieldCodePerson = 256,
        kFocus = 512,
        kAllSingleRoles = 1024, // ClearKind only
    };
    // GetReference flags.
    enum : unsigned {
        kKeepUnknown = 0x02,
        kNoPronoun = 0x04,
        kForcePronoun = 0x08,
        kLookOnly = 0x10,
        kUnderstoodSubject = 0x20,
        // The name opens the person's own narrative (the name's primary
        // mention), or names a parent: the emphasis of that mention.
        kEntryOpening = 0x40,
        kParentName = 0x80,
    };
    // GetPartnerWord flags.
    enum : unsigned {
        kPartnerOfPerson = 0x1,  // search the person's spouses; the alternative words
        kPartnerPrefixed = 0x2,  // the prefix word in front
        kPartnerAbbreviated = 0x4, // "sp" or "pr" in English
    };
    // Reset flags.
    enum : unsigned {
        kForgetPlaces = 0x1,
        kNameInFullAgain = 0x2,
    };
    // CheckRepeatedDetail flags.
    enum : unsigned {
        kRecordEvent = 0x10,
        kAskDetail = 0x08,
        kAskPlace = 0x20,
        kAskDate = 0x40,
    };
    // ToldEvent marks.
    enum : int { kToldPlace = 1, kToldDate = 2, kPlaceDiffers = 4 };
    // Grammatical cases of GetReference.
    enum : int { kSubject = 0, kPossessive = 2, kObject = 3, kObject2 = 4, kReflexive = 5 };

    CNarrativeRefs();
    virtual ~CNarrativeRefs();

    int MarkPerson(int kind, CRepIndividual* person, int related);
    int AddPerson(int kind, CRepIndividual* person, int related);
    int ClearKind(int kind);
    void PushState();
    void PopState();
    QString GetReference(int index, unsigned flags, int form, int sexFilter, int grammaticalCase);
    int AppendPunctuation(QString& text, int kind, const QString& literal, int sex);
    int StartClause(int labelNumber, const QStringList& labels, QString& label, QString& separator);
    QString GetPartnerWord(int index, unsigned flags, int language) const;
    QString GetPersonAgeText(int index) const;
    void Reset(unsigned flags);
    void ClearMentionedPlaces() { mentionedPlaces.clear(); }
    void RememberPlace(unsigned placeId, const QString& text);
    int CheckRepeatedDetail(CEventsSet* event, int mode, unsigned flags);
    int CheckRepeatedDetail(const NarrativeEventRow& event, int mode, unsigned flags);
    void PruneToldEvents(int memberCount);

    // The slot of a single kind (-1: none); kinds without a slot give -1.
    int Slot(int kind) const;

    QMap<quint32, PlaceMention> mentionedPlaces;
    QList<ToldEvent> toldEvents;
    QList<NarrativePerson> persons;
    QList<SavedRefState> savedStates;
    QList<qint32> groupMembers;
    CGenRepDoc* report = nullptr;
    CEventsSet* currentEvent = nullptr;
    int conjunctionUsed = 0;
    int focusSlot = -1;
    int kindSlots[7] = {-1, -1, -1, -1, -1, -1, -1}; // kinds 1, 2, 4, 8, 16, 32, 64
    int fieldCodeSlot = -1;
    // Sentence scratch of the sentence code.
    int scratchValue = 0;
    QString scratchText;
    int scratchValue2 = 0;
    int scratchValue3 = 0;
    QString clauseLabel;
    int scratchValue4 = 0;
    int lastSubject = -1;
    int inSentence = 0;
    int lastPunctuation = 0;
    int language = 0;
    // What the event phrases remember of the paragraph: the last date told
    // (a sort date, 0 for none), and the last place told with its
    // preposition, for "the same day" and "there".
    int previousDate = 0;
    int lastPlaceId = 0;
    QString lastPlacePreposition;

private:
    // A name with the report's emphasis for the person's part and mention.
    QString EmphasisedName(const NarrativePerson& entry, const QString& name, unsigned flags) const;
    int* SlotOf(int kind);
    void SetRoleOf(int index, int kind, int related);
    bool IsValid(int index) const { return index >= 0 && index < persons.size(); }
};
