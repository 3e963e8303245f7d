#pragma once

#include <QHash>
#include <QString>

// A record key of the loader's largest maps ("@I123", "@F45"): looked up
// for nearly every line of a person or a family, among tens of thousands.
// A key of at most eight characters from 1 to 127 is held as one number
// (its characters byte by byte), so a look-up neither allocates nor reads
// a key's text elsewhere in memory; any other key keeps its text.
//
// Two keys are equal exactly when their texts are: a packed key never has
// text and is never 0, a key with text is never packed.
struct XrefKey
{
    quint64 packed = 0;
    QString text;

    XrefKey() = default;
    // Implicit: the maps are looked up with the reader's texts.
    XrefKey(const QString& key) // NOLINT(google-explicit-constructor)
    {
        if (key.size() <= 8) {
            quint64 bits = 0;
            bool fits = true;
            const QChar* chars = key.constData();
            for (qsizetype i = 0; i < key.size(); ++i) {
                const char16_t c = chars[i].unicode();
                if (c == 0 || c > 127) {
                    fits = false;
                    break;
                }
                bits |= quint64(c) << (8 * i);
            }
            if (fits) {
                packed = bits;
                return;
            }
        }
        text = key;
    }

    QString ToString() const
    {
        if (packed == 0)
            return text;
        QString out;
        for (quint64 bits = packed; bits != 0; bits >>= 8)
            out.append(QChar(char16_t(bits & 0xff)));
        return out;
    }

    bool operator==(const XrefKey& other) const { return packed == other.packed && text == other.text; }
};

inline size_t qHash(const XrefKey& key, size_t seed = 0) noexcept
{
    return key.packed != 0 ? qHash(key.packed, seed) : qHash(key.text, seed);
}

using XrefIds = QHash<XrefKey, int>;
