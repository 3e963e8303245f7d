// The texts the query window builds: the caption, the statement a clause a
// line, and what a run that found nothing says.
#include <gtest/gtest.h>

#include "foundation/StringLoader.h"
#include "queries/QueryTexts.h"

TEST(QueryTexts, TheCaptionNamesTheDatabaseTheWindowAndATitledQuery)
{
    EXPECT_EQ(QueryFrameTitle(QStringLiteral("Family"), QStringLiteral("Query"), QString()), QStringLiteral("Family: Query"));
    EXPECT_EQ(QueryFrameTitle(QStringLiteral("Family"), QStringLiteral("Query"), QStringLiteral("Cousins")),
        QStringLiteral("Family: Query \"Cousins\""));
}

TEST(QueryTexts, EachClauseStartsALineOfItsOwn)
{
    const QString sql = QStringLiteral("SELECT I.ID FROM Individuals AS I INNER JOIN Events AS E ON E.P = I.ID"
                                       " LEFT JOIN Names AS N ON N.I = I.ID WHERE (I.ID IN (SELECT X FROM Y)"
                                       " UNION SELECT 1) ORDER BY I.ID");
    EXPECT_EQ(QuerySqlForDisplay(sql),
        QStringLiteral("SELECT I.ID FROM Individuals AS I\r\nINNER JOIN Events AS E ON E.P = I.ID"
                       "\r\nLEFT JOIN Names AS N ON N.I = I.ID\r\nWHERE (I.ID IN \r\n(SELECT X FROM Y)"
                       "\r\nUNION SELECT 1)\r\nORDER BY I.ID"));
    EXPECT_EQ(QuerySqlForDisplay(QStringLiteral("SELECT 1")), QStringLiteral("SELECT 1"));
}

TEST(QueryTexts, ARunThatFoundNothingSaysWhy)
{
    const QueryBracketCount count = CountQueryBrackets(QStringLiteral("SELECT ((a) FROM (b"));
    EXPECT_EQ(count.shown, QStringLiteral("SELECT <<a> FROM <b"));
    EXPECT_EQ(count.open, 3);
    EXPECT_EQ(count.close, 1);
    // Unbalanced brackets are named with their counts, before the engine's
    // message; a balanced statement gives the engine's message, else the
    // no-result text.
    const QString unbalanced = QueryFailureText(QStringLiteral("SELECT (((a)) FROM b"), QStringLiteral("syntax error"));
    EXPECT_TRUE(unbalanced.startsWith(QStringLiteral("SELECT <<<a>> FROM b "))) << unbalanced.toStdString();
    EXPECT_TRUE(unbalanced.contains(QStringLiteral("3 \"(\" against 2 \")\""))) << unbalanced.toStdString();
    EXPECT_EQ(QueryFailureText(QStringLiteral("SELECT (a) FROM b"), QStringLiteral("no such table: b")),
        QStringLiteral("no such table: b"));
    EXPECT_EQ(QueryFailureText(QStringLiteral("SELECT (a) FROM b"), QString()), ResString(416));
    EXPECT_FALSE(ResString(416).isEmpty());
}
