/*
 * Checks that an index named PrimaryKey but not created as unique is treated as an ordinary index.
 * The test builds such a table in a temporary database, looks at how the index is reported, then
 * adds rows with a null key through a recordset and counts them with SQL.
 */
#include "platform/db/DbDatabase.h"
#include "platform/db/DbRecordset.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// A table whose index named PrimaryKey allows duplicates and nulls, as
// [Excerpts] and [List Links] have: rows with a null key must be accepted.
class ExcerptsLikeSet : public DbRecordset
{
public:
    using DbRecordset::DbRecordset;
    QString GetDefaultSQL() const override { return QStringLiteral("[Excerpts]"); }
    void DoFieldExchange(DbFieldExchange& fx) override
    {
        fx.Long(QStringLiteral("[Citation Ref]"), m_CitationRef);
        fx.Long(QStringLiteral("[Start]"), m_Start);
    }
    qint32 m_CitationRef = 0;
    qint32 m_Start = 0;
};

TEST(DbPrimaryIndex, OnlyAUniqueIndexNamedPrimaryKeyRefusesNullKeys)
{
    QTemporaryDir dir;
    DbDatabase db;
    db.Create(dir.filePath(QStringLiteral("x.tdb")));
    db.Execute(QStringLiteral("CREATE TABLE [Excerpts] ([Citation Ref] LONG, [Start] LONG DEFAULT 0);"
                              "CREATE INDEX [Excerpts.PrimaryKey] ON [Excerpts] ([Citation Ref], [Start]);"));

    const QList<DbIndexInfo> indexes = db.GetIndexes(QStringLiteral("Excerpts"));
    ASSERT_EQ(indexes.size(), 1);
    EXPECT_EQ(indexes[0].name, QStringLiteral("PrimaryKey"));
    EXPECT_FALSE(indexes[0].primary);
    EXPECT_FALSE(indexes[0].unique);

    ExcerptsLikeSet rs(&db);
    rs.Open();
    // Two identical rows (null, 5) try both rules at once: a null key column and a repeated key.
    // If either were refused, the count below could not reach 2.
    for (int i = 0; i < 2; ++i) {
        rs.AddNew();
        rs.m_CitationRef = NO_VALUE; // stored as null
        rs.m_Start = 5;
        rs.Update();
    }
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [Excerpts] WHERE [Citation Ref] IS NULL")).toInt(),
        2);
}

} // namespace
