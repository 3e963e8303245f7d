// The detail in front of typed place text, as a table of typed texts.
#include "places/PlaceDetail.h"

#include <gtest/gtest.h>

namespace {

TEST(PlaceDetailTest, SplitsTheLowerCaseWordsBeforeThePlace)
{
    struct Case
    {
        const char* typed;
        const char* prefix;
        bool split;
        const char* detail; // what the detail holds afterwards
        const char* text;   // what the text holds afterwards
    };
    const Case cases[] = {
        {"near York", "", true, "near", "York"},
        {"12 high street London", "", true, "12 high street", "London"},
        {"12 high street, London", "", true, "12 high street,", "London"},
        // A number right before the place belongs to it.
        {"the old mill 5 Church Lane, York", "", true, "the old mill", "5 Church Lane, York"},
        {"12 York", "", false, "kept", "12 York"},
        {"York", "", false, "kept", "York"},
        {"", "", false, "kept", ""},
        // Only blanks and commas are no detail.
        {", York", "", false, "kept", ", York"},
        {"  York", "", false, "kept", "  York"},
        // No capital at all: everything is detail...
        {"somewhere in the hills", "", true, "somewhere in the hills", ""},
        // ...but a number at the end stays behind.
        {"flat 3", "", true, "flat", "3"},
        {"123", "", false, "kept", "123"},
        // A lower-case word or a comma after a number forgets it.
        {"3 rue de la Paix, Paris", "", true, "3 rue de la", "Paix, Paris"},
        {"12, near York", "", true, "12, near", "York"},
        // Capitals inside a word end the detail there too.
        {"highStreet", "", true, "high", "Street"},
        // The prefix is skipped and stays.
        {"!near York", "!", true, "near", "!York"},
        {"near York", "!", true, "near", "York"},
        {"!York", "!", false, "kept", "!York"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QString text = QString::fromUtf8(c.typed);
        QString detail = QStringLiteral("kept");
        EXPECT_EQ(SplitPlaceDetail(text, detail, QString::fromUtf8(c.prefix)), c.split);
        EXPECT_EQ(detail, QString::fromUtf8(c.detail));
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
}

} // namespace
