// The coordinate edit: typed digits part by part, the keys that move and
// step, values in and out, and what an empty edit shows and answers.
#include "foundation/NullValues.h"
#include "ui/controls/LatLongEdit.h"

#include "ui/WidgetInput.h"

#include <gtest/gtest.h>

namespace {

TEST(LatLongEditTest, TypedDegreesFollowTheMaximum)
{
    struct Case { int longitude; const char* typed; int degrees; int part; };
    const Case cases[] = {
        {0, "95", 5, CLatLongEdit::kDegrees},  // 95 > 90: the degrees become 5 and stay current
        {0, "45", 45, CLatLongEdit::kMinutes}, // no third digit fits under 90
        {0, "9", 9, CLatLongEdit::kDegrees},   // 90 still fits under 90
        {1, "45", 45, CLatLongEdit::kMinutes}, // 450 > 180: no third digit fits
        {1, "1", 1, CLatLongEdit::kDegrees},   // 10 fits under 180
        {1, "123", 123, CLatLongEdit::kMinutes},
        {1, "19", 19, CLatLongEdit::kMinutes},
    };
    for (const Case& test : cases) {
        CLatLongEdit edit;
        edit.SetKind(test.longitude);
        for (const char* c = test.typed; *c; ++c)
            edit.TypeCharacter(QLatin1Char(*c));
        EXPECT_EQ(edit.Degrees(), test.degrees) << test.typed;
        EXPECT_EQ(edit.CurrentPart(), test.part) << test.typed;
    }
}

TEST(LatLongEditTest, MinutesAndSecondsNeverPass59)
{
    CLatLongEdit edit;
    // 12 moves on (120 > 90); 5 stays (50 fits), 57 moves on; 0 stays, 06
    // moves on to the hemisphere.
    for (QChar c : QStringLiteral("12" "57" "06"))
        edit.TypeCharacter(c);
    EXPECT_EQ(edit.Degrees(), 12);
    EXPECT_EQ(edit.Minutes(), 57);
    EXPECT_EQ(edit.Seconds(), 6);
    EXPECT_EQ(edit.CurrentPart(), CLatLongEdit::kHemisphere);
    edit.TypeCharacter(QLatin1Char('s'));
    EXPECT_EQ(edit.GetValue(), -125706);
    EXPECT_EQ(edit.MaskText(), QStringLiteral("12\u00b0 57' 06\" S"));
    // 57 then 3 would be 573: the minutes become 3.
    edit.SetCurrentPart(CLatLongEdit::kMinutes);
    edit.TypeCharacter(QLatin1Char('3'));
    EXPECT_EQ(edit.Minutes(), 3);
    EXPECT_EQ(edit.CurrentPart(), CLatLongEdit::kMinutes);
    edit.TypeCharacter(QLatin1Char('7'));
    EXPECT_EQ(edit.Minutes(), 37);
    EXPECT_EQ(edit.CurrentPart(), CLatLongEdit::kSeconds);
}

TEST(LatLongEditTest, ATypedZeroIsACoordinate)
{
    CLatLongEdit edit;
    EXPECT_EQ(edit.GetValue(), NO_VALUE);
    EXPECT_TRUE(edit.text().isEmpty()) << "empty and without the focus: nothing shown";
    edit.TypeCharacter(QLatin1Char('0'));
    EXPECT_EQ(edit.GetValue(), 0);
    EXPECT_FALSE(edit.text().isEmpty());
    edit.ClearValue();
    EXPECT_EQ(edit.GetValue(), NO_VALUE);
}

TEST(LatLongEditTest, ValuesInAndOut)
{
    CLatLongEdit longitude;
    longitude.SetKind(1);
    EXPECT_TRUE(longitude.SetValue(-1234557));
    EXPECT_EQ(longitude.Degrees(), 123);
    EXPECT_EQ(longitude.Minutes(), 45);
    EXPECT_EQ(longitude.Seconds(), 57);
    EXPECT_EQ(longitude.GetHemisphere(), CLatLongEdit::kWest);
    EXPECT_EQ(longitude.GetValue(), -1234557);
    EXPECT_EQ(longitude.text(), QStringLiteral("123\u00b0 45' 57\" W"));
    // Out-of-range seconds are refused and the stored value kept as it was.
    EXPECT_FALSE(longitude.SetValue(-1234567));
    EXPECT_EQ(longitude.GetValue(), -1234567);
    EXPECT_FALSE(longitude.SetValue(1007000));
    EXPECT_EQ(longitude.GetValue(), 1007000);
    EXPECT_TRUE(longitude.SetValue(NO_VALUE));
    EXPECT_EQ(longitude.GetValue(), NO_VALUE);
}

TEST(LatLongEditTest, SetValueAcceptsOnlyValidCoordinates)
{
    struct Case
    {
        int longitude;
        int value;
        bool accepted;
    };
    const Case cases[] = {
        {0, 900000, true},     // 90 N
        {0, -900000, true},    // 90 S
        {0, 900100, false},    // 90 N with a minute
        {0, 900001, false},    // 90 N with a second
        {0, 910000, false},    // beyond the pole
        {0, 895959, true},
        {0, 0, true},          // the equator is a coordinate
        {1, 1800000, true},    // 180 E
        {1, -1800000, true},   // 180 W
        {1, 1800100, false},
        {1, 1810000, false},
        {1, -1795959, true},
        {1, 106000, false},    // 60 minutes
        {0, 100060, false},    // 60 seconds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.longitude ? "longitude " : "latitude ") << c.value);
        CLatLongEdit edit;
        edit.SetKind(c.longitude);
        EXPECT_EQ(edit.SetValue(c.value), c.accepted);
        EXPECT_EQ(edit.GetValue(), c.value) << "accepted or not, the value reads back unchanged";
    }
}

TEST(LatLongEditTest, TheMaximumDegreesTakeNoMinutes)
{
    CLatLongEdit edit;
    edit.SetKind(1);
    for (QChar c : QStringLiteral("18030"))
        edit.TypeCharacter(c);
    EXPECT_EQ(edit.Degrees(), 180);
    EXPECT_EQ(edit.Minutes(), 0);
    EXPECT_EQ(edit.Seconds(), 0);
    EXPECT_EQ(edit.GetValue(), -1800000);
}

TEST(LatLongEditTest, KeysMoveAndStep)
{
    CLatLongEdit edit;
    edit.SetValue(450000);
    Input::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.Degrees(), 46);
    Input::keyClick(&edit, Qt::Key_Right);
    EXPECT_EQ(edit.CurrentPart(), CLatLongEdit::kMinutes);
    Input::keyClick(&edit, Qt::Key_Down);
    EXPECT_EQ(edit.Minutes(), 0) << "no step below 0";
    Input::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.Minutes(), 1);
    Input::keyClick(&edit, Qt::Key_H);
    Input::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.GetHemisphere(), CLatLongEdit::kSouth);
    Input::keyClick(&edit, Qt::Key_D);
    Input::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.GetValue(), -100);
    // The selection marks the current part.
    EXPECT_EQ(edit.selectionStart(), 0);
    EXPECT_EQ(edit.selectedText().size(), 2);
}

} // namespace
