#pragma once

#include <QFont>
#include <QString>

class CLogFontEx;
class QWidget;

// Choosing a font for a font description, and finding an installed font for
// one.

// Options of ChooseFont.
enum : int {
    kChooseFontNoEffects = 0x01, // no strike-out, underline or colour
    kChooseFontCase = 0x02,      // offers the letter case
    kChooseFontOtherCase = 0x04, // ... including the further case
    kChooseFontNoSize = 0x08,
    kChooseFontNoFace = 0x10,
};

// Which attributes the user touched in the font dialog.
enum : unsigned {
    kTouchedFace = 0x01,
    kTouchedStyle = 0x02,   // weight and italic together
    kTouchedSize = 0x04,
    kTouchedColour = 0x08,
    kTouchedScript = 0x10,
    kTouchedStrikeOut = 0x20,
    kTouchedUnderline = 0x40,
};

// Copies into the description only what the user touched (the letter case
// always): a description shared by several items keeps its mixed values
// (weight -1, colour 0xFFFFFFFF, character set 255) unless they were chosen.
void MergeTouchedFont(CLogFontEx& description, const QFont& chosen, unsigned chosenColour, int chosenCase,
    int chosenCharset, unsigned touched);

// The attributes that differ between the font the dialog started with and
// the one the user chose.
unsigned TouchedAttributes(const QFont& before, const QFont& after);

// Runs the font dialog on the description; true when the user pressed OK (the
// touched attributes are then in the description). The dialog starts from
// the description with its default character set made the system's; rich
// edits recognise no links while it runs.
bool ChooseFont(CLogFontEx& description, int options, const QString& caption, QWidget* owner);

// Fills an empty face name with an installed font that suits the
// description's pitch and family, else "Lucida Sans Unicode", else any
// variable-pitch sans-serif font, else any font. True when it found one.
bool EnumFontNames(CLogFontEx& description);
