// The citation, research and defining-event buttons, the place cells, the
// splitters and the citing-source filter of the individual view's family,
// lineage, names and pedigree pages, driven on the sample family as a user
// drives them, with what the database then holds.
#include "database/SourceFocus.h"
#include "platform/MessageBoxes.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/DataItems.h"
#include "model/RecordTypes.h"
#include "model/RecordsetOwner.h"
#include "platform/db/DbDatabase.h"
#include "ui/MySheet.h"
#include "ui/RatioSplitter.h"
#include "ui/RecordPickService.h"
#include "ui/RecordViewCommands.h"
#include "ui/RecordViewCitations.h"
#include "ui/SplitterBar.h"
#include "ui/controls/IconButton.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/MyEdit.h"
#include "ui/list/MyListCtrl.h"
#include "views/individuals/AttributesPage.h"
#include "views/individuals/EventTagPickDialog.h"
#include "views/individuals/EventsPage.h"
#include "views/individuals/FamilyPage.h"
#include "views/individuals/IdentifiersPage.h"
#include "views/individuals/IndividualsView.h"
#include "views/individuals/LineagePage.h"
#include "views/individuals/PedigreePage.h"
#include "views/individuals/SummaryPage.h"
#include "views/places/ResearchStatusButton.h"
#include "views/sources/CitationQualityButton.h"
#include "IndividualPagesFixture.h"
#include "RecordViewStandIn.h"
#include "support/WriteFaults.h"
#include "support/SamplePeople.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include <utility>

namespace {

// William and Margaret are the couple of this family. Family 1 is that of his parents, Thomas and
// Eliza, and serves as the neighbour that citations and research made here must not touch.
constexpr int kWilliamsFamily = 2;
// The parish register, the sample's one source.
constexpr int kRegister = 1;

// Runs the pages against a real database while the windows and dialogs they would open are
// replaced. A click on a citation button gets the register from the scripted source picker, and
// the citations and research views are objects the fixture owns. A test can therefore follow a
// click through to the stored row without a dialog waiting for an answer.
class IndividualPageButtonsTest : public IndividualPagesTest
{
protected:
    void SetUp() override
    {
        // The base goes first, because the two views below are built on the document and
        // initialised from it at once.
        IndividualPagesTest::SetUp();
        citations = std::make_unique<CitationsStandIn>(doc);
        citations->OnInitialUpdate();
        research = std::make_unique<ResearchStandIn>(doc);
        research->OnInitialUpdate();
        RecordViewServices& views = TheRecordViewServices();
        // The lambda lends plain pointers and captures the fixture, so the services must not keep
        // it longer than the fixture lives. A request for a view of another kind gets null.
        views.openView = [this](CTamrixDoc*, int kind, bool) -> QWidget* {
            if (kind == kViewCitations)
                return citations.get();
            return kind == kViewResearch ? research.get() : nullptr;
        };
        // The user picks the parish register in the source picker.
        views.chooseSource = [](CTamrixDoc*) { return kRegister; };
    }
    // The order matters: the services that hand out the two views are emptied before the views are
    // destroyed, and the views are still alive while the base tears down. Focus, services and pick
    // service are cleared here too, so a test that stops early at a failed ASSERT leaves none of
    // them set for the next one.
    void TearDown() override
    {
        doc.SourceFocus().SetSource(0);
        TheRecordViewServices() = RecordViewServices();
        SetRecordPickService(nullptr);
        IndividualPagesTest::TearDown();
        citations.reset();
        research.reset();
    }
    // The individuals and the source of the citations of a data item:
    // [Ind Ref], [Ind Ref2], [Ind Ref3], [Source Ref]; empty when none.
    QVariantList Citation(int code, int item)
    {
        // Code and reference are needed together, since one record can carry several citable
        // items: family 2 is cited as a couple under kItemFamily and for its number of children
        // under kItemFamilyChildren.
        return Row(QStringLiteral("SELECT [Ind Ref], [Ind Ref2], [Ind Ref3], [Source Ref] FROM [Citations] "
                                  "WHERE [Data Item Code] = ? AND [Data Item Ref] = ?"),
            {code, item});
    }
    // Counts the whole table, so a test that expects one more citation also notices a second one
    // written to some other item.
    int CitationCount() { return Value(QStringLiteral("SELECT count(*) FROM [Citations]")); }
    int ResearchTargets(int type, int main, int sub)
    {
        // What the two ids mean depends on the type. The tests below use type 1 with a family and
        // 0, type 256 with an individual and his name, and type 512 with a child and the family of
        // the link.
        return Value(QStringLiteral("SELECT count(*) FROM [Research] WHERE [Type] = ? AND [Main ID] = ? AND [Sub ID] = ?"),
            {type, main, sub});
    }
    // Opens the person and brings the page chosen by the getter to the front, for example
    // &CIndividualsView::familyPage. The result is null when the view does not open, so callers
    // assert on it before use. ASSERT macros need a function returning void, which is why a failed
    // page switch is recorded with EXPECT and the page is still returned.
    template <class Page>
    Page* OpenOn(int person, Page* (CIndividualsView::*pick)() const)
    {
        CIndividualsView* view = Open(person);
        if (!view)
            return nullptr;
        Page* page = (view->*pick)();
        EXPECT_TRUE(view->sheet()->SetActivePage(page));
        return page;
    }

    // Owned here and lent out by openView; TearDown decides when they go.
    std::unique_ptr<CitationsStandIn> citations;
    std::unique_ptr<ResearchStandIn> research;
};

// ---- The family page ----------------------------------------------------------------

TEST_F(IndividualPageButtonsTest, TheFamilyPageCitesTheCoupleAndTheNumberOfChildrenAndOpensItsResearch)
{
    CFamilyPage* page = OpenOn(kWilliam, &CIndividualsView::familyPage);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->currentFamily(), kWilliamsFamily);
    EXPECT_EQ(page->coupleCitation()->level(), 0);
    EXPECT_EQ(page->childrenCitation()->level(), 0);
    // Taken before the first click, so that the totals below are differences and do not depend on
    // how many citations the sample already holds.
    const int before = CitationCount();

    // The picker answers with the register, so this one click stores the citation and raises the
    // button from 0 to 1. The third individual stays 0, as a couple has two people.
    page->coupleCitation()->click();
    EXPECT_EQ(Citation(kItemFamily, kWilliamsFamily), (QVariantList{kWilliam, kMargaret, 0, kRegister}));
    EXPECT_EQ(CitationCount(), before + 1);
    EXPECT_EQ(page->coupleCitation()->level(), 1);
    EXPECT_EQ(page->childrenCitation()->level(), 0) << "the number of children is not cited";

    // The cite command with the number of children focused cites that.
    page->childrenField()->setFocus();
    // Keyboard focus depends on the platform activating the window, which may not happen in a test
    // run. With the focus the command itself is tried; without it the button is clicked, and the
    // checks after the branch hold for both ways.
    page->activateWindow();
    if (QApplication::focusWidget() == page->childrenField()) {
        EXPECT_TRUE(page->OnUpdateCiteSource());
        page->CiteSource();
    } else {
        page->childrenCitation()->click();
    }
    EXPECT_EQ(Citation(kItemFamilyChildren, kWilliamsFamily), (QVariantList{kWilliam, kMargaret, 0, kRegister}));
    EXPECT_EQ(page->childrenCitation()->level(), 1);
    EXPECT_EQ(CitationCount(), before + 2);
    EXPECT_TRUE(Citation(kItemFamily, 1).isEmpty()) << "his parents' family is untouched";

    // Research on another family is not his; the button makes his own.
    db->Execute(QStringLiteral("INSERT INTO [Research] ([Type], [Main ID], [Sub ID], [Name]) VALUES (1, 1, 0, 'Parents')"));
    // The row was inserted behind the page's back, so the page has to load again before its button
    // can take account of it. Its Main ID is 1, the parents' family, hence the status stays 0.
    page->LoadRecord();
    EXPECT_EQ(page->researchButton()->status(), 0);
    page->researchButton()->click();
    EXPECT_EQ(ResearchTargets(1, kWilliamsFamily, 0), 1);
    // The click must also bring the new record up in the research view, so the id shown there is
    // compared with the stored row.
    EXPECT_EQ(research->GetShownID(),
        Value(QStringLiteral("SELECT [ID] FROM [Research] WHERE [Type] = 1 AND [Main ID] = ?"), {kWilliamsFamily}));
    // The status is read again after a load, which shows that it comes from the stored research
    // and is not just set by the click.
    page->LoadRecord();
    EXPECT_NE(page->researchButton()->status(), 0);
}

// The sample keeps each place's whole text as one name: a typed text finds it
// whole.
TEST_F(IndividualPageButtonsTest, APlaceTypedOrChosenInTheFamilyEventsListIsStoredWithItsDetail)
{
    const int marriage = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'MARR' AND [Primary] = ?"), {kWilliam});
    // His father's marriage is read whole before anything is edited and compared at the end, to
    // catch an update that reaches more than the one event.
    const QVariantList otherMarriage = Row(QStringLiteral("SELECT [ID], [Place], [Place Modifier] FROM [Events] "
                                                          "WHERE [Tag] = 'MARR' AND [Primary] = ?"), {kThomas});
    CFamilyPage* page = OpenOn(kWilliam, &CIndividualsView::familyPage);
    ASSERT_NE(page, nullptr);
    CMyListCtrl* list = page->eventsList();
    // The steps below address the marriage as row 0, so its place in the list is made certain
    // first.
    ASSERT_EQ(list->GetRowData(0), marriage);
    EXPECT_EQ(list->GetItemText(0, CFamilyPage::kColPlace), QStringLiteral("Leicester, Leicestershire, England"));
    EXPECT_EQ(list->listModel().headerData(CFamilyPage::kColPlace, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Place"));

    const QString placeRows = QStringLiteral("SELECT count(*) FROM [Place Names]");
    const int places = Value(placeRows);

    // Typed: the words before the place name say where in it.
    list->SetCurrentCell(0, CFamilyPage::kColPlace);
    // The text is split at the place name it ends with: "Ashby de la Zouch, Leicestershire,
    // England" is found as place 1, and the leading "near" goes into [Place Modifier]. An
    // unchanged count of place names shows that an existing place was matched.
    TypeInCell(list, 0, CFamilyPage::kColPlace, QStringLiteral("near Ashby de la Zouch, Leicestershire, England"));
    EXPECT_EQ(Row(QStringLiteral("SELECT [Place], [Place Modifier] FROM [Events] WHERE [ID] = ?"), {marriage}),
        (QVariantList{1, QStringLiteral("near")}));
    EXPECT_EQ(list->GetItemText(0, CFamilyPage::kColPlace), QStringLiteral("near Ashby de la Zouch, Leicestershire, England"));
    EXPECT_EQ(Value(placeRows), places) << "no place is made";

    // Chosen in the place details dialog (F5 in the cell), which starts
    // from the event's place.
    PlacePartsStandIn parts;
    // The scripted dialog returns place 2, Loughborough, with a detail whose comma is part of the
    // stored text. The cell joins the two with a space: "the chapel, Loughborough, ...".
    parts.chosen = 2;
    parts.chosenDetail = QStringLiteral("the chapel,");
    SetRecordPickService(&parts);
    CMyEdit* editor = list->EditCell(0, CFamilyPage::kColPlace, false);
    ASSERT_NE(editor, nullptr);
    editor->RunF5();
    // Place 1 is what the typed text stored a moment ago, so the dialog starts from the current
    // value of the event and not from the one it had when the page was opened.
    EXPECT_EQ(parts.shownName, 1);
    EXPECT_EQ(Row(QStringLiteral("SELECT [Place], [Place Modifier] FROM [Events] WHERE [ID] = ?"), {marriage}),
        (QVariantList{2, QStringLiteral("the chapel,")}));
    EXPECT_EQ(list->GetItemText(0, CFamilyPage::kColPlace),
        QStringLiteral("the chapel, Loughborough, Leicestershire, England"));
    EXPECT_EQ(Row(QStringLiteral("SELECT [ID], [Place], [Place Modifier] FROM [Events] WHERE [Tag] = 'MARR' AND [Primary] = ?"),
                  {kThomas}),
        otherMarriage)
        << "his parents' marriage is untouched";
    // The service was given the address of a local object, so it is let go before that object
    // leaves scope.
    SetRecordPickService(nullptr);
}

// F5 on a place cell of the couple's events opens the place details
// dialog from the list; a look-up the user cancels there, or in the cell's
// place picker, stores nothing.
TEST_F(IndividualPageButtonsTest, F5OnAFamilyPlaceCellChoosesThePlaceAndACancelledLookUpKeepsIt)
{
    const int marriage = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'MARR' AND [Primary] = ?"), {kWilliam});
    const QVariantList otherMarriage = Row(QStringLiteral("SELECT [ID], [Place], [Place Modifier] FROM [Events] "
                                                          "WHERE [Tag] = 'MARR' AND [Primary] = ?"), {kThomas});
    // Written before the page is opened, so that the page loads it. With a detail in place, a
    // cancelled look-up has two columns it could spoil, the place and its modifier.
    db->Execute(QStringLiteral("UPDATE [Events] SET [Place Modifier] = 'the chapel,' WHERE [ID] = ?"), {marriage});
    const QString placeOf = QStringLiteral("SELECT [Place], [Place Modifier] FROM [Events] WHERE [ID] = ?");
    const QVariantList before = Row(placeOf, {marriage});
    ASSERT_EQ(before.value(1), QStringLiteral("the chapel,"));
    const int leicester = before.value(0).toInt();
    ASSERT_GT(leicester, 0);
    // The last part chooses place 2. Were the event there already, the stored row could not show
    // that the choice had any effect.
    ASSERT_NE(leicester, 2);
    const QString placeRows = QStringLiteral("SELECT count(*) FROM [Place Names]");
    const int places = Value(placeRows);
    CFamilyPage* page = OpenOn(kWilliam, &CIndividualsView::familyPage);
    ASSERT_NE(page, nullptr);
    CMyListCtrl* list = page->eventsList();
    ASSERT_EQ(list->GetRowData(0), marriage);
    const QString shown = list->GetItemText(0, CFamilyPage::kColPlace);
    EXPECT_EQ(shown, QStringLiteral("the chapel, Leicester, Leicestershire, England"));

    {
        // The pickers live in this inner block, and the service is set back to null before the
        // block ends so that it does not keep the address of a destroyed object.
        CancelledPlacePickers pickers;
        SetRecordPickService(&pickers);
        // A name cut down by a deletion offers the place picker: cancelled.
        list->setFocus();
        list->SetCurrentCell(0, CFamilyPage::kColPlace);
        CMyEdit* editor = list->EditCell(0, CFamilyPage::kColPlace, false);
        ASSERT_NE(editor, nullptr);
        Input::keyClick(editor, Qt::Key_Backspace);
        ASSERT_TRUE(list->EndEdit(false));
        // Exactly one picker must have been asked. Without this count, the unchanged row could
        // also mean that the edit was dropped before any look-up took place.
        EXPECT_EQ(pickers.picked, 1);
        EXPECT_EQ(Row(placeOf, {marriage}), before);
        EXPECT_EQ(list->GetItemText(0, CFamilyPage::kColPlace), shown);
        // F5 in the list: the details dialog, cancelled; then the cell is left.
        list->setFocus();
        list->SetCurrentCell(0, CFamilyPage::kColPlace);
        // The key goes to the list itself, with no cell editor opened by the test, whereas the
        // test above calls RunF5 on the editor.
        Input::keyClick(list, Qt::Key_F5);
        EXPECT_EQ(pickers.detailed, 1);
        // Leaving the cell is a second chance to store something, so row and text are compared
        // after it and not just after the cancelled dialog.
        ASSERT_TRUE(list->EndEdit(false));
        EXPECT_EQ(Row(placeOf, {marriage}), before);
        EXPECT_EQ(list->GetItemText(0, CFamilyPage::kColPlace), shown);
        SetRecordPickService(nullptr);
    }

    // F5 in the list, and a place chosen with its detail.
    PlacePartsStandIn parts;
    parts.chosen = 2;
    parts.chosenDetail = QStringLiteral("near");
    SetRecordPickService(&parts);
    list->setFocus();
    list->SetCurrentCell(0, CFamilyPage::kColPlace);
    Input::keyClick(list, Qt::Key_F5);
    EXPECT_EQ(parts.shownName, leicester) << "the dialog starts from the event's place";
    EXPECT_EQ(Row(placeOf, {marriage}), (QVariantList{2, QStringLiteral("near")}));
    EXPECT_EQ(list->GetItemText(0, CFamilyPage::kColPlace), QStringLiteral("near Loughborough, Leicestershire, England"));
    SetRecordPickService(nullptr);
    EXPECT_EQ(Value(placeRows), places) << "no place is made";
    EXPECT_EQ(Row(QStringLiteral("SELECT [ID], [Place], [Place Modifier] FROM [Events] WHERE [Tag] = 'MARR' AND [Primary] = ?"),
                  {kThomas}),
        otherMarriage)
        << "his parents' marriage is untouched";
}

// The mark command on the family, lineage and names pages turns over the
// mark of the page's own record: the shown family, parent link or name,
// never the individual's or a record of another kind with his id.
TEST_F(IndividualPageButtonsTest, TheMarkCommandOfAPageMarksThePagesOwnRecord)
{
    CIndividualsView* view = Open(kWilliam);
    ASSERT_NE(view, nullptr);
    // His own link as a child is read from the database, which gives the lineage page an expected
    // id that does not come from the page under test.
    const int link = Value(QStringLiteral("SELECT [ID] FROM [Child to Family Links] WHERE [Child Ref] = ?"), {kWilliam});
    ASSERT_GT(link, 0);
    const struct
    {
        CMyPage* page;
        int kind;
        QString text;
    } cases[] = {
        {view->familyPage(), kTypeFamily, QStringLiteral("&Mark/Unmark Family\tCtrl+M")},
        {view->lineagePage(), kTypeChildLink, QStringLiteral("&Mark/Unmark Parents Link\tCtrl+M")},
        {view->identifiersPage(), kTypeName, QStringLiteral("&Mark/Unmark Name\tCtrl+M")},
    };
    // With kMarkQuery the call reads the mark and leaves it alone: 1 is marked, 0 is not. Marks go
    // by id and kind together, so family 2 and name 2 are different records.
    const auto marked = [&](int id, int kind) { return doc.SetRecordMark(id, kind, CRecordsetOwner::kMarkQuery); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ASSERT_TRUE(view->sheet()->SetActivePage(c.page));
        const int own = c.page->GetSubItemID();
        ASSERT_GT(own, 0);
        // His own id would hide a mark put on the wrong record (a name may
        // share his id: the names page never marked with his id).
        if (c.kind != kTypeName) {
            ASSERT_NE(own, kWilliam);
        }
        // Family and link are held to the ids found above. A name has no id known in advance here,
        // so for that page the value passes as it is.
        EXPECT_EQ(own, c.kind == kTypeFamily ? kWilliamsFamily : c.kind == kTypeChildLink ? link : own);
        CommandState state;
        c.page->OnUpdateToggleMark(state);
        EXPECT_TRUE(state.enabled);
        EXPECT_EQ(state.text, c.text);
        c.page->ToggleMark();
        EXPECT_EQ(marked(own, c.kind), 1);
        // If the name happens to have William's id, this lookup would name the very record just
        // marked and has to be left out.
        if (own != kWilliam) {
            EXPECT_EQ(marked(kWilliam, c.kind), 0);
        }
        EXPECT_EQ(marked(kWilliam, kTypeIndividual), 0);
        // The second toggle shows that the command turns the mark off again. It also leaves the
        // family unmarked, which the check of the id field after the loop relies on.
        c.page->ToggleMark();
        EXPECT_EQ(marked(own, c.kind), 0);
    }
    // The family's id field shows the family's mark.
    CFamilyPage* family = view->familyPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(family));
    // The field must be plain before the toggle, otherwise bold type afterwards would prove
    // nothing.
    EXPECT_FALSE(family->idField()->font().bold());
    family->ToggleMark();
    EXPECT_TRUE(family->idField()->font().bold());
}

// The narrow picture columns of the attributes and names lists are headed
// by a picture, their words being the heading's tip: a 22-pixel heading
// cannot show words.
TEST_F(IndividualPageButtonsTest, TheNarrowColumnsOfTheAttributesAndNamesListsAreHeadedByPictures)
{
    CIndividualsView* view = Open(kHenry);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->sheet()->SetActivePage(view->attributesPage()));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->identifiersPage()));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->summaryPage()));
    // Columns are sorted by how their heading is shown. The loop below asks opposite things of the
    // two groups: a pictured column has a picture and a tip but no text, a worded one has text and
    // no picture.
    const struct
    {
        CMyListCtrl* list;
        QList<int> pictured;
        QList<int> worded;
    } lists[] = {
        {view->summaryPage()->eventsList(), {CSummaryPage::kEventPrivate},
            {CSummaryPage::kEventType, CSummaryPage::kEventDate, CSummaryPage::kEventPlace, CSummaryPage::kEventOther,
                CSummaryPage::kEventAge, CSummaryPage::kEventAttachments}},
        {view->attributesPage()->attributeList(), {CAttributesPage::kColExists},
            {CAttributesPage::kColType, CAttributesPage::kColValue}},
        {view->identifiersPage()->list(),
            {CIdentifiersPage::kColPrimary, CIdentifiersPage::kColPrincipal, CIdentifiersPage::kColSurety,
                CIdentifiersPage::kColDefining, CIdentifiersPage::kColExclude},
            {CIdentifiersPage::kColType, CIdentifiersPage::kColName, CIdentifiersPage::kColId}},
    };
    for (const auto& l : lists) {
        const QAbstractItemModel& model = l.list->listModel();
        for (const int column : l.pictured) {
            EXPECT_TRUE(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().isEmpty()) << column;
            EXPECT_FALSE(model.headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty()) << column;
            EXPECT_TRUE(model.headerData(column, Qt::Horizontal, Qt::DecorationRole).isValid()) << column;
        }
        for (const int column : l.worded) {
            EXPECT_FALSE(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().isEmpty()) << column;
            EXPECT_FALSE(model.headerData(column, Qt::Horizontal, Qt::DecorationRole).isValid()) << column;
        }
    }
    // Two of the tips are also tied to their string resources, since the loop accepts a tip with
    // any words in it.
    EXPECT_EQ(view->attributesPage()->attributeList()->listModel().headerData(CAttributesPage::kColExists, Qt::Horizontal,
                  Qt::ToolTipRole),
        ResString(44744));
    EXPECT_EQ(view->summaryPage()->eventsList()->listModel().headerData(CSummaryPage::kEventPrivate, Qt::Horizontal,
                  Qt::ToolTipRole),
        ResString(44717));
}

// The question is an OK/Cancel confirmation: Cancel keeps the event, OK
// deletes it (and the count of rows removed is shown).
TEST_F(IndividualPageButtonsTest, DeletingACoupleEventAsksFirst)
{
    const int marriage = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'MARR' AND [Primary] = ?"), {kWilliam});
    const QVariantList otherMarriage = Row(QStringLiteral("SELECT [ID], [Place], [Place Modifier] FROM [Events] "
                                                          "WHERE [Tag] = 'MARR' AND [Primary] = ?"), {kThomas});
    CFamilyPage* page = OpenOn(kWilliam, &CIndividualsView::familyPage);
    ASSERT_NE(page, nullptr);
    CMyListCtrl* list = page->eventsList();
    ASSERT_EQ(list->GetRowData(0), marriage);
    const int rows = list->GetItemCount();
    // One answer is enough here: after Cancel nothing is deleted and no count is shown. Both the
    // database and the list must still have the event.
    messages().Script({IDCANCEL});
    EXPECT_FALSE(page->DeleteCoupleEvent(0));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Events] WHERE [ID] = ?"), {marriage}), 1);
    EXPECT_EQ(list->GetItemCount(), rows);
    // Two boxes are expected, the question and then the message with the count, so two answers are
    // queued. None pending afterwards proves that both appeared.
    messages().Script({IDOK, IDOK});
    EXPECT_TRUE(page->DeleteCoupleEvent(0));
    EXPECT_EQ(messages().PendingAnswers(), 0) << "asked, then told";
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Events] WHERE [ID] = ?"), {marriage}), 0);
    EXPECT_EQ(list->GetItemCount(), rows - 1);
    EXPECT_EQ(Row(QStringLiteral("SELECT [ID], [Place], [Place Modifier] FROM [Events] WHERE [Tag] = 'MARR' AND [Primary] = ?"),
                  {kThomas}),
        otherMarriage);
}

TEST_F(IndividualPageButtonsTest, TheFamilySplittersAndColumnsKeepTheirPlaceUntilTheLayoutIsReset)
{
    CFamilyPage* page = OpenOn(kWilliam, &CIndividualsView::familyPage);
    ASSERT_NE(page, nullptr);
    // Slot numbers are the keys under which bar positions are stored. The family page uses 6 to 8,
    // and the names page follows with 9 and 10.
    const struct
    {
        CRatioSplitter* splitter;
        int slot;
    } bars[] = {{page->listSplitter(), 6}, {page->mainSplitter(), 7}, {page->notesSplitter(), 8}};
    for (const auto& bar : bars) {
        const QList<int> sizes = bar.splitter->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        // A splitter that has not been laid out would have little or no width, and a quarter of it
        // would say nothing. With a total of 400 the bar moves to 100 and the stored ratio should
        // be near 0.25; the tolerance leaves room for rounding and minimum sizes.
        ASSERT_GT(total, 100) << bar.slot;
        bar.splitter->MoveBar(0, total / 4);
        EXPECT_NEAR(CSplitterBar::StoredRatio(bar.slot), 0.25, 0.05) << bar.slot;
    }
    // A ratio of 0.0 stands for a slot with nothing stored, as the checks after the reset show:
    // the slot reads 0.0 while the bar itself stands at about half.
    EXPECT_EQ(CSplitterBar::StoredRatio(9), 0.0) << "the names page's bar was not moved";
    // The value 300 is merely recognisable. The test asks that it be gone after the reset, without
    // fixing the default width.
    CMyListCtrl::SetSlotWidth(56, 300);
    page->ResetLayout();
    for (const auto& bar : bars) {
        EXPECT_EQ(CSplitterBar::StoredRatio(bar.slot), 0.0) << bar.slot;
        EXPECT_NEAR(bar.splitter->BarRatio(0), 0.5, 0.05) << bar.slot;
    }
    EXPECT_NE(CMyListCtrl::GetSlotWidth(56), 300) << "the place column's width is forgotten";
}

TEST_F(IndividualPageButtonsTest, WhileASourceIsFocusedTheFamilyPageListsItsFamiliesAndCitesNewCoupleEvents)
{
    // The focus is set before the view is opened, so the first load of the page is already
    // filtered.
    doc.SourceFocus().SetSource(kRegister);
    CIndividualsView* view = Open(kWilliam);
    ASSERT_NE(view, nullptr);
    CFamilyPage* page = view->familyPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    EXPECT_TRUE(page->families().isEmpty()) << "the register cites none of his families yet";
    EXPECT_EQ(page->currentFamily(), 0);

    // Once the register cites the family, it is listed.
    doc.AddToSelection(kWilliamsFamily, kTypeFamily, kWilliam);
    // Going to Henry and back makes the view load William afresh; the family list built earlier
    // was empty.
    ASSERT_TRUE(view->GoToRecord(kHenry, true));
    ASSERT_TRUE(view->GoToRecord(kWilliam, true));
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    EXPECT_EQ(page->families(), QList<int>{kWilliamsFamily});
    ASSERT_EQ(page->currentFamily(), kWilliamsFamily);

    // A couple event added now is cited from the register; one added
    // without a focus is not.
    // A second marriage record: the sample's couple events are marriages.
    const int marriage = page->typeNames().indexOf(QStringLiteral("Marriage"));
    // indexOf gives -1 when the type is not offered, and that must not reach AddCoupleEvent, which
    // takes a position in this list. The failure text prints the types that were offered.
    ASSERT_GE(marriage, 0) << page->typeNames().join(QLatin1Char(',')).toStdString();
    const int cited = page->AddCoupleEvent(marriage);
    ASSERT_GT(cited, 0);
    EXPECT_EQ(Citation(kItemEvent, cited), (QVariantList{kWilliam, kMargaret, 0, kRegister}));
    // The page is not loaded again between the two additions, so the focus has to be looked up at
    // the moment an event is added.
    doc.SourceFocus().SetSource(0);
    const int plain = page->AddCoupleEvent(marriage);
    ASSERT_GT(plain, 0);
    EXPECT_TRUE(Citation(kItemEvent, plain).isEmpty());
}

// ---- The lineage page ---------------------------------------------------------------

TEST_F(IndividualPageButtonsTest, TheLineagePageCitesEachParentsItemWithThatParentOnly)
{
    CLineagePage* page = OpenOn(kHenry, &CIndividualsView::lineagePage);
    ASSERT_NE(page, nullptr);
    const int link = page->currentLink();
    ASSERT_GT(link, 0);
    // Father and mother keep their own columns, [Ind Ref2] and [Ind Ref3]. For the mother alone
    // the father's column is 0 and Eliza does not move up into it; the link as a whole names both.
    const struct
    {
        int item;
        QVariantList cited;
    } cases[] = {
        {kItemChildFather, {kHenry, kThomas, 0, kRegister}},
        {kItemChildMother, {kHenry, 0, kEliza, kRegister}},
        {kItemChildLink, {kHenry, kThomas, kEliza, kRegister}},
    };
    int count = CitationCount();
    for (const auto& c : cases) {
        // Still 0 at each turn, although the items before it have been cited by then: a citation
        // of the father must not show on the mother's button or on the link's.
        EXPECT_EQ(page->citationButton(c.item)->level(), 0) << c.item;
        page->citationButton(c.item)->click();
        EXPECT_EQ(Citation(c.item, link), c.cited) << c.item;
        EXPECT_EQ(CitationCount(), ++count) << c.item;
        EXPECT_EQ(page->citationButton(c.item)->level(), 1) << c.item;
    }
    // The group is cited only while the link is grouped.
    EXPECT_FALSE(page->citationButton(kItemChildLinkLast)->isEnabled());
    EXPECT_EQ(page->citationButton(kItemChildLinkLast)->level(), 0);
}

TEST_F(IndividualPageButtonsTest, TheLineagePagePicksAndOpensTheDefiningEventAndShowsItsResearch)
{
    const int birth = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ?"), {kHenry});
    ASSERT_GT(birth, 0);
    CIndividualsView* view = Open(kHenry);
    ASSERT_NE(view, nullptr);
    CLineagePage* page = view->lineagePage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    const int link = page->currentLink();
    // Flags and group sit in the same row as the defining event, so they are kept here to prove
    // that saving the event leaves them as they were.
    const QVariantList stored = Row(QStringLiteral("SELECT [Flags], [Group] FROM [Child to Family Links] WHERE [ID] = ?"), {link});
    EXPECT_EQ(page->definingEventState(), 0);

    // Declining the picker changes nothing.
    int offered = -1;
    // The runner takes the place of the dialog and returns the id of the chosen event, with 0 for
    // none. As offered starts at -1, a picker that was not run at all would be noticed too.
    CEventsPage::SetEventPickerRunner([&](CEventTagPickDialog& picker) {
        offered = picker.m_IndividualID;
        return 0;
    });
    page->definingEventButton()->click();
    EXPECT_EQ(offered, kHenry);
    EXPECT_EQ(page->definingEventState(), 0);
    ASSERT_TRUE(view->SaveRecord());
    // A link without a defining event may hold null or 0; COALESCE lets both read as 0.
    EXPECT_EQ(Value(QStringLiteral("SELECT COALESCE([Defining Event], 0) FROM [Child to Family Links] WHERE [ID] = ?"), {link}), 0);
    view->ShowRecord(); // as after Save: the pages are loaded again

    CEventsPage::SetEventPickerRunner([&](CEventTagPickDialog&) { return birth; });
    page->definingEventButton()->click();
    EXPECT_EQ(page->definingEventState(), 1);
    // On this page the choice is held until the record is saved, so the row is read after
    // SaveRecord. The names page below stores its event straight from the click.
    ASSERT_TRUE(page->SaveRecord());
    EXPECT_EQ(Value(QStringLiteral("SELECT [Defining Event] FROM [Child to Family Links] WHERE [ID] = ?"), {link}), birth);
    EXPECT_EQ(Row(QStringLiteral("SELECT [Flags], [Group] FROM [Child to Family Links] WHERE [ID] = ?"), {link}), stored);
    page->LoadRecord();
    EXPECT_EQ(page->definingEventState(), 1);

    // With one, the button opens it on the events page.
    page->definingEventButton()->click();
    EXPECT_EQ(view->sheet()->GetActivePage(), view->eventsPage());
    EXPECT_EQ(view->eventsPage()->GetSelectedEventID(), birth);

    // The research on the link is the child's with that family.
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    EXPECT_EQ(page->researchButton()->status(), 0);
    page->researchButton()->click();
    // The child is the main id and the family the sub id, so research on a brother's link to the
    // same parents would be a different target.
    EXPECT_EQ(ResearchTargets(512, kHenry, page->currentFamily()), 1);
    page->LoadRecord();
    EXPECT_NE(page->researchButton()->status(), 0);
}

TEST_F(IndividualPageButtonsTest, WhileASourceIsFocusedTheLineagePageListsOnlyTheLinksItCites)
{
    doc.SourceFocus().SetSource(kRegister);
    CLineagePage* page = OpenOn(kHenry, &CIndividualsView::lineagePage);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->links().isEmpty());
    const int link = Value(QStringLiteral("SELECT [ID] FROM [Child to Family Links] WHERE [Child Ref] = ?"), {kHenry});
    // The link is cited for Henry after the page has come up empty, and loading the page again is
    // enough to list it.
    doc.AddToSelection(link, kTypeChildLink, kHenry);
    page->LoadRecord();
    EXPECT_EQ(page->links(), QList<int>{link});
    EXPECT_EQ(page->currentLink(), link);
}

// ---- The names page -----------------------------------------------------------------

TEST_F(IndividualPageButtonsTest, TheNamesPageCitesANameFromItsColumnAndQuickCitesTypedNames)
{
    CIdentifiersPage* page = OpenOn(kWilliam, &CIndividualsView::identifiersPage);
    ASSERT_NE(page, nullptr);
    CMyListCtrl* list = page->list();
    const int name = list->GetRowData(0);
    ASSERT_GT(name, 0);
    EXPECT_EQ(list->GetItemText(0, CIdentifiersPage::kColSurety), QStringLiteral("0"));

    // A click on the citation cell cites the name.
    list->SetCurrentCell(0, CIdentifiersPage::kColSurety, true, true);
    EXPECT_EQ(Citation(kItemName, name), (QVariantList{kWilliam, 0, 0, kRegister}));
    EXPECT_EQ(list->GetItemText(0, CIdentifiersPage::kColSurety), QStringLiteral("1"));

    // While the register is focused a typed name is cited from it, all or
    // nothing with the name itself.
    doc.SourceFocus().SetSource(kRegister);
    // The action is tried with writes made to fail, and neither the name nor its citation may then
    // remain alone. Typing into the last row adds a name, so the row is worked out anew inside the
    // action. A result above 0 is the new name's id and counts as success.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        const int row = list->GetItemCount() - 1;
        return page->SaveNameText(row, QStringLiteral("Bill /Hartwell/")) > 0;
    });
    // The helper passes no id back, so the name is found by its text, which also shows that the
    // successful run left it stored.
    const int bill = Value(QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Name] = 'Bill /Hartwell/'"));
    ASSERT_GT(bill, 0);
    EXPECT_EQ(Citation(kItemName, bill), (QVariantList{kWilliam, 0, 0, kRegister}));
    // The row is looked up by the name's id, because adding a name need not leave it at a known
    // position.
    EXPECT_EQ(list->GetItemText(list->FindItemByData(bill), CIdentifiersPage::kColSurety), QStringLiteral("1"));
    doc.SourceFocus().SetSource(0);
    const int will = page->SaveNameText(list->GetItemCount() - 1, QStringLiteral("Will /Hartwell/"));
    ASSERT_GT(will, 0);
    EXPECT_TRUE(Citation(kItemName, will).isEmpty());
    EXPECT_EQ(list->GetItemText(list->FindItemByData(will), CIdentifiersPage::kColSurety), QStringLiteral("0"));
}

TEST_F(IndividualPageButtonsTest, TheNamesPageDefiningColumnPicksThenOpensTheEventAndTheResearchIsTheNames)
{
    const int birth = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'BIRT' AND [Primary] = ?"), {kWilliam});
    ASSERT_GT(birth, 0);
    CIndividualsView* view = Open(kWilliam);
    ASSERT_NE(view, nullptr);
    CIdentifiersPage* page = view->identifiersPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    CMyListCtrl* list = page->list();
    const int name = list->GetRowData(0);
    QString caption;
    CEventsPage::SetEventPickerRunner([&](CEventTagPickDialog& picker) {
        caption = picker.m_Caption;
        return birth;
    });
    list->SetCurrentCell(0, CIdentifiersPage::kColDefining, true, true);
    EXPECT_EQ(caption, QStringLiteral("Choose the event that gave this name"));
    // Read directly after the click, with no SaveRecord between: this column writes its event at
    // once.
    EXPECT_EQ(Value(QStringLiteral("SELECT [Defining Event] FROM [Individual Names] WHERE [ID] = ?"), {name}), birth);
    EXPECT_EQ(list->GetItemText(0, CIdentifiersPage::kColDefining), QStringLiteral("1"));

    // With an event, the column opens it on the events page.
    caption.clear();
    list->SetCurrentCell(0, CIdentifiersPage::kColDefining, true, true);
    EXPECT_TRUE(caption.isEmpty()) << "no picker";
    EXPECT_EQ(view->sheet()->GetActivePage(), view->eventsPage());
    EXPECT_EQ(view->eventsPage()->GetSelectedEventID(), birth);

    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    EXPECT_EQ(page->researchButton()->status(), 0);
    page->researchButton()->click();
    // The main id is the individual and the sub id the name shown, so research on one of his names
    // is kept apart from that on another.
    EXPECT_EQ(ResearchTargets(256, kWilliam, page->currentName()), 1);
    page->LoadRecord();
    EXPECT_NE(page->researchButton()->status(), 0);
}

TEST_F(IndividualPageButtonsTest, TheNamesSplittersKeepTheirSlotsUntilTheLayoutIsReset)
{
    CIdentifiersPage* page = OpenOn(kWilliam, &CIndividualsView::identifiersPage);
    ASSERT_NE(page, nullptr);
    for (const auto& [splitter, slot] : {std::pair{page->listSplitter(), 9}, std::pair{page->notesSplitter(), 10}}) {
        const QList<int> sizes = splitter->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        ASSERT_GT(total, 100) << slot;
        splitter->MoveBar(0, total / 4);
        EXPECT_NEAR(CSplitterBar::StoredRatio(slot), 0.25, 0.05) << slot;
    }
    // As on the family page, an arbitrary width is stored just to see the reset drop it.
    CMyListCtrl::SetSlotWidth(62, 333);
    page->ResetLayout();
    EXPECT_EQ(CSplitterBar::StoredRatio(9), 0.0);
    EXPECT_EQ(CSplitterBar::StoredRatio(10), 0.0);
    EXPECT_NE(CMyListCtrl::GetSlotWidth(62), 333) << "the name column's width is forgotten";
}

// ---- The pedigree page --------------------------------------------------------------

TEST_F(IndividualPageButtonsTest, WhileASourceIsFocusedThePedigreeListsOnlyThePeopleItCites)
{
    doc.SourceFocus().SetSource(kRegister);
    // Henry alone is put among the register's citations, before the page loads. His brother is
    // left out so that the sibling list has someone to hide.
    doc.AddToSelection(kHenry, kTypeIndividual, kHenry);
    CPedigreePage* page = OpenOn(kHenry, &CIndividualsView::pedigreePage);
    ASSERT_NE(page, nullptr);
    QList<int> listed;
    for (int row = 0; row < page->siblings()->GetItemCount(); ++row)
        listed << page->siblings()->GetRowData(row);
    EXPECT_EQ(listed, QList<int>{kHenry}) << "William, his brother, is not cited";
    // Thomas is not cited by the register either, yet he still stands in the pedigree: the filter
    // applies to the list beside it and not to the ancestors.
    EXPECT_EQ(page->field(3)->text(), QStringLiteral("Thomas Hartwell")) << "the pedigree itself is whole";
    doc.SourceFocus().SetSource(0);
    // With the focus gone the page is loaded again to fill the list without the filter. The last
    // check asks just for William, whatever other siblings are listed with him.
    page->LoadRecord();
    listed.clear();
    for (int row = 0; row < page->siblings()->GetItemCount(); ++row)
        listed << page->siblings()->GetRowData(row);
    EXPECT_TRUE(listed.contains(kWilliam));
}

} // namespace
