// The zoom of a page view: the steps from 4 % to 2400 % (their factors
// follow the screen's pixels per inch, so that a step is a whole number of
// pixels per unit of a table), the zoom box of the main window's toolbar
// (list entries and typed percentages) and the fit factors (one page, all
// pages). Plain rules: the window applies what these compute.
//
// Guarantees:
//   * The step stays within -18 to 18 whatever is asked.
//   * The factor is held as a single-precision float and its percentage is
//     truncated, as the zoom box shows it (step 4 at 96 dpi is 191 %).
//   * A fit never divides by zero and never loops: rows and columns start
//     at one and every page count, paper size and window size gives an
//     answer (1.0 when there is nothing to fit).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class CViewZoom
{
public:
    static constexpr int kMaxStep = 18;
    // Zoom box list entries: 0 real size, 1 one page, 2 all pages, then
    // the step entries.
    enum : int { kBoxRealSize = 0, kBoxFitPage = 1, kBoxFitAll = 2, kBoxFirstStep = 3, kBoxEntries = 18 };

    explicit CViewZoom(int dpi = 96) : m_nDpi(dpi > 0 ? dpi : 96) {}

    // The table value of a step size 1 to 18.
    static int TableValue(int index);
    // The factor of a step at a screen resolution.
    static float FactorOfStep(int step, int dpi);
    // "%d%" of a factor, truncated.
    static QString ZoomText(float factor);
    // The step a list entry of the zoom box stands for at 96 dpi (none for
    // the real-size and fit entries and beyond the list).
    static std::optional<int> StepOfBoxEntry(int entry);
    // The texts of the zoom box list at a resolution after the three named
    // entries (fit texts are the window's own).
    static QStringList StepEntryTexts(int dpi);
    // A typed zoom: the leading integer percentage; none when it is 3 or
    // less (or not a number); above 2400 counts as 2400.
    static std::optional<float> TypedFactor(const QString& text);

    // Steps by delta from step (a step outside -18..18 means the current
    // one); the text and the box selection (-1) are updated.
    void ZoomByStep(int delta, int step);
    // Sets a factor; the step becomes the nearest table step not above it;
    // the text and the box selection stay.
    void SetZoomFactor(float factor);

    int Dpi() const { return m_nDpi; }
    int m_nStep = 0;
    int m_nHighestStep = 2;
    int m_nLowestStep = -2;
    float m_fZoom = 1.0f;
    QString m_zoomText;
    int m_nBoxSelection = 0;

private:
    int m_nDpi = 96;
};

// What the fit factors need to know of the view and its document; sizes
// in page units, the available size in device pixels.
struct FitInput {
    int clientWidth = 0, clientHeight = 0; // pixels
    int dpi = 96;
    int leftInset = 14, topInset = 14;
    int paperWidth = 850, paperHeight = 1100;
    int pageGap = 0;
    // Reports: the page count. Charts: the page grid, the printable size and
    // the pages' overlaps in page units.
    bool report = false;
    int pageCount = 1;
    int pagesAcross = 1, pagesDown = 1;
    int printableWidth = 800, printableHeight = 1050;
    int overlapX = 0, overlapY = 0;
};

// The factor of a fit mode: 1 one page, 2 all pages; 1.0 for any other.
float FitZoomFactor(int mode, const FitInput& in);
// The grid a report's pages take for the all-pages fit.
struct PageGrid {
    int columns = 1, rows = 1;
};
PageGrid FitPageGrid(const FitInput& in);
