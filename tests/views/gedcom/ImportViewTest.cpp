/*
 * Exercises the import view from its button rules to a finished import. The rules are tested first
 * as a plain function without widgets; the later tests open a source into the shared options,
 * build a view on them and use its buttons or commands. The view hands the work to hooks supplied
 * by the test, which either run the import or just record that they were called. The source has to
 * be analysed before the view is made, since its kind and result decide which buttons are enabled.
 */
#include <gtest/gtest.h>

#include "foundation/QStringPrinter.h"
#include "../../gedcom/GEDCOMImportSupport.h"
#include "database/TamrixDoc.h"
#include "model/ViewKind.h"
#include "platform/AppServices.h"
#include "platform/db/DbDatabase.h"
#include "ui/FrameHost.h"
#include "views/gedcom/ImportView.h"
#include "views/gedcom/ImportViewDocument.h"
#include "views/gedcom/RegisterViews.h"

#include <memory>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// A new database needs a GEDCOM source, importing into one needs an active database, and showing
// the file needs a GEDCOM source. A cancelled analysis overrides them all, as the last row shows
// with both other conditions met.
TEST(ImportViewRules, ButtonsBySourceDatabaseAndAnalysis)
{
    struct Case
    {
        bool gedcom, active, cancelled;
        bool importNew, importInto, showFile;
    };
    const Case cases[] = {
        {true, true, false, true, true, true},
        {true, false, false, true, false, true},
        {false, true, false, false, true, false},
        {true, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        const CImportView::ButtonStates states = CImportView::ButtonStatesFor(c.gedcom, c.active, c.cancelled);
        EXPECT_EQ(states.importNew, c.importNew);
        EXPECT_EQ(states.importInto, c.importInto);
        EXPECT_EQ(states.showFile, c.showFile);
    }
}

using ImportViewTest = GedcomImportTest;

// The view shows the analysis, stores the options and imports into the
// active database through its button.
TEST_F(ImportViewTest, ImportIntoTheActiveDatabaseFromTheButton)
{
    ASSERT_EQ(Analyse(File({"0 @I7@ INDI", "1 NAME Ann /Lee/", "0 @I8@ INDI", "1 NAME Bo /Lee/"})),
        GedcomOpenResult::Analysed);
    int shown = 0;
    CImportView::Actions actions;
    // This hook runs the real import, so the names checked at the end have passed from the button
    // to the database.
    actions.importInto = [](CGEDCOMImportOptionsDoc& o, CTamrixDoc& target) {
        return o.GetGEDCOMDoc()->ImportGEDCOM(o, target, false);
    };
    actions.showFile = [&shown](const QString&) { ++shown; };
    CImportView view(options, &doc, actions);
    view.OnInitialUpdate();
    EXPECT_TRUE(view.button(CImportView::kImportInto)->isEnabled());
    EXPECT_TRUE(view.findChildren<QPlainTextEdit*>().size() >= 6);
    bool statisticsShown = false;
    for (QPlainTextEdit* edit : view.findChildren<QPlainTextEdit*>())
        statisticsShown = statisticsShown || edit->toPlainText().contains(QStringLiteral("2\tIndividuals"));
    EXPECT_TRUE(statisticsShown);
    view.button(CImportView::kShowFile)->click();
    view.button(CImportView::kShowFile)->click();
    EXPECT_EQ(shown, 2);
    // The box is ticked but nothing is stored yet. The import click must save the options before
    // it calls the hook, or the records would not be sure to keep the numbers 7 and 8.
    view.keepNumbersBox()->setChecked(true);
    view.button(CImportView::kImportInto)->click();
    EXPECT_EQ(options.m_bKeepRecordNumbers, 1);
    EXPECT_EQ(options.m_bNewDatabase, 0);
    EXPECT_EQ(names(7), QStringList{QStringLiteral("Ann /Lee/|1|2")});
    EXPECT_EQ(names(8), QStringList{QStringLiteral("Bo /Lee/|1|2")});
}

TEST_F(ImportViewTest, ACancelledAnalysisStartsNothing)
{
    ASSERT_EQ(Analyse(File({"0 @I1@ INDI"})), GedcomOpenResult::Analysed);
    // The cancelled state is recognised from the statistics text, so setting it after a complete
    // analysis is enough.
    options.m_strStatistics = QStringLiteral("** cancelled **");
    bool started = false;
    CImportView::Actions actions;
    actions.importNew = [&started](CGEDCOMImportOptionsDoc&) { return started = true; };
    CImportView view(options, &doc, actions);
    view.OnInitialUpdate();
    EXPECT_FALSE(view.button(CImportView::kImportNew)->isEnabled());
    EXPECT_FALSE(view.button(CImportView::kImportInto)->isEnabled());
    EXPECT_FALSE(view.button(CImportView::kShowFile)->isEnabled());
    // Called directly, because a disabled button would swallow the click; the command itself has
    // to refuse as well.
    EXPECT_FALSE(view.OnImportNew());
    EXPECT_FALSE(started);
    EXPECT_EQ(count(QStringLiteral("Individuals")), 0);
}

// A family database as the source: only the import into the active
// database is offered, and it merges the source into that database.
TEST_F(ImportViewTest, ADatabaseSourceIsMergedIntoTheActiveDatabase)
{
    const QString path = dir.filePath(QStringLiteral("Other.tdb"));
    {
        // The inner block closes this database before the same file is opened as the import
        // source.
        CTamrixDoc source;
        source.SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
        ASSERT_TRUE(source.OnNewDocument(path));
        source.GetDatabase()->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Sex]) VALUES (4, 'F')"));
        source.GetDatabase()->Execute(QStringLiteral(
            "INSERT INTO [Individual Names] ([ID], [Ind ID], [Name], [Principal]) VALUES (1, 4, 'Di /Vane/', 1)"));
    }
    AppServices::setActiveDatabase(&doc);
    ASSERT_EQ(options.OpenSource(path), GedcomOpenResult::Analysed);
    CTamrixDoc* shownIn = nullptr;
    CImportView::Actions actions;
    actions.importInto = [&shownIn](CGEDCOMImportOptionsDoc& o, CTamrixDoc& target) {
        shownIn = &target;
        // The hook copies nothing and just reports that there is no GEDCOM document, so the rows
        // counted below did not come from it.
        return o.GetGEDCOMDoc() == nullptr;
    };
    CImportView view(options, &doc, actions);
    view.OnInitialUpdate();
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Import from a family database"));
    EXPECT_FALSE(view.button(CImportView::kImportNew)->isEnabled());
    EXPECT_FALSE(view.button(CImportView::kShowFile)->isEnabled());
    ASSERT_TRUE(view.button(CImportView::kImportInto)->isEnabled());
    EXPECT_TRUE(view.OnImportInto());
    EXPECT_EQ(shownIn, &doc);
    EXPECT_EQ(options.m_bNewDatabase, 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Name] = 'Di /Vane/'")).toInt(), 1);
    EXPECT_EQ(count(QStringLiteral("Individuals")), 1);
}

// The frame opens the view on a prepared import, and on nothing else.
TEST_F(ImportViewTest, TheFrameMakesTheViewOnAPreparedImport)
{
    // Registration comes first; the factory is looked up by view kind afterwards.
    GedcomViews::RegisterViews();
    ASSERT_TRUE(CFrameHost::HasViewFactory(kViewImportOptions));
    ASSERT_EQ(Analyse(File({"0 @I1@ INDI", "1 NAME Al /Roe/"})), GedcomOpenResult::Analysed);
    bool started = false;
    CImportView::Actions actions;
    actions.importNew = [&started](CGEDCOMImportOptionsDoc&) { return started = true; };
    CImportViewDocument prepared(options, actions);
    // The factory returns a plain pointer, and the test takes ownership of the widget.
    std::unique_ptr<QWidget> made(CFrameHost::ViewFactoryOf(kViewImportOptions)(&prepared, kViewImportOptions));
    auto* view = qobject_cast<CImportView*>(made.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Import from a GEDCOM file"));
    ASSERT_TRUE(view->button(CImportView::kImportNew)->isEnabled());
    view->button(CImportView::kImportNew)->click();
    EXPECT_TRUE(started);
    QObject other;
    // An object that is not a prepared import gives null, so callers must be ready for no view.
    EXPECT_EQ(CFrameHost::ViewFactoryOf(kViewImportOptions)(&other, kViewImportOptions), nullptr);
}

} // namespace
