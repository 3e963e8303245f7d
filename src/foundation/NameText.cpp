#include "foundation/NameText.h"

#include "foundation/AsciiChars.h"
#include "foundation/Phonetic.h"

#include <algorithm>
#include <array>

#include "prefs/OptionsDoc.h"

namespace {

bool IsBlank(QChar c)
{
    return c.isSpace();
}

void TrimRight(QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && IsBlank(text.at(n - 1)))
        --n;
    text.truncate(n);
}

QString TrimmedLeft(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && IsBlank(text.at(i)))
        ++i;
    return text.mid(i).toString();
}

bool IsNameWordBreak(QChar c)
{
    static constexpr QStringView kBreaks = u"()-{}[]/\\<>,.;!@#$%&*_|?+=\"";
    return c.isSpace() || c == QChar(0xFFA0) || kBreaks.contains(c);
}

bool IsRomanNumeralLetter(QChar c)
{
    return c == u'X' || c == u'V' || c == u'I';
}

bool IsApostrophe(QChar c)
{
    return c == u'\'' || c == QChar(0x2019);
}

// Start of the run of ASCII digits that ends the text (the text's size when
// it does not end with a digit).
qsizetype TrailingDigitsStart(QStringView text)
{
    qsizetype start = text.size();
    while (start > 0 && IsAsciiDigit(text.at(start - 1)))
        --start;
    return start;
}

// Adds one to a decimal number written in ASCII digits, of any length.
QString IncrementDecimal(QStringView digits)
{
    qsizetype first = 0;
    while (first < digits.size() && digits.at(first) == u'0')
        ++first;
    QString value = digits.mid(first).toString();
    for (qsizetype i = value.size() - 1; i >= 0; --i) {
        if (value.at(i) != u'9') {
            value[i] = QChar(value.at(i).unicode() + 1);
            return value;
        }
        value[i] = u'0';
    }
    return QStringLiteral("1") + value;
}

} // namespace

void CapitaliseName(QString& name)
{
    int count = 0; // characters of the current word seen so far
    qsizetype wordStart = 0;
    bool lowered = false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (IsNameWordBreak(c)) {
            count = 0;
            continue;
        }
        if (count == 0) {
            wordStart = i;
            name[i] = c.toUpper();
        } else if (c.isUpper()) {
            // "MacDonald" written so by the user keeps its capital, but not
            // once the name has been found to be in capitals throughout.
            const bool macCapital =
                count == 3 && !lowered && QStringView(name).mid(wordStart, 3) == u"Mac";
            const bool romanNumeral = IsRomanNumeralLetter(c) && IsRomanNumeralLetter(name.at(i - 1));
            if (!macCapital && !romanNumeral) {
                name[i] = c.toLower();
                lowered = true;
            }
        }
        ++count;
        if (count == 2) {
            const QChar first = name.at(wordStart);
            const QChar second = name.at(i);
            if ((first == u'M' && second == u'c') || (first == u'O' && IsApostrophe(second)))
                count = 0; // "McDonald", "O'Brien": the next letter starts a word
        }
    }
    name.replace(QStringLiteral(" Or "), QStringLiteral(" or "));
    name.replace(QStringLiteral(" Of "), QStringLiteral(" of "));
    name.replace(QStringLiteral(" The "), QStringLiteral(" the "));
    name.replace(QStringLiteral(" And "), QStringLiteral(" and "));
}

void EscapeNameSlashes(QString& name)
{
    // Most names have no literal slash: one look for its backslash spares
    // the two searches.
    if (!name.contains(u'\\'))
        return;
    name.replace(QStringLiteral(" \\/ "), QStringLiteral("#TMRSLSH3#"));
    name.replace(QStringLiteral("\\/"), QStringLiteral("#TMRSLSH1#"));
}

void UnescapeNameSlashes(QString& name)
{
    if (name.contains(u'#')) {
        name.replace(QStringLiteral("#TMRSLSH1#"), QStringLiteral("/"));
        name.replace(QStringLiteral("#TMRSLSH3#"), QStringLiteral(" / "));
    }
    name = name.trimmed();
}

int ExtractIdFromDisplayName(QString& name, const DisplayNameIdOptions& options)
{
    QString text = name;
    TrimRight(text);
    bool found = false;
    int id = 0;
    while (text.size() >= 2) { // one pass; break goes to the whole-number test
        // A life span "(1800-1870)" shown last.
        if (options.nameYearRange && text.endsWith(u')')) {
            const qsizetype open = text.lastIndexOf(u'(');
            const qsizetype dash = text.lastIndexOf(u'-');
            if (open > 0 && open < dash) {
                bool digit = false;
                for (qsizetype i = open + 1; i < text.size() - 1 && !digit; ++i)
                    digit = IsAsciiDigit(text.at(i));
                if (digit) {
                    text = text.left(open).trimmed();
                    name = text;
                }
            }
        }
        const QString& suffix = options.suffix;
        if (!suffix.isEmpty() && text.size() > suffix.size()) {
            if (!text.endsWith(suffix))
                break;
            if (!IsAsciiDigit(text.at(text.size() - suffix.size() - 1)))
                break;
            text.chop(suffix.size());
        }
        if (text.isEmpty() || !IsAsciiDigit(text.back()))
            break;
        const qsizetype start = TrailingDigitsStart(text);
        // A text that is only a number is a typed record number, not a name
        // with a number behind it: it is left whole for the test below.
        if (start == 0)
            break;
        bool ok = false;
        const int number = QStringView(text).mid(start).toInt(&ok);
        if (!ok)
            break; // too many digits for a record number
        qsizetype cut = start;
        if (cut > 0 && text.at(cut - 1) == u'R')
            --cut;
        if (cut > 0 && text.at(cut - 1) == u' ')
            --cut;
        text.truncate(cut);
        if (!options.prefix.isEmpty() && text.endsWith(options.prefix))
            text.chop(options.prefix.size());
        name = text.trimmed();
        found = true;
        id = options.idNumbers ? number : 0;
        break;
    }
    if (!found) {
        const QString whole = name.trimmed();
        bool ok = false;
        const int number = whole.toInt(&ok, 10);
        if (ok && number > 0 && whole == QString::number(number))
            id = number;
    }
    return id;
}

DisplayNameIdOptions CurrentDisplayNameIdOptions()
{
    const COptionsDoc& prefs = GetOptionsDoc();
    DisplayNameIdOptions options;
    options.idNumbers = prefs.IDNumbers != 0;
    options.nameYearRange = prefs.NameYearRange != 0;
    options.prefix = prefs.IDNumbersPrefix;
    options.suffix = prefs.IDNumbersSuffix;
    return options;
}

int ExtractIdFromDisplayName(QString& name)
{
    return ExtractIdFromDisplayName(name, CurrentDisplayNameIdOptions());
}

void StripTrailingNumberInParens(QString& text)
{
    if (text.size() <= 3 || !text.endsWith(u')'))
        return;
    const qsizetype start = TrailingDigitsStart(QStringView(text).first(text.size() - 1));
    if (start == text.size() - 1 || start == 0 || text.at(start - 1) != u'(')
        return;
    text.truncate(start - 1);
    TrimRight(text);
}

bool StripTrailingParenthesis(QString& text)
{
    if (!text.endsWith(u')'))
        return false;
    const qsizetype open = text.lastIndexOf(u'(');
    if (open <= 0)
        return false;
    static constexpr QStringView kAllowed = u"123456-";
    for (qsizetype i = open + 1; i < text.size() - 1; ++i) {
        if (!kAllowed.contains(text.at(i)))
            return false;
    }
    text.truncate(open);
    TrimRight(text);
    return true;
}

void IncrementNameSuffix(QString& text)
{
    if (text.isEmpty()) {
        text = QStringLiteral("1");
        return;
    }
    const qsizetype start = TrailingDigitsStart(text);
    if (start == text.size()) {
        text += QStringLiteral(" 2");
        return;
    }
    text = text.left(start) + IncrementDecimal(QStringView(text).mid(start));
}

QString& ShortenTitle(QString& out, QStringView title)
{
    out.clear();
    if (title.isEmpty())
        return out;
    QString text = title.toString();

    // "Main title: subtitle" keeps the main title, but a web address is no title.
    const qsizetype colon = text.indexOf(u':');
    if (colon > 7 && text.size() - colon - 1 >= 7) {
        const QStringView before = QStringView(text).first(colon);
        const bool webAddress = before.endsWith(u"http", Qt::CaseInsensitive)
                                || before.endsWith(u"https", Qt::CaseInsensitive);
        if (!webAddress) {
            out = text.left(colon);
            return out;
        }
    }

    static constexpr std::array<QStringView, 7> kLeadingWords = {
        u"A ", u"An ", u"The ", u"Records of the ", u"Town of ", u"City of ", u"County of "};
    for (QStringView words : kLeadingWords) {
        if (text.startsWith(words, Qt::CaseInsensitive)) {
            text.remove(0, words.size());
            break;
        }
    }

    const qsizetype open = text.indexOf(u'(');
    if (open > 5) {
        const qsizetype close = text.indexOf(u')', open + 1);
        if (close >= 0 && close - open > 10) {
            QString before = text.left(open);
            TrimRight(before);
            const QString after = TrimmedLeft(QStringView(text).mid(close + 1));
            static constexpr QStringView kNoBlankBefore = u",;:.?!";
            text = before;
            if (!after.isEmpty() && !kNoBlankBefore.contains(after.front()))
                text += u' ';
            text += after;
        }
    }
    out = text;
    return out;
}

QString& FormatInitials(QString& out, QStringView text)
{
    out.clear();
    bool atWordStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u' ') {
            atWordStart = true;
            continue;
        }
        if (atWordStart) {
            out += c;
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                out += text.at(i + 1);
            atWordStart = false;
        }
    }
    return out;
}

void PrefixIndefiniteArticle(QString& text)
{
    if (text.isEmpty())
        return;
    static constexpr QStringView kVowels = u"aeiou";
    text.prepend(kVowels.contains(text.front()) ? QStringLiteral("an ") : QStringLiteral("a "));
}

bool AppendWord(QString& text, QStringView word)
{
    if (word.isEmpty())
        return false;
    if (!text.isEmpty())
        text += u' ';
    text += word;
    return true;
}

void CutBeforeFirstCapital(QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) >= u'A' && text.at(i) <= u'Z') {
            text.truncate(i);
            break;
        }
    }
    text = text.trimmed();
}

bool StripEnclosing(QString& text, QStringView opening, QStringView closing)
{
    if (text.size() < opening.size() + closing.size())
        return false;
    if (!text.startsWith(opening) || !text.endsWith(closing))
        return false;
    text = text.mid(opening.size(), text.size() - opening.size() - closing.size());
    return true;
}

QString& SplitNumberWord(QString& out, QString& text)
{
    out.clear();
    const QString trimmed = text.trimmed();
    const qsizetype blank = trimmed.lastIndexOf(u' ');
    if (blank >= 0 && IsAsciiDigit(trimmed.at(blank + 1))) {
        out = trimmed.mid(blank + 1);
        text = trimmed.left(blank);
        return out;
    }
    if (!trimmed.isEmpty() && IsAsciiDigit(trimmed.front())) {
        const qsizetype firstBlank = trimmed.indexOf(u' ');
        if (firstBlank < 0) {
            out = trimmed;
            text.clear();
        } else {
            out = trimmed.left(firstBlank);
            text = TrimmedLeft(QStringView(trimmed).mid(firstBlank + 1));
        }
    }
    return out;
}

int GetGenderIndex(QStringView sex, int unknownMode)
{
    if (sex == u"M")
        return 0;
    if (sex == u"F")
        return 1;
    if (sex == u"O")
        return 3;
    switch (unknownMode) {
    case 0:
        return 1;
    case 1:
        return 0;
    default:
        return 2;
    }
}

bool IsLetterChar(QChar c)
{
    return c.unicode() > 127 || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool IsWordChar(QChar c)
{
    return IsLetterChar(c) || IsAsciiDigit(c);
}

namespace {

struct ScratchBuffer
{
    char16_t text[kScratchBufferSize + 1] = {};
    int length = 0;
};

ScratchBuffer& Scratch()
{
    static ScratchBuffer buffer;
    return buffer;
}

// How many characters of the text fit in `room` without splitting a
// surrogate pair.
int FittingLength(QStringView text, int room)
{
    if (text.size() <= room)
        return int(text.size());
    int n = room;
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return n;
}

} // namespace

int CopyToScratchBuffer(QStringView text)
{
    ClearScratchBuffer();
    return AppendToScratchBuffer(text);
}

int AppendToScratchBuffer(QStringView text)
{
    ScratchBuffer& buffer = Scratch();
    const int n = FittingLength(text, kScratchBufferSize - buffer.length);
    std::copy_n(text.utf16(), n, buffer.text + buffer.length);
    buffer.length += n;
    buffer.text[buffer.length] = 0;
    return buffer.length;
}

int TrimScratchBuffer()
{
    ScratchBuffer& buffer = Scratch();
    while (buffer.length > 0 && QChar(buffer.text[buffer.length - 1]).isSpace())
        --buffer.length;
    buffer.text[buffer.length] = 0;
    return buffer.length;
}

void ClearScratchBuffer()
{
    ScratchBuffer& buffer = Scratch();
    buffer.length = 0;
    buffer.text[0] = 0;
}

QStringView GetScratchBuffer()
{
    const ScratchBuffer& buffer = Scratch();
    return QStringView(buffer.text, buffer.length);
}

QString TrimTrailingBlanks(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    return text.left(n);
}

QString TrimLeadingBlanks(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    return text.mid(i);
}

qsizetype FindNameSlash(const QString& text, qsizetype from)
{
    for (qsizetype i = std::max<qsizetype>(from, 0); i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('/') && (i == 0 || text.at(i - 1) != QLatin1Char('\\')))
            return i;
    }
    return -1;
}

void CollapseBlanks(QString& text)
{
    // Every run of blanks becomes one blank, in one pass from the first run.
    const QChar* chars = text.constData();
    const qsizetype size = text.size();
    qsizetype at = 1;
    while (at < size && !(chars[at] == u' ' && chars[at - 1] == u' '))
        ++at;
    if (at >= size)
        return;
    QChar* out = text.data();
    qsizetype kept = at;
    for (; at < size; ++at) {
        if (!(out[at] == u' ' && out[kept - 1] == u' '))
            out[kept++] = out[at];
    }
    text.truncate(kept);
}

// ---- The typed-name parser ----------------------------------------------------

namespace {

bool StartsWithCI(const QString& text, QLatin1String prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

bool IsWord(const QString& word, QLatin1String expected)
{
    return word.compare(expected, Qt::CaseInsensitive) == 0;
}

// The mark that closes the surname: the third mark when a particle is
// marked ("John /van /Berg/"), else the second; -1 when not closed.
qsizetype SurnameEnd(const QString& name)
{
    const qsizetype first = FindNameSlash(name);
    const qsizetype second = first >= 0 ? FindNameSlash(name, first + 1) : -1;
    const qsizetype third = second >= 0 ? FindNameSlash(name, second + 1) : -1;
    return third >= 0 ? third : second;
}

// A name that begins with "[" and ends with "]" (or has no "]") is kept as a
// whole; without marks it gets an empty surname.
bool MarkBracketName(QString& name)
{
    if (!name.startsWith(QLatin1Char('['))
        || !(name.endsWith(QLatin1Char(']')) || !name.contains(QLatin1Char(']'))))
        return false;
    if (!name.contains(QLatin1Char('/')))
        name += QStringLiteral(" //");
    return true;
}

// The names of one parenthesis and their kind: "formerly called X" and
// "previously known as X" are former names, "aka X", "alias X" and "also
// known as X" aliases, "?" nothing, anything else a comma-separated list.
QStringList NamesOfParenthesis(QString inner, EmbeddedNameKind& kind)
{
    const QString firstWord = inner.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    auto afterFirstWord = [&]() { return TrimLeadingBlanks(TrimLeadingBlanks(inner).mid(firstWord.size())); };
    if (IsWord(firstWord, QLatin1String("formerly")) || IsWord(firstWord, QLatin1String("previously"))) {
        inner = afterFirstWord();
        if (StartsWithCI(inner, QLatin1String("called ")))
            inner = inner.mid(7);
        else if (StartsWithCI(inner, QLatin1String("known as ")))
            inner = inner.mid(9);
        kind = EmbeddedNameKind::Former;
        return {inner};
    }
    if (IsWord(firstWord, QLatin1String("aka")) || IsWord(firstWord, QLatin1String("alias"))
        || StartsWithCI(TrimLeadingBlanks(inner), QLatin1String("also known as "))) {
        inner = afterFirstWord();
        if (StartsWithCI(inner, QLatin1String("known as ")))
            inner = inner.mid(9);
        kind = EmbeddedNameKind::Alias;
        return {inner};
    }
    kind = EmbeddedNameKind::Other;
    if (inner.trimmed() == QLatin1String("?"))
        return {};
    QStringList names;
    for (const QString& part : inner.split(QLatin1Char(',')))
        names << TrimLeadingBlanks(part);
    return names;
}

// Takes the parenthesised parts out, from the left. A part inside or after
// the surname is another surname ("John /Smith (Smyth)/"); a part at the end
// of the name or before a comma is a whole name; any other is a given name.
void TakeParenthesisedNames(QString& name, QList<EmbeddedName>& embedded)
{
    for (;;) {
        const qsizetype open = name.indexOf(QLatin1Char('('));
        if (open < 0)
            return;
        const qsizetype close = name.indexOf(QLatin1Char(')'), open);
        if (close < 0)
            return;
        const qsizetype first = FindNameSlash(name);
        const qsizetype surnameEnd = SurnameEnd(name);
        const QString inner = name.mid(open + 1, close - open - 1);
        const bool atEnd = close == name.size() - 1 || name.at(close + 1) == QLatin1Char(',');
        const bool wholeName = atEnd && !(surnameEnd >= 0 && surnameEnd < open);
        const bool alternativeSurname = first >= 0 && open > first;
        name.remove(open, close - open + 1);
        CollapseBlanks(name);

        EmbeddedNameKind kind = EmbeddedNameKind::Other;
        for (QString extra : NamesOfParenthesis(inner, kind)) {
            extra = extra.trimmed();
            if (extra.isEmpty())
                continue;
            if (alternativeSurname)
                extra = QLatin1Char('/') + extra + QLatin1Char('/');
            else if (!wholeName)
                extra += QStringLiteral(" //");
            embedded.append({extra, kind});
        }
    }
}

// Takes the quoted parts out: nicknames.
void TakeQuotedNicknames(QString& name, QList<EmbeddedName>& embedded)
{
    for (;;) {
        const qsizetype open = name.indexOf(QLatin1Char('"'));
        const qsizetype close = open >= 0 ? name.indexOf(QLatin1Char('"'), open + 1) : -1;
        if (close < 0)
            return;
        const QString nickname = name.mid(open + 1, close - open - 1);
        name.remove(open, close - open + 1);
        CollapseBlanks(name);
        if (!nickname.trimmed().isEmpty())
            embedded.append({nickname, EmbeddedNameKind::Nickname});
    }
}

// Takes the parts after the first comma out: suffixes, or aliases when they
// begin with "aka", "alias" or "also known as".
void TakeCommaParts(QString& name, QList<EmbeddedName>& embedded)
{
    const qsizetype comma = name.indexOf(QLatin1Char(','));
    if (comma < 0)
        return;
    QString rest = name.mid(comma + 1);
    name.truncate(comma);
    // A comma inside the surname marks ("Kelly, Jr/"): the closing mark
    // is the name's, which keeps its surname; the suffix is the words.
    int marks = 0;
    for (qsizetype at = FindNameSlash(name); at >= 0; at = FindNameSlash(name, at + 1))
        ++marks;
    if (marks % 2 == 1) {
        if (const qsizetype close = FindNameSlash(rest); close >= 0)
            rest.remove(close, 1);
    }
    for (const QString& piece : rest.split(QLatin1Char(','))) {
        QString part = TrimLeadingBlanks(piece);
        if (part.trimmed().isEmpty())
            continue;
        EmbeddedNameKind kind = EmbeddedNameKind::Suffix;
        for (QLatin1String word : {QLatin1String("aka "), QLatin1String("alias "), QLatin1String("also known as ")}) {
            if (StartsWithCI(part, word)) {
                part = TrimLeadingBlanks(part.mid(word.size()));
                kind = EmbeddedNameKind::Alias;
                break;
            }
        }
        embedded.append({TrimTrailingBlanks(part), kind});
    }
}

// A no-break space inside the first word joins a two-word nickname
// ("Mary\u00A0Ann /Smith/" is also known as "Mary Ann"); every no-break space
// becomes a blank.
void TakeJoinedNickname(QString& name, QList<EmbeddedName>& embedded)
{
    const qsizetype nbsp = name.indexOf(QChar(0xA0));
    if (nbsp <= 0)
        return;
    qsizetype wordEnd = 0;
    while (wordEnd < name.size()) {
        const QChar c = name.at(wordEnd);
        if (c == QLatin1Char(' ') || c == QLatin1Char('/') || c == QLatin1Char(',') || c == QLatin1Char(';'))
            break;
        ++wordEnd;
    }
    if (nbsp < wordEnd) {
        QString word = name.left(wordEnd);
        word.replace(QChar(0xA0), QLatin1Char(' '));
        embedded.append({word, EmbeddedNameKind::Nickname});
    }
    name.replace(QChar(0xA0), QLatin1Char(' '));
}

// Where no surname mark was typed, the last word is the surname; a name of
// one word is a surname alone, a name in brackets has an empty surname.
void AddMissingSurnameMarks(QString& name)
{
    if (FindNameSlash(name) >= 0)
        return;
    name = name.trimmed();
    if (name.startsWith(QLatin1Char('['))) {
        name += QStringLiteral(" //");
    } else if (!name.isEmpty()) {
        const qsizetype blank = name.lastIndexOf(QLatin1Char(' '));
        if (blank >= 0)
            name = name.left(blank) + QStringLiteral(" /") + name.mid(blank + 1) + QLatin1Char('/');
        else
            name = QLatin1Char('/') + name + QLatin1Char('/');
    }
}

// Closes the surname with a mark where it was left open, drops the blank
// before the closing mark and the particle's mark, and puts a blank before
// the opening mark. Returns the surname text (particle mark kept); false
// when the name has no surname mark.
bool CloseSurname(QString& name, QString& surname)
{
    const qsizetype first = FindNameSlash(name);
    if (first < 0)
        return false;
    const qsizetype second = FindNameSlash(name, first + 1);
    const qsizetype third = second >= 0 ? FindNameSlash(name, second + 1) : -1;
    qsizetype particle = -1;
    qsizetype close;
    if (third >= 0) {
        particle = second;
        close = third;
    } else if (second >= 0) {
        close = second;
    } else {
        name += QLatin1Char('/');
        close = name.size() - 1;
    }
    if (close - 1 > first && name.at(close - 1) == QLatin1Char(' ')) {
        name.remove(close - 1, 1);
        --close;
    }
    surname = name.mid(first + 1, close - first - 1);
    if (particle >= 0)
        name.remove(particle, 1);
    if (first > 0 && name.at(first - 1) != QLatin1Char(' '))
        name.insert(first, QLatin1Char(' '));
    return true;
}

// A name stored as typed loses only the surname marks around it.
TypedName ParsePlainName(const QString& typed)
{
    TypedName result;
    result.name = typed;
    if (typed.size() >= 2 && typed.startsWith(QLatin1Char('/')) && typed.endsWith(QLatin1Char('/')))
        result.name = typed.mid(1, typed.size() - 2);
    result.surnameAction = TypedSurname::Clear;
    return result;
}

// A prefix, nickname or suffix: one part without a surname.
TypedName ParseSinglePartName(const QString& typed, const TypedNameOptions& options)
{
    TypedName result;
    result.name = TrimTrailingBlanks(typed);
    if (options.embedded && options.properCase)
        CapitaliseName(result.name);
    result.surnameAction = TypedSurname::Clear;
    return result;
}

TypedName ParseFullName(const QString& typed, const TypedNameOptions& options)
{
    TypedName result;
    QString& name = result.name;
    name = typed;
    if (options.embedded && options.processEmbedded) {
        if (MarkBracketName(name))
            return result;
        TakeParenthesisedNames(name, result.embedded);
        TakeQuotedNicknames(name, result.embedded);
        TakeCommaParts(name, result.embedded);
        TakeJoinedNickname(name, result.embedded);
    }
    AddMissingSurnameMarks(name);
    if (CloseSurname(name, result.surname)) {
        result.surnameAction = TypedSurname::Set;
        if (options.embedded && options.properCase)
            CapitaliseName(name);
    }
    return result;
}

} // namespace

TypedName ParseTypedName(const QString& typed, TypedNameForm form, const TypedNameOptions& options)
{
    if (form == TypedNameForm::Plain)
        return ParsePlainName(typed);
    QString text = typed;
    if (options.underscores)
        text.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (form == TypedNameForm::Single)
        return ParseSinglePartName(text, options);
    return ParseFullName(text, options);
}

QString WithoutSlashes(QString name)
{
    name.remove(QLatin1Char('/'));
    return name;
}

QString FoldedUpper(const QString& name)
{
    QString folded;
    RemoveCombiningMarks(name, folded);
    return folded.toUpper();
}
