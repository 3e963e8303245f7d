// Who takes part in an event, as the events page arranges it: the owner (the
// individual whose page is open) and the event's [Primary], [Spouse] and
// [Other], by the Secondary code of the event's type and the side of a
// directional type the owner stands on.
//
// Participant values: an individual (1 or more), an unknown-parent
// placeholder (below -1), 0 for none, -1 for someone not known yet.
//
// Guarantees:
// - Plain rules on three numbers: no database, no widgets.
// - Every rule leaves the owner in exactly the slot its code gives him, and
//   never in two slots.
#pragma once

#include <QString>

// The Secondary codes of event tags.
enum EventSecondary : int {
    kSecondaryPrincipal = 0, // the owner, maybe with a second individual
    kSecondaryChild = 1,     // a child in [Other], its parents in [Primary] and [Spouse]
    kSecondaryPair = 2,      // a couple in [Primary] and [Spouse]
    kSecondaryOther = 3,     // the owner and a second individual in [Primary] and [Other]
    kSecondaryName = 4,      // the owner and one of his names
    kSecondaryTypedName = 5, // the same, names of the tag's type only
    kSecondaryContact = 6,   // the owner and one of his contacts
};

// A participant that is neither 0 (none) nor -1 (not known yet).
inline bool IsParticipantSet(int value)
{
    return value != 0 && value != -1;
}

struct EventParticipants
{
    int primary = 0;
    int spouse = 0;
    int other = 0;

    bool operator==(const EventParticipants&) const = default;
};

// The event's type as the owner sees it: its Secondary code and whether the
// owner stands on the reverse side of a directional type.
struct EventRole
{
    int secondary = kSecondaryPrincipal;
    bool reverse = false;
};

// A new type was chosen for the event: the participants move to the slots
// the new type gives them, the owner into his own.
void RearrangeForType(EventParticipants& people, const EventRole& role, int owner);

// A blank entry of a basic type was picked for a new event: the slots the
// type leaves open are marked as not known yet. Codes other than child and
// pair leave the event as it is (saving places the owner).
void PresetForBlankEntry(EventParticipants& people, const EventRole& role, int owner);

// A new event is written: the owner goes into his slot of the type.
void PlaceOwnerOnNewEvent(EventParticipants& people, const EventRole& role, int owner);

// The slot the owner's age is kept in: 19 principal, 20 spouse, 21 other.
int OwnerAgeItem(const EventParticipants& people, int owner);

// The relation of a child's link to its parents' family that a parental
// event gives: "BIRT" 0, "ADOP" 1, "BAPM", "BAPL" and "CHR" 4, "SLGC" 5,
// any other tag 9.
int ParentalRelation(const QString& tag);

// The family links a saved event of a child brings: the relation of the
// child's link ("BIRT", "ADOP" and "SLGC"), and whether the couple's family
// may be created when none exists.
struct ParentLinkPlan
{
    bool link = false;       // the event links a child to its parents' family
    int relation = 0;
    bool mayCreate = false;  // a family may be made for the couple
};
// Only child events (Secondary 1) with a child and at least one known
// parent link anything; "BIRT" creates the family always, "ADOP" and "SLGC"
// only when both parents are known. "ADOP" and "SLGC" with one parent link
// only to a family that already exists: with the other slot empty (0 or -1)
// no such family can exist, so they link nothing, and no placeholder is
// written into the event for a family that will not be made.
ParentLinkPlan PlanParentLinks(const QString& tag, int secondary, const EventParticipants& people);

// Father and mother of a child event from the two parents' [Sex] (empty
// when the individual does not exist): a principal of known sex is the
// father unless female; otherwise a male spouse is the father; otherwise the
// principal is.
struct EventParents
{
    int father = 0;
    int mother = 0;
};
EventParents ParentsOfEvent(const EventParticipants& people, const QString& primarySex, const QString& spouseSex);
