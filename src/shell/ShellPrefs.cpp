/*
 * Reads and writes the shell's settings: window placement, the databases to reopen and the recent
 * databases. Placement and the recent list go straight to the profile. The reopen functions ask
 * for the running preferences document first and use the profile only when there is none, so the
 * two are not written side by side. Changes to the recent list read it whole, alter it and store
 * it again through WriteRecent.
 */
#include "shell/ShellPrefs.h"

#include "platform/AppServices.h"
#include "platform/Profile.h"
#include "prefs/OptionsDoc.h"
#include "prefs/ReopenList.h"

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
    // All ten entries are gone through: those past the end of the list are removed, so no old path
    // lingers, and an eleventh path is dropped.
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
    // Switches are stored as integers, and any value but 0 means on. Charts and reports open
    // maximised by default, the others do not.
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
    // A missing or short value gives a null rectangle, which callers have to test for before using
    // it as a geometry.
    if (bytes.size() < 16)
        return {};
    // Four little-endian 32-bit edges, with right and bottom just outside the rectangle: left 100
    // and right 900 make a width of 800.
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
    // QRect::right() is left + width - 1, so the edge is worked out from the width. With left 100
    // and width 800 this stores 900; right() would give 899, and the window would lose a pixel
    // with each save and load.
    qToLittleEndian<qint32>(rect.left() + rect.width(), bytes.data() + 8);
    qToLittleEndian<qint32>(rect.top() + rect.height(), bytes.data() + 12);
    Profile::WriteProfileBinary(kDisplay, QStringLiteral("WndMainRect"), bytes);
}

// While the application runs, its preferences document holds the reopen list
// (it empties the stored one at start-up and writes it as databases open and
// close); without it the profile is read and written directly.
bool OpenLastDatabase()
{
    if (const COptionsDoc* options = AppServices::options())
        return options->OpenLastDatabase != 0;
    return Profile::GetProfileInt(kOperationSection, QStringLiteral("OpenLastDatabase"), 0) != 0;
}

QStringList LastDatabases()
{
    if (const COptionsDoc* options = AppServices::options())
        return options->LastDatabase;
    return SplitReopenList(Profile::GetProfileString(kOperationSection, COptionsDoc::LastDatabaseEntry(), QString()));
}

void SetLastDatabases(const QStringList& paths)
{
    if (COptionsDoc* options = AppServices::options()) {
        // The empty path goes first because the loop only adds to the list the document holds; in
        // AddLastDatabase below, too, an empty path means an empty list.
        options->AddLastDatabase(QString());
        for (const QString& path : paths)
            options->AddLastDatabase(path);
        return;
    }
    Profile::WriteProfileString(kOperationSection, COptionsDoc::LastDatabaseEntry(), JoinReopenList(paths));
}

void AddLastDatabase(const QString& path)
{
    if (COptionsDoc* options = AppServices::options()) {
        options->AddLastDatabase(path);
        return;
    }
    // An empty path clears the stored list. A path already in it, compared exactly, keeps its
    // place and is not added twice.
    QStringList paths = path.isEmpty() ? QStringList() : LastDatabases();
    if (!path.isEmpty() && !paths.contains(path))
        paths.append(path);
    SetLastDatabases(paths);
}

void RemoveLastDatabase(const QString& path)
{
    if (COptionsDoc* options = AppServices::options()) {
        options->RemoveLastDatabase(path);
        return;
    }
    QStringList paths = LastDatabases();
    if (paths.removeOne(path))
        SetLastDatabases(paths);
}

QStringList RecentDatabases()
{
    QStringList paths;
    for (int i = 1; i <= kRecentDatabases; ++i) {
        const QString path = Profile::GetProfileString(kRecent, QStringLiteral("File%1").arg(i), QString());
        // Reading ends at the first gap: with File1 and File3 set but not File2, only File1 is
        // returned.
        if (path.isEmpty())
            break;
        paths.append(path);
    }
    return paths;
}

void AddRecentDatabase(const QString& path)
{
    QStringList paths = RecentDatabases();
    // Removing the path first moves a known database to the front instead of listing it twice.
    paths.removeAll(path);
    paths.prepend(path);
    WriteRecent(paths);
}

void RemoveRecentDatabase(const QString& path)
{
    QStringList paths = RecentDatabases();
    // Storing the whole list again closes the gap: with three paths, removing the second moves the
    // third to File2 and removes File3.
    if (paths.removeAll(path) > 0)
        WriteRecent(paths);
}

} // namespace ShellPrefs
