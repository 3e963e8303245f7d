// The small stores the preferences keep in the profile for other windows,
// and the template menus.
#include "PrefsFixture.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "prefs/ReopenList.h"
#include "prefs/TemplateMenus.h"

namespace {


using PrefsServicesTest = PrefsFixture;

QStringList Texts(const QList<TemplateMenuEntry>& entries)
{
    QStringList texts;
    for (const TemplateMenuEntry& entry : entries)
        texts.append(entry.text);
    return texts;
}

// The paths are made up and never opened, since MakeTemplateMenu is given its files as a list. The
// "/t/" in front lets a test tell a path from the text shown.
QList<TemplateFile> Files(std::initializer_list<const char*> texts)
{
    QList<TemplateFile> files;
    for (const char* text : texts)
        files.append({QString::fromLatin1(text), QStringLiteral("/t/") + QString::fromLatin1(text)});
    return files;
}

// The default entry comes first and takes its letter before the sorted files do. With "Default",
// "Basic", "Big" and "Bold", D and B go to the first two, so "Big" falls back on i and "Bold" on
// o. An entry whose letters are all taken gets no mnemonic, as "D" and "dd" show. An ampersand in
// a name is doubled so that the menu shows it.
TEST(TemplateMenuTest, EachEntryTakesTheFirstFreeLetterAsItsMnemonic)
{
    const struct
    {
        const char* what;
        const char* defaultText;
        std::initializer_list<const char*> files;
        QStringList expected;
    } cases[] = {
        {"first letters taken in turn", "Default", {"Bold", "Big", "Basic"},
         {"&Default", "&Basic", "B&ig", "B&old"}},
        {"the default's letter is taken", "Basic options", {"Big", "Bold"}, {"&Basic options", "B&ig", "B&old"}},
        {"no conflict, no second pass", "Default", {"Wide", "Narrow"}, {"&Default", "&Narrow", "&Wide"}},
        {"spaces are skipped", "Default", {"A", "A b"}, {"&Default", "&A", "A &b"}},
        {"case does not make a letter free", "Default", {"dd", "D"}, {"&Default", "D", "dd"}},
        {"sorted without regard to case", "Default", {"zeta", "Alpha", "beta"},
         {"&Default", "&Alpha", "&beta", "&zeta"}},
        {"a & in a name is shown", "Default", {"Smith & Jones"}, {"&Default", "&Smith && Jones"}},
    };
    // A fixed English locale is passed so that the sorting does not depend on the machine's
    // settings.
    for (const auto& c : cases) {
        const QList<TemplateMenuEntry> entries =
            MakeTemplateMenu(QString::fromLatin1(c.defaultText), Files(c.files), 32900, QLocale(QLocale::English));
        EXPECT_EQ(Texts(entries), c.expected) << c.what;
    }
}

// Ids are given after sorting, counting from the first id: the default entry keeps 33000 and has
// no path, and "Basic", though handed over second, gets 33001.
TEST(TemplateMenuTest, EntriesCarryTheirPathsAndConsecutiveIds)
{
    const QList<TemplateMenuEntry> entries =
        MakeTemplateMenu(QStringLiteral("Default"), Files({"Bold", "Basic"}), 33000, QLocale(QLocale::English));
    // The size is asserted first because the lines below index into the list.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0], (TemplateMenuEntry{QStringLiteral("&Default"), QString(), 33000}));
    EXPECT_EQ(entries[1], (TemplateMenuEntry{QStringLiteral("&Basic"), QStringLiteral("/t/Basic"), 33001}));
    EXPECT_EQ(entries[2], (TemplateMenuEntry{QStringLiteral("B&old"), QStringLiteral("/t/Bold"), 33002}));
}

// Sets up a program folder with a chart template folder in it, a string loader and a list of
// submenus. All three are set through free functions and would outlast the test, so the earlier
// loader and submenus are kept and put back, and the program folder is emptied.
class TemplateFolderTest : public PrefsFixture
{
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        SetPrefsProgramFolder(m_dir.path());
        // Only the text of the default entry is answered, so the expected menus do not depend on
        // real string resources.
        m_previousLoader = SetStringLoaderHook([](int id) {
            return id == kStrTemplateDefault ? QStringLiteral("Default") : QString();
        });
        ASSERT_TRUE(QDir().mkpath(Folder()));
        // The submenus the chart and report kinds hand over, in part.
        m_previousSubmenus = TemplateSubmenus();
        // The tests find each menu by its position in this list: 0 is the ancestor chart, 4 is
        // Everyone and 5 the ancestor report. The first ids of the chart menus are 20 apart, which
        // limits how many entries one menu can take before it runs into the next.
        SetTemplateSubmenus({{true, "Ancestor", 32900, true}, {true, "Descendant", 32920, true},
            {true, "Related", 32940, true}, {true, "Convergent", 32960, true}, {true, "Everyone", 32980, true},
            {false, "Ancestor", 33000, true}, {false, "Calendar", 34050, false}});
    }
    // Undone in the reverse order of SetUp, with the base fixture last.
    void TearDown() override
    {
        SetTemplateSubmenus(m_previousSubmenus);
        SetStringLoaderHook(m_previousLoader);
        SetPrefsProgramFolder(QString());
        PrefsFixture::TearDown();
    }
    QString Folder() const { return m_dir.filePath(QStringLiteral("Chart Options Menu")); }
    // An empty file will do, as the menus are built from the names alone. The function returns
    // nothing because ASSERT_TRUE can only be used in a void function.
    void Make(const QString& name)
    {
        QFile file(Folder() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    std::function<QString(int)> m_previousLoader;
    QList<TemplateSubmenu> m_previousSubmenus;
};

// A file is listed when its name starts with the menu's own word or with "Shared", followed by a
// blank and a text, and ends in the chart extension. That text becomes the entry: "Ancestor
// Big.TCO" shows as "Big". Left out are the name with no text after the word, the .TRO file, the
// one starting with a dot, and the folder whose name would otherwise fit.
TEST_F(TemplateFolderTest, TheAncestorChartMenuListsItsOwnAndTheSharedFiles)
{
    for (const char* name : {"Ancestor Big.TCO", "Ancestor Bold.TCO", "Shared Basic.TCO", "Ancestor.TCO",
                             "Descendant Wide.TCO", "Ancestor Old.TRO", ".Ancestor Hidden.TCO"})
        Make(QString::fromLatin1(name));
    ASSERT_TRUE(QDir().mkpath(Folder() + QStringLiteral("/Ancestor Folder.TCO")));

    COptionsDoc doc;
    doc.BuildTemplateMenus();
    EXPECT_EQ(Texts(doc.TemplateMenus[0]), (QStringList{"&Default", "&Basic", "B&ig", "B&old"}));
    // The file list runs parallel to the menu, so an entry's position finds its path. The empty
    // first path belongs to the default entry.
    EXPECT_EQ(doc.TemplateFiles[0],
              (QStringList{QString(), Folder() + QStringLiteral("/Shared Basic.TCO"),
                           Folder() + QStringLiteral("/Ancestor Big.TCO"), Folder() + QStringLiteral("/Ancestor Bold.TCO")}));
    // The shared file appears in this menu as well, while the ancestor files do not.
    EXPECT_EQ(Texts(doc.TemplateMenus[1]), (QStringList{"&Default", "&Basic", "&Wide"})) << "Descendant";
    // The first id of this menu is 32920, and the third entry is two further on.
    EXPECT_EQ(doc.TemplateMenus[1][2].commandId, 32922);
    EXPECT_EQ(Texts(doc.TemplateMenus[5]), QStringList{"&Default"}) << "report menus read their own folder";
    EXPECT_EQ(doc.TemplateFiles[5], QStringList{QString()});
    EXPECT_TRUE(doc.TemplateMenus[7].isEmpty()) << "no submenu was handed over for it";
}

// Eighteen files and the default entry make 19 entries. Counting from 32980, the last id is 32980
// + 18 = 32998, and the next submenu starts at 33000.
TEST_F(TemplateFolderTest, TwentyFilesGiveEighteenEntries)
{
    // The numbers are padded to two digits so that sorting by name is also sorting by number. The
    // files kept are then 00 to 17.
    for (int i = 0; i < 20; ++i)
        Make(QStringLiteral("Everyone %1.tco").arg(i, 2, 10, QLatin1Char('0')));
    int builds = 0;
    // The builder is shared by all documents and holds a reference to the local counter, so the
    // previous one must be put back before this test returns.
    const auto previous = COptionsDoc::SetTemplateMenuBuilder([&builds] { ++builds; });
    COptionsDoc doc;
    doc.BuildTemplateMenus();
    COptionsDoc::SetTemplateMenuBuilder(previous);
    EXPECT_EQ(builds, 1);
    const QList<TemplateMenuEntry>& everyone = doc.TemplateMenus[4];
    ASSERT_EQ(everyone.size(), 19);
    EXPECT_EQ(everyone.last().commandId, 32998) << "below the next submenu's first id";
    EXPECT_EQ(doc.TemplateFiles[4].size(), 19);
    EXPECT_TRUE(doc.TemplateFiles[4].last().endsWith(QStringLiteral("Everyone 17.tco")));
}

// A semicolon separates two paths and is doubled inside a path. In "/a/ends;;;/b/c.tdb" the first
// two stand for the one that ends the path and the third is the separator. An empty text is an
// empty list, not a list with one empty path.
TEST(ReopenListTest, PathsAreKeptExactlyThroughTheStoredText)
{
    const struct
    {
        QStringList paths;
        QString stored;
    } cases[] = {
        {{"/a/one.tdb", "/b/two.tdb"}, "/a/one.tdb;/b/two.tdb"},
        {{"/a/x;y.tdb"}, "/a/x;;y.tdb"},
        {{"/a/ends;", "/b/c.tdb"}, "/a/ends;;;/b/c.tdb"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        // Both directions are checked, so joining and splitting must undo each other exactly.
        EXPECT_EQ(JoinReopenList(c.paths), c.stored);
        EXPECT_EQ(SplitReopenList(c.stored), c.paths) << c.stored.toStdString();
    }
    // An older list, and one with stray separators.
    EXPECT_EQ(SplitReopenList(QStringLiteral("C:\\Data\\A.tdb;C:\\Data\\B.tdb;")),
              (QStringList{"C:\\Data\\A.tdb", "C:\\Data\\B.tdb"}));
}

// Paths are compared whole, never as parts of the stored text: removing "/a/A.td" must leave
// "/a/A.tdb" alone. Each change of the list is written to the profile at once.
TEST_F(PrefsServicesTest, TheReopenListAddsInOrderAndRemovesExactly)
{
    COptionsDoc doc;
    // Reads the file anew on each call, so the checks see what was written and not what the
    // document holds.
    const auto stored = [this] { return Stored(kOperationSection, QStringLiteral("LastDatabase")).toString(); };
    doc.AddLastDatabase(QStringLiteral("/b/B.tdb"));
    doc.AddLastDatabase(QStringLiteral("/a/A.tdb"));
    EXPECT_EQ(stored(), QStringLiteral("/b/B.tdb;/a/A.tdb"));
    doc.AddLastDatabase(QStringLiteral("/b/B.tdb"));
    EXPECT_EQ(stored(), QStringLiteral("/b/B.tdb;/a/A.tdb")) << "listed once";
    // A path inside a longer listed one is a database of its own.
    doc.AddLastDatabase(QStringLiteral("/a/A.td"));
    EXPECT_EQ(doc.LastDatabase, (QStringList{"/b/B.tdb", "/a/A.tdb", "/a/A.td"}));
    doc.RemoveLastDatabase(QStringLiteral("/a/A.td"));
    EXPECT_EQ(doc.LastDatabase, (QStringList{"/b/B.tdb", "/a/A.tdb"}));
    doc.RemoveLastDatabase(QStringLiteral("/b/B.tdb"));
    EXPECT_EQ(stored(), QStringLiteral("/a/A.tdb")) << "no separator left";
    // A path not listed changes nothing and writes nothing.
    Profile::WriteProfileString(kOperationSection, QStringLiteral("LastDatabase"), QStringLiteral("/elsewhere.tdb"));
    // The profile now holds a path the document does not know. Had either call written the list,
    // that path would be gone.
    doc.RemoveLastDatabase(QStringLiteral("/a/A"));
    doc.RemoveLastDatabase(QString());
    EXPECT_EQ(stored(), QStringLiteral("/elsewhere.tdb"));
    EXPECT_EQ(doc.LastDatabase, QStringList{QStringLiteral("/a/A.tdb")});
    // A real change writes the document's own list over the stored text, so "/elsewhere.tdb"
    // disappears.
    doc.AddLastDatabase(QStringLiteral("/c/semi;colon.tdb"));
    EXPECT_EQ(SplitReopenList(stored()), (QStringList{"/a/A.tdb", "/c/semi;colon.tdb"}));
    // Adding an empty path clears the whole list, in the document and in the profile.
    doc.AddLastDatabase(QString());
    EXPECT_EQ(stored(), QString());
    EXPECT_TRUE(doc.LastDatabase.isEmpty());
}

// The range is applied on reading, not on writing. A stored number outside -19 to 19 reads as 0
// and not as the caller's default, which is for a missing value only. Inside the range negative
// numbers are kept, such as ~3, which is -4.
TEST_F(PrefsServicesTest, SortColumnsBeyondNineteenEitherWayReadAsZero)
{
    const COptionsDoc doc;
    const struct
    {
        int stored;
        int read;
    } cases[] = {{-20, 0}, {-19, -19}, {19, 19}, {20, 0}, {0, 0}, {~3, ~3}};
    for (const auto& c : cases) {
        // The arguments differ in order: the setter takes page, column and list, the getter page,
        // list and default.
        doc.SetLastSortColumn(1504, c.stored, 1);
        EXPECT_EQ(Stored(kOperationSection, QStringLiteral("Page1504LastSortCol1")).toInt(), c.stored) << "written unchanged";
        EXPECT_EQ(doc.GetLastSortColumn(1504, 1, 5), c.read) << c.stored;
    }
    EXPECT_EQ(doc.GetLastSortColumn(1504, 0, 5), 5) << "another list of the page: the default";
}

// Pages count from 0, so with 9 pages the last valid one is 8, and a stored 9 already opens the
// first. The number is stored unchecked because only RestoreLastPage is told how many pages there
// are.
TEST_F(PrefsServicesTest, ALastPageBeyondTheSheetIsTheFirst)
{
    const COptionsDoc doc;
    const struct
    {
        int stored;
        int pages;
        int read;
    } cases[] = {{12, 9, 0}, {8, 9, 8}, {9, 9, 0}, {3, 9, 3}, {-1, 9, 0}};
    for (const auto& c : cases) {
        doc.SaveLastPage(45, c.stored);
        EXPECT_EQ(Stored(kOperationSection, QStringLiteral("LastPage45")).toInt(), c.stored);
        EXPECT_EQ(doc.RestoreLastPage(45, c.pages), c.read) << c.stored;
    }
    EXPECT_EQ(doc.RestoreLastPage(46, 9), 0) << "nothing stored";
}

// Ten bytes are no whole number of four-byte values and twenty no whole number of sixteen-byte
// rectangles, so both are dropped. Eight bytes are two valid values, and the rest of that array is
// filled with zeros.
TEST_F(PrefsServicesTest, ArraysOfTheWrongLengthAreIgnored)
{
    Profile::WriteProfileBinary(kDisplaySection, QStringLiteral("ColumnWidths"), QByteArray(10, '\x05'));
    Profile::WriteProfileBinary(kDisplaySection, QStringLiteral("SplitterRatios"), QByteArray::fromHex("0100000002000000"));
    Profile::WriteProfileBinary(kDisplaySection, QStringLiteral("LayoutRects"), QByteArray(20, '\x01'));
    QByteArray longWidths(250 * 4, '\0');
    // The last of the 250 values is marked with 7, so a cut to the usual 243 would show.
    qToLittleEndian<qint32>(7, longWidths.data() + 249 * 4);
    Profile::WriteProfileBinary(kDisplaySection, QStringLiteral("LayoutColumnWidths"), longWidths);
    COptionsDoc doc;
    doc.LoadFromProfile();
    EXPECT_EQ(doc.ColumnWidths, QList<qint32>(243, 0));
    QList<qint32> ratios(35, 0);
    ratios[0] = 1;
    ratios[1] = 2;
    EXPECT_EQ(doc.SplitterRatios, ratios) << "padded to 35";
    EXPECT_TRUE(doc.LayoutRects.isEmpty());
    EXPECT_EQ(doc.LayoutColumnWidths.size(), 250) << "a longer array keeps its length";
    EXPECT_EQ(doc.LayoutColumnWidths.last(), 7);
}

TEST_F(PrefsServicesTest, ASavedLayoutIsRestoredOnlyWhenWhole)
{
    COptionsDoc doc;
    doc.ColumnWidths[0] = 120;
    doc.SplitterRatios[3] = 40;
    // The first number, 78, marks a valid layout. The rectangles match the windows one for one,
    // and the first of them, belonging to the marker, is empty.
    doc.OpenWindows = {78, 5, 9};
    doc.LayoutRects = {WndRect{}, WndRect{0, 0, 10, 10}, WndRect{5, 5, 20, 20}};
    doc.SaveLayoutArrays(true);
    QList<qint32> stored;
    COptionsDoc::ReadProfileDwordArray(kDisplaySection, QStringLiteral("LayoutColumnWidths"), stored);
    EXPECT_EQ(stored.value(0), 120) << "the current widths are saved with the layout";
    // Each window takes four bytes, low byte first, so 78 is stored as 4e 00 00 00.
    EXPECT_EQ(Stored(kDisplaySection, QStringLiteral("OpenWindows")).toByteArray(),
              QByteArray::fromHex("4e000000" "05000000" "09000000"));

    // The current values are changed first, so finding 120 and 40 again proves that the restore
    // copied them back from the layout.
    doc.ColumnWidths[0] = 60;
    doc.SplitterRatios[3] = 0;
    // The answer is the number of entries in OpenWindows, the marker included, or 0 when the
    // layout cannot be used.
    EXPECT_EQ(doc.RestoreLayoutArrays(), 3);
    EXPECT_EQ(doc.ColumnWidths[0], 120);
    EXPECT_EQ(doc.SplitterRatios[3], 40);

    // A layout needs the marker, at least one window after it and a rectangle for each entry. When
    // one of these is missing, the current column widths must stay untouched.
    const struct
    {
        const char* what;
        QList<qint32> windows;
        qsizetype rects;
    } invalid[] = {
        {"one window", {78}, 1},
        {"no marker", {77, 5}, 2},
        {"rectangles missing", {78, 5, 9}, 2},
    };
    for (const auto& c : invalid) {
        doc.OpenWindows = c.windows;
        doc.LayoutRects = QList<WndRect>(c.rects);
        doc.ColumnWidths[0] = 60;
        EXPECT_EQ(doc.RestoreLayoutArrays(), 0) << c.what;
        EXPECT_EQ(doc.ColumnWidths[0], 60) << c.what;
    }

    // Clearing empties the layout in the document only. The 12 bytes still in the profile are the
    // three windows saved above.
    doc.ClearLayout();
    EXPECT_TRUE(doc.OpenWindows.isEmpty());
    EXPECT_TRUE(doc.LayoutRects.isEmpty());
    EXPECT_EQ(doc.LayoutColumnWidths, QList<qint32>(243, 0));
    EXPECT_EQ(doc.LayoutSplitterRatios, QList<qint32>(35, 0));
    EXPECT_EQ(Stored(kDisplaySection, QStringLiteral("OpenWindows")).toByteArray().size(), 12) << "clearing writes nothing";
}

TEST_F(PrefsServicesTest, PathsAndLayoutAreWrittenForAFreshDocument)
{
    COptionsDoc doc;
    // The load gives the document the values it later compares with, so SavePathsAndLayout writes
    // the paths changed after it and leaves out ChartPath, which is still as it was read.
    doc.LoadFromProfile();
    doc.NewDatabasePath = QStringLiteral("/new");
    doc.LastSaveFormat = QStringLiteral("ged");
    doc.LocalFolder = QStringLiteral("/web");
    doc.WndMainRect = WndRect{1, 2, 3, 4};
    doc.SavePathsAndLayout();
    EXPECT_EQ(Stored(kOperationSection, QStringLiteral("NewDatabasePath")).toString(), QStringLiteral("/new"));
    EXPECT_EQ(Stored(kOperationSection, QStringLiteral("LastSaveFormat")).toString(), QStringLiteral("ged"));
    EXPECT_EQ(Stored(QStringLiteral("Web"), QStringLiteral("LocalFolder")).toString(), QStringLiteral("/web"));
    // The rectangle is stored as four numbers of four bytes each, in the order they were given.
    EXPECT_EQ(Stored(kDisplaySection, QStringLiteral("WndMainRect")).toByteArray(),
              QByteArray::fromHex("01000000020000000300000004000000"));
    EXPECT_FALSE(IsStored(kOperationSection, QStringLiteral("ChartPath"))) << "unchanged since it was read";
}

// A stored text that is no number reads as the caller's default. Writing an integer under the same
// name replaces the text, and the next read gets the number.
TEST_F(PrefsServicesTest, OperationIntegersWithoutAFieldKeepTheirType)
{
    const COptionsDoc doc;
    Profile::WriteProfileString(kOperationSection, QStringLiteral("LastList"), QStringLiteral("twelve"));
    EXPECT_EQ(doc.GetOperationInt(QStringLiteral("LastList"), 6), 6);
    doc.WriteOperationInt(QStringLiteral("LastList"), 12);
    EXPECT_EQ(doc.GetOperationInt(QStringLiteral("LastList"), 6), 12);
}

} // namespace
