/*
 * Runs DbDatabase, a wrapper around SQLite, and the Jet-to-LIKE pattern helpers against real
 * database files. Most tests build a small People table in a temporary folder, change it through
 * the wrapper, and compare the results with values worked out by hand or with SQLite's own answer.
 * Forked child processes stand in for a second program, an ordinary user or a crash, and report
 * back through exit codes. Much of the rest asks one question twice around a schema change, a
 * rollback or a reopen, so that an answer remembered too long shows up. A connection holds its
 * file against other opens, so tests close or destroy one before they open the next.
 */
#include "platform/db/Collation.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/LikePattern.h"
#include "support/FileFaults.h"
#include "support/IndexTruth.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <QSet>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// GoogleTest builds a new fixture object for each test, so no test sees another's files.
// Connections declared in a test body are destroyed before the fixture, and so before the folder
// goes.
class DbDatabaseTest : public ::testing::Test
{
protected:
    // Names a file inside the test's folder without creating or checking it. The default name lets
    // separate connections in a test meet on the same file.
    QString path(const QString& name = QStringLiteral("family.tdb")) const { return m_dir.filePath(name); }

    // Turns an exception into a number that can be compared: the code of a DbException, or 0 when
    // the operation returned normally. An expected error therefore fails the test if the operation
    // quietly succeeds. Other exception types are not caught here and reach GoogleTest.
    int errorOf(const std::function<void()>& operation)
    {
        try {
            operation();
        } catch (const DbException& e) {
            EXPECT_FALSE(e.GetDescription().isEmpty());
            return e.GetErrorCode();
        }
        return 0;
    }

    // Leaves db open on a newly made file. Create refuses a file that exists, so a test that calls
    // this twice first removes or renames the earlier one. The unique index means that two rows
    // with the same name cannot be inserted, and its name follows the table.index form that the
    // schema methods use.
    void createPeople(DbDatabase& db)
    {
        db.Create(path());
        db.Execute(QStringLiteral("CREATE TABLE [People] ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, "
                                  "[Name] TEXT(10) COLLATE TMRTEXT, [Age] LONG DEFAULT 0)"));
        db.Execute(QStringLiteral("CREATE UNIQUE INDEX [People.Name] ON [People] ([Name])"));
    }

    QTemporaryDir m_dir;
};

TEST_F(DbDatabaseTest, CreateMarksFileAndExecuteBindsParameters)
{
    DbDatabase db;
    createPeople(db);
    EXPECT_EQ(db.GetApplicationId(), kFamilyApplicationId);
    EXPECT_EQ(db.QueryValue(QStringLiteral("PRAGMA user_version")).toInt(), kTextCollationVersion);
    EXPECT_EQ(db.QueryValue(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    // The quote would end a string literal and the rest would drop the table if this text were
    // pasted into the SQL. Bound as a value it is just an odd name, which is why one row is
    // inserted and the table is still there below.
    const QString hostile = QStringLiteral("x'); DROP TABLE [People]; --");
    EXPECT_EQ(db.Execute(QStringLiteral("INSERT INTO [People] ([Name]) VALUES (?)"), {hostile}), 1);
    EXPECT_EQ(db.Execute(QStringLiteral("INSERT INTO [People] ([Name], [Age]) VALUES (?, ?)"), {QStringLiteral("Ann"), 30}), 1);
    // The first row took the default age 0 and becomes 1, while Ann goes from 30 to 31. Two rows
    // are changed, and the look-up for 31 below can find only Ann.
    EXPECT_EQ(db.Execute(QStringLiteral("UPDATE [People] SET [Age] = [Age] + 1")), 2);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT [Name] FROM [People] WHERE [Age] = ?"), {31}).toString(), QStringLiteral("Ann"));
    EXPECT_TRUE(db.HasTable(QStringLiteral("People")));
    db.Close();
    DbDatabase again;
    // The flag makes Open check the application id, so this passes only because Create stamped the
    // id into the file and it outlived the first connection.
    again.Open(path(), kDbOpenRequireFamilyId);
    EXPECT_EQ(again.QueryValue(QStringLiteral("SELECT count(*) FROM [People]")).toInt(), 2);
}

// The engine is told to keep no counts of its allocations (each count takes a
// process-wide lock) before it first starts: whatever rows are written, the
// memory it reports in use stays 0.
TEST_F(DbDatabaseTest, TheEngineKeepsNoAllocationCounts)
{
    DbDatabase db;
    createPeople(db);
    db.BeginTrans();
    for (int i = 0; i < 200; ++i)
        db.Execute(QStringLiteral("INSERT INTO [People] ([Name], [Age]) VALUES (?, ?)"), {QStringLiteral("P%1").arg(i), i});
    db.CommitTrans();
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [People]")).toInt(), 200);
    // SQLite returns 0 from both counters when its memory statistics are off. They cover the whole
    // process, so one engine start with the statistics on, anywhere in the test program, would
    // show here. The argument 0 asks for the peak without resetting it.
    EXPECT_EQ(sqlite3_memory_used(), 0);
    EXPECT_EQ(sqlite3_memory_highwater(0), 0);
}

// A connection is only ever used by one thread at a time, so the engine is
// told to take no lock of its own per call: whichever way the file is opened
// (made new, opened to write, opened to read), the connection has no lock,
// and it reads and writes as before.
TEST_F(DbDatabaseTest, ConnectionsTakeNoLockPerCall)
{
    {
        DbDatabase db;
        createPeople(db);
        // SQLite hands back a null mutex for a connection opened without its serialised mode, and
        // a real one otherwise. Each way of opening is tested in a block of its own, so that the
        // previous connection has let go of the file.
        EXPECT_EQ(sqlite3_db_mutex(db.Handle()), nullptr) << "made new";
        db.BeginTrans();
        for (int i = 0; i < 50; ++i)
            db.Execute(QStringLiteral("INSERT INTO [People] ([Name], [Age]) VALUES (?, ?)"), {QStringLiteral("P%1").arg(i), i});
        db.CommitTrans();
    }
    {
        DbDatabase db;
        db.Open(path(), kDbOpenRequireFamilyId);
        EXPECT_EQ(sqlite3_db_mutex(db.Handle()), nullptr) << "opened to write";
        // Ages run from 0 to 49, so the condition meets 0 to 9, ten rows, and each of them gains
        // one year.
        EXPECT_EQ(db.Execute(QStringLiteral("UPDATE [People] SET [Age] = [Age] + 1 WHERE [Age] < 10")), 10);
    }
    {
        DbDatabase db;
        db.Open(path(), kDbOpenReadOnly);
        EXPECT_EQ(sqlite3_db_mutex(db.Handle()), nullptr) << "opened to read";
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [People]")).toInt(), 50);
        // The ages 0 to 49 add up to 49 * 50 / 2 = 1225, and the ten raised rows bring that to
        // 1235. P0 moved from 0 to 1 and P1 from 1 to 2, so the next look-up for age 1 has a
        // single answer.
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT sum([Age]) FROM [People]")).toInt(), 49 * 50 / 2 + 10);
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT [Name] FROM [People] WHERE [Age] = 1")).toString(),
            QStringLiteral("P0"));
    }
}

TEST_F(DbDatabaseTest, MappedErrorNumbersFromFailingOperations)
{
    // This connection stays open through the whole table of cases. The file-in-use case depends on
    // that, and the last check shows that the failures did it no harm.
    DbDatabase db;
    createPeople(db);
    db.Execute(QStringLiteral("INSERT INTO [People] ([Name]) VALUES ('Ann')"));
    db.Execute(QStringLiteral("CREATE TABLE [Links] ([A] LONG NOT NULL)"));
    QFile junk(path(QStringLiteral("junk.tdb")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // An SQLite file begins with a fixed 16-byte header string. A file filled with one letter is
    // long enough to be read but cannot pass as a database.
    junk.write(QByteArray(8192, 'J'));
    junk.close();
    QFile plain(path(QStringLiteral("plain.db")));
    {
        DbDatabase other;
        other.Create(plain.fileName());
        // Create stamps the family id, and this overwrites it with another one. The result is a
        // sound SQLite file that an open with kDbOpenRequireFamilyId must still refuse. The block
        // closes it first, so the refusal cannot come from a lock.
        other.Execute(QStringLiteral("PRAGMA application_id = 7"));
    }
    // The operations capture the test's locals by reference and run in order on the shared
    // connection, so a new case must leave the People table with its one row for the count at the
    // end.
    struct Case
    {
        const char* what;
        std::function<void()> operation;
        int expected;
    };
    const Case cases[] = {
        {"duplicate key", [&] { db.Execute(QStringLiteral("INSERT INTO [People] ([Name]) VALUES ('Ann')")); }, kDbErrDuplicateKey},
        {"null in a required key field", [&] { db.Execute(QStringLiteral("INSERT INTO [Links] ([A]) VALUES (NULL)")); }, kDbErrNullKey},
        {"missing table", [&] { db.Execute(QStringLiteral("SELECT * FROM [Nobody]")); }, kDbErrItemNotFound},
        {"missing column", [&] { db.Execute(QStringLiteral("SELECT [Nothing] FROM [People]")); }, kDbErrItemNotFound},
        {"missing table fields", [&] { db.GetFields(QStringLiteral("Nobody")); }, kDbErrItemNotFound},
        {"missing index", [&] { db.GetIndex(QStringLiteral("People"), QStringLiteral("Nope")); }, kDbErrNoSuchIndex},
        {"file not found", [&] { DbDatabase d; d.Open(path(QStringLiteral("none.tdb"))); }, kDbErrFileNotFound},
        {"not a database", [&] { DbDatabase d; d.Open(junk.fileName()); }, kDbErrNotDatabase},
        {"not a family database", [&] { DbDatabase d; d.Open(plain.fileName(), kDbOpenRequireFamilyId); }, kDbErrNotDatabase},
        {"file in use", [&] { DbDatabase d; d.Open(path()); }, kDbErrFileInUse},
        {"create over existing", [&] { DbDatabase d; d.Create(path()); }, kDbErrAlreadyExists},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.operation), c.expected) << c.what;
    // The connection still works after all that.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [People]")).toInt(), 1);
}

// How an open as an ordinary user ends: 0 refused as unopenable, 1 refused
// as not writable, 2 another error, 3 opened, 4 no ordinary user to be.
// Root reads and writes any file, so the child process gives root up first.
int OpenAsOrdinaryUser(const QString& file, int options)
{
    const QByteArray name = QFile::encodeName(file);
    const pid_t child = fork();
    // The value -1 is none of the answers a test expects, so a failed fork or a child killed by a
    // signal shows up as a failed case and not as a refusal.
    if (child < 0)
        return -1;
    if (child == 0) {
        // The group is given up before the user, because once the process is no longer root it may
        // not change its group. When the test does not run as root, the child keeps the user it
        // has, which is already an ordinary one.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(4);
        int answer = 3;
        try {
            DbDatabase db;
            db.Open(QFile::decodeName(name), options);
        } catch (const DbException& e) {
            answer = e.GetErrorCode() == kDbErrCannotOpen ? 0 : e.GetErrorCode() == kDbErrNotUpdatable ? 1 : 2;
        }
        // Ends the child on the spot. Returning would leave two processes running the rest of the
        // test, and a normal exit would run the exit handlers and flush the output buffers copied
        // from the parent.
        _exit(answer);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(DbDatabaseTest, CannotOpenUnreadableFile)
{
    DbDatabase db;
    createPeople(db);
    db.Close();
    // Only the file is closed to the user: its folder is his to write.
    QFile::setPermissions(m_dir.path(), QFileDevice::Permissions(0x7777));
    using P = QFileDevice;
    // Permissions are given for owner and others together, because the child is the file's owner
    // when the test runs as an ordinary user and one of the others when it was root. The expected
    // numbers are the answers of OpenAsOrdinaryUser. For an open to change, a missing write
    // permission decides first: with neither permission the answer is 1, with write alone it is 0.
    struct Case {
        const char* what;
        QFileDevice::Permissions permissions;
        int options;
        int expected;
    } cases[] = {
        {"unreadable, opened to read", P::Permissions(), kDbOpenReadOnly, 0},
        {"unreadable but writable, opened to change", P::WriteOwner | P::WriteOther, 0, 0},
        {"neither readable nor writable, opened to change", P::Permissions(), 0, 1},
        {"readable only, opened to read", P::ReadOwner | P::ReadOther, kDbOpenReadOnly, 3},
        {"readable and writable", P::ReadOwner | P::WriteOwner | P::ReadOther | P::WriteOther, 0, 3},
    };
    for (const Case& c : cases) {
        // Set again before each open, so that a case does not depend on what the one before it
        // left on the file.
        QFile::setPermissions(path(), c.permissions);
        EXPECT_EQ(OpenAsOrdinaryUser(path(), c.options), c.expected) << c.what;
    }
}

// The same refusal wherever the test runs: file permissions do not stop
// root, the file layer under SQLite does.
TEST_F(DbDatabaseTest, AFileTheFileLayerCannotOpenIsRefusedAsUnreadable)
{
    {
        DbDatabase db;
        createPeople(db);
        db.Execute(QStringLiteral("INSERT INTO [People] ([Name]) VALUES ('Ann')"));
    }
    FileFaults faults(m_dir.path());
    faults.SetUnreadable(true);
    // Covers a plain open, a read-only open and one that defers its writes and wants the family
    // id. The three have to end in the same error and leave the object closed.
    for (int options : {0, int(kDbOpenReadOnly), int(kDbOpenDeferWrites | kDbOpenRequireFamilyId)}) {
        SCOPED_TRACE(options);
        DbDatabase db;
        EXPECT_EQ(errorOf([&] { db.Open(path(), options); }), kDbErrCannotOpen);
        EXPECT_FALSE(db.IsOpen());
    }
    qint64 size = 0;
    // The size starts at 0 and has to come back as -1, which shows that the call itself reported
    // the failure. An empty result with size 0 could be mistaken for an empty file.
    EXPECT_TRUE(DbDatabase::ReadFileStart(path(), 100, &size).isEmpty());
    EXPECT_EQ(size, -1);
    // With the fault lifted the same file opens and still holds Ann, so the refused opens changed
    // nothing in it.
    faults.SetUnreadable(false);
    DbDatabase db;
    db.Open(path(), kDbOpenReadOnly);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT [Name] FROM [People]")).toString(), QStringLiteral("Ann"));
}

TEST_F(DbDatabaseTest, ExclusiveOpenRefusedInSecondProcess)
{
    DbDatabase db;
    createPeople(db);
    const QByteArray file = QFile::encodeName(path());
    // Opens the file in a child process and returns its exit code: 45 when the open or the read
    // was refused because the file is in use, 1 for another database error, 0 when both worked,
    // and -1 when the child did not exit normally. The query makes sure that the child really
    // reads the file.
    auto childOpens = [&](int options) {
        const pid_t pid = fork();
        if (pid == 0) {
            int code = 0;
            try {
                DbDatabase other;
                other.Open(QFile::decodeName(file), options);
                other.QueryValue(QStringLiteral("SELECT count(*) FROM [People]"));
            } catch (const DbException& e) {
                code = e.GetErrorCode() == kDbErrFileInUse ? 45 : 1;
            }
            _exit(code);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(childOpens(0), 45);
    EXPECT_EQ(childOpens(kDbOpenReadOnly), 45);
    // Whether another process finds a lock of this one on the file, asked of
    // the kernel (a forked child's own SQLite would trust the lock state it
    // inherited in memory).
    auto lockSeenElsewhere = [&] {
        // The kernel does not report a process's own record locks as conflicts, and a forked child
        // does not inherit them, so the question has to come from a child. Asking for a write lock
        // finds shared locks as well as exclusive ones. With start and length both zero the
        // question covers the whole file. F_GETLK sets the type to F_UNLCK when nothing stands in
        // the way.
        const pid_t pid = fork();
        if (pid == 0) {
            const int fd = ::open(file.constData(), O_RDONLY);
            struct flock lock = {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            const bool locked = fd >= 0 && ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
            _exit(locked ? 45 : 0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 45;
    };
    ASSERT_TRUE(lockSeenElsewhere());
    // What this process does with the same file meanwhile lets none of the
    // connection's locks go: the locks belong to the process, and a
    // descriptor of the file closed anywhere in it would drop them.
    const std::function<void()> probes[] = {
        [&] {
            // The order of the probes matters, since they are picked by index further down: 0
            // opens to write, 1 opens to read, 2 checks the whole file and 3 reads its first
            // bytes.
            DbDatabase other;
            EXPECT_EQ(errorOf([&] { other.Open(path()); }), kDbErrFileInUse);
        },
        [&] {
            DbDatabase other;
            EXPECT_EQ(errorOf([&] { other.Open(path(), kDbOpenReadOnly | kDbOpenRequireFamilyId); }), kDbErrFileInUse);
        },
        [&] { DbDatabase::RequireWholeFile(path()); },
        [&] {
            qint64 size = 0;
            const QByteArray header = DbDatabase::ReadFileStart(path(), 100, &size);
            // The header string is 15 characters and a closing zero byte. The length 16 is given
            // explicitly, because building the array from the literal alone would stop at that
            // zero.
            EXPECT_EQ(header.left(16), QByteArray("SQLite format 3\0", 16));
            EXPECT_EQ(size, QFileInfo(path()).size());
        },
    };
    for (qsizetype i = 0; i < qsizetype(std::size(probes)); ++i) {
        SCOPED_TRACE(i);
        probes[i]();
        // Checked after each probe and not once at the end, so that the trace names the probe that
        // lost the lock.
        EXPECT_TRUE(lockSeenElsewhere());
        EXPECT_EQ(childOpens(0), 45);
    }
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [People]")).toInt(), 0);
    // What the probes avoid: a descriptor of our own, once closed.
    {
        QFile plain(path());
        ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    }
    // POSIX drops a process's record locks on a file when it closes any descriptor of that file.
    // Seeing the lock vanish here also proves that lockSeenElsewhere can answer no, which gives
    // the earlier checks their meaning.
    EXPECT_FALSE(lockSeenElsewhere());
    db.Close();
    // A reader's shared lock on a file closed cleanly (no WAL beside it, so
    // every open reads the file's stamp) stays through the same probes.
    DbDatabase reader;
    reader.Open(path(), kDbOpenReadOnly);
    EXPECT_EQ(reader.QueryValue(QStringLiteral("SELECT count(*) FROM [People]")).toInt(), 0);
    ASSERT_TRUE(lockSeenElsewhere());
    {
        // A second reader may share the file.
        DbDatabase other;
        other.Open(path(), kDbOpenReadOnly);
    }
    EXPECT_TRUE(lockSeenElsewhere());
    // Probe 1 is left out because it expects a read-only open to be refused, and readers may share
    // the file. Probe 0 stays: an open to write is refused while a reader holds the file.
    for (const qsizetype i : {0, 2, 3}) {
        SCOPED_TRACE(i);
        probes[i]();
        EXPECT_TRUE(lockSeenElsewhere());
    }
    reader.Close();
    EXPECT_EQ(childOpens(0), 0);
}

TEST_F(DbDatabaseTest, ReadOnlyOpenRefusesWrites)
{
    {
        DbDatabase db;
        createPeople(db);
    }
    DbDatabase db;
    db.Open(path(), kDbOpenReadOnly);
    EXPECT_TRUE(db.IsReadOnly());
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [People]")).toInt(), 0);
    // The table exists and the statement is valid, so the refusal comes from how the file was
    // opened. The error number is the one for data that cannot be updated.
    EXPECT_EQ(errorOf([&] { db.Execute(QStringLiteral("INSERT INTO [People] ([Name]) VALUES ('A')")); }), kDbErrNotUpdatable);
}

TEST_F(DbDatabaseTest, NestedTransactionRollbackUndoesOnlyInnerLevel)
{
    DbDatabase db;
    createPeople(db);
    const QString insert = QStringLiteral("INSERT INTO [People] ([Name]) VALUES (?)");
    // Three levels are opened, one row written in each. Level 1 holds Outer, level 2 Inner and
    // level 3 Deepest.
    db.BeginTrans();
    db.Execute(insert, {QStringLiteral("Outer")});
    db.BeginTrans();
    db.Execute(insert, {QStringLiteral("Inner")});
    db.BeginTrans();
    db.Execute(insert, {QStringLiteral("Deepest")});
    EXPECT_EQ(db.GetTransactionLevel(), 3);
    // Committing level 3 hands Deepest over to level 2; nothing is final until level 1 commits.
    // The rollback that follows ends level 2 and takes both rows with it, so the level drops from
    // 3 to 2 and then to 1.
    db.CommitTrans();
    db.Rollback(); // undoes Inner and Deepest
    EXPECT_EQ(db.GetTransactionLevel(), 1);
    db.Execute(insert, {QStringLiteral("After")});
    db.CommitTrans();
    QStringList names;
    for (const QVariantList& row : db.Query(QStringLiteral("SELECT [Name] FROM [People] ORDER BY [ID]")))
        names << row[0].toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Outer"), QStringLiteral("After")}));
    db.BeginTrans();
    db.Execute(insert, {QStringLiteral("Gone")});
    db.Rollback();
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [People]")).toInt(), 2);
    // The last rollback ended the outermost level, so there is nothing left to commit, and that is
    // reported as an error instead of being ignored.
    EXPECT_THROW(db.CommitTrans(), DbException);
}

TEST_F(DbDatabaseTest, SchemaIntrospectionGivesDaoTypesBack)
{
    DbDatabase db;
    db.Create(path());
    QList<DbFieldInfo> fields;
    // Builds the description that GetFields should give back. A counted key is also marked as the
    // row id key, because the two go together in a table made this way. The ordinal is filled in
    // afterwards from the position in the list.
    auto field = [](const char* name, DbFieldType type, int size, const char* def = "", bool autoinc = false) {
        DbFieldInfo f;
        f.name = QString::fromUtf8(name);
        f.type = type;
        f.size = size;
        f.defaultValue = QString::fromUtf8(def);
        f.autoIncrement = autoinc;
        f.rowidKey = autoinc;
        return f;
    };
    fields << field("ID", DbFieldType::Long, 4, "", true) << field("Ref Type", DbFieldType::Text, 2, "'I'")
           << field("Count", DbFieldType::Long, 4, "0") << field("Class", DbFieldType::Byte, 1, "0")
           << field("Living", DbFieldType::Boolean, 1, "0") << field("Weight", DbFieldType::Double, 8, "0")
           << field("Change Date", DbFieldType::DateTime, 8) << field("Note", DbFieldType::Memo, 0)
           << field("Marks", DbFieldType::LongBinary, 0);
    for (int i = 0; i < fields.size(); ++i)
        fields[i].ordinal = i;
    db.CreateTable(QStringLiteral("Things"), fields);
    // The whole descriptions are compared, in order, so type, size, default text and position must
    // survive the trip through the SQL that CreateTable writes.
    EXPECT_EQ(db.GetFields(QStringLiteral("Things")), fields);

    DbIndexInfo byRef;
    byRef.name = QStringLiteral("RefKey");
    byRef.fields = QStringList{QStringLiteral("Ref Type"), QStringLiteral("Count")};
    byRef.unique = true;
    DbIndexInfo byClass;
    byClass.name = QStringLiteral("ClassKey");
    byClass.fields = QStringList{QStringLiteral("Class")};
    byClass.ignoreNulls = true;
    db.CreateIndex(QStringLiteral("Things"), byRef);
    db.CreateIndex(QStringLiteral("Things"), byClass);
    const QList<DbIndexInfo> indexes = db.GetIndexes(QStringLiteral("Things"));
    // Two indexes were created, but three are listed. SQLite keeps no separate index for an
    // integer key that is the row id, so the PrimaryKey entry is supplied by the wrapper, and it
    // comes first.
    ASSERT_EQ(indexes.size(), 3);
    EXPECT_EQ(indexes[0].name, QStringLiteral("PrimaryKey"));
    EXPECT_TRUE(indexes[0].primary);
    EXPECT_EQ(indexes[0].fields, QStringList{QStringLiteral("ID")});
    DbIndexInfo gotClass = db.GetIndex(QStringLiteral("Things"), QStringLiteral("ClassKey"));
    EXPECT_TRUE(gotClass.ignoreNulls);
    // SQLite index names share one namespace across a database. Putting the table name in front
    // lets two tables each have a ClassKey, while callers go on using the short name.
    EXPECT_EQ(gotClass.sqliteName, QStringLiteral("Things.ClassKey"));
    DbIndexInfo gotRef = db.GetIndex(QStringLiteral("Things"), QStringLiteral("RefKey"));
    EXPECT_TRUE(gotRef.unique);
    EXPECT_EQ(gotRef.fields, byRef.fields);

    db.CreateQuery(QStringLiteral("ThingCounts"), QStringLiteral("SELECT [Class], count(*) AS [N] FROM [Things] GROUP BY [Class]"));
    EXPECT_EQ(db.GetQueryNames(), QStringList{QStringLiteral("ThingCounts")});
    EXPECT_TRUE(db.GetQuerySql(QStringLiteral("ThingCounts")).startsWith(QStringLiteral("SELECT [Class]")));

    db.RenameTable(QStringLiteral("Things"), QStringLiteral("Items"));
    EXPECT_FALSE(db.HasTable(QStringLiteral("Things")));
    // SQLite's own table rename leaves index names as they were. RenameTable has to see to it that
    // the indexes carry the new table name, or a look-up by short name under Items would find
    // nothing.
    EXPECT_EQ(db.GetIndex(QStringLiteral("Items"), QStringLiteral("RefKey")).sqliteName, QStringLiteral("Items.RefKey"));
    DbFieldInfo extra = field("Extra", DbFieldType::Text, 40);
    db.CreateField(QStringLiteral("Items"), extra);
    EXPECT_EQ(db.GetFields(QStringLiteral("Items")).last().size, 40);
    db.DeleteIndex(QStringLiteral("Items"), QStringLiteral("ClassKey"));
    // What remains is the PrimaryKey entry and RefKey.
    EXPECT_EQ(db.GetIndexes(QStringLiteral("Items")).size(), 2);
    db.DeleteTable(QStringLiteral("Items"));
    EXPECT_TRUE(db.GetTableNames().isEmpty());
}

TEST_F(DbDatabaseTest, IndexListsFollowEveryChangeOfTheSchemaAndEveryRollback)
{
    DbDatabase db;
    createPeople(db);
    const QString people = QStringLiteral("People");
    DbIndexInfo byAge;
    byAge.name = QStringLiteral("Age");
    byAge.fields = QStringList{QStringLiteral("Age")};
    DbIndexInfo byBoth;
    byBoth.name = QStringLiteral("Both");
    byBoth.fields = QStringList{QStringLiteral("Name"), QStringLiteral("Age")};
    // Compares three readings with the expected text: one through EngineIndexLines and two through
    // ListedIndexLines. If the first is right and a later one is wrong, the list remembered by
    // DbDatabase is out of date.
    const auto expectTruth = [&](const char* step, const QString& expected) {
        EXPECT_EQ(EngineIndexLines(db, people), expected) << step;
        // Asked twice: the second answer is the remembered one.
        EXPECT_EQ(ListedIndexLines(db, people), expected) << step;
        EXPECT_EQ(ListedIndexLines(db, people), expected) << step;
    };
    // The expected text has one line per index, with its columns in brackets, sorted by index
    // name: Age, then Both, then Name. The row id key has no line, so it is checked separately.
    const QString name = QStringLiteral("People.Name(Name)");
    const QString age = QStringLiteral("People.Age(Age)");
    const QString both = QStringLiteral("People.Both(Name,Age)");

    expectTruth("as made", name);
    EXPECT_EQ(db.GetIndexes(people).first().name, QStringLiteral("PrimaryKey"));
    db.CreateIndex(people, byAge);
    expectTruth("index added", age + QLatin1Char('\n') + name);
    // This goes around CreateIndex and DeleteIndex, so a list that was cleared only by those two
    // methods would still show the dropped index.
    db.Execute(QStringLiteral("DROP INDEX [People.Name]"));
    expectTruth("index dropped by plain SQL", age);

    // Rolled back after being read inside the transaction, then a different
    // change takes the same schema version again.
    for (int level = 1; level <= 2; ++level) {
        SCOPED_TRACE(level);
        if (level == 2)
            db.BeginTrans();
        db.BeginTrans();
        // Say the schema version is 10. The drop makes it 11 and an empty list is remembered; the
        // rollback takes it back to 10, and creating Both makes it 11 again. A memory that went by
        // the version number alone would now answer with the empty list. The first round tests
        // this with a whole transaction, the second with one nested in another.
        db.DeleteIndex(people, QStringLiteral("Age"));
        expectTruth("dropped in a transaction", QString());
        db.Rollback();
        db.CreateIndex(people, byBoth);
        expectTruth("other change after the rollback", age + QLatin1Char('\n') + both);
        db.DeleteIndex(people, QStringLiteral("Both"));
        expectTruth("back", age);
        if (level == 2)
            db.CommitTrans();
    }

    db.DeleteTable(people);
    EXPECT_EQ(errorOf([&] { db.GetIndexes(people); }), kDbErrItemNotFound);

    // Another file at the same schema version, through the same object.
    db.Close();
    // The file must be gone before createPeople can make another under the same name.
    QFile::remove(path());
    DbDatabase other;
    createPeople(other);
    const QVariant version = other.QueryValue(QStringLiteral("PRAGMA schema_version"));
    other.Close();
    ASSERT_TRUE(QFile::rename(path(), path(QStringLiteral("other.tdb"))));
    createPeople(db);
    db.Execute(QStringLiteral("DROP INDEX [People.Name]"));
    db.CreateIndex(people, byAge);
    // Each schema change raises SQLite's version by one. Here a drop and a create bring the first
    // file to version + 2, and two creates bring the second file there too. The assertion guards
    // that setup: with different numbers the test would no longer tell anything.
    ASSERT_EQ(db.QueryValue(QStringLiteral("PRAGMA schema_version")).toInt(), version.toInt() + 2);
    expectTruth("first file", age);
    db.Close();
    QFile::remove(path());
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("other.tdb")), path()));
    other.Open(path());
    // The index has the same name as the one in the first file but covers another column. A list
    // carried over from the first file would give itself away by Age in the brackets.
    other.Execute(QStringLiteral("CREATE INDEX [People.Age] ON [People] ([Name])"));
    other.CreateIndex(people, byBoth);
    ASSERT_EQ(other.QueryValue(QStringLiteral("PRAGMA schema_version")).toInt(), version.toInt() + 2);
    other.Close();
    db.Open(path());
    expectTruth("second file", QStringLiteral("People.Age(Name)\n") + both + QLatin1Char('\n') + name);
}

// A schema fact is the answer of its reading as long as the schema it read
// stands: asked twice at each step, both answers must be the truth.
TEST_F(DbDatabaseTest, SchemaFactsFollowEveryChangeOfTheSchemaAndEveryRollback)
{
    DbDatabase db;
    createPeople(db);
    int readings = 0;
    const auto indexedByAge = [&] {
        // The first argument is the key under which the answer is remembered, and the function is
        // the reading that is run when there is no valid answer yet. Counting its runs tells a
        // remembered answer from one read again.
        return db.SchemaFact(QStringLiteral("indexed by age"), [&] {
            ++readings;
            // The pattern wants Age alone inside brackets, as in an index on that one column. The
            // text of the table itself does not match, because there the column is followed by its
            // type. Square brackets have no special meaning in SQLite's LIKE.
            return db.QueryValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%([Age])%'"))
                       .toInt()
                > 0;
        });
    };
    const auto expectFact = [&](const char* step, bool expected) {
        EXPECT_EQ(indexedByAge(), expected) << step;
        EXPECT_EQ(indexedByAge(), expected) << step;
    };
    const QString people = QStringLiteral("People");
    DbIndexInfo byAge;
    byAge.name = QStringLiteral("Age");
    byAge.fields = QStringList{QStringLiteral("Age")};
    DbIndexInfo byName;
    byName.name = QStringLiteral("Other");
    byName.fields = QStringList{QStringLiteral("Name")};

    expectFact("as made", false);
    // Unchanged schema: the second answer was not read again.
    EXPECT_EQ(readings, 1);
    db.CreateIndex(people, byAge);
    expectFact("index added", true);
    // Two more questions cost just one more reading: the new index made the old answer invalid,
    // and the second question used the new one.
    EXPECT_EQ(readings, 2);
    db.Execute(QStringLiteral("DROP INDEX [People.Age]"));
    expectFact("dropped by plain SQL", false);

    // Read inside a transaction that is rolled back, then another change
    // takes the same schema version again: a transaction, and a savepoint.
    for (int level = 1; level <= 2; ++level) {
        SCOPED_TRACE(level);
        if (level == 2)
            db.BeginTrans();
        db.BeginTrans();
        // As with the index lists, this change and the later one for Other end at the same schema
        // version. The fact read here is true and must not be given for the other change, where it
        // is false.
        db.CreateIndex(people, byAge);
        expectFact("added in a transaction", true);
        db.Rollback();
        expectFact("rolled back", false);
        db.CreateIndex(people, byName);
        expectFact("other change after the rollback", false);
        db.DeleteIndex(people, QStringLiteral("Other"));
        if (level == 2)
            db.CommitTrans();
    }

    // Another file at the same schema version, through the same object.
    db.CreateIndex(people, byAge);
    expectFact("first file", true);
    const QVariant version = db.QueryValue(QStringLiteral("PRAGMA schema_version"));
    db.Close();
    ASSERT_TRUE(QFile::rename(path(), path(QStringLiteral("first.tdb"))));
    createPeople(db);
    // The new file has seen fewer schema changes than the first. Making and dropping a spare table
    // by turns raises its version step by step to the same number. A spare table left over does
    // not disturb the fact, since its text does not name Age.
    for (bool padded = false; db.QueryValue(QStringLiteral("PRAGMA schema_version")).toInt() < version.toInt();
         padded = !padded)
        db.Execute(padded ? QStringLiteral("DROP TABLE [Pad]") : QStringLiteral("CREATE TABLE [Pad] (x)"));
    ASSERT_EQ(db.QueryValue(QStringLiteral("PRAGMA schema_version")), version);
    expectFact("second file", false);
}

// A table's columns as read are its columns now: asked twice after each
// change of the schema, by this connection, another one, or a rollback.
TEST_F(DbDatabaseTest, FieldListsFollowEveryChangeOfTheTable)
{
    DbDatabase db;
    createPeople(db);
    const QString people = QStringLiteral("People");
    // Writes each column as its position and name, for example 1:Name, so that a wrong order or a
    // gap in the numbering fails as clearly as a missing column.
    const auto names = [&] {
        QStringList list;
        for (const DbFieldInfo& field : db.GetFields(people))
            list << QStringLiteral("%1:%2").arg(field.ordinal).arg(field.name);
        return list.join(u' ');
    };
    const auto expectColumns = [&](const char* step, const QString& expected) {
        EXPECT_EQ(names(), expected) << step;
        EXPECT_EQ(names(), expected) << step;
    };
    expectColumns("as made", QStringLiteral("0:ID 1:Name 2:Age"));
    const QList<DbFieldInfo> first = db.GetFields(people);
    // Stops the test here if the count is wrong, because the checks below index into the list.
    ASSERT_EQ(first.size(), 3);
    EXPECT_TRUE(first[0].rowidKey);
    EXPECT_TRUE(first[0].autoIncrement);
    EXPECT_EQ(first[1].type, DbFieldType::Text);
    EXPECT_EQ(first[1].size, 10);
    EXPECT_EQ(first[2].defaultValue, QStringLiteral("0"));

    DbFieldInfo town;
    town.name = QStringLiteral("Town");
    town.type = DbFieldType::Text;
    town.size = 20;
    db.CreateField(people, town);
    expectColumns("column added", QStringLiteral("0:ID 1:Name 2:Age 3:Town"));
    db.Execute(QStringLiteral("ALTER TABLE [People] DROP COLUMN [Town]"));
    expectColumns("dropped by plain SQL", QStringLiteral("0:ID 1:Name 2:Age"));

    // Read inside a transaction that is rolled back.
    db.BeginTrans();
    db.CreateField(people, town);
    expectColumns("added in a transaction", QStringLiteral("0:ID 1:Name 2:Age 3:Town"));
    db.Rollback();
    expectColumns("rolled back", QStringLiteral("0:ID 1:Name 2:Age"));

    // Read again after the file was closed and changed.
    db.Close();
    {
        DbDatabase other;
        // This open works because db was closed just before. The block ends before db opens the
        // file again, for the same reason.
        other.Open(path());
        other.Execute(QStringLiteral("ALTER TABLE [People] ADD COLUMN [Born] TEXT(8)"));
    }
    db.Open(path());
    expectColumns("added by another connection", QStringLiteral("0:ID 1:Name 2:Age 3:Born"));

    db.DeleteTable(people);
    EXPECT_EQ(errorOf([&] { db.GetFields(people); }), kDbErrItemNotFound);
}

TEST_F(DbDatabaseTest, CompactionKeepsRowsAndLeavesOriginalWhenCopyFails)
{
    DbDatabase db;
    createPeople(db);
    db.BeginTrans();
    for (int i = 0; i < 500; ++i)
        db.Execute(QStringLiteral("INSERT INTO [People] ([Name], [Age]) VALUES (?, ?)"), {QStringLiteral("P%1").arg(i), i});
    db.CommitTrans();
    db.Execute(QStringLiteral("DELETE FROM [People] WHERE [Age] % 2 = 0"));

    // A copy that cannot be written: the original stays as it was.
    const QString badCopy = path(QStringLiteral("missing-dir/copy.tdb"));
    // SQLite does not create folders, so the copy cannot be started. The connection has to stay
    // open on the original, and no partial copy may be left behind.
    EXPECT_THROW(db.Compact(badCopy), DbException);
    EXPECT_TRUE(db.IsOpen());
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [People]")).toInt(), 250);
    EXPECT_FALSE(QFile::exists(badCopy));

    db.Compact();
    EXPECT_TRUE(db.IsOpen());
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [People]")).toInt(), 250);
    // The odd ages 1, 3, up to 499 are left. The first n odd numbers add up to n * n, here 250 *
    // 250 = 62500. The sum would catch lost or altered rows that happened to leave the count
    // right.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT sum([Age]) FROM [People]")).toInt(), 250 * 250);
    EXPECT_EQ(db.GetApplicationId(), kFamilyApplicationId);
    db.Close();
    // Hidden files are listed too, so a leftover temporary copy, journal or mark beside the
    // database would be noticed. The check comes after Close, since the WAL files exist while the
    // connection is open.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("family.tdb")});
    // The static form takes a path and opens the file itself, so it is called while db is closed.
    DbDatabase::CompactDatabase(path());
    db.Open(path());
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [People]")).toInt(), 250);
}

TEST_F(DbDatabaseTest, CollationVersionChangeReindexes)
{
    DbDatabase db;
    createPeople(db);
    // Pretends that the file was last sorted by other collation rules. Text indexes are stored in
    // collation order, and one sorted by old rules could miss rows in a search, which is why Open
    // compares this number with the current one.
    db.Execute(QStringLiteral("PRAGMA user_version = 0"));
    db.Close();
    db.Open(path());
    EXPECT_EQ(db.QueryValue(QStringLiteral("PRAGMA user_version")).toInt(), kTextCollationVersion);
}

TEST(LikePatternTest, JetPatternsBecomeEscapedLikePatterns)
{
    struct Case
    {
        const char* jet;
        const char* like;
    };
    // The star becomes a percent sign, and a question mark, a hash or a bracketed set becomes an
    // underscore. A set is thus widened: the pattern for [a-c]at also matches zat. A wildcard
    // alone in brackets stands for itself, characters special to LIKE get a backslash, and an
    // unclosed bracket is kept as plain text. In the source each backslash is written twice.
    const Case cases[] = {
        {"Smith", "Smith"},   {"Sm*", "Sm%"},       {"*son", "%son"},     {"J?nes", "J_nes"},
        {"#12", "_12"},       {"100%", "100\\%"},   {"a_b", "a\\_b"},     {"back\\slash", "back\\\\slash"},
        {"[*]x", "*x"},       {"[?]", "?"},         {"[#]1", "#1"},       {"[[]a", "[a"},
        {"[a-c]at", "_at"},   {"[!x]y", "_y"},      {"open[", "open["},   {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JetPatternToLike(QString::fromUtf8(c.jet)), QString::fromUtf8(c.like)) << c.jet;
    // Wildcards are not translated here. The whole text is meant literally, so the percent sign,
    // the underscore and the backslash each get a backslash in front.
    EXPECT_EQ(EscapeLikeLiteral(QStringLiteral("50%_off\\")), QStringLiteral("50\\%\\_off\\\\"));
}

TEST_F(DbDatabaseTest, LikePatternMatchesLiterallyThroughBoundParameter)
{
    DbDatabase db;
    createPeople(db);
    for (const char* n : {"100% Smith", "100 Smith", "Smithson", "smith_x", "smithAx"})
        db.Execute(QStringLiteral("INSERT INTO [People] ([Name]) VALUES (?)"), {QString::fromUtf8(n)});
    // LIKE has no escape character in SQLite unless the statement names one. Without this clause
    // the backslashes in the pattern would be matched as ordinary characters.
    const QString sql = QStringLiteral("SELECT count(*) FROM [People] WHERE [Name] LIKE ?") + QLatin1String(kLikeEscapeClause);
    // The percent sign is escaped and the star turns into a wildcard, so the name must begin with
    // 100%. Left unescaped, the pattern would match 100 Smith as well and give 2.
    EXPECT_EQ(db.QueryValue(sql, {JetPatternToLike(QStringLiteral("100%*"))}).toInt(), 1);
    // An unescaped underscore would accept any sixth character and find smithAx and Smithson too.
    // The starred search below does want those three, and gets Smithson because LIKE ignores case
    // for ASCII letters.
    EXPECT_EQ(db.QueryValue(sql, {EscapeLikeLiteral(QStringLiteral("smith_")) + QLatin1Char('%')}).toInt(), 1);
    EXPECT_EQ(db.QueryValue(sql, {JetPatternToLike(QStringLiteral("smith*"))}).toInt(), 3);
}

} // namespace

namespace {

// An SQL function that asks the database the same question again, one level
// down, while the outer statement is still stepping: depth(n) = n.
void depthFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    // The pointer is the one handed over when the function was registered, so the database object
    // has to outlive its use of the function.
    auto* db = static_cast<DbDatabase*>(sqlite3_user_data(context));
    const qint64 n = sqlite3_value_int64(values[0]);
    // Ends the recursion. depth(0) records nothing, so the Seen table begins with 1.
    if (n <= 0) {
        sqlite3_result_int64(context, 0);
        return;
    }
    try {
        const qint64 inner = db->QueryValue(QStringLiteral("SELECT depth(?)"), {n - 1}).toLongLong();
        // Runs after the inner question has returned, so the deepest level writes first: depth(3)
        // leaves 1, 2, 3. It also makes the same INSERT text run at several levels.
        db->Execute(QStringLiteral("INSERT INTO [Seen] ([N]) VALUES (?)"), {n});
        sqlite3_result_int64(context, inner + 1);
    } catch (const DbException& e) {
        // A C++ exception must not travel through SQLite's C code, so it becomes an SQL error of
        // the running statement. SQLite copies the message, so the temporary bytes may go at the
        // end of the line.
        sqlite3_result_error(context, e.GetDescription().toUtf8().constData(), -1);
    }
}

} // namespace

TEST_F(DbDatabaseTest, ASameTextAskedFromInsideItsOwnStepGetsItsOwnStatement)
{
    DbDatabase db;
    createPeople(db);
    db.Execute(QStringLiteral("CREATE TABLE [Seen] ([N] LONG)"));
    ASSERT_EQ(sqlite3_create_function(db.Handle(), "depth", 1, SQLITE_UTF8, &db, depthFunction, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT depth(?)"), {3}).toInt(), 3);
    // Asked again, the kept statement answers anew.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT depth(?)"), {2}).toInt(), 2);
    // The first question wrote 1, 2, 3 and the second 1, 2. A level that reset or rebound the
    // statement of the level above would leave other numbers or another order.
    EXPECT_EQ(db.Query(QStringLiteral("SELECT [N] FROM [Seen] ORDER BY rowid")),
        (QList<QVariantList>{{1}, {2}, {3}, {1}, {2}}));
}

TEST_F(DbDatabaseTest, AKeptStatementAnswersForTheTableMadeAgain)
{
    DbDatabase db;
    createPeople(db);
    const QString count = QStringLiteral("SELECT count(*) FROM [People] WHERE [Age] > ?");
    const QString insert = QStringLiteral("INSERT INTO [People] ([Name], [Age]) VALUES (?, ?)");
    db.Execute(insert, {QStringLiteral("Ann"), 30});
    db.Execute(insert, {QStringLiteral("Bob"), 10});
    EXPECT_EQ(db.QueryValue(count, {20}).toInt(), 1);
    // Between two calls the table the statements read and write is dropped
    // (which a statement left stepping would refuse) and made again with
    // other columns.
    db.Execute(QStringLiteral("DROP TABLE [People]"));
    // The columns stand in another order than before. The kept INSERT names its columns, so its
    // values must still land in the right ones, and this shows that nothing about the old
    // positions was carried over.
    db.Execute(QStringLiteral("CREATE TABLE [People] ([Age] LONG, [Name] TEXT(10), [Note] TEXT)"));
    db.Execute(insert, {QStringLiteral("Cy"), 40});
    db.Execute(insert, {QStringLiteral("Di"), 50});
    db.Execute(insert, {QStringLiteral("Ed"), 5});
    // The ages are now 40, 50 and 5, two of them above 20. The old table gave 1 for the same text
    // and value.
    EXPECT_EQ(db.QueryValue(count, {20}).toInt(), 2);
    EXPECT_EQ(db.Query(QStringLiteral("SELECT [Age], [Name], [Note] FROM [People] ORDER BY [Age]")),
        (QList<QVariantList>{{5, QStringLiteral("Ed"), QVariant()}, {40, QStringLiteral("Cy"), QVariant()}, {50, QStringLiteral("Di"), QVariant()}}));
}

TEST_F(DbDatabaseTest, KeptStatementsEndWithTheConnectionAndServeTheNextOpen)
{
    DbDatabase db;
    createPeople(db);
    const QString insert = QStringLiteral("INSERT INTO [People] ([Name], [Age]) VALUES (?, ?)");
    const QString ageOf = QStringLiteral("SELECT [Age] FROM [People] WHERE [Name] = ?");
    db.Execute(insert, {QStringLiteral("Ann"), 30});
    EXPECT_EQ(db.QueryValue(ageOf, {QStringLiteral("Ann")}).toInt(), 30);
    // SQLite's sqlite3_close refuses a connection that still has unfinished statement objects. The
    // kept statements must be given up first for Close to report success, and the same texts
    // prepared anew after the next open.
    EXPECT_TRUE(db.Close());
    db.Open(path());
    db.Execute(insert, {QStringLiteral("Bob"), 7});
    EXPECT_EQ(db.QueryValue(ageOf, {QStringLiteral("Bob")}).toInt(), 7);
    EXPECT_EQ(db.QueryValue(ageOf, {QStringLiteral("Ann")}).toInt(), 30);
    EXPECT_TRUE(db.Close());
    DbDatabase other;
    other.Open(path(), kDbOpenReadOnly);
    EXPECT_EQ(other.QueryValue(QStringLiteral("SELECT group_concat([Name] || [Age], ',') FROM [People]")).toString(), QStringLiteral("Ann30,Bob7"));
}

TEST_F(DbDatabaseTest, AFailedRunLeavesItsStatementReadyWithoutOldValues)
{
    DbDatabase db;
    createPeople(db);
    const QString insert = QStringLiteral("INSERT INTO [People] ([Name], [Age]) VALUES (?, ?)");
    const QString ageOf = QStringLiteral("SELECT [Age] FROM [People] WHERE [Name] = ?");
    db.Execute(insert, {QStringLiteral("Ann"), 30});
    // The unique name refuses the second Ann; too many values are refused.
    EXPECT_EQ(errorOf([&] { db.Execute(insert, {QStringLiteral("Ann"), 31}); }), kDbErrDuplicateKey);
    // Three values for two placeholders, then two for one. Both are errors instead of having the
    // surplus dropped.
    EXPECT_NE(errorOf([&] { db.Execute(insert, {QStringLiteral("Cy"), 1, 2}); }), 0);
    EXPECT_NE(errorOf([&] { db.QueryValue(ageOf, {QStringLiteral("Ann"), 2}); }), 0);
    // A value bound by an earlier call is not left behind: the name given
    // alone goes in with the default age, not with 31.
    EXPECT_EQ(db.Execute(insert, {QStringLiteral("Bob")}), 1);
    EXPECT_EQ(db.QueryValue(ageOf, {QStringLiteral("Ann")}).toInt(), 30);
    // With no value given the placeholder is NULL, and a comparison with NULL is never true. A
    // null answer shows that the name Ann from the call before was cleared.
    EXPECT_TRUE(db.QueryValue(ageOf, {}).isNull());
    // Bob's age is null, not 0: an unbound placeholder is NULL, and a column's DEFAULT applies
    // when the column is left out of the INSERT, which is not so here.
    EXPECT_EQ(db.Query(QStringLiteral("SELECT [Name], [Age] FROM [People] ORDER BY [ID]")),
        (QList<QVariantList>{{QStringLiteral("Ann"), 30}, {QStringLiteral("Bob"), QVariant()}}));
    // The table a failed look-up read can be dropped at once.
    EXPECT_NE(errorOf([&] { db.QueryValue(QStringLiteral("SELECT [Age] FROM [People] WHERE abs(-9223372036854775807 - ?)"), {1}); }), 0);
    // The statement above fails while it is running, because abs has no 64-bit result for the
    // smallest integer. Had it been left unreset, SQLite would refuse to drop the table it was
    // reading.
    db.Execute(QStringLiteral("DROP TABLE [People]"));
    EXPECT_FALSE(db.HasTable(QStringLiteral("People")));
}

TEST_F(DbDatabaseTest, ManyDifferentTextsStillRunAndSeveralStatementsRunInTurn)
{
    DbDatabase db;
    createPeople(db);
    // The number is written into the text itself, so these are 150 different statements and none
    // can reuse another's. Both places marked %1 get the same number.
    for (int i = 0; i < 150; ++i)
        EXPECT_EQ(db.Execute(QStringLiteral("INSERT INTO [People] ([Name], [Age]) VALUES ('P%1', %1)").arg(i)), 1);
    for (int i = 0; i < 150; i += 7)
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT [Name] FROM [People] WHERE [Age] = %1").arg(i)).toString(), QStringLiteral("P%1").arg(i));
    // The result adds up the statements in the text: ages 0 and 1 are set to -1, which is 2 rows,
    // and ages 100 to 149 are deleted, which is 50. The one value belongs to the placeholder in
    // the first statement.
    EXPECT_EQ(db.Execute(QStringLiteral("UPDATE [People] SET [Age] = ? WHERE [Age] < 2; DELETE FROM [People] WHERE [Age] >= 100"), {-1}), 2 + 50);
    // A comparison is 1 or 0 in SQLite, so the sum counts the rows set to -1. Of 150 rows 100 are
    // left, two of them changed.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) || ':' || sum([Age] = -1) FROM [People]")).toString(), QStringLiteral("100:2"));
}

namespace {

// The names of the people from the kept statement of older, in age order,
// each followed by the names of the people older than them, asked of the
// same kept statement while the outer walk stands on its row; at most 20
// outer rows, so that a walk started again from the top still ends.
QStringList walkOlderWithin(DbDatabase& db, int age)
{
    const QString older = QStringLiteral("SELECT [Name], [Age] FROM [People] WHERE [Age] > ? ORDER BY [Age]");
    // The database keeps the statement and lends it by reference. It counts as busy while it
    // stands on a row, which is what makes the inner request below get another one.
    DbStatement& outer = db.CachedStatement(older);
    outer.BindInt64(1, age);
    QStringList seen;
    for (int rows = 0; rows < 20 && outer.Step(); ++rows) {
        QString line = outer.Text(0) + QLatin1Char(':');
        DbStatement& inner = db.CachedStatement(older);
        EXPECT_NE(&inner, &outer);
        // Placeholders are numbered from 1 and result columns from 0, so column 1 is the age of
        // the outer row.
        inner.BindInt64(1, outer.Int64(1));
        while (inner.Step())
            line += inner.Text(0);
        seen.append(line);
    }
    return seen;
}

} // namespace

TEST_F(DbDatabaseTest, ACachedTextAskedWhileItsStatementStandsOnARowGetsAStatementOfItsOwn)
{
    DbDatabase db;
    createPeople(db);
    for (const auto& [name, age] : {std::pair{"A", 10}, {"B", 20}, {"C", 30}, {"D", 40}})
        db.Execute(QStringLiteral("INSERT INTO [People] ([Name], [Age]) VALUES (?, ?)"), {QString::fromLatin1(name), age});
    // From age 0 the walk sees A with B, C and D older, then B, C and finally D with nobody older.
    // If the inner walk moved the outer one, lines would be missing or repeated.
    EXPECT_EQ(walkOlderWithin(db, 0), (QStringList{QStringLiteral("A:BCD"), QStringLiteral("B:CD"), QStringLiteral("C:D"), QStringLiteral("D:")}));
    // Both statements ran to their end: asked again, the first one answers
    // anew, from the top.
    EXPECT_EQ(walkOlderWithin(db, 25), (QStringList{QStringLiteral("C:D"), QStringLiteral("D:")}));
    // Three deep: a walk inside a walk inside a walk of one text.
    const QString ages = QStringLiteral("SELECT [Age] FROM [People] ORDER BY [Age]");
    DbStatement& first = db.CachedStatement(ages);
    ASSERT_TRUE(first.Step());
    DbStatement& second = db.CachedStatement(ages);
    // One step puts first on age 10, two put second on 20 and three put third on 30. Three
    // different values show that each statement keeps its own place.
    ASSERT_TRUE(second.Step() && second.Step());
    DbStatement& third = db.CachedStatement(ages);
    ASSERT_TRUE(third.Step() && third.Step() && third.Step());
    EXPECT_EQ(QList<qint64>({first.Int64(0), second.Int64(0), third.Int64(0)}), (QList<qint64>{10, 20, 30}));
    ASSERT_TRUE(first.Step());
    EXPECT_EQ(first.Int64(0), 20);
    first.Reset();
    third.Reset();
    // The statement reset is handed out again; the one still on its row is not.
    EXPECT_EQ(&db.CachedStatement(ages), &first);
    // The first statement is free again and may be given out, but second still stands on its row.
    // Giving it out here would let the new caller move it, and the next line checks that it still
    // reads 20.
    EXPECT_NE(&db.CachedStatement(ages), &second);
    EXPECT_EQ(second.Int64(0), 20);
}

TEST_F(DbDatabaseTest, CallersLeavingACachedTextOnItsRowDoNotMakeStatementsWithoutEnd)
{
    DbDatabase db;
    createPeople(db);
    db.Execute(QStringLiteral("INSERT INTO [People] ([Name], [Age]) VALUES ('A', 1), ('B', 2)"));
    const QString names = QStringLiteral("SELECT [Name] FROM [People] ORDER BY [Name]");
    QSet<DbStatement*> handed;
    for (int i = 0; i < 50; ++i) {
        DbStatement& stmt = db.CachedStatement(names);
        handed.insert(&stmt);
        // No caller ever resets, so sooner or later a statement still on its row has to be given
        // out again. Even then it must begin from the top: one step has to reach A, not B.
        ASSERT_TRUE(stmt.Step());
        EXPECT_EQ(stmt.Text(0), QStringLiteral("A")); // left standing on its first row
    }
    // Fifty requests may use at most eight statement objects. More than one is needed too, or a
    // statement in use would have been taken from its caller at the very first repeat.
    EXPECT_LE(handed.size(), 8);
    EXPECT_GT(handed.size(), 1);
}

namespace {

// A process of the program opens the file, commits each statement and is
// killed before it closes it.
void CrashAfterCommits(const QString& path, const QStringList& statements)
{
    const pid_t child = fork();
    if (child == 0) {
        DbDatabase db;
        db.Open(path);
        for (const QString& sql : statements)
            db.Execute(sql);
        // The database object is not destroyed, so nothing closes the connection. Its commits stay
        // in the WAL as a crash would leave them, while the system releases the locks and the next
        // process can open the file.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Another tool commits sql and is killed before it closes the file (its
// commit stays in the WAL, after the program's).
void ToolExecutesAndIsKilled(const QString& path, const char* sql)
{
    const pid_t child = fork();
    if (child == 0) {
        sqlite3* tool = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &tool, SQLITE_OPEN_READWRITE, nullptr);
        // The People table names the TMRTEXT collation, which SQLite does not know by itself.
        // Without this call, statements that need it would fail.
        RegisterTextCollation(tool);
        // Leaves without sqlite3_close. A normal last close would fold the WAL into the file, and
        // the case of a commit still waiting in the WAL would not arise.
        _exit(sqlite3_exec(tool, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

void ToolExecutes(const QString& path, const char* sql)
{
    sqlite3* tool = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &tool, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    RegisterTextCollation(tool);
    EXPECT_EQ(sqlite3_exec(tool, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(tool);
    // Closing the last connection lets SQLite fold the WAL into the database and remove it, which
    // is the difference from the killed tool above.
    sqlite3_close(tool);
}

} // namespace

// A file left by a crash of the program is trusted as its own only when its
// commit mark shows that nothing was written after the last commit of a
// session that began from a file known whole: any write of another tool,
// before or after the crash, or a lost mark, has the file read whole.
TEST_F(DbDatabaseTest, TheCommitMarkVouchesOnlyForTheProgramsOwnWrites)
{
    enum Step { Crash, CrashIdle, SecondCrash, ToolUpdate, ToolUpdateKilled, ToolUpdateFirst, MarkLost, ToolCutsTheWal };
    struct Case
    {
        const char* name;
        QList<Step> steps;
        bool changedElsewhere;
        int rows;
    };
    // Each case starts with Anna and Bo. Crash adds Carl and SecondCrash adds Dora, which gives
    // the 2, 3 or 4 rows expected. The tool changes Bo's age and adds no row, so its writes show
    // in the flag and not in the count.
    const Case cases[] = {
        {"the program's own commits", {Crash}, false, 3},
        {"two crashes in a row", {Crash, SecondCrash}, false, 4},
        {"a crash before any commit", {CrashIdle}, false, 2},
        {"a crash before any commit, then a tool's update", {CrashIdle, ToolUpdate}, true, 2},
        {"a tool's update after the crash", {Crash, ToolUpdate}, true, 3},
        {"a tool's update left in the WAL", {Crash, ToolUpdateKilled}, true, 3},
        {"the WAL folded in and cut by a tool", {Crash, ToolCutsTheWal}, true, 3},
        {"a tool's update before the session", {ToolUpdateFirst, Crash}, true, 3},
        {"the mark lost", {Crash, MarkLost}, true, 3},
    };
    const QString mark = DbDatabase::CompanionName(path(), "-tmrmark");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from nothing for each case, since createPeople refuses an existing file and an
        // old WAL must not be read into a new database.
        DbDatabase::RemoveWithJournals(path());
        {
            DbDatabase db;
            createPeople(db);
            db.Execute(QStringLiteral("INSERT INTO [People] ([Name]) VALUES ('Anna'), ('Bo')"));
            ASSERT_TRUE(db.Close());
        }
        for (const Step step : c.steps) {
            switch (step) {
            case Crash:
                CrashAfterCommits(path(), {QStringLiteral("INSERT INTO [People] ([Name]) VALUES ('Carl')"),
                                              QStringLiteral("UPDATE [People] SET [Age] = 7 WHERE [Name] = 'Anna'")});
                // Makes sure that the crash really left commits in the WAL. If they had already
                // been folded in, the case would test an ordinary reopen.
                ASSERT_TRUE(QFileInfo::exists(DbDatabase::CompanionName(path(), "-wal")));
                break;
            case CrashIdle:
                CrashAfterCommits(path(), {});
                break;
            case SecondCrash:
                CrashAfterCommits(path(), {QStringLiteral("INSERT INTO [People] ([Name]) VALUES ('Dora')")});
                break;
            // The two steps do the same work. What differs is their place in the list: one comes
            // after the crashed session, the other before it begins.
            case ToolUpdate:
            case ToolUpdateFirst:
                ToolExecutes(path(), "UPDATE [People] SET [Age] = 9 WHERE [Name] = 'Bo'");
                break;
            case ToolUpdateKilled:
                ToolExecutesAndIsKilled(path(), "UPDATE [People] SET [Age] = 9 WHERE [Name] = 'Bo'");
                break;
            case MarkLost:
                ASSERT_TRUE(QFile::remove(mark));
                break;
            case ToolCutsTheWal:
                // Changes no row, but moves the content into the database file and cuts the WAL to
                // zero length. The program's last commit can then no longer be found there, and
                // the file counts as changed elsewhere.
                ToolExecutes(path(), "PRAGMA wal_checkpoint(TRUNCATE)");
                break;
            }
        }
        DbDatabase db;
        db.Open(path());
        EXPECT_EQ(db.ChangedElsewhere(), c.changedElsewhere);
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [People]")).toInt(), c.rows);
        // More than two rows means that Crash ran, and its second commit set Anna's age to 7;
        // otherwise she keeps the default 0. The committed data must be there whether or not the
        // mark vouched for the file.
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT [Age] FROM [People] WHERE [Name] = 'Anna'")).toInt(),
            c.rows > 2 ? 7 : 0);
        EXPECT_TRUE(db.Close());
        // A clean close leaves no mark behind, even in the cases where the file was found changed.
        EXPECT_FALSE(QFileInfo::exists(mark));
    }
}
