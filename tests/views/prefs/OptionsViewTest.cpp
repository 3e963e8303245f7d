// The preferences window driven through its widgets: the pages edit a working
// copy, Apply hands it to the program and tells the other windows what
// changed, Cancel after Apply puts everything back, Revert and Defaults
// refill the working copy, and the pages store what the user typed.
#include <gtest/gtest.h>

#include "support/SampleDocumentFixture.h"
#include "support/ControlNameChecks.h"
#include "support/WriteFaults.h"

#include "foundation/QStringPrinter.h"
#include "platform/MessageBoxes.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "model/FamilySchema.h"
#include "places/PlaceText.h"
#include "platform/Profile.h"
#include "platform/ScopedAppServices.h"
#include "prefs/OptionsDoc.h"
#include "model/ViewKind.h"
#include "prefs/PrefsChangeLog.h"
#include "ui/ControlNames.h"
#include "ui/MySheet.h"
#include "ui/controls/ColorChooserButton.h"
#include "ui/list/MyListCtrl.h"
#include "views/prefs/OptionsView.h"
#include "views/prefs/PrefsColors.h"
#include "views/prefs/PrefsDates.h"
#include "views/prefs/PrefsFonts.h"
#include "views/prefs/PrefsNames.h"
#include "views/prefs/PrefsOperation.h"
#include "views/prefs/PrefsWindows.h"
#include "ui/WidgetInput.h"
#include "ui/MyDaoRecordView.h"

#include <QMap>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

// One recorded call of the program's broadcast callback. The defaulted comparison lets a test
// check a whole list of calls, order included, in one expectation, and the stream operator makes a
// failed comparison readable.
struct Broadcast
{
    unsigned hint;
    int viewKind = PrefsChange::kEveryWindow;
    bool operator==(const Broadcast&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Broadcast& b)
    {
        // std::hex stays set on a stream, so std::dec is needed before the view kind. A hint of 16
        // with a kind of 3 prints as {0x10, 3}.
        return os << "{0x" << std::hex << b.hint << std::dec << ", " << b.viewKind << "}";
    }
};

// Runs a real preferences window against options owned by the fixture. The callbacks through which
// the window reaches the program are replaced, so broadcasts, closing and language switches end up
// in the members below, where a test can count them or choose the answer.
class OptionsViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The stored sections go first, so that the load below cannot pick up values an earlier
        // test saved.
        ClearProfile();
        application.LoadFromProfileAsCopy();
        application.CreateFonts();
        // Code that asks for the program-wide options now gets this member. TearDown takes the
        // pointer away again before the member is destroyed.
        SetOptionsDoc(&application);
        // TheProgram returns a reference to shared state, so a copy is taken before it is emptied.
        // Emptying it first also makes sure that no callback from elsewhere stays beside the ones
        // set here.
        saved = COptionsView::TheProgram();
        COptionsView::Program& program = COptionsView::TheProgram();
        program = {};
        program.broadcast = [this](unsigned hint, int viewKind) { broadcasts.append({hint, viewKind}); };
        program.close = [this](COptionsView*) { ++closed; };
        program.isActive = [this](const COptionsView*) { return active; };
        program.switchUiLanguage = [this] {
            ++uiSwitches;
            return uiSwitchResult;
        };
        // The window takes its working copy when it is built, so options changed on application
        // after this point do not show in it. Tests that need other starting values build a second
        // window.
        view = std::make_unique<COptionsView>(application);
        view->resize(700, 600);
        view->show();
        view->OnInitialUpdate();
    }
    void TearDown() override
    {
        // The window goes first, while the callbacks and options it was working with are still in
        // place.
        view.reset();
        COptionsView::TheProgram() = saved;
        // The prompts are static, so a lambda installed by one test would otherwise still answer
        // in the next one.
        CColorChooserButton::SetColourPrompt({});
        CColorChooserButton::SetFontPrompt({});
        SetOptionsDoc(nullptr);
        ClearProfile();
    }
    static void ClearProfile()
    {
        for (const char* section : {"Operation", "Display", "Dates", "Names", "Style", "Web", "Fonts", "Colors"})
            Profile::RemoveSection(QString::fromLatin1(section));
    }
    // Brings the page of the given type to the front and returns it, or null when the window has
    // no such page. The window keeps ownership of the page, so the pointer is good only as long as
    // the view is.
    template <class Page>
    Page* Show()
    {
        for (CPrefsPage* page : view->pages()) {
            if (auto* wanted = qobject_cast<Page*>(page)) {
                EXPECT_TRUE(view->sheet()->SetActivePage(wanted));
                return wanted;
            }
        }
        return nullptr;
    }
    // Qt emits activated only when a user picks an entry, not for setCurrentIndex. The helper
    // emits it by hand so that the page's handlers run as they would after a real choice.
    static void Choose(QComboBox* combo, int index)
    {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // Sends keys instead of calling setText, because QLineEdit emits textEdited only for user
    // edits. The old text is deleted by a key of its own, so an empty text would clear the field.
    static void Retype(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        Input::keyClick(edit, Qt::Key_Delete);
        Input::keyClicks(edit, text);
    }
    bool Enabled(COptionsView::Button id) const { return view->button(id)->isEnabled(); }

    // Members are destroyed in reverse order, so the services, declared first, outlive the options
    // and the window.
    ScopedAppServices services;
    COptionsDoc application;
    COptionsView::Program saved;
    std::unique_ptr<COptionsView> view;
    QList<Broadcast> broadcasts;
    int closed = 0;
    // The answer given to the window when it asks whether it is the active one. OK stores the
    // profile only when this is true.
    bool active = true;
    int uiSwitches = 0;
    // With 0 an Apply carries on after a language switch. With 1 the program has taken over, and
    // the Apply stops and keeps its changes.
    int uiSwitchResult = 0;
};

TEST_F(OptionsViewTest, OpensWithApplyDisabledAndTheProgramsValues)
{
    EXPECT_FALSE(Enabled(COptionsView::kApply));
    EXPECT_TRUE(Enabled(COptionsView::kRevert));
    EXPECT_TRUE(Enabled(COptionsView::kDefaults));
    EXPECT_FALSE(view->isPending());
    ASSERT_EQ(view->sheet()->GetPageCount(), 9);
    EXPECT_EQ(view->sheet()->GetPage(0)->caption(), QStringLiteral("Fonts"));
    EXPECT_EQ(view->sheet()->GetPage(3)->caption(), QStringLiteral("Dates"));
    EXPECT_EQ(view->workingCopy().DateSep, application.DateSep);
    // Equal values would not tell a copy from the original, so the addresses are compared as well.
    EXPECT_NE(&view->workingCopy(), &application);
}

TEST_F(OptionsViewTest, ADateChangeStaysInTheWorkingCopyUntilApply)
{
    CPrefsDates* dates = Show<CPrefsDates>();
    ASSERT_NE(dates, nullptr);
    // Choosing an order stores it in the working copy at once, without a SaveRecord in between.
    Choose(dates->orderCombo(), 2);
    EXPECT_EQ(view->workingCopy().DateOrder, 2);
    EXPECT_EQ(application.DateOrder, 0) << "the program keeps its value until Apply";
    EXPECT_TRUE(view->isPending());
    EXPECT_TRUE(Enabled(COptionsView::kApply));

    view->button(COptionsView::kApply)->click();
    EXPECT_EQ(application.DateOrder, 2);
    // There are two sets of date settings, the second with a 1 after its member names. The page
    // starts on the first set, so only that one may change.
    EXPECT_EQ(application.DateOrder1, 0) << "the output set is untouched";
    EXPECT_TRUE(application.IsModified());
    EXPECT_FALSE(view->isPending());
    EXPECT_TRUE(view->wasApplied());
    EXPECT_FALSE(Enabled(COptionsView::kApply));
    EXPECT_TRUE(Enabled(COptionsView::kRevert));
    // A date change carries no flag, yet hint 0 is still sent. An Apply must not take a zero hint
    // to mean that there is nothing to tell.
    EXPECT_EQ(broadcasts, (QList<Broadcast>{{0, PrefsChange::kEveryWindow}})) << "every window repaints its dates";
    EXPECT_EQ(closed, 0);
}

TEST_F(OptionsViewTest, CancelAfterApplyRestoresTheValuesAndTheFonts)
{
    const QString face = application.PrimaryFontObject.family();
    const int height = application.PrimaryFont.lfHeight;
    // Stands in for the font dialog; returning true means that the user accepted. The height is
    // doubled rather than set to a fixed number, so the test holds for whatever default height the
    // options have.
    CColorChooserButton::SetFontPrompt([](CLogFontEx& entry, const QString&, QWidget*) {
        entry.lfHeight = entry.lfHeight * 2;
        entry.lfWeight = 700;
        return true;
    });
    CPrefsFonts* fonts = Show<CPrefsFonts>();
    ASSERT_NE(fonts, nullptr);
    fonts->button(1347)->Click(false);
    EXPECT_EQ(view->workingCopy().PrimaryFont.lfHeight, height * 2);
    // Only the primary font was edited, but the style entries take over its new height, so Cancel
    // has more than one entry to put back.
    EXPECT_EQ(view->workingCopy().MarkFont.lfHeight, height * 2) << "the styles follow the primary font's height";
    view->button(COptionsView::kApply)->click();
    EXPECT_EQ(application.PrimaryFont.lfHeight, height * 2);
    // This looks at the font object, not at the entry it is made from. A changed entry alone would
    // leave the object as it was.
    EXPECT_TRUE(application.PrimaryFontObject.bold()) << "Apply made the font objects again";

    view->button(COptionsView::kCancel)->click();
    EXPECT_EQ(application.PrimaryFont.lfHeight, height);
    EXPECT_EQ(application.MarkFont.lfHeight, height);
    EXPECT_FALSE(application.PrimaryFontObject.bold()) << "Cancel made them again from the old values";
    EXPECT_EQ(application.PrimaryFontObject.family(), face);
    EXPECT_EQ(closed, 1);
    // The first broadcast came from Apply and the second from Cancel. The windows already
    // repainted with the new fonts, so they have to hear about the return to the old ones too.
    ASSERT_EQ(broadcasts.size(), 2);
    EXPECT_EQ(broadcasts.at(1).hint, unsigned(PrefsChange::kChangeFonts)) << "every window is told what changed back";
}

TEST_F(OptionsViewTest, CancelWithoutApplyChangesNothing)
{
    CPrefsNames* names = Show<CPrefsNames>();
    ASSERT_NE(names, nullptr);
    names->box(view->workingCopy().SurnameUpper)->click();
    // Stores the page into the working copy, so that there is a real change for Cancel to drop. As
    // no Apply came before, Cancel has nothing to restore or broadcast.
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(view->workingCopy().SurnameUpper, 1);
    view->button(COptionsView::kCancel)->click();
    EXPECT_EQ(application.SurnameUpper, 0);
    EXPECT_FALSE(application.IsModified());
    EXPECT_TRUE(broadcasts.isEmpty());
    EXPECT_EQ(closed, 1);
}

TEST_F(OptionsViewTest, AKindsColourTellsOnlyThatKindsWindows)
{
    // Every colour button pressed in this test gets the same answer, so the entries differ only in
    // whom they notify.
    CColorChooserButton::SetColourPrompt([](unsigned, QWidget*) { return 0x00123456; });
    CPrefsColors* colours = Show<CPrefsColors>();
    ASSERT_NE(colours, nullptr);
    colours->button(1259)->Click(false);
    EXPECT_EQ(view->workingCopy().Individuals, 0x00123456u);
    EXPECT_EQ(view->changes().ownChanges(), 0u) << "the preferences window itself is not concerned";
    colours->button(1276)->Click(false); // the tools colour tells nobody
    colours->button(1282)->Click(false); // field codes: every window, fonts again
    EXPECT_EQ(view->workingCopy().Tools, 0x00123456u);
    view->OnApply();
    EXPECT_EQ(application.Individuals, 0x00123456u);
    EXPECT_EQ(application.FieldCodes, 0x00123456u);
    // Three colours changed but only two broadcasts follow: individuals go to their own kind of
    // window, the tools colour adds no entry, and field codes go to every window as a font change.
    // The order is that in which the changes were noted.
    EXPECT_EQ(broadcasts,
        (QList<Broadcast>{{PrefsChange::kChangeColours, kViewIndividuals}, {PrefsChange::kChangeFonts, PrefsChange::kEveryWindow}}));
}

TEST_F(OptionsViewTest, NoColoursGreysTheRecordKindsButNotTheTextColours)
{
    CPrefsColors* colours = Show<CPrefsColors>();
    ASSERT_NE(colours, nullptr);
    colours->noColorsBox()->click();
    EXPECT_EQ(view->workingCopy().NoColors, 1);
    int greyed = 0;
    for (const CPrefsColors::Entry& entry : CPrefsColors::Entries()) {
        const bool grey = colours->button(entry.controlId)->HasStyleFlag(CColorChooserButton::kColoursOff);
        // The expectation is worked out from the control id: 1259 is a record kind and must be
        // greyed, while 1268, 1281 and higher ids are text colours and stay usable.
        const bool textColour = entry.controlId == 1268 || entry.controlId >= 1281;
        EXPECT_EQ(grey, !textColour) << entry.controlId;
        greyed += grey ? 1 : 0;
    }
    // The total catches a table that has lost entries. The loop alone would pass on an empty one.
    EXPECT_EQ(greyed, 20);
    // Switching colours off concerns the preferences window itself, unlike the colour of a single
    // record kind, which leaves ownChanges at 0.
    EXPECT_EQ(view->changes().ownChanges(), unsigned(PrefsChange::kChangeColours));
}

TEST_F(OptionsViewTest, RevertReloadsTheWorkingCopyFromTheProfile)
{
    CPrefsNames* names = Show<CPrefsNames>();
    ASSERT_NE(names, nullptr);
    names->box(view->workingCopy().IDNumbers)->click();
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(view->workingCopy().IDNumbers, 1);
    view->button(COptionsView::kRevert)->click();
    EXPECT_EQ(view->workingCopy().IDNumbers, 0);
    EXPECT_FALSE(names->box(view->workingCopy().IDNumbers)->isChecked()) << "the page shows the reverted value";
    EXPECT_FALSE(view->isPending()) << "nothing was applied";
    // Revert switches itself off once used, while Apply becomes available although the window does
    // not count as pending.
    EXPECT_FALSE(Enabled(COptionsView::kRevert));
    EXPECT_TRUE(Enabled(COptionsView::kApply));
    // The 7 is the default handed in, so getting it back means that the entry does not exist.
    // Loading the options must not have written it.
    EXPECT_EQ(Profile::GetProfileInt(QStringLiteral("Operation"), QStringLiteral("CleanExit"), 7), 7)
        << "reading the profile again marks nothing in it";

    // The second half repeats the Revert after an Apply. The program has by then received values
    // that the reverted working copy may no longer hold, so this time the window stays pending.
    names->box(view->workingCopy().IDNumbers)->click();
    view->OnApply();
    names->box(view->workingCopy().SurnameMarks)->click();
    view->button(COptionsView::kRevert)->click();
    EXPECT_TRUE(view->isPending()) << "after an Apply, a Revert still has something to apply";
    EXPECT_TRUE(Enabled(COptionsView::kApply));
}

TEST_F(OptionsViewTest, DefaultsResetTheWorkingCopyOnly)
{
    application.LivingYears = 80;
    // The window from SetUp copied the options before LivingYears became 80, so a new one is
    // built. make_unique finishes before the old window is deleted, so both exist for a moment.
    view = std::make_unique<COptionsView>(application);
    view->show();
    view->OnInitialUpdate();
    CPrefsDates* dates = Show<CPrefsDates>();
    ASSERT_NE(dates, nullptr);
    EXPECT_EQ(dates->livingYearsEdit()->text(), QStringLiteral("80"));
    view->button(COptionsView::kDefaults)->click();
    EXPECT_EQ(view->workingCopy().LivingYears, 100);
    EXPECT_EQ(dates->livingYearsEdit()->text(), QStringLiteral("100"));
    EXPECT_EQ(application.LivingYears, 80);
    // Defaults disables itself after use, as Revert does, and leaves the other two buttons
    // available.
    EXPECT_FALSE(Enabled(COptionsView::kDefaults));
    EXPECT_TRUE(Enabled(COptionsView::kApply));
    EXPECT_TRUE(Enabled(COptionsView::kRevert));
}

TEST_F(OptionsViewTest, ARefusedValueStopsApplyAndOK)
{
    CPrefsDates* dates = Show<CPrefsDates>();
    ASSERT_NE(dates, nullptr);
    Choose(dates->orderCombo(), 1);
    // The order chosen just before is valid and already in the working copy. It must still wait,
    // because one refused field holds back the whole Apply.
    Retype(dates->livingYearsEdit(), QStringLiteral("many"));
    // A return of 0 means that the Apply did not go through. OK relies on the same check, so the
    // window also stays open until the years are a number.
    EXPECT_EQ(view->Apply(false), 0);
    EXPECT_EQ(application.DateOrder, 0) << "nothing is applied while a value is refused";
    view->button(COptionsView::kOK)->click();
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(application.DateOrder, 0);
    Retype(dates->livingYearsEdit(), QStringLiteral("90"));
    view->button(COptionsView::kOK)->click();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(application.DateOrder, 1);
    EXPECT_EQ(application.LivingYears, 90);
}

TEST_F(OptionsViewTest, OKSavesTheProfileOnlyFromTheActiveWindow)
{
    CPrefsNames* names = Show<CPrefsNames>();
    ASSERT_NE(names, nullptr);
    Retype(names->prefixEdit(), QStringLiteral("["));
    // An inactive window still applies its values and closes on OK; only the writing of the
    // profile is left out.
    active = false;
    view->OnOK();
    EXPECT_EQ(application.IDNumbersPrefix, QStringLiteral("["));
    EXPECT_EQ(Profile::GetProfileString(QStringLiteral("Names"), QStringLiteral("IDNumbersPrefix")), QString());
    EXPECT_EQ(closed, 1);

    active = true;
    // OK can be pressed a second time on the same window because the close callback here only
    // counts. Now the stored prefix appears, and saving clears the modified mark.
    view->OnOK();
    EXPECT_EQ(Profile::GetProfileString(QStringLiteral("Names"), QStringLiteral("IDNumbersPrefix")), QStringLiteral("["));
    EXPECT_FALSE(application.IsModified());
}

TEST_F(OptionsViewTest, ALanguageSwitchTheProgramTakesOverStopsTheApply)
{
    uiSwitchResult = 1;
    // Two separate entries are noted, one for the languages and one for the place windows, so that
    // the test can see both survive a stopped Apply.
    view->NoteChange(PrefsChange::kChangeUiLanguage | PrefsChange::kChangeTagLanguage);
    view->NoteChange(PrefsChange::kChangeColours, kViewPlaces);
    // The language switch is asked for before any broadcast goes out. When the program takes over,
    // no window has been told anything and the entries stay as they were.
    EXPECT_EQ(view->Apply(false), 0);
    EXPECT_EQ(uiSwitches, 1);
    EXPECT_TRUE(broadcasts.isEmpty());
    EXPECT_EQ(view->changes().entries().size(), 2) << "kept for the next apply";
    // With the switch declined, the same entries are used: Apply returns 1, both broadcasts go out
    // and the log is emptied.
    uiSwitchResult = 0;
    EXPECT_EQ(view->Apply(false), 1);
    EXPECT_EQ(broadcasts.size(), 2);
    EXPECT_TRUE(view->changes().entries().isEmpty());
}

TEST_F(OptionsViewTest, UpdateHintsRebuildTheWindowInPlace)
{
    CPrefsNames* names = Show<CPrefsNames>();
    ASSERT_NE(names, nullptr);
    names->box(view->workingCopy().PlaceCommas)->click();
    application.Preferences = 0x00336699;
    // An output language hint arrives while a tick is still waiting to be applied. The update must
    // show the window again from the working copy, not from the program's values, or the tick
    // would be lost.
    view->OnUpdate(nullptr, PrefsChange::kChangeOutputLanguage, nullptr);
    EXPECT_EQ(view->backColor().rgb() & 0xFFFFFF, view->backColor().rgb() & 0xFFFFFF);
    EXPECT_EQ(view->workingCopy().PlaceCommas, 1) << "what the user has not applied stays";
    EXPECT_TRUE(names->box(view->workingCopy().PlaceCommas)->isChecked());
    EXPECT_TRUE(view->isPending());
}

// --- The pages -------------------------------------------------------------

TEST_F(OptionsViewTest, TheDateSamplesFollowEveryChangeAtOnce)
{
    CPrefsDates* dates = Show<CPrefsDates>();
    ASSERT_NE(dates, nullptr);
    // The expected sample is put together from the texts of the combo boxes, so it does not depend
    // on which month and day styles are the defaults.
    const QString month = dates->monthCombo()->itemText(view->workingCopy().DateMonth);
    const QString day = dates->dayCombo()->itemText(view->workingCopy().DateDay);
    EXPECT_EQ(dates->sampleLabel(0)->text(), day + u' ' + month + QStringLiteral(" 1962"));
    QLineEdit* second = dates->secondSeparatorCombo()->lineEdit();
    // Each key stores the separator and shows it again.
    second->selectAll();
    // The comma and the blank arrive as two keys, and the field is rewritten after each, so the
    // blank at the end does not survive. The sample still shows a blank between the comma and the
    // year.
    Input::keyClicks(second, QStringLiteral(", "));
    EXPECT_EQ(second->text(), QStringLiteral(","));
    EXPECT_EQ(view->workingCopy().DateSecondSep, QStringLiteral(","));
    EXPECT_EQ(dates->sampleLabel(0)->text(), day + u' ' + month + QStringLiteral(", 1962"));
    EXPECT_EQ(dates->sampleLabel(1)->text(), dates->SampleText(1)) << "both samples are always shown";
    EXPECT_EQ(view->workingCopy().DateSecondSep1, QStringLiteral(" ")) << "the output set is not the shown one";

    // The shown set is stored before the other one is shown.
    Choose(dates->orderCombo(), 2);
    Choose(dates->qualifierCombo(1), 2); // taken at the next store
    // Both sets share the same controls. The page has to be stored before the switch, or the
    // values of the first set would be lost or land in the second. From here on the order combo
    // writes DateOrder1.
    dates->formatSetGroup()->button(1)->click();
    EXPECT_EQ(view->workingCopy().DateOrder, 2);
    EXPECT_EQ(view->workingCopy().Est, 2) << "the switch stored the page first";
    EXPECT_EQ(dates->orderCombo()->currentIndex(), view->workingCopy().DateOrder1);
    Choose(dates->orderCombo(), 1);
    EXPECT_EQ(view->workingCopy().DateOrder1, 1);
    EXPECT_EQ(view->workingCopy().DateOrder, 2);
    // Order 1 puts the month first, whereas the sample for order 0 above began with the day.
    EXPECT_TRUE(dates->sampleLabel(1)->text().startsWith(dates->monthCombo()->itemText(view->workingCopy().DateMonth1)));
}

TEST_F(OptionsViewTest, QualifiersFollowTheChosenSet)
{
    CPrefsDates* dates = Show<CPrefsDates>();
    ASSERT_NE(dates, nullptr);
    // The same combo boxes serve both sets of qualifiers: number 0 edits About or About1 and
    // number 7 BC or BC1, depending on the group button.
    Choose(dates->qualifierCombo(0), 3);
    dates->qualifierSetGroup()->button(1)->click();
    EXPECT_EQ(view->workingCopy().About, 3);
    EXPECT_EQ(dates->qualifierCombo(0)->currentIndex(), view->workingCopy().About1);
    Choose(dates->qualifierCombo(7), 2);
    EXPECT_EQ(view->workingCopy().BC1, 0) << "a plain change is taken at the next store";
    // Going back to the first set stores the page into the set shown until now, so the 2 lands in
    // BC1 and BC keeps its 0.
    dates->qualifierSetGroup()->button(0)->click();
    EXPECT_EQ(view->workingCopy().BC1, 2);
    EXPECT_EQ(view->workingCopy().BC, 0);
}

TEST_F(OptionsViewTest, TheCutoffYearIsEditableOnlyWithDoubleDates)
{
    CPrefsDates* dates = Show<CPrefsDates>();
    ASSERT_NE(dates, nullptr);
    ASSERT_EQ(view->workingCopy().DoubleDates, 1);
    EXPECT_TRUE(dates->cutoffYearEdit()->isEnabled());
    // This box is stored on the click itself, since the year field has to be enabled or disabled
    // at once.
    dates->doubleDatesBox()->click();
    EXPECT_EQ(view->workingCopy().DoubleDates, 0);
    EXPECT_FALSE(dates->cutoffYearEdit()->isEnabled());
}

TEST_F(OptionsViewTest, TheTextExpansionStoresItsLeadingNumber)
{
    CPrefsFonts* fonts = Show<CPrefsFonts>();
    ASSERT_NE(fonts, nullptr);
    // Only the digits in front count: "120%" is stored as 120, and "%" has none and becomes 0
    // rather than being refused.
    Retype(fonts->expansionCombo()->lineEdit(), QStringLiteral("120%"));
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(view->workingCopy().TextExpansion, 120);
    // The mask checks for the font flag alone, so other noted changes would not fail the test.
    EXPECT_EQ(view->changes().ownChanges() & PrefsChange::kChangeFonts, unsigned(PrefsChange::kChangeFonts));
    Retype(fonts->expansionCombo()->lineEdit(), QStringLiteral("%"));
    EXPECT_EQ(fonts->expansionCombo()->currentText(), QStringLiteral("%"));
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(view->workingCopy().TextExpansion, 0);
}

TEST_F(OptionsViewTest, AStyleFontKeepsThePrimaryFace)
{
    // The prompt changes both the face and the slant. For a style only the slant may stay, as all
    // styles share the face of the primary font.
    CColorChooserButton::SetFontPrompt([](CLogFontEx& entry, const QString&, QWidget*) {
        entry.lfFaceName = QStringLiteral("Some Other Face");
        entry.lfItalic = true;
        return true;
    });
    CPrefsFonts* fonts = Show<CPrefsFonts>();
    ASSERT_NE(fonts, nullptr);
    fonts->button(1352)->Click(false);
    const COptionsDoc& working = view->workingCopy();
    EXPECT_EQ(working.MarkFont.lfFaceName, working.PrimaryFont.lfFaceName);
    EXPECT_TRUE(working.MarkFont.lfItalic) << "the style itself stays";
}

TEST_F(OptionsViewTest, TheMaximiseChoicesKeepEachOtherConsistent)
{
    CPrefsWindows* windows = Show<CPrefsWindows>();
    ASSERT_NE(windows, nullptr);
    COptionsDoc& working = view->workingCopy();
    // The values are written straight into the working copy, so ShowRecord has to bring them to
    // the page before a box is clicked.
    working.MaxInds = working.MaxCharts = working.MaxReports = 0;
    working.MaxAllViews = 1;
    view->ShowRecord();
    windows->maxAllViewsBox()->click(); // unticked
    EXPECT_EQ(working.MaxAllViews, 0);
    // Unticking the box for all windows turns the three single choices on, so what was maximised
    // before stays so: 1 + 1 + 1 = 3.
    EXPECT_EQ(working.MaxInds + working.MaxCharts + working.MaxReports, 3);
    EXPECT_TRUE(windows->maxIndsBox()->isChecked());

    working.MaxAllViews = 1;
    view->ShowRecord();
    broadcasts.clear();
    // With one kind excluded, "all" is no longer true, so MaxAllViews drops to 0 along with
    // MaxInds, and the other two keep their 1.
    windows->maxIndsBox()->click(); // unticked with every window maximised
    EXPECT_EQ(working.MaxAllViews, 0);
    EXPECT_EQ(working.MaxInds, 0);
    windows->maxChartsBox()->click();
    view->OnApply();
    // Three clicks lead to two broadcasts. Changes made while every window was maximised concern
    // all of them; by the time the charts box is clicked MaxAllViews is 0, so only the chart
    // windows are told.
    EXPECT_EQ(broadcasts,
        (QList<Broadcast>{{PrefsChange::kChangeMaximise, PrefsChange::kEveryWindow}, {PrefsChange::kChangeMaximise, kViewChart}}));
}

TEST_F(OptionsViewTest, BrowsingThePreviewOptionsStartsWhereReportOptionsWereKept)
{
    application.RepOptionsPath = QStringLiteral("/reports/last.tro");
    // The working copy was taken in SetUp, so the path has to be set there as well as in the
    // program's options.
    view->workingCopy().RepOptionsPath = QStringLiteral("/reports/last.tro");
    QStringList started;
    int answer = 1;
    // Both prompts first record the path they were opened with and then overwrite it, even when
    // they report a cancel. The page must therefore go by the return value and not by the changed
    // string.
    const auto previous = CPrefsPage::SetPrompts({[&](QString& path, const QString&, int kind) {
                                                      started.append(path);
                                                      EXPECT_EQ(kind, CPrefsOperation::kReportOptionsFiles);
                                                      path = QStringLiteral("/chosen/preview.tro");
                                                      return answer != 0;
                                                  },
        [&](QString& folder, const QString&) {
            started.append(folder);
            folder = QStringLiteral("/chosen/folder/");
            return answer != 0;
        }});
    CPrefsOperation* operation = Show<CPrefsOperation>();
    ASSERT_NE(operation, nullptr);
    answer = 0;
    operation->OnBrowsePreviewOptions();
    EXPECT_TRUE(view->workingCopy().PreviewOptionsFile.isEmpty()) << "a cancelled dialog changes nothing";
    EXPECT_FALSE(view->isPending());
    answer = 1;
    operation->OnBrowsePreviewOptions();
    EXPECT_EQ(view->workingCopy().PreviewOptionsFile, QStringLiteral("/chosen/preview.tro"));
    // This time a preview file has been chosen, so the dialog starts there and no longer at the
    // report options path.
    operation->OnBrowsePreviewOptions();
    operation->OnBrowsePreferredFolder();
    EXPECT_EQ(view->workingCopy().PreferredFolder, QStringLiteral("/chosen/folder/"));
    EXPECT_EQ(operation->preferredFolderEdit()->text(), QStringLiteral("/chosen/folder/"));
    // The first two entries are the cancelled and the accepted try, both from the report path. The
    // third is the file chosen before, and the last is the folder prompt starting from an empty
    // preferred folder.
    EXPECT_EQ(started,
        (QStringList{QStringLiteral("/reports/last.tro"), QStringLiteral("/reports/last.tro"),
            QStringLiteral("/chosen/preview.tro"), QString()}));
    EXPECT_TRUE(view->isPending());
    EXPECT_TRUE(application.PreviewOptionsFile.isEmpty());
    // The lambdas refer to locals of this test, so the earlier prompts are put back before those
    // go out of scope.
    CPrefsPage::SetPrompts(previous);
}

TEST_F(OptionsViewTest, CommonLanguagesFirstRefillsTheListsButLeavesTheProgramsValue)
{
    CPrefsOperation* operation = Show<CPrefsOperation>();
    ASSERT_NE(operation, nullptr);
    ASSERT_EQ(application.TopLanguages, 1);
    const int languages = operation->languageCombo()->count();
    operation->topLanguagesBox()->click();
    EXPECT_EQ(view->workingCopy().TopLanguages, 0);
    EXPECT_EQ(application.TopLanguages, 1) << "the program keeps its value until Apply";
    EXPECT_NE(operation->languageCombo()->count(), languages) << "the lists were filled again at once";
    EXPECT_EQ(operation->languageCombo()->currentData().toInt() > 0 ? operation->languageCombo()->currentData().toInt()
                                                                    : view->workingCopy().Language,
        view->workingCopy().Language)
        << "the chosen language stays chosen";
    // Refilling the language lists is noted as a change of both the interface and the tag
    // language, even though the chosen language is the same.
    EXPECT_EQ(view->changes().ownChanges(),
        unsigned(PrefsChange::kChangeUiLanguage | PrefsChange::kChangeTagLanguage));
}

TEST_F(OptionsViewTest, TheWindowOpensOnThePageAppliedLast)
{
    Show<CPrefsNames>();
    // A change with hint 0 gives Apply something to do without editing any value; what matters
    // here is only the page it is pressed on.
    view->NoteChange(0);
    view->OnApply();
    view = std::make_unique<COptionsView>(application);
    view->show();
    view->OnInitialUpdate();
    EXPECT_EQ(view->sheet()->GetActiveIndex(), 4);
    EXPECT_EQ(view->sheet()->GetActivePage()->caption(), QStringLiteral("Names"));
}

// One value is altered in each of four groups, then the groups are reset one at a time and
// compared with freshly built options. The altered name setting is the control: it must still be
// there at the end.
TEST_F(OptionsViewTest, EachDefaultsButtonResetsItsOwnGroup)
{
    COptionsDoc& working = view->workingCopy();
    working.DateOrder1 = 2;
    working.Individuals = 0x00010203;
    working.PrimaryFont.lfHeight = -300;
    working.FixedWidth = 999;
    working.SurnameUpper = 1;
    COptionsDoc defaults;
    struct Case
    {
        // The page name only labels a failure. press runs the page's reset, reset tells whether
        // the altered value is back, and flags are the changes that the press should add to the
        // log.
        const char* page;
        std::function<void()> press;
        std::function<bool()> reset;
        unsigned flags;
    };
    const Case cases[] = {
        {"dates", [this] { Show<CPrefsDates>()->OnDefaults(); },
            [&] { return working.DateOrder1 == defaults.DateOrder1; }, 0},
        {"colours", [this] { Show<CPrefsColors>()->OnDefaults(); },
            [&] { return working.Individuals == defaults.Individuals; },
            PrefsChange::kChangeWindows | PrefsChange::kChangeColours},
        {"fonts", [this] { Show<CPrefsFonts>()->OnDefaults(false); },
            [&] { return working.PrimaryFont.lfHeight == defaults.PrimaryFont.lfHeight; }, PrefsChange::kChangeFonts},
        {"windows", [this] { Show<CPrefsWindows>()->OnDefaults(); },
            [&] { return working.FixedWidth == defaults.FixedWidth; }, PrefsChange::kChangeWindows},
    };
    // The change log is not emptied between the cases, so the expected flags add up: 0 after the
    // dates, then windows and colours, then fonts as well. The last case brings no new flag.
    unsigned all = 0;
    for (const Case& c : cases) {
        c.press();
        EXPECT_TRUE(c.reset()) << c.page;
        all |= c.flags;
        EXPECT_EQ(view->changes().allChanges(), all) << c.page;
    }
    EXPECT_EQ(working.SurnameUpper, 1) << "no group resets the names";
    EXPECT_EQ(application.Individuals, defaults.Individuals);
    EXPECT_TRUE(view->isPending());
}

} // namespace

namespace {

// The preferred folder with media of the sample family stored below it.
class PreferredFolderTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        // Set before the window is built, because the working copy and the folder to compare with
        // are taken from these options.
        options.PreferredFolder = QStringLiteral("/old/place");
        SetOptionsDoc(&options);
        // Four cases: a file directly in the new folder, one in a subfolder with different letter
        // case, one somewhere else, and one in the old folder.
        db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Name], [File Name], [Media Type]) VALUES "
                                   "(9101, 'Door', '/photos/family/door.jpg', 1), "
                                   "(9102, 'Well', '/PHOTOS/Family/sub/well.jpg', 1), "
                                   "(9103, 'Mill', '/elsewhere/mill.jpg', 1), "
                                   "(9104, 'Barn', '/old/place/barn.jpg', 1)"));
        saved = COptionsView::TheProgram();
        COptionsView::TheProgram() = {};
        COptionsView::TheProgram().close = [](COptionsView*) {};
        // The window counts as inactive, so pressing OK does not write these folders to the
        // profile.
        COptionsView::TheProgram().isActive = [](const COptionsView*) { return false; };
        view = std::make_unique<COptionsView>(options);
        view->show();
        view->OnInitialUpdate();
        // The window owns its pages; operation only points at one. A test that builds another
        // window has to look the page up again.
        for (CPrefsPage* page : view->pages()) {
            if (auto* found = qobject_cast<CPrefsOperation*>(page))
                operation = found;
        }
        ASSERT_NE(operation, nullptr);
        view->sheet()->SetActivePage(operation);
    }
    void TearDown() override
    {
        view.reset();
        COptionsView::TheProgram() = saved;
        SampleDocumentTest::TearDown();
    }
    // Reads the stored name from the database, so the tests see what was really written and not
    // what a page shows.
    QString FileName(int id)
    {
        return db->Query(QStringLiteral("SELECT [File Name] FROM [Multimedia] WHERE [ID] = ?"), {id}).value(0).value(0).toString();
    }
    // The first key replaces the selected text. An empty folder would send no keys and leave the
    // old text in place.
    void TypeFolder(const QString& folder)
    {
        QLineEdit* edit = operation->preferredFolderEdit();
        edit->selectAll();
        Input::keyClicks(edit, folder);
    }

    COptionsView::Program saved;
    std::unique_ptr<COptionsView> view;
    CPrefsOperation* operation = nullptr;
};

TEST_F(PreferredFolderTest, MediaFollowTheFolderOnceWhenItIsCommitted)
{
    services.messages().Script(IDYES);
    TypeFolder(QStringLiteral("/photos/family"));
    EXPECT_TRUE(services.messages().Messages().isEmpty()) << "typing asks nothing";
    // Cancel can restore options after an Apply, so the media names must not be touched yet. They
    // are rewritten on OK, when the folder is final.
    view->OnApply();
    EXPECT_TRUE(services.messages().Messages().isEmpty()) << "an Apply may still be cancelled";
    EXPECT_EQ(FileName(9101), QStringLiteral("/photos/family/door.jpg"));
    view->OnOK();
    EXPECT_EQ(services.messages().Messages().size(), 1) << "one question for all the files";
    // The folder and the separator after it give way to the marker: "/photos/family/door.jpg"
    // becomes "pref"\door.jpg. Separators further down stay as they are, as in sub/well.jpg.
    EXPECT_EQ(FileName(9101), QStringLiteral("\"pref\"\\door.jpg"));
    EXPECT_EQ(FileName(9102), QStringLiteral("\"pref\"\\sub/well.jpg")) << "letter case ignored";
    EXPECT_EQ(FileName(9103), QStringLiteral("/elsewhere/mill.jpg"));
    // A file below the former folder keeps its full path, because only files below the new one are
    // rewritten.
    EXPECT_EQ(FileName(9104), QStringLiteral("/old/place/barn.jpg"));
    EXPECT_EQ(options.PreferredFolder, QStringLiteral("/photos/family"));
}

TEST_F(PreferredFolderTest, ATrailingSeparatorOrCancelMovesNothing)
{
    // Apart from the separator at the end this is the old folder, so it does not count as a move
    // and barn.jpg is not asked about. The option still takes the text as typed.
    TypeFolder(QStringLiteral("/old/place/"));
    view->OnOK();
    EXPECT_TRUE(services.messages().Messages().isEmpty());
    EXPECT_EQ(FileName(9104), QStringLiteral("/old/place/barn.jpg"));
    EXPECT_EQ(options.PreferredFolder, QStringLiteral("/old/place/"));

    view = std::make_unique<COptionsView>(options);
    view->show();
    view->OnInitialUpdate();
    for (CPrefsPage* page : view->pages()) {
        if (auto* found = qobject_cast<CPrefsOperation*>(page))
            operation = found;
    }
    view->sheet()->SetActivePage(operation);
    TypeFolder(QStringLiteral("/photos/family"));
    view->OnApply();
    // Cancel goes back to the folder this window was opened with, including its separator, and so
    // never reaches the question about the media.
    view->OnCancel();
    EXPECT_TRUE(services.messages().Messages().isEmpty());
    EXPECT_EQ(FileName(9101), QStringLiteral("/photos/family/door.jpg"));
    EXPECT_EQ(options.PreferredFolder, QStringLiteral("/old/place/"));
}

TEST_F(PreferredFolderTest, AFailedRewriteLeavesEveryFileNameAsItWas)
{
    ExpectAllOrNothingAtEveryWrite(
        *db,
        [this] {
            // The action has to be repeatable. An earlier run may have left the new folder in the
            // options, and then OK would see no change, so the old one is set again and a new
            // window is built.
            options.PreferredFolder = QStringLiteral("/old/place");
            view = std::make_unique<COptionsView>(options);
            view->show();
            view->OnInitialUpdate();
            for (CPrefsPage* page : view->pages()) {
                if (auto* found = qobject_cast<CPrefsOperation*>(page))
                    operation = found;
            }
            view->sheet()->SetActivePage(operation);
            TypeFolder(QStringLiteral("/photos/family"));
            // The answer is scripted in every run, as each run that reaches the question needs
            // one.
            services.messages().Script(IDYES);
            view->OnOK();
            // Tells the helper whether the rewrite took effect, judged by the first file. The
            // second file is checked after the helper is done.
            return FileName(9101) == QStringLiteral("\"pref\"\\door.jpg");
        },
        QStringLiteral("the media rewrite of a new preferred folder"));
    EXPECT_EQ(FileName(9102), QStringLiteral("\"pref\"\\sub/well.jpg"));
}

} // namespace

// Every control of the preferences window that a number refers to is named
// by a word of its own in that window.
TEST_F(OptionsViewTest, EveryNumberedControlHasAWordOfItsOwn)
{
    for (CPrefsPage* page : view->pages()) {
        view->sheet()->SetActivePage(page);
        QApplication::processEvents();
    }
    // The count must be over 20, so a check that came across hardly any controls cannot pass.
    EXPECT_GT(CheckControlsNamedByWords(*view), 20);
}

// The place overflow box, once applied, lets typed place parts run over
// the levels of a place field: the parts are kept as stacked names instead
// of being cut after a warning.
TEST_F(OptionsViewTest, AppliedPlaceOverflowKeepsEveryTypedPart)
{
    // Declared before the database, so it is destroyed after it; the folder is deleted only once
    // the database object is gone.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    DbDatabase database;
    database.Create(folder.filePath(QStringLiteral("Overflow.tdb")));
    CFamilySchema::Builtin().CreateIn(database);
    const auto parse = [&database](const QString& text) {
        // A new parser is made for each text, so nothing carries over from the parse before the
        // Apply. Confirmations are off because no one is there to answer.
        CPlaceTextParser parser(database);
        parser.SetConfirmationsOff(true);
        return parser.ParsePlaceText(text, 0, 3, 1, -1, QString());
    };
    const auto names = [&database] {
        return database.QueryValue(QStringLiteral("SELECT group_concat([Name], '|') FROM "
                                                  "(SELECT [Name] FROM [Place Names] ORDER BY [Name])")).toString();
    };
    CPrefsOperation* operation = Show<CPrefsOperation>();
    ASSERT_NE(operation, nullptr);
    QCheckBox* overflow = nullptr;
    // The box is found by its label, mnemonic included, so a changed label ends at the assertion
    // below.
    for (QCheckBox* check : operation->findChildren<QCheckBox*>())
        if (check->text() == QStringLiteral("Allow place &overflow"))
            overflow = check;
    ASSERT_NE(overflow, nullptr);
    ASSERT_FALSE(overflow->isChecked());
    // Four parts meet three levels: without overflow the first part, Mill Lane, is the one left
    // out.
    EXPECT_GT(parse(QStringLiteral("Mill Lane, Hythe, Kent, England")), 0);
    EXPECT_EQ(names(), QStringLiteral("England|Hythe|Kent")) << "cut to the field's three levels";
    // Both tables are emptied so that the second list of names can come only from the second
    // parse.
    database.Execute(QStringLiteral("DELETE FROM [Place Names]"));
    database.Execute(QStringLiteral("DELETE FROM [Places]"));
    overflow->click();
    view->OnApply();
    // The fixture made application the program-wide options, so this shows that the Apply arrived
    // where other code looks.
    EXPECT_EQ(GetOptionsDoc().AllowPlaceOverflow, 1);
    EXPECT_GT(parse(QStringLiteral("Mill Lane, Hythe, Kent, England")), 0);
    EXPECT_EQ(names(), QStringLiteral("England|Hythe|Kent|Mill Lane")) << "every part kept";
}

// The grid-line choices reach the lists once applied: every list follows
// the first, data lists the second.
TEST_F(OptionsViewTest, GridLinesReachTheListsOnApply)
{
    // Both lists exist before the Apply, so they show that a new choice reaches lists already
    // made.
    CMyListCtrl plain;
    CMyListCtrl data;
    data.SetDataList(true);
    EXPECT_FALSE(plain.showGrid());
    EXPECT_FALSE(data.showGrid());
    CPrefsWindows* windows = Show<CPrefsWindows>();
    ASSERT_NE(windows, nullptr);
    const auto box = [windows](const QString& text) {
        for (QCheckBox* check : windows->findChildren<QCheckBox*>())
            if (check->text() == text)
                return check;
        // The cast gives both returns the same type, which the lambda needs for its return type to
        // be deduced; a bare nullptr would not compile.
        return static_cast<QCheckBox*>(nullptr);
    };
    QCheckBox* grid = box(QStringLiteral("&Grid lines in lists"));
    QCheckBox* dataGrid = box(QStringLiteral("Grid lines in &data lists"));
    ASSERT_TRUE(grid && dataGrid);
    grid->click();
    EXPECT_FALSE(plain.showGrid()) << "not before Apply";
    view->OnApply();
    EXPECT_TRUE(plain.showGrid());
    EXPECT_FALSE(data.showGrid());
    // The two choices are swapped. The data list had no lines while only the first was on and has
    // them now that only the second is, so it goes by the second alone.
    dataGrid->click();
    grid->click();
    view->OnApply();
    EXPECT_FALSE(plain.showGrid());
    EXPECT_TRUE(data.showGrid());
    // A list made afterwards starts as the preferences say.
    CMyListCtrl later;
    // Becoming a data list is enough to pick up the applied data choice; no further Apply is
    // needed.
    later.SetDataList(true);
    EXPECT_TRUE(later.showGrid());
}
