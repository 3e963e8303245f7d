// Build-time tool: makes the built-in empty family database from the schema
// definition and packs it, as the one deflated entry "TMRDBB.TDB", into the
// ZIP archive that the program carries as its resource.
//
//   tamrix_mkemptydb <schema.txt> <archive.zip>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include "model/FamilySchema.h"
#include "platform/ZipArchive.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "tamrix_mkemptydb: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return fail(QStringLiteral("usage: tamrix_mkemptydb <schema.txt> <archive.zip>"));

    CFamilySchema schema;
    QString error;
    if (!schema.LoadFile(args[1], &error))
        return fail(args[1] + QStringLiteral(": ") + error);

    QTemporaryDir work;
    if (!work.isValid())
        return fail(QStringLiteral("no temporary folder"));
    const QString dbPath = work.filePath(QStringLiteral("TMRDBB.TDB"));
    try {
        DbDatabase db;
        db.Create(dbPath);
        schema.CreateIn(db);
        db.Close();
    } catch (const DbException& e) {
        return fail(QStringLiteral("creating the database: ") + e.GetDescription());
    }

    const QString archivePath = args[2];
    const QString partial = archivePath + QStringLiteral(".part");
    QFile::remove(partial);
    ZipArchive zip;
    if (!zip.Create(partial) || !zip.AddFile(dbPath, QStringLiteral("TMRDBB.TDB")) || !zip.Close()) {
        QFile::remove(partial);
        return fail(QStringLiteral("writing the archive: ") + zip.LastError());
    }
    QFile::remove(archivePath);
    if (!QFile::rename(partial, archivePath))
        return fail(QStringLiteral("cannot write ") + archivePath);
    return 0;
}
