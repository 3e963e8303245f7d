// The chart kinds, one row each: the window caption and the words of the
// title tokens, the template submenu the kind's saved options are listed
// in, the switches in which kinds differ and the steps that build its
// chart. A new kind is one row here and its steps.
#pragma once

#include <QList>
#include <QString>

#include <span>

namespace ChartKind {
enum : int { kNone = 0, kAncestor = 1, kDescendant = 2, kRelated = 3, kConvergent = 4, kEveryone = 5 };
} // namespace ChartKind

// The switches in which kinds differ.
namespace ChartKindFlag {
enum : unsigned {
    kUpward = 1u << 0,          // generations run from the key person to the ancestors
    kRelativesKeyed = 1u << 1,  // boxes are keyed by the relatives' mark
    kGenerationWords = 1u << 2, // generation boxes may name the generation ("Parents", "Grandchildren")
    kTreesFromTop = 1u << 3,    // the trees counted are the people at the top of the walk
    // The people shown are reached from the chosen people along their
    // ancestors' (descendants') lines alone, so a family graph loaded around
    // them serves; a kind with neither needs the whole graph.
    kFollowsAncestors = 1u << 4,
    kFollowsDescendants = 1u << 5,
};
} // namespace ChartKindFlag

class CGenChartDoc;
class CIndividualNode;

// The steps that build a kind's chart from the chosen people: which people
// and families it shows (false, having said why, when it can show none),
// then, once the living may have been left out, the boxes drawn for them
// under the chart's root.
struct ChartKindSteps
{
    using Starters = QList<CIndividualNode*>;
    using Include = bool (*)(CGenChartDoc& chart, const Starters& starters);
    using AddBoxes = void (*)(CGenChartDoc& chart, const Starters& starters);

    static bool IncludeAncestorLines(CGenChartDoc& chart, const Starters& starters);
    static bool IncludeDescendantLines(CGenChartDoc& chart, const Starters& starters);
    // A convergent chart shows the chosen people with their ancestors and
    // their descendants together.
    static bool IncludeBothLines(CGenChartDoc& chart, const Starters& starters);
    static bool IncludeRelatedRoutes(CGenChartDoc& chart, const Starters& starters);
    static bool IncludeEveryone(CGenChartDoc& chart, const Starters& starters);

    static void AddAncestorTrees(CGenChartDoc& chart, const Starters& starters);
    static void AddDescendantTrees(CGenChartDoc& chart, const Starters& starters);
    static void AddConvergentTrees(CGenChartDoc& chart, const Starters& starters);
    static void AddRouteTrees(CGenChartDoc& chart, const Starters& starters);
    static void AddEveryoneTrees(CGenChartDoc& chart, const Starters& starters);
};

struct ChartKindRow
{
    int kind = ChartKind::kNone;
    int captionId = 0;           // the options window's caption and the Charts menu entry
    int typeWordId = 0;          // [TYPE] of the titles
    int chartTypeWordId = 0;     // [DATATYPE] of the titles
    const char* menuName = nullptr; // the template submenu's name, also its files' name prefix
    int firstCommandId = 0;      // the submenu's default entry; the files follow
    unsigned flags = 0;          // ChartKindFlag
    ChartKindSteps::Include include = nullptr; // the people and families shown
    ChartKindSteps::AddBoxes addBoxes = nullptr; // their boxes
};

// The caption of options of no kind.
inline constexpr int kChartNoKindCaptionId = 401;

// clang-format off
inline constexpr ChartKindRow kChartKindRows[] = {
    {.kind = ChartKind::kAncestor, .captionId = 403, .typeWordId = 494, .chartTypeWordId = 722,
        .menuName = "Ancestor", .firstCommandId = 32900,
        .flags = ChartKindFlag::kUpward | ChartKindFlag::kGenerationWords | ChartKindFlag::kTreesFromTop
            | ChartKindFlag::kFollowsAncestors,
        .include = &ChartKindSteps::IncludeAncestorLines, .addBoxes = &ChartKindSteps::AddAncestorTrees},
    {.kind = ChartKind::kDescendant, .captionId = 404, .typeWordId = 495, .chartTypeWordId = 721,
        .menuName = "Descendant", .firstCommandId = 32920,
        .flags = ChartKindFlag::kGenerationWords | ChartKindFlag::kFollowsDescendants,
        .include = &ChartKindSteps::IncludeDescendantLines, .addBoxes = &ChartKindSteps::AddDescendantTrees},
    {.kind = ChartKind::kRelated, .captionId = 407, .typeWordId = 718, .chartTypeWordId = 724,
        .menuName = "Related", .firstCommandId = 32940, .flags = ChartKindFlag::kRelativesKeyed,
        .include = &ChartKindSteps::IncludeRelatedRoutes, .addBoxes = &ChartKindSteps::AddRouteTrees},
    {.kind = ChartKind::kConvergent, .captionId = 405, .typeWordId = 719, .chartTypeWordId = 723,
        .menuName = "Convergent", .firstCommandId = 32960,
        .flags = ChartKindFlag::kGenerationWords | ChartKindFlag::kTreesFromTop | ChartKindFlag::kFollowsAncestors
            | ChartKindFlag::kFollowsDescendants,
        .include = &ChartKindSteps::IncludeBothLines, .addBoxes = &ChartKindSteps::AddConvergentTrees},
    {.kind = ChartKind::kEveryone, .captionId = 406, .typeWordId = 720, .chartTypeWordId = 412,
        .menuName = "Everyone", .firstCommandId = 32980,
        .include = &ChartKindSteps::IncludeEveryone, .addBoxes = &ChartKindSteps::AddEveryoneTrees},
};
// clang-format on

// The kind's row; none for a number that is no kind.
constexpr const ChartKindRow* FindChartKind(int kind)
{
    for (const ChartKindRow& row : kChartKindRows) {
        if (row.kind == kind)
            return &row;
    }
    return nullptr;
}

// Whether the kind has every switch of flags; no for a number that is no kind.
constexpr bool ChartKindHas(int kind, unsigned flags)
{
    const ChartKindRow* row = FindChartKind(kind);
    return row && (row->flags & flags) == flags;
}

constexpr std::span<const ChartKindRow> ChartKindRows()
{
    return kChartKindRows;
}
