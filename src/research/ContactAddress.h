// A whole address typed or pasted into the first address line of a
// contact, split on save: the street stays in [Address 1], a trailing
// postal code moves to [Zip/Postal Code], the town line becomes the
// contact's place when it names a known place, and the other lines go to
// [Address 2].
//
// Guarantees:
//   * Only the last line is ever taken as a place, and only when its last
//     part names a place already on file: street and flat lines never make
//     place records.
//   * Nothing happens unless [Address 1] holds a line break after its first
//     character and [Address 2] is empty.
#pragma once

class CContactsSet;
class CPlaceTextParser;

// Splits the contact's [Address 1] in the members of the set (the caller
// saves); true when it was split.
bool SplitContactAddress(CContactsSet& contact, CPlaceTextParser& parser);
