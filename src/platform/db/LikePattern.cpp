/*
 * Turns patterns and plain text typed by users into values for SQL LIKE, and matches Jet patterns
 * directly for the SQL function JETLIKE. The LIKE side rewrites a pattern character by character.
 * The matching side compiles it once into a JetPattern, a list of tokens with their set ranges,
 * and runs texts against that. JetLikeMatch compiles for one call, while JetLikeFunction leaves
 * the compiled pattern with SQLite for the statement's next rows.
 */
#include "platform/db/LikePattern.h"

#include <sqlite3.h>

#include <memory>
#include <vector>

namespace {

void appendLiteral(QString& out, QChar c)
{
    // The backslash is escaped too, since it is the escape character: "50%\" becomes "50\%\\".
    if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
        out += QLatin1Char('\\');
    out += c;
}

} // namespace

QString EscapeLikeLiteral(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text)
        appendLiteral(out, c);
    return out;
}

QString JetPatternToLike(const QString& pattern)
{
    // Works from left to right and gives LIKE text for each piece: "a*5#" becomes "a%5_".
    // Everything that is no Jet pattern character goes through appendLiteral, so a typed '%' stays
    // a percent sign.
    QString out;
    out.reserve(pattern.size() + 4);
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('*')) {
            out += QLatin1Char('%');
        } else if (c == QLatin1Char('?') || c == QLatin1Char('#')) {
            out += QLatin1Char('_');
        } else if (c == QLatin1Char('[')) {
            // The search starts two places on, so the character right after '[' belongs to the set
            // even when it is ']': in "[]]" the set is "]". It also means a set is never empty.
            const int close = pattern.indexOf(QLatin1Char(']'), i + 2);
            if (close < 0) {
                appendLiteral(out, c); // an unclosed bracket is itself
                continue;
            }
            const QString set = pattern.mid(i + 1, close - i - 1);
            // A one-character set is that character, so "[*]" gives "*" and "[%]" gives "\%". LIKE
            // has no sets, so a longer one widens to '_' and may match more than Jet would.
            if (set.size() == 1)
                appendLiteral(out, set.at(0));
            else
                out += QLatin1Char('_');
            i = close;
        } else {
            appendLiteral(out, c);
        }
    }
    return out;
}

namespace {

// A compiled Jet pattern: one token per text character it takes, or a run.
struct JetToken {
    // Every kind except AnyRun takes exactly one character; Matches depends on that.
    enum Kind : quint8 { Literal, AnyRun, AnyOne, Digit, Set };
    Kind kind = Literal;
    bool negated = false; // a "[!...]" set
    char16_t letter = 0;  // folded, for Literal
    // A set's ranges lie together in m_ranges, from firstRange on for rangeCount entries. Indexes
    // stay good while the vector grows, where pointers would not.
    qsizetype firstRange = 0;
    qsizetype rangeCount = 0;
};

// Both ends are folded and included; a single character has low equal to high.
struct JetRange {
    char16_t low;
    char16_t high;
};

char16_t Fold(QChar c)
{
    return QChar::toCaseFolded(c.unicode());
}

class JetPattern
{
public:
    explicit JetPattern(QStringView pattern);
    bool Matches(QStringView text) const;

private:
    bool TakesOne(const JetToken& token, QChar c) const;
    std::vector<JetToken> m_tokens;
    std::vector<JetRange> m_ranges;
};

JetPattern::JetPattern(QStringView pattern)
{
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        JetToken token;
        if (c == QLatin1Char('*')) {
            // Matches would accept two runs in a row as well; merging them only spares steps.
            if (!m_tokens.empty() && m_tokens.back().kind == JetToken::AnyRun)
                continue; // "**" is one run
            token.kind = JetToken::AnyRun;
        } else if (c == QLatin1Char('?')) {
            token.kind = JetToken::AnyOne;
        } else if (c == QLatin1Char('#')) {
            token.kind = JetToken::Digit;
        } else if (c == QLatin1Char('[') && pattern.indexOf(QLatin1Char(']'), i + 2) > 0) {
            // The first character after '[' (after a '!') belongs to the set
            // even when it is ']', as in "[]]".
            qsizetype pos = i + 1;
            // A '!' negates only when something other than ']' follows, so "[!]" is the set
            // holding '!' itself.
            if (pattern.at(pos) == QLatin1Char('!') && pos + 1 < pattern.size() && pattern.at(pos + 1) != QLatin1Char(']')) {
                token.negated = true;
                ++pos;
            }
            const qsizetype close = pattern.indexOf(QLatin1Char(']'), pos + 1);
            if (close < 0) {
                token.kind = JetToken::Literal;
                token.letter = Fold(c);
                m_tokens.push_back(token);
                continue;
            }
            token.kind = JetToken::Set;
            token.firstRange = qsizetype(m_ranges.size());
            for (qsizetype k = pos; k < close; ++k) {
                char16_t low = Fold(pattern.at(k));
                char16_t high = low;
                // A '-' makes a range only with a character after it inside the set: "[a-c]" gives
                // one range, "[a-]" gives 'a' and '-'.
                if (k + 2 < close && pattern.at(k + 1) == QLatin1Char('-')) {
                    high = Fold(pattern.at(k + 2));
                    k += 2;
                }
                m_ranges.push_back({low, high});
            }
            token.rangeCount = qsizetype(m_ranges.size()) - token.firstRange;
            i = close;
        } else {
            token.letter = Fold(c);
        }
        m_tokens.push_back(token);
    }
}

bool JetPattern::TakesOne(const JetToken& token, QChar c) const
{
    switch (token.kind) {
    case JetToken::Literal:
        return Fold(c) == token.letter;
    case JetToken::AnyOne:
        return true;
    case JetToken::Digit:
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    case JetToken::Set: {
        const char16_t folded = Fold(c);
        bool inSet = false;
        for (qsizetype k = 0; k < token.rangeCount && !inSet; ++k) {
            const JetRange& range = m_ranges[size_t(token.firstRange + k)];
            inSet = folded >= range.low && folded <= range.high;
        }
        // True when exactly one of the two holds: in the set and not negated, or outside it and
        // negated.
        return inSet != token.negated;
    }
    case JetToken::AnyRun:
        break;
    }
    return false;
}

// Every token but a run takes exactly one character, so going back to the
// last run and letting it take one more character is enough (no deeper
// backtracking): linear in practice, text length times pattern length at
// worst.
bool JetPattern::Matches(QStringView text) const
{
    const size_t tokenCount = m_tokens.size();
    size_t t = 0;
    qsizetype p = 0;
    size_t runToken = tokenCount; // none yet
    qsizetype runText = 0;
    while (p < text.size()) {
        if (t < tokenCount && m_tokens[t].kind == JetToken::AnyRun) {
            // The run first takes nothing. Its place is remembered so that a later mismatch can
            // lengthen it.
            runToken = t++;
            runText = p;
        } else if (t < tokenCount && TakesOne(m_tokens[t], text.at(p))) {
            ++t;
            ++p;
        } else if (runToken < tokenCount) {
            // Goes back and gives the run one more character. With "*ab" on "aab", 'b' fails at
            // the second 'a', so matching starts again there and succeeds.
            t = runToken + 1;
            p = ++runText;
        } else {
            return false;
        }
    }
    // The text is used up, and only runs can match nothing: "a*" matches "a", while "a?" does not.
    while (t < tokenCount && m_tokens[t].kind == JetToken::AnyRun)
        ++t;
    return t == tokenCount;
}

void DeletePattern(void* pattern)
{
    delete static_cast<JetPattern*>(pattern);
}

QStringView TextOf(sqlite3_value* value)
{
    // The text is fetched before its length, because the fetch may convert the value to UTF-16.
    // The view points into SQLite's memory, so it serves only during the call; JetPattern copies
    // what it needs.
    const auto* chars = static_cast<const char16_t*>(sqlite3_value_text16(value));
    return chars ? QStringView(chars, sqlite3_value_bytes16(value) / 2) : QStringView();
}

void JetLikeFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return; // NULL
    const QStringView text = TextOf(argv[0]);
    // The pattern is compiled once per statement: SQLite keeps it with the
    // argument while the argument stays the same.
    if (const auto* kept = static_cast<const JetPattern*>(sqlite3_get_auxdata(context, 1))) {
        sqlite3_result_int(context, kept->Matches(text) ? 1 : 0);
        return;
    }
    auto compiled = std::make_unique<JetPattern>(TextOf(argv[1]));
    sqlite3_result_int(context, compiled->Matches(text) ? 1 : 0);
    // Must come last: SQLite owns the pattern from here on and may delete it at once, so the
    // result is computed before.
    sqlite3_set_auxdata(context, 1, compiled.release(), DeletePattern);
}

} // namespace

bool JetLikeMatch(QStringView pattern, QStringView text)
{
    // The pattern comes first here, but second in the SQL function.
    return JetPattern(pattern).Matches(text);
}

QString EscapeJetPattern(QStringView text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        // A ']', '!' or '-' outside a set is already literal and needs no brackets: "5*]" becomes
        // "5[*]]".
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('[')) {
            out += QLatin1Char('[');
            out += c;
            out += QLatin1Char(']');
        } else {
            out += c;
        }
    }
    return out;
}

int RegisterJetLike(sqlite3* db)
{
    // The deterministic flag lets SQLite reuse results, so matching must depend on nothing but the
    // two arguments.
    return sqlite3_create_function_v2(db, kJetLikeFunction, 2, SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
        nullptr, JetLikeFunction, nullptr, nullptr, nullptr);
}
