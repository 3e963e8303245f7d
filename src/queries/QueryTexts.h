// Texts the query window builds from a query: its window caption, the SQL
// as the properties page shows it, and what a run that found nothing says.
#pragma once

#include <QString>

// "<database>: <word>" and, for a titled query, a blank and the title in
// double quotation marks.
QString QueryFrameTitle(const QString& databaseTitle, const QString& word, const QString& queryTitle);

// The statement with a line break before each clause (WHERE, sub-queries,
// joins, UNION, ORDER BY), for reading.
QString QuerySqlForDisplay(const QString& sql);

// The statement with "(" and ")" shown as "<" and ">", and how many of each
// it holds; unbalanced when the counts differ.
struct QueryBracketCount
{
    QString shown;
    int open = 0;
    int close = 0;
    bool Unbalanced() const { return open != close; }
};
QueryBracketCount CountQueryBrackets(const QString& sql);

// What a run that gave no rows says: the engine's error, else (statement
// brackets unbalanced) the statement with its bracket counts, else the
// plain no-result text.
QString QueryFailureText(const QString& sql, const QString& engineError);
