// The replace dialog over a formatted text field: find with a pattern,
// replace with its groups, whole words only, the formatting kept.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTextCursor>
#include <QTextEdit>

#include "foundation/QStringPrinter.h"
#include "views/foundation/ReplaceDlg.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "queries/FindSettings.h"
#include "views/queries/TextEditFindField.h"

namespace {

// Each test gets a text edit wrapped by a find field, and search settings that already have that
// field active, so a dialog built on the settings works on the text straight away. Declaration
// order matters: the field takes the address of the edit, so the edit must be constructed first.
class ReplaceDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The plain text is "The Johnson farm, Hanson mill and Johnsonville.": two whole words
        // ending in "son", one bold and one italic, and a longer word that matches only in part.
        edit.setHtml(QStringLiteral("<p>The <b>Johnson</b> farm, <i>Hanson</i> mill and Johnsonville.</p>"));
        settings.SetActiveField(&field);
        settings.m_StatusMessage = [this](const QString& text) { status = text; };
    }
    // Members are destroyed after TearDown, so the settings drop their pointer while the field
    // still exists.
    void TearDown() override { settings.ForgetField(&field); }

    QString Selected() const { return edit.textCursor().selectedText(); }
    // Reads the format at the first occurrence of the word. For an absent word indexOf gives -1
    // and the position becomes 0, so the tests check the text before they ask for a format.
    QTextCharFormat FormatOf(const QString& word) const
    {
        QTextCursor cursor(edit.document());
        // QTextCursor::charFormat describes the character before the cursor, hence the step past
        // the first letter.
        cursor.setPosition(int(edit.toPlainText().indexOf(word)) + 1);
        return cursor.charFormat();
    }

    ScopedAppServices services;
    QTextEdit edit;
    CTextEditFindField field {&edit};
    CFindSettings settings;
    QString status;
};

} // namespace

TEST_F(ReplaceDlgTest, FindsAndReplacesWithGroupsWholeWordsAndKeepsTheFormatting)
{
    CReplaceDlg dlg(settings);
    dlg.show();
    EXPECT_TRUE(field.keepsSelectionVisible());
    // The active field is the scope the settings start with.
    EXPECT_EQ(dlg.CheckedScopes(), quint32(CFindSettings::kScopeActiveField));

    // The group takes what stands before "son": for "Johnson" it holds "John", and "$1sen" makes
    // "Johnsen" of it.
    dlg.searchEdit()->setText(QStringLiteral("(\\w+)son"));
    dlg.replaceEdit()->setText(QStringLiteral("$1sen"));
    dlg.option(CReplaceDlg::kWholeWordControl)->setChecked(true);
    dlg.button(CReplaceDlg::kFindNextButton)->click();
    EXPECT_EQ(Selected(), QStringLiteral("Johnson"));
    EXPECT_EQ(status, QStringLiteral("Found"));

    dlg.button(CReplaceDlg::kReplaceButton)->click(); // replaces, then finds the next
    EXPECT_EQ(Selected(), QStringLiteral("Hanson"));
    // This click turns "Hanson" into "Hansen" and searches on. That search finds nothing, which
    // produces the message checked below.
    dlg.button(CReplaceDlg::kReplaceButton)->click();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("The Johnsen farm, Hansen mill and Johnsonville."));
    // The new words keep the bold and italic of the words they replaced, and the plain words after
    // them stay plain.
    EXPECT_TRUE(FormatOf(QStringLiteral("Johnsen")).font().bold());
    EXPECT_TRUE(FormatOf(QStringLiteral("Hansen")).font().italic());
    EXPECT_FALSE(FormatOf(QStringLiteral("farm")).font().bold());
    EXPECT_FALSE(FormatOf(QStringLiteral("mill")).font().italic());
    // Johnsonville is no whole word match: nothing more is found.
    EXPECT_TRUE(services.messages().LastText().contains(QStringLiteral("was not found")))
        << services.messages().LastText().toStdString();

    // Without whole words it is found.
    dlg.option(CReplaceDlg::kWholeWordControl)->setChecked(false);
    dlg.button(CReplaceDlg::kFindNextButton)->click();
    // The pattern matches only the first seven letters of "Johnsonville". The selected text alone
    // could be mistaken for the earlier name, so the start position is checked too.
    EXPECT_EQ(Selected(), QStringLiteral("Johnson"));
    EXPECT_EQ(edit.textCursor().selectionStart(), int(edit.toPlainText().indexOf(QStringLiteral("Johnsonville"))));
}

// Each step changes one control, transfers the dialog with UpdateData(true) and looks at
// m_bPrepared, which must survive a new replacement text but fall when anything that affects
// matching changes.
TEST_F(ReplaceDlgTest, OnlyChangesOfTheSearchRestartIt)
{
    CReplaceDlg dlg(settings);
    dlg.show();
    dlg.searchEdit()->setText(QStringLiteral("son"));
    dlg.button(CReplaceDlg::kFindNextButton)->click();
    ASSERT_TRUE(settings.m_bPrepared);

    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool restarts;
    } steps[] = {
        {"replacement", [&] { dlg.replaceEdit()->setText(QStringLiteral("x")); }, false},
        {"match case", [&] { dlg.option(CReplaceDlg::kMatchCaseControl)->setChecked(true); }, true},
        {"anchored", [&] { dlg.option(CReplaceDlg::kAnchoredControl)->setChecked(true); }, true},
        {"search text", [&] { dlg.searchEdit()->setText(QStringLiteral("Son")); }, true},
        {"scope", [&] { dlg.SetCheckedScopes(CFindSettings::kScopeGeneralNotes); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Set by hand so that a step which cleared the flag does not hide the result of the next
        // one. The control values themselves accumulate, which the checks after the loop rely on.
        settings.m_bPrepared = true;
        step.change();
        dlg.UpdateData(true);
        EXPECT_EQ(settings.m_bPrepared, !step.restarts);
    }
    EXPECT_EQ(settings.m_ReplaceText, QStringLiteral("x"));
    EXPECT_TRUE(settings.m_MatchCase);
    EXPECT_EQ(settings.m_ScopeMask, quint32(CFindSettings::kScopeGeneralNotes));
    // The notes scope offers the replacement in every note instead.
    EXPECT_TRUE(dlg.button(CReplaceDlg::kReplaceAllButton)->isEnabled());
    EXPECT_FALSE(dlg.button(CReplaceDlg::kReplaceButton)->isEnabled());
}

TEST_F(ReplaceDlgTest, AnInvalidPatternIsReportedAndNothingChanges)
{
    CReplaceDlg dlg(settings);
    dlg.show();
    // The HTML is compared, not the plain text, so a change of formatting alone would also fail.
    const QString before = edit.toHtml();
    dlg.searchEdit()->setText(QStringLiteral("John(son"));
    dlg.button(CReplaceDlg::kReplaceButton)->click();
    EXPECT_EQ(edit.toHtml(), before);
    ASSERT_EQ(services.messages().Messages().size(), 1);
    EXPECT_TRUE(services.messages().LastText().contains(QStringLiteral("John(son")));
    // The pattern has eight characters and its group is never closed, so the reported position,
    // counted from one, lies just past the end.
    EXPECT_TRUE(services.messages().LastText().contains(QStringLiteral("at character 9")))
        << services.messages().LastText().toStdString();
}

TEST_F(ReplaceDlgTest, TheFieldShowsItsSelectionOnlyWhileTheDialogIsOpen)
{
    {
        CReplaceDlg dlg(settings);
        dlg.show();
        EXPECT_TRUE(field.keepsSelectionVisible());
        // While the dialog has the focus the edit is painted with its inactive palette; the
        // selection stays visible because that highlight takes the active colour.
        EXPECT_EQ(edit.palette().color(QPalette::Inactive, QPalette::Highlight),
            edit.palette().color(QPalette::Active, QPalette::Highlight));
    }
    // Nothing closed the dialog explicitly: its destruction at the end of the block must undo both
    // the palette handling and the open flag.
    EXPECT_FALSE(field.keepsSelectionVisible());
    EXPECT_FALSE(settings.m_bDialogOpen);
}
