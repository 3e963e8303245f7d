/*
 * Builds the captions and messages of a query from plain strings. Counting brackets also makes a
 * copy with "(" and ")" swapped for "<" and ">", and the failure text needs both the counts and
 * that copy.
 */
#include "queries/QueryTexts.h"

#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"

namespace {

constexpr int kStrNoResult = 416;
constexpr int kStrUnbalanced = 2656;

} // namespace

QString QueryFrameTitle(const QString& databaseTitle, const QString& word, const QString& queryTitle)
{
    const QString titled = queryTitle.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(queryTitle);
    // The three-argument arg() fills all places in one pass, so a "%1" inside a title stays as
    // typed.
    return QStringLiteral("%1: %2%3").arg(databaseTitle, word, titled);
}

QString QuerySqlForDisplay(const QString& sql)
{
    QString shown = sql;
    for (const char* clause : {" WHERE ", "(SELECT ", " INNER JOIN ", " LEFT JOIN ", " UNION ", " ORDER BY "}) {
        const QString word = QLatin1String(clause);
        // The leading blank becomes the line break.
        const QString broken = QStringLiteral("\r\n") + (word.startsWith(QLatin1Char(' ')) ? word.mid(1) : word);
        // Matching is case-sensitive and needs the blanks: "a WHERE b" becomes "a", a line break
        // and "WHERE b"; "where" stays.
        shown.replace(word, broken);
    }
    return shown;
}

QueryBracketCount CountQueryBrackets(const QString& sql)
{
    QueryBracketCount count;
    count.shown = sql;
    for (QChar& c : count.shown) {
        if (c == QLatin1Char('(')) {
            c = QLatin1Char('<');
            ++count.open;
        } else if (c == QLatin1Char(')')) {
            c = QLatin1Char('>');
            ++count.close;
        }
    }
    return count;
}

QString QueryFailureText(const QString& sql, const QString& engineError)
{
    const QueryBracketCount brackets = CountQueryBrackets(sql);
    // Tested before engineError, so an unbalanced statement shows its counts even when the engine
    // gave an error.
    if (brackets.Unbalanced())
        return FormatMessage(QStringLiteral("%s ") + ResString(kStrUnbalanced), brackets.shown, brackets.open, brackets.close);
    return engineError.isEmpty() ? ResString(kStrNoResult) : engineError;
}
