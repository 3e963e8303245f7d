// The font dialog: only what the user touched reaches the description, the
// letter case and the colour as the options allow.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontDialog>
#include <QGroupBox>
#include <QRadioButton>

#include "platform/LogFontEx.h"
#include "ui/controls/ColorChooserButton.h"
#include "ui/controls/FontChoice.h"
#include "ui/controls/FontDialog.h"

namespace {

// A description without mixed values: 10 points, bold, underlined, coloured and in upper case. The
// tests build it anew for the dialog and for the merge target, so a field the merge leaves alone
// can be compared with these values.
CLogFontEx Described()
{
    CLogFontEx font;
    font.lfFaceName = QStringLiteral("DejaVu Serif");
    font.lfHeight = -100;
    font.lfWeight = 700;
    font.lfUnderline = true;
    font.colour = 0x00336699;
    font.letterCase = CLogFontEx::kCaseUpper;
    return font;
}

// Starts from the font the dialog holds, so the size is the only difference. A font built from
// scratch could differ in face or style too, and those would then count as touched.
QFont Changed(const CFontDialog& dialog, double points)
{
    QFont font = dialog.fontChooser()->currentFont();
    font.setPointSizeF(points);
    return font;
}

TEST(FontDialog, ChoosingOnlyASizeKeepsTheRest)
{
    struct Case {
        int options;
        int height;
    };
    // The same change to 14 points is made in both rows. With no options it arrives as -140; with
    // kChooseFontNoSize it is dropped and the height stays -100.
    const Case cases[] = {{0, -140}, {kChooseFontNoSize, -100}};
    for (const Case& c : cases) {
        CFontDialog dialog(Described(), c.options, QString());
        dialog.fontChooser()->setCurrentFont(Changed(dialog, 14.0));
        CLogFontEx font = Described();
        dialog.MergeInto(font);
        EXPECT_EQ(font.lfHeight, c.height) << c.options;
        EXPECT_EQ(font.lfFaceName, QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(font.lfWeight, 700);
        EXPECT_TRUE(font.lfUnderline);
        EXPECT_FALSE(font.lfItalic);
        EXPECT_EQ(font.colour, 0x00336699u);
        EXPECT_EQ(font.letterCase, CLogFontEx::kCaseUpper) << "no case offered: the case stays";
    }
}

TEST(FontDialog, AMixedDescriptionKeepsItsMixedValuesUnlessChosen)
{
    CLogFontEx mixed = Described();
    mixed.lfWeight = -1;
    mixed.colour = 0xFFFFFFFFu;
    mixed.lfCharSet = 255;
    mixed.letterCase = -1;
    CFontDialog dialog(mixed, kChooseFontCase, QStringLiteral("Several fonts"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Several fonts"));
    for (QRadioButton* button : dialog.findChildren<QRadioButton*>())
        EXPECT_FALSE(button->isChecked()) << "a mixed case checks no button";
    // The first merge comes before any choice, so each mixed value has to come through unchanged.
    CLogFontEx font = mixed;
    dialog.MergeInto(font);
    EXPECT_EQ(font.lfWeight, -1);
    EXPECT_EQ(font.colour, 0xFFFFFFFFu);
    EXPECT_EQ(font.lfCharSet, 255);
    EXPECT_EQ(font.letterCase, -1);

    // Picking a colour on the colour button makes it chosen.
    auto previous = CColorChooserButton::SetColourPrompt([](unsigned, QWidget*) { return 0x00102030; });
    // Click asks the prompt installed above, which answers 0x00102030 at once instead of opening a
    // colour dialog that would wait for a user.
    dialog.colourButton()->Click(false);
    // The prompt is set on the class and not on one button, so the earlier one must be put back or
    // later tests would get this fixed colour.
    CColorChooserButton::SetColourPrompt(previous);
    dialog.setChosenCase(CLogFontEx::kCaseLower);
    // Starts again from the mixed description, so the colour and case found below can only come
    // from the second merge.
    font = mixed;
    dialog.MergeInto(font);
    EXPECT_EQ(font.colour, 0x00102030u);
    EXPECT_EQ(font.letterCase, CLogFontEx::kCaseLower);
    EXPECT_EQ(font.lfWeight, -1) << "the style is still untouched";
}

TEST(FontDialog, TheOptionsChooseWhatIsOffered)
{
    struct Case {
        int options;
        bool colour;
        bool cases;
        bool otherCase;
    };
    const Case cases[] = {
        {0, true, false, false},
        {kChooseFontNoEffects, false, false, false},
        {kChooseFontCase, true, true, false},
        {kChooseFontCase | kChooseFontOtherCase, true, true, true},
    };
    for (const Case& c : cases) {
        CFontDialog dialog(Described(), c.options, QString());
        EXPECT_EQ(dialog.colourButton() != nullptr, c.colour) << c.options;
        // Finds the radio buttons anywhere below the dialog, so the count of 4 or 0 covers them
        // all.
        const auto buttons = dialog.findChildren<QRadioButton*>();
        EXPECT_EQ(buttons.size(), c.cases ? 4 : 0) << c.options;
        if (c.cases) {
            // The list is indexed with the case constants, which works only while the buttons are
            // created in the order of those values.
            EXPECT_TRUE(buttons.at(CLogFontEx::kCaseUpper)->isChecked()) << "the description's case is checked";
            // The button for the other case exists whenever cases are offered; its option only
            // enables it.
            EXPECT_EQ(buttons.at(CLogFontEx::kCaseOther)->isEnabled(), c.otherCase) << c.options;
        }
    }
    // A face change counts only where the face may be chosen.
    for (const int options : {0, int(kChooseFontNoFace)}) {
        CFontDialog dialog(Described(), options, QString());
        QFont other = dialog.fontChooser()->currentFont();
        other.setFamily(QStringLiteral("DejaVu Sans Mono"));
        dialog.fontChooser()->setCurrentFont(other);
        CLogFontEx font = Described();
        dialog.MergeInto(font);
        // The chooser may settle on another family if the requested one is not installed. The
        // expectation is therefore built from the family it really holds, and the face may change
        // only if that differs and no option forbids it.
        const bool faceChosen = dialog.fontChooser()->currentFont().family() != QStringLiteral("DejaVu Serif");
        EXPECT_EQ(font.lfFaceName != QStringLiteral("DejaVu Serif"), faceChosen && options == 0) << options;
    }
}

} // namespace
