// Box texts measured in page units: the widths and cuts kept for later
// measures are those a fresh measure gives, font by font, on any thread.
#include "charts/BoxFonts.h"
#include "platform/LogFontEx.h"

#include <gtest/gtest.h>

#include <QString>

#include <thread>
#include <utility>
#include <vector>

namespace {

CLogFontEx BoxMeasureTestFont(int weight, bool italic)
{
    CLogFontEx font;
    font.lfHeight = -100;
    font.lfWeight = weight;
    font.lfItalic = italic;
    font.lfFaceName = QStringLiteral("DejaVu Sans");
    return font;
}

// One run of measures: the same texts in a regular, a bold and an italic
// font at two scales, then cuts of one text at two widths.
std::vector<int> BoxMeasureRun(bool boldFirst)
{
    const QString texts[] = {QStringLiteral("Mary Ann Worthington"), QStringLiteral("b. 12 Mar 1801, Lower Slaughter")};
    std::vector<int> out;
    const auto measureAll = [&](int weight, bool italic) {
        for (const double scale : {1.0, 2.0}) {
            const CBoxTextMeasure measure(BoxMeasureTestFont(weight, italic), scale);
            for (const QString& text : texts)
                out.push_back(measure.Width(text));
            out.push_back(measure.Height());
        }
    };
    if (boldFirst) {
        measureAll(700, false);
        measureAll(400, false);
    } else {
        measureAll(400, false);
        measureAll(700, false);
    }
    measureAll(400, true);
    const CBoxTextMeasure measure(BoxMeasureTestFont(400, false), 1.0);
    for (const int width : {60, 400, 60}) {
        QString text = texts[1];
        const QString rest = measure.Fit(text, width, 0);
        out.push_back(int(text.size()));
        out.push_back(int(rest.size()));
    }
    return out;
}

TEST(BoxTextMeasureTest, KeptWidthsAndCutsAreThoseOfAFreshMeasure)
{
    const std::vector<int> here = BoxMeasureRun(false);
    // Measured again on this thread: from the kept widths.
    EXPECT_EQ(BoxMeasureRun(false), here);
    // Measured afresh on a thread of its own, the bold font first.
    CBoxTextMeasure::ForgetKeptWidths();
    std::vector<int> fresh;
    std::thread([&fresh] { fresh = BoxMeasureRun(true); }).join();
    ASSERT_EQ(fresh.size(), here.size());
    // The bold widths came first there: put them in this run's order.
    std::vector<int> reordered(fresh.begin() + 6, fresh.begin() + 12);
    reordered.insert(reordered.end(), fresh.begin(), fresh.begin() + 6);
    reordered.insert(reordered.end(), fresh.begin() + 12, fresh.end());
    EXPECT_EQ(reordered, here);

    // The fonts are told apart: bold is wider than regular, twice the
    // scale about twice as wide, and the narrow cut keeps less than the
    // wide one, which keeps the whole text.
    EXPECT_GT(here[6], here[0]) << "bold against regular";
    EXPECT_NEAR(here[3], 2 * here[0], 2) << "scale 2 against scale 1";
    const size_t cuts = here.size() - 6;
    EXPECT_GT(here[cuts + 1], 0) << "the narrow cut leaves a rest";
    EXPECT_EQ(here[cuts + 3], 0) << "the wide cut keeps it all";
    EXPECT_EQ(here[cuts + 4], here[cuts]) << "the narrow cut again, after the wide one";
    EXPECT_EQ(here[cuts + 5], here[cuts + 1]);
}

// A thread measuring in many fonts, more than it keeps at hand, finds each
// again as that font measures alone: no font is taken for another of the
// same size that differs in face, weight or slant.
TEST(BoxTextMeasureTest, EachOfManyFontsMeasuresAsItAlone)
{
    struct Description {
        QString face;
        int weight;
        bool italic;
        double scale;
    };
    std::vector<Description> descriptions;
    for (const char* face : {"DejaVu Sans", "Liberation Serif", "DejaVu Sans Mono"})
        for (const int weight : {400, 700})
            for (const bool italic : {false, true})
                for (const double scale : {1.0, 1.5})
                    descriptions.push_back({QString::fromLatin1(face), weight, italic, scale});
    const QString text = QStringLiteral("Wilhelmina Featherstonehaugh");
    const auto measureOne = [&](const Description& d) {
        CLogFontEx font = BoxMeasureTestFont(d.weight, d.italic);
        font.lfFaceName = d.face;
        const CBoxTextMeasure measure(font, d.scale);
        return std::pair<int, int>(measure.Width(text), measure.Height());
    };
    // Each font measured alone, on a thread of its own.
    std::vector<std::pair<int, int>> alone(descriptions.size());
    for (size_t i = 0; i < descriptions.size(); ++i)
        std::thread([&, i] { alone[i] = measureOne(descriptions[i]); }).join();
    // The fonts differ where the test looks.
    EXPECT_NE(alone[0].first, alone[4].first) << "bold against regular";
    EXPECT_NE(alone[8].first, alone[10].first) << "italic against upright serif";
    EXPECT_NE(alone[0].first, alone[8].first) << "serif against sans";
    // One thread, all of them, forward, backward and forward again.
    std::thread([&] {
        for (int round = 0; round < 3; ++round) {
            for (size_t k = 0; k < descriptions.size(); ++k) {
                const size_t i = round == 1 ? descriptions.size() - 1 - k : k;
                const Description& d = descriptions[i];
                EXPECT_EQ(measureOne(d), alone[i]) << d.face.toStdString() << ' ' << d.weight << (d.italic ? " italic " : " ")
                                                   << d.scale << " round " << round;
            }
        }
    }).join();
}

} // namespace
