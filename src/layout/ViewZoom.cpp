/*
 * Turns zoom steps, zoom box entries, typed percentages and page sizes into zoom factors. One
 * falling table serves both directions: FactorOfStep divides the resolution by an entry to enlarge
 * and does the reverse to reduce, and SetZoomFactor searches the same table to get back from a
 * factor to a step. ZoomByStep and SetZoomFactor change the view's state, including the furthest
 * steps reached, which ZoomByStep falls back on. The fit functions work on a FitInput alone and
 * return their result without touching a view.
 */
#include "layout/ViewZoom.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Pixels per inch divided by these give the steps above 100 %, these
// divided by pixels per inch the steps below.
constexpr std::array<int, CViewZoom::kMaxStep> kZoomTable = {
    85, 72, 60, 50, 42, 35, 29, 24, 20, 17, 14, 12, 10, 8, 7, 6, 5, 4};

// The zoom box entries 3 to 17 at 96 pixels per inch.
constexpr std::array<int, 15> kBoxSteps = {18, 14, 12, 8, 4, 3, 1, 0, -1, -2, -4, -8, -12, -14, -18};

// Adding a half and truncating rounds correctly for values from zero up only; the callers pass
// quotients of positive numbers and square roots.
int RoundHalfUpZoom(double value)
{
    return int(value + 0.5);
}

} // namespace

int CViewZoom::TableValue(int index)
{
    index = std::clamp(index, 1, kMaxStep);
    return kZoomTable[size_t(index - 1)];
}

// At 96 dpi step 4 gives 96 / 50 = 1.92 and step -4 gives 50 / 96, about 0.52. The dpi is a
// divisor for negative steps, so it must not be zero.
float CViewZoom::FactorOfStep(int step, int dpi)
{
    step = std::clamp(step, -kMaxStep, kMaxStep);
    if (step == 0)
        return 1.0f;
    if (step > 0)
        return float(dpi) / float(TableValue(step));
    return float(TableValue(-step)) / float(dpi);
}

QString CViewZoom::ZoomText(float factor)
{
    // The float widened before the percentage is taken: 1.92f shows 191 %.
    return QStringLiteral("%1%").arg(int(double(factor) * 100.0));
}

std::optional<int> CViewZoom::StepOfBoxEntry(int entry)
{
    // Entry 3 is the first of the table and entry 10 its index 7, step 0 or 100 %.
    if (entry < kBoxFirstStep || entry >= kBoxFirstStep + int(kBoxSteps.size()))
        return std::nullopt;
    return kBoxSteps[size_t(entry - kBoxFirstStep)];
}

QStringList CViewZoom::StepEntryTexts(int dpi)
{
    QStringList texts;
    for (int step : kBoxSteps)
        texts.append(ZoomText(FactorOfStep(step, dpi)));
    return texts;
}

std::optional<float> CViewZoom::TypedFactor(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype digits = 0;
    // Stopping at nine digits keeps toInt within the range of an int. "150 %" gives 150 and "12.5"
    // gives 12; "-50" has no leading digit and so counts as 0.
    while (digits < trimmed.size() && digits < 9 && trimmed.at(digits).isDigit())
        ++digits;
    const int percent = digits ? trimmed.left(digits).toInt() : 0;
    if (percent <= 3)
        return std::nullopt;
    return float(std::min(percent, 2400)) * 0.01f;
}

void CViewZoom::ZoomByStep(int delta, int step)
{
    int s = (step > kMaxStep || step < -kMaxStep) ? m_nStep : step;
    s += delta;
    // Running past either end lands on the furthest step reached so far in that direction, not on
    // the end of the table.
    if (s > kMaxStep)
        s = m_nHighestStep;
    if (s < -kMaxStep)
        s = m_nLowestStep;
    // On a coarse screen the biggest steps would not grow: they are passed.
    while (s != 0 && s > -kMaxStep && s < kMaxStep && TableValue(std::abs(s)) > m_nDpi)
        s += delta > 0 ? 1 : -1;
    // The extremes take the step finally landed on, after any were passed. At 72 dpi a move from 0
    // to 1 meets 85, which is more than 72, and ends on 2.
    m_nStep = s;
    m_nHighestStep = std::max(m_nHighestStep, s);
    m_nLowestStep = std::min(m_nLowestStep, s);
    m_fZoom = FactorOfStep(s, m_nDpi);
    m_zoomText = ZoomText(m_fZoom);
    m_nBoxSelection = -1;
}

void CViewZoom::SetZoomFactor(float factor)
{
    // Written as a negation so that a NaN is turned away together with zero and negative factors.
    if (!(factor > 0.0f))
        return;
    m_fZoom = factor;
    if (factor == 1.0f) {
        m_nStep = 0;
        return;
    }
    // Undoes FactorOfStep: 1.92 at 96 dpi gives 50, step 4. Rounding is needed because a float
    // factor rarely divides back to an exact whole number. A value between entries takes the next
    // smaller one: 2.0 gives 48, then 42, step 5.
    const int v = factor > 1.0f ? RoundHalfUpZoom(m_nDpi / double(factor)) : RoundHalfUpZoom(m_nDpi * double(factor));
    // Stays at the last step when the value is below the smallest table entry.
    int i = kMaxStep;
    for (int index = 1; index <= kMaxStep; ++index) {
        if (TableValue(index) <= v) {
            i = index;
            break;
        }
    }
    if (factor > 1.0f) {
        m_nStep = i;
        m_nHighestStep = std::max(m_nHighestStep, i);
    } else {
        m_nStep = -i;
        m_nLowestStep = std::min(m_nLowestStep, -i);
    }
}

namespace {

struct FitArea {
    double width = 0, height = 0;
};

// Page units are hundredths of an inch: 960 pixels at 96 dpi become 1000.
FitArea AvailableArea(const FitInput& in)
{
    const int dpi = in.dpi > 0 ? in.dpi : 96;
    return {in.clientWidth * 100.0 / dpi, in.clientHeight * 100.0 / dpi};
}

double SafeQuotient(double a, double b)
{
    return b > 0 ? a / b : 1.0;
}

} // namespace

PageGrid FitPageGrid(const FitInput& in)
{
    const FitArea area = AvailableArea(in);
    const int n = std::max(1, in.pageCount);
    const double g = in.pageGap;
    const double w = std::max(1.0, in.paperWidth + g);
    const double h = std::max(1.0, in.paperHeight + g);
    // Each page is counted with a gap after it, so the area gets one gap more to make up for the
    // last page, which has none.
    const double aw = std::max(1.0, area.width - 2.0 * in.leftInset + g);
    const double ah = std::max(1.0, area.height - 2.0 * in.topInset + g);
    PageGrid grid;
    // Rows and columns start at one, so that the growing below always
    // reaches the page count.
    grid.columns = std::max(1, RoundHalfUpZoom(std::sqrt(n * h / w * aw / ah)));
    grid.rows = std::max(1, RoundHalfUpZoom(std::sqrt(n * w / h * ah / aw)));
    // Rounding can leave too few cells: seven such pages also get 3 x 2, and a column is added.
    // The product is taken in 64 bits so that it cannot overflow.
    while (qint64(grid.columns) * grid.rows < n) {
        if (in.paperWidth >= in.paperHeight)
            ++grid.rows;
        else
            ++grid.columns;
    }
    return grid;
}

float FitZoomFactor(int mode, const FitInput& in)
{
    const FitArea area = AvailableArea(in);
    // The smaller of the two ratios wins, so that the page fits in both directions.
    if (mode == 1) {
        return float(std::min(SafeQuotient(area.width, in.paperWidth + 2.0 * in.leftInset),
            SafeQuotient(area.height, in.paperHeight + 2.0 * in.topInset)));
    }
    if (mode != 2)
        return 1.0f;
    const double g = in.pageGap;
    if (in.report) {
        const PageGrid grid = FitPageGrid(in);
        const double height = grid.rows * double(in.paperHeight) + (grid.rows - 1) * g + 2.0 * in.topInset;
        const double width = grid.columns * double(in.paperWidth) + (grid.columns - 1) * g + 2.0 * in.leftInset;
        return float(std::min(SafeQuotient(area.height, height), SafeQuotient(area.width, width)));
    }
    const int down = std::max(1, in.pagesDown);
    const int across = std::max(1, in.pagesAcross);
    // Each page after the first adds its printable size less gap and overlap; one page counts with
    // its full paper size. With a single page this equals mode 1.
    const double height = (in.printableHeight - g - in.overlapY) * (down - 1) + 2.0 * in.topInset + in.paperHeight;
    const double width = (in.printableWidth - g - in.overlapX) * (across - 1) + 2.0 * in.leftInset + in.paperWidth;
    return float(std::min(SafeQuotient(area.height, height), SafeQuotient(area.width, width)));
}
