// The summary's rows: the sex choices, the parent link whose parents are
// shown (never written), the children listed once through every family,
// and where witnessed events stand among the individual's own.
#include "individuals/SummaryRows.h"

#include "model/FamilyDbFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(SummaryRows, SexChoicesAndTheLettersTheyStore)
{
    const struct {
        const char* stored;
        int index;
        const char* written;
    } cases[] = {{"M", 0, "M"}, {"F", 1, "F"}, {"U", 2, "U"}, {"O", 3, "O"}, {"X", -1, "U"}, {"", -1, "U"}, {"m", -1, "U"}};
    for (const auto& c : cases) {
        EXPECT_EQ(SexIndexOfText(QString::fromLatin1(c.stored)), c.index) << c.stored;
        EXPECT_EQ(SexTextOfIndex(c.index), QString::fromLatin1(c.written)) << c.stored;
    }
}

TEST(SummaryRows, TheShownParentLinkIsThePreferredElseTheLast)
{
    const QList<ParentLinkInfo> none = {{11, 101, 0}, {12, 102, 0x400}, {13, 103, 0}};
    EXPECT_EQ(ChooseShownParentLink(none, false), 2);
    const QList<ParentLinkInfo> preferred = {{11, 101, 0}, {12, 102, kChildLinkPreferred}, {13, 103, 0}};
    EXPECT_EQ(ChooseShownParentLink(preferred, false), 1);
    // Only the preferred bit counts, not its neighbours.
    const QList<ParentLinkInfo> otherBits = {{11, 101, 0x200}, {12, 102, 0x80}};
    EXPECT_EQ(ChooseShownParentLink(otherBits, false), 1);
    EXPECT_EQ(ChooseShownParentLink({}, false), -1);
    // With the citing-source filter on: the first link the selection holds.
    QList<ParentLinkInfo> filtered = preferred;
    filtered[0].selected = false;
    filtered[1].selected = false;
    EXPECT_EQ(ChooseShownParentLink(filtered, true), 2);
    filtered[2].selected = false;
    EXPECT_EQ(ChooseShownParentLink(filtered, true), -1);
}

TEST(SummaryRows, AChildReachedThroughTwoFamiliesIsListedOnce)
{
    // Child 5 is in families 1 (current) and 2; child 6 only in 2; child 7
    // first through 2, then through the current family.
    const QList<ChildLinkInfo> links = {{5, 1, 0}, {6, 2, 0}, {5, 2, 0}, {7, 2, kChildLinkHidden}, {7, 1, 0}};
    const QList<ChildRowInfo> rows = CollectChildRows(links, 1);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (ChildRowInfo{5, 1, false, false}));
    EXPECT_EQ(rows[1], (ChildRowInfo{6, 2, true, false}));
    EXPECT_EQ(rows[2], (ChildRowInfo{7, 1, false, true}));
    // No current family: every child is marked; the first family is shown.
    const QList<ChildRowInfo> noCurrent = CollectChildRows(links, 0);
    ASSERT_EQ(noCurrent.size(), 3);
    EXPECT_EQ(noCurrent[2], (ChildRowInfo{7, 2, true, true}));
}

TEST(SummaryRows, WitnessEntriesKeepTheOrderOfTheirDates)
{
    QList<WitnessEntry> entries;
    for (const WitnessEntry& entry : {WitnessEntry{1, 10, 190001010}, WitnessEntry{2, 20, 180001010},
             WitnessEntry{3, 30, 190001010}, WitnessEntry{4, 40, 0}})
        InsertWitnessEntry(entries, entry);
    QList<int> order;
    for (const WitnessEntry& entry : entries)
        order << entry.witness;
    // An equal date goes after the one already there.
    EXPECT_EQ(order, (QList<int>{4, 2, 1, 3}));
}

TEST(SummaryRows, WitnessedEventsStandBeforeTheFirstLaterEvent)
{
    constexpr int kBasic = 0x80;
    constexpr int kAttribute = 0x400;
    const QList<SummaryEventInfo> events = {
        {1, 180001010, kBasic, false},      // birth
        {1246576929 + 3, 0, 0, true},       // a placeholder
        {2, 185001010, kAttribute, false},  // an attribute, not basic
        {3, 190001010, 0, false},           // another event
        {4, 195001010, kBasic | kAttribute, false},
    };
    const QList<WitnessEntry> witnesses = {{1, 70, 170001010}, {2, 80, 185001010}, {3, 90, 199901010}};
    EXPECT_EQ(ArrangeSummaryGrid(events, witnesses, {}), (QList<int>{-70, 1, 1246576932, -80, 2, 3, 4, -90}));
    // Attributes that are not basic are left out when asked.
    SummaryGridOptions hide;
    hide.hideAttributes = true;
    EXPECT_EQ(ArrangeSummaryGrid(events, witnesses, hide), (QList<int>{-70, 1, 1246576932, -80, 3, 4, -90}));
    // Basic events sorting first take no witness before them.
    SummaryGridOptions basicFirst;
    basicFirst.sortBasicEventsFirst = true;
    EXPECT_EQ(ArrangeSummaryGrid(events, witnesses, basicFirst), (QList<int>{1, 1246576932, -70, -80, 2, 3, 4, -90}));
}

class SummaryRowsDbTest : public FamilyDbTest
{
};

TEST_F(SummaryRowsDbTest, ChildLinksAndWitnessesAreReadWithoutMissingRows)
{
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Sex]) VALUES (1, 'A', 'M'), (2, 'B', 'F'), (3, 'C', 'M')"));
    db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([ID], [Child Ref], [Family Ref], [Flags])"
                               " VALUES (1, 2, 7, 0), (2, 99, 7, 0), (3, 3, 7, 1024), (4, 3, 8, 0), (5, 1, 9, 0)"));
    const QList<ChildLinkInfo> links = ReadChildLinks(*db, {8, 7});
    ASSERT_EQ(links.size(), 3);
    EXPECT_EQ(links[0].child, 3);
    EXPECT_EQ(links[0].family, 8);
    EXPECT_EQ(links[1].child, 2);
    EXPECT_EQ(links[2].child, 3);
    EXPECT_EQ(links[2].flags, 1024);

    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Sort Date]) VALUES (50, 'BIRT', 2, 190001010), (51, 'DEAT', 2, 180001010)"));
    db->Execute(QStringLiteral("INSERT INTO [Witnesses] ([ID], [Event ID], [Ind ID], [Surety]) VALUES (1, 50, 1, 8), (2, 51, 1, 0), (3, 77, 1, 0), (4, 50, 3, 0)"));
    const QList<WitnessEntry> entries = ReadWitnessEntries(*db, 1);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].event, 51);
    EXPECT_FALSE(entries[0].isPrivate);
    EXPECT_EQ(entries[1].event, 50);
    EXPECT_TRUE(entries[1].isPrivate);
    EXPECT_TRUE(ReadWitnessEntries(*db, 1, [](int event) { return event != 50 && event != 51; }).isEmpty());
}

} // namespace
