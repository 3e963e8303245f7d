#include "foundation/Phonetic.h"

#include "foundation/TextFolding.h"

#include <QHash>

namespace {

// The key is computed on at most this many letters of the name.
constexpr qsizetype kMaxKeyLetters = 249;

// Beginnings of names respelled as they sound; the vowels in the patterns
// stand for the vowel classes the key has already reduced to A and E.
void RewriteBeginning(QString& text)
{
    struct Beginning
    {
        QStringView pattern;
        qsizetype from; // 0-based positions from..to get the letter
        qsizetype to;
        char16_t letter;
    };
    static constexpr Beginning kBeginnings[] = {
        {u"ANG", 2, 2, u'J'},  {u"ESTH", 3, 3, u'T'}, {u"CHR", 0, 1, u'K'},
        {u"GEA", 0, 0, u'J'},  {u"GN", 0, 0, u'N'},   {u"HA", 0, 0, u'A'},
        {u"HE", 0, 0, u'E'},   {u"KN", 0, 0, u'N'},   {u"PF", 0, 0, u'F'},
        {u"PN", 0, 0, u'N'},   {u"PS", 0, 0, u'S'},   {u"SCH", 1, 2, u'S'},
        {u"THAM", 1, 1, u'A'}, {u"THER", 1, 1, u'E'}, {u"WR", 0, 0, u'R'},
        {u"X", 0, 0, u'S'},
    };
    for (const Beginning& b : kBeginnings) {
        if (text.startsWith(b.pattern)) {
            for (qsizetype p = b.from; p <= b.to; ++p)
                text[p] = QChar(b.letter);
            return;
        }
    }
}

// Replaces occurrences from the left while the first one found is not at
// the start of the name; a pattern found at the start stops the rewriting.
void ReplaceNotAtStart(QString& text, QStringView pattern, QStringView replacement)
{
    for (;;) {
        const qsizetype p = text.indexOf(pattern);
        if (p <= 0)
            return;
        text.replace(p, pattern.size(), replacement.toString());
    }
}

void RewriteSounds(QString& text)
{
    struct Sound
    {
        QStringView pattern;
        QStringView replacement;
        bool notAtStart;
    };
    static constexpr Sound kSounds[] = {
        {u"DG", u"JJ", true},   {u"CE", u"SE", false}, {u"TEA", u"SEA", true},
        {u"D", u"T", false},    {u"NST", u"NSS", true}, {u"AV", u"AF", false},
        {u"EV", u"EF", false},  {u"Q", u"G", false},   {u"Z", u"S", false},
        {u"M", u"N", false},    {u"KS", u"XX", true},  {u"PB", u"BB", false},
        {u"PH", u"FF", false},  {u"SCH", u"SSH", true}, {u"AW", u"AA", false},
        {u"EW", u"EA", false},
    };
    for (const Sound& s : kSounds) {
        if (!text.contains(s.pattern))
            continue;
        if (s.notAtStart)
            ReplaceNotAtStart(text, s.pattern, s.replacement);
        else
            text.replace(s.pattern.toString(), s.replacement.toString());
    }
}

void RewriteEnding(QString& text)
{
    const qsizetype n = text.size();
    if (n > 3) {
        if (text.endsWith(u"GENE"))
            text[n - 4] = u'J';
        else if (text.endsWith(u"RGE") || text.endsWith(u"AGE"))
            text[n - 2] = u'J';
    }
    if (n > 2 && text.endsWith(u'S') && text.at(n - 2) != u'A' && text.at(n - 2) != u'E')
        text.chop(1);
}

// Removes every occurrence of the letters after the first character.
void RemoveAfterFirst(QString& text, QStringView letters)
{
    if (text.isEmpty())
        return;
    QString kept(text.front());
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (!letters.contains(text.at(i)))
            kept += text.at(i);
    }
    text = kept;
}

QString ComputePhoneticKey(QStringView name)
{
    QString folded;
    RemoveCombiningMarks(name, folded);

    QString text;
    for (QChar c : std::as_const(folded)) {
        if (text.size() == kMaxKeyLetters)
            break;
        if (c.isLetter())
            text += c.toUpper();
    }

    for (QChar& c : text) {
        if (c == u'I' || c == u'Y')
            c = u'E';
        else if (c == u'O' || c == u'U')
            c = u'A';
    }
    RewriteBeginning(text);
    RewriteSounds(text);
    RewriteEnding(text);

    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'C' && !(i + 1 < text.size() && text.at(i + 1) == u'H'))
            text[i] = u'K';
    }
    if (text.contains(u"TH"))
        text.replace(QStringLiteral("TH"), QStringLiteral("DD"));
    RemoveAfterFirst(text, u"H");

    QString collapsed;
    for (QChar c : std::as_const(text)) {
        if (collapsed.isEmpty() || collapsed.back() != c)
            collapsed += c;
    }
    text = collapsed;

    while (text.size() >= 3 && text.endsWith(u"GT"))
        text.replace(text.size() - 2, 2, QStringLiteral("T"));
    while (text.size() >= 3 && text.endsWith(u"NT"))
        text.replace(text.size() - 2, 2, QStringLiteral("T"));

    RemoveAfterFirst(text, u"AE");
    if (text.startsWith(u'E'))
        text[0] = u'A';

    text.truncate(4);
    return text.leftJustified(4, u' ');
}

} // namespace

bool RemoveCombiningMarks(QStringView input, QString& output)
{
    bool removed = false;
    output = FoldAccents(input, &removed);
    return removed;
}

const QString& PhoneticKey(QStringView name)
{
    thread_local QString key;
    // Names repeat (surnames, common given names): the keys of short names
    // already made are kept, a bounded number of them, per thread.
    constexpr qsizetype kKeptKeys = 4096;
    constexpr qsizetype kKeptLength = 64;
    thread_local QHash<QString, QString> made;
    if (name.size() > kKeptLength) {
        key = ComputePhoneticKey(name);
        return key;
    }
    const QString text = name.toString();
    const auto found = made.constFind(text);
    if (found != made.cend()) {
        key = *found;
        return key;
    }
    key = ComputePhoneticKey(name);
    if (made.size() >= kKeptKeys)
        made.clear();
    made.insert(text, key);
    return key;
}

QString& SoundexCode(QString& out, QStringView name)
{
    static constexpr char kDigits[] = "01230120022455012623010202";
    out.clear();
    QString folded;
    RemoveCombiningMarks(name, folded);
    const QString text = folded.toUpper();

    qsizetype i = 0;
    while (i < text.size() && !text.at(i).isLetter())
        ++i;
    if (i == text.size())
        return out;
    out = QStringLiteral("0000");
    out[0] = text.at(i);

    int digits = 0;
    for (++i; i < text.size() && digits < 3; ++i) {
        const QChar c = text.at(i);
        if (!c.isLetter() || c == text.at(i - 1))
            continue;
        // Letters outside A-Z (other scripts) count like vowels.
        const char digit = (c >= u'A' && c <= u'Z') ? kDigits[c.unicode() - u'A'] : '0';
        if (digit != '0')
            out[++digits] = QChar(digit);
    }
    return out;
}
