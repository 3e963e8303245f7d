#pragma once

#include <QFont>

class CLogFontEx;
class QWidget;

// Flags of SetDialogFont.
enum : int {
    kDialogFontResizeTopLeft = 0x1, // grow or shrink to the new text, keeping the top-left corner
    kDialogFontResizeCentre = 0x2,  // the same, keeping the centre
};

// A screen font from a stored font description: the height in tenths of a
// point (its sign only says whether cell or character height was meant),
// weight, italic, underline and strike-out; a zero height keeps the
// application's size.
QFont MakePointFont(const CLogFontEx& description);

// Gives a dialog or page its fonts: the window and every control get font,
// except that labels, buttons, check boxes, group boxes, tab bars and
// drop-down lists (combo boxes that cannot be typed into) get labelFont when
// one is given. With a resize flag the window is resized to what its layout
// asks for with the new fonts.
void SetDialogFont(QWidget* window, const QFont& font, const QFont* labelFont, int flags);
