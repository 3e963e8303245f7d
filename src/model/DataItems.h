#pragma once

// Data-item codes: what a citation cites ([Citations].[Data Item Code], with
// [Data Item Ref] the id of the cited row), and the items whose citation
// level a record keeps. Each kind of record owns one run of codes; its first
// code is the record as a whole, and the same number is the record-type code
// of marks and of the source focus (RecordTypes.h).
//
// Guarantees:
// - The values are stored in family databases and never change.
// - The runs below do not overlap and cover 0 to 38 in order (checked
//   below); 54 is an older code of the place's general note.
enum DataItem : int {
    // An individual and its notes.
    kItemIndividual = 0,
    kItemIndividualNoteG = 1,
    kItemIndividualNoteR = 2,
    // A name row and its notes.
    kItemName = 3,
    kItemNameNoteG = 4,
    kItemNameNoteR = 5,
    // A child-to-family link: the membership, the relations to the father and
    // the mother, its two notes, and a further item.
    kItemChildLink = 6,
    kItemChildFather = 7,
    kItemChildMother = 8,
    kItemChildLinkNoteG = 9,
    kItemChildLinkNoteR = 10,
    kItemChildLinkLast = 11,
    // A family: the couple, its notes and the number of children.
    kItemFamily = 12,
    kItemFamilyNoteG = 13,
    kItemFamilyNoteR = 14,
    kItemFamilyChildren = 15,
    // An event and its parts.
    kItemEvent = 16,
    kItemNoteG = 17,
    kItemNoteR = 18,
    kItemAgePrimary = 19,
    kItemAgeSpouse = 20,
    kItemAgeOther = 21,
    kItemDate = 22,
    kItemPlace = 23,
    kItemLocalSite = 24,
    kItemDetail = 25,
    kItemPrimary = 26,
    kItemSpouse = 27,
    kItemOther = 28,
    kItemContact = 29,
    kItemNameVariation = 30,
    // A witness of an event: the part and the role.
    kItemWitness = 31,
    kItemWitnessLast = 32,
    // A media record's note.
    kItemMedia = 33,
    // A place name and its notes.
    kItemPlaceName = 34,
    kItemPlaceNameNoteG = 35,
    kItemPlaceNameLast = 36,
    // A place's notes.
    kItemPlaceRecord = 37,
    kItemPlaceRecordLast = 38,
    // The place's general note under an older code; read as 37.
    kItemPlaceNoteOld = 54,
};

// The run of data-item codes of one kind of record, both ends included.
struct DataItemRange
{
    int first;
    int last;

    constexpr bool Contains(int code) const { return code >= first && code <= last; }
};

inline constexpr DataItemRange kIndividualItems{kItemIndividual, kItemIndividualNoteR};
inline constexpr DataItemRange kNameItems{kItemName, kItemNameNoteR};
inline constexpr DataItemRange kChildLinkItems{kItemChildLink, kItemChildLinkLast};
inline constexpr DataItemRange kFamilyItems{kItemFamily, kItemFamilyChildren};
inline constexpr DataItemRange kEventItems{kItemEvent, kItemNameVariation};
inline constexpr DataItemRange kWitnessItems{kItemWitness, kItemWitnessLast};
// An event's citations together with those of its witnesses.
inline constexpr DataItemRange kEventAndWitnessItems{kItemEvent, kItemWitnessLast};
inline constexpr DataItemRange kPlaceNameItems{kItemPlaceName, kItemPlaceNameLast};
inline constexpr DataItemRange kPlaceItems{kItemPlaceRecord, kItemPlaceRecordLast};
// Every item that belongs to a person's records (individual to witness).
inline constexpr DataItemRange kPersonItems{kItemIndividual, kItemWitnessLast};

static_assert(kIndividualItems.last + 1 == kNameItems.first && kNameItems.last + 1 == kChildLinkItems.first
    && kChildLinkItems.last + 1 == kFamilyItems.first && kFamilyItems.last + 1 == kEventItems.first
    && kEventItems.last + 1 == kWitnessItems.first && kWitnessItems.last + 1 == kItemMedia
    && kItemMedia + 1 == kPlaceNameItems.first && kPlaceNameItems.last + 1 == kPlaceItems.first,
    "the runs of data items follow each other without a gap");
