// The date, name and spelling values: the second separator rule, the
// dictionary defaults, and what the resets leave alone.
#include "PrefsFixture.h"

#include "prefs/OptionsDoc.h"
#include "prefs/SpellingOptions.h"

namespace {


using DateAndSpellingPrefsTest = PrefsFixture;

// Each row goes through a full load and save. With a blank first separator, DateOrder 1 and
// DateMonth 0 or 1, the second separator becomes a comma. In the other rows it copies the first,
// unless a separator of its own is stored.
TEST_F(DateAndSpellingPrefsTest, TheSecondSeparatorFollowsTheFirstOrBecomesAComma)
{
    // The rows vary one thing at a time: the first and second differ only in order (1 gives a
    // comma, 0 a blank), the third and fourth only in month (1 gives a comma, 2 a blank). In the
    // seventh a stored blank still turns into a comma, while the stored "." of the last row is
    // kept.
    const struct
    {
        const char* sep;
        int month;
        int order;
        const char* stored; // null: not stored
        const char* expected;
    } cases[] = {
        {" ", 0, 1, nullptr, ","},
        {" ", 0, 0, nullptr, " "},
        {" ", 1, 1, nullptr, ","},
        {" ", 2, 1, nullptr, " "},
        {"/", 0, 1, nullptr, "/"},
        {"/", 1, 0, "DEFAULT", "/"},
        {" ", 1, 1, " ", ","},
        {"-", 1, 1, ".", "."},
    };
    for (const auto& c : cases) {
        // The save at the end of each round writes DateSecondSep. Without this removal the second
        // row would load the first row's comma as a stored value instead of working out its own
        // blank.
        Profile::RemoveSection(kDatesSection);
        Profile::WriteProfileString(kDatesSection, QStringLiteral("DateSep"), QString::fromLatin1(c.sep));
        Profile::WriteProfileInt(kDatesSection, QStringLiteral("DateMonth"), c.month);
        Profile::WriteProfileInt(kDatesSection, QStringLiteral("DateOrder"), c.order);
        // A null leaves the key absent, which is a different input from the stored word "DEFAULT";
        // both lead to the rule above.
        if (c.stored)
            Profile::WriteProfileString(kDatesSection, QStringLiteral("DateSecondSep"), QString::fromLatin1(c.stored));
        COptionsDoc doc;
        doc.LoadFromProfile();
        EXPECT_EQ(doc.DateSecondSep, QString::fromLatin1(c.expected)) << c.sep << c.month << c.order;
        EXPECT_EQ(doc.DateSecondSep1, QStringLiteral(" ")) << "the output set has its own values";
        // Saving writes the separator as resolved, never "DEFAULT".
        doc.SaveToProfile();
        EXPECT_EQ(Stored(kDatesSection, QStringLiteral("DateSecondSep")).toString(), QString::fromLatin1(c.expected));
    }
}

TEST_F(DateAndSpellingPrefsTest, TheOutputSetResolvesWithItsOwnSeparator)
{
    // The two sets get different first separators, "/" and ".", so a value resolved from the wrong
    // set would show. DateSecondSep itself is not stored and follows DateSep.
    Profile::WriteProfileString(kDatesSection, QStringLiteral("DateSecondSep1"), QStringLiteral("DEFAULT"));
    Profile::WriteProfileString(kDatesSection, QStringLiteral("DateSep1"), QStringLiteral("/"));
    Profile::WriteProfileString(kDatesSection, QStringLiteral("DateSep"), QStringLiteral("."));
    COptionsDoc doc;
    doc.LoadFromProfile();
    EXPECT_EQ(doc.DateSecondSep1, QStringLiteral("/"));
    EXPECT_EQ(doc.DateSecondSep, QStringLiteral("."));
    // The reset covers the output set too: the "/" just loaded gives way to a blank in both
    // separators.
    doc.ResetDateDefaults();
    EXPECT_EQ(doc.DateSecondSep1, QStringLiteral(" "));
    EXPECT_EQ(doc.DateSep1, QStringLiteral(" "));
    EXPECT_EQ(doc.DateMonth1, 3);
}

TEST_F(DateAndSpellingPrefsTest, AnEmptySpellingLanguageFollowsTheInterfaceLanguage)
{
    // The language number picks the dictionary language, and its code goes into the three file
    // names: 3081 gives "English (UK)" and so MainENG.tdt, UserENG.tdt and CommonENG.tcm.
    const struct
    {
        int language;
        const char* expected;
        const char* code;
    } cases[] = {
        {3081, "English (UK)", "ENG"},
        {2057, "English (UK)", "ENG"},
        {1033, "English (US)", "ENU"},
        {1031, "English (US)", "ENU"},
    };
    for (const auto& c : cases) {
        Profile::RemoveSection(kSpellingSection);
        Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("Language"), c.language);
        // The key is present but empty here; the case of an absent key comes after the loop.
        Profile::WriteProfileString(kSpellingSection, QStringLiteral("Language"), QString());
        COptionsDoc doc;
        doc.LoadFromProfile();
        EXPECT_EQ(doc.SpellingLanguage, QString::fromLatin1(c.expected)) << c.language;
        const QString folder = SpellingDataFolder();
        EXPECT_EQ(doc.MainDic, folder + QStringLiteral("Main") + QString::fromLatin1(c.code) + QStringLiteral(".tdt"));
        EXPECT_EQ(doc.UserDic, folder + QStringLiteral("User") + QString::fromLatin1(c.code) + QStringLiteral(".tdt"));
        EXPECT_EQ(doc.CommonDic, folder + QStringLiteral("Common") + QString::fromLatin1(c.code) + QStringLiteral(".tcm"));
    }
    // Not stored at all, the language is the one of the table.
    Profile::RemoveSection(kSpellingSection);
    COptionsDoc absent;
    absent.LoadFromProfile();
    EXPECT_EQ(absent.SpellingLanguage, QStringLiteral("English (US)"));
}

TEST_F(DateAndSpellingPrefsTest, AStoredDictionaryPathStaysWhenTheLanguageChanges)
{
    // The language and the main dictionary disagree on purpose: a path made from "English (UK)"
    // would end in MainENG.tdt, so finding MainENU.tdt shows that the stored path wins.
    Profile::WriteProfileString(kSpellingSection, QStringLiteral("Language"), QStringLiteral("English (UK)"));
    Profile::WriteProfileString(kSpellingSection, QStringLiteral("MainDic"), QStringLiteral("/dicts/MainENU.tdt"));
    COptionsDoc doc;
    doc.LoadFromProfile();
    EXPECT_EQ(doc.MainDic, QStringLiteral("/dicts/MainENU.tdt"));
    // No user dictionary is stored, so its path is still made from the language.
    EXPECT_TRUE(doc.UserDic.endsWith(QStringLiteral("UserENG.tdt")));

    // Written by the spelling options only, in their own section.
    doc.IgnoreUpperCase = 1;
    doc.SpellingLanguage = QStringLiteral("English (US)");
    doc.SaveSpellingOptions();
    EXPECT_EQ(Stored(kSpellingSection, QStringLiteral("IgnoreUpperCase")).toInt(), 1);
    EXPECT_EQ(Stored(kSpellingSection, QStringLiteral("Language")).toString(), QStringLiteral("English (US)"));
    EXPECT_EQ(Stored(kSpellingSection, QStringLiteral("MainDic")).toString(), QStringLiteral("/dicts/MainENU.tdt"));
    // The test never sets this field, so the 1 is the value it had after loading: the save writes
    // untouched options as well.
    EXPECT_EQ(Stored(kSpellingSection, QStringLiteral("IgnorePlaces")).toInt(), 1);
}

TEST_F(DateAndSpellingPrefsTest, ResetAllKeepsTheSpellingValues)
{
    COptionsDoc doc;
    doc.IgnorePlaces = 0;
    doc.MakeSuggestions = 0;
    doc.SpellingLanguage = QStringLiteral("English (UK)");
    doc.UserDic = QStringLiteral("/u.tdt");
    // This one is outside the spelling values and must go back to 0, which shows that the reset
    // really ran while the four values above stayed.
    doc.RichTextViewer = 1;
    doc.ResetAll();
    EXPECT_EQ(doc.IgnorePlaces, 0);
    EXPECT_EQ(doc.MakeSuggestions, 0);
    EXPECT_EQ(doc.SpellingLanguage, QStringLiteral("English (UK)"));
    EXPECT_EQ(doc.UserDic, QStringLiteral("/u.tdt"));
    EXPECT_EQ(doc.RichTextViewer, 0);
}

} // namespace
