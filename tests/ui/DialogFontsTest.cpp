// Dialog fonts: which control takes which font, captions, the font ratio a
// window grows by, and the size a dialog needs with the preferences' fonts.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "prefs/OptionsDoc.h"
#include "ui/DialogFonts.h"

namespace {

// One family serves all the test fonts, so measured differences come from size and weight alone.
QFont Sized(int points, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// The expected ratios are measured on this text and compared almost exactly, so it has to agree
// with the text DialogFontRatio measures.
const QString kSample = QStringLiteral("The Quick Fox Jumped Over the Lazy Brown Dog:");

TEST(DialogFonts, TheFontRatioComesFromTheSampleText)
{
    const QFont current = Sized(10);
    const QFont larger = Sized(20);
    const QFont wideLabel = Sized(14, true);
    const QFontMetricsF ten(current);
    const QFontMetricsF twenty(larger);
    const QFontMetricsF label(wideLabel);
    struct Case {
        const char* what;
        QFont font;
        const QFont* labelFont;
        // A percentage added to the horizontal ratio only: 20 turns 1.0 into 1.2 and leaves the
        // vertical ratio at 1.0.
        int expansion;
        bool stretch;
        double horizontal;
        double vertical;
    };
    // The label font is 14 points bold against a 10 point dialog font, so it sets both ratios. In
    // the last row the expansion of 20 has no effect either, because without stretching the
    // horizontal ratio stays 1.0 while the height still grows.
    const Case cases[] = {
        {"the same font", current, nullptr, 0, true, 1.0, 1.0},
        {"text expansion adds its share", current, nullptr, 20, true, 1.2, 1.0},
        {"a larger font", larger, nullptr, 0, true, twenty.horizontalAdvance(kSample) / ten.horizontalAdvance(kSample),
            twenty.lineSpacing() / ten.lineSpacing()},
        {"a wider label font decides", current, &wideLabel, 0, true,
            label.horizontalAdvance(kSample) / ten.horizontalAdvance(kSample), label.lineSpacing() / ten.lineSpacing()},
        {"no horizontal stretching", larger, nullptr, 20, false, 1.0, twenty.lineSpacing() / ten.lineSpacing()},
    };
    for (const Case& c : cases) {
        const CFontRatio ratio = DialogFontRatio(current, c.font, c.labelFont, c.expansion, c.stretch);
        EXPECT_DOUBLE_EQ(ratio.horizontal, c.horizontal) << c.what;
        EXPECT_DOUBLE_EQ(ratio.vertical, c.vertical) << c.what;
    }
    // The stretch argument is left out, so this also requires that horizontal stretching is on by
    // default.
    EXPECT_GT(DialogFontRatio(current, larger, nullptr, 0).horizontal, 1.5);
}

TEST(DialogFonts, LabelsAndDropDownListsTakeTheLabelFont)
{
    QDialog dialog;
    auto* dropDown = new QComboBox(&dialog);
    auto* editable = new QComboBox(&dialog);
    // A combo box that can be typed into counts as a data field and keeps the main font. The flag
    // is set before SetDialogFont, which chooses the font by it.
    editable->setEditable(true);
    auto* edit = new QLineEdit(&dialog);
    auto* caption = new QLabel(QStringLiteral("Name"), &dialog);
    auto* group = new QGroupBox(QStringLiteral("Details"), &dialog);
    // Qt passes a parent's font on to children without one of their own, so the group's label font
    // would reach this field if the field were not given the main font itself.
    auto* inGroup = new QLineEdit(group);
    const QFont main = Sized(11);
    const QFont labels = Sized(9, true);
    SetDialogFont(&dialog, main, &labels, 0);
    EXPECT_EQ(dropDown->font(), labels);
    EXPECT_EQ(editable->font(), main);
    EXPECT_EQ(edit->font(), main);
    EXPECT_EQ(caption->font(), labels);
    EXPECT_EQ(group->font(), labels);
    EXPECT_EQ(inGroup->font(), main) << "a group's data fields keep the main font";

    // The same dialog is used again, so this call also has to replace the label fonts that the
    // first one set.
    SetDialogFont(&dialog, main, nullptr, 0);
    EXPECT_EQ(dropDown->font(), main) << "without a label font everything takes the font";
    EXPECT_EQ(caption->font(), main);
}

TEST(DialogFonts, ADoubleColonIsDroppedFromCaptions)
{
    QDialog dialog;
    auto* twoColons = new QCheckBox(QStringLiteral("Name::"), &dialog);
    auto* oneColon = new QPushButton(QStringLiteral("Name:"), &dialog);
    auto* group = new QGroupBox(QStringLiteral("Places::"), &dialog);
    auto* label = new QLabel(QStringLiteral("Notes::"), &dialog);
    SetDialogFont(&dialog, Sized(10), nullptr, 0);
    EXPECT_EQ(twoColons->text(), QStringLiteral("Name"));
    EXPECT_EQ(oneColon->text(), QStringLiteral("Name:"));
    EXPECT_EQ(group->title(), QStringLiteral("Places"));
    EXPECT_EQ(label->text(), QStringLiteral("Notes::")) << "only buttons and group boxes carry the marker";
    SetDialogFont(&dialog, Sized(10), nullptr, 0);
    EXPECT_EQ(twoColons->text(), QStringLiteral("Name")) << "applying again changes nothing more";
}

// A small form of labelled fields.
void BuildForm(QDialog& dialog)
{
    // addRow makes a QLabel for each text, so the captions follow the labels font and the fields
    // the primary font. The long second caption sets the width of the label column.
    auto* form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("Surname:"), new QLineEdit(&dialog));
    form->addRow(QStringLiteral("Given names of the individual:"), new QLineEdit(&dialog));
    form->addRow(QStringLiteral("Sex:"), new QComboBox(&dialog));
}

class MeasureTest : public ::testing::Test
{
protected:
    // The document is registered by address and belongs to the fixture. TearDown clears the
    // pointer before the member is destroyed, so no later test reaches a dead document.
    void SetUp() override { SetOptionsDoc(&options); }
    void TearDown() override { SetOptionsDoc(nullptr); }
    void UseFonts(int primaryTenths, int labelTenths)
    {
        options.PrimaryFont.lfFaceName = QStringLiteral("DejaVu Sans");
        // Heights are negative tenths of a point: 80 is stored as -80 and gives the 8 point font
        // checked below. The labels font is copied afterwards to share the face, then gets its own
        // height.
        options.PrimaryFont.lfHeight = -primaryTenths;
        options.LabelsFont = options.PrimaryFont;
        options.LabelsFont.lfHeight = -labelTenths;
    }
    QSize Measured()
    {
        // Each measurement builds a new dialog, because measuring sets fonts on the dialog it is
        // given and a used one would start from those.
        QDialog dialog;
        BuildForm(dialog);
        return MeasureDialogTemplate(dialog);
    }
    COptionsDoc options;
};

TEST_F(MeasureTest, ADialogMeasuresLargerWithLargerPreferenceFonts)
{
    UseFonts(80, 80);
    const QSize small = Measured();
    UseFonts(160, 160);
    const QSize large = Measured();
    // The bound is 1.5 times although the font doubles, since not everything in a layout grows
    // with its text. Multiplying before dividing keeps the integer arithmetic from losing the
    // half.
    EXPECT_GT(large.width(), small.width() * 3 / 2);
    EXPECT_GT(large.height(), small.height());
    UseFonts(80, 160);
    const QSize largeLabels = Measured();
    EXPECT_GT(largeLabels.width(), small.width()) << "the labels font counts too";

    QDialog dialog;
    BuildForm(dialog);
    MeasureDialogTemplate(dialog);
    EXPECT_EQ(dialog.findChild<QLineEdit*>()->font().pointSize(), 8) << "the fields got the primary font";
    EXPECT_FALSE(dialog.isVisible()) << "measuring never shows the dialog";
}

TEST_F(MeasureTest, TextExpansionWidensTheMeasuredSize)
{
    UseFonts(100, 100);
    const QSize plain = Measured();
    // The registered document is changed in place and read at the next measurement. A plain width
    // of 301 would have to become 452, as 451.5 is rounded; the height does not change.
    options.TextExpansion = 50;
    const QSize expanded = Measured();
    EXPECT_EQ(expanded.width(), qRound(plain.width() * 1.5));
    EXPECT_EQ(expanded.height(), plain.height());
}

TEST_F(MeasureTest, ResizingAWindowFollowsTheRatioAndKeepsItsCorner)
{
    UseFonts(100, 100);
    struct Case {
        int flags;
        bool widthStays;
        bool cornerStays;
    };
    const Case cases[] = {
        {kDialogFontResizeTopLeft, false, true},
        {kDialogFontResizeCentre, false, false},
        {kDialogFontResizeTopLeft | kDialogFontNoStretchX, true, true},
    };
    for (const Case& c : cases) {
        QDialog dialog;
        // The ratio runs from the dialog's present font to the new one, so 10 points must be set
        // before the change to 20. The limits of 600 and 450 are 1.5 times the starting 400 by
        // 300.
        dialog.setFont(Sized(10));
        dialog.setGeometry(100, 100, 400, 300);
        SetDialogFont(&dialog, Sized(20), nullptr, c.flags);
        const QRect after = dialog.geometry();
        if (c.widthStays) {
            EXPECT_EQ(after.width(), 400) << c.flags;
        } else {
            EXPECT_GT(after.width(), 600) << c.flags;
        }
        EXPECT_GT(after.height(), 450) << c.flags;
        // Growing about the centre moves the corner out: at exactly double size it would go from
        // (100, 100) to (-100, -50).
        EXPECT_EQ(after.topLeft() == QPoint(100, 100), c.cornerStays) << c.flags;
        if (!c.cornerStays) {
            EXPECT_EQ(after.center(), QRect(100, 100, 400, 300).center()) << "the centre stays";
        }
    }
    QDialog untouched;
    untouched.setFont(Sized(10));
    untouched.setGeometry(100, 100, 400, 300);
    // The font still changes from 10 to 20 points here; only a resize flag makes the geometry
    // follow.
    SetDialogFont(&untouched, Sized(20), nullptr, 0);
    EXPECT_EQ(untouched.geometry(), QRect(100, 100, 400, 300)) << "no flag: no resize";
}

} // namespace
