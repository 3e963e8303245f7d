#pragma once

#include "model/PlacesNamesSet.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QVarLengthArray>

#include <array>

class CEventsSet;

// One person the narrative knows: the texts it refers to him by and what a
// sentence may say of him. Texts are rich text (record texts escaped).
struct SentencePerson
{
    int recordId = 0;      // the individual's [ID]; 0 when not recorded
    QString sex;           // "M", "F", "U" or "O"
    QString name;          // reference mode 1: the full name
    QString shortName;     // modes 2 and 3: the given name (the full name when empty)
    QString nameText;      // mode 7: a name text set by [N] (the full name when empty)
    QString age;           // age text at the event
    QString role;          // witness role, singular
    QString pluralRole;    // witness role, plural
    QString suffix;        // text written after a witness's reference
    bool mentioned = false;
    int nextMode = 0;      // a reference mode to use next (0: the tracker chooses)
};

// A person from his stored name ("John /Smith/": surname marks): the name
// without marks, the given names before the surname, both escaped for rich
// text.
SentencePerson MakeSentencePerson(int recordId, const QString& storedName, const QString& sex);

// The tracker of the persons of a narrative: who the principal, the second
// and third persons, the event's persons and the witnesses of the sentence
// are, how each was last referred to, and where the sentence stands. The
// report generator keeps one per paragraph; a preview makes one per sentence.
// This is the sentence engine's own view of the persons, with the rules of a
// preview; a report adapts its tracker to it by deriving from it and
// replacing the references and the saved states with its own.
class CSentenceRefs
{
public:
    enum Slot : int {
        kPrincipal, kSecond, kThird, kEventPerson1, kEventPerson2, kEventPerson3, kCurrentWitness, kSubject,
        kSlotCount
    };
    // Request flags of GetReference.
    enum : int {
        kRequestKeepUnknown = 0x02, // an unknown person gives "[--?--]"
        kRequestAvoidPronoun = 0x04,
        kRequestForcePronoun = 0x08,
        kRequestKeepState = 0x10,   // the tracker's state stays as it is
        kRequestDropPronoun = 0x20, // a pronoun is written as nothing
    };
    // Reference modes; kModeAuto lets the tracker choose.
    enum : int {
        kModeAuto = 0, kModeName = 1, kModeShortName = 2, kModeGivenName = 3, kModePronoun = 4,
        kModeMessage = 6, kModeNameText = 7
    };
    // Name forms.
    enum : int { kFormNominative = 1, kFormPossessive = 2, kFormIndirect = 3, kFormDirect = 4, kFormReflexive = 5 };
    static constexpr int kKindNamed = 256;

    CSentenceRefs();
    virtual ~CSentenceRefs();

    // Persons, by index; an index below 0 is an unknown person.
    int AddPerson(const SentencePerson& person);
    int AddPerson(SentencePerson&& person);
    // Room for so many persons, for a caller that adds them all at once.
    void ReservePersons(qsizetype count) { m_persons.reserve(count); }
    SentencePerson* Person(int index);
    // The person to read: the persons stay shared with a saved state (a
    // mutable look-up copies them all once a state is saved).
    const SentencePerson* PersonAt(int index) const;
    int PersonCount() const { return int(m_persons.size()); }
    int SlotPerson(Slot slot) const { return m_slots[slot]; }
    void SetSlot(Slot slot, int index) { m_slots[slot] = index; }
    // The witnesses of the event, in order (person indexes).
    QList<int>& Witnesses() { return m_witnesses; }

    // The text for the person: see the .cpp for the rules of a preview.
    virtual QString& GetReference(QString& out, int index, int request, int mode, QChar genderFilter, int nameForm);
    // Adds the person, or finds him by record ID and marks him; his index.
    virtual int MarkPerson(int kind, const SentencePerson& person, int related);

    // Sentence state: a sentence starts after "." "!" "?" and is no longer
    // fresh once text is written.
    virtual void StartSentence();
    virtual void TextWritten();
    bool IsFreshSentence() const { return !m_continuation && (m_sentenceState == 0 || m_sentenceState == 7); }
    void SetContinuation(bool on) { m_continuation = on; }

    // What references change (who was mentioned, the current witness, the
    // sentence state), kept around an alternative of a template: a failed
    // alternative takes its references back.
    virtual void PushState();
    virtual void PopState(bool restore);
    int StateDepth() const { return int(m_saved.size()); }
    // Whether the last reference was the subject understood after a
    // clause's opening: written as nothing, yet told.
    bool LastReferenceUnderstood() const { return m_lastUnderstood; }
    void SetLastReferenceUnderstood(bool understood) { m_lastUnderstood = understood; }

    CEventsSet* CurrentEvent() const { return m_event; }
    void SetCurrentEvent(CEventsSet* event) { m_event = event; }
    int Language() const { return m_places.language; }
    void SetLanguage(int language) { m_places.language = language; }
    PlacePhraseContext& Places() { return m_places; }

private:
    bool m_lastUnderstood = false;
    QString Pronoun(const SentencePerson& person, int nameForm) const;

    QList<SentencePerson> m_persons;
    std::array<int, kSlotCount> m_slots;
    QList<int> m_witnesses;
    CEventsSet* m_event = nullptr;
    PlacePhraseContext m_places;
    bool m_continuation = false;
    int m_sentenceState = 0;
    struct SavedState
    {
        QList<SentencePerson> persons;
        std::array<int, kSlotCount> slotPersons;
        int sentenceState;
    };
    // A sentence saves a state or two at a time: they need no room of
    // their own.
    QVarLengthArray<SavedState, 4> m_saved;
};
