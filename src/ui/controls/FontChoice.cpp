/*
 * Compares, merges and finds fonts for a font description. ChooseFont runs the dialog, whose
 * MergeInto comes back here through TouchedAttributes and MergeTouchedFont, so the flags computed
 * by one decide which fields the other overwrites. EnumFontNames stands apart: it looks for an
 * installed family and changes the face name and nothing else.
 */
#include "ui/controls/FontChoice.h"

#include "platform/LogFontEx.h"
#include "ui/controls/FontDialog.h"
#include "ui/controls/MyRichEditCtrl.h"

#include <QApplication>
#include <QFontDatabase>

#include <cstdlib>

namespace {

bool HasFamily(const QString& face)
{
    return QFontDatabase::families().contains(face, Qt::CaseInsensitive);
}

// Pitch and family of the description against a family's: the high four
// bits are the family (2 swiss is sans-serif, 1 roman serif, 3 modern fixed).
bool FamilyMatches(const QString& family, int pitchAndFamily)
{
    if (pitchAndFamily == 0)
        return true;
    const bool fixed = QFontDatabase::isFixedPitch(family);
    // The low two bits hold the pitch, 1 fixed and 2 variable; 0 accepts both. The value 34 passed
    // below is 0x22, so its pitch is 2 and fixed-pitch families are refused.
    const int pitch = pitchAndFamily & 0x3;
    if (pitch == 1 && !fixed)
        return false;
    if (pitch == 2 && fixed)
        return false;
    return true;
}

} // namespace

unsigned TouchedAttributes(const QFont& before, const QFont& after)
{
    unsigned touched = 0;
    if (before.family() != after.family())
        touched |= kTouchedFace;
    if (before.weight() != after.weight() || before.italic() != after.italic())
        touched |= kTouchedStyle;
    if (!qFuzzyCompare(before.pointSizeF(), after.pointSizeF()))
        touched |= kTouchedSize;
    if (before.strikeOut() != after.strikeOut())
        touched |= kTouchedStrikeOut;
    if (before.underline() != after.underline())
        touched |= kTouchedUnderline;
    return touched;
}

void MergeTouchedFont(CLogFontEx& description, const QFont& chosen, unsigned chosenColour, int chosenCase,
    int chosenCharset, unsigned touched)
{
    if (touched & kTouchedColour)
        description.colour = chosenColour;
    description.letterCase = chosenCase;
    // The height is stored negative in tenths of a point, rounded to the nearest: 9.75 points
    // gives 97.5 + 0.5 = 98, stored as -98.
    if (touched & kTouchedSize)
        description.lfHeight = -int(chosen.pointSizeF() * 10.0 + 0.5);
    if (touched & kTouchedFace)
        description.lfFaceName = chosen.family();
    // One flag covers both fields, so changing just the slant also replaces a mixed weight of -1
    // with the chooser's weight.
    if (touched & kTouchedStyle) {
        description.lfWeight = chosen.weight();
        description.lfItalic = chosen.italic();
    }
    if (touched & kTouchedScript)
        description.lfCharSet = chosenCharset;
    if (touched & kTouchedStrikeOut)
        description.lfStrikeOut = chosen.strikeOut();
    if (touched & kTouchedUnderline)
        description.lfUnderline = chosen.underline();
}

bool ChooseFont(CLogFontEx& description, int options, const QString& caption, QWidget* owner)
{
    CFontDialog dialog(description, options, caption, owner ? owner : QApplication::activeWindow());
    // Link recognition in rich edits would take the focus from the dialog.
    const bool wasModalTool = CMyRichEditCtrl::IsModalTool();
    // The earlier value is put back after the dialog rather than false, so a caller that had
    // already set the flag keeps it.
    CMyRichEditCtrl::SetModalTool(true);
    const int result = dialog.exec();
    CMyRichEditCtrl::SetModalTool(wasModalTool);
    // Cancelling leaves the description as it was, since the dialog works on its own copy.
    if (result != QDialog::Accepted)
        return false;
    dialog.MergeInto(description);
    return true;
}

bool EnumFontNames(CLogFontEx& description)
{
    if (!description.lfFaceName.isEmpty() && HasFamily(description.lfFaceName))
        return true;
    const QStringList families = QFontDatabase::families();
    const QString wanted = description.lfFaceName;
    // The description's own face, then the fallbacks in order.
    if (wanted.isEmpty()) {
        for (const QString& family : families) {
            if (FamilyMatches(family, description.lfPitchAndFamily)) {
                description.lfFaceName = family;
                return true;
            }
        }
    }
    // Reached when the named face isn't installed, or when no family had the wanted pitch; the
    // description's pitch plays no part from here on.
    if (HasFamily(QStringLiteral("Lucida Sans Unicode"))) {
        description.lfFaceName = QStringLiteral("Lucida Sans Unicode");
        return true;
    }
    for (const QString& family : families) {
        if (FamilyMatches(family, 34)) {
            description.lfFaceName = family;
            return true;
        }
    }
    if (!families.isEmpty()) {
        description.lfFaceName = families.first();
        return true;
    }
    return false;
}
