#include "platform/Profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace {

std::unique_ptr<QSettings>& instance()
{
    static std::unique_ptr<QSettings> settings;
    return settings;
}

QString& redirectedPath()
{
    static QString path;
    return path;
}

QString key(const QString& section, const QString& entry)
{
    return section + QLatin1Char('/') + entry;
}

// Whether the profile already holds the value as the INI file would write
// it. The file keeps no types: a number read back is the text of the number,
// so texts are compared, and bytes with bytes.
bool Holds(const QVariant& stored, const QVariant& value)
{
    if (!stored.isValid())
        return false;
    const bool storedBinary = stored.metaType().id() == QMetaType::QByteArray;
    const bool binary = value.metaType().id() == QMetaType::QByteArray;
    if (storedBinary || binary)
        return storedBinary && binary && stored.toByteArray() == value.toByteArray();
    if (stored.metaType().id() == QMetaType::QStringList)
        return false;
    return stored.toString() == value.toString();
}

// Sets a value unless the profile holds it already: every value set marks
// the file to be written again, and a run that changes nothing must leave
// it as it was (no rewrite, no wait for the disk).
bool Write(QSettings& settings, const QString& name, const QVariant& value)
{
    if (!Holds(settings.value(name), value))
        settings.setValue(name, value);
    return settings.status() == QSettings::NoError;
}

} // namespace

void Profile::useFile(const QString& path)
{
    instance().reset();
    redirectedPath() = path;
}

QSettings& Profile::settings()
{
    auto& settings = instance();
    if (!settings) {
        if (redirectedPath().isEmpty())
            settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                   QString::fromLatin1(kOrganization),
                                                   QString::fromLatin1(kApplication));
        else
            settings = std::make_unique<QSettings>(redirectedPath(), QSettings::IniFormat);
        // The file is replaced whole or not at all: a write that fails
        // leaves the earlier profile as it was.
        settings->setAtomicSyncRequired(true);
    }
    return *settings;
}

QString Profile::fileName()
{
    return settings().fileName();
}

int Profile::GetProfileInt(const QString& section, const QString& entry, int defaultValue)
{
    bool ok = false;
    const int value = settings().value(key(section, entry)).toInt(&ok);
    return ok ? value : defaultValue;
}

QString Profile::GetProfileString(const QString& section, const QString& entry, const QString& defaultValue)
{
    const QVariant value = settings().value(key(section, entry));
    return value.isValid() ? value.toString() : defaultValue;
}

double Profile::GetProfileDouble(const QString& section, const QString& entry, double defaultValue)
{
    bool ok = false;
    const double value = settings().value(key(section, entry)).toDouble(&ok);
    return ok ? value : defaultValue;
}

QByteArray Profile::GetProfileBinary(const QString& section, const QString& entry)
{
    return settings().value(key(section, entry)).toByteArray();
}

QVariant Profile::GetProfileValue(const QString& section, const QString& entry)
{
    return settings().value(key(section, entry));
}

bool Profile::WriteProfileInt(const QString& section, const QString& entry, int value)
{
    return Write(settings(), key(section, entry), value);
}

bool Profile::WriteProfileString(const QString& section, const QString& entry, const QString& value)
{
    return Write(settings(), key(section, entry), value);
}

bool Profile::WriteProfileDouble(const QString& section, const QString& entry, double value)
{
    return Write(settings(), key(section, entry), value);
}

bool Profile::WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& value)
{
    return Write(settings(), key(section, entry), value);
}

bool Profile::HasEntry(const QString& section, const QString& entry)
{
    return settings().contains(key(section, entry));
}

void Profile::RemoveEntry(const QString& section, const QString& entry)
{
    const QString name = key(section, entry);
    if (settings().contains(name))
        settings().remove(name);
}

void Profile::RemoveSection(const QString& section)
{
    settings().remove(section);
}

bool Profile::Flush()
{
    settings().sync();
    return settings().status() == QSettings::NoError;
}

QString Profile::runMarkFileName()
{
    return fileName() + QStringLiteral(".running");
}

bool Profile::MarkRunStarted()
{
    const QString path = runMarkFileName();
    if (QFileInfo::exists(path))
        return true;
    // The mark needs no wait for the disk: a machine that stops before it
    // reaches the disk loses the run's changes to the profile too.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile mark(path);
    (void)mark.open(QIODevice::WriteOnly);
    return false;
}

void Profile::MarkRunEnded()
{
    QFile::remove(runMarkFileName());
}
