// The hidden index entries after a place in report text: one per level of
// the place, each with the rest of the place as its subentry, the region as
// a heading over the particular place; none outside RTF.
#include "RepEntryFixture.h"

#include "reports/PlaceIndexEntries.h"

#include <gtest/gtest.h>

namespace {

CPlaceIndexSettings AllPlaceEntries()
{
    CPlaceIndexSettings settings;
    settings.placeIndex = true;
    settings.intermediateLevels = true;
    settings.sixthLevel = true;
    settings.region = true;
    return settings;
}

} // namespace

TEST(PlaceIndexEntries, IndexEntryHidesItsText)
{
    EXPECT_EQ(FormatIndexEntry(QStringLiteral("Tamworth")), QStringLiteral("{\\xe \\v {Tamworth}}"));
}

TEST(PlaceIndexEntries, EntriesByLevelCountAndParts)
{
    struct Case {
        const char* place;
        int levels;
        const char* expected;
    };
    const Case cases[] = {
        // A three-level place: the town under its own name, then the county
        // with the town as its subentry.
        {"Tamworth, Cheshire, England", 3,
         "{\\xe \\v {Tamworth\\:Cheshire, England}}{\\xe \\v {Cheshire, England\\:Tamworth}}"},
        // One or two parts: the region entry alone, without subentry.
        {"England", 1, "{\\xe \\v {England}}"},
        {"Cheshire, England", 2, "{\\xe \\v {Cheshire, England}}"},
        // Four levels: two peeling steps.
        {"Mill Lane, Tamworth, Cheshire, England", 4,
         "{\\xe \\v {Mill Lane\\:Tamworth, Cheshire, England}}{\\xe \\v {Tamworth\\:Cheshire, England}}"
         "{\\xe \\v {Cheshire, England\\:Mill Lane, Tamworth}}"},
        // More levels than parts: the peeling stops when no ", " is left and
        // the last part stands as an entry of its own; no region entry.
        {"Tamworth, England", 5, "{\\xe \\v {Tamworth\\:England}}{\\xe \\v {England}}"},
        {"", 3, ""},
    };
    RepEntryWorld world(CGenDoc::kRtf);
    for (const Case& c : cases) {
        EXPECT_EQ(FormatPlaceIndexEntries(*world.report, QString::fromUtf8(c.place), c.levels, AllPlaceEntries()),
                  QString::fromUtf8(c.expected))
            << c.place << " levels " << c.levels;
    }
}

TEST(PlaceIndexEntries, EachSwitchKeepsItsOwnEntries)
{
    const QString place = QStringLiteral("Parish Church, Mill Lane, Tamworth, Cheshire, England");
    struct Case {
        bool intermediate;
        bool sixth;
        bool region;
        bool bold;
        const char* expected;
    };
    const Case cases[] = {
        {false, true, false, false, "{\\xe \\v {Parish Church\\:Mill Lane, Tamworth, Cheshire, England}}"},
        {true, false, false, false,
         "{\\xe \\v {Mill Lane\\:Tamworth, Cheshire, England}}{\\xe \\v {Tamworth\\:Cheshire, England}}"
         "{\\xe \\v {Cheshire\\:England}}"},
        {false, false, true, false, "{\\xe \\v {England\\:Parish Church, Mill Lane, Tamworth, Cheshire}}"},
        {false, false, true, true, "{\\xe \\v {{\\b England}\\:Parish Church, Mill Lane, Tamworth, Cheshire}}"},
        {false, true, false, true, "{\\xe \\v {{\\b Parish Church}\\:Mill Lane, Tamworth, Cheshire, England}}"},
    };
    RepEntryWorld world(CGenDoc::kRtf);
    for (const Case& c : cases) {
        CPlaceIndexSettings settings;
        settings.placeIndex = true;
        settings.intermediateLevels = c.intermediate;
        settings.sixthLevel = c.sixth;
        settings.region = c.region;
        settings.boldPlaces = c.bold;
        EXPECT_EQ(FormatPlaceIndexEntries(*world.report, place, 6, settings), QString::fromUtf8(c.expected))
            << c.intermediate << c.sixth << c.region << c.bold;
    }
}

TEST(PlaceIndexEntries, OnlyRtfWithAPlaceIndexGetsEntries)
{
    const QString place = QStringLiteral("Tamworth, Cheshire, England");
    for (const int format : {CGenDoc::kHtml, CGenDoc::kText}) {
        RepEntryWorld world(format);
        EXPECT_EQ(FormatPlaceIndexEntries(*world.report, place, 3, AllPlaceEntries()), QString()) << format;
    }
    RepEntryWorld world(CGenDoc::kRtf);
    CPlaceIndexSettings off = AllPlaceEntries();
    off.placeIndex = false;
    EXPECT_EQ(FormatPlaceIndexEntries(*world.report, place, 3, off), QString());
}

TEST(PlaceIndexEntries, SettingsComeFromTheIndexOptions)
{
    CRepOptionsDoc options;
    options.m_IndexOn = 1;
    options.m_IndexSwitch = {1, 0, 0, 1, 0, 0};
    options.m_IndexEntryForm = 2;
    const CPlaceIndexSettings settings = CPlaceIndexSettings::FromOptions(options);
    EXPECT_TRUE(settings.placeIndex);
    EXPECT_TRUE(settings.intermediateLevels);
    EXPECT_FALSE(settings.sixthLevel);
    EXPECT_TRUE(settings.region);
    EXPECT_TRUE(settings.boldPlaces);
    options.m_IndexEntryForm = 3;
    options.m_IndexOn = 0;
    const CPlaceIndexSettings plain = CPlaceIndexSettings::FromOptions(options);
    EXPECT_FALSE(plain.boldPlaces);
    EXPECT_FALSE(plain.placeIndex);
}
