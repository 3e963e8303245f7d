#pragma once

#include "foundation/ColorHelpers.h"

#include <QDialog>

class CColorButton;
class CColorPickerCtrl;
class CHexColorPicker;
class QSpinBox;
class QTimer;

// The dialog in which the user chooses one colour: as red, green and blue,
// as hue, saturation and lightness (each 0-255), on the hue-saturation field
// with its lightness bar, on the honeycomb of hexagons, and from three
// swatches: the colour as the palette shows it, the exact colour and the
// starting colour. Every part follows the others at once, except the field's redraw
// for a new lightness, which waits until the user paused for half a second.
//
// Guarantees: a typed value above 255 loses its extra digits (2555 is 255,
// 300 is 30); a typed hue, saturation and lightness are kept as typed even
// when the colour they make would give other values back; Cancel leaves the
// caller's colour as it was.
class CColorPickerDialog : public QDialog
{
    Q_OBJECT

public:
    // The edits, by the ids their values are known by.
    enum : int { kEditRed = 1001, kEditGreen = 1004, kEditBlue = 1005, kEditHue = 1008, kEditLightness = 1006, kEditSaturation = 1007 };

    explicit CColorPickerDialog(ColorRef colour, QWidget* parent = nullptr);

    // The common entry of every part: a new colour updates all of them.
    void SetColour(ColorRef colour);
    ColorRef colour() const { return m_colour; }
    ColorRef initialColour() const { return m_initial; }

    // A typed value reduced to 0-255 by dropping its extra digits.
    static int ReduceTyped(int value);

    QSpinBox* edit(int id) const;
    CColorPickerCtrl* picker() const { return m_picker; }
    CHexColorPicker* hexPicker() const { return m_hexPicker; }
    // 0 the palette's colour, 1 the exact colour, 2 the starting colour.
    CColorButton* swatch(int index) const { return m_swatches[index]; }
    CColorButton* initialSwatch() const { return m_swatches[2]; }
    QTimer* refreshTimer() const { return m_refresh; }

private:
    void OnRgbEdited();
    void OnHslEdited();
    void ShowValues(bool rgb, bool hsl);
    void ShowSwatches();
    void RestartRefresh();

    ColorRef m_initial = 0;
    ColorRef m_colour = 0;
    QSpinBox* m_red = nullptr;
    QSpinBox* m_green = nullptr;
    QSpinBox* m_blue = nullptr;
    QSpinBox* m_hue = nullptr;
    QSpinBox* m_saturation = nullptr;
    QSpinBox* m_lightness = nullptr;
    CColorPickerCtrl* m_picker = nullptr;
    CHexColorPicker* m_hexPicker = nullptr;
    CColorButton* m_swatches[3] = {};
    QTimer* m_refresh = nullptr;
    bool m_updating = false;
};
