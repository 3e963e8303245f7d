// The language pickers, flag images and status-bar language panes, driven
// through the real widgets.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include "foundation/QStringPrinter.h"

#include "database/TamrixDoc.h"
#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "views/foundation/LanguageWidgets.h"
#include "views/foundation/RegisterViews.h"
#include "model/FamilySchema.h"
#include "platform/ScopedAppServices.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "shell/MainFrame.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"

#include <algorithm>
#include <memory>

namespace {

struct Item {
    QString text;
    int data;
};

QList<Item> items(const QComboBox& combo)
{
    QList<Item> out;
    for (int i = 0; i < combo.count(); ++i)
        out.append({combo.itemText(i), combo.itemData(i).toInt()});
    return out;
}

QString name(int language)
{
    QString out;
    return GetLanguageName(out, language);
}

// The names of every language with an id from 1024, sorted as the pickers sort.
QStringList sortedFullNames()
{
    QStringList names;
    for (int language : GetKnownLanguages())
        if (language >= 1024)
            names << name(language);
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

class LanguageWidgetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetOptionsDoc(&options);
        options.Language = 1033;
        options.LanguageOutput = 1033;
        options.TopLanguages = 0;
        // The string file beside the test programs makes English the one
        // user-interface language.
        ASSERT_EQ(GetUserInterfaceLanguages(), QList<int>{1033});
    }
    void TearDown() override { SetOptionsDoc(nullptr); }

    // A new database from the program's built-in definition, held by a
    // document that is the active database.
    void OpenEmptyDatabase()
    {
        ASSERT_TRUE(dir.isValid());
        auto database = std::make_unique<DbDatabase>();
        database->Create(dir.filePath(QStringLiteral("Family.tdb")));
        CFamilySchema::Builtin().CreateIn(*database);
        doc = std::make_unique<CTamrixDoc>();
        doc->SetDatabase(std::move(database));
        ASSERT_EQ(AppServices::activeDatabase(), doc.get());
    }

    // The empty database with event tags in
    // French (2), German (3) and neutral German (1).
    void OpenDatabaseWithTags()
    {
        OpenEmptyDatabase();
        const struct {
            const char* tag;
            int language;
        } rows[] = {{"BIRT", 1036}, {"DEAT", 1036}, {"BIRT", 1031}, {"DEAT", 1031}, {"MARR", 1031}, {"BURI", 7}};
        for (const auto& row : rows)
            doc->GetDatabase()->Execute(
                QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name]) VALUES (?, ?, ?)"),
                {QString::fromLatin1(row.tag), row.language, QString::fromLatin1(row.tag)});
    }

    ScopedAppServices services;
    COptionsDoc options;
    QTemporaryDir dir;
    std::unique_ptr<CTamrixDoc> doc;
};

TEST_F(LanguageWidgetsTest, ComboListsEveryFullLanguageSortedWithTheLeadingItems)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("left over"));
    FillLanguageCombo(&combo, kLangComboAll | kLangComboStandard | kLangComboFlags);

    const QList<Item> got = items(combo);
    const QStringList names = sortedFullNames();
    ASSERT_EQ(got.size(), names.size() + 2);
    EXPECT_EQ(got[0].text, QStringLiteral("(All languages)"));
    EXPECT_EQ(got[0].data, 0);
    EXPECT_EQ(got[1].text, QStringLiteral("(standard)"));
    EXPECT_EQ(got[1].data, 0);
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i + 2].text, names[i]);
        EXPECT_GE(got[i + 2].data, 1024);
        EXPECT_EQ(name(got[i + 2].data), names[i]);
    }
    EXPECT_EQ(combo.currentIndex(), 0);
    // Each language shows its own flag.
    const int german = combo.findData(1031);
    ASSERT_GE(german, 0);
    EXPECT_EQ(combo.itemIcon(german).cacheKey(), GetLanguageFlagIcon(1031).cacheKey());
    EXPECT_NE(GetLanguageFlagIcon(1031).cacheKey(), GetLanguageFlagIcon(1036).cacheKey());

    // Without flag 0x80 there are no images; without 0x100 no neutral ids.
    FillLanguageCombo(&combo, 0);
    EXPECT_TRUE(combo.itemIcon(0).isNull());
    EXPECT_EQ(combo.findData(7), -1);
    FillLanguageCombo(&combo, kLangComboNeutral);
    EXPECT_EQ(combo.itemText(combo.findData(7)), QStringLiteral("German"));
    EXPECT_GE(combo.findData(LANG_FILIPINO), 0);
}

TEST_F(LanguageWidgetsTest, ComboPutsInterfaceLanguagesFirst)
{
    QComboBox combo;
    // Flag 0x40: the interface language, a separator, the rest.
    FillLanguageCombo(&combo, kLangComboStandard | kLangComboTopFirst);
    QList<Item> got = items(combo);
    ASSERT_GE(got.size(), 4);
    EXPECT_EQ(got[0].text, QStringLiteral("(standard)"));
    EXPECT_EQ(got[1].text, QStringLiteral("English (United States)"));
    EXPECT_EQ(got[1].data, 1033);
    EXPECT_EQ(got[2].text, QStringLiteral("----------------"));
    EXPECT_EQ(got[2].data, -1);
    EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const Item& i) { return i.data == -1; }), 1);
    EXPECT_EQ(got.size(), sortedFullNames().size() + 2);  // English moved up

    // The preference "TopLanguages" adds 0x10 too: the list ends after the
    // languages in use.
    options.TopLanguages = 1;
    FillLanguageCombo(&combo, kLangComboStandard | kLangComboFlags | kLangComboTopFirst);
    got = items(combo);
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[1].text, QStringLiteral("English (United States)"));
    EXPECT_EQ(combo.currentIndex(), 0);
}

TEST_F(LanguageWidgetsTest, ComboCountsTheLanguagesOfEventTags)
{
    OpenDatabaseWithTags();
    QComboBox combo;
    // The event tag editor's flags 0x126: counts shown, neutral ids.
    FillLanguageCombo(&combo, kLangComboAll | kLangComboEventTags | kLangComboShowCounts | kLangComboNeutral);
    QList<Item> got = items(combo);
    ASSERT_GE(got.size(), 6);
    EXPECT_EQ(got[0].text, QStringLiteral("(All languages)"));
    EXPECT_EQ(got[1].text, QStringLiteral("French (France) (2 used)"));
    EXPECT_EQ(got[1].data, 1036);
    EXPECT_EQ(got[2].text, QStringLiteral("German (1 used)"));
    EXPECT_EQ(got[2].data, 7);
    EXPECT_EQ(got[3].text, QStringLiteral("German (Germany) (3 used)"));
    EXPECT_EQ(got[3].data, 1031);
    EXPECT_EQ(got[4].data, -1);
    // Every other language once, after the separator.
    EXPECT_EQ(std::count_if(got.begin() + 5, got.end(), [](const Item& i) { return i.data == 1031; }), 0);
    EXPECT_GE(combo.findData(1033), 5);

    // Flags 0x186 with "TopLanguages": no counts in the texts, the interface
    // language joins the languages in use, and the list ends there.
    options.TopLanguages = 1;
    FillLanguageCombo(&combo, kLangComboAll | kLangComboEventTags | kLangComboFlags | kLangComboNeutral);
    got = items(combo);
    ASSERT_EQ(got.size(), 5);
    EXPECT_EQ(got[1].text, QStringLiteral("English (United States)"));
    EXPECT_EQ(got[2].text, QStringLiteral("French (France)"));
    EXPECT_EQ(got[3].text, QStringLiteral("German"));
    EXPECT_EQ(got[4].text, QStringLiteral("German (Germany)"));
    EXPECT_EQ(got[4].data, 1031);

    // Languages of a table without rows leave the plain list.
    options.TopLanguages = 0;
    FillLanguageCombo(&combo, kLangComboIdentTypes);
    EXPECT_EQ(combo.count(), sortedFullNames().size());
    EXPECT_EQ(combo.findData(-1), -1);
}

TEST_F(LanguageWidgetsTest, MenuOfInterfaceLanguagesMarksTheCurrentOne)
{
    options.Language = 1031;  // not an interface language, but current
    QMenu menu;
    menu.addAction(QStringLiteral("left over"));
    EXPECT_EQ(FillLanguageMenu(&menu, 42200, kLangMenuInterface | kLangMenuFlags), 2);
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("English (United States)"));
    EXPECT_EQ(actions[0]->data().toInt(), 1033);
    EXPECT_EQ(actions[0]->property("commandId").toInt(), 42200);
    EXPECT_EQ(actions[1]->text(), QStringLiteral("German (Germany)"));
    EXPECT_EQ(actions[1]->property("commandId").toInt(), 42201);
    EXPECT_EQ(actions[1]->icon().cacheKey(), GetLanguageFlagIcon(1031).cacheKey());
    EXPECT_EQ(menu.defaultAction(), actions[1]);

    EXPECT_EQ(GetLanguageMenuIds(), (QList<int>{1033, 1031}));
    EXPECT_EQ(LanguageFromMenuCommand(42201, 42200), 1031);
    EXPECT_EQ(LanguageFromMenuCommand(42202, 42200), 0);
    EXPECT_EQ(LanguageFromMenuCommand(42199, 42200), 0);
}

TEST_F(LanguageWidgetsTest, MenuOfOutputLanguagesCountsEventTags)
{
    OpenDatabaseWithTags();
    options.LanguageOutput = 1036;
    QMenu menu;
    // The data-language menu of the status bar: flags 7, plus counts.
    const unsigned flags = kLangMenuEventTags | kLangMenuInterface | kLangMenuFlags | kLangMenuShowCounts;
    ASSERT_EQ(FillLanguageMenu(&menu, 42250, flags), 3);
    const QList<QAction*> actions = menu.actions();
    EXPECT_EQ(actions[0]->text(), QStringLiteral("English (United States)"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("French (France) (2 used)"));
    // The neutral German tag counts for German (Germany).
    EXPECT_EQ(actions[2]->text(), QStringLiteral("German (Germany) (4 used)"));
    EXPECT_EQ(menu.defaultAction(), actions[1]);
    EXPECT_EQ(GetLanguageMenuIds(), (QList<int>{1033, 1036, 1031}));
    EXPECT_EQ(LanguageFromMenuCommand(42252, 42250), 1031);

    // Without the counts flag the names stand alone; without the interface
    // flag English drops out.
    ASSERT_EQ(FillLanguageMenu(&menu, 42250, kLangMenuEventTags), 2);
    EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("French (France)"));
    EXPECT_TRUE(menu.actions()[0]->icon().isNull());
    EXPECT_EQ(GetLanguageMenuIds(), (QList<int>{1036, 1031}));
}

TEST_F(LanguageWidgetsTest, MenuStopsAtThirtyLanguages)
{
    OpenEmptyDatabase();
    for (int language : GetKnownLanguages())
        if (language >= 1024)
            doc->GetDatabase()->Execute(
                QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language]) VALUES ('BIRT', ?)"), {language});
    options.LanguageOutput = 1033;
    QMenu menu;
    ASSERT_EQ(FillLanguageMenu(&menu, 100, kLangMenuEventTags), kLanguageMenuMax);
    const QStringList names = sortedFullNames();
    ASSERT_GT(names.size(), kLanguageMenuMax);
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), kLanguageMenuMax);
    for (int i = 0; i < kLanguageMenuMax; ++i)
        EXPECT_EQ(actions[i]->text(), names[i]);
    EXPECT_EQ(actions.last()->property("commandId").toInt(), 100 + kLanguageMenuMax - 1);
    EXPECT_EQ(LanguageFromMenuCommand(100 + kLanguageMenuMax, 100), 0);
}

TEST_F(LanguageWidgetsTest, StatusBarShowsBothLanguagesWithTheirFlags)
{
    options.Language = 1031;
    options.LanguageOutput = 1036;
    // The folder registers the widgets with the main window, which shows
    // the languages as it starts.
    FoundationViews::RegisterViews();
    CMainFrame frame;
    EXPECT_EQ(CFrameHost::Main(), &frame);
    EXPECT_EQ(frame.GetPaneText(2), QStringLiteral(" DEU "));
    EXPECT_EQ(frame.GetPaneText(3), QStringLiteral(" FRA "));
    EXPECT_EQ(frame.GetPaneIcon(2).cacheKey(), GetLanguageFlagIcon(1031).cacheKey());
    EXPECT_EQ(frame.GetPaneIcon(3).cacheKey(), GetLanguageFlagIcon(1036).cacheKey());

    // A language change in the preferences, and the output flag switched off.
    options.Language = 1036;
    options.LanguageOutput = 2057;
    options.StatusBarOutputFlag = 0;
    UpdateLanguageIndicators();
    const auto* text2 = frame.findChild<QLabel*>(QStringLiteral("pane2Text"));
    const auto* text3 = frame.findChild<QLabel*>(QStringLiteral("pane3Text"));
    const auto* icon2 = frame.findChild<QLabel*>(QStringLiteral("pane2Icon"));
    ASSERT_TRUE(text2 && text3 && icon2);
    EXPECT_EQ(text2->text(), QStringLiteral(" FRA "));
    EXPECT_EQ(text3->text(), QStringLiteral(" ENG "));
    EXPECT_EQ(icon2->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
              GetLanguageFlagImage(GetLanguageFlagIndex(1036)));
    EXPECT_EQ(frame.GetPaneIcon(3).cacheKey(), GetLanguageFlagIcons().at(0).cacheKey());

    // Pane 1 and the message pane are left alone; unknown panes are ignored.
    EXPECT_EQ(frame.GetPaneText(1), QString());
    frame.SetPaneTextAndIcon(7, QStringLiteral("x"));
    EXPECT_EQ(frame.GetPaneText(7), QString());
    // Text alone keeps the icon.
    frame.SetPaneTextAndIcon(2, QStringLiteral("ABC"));
    EXPECT_EQ(frame.GetPaneText(2), QStringLiteral(" ABC "));
    EXPECT_EQ(frame.GetPaneIcon(2).cacheKey(), GetLanguageFlagIcon(1036).cacheKey());
}

// The main window is made before the views folders register; it shows the
// languages as soon as the language widgets are registered, and its menu of
// interface languages is filled by them.
TEST_F(LanguageWidgetsTest, AMainWindowMadeBeforeTheRegistrationShowsTheLanguagesOnceRegistered)
{
    options.Language = 1031;
    options.LanguageOutput = 1036;
    const CFrameHost::LanguageWidgets before = CFrameHost::LanguageWidgetsOf();
    CFrameHost::RegisterLanguageWidgets({});
    CMainFrame frame;
    EXPECT_EQ(frame.GetPaneText(2), QString()) << "nothing knows the languages yet";
    auto* menu = frame.menuBar()->findChild<QMenu*>(QStringLiteral("languageMenu"));
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    EXPECT_TRUE(menu->actions().isEmpty());

    FoundationViews::RegisterViews();
    EXPECT_EQ(frame.GetPaneText(2), QStringLiteral(" DEU "));
    EXPECT_EQ(frame.GetPaneText(3), QStringLiteral(" FRA "));
    emit menu->aboutToShow();
    // The interface languages with their flags, from the first language
    // command on.
    QMenu expected;
    ASSERT_GT(FillLanguageMenu(&expected, kCmdFirstUiLanguage, kLangMenuInterface | kLangMenuFlags), 0);
    QList<int> shown;
    QList<int> wanted;
    for (QAction* entry : menu->actions())
        shown << entry->data().toInt() << entry->property("commandId").toInt();
    for (QAction* entry : expected.actions())
        wanted << entry->data().toInt() << entry->property("commandId").toInt();
    EXPECT_EQ(shown, wanted);
    EXPECT_TRUE(shown.contains(1033));
    CFrameHost::RegisterLanguageWidgets(before);
}

TEST_F(LanguageWidgetsTest, StatusBarFollowsTheDefaultLanguage)
{
    options.Language = 0;
    options.LanguageOutput = 0;
    FoundationViews::RegisterViews();
    CMainFrame frame;
    QString code;
    GetLanguageAbbrev(code, GetDefaultLanguage(true));
    ASSERT_FALSE(code.isEmpty());
    EXPECT_EQ(frame.GetPaneText(2), QLatin1Char(' ') + code + QLatin1Char(' '));
    EXPECT_EQ(frame.GetPaneText(3), QLatin1Char(' ') + code + QLatin1Char(' '));
}

TEST(LanguageFlagImages, BandedFlagsBadgesAndTheBlankImage)
{
    const QList<QIcon>& icons = GetLanguageFlagIcons();
    ASSERT_EQ(icons.size(), 31);
    for (int i = 0; i < icons.size(); ++i) {
        const QImage image = GetLanguageFlagImage(i);
        ASSERT_EQ(image.size(), QSize(16, 11));
        int opaque = 0;
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 16; ++x)
                opaque += qAlpha(image.pixel(x, y)) == 255;
        // Image 0 stands for no language and is blank; every other is filled.
        EXPECT_EQ(opaque, i == 0 ? 0 : 16 * 11) << "image " << i;
    }
    EXPECT_TRUE(GetLanguageFlagImage(31).isNull());

    struct Banded {
        int language;
        QPoint first, middle, last;
        QRgb colours[3];
    };
    const Banded flags[] = {
        {1031, {8, 0}, {8, 5}, {8, 10}, {0xFF000000, 0xFFDD0000, 0xFFFFCE00}},   // horizontal
        {1036, {0, 5}, {8, 5}, {15, 5}, {0xFF0055A4, 0xFFFFFFFF, 0xFFEF4135}},   // vertical
        {1049, {8, 0}, {8, 5}, {8, 10}, {0xFFFFFFFF, 0xFF0039A6, 0xFFD52B1E}},
    };
    for (const Banded& f : flags) {
        SCOPED_TRACE(f.language);
        const QImage image = GetLanguageFlagImage(GetLanguageFlagIndex(f.language));
        EXPECT_EQ(image.pixel(f.first), f.colours[0]);
        EXPECT_EQ(image.pixel(f.middle), f.colours[1]);
        EXPECT_EQ(image.pixel(f.last), f.colours[2]);
    }
    // A badge has a grey frame; languages sharing a flag share the image.
    EXPECT_EQ(GetLanguageFlagImage(GetLanguageFlagIndex(2057)).pixel(0, 0), 0xFF606060u);
    EXPECT_EQ(GetLanguageFlagIcon(1044).cacheKey(), GetLanguageFlagIcon(2068).cacheKey());
    // A language without a flag gets the blank image.
    EXPECT_EQ(GetLanguageFlagIcon(1025).cacheKey(), icons.at(0).cacheKey());
}

} // namespace
