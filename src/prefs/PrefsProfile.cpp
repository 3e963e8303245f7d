/*
 * Reads and writes single profile values for the preferences. The readers fetch a variant and
 * check its type before converting it, so a mismatch yields the default or an empty array. The
 * writers and the flush pass their result through Check, which shares one flag so that repeated
 * failures show a single message.
 */
#include "prefs/PrefsProfile.h"

#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "prefs/OptionsDoc.h"

#include <QMetaType>
#include <QtEndian>

namespace {

bool& FailureReported()
{
    static bool reported = false;
    return reported;
}

void Check(bool written)
{
    if (written || FailureReported())
        return;
    // Set before the message appears, so that a write failing while it is open does not bring up a
    // second one.
    FailureReported() = true;
    ErrorBoxResStr(kStrProfileNotSaved, Profile::fileName());
}

bool IsBinary(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QByteArray;
}

} // namespace

int ReadProfileInt(const QString& section, const QString& name, int defaultValue)
{
    const QVariant value = Profile::GetProfileValue(section, name);
    // A byte array holding digits would convert to a number, so the type is tested before the
    // conversion.
    if (!value.isValid() || IsBinary(value))
        return defaultValue;
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? number : defaultValue;
}

QString ReadProfileString(const QString& section, const QString& name, const QString& defaultValue)
{
    const QVariant value = Profile::GetProfileValue(section, name);
    // QVariant calls a string list convertible to text, but it gives its text only with exactly
    // one item, so lists are refused.
    if (!value.isValid() || IsBinary(value) || !value.canConvert<QString>()
        || value.metaType().id() == QMetaType::QStringList)
        return defaultValue;
    return value.toString();
}

QByteArray ReadProfileBinary(const QString& section, const QString& name)
{
    const QVariant value = Profile::GetProfileValue(section, name);
    return IsBinary(value) ? value.toByteArray() : QByteArray();
}

void WritePrefsInt(const QString& section, const QString& name, int value)
{
    Check(Profile::WriteProfileInt(section, name, value));
}

void WritePrefsString(const QString& section, const QString& name, const QString& value)
{
    Check(Profile::WriteProfileString(section, name, value));
}

void WritePrefsBinary(const QString& section, const QString& name, const QByteArray& value)
{
    Check(Profile::WriteProfileBinary(section, name, value));
}

bool FlushPrefsProfile()
{
    const bool written = Profile::Flush();
    Check(written);
    return written;
}

void ResetProfileFailureReport()
{
    FailureReported() = false;
}

QList<WndRect> RectsFromBytes(const QByteArray& bytes)
{
    QList<WndRect> rects;
    // Only whole rectangles are read: 40 bytes give two, and the last eight are ignored.
    for (qsizetype at = 0; at + 16 <= bytes.size(); at += 16) {
        const char* data = bytes.constData() + at;
        rects.append(WndRect{qFromLittleEndian<qint32>(data), qFromLittleEndian<qint32>(data + 4),
                             qFromLittleEndian<qint32>(data + 8), qFromLittleEndian<qint32>(data + 12)});
    }
    return rects;
}

void AppendRect(QByteArray& bytes, const WndRect& rect)
{
    char data[16];
    qToLittleEndian<qint32>(rect.left, data);
    qToLittleEndian<qint32>(rect.top, data + 4);
    qToLittleEndian<qint32>(rect.right, data + 8);
    qToLittleEndian<qint32>(rect.bottom, data + 12);
    bytes.append(data, 16);
}
