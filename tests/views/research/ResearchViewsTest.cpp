// The research windows driven as a user would, headless, on a scratch copy
// of the sample family: a letter typed into the correspondence view, the
// log's order and deletes; a project with two objectives, a research target
// on a person with an open and a stopped search, a letter about it, the
// objectives reordered by dragging; researchers stamped and merged; the
// addresses of correspondents and researchers and a researcher's pictures;
// a place's research button following the searches typed; the steps the
// navigation history is given; a tree label that takes every key. Each
// step is checked in the database, and the windows are opened again to
// compare.
#include <gtest/gtest.h>

#include "support/SampleDocumentFixture.h"

#include "database/TamrixDoc.h"
#include "foundation/QStringPrinter.h"
#include "foundation/SortDate.h"
#include "model/CorrespondenceSet.h"
#include "model/ProjectSet.h"
#include "model/ResearchSet.h"
#include "model/ResearchersSet.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"
#include "ui/Commands.h"
#include "ui/MySheet.h"
#include "ui/PickDialog.h"
#include "ui/RecordPickService.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/controls/MyTreeCtrl.h"
#include "ui/list/MyListCtrl.h"
#include "views/media/MediaButton.h"
#include "ui/ControlNames.h"
#include "views/places/PlacesGeneralPage.h"
#include "views/places/PlacesView.h"
#include "views/places/ResearchStatusButton.h"
#include "ui/SplitterBar.h"
#include "views/research/CorrespondenceDetailsPage.h"
#include "views/research/CorrespondenceLogPage.h"
#include "views/research/CorrespondenceView.h"
#include "views/research/KeptRatioSplitter.h"
#include "views/research/OwnedContactPage.h"
#include "views/research/ProjectGeneralPage.h"
#include "views/research/ProjectItemsPage.h"
#include "views/research/ProjectSubObjsPage.h"
#include "views/research/ProjectView.h"
#include "views/research/ResearchLinksPage.h"
#include "views/research/ResearchSearchPage.h"
#include "views/research/ResearchTargetPage.h"
#include "views/research/ResearchView.h"
#include "views/research/ResearchersGeneralPage.h"
#include "views/research/ResearchersView.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTreeWidgetItem>

#include <memory>
#include <utility>

namespace {

// The media picker answers with one media record.
class ScriptedMediaPicker : public CRecordPickService
{
public:
    // The record the next pick answers with; 0 means that the user chose nothing. Tests set it
    // before they press the button that asks.
    int chosen = 0;
    bool PicksType(int) const override { return true; }
    // The id is written in both cases, so a caller has to go by the result: 1 for a pick, -1 for
    // none.
    int PickRecord(const RecordPickRequest&, int& id) override
    {
        id = chosen;
        return chosen > 0 ? 1 : -1;
    }
    bool EditPlaceParts(CTamrixDoc*, int, QString&, int&, QWidget*) override { return false; }
};

// Installs a pick service for a scope.
class InstalledPickService
{
public:
    // The previous service is read in the initializer, before the new one replaces it. The new
    // service is not owned and has to outlive this object.
    explicit InstalledPickService(CRecordPickService* service)
        : m_previous(GetRecordPickService())
    {
        SetRecordPickService(service);
    }
    ~InstalledPickService() { SetRecordPickService(m_previous); }
    // A copy would put the previous service back when it is destroyed, while the original is still
    // in its scope.
    InstalledPickService(const InstalledPickService&) = delete;
    InstalledPickService& operator=(const InstalledPickService&) = delete;

private:
    // Not owned; kept only to be put back.
    CRecordPickService* m_previous;
};

// The navigation history's steps as the views add them, for a scope.
struct HistoryStep
{
    // Tests only compare this pointer with a view they hold.
    QWidget* view = nullptr;
    int fromId = 0;
    int fromSubId = 0;
    int toId = 0;
    int toSubId = 0;
    int page = -1;
};
class RecordedHistory
{
public:
    // The whole host is copied before one of its callbacks is replaced, so the destructor can
    // restore it in one assignment, whatever the callback was before.
    RecordedHistory()
        : m_saved(TheRecordViewHost())
    {
        // The callback holds this object's address. That is why copying is forbidden and why the
        // host must be restored before the object goes.
        TheRecordViewHost().addHistoryEntry = [this](QWidget* view, int fromId, int fromSubId, int toId, int toSubId,
                                                  int page) {
            steps.append(HistoryStep{view, fromId, fromSubId, toId, toSubId, page});
        };
    }
    ~RecordedHistory() { TheRecordViewHost() = m_saved; }
    RecordedHistory(const RecordedHistory&) = delete;
    RecordedHistory& operator=(const RecordedHistory&) = delete;

    // Steps in the order they came. Opening a view and moving to a record may add some, so tests
    // clear the list just before the action they look at.
    QList<HistoryStep> steps;

private:
    RecordViewHost m_saved;
};

// Opens real views on the sample document and drives them through their controls. The views and
// the checks share one database connection, so a check sees what a view has written as soon as the
// write is done.
class ResearchViewsTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        // A fatal failure in the base setup only leaves the base function. Without this test the
        // query below would run on a document that may not be there.
        if (HasFatalFailure())
            return;
        // The lowest matching number is taken, so that the same person is used in every run. The
        // sample must hold a Thomas, and the assertion stops the test if it does not.
        thomas = value(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Name] LIKE 'Thomas%' ORDER BY [ID]")).toInt();
        ASSERT_GT(thomas, 0);
    }

    // The fixed size gives pages with splitters a known room to divide. The view is filled before
    // it is shown, and the events then let pending layout work finish before a test reads sizes or
    // controls.
    template <typename View>
    std::unique_ptr<View> Open()
    {
        auto view = std::make_unique<View>(doc);
        view->resize(900, 600);
        view->OnInitialUpdate();
        view->show();
        QApplication::processEvents();
        return view;
    }
    QVariant value(const QString& sql, const QVariantList& params = {}) { return db->QueryValue(sql, params); }
    // The cells of the first row joined with "|", such as "100|4|126". With no row the result is
    // an empty string, and a null cell gives an empty part.
    QString row(const QString& sql, const QVariantList& params = {})
    {
        QStringList cells;
        for (const QVariant& cell : db->Query(sql, params).value(0))
            cells << cell.toString();
        return cells.join(QLatin1Char('|'));
    }
    // setText changes the control without the signal that a user leaving the field would cause, so
    // the signal is sent here.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        emit edit->editingFinished();
    }
    // Saves as a move would, and shows the record again.
    static bool Save(CMyDaoRecordView& view)
    {
        // The record is shown again even when the save failed, so this helper is not for tests
        // that need the typed text to survive a failure; those call SaveRecord themselves.
        const bool saved = view.SaveRecord();
        view.ShowRecord();
        return saved;
    }
    // setCurrentIndex is no user choice to Qt, so activated is emitted to make the page act on it.
    static void Choose(QComboBox* combo, int index)
    {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // Links a record as its picker would and then reports the changed value, so that the page
    // stores it.
    static void ChooseRecord(CMyEdit* edit, int id)
    {
        edit->SetLinkedRecord(id);
        emit edit->notify(kNotifyValueChanged, 0);
    }
    // The addresses linked to a record: "first line|sequence" in order.
    QStringList Addresses(const QString& refType, int id)
    {
        QStringList out;
        for (const QVariantList& line : db->Query(
                 QStringLiteral("SELECT c.[Address 1], l.[Sequence] FROM [Contact Links] l JOIN [Contacts] c ON c.[ID] ="
                                " l.[Contact Ref] WHERE l.[Ref Type] = ? AND l.[Ref] = ? ORDER BY l.[Sequence]"),
                 {refType, id}))
            out << line.value(0).toString() + QLatin1Char('|') + line.value(1).toString();
        return out;
    }
    // textEdited is what marks the address as typed by the user; setText alone does not send it.
    static void TypeAddress(CContactPage& page, const QString& text)
    {
        page.address1Edit->setText(text);
        emit page.address1Edit->textEdited(text);
    }
    // The only project: 10 with its objective 11.
    void SeedProject()
    {
        // The sample's own objectives go first, so the numbers 10 and 11 are free and a count of
        // all objectives is exact.
        db->Execute(QStringLiteral("DELETE FROM [Project Objectives]"));
        db->Execute(QStringLiteral("INSERT INTO [Project Objectives] ([ID], [Name], [Parent ID], [Sequence], [Level],"
                                   " [Priority], [Status]) VALUES (10, 'Smith family', 0, 0, 0, 1, 1),"
                                   " (11, 'Baptisms', 10, 0, 1, 3, 4)"));
    }
    // A letter typed on the details page of a new record; its id.
    int TypeLetter(CCorrespondenceView& view, int person, const QString& subject, const QString& date)
    {
        // A view may open already adding a record, as it can when it has none to show. A second
        // New is then not wanted.
        if (!view.IsAddingRecord()) {
            EXPECT_TRUE(view.OnCommand(kCmdNewRecord));
        }
        EXPECT_TRUE(view.sheet()->SetActivePage(view.detailsPage()));
        CCorrespondenceDetailsPage& details = *view.detailsPage();
        // The kind comes before the correspondent because changing the kind clears the
        // correspondent. Kind entry 0 stores correspondent type 0, a person.
        Choose(details.kindCombo, 0);
        Choose(details.typeCombo, 3);
        // Direction entry 1 is stored as "1" in the SR column, and type entry 3 as type 3.
        Choose(details.directionCombo, 1);
        Type(details.subjectEdit, subject);
        Type(details.dateEdit, date);
        ChooseRecord(details.correspondentEdit, person);
        // By now the fields typed have turned the new record into a stored one. On failure the
        // last message shown tells why.
        EXPECT_FALSE(view.IsAddingRecord()) << services.messages().LastText().toStdString();
        EXPECT_TRUE(Save(view));
        return view.GetShownID();
    }

    // A person of the sample whom the tests use as correspondent or research subject.
    int thomas = 0;
};

TEST_F(ResearchViewsTest, LetterTypedSavedAndReopened)
{
    auto view = Open<CCorrespondenceView>();
    const int letter = TypeLetter(*view, thomas, QStringLiteral("Baptism of Thomas"), QStringLiteral("3 Mar 1901"));
    ASSERT_GT(letter, 0);
    // The row is read straight from the database: type, direction, kind and number of the
    // correspondent, subject and date. The date is stored as a sort date made from year, month and
    // day.
    EXPECT_EQ(row(QStringLiteral("SELECT [Type], [SR], [Correspondent Type], [Correspondent], [Name], [Date]"
                                 " FROM [Correspondence] WHERE [ID] = ?"),
                  {letter}),
        QStringLiteral("3|1|0|%1|Baptism of Thomas|%2").arg(thomas).arg(MakeSortDate(1901, 3, 3, 2)));
    // The description, typed later, is kept too.
    view->sheet()->SetActivePage(view->logPage());
    CMyListCtrl& log = *view->logPage()->list;
    // Rows carry the record number as their data, so the letter is found wherever the log's
    // sorting puts it.
    const int logRow = log.FindItemByData(letter);
    ASSERT_GE(logRow, 0);
    EXPECT_EQ(log.GetItemText(logRow, CCorrespondenceLogPage::kColumnSubject), QStringLiteral("Baptism of Thomas"));
    EXPECT_FALSE(log.GetItemText(logRow, CCorrespondenceLogPage::kColumnCorrespondent).isEmpty());
    EXPECT_EQ(log.GetRowData(log.GetItemCount() - 1), 0) << "the empty row for a new letter";
    // A subject edited in the log is saved with the record.
    log.SetItemText(logRow, CCorrespondenceLogPage::kColumnSubject, QStringLiteral("Baptism of Thomas Smith"));
    // SetItemText only changes the cell. The notification tells the page that the user edited it;
    // without it the save would have nothing to write.
    log.NotifyOwner(logRow, CCorrespondenceLogPage::kColumnSubject, kNotifyValueChanged);
    EXPECT_TRUE(Save(*view));
    // The window is closed first, so that the values read next come from the database and not from
    // a control.
    view.reset();
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Correspondence] WHERE [ID] = ?"), {letter}).toString(),
        QStringLiteral("Baptism of Thomas Smith"));
    // Reopened on the last letter shown, with what was typed.
    view = Open<CCorrespondenceView>();
    EXPECT_EQ(view->GetShownID(), letter);
    view->sheet()->SetActivePage(view->detailsPage());
    EXPECT_EQ(view->detailsPage()->subjectEdit->text(), QStringLiteral("Baptism of Thomas Smith"));
    EXPECT_EQ(view->detailsPage()->typeCombo->currentIndex(), 3);
    EXPECT_EQ(view->detailsPage()->directionCombo->currentIndex(), 1);
    EXPECT_EQ(view->detailsPage()->correspondentEdit->GetLinkedRecord(), thomas);
    // Changing the kind clears the correspondent.
    Choose(view->detailsPage()->kindCombo, 2);
    EXPECT_TRUE(Save(*view));
    // Kind entry 2 is stored as 60, a researcher. The old number must go with the old kind, or it
    // would now name a researcher who happens to have the same number.
    EXPECT_EQ(row(QStringLiteral("SELECT [Correspondent Type], ifnull([Correspondent], 0) FROM [Correspondence]"
                                 " WHERE [ID] = ?"),
                  {letter}),
        QStringLiteral("60|0"));
}

TEST_F(ResearchViewsTest, LogOrderMovesAndDeletesSeveralLetters)
{
    db->Execute(QStringLiteral("DELETE FROM [Correspondence]"));
    // Numbers, subjects and link order all differ in sequence, so a wrong sort key shows: by
    // number 5, 6, 7, by subject 6, 7, 5.
    db->Execute(QStringLiteral("INSERT INTO [Correspondence] ([ID], [SR], [Type], [Correspondent Type], [Correspondent],"
                               " [Name]) VALUES (5, '0', 3, 50, 0, 'Charlie'), (6, '1', 3, 60, 0, 'Alpha'),"
                               " (7, '1', 3, 60, 0, 'Bravo')"));
    db->Execute(QStringLiteral("INSERT INTO [Project Objectives] ([ID], [Name], [Level]) VALUES (900, 'Letters', 0)"));
    // The objective links all three letters, so the delete below has link rows to remove and one
    // to leave.
    db->Execute(QStringLiteral("INSERT INTO [Project to Correspondence Links] ([Project Ref], [Correspondence Ref],"
                               " [Sequence]) VALUES (900, 6, 0), (900, 7, 1), (900, 5, 2)"));
    // Taken before the view opens; comparing only the letters' lines shows that displaying them
    // does not rewrite them.
    const QStringList before = SortedDump(*db);
    auto view = Open<CCorrespondenceView>();
    EXPECT_EQ(SortedDump(*db).filter(QStringLiteral("Correspondence|")), before.filter(QStringLiteral("Correspondence|")))
        << "filling the log writes nothing; the old place kind stays";
    CMyListCtrl& log = *view->logPage()->list;
    ASSERT_TRUE(view->GoToRecord(5, true));
    // The trailing 0 is the empty row for a new letter. It carries no record number, which is how
    // Last and Next can tell it from a letter.
    EXPECT_EQ(view->logPage()->RowIds(), (QList<int>{5, 6, 7, 0}));
    EXPECT_TRUE(view->OnCommand(kCmdNextRecord)) << services.messages().LastText().toStdString();
    EXPECT_EQ(view->GetShownID(), 6);
    EXPECT_TRUE(view->OnCommand(kCmdLastRecord));
    EXPECT_EQ(view->GetShownID(), 7) << "the empty row is skipped";
    // Letter 7 has only the empty row after it, so Next reports failure and must not start a new
    // letter.
    EXPECT_FALSE(view->OnCommand(kCmdNextRecord));
    EXPECT_EQ(view->GetShownID(), 7) << "next on the last stays";
    // Sorted by subject, the moves follow the list.
    log.OnHeaderClick(CCorrespondenceLogPage::kColumnSubject);
    // By subject the list runs Alpha (6), Bravo (7), Charlie (5). First and Next follow that order
    // and not the numbers.
    EXPECT_TRUE(view->OnCommand(kCmdFirstRecord));
    EXPECT_EQ(view->GetShownID(), 6);
    EXPECT_TRUE(view->OnCommand(kCmdNextRecord));
    EXPECT_EQ(view->GetShownID(), 7);
    // The header: a number goes to that letter; an unknown one is reported
    // and the shown letter stays.
    EXPECT_TRUE(view->GoToTypedNumber(QStringLiteral("5")));
    EXPECT_EQ(view->GetShownID(), 5);
    EXPECT_FALSE(view->GoToTypedNumber(QStringLiteral("999")));
    EXPECT_EQ(view->GetShownID(), 5);
    EXPECT_TRUE(services.messages().LastText().contains(QStringLiteral("999")));
    // The refused number is replaced by that of the letter still shown, so the field and the page
    // agree.
    EXPECT_EQ(view->numberField()->text(), QStringLiteral("5"));
    EXPECT_FALSE(view->GoToTypedName(QStringLiteral("nothing like it")));
    // The text after the colon is compared with the start of the subject, here "Bravo".
    EXPECT_TRUE(view->GoToTypedName(QStringLiteral(": Bra")));
    EXPECT_EQ(view->GetShownID(), 7);
    // Two letters at once, asked once, each with its links.
    services.messages().Script(IDOK);
    ASSERT_TRUE(view->DeleteRecords({6, 7}));
    // The inner query sorts the numbers first, since group_concat alone promises no order.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([ID]) FROM (SELECT [ID] FROM [Correspondence] ORDER BY [ID])")).toString(), QStringLiteral("5"));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Correspondence Ref]) FROM [Project to Correspondence Links]"))
                  .toString(),
        QStringLiteral("5"));
    // The letters deleted included the shown one, so the view has to move to one that still
    // exists.
    EXPECT_EQ(view->GetShownID(), 5);
    EXPECT_TRUE(NoDanglingReferences(*db));
    // Declined: nothing goes.
    services.messages().Script(IDCANCEL);
    EXPECT_FALSE(view->DeleteRecords({5}));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Correspondence]")).toInt(), 1);
}

TEST_F(ResearchViewsTest, ProjectTargetSearchesAndLetter)
{
    db->Execute(QStringLiteral("DELETE FROM [Project Objectives]"));
    // A project with two objectives.
    auto projects = Open<CProjectView>();
    // With no objectives left the view either starts a new record or shows none; the test accepts
    // both.
    EXPECT_TRUE(projects->IsAddingRecord() || projects->GetShownID() == 0);
    const int project = projects->NewObjective();
    ASSERT_GT(project, 0);
    // An objective is stored as soon as it is made, with a default name. New is held back until
    // the user has renamed it.
    EXPECT_FALSE(projects->IsCommandEnabled(kCmdNewRecord)) << "not while the name is the default one";
    CProjectGeneralPage& general = *projects->generalPage();
    Type(general.nameEdit, QStringLiteral("Smith ancestry"));
    ASSERT_TRUE(Save(*projects));
    const int baptism = projects->NewSubObjective();
    Type(general.nameEdit, QStringLiteral("Find the baptism"));
    // A sub-objective is made under the shown record. Without going back to the project, the
    // burial would become a child of the baptism.
    ASSERT_TRUE(projects->GoToRecord(project, true));
    const int burial = projects->NewSubObjective();
    Type(general.nameEdit, QStringLiteral("Find the burial"));
    ASSERT_TRUE(Save(*projects));
    // Each part reads number, parent, level, sequence and name. Both objectives are children of
    // the project at level 1, with the sequence counting from 0 among them.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([ID] || ':' || [Parent ID] || ':' || [Level] || ':' || [Sequence]"
                                   " || ':' || [Name], '; ') FROM (SELECT * FROM [Project Objectives] ORDER BY [ID])"))
                  .toString(),
        QStringLiteral("%1:0:0:0:Smith ancestry; %2:%1:1:0:Find the baptism; %3:%1:1:1:Find the burial")
            .arg(project)
            .arg(baptism)
            .arg(burial));
    // The general page's spins: complete to 100 makes it complete.
    for (int step = 0; step < 4; ++step)
        general.StepComplete(true);
    // Hours are stored as whole hundredths: 1.255 becomes 126, and the field then shows 1.26. The
    // four steps taken above bring the objective to 100, which also sets status 4.
    general.hoursEdit->setText(QStringLiteral("1.255"));
    ASSERT_TRUE(Save(*projects));
    EXPECT_EQ(row(QStringLiteral("SELECT [Complete], [Status], [Hours] FROM [Project Objectives] WHERE [ID] = ?"), {burial}),
        QStringLiteral("100|4|126"));
    EXPECT_EQ(general.hoursEdit->text(), QStringLiteral("1.26"));

    // A research target on Thomas with an open and a stopped search.
    auto research = Open<CResearchView>();
    // A target is looked up by kind and person before one is made, so asking twice returns the
    // same number and leaves one row.
    const int target = research->OpenTargetFor(kTargetIndividual, thomas, 0);
    ASSERT_GT(target, 0);
    EXPECT_EQ(research->OpenTargetFor(kTargetIndividual, thomas, 0), target) << "found, not made again";
    // A separate record set on the same database reads the status, so it depends on what the view
    // has stored and not on what it shows.
    CResearchSet status(db);
    status.Open();
    EXPECT_EQ(status.GetTargetStatus(kTargetIndividual, thomas, 0, QString()), kResearchNoSearches);
    // A new empty search left without typing stores nothing.
    ASSERT_TRUE(research->sheet()->SetActivePage(research->searchPage()));
    ASSERT_TRUE(research->sheet()->SetActivePage(research->linksPage()));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Searches] WHERE [Research ID] = ?"), {target}).toInt(), 0);
    ASSERT_TRUE(research->sheet()->SetActivePage(research->searchPage()));
    CResearchSearchPage& searches = *research->searchPage();
    EXPECT_FALSE(research->IsAddingRecord());
    Type(searches.startEdit, QStringLiteral("1 Feb 2020"));
    searches.whereEdit->setText(QStringLiteral("Parish registers"));
    // The page saves its own search here. After that its list of ids holds one entry, and
    // NewSearch can begin the next.
    ASSERT_TRUE(searches.SaveRecord());
    ASSERT_EQ(searches.searchIds().size(), 1);
    ASSERT_TRUE(searches.NewSearch());
    Type(searches.startEdit, QStringLiteral("5 Feb 2020"));
    Type(searches.stopEdit, QStringLiteral("9 Feb 2020"));
    ASSERT_TRUE(Save(*research));
    ASSERT_EQ(searches.searchIds().size(), 2);
    // An open search has stop date 0, and both get priority 3 without any typing. The first part
    // therefore ends in "-0-3" and the second holds both its dates.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Start Date] || '-' || [Stop Date] || '-' || [Priority], '; ')"
                                   " FROM (SELECT * FROM [Searches] WHERE [Research ID] = ? ORDER BY [ID])"),
                  {target})
                  .toString(),
        QStringLiteral("%1-0-3; %2-%3-3")
            .arg(MakeSortDate(2020, 2, 1, 2))
            .arg(MakeSortDate(2020, 2, 5, 2))
            .arg(MakeSortDate(2020, 2, 9, 2)));
    // One of the two searches has no stop date, and that is enough to make the target count as
    // open.
    EXPECT_EQ(status.GetTargetStatus(kTargetIndividual, thomas, 0, QString()), kResearchOpenSearch);
    // Paging: right from the last stays on the last.
    searches.Page(QAbstractSlider::SliderToMaximum);
    searches.Page(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(searches.shownIndex(), 1);
    // Stopping the open search stops the research.
    searches.Page(QAbstractSlider::SliderToMinimum);
    Type(searches.stopEdit, QStringLiteral("2 Feb 2020"));
    ASSERT_TRUE(Save(*research));
    EXPECT_EQ(status.GetTargetStatus(kTargetIndividual, thomas, 0, QString()), kResearchAllStopped);
    // The target serves the baptism objective.
    ASSERT_TRUE(research->sheet()->SetActivePage(research->linksPage()));
    // The links page offers the objectives that the shown target serves. The row data is the
    // objective's number.
    ASSERT_TRUE(research->linksPage()->LinkObjective(baptism));
    EXPECT_EQ(research->linksPage()->list->GetRowData(0), baptism);

    // A letter to Thomas about it, linked on the project's correspondence page.
    auto letters = Open<CCorrespondenceView>();
    const int letter = TypeLetter(*letters, thomas, QStringLiteral("Asking for the register"), QStringLiteral("10 Feb 2020"));
    ASSERT_GT(letter, 0);
    ASSERT_TRUE(projects->GoToRecord(baptism, true));
    ASSERT_TRUE(projects->sheet()->SetActivePage(projects->correspondencePage()));
    // The letter is linked by its number as a user would type it into the page, so it is passed as
    // text.
    ASSERT_TRUE(projects->correspondencePage()->LinkTyped(QString::number(letter)));
    ASSERT_TRUE(projects->sheet()->SetActivePage(projects->researchPage()));
    // The link was made from the research side and is read here from the objective's side.
    EXPECT_EQ(projects->researchPage()->list->GetRowData(0), target);
    projects->researchPage()->SetMode(kLinksOfSubtree);
    ASSERT_TRUE(projects->GoToRecord(project, true));
    // The mode is set again after the move, so the check holds whether or not the page keeps its
    // mode from one record to the next.
    projects->researchPage()->SetMode(kLinksOfSubtree);
    EXPECT_EQ(projects->researchPage()->list->GetRowData(0), target) << "the project lists what its objectives link";

    // Reordering by dragging: the burial goes under the baptism; the
    // project cannot go under its own objective.
    ASSERT_TRUE(projects->sheet()->SetActivePage(projects->treePage()));
    CProjectSubObjsPage& tree = *projects->treePage();
    // Dropping changes parent, level and sequence together: the burial becomes the first child
    // (sequence 0) of an objective at level 1, so its own level becomes 2.
    ASSERT_TRUE(tree.Drop(tree.FindItem(burial), tree.FindItem(baptism)));
    const QString moved = row(QStringLiteral("SELECT [Parent ID], [Level], [Sequence] FROM [Project Objectives] WHERE [ID] = ?"),
        {burial});
    EXPECT_EQ(moved, QStringLiteral("%1|2|0").arg(baptism));
    // Both refused moves would make an objective its own ancestor and cut the branch off from the
    // top level. The dump proves that refusing them writes nothing.
    const QStringList beforeRefused = SortedDump(*db);
    EXPECT_FALSE(tree.Drop(tree.FindItem(project), tree.FindItem(burial)));
    EXPECT_FALSE(projects->MoveObjective(baptism, burial)) << "onto its own sub-objective";
    EXPECT_EQ(SortedDump(*db), beforeRefused);
    ASSERT_NE(tree.FindItem(burial), nullptr);
    EXPECT_EQ(tree.FindItem(burial)->parent(), tree.FindItem(baptism)) << "the tree shows what is stored";

    // Everything reopened shows what was stored.
    projects.reset();
    research.reset();
    letters.reset();
    // All views are closed by now, so what this one shows can only come from the database.
    research = Open<CResearchView>();
    ASSERT_TRUE(research->GoToRecord(target, true));
    ASSERT_TRUE(research->sheet()->SetActivePage(research->targetPage()));
    EXPECT_EQ(research->targetPage()->mainIdEdit->text(), QString::number(thomas));
    EXPECT_EQ(research->targetPage()->searchList->GetItemCount(), 2);
    ASSERT_TRUE(research->sheet()->SetActivePage(research->linksPage()));
    EXPECT_EQ(research->linksPage()->list->GetRowData(0), baptism);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(ResearchViewsTest, CorrespondentAddressesFollowTheCorrespondent)
{
    // The sample may have address links of its own, so later counts are compared with this start
    // value.
    const int links = value(QStringLiteral("SELECT count(*) FROM [Contact Links]")).toInt();
    // A person and a researcher with the same number, neither with addresses.
    const int person = value(QStringLiteral("SELECT MIN([ID]) FROM [Individuals] WHERE [ID] > 0 AND [ID] NOT IN"
                                            " (SELECT [Ref] FROM [Contact Links] WHERE [Ref Type] IN ('I', 'R'))"))
                           .toInt();
    ASSERT_GT(person, 0);
    const int researcher = person;
    // OR IGNORE keeps a researcher of the sample who already has this number; either way the
    // number exists afterwards.
    db->Execute(QStringLiteral("INSERT OR IGNORE INTO [Researchers] ([ID], [Name], [Surname]) VALUES (?, 'Ann /Green/',"
                               " 'Green')"),
        {researcher});
    auto view = Open<CCorrespondenceView>();
    // The letter's correspondent is a person without addresses: theirs, under "I".
    const int letter = TypeLetter(*view, person, QStringLiteral("Asking for the register"), QStringLiteral("10 Feb 2020"));
    ASSERT_GT(letter, 0);
    COwnedContactPage& contact = *view->contactPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(&contact));
    EXPECT_TRUE(contact.isEnabled());
    // The person has no address yet, so the page starts a new contact. It is stored only when
    // something is typed and saved.
    EXPECT_TRUE(contact.isNewContact());
    TypeAddress(contact, QStringLiteral("3 Mill Lane"));
    ASSERT_TRUE(Save(*view));
    EXPECT_EQ(Addresses(QStringLiteral("I"), person), QStringList{QStringLiteral("3 Mill Lane|0")});

    // The details page makes the correspondent a researcher: first none is
    // chosen, and the page is off and writes nothing.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->detailsPage()));
    // Entry 2 changes the kind to researcher and clears the correspondent, which leaves the letter
    // without an owner for addresses.
    Choose(view->detailsPage()->kindCombo, 2);
    ASSERT_TRUE(view->sheet()->SetActivePage(&contact));
    EXPECT_FALSE(contact.isEnabled()) << "no correspondent, no addresses";
    TypeAddress(contact, QStringLiteral("Nowhere"));
    ASSERT_TRUE(Save(*view));
    // Only the person's address has been added so far. A link with owner 0 would mean that the
    // text typed on the disabled page had been stored.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Contact Links]")).toInt(), links + 1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Contact Links] WHERE [Ref] = 0")).toInt(), 0);
    // Then the researcher: the page shows and writes the researcher's.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->detailsPage()));
    ChooseRecord(view->detailsPage()->correspondentEdit, researcher);
    ASSERT_TRUE(view->sheet()->SetActivePage(&contact));
    EXPECT_TRUE(contact.isEnabled());
    // Person and researcher share one number here, so only the type letter keeps their addresses
    // apart.
    EXPECT_TRUE(contact.contactIds().isEmpty()) << "the person's address is not the researcher's";
    TypeAddress(contact, QStringLiteral("12 Archive Road"));
    ASSERT_TRUE(Save(*view));
    EXPECT_EQ(Addresses(QStringLiteral("R"), researcher), QStringList{QStringLiteral("12 Archive Road|0")});
    EXPECT_EQ(Addresses(QStringLiteral("I"), person), QStringList{QStringLiteral("3 Mill Lane|0")});
    EXPECT_EQ(row(QStringLiteral("SELECT [Correspondent Type], [Correspondent] FROM [Correspondence] WHERE [ID] = ?"),
                  {letter}),
        QStringLiteral("60|%1").arg(researcher));

    // A second letter, to the person, shows his address; reopened, the first
    // shows the researcher's.
    const int second = TypeLetter(*view, person, QStringLiteral("Thanks"), QStringLiteral("20 Feb 2020"));
    ASSERT_TRUE(view->sheet()->SetActivePage(&contact));
    EXPECT_EQ(contact.address1Edit->text(), QStringLiteral("3 Mill Lane"));
    EXPECT_EQ(contact.tabMark(), 1);
    view.reset();
    // Both letters are shown again in a new window, so the owner of each address is worked out
    // from the stored kind and number.
    view = Open<CCorrespondenceView>();
    ASSERT_TRUE(view->GoToRecord(letter, true));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->contactPage()));
    EXPECT_EQ(view->contactPage()->address1Edit->text(), QStringLiteral("12 Archive Road"));
    ASSERT_TRUE(view->GoToRecord(second, true));
    EXPECT_EQ(view->contactPage()->address1Edit->text(), QStringLiteral("3 Mill Lane"));
    // New records start on the log, not on the addresses.
    ASSERT_TRUE(view->OnCommand(kCmdNewRecord));
    EXPECT_EQ(view->sheet()->GetActivePage(), view->logPage());
    // Two addresses were typed for valid owners, and there are exactly two more links than at the
    // start.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Contact Links]")).toInt(), links + 2);
}

TEST_F(ResearchViewsTest, ResearcherAddressesAndPictures)
{
    db->Execute(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name], [Surname]) VALUES (501, 'Ann /Green/', 'Green')"));
    db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Name], [Media Type]) VALUES (901, 'Portrait', 0),"
                               " (902, 'Letterhead', 0)"));
    // A link of another kind with the same number is not the researcher's.
    db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], [Primary])"
                               " VALUES ('I', 501, 902, 1), ('R', 501, 901, 1)"));
    // The picker is declared before the object that installs it and before the view, so it is
    // still there when they are destroyed.
    ScriptedMediaPicker picker;
    const InstalledPickService installed(&picker);
    auto view = Open<CResearchersView>();
    ASSERT_TRUE(view->GoToRecord(501, true));
    CResearchersGeneralPage& general = *view->generalPage();
    EXPECT_EQ(general.refType(), QStringLiteral("R"));
    EXPECT_EQ(general.mediaIds(), QList<int>{901});
    EXPECT_EQ(general.shownMediaId(), 901);
    // Linking the letterhead through the strip's add button.
    picker.chosen = 902;
    general.addButton()->click();
    EXPECT_EQ(general.mediaIds(), (QList<int>{901, 902}));
    // The new link is not the primary one, since the researcher already has the portrait as such.
    // The link of person 501 to the same picture keeps its flag.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Ref Type] || [Ref] || ':' || [Primary], ',') FROM"
                                   " (SELECT * FROM [Multimedia Link] WHERE [Multimedia Ref] = 902 ORDER BY [Ref Type])"))
                  .toString(),
        QStringLiteral("I501:1,R501:0"));

    // The researcher's addresses.
    COwnedContactPage& contact = *view->contactPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(&contact));
    EXPECT_TRUE(contact.isEnabled());
    TypeAddress(contact, QStringLiteral("12 Archive Road"));
    ASSERT_TRUE(Save(*view));
    EXPECT_EQ(Addresses(QStringLiteral("R"), 501), QStringList{QStringLiteral("12 Archive Road|0")});

    // A new researcher has no addresses until it has a name, and is then
    // their owner.
    ASSERT_TRUE(view->sheet()->SetActivePage(&general));
    ASSERT_TRUE(view->OnCommand(kCmdNewRecord));
    ASSERT_TRUE(view->sheet()->SetActivePage(&contact));
    EXPECT_FALSE(contact.isEnabled());
    TypeAddress(contact, QStringLiteral("Nowhere"));
    ASSERT_TRUE(view->sheet()->SetActivePage(&general));
    // The researcher has no number yet, so an address saved now would hang on owner 0.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Contact Links] WHERE [Ref] = 0")).toInt(), 0);
    // The first typing into the name stores the new researcher and gives it a number. The signal
    // is sent by hand because setText does not send it.
    general.nameEdit->setText(QStringLiteral("Jane Doe"));
    emit general.nameEdit->textEdited(QStringLiteral("Jane Doe"));
    const int added = view->GetShownID();
    ASSERT_GT(added, 501);
    // The pictures shown before belonged to 501 and must not stay on the page of the new record.
    EXPECT_TRUE(general.mediaIds().isEmpty());
    ASSERT_TRUE(view->sheet()->SetActivePage(&contact));
    EXPECT_TRUE(contact.isEnabled());
    EXPECT_TRUE(contact.contactIds().isEmpty());
    TypeAddress(contact, QStringLiteral("7 High Street"));
    ASSERT_TRUE(Save(*view));
    EXPECT_EQ(Addresses(QStringLiteral("R"), added), QStringList{QStringLiteral("7 High Street|0")});
    // The address of the researcher shown earlier must be unchanged; writing to the new owner must
    // not move or overwrite it.
    EXPECT_EQ(Addresses(QStringLiteral("R"), 501), QStringList{QStringLiteral("12 Archive Road|0")});
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Contact Links] WHERE [Ref] = 0")).toInt(), 0);
}

TEST_F(ResearchViewsTest, ThePlacesStatusButtonFollowsTheSearchesTyped)
{
    // The low byte of the type holds the target's kind, 2 for a place. The place chosen has no
    // research target, so the status can start at "no target".
    const int place = value(QStringLiteral("SELECT MIN([ID]) FROM [Places] WHERE [ID] NOT IN"
                                           " (SELECT [Main ID] FROM [Research] WHERE [Type] & 255 = 2)"))
                          .toInt();
    ASSERT_GT(place, 0);
    // Every call opens a new places view, so the button works its status out from the stored rows
    // each time. The result pairs the status with the picture chosen for it.
    const auto shownStatus = [&] {
        auto places = Open<CPlacesView>();
        EXPECT_TRUE(places->GoToRecord(place, true));
        const CResearchStatusButton& button = *places->generalPage()->researchButton;
        return QList<int>{button.status(), CResearchStatusButton::PictureOf(button.status())};
    };
    EXPECT_EQ(shownStatus(), (QList<int>{kResearchNoTarget, CResearchStatusButton::kPictureNone}));
    auto research = Open<CResearchView>();
    const int target = research->OpenTargetFor(kTargetPlace, place, 0);
    ASSERT_GT(target, 0);
    // A target alone is not research under way: without searches the button gets a status and a
    // picture of their own.
    EXPECT_EQ(shownStatus(), (QList<int>{kResearchNoSearches, CResearchStatusButton::kPictureTarget}));
    ASSERT_TRUE(research->sheet()->SetActivePage(research->searchPage()));
    CResearchSearchPage& searches = *research->searchPage();
    Type(searches.startEdit, QStringLiteral("1 Feb 2020"));
    searches.whereEdit->setText(QStringLiteral("County record office"));
    ASSERT_TRUE(Save(*research));
    // The search has a start date and no stop date, so it counts as open. The save is what makes
    // it visible to the other window.
    EXPECT_EQ(shownStatus(), (QList<int>{kResearchOpenSearch, CResearchStatusButton::kPictureOpen}));
    Type(searches.stopEdit, QStringLiteral("3 Feb 2020"));
    ASSERT_TRUE(Save(*research));
    // The only search now has a stop date, so none is open and the picture changes to the stopped
    // one.
    EXPECT_EQ(shownStatus(), (QList<int>{kResearchAllStopped, CResearchStatusButton::kPictureStopped}));
}

TEST_F(ResearchViewsTest, OpeningASearchOrAnObjectiveIsAHistoryStep)
{
    db->Execute(QStringLiteral("INSERT INTO [Research] ([ID], [Name], [Type], [Main ID]) VALUES (700, 'Thomas', 0, ?)"),
        {thomas});
    // The second search is the one opened below, so a page that simply showed the first would
    // fail.
    db->Execute(QStringLiteral("INSERT INTO [Searches] ([ID], [Research ID], [Sequence]) VALUES (801, 700, 0),"
                               " (802, 700, 1)"));
    // The history is recorded from before the views open until after they close, because it is
    // declared before them.
    RecordedHistory history;
    auto research = Open<CResearchView>();
    ASSERT_TRUE(research->GoToRecord(700, true));
    ASSERT_TRUE(research->sheet()->SetActivePage(research->targetPage()));
    CMyListCtrl& searches = *research->targetPage()->searchList;
    ASSERT_EQ(searches.GetItemCount(), 2);
    // Opening the view and going to the target are not part of the check.
    history.steps.clear();
    // This is the notification the list sends when a row is opened. The row is found by the
    // search's number, not by its position.
    ListNotification open;
    open.code = kNotifyOpen;
    open.row = searches.FindItemByData(802);
    emit searches.notify(open);
    EXPECT_EQ(research->sheet()->GetActivePage(), research->searchPage());
    EXPECT_EQ(research->searchPage()->GetSubItemID(), 802);
    EXPECT_EQ(research->GetShownID(), 700);
    ASSERT_EQ(history.steps.size(), 1);
    const HistoryStep step = history.steps.first();
    EXPECT_EQ(step.view, research.get());
    // The step leads from the target without a search (700, 0) to search 802 of the same target.
    // The page it names is the one left, the target page, so that going back can return there.
    EXPECT_EQ(QList<int>({step.fromId, step.fromSubId, step.toId, step.toSubId, step.page}),
        QList<int>({700, 0, 700, 802, research->sheet()->GetPageIndex(research->targetPage())}));
    // A refused search must leave the history alone, or Back would lead to something that was
    // never shown.
    EXPECT_FALSE(research->OpenSearch(9999)) << "not a search of the target";
    EXPECT_EQ(history.steps.size(), 1);

    // Choosing an objective in the project tree is a step too.
    SeedProject();
    auto projects = Open<CProjectView>();
    ASSERT_TRUE(projects->GoToRecord(10, true));
    ASSERT_TRUE(projects->sheet()->SetActivePage(projects->treePage()));
    CProjectSubObjsPage& tree = *projects->treePage();
    // Going to the project and opening the tree page may have added steps; only the choice made
    // next is to count.
    history.steps.clear();
    // Choosing the item makes the tree page show that objective, just as a click does.
    tree.tree->setCurrentItem(tree.FindItem(11));
    EXPECT_EQ(projects->GetShownID(), 11);
    ASSERT_EQ(history.steps.size(), 1);
    EXPECT_EQ(history.steps.first().view, projects.get());
    EXPECT_EQ(history.steps.first().fromId, 10);
    EXPECT_EQ(history.steps.first().toId, 11);
}

TEST_F(ResearchViewsTest, ALabelBeingEditedTakesEveryKey)
{
    // Exactly two objectives exist, so the count at the end shows whether one of the keys made
    // another.
    SeedProject();
    auto projects = Open<CProjectView>();
    ASSERT_TRUE(projects->GoToRecord(11, true));
    ASSERT_TRUE(projects->sheet()->SetActivePage(projects->treePage()));
    CProjectSubObjsPage& tree = *projects->treePage();
    // The window's shortcuts are asked first whether they take a key: the
    // tree lets them (Ctrl+N is a new objective), a label's editor never.
    const auto claims = [](QWidget* widget, int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent asked(QEvent::ShortcutOverride, key, modifiers);
        // Qt creates events as accepted. The flag is cleared first, so that an accepted event
        // afterwards means the widget claimed the key.
        asked.ignore();
        QApplication::sendEvent(widget, &asked);
        return asked.isAccepted();
    };
    // Checked before the label is edited: the tree itself leaves Ctrl+N to the window's shortcuts.
    EXPECT_FALSE(claims(tree.tree, Qt::Key_N, Qt::ControlModifier));
    tree.tree->editItem(tree.FindItem(11), 0);
    // The item view puts the label's editor under its viewport, so it is looked for there.
    auto* editor = tree.tree->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // These keys would otherwise act on the window or the tree while the user is typing, Delete
    // above all.
    for (const auto& [key, modifiers] : {std::pair{int(Qt::Key_N), Qt::KeyboardModifiers(Qt::ControlModifier)},
             std::pair{int(Qt::Key_Delete), Qt::KeyboardModifiers()}, std::pair{int(Qt::Key_F2), Qt::KeyboardModifiers()},
             std::pair{int(Qt::Key_M), Qt::KeyboardModifiers(Qt::ControlModifier)}})
        EXPECT_TRUE(claims(editor, key, modifiers)) << key;
    // The edit ends with a new name; the tree lets the shortcuts act again.
    editor->setText(QStringLiteral("Baptisms in Kent"));
    // The text is committed before the editor is closed, since closing alone would drop it. The
    // events let the editor be removed before the tree is asked again.
    emit tree.tree->itemDelegate()->commitData(editor);
    emit tree.tree->itemDelegate()->closeEditor(editor);
    QApplication::processEvents();
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Project Objectives] WHERE [ID] = 11")).toString(),
        QStringLiteral("Baptisms in Kent"));
    EXPECT_FALSE(claims(tree.tree, Qt::Key_N, Qt::ControlModifier));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Project Objectives]")).toInt(), 2);
}

TEST_F(ResearchViewsTest, ResearchersStampedAndMerged)
{
    db->Execute(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name], [Surname]) VALUES (501, 'Ann /Green/', 'Green'),"
                               " (502, 'A. /Green/', 'Green')"));
    // Thomas already has a researcher and must keep him through the stamping. Everyone else gets
    // -1, the mark of a record without one.
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [Researcher] = 502 WHERE [ID] = ?"), {thomas});
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [Researcher] = -1 WHERE [ID] <> ?"), {thomas});
    // Counted before the stamping, as no such record is left afterwards.
    const int unstamped = value(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [Researcher] = -1")).toInt();
    auto view = Open<CResearchersView>();
    ASSERT_TRUE(view->GoToRecord(501, true));
    // The call is run again and again with a failing write, and then without a failure. Each
    // failed run must leave the database as it was.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // The question is asked anew in each run, so the answer is queued inside the function and
        // not once before it.
        services.messages().Script(IDOK);
        return view->StampUnstampedRecords() >= 0;
    }, QStringLiteral("stamp"));
    // Only the records marked -1 got researcher 501, so the number equals the count from before,
    // and Thomas is not among them.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [Researcher] = 501")).toInt(), unstamped);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [Researcher] = -1")).toInt(), 0);
    // The merge never offers the shown researcher.
    view->SetPickerRunner([](CPickDialog& picker) {
        EXPECT_TRUE(picker.Create());
        EXPECT_TRUE(picker.IsExcluded(501));
        picker.m_ChosenID = 502;
        return int(CPickDialog::kPickOne);
    });
    services.messages().Script(IDOK);
    EXPECT_GE(view->MergeResearcher(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Researchers] WHERE [ID] = 502")).toInt(), 0);
    // The merge deletes 502, so each record that named him must now name 501; Thomas is the one
    // that did.
    EXPECT_EQ(value(QStringLiteral("SELECT [Researcher] FROM [Individuals] WHERE [ID] = ?"), {thomas}).toInt(), 501);
    EXPECT_TRUE(NoDanglingReferences(*db));
    // A name typed on a new researcher is stored with its surname marked.
    ASSERT_TRUE(view->OnCommand(kCmdNewRecord));
    CResearchersGeneralPage& page = *view->generalPage();
    // The page is told that the name field has the focus, because a headless run sends no
    // dependable focus events. The plain text is turned into the marked form only after the field
    // is left.
    page.NameFocused(true);
    page.nameEdit->setText(QStringLiteral("John Smith"));
    emit page.nameEdit->textEdited(QStringLiteral("John Smith"));
    // The user leaves the field: New put the cursor there.
    page.nameEdit->clearFocus();
    page.NameFocused(false);
    ASSERT_TRUE(Save(*view));
    const int added = view->GetShownID();
    ASSERT_GT(added, 502);
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Researchers] WHERE [ID] = ?"), {added}).toString(),
        QStringLiteral("John /Smith/"));
    // The slashes exist only in the database; the field shows the name without them once it is
    // left.
    EXPECT_EQ(page.nameEdit->text(), QStringLiteral("John Smith"));
}

// The researcher page's two splitters keep the split the user chose in
// their preference slots, for every researchers window; the view's reset
// command gives both back their default split.
TEST_F(ResearchViewsTest, TheResearcherPageSplittersKeepTheirSplitAndResetIt)
{
    using Page = CResearchersGeneralPage;
    // The neighbouring slot gets a ratio of its own, so the test can see whether the reset touches
    // more than the page's two slots.
    const int otherSlot = Page::kNotesSplitterSlot + 1;
    // 0.0 means that no ratio is stored. Both slots are emptied first, so the page has to start
    // with its default split.
    for (int slot : {Page::kPicturesSplitterSlot, Page::kNotesSplitterSlot})
        CSplitterBar::StoreRatio(slot, 0.0);
    CSplitterBar::StoreRatio(otherSlot, 0.25);
    db->Execute(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name], [Surname]) VALUES (501, 'Ann /Green/', 'Green')"));
    auto view = Open<CResearchersView>();
    ASSERT_TRUE(view->GoToRecord(501, true));
    Page& page = *view->generalPage();
    CKeptRatioSplitter& pictures = *page.picturesSplitter;
    CKeptRatioSplitter& notes = *page.notesSplitter;
    EXPECT_EQ(ControlId(&pictures), 2269);
    EXPECT_EQ(ControlId(&notes), 2268);
    QWidget* picture = FindControlWidget(&page, 1089);
    ASSERT_TRUE(picture);
    // The splitters are nested. The outer one has the fields and the note on its first side and
    // the picture on its second; inside that first side, the other one divides the fields from the
    // note.
    EXPECT_TRUE(pictures.widget(1)->isAncestorOf(picture) && pictures.widget(0)->isAncestorOf(page.noteEdit));
    EXPECT_TRUE(notes.widget(0)->isAncestorOf(page.currentButton) && notes.widget(1)->isAncestorOf(page.noteEdit));
    // The sizes of a splitter's panes do not include the handle, so their sum is the room that a
    // ratio divides.
    const auto total = [](const QSplitter& splitter) { return splitter.sizes().value(0) + splitter.sizes().value(1); };
    // No ratio stored: the fields take three fifths of the width, the note
    // what the fields leave.
    const int width = total(pictures);
    ASSERT_GT(width, 300);
    EXPECT_NEAR(pictures.sizes().value(0), width * 0.6, 1.0);
    // Kept for the end of the test, where the reset must bring back these very sizes.
    const QList<int> defaultNotes = notes.sizes();
    EXPECT_EQ(defaultNotes.value(0), notes.widget(0)->sizeHint().height());

    // The user moves both bars: the ratios are stored in their own slots.
    const int fields = int(width * 0.7);
    pictures.setSizes({fields, width - fields});
    // setSizes does not send splitterMoved; Qt sends it for a user's drag only. The ratio is
    // stored in answer to that signal, so it is emitted here.
    emit pictures.splitterMoved(fields, 1);
    const int height = total(notes);
    notes.setSizes({height / 2, height - height / 2});
    emit notes.splitterMoved(height / 2, 1);
    // The stored ratio is compared with the sizes the splitter really took, which may differ from
    // those asked for by rounding or by a pane's least size.
    const double movedRatio = CSplitterBar::StoredRatio(Page::kPicturesSplitterSlot);
    EXPECT_NEAR(movedRatio, double(pictures.sizes().value(0)) / width, 0.01);
    EXPECT_NEAR(movedRatio, 0.7, 0.02);
    EXPECT_NEAR(CSplitterBar::StoredRatio(Page::kNotesSplitterSlot), 0.5, 0.02);
    // Another researchers window shows the same split.
    {
        // The first window stays open, so the second one can only have the split from the stored
        // ratio.
        auto second = Open<CResearchersView>();
        const CKeptRatioSplitter& other = *second->generalPage()->picturesSplitter;
        EXPECT_NEAR(other.sizes().value(0), total(other) * movedRatio, 1.0);
    }
    // Whatever the ratio says, each pane keeps its least size.
    {
        QWidget holder;
        // The bar borrows the notes slot for a while. Its ratio is saved in kept below and put
        // back at the end of the block.
        CKeptRatioSplitter bar(Qt::Horizontal, Page::kNotesSplitterSlot, 0.5, &holder);
        bar.SetMinPaneSizes(60, 85);
        bar.addWidget(new QWidget);
        bar.addWidget(new QWidget);
        holder.resize(600, 60);
        holder.show();
        // The handle's width is added so that the two panes share exactly 400.
        bar.resize(400 + bar.handleWidth(), 50);
        const double kept = CSplitterBar::StoredRatio(Page::kNotesSplitterSlot);
        // Of 400, the ratio 0.01 would give 4 and is raised to 60. The ratio 0.99 would give 396
        // and is cut to 315, which leaves 85 for the second pane. The ratio 0.5 gives 200.
        for (const auto& [ratio, first] : {std::pair{0.01, 60}, std::pair{0.99, 400 - 85}, std::pair{0.5, 200}}) {
            CSplitterBar::StoreRatio(Page::kNotesSplitterSlot, ratio);
            bar.ApplyRatio();
            EXPECT_EQ(bar.sizes(), QList<int>({first, 400 - first})) << ratio;
        }
        CSplitterBar::StoreRatio(Page::kNotesSplitterSlot, kept);
    }

    // The reset is the general page's: refused on the contact page.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->contactPage()));
    EXPECT_FALSE(view->IsCommandEnabled(kCmdResetPageLayout));
    EXPECT_FALSE(view->OnCommand(kCmdResetPageLayout));
    // The refused command must not have touched the stored ratio.
    EXPECT_EQ(CSplitterBar::StoredRatio(Page::kPicturesSplitterSlot), movedRatio);
    ASSERT_TRUE(view->sheet()->SetActivePage(&page));
    EXPECT_TRUE(view->IsCommandEnabled(kCmdResetPageLayout));
    EXPECT_TRUE(view->OnCommand(kCmdResetPageLayout));
    // The reset empties the slots instead of storing the default as a ratio, so a page opened
    // later works its default out from its own size.
    EXPECT_EQ(CSplitterBar::StoredRatio(Page::kPicturesSplitterSlot), 0.0);
    EXPECT_EQ(CSplitterBar::StoredRatio(Page::kNotesSplitterSlot), 0.0);
    EXPECT_EQ(CSplitterBar::StoredRatio(otherSlot), 0.25) << "another page's slot";
    EXPECT_NEAR(pictures.sizes().value(0), width * 0.6, 1.0);
    EXPECT_EQ(notes.sizes(), defaultNotes);
    // The stored ratios outlast the view, so the borrowed neighbour slot is emptied again.
    CSplitterBar::StoreRatio(otherSlot, 0.0);
}

} // namespace

// Every research window saves its record and the rows its pages hold in one
// change: an engine failure at any row write leaves the database as it was
// and the save reports failure, with everything typed still held, so that
// the next save (here the run without a failure) writes it all.
class ResearchSaveInOneChangeTest : public ResearchViewsTest
{
protected:
    static void TypeInto(CMyRichEditCtrl* editor, const QString& text)
    {
        // The whole content is replaced through a cursor, which counts as an edit of the document,
        // as typing does.
        QTextCursor cursor(editor->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
    }
    QString text(const QString& sql, const QVariantList& params = {}) { return value(sql, params).toString(); }
};

TEST_F(ResearchSaveInOneChangeTest, AResearcherWithItsNoteAndItsAddress)
{
    db->Execute(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name], [Surname]) VALUES (501, 'Ann /Green/', 'Green')"));
    auto view = Open<CResearchersView>();
    ASSERT_TRUE(view->GoToRecord(501, true));
    // The general page: a field of the researcher and the note, a row of
    // another table.
    CResearchersGeneralPage& general = *view->generalPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(&general));
    // Neither the field nor the note is announced by a signal here; SaveRecord has to find both
    // changes by itself.
    general.rfnEdit->setText(QStringLiteral("RFN-7"));
    TypeInto(general.noteEdit, QStringLiteral("Works at the county archive"));
    // The function calls SaveRecord directly, not the Save helper, because showing the record
    // again after a failed run would throw away what is still to be saved.
    const int noteWrites = ExpectAllOrNothingAtEveryWrite(*db, [&] { return view->SaveRecord(); },
        QStringLiteral("researcher and note"));
    // At least two writes, the researcher and the note, must have been tried for the test to say
    // anything about the two together.
    EXPECT_GE(noteWrites, 2);
    EXPECT_EQ(text(QStringLiteral("SELECT [RFN] FROM [Researchers] WHERE [ID] = 501")), QStringLiteral("RFN-7"));
    EXPECT_TRUE(text(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'R' AND [Ref] = 501"))
                    .contains(QStringLiteral("county archive")));
    // A failed run must not leave the page believing that its note row exists, nor make the last
    // run add a second one.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Ref Type] = 'R' AND [Ref] = 501")).toInt(), 1);
    view->ShowRecord();

    // The contact page: an address (contact and link) with the researcher's
    // languages changed on the general page before.
    general.languagesEdit->setText(QStringLiteral("English, Latin"));
    COwnedContactPage& contact = *view->contactPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(&contact));
    TypeAddress(contact, QStringLiteral("12 Archive Road"));
    const int addressWrites = ExpectAllOrNothingAtEveryWrite(*db, [&] { return view->SaveRecord(); },
        QStringLiteral("researcher and address"));
    // At least three writes: the contact, its link and the researcher.
    EXPECT_GE(addressWrites, 3);
    EXPECT_EQ(Addresses(QStringLiteral("R"), 501), QStringList{QStringLiteral("12 Archive Road|0")});
    EXPECT_EQ(text(QStringLiteral("SELECT [Languages] FROM [Researchers] WHERE [ID] = 501")), QStringLiteral("English, Latin"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Contact Links] WHERE [Ref] = 0")).toInt(), 0);
    EXPECT_TRUE(NoDanglingReferences(*db));

    // Reopened, the window shows what was stored, and a save with nothing
    // changed writes nothing.
    view.reset();
    view = Open<CResearchersView>();
    ASSERT_TRUE(view->GoToRecord(501, true));
    EXPECT_EQ(view->generalPage()->rfnEdit->text(), QStringLiteral("RFN-7"));
    EXPECT_TRUE(view->generalPage()->noteEdit->toPlainText().contains(QStringLiteral("county archive")));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->contactPage()));
    EXPECT_EQ(view->contactPage()->address1Edit->text(), QStringLiteral("12 Archive Road"));
    // The dump is taken with the window open and the contact page shown, so the comparison covers
    // just the save.
    const QStringList stored = SortedDump(*db);
    EXPECT_TRUE(view->SaveRecord());
    EXPECT_EQ(SortedDump(*db), stored);
}

TEST_F(ResearchSaveInOneChangeTest, ATargetWithANewSearch)
{
    auto research = Open<CResearchView>();
    const int target = research->OpenTargetFor(kTargetIndividual, thomas, 0);
    ASSERT_GT(target, 0);
    ASSERT_TRUE(research->sheet()->SetActivePage(research->targetPage()));
    // The description is typed on another page than the search, and one save has to write both.
    TypeInto(research->targetPage()->descriptionEdit, QStringLiteral("His baptism"));
    ASSERT_TRUE(research->sheet()->SetActivePage(research->searchPage()));
    CResearchSearchPage& searches = *research->searchPage();
    Type(searches.startEdit, QStringLiteral("1 Feb 2020"));
    searches.whereEdit->setText(QStringLiteral("Parish chest"));
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] { return research->SaveRecord(); },
        QStringLiteral("target and search"));
    EXPECT_GE(writes, 2);
    EXPECT_TRUE(text(QStringLiteral("SELECT [Description] FROM [Research] WHERE [ID] = ?"), {target})
                    .contains(QStringLiteral("His baptism")));
    // The count comes first in the row. With exactly one search, the other columns are that
    // search's own; priority 3 was never typed.
    EXPECT_EQ(row(QStringLiteral("SELECT count(*), [Start Date], [Where In Repository], [Priority] FROM [Searches]"
                                 " WHERE [Research ID] = ?"),
                  {target}),
        QStringLiteral("1|%1|Parish chest|3").arg(MakeSortDate(2020, 2, 1, 2)));
    EXPECT_EQ(searches.searchIds().size(), 1) << "the search written once, known once";

    // An edit of the search written: the same again.
    research->ShowRecord();
    ASSERT_TRUE(research->sheet()->SetActivePage(research->searchPage()));
    Type(searches.stopEdit, QStringLiteral("3 Feb 2020"));
    ExpectAllOrNothingAtEveryWrite(*db, [&] { return research->SaveRecord(); }, QStringLiteral("search edited"));
    // The count must still be 1: the repeated runs edited the same row.
    EXPECT_EQ(row(QStringLiteral("SELECT count(*), [Stop Date] FROM [Searches] WHERE [Research ID] = ?"), {target}),
        QStringLiteral("1|%1").arg(MakeSortDate(2020, 2, 3, 2)));
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(ResearchSaveInOneChangeTest, ALetterWithItsCorrespondentsAddress)
{
    // A correspondent without addresses: the page starts a new one.
    const int person = value(QStringLiteral("SELECT MIN([ID]) FROM [Individuals] WHERE [ID] > 0 AND [ID] NOT IN"
                                            " (SELECT [Ref] FROM [Contact Links] WHERE [Ref Type] = 'I')"))
                           .toInt();
    ASSERT_GT(person, 0);
    auto view = Open<CCorrespondenceView>();
    const int letter = TypeLetter(*view, person, QStringLiteral("Baptism of Thomas"), QStringLiteral("3 Mar 1901"));
    ASSERT_GT(letter, 0);
    // The letter is shown afresh, so the subject typed next is a change to a stored record, not
    // part of making it.
    view->ShowRecord();
    ASSERT_TRUE(view->sheet()->SetActivePage(view->detailsPage()));
    Type(view->detailsPage()->subjectEdit, QStringLiteral("Baptism of Thomas Smith"));
    COwnedContactPage& contact = *view->contactPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(&contact));
    ASSERT_TRUE(contact.isNewContact());
    TypeAddress(contact, QStringLiteral("3 Mill Lane"));
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] { return view->SaveRecord(); },
        QStringLiteral("letter and address"));
    // At least three writes: the letter, the contact and the link between the contact and the
    // person.
    EXPECT_GE(writes, 3);
    EXPECT_EQ(text(QStringLiteral("SELECT [Name] FROM [Correspondence] WHERE [ID] = ?"), {letter}),
        QStringLiteral("Baptism of Thomas Smith"));
    EXPECT_EQ(Addresses(QStringLiteral("I"), person), QStringList{QStringLiteral("3 Mill Lane|0")});
    // The page takes up the new contact's number only once. Numbers left over from the failed runs
    // would show here as extra entries.
    EXPECT_EQ(contact.contactIds().size(), 1) << "the contact written once, known once";
    EXPECT_FALSE(contact.isNewContact());
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(ResearchSaveInOneChangeTest, AnObjectiveWithItsDescription)
{
    SeedProject();
    auto view = Open<CProjectView>();
    ASSERT_TRUE(view->GoToRecord(11, true));
    CProjectGeneralPage& general = *view->generalPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(&general));
    Type(general.nameEdit, QStringLiteral("Baptisms at Ashby"));
    TypeInto(general.descriptionEdit, QStringLiteral("Every register of the parish"));
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] { return view->SaveRecord(); },
        QStringLiteral("objective"));
    // Name and description are columns of the same row, so one write can be enough, unlike in the
    // tests with a second table.
    EXPECT_GE(writes, 1);
    EXPECT_EQ(text(QStringLiteral("SELECT [Name] FROM [Project Objectives] WHERE [ID] = 11")), QStringLiteral("Baptisms at Ashby"));
    EXPECT_TRUE(text(QStringLiteral("SELECT [Description] FROM [Project Objectives] WHERE [ID] = 11"))
                    .contains(QStringLiteral("Every register")));
    // The project above the objective is read as well, to show that the save wrote to the shown
    // record and not to its parent.
    EXPECT_EQ(text(QStringLiteral("SELECT [Name] FROM [Project Objectives] WHERE [ID] = 10")), QStringLiteral("Smith family"));
}
