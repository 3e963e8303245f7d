/*
 * Saves the one event a set holds pending, running its notes, row, citation and parent links as
 * one unit of work. Save copies the pending values first, and its steps then run inside
 * RunAllOrNothing, where a false from a step ends the work as failed. SaveWithParent puts the
 * linking of a parent before that and calls Save inside its own unit. The steps share the events
 * set and rely on its current row, so their order matters. After a failure the copy makes the set
 * pending again.
 */
#include "individuals/EventSaver.h"

#include "database/SourceFocus.h"
#include "database/TamrixDoc.h"
#include "foundation/NullValues.h"
#include "model/CitationsSet.h"
#include "model/DataItems.h"
#include "model/ChildtoFamSet.h"
#include "model/EventsSet.h"
#include "model/FamSet.h"
#include "model/IndividualsSet.h"
#include "model/NotesSet.h"
#include "model/RecordTransaction.h"
#include "model/RecordTypes.h"
#include "model/SpousetoFamSet.h"

namespace {

// The columns of a pending event, kept so that a save that failed part-way
// (after the row was written and then rolled back) can put the user's values
// back into a pending row.
struct PendingEvent
{
    // Tells Restore which way back to take: dbEditAdd starts a new row, another mode finds the row
    // by id and edits it.
    int mode = dbEditNone;
    int id = 0;
    QString tag, type, sentence, reverse, date, placeModifier, text, agePrimary, ageSpouse, ageOther;
    qint32 primary = 0, spouse = 0, other = 0, nameVar = 0, sortDate = 0, sequence = 0, place = 0, agency = 0,
           contactRef = 0, alternateId = 0, surety = 0, flags = 0, estimate = 0;

    // Must run while the set is still pending, before a step assigns fields or updates the row.
    explicit PendingEvent(const CEventsSet& e)
        : mode(e.GetEditMode()), id(e.m_ID), tag(e.m_Tag), type(e.m_Type), sentence(e.m_Sentence), reverse(e.m_Reverse)
        , date(e.m_Date), placeModifier(e.m_PlaceModifier), text(e.m_Text), agePrimary(e.m_AgePrimary)
        , ageSpouse(e.m_AgeSpouse), ageOther(e.m_AgeOther), primary(e.m_Primary), spouse(e.m_Spouse), other(e.m_Other)
        , nameVar(e.m_NameVar), sortDate(e.m_SortDate), sequence(e.m_Sequence), place(e.m_Place), agency(e.m_Agency)
        , contactRef(e.m_ContactRef), alternateId(e.m_AlternateID), surety(e.m_Surety), flags(e.m_Flags)
        , estimate(e.m_Estimate)
    {
    }

    // The id and the mode are not copied here, because Restore needs them beforehand to bring the
    // set to the right row.
    void ApplyTo(CEventsSet& e) const
    {
        e.m_Tag = tag;
        e.m_Type = type;
        e.m_Sentence = sentence;
        e.m_Reverse = reverse;
        e.m_Date = date;
        e.m_PlaceModifier = placeModifier;
        e.m_Text = text;
        e.m_AgePrimary = agePrimary;
        e.m_AgeSpouse = ageSpouse;
        e.m_AgeOther = ageOther;
        e.m_Primary = primary;
        e.m_Spouse = spouse;
        e.m_Other = other;
        e.m_NameVar = nameVar;
        e.m_SortDate = sortDate;
        e.m_Sequence = sequence;
        e.m_Place = place;
        e.m_Agency = agency;
        e.m_ContactRef = contactRef;
        e.m_AlternateID = alternateId;
        e.m_Surety = surety;
        e.m_Flags = flags;
        e.m_Estimate = estimate;
    }

    // Makes the set pending again as it was before the save began.
    void Restore(CEventsSet& e) const
    {
        // An edit still open is cancelled first, so that AddNew or Edit starts from a settled set
        // and the kept values are the only ones pending.
        try {
            if (e.GetEditMode() != dbEditNone)
                e.CancelUpdate();
            if (mode == dbEditAdd) {
                e.AddNew();
            } else {
                // The set is read again before the search because the rollback may have changed
                // what it held. If the row is no longer found, the set stays without a pending
                // edit.
                e.Requery();
                if (!e.FindByID(id))
                    return;
                e.Edit();
            }
            ApplyTo(e);
        } catch (const DbException&) {
            // The set stays as it is; the failure was reported already.
        }
    }
};

// Moves the set to the person's row, so the answer is copied out before a second lookup moves it
// again. An id of 0 or a missing person gives an empty text.
QString SexOf(CIndividualsSet& people, int id)
{
    return id > 0 && people.FindByID(id) ? people.m_Sex : QString();
}

} // namespace

// Needs the id of an existing event, which is why Save calls it before the row's update for an
// edit but after it for a new event.
bool CEventSaver::WriteNotes(CEventsSet& events, int eventId, const EventSaveRequest& request)
{
    // The field-code links of the two sentences follow the row's own save.
    CNotesSet notes(events.GetDatabase());
    if (!notes.OpenChecked())
        return false;
    notes.SetNoteText(QStringLiteral("E"), eventId, QStringLiteral("G"), request.generalNote, QString(), 0);
    notes.SetNoteText(QStringLiteral("E"), eventId, QStringLiteral("R"), request.researchNote, QString(), 0);
    return true;
}

// Runs after the row is written, with the events set standing on it. An event whose type and role
// call for no link counts as success and leaves family and childLink at 0.
bool CEventSaver::LinkParents(CEventsSet& events, int eventId, int secondary, EventSaveResult& result)
{
    EventParticipants people{events.m_Primary, events.m_Spouse, events.m_Other};
    const ParentLinkPlan plan = PlanParentLinks(events.m_Tag, secondary, people);
    if (!plan.link)
        return true;
    DbDatabase* db = events.GetDatabase();
    CIndividualsSet individuals(db);
    if (!individuals.OpenChecked())
        return false;
    const QString primarySex = SexOf(individuals, people.primary);
    const QString spouseSex = SexOf(individuals, people.spouse);
    EventParents parents = ParentsOfEvent(people, primarySex, spouseSex);
    // A parent not known stands as a placeholder of his role, written into
    // the event at once so that the family and the event name the same one.
    const bool fatherIsPrimary = parents.father == people.primary;
    // Which side the father stands on is settled above, before a placeholder can replace his id
    // and make the comparison fail.
    bool placeholders = false;
    if (!IsParticipantSet(parents.father)) {
        parents.father = NewUnknownParentID(*db, true);
        placeholders = true;
    }
    if (!IsParticipantSet(parents.mother)) {
        parents.mother = NewUnknownParentID(*db, false);
        placeholders = true;
    }
    // Edit reopens the row just saved, so the set must still stand on it. If primary 7 is the
    // father and the mother is unset, a new placeholder 12 gives Primary 7 and Spouse 12.
    if (placeholders) {
        events.Edit();
        events.m_Primary = fatherIsPrimary ? parents.father : parents.mother;
        events.m_Spouse = fatherIsPrimary ? parents.mother : parents.father;
        events.Update();
    }
    CFamSet families(db);
    CSpousetoFamSet spouses(db);
    CChildtoFamSet children(db);
    if (!families.OpenChecked() || !spouses.OpenChecked() || !children.OpenChecked())
        return false;
    // When the plan may not create a family, a couple without one ends the linking as a success
    // with no child link.
    const int family = spouses.AddSpouseToFamily(parents.father, parents.mother, &families, plan.mayCreate);
    if (family <= 0)
        return !plan.mayCreate; // a family that had to be made and was not: the engine failed
    m_doc.AddToSelection(family, kTypeFamily, 0);
    const int link = children.FindOrAddLink(people.other, family, true, plan.relation);
    if (link <= 0)
        return false;
    // Edit acts on the current row, so this relies on FindOrAddLink leaving the set on the link it
    // returned.
    children.Edit();
    children.m_DefiningEvent = eventId;
    children.Update();
    m_doc.AddToSelection(link, kTypeChildLink, 0);
    result.family = family;
    result.childLink = link;
    return true;
}

// True lets the save go on, also when there is nothing to cite; false makes Save undo the new
// event.
bool CEventSaver::CiteNewEvent(CEventsSet& events)
{
    // While a source is in focus, a new event is cited from it at once (the
    // citation gives the event its level).
    if (m_doc.GetSelectionMode() == 0)
        return true;
    m_doc.UpdateSelectionEntry(kItemEvent, LongOrZero(events.m_Primary), LongOrZero(events.m_Spouse),
        LongOrZero(events.m_Other), events.m_ID);
    CCitationsSet citations(events.GetDatabase());
    return citations.FindSourceCitation(kItemEvent, events.m_ID, m_doc.SourceFocus().Source());
}

// A set with nothing pending or an event without a type is turned away before anything is touched,
// so the set stays as it was.
EventSaveResult CEventSaver::Save(CEventsSet& events, const EventSaveRequest& request)
{
    EventSaveResult result;
    const int mode = events.GetEditMode();
    if (mode == dbEditNone || events.m_Tag.isEmpty())
        return result;
    const PendingEvent pending(events);
    const bool saved = RunAllOrNothing(events.GetDatabase(), [&] {
        result = {};
        int eventId = mode == dbEditAdd ? 0 : events.m_ID;
        // An existing event has its id already, and writing the notes ahead of the next check
        // keeps a change made to the notes alone.
        if (mode == dbEditInProgress && !WriteNotes(events, eventId, request))
            return false;
        // With no changed field the edit is dropped and the work ends as a success, with
        // rowWritten false and the parent links left alone.
        if (mode == dbEditInProgress && !events.HasChangedFields()) {
            events.CancelUpdate();
            result.eventId = eventId;
            return true;
        }
        if (mode == dbEditAdd) {
            EventParticipants people{events.m_Primary, events.m_Spouse, events.m_Other};
            PlaceOwnerOnNewEvent(people, request.role, request.owner);
            events.m_Primary = people.primary;
            events.m_Spouse = people.spouse;
            events.m_Other = people.other;
        }
        events.Update();
        // A set still in an edit mode after Update means that the row was not written.
        if (events.GetEditMode() != dbEditNone)
            return false;
        result.rowWritten = true;
        // The set is moved onto the written row, since after adding a row it need not stand there.
        // The id read next and the later Edit in LinkParents depend on it.
        events.SetBookmarkSafe(events.GetLastModifiedBookmark());
        eventId = events.m_ID;
        if (mode == dbEditAdd && !WriteNotes(events, eventId, request))
            return false;
        if (mode == dbEditAdd && !CiteNewEvent(events))
            return false;
        if (!LinkParents(events, eventId, request.role.secondary, result))
            return false;
        result.eventId = eventId;
        return true;
    });
    // The restoring waits until RunAllOrNothing has returned, and an empty result replaces ids
    // that the undone steps may have filled in.
    if (!saved) {
        pending.Restore(events);
        return {};
    }
    result.saved = true;
    return result;
}

// The linking and the save share one outer unit, so a family or link made for the parent does not
// outlive a failed save.
EventSaveResult CEventSaver::SaveWithParent(CEventsSet& events, const EventSaveRequest& request, int slot, int person,
    const ParentLinkQuestions& questions, ParentLinkResult& linked)
{
    linked = {};
    if (events.GetEditMode() == dbEditNone || events.m_Tag.isEmpty())
        return {};
    // Taken before the parents are assigned. When Save fails it restores its own copy, which
    // already holds the new parents, and this earlier copy then replaces it.
    const PendingEvent pending(events);
    EventSaveResult result;
    const bool done = RunAllOrNothing(events.GetDatabase(), [&] {
        // The page holds the child's event: the linker makes none of its own.
        linked = CParentLinker(m_doc, questions)
                     .Link(request.owner, slot, person, {events.m_Primary, events.m_Spouse}, events.m_Tag, false);
        if (!linked.linked)
            return false;
        if (events.m_Primary != linked.fields.father)
            events.m_Primary = linked.fields.father;
        if (events.m_Spouse != linked.fields.mother)
            events.m_Spouse = linked.fields.mother;
        result = Save(events, request);
        return result.saved;
    });
    // The other fields of linked stay filled for the caller, but linked itself is cleared because
    // the links were undone.
    if (!done) {
        pending.Restore(events);
        linked.linked = false;
        return {};
    }
    return result;
}
