// The hidden index entries that follow a place named in report text: one
// entry per level of the place's name hierarchy, each listing the place
// under its own name with the rest of the place as a subentry, and the
// region as a heading over its particular places. Only RTF output carries
// index entries (the word processor's INDEX field gathers them); HTML and
// plain text have no index fields, so they get none.
#pragma once

#include <QString>

class CGenRepDoc;
class CRepOptionsDoc;

// The options that decide which entries a place gets.
struct CPlaceIndexSettings
{
    bool placeIndex = false;         // the report indexes places at all
    bool intermediateLevels = false; // entries for the levels between
    bool sixthLevel = false;         // an entry for the local site level
    bool region = false;             // an entry for the region (the last part)
    bool boldPlaces = false;         // the entry's own name in bold

    // From the report options: the index section, index switches 1, 3 and 4;
    // bold when the index entry form asks for bold names.
    static CPlaceIndexSettings FromOptions(const CRepOptionsDoc& options);
};

// One RTF index entry whose text is hidden.
QString FormatIndexEntry(const QString& text);

// The entries of one place text ("particular, ..., general", parts joined by
// ", "), for a place of `levels` name levels; empty outside RTF output.
QString FormatPlaceIndexEntries(const CGenRepDoc& report, const QString& place, int levels,
                                const CPlaceIndexSettings& settings);
