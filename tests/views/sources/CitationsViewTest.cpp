// The citation window driven as a user would, headless, on a scratch copy
// of the sample family: a citation of a baptism opened from the browser,
// its level and credibility changed, a passage of its source marked, and
// its footnote read on the formatting page; then the rules of each page,
// each checked in the database.
#include <gtest/gtest.h>

#include "SourceWindowsFixture.h"

#include "database/TamrixDoc.h"
#include "foundation/QStringPrinter.h"
#include "foundation/StringLoader.h"
#include "model/CitationsSet.h"
#include "model/DataItems.h"
#include "model/RecordKinds.h"
#include "model/SourceTemplateSet.h"
#include "model/SourcesSet.h"
#include "model/ViewKind.h"
#include "platform/AppServices.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "shell/MainFrame.h"
#include "sources/CitationEntry.h"
#include "support/WriteFaults.h"
#include "ui/FrameHost.h"
#include "ui/MySheet.h"
#include "ui/controls/ColorTabCtrl.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/list/MyListCtrl.h"
#include "views/database/DataListModel.h"
#include "views/database/DataListView.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/sources/CitDataItemPage.h"
#include "views/sources/CitExcerptsPage.h"
#include "views/sources/CitFormattingPage.h"
#include "views/sources/CitGeneralPage.h"
#include "views/sources/CitNamesPage.h"
#include "views/sources/CitSiblingChoice.h"
#include "views/sources/CitationPickDialog.h"
#include "views/sources/CitationsView.h"
#include "views/media/RegisterViews.h"
#include "views/places/RegisterViews.h"
#include "views/sources/RegisterViews.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QToolButton>

#include <memory>

namespace {

// Drives the citation window through its pages on the sample family and checks the outcome in the
// database as well as on the screen. The fixture gives one source a template and this text, picks
// one citation of an event, and opens the window by way of the database browser. Tests then type
// or choose on a page, save through SaveRecord or by going to a record, and read the rows back.
// Some actions, such as the level buttons and the cells of the citation list, write at once and
// are checked without a save. Offsets of marked passages are positions in this text, so changing
// it moves them.
const QString kSourceText = QStringLiteral("1850. May 12. John son of William Smith, labourer, and Mary his wife. "
                                           "Baptised by the curate.");

// Holds the ids that the tests share and the helpers that stand in for a user's hands. The ids are
// set by SetUp, after the base fixture has made the database, the document and the frame.
class CitationsViewTest : public SourceWindowsFixture
{
protected:
    void SetUp() override
    {
        SourceWindowsFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // code below would go on with a half-made fixture.
        if (HasFatalFailure())
            return;
        // The sample's source gets a template and the text of its register.
        source = value(QStringLiteral("SELECT min([ID]) FROM [Sources]")).toInt();
        // min over an empty table gives NULL, which toInt turns into 0, so a missing source is
        // caught here and not later as a puzzling failure.
        ASSERT_GT(source, 0);
        // The three texts feed the three results of the formatting page. [CD] brings in the place
        // within the source, so the footnote and the short footnote end with it after a comma,
        // while the bibliography has the title alone.
        const int registerTemplate = AddTemplate(QStringLiteral("Parish register"), 1, [](CSourceTemplateSet& templates) {
            templates.m_Primary = QStringLiteral("[SOURCE TITLE]<, [CD]>");
            templates.m_Secondary = QStringLiteral("[SOURCE SHORT TITLE]<, [CD]>");
            templates.m_Bibliography = QStringLiteral("[SOURCE TITLE]");
        });
        MakeGlobalTemplate();
        db->Execute(QStringLiteral("UPDATE [Sources] SET [Type] = ?, [Level] = 1, [Source Text] = ? WHERE [ID] = ?"),
            {registerTemplate, kSourceText, source});
        // The first citation of the sample: a baptism, the event as a whole.
        citation = value(QStringLiteral("SELECT min([ID]) FROM [Citations] WHERE [Data Item Code] = ?"), {kItemEvent}).toInt();
        ASSERT_GT(citation, 0);
        // For a citation with the code kItemEvent the item reference is the id of the event
        // itself.
        event = value(QStringLiteral("SELECT [Data Item Ref] FROM [Citations] WHERE [ID] = ?"), {citation}).toInt();
        CDatabaseBrowser::RegisterView();
        // Qt calls a widget visible only when its ancestors are shown too, so the later isVisible
        // check depends on this.
        frame->show();
    }

    // Reads one column of a citation's stored row; id 0 means the fixture's own citation. The
    // column name is put into the SQL text because a name cannot be bound as a parameter.
    QVariant column(const QString& name, int id = 0)
    {
        return value(QStringLiteral("SELECT [%1] FROM [Citations] WHERE [ID] = ?").arg(name), {id ? id : citation});
    }

    // The user double-clicks the citation's row in the browser.
    CCitationsView* OpenFromBrowser(int id)
    {
        auto* browser = qobject_cast<CDatabaseBrowser*>(
            frame->OpenView(kViewDatabaseBrowser, &doc, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
        // The ASSERT macros of GoogleTest need a function returning void, so failures here are
        // recorded with EXPECT and a null pointer goes back. Callers therefore check the result
        // before they use it.
        EXPECT_NE(browser, nullptr);
        if (!browser)
            return nullptr;
        EXPECT_TRUE(browser->tree()->SelectCode(kKindCitation));
        CDataListView* list = browser->list();
        // The row is searched by record id, so the helper does not depend on how the browser sorts
        // its list.
        for (int row = 0; row < list->listModel()->GetRowCount(); ++row) {
            if (list->GetRecordIdOfRow(row) != id)
                continue;
            auto* view = qobject_cast<CCitationsView*>(list->OpenRecordOfRow(row, true));
            // The view sits directly in its MDI window, which is made the active one;
            // processEvents then lets the pending events of opening and activating run before a
            // test touches the pages.
            if (auto* window = view ? qobject_cast<QMdiSubWindow*>(view->parentWidget()) : nullptr) {
                frame->mdiArea()->setActiveSubWindow(window);
                QCoreApplication::processEvents();
            }
            EXPECT_TRUE(view && view->GetShownID() == id);
            return view;
        }
        ADD_FAILURE() << "citation " << id << " is not listed";
        return nullptr;
    }
    // Setting the index from code does not send activated, which Qt keeps for choices made by the
    // user. The signal is sent by hand so that the page reacts as to a real choice.
    static void Choose(CMyComboBox* combo, int index)
    {
        combo->SetCurSel(index);
        emit combo->activated(index);
    }
    // Selects from start up to but not including end: the first setPosition sets the anchor, the
    // second moves only the cursor. On the source text, 0 and 5 select "1850.".
    static void SelectText(CMyRichEditCtrl* text, int start, int end)
    {
        QTextCursor cursor(text->document());
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
    }
    // Takes the item's reference before the person, whereas AddCitation wants the person second
    // and the reference after the zeros. A src of 0 makes a citation without a source. Returns the
    // new id.
    int AddCitationOf(int code, int ref, int person, int src)
    {
        CCitationsSet set(db);
        set.Open();
        return set.AddCitation(code, person, 0, 0, 0, 0, 0, ref, src);
    }

    int source = 0;
    int citation = 0;
    int event = 0;
};

} // namespace

TEST_F(CitationsViewTest, AUserAssessesACitationMarksAnExcerptAndReadsTheFootnote)
{
    // Taken before the window opens, to be compared at the very end.
    const QVariant stamp = column(QStringLiteral("Change Date"));
    CCitationsView* view = OpenFromBrowser(citation);
    ASSERT_NE(view, nullptr);
    CCitDataItemPage& item = *view->dataItemPage();
    ASSERT_EQ(view->sheet()->GetActivePage(), &item);
    EXPECT_EQ(item.itemName->text(), ResString(41630, 0, kItemEvent));
    EXPECT_EQ(item.itemContent->toPlainText(), ResString(1793));
    // The level is the low three bits of [Surety], hence the mask 7; the other bits of the column
    // are left out of the comparison.
    EXPECT_EQ(item.ShownLevel(), value(QStringLiteral("SELECT [Surety] & 7 FROM [Events] WHERE [ID] = ?"), {event}).toInt());

    // The third level button: level 3 on the event, at once.
    item.levelButtons.at(2)->click();
    EXPECT_EQ(value(QStringLiteral("SELECT [Surety] & 7 FROM [Events] WHERE [ID] = ?"), {event}).toInt(), 3);
    EXPECT_EQ(item.ShownLevel(), 3);
    EXPECT_TRUE(item.levelButtons.at(2)->isChecked());
    EXPECT_FALSE(item.levelButtons.at(4)->isChecked());
    // A lower level is stored too: the buttons set the level, not raise it.
    item.levelButtons.at(3)->click();
    // The buttons run from high to low: index 2 stored level 3, and index 3 stores level 2.
    EXPECT_EQ(value(QStringLiteral("SELECT [Surety] & 7 FROM [Events] WHERE [ID] = ?"), {event}).toInt(), 2);
    item.levelButtons.at(2)->click();
    EXPECT_EQ(value(QStringLiteral("SELECT [Surety] & 7 FROM [Events] WHERE [ID] = ?"), {event}).toInt(), 3);

    // The general page: "thorough" credibility (75).
    ASSERT_TRUE(view->sheet()->SetActivePage(view->generalPage()));
    CCitGeneralPage& general = *view->generalPage();
    const QString where = column(QStringLiteral("Where In Source")).toString();
    EXPECT_EQ(general.whereEdit->text(), where);
    // Index 2 of the choice is stored as 75, index 3 stands for 50 and index 4 for 25. Nothing is
    // read back from the database until the citation has been saved below.
    Choose(general.credibilityCombo, 2);

    // The excerpts page: the child's name and parents marked.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->excerptsPage()));
    CCitExcerptsPage& excerpts = *view->excerptsPage();
    ASSERT_EQ(excerpts.sourceText->toPlainText(), kSourceText);
    // "John" begins at 14 and the comma after "Smith" is at 39, so the range is 14 to 39 with the
    // end left out, and the passage is "John son of William Smith".
    const int start = int(kSourceText.indexOf(QStringLiteral("John")));
    const int stop = int(kSourceText.indexOf(QStringLiteral(", labourer")));
    SelectText(excerpts.sourceText, start, stop);
    excerpts.markButton->click();
    EXPECT_EQ(excerpts.ranges().ranges(), (QList<ExcerptRange>{{start, stop}}));

    // Saved (the view shows the citation again), the formatting page shows
    // the footnote with the passage quoted.
    ASSERT_TRUE(view->GoToRecord(citation, true));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->formattingPage()));
    CCitFormattingPage& formatting = *view->formattingPage();
    EXPECT_EQ(value(QStringLiteral("SELECT [Credibility] FROM [Citations] WHERE [ID] = ?"), {citation}).toInt(), 75);
    // Start and stop are joined in SQL so that one value covers both; the expected text is 14-39.
    EXPECT_EQ(value(QStringLiteral("SELECT [Start] || '-' || [Stop] FROM [Excerpts] WHERE [Citation Ref] = ?"), {citation})
                  .toString(),
        QStringLiteral("%1-%2").arg(start).arg(stop));
    const QString footnote = formatting.texts.at(CCitFormattingPage::kFootnote)->toPlainText();
    EXPECT_TRUE(footnote.contains(QStringLiteral("John son of William Smith"))) << footnote.toStdString();
    EXPECT_TRUE(footnote.contains(QStringLiteral("Parish registers of St Helen, Ashby de la Zouch, 1850-1890, ") + where))
        << footnote.toStdString();
    EXPECT_TRUE(formatting.texts.at(CCitFormattingPage::kShortFootnote)->toPlainText().contains(
        QStringLiteral("Ashby parish registers, ") + where));
    // The full stop is not part of the template, nor of the title, which the footnote follows with
    // a comma. Trimming drops white space around the paragraph.
    EXPECT_EQ(formatting.texts.at(CCitFormattingPage::kBibliography)->toPlainText().trimmed(),
        QStringLiteral("Parish registers of St Helen, Ashby de la Zouch, 1850-1890."));
    EXPECT_TRUE(formatting.texts.at(0)->isReadOnly());

    // Back on the first page, the list shows the citation as stored.
    ASSERT_TRUE(view->sheet()->SetActivePage(&item));
    const int row = item.citationList->FindItemByData(citation);
    ASSERT_GE(row, 0);
    // The resource holds the words of the credibility choice separated by semicolons, so part 2 is
    // the word for index 2, the one chosen above.
    EXPECT_EQ(item.citationList->GetItemText(row, CCitDataItemPage::kColCredibility),
        ResString(41494).split(QLatin1Char(';')).value(2));
    EXPECT_EQ(item.citationList->GetItemText(row, CCitDataItemPage::kColSourceId), QString::number(source));
    // The view's own saves left the citation's stamps alone.
    EXPECT_EQ(column(QStringLiteral("Change Date")), stamp);
}

TEST_F(CitationsViewTest, AnUnchangedSaveWritesNothing)
{
    // A credibility the choice cannot show exactly, and a support never set.
    db->Execute(QStringLiteral("UPDATE [Citations] SET [Credibility] = 30, [Support] = 0 WHERE [ID] = ?"), {citation});
    CCitationsView* view = OpenFromBrowser(citation);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->sheet()->SetActivePage(view->generalPage()));
    // The stored 30 has no entry of its own and shows as index 3. Writing the choice back would
    // turn 30 into 50, which the save must not do while the user has chosen nothing.
    EXPECT_EQ(view->generalPage()->credibilityCombo->GetCurSel(), 3); // shown as 50
    WriteFaultInjector faults(*db);
    // Armed only once the window is open and the page shown, so the count covers SaveRecord alone.
    faults.Arm(0);
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(faults.Writes(), 0);
    EXPECT_EQ(column(QStringLiteral("Credibility")).toInt(), 30);
    EXPECT_EQ(column(QStringLiteral("Support")).toInt(), 0);
}

TEST_F(CitationsViewTest, OnlyWhereInSourceAndTextEditsStampTheCitation)
{
    // Known values are planted for researcher and date, so that any stamping shows as a difference
    // from 77 and 1000.5.
    db->Execute(QStringLiteral("UPDATE [Citations] SET [Researcher] = 77, [Change Date] = 1000.5 WHERE [ID] = ?"), {citation});
    const QVariant storedDate = column(QStringLiteral("Change Date"));
    CCitationsView* view = OpenFromBrowser(citation);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->sheet()->SetActivePage(view->generalPage()));
    CCitGeneralPage& general = *view->generalPage();
    // Index 1 of the support choice is stored as 4. Support is an assessment and not an edit of
    // the citation's text, so the stamps must stay.
    Choose(general.supportCombo, 1);
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(column(QStringLiteral("Support")).toInt(), 4);
    EXPECT_EQ(column(QStringLiteral("Researcher")).toInt(), 77);
    EXPECT_EQ(column(QStringLiteral("Change Date")), storedDate);

    ASSERT_TRUE(view->GoToRecord(citation, true));
    general.whereEdit->setText(QStringLiteral("Baptisms, 1850, entry 12"));
    // Setting the text from code moves no focus, so the step that follows a user leaving the field
    // is called directly.
    general.LeaveWhereInSource();
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(column(QStringLiteral("Where In Source")).toString(), QStringLiteral("Baptisms, 1850, entry 12"));
    EXPECT_NE(column(QStringLiteral("Researcher")).toInt(), 77);
    EXPECT_NE(column(QStringLiteral("Change Date")), storedDate);
}

TEST_F(CitationsViewTest, SavingAllPagesIsAllOrNothingAtEveryRowWrite)
{
    CCitationsView* view = OpenFromBrowser(citation);
    ASSERT_NE(view, nullptr);
    // Numbers the tries, and the number goes into the typed texts. The checks at the end can thus
    // tell the values of the last try from those of an earlier one.
    int run = 0;
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        ++run;
        // Each try starts afresh: what the try before left unsaved is dropped, the set is reopened
        // and the citation shown again. Otherwise the marked passages of a failed try could add to
        // those of the next.
        view->CancelRecord();
        view->citations()->Reopen();
        if (!view->GoToRecord(citation, true) || !view->sheet()->SetActivePage(view->generalPage()))
            return false;
        CCitGeneralPage& general = *view->generalPage();
        Choose(general.credibilityCombo, 4);
        general.generalNote->setPlainText(QStringLiteral("Checked against the register, pass %1.").arg(run));
        general.whereEdit->setText(QStringLiteral("Baptisms, 1850, pass %1").arg(run));
        if (!view->sheet()->SetActivePage(view->excerptsPage()))
            return false; // leaving the general page wrote its note: the try failed there
        // Two ranges that do not touch, 0 to 5 and 20 to 30, so they stay two excerpts and do not
        // merge into one.
        SelectText(view->excerptsPage()->sourceText, 0, 5);
        view->excerptsPage()->AddExcerpt();
        SelectText(view->excerptsPage()->sourceText, 20, 30);
        view->excerptsPage()->AddExcerpt();
        if (!view->sheet()->SetActivePage(view->formattingPage()))
            return false;
        // The texts are read-only until edit mode is on; in it they hold the source's raw citation
        // texts instead of the finished footnotes.
        view->formattingPage()->SetEditMode(true);
        view->formattingPage()->texts.at(CCitFormattingPage::kShortFootnote)->setPlainText(
            QStringLiteral("Ashby registers, pass %1").arg(run));
        return view->SaveRecord();
    });
    EXPECT_GE(writes, 4); // the note, two excerpts, the source and the citation
    EXPECT_EQ(column(QStringLiteral("Credibility")).toInt(), 25);
    EXPECT_EQ(column(QStringLiteral("Where In Source")).toString(), QStringLiteral("Baptisms, 1850, pass %1").arg(run));
    // Exactly two: a failed try must not leave an excerpt behind that the next one would add to.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Excerpts] WHERE [Citation Ref] = ?"), {citation}).toInt(), 2);
    // Bit 16 of the source's flags goes with a short footnote text of its own, as bit 4 does with
    // the bibliography text.
    EXPECT_EQ(value(QStringLiteral("SELECT [Flags] & 16 FROM [Sources] WHERE [ID] = ?"), {source}).toInt(), 16);
    EXPECT_TRUE(value(QStringLiteral("SELECT [Secondary Citation Text] FROM [Sources] WHERE [ID] = ?"), {source})
                    .toString()
                    .contains(QStringLiteral("pass %1").arg(run)));
    // Notes of several kinds of record share one table, so the reference is matched together with
    // the type 'T', under which the citation's note is kept.
    EXPECT_TRUE(value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'T' AND [Ref] = ?"), {citation})
                    .toString()
                    .contains(QStringLiteral("pass %1").arg(run)));
}

// Typed once: every failed save keeps what was typed on the shown page,
// on a page left before and in the pages' rows, so that the next save
// writes all of it.
TEST_F(CitationsViewTest, AFailedSaveKeepsEverythingTypedForTheNextSave)
{
    CCitationsView* view = OpenFromBrowser(citation);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->sheet()->SetActivePage(view->generalPage()));
    CCitGeneralPage& general = *view->generalPage();
    Choose(general.credibilityCombo, 4);
    general.whereEdit->setText(QStringLiteral("Baptisms, 1850, entry 3"));
    // Leaves the general page with its credibility and place in the source still unsaved, so the
    // later save has to gather them from a page no longer shown.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->formattingPage()));
    view->formattingPage()->SetEditMode(true);
    view->formattingPage()->texts.at(CCitFormattingPage::kShortFootnote)->setPlainText(QStringLiteral("Ashby registers, once"));
    // Typed after the general page was left. Leaving that page writes its note, so setting it only
    // now keeps it pending for SaveRecord.
    general.generalNote->setPlainText(QStringLiteral("Checked against the register once."));
    // The action only saves and types nothing again, unlike the test before. The texts can reach
    // the database only if the failed tries have kept them.
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] { return view->SaveRecord(); }, QStringLiteral("typed once"));
    EXPECT_GE(writes, 2);
    EXPECT_EQ(column(QStringLiteral("Credibility")).toInt(), 25);
    EXPECT_EQ(column(QStringLiteral("Where In Source")).toString(), QStringLiteral("Baptisms, 1850, entry 3"));
    EXPECT_TRUE(value(QStringLiteral("SELECT [Secondary Citation Text] FROM [Sources] WHERE [ID] = ?"), {source})
                    .toString()
                    .contains(QStringLiteral("Ashby registers, once")));
}

TEST_F(CitationsViewTest, TheListEditsSiblingsAndRenumbersThem)
{
    // The added citations get the same individual, event and code as the shown one, which makes
    // them its siblings in the list.
    const int person = value(QStringLiteral("SELECT [Ind Ref] FROM [Citations] WHERE [ID] = ?"), {citation}).toInt();
    const int second = AddCitationOf(kItemEvent, event, person, source);
    const int third = AddCitationOf(kItemEvent, event, person, 0);
    CCitationsView* view = OpenFromBrowser(citation);
    ASSERT_NE(view, nullptr);
    CCitDataItemPage& item = *view->dataItemPage();
    ASSERT_EQ(item.citationList->GetItemCount(), 4); // three and the new-row line
    const int secondRow = item.citationList->FindItemByData(second);
    ASSERT_GE(secondRow, 0);
    // A sibling's credibility chosen by word, its support typed.
    EXPECT_TRUE(item.CommitCell(secondRow, CCitDataItemPage::kColCredibility, ResString(41494).split(QLatin1Char(';')).value(3)));
    // Part 3 of the word list is stored as 50. The cell is written as soon as it is committed,
    // with no SaveRecord in between, and to the sibling's row, not the shown one's.
    EXPECT_EQ(column(QStringLiteral("Credibility"), second).toInt(), 50);
    // The typed number counts from 1 where the choice counts from 0: "2" stores 4, the same as
    // index 1 on the general page. The row is looked up by id again because a commit may have
    // filled the list anew.
    EXPECT_TRUE(item.CommitCell(item.citationList->FindItemByData(second), CCitDataItemPage::kColSupport, QStringLiteral("2")));
    EXPECT_EQ(column(QStringLiteral("Support"), second).toInt(), 4);
    // A number outside the list's range is refused, never wrapped.
    EXPECT_FALSE(item.CommitCell(item.citationList->FindItemByData(second), CCitDataItemPage::kColSupport, QStringLiteral("9")));
    EXPECT_EQ(column(QStringLiteral("Support"), second).toInt(), 4);
    // The cell must fall back to the stored value and not keep the refused 9.
    EXPECT_EQ(item.citationList->GetItemText(item.citationList->FindItemByData(second), CCitDataItemPage::kColSupport),
        QStringLiteral("2"));
    EXPECT_EQ(column(QStringLiteral("Credibility")).toInt(), 0); // the shown one untouched
    EXPECT_EQ(item.citationList->GetItemText(item.citationList->FindItemByData(third), CCitDataItemPage::kColSource),
        ResString(1795));

    // Dragged into a new order: [Sequence] follows the list from 0.
    ASSERT_TRUE(item.RenumberSequence({second, third, citation}));
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(column(QStringLiteral("Sequence"), second).toInt(), 0);
    EXPECT_EQ(column(QStringLiteral("Sequence"), third).toInt(), 1);
    EXPECT_EQ(column(QStringLiteral("Sequence")).toInt(), 2);

    // The general page steps through them in that order.
    ASSERT_TRUE(view->GoToRecord(citation, true));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->generalPage()));
    CCitGeneralPage& general = *view->generalPage();
    EXPECT_TRUE(general.siblingScroll->isVisible());
    // Positions count from 1 while [Sequence] counts from 0: the shown citation has sequence 2 and
    // so stands at 3.
    EXPECT_EQ(general.siblingPosition(), 3);
    EXPECT_FALSE(general.StepToSibling(99)); // "bottom": the last, the shown one
    // Position 2 is the citation with sequence 1, the third one added.
    ASSERT_TRUE(general.StepToSibling(2));
    EXPECT_EQ(view->GetShownID(), third);
    ASSERT_TRUE(view->sheet()->SetActivePage(view->excerptsPage()));
    // Steps by an offset from the shown citation, unlike StepToSibling, which takes a position.
    // From sequence 1 one step leads to 2, and the next wraps round to 0.
    ASSERT_TRUE(view->excerptsPage()->siblings->Step(1));
    EXPECT_EQ(view->GetShownID(), citation);
    ASSERT_TRUE(view->excerptsPage()->siblings->Step(1)); // next after the last: the first
    EXPECT_EQ(view->GetShownID(), second);
}

TEST_F(CitationsViewTest, ANameTypedOnTheNamesPageIsAddedAndCited)
{
    const int person = value(QStringLiteral("SELECT [Ind Ref] FROM [Citations] WHERE [ID] = ?"), {citation}).toInt();
    const int namesBefore = value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Ind ID] = ?"), {person}).toInt();
    CCitationsView* view = OpenFromBrowser(citation);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->sheet()->SetActivePage(view->namesPage()));
    CCitNamesPage& names = *view->namesPage();
    EXPECT_FALSE(names.individuals.at(0)->text().isEmpty());
    EXPECT_EQ(names.nameCombos.at(0)->GetCount(), namesBefore);
    // The selection is dropped before the text is set, so the typed name cannot be taken for the
    // entry chosen before.
    names.nameCombos.at(0)->SetCurSel(-1);
    names.nameCombos.at(0)->setEditText(QStringLiteral("Johannes /Smyth/"));
    ASSERT_TRUE(view->SaveRecord());
    // The highest id is the name just added; the principal flag comes along to show that a name
    // typed here does not become the principal one.
    const QList<QVariantList> added = db->Query(
        QStringLiteral("SELECT [ID], [Principal] FROM [Individual Names] WHERE [Ind ID] = ? ORDER BY [ID] DESC LIMIT 1"), {person});
    ASSERT_EQ(added.size(), 1);
    const int name = added[0][0].toInt();
    EXPECT_EQ(added[0][1].toInt(), 0);
    EXPECT_EQ(column(QStringLiteral("Name Ref")).toInt(), name);
    // The new name must also be cited, with code 3 for a name, from the same source as the
    // baptism. Exactly one such row may exist.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Citations] WHERE [Data Item Code] = 3 AND [Data Item Ref] = ? "
                                   "AND [Source Ref] = ?"),
                  {name, source})
                  .toInt(),
        1);
    EXPECT_EQ(column(QStringLiteral("Name Ref2")).toInt(), 0);

    // A citation of a name has no names to choose: the page is disabled.
    const int nameCitation = value(QStringLiteral("SELECT [ID] FROM [Citations] WHERE [Data Item Code] = 3 AND [Data Item Ref] = ?"),
        {name}).toInt();
    // Leaves the names page first, since the next record disables it.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->dataItemPage()));
    ASSERT_TRUE(view->GoToRecord(nameCitation, true));
    // Tab 3 is the names page. It is enabled again when the citation of the event returns, so the
    // state follows the record shown.
    EXPECT_FALSE(view->sheet()->GetTabControl()->IsTabEnabled(3));
    ASSERT_TRUE(view->GoToRecord(citation, true));
    EXPECT_TRUE(view->sheet()->GetTabControl()->IsTabEnabled(3));
}

TEST_F(CitationsViewTest, TheHeaderGoesToATypedIdOrReference)
{
    CCitationsView* view = OpenFromBrowser(citation);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->GoToTypedId(QStringLiteral("999999")));
    EXPECT_EQ(services.messages().LastText(), QStringLiteral("There is no record with the ID 999999."));
    EXPECT_EQ(view->GetShownID(), citation);
    const int other = value(QStringLiteral("SELECT max([ID]) FROM [Citations]")).toInt();
    // Without a second citation the next step would go to the record already shown and prove
    // nothing.
    ASSERT_NE(other, citation);
    EXPECT_TRUE(view->GoToTypedId(QString::number(other)));
    EXPECT_EQ(view->GetShownID(), other);
    // A reference that names nothing: the text is shown as typed.
    EXPECT_FALSE(view->GoToTypedReference(QStringLiteral("Nobody {\\b x}: birth")));
    // The typed braces and backslash are escaped, never read as markup.
    EXPECT_TRUE(services.messages().LastText().contains(QStringLiteral("Nobody ||{\\b x||}"))) << services.messages().LastText().toStdString();
    // A failed search leaves the shown record as it was, here the one reached by its id.
    EXPECT_EQ(view->GetShownID(), other);
    EXPECT_FALSE(view->IsCommandEnabled(kCmdNewRecord));
}

TEST_F(CitationsViewTest, TheBrowseButtonRunsTheCitationPickerOverTheBrowseList)
{
    CCitationsView* view = OpenFromBrowser(citation);
    ASSERT_NE(view, nullptr);
    const int other = value(QStringLiteral("SELECT max([ID]) FROM [Citations]")).toInt();
    ASSERT_NE(other, citation);
    QString caption;
    bool browseMode = false;
    bool citationPicker = false;
    // The user narrows the list to two citations and keeps it, standing on
    // the second.
    view->SetPickerRunner([&](CPickDialog& picker) {
        // Stands in for running the dialog: it notes how the view has set up the picker and then
        // answers as a user would. The picker is not created here, so only what the view itself
        // has set is seen.
        caption = picker.m_Caption;
        browseMode = picker.m_BrowseListMode;
        citationPicker = dynamic_cast<CCitationPickDialog*>(&picker) != nullptr;
        *picker.m_ResultIDs = {citation, other};
        picker.m_ListedIDs = {citation, other};
        picker.m_ChosenID = other;
        // This answer means that the list is kept. The view then goes to the chosen id, which is
        // why the other citation is shown afterwards.
        return int(CPickDialog::kPickList);
    });
    EXPECT_TRUE(view->OnCommand(kCmdBrowseList));
    EXPECT_TRUE(citationPicker);
    EXPECT_TRUE(browseMode);
    EXPECT_EQ(caption, QStringLiteral("Citations: %1").arg(citation));
    EXPECT_EQ(view->GetShownID(), other);
}

TEST_F(CitationsViewTest, TheFormattingPageGivesTheSourceTextsOfItsOwnAndBack)
{
    CCitationsView* view = OpenFromBrowser(citation);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->sheet()->SetActivePage(view->formattingPage()));
    CCitFormattingPage& formatting = *view->formattingPage();
    formatting.SetEditMode(true);
    ASSERT_TRUE(formatting.editMode());
    // In edit mode the box shows the template's field text, not the finished title, as long as the
    // source has no text of its own.
    EXPECT_EQ(formatting.texts.at(CCitFormattingPage::kBibliography)->toPlainText(), QStringLiteral("[SOURCE TITLE]"));
    EXPECT_FALSE(formatting.ownChoices.at(CCitFormattingPage::kBibliography)->isChecked());
    formatting.texts.at(CCitFormattingPage::kBibliography)->setPlainText(QStringLiteral("St Helen's registers"));
    // Changing the text is enough to mark it as the source's own; the choice is not ticked
    // separately.
    EXPECT_TRUE(formatting.ownChoices.at(CCitFormattingPage::kBibliography)->isChecked());
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(value(QStringLiteral("SELECT [Flags] & 4 FROM [Sources] WHERE [ID] = ?"), {source}).toInt(), 4);
    ASSERT_TRUE(view->GoToRecord(citation, true));
    formatting.SetEditMode(false);
    EXPECT_TRUE(formatting.texts.at(CCitFormattingPage::kBibliography)->toPlainText().contains(QStringLiteral("St Helen's registers")));
    // Back to the template's text.
    formatting.SetEditMode(true);
    // Going back to the template takes effect at once: the flag and the column are checked with no
    // SaveRecord between.
    ASSERT_TRUE(formatting.UseTemplateText(CCitFormattingPage::kBibliography));
    EXPECT_EQ(value(QStringLiteral("SELECT [Flags] & 4 FROM [Sources] WHERE [ID] = ?"), {source}).toInt(), 0);
    // The source's own text is removed as NULL, and not kept behind a cleared flag.
    EXPECT_TRUE(value(QStringLiteral("SELECT [Bibliography Text] FROM [Sources] WHERE [ID] = ?"), {source}).isNull());
    EXPECT_EQ(formatting.texts.at(CCitFormattingPage::kBibliography)->toPlainText(), QStringLiteral("[SOURCE TITLE]"));
}

TEST_F(CitationsViewTest, TheFrameMakesTheWindowByItsViewKind)
{
    const CFrameHost::ViewFactory make = CFrameHost::ViewFactoryOf(kViewCitations);
    ASSERT_TRUE(make);
    // The widget comes from the factory without a parent, so the test owns it and deletes it at
    // the end.
    std::unique_ptr<QWidget> made(make(&doc, kViewCitations));
    auto* opened = qobject_cast<CCitationsView*>(made.get());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->viewKind(), kViewCitations);
    ASSERT_TRUE(opened->GoToRecord(citation, true));
    // Showing a record also notes it in the document under the view's kind.
    EXPECT_EQ(doc.GetLastRecordID(kViewCitations), citation);
}

TEST_F(CitationsViewTest, TheOwnerFieldOpensThePlaceOrMediaRecordCited)
{
    // The two record windows are made by factories that this test registers itself, before the
    // owner field is asked to open them.
    PlaceViews::RegisterViews();
    MediaViews::RegisterViews();
    const int place = value(QStringLiteral("SELECT min([Place ID]) FROM [Place Names]")).toInt();
    ASSERT_GT(place, 0);
    db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name]) VALUES ('Portrait of the family')"));
    const int media = value(QStringLiteral("SELECT max([ID]) FROM [Multimedia]")).toInt();
    ASSERT_GT(media, 0);
    // The id of the place is passed both as the item and in the person's position; the media
    // citation below does the same.
    const int placeCitation = AddCitationOf(kItemPlaceRecord, place, place, source);
    const int mediaCitation = AddCitationOf(kItemMedia, media, media, source);
    const struct {
        int citation;
        int viewKind;
        int record;
    } table[] = {{placeCitation, kViewPlaces, place}, {mediaCitation, kViewMedia, media}};
    for (const auto& row : table) {
        CCitationsView* view = OpenFromBrowser(row.citation);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->sheet()->SetActivePage(view->dataItemPage()));
        ASSERT_TRUE(view->dataItemPage()->OpenOwner()) << row.viewKind;
        // Asked without kViewCreate, unlike the browser above, so it is the window opened by
        // OpenOwner that is looked up and not a new one.
        auto* opened = qobject_cast<CMyDaoRecordView*>(frame->OpenView(row.viewKind, &doc, 0));
        ASSERT_NE(opened, nullptr) << row.viewKind;
        EXPECT_EQ(opened->viewKind(), row.viewKind);
        EXPECT_EQ(opened->GetShownID(), row.record) << row.viewKind;
    }
    // The factories are registered on the class and not on a frame, so they would outlive this
    // test; null takes them out again.
    CFrameHost::RegisterViewFactory(kViewPlaces, nullptr);
    CFrameHost::RegisterViewFactory(kViewMedia, nullptr);
}

TEST_F(CitationsViewTest, TheBrowsePickerKeepsItsExtraFiltersBetweenRuns)
{
    CCitationsView* view = OpenFromBrowser(citation);
    ASSERT_NE(view, nullptr);
    int run = 0;
    // Neither -1 for no selection nor a position in the list, so a second run that never came
    // about would show.
    int restoredKind = -2;
    QString restoredCount;
    QList<int> listed;
    view->SetPickerRunner([&](CPickDialog& dialog) {
        // The cast relies on the view using the citation picker for its browse list, which the
        // test of the browse button checks.
        auto& picker = static_cast<CCitationPickDialog&>(dialog);
        if (!picker.Create())
            return 0;
        if (++run == 1) {
            // The user narrows the list to the citations of events cited once.
            picker.kindChoice()->setCurrentIndex(kItemEvent + 1);
            picker.countCondition()->setText(QStringLiteral("1"));
            picker.RefreshList(true);
            picker.RefreshList(false);
            listed = picker.m_ListedIDs;
            // Ends the picker as its select button does; its result is the one for a kept list, as
            // the check after the run shows.
            picker.OnSelect();
            return picker.result();
        }
        // Read straight after Create, before this run has set any filter, so whatever stands here
        // was put back by the view.
        restoredKind = picker.kindChoice()->currentIndex();
        restoredCount = picker.filter().countCondition;

        listed = picker.m_ListedIDs;
        return int(CPickDialog::kPickCancel);
    });
    EXPECT_EQ(view->EditBrowseListWithPicker(), int(CPickDialog::kPickList));
    ASSERT_FALSE(listed.isEmpty());
    // A copy is needed because the second run overwrites the list.
    const QList<int> first = listed;
    EXPECT_EQ(view->browseIds(), first);
    view->EditBrowseListWithPicker();
    EXPECT_EQ(restoredKind, kItemEvent + 1);
    EXPECT_EQ(restoredCount, QStringLiteral("1"));
    // The restored filters must also have been applied: the second picker lists the same citations
    // without a refresh from the test.
    EXPECT_EQ(listed, first);
}
