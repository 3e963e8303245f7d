// Rows of another open database read by SQL of this one through a
// temporary table: values as stored, afresh at each scan, read only, gone
// with the object, and the other database's errors reported.
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbForeignRows.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

class DbForeignRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two files, each held locked by its own connection.
        other.Create(m_dir.filePath(QStringLiteral("other 'one'.tdb")));
        other.Execute(QStringLiteral("CREATE TABLE [People] ([ID] INTEGER PRIMARY KEY, [Name] TEXT, [Weight] REAL, [Photo] BLOB)"));
        other.Execute(QStringLiteral("INSERT INTO [People] VALUES (3, 'Ann', 51.5, x'00ff'), (1, NULL, NULL, NULL), (7, '12', 7, x'')"));
        db.Create(m_dir.filePath(QStringLiteral("this.tdb")));
        db.Execute(QStringLiteral("CREATE TABLE [Copy] ([ID] INTEGER PRIMARY KEY, [Name] TEXT, [Weight] REAL, [Photo] BLOB)"));
    }
    int tempTables() { return db.QueryValue(QStringLiteral("SELECT count(*) FROM sqlite_temp_master")).toInt(); }

    QTemporaryDir m_dir;
    DbDatabase other;
    DbDatabase db;
};

TEST_F(DbForeignRowsTest, AStatementCopiesTheRowsAsStoredInTheQuerysOrder)
{
    {
        DbForeignRows rows(db, other, QStringLiteral("source people"),
            QStringLiteral("SELECT [ID], [Name], [Weight], [Photo] FROM [People] ORDER BY [ID]"), 0);
        EXPECT_EQ(rows.Table(), QStringLiteral("temp.\"source people\""));
        EXPECT_EQ(db.Execute(QStringLiteral("INSERT INTO [Copy] SELECT * FROM %1 s WHERE s.[ID] > 0 ORDER BY s.[ID]").arg(rows.Table())), 3);
        // Each scan reads afresh, also a second in the same statement.
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM %1 a, %1 b").arg(rows.Table())).toInt(), 9);
        other.Execute(QStringLiteral("DELETE FROM [People] WHERE [ID] = 7"));
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT group_concat([ID]) FROM %1").arg(rows.Table())).toString(), QStringLiteral("1,3"));
        // Read only.
        EXPECT_THROW(db.Execute(QStringLiteral("DELETE FROM %1").arg(rows.Table())), DbException);
    }
    EXPECT_EQ(db.Query(QStringLiteral("SELECT [ID], typeof([Name]), [Name], typeof([Weight]), [Weight], hex([Photo]) FROM [Copy] ORDER BY [ID]")),
        (QList<QVariantList> {{1, QStringLiteral("null"), QVariant(), QStringLiteral("null"), QVariant(), QString()},
            {3, QStringLiteral("text"), QStringLiteral("Ann"), QStringLiteral("real"), 51.5, QStringLiteral("00FF")},
            {7, QStringLiteral("text"), QStringLiteral("12"), QStringLiteral("real"), 7.0, QString()}}));
    // Gone with the object.
    EXPECT_EQ(tempTables(), 0);
    EXPECT_THROW(db.Execute(QStringLiteral("SELECT * FROM temp.\"source people\"")), DbException);
}

// A query ordered by several columns serves an order by them or by their
// leading ones; any other order is still sorted by this connection.
TEST_F(DbForeignRowsTest, AnOrderOfSeveralColumnsServesOnlyItsOwnLeadingKeys)
{
    DbForeignRows rows(db, other, QStringLiteral("people"),
        QStringLiteral("SELECT [ID], [Name], [Weight] FROM [People] ORDER BY [Name], [ID]"), QList<int> {1, 0});
    const auto ids = [&](const QString& order) {
        return db.QueryValue(QStringLiteral("SELECT group_concat([ID]) FROM (SELECT [ID] FROM %1 ORDER BY %2)")
                                 .arg(rows.Table(), order))
            .toString();
    };
    EXPECT_EQ(ids(QStringLiteral("[Name], [ID]")), QStringLiteral("1,7,3"));
    EXPECT_EQ(ids(QStringLiteral("[Name]")), QStringLiteral("1,7,3"));
    EXPECT_EQ(ids(QStringLiteral("[ID]")), QStringLiteral("1,3,7"));
    EXPECT_EQ(ids(QStringLiteral("[ID], [Name]")), QStringLiteral("1,3,7"));
    EXPECT_EQ(ids(QStringLiteral("[Name] DESC, [ID]")), QStringLiteral("3,7,1"));
    EXPECT_EQ(ids(QStringLiteral("[Name], [ID] DESC")), QStringLiteral("1,7,3"));
    EXPECT_EQ(ids(QStringLiteral("[Name], [ID], [Weight] DESC")), QStringLiteral("1,7,3"));
    EXPECT_EQ(ids(QStringLiteral("[Weight] DESC, [Name]")), QStringLiteral("3,7,1"));
}

TEST_F(DbForeignRowsTest, TheTableGoesAlsoWhenARollbackTookItAndTheOthersErrorsFailTheStatement)
{
    db.BeginTrans();
    {
        DbForeignRows rows(db, other, QStringLiteral("people"), QStringLiteral("SELECT [ID] FROM [People]"));
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM %1").arg(rows.Table())).toInt(), 3);
        db.Rollback();
    }
    EXPECT_EQ(tempTables(), 0);
    {
        // The other's table goes away under the reading.
        DbForeignRows rows(db, other, QStringLiteral("people"), QStringLiteral("SELECT [ID] FROM [People]"));
        other.Execute(QStringLiteral("DROP TABLE [People]"));
        try {
            db.Execute(QStringLiteral("INSERT INTO [Copy] ([ID]) SELECT [ID] FROM %1").arg(rows.Table()));
            ADD_FAILURE() << "the reading of a table that is gone went through";
        } catch (const DbException& error) {
            EXPECT_TRUE(error.GetDescription().contains(QStringLiteral("People"))) << error.GetDescription().toStdString();
        }
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [Copy]")).toInt(), 0);
    }
    EXPECT_EQ(tempTables(), 0);
    {
        // The reading fails at its third row (an overflow in the other's
        // engine): the statement fails and writes nothing.
        other.Execute(QStringLiteral("CREATE TABLE [People] ([ID] INTEGER PRIMARY KEY)"));
        other.Execute(QStringLiteral("INSERT INTO [People] VALUES (1), (3), (7)"));
        DbForeignRows rows(db, other, QStringLiteral("people"),
            QStringLiteral("SELECT [ID], CASE WHEN [ID] = 7 THEN abs(-9223372036854775807 - 1) ELSE 0 END FROM [People] ORDER BY [ID]"));
        try {
            db.Execute(QStringLiteral("INSERT INTO [Copy] ([ID]) SELECT [ID] FROM %1").arg(rows.Table()));
            ADD_FAILURE() << "a reading that failed half-way went through";
        } catch (const DbException& error) {
            EXPECT_TRUE(error.GetDescription().contains(QStringLiteral("overflow"))) << error.GetDescription().toStdString();
        }
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [Copy]")).toInt(), 0);
    }
    EXPECT_EQ(tempTables(), 0);
}

} // namespace
