// The summary page's finer controls, driven on the sample family as a user
// drives them: the private tick, the place and age cells, the children's
// order and sort column, the page's buttons and commands; what the
// database then holds and what the lists show after they are drawn again.
#include "database/SourceFocus.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "individuals/EventLists.h"
#include "model/FamSet.h"
#include "model/RecordTypes.h"
#include "model/SpousetoFamSet.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/MySheet.h"
#include "ui/RecordViewCommands.h"
#include "ui/RatioSplitter.h"
#include "ui/RecordViewNavigation.h"
#include "ui/SplitterBar.h"
#include "ui/controls/ColorTabCtrl.h"
#include "ui/controls/IconButton.h"
#include "ui/controls/MyComboBox.h"
#include "views/individuals/AttributesPage.h"
#include "views/individuals/SummaryPage.h"
#include "views/places/ResearchStatusButton.h"
#include "views/research/ResearchView.h"
#include "views/research/ResearchersView.h"
#include "views/sources/CitationQualityButton.h"
#include "views/sources/SourcesView.h"
#include "IndividualPagesFixture.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <utility>

namespace {

// Drives the summary and attributes pages through their widgets and command methods, then checks
// the rows the database holds, the text the lists show, and that neighbouring records stayed as
// they were. The usual path is to look up ids by SQL, arrange extra rows, open the view, act, and
// query again. Rows arranged before Open are there for the view's first fill. An edit can redraw a
// list, so a row number is looked up again by event id before it is used further. The research,
// researchers and sources views are registered by single tests and unregistered in TearDown.
class SummaryDetailsTest : public IndividualPagesTest
{
protected:
    void TearDown() override
    {
        // Factories are kept per view kind and not in the fixture, so one that a test registers
        // would outlive it and change what the next test's buttons open. Clearing a kind that was
        // not registered does nothing, which lets one loop serve the whole fixture.
        for (const int kind : {kViewResearch, kViewResearchers, kViewSources})
            CFrameHost::RegisterViewFactory(kind, nullptr);
        IndividualPagesTest::TearDown();
    }
    // The children's names as the list shows them, top down.
    static QStringList ChildOrder(CMyListCtrl* list)
    {
        QStringList names;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            // The row for a new record holds no child, so it is left out and the result can be
            // compared with a plain list of names.
            if (list->IsNewRecordRow(row))
                continue;
            // A child with children of his own is marked "+ ".
            QString name = list->GetItemText(row, CSummaryPage::kChildName);
            if (name.startsWith(QLatin1String("+ ")))
                name.remove(0, 2);
            // Trimmed after the prefix is gone, so "+ Arthur Hartwell" and "Arthur Hartwell" give
            // the same text and the expected order does not depend on who has children.
            names << name.trimmed();
        }
        return names;
    }
    QString Text(const QString& sql, const QVariantList& params = {})
    {
        return db->QueryValue(sql, params).toString();
    }
    // The events list's row of the individual's first event of a tag.
    static int RowOfEvent(CMyListCtrl* list, int event)
    {
        // Matches the row's item data with the event id itself. A witnessed event carries the
        // negated id, so it has to be looked up with FindItemByData(-id) instead, as the witness
        // case below does.
        return list->FindItemByData(event);
    }
    int EventOf(const QString& tag, int person)
    {
        // The person may stand in any of the three columns. A birth has a parent in Primary and
        // the child in Other, so for a father his own and his children's births can all match, and
        // the lowest id decides which one is returned, not the earliest date. With no match min
        // gives NULL, so a caller that needs an event checks for an id above 0.
        return Value(QStringLiteral("SELECT min([ID]) FROM [Events] WHERE [Tag] = ? AND ? IN ([Primary], [Spouse], [Other])"),
            {tag, person});
    }
    int FlagsOf(int event)
    {
        return Value(QStringLiteral("SELECT [Flags] FROM [Events] WHERE [ID] = ?"), {event});
    }
    // A click on a cell, as the mouse gives it.
    static void ClickCell(CMyListCtrl* list, int row, int column)
    {
        // The two flags make this act as a click. The two-argument form used elsewhere in these
        // tests only makes a cell current before a key is sent to it.
        list->SetCurrentCell(row, column, true, true);
    }
};

// The private state is bit 0x08 of the event's Flags. Whole flag values are compared, so a write
// that disturbed another bit would show: flags of 0x01 would have to become 0x09 at the first
// click and 0x01 again at the second. The marriage in the same list is the control that only the
// clicked event is written.
TEST_F(SummaryDetailsTest, ThePrivateTickIsStoredAndShownAfterTheListIsDrawnAgain)
{
    const int william = PersonNamed(QStringLiteral("William /Hartwell/"));
    CIndividualsView* view = Open(william);
    ASSERT_NE(view, nullptr);
    CSummaryPage* page = view->summaryPage();
    CMyListCtrl* events = page->eventsList();
    const int birth = EventOf(QStringLiteral("BIRT"), william);
    const int marriage = EventOf(QStringLiteral("MARR"), william);
    ASSERT_GT(birth, 0);
    ASSERT_GT(marriage, 0);
    const int birthFlags = FlagsOf(birth);
    const int marriageFlags = FlagsOf(marriage);
    // The bit must start clear, or the first click would unset it and the expectations below would
    // be reversed.
    ASSERT_EQ(birthFlags & 0x08, 0);

    int row = RowOfEvent(events, birth);
    ASSERT_GE(row, 0);
    EXPECT_EQ(events->GetItemText(row, CSummaryPage::kEventPrivate), QStringLiteral("0"));
    ClickCell(events, row, CSummaryPage::kEventPrivate);
    // Only the private bit changed, and only on this event.
    EXPECT_EQ(FlagsOf(birth), birthFlags | 0x08);
    EXPECT_EQ(FlagsOf(marriage), marriageFlags);
    row = RowOfEvent(events, birth);
    ASSERT_GE(row, 0);
    EXPECT_EQ(events->GetItemText(row, CSummaryPage::kEventPrivate), QStringLiteral("1"));
    EXPECT_TRUE(events->IsRowHighlighted(row));

    // Drawn again from the database: the row is still private.
    ASSERT_TRUE(view->GoToRecord(PersonNamed(QStringLiteral("Clara /Hartwell/")), false));
    // Going to Clara and back makes the list fill again from the database, so the "1" cannot be a
    // leftover of the click.
    ASSERT_TRUE(view->GoToRecord(william, false));
    row = RowOfEvent(events, birth);
    ASSERT_GE(row, 0);
    EXPECT_EQ(events->GetItemText(row, CSummaryPage::kEventPrivate), QStringLiteral("1"));
    EXPECT_TRUE(events->IsRowHighlighted(row));
    const int marriageRow = RowOfEvent(events, marriage);
    ASSERT_GE(marriageRow, 0);
    EXPECT_EQ(events->GetItemText(marriageRow, CSummaryPage::kEventPrivate), QStringLiteral("0"));

    // A second click clears it again.
    ClickCell(events, row, CSummaryPage::kEventPrivate);
    EXPECT_EQ(FlagsOf(birth), birthFlags);
    row = RowOfEvent(events, birth);
    ASSERT_GE(row, 0);
    EXPECT_EQ(events->GetItemText(row, CSummaryPage::kEventPrivate), QStringLiteral("0"));
    EXPECT_FALSE(events->IsRowHighlighted(row));
}

// The sample keeps "Derby, Derbyshire, England" as one name: the typed text
// finds it whole, and no place is made.
TEST_F(SummaryDetailsTest, PlaceAndAgeAreTypedIntoTheirCells)
{
    const int william = PersonNamed(QStringLiteral("William /Hartwell/"));
    const int birth = EventOf(QStringLiteral("BIRT"), william);
    const int death = EventOf(QStringLiteral("DEAT"), william);
    // The id taken is that of the name, not of the place, because a name's id is what
    // [Events].[Place] holds.
    const int derby = Value(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Name] LIKE 'Derby,%'"));
    ASSERT_GT(derby, 0);
    const QVariantList deathBefore = Row(QStringLiteral("SELECT [Place], [Place Modifier], [Age Primary] FROM [Events] WHERE [ID] = ?"), {death});
    const QString placeRows = QStringLiteral("SELECT count(*) FROM [Place Names]");
    // Counted before the typing, so text that failed to match a stored name and made a new one
    // would show as an extra row.
    const int places = Value(placeRows);
    // His birth key, from which ages are computed.
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [From Date] = 187702030 WHERE [ID] = ?"), {william});
    // Opened only after the birth key is written, so the first fill of the list already computes
    // ages from it.
    CIndividualsView* view = Open(william);
    ASSERT_NE(view, nullptr);
    CSummaryPage* page = view->summaryPage();
    CMyListCtrl* events = page->eventsList();

    // A detail in front of the place is the event's place modifier.
    TypeInCell(events, RowOfEvent(events, birth), CSummaryPage::kEventPlace, QStringLiteral("near Derby, Derbyshire, England"));
    // The typed text is split in two: "Derby, Derbyshire, England" is matched whole and its name
    // id goes into Place, while "near" in front of it goes into Place Modifier.
    EXPECT_EQ(Row(QStringLiteral("SELECT [Place], [Place Modifier] FROM [Events] WHERE [ID] = ?"), {birth}),
        (QVariantList{derby, QStringLiteral("near")}));
    int row = RowOfEvent(events, birth);
    ASSERT_GE(row, 0);
    EXPECT_TRUE(events->GetItemText(row, CSummaryPage::kEventPlace).startsWith(QStringLiteral("near Derby")))
        << events->GetItemText(row, CSummaryPage::kEventPlace).toStdString();
    // The death stands in the same list, so its place and age are compared with the values read
    // before the edit to show that the text went to the birth alone.
    EXPECT_EQ(Row(QStringLiteral("SELECT [Place], [Place Modifier], [Age Primary] FROM [Events] WHERE [ID] = ?"), {death}), deathBefore);
    EXPECT_EQ(Value(placeRows), places) << "no place is made";
    // An emptied cell clears both.
    TypeInCell(events, RowOfEvent(events, birth), CSummaryPage::kEventPlace, QString());
    // No place is stored as 0. COALESCE lets the modifier be either NULL or an empty string, since
    // both mean that there is no detail.
    EXPECT_EQ(Row(QStringLiteral("SELECT [Place], COALESCE([Place Modifier], '') FROM [Events] WHERE [ID] = ?"), {birth}),
        (QVariantList{0, QString()}));

    // His age at death as typed; emptied, the computed age shows again.
    row = RowOfEvent(events, death);
    ASSERT_GE(row, 0);
    // Comes from the birth key set above and the date of the death event, not from a stored age.
    // It is kept to compare with the cell once the typed age has been removed.
    const QString computed = events->GetItemText(row, CSummaryPage::kEventAge);
    EXPECT_EQ(computed, QStringLiteral("73"));
    TypeInCell(events, row, CSummaryPage::kEventAge, QStringLiteral("about 72"));
    // The age is text and is stored as typed, so "about 72" keeps its first word and is shown in
    // place of the computed 73.
    EXPECT_EQ(Text(QStringLiteral("SELECT [Age Primary] FROM [Events] WHERE [ID] = ?"), {death}), QStringLiteral("about 72"));
    EXPECT_EQ(events->GetItemText(RowOfEvent(events, death), CSummaryPage::kEventAge), QStringLiteral("about 72"));
    EXPECT_EQ(Text(QStringLiteral("SELECT COALESCE([Age Primary], '') FROM [Events] WHERE [ID] = ?"), {birth}), QString());
    TypeInCell(events, RowOfEvent(events, death), CSummaryPage::kEventAge, QString());
    EXPECT_EQ(Text(QStringLiteral("SELECT COALESCE([Age Primary], '') FROM [Events] WHERE [ID] = ?"), {death}), QString());
    // The column is empty again, so the cell falls back to the computed 73. Showing a blank here
    // would mean that the empty text was taken for a typed age.
    EXPECT_EQ(events->GetItemText(RowOfEvent(events, death), CSummaryPage::kEventAge), computed);
}

// A place and its names are separate records: [Events].[Place] holds the id of a row in [Place
// Names], while a mark belongs to the row in [Places]. The test gives Coalville two different ids
// for these, so that code which confuses them fails instead of passing by chance.
TEST_F(SummaryDetailsTest, ThePlaceDetailsDialogAndThePlaceMarkActOnTheEventsPlace)
{
    const int william = PersonNamed(QStringLiteral("William /Hartwell/"));
    const int birth = EventOf(QStringLiteral("BIRT"), william);
    const int death = EventOf(QStringLiteral("DEAT"), william);
    // A place whose name's id is not the place's own: a second name of
    // Loughborough comes first.
    const int loughborough = Value(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [Name] LIKE 'Loughborough,%'"));
    ASSERT_GT(loughborough, 0);
    const QString addName = QStringLiteral("INSERT INTO [Place Names] ([Place ID], [Level], [Sequence], [Name], [Flags], [Full ID]) "
                                           "VALUES (?, 1, ?, ?, 1, 0)");
    // Uses up an id in [Place Names] without adding a place, which helps to move the two tables'
    // ids apart for the rows that follow.
    db->Execute(addName, {loughborough, 2, QStringLiteral("Loughburgh, Leicestershire, England")});
    db->Execute(QStringLiteral("INSERT INTO [Places] ([Level]) VALUES (1)"));
    const int place = static_cast<int>(db->GetLastInsertRowId());
    db->Execute(addName, {place, 1, QStringLiteral("Coalville, Leicestershire, England")});
    const int coalville = static_cast<int>(db->GetLastInsertRowId());
    // With equal ids the mark checks at the end could not tell the place from its name.
    ASSERT_NE(coalville, place);
    const int birthPlace = Value(QStringLiteral("SELECT [Place] FROM [Events] WHERE [ID] = ?"), {birth});
    ASSERT_GT(birthPlace, 0);
    // The event must start from some other place, or storing the dialog's choice could not be seen
    // as a change.
    ASSERT_NE(birthPlace, coalville);
    const QString placeOf = QStringLiteral("SELECT [Place], [Place Modifier] FROM [Events] WHERE [ID] = ?");
    const QVariantList deathBefore = Row(placeOf, {death});
    CIndividualsView* view = Open(william);
    ASSERT_NE(view, nullptr);
    CSummaryPage* page = view->summaryPage();
    CMyListCtrl* events = page->eventsList();

    // F5 in the place cell: the dialog starts from the event's place, and
    // its choice is stored with its detail.
    PlacePartsStandIn parts;
    parts.chosen = coalville;
    parts.chosenDetail = QStringLiteral("the chapel,");
    SetRecordPickService(&parts);
    int row = RowOfEvent(events, birth);
    ASSERT_GE(row, 0);
    // F5 is sent to the list itself, so the list takes the focus and the place cell is made
    // current first; the current cell decides what the key acts on.
    events->setFocus();
    events->SetCurrentCell(row, CSummaryPage::kEventPlace);
    Input::keyClick(events, Qt::Key_F5);
    // The pick service was given the address of a local object, so it is taken back as soon as the
    // dialog has answered.
    SetRecordPickService(nullptr);
    EXPECT_EQ(parts.shownName, birthPlace);
    // Both columns come from the dialog. The comma belongs to the detail and is stored with it, so
    // the cell later reads "the chapel, Coalville, Leicestershire, England".
    EXPECT_EQ(Row(placeOf, {birth}), (QVariantList{coalville, QStringLiteral("the chapel,")}));
    row = RowOfEvent(events, birth);
    ASSERT_GE(row, 0);
    EXPECT_EQ(events->GetItemText(row, CSummaryPage::kEventPlace), QStringLiteral("the chapel, Coalville, Leicestershire, England"));
    EXPECT_EQ(Row(placeOf, {death}), deathBefore) << "another event's place is untouched";

    // The mark request on the place cell marks the place, not its name or
    // the individual; a second one unmarks it.
    EXPECT_EQ(doc.SetRecordMark(place, kTypePlace, 0x04), 0);
    events->SetCurrentCell(row, CSummaryPage::kEventPlace);
    Input::keyClick(events, Qt::Key_M, Qt::ControlModifier);
    // With 0x04 SetRecordMark is used as a question here: above 0 the record is marked, at 0 it is
    // not. The type says which table an id belongs to, so the name's id asked as a place, and
    // William asked under type 0, must both stay unmarked.
    EXPECT_GT(doc.SetRecordMark(place, kTypePlace, 0x04), 0);
    EXPECT_EQ(doc.SetRecordMark(coalville, kTypePlace, 0x04), 0);
    EXPECT_EQ(doc.SetRecordMark(william, 0, 0x04), 0);
    // Called directly this time, without the key. It returns true because the row had a place to
    // act on, and it takes away the mark that Ctrl+M made.
    EXPECT_TRUE(page->ToggleEventPlaceMark(row));
    EXPECT_EQ(doc.SetRecordMark(place, kTypePlace, 0x04), 0);
    // A row without a place marks nothing.
    EXPECT_FALSE(page->ToggleEventPlaceMark(events->GetItemCount() - 1));
}

// Row and column together decide for whom an event opens. On the marriage, the date column opens
// it for William and the other person's column for Margaret. An event he only witnessed opens for
// its Primary, here the father, because it is found on that person's events page.
TEST_F(SummaryDetailsTest, AnEventOpensOnTheEventsPageOfTheParticipantItIsOpenedFor)
{
    const int william = PersonNamed(QStringLiteral("William /Hartwell/"));
    const int margaret = PersonNamed(QStringLiteral("Margaret /Fenn/"));
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    const int marriage = EventOf(QStringLiteral("MARR"), william);
    ASSERT_EQ(Row(QStringLiteral("SELECT [Primary], [Spouse] FROM [Events] WHERE [ID] = ?"), {marriage}),
        (QVariantList{william, margaret}));
    // William witnessed his brother's birth, his father's event.
    const int henrysBirth = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ?"), {henry});
    // A birth has the child in Other, so Henry's id finds it. William must not be its Primary, or
    // the row would be listed as his own event and not through the witness record added below.
    const int father = Value(QStringLiteral("SELECT [Primary] FROM [Events] WHERE [ID] = ?"), {henrysBirth});
    ASSERT_GT(father, 0);
    ASSERT_NE(father, william);
    db->Execute(QStringLiteral("INSERT INTO [Witnesses] ([Event ID], [Sequence], [Ind ID]) VALUES (?, 1, ?)"), {henrysBirth, william});
    CIndividualsView* view = Open(william);
    ASSERT_NE(view, nullptr);
    CSummaryPage* page = view->summaryPage();
    CMyListCtrl* events = page->eventsList();
    // The value is what the list keeps for the row: an event's id, or the id negated for an event
    // he witnessed. The last case therefore looks for -henrysBirth but expects henrysBirth to be
    // open afterwards.
    const struct
    {
        int value;  // the row's item data
        int column;
        int target; // whose events page
        int event;
    } cases[] = {
        {marriage, CSummaryPage::kEventDate, william, marriage},
        {marriage, CSummaryPage::kEventOther, margaret, marriage},
        {-henrysBirth, CSummaryPage::kEventType, father, henrysBirth},
    };
    for (const auto& c : cases) {
        // A case ends on the events page and perhaps on another person, so the next one starts
        // over from William's summary page.
        ASSERT_TRUE(view->GoToRecord(william, false));
        ASSERT_TRUE(view->sheet()->SetActivePage(page));
        const int row = events->FindItemByData(c.value);
        ASSERT_GE(row, 0) << c.value;
        // OpenEventTarget only answers whose page it would be, and OpenEvent then goes there. Both
        // get the same row and column, so the person announced and the person shown must agree.
        EXPECT_EQ(page->OpenEventTarget(row, c.column), c.target) << c.value << " " << c.column;
        ASSERT_TRUE(page->OpenEvent(row, c.column)) << c.value << " " << c.column;
        EXPECT_EQ(view->GetShownID(), c.target) << c.value << " " << c.column;
        EXPECT_EQ(view->sheet()->GetActivePage(), view->eventsPage());
        // Reaching the right person's events page is not enough, as he may have several events;
        // the one selected there must be the one that was opened.
        EXPECT_EQ(view->eventsPage()->GetSubItemID(), c.event) << c.value << " " << c.column;
    }
}

// A partner nobody has named is held as a negative id, which the family and its events both refer
// to. Naming the partner has to replace that id in these rows and settle the spouse links in one
// step, so the action is also tried with a failure at its row writes.
TEST_F(SummaryDetailsTest, AnUnknownPartnerNamedFromTheSelectorTakesHisPlaceAndIsMarkedThere)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    const int ellison = PersonNamed(QStringLiteral("Margaret /Ellison/"));
    ASSERT_GT(ellison, 0);
    // Declared outside the block because the id is needed afterwards, while the two record sets
    // live only inside it and are gone before the view opens on the same tables.
    int family = 0;
    {
        // Henry's family with a partner nobody has named yet, and their
        // marriage.
        CFamSet families(db);
        CSpousetoFamSet links(db);
        ASSERT_TRUE(families.OpenChecked() && links.OpenChecked());
        family = links.AddSpouseToFamily(henry, 0, &families, true);
    }
    ASSERT_GT(family, 0);
    const int unknown = Value(QStringLiteral("SELECT [Mother] FROM [Families] WHERE [ID] = ?"), {family});
    // The negative id is what tells an unnamed partner from a real individual. The marriage
    // inserted next refers to the partner by this same id, so naming must change both rows.
    ASSERT_LT(unknown, 0);
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse]) VALUES ('MARR', ?, ?)"), {henry, unknown});
    const int marriage = static_cast<int>(db->GetLastInsertRowId());
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    CSummaryPage* page = view->summaryPage();
    // The page has to start on this family, or opening the selector would act on some other
    // partner and the picker might not be asked.
    ASSERT_EQ(page->currentFamily(), family);
    ASSERT_EQ(page->currentPartner(), unknown);

    // Opened from the selector, the unknown partner is named in the picker.
    int asked = 0;
    // Installing a picker hands back the one it replaces. That one is kept and put back after the
    // action, because the scripted picker refers to local variables of this test.
    std::unique_ptr<CIndividualPicker> fixtures = InstallIndividualPicker(
        std::make_unique<CScriptedIndividualPicker>([&](const IndividualPickRequest&) {
            ++asked;
            return ellison;
        }));
    // A failure at any row write leaves it all as it was.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // The signal gives no result, so the action reports success by asking the page who the
        // partner is now. After a failed write that must still be the unknown one.
        emit page->spouseBox()->notify(kNotifyOpen);
        return page->currentPartner() == ellison;
    }, QStringLiteral("naming the partner"));
    InstallIndividualPicker(std::move(fixtures));
    // Above 0 and not exactly 1, since the action is repeated for the failing writes and may ask
    // again in a repeat.
    EXPECT_GT(asked, 0);
    EXPECT_EQ(Row(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {family}),
        (QVariantList{henry, ellison}));
    EXPECT_EQ(Row(QStringLiteral("SELECT [Primary], [Spouse] FROM [Events] WHERE [ID] = ?"), {marriage}),
        (QVariantList{henry, ellison}));
    // One link for Henry and one for her. A third row would be a leftover of the unknown partner.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Spouse to Family Links] WHERE [Family Ref] = ?"), {family}), 2);
    EXPECT_EQ(page->currentFamily(), family);
    EXPECT_EQ(page->spouseBox()->currentText(), QStringLiteral("Margaret Ellison"));
    EXPECT_TRUE(NoDanglingReferences(*db));

    // The selector's mark request marks her, and only her; again unmarks.
    CMyComboBox* selector = page->spouseBox();
    // The request toggles the mark of the partner shown in the selector. The document's mark and
    // the selector's own picture of it are checked separately, since one could change without the
    // other.
    emit selector->notify(kNotifyMark);
    EXPECT_GT(doc.SetRecordMark(ellison, 0, 0x04), 0);
    EXPECT_EQ(doc.SetRecordMark(henry, 0, 0x04), 0);
    EXPECT_TRUE(selector->IsItemMarked(selector->currentIndex()));
    emit selector->notify(kNotifyMark);
    EXPECT_EQ(doc.SetRecordMark(ellison, 0, 0x04), 0);
    EXPECT_FALSE(selector->IsItemMarked(selector->currentIndex()));
}

// The colour set on the page has to reach both lists. The events list is first checked to have
// another colour, so that a list which already had it cannot pass for one that took it.
TEST_F(SummaryDetailsTest, BothListsTakeTheStripsColour)
{
    CIndividualsView* view = Open(PersonNamed(QStringLiteral("William /Hartwell/")));
    ASSERT_NE(view, nullptr);
    CSummaryPage* page = view->summaryPage();
    const QColor colour(0xE8, 0xF0, 0xD8);
    ASSERT_NE(page->eventsList()->palette().color(QPalette::Base), colour);
    page->SetBackColor(colour);
    EXPECT_EQ(page->backColor(), colour);
    EXPECT_EQ(page->childrenList()->palette().color(QPalette::Base), colour);
    EXPECT_EQ(page->eventsList()->palette().color(QPalette::Base), colour);
}

// A child without a birth date is placed by his Sequence, which is read on the same scale as From
// Date. Keeping the shown order therefore needs a write only for such a child: between Arthur's
// 190503150 and George's 191007200, Edith gets a Sequence between the two, and her brothers' rows
// stay as they were.
TEST_F(SummaryDetailsTest, ADraggedChildKeepsItsPlaceInTheBirthOrder)
{
    const int william = PersonNamed(QStringLiteral("William /Hartwell/"));
    const int arthur = PersonNamed(QStringLiteral("Arthur /Hartwell/"));
    const int edith = PersonNamed(QStringLiteral("Edith /Hartwell/"));
    const int george = PersonNamed(QStringLiteral("George /Hartwell/"));
    // Arthur and George have birth keys, Edith has none.
    const QString setKeys = QStringLiteral("UPDATE [Individuals] SET [From Date] = ?, [Sequence] = 0 WHERE [ID] = ?");
    // Sequence is set to 0 along with the key, so the starting order comes from the dates alone:
    // Edith's 0, then Arthur's 190503150, then George's 191007200.
    db->Execute(setKeys, {190503150, arthur});
    db->Execute(setKeys, {0, edith});
    db->Execute(setKeys, {191007200, george});
    CIndividualsView* view = Open(william);
    ASSERT_NE(view, nullptr);
    CSummaryPage* page = view->summaryPage();
    CMyListCtrl* children = page->childrenList();

    // Sorted by name, a drop writes nothing.
    children->OnHeaderClick(CSummaryPage::kChildName);
    // If the list was already sorted by name, the first click may have changed that, so a second
    // one brings the name column back.
    if (children->GetSortColumn() != CSummaryPage::kChildName)
        children->OnHeaderClick(CSummaryPage::kChildName);
    const QStringList untouched = SortedDump(*db);
    // False means that the shown order is no birth order. Turning it into keys would rewrite the
    // children's sequence by the alphabet.
    EXPECT_FALSE(page->KeepBirthOrder());
    EXPECT_EQ(SortedDump(*db), untouched);

    // Sorted by birth: the undated Edith first; the column is kept.
    children->OnHeaderClick(CSummaryPage::kChildBirth);
    // Starts as true so that finding false below proves that GetSortColumn filled it in.
    bool descending = true;
    ASSERT_EQ(children->GetSortColumn(&descending), CSummaryPage::kChildBirth);
    ASSERT_FALSE(descending);
    // The options hold the column apart from this list, so the choice outlives the window. The end
    // of the test relies on that.
    EXPECT_EQ(GetOptionsDoc().GetLastSortColumn(1504), CSummaryPage::kChildBirth);
    ASSERT_EQ(ChildOrder(children), (QStringList{QStringLiteral("Edith Hartwell"), QStringLiteral("Arthur Hartwell"),
                                        QStringLiteral("George Hartwell")}));
    // The list already in order writes nothing.
    EXPECT_TRUE(page->KeepBirthOrder());
    // Still the dump from before the header clicks, so neither the sorting nor a call that found
    // the order right has written a row.
    EXPECT_EQ(SortedDump(*db), untouched);

    // Edith dragged between her brothers: she is born after Arthur.
    ASSERT_TRUE(children->BeginDrag(0));
    // The drag began at row 0, where Edith stands. Passing over row 1 moves her there at once, so
    // the list shows the new order before the drag ends and before anything is stored.
    children->DragOver(1);
    ASSERT_EQ(ChildOrder(children).value(1), QStringLiteral("Edith Hartwell"));
    // Taken while the new order is on the screen but not yet in the database; it is the state to
    // return to after the trial below.
    const QStringList dragged = SortedDump(*db);
    // All or nothing, at every row write of the new order.
    ExpectAllOrNothingAtEveryWrite(*db, [&] { return page->KeepBirthOrder(); }, QStringLiteral("birth order"));
    // The trial ends with a run that succeeds, so Edith's key is set back by hand to give EndDrag
    // the order to write itself. That the dump then equals the earlier one also proves that her
    // row was the only one changed.
    db->Execute(setKeys, {0, edith});
    ASSERT_EQ(SortedDump(*db), dragged);
    children->EndDrag();
    const int edithKey = Value(QStringLiteral("SELECT [Sequence] FROM [Individuals] WHERE [ID] = ?"), {edith});
    // The exact number is left open. Any Sequence strictly between her brothers' dates sorts her
    // between them, and a value equal to one of them would leave the order undecided.
    EXPECT_GT(edithKey, 190503150);
    EXPECT_LT(edithKey, 191007200);
    EXPECT_EQ(Row(QStringLiteral("SELECT [From Date], [Sequence] FROM [Individuals] WHERE [ID] = ?"), {arthur}),
        (QVariantList{190503150, 0}));
    EXPECT_EQ(Row(QStringLiteral("SELECT [From Date], [Sequence] FROM [Individuals] WHERE [ID] = ?"), {george}),
        (QVariantList{191007200, 0}));
    // Drawn again, the list keeps the order the user made.
    EXPECT_EQ(ChildOrder(children), (QStringList{QStringLiteral("Arthur Hartwell"), QStringLiteral("Edith Hartwell"),
                                        QStringLiteral("George Hartwell")}));

    // Another window of the view opens sorted by birth too.
    ASSERT_TRUE(view->SaveRecord());
    // The old window goes first, so Open builds a new list, which has to get its sort column from
    // what was stored.
    frame->CloseView(view);
    view = Open(william);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->summaryPage()->childrenList()->GetSortColumn(), CSummaryPage::kChildBirth);
    EXPECT_EQ(ChildOrder(view->summaryPage()->childrenList()).value(1), QStringLiteral("Edith Hartwell"));
}

// Takes one person through marking, citing and research. The parts build on each other: the
// citation button is pressed when the command has already cited him, and the research view is
// registered just before its button is used, so the order of the steps has to be kept.
TEST_F(SummaryDetailsTest, TheButtonsAndCommandsCiteMarkAndOpenTheResearch)
{
    const int william = PersonNamed(QStringLiteral("William /Hartwell/"));
    db->Execute(QStringLiteral("INSERT INTO [Sources] ([Name]) VALUES ('Ashby parish register')"));
    const int source = static_cast<int>(db->GetLastInsertRowId());
    CIndividualsView* view = Open(william);
    ASSERT_NE(view, nullptr);
    CSummaryPage* page = view->summaryPage();
    // Data Item Code 0 says that the cited item is the individual himself, so Data Item Ref is
    // compared with William's id.
    const QString citations = QStringLiteral("SELECT count(*) FROM [Citations] WHERE [Data Item Code] = 0 AND [Data Item Ref] = ? AND [Source Ref] = ?");
    EXPECT_EQ(page->citationButton()->level(), 0);

    // The mark command has the page's own text and marks him.
    CommandState state;
    // The update call only fills in the text and whether the command is enabled; the marking is
    // done by ToggleMark.
    page->OnUpdateToggleMark(state);
    EXPECT_EQ(state.text, ResString(2220));
    EXPECT_TRUE(state.enabled);
    page->ToggleMark();
    EXPECT_GT(doc.SetRecordMark(william, 0, 0x04), 0);
    page->ToggleMark();
    EXPECT_EQ(doc.SetRecordMark(william, 0, 0x04), 0);

    // Cite source acts only from the name field; with a current source it
    // cites at once.
    doc.SourceFocus().SetSource(source);
    // The focus lands only in the active window.
    QApplication::setActiveWindow(view->window());
    // Activation arrives as an event, so up to 20 rounds of event processing are allowed for it.
    // Without an active window setFocus would not give the name field the focus, and the cite
    // command would have nothing to act on.
    for (int turn = 0; turn < 20 && !view->window()->isActiveWindow(); ++turn)
        QCoreApplication::processEvents();
    ASSERT_TRUE(view->window()->isActiveWindow());
    // A source is current, so the focus in the father's field is the only thing that keeps this
    // first call from citing.
    page->fatherField()->setFocus();
    page->CiteSource();
    EXPECT_EQ(Value(citations, {william, source}), 0);
    page->nameField()->setFocus();
    EXPECT_TRUE(page->OnUpdateCiteSource());
    page->CiteSource();
    EXPECT_EQ(Value(citations, {william, source}), 1);
    // Counted without regard to the item, so a citation put on some other record by the same call
    // would show.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Citations] WHERE [Source Ref] = ?"), {source}), 1);
    // Citing gave him level 1, which the button shows at once.
    EXPECT_EQ(Value(QStringLiteral("SELECT [Surety] & 7 FROM [Individuals] WHERE [ID] = ?"), {william}), 1);
    // The level is the low three bits of Surety, hence the mask 7 above. The button has to agree
    // with the stored value although the page has not been loaded again.
    EXPECT_EQ(page->citationButton()->level(), 1);
    // The button cites too, and shows the record as cited.
    page->citationButton()->click();
    EXPECT_EQ(Value(citations, {william, source}), 1) << "an item cited already is not cited again";
    EXPECT_GT(page->citationButton()->level(), 0);
    doc.SourceFocus().SetSource(0);

    // The research button: the research view on his target, made on the
    // first click.
    CResearchView::RegisterView();
    EXPECT_EQ(page->researchButton()->status(), 0);
    page->researchButton()->click();
    const int target = Value(QStringLiteral("SELECT [ID] FROM [Research] WHERE [Type] = 0 AND [Main ID] = ?"), {william});
    ASSERT_GT(target, 0);
    // Flags of 0 leave out kViewCreate, so this asks for the window the button opened and does not
    // make one to pass the test.
    QWidget* research = frame->OpenView(kViewResearch, &doc, 0);
    ASSERT_NE(research, nullptr);
    EXPECT_EQ(ShownRecordOfView(research), target);
    // The status is read when the page loads, so it is loaded again to take in the target that the
    // click made.
    page->LoadRecord();
    EXPECT_NE(page->researchButton()->status(), 0);
}

// Removing a spouse takes him out of the family and leaves the family standing. Margaret stays as
// Mother, the three children keep their links, and the marriage remains as her event with his id
// gone from Primary. William himself is left without a current family.
TEST_F(SummaryDetailsTest, ASpouseRemovedFromTheSummaryLeavesTheFamilyToThePartner)
{
    const int william = PersonNamed(QStringLiteral("William /Hartwell/"));
    const int margaret = PersonNamed(QStringLiteral("Margaret /Fenn/"));
    const int family = Value(QStringLiteral("SELECT [ID] FROM [Families] WHERE [Father] = ? AND [Mother] = ?"), {william, margaret});
    const int marriage = EventOf(QStringLiteral("MARR"), william);
    ASSERT_GT(family, 0);
    CIndividualsView* view = Open(william);
    ASSERT_NE(view, nullptr);
    CSummaryPage* page = view->summaryPage();
    ASSERT_EQ(page->currentFamily(), family);
    const QString childLinks = QStringLiteral("SELECT count(*) FROM [Child to Family Links] WHERE [Family Ref] = ?");
    const int children = Value(childLinks, {family});
    ASSERT_EQ(children, 3);

    // Declined through the selector's delete: nothing changes.
    const QStringList before = SortedDump(*db);
    // The script holds the answer to the question that is coming, so it has to be set before the
    // request is sent.
    messages().Script({IDNO});
    emit page->spouseBox()->notify(kNotifyDelete);
    EXPECT_EQ(SortedDump(*db), before);
    EXPECT_EQ(page->currentFamily(), family);
    // The question has to name the partner, so that the user knows which family he is about to
    // leave.
    EXPECT_TRUE(messages().LastText().contains(QStringLiteral("Margaret Fenn"))) << messages().LastText().toStdString();

    // Agreed: whole or not at all.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // Scripted inside the action because the action is run again for the failing writes, and a
        // run that reaches the question needs an answer of its own.
        messages().Script({IDYES});
        return page->RemoveSpouse();
    }, QStringLiteral("spouse removal"));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Spouse to Family Links] WHERE [Spouse Ref] = ?"), {william}), 0);
    const QVariantList parents = Row(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {family});
    // At most 0 rather than exactly 0: a negative id, which stands for an unknown person, is
    // accepted too.
    EXPECT_LE(parents.value(0).toInt(), 0) << "an unknown father in his place";
    EXPECT_EQ(parents.value(1).toInt(), margaret);
    EXPECT_EQ(Value(childLinks, {family}), children);
    // The comparison is made in SQL and gives 0 for any id other than William's, so the test does
    // not fix who stands there now. A NULL would not pass, as the comparison would then give NULL.
    EXPECT_EQ(Row(QStringLiteral("SELECT [Primary] = ?, [Spouse] FROM [Events] WHERE [ID] = ?"), {william, marriage}),
        (QVariantList{0, margaret}));
    EXPECT_EQ(page->currentFamily(), 0);
    // One row is allowed because the empty row for a new child may remain.
    EXPECT_TRUE(page->childrenList()->GetItemCount() <= 1) << "no children listed without a family";
    EXPECT_TRUE(NoDanglingReferences(*db));
}

// The link's Ref Type 'I' together with William's id ties the picture to him, so the page lists it
// for him and must drop it when Henry is shown. The second half checks that a moved divider is
// remembered until the layout is reset.
TEST_F(SummaryDetailsTest, TheSummaryCarriesTheIndividualsMedia)
{
    const int william = PersonNamed(QStringLiteral("William /Hartwell/"));
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [File Name]) VALUES ('Wedding portrait', 'wedding.jpg')"));
    const int portrait = static_cast<int>(db->GetLastInsertRowId());
    db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Multimedia Ref], [Ref Type], [Ref], [Primary]) VALUES (?, 'I', ?, 1)"),
        {portrait, william});
    CIndividualsView* view = Open(william);
    ASSERT_NE(view, nullptr);
    CSummaryPage* page = view->summaryPage();
    EXPECT_EQ(page->refType(), QStringLiteral("I"));
    EXPECT_EQ(page->mediaIds(), QList<int>{portrait});
    ASSERT_TRUE(view->GoToRecord(henry, false));
    EXPECT_TRUE(page->mediaIds().isEmpty()) << "Henry has no media";

    // The dividers keep where the user left them until the layout is reset.
    CRatioSplitter* outer = page->outerSplitter();
    // The sum of the two panes leaves out the bar between them, so it is the height that the bar
    // shares out.
    const int height = outer->sizes().value(0) + outer->sizes().value(1);
    ASSERT_GT(height, 100);
    outer->MoveBar(0, height / 4);
    // The bar went to a quarter of the height, 100 of 400 for example, so the stored ratio is
    // about 0.25. The margin of 0.08 accepts values from 0.17 to 0.33.
    EXPECT_NEAR(CSplitterBar::StoredRatio(20), 0.25, 0.08);
    EXPECT_EQ(CSplitterBar::StoredRatio(21), 0.0) << "the other divider was not moved";
    page->ResetLayout();
    // A ratio of 0.0 means that nothing is stored, which is the same answer the untouched divider
    // gave above.
    EXPECT_EQ(CSplitterBar::StoredRatio(20), 0.0);
}

// The bar is sent to both ends and has to stop short of them: the upper pane keeps 50 and the
// lower one 60, whatever position was asked for.
TEST_F(SummaryDetailsTest, TheDividerLeavesBothPanesTheirLeastHeight)
{
    CIndividualsView* view = Open(PersonNamed(QStringLiteral("William /Hartwell/")));
    ASSERT_NE(view, nullptr);
    CRatioSplitter* outer = view->summaryPage()->outerSplitter();
    const int height = outer->sizes().value(0) + outer->sizes().value(1);
    // Above 200 there is room for both least heights, 50 and 60, so a pane that ends up at its
    // limit was put there by the bar and not by a small window.
    ASSERT_GT(height, 200);
    outer->MoveBar(0, 0);
    EXPECT_EQ(outer->sizes().value(0), 50) << "the fields, children and strip keep their least height";
    outer->MoveBar(0, height);
    EXPECT_EQ(outer->sizes().value(1), 60) << "the events keep theirs";
    // The two moves may have stored a ratio, so the layout is reset to leave none behind.
    view->summaryPage()->ResetLayout();
}

// What the button does depends on whether the individual already has a researcher record: without
// one it asks and makes it, with one it opens it. The tooltip follows the same state, going from
// text 45602 to 45603.
TEST_F(SummaryDetailsTest, TheResearcherButtonMakesHimAResearcherThenOpensTheRecord)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    CAttributesPage* page = view->attributesPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    const QString researchers = QStringLiteral("SELECT count(*) FROM [Researchers]");
    // Counted and not taken to be 0, so the checks below hold however many researchers the sample
    // has.
    const int before = Value(researchers);
    EXPECT_EQ(page->researcher(), 0);
    EXPECT_EQ(page->researcherButton()->toolTip(), ResString(45602));

    // Declined: nothing is made.
    messages().Script({IDNO});
    page->researcherButton()->click();
    EXPECT_EQ(Value(researchers), before);
    EXPECT_EQ(page->researcher(), 0);

    messages().Script({IDYES});
    page->researcherButton()->click();
    EXPECT_EQ(Value(researchers), before + 1);
    const int made = page->researcher();
    ASSERT_GT(made, 0);
    // The new record points back to Henry by his id and takes his name in the stored form, with
    // the slashes around the surname.
    EXPECT_EQ(Row(QStringLiteral("SELECT [Ind ID], [Ref Type], [Name] FROM [Researchers] WHERE [ID] = ?"), {made}),
        (QVariantList{henry, QStringLiteral("R"), QStringLiteral("Henry /Hartwell/")}));
    EXPECT_EQ(page->researcherButton()->toolTip(), ResString(45603));

    // Shown again, and a second click opens him in the researchers view.
    ASSERT_TRUE(view->GoToRecord(PersonNamed(QStringLiteral("Clara /Hartwell/")), false));
    // Clara has no record, so the page has to drop the id it showed for Henry; finding it again on
    // the way back shows that it is looked up for the person shown.
    EXPECT_EQ(page->researcher(), 0);
    ASSERT_TRUE(view->GoToRecord(henry, false));
    EXPECT_EQ(page->researcher(), made);
    CResearchersView::RegisterView();
    page->researcherButton()->click();
    // The same button now leads to the existing record, so the count must not grow a second time.
    EXPECT_EQ(Value(researchers), before + 1);
    QWidget* opened = frame->OpenView(kViewResearchers, &doc, 0);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(ShownRecordOfView(opened), made);
}

// The list also shows attribute types that the individual has no value for. A row with a value
// carries its event's id, a vacant one a negative number. A click on the picture can therefore
// open an event only when there is one, or when a value typed into the row has first been saved as
// one.
TEST_F(SummaryDetailsTest, AClickOnAnAttributesPictureOpensItOnTheEventsPage)
{
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Class], [Flags]) VALUES"
                               " ('OCCU', 1033, 'Occupation', 5, 1024), ('RELI', 1033, 'Religion', 5, 1024)"));
    // The document keeps its own tables of tags, so the two types written straight to the database
    // have to be loaded into it before the view lists them.
    doc.ReloadLookupTables();
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Text]) VALUES ('OCCU', ?, 'Cooper')"), {henry});
    const int occupation = static_cast<int>(db->GetLastInsertRowId());
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    CAttributesPage* page = view->attributesPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    CMyListCtrl* list = page->attributeList();
    // A vacant row has no event id to search for, so it is found by the name of its type. The
    // result is -1 when no row has that name, which the callers assert against.
    const auto rowOfType = [list](const QString& type) {
        for (int row = 0; row < list->GetItemCount(); ++row) {
            if (list->GetItemText(row, CAttributesPage::kColType) == type)
                return row;
        }
        return -1;
    };

    // A type he has no value of: a warning, nothing written, the page stays.
    int row = rowOfType(QStringLiteral("Religion"));
    ASSERT_GE(row, 0);
    ASSERT_LT(list->GetRowData(row), 0);
    const QStringList before = SortedDump(*db);
    ClickCell(list, row, CAttributesPage::kColExists);
    EXPECT_EQ(messages().LastText(), ResString(44748));
    EXPECT_EQ(SortedDump(*db), before);
    EXPECT_EQ(view->sheet()->GetActivePage(), page);

    // His occupation: its event on the events page.
    row = list->FindItemByData(occupation);
    ASSERT_GE(row, 0);
    ClickCell(list, row, CAttributesPage::kColExists);
    EXPECT_EQ(view->sheet()->GetActivePage(), view->eventsPage());
    EXPECT_EQ(view->eventsPage()->GetSubItemID(), occupation);
    // Opening only moves between pages, so the database still equals the dump taken before the
    // first click.
    EXPECT_EQ(SortedDump(*db), before);

    // A value typed into a vacant type is saved first, then opened.
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    row = rowOfType(QStringLiteral("Religion"));
    ASSERT_GE(row, 0);
    TypeInCell(list, row, CAttributesPage::kColValue, QStringLiteral("Methodist"));
    ClickCell(list, row, CAttributesPage::kColExists);
    // The event did not exist before the click, so it is looked up by its text, which also proves
    // that the typed value was stored.
    const int religion = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'RELI' AND [Primary] = ? AND [Text] = 'Methodist'"), {henry});
    ASSERT_GT(religion, 0);
    EXPECT_EQ(view->sheet()->GetActivePage(), view->eventsPage());
    EXPECT_EQ(view->eventsPage()->GetSubItemID(), religion);
    // Ending the cell's edit and leaving the page are two chances to save, and together they may
    // store the value only once.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = 'RELI'")), 1);
}

// Browsing by a source depends on another window: the command is enabled only while a sources view
// shows a stored source. Switching it on changes the document's source mode, the tab picture, the
// shading bit and the command's label together, and the picture itself can switch it off again, so
// these are checked side by side after each step.
TEST_F(SummaryDetailsTest, BrowsingByTheOpenSourcesSourceShadesTheViewAndSwitchesItsPicture)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    db->Execute(QStringLiteral("INSERT INTO [Sources] ([Name]) VALUES ('Ashby parish register')"));
    const int source = static_cast<int>(db->GetLastInsertRowId());
    // Henry is cited through his name: item code 3 goes with the name's id, and Ind Ref says whose
    // it is. The individual himself has no citation from this source, so only Ind Ref can lead
    // from it to him.
    const int henryName = Value(QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Ind ID] = ?"), {henry});
    db->Execute(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Ind Ref], [Source Ref]) VALUES (3, ?, ?, ?)"),
        {henryName, henry, source});
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    CColorTabCtrl* tabs = view->sheet()->GetTabControl();
    // No sources window: nothing to browse by.
    EXPECT_FALSE(view->IsCommandEnabled(kCmdCurrentSource));
    // The label follows the state of the filter: text 45601 while it is off and 45600 while it is
    // on.
    EXPECT_EQ(view->CommandLabel(kCmdCurrentSource), ResString(45601));
    EXPECT_EQ(tabs->iconIndex(), 0);

    // The sources window shows the source: the command browses by it.
    CSourcesView::RegisterView();
    // OpenView gives a plain widget, and the cast to a record view makes GoToRecord available.
    // Here kViewCreate is passed, as no sources window is open yet.
    auto* sources = qobject_cast<CMyDaoRecordView*>(
        frame->OpenView(kViewSources, &doc, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
    ASSERT_NE(sources, nullptr);
    ASSERT_TRUE(sources->GoToRecord(source, true));
    ASSERT_TRUE(view->IsCommandEnabled(kCmdCurrentSource));
    ASSERT_TRUE(view->OnCommand(kCmdCurrentSource));
    EXPECT_TRUE(view->isCitingFilterOn());
    // The mode is the id of the source browsed by, not a mere on or off.
    EXPECT_EQ(doc.SourceFocus().Mode(), source);
    EXPECT_EQ(tabs->iconIndex(), 1);
    EXPECT_EQ(view->colorFlags() & 1, 1) << "the background is shaded";
    EXPECT_EQ(view->CommandLabel(kCmdCurrentSource), ResString(45600));

    // The picture's other state switches it off again.
    view->OnTabIconChanged(0);
    EXPECT_FALSE(view->isCitingFilterOn());
    EXPECT_EQ(tabs->iconIndex(), 0);
    EXPECT_EQ(view->colorFlags() & 1, 0);
    EXPECT_EQ(view->CommandLabel(kCmdCurrentSource), ResString(45601));

    // A source not yet stored gives nothing to browse by: the picture
    // stays off.
    ASSERT_TRUE(sources->OnRecordNew());
    // The sources view now stands on a new record with no stored id, so the request for picture 1
    // has to be refused and the picture set back to 0.
    view->OnTabIconChanged(1);
    EXPECT_FALSE(view->isCitingFilterOn());
    EXPECT_EQ(tabs->iconIndex(), 0);
    // Gives up the new record, so the sources window has nothing half made when it is closed.
    sources->OnRecordCancel();
}

// A place look-up the user cancels in the place cell stores nothing: the
// event keeps its place and the detail in front of it.
TEST_F(SummaryDetailsTest, ACancelledPlaceLookUpInThePlaceCellKeepsTheEventsPlace)
{
    const int william = PersonNamed(QStringLiteral("William /Hartwell/"));
    const int birth = EventOf(QStringLiteral("BIRT"), william);
    const int death = EventOf(QStringLiteral("DEAT"), william);
    // A detail is put in front of the place so that losing only the modifier would also be
    // noticed.
    db->Execute(QStringLiteral("UPDATE [Events] SET [Place Modifier] = 'the chapel,' WHERE [ID] = ?"), {birth});
    const QString placeOf = QStringLiteral("SELECT [Place], [Place Modifier] FROM [Events] WHERE [ID] = ?");
    const QVariantList birthBefore = Row(placeOf, {birth});
    // There must be a place to lose, or keeping it would prove nothing.
    ASSERT_GT(birthBefore.value(0).toInt(), 0);
    const QVariantList deathBefore = Row(placeOf, {death});
    const QString placeRows = QStringLiteral("SELECT count(*) FROM [Place Names]");
    const int places = Value(placeRows);
    CIndividualsView* view = Open(william);
    ASSERT_NE(view, nullptr);
    CMyListCtrl* events = view->summaryPage()->eventsList();
    int row = RowOfEvent(events, birth);
    ASSERT_GE(row, 0);
    const QString shown = events->GetItemText(row, CSummaryPage::kEventPlace);
    ASSERT_TRUE(shown.startsWith(QLatin1String("the chapel, "))) << shown.toStdString();

    CancelledPlacePickers pickers;
    SetRecordPickService(&pickers);
    // Used as a guard, not as an owner: the deleter ignores the pointer and takes the service back
    // however the test is left, also when an ASSERT returns early. It is declared after pickers,
    // so it runs while that object still exists.
    const std::unique_ptr<void, void (*)(void*)> restore(&pickers, [](void*) { SetRecordPickService(nullptr); });
    // A name cut down by a deletion offers the place picker: cancelled.
    events->setFocus();
    events->SetCurrentCell(row, CSummaryPage::kEventPlace);
    CMyEdit* editor = events->EditCell(row, CSummaryPage::kEventPlace, false);
    ASSERT_NE(editor, nullptr);
    // One deletion leaves text that no longer matches the stored name, so ending the edit has to
    // ask the picker, which cancels.
    Input::keyClick(editor, Qt::Key_Backspace);
    // The edit ends successfully although the look-up was cancelled: the cell can be left, and the
    // old place and detail stand.
    ASSERT_TRUE(events->EndEdit(false));
    EXPECT_EQ(pickers.picked, 1);
    EXPECT_EQ(Row(placeOf, {birth}), birthBefore);
    row = RowOfEvent(events, birth);
    ASSERT_GE(row, 0);
    EXPECT_EQ(events->GetItemText(row, CSummaryPage::kEventPlace), shown);

    // F5: the place details dialog, cancelled; then the cell is left.
    events->setFocus();
    events->SetCurrentCell(row, CSummaryPage::kEventPlace);
    Input::keyClick(events, Qt::Key_F5);
    // The details dialog is another path than the picker used for typed names, so it is counted
    // separately. Leaving the cell afterwards must not store what the dialog gave up.
    EXPECT_EQ(pickers.detailed, 1);
    ASSERT_TRUE(events->EndEdit(false));
    EXPECT_EQ(Row(placeOf, {birth}), birthBefore);
    EXPECT_EQ(events->GetItemText(RowOfEvent(events, birth), CSummaryPage::kEventPlace), shown);
    EXPECT_EQ(Row(placeOf, {death}), deathBefore) << "another event's place is untouched";
    EXPECT_EQ(Value(placeRows), places) << "no place is made";
}

} // namespace
