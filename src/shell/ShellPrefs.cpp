#include "shell/ShellPrefs.h"

#include "platform/Profile.h"

#include <QtEndian>

namespace {

const QString kDisplay = QStringLiteral("Display");
const QString kOperationSection = QStringLiteral("Operation");
const QString kRecent = QStringLiteral("Recent Database List");

int DisplayInt(const char* entry, int defaultValue)
{
    return Profile::GetProfileInt(kDisplay, QString::fromLatin1(entry), defaultValue);
}

void WriteRecent(const QStringList& paths)
{
    for (int i = 0; i < ShellPrefs::kRecentDatabases; ++i) {
        const QString entry = QStringLiteral("File%1").arg(i + 1);
        if (i < paths.size())
            Profile::WriteProfileString(kRecent, entry, paths[i]);
        else
            Profile::RemoveEntry(kRecent, entry);
    }
}

} // namespace

namespace ShellPrefs {

PlacementPrefs LoadPlacementPrefs()
{
    PlacementPrefs prefs;
    prefs.maxAllViews = DisplayInt("MaxAllViews", 0) != 0;
    prefs.maxInds = DisplayInt("MaxInds", 0) != 0;
    prefs.maxCharts = DisplayInt("MaxCharts", 1) != 0;
    prefs.maxReports = DisplayInt("MaxReports", 1) != 0;
    prefs.sizePosition = DisplayInt("WndSizePosition", 0);
    prefs.fixedWidth = DisplayInt("FixedWidth", 626);
    prefs.fixedHeight = DisplayInt("FixedHeight", 363);
    return prefs;
}

bool MaxApp()
{
    return DisplayInt("MaxApp", 1) != 0;
}

QRect MainWindowRect()
{
    const QByteArray bytes = Profile::GetProfileBinary(kDisplay, QStringLiteral("WndMainRect"));
    if (bytes.size() < 16)
        return {};
    const int left = qFromLittleEndian<qint32>(bytes.constData());
    const int top = qFromLittleEndian<qint32>(bytes.constData() + 4);
    const int right = qFromLittleEndian<qint32>(bytes.constData() + 8);
    const int bottom = qFromLittleEndian<qint32>(bytes.constData() + 12);
    return QRect(left, top, right - left, bottom - top);
}

void SetMainWindowRect(const QRect& rect)
{
    QByteArray bytes(16, '\0');
    qToLittleEndian<qint32>(rect.left(), bytes.data());
    qToLittleEndian<qint32>(rect.top(), bytes.data() + 4);
    qToLittleEndian<qint32>(rect.left() + rect.width(), bytes.data() + 8);
    qToLittleEndian<qint32>(rect.top() + rect.height(), bytes.data() + 12);
    Profile::WriteProfileBinary(kDisplay, QStringLiteral("WndMainRect"), bytes);
}

bool OpenLastDatabase()
{
    return Profile::GetProfileInt(kOperationSection, QStringLiteral("OpenLastDatabase"), 1) != 0;
}

QStringList LastDatabases()
{
    return Profile::GetProfileString(kOperationSection, QStringLiteral("LastDatabase"), QString())
        .split(u';', Qt::SkipEmptyParts);
}

void SetLastDatabases(const QStringList& paths)
{
    Profile::WriteProfileString(kOperationSection, QStringLiteral("LastDatabase"), paths.join(u';'));
}

void AddLastDatabase(const QString& path)
{
    if (path.isEmpty()) {
        SetLastDatabases({});
        return;
    }
    QStringList paths = LastDatabases();
    if (!paths.contains(path))
        paths.append(path);
    SetLastDatabases(paths);
}

void RemoveLastDatabase(const QString& path)
{
    QStringList paths = LastDatabases();
    if (paths.removeAll(path) > 0)
        SetLastDatabases(paths);
}

QStringList RecentDatabases()
{
    QStringList paths;
    for (int i = 1; i <= kRecentDatabases; ++i) {
        const QString path = Profile::GetProfileString(kRecent, QStringLiteral("File%1").arg(i), QString());
        if (path.isEmpty())
            break;
        paths.append(path);
    }
    return paths;
}

void AddRecentDatabase(const QString& path)
{
    QStringList paths = RecentDatabases();
    paths.removeAll(path);
    paths.prepend(path);
    WriteRecent(paths);
}

void RemoveRecentDatabase(const QString& path)
{
    QStringList paths = RecentDatabases();
    if (paths.removeAll(path) > 0)
        WriteRecent(paths);
}

} // namespace ShellPrefs
