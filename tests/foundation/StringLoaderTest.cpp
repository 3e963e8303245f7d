/*
 * Checks how numbered program texts are read from language files, held in two tables (user
 * interface and output language) and shaped on the way out. The fixture writes a small file for
 * each table into a temporary folder, loads both, and puts the program's own strings back
 * afterwards, because the tables outlive a single test. A lookup passes an id, option bits and an
 * item number, and bit 0x0200 sends it to the output table. Some tests rewrite or remove files to
 * see which table stays in use, while the StringTable tests drive CStringTable directly with text
 * held in memory.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "foundation/StringLoader.h"
#include "foundation/CountStrings.h"
#include "foundation/StringTable.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"

namespace {

// A failed ASSERT_TRUE returns from this helper only, so the calling test carries on. The QFile
// destructor closes the file, which is why the bytes can be loaded as soon as the call returns.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A doubled backslash here is a single one in the file, so id 103 holds the two characters \t
// until the loader turns them into a tab. Only the first equals sign separates id from text, which
// lets 107 keep "=b#c". Id 108 ends in CR LF to show that the CR does not become part of the text,
// and 101 has an empty middle item that the part and list tests depend on.
const char kUiFile[] =
    "TamrixENU 1.0\n"
    "# a comment, then a blank line\n"
    "\n"
    "   # an indented comment\n"
    "100=Name\n"
    "101=first name;;third\n"
    "102=Place of \"%s\" and \"%s\"\n"
    "103=E&xit\\tAlt+F4\n"
    "104=Date:\n"
    "105=hello world\n"
    "106=\\sof\\s\n"
    "107=a=b#c\n"
    "108=line\\nbreak\\\\x\r\n"
    "109=a;b;c\n"
    "110=  two leading blanks\n"
    "111=%d {{record|records}} deleted, %d {{source|sources}} changed.\n"
    "112={{index|indexes}}\n"
    "113=%d {{item|items}} of {{it|them}} and {{unclosed|\n"
    "483=Individuals\n"
    "41523=Families\n"
    "41500=Mac\n"
    "41705=Fitz\n";

// Holds id 100 but not 101, so a lookup of 101 with 0x0200 shows that the output table does not
// fall back to the user interface table.
const char kOutputFile[] =
    "TamrixDEU 1.0\n"
    "100=Vorname\n";

// Each test loads its own string files and leaves the program's own loaded
// again for the tests that follow.
class StringLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        uiPath = dir.filePath(QStringLiteral("TamrixENU.txt"));
        outputPath = dir.filePath(QStringLiteral("TamrixDEU.txt"));
        // Both files must exist before the loads below; a load that fails would leave whatever
        // table was in use before the test.
        writeFile(uiPath, kUiFile);
        writeFile(outputPath, kOutputFile);
        ASSERT_TRUE(LoadUiLanguageFile(uiPath));
        ASSERT_TRUE(LoadOutputLanguageFile(outputPath));
    }
    void TearDown() override
    {
        // The folder is reset before InstallStringLoader runs, so that it no longer points at the
        // temporary directory, which is deleted together with the fixture object.
        SetLanguageFileFolder(QString());
        UnloadUiLanguageFile();
        UnloadOutputLanguageFile();
        InstallStringLoader();
    }

    // Google Test builds a new fixture object for each test, so tests can rewrite or delete these
    // files without affecting one another. The directory is removed when this member is destroyed,
    // after TearDown.
    QTemporaryDir dir;
    QString uiPath;
    QString outputPath;
};

// One lookup and its result. A part of -1 picks no item; 0 and up picks an item between
// semicolons, so part 1 of "a;b;c" is "b".
struct ShapeCase
{
    int id;
    unsigned options;
    int part;
    const char* expected;
};

} // namespace

// The bits act in a fixed order, whatever their numeric value. With 0x0074 (0x40, 0x20, 0x10 and
// 0x04) "Name" becomes "Name...", then "(Name...)", then "(Name...):", and last gets its leading
// blank. Choosing an item comes before all shaping, as the capital "B" for part 1 of id 109 shows.
TEST_F(StringLoaderTest, ShapesTextByOptionsInTheirFixedOrder)
{
    // A missing id counts as empty text and still passes through the shaping steps, so 0x0020
    // gives "()" and 0x0040 gives ":". The steps that look at the first letter or first word
    // (0x0C00) must therefore cope with an empty text.
    const ShapeCase cases[] = {
        {100, 0, -1, "Name"},
        {100, 0x0001, -1, "NAME"},
        {100, 0x0002, -1, "name"},
        {100, 0x0003, -1, "NAME"},                       // upper wins over lower
        {105, 0x0400, -1, "Hello world"},
        {105, 0x0800, -1, "hello"},
        {105, 0x0C00, -1, "Hello"},
        {105, 0x0801, -1, "HELLO"},
        {100, 0x0800, -1, "Name"},                       // no blank: whole text
        {102, 0x0080, -1, "Place of {||b %s} and {||b %s}"},
        {103, 0x2000, -1, "E&xit"},
        {103, 0x4000, -1, "Exit\tAlt+F4"},
        {103, 0x6000, -1, "Exit"},
        {100, 0x0010, -1, "Name..."},
        {100, 0x0020, -1, "(Name)"},
        {100, 0x0100, -1, "[Name]"},
        {100, 0x0040, -1, "Name:"},
        {104, 0x0040, -1, "Date:"},                      // keeps one colon
        {100, 0x0004, -1, " Name"},
        {100, 0x0008, -1, "Name "},
        {100, 0x000C, -1, " Name "},
        {100, 0x0060, -1, "(Name):"},                    // colon after the parentheses
        {100, 0x0028, -1, "(Name) "},                    // blank after the parenthesis
        {100, 0x0110, -1, "[Name...]"},                  // ellipsis inside the brackets
        {100, 0x0130, -1, "[(Name...)]"},
        {100, 0x0074, -1, " (Name...):"},
        {999, 0x0000, -1, ""},                           // missing id
        {999, 0x0001, -1, ""},
        {999, 0x0020, -1, "()"},
        {999, 0x0040, -1, ":"},
        {999, 0x0C00, -1, ""},
        {101, 0, 0, "first name"},
        {101, 0x0400, 0, "First name"},
        {101, 0, 1, ""},
        {101, 0x0020, 1, "()"},
        {101, 0, 2, "third"},
        {101, 0, 3, ""},                                 // beyond the last item
        {101, 0x0001, 2, "THIRD"},
        {109, 0x0400, 1, "B"},
        {106, 0, -1, " of "},
        {107, 0, -1, "a=b#c"},
        {108, 0, -1, "line\nbreak\\x"},
        {110, 0, -1, "  two leading blanks"},
        {100, 0x0200, -1, "Vorname"},
        {100, 0x0201, -1, "VORNAME"},
        {101, 0x0200, -1, ""},                           // not in the output file
    };
    for (const ShapeCase& c : cases) {
        // The old content would show up if a lookup of a missing id handed back the caller's
        // string without clearing it.
        QString out = QStringLiteral("stale");
        EXPECT_EQ(LoadResString(out, c.id, c.options, c.part), QString::fromUtf8(c.expected))
            << "id " << c.id << " options 0x" << std::hex << c.options << std::dec << " part " << c.part;
        EXPECT_EQ(ResString(c.id, c.options, c.part), QString::fromUtf8(c.expected));
    }
}

// Groups of the form {{one|many}} take the counts in order. 1 and -1 choose the first word; 0, 12
// and 21 choose the second, so the rule looks at the whole number and not at its last digit. The
// %d marks are left in place for a later formatting step.
TEST_F(StringLoaderTest, CountsChooseTheWordForOneOrForMany)
{
    struct CountCase
    {
        int id;
        // An initializer_list does not own its elements. The arrays behind these lists live as
        // long as the cases array only because the aggregate is initialised in place; a
        // constructor in CountCase that stored the list would leave it dangling.
        std::initializer_list<long long> counts;
        unsigned options;
        const char* expected;
    };
    // Id 113 with the single count 5 uses it for "items" and again for "them". With no counts at
    // all, the second word is chosen. Options are applied after the word is chosen, so {3} with
    // kResUpper gives "INDEXES".
    const CountCase cases[] = {
        {111, {1, 1}, 0, "%d record deleted, %d source changed."},
        {111, {1, 2}, 0, "%d record deleted, %d sources changed."},
        {111, {0, 1}, 0, "%d records deleted, %d source changed."},
        {111, {12, 0}, 0, "%d records deleted, %d sources changed."},
        {111, {-1, 21}, 0, "%d record deleted, %d sources changed."},
        {112, {1}, 0, "index"},
        {112, {3}, kResUpper, "INDEXES"},
        {112, {1}, kResParens, "(index)"},
        // The last count serves the groups beyond the counts; an unclosed
        // group stays as written.
        {113, {1}, 0, "%d item of it and {{unclosed|"},
        {113, {5}, 0, "%d items of them and {{unclosed|"},
        {113, {}, 0, "%d items of them and {{unclosed|"},
        {100, {1}, 0, "Name"},
        {999, {1}, 0, ""},
    };
    for (const CountCase& c : cases)
        EXPECT_EQ(ResCountString(c.id, c.counts, c.options), QString::fromUtf8(c.expected)) << "id " << c.id;
    // The counts are passed twice: first to choose the words, then to fill the %d marks that
    // ResCountString left alone.
    EXPECT_EQ(FormatText(ResCountString(111, {1, 4}), 1, 4), QStringLiteral("1 record deleted, 4 sources changed."));
}

// An unloaded output table behaves like one without the id: the result is empty, not the user
// interface text "Name". The user interface table is unaffected.
TEST_F(StringLoaderTest, OutputLanguageFindsNothingUntilLoaded)
{
    UnloadOutputLanguageFile();
    QString out;
    EXPECT_EQ(LoadResString(out, 100, 0x0200), QString());
    // 0x0240 is 0x0200 for the output table plus 0x0040 for the colon, which is added even to the
    // empty text.
    EXPECT_EQ(LoadResString(out, 100, 0x0240), QStringLiteral(":"));
    EXPECT_EQ(LoadResString(out, 100), QStringLiteral("Name"));
    EXPECT_EQ(OutputLanguageCode(), QString());
    EXPECT_EQ(UiLanguageCode(), QStringLiteral("ENU"));
}

// Items are numbered from 0 and an index past the end gives an empty string, so the text alone
// cannot tell a missing item from an empty one. The list functions return the number of items they
// kept.
TEST_F(StringLoaderTest, PartsAndListsOfTheUserInterfaceTable)
{
    QString out;
    EXPECT_EQ(LoadResStringPart(out, 101, 2), QStringLiteral("third"));
    EXPECT_EQ(LoadResStringPart(out, 101, 7), QString());
    EXPECT_EQ(GetStringPart(out, QStringLiteral("a;b"), 1), QStringLiteral("b"));
    EXPECT_EQ(GetStringPart(out, QStringLiteral("a;b;"), 2), QString());
    EXPECT_EQ(GetStringPart(out, QStringLiteral("a;b"), 2), QString());
    EXPECT_EQ(GetStringPart(out, QString(), 0), QString());

    // Seeded to show that the list is replaced, not appended to.
    QStringList list{QStringLiteral("left over")};
    EXPECT_EQ(LoadResStringList(list, 101), 2);
    EXPECT_EQ(list, (QStringList{"first name", "third"}));
    EXPECT_EQ(LoadResStringList(list, 101, kListKeepEmpty), 3);
    EXPECT_EQ(list, (QStringList{"first name", "", "third"}));
    // The empty middle item is dropped and not padded to two blanks, so two items remain without
    // kListKeepEmpty.
    EXPECT_EQ(LoadResStringList(list, 101, kListUpper | kListPadBlanks), 2);
    EXPECT_EQ(list, (QStringList{" FIRST NAME ", " THIRD "}));
    EXPECT_EQ(LoadResStringList(list, 100, kListLower | kListKeepEmpty), 1);
    EXPECT_EQ(list, (QStringList{"name"}));
    // A missing id must also clear the list, which still holds "name" from the call before.
    EXPECT_EQ(LoadResStringList(list, 999), 0);
    EXPECT_TRUE(list.isEmpty());
}

// Formatting runs over items 0, 1, 2 and so on, and stops at the first empty one. Id 101 therefore
// yields only "first name": its item 1 is empty and "third" is not reached. Id 109 stops at item
// 3, which lies past the end and reads as empty.
TEST_F(StringLoaderTest, FormatsEachItemUntilTheFirstEmptyOne)
{
    QString out = QStringLiteral("stale");
    EXPECT_EQ(FormatEachListItem(out, 101, QStringLiteral("<%s>")), QStringLiteral("<first name>"));
    EXPECT_EQ(FormatEachListItem(out, 109, QStringLiteral("%s, ")), QStringLiteral("a, b, c, "));
    // Only "%s" and "%%" mean something; a stray specifier stays text.
    EXPECT_EQ(FormatEachListItem(out, 109, QStringLiteral("%d%s=100%%;")), QStringLiteral("%da=100%;%db=100%;%dc=100%;"));
    EXPECT_EQ(FormatEachListItem(out, 999, QStringLiteral("%s")), QString());
}

TEST_F(StringLoaderTest, KindCaptionsAndResourceWords)
{
    QString out;
    // Different kinds may share a caption: 3 and 34 both lead to id 41523. A kind without a
    // caption gives an empty string, as does one whose id is not in the file.
    EXPECT_EQ(LoadKindCaption(out, 0), QStringLiteral("Individuals"));
    EXPECT_EQ(LoadKindCaption(out, 3), QStringLiteral("Families"));
    EXPECT_EQ(LoadKindCaption(out, 34), QStringLiteral("Families"));
    EXPECT_EQ(LoadKindCaption(out, 1), QString());
    EXPECT_EQ(LoadKindCaption(out, 62), QString());   // id 538 not in the file

    // Compared without regard to case against the start of the name, with ids 41500 ("Mac") and
    // 41705 ("Fitz") supplying the words.
    EXPECT_EQ(BeginsWithResourceWord(QStringLiteral("macdonald")), 1);
    EXPECT_EQ(BeginsWithResourceWord(QStringLiteral("FITZGERALD")), 1);
    EXPECT_EQ(BeginsWithResourceWord(QStringLiteral("Smith")), 0);
    EXPECT_EQ(BeginsWithResourceWord(QString()), 0);

    // Without the two words nothing begins with them.
    writeFile(uiPath, "TamrixENU 1.0\n100=Name\n");
    ASSERT_TRUE(LoadUiLanguageFile(uiPath));
    // Both words are now absent and look up as empty. Since any text begins with an empty string,
    // an empty word must not count as a match.
    EXPECT_EQ(BeginsWithResourceWord(QStringLiteral("macdonald")), 0);
}

// Tries a file without a version line, a path that does not exist and an empty path. Each load
// reports false, and the lookups at the end still find the texts loaded in SetUp.
TEST_F(StringLoaderTest, AFileThatCannotServeKeepsTheTableInUse)
{
    const QString bad = dir.filePath(QStringLiteral("bad.txt"));
    writeFile(bad, "100=No version line\n");
    EXPECT_FALSE(LoadUiLanguageFile(bad));
    EXPECT_FALSE(LoadUiLanguageFile(dir.filePath(QStringLiteral("missing.txt"))));
    EXPECT_FALSE(LoadOutputLanguageFile(QString()));
    EXPECT_EQ(ResString(100), QStringLiteral("Name"));
    EXPECT_EQ(ResString(100, 0x200), QStringLiteral("Vorname"));
}

TEST_F(StringLoaderTest, OneFileServesBothTablesAndIsReadAgainOnceChanged)
{
    const QString both = dir.filePath(QStringLiteral("both.txt"));
    writeFile(both, "TamrixENU 1.0\n100=Given\n101=Born\n");
    ASSERT_TRUE(LoadUiLanguageFile(both));
    ASSERT_TRUE(LoadOutputLanguageFile(both));
    EXPECT_EQ(ResString(100), QStringLiteral("Given"));
    EXPECT_EQ(ResString(101, 0x200), QStringLiteral("Born"));
    // Letting one go leaves the other.
    UnloadOutputLanguageFile();
    EXPECT_TRUE(ResString(101, 0x200).isEmpty());
    EXPECT_EQ(ResString(101), QStringLiteral("Born"));

    // Changed in place to the same length, in the same instant: each load
    // after the change reads the new texts.
    writeFile(both, "TamrixENU 1.0\n100=Names\n101=Birth\n");
    // Loading one table does not refresh the other, even though both came from the same file; the
    // user interface table changes only with its own load.
    ASSERT_TRUE(LoadOutputLanguageFile(both));
    EXPECT_EQ(ResString(100, 0x200), QStringLiteral("Names"));
    EXPECT_EQ(ResString(100), QStringLiteral("Given")) << "the table in use stays until loaded again";
    ASSERT_TRUE(LoadUiLanguageFile(both));
    EXPECT_EQ(ResString(101), QStringLiteral("Birth"));

    // Another file between two loads of the first.
    ASSERT_TRUE(LoadUiLanguageFile(uiPath));
    // The load of another file in between must not leave its texts behind when the first file is
    // loaded again.
    EXPECT_EQ(ResString(100), QStringLiteral("Name"));
    ASSERT_TRUE(LoadUiLanguageFile(both));
    EXPECT_EQ(ResString(100), QStringLiteral("Names"));
    // A file gone keeps the table in use.
    QFile::remove(both);
    EXPECT_FALSE(LoadUiLanguageFile(both));
    EXPECT_EQ(ResString(100), QStringLiteral("Names"));
}

// A file loaded again is compared byte for byte with what was read last:
// other bytes of the same length are new texts, the same bytes the same
// table.
TEST_F(StringLoaderTest, AFileChangedToTheSameLengthIsReadAgain)
{
    const QString file = dir.filePath(QStringLiteral("same.txt"));
    writeFile(file, "TamrixENU 1.0\n100=Alpha\n");
    ASSERT_TRUE(LoadUiLanguageFile(file));
    EXPECT_EQ(ResString(100), QStringLiteral("Alpha"));
    // Both words have five letters, so the file size cannot reveal the change, and two quick
    // writes may carry the same time stamp. Only the content tells them apart.
    writeFile(file, "TamrixENU 1.0\n100=Omega\n");
    ASSERT_TRUE(LoadUiLanguageFile(file));
    EXPECT_EQ(ResString(100), QStringLiteral("Omega"));
    // The file has not changed since the last load, yet its texts must still reach the other
    // table.
    ASSERT_TRUE(LoadOutputLanguageFile(file));
    EXPECT_EQ(ResString(100, 0x200), QStringLiteral("Omega"));
}

// The profile stores Windows language ids: 1031 is German, 1033 US English. SetUp had loaded
// English for the interface and German for output; the settings ask for the reverse, so the
// swapped results can only come from the loads made here.
TEST_F(StringLoaderTest, ProfileLanguagesPickTheirFilesAndFallBackToEnglish)
{
    SetLanguageFileFolder(dir.path());
    Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("Language"), 1031);
    Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("LanguageOutput"), 1033);
    ASSERT_TRUE(LoadUiLanguageLibrary());
    ASSERT_TRUE(LoadDataLanguageLibrary());
    EXPECT_EQ(UiLanguageCode(), QStringLiteral("DEU"));
    EXPECT_EQ(OutputLanguageCode(), QStringLiteral("ENU"));
    EXPECT_EQ(ResString(100), QStringLiteral("Vorname"));
    EXPECT_EQ(ResString(100, 0x200), QStringLiteral("Name"));

    // French has a code but no file here; Russian has no code at all.
    Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("Language"), 1036);
    Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("LanguageOutput"), 1049);
    // Falling back to English counts as success, so a true result does not mean that the requested
    // language was found. UiLanguageCode tells which one is in use.
    ASSERT_TRUE(LoadUiLanguageLibrary());
    ASSERT_TRUE(LoadDataLanguageLibrary());
    EXPECT_EQ(UiLanguageCode(), QStringLiteral("ENU"));
    EXPECT_EQ(OutputLanguageCode(), QStringLiteral("ENU"));

    // With no English file either, the table in use stays.
    QFile::remove(uiPath);
    EXPECT_FALSE(LoadUiLanguageLibrary());
    EXPECT_EQ(UiLanguageCode(), QStringLiteral("ENU"));

    // The profile entries are removed so that later tests do not pick up these languages.
    Profile::RemoveEntry(QStringLiteral("Operation"), QStringLiteral("Language"));
    Profile::RemoveEntry(QStringLiteral("Operation"), QStringLiteral("LanguageOutput"));
    EXPECT_EQ(LanguageFileCode(1033), QStringLiteral("ENU"));
    EXPECT_EQ(LanguageFileCode(2057), QStringLiteral("ENG"));
    EXPECT_EQ(LanguageFileCode(1049), QString());
    EXPECT_FALSE(LanguageFileCode(0).isEmpty());
    // The code is put in upper case for the file name, which matters on file systems that
    // distinguish case.
    EXPECT_EQ(LanguageFilePath(QStringLiteral("deu")), dir.path() + QStringLiteral("/TamrixDEU.txt"));
}

// --- The file format ---------------------------------------------------------------

TEST(StringTable, ReportsEveryProblemAndKeepsTheGoodLines)
{
    CStringTable table;
    const QByteArray text =
        "TamrixENU 1.0\n"
        "1=one\n"
        "1=again\n"                // duplicate
        "2=bad \\q escape\n"       // unknown escape
        "3=trailing \n"            // raw trailing blank
        "x=not an id\n"
        "70000=too big\n"
        " 4=indented\n"
        "no equals sign\n"
        "5=last line without end";
    // False means that problems were found, not that the table is empty: the texts that could be
    // read are still there, as the lookups below show.
    EXPECT_FALSE(table.Parse(text, true));
    EXPECT_EQ(table.Version(), QStringLiteral("TamrixENU 1.0"));
    EXPECT_EQ(table.LanguageCode(), QStringLiteral("ENU"));
    EXPECT_EQ(table.Lookup(1), QStringLiteral("one"));           // the first text wins
    EXPECT_EQ(table.Lookup(2), QStringLiteral("bad \\q escape")); // kept as written
    EXPECT_EQ(table.Lookup(3), QStringLiteral("trailing "));
    EXPECT_EQ(table.Lookup(5), QStringLiteral("last line without end"));
    // Lines with an unusable id are dropped, while a bad escape or a trailing blank is reported
    // and the text kept.
    EXPECT_FALSE(table.Contains(4));
    EXPECT_FALSE(table.Contains(70000));

    QList<int> lines;
    for (const CStringTable::Problem& p : table.Problems())
        lines.append(p.line);
    EXPECT_EQ(lines, (QList<int>{0, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(StringTable, VersionLineAndByteOrderMark)
{
    CStringTable table;
    // The byte order mark must be skipped before the version line is recognised. The second
    // argument demands that line; with false, as for the fragment below, a text may start directly
    // with its entries.
    EXPECT_TRUE(table.Parse("\xEF\xBB\xBFTamrixDEU 2.13\r\n7=sieben\r\n", true));
    EXPECT_EQ(table.LanguageCode(), QStringLiteral("DEU"));
    EXPECT_EQ(table.Lookup(7), QStringLiteral("sieben"));

    CStringTable noVersion;
    EXPECT_FALSE(noVersion.Parse("7=seven\n", true));
    CStringTable fragment;
    EXPECT_TRUE(fragment.Parse("7=seven\n", false));
    CStringTable notUtf8;
    EXPECT_FALSE(notUtf8.Parse("TamrixENU 1.0\n7=\xFF\n", true));
}

// The backslash itself has to be escaped too, or the text "\n literally" would come back with a
// line feed in it.
TEST(StringTable, EscapeAndUnescapeRoundTrip)
{
    const QString texts[] = {QStringLiteral("a\nb\tc\\d"), QStringLiteral(" x "), QStringLiteral("\\n literally"),
                             QString()};
    for (const QString& t : texts) {
        // Starts as true to show that Unescape clears the flag on success.
        bool bad = true;
        EXPECT_EQ(CStringTable::Unescape(CStringTable::Escape(t), &bad), t);
        EXPECT_FALSE(bad);
    }
    // Only a blank at the edge needs \s. Left raw at the end of a line, it would be reported as a
    // problem by Parse.
    EXPECT_EQ(CStringTable::Escape(QStringLiteral("end ")), QStringLiteral("end\\s"));
    bool bad = false;
    // A backslash with nothing after it is kept as written, but reported through the flag.
    EXPECT_EQ(CStringTable::Unescape(u"ends in \\", &bad), QStringLiteral("ends in \\"));
    EXPECT_TRUE(bad);
}

TEST_F(StringLoaderTest, InstallHandsTheLoaderToTheMessageBoxes)
{
    SetLanguageFileFolder(dir.path());
    Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("Language"), 1033);
    Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("LanguageOutput"), 1031);
    // With the hook removed, message boxes find no text although the table still holds id 100.
    // This proves that the text after InstallStringLoader arrives through the hook.
    SetStringLoaderHook({});
    EXPECT_EQ(LoadMessageString(100), QString());
    InstallStringLoader();
    EXPECT_EQ(LoadMessageString(100), QStringLiteral("Name"));
    EXPECT_EQ(LoadMessageString(999), QString());
    EXPECT_EQ(ResString(100, 0x200), QStringLiteral("Vorname"));
    Profile::RemoveEntry(QStringLiteral("Operation"), QStringLiteral("Language"));
    Profile::RemoveEntry(QStringLiteral("Operation"), QStringLiteral("LanguageOutput"));
}
