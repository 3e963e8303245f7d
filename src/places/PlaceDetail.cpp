#include "places/PlaceDetail.h"

namespace {

bool OnlyBlanksAndCommas(QStringView text)
{
    for (const QChar c : text) {
        if (!c.isSpace() && c != QLatin1Char(','))
            return false;
    }
    return true;
}

} // namespace

bool SplitPlaceDetail(QString& text, QString& detail, const QString& prefix)
{
    const qsizetype start = !prefix.isEmpty() && text.startsWith(prefix) ? prefix.size() : 0;
    qsizetype numberAt = -1; // a number at the start of a word, which may belong to the place
    qsizetype end = text.size();
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool wordStart = i == start || text.at(i - 1).isSpace() || text.at(i - 1) == QLatin1Char(',');
        if (c.isUpper()) {
            end = numberAt >= 0 ? numberAt : i;
            numberAt = -1;
            break;
        }
        if (c == QLatin1Char(',') || (wordStart && c.isLower()))
            numberAt = -1;
        else if (wordStart && c.isDigit())
            numberAt = i;
    }
    if (numberAt >= 0)
        end = numberAt;
    // The blank that separates the detail from the place belongs to neither.
    const qsizetype detailEnd = end > start && end < text.size() && text.at(end - 1).isSpace() ? end - 1 : end;
    const QStringView found = QStringView(text).sliced(start, detailEnd - start);
    if (found.isEmpty() || OnlyBlanksAndCommas(found))
        return false;
    detail = found.toString();
    text = text.left(start) + text.mid(end);
    return true;
}
