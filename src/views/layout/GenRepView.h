// The report view: a report's printed pages, white with a frame and a
// shadow on grey, side by side in as many columns as fit the window at the
// zoom, row after row. It moves between pages, prints each page, and hands
// a report written as web pages to the web page window.
//
// Guarantees:
//   * Only the pages that meet the repainted area are drawn, into the
//     window's own buffer.
//   * Delete and cut hide the objects with undo and mark the report
//     modified; the hidden objects are gone once the report is saved.
//   * Going to page 0 or below does nothing; beyond the last page goes to
//     the last.
//   * A report that was never paginated (opened from a file, or written
//     outside a whole run) is paginated before its pages are counted;
//     every page, on the screen, on the printer and in the preview, is
//     drawn by the report itself as pagination laid it out.
#pragma once

#include "ui/SaveFileDialog.h"
#include "views/layout/GenView.h"

class CGenRepView : public CGenView
{
    Q_OBJECT
public:
    enum : int {
        kCmdFirstPage = 59648,
        kCmdLastPage = 59649,
        kCmdNextPage = 59650,
        kCmdPreviousPage = 59651,
        kCmdGoToPage = 34143,
    };

    explicit CGenRepView(CPageLayoutDocument* document, QWidget* parent = nullptr);

    bool IsCommandEnabled(int command) override;
    bool OnCommand(int command) override;
    QString CommandLabel(int command) override;

    int PageCount() const { return m_geometry.m_nPageCount; }
    int PageColumns() const { return m_geometry.m_nPageColumns; }
    int PageRows() const { return m_geometry.m_nPageRows; }
    // The first page shown at the scroll position.
    int CalcCurrentPage();
    int CurrentPage() const { return m_nCurrentPage; }
    void GoToPage(int page);
    // After a zoom: the columns, the scroll range, the clicked page kept.
    void ArrangePages();

    // A report whose options ask for web output is written as web pages and
    // shown in the web page window (or the browser, as the preferences say)
    // instead of its own window, which then closes. False when the report
    // does not ask for it.
    bool HandOffToWeb();
    bool IsHandedToWeb() const { return m_bWebSwitch; }

    // The report's save command: its name and type rules, the prompt (the
    // page view's path prompt when one is installed), the save. False when
    // cancelled or failed (the user was told why).
    bool SaveReport(bool replace);
    // The file types of a report's save, from the filters the report offers.
    static QList<SaveFileType> ReportSaveTypes(const QStringList& filters);
    // The file filters the last save prompt offered, the chosen one first.
    const QStringList& LastSaveFilters() const { return m_lastSaveFilters; }

protected:
    void showEvent(QShowEvent* event) override;
    void PaintPages(QPainter& painter, const QRect& clip) override;
    void RefreshAfterZoom(bool centreDrawing) override;
    void DrawPrintedPage(QPainter& painter, int page) override;
    void OnUpdate(QObject* sender, int hint, CDrawObj* object) override;

private:
    // Lays the report out again (wait cursor) and takes its page count.
    void PaginateReport();

    int m_nCurrentPage = 1;
    bool m_bWebSwitch = false;
    bool m_bShownOnce = false;
    QStringList m_lastSaveFilters;
};
