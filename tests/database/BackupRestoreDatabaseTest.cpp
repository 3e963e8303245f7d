// A family database backed up to a ZIP archive and restored elsewhere holds
// exactly the rows it had.
#include "database/TamrixDoc.h"
#include "database/ZipBackup.h"
#include "platform/AppServices.h"
#include "platform/ScopedAppServices.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Every row of every table, in rowid order, as text.
QStringList AllRows(const QString& path)
{
    DbDatabase db;
    db.Open(path, kDbOpenReadOnly);
    QStringList rows;
    for (const QString& table : db.GetTableNames()) {
        // Brackets around the table name are needed because some names, such as List Links,
        // contain a space. Ordering by rowid fixes the sequence, so two databases can be compared
        // as plain lists.
        for (const QVariantList& row :
            db.Query(QStringLiteral("SELECT * FROM [%1] ORDER BY rowid").arg(table))) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            // The table name leads each line, so equal cells in two different tables still give
            // different text.
            rows << table + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
    }
    return rows;
}

TEST(BackupRestoreDatabase, RestoredDatabaseHoldsIdenticalRows)
{
    QTemporaryDir tmp;
    ScopedAppServices services;
    COptionsDoc options;
    SetOptionsDoc(&options);
    const QString original = tmp.filePath(QStringLiteral("src/Family.tdb"));
    // The new document is created at a path inside src, so the folder has to exist first.
    QDir().mkpath(tmp.filePath(QStringLiteral("src")));
    {
        CTamrixDoc doc;
        doc.SetTemplateFile(tmp.filePath(QStringLiteral("none.tdz")));
        ASSERT_TRUE(doc.OnNewDocument(original));
        DbDatabase* db = doc.GetDatabase();
        db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex]) VALUES "
                                   "(1, 'Anna /Müller/', 'MÜLLER', 'F'), (2, 'Jan /de Vries/', 'VRIES /DE', 'M')"));
        db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note]) VALUES ('I', 1, ?)"),
            {QStringLiteral("{\\rtf1 Born in Zürich \\u8364?}")});
        // The length of 4 is given explicitly because the first byte is zero and would otherwise
        // end the data at once.
        db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [Blob]) VALUES ('scan', ?)"),
            {QByteArray("\x00\x01\x02\xff", 4)});
        // The document is closed before its file is read and archived.
        doc.OnCloseDocument();
    }
    const QStringList before = AllRows(original);
    // The inserts above add exactly four rows, so more than four shows that rows made by the new
    // document itself are compared too.
    ASSERT_GT(before.size(), 4);

    CZipBackup backup;
    backup.CollectFiles(original, true);
    const QString archive = tmp.filePath(QStringLiteral("backup.zip"));
    ASSERT_EQ(backup.BackupTo(archive), CZipBackup::BackupResult::Completed);

    const QString dest = tmp.filePath(QStringLiteral("restored"));
    QDir().mkpath(dest);
    CZipBackup::RestoreOptions restoreOptions;
    // Without full paths the file lands directly in the destination folder, where the next read
    // looks for it, not under src.
    restoreOptions.fullPaths = false;
    ASSERT_TRUE(backup.Restore(archive, dest, restoreOptions));
    EXPECT_EQ(AllRows(dest + QStringLiteral("/Family.tdb")), before);
    SetOptionsDoc(nullptr);
}

} // namespace
