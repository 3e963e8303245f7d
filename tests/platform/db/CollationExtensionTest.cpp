// Other SQLite tools and the family database: with the collation extension
// loaded, the sqlite3 command-line tool checks, counts, orders, dumps,
// reloads and vacuums a family database as the program does.
#include "platform/db/DbDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Runs the sqlite3 tool on a database with a script on its input; returns
// its output (standard output, then error output).
QString RunSqlite(const QString& database, const QString& script)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), database});
    if (!tool.waitForStarted())
        return QStringLiteral("<not started>");
    tool.write(script.toUtf8());
    tool.closeWriteChannel();
    tool.waitForFinished(60000);
    return QString::fromUtf8(tool.readAll());
}

QString LoadLine()
{
    return QStringLiteral(".load '%1'\n").arg(QStringLiteral(TAMRIX_COLLATION_EXTENSION));
}

class CollationExtensionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
            GTEST_SKIP() << "the sqlite3 command-line tool is not installed";
        DbDatabase db;
        db.Create(path());
        db.Execute(QStringLiteral("CREATE TABLE [People] ([ID] INTEGER PRIMARY KEY, [Name] TEXT COLLATE TMRTEXT)"));
        db.Execute(QStringLiteral("CREATE INDEX [People.Name] ON [People] ([Name])"));
        for (const QString& name : m_names)
            db.Execute(QStringLiteral("INSERT INTO [People] ([Name]) VALUES (?)"), {name});
    }

    QString path(const QString& name = QStringLiteral("family.tdb")) const { return m_dir.filePath(name); }

    const QStringList m_names = {QStringLiteral("Zeller"), QStringLiteral("müller"), QStringLiteral("Adams"),
        QStringLiteral("Æsop"), QStringLiteral("éclair"), QStringLiteral("Łukasz"), QStringLiteral("baker"),
        QStringLiteral("Muller"), QStringLiteral("Ecker"), QStringLiteral("Strauß"), QStringLiteral("Strauss")};
    // TMRTEXT order: letters without case and accents first (Æ = AE,
    // Ł = L, ß = ss), accents next (u before ü, ss before ß).
    const QString m_ordered = QStringLiteral(
        "Adams\nÆsop\nbaker\nEcker\néclair\nŁukasz\nMuller\nmüller\nStrauss\nStrauß\nZeller\n");
    QTemporaryDir m_dir;
};

TEST_F(CollationExtensionTest, CommandLineToolWorksWithTheExtension)
{
    const QString out = RunSqlite(path(), LoadLine() +
        QStringLiteral("PRAGMA integrity_check;\nSELECT count(*) FROM People;\n"
                       "SELECT Name FROM People ORDER BY Name;\n"));
    EXPECT_EQ(out, QStringLiteral("ok\n11\n") + m_ordered);

    // The program's own order is the same.
    DbDatabase db;
    db.Open(path(), kDbOpenReadOnly);
    QString programOrder;
    for (const QVariantList& row : db.Query(QStringLiteral("SELECT [Name] FROM [People] ORDER BY [Name]")))
        programOrder += row[0].toString() + QLatin1Char('\n');
    db.Close();
    EXPECT_EQ(programOrder, m_ordered);
}

TEST_F(CollationExtensionTest, DumpReloadsAndVacuumKeepsEveryRow)
{
    const QString dump = RunSqlite(path(), LoadLine() + QStringLiteral(".dump\n"));
    ASSERT_TRUE(dump.contains(QStringLiteral("CREATE INDEX"))) << dump.toStdString();
    QFile script(path(QStringLiteral("dump.sql")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(dump.toUtf8());
    script.close();
    const QString reloaded = path(QStringLiteral("reloaded.tdb"));
    EXPECT_EQ(RunSqlite(reloaded, LoadLine() + QStringLiteral(".read '%1'\nVACUUM;\nPRAGMA integrity_check;\n")
                                                   .arg(script.fileName())),
        QStringLiteral("ok\n"));

    // The program opens the reloaded file: its index is in the program's
    // order, and the rows are all there.
    DbDatabase db;
    db.Open(reloaded);
    EXPECT_TRUE(db.TextIndexesInOrder());
    EXPECT_EQ(db.QueryValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QString order;
    for (const QVariantList& row :
        db.Query(QStringLiteral("SELECT [Name] FROM [People] INDEXED BY [People.Name] ORDER BY [Name]")))
        order += row[0].toString() + QLatin1Char('\n');
    EXPECT_EQ(order, m_ordered);
}

TEST_F(CollationExtensionTest, WithoutTheExtensionTheToolCannotUseTextIndexes)
{
    const QString out = RunSqlite(path(), QStringLiteral("PRAGMA integrity_check;\n"));
    EXPECT_TRUE(out.contains(QStringLiteral("no such collation sequence: TMRTEXT"))) << out.toStdString();
}

} // namespace
