// Initialisation data of dialogs and pages: the strings their list and
// combo boxes start with, converted from the code page they were written in.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>

#include "foundation/Languages.h"
#include "foundation/TextEncoding.h"
#include "platform/CodePages.h"
#include "prefs/OptionsDoc.h"
#include "ui/DlgInit.h"
#include "ui/MyDialog.h"
#include "ui/MyPage.h"

namespace {

// "Мир" in Windows-1251; the same bytes read in Windows-1252 are "Ìèð".
const QByteArray kCyrillicBytes("\xcc\xe8\xf0", 3);

// The three controls initialisation data can fill, by their ids.
template <typename Base>
class ListsOf : public Base
{
public:
    ListsOf()
    {
        combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("1001"));
        list = new QListWidget(this);
        list->setObjectName(QStringLiteral("1002"));
        comboEx = new QComboBox(this);
        comboEx->setObjectName(QStringLiteral("1003"));
    }
    QStringList comboItems() const { return Items(combo); }
    QStringList comboExItems() const { return Items(comboEx); }
    QStringList listItems() const
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items.append(list->item(i)->text());
        return items;
    }

    QComboBox* combo = nullptr;
    QListWidget* list = nullptr;
    QComboBox* comboEx = nullptr;

private:
    static QStringList Items(const QComboBox* box)
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items.append(box->itemText(i));
        return items;
    }
};
using TestDialog = ListsOf<CMyDialog>;
using TestPage = ListsOf<CMyPage>;

QByteArray Text(const QByteArray& bytes)
{
    return bytes + QByteArray(1, '\0');
}

// One string for each control, in each form of its message, ended by 0.
QByteArray Data(const QByteArray& bytes)
{
    return DlgInitRecord(1001, DlgInit::kComboAddString16, Text(bytes))
        + DlgInitRecord(1001, DlgInit::kComboAddString, Text("b"))
        + DlgInitRecord(1002, DlgInit::kListAddString16, Text(bytes))
        + DlgInitRecord(1002, DlgInit::kListAddString, Text("d"))
        + DlgInitRecord(1003, DlgInit::kComboExAddItem, Text(bytes))
        + DlgInitRecord(1003, 0x0F, Text("ignored: not a string for a list"))
        + QByteArray(2, '\0') + DlgInitRecord(1001, DlgInit::kComboAddString, Text("after the end"));
}

class DlgInitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitLanguageTables();
        SetOptionsDoc(&options);
    }
    void TearDown() override { SetOptionsDoc(nullptr); }

    COptionsDoc options;
};

// Each row: the user-interface language and the code page its strings are in.
struct LanguageCase
{
    int language;
    int codePage;
};
constexpr LanguageCase kLanguages[] = {{1049, 1251}, {1033, 1252}, {1032, 1253}};

TEST_F(DlgInitTest, PagesReadEveryStringInTheCodePageOfTheUserInterface)
{
    for (const LanguageCase& c : kLanguages) {
        options.Language = c.language;
        ASSERT_EQ(UserInterfaceCodePage(), c.codePage);
        const QString text = CodePageToUnicode(c.codePage, kCyrillicBytes);
        TestPage page;
        page.SetDlgInitData(Data(kCyrillicBytes));
        page.SetupPage();
        EXPECT_FALSE(page.initFailed());
        EXPECT_TRUE(page.isEnabled());
        EXPECT_EQ(page.comboItems(), QStringList({text, QStringLiteral("b")})) << c.language;
        EXPECT_EQ(page.listItems(), QStringList({text, QStringLiteral("d")})) << c.language;
        EXPECT_EQ(page.comboExItems(), QStringList({text})) << c.language;
    }
    options.Language = 1049;
    EXPECT_EQ(CodePageToUnicode(1251, kCyrillicBytes), QString::fromUtf8("\xd0\x9c\xd0\xb8\xd1\x80"));
}

// Dialogs read list and combo strings in the user interface's code page, but
// the items of extended combo boxes in the system's.
TEST_F(DlgInitTest, DialogsReadExtendedComboItemsInTheSystemsCodePage)
{
    for (const LanguageCase& c : kLanguages) {
        options.Language = c.language;
        TestDialog dialog;
        dialog.SetDlgInitData(Data(kCyrillicBytes));
        ASSERT_TRUE(dialog.Create()) << c.language;
        const QString text = CodePageToUnicode(c.codePage, kCyrillicBytes);
        EXPECT_EQ(dialog.comboItems(), QStringList({text, QStringLiteral("b")})) << c.language;
        EXPECT_EQ(dialog.listItems(), QStringList({text, QStringLiteral("d")})) << c.language;
        EXPECT_EQ(dialog.comboExItems(), QStringList({CodePageToUnicode(SystemAnsiCodePage(), kCyrillicBytes)}));
    }
}

// Data that disagrees with the dialog (a control that is not there or not a
// list, a record cut short) ends the dialog with -1 and a page disabled.
TEST_F(DlgInitTest, DataThatDoesNotFitEndsTheDialogAndDisablesThePage)
{
    const QByteArray good = DlgInitRecord(1001, DlgInit::kComboAddString, Text("a"));
    QByteArray cut = good + DlgInitRecord(1002, DlgInit::kListAddString, Text("longer text"));
    cut.chop(4);
    const struct {
        const char* what;
        QByteArray data;
    } cases[] = {
        {"a missing control", good + DlgInitRecord(1999, DlgInit::kComboAddString, Text("x"))},
        {"a list string for a combo box", DlgInitRecord(1001, DlgInit::kListAddString, Text("x"))},
        {"a record cut short", cut},
        {"a header cut short", good + QByteArray("\x01\x10\x43", 3)},
    };
    for (const auto& c : cases) {
        TestDialog dialog;
        dialog.SetDlgInitData(c.data);
        EXPECT_FALSE(dialog.Create()) << c.what;
        EXPECT_EQ(dialog.result(), -1) << c.what;

        TestPage page;
        page.SetDlgInitData(c.data);
        page.SetupPage();
        EXPECT_TRUE(page.initFailed()) << c.what;
        EXPECT_FALSE(page.isEnabled()) << c.what;
    }

    // No data at all is nothing to do.
    TestDialog plain;
    EXPECT_TRUE(plain.Create());
    EXPECT_TRUE(plain.comboItems().isEmpty());
}

} // namespace
