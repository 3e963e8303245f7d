#include "reports/HeaderFooterPlacement.h"

#include <algorithm>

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
    // Digits of the ASCII range are read here; others as the text reads them.
    const QStringView digits = QStringView(firstPageNumberText).mid(at, end - at);
    int first = 0;
    if (digits.isEmpty())
        first = 1;
    else if (std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        for (const QChar c : digits)
            first = first * 10 + (c.unicode() - u'0');
    else
        first = digits.toInt();
    return page + first - 1;
}

namespace {

constexpr QStringView kPageField = u"\\chpgn";

// Where the page field is from the position on, or -1: found by its 'g',
// which the control words a part is made of hardly have.
qsizetype FindPageField(QStringView text, qsizetype from)
{
    for (qsizetype g = text.indexOf(u'g', from + 4); g >= 0; g = text.indexOf(u'g', g + 1)) {
        if (text.mid(g - 4, kPageField.size()) == kPageField)
            return g - 4;
    }
    return -1;
}

} // namespace

QString PageFieldsShown(const QString& part, const QString& firstPageNumberText, int page, QString& number)
{
    static constexpr QStringView kField = kPageField;
    const QStringView text(part);
    qsizetype at = FindPageField(text, 0);
    // Most parts of a page hold no page field.
    if (at < 0)
        return part;
    if (number.isNull())
        number = QString::number(ShownPageNumber(firstPageNumberText, page));
    QString shown;
    shown.reserve(part.size() + number.size());
    qsizetype from = 0;
    for (; at >= 0; at = FindPageField(text, from)) {
        shown += text.mid(from, at - from);
        shown += number;
        from = at + kField.size();
    }
    shown += text.mid(from);
    return shown;
}

QString WithPageNumber(QString part, const QString& firstPageNumberText, int page)
{
    QString number;
    return PageFieldsShown(part, firstPageNumberText, page, number);
}
