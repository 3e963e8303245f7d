// The record view base over a real database file: moving through a browse
// list and the table, saving before every move, refusing to move while a page
// is invalid, new records, deletes, update hints, and a record that cannot
// be edited.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "ResearchersTestView.h"
#include "database/MarkedRecords.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/MemorySet.h"
#include "model/ResearchersSet.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbStatement.h"
#include "prefs/OptionsDoc.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"
#include "ui/ActivationFlags.h"
#include "ui/Commands.h"
#include "ui/controls/ColorTabCtrl.h"
#include "ui/PickDialog.h"
#include "ui/RecordViewCommands.h"
#include "ui/controls/ViewButton.h"
#include "model/RecordTypes.h"

#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

// Runs the record view against a real database file that is new for each test and holds four
// researchers: Ann, Bea, Cai and Dee, with their ids in that order in ids[0] to ids[3]. A test
// opens the view, types into its page fields or calls its commands, and then compares two sides:
// what the view shows and what a separate recordset reads back from the same database. Questions
// and error messages go to a scripted message service, so a test queues the answer first and
// inspects the recorded messages afterwards. Host hooks and activation flags are shared beyond the
// fixture, so a test that sets them resets them itself.
class RecordViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The options are in place before the document is created. They are a member of the
        // fixture handed over by address, which is why TearDown takes the pointer back.
        SetOptionsDoc(&options);
        ASSERT_TRUE(doc.OnNewDocument(dir.filePath(QStringLiteral("View.tdb"))));
        for (const char* name : {"Ann", "Bea", "Cai", "Dee"})
            ids.append(AddResearcher(QString::fromLatin1(name)));
    }
    // The order matters: the view was built on the document and goes first, then the document
    // closes, and only then are the options withdrawn.
    void TearDown() override
    {
        view.reset();
        doc.OnCloseDocument();
        SetOptionsDoc(nullptr);
    }

    // Writes the row through a recordset of its own, so an open view learns of it only by a hint
    // or a reload. The set is moved to the last modified bookmark before m_ID is read, so that the
    // id returned belongs to the row just added.
    int AddResearcher(const QString& name)
    {
        CResearchersSet set(doc.GetDatabase());
        set.m_UpdateOptions |= CResearchersSet::kUpdateNameAsSet;
        set.Open();
        set.AddNew();
        set.m_Name = name;
        set.Update();
        set.SetBookmark(set.GetLastModifiedBookmark());
        return set.m_ID;
    }
    // The stored [Name] of a researcher; "<none>" when the row is gone.
    QString StoredName(int id)
    {
        // A recordset opened anew for each question reads the table itself. Asking the view's own
        // set would also return values that were typed but not yet written.
        CResearchersSet set(doc.GetDatabase());
        set.Open();
        return set.FindByID(id) ? set.m_Name : QStringLiteral("<none>");
    }
    QString StoredRfn(int id)
    {
        CResearchersSet set(doc.GetDatabase());
        set.Open();
        return set.FindByID(id) ? set.m_RFN : QStringLiteral("<none>");
    }
    long StoredCount()
    {
        CResearchersSet set(doc.GetDatabase());
        set.Open();
        return set.GetRecordCount();
    }
    // The view gets a size but is not shown, so a test that depends on focus or on delivered key
    // events has to call show() itself. OnInitialUpdate is called by hand and loads the first
    // record. The reference returned is valid until view is reset or Open runs again.
    CResearchersTestView& Open()
    {
        view = std::make_unique<CResearchersTestView>(doc);
        view->resize(600, 400);
        view->OnInitialUpdate();
        return *view;
    }
    ScriptedMessageService& messages() { return services.messages(); }

    // Members are destroyed in reverse order: the view goes before the document, the document
    // before the services, and the directory with the database file last. Keep dir first and view
    // last when adding a member.
    QTemporaryDir dir;
    COptionsDoc options;
    ScopedAppServices services;
    CTamrixDoc doc;
    QList<int> ids;
    std::unique_ptr<CResearchersTestView> view;
};

TEST_F(RecordViewTest, OpensOnTheFirstRecordWithItsNumberNameAndPage)
{
    CResearchersTestView& v = Open();
    EXPECT_EQ(v.GetShownID(), ids[0]);
    EXPECT_EQ(v.general->name->text(), QStringLiteral("Ann"));
    EXPECT_EQ(v.numberField()->text(), QString::number(ids[0]));
    EXPECT_EQ(v.nameField()->text(), QStringLiteral("Ann"));
    EXPECT_TRUE(v.general->holdsData());
    // Only the first page has been activated so far; a page takes its data when it is first shown,
    // not when the view opens.
    EXPECT_FALSE(v.details->holdsData()) << "a page never activated holds nothing";
    EXPECT_FALSE(v.IsCommandEnabled(kCmdPreviousRecord));
    EXPECT_TRUE(v.IsCommandEnabled(kCmdNextRecord));
}

// Each row: the command and the browse cursor and shown name it leads to,
// starting from the list [Dee, Ann, Cai] on its first entry.
TEST_F(RecordViewTest, WalksTheBrowseListAndStopsAtItsEnds)
{
    CResearchersTestView& v = Open();
    // Ann is already shown and stands second in this list, so the cursor starts at 1 and the
    // record does not change. The first step below then takes it from 1 to 0.
    v.SetBrowseIds({ids[3], ids[0], ids[2]});
    ASSERT_TRUE(v.isBrowseActive());
    EXPECT_TRUE(v.browseButton()->GetCheck());
    EXPECT_EQ(v.GetShownID(), ids[0]) << "the shown record is in the list: it stays";
    EXPECT_EQ(v.browseCursor(), 1);
    struct Step {
        int command;
        int cursor;
        const char* name;
        bool nextEnabled;
        bool prevEnabled;
    };
    // The second and the fifth step issue a command that is disabled at that point. Previous at
    // cursor 0 stays at 0 and Next at cursor 2 stays at 2, so the list neither wraps around nor
    // runs on into the table.
    const Step steps[] = {
        {kCmdFirstRecord, 0, "Dee", true, false},
        {kCmdPreviousRecord, 0, "Dee", true, false},
        {kCmdNextRecord, 1, "Ann", true, true},
        {kCmdNextRecord, 2, "Cai", false, true},
        {kCmdNextRecord, 2, "Cai", false, true},
        {kCmdPreviousRecord, 1, "Ann", true, true},
        {kCmdLastRecord, 2, "Cai", false, true},
    };
    for (const Step& step : steps) {
        v.OnMove(step.command);
        EXPECT_EQ(v.browseCursor(), step.cursor) << "after command " << step.command;
        EXPECT_EQ(v.general->name->text(), QString::fromLatin1(step.name));
        EXPECT_EQ(v.IsCommandEnabled(kCmdNextRecord), step.nextEnabled);
        // Last is enabled exactly when Next is, and First exactly when Previous is, so one flag
        // for each direction covers the four commands.
        EXPECT_EQ(v.IsCommandEnabled(kCmdLastRecord), step.nextEnabled);
        EXPECT_EQ(v.IsCommandEnabled(kCmdPreviousRecord), step.prevEnabled);
        EXPECT_EQ(v.IsCommandEnabled(kCmdFirstRecord), step.prevEnabled);
    }
    // With the list in force the caption carries its three entries, not the four records of the
    // table.
    EXPECT_NE(v.frameTitle().indexOf(QStringLiteral("3")), -1) << v.frameTitle().toStdString();
    v.ClearBrowseList();
    EXPECT_FALSE(v.browseButton()->GetCheck());
    EXPECT_EQ(v.browseCursor(), -1);
}

TEST_F(RecordViewTest, WalksTheTableWithoutABrowseList)
{
    CResearchersTestView& v = Open();
    // Four moves from Ann over four rows: the first three reach Bea, Cai and Dee, and the fourth
    // finds no further row and stays on Dee instead of opening a blank record.
    const char* expected[] = {"Bea", "Cai", "Dee", "Dee"};
    for (const char* name : expected) {
        v.OnMove(kCmdNextRecord);
        EXPECT_EQ(v.general->name->text(), QString::fromLatin1(name));
    }
    EXPECT_FALSE(v.IsCommandEnabled(kCmdNextRecord));
    v.OnMove(kCmdFirstRecord);
    EXPECT_EQ(v.GetShownID(), ids[0]);
    v.OnMove(kCmdLastRecord);
    EXPECT_EQ(v.GetShownID(), ids[3]);
}

TEST_F(RecordViewTest, SavesTheTypedTextBeforeEveryMove)
{
    CResearchersTestView& v = Open();
    v.SetBrowseIds({ids[0], ids[1]});
    v.general->name->setText(QStringLiteral("Annie"));
    ASSERT_TRUE(v.OnMove(kCmdNextRecord));
    EXPECT_EQ(StoredName(ids[0]), QStringLiteral("Annie"));
    // Guards the order of save and move: if the recordset moved first, the typed "Annie" would
    // land in Bea's row.
    EXPECT_EQ(StoredName(ids[1]), QStringLiteral("Bea")) << "the record moved to is untouched";
    v.general->name->setText(QStringLiteral("Beatrix"));
    // Dee is not in the browse list of Ann and Bea, so this covers a jump out of the list; it has
    // to save Bea just as a step inside the list does.
    ASSERT_TRUE(v.GoToRecord(ids[3], false));
    EXPECT_EQ(StoredName(ids[1]), QStringLiteral("Beatrix"));
    EXPECT_EQ(v.general->name->text(), QStringLiteral("Dee"));
    // Still four rows: both saves changed an existing row and added none.
    EXPECT_EQ(StoredCount(), 4);
}

TEST_F(RecordViewTest, AnInvalidPageStopsEveryMoveAndKeepsWhatWasTyped)
{
    CResearchersTestView& v = Open();
    v.SetBrowseIds({ids[0], ids[1]});
    // The field with the check is on the second page, so that page has to be active for its
    // invalid text to count.
    ASSERT_TRUE(v.sheet()->SetActivePage(1));
    // The check rejects "12x" and accepts the "123" typed further down. Each way out is then tried
    // in turn: move, jump, new record, close and page change. Each must return false before
    // anything has been changed.
    v.details->rfn->setText(QStringLiteral("12x"));
    EXPECT_FALSE(v.OnMove(kCmdNextRecord));
    EXPECT_FALSE(v.GoToRecord(ids[2], false));
    EXPECT_FALSE(v.OnRecordNew());
    EXPECT_FALSE(v.PrepareClose());
    EXPECT_FALSE(v.sheet()->SetActivePage(0)) << "the page refuses to be left";
    // The same page change asked for through the tab control, as a click on a tab would; the tab
    // must not move ahead of the sheet.
    EXPECT_FALSE(v.sheet()->GetTabControl()->SelectTab(0));
    EXPECT_EQ(v.sheet()->GetActiveIndex(), 1);
    EXPECT_EQ(v.GetShownID(), ids[0]);
    EXPECT_EQ(v.browseCursor(), 0);
    EXPECT_EQ(v.details->rfn->text(), QStringLiteral("12x"));
    EXPECT_TRUE(v.details->holdsData());
    EXPECT_EQ(StoredRfn(ids[0]), QString());

    // Once the text is valid the same move succeeds and writes it, so the refusals above left the
    // view usable.
    v.details->rfn->setText(QStringLiteral("123"));
    EXPECT_TRUE(v.OnMove(kCmdNextRecord));
    EXPECT_EQ(StoredRfn(ids[0]), QStringLiteral("123"));
    EXPECT_EQ(v.GetShownID(), ids[1]);
}

TEST_F(RecordViewTest, GoingToAMissingRecordSaysSoAndKeepsTheShownOne)
{
    CResearchersTestView& v = Open();
    ASSERT_TRUE(v.GoToRecord(ids[2], false));
    messages().Clear();
    // No row has the id 9999. The view has to come back to Cai with its fields intact, and one
    // message is expected because the second argument does not ask for quiet.
    EXPECT_FALSE(v.GoToRecord(9999, false));
    EXPECT_EQ(messages().Messages().size(), 1);
    EXPECT_EQ(v.GetShownID(), ids[2]);
    EXPECT_EQ(v.general->name->text(), QStringLiteral("Cai"));
    messages().Clear();
    EXPECT_FALSE(v.GoToRecord(9999, true));
    EXPECT_TRUE(messages().Messages().isEmpty()) << "quiet";
}

TEST_F(RecordViewTest, StartsAndCommitsANewRecordAndDropsAnUntouchedOne)
{
    CResearchersTestView& v = Open();
    ASSERT_TRUE(v.OnRecordNew());
    EXPECT_TRUE(v.IsAddingRecord());
    // A new record has no id until it is written, so 0 stands for "being added". The header's name
    // field is disabled meanwhile, as there is no stored record to name.
    EXPECT_EQ(v.GetShownID(), 0);
    EXPECT_TRUE(v.general->name->text().isEmpty());
    EXPECT_FALSE(v.nameField()->isEnabled());
    // Nothing typed: moving away writes nothing.
    v.OnMove(kCmdFirstRecord);
    EXPECT_EQ(StoredCount(), 4);

    // The first new record was dropped when the view moved away, so this starts a second one. This
    // time the typed text makes SaveRecord write a row.
    ASSERT_TRUE(v.OnRecordNew());
    v.general->name->setText(QStringLiteral("Eve"));
    v.general->surname->setText(QStringLiteral("Stone"));
    ASSERT_TRUE(v.SaveRecord());
    EXPECT_EQ(StoredCount(), 5);
    const int added = v.GetShownID();
    // The id comes from the write: it was 0 before the save and is now higher than Dee's, the last
    // one given out.
    EXPECT_GT(added, ids[3]);
    EXPECT_EQ(StoredName(added), QStringLiteral("Eve"));
    EXPECT_EQ(v.numberField()->text(), QString::number(added));
}

TEST_F(RecordViewTest, CommitNewRecordWritesOneRowAndFailsWithoutLosingTheTypedValues)
{
    CResearchersTestView& v = Open();
    ASSERT_TRUE(v.OnRecordNew());
    // Puts the value straight into the recordset field, past the page's edit box, because
    // CommitNewRecord is called here without SaveRecord in front of it.
    v.set()->m_Name = QStringLiteral("Fay");
    {
        // The injector lives only in this block, so the second commit further down runs without
        // it. Fired() proves that the commit failed on the armed write and not for some earlier
        // reason.
        WriteFaultInjector faults(*doc.GetDatabase());
        faults.Arm(1);
        EXPECT_FALSE(v.CommitNewRecord());
        EXPECT_TRUE(faults.Fired());
    }
    EXPECT_TRUE(v.IsAddingRecord()) << "the failed record is still being added";
    EXPECT_EQ(v.set()->m_Name, QStringLiteral("Fay"));
    EXPECT_EQ(StoredCount(), 4);
    EXPECT_FALSE(messages().Messages().isEmpty()) << "the failure was reported";
    // The same record is committed again without another OnRecordNew or retyping, which works only
    // if the failure left both the adding state and the values in place.
    EXPECT_TRUE(v.CommitNewRecord());
    EXPECT_EQ(StoredCount(), 5);
    EXPECT_EQ(StoredName(v.GetShownID()), QStringLiteral("Fay"));
}

TEST_F(RecordViewTest, SavingTheRecordIsAllOrNothingUnderEveryWriteFault)
{
    CResearchersTestView& v = Open();
    int round = 0;
    // The helper runs this step repeatedly with a fault at one write after another. ShowRecord
    // comes first to reload the stored values, so a failed run leaves nothing behind in the
    // fields. The round number makes each text new, so every run has a real change to write and a
    // leftover from an earlier run cannot pass for success.
    ExpectAllOrNothingAtEveryWrite(*doc.GetDatabase(), [&] {
        v.ShowRecord();
        v.general->name->setText(QStringLiteral("Anna %1").arg(++round));
        v.general->surname->setText(QStringLiteral("Berg"));
        return v.SaveRecord();
    }, QStringLiteral("saving the shown researcher"));
    // The name stored at the end has to be the one from the last run, whose number round still
    // holds.
    EXPECT_EQ(StoredName(ids[0]), QStringLiteral("Anna %1").arg(round));
}

TEST_F(RecordViewTest, DeletesInsideTheBrowseListAndEndsItWithTheLastEntry)
{
    CResearchersTestView& v = Open();
    v.SetBrowseIds({ids[1], ids[2]});
    // Ann is not in the list of Bea and Cai, so starting it moved the view to the list's first
    // entry.
    ASSERT_EQ(v.GetShownID(), ids[1]);
    // Queues the answer to the question that OnRecordDelete asks; it has to be scripted before the
    // call.
    messages().Script({IDOK});
    v.OnRecordDelete();
    EXPECT_EQ(StoredName(ids[1]), QStringLiteral("<none>"));
    // Bea stood at index 0 of [Bea, Cai]. With her entry gone Cai slides into index 0, so the
    // cursor keeps its number but now names the next record.
    EXPECT_EQ(v.browseIds(), QList<int>({ids[2]}));
    EXPECT_EQ(v.browseCursor(), 0);
    EXPECT_EQ(v.GetShownID(), ids[2]);
    EXPECT_EQ(StoredCount(), 3);

    messages().Clear();
    messages().Script({IDOK});
    v.OnRecordDelete();
    EXPECT_EQ(StoredName(ids[2]), QStringLiteral("<none>"));
    // Deleting Cai empties the list, which ends browsing. Ann and Dee remain in the table, and the
    // view has to fall back to one of them rather than to a blank new record.
    EXPECT_FALSE(v.isBrowseActive());
    EXPECT_TRUE(v.browseIds().isEmpty());
    EXPECT_EQ(StoredCount(), 2);
    EXPECT_NE(v.GetShownID(), 0) << "the view shows a remaining record";
    EXPECT_TRUE(NoDanglingReferences(*doc.GetDatabase()));
}

// The ids of the document's browse list of the researchers (list 58).
QList<int> DocumentBrowseList(CTamrixDoc& doc)
{
    QList<int> ids;
    // Reads the list kept by the document, which is separate from the view's browseIds(); a picker
    // run has to bring both into step.
    for (qint32 id : doc.Marks().GetMemorySet(58)->GetIDs())
        ids.append(id);
    return ids;
}

// A picker run the way the user ends it: what the picker hands back is set
// on it, then its result.
struct PickerAnswer
{
    // The defaults describe a picker closed with Cancel and nothing chosen. The tests fill the
    // fields by position in braces, so their order here is part of how they are used.
    int result = CPickDialog::kPickCancel;
    int chosen = 0;
    QList<int> list;
    QString nameFilter;
    int listMode = CPickDialog::kListTable;
};

// The answer is captured by value because callers pass a temporary. The seen pointer is captured
// as it is, so the variable it points to must outlive the run.
CMyDaoRecordView::PickerRunner Answer(const PickerAnswer& answer, CPickDialog** seen = nullptr)
{
    return [answer, seen](CPickDialog& picker) {
        if (seen)
            *seen = &picker;
        picker.m_ChosenID = answer.chosen;
        picker.m_NameFilter = answer.nameFilter;
        picker.m_ListMode = answer.listMode;
        // Only a list result writes through the picker's m_ResultIDs and m_ListedIDCopy.
        // EditBrowseList must have pointed both at real lists before it calls the runner; for
        // Cancel and Clear they are not touched.
        if (answer.result == CPickDialog::kPickList) {
            picker.m_ListedIDs = answer.list;
            *picker.m_ResultIDs = answer.list;
            *picker.m_ListedIDCopy = answer.list;
        }
        return answer.result;
    };
}

TEST_F(RecordViewTest, AListHandedBackByThePickerIsBrowsedAndGivenToTheDocument)
{
    CResearchersTestView& v = Open();
    // Collects the code of each browseListChanged signal, so the test can tell how often the
    // document announced a change as well as for which list.
    QList<int> told;
    QObject::connect(&doc, &CTamrixDoc::browseListChanged, [&told](int code) { told.append(code); });
    CPickDialog picker(1697);
    CPickDialog* seen = nullptr;
    // Dee, Cai and Bea come back with Cai chosen. Cai has index 1 in that list, so the view ends
    // up at cursor 1 although it was showing Ann before the run.
    const int result = v.EditBrowseList(picker,
        Answer({CPickDialog::kPickList, ids[2], {ids[3], ids[2], ids[1]}, QStringLiteral("C"), CPickDialog::kListTable},
            &seen));
    EXPECT_EQ(result, CPickDialog::kPickList);
    ASSERT_EQ(seen, &picker);
    EXPECT_TRUE(picker.m_BrowseListMode);
    EXPECT_TRUE(picker.m_UseListAllowed);
    EXPECT_EQ(picker.m_ResultIDs, nullptr) << "no pointer into the view outlives the run";

    EXPECT_TRUE(v.isBrowseActive());
    EXPECT_TRUE(v.browseButton()->GetCheck());
    EXPECT_EQ(v.browseIds(), QList<int>({ids[3], ids[2], ids[1]}));
    EXPECT_EQ(v.browseCursor(), 1) << "on the chosen record's place in the list";
    EXPECT_EQ(v.GetShownID(), ids[2]);
    EXPECT_EQ(v.general->name->text(), QStringLiteral("Cai"));
    EXPECT_EQ(DocumentBrowseList(doc), v.browseIds());
    EXPECT_EQ(told, QList<int>({58}));

    // The list is walked as any browse list.
    EXPECT_TRUE(v.OnMove(kCmdNextRecord));
    // One step from cursor 1 reaches index 2, Bea, which is the last entry, so Next is disabled
    // afterwards.
    EXPECT_EQ(v.GetShownID(), ids[1]);
    EXPECT_FALSE(v.IsCommandEnabled(kCmdNextRecord));

    // The next run gets the saved filter back; a Cancel changes nothing.
    CPickDialog again(1697);
    // The answer names Ann as chosen, yet a Cancel has to ignore that: the view stays on Bea, the
    // list stays as it was, and the document sends no second signal.
    EXPECT_EQ(v.EditBrowseList(again, Answer({CPickDialog::kPickCancel, ids[0], {}, {}, 0}, &seen)),
        CPickDialog::kPickCancel);
    EXPECT_TRUE(again.m_SavedFilterPresent);
    // The name filter "C" was left on the first picker object. It can reach this new one only
    // because the view kept it between the two runs.
    EXPECT_EQ(again.m_SavedFilter.nameText, QStringLiteral("C"));
    EXPECT_EQ(again.m_ChosenID, ids[0]) << "what the run left";
    EXPECT_EQ(v.GetShownID(), ids[1]) << "Cancel shows the same record";
    EXPECT_EQ(v.browseIds(), QList<int>({ids[3], ids[2], ids[1]}));
    EXPECT_EQ(told.size(), 1);

    // Clear ends the list, here and in the document.
    CPickDialog clear(1697);
    // Clear changes the document's list, so a second signal with the same code is expected. Only
    // the list goes; Bea stays on show.
    EXPECT_EQ(v.EditBrowseList(clear, Answer({CPickDialog::kPickClear, ids[1], {}, {}, 0})), CPickDialog::kPickClear);
    EXPECT_FALSE(v.isBrowseActive());
    EXPECT_FALSE(v.browseButton()->GetCheck());
    EXPECT_TRUE(DocumentBrowseList(doc).isEmpty());
    EXPECT_EQ(told, QList<int>({58, 58}));
    EXPECT_EQ(v.GetShownID(), ids[1]);
}

TEST_F(RecordViewTest, AChosenRecordOutsideTheHandedListShowsTheListsFirst)
{
    CResearchersTestView& v = Open();
    CPickDialog picker(1697);
    // Ann is chosen but the list holds only Cai and Dee, so there is no place for the cursor to
    // follow; it falls back to index 0, which is Cai.
    v.EditBrowseList(picker, Answer({CPickDialog::kPickList, ids[0], {ids[2], ids[3]}, {}, CPickDialog::kListTable}));
    EXPECT_EQ(v.browseCursor(), 0);
    EXPECT_EQ(v.GetShownID(), ids[2]);

    // An empty list handed back browses nothing.
    CPickDialog empty(1697);
    // A list result without entries acts like a Clear: browsing ends, the cursor goes to -1 and
    // the document's list is emptied, while the record on show stays.
    v.EditBrowseList(empty, Answer({CPickDialog::kPickList, 0, {}, {}, CPickDialog::kListTable}));
    EXPECT_FALSE(v.isBrowseActive());
    EXPECT_EQ(v.browseCursor(), -1);
    EXPECT_TRUE(DocumentBrowseList(doc).isEmpty());
    EXPECT_EQ(v.GetShownID(), ids[2]);
}

TEST_F(RecordViewTest, ThePickerIsNotRunWhileTheRecordCannotBeSaved)
{
    CResearchersTestView& v = Open();
    ASSERT_TRUE(v.sheet()->SetActivePage(1));
    v.details->rfn->setText(QStringLiteral("12x"));
    CPickDialog picker(1697);
    bool ran = false;
    // EditBrowseList saves before it runs the picker. With the save refused it returns 0 and the
    // runner is never called, which the ran flag proves.
    EXPECT_EQ(v.EditBrowseList(picker,
                  [&ran](CPickDialog&) {
                      ran = true;
                      // The cast makes the lambda return int rather than the enumeration type.
                      return int(CPickDialog::kPickList);
                  }),
        0);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(v.isBrowseActive());
    EXPECT_EQ(v.details->rfn->text(), QStringLiteral("12x"));
    EXPECT_EQ(doc.Marks().GetMemorySet(58)->GetRowCount(), 0);
}

TEST_F(RecordViewTest, CancellingTheDeleteQuestionKeepsTheRecord)
{
    CResearchersTestView& v = Open();
    // With the Cancel answer queued, the delete must stop at the question, before it touches the
    // row or the view.
    messages().Script({IDCANCEL});
    v.OnRecordDelete();
    EXPECT_EQ(StoredCount(), 4);
    EXPECT_EQ(v.GetShownID(), ids[0]);
}

TEST_F(RecordViewTest, DeletingANewRecordCancelsItWithoutAsking)
{
    CResearchersTestView& v = Open();
    ASSERT_TRUE(v.OnRecordNew());
    v.general->name->setText(QStringLiteral("Gus"));
    // Messages from earlier steps are dropped, so an empty list after the delete means that no
    // question was asked. The typed "Gus" must not be written either: the count stays at four.
    messages().Clear();
    v.OnRecordDelete();
    EXPECT_TRUE(messages().Messages().isEmpty());
    EXPECT_EQ(StoredCount(), 4);
}

TEST_F(RecordViewTest, FollowsMarkAndCountHintsFromOtherViews)
{
    CResearchersTestView& v = Open();
    EXPECT_FALSE(v.nameField()->font().underline());
    // The mark is set in the document, past the view; the view picks it up when the marks hint
    // arrives and underlines the name.
    doc.SetRecordMark(ids[0], kTypeResearcher, CRecordsetOwner::kMarkAdd);
    emit doc.updateHint(nullptr, CMyDaoRecordView::kHintMarks, nullptr);
    EXPECT_TRUE(v.nameField()->font().underline()) << "marked records show underlined";

    const QString before = v.frameTitle();
    // Adds a fifth row behind the view's back. The counts hint makes the view count again, and the
    // 5 shows up in its caption.
    AddResearcher(QStringLiteral("Hal"));
    emit doc.updateHint(nullptr, CMyDaoRecordView::kHintCounts, nullptr);
    EXPECT_NE(v.frameTitle(), before);
    EXPECT_NE(v.frameTitle().indexOf(QStringLiteral("5")), -1) << v.frameTitle().toStdString();

    int recreated = 0;
    // The hook only counts the request and leaves the view alive, so the checks after it can still
    // use the view. It captures a local variable and is therefore taken off again right after the
    // hint.
    TheRecordViewHost().recreateView = [&](QWidget*, int) { ++recreated; };
    v.general->name->setText(QStringLiteral("Ann B"));
    emit doc.updateHint(nullptr, 0x8000, nullptr);
    TheRecordViewHost().recreateView = nullptr;
    EXPECT_EQ(recreated, 1);
    EXPECT_EQ(StoredName(ids[0]), QStringLiteral("Ann B")) << "saved before it is re-created";
}

TEST_F(RecordViewTest, ARecordThatCannotBeEditedIsShownReadOnlyInPlace)
{
    CResearchersTestView& v = Open();
    // Makes the test recordset fail when the view starts editing a record, with a message that
    // contains "locked". The move itself still works, so the view has to keep Bea on show and
    // disable the page instead of going elsewhere.
    v.set()->failEdit = true;
    messages().Clear();
    ASSERT_TRUE(v.GoToRecord(ids[1], false));
    EXPECT_EQ(v.GetShownID(), ids[1]) << "no jump to another record";
    EXPECT_FALSE(v.IsAddingRecord()) << "no jump to a blank new record";
    EXPECT_TRUE(v.isRecordReadOnly());
    EXPECT_EQ(messages().Messages().size(), 1) << "the failure is reported";
    EXPECT_NE(messages().LastText().indexOf(QStringLiteral("locked")), -1) << messages().LastText().toStdString();
    EXPECT_FALSE(v.general->isEnabled()) << "shown read-only";
    EXPECT_EQ(v.general->name->text(), QStringLiteral("Bea"));
    EXPECT_EQ(StoredCount(), 4);

    // Lifted before the move so that Cai can be edited again; this shows that the read-only state
    // belongs to one record and does not stick to the view.
    v.set()->failEdit = false;
    ASSERT_TRUE(v.OnMove(kCmdNextRecord)) << "a read-only record can be left";
    EXPECT_FALSE(v.isRecordReadOnly());
    EXPECT_TRUE(v.general->isEnabled());
    // Leaving the read-only record must not write to it, so Bea's name is as it was.
    EXPECT_EQ(StoredName(ids[1]), QStringLiteral("Bea"));
}

TEST_F(RecordViewTest, AViewThatDoesNotSaveNeverMoves)
{
    // The base class on its own, without the test view's recordset and pages. Its SaveRecord
    // returns false, and since a move saves first, the jump is refused too.
    CMyDaoRecordView bare(&doc, 60);
    EXPECT_FALSE(bare.SaveRecord());
    EXPECT_FALSE(bare.GoToRecord(ids[0], true)) << "no recordset";
}

// Every engine error fails the commit of a new record, "update without
// edit" (3020) included: nothing is written, the record is still being
// added with its typed values, and the user is told.
TEST_F(RecordViewTest, CommitNewRecordTakesNoEngineErrorAsSuccess)
{
    CResearchersTestView& v = Open();
    for (const int code : {int(kDbErrUpdateWithoutEdit), int(kDbErrDuplicateKey), int(kDbErrGeneric)}) {
        // Only the first round starts a new record. In later rounds the failed one is still being
        // added, so the left side is true and OnRecordNew is not called over it.
        ASSERT_TRUE(v.IsAddingRecord() || v.OnRecordNew());
        v.set()->m_Name = QStringLiteral("Ida");
        // Makes the test recordset fail its update with this code and a message that contains
        // "refused". The code stays set until it is put back to 0 after the loop.
        v.set()->failUpdateCode = code;
        messages().Clear();
        EXPECT_FALSE(v.CommitNewRecord()) << "error " << code;
        EXPECT_TRUE(v.IsAddingRecord()) << "error " << code;
        EXPECT_EQ(v.set()->m_Name, QStringLiteral("Ida"));
        EXPECT_EQ(StoredCount(), 4) << "error " << code;
        ASSERT_EQ(messages().Messages().size(), 1) << "error " << code;
        EXPECT_NE(messages().LastText().indexOf(QStringLiteral("refused")), -1);
    }
    v.set()->failUpdateCode = 0;
    // The record that was refused three times is written at last, as one row: the count goes from
    // four to five.
    EXPECT_TRUE(v.CommitNewRecord());
    EXPECT_EQ(StoredCount(), 5);
}

// The caption: the database's title, the kind's name, then the record count
// or, while a browse list is in force, the number of browse entries. It is
// the caption of the view's frame too.
TEST_F(RecordViewTest, TheCaptionNamesTheDatabaseTheKindAndTheCount)
{
    QMdiArea area;
    // Allocated with new because the sub-window takes ownership of the widget. It is destroyed
    // with area at the end of the test body, before TearDown closes the document, so the fixture's
    // own view member stays empty here.
    CResearchersTestView* v = new CResearchersTestView(doc);
    QMdiSubWindow* frame = area.addSubWindow(v);
    v->OnInitialUpdate();
    const QString head = doc.GetTitle() + QStringLiteral(": ") + ResString(469) + QStringLiteral("  ");
    ASSERT_FALSE(doc.GetTitle().isEmpty());
    ASSERT_FALSE(ResString(469).isEmpty());
    struct Case {
        QList<int> browse;
        QString count;
    };
    // Without a browse list the caption counts the table's four rows. With one it uses another
    // text that takes the number of entries, for example 3 for Bea, Cai and Dee.
    const Case cases[] = {
        {{}, QStringLiteral("(4 ") + ResString(592, 0, 1) + QStringLiteral(")")},
        {{ids[1], ids[2], ids[3]}, FormatMessage(ResString(2121), 3)},
        {{ids[0]}, FormatMessage(ResString(2121), 1)},
    };
    for (const Case& c : cases) {
        // The list of the previous case has to go first, otherwise a case without a list would
        // still be counted by the old entries.
        v->ClearBrowseList();
        if (!c.browse.isEmpty())
            v->SetBrowseIds(c.browse);
        v->UpdateCaption(true);
        EXPECT_EQ(v->frameTitle(), head + c.count);
        EXPECT_EQ(frame->windowTitle(), head + c.count);
    }
    // With false the caption leaves out the count and the two spaces in front of it, even though
    // the one-entry list from the last case is still in force.
    v->UpdateCaption(false);
    EXPECT_EQ(frame->windowTitle(), doc.GetTitle() + QStringLiteral(": ") + ResString(469));
    v->CancelRecord();
}

// While a picker or the font dialog moves the activation, the view neither
// saves nor reloads; the activation after a pop-up choice only spends the
// flags. Otherwise leaving the view saves what was typed.
TEST_F(RecordViewTest, ActivationSavesAndReloadsOnlyWhenNoPickerOrFontDialogIsOpen)
{
    CResearchersTestView& v = Open();
    struct Case {
        const char* what;
        bool picker;
        bool fontDialog;
        bool skip;
        bool saved;
    };
    // The third case sets both the picker flag and the skip flag. Leaving the view then saves
    // nothing and clears both, which the check on c.skip confirms.
    const Case cases[] = {
        {"picker open", true, false, false, false},
        {"font dialog open", false, true, false, false},
        {"after a pop-up choice", true, false, true, false},
        {"nothing open", false, false, false, true},
    };
    int round = 0;
    for (const Case& c : cases) {
        ActivationFlags::setPickerOpen(c.picker);
        ActivationFlags::setFontDialogOpen(c.fontDialog);
        ActivationFlags::setSkipActivation(c.skip);
        // Each round types a different text, "Ann 1" to "Ann 4", so the comparison with the stored
        // name cannot succeed through an earlier round. Only the fourth may match.
        const QString typed = QStringLiteral("Ann %1").arg(++round);
        v.general->name->setText(typed);
        v.OnActivateView(false);
        EXPECT_EQ(StoredName(ids[0]) == typed, c.saved) << c.what;
        EXPECT_EQ(v.general->name->text(), typed) << c.what << ": the typed text stays";
        if (c.skip) {
            EXPECT_FALSE(ActivationFlags::skipActivation()) << c.what;
            EXPECT_FALSE(ActivationFlags::pickerOpen()) << c.what;
        }
        // The flags are static and outlive the view, so they are cleared after each case or they
        // would leak into the next one and into other tests.
        ActivationFlags::setPickerOpen(false);
        ActivationFlags::setFontDialogOpen(false);
        ActivationFlags::setSkipActivation(false);
        // Drops the text that was typed but not saved and loads the stored record, so the next
        // case starts from the database's values.
        v.CancelRecord();
        v.ShowRecord();
    }

    // Activation reloads the record (a change made elsewhere shows) unless
    // a picker is open.
    {
        // The block closes this second recordset before the view is activated. The stored name is
        // now "Anja" while the view still shows "Ann 4".
        CResearchersSet other(doc.GetDatabase());
        other.m_UpdateOptions |= CResearchersSet::kUpdateNameAsSet;
        other.Open();
        ASSERT_TRUE(other.FindByID(ids[0]));
        other.Edit();
        other.m_Name = QStringLiteral("Anja");
        other.Update();
    }
    ActivationFlags::setPickerOpen(true);
    v.OnActivateView(true);
    EXPECT_NE(v.general->name->text(), QStringLiteral("Anja"));
    ActivationFlags::setPickerOpen(false);
    v.OnActivateView(true);
    EXPECT_EQ(v.general->name->text(), QStringLiteral("Anja"));
    EXPECT_EQ(AppServices::activeDatabase(), &doc) << "the view's database is the active one";
}

// A record that could not be saved when the view was left is not reloaded
// over what was typed when the view is entered again; the next leave saves
// it once it is mended.
TEST_F(RecordViewTest, ARecordThatCouldNotBeSavedOnLeavingIsNotReloadedOnReturn)
{
    CResearchersTestView& v = Open();
    ASSERT_TRUE(v.sheet()->SetActivePage(1));
    v.details->rfn->setText(QStringLiteral("x1"));
    // A valid value next to the invalid one. It is held back together with the record, and a
    // reload on return would wipe it out as well.
    v.details->languages->setText(QStringLiteral("Manx"));
    v.OnActivateView(false);
    EXPECT_EQ(StoredRfn(ids[0]), QString());
    // The stored number is still empty, so a reload here would replace "x1" with nothing; the text
    // still being there shows that the view remembered the failed save.
    v.OnActivateView(true);
    EXPECT_EQ(v.details->rfn->text(), QStringLiteral("x1"));
    EXPECT_EQ(v.details->languages->text(), QStringLiteral("Manx"));
    v.details->rfn->setText(QStringLiteral("11"));
    v.OnActivateView(false);
    EXPECT_EQ(StoredRfn(ids[0]), QStringLiteral("11"));
    // A record saved on leaving is reloaded on return (a change made
    // elsewhere shows).
    {
        CResearchersSet other(doc.GetDatabase());
        other.Open();
        ASSERT_TRUE(other.FindByID(ids[0]));
        other.Edit();
        other.m_RFN = QStringLiteral("12");
        other.Update();
    }
    // The last leave did save, so this return reloads and "12" from the other recordset replaces
    // the "11" on show.
    v.OnActivateView(true);
    EXPECT_EQ(v.details->rfn->text(), QStringLiteral("12"));
}

// Closing remembers the sheet's page under the view's kind, after saving.
TEST_F(RecordViewTest, ClosingSavesAndRemembersTheActivePage)
{
    CResearchersTestView& v = Open();
    const QString entry = QStringLiteral("LastPage60");
    // No page has index -5, and the reads below use -1 as their default. The three outcomes can be
    // told apart: 1 means the page was remembered, -5 that the entry was left alone, -1 that it is
    // gone.
    Profile::WriteProfileInt(QStringLiteral("Operation"), entry, -5);
    ASSERT_TRUE(v.sheet()->SetActivePage(1));
    v.details->languages->setText(QStringLiteral("Welsh"));
    int counted = 0;
    // Stands in for the host and reports one child frame. The counter shows that PrepareClose asks
    // exactly once.
    TheRecordViewHost().countChildFrames = [&counted] { ++counted; return 1; };
    EXPECT_TRUE(v.PrepareClose());
    TheRecordViewHost().countChildFrames = nullptr;
    EXPECT_EQ(Profile::GetProfileInt(QStringLiteral("Operation"), entry, -1), 1);
    EXPECT_EQ(counted, 1);
    CResearchersSet set(doc.GetDatabase());
    set.Open();
    ASSERT_TRUE(set.FindByID(ids[0]));
    EXPECT_EQ(set.m_Languages, QStringLiteral("Welsh"));

    // A refused save keeps the window and writes nothing.
    Profile::WriteProfileInt(QStringLiteral("Operation"), entry, -5);
    // PrepareClose does not destroy the view, so the record is loaded again and the same view can
    // be put through a close that is refused.
    v.ShowRecord();
    v.details->rfn->setText(QStringLiteral("x1"));
    EXPECT_FALSE(v.PrepareClose());
    EXPECT_EQ(Profile::GetProfileInt(QStringLiteral("Operation"), entry, -1), -5);
}

// A view destroyed while one of its fields has the focus: QWidget's
// destructor closes the window and the field would lose the focus after the
// derived view is gone. None of the fields' handlers may run then: not the
// view's own, not a page's, not a page's event filter. Leaving the field
// while the view lives runs each of them once, so the fixture can tell.
TEST_F(RecordViewTest, AViewDestroyedWithAFocusedFieldRunsNoneOfItsLeavingHandlers)
{
    // A fresh set for each round. The handlers hold references to it, so each round resets the
    // view before its counts go out of scope.
    struct Counts {
        int viewHandler = 0;
        int pageHandler = 0;
        int pageFilter = 0;
    };
    class FocusOutCounter : public QObject
    {
    public:
        explicit FocusOutCounter(int& count, QObject* parent)
            : QObject(parent)
            , m_count(count)
        {
        }
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::FocusOut)
                ++m_count;
            // Returning false lets the event go on to the field; the filter only counts and must
            // not change how the focus is lost.
            return false;
        }

    private:
        int& m_count;
    };
    // The round with false runs first and shows that the three handlers are connected. Without it,
    // the zeros of the second round could also mean that nothing was ever hooked up.
    for (const bool destroyFirst : {false, true}) {
        SCOPED_TRACE(destroyFirst ? "destroyed with the focus" : "focus moved first");
        Counts counts;
        CResearchersTestView& v = Open();
        QLineEdit* field = v.general->name;
        QObject::connect(field, &QLineEdit::editingFinished, &v, [&counts] { ++counts.viewHandler; });
        QObject::connect(field, &QLineEdit::editingFinished, v.general, [&counts] { ++counts.pageHandler; });
        // The filter's parent is the page, so it is deleted along with the page and needs no
        // cleanup here.
        field->installEventFilter(new FocusOutCounter(counts.pageFilter, v.general));
        v.show();
        // A widget gets the keyboard focus only in the active window, so the view is shown and
        // activated first and the pending events are processed before hasFocus() is checked.
        QApplication::setActiveWindow(&v);
        field->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(field->hasFocus());
        field->setText(QStringLiteral("Anne"));
        if (!destroyFirst) {
            // Moving to another field makes the name field lose the focus while the view is alive:
            // editingFinished reaches the view's and the page's handler, and the filter sees one
            // FocusOut event.
            v.general->surname->setFocus();
            QApplication::processEvents();
            EXPECT_EQ(counts.viewHandler, 1);
            EXPECT_EQ(counts.pageHandler, 1);
            EXPECT_EQ(counts.pageFilter, 1);
            view.reset();
            continue;
        }
        view.reset();
        QApplication::processEvents();
        EXPECT_EQ(counts.viewHandler, 0);
        EXPECT_EQ(counts.pageHandler, 0);
        EXPECT_EQ(counts.pageFilter, 0);
        // No widget may be left as the focus widget, since the field that had the focus no longer
        // exists.
        EXPECT_EQ(QApplication::focusWidget(), nullptr);
        // Nothing was saved by the way out either.
        EXPECT_EQ(StoredName(ids[0]), QStringLiteral("Ann"));
    }
}

// The header band: the browse-list button 10 pixels from the right edge,
// the name field up to the button, controls of the bottom row 10 pixels
// above the bottom edge, at every width.
TEST_F(RecordViewTest, TheHeaderKeepsTheButtonRightAndTheBottomRowDown)
{
    CResearchersTestView& v = Open();
    auto* bottom = new QPushButton(QStringLiteral("Apply"), &v);
    // The button is placed at y 50 and named before the layout runs; LayoutHeader is expected to
    // keep its x and its size and to move it down only.
    bottom->setObjectName(QStringLiteral("1181"));
    bottom->setGeometry(40, 50, 80, 24);
    const QSize button = v.browseButton()->sizeHint();
    for (const QSize size : {QSize(600, 400), QSize(820, 300), QSize(480, 520)}) {
        v.resize(size);
        // Called directly because the view is never shown, and Qt holds back the resize event of a
        // hidden widget until it is.
        v.LayoutHeader();
        const QRect b = v.browseButton()->geometry();
        const QRect name = v.nameField()->geometry();
        // At a width of 600 the button ends at 590 and the name field ends where the button
        // begins. At a height of 400 the bottom button moves to y 366, that is 400 less the margin
        // of 10 and its own height of 24.
        EXPECT_EQ(b.x() + b.width(), size.width() - 10) << size.width();
        EXPECT_EQ(b.size(), button);
        EXPECT_EQ(name.x() + name.width(), b.x()) << size.width();
        EXPECT_GT(name.x(), v.numberField()->geometry().right());
        EXPECT_EQ(bottom->geometry(), QRect(40, size.height() - 10 - 24, 80, 24)) << size.height();
    }
    v.browseButton()->hide();
    v.LayoutHeader();
    const QRect name = v.nameField()->geometry();
    EXPECT_EQ(name.x() + name.width(), v.width() - 10) << "without the button the field reaches the margin";
}

// The mark command is the page's: enabled with its text on a page that has
// a mark kind, disabled on one without; toggling marks the shown record.
TEST_F(RecordViewTest, TheMarkCommandFollowsTheActivePage)
{
    CResearchersTestView& v = Open();
    const QString text = FormatMessage(ResString(1812), ResString(655));
    ASSERT_FALSE(ResString(1812).isEmpty());
    CommandState state;
    // The page is asked directly first and then the view, which has to give the same text because
    // it passes the command on to its active page.
    v.general->OnUpdateToggleMark(state);
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.text, text);
    EXPECT_EQ(v.CommandText(kCmdToggleMark), text);
    EXPECT_TRUE(v.OnCommand(kCmdToggleMark));
    // The query form only reports the mark: above zero after the first toggle, zero after the
    // second.
    EXPECT_GT(doc.SetRecordMark(ids[0], kTypeResearcher, CRecordsetOwner::kMarkQuery), 0);
    EXPECT_TRUE(v.OnCommand(kCmdToggleMark));
    EXPECT_EQ(doc.SetRecordMark(ids[0], kTypeResearcher, CRecordsetOwner::kMarkQuery), 0);

    ASSERT_TRUE(v.sheet()->SetActivePage(1));
    CommandState none;
    v.details->OnUpdateToggleMark(none);
    EXPECT_FALSE(none.enabled);
    EXPECT_FALSE(v.IsCommandEnabled(kCmdToggleMark));
    // On the second page the command is refused as well as disabled, so calling it past the menu
    // changes nothing.
    EXPECT_FALSE(v.OnCommand(kCmdToggleMark));
}

// Each page that shows its record points the properties window at itself;
// a page going away has the window forget it.
TEST_F(RecordViewTest, PagesTellThePropertiesWindowWhichPageShowsARecord)
{
    QList<CMyPage*> shown;
    QList<CMyPage*> cleared;
    // Both hooks are in place before the view opens, because the first page reports itself while
    // the view is being opened.
    TheRecordViewHost().showPageProperties = [&shown](CMyPage* page) { shown.append(page); };
    TheRecordViewHost().clearPropertiesPage = [&cleared](CMyPage* page) { cleared.append(page); };
    CResearchersTestView& v = Open();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), v.general);
    ASSERT_TRUE(v.sheet()->SetActivePage(1));
    EXPECT_EQ(shown.last(), v.details);
    // The page pointers are copied while the view exists. After the reset they are only compared
    // as addresses and never followed.
    const QList<CMyPage*> pages = {v.general, v.details};
    // The pages report their going while they are destroyed, so the hooks must stay set until
    // after this reset.
    view.reset();
    TheRecordViewHost().showPageProperties = nullptr;
    TheRecordViewHost().clearPropertiesPage = nullptr;
    for (CMyPage* page : pages)
        EXPECT_TRUE(cleared.contains(page));
}

// F1 on a page asks for the page's help topic; the context menu is for the
// control under the pointer, which takes the focus, or for the page.
TEST_F(RecordViewTest, PagesGiveTheirHelpTopicAndTheirContextMenuTarget)
{
    QList<int> topics;
    TheRecordViewHost().showHelpTopic = [&topics](int topic) { topics.append(topic); };
    CResearchersTestView& v = Open();
    v.show();
    QApplication::processEvents();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // The key goes to a field, not to the page. The line edit has no use for F1, so Qt passes the
    // event up to its parent, where the page answers it once.
    QApplication::sendEvent(v.general->surname, &f1);
    TheRecordViewHost().showHelpTopic = nullptr;
    EXPECT_EQ(topics, QList<int>({v.general->templateId() + 0x20000}));

    // The point is in the page's coordinates, as is the field's geometry, so the centre of the
    // field hits the field itself.
    const QPoint onSurname = v.general->surname->geometry().center();
    EXPECT_EQ(v.general->ContextMenuTarget(onSurname), v.general->surname);
    EXPECT_EQ(v.general->focusWidget(), v.general->surname);
    // Two pixels inside the lower right corner there is no control, so the page is the target; the
    // point outside the page in the next check gives the page too.
    EXPECT_EQ(v.general->ContextMenuTarget(QPoint(v.general->width() - 2, v.general->height() - 2)), v.general);
    EXPECT_EQ(v.general->ContextMenuTarget(QPoint(-1, -1)), v.general);
}

} // namespace
