// The values the preference pages store from what the user typed, the sample
// date of the dates page, and the change log of the preferences window.
#include <gtest/gtest.h>

#include "model/ViewKind.h"
#include "prefs/PrefsChangeLog.h"
#include "prefs/PrefsPageValues.h"

#include "foundation/QStringPrinter.h"

namespace {

using PrefsPageValues::ClassifyFolderChange;
using PrefsPageValues::DateSample;
using PrefsPageValues::FolderChange;
using PrefsPageValues::LeadingNumber;
using PrefsPageValues::PercentText;
using PrefsPageValues::StoredSeparator;

// One sample date to format. The day "12" and the month "Feb" are the same for every case, and the
// year 1962 comes from DateSample itself.
struct SampleCase
{
    int order;
    const char* separator;
    const char* secondSeparator;
    const char* expected;
};

// Order 0 puts the day first, 2 the year, and any other the month. The first separator stands
// between the first two parts and the second between the last two. A lone comma gains a blank, so
// order 1 with " " and "," gives "Feb 12, 1962".
TEST(PrefsDateSample, FollowsTheOrderAndTheSeparators)
{
    const SampleCase cases[] = {
        {0, " ", " ", "12 Feb 1962"},
        {1, " ", ",", "Feb 12, 1962"},
        {2, "-", "-", "1962-Feb-12"},
        {5, "/", "/", "Feb/12/1962"},   // any order but 0 and 2 is month first
        {0, "", "", "12 Feb 1962"},     // empty separators show as blanks
        {0, ".", "", "12.Feb 1962"},
        {1, "/", ", ", "Feb/12, 1962"}, // a stored ", " is not widened again
    };
    for (const SampleCase& c : cases) {
        EXPECT_EQ(DateSample(c.order, QStringLiteral("12"), QStringLiteral("Feb"), QString::fromLatin1(c.separator),
                      QString::fromLatin1(c.secondSeparator)),
            QString::fromLatin1(c.expected))
            << "order " << c.order << " separators '" << c.separator << "' '" << c.secondSeparator << "'";
    }
}

// Exactly one character is stored. Nothing is trimmed first, so " -" gives the blank and not the
// dash, and an empty entry becomes a blank too.
TEST(PrefsTypedValues, SeparatorsKeepTheirFirstCharacter)
{
    const std::pair<const char*, const char*> cases[] = {
        {", ", ","}, {"/", "/"}, {"", " "}, {" -", " "}, {"--", "-"},
    };
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(StoredSeparator(QString::fromLatin1(typed)), QString::fromLatin1(stored)) << "'" << typed << "'";
    // The comma stored from ", " brings its blank back in the sample.
    EXPECT_EQ(DateSample(0, QStringLiteral("12"), QStringLiteral("Feb"), QStringLiteral(" "),
                  StoredSeparator(QStringLiteral(", "))),
        QStringLiteral("12 Feb, 1962"));
}

// Reading starts at the first character and stops at the first that is no digit: "7 %" gives 7,
// but " 50%" gives 0 because a blank comes first. A number too large for an int stops at
// 2147483647 instead of wrapping round.
TEST(PrefsTypedValues, PercentagesStoreTheirLeadingDigits)
{
    const std::pair<const char*, int> cases[] = {
        {"120%", 120}, {"120", 120}, {"0%", 0}, {"%", 0}, {"", 0}, {"abc", 0}, {" 50%", 0}, {"7 %", 7},
        {"99999999999%", 2147483647},
    };
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(LeadingNumber(QString::fromLatin1(typed)), stored) << "'" << typed << "'";
    EXPECT_EQ(PercentText(120), QStringLiteral("120%"));
    // Text made by PercentText must read back as the same number.
    EXPECT_EQ(LeadingNumber(PercentText(35)), 35);
}

// One trailing slash or backslash, added or removed, is no move. A common beginning is not enough,
// though: "/data/medias" is another folder than "/data/media", and going from no folder to one
// counts as a move.
TEST(PrefsTypedValues, AFolderChangeIsToldFromATrailingSeparator)
{
    EXPECT_EQ(ClassifyFolderChange(QStringLiteral("/data/media"), QStringLiteral("/data/media")), FolderChange::Same);
    EXPECT_EQ(ClassifyFolderChange(QStringLiteral("/data/media"), QStringLiteral("/data/media/")),
        FolderChange::SeparatorOnly);
    EXPECT_EQ(ClassifyFolderChange(QStringLiteral("C:\\media\\"), QStringLiteral("C:\\media")),
        FolderChange::SeparatorOnly);
    EXPECT_EQ(ClassifyFolderChange(QStringLiteral("/data/media"), QStringLiteral("/data/medias")), FolderChange::Moved);
    EXPECT_EQ(ClassifyFolderChange(QString(), QStringLiteral("/data")), FolderChange::Moved);
}

// Note takes the change flags, the window kind they concern and the kind of the preferences window
// itself. Flags for the same kind are merged into one entry, which keeps the place of its first
// note, so the first and third calls share an entry. A call without flags leaves the log as it
// was.
TEST(PrefsChangeLogTest, CollectsFlagsPerWindowKind)
{
    const int own = kViewPreferences;
    const int every = PrefsChange::kEveryWindow;
    CPrefsChangeLog log;
    log.Note(PrefsChange::kChangeColours, kViewIndividuals, own);
    log.Note(PrefsChange::kChangeFonts, every, own);
    log.Note(PrefsChange::kChangeMaximise, kViewIndividuals, own);
    log.Note(PrefsChange::kChangeColours, own, own);
    log.Note(0, every, own);

    EXPECT_EQ(log.allChanges(), unsigned(PrefsChange::kChangeColours | PrefsChange::kChangeFonts | PrefsChange::kChangeMaximise));
    // The individuals' colour and maximising concern only their windows.
    EXPECT_EQ(log.ownChanges(), unsigned(PrefsChange::kChangeFonts | PrefsChange::kChangeColours));
    const QList<PrefsChangeEntry> expected = {
        {PrefsChange::kChangeColours | PrefsChange::kChangeMaximise, kViewIndividuals},
        {PrefsChange::kChangeFonts, every},
        {PrefsChange::kChangeColours, own},
    };
    EXPECT_EQ(log.entries(), expected);

    // The three records are cleared separately: dropping the entries leaves the window's own
    // flags, and dropping those leaves the sum of all changes.
    log.ClearEntries();
    EXPECT_TRUE(log.entries().isEmpty());
    EXPECT_EQ(log.ownChanges(), unsigned(PrefsChange::kChangeFonts | PrefsChange::kChangeColours)) << "kept until the apply ends";
    log.ClearOwn();
    EXPECT_EQ(log.ownChanges(), 0u);
    EXPECT_NE(log.allChanges(), 0u) << "all changes stay for a later cancel";
}

} // namespace
