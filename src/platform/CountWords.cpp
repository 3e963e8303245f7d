/*
 * Replaces each {{one|many}} choice in a text with the word that fits its count, taking the counts
 * in order.
 */
#include "platform/CountWords.h"

QString ChooseCountWords(const QString& text, std::initializer_list<long long> counts)
{
    static const QLatin1String open("{{");
    static const QLatin1String close("}}");
    QString out;
    out.reserve(text.size());
    const long long* count = counts.begin();
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = text.indexOf(open, from);
        const qsizetype bar = start < 0 ? -1 : text.indexOf(QLatin1Char('|'), start + open.size());
        const qsizetype end = bar < 0 ? -1 : text.indexOf(close, bar + 1);
        // A missing bar or closing mark also ends up here, and the rest is copied unchanged.
        if (end < 0) {
            out += QStringView(text).mid(from);
            return out;
        }
        out += QStringView(text).mid(from, start - from);
        // The last count serves any further choices: {1, 3} over three choices gives 1, 3, 3. An
        // empty list gives 0, hence the second word.
        const long long n = count != counts.end() ? *count : (counts.size() > 0 ? *(counts.end() - 1) : 0);
        if (count != counts.end())
            ++count;
        if (n == 1 || n == -1)
            out += QStringView(text).mid(start + open.size(), bar - start - open.size());
        else
            out += QStringView(text).mid(bar + 1, end - bar - 1);
        from = end + close.size();
    }
}
