#pragma once

#include <QString>

// The rich-text engine's text helpers used outside page layout: comparing
// stored texts whatever escapes their characters were written with, and
// turning Unicode escapes back into characters.
class CRtfConverter
{
public:
    // 0 when the two texts are the same once their character escapes are
    // plain characters: charset runs ("{\fN" + "\'hh" bytes + "}", the bytes
    // in the code page of character set N - 100) and Unicode escapes with a
    // "\'hh" fallback. Otherwise negative or positive like QString::compare
    // (letter case counts).
    static int CompareTexts(const QString& a, const QString& b);

    // Replaces every Unicode escape "\uN" that is followed by a "\'hh"
    // fallback by the character N (a negative N stands for N + 65536); the
    // fallback escapes go with it, as many as the last "\ucN" before it says
    // (1 without one). Escaped backslashes ("\\u") are text. Returns the
    // number of escapes replaced.
    static int DecodeUnicodeEscapes(QString& text);
};
