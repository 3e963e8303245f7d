// The research windows driven as a user would, headless, on a scratch copy
// of the sample family: a letter typed into the correspondence view, the
// log's order and deletes; a project with two objectives, a research target
// on a person with an open and a stopped search, a letter about it, the
// objectives reordered by dragging; researchers stamped and merged. Each
// step is checked in the database, and the windows are opened again to
// compare.
#include <gtest/gtest.h>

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
#include "ui/controls/ControlNotify.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/MyTreeCtrl.h"
#include "ui/list/MyListCtrl.h"
#include "views/research/CorrespondenceDetailsPage.h"
#include "views/research/CorrespondenceLogPage.h"
#include "views/research/CorrespondenceView.h"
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
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

#include <memory>

namespace {

class ResearchViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetOptionsDoc(&options);
        const QString sample = QStringLiteral(TAMRIX_BINARY_DIR "/bin/Sample/Sample.tdb");
        ASSERT_TRUE(QFile::exists(sample)) << sample.toStdString();
        const QString path = dir.filePath(QStringLiteral("Sample.tdb"));
        ASSERT_TRUE(QFile::copy(sample, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(doc.OnOpenDocument(path)) << services.messages().LastText().toStdString();
        AppServices::setActiveDatabase(&doc);
        db = doc.GetDatabase();
        thomas = value(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Name] LIKE 'Thomas%' ORDER BY [ID]")).toInt();
        ASSERT_GT(thomas, 0);
    }
    void TearDown() override
    {
        AppServices::setActiveDatabase(nullptr);
        doc.OnCloseDocument();
        SetOptionsDoc(nullptr);
    }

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
    QString row(const QString& sql, const QVariantList& params = {})
    {
        QStringList cells;
        for (const QVariant& cell : db->Query(sql, params).value(0))
            cells << cell.toString();
        return cells.join(QLatin1Char('|'));
    }
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        emit edit->editingFinished();
    }
    // Saves as a move would, and shows the record again.
    static bool Save(CMyDaoRecordView& view)
    {
        const bool saved = view.SaveRecord();
        view.ShowRecord();
        return saved;
    }
    static void Choose(QComboBox* combo, int index)
    {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static void ChooseRecord(CMyEdit* edit, int id)
    {
        edit->SetLinkedRecord(id);
        emit edit->notify(kNotifyValueChanged, 0);
    }
    // A letter typed on the details page of a new record; its id.
    int TypeLetter(CCorrespondenceView& view, int person, const QString& subject, const QString& date)
    {
        if (!view.IsAddingRecord()) {
            EXPECT_TRUE(view.OnCommand(kCmdNewRecord));
        }
        EXPECT_TRUE(view.sheet()->SetActivePage(view.detailsPage()));
        CCorrespondenceDetailsPage& details = *view.detailsPage();
        Choose(details.kindCombo, 0);
        Choose(details.typeCombo, 3);
        Choose(details.directionCombo, 1);
        Type(details.subjectEdit, subject);
        Type(details.dateEdit, date);
        ChooseRecord(details.correspondentEdit, person);
        EXPECT_FALSE(view.IsAddingRecord()) << services.messages().LastText().toStdString();
        EXPECT_TRUE(Save(view));
        return view.GetShownID();
    }

    QTemporaryDir dir;
    ScopedAppServices services;
    COptionsDoc options;
    CTamrixDoc doc;
    DbDatabase* db = nullptr;
    int thomas = 0;
};

TEST_F(ResearchViewsTest, LetterTypedSavedAndReopened)
{
    auto view = Open<CCorrespondenceView>();
    const int letter = TypeLetter(*view, thomas, QStringLiteral("Baptism of Thomas"), QStringLiteral("3 Mar 1901"));
    ASSERT_GT(letter, 0);
    EXPECT_EQ(row(QStringLiteral("SELECT [Type], [SR], [Correspondent Type], [Correspondent], [Name], [Date]"
                                 " FROM [Correspondence] WHERE [ID] = ?"),
                  {letter}),
        QStringLiteral("3|1|0|%1|Baptism of Thomas|%2").arg(thomas).arg(MakeSortDate(1901, 3, 3, 2)));
    // The description, typed later, is kept too.
    view->sheet()->SetActivePage(view->logPage());
    CMyListCtrl& log = *view->logPage()->list;
    const int logRow = log.FindItemByData(letter);
    ASSERT_GE(logRow, 0);
    EXPECT_EQ(log.GetItemText(logRow, CCorrespondenceLogPage::kColumnSubject), QStringLiteral("Baptism of Thomas"));
    EXPECT_FALSE(log.GetItemText(logRow, CCorrespondenceLogPage::kColumnCorrespondent).isEmpty());
    EXPECT_EQ(log.GetRowData(log.GetItemCount() - 1), 0) << "the empty row for a new letter";
    // A subject edited in the log is saved with the record.
    log.SetItemText(logRow, CCorrespondenceLogPage::kColumnSubject, QStringLiteral("Baptism of Thomas Smith"));
    log.NotifyOwner(logRow, CCorrespondenceLogPage::kColumnSubject, kNotifyValueChanged);
    EXPECT_TRUE(Save(*view));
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
    EXPECT_EQ(row(QStringLiteral("SELECT [Correspondent Type], ifnull([Correspondent], 0) FROM [Correspondence]"
                                 " WHERE [ID] = ?"),
                  {letter}),
        QStringLiteral("60|0"));
}

TEST_F(ResearchViewsTest, LogOrderMovesAndDeletesSeveralLetters)
{
    db->Execute(QStringLiteral("DELETE FROM [Correspondence]"));
    db->Execute(QStringLiteral("INSERT INTO [Correspondence] ([ID], [SR], [Type], [Correspondent Type], [Correspondent],"
                               " [Name]) VALUES (5, '0', 3, 50, 0, 'Charlie'), (6, '1', 3, 60, 0, 'Alpha'),"
                               " (7, '1', 3, 60, 0, 'Bravo')"));
    db->Execute(QStringLiteral("INSERT INTO [Project Objectives] ([ID], [Name], [Level]) VALUES (900, 'Letters', 0)"));
    db->Execute(QStringLiteral("INSERT INTO [Project to Correspondence Links] ([Project Ref], [Correspondence Ref],"
                               " [Sequence]) VALUES (900, 6, 0), (900, 7, 1), (900, 5, 2)"));
    const QStringList before = SortedDump(*db);
    auto view = Open<CCorrespondenceView>();
    EXPECT_EQ(SortedDump(*db).filter(QStringLiteral("Correspondence|")), before.filter(QStringLiteral("Correspondence|")))
        << "filling the log writes nothing; the old place kind stays";
    CMyListCtrl& log = *view->logPage()->list;
    ASSERT_TRUE(view->GoToRecord(5, true));
    EXPECT_EQ(view->logPage()->RowIds(), (QList<int>{5, 6, 7, 0}));
    EXPECT_TRUE(view->OnCommand(kCmdNextRecord)) << services.messages().LastText().toStdString();
    EXPECT_EQ(view->GetShownID(), 6);
    EXPECT_TRUE(view->OnCommand(kCmdLastRecord));
    EXPECT_EQ(view->GetShownID(), 7) << "the empty row is skipped";
    EXPECT_FALSE(view->OnCommand(kCmdNextRecord));
    EXPECT_EQ(view->GetShownID(), 7) << "next on the last stays";
    // Sorted by subject, the moves follow the list.
    log.OnHeaderClick(CCorrespondenceLogPage::kColumnSubject);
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
    EXPECT_EQ(view->numberField()->text(), QStringLiteral("5"));
    EXPECT_FALSE(view->GoToTypedName(QStringLiteral("nothing like it")));
    EXPECT_TRUE(view->GoToTypedName(QStringLiteral(": Bra")));
    EXPECT_EQ(view->GetShownID(), 7);
    // Two letters at once, asked once, each with its links.
    services.messages().Script(IDOK);
    ASSERT_TRUE(view->DeleteRecords({6, 7}));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([ID]) FROM (SELECT [ID] FROM [Correspondence] ORDER BY [ID])")).toString(), QStringLiteral("5"));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Correspondence Ref]) FROM [Project to Correspondence Links]"))
                  .toString(),
        QStringLiteral("5"));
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
    EXPECT_TRUE(projects->IsAddingRecord() || projects->GetShownID() == 0);
    const int project = projects->NewObjective();
    ASSERT_GT(project, 0);
    EXPECT_FALSE(projects->IsCommandEnabled(kCmdNewRecord)) << "not while the name is the default one";
    CProjectGeneralPage& general = *projects->generalPage();
    Type(general.nameEdit, QStringLiteral("Smith ancestry"));
    ASSERT_TRUE(Save(*projects));
    const int baptism = projects->NewSubObjective();
    Type(general.nameEdit, QStringLiteral("Find the baptism"));
    ASSERT_TRUE(projects->GoToRecord(project, true));
    const int burial = projects->NewSubObjective();
    Type(general.nameEdit, QStringLiteral("Find the burial"));
    ASSERT_TRUE(Save(*projects));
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
    general.hoursEdit->setText(QStringLiteral("1.255"));
    ASSERT_TRUE(Save(*projects));
    EXPECT_EQ(row(QStringLiteral("SELECT [Complete], [Status], [Hours] FROM [Project Objectives] WHERE [ID] = ?"), {burial}),
        QStringLiteral("100|4|126"));
    EXPECT_EQ(general.hoursEdit->text(), QStringLiteral("1.26"));

    // A research target on Thomas with an open and a stopped search.
    auto research = Open<CResearchView>();
    const int target = research->OpenTargetFor(kTargetIndividual, thomas, 0);
    ASSERT_GT(target, 0);
    EXPECT_EQ(research->OpenTargetFor(kTargetIndividual, thomas, 0), target) << "found, not made again";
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
    ASSERT_TRUE(searches.SaveRecord());
    ASSERT_EQ(searches.searchIds().size(), 1);
    ASSERT_TRUE(searches.NewSearch());
    Type(searches.startEdit, QStringLiteral("5 Feb 2020"));
    Type(searches.stopEdit, QStringLiteral("9 Feb 2020"));
    ASSERT_TRUE(Save(*research));
    ASSERT_EQ(searches.searchIds().size(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Start Date] || '-' || [Stop Date] || '-' || [Priority], '; ')"
                                   " FROM (SELECT * FROM [Searches] WHERE [Research ID] = ? ORDER BY [ID])"),
                  {target})
                  .toString(),
        QStringLiteral("%1-0-3; %2-%3-3")
            .arg(MakeSortDate(2020, 2, 1, 2))
            .arg(MakeSortDate(2020, 2, 5, 2))
            .arg(MakeSortDate(2020, 2, 9, 2)));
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
    ASSERT_TRUE(research->linksPage()->LinkObjective(baptism));
    EXPECT_EQ(research->linksPage()->list->GetRowData(0), baptism);

    // A letter to Thomas about it, linked on the project's correspondence page.
    auto letters = Open<CCorrespondenceView>();
    const int letter = TypeLetter(*letters, thomas, QStringLiteral("Asking for the register"), QStringLiteral("10 Feb 2020"));
    ASSERT_GT(letter, 0);
    ASSERT_TRUE(projects->GoToRecord(baptism, true));
    ASSERT_TRUE(projects->sheet()->SetActivePage(projects->correspondencePage()));
    ASSERT_TRUE(projects->correspondencePage()->LinkTyped(QString::number(letter)));
    ASSERT_TRUE(projects->sheet()->SetActivePage(projects->researchPage()));
    EXPECT_EQ(projects->researchPage()->list->GetRowData(0), target);
    projects->researchPage()->SetMode(kLinksOfSubtree);
    ASSERT_TRUE(projects->GoToRecord(project, true));
    projects->researchPage()->SetMode(kLinksOfSubtree);
    EXPECT_EQ(projects->researchPage()->list->GetRowData(0), target) << "the project lists what its objectives link";

    // Reordering by dragging: the burial goes under the baptism; the
    // project cannot go under its own objective.
    ASSERT_TRUE(projects->sheet()->SetActivePage(projects->treePage()));
    CProjectSubObjsPage& tree = *projects->treePage();
    ASSERT_TRUE(tree.Drop(tree.FindItem(burial), tree.FindItem(baptism)));
    const QString moved = row(QStringLiteral("SELECT [Parent ID], [Level], [Sequence] FROM [Project Objectives] WHERE [ID] = ?"),
        {burial});
    EXPECT_EQ(moved, QStringLiteral("%1|2|0").arg(baptism));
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
    research = Open<CResearchView>();
    ASSERT_TRUE(research->GoToRecord(target, true));
    ASSERT_TRUE(research->sheet()->SetActivePage(research->targetPage()));
    EXPECT_EQ(research->targetPage()->mainIdEdit->text(), QString::number(thomas));
    EXPECT_EQ(research->targetPage()->searchList->GetItemCount(), 2);
    ASSERT_TRUE(research->sheet()->SetActivePage(research->linksPage()));
    EXPECT_EQ(research->linksPage()->list->GetRowData(0), baptism);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(ResearchViewsTest, ResearchersStampedAndMerged)
{
    db->Execute(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name], [Surname]) VALUES (501, 'Ann /Green/', 'Green'),"
                               " (502, 'A. /Green/', 'Green')"));
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [Researcher] = 502 WHERE [ID] = ?"), {thomas});
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [Researcher] = -1 WHERE [ID] <> ?"), {thomas});
    const int unstamped = value(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [Researcher] = -1")).toInt();
    auto view = Open<CResearchersView>();
    ASSERT_TRUE(view->GoToRecord(501, true));
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        services.messages().Script(IDOK);
        return view->StampUnstampedRecords() >= 0;
    }, QStringLiteral("stamp"));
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
    EXPECT_EQ(value(QStringLiteral("SELECT [Researcher] FROM [Individuals] WHERE [ID] = ?"), {thomas}).toInt(), 501);
    EXPECT_TRUE(NoDanglingReferences(*db));
    // A name typed on a new researcher is stored with its surname marked.
    ASSERT_TRUE(view->OnCommand(kCmdNewRecord));
    CResearchersGeneralPage& page = *view->generalPage();
    page.NameFocused(true);
    page.nameEdit->setText(QStringLiteral("John Smith"));
    emit page.nameEdit->textEdited(QStringLiteral("John Smith"));
    page.NameFocused(false);
    ASSERT_TRUE(Save(*view));
    const int added = view->GetShownID();
    ASSERT_GT(added, 502);
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Researchers] WHERE [ID] = ?"), {added}).toString(),
        QStringLiteral("John /Smith/"));
    EXPECT_EQ(page.nameEdit->text(), QStringLiteral("John Smith"));
}

} // namespace
