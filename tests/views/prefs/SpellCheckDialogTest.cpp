/*
 * Checks a spell checker and its dialog against a twenty-word main dictionary saved in a temporary
 * folder. Two tests feed plain strings to the static scanners NextSentence and
 * FindNextMisspeltWord. The other four open a dialog on a QTextEdit, call Start, press buttons by
 * calling their handlers, and then compare the edit's text, which must already hold the result.
 * The options document and program folder are set globally, so the fixture sets them before
 * Initialize and clears them in TearDown.
 */
#include <gtest/gtest.h>

#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "prefs/OptionsDoc.h"
#include "prefs/SpellChecker.h"
#include "prefs/SpellingOptions.h"
#include "views/prefs/SpellCheckDialog.h"

#include "foundation/QStringPrinter.h"

#include <QListWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace {

class SpellCheckDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_options.MainDic = m_dir.filePath(QStringLiteral("Main.tdt"));
        m_options.UserDic = m_dir.filePath(QStringLiteral("User.tdt"));
        m_options.CommonDic = m_dir.filePath(QStringLiteral("Common.tcm"));
        SetOptionsDoc(&m_options);
        // This folder is not created, so the checker has just the temporary files named above to
        // work from.
        SetSpellingProgramFolder(m_dir.filePath(QStringLiteral("none")));
        CSpellDictionary main;
        main.Load(m_options.MainDic);
        // The words are stored in lower case, yet the texts below begin with "The" and "They";
        // those must pass as correct, or they would be the first hit instead of "famly".
        for (const char* word : {"the", "family", "lived", "in", "a", "house", "near", "river", "they", "had",
                                 "children", "and", "farm", "was", "large", "their", "old", "sold", "later", "it"})
            main.AddWord(QString::fromLatin1(word));
        ASSERT_EQ(main.Save(m_options.MainDic), kSpellOk);
        ASSERT_EQ(m_checker.Initialize(), kSpellOk);
    }
    // The global pointer is cleared here because m_options is destroyed with the fixture, right
    // after this.
    void TearDown() override
    {
        SetSpellingProgramFolder(QString());
        SetOptionsDoc(nullptr);
    }
    // "The famly lived ..." with "famly" in bold and "Quennell" twice.
    void FillTarget(QTextEdit& edit)
    {
        QTextCursor cursor(edit.document());
        cursor.insertText(QStringLiteral("The "));
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(QStringLiteral("famly"), bold);
        // The empty format is needed: insertText without one would carry on in the bold of the
        // text before the cursor.
        cursor.insertText(QStringLiteral(" lived in a house near the river. They had Quennell children. "
                                         "The farm was large and Quennell sold it later."),
                          QTextCharFormat());
    }
    // QTextCursor::charFormat describes the character before the cursor, hence the step of one.
    // For position 4 the cursor stands at 5 and reports the "f" of "famly".
    bool IsBoldAt(QTextEdit& edit, int position)
    {
        QTextCursor cursor(edit.document());
        cursor.setPosition(position + 1);
        return cursor.charFormat().fontWeight() == QFont::Bold;
    }

    ScopedAppServices m_services;
    QTemporaryDir m_dir;
    COptionsDoc m_options;
    CSpellChecker m_checker;
};

TEST_F(SpellCheckDialogTest, SentencesEndAtPeriodsBeforeBlanksAndParagraphBreaks)
{
    struct Case
    {
        const char* text;
        std::vector<const char*> sentences;
    };
    // A period before a letter does not end a sentence ("e.g.this"), but one before a digit does,
    // so "3.5" is split after "3.". Paragraph breaks stay with the sentence they close, while
    // blanks before a sentence are left out.
    const Case cases[] = {
        {"No period here", {"No period here"}},
        {"One. Two.", {"One.", "Two."}},
        {"See e.g.this one. Next", {"See e.g.this one.", "Next"}},
        {"Born 3.5 kilos. Then", {"Born 3.", "5 kilos.", "Then"}},
        {"First para\n\nSecond", {"First para\n\n", "Second"}},
        {"  \n Leading blanks", {"Leading blanks"}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        int start = 0, length = 0;
        std::vector<std::string> found;
        // Start and length are both input and output: the scan resumes from the sentence found
        // last, so they must begin at 0 and stay untouched between calls.
        while (SpellCheckDialog::NextSentence(text, start, length))
            found.push_back(text.mid(start, length).toStdString());
        std::vector<std::string> expected(c.sentences.begin(), c.sentences.end());
        EXPECT_EQ(found, expected) << c.text;
    }
}

TEST_F(SpellCheckDialogTest, CapitalisedNamesAreSkippedWholeOnlyAsPhrases)
{
    m_options.IgnoreIndNames = 1;
    m_options.IgnoreCaps = 0;
    QStringList asked;
    // Knows one full name and records what it is asked, so the test can tell a skipped phrase from
    // one that was never looked up.
    m_checker.SetIndividualNameLookup([&](const QString& phrase) {
        asked << phrase;
        return phrase == QLatin1String("Jonas Quennell");
    });
    SpellCheckDialog::WordHit hit;
    EXPECT_FALSE(SpellCheckDialog::FindNextMisspeltWord(m_checker, QStringLiteral("the Jonas Quennell farm"), 0, hit));
    EXPECT_TRUE(asked.contains(QStringLiteral("Jonas Quennell")));
    asked.clear();
    ASSERT_TRUE(SpellCheckDialog::FindNextMisspeltWord(m_checker, QStringLiteral("the Quennell farm"), 0, hit));
    EXPECT_EQ(hit.word, QStringLiteral("Quennell"));
    EXPECT_EQ(hit.start, 4);
    for (const QString& phrase : asked)
        EXPECT_FALSE(phrase.contains(QLatin1Char(' '))) << "a single capitalised word is no phrase: " << phrase.toStdString();
    ASSERT_TRUE(SpellCheckDialog::FindNextMisspeltWord(m_checker, QStringLiteral("the farm fam."), 0, hit));
    EXPECT_EQ(hit.word, QStringLiteral("fam"));
    // The hit's word leaves the period out, and the flag carries that fact separately.
    EXPECT_TRUE(hit.beforePeriod);
}

TEST_F(SpellCheckDialogTest, ChangeIgnoreAllAndAddWriteBackAtOnceKeepingTheFormat)
{
    QTextEdit target;
    FillTarget(target);
    SpellCheckDialog dialog(&m_checker, &target);
    ASSERT_TRUE(dialog.Start());
    EXPECT_EQ(dialog.CurrentWord(), QStringLiteral("famly"));
    EXPECT_EQ(dialog.CurrentSentence(), QStringLiteral("The famly lived in a house near the river."));
    ASSERT_GT(dialog.Suggestions()->count(), 0);
    EXPECT_EQ(dialog.Suggestions()->item(0)->text(), QStringLiteral("family"));
    EXPECT_EQ(dialog.CancelLabel(), QStringLiteral("Cancel"));

    // No row is picked first, so the change takes the suggestion offered at the top, "family".
    dialog.OnChange();
    EXPECT_TRUE(target.toPlainText().startsWith(QStringLiteral("The family lived")));
    EXPECT_TRUE(IsBoldAt(target, 4)) << "the replacement keeps the word's bold";
    // "family" is one letter longer than "famly" and fills positions 4 to 9, so 9 is the added
    // letter; 10 is the blank and 11 the "l" of "lived".
    EXPECT_TRUE(IsBoldAt(target, 9));
    EXPECT_FALSE(IsBoldAt(target, 11));
    EXPECT_FALSE(IsBoldAt(target, 0));
    EXPECT_EQ(dialog.CancelLabel(), QStringLiteral("Close"));

    EXPECT_EQ(dialog.CurrentWord(), QStringLiteral("Quennell"));
    dialog.OnIgnoreAll();
    EXPECT_TRUE(dialog.IsFinished()) << "Ignore All covers the second Quennell";
    EXPECT_EQ(target.toPlainText(), QStringLiteral("The family lived in a house near the river. They had Quennell "
                                                   "children. The farm was large and Quennell sold it later."));
}

TEST_F(SpellCheckDialogTest, AddPutsTheWordInTheUserDictionaryAndChangeAllRepeats)
{
    QTextEdit target;
    target.setPlainText(QStringLiteral("The hous was old. Wallbridge sold the hous later."));
    SpellCheckDialog dialog(&m_checker, &target);
    ASSERT_TRUE(dialog.Start());
    EXPECT_EQ(dialog.CurrentWord(), QStringLiteral("hous"));
    dialog.Suggestions()->setCurrentRow(0);
    ASSERT_EQ(dialog.Suggestions()->currentItem()->text(), QStringLiteral("house"));
    // One call must deal with both "hous", in the first and second sentence; the next stop is
    // "Wallbridge", which stands between them.
    dialog.OnChangeAll();
    EXPECT_EQ(dialog.CurrentWord(), QStringLiteral("Wallbridge"));
    dialog.OnAdd();
    EXPECT_TRUE(m_checker.GetUserDictionary()->Find(QStringLiteral("Wallbridge")));
    EXPECT_TRUE(dialog.IsFinished());
    EXPECT_EQ(target.toPlainText(), QStringLiteral("The house was old. Wallbridge sold the house later."));
    EXPECT_EQ(m_services.messages().Messages().size(), 1) << "the end of the check is announced once";
}

TEST_F(SpellCheckDialogTest, ChangeWithoutASuggestionChangesNothing)
{
    QTextEdit target;
    target.setPlainText(QStringLiteral("Zqxwv farm."));
    SpellCheckDialog dialog(&m_checker, &target);
    ASSERT_TRUE(dialog.Start());
    // The placeholder is an ordinary list row, so OnChange has to refuse it rather than write its
    // text into the target.
    EXPECT_EQ(dialog.Suggestions()->item(0)->text(), QStringLiteral("(no suggestions)"));
    dialog.OnChange();
    EXPECT_EQ(target.toPlainText(), QStringLiteral("Zqxwv farm."));
    EXPECT_EQ(dialog.CurrentWord(), QStringLiteral("Zqxwv"));
    dialog.Suggestions()->clearSelection();
    // Second way to have no suggestion: no current row at all. Together the two refused changes
    // leave two messages.
    dialog.Suggestions()->setCurrentItem(nullptr);
    dialog.OnChange();
    EXPECT_EQ(target.toPlainText(), QStringLiteral("Zqxwv farm."));
    EXPECT_EQ(m_services.messages().Messages().size(), 2);
}

TEST_F(SpellCheckDialogTest, UndoRestoresTheSentenceAndTypedEditsAreWrittenBack)
{
    QTextEdit target;
    target.setPlainText(QStringLiteral("The hous was old."));
    SpellCheckDialog dialog(&m_checker, &target);
    ASSERT_TRUE(dialog.Start());
    dialog.OnChange();
    EXPECT_EQ(target.toPlainText(), QStringLiteral("The house was old."));
    // The changed word was the only misspelling in the text, so undo must also bring the dialog
    // back to "hous", not just restore the target.
    dialog.OnUndo();
    EXPECT_EQ(target.toPlainText(), QStringLiteral("The hous was old."));
    EXPECT_EQ(dialog.CurrentWord(), QStringLiteral("hous"));
    // The text is inserted through the view's document, without a button press, so the target has
    // to follow the document's own changes.
    QTextCursor typing(dialog.SentenceView()->document());
    typing.movePosition(QTextCursor::End);
    typing.insertText(QStringLiteral(" Yes"));
    EXPECT_EQ(target.toPlainText(), QStringLiteral("The hous was old. Yes"));
}

} // namespace
