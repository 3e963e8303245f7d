// The individuals window in the running program as a user types in it: the
// name shown without its surname marks until the field is entered, Tab
// leaving a list's date cell for the next cell, an age that follows a birth
// date at once, and Escape dropping a new event.
#include "support/SampleProgramFixture.h"
#include "support/SamplePeople.h"

#include "platform/db/DbDatabase.h"
#include "ui/FrameHost.h"
#include "ui/MySheet.h"
#include "ui/ViewKinds.h"
#include "ui/WidgetInput.h"
#include "ui/controls/MyEdit.h"
#include "ui/list/MyListCtrl.h"
#include "views/individuals/EventsPage.h"
#include "views/individuals/IndividualsView.h"
#include "views/individuals/SummaryPage.h"

#include <QApplication>
#include <QComboBox>

namespace {

class IndividualWindowAsAUserTypesTest : public SampleProgramTest
{
protected:
    void SetUp() override
    {
        SampleProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        frame->activateWindow();
        view = qobject_cast<CIndividualsView*>(
            frame->OpenView(kViewIndividuals, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->GoToRecord(kThomas, true));
        Settle();
        page = view->summaryPage();
        events = page->eventsList();
    }
    QString Stored(const QString& sql) const { return db->QueryValue(sql).toString(); }
    // The summary's row of an event type, by its label.
    int RowOf(const QString& type) const
    {
        for (int row = 0; row < events->GetItemCount(); ++row)
            if (events->GetItemText(row, CSummaryPage::kEventType) == type)
                return row;
        return -1;
    }
    // A date typed into a row's date cell, left with Tab.
    void TypeDate(int row, const QString& text)
    {
        events->setFocus();
        CMyEdit* editor = events->EditCell(row, CSummaryPage::kEventDate, true);
        ASSERT_NE(editor, nullptr);
        Input::keyClicks(editor, text);
        Input::keyClick(editor, Qt::Key_Tab);
        Settle();
    }

    CIndividualsView* view = nullptr;
    CSummaryPage* page = nullptr;
    CMyListCtrl* events = nullptr;
};

} // namespace

// The field reads as the lists do; entered, it holds the marks the user
// types; a changed name is stored with them and shown without.
TEST_F(IndividualWindowAsAUserTypesTest, TheNameFieldShowsTheNameWithoutItsMarksUntilItIsEntered)
{
    QLineEdit* name = page->nameField();
    EXPECT_EQ(name->text(), QStringLiteral("Thomas Hartwell"));
    name->setFocus();
    Settle();
    EXPECT_EQ(name->text(), QStringLiteral("Thomas /Hartwell/"));
    name->selectAll();
    Input::keyClicks(name, QStringLiteral("Tom /Hartwell/"));
    Input::keyClick(name, Qt::Key_Tab);
    Settle();
    EXPECT_NE(QApplication::focusWidget(), name);
    EXPECT_EQ(Stored(QStringLiteral("SELECT [Name] FROM [Individual Names] WHERE [Ind ID] = %1 AND [Principal] = 1").arg(kThomas)),
        QStringLiteral("Tom /Hartwell/"));
    EXPECT_EQ(name->text(), QStringLiteral("Tom Hartwell"));
    // Another person shows his own name the same way.
    ASSERT_TRUE(view->GoToRecord(kEliza, true));
    Settle();
    EXPECT_EQ(name->text(), QStringLiteral("Eliza Brook"));
}

// Tab stores the date and goes on to the place cell, whether the row was an
// event or the blank burial row that becomes one.
TEST_F(IndividualWindowAsAUserTypesTest, TabLeavesTheDateCellForThePlace)
{
    const int birth = RowOf(QStringLiteral("Birth"));
    ASSERT_GE(birth, 0);
    TypeDate(birth, QStringLiteral("15 MAR 1851"));
    EXPECT_TRUE(events->IsEditing());
    EXPECT_EQ(events->GetCurrentColumn(), CSummaryPage::kEventPlace);
    EXPECT_EQ(events->GetItemText(events->GetCurrentRow(), CSummaryPage::kEventType), QStringLiteral("Birth"));
    EXPECT_EQ(events->GetItemText(RowOf(QStringLiteral("Birth")), CSummaryPage::kEventDate), QStringLiteral("15\u00A0March 1851"));
    Input::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    Settle();

    const int burial = RowOf(QStringLiteral("Burial"));
    ASSERT_GE(burial, 0);
    ASSERT_TRUE(events->GetItemText(burial, CSummaryPage::kEventDate).isEmpty());
    TypeDate(burial, QStringLiteral("5 NOV 1922"));
    EXPECT_EQ(events->GetCurrentColumn(), CSummaryPage::kEventPlace);
    EXPECT_EQ(events->GetItemText(events->GetCurrentRow(), CSummaryPage::kEventType), QStringLiteral("Burial"));
    EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = 'BURI' AND [Primary] = %1").arg(kThomas)),
        QStringLiteral("1"));
}

// A birth date typed on the summary gives the death its new age at once,
// and the marriage too; nothing else moves.
TEST_F(IndividualWindowAsAUserTypesTest, TheAgesFollowATypedBirthDateWithoutAReload)
{
    // Ages that nobody typed: the page works them out from the birth.
    db->Execute(QStringLiteral("UPDATE [Events] SET [Age Primary] = NULL, [Age Spouse] = NULL"));
    ASSERT_TRUE(view->GoToRecord(kEliza, true));
    ASSERT_TRUE(view->GoToRecord(kThomas, true));
    Settle();
    const int death = RowOf(QStringLiteral("Death"));
    const int marriage = RowOf(QStringLiteral("Marriage"));
    ASSERT_GE(death, 0);
    ASSERT_GE(marriage, 0);
    ASSERT_EQ(events->GetItemText(death, CSummaryPage::kEventAge), QStringLiteral("71"));
    ASSERT_EQ(events->GetItemText(marriage, CSummaryPage::kEventAge), QStringLiteral("25"));
    const QString deathDate = events->GetItemText(death, CSummaryPage::kEventDate);

    TypeDate(RowOf(QStringLiteral("Birth")), QStringLiteral("14 MAR 1861"));
    EXPECT_EQ(events->GetItemText(RowOf(QStringLiteral("Death")), CSummaryPage::kEventAge), QStringLiteral("61"));
    EXPECT_EQ(events->GetItemText(RowOf(QStringLiteral("Marriage")), CSummaryPage::kEventAge), QStringLiteral("15"));
    EXPECT_EQ(events->GetItemText(RowOf(QStringLiteral("Death")), CSummaryPage::kEventDate), deathDate);
}

// Escape on a new event's type list drops it: no event is written and the
// event shown before comes back.
TEST_F(IndividualWindowAsAUserTypesTest, EscapeDropsANewEvent)
{
    const QString count = QStringLiteral("SELECT count(*) FROM [Events]");
    const QString before = Stored(count);
    CEventsPage* eventsPage = view->eventsPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(eventsPage));
    Settle();
    const int shown = eventsPage->GetSelectedEventID();
    ASSERT_GT(shown, 0);
    QComboBox* list = eventsPage->eventList();
    const int fresh = list->findData(-1);
    ASSERT_GE(fresh, 0) << "the list offers a new event";
    list->setCurrentIndex(fresh);
    emit list->activated(fresh);
    Settle();
    ASSERT_TRUE(eventsPage->IsNewPending());
    QWidget* typing = QApplication::focusWidget();
    ASSERT_NE(typing, nullptr);
    ASSERT_TRUE(eventsPage->isAncestorOf(typing));

    Input::keyClick(typing, Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(eventsPage->IsNewPending());
    EXPECT_EQ(eventsPage->GetSelectedEventID(), shown);
    EXPECT_EQ(list->currentData().toInt(), shown);
    // Leaving the record writes nothing either.
    ASSERT_TRUE(view->GoToRecord(kEliza, true));
    Settle();
    EXPECT_EQ(Stored(count), before);
}
