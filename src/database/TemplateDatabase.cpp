/*
 * Unpacks a packed database into a temporary file, opens it read-only and keeps the one
 * connection, with the path of its file, in a function-local static. Opening tries the archive
 * beside the program first and the built-in resource second; both end in the same step, which
 * stores connection and path only once the file is open. Closing lets go of the connection before
 * the file is deleted.
 */
#include "database/TemplateDatabase.h"

#include "database/ZipBackup.h"
#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "platform/WaitCursor.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <memory>

namespace {

constexpr int kBuiltinDatabaseResource = 363;
constexpr int kStrTemplateFailed = 2532;
constexpr int kStrTemplateDetails = 1828;

struct OpenTemplate
{
    std::unique_ptr<DbDatabase> db;
    QString file;
};

OpenTemplate& Template()
{
    static OpenTemplate open;
    return open;
}

QString NewTemporaryName()
{
    // Opening the QTemporaryFile creates the file and so claims a unique name; with auto-remove
    // off it outlives this object, and whoever takes the name has to delete it.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/TMRTMP"));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return file.fileName();
}

// Opens the unpacked file; false, with the file deleted, when it is no
// family database.
bool OpenUnpacked(const QString& file)
{
    auto db = std::make_unique<DbDatabase>();
    try {
        db->Open(file, kDbOpenReadOnly | kDbOpenRequireFamilyId);
    } catch (const DbException&) {
        DbDatabase::RemoveWithJournals(file);
        return false;
    }
    Template().db = std::move(db);
    Template().file = file;
    return true;
}

bool UnpackFileBesideProgram()
{
    const QString archive = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("TMRDBINI.TDZ"));
    if (!QFileInfo::exists(archive))
        return false;
    const QString file = NewTemporaryName();
    CZipBackup zip;
    if (file.isEmpty() || !zip.Extract(archive, file)) {
        QFile::remove(file);
        return false;
    }
    return OpenUnpacked(file);
}

bool UnpackBuiltin()
{
    CZipBackup zip;
    const QString file = zip.ExtractResourceZip(kBuiltinDatabaseResource);
    return !file.isEmpty() && OpenUnpacked(file);
}

} // namespace

bool OpenTemplateDatabase()
{
    // A second call returns at once, so callers need not track whether the template is open, and
    // one close undoes several opens.
    if (Template().db)
        return true;
    CWaitCursor wait;
    if (UnpackFileBesideProgram() || UnpackBuiltin())
        return true;
    MessageBoxRes(kMessageStop, kStrTemplateFailed, ResString(kStrTemplateDetails));
    return false;
}

void CloseTemplateDatabase()
{
    OpenTemplate& open = Template();
    if (open.db) {
        open.db->Close();
        open.db.reset();
    }
    if (!open.file.isEmpty())
        DbDatabase::RemoveWithJournals(open.file);
    open.file.clear();
}

DbDatabase* TemplateDatabase()
{
    return Template().db.get();
}
