/*
 * Maps the events page's citation buttons to data item codes, and an event to the one or two
 * individuals its citation names. A button first needs its field to be filled; the age and
 * second-participant buttons then depend on the slot the owner holds, the latter through
 * SecondParticipantItem. Nothing here reads the database: the answers follow from the arguments.
 */
#include "individuals/EventCitationItems.h"

#include "model/DataItems.h"

int SecondParticipantItem(const EventRole& role, const EventParticipants& people, int owner, bool showChild)
{
    switch (role.secondary) {
    case kSecondaryChild:
        if (!role.reverse)
            return people.spouse >= 0 ? kItemSpouse : -1;
        if (showChild)
            return kItemOther;
        // A parent whose page does not show the child is treated like one of a couple: the button
        // stands for the other parent.
        [[fallthrough]];
    case kSecondaryPrincipal:
    case kSecondaryPair:
        // The owner needs no button for himself. With primary 5, spouse 9 and owner 9 the button
        // stands for the primary; with owner 5 it stands for the spouse.
        if (people.spouse == owner && people.primary >= 0)
            return kItemPrimary;
        return people.spouse >= 0 ? kItemSpouse : -1;
    case kSecondaryOther:
        if (people.other == owner && people.primary > 0)
            return kItemPrimary;
        return people.other > 0 ? kItemOther : -1;
    case kSecondaryName:
    case kSecondaryTypedName:
        return kItemNameVariation;
    case kSecondaryContact:
        return kItemContact;
    default:
        return -1;
    }
}

int CitationItemOfButton(int button, const EventRole& role, const EventParticipants& people, int owner,
    const EventCitationFields& fields)
{
    switch (button) {
    case kCiteButtonEvent: return fields.saved ? kItemEvent : -1;
    case kCiteButtonDate: return fields.date ? kItemDate : -1;
    case kCiteButtonAge: return fields.age ? OwnerAgeItem(people, owner) : -1;
    case kCiteButtonPlace: return fields.place ? kItemPlace : -1;
    case kCiteButtonSite: return fields.site ? kItemLocalSite : -1;
    case kCiteButtonDetail: return fields.detail ? kItemDetail : -1;
    case kCiteButtonPrincipal: return fields.principal && people.primary >= 0 ? kItemPrimary : -1;
    case kCiteButtonSecond:
        return fields.second ? SecondParticipantItem(role, people, owner, fields.showChild) : -1;
    default: return -1;
    }
}

CitedIndividuals CitationIndividuals(int secondary, const EventParticipants& people, int owner)
{
    CitedIndividuals cited;
    switch (secondary) {
    case kSecondaryPrincipal:
        // A spouse of 0 or below is no individual, so the owner is cited alone.
        if (people.spouse < 1)
            return {owner, 0};
        cited = {people.primary, people.spouse};
        break;
    case kSecondaryPair: cited = {people.primary, people.spouse}; break;
    case kSecondaryOther: cited = {people.primary, people.other}; break;
    case kSecondaryChild: return {people.other, 0};
    default: return {owner, 0};
    }
    // Without a principal the second stands alone.
    if (cited.first == 0)
        cited = {cited.second, 0};
    return cited;
}
