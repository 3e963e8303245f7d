// The colour picker dialog: typed values, the field and its delayed redraw,
// the starting colour's swatch.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSpinBox>
#include <QTimer>

#include "ui/WidgetInput.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/ColorPickerCtrl.h"
#include "ui/controls/ColorPickerDialog.h"
#include "ui/controls/HexColorPicker.h"

namespace {

// Values above 255 lose digits from the right until they fit; they are not cut to the maximum. So
// 2555 becomes 255, and 300 becomes 30 and not 255.
TEST(ColorPickerDialog, TypedValuesLoseTheirExtraDigits)
{
    EXPECT_EQ(CColorPickerDialog::ReduceTyped(2555), 255);
    EXPECT_EQ(CColorPickerDialog::ReduceTyped(300), 30);
    EXPECT_EQ(CColorPickerDialog::ReduceTyped(255), 255);
    EXPECT_EQ(CColorPickerDialog::ReduceTyped(0), 0);

    CColorPickerDialog dialog(MakeColorRef(10, 20, 30));
    // The box has to accept more than 255 for this to work. The reduced value goes both to the
    // colour and back into the box, and the other two parts stay as they were.
    dialog.edit(CColorPickerDialog::kEditRed)->setValue(2555);
    EXPECT_EQ(RedOf(dialog.colour()), 255);
    EXPECT_EQ(GreenOf(dialog.colour()), 20);
    EXPECT_EQ(dialog.edit(CColorPickerDialog::kEditRed)->value(), 255);
    dialog.edit(CColorPickerDialog::kEditBlue)->setValue(300);
    EXPECT_EQ(BlueOf(dialog.colour()), 30);
}

TEST(ColorPickerDialog, RgbAndHslFollowEachOther)
{
    CColorPickerDialog dialog(MakeColorRef(255, 0, 0));
    EXPECT_EQ(dialog.edit(CColorPickerDialog::kEditHue)->value(), 0);
    EXPECT_EQ(dialog.edit(CColorPickerDialog::kEditSaturation)->value(), 255);
    // The lightness lies midway between the largest and smallest part: (255 + 0) / 2 = 127.5,
    // shown as 127 on the scale of 0 to 255.
    EXPECT_EQ(dialog.edit(CColorPickerDialog::kEditLightness)->value(), 127);
    dialog.SetColour(MakeColorRef(0, 0, 255));
    EXPECT_EQ(dialog.edit(CColorPickerDialog::kEditBlue)->value(), 255);
    EXPECT_EQ(dialog.edit(CColorPickerDialog::kEditRed)->value(), 0);
    EXPECT_EQ(dialog.picker()->colour(), MakeColorRef(0, 0, 255));
}

TEST(ColorPickerDialog, ATypedHueIsKeptAsTyped)
{
    CColorPickerDialog dialog(MakeColorRef(128, 128, 128)); // grey: any hue gives it back as 0
    dialog.edit(CColorPickerDialog::kEditSaturation)->setValue(0);
    // With saturation 0 the colour is a grey, and red, green and blue hold no hue. Working the hue
    // out again from them would put 0 back into the box, so the typed 170 has to be kept. The
    // picker holds it on a scale of 0 to 1, as 170 / 255.
    dialog.edit(CColorPickerDialog::kEditHue)->setValue(170);
    EXPECT_EQ(dialog.edit(CColorPickerDialog::kEditHue)->value(), 170);
    EXPECT_DOUBLE_EQ(dialog.picker()->hue(), 170 / 255.0);
    EXPECT_EQ(dialog.edit(CColorPickerDialog::kEditRed)->value(), dialog.edit(CColorPickerDialog::kEditBlue)->value());
}

TEST(ColorPickerDialog, TheStartingSwatchReturnsToTheStartingColour)
{
    const ColorRef start = MakeColorRef(1, 2, 3);
    CColorPickerDialog dialog(start);
    dialog.SetColour(MakeColorRef(200, 100, 0));
    EXPECT_EQ(dialog.initialSwatch()->GetColour(), start) << "the starting swatch keeps its colour";
    // The click must bring back the colour and the number boxes together, not the colour alone.
    Input::mouseClick(dialog.initialSwatch(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(dialog.colour(), start);
    EXPECT_EQ(dialog.edit(CColorPickerDialog::kEditRed)->value(), 1);
    EXPECT_EQ(dialog.edit(CColorPickerDialog::kEditBlue)->value(), 3);
}

// The centre of the hexagon picker's first cell of a colour.
QPoint CellCentre(const CHexColorPicker& picker, ColorRef colour)
{
    // The cell's x is already its middle, while its y position is given by the top edge, so only
    // the height is halved. If no cell has the colour, the point lies outside the widget and a
    // click there chooses nothing.
    for (const CHexColorPicker::Cell& cell : picker.cells()) {
        if (cell.colour == colour)
            return QPoint(cell.x, cell.top + cell.height / 2);
    }
    return QPoint(-1, -1);
}

TEST(ColorPickerDialog, TheHexagonsChooseAndFollowTheColour)
{
    CColorPickerDialog dialog(MakeColorRef(10, 20, 30));
    CHexColorPicker* hexagons = dialog.hexPicker();
    ASSERT_NE(hexagons, nullptr);
    EXPECT_EQ(hexagons->objectName(), QStringLiteral("Color Wheel"));
    EXPECT_EQ(hexagons->GetColour(), MakeColorRef(10, 20, 30));
    hexagons->grab(); // clicks count only once it was painted

    // A click on the orange cell (0x0099FF) chooses it, palette-relative.
    const ColorRef orange = 0x0099FF;
    Input::mouseClick(hexagons, Qt::LeftButton, Qt::NoModifier, CellCentre(*hexagons, orange));
    EXPECT_EQ(dialog.colour(), orange | kPaletteRelative);
    EXPECT_EQ(dialog.edit(CColorPickerDialog::kEditRed)->value(), 0xFF);
    EXPECT_EQ(dialog.edit(CColorPickerDialog::kEditGreen)->value(), 0x99);
    EXPECT_EQ(dialog.edit(CColorPickerDialog::kEditBlue)->value(), 0);
    EXPECT_EQ(dialog.swatch(1)->GetColour(), orange | kPaletteRelative);
    // The palette-relative flag lies above the 24 colour bits, so the mask 0xFFFFFF removes it
    // before the colours are compared.
    EXPECT_EQ(dialog.picker()->colour() & 0xFFFFFFu, orange);
    EXPECT_EQ(dialog.initialSwatch()->GetColour(), MakeColorRef(10, 20, 30));

    // Typed values move the hexagons' selection along: red typed, hue typed.
    dialog.edit(CColorPickerDialog::kEditGreen)->setValue(0);
    // Setting green to 0 takes 0x0099FF to 0x0000FF, which is pure red.
    EXPECT_EQ(hexagons->GetColour() & 0xFFFFFFu, 0x0000FFu);
    dialog.edit(CColorPickerDialog::kEditSaturation)->setValue(0);
    // At full lightness the colour is white whatever the hue, and the selection must move to a
    // white cell.
    dialog.edit(CColorPickerDialog::kEditLightness)->setValue(255);
    EXPECT_EQ(hexagons->GetColour() & 0xFFFFFFu, 0xFFFFFFu);
    hexagons->grab();
    // The outlines are read after a new painting. The list must not be empty here, since front()
    // is called on it next; its entries are indexes into cells().
    ASSERT_FALSE(hexagons->outlinedCells().empty());
    EXPECT_EQ(hexagons->cells()[size_t(hexagons->outlinedCells().front())].colour, 0xFFFFFFu);
}

TEST(ColorPickerDialog, TheSwatchesShowAndReportTheirColours)
{
    const ColorRef start = MakeColorRef(40, 50, 60);
    CColorPickerDialog dialog(start);
    const ColorRef chosen = MakeColorRef(200, 100, 0);
    dialog.SetColour(chosen);
    // The same colour is held in two forms: the first swatch carries the palette-relative flag and
    // the second the bare value. The third keeps the starting colour through SetColour.
    EXPECT_EQ(dialog.swatch(0)->GetColour(), chosen | kPaletteRelative);
    EXPECT_TRUE(dialog.swatch(0)->reportsNearest());
    EXPECT_EQ(dialog.swatch(1)->GetColour(), chosen);
    EXPECT_TRUE(dialog.swatch(1)->paintsExactColour());
    EXPECT_EQ(dialog.swatch(2)->GetColour(), start);

    // The palette swatch reports the colour it painted, palette-relative.
    dialog.swatch(0)->grab();
    // This click makes the flagged colour current, and the second swatch takes it over. That is
    // why clicking the second swatch next still gives the flag, until SetColour puts the bare
    // colour back.
    Input::mouseClick(dialog.swatch(0), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(dialog.colour(), chosen | kPaletteRelative);
    // The exact swatch hands back the bare colour.
    Input::mouseClick(dialog.swatch(1), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(dialog.colour(), chosen | kPaletteRelative) << "the exact swatch shows what is current";
    dialog.SetColour(chosen);
    Input::mouseClick(dialog.swatch(1), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(dialog.colour(), chosen);
}

TEST(ColorPickerCtrl, TheLightnessBarChangesAtOnceTheFieldOnlyWhenRefreshed)
{
    CColorPickerDialog dialog(MakeColorRef(200, 50, 50));
    CColorPickerCtrl* picker = dialog.picker();
    picker->setFixedSize(230, 100); // a 200 x 100 field, the bar at 210
    picker->Layout(0, 0, 230, 100);
    EXPECT_EQ(picker->fieldWidth(), 200);
    EXPECT_EQ(picker->barX(), 210);
    dialog.show();
    QApplication::processEvents();
    picker->grab(); // paints: both pictures are built
    ASSERT_TRUE(picker->fieldValid());
    // The lightness that the field picture was drawn with. It is kept to tell an old picture from
    // a rebuilt one after the click.
    const double built = picker->fieldLightness();
    // Lightness runs from 1 at the top of the bar to 0 at the bottom: 1 - 25 / 100 = 0.75. The x
    // of 215 lies on the bar, which starts at 210.
    picker->PressAt(QPoint(215, 25), Qt::NoModifier); // a quarter down the bar
    picker->Release();
    EXPECT_DOUBLE_EQ(picker->lightness(), 0.75);
    EXPECT_EQ(dialog.colour(), picker->colour()) << "the dialog follows the click";
    EXPECT_TRUE(dialog.refreshTimer()->isActive()) << "the field waits for the pause";
    picker->grab();
    EXPECT_DOUBLE_EQ(picker->fieldLightness(), built) << "not rebuilt before the timer";
    // Rebuilds the field directly, so the test need not wait for the timer to run out.
    picker->RefreshField();
    picker->grab();
    EXPECT_DOUBLE_EQ(picker->fieldLightness(), 0.75);
}

TEST(ColorPickerCtrl, FieldClicksSetHueAndSaturationAndCtrlKeepsTheColumn)
{
    CColorPickerCtrl picker;
    picker.resize(230, 100);
    picker.Layout(0, 0, 230, 100);
    picker.grab();
    // In the 200 x 100 field, hue runs from left to right and saturation from bottom to top: 50 /
    // 200 = 0.25 and 1 - 20 / 100 = 0.8.
    picker.PressAt(QPoint(50, 20), Qt::NoModifier);
    EXPECT_DOUBLE_EQ(picker.hue(), 0.25);
    EXPECT_DOUBLE_EQ(picker.saturation(), 0.8);
    // Without Ctrl, x = 150 would give hue 0.75. With it the hue stays and only y counts: 1 - 60 /
    // 100 = 0.4.
    picker.DragTo(QPoint(150, 60), Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(picker.hue(), 0.25) << "Ctrl keeps x";
    EXPECT_DOUBLE_EQ(picker.saturation(), 0.4);
    // x = 500 is far beyond the field's width of 200 and is held at its right edge, so the hue
    // ends at 1.0.
    picker.DragTo(QPoint(500, 60), Qt::NoModifier);
    EXPECT_DOUBLE_EQ(picker.hue(), 1.0) << "kept within the field";
    picker.Release();
    // A move counts only between press and release. Were it still followed, x = 10 would set the
    // hue to 0.05.
    picker.DragTo(QPoint(10, 10), Qt::NoModifier);
    EXPECT_DOUBLE_EQ(picker.hue(), 1.0) << "released: moves change nothing";
}

} // namespace
