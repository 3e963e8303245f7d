// The exchange words of a flag word: each bit of a column written as its
// word followed by a blank, in bit order ("Standard Short "), and read back
// from any text that holds the word followed by a blank.
#pragma once

#include <QString>

// The words of the bits set in flags; words[i] names bit 1 << i.
template <size_t N>
QString FormatBitWords(int flags, const char* const (&words)[N])
{
    QString text;
    for (size_t i = 0; i < N; ++i) {
        if (flags & (1 << i))
            text += QLatin1String(words[i]);
    }
    return text;
}

// The bits whose word (ending in its blank) occurs in the upper-cased text
// with a blank appended; a longer word that merely begins with a flag word
// sets nothing.
template <size_t N>
int ParseBitWords(const QString& text, const char* const (&words)[N])
{
    const QString upper = text.toUpper() + QLatin1Char(' ');
    int flags = 0;
    for (size_t i = 0; i < N; ++i) {
        if (upper.contains(QString::fromLatin1(words[i]).toUpper()))
            flags |= 1 << i;
    }
    return flags;
}
