// The built-in empty database, unpacked from the program's resource and read
// back through SQLite's own introspection, against expectations written out
// here by hand.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "model/FamilySchema.h"
#include "platform/ZipArchive.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"

namespace {

// Each test gets its own unpacked copy of the database in its own temporary directory. The tests
// that insert rows can therefore assume tables as empty as the resource left them and ids that
// start at 1, whatever ran before them.
class EmptyDatabaseTest : public ::testing::Test
{
protected:
    // A failed ASSERT returns from SetUp at once, and GoogleTest then skips the test body. The
    // steps build on one another: resource to zip file, zip file to database file, database file
    // to open connection.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QFile resource(QStringLiteral(":/TMR/363"));
        ASSERT_TRUE(resource.open(QIODevice::ReadOnly)) << "the resource :/TMR/363 is missing";
        const QString zipPath = dir.filePath(QStringLiteral("TMRTMP.zip"));
        QFile zipFile(zipPath);
        ASSERT_TRUE(zipFile.open(QIODevice::WriteOnly));
        // One comparison covers both directions. A short read hands fewer bytes to write, and a
        // short or failed write returns a smaller number or -1, so either way the result differs
        // from the size of the resource.
        ASSERT_EQ(zipFile.write(resource.readAll()), resource.size());
        // QFile buffers what is written. Closing it flushes the buffer, without which the archive
        // opened by path below could find a truncated file.
        zipFile.close();

        ZipArchive zip;
        ASSERT_TRUE(zip.Open(zipPath)) << zip.LastError().toStdString();
        // The entry list is kept in the fixture because zip is local to SetUp and the first test
        // still looks at the name and sizes. The size check that follows also guards the
        // extraction of entry 0.
        entries = zip.Entries();
        dbPath = dir.filePath(QStringLiteral("Family.tdb"));
        ASSERT_EQ(entries.size(), 1);
        ASSERT_TRUE(zip.ExtractToFile(0, dbPath)) << zip.LastError().toStdString();
        zip.Close();
        db.Open(dbPath);
    }

    QList<QVariantList> rows(const char* sql, const QVariantList& params = {})
    {
        return db.Query(QString::fromUtf8(sql), params);
    }
    // Takes the first column of each row as text. A null becomes an empty string here, so a test
    // that must tell the two apart has to go through rows() and isNull().
    QStringList names(const char* sql, const QVariantList& params = {})
    {
        QStringList out;
        for (const QVariantList& row : rows(sql, params))
            out << row[0].toString();
        return out;
    }
    // A null or a text that is no number converts to 0, so an expected 0 is strong evidence only
    // for queries such as count(*), which cannot return null.
    qlonglong value(const char* sql, const QVariantList& params = {})
    {
        return db.QueryValue(QString::fromUtf8(sql), params).toLongLong();
    }

    // Declared first and so destroyed last: db goes before the directory that holds its file.
    // Moving dir below db would try to remove the directory while the database object still
    // exists.
    QTemporaryDir dir;
    QList<ZipEntryInfo> entries;
    QString dbPath;
    DbDatabase db;
};

// One column as PRAGMA table_info reports it.
struct Column
{
    const char* name;
    // The declared type is compared letter for letter, length included, so TEXT(2) and TEXT(255)
    // count as different although SQLite gives both the same affinity and enforces neither length.
    const char* type;
    const char* defaultValue;   // nullptr: no default
    // The position of the column within the primary key, counted from 1, or 0 for a column outside
    // it. It is a number and not a flag, so a key of several columns would be listed as 1, 2, 3.
    int pk;
};

// Compares by position, so the expected columns must stand in the order in which the table
// declares them. A failed ASSERT in here leaves just this helper; the calling test goes on to its
// next table.
void expectColumns(DbDatabase& db, const QString& table, const std::vector<Column>& expected)
{
    const QList<QVariantList> info =
        db.Query(QStringLiteral("SELECT name, type, dflt_value, \"notnull\", pk FROM pragma_table_info(?) ORDER BY cid"),
                 {table});
    // Must stay ahead of the loop and must be fatal: the loop runs over the expected columns and
    // uses the same index into info, which would run past its end if the table had fewer.
    ASSERT_EQ(size_t(info.size()), expected.size()) << table.toStdString();
    for (size_t i = 0; i < expected.size(); ++i) {
        const QVariantList& row = info[qsizetype(i)];
        const Column& c = expected[i];
        EXPECT_EQ(row[0].toString(), QString::fromUtf8(c.name)) << table.toStdString();
        EXPECT_EQ(row[1].toString(), QString::fromUtf8(c.type)) << table.toStdString() << "." << c.name;
        // No default is tested with isNull because toString would turn the null into an empty
        // string, and a missing default would then look the same as an empty one.
        if (c.defaultValue)
            EXPECT_EQ(row[2].toString(), QString::fromUtf8(c.defaultValue)) << table.toStdString() << "." << c.name;
        else
            EXPECT_TRUE(row[2].isNull()) << table.toStdString() << "." << c.name;
        // Holds for the ID columns too. SQLite reports notnull from an explicit NOT NULL in the
        // declaration, and being the primary key does not set it.
        EXPECT_EQ(row[3].toInt(), 0) << "no column is required: " << c.name;
        EXPECT_EQ(row[4].toInt(), c.pk) << table.toStdString() << "." << c.name;
    }
}

// One index as PRAGMA index_list / index_info report it.
struct Index
{
    // The table name is part of the index name because index names share one namespace across an
    // SQLite database, and short names recur: both Contact Links and Excerpts have a RefKey.
    const char* name;        // the SQLite name "T.N"
    bool unique;
    bool partial;
    // In key order, which matters: an index on Tag, Sequence can serve a search by Tag alone, one
    // on Sequence, Tag cannot.
    QStringList fields;
};

void expectIndexes(DbDatabase& db, const QString& table, const std::vector<Index>& expected)
{
    const QList<QVariantList> list =
        db.Query(QStringLiteral("SELECT name, \"unique\", partial FROM pragma_index_list(?) ORDER BY name"), {table});
    ASSERT_EQ(size_t(list.size()), expected.size()) << table.toStdString();
    for (size_t i = 0; i < expected.size(); ++i) {
        const Index& e = expected[i];
        const QVariantList& row = list[qsizetype(i)];
        EXPECT_EQ(row[0].toString(), QString::fromUtf8(e.name));
        EXPECT_EQ(row[1].toBool(), e.unique) << e.name;
        EXPECT_EQ(row[2].toBool(), e.partial) << e.name;
        QStringList fields;
        // A second query for each index, since index_list gives no columns. Sorting by seqno gives
        // the order within the key, and binding the name lets the dots and spaces in it pass as
        // plain text.
        for (const QVariantList& col :
             db.Query(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {row[0]}))
            fields << col[0].toString();
        EXPECT_EQ(fields, e.fields) << e.name;
    }
}

} // namespace

TEST_F(EmptyDatabaseTest, TheResourceIsOneDeflatedEntry)
{
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].name, QStringLiteral("TMRDBB.TDB"));
    EXPECT_GT(entries[0].size, 0);
    // A deflated entry has to come out below a quarter of its size: 400,000 bytes would have to
    // pack into fewer than 100,000. An entry merely stored has two equal sizes and fails.
    EXPECT_LT(entries[0].compressedSize, entries[0].size / 4);   // an empty database packs well
    EXPECT_EQ(db.GetApplicationId(), kFamilyApplicationId);
}

TEST_F(EmptyDatabaseTest, HoldsExactlyTheTablesAndQueriesAndNoRows)
{
    const QStringList expectedTables{
        "Child to Family Links", "Citations", "Contact Links", "Contacts", "Correspondence", "Event Roles",
        "Event Tags", "Event Templates", "Events", "Excerpts", "Families", "Field Codes Link", "Flag Names",
        "Identifier Types", "Individual Flags", "Individual Name Words", "Individual Names", "Individuals", "List Links", "Lists",
        "Media Flag Names", "Media Flags", "Multimedia", "Multimedia Link", "Notes", "Place Flag Names",
        "Place Flags", "Place Names", "Places", "PlacesQuery", "Project Objectives",
        "Project to Correspondence Links", "Project to Research Links", "Research", "Researchers", "Searches",
        "Source Contents", "Source Templates", "Sources", "Spouse to Family Links", "Tamrix", "Value", "Witnesses"};
    // The name filter drops SQLite's own tables, such as sqlite_sequence, which appears as soon as
    // a table uses AUTOINCREMENT and is no part of the definition.
    const QStringList tables = names(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name COLLATE BINARY");
    EXPECT_EQ(tables.size(), 43);
    QStringList sortedExpected = expectedTables;
    // QString compares by character code, which for these plain ASCII names gives the same order
    // as COLLATE BINARY. A space sorts before letters, so "Event Tags" comes ahead of "Events" on
    // both sides.
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(tables, sortedExpected);

    QStringList expectedViews{"Children", "ChildrenCounts", "CitationCounts", "ContactCounts", "EventCounts",
                              "EventOtherCounts", "EventPrimaryCounts", "EventSpouseCounts", "FamilyCounts",
                              "FatherCounts", "FlagCounts", "MediaCounts", "MotherCounts", "NameCounts",
                              "SourceLinks", "SourceLinks Count", "SpouseCounts", "WitnessCounts", "WitnessedEvents"};
    std::sort(expectedViews.begin(), expectedViews.end());
    EXPECT_EQ(names("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name COLLATE BINARY"), expectedViews);

    // 142 indexes in the definition, 31 of them primary keys that the rowid
    // serves; the name lookup's index on an expression and the two of the
    // name words.
    EXPECT_EQ(value("SELECT count(*) FROM sqlite_master WHERE type = 'index'"), 114);
    // index_xinfo reports a cid of -2 for a key column that is an expression, and -1 for the rowid
    // it also lists. The test thus finds indexes on expressions without parsing SQL text, and
    // DISTINCT folds an index with several such columns into one name.
    EXPECT_EQ(names("SELECT DISTINCT m.name FROM sqlite_master AS m, pragma_index_xinfo(m.name) AS x "
                    "WHERE m.type = 'index' AND x.cid = -2"),
        QStringList{QStringLiteral("Individual Names.Unmarked Name")});
    // SQLite gives the name sqlite_autoindex to indexes it creates for UNIQUE and PRIMARY KEY
    // constraints inside a table. None may exist, so uniqueness outside the rowid keys comes from
    // named indexes that the other checks can see.
    EXPECT_EQ(value("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'sqlite_autoindex%'"), 0);
    // Every table but twelve numbers its rows itself.
    EXPECT_EQ(value("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND sql LIKE '%AUTOINCREMENT%'"), 30);

    // The one table with rows holds the identifier types a new database
    // starts with, each its own number.
    for (const QString& t : expectedTables) {
        if (t != QLatin1String("Identifier Types")) {
            EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [%1]").arg(t)).toInt(), 0) << t.toStdString();
        }
    }
    // Seven tags are asked for and seven rows expected. A missing tag, a number that differs from
    // its ID or another language lowers the count, and a tag entered twice raises it.
    EXPECT_EQ(value("SELECT count(*) FROM [Identifier Types] WHERE [Tag] IN ('NAME', 'NICK', 'NPFX', 'NSFX', 'REFN', "
                    "'AFN', '_UID') AND [Type ID] = [ID] AND [Language] = 9"),
        7);
    EXPECT_FALSE(tables.contains(QStringLiteral("Associations")));
}

TEST_F(EmptyDatabaseTest, ColumnsOfRepresentativeTables)
{
    // The type INTEGER together with pk 1 makes ID an alias of the rowid, which is why no index is
    // needed for it. LONG would not have that effect. Name Ref and its two siblings have no
    // default, unlike the Ind Ref columns, so they start as null and not as 0.
    expectColumns(db, QStringLiteral("Citations"),
                  {{"ID", "INTEGER", nullptr, 1},
                   {"Data Item Code", "LONG", "0", 0},
                   {"Data Item Ref", "LONG", "0", 0},
                   {"Sequence", "LONG", "0", 0},
                   {"Ind Ref", "LONG", "0", 0},
                   {"Ind Ref2", "LONG", "0", 0},
                   {"Ind Ref3", "LONG", "0", 0},
                   {"Name Ref", "LONG", nullptr, 0},
                   {"Name Ref2", "LONG", nullptr, 0},
                   {"Name Ref3", "LONG", nullptr, 0},
                   {"Event Ref", "LONG", "0", 0},
                   {"Source Ref", "LONG", "0", 0},
                   {"Flags", "LONG", "0", 0},
                   {"Where In Source", "LONGTEXT", nullptr, 0},
                   {"Lead Text", "LONGTEXT", nullptr, 0},
                   {"Rationale", "LONGTEXT", nullptr, 0},
                   {"Excerpt Text", "LONGTEXT", nullptr, 0},
                   {"Exclude", "YESNO", "0", 0},
                   {"Researcher", "LONG", "0", 0},
                   {"Support", "BYTE", "0", 0},
                   {"Credibility", "BYTE", "0", 0},
                   {"Change Date", "DATETIME", nullptr, 0}});
    expectColumns(db, QStringLiteral("Individuals"),
                  {{"ID", "INTEGER", nullptr, 1},
                   {"Ref Type", "TEXT(2)", "'I'", 0},
                   {"Parents", "LONG", "0", 0},
                   {"Name", "TEXT(255)", nullptr, 0},
                   {"Surname", "TEXT(255)", nullptr, 0},
                   {"Search Name", "TEXT(255)", nullptr, 0},
                   {"Search Surname", "TEXT(255)", nullptr, 0},
                   {"Sex", "TEXT(2)", nullptr, 0},
                   {"From Date", "LONG", "0", 0},
                   {"Sequence", "LONG", "0", 0},
                   {"To Date", "LONG", "0", 0},
                   {"Generation", "LONG", "0", 0},
                   {"Surety", "BYTE", "0", 0},
                   {"Researcher", "LONG", "0", 0},
                   {"Change Date", "DATETIME", nullptr, 0}});
    // No column has a pk, so nothing in the table itself stops two equal excerpts; a later test
    // adds the same one twice on purpose.
    expectColumns(db, QStringLiteral("Excerpts"),
                  {{"Citation Ref", "LONG", nullptr, 0},
                   {"Start", "LONG", "0", 0},
                   {"Stop", "LONG", "0", 0},
                   {"Ref Type", "TEXT(2)", "'X'", 0},
                   {"Ref", "LONG", "0", 0}});
    // Here ID is a LONG outside any key, hence an ordinary column that starts at 0 and does not
    // number its rows.
    expectColumns(db, QStringLiteral("Value"), {{"ID", "LONG", "0", 0}, {"Count", "LONG", "0", 0}});

    // Spot checks of the rarer types and defaults.
    const QList<QVariantList> media = rows(
        "SELECT name, type FROM pragma_table_info('Multimedia') WHERE name IN ('Blob', 'StartPos') ORDER BY cid");
    ASSERT_EQ(media.size(), 2);
    EXPECT_EQ(media[0][1].toString(), QStringLiteral("LONGBLOB"));
    EXPECT_EQ(media[1][1].toString(), QStringLiteral("DOUBLE"));
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT dflt_value FROM pragma_table_info('Sources') WHERE name = 'Author Type'")),
              QVariant(QStringLiteral("3")));
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT dflt_value FROM pragma_table_info('Correspondence') WHERE name = 'SR'")),
              QVariant(QStringLiteral("'1'")));
    EXPECT_EQ(value("SELECT count(*) FROM pragma_table_info('Tamrix')"), 28);
    EXPECT_EQ(value("SELECT count(*) FROM pragma_table_info('Event Tags')"), 34);
    EXPECT_EQ(value("SELECT count(*) FROM pragma_table_info('Sources')"), 31);
    EXPECT_EQ(value("SELECT count(*) FROM pragma_index_list('Tamrix')"), 0);
}

TEST_F(EmptyDatabaseTest, EveryTextColumnUsesTheTextCollation)
{
    int textColumns = 0;
    for (const QString& table : names("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'")) {
        for (const QVariantList& col : db.Query(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table})) {
            const QString type = col[1].toString();
            // TEXT is matched as a prefix because the declared type carries a length, as in
            // TEXT(255). LONGTEXT begins differently and has to be named, while types such as
            // LONGBLOB and DATETIME drop out.
            if (!type.startsWith(QLatin1String("TEXT")) && type != QLatin1String("LONGTEXT"))
                continue;
            ++textColumns;
            // table_info does not report collations, so this asks the C API. SQLite owns the
            // returned string and guarantees it only until the next API call, so it must be
            // compared before another query runs.
            const char* collation = nullptr;
            ASSERT_EQ(sqlite3_table_column_metadata(db.Handle(), "main", table.toUtf8().constData(),
                                                    col[0].toString().toUtf8().constData(), nullptr, &collation,
                                                    nullptr, nullptr, nullptr),
                      SQLITE_OK);
            // The name words' first word is one key in all its forms.
            const bool lettersOnly = table == QLatin1String("Individual Name Words") && col[0].toString() == QLatin1String("First");
            EXPECT_STREQ(collation, lettersOnly ? "TMRLETTERS" : "TMRTEXT")
                << table.toStdString() << "." << col[0].toString().toStdString();
        }
    }
    // Guards the loop itself: if the type filter matched nothing, no collation would be compared
    // and the test would pass without having checked anything. A new text column changes this
    // number.
    EXPECT_EQ(textColumns, 189); // the name words' [Word] and [First] among them
}

TEST_F(EmptyDatabaseTest, IndexesWithTheirAttributes)
{
    expectIndexes(db, QStringLiteral("Events"),
                  {{"Events.AgencyKey", false, true, {"Agency"}},
                   {"Events.DateKey", false, false, {"Sort Date"}},
                   {"Events.EstKey", false, false, {"Estimate"}},
                   {"Events.Other", false, false, {"Other"}},
                   {"Events.PlaceKey", false, true, {"Place"}},
                   {"Events.Primary", false, false, {"Primary"}},
                   {"Events.PrincipalKey", false, false, {"Primary", "Sort Date"}},
                   {"Events.Spouse", false, false, {"Spouse"}},
                   {"Events.Tag", false, false, {"Tag"}}});
    expectIndexes(db, QStringLiteral("Contact Links"),
                  {{"Contact Links.ContactKey", false, false, {"Contact Ref"}},
                   {"Contact Links.PrimaryKey", true, false, {"Ref Type", "Ref", "Contact Ref"}},
                   {"Contact Links.RefKey", false, false, {"Ref Type", "Ref", "Sequence"}}});
    // Not unique in spite of its name, whereas the PrimaryKey of Contact Links above is. The tests
    // on duplicates rely on this difference.
    expectIndexes(db, QStringLiteral("Excerpts"),
                  {{"Excerpts.PrimaryKey", false, false, {"Citation Ref", "Start"}},
                   {"Excerpts.RefKey", false, false, {"Ref"}}});
    expectIndexes(db, QStringLiteral("Event Templates"),
                  {{"Event Templates.Sequence", false, false, {"Tag", "Sequence"}},
                   {"Event Templates.TagNameLanguage", true, false, {"Tag", "Name", "Language"}}});
    expectIndexes(db, QStringLiteral("Event Roles"),
                  {{"Event Roles.Sequence", false, false, {"Tag", "Sequence"}},
                   {"Event Roles.TagRoleLanguage", false, false, {"Tag", "Role", "Language"}}});
    expectIndexes(db, QStringLiteral("Project Objectives"),
                  {{"Project Objectives.DateKey", false, false, {"Start Sort Date"}},
                   {"Project Objectives.Hierarchy", false, false, {"Hierarchy"}},
                   {"Project Objectives.Name", false, false, {"Name"}},
                   {"Project Objectives.ParentKey", false, true, {"Parent ID", "Sequence"}}});
    expectIndexes(db, QStringLiteral("PlacesQuery"),
                  {{"PlacesQuery.ID", false, false, {"ID"}}, {"PlacesQuery.Parent ID", false, false, {"Parent ID"}}});

    // A partial index leaves out the rows whose first field is null.
    EXPECT_TRUE(db.QueryValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Project Objectives.ParentKey'"))
                    .toString()
                    .endsWith(QLatin1String("WHERE [Parent ID] IS NOT NULL")));
    // Counted over the whole database, so it also covers partial indexes on tables that are not
    // listed above.
    EXPECT_EQ(value("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql LIKE '%WHERE%'"), 12);
    // The definition's and the name words' own.
    EXPECT_EQ(value("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql LIKE 'CREATE UNIQUE%'"), 8);
}

TEST_F(EmptyDatabaseTest, ColumnDefaultsAndNullsOfAddedRows)
{
    db.Execute(QStringLiteral("INSERT INTO [Citations] ([Source Ref]) VALUES (5)"));
    const QList<QVariantList> r =
        rows("SELECT [Name Ref], [Ind Ref2], [Exclude], [Support], [Where In Source], [Change Date] FROM [Citations]");
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r[0][0].isNull());
    EXPECT_EQ(r[0][1].toInt(), 0);
    // Needed beside the comparison with 0, because toInt turns a null into 0 as well. The pair
    // proves that the default was stored.
    EXPECT_FALSE(r[0][1].isNull());
    EXPECT_EQ(r[0][2].toInt(), 0);
    EXPECT_EQ(r[0][3].toInt(), 0);
    EXPECT_TRUE(r[0][4].isNull());
    EXPECT_TRUE(r[0][5].isNull());

    db.Execute(QStringLiteral("INSERT INTO [Sources] ([Name]) VALUES ('Parish register')"));
    EXPECT_EQ(value("SELECT [Author Type] FROM [Sources]"), 3);
    EXPECT_EQ(names("SELECT [Ref Type] FROM [Sources]"), QStringList{"S"});
    EXPECT_EQ(value("SELECT [ID] FROM [Sources]"), 1);   // numbered by the engine
}

TEST_F(EmptyDatabaseTest, EmptyTextWrittenThroughTheRecordsetIsStoredAsNull)
{
    DbRecordset notes(&db);
    notes.Open(dbOpenTable, QStringLiteral("Notes"));
    notes.AddNew();
    notes.SetFieldValue(QStringLiteral("Ref Type"), QStringLiteral("I"));
    // QString("") is empty but not null, unlike QString(). The difference is the point of the
    // test: a null value would end up as null without any conversion.
    notes.SetFieldValue(QStringLiteral("Note"), QString(""));
    notes.Update();
    notes.Close();
    EXPECT_EQ(value("SELECT count(*) FROM [Notes] WHERE [Note] IS NULL"), 1);
    // Note Type was never set on the recordset, so the G has to come from the default even when a
    // row is added this way.
    EXPECT_EQ(value("SELECT count(*) FROM [Notes] WHERE [Note Type] = 'G'"), 1);
}

TEST_F(EmptyDatabaseTest, UniqueIndexesRefuseWhatTheyShouldAndOnlyThat)
{
    // Duplicates where the index allows them.
    for (int i = 0; i < 2; ++i) {
        db.Execute(QStringLiteral("INSERT INTO [Excerpts] ([Citation Ref], [Start], [Ref]) VALUES (1, 10, 7)"));
        db.Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (1, 'I', 7)"));
        db.Execute(QStringLiteral("INSERT INTO [Event Roles] ([Tag], [Role], [Language]) VALUES ('BIRT', 'Witness', 1033)"));
    }
    EXPECT_EQ(value("SELECT count(*) FROM [Excerpts]"), 2);
    EXPECT_EQ(value("SELECT count(*) FROM [List Links]"), 2);
    EXPECT_EQ(value("SELECT count(*) FROM [Event Roles]"), 2);

    // TagNameLanguage is unique.
    const QString addTemplate =
        QStringLiteral("INSERT INTO [Event Templates] ([Tag], [Name], [Language]) VALUES (?, ?, ?)");
    db.Execute(addTemplate, {QStringLiteral("BIRT"), QStringLiteral("Baptism record"), 1033});
    // Text keys compare without case, as they always have in family databases.
    for (const QString& name : {QStringLiteral("Baptism record"), QStringLiteral("BAPTISM RECORD")}) {
        // Both passes give the tag in lower case against the stored BIRT. The first varies the
        // case of the tag alone, the second that of the name as well, and both must collide with
        // the row already there.
        try {
            db.Execute(addTemplate, {QStringLiteral("birt"), name, 1033});
            ADD_FAILURE() << "a duplicate template was accepted: " << name.toStdString();
        } catch (const DbException& e) {
            // The code is checked so that some other failure, such as an error in the SQL, does
            // not pass for a refused duplicate.
            EXPECT_EQ(e.GetErrorCode(), kDbErrDuplicateKey);
        }
    }
    // This row differs from the first in the language alone and the next one in the name alone,
    // which shows that all of the key counts. With the two refused rows leaving no trace, the
    // total is 1 + 2 = 3.
    db.Execute(addTemplate, {QStringLiteral("BIRT"), QStringLiteral("Baptism record"), 1031});
    db.Execute(addTemplate, {QStringLiteral("BIRT"), QStringLiteral("Birth record"), 1033});
    EXPECT_EQ(value("SELECT count(*) FROM [Event Templates]"), 3);

    // A composite primary key refuses a second equal row.
    db.Execute(QStringLiteral("INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref]) VALUES ('I', 1, 2)"));
    EXPECT_THROW(
        db.Execute(QStringLiteral("INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref]) VALUES ('I', 1, 2)")),
        DbException);
}

TEST_F(EmptyDatabaseTest, CountQueriesCountEveryJoinedRow)
{
    // Two parents (1, 2) of family 10 with children 3 and 4; person 1 also
    // appears twice as a spouse of family 10 (a duplicate link row).
    db.Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (1, 'A'), (2, 'B'), (3, 'C'), (4, 'D'), (5, 'E')"));
    db.Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (10, 1, 2)"));
    db.Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (1, 10), (2, 10), (1, 10)"));
    db.Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref]) VALUES (3, 10), (4, 10)"));
    db.Execute(QStringLiteral("INSERT INTO [Events] ([Primary], [Spouse], [Other]) VALUES (1, 2, 0), (1, 0, 0), (3, 0, 1)"));
    db.Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name]) VALUES (1, 'A'), (1, 'Alias'), (2, NULL)"));
    // The events were added without ids, so 1 and 2 mean the first two rows of the insert above,
    // numbered by the fresh table. Both witness rows name person 5.
    db.Execute(QStringLiteral("INSERT INTO [Witnesses] ([Event ID], [Ind ID]) VALUES (1, 5), (2, 5)"));
    db.Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) VALUES ('I', 1, 1), ('F', 1, 2)"));

    // The count of a view's row for an id; -1 when the view has no such row.
    auto countOf = [this](const char* view, int id) {
        // Relies on each view having its count as the second column. Returning -1 for a missing
        // row keeps it apart from a count of 0, and the checks below expect both.
        const QList<QVariantList> r =
            db.Query(QStringLiteral("SELECT * FROM [%1] WHERE [ID] = ?").arg(QString::fromUtf8(view)), {id});
        return r.isEmpty() ? -1 : r[0][1].toInt();
    };
    // DISTINCT: one row per parent and child however many links lead there.
    EXPECT_EQ(rows("SELECT [ID], [Child] FROM [Children] ORDER BY [ID], [Child]"),
              (QList<QVariantList>{{1, 3}, {1, 4}, {2, 3}, {2, 4}}));
    // The counts do see the duplicate link.
    EXPECT_EQ(countOf("ChildrenCounts", 1), 4);
    // The count multiplies links by children. Person 1 has two link rows and family 10 two
    // children, which gives 4; person 2 has one link row, which gives 2; person 5 has none but
    // still gets a row with 0.
    EXPECT_EQ(countOf("ChildrenCounts", 2), 2);
    EXPECT_EQ(countOf("ChildrenCounts", 5), 0);
    EXPECT_EQ(countOf("FamilyCounts", 1), 2);
    EXPECT_EQ(countOf("FamilyCounts", 5), -1);   // an inner join: no row without a family
    // Matches the two link rows that person 1 has in family 10, so the duplicate shows from the
    // other spouse's side as well.
    EXPECT_EQ(countOf("SpouseCounts", 2), 2);
    EXPECT_EQ(countOf("FatherCounts", 3), 1);
    EXPECT_EQ(countOf("MotherCounts", 4), 1);
    EXPECT_EQ(countOf("FatherCounts", 1), 0);
    // Events 1 and 2 have person 1 in Primary and event 3 in Other. Person 2 is counted once,
    // through Spouse of event 1.
    EXPECT_EQ(countOf("EventCounts", 1), 3);     // two as principal, one as other
    EXPECT_EQ(countOf("EventCounts", 2), 1);
    EXPECT_EQ(countOf("EventCounts", 4), 0);
    EXPECT_EQ(countOf("NameCounts", 1), 2);
    EXPECT_EQ(countOf("NameCounts", 2), 0);      // a null name does not count
    EXPECT_EQ(countOf("WitnessedEvents", 5), 2);
    EXPECT_EQ(countOf("WitnessCounts", 1), 1);
    EXPECT_EQ(countOf("MediaCounts", 1), 1);     // only the individual's own link
    EXPECT_EQ(value("SELECT count(*) FROM [ChildrenCounts]"), 5);
}

TEST_F(EmptyDatabaseTest, SourceLinksKeepEqualRowsOfBothHalves)
{
    // Source 1 has two citations and two documents below it: both halves give
    // the row (1, 2), and the total must be 4.
    db.Execute(QStringLiteral("INSERT INTO [Sources] ([ID], [Source Ref]) VALUES (1, 0), (2, 1), (3, 1), (4, 0)"));
    db.Execute(QStringLiteral("INSERT INTO [Citations] ([Source Ref]) VALUES (1), (1), (4)"));
    // Two citations give the row (1, 2) and two lower documents give (1, 2) again. A plain UNION
    // would fold them into one row and the total would drop to 2, so the view has to keep
    // duplicates.
    EXPECT_EQ(value("SELECT count(*) FROM [SourceLinks] WHERE [ID] = 1"), 2);
    // Source 1 has 2 + 2 = 4, sources 2 and 3 have neither citations nor documents below them, and
    // source 4 has its single citation.
    EXPECT_EQ(rows("SELECT [ID], [Count] FROM [SourceLinks Count] ORDER BY [ID]"),
              (QList<QVariantList>{{1, 4}, {2, 0}, {3, 0}, {4, 1}}));
}

TEST_F(EmptyDatabaseTest, TheLayerReadsBackWhatTheDefinitionSays)
{
    // The structure check compares through the layer: the definition and what
    // the layer reads from a database made from it must agree.
    const CFamilySchema& schema = CFamilySchema::Builtin();
    for (const FamilySchemaTable& table : schema.Tables()) {
        EXPECT_EQ(db.GetFields(table.name), table.fields) << table.name.toStdString();
        const QList<DbIndexInfo> indexes = db.GetIndexes(table.name);
        // Together with the search below this makes the match complete: every expected index is
        // found by name, and equal sizes leave no room for an extra one.
        EXPECT_EQ(indexes.size(), table.indexes.size()) << table.name.toStdString();
        for (const FamilySchemaIndex& expected : table.indexes) {
            const auto found = std::find_if(indexes.begin(), indexes.end(),
                                            [&](const DbIndexInfo& i) { return i.name == expected.info.name; });
            // Fatal because the lines after it dereference found, which is not allowed for the end
            // iterator.
            ASSERT_NE(found, indexes.end()) << table.name.toStdString() << "." << expected.info.name.toStdString();
            EXPECT_EQ(found->fields, expected.info.fields);
            EXPECT_EQ(found->unique, expected.info.unique) << expected.info.name.toStdString();
            EXPECT_EQ(found->ignoreNulls, expected.info.ignoreNulls);
            EXPECT_EQ(found->sqliteName, expected.info.sqliteName);
        }
    }
    // The text of each query must match exactly, so a difference in spacing alone already fails.
    for (const FamilySchemaQuery& query : schema.Queries())
        EXPECT_EQ(db.GetQuerySql(query.name), query.sql) << query.name.toStdString();
}
