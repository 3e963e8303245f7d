// Checks on the RTF that reports and charts write.
#pragma once

#include <QByteArray>

// The depth of RTF groups never drops below 0 and ends at 0; escaped braces
// do not count.
inline bool RtfGroupsBalanced(const QByteArray& rtf)
{
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '\\') {
            ++i;
            continue;
        }
        if (c == '{')
            ++depth;
        else if (c == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}
