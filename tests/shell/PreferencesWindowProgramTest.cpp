// The preferences window in the running program: opened from the Tools
// menu, a date format applied reaches an open individual's window, Cancel
// takes it back, and a font and a colour confirmed with OK are there when the
// program starts again.
#include "support/SampleProgramFixture.h"

#include "foundation/DateFormatter.h"
#include "platform/AppServices.h"
#include "platform/Profile.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/ViewKinds.h"
#include "ui/controls/ColorChooserButton.h"
#include "ui/list/MyListCtrl.h"
#include "ui/MySheet.h"
#include "views/individuals/IndividualsView.h"
#include "views/individuals/SummaryPage.h"
#include "views/prefs/OptionsView.h"
#include "views/prefs/PrefsColors.h"
#include "views/prefs/PrefsDates.h"
#include "views/prefs/PrefsFonts.h"
#include "views/prefs/PrefsOperation.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

namespace {

// Works the preferences window by its menu entry, pages and buttons, then compares the options in
// use, the stored profile and the windows already open. Choices on the pages stay in the window
// until Apply or OK hands them to the options returned by GetOptionsDoc, and Cancel restores those
// from before it opened. The profile outlives a single program, so its sections are cleared before
// the program starts and after it ends. Tests that click a colour or font button first install a
// prompt function that answers in place of the dialog.
class PreferencesWindowProgramTest : public SampleProgramTest
{
protected:
    void SetUp() override
    {
        // This has to come before the base SetUp, or the program would start with preferences left
        // by an earlier test.
        ClearSections();
        SampleProgramTest::SetUp();
    }
    void TearDown() override
    {
        // The prompts are static and would otherwise go on answering in later tests.
        CColorChooserButton::SetColourPrompt({});
        CColorChooserButton::SetFontPrompt({});
        SampleProgramTest::TearDown();
        // Cleared last, because the program writes its preferences as it closes and would put the
        // sections back.
        ClearSections();
    }
    static void ClearSections()
    {
        for (const char* section : {"Dates", "Names", "Style", "Web", "Display", "Operation"})
            Profile::RemoveSection(QString::fromLatin1(section));
    }

    // Opens the window as the user does, through the Tools menu.
    COptionsView* OpenFromMenu()
    {
        QMenu* tools = frame->menuBar()->findChild<QMenu*>(QStringLiteral("toolsMenu"));
        EXPECT_NE(tools, nullptr);
        if (!tools)
            return nullptr;
        QAction* preferences = nullptr;
        for (QAction* action : tools->actions()) {
            // The entry is found by its command number and not by its text, so the wording of the
            // menu does not matter.
            if (action->data().toInt() == kCmdPreferences)
                preferences = action;
        }
        EXPECT_NE(preferences, nullptr) << "the Tools menu offers the preferences";
        if (!preferences)
            return nullptr;
        EXPECT_TRUE(preferences->isEnabled());
        preferences->trigger();
        Settle();
        // With flags of 0 this finds the window the menu entry opened but never makes one, so a
        // menu entry that does nothing gives null here.
        return qobject_cast<COptionsView*>(frame->OpenView(kViewPreferences, nullptr, 0));
    }
    // Finds a page by its class and brings it to the front, as its controls are then used as a
    // person would use them. A window without such a page gives null.
    template <class Page>
    static Page* Show(COptionsView* view)
    {
        for (CPrefsPage* page : view->pages()) {
            if (auto* wanted = qobject_cast<Page*>(page)) {
                view->sheet()->SetActivePage(wanted);
                return wanted;
            }
        }
        return nullptr;
    }
    // The dates the individual's summary lists, events then children, after
    // the user comes back to its window.
    QStringList SummaryDates()
    {
        // This takes the front from the preferences window, so a test that goes on there has to
        // activate it again.
        auto* view = qobject_cast<CIndividualsView*>(
            frame->OpenView(kViewIndividuals, database, CMainFrame::kViewCreate | CMainFrame::kViewActivate));
        Settle();
        QStringList dates;
        EXPECT_NE(view, nullptr);
        if (!view)
            return dates;
        const CMyListCtrl* events = view->summaryPage()->eventsList();
        for (int row = 0; row < events->GetItemCount(); ++row) {
            const QString date = events->GetItemText(row, CSummaryPage::kEventDate);
            // Undated rows are left out, so a place in the result is not a row number; lists taken
            // before and after a change still match entry for entry.
            if (!date.isEmpty())
                dates.append(date);
        }
        const CMyListCtrl* children = view->summaryPage()->childrenList();
        for (int row = 0; row < children->GetItemCount(); ++row) {
            const QString date = children->GetItemText(row, CSummaryPage::kChildBirth);
            // The marker shows which of the two lists a date came from, and the comparison has to
            // take it off first.
            if (!date.isEmpty())
                dates.append(QStringLiteral("child ") + date);
        }
        return dates;
    }
    static void TypeSeparator(QComboBox* combo, const QString& text)
    {
        combo->lineEdit()->setText(text);
        // In Qt setText does not send textEdited, which is kept for a person's typing, so the
        // signal is sent by hand for the page to notice the change. The combo box must be
        // editable, or it has no line edit.
        emit combo->lineEdit()->textEdited(text);
    }
};

TEST_F(PreferencesWindowProgramTest, AnAppliedScreenDateFormatReachesTheIndividualsListsAndCancelTakesItBack)
{
    const QStringList before = SummaryDates();
    ASSERT_FALSE(before.isEmpty()) << "the individual's window lists dated events";
    // Children are added after events, so the last entry carries the marker exactly when at least
    // one child has a date.
    ASSERT_TRUE(before.last().startsWith(QStringLiteral("child "))) << "and dated children";
    // A slash present from the start would make the later change to slashes impossible to see.
    for (const QString& date : before)
        ASSERT_FALSE(date.contains(u'/')) << date.toStdString();

    COptionsView* view = OpenFromMenu();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frame->ActiveChildFrame()->widget(), view);
    CPrefsDates* dates = Show<CPrefsDates>(view);
    ASSERT_NE(dates, nullptr);
    // The output format is not what the lists on the screen show...
    dates->formatSetGroup()->button(1)->click();
    // With button 1 chosen the separator box sets DateSep1; with button 0, further down, the same
    // box sets DateSep.
    TypeSeparator(dates->separatorCombo(), QStringLiteral("-"));
    view->button(COptionsView::kApply)->click();
    EXPECT_EQ(GetOptionsDoc().DateSep1, QStringLiteral("-"));
    EXPECT_EQ(SummaryDates(), before);
    // ...the screen's is.
    frame->OpenView(kViewPreferences, nullptr, CMainFrame::kViewActivate);
    Settle();
    dates->formatSetGroup()->button(0)->click();
    TypeSeparator(dates->separatorCombo(), QStringLiteral("/"));
    // A full date has two separators and each has its own box. Both are set, because the
    // comparison below expects a slash at every gap.
    TypeSeparator(dates->secondSeparatorCombo(), QStringLiteral("/"));
    // The sample follows the choice at once, while the options in use still hold a space.
    EXPECT_TRUE(dates->sampleLabel(0)->text().endsWith(QStringLiteral("/1962")));
    EXPECT_EQ(GetOptionsDoc().DateSep, QStringLiteral(" ")) << "nothing reaches the program before Apply";
    view->button(COptionsView::kApply)->click();
    EXPECT_EQ(GetOptionsDoc().DateSep, QStringLiteral("/"));

    const QStringList applied = SummaryDates();
    // Fatal, because the loop reads both lists by the same index.
    ASSERT_EQ(applied.size(), before.size());
    for (qsizetype i = 0; i < applied.size(); ++i) {
        // The marker itself contains a space, so it is cut off before the separators are replaced.
        // "child 14 March 1851" is split into "child " and "14 March 1851", which becomes
        // "14/March/1851", and the two are joined again as "child 14/March/1851".
        const QString prefix = before.at(i).startsWith(QStringLiteral("child ")) ? QStringLiteral("child ") : QString();
        QString expected = before.at(i).mid(prefix.size());
        // The gaps may be non-breaking spaces as well as plain ones, so both are replaced.
        expected.replace(QChar(0x00A0), u'/').replace(u' ', u'/');
        EXPECT_EQ(applied.at(i), prefix + expected);
    }

    frame->OpenView(kViewPreferences, nullptr, CMainFrame::kViewActivate);
    Settle();
    view->button(COptionsView::kCancel)->click();
    Settle();
    // Flags of 0 matter here: with kViewCreate the call would open a new window and hide the
    // result.
    EXPECT_EQ(frame->OpenView(kViewPreferences, nullptr, 0), nullptr) << "Cancel closed the window";
    // Both separators had been applied, in two separate steps. Cancel goes back past both to the
    // values from before the window opened, not just to the last Apply.
    EXPECT_EQ(GetOptionsDoc().DateSep, QStringLiteral(" "));
    EXPECT_EQ(GetOptionsDoc().DateSep1, QStringLiteral(" "));
    EXPECT_EQ(SummaryDates(), before);
}

TEST_F(PreferencesWindowProgramTest, AFontAndAColourConfirmedWithOKAreThereInTheNextRun)
{
    CColorChooserButton::SetColourPrompt([](unsigned, QWidget*) { return 0x00204060; });
    // The entry is changed in place, and returning true accepts it as OK in a font dialog would.
    CColorChooserButton::SetFontPrompt([](CLogFontEx& entry, const QString&, QWidget*) {
        entry.lfHeight = -140;
        entry.lfWeight = 700;
        return true;
    });
    COptionsView* view = OpenFromMenu();
    ASSERT_NE(view, nullptr);
    CPrefsFonts* fonts = Show<CPrefsFonts>(view);
    ASSERT_NE(fonts, nullptr);
    fonts->button(1350)->Click(false); // the headers font
    CPrefsColors* colours = Show<CPrefsColors>(view);
    ASSERT_NE(colours, nullptr);
    colours->button(1271)->Click(false); // the places colour
    view->button(COptionsView::kOK)->click();
    Settle();
    EXPECT_EQ(frame->OpenView(kViewPreferences, nullptr, 0), nullptr);
    EXPECT_EQ(GetOptionsDoc().Places, 0x00204060u);
    // The weight of 700 set by the prompt has to reach the font object the program draws with, not
    // only the stored entry.
    EXPECT_TRUE(GetOptionsDoc().HeadersFontObject.bold()) << "the program's fonts were made again";

    // The program ends and starts again.
    app->mainFrame()->close();
    app->ExitInstance();
    // Without this reset the assignment below would construct the second program while the first
    // still existed.
    app.reset();
    app = std::make_unique<CTamrixApp>();
    ASSERT_TRUE(app->InitInstance({QStringLiteral("--no-splash"), samplePath}));
    // The old pointer belonged to the program that has ended.
    frame = app->mainFrame();
    const COptionsDoc& options = GetOptionsDoc();
    EXPECT_EQ(options.Places, 0x00204060u);
    // No prompt has run in this program, so these values can only come from what the first one
    // stored.
    EXPECT_EQ(options.HeadersFont.lfHeight, -140);
    EXPECT_EQ(options.HeadersFont.lfWeight, 700);
    // Guards against the change being written to every font, and the next check does the same for
    // the colours.
    EXPECT_EQ(options.PrimaryFont.lfWeight == 700, false) << "the other fonts kept theirs";
    EXPECT_NE(options.Individuals, 0x00204060u);
}

TEST_F(PreferencesWindowProgramTest, AKindsColourRemakesOnlyThatKindsWindows)
{
    CColorChooserButton::SetColourPrompt([](unsigned, QWidget*) { return 0x00306090; });
    QWidget* individuals = frame->OpenView(kViewIndividuals, database, CMainFrame::kViewCreate);
    QWidget* browser = frame->OpenView(kViewDatabaseBrowser, database, CMainFrame::kViewCreate);
    ASSERT_NE(individuals, nullptr);
    ASSERT_NE(browser, nullptr);
    // A QPointer turns null when its widget is deleted. Comparing addresses would prove less,
    // since a new window may be given the address of the old one.
    const QPointer<QWidget> oldIndividuals(individuals);
    COptionsView* view = OpenFromMenu();
    ASSERT_NE(view, nullptr);
    CPrefsColors* colours = Show<CPrefsColors>(view);
    ASSERT_NE(colours, nullptr);
    // This button sets the Individuals colour, as the last check of the test confirms.
    colours->button(1259)->Click(false);
    view->button(COptionsView::kApply)->click();
    Settle();
    EXPECT_TRUE(oldIndividuals.isNull()) << "the individuals' window was made again";
    // Looked up without kViewCreate, so the new window must have been made by Apply and not by
    // this call.
    auto* remade = qobject_cast<CIndividualsView*>(frame->OpenView(kViewIndividuals, database, 0));
    ASSERT_NE(remade, nullptr);
    EXPECT_EQ(frame->OpenView(kViewDatabaseBrowser, database, 0), browser) << "other windows stay";
    EXPECT_EQ(frame->OpenView(kViewPreferences, nullptr, 0), view) << "the preferences window stays with its snapshot";
    EXPECT_EQ(GetOptionsDoc().Individuals, 0x00306090u);
}

} // namespace

// The editing lock applied in the window reopens every database as it says:
// read only, then writable again, the active database staying active.
TEST_F(PreferencesWindowProgramTest, TheEditingLockReopensTheDatabasesReadOnlyAndBack)
{
    // Kept as a copy, because the document it comes from is closed when the database is opened
    // again.
    const QString path = database->GetPathName();
    ASSERT_FALSE(database->GetDatabase()->IsReadOnly());
    COptionsView* view = OpenFromMenu();
    ASSERT_NE(view, nullptr);
    CPrefsOperation* operation = Show<CPrefsOperation>(view);
    ASSERT_NE(operation, nullptr);
    // Button 1 stands for read only and button 0 for writable.
    operation->editingGroup()->button(1)->click();
    view->button(COptionsView::kApply)->click();
    Settle();
    // Still one database: the reopened one takes the place of the old and is not added beside it.
    ASSERT_EQ(app->databases().size(), 1u);
    CTamrixDoc* reopened = app->databases().front().get();
    EXPECT_EQ(reopened->GetPathName(), path);
    EXPECT_TRUE(reopened->GetDatabase()->IsReadOnly());
    EXPECT_EQ(AppServices::activeDatabase(), reopened);

    operation->editingGroup()->button(0)->click();
    view->button(COptionsView::kApply)->click();
    Settle();
    ASSERT_EQ(app->databases().size(), 1u);
    EXPECT_FALSE(app->databases().front()->GetDatabase()->IsReadOnly());
    // The fixture's pointer is moved to the document now open, as the one it held was closed by
    // the first Apply.
    database = app->databases().front().get();
}

// The interface language chosen in the window: a language whose strings
// the program has is switched to at Apply (stored, the calendar names made
// again); one whose string file is missing is refused with a message, and
// the language in use and its preference stay.
TEST_F(PreferencesWindowProgramTest, TheInterfaceLanguageSwitchesAtApplyOrIsRefusedWhenItsFileIsMissing)
{
    constexpr int kEnglishUS = 1033;
    constexpr int kFrench = 1036;
    // A known 0 is stored first. The later reads fall back to -1, so finding 0 after the refusal
    // shows that the stored value was kept and not removed.
    Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("Language"), 0);
    // Every known language listed, not only those the program has strings for.
    GetOptionsDoc().TopLanguages = 0;
    COptionsView* view = OpenFromMenu();
    ASSERT_NE(view, nullptr);
    CPrefsOperation* operation = Show<CPrefsOperation>(view);
    ASSERT_NE(operation, nullptr);
    QComboBox* language = operation->languageCombo();
    // Picks a language by the number stored with its entry, and gives false when it is not listed.
    // Qt sends activated only for a person's choice and not for setCurrentIndex, so it is sent by
    // hand.
    const auto choose = [language](int id) {
        const int index = language->findData(id);
        if (index < 0)
            return false;
        language->setCurrentIndex(index);
        emit language->activated(index);
        return true;
    };

    ASSERT_TRUE(choose(kFrench));
    // Emptied after the choice, so that only messages caused by Apply are counted.
    messages.clear();
    view->button(COptionsView::kApply)->click();
    Settle();
    ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages.first().contains(QStringLiteral("TAMRIXFRA"))) << messages.first().toStdString();
    EXPECT_EQ(Profile::GetProfileInt(QStringLiteral("Operation"), QStringLiteral("Language"), -1), 0);
    EXPECT_NE(GetOptionsDoc().Language, kFrench) << "the program keeps the language in use";
    // Compare the end of the test, where Apply is disabled once the choice has been taken over.
    EXPECT_TRUE(view->button(COptionsView::kApply)->isEnabled()) << "the choice waits for another try";

    // Read after the refused attempt, so that a higher number can only come from the second Apply.
    const int generation = GetCalendarNameCacheGeneration();
    ASSERT_TRUE(choose(kEnglishUS));
    messages.clear();
    view->button(COptionsView::kApply)->click();
    Settle();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Profile::GetProfileInt(QStringLiteral("Operation"), QStringLiteral("Language"), -1), kEnglishUS);
    EXPECT_EQ(GetOptionsDoc().Language, kEnglishUS);
    EXPECT_GT(GetCalendarNameCacheGeneration(), generation) << "the calendar names are made again";
    EXPECT_FALSE(view->button(COptionsView::kApply)->isEnabled());
}
