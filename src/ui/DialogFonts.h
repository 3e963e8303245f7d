#pragma once

#include <QFont>
#include <QSize>

class CLogFontEx;
class QWidget;

// Flags of SetDialogFont.
enum : int {
    kDialogFontResizeTopLeft = 0x1, // grow or shrink to the new text, keeping the top-left corner
    kDialogFontResizeCentre = 0x2,  // the same, keeping the centre
    kDialogFontNoStretchX = 0x4,    // the width stays
};

// How much a window grows when its font changes: the sample text "The Quick
// Fox Jumped Over the Lazy Brown Dog:" measured in the current font, the new
// font and the label font. Horizontally the larger new width over the
// current width plus textExpansion / 100 (1 without stretching); vertically
// the larger new line height over the current one.
struct CFontRatio
{
    double horizontal = 1.0;
    double vertical = 1.0;
};
CFontRatio DialogFontRatio(const QFont& current, const QFont& font, const QFont* labelFont, int textExpansion,
    bool stretchX = true);

// A screen font from a stored font description: the height in tenths of a
// point (its sign only says whether cell or character height was meant),
// weight, italic, underline and strike-out; a zero height keeps the
// application's size.
QFont MakePointFont(const CLogFontEx& description);

// Gives a dialog or page its fonts: the window and every control get font,
// except that labels, buttons, check boxes, group boxes, tab bars and
// drop-down lists (combo boxes that cannot be typed into) get labelFont when
// one is given. A caption ending in "::" loses those two characters (a
// single ":" stays). With a resize flag the window grows by the font ratio
// (with the preferences' text expansion unless font is the headers font),
// never below what its layout needs.
void SetDialogFont(QWidget* window, const QFont& font, const QFont* labelFont, int flags);

// The size a dialog needs with the preferences' fonts: the dialog (made for
// the purpose and never shown) gets the primary and labels fonts, and the
// size its layout asks for is widened by the text expansion.
QSize MeasureDialogTemplate(QWidget& dialog);
