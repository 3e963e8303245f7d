// Operations on the ordered section list of a report definition: finding a
// section, adding or removing the front- and back-matter sections, and moving
// a section to its natural place (contents first, the second contents after
// them, endnotes before the trailing sources and index, sources before the
// index, the index last).
//
// Guarantees:
//   * No operation reads outside the list: an index out of range gives -1.
//   * A move keeps every other section in its order.
#pragma once

class CRepOptionsDoc;

namespace RepSectionList {

// Where MoveSection and SetSection put a section.
enum : int { kLast = -1, kNaturalPlace = -2 };

// The first section of the type and key (and, for generation sections, the
// generation); -1 when there is none.
int FindSection(const CRepOptionsDoc& options, int type, int key, int generation = 0);
// With add, moves the section of the type to the position, making it (with
// its default title and list label) when missing, and returns its index;
// without add, removes every section of the type and returns -1.
int SetSection(CRepOptionsDoc& options, int type, bool add, int position);
// Moves one section; returns its final index, -1 when from is out of range.
int MoveSection(CRepOptionsDoc& options, int from, int to);
// Sources, index and endnotes (and, unless the front is kept, the contents
// sections) to their natural places.
void ReorderSections(CRepOptionsDoc& options, bool keepFront);

// Rebuilds the body sections of the report types that need no database: a
// calendar gets one section per month (only the chosen month when one is
// set), a list report its one list body section titled by the pattern.
// False for the other types, whose sections come from the key people.
bool PrepareSectionsWithoutPeople(CRepOptionsDoc& options);

} // namespace RepSectionList
