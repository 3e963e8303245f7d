#pragma once

#include "individuals/EventParticipants.h"

// The citation buttons of the events page and the data items they cite.
enum EventCitationButton : int {
    kCiteButtonEvent = 1570,
    kCiteButtonDate = 1571,
    kCiteButtonAge = 1572,
    kCiteButtonPlace = 1573,
    kCiteButtonSite = 1574,
    kCiteButtonSecond = 1576,
    kCiteButtonPrincipal = 1577,
    kCiteButtonDetail = 1578,
};

// What the page's fields hold when a button is pressed or drawn.
struct EventCitationFields
{
    bool saved = false;        // the event has a row
    bool date = false;         // the field has text
    bool age = false;
    bool place = false;
    bool site = false;
    bool detail = false;
    bool principal = false;    // the principal's field names someone
    bool second = false;       // a co-participant or other participant is given
    bool showChild = true;     // a parent's child event shows the child
};

// The data item the second participant's button stands for; -1 when the
// event has none (the button is hidden).
int SecondParticipantItem(const EventRole& role, const EventParticipants& people, int owner, bool showChild);
// The data item a press of the button cites; -1 when its field is empty or
// it has nothing to cite.
int CitationItemOfButton(int button, const EventRole& role, const EventParticipants& people, int owner,
    const EventCitationFields& fields);

// The individuals a citation of the event names.
struct CitedIndividuals
{
    int first = 0;
    int second = 0;
};
CitedIndividuals CitationIndividuals(int secondary, const EventParticipants& people, int owner);
