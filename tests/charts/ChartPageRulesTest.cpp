// The rules of the chart layout, styles, sizes and titles pages: quadrant
// clicks, what the layout store settles, the scale text, the one-inch
// overlap limit, the box limit pairs, the user's unit and what a style
// shows and keeps of the values it inherits.
#include <gtest/gtest.h>

#include "charts/ChartOptionsDoc.h"
#include "charts/ChartPageRules.h"
#include "charts/ChartStyleSet.h"
#include "database/LineageStruct.h"
#include "layout/Measurement.h"

namespace ChartPageRules {

namespace {

// Quadrants written as "TR TL BR BL" flags, e.g. "0110".
Quadrants Q(const char* bits)
{
    // The string must hold at least four characters, because the loop reads four without looking
    // for the end. Any character other than 1 counts as a quadrant that is not set.
    Quadrants q{};
    for (int i = 0; i < 4; ++i)
        q[size_t(i)] = bits[i] == '1' ? 1 : 0;
    return q;
}

} // namespace

TEST(ChartPageRules, QuadrantClicks)
{
    struct Case
    {
        const char* before;
        QList<int> clicks;
        const char* after;
    };
    // A click is judged in this order: a full circle shrinks to the clicked quadrant, a quadrant
    // that is set alone stays, another set one is cleared, and a new one is added. If the diagonal
    // of the new one is already set, all four become set. In the first case top left gives 0100,
    // then bottom right finds its diagonal set and gives 1111.
    const Case cases[] = {
        {"0000", {kTopLeft, kBottomRight}, "1111"},   // two diagonal quadrants make the full circle
        {"0000", {kTopRight, kBottomLeft}, "1111"},
        {"1111", {kBottomLeft}, "0001"},              // one quadrant of a full circle: only that one
        {"1111", {kTopRight}, "1000"},
        {"0100", {kTopLeft}, "0100"},                 // the only set quadrant stays set
        {"0000", {kTopRight}, "1000"},
        {"1100", {kTopLeft}, "1000"},                 // a half loses one quadrant
        {"1000", {kTopLeft}, "1100"},                 // neighbours make a half, not a circle
        {"1000", {kBottomRight}, "1010"},
        {"0011", {kTopLeft}, "1111"},                 // top left meets its diagonal bottom right
        {"1011", {kBottomLeft}, "1010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        Quadrants q = Q(c.before);
        // The clicks of a case work on the same quadrants one after the other, so the second click
        // sees what the first one left.
        for (const int click : c.clicks)
            ToggleQuadrant(q, click);
        EXPECT_EQ(q, Q(c.after));
    }
    EXPECT_EQ(DiagonalOf(kTopRight), kBottomLeft);
    EXPECT_EQ(DiagonalOf(kTopLeft), kBottomRight);
}

TEST(ChartPageRules, LayoutStoreSettlesCircleAndTimeline)
{
    struct Case
    {
        const char* quadrants;
        int direction;
        int arrangement;
        int circular;
        int directionAfter;
        int arrangementAfter;
    };
    // Any set quadrant makes the chart circular, which turns the direction into -1 and the
    // arrangement into 0. This comes before the time line rule: in the last case direction 1 would
    // allow arrangement 2, but the full circle still resets it. Without quadrants, arrangement 2
    // stays for directions 1 and 3 and falls back to 0 for 0 and 2, while arrangement 1 is left
    // alone.
    const Case cases[] = {
        {"0000", 2, 1, 0, 2, 1},
        {"0100", 2, 0, 1, -1, 0},  // a circular chart has no direction
        {"0000", 1, 2, 0, 1, 2},   // the time line for horizontal charts
        {"0000", 3, 2, 0, 3, 2},
        {"0000", 0, 2, 0, 0, 0},   // not for vertical ones
        {"0000", 2, 2, 0, 2, 0},
        {"1111", 1, 2, 1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quadrants);
        // SettleLayout overwrites the direction and the arrangement, so each case needs a new
        // document with its own starting values.
        CChartOptionsDoc options;
        options.SetDefaults(CChartOptionsDoc::kDescendant);
        SetQuadrants(options, Q(c.quadrants));
        options.Value(11) = c.direction;
        options.Value(13) = c.arrangement;
        // The circular flag is worked out from the quadrants and never the other way round, which
        // is why they have to come out unchanged.
        SettleLayout(options);
        EXPECT_EQ(options.m_bCircular, c.circular);
        EXPECT_EQ(options.Value(11), c.directionAfter);
        EXPECT_EQ(options.Value(13), c.arrangementAfter);
        EXPECT_EQ(QuadrantsOf(options), Q(c.quadrants)) << "the quadrants themselves stay";
        EXPECT_EQ(options.Value(12), 0) << "the parent placement next to them is untouched";
    }
}

TEST(ChartPageRules, LayoutEnablingFollowsQuadrantsKindAndSwitches)
{
    CChartOptionsDoc options;
    options.SetDefaults(CChartOptionsDoc::kAncestor);
    // The result is a snapshot of the document. It has to be asked for again after each change, as
    // the steps below do.
    LayoutEnabling e = LayoutEnablingOf(options);
    EXPECT_FALSE(e.circularChoices);
    EXPECT_FALSE(e.sectorTurn);
    EXPECT_TRUE(e.sections);
    EXPECT_TRUE(e.compaction) << "an ancestor chart with parents beside their child";
    EXPECT_TRUE(e.parentLines);
    EXPECT_TRUE(e.repeatedShown);
    EXPECT_FALSE(e.timelineArrangement) << "direction 0 is vertical";

    // The two upper quadrants make a half circle. That alone turns on the circular choices and
    // takes away the sections and the compaction, which belong to the straight layouts.
    SetQuadrants(options, Q("1100"));
    e = LayoutEnablingOf(options);
    EXPECT_TRUE(e.circularChoices);
    EXPECT_TRUE(e.sectorTurn) << "exactly two quadrants";
    EXPECT_FALSE(e.sections);
    EXPECT_FALSE(e.compaction);
    EXPECT_TRUE(e.fan) << "both further walks at mode 1";
    EXPECT_FALSE(e.parentLines) << "while the fan switch is offered";
    EXPECT_TRUE(e.placements);
    // Placements and the fan exclude each other: with Value(24) at 1 the placements are no longer
    // offered.
    options.Value(24) = 1; // the fan on
    EXPECT_FALSE(LayoutEnablingOf(options).placements);
    // GetLineage gives access to the document's own lineage, so a mode written here counts in the
    // next call. The fan needs both walks, and each is switched off once on its own to show that.
    options.GetLineage().m_DownwardMode = 0;
    EXPECT_FALSE(LayoutEnablingOf(options).fan);
    options.GetLineage().m_DownwardMode = 1;
    EXPECT_TRUE(LayoutEnablingOf(options).fan);
    options.GetLineage().m_UpwardMode = 0;
    EXPECT_FALSE(LayoutEnablingOf(options).fan);
    // Value(24) is still 1 here. It blocks the placements just as long as the fan itself is
    // offered, so a switch left on from before does no harm.
    EXPECT_TRUE(LayoutEnablingOf(options).placements);

    SetQuadrants(options, Q("1110"));
    EXPECT_FALSE(LayoutEnablingOf(options).sectorTurn) << "three quadrants";

    CChartOptionsDoc descendants;
    descendants.SetDefaults(CChartOptionsDoc::kDescendant);
    // Direction 1 is horizontal and arrangement 2 is the time line. Both are needed for the time
    // line's own choices.
    descendants.Value(11) = 1;
    descendants.Value(13) = 2;
    e = LayoutEnablingOf(descendants);
    EXPECT_TRUE(e.timeline);
    EXPECT_TRUE(e.timelineArrangement);
    EXPECT_FALSE(e.repeatedShown);
    EXPECT_FALSE(e.textLineLinks);
    // The text line links depend on Value(28) and the double sections on Value(37). Both are
    // switched on from a state in which the rest of the layout stays the same.
    descendants.Value(28) = 1;
    EXPECT_TRUE(LayoutEnablingOf(descendants).textLineLinks);
    descendants.Value(37) = 1;
    EXPECT_TRUE(LayoutEnablingOf(descendants).doubleSections);
}

TEST(ChartPageRules, ScaleShownAndRead)
{
    struct Case
    {
        const char* typed;
        bool ok;
        int stored;
        const char* shown;
    };
    // The scale is kept in hundredths of a percent, so 150.5 becomes 15050. Spaces around the
    // number and a percent sign after it are accepted. 33.339 gives 3333.9 and is cut to 3333. The
    // last text is a valid number, but a hundred times its value does not fit into a 32-bit int,
    // so it is refused.
    const Case cases[] = {
        {"150.5", true, 15050, "150.50%"},
        {"150.5%", true, 15050, "150.50%"},
        {" 100 ", true, 10000, "100.00%"},
        {"33.339", true, 3333, "33.33%"}, // truncated, not rounded
        {"0.07", true, 7, "0.07%"},
        {"abc", false, -1, nullptr},
        {"", false, -1, nullptr},
        {"99999999999", false, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The -1 shows that a failed read leaves the caller's value alone: the failing cases
        // expect to find it unchanged.
        int stored = -1;
        EXPECT_EQ(ReadScale(QString::fromLatin1(c.typed), stored), c.ok);
        EXPECT_EQ(stored, c.stored);
        // Refused texts have no shown form, and building a QString to compare with makes sense
        // just for the others.
        if (c.shown) {
            EXPECT_EQ(ScaleText(stored), QString::fromLatin1(c.shown));
        }
    }
}

TEST(ChartPageRules, MeasurementsInTheUsersUnit)
{
    struct Case
    {
        int stored;
        bool metric;
        double shown;
    };
    // The sign of a stored length tells its unit: positive is thousandths of an inch, negative is
    // hundredths of a millimetre. 250 is 0.25 in or 0.25 * 25.4 = 6.35 mm, and -635 is the same
    // length stored the metric way. What is shown is positive in both cases.
    const Case shownCases[] = {{250, true, 6.35}, {250, false, 0.25}, {-635, true, 6.35}, {-635, false, 0.25},
        {1000, true, 25.4}};
    for (const Case& c : shownCases) {
        SCOPED_TRACE(c.stored);
        EXPECT_NEAR(MeasureToDisplayValue(c.stored, c.metric), c.shown, 1e-6);
    }
    for (const Case& c : shownCases) {
        SCOPED_TRACE(c.stored);
        // As a page shows it: exactly the decimal, not the float's neighbour.
        EXPECT_EQ(QString::number(ShownLength(c.stored, c.metric)), QString::number(c.shown));
    }
    EXPECT_EQ(QString::number(ShownLength(250, true)), QStringLiteral("6.35"));
    // Inches are rounded to three decimals and millimetres to two. 1 is 0.0254 mm and shows as
    // 0.03, while -1 is about 0.0004 in and shows as 0.
    EXPECT_EQ(QString::number(ShownLength(1, false)), QStringLiteral("0.001"));
    EXPECT_EQ(QString::number(ShownLength(-1, true)), QStringLiteral("0.01"));
    EXPECT_EQ(QString::number(ShownLength(1, true)), QStringLiteral("0.03")) << "a thousandth of an inch in hundredths of a millimetre";
    EXPECT_EQ(QString::number(ShownLength(-1, false)), QStringLiteral("0")) << "a hundredth of a millimetre in thousandths of an inch";
    // On the way back the unit flag decides the sign, so the same length is stored as -635 in
    // metric and as 250 in inches.
    EXPECT_EQ(DisplayValueToMeasure(6.35f, true), -635);
    EXPECT_EQ(DisplayValueToMeasure(0.25f, false), 250);
    EXPECT_EQ(DisplayValueToMeasure(2.5f, false), 2500);
}

TEST(ChartPageRules, OverlapAtMostOneInchAndBoxLimitPairs)
{
    // The limit is compared as a length and not as a number. -5000 is 50 mm and comes back as
    // 1000, in inches, while -2000 is 20 mm and keeps its own unit.
    EXPECT_EQ(LimitToOneInch(2000), 1000);
    EXPECT_EQ(LimitToOneInch(1000), 1000);
    EXPECT_EQ(LimitToOneInch(999), 999);
    EXPECT_EQ(LimitToOneInch(-5000), 1000) << "50 mm is more than an inch";
    EXPECT_EQ(LimitToOneInch(-2000), -2000) << "20 mm is less";
    EXPECT_EQ(LimitToOneInch(0), 0);

    struct Case
    {
        int maximum;
        int minimum;
        bool maximumEdited;
        int maximumAfter;
        int minimumAfter;
    };
    // The value just edited wins and the other one follows, but a maximum of 0 means no limit and
    // moves nothing. Lengths are compared across units: -2540 equals 1000 and is below 1500, -5080
    // equals 2000 and is above it. The value that follows takes over the stored number with its
    // unit, so the minimum becomes -2540 and not 1000.
    const Case cases[] = {
        {0, 500, true, 0, 500},      // no maximum never moves the minimum
        {0, 500, false, 0, 500},
        {200, 500, true, 200, 200},  // a maximum below the minimum lowers it
        {200, 500, false, 500, 500}, // a minimum above the maximum raises it
        {800, 500, true, 800, 500},  // in order: nothing moves
        {500, 500, false, 500, 500},
        {-2540, 1500, true, -2540, -2540}, // 25.4 mm (one inch) is below one and a half inches
        {-5080, 1500, true, -5080, 1500},  // 50.8 mm is above them
        {-2540, 1500, false, 1500, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maximum << " " << c.minimum);
        int maximum = c.maximum, minimum = c.minimum;
        // Both values are passed by reference and either may change, so the test works on copies
        // of the case.
        SettleBoxLimit(maximum, minimum, c.maximumEdited);
        EXPECT_EQ(maximum, c.maximumAfter);
        EXPECT_EQ(minimum, c.minimumAfter);
    }
}

TEST(ChartPageRules, StyleValueInheritedOrOwn)
{
    struct Case
    {
        int own;
        int inherited;
        bool isDefault;
        int unset;
        int value;
        bool shownInherited;
        bool empty;
    };
    // A value equal to unset means that the style has none of its own. It then shows the inherited
    // one and marks it, unless it is the default style. With 0 and 100 and unset 0, a margin shows
    // 100 as inherited, while 0 and 1 with unset -1 keeps the 0. The result is empty when what
    // remains is the unset value itself.
    const Case cases[] = {
        {3, 1, false, -1, 3, false, false},   // its own value
        {-1, 1, false, -1, 1, true, false},   // the default's, marked
        {-1, -1, false, -1, -1, false, true}, // nothing either way
        {-1, 1, true, -1, -1, false, true},   // the default style never inherits
        {0, 100, false, 0, 100, true, false}, // margins: 0 is the unset value
        {0, 100, true, 0, 0, false, true},
        {250, 100, false, 0, 250, false, false},
        {0, 1, false, -1, 0, false, false},   // 0 is a value of its own for choices
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.own << " " << c.inherited << " " << c.isDefault);
        const StyleValueShown shown = ShowStyleValue(c.own, c.inherited, c.isDefault, c.unset);
        EXPECT_EQ(shown.value, c.value);
        EXPECT_EQ(shown.inherited, c.shownInherited);
        EXPECT_EQ(shown.empty, c.empty);
    }
    // Storing is the way back: a value still marked as inherited is stored as unset, so the style
    // goes on following the default when that changes. Storing the 5 would fix it in the style.
    EXPECT_EQ(StoreStyleValue(true, 5, -1), -1) << "an inherited value is not kept as the style's own";
    EXPECT_EQ(StoreStyleValue(false, 5, -1), 5);
    EXPECT_EQ(StoreStyleValue(true, 100, 0), 0);
}

TEST(ChartPageRules, StyleColourAndFontMarks)
{
    CChartStyleSet style;
    style.SetDefaults(-1, true, false);
    // The set mask tells whether a colour is the style's own, and the last argument says that the
    // style is the default one. For the default the mask is not needed: the same style gives false
    // and then true.
    EXPECT_FALSE(HoldsOwn(style, ColourMark(kColourFill), false));
    EXPECT_TRUE(HoldsOwn(style, ColourMark(kColourFill), true)) << "the default style holds everything";
    // The mark is added with |= because the mask holds the marks of the other colours and fonts as
    // well. A plain assignment would drop them.
    style.m_nSetMask |= ColourMark(kColourFrame);
    EXPECT_TRUE(HoldsOwn(style, ColourMark(kColourFrame), false));
    EXPECT_FALSE(HoldsOwn(style, ColourMark(kColourFill), false)) << "its neighbour stays inherited";
    EXPECT_EQ(ColourMark(kColourFill), unsigned(CChartStyleSet::kMarkFill));
    EXPECT_EQ(ColourMark(kColourShadow), unsigned(CChartStyleSet::kMarkShadow));
    // Buttons by variant: person slots 0, 2, 3, 4; partner slots 1, 5, 6, 7.
    const int person[4] = {0, 2, 3, 4}, partner[4] = {1, 5, 6, 7};
    // The first button uses slots 0 and 1. After that person button b uses slot b + 1 and partner
    // button b uses b + 4, so button 3 gives 4 and 7.
    for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(FontSlot(b, 0), person[b]);
        EXPECT_EQ(FontSlot(b, 1), partner[b]);
    }
    // FontMark takes the slot and not the button: slot 5 is the partner's button 1.
    EXPECT_EQ(FontMark(0), unsigned(CChartStyleSet::kMarkFont0));
    EXPECT_EQ(FontMark(5), unsigned(CChartStyleSet::kMarkFont5));
    EXPECT_EQ(FontMark(7), unsigned(CChartStyleSet::kMarkFont7));
}

TEST(ChartPageRules, TitlesEnabling)
{
    CChartOptionsDoc options;
    options.SetDefaults(CChartOptionsDoc::kDescendant);
    TitlesEnabling e = TitlesEnablingOf(options);
    EXPECT_FALSE(e.titles);
    EXPECT_FALSE(e.legend);
    EXPECT_FALSE(e.sourceSwitches);
    EXPECT_FALSE(e.sectionTexts);
    // A placement other than 0 brings the legend. The source switches need the legend and
    // Value(125) together, and the steps below take each of them away once.
    options.Value(CChartOptionsDoc::kValueLegendPlacement) = 2;
    e = TitlesEnablingOf(options);
    EXPECT_TRUE(e.legend);
    EXPECT_FALSE(e.sourceSwitches) << "needs the source list as well";
    options.Value(125) = 1;
    EXPECT_TRUE(TitlesEnablingOf(options).sourceSwitches);
    options.Value(CChartOptionsDoc::kValueLegendPlacement) = 0;
    EXPECT_FALSE(TitlesEnablingOf(options).sourceSwitches) << "no legend, no source switches";
    options.Value(CChartOptionsDoc::kValueLegendPlacement) = 2;
    // Value(37) turns on the sections, which bring their texts with them. The page number text
    // also needs Value(130), which the defaults leave on.
    options.Value(37) = 1;
    e = TitlesEnablingOf(options);
    EXPECT_TRUE(e.sectionTexts);
    EXPECT_TRUE(e.pageNumberText) << "page numbers default to the top";
    options.Value(130) = 0;
    EXPECT_FALSE(TitlesEnablingOf(options).pageNumberText);
    // Value(37) is still 1, so it is the quadrants that take the section texts away.
    SetQuadrants(options, Q("1000"));
    EXPECT_FALSE(TitlesEnablingOf(options).sectionTexts) << "not for circular charts";
    // The level colour follows arrangement 2. SettleLayout is not called here, so the 2 stays in
    // place although a quadrant is set.
    options.Value(13) = 2;
    EXPECT_TRUE(TitlesEnablingOf(options).levelColour);
}

TEST(ChartPageRules, StylesEnablingFollowsLayout)
{
    CChartOptionsDoc options;
    options.SetDefaults(CChartOptionsDoc::kDescendant);
    StylesEnabling e = StylesEnablingOf(options);
    EXPECT_TRUE(e.colouredFrame && e.fills && e.marker && e.corners);
    // With Value(28) on, the frame colour and the fills go but the marker stays, so these must not
    // share one condition.
    options.Value(28) = 1;
    e = StylesEnablingOf(options);
    EXPECT_FALSE(e.colouredFrame);
    EXPECT_FALSE(e.fills);
    EXPECT_TRUE(e.marker);
    options.Value(28) = 0;
    // Direction 1 with arrangement 2 gives the time line, which has no marker. The corners are
    // lost just while Value(43) is on, and setting it to 0 brings them back.
    options.Value(11) = 1;
    options.Value(13) = 2;
    e = StylesEnablingOf(options);
    EXPECT_FALSE(e.marker);
    EXPECT_FALSE(e.corners) << "the time line's corners follow the dates";
    options.Value(43) = 0;
    EXPECT_TRUE(StylesEnablingOf(options).corners);
}

TEST(ChartPageRules, PreviewStyleMergesTheClassesOfThePerson)
{
    std::vector<CChartStyleSet> sets(1);
    sets[0].SetDefaults(CChartStyleSet::kCodeDefault, true, true);
    // Each rule starts without marks of its own and sets nothing but its frame style, so whatever
    // else shows up in the merged style must come from another set.
    const auto rule = [](int id, int frameStyle) {
        CChartStyleSet set;
        set.SetDefaults(-1, true, false);
        set.m_nRuleKind = CChartStyleSet::kRuleList;
        set.m_nRuleId = id;
        set.m_nFrameStyle = frameStyle;
        return set;
    };
    sets.push_back(rule(-103, 5)); // women
    sets.push_back(rule(-102, 6)); // men
    // The frame style -1 means that this class has none, so it must not hide the women's 5 or the
    // men's 6. The fill needs its mark as well as its colour, since the mark is what makes a
    // colour the style's own.
    CChartStyleSet everyone = rule(-106, -1);
    everyone.m_crFill = 0x00FF00;
    everyone.m_nSetMask |= CChartStyleSet::kMarkFill;
    sets.push_back(everyone);
    sets.push_back(rule(-7, 7));   // a user list: not the preview's
    sets.push_back(rule(-103, 8)); // a second style of the class: the first wins
    struct Case
    {
        int sex;
        int frameStyle;
    };
    // Sex 1 takes the women's frame and 0 the men's. For 2 and 3 no class here gives a frame, so
    // the default's is expected.
    const Case cases[] = {{1, 5}, {0, 6}, {2, sets[0].m_nFrameStyle}, {3, sets[0].m_nFrameStyle}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sex);
        // For sex 1 the frame is 5 from the first women's style and not 8 from the second, the
        // fill comes from the class of everyone, and the corners come from the default. The 7 of
        // the user list must not appear for any sex.
        const CChartStyleSet style = PreviewStyleOf(sets, c.sex);
        EXPECT_EQ(style.m_nFrameStyle, c.frameStyle);
        EXPECT_EQ(style.m_crFill, 0x00FF00u) << "every person's class";
        EXPECT_EQ(style.m_nCornersA, sets[0].m_nCornersA) << "the rest from the default";
    }
    // The merge has to work on a copy. Writing into the first set would carry one person's classes
    // over to the next preview.
    EXPECT_EQ(sets[0].m_crFill, 0xFFFFFFu) << "the default itself is untouched";
}

} // namespace ChartPageRules
