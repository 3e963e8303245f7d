// Which event tags and which group items a report tells: the tag filter of a
// content set (which events go into a person's sentences) and the test of a
// tag-group selection (identifier and list columns). Tag lists hold each tag
// between semicolons (";BIRT;DEAT;"), free-text items as ";%text;".
#pragma once

#include <QString>

struct CEventTagEntry;

// Bits of a content set's tag filter.
enum : unsigned {
    kTagFilterAll = 0x1,
    kTagFilterFlag80 = 0x2,       // tags with flag 0x80
    kTagFilterPlain = 0x4,        // tags with neither flag 0x80 nor a reverse form
    kTagFilterFlag2 = 0x8,
    kTagFilterFlag4 = 0x10,
    kTagFilterFlag20 = 0x20,
    kTagFilterFlag40 = 0x40,
    kTagFilterListed = 0x200,     // the tags of the list
    kTagFilterForward = 0x400,    // forward forms
    kTagFilterReverse = 0x800,    // reverse forms of directional tags
};

// Whether the events of a tag are told for a person of relationship kind
// relKind in a report of reportType. Births are left to the person's vital
// facts in every lineage report except for the fourth kind of types 1 and 3.
bool IsTagIncluded(const CEventTagEntry* entry, unsigned filterFlags, const QString& tagList, int relKind,
                   int reportType);

// Whether a tag (entry) or a free-text item (text) is selected by a group
// selection's bits and list.
bool IsGroupItemIncluded(const CEventTagEntry* entry, unsigned bits, const QString& list, const QString& text);
