// The chart window: a generated or opened chart on its pages, drawn from a
// cached picture of the window, zoomed, scrolled, printed and previewed by
// the page view, with the chart's own commands: lay the chart out again,
// open the record of the person in the selected box, and save it as a chart
// file or a picture (by the extension chosen).
//
// Guarantees:
//   * The cached picture is drawn again whenever anything it shows changed:
//     the zoom, the scroll position, the window's size, an object's place,
//     size or visibility, or a new layout. The selection is drawn over it.
//   * Only one chart drawing runs at a time in the program; a paint that
//     arrives while one runs draws nothing, and the mark is cleared on every
//     way out of a drawing, so a failed drawing never stops later ones.
//   * Commands are enabled only when they can act.
#pragma once

#include "charts/GenerationLayout.h"
#include "views/layout/GenView.h"

#include <QPixmap>
#include <QPointer>

#include <memory>

class CChartObjectDlg;
class CChartSizeDialog;
class CChartOptionsDoc;
class CGenChartDoc;

class CGenChartView : public CGenView
{
    Q_OBJECT
public:
    enum : int {
        kCmdObjectProperties = 32854,
        kCmdOpenPerson = 32878,
        kCmdRelayout = 34187,
        kCmdHideEndBoxes = 34157,
        kCmdHidePartnerBoxes = 34241,
        kCmdFitChart = 34158,
    };

    explicit CGenChartView(CPageLayoutDocument* document, QWidget* parent = nullptr);
    ~CGenChartView() override;

    CGenChartDoc* Chart() const;

    bool IsCommandEnabled(int command) override;
    bool OnCommand(int command) override;
    QString CommandLabel(int command) override;

    // Whether paints go through the cached picture (on by default).
    void SetUseCache(bool use) { m_bUseCache = use; m_cache = QPixmap(); }
    // Draws the window's picture as a paint would, into an image (tests and
    // the benchmark).
    QImage RenderViewport();
    // Whether a chart drawing is running in the program.
    static bool IsDrawing();

    // Lays the chart out again and shows it, with the progress window and
    // its Cancel (a cancel closes the window).
    bool Relayout();
    // Runs a layout the chart is waiting for (boxes hidden, shown again or
    // deleted since its last layout), with the progress window; a paint that
    // finds one pending queues it. False when it was cancelled or failed.
    bool LayOutPendingChart();
    // Deleting boxes marks the chart for a layout at its next paint.
    void DeleteSelection() override;
    // Opens the record of the individual in the one selected box.
    bool OpenSelectedPerson();
    // A double click: a box of a person opens the person's record, any
    // other object its properties.
    void OpenObject(CDrawObj& object) override;
    // Shows the one selected object in the object properties dialog (made
    // on first use, kept with the view).
    bool ShowObjectProperties();
    CChartObjectDlg* ObjectDialog() const;
    // The chart's own properties (its size, persons and pages) in the
    // chart properties dialog (made on first use, kept with the view).
    bool ShowChartProperties();
    CChartSizeDialog* ChartDialog() const;
    // Hides the boxes that end a line with nothing shown below or beside
    // them (kCmdHideEndBoxes), or the partner boxes with at most one
    // further family and nothing shown below them (kCmdHidePartnerBoxes):
    // those of the selection, or of the whole chart when nothing is
    // selected. Undo shows them again. The number hidden.
    int HideBoxesOfGroups(int command);
    // Fits the chart's frame and extent to its boxes where they stand; a
    // circular chart is fitted to the rings drawn at the next paint.
    bool FitChart();
    // Shrinks a circular chart's extent to the rings its boxes fill and
    // moves the centre with it; false when there was nothing to fit.
    bool FitCircularChart();
    bool FitRequested() const { return m_bFitRequest; }
    // Selecting shows the one selected object in the open properties dialog.
    void Select(CDrawObj* object, bool add) override;
    // The pages (from 1) a rectangle in page units touches.
    ChartPageRange GetPageRange(const PageRect& rect) const;

    // Draws the chart part of a printed page: the links and the time scale
    // over the objects.
    void DrawPrintedPage(QPainter& painter, int page) override;
    // The object under a point of the window: in a circular chart the box
    // whose ring sector holds it.
    CDrawObj* ObjectAtDevicePoint(QPoint device, int* page = nullptr) const override;

protected:
    // The chart's own commands in the right button's menu: open the
    // person's record, lay the chart out again, hide end and partner
    // boxes, fit the chart to its boxes, the properties.
    QList<int> ContextCommands() const override;
    // Save As: the name proposed from the chart's file, else from its title
    // and the chart file type used last ("LastChartType"); the type chosen
    // (chart file or picture) is remembered for the next time.
    bool SaveChartAs();
    // The first showing scrolls the chart's first key person to the middle.
    void showEvent(QShowEvent* event) override;
    void PaintPages(QPainter& painter, const QRect& clip) override;
    void OnUpdate(QObject* sender, int hint, CDrawObj* object) override;
    // The handles of a circular chart's boxes stand on their ring sectors'
    // corners and middles.
    void DrawSelection(QPainter& painter) override;

private:
    void PaintChart(QPainter& painter, const QRect& clip);
    quint64 CacheKey() const;
    // After a command that may have hidden, shown or deleted boxes: a chart
    // waiting for its layout is marked as changed and drawn again.
    void NoteChartChanged();
    // Whether the chart can be laid out again (made from a database whose
    // family graph is still behind its boxes).
    bool CanLayOutAgain() const;

    bool m_bLayoutQueued = false;
    bool m_bCloseQueued = false;

    QPointer<CChartObjectDlg> m_objectDialog;
    QPointer<CChartSizeDialog> m_chartDialog;
    bool m_bFitRequest = false;
    bool m_bUseCache = true;
    bool m_bShownOnce = false;
    QPixmap m_cache;
    quint64 m_nCacheKey = 0;
};
