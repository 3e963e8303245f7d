#include "foundation/StringTable.h"

#include <QFile>
#include <QStringDecoder>
#include <QUtf8StringView>

#include <algorithm>

namespace {

constexpr int kMaxId = 65535;   // string ids are 16-bit numbers

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

bool CStringTable::LoadFile(const QString& path)
{
    Clear();
    m_path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        addProblem(0, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return false;
    }
    return LoadText(path, file.readAll());
}

bool CStringTable::LoadText(const QString& path, const QByteArray& utf8)
{
    Clear();
    m_path = path;
    Parse(utf8, true);
    if (m_version.isEmpty()) {
        m_strings.clear();
        return false;
    }
    return true;
}

void CStringTable::Clear()
{
    m_strings.clear();
    m_problems.clear();
    m_version.clear();
    m_code.clear();
    m_path.clear();
}

void CStringTable::addProblem(int line, const QString& message)
{
    m_problems.append(Problem{line, message});
}

namespace {

// "Tamrix<CODE> <major>.<minor>": the code, or empty when the line is not
// a version line.
QString VersionLineCode(QStringView line)
{
    constexpr qsizetype kPrefix = 6; // "Tamrix"
    if (line.size() < kPrefix + 3 + 4 || !line.startsWith(QLatin1String("Tamrix")) || line[kPrefix + 3] != u' ')
        return {};
    for (qsizetype i = kPrefix; i < kPrefix + 3; ++i)
        if (line[i] < u'A' || line[i] > u'Z')
            return {};
    const auto digits = [](QStringView part) {
        if (part.isEmpty())
            return false;
        for (QChar c : part)
            if (c < u'0' || c > u'9')
                return false;
        return true;
    };
    const QStringView number = line.mid(kPrefix + 4);
    const qsizetype dot = number.indexOf(u'.');
    if (dot < 0 || !digits(number.left(dot)) || !digits(number.mid(dot + 1)))
        return {};
    return line.mid(kPrefix, 3).toString();
}

// The number of lines of the text, an upper bound of its strings.
qsizetype LineCount(const QByteArray& utf8)
{
    return qsizetype(std::count(utf8.cbegin(), utf8.cend(), '\n')) + 1;
}

} // namespace

bool CStringTable::Parse(const QByteArray& utf8, bool expectVersionLine)
{
    const qsizetype problemsBefore = m_problems.size();
    m_strings.reserve(m_strings.size() + LineCount(utf8));

    // Valid UTF-8 is read a line at a time, each line decoded on its own:
    // the lines end at a byte no character contains, so each decodes to
    // what it is within the whole text, and no copy of the whole file is
    // made. Only a byte order mark at the very start is no character.
    // Other text is decoded whole, so that what replaces its bad bytes is
    // the same wherever they are.
    QString decoded;
    QStringDecoder lineDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const bool byLine = QUtf8StringView(utf8).isValidUtf8();
    if (!byLine) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        decoded = decoder(utf8);
        addProblem(0, QStringLiteral("the text is not valid UTF-8"));
        if (decoded.startsWith(QChar(0xFEFF)))
            decoded.remove(0, 1);
    }
    if (!utf8.isEmpty() && !utf8.endsWith('\n'))
        addProblem(0, QStringLiteral("the last line has no line end (fragments are joined as they are)"));

    QByteArrayView bytesLeft(utf8);
    if (byLine) {
        // The decoder of the whole text drops one mark; a second one was
        // taken off as well.
        for (int mark = 0; mark < 2 && bytesLeft.startsWith("\xEF\xBB\xBF"); ++mark)
            bytesLeft = bytesLeft.sliced(3);
    }
    QStringView textLeft(decoded);
    // A line decodes to no more UTF-16 units than it has bytes.
    QString lineText(byLine ? utf8.size() : 0, Qt::Uninitialized);
    for (qsizetype i = 0;; ++i) {
        QStringView line;
        bool last = false;
        if (byLine) {
            const qsizetype end = bytesLeft.indexOf('\n');
            last = end < 0;
            const QByteArrayView bytes = last ? bytesLeft : bytesLeft.first(end);
            bytesLeft = last ? QByteArrayView() : bytesLeft.sliced(end + 1);
            QChar* const start = lineText.data();
            line = QStringView(start, lineDecoder.appendToBuffer(start, bytes));
        } else {
            const qsizetype end = textLeft.indexOf(QLatin1Char('\n'));
            last = end < 0;
            line = last ? textLeft : textLeft.first(end);
            textLeft = last ? QStringView() : textLeft.mid(end + 1);
        }
        parseLine(int(i + 1), line, i == 0 && expectVersionLine);
        if (last)
            break;
    }
    return m_problems.size() == problemsBefore;
}

void CStringTable::parseLine(int lineNo, QStringView line, bool versionLine)
{
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);

    if (versionLine) {
        const QString version = line.trimmed().toString();
        const QString code = VersionLineCode(version);
        if (!code.isEmpty()) {
            m_version = version;
            m_code = code;
        } else {
            addProblem(lineNo, QStringLiteral("the first line is not a version line \"Tamrix<CODE> <major>.<minor>\""));
        }
        return;
    }

    const QStringView trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return;

    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0) {
        addProblem(lineNo, QStringLiteral("not an id=text line"));
        return;
    }
    const QStringView idText = line.left(eq);
    bool ok = true;
    for (QChar c : idText)
        ok = ok && c.isDigit() && c.unicode() < 128;
    const int id = ok && idText.size() <= 5 ? idText.toInt(&ok) : -1;
    if (!ok || id < 0 || id > kMaxId) {
        addProblem(lineNo, QStringLiteral("the id \"%1\" is not a number from 0 to %2").arg(idText.toString()).arg(kMaxId));
        return;
    }

    const QStringView raw = line.mid(eq + 1);
    if (!raw.isEmpty() && isBlank(raw.back()))
        addProblem(lineNo, QStringLiteral("id %1 ends in a blank; write it as \\s").arg(id));
    bool badEscape = false;
    const QString value = Unescape(raw, &badEscape);
    if (badEscape)
        addProblem(lineNo, QStringLiteral("id %1 has an unknown escape").arg(id));

    if (m_strings.contains(id)) {
        addProblem(lineNo, QStringLiteral("id %1 is defined twice").arg(id));
        return;
    }
    m_strings.insert(id, value);
}

QString CStringTable::Unescape(QStringView text, bool* bad)
{
    if (bad)
        *bad = false;
    if (!text.contains(QLatin1Char('\\')))
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\\') || i + 1 >= text.size()) {
            if (c == QLatin1Char('\\') && bad)
                *bad = true;   // a lone backslash at the end
            out.append(c);
            continue;
        }
        const QChar next = text[++i];
        switch (next.unicode()) {
        case 'n': out.append(QLatin1Char('\n')); break;
        case 't': out.append(QLatin1Char('\t')); break;
        case 's': out.append(QLatin1Char(' ')); break;
        case '\\': out.append(QLatin1Char('\\')); break;
        default:
            if (bad)
                *bad = true;
            out.append(QLatin1Char('\\'));
            out.append(next);
            break;
        }
    }
    return out;
}

QString CStringTable::Escape(QStringView text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '\n': out.append(QLatin1String("\\n")); break;
        case '\t': out.append(QLatin1String("\\t")); break;
        case '\\': out.append(QLatin1String("\\\\")); break;
        case '\r': break;   // a line end is one \n
        case ' ':
            // Blanks at either end would be lost to editors that trim lines.
            if (i == text.size() - 1)
                out.append(QLatin1String("\\s"));
            else
                out.append(c);
            break;
        default: out.append(c); break;
        }
    }
    return out;
}
