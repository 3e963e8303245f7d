// The rules of the chart options pages and the chart dialogs, kept apart
// from their widgets so that they are tried without a window: how the person
// selection shows its relation filter and which of its controls are live,
// the place-name patterns of the detail page, the frames page's enabling, the
// format page's default colours, the content page's style-set list (mixed
// person and partner values, finding, removing, adding and reordering sets)
// and the texts of the object properties and chart size dialogs.
//
// Guarantees:
//   * Reordering style sets moves each set by its position in the list, never
//     by its rule id, so that sets with the same id (several saved queries
//     have 0) are neither lost nor doubled; an order that is not a
//     permutation of the sets changes nothing.
//   * The first style set (the default of every box) is never removed.
//   * Nothing here touches a database or a widget.
#pragma once

#include "charts/ChartStyleSet.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class CChartOptionsDoc;
class CLineageStruct;

namespace ChartOptionsPages {

// --- Person selection ------------------------------------------------------------
// The relation bits of the eight relation checks, in the page's order.
inline constexpr std::array<int, 8> kRelationBits = {0x1, 0x2, 0x4, 0x10, 0x20, 0x40, 0x80, 0x100};
enum RelationRadio : int { kRelationNoRadio = 0, kRelationPreferred = 1, kRelationAll = 2 };
struct RelationShown
{
    int radio = kRelationNoRadio;
    std::array<bool, 8> checks{};
};
// What the page shows for a stored relation filter.
RelationShown ShowRelationFilter(int filter);
// The filter the page stores: a radio wins, else the sum of the checked bits.
int StoreRelationFilter(const RelationShown& shown);

// Which controls of the selection follow its modes.
struct SelectionEnabling
{
    bool ancestorCount = false;
    bool ancestorDate = false;
    bool descendantCount = false;
    bool descendantDate = false;
    bool firstLimitCount = false;
    bool secondLimitCount = false;
    bool limitSwitch = false;
};
SelectionEnabling EnablingOf(const CLineageStruct& lineage);

// Which groups of the selection a chart kind shows.
struct SelectionArrangement
{
    bool ancestorShown = true;
    bool descendantShown = true;
    bool relatedExtras = false;   // the Related chart's buttons and labels; no date modes
    bool furtherLimits = true;    // the two further limits (not for Everyone charts)
};
SelectionArrangement ArrangementOf(int chartKind);

// --- Detail page -------------------------------------------------------------------------
inline constexpr int kFirstPlaceSwitch = 190; // 190 and 191 the pair, 192-198 the further seven
enum DetailPattern : int { kPatternNone = 0, kPatternFurther = 1, kPatternPair = 2 };
DetailPattern DetailPatternOf(const CChartOptionsDoc& options);
// The radio's fixed pattern: the further seven on and the pair off, or the
// pair on and the further seven off.
void ApplyDetailPattern(CChartOptionsDoc& options, DetailPattern pattern);
void ClearFurtherPlaceSwitches(CChartOptionsDoc& options);

// --- Format page ----------------------------------------------------------------------------
// The twelve chart colours of the default options, 0x00bbggrr.
const std::array<unsigned, 12>& DefaultChartColours();
// A label-only drop (1671) holds blank event lines (1670) off; true when
// blank event lines may be switched.
bool ApplyLabelOnlyRule(int labelOnly, int& blankLines);

// --- Frames page -----------------------------------------------------------------------
struct FramesEnabling
{
    bool firstSwitch = true;
    bool first = false;
    bool second = false;
    bool third = false;
};
FramesEnabling FramesEnablingOf(const CChartOptionsDoc& options);

// --- Content page: mixed person and partner values ----------------------------
// Bits of the five content choices.
enum ContentField : int { kFieldNames = 0x1, kFieldDetail = 0x2, kFieldEvents = 0x4, kFieldParts = 0x8, kFieldNotes = 0x10 };
inline constexpr int kAllContentFields = 0x1F;
// The fields in which the two groups differ.
int DifferingContentFields(const CChartStyleSet::Content& person, const CChartStyleSet::Content& partner);
// Writes the shown fields whose bit is in definite to both groups; the rest
// keep their own values.
void StoreContentToBoth(CChartStyleSet::Content& person, CChartStyleSet::Content& partner,
    const CChartStyleSet::Content& shown, int definite);
// The three picture choices: a bit per differing choice, and the store.
int DifferingPictures(const std::array<int, 3>& person, const std::array<int, 3>& partner);
void StorePicturesToBoth(std::array<int, 3>& person, std::array<int, 3>& partner, const std::array<int, 3>& shown,
    int definite);

// --- Content page: the icon of a picture group ------------------------------------------
// One icon: a file and the index of the icon in it (-1: no icon).
struct ChartIconChoice
{
    QString file;
    int index = -1;
    bool IsSet() const { return index >= 0 && !file.isEmpty(); }
    friend bool operator==(const ChartIconChoice&, const ChartIconChoice&) = default;
};
// The icon a picture group shows (modes as the content page's: 0 person,
// 1 partner, 2 both, 3 family): the group's first icon when it has both a
// file and a number; for both, the person's only when the partner has the
// same files and the same first number.
ChartIconChoice ShownIcon(const CChartStyleSet& set, int mode);
// Stores the icon into the group. For one group the group's icons become
// that one icon (none when none is set); for both, the person's and the
// partner's become it when one is set and stay as they are otherwise.
void StoreIcon(CChartStyleSet& set, int mode, const ChartIconChoice& icon);
// The icon cleared in the mode for both empties both groups' icons.
void ClearIcons(CChartStyleSet& set, int mode);

// --- Content page: the style-set list -----------------------------------------------------
// The set a list row stands for: by rule id from set 0, or for a row with
// id 0 (a saved query) by name from set 1; -1 when none.
int FindSetOfRow(const std::vector<CChartStyleSet>& sets, int ruleId, const QString& name);
// Removes the set a row stands for, searching from set 1; the selected index
// stays on its set, or the last when its set went. False when nothing matched.
bool RemoveSetOfRow(std::vector<CChartStyleSet>& sets, int ruleId, const QString& name, int& selected);
// The saved query's set: the existing one (path compared without regard to
// case) or a new one with the defaults; its index.
int AddSavedQuerySet(std::vector<CChartStyleSet>& sets, const QString& path);
// The set of a rule (a list or category, a person or an event type, as
// CChartStyleSet's rule kinds): the existing one, searching from set 1, or a
// new one with the defaults of a rule set and the name; its index.
int AddRuleSet(std::vector<CChartStyleSet>& sets, int ruleKind, int ruleId, const QString& name);
// Puts the sets into a new order: order[i] is the old index of the set that
// goes to place i. The selected index follows its set. False, with nothing
// changed, when order is not a permutation of the sets.
bool ReorderStyleSets(std::vector<CChartStyleSet>& sets, const QList<int>& order, int& selected);
// The selected set's content back to its defaults (its format kept).
void ResetSetContent(std::vector<CChartStyleSet>& sets, int index);
// Only the first set, its content back to its defaults.
void ResetAllSets(std::vector<CChartStyleSet>& sets);
// Only the first set, untouched.
void RemoveAllRuleSets(std::vector<CChartStyleSet>& sets);
// The selected index within the sets (the last one when beyond).
int ClampSelected(const std::vector<CChartStyleSet>& sets, int selected);

// --- Chart object properties ----------------------------------------------------------
// The pages an object lies on: with A across and D down, "first-last (" the
// page numbers, the columns with "h " and the rows with "v)"; "1" on a
// single page.
QString ObjectPagesText(int across, int down, int firstColumn, int lastColumn, int firstRow, int lastRow);
// The flags of an object after the user chose it visible or hidden.
int ApplyVisibleChoice(int flags, bool visible);
inline constexpr int kFlagUserChoice = 0x4000;
inline constexpr int kFlagUserVisible = 0x2000;

// --- Chart size ------------------------------------------------------------------------------
struct ChartSizeFacts
{
    int objects = 0;
    int persons = 0;
    int families = 0;
    int roots = 0;
    int personLevels = 0;
    int levels = 0;
    int nonAdjacentLinks = 0;
    int width = 0;  // page units, as paged
    int height = 0;
    int pagesAcross = 0;
    int pagesDown = 0;
};
// The ten texts of the dialog, in its order: objects, persons, families,
// roots, person levels, levels, non-adjacent links, width, height, pages.
// Without a chart the first is noChart and the others are empty.
QStringList ChartSizeTexts(const ChartSizeFacts* facts, bool metric, const QString& noChart);

} // namespace ChartOptionsPages
