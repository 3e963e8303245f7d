/*
 * Tests an integer against a condition given as text: the operator is read off the front, the rest
 * must parse as a whole number, and the two are then compared.
 */
#include "foundation/NumberCondition.h"

bool MatchNumberCondition(int value, const QString& condition)
{
    QString text = condition.trimmed();
    enum { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual } op = Equal;
    int skip = 0;
    // Two-character operators are tried before their one-character beginnings; in the other order
    // "<=5" would be read as "<" and leave "=5", which is no number.
    if (text.startsWith(QLatin1String("!=")) || text.startsWith(QLatin1String("<>"))) {
        op = NotEqual;
        skip = 2;
    } else if (text.startsWith(QLatin1String("<="))) {
        op = LessEqual;
        skip = 2;
    } else if (text.startsWith(QLatin1String(">="))) {
        op = GreaterEqual;
        skip = 2;
    } else if (text.startsWith(QLatin1Char('!'))) {
        op = NotEqual;
        skip = 1;
    } else if (text.startsWith(QLatin1Char('<'))) {
        op = Less;
        skip = 1;
    } else if (text.startsWith(QLatin1Char('>'))) {
        op = Greater;
        skip = 1;
    } else if (text.isEmpty() || !(text.at(0).isDigit() || text.at(0) == QLatin1Char('-'))) {
        return false;
    }
    bool ok = false;
    // Parsed in 64 bits, so a limit beyond the int range, as in "<3000000000", still compares
    // correctly.
    const qlonglong n = text.mid(skip).trimmed().toLongLong(&ok);
    if (!ok)
        return false;
    switch (op) {
    case Equal:
        return value == n;
    case NotEqual:
        return value != n;
    case Less:
        return value < n;
    case LessEqual:
        return value <= n;
    case Greater:
        return value > n;
    case GreaterEqual:
        return value >= n;
    }
    return false;
}
