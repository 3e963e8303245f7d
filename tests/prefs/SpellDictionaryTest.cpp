/*
 * Tests CSpellDictionary mainly through its file: words are saved, reloaded and searched, and the
 * bytes on disk are compared too. MakeDictionary writes with one object and loads into another, so
 * the words a test starts from have passed through the file. Words added later are held apart from
 * the sorted array, and removed ones leave empty slots, until a save or rebuild writes everything
 * again. The later tests cover damaged headers, plain text lists going in and out, a cancelled
 * removal and the collecting of suggestions.
 */
#include <gtest/gtest.h>

#include "platform/AppServices.h"
#include "platform/ScopedAppServices.h"
#include "prefs/SpellDictionary.h"
#include "prefs/SpellWordMatching.h"
#include "support/TestFiles.h"

#include "foundation/QStringPrinter.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace {

class SpellDictionaryTest : public ::testing::Test
{
protected:
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QString WriteList(const char* name, const QByteArray& text)
    {
        const QString path = Path(name);
        WriteFile(path, text);
        return path;
    }
    // A dictionary saved from the words and loaded again.
    void MakeDictionary(CSpellDictionary& dictionary, const QString& path, const QStringList& words)
    {
        CSpellDictionary writer;
        // A path without a file loads as an empty dictionary with kSpellOk. A failed ASSERT in
        // this helper returns only from the helper, so the calling test would go on with whatever
        // the dictionary holds.
        ASSERT_EQ(writer.Load(path), kSpellOk);
        for (const QString& word : words)
            ASSERT_EQ(writer.AddWord(word), kSpellOk) << word.toStdString();
        ASSERT_EQ(writer.Save(path), kSpellOk);
        ASSERT_EQ(dictionary.Load(path), kSpellOk);
    }

    QTemporaryDir m_dir;
    ScopedAppServices m_services;
};

TEST_F(SpellDictionaryTest, SavedWordsAreReloadedSortedAndFound)
{
    const QString path = Path("user.tdt");
    CSpellDictionary dictionary;
    MakeDictionary(dictionary, path, {QStringLiteral("zebra"), QStringLiteral("Apple"), QStringLiteral("mango"),
                                      QStringLiteral("banana")});
    EXPECT_EQ(dictionary.GetCount(), 4);
    EXPECT_EQ(dictionary.ArrayCount(), 4);
    EXPECT_TRUE(dictionary.IsSorted());
    EXPECT_EQ(dictionary.GetWordAt(0), QStringLiteral("Apple"));
    EXPECT_EQ(dictionary.GetWordAt(3), QStringLiteral("zebra"));
    // A word stored in lower case is found in any capitalisation, so zebra also answers for Zebra
    // and ZEBRA.
    for (const char* word : {"zebra", "Zebra", "ZEBRA", "Apple", "mango", "banana"})
        EXPECT_TRUE(dictionary.Find(QString::fromLatin1(word))) << word;
    EXPECT_FALSE(dictionary.Find(QStringLiteral("apple"))) << "Apple holds a capital: case counts";
    EXPECT_FALSE(dictionary.Find(QStringLiteral("kiwi")));
    // m_nFound is set by the latest Find, so mango is searched again last. Its sorted position is
    // 2, after Apple and banana.
    EXPECT_TRUE(dictionary.Find(QStringLiteral("mango")));
    EXPECT_EQ(dictionary.m_nFound, 2);

    // The file: header, then 48-byte records with word, key, flag and length.
    const QByteArray bytes = ReadFile(path);
    ASSERT_EQ(bytes.size(), kSpellHeaderSize + 4 * 48);
    // A QByteArray made from a char pointer ends at the first zero byte, so each of these
    // comparisons also checks that the field is terminated.
    EXPECT_EQ(QByteArray(bytes.constData()), QByteArray("TMRXDICT3022"));
    EXPECT_EQ(QByteArray(bytes.constData() + 370), QByteArray("TMRXDICT3022"));
    EXPECT_EQ(QByteArray(bytes.constData() + 20), QByteArray("Quillfern Works"));
    EXPECT_EQ(QByteArray(bytes.constData() + 94), QByteArray("English (US)"));
    const QByteArray today = QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")).toLatin1();
    // A new file carries today's date twice: at 70 the date of creation, at 82 that of the last
    // save.
    EXPECT_EQ(QByteArray(bytes.constData() + 70), today);
    EXPECT_EQ(QByteArray(bytes.constData() + 82), today);
    const char* first = bytes.constData() + kSpellHeaderSize;
    EXPECT_EQ(QByteArray(first), QByteArray("Apple"));
    // The key begins at byte 19 of the record, which leaves the word 18 characters and a
    // terminating zero, the same limit AddWord enforces.
    EXPECT_EQ(QByteArray(first + 19), QByteArray("PL"));
    std::int32_t flag = 0, length = 0;
    // The numbers are copied out with memcpy because a pointer into the byte array need not be
    // aligned for a 32-bit read.
    std::memcpy(&flag, first + 40, 4);
    std::memcpy(&length, first + 44, 4);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(length, 5);
    // One record further on is banana, the second word in sorted order.
    std::memcpy(&flag, first + 48 + 40, 4);
    EXPECT_EQ(flag, 0) << "banana has no capital";
}

TEST_F(SpellDictionaryTest, CaseRulesOfDuplicatesAndLookups)
{
    const QString path = Path("case.tdt");
    CSpellDictionary dictionary;
    MakeDictionary(dictionary, path, {QStringLiteral("Smith"), QStringLiteral("smith"), QStringLiteral("jones"),
                                      QStringLiteral("jones")});
    EXPECT_EQ(dictionary.GetCount(), 3) << "Smith and smith both stay; jones once";
    // SMITH is found through the lower-case smith; the capitalised entry would match only its own
    // spelling, as the next dictionary shows.
    EXPECT_TRUE(dictionary.Find(QStringLiteral("SMITH")));

    CSpellDictionary onlyCapital;
    MakeDictionary(onlyCapital, Path("capital.tdt"), {QStringLiteral("Smith")});
    EXPECT_FALSE(onlyCapital.Find(QStringLiteral("smith")));
    CSpellDictionary onlyLower;
    MakeDictionary(onlyLower, Path("lower.tdt"), {QStringLiteral("smith")});
    EXPECT_TRUE(onlyLower.Find(QStringLiteral("SMITH")));
}

TEST_F(SpellDictionaryTest, NonAsciiInitialsAreIndexedAndFound)
{
    CSpellDictionary dictionary;
    MakeDictionary(dictionary, Path("accents.tdt"),
                   {QStringLiteral("\u00e9cole"), QStringLiteral("zoo"), QStringLiteral("\u00c5ngstr\u00f6m"),
                    QStringLiteral("abbey")});
    EXPECT_EQ(dictionary.ArrayCount(), 4);
    EXPECT_TRUE(dictionary.Find(QStringLiteral("\u00e9cole")));
    // The index belongs to the Find just above, so no other search may come between the two.
    EXPECT_GE(dictionary.m_nFound, 0) << "found in the sorted array, not only among new words";
    EXPECT_TRUE(dictionary.Find(QStringLiteral("\u00c5ngstr\u00f6m")));
    EXPECT_TRUE(dictionary.Find(QStringLiteral("zoo")));
    EXPECT_FALSE(dictionary.Find(QStringLiteral("\u00e9colier")));
    // A character the file cannot hold is refused, not mangled.
    EXPECT_EQ(dictionary.AddWord(QStringLiteral("\u0141\u00f3d\u017a")), kSpellWordNotStorable);
    // The refusal covers memory as well as the file: the word is not kept for the session either.
    EXPECT_FALSE(dictionary.Find(QStringLiteral("\u0141\u00f3d\u017a")));
}

TEST_F(SpellDictionaryTest, WordLengthsAndLongLookups)
{
    CSpellDictionary dictionary;
    ASSERT_EQ(dictionary.Load(Path("none.tdt")), kSpellOk);
    // Nineteen letters are one too many. The next word has 21 characters with its blanks but 18
    // after trimming, so it fits.
    EXPECT_EQ(dictionary.AddWord(QString(19, QLatin1Char('a'))), kSpellWordTooLong);
    EXPECT_EQ(dictionary.AddWord(QStringLiteral("  ") + QString(18, QLatin1Char('b')) + QStringLiteral(" ")), kSpellOk);
    EXPECT_TRUE(dictionary.Find(QString(18, QLatin1Char('b'))));
    // The 18-letter word of the same letter is stored, so a lookup that cut its input to the
    // maximum length would wrongly find it.
    EXPECT_FALSE(dictionary.Find(QString(100000, QLatin1Char('b'))));
    QStringList list;
    dictionary.Suggest(QString(5000, QLatin1Char('q')), list);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(SpellDictionaryTest, RemovedWordsAreCountedUntilTheNextSave)
{
    const QString path = Path("remove.tdt");
    CSpellDictionary dictionary;
    MakeDictionary(dictionary, path, {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")});
    // Index 1 is beta. Its slot is emptied but not closed, so GetCount stays at 3 and the other
    // indexes do not move.
    EXPECT_TRUE(dictionary.RemoveAt(1));
    EXPECT_TRUE(dictionary.m_bModified);
    EXPECT_EQ(dictionary.GetCount(), 3);
    EXPECT_TRUE(dictionary.IsEmptyAt(1));
    EXPECT_FALSE(dictionary.Find(QStringLiteral("beta")));
    EXPECT_FALSE(dictionary.RemoveAt(7));
    // Removal follows the case rule of Find, so GAMMA removes the stored gamma.
    EXPECT_EQ(dictionary.RemoveWord(QStringLiteral("GAMMA")), kSpellOk);
    EXPECT_EQ(dictionary.RemoveWord(QStringLiteral("delta")), kSpellWordNotFound);
    // Rebuild writes to the path the dictionary was loaded from and closes the two empty slots:
    // three words less two leave one 48-byte record.
    ASSERT_EQ(dictionary.Rebuild(), kSpellOk);
    EXPECT_EQ(dictionary.GetCount(), 1);
    EXPECT_EQ(dictionary.GetWordAt(0), QStringLiteral("alpha"));
    EXPECT_EQ(ReadFile(path).size(), kSpellHeaderSize + 48);
}

TEST_F(SpellDictionaryTest, HeadersAreCheckedAndBadFilesNeverSavedOver)
{
    CSpellDictionary good;
    MakeDictionary(good, Path("good.tdt"), {QStringLiteral("word")});
    const QByteArray original = ReadFile(Path("good.tdt"));

    struct Damage
    {
        const char* name;
        int offset;
        char byte;
    };
    // The offsets fall inside the signature at 0, its repetition at 370, and a field that must be
    // zero. Each round starts from the intact bytes, so one damage is tested at a time.
    const Damage damages[] = {{"first signature", 3, 'Y'}, {"second signature", 372, 'Y'}, {"zero word", 117, 1}};
    for (const Damage& damage : damages) {
        QByteArray bytes = original;
        bytes[damage.offset] = damage.byte;
        const QString path = Path("bad.tdt");
        WriteFile(path, bytes);
        CSpellDictionary dictionary;
        EXPECT_EQ(dictionary.Load(path), kSpellBadHeader) << damage.name;
        EXPECT_EQ(dictionary.GetCount(), 0);
        // With a word added, the object has something to write, so the refusal that follows comes
        // from the unreadable file and not from an empty dictionary.
        dictionary.AddWord(QStringLiteral("other"));
        EXPECT_EQ(dictionary.Save(path), kSpellUnreadableFile) << damage.name;
        EXPECT_EQ(ReadFile(path), bytes) << damage.name << ": the unreadable file is kept as it was";
        // The refusal is tied to the path that failed to load, not to the object, so its words are
        // not lost.
        EXPECT_EQ(dictionary.Save(Path("elsewhere.tdt")), kSpellOk) << "the words can go elsewhere";
    }

    // A header alone is an empty dictionary.
    WriteFile(Path("header.tdt"), original.left(kSpellHeaderSize));
    CSpellDictionary empty;
    EXPECT_EQ(empty.Load(Path("header.tdt")), kSpellOk);
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST_F(SpellDictionaryTest, ASaveKeepsTheCreationDateOfTheFile)
{
    const QString path = Path("dated.tdt");
    CSpellDictionary dictionary;
    MakeDictionary(dictionary, path, {QStringLiteral("word")});
    QByteArray bytes = ReadFile(path);
    // Ten characters replace ten, so the zero after each date stays in place. Both dates are made
    // old to show which of them a save renews.
    std::memcpy(bytes.data() + 70, "01-02-2003", 10);
    std::memcpy(bytes.data() + 82, "01-02-2003", 10);
    WriteFile(path, bytes);
    CSpellDictionary reloaded;
    ASSERT_EQ(reloaded.Load(path), kSpellOk);
    // The added word gives the save a real change to write.
    reloaded.AddWord(QStringLiteral("more"));
    ASSERT_EQ(reloaded.Save(path), kSpellOk);
    const QByteArray saved = ReadFile(path);
    EXPECT_EQ(QByteArray(saved.constData() + 70), QByteArray("01-02-2003"));
    EXPECT_EQ(QByteArray(saved.constData() + 82),
              QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")).toLatin1());
}

TEST_F(SpellDictionaryTest, CompileSkipsLongWordsAndRefusesAFilledObject)
{
    // Five lines with mixed line ends: the run of 19 x's is too long and the empty line is no
    // word, which leaves zulu, Alpha and mike.
    const QString list = WriteList("words.txt", "zulu\r\nAlpha\n" + QByteArray(19, 'x') + "\n\nmike\n");
    CSpellDictionary dictionary;
    ASSERT_EQ(dictionary.Compile(list, Path("compiled.tdt")), kSpellOk);
    EXPECT_EQ(dictionary.GetCount(), 3);
    // The object still holds the array from the first call, and Compile refuses to build over it;
    // a new list needs a new object.
    EXPECT_EQ(dictionary.Compile(list, Path("again.tdt")), kSpellHasArray);
    CSpellDictionary fresh;
    EXPECT_EQ(fresh.Compile(Path("missing.txt"), Path("x.tdt")), kSpellListMissing);
    CSpellDictionary loaded;
    ASSERT_EQ(loaded.Load(Path("compiled.tdt")), kSpellOk);
    // The list began with zulu, so finding Alpha first shows that the words were sorted on the way
    // to the file.
    EXPECT_EQ(loaded.GetWordAt(0), QStringLiteral("Alpha"));
    EXPECT_TRUE(loaded.Find(QStringLiteral("zulu")));
    EXPECT_TRUE(loaded.IsSorted());
}

TEST_F(SpellDictionaryTest, ImportExportAndListedRemoval)
{
    const QString path = Path("user.tdt");
    CSpellDictionary dictionary;
    ASSERT_EQ(dictionary.Load(path), kSpellOk);
    // The comment and the empty line are neither added nor counted, so five lines give three
    // words.
    const QString list = WriteList("import.txt", "; a comment\r\nhouse\r\n\r\ngarden\r\nfence\r\n");
    EXPECT_EQ(dictionary.ImportText(list, false), 3);
    EXPECT_EQ(dictionary.ArrayCount(), 3) << "a loud import rebuilds the file";
    EXPECT_FALSE(dictionary.Find(QStringLiteral("; a comment")));

    ASSERT_TRUE(dictionary.ExportText(Path("export.txt")));
    EXPECT_EQ(ReadFile(Path("export.txt")), QByteArray("fence\r\ngarden\r\nhouse\r\n"));

    // The semicolon turns the garden line into a comment, and nothere is not in the dictionary, so
    // only house is removed and counted.
    const QString removal = WriteList("remove.txt", ";garden\r\nhouse\r\nnothere\r\n");
    EXPECT_EQ(dictionary.RemoveListedWords(removal), 1);
    EXPECT_TRUE(dictionary.Find(QStringLiteral("garden")));
    EXPECT_FALSE(dictionary.Find(QStringLiteral("house")));
    // The removal rewrites the file at once, without a separate Save: two records remain.
    EXPECT_EQ(ReadFile(path).size(), kSpellHeaderSize + 2 * 48);
}

TEST_F(SpellDictionaryTest, CancelledRemovalRestoresTheSessionsWords)
{
    const QString path = Path("user.tdt");
    CSpellDictionary dictionary;
    MakeDictionary(dictionary, path, {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    // This word exists only in memory. Reloading the file after a cancel would lose it, so the
    // test shows that the session's words themselves are restored.
    dictionary.AddWord(QStringLiteral("unsaved"));
    const QByteArray fileBefore = ReadFile(path);
    const QString removal = WriteList("remove.txt", "one\r\nunsaved\r\ntwo\r\nthree\r\n");
    // The cancel comes after two pumps, with the four-word list partly worked through, so there is
    // something to undo.
    AppServices::cancelAfterPumps(2);
    EXPECT_EQ(dictionary.RemoveListedWords(removal), 0);
    // The setting is global to the application services, so it is switched off before anything
    // else can be cancelled by it.
    AppServices::cancelAfterPumps(-1);
    for (const char* word : {"one", "two", "three", "unsaved"})
        EXPECT_TRUE(dictionary.Find(QString::fromLatin1(word))) << word;
    EXPECT_EQ(dictionary.GetCount(), 4);
    EXPECT_EQ(ReadFile(path), fileBefore);
}

TEST_F(SpellDictionaryTest, SuggestionsCollectKeyAndNearMatches)
{
    CSpellDictionary dictionary;
    MakeDictionary(dictionary, Path("s.tdt"),
                   {QStringLiteral("the"), QStringLiteral("then"), QStringLiteral("London"), QStringLiteral("zebra")});
    QStringList list;
    // teh and the share the phonetic key D, which brings the right word into the list; zebra is
    // neither alike in key nor near in spelling.
    dictionary.Suggest(QStringLiteral("teh"), list);
    EXPECT_TRUE(list.contains(QStringLiteral("the")));
    EXPECT_FALSE(list.contains(QStringLiteral("zebra")));
    dictionary.Suggest(QStringLiteral("Teh"), list);
    EXPECT_TRUE(list.contains(QStringLiteral("The"))) << "a capitalised word gets capitalised suggestions";
    dictionary.Suggest(QStringLiteral("londn"), list);
    EXPECT_TRUE(list.contains(QStringLiteral("London"))) << "words with a capital stay as stored";
    // Without its vowel, then becomes thn, the very word asked for.
    dictionary.Suggest(QStringLiteral("thn"), list);
    EXPECT_TRUE(list.contains(QStringLiteral("then"))) << "vowel-less words are matched by consonants";
}

} // namespace
