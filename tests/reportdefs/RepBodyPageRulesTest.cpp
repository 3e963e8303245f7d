// The rules of the report option pages that edit the report body: sort
// keys, content and media selections edited together, picture sizes, the
// narrative and detail presets, the footnote fonts and the enabling rules.
#include "reportdefs/RepBodyPageRules.h"

#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportTypes.h"

#include <gtest/gtest.h>

namespace {

// Builds one column per pair and marks it by index: column i is labelled "Ci" and has field kind
// 100 + i. A test can then tell whether a store touched anything besides the position and
// direction it was meant to write.
QList<CRepField> ColumnsWithPositions(const QList<std::pair<int, int>>& positionsAndDirections)
{
    QList<CRepField> columns;
    for (const auto& [position, direction] : positionsAndDirections) {
        CRepField column;
        // The label and the field kind both read the list size before the append, so the size
        // equals the index this column is about to get.
        column.m_HeadingLabel = QStringLiteral("C%1").arg(columns.size());
        column.m_SortPosition = position;
        column.m_SortDirection = direction;
        column.m_FieldKind = 100 + int(columns.size());
        columns.append(column);
    }
    return columns;
}

// Takes gapped positions through a load and a store. Position 0 means the column is no sort key;
// any other value only ranks the column, so gaps carry no meaning and disappear on the store.
TEST(RepSortRules, GappedPositionsLoadInOrderAndStoreNumberedFromOne)
{
    using namespace RepBodyPageRules;
    // Columns 1, 3 and 4 have positions 5, 2 and 9; 0 and 2 are no keys.
    QList<CRepField> columns = ColumnsWithPositions({{0, 1}, {5, -1}, {0, 1}, {2, 1}, {9, 1}});
    const SortLists lists = LoadSortLists(columns);
    // Ascending positions 2, 5, 9 belong to columns 3, 1, 4, so the rows come out in that order,
    // each with its own column's direction.
    EXPECT_EQ(lists.sorted, (QList<SortRow>{{3, 1}, {1, -1}, {4, 1}}));
    EXPECT_EQ(lists.available, (QList<int>{0, 2}));
    StoreSortRows(columns, lists.sorted);
    // Row order becomes the new position: column 3 gets 1, column 1 gets 2 and column 4 gets 3.
    // The two columns that are no keys stay at 0 with their direction unchanged.
    const int expected[][2] = {{0, 1}, {2, -1}, {0, 1}, {1, 1}, {3, 1}};
    for (int i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].m_SortPosition, expected[i][0]) << i;
        EXPECT_EQ(columns[i].m_SortDirection, expected[i][1]) << i;
        EXPECT_EQ(columns[i].m_FieldKind, 100 + i); // the rest of the column stays
    }
}

// Loads and stores without an edit in between. The ranking of the keys has to survive this,
// although the numbers themselves may change.
TEST(RepSortRules, LoadThenStoreTable)
{
    using namespace RepBodyPageRules;
    struct Case
    {
        QList<int> positions;   // of the columns in order
        QList<int> sortedRows;  // the columns of the sort rows
        QList<int> stored;      // the positions after the store
    };
    // In the second case positions 9, 2, 5 load as columns 1, 2, 0 and store as 3, 1, 2. In the
    // third, columns 1 and 3 share position 4: the tie keeps column order, and the store then
    // separates them into 1 and 2.
    const Case cases[] = {
        {{2, 5, 9}, {0, 1, 2}, {1, 2, 3}},
        {{9, 2, 5}, {1, 2, 0}, {3, 1, 2}},
        {{0, 4, 0, 4}, {1, 3}, {0, 1, 0, 2}},
        {{0, 0}, {}, {0, 0}},
    };
    for (const Case& c : cases) {
        QList<std::pair<int, int>> columnsIn;
        for (int position : c.positions)
            columnsIn.append({position, 1});
        QList<CRepField> columns = ColumnsWithPositions(columnsIn);
        const SortLists lists = LoadSortLists(columns);
        QList<int> sorted;
        for (const SortRow& row : lists.sorted)
            sorted.append(row.column);
        EXPECT_EQ(sorted, c.sortedRows) << c.positions.size();
        // The sizes must add up to the column count, so a load neither drops a column nor puts one
        // into both lists.
        EXPECT_EQ(lists.available.size() + lists.sorted.size(), columns.size());
        StoreSortRows(columns, lists.sorted);
        QList<int> stored;
        for (const CRepField& column : columns)
            stored.append(column.m_SortPosition);
        EXPECT_EQ(stored, c.stored);
    }
}

// Stores hand-made rows over columns that already hold keys, to show what happens to columns that
// lose their key and to rows whose column index does not exist.
TEST(RepSortRules, StoreTable)
{
    using namespace RepBodyPageRules;
    struct Case
    {
        const char* name;
        QList<SortRow> rows;
        QList<int> positions;
        QList<int> directions;
    };
    // Columns start with positions 3, 1, 0 and directions 1, -1, 1. A column named by no row drops
    // to position 0 but keeps its direction, as "cleared" shows. A row with a bad index writes
    // nothing yet still uses up a number: after {7, 1}, column 1 gets position 2. In the last case
    // indexes 3 and -1 are both out of range, so column 0 gets 3.
    const Case cases[] = {
        {"cleared", {}, {0, 0, 0}, {1, -1, 1}},
        {"one descending key", {{2, -1}}, {0, 0, 1}, {1, -1, -1}},
        {"reordered", {{2, 1}, {0, -1}}, {2, 0, 1}, {-1, -1, 1}},
        {"a row without a column keeps its place", {{7, 1}, {1, 1}}, {0, 2, 0}, {1, 1, 1}},
        {"the row just past the columns", {{3, -1}, {-1, 1}, {0, -1}}, {3, 0, 0}, {-1, -1, 1}},
    };
    for (const Case& c : cases) {
        // Each case needs fresh columns, because the store changes them in place and the expected
        // directions depend on the starting ones.
        QList<CRepField> columns = ColumnsWithPositions({{3, 1}, {1, -1}, {0, 1}});
        StoreSortRows(columns, c.rows);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(columns[i].m_SortPosition, c.positions[i]) << c.name << " " << i;
            EXPECT_EQ(columns[i].m_SortDirection, c.directions[i]) << c.name << " " << i;
        }
    }
}

// An empty column list is valid input and has to give empty lists.
TEST(RepSortRules, NoColumnsGiveTwoEmptyLists)
{
    using namespace RepBodyPageRules;
    const SortLists lists = LoadSortLists({});
    EXPECT_TRUE(lists.sorted.isEmpty());
    EXPECT_TRUE(lists.available.isEmpty());
}

// Follows several content entries that are edited as one: combining them marks each value on which
// they differ, and applying the result must skip the marked values so that the entries'
// differences survive.
TEST(RepContentRules, CombinedSelectionKeepsEachEntrysMixedValues)
{
    using namespace RepBodyPageRules;
    CRepOptionsDoc options;
    options.SetDefaults(ReportType::kDescendant);
    // A reference, so the edits and the applied selection below land in the options' own entries.
    QList<CRepContentSet>& sets = options.m_ContentSets;
    ASSERT_EQ(sets.size(), CRepOptionsDoc::kContentSetCount);
    // Levels the values under test across the entries, so that the only differences are the ones
    // planted below.
    for (CRepContentSet& set : sets) {
        set.m_Mode = 1;
        set.m_EventBits = 2;
        set.m_EventList.clear();
        set.m_Flag2 = 0;
    }
    sets[1].m_EventBits = 4;
    sets[1].m_EventList = QStringLiteral(";BIRT;");
    sets[2].m_Flag2 = 1 - sets[0].m_Flag2;
    CRepContentSet combined = CombinedContent(sets);
    // Each kind of value has its own sign for "mixed": kChoice for bits, kFlag for a flag, an
    // empty string for a list. A value shared by all entries, such as the mode, comes through as
    // it is.
    EXPECT_EQ(combined.m_EventBits, Indeterminate::kChoice);
    EXPECT_TRUE(combined.m_EventList.isEmpty());
    EXPECT_EQ(combined.m_Flag2, Indeterminate::kFlag);
    EXPECT_EQ(combined.m_Mode, sets[0].m_Mode);

    // Storing without touching them leaves both; a value set together goes
    // into every entry.
    const QList<CRepContentSet> before = sets;
    // The copy taken above keeps its values while the entries change, since QList copies are
    // independent of each other. Only the mode is edited here; the bits, list and flag still carry
    // their mixed signs.
    combined.m_Mode = 3;
    ApplyCombinedContent(sets, combined);
    for (int i = 0; i < sets.size(); ++i) {
        EXPECT_EQ(sets[i].m_EventBits, before[i].m_EventBits) << i;
        EXPECT_EQ(sets[i].m_EventList, before[i].m_EventList) << i;
        EXPECT_EQ(sets[i].m_Flag2, before[i].m_Flag2) << i;
        EXPECT_EQ(sets[i].m_Mode, 3) << i;
    }
    // Replaces the mixed signs with real values, so the next apply overwrites even entry 1, which
    // had bits and a list of its own.
    combined.m_EventBits = 512;
    combined.m_EventList = QStringLiteral(";DEAT;");
    ApplyCombinedContent(sets, combined);
    for (const CRepContentSet& set : sets) {
        EXPECT_EQ(set.m_EventBits, 512);
        EXPECT_EQ(set.m_EventList, QStringLiteral(";DEAT;"));
    }
}

// Clearing the content resets eleven values but leaves the fixed items, the second choices and the
// tag list alone. The first two are disabled instead, so what was chosen there is not lost.
TEST(RepContentRules, NoneKeepsFixedItemsAndSecondChoicesAndDisablesThem)
{
    using namespace RepBodyPageRules;
    CRepContentSet set;
    // The three values set after the defaults are non-zero or non-empty, so it shows if clearing
    // touches them.
    set.SetDefaults(ReportType::kAncestor, 0);
    set.m_FixedBits = 77;
    set.m_ChoiceBitsB = 5;
    set.m_TagList = QStringLiteral(";BIRT;");
    SetNoContent(set);
    EXPECT_EQ(set.m_FixedBits, 77);
    EXPECT_EQ(set.m_ChoiceBitsB, 5);
    EXPECT_EQ(set.m_TagList, QStringLiteral(";BIRT;"));
    for (int value : {set.m_TagBits, set.m_GroupBits, set.m_EventBits, set.m_ChoiceBitsA, set.m_KindBitsA,
             set.m_KindBitsB, set.m_Mode, set.m_Flag1, set.m_Flag2, set.m_Flag3, set.m_Flag4})
        EXPECT_EQ(value, 0);
    // Fixed items are off because the event bits are now 0, and the second choices are off because
    // the first choices are 0. The stored 77 and 5 have no say in it.
    const ContentEnabling none = ContentEnablingOf(set, 0);
    EXPECT_FALSE(none.fixedItems);
    EXPECT_FALSE(none.choicesB);
    // Selecting everything does write the values that clearing spares: 77 and 5 both become 1.
    SetAllContent(set);
    for (int value : {set.m_TagBits, set.m_FixedBits, set.m_ChoiceBitsB, set.m_Mode, set.m_Flag4})
        EXPECT_EQ(value, 1);
}

// Checks which controls are usable for a shown selection and a button index, where index -1 goes
// with the mixed selection.
TEST(RepContentRules, EnablingTable)
{
    using namespace RepBodyPageRules;
    struct Case
    {
        int events, choicesA, kindsA, kindsB, index;
        bool fixed, choicesB, mode, flag1, flag2;
    };
    // Bits 0x80 and 0x100 do not enable the fixed items by themselves: 0x180 leaves them off,
    // while 0x181 turns them on through the extra bit 0x1. The second choices follow the first
    // choices, and the two flags follow kinds A and kinds B. The mode depends on the index: it is
    // off for 3 and 4, and on for 0, 5 and -1. A value of -1 has every bit set, so a plain bit
    // test would wrongly take it for a selection.
    const Case cases[] = {
        {0x80, 0, 0, 0, 0, false, false, true, false, false},
        {0x180, 1, 0, 0, 3, false, true, false, false, false},
        {0x181, 0, 2, 0, 4, true, false, false, true, false},
        {0x2, 0, 0, 8, 5, true, false, true, false, true},
        {-1, -1, -1, -1, -1, false, false, true, false, false}, // mixed shows nothing
    };
    for (const Case& c : cases) {
        CRepContentSet shown;
        shown.m_EventBits = c.events;
        shown.m_ChoiceBitsA = c.choicesA;
        shown.m_KindBitsA = c.kindsA;
        shown.m_KindBitsB = c.kindsB;
        const ContentEnabling e = ContentEnablingOf(shown, c.index);
        EXPECT_EQ(e.fixedItems, c.fixed) << c.events;
        EXPECT_EQ(e.choicesB, c.choicesB) << c.events;
        EXPECT_EQ(e.mode, c.mode) << c.index;
        EXPECT_EQ(e.flag1, c.flag1) << c.kindsA;
        EXPECT_EQ(e.flag2, c.flag2) << c.kindsB;
    }
}

// Checks the index of the last generation button. For Pedigree subtype 1 it is the pedigree choice
// less one, so 4, 5, 6 give 3, 4, 5. Outline and Pedigree subtype 3 both have choice 6 here yet
// give 2 and 4, so the choice does not drive them.
TEST(RepContentRules, GenerationButtonsByTypeSubtypeAndPedigreeChoice)
{
    using namespace RepBodyPageRules;
    struct Case
    {
        int type, subtype, pedigree, last;
    };
    const Case cases[] = {{ReportType::kAncestor, 0, 4, 4}, {ReportType::kOutline, 0, 6, 2},
        {ReportType::kPedigree, 1, 4, 3}, {ReportType::kPedigree, 1, 5, 4}, {ReportType::kPedigree, 1, 6, 5},
        {ReportType::kPedigree, 3, 6, 4}};
    for (const Case& c : cases) {
        CRepOptionsDoc options;
        options.m_ReportType = c.type;
        options.m_ReportSubtype = c.subtype;
        options.m_PedigreeChoice = c.pedigree;
        EXPECT_EQ(LastContentButton(options), c.last) << c.type << "/" << c.subtype << "/" << c.pedigree;
    }
}

// Sizes are stored as whole hundredths of an inch and shown in inches or millimetres, so a typed
// size can come back slightly changed.
TEST(RepMediaRules, SizesInInchesAndMillimetres)
{
    using namespace RepBodyPageRules;
    struct Case
    {
        double shown;
        bool metric;
        int stored;
        double shownBack;
    };
    // 38.1 mm is 1.5 inches and stores as 150. 10 mm is 0.3937 inches, which stores as 39 and
    // shows as 0.39 * 25.4 = 9.906. 1.499 becomes 150, so the conversion rounds and does not cut
    // off.
    const Case cases[] = {{1.5, false, 150, 1.5}, {38.1, true, 150, 38.1}, {0.0, false, 0, 0.0},
        {2.004, false, 200, 2.0}, {10.0, true, 39, 9.906}, {1.499, false, 150, 1.5}};
    for (const Case& c : cases) {
        EXPECT_EQ(MediaSizeStored(c.shown, c.metric), c.stored) << c.shown;
        EXPECT_NEAR(MediaSizeShown(c.stored, c.metric), c.shownBack, 1e-9) << c.shown;
    }
    // A mixed size shows negative and stays negative (still mixed).
    EXPECT_LT(MediaSizeShown(Indeterminate::kSize, false), 0.0);
    // Only the sign has to survive the round trip, so code that looks for a mixed size should test
    // for a negative number.
    EXPECT_LT(MediaSizeStored(MediaSizeShown(Indeterminate::kSize, false), false), 0);
}

// For Pedigree reports entries 6 and 7 must be skipped both when combining and when applying.
// Skipping them in only one of the two would show a mix that cannot be edited, or overwrite values
// that were never shown.
TEST(RepMediaRules, EntriesSixAndSevenStayOutForPedigreeReports)
{
    using namespace RepBodyPageRules;
    for (const int type : {ReportType::kPedigree, ReportType::kDescendant}) {
        CRepOptionsDoc options;
        options.SetDefaults(type);
        QList<CRepMediaSet>& sets = options.m_MediaSets;
        ASSERT_EQ(sets.size(), CRepOptionsDoc::kMediaSetCount);
        // Gives the two entries a choice of their own, so it is visible whether they joined the
        // combination.
        sets[6].m_MediaChoiceA = 2;
        sets[7].m_MediaChoiceA = 2;
        CRepMediaSet combined = CombinedMedia(sets, type);
        const bool joins = type == ReportType::kDescendant;
        // With a Descendant report the planted 2 makes the choice mixed, unless the default is
        // already 2 and there is nothing to differ from. With a Pedigree report the choice must
        // not be mixed.
        EXPECT_EQ(combined.m_MediaChoiceA == Indeterminate::kChoice, joins && sets[0].m_MediaChoiceA != 2) << type;
        combined.m_MediaChoiceA = 1;
        combined.m_MediaSize = 321;
        ApplyCombinedMedia(sets, combined, type);
        for (int i = 0; i < sets.size(); ++i) {
            // For Pedigree, entries 6 and 7 keep choice 2 and their old size; all other entries
            // take 1 and 321.
            const bool kept = !joins && (i == 6 || i == 7);
            EXPECT_EQ(sets[i].m_MediaChoiceA, kept ? 2 : 1) << type << " " << i;
            EXPECT_EQ(sets[i].m_MediaSize == 321, !kept) << type << " " << i;
        }
    }
}

// The controls are enabled in layers: the report's picture mode comes first, then the kind's own
// media switch, then the modes that decide whether a size can be typed.
TEST(RepMediaRules, EnablingFollowsPictureModeMediaOnAndModes)
{
    using namespace RepBodyPageRules;
    CRepOptionsDoc options;
    options.SetDefaults(ReportType::kDescendant);
    CRepMediaSet shown;
    shown.m_MediaOn = 1;
    shown.m_MediaMode = 1;
    shown.m_MediaModeB = 0;
    // Picture mode 0 wins over the kind's settings: media is on and its mode is 1, yet nothing
    // checked here is enabled.
    options.PictureMode() = 0;
    MediaEnabling e = MediaEnablingOf(options, shown, 0);
    EXPECT_FALSE(e.mediaOn);
    EXPECT_FALSE(e.size);
    options.PictureMode() = 1;
    e = MediaEnablingOf(options, shown, 0);
    EXPECT_TRUE(e.mediaOn);
    EXPECT_TRUE(e.modes);
    EXPECT_TRUE(e.size);
    // The second size stays off because its own mode is 0, although the first size is enabled by
    // mode 1.
    EXPECT_FALSE(e.sizeB);
    EXPECT_TRUE(e.flag);
    EXPECT_FALSE(e.titlePicture);
    // The same settings with index 7 lose the flag, so this control depends on the kind and not
    // only on the switches.
    e = MediaEnablingOf(options, shown, 7);
    EXPECT_FALSE(e.flag);
    // A single kind in natural size has no size to type; all kinds do.
    shown.m_MediaMode = 0;
    EXPECT_FALSE(MediaEnablingOf(options, shown, 2).size);
    EXPECT_TRUE(MediaEnablingOf(options, shown, -1).size);
    shown.m_MediaMode = 1;
    // The title picture needs the title page on, the title page's index and the media switch on;
    // the checks below take the last of these away again.
    options.m_TitlePageOn = 1;
    e = MediaEnablingOf(options, shown, CRepMediaSet::kTitlePageIndex);
    EXPECT_TRUE(e.titlePicture);
    shown.m_MediaOn = 0;
    e = MediaEnablingOf(options, shown, CRepMediaSet::kTitlePageIndex);
    EXPECT_FALSE(e.titlePicture);
    EXPECT_FALSE(e.modes);
    // The media switch must stay enabled while it is off, or it could not be turned on again.
    EXPECT_TRUE(e.mediaOn);
    // A list report's second kind turns the pictures of the kind off.
    options.SetDefaults(ReportType::kPlacesList);
    // Picture mode and the media switch are both turned on again after the new defaults, so the
    // disabled controls below can only come from the report type and the index.
    options.PictureMode() = 1;
    shown.m_MediaOn = 1;
    e = MediaEnablingOf(options, shown, 1);
    EXPECT_FALSE(e.mediaOn);
    EXPECT_FALSE(e.choices);
}

// Applies each preset to options filled with other values, which separates what a preset sets from
// what it leaves alone.
TEST(RepNarrativeRules, PresetsTable)
{
    using namespace RepBodyPageRules;
    struct Case
    {
        int type, preset;
        int numbering, forebearsItalic, superscript, bracketNotes, clause, marriage, indent1, indent2, mask2, style;
    };
    // Preset 1 gives a Descendant report indents of 250 and 0, preset 2 gives 0 and 250. The
    // Pedigree row expects 777 and 888, the values planted below, because the preset does not
    // write the indents there. Its other values match the Descendant row with the same preset.
    const Case cases[] = {
        {ReportType::kDescendant, 1, 1, 1, 0, 1, 0, 1, 250, 0, 56, 3},
        {ReportType::kDescendant, 2, 2, 0, 1, 0, 1, 0, 0, 250, 32, 2},
        {ReportType::kPedigree, 1, 1, 1, 0, 1, 0, 1, 777, 888, 56, 3},
    };
    for (const Case& c : cases) {
        CRepOptionsDoc o;
        o.SetDefaults(c.type);
        // Indents that no preset uses, so an untouched indent can be told from a written one.
        o.m_NarrativeIndent1 = 777;
        o.m_NarrativeIndent2 = 888;
        o.m_NarrativeChoice[6] = 5;
        // These start non-zero because the preset has to bring them to 0; starting from 0 the
        // checks would prove nothing.
        o.m_NarrativeChoice[4] = 3;
        o.m_NarrativeSwitch[0] = o.m_NarrativeSwitch[1] = 1;
        o.m_NarrativeRadio = 1;
        ApplyNarrativePreset(o, c.preset);
        EXPECT_EQ(o.m_NarrativeChoice[2], c.numbering) << c.preset;
        EXPECT_EQ(o.m_NarrativeChoice[0], 1);
        EXPECT_EQ(o.m_NarrativeChoice[1], 2);
        EXPECT_EQ(o.m_NarrativeSwitch[3], c.forebearsItalic) << c.preset;
        EXPECT_EQ(o.m_NarrativeSwitch[5], c.superscript) << c.preset;
        EXPECT_EQ(o.m_NarrativeSwitch[4], c.bracketNotes) << c.preset;
        EXPECT_EQ(o.m_NarrativeSwitch[6], 1);
        EXPECT_EQ(o.m_NarrativeSwitch[2], 0);
        EXPECT_EQ(o.m_NarrativeChoice[5], c.clause) << c.preset;
        EXPECT_EQ(o.m_NarrativeChoice[3], c.marriage) << c.preset;
        EXPECT_EQ(o.m_NarrativeChoice[4], 0);
        EXPECT_EQ(o.m_NarrativeChoice[6], 5); // the seventh choice is left alone
        EXPECT_EQ(o.m_NarrativeIndent1, c.indent1) << c.type;
        EXPECT_EQ(o.m_NarrativeIndent2, c.indent2) << c.type;
        EXPECT_EQ(o.m_NarrativeSwitch[0], 0);
        EXPECT_EQ(o.m_NarrativeSwitch[1], 0);
        // The first mask is the same for both presets, while the second one changes with the
        // preset.
        EXPECT_EQ(o.m_PersonGroupMask1, 24);
        EXPECT_EQ(o.m_PersonGroupMask2, c.mask2) << c.preset;
        EXPECT_EQ(o.m_NarrativeRadio, 0);
        EXPECT_EQ(o.m_ReportContentStyle, c.style) << c.preset;
    }
}

// The third number is the expected answer. The type alone does not decide for Pedigree: subtype 2
// allows indents and subtype 1 does not.
TEST(RepNarrativeRules, IndentsByTypeAndSubtype)
{
    using namespace RepBodyPageRules;
    const int cases[][3] = {{ReportType::kPedigree, 2, 1}, {ReportType::kPedigree, 1, 0}, {ReportType::kFamily, 0, 0},
        {ReportType::kDescendant, 0, 1}, {ReportType::kOutline, 3, 1}};
    for (const auto& c : cases) {
        CRepOptionsDoc o;
        o.m_ReportType = c[0];
        o.m_ReportSubtype = c[1];
        EXPECT_EQ(NarrativeIndentsEnabled(o), c[2] != 0) << c[0] << "/" << c[1];
    }
}

// The shown button is worked out from the switches each time, so editing one switch by hand is
// enough to make the preset button disappear.
TEST(RepDetailRules, PresetsAndTheShownButton)
{
    using namespace RepBodyPageRules;
    CRepOptionsDoc o;
    o.SetDefaults(ReportType::kDescendant);
    ApplyDetailPreset(o, kDetailAll);
    EXPECT_EQ(DetailPresetShown(o), kDetailAll);
    EXPECT_EQ(o.DetailSwitchA() + o.DetailSwitchB() + o.DetailSwitchC(), 0);
    // One of the seven off: no button.
    o.DetailSwitch(4) = 0;
    EXPECT_EQ(DetailPresetShown(o), kDetailNone);
    o.DetailSwitchA() = 1;
    o.DetailSwitchB() = 0;
    EXPECT_EQ(DetailPresetShown(o), kDetailNone); // A alone is no preset
    // Turns C on first, so the check below shows that the small preset clears it and does not
    // merely leave it at 0. Six of the numbered switches are still on for the same reason.
    o.DetailSwitchC() = 1;
    ApplyDetailPreset(o, kDetailFew);
    EXPECT_EQ(DetailPresetShown(o), kDetailFew);
    EXPECT_EQ(o.DetailSwitchA(), 1);
    EXPECT_EQ(o.DetailSwitchB(), 1);
    EXPECT_EQ(o.DetailSwitchC(), 0);
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(o.DetailSwitch(n), 0) << n;
    ApplyDetailPreset(o, kDetailAll);
    // Clearing switches off all seven that the full preset had set. With A and B off as well,
    // neither preset matches and no button is shown.
    ClearDetailSwitches(o);
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(o.DetailSwitch(n), 0) << n;
    EXPECT_EQ(DetailPresetShown(o), kDetailNone);
}

// Checks three controls that depend on each other: the citation switch, the controls it governs
// and the separator.
TEST(RepDetailRules, CitationEnablingTable)
{
    using namespace RepBodyPageRules;
    struct Case
    {
        int type, mode, inText, placement;
        bool citationSwitch, controls, separator;
    };
    // Any non-zero mode enables the citation switch. The other controls also need that switch to
    // be 0 and a report that is not a places list. The separator is on only in the row with
    // placement 3; placement 4 enables the controls without it.
    const Case cases[] = {
        {ReportType::kDescendant, 0, 0, 1, false, false, false},
        {ReportType::kDescendant, 1, 0, 3, true, true, true},
        {ReportType::kDescendant, 2, 0, 4, true, true, false},
        {ReportType::kDescendant, 1, 1, 1, true, false, false},
        {ReportType::kPlacesList, 1, 0, 1, true, false, false},
    };
    for (const Case& c : cases) {
        CRepOptionsDoc o;
        o.m_ReportType = c.type;
        o.m_CitationMode = c.mode;
        o.m_CitationSwitch = c.inText;
        o.m_CitationPlacement = c.placement;
        const DetailEnabling e = DetailEnablingOf(o);
        EXPECT_EQ(e.citationSwitch, c.citationSwitch) << c.mode;
        EXPECT_EQ(e.citationControls, c.controls) << c.type << "/" << c.mode << "/" << c.inText;
        EXPECT_EQ(e.separator, c.separator) << c.placement;
    }
}

// With footnotes the two note fonts take face, height and italic from the body font but keep their
// own colour and letter case. With endnotes they are independent and must not change.
TEST(RepBackMatterRules, FootnotesTakeTheBodyFontButKeepTheirColours)
{
    using namespace RepBodyPageRules;
    CRepOptionsDoc o;
    o.SetDefaults(ReportType::kDescendant);
    o.m_BodyFont.lfFaceName = QStringLiteral("Body Face");
    o.m_BodyFont.lfHeight = -140;
    o.m_BodyFont.lfItalic = true;
    // Three different colours, so a copied colour would show up in either note font.
    o.m_BodyFont.colour = 0x0000FF;
    o.m_GeneralNotesFont.colour = 0x00FF00;
    o.m_ResearchNotesFont.colour = 0xFF0000;
    o.m_ResearchNotesFont.letterCase = CLogFontEx::kCaseUpper;
    o.m_Endnotes = 1;
    // A copy by value, taken before the call, to compare the whole font with and not just single
    // fields.
    const CLogFontEx before = o.m_GeneralNotesFont;
    FollowBodyFontWithNotes(o);
    EXPECT_TRUE(o.m_GeneralNotesFont.IsEqual(before)); // endnotes: untouched
    o.m_Endnotes = 0;
    FollowBodyFontWithNotes(o);
    for (const CLogFontEx* notes : {&o.m_GeneralNotesFont, &o.m_ResearchNotesFont}) {
        EXPECT_EQ(notes->lfFaceName, QStringLiteral("Body Face"));
        EXPECT_EQ(notes->lfHeight, -140);
        EXPECT_TRUE(notes->lfItalic);
    }
    EXPECT_EQ(o.m_GeneralNotesFont.colour, 0x00FF00u);
    EXPECT_EQ(o.m_ResearchNotesFont.colour, 0xFF0000u);
    EXPECT_EQ(o.m_ResearchNotesFont.letterCase, CLogFontEx::kCaseUpper);
    // The copy goes one way only: the body font keeps its own colour.
    EXPECT_EQ(o.m_BodyFont.colour, 0x0000FFu);
}

// Web output rules footnotes out even for a type that otherwise allows them.
TEST(RepBackMatterRules, FootnotesAllowedTable)
{
    using namespace RepBodyPageRules;
    struct Case
    {
        int type, subtype, web;
        bool allowed;
    };
    // Family and Pedigree subtype 1 have no footnotes, while Pedigree subtype 2 does. The indent
    // table above makes the same split, but web output matters only here.
    const Case cases[] = {{ReportType::kDescendant, 0, 0, true}, {ReportType::kDescendant, 0, 1, false},
        {ReportType::kFamily, 0, 0, false}, {ReportType::kPedigree, 1, 0, false}, {ReportType::kPedigree, 2, 0, true}};
    for (const Case& c : cases) {
        CRepOptionsDoc o;
        o.m_ReportType = c.type;
        o.m_ReportSubtype = c.subtype;
        o.m_WebOutput = c.web;
        EXPECT_EQ(FootnotesAllowed(o), c.allowed) << c.type << "/" << c.subtype << "/" << c.web;
    }
}

TEST(RepHeadersRules, GenerationHeadingsForAncestorDescendantAndCalendarOnly)
{
    using namespace RepBodyPageRules;
    // Runs through the whole range of types, so a type added between kFirst and kLast is expected
    // to have no generation heading until it is named here.
    for (int type = ReportType::kFirst; type <= ReportType::kLast; ++type) {
        const bool used = type == ReportType::kAncestor || type == ReportType::kDescendant
                          || type == ReportType::kCalendar;
        EXPECT_EQ(GenerationHeadingUsed(type), used) << type;
    }
}

// The birthday controls and the anniversary control each follow their own switch; the age limit
// additionally depends on the annotation chosen.
TEST(RepCalendarRules, BirthdayAndAnniversaryEnabling)
{
    using namespace RepBodyPageRules;
    struct Case
    {
        int birthdays, annotation, anniversaries;
        bool annotationOn, ageLimit, anniversaryOn;
    };
    // The age limit needs birthdays on and annotation 2. The first row has annotation 2 but no
    // birthdays, and the third has birthdays but annotation 1, so both leave it off.
    const Case cases[] = {{0, 2, 0, false, false, false}, {1, 2, 0, true, true, false}, {1, 1, 1, true, false, true}};
    for (const Case& c : cases) {
        CRepOptionsDoc o;
        o.m_ShowBirthdays = c.birthdays;
        o.m_BirthdayAnnotation = c.annotation;
        o.m_ShowAnniversaries = c.anniversaries;
        const CalendarEnabling e = CalendarEnablingOf(o);
        EXPECT_EQ(e.birthdayAnnotation, c.annotationOn);
        EXPECT_EQ(e.ageLimit, c.ageLimit);
        EXPECT_EQ(e.anniversaryAnnotation, c.anniversaryOn);
    }
}

} // namespace
