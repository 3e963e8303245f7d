/*
 * Searches text with a regular expression: CRegexPattern compiles it and throws RegexPatternError
 * when it is invalid, and RegexFind reports the first match as a pair of positions.
 */
#include "foundation/RegexFind.h"

RegexPatternError::RegexPatternError(const QString& pattern, const QString& message, int offset)
    : std::runtime_error(message.toStdString())
    , m_pattern(pattern)
    , m_message(message)
    , m_offset(offset)
{
}

CRegexPattern::CRegexPattern(const QString& pattern, int flags)
{
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!(flags & kRegexCaseSensitive))
        options |= QRegularExpression::CaseInsensitiveOption;
    m_expression = QRegularExpression(pattern, options);
    if (!m_expression.isValid())
        throw RegexPatternError(pattern, m_expression.errorString(), int(m_expression.patternErrorOffset()));
}

bool RegexFind(const QString& text, const QString& pattern, int& start, int& end, int flags, int from)
{
    start = end = -1;
    // Compiled before the range check, so an invalid pattern throws even when the start position
    // is out of range.
    const CRegexPattern compiled(pattern, flags);
    // A start equal to the length is allowed: an empty match can still be found there.
    if (from < 0 || from > text.size())
        return false;
    const QRegularExpressionMatch match = compiled.expression().match(text, from);
    if (!match.hasMatch())
        return false;
    start = int(match.capturedStart());
    end = int(match.capturedEnd());
    return true;
}
