// The source field-code picker driven through its controls: the catalogue
// by category, a code with all its options, the plain layout codes, the
// escaping of what is inserted, and the command of a citation template's
// editor.
#include "views/sources/SourceFieldCodeDlg.h"

#include "foundation/StringLoader.h"
#include "model/FamilyDbFixture.h"
#include "platform/Profile.h"
#include "prefs/OptionsDoc.h"
#include "sources/SourceFieldCodeCatalogue.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/list/MyListCtrl.h"
#include "views/sources/RegisterViews.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Checks the picker in three layers: the parser that turns category strings into a catalogue, the
// dialog that builds a code from a chosen row and its option boxes, and the handler chain that
// opens a picker from an editor. The dialogs are never shown; a test calls Create, picks a
// category and then a row, and reads insertion() after Insert. The options are shared state, set
// for each test and cleared after it.
class SourceFieldCodeDlgTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        SetOptionsDoc(&options);
    }
    void TearDown() override { SetOptionsDoc(nullptr); }
    // Looks only at the rows now listed, so the category has to be chosen first. The match is
    // exact, and -1 means the code is not among them.
    static int RowOf(CSourceFieldCodeDlg& dialog, const QString& code)
    {
        for (int row = 0; row < dialog.codeList->GetItemCount(); ++row) {
            if (dialog.codeList->GetItemText(row, 0) == code)
                return row;
        }
        return -1;
    }
    COptionsDoc options;
};

} // namespace

TEST_F(SourceFieldCodeDlgTest, TheCatalogueReadsItsCategoryStrings)
{
    // Each string is split at semicolons into the category's name, its description, and then pairs
    // of code and description. The semicolon that ends the second string must not produce a fifth
    // entry.
    const SourceFieldCodeCatalogue catalogue = BuildSourceFieldCodeCatalogue(
        {{649, QStringLiteral("Source;The source;TITLE;its title;AUTHOR;its author")},
            {646, QStringLiteral("Layout;Groups:;<;open;TAB;a tab;")}},
        QStringLiteral("All"), QStringLiteral("Every code"));
    // Index 0 is the category for every code, made from the last two arguments, so the parsed ones
    // start at 1.
    EXPECT_EQ(catalogue.categoryNames, (QStringList{QStringLiteral("All"), QStringLiteral("Source"), QStringLiteral("Layout")}));
    // A description gets a closing colon only if it lacks one: "The source" gains it, "Groups:"
    // stays as it is.
    EXPECT_EQ(catalogue.categoryDescriptions,
        (QStringList{QStringLiteral("Every code:"), QStringLiteral("The source:"), QStringLiteral("Groups:")}));
    // Fatal on a mismatch, because the loop below reads four entries by index.
    ASSERT_EQ(catalogue.entries.size(), 4);
    // Numbers run on across categories: "<" comes first in its own category but has number 3,
    // after the two codes of the first.
    const struct {
        int category;
        int number;
        int stringId;
        const char* code;
        const char* description;
    } table[] = {{1, 1, 649, "TITLE", "its title"}, {1, 2, 649, "AUTHOR", "its author"}, {2, 3, 646, "<", "open"},
        {2, 4, 646, "TAB", "a tab"}};
    for (int index = 0; index < 4; ++index) {
        const SourceFieldCodeEntry& entry = catalogue.entries.at(index);
        EXPECT_EQ(entry.category, table[index].category) << index;
        EXPECT_EQ(entry.number, table[index].number) << index;
        EXPECT_EQ(entry.stringId, table[index].stringId) << index;
        EXPECT_EQ(entry.code, QString::fromLatin1(table[index].code)) << index;
        EXPECT_EQ(entry.description, QString::fromLatin1(table[index].description)) << index;
    }
    // No entry carries category 0; asking for it returns all four.
    EXPECT_EQ(catalogue.EntriesOf(0).size(), 4);
    EXPECT_EQ(catalogue.EntriesOf(2).size(), 2);
    // Numbers count from 1, so number 3 is the entry at index 2. An unknown number gives a null
    // pointer.
    EXPECT_EQ(catalogue.EntryOfNumber(3)->code, QStringLiteral("<"));
    EXPECT_EQ(catalogue.EntryOfNumber(9), nullptr);
    // The program's catalogue: exact codes only.
    EXPECT_GE(FindSourceFieldCode(QStringLiteral("SOURCE TITLE")), 0);
    EXPECT_EQ(FindSourceFieldCode(QStringLiteral("source title")), -1);
    EXPECT_EQ(FindSourceFieldCode(QString()), -1);
}

TEST_F(SourceFieldCodeDlgTest, ACodeWithEveryOptionIsInsertedColoured)
{
    // Written before Create, which reads the stored category when the dialog opens.
    Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("SourceFieldCodeCategory"), 99);
    CSourceFieldCodeDlg dialog;
    ASSERT_TRUE(dialog.Create());
    // A stored category out of range opens on every category.
    EXPECT_EQ(dialog.category(), 0);
    EXPECT_EQ(dialog.categoryCombo->currentIndex(), 0);
    const SourceFieldCodeCatalogue& catalogue = TheSourceFieldCodeCatalogue();
    ASSERT_EQ(dialog.codeList->GetItemCount(), catalogue.entries.size());
    // With every category listed, a row's data is its entry's number, one more than the row index.
    for (int row = 0; row < dialog.codeList->GetItemCount(); ++row)
        EXPECT_EQ(dialog.codeList->GetRowData(row), row + 1);

    dialog.ChooseCategory(1);
    // The choice is stored as soon as it is made, without waiting for Insert.
    EXPECT_EQ(Profile::GetProfileInt(QStringLiteral("Operation"), QStringLiteral("SourceFieldCodeCategory"), 0), 1);
    EXPECT_EQ(dialog.descriptionLabel->text(), catalogue.categoryDescriptions.value(1));
    const int row = RowOf(dialog, QStringLiteral("SOURCE TITLE"));
    ASSERT_GE(row, 0);
    dialog.ChooseRow(row, false);
    EXPECT_EQ(dialog.textEdit->text(), QStringLiteral("[SOURCE TITLE]"));
    // The boxes are clicked in a different order from the marks in the result: the exclamation
    // mark stands before the question mark, and the parentheses enclose both and the closing mark.
    for (QCheckBox* box : {dialog.queryBox, dialog.bangBeforeBox, dialog.bangAfterBox, dialog.parenthesesBox}) {
        ASSERT_TRUE(box->isEnabled());
        box->click();
    }
    EXPECT_EQ(dialog.textEdit->text(), QStringLiteral("[(!?SOURCE TITLE!)]"));
    dialog.Insert();
    EXPECT_EQ(dialog.insertion(), QStringLiteral("{\\cf2 [(!?SOURCE TITLE!)]}"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(SourceFieldCodeDlgTest, LayoutCodesGoInPlainAndTypedBracesAreEscaped)
{
    CSourceFieldCodeDlg dialog;
    ASSERT_TRUE(dialog.Create());
    // Category 5 holds the layout codes, which take no options, so the boxes are disabled.
    dialog.ChooseCategory(5);
    EXPECT_FALSE(dialog.queryBox->isEnabled());
    EXPECT_FALSE(dialog.parenthesesBox->isEnabled());
    dialog.ChooseRow(RowOf(dialog, QStringLiteral("TAB")), false);
    EXPECT_EQ(dialog.textEdit->text(), QStringLiteral("[TAB]"));
    dialog.Insert();
    // Unlike a source code, a layout code goes in without the colour group.
    EXPECT_EQ(dialog.insertion(), QStringLiteral("[TAB]"));

    CSourceFieldCodeDlg group;
    ASSERT_TRUE(group.Create());
    group.ChooseCategory(5);
    group.ChooseRow(RowOf(group, QStringLiteral("<")), false);
    // This code stands without square brackets, whereas TAB gets them.
    EXPECT_EQ(group.textEdit->text(), QStringLiteral("<"));
    group.textEdit->setText(QStringLiteral("<{x}\\"));
    group.Insert();
    // Braces and backslashes are RTF syntax, so each gets a backslash in front to be read as text;
    // the "<" needs none.
    EXPECT_EQ(group.insertion(), QStringLiteral("<\\{x\\}\\\\"));

    // Nothing chosen and nothing typed: nothing goes in.
    CSourceFieldCodeDlg empty;
    ASSERT_TRUE(empty.Create());
    empty.Insert();
    EXPECT_TRUE(empty.insertion().isEmpty());
}

TEST_F(SourceFieldCodeDlgTest, ACitationTemplatesEditorOpensThisPicker)
{
    int asked = 0;
    // Stands in for the sentence dialog and counts its calls. It has to be installed before
    // RegisterViews, which keeps the handler it finds and passes on what it does not take itself.
    const auto before = CMyRichEditCtrl::SetFieldCodeDialog([&](int, QString& code, QWidget*) {
        ++asked;
        code = QStringLiteral("sentence");
        return true;
    });
    // Registered after the sentence dialog, it takes citation templates and
    // leaves the other texts to the one installed before.
    SourceViews::RegisterViews();
    CMyRichEditCtrl sentence;
    sentence.SetEditFlags(CMyRichEditCtrl::kSentence);
    sentence.InsertFieldCode();
    // One call shows that the sentence editor's request went past the citation picker to the
    // earlier handler.
    EXPECT_EQ(asked, 1);
    CMyRichEditCtrl::SetFieldCodeDialog(before);
}
