#include <gtest/gtest.h>

#include "foundation/QStringPrinter.h"
#include "../../gedcom/GEDCOMImportSupport.h"
#include "views/gedcom/ImportView.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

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
    options.m_strStatistics = QStringLiteral("** cancelled **");
    bool started = false;
    CImportView::Actions actions;
    actions.importNew = [&started](CGEDCOMImportOptionsDoc&) { return started = true; };
    CImportView view(options, &doc, actions);
    view.OnInitialUpdate();
    EXPECT_FALSE(view.button(CImportView::kImportNew)->isEnabled());
    EXPECT_FALSE(view.button(CImportView::kImportInto)->isEnabled());
    EXPECT_FALSE(view.button(CImportView::kShowFile)->isEnabled());
    EXPECT_FALSE(view.OnImportNew());
    EXPECT_FALSE(started);
    EXPECT_EQ(count(QStringLiteral("Individuals")), 0);
}

} // namespace
