// The journal mode over a session: a file opened for writing stays as it is
// (rollback-journal mode, not a byte written) until its first write, which
// puts it into WAL mode whichever way the write comes; the close brings it
// back into one self-contained file.
#include "platform/db/Collation.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/DbStatement.h"
#include "PeopleNameSet.h"
#include "support/FileFaults.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kFirstWriteRows = 5;

class DbFirstWriteTest : public ::testing::Test
{
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("family.tdb")); }

    void SetUp() override { MakeFile(); }

    // The file of kFirstWriteRows people, made new and closed by the program.
    void MakeFile()
    {
        DbDatabase::RemoveWithJournals(path());
        DbDatabase db;
        db.Create(path());
        db.Execute(QStringLiteral("CREATE TABLE [People] ([ID] INTEGER PRIMARY KEY, [Name] TEXT COLLATE TMRTEXT)"));
        db.Execute(QStringLiteral("CREATE INDEX [People.Name] ON [People] ([Name])"));
        db.BeginTrans();
        for (int i = 1; i <= kFirstWriteRows; ++i)
            db.Execute(QStringLiteral("INSERT INTO [People] ([ID], [Name]) VALUES (?, ?)"), {i, QStringLiteral("Person %1").arg(i)});
        db.CommitTrans();
        ASSERT_TRUE(db.Close());
    }

    // The files in the test's folder besides the database.
    QStringList Companions() const
    {
        QStringList names = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral("family.tdb"));
        return names;
    }

    // The journal mode the file's header records: 2 for WAL, 1 for the
    // rollback journal (bytes 18 and 19).
    int HeaderMode() const
    {
        const QByteArray header = DbDatabase::ReadFileStart(path(), 20);
        return header.size() == 20 && header.at(18) == header.at(19) ? header.at(18) : -1;
    }

    // Every row of [People] as "ID:Name", in [ID] order, read by a read-only open.
    QStringList Rows() const
    {
        DbDatabase db;
        db.Open(path(), kDbOpenReadOnly);
        QStringList rows;
        for (const QVariantList& row : db.Query(QStringLiteral("SELECT [ID], [Name] FROM [People] ORDER BY [ID]")))
            rows << row[0].toString() + QLatin1Char(':') + row[1].toString();
        return rows;
    }

    static QStringList BaseRows()
    {
        QStringList rows;
        for (int i = 1; i <= kFirstWriteRows; ++i)
            rows << QStringLiteral("%1:Person %1").arg(i);
        return rows;
    }

    // Whether another process's open of the file is refused as in use.
    int OtherProcessOpens(int options) const
    {
        const QString file = path();
        const pid_t pid = ::fork();
        if (pid == 0) {
            int code = 0;
            try {
                DbDatabase other;
                other.Open(file, options);
                other.QueryValue(QStringLiteral("SELECT count(*) FROM [People]"));
            } catch (const DbException& e) {
                code = e.GetErrorCode() == kDbErrFileInUse ? 45 : 1;
            }
            ::_exit(code);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    QTemporaryDir m_dir;
};

// The connection's journal mode, asked of the engine past the layer (the
// layer takes a pragma it cannot tell from a write for a write).
QString JournalMode(DbDatabase& db)
{
    sqlite3_stmt* stmt = nullptr;
    QString mode;
    if (sqlite3_prepare_v2(db.Handle(), "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return mode;
}

} // namespace

// Read every way the layer reads (kept and leased statements, a statement of
// the caller's own, a recordset walked and sought), a session writes nothing:
// no byte, no sync, no file beside it, and the time stays; the file stays
// locked against other processes all the while.
TEST_F(DbFirstWriteTest, ASessionThatOnlyReadsWritesNothing)
{
    const QDateTime old = QDateTime::fromSecsSinceEpoch(1500000000);
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const QByteArray before = [&] {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(before.isEmpty());
    for (const int options : {0, int(kDbOpenDeferWrites)}) {
        SCOPED_TRACE(options);
        FileFaults counts(m_dir.path());
        counts.ArmWrite(0, FileFaults::kIoError);
        {
            DbDatabase db;
            db.Open(path(), options);
            if (options & kDbOpenDeferWrites)
                db.CompleteOpen();
            EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [People]")).toInt(), kFirstWriteRows);
            EXPECT_EQ(db.Query(QStringLiteral("SELECT [Name] FROM [People] ORDER BY [Name]")).size(), kFirstWriteRows);
            DbStatement& kept = db.CachedStatement(QStringLiteral("SELECT [Name] FROM [People] WHERE [ID] = ?"));
            kept.BindInt64(1, 3);
            ASSERT_TRUE(kept.Step());
            EXPECT_EQ(kept.Text(0), QStringLiteral("Person 3"));
            kept.Reset();
            DbStatement own(db.Handle(), QStringLiteral("SELECT max([ID]) FROM [People]"));
            ASSERT_TRUE(own.Step());
            EXPECT_EQ(own.Int64(0), kFirstWriteRows);
            own.Reset();
            // The connection's own settings, as the family graph's reading sets them.
            db.Execute(QStringLiteral("PRAGMA mmap_size=1048576"));
            db.Execute(QStringLiteral("PRAGMA main.cache_size = -4000"));
            EXPECT_EQ(db.QueryValue(QStringLiteral("PRAGMA user_version")).toInt() & 0xFF, kTextCollationVersion);
            EXPECT_EQ(db.GetIndexes(QStringLiteral("People")).size(), 2);
            PeopleNameSet people(&db);
            people.Open(dbOpenTable);
            people.SetCurrentIndex(QStringLiteral("Name"));
            ASSERT_TRUE(people.Seek(QStringLiteral("="), {QStringLiteral("Person 4")}));
            EXPECT_EQ(people.m_ID, 4);
            people.Close();
            EXPECT_TRUE(db.TextIndexesInOrder());
            EXPECT_EQ(JournalMode(db), QStringLiteral("delete"));
            EXPECT_EQ(Companions(), QStringList());
            EXPECT_EQ(OtherProcessOpens(0), 45);
            EXPECT_EQ(OtherProcessOpens(kDbOpenReadOnly), 45);
            EXPECT_TRUE(db.Close());
        }
        EXPECT_EQ(counts.Writes(), 0);
        EXPECT_EQ(counts.Syncs(), 0);
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == before);
        EXPECT_EQ(QFileInfo(path()).lastModified(), old);
        EXPECT_EQ(Companions(), QStringList());
    }
    // Nothing written, the file is still the program's own.
    DbDatabase db;
    db.Open(path(), kDbOpenDeferWrites);
    EXPECT_FALSE(db.ChangedElsewhere());
}

// Whichever way the first write comes, the file is in WAL mode while open
// (its header says so, the WAL and the commit mark lie beside it), and the
// close leaves one self-contained file in rollback-journal mode, stamped as
// the program's own, with the change in it.
TEST_F(DbFirstWriteTest, TheFirstWriteOfEveryKindSwitchesTheFileToWalAndTheCloseBack)
{
    struct Case
    {
        const char* what;
        std::function<void(DbDatabase&)> write;
        QStringList rows; // after the write
    };
    QStringList added = BaseRows();
    added << QStringLiteral("6:Added");
    QStringList twoAdded = added;
    twoAdded << QStringLiteral("7:Also");
    QStringList renamed = BaseRows();
    renamed[1] = QStringLiteral("2:Renamed");
    QStringList deleted = BaseRows();
    deleted.removeAt(2);
    const QString insert = QStringLiteral("INSERT INTO [People] ([ID], [Name]) VALUES (6, 'Added')");
    const Case cases[] = {
        {"Execute", [&](DbDatabase& db) { EXPECT_EQ(db.Execute(insert), 1); }, added},
        {"Execute of several statements",
            [&](DbDatabase& db) {
                db.Execute(insert + QStringLiteral("; INSERT INTO [People] ([ID], [Name]) VALUES (7, 'Also')"));
            },
            twoAdded},
        {"a kept statement", [&](DbDatabase& db) { db.CachedStatement(insert).Execute(); }, added},
        {"a leased statement", [&](DbDatabase& db) { db.LeaseStatement(insert)->Execute(); }, added},
        {"the caller's own statement",
            [&](DbDatabase& db) {
                DbStatement own(db.Handle(), QStringLiteral("INSERT INTO [People] ([ID], [Name]) VALUES (?, ?)"));
                own.BindAll({6, QStringLiteral("Added")});
                own.Execute();
            },
            added},
        {"a value asked of a statement that writes",
            [&](DbDatabase& db) {
                EXPECT_EQ(db.QueryValue(insert + QStringLiteral(" RETURNING [ID]")).toInt(), 6);
            },
            added},
        {"a recordset's AddNew",
            [&](DbDatabase& db) {
                PeopleNameSet people(&db);
                people.Open(dbOpenTable);
                people.AddNew();
                people.m_ID = 6;
                people.m_Name = QStringLiteral("Added");
                people.Update();
            },
            added},
        {"a recordset's Edit",
            [&](DbDatabase& db) {
                PeopleNameSet people(&db);
                people.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [People] WHERE [ID] = 2"));
                people.Edit();
                people.m_Name = QStringLiteral("Renamed");
                people.Update();
            },
            renamed},
        {"a recordset's Delete",
            [&](DbDatabase& db) {
                PeopleNameSet people(&db);
                people.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [People] WHERE [ID] = 3"));
                people.Delete();
            },
            deleted},
        {"a transaction",
            [&](DbDatabase& db) {
                db.BeginTrans();
                EXPECT_EQ(JournalMode(db), QStringLiteral("wal")); // switched before it began
                db.Execute(insert);
                db.CommitTrans();
            },
            added},
        {"a value of the header",
            [&](DbDatabase& db) { db.Execute(QStringLiteral("PRAGMA application_id = 77")); }, BaseRows()},
        {"a change of the schema",
            [&](DbDatabase& db) { db.CreateIndex(QStringLiteral("People"), DbIndexInfo{QStringLiteral("ID2"), QString(), {QStringLiteral("ID")}}); },
            BaseRows()},
    };
    const QString mark = DbDatabase::CompanionName(path(), "-tmrmark");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeFile();
        {
            DbDatabase db;
            db.Open(path());
            EXPECT_EQ(JournalMode(db), QStringLiteral("delete"));
            c.write(db);
            EXPECT_EQ(JournalMode(db), QStringLiteral("wal"));
            EXPECT_EQ(HeaderMode(), 2);
            EXPECT_TRUE(QFileInfo::exists(DbDatabase::CompanionName(path(), "-wal")));
            EXPECT_TRUE(QFileInfo::exists(mark));
            EXPECT_TRUE(db.Close());
        }
        EXPECT_EQ(HeaderMode(), 1);
        EXPECT_EQ(Companions(), QStringList());
        EXPECT_EQ(Rows(), c.rows);
        DbDatabase again;
        again.Open(path(), kDbOpenDeferWrites);
        EXPECT_FALSE(again.ChangedElsewhere());
        again.Close();
    }
}

// A write that cannot wait for the switch (another statement stands on a
// row, or a transaction was begun meanwhile) runs under the rollback
// journal; the next write once the reader is done switches; every row is
// there after the close, which stamps the file.
TEST_F(DbFirstWriteTest, AWriteThatCannotWaitForTheSwitchRunsUnderTheRollbackJournal)
{
    struct Case
    {
        const char* what;
        bool inTransaction;
    };
    for (const Case c : {Case{"on its own", false}, Case{"in a transaction", true}}) {
        SCOPED_TRACE(c.what);
        MakeFile();
        {
            DbDatabase db;
            db.Open(path());
            DbStatement& reader = db.CachedStatement(QStringLiteral("SELECT [Name] FROM [People] ORDER BY [ID]"));
            ASSERT_TRUE(reader.Step());
            if (c.inTransaction)
                db.BeginTrans();
            db.Execute(QStringLiteral("INSERT INTO [People] ([ID], [Name]) VALUES (6, 'Under the journal')"));
            ASSERT_TRUE(reader.Step());
            EXPECT_EQ(reader.Text(0), QStringLiteral("Person 2"));
            reader.Reset();
            if (c.inTransaction) {
                db.Execute(QStringLiteral("UPDATE [People] SET [Name] = 'Still under it' WHERE [ID] = 1"));
                db.CommitTrans();
            }
            EXPECT_EQ(JournalMode(db), QStringLiteral("delete"));
            EXPECT_EQ(HeaderMode(), 1);
            db.Execute(QStringLiteral("INSERT INTO [People] ([ID], [Name]) VALUES (7, 'In the WAL')"));
            EXPECT_EQ(JournalMode(db), QStringLiteral("wal"));
            EXPECT_TRUE(db.Close());
        }
        QStringList rows = BaseRows();
        if (c.inTransaction)
            rows[0] = QStringLiteral("1:Still under it");
        rows << QStringLiteral("6:Under the journal") << QStringLiteral("7:In the WAL");
        EXPECT_EQ(Rows(), rows);
        EXPECT_EQ(HeaderMode(), 1);
        EXPECT_EQ(Companions(), QStringList());
        DbDatabase again;
        again.Open(path(), kDbOpenDeferWrites);
        EXPECT_FALSE(again.ChangedElsewhere());
        again.Close();
    }
    // Only under the rollback journal: the close stamps the file as it is.
    MakeFile();
    {
        DbDatabase db;
        db.Open(path());
        DbStatement& reader = db.CachedStatement(QStringLiteral("SELECT [Name] FROM [People] ORDER BY [ID]"));
        ASSERT_TRUE(reader.Step());
        db.Execute(QStringLiteral("DELETE FROM [People] WHERE [ID] = 5"));
        reader.Reset();
        EXPECT_EQ(JournalMode(db), QStringLiteral("delete"));
        EXPECT_TRUE(db.Close());
    }
    EXPECT_EQ(Rows(), BaseRows().mid(0, kFirstWriteRows - 1));
    EXPECT_EQ(Companions(), QStringList());
    DbDatabase again;
    again.Open(path(), kDbOpenDeferWrites);
    EXPECT_FALSE(again.ChangedElsewhere());
}

// A file left in WAL mode by a session killed with its commits in the WAL is
// written through its WAL from the open on: a write made while a reader
// stands on a row, and then killed too, is vouched for by the commit mark
// (the next open finds the file the program's own) and kept.
TEST_F(DbFirstWriteTest, AFileLeftInWalModeIsWrittenThroughItsWalFromTheOpenOn)
{
    const QString file = path();
    auto killedAfter = [&file](bool withReader, int id) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            DbDatabase db;
            db.Open(file);
            if (withReader)
                db.CachedStatement(QStringLiteral("SELECT [Name] FROM [People]")).Step();
            db.Execute(QStringLiteral("INSERT INTO [People] ([ID], [Name]) VALUES (?, 'Killed')"), {id});
            ::_exit(0); // no close: the file stays as a kill leaves it
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    ASSERT_TRUE(killedAfter(false, 6));
    ASSERT_TRUE(QFileInfo::exists(DbDatabase::CompanionName(path(), "-wal")));
    ASSERT_TRUE(killedAfter(true, 7));
    {
        DbDatabase db;
        db.Open(path(), kDbOpenDeferWrites);
        EXPECT_FALSE(db.ChangedElsewhere());
        EXPECT_TRUE(db.Close());
    }
    QStringList rows = BaseRows();
    rows << QStringLiteral("6:Killed") << QStringLiteral("7:Killed");
    EXPECT_EQ(Rows(), rows);
}
