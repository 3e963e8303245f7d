#include "foundation/TextFolding.h"

#include "platform/db/Collation.h"

#include <QChar>

#include <algorithm>

// The letters without a decomposition and the accents to drop come from the
// database collation, so a search form or sound key folds a name exactly as
// the name indexes compare it.
QString FoldAccents(QStringView text, bool* marksRemoved)
{
    // Plain ASCII has no decomposition, accent, other digit or folded
    // letter: it stays as it is (most names are in it, and this is on the
    // path of every search form and sound key).
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        if (marksRemoved)
            *marksRemoved = false;
        return text.toString();
    }
    bool removed = false;
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        char32_t c = decomposed.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < decomposed.size()
            && decomposed.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(decomposed.at(i), decomposed.at(i + 1));
            ++i;
        }
        if (IsCombiningAccent(c)) {
            removed = true;
            continue;
        }
        if (QChar::category(c) == QChar::Number_DecimalDigit) {
            const int value = QChar::digitValue(c);
            if (value >= 0 && value <= 9) {
                out.append(QChar(u'0' + value));
                continue;
            }
        }
        bool diacritic = false;
        const QStringView base = FoldBaseLetter(c, &diacritic);
        if (!base.isEmpty()) {
            out.append(base);
            removed = removed || diacritic;
            continue;
        }
        if (c > 0xFFFF) {
            const char16_t pair[2] = {QChar::highSurrogate(c), QChar::lowSurrogate(c)};
            out.append(QStringView(pair, 2));
        } else {
            out.append(QChar(char16_t(c)));
        }
    }
    if (marksRemoved)
        *marksRemoved = removed;
    return out;
}
