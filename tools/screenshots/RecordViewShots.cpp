// Pictures of the record view machinery: a small record view over the
// researchers with its two pages, and the colour picker dialog.
#include "Shots.h"

#include "../../tests/ui/ResearchersTestView.h"
#include "ui/ColorPickerDialog.h"
#include "ui/MySheet.h"

#include <QApplication>

namespace {

const ShotRegistration recordView("recordview", [](const ShotContext& context) {
    if (!context.doc) {
        SaveShot(nullptr, "recordview");
        return;
    }
    CResearchersTestView view(*context.doc);
    view.resize(640, 420);
    view.SetBackColor(QColor(0xD8, 0xE4, 0xF0), 0);
    view.OnInitialUpdate();
    view.show();
    QApplication::processEvents();
    SaveShot(&view, "recordview");
    view.sheet()->SetActivePage(1);
    view.sheet()->SetPageMark(view.general, true);
    QApplication::processEvents();
    SaveShot(&view, "recordview_details");
    view.CancelRecord(); // a picture changes nothing
});

const ShotRegistration colourPicker("colourpicker", [](const ShotContext&) {
    CColorPickerDialog dialog(MakeColorRef(0x33, 0x88, 0xCC));
    dialog.resize(420, 460);
    dialog.show();
    QApplication::processEvents();
    SaveShot(&dialog, "colourpicker");
});

} // namespace
