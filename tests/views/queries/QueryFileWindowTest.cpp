// The query windows inside the running program on a copy of the sample
// family: a query file opened from disk in a window of its own (run, changed,
// saved, closed, opened again; the questions on closing; the database it
// was made for), the query window's colour, and a note Find visits opened
// in the real record window of its kind.
#include <gtest/gtest.h>

#include "database/TamrixDoc.h"
#include "support/ControlNameChecks.h"
#include "foundation/ColorHelpers.h"
#include "foundation/StringLoader.h"
#include "model/RecordKinds.h"
#include "model/ViewKind.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "platform/ScopedAppServices.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "queries/CompanionQueries.h"
#include "queries/FindField.h"
#include "queries/FindSettings.h"
#include "queries/QueryDoc.h"
#include "shell/MainFrame.h"
#include "shell/TamrixApp.h"
#include "support/SampleProgramFixture.h"
#include "ui/ControlNames.h"
#include "ui/MyDaoRecordView.h"
#include "ui/MyPage.h"
#include "ui/MySheet.h"
#include "ui/RichMessageBox.h"
#include "views/database/DataListModel.h"
#include "views/database/DataListView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/individuals/EventsPage.h"
#include "views/individuals/IndNotesPage.h"
#include "views/individuals/IndividualsView.h"
#include "views/queries/QueryIdent.h"
#include "views/queries/QueryView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <memory>

namespace {

// The program on a copy of the sample family, with a query file's path.
class QueryFileWindowTest : public SampleProgramTest
{
protected:
    void SetUp() override
    {
        SampleProgramTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so this check keeps
        // the rest from running on a half-built fixture.
        if (HasFatalFailure())
            return;
        // This sets the path and creates nothing: the file exists once a test has called
        // WriteQueryFile. The stem "Carvers" comes back in the window title, and the full
        // "Carvers.tqy" in the question asked on closing.
        queryPath = dir.filePath(QStringLiteral("Carvers.tqy"));
    }

    // A query file whose group 1 asks for a name.
    void WriteQueryFile(const QString& path, const QString& name)
    {
        // The query is built on the open database so that the saved file can lead back to it. The
        // test that opens the file with no database open depends on that link.
        CQueryDoc query(database);
        query.m_Groups[0].m_strName = name;
        query.m_strDescription = QStringLiteral("The family by name");
        ASSERT_TRUE(query.OnSaveDocument(path));
    }
    // The name criterion a query file holds.
    static QString NameInFile(const QString& path)
    {
        // A fresh CQueryDoc, tied to no database or window, reads the file, so the answer is what
        // the disk holds and not what an open window still has in memory.
        CQueryDoc query;
        QString error;
        // An ASSERT can stand only in a function returning void. This one returns the name, so a
        // read error is recorded with EXPECT and the function goes on to return whatever the group
        // holds.
        EXPECT_TRUE(query.ReadFile(path, error)) << error.toStdString();
        return query.m_Groups[0].m_strName;
    }
    // The list is built anew on each call from the windows now in the MDI area. The pointers are
    // borrowed: once a window has been closed, a test must fetch its view again.
    QList<CQueryView*> QueryWindows() const
    {
        QList<CQueryView*> views;
        for (QMdiSubWindow* window : app->mainFrame()->mdiArea()->subWindowList()) {
            // The cast gives null for a window of another kind, such as the browser a run opens,
            // so those are passed over.
            if (auto* view = qobject_cast<CQueryView*>(window->widget()))
                views.append(view);
        }
        return views;
    }
    // Returns null both when no window is active and when the active one holds another kind of
    // view. A test that goes on to use the result therefore asserts it first.
    template <class View>
    View* ActiveView() const
    {
        QMdiSubWindow* window = app->mainFrame()->mdiArea()->activeSubWindow();
        return window ? qobject_cast<View*>(window->widget()) : nullptr;
    }
    static QLineEdit* NameEdit(CQueryView* view) { return view->identPage()->control<QLineEdit>(1222); }
    static void Type(QLineEdit* edit, const QString& text)
    {
        // QLineEdit sends textEdited for a user's typing but not for setText. Sending it by hand
        // makes the window react as it would to the keyboard, for example by marking the query
        // modified.
        edit->setText(text);
        emit edit->textEdited(text);
    }
    // The individuals whose name holds a word, from the database itself.
    QList<int> IndividualsNamed(const QString& word) const
    {
        // The expected answer comes from plain SQL, apart from the query code under test. DISTINCT
        // is needed because a person may have several name rows, and the word may stand anywhere
        // in the name: "Carver" is bound as "%Carver%".
        QList<int> ids;
        for (const QVariantList& row :
            db->Query(QStringLiteral("SELECT DISTINCT [Ind ID] FROM [Individual Names] WHERE [Name] LIKE ?"),
                {QLatin1Char('%') + word + QLatin1Char('%')}))
            ids.append(row.value(0).toInt());
        // Sorted as in QueryResults, so that the two lists can be compared directly.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Collects the record ids from each browser found in the MDI area and gives an empty list when
    // there is none. Two browsers would have their rows merged. Repeated rows are kept, so a
    // person listed twice would not match the DISTINCT list of IndividualsNamed.
    QList<int> QueryResults() const
    {
        QList<int> ids;
        for (QMdiSubWindow* window : app->mainFrame()->mdiArea()->subWindowList()) {
            // findChild searches the whole widget tree below the window, so the browser need not
            // be the window's direct widget.
            auto* browser = window->findChild<CDatabaseBrowser*>();
            if (!browser)
                continue;
            CDataListModel* model = browser->list()->listModel();
            for (int row = 0; row < model->GetRowCount(); ++row)
                ids.append(model->RecordIdOfRow(row));
        }
        // The browser shows its rows in an order of its own; sorting takes that out of the
        // comparison.
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    QString queryPath;
};

} // namespace

TEST_F(QueryFileWindowTest, AQueryFileOpensInAWindowOfItsOwnIsRunChangedSavedAndOpenedAgain)
{
    WriteQueryFile(queryPath, QStringLiteral("*Carver*"));
    ASSERT_TRUE(app->OpenFileFromPath(queryPath)) << messages.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(QueryWindows().size(), 1);
    CQueryView* view = QueryWindows().constFirst();
    // Opening a file must also bring its window to the front, not just create it.
    EXPECT_EQ(ActiveView<CQueryView>(), view);
    EXPECT_FALSE(view->query().m_bCompanion);
    EXPECT_NE(&view->query(), &CompanionQueryOf(*database)) << "the file has a query of its own";
    EXPECT_EQ(&view->database(), database);
    EXPECT_EQ(view->query().m_strPathName, QFileInfo(queryPath).absoluteFilePath());
    // The title ends with the file's base name in quotes, without folder or extension.
    EXPECT_TRUE(view->windowTitle().endsWith(QStringLiteral("\"Carvers\""))) << view->windowTitle().toStdString();
    EXPECT_EQ(NameEdit(view)->text(), QStringLiteral("*Carver*"));
    EXPECT_FALSE(view->button(CQueryView::kRevert)->isEnabled());

    // Run: the browser lists the Carvers the database holds.
    const QList<int> carvers = IndividualsNamed(QStringLiteral("Carver"));
    // The count guards the next comparison: if the word matched nobody, an empty result would
    // equal an empty expectation and the run would prove nothing.
    ASSERT_EQ(carvers.size(), 5);
    view->button(CQueryView::kRun)->click();
    EXPECT_EQ(QueryResults(), carvers);

    // Changed and saved in its own file.
    Type(NameEdit(view), QStringLiteral("*Hartwell*"));
    // The typed text marks the query modified before anything is saved, and the same change gives
    // Revert something to go back from.
    EXPECT_TRUE(view->query().m_bModified);
    EXPECT_TRUE(view->button(CQueryView::kRevert)->isEnabled());
    view->button(CQueryView::kSave)->click();
    EXPECT_FALSE(view->query().m_bModified);
    EXPECT_EQ(view->button(CQueryView::kSave)->text(), ResString(440));
    EXPECT_FALSE(view->button(CQueryView::kSave)->isEnabled());
    // Read from the disk through a second document, so a save that merely reset the modified mark
    // would fail here.
    EXPECT_EQ(NameInFile(queryPath), QStringLiteral("*Hartwell*"));
    EXPECT_TRUE(CompanionQueryOf(*database).m_Groups[0].m_strName.isEmpty()) << "the companion is untouched";

    // The open file is found again: no second window.
    ASSERT_TRUE(app->OpenFileFromPath(queryPath));
    EXPECT_EQ(QueryWindows().size(), 1) << "no second window for the same file";
    // The existing window must also become the active one; the window count alone would not show
    // that.
    EXPECT_EQ(ActiveView<CQueryView>(), view);

    // Closed without a question (nothing changed since the save).
    messages.clear();
    view->button(CQueryView::kClose)->click();
    // The window list is looked at after Settle, so the test does not depend on the window being
    // gone the moment the click returns.
    Settle();
    EXPECT_TRUE(QueryWindows().isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();

    // Opened again: the saved query, run on the database.
    ASSERT_TRUE(app->OpenFileFromPath(queryPath));
    ASSERT_EQ(QueryWindows().size(), 1);
    // The earlier pointer belonged to the window just closed, so the view has to be fetched again
    // before use.
    view = ActiveView<CQueryView>();
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->query().m_bCompanion);
    EXPECT_EQ(NameEdit(view)->text(), QStringLiteral("*Hartwell*"));
    view->button(CQueryView::kRun)->click();
    // Nothing here closed the browser of the first run, and QueryResults merges the rows of all
    // browsers. The lists are therefore equal only if the Hartwells took the place of the Carvers.
    EXPECT_EQ(QueryResults(), IndividualsNamed(QStringLiteral("Hartwell")));
}

TEST_F(QueryFileWindowTest, ClosingAChangedQueryFileAsksCancelKeepsItNoDropsAndYesSaves)
{
    WriteQueryFile(queryPath, QStringLiteral("*Carver*"));
    // The raw bytes are kept, not just the name, so that any rewriting of the file after No would
    // show. The QFile is local to the lambda and closes when it returns.
    const QByteArray before = [&] {
        QFile file(queryPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_TRUE(app->OpenFileFromPath(queryPath));
    // value(0) gives null for an empty list, so a missing window fails the ASSERT below instead of
    // crashing the test.
    CQueryView* view = QueryWindows().value(0);
    ASSERT_TRUE(view);
    Type(NameEdit(view), QStringLiteral("*Pike*"));

    // The reply has to be in place before the click, because the question is asked while the
    // window is closing.
    answers = {IDCANCEL};
    view->button(CQueryView::kClose)->click();
    Settle();
    // The messages are not cleared in this test, so a count of one also shows that opening the
    // file and typing in it asked nothing.
    ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages.constLast(), FormatMessage(ResString(41744), QStringLiteral("Carvers.tqy")));
    ASSERT_EQ(QueryWindows().size(), 1) << "Cancel keeps the window";
    // Cancel must keep the unsaved text as well as the window.
    EXPECT_EQ(NameEdit(view)->text(), QStringLiteral("*Pike*"));

    answers = {IDNO};
    view->button(CQueryView::kClose)->click();
    Settle();
    // The count runs on from the first question: one for Cancel and one for No.
    EXPECT_EQ(messages.size(), 2);
    EXPECT_TRUE(QueryWindows().isEmpty());
    QFile file(queryPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before) << "No leaves the file as it was";
    file.close();

    ASSERT_TRUE(app->OpenFileFromPath(queryPath));
    view = QueryWindows().value(0);
    ASSERT_TRUE(view);
    // The dropped "*Pike*" must not come back from memory; the window shows what the file holds.
    EXPECT_EQ(NameEdit(view)->text(), QStringLiteral("*Carver*"));
    Type(NameEdit(view), QStringLiteral("*Pike*"));
    answers = {IDYES};
    // This time the MDI window itself is closed, as by its frame, and not through the Close
    // button. Both ways must lead to the same question and the same saving.
    app->mainFrame()->mdiArea()->activeSubWindow()->close();
    Settle();
    EXPECT_TRUE(QueryWindows().isEmpty());
    EXPECT_EQ(NameInFile(queryPath), QStringLiteral("*Pike*"));
}

TEST_F(QueryFileWindowTest, ClosingTheDatabaseClosesItsQueryFileWindowAfterOfferingTheChanges)
{
    WriteQueryFile(queryPath, QStringLiteral("*Carver*"));
    ASSERT_TRUE(app->OpenFileFromPath(queryPath));
    CQueryView* view = QueryWindows().value(0);
    ASSERT_TRUE(view);
    Type(NameEdit(view), QStringLiteral("*Ellison*"));
    // Set before CloseDatabase, since the question about the changed query is asked inside that
    // call.
    answers = {IDYES};
    messages.clear();
    app->CloseDatabase(database);
    // The application owns the database object and has let it go, so the fixture's pointer is
    // cleared and cannot be used by mistake.
    database = nullptr;
    Settle();
    EXPECT_TRUE(app->databases().empty());
    EXPECT_TRUE(QueryWindows().isEmpty());
    // One question for the one changed query; closing the database adds none of its own.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(NameInFile(queryPath), QStringLiteral("*Ellison*"));
}

TEST_F(QueryFileWindowTest, WithNoDatabaseOpenAQueryFileOpensTheDatabaseItWasMadeFor)
{
    WriteQueryFile(queryPath, QStringLiteral("*Carver*"));
    app->CloseDatabase(database);
    Settle();
    ASSERT_TRUE(app->databases().empty());
    ASSERT_TRUE(app->OpenFileFromPath(queryPath)) << messages.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(app->databases().size(), 1u);
    // The program opened the database anew, so the fixture's pointer is taken again from the
    // application, which keeps the ownership.
    database = app->databases().front().get();
    // Canonical paths resolve links and relative parts, so two spellings of the same file compare
    // as equal.
    EXPECT_EQ(QFileInfo(database->GetPathName()).canonicalFilePath(), QFileInfo(samplePath).canonicalFilePath());
    ASSERT_EQ(QueryWindows().size(), 1);
    CQueryView* view = QueryWindows().constFirst();
    EXPECT_EQ(&view->database(), database);
    view->button(CQueryView::kRun)->click();
    // IndividualsNamed asks through db, which still belongs to the closed database. It must be
    // replaced before the comparison below.
    db = database->GetDatabase();
    EXPECT_EQ(QueryResults(), IndividualsNamed(QStringLiteral("Carver")));

    // The database gone too: the file cannot be run anywhere and opens no
    // window.
    app->CloseDatabase(database);
    Settle();
    // The file keeps its reference to the database, but nothing is left at that path. This is what
    // separates the case from the successful opening above.
    ASSERT_TRUE(QFile::rename(samplePath, samplePath + QStringLiteral(".moved")));
    messages.clear();
    EXPECT_FALSE(app->OpenFileFromPath(queryPath));
    EXPECT_TRUE(QueryWindows().isEmpty());
    EXPECT_TRUE(app->databases().empty());
    ASSERT_FALSE(messages.isEmpty());
    // Only the last message is compared, so others may come before it.
    EXPECT_EQ(messages.constLast(), ResString(2322));
}

TEST_F(QueryFileWindowTest, TheQueryWindowTakesTheSearchColourShadedAndItsPagesThePlainColour)
{
    // A reference to the program's options, so the changes made below are seen by the views built
    // after them.
    COptionsDoc& options = GetOptionsDoc();
    const auto windowColour = [](QWidget* widget) { return widget->palette().color(QPalette::Window); };
    // The default colour: 0x9F, 0xC6, 0xC6, the view 20 darker.
    {
        // Each block builds a new view after the settings have changed, so a view need not follow
        // a change while it is open.
        CQueryView view(*database, CompanionQueryOf(*database));
        EXPECT_EQ(view.pageColor(), QColor(0x9F, 0xC6, 0xC6));
        // 20 is 0x14, taken from each part: 0x9F - 0x14 = 0x8B and 0xC6 - 0x14 = 0xB2.
        EXPECT_EQ(view.backColor(), QColor(0x8B, 0xB2, 0xB2));
        EXPECT_EQ(windowColour(&view), QColor(0x8B, 0xB2, 0xB2));
        // Without this flag Qt may leave a child widget's background unpainted, and the right
        // palette colour would never be seen.
        EXPECT_TRUE(view.autoFillBackground());
        for (int page = 0; page < CQueryView::kPageCount; ++page)
            EXPECT_EQ(windowColour(view.page(page)), QColor(0x9F, 0xC6, 0xC6)) << page;
    }
    // The user's colour, unshaded when shading is off.
    Profile::WriteProfileInt(QStringLiteral("Display"), QStringLiteral("Search"), int(MakeColorRef(0x40, 0x80, 0xC0) | kPaletteRelative));
    options.NoShade = 1;
    {
        CQueryView view(*database, CompanionQueryOf(*database));
        // The stored number carries kPaletteRelative besides the colour; the window must show the
        // plain 0x40, 0x80, 0xC0 without it.
        EXPECT_EQ(windowColour(&view), QColor(0x40, 0x80, 0xC0));
        EXPECT_EQ(windowColour(view.page(6)), QColor(0x40, 0x80, 0xC0));
    }
    options.NoShade = 0;
    {
        CQueryView view(*database, CompanionQueryOf(*database));
        // The shade is taken from the user's colour too: 0x40 - 0x14 = 0x2C, 0x80 - 0x14 = 0x6C,
        // 0xC0 - 0x14 = 0xAC.
        EXPECT_EQ(windowColour(&view), QColor(0x2C, 0x6C, 0xAC));
    }
    // Colours off: the button face everywhere.
    options.NoColors = 1;
    {
        // The user's colour is still stored in the profile, so this also shows that NoColors
        // outranks it.
        CQueryView view(*database, CompanionQueryOf(*database));
        const QColor face = QApplication::palette().color(QPalette::Button);
        EXPECT_EQ(windowColour(&view), face);
        EXPECT_EQ(windowColour(view.page(0)), face);
    }
    options.NoColors = 0;
}

TEST_F(QueryFileWindowTest, AFoundNoteOpensTheRealWindowOfItsRecord)
{
    // Derby: neither the first place nor the last, where a window opens
    // or ends by itself.
    const int place = db->QueryValue(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [Name] LIKE 'Derby%'")).toInt();
    // This also catches a missing Derby: the empty value becomes 0, which is not above the lowest
    // id.
    ASSERT_GT(place, db->QueryValue(QStringLiteral("SELECT min([Place ID]) FROM [Place Names]")).toInt());
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES"
                               " ('P', ?, 'G', 'The old forge of the Smith family stood by the church.')"),
        {place});
    // All note texts joined in one string, taken after the insert. Comparing it again at the end
    // shows a note added, removed or reworded by the search.
    const QString notesBefore = db->QueryValue(QStringLiteral("SELECT group_concat([Note], '|') FROM [Notes]")).toString();

    CFindSettings settings;
    settings.m_ScopeMask = 0;
    settings.m_ScopeText = QStringLiteral(";P3G;");
    settings.m_SearchText = QStringLiteral("Smith");
    settings.m_bPlainText = true;
    settings.FindNext();
    // The scope text starts with the note's Ref Type and ends with its Note Type, so people named
    // Smith do not count and the new note is the single hit.
    ASSERT_EQ(settings.hits().size(), 1);
    const CFindSettings::Hit hit = settings.hits().constFirst();
    EXPECT_EQ(hit.viewKind, int(kViewPlaces));
    EXPECT_EQ(hit.recordId, place);
    // The place's own window, on the place.
    auto* view = ActiveView<CMyDaoRecordView>();
    // The cast accepts any record view; the line below then makes sure it is the one for places.
    ASSERT_TRUE(view);
    EXPECT_EQ(CMainFrame::GetViewKind(view), int(kViewPlaces));
    EXPECT_EQ(view->GetShownID(), place);
    // Searching changed nothing.
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT group_concat([Note], '|') FROM [Notes]")).toString(), notesBefore);
}

TEST_F(QueryFileWindowTest, AFoundNoteOfAPersonOpensTheNotesPageOnThatPersonAndNote)
{
    // A person neither first nor last, with both notes; only the research
    // note holds the word.
    const int person = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID] LIMIT 1 OFFSET 2")).toInt();
    ASSERT_GT(person, 0);
    // Notes the person already has are removed first, so the two editors must later show exactly
    // the texts inserted here.
    db->Execute(QStringLiteral("DELETE FROM [Notes] WHERE [Ref Type] = 'I' AND [Ref] = ?"), {person});
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES"
                               " ('I', ?, 'G', 'Born at the mill.'), ('I', ?, 'R', 'Worked as a quarrymaster in 1851.')"),
        {person, person});
    const QString notesBefore = db->QueryValue(QStringLiteral("SELECT group_concat([Note], '|') FROM [Notes]")).toString();
    // The individuals window is open on someone else.
    auto* individuals = qobject_cast<CIndividualsView*>(
        app->mainFrame()->OpenView(kViewIndividuals, database, CMainFrame::kViewCreate | CMainFrame::kViewActivate));
    ASSERT_TRUE(individuals);
    // The window must start on another person and on another page, or the later checks would pass
    // even if the search moved nothing.
    ASSERT_TRUE(individuals->GoToRecord(person + 1, true));
    ASSERT_TRUE(individuals->sheet()->SetActivePage(individuals->eventsPage()));

    CFindSettings settings;
    settings.m_ScopeMask = 0;
    settings.m_ScopeText = QStringLiteral(";I8G;I8R;");
    settings.m_SearchText = QStringLiteral("Quarrymaster");
    settings.m_bPlainText = true;
    EXPECT_TRUE(settings.FindNext());
    // Capital Q is searched while the note has a small one, so the single hit shows that case is
    // ignored.
    ASSERT_EQ(settings.hits().size(), 1);
    EXPECT_EQ(settings.hits().constFirst().recordId, person);
    // The same window, now on the person and the notes page, the word
    // selected in the research note.
    EXPECT_EQ(ActiveView<CIndividualsView>(), individuals);
    EXPECT_EQ(individuals->GetShownID(), person);
    CIndNotesPage* notes = individuals->notesPage();
    EXPECT_EQ(individuals->sheet()->GetActivePage(), notes);
    // The selection has the note's own spelling, not that of the search text, and the text around
    // it stays whole.
    EXPECT_EQ(notes->researchEditor()->textCursor().selectedText(), QStringLiteral("quarrymaster"));
    EXPECT_EQ(notes->researchEditor()->toPlainText(), QStringLiteral("Worked as a quarrymaster in 1851."));
    EXPECT_EQ(notes->generalEditor()->toPlainText(), QStringLiteral("Born at the mill."));
    EXPECT_TRUE(notes->generalEditor()->textCursor().selectedText().isEmpty());
    // The search does not start over from the top: after its last hit it reports that there is
    // nothing more.
    EXPECT_FALSE(settings.FindNext()) << "one hit";
    // Searching changed nothing.
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT group_concat([Note], '|') FROM [Notes]")).toString(), notesBefore);
}

// Every control of the query window that a number refers to is named by a
// word of its own in that window, so a test or a find hit that names it
// means one control.
TEST_F(QueryFileWindowTest, EveryNumberedControlOfTheWindowHasAWordOfItsOwn)
{
    WriteQueryFile(queryPath, QStringLiteral("*Carver*"));
    ASSERT_TRUE(app->OpenFileFromPath(queryPath));
    ASSERT_EQ(QueryWindows().size(), 1);
    const CQueryView* view = QueryWindows().constFirst();
    // The check returns a number that must exceed 50, so it cannot pass by having looked at next
    // to nothing.
    EXPECT_GT(CheckControlsNamedByWords(*view), 50);
    // Ties the number 1222, which NameEdit uses throughout these tests, to the word for the same
    // control.
    EXPECT_EQ(view->identPage()->control<QLineEdit>(1222)->objectName(), QStringLiteral("nameEdit"));
}
