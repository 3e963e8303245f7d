/*
 * Exercises the spell checker on small dictionaries built in a temporary folder and, in the second
 * fixture, on the full US dictionary in the build's bin folder. The first fixture points a
 * COptionsDoc at its own files and installs it globally before a checker is initialized, so a
 * preference changed through m_options reaches a checker already running. Some tests own a local
 * checker; others use CreateSpellChecker and DestroySpellChecker, which set and clear
 * g_pSpellChecker and write added words to disk on the way out. The second fixture loads its
 * dictionary once for the suite, so its tests must only read it.
 */
#include <gtest/gtest.h>

#include "platform/Profile.h"
#include "platform/ScopedAppServices.h"
#include "prefs/OptionsDoc.h"
#include "prefs/SpellChecker.h"
#include "prefs/SpellWordMatching.h"
#include "prefs/SpellingOptions.h"
#include "support/TestFiles.h"

#include "foundation/QStringPrinter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The dictionary the build compiled from the wamerican word list.
QString ShippedFolder() { return QStringLiteral(TAMRIX_BINARY_DIR "/bin/"); }

class SpellCheckerTest : public ::testing::Test
{
protected:
    // The files must exist before a test calls Initialize, so they are written here. A failed
    // ASSERT in MakeMain returns only from MakeMain, but googletest then skips the test body
    // because the failure happened during SetUp.
    void SetUp() override
    {
        m_options.MainDic = m_dir.filePath(QStringLiteral("MainENU.tdt"));
        m_options.UserDic = m_dir.filePath(QStringLiteral("UserENU.tdt"));
        m_options.CommonDic = m_dir.filePath(QStringLiteral("CommonENU.tcm"));
        m_options.IgnorePlaces = m_options.IgnoreIndNames = 0;
        m_options.IgnoreNumbers = m_options.IgnoreAddresses = 0;
        SetOptionsDoc(&m_options);
        SetSpellingProgramFolder(m_dir.filePath(QStringLiteral("program")));
        // Only the first and last lines are usable pairs, with blanks in different places. The
        // second has nothing before the equals sign and the third has no equals sign, so two
        // corrections are expected from four lines.
        WriteFile(m_options.CommonDic, "teh = the\r\n=nothing\r\nno equals\r\n  recieve=receive  \r\n");
        MakeMain({QStringLiteral("the"), QStringLiteral("cat"), QStringLiteral("Mr."), QStringLiteral("receive"),
                  QStringLiteral("London")});
    }
    // The global pointer refers to a member of this fixture, so it must be cleared before the
    // fixture is destroyed, or the next reader would follow a dangling pointer.
    void TearDown() override
    {
        SetSpellingProgramFolder(QString());
        SetOptionsDoc(nullptr);
    }
    // The file need not exist yet: loading a missing path gives an empty dictionary, which is
    // filled and saved under that path.
    void MakeMain(const QStringList& words)
    {
        CSpellDictionary main;
        main.Load(m_options.MainDic);
        for (const QString& word : words)
            main.AddWord(word);
        ASSERT_EQ(main.Save(m_options.MainDic), kSpellOk);
    }
    bool Check(CSpellChecker& checker, const char* word, int flags = 0)
    {
        QStringList list;
        return checker.CheckWord(QString::fromLatin1(word), list, flags);
    }

    ScopedAppServices m_services;
    // Each test gets a new folder, so no test meets dictionary files left by another.
    QTemporaryDir m_dir;
    COptionsDoc m_options;
};

struct IgnoreCase
{
    const char* word;
    // A pointer to member lets a table row name the preference it switches; the loop applies it
    // with m_options.*(c.preference).
    int COptionsDoc::*preference;
    bool ignoredWhenOn;
};

TEST_F(SpellCheckerTest, IgnorePreferences)
{
    CSpellChecker checker;
    ASSERT_EQ(checker.Initialize(), kSpellOk);
    // A word without lower-case letters counts as upper case, so 1999 passes like USA while Usa
    // does not.
    const IgnoreCase cases[] = {
        {"A1", &COptionsDoc::IgnoreNumbers, true},        {"abc", &COptionsDoc::IgnoreNumbers, false},
        {"USA", &COptionsDoc::IgnoreUpperCase, true},     {"1999", &COptionsDoc::IgnoreUpperCase, true},
        {"Usa", &COptionsDoc::IgnoreUpperCase, false},    {"Qwzx", &COptionsDoc::IgnoreCaps, true},
        {"qwzx", &COptionsDoc::IgnoreCaps, false},        {"me@host", &COptionsDoc::IgnoreAddresses, true},
        {"http://x", &COptionsDoc::IgnoreAddresses, true}, {"plain", &COptionsDoc::IgnoreAddresses, false},
    };
    for (const IgnoreCase& c : cases) {
        // The checker is already initialized, so this also shows that preferences are read at the
        // call. Each is switched off again so that it cannot decide a later row.
        m_options.*(c.preference) = 1;
        EXPECT_EQ(checker.IsIgnorable(QString::fromLatin1(c.word)), c.ignoredWhenOn) << c.word;
        m_options.*(c.preference) = 0;
        EXPECT_FALSE(checker.IsIgnorable(QString::fromLatin1(c.word))) << c.word << " with the preference off";
    }
}

TEST_F(SpellCheckerTest, PlaceAndNameLookupsOnlyForCapitalisedWords)
{
    CSpellChecker checker;
    ASSERT_EQ(checker.Initialize(), kSpellOk);
    // Both callbacks record into this one list. They hold it by reference, so they may run only
    // while this test body does.
    QStringList asked;
    checker.SetPlaceNameLookup([&](const QString& word) { asked << word; return word == QLatin1String("Ballymore"); });
    checker.SetIndividualNameLookup([&](const QString& word) { asked << word; return word == QLatin1String("Ezekiel"); });
    m_options.IgnorePlaces = m_options.IgnoreIndNames = 1;
    EXPECT_TRUE(checker.IsIgnorable(QStringLiteral("Ballymore")));
    EXPECT_TRUE(checker.IsIgnorable(QStringLiteral("Ezekiel")));
    EXPECT_FALSE(checker.IsIgnorable(QStringLiteral("ballymore")));
    EXPECT_FALSE(asked.contains(QStringLiteral("ballymore"))) << "lower-case words are never looked up";
    m_options.IgnoreCaps = 1;
    // Lookups made above must not count against the check that IgnoreCaps asks nobody.
    asked.clear();
    EXPECT_TRUE(checker.IsIgnorable(QStringLiteral("Zzz")));
    EXPECT_TRUE(asked.isEmpty()) << "IgnoreCaps decides alone";
    m_options.IgnoreCaps = 0;
    m_options.IgnorePlaces = 0;
    // IgnoreIndNames is still on here, but its callback accepts only Ezekiel, so the place lookup
    // alone had let Ballymore through.
    EXPECT_FALSE(checker.IsIgnorable(QStringLiteral("Ballymore")));
}

TEST_F(SpellCheckerTest, AutoCorrectGivesItsOneReplacement)
{
    CSpellChecker checker;
    ASSERT_EQ(checker.Initialize(), kSpellOk);
    EXPECT_EQ(checker.AutoCorrections().size(), 2);
    QStringList list;
    // Teh matches the entry for teh, and the replacement comes as stored, in lower case. Although
    // suggestions are requested, none are added to it.
    EXPECT_FALSE(checker.CheckWord(QStringLiteral("Teh"), list, CSpellChecker::kCollectSuggestions));
    EXPECT_EQ(list, QStringList{QStringLiteral("the")});
    // The list still holds "the" from the call before, so this shows that it is replaced, and that
    // a correction is given without the suggestion flag.
    EXPECT_FALSE(checker.CheckWord(QStringLiteral("recieve"), list, 0));
    EXPECT_EQ(list, QStringList{QStringLiteral("receive")});
}

TEST_F(SpellCheckerTest, AbbreviationsAcceptedOnlyBeforeAPeriod)
{
    CSpellChecker checker;
    ASSERT_EQ(checker.Initialize(), kSpellOk);
    // The dictionary holds "Mr." with its period and no plain "Mr", so the bare word passes only
    // when the caller says that a period follows it in the text.
    EXPECT_FALSE(Check(checker, "Mr", 0));
    EXPECT_TRUE(Check(checker, "Mr", CSpellChecker::kPeriodFollows));
    EXPECT_TRUE(Check(checker, "Mr.", 0));
}

TEST_F(SpellCheckerTest, AcceptedWordsOutliveTheirDictionaryEntryUntilCleared)
{
    CSpellChecker checker;
    ASSERT_EQ(checker.Initialize(), kSpellOk);
    EXPECT_TRUE(Check(checker, "cat"));
    // The first check has accepted cat, and that acceptance is remembered apart from the
    // dictionary. Only ClearAcceptedWords makes the removal visible.
    checker.GetMainDictionary()->RemoveWord(QStringLiteral("cat"));
    EXPECT_TRUE(Check(checker, "cat"));
    checker.ClearAcceptedWords();
    EXPECT_FALSE(Check(checker, "cat"));
    // The blanks are trimmed before the word is remembered, so the lookup without them succeeds.
    checker.AcceptWord(QStringLiteral(" Zork "));
    EXPECT_TRUE(Check(checker, "Zork"));
}

TEST_F(SpellCheckerTest, UserWordsAreFoundAndSuggestionsOfferedOnRequest)
{
    CSpellChecker checker;
    ASSERT_EQ(checker.Initialize(), kSpellOk);
    EXPECT_FALSE(Check(checker, "Tamrix"));
    checker.GetUserDictionary()->AddWord(QStringLiteral("Tamrix"));
    EXPECT_TRUE(Check(checker, "Tamrix"));
    QStringList list;
    EXPECT_FALSE(checker.CheckWord(QStringLiteral("ct"), list, 0));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(checker.CheckWord(QStringLiteral("caat"), list, CSpellChecker::kCollectSuggestions));
    EXPECT_TRUE(list.contains(QStringLiteral("cat")));

    // At exit the added user word is written to the user's file.
    SetOptionsDoc(&m_options);
    CreateSpellChecker();
    g_pSpellChecker->GetUserDictionary()->AddWord(QStringLiteral("Quillfern"));
    DestroySpellChecker();
    EXPECT_EQ(g_pSpellChecker, nullptr);
    // A new object reads the file, so the word can only have come from disk.
    CSpellDictionary user;
    ASSERT_EQ(user.Load(m_options.UserDic), kSpellOk);
    EXPECT_TRUE(user.Find(QStringLiteral("Quillfern")));
}

TEST_F(SpellCheckerTest, ShippedDictionaryIsCopiedOnceAndMergedAfterAReinstall)
{
    // This is the folder SetUp passed to SetSpellingProgramFolder; it has to be created before the
    // shipped file can be saved there.
    const QString program = m_dir.filePath(QStringLiteral("program"));
    const QString shipped = program + QStringLiteral("/MainENU.tdt");
    QDir().mkpath(program);
    {
        CSpellDictionary dictionary;
        dictionary.Load(shipped);
        dictionary.AddWord(QStringLiteral("alpha"));
        ASSERT_EQ(dictionary.Save(shipped), kSpellOk);
    }
    const QByteArray shippedBytes = ReadFile(shipped);
    m_options.MainDic = SpellingDataFolder() + QStringLiteral("MainENU.tdt");
    // A user's copy or profile entry left from an earlier start could hide the first-time copying,
    // so both are removed.
    QFile::remove(m_options.MainDic);
    Profile::RemoveSection(QStringLiteral("SpellingChecker"));

    CreateSpellChecker();
    EXPECT_TRUE(Check(*g_pSpellChecker, "alpha"));
    // This word goes into the user's copy only, and the merge further down must preserve it.
    g_pSpellChecker->GetMainDictionary()->AddWord(QStringLiteral("mywordd"));
    DestroySpellChecker();
    EXPECT_EQ(ReadFile(shipped), shippedBytes) << "the program's copy is never written";

    // A reinstall brings a new word; the user's word stays.
    {
        CSpellDictionary dictionary;
        dictionary.Load(shipped);
        dictionary.AddWord(QStringLiteral("beta"));
        ASSERT_EQ(dictionary.Save(shipped), kSpellOk);
        QFile file(shipped);
        // ReadWrite opens the file without truncating it. The time is set ten seconds ahead
        // because two saves in quick succession could otherwise carry the same time and not look
        // like a reinstall.
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime);
    }
    CreateSpellChecker();
    EXPECT_TRUE(Check(*g_pSpellChecker, "beta"));
    EXPECT_TRUE(Check(*g_pSpellChecker, "mywordd"));
    EXPECT_TRUE(Check(*g_pSpellChecker, "alpha"));
    DestroySpellChecker();
    EXPECT_TRUE(QFileInfo::exists(shipped));
}

TEST_F(SpellCheckerTest, DefaultPathsFollowTheLanguage)
{
    COptionsDoc options;
    options.SpellingLanguage.clear();
    options.MainDic.clear();
    options.UserDic.clear();
    options.CommonDic.clear();
    // With the name and paths cleared, the language number decides them all: 3081 gives "English
    // (UK)" and file names ending in ENG.
    options.Language = 3081;
    options.SetDefaultDictionaryPaths();
    EXPECT_EQ(options.SpellingLanguage, QStringLiteral("English (UK)"));
    EXPECT_TRUE(options.MainDic.endsWith(QStringLiteral("/MainENG.tdt")));
    EXPECT_TRUE(options.UserDic.endsWith(QStringLiteral("/UserENG.tdt")));
    EXPECT_TRUE(options.CommonDic.endsWith(QStringLiteral("/CommonENG.tcm")));
    // A path that is already set survives the second call, even though its ENU does not match the
    // language.
    options.MainDic = QStringLiteral("/elsewhere/MainENU.tdt");
    options.SetDefaultDictionaryPaths();
    EXPECT_EQ(options.MainDic, QStringLiteral("/elsewhere/MainENU.tdt"));
}

// The real US dictionary built from the wamerican list.
class ShippedDictionaryTest : public ::testing::Test
{
protected:
    // Loading more than 50000 words for each test would be slow, so the suite shares one object. A
    // test that added or removed words would change what the next one sees.
    static void SetUpTestSuite()
    {
        s_main = new CSpellDictionary;
        ASSERT_EQ(s_main->Load(ShippedFolder() + QStringLiteral("MainENU.tdt")), kSpellOk);
    }
    static void TearDownTestSuite()
    {
        delete s_main;
        s_main = nullptr;
    }
    static CSpellDictionary* s_main;
};
CSpellDictionary* ShippedDictionaryTest::s_main = nullptr;

TEST_F(ShippedDictionaryTest, HoldsCommonWordsAndRefusesMisspellings)
{
    // A lower bound instead of an exact count lets the word list change without breaking the test.
    ASSERT_GT(s_main->GetCount(), 50000);
    EXPECT_TRUE(s_main->IsSorted());
    for (const char* word : {"the", "The", "genealogy", "ancestor", "marriage", "London", "isn't", "baptism"})
        EXPECT_TRUE(s_main->Find(QString::fromLatin1(word))) << word;
    // The lower-case london is refused because the stored word has a capital, while The passes
    // above because the stored word is lower case.
    for (const char* word : {"teh", "recieve", "geneology", "london"})
        EXPECT_FALSE(s_main->Find(QString::fromLatin1(word))) << word;
    EXPECT_TRUE(s_main->Find(QStringLiteral("\u00e9lan"))) << "a word with a non-ASCII initial";
}

TEST_F(ShippedDictionaryTest, TenCommonMisspellingsRankTheRightWordFirst)
{
    const std::pair<const char*, const char*> cases[] = {
        {"recieve", "receive"}, {"beleive", "believe"}, {"freind", "friend"},   {"wierd", "weird"},
        {"occured", "occurred"}, {"untill", "until"},    {"becuase", "because"}, {"familly", "family"},
        {"marraige", "marriage"}, {"bapitsm", "baptism"},
    };
    for (const auto& [wrong, right] : cases) {
        QStringList list;
        // Suggest only collects candidates; their order comes from SpellRankSuggestions, so both
        // calls are needed before first() means anything.
        s_main->Suggest(QString::fromLatin1(wrong), list);
        SpellRankSuggestions(QString::fromLatin1(wrong), list, false);
        // first() must not be called on an empty list, hence an ASSERT here, which also ends the
        // remaining cases.
        ASSERT_FALSE(list.isEmpty()) << wrong;
        EXPECT_EQ(list.first(), QString::fromLatin1(right)) << wrong << " -> " << list.mid(0, 5).join(QLatin1Char(',')).toStdString();
    }
}

} // namespace
