// A new user's walk through the running program, from a new database to
// three generations with a source and a researcher, a Find across the
// database and a log shown by the program itself. Every step is checked in
// the database. With TAMRIX_WALK_PICTURES set to a folder the windows of the
// walk are drawn there as they are seen (run under a real X server, the
// whole screen is taken too).
#include "support/SampleProgramFixture.h"

#include "model/RecordKinds.h"
#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "support/TestLogFolder.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/MySheet.h"
#include "ui/WidgetInput.h"
#include "ui/controls/CheckComboBox.h"
#include "ui/controls/MyEdit.h"
#include "ui/list/MyListCtrl.h"
#include "views/database/DataListModel.h"
#include "views/database/DataListView.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/individuals/IndividualsView.h"
#include "views/individuals/PedigreePage.h"
#include "views/individuals/SummaryPage.h"
#include "views/queries/FindDlg.h"
#include "views/research/ResearchersGeneralPage.h"
#include "views/research/ResearchersView.h"
#include "views/sources/SourcesView.h"
#include "views/sources/SrcGeneralPage.h"

#include <cstdio>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

namespace {

class WalkFromANewDatabaseTest : public SampleProgramTest
{
protected:
    void SetUp() override
    {
        SampleProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(logs.isValid());
        pictures = qEnvironmentVariable("TAMRIX_WALK_PICTURES");
        if (!pictures.isEmpty())
            QDir().mkpath(pictures);
        // Message boxes are answered with their default button; a box that
        // offers its log has Show log pressed, and the program's own log
        // viewer is drawn.
        CRichMessageBox::SetRunner([this](CRichMessageBox& box) {
            const QString heading = box.headingControl() ? box.headingControl()->toPlainText() : QString();
            if (heading.endsWith(QStringLiteral(".log"))) {
                box.show();
                Settle();
                Picture(&box, "walk-09-log-shown");
                shownLogs.append(box.messageControl()->toPlainText());
                return box.defaultButtonId();
            }
            messages.append(box.messageControl()->toPlainText());
            if (box.buttonIds().contains(CRichMessageBox::kShowLogButton))
                box.PressButton(CRichMessageBox::kShowLogButton);
            return answers.isEmpty() ? box.defaultButtonId() : answers.takeFirst();
        });
        // The desktop's opener finds no viewer, as it did on the walk.
        previousOpener = SetFileOpenerProgram(dir.filePath(QStringLiteral("no-such-opener")));
        // A dialog the walk does not expect is noted and closed.
        previousDialogs = CFrameHost::SetDialogRunner([this](QDialog& dialog) {
            unexpected.append(QString::fromLatin1(dialog.metaObject()->className()) + u' ' + dialog.windowTitle());
            return int(QDialog::Rejected);
        });
        created = app->NewDatabase(dir.filePath(QStringLiteral("Hartwell family.tdb")));
        ASSERT_NE(created, nullptr);
        newDb = created->GetDatabase();
        frame->show();
        frame->activateWindow();
        Settle();
    }
    void TearDown() override
    {
        CFrameHost::SetDialogRunner(previousDialogs);
        SetFileOpenerProgram(previousOpener);
        SampleProgramTest::TearDown();
    }
    void Picture(QWidget* widget, const char* name)
    {
        if (pictures.isEmpty() || !widget)
            return;
        Settle();
        const QString path = pictures + u'/' + QLatin1String(name);
        widget->grab().save(path + QStringLiteral(".png"));
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                         path + QStringLiteral("-screen.png")});
    }
    int Count(const char* table) const
    {
        return newDb->QueryValue(QStringLiteral("SELECT count(*) FROM [%1] WHERE [ID] > 0").arg(QLatin1String(table))).toInt();
    }
    int PersonCalled(const char* name) const
    {
        return newDb->QueryValue(QStringLiteral("SELECT [Ind ID] FROM [Individual Names] WHERE [Name] = ?"),
                        {QString::fromUtf8(name)})
            .toInt();
    }
    // The picker that offers the people of the same surname: the user adds
    // the one typed as a new person, and the picker is drawn on the way.
    void AddFromPickerWhenItOpens(const char* picture)
    {
        QTimer::singleShot(50, frame, [this, picture] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* add = modal ? modal->findChild<QPushButton*>(QStringLiteral("addButton")) : nullptr;
            if (!add) {
                AddFromPickerWhenItOpens(picture);
                return;
            }
            Picture(modal, picture);
            pickersAnswered.append(modal->windowTitle());
            if (add->isVisible() && add->isEnabled())
                add->click();
            else if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        });
    }
    static void Type(QWidget* field, const QString& text)
    {
        field->setFocus();
        Settle();
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->selectAll();
        Input::keyClicks(field, text);
        Settle();
    }
    // The scope tree dropped down by a click, an item ticked by a click.
    static void TickWalkScope(CCheckComboBox* box, const QString& text)
    {
        Input::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
        QTreeWidget* tree = box->DropDown();
        ASSERT_NE(tree, nullptr);
        const QList<QTreeWidgetItem*> items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(items.isEmpty()) << text.toStdString();
        tree->scrollToItem(items.first());
        Input::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(items.first()).center());
        box->hidePopup();
    }

    TestLogFolder logs;
    QString pictures;
    QString previousOpener;
    QStringList shownLogs;
    QStringList unexpected;
    QStringList pickersAnswered;
    CFrameHost::DialogRunner previousDialogs;
    CTamrixDoc* created = nullptr;
    DbDatabase* newDb = nullptr;
};

} // namespace

TEST_F(WalkFromANewDatabaseTest, ThreeGenerationsASourceAResearcherAFindAndALog)
{
    // The new database opens on the individuals window, waiting for its
    // first person.
    auto* people = qobject_cast<CIndividualsView*>(frame->OpenView(kViewIndividuals, created, 0));
    ASSERT_NE(people, nullptr);
    Picture(frame, "walk-01-new-database");
    CSummaryPage* summary = people->summaryPage();
    Type(summary->nameField(), QStringLiteral("John Hartwell"));
    Input::keyClick(summary->nameField(), Qt::Key_Tab);
    Settle();
    const int john = PersonCalled("John /Hartwell/");
    ASSERT_GT(john, 0) << messages.join(u'|').toStdString() << unexpected.join(u'|').toStdString();

    // His birth, typed into the summary's list.
    CMyListCtrl* events = summary->eventsList();
    int birthRow = -1;
    for (int row = 0; row < events->GetItemCount(); ++row)
        if (events->GetItemText(row, CSummaryPage::kEventType) == QStringLiteral("Birth"))
            birthRow = row;
    ASSERT_GE(birthRow, 0);
    events->setFocus();
    CMyEdit* dateCell = events->EditCell(birthRow, CSummaryPage::kEventDate, true);
    ASSERT_NE(dateCell, nullptr);
    Input::keyClicks(dateCell, QStringLiteral("2 FEB 1822"));
    Input::keyClick(dateCell, Qt::Key_Tab);
    Settle();
    // A birth is the child's as its [Other], his parents its [Primary] and
    // [Spouse].
    EXPECT_EQ(newDb->QueryValue(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ? AND [Sort Date] > 0"),
                  {john}).toInt(),
        1);
    // His son, and his son's son, typed into the children list.
    const auto addChild = [this, summary](const char* name, const char* picture) {
        CMyListCtrl* children = summary->childrenList();
        children->setFocus();
        CMyEdit* childCell = children->EditCell(children->GetItemCount() - 1, CSummaryPage::kChildName, true);
        ASSERT_NE(childCell, nullptr);
        Input::keyClicks(childCell, QString::fromLatin1(name));
        AddFromPickerWhenItOpens(picture);
        Input::keyClick(childCell, Qt::Key_Return);
        Settle();
    };
    addChild("Thomas Hartwell", "walk-02-picker");
    const int thomas = PersonCalled("Thomas /Hartwell/");
    ASSERT_GT(thomas, 0) << messages.join(u'|').toStdString() << unexpected.join(u'|').toStdString()
                         << pickersAnswered.join(u'|').toStdString();
    ASSERT_TRUE(people->GoToRecord(thomas, true));
    Settle();
    addChild("William Hartwell", "walk-02-picker-again");
    const int william = PersonCalled("William /Hartwell/");
    ASSERT_GT(william, 0) << messages.join(u'|').toStdString() << unexpected.join(u'|').toStdString();
    EXPECT_EQ(Count("Individuals"), 3);
    const QString childOf = QStringLiteral("SELECT count(*) FROM [Families] f JOIN [Child to Family Links] c ON c.[Family Ref] = f.[ID]"
                                           " WHERE f.[Father] = ? AND c.[Child Ref] = ?");
    EXPECT_EQ(newDb->QueryValue(childOf, {john, thomas}).toInt(), 1);
    EXPECT_EQ(newDb->QueryValue(childOf, {thomas, william}).toInt(), 1);
    Picture(frame, "walk-02-three-generations");
    // William's pedigree: his father and his grandparents, joined.
    ASSERT_TRUE(people->GoToRecord(william, true));
    people->sheet()->SetActivePage(people->pedigreePage());
    Settle();
    EXPECT_EQ(people->pedigreePage()->field(PedigreeSlot::Father)->text(), QStringLiteral("Thomas Hartwell"));
    EXPECT_EQ(people->pedigreePage()->field(PedigreeSlot::FathersFather)->text(), QStringLiteral("John Hartwell"));
    Picture(frame, "walk-03-pedigree");
    people->sheet()->SetActivePage(summary);

    // A source.
    auto* sources = qobject_cast<CSourcesView*>(frame->OpenView(kViewSources, created, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
    ASSERT_NE(sources, nullptr);
    Settle();
    Type(sources->generalPage()->nameEdit, QStringLiteral("Wakefield wills"));
    Input::keyClick(sources->generalPage()->nameEdit, Qt::Key_Tab);
    Type(sources->generalPage()->titleEdit, QStringLiteral("Wills proved at Wakefield"));
    ASSERT_TRUE(sources->SaveRecord());
    EXPECT_EQ(newDb->QueryValue(QStringLiteral("SELECT [Name] || '|' || [Title] FROM [Sources]")).toString(),
        QStringLiteral("Wakefield wills|Wills proved at Wakefield"));
    Picture(frame, "walk-04-source");

    // A researcher, from the browser's empty researchers list.
    auto* browser = qobject_cast<CDatabaseBrowser*>(
        frame->OpenView(kViewDatabaseBrowser, created, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(browser->tree()->SelectCode(kKindResearcher));
    Settle();
    browser->list()->setFocus();
    Input::keyClick(browser->list(), Qt::Key_Return);
    Settle();
    auto* researchers = qobject_cast<CResearchersView*>(frame->OpenView(kViewResearchers, created, 0));
    ASSERT_NE(researchers, nullptr);
    Type(researchers->generalPage()->nameEdit, QStringLiteral("Ann Thornber"));
    Input::keyClick(researchers->generalPage()->nameEdit, Qt::Key_Tab);
    ASSERT_TRUE(researchers->SaveRecord());
    EXPECT_EQ(newDb->QueryValue(QStringLiteral("SELECT [Name] FROM [Researchers]")).toString(), QStringLiteral("Ann /Thornber/"));
    Picture(frame, "walk-05-researcher");

    // Find across the database: William, by a word of his name.
    frame->OpenView(kViewIndividuals, created, CFrameHost::kViewActivate);
    ASSERT_TRUE(people->GoToRecord(john, true));
    Settle();
    const auto previous = CFrameHost::SetDialogRunner([this](QDialog& dialog) {
        auto* find = qobject_cast<CFindDlg*>(&dialog);
        EXPECT_NE(find, nullptr);
        if (!find)
            return int(QDialog::Rejected);
        dialog.show();
        Settle();
        TickWalkScope(find->scopeCombo(), QStringLiteral("The database"));
        Type(find->searchEdit(), QStringLiteral("William"));
        Picture(&dialog, "walk-06-find");
        find->button(CReplaceDlg::kFindNextButton)->click();
        Settle();
        return dialog.result();
    });
    frame->action(kCmdFind)->trigger();
    Settle();
    CFrameHost::SetDialogRunner(previous);
    EXPECT_EQ(people->GetShownID(), william) << messages.join(u'|').toStdString();
    Picture(frame, "walk-07-found");

    // The links checked, with a note left behind by a person deleted
    // outside the program; the log is shown by the program when the
    // desktop has no viewer for it.
    newDb->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('I', 987654, 'G', 'x')"));
    answers = {IDOK, IDNO};
    frame->action(kCmdVerifyLinks)->trigger();
    Settle();
    ASSERT_FALSE(shownLogs.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_FALSE(shownLogs.first().trimmed().isEmpty());
    Picture(frame, "walk-08-after-check");
    // Nothing of the walk was lost on the way.
    EXPECT_EQ(Count("Individuals"), 3);
    EXPECT_EQ(Count("Sources"), 1);
    EXPECT_EQ(Count("Researchers"), 1);
}
