// The one place where text searches match a regular expression typed by the
// user. Patterns are compiled by Qt's engine (PCRE2): its match limits stop
// a pattern that would backtrack without end, which then simply finds
// nothing, so a typed pattern cannot hang the program.
//
// Guarantees:
// - A pattern the engine rejects throws RegexPatternError with the engine's
//   message and the character offset of the fault; nothing is searched.
// - Positions are UTF-16 character offsets into the text, end exclusive.
#pragma once

#include <QRegularExpression>
#include <QString>

#include <stdexcept>

// Bits of RegexFind's flags.
enum : int {
    kRegexCaseSensitive = 0x1, // clear: upper and lower case match alike
};

class RegexPatternError : public std::runtime_error
{
public:
    RegexPatternError(const QString& pattern, const QString& message, int offset);
    const QString& pattern() const { return m_pattern; }
    const QString& message() const { return m_message; }
    // Character offset of the fault in the pattern.
    int offset() const { return m_offset; }

private:
    QString m_pattern;
    QString m_message;
    int m_offset = 0;
};

// A pattern compiled for one search.
class CRegexPattern
{
public:
    // Throws RegexPatternError for a pattern the engine rejects.
    CRegexPattern(const QString& pattern, int flags);
    const QRegularExpression& expression() const { return m_expression; }

private:
    QRegularExpression m_expression;
};

// True when the pattern matches somewhere in text at or after from; start
// and end are the first match's positions (end exclusive, both -1 when none).
bool RegexFind(const QString& text, const QString& pattern, int& start, int& end, int flags, int from = 0);
