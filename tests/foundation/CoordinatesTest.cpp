// Latitudes and longitudes as text, both ways, with the code for 0 0 0.
#include <gtest/gtest.h>

#include "foundation/Coordinates.h"
#include "foundation/NullValues.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"

namespace {

TEST(Coordinates, ParsesValidTextsAndRefusesInvalidOnes)
{
    struct Case {
        const char* text;
        bool longitude;
        bool valid;
        int value;
    };
    // A coordinate is stored as degrees times 10000 plus minutes times 100 plus seconds, negative
    // for S and W: 0 7 39 W is -739. Latitudes end at 90 degrees and longitudes at 180, to the
    // second. Zero degrees gets its own code.
    const Case cases[] = {
        {"51 30 26 n", false, true, 513026},
        {"0 7 39 W", true, true, -739},
        {"180 0 0 E", true, true, 1800000},
        {"90 0 0 S", false, true, -900000},
        {"0 0 0 N", false, true, kZeroCoordinate}, // the equator is a coordinate, not "none"
        {"0 0 0 W", true, true, kZeroCoordinate},
        {"91 0 0 N", false, false, 0},
        {"90 0 1 S", false, false, 0},
        {"45 60 0 N", false, false, 0},
        {"45 0 67 N", false, false, 0},   // 67 seconds
        {"180 0 1 E", true, false, 0},
        {"181 0 0 E", true, false, 0},
        {"10 0 0 E", false, false, 0},    // a latitude takes N or S
        {"10 0 0 N", true, false, 0},     // a longitude takes E or W
        {"10 -1 0 N", false, false, 0},
        {"north", false, false, 0},
        {"", false, false, 0},
    };
    for (const Case& c : cases) {
        // New services for each case keep the message count to that case.
        ScopedAppServices services;
        // The odd start value shows that a refused text sets the result to 0 and does not leave it
        // alone.
        int value = 12345;
        EXPECT_EQ(ParseCoordinate(value, QString::fromLatin1(c.text), c.longitude, false), c.valid) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        // An empty text is refused too, but without a message.
        const bool empty = QString::fromLatin1(c.text).isEmpty();
        EXPECT_EQ(services.messages().Messages().size(), c.valid || empty ? 0 : 1) << c.text;
    }
}

TEST(Coordinates, QuietParsingShowsNothing)
{
    ScopedAppServices services;
    int value = 0;
    EXPECT_FALSE(ParseCoordinate(value, QStringLiteral("99 0 0 N"), false, true));
    EXPECT_TRUE(services.messages().Messages().isEmpty());
}

TEST(Coordinates, FormatsStoredValues)
{
    struct Case {
        int value;
        bool longitude;
        const char* text;
    };
    // Degrees take two digits for a latitude and three for a longitude. Both 0 and NO_VALUE give
    // an empty text, and the zero code is written with N or E.
    const Case cases[] = {
        {-739, true, "000 07 39 W"},
        {513026, false, "51 30 26 N"},
        {-513026, false, "51 30 26 S"},
        {1800000, true, "180 00 00 E"},
        {kZeroCoordinate, false, "00 00 00 N"},
        {kZeroCoordinate, true, "000 00 00 E"},
        {0, false, ""},
        {NO_VALUE, true, ""},
    };
    for (const Case& c : cases) {
        // Old text stands in the output first, so the empty results cannot be what was there
        // before.
        QString out = QStringLiteral("old");
        EXPECT_EQ(FormatCoordinate(out, c.value, c.longitude), QString::fromLatin1(c.text)) << c.value;
    }
}

TEST(Coordinates, EveryFormattedValueParsesBackToItself)
{
    ScopedAppServices services;
    // Each value is read both as latitude and as longitude, so none exceeds 90 degrees. The set
    // includes that limit, one second below it and a single second.
    for (const int value : {513026, -513026, -739, kZeroCoordinate, 1, -900000, 895959}) {
        for (const bool longitude : {false, true}) {
            QString text;
            FormatCoordinate(text, value, longitude);
            int back = 0;
            ASSERT_TRUE(ParseCoordinate(back, text, longitude, true)) << text.toStdString();
            EXPECT_EQ(back, value) << text.toStdString();
        }
    }
}

} // namespace
