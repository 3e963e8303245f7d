#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct WndRect;

// How the preferences read and write single profile values. A value stored
// with another type than the one asked for (a text where a number belongs,
// a text where a binary value belongs, a binary value where a text belongs)
// counts as missing and gives the default.
int ReadProfileInt(const QString& section, const QString& name, int defaultValue);
QString ReadProfileString(const QString& section, const QString& name, const QString& defaultValue);
// Empty when the value is missing or not binary.
QByteArray ReadProfileBinary(const QString& section, const QString& name);

// Writes through the profile; a profile that cannot be written is reported
// to the user once per run (the file QSettings replaces stays as it was).
void WritePrefsInt(const QString& section, const QString& name, int value);
void WritePrefsString(const QString& section, const QString& name, const QString& value);
void WritePrefsBinary(const QString& section, const QString& name, const QByteArray& value);
// Writes the pending changes to the file; false (reported once) on failure.
bool FlushPrefsProfile();
// Lets the next failure be reported again (a test starts a fresh run).
void ResetProfileFailureReport();
// The message shown when the profile cannot be written.
inline constexpr int kStrProfileNotSaved = 41574;

// Slots of the splitter ratios and of the list column widths.
inline constexpr int kSplitterSlots = 35;
inline constexpr int kColumnWidthSlots = 243;

// Rectangles as 16 bytes each (left, top, right, bottom, little-endian);
// bytes past the last whole rectangle are not read.
QList<WndRect> RectsFromBytes(const QByteArray& bytes);
void AppendRect(QByteArray& bytes, const WndRect& rect);
