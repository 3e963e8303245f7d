// The spelling options sheet driven through its real widgets: the General
// page's values reach the preferences on Apply, a language switch reloads
// the dictionaries from the other language's files (file names only), the
// word pages change the dictionaries at once (kept after Cancel), the
// misspellings table loads, edits and writes its file, and the spell-check
// dialog's Options button runs the sheet.
#include <gtest/gtest.h>

#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "prefs/OptionsDoc.h"
#include "prefs/SpellChecker.h"
#include "prefs/SpellingOptions.h"
#include "views/prefs/PrPgeSpellOptions_Common.h"
#include "views/prefs/PrPgeSpellOptions_General.h"
#include "views/prefs/PrPgeSpellOptions_Main.h"
#include "views/prefs/PrPgeSpellOptions_User.h"
#include "views/prefs/PrShtSpellOptions.h"
#include "ui/list/MyListCtrl.h"
#include "views/prefs/SpellCheckDialog.h"
#include "ui/WidgetInput.h"

#include "foundation/QStringPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QListWidget>

#include <map>

namespace {

// An unreadable file yields a marker instead of an empty array, so a comparison can tell a missing
// file from an empty one.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Finds the button by its visible text, ampersand included, and returns null if there is none;
// callers assert on that before using it.
QPushButton* OptionsButton(const QDialog& dialog)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("&Options..."))
            return button;
    return nullptr;
}

// Replaces the file's content, with line ends written as given because text mode is not set. The
// file is closed on return, so the bytes can be read back at once. A failed assertion leaves just
// this helper, not the calling test.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives the tests a US and a UK set of dictionary files, with different words in each so that a
// lookup shows which set is loaded. The checker starts on the US set. File prompts are answered
// from m_promptAnswer and logged in m_prompts, so no real file dialog opens.
class SpellOptionsSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A folder whose own name holds both codes: only file names switch.
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("ENU ENG")));
        // The closing slash lets the tests append a file name directly.
        m_folder = m_dir.filePath(QStringLiteral("ENU ENG")) + QLatin1Char('/');
        m_options.SpellingLanguage = QStringLiteral("English (US)");
        m_options.MainDic = m_folder + QStringLiteral("MainENU.tdt");
        m_options.UserDic = m_folder + QStringLiteral("UserENU.tdt");
        m_options.CommonDic = m_folder + QStringLiteral("CommonENU.tcm");
        m_options.CheckWhileTyping = 1;
        SetOptionsDoc(&m_options);
        SetSpellingProgramFolder(m_dir.filePath(QStringLiteral("none")));
        MakeDictionary(m_options.MainDic, {"alpha", "bravo", "charlie"});
        MakeDictionary(m_options.UserDic, {"Quennell", "Tullamore"});
        MakeDictionary(m_folder + QStringLiteral("MainENG.tdt"), {"colour", "harbour"});
        MakeDictionary(m_folder + QStringLiteral("UserENG.tdt"), {"Offaly"});
        // Deliberately untidy: blanks around the equals sign, a line without one, and no sorting.
        // Three entries load from it, and a rewrite gives different bytes, so the tests can see
        // whether the file was written.
        WriteBytes(m_options.CommonDic, "teh = the\r\nno equals here\r\nAdn=and\r\nabotu= about\r\n");
        WriteBytes(m_folder + QStringLiteral("CommonENG.tcm"), "recieve=receive\r\n");
        ASSERT_EQ(m_checker.Initialize(), kSpellOk);
        // The prompt is shared by all sheets, so the former one is kept for TearDown. The answer
        // is read when the prompt runs, which lets a test set m_promptAnswer after SetUp.
        m_previousPrompt = CPrShtSpellOptions::SetFilePrompt(
            [this](const QString& title, const QString&, const QString&, const QString&, bool save) {
                m_prompts << (save ? QStringLiteral("save:") : QStringLiteral("open:")) + title;
                return m_promptAnswer;
            });
    }
    // Takes back what was set globally. The prompt captures this fixture and a runner may capture
    // a test's local variables, so neither may stay installed after the test.
    void TearDown() override
    {
        CPrShtSpellOptions::SetFilePrompt(m_previousPrompt);
        CSpellChecker::SetOptionsSheetRunner({});
        SetSpellingProgramFolder(QString());
        SetOptionsDoc(nullptr);
    }
    static void MakeDictionary(const QString& path, std::initializer_list<const char*> words)
    {
        CSpellDictionary dictionary;
        dictionary.Load(path);
        for (const char* word : words)
            dictionary.AddWord(QString::fromLatin1(word));
        ASSERT_EQ(dictionary.Save(path), kSpellOk);
    }
    // Reads one column from top to bottom, so the result also checks the order. On the
    // misspellings page it includes the "(New)" placeholder row.
    static QStringList ListWords(const CMyListCtrl* list, int column = 0)
    {
        QStringList words;
        for (int row = 0; row < list->GetItemCount(); ++row)
            words << list->GetItemText(row, column);
        return words;
    }
    // Selects the row and sends a real Delete key to the list, so the removal runs through the
    // list's key handling instead of a direct call to the page.
    static void PressDelete(CMyListCtrl* list, int row)
    {
        list->SelectItem(row, true);
        Input::keyClick(list, Qt::Key_Delete);
    }

    ScopedAppServices m_services;
    QTemporaryDir m_dir;
    QString m_folder;
    COptionsDoc m_options;
    CSpellChecker m_checker;
    CPrShtSpellOptions::FilePrompt m_previousPrompt;
    QStringList m_prompts;
    QString m_promptAnswer;
};

TEST_F(SpellOptionsSheetTest, GeneralPageShowsThePreferencesAndApplyStoresThem)
{
    m_options.IgnoreNumbers = 1;
    m_options.IgnoreCaps = 0;
    CPrShtSpellOptions sheet;
    sheet.Init(&m_checker);
    CPrPgeSpellOptions_General* general = sheet.GeneralPage();
    using General = CPrPgeSpellOptions_General;
    EXPECT_TRUE(general->FlagBox(General::kIgnoreNumbers)->isChecked());
    EXPECT_FALSE(general->FlagBox(General::kIgnoreCaps)->isChecked());
    EXPECT_EQ(general->LanguageCombo()->currentIndex(), 0);
    EXPECT_EQ(general->PathEdit(General::kUserPath)->text(), m_options.UserDic);
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Spelling Options"));

    // Every box flipped: each value lands in its own preference.
    struct Case
    {
        General::Flag flag;
        // Pointer to the preference behind the box, so one loop can read and compare them all.
        int COptionsDoc::*field;
    };
    const Case cases[] = {
        {General::kIgnorePlaces, &COptionsDoc::IgnorePlaces},     {General::kIgnoreIndNames, &COptionsDoc::IgnoreIndNames},
        {General::kIgnoreAddresses, &COptionsDoc::IgnoreAddresses}, {General::kIgnoreNumbers, &COptionsDoc::IgnoreNumbers},
        {General::kIgnoreUpperCase, &COptionsDoc::IgnoreUpperCase}, {General::kIgnoreCaps, &COptionsDoc::IgnoreCaps},
        {General::kMakeSuggestions, &COptionsDoc::MakeSuggestions},
    };
    std::map<General::Flag, int> before;
    for (const Case& test : cases) {
        // The old value is noted before the click, since apart from the two set above the starting
        // values are those of a new COptionsDoc.
        before[test.flag] = m_options.*test.field;
        general->FlagBox(test.flag)->click();
    }
    // Moves the boxes' state into the page before Apply stores it.
    general->UpdateData(true);
    sheet.Apply();
    for (const Case& test : cases)
        EXPECT_EQ(m_options.*test.field, before[test.flag] ? 0 : 1) << test.flag;
    EXPECT_EQ(m_options.CheckWhileTyping, 1) << "kept as it was read";
    EXPECT_EQ(m_checker.GetMainDictionary()->GetFileName(), m_options.MainDic) << "same path: not reloaded";
}

TEST_F(SpellOptionsSheetTest, LanguageSwitchChangesFileNamesOnlyAndReloadsAtOnce)
{
    CPrShtSpellOptions sheet;
    sheet.Init(&m_checker);
    // The misspellings page is opened first so that its table is loaded; the switch below can then
    // write it back to the US file.
    sheet.Tabs()->setCurrentIndex(CPrShtSpellOptions::kCommonPage);
    // The order is by character code, so the capital "A" of "Adn" comes before "abotu". The
    // placeholder is not sorted in: "(" would otherwise put it first.
    EXPECT_EQ(ListWords(sheet.CommonPage()->List()), (QStringList{"Adn", "abotu", "teh", "(New)"}));
    sheet.Tabs()->setCurrentIndex(CPrShtSpellOptions::kGeneralPage);

    // Index 0 is US and 1 is UK. Changing the combo is enough: Apply is not called anywhere in
    // this test.
    sheet.GeneralPage()->LanguageCombo()->setCurrentIndex(1);

    EXPECT_EQ(m_options.SpellingLanguage, QStringLiteral("English (UK)"));
    EXPECT_EQ(m_options.MainDic, m_folder + QStringLiteral("MainENG.tdt"));
    EXPECT_EQ(m_options.UserDic, m_folder + QStringLiteral("UserENG.tdt"));
    EXPECT_EQ(m_options.CommonDic, m_folder + QStringLiteral("CommonENG.tcm"));
    EXPECT_TRUE(m_checker.GetMainDictionary()->Find(QStringLiteral("harbour")));
    EXPECT_FALSE(m_checker.GetMainDictionary()->Find(QStringLiteral("bravo")));
    EXPECT_TRUE(m_checker.GetUserDictionary()->Find(QStringLiteral("Offaly")));
    // Corrections are looked up by the misspelling in capitals, though the file has "recieve" in
    // lower case.
    EXPECT_EQ(m_checker.AutoCorrections().value(QStringLiteral("RECIEVE")), QStringLiteral("receive"));
    EXPECT_EQ(ListWords(sheet.CommonPage()->List()), (QStringList{"recieve", "(New)"}));
    // The US table was written as the list showed it before the switch.
    EXPECT_EQ(FileBytes(m_folder + QStringLiteral("CommonENU.tcm")), "Adn=and\r\nabotu=about\r\nteh=the\r\n");
    EXPECT_EQ(sheet.GeneralPage()->PathEdit(CPrPgeSpellOptions_General::kMainPath)->text(), m_options.MainDic);

    // Switching back must find the US files again, which needs the code replaced in the other
    // direction too.
    sheet.GeneralPage()->LanguageCombo()->setCurrentIndex(0);
    EXPECT_EQ(m_options.UserDic, m_folder + QStringLiteral("UserENU.tdt"));
    EXPECT_TRUE(m_checker.GetUserDictionary()->Find(QStringLiteral("Quennell")));
}

TEST_F(SpellOptionsSheetTest, LanguageCodesChangeInFileNamesNeverInFolders)
{
    struct Case
    {
        const char* path;
        bool british;
        const char* expected;
    };
    // Both slashes and backslashes end the folder part, and a bare file name works as well. A name
    // without a code, or with the wanted code already, comes back unchanged, even where a folder
    // is called ENU.
    const Case cases[] = {
        {"/home/ENU/MainENU.tdt", true, "/home/ENU/MainENG.tdt"},
        {"/home/ENG/UserENG.tdt", false, "/home/ENG/UserENU.tdt"},
        {"C:\\ENU\\CommonENU.tcm", true, "C:\\ENU\\CommonENG.tcm"},
        {"MainENU.tdt", true, "MainENG.tdt"},
        {"/d/ENU/Main.tdt", true, "/d/ENU/Main.tdt"},
        {"/d/MainENG.tdt", true, "/d/MainENG.tdt"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(WithSpellingLanguageCode(QString::fromLatin1(test.path), test.british),
                  QString::fromLatin1(test.expected))
            << test.path;
}

TEST_F(SpellOptionsSheetTest, MainPageRemovalsStayAfterCancel)
{
    CPrShtSpellOptions sheet;
    sheet.Init(&m_checker);
    sheet.Tabs()->setCurrentIndex(CPrShtSpellOptions::kMainPage);
    CPrPgeSpellOptions_Main* page = sheet.MainPage();
    EXPECT_EQ(ListWords(page->List()), (QStringList{"alpha", "bravo", "charlie"}));
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Spelling Options:  MainENU.tdt  (3 words)"));

    // Row 1 is "bravo". The list, the count in the title and the checker's dictionary must all
    // follow from this one key press.
    PressDelete(page->List(), 1);

    EXPECT_EQ(ListWords(page->List()), (QStringList{"alpha", "charlie"}));
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Spelling Options:  MainENU.tdt  (2 words)"));
    // Cancel does not bring the word back, because the page works on the checker's own dictionary
    // and not on a copy.
    sheet.reject();
    EXPECT_FALSE(m_checker.GetMainDictionary()->Find(QStringLiteral("bravo")));
    // What the program does at exit with a changed dictionary.
    ASSERT_TRUE(m_checker.GetMainDictionary()->m_bModified);
    ASSERT_EQ(m_checker.GetMainDictionary()->Save(m_options.MainDic), kSpellOk);
    // A fresh dictionary is loaded so that the check covers the file and not the words still in
    // memory.
    CSpellDictionary reread;
    ASSERT_EQ(reread.Load(m_options.MainDic), kSpellOk);
    EXPECT_FALSE(reread.Find(QStringLiteral("bravo")));
    EXPECT_TRUE(reread.Find(QStringLiteral("alpha")));
    EXPECT_TRUE(reread.Find(QStringLiteral("charlie")));
}

TEST_F(SpellOptionsSheetTest, UserPageImportsRemovesAndMovesWordsToTheMainDictionary)
{
    CPrShtSpellOptions sheet;
    sheet.Init(&m_checker);
    sheet.Tabs()->setCurrentIndex(CPrShtSpellOptions::kUserPage);
    CPrPgeSpellOptions_User* page = sheet.UserPage();
    EXPECT_EQ(ListWords(page->List()), (QStringList{"Quennell", "Tullamore"}));

    // The answer and the file have to be in place before OnImport, which asks for a path through
    // the stubbed prompt. Two words join the two already there, giving four rows.
    m_promptAnswer = m_dir.filePath(QStringLiteral("more.txt"));
    WriteBytes(m_promptAnswer, "Ballymore\nKilkenny\n");
    page->OnImport();
    EXPECT_EQ(m_prompts.value(0), QStringLiteral("open:Import Words"));
    EXPECT_EQ(page->RowCount(), 4);
    EXPECT_TRUE(sheet.windowTitle().endsWith(QStringLiteral("UserENU.tdt  (4 words)"))) << qPrintable(sheet.windowTitle());

    // A word added since the load, then the word after it: each goes alone.
    const QStringList listed = ListWords(page->List());
    // The row is looked up because the imported words take their place among the others. Deleting
    // it checks that a row still leads to its own word after the import.
    const int kilkenny = int(listed.indexOf(QStringLiteral("Kilkenny")));
    ASSERT_GE(kilkenny, 0);
    PressDelete(page->List(), kilkenny);
    EXPECT_FALSE(m_checker.GetUserDictionary()->Find(QStringLiteral("Kilkenny")));
    EXPECT_TRUE(m_checker.GetUserDictionary()->Find(QStringLiteral("Ballymore")));
    EXPECT_EQ(page->RowCount(), 3);

    // The answer to the confirmation is queued before the call that asks for it.
    m_services.messages().Script(IDOK);
    page->OnMoveToMain();
    EXPECT_EQ(page->RowCount(), 0);
    for (const char* word : {"Quennell", "Tullamore", "Ballymore"}) {
        EXPECT_TRUE(m_checker.GetMainDictionary()->Find(QString::fromLatin1(word))) << word;
        EXPECT_FALSE(m_checker.GetUserDictionary()->Find(QString::fromLatin1(word))) << word;
    }
    // Checked before the tab changes, since the main page must learn of the new words while it is
    // not the one shown.
    EXPECT_TRUE(sheet.MainPage()->IsDirty());
    sheet.Tabs()->setCurrentIndex(CPrShtSpellOptions::kMainPage);
    // Three words of its own and the three moved from the user dictionary.
    EXPECT_EQ(sheet.MainPage()->RowCount(), 6);
    // Both files were rebuilt at once.
    CSpellDictionary main, user;
    ASSERT_EQ(main.Load(m_options.MainDic), kSpellOk);
    ASSERT_EQ(user.Load(m_options.UserDic), kSpellOk);
    EXPECT_TRUE(main.Find(QStringLiteral("Ballymore")));
    EXPECT_EQ(user.GetCount(), 0);
}

TEST_F(SpellOptionsSheetTest, RemoveAllAsksFirst)
{
    CPrShtSpellOptions sheet;
    sheet.Init(&m_checker);
    sheet.Tabs()->setCurrentIndex(CPrShtSpellOptions::kMainPage);
    // The first round answers Cancel and must leave the three words alone; the second answers OK
    // and must empty both the list and the dictionary.
    m_services.messages().Script(IDCANCEL);
    sheet.MainPage()->OnRemoveAll();
    EXPECT_EQ(sheet.MainPage()->RowCount(), 3);
    EXPECT_EQ(m_services.messages().LastText(), QStringLiteral("Remove every word from the main dictionary?"));
    m_services.messages().Script(IDOK);
    sheet.MainPage()->OnRemoveAll();
    EXPECT_EQ(sheet.MainPage()->RowCount(), 0);
    EXPECT_FALSE(m_checker.GetMainDictionary()->Find(QStringLiteral("alpha")));
}

TEST_F(SpellOptionsSheetTest, CommonPageEditsRowsThroughItsBoxesAndWritesOnApply)
{
    CPrShtSpellOptions sheet;
    sheet.Init(&m_checker);
    sheet.Tabs()->setCurrentIndex(CPrShtSpellOptions::kCommonPage);
    CPrPgeSpellOptions_Common* page = sheet.CommonPage();
    CMyListCtrl* list = page->List();
    // The placeholder fills both columns but is not counted in the title, which says three entries
    // for four rows.
    EXPECT_EQ(ListWords(list, 1), (QStringList{"and", "about", "the", "(New)"}));
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Spelling Options:  CommonENU.tcm  (3 entries)"));

    // Typing with the placeholder selected makes it a row of its own.
    list->SetCurrentCell(3, 0, true, true);
    EXPECT_EQ(page->MisspellingEdit()->text(), QStringLiteral("(New)"));
    // The text is selected so that typing replaces "(New)" instead of adding to it.
    page->MisspellingEdit()->selectAll();
    Input::keyClicks(page->MisspellingEdit(), QStringLiteral("wich"));
    page->ReplacementEdit()->selectAll();
    Input::keyClicks(page->ReplacementEdit(), QStringLiteral("which"));
    // The former placeholder row now holds "wich", and a new placeholder has been added below it,
    // so that a further entry can be typed.
    EXPECT_EQ(ListWords(list), (QStringList{"Adn", "abotu", "teh", "wich", "(New)"}));
    EXPECT_EQ(ListWords(list, 1), (QStringList{"and", "about", "the", "which", "(New)"}));
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Spelling Options:  CommonENU.tcm  (4 entries)"));

    // A selected row shows in the boxes and takes their edits.
    list->SetCurrentCell(0, 0, true, true);
    EXPECT_EQ(page->ReplacementEdit()->text(), QStringLiteral("and"));
    // Nothing is selected here, so the key adds to the text: "and" becomes "and!" in the box and,
    // without Apply, in the list.
    Input::keyClicks(page->ReplacementEdit(), QStringLiteral("!"));
    EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("and!"));

    // Delete: nothing on the placeholder, the row elsewhere.
    PressDelete(list, 4);
    EXPECT_EQ(list->GetItemCount(), 5);
    PressDelete(list, 2);
    EXPECT_EQ(ListWords(list), (QStringList{"Adn", "abotu", "wich", "(New)"}));

    EXPECT_EQ(FileBytes(m_options.CommonDic), "teh = the\r\nno equals here\r\nAdn=and\r\nabotu= about\r\n")
        << "written only when the sheet stores";
    sheet.Apply();
    // The file is written in list order, without the placeholder, the extra blanks or the line
    // that had no equals sign.
    EXPECT_EQ(FileBytes(m_options.CommonDic), "Adn=and!\r\nabotu=about\r\nwich=which\r\n");
    // Apply also refreshes the corrections in use: the new entry works and the deleted one is
    // gone, with no second Initialize.
    EXPECT_EQ(m_checker.AutoCorrections().value(QStringLiteral("WICH")), QStringLiteral("which"));
    EXPECT_FALSE(m_checker.AutoCorrections().contains(QStringLiteral("TEH")));
}

TEST_F(SpellOptionsSheetTest, CommonTableIsNotRewrittenUnlessShownAndStaysEmptyWithoutAFile)
{
    {
        // The misspellings page is never opened here, so Apply has no loaded table and must leave
        // the file byte for byte as it was. The block ends this sheet before the path changes.
        CPrShtSpellOptions sheet;
        sheet.Init(&m_checker);
        sheet.Apply();
    }
    EXPECT_EQ(FileBytes(m_options.CommonDic), "teh = the\r\nno equals here\r\nAdn=and\r\nabotu= about\r\n");

    // Set before Init, so the second sheet starts out with a path that leads to no file.
    m_options.CommonDic = m_folder + QStringLiteral("missing.tcm");
    CPrShtSpellOptions sheet;
    sheet.Init(&m_checker);
    sheet.Tabs()->setCurrentIndex(CPrShtSpellOptions::kCommonPage);
    EXPECT_EQ(sheet.CommonPage()->List()->GetItemCount(), 0) << "no placeholder either";
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Spelling Options:  missing.tcm  (0 entries)"));
}

TEST_F(SpellOptionsSheetTest, SheetClosesAsCancelledWithoutAUserDictionary)
{
    CSpellChecker bare; // never initialised: no dictionaries
    CPrShtSpellOptions sheet;
    sheet.Init(&bare);
    // The sheet has to be shown first; otherwise isVisible would be false whether or not the page
    // closed it.
    sheet.show();
    sheet.Tabs()->setCurrentIndex(CPrShtSpellOptions::kUserPage);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
}

TEST_F(SpellOptionsSheetTest, SpellCheckOptionsButtonRunsTheSheetAndSavesTheProfile)
{
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("alpha teh bravo."));
    {
        // Built while no runner is installed. The block closes this dialog, and a second one is
        // built once the runner is there.
        SpellCheckDialog dialog(&m_checker, &edit);
        ASSERT_NE(OptionsButton(dialog), nullptr);
        EXPECT_FALSE(OptionsButton(dialog)->isEnabled()) << "no sheet installed";
    }
    int runs = 0;
    // Stands in for the real sheet: it counts its runs, checks that it gets the dialog's own
    // checker, and changes one preference so that the save can be seen.
    CSpellChecker::SetOptionsSheetRunner([&](CSpellChecker& checker) {
        ++runs;
        EXPECT_EQ(&checker, &m_checker);
        m_options.IgnoreCaps = 1;
        return true;
    });
    SpellCheckDialog dialog(&m_checker, &edit);
    ASSERT_TRUE(dialog.Start());
    EXPECT_EQ(dialog.CurrentWord(), QStringLiteral("teh"));
    QPushButton* options = OptionsButton(dialog);
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(options->isEnabled());
    options->click();
    EXPECT_EQ(runs, 1);
    // The default passed is 0, so a 1 must come from the profile. The runner changed just the
    // options document, which means the write was done after it returned.
    EXPECT_EQ(Profile::GetProfileInt(QStringLiteral("SpellingChecker"), QStringLiteral("IgnoreCaps"), 0), 1);
    EXPECT_EQ(dialog.Suggestions()->count(), 1) << "the auto-correction is offered again";
}

} // namespace
