/*
 * Keeps the owner and the other participants in the slots an event's type prescribes, and derives
 * the family link and the parents from them. RearrangeForType moves people already entered,
 * PresetForBlankEntry starts a child or pair event afresh, and PlaceOwnerOnNewEvent sets the
 * owner's slot alone. The reverse flag decides which side of a directional type the owner takes.
 * The functions share no state; the first three change the participants passed in.
 */
#include "individuals/EventParticipants.h"

namespace {

// The pair a type keeps the owner in, by side: the owner's own slot and the
// partner's slot.
void PutOwnerInPair(int& ownSlot, int& partnerSlot, int owner, int emptyValue)
{
    // The owner leaving the partner's slot hands it what was in his own.
    if (partnerSlot == owner)
        partnerSlot = ownSlot;
    ownSlot = owner;
    // This holds only if the owner was in both slots at the start. Otherwise own 3 and partner 5
    // with owner 5 have simply been swapped to own 5 and partner 3.
    if (partnerSlot == owner)
        partnerSlot = emptyValue;
}

} // namespace

void RearrangeForType(EventParticipants& people, const EventRole& role, int owner)
{
    switch (role.secondary) {
    case kSecondaryChild:
        if (role.reverse) {
            // The owner is a parent: he stays where he is, or becomes the
            // principal when he is in neither parent slot.
            if (people.primary == owner) {
                if (people.spouse == owner)
                    people.spouse = -1;
            } else if (people.spouse != owner) {
                // Whoever was the principal is replaced; the spouse stays.
                people.primary = owner;
            }
            if (people.other == owner)
                people.other = 0;
        } else {
            // The owner is the child now. A parent slot he leaves becomes -1, a parent not known
            // yet, rather than 0.
            people.other = owner;
            if (people.primary == owner)
                people.primary = -1;
            if (people.spouse == owner)
                people.spouse = -1;
        }
        break;
    case kSecondaryPair:
        if (role.reverse)
            PutOwnerInPair(people.spouse, people.primary, owner, -1);
        else
            PutOwnerInPair(people.primary, people.spouse, owner, -1);
        // A second individual kept in [Other] joins the couple.
        if (people.other > 0 && people.other != owner) {
            // The owner fills one of the two slots, so at most one is free. For owner 5 on the
            // forward side, {5, 0, 8} becomes {5, 8, 0}. If the partner's slot is taken, also by
            // an unknown-parent placeholder, the individual in [Other] is dropped.
            if (IsParticipantSet(people.spouse) && !IsParticipantSet(people.primary))
                people.primary = people.other;
            else if (!IsParticipantSet(people.spouse))
                people.spouse = people.other;
        }
        people.other = 0;
        break;
    case kSecondaryOther:
        // Here an emptied partner slot becomes 0, none, where a couple's becomes -1, not known
        // yet.
        if (role.reverse)
            PutOwnerInPair(people.other, people.primary, owner, 0);
        else
            PutOwnerInPair(people.primary, people.other, owner, 0);
        // A second individual kept in [Spouse] moves to the free slot.
        if (people.spouse > 0 && people.spouse != owner) {
            if (IsParticipantSet(people.other) && !IsParticipantSet(people.primary))
                people.primary = people.spouse;
            else if (!IsParticipantSet(people.other))
                people.other = people.spouse;
        }
        people.spouse = 0;
        break;
    default:
        // The remaining codes keep the owner alone; any other participant is dropped.
        people = {owner, 0, 0};
        break;
    }
}

void PresetForBlankEntry(EventParticipants& people, const EventRole& role, int owner)
{
    if (role.secondary == kSecondaryChild)
        people = role.reverse ? EventParticipants{owner, -1, 0} : EventParticipants{-1, -1, owner};
    else if (role.secondary == kSecondaryPair)
        people = role.reverse ? EventParticipants{-1, owner, 0} : EventParticipants{owner, -1, 0};
}

void PlaceOwnerOnNewEvent(EventParticipants& people, const EventRole& role, int owner)
{
    // Only the owner's slot is written. Unlike RearrangeForType, this does not clear him from
    // another slot or move whoever was in his.
    if (role.secondary == kSecondaryChild)
        (role.reverse ? people.primary : people.other) = owner;
    else if (role.secondary == kSecondaryPair)
        (role.reverse ? people.spouse : people.primary) = owner;
    else
        (role.reverse ? people.other : people.primary) = owner;
}

int OwnerAgeItem(const EventParticipants& people, int owner)
{
    if (people.spouse == owner)
        return 20;
    if (people.other == owner)
        return 21;
    // Also the answer when the owner is in none of the three slots.
    return 19;
}

int ParentalRelation(const QString& tag)
{
    if (tag == QLatin1String("BIRT"))
        return 0;
    if (tag == QLatin1String("ADOP"))
        return 1;
    if (tag == QLatin1String("BAPM") || tag == QLatin1String("BAPL") || tag == QLatin1String("CHR"))
        return 4;
    if (tag == QLatin1String("SLGC"))
        return 5;
    return 9;
}

ParentLinkPlan PlanParentLinks(const QString& tag, int secondary, const EventParticipants& people)
{
    ParentLinkPlan plan;
    const bool birth = tag == QLatin1String("BIRT");
    // A placeholder or -1 does not count as a parent here: at least one of the two must be an
    // individual.
    if (secondary != kSecondaryChild || people.other <= 0 || (people.primary <= 0 && people.spouse <= 0))
        return plan;
    if (!birth && tag != QLatin1String("ADOP") && tag != QLatin1String("SLGC"))
        return plan;
    plan.relation = ParentalRelation(tag);
    plan.mayCreate = birth || (people.primary >= 1 && people.spouse >= 1);
    // For "ADOP" with primary 12, a spouse of -4 links but may not create a family, while a spouse
    // of -1 does neither. "BIRT" with primary 12 and spouse 0 does both.
    plan.link = plan.mayCreate || (IsParticipantSet(people.primary) && IsParticipantSet(people.spouse));
    return plan;
}

EventParents ParentsOfEvent(const EventParticipants& people, const QString& primarySex, const QString& spouseSex)
{
    // "U" is treated like an empty sex, which leaves the decision to the spouse's. A female
    // principal 3 with spouse 9 gives father 9 and mother 3.
    if (!primarySex.isEmpty() && primarySex != QLatin1String("U")) {
        if (primarySex == QLatin1String("F"))
            return {people.spouse, people.primary};
        return {people.primary, people.spouse};
    }
    if (spouseSex == QLatin1String("M"))
        return {people.spouse, people.primary};
    return {people.primary, people.spouse};
}
