#pragma once

#include <QChar>

// The ASCII letters and digits, the characters RTF control words and the
// numeric parts of codes are made of (QChar::isLetter and isDigit take every
// script's).
inline bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

inline bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
