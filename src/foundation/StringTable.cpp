#include "foundation/StringTable.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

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

bool CStringTable::Parse(const QByteArray& utf8, bool expectVersionLine)
{
    const qsizetype problemsBefore = m_problems.size();

    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(utf8);
    if (decoder.hasError())
        addProblem(0, QStringLiteral("the text is not valid UTF-8"));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (!utf8.isEmpty() && !utf8.endsWith('\n'))
        addProblem(0, QStringLiteral("the last line has no line end (fragments are joined as they are)"));

    const QList<QStringView> lines = QStringView(text).split(QLatin1Char('\n'));
    static const QRegularExpression versionPattern(QStringLiteral("^Tamrix([A-Z]{3}) (\\d+)\\.(\\d+)$"));

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNo = int(i + 1);
        QStringView line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);

        if (i == 0 && expectVersionLine) {
            const QString versionLine = line.trimmed().toString();
            const QRegularExpressionMatch m = versionPattern.match(versionLine);
            if (m.hasMatch()) {
                m_version = versionLine;
                m_code = m.captured(1);
            } else {
                addProblem(lineNo, QStringLiteral("the first line is not a version line \"Tamrix<CODE> <major>.<minor>\""));
            }
            continue;
        }

        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;

        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) {
            addProblem(lineNo, QStringLiteral("not an id=text line"));
            continue;
        }
        const QStringView idText = line.left(eq);
        bool ok = true;
        for (QChar c : idText)
            ok = ok && c.isDigit() && c.unicode() < 128;
        const int id = ok && idText.size() <= 5 ? idText.toInt(&ok) : -1;
        if (!ok || id < 0 || id > kMaxId) {
            addProblem(lineNo, QStringLiteral("the id \"%1\" is not a number from 0 to %2").arg(idText.toString()).arg(kMaxId));
            continue;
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
            continue;
        }
        m_strings.insert(id, value);
    }
    if (expectVersionLine && lines.isEmpty())
        addProblem(1, QStringLiteral("the file is empty"));
    return m_problems.size() == problemsBefore;
}

QString CStringTable::Unescape(QStringView text, bool* bad)
{
    if (bad)
        *bad = false;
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
