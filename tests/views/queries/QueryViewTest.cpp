// The query window driven as a user would, headless, on the sample family:
// a query built on its pages, run into the browser's query results, kept as
// a list and opened again; and the pages' rules (groups, relations, the
// attribute list, clearing, leaving the match page, the statement shown).
#include "QueryWindowsFixture.h"

#include "database/BrowserCategories.h"
#include "database/BrowserClipboard.h"
#include "database/LookupCaches.h"
#include "foundation/StringLoader.h"
#include "model/RecordKinds.h"
#include "queries/CompanionQueries.h"
#include "queries/QueryDoc.h"
#include "views/database/DataListModel.h"
#include "views/database/DataListView.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/queries/QueryAttributes.h"
#include "views/queries/QueryEvents.h"
#include "views/queries/QueryIdent.h"
#include "views/queries/QueryMatch.h"
#include "views/queries/QueryNotes.h"
#include "views/queries/QueryProperties.h"
#include "views/queries/QueryView.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <memory>

namespace {

// Each test gets a visible query window on the database's companion query. Results go to a browser
// owned by the fixture instead of the main window: the replaced shower creates it on the first
// successful run and counts the calls, so a test can tell a run that showed something from one
// that was refused.
class QueryViewTest : public QueryWindowsTest
{
protected:
    void SetUp() override
    {
        QueryWindowsTest::SetUp();
        // The shower belongs to the class, not to one window, so every query window in a test uses
        // it. The lambda holds this fixture's pointer, which is why the previous shower is kept
        // and must be put back in TearDown.
        previousShower = CQueryView::SetResultShower([this](CTamrixDoc& database, const QList<CMemorySet::Row>& rows) {
            if (!browser)
                browser = std::make_unique<CDatabaseBrowser>(database);
            browser->tree()->SetQueryResults(kKindIndividual, rows);
            ++shown;
            // Tells the window that the results were shown.
            return true;
        });
        // The companion query belongs to the database and not to the window. Tests that build a
        // second window on it share its contents with this one.
        view = std::make_unique<CQueryView>(doc, CompanionQueryOf(doc));
        view->resize(800, 600);
        view->show();
        // Lets the pending show and layout events run before a test touches the controls.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window and the browser both work on the document, so they go before the base class
        // takes it down. The shower is put back because its lambda would otherwise point to a
        // destroyed fixture.
        view.reset();
        browser.reset();
        CQueryView::SetResultShower(previousShower);
        QueryWindowsTest::TearDown();
    }
    // Finds a control by page index and number. As used here, page 0 is the identity page, 1
    // attributes, 2 events, 5 notes and 6 match. The page need not be the active one.
    template <class Widget>
    Widget* on(int page, int id)
    {
        return view->page(page)->control<Widget>(id);
    }
    // Picks an entry by its stored data, not its text or position. QComboBox sends activated for a
    // user's choice but not for setCurrentIndex, so it is sent by hand.
    static void choose(QComboBox* combo, const QVariant& data)
    {
        const int index = combo->findData(data);
        // findData gives -1 when the data is missing; stopping here keeps that from passing as
        // "nothing chosen".
        ASSERT_GE(index, 0) << data.toString().toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // Gives the ids in the order shown, so callers sort them before comparing. It needs the
    // browser, which exists only after a run has shown something.
    QList<int> resultIds()
    {
        QList<int> ids;
        CDataListModel* model = browser->list()->listModel();
        for (int row = 0; row < model->GetRowCount(); ++row)
            ids << model->RecordIdOfRow(row);
        return ids;
    }

    std::unique_ptr<CQueryView> view;
    std::unique_ptr<CDatabaseBrowser> browser;
    CQueryView::ResultShower previousShower;
    // Stays 0 when a run ends before it has anything to show.
    int shown = 0;
};

} // namespace

TEST_F(QueryViewTest, BornInYorkshireBefore1850IsRunKeptAsAListAndOpenedAgain)
{
    // The events page: a birth, in Yorkshire (York lies below it), before 1850.
    ASSERT_TRUE(view->SetActivePage(2));
    choose(on<QComboBox>(2, CQueryEvents::kTagList), QStringLiteral("BIRT"));
    auto* place = on<QLineEdit>(2, CQueryEvents::kPlaceEdit);
    place->setText(QStringLiteral("Yorkshire"));
    emit place->textEdited(place->text());
    // No textEdited is sent for the date, yet the run must honour it: Mary's absence from the
    // result depends on it.
    on<QLineEdit>(2, 1097)->setText(QStringLiteral("<1850"));
    EXPECT_TRUE(view->button(CQueryView::kSave)->isEnabled());
    ASSERT_TRUE(view->OnRunQuery()) << services.messages().LastText().toStdString();
    // The page was given a name, and by the end of the run the group holds the id of that place.
    // The search needs the id to reach York below Yorkshire.
    EXPECT_EQ(view->query().m_Groups[0].m_nEventPlaceID, 9001) << "the typed place is linked";
    EXPECT_EQ(view->query().m_Groups[0].m_strEventTag, QStringLiteral("BIRT"));
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->tree()->GetSelectedData(), kCodeQueryResults);
    QList<int> found = resultIds();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (QList<int>{john, ruth})) << "Mary was born after 1850, the Leicestershire family elsewhere";

    // The results are kept as a list: copied onto the Lists item.
    browser->tree()->CopyItem(browser->tree()->FindItemByCode(kCodeQueryResults));
    // Stands in for the dialog on pasting: operation 0 with a name makes a new list of that name,
    // and true lets the paste go on.
    browser->tree()->SetPasteAsker([](const CBrowserClipboard::PastePlan&, int* operation, QString* name) {
        *operation = 0;
        *name = QStringLiteral("Yorkshire before 1850");
        return true;
    });
    ASSERT_TRUE(browser->tree()->PasteOnItem(browser->tree()->FindItemByCode(kCodeLists)));
    // A missing list gives an empty value, which becomes 0 and fails the check below.
    const int listId = value(QStringLiteral("SELECT [ID] FROM [Lists] WHERE [Name] = 'Yorkshire before 1850'")).toInt();
    ASSERT_GT(listId, 0);
    QList<int> members;
    for (const QVariantList& row : db->Query(QStringLiteral("SELECT [Ref] FROM [List Links] WHERE [List Ref] = ? AND [Ref Type] = 'I' ORDER BY [Ref]"), {listId}))
        members << row.value(0).toInt();
    EXPECT_EQ(members, (QList<int>{john, ruth}));

    // Opened again from the browser's tree.
    ASSERT_TRUE(browser->tree()->SelectUserList(listId));
    // The same model now holds the rows of the stored list, so equal ids show that the list gives
    // back what the query found.
    found = resultIds();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (QList<int>{john, ruth}));
}

TEST_F(QueryViewTest, AQueryThatFindsNoOneSaysSoAndLeavesTheBrowserAlone)
{
    ASSERT_TRUE(view->SetActivePage(0));
    on<QLineEdit>(0, 1222)->setText(QStringLiteral("Nobody"));
    // Cleared first, so the text checked at the end must come from this run.
    services.messages().Clear();
    EXPECT_FALSE(view->OnRunQuery());
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(services.messages().LastText(), ResString(416));
}

TEST_F(QueryViewTest, MoreCriteriaThanAStatementHoldsAreRefusedWithTheirMessage)
{
    // Forty more flags for individuals, each one ticked on the attributes page.
    for (int flag = 2; flag <= 41; ++flag)
        db->Execute(QStringLiteral("INSERT INTO [Flag Names] ([Flag ID], [Tag], [Ref Type], [Language], [Name]) VALUES (?, ?, 'I', 0, ?)"),
            {flag, QStringLiteral("F%1").arg(flag), QStringLiteral("Flag %1").arg(flag)});
    // The flags went in by SQL, behind the back of the lookup caches. Without this reload the
    // attributes page would not offer them.
    doc.Lookups().LoadLookupCaches();
    // A second window is needed because the one from SetUp was built before the new flags existed.
    CQueryView own(doc, CompanionQueryOf(doc));
    ASSERT_TRUE(own.SetActivePage(1));
    auto* flags = own.page(1)->control<QListWidget>(CQueryAttributes::kFlagList);
    // The forty flags added above and one the sample already has.
    ASSERT_EQ(flags->count(), 41);
    for (int row = 0; row < flags->count(); ++row)
        flags->item(row)->setCheckState(Qt::Checked);
    // Choosing a sex adds one more criterion to the 41 flags: 42 in all. The message speaks of 2
    // too many, so the limit is 40.
    own.page(1)->control<QComboBox>(1777)->setCurrentIndex(0);
    services.messages().Clear();
    EXPECT_FALSE(own.OnRunQuery());
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(own.query().m_nJoins, 42);
    EXPECT_TRUE(services.messages().LastText().contains(QStringLiteral("2 criteria more"))) << services.messages().LastText().toStdString();
    // One flag fewer runs.
    flags->item(0)->setCheckState(Qt::Unchecked);
    own.page(1)->control<QComboBox>(1777)->setCurrentIndex(-1);
    services.messages().Clear();
    // The result is not checked, since nobody need have all these flags. What counts is that 40
    // flags without a sex make 40 joins and bring no refusal.
    own.OnRunQuery();
    EXPECT_EQ(own.query().m_nJoins, 40);
    EXPECT_FALSE(services.messages().LastText().contains(QStringLiteral("criteria more")));
}

TEST_F(QueryViewTest, GroupsKeepWhatWasTypedAndOnlyGroupsInUseCanBeChosen)
{
    CQueryDoc& query = view->query();
    // One number per group, counted from 0: here the first and the third are in use.
    query.m_bGroupUsed = {1, 0, 1, 0};
    view->ShowRecord();
    for (int page = 0; page < 6; ++page) {
        SCOPED_TRACE(page);
        // The four radio buttons have consecutive numbers, so the group index is added to the
        // first.
        EXPECT_TRUE(view->page(page)->control(CQueryPage::kFirstGroupRadio)->isEnabled());
        EXPECT_FALSE(view->page(page)->control(CQueryPage::kFirstGroupRadio + 1)->isEnabled());
        EXPECT_TRUE(view->page(page)->control(CQueryPage::kFirstGroupRadio + 2)->isEnabled());
        EXPECT_FALSE(view->page(page)->control(CQueryPage::kFirstGroupRadio + 3)->isEnabled());
    }
    query.m_bGroupUsed = {1, 1, 1, 1};
    view->ShowRecord();
    auto* name = on<QLineEdit>(0, 1222);
    name->setText(QStringLiteral("Smith"));
    // The argument is the group index, so this goes to the second group. The page first stores
    // what it shows into the group it is leaving, then loads the new one.
    view->identPage()->OnGroupRadio(1);
    EXPECT_EQ(query.m_nCurrentGroup, 1);
    EXPECT_EQ(name->text(), QString());
    EXPECT_EQ(query.m_Groups[0].m_strName, QStringLiteral("Smith"));
    view->identPage()->OnGroupRadio(0);
    EXPECT_EQ(name->text(), QStringLiteral("Smith"));
    // Going back stored the empty field into the second group; "Smith" did not leak into it.
    EXPECT_EQ(query.m_Groups[1].m_strName, QString());
    // A page still showing group 1 while another moved on writes back only
    // into group 1.
    on<QLineEdit>(2, 1102)->setText(QStringLiteral("mill"));
    view->identPage()->OnGroupRadio(1);
    // SaveRecord stores all the pages, while the events page still shows the first group. It must
    // write to the group it shows, not to the query's current one.
    view->SaveRecord();
    EXPECT_EQ(query.m_Groups[0].m_strEventText, QStringLiteral("mill"));
    EXPECT_EQ(query.m_Groups[1].m_strEventText, QString());
    view->identPage()->OnGroupRadio(0);
    query.m_Groups[0].m_strEventText.clear();
    // The pages must be loaded again after the query was changed directly, or the events page
    // would still hold "mill" and store it at the next save.
    view->ShowRecord();

    // The notes page moves to the group chosen only when it is left.
    ASSERT_TRUE(view->SetActivePage(5));
    on<QLineEdit>(5, 1033)->setText(QStringLiteral("mill"));
    view->notesPage()->OnGroupRadio(1);
    EXPECT_EQ(on<QLineEdit>(5, 1033)->text(), QStringLiteral("mill"));
    EXPECT_EQ(query.m_nCurrentGroup, 0);
    // Leaving does two things in order: the typed text goes into the group shown, then the
    // remembered choice becomes the current group. The other way round, "mill" would end up in the
    // second group.
    ASSERT_TRUE(view->SetActivePage(0));
    EXPECT_EQ(query.m_Groups[0].m_strNoteText, QStringLiteral("mill"));
    EXPECT_EQ(query.m_nCurrentGroup, 1);
    ASSERT_TRUE(view->SetActivePage(5));
    EXPECT_EQ(on<QLineEdit>(5, 1033)->text(), QString()) << "group 2 is shown";
}

TEST_F(QueryViewTest, ARelationShortcutMakesAndRemovesOneLink)
{
    CQueryDoc& query = view->query();
    auto* father = on<QComboBox>(0, CQueryIdent::kFatherGroup);
    // The box counts groups from 1 with 0 for none, while links count from 0. Entry 3 therefore
    // gives a link whose m_nGroup is 2, as the father of group 0, the one shown.
    father->setCurrentIndex(3);
    ASSERT_EQ(query.m_Links.size(), 1);
    const CQueryLinkSet& link = query.m_Links.first();
    EXPECT_EQ(QList<int>({link.m_nGroup, link.m_bNot, link.m_nRelation, link.m_nOtherGroup, link.m_nListID}),
        QList<int>({2, 0, CQueryLinkSet::kFather, 0, 0}));
    // The shortcut field keeps the box's own counting, so it holds 3 where the link holds 2.
    EXPECT_EQ(query.m_Groups[0].m_nFatherGroup, 3);
    father->setCurrentIndex(0);
    EXPECT_TRUE(query.m_Links.isEmpty());
    // Clear removes the group's shortcuts with its identity fields.
    on<QComboBox>(0, CQueryIdent::kSpouseGroup)->setCurrentIndex(2);
    on<QLineEdit>(0, 1246)->setText(QStringLiteral(">10"));
    view->identPage()->OnClear();
    EXPECT_TRUE(query.m_Links.isEmpty());
    EXPECT_EQ(query.m_Groups[0].m_strID, QString());
    // The box has to follow as well, or it would show a relation that no longer exists.
    EXPECT_EQ(on<QComboBox>(0, CQueryIdent::kSpouseGroup)->currentIndex(), 0);
}

TEST_F(QueryViewTest, SexAndAttributeLoadAndStoreAsTheirLetterAndTag)
{
    CQueryDoc& query = view->query();
    ASSERT_TRUE(view->SetActivePage(1));
    auto* sex = on<QComboBox>(1, 1777);
    auto* attribute = on<QComboBox>(1, 1042);
    const struct
    {
        const char* stored;
        int shown;
        // Each case is the stored text, the entry shown and the text stored again. "Female"
        // selects the same entry as "F" and comes back as "F"; "X" matches no entry, shows -1 and
        // is stored as empty.
        const char* restored;
    } cases[] = {{"F", 1, "F"}, {"Female", 1, "F"}, {"O", 3, "O"}, {"", -1, ""}, {"X", -1, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        query.m_Groups[0].m_strSex = QString::fromLatin1(c.stored);
        view->ShowRecord();
        EXPECT_EQ(sex->currentIndex(), c.shown);
        view->SaveRecord();
        EXPECT_EQ(query.m_Groups[0].m_strSex, QString::fromLatin1(c.restored));
    }
    // A tag this database does not offer is kept; "(None)" clears it.
    query.m_Groups[0].m_strAttributeTag = QStringLiteral("_UNKNOWN");
    view->ShowRecord();
    // Nothing is selected for an unknown tag. Index -1 thus leaves the tag alone on saving, while
    // index 0 is a choice that clears it. The sex box differs: there -1 stores an empty text.
    EXPECT_EQ(attribute->currentIndex(), -1);
    view->SaveRecord();
    EXPECT_EQ(query.m_Groups[0].m_strAttributeTag, QStringLiteral("_UNKNOWN"));
    attribute->setCurrentIndex(0);
    view->SaveRecord();
    EXPECT_EQ(query.m_Groups[0].m_strAttributeTag, QString());
}

TEST_F(QueryViewTest, ClearingAPageOfAQueryFileMarksItModified)
{
    // A query on the same database but apart from its companion. It is declared before its window,
    // so it outlives the window that refers to it.
    CQueryDoc file(&doc, false);
    file.m_Groups[0].m_strAge = QStringLiteral(">90");
    file.m_Groups[0].m_strEventText = QStringLiteral("mill");
    CQueryView own(doc, file);
    // Turned off by hand, so that finding it enabled later can only come from the clearing.
    own.button(CQueryView::kSave)->setEnabled(false);
    own.attributesPage()->OnClear();
    EXPECT_TRUE(file.m_bModified) << "clearing the attributes is a change like any other";
    EXPECT_TRUE(own.button(CQueryView::kSave)->isEnabled());
    EXPECT_EQ(file.m_Groups[0].m_strAge, QString());
    EXPECT_EQ(file.m_Groups[0].m_strEventText, QStringLiteral("mill")) << "only the page's part";
    // The companion query is never marked.
    view->attributesPage()->OnClear();
    EXPECT_FALSE(view->query().m_bModified);
}

TEST_F(QueryViewTest, TheMatchPageEditsTheRelationsAndCannotBeLeftWithNoGroupInUse)
{
    // Three pieces give two names: the text after the last semicolon is not taken as a name.
    EXPECT_EQ(CQueryMatch::RelationNames(QStringLiteral("a;b;c")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    CQueryDoc& query = view->query();
    ASSERT_TRUE(view->SetActivePage(6));
    CQueryMatch* match = view->matchPage();
    QTableWidget* list = match->relationList();
    ASSERT_EQ(list->rowCount(), 1) << "the new-relation row";
    // The arguments are row, column and entry, and column 2 holds the relation. Choosing one in
    // the new-relation row makes a link with its other fields at 0, and a new empty row follows
    // below.
    match->OnCellChosen(0, 2, CQueryLinkSet::kParent);
    ASSERT_EQ(query.m_Links.size(), 1);
    const CQueryLinkSet& link = query.m_Links.first();
    EXPECT_EQ(QList<int>({link.m_nGroup, link.m_bNot, link.m_nRelation, link.m_nOtherGroup, link.m_nListID}),
        QList<int>({0, 0, CQueryLinkSet::kParent, 0, 0}));
    EXPECT_EQ(list->rowCount(), 2);
    EXPECT_EQ(match->CellEntry(0, 0), 0);
    EXPECT_EQ(match->CellEntry(0, 3), 0);
    // Into the list relation: no target until a list is chosen.
    match->OnCellChosen(0, 2, CQueryLinkSet::kListMember);
    // Another group and a list are different kinds of target, so the old 0 must not stay: it
    // becomes -1 and the cell shows nothing.
    EXPECT_EQ(query.m_Links.first().m_nOtherGroup, -1);
    EXPECT_EQ(match->CellEntry(0, 3), -1);
    EXPECT_EQ(match->CellText(0, 3), QString());
    // The new-relation row is not a link, so it remains when the last relation is deleted.
    match->OnDeleteRow(0);
    EXPECT_TRUE(query.m_Links.isEmpty());
    EXPECT_EQ(list->rowCount(), 1);

    // Groups 2 and 4 in use, group 1 current: leaving makes group 2 current.
    query.m_bGroupUsed = {0, 1, 0, 1};
    query.m_nCurrentGroup = 0;
    view->ShowRecord();
    // Called directly, without changing pages, so the match page is still active for the refusal
    // tested next. The first group in use is taken: with {0, 1, 0, 1} that is index 1.
    EXPECT_TRUE(match->OnKillActive());
    EXPECT_EQ(query.m_nCurrentGroup, 1);
    // None in use: refused with its message.
    query.m_bGroupUsed = {0, 0, 0, 0};
    view->ShowRecord();
    services.messages().Clear();
    EXPECT_FALSE(view->SetActivePage(0));
    // The sheet must really stay on the match page, not just report the refusal.
    EXPECT_EQ(view->sheet()->currentIndex(), 6);
    EXPECT_EQ(services.messages().LastText(), ResString(42501));
    // Clear lasts: group 1 alone, the result, no relations.
    query.m_Links.append(CQueryLinkSet());
    match->OnClear();
    EXPECT_EQ(query.m_bGroupUsed, (std::array<int, 4>{1, 0, 0, 0}));
    EXPECT_TRUE(query.m_Links.isEmpty());
    // One group is in use again, so the page can be left.
    EXPECT_TRUE(view->SetActivePage(0));
}

TEST_F(QueryViewTest, ShowSqlPutsEachClauseOnALineOfItsOwn)
{
    on<QLineEdit>(0, 1222)->setText(QStringLiteral("Smith"));
    // The returned text is what the message displays, so it can be checked directly. The local
    // name hides the fixture's counter of the same name.
    const QString shown = view->propertiesPage()->OnShowSql();
    EXPECT_TRUE(shown.contains(QStringLiteral("\r\nWHERE "))) << shown.toStdString();
    // The line break takes the place of the space before WHERE; none may be left over.
    EXPECT_FALSE(shown.contains(QStringLiteral(" WHERE ")));
    EXPECT_FALSE(services.messages().Messages().isEmpty());
}

TEST_F(QueryViewTest, TheCaptionNamesATitledQueryAndSaveKeepsTheCompanionUnnamed)
{
    EXPECT_TRUE(view->FrameTitle().endsWith(ResString(414))) << view->FrameTitle().toStdString();
    const QString copy = dir.filePath(QStringLiteral("Cousins.tqy"));
    QString offered;
    // Like the result shower, the prompt belongs to the class. The lambda refers to two locals of
    // this test, so the previous prompt is put back before the test ends.
    const auto previous = CQueryView::SetSavePrompt([&](const QString& suggested) {
        offered = suggested;
        return copy;
    });
    on<QLineEdit>(0, 1222)->setText(QStringLiteral("Smith"));
    EXPECT_TRUE(view->OnSaveQuery());
    EXPECT_EQ(offered, QStringLiteral("QueryDefinition.tqy"));
    EXPECT_TRUE(QFile::exists(copy));
    // Saving the companion writes a copy and does not bind the query to that file. That is why
    // Save stays enabled and there is nothing to revert to.
    EXPECT_TRUE(view->query().m_strPathName.isEmpty());
    EXPECT_TRUE(view->button(CQueryView::kSave)->isEnabled());
    EXPECT_FALSE(view->OnRevertQuery()) << "an unnamed query has nothing to go back to";
    CQueryView::SetSavePrompt(previous);

    // A query file of its own: titled, saved in place, reverted.
    CQueryDoc file(&doc, false);
    ASSERT_TRUE(file.OnOpenDocument(copy));
    EXPECT_EQ(file.m_Groups[0].m_strName, QStringLiteral("Smith"));
    CQueryView own(doc, file);
    EXPECT_TRUE(own.FrameTitle().endsWith(QStringLiteral(" \"Cousins\""))) << own.FrameTitle().toStdString();
    own.page(0)->control<QLineEdit>(1222)->setText(QStringLiteral("Jones"));
    emit own.page(0)->control<QLineEdit>(1222)->textEdited(QStringLiteral("Jones"));
    EXPECT_TRUE(own.button(CQueryView::kRevert)->isEnabled());
    // Reverting reads the file again, so the name goes back to the "Smith" saved there earlier.
    EXPECT_TRUE(own.OnRevertQuery());
    EXPECT_EQ(own.page(0)->control<QLineEdit>(1222)->text(), QStringLiteral("Smith"));
    // No textEdited is sent here, so the save itself has to collect what the pages show.
    own.page(0)->control<QLineEdit>(1222)->setText(QStringLiteral("Jones"));
    EXPECT_TRUE(own.OnSaveQuery());
    EXPECT_FALSE(own.button(CQueryView::kSave)->isEnabled());
    // A third document reads the file, so "Jones" must have reached the disk and not just the
    // query in memory.
    CQueryDoc reread(&doc, false);
    ASSERT_TRUE(reread.OnOpenDocument(copy));
    EXPECT_EQ(reread.m_Groups[0].m_strName, QStringLiteral("Jones"));
}
