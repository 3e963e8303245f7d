/*
 * Converts between stored chart option values and what the option pages and dialogs display, and
 * edits the list of style sets. The functions keep no state between calls: each works on the
 * options, sets or flags its caller passes in. Most page rules come in pairs, one turning stored
 * values into a shown state and one writing the edited state back; where person and partner are
 * edited together, a mask of differing or definite choices keeps untouched differences alive. In
 * the style-set list index 0 is the default set, so searches that add or remove start at 1, and a
 * selected index must be kept in step with every change of the list.
 */
#include "charts/ChartOptionsPages.h"

#include "charts/ChartOptionsDoc.h"
#include "database/LineageStruct.h"
#include "foundation/SmallUtilities.h"

#include <algorithm>

namespace ChartOptionsPages {

namespace {

// Counted from kFirstPlaceSwitch + 2 these are values 192 to 198, which stays below kValueCount
// (199).
constexpr int kFurtherPlaceSwitches = 7;

// The content fields, each with its bit, as comparable pairs.
bool SameField(const CChartStyleSet::Content& a, const CChartStyleSet::Content& b, int field)
{
    // Flags and their list count as one choice, so a difference in either marks the whole field. A
    // new content field needs a case here and in CopyField, and the loops that end at kFieldNotes
    // must reach its bit; without a case here it would pass as equal.
    switch (field) {
    case kFieldNames: return a.NameFlags == b.NameFlags && a.NameTypes == b.NameTypes;
    case kFieldDetail: return a.DetailFlags == b.DetailFlags && a.DetailItems == b.DetailItems;
    case kFieldEvents: return a.EventFlags == b.EventFlags && a.EventTags == b.EventTags;
    case kFieldParts: return a.EventParts == b.EventParts;
    case kFieldNotes: return a.NoteFlags == b.NoteFlags;
    default: return true;
    }
}

// Copies the same members that SameField compares; if the two drift apart, a field could still
// differ after it was stored to both groups.
void CopyField(CChartStyleSet::Content& target, const CChartStyleSet::Content& source, int field)
{
    switch (field) {
    case kFieldNames:
        target.NameFlags = source.NameFlags;
        target.NameTypes = source.NameTypes;
        break;
    case kFieldDetail:
        target.DetailFlags = source.DetailFlags;
        target.DetailItems = source.DetailItems;
        break;
    case kFieldEvents:
        target.EventFlags = source.EventFlags;
        target.EventTags = source.EventTags;
        break;
    case kFieldParts: target.EventParts = source.EventParts; break;
    case kFieldNotes: target.NoteFlags = source.NoteFlags; break;
    default: break;
    }
}

} // namespace

// --- Person selection ------------------------------------------------------------

RelationShown ShowRelationFilter(int filter)
{
    RelationShown shown;
    // The two special filters are compared as whole values before any bit is tested, because the
    // radio and the checks are alternatives. For "all" the checks are filled as well, while
    // "preferred" leaves them empty.
    if (filter == CLineageStruct::kFilterAll) {
        shown.radio = kRelationAll;
        shown.checks.fill(true);
    } else if (filter == CLineageStruct::kFilterPreferred) {
        shown.radio = kRelationPreferred;
    } else {
        // The radio stays kRelationNoRadio here. A filter of 0x13 sets checks 0, 1 and 3 (0x1, 0x2
        // and 0x10).
        for (size_t i = 0; i < kRelationBits.size(); ++i)
            shown.checks[i] = (filter & kRelationBits[i]) != 0;
    }
    return shown;
}

int StoreRelationFilter(const RelationShown& shown)
{
    // With either radio set the checks are ignored, so the filled checks that ShowRelationFilter
    // gives for "all" do not turn into a sum of bits here.
    if (shown.radio == kRelationPreferred)
        return CLineageStruct::kFilterPreferred;
    if (shown.radio == kRelationAll)
        return CLineageStruct::kFilterAll;
    // No radio and no check gives 0. The table skips 0x8, so the sum can never contain that bit.
    int filter = 0;
    for (size_t i = 0; i < kRelationBits.size(); ++i) {
        if (shown.checks[i])
            filter |= kRelationBits[i];
    }
    return filter;
}

// A count or date control is live just in the mode that uses it, so at most one of the two is live
// per direction. The two further limits have no date control; a mode other than generations leaves
// their count off.
SelectionEnabling EnablingOf(const CLineageStruct& lineage)
{
    SelectionEnabling enabling;
    enabling.ancestorCount = lineage.m_AncestorMode == CLineageStruct::kModeGenerations;
    enabling.ancestorDate = lineage.m_AncestorMode == CLineageStruct::kModeDateLimit;
    enabling.descendantCount = lineage.m_DescendantMode == CLineageStruct::kModeGenerations;
    enabling.descendantDate = lineage.m_DescendantMode == CLineageStruct::kModeDateLimit;
    enabling.firstLimitCount = lineage.m_UpwardMode == CLineageStruct::kModeGenerations;
    enabling.secondLimitCount = lineage.m_DownwardMode == CLineageStruct::kModeGenerations;
    // Both further limits must go beyond the start person; one of them at kModeStartOnly is enough
    // to turn the switch off.
    enabling.limitSwitch = lineage.m_UpwardMode != CLineageStruct::kModeStartOnly
        && lineage.m_DownwardMode != CLineageStruct::kModeStartOnly;
    return enabling;
}

// Starts from the defaults of SelectionArrangement and changes one member per kind. Convergent, no
// kind and unknown numbers keep the defaults, with both directions and the further limits shown.
SelectionArrangement ArrangementOf(int chartKind)
{
    SelectionArrangement arrangement;
    switch (chartKind) {
    case CChartOptionsDoc::kAncestor: arrangement.descendantShown = false; break;
    case CChartOptionsDoc::kDescendant: arrangement.ancestorShown = false; break;
    case CChartOptionsDoc::kRelated: arrangement.relatedExtras = true; break;
    case CChartOptionsDoc::kEveryone: arrangement.furtherLimits = false; break;
    default: break;
    }
    return arrangement;
}

// --- Detail page -------------------------------------------------------------------------

DetailPattern DetailPatternOf(const CChartOptionsDoc& options)
{
    // All seven must be on; a single 0 among 192 to 198 rules this pattern out. It is tested
    // before the pair, so options with all nine switches on count as the further pattern.
    bool furtherOn = true;
    for (int i = 0; i < kFurtherPlaceSwitches; ++i)
        furtherOn = furtherOn && options.Value(kFirstPlaceSwitch + 2 + i) != 0;
    if (furtherOn)
        return kPatternFurther;
    // The further switches are not looked at again, so the pair with some of the seven on is still
    // kPatternPair.
    if (options.Value(kFirstPlaceSwitch) != 0 && options.Value(kFirstPlaceSwitch + 1) != 0)
        return kPatternPair;
    return kPatternNone;
}

void ApplyDetailPattern(CChartOptionsDoc& options, DetailPattern pattern)
{
    // No pattern means the user's own mix of switches, which must survive; writing here would wipe
    // it.
    if (pattern == kPatternNone)
        return;
    const bool further = pattern == kPatternFurther;
    options.Value(kFirstPlaceSwitch) = further ? 0 : 1;
    options.Value(kFirstPlaceSwitch + 1) = further ? 0 : 1;
    for (int i = 0; i < kFurtherPlaceSwitches; ++i)
        options.Value(kFirstPlaceSwitch + 2 + i) = further ? 1 : 0;
}

// Leaves the pair, 190 and 191, as it is, unlike ApplyDetailPattern, which writes all nine.
void ClearFurtherPlaceSwitches(CChartOptionsDoc& options)
{
    for (int i = 0; i < kFurtherPlaceSwitches; ++i)
        options.Value(kFirstPlaceSwitch + 2 + i) = 0;
}

// --- Format page ----------------------------------------------------------------------------

const std::array<unsigned, 12>& DefaultChartColours()
{
    // Red, green and blue of each, as 0x00bbggrr.
    static const std::array<unsigned, 12> colours = [] {
        constexpr int rgb[12][3] = {{255, 192, 192}, {192, 255, 192}, {192, 192, 255}, {255, 192, 128},
            {255, 160, 255}, {128, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 128, 0}, {208, 0, 208},
            {0, 160, 160}};
        // Built once, on the first call, and kept for the life of the program, so the returned
        // reference stays valid. The fourth colour, 255, 192, 128, becomes 0x0080C0FF.
        std::array<unsigned, 12> made{};
        for (size_t i = 0; i < made.size(); ++i)
            made[i] = unsigned(rgb[i][0]) | (unsigned(rgb[i][1]) << 8) | (unsigned(rgb[i][2]) << 16);
        return made;
    }();
    return colours;
}

// Changes the caller's blankLines at once. Turning label-only off again frees the switch but does
// not bring back the earlier value.
bool ApplyLabelOnlyRule(int labelOnly, int& blankLines)
{
    if (labelOnly != 0)
        blankLines = 0;
    return labelOnly == 0;
}

// --- Frames page -----------------------------------------------------------------------

FramesEnabling FramesEnablingOf(const CChartOptionsDoc& options)
{
    FramesEnabling enabling;
    // Page sections rule out the first frame: both its switch and its settings go dead, whatever
    // value 187 holds. That stored value is not changed, so it counts again once sections are off.
    const bool sections = options.Value(CChartOptionsDoc::kValuePageSections) != 0;
    enabling.firstSwitch = !sections;
    enabling.first = !sections && options.Value(CChartOptionsDoc::kValueFirstFrameOn) != 0;
    enabling.second = options.Value(CChartOptionsDoc::kValueSecondFrameOn) != 0;
    enabling.third = options.Value(CChartOptionsDoc::kValueThirdFrameOn) != 0;
    return enabling;
}

// --- Content page: mixed values ---------------------------------------------------------

int DifferingContentFields(const CChartStyleSet::Content& person, const CChartStyleSet::Content& partner)
{
    int differing = 0;
    // Doubling the bit visits 0x1, 0x2, 0x4, 0x8 and 0x10. Groups that differ in names and event
    // parts give 0x9.
    for (int field = kFieldNames; field <= kFieldNotes; field <<= 1) {
        if (!SameField(person, partner, field))
            differing |= field;
    }
    return differing;
}

void StoreContentToBoth(CChartStyleSet::Content& person, CChartStyleSet::Content& partner,
    const CChartStyleSet::Content& shown, int definite)
{
    for (int field = kFieldNames; field <= kFieldNotes; field <<= 1) {
        // A field without its bit is one the page shows as mixed; copying it would overwrite both
        // groups with a placeholder.
        if ((definite & field) == 0)
            continue;
        CopyField(person, shown, field);
        CopyField(partner, shown, field);
    }
}

// Bit i stands for picture i: {1, 0, 2} against {1, 1, 3} differs at 1 and 2 and gives 0x6.
int DifferingPictures(const std::array<int, 3>& person, const std::array<int, 3>& partner)
{
    int differing = 0;
    for (size_t i = 0; i < person.size(); ++i) {
        if (person[i] != partner[i])
            differing |= 1 << i;
    }
    return differing;
}

void StorePicturesToBoth(std::array<int, 3>& person, std::array<int, 3>& partner, const std::array<int, 3>& shown,
    int definite)
{
    // Uses the same bit numbering as DifferingPictures, so a caller can start from the complement
    // of its result within the three bits and add each choice the user settles.
    for (size_t i = 0; i < shown.size(); ++i) {
        if ((definite & (1 << i)) == 0)
            continue;
        person[i] = shown[i];
        partner[i] = shown[i];
    }
}

// --- Content page: the style-set list -----------------------------------------------------

int FindSetOfRow(const std::vector<CChartStyleSet>& sets, int ruleId, const QString& name)
{
    // An id other than 0 identifies the set by itself and the name is ignored. Id 0 may be shared
    // by several saved queries, so there the name has to decide.
    if (ruleId != 0) {
        for (size_t i = 0; i < sets.size(); ++i) {
            if (sets[i].m_nRuleId == ruleId)
                return int(i);
        }
        return -1;
    }
    for (size_t i = 1; i < sets.size(); ++i) {
        if (sets[i].m_nRuleId == 0 && sets[i].m_strName == name)
            return int(i);
    }
    // A row with id 0 whose name matches no later set stands for the default set; -1 comes back
    // here just for an empty list.
    return sets.empty() ? -1 : 0;
}

bool RemoveSetOfRow(std::vector<CChartStyleSet>& sets, int ruleId, const QString& name, int& selected)
{
    int found = -1;
    // Starting at 1 protects the default set, and the search stops at the first match, so one call
    // removes at most one set.
    for (size_t i = 1; i < sets.size() && found < 0; ++i) {
        const bool match = ruleId != 0 ? sets[i].m_nRuleId == ruleId
                                       : (sets[i].m_nRuleId == 0 && sets[i].m_strName == name);
        if (match)
            found = int(i);
    }
    if (found < 1)
        return false;
    sets.erase(sets.begin() + found);
    // Sets behind the removed one move down a place. With four sets and 2 removed, a selection of
    // 3 becomes 2; a selection of 2 stays and now means the former set 3. If 3 is both removed and
    // selected, the clamp brings it to 2.
    if (selected > found)
        --selected;
    selected = ClampSelected(sets, selected);
    return true;
}

int AddSavedQuerySet(std::vector<CChartStyleSet>& sets, const QString& path)
{
    // The id must be 0 too, so a rule set that happens to carry the path as its name is not taken
    // for the query.
    for (size_t i = 1; i < sets.size(); ++i) {
        if (sets[i].m_nRuleId == 0 && sets[i].m_strName.compare(path, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    CChartStyleSet added;
    added.SetDefaults(0, true, true);
    // Name and id are assigned after SetDefaults, so they hold whatever that call put there.
    added.m_strName = path;
    added.m_nRuleId = 0;
    sets.push_back(added);
    return int(sets.size()) - 1;
}

namespace {

ChartIconChoice FirstIconOf(const CChartStyleSet::Extras& extras)
{
    // File and number belong together by position, so a group lacking either one counts as having
    // no icon.
    if (extras.IconFiles.isEmpty() || extras.IconNumbers.isEmpty())
        return {};
    return {extras.IconFiles.first(), extras.IconNumbers.first()};
}

// Mode 2 gives null like an unknown mode, because it means two groups; callers must handle it
// before coming here.
CChartStyleSet::Extras* IconGroupOf(CChartStyleSet& set, int mode)
{
    switch (mode) {
    case 0: return &set.m_personExtras;
    case 1: return &set.m_partnerExtras;
    case 3: return &set.m_familyExtras;
    default: return nullptr;
    }
}

void SetOneIcon(CChartStyleSet::Extras& extras, const ChartIconChoice& icon)
{
    // Both lists are emptied and filled together to keep them the same length. An unset icon
    // leaves them empty, which is how ClearIcons works.
    extras.IconFiles.clear();
    extras.IconNumbers.clear();
    if (icon.IsSet()) {
        extras.IconFiles << icon.file;
        extras.IconNumbers << icon.index;
    }
}

} // namespace

ChartIconChoice ShownIcon(const CChartStyleSet& set, int mode)
{
    if (mode == 2) {
        // An empty number list compares as -1. Numbers after the first are not compared, since
        // just the first icon is shown.
        if (set.m_personExtras.IconFiles != set.m_partnerExtras.IconFiles
            || set.m_personExtras.IconNumbers.value(0, -1) != set.m_partnerExtras.IconNumbers.value(0, -1))
            return {};
        return FirstIconOf(set.m_personExtras);
    }
    // The cast lets this share IconGroupOf with the writing functions; the group is read through a
    // const pointer and set is not changed.
    const CChartStyleSet::Extras* group = IconGroupOf(const_cast<CChartStyleSet&>(set), mode);
    return group ? FirstIconOf(*group) : ChartIconChoice{};
}

void StoreIcon(CChartStyleSet& set, int mode, const ChartIconChoice& icon)
{
    if (mode == 2) {
        // An unset icon in this mode can mean that the groups differ, as ShownIcon returns it
        // then, so storing it must not wipe them. Emptying both takes ClearIcons.
        if (!icon.IsSet())
            return;
        SetOneIcon(set.m_personExtras, icon);
        SetOneIcon(set.m_partnerExtras, icon);
        return;
    }
    if (CChartStyleSet::Extras* group = IconGroupOf(set, mode))
        SetOneIcon(*group, icon);
}

void ClearIcons(CChartStyleSet& set, int mode)
{
    if (mode == 2) {
        SetOneIcon(set.m_personExtras, {});
        SetOneIcon(set.m_partnerExtras, {});
        return;
    }
    if (CChartStyleSet::Extras* group = IconGroupOf(set, mode))
        SetOneIcon(*group, {});
}

int AddRuleSet(std::vector<CChartStyleSet>& sets, int ruleKind, int ruleId, const QString& name)
{
    for (size_t i = 1; i < sets.size(); ++i) {
        // Kind and id must both match: id 12 of one kind and id 12 of another are separate sets.
        if (sets[i].m_nRuleKind == ruleKind && sets[i].m_nRuleId == ruleId)
            return int(i);
    }
    CChartStyleSet added;
    added.SetDefaults(-1, true, true);
    added.m_nRuleKind = ruleKind;
    added.m_nRuleId = ruleId;
    added.m_strName = name;
    sets.push_back(added);
    return int(sets.size()) - 1;
}

bool ReorderStyleSets(std::vector<CChartStyleSet>& sets, const QList<int>& order, int& selected)
{
    // Equal size, every index in range and none used twice together prove a permutation. All
    // checks come before the first change, so a refusal leaves sets and selected as they were.
    if (order.size() != qsizetype(sets.size()))
        return false;
    std::vector<bool> taken(sets.size(), false);
    for (int old : order) {
        if (old < 0 || old >= int(sets.size()) || taken[size_t(old)])
            return false;
        taken[size_t(old)] = true;
    }
    std::vector<CChartStyleSet> reordered;
    reordered.reserve(sets.size());
    int newSelected = 0;
    for (qsizetype place = 0; place < order.size(); ++place) {
        reordered.push_back(sets[size_t(order[place])]);
        // Compares with the old selection, which is why selected is overwritten after the loop.
        // Sets A, B, C with order {2, 0, 1} become C, A, B, and a selection of 1 (B) becomes 2.
        if (order[place] == selected)
            newSelected = int(place);
    }
    sets = std::move(reordered);
    selected = newSelected;
    return true;
}

void ResetSetContent(std::vector<CChartStyleSet>& sets, int index)
{
    // An index outside the list is ignored, so an empty list needs no check by the caller.
    if (index < 0 || index >= int(sets.size()))
        return;
    sets[size_t(index)].SetDefaults(index == 0 ? 0 : -1, false, true);
}

void ResetAllSets(std::vector<CChartStyleSet>& sets)
{
    // The selected index is not passed in, so a caller that keeps one must bring it back with
    // ClampSelected.
    RemoveAllRuleSets(sets);
    if (!sets.empty())
        sets.front().SetDefaults(0, false, true);
}

void RemoveAllRuleSets(std::vector<CChartStyleSet>& sets)
{
    // The size check also covers an empty list, where begin() + 1 would be invalid. Saved-query
    // sets go along with the rule sets.
    if (sets.size() > 1)
        sets.erase(sets.begin() + 1, sets.end());
}

int ClampSelected(const std::vector<CChartStyleSet>& sets, int selected)
{
    // Without this the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    if (sets.empty())
        return 0;
    return std::clamp(selected, 0, int(sets.size()) - 1);
}

// --- Chart object properties ----------------------------------------------------------

QString ObjectPagesText(int across, int down, int firstColumn, int lastColumn, int firstRow, int lastRow)
{
    const auto range = [](int first, int last) {
        return first != last ? QString::asprintf("%d-%d", first, last) : QString::asprintf("%d", first);
    };
    QString text;
    if (across > 1 && down > 1) {
        // Pages are numbered row by row from 1, as are columns and rows. On 4 by 3 pages, columns
        // 2-3 and rows 1-2 give 4 * 0 + 2 = 2 and 4 * 1 + 3 = 7, and the text "2-7 (2-3h 1-2v)".
        // The page range runs from the first corner to the last, so it also spans pages 4 and 5,
        // which the object does not touch.
        const int firstPage = across * (firstRow - 1) + firstColumn;
        const int lastPage = across * (lastRow - 1) + lastColumn;
        text += range(firstPage, lastPage) + QStringLiteral(" (");
    }
    if (across > 1) {
        text += range(firstColumn, lastColumn);
        // The letters and the closing bracket appear just when both directions have several pages;
        // with a single row or column of pages the bare range is the page number itself.
        if (down > 1)
            text += QStringLiteral("h ");
    }
    if (down > 1) {
        text += range(firstRow, lastRow);
        if (across > 1)
            text += QStringLiteral("v)");
    }
    return text.isEmpty() ? QStringLiteral("1") : text;
}

int ApplyVisibleChoice(int flags, bool visible)
{
    // The choice bit is set for hidden as well, so an object hidden by the user (0x4000) differs
    // from one never chosen (0). Visible gives 0x6000, and the other flags are kept.
    flags |= kFlagUserChoice;
    return visible ? (flags | kFlagUserVisible) : (flags & ~kFlagUserVisible);
}

// --- Chart size ------------------------------------------------------------------------------

QStringList ChartSizeTexts(const ChartSizeFacts* facts, bool metric, const QString& noChart)
{
    QStringList texts;
    if (!facts) {
        texts << noChart;
        // Nine empty texts follow noChart, so the list has ten entries with or without a chart and
        // can be used by position.
        for (int i = 1; i < 10; ++i)
            texts << QString();
        return texts;
    }
    // The order here is the order of the dialog's rows; a value moved or added shifts every text
    // after it.
    for (int value : {facts->objects, facts->persons, facts->families, facts->roots, facts->personLevels,
             facts->levels, facts->nonAdjacentLinks})
        texts << QString::asprintf("%d", value);
    texts << FormatMeasurement(facts->width, metric) << FormatMeasurement(facts->height, metric);
    texts << QString::asprintf("%d x %d", facts->pagesAcross, facts->pagesDown);
    return texts;
}

} // namespace ChartOptionsPages
