// The individual view on the sample family, driven as a user drives it:
// a person opened from the browser, events added, deleted and saved on the
// events page, the view closed and opened again, and what the database and
// the page then show.
#include "database/TamrixDoc.h"
#include "model/EventsSet.h"
#include "model/IndividualsSet.h"
#include "model/RecordKinds.h"
#include "model/ViewKind.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "platform/ScopedAppServices.h"
#include "platform/db/DbDatabase.h"
#include "platform/ScriptedMessageService.h"
#include "prefs/OptionsDoc.h"
#include "shell/MainFrame.h"
#include "ui/Commands.h"
#include "ui/MySheet.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "foundation/DateFormatter.h"
#include "foundation/StringLoader.h"
#include "views/database/DataListModel.h"
#include "views/database/DataListView.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/individuals/EventsPage.h"
#include "views/individuals/IndividualsView.h"
#include "views/individuals/RegisterViews.h"
#include "SampleFamilyFixture.h"
#include "ui/WidgetInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <memory>

namespace {

// Adds the steps of a user to the sample family: opening a person through the browser, choosing
// entries, typing into fields and leaving them. The two readers at the end fetch an event straight
// from the database, so the tests can compare the page with what is stored.
class IndividualsViewTest : public SampleFamilyTest
{
protected:
    void SetUp() override
    {
        // Written before the base SetUp and before a browser can be opened, so the remembered list
        // is already that of the individuals when it is first needed.
        Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("LastList"), kKindIndividual);
        SampleFamilyTest::SetUp();
        CDatabaseBrowser::RegisterView();
        frame->show();
    }

    // The user double-clicks the person's row in the browser.
    CIndividualsView* OpenFromBrowser(int person)
    {
        auto* browser = qobject_cast<CDatabaseBrowser*>(
            frame->OpenView(kViewDatabaseBrowser, &doc, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
        // An EXPECT with a return by hand, since the ASSERT macros of GoogleTest work only in
        // functions that return nothing. Callers have to check the result for null.
        EXPECT_NE(browser, nullptr);
        if (!browser)
            return nullptr;
        EXPECT_TRUE(browser->tree()->SelectCode(kKindIndividual));
        CDataListView* list = browser->list();
        // Goes through the rows by record id, so the order of the list does not matter. The first
        // match ends the search, and a person not listed ends in the failure after the loop.
        for (int row = 0; row < list->listModel()->GetRowCount(); ++row) {
            if (list->GetRecordIdOfRow(row) != person)
                continue;
            auto* view = qobject_cast<CIndividualsView*>(list->OpenRecordOfRow(row, true));
            // The user's next click goes into the person's window.
            if (auto* window = view ? qobject_cast<QMdiSubWindow*>(view->parentWidget()) : nullptr) {
                // The pending events are handled at once, so the window is in front before the
                // page is changed.
                frame->mdiArea()->setActiveSubWindow(window);
                QCoreApplication::processEvents();
            }
            // The view opens on the summary; the user turns to the events.
            EXPECT_TRUE(view && view->sheet()->SetActivePage(view->eventsPage()));
            // The view is tested first, so a row that did not open counts as failed checks and a
            // null result instead of a crash.
            EXPECT_TRUE(view && view->eventsPage()->holdsData());
            return view;
        }
        ADD_FAILURE() << "person " << person << " is not listed";
        return nullptr;
    }

    // Gives all entries of the event list in order, including blank offers and the command entries
    // at the end, not just the events on file.
    static QStringList Entries(const CEventsPage& page)
    {
        QStringList texts;
        for (int at = 0; at < page.eventList()->count(); ++at)
            texts << page.eventList()->itemText(at);
        return texts;
    }
    // Picks by exact text and raises activated, which Qt does not send for an index set from code.
    // The ASSERT leaves only this helper, so when an entry is missing the caller goes on with the
    // old choice.
    static void Choose(QComboBox* combo, const QString& text)
    {
        const int at = combo->findText(text);
        ASSERT_GE(at, 0) << text.toStdString() << " is not offered";
        combo->setCurrentIndex(at);
        emit combo->activated(at);
    }
    // Types into a field and leaves it, as the user does.
    static void Type(CMyEdit* edit, const QString& text)
    {
        // The order matters: the focus period begins before the first key, selecting all makes the
        // keys replace the old text, and the commit at the end takes the value over. Questions
        // raised by a new value come up during that commit, so their answers must be scripted
        // before Type is called.
        edit->setFocus();
        edit->BeginFocusPeriod();
        edit->selectAll();
        Input::keyClicks(edit, text);
        edit->Commit(false);
    }
    // The date of an event as the page shows it.
    QString ShownDate(int id)
    {
        // Sends the stored columns through FormatDate, so the expected text follows the date
        // format in force instead of being fixed in the test. An unknown id gives an empty string.
        const QList<QVariantList> rows = db->Query(QStringLiteral("SELECT [Sort Date], [Date] FROM [Events] WHERE [ID] = ?"), {id});
        return rows.isEmpty() ? QString() : FormatDate(rows.first().value(0).toInt(), rows.first().value(1).toString());
    }
    // Tests use the columns by position: 1 to 3 are the participants, 4 the sort date, 5 the
    // place. An empty list means there is no such event. Check for that, or for a valid id, before
    // calling at().
    QList<QVariant> EventRow(int id)
    {
        const QList<QVariantList> rows = db->Query(
            QStringLiteral("SELECT [Tag], [Primary], [Spouse], [Other], [Sort Date], [Place] FROM [Events] WHERE [ID] = ?"), {id});
        return rows.isEmpty() ? QList<QVariant>() : rows.first();
    }

};

} // namespace

// Opens Henry and compares the page with the database, then checks the sentence preview.
TEST_F(IndividualsViewTest, APersonOpenedFromTheBrowserShowsHisEventsInTheirOrder)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    ASSERT_GT(henry, 0);
    CIndividualsView* view = OpenFromBrowser(henry);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetShownID(), henry);
    // The header shows the name without the slashes that mark the surname in the stored form.
    EXPECT_EQ(view->nameField()->text(), QStringLiteral("Henry Hartwell"));
    CEventsPage* page = view->eventsPage();
    EXPECT_EQ(view->sheet()->GetActivePage(), page);
    // His birth and death; the marriage he never had is offered blank
    // between them; then the new-event and change-type entries.
    // (Burial is a basic type of the database's own, offered at the end.)
    EXPECT_EQ(Entries(*page), (QStringList{QStringLiteral("Birth"), QStringLiteral("Marriage"), QStringLiteral("Death"),
                                  QStringLiteral("Burial"), ResString(41499), ResString(41609)}));
    EXPECT_EQ(page->eventList()->currentIndex(), 0);
    EXPECT_EQ(page->dateEdit()->text(), ShownDate(page->GetSelectedEventID()));
    EXPECT_TRUE(page->dateEdit()->text().contains(QStringLiteral("1882")));
    EXPECT_EQ(page->placeEdit()->text(), QStringLiteral("Ashby de la Zouch, Leicestershire, England"));
    EXPECT_EQ(page->idEdit()->text(), QString::number(page->GetSelectedEventID()));
    // The reopening in the next test depends on this: asked for no particular person, the view
    // falls back on the last one shown.
    EXPECT_EQ(doc.GetLastRecordID(0), henry) << "the last person shown is remembered";
    // The sentence preview speaks of him through the sentence engine.
    page->sentenceEdit()->setPlainText(QStringLiteral("[P] was born [D+L]."));
    // The fixed words are compared exactly, while the date is looked for only by its year, so
    // another date format does not break the check. [P] has become his name, and [D+L] the date
    // and place.
    EXPECT_TRUE(page->sentencePreview()->text().startsWith(QStringLiteral("Henry Hartwell was born")))
        << page->sentencePreview()->text().toStdString();
    EXPECT_TRUE(page->sentencePreview()->text().contains(QStringLiteral("1882"))) << page->sentencePreview()->text().toStdString();
    EXPECT_TRUE(page->sentencePreview()->text().contains(QStringLiteral("Ashby de la Zouch")));
    EXPECT_TRUE(page->sentencePreview()->text().endsWith(QLatin1Char('.')));
    // No raw marker may be left in the finished sentence.
    EXPECT_FALSE(page->sentencePreview()->text().contains(QStringLiteral("[TMR")));
}

TEST_F(IndividualsViewTest, EventsAddedOnThePageAreStoredAndShownAgainAfterTheViewIsReopened)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    CIndividualsView* view = OpenFromBrowser(henry);
    ASSERT_NE(view, nullptr);
    CEventsPage* page = view->eventsPage();
    // Kept because the birth entered later is a new row; this id is used to show that the old one
    // is really gone.
    const int oldBirth = page->GetSelectedEventID();
    ASSERT_GT(oldBirth, 0);

    // The birth goes (the user agrees) ...
    page->DeleteItem(); // the question's default answer agrees
    EXPECT_TRUE(EventRow(oldBirth).isEmpty());
    ASSERT_TRUE(Entries(*page).contains(QStringLiteral("Birth"))) << "offered blank now";

    // ... and comes back with a date and a place not yet on file.
    Choose(page->eventList(), QStringLiteral("Birth"));
    // The id stays 0 until the save, which is how the page tells an event being added from one on
    // file.
    EXPECT_EQ(page->GetSelectedEventID(), 0) << "a new event";
    Type(page->dateEdit(), QStringLiteral("9 Sep 1882"));
    // Set up before typing, since the questions about the unknown place come while Type commits
    // the field.
    messages().Script({IDYES, IDYES, IDYES});
    Type(page->placeEdit(), QStringLiteral("Hythe, Kent, England"));
    // The commit links the field to the new place. The id is compared later with the one stored in
    // the birth's row.
    const int hythe = page->placeEdit()->GetLinkedRecord();
    EXPECT_GT(hythe, 0) << "the place was made";
    // Nothing from the place questions should carry over into the save.
    messages().Clear();

    // Saved (Ctrl+S), then a marriage with a wife not yet on file.
    ASSERT_TRUE(view->SaveRecord());
    view->ShowRecord();
    EXPECT_GT(page->GetSelectedEventID(), 0) << "the page stays on the saved birth";
    EXPECT_EQ(page->placeEdit()->text(), QStringLiteral("Hythe, Kent, England"));
    Choose(page->eventList(), QStringLiteral("Marriage"));
    // Counted after moving on to the marriage: the birth was saved and then shown again, and
    // neither step may store it twice. A birth holds the child in [Other], not in [Primary].
    const int births = db->QueryValue(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ?"),
                                      {henry}).toInt();
    EXPECT_EQ(births, 1);
    ASSERT_TRUE(page->coParticipant()->isVisible());
    Type(page->dateEdit(), QStringLiteral("1910"));
    page->coParticipant()->setFocus();
    // The text is set directly and not through Type, so the commit has to be called by name, again
    // with the answer scripted beforehand.
    page->coParticipant()->setEditText(QStringLiteral("Lucy /Vane/"));
    messages().Script(IDYES);
    page->CommitCoParticipant();
    const int lucy = PersonNamed(QStringLiteral("Lucy /Vane/"));
    ASSERT_GT(lucy, 0) << "added when the user agreed";
    // Only a name was typed; the sex comes from her being added as Henry's wife.
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Sex] FROM [Individuals] WHERE [ID] = ?"), {lucy}).toString(),
              QStringLiteral("F"));
    ASSERT_TRUE(view->SaveRecord());

    const int birth = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ?"),
                                     {henry}).toInt();
    const int marriage = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'MARR' AND [Primary] = ?"),
                                        {henry}).toInt();
    ASSERT_GT(birth, 0);
    ASSERT_GT(marriage, 0);
    // The stored number carries one more digit after year, month and day. Dividing by 10 drops it
    // and leaves 18820909 for 9 Sep 1882.
    EXPECT_EQ(EventRow(birth).at(4).toInt() / 10, 18820909) << "9 Sep 1882";
    EXPECT_EQ(EventRow(birth).at(5).toInt(), hythe);
    EXPECT_EQ(EventRow(marriage).at(1).toInt(), henry);
    EXPECT_EQ(EventRow(marriage).at(2).toInt(), lucy);
    // Only the year was typed, so the four digits of month and day are dropped along with the last
    // one: dividing by 100000 leaves 1910.
    EXPECT_EQ(EventRow(marriage).at(4).toInt() / 100000, 1910);
    // Nobody entered a family; saving the marriage has to make it, and just once.
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Families] WHERE [Father] = ? AND [Mother] = ?"), {henry, lucy})
                  .toInt(),
              1)
        << "the couple's family";

    // Closed and opened again: the page shows what was stored.
    QMdiSubWindow* window = qobject_cast<QMdiSubWindow*>(view->parentWidget());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->close());
    // Qt puts off deleteLater until the event loop runs, which does not happen by itself in a
    // test. Without this the closed view could still be there, and opening again would prove
    // nothing about what was stored.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Opened again without a person asked for, it shows the last one shown.
    auto* again = qobject_cast<CIndividualsView*>(
        frame->OpenView(kViewIndividuals, &doc, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
    ASSERT_NE(again, nullptr);
    // No person was named in the call, so Henry comes from the last person remembered.
    EXPECT_EQ(again->GetShownID(), henry);
    view = OpenFromBrowser(henry);
    EXPECT_EQ(view, again) << "one individual view per database";
    ASSERT_NE(view, nullptr);
    page = view->eventsPage();
    // Only the first three entries count here; the blank offers and commands after them are
    // covered by the first test.
    EXPECT_EQ(Entries(*page).mid(0, 3),
        (QStringList{QStringLiteral("Birth"), QStringLiteral("Marriage"), QStringLiteral("Death")}));
    EXPECT_EQ(page->GetSelectedEventID(), birth);
    EXPECT_EQ(page->dateEdit()->text(), ShownDate(birth));
    EXPECT_EQ(page->placeEdit()->text(), QStringLiteral("Hythe, Kent, England"));
    // Selects by event id rather than by the text of the entry, so it is certainly the stored
    // marriage that is shown.
    ASSERT_TRUE(page->SelectSubItem(marriage));
    EXPECT_EQ(page->dateEdit()->text(), QStringLiteral("1910"));
    EXPECT_EQ(page->coParticipant()->currentText(), QStringLiteral("Lucy Vane"));
}

// A date that does not exist blocks the save. The test then checks the page, the shown person and
// the stored row, and that the same input saves once the date is mended.
TEST_F(IndividualsViewTest, ARefusedSaveKeepsWhatWasTyped)
{
    const int clara = PersonNamed(QStringLiteral("Clara /Hartwell/"));
    CIndividualsView* view = OpenFromBrowser(clara);
    ASSERT_NE(view, nullptr);
    CEventsPage* page = view->eventsPage();
    const int birth = page->GetSelectedEventID();
    const QList<QVariant> before = EventRow(birth);
    page->dateEdit()->setText(QStringLiteral("31 Feb 1885"));
    page->detailEdit()->setText(QStringLiteral("at the mill"));
    // Marks the detail as typed, which setText alone does not do on a Qt line edit.
    emit page->detailEdit()->textEdited(page->detailEdit()->text());
    EXPECT_FALSE(view->SaveRecord());
    // Fails only if the command reports success and another person is shown. A command that counts
    // as handled but stays on Clara is accepted.
    EXPECT_FALSE(view->OnCommand(kCmdNextRecord) && view->GetShownID() != clara) << "the move is refused";
    EXPECT_EQ(view->GetShownID(), clara);
    EXPECT_EQ(page->dateEdit()->text(), QStringLiteral("31 Feb 1885")) << "what was typed stays";
    EXPECT_EQ(page->detailEdit()->text(), QStringLiteral("at the mill"));
    // Compares tag, participants, sort date and place with the row read before typing.
    EXPECT_EQ(EventRow(birth), before) << "nothing was written";
    // Mended, it saves.
    page->dateEdit()->setText(QStringLiteral("17 Jan 1885"));
    EXPECT_TRUE(view->SaveRecord());
    // The detail was not typed again after the refusal, so its text here shows that the page kept
    // it as a pending change and not just on the screen.
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Text] FROM [Events] WHERE [ID] = ?"), {birth}).toString(),
              QStringLiteral("at the mill"));
}

TEST_F(IndividualsViewTest, TheHomeButtonAndTheItemCommandsReachThePerson)
{
    const int william = PersonNamed(QStringLiteral("William /Hartwell/"));
    // Home finds its person under this number, which is separate from the 0 that holds the last
    // person shown, so it has to be set before the command runs.
    doc.SetLastRecordID(76, william);
    ASSERT_TRUE(frame->RunCommand(kCmdHome));
    // Without the create flag the call can only find the view that Home has opened.
    auto* view = qobject_cast<CIndividualsView*>(frame->OpenView(kViewIndividuals, &doc, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetShownID(), william);
    // The item commands act on the events page.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->eventsPage()));
    EXPECT_TRUE(view->IsCommandEnabled(kCmdDeleteItem));
    EXPECT_TRUE(view->IsCommandEnabled(kCmdDuplicateItem)) << "duplicate the event";
    const QString hisEvents = QStringLiteral("SELECT count(*) FROM [Events] WHERE ? IN ([Primary], [Spouse], [Other])");
    // Only the difference matters below, so the test does not depend on how many events William
    // has.
    const int before = db->QueryValue(hisEvents, {william}).toInt();
    ASSERT_TRUE(view->OnCommand(kCmdDuplicateItem));
    // No save comes in between: duplicating an event stores it at once.
    EXPECT_EQ(db->QueryValue(hisEvents, {william}).toInt(), before + 1);
    // A name typed into the header goes to that person; one of nobody puts
    // the shown name back.
    view->nameField()->setText(QStringLiteral("Henry Hartwell"));
    // Setting the text does not move the view; Return does. The name is typed without slashes and
    // still finds Henry.
    emit view->nameField()->returnPressed();
    EXPECT_EQ(view->GetShownID(), PersonNamed(QStringLiteral("Henry /Hartwell/")));
    view->nameField()->setText(QStringLiteral("Nobody Anywhere"));
    emit view->nameField()->returnPressed();
    EXPECT_EQ(view->GetShownID(), PersonNamed(QStringLiteral("Henry /Hartwell/")));
    EXPECT_EQ(view->nameField()->text(), QStringLiteral("Henry Hartwell"));
    // Looking up an unknown name must not add a person, unlike the field for the marriage partner,
    // which offers to.
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Name] LIKE 'Nobody%'")).toInt(), 0);
    // The value 1 stands for view-only here. The checks up to the reset are EXPECTs, so a failure
    // among them cannot skip it and the fixture is torn down with editing back on.
    options.Editing = 1;
    EXPECT_FALSE(view->IsCommandEnabled(kCmdAddItem)) << "view-only";
    EXPECT_FALSE(view->IsCommandEnabled(kCmdDeleteItem));
    options.Editing = 0;
}
