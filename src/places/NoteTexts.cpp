/*
 * Picks the title string of a note's tab and converts note text between stored markup, plain
 * export lines and file lines. The functions do not call each other and keep no state: each works
 * on what it is given and returns a new value. A title is looked up by owner and note type first;
 * the general, research and plain titles are the fallback.
 */
#include "places/NoteTexts.h"

namespace {

enum : int {
    kStrGeneral = 617,
    kStrResearch = 618,
    kStrNote = 472,
};

struct TitleRow {
    const char* refType;
    char noteType; // 0: any note type
    int title;
};

// The owners whose texts have titles of their own.
constexpr TitleRow kTitles[] = {
    {"E", 'S', 41574}, {"E", 'V', 41556},
    {"J", 'D', 438},
    {"K", 0, 627},
    {"M", 'C', 41646}, {"M", 'D', 438},
    {"Q", 'F', 626}, {"Q", 'G', 438},
    {"S", 'B', 625}, {"S", 'C', 41767}, {"S", 'E', 622}, {"S", 'F', 623}, {"S", 'S', 624},
    {"T", 'G', 629}, {"T", 'L', 628}, {"T", 'X', 630},
    {"V", 'D', 1838}, {"V", 'F', 41497}, {"V", 'R', 41519},
    {"X", 0, 621},
    {"Y", 'B', 41844}, {"Y", 'F', 41497}, {"Y", 'R', 41519}, {"Y", 'V', 41867},
    {"Z", 'D', 41869},
};

} // namespace

int NoteTabTitle(const QString& refType, const QString& noteType, int ownerId)
{
    // Only the first character of the note type counts; an empty type becomes a null character,
    // which matches just the rows with note type 0.
    const QChar type = noteType.isEmpty() ? QChar() : noteType.at(0);
    if (refType == QLatin1String("Z") && type == QLatin1Char('W'))
        return ownerId < 0 ? 41870 : 41868;
    for (const TitleRow& row : kTitles) {
        if (refType == QLatin1String(row.refType) && (row.noteType == 0 || type == QLatin1Char(row.noteType)))
            return row.title;
    }
    if (type == QLatin1Char('G'))
        return kStrGeneral;
    if (type == QLatin1Char('R'))
        return kStrResearch;
    return kStrNote;
}

// The blank is part of each pattern, so a longer control word such as \pard is left alone.
QString JoinNoteLines(const QString& markup)
{
    QString joined = markup;
    joined.replace(QLatin1String("\\line "), QLatin1String(" "));
    joined.replace(QLatin1String("\\par "), QLatin1String(" "));
    return joined;
}

// Width must be at least 1, since each round has to consume something. With width 10, "one two
// three" is cut after the last blank within "one two th", giving "one two " and then "three".
QStringList WrapNoteLines(const QString& text, int width)
{
    QStringList lines;
    const QString lineEnd = QStringLiteral("\r\n");
    qsizetype start = 0;
    while (start < text.size()) {
        const QString window = text.mid(start, width);
        if (const qsizetype end = window.indexOf(lineEnd); end >= 0) {
            lines << window.left(end);
            start += end + lineEnd.size();
            continue;
        }
        // The rest fits in one line, so it is not cut at a blank.
        if (window.size() < width || start + width == text.size()) {
            lines << window;
            break;
        }
        const qsizetype blank = window.lastIndexOf(QLatin1Char(' '));
        const qsizetype length = blank >= 0 ? blank + 1 : width;
        lines << window.left(length);
        start += length;
    }
    return lines;
}

QString JoinRtfFileLines(const QStringList& lines)
{
    // A line end ends a control word in rich text and adds nothing to the
    // text, so keeping it keeps "\par" at the end of one line from running
    // into the word that starts the next.
    return lines.join(QLatin1Char('\n'));
}

QString JoinPlainFileLines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1Char('\n');
    return text;
}
