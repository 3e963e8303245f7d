#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>

#include "platform/FontFaces.h"

// The test programs measure with the pinned font set (tests/fonts), which
// holds the metric twins and DejaVu, and the test main installs the twins:
// each stored Windows face must be drawn with its twin, not with whatever
// the font system would fall back to.
TEST(FontFaces, StoredWindowsFacesAreMeasuredWithTheirMetricTwins)
{
    const struct {
        const char* stored;
        const char* drawnWith;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"arial", "Liberation Sans"},
        // A face without a twin is left to the font system.
        {"DejaVu Serif", "DejaVu Serif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        QFont stored{QString::fromLatin1(c.stored)};
        stored.setPointSize(10);
        EXPECT_EQ(QFontInfo(stored).family().toStdString(), c.drawnWith);
        QFont twin{QString::fromLatin1(c.drawnWith)};
        twin.setPointSize(10);
        EXPECT_EQ(QFontMetricsF(stored).horizontalAdvance(QStringLiteral("Hartwell, Thomas 1841")),
            QFontMetricsF(twin).horizontalAdvance(QStringLiteral("Hartwell, Thomas 1841")));
    }
}

TEST(FontFaces, TheTwinOfAFaceIsFoundWhateverItsCase)
{
    EXPECT_EQ(MetricTwinOf(QStringLiteral("TIMES NEW ROMAN")), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(MetricTwinOf(QStringLiteral("Courier New")), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(MetricTwinOf(QStringLiteral("Garamond")), QStringLiteral("Garamond"));
    // Everything the pinned set holds is there: nothing is reported missing.
    EXPECT_TRUE(InstallFontFaces().isEmpty());
}
