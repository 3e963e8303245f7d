// The icon a chart style's picture group shows on the content page and how
// a chosen or removed icon is stored, per group and for person and partner
// together.
#include <gtest/gtest.h>

#include "charts/ChartOptionsPages.h"
#include "charts/ChartStyleSet.h"

namespace {

using ChartOptionsPages::ChartIconChoice;

// File and number lists run in parallel: entry i of one belongs to entry i of the other. They may
// differ in length, which is how a file without a number is set up.
CChartStyleSet IconStyle(const QStringList& personFiles, const QList<int>& personNumbers, const QStringList& partnerFiles,
    const QList<int>& partnerNumbers)
{
    CChartStyleSet set;
    set.m_personExtras.IconFiles = personFiles;
    set.m_personExtras.IconNumbers = personNumbers;
    set.m_partnerExtras.IconFiles = partnerFiles;
    set.m_partnerExtras.IconNumbers = partnerNumbers;
    // The family gets the same icon in every style built here, so a 7 still found after a call
    // shows that the family group was left alone.
    set.m_familyExtras.IconFiles = {QStringLiteral("f.ico")};
    set.m_familyExtras.IconNumbers = {7};
    return set;
}

TEST(ChartIconChoiceTest, TheIconAGroupShows)
{
    const QString a = QStringLiteral("a.ico"), b = QStringLiteral("b.ico");
    struct Case
    {
        const char* what;
        CChartStyleSet set;
        // 0 is the person, 1 the partner, 2 person and partner together, 3 the family.
        int mode;
        ChartIconChoice shown;
    };
    // A single group shows its first entry: files {a, b} with numbers {2, 3} give a, 2. Mode 2
    // shows an icon only when both groups hold the same lists; {a} against {a, b} gives none
    // although the first entries agree.
    const Case cases[] = {
        {"person", IconStyle({a, b}, {2, 3}, {b}, {1}), 0, {a, 2}},
        {"partner", IconStyle({a}, {2}, {b}, {1}), 1, {b, 1}},
        {"family", IconStyle({a}, {2}, {b}, {1}), 3, {QStringLiteral("f.ico"), 7}},
        {"both alike", IconStyle({a}, {2}, {a}, {2}), 2, {a, 2}},
        {"both, other number", IconStyle({a}, {2}, {a}, {3}), 2, {}},
        {"both, other files", IconStyle({a}, {2}, {a, b}, {2, 3}), 2, {}},
        {"a file without a number", IconStyle({a}, {}, {a}, {}), 0, {}},
        {"none", IconStyle({}, {}, {}, {}), 2, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChartOptionsPages::ShownIcon(c.set, c.mode), c.shown) << c.what;
}

TEST(ChartIconChoiceTest, AChosenIconGoesToItsGroupOrToPersonAndPartner)
{
    const QString a = QStringLiteral("a.ico"), c = QStringLiteral("c.ico");
    CChartStyleSet person = IconStyle({a, a}, {2, 3}, {a}, {1});
    // The new icon replaces the whole list: two entries, 2 and 3, become the single entry c, 4.
    ChartOptionsPages::StoreIcon(person, 0, {c, 4});
    EXPECT_EQ(person.m_personExtras.IconFiles, QStringList{c});
    EXPECT_EQ(person.m_personExtras.IconNumbers, QList<int>{4});
    EXPECT_EQ(person.m_partnerExtras.IconNumbers, QList<int>{1}) << "the partner's stays";
    EXPECT_EQ(person.m_familyExtras.IconNumbers, QList<int>{7});

    CChartStyleSet both = IconStyle({a}, {2}, {a}, {3});
    // The two groups differ here, so mode 2 shows no icon; storing that empty choice back must not
    // wipe the differing icons.
    ChartOptionsPages::StoreIcon(both, 2, {});
    EXPECT_EQ(both.m_personExtras.IconNumbers, QList<int>{2}) << "no icon chosen for both: both stay";
    EXPECT_EQ(both.m_partnerExtras.IconNumbers, QList<int>{3});
    // Number 0 together with a file is a real icon and is written to both groups.
    ChartOptionsPages::StoreIcon(both, 2, {c, 0});
    EXPECT_EQ(both.m_personExtras.IconFiles, QStringList{c});
    EXPECT_EQ(both.m_partnerExtras.IconFiles, QStringList{c});
    EXPECT_EQ(both.m_partnerExtras.IconNumbers, QList<int>{0});

    CChartStyleSet family = IconStyle({a}, {2}, {a}, {2});
    // Unlike in mode 2, an empty choice for a single group empties its list.
    ChartOptionsPages::StoreIcon(family, 3, {});
    EXPECT_TRUE(family.m_familyExtras.IconFiles.isEmpty()) << "one group given no icon has none";
    EXPECT_EQ(family.m_personExtras.IconNumbers, QList<int>{2});

    CChartStyleSet cleared = IconStyle({a}, {2}, {a}, {2});
    // Removing icons from both groups takes this separate call, since an empty choice stored in
    // mode 2 changes nothing.
    ChartOptionsPages::ClearIcons(cleared, 2);
    EXPECT_TRUE(cleared.m_personExtras.IconFiles.isEmpty());
    EXPECT_TRUE(cleared.m_partnerExtras.IconNumbers.isEmpty());
    EXPECT_EQ(cleared.m_familyExtras.IconNumbers, QList<int>{7});
}

} // namespace
