#include "reports/HeaderFooterPlacement.h"

namespace {

constexpr int kGap = 25;

} // namespace

HeaderFooterPlace PlaceHeader(int partHeight, int topMargin)
{
    if (topMargin < partHeight + 2 * kGap)
        return {kGap, partHeight + 2 * kGap};
    return {topMargin - kGap - partHeight, topMargin};
}

HeaderFooterPlace PlaceFooter(int partHeight, int bottomMargin, int paperHeight)
{
    if (bottomMargin < partHeight + 2 * kGap)
        return {paperHeight - kGap - partHeight, partHeight + 2 * kGap};
    return {paperHeight - bottomMargin + kGap, bottomMargin};
}

int ShownPageNumber(const QString& firstPageNumberText, int page)
{
    qsizetype at = 0;
    while (at < firstPageNumberText.size() && !firstPageNumberText[at].isDigit())
        ++at;
    qsizetype end = at;
    // At most nine digits, so the number stays an int.
    while (end < firstPageNumberText.size() && end - at < 9 && firstPageNumberText[end].isDigit())
        ++end;
    const int first = end > at ? firstPageNumberText.mid(at, end - at).toInt() : 1;
    return page + first - 1;
}

QString WithPageNumber(QString part, const QString& firstPageNumberText, int page)
{
    // Most parts of a page hold no page field.
    if (!part.contains(QLatin1String("\\chpgn")))
        return part;
    return part.replace(QLatin1String("\\chpgn"), QString::number(ShownPageNumber(firstPageNumberText, page)));
}
