// The names page of the individuals window in the running program: a name's
// type is changed only once the user agreed, and New item starts a new name.
#include "support/SampleProgramFixture.h"

#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/MySheet.h"
#include "ui/WidgetInput.h"
#include "ui/list/MyListCtrl.h"
#include "views/individuals/IdentifiersPage.h"
#include "views/individuals/IndividualsView.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>

namespace {

class NamesPageAsAUserFindsItTest : public SampleProgramTest
{
protected:
    void SetUp() override
    {
        SampleProgramTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the code below would go on with a program that was not set up.
        if (HasFatalFailure())
            return;
        frame->activateWindow();
        view = qobject_cast<CIndividualsView*>(
            frame->OpenView(kViewIndividuals, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->GoToRecord(1, true));
        page = view->identifiersPage();
        ASSERT_TRUE(view->sheet()->SetActivePage(page));
        Settle();
        list = page->list();
        // The tests work on row 0, a stored name.
        ASSERT_GE(list->GetItemCount(), 2);
    }
    // Reads the type from the database, so that a change shown only in the list does not pass for
    // a saved one.
    int TypeOfName(int nameId) const
    {
        return db->QueryValue(QStringLiteral("SELECT [Type] FROM [Individual Names] WHERE [ID] = %1").arg(nameId)).toInt();
    }
    // A click on the type cell opens its list; an item of it chosen.
    void ChooseType(int row, const QString& label)
    {
        const QStringList choices = list->GetColumnChoices(CIdentifiersPage::kColType);
        // An ASSERT that fails in this helper ends only the helper; the calling test goes on and
        // fails at its own checks.
        ASSERT_TRUE(choices.contains(label)) << label.toStdString();
        list->SetCurrentCell(row, CIdentifiersPage::kColType, true, true);
        ASSERT_TRUE(list->EditComboCell(row, CIdentifiersPage::kColType, choices, true));
        // The label and its index must name the same choice, so the index is looked up in the list
        // the editor was opened with.
        list->EndComboEdit(label, int(choices.indexOf(label)), 13);
        Settle();
    }

    CIndividualsView* view = nullptr;
    CIdentifiersPage* page = nullptr;
    CMyListCtrl* list = nullptr;
};

} // namespace

TEST_F(NamesPageAsAUserFindsItTest, AnExistingNamesTypeChangesOnlyWhenTheUserAgrees)
{
    // The row's data is the name's ID, and a value above 0 shows that the row stands for a stored
    // name.
    const int thomas = list->GetRowData(0);
    ASSERT_GT(thomas, 0);
    const int birthName = TypeOfName(thomas);
    const QString before = list->GetItemText(0, CIdentifiersPage::kColType);
    // Counts the names of the same type, this one included, so after the agreed change exactly one
    // fewer must remain.
    const int others = db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Type] = %1").arg(birthName)).toInt();

    // Declined: the name keeps its type, in the database and on the row.
    answers = {IDNO};
    // The answer is set before the choice, because the question comes up while the edit is being
    // ended.
    ChooseType(0, QStringLiteral("Nickname"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.constFirst().contains(QStringLiteral("Thomas Hartwell"))) << messages.constFirst().toStdString();
    EXPECT_TRUE(messages.constFirst().contains(QStringLiteral("Nickname"))) << messages.constFirst().toStdString();
    EXPECT_EQ(TypeOfName(thomas), birthName);
    EXPECT_EQ(list->GetItemText(0, CIdentifiersPage::kColType), before);

    // Agreed: it changes, and no other name does.
    answers = {IDYES};
    ChooseType(0, QStringLiteral("Nickname"));
    // The messages add up over the test: one from the declined change and one from this.
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(TypeOfName(thomas), 5);
    EXPECT_EQ(list->GetItemText(0, CIdentifiersPage::kColType), QStringLiteral("Nickname"));
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Type] = %1").arg(birthName)).toInt(),
        others - 1);
}

TEST_F(NamesPageAsAUserFindsItTest, NewItemStartsANameOnTheNewRow)
{
    const int names = db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Ind ID] = 1")).toInt();
    QAction* newItem = frame->action(kCmdAddItem);
    ASSERT_NE(newItem, nullptr);
    // Brings the action's state up to date before it is read and triggered.
    frame->UpdateCommands();
    EXPECT_TRUE(newItem->isEnabled());
    newItem->trigger();
    Settle();
    // The editor is found through the keyboard focus, which also proves that the user can type
    // without clicking first.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the new name is typed at once";
    Input::keyClicks(editor, QStringLiteral("Tom Hartwell"));
    Input::keyClick(editor, Qt::Key_Return);
    Settle();
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Ind ID] = 1")).toInt(), names + 1);
    // The highest ID is the name just added. The slashes are taken out before comparing, as a
    // stored name can have them around the surname.
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT replace([Name], '/', '') FROM [Individual Names] WHERE [Ind ID] = 1 ORDER BY [ID] DESC LIMIT 1")).toString(),
        QStringLiteral("Tom Hartwell"));
}
