// Stored measurements and the page metrics the options derive from them.
#include "layout/GenOptionsDoc.h"
#include "layout/Measurement.h"

#include <gtest/gtest.h>

namespace {

TEST(MeasurementTest, ConversionsBetweenDialogStoredAndPageUnits)
{
    // The sign of a stored value carries its unit: positive is thousandths of an inch, negative is
    // hundredths of a millimetre. Page units are hundredths of an inch at scale 1.
    struct Case {
        float shown;
        bool metric;
        int stored;
        int pageUnits;
    };
    // 10 mm is 39.37 units and gives 39, while 10.15 mm is 39.96 and gives 40. The last two rows
    // straddle the half: 0.4 goes to 0 and 0.5 goes up to 1.
    const Case cases[] = {
        {1.5f, false, 1500, 150},
        {25.4f, true, -2540, 100},
        {0.5f, false, 500, 50},
        {10.0f, true, -1000, 39},
        {10.15f, true, -1015, 40},
        {0.0f, false, 0, 0},
        {0.004f, false, 4, 0},
        {0.005f, false, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shown << (c.metric ? " mm" : " in"));
        EXPECT_EQ(DisplayValueToMeasure(c.shown, c.metric), c.stored);
        EXPECT_EQ(MeasureToDeviceUnits(c.stored, 1.0), c.pageUnits);
    }
    EXPECT_DOUBLE_EQ(MeasureToDisplayValue(-2540, false), 1.0);
    EXPECT_NEAR(MeasureToDisplayValue(1000, true), 25.4, 1e-6);
    // 1.001 inches are 25.4254 mm, shown as 25.43.
    EXPECT_NEAR(MeasureToDisplayValue(1001, true), 25.43, 1e-6) << "rounded to hundredths of a millimetre";
    EXPECT_DOUBLE_EQ(MeasureToDisplayValue(-2540, true), 25.4);
    EXPECT_DOUBLE_EQ(MeasureToDisplayValue(1500, false), 1.5);
    EXPECT_EQ(MeasureToDeviceUnits(1500, 2.0), 300);
    EXPECT_EQ(MeasureToDeviceUnits(-2540, 0.5), 50);
    // 159.9 is cut to 159 here, where the rounding conversion would give 160. The two functions
    // are not interchangeable.
    EXPECT_EQ(MeasureToPageUnitsTruncated(1599), 159);
    EXPECT_EQ(MeasureToPageUnitsTruncated(-1000), 39);
}

TEST(MeasurementTest, PageMetricsTakeTheLargerMarginAndScaleCircularCharts)
{
    // Margins have to be converted before they are compared, as the stored numbers mix units and
    // signs. Left: 500 is 50 units and -1000 is 39, so 50 wins. Top: -2540 is 100 units against
    // 90.
    CGenOptionsDoc options;
    options.Size(3) = 200;   // horizontal spacing 20
    options.Size(4) = 1000;  // third spacing 100
    options.Size(17) = -508; // vertical spacing: 5.08 mm = 20 units
    options.Size(1) = 100;
    options.Size(8) = 500;   // left: 0.5 in against 10 mm
    options.Size(12) = -1000;
    options.Size(9) = -2540; // top: 25.4 mm against 0.9 in
    options.Size(13) = 900;
    options.CalcPageMetrics();
    EXPECT_EQ(options.m_dLayoutScale, 1.0);
    EXPECT_EQ(options.m_bCircular, 0);
    EXPECT_EQ(options.m_nSectorBits, 0);
    EXPECT_EQ(options.m_nHorzSpacing, 20);
    EXPECT_EQ(options.m_nThirdSpacing, 100);
    EXPECT_EQ(options.m_nVertSpacing, 20);
    // Size 1 lands in entry 0: 100 thousandths of an inch are 10 units.
    EXPECT_EQ(options.m_scaledSizes[0], 10);
    EXPECT_EQ(options.m_margins[0], 50);
    EXPECT_EQ(options.m_margins[1], 100);
    EXPECT_EQ(options.m_margins[2], 0);
    EXPECT_EQ(options.m_bHorizontal, 0);

    // Each switch has its own bit; the third is 8 and the fourth 4.
    const int bits[] = {1, 2, 8, 4};
    for (int sw = 0; sw < 4; ++sw) {
        // A fresh document for each switch, so the bits of earlier rounds cannot add up. Any one
        // of the four switches is enough to make the chart circular.
        CGenOptionsDoc one;
        one.m_sectors[size_t(sw)] = 1;
        one.Size(3) = 200;
        one.CalcPageMetrics();
        EXPECT_EQ(one.m_nSectorBits, bits[sw]) << "switch " << sw + 1;
        EXPECT_EQ(one.m_bCircular, 1);
        // This is 7.2 held as a float and widened to double. It lies just under 7.2, so 20 units
        // come to 143.999996 and are cut to 143, not 144.
        EXPECT_DOUBLE_EQ(one.m_dLayoutScale, 7.199999809265137);
        EXPECT_EQ(one.m_nHorzSpacing, 143) << "20 units times 7.2, truncated";
    }

    CGenOptionsDoc sideways;
    sideways.m_nOrientation = 3;
    sideways.m_nLayoutValue = 42;
    sideways.CalcPageMetrics();
    EXPECT_EQ(sideways.m_bHorizontal, 1);
    EXPECT_EQ(sideways.m_nOrientationCopy, 3);
    EXPECT_EQ(sideways.m_nLayoutValueCopy, 42);
}

TEST(MeasurementTest, CopyOptionsCopiesValuesButNotTheHeldFlagOrSelection)
{
    CGenOptionsDoc source;
    source.m_bHeldByApplication = 1;
    source.m_DatabasePath = QStringLiteral("/data/family.tdb");
    source.m_nOrientation = 1;
    source.m_sectors = {0, 0, 1, 0};
    source.Size(19) = 777;
    source.m_nHorzOverlap = 250;
    source.m_nChartScale = 5000;
    source.m_further11[10] = 11;
    source.m_font1.lfWeight = 700;
    int selection = 0;
    source.m_pSelection = &selection;
    source.m_bOpenedOwnDatabase = 1;
    // Fills the derived values in the source before copying. The copy does not calculate its own,
    // so the sector bits and the scale checked below can only have come across with CopyOptions.
    source.CalcPageMetrics();

    CGenOptionsDoc copy;
    // Set beforehand so that the check for 0 proves the flag is cleared, neither taken from the
    // source nor left as it was.
    copy.m_bHeldByApplication = 1;
    copy.CopyOptions(source);
    EXPECT_EQ(copy.m_bHeldByApplication, 0);
    EXPECT_EQ(copy.m_DatabasePath, source.m_DatabasePath);
    EXPECT_EQ(copy.m_nOrientation, 1);
    EXPECT_EQ(copy.m_sectors, source.m_sectors);
    EXPECT_EQ(copy.Size(19), 777);
    // Size 7 is not set in this test, so 3000 is the value a new document starts with.
    EXPECT_EQ(copy.Size(7), 3000);
    EXPECT_EQ(copy.m_nHorzOverlap, 250);
    EXPECT_EQ(copy.m_nChartScale, 5000);
    EXPECT_EQ(copy.m_further11[10], 11);
    EXPECT_EQ(copy.m_font1.lfWeight, 700);
    // The source points at a local variable of this test; the copy must not share that pointer.
    EXPECT_EQ(copy.m_pSelection, nullptr);
    EXPECT_EQ(copy.m_nSectorBits, 8);
    EXPECT_DOUBLE_EQ(copy.m_dLayoutScale, source.m_dLayoutScale);
    EXPECT_EQ(copy.m_bOpenedOwnDatabase, 1);
}

} // namespace
