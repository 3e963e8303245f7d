// The citation and research commands of the record views over a real
// database file: a researchers view whose general page holds a rich edit
// that takes citations, beside record views over the citations and research
// tables that the installed services open. The tests read the rows written
// and the text left in the rich edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextCursor>

#include "ResearchersTestView.h"
#include "database/SourceFocus.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/CitationsSet.h"
#include "model/ResearchSet.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "support/WriteFaults.h"
#include "ui/Commands.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/RecordViewCitations.h"
#include "ui/RecordViewCommands.h"
#include "model/RecordTypes.h"

namespace {

// SetUp hands this number to the rich edit, and it comes back as the first column of the citation
// rows made from that text.
constexpr int kItemCode = 41; // the citation item of the test's text

// A record view over one table, as the citations and research views are.
template <class Set>
class TableView : public CMyDaoRecordView
{
public:
    // The set is built on the document's database and opened here, so the document must already
    // have one. SetUp therefore makes these views after OnNewDocument.
    TableView(CTamrixDoc& document, int kind)
        : CMyDaoRecordView(&document, kind)
        , m_set(std::make_unique<Set>(document.GetDatabase()))
    {
        m_set->Open();
        sheet()->AddPage(new CMyPage(0, QStringLiteral("General")));
    }
    // The record is cancelled while m_set and the overrides of this class still exist. By the time
    // the base destructor runs, m_set is gone and virtual calls no longer reach OnGetRecordset
    // here.
    ~TableView() override { CancelRecord(); }
    // A closed set counts as no record set: the caller gets null, not an unopened set. The view
    // keeps ownership of what it returns.
    CIDNameSet* OnGetRecordset() override { return m_set && m_set->IsOpen() ? m_set.get() : nullptr; }
    // The pages go first. If SavePages returns false, WriteRecord is not run and the result is
    // false.
    bool SaveRecord() override { return SavePages() && WriteRecord(); }
    Set& set() { return *m_set; }

private:
    std::unique_ptr<Set> m_set;
};

// Holds one document with a researcher and a source, three views over it, and the replaced
// services through which commands leave the researchers view. A command reads the caret from the
// active rich edit, may ask chooseSource, opens a view through openView and reports the move
// through addHistoryJump. The fixture records these calls in choices, opened and jumps, so a test
// can check both the rows and the route to them.
class RecordViewCitationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The options object stays the fixture's own; only its address is registered, before the
        // document is made. Tests change the fields of options directly, and TearDown takes the
        // address back.
        SetOptionsDoc(&options);
        ASSERT_TRUE(doc.OnNewDocument(dir.filePath(QStringLiteral("Cite.tdb"))));
        db = doc.GetDatabase();
        db->Execute(QStringLiteral("INSERT INTO [Researchers] ([Name]) VALUES ('Ann')"));
        // The row id has to be read before the next insert, which would replace it with the id of
        // the source.
        researcher = int(db->GetLastInsertRowId());
        db->Execute(QStringLiteral("INSERT INTO [Sources] ([Name]) VALUES ('Parish register')"));
        source = int(db->GetLastInsertRowId());

        view = std::make_unique<CResearchersTestView>(doc);
        view->resize(600, 400);
        rich = new CMyRichEditCtrl(view->general);
        // These flags are the starting state for the tests. SetEditFlags is called again in some
        // tests with the complete set wanted, since a flag that is not repeated is dropped.
        rich->SetEditFlags(CRecordViewCitations::kAcceptsCitations);
        rich->SetCitationItemCode(kItemCode);
        view->OnInitialUpdate();
        // This is the record the text belongs to; its id is expected in [Ind Ref] of a citation
        // made from the rich edit.
        view->general->SetRecordReference(researcher);
        citations = std::make_unique<TableView<CCitationsSet>>(doc, 43);
        citations->OnInitialUpdate();
        research = std::make_unique<TableView<CResearchSet>>(doc, 59);
        research->OnInitialUpdate();

        RecordViewServices& services = TheRecordViewServices();
        // Answers with views that already exist: 43 and 59 are the kinds the two table views were
        // made with. Other kinds, and 43 while citationsOpen is false, give null, which stands for
        // a window that could not be opened. The kind is noted first, so a refused request is seen
        // as well.
        services.openView = [this](CTamrixDoc*, int kind, bool /*create*/) -> QWidget* {
            opened << kind;
            if (kind == 43 && citationsOpen)
                return citations.get();
            if (kind == 59)
                return research.get();
            return nullptr;
        };
        services.addHistoryJump = [this](const RecordJump& jump) { jumps << jump; };
        // The return value is the whole answer of the dialog: a source id, or 0 for a cancelled
        // choice. The counter lets a test show that no choice was asked for.
        services.chooseSource = [this](CTamrixDoc*) {
            ++choices;
            return chosenSource;
        };
    }
    void TearDown() override
    {
        // The services go first because their lambdas hold this and hand out raw pointers to the
        // views deleted next.
        TheRecordViewServices() = RecordViewServices();
        citations.reset();
        research.reset();
        view.reset();
        // The document is closed after the views, whose sets work on its database.
        doc.OnCloseDocument();
        SetOptionsDoc(nullptr);
    }

    // The rich edit holds text with the caret at a position and is active.
    void Type(const QString& text, int caret)
    {
        // New text replaces what an earlier case left, including a code that was inserted.
        rich->setPlainText(text);
        QTextCursor cursor = rich->textCursor();
        cursor.setPosition(caret);
        // textCursor() returns a copy, so the moved caret counts only once it is set back.
        rich->setTextCursor(cursor);
        // The citation commands are given the view alone and find the text through its active rich
        // edit.
        view->SetActiveRichEdit(rich);
    }
    // The table name is put into the statement itself, since an SQL parameter can stand for a
    // value but not for a table.
    qlonglong Count(const QString& table) { return db->QueryValue(QStringLiteral("SELECT count(*) FROM [%1]").arg(table)).toLongLong(); }
    // The order of the columns matters to the callers: they compare whole rows, and one takes the
    // source from index 3. A missing row gives an empty list.
    QVariantList CitationRow(int id)
    {
        const auto rows = db->Query(QStringLiteral("SELECT [Data Item Code], [Data Item Ref], [Ind Ref], [Source Ref], "
                                                   "[Ind Ref2] FROM [Citations] WHERE [ID] = ?"),
                                    {id});
        return rows.isEmpty() ? QVariantList() : rows.first();
    }
    ScriptedMessageService& messages() { return services.messages(); }

    // Members are destroyed in reverse order, so the directory, declared first, outlives the
    // document whose file lies in it. The options and services also outlive the document.
    QTemporaryDir dir;
    COptionsDoc options;
    ScopedAppServices services;
    CTamrixDoc doc;
    DbDatabase* db = nullptr;
    int researcher = 0;
    int source = 0;
    std::unique_ptr<CResearchersTestView> view;
    CMyRichEditCtrl* rich = nullptr;
    std::unique_ptr<TableView<CCitationsSet>> citations;
    std::unique_ptr<TableView<CResearchSet>> research;
    bool citationsOpen = true;
    int chosenSource = 0;
    int choices = 0;
    QList<int> opened;
    QList<RecordJump> jumps;
};

// Positions count characters from 0. "Born in York" has 12, so in "Born in York[S12]" the code
// starts at 12 and the caret behind it is at 17. In "Born[S3][S4]" the second code runs from 8 to
// 12, and caret 12 yields 4.
TEST(FindCitationCodeTest, TheCodeAtOrJustBeforeTheCaret)
{
    struct Case
    {
        const char* text;
        int caret;
        // The expected return value: whether a citation can stand at the caret. The id is separate
        // and is 0 where there is a place but no code yet.
        bool place;
        int id;
    };
    const Case cases[] = {
        {"", 0, false, 0},
        {"Born in York", 0, false, 0},               // the caret at the start
        {"Born in York", 12, true, 0},               // no code: a place for a new one
        {"Born in York[S12]", 17, true, 12},         // just behind the code
        {"Born in York[S12]", 12, true, 12},         // at its start
        {"Born in York[S12]", 15, true, 12},         // inside it
        {"Born in York[S12] and baptised", 30, true, 0}, // text between: a new place
        {"Born[S3][S4]", 12, true, 4},               // behind a group: its last code
        {"Born[S3]\nin York", 16, true, 0},          // the code is in the paragraph before
        {"Born in [S] York", 11, true, 0},           // not a code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " @" << c.caret);
        // Starting from -1 shows that the function sets the id itself, also when it returns false,
        // because 0 is expected then.
        int id = -1;
        EXPECT_EQ(CRecordViewCitations::FindCitationCode(QString::fromUtf8(c.text), c.caret, id), c.place);
        EXPECT_EQ(id, c.id);
    }
}

TEST_F(RecordViewCitationsTest, CitingWithTheCurrentSourceWritesTheCitationAndShowsIt)
{
    // A current source is what lets the command skip chooseSource; chosenSource is still 0, so a
    // choice would count as cancelled.
    doc.SourceFocus().SetSource(source);
    Type(QStringLiteral("Born in York"), 12);
    ASSERT_TRUE(CRecordViewCitations::UpdateCiteSource(*view).enabled);
    EXPECT_TRUE(CRecordViewCitations::OnCiteSource(*view));
    ASSERT_EQ(Count(QStringLiteral("Citations")), 1);
    const int id = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Citations]")).toInt();
    // The two zeros are [Data Item Ref] and [Ind Ref2], which a citation made from text leaves
    // unset.
    EXPECT_EQ(CitationRow(id), (QVariantList{kItemCode, 0, researcher, source, 0}));
    // The code in the text carries the id of the new row, so the row has to exist before its final
    // text can be known.
    EXPECT_EQ(rich->toPlainText(), QStringLiteral("Born in York[S%1]").arg(id));
    EXPECT_EQ(choices, 0) << "the current source needs no choice";
    EXPECT_EQ(citations->GetShownID(), id);
    ASSERT_EQ(jumps.size(), 1);
    // The jump joins the record left and the record reached, each as a view with the id shown in
    // it.
    EXPECT_EQ(jumps[0].fromView, view.get());
    EXPECT_EQ(jumps[0].fromId, researcher);
    EXPECT_EQ(jumps[0].toView, citations.get());
    EXPECT_EQ(jumps[0].toId, id);
    EXPECT_TRUE(messages().Messages().isEmpty());
}

TEST_F(RecordViewCitationsTest, TheSourceChoiceDecidesWhatIsKept)
{
    struct Case
    {
        const char* what;
        // A factor for source, like storedSource below. With -1 the service returns -source, the
        // answer for a source just made, while the row must hold 1 * source, the positive id.
        int choice;
        bool viewOpens;
        bool kept;
        int storedSource;
        // Cancelling is the user's own decision and brings no message; a citations window that
        // does not open brings one.
        int messageCount;
    };
    const Case cases[] = {
        {"a chosen source", 1, true, true, 1, 0},
        {"a source made while choosing", -1, true, true, 1, 0},
        {"the choice cancelled", 0, true, false, 0, 0},
        {"no citations window", 1, false, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database and one set of records, so rows, messages and jumps of the
        // case before are cleared first.
        db->Execute(QStringLiteral("DELETE FROM [Citations]"));
        messages().Clear();
        jumps.clear();
        chosenSource = c.choice * source;
        citationsOpen = c.viewOpens;
        // Caret 12 lies between "York" and the comma, so the code must go into the middle and
        // leave the tail behind it.
        Type(QStringLiteral("Born in York, baptised"), 12);
        EXPECT_EQ(CRecordViewCitations::OnCiteSource(*view), c.kept);
        EXPECT_EQ(Count(QStringLiteral("Citations")), c.kept ? 1 : 0);
        if (c.kept) {
            const int id = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Citations]")).toInt();
            EXPECT_EQ(CitationRow(id).value(3).toInt(), c.storedSource * source);
            EXPECT_EQ(rich->toPlainText(), QStringLiteral("Born in York[S%1], baptised").arg(id));
            EXPECT_EQ(jumps.size(), 1);
        } else {
            EXPECT_EQ(rich->toPlainText(), QStringLiteral("Born in York, baptised")) << "the code is taken out again";
            EXPECT_TRUE(jumps.isEmpty());
        }
        EXPECT_EQ(messages().Messages().size(), c.messageCount);
    }
}

TEST_F(RecordViewCitationsTest, NoPlaceForACodeAndAnExistingCode)
{
    // At caret 0 there is no text to cite, so FindCitationCode finds no place, and the command
    // stops with a message before any row is written.
    Type(QStringLiteral("Born in York"), 0);
    EXPECT_FALSE(CRecordViewCitations::OnCiteSource(*view));
    EXPECT_EQ(messages().LastText(), ResString(2122));
    EXPECT_EQ(Count(QStringLiteral("Citations")), 0);

    // Behind an existing code the citation is shown, nothing is made.
    CCitationsSet set(db);
    // The row is written directly through a set of its own, so the view can learn of it only from
    // the number in the text. The last argument is the source.
    const int id = set.AddCitation(kItemCode, researcher, 0, 0, 0, 0, 0, 0, source);
    ASSERT_GT(id, 0);
    // Position 14 is behind "[S", 12 characters of text and two of the code, so the caret is
    // inside the code however many digits the id has.
    Type(QStringLiteral("Born in York[S%1]").arg(id), 14);
    EXPECT_TRUE(CRecordViewCitations::OnCiteSource(*view));
    EXPECT_EQ(Count(QStringLiteral("Citations")), 1);
    // No source is current here, and still none is asked for: an existing code is enough to show
    // its citation.
    EXPECT_EQ(choices, 0);
    EXPECT_EQ(citations->GetShownID(), id);
    EXPECT_EQ(rich->toPlainText(), QStringLiteral("Born in York[S%1]").arg(id));
}

TEST_F(RecordViewCitationsTest, ReadOnlyDatabaseOrTextMakesNoCitation)
{
    doc.SourceFocus().SetSource(source);
    Type(QStringLiteral("Born in York"), 12);
    // kRecordData is set together with Editing = 1, the value that stands for a read-only database
    // in these tests. The source and the caret are both good, so the refusal comes from this
    // state.
    rich->SetEditFlags(CRecordViewCitations::kAcceptsCitations | CMyRichEditCtrl::kRecordData);
    options.Editing = 1;
    EXPECT_FALSE(CRecordViewCitations::UpdateCiteSource(*view).enabled);
    EXPECT_FALSE(CRecordViewCitations::OnCiteSource(*view));
    // Editing goes back to 0 so that the missing flag is the sole reason for the second refusal.
    options.Editing = 0;
    rich->SetEditFlags(0);
    EXPECT_FALSE(CRecordViewCitations::UpdateCiteSource(*view).enabled) << "the text takes no citations";
    EXPECT_EQ(Count(QStringLiteral("Citations")), 0);
    EXPECT_EQ(rich->toPlainText(), QStringLiteral("Born in York"));
}

TEST_F(RecordViewCitationsTest, AFailedWriteLeavesTextAndTablesAsTheyWere)
{
    // No source is current, so the command takes the longer way through the choice, with the
    // writes that follow it.
    chosenSource = source;
    ExpectAllOrNothingAtEveryWrite(
        *db,
        [&] {
            // The text is typed anew inside the action, because the helper may run it more than
            // once and a successful run leaves a code behind.
            Type(QStringLiteral("Born in York"), 12);
            const bool shown = CRecordViewCitations::OnCiteSource(*view);
            // A refused command must also take its code out of the text; the database helper
            // cannot see the rich edit, so that is checked here.
            if (!shown) {
                EXPECT_EQ(rich->toPlainText(), QStringLiteral("Born in York"));
            }
            return shown;
        },
        QStringLiteral("cite source"));
    // One row at the end means that the failed runs left none behind.
    EXPECT_EQ(Count(QStringLiteral("Citations")), 1);
}

TEST_F(RecordViewCitationsTest, AddCitationForAPageItem)
{
    // Without a current source the user chooses one; the citations view adds it.
    chosenSource = source;
    // Compared with the row below, 16 becomes [Data Item Code], 77 becomes [Data Item Ref] and the
    // third argument goes to [Ind Ref2]. The last argument forces a new citation even if the item
    // has one.
    const int first = view->AddCitation(16, researcher, 0, 0, 77, false);
    ASSERT_GT(first, 0);
    EXPECT_EQ(CitationRow(first), (QVariantList{16, 77, researcher, source, 0}));
    EXPECT_EQ(citations->GetShownID(), first);
    ASSERT_EQ(jumps.size(), 1);
    EXPECT_EQ(jumps[0].toId, first);
    // The item has a citation now: unforced, it is shown and nothing more
    // is made or chosen.
    choices = 0;
    EXPECT_EQ(view->AddCitation(16, researcher, 0, 0, 77, false), first);
    EXPECT_EQ(Count(QStringLiteral("Citations")), 1);
    EXPECT_EQ(choices, 0);
    // Forced: a second one.
    const int second = view->AddCitation(16, researcher, 0, 0, 77, true);
    EXPECT_GT(second, first);
    EXPECT_EQ(Count(QStringLiteral("Citations")), 2);
    // No choice: nothing.
    chosenSource = 0;
    // Item 78 has no citation to show, so the call needs a source, gets 0 from the choice and
    // returns 0 without a row.
    EXPECT_EQ(view->AddCitation(16, researcher, 0, 0, 78, false), 0);
    EXPECT_EQ(Count(QStringLiteral("Citations")), 2);

    // With a current source it is cited at once, without a choice.
    doc.SourceFocus().SetSource(source);
    choices = 0;
    // The 5 is the second individual and is expected in the last column of the row.
    const int quick = view->AddCitation(3, researcher, 5, 0, 90, false);
    ASSERT_GT(quick, 0);
    EXPECT_EQ(CitationRow(quick), (QVariantList{3, 90, researcher, source, 5}));
    EXPECT_EQ(choices, 0);
    EXPECT_EQ(view->AddCitation(3, researcher, 5, 0, 90, false), quick) << "already cited: shown";
    options.Editing = 1;
    // Forced and with an uncited item, this call would add a row if the database could be written.
    // The count stays at 3: first, second and quick.
    EXPECT_EQ(view->AddCitation(3, researcher, 5, 0, 91, true), 0);
    EXPECT_EQ(Count(QStringLiteral("Citations")), 3);
}

TEST_F(RecordViewCitationsTest, OpenResearchFindsOrMakesTheTarget)
{
    // Type, main id and sub id together identify a target; the row below holds them in that order.
    const int target = view->OpenResearch(0x100, researcher, 4);
    ASSERT_GT(target, 0);
    const auto rows = db->Query(QStringLiteral("SELECT [ID], [Type], [Main ID], [Sub ID] FROM [Research]"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], (QVariantList{target, 0x100, researcher, 4}));
    EXPECT_EQ(research->GetShownID(), target);
    ASSERT_EQ(jumps.size(), 1);
    EXPECT_EQ(jumps[0].toView, research.get());
    // The same record again: the same target.
    EXPECT_EQ(view->OpenResearch(0x100, researcher, 4), target);
    // Another sub record: another target; none while read-only.
    EXPECT_GT(view->OpenResearch(0x100, researcher, 5), target);
    options.Editing = 1;
    EXPECT_EQ(view->OpenResearch(0x100, researcher, 6), 0);
    // The two rows are those for sub records 4 and 5; neither the repeated call nor the read-only
    // one added any.
    EXPECT_EQ(Count(QStringLiteral("Research")), 2);
}

TEST_F(RecordViewCitationsTest, TheViewRoutesItsCommands)
{
    view->show();
    // Edit commands go to the focused control of the view.
    QLineEdit* name = view->general->name;
    name->setFocus();
    name->setText(QStringLiteral("Annie"));
    name->setSelection(0, 3);
    // focusWidget() names the child that last took the focus within the view, so the check does
    // not depend on the window being active on the test screen.
    ASSERT_EQ(view->focusWidget(), name);
    EXPECT_TRUE(view->IsCommandEnabled(kCmdCut));
    // The selection covers "Ann", the first three characters, so "ie" is left of "Annie".
    EXPECT_TRUE(view->OnCommand(kCmdDelete));
    EXPECT_EQ(name->text(), QStringLiteral("ie"));
    options.Editing = 1;
    EXPECT_FALSE(view->IsCommandEnabled(kCmdDelete)) << "read-only database";
    // The later commands change text and marks, so the database is made writable again.
    options.Editing = 0;

    // Formatting goes to the active rich edit.
    Type(QStringLiteral("plain"), 0);
    // Bold is applied to the selection, and Type leaves a bare caret, so the word is selected
    // first.
    rich->selectAll();
    EXPECT_TRUE(view->OnCommand(kCmdBold));
    EXPECT_EQ(rich->textCursor().charFormat().fontWeight(), int(QFont::Bold));
    rich->SetEditFlags(CMyRichEditCtrl::kReadOnlyFlag);
    EXPECT_FALSE(view->IsCommandEnabled(kCmdItalic));

    // The query window; the page commands are disabled in the base.
    EXPECT_TRUE(view->IsCommandEnabled(kCmdQuery));
    // openView records kind 65 but returns null for it, so the request is checked and not the
    // result of the command.
    view->OnCommand(kCmdQuery);
    EXPECT_TRUE(opened.contains(65));
    for (int command : {34084, 34085, 34094}) {
        const CommandState state = CRecordViewCommands::UpdateForView(*view, command);
        EXPECT_FALSE(state.enabled);
        EXPECT_FALSE(state.text.isEmpty());
    }
    EXPECT_TRUE(CRecordViewCommands::UpdateForView(*view, 34094).text.contains(ResString(547)));

    // Mark record: the page's mark toggle marks the shown researcher.
    EXPECT_EQ(doc.SetRecordMark(researcher, kTypeResearcher, CRecordsetOwner::kMarkQuery), 0);
    EXPECT_TRUE(view->OnCommand(kCmdToggleMark));
    EXPECT_NE(doc.SetRecordMark(researcher, kTypeResearcher, CRecordsetOwner::kMarkQuery), 0);
    EXPECT_TRUE(view->nameField()->font().underline());
}

TEST_F(RecordViewCitationsTest, FieldCodeCommandsActOnAnActiveRichEditThatTakesCodes)
{
    constexpr int kMergedView = kCmdMergedView;
    constexpr int kInsertFieldCode = kCmdInsertFieldCode;
    QStringList asked;
    // The dialog is replaced for the whole class, not for one control, and the lambda refers to
    // the local list asked, so it is taken out again at the end. The code is passed in and out:
    // the one at the caret arrives, the wanted one is left in it, and true accepts it.
    CMyRichEditCtrl::SetFieldCodeDialog([&](int, QString& code, QWidget*) {
        asked << code;
        code = QStringLiteral("[P]");
        return true;
    });
    // Caret 6 stands just behind the bracket, inside "[D]". The text still has the flags from
    // SetUp, without kSentence, so both commands are off.
    Type(QStringLiteral("Born [D]."), 6);
    EXPECT_FALSE(view->IsCommandEnabled(kInsertFieldCode)) << "a text without field codes";
    EXPECT_FALSE(view->IsCommandEnabled(kMergedView));

    rich->SetEditFlags(CRecordViewCitations::kAcceptsCitations | CMyRichEditCtrl::kReadOnlyFlag | CMyRichEditCtrl::kSentence);
    EXPECT_FALSE(view->IsCommandEnabled(kInsertFieldCode)) << "read-only by its flags";
    EXPECT_FALSE(view->IsCommandEnabled(kMergedView));

    rich->SetEditFlags(CRecordViewCitations::kAcceptsCitations | CMyRichEditCtrl::kSentence);
    ASSERT_TRUE(view->IsCommandEnabled(kInsertFieldCode));
    ASSERT_TRUE(view->IsCommandEnabled(kMergedView));
    EXPECT_EQ(CRecordViewCommands::UpdateForView(*view, kMergedView).checked, 0);
    ASSERT_TRUE(view->OnCommand(kInsertFieldCode));
    // The dialog receives the whole code, brackets included, although the caret was in the middle
    // of it.
    EXPECT_EQ(asked, QStringList{QStringLiteral("[D]")});
    EXPECT_EQ(rich->toPlainText(), QStringLiteral("Born [P]."));

    ASSERT_TRUE(view->OnCommand(kMergedView));
    EXPECT_TRUE(rich->IsMergedViewShown());
    EXPECT_EQ(CRecordViewCommands::UpdateForView(*view, kMergedView).checked, 1);
    EXPECT_FALSE(view->IsCommandEnabled(kInsertFieldCode)) << "the preview is not edited";
    // Leaving the preview brings back the text with its code, so the merged text has not replaced
    // it.
    rich->ToggleMergedView(false);
    EXPECT_EQ(rich->toPlainText(), QStringLiteral("Born [P]."));
    CMyRichEditCtrl::SetFieldCodeDialog({});
}

} // namespace
