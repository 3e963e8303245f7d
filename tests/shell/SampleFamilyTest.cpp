#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "model/DataItems.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbStatement.h"

namespace {

// The sample family the build makes and installs beside the program, opened
// from a copy (opening a family database may write to it).
class SampleFamilyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString built = QStringLiteral(TAMRIX_BINARY_DIR "/bin/Sample/Sample.tdb");
        ASSERT_TRUE(QFileInfo::exists(built)) << "the build makes " << built.toStdString();
        ASSERT_TRUE(dir.isValid());
        const QString copy = dir.filePath(QStringLiteral("Sample.tdb"));
        ASSERT_TRUE(QFile::copy(built, copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(document.OnOpenDocument(copy));
    }
    void TearDown() override { document.OnCloseDocument(); }

    int Count(const char* sql) { return document.GetDatabase()->QueryValue(QString::fromLatin1(sql)).toInt(); }

    QTemporaryDir dir;
    CTamrixDoc document;
};

} // namespace

TEST_F(SampleFamilyTest, HoldsFourGenerationsWithTheirEventsAndCitations)
{
    EXPECT_EQ(Count("SELECT count(*) FROM [Individuals]"), 29);
    EXPECT_EQ(Count("SELECT count(*) FROM [Families]"), 10);
    // 29 births, 22 deaths (seven are living) and 10 marriages.
    EXPECT_EQ(Count("SELECT count(*) FROM [Events] WHERE [Tag] = 'BIRT'"), 29);
    EXPECT_EQ(Count("SELECT count(*) FROM [Events] WHERE [Tag] = 'DEAT'"), 22);
    EXPECT_EQ(Count("SELECT count(*) FROM [Events] WHERE [Tag] = 'MARR'"), 10);
    EXPECT_EQ(Count("SELECT count(*) FROM [Places]"), 7);
    EXPECT_EQ(Count("SELECT count(*) FROM [Sources]"), 1);
    // The Ashby baptisms before 1890 cite the register, each citing its event
    // as a whole.
    EXPECT_EQ(Count("SELECT count(*) FROM [Citations]"), 5);
    EXPECT_EQ(document.GetDatabase()
                  ->QueryValue(QStringLiteral("SELECT count(*) FROM [Citations] c JOIN [Events] e "
                                              "ON e.[ID] = c.[Data Item Ref] AND e.[ID] = c.[Event Ref] "
                                              "WHERE c.[Data Item Code] = ? AND e.[Tag] = 'BIRT'"),
                      {int(kItemEvent)})
                  .toInt(),
        5);
}

TEST_F(SampleFamilyTest, EveryEventShowsTheDateItWasGiven)
{
    // Each event is stored as a typed date is stored: its sort date, its
    // estimate, and the text the formatter shows from them.
    DbStatement rows(document.GetDatabase()->Handle(),
        QStringLiteral("SELECT [Sort Date], [Date], [Estimate], [Tag] FROM [Events] ORDER BY [ID]"));
    int events = 0;
    while (rows.Step()) {
        ++events;
        const int sortDate = int(rows.Int64(0));
        const QString shown = FormatDate(sortDate, rows.Text(1));
        EXPECT_NE(sortDate, 0) << rows.Text(3).toStdString();
        // The estimate is the same day (its last digit marks it as known).
        EXPECT_EQ(rows.Int64(2) / 10, sortDate / 10) << rows.Int64(2);
        EXPECT_FALSE(shown.isEmpty());
        // Typed again, the shown text gives the same day.
        QString again = shown;
        EXPECT_EQ(ParseDate(again), sortDate) << shown.toStdString();
    }
    EXPECT_EQ(events, 61);

    // The first event: Thomas Hartwell's birth.
    QString written = QStringLiteral("14 Mar 1851");
    const int expected = ParseDate(written);
    DbStatement first(document.GetDatabase()->Handle(),
        QStringLiteral("SELECT [Sort Date], [Date] FROM [Events] ORDER BY [ID] LIMIT 1"));
    ASSERT_TRUE(first.Step());
    EXPECT_EQ(first.Int64(0), expected);
    EXPECT_EQ(FormatDate(int(first.Int64(0)), first.Text(1)), FormatDate(expected, written));
    EXPECT_TRUE(FormatDate(int(first.Int64(0)), first.Text(1)).contains(QStringLiteral("1851")));
}

TEST_F(SampleFamilyTest, EachEventTagHasOneRowInEnglish)
{
    // The built-in tags are the database's own rows in English without a
    // sublanguage; the sample adds no second English row of its own.
    DbDatabase& db = *document.GetDatabase();
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM (SELECT [Tag], [Language] FROM [Event Tags] "
                                           "GROUP BY [Tag], [Language] HAVING count(*) > 1)"))
                  .toInt(),
        0);
    for (const char* tag : {"BIRT", "DEAT", "MARR", "BURI"}) {
        const QList<QVariantList> rows = db.Query(
            QStringLiteral("SELECT [Language], [Name] FROM [Event Tags] WHERE [Tag] = ?"), {QString::fromLatin1(tag)});
        ASSERT_EQ(rows.size(), 1) << tag;
        EXPECT_EQ(rows.front().value(0).toInt(), 9) << tag;
    }
    // A birth is the parents' event with the child as its other participant,
    // as the program and a GEDCOM import write it: the built-in tag says so,
    // a child of a sample family has both parents on his birth, and a person
    // whose parents are not in the sample has them as not yet known.
    EXPECT_EQ(Count("SELECT [Secondary] FROM [Event Tags] WHERE [Tag] = 'BIRT'"), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM [Events] WHERE [Tag] = 'BIRT'"), 29);
    EXPECT_EQ(Count("SELECT count(*) FROM [Events] e WHERE e.[Tag] = 'BIRT' AND e.[Other] > 0 AND EXISTS "
                    "(SELECT 1 FROM [Child to Family Links] c JOIN [Families] f ON f.[ID] = c.[Family Ref] "
                    "WHERE c.[Child Ref] = e.[Other] AND f.[Father] = e.[Primary] AND f.[Mother] = e.[Spouse])"),
        18);
    EXPECT_EQ(Count("SELECT count(*) FROM [Events] e WHERE e.[Tag] = 'BIRT' AND e.[Primary] = -1 AND "
                    "e.[Spouse] = -1 AND NOT EXISTS (SELECT 1 FROM [Child to Family Links] c WHERE c.[Child Ref] = "
                    "e.[Other])"),
        11);
    // Every event of the sample names a tag that has a row.
    EXPECT_EQ(Count("SELECT count(*) FROM [Events] e WHERE NOT EXISTS "
                    "(SELECT 1 FROM [Event Tags] t WHERE t.[Tag] = e.[Tag])"),
        0);
}
