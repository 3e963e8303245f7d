// The rules behind the report option pages that edit the body of a report:
// the sort keys of a list report, the content and media selections edited
// one at a time or all together, the narrative presets, the detail presets,
// the back matter's footnote fonts, the picture sizes of the media page and
// the enabling rules that several pages share. They work on the options
// document alone, so they are tested without any window.
#pragma once

#include "reportdefs/RepSelections.h"

#include <QList>

class CRepOptionsDoc;

namespace RepBodyPageRules {

// --- Sort keys -----------------------------------------------------------------
struct SortRow
{
    int column = 0;    // index into the options' columns
    int direction = 1; // +1 ascending, -1 descending
    friend bool operator==(const SortRow&, const SortRow&) = default;
};
struct SortLists
{
    QList<SortRow> sorted; // by sort position, gaps closed
    QList<int> available;  // columns that are no sort key, in column order
};
// The two lists of the sort page from the columns' sort positions.
SortLists LoadSortLists(const QList<CRepField>& columns);
// Row r of the sort keys gets position r + 1; every other column 0. A row
// naming no column is skipped.
void StoreSortRows(QList<CRepField>& columns, const QList<SortRow>& rows);

// --- Content selections --------------------------------------------------------
// Entry 0 with every member that differs in a later entry made indeterminate.
CRepContentSet CombinedContent(const QList<CRepContentSet>& sets);
// The determinate members of the combined selection into every entry.
void ApplyCombinedContent(QList<CRepContentSet>& sets, const CRepContentSet& combined);
// "All" checks every list, the mode and the flags; "None" clears them but
// keeps the fixed items and the second choice list.
void SetAllContent(CRepContentSet& set);
void SetNoContent(CRepContentSet& set);
struct ContentEnabling
{
    bool fixedItems = false; // the fixed items list follows the events checked
    bool choicesB = false;
    bool mode = false;
    bool flag1 = false, flag2 = false;
};
// shown: the masks the lists show (an indeterminate mask shows nothing).
ContentEnabling ContentEnablingOf(const CRepContentSet& shown, int selectedIndex);
// The last generation button the report type shows (0 to 5).
int LastContentButton(const CRepOptionsDoc& options);

// --- Media selections ----------------------------------------------------------
// Whether entries 6 and 7 take part when all selections are edited together.
bool MediaPairJoins(int reportType);
CRepMediaSet CombinedMedia(QList<CRepMediaSet>& sets, int reportType);
void ApplyCombinedMedia(QList<CRepMediaSet>& sets, const CRepMediaSet& combined, int reportType);
// Picture sizes are whole hundredths of an inch, shown in inches or in
// millimetres; a negative (mixed) size stays negative.
double MediaSizeShown(int stored, bool metric);
int MediaSizeStored(double shown, bool metric);
struct MediaEnabling
{
    bool mediaOn = false, picturesOnce = false;
    bool modes = false; // both placement modes and the second switch
    bool size = false, sizeB = false;
    bool choices = false; // choices, positions and the flag list
    bool flag = false;
    bool titlePicture = false;
};
MediaEnabling MediaEnablingOf(const CRepOptionsDoc& options, const CRepMediaSet& shown, int selectedIndex);

// --- Narrative -----------------------------------------------------------------
// Preset 1 or 2: the narrative settings and the content style of the preset.
void ApplyNarrativePreset(CRepOptionsDoc& options, int preset);
bool NarrativeIndentsEnabled(const CRepOptionsDoc& options);

// --- Detail --------------------------------------------------------------------
enum DetailPreset : int { kDetailNone = -1, kDetailAll = 0, kDetailFew = 1 };
int DetailPresetShown(CRepOptionsDoc& options);
void ApplyDetailPreset(CRepOptionsDoc& options, int preset);
// Switches A or B checked by hand: the seven detail switches go off.
void ClearDetailSwitches(CRepOptionsDoc& options);
struct DetailEnabling
{
    bool citationSwitch = false;
    bool citationControls = false;
    bool separator = false;
};
DetailEnabling DetailEnablingOf(const CRepOptionsDoc& options);

// --- Back matter and headers ---------------------------------------------------
// Whether footnotes may be chosen instead of endnotes.
bool FootnotesAllowed(const CRepOptionsDoc& options);
// With footnotes the two notes fonts take the body font's face, size and
// style; each keeps its own colour, case and scale.
void FollowBodyFontWithNotes(CRepOptionsDoc& options);
// The generation heading style and font are used by these types only.
bool GenerationHeadingUsed(int reportType);

// --- Calendar ------------------------------------------------------------------
struct CalendarEnabling
{
    bool birthdayAnnotation = false;
    bool ageLimit = false;
    bool anniversaryAnnotation = false;
};
CalendarEnabling CalendarEnablingOf(const CRepOptionsDoc& options);

} // namespace RepBodyPageRules
