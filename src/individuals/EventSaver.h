// Writes the event the events page holds pending (a new row being added or
// a shown row being edited) with everything that goes with it: its two
// notes, the row (whose save indexes its sentences' field codes), and for a saved
// birth, adoption or sealing of a child the parents' family and the child's
// link to it.
//
// Guarantees:
// - All or nothing: an engine failure at any row write leaves the database
//   as it was, reports the engine's message once, and puts the events set
//   back in the pending state it had, holding the values the user gave.
// - Nothing is written for an event without a type; nothing but its notes
//   and links for an event whose row did not change.
#pragma once

#include "individuals/EventParticipants.h"
#include "individuals/ParentLinker.h"

#include <QString>

class CEventsSet;
class CTamrixDoc;

struct EventSaveRequest
{
    int owner = 0;             // the individual whose events page this is
    EventRole role;            // the event's type from the owner's side
    QString generalNote;       // note type "G"
    QString researchNote;      // note type "R"
};

struct EventSaveResult
{
    bool saved = false;        // false: nothing kept (the reason was shown)
    int eventId = 0;           // the event's id once saved
    bool rowWritten = false;   // the event row itself was added or changed
    int family = 0;            // the parents' family the child was linked to
    int childLink = 0;         // that link's id
};

class CEventSaver
{
public:
    explicit CEventSaver(CTamrixDoc& doc) : m_doc(doc) {}

    // The events set must hold a pending AddNew or Edit with a type; it is
    // left on the saved row (or pending, as it was, after a failure).
    EventSaveResult Save(CEventsSet& events, const EventSaveRequest& request);

    // A parent put into a parent field (slot 0 father, 1 mother) of the
    // child's event the set holds pending (the owner is the child): the
    // couple's family found or made and the child linked to it, then the
    // event saved with the two parents, all or nothing. linked tells what
    // the linking settled on.
    EventSaveResult SaveWithParent(CEventsSet& events, const EventSaveRequest& request, int slot, int person,
        const ParentLinkQuestions& questions, ParentLinkResult& linked);

private:
    bool WriteNotes(CEventsSet& events, int eventId, const EventSaveRequest& request);
    bool CiteNewEvent(CEventsSet& events);
    bool LinkParents(CEventsSet& events, int eventId, int secondary, EventSaveResult& result);

    CTamrixDoc& m_doc;
};
