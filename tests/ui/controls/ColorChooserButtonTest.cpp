/*
 * Tests a button that edits either a font entry or a colour variable belonging to the caller. The
 * button keeps a pointer to that value, so the tests change or read the variable directly and see
 * the effect through the button. Lambdas stand in for the colour and font dialogs: they record
 * what was offered and return a scripted answer. These prompts are set on the class and thus
 * shared by all buttons, which is why the fixture clears them after each test.
 */
#include <gtest/gtest.h>

#include "platform/ScopedAppServices.h"
#include "ui/controls/ColorChooserButton.h"
#include "prefs/OptionsDoc.h"

#include "foundation/QStringPrinter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QApplication>
#include <QKeyEvent>

namespace {

class ColorChooserButtonTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The prompts capture locals of the test body by reference, and those are gone by now.
        // Clearing them keeps a later click in another test from calling into dead variables.
        CColorChooserButton::SetColourPrompt({});
        CColorChooserButton::SetFontPrompt({});
    }
    // Built before the test body and destroyed after it, so the services outlive the buttons made
    // in the tests.
    ScopedAppServices m_services;
};

TEST_F(ColorChooserButtonTest, FontSamplesAndColoursOff)
{
    CLogFontEx entry;
    entry.lfHeight = -100;
    entry.lfWeight = 700;
    entry.lfItalic = true;
    entry.lfFaceName = QStringLiteral("DejaVu Serif");
    CColorChooserButton button;
    button.SetFontEntry(&entry, 0, QStringLiteral("Notes"), nullptr);
    // The size is in tenths of a point and its sign is not shown: -100 gives 10, and 120 below
    // gives 12. Weight 700 adds the B and italic the I.
    EXPECT_EQ(button.ShownText(), QStringLiteral("10BI DejaVu Serif"));
    // The entry is changed without another SetFontEntry. The new text shows that the button reads
    // the entry each time it is asked.
    entry.lfWeight = 400;
    entry.lfItalic = false;
    entry.lfHeight = 120;
    EXPECT_EQ(button.ShownText(), QStringLiteral("12 DejaVu Serif"));
    // A sample text takes the place of the size and face. With the colours off, even that gives
    // way to a single space.
    button.SetFontEntry(&entry, 0, QString(), nullptr, QStringLiteral("Sample"));
    EXPECT_EQ(button.ShownText(), QStringLiteral("Sample"));
    button.SetStyleFlag(CColorChooserButton::kColoursOff, true);
    EXPECT_EQ(button.ShownText(), QStringLiteral(" "));
}

TEST_F(ColorChooserButtonTest, FontButtonsShowTheirFontsOnlyWhenThePreferenceSaysSo)
{
    COptionsDoc prefs;
    // Installs a local object as the global preferences. The last line of the test has to take it
    // out again before it goes out of scope.
    SetOptionsDoc(&prefs);
    CLogFontEx entry;
    entry.lfHeight = -120;
    entry.lfWeight = 700;
    entry.lfItalic = true;
    entry.lfFaceName = QStringLiteral("DejaVu Serif");
    CColorChooserButton button;
    button.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    button.SetFontEntry(&entry, 0, QStringLiteral("Notes"), nullptr);
    // The preference is read at the time of the call, so switching it needs no new SetFontEntry.
    // The height -120 comes out as 12 points.
    prefs.FontBtnDisplay = 1;
    const QFont shown = button.TextFont();
    EXPECT_EQ(shown.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(shown.pointSize(), 12);
    EXPECT_TRUE(shown.bold());
    EXPECT_TRUE(shown.italic());
    // Switched off, the button's text stands in the button's own font.
    prefs.FontBtnDisplay = 0;
    EXPECT_EQ(button.TextFont(), button.font());
    EXPECT_EQ(button.TextFont().family(), QStringLiteral("DejaVu Sans"));
    // A colour button never takes a font of its own.
    unsigned colour = 0xFF;
    CColorChooserButton swatch;
    swatch.SetColorVariable(&colour);
    prefs.FontBtnDisplay = 1;
    EXPECT_EQ(swatch.TextFont(), swatch.font());
    SetOptionsDoc(nullptr);
}

TEST_F(ColorChooserButtonTest, ColourClicksStoreTheChoiceAndCancelChangesNothing)
{
    unsigned colour = 0x0000FF;
    CColorChooserButton button;
    button.SetColorVariable(&colour);
    QList<int> changed;
    QObject::connect(&button, &CColorChooserButton::changed, [&](int code) { changed << code; });
    // The prompt captures the answer by reference, so one lambda serves both clicks: -1 means
    // cancelled and leaves the colour and the signal count alone, while 0x00FF00 is stored and
    // announced once.
    int answer = -1;
    unsigned offered = 0;
    CColorChooserButton::SetColourPrompt([&](unsigned current, QWidget*) {
        offered = current;
        return answer;
    });
    button.Click(false);
    EXPECT_EQ(offered, 0x0000FFu);
    EXPECT_EQ(colour, 0x0000FFu);
    EXPECT_EQ(changed.count(), 0);
    answer = 0x00FF00;
    button.Click(false);
    EXPECT_EQ(colour, 0x00FF00u);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first(), CColorChooserButton::kChangedCode);
    EXPECT_EQ(button.ShownText(), QString()) << "a colour button shows a swatch";
}

TEST_F(ColorChooserButtonTest, ChooseColourAsksOverTheButtonsWindowAndChangesNothingItself)
{
    QWidget page;
    unsigned colour = 0x0000FF;
    // The page owns the button and deletes it, so the test doesn't.
    auto* button = new CColorChooserButton(&page);
    button->SetColorVariable(&colour);
    QWidget* parentSeen = nullptr;
    unsigned offered = 0;
    CColorChooserButton::SetColourPrompt([&](unsigned current, QWidget* parent) {
        offered = current;
        parentSeen = parent;
        // Cancels for one particular colour, which lets a single prompt cover both a choice and a
        // cancel.
        return current == 0x123456 ? -1 : 0x00ABCDEF;
    });
    EXPECT_EQ(button->ChooseColour(0x00808080), 0x00ABCDEF);
    EXPECT_EQ(offered, 0x00808080u);
    EXPECT_EQ(parentSeen, &page);
    EXPECT_EQ(button->ChooseColour(0x123456), -1) << "cancelled";
    EXPECT_EQ(colour, 0x0000FFu) << "only the click stores the choice";
}

TEST_F(ColorChooserButtonTest, ARingEditsOnlyWhatTheDialogChanged)
{
    CLogFontEx a, b, c;
    a.lfFaceName = QStringLiteral("Alpha");
    a.lfHeight = -100;
    b.lfFaceName = QStringLiteral("Beta");
    b.lfHeight = -120;
    c.lfFaceName = QStringLiteral("Gamma");
    c.lfHeight = -140;
    CColorChooserButton first, second, third;
    // Each button names the next one and the last names the first. The closed ring lets a click on
    // any of the three reach the others.
    first.SetFontEntry(&a, 0, QString(), &second);
    second.SetFontEntry(&b, 0, QString(), &third);
    third.SetFontEntry(&c, 0, QString(), &first);
    QString offeredFace = QStringLiteral("unset");
    // Starting values that the prompt is not expected to offer, so the checks for an empty face
    // and height 0 can't pass unless it ran.
    int offeredHeight = -1;
    CColorChooserButton::SetFontPrompt([&](CLogFontEx& entry, const QString&, QWidget*) {
        offeredFace = entry.lfFaceName;
        offeredHeight = entry.lfHeight;
        // Only the colour is changed. The face and height stay undetermined, and so each entry
        // must keep its own when the result is written back.
        entry.colour = 0x123456;
        return true;
    });
    // Click(true) adds a button to the selection. The plain click on the third then opens the
    // prompt for all three together, and afterwards the selection is dropped.
    first.Click(true);
    second.Click(true);
    EXPECT_TRUE(first.HasStyleFlag(CColorChooserButton::kSelected));
    third.Click(false);
    EXPECT_EQ(offeredFace, QString()) << "faces differ: undetermined";
    EXPECT_EQ(offeredHeight, 0);
    for (const CLogFontEx* entry : {&a, &b, &c})
        EXPECT_EQ(entry->colour, 0x123456u);
    EXPECT_EQ(a.lfFaceName, QStringLiteral("Alpha"));
    EXPECT_EQ(b.lfHeight, -120);
    EXPECT_EQ(c.lfFaceName, QStringLiteral("Gamma"));
    EXPECT_FALSE(first.HasStyleFlag(CColorChooserButton::kSelected));
}

} // namespace
