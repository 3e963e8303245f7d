// The chart and report windows: a chart's page at two zooms with a box
// selected and a note, a report with two pages side by side inside the
// main window, the web page window on a report's pages, and print preview.
#include "Shots.h"

#include "layout/DrawAnnotate.h"
#include "layout/DrawFreehand.h"
#include "layout/DrawObj.h"
#include "layout/GenDoc.h"
#include "reports/GenRepDoc.h"
#include "shell/MainFrame.h"
#include "views/layout/GenRepView.h"
#include "views/layout/GenView.h"
#include "views/layout/GenWebView.h"
#include "views/layout/PageLayoutDocument.h"
#include "views/layout/RegisterViews.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>

namespace {

// Builds chart and report documents in memory from the same rows of sample boxes and notes, then
// pictures them at chosen zooms. The chart shot drives a view of its own on the stack, so
// everything it made is gone when it returns. The report shot hands its document over to the main
// window and has to close what it opened there. Both let waiting events run between a change to a
// window and the picture, so that the resulting layout and painting are in it.
void SettlePageShots()
{
    // Handling one event can post another, as a resize leads to a repaint, so further passes give
    // such followers their turn.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// A template because the chart and the report are both filled this way; Doc needs AddObject and
// must be accepted as the owner of the drawing objects.
template <typename Doc>
void AddSampleObjects(Doc& doc, int page, int top)
{
    const char* notes[] = {"Agnes Carver 1843-1911", "John Whitfield 1839-1902", "Married 1866 at St Mary's"};
    // The bound matches the three texts in notes, which i indexes.
    for (int i = 0; i < 3; ++i) {
        // Columns are 200 wide with gaps of 40: 80 to 280, 320 to 520 and 560 to 760. The note
        // starts at top + 110, which is 20 below the lower edge of the box.
        auto box = std::make_unique<CDrawObj>(PageRect{80 + 240 * i, top, 280 + 240 * i, top + 90}, &doc);
        box->m_nFirstPage = page;
        // Width and height repeat the extent of the rectangle, 200 by 90, so a change to one needs
        // the other.
        box->m_nWidth = 200;
        box->m_nHeight = 90;
        // The document takes ownership and box is empty afterwards, so its fields are set before
        // this.
        doc.AddObject(std::move(box));
        auto note = std::make_unique<CDrawAnnotate>(PageRect{80 + 240 * i, top + 110, 280 + 240 * i, top + 150},
            CLogFontEx(), &doc);
        note->m_text = QString::fromLatin1(notes[i]);
        note->m_nFirstPage = page;
        doc.AddObject(std::move(note));
    }
}

const ShotRegistration pageViewShots("page-view", [](const ShotContext&) {
    auto doc = std::make_unique<CGenDoc>();
    doc->m_nPagesAcross = 2;
    doc->m_nPagesDown = 1;
    AddSampleObjects(*doc, 1, 120);
    // Declared before the view, which keeps its address, so that the view is destroyed first. The
    // chart is reached through Doc() from here on.
    CPageLayoutDocument document(std::move(doc));
    CGenView view(&document);
    view.resize(900, 620);
    view.show();
    SettlePageShots();
    view.UpdateScrollSizes();
    view.Select(document.Doc()->GetObjects().at(0), false);
    view.ApplyZoomBox(CViewZoom::kBoxFitAll, QString(), true);
    SettlePageShots();
    SaveShot(&view, "page-view-fit-all");
    view.ApplyZoomBox(7, QString(), true); // 191 %
    // The point is the centre of the first box, which spans 80 to 280 across and 120 to 210 down.
    view.ScrollToDocPoint(QPoint(180, 165), 0, true);
    SettlePageShots();
    SaveShot(&view, "page-view-191-percent");

    // Print preview of the two pages.
    const auto previous = CGenView::SetDialogRunner([](QDialog& dialog) {
        // Takes the place of a modal run: the dialog is shown and pictured without waiting for a
        // user, then reported as rejected.
        dialog.resize(900, 700);
        dialog.show();
        SettlePageShots();
        SaveShot(&dialog, "page-view-print-preview");
        return int(QDialog::Rejected);
    });
    view.OnCommand(CGenView::kCmdPrintPreview);
    // The runner is static and shared by the views, so leaving this one in place would turn later
    // dialogs into shots too.
    CGenView::SetDialogRunner(previous);
});

const ShotRegistration reportViewShots("report-view", [](const ShotContext& context) {
    auto report = std::make_unique<CGenRepDoc>();
    report->m_title = QStringLiteral("Descendants of Agnes Carver");
    report->m_nPagesDown = 4;
    // The row moves down by 40 with each page, from 140 on page 1 to 260 on page 4, so the pages
    // can be told apart.
    for (int page = 1; page <= 4; ++page)
        AddSampleObjects(*report, page, 100 + 40 * page);
    // As the report generator leaves it: nothing to save yet.
    report->SetModifiedFlag(false);
    auto document = std::make_unique<CPageLayoutDocument>(std::move(report));
    // The cast gives null both when nothing was opened and when the view is of another type.
    auto* view = qobject_cast<CGenRepView*>(LayoutViews::OpenReportDocument(std::move(document)));
    if (!view) {
        SaveShot(nullptr, "report-view-two-pages");
        return;
    }
    if (QMdiSubWindow* sub = context.frame->mdiArea()->activeSubWindow())
        sub->showMaximized();
    // The maximised size has to take effect before the zoom is set.
    SettlePageShots();
    view->SetZoomFactor(0.45f, false, true);
    SettlePageShots();
    SaveShot(context.frame, "report-view-two-pages");
    context.frame->CloseView(view);
    SettlePageShots();

    // The web page window on three pages of a report.
    const QString folder = *context.scratch + QStringLiteral("/web");
    QDir().mkpath(folder);
    const char* names[] = {"A", "B", "C"};
    for (const char* name : names) {
        QFile page(folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".htm"));
        if (page.open(QIODevice::WriteOnly)) {
            // Each page carries the same link to B.htm, B itself included.
            page.write(QByteArray("<html><head><title>Carver family, page ") + name
                + "</title></head><body><h1>Descendants of Agnes Carver</h1><p>Page " + name
                + ".</p><p><b>Agnes Carver</b> was born in 1843 at Whitby and married John Whitfield in 1866."
                  "</p><p><a href=\"B.htm\">Next page</a></p></body></html>");
        }
    }
    QWidget* web = LayoutViews::OpenWebPages(folder + QStringLiteral("/A.htm"),
        {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    SettlePageShots();
    // The picture is of the whole main window, but a null goes in when the web page window did not
    // open, as for other failed shots.
    SaveShot(web ? static_cast<QWidget*>(context.frame) : nullptr, "web-page-view");
    if (web)
        context.frame->CloseView(web);
    SettlePageShots();
});

} // namespace
