#pragma once

#include <QList>
#include <QString>

class CCitationsSet;
class CLookupCaches;
class DbDatabase;

// What the citation data-item page shows of the item a citation cites: the
// item's name, the record that owns it, a line naming the cited record and
// the item's current content (a date, a place, a name, a note's text), and
// for a note item the citations whose markers stand with this one's.
//
// Guarantees:
// - Reading changes nothing: records that do not exist leave their part
//   out, and a cited record that is missing shows the "not found" text.
// - A code outside 0 to 38 (54 read as 37) gives nothing but the code.
struct CitationItemContent
{
    int code = -1;         // the data-item code as read; -1 for none
    QString itemName;      // the code's name in the list of data items
    int ownerLabel = 0;    // string id of the owner field's caption
    int ownerKind = 0;     // the view kind that opens the owner
    int ownerId = 0;       // [Ind Ref]: individual, media record or place
    QString owner;         // the owner's display text
    QString recordLine;    // the cited record
    QString content;       // the item's content
    bool missing = false;  // the cited record is not there
    // Note items: where the note lives.
    bool isNote = false;
    QString noteRefType;
    QString noteType;
    int noteRef = 0;
    // The citations whose markers stand in the same run as this one's (this
    // one included); only this one when it has no marker in the note.
    QList<int> markerGroup;
};

// Sets or clears bits of the citation's [Flags]; a row that holds them so
// already is left untouched (its save then writes nothing).
void SetCitationFlags(CCitationsSet& citation, int bits, bool on);

// The researcher recorded on a row as the citation pages show it: the
// "unknown researcher" text for -1, empty for none.
QString ResearcherDisplayName(DbDatabase& db, int researcher);

// The shown item of the set's current citation. Event participants are
// prefixed by their role as the tag in the caches names it (none without
// caches).
CitationItemContent DescribeCitedItem(CCitationsSet& citation, const CLookupCaches* lookups);

// Gives the citation a marker in the note beside the previous citation's,
// with the previous one's level letter, when the note holds the previous
// marker and none of this citation: a citation made right after another of
// the same note belongs to the same passage. True when the note was
// written (the engine's error is thrown to the caller's transaction).
bool PlaceMarkerBesidePrevious(DbDatabase& db, const CitationItemContent& item, int citation, int previous);
