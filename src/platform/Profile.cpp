#include "platform/Profile.h"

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
    settings().setValue(key(section, entry), value);
    return settings().status() == QSettings::NoError;
}

bool Profile::WriteProfileString(const QString& section, const QString& entry, const QString& value)
{
    settings().setValue(key(section, entry), value);
    return settings().status() == QSettings::NoError;
}

bool Profile::WriteProfileDouble(const QString& section, const QString& entry, double value)
{
    settings().setValue(key(section, entry), value);
    return settings().status() == QSettings::NoError;
}

bool Profile::WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& value)
{
    settings().setValue(key(section, entry), value);
    return settings().status() == QSettings::NoError;
}

bool Profile::HasEntry(const QString& section, const QString& entry)
{
    return settings().contains(key(section, entry));
}

void Profile::RemoveEntry(const QString& section, const QString& entry)
{
    settings().remove(key(section, entry));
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
