// Pictures of the record view machinery: a small record view over the
// researchers with its two pages, the colour picker dialog and the print
// preview of a two-page document.
#include "Shots.h"

#include "../../tests/ui/ResearchersTestView.h"
#include "ui/controls/ColorPickerDialog.h"
#include "ui/MyPreviewView.h"
#include "ui/MySheet.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>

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
    CColorPickerDialog dialog(MakeColorRef(0x33, 0x99, 0xFF)); // a colour of the hexagons: one is outlined
    dialog.resize(500, 470);
    dialog.show();
    QApplication::processEvents();
    SaveShot(&dialog, "colourpicker");
});

const ShotRegistration printPreview("printpreview", [](const ShotContext&) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    CMyPreviewView view(&printer, [](QPrinter* target) {
        QPainter painter(target);
        for (int page = 1; page <= 2; ++page) {
            if (page > 1)
                target->newPage();
            painter.setFont(QFont(QStringLiteral("Serif"), 14));
            painter.drawText(QRect(0, 0, painter.window().width(), painter.window().height() / 8),
                Qt::AlignCenter, QStringLiteral("Descendants of William Hartwell, page %1").arg(page));
        }
    });
    view.resize(760, 560);
    view.show();
    QApplication::processEvents();
    SaveShot(&view, "printpreview");
});

} // namespace
