/*
 * Drives the export view through its buttons and handlers and checks the options, the button
 * states and the written file. The view works on the fixture's options and document, and reaches
 * the outside through three callbacks: the file question, closing, and the database export. The
 * fixture replaces these with lambdas that answer from a member or count their calls. A test
 * prepares the options first, then builds a view and calls OnInitialUpdate before it uses the
 * controls.
 */
#include <gtest/gtest.h>

#include "../../gedcom/GEDCOMExportSupport.h"
#include "views/gedcom/ExportView.h"
#include "ui/MySheet.h"
#include "ui/controls/ColorTabCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <functional>

namespace {

class ExportViewTest : public GedcomExportTest
{
public:
    void SetUp() override
    {
        GedcomExportTest::SetUp();
        Sql(QStringLiteral("INSERT INTO [Individuals] ([ID], [Sex], [To Date]) VALUES (1, 'M', 18000101)"));
        Sql(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name], [Flags]) VALUES (1, 'Ann /Lee/', 2)"));
        SelectEveryone();
        // The start list the view rebuilds from the saved one.
        options.m_bRestoreSelection = 1;
        options.m_SavedMembers = {1};
        // An empty path counts as a cancelled question, and that is the state every test starts
        // in.
        actions.promptOutputFile = [this](QString& path) {
            path = chosen;
            return !chosen.isEmpty();
        };
        actions.close = [this] { ++closed; };
        // Reports success without creating a database; only the number of calls matters.
        actions.exportDatabase = [this](CGEDCOMExportOptionsDoc&) {
            ++databaseRuns;
            return true;
        };
    }
    // Finds a box by its exact label. The tests use the result unchecked, so a changed label in
    // the view must be changed here as well.
    QCheckBox* BoxNamed(CExportView& view, const QString& text)
    {
        for (QCheckBox* box : view.findChildren<QCheckBox*>()) {
            if (box->text() == text)
                return box;
        }
        return nullptr;
    }
    // The enabled state of the three option buttons, compared as one value so that a single check
    // covers them all.
    struct States
    {
        bool save, revert, defaults;
        bool operator==(const States&) const = default;
    };
    static States StatesOf(CExportView& view)
    {
        // The values are assigned by position, so their order must stay that of the fields: save,
        // revert, defaults.
        return {view.button(CExportView::kSaveOptions)->isEnabled(), view.button(CExportView::kRevert)->isEnabled(),
            view.button(CExportView::kDefaults)->isEnabled()};
    }

    CExportView::Actions actions;
    QString chosen;
    int closed = 0;
    int databaseRuns = 0;
};

TEST_F(ExportViewTest, ExportsFromTheButtonAndClosesAfterwards)
{
    CExportView view(options, &doc, QString(), actions);
    view.OnInitialUpdate();
    EXPECT_TRUE(view.caption().endsWith(QStringLiteral(": GEDCOM export")));
    EXPECT_TRUE(view.sheet()->GetTabControl()->IsTabEnabled(CExportView::kGedcomPage));
    BoxNamed(view, QStringLiteral("General notes"))->setChecked(false);

    // A cancelled file question changes nothing.
    view.button(CExportView::kExport)->click();
    // The path is still empty here, so the question was answered with a cancel.
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("view.ged"))));
    // The pages were stored before the question.
    EXPECT_EQ(options.m_bGeneralNotes, 0);

    chosen = dir.filePath(QStringLiteral("view.ged"));
    view.button(CExportView::kExport)->click();
    EXPECT_EQ(closed, 1);
    QFile file(chosen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("0 @I1@ INDI\r\n1 NAME Ann /Lee/\r\n"));
    EXPECT_TRUE(CheckGedcom55(bytes).isEmpty());
}

TEST_F(ExportViewTest, AFailedExportKeepsTheViewOpen)
{
    CExportView view(options, &doc, QString(), actions);
    view.OnInitialUpdate();
    view.show();
    // The folders do not exist and the file cannot be created in them.
    chosen = dir.filePath(QStringLiteral("no/such/folder/out.ged"));
    // A failed export returns false and never reaches the close callback, so the user can correct
    // the path and try again.
    EXPECT_FALSE(view.OnExport());
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(services.messages().LastText().contains(QStringLiteral("could not be created")));
}

TEST_F(ExportViewTest, ButtonsFollowTheOptionsState)
{
    // The application's own options: no file.
    CExportView own(options, &doc, QString(), actions);
    own.OnInitialUpdate();
    // Without a file there is nothing to revert to, and saving is possible from the start because
    // it asks for a name, as the dots in the button text show.
    EXPECT_EQ(StatesOf(own), (States{true, false, false}));
    EXPECT_TRUE(own.button(CExportView::kSaveOptions)->text().endsWith(QStringLiteral(" ...")));
    BoxNamed(own, QStringLiteral("Media"))->click();
    EXPECT_EQ(StatesOf(own), (States{true, false, true}));
    // A change counts as a modification only when the options belong to a file.
    EXPECT_FALSE(own.isModified());

    // Options kept in a file.
    const QString path = dir.filePath(QStringLiteral("mine.txo"));
    ASSERT_TRUE(options.SaveFile(path));
    CExportView filed(options, &doc, path, actions);
    filed.OnInitialUpdate();
    // The file was saved with the Media change in it, so it matches the options, yet they differ
    // from the defaults.
    EXPECT_EQ(StatesOf(filed), (States{false, false, true}));
    QCheckBox* sources = BoxNamed(filed, QStringLiteral("Sources"));
    const bool before = sources->isChecked();
    sources->click();
    EXPECT_EQ(StatesOf(filed), (States{true, true, true}));
    EXPECT_TRUE(filed.isModified());
    // Revert reads the file again and shows it.
    filed.OnRevertOptions();
    EXPECT_EQ(sources->isChecked(), before);
    EXPECT_EQ(StatesOf(filed), (States{false, false, true}));
    // Defaults, then a save to the file.
    options.m_nLineWidth = 120;
    filed.OnResetOptions();
    EXPECT_EQ(options.m_nLineWidth, 70);
    // The defaults now differ from the file, so saving and reverting become possible while a
    // further reset has nothing to do.
    EXPECT_EQ(StatesOf(filed), (States{true, true, false}));
    // setChecked emits no clicked signal; the new value reaches the file because saving stores the
    // pages first.
    sources->setChecked(!before);
    filed.OnSaveOptions();
    EXPECT_EQ(StatesOf(filed).save, false);
    // A separate document reads the file, so the check does not depend on values still held in
    // memory.
    CGEDCOMExportOptionsDoc reread;
    ASSERT_TRUE(reread.OpenFile(path));
    EXPECT_EQ(reread.m_bSources != 0, !before);
}

// The controls that wait for the store tell the view nothing: the options
// kept in a file are not marked changed until a control that tells does,
// and the values they hold reach the options at the next store.
TEST_F(ExportViewTest, ControlsThatWaitForTheStoreLeaveTheOptionsUnchanged)
{
    // This researcher becomes the entry at index 1 of the submitter list, which is why choosing
    // that index stores the ID 4.
    Sql(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name]) VALUES (4, 'Ruth Field')"));
    const QString path = dir.filePath(QStringLiteral("quiet.txo"));
    ASSERT_TRUE(options.SaveFile(path));
    CExportView view(options, &doc, path, actions);
    view.OnInitialUpdate();
    const States unchanged{false, false, true};
    ASSERT_EQ(StatesOf(view), unchanged);
    CExportGeneralPage* general = view.generalPage();
    ASSERT_TRUE(options.m_bSources && options.m_bCitations);
    // Each action changes a control without pressing a store. The changes stay in the pages and
    // are checked together after SavePages.
    const struct
    {
        const char* what;
        std::function<void()> act;
    } quiet[] = {
        {"ancestor generations", [&] { general->ancestorGenerations()->setValue(7); }},
        {"descendant generations", [&] { general->descendantGenerations()->setValue(8); }},
        {"ancestor date", [&] { general->ancestorDate()->setText(QStringLiteral("1800")); }},
        {"submitter", [&] { view.gedcomPage()->submitter()->setCurrentIndex(1); }},
        {"only cited sources", [&] { view.contentPage()->box(&options.m_bReferencedSourcesOnly)->click(); }},
        {"template file", [&] { view.optionsPage()->box(&options.m_bUseTemplateFile)->click(); }},
    };
    // The click turns this option over, so its old value is kept to work out the expected one.
    const int templateFile = options.m_bUseTemplateFile;
    for (const auto& q : quiet) {
        q.act();
        EXPECT_EQ(StatesOf(view), unchanged) << q.what;
        EXPECT_FALSE(view.isModified()) << q.what;
    }
    QLineEdit* copyright = view.gedcomPage()->copyright();
    copyright->setText(QStringLiteral("(c) the Lees"));
    // setText does not emit textEdited, which Qt reserves for edits by the user, so the signal is
    // sent by hand to imitate typing.
    emit copyright->textEdited(copyright->text());
    EXPECT_EQ(StatesOf(view), (States{true, true, true}));
    EXPECT_TRUE(view.isModified());

    ASSERT_TRUE(view.SavePages());
    EXPECT_EQ(options.GetSelection().m_AncestorGenerations, 7);
    EXPECT_EQ(options.GetSelection().m_DescendantGenerations, 8);
    // Only the conversion of "1800" to a positive stored date is checked, not its exact number.
    EXPECT_GT(options.GetSelection().m_AncestorDateLimit, 0);
    EXPECT_EQ(options.m_nSubmitter, 4);
    EXPECT_EQ(options.m_bReferencedSourcesOnly, 1);
    EXPECT_EQ(options.m_bUseTemplateFile, templateFile ? 0 : 1);
    EXPECT_EQ(options.m_strCopr, QStringLiteral("(c) the Lees"));
}

TEST_F(ExportViewTest, TheDatabaseKindTakesTheDatabaseRoad)
{
    options.Initialize(CGEDCOMExportOptionsDoc::kKindDatabase);
    CExportView view(options, &doc, QString(), actions);
    view.OnInitialUpdate();
    EXPECT_FALSE(view.sheet()->GetTabControl()->IsTabEnabled(CExportView::kGedcomPage));
    EXPECT_TRUE(view.caption().endsWith(QStringLiteral(": Export to a new database")));
    // No output path was chosen, and a file question would have been cancelled; the export
    // succeeds because this kind goes to the database callback instead.
    EXPECT_TRUE(view.OnExport());
    EXPECT_EQ(databaseRuns, 1);
    EXPECT_EQ(closed, 1);

    // Another kind: no caption suffix, no GEDCOM page, the database road.
    options.m_nKind = CGEDCOMExportOptionsDoc::kKindNew;
    CExportView other(options, &doc, QString(), actions);
    other.OnInitialUpdate();
    EXPECT_EQ(other.caption(), doc.GetTitle());
    EXPECT_FALSE(other.sheet()->GetTabControl()->IsTabEnabled(CExportView::kGedcomPage));
    other.OnExport();
    // The counter is shared by both views of this test, so the second export brings it to two.
    EXPECT_EQ(databaseRuns, 2);
}

TEST_F(ExportViewTest, AnEmptySavedStartListClearsTheRestoreFlag)
{
    options.m_bRestoreSelection = 1;
    options.m_SavedMembers.clear();
    CExportView view(options, &doc, QString(), actions);
    view.OnInitialUpdate();
    // With nothing saved to restore, the view must turn the flag off itself and leave the
    // selection without members.
    EXPECT_EQ(options.m_bRestoreSelection, 0);
    EXPECT_TRUE(options.GetSelection().m_Members.isEmpty());
}

} // namespace
