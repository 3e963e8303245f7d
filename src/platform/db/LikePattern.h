// User search patterns in SQL. User text enters SQL only as a bound
// parameter; these functions build the parameter's value for
//     [col] LIKE ? ESCAPE '\'
// (kLikeEscapeClause), so a '%' or '_' that the user typed stays literal.
//
// Jet's pattern characters: '*' any run, '?' any one character, '#' one digit
// (LIKE has no digit class: it matches any one character), "[...]" a set:
// "[*]", "[?]", "[#]", "[[]" and a one-character set are that literal
// character; other sets ("[a-z]", "[!x]") match any one character. LIKE
// ignores case for ASCII letters only.
#pragma once

#include <QString>

constexpr const char* kLikeEscapeClause = " ESCAPE '\\'";

// The LIKE pattern for a user's Jet-style pattern.
QString JetPatternToLike(const QString& pattern);

// text with LIKE's special characters escaped, to be followed by '%' for a
// prefix search: EscapeLikeLiteral(name) + "%".
QString EscapeLikeLiteral(const QString& text);
