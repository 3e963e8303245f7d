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
#include <QStringView>

struct sqlite3;

constexpr const char* kLikeEscapeClause = " ESCAPE '\\'";

// The LIKE pattern for a user's Jet-style pattern.
QString JetPatternToLike(const QString& pattern);

// text with LIKE's special characters escaped, to be followed by '%' for a
// prefix search: EscapeLikeLiteral(name) + "%".
QString EscapeLikeLiteral(const QString& text);

// Jet's own LIKE, for the statements the program generates from typed
// criteria: "JETLIKE(column, ?N)" with the pattern bound. It matches the
// whole text as Jet did: '*' any run, '?' any one character, '#' one digit,
// "[...]" one character of a set with ranges ("[a-c]") and '!' first for a
// set that must not hold ("[!0-9]"); "[*]", "[?]", "[#]" and "[[]" are the
// character itself; an unclosed '[' is itself. Letters match without regard
// to case (simple case folding, for every script, as the text collation
// ignores case); accents count, as they do in the collation. NULL in gives
// NULL out, as LIKE does. Every connection of DbDatabase has it.
constexpr const char* kJetLikeFunction = "JETLIKE";

bool JetLikeMatch(QStringView pattern, QStringView text);

// The Jet pattern that matches text literally: every pattern character put
// in a one-character set.
QString EscapeJetPattern(QStringView text);

// Registers JETLIKE on db; returns the SQLite result code.
int RegisterJetLike(sqlite3* db);
