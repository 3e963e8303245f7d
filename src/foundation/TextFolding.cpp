#include "foundation/TextFolding.h"

#include <QChar>

namespace {

bool IsDroppedMark(char32_t c)
{
    return c >= 0x0300 && c <= 0x036F;
}

// Letters whose diacritic is part of the letter (no decomposition), and
// ligature letters. `stroke` marks the former: folding them takes a mark off.
struct LetterFold
{
    char16_t letter;
    const char16_t* replacement;
    bool stroke;
};

constexpr LetterFold kLetterFolds[] = {
    {u'\u00C6', u"AE", false}, // Æ
    {u'\u00D0', u"D", true},   // Ð (eth, written like D with stroke)
    {u'\u00D8', u"O", true},   // Ø
    {u'\u00DE', u"TH", false}, // Þ
    {u'\u00DF', u"ss", false}, // ß
    {u'\u00E6', u"ae", false}, // æ
    {u'\u00F0', u"d", true},   // ð
    {u'\u00F8', u"o", true},   // ø
    {u'\u00FE', u"th", false}, // þ
    {u'\u0110', u"D", true},   // Đ
    {u'\u0111', u"d", true},   // đ
    {u'\u0131', u"i", true},   // ı (dotless i)
    {u'\u0141', u"L", true},   // Ł
    {u'\u0142', u"l", true},   // ł
    {u'\u0152', u"OE", false}, // Œ
    {u'\u0153', u"oe", false}, // œ
    {u'\u1E9E', u"SS", false}, // ẞ
};

const LetterFold* FindLetterFold(char32_t c)
{
    for (const LetterFold& fold : kLetterFolds) {
        if (fold.letter == c)
            return &fold;
    }
    return nullptr;
}

} // namespace

QString FoldAccents(QStringView text, bool* marksRemoved)
{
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
        if (IsDroppedMark(c)) {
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
        if (const LetterFold* fold = FindLetterFold(c)) {
            out.append(QStringView(fold->replacement));
            removed = removed || fold->stroke;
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
