#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

class QSettings;

// The per-user profile: sections and values as the program has always named
// them, kept in an INI file through QSettings. All access goes through these
// static members so that tests and batch runs can point the profile at a
// scratch file before anything reads it.
class Profile
{
public:
    static constexpr const char* kOrganization = "Quillfern Works";
    static constexpr const char* kApplication = "Tamrix Family History";

    // Redirects the profile to an INI file of the caller's; an empty path goes
    // back to the per-user location.
    static void useFile(const QString& path);
    static QString fileName();

    static int GetProfileInt(const QString& section, const QString& entry, int defaultValue);
    static QString GetProfileString(const QString& section, const QString& entry,
                                    const QString& defaultValue = QString());
    static double GetProfileDouble(const QString& section, const QString& entry, double defaultValue);
    static QByteArray GetProfileBinary(const QString& section, const QString& entry);
    // The stored value as it is (invalid when missing), for callers that
    // check its type before they use it.
    static QVariant GetProfileValue(const QString& section, const QString& entry);

    static bool WriteProfileInt(const QString& section, const QString& entry, int value);
    static bool WriteProfileString(const QString& section, const QString& entry, const QString& value);
    static bool WriteProfileDouble(const QString& section, const QString& entry, double value);
    static bool WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& value);

    static bool HasEntry(const QString& section, const QString& entry);
    static void RemoveEntry(const QString& section, const QString& entry);
    static void RemoveSection(const QString& section);

    // Writes pending changes to disk; true when the file could be written.
    // A value written as the profile already holds it is no change: a run
    // that changes nothing leaves the file untouched.
    static bool Flush();

    // The mark a running program leaves beside the profile, so that the next
    // start can tell a run that never ended: kept in a file of its own, since
    // rewriting the profile twice a run would cost every start a wait for the
    // disk. MarkRunStarted tells whether an earlier run's mark was still
    // there, and leaves this run's; MarkRunEnded takes it away.
    static bool MarkRunStarted();
    static void MarkRunEnded();
    static QString runMarkFileName();

private:
    static QSettings& settings();
};
