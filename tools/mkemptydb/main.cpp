// Build-time tool: makes the built-in empty family database from the schema
// definition, writes the starting vocabulary of a new database into it (the
// rows file, optional) and packs it, as the one deflated entry "TMRDBB.TDB",
// into the ZIP archive that the program carries as its resource.
//
//   tamrix_mkemptydb <schema.txt> <archive.zip> [<initial-rows.txt>]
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

// The rows file: "identtype Tag|Class|Flags|Sequence|Name" lines; "#" starts
// a comment line. Each type's [Type ID] is its row's [ID].
bool WriteInitialRows(DbDatabase& db, const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot read ") + path;
        return false;
    }
    int lineNumber = 0;
    db.BeginTrans();
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QString kind = line.section(QLatin1Char(' '), 0, 0);
        const QStringList fields = line.section(QLatin1Char(' '), 1).split(QLatin1Char('|'));
        bool numbers = fields.size() == 5;
        int values[3] = {};
        for (int i = 0; numbers && i < 3; ++i)
            values[i] = fields[i + 1].toInt(&numbers, 0);
        if (kind != QLatin1String("identtype") || !numbers || fields[0].isEmpty() || fields[4].isEmpty()) {
            db.Rollback();
            error = QStringLiteral("%1:%2: not an identtype line").arg(path).arg(lineNumber);
            return false;
        }
        db.Execute(QStringLiteral("INSERT INTO [Identifier Types] ([Tag], [Class], [Flags], [Sequence], [Name], "
                                  "[Language], [Researcher]) VALUES (?, ?, ?, ?, ?, 9, 0)"),
            {fields[0], values[0], values[1], values[2], fields[4]});
    }
    db.Execute(QStringLiteral("UPDATE [Identifier Types] SET [Type ID] = [ID]"));
    db.CommitTrans();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 && args.size() != 4)
        return fail(QStringLiteral("usage: tamrix_mkemptydb <schema.txt> <archive.zip> [<initial-rows.txt>]"));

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
        if (args.size() == 4 && !WriteInitialRows(db, args[3], error)) {
            db.Close();
            return fail(error);
        }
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
