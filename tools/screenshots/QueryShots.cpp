// Pictures of the query window's pages, a query file in a window of its
// own, a note Find opened in its record window, the find dialog's scope
// tree, and the data-problem and possible-duplicates tools with what they
// found.
#include "Shots.h"

#include "database/BrowserCategories.h"
#include "database/TamrixDoc.h"
#include "model/EventsSet.h"
#include "model/ViewKind.h"
#include "platform/db/DbDatabase.h"
#include "queries/DataChecker.h"
#include "queries/FindSettings.h"
#include "queries/QueryDoc.h"
#include "shell/MainFrame.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/queries/DuplicatesDialog.h"
#include "views/queries/FindDlg.h"
#include "ui/controls/CheckComboBox.h"
#include "views/queries/QueryMatch.h"
#include "views/queries/QueryPage.h"
#include "views/queries/QueryView.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTreeWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>

namespace {

// Sets up a query, a search or a checking tool on the sample database and saves the window with
// its outcome. The query pages and the dialogs live on the stack, while the browser, a query file
// and a found note open in the main window and are picked up there. Two of the shots alter the
// sample first, one by changing dates of two people and one by adding a note. The names here are
// indexed by page number, so they must stay in page order.
const char* const kPageShots[CQueryView::kPageCount] = {"query-identity", "query-attributes", "query-events",
    "query-contacts", "query-media", "query-notes", "query-match", "query-properties"};

const ShotRegistration kQueryPages("query-pages", [](const ShotContext& context) {
    CQueryDoc query(context.doc, false);
    query.m_strName = QStringLiteral("Born in Leicestershire before 1880");
    // The first two of four groups are in use, which the link below relies on, as it joins group 1
    // to group 0 as spouse.
    query.m_bGroupUsed = {1, 1, 0, 0};
    query.m_Groups[0].m_strName = QStringLiteral("Hartwell");
    query.m_Groups[0].m_strEventTag = QStringLiteral("BIRT");
    query.m_Groups[0].m_strEventDate = QStringLiteral("<1880");
    query.m_Groups[0].m_strSex = QStringLiteral("M");
    CQueryLinkSet link;
    link.m_nGroup = 1;
    link.m_nRelation = CQueryLinkSet::kSpouse;
    link.m_nOtherGroup = 0;
    query.m_Links.append(link);
    // The view works on the query declared above, which therefore outlives it.
    CQueryView view(*context.doc, query);
    view.resize(760, 620);
    view.show();
    // The page count also sizes the list of names, so each index has an entry.
    for (int page = 0; page < CQueryView::kPageCount; ++page) {
        view.SetActivePage(page);
        SaveShot(&view, kPageShots[page]);
    }
});

const ShotRegistration kFindScope("query-find-scope", [](const ShotContext& context) {
    CFindSettings settings;
    settings.m_SearchText = QStringLiteral("Hartwell");
    // The scope is given in two parts, a mask of flags here and a text of entries between
    // semicolons below.
    settings.m_ScopeMask = CFindSettings::kScopeGeneralNotes | CFindSettings::kScopeDatabase;
    settings.m_ScopeText = QStringLiteral(";I2G;I8G;");
    CFindDlg dlg(settings, context.frame);
    dlg.show();
    SaveShot(&dlg, "query-find");
    // The scope tree as its drop-down shows it.
    dlg.scopeCombo()->showPopup();
    // Fetched once the drop-down is open and checked for null before use.
    QTreeWidget* tree = dlg.scopeCombo()->DropDown();
    if (tree) {
        tree->expandAll();
        // Very tall, to give the fully expanded tree room without scrolling.
        tree->resize(360, 1400);
    }
    SaveShot(tree, "query-find-scope");
    dlg.scopeCombo()->hidePopup();
});

// The browser on one of the tools' lists.
void ShootBrowserCategory(const ShotContext& context, int code, const char* name)
{
    auto* browser = qobject_cast<CDatabaseBrowser*>(
        context.frame->OpenView(kViewDatabaseBrowser, context.doc, CMainFrame::kViewCreate | CMainFrame::kViewActivate));
    if (!browser) {
        SaveShot(nullptr, name);
        return;
    }
    // The tool has stored its findings by now, so the category is refreshed to bring them into the
    // list.
    browser->tree()->RefreshCategoryItem(code, true);
    QWidget* frame = browser->window();
    // Climbs to the top without stopping, so the outermost subwindow is used. Without one, the
    // window of the browser itself is pictured.
    for (QWidget* parent = browser->parentWidget(); parent; parent = parent->parentWidget()) {
        if (qobject_cast<QMdiSubWindow*>(parent))
            frame = parent;
    }
    frame->resize(900, 520);
    SaveShot(frame, name);
}

const ShotRegistration kDataProblems("query-data-problems", [](const ShotContext& context) {
    // Lives of 112 and 104 years, as the check finds them.
    DbDatabase* db = context.doc->GetDatabase();
    // The first four digits give the lives named above: 1963 less 1851 is 112, and 1959 less 1855
    // in the next statement is 104.
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [From Date] = 185103142, [To Date] = 196311022 WHERE [ID] ="
                               " (SELECT min([ID]) FROM [Individuals])"));
    // Takes the ID right after the lowest; if no person has it, the statement changes nothing.
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [From Date] = 185506062, [To Date] = 195901192 WHERE [ID] ="
                               " (SELECT min([ID]) + 1 FROM [Individuals])"));
    CDataChecker checker(*context.doc);
    // The values are matched to the fields by position, so their order has to follow the
    // declaration of Options.
    CDataChecker::Options options = {30, 100, 10, 50, 13, 13, 5, 1};
    // Runs before the browser is opened, which then has problems to list.
    checker.Run(options);
    ShootBrowserCategory(context, kCodeProblems, "query-data-problems");
});

const ShotRegistration kDuplicates("query-duplicates", [](const ShotContext& context) {
    CDuplicatesDialog dlg(*context.doc, context.frame);
    dlg.show();
    SaveShot(&dlg, "query-duplicates-dialog");
    // Everyone of one surname and given name start compared, births within
    // 60 years: the Hartwells named alike pair up.
    CDuplicateSearch::Options& options = dlg.m_Options;
    // Starts from cleared options, so that only the tests set here decide what pairs up.
    options = CDuplicateSearch::ClearedOptions();
    options.surnameTest = CDuplicateSearch::kSurnameEqual;
    options.givenTest = CDuplicateSearch::kGivenStart;
    options.givenChars = 3;
    // False moves the values from the members to the controls, as in MFC, so the form agrees with
    // the options when the search starts.
    dlg.UpdateData(false);
    dlg.Search();
    ShootBrowserCategory(context, kCodeDuplicates, "query-duplicates");
});

// The frame around a view in the main window (the view when it has none).
QWidget* ViewFrameOf(QWidget* view)
{
    // Returns the nearest enclosing subwindow. A null view skips the loop and comes back as null.
    for (QWidget* parent = view ? view->parentWidget() : nullptr; parent; parent = parent->parentWidget()) {
        if (qobject_cast<QMdiSubWindow*>(parent))
            return parent;
    }
    return view;
}

const ShotRegistration kQueryFile("query-file-window", [](const ShotContext& context) {
    CQueryDoc query(context.doc, false);
    query.m_Groups[0].m_strName = QStringLiteral("*Carver*");
    query.m_strDescription = QStringLiteral("The Carvers of Nottingham");
    const QString path = QDir(*context.scratch).filePath(QStringLiteral("Carvers.tqy"));
    // The file is opened only if it was saved, since the second test is not reached otherwise.
    if (!query.OnSaveDocument(path) || !CQueryView::OpenQueryFile(path)) {
        SaveShot(nullptr, "query-file-window");
        return;
    }
    // Opening reports only success or failure, so the new window is taken to be the active one and
    // its content is checked by type.
    QMdiSubWindow* window = context.frame->mdiArea()->activeSubWindow();
    auto* view = window ? qobject_cast<CQueryView*>(window->widget()) : nullptr;
    if (!view) {
        SaveShot(nullptr, "query-file-window");
        return;
    }
    // A maximised window would not take on the size set next, so it is first put back to normal.
    window->showNormal();
    window->resize(780, 600);
    SaveShot(window, "query-file-window");
    window->close();
});

const ShotRegistration kFindHit("query-find-hit", [](const ShotContext& context) {
    // A note of Ashby, found by Find and shown in the place's window.
    DbDatabase* db = context.doc->GetDatabase();
    // Any name starting with Ashby will do, and its place ID is what the new note is attached to.
    const int place = db->QueryValue(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [Name] LIKE 'Ashby%'")).toInt();
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('P', ?, 'G',"
                               " 'The old forge of the Smith family stood by the church.')"),
        {place});
    CFindSettings settings;
    // With no flags in the mask, the scope rests on the text below alone.
    settings.m_ScopeMask = 0;
    settings.m_ScopeText = QStringLiteral(";P3G;");
    settings.m_SearchText = QStringLiteral("Smith");
    settings.m_bPlainText = true;
    // Run after the note is inserted and the settings are filled in, so that there is something to
    // find.
    settings.FindNext();
    QMdiSubWindow* window = context.frame->mdiArea()->activeSubWindow();
    // Both are tested, because a window from earlier can be active even when the search found
    // nothing.
    if (!window || !settings.hits().size()) {
        SaveShot(nullptr, "query-find-hit");
        return;
    }
    window->showNormal();
    window->resize(900, 600);
    // Goes from the content back up to its subwindow, so the picture includes the frame and title
    // bar.
    SaveShot(ViewFrameOf(window->widget()), "query-find-hit");
});

} // namespace
