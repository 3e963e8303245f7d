/*
 * Keeps one colour, m_colour, in step across six spin boxes, two graphical choosers and three
 * swatches. Choosers and swatches report through one callback into SetColour, and the red, green
 * and blue boxes end there too; the hue, saturation and lightness boxes take their own path in
 * OnHslEdited, so that the typed numbers survive. m_updating is up while code writes into the
 * boxes, which makes the edit handlers ignore the signals this causes. Both paths end by
 * restarting a single-shot timer that has the picker redraw its field once the changes pause.
 */
#include "ui/controls/ColorPickerDialog.h"

#include "foundation/StringLoader.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/ColorPickerCtrl.h"
#include "ui/controls/HexColorPicker.h"
#include "ui/ControlNames.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

enum : int { kStrSwatchCurrent = 2116, kStrSwatchExact = 2117, kStrSwatchInitial = 2118 };

// Values above 255 typed into the spin boxes: the spin boxes take up to four
// digits so that the extra one can be dropped rather than refused.
QSpinBox* MakeValueEdit(QWidget* parent, QStringView word, int id)
{
    auto* edit = new QSpinBox(parent);
    NameControl(edit, word, id);
    edit->setRange(0, 9999);
    // Each keystroke is reported, not just the finished number: typing 128 runs the edit handler
    // with 1, 12 and 128 in turn.
    edit->setKeyboardTracking(true);
    return edit;
}

} // namespace

CColorPickerDialog::CColorPickerDialog(ColorRef colour, QWidget* parent)
    : QDialog(parent)
    , m_initial(colour)
    , m_colour(colour)
{
    setWindowTitle(ResString(2115).isEmpty() ? QStringLiteral("Colour") : ResString(2115));
    // Stays up until the end of the constructor, because the boxes are already connected when
    // ShowValues first fills them.
    m_updating = true;
    m_red = MakeValueEdit(this, u"redEdit", kEditRed);
    m_green = MakeValueEdit(this, u"greenEdit", kEditGreen);
    m_blue = MakeValueEdit(this, u"blueEdit", kEditBlue);
    m_hue = MakeValueEdit(this, u"hueEdit", kEditHue);
    m_saturation = MakeValueEdit(this, u"saturationEdit", kEditSaturation);
    m_lightness = MakeValueEdit(this, u"lightnessEdit", kEditLightness);

    m_picker = new CColorPickerCtrl(this);
    m_picker->setObjectName(QStringLiteral("Picker"));
    m_picker->setMinimumSize(260, 180);
    m_picker->SetColour(colour);
    // The second parameter is the callback's user value, which is ignored here; the parts need no
    // telling apart because they all end in SetColour.
    auto take = [this](ColorRef picked, auto) { SetColour(picked); };
    m_picker->SetDragCallback(take, 0);
    m_picker->SetClickCallback(take, 0);

    m_hexPicker = new CHexColorPicker(this);
    m_hexPicker->setObjectName(QStringLiteral("Color Wheel"));
    m_hexPicker->setFixedSize(m_hexPicker->sizeHint()); // the cells have fixed places
    m_hexPicker->SetColour(colour);
    m_hexPicker->SetDragCallback(take, 0);
    m_hexPicker->SetClickCallback(take, 0);

    // The first swatch shows the colour as the palette shows it and reports
    // that; the second paints and reports the exact colour; the third holds
    // the colour the dialog started with.
    const struct {
        int caption;
        bool reportNearest;
        bool exactBrush;
    } swatches[3] = {{kStrSwatchCurrent, true, false}, {kStrSwatchExact, false, true}, {kStrSwatchInitial, false, false}};
    auto* swatchRow = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        auto* swatch = new CColorButton(this, swatches[i].reportNearest, swatches[i].exactBrush);
        swatch->setObjectName(QStringLiteral("swatch%1").arg(i));
        swatch->setMinimumSize(48, 24);
        swatch->SetClickCallback(take, 0);
        m_swatches[i] = swatch;
        auto* caption = new QLabel(ResString(swatches[i].caption), this);
        caption->setAlignment(Qt::AlignHCenter);
        swatchRow->addWidget(swatch, 0, i);
        swatchRow->addWidget(caption, 1, i);
    }

    auto* values = new QGridLayout;
    // The column is that of the label; its box goes one column further right, so the two groups
    // start at columns 0 and 2.
    const struct {
        const char* label;
        QSpinBox* edit;
        int row;
        int column;
    } cells[] = {
        {"&Red:", m_red, 0, 0}, {"&Green:", m_green, 1, 0}, {"&Blue:", m_blue, 2, 0},
        {"&Hue:", m_hue, 0, 2}, {"&Saturation:", m_saturation, 1, 2}, {"&Lightness:", m_lightness, 2, 2},
    };
    for (const auto& cell : cells) {
        auto* label = new QLabel(QString::fromLatin1(cell.label), this);
        label->setBuddy(cell.edit);
        values->addWidget(label, cell.row, cell.column);
        values->addWidget(cell.edit, cell.row, cell.column + 1);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Rejecting does not put m_colour back: colour() still returns the last choice, so a caller
    // must look at the dialog's result before using it.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* choosers = new QHBoxLayout;
    choosers->addWidget(m_picker, 1);
    choosers->addWidget(m_hexPicker, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choosers, 1);
    layout->addLayout(swatchRow);
    layout->addLayout(values);
    layout->addWidget(buttons);

    m_refresh = new QTimer(this);
    m_refresh->setSingleShot(true);
    m_refresh->setInterval(500);
    connect(m_refresh, &QTimer::timeout, m_picker, &CColorPickerCtrl::RefreshField);

    for (QSpinBox* edit : {m_red, m_green, m_blue})
        connect(edit, &QSpinBox::valueChanged, this, [this] { OnRgbEdited(); });
    for (QSpinBox* edit : {m_hue, m_saturation, m_lightness})
        connect(edit, &QSpinBox::valueChanged, this, [this] { OnHslEdited(); });
    ShowValues(true, true);
    ShowSwatches();
    m_updating = false;
}

QSpinBox* CColorPickerDialog::edit(int id) const
{
    switch (id) {
    case kEditRed: return m_red;
    case kEditGreen: return m_green;
    case kEditBlue: return m_blue;
    case kEditHue: return m_hue;
    case kEditSaturation: return m_saturation;
    case kEditLightness: return m_lightness;
    default: return nullptr;
    }
}

// Digits go from the right until the value fits: 256 becomes 25, and 9999 becomes 999 and then 99.
// A negative value gives 0.
int CColorPickerDialog::ReduceTyped(int value)
{
    while (value > 255)
        value /= 10;
    return qMax(0, value);
}

void CColorPickerDialog::ShowValues(bool rgb, bool hsl)
{
    // The former state is put back at the end rather than cleared, since the constructor calls
    // this with the flag already up and still needs it afterwards.
    const bool updating = m_updating;
    m_updating = true;
    if (rgb) {
        m_red->setValue(RedOf(m_colour));
        m_green->setValue(GreenOf(m_colour));
        m_blue->setValue(BlueOf(m_colour));
    }
    if (hsl) {
        int hue = 0;
        int saturation = 0;
        int lightness = 0;
        // The conversion works on whole numbers from 0 to 255, so different typed values can share
        // one colour. OnHslEdited therefore calls ShowValues without the hsl part.
        RGBtoHSL255(m_colour, hue, saturation, lightness);
        m_hue->setValue(hue);
        m_saturation->setValue(saturation);
        m_lightness->setValue(lightness);
    }
    m_updating = updating;
}

void CColorPickerDialog::ShowSwatches()
{
    m_swatches[0]->SetColour(m_colour | kPaletteRelative);
    m_swatches[1]->SetColour(m_colour);
    m_swatches[2]->SetColour(m_initial);
}

void CColorPickerDialog::RestartRefresh()
{
    // Starting a running timer begins its 500 ms anew, so a long drag leads to one redraw after it
    // pauses instead of one for each step.
    m_refresh->start();
}

void CColorPickerDialog::SetColour(ColorRef colour)
{
    // Ends the round when a part reports the colour it was just given. This works because m_colour
    // is stored before the parts are told.
    if (colour == m_colour)
        return;
    m_colour = colour;
    m_picker->SetColour(colour);
    m_hexPicker->SetColour(colour);
    ShowSwatches();
    ShowValues(true, true);
    RestartRefresh();
}

void CColorPickerDialog::OnRgbEdited()
{
    if (m_updating)
        return;
    const int red = ReduceTyped(m_red->value());
    const int green = ReduceTyped(m_green->value());
    const int blue = ReduceTyped(m_blue->value());
    SetColour(MakeColorRef(red, green, blue));
    // Needed even after SetColour, which returns early for an unchanged colour: with red at 255,
    // typing 2555 reduces to 255 again, and just this call removes the extra digit from the box.
    ShowValues(true, false); // the reduced values show what was taken
}

// Does the work of SetColour step by step instead of calling it, because SetColour would refill
// these three boxes from the colour. With saturation 0 the colour is a grey, which carries no hue,
// so a typed hue would be lost.
void CColorPickerDialog::OnHslEdited()
{
    if (m_updating)
        return;
    const int hue = ReduceTyped(m_hue->value());
    const int saturation = ReduceTyped(m_saturation->value());
    const int lightness = ReduceTyped(m_lightness->value());
    // Lightness comes before saturation in this call and in SetHSL, unlike the order of the boxes.
    // Dividing by 255.0 keeps the fraction; a whole-number division would give 0 for anything
    // below 255.
    m_colour = HSLtoRGB(hue / 255.0, lightness / 255.0, saturation / 255.0);
    ShowValues(true, false);
    m_hexPicker->SetColour(m_colour);
    ShowSwatches();
    // The field takes the typed values exactly; converting the colour back
    // could give another hue.
    m_picker->SetHSL(hue / 255.0, lightness / 255.0, saturation / 255.0);
    // Writes back the reduced values, so a typed 300 shows as 30. The flag keeps these writes from
    // running this handler again.
    const bool updating = m_updating;
    m_updating = true;
    m_hue->setValue(hue);
    m_saturation->setValue(saturation);
    m_lightness->setValue(lightness);
    m_updating = updating;
    RestartRefresh();
}
