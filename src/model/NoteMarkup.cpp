/*
 * Finds private passages by their escaped braces and removes them or keeps their text for output,
 * and translates the marks of other genealogy programs on import and export. FilterBracedText
 * walks the text with FindMarker, pairing each opening mark with the next closing one. The two
 * conversions are plain replacements chosen by program number, with one form for rich and one for
 * plain text.
 */
#include "model/NoteMarkup.h"

#include "foundation/StringLoader.h"

namespace {

constexpr int kStrMissingPartner = 1903;

// "\{" (or "\}") at i that is not the end of a literal "\\\{".
bool IsMarkerAt(const QString& text, qsizetype i, QChar brace)
{
    if (i < 0 || i + 1 >= text.size() || text.at(i) != QLatin1Char('\\') || text.at(i + 1) != brace)
        return false;
    // Two backslashes in front make this the third one of a literal brace, not a marker.
    return !(i >= 2 && text.at(i - 1) == QLatin1Char('\\') && text.at(i - 2) == QLatin1Char('\\'));
}

qsizetype FindMarker(const QString& text, qsizetype from, QChar brace)
{
    for (qsizetype i = qMax<qsizetype>(from, 0); i + 1 < text.size(); ++i) {
        if (IsMarkerAt(text, i, brace))
            return i;
    }
    return -1;
}

} // namespace

QString FilterBracedText(const QString& input, int flags)
{
    if (!input.contains(QLatin1Char('{')))
        return input;
    QString text = input;
    if (flags & kBracesPlainText) {
        // Backslashes are doubled first, or those added for the braces would be doubled too. A
        // plain { then becomes a marker, and a plain \{ becomes a literal.
        text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        text.replace(QLatin1Char('{'), QStringLiteral("\\{"));
        text.replace(QLatin1Char('}'), QStringLiteral("\\}"));
    }
    const QString warning = ResString(kStrMissingPartner);
    const QChar open = QLatin1Char('{');
    const QChar close = QLatin1Char('}');
    for (qsizetype start = FindMarker(text, 0, open); start >= 0; start = FindMarker(text, start, open)) {
        qsizetype end = FindMarker(text, start + 2, close);
        if (end < 0) {
            text.insert(start + 2, QLatin1Char('*') + warning + QStringLiteral(" \\}*"));
            // Points at the \} just inserted. With start 10 and a warning of 7 characters, the
            // star is at 12, the warning at 13 to 19, the blank at 20 and the mark at 21.
            end = start + 2 + 1 + warning.size() + 1;
        }
        if (flags & kBracesKeepPassages) {
            // The rear mark goes first so that start stays valid; the text behind the passage then
            // begins at end - 2. In a\{b\}c start is 1 and end 4, and the search goes on at 2, the
            // c.
            text.remove(end, 2);
            text.remove(start, 2);
            start = end - 2;
            continue;
        }
        text.remove(start, end + 2 - start);
        // Cutting a passage out of "a \{x\} b" leaves two blanks side by side; one is dropped.
        if (start > 0 && start < text.size() && text.at(start - 1) == QLatin1Char(' ') && text.at(start) == QLatin1Char(' '))
            text.remove(start, 1);
    }
    const QString before = QStringLiteral("*\\{ ") + warning + QStringLiteral(" *");
    // Paired closing marks are gone by now, so each one found has no partner. It gets an opening
    // mark and the warning in front, and the search resumes behind it.
    for (qsizetype end = FindMarker(text, 0, close); end >= 0; end = FindMarker(text, end + 2, close)) {
        text.insert(end, before);
        end += before.size();
    }
    // Must come last: once shortened, a literal brace looks just like a marker.
    if (!(flags & kBracesKeepLiterals)) {
        text.replace(QStringLiteral("\\\\\\{"), QStringLiteral("\\{"));
        text.replace(QStringLiteral("\\\\\\}"), QStringLiteral("\\}"));
    }
    return text;
}

QString ConvertImportedNoteMarkup(const QString& input, int sourceProgram, int flags)
{
    QString text = input;
    const bool plain = flags & kMarkupPlainText;
    if (sourceProgram == kSourceTmg || sourceProgram == kSourceRootsMagic) {
        if (!plain) {
            // Each brace is taken for a mark, so the text must not yet be wrapped in an RTF group.
            text.replace(QLatin1Char('{'), QStringLiteral("\\{"));
            text.replace(QLatin1Char('}'), QStringLiteral("\\}"));
        }
    } else if (sourceProgram == kSourceLegacy) {
        if (plain) {
            text.replace(QStringLiteral("[["), QStringLiteral("{"));
            text.replace(QStringLiteral("]]"), QStringLiteral("}"));
        } else {
            const char* const pairs[][2] = {{"[[", "\\{"}, {"]]", "\\}"}, {"\u00abb\u00bb", "\\b "}, {"\u00ab/b\u00bb", "\\b0 "},
                {"\u00abi\u00bb", "\\i "}, {"\u00ab/i\u00bb", "\\i0 "}, {"\u00abu\u00bb", "\\ul "}, {"\u00ab/u\u00bb", "\\ulnone "}};
            for (const auto& pair : pairs)
                text.replace(QString::fromUtf8(pair[0]), QString::fromUtf8(pair[1]));
        }
    }
    return text;
}

QString ConvertNoteMarkupForExport(const QString& input, int sourceProgram, int flags)
{
    if (!input.contains(QLatin1Char('{')))
        return input;
    QString text = input;
    const bool plain = flags & kMarkupPlainText;
    const QString open = plain ? QStringLiteral("{") : QStringLiteral("\\{");
    const QString close = plain ? QStringLiteral("}") : QStringLiteral("\\}");
    if (sourceProgram == kSourceTamrix)
        return text;
    if (sourceProgram == kSourceLegacy) {
        text.replace(open, QStringLiteral("[["));
        text.replace(close, QStringLiteral("]]"));
    } else if (sourceProgram == kSourceTmg || sourceProgram == kSourceRootsMagic) {
        // In plain text the stored marks already are the single braces these programs use, so only
        // rich text changes.
        if (!plain) {
            text.replace(open, QStringLiteral("{"));
            text.replace(close, QStringLiteral("}"));
        }
    } else {
        // For any other program just the marks go; the text of the passages stays.
        text.remove(open);
        text.remove(close);
    }
    return text;
}
