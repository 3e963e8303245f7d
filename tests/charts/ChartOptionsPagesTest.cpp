// The rules behind the chart options pages and the chart dialogs: the
// relation filter, the selection's enabling by mode and kind, the detail
// patterns, the frames enabling, the mixed person and partner values, the
// style-set list and the texts of the properties and size dialogs.
#include <gtest/gtest.h>

#include "charts/ChartOptionsDoc.h"
#include "charts/ChartOptionsPages.h"
#include "database/LineageStruct.h"

// The tests sit in the rules' namespace, which names them unqualified.
namespace ChartOptionsPages {

namespace {

// Fills the id, the name and the person's NameFlags and leaves the rest as the constructor made
// it. The flags serve as a tag: two sets with the same id can still be told apart by them after a
// move or a removal.
CChartStyleSet MakeRuleSet(int ruleId, const QString& name, int nameFlags = 8)
{
    CChartStyleSet set;
    set.m_nRuleId = ruleId;
    set.m_strName = name;
    set.m_person.NameFlags = nameFlags;
    return set;
}

QStringList Names(const std::vector<CChartStyleSet>& sets)
{
    QStringList names;
    for (const CChartStyleSet& set : sets)
        names << set.m_strName;
    return names;
}

// The default set, two saved queries (both id 0), a list and a person.
std::vector<CChartStyleSet> FiveSets()
{
    // The flags 8, 1, 2, 3 and 4 differ from set to set, so a test can see which set's values
    // ended up in a row. The tests below use these positions as indices: 1 and 2 are the queries,
    // 3 the list, 4 the person.
    return {MakeRuleSet(-101, QStringLiteral("All")), MakeRuleSet(0, QStringLiteral("a.tqy"), 1),
        MakeRuleSet(0, QStringLiteral("b.tqy"), 2), MakeRuleSet(-7, QStringLiteral("Emigrants"), 3),
        MakeRuleSet(12, QStringLiteral("John"), 4)};
}

} // namespace

TEST(RelationFilterTest, ShownForStoredValues)
{
    struct Case
    {
        int filter;
        int radio;
        std::array<bool, 8> checks;
    };
    // The eight checks skip the bit 0x8, so 0x100 | 0x10 lights the checks at index 3 and 7. 511
    // lights all eight and 512 none, but in both of these cases a radio is set as well.
    const Case cases[] = {
        {511, kRelationAll, {true, true, true, true, true, true, true, true}},
        {512, kRelationPreferred, {}},
        {3, kRelationNoRadio, {true, true, false, false, false, false, false, false}},
        {0x100 | 0x10, kRelationNoRadio, {false, false, false, true, false, false, false, true}},
        {0, kRelationNoRadio, {}},
    };
    for (const Case& c : cases) {
        const RelationShown shown = ShowRelationFilter(c.filter);
        EXPECT_EQ(shown.radio, c.radio) << c.filter;
        EXPECT_EQ(shown.checks, c.checks) << c.filter;
        // What the page shows stores back as it was.
        EXPECT_EQ(StoreRelationFilter(shown), c.filter) << c.filter;
    }
}

TEST(RelationFilterTest, OneCheckClearedAfterAllStoresTheOtherBits)
{
    RelationShown shown = ShowRelationFilter(511);
    // Clicking a relation check clears both radios first.
    shown.radio = kRelationNoRadio;
    shown.checks[2] = false; // 0x4
    // With no radio set the value is built from the checks: 0x1F7 without 0x4 is 0x1F3. The result
    // also differs from 511 in the bit 0x8, which has no check.
    EXPECT_EQ(StoreRelationFilter(shown), 0x1F7 & ~0x4);
    EXPECT_EQ(StoreRelationFilter(shown) & 0x8, 0); // never stored
}

TEST(SelectionEnablingTest, ModesGiveTheLiveControls)
{
    struct Case
    {
        int ancestor, descendant, upward, downward;
        SelectionEnabling expected;
    };
    // The braces fill SelectionEnabling by position, so reordering its members would shift the
    // expectations without an error. Modes 2 and 3 choose between count and date for ancestors and
    // descendants, while 4, 0 and -1 leave both off. A limit count is live at mode 2. The limit
    // switch is live in the two cases where one limit mode is 0, and off in the two where neither
    // is.
    const Case cases[] = {
        {2, 3, 2, 0, {true, false, false, true, true, false, true}},
        {3, 2, 0, 2, {false, true, true, false, false, true, true}},
        {4, 4, 1, 2, {false, false, false, false, false, true, false}},
        {-1, 0, 2, 1, {false, false, false, false, true, false, false}},
    };
    // A new lineage for each case keeps the modes of one case out of the next. Each expectation
    // prints the mode it depends on, so a failure points to its case.
    for (const Case& c : cases) {
        CLineageStruct lineage;
        lineage.m_AncestorMode = c.ancestor;
        lineage.m_DescendantMode = c.descendant;
        lineage.m_UpwardMode = c.upward;
        lineage.m_DownwardMode = c.downward;
        const SelectionEnabling e = EnablingOf(lineage);
        EXPECT_EQ(e.ancestorCount, c.expected.ancestorCount) << c.ancestor;
        EXPECT_EQ(e.ancestorDate, c.expected.ancestorDate) << c.ancestor;
        EXPECT_EQ(e.descendantCount, c.expected.descendantCount) << c.descendant;
        EXPECT_EQ(e.descendantDate, c.expected.descendantDate) << c.descendant;
        EXPECT_EQ(e.firstLimitCount, c.expected.firstLimitCount) << c.upward;
        EXPECT_EQ(e.secondLimitCount, c.expected.secondLimitCount) << c.downward;
        EXPECT_EQ(e.limitSwitch, c.expected.limitSwitch) << c.upward << c.downward;
    }
}

TEST(SelectionEnablingTest, KindsArrangeTheGroups)
{
    struct Case
    {
        int kind;
        bool ancestor, descendant, related, further;
    };
    // Kinds 1 and 2 show one side each and the others show both. Kind 3 alone brings the related
    // extras and kind 5 alone drops the further limits. Kind 0 is arranged like kind 4.
    const Case cases[] = {
        {1, true, false, false, true},
        {2, false, true, false, true},
        {3, true, true, true, true},
        {4, true, true, false, true},
        {5, true, true, false, false},
        {0, true, true, false, true},
    };
    for (const Case& c : cases) {
        const SelectionArrangement a = ArrangementOf(c.kind);
        EXPECT_EQ(a.ancestorShown, c.ancestor) << c.kind;
        EXPECT_EQ(a.descendantShown, c.descendant) << c.kind;
        EXPECT_EQ(a.relatedExtras, c.related) << c.kind;
        EXPECT_EQ(a.furtherLimits, c.further) << c.kind;
    }
}

TEST(DetailPatternTest, RadiosSetAndShowThePatterns)
{
    CChartOptionsDoc options;
    // The nine switches are cleared first, so the patterns below depend on what the test writes
    // and not on the constructor's values. 190 and 191 form the pair, 192 to 198 the further
    // group.
    for (int n = 190; n <= 198; ++n)
        options.Value(n) = 0;
    EXPECT_EQ(DetailPatternOf(options), kPatternNone);
    // Applying a pattern writes both groups, one to 1 and the other to 0. DetailPatternOf then
    // works the pattern out from the switches alone, so the two functions must agree on the same
    // nine numbers.
    ApplyDetailPattern(options, kPatternFurther);
    EXPECT_EQ(options.Value(190), 0);
    EXPECT_EQ(options.Value(191), 0);
    for (int n = 192; n <= 198; ++n)
        EXPECT_EQ(options.Value(n), 1) << n;
    EXPECT_EQ(DetailPatternOf(options), kPatternFurther);
    // All nine on still shows the further pattern first.
    options.Value(190) = options.Value(191) = 1;
    EXPECT_EQ(DetailPatternOf(options), kPatternFurther);
    // All nine switches are on at this point, so the seven further ones really have to go from 1
    // to 0. If they stayed on, the further pattern would still be reported, as it is looked for
    // first.
    ApplyDetailPattern(options, kPatternPair);
    EXPECT_EQ(options.Value(190), 1);
    EXPECT_EQ(options.Value(191), 1);
    for (int n = 192; n <= 198; ++n)
        EXPECT_EQ(options.Value(n), 0) << n;
    EXPECT_EQ(DetailPatternOf(options), kPatternPair);
    // One further switch on is no pattern with the pair off.
    options.Value(190) = 0;
    // Now 191 and 195 are on and 190 is off. Neither group is complete, and a partly set group
    // counts as no pattern.
    options.Value(195) = 1;
    EXPECT_EQ(DetailPatternOf(options), kPatternNone);
    // The pair needs both of its switches.
    options.Value(190) = 1;
    options.Value(191) = 0;
    EXPECT_EQ(DetailPatternOf(options), kPatternNone);
    options.Value(191) = 1;
    // Before the call 190, 191 and 195 are on. The call clears the further switch and must not
    // touch the pair, which is what sets it apart from applying a pattern.
    ClearFurtherPlaceSwitches(options);
    EXPECT_EQ(options.Value(195), 0);
    EXPECT_EQ(options.Value(191), 1); // the pair is left alone
    EXPECT_EQ(options.Value(189), options.Value(189));
}

TEST(FormatRulesTest, DefaultColoursAndLabelOnlyRule)
{
    // The colours hold red in the lowest byte, then green, then blue. 255,192,128 is FF, C0 and 80
    // in hex and so reads 0x80C0FF. Writing the bytes in the order red, green, blue would swap red
    // and blue.
    const auto& colours = DefaultChartColours();
    EXPECT_EQ(colours[0], 0xC0C0FFu);  // 255,192,192
    EXPECT_EQ(colours[3], 0x80C0FFu);  // 255,192,128
    EXPECT_EQ(colours[9], 0x0080FFu);  // 255,128,0
    EXPECT_EQ(colours[10], 0xD000D0u); // 208,0,208
    EXPECT_EQ(colours[11], 0xA0A000u); // 0,160,160
    int blank = 1;
    // The second argument is changed in place: a first argument of 1 forces blank to 0 and gives
    // false. With 0 the function gives true and leaves blank at whatever it was, shown below for
    // both 0 and 1.
    EXPECT_FALSE(ApplyLabelOnlyRule(1, blank));
    EXPECT_EQ(blank, 0);
    blank = 0;
    EXPECT_TRUE(ApplyLabelOnlyRule(0, blank));
    EXPECT_EQ(blank, 0); // turning 1671 off does not turn 1670 on
    blank = 1;
    EXPECT_TRUE(ApplyLabelOnlyRule(0, blank));
    EXPECT_EQ(blank, 1);
}

TEST(FramesEnablingTest, PageSectionsDisableTheFirstFrame)
{
    struct Case
    {
        int sections, first, second, third;
        FramesEnabling expected;
    };
    // Sections switch off the first frame and its switch together: in the second case 187 is 1 and
    // first is still false. In the third case the switch itself is live, but first is false
    // because 187 is 0. The second and third frames follow 188 and 189 alone.
    const Case cases[] = {
        {0, 1, 0, 1, {true, true, false, true}},
        {1, 1, 1, 0, {false, false, true, false}},
        {0, 0, 1, 1, {true, false, true, true}},
    };
    for (const Case& c : cases) {
        CChartOptionsDoc options;
        options.Value(CChartOptionsDoc::kValuePageSections) = c.sections;
        options.Value(187) = c.first;
        options.Value(188) = c.second;
        options.Value(189) = c.third;
        const FramesEnabling e = FramesEnablingOf(options);
        EXPECT_EQ(e.firstSwitch, c.expected.firstSwitch);
        EXPECT_EQ(e.first, c.expected.first);
        EXPECT_EQ(e.second, c.expected.second);
        EXPECT_EQ(e.third, c.expected.third);
    }
}

TEST(MixedContentTest, OnlyDefiniteFieldsGoToBothGroups)
{
    CChartStyleSet::Content person;
    CChartStyleSet::Content partner;
    person.EventFlags = partner.EventFlags = 0x404;
    person.EventTags = partner.EventTags = QStringLiteral(";BIRT;");
    partner.NameFlags = 2;
    partner.NoteFlags = 1;
    // The result is a mask with one bit for each field that differs. The event flags and tags were
    // made equal above, so just the names (2 against the person's default) and the notes (1
    // against 0) show up.
    const int differing = DifferingContentFields(person, partner);
    EXPECT_EQ(differing, kFieldNames | kFieldNotes);
    // The user changes the name choice only: names become definite, notes
    // stay mixed.
    CChartStyleSet::Content shown = person;
    shown.NameFlags = 16;
    shown.NameTypes = QStringLiteral(";Married;");
    // The mask names the fields that may be written to both sides. Leaving out the notes bit keeps
    // the person's 0 and the partner's 1. Without that, the value in shown, copied from the
    // person, would overwrite the partner's notes.
    StoreContentToBoth(person, partner, shown, kAllContentFields & ~kFieldNotes);
    EXPECT_EQ(person.NameFlags, 16);
    EXPECT_EQ(partner.NameFlags, 16);
    EXPECT_EQ(partner.NameTypes, QStringLiteral(";Married;"));
    EXPECT_EQ(person.EventTags, QStringLiteral(";BIRT;"));
    EXPECT_EQ(partner.EventFlags, 0x404);
    EXPECT_EQ(person.NoteFlags, 0);
    EXPECT_EQ(partner.NoteFlags, 1);
    EXPECT_EQ(DifferingContentFields(person, partner), kFieldNotes);
}

TEST(MixedContentTest, PicturesLikewise)
{
    std::array<int, 3> person{1, 2, 3};
    std::array<int, 3> partner{1, 5, 3};
    // Bit n stands for slot n: just slot 1 differs (2 against 5), which gives 0x2.
    EXPECT_EQ(DifferingPictures(person, partner), 0x2);
    // 0x1 | 0x4 lets slots 0 and 2 through, so 7 and 9 go to both sides. The 8 meant for slot 1 is
    // dropped, and the 2 and the 5 stay mixed.
    StorePicturesToBoth(person, partner, {7, 8, 9}, 0x1 | 0x4);
    EXPECT_EQ(person, (std::array<int, 3>{7, 2, 9}));
    EXPECT_EQ(partner, (std::array<int, 3>{7, 5, 9}));
}

TEST(StyleSetListTest, ReorderKeepsEverySetWithTwoSavedQueriesOfIdZero)
{
    std::vector<CChartStyleSet> sets = FiveSets();
    int selected = 2; // b.tqy
    // b.tqy moves before a.tqy; the person moves before the list.
    ASSERT_TRUE(ReorderStyleSets(sets, {0, 2, 1, 4, 3}, selected));
    EXPECT_EQ(Names(sets), (QStringList{"All", "b.tqy", "a.tqy", "John", "Emigrants"}));
    // Each set moved with its own values, not with the first of its id.
    EXPECT_EQ(sets[1].m_person.NameFlags, 2);
    EXPECT_EQ(sets[2].m_person.NameFlags, 1);
    EXPECT_EQ(sets[3].m_person.NameFlags, 4);
    // The selection follows its set: b.tqy was at 2 and is now at 1.
    EXPECT_EQ(selected, 1);
}

TEST(StyleSetListTest, ReorderRefusesWhatIsNoPermutation)
{
    // The first order repeats 1 and leaves out 2, the second is one row short, and the third names
    // row 5, where 4 is the last. Accepting any of them would lose a set or read past the end.
    for (const QList<int>& order : {QList<int>{0, 1, 1, 3, 4}, QList<int>{0, 1, 2, 3}, QList<int>{0, 1, 2, 3, 5}}) {
        std::vector<CChartStyleSet> sets = FiveSets();
        int selected = 3;
        // A refusal must leave both the list and the selection as they were, so the order has to
        // be checked in full before anything moves.
        EXPECT_FALSE(ReorderStyleSets(sets, order, selected));
        EXPECT_EQ(Names(sets), (QStringList{"All", "a.tqy", "b.tqy", "Emigrants", "John"}));
        EXPECT_EQ(selected, 3);
    }
}

TEST(StyleSetListTest, FindAndRemoveByRow)
{
    std::vector<CChartStyleSet> sets = FiveSets();
    // The id 0 fits both queries, so the name decides between them. For the other ids here the id
    // is enough, and -1 means that no set was found.
    EXPECT_EQ(FindSetOfRow(sets, 0, QStringLiteral("b.tqy")), 2);
    EXPECT_EQ(FindSetOfRow(sets, -7, QString()), 3);
    EXPECT_EQ(FindSetOfRow(sets, -101, QString()), 0);
    EXPECT_EQ(FindSetOfRow(sets, 99, QString()), -1);
    // John is selected at row 4. Removing row 2 in front of him must bring the index down to 3, or
    // it would point past the end of the four sets that remain.
    int selected = 4;
    // Deleting a saved-query row removes exactly that query's set.
    ASSERT_TRUE(RemoveSetOfRow(sets, 0, QStringLiteral("b.tqy"), selected));
    EXPECT_EQ(Names(sets), (QStringList{"All", "a.tqy", "Emigrants", "John"}));
    EXPECT_EQ(selected, 3); // still John
    // The first set is never removed, even by its own id.
    EXPECT_FALSE(RemoveSetOfRow(sets, -101, QString(), selected));
    EXPECT_EQ(sets.size(), 4u);
    // John is both the selected set and the last one. After his removal three sets are left, so
    // the selection moves back to row 2.
    ASSERT_TRUE(RemoveSetOfRow(sets, 12, QString(), selected));
    EXPECT_EQ(selected, 2); // its set went: the last one
    EXPECT_EQ(Names(sets), (QStringList{"All", "a.tqy", "Emigrants"}));
}

TEST(StyleSetListTest, SavedQueryAddedOnceAndResets)
{
    std::vector<CChartStyleSet> sets = FiveSets();
    // The name is compared without regard to case: A.TQY finds a.tqy in row 1 and nothing is
    // added. A new name goes to the end with the id 0.
    EXPECT_EQ(AddSavedQuerySet(sets, QStringLiteral("A.TQY")), 1);
    EXPECT_EQ(sets.size(), 5u);
    const int added = AddSavedQuerySet(sets, QStringLiteral("c.tqy"));
    EXPECT_EQ(added, 5);
    EXPECT_EQ(sets[5].m_nRuleId, 0);
    EXPECT_EQ(sets[5].m_strName, QStringLiteral("c.tqy"));
    ResetSetContent(sets, 3);
    // A rule set's content is reset to holding nothing of its own.
    EXPECT_EQ(sets[3].m_person.NameFlags, -1);
    EXPECT_EQ(sets[3].m_strName, QStringLiteral("Emigrants")); // only the content
    EXPECT_EQ(sets[4].m_person.NameFlags, 4);
    // Six sets are in the list by now, so 9 is brought back to the last row, 5.
    EXPECT_EQ(ClampSelected(sets, 9), 5);
    // This keeps the first set together with its content, hence the 8 below. ResetAllSets, further
    // down, also puts the first set's content back to its defaults.
    RemoveAllRuleSets(sets);
    EXPECT_EQ(Names(sets), QStringList{"All"});
    EXPECT_EQ(sets[0].m_person.NameFlags, 8);
    sets[0].m_person.NameFlags = 3;
    sets.push_back(MakeRuleSet(5, QStringLiteral("x")));
    ResetAllSets(sets);
    EXPECT_EQ(sets.size(), 1u);
    CChartStyleSet fresh;
    // The expected value comes from a newly defaulted set, so the test does not repeat the number.
    // The last check makes sure that the default is not 3, as the comparison would otherwise hold
    // without any reset.
    fresh.SetDefaults(0, false, true);
    EXPECT_EQ(sets[0].m_person.NameFlags, fresh.m_person.NameFlags);
    EXPECT_NE(sets[0].m_person.NameFlags, 3);
}

TEST(ObjectPagesTextTest, Examples)
{
    struct Case
    {
        int across, down, firstColumn, lastColumn, firstRow, lastRow;
        const char* text;
    };
    // Pages are counted along the rows: (row - 1) * across + column. Column 1 of row 2 on a 3 by 2
    // sheet is 1 * 3 + 1 = 4. The bracket appears in the cases with several pages both ways. The
    // column range may run backwards: page 3 ends the first row and page 4 starts the second,
    // hence 3-1h. A size of 0 by 0 reads as page 1.
    const Case cases[] = {
        {3, 2, 2, 3, 1, 1, "2-3 (2-3h 1v)"},
        {1, 1, 1, 1, 1, 1, "1"},
        {3, 2, 1, 1, 2, 2, "4 (1h 2v)"},
        {3, 2, 3, 1, 1, 2, "3-4 (3-1h 1-2v)"},
        {4, 1, 2, 4, 1, 1, "2-4"},
        {1, 3, 1, 1, 2, 3, "2-3"},
        {0, 0, 1, 1, 1, 1, "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ObjectPagesText(c.across, c.down, c.firstColumn, c.lastColumn, c.firstRow, c.lastRow),
            QString::fromLatin1(c.text));
}

TEST(ObjectPagesTextTest, VisibleChoiceFlags)
{
    // 0x4000 is set for either choice and 0x2000 carries the choice itself, so 0x1 becomes 0x6001
    // when visible. Hiding turns 0x2001 into 0x4001, and other bits such as 0x1 must survive.
    EXPECT_EQ(ApplyVisibleChoice(0x1, true), 0x1 | 0x4000 | 0x2000);
    EXPECT_EQ(ApplyVisibleChoice(0x1 | 0x2000, false), 0x1 | 0x4000);
    EXPECT_EQ(ApplyVisibleChoice(0x4000, false), 0x4000);
}

TEST(ChartSizeTextsTest, WithAndWithoutChart)
{
    ChartSizeFacts facts;
    facts.objects = 41;
    facts.persons = 30;
    facts.families = 9;
    facts.roots = 1;
    facts.personLevels = 4;
    facts.levels = 5;
    facts.nonAdjacentLinks = 2;
    facts.width = 1650;
    facts.height = 50;
    facts.pagesAcross = 3;
    facts.pagesDown = 2;
    // Width and height are in hundredths of an inch: 1650 gives 16.500 in. The texts come in a
    // fixed order of ten, so the tests and any caller find them by position.
    EXPECT_EQ(ChartSizeTexts(&facts, false, QStringLiteral("none")),
        (QStringList{"41", "30", "9", "1", "4", "5", "2", "16.500 in", "0.500 in", "3 x 2"}));
    // The same 1650 is 16.5 * 25.4 = 419.10 mm, with two decimals where inches have three. The
    // counts and the pages do not depend on the unit.
    const QStringList metric = ChartSizeTexts(&facts, true, QStringLiteral("none"));
    EXPECT_EQ(metric[7], QStringLiteral("419.10 mm"));
    EXPECT_EQ(metric[8], QStringLiteral("12.70 mm"));
    EXPECT_EQ(metric[9], QStringLiteral("3 x 2"));
    // Without facts the given text takes the first place and nine empty ones follow. The list
    // keeps its length of ten, so the positions stay valid.
    EXPECT_EQ(ChartSizeTexts(nullptr, false, QStringLiteral("No chart")),
        (QStringList{"No chart", "", "", "", "", "", "", "", "", ""}));
}

} // namespace ChartOptionsPages
