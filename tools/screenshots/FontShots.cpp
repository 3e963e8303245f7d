// The font dialog as the preference font buttons open it, with the letter
// case offered.
#include "Shots.h"

#include "platform/LogFontEx.h"
#include "ui/controls/FontChoice.h"
#include "ui/controls/FontDialog.h"

#include <QApplication>

namespace {

const ShotRegistration fontDialog("fontdialog", [](const ShotContext&) {
    CLogFontEx font;
    font.lfFaceName = QStringLiteral("DejaVu Serif");
    font.lfHeight = -120;
    font.lfWeight = 700;
    font.colour = 0x00204080;
    font.letterCase = CLogFontEx::kCaseUpper;
    CFontDialog dialog(font, kChooseFontCase, QStringLiteral("Names in charts"));
    dialog.resize(620, 520);
    dialog.show();
    QApplication::processEvents();
    SaveShot(&dialog, "fontdialog");
});

} // namespace
