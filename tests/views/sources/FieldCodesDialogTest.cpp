// The field codes dialog driven through its controls on a small database:
// a code built from the list and the options, inserted coloured into a
// sentence editor; a starting code read back; a record that does not exist.
#include "views/sources/FieldCodesDialog.h"

#include "database/TamrixDoc.h"
#include "model/FamilyDbFixture.h"
#include "model/PersonRows.h"
#include "platform/AppServices.h"
#include "prefs/OptionsDoc.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/list/MyListCtrl.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// Runs the field code dialog without showing it: each test builds one, gives it a starting code or
// none, works its controls and reads back the code text and what Insert leaves in m_Code. The
// fixture installs the database and the options as shared state outside any dialog, so every test
// has to put both back to null at its end.
class FieldCodesDialogTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        // The base comes first because doc, read two lines down, is its member.
        FamilyDbTest::SetUp();
        SetOptionsDoc(&options);
        AppServices::setActiveDatabase(doc.get());
    }
    void TearDown() override
    {
        AppServices::setActiveDatabase(nullptr);
        SetOptionsDoc(nullptr);
    }
    // Chooses the list row of a code.
    static void ChooseCode(CFieldCodeDlg& dialog, const QString& code)
    {
        // The chosen category is remembered from one dialog to the next, so it is set here before
        // the rows are searched.
        dialog.ChooseCategory(0);
        CMyListCtrl* list = dialog.codeList();
        for (int row = 0; row < list->GetItemCount(); ++row) {
            if (list->GetItemText(row, 0) == code) {
                dialog.ChooseRow(row, false);
                return;
            }
        }
        // This records a failure without stopping the test, so the caller goes on with no row
        // chosen and its later checks fail as well.
        ADD_FAILURE() << code.toStdString() << " is not listed";
    }
    // SetUp hands out this member's address, so it has to live until TearDown has cleared the
    // pointer.
    COptionsDoc options;
};

} // namespace

TEST_F(FieldCodesDialogTest, APersonCodeWithItsOptionsIsInsertedColoured)
{
    CFieldCodeDlg dialog;
    dialog.m_Document = doc.get();
    ASSERT_TRUE(dialog.Create());
    ChooseCode(dialog, QStringLiteral("P1"));
    EXPECT_EQ(dialog.codeText(), QStringLiteral("[P1]"));
    // A click on a disabled button does nothing, while setChecked works even on a disabled box, so
    // that the options are enabled is checked separately.
    EXPECT_TRUE(dialog.markOption(1)->isEnabled());
    dialog.markOption(1)->click();
    ASSERT_TRUE(dialog.check(2481)->isEnabled());
    dialog.check(2481)->setChecked(true);
    dialog.check(2480)->setChecked(true);
    // The three options together turn [P1] into [(P1+%)]: the plus and percent signs follow the
    // code, and the parentheses go inside the square brackets.
    EXPECT_EQ(dialog.codeText(), QStringLiteral("[(P1+%)]"));
    // The quote marks belong to the witnesses' codes.
    EXPECT_FALSE(dialog.check(2483)->isVisibleTo(&dialog));
    ASSERT_TRUE(dialog.Insert());
    // Insert wraps the code in an RTF group whose \cf2 picks the second colour of the colour
    // table, and closes the dialog as accepted.
    EXPECT_EQ(dialog.m_Code, QStringLiteral("{\\cf2 [(P1+%)]}"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(FieldCodesDialogTest, TheSentenceEditorsFieldCodeCommandReplacesTheCodeAtTheCaret)
{
    // The handler is static, shared by all editors, so the one it replaces is kept for restoring.
    // Its code parameter works both ways: it arrives as the code at the caret and leaves as the
    // replacement.
    const auto previous = CMyRichEditCtrl::SetFieldCodeDialog([](int, QString& code, QWidget*) {
        CFieldCodeDlg dialog;
        dialog.m_Code = code;
        dialog.Create();
        // Opened on the code the caret stands in.
        EXPECT_EQ(dialog.codeText(), QStringLiteral("[D]"));
        dialog.TypeCode(QStringLiteral("[3L=]"));
        dialog.Refresh();
        EXPECT_EQ(dialog.codeText(), QStringLiteral("[3L]")) << "= adds nothing to a numbered place";
        EXPECT_TRUE(dialog.Insert());
        code = dialog.m_Code;
        return true;
    });
    CMyRichEditCtrl editor;
    editor.SetEditFlags(CMyRichEditCtrl::kSentence);
    editor.setPlainText(QStringLiteral("[P] was born [D]."));
    QTextCursor caret = editor.textCursor();
    // Position 14 lies just after the opening bracket of [D], which is character 13, so the caret
    // is inside the code.
    caret.setPosition(14);
    editor.setTextCursor(caret);
    editor.InsertFieldCode();
    CMyRichEditCtrl::SetFieldCodeDialog(previous);
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("[P] was born [3L]."));
    // The code is drawn in the field codes' colour, the text around it not.
    QTextCursor inCode(editor.document());
    // A cursor without a selection reports the format of the character before it: position 15
    // gives the 3 of [3L], position 5 the w of "was".
    inCode.setPosition(15);
    QTextCursor inText(editor.document());
    inText.setPosition(5);
    EXPECT_NE(inCode.charFormat().foreground().color(), inText.charFormat().foreground().color());
}

TEST_F(FieldCodesDialogTest, ANameCodeListsItsIndividualsNamesAndAnUnknownIdIsKept)
{
    const int person = AddPersonWithName(db, QStringLiteral("Ann /Berry/"), 1, QStringLiteral("F"));
    // The name has an ID of its own, apart from the person's, and a GN code carries the name's.
    const int name = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Ind ID] = ?"), {person}).toInt();
    CFieldCodeDlg dialog;
    dialog.m_Document = doc.get();
    dialog.m_Code = QStringLiteral("[GN%1]").arg(name);
    ASSERT_TRUE(dialog.Create());
    // With no catalogue entry found the comparison gets an empty string and fails, so this checks
    // both the entry and the text.
    EXPECT_EQ(dialog.options().entry >= 0 ? dialog.codeText() : QString(), QStringLiteral("[GN%1]").arg(name));
    EXPECT_EQ(dialog.options().nameId, name);
    // The code gives only the name's ID; the dialog has looked up the person it belongs to.
    EXPECT_EQ(dialog.options().recordId, person);
    EXPECT_EQ(dialog.recordLabel(), QStringLiteral("Ann Berry"));
    auto* names = dialog.findChild<QComboBox*>(QStringLiteral("namesCombo"));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->currentData().toInt(), name);

    // An individual that does not exist is named so, and still placed.
    dialog.TypeCode(QStringLiteral("[I99999]"));
    dialog.Refresh();
    EXPECT_EQ(dialog.recordLabel(), QStringLiteral("* INVALID ID *"));
    EXPECT_EQ(dialog.codeText(), QStringLiteral("[I99999]"));
}

TEST_F(FieldCodesDialogTest, TheChosenCategoryIsRemembered)
{
    {
        // The inner block destroys the first dialog before the second is built, so the category
        // must have been kept outside the dialog.
        CFieldCodeDlg dialog;
        ASSERT_TRUE(dialog.Create());
        dialog.ChooseCategory(6);
        EXPECT_EQ(dialog.codeList()->GetItemText(0, 0), QStringLiteral("L"));
    }
    CFieldCodeDlg again;
    ASSERT_TRUE(again.Create());
    EXPECT_EQ(again.categoryCombo()->currentIndex(), 6);
}
