// The events page of the sample family driven as a user drives it, for the
// page's details: parents typed into a child's event and the family they
// make, the two individuals of a directional event swapped, the names and
// contacts an event may name, a second account of a once-in-a-life event,
// computed ages, local sites, marks, the buttons that lead elsewhere, the
// splitters and the reset-layout command, the media strip, quick citing of a
// new event, the chooser's open command, and the page under a focused source
// (its events, its scroll thumb, the browse list a linked parent joins).
// Each is saved, the view opened again, and the database and the page
// compared.
#include "database/SourceFocus.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "media/MediaStrip.h"
#include "model/EventsSet.h"
#include "model/RecordsetOwner.h"
#include "model/ScriptedIndividualPicker.h"
#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "prefs/OptionsDoc.h"
#include "shell/MainFrame.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/RecordViewCommands.h"
#include "ui/SplitterBar.h"
#include "ui/WidgetInput.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/MyEdit.h"
#include "ui/list/MyListCtrl.h"
#include "views/eventtags/EvtTagsView.h"
#include "views/individuals/EventTagPickDialog.h"
#include "ui/MySheet.h"
#include "views/individuals/EventsPage.h"
#include "views/individuals/IdentifiersPage.h"
#include "views/individuals/IndividualsView.h"
#include "views/individuals/ParticipantSentenceDialog.h"
#include "views/individuals/SummaryPage.h"
#include "views/places/ResearchStatusButton.h"
#include "views/sources/CitationQualityButton.h"
#include "SampleFamilyFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>

namespace {

// Ids of people in the sample family. The tests bind them straight into SQL and compare them with
// stored columns, so they must agree with the data the base fixture loads.
enum : int {
    kHenry = 7,
    kEdith = 11,
    kFrank = 12,
    kSamuel = 15,
    kRobert = 23,
    kNora = 29,
};

// Adds the missing event types to the sample family and gives the tests their tools. Open and
// Reopen bring a person up on the events page, Type, Choose and NewEvent act on its widgets, and
// Row, Value and ChildFamilies read back what was stored. Pickers and dialogs are replaced by
// scripted answers, so no test waits for a user.
class EventsPageDetailsTest : public SampleFamilyTest
{
protected:
    void SetUp() override
    {
        SampleFamilyTest::SetUp();
        // A picker that would wait for the user cancels instead.
        previousPicker = InstallIndividualPicker(std::make_unique<CScriptedIndividualPicker>());
        // Event types of each participant code the sample lacks.
        const struct
        {
            const char* tag;
            const char* name;
            int eventClass;
            // The participant code, which decides what the page offers beside the owner: 1 the
            // parents of a child, 2 a partner held in [Spouse], 3 another individual held in
            // [Other], 4 any name of the owner, 5 names of one kind, 6 contacts, and 0 nothing of
            // the sort.
            int secondary;
            // Set where the two sides of an event differ. The engagement and the apprenticeship
            // need it for the swap button to appear.
            int directional;
            // A value of 1 makes the type one that happens once in a life, as the baptism test
            // relies on.
            int flags;
            // Read with code 5 only in these tests: the kind of name the event may carry. The 2 of
            // "Name change" matches the type under which Hal's name is stored.
            int secType;
        } tags[] = {
            {"CHR", "Christening", 1, 1, 1, 0, 0},
            {"ENGA", "Engagement", 4, 2, 1, 0, 0},
            {"APPR", "Apprenticeship", 3, 3, 1, 0, 0},
            {"ALIA", "Alias", 5, 4, 0, 0, 0},
            {"NAMC", "Name change", 5, 5, 0, 0, 2},
            {"RESI", "Residence", 5, 6, 0, 0, 0},
            {"BAPM", "Baptism", 2, 0, 0, 1, 0}, // once in a life
        };
        for (const auto& t : tags) {
            // Every type is written once for each of the two language codes, so the seven types
            // make fourteen rows.
            for (const int language : {9, 1033}) {
                db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Name Reverse], [Class],"
                                           " [Secondary], [Directional], [Flags], [SecType]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {QString::fromLatin1(t.tag), language, QString::fromLatin1(t.name),
                        QString::fromLatin1(t.name) + QStringLiteral(" of"), t.eventClass, t.secondary, t.directional,
                        t.flags, t.secType});
            }
        }
        // The rows were inserted past the document, so its lookup tables are read again before any
        // page lists the types.
        doc.ReloadLookupTables();
        // Qt reports a child widget as visible only when its window is shown too, and several
        // tests ask isVisible.
        frame->show();
    }
    void TearDown() override
    {
        // The runners are static and would outlive the test. A lambda left in place would refer to
        // local variables that are gone.
        CEventsPage::SetEventPickerRunner(nullptr);
        CEventsPage::SetSentenceDialogRunner(nullptr);
        // Gives back the picker that SetUp took out, so that the next test finds the state this
        // one found.
        InstallIndividualPicker(std::move(previousPicker));
        SampleFamilyTest::TearDown();
    }

    // Returns null when no view could be opened. A page or record that cannot be reached is
    // reported as a failure, but the view is still returned, so callers test the pointer before
    // they go on.
    CIndividualsView* Open(int person)
    {
        auto* view = qobject_cast<CIndividualsView*>(
            frame->OpenView(kViewIndividuals, &doc, CMainFrame::kViewCreate | CMainFrame::kViewActivate));
        // The view opens on the summary; these tests work on the events
        // page, on which the person is then shown.
        EXPECT_TRUE(view && view->sheet()->SetActivePage(view->eventsPage()));
        EXPECT_TRUE(view && view->GoToRecord(person, true));
        return view;
    }
    // Closes the person's window and opens him again.
    CIndividualsView* Reopen(CIndividualsView* view, int person)
    {
        // The view sits directly in its MDI sub-window, and it is that window which is closed.
        // Every pointer to the old view or its page is dead afterwards, so callers fetch both
        // anew.
        auto* window = qobject_cast<QMdiSubWindow*>(view->parentWidget());
        EXPECT_TRUE(window && window->close());
        // Deletions put off with deleteLater wait for an event loop, which the test does not run.
        // Sending them here removes the closed window before the person is opened again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return Open(person);
    }
    // Chooses the entry of that text, else the first whose text starts so.
    static void Choose(QComboBox* combo, const QString& text)
    {
        // An exact match wins. Otherwise the loop takes the first entry with that beginning and
        // stops, because at is then no longer negative. Type entries can carry an addition behind
        // the name, as "Baptism" does once one is recorded.
        int at = combo->findText(text);
        for (int index = 0; index < combo->count() && at < 0; ++index) {
            if (combo->itemText(index).startsWith(text))
                at = index;
        }
        // ASSERT leaves only this helper, not the test that called it, so a missing entry also
        // shows up in the checks that follow.
        ASSERT_GE(at, 0) << text.toStdString() << " is not offered";
        // Both steps are needed: setCurrentIndex changes the entry without emitting activated, and
        // activated is what tells of a user's choice.
        combo->setCurrentIndex(at);
        emit combo->activated(at);
    }
    // A new event of a type, as the user starts one.
    static void NewEvent(CEventsPage* page, const QString& type)
    {
        // The entry with this text in the event list starts an empty event, and only then is the
        // type chosen. The other order would change the type of the event on show.
        Choose(page->eventList(), ResString(41499));
        Choose(page->typeList(), type);
    }
    // Types into a field and leaves it, as the user does.
    static void Type(CMyEdit* edit, const QString& text)
    {
        edit->setFocus();
        // setFocus sends no focus event while the window is inactive, so the period between
        // entering and leaving the field is opened by a direct call.
        edit->BeginFocusPeriod();
        // With everything selected, the keys replace the old text instead of being added to it.
        edit->selectAll();
        Input::keyClicks(edit, text);
        // Stands for leaving the field. The page acts on the new text here, which for a typed
        // parent can include saving the event.
        edit->Commit(false);
    }
    QVariantList Row(const QString& sql, const QVariantList& params = {})
    {
        // No match gives an empty list, so a test that needs a row checks its size first.
        const QList<QVariantList> rows = db->Query(sql, params);
        return rows.isEmpty() ? QVariantList() : rows.first();
    }
    // Gives 0 both for no row and for a null column. Tests therefore demand an id above 0, and a
    // check for 0 also accepts null.
    int Value(const QString& sql, const QVariantList& params = {}) { return Row(sql, params).value(0).toInt(); }
    // An event of the sample person written as another tool would.
    int AddEvent(const QString& tag, int primary, int spouse, int other)
    {
        // Writes past the page, which does not learn of the row by itself. The tests add their
        // events before they open the person.
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Other]) VALUES (?, ?, ?, ?)"),
            {tag, primary, spouse, other});
        // The new row is taken to have the highest id, which holds as long as nothing else inserts
        // in between.
        return Value(QStringLiteral("SELECT max([ID]) FROM [Events]"));
    }
    // Henry's second name, Hal (of type 2), and his contact 40 at Mill
    // House; Hal's name id.
    int AddHalAndMillHouse()
    {
        // The name's type is 2, the kind the "Name change" type asks for, so that this name alone
        // is offered there.
        db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name], [Type], [Sequence]) VALUES (?, 'Hal /Hartwell/', 2, 5)"),
            {kHenry});
        const int hal = Value(QStringLiteral("SELECT max([ID]) FROM [Individual Names]"));
        // The contact has the fixed id 40, which the tests later look for in [Contact Ref]. The
        // link row below is what makes it Henry's.
        db->Execute(QStringLiteral("INSERT INTO [Contacts] ([ID], [Name], [Address 1]) VALUES (40, 'Mill House', '3 Mill Lane')"));
        db->Execute(QStringLiteral("INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref], [Sequence]) VALUES ('I', ?, 40, 1)"),
            {kHenry});
        return hal;
    }
    // The user drags the notes splitter to a quarter and widens the witness
    // names' column to 300; the room of the two notes.
    static int LeaveALayout(CEventsPage* page)
    {
        QSplitter* notes = page->notesSplitter();
        const QList<int> sizes = notes->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        // With a total of 400 the parts are 100 and 300. Subtracting the quarter keeps the sum
        // right when the total does not divide by four.
        notes->setSizes({total / 4, total - total / 4});
        // setSizes moves the bar without emitting splitterMoved, so the signal of a drag is sent
        // by hand to have the new ratio stored.
        emit notes->splitterMoved(total / 4, 1);
        // Slot 43 holds the width of the witness names' column. 300 is easy to recognise when the
        // reset should have removed it.
        CMyListCtrl::SetSlotWidth(43, 300);
        return total;
    }
    // Lists every family the child is linked to, in order of id. Comparing it with a list of one
    // also proves that no earlier link was left behind.
    QList<int> ChildFamilies(int child)
    {
        QList<int> ids;
        for (const QVariantList& row : db->Query(
                 QStringLiteral("SELECT [Family Ref] FROM [Child to Family Links] WHERE [Child Ref] = ? ORDER BY 1"), {child}))
            ids << row.value(0).toInt();
        return ids;
    }

    // Owns the picker that was installed before the test, from SetUp until TearDown puts it back.
    std::unique_ptr<CIndividualPicker> previousPicker;
};


// The sentence button first asks for leave to fill in missing languages. The test declines, then
// agrees with writes made to fail, and compares the whole database or the blank rows after each.
TEST_F(EventsPageDetailsTest, ATagWithoutALanguageTakesTheDataLanguageBeforeTheSentenceDialogAllOrNothing)
{
    // One row has a null language and the role below has 0. Both count as blank, and the queries
    // further down look for both.
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Class], [Secondary])"
                               " VALUES ('OCCU', NULL, 'Occupation', 6, 0)"));
    db->Execute(QStringLiteral("INSERT INTO [Event Roles] ([Tag], [Role], [Language]) VALUES ('OCCU', 'EMPLOYER', 0)"));
    doc.ReloadLookupTables();
    const int occupation = AddEvent(QStringLiteral("OCCU"), kHenry, 0, 0);
    CIndividualsView* view = Open(kHenry);
    ASSERT_NE(view, nullptr);
    CEventsPage* page = view->eventsPage();
    ASSERT_TRUE(page->SelectSubItem(occupation));
    int opened = 0;
    // Counts the openings instead of showing the dialog, and reports it as not accepted.
    CEventsPage::SetSentenceDialogRunner([&](CEventRoleDlg&) {
        ++opened;
        return false;
    });
    const QStringList before = SortedDump(*db);
    const QString blankTags = QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [Language] IS NULL OR [Language] = 0");
    // Without a blank row at the start, the later check for none would prove nothing.
    ASSERT_GT(Value(blankTags), 0);

    // Declined: no language is written and the dialog stays shut.
    messages().Script(IDNO);
    page->sentenceButton()->click();
    EXPECT_EQ(opened, 0);
    // The sorted dump covers the whole database, so a refusal that wrote anything at all would
    // show.
    EXPECT_EQ(SortedDump(*db), before);
    EXPECT_EQ(page->GetSelectedEventID(), occupation);

    // Agreed: every blank row takes the language, or, when a write fails,
    // none does and the dialog stays shut.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // The block may run more than once. A count left from one run would turn 1 into 2 on the
        // next and make a good run look like a failure.
        opened = 0;
        // The answer is given again in each run, since every click asks the question anew.
        messages().Script(IDYES);
        page->sentenceButton()->click();
        return opened == 1;
    });
    EXPECT_EQ(Value(blankTags), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Event Roles] WHERE [Language] IS NULL OR [Language] = 0")), 0);
    // The type still has a single row, so the language was written into the row that lacked it and
    // no second row was made.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [Tag] = 'OCCU'")), 1) << "filled, not copied";
    EXPECT_EQ(page->GetSelectedEventID(), occupation);
}

} // namespace

// Follows a child's event from the typed father through the offered mother to the family link,
// then replaces the father and follows the link to another family. In such an event [Primary] is
// the father, [Spouse] the mother and [Other] the child.
TEST_F(EventsPageDetailsTest, ParentsTypedIntoAChildsEventMakeTheFamilyAndAReplacedFatherMovesTheChild)
{
    CIndividualsView* view = Open(kNora);
    ASSERT_NE(view, nullptr);
    CEventsPage* page = view->eventsPage();
    NewEvent(page, QStringLiteral("Christening"));
    ASSERT_FALSE(page->principalEdit()->isHidden()) << "the child's own event shows both parents";

    // Frank has one wife, Edith: the user takes her as the mother.
    messages().Script(IDYES);
    // Leaving the field is enough: the question about the wife is answered, the event saved and
    // the child linked without a call of SaveRecord.
    Type(page->principalEdit(), QStringLiteral("Frank Ellison"));
    EXPECT_TRUE(messages().LastText().contains(QStringLiteral("Ellison"))) << messages().LastText().toStdString();
    const int christening = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'CHR' AND [Other] = ?"), {kNora});
    ASSERT_GT(christening, 0) << "the event was saved with its parents";
    EXPECT_EQ(Row(QStringLiteral("SELECT [Primary], [Spouse] FROM [Events] WHERE [ID] = ?"), {christening}),
        (QVariantList{kFrank, kEdith}));
    EXPECT_EQ(ChildFamilies(kNora), QList<int>{5}) << "the couple's own family";
    // The mask keeps the low four bits of the link's flags, where 4 is the link a christening
    // makes. Higher bits may hold anything without upsetting the check.
    EXPECT_EQ(Value(QStringLiteral("SELECT [Flags] & 15 FROM [Child to Family Links] WHERE [Child Ref] = ?"), {kNora}), 4)
        << "a christening gives a godchild's link";
    EXPECT_EQ(view->parentFamily(), 5);
    // The save gave the new event its id, and the page must go on showing that event instead of an
    // empty one.
    EXPECT_EQ(page->GetSelectedEventID(), christening);
    EXPECT_EQ(page->spouseEdit()->text(), QStringLiteral("Edith Hartwell"));
    EXPECT_FALSE(view->isBrowseActive()) << "no browse list without a citing source";

    // The father was wrong: Samuel replaces him. Nora leaves Frank's family
    // for a family of Samuel and Edith; Frank's family keeps its children.
    const int familiesBefore = Value(QStringLiteral("SELECT count(*) FROM [Families]"));
    // Only the father is typed again. Edith stays as the mother, so the wanted couple is Samuel
    // and Edith, for whom a family has to be made.
    Type(page->principalEdit(), QStringLiteral("Samuel Pike"));
    ASSERT_TRUE(view->SaveRecord());
    const int newFamily = Value(QStringLiteral("SELECT [ID] FROM [Families] WHERE [Father] = ? AND [Mother] = ?"),
        {kSamuel, kEdith});
    ASSERT_GT(newFamily, 0);
    // Exactly one family more: the new couple's was added and Frank's was not removed when Nora
    // left it.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Families]")), familiesBefore + 1);
    EXPECT_EQ(ChildFamilies(kNora), QList<int>{newFamily}) << "never family 0, and no link left behind";
    // Three links remain in family 5 once Nora's is gone.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Child to Family Links] WHERE [Family Ref] = 5")), 3);
    EXPECT_EQ(Row(QStringLiteral("SELECT [Primary], [Spouse], [Other] FROM [Events] WHERE [ID] = ?"), {christening}),
        (QVariantList{kSamuel, kEdith, kNora}));
    // Moving the child touches events, families and links together, so the sweep looks for ids
    // that no longer lead to a record.
    EXPECT_TRUE(NoDanglingReferences(*db));

    // Opened again, the page shows what was stored.
    view = Reopen(view, kNora);
    ASSERT_NE(view, nullptr);
    page = view->eventsPage();
    ASSERT_TRUE(page->SelectSubItem(christening));
    EXPECT_EQ(page->principalEdit()->text(), QStringLiteral("Samuel Pike"));
    EXPECT_EQ(page->spouseEdit()->text(), QStringLiteral("Edith Hartwell"));
}

// The same path as with Frank, but with no wife to offer. The scripted picker has no answer, which
// counts as cancelling, and the missing mother is stored as a negative placeholder id.
TEST_F(EventsPageDetailsTest, AFatherWithoutAWifeGetsAnUnknownMotherWhenTheUserNamesNone)
{
    CIndividualsView* view = Open(kNora);
    ASSERT_NE(view, nullptr);
    CEventsPage* page = view->eventsPage();
    NewEvent(page, QStringLiteral("Christening"));
    // Robert has no family; the picker for the mother is cancelled.
    Type(page->principalEdit(), QStringLiteral("Robert Ellison"));
    const QVariantList event = Row(QStringLiteral("SELECT [Primary], [Spouse] FROM [Events] WHERE [Tag] = 'CHR' AND [Other] = ?"),
        {kNora});
    // Row gives an empty list when no event was saved. The size is checked first, because reading
    // from an empty list would give 0 for both parents.
    ASSERT_EQ(event.size(), 2) << messages().LastText().toStdString();
    EXPECT_EQ(event.value(0).toInt(), kRobert);
    const int mother = event.value(1).toInt();
    EXPECT_LT(mother, -1) << "a placeholder for the unknown mother";
    // The remainder of a negative odd number is -1 in C++, for example -3 % 2, so the test
    // compares with 0 and not with 1.
    EXPECT_EQ(mother % 2 != 0, true) << "mothers take odd placeholders";
    // The family is looked up with the placeholder as its mother, so the child hangs on a real
    // family row although the mother is unknown.
    EXPECT_EQ(ChildFamilies(kNora),
        QList<int>{Value(QStringLiteral("SELECT [ID] FROM [Families] WHERE [Father] = ? AND [Mother] = ?"), {kRobert, mother})});
    // A placeholder has no name, so the field shows a fixed text followed by the number, such as
    // -3.
    EXPECT_EQ(page->spouseEdit()->text(), ResString(41500) + QStringLiteral(" %1").arg(mother));
}

// The swap trades [Primary] with the column that holds the second individual: [Spouse] for the
// engagement, [Other] for the apprenticeship. The unused column has to stay 0.
TEST_F(EventsPageDetailsTest, TheSwapButtonTradesTheIndividualsOfADirectionalEvent)
{
    const int engagement = AddEvent(QStringLiteral("ENGA"), kHenry, kEdith, 0);
    const int apprenticeship = AddEvent(QStringLiteral("APPR"), kHenry, 0, kFrank);
    const int marriage = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'MARR' AND [Primary] = 1"));
    CIndividualsView* view = Open(kHenry);
    ASSERT_NE(view, nullptr);
    CEventsPage* page = view->eventsPage();

    ASSERT_TRUE(page->SelectSubItem(engagement));
    ASSERT_TRUE(page->swapButton()->isVisible());
    // Kept for comparison, because the wording on the button depends on which side the shown
    // person stands.
    const QString forward = page->swapButton()->text();
    page->swapButton()->click();
    // The click alone has written the change; the test saves nothing itself.
    EXPECT_EQ(Row(QStringLiteral("SELECT [Primary], [Spouse], [Other] FROM [Events] WHERE [ID] = ?"), {engagement}),
        (QVariantList{kEdith, kHenry, 0}));
    EXPECT_EQ(page->GetSelectedEventID(), engagement) << "the page stays on the event";
    EXPECT_NE(page->swapButton()->text(), forward) << "Henry is now on the other side";

    ASSERT_TRUE(page->SelectSubItem(apprenticeship));
    ASSERT_TRUE(page->swapButton()->isVisible());
    page->swapButton()->click();
    EXPECT_EQ(Row(QStringLiteral("SELECT [Primary], [Spouse], [Other] FROM [Events] WHERE [ID] = ?"), {apprenticeship}),
        (QVariantList{kFrank, 0, kHenry}));
    // The field shows the individual who is not Henry. After the swap that is Frank, although the
    // [Other] column now holds Henry.
    EXPECT_EQ(page->otherEdit()->text(), QStringLiteral("Frank Ellison"));

    // A marriage has no direction.
    view = Open(1);
    // The page is fetched again because Open may return another view than before.
    page = view->eventsPage();
    ASSERT_TRUE(page->SelectSubItem(marriage));
    EXPECT_FALSE(page->swapButton()->isVisible());
}

// One chooser serves three participant codes, and its entries change with the selected event. Each
// part chooses an entry, saves, and checks the column that code fills: [Name Var] for names,
// [Contact Ref] for contacts.
TEST_F(EventsPageDetailsTest, AnEventNamesOneOfTheOwnersNamesOrContacts)
{
    const int hal = AddHalAndMillHouse();
    const int alias = AddEvent(QStringLiteral("ALIA"), kHenry, 0, 0);
    const int change = AddEvent(QStringLiteral("NAMC"), kHenry, 0, 0);
    const int residence = AddEvent(QStringLiteral("RESI"), kHenry, 0, 0);
    CIndividualsView* view = Open(kHenry);
    ASSERT_NE(view, nullptr);
    CEventsPage* page = view->eventsPage();

    // Code 4: every name of his; the chosen one is the event's and is
    // defined by it.
    ASSERT_TRUE(page->SelectSubItem(alias));
    CMyComboBox* chooser = page->coParticipant();
    ASSERT_TRUE(chooser->isVisible());
    QStringList offered;
    for (int at = 0; at < chooser->count(); ++at)
        offered << chooser->itemText(at);
    EXPECT_TRUE(offered.contains(QStringLiteral("Henry /Hartwell/"))) << offered.join(u'|').toStdString();
    EXPECT_TRUE(offered.contains(QStringLiteral("Hal /Hartwell/")));
    Choose(chooser, QStringLiteral("Hal"));
    // Saved before another event is selected, so that each check reads the effect of one choice
    // alone.
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(Value(QStringLiteral("SELECT [Name Var] FROM [Events] WHERE [ID] = ?"), {alias}), hal);
    // The link runs both ways: the event names the name, and the name records the event that
    // defines it.
    EXPECT_EQ(Value(QStringLiteral("SELECT [Defining Event] FROM [Individual Names] WHERE [ID] = ?"), {hal}), alias);
    EXPECT_EQ(Value(QStringLiteral("SELECT [Primary] FROM [Events] WHERE [ID] = ?"), {alias}), kHenry)
        << "choosing a name touches no participant";

    // Code 5: only the names of the type's kind; a typed name is added as
    // one of that kind.
    ASSERT_TRUE(page->SelectSubItem(change));
    // Only Hal's name has type 2. Henry's main name, offered for the alias above, must be missing
    // here.
    EXPECT_EQ(chooser->count(), 1);
    EXPECT_EQ(chooser->itemText(0), QStringLiteral("Hal /Hartwell/"));
    // setEditText only fills the field. The commit on the next line is what takes the typed name
    // as an entry, as leaving the field would.
    chooser->setEditText(QStringLiteral("Harry /Hartwell/"));
    page->CommitCoParticipant();
    ASSERT_TRUE(view->SaveRecord());
    const QVariantList harry = Row(QStringLiteral("SELECT [ID], [Type], [Ind ID] FROM [Individual Names] WHERE [Name] = 'Harry /Hartwell/'"));
    ASSERT_EQ(harry.size(), 3);
    // The type comes from the event type's own setting, 2, and was not given by the user.
    EXPECT_EQ(harry.value(1).toInt(), 2);
    EXPECT_EQ(harry.value(2).toInt(), kHenry);
    EXPECT_EQ(Value(QStringLiteral("SELECT [Name Var] FROM [Events] WHERE [ID] = ?"), {change}), harry.value(0).toInt());

    // Code 6: his contacts by their address.
    ASSERT_TRUE(page->SelectSubItem(residence));
    ASSERT_EQ(chooser->count(), 1);
    EXPECT_TRUE(chooser->itemText(0).contains(QStringLiteral("3 Mill Lane"))) << chooser->itemText(0).toStdString();
    Choose(chooser, chooser->itemText(0));
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(Value(QStringLiteral("SELECT [Contact Ref] FROM [Events] WHERE [ID] = ?"), {residence}), 40);

    // A fresh view has to find the name and the contact again from the stored ids alone, which
    // shows that the page was not just keeping the text.
    view = Reopen(view, kHenry);
    page = view->eventsPage();
    ASSERT_TRUE(page->SelectSubItem(alias));
    EXPECT_EQ(page->coParticipant()->currentText(), QStringLiteral("Hal /Hartwell/"));
    ASSERT_TRUE(page->SelectSubItem(residence));
    EXPECT_TRUE(page->coParticipant()->currentText().contains(QStringLiteral("Mill Lane")));
}

// Starting a second baptism opens the event picker. The event chosen there is stored in [Alternate
// ID] of the new one, which thereby becomes another account of the same event.
TEST_F(EventsPageDetailsTest, ASecondOnceInALifeEventIsAnotherAccountOfTheOneChosen)
{
    const int baptism = AddEvent(QStringLiteral("BAPM"), kHenry, 0, 0);
    CIndividualsView* view = Open(kHenry);
    ASSERT_NE(view, nullptr);
    CEventsPage* page = view->eventsPage();
    // The type list says the type is already recorded.
    bool said = false;
    // Goes through all entries, since the addition stands behind the type's name and an exact
    // search for "Baptism" would miss it.
    for (int at = 0; at < page->typeList()->count(); ++at) {
        if (page->typeList()->itemText(at).startsWith(QStringLiteral("Baptism")))
            said = page->typeList()->itemText(at).contains(ResString(2299));
    }
    EXPECT_TRUE(said);
    QString caption;
    // Stands in for the user: the id returned is the event chosen, and the caption is kept to show
    // that the picker was opened for the right type.
    CEventsPage::SetEventPickerRunner([&](CEventTagPickDialog& picker) {
        caption = picker.m_Caption;
        return baptism;
    });
    NewEvent(page, QStringLiteral("Baptism"));
    EXPECT_TRUE(caption.contains(QStringLiteral("Baptism"))) << caption.toStdString();
    // Id 0 means that nothing is stored yet. The link to the first baptism has to survive until
    // the save below.
    EXPECT_EQ(page->GetSelectedEventID(), 0) << "a new event";
    Type(page->detailEdit(), QStringLiteral("the register of St Mary"));
    ASSERT_TRUE(view->SaveRecord());
    const QVariantList second = Row(QStringLiteral("SELECT [ID], [Alternate ID], [Text] FROM [Events] WHERE [Tag] = 'BAPM' AND [ID] <> ?"),
        {baptism});
    ASSERT_EQ(second.size(), 3);
    EXPECT_EQ(second.value(1).toInt(), baptism);
    EXPECT_EQ(second.value(2).toString(), QStringLiteral("the register of St Mary"));
    // The link goes one way only. The first baptism stays a main account and does not point back.
    EXPECT_EQ(Value(QStringLiteral("SELECT [Alternate ID] FROM [Events] WHERE [ID] = ?"), {baptism}), 0);
    page = Reopen(view, kHenry)->eventsPage();
    ASSERT_TRUE(page->SelectSubItem(second.value(0).toInt()));
    EXPECT_TRUE(page->alternateCheck()->isChecked());

    // A type not once in a life asks for nothing.
    caption.clear();
    NewEvent(page, QStringLiteral("Residence"));
    EXPECT_TRUE(caption.isEmpty());
}

// An age the page works out is shown in italics and belongs to the page. Once the user types one
// it is stored as text and no longer counted as computed, which must hold after reopening as well.
TEST_F(EventsPageDetailsTest, AComputedAgeLooksSoUntilTheUserGivesOne)
{
    // Henry is [Primary] in his death but [Other] in his birth, where the parents take the first
    // two columns. The queries in this file differ accordingly.
    const int death = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'DEAT' AND [Primary] = ?"), {kHenry});
    // His birth as his summary keeps it (9 Sep 1882).
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [From Date] = 188209082 WHERE [ID] = ?"), {kHenry});
    CIndividualsView* view = Open(kHenry);
    ASSERT_NE(view, nullptr);
    CEventsPage* page = view->eventsPage();
    ASSERT_TRUE(page->SelectSubItem(death));
    const QString computed = page->ageEdit()->text();
    ASSERT_FALSE(computed.isEmpty()) << "worked out from his birth";
    EXPECT_TRUE(page->isAgeComputed());
    EXPECT_TRUE(page->ageEdit()->font().italic()) << "the computed style";
    Type(page->ageEdit(), QStringLiteral("about 60"));
    EXPECT_FALSE(page->isAgeComputed());
    EXPECT_FALSE(page->ageEdit()->font().italic());
    ASSERT_TRUE(view->SaveRecord());
    // Bit 32 of the flags must be clear beside the user's own text, so that the stored row agrees
    // with what isAgeComputed says on the page.
    EXPECT_EQ(Row(QStringLiteral("SELECT [Age Primary], [Flags] & 32 FROM [Events] WHERE [ID] = ?"), {death}),
        (QVariantList{QStringLiteral("about 60"), 0}));
    page = Reopen(view, kHenry)->eventsPage();
    ASSERT_TRUE(page->SelectSubItem(death));
    EXPECT_EQ(page->ageEdit()->text(), QStringLiteral("about 60"));
    EXPECT_FALSE(page->isAgeComputed());
}

// The site field takes three kinds of text: the name of a site in the place, the full name of
// another place, and words that match neither. The first two set [Place] and leave the modifier
// empty; the third keeps [Place] and goes into the modifier.
TEST_F(EventsPageDetailsTest, ALocalSiteIsStoredAsTheEventsPlaceAndShownBesideItsPlace)
{
    // St Helen's church in Ashby (place name 1).
    db->Execute(QStringLiteral("INSERT INTO [Place Names] ([Place ID], [Level], [Parent ID], [Name]) VALUES (1, 6, 1, 'St Helen')"));
    const int church = Value(QStringLiteral("SELECT max([ID]) FROM [Place Names]"));
    const int birth = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ?"), {kHenry});
    CIndividualsView* view = Open(kHenry);
    ASSERT_NE(view, nullptr);
    CEventsPage* page = view->eventsPage();
    ASSERT_EQ(page->GetSelectedEventID(), birth);
    // Remembered because the place field must show the same text once [Place] holds the church.
    const QString ashby = page->placeEdit()->text();
    Type(page->siteEdit(), QStringLiteral("St Helen"));
    ASSERT_TRUE(view->SaveRecord());
    // COALESCE makes a null modifier and an empty one compare alike, since either means that no
    // wording is stored.
    EXPECT_EQ(Row(QStringLiteral("SELECT [Place], COALESCE([Place Modifier], '') FROM [Events] WHERE [ID] = ?"), {birth}),
        (QVariantList{church, QString()}));

    page = Reopen(view, kHenry)->eventsPage();
    // The old view was closed by Reopen and only the page was kept, so the view is taken from the
    // page.
    view = qobject_cast<CIndividualsView*>(page->ownerView());
    EXPECT_EQ(page->placeEdit()->text(), ashby) << "the place above the site";
    EXPECT_EQ(page->siteEdit()->text(), QStringLiteral("St Helen"));

    // A name of another level typed as the site is the place.
    Type(page->siteEdit(), QStringLiteral("Loughborough, Leicestershire, England"));
    ASSERT_TRUE(view->SaveRecord());
    // The place name with id 2 replaces the church, and the text moves from the site field to the
    // place field.
    EXPECT_EQ(Row(QStringLiteral("SELECT [Place], COALESCE([Place Modifier], '') FROM [Events] WHERE [ID] = ?"), {birth}),
        (QVariantList{2, QString()}));
    EXPECT_EQ(page->placeEdit()->text(), QStringLiteral("Loughborough, Leicestershire, England"));
    EXPECT_TRUE(page->siteEdit()->text().isEmpty());

    // Words that name no place are the site's wording.
    Type(page->siteEdit(), QStringLiteral("by the river"));
    ASSERT_TRUE(view->SaveRecord());
    // The place stays 2 from the step before, so free wording does not undo the place it stands
    // beside.
    EXPECT_EQ(Row(QStringLiteral("SELECT [Place], [Place Modifier] FROM [Events] WHERE [ID] = ?"), {birth}),
        (QVariantList{2, QStringLiteral("by the river")}));
}

// Marks are set for one event with ToggleMark and for all listed ones with SetMarks. Each step is
// checked in three places that must agree: the document, the id field and the font of the event
// list.
TEST_F(EventsPageDetailsTest, MarksShowOnTheEventListAndTheIdField)
{
    const int birth = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ?"), {kHenry});
    const int death = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'DEAT' AND [Primary] = ?"), {kHenry});
    CIndividualsView* view = Open(kHenry);
    ASSERT_NE(view, nullptr);
    CEventsPage* page = view->eventsPage();
    ASSERT_EQ(page->GetSelectedEventID(), birth);
    // The code 16 says that the id is an event's. The query mode only asks, so the lambda can be
    // used between steps without disturbing them.
    const auto marked = [this](int event) { return doc.SetRecordMark(event, 16, CRecordsetOwner::kMarkQuery) != 0; };
    const auto listedInMarkStyle = [page](int event) {
        // findData gives -1 for an event that is not listed, which the lambda counts as not
        // marked.
        const int at = page->eventList()->findData(event);
        // The mark style is slanted by default.
        return at >= 0 && page->eventList()->itemData(at, Qt::FontRole).value<QFont>().italic();
    };
    CommandState state;
    page->OnUpdateToggleMark(state);
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.text, ResString(1844));
    // Someone else's event, which no mark of Henry's page touches.
    const int other = Value(QStringLiteral("SELECT min([ID]) FROM [Events] WHERE coalesce([Primary], 0) <> ?1"
                                           " AND coalesce([Spouse], 0) <> ?1 AND coalesce([Other], 0) <> ?1"),
        {kHenry});
    ASSERT_GT(other, 0);
    page->ToggleMark();
    EXPECT_TRUE(marked(birth));
    EXPECT_FALSE(marked(death));
    EXPECT_TRUE(page->idEdit()->IsRecordMarked());
    EXPECT_TRUE(listedInMarkStyle(birth));
    EXPECT_FALSE(listedInMarkStyle(death));
    // In query mode the result is the number of marked events among those listed, here the birth
    // alone.
    EXPECT_EQ(page->SetMarks(CRecordsetOwner::kMarkQuery), 1) << "only the marked event counts";
    page->ToggleMark();
    EXPECT_FALSE(marked(birth));
    EXPECT_FALSE(page->idEdit()->IsRecordMarked());
    EXPECT_FALSE(listedInMarkStyle(birth));
    EXPECT_EQ(page->SetMarks(CRecordsetOwner::kMarkQuery), 0);
    // Every listed event at once.
    EXPECT_EQ(page->SetMarks(CRecordsetOwner::kMarkAdd), 2);
    EXPECT_TRUE(marked(birth) && marked(death));
    EXPECT_TRUE(listedInMarkStyle(birth) && listedInMarkStyle(death));
    EXPECT_FALSE(marked(other));
    EXPECT_EQ(page->GetSelectedEventID(), birth) << "the page stays on its event";
    // Removing works on the whole list, just as adding did, so both events have to lose the mark
    // and its style.
    page->SetMarks(CRecordsetOwner::kMarkRemove);
    EXPECT_EQ(page->SetMarks(CRecordsetOwner::kMarkQuery), 0) << "none is marked any more";
    EXPECT_FALSE(marked(birth) || marked(death));
    EXPECT_FALSE(listedInMarkStyle(birth) || listedInMarkStyle(death));
    EXPECT_FALSE(page->idEdit()->IsRecordMarked());
    // A new event has nothing to mark.
    NewEvent(page, QStringLiteral("Residence"));
    // The same state object was enabled above, so the call has to switch it off itself.
    page->OnUpdateToggleMark(state);
    EXPECT_FALSE(state.enabled);
}

TEST_F(EventsPageDetailsTest, TheTagButtonOpensTheTypeAndTheResearchButtonShowsTheEventsResearch)
{
    // The tag button can open the editor only if its view is registered. The registration outlives
    // the test, so the last line takes it out again.
    CEvtTagsView::RegisterView();
    const int birth = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ?"), {kHenry});
    CIndividualsView* view = Open(kHenry);
    ASSERT_NE(view, nullptr);
    CEventsPage* page = view->eventsPage();
    EXPECT_EQ(page->researchButton()->status(), 0) << "no research yet";
    // The research row names the person as main id and the event as sub id, which ties it to this
    // one event.
    db->Execute(QStringLiteral("INSERT INTO [Research] ([Type], [Main ID], [Sub ID], [Name]) VALUES (768, ?, ?, 'Which church?')"),
        {kHenry, birth});
    // The row was written past the page, so the button's status changes only when the record is
    // read again.
    page->LoadRecord();
    EXPECT_NE(page->researchButton()->status(), 0);

    page->tagButton()->click();
    // No create flag is passed, so a view that comes back is the one the tag button opened.
    auto* editor = qobject_cast<CMyDaoRecordView*>(frame->OpenView(kViewEventTags, &doc, 0));
    ASSERT_NE(editor, nullptr) << "the event tag editor opened";
    // The comparison is done in SQL and yields 1 for a match. It accepts the birth type's row in
    // any language.
    EXPECT_EQ(Value(QStringLiteral("SELECT [Tag] = 'BIRT' FROM [Event Tags] WHERE [ID] = ?"), {editor->GetShownID()}), 1);
    CFrameHost::RegisterViewFactory(kViewEventTags, nullptr);
}

// The layout is kept in two stores, the ratios of the splitter bars and the column widths of the
// lists. Resetting from the summary or the addresses page must leave both alone; resetting from
// the events page must clear them.
TEST_F(EventsPageDetailsTest, SplittersKeepWhereTheUserLeftThemUntilTheLayoutIsReset)
{
    CIndividualsView* view = Open(kHenry);
    ASSERT_NE(view, nullptr);
    CEventsPage* page = view->eventsPage();
    QSplitter* notes = page->notesSplitter();
    const int total = LeaveALayout(page);
    // The parts are whole pixels, so the total has to be large enough for a quarter to come within
    // the tolerance of 0.05.
    ASSERT_GT(total, 100);
    EXPECT_NEAR(CSplitterBar::StoredRatio(3), 0.25, 0.05);
    // A stored ratio of 0.0 stands for nothing stored, which is also what the reset has to bring
    // bar 3 back to.
    EXPECT_EQ(CSplitterBar::StoredRatio(1), 0.0) << "the other bars were not moved";

    // The reset-layout command is the shown page's: from the summary the
    // events page keeps its layout; the addresses page has none.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->summaryPage()));
    EXPECT_TRUE(view->IsCommandEnabled(kCmdResetPageLayout));
    EXPECT_TRUE(view->OnCommand(kCmdResetPageLayout));
    EXPECT_NEAR(CSplitterBar::StoredRatio(3), 0.25, 0.05);
    EXPECT_EQ(CMyListCtrl::GetSlotWidth(43), 300);
    // Index 7 is the addresses page, which has no layout to reset, so the command is both disabled
    // and refused.
    ASSERT_TRUE(view->sheet()->SetActivePage(7));
    EXPECT_FALSE(view->IsCommandEnabled(kCmdResetPageLayout));
    EXPECT_FALSE(view->OnCommand(kCmdResetPageLayout));
    EXPECT_NEAR(CSplitterBar::StoredRatio(3), 0.25, 0.05);

    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    EXPECT_TRUE(view->IsCommandEnabled(kCmdResetPageLayout));
    EXPECT_TRUE(view->OnCommand(kCmdResetPageLayout));
    EXPECT_EQ(CSplitterBar::StoredRatio(3), 0.0);
    EXPECT_NE(CMyListCtrl::GetSlotWidth(43), 300) << "the witness names' width is forgotten";
    // The bar on the screen moves too: the first note goes from a quarter of the room back to
    // half, without the page being opened again.
    EXPECT_NEAR(double(notes->sizes().value(0)) / double(total), 0.5, 0.05);
}

// The strip follows the event on show, so its list of media must change with each selection and be
// empty for an event that has no id yet.
TEST_F(EventsPageDetailsTest, TheMediaStripShowsTheShownEventsMedia)
{
    const int birth = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ?"), {kHenry});
    const int death = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'DEAT' AND [Primary] = ?"), {kHenry});
    db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [File Name]) VALUES ('Baptism entry', 'entry.jpg')"));
    const int media = Value(QStringLiteral("SELECT max([ID]) FROM [Multimedia]"));
    // The link is of type "E" and holds the event's id, the same letter the page gives as its
    // refType.
    ASSERT_TRUE(AddMediaLink(db, QStringLiteral("E"), birth, media, true));
    CIndividualsView* view = Open(kHenry);
    ASSERT_NE(view, nullptr);
    CEventsPage* page = view->eventsPage();
    ASSERT_EQ(page->GetSelectedEventID(), birth);
    EXPECT_EQ(page->refType(), QStringLiteral("E"));
    EXPECT_EQ(page->mediaIds(), QList<int>{media});
    ASSERT_TRUE(page->SelectSubItem(death));
    EXPECT_TRUE(page->mediaIds().isEmpty()) << "the death has none";
    NewEvent(page, QStringLiteral("Residence"));
    EXPECT_TRUE(page->mediaIds().isEmpty()) << "a new event has none";
}

// With a source in focus, saving a new event also writes its citation. The focus is set before the
// event is begun and taken away at the end, as it lives in the document.
TEST_F(EventsPageDetailsTest, ANewEventSavedWhileASourceIsFocusedIsCitedAtOnce)
{
    doc.SourceFocus().SetSource(1);
    CIndividualsView* view = Open(kHenry);
    ASSERT_NE(view, nullptr);
    CEventsPage* page = view->eventsPage();
    NewEvent(page, QStringLiteral("Residence"));
    Type(page->dateEdit(), QStringLiteral("1911"));
    ASSERT_TRUE(view->SaveRecord());
    const int residence = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'RESI' AND [Primary] = ?"), {kHenry});
    ASSERT_GT(residence, 0);
    // A citation finds its event by the data item code 16 and the event's id. The count must be
    // exactly 1, so a second citation from the same save would fail.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Citations] WHERE [Data Item Code] = 16 AND [Data Item Ref] = ?"
                                   " AND [Source Ref] = 1"),
                  {residence}),
        1);
    EXPECT_EQ(page->GetSelectedEventID(), residence);
    // The page stays on the saved event, and its button shows the new citation without a reload.
    EXPECT_EQ(page->citationButton(1570)->level(), 1) << "the event's button shows the citation";
    doc.SourceFocus().SetSource(0);
}

TEST_F(EventsPageDetailsTest, TheSentenceDialogTakesTheIndividualsColour)
{
    CIndividualsView* view = Open(kHenry);
    ASSERT_NE(view, nullptr);
    CEventsPage* page = view->eventsPage();
    // The number holds blue, green and red from the high byte down, so 0x00C0E0F0 is red F0, green
    // E0 and blue C0, the order expected below.
    Profile::WriteProfileInt(QStringLiteral("Display"), QStringLiteral("Individuals"), 0x00C0E0F0);
    QColor shown;
    CEventsPage::SetSentenceDialogRunner([&](CEventRoleDlg& dialog) {
        // The colour is read inside the runner, where the dialog is at hand, and returning false
        // then ends it as cancelled.
        shown = dialog.palette().color(QPalette::Window);
        return false;
    });
    page->sentenceButton()->click();
    EXPECT_EQ(shown, QColor(0xF0, 0xE0, 0xC0));
    // The option is shared, so it is put back to 0 after the check. An invalid colour means that
    // none is set and the system's own is used.
    options.NoColors = 1;
    EXPECT_FALSE(CSentenceChoiceDialog::BackgroundColour().isValid()) << "colours off: the system's";
    options.NoColors = 0;
}

TEST_F(EventsPageDetailsTest, TheWitnessListNamesItsCommands)
{
    CIndividualsView* view = Open(kHenry);
    ASSERT_NE(view, nullptr);
    CMyListCtrl* list = view->eventsPage()->witnessList();
    ASSERT_GT(list->GetItemCount(), 0);
    // The command's wording belongs to the current row, so a cell is made current first. Taking
    // the last row keeps the test free of the number of witnesses.
    list->SetCurrentCell(list->GetItemCount() - 1, 1);
    EXPECT_EQ(list->DeleteCommandText(), ResString(2310));
}

// The source holds only the death, so the birth drops out of the list although it would come
// first. The focus is set before the person is opened, so the page fills its list under it from
// the start.
TEST_F(EventsPageDetailsTest, WhileASourceIsInFocusThePageShowsOnlyTheEventsItHolds)
{
    const int birth = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ?"), {kHenry});
    const int death = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'DEAT' AND [Primary] = ?"), {kHenry});
    doc.SourceFocus().SetSource(1);
    // The entry gives the event's id, the code 16 for events and the person it belongs to.
    doc.AddToSelection(death, 16, kHenry);
    CIndividualsView* view = Open(kHenry);
    ASSERT_NE(view, nullptr);
    CEventsPage* page = view->eventsPage();
    EXPECT_EQ(page->GetSelectedEventID(), death) << "the first event the source holds";
    EXPECT_GE(page->eventList()->findData(death), 0);
    EXPECT_LT(page->eventList()->findData(birth), 0) << "the birth is not the source's";
    EXPECT_TRUE(page->scrollBar()->isHidden()) << "one event to move through";
    doc.SourceFocus().SetSource(0);
    // Ending the focus does not bring the birth back in this test until the record is loaded
    // again.
    page->LoadRecord();
    EXPECT_GE(page->eventList()->findData(birth), 0);
}

// The command does three things, depending on the event: it goes to the names page for a name,
// only saves for a contact, and moves the view to another person for a partner. The partner comes
// last because Henry is no longer shown after it.
TEST_F(EventsPageDetailsTest, TheChoosersOpenCommandGoesToThePartnerOrTheNamesPageOnTheName)
{
    const int hal = AddHalAndMillHouse();
    const int alias = AddEvent(QStringLiteral("ALIA"), kHenry, 0, 0);
    const int residence = AddEvent(QStringLiteral("RESI"), kHenry, 0, 0);
    const int engagement = AddEvent(QStringLiteral("ENGA"), kHenry, kEdith, 0);
    CIndividualsView* view = Open(kHenry);
    ASSERT_NE(view, nullptr);
    CEventsPage* page = view->eventsPage();
    CMyComboBox* chooser = page->coParticipant();

    // A name event: nothing to open until a name is chosen; then the event
    // is saved with it and the names page shows that name.
    ASSERT_TRUE(page->SelectSubItem(alias));
    EXPECT_TRUE(chooser->OpenCommandText().isEmpty());
    Choose(chooser, QStringLiteral("Hal"));
    EXPECT_EQ(chooser->OpenCommandText(), ResString(45500));
    // Nothing was saved before this call, so the value read next shows that opening saves the
    // event first.
    chooser->RequestOpen();
    EXPECT_EQ(Value(QStringLiteral("SELECT [Name Var] FROM [Events] WHERE [ID] = ?"), {alias}), hal);
    EXPECT_EQ(view->sheet()->GetActivePage(), view->identifiersPage());
    EXPECT_EQ(view->identifiersPage()->GetSubItemID(), hal);
    EXPECT_EQ(view->GetShownID(), kHenry);

    // A contact is only saved.
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    ASSERT_TRUE(page->SelectSubItem(residence));
    Choose(chooser, chooser->itemText(0));
    chooser->RequestOpen();
    EXPECT_EQ(Value(QStringLiteral("SELECT [Contact Ref] FROM [Events] WHERE [ID] = ?"), {residence}), 40);
    EXPECT_EQ(view->sheet()->GetActivePage(), page);
    EXPECT_EQ(view->GetShownID(), kHenry);

    // A partner's event: the partner's record.
    ASSERT_TRUE(page->SelectSubItem(engagement));
    EXPECT_EQ(chooser->currentText(), QStringLiteral("Edith Hartwell"));
    EXPECT_EQ(chooser->OpenCommandText(), ResString(2300));
    chooser->RequestOpen();
    EXPECT_EQ(view->GetShownID(), kEdith);
}

// The first use of the current-source command limits browsing to people cited by the source, the
// second lifts it. A father linked in between is added to the list, although no citation names
// him.
TEST_F(EventsPageDetailsTest, AParentLinkedWhileBrowsingByACitingSourceJoinsTheBrowseList)
{
    const int source = 1;
    const int noraName = Value(QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Ind ID] = ?"), {kNora});
    // The citation hangs on Nora's name, not on an event, and its [Ind Ref] leads to her. That
    // makes her the only person in the list to begin with.
    db->Execute(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Ind Ref], [Source Ref]) VALUES (3, ?, ?, ?)"),
        {noraName, kNora, source});
    CIndividualsView* view = Open(kNora);
    ASSERT_NE(view, nullptr);
    // Supplies the source without a source view being open. The provider is static and is
    // therefore removed at the end of the test.
    CIndividualsView::SetCitingSourceProvider([source](CTamrixDoc&) { return source; });
    ASSERT_TRUE(view->OnCommand(kCmdCurrentSource));
    ASSERT_EQ(view->browseIds(), QList<int>{kNora});
    CEventsPage* page = view->eventsPage();
    NewEvent(page, QStringLiteral("Christening"));
    messages().Script(IDYES);
    Type(page->principalEdit(), QStringLiteral("Frank Ellison"));
    EXPECT_EQ(Row(QStringLiteral("SELECT [Primary], [Spouse] FROM [Events] WHERE [Tag] = 'CHR' AND [Other] = ?"), {kNora}),
        (QVariantList{kFrank, kEdith}));
    // The father is added behind Nora, so the cursor stays at 0 and the view stays on her. Edith
    // is linked as the mother but is not in the list.
    EXPECT_EQ(view->browseIds(), (QList<int>{kNora, kFrank})) << "the father is browsed with Nora";
    EXPECT_EQ(view->GetShownID(), kNora);
    EXPECT_EQ(view->browseCursor(), 0);
    ASSERT_TRUE(view->OnCommand(kCmdCurrentSource));
    EXPECT_FALSE(view->isCitingFilterOn());
    CIndividualsView::SetCitingSourceProvider(nullptr);
}

// The thumb's positions count from 1 and only over the events the page may show. With events 2 and
// 4 of four in the source, position 1 is the second event and position 2 the fourth.
TEST_F(EventsPageDetailsTest, UnderASourceTheScrollThumbCountsOnlyTheSourcesEvents)
{
    // The two residences join Henry's birth and death, which gives the four events expected below.
    AddEvent(QStringLiteral("RESI"), kHenry, 0, 0);
    AddEvent(QStringLiteral("RESI"), kHenry, 0, 0);
    CIndividualsView* view = Open(kHenry);
    ASSERT_NE(view, nullptr);
    CEventsPage* page = view->eventsPage();
    QList<int> order; // his events as the page moves through them
    for (int at = 0; at < page->eventList()->count(); ++at) {
        // Entries that stand for no stored event have data below 1, such as the one that starts a
        // new event, and are left out.
        if (const int data = page->eventList()->itemData(at).toInt(); data >= 1)
            order << data;
    }
    ASSERT_EQ(order.size(), 4);
    // The source holds the second and the fourth.
    doc.SourceFocus().SetSource(1);
    doc.AddToSelection(order[1], 16, kHenry);
    doc.AddToSelection(order[3], 16, kHenry);
    // The person is opened again so that the page builds its list and scroll range under the
    // source.
    view = Reopen(view, kHenry);
    ASSERT_NE(view, nullptr);
    page = view->eventsPage();
    ASSERT_EQ(page->GetSelectedEventID(), order[1]);
    QScrollBar* bar = page->scrollBar();
    EXPECT_EQ(bar->maximum(), 2);
    EXPECT_FALSE(bar->isHidden());
    bar->setSliderPosition(2);
    // Stands for dragging the thumb. The page moves on this action and takes the position from the
    // bar.
    emit bar->actionTriggered(QAbstractSlider::SliderMove);
    EXPECT_EQ(page->GetSelectedEventID(), order[3]) << "the source's second event";
    EXPECT_EQ(bar->value(), 2);
    bar->setSliderPosition(1);
    emit bar->actionTriggered(QAbstractSlider::SliderMove);
    EXPECT_EQ(page->GetSelectedEventID(), order[1]);
    EXPECT_EQ(bar->value(), 1);
    doc.SourceFocus().SetSource(0);
    // Without a source the thumb counts every event.
    view->RefreshEvents();
    bar->setSliderPosition(3);
    emit bar->actionTriggered(QAbstractSlider::SliderMove);
    // Position 3 is order[2], since positions start at 1 and the list at 0.
    EXPECT_EQ(page->GetSelectedEventID(), order[2]);
}

// The events page is not the active one when the person is loaded, so it has to find its first
// event when it is turned to.
TEST_F(EventsPageDetailsTest, UnderASourceAPersonFirstSeenOnTheSummaryStartsOnTheSourcesFirstEvent)
{
    const int birth = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ?"), {kHenry});
    const int death = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'DEAT' AND [Primary] = ?"), {kHenry});
    doc.SourceFocus().SetSource(1);
    doc.AddToSelection(death, 16, kHenry);
    // The helper Open is not used here, because it turns to the events page before it shows the
    // person.
    auto* view = qobject_cast<CIndividualsView*>(
        frame->OpenView(kViewIndividuals, &doc, CMainFrame::kViewCreate | CMainFrame::kViewActivate));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->GoToRecord(kHenry, true));
    ASSERT_EQ(view->sheet()->GetActivePage(), view->summaryPage());
    CEventsPage* page = view->eventsPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    EXPECT_EQ(page->GetSelectedEventID(), death) << "the source's first event";
    doc.SourceFocus().SetSource(0);

    // Back from another page for the same person, the page shows the event
    // it showed.
    page->LoadRecord();
    ASSERT_TRUE(page->SelectSubItem(birth));
    // The death is chosen because it is not the first event any more. A page that started afresh
    // on its return would show the birth.
    ASSERT_TRUE(page->SelectSubItem(death));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->summaryPage()));
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    EXPECT_EQ(page->GetSelectedEventID(), death);
}
