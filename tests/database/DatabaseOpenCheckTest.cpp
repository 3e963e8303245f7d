// What the open of a family database finds that another tool left in it:
// triggers and views of its own, which the user is told about before the
// program writes anything, and which are removed unless the user keeps them.
#include <gtest/gtest.h>

#include "database/DatabaseStructure.h"
#include "database/FamilyFile.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/FamilySchema.h"
#include "model/FieldCodesLinkSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "platform/db/Collation.h"
#include "platform/db/DbDatabase.h"
#include "support/DocumentFileFixture.h"
#include "support/FileFaults.h"
#include "support/PrivateFileSystem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kPeople = 20;

class DatabaseOpenCheckTest : public DocumentFileTest
{
protected:
    // A family database with kPeople individuals, and then extraSql run on
    // it by another tool.
    void MakeFamily(const QString& extraSql)
    {
        {
            CTamrixDoc doc;
            ASSERT_TRUE(doc.OnNewDocument(path())) << allMessages().toStdString();
        }
        {
            DbDatabase db;
            db.Open(path());
            for (int id = 1; id <= kPeople; ++id)
                db.Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES (?, ?, 'Test')"),
                    {id, QStringLiteral("Person %1").arg(id)});
        }
        // The other tool has the collation and nothing else of this program.
        sqlite3* tool = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path()).constData(), &tool, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
        RegisterTextCollation(tool);
        char* error = nullptr;
        const int rc = sqlite3_exec(tool, extraSql.toUtf8().constData(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(tool);
        messages().Clear();
    }

    // The objects of a type, but the program's own triggers (those of the
    // name words).
    static QStringList ObjectsOfType(DbDatabase& db, const char* type)
    {
        QStringList names;
        for (const QVariantList& row : db.Query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = ? ORDER BY name"),
                 {QString::fromLatin1(type)})) {
            if (!CFamilySchema::IsNameWordsTrigger(row[0].toString(), row[1].toString()))
                names << row[0].toString();
        }
        return names;
    }
};

const char* const kWipingTrigger = "CREATE TRIGGER [Wipe] AFTER INSERT ON [Individuals] "
                                   "BEGIN DELETE FROM [Individuals] WHERE [ID] <> NEW.[ID]; END";
const char* const kForeignView = "CREATE VIEW [Their Names] AS SELECT [Name] FROM [Individuals]";

} // namespace

TEST_F(DatabaseOpenCheckTest, ForeignTriggersAndViewsAreReportedAndRemovedOnRequest)
{
    struct Case
    {
        const char* sql;
        QString listed;
        int answer;
        bool kept;
    };
    const Case cases[] = {
        {kWipingTrigger, FormatText(ResString(41962), QStringLiteral("Wipe"), QStringLiteral("Individuals")), IDYES,
            false},
        {kForeignView, FormatText(ResString(41963), QStringLiteral("Their Names")), IDYES, false},
        {kWipingTrigger, FormatText(ResString(41962), QStringLiteral("Wipe"), QStringLiteral("Individuals")), IDNO,
            true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        DbDatabase::RemoveWithJournals(path());
        MakeFamily(QString::fromLatin1(c.sql));
        QStringList programViews;
        {
            DbDatabase db;
            db.Open(path(), kDbOpenReadOnly);
            programViews = ObjectsOfType(db, "view");
            programViews.removeAll(QStringLiteral("Their Names"));
        }
        messages().Script(c.answer);
        CTamrixDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
        ASSERT_EQ(messages().Messages().size(), 1) << allMessages().toStdString();
        EXPECT_EQ(messages().LastText(), FormatText(ResString(41960), path(), c.listed));
        DbDatabase* db = doc.GetDatabase();
        EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), kPeople);
        EXPECT_EQ(ObjectsOfType(*db, "trigger").size(), c.kept ? 1 : 0);
        EXPECT_TRUE(CFamilySchema::HasNameWords(*db)); // the program's own triggers stay
        // The program's own queries stay.
        QStringList views = ObjectsOfType(*db, "view");
        views.removeAll(QStringLiteral("Their Names"));
        EXPECT_EQ(views, programViews);
        EXPECT_FALSE(programViews.isEmpty());
        // A person added afterwards leaves the others, unless the user kept
        // the trigger that deletes them.
        db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (100, 'New')"));
        EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(),
            c.kept ? 1 : kPeople + 1);
        doc.OnCloseDocument();
        messages().Clear();
    }
}

TEST_F(DatabaseOpenCheckTest, OnlyTheNameWordsTriggersAsDefinedAreThePrograms)
{
    // A trigger of the program's name with another body is another tool's.
    MakeFamily(QStringLiteral("DROP TRIGGER [Individual Name Words.Delete]; CREATE TRIGGER [Individual Name Words.Delete] "
                              "AFTER DELETE ON [Individuals] BEGIN DELETE FROM [Individuals]; END"));
    DbDatabase db;
    db.Open(path());
    const QList<ForeignSchemaObject> objects = FindForeignSchemaObjects(db);
    ASSERT_EQ(objects.size(), 1);
    EXPECT_EQ(objects[0].kind, ForeignSchemaObject::Trigger);
    EXPECT_EQ(objects[0].name, QStringLiteral("Individual Name Words.Delete"));
    RemoveForeignSchemaObjects(db, objects);
    EXPECT_EQ(CFamilySchema::EnsureLookupIndexes(db), 1);
    EXPECT_TRUE(FindForeignSchemaObjects(db).isEmpty());
}

TEST_F(DatabaseOpenCheckTest, AFileWithForeignTriggersIsNotReopenedQuietly)
{
    MakeFamily(QString::fromLatin1(kWipingTrigger));
    options.ReopeningDatabases = true;
    CTamrixDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(path()));
    EXPECT_TRUE(messages().Messages().isEmpty()) << allMessages().toStdString();
    options.ReopeningDatabases = false;
    DbDatabase db;
    db.Open(path(), kDbOpenReadOnly);
    EXPECT_EQ(ObjectsOfType(db, "trigger"), QStringList{QStringLiteral("Wipe")});
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), kPeople);
}

// The engine refuses the k-th change of the schema of the removal: a DROP
// TRIGGER, VIEW or INDEX, or the CREATE VIEW that puts a built-in view back.
struct DropRefusal
{
    int refuseAt = 0;
    int drops = 0;

    static int Authorize(void* self, int action, const char*, const char*, const char*, const char*)
    {
        auto* refusal = static_cast<DropRefusal*>(self);
        const bool drop = action == SQLITE_DROP_TRIGGER || action == SQLITE_DROP_VIEW || action == SQLITE_DROP_INDEX
            || action == SQLITE_CREATE_VIEW;
        return drop && ++refusal->drops == refusal->refuseAt ? SQLITE_DENY : SQLITE_OK;
    }
};

TEST_F(DatabaseOpenCheckTest, ARemovalThatFailsAtAnyObjectLeavesEveryObjectAndRow)
{
    const QString builtinView = CFamilySchema::Builtin().Queries().last().name;
    MakeFamily(QString::fromLatin1(kWipingTrigger) + QStringLiteral("; ") + QString::fromLatin1(kForeignView)
        + QStringLiteral("; CREATE TRIGGER [Stamp] AFTER UPDATE ON [Individuals] BEGIN SELECT 1; END"
                         "; CREATE UNIQUE INDEX [OneName] ON [Individuals] ([Name])"
                         "; DROP VIEW [%1]; CREATE VIEW [%1] AS SELECT [ID] FROM [Individuals]")
              .arg(builtinView));
    DbDatabase db;
    db.Open(path());
    const QList<ForeignSchemaObject> objects = FindForeignSchemaObjects(db);
    ASSERT_EQ(objects.size(), 5);
    const QString schemaSql = QStringLiteral("SELECT group_concat(type || ':' || name || ':' || ifnull(sql, ''), ',') "
                                             "FROM (SELECT type, name, sql FROM sqlite_master ORDER BY type, name)");
    const QString schemaBefore = db.QueryValue(schemaSql).toString();
    // Each object's drop, and the changed view's making again.
    for (int refuseAt = 1; refuseAt <= objects.size() + 1; ++refuseAt) {
        SCOPED_TRACE(refuseAt);
        DropRefusal refusal{refuseAt, 0};
        sqlite3_set_authorizer(db.Handle(), &DropRefusal::Authorize, &refusal);
        EXPECT_THROW(RemoveForeignSchemaObjects(db, objects), DbException);
        sqlite3_set_authorizer(db.Handle(), nullptr, nullptr);
        EXPECT_EQ(refusal.drops, refuseAt);
        EXPECT_EQ(db.GetTransactionLevel(), 0);
        EXPECT_EQ(db.QueryValue(schemaSql).toString(), schemaBefore);
        EXPECT_EQ(FindForeignSchemaObjects(db).size(), objects.size());
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), kPeople);
    }
    RemoveForeignSchemaObjects(db, objects);
    EXPECT_TRUE(FindForeignSchemaObjects(db).isEmpty());
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), kPeople);
    EXPECT_EQ(db.QueryValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

TEST_F(DatabaseOpenCheckTest, AFileWrittenElsewhereIsCheckedAndThenTrustedUntilWrittenElsewhereAgain)
{
    MakeFamily(QStringLiteral("SELECT 1"));
    {
        // Written by the program's layer after the document closed it: ours.
        DbDatabase db;
        db.Open(path(), kDbOpenDeferWrites);
        EXPECT_FALSE(db.ChangedElsewhere());
    }
    sqlite3* tool = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path()).constData(), &tool, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    RegisterTextCollation(tool);
    EXPECT_EQ(sqlite3_exec(tool, "UPDATE Individuals SET Surname = 'Other' WHERE ID = 1", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(tool);
    for (const bool expectChangedElsewhere : {true, false}) {
        SCOPED_TRACE(expectChangedElsewhere);
        {
            DbDatabase db;
            db.Open(path(), kDbOpenDeferWrites);
            EXPECT_EQ(db.ChangedElsewhere(), expectChangedElsewhere);
        }
        CTamrixDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
        EXPECT_TRUE(messages().Messages().isEmpty()) << allMessages().toStdString();
        EXPECT_EQ(doc.GetDatabase()->ChangedElsewhere(), expectChangedElsewhere);
        EXPECT_EQ(doc.GetDatabase()->QueryValue(QStringLiteral("SELECT [Surname] FROM [Individuals] WHERE [ID] = 1"))
                      .toString(),
            QStringLiteral("Other"));
        doc.OnCloseDocument();
    }
}

namespace {

// Another tool runs sql on the file, with the collation and nothing else of
// this program.
void ToolRuns(const QString& path, const char* sql)
{
    sqlite3* tool = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &tool, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    RegisterTextCollation(tool);
    char* error = nullptr;
    const int rc = sqlite3_exec(tool, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(tool);
}

QString SchemaOf(DbDatabase& db)
{
    return db.QueryValue(QStringLiteral("SELECT group_concat(name || ':' || ifnull(sql, ''), ';') FROM "
                                        "(SELECT name, sql FROM sqlite_master ORDER BY name)"))
        .toString();
}

} // namespace

TEST_F(DatabaseOpenCheckTest, AFileWithoutTheNameIndexGetsItAtItsOpenUnlessOnlyRead)
{
    MakeFamily(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name]) VALUES (3, 'Anna /Maria Berg/')"));
    ToolRuns(path(), "DROP INDEX [Individual Names.Unmarked Name]");
    // Opened for reading only: nothing is written, and names are found
    // without the index.
    options.Editing = 1;
    {
        CTamrixDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
        EXPECT_FALSE(CFamilySchema::HasExpressionIndex(*doc.GetDatabase(), kUnmarkedNameIndex));
        CIndNamesSet names(doc.GetDatabase());
        const int found = names.LookupName(QStringLiteral("Anna Maria Berg"), 0, 0, 0, CIndNamesSet::kLookupNames, 0);
        EXPECT_NE(found, 0);
        EXPECT_EQ(CIndNamesSet::GetLookupStage(), 3);
        doc.OnCloseDocument();
    }
    options.Editing = 0;
    CTamrixDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
    EXPECT_TRUE(messages().Messages().isEmpty()) << allMessages().toStdString();
    DbDatabase* db = doc.GetDatabase();
    EXPECT_TRUE(CFamilySchema::HasExpressionIndex(*db, kUnmarkedNameIndex));
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individual Names] INDEXED BY "
                                            "[Individual Names.Unmarked Name] WHERE replace([Name], '/', '') "
                                            "COLLATE TMRTEXT = 'ANNA MARIA BERG'"))
                  .toInt(),
        1);
    EXPECT_EQ(db->QueryValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

TEST_F(DatabaseOpenCheckTest, AFileWithoutTheNameWordsGetsThemAtItsOpenUnlessOnlyRead)
{
    MakeFamily(QStringLiteral("UPDATE [Individuals] SET [Name] = 'Anna Maria /Berg/' WHERE [ID] = 3"));
    ToolRuns(path(), "DROP TABLE [Individual Name Words]; DROP TRIGGER [Individual Name Words.Insert]; "
                     "DROP TRIGGER [Individual Name Words.Update]; DROP TRIGGER [Individual Name Words.Delete]");
    // Opened for reading only: nothing is written, and people are found by
    // the walk of their names.
    options.Editing = 1;
    {
        CTamrixDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
        EXPECT_FALSE(CFamilySchema::HasNameWords(*doc.GetDatabase()));
        CIndividualsSet people(doc.GetDatabase());
        EXPECT_EQ(people.FindByTypedText(QStringLiteral("Anna Berg"), true, false, false), 3);
        doc.OnCloseDocument();
    }
    options.Editing = 0;
    CTamrixDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
    EXPECT_TRUE(messages().Messages().isEmpty()) << allMessages().toStdString();
    DbDatabase* db = doc.GetDatabase();
    EXPECT_TRUE(CFamilySchema::HasNameWords(*db));
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT group_concat(w, ',') FROM (SELECT [Word] AS w FROM "
                                            "[Individual Name Words] WHERE [Ind ID] = 3 ORDER BY [Word])"))
                  .toString(),
        QStringLiteral("Berg,Maria Berg"));
    CIndividualsSet people(db);
    EXPECT_EQ(people.FindByTypedText(QStringLiteral("Anna Berg"), true, false, false), 3);
    EXPECT_EQ(db->QueryValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

TEST_F(DatabaseOpenCheckTest, ADiskThatFillsWhileTheNameIndexIsMadeLeavesTheFileWholeAndOpen)
{
    MakeFamily(QStringLiteral("SELECT 1"));
    {
        DbDatabase db;
        db.Open(path());
        db.BeginTrans();
        for (int i = 0; i < 3000; ++i)
            db.Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name]) VALUES (?, ?)"),
                {i % kPeople + 1, QStringLiteral("Given %1 Middle /Surname %2/").arg(i).arg(i % 97)});
        db.CommitTrans();
    }
    QString schemaBefore;
    {
        DbDatabase db;
        db.Open(path(), kDbOpenReadOnly);
        schemaBefore = SchemaOf(db);
    }
    int struck = 0;
    for (int failAt = 1; !HasFailure(); ++failAt) {
        SCOPED_TRACE(failAt);
        ToolRuns(path(), "DROP INDEX IF EXISTS [Individual Names.Unmarked Name]; "
                         "DROP TABLE IF EXISTS [Individual Name Words]; "
                         "DROP TRIGGER IF EXISTS [Individual Name Words.Insert]; "
                         "DROP TRIGGER IF EXISTS [Individual Name Words.Update]; "
                         "DROP TRIGGER IF EXISTS [Individual Name Words.Delete]");
        bool fired = false;
        {
            FileFaults faults(dir.path());
            faults.ArmWrite(failAt, FileFaults::kDiskFull);
            CTamrixDoc doc;
            // The open goes on whatever the disk does to the index.
            EXPECT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
            doc.OnCloseDocument();
            fired = faults.Fired();
        }
        messages().Clear();
        DbDatabase db;
        db.Open(path(), kDbOpenReadOnly);
        EXPECT_EQ(db.QueryValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [Individual Names]")).toInt(), 3000);
        // The index and the name words are there whole, or not at all.
        const bool made = CFamilySchema::HasExpressionIndex(db, kUnmarkedNameIndex);
        EXPECT_EQ(CFamilySchema::HasNameWords(db), made);
        QString schema = SchemaOf(db);
        if (made) {
            EXPECT_EQ(schema, schemaBefore);
            EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [Individual Name Words]")).toInt(), kPeople);
        } else {
            EXPECT_FALSE(schema.contains(QStringLiteral("Unmarked Name")));
            EXPECT_FALSE(schema.contains(QStringLiteral("CREATE TABLE [Individual Name Words]")));
        }
        if (!fired) {
            EXPECT_TRUE(made);
            break;
        }
        struck += made ? 0 : 1;
    }
    // Building the index writes many pages: some failures struck it.
    EXPECT_GE(struck, 1);
}

// Another tool swaps the pages of every index of [Individuals] with those of
// an empty index: the rows are all there, and none of the table's indexes
// holds them (as a broken disk or a broken tool may leave a file).
void EmptyTheIndexesOfIndividuals(const QString& path)
{
    ToolRuns(path,
        "CREATE TABLE [Spare] ([A], [B], [C], [D]); "
        "CREATE INDEX [Spare.A] ON [Spare] ([A]); CREATE INDEX [Spare.B] ON [Spare] ([B]); "
        "CREATE INDEX [Spare.C] ON [Spare] ([C]); CREATE INDEX [Spare.D] ON [Spare] ([D]); "
        "CREATE TEMP TABLE [Pairs] AS SELECT i.name AS full, s.name AS empty, i.rootpage AS fullRoot, "
        "s.rootpage AS emptyRoot FROM "
        "(SELECT name, rootpage, row_number() OVER (ORDER BY name) AS n FROM sqlite_master "
        " WHERE type = 'index' AND tbl_name = 'Individuals' AND sql IS NOT NULL) AS i JOIN "
        "(SELECT name, rootpage, row_number() OVER (ORDER BY name) AS n FROM sqlite_master "
        " WHERE type = 'index' AND tbl_name = 'Spare') AS s USING (n); "
        "PRAGMA writable_schema = ON; "
        "UPDATE sqlite_master SET rootpage = (SELECT emptyRoot FROM [Pairs] WHERE full = sqlite_master.name) "
        "WHERE name IN (SELECT full FROM [Pairs]); "
        "UPDATE sqlite_master SET rootpage = (SELECT fullRoot FROM [Pairs] WHERE empty = sqlite_master.name) "
        "WHERE name IN (SELECT empty FROM [Pairs]); "
        "PRAGMA writable_schema = OFF;");
}

TEST_F(DatabaseOpenCheckTest, IndexesThatMissRowsAreOfferedTheRepairAtEveryOpenUntilItRuns)
{
    MakeFamily(QStringLiteral("SELECT 1"));
    EmptyTheIndexesOfIndividuals(path());
    const QString offer = QStringLiteral("[Individuals]\r\n") + ResString(2257);
    // Declined: the file opens as it is and is tested again at the next open.
    for (int open = 1; open <= 2; ++open) {
        SCOPED_TRACE(open);
        messages().Script(IDNO);
        CTamrixDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
        ASSERT_EQ(messages().Messages().size(), 1) << allMessages().toStdString();
        EXPECT_EQ(messages().LastText(), offer);
        EXPECT_TRUE(doc.GetDatabase()->ChangedElsewhere());
        EXPECT_EQ(doc.GetDatabase()->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), 0);
        doc.OnCloseDocument();
        messages().Clear();
    }
    // Accepted: the compaction builds the indexes again from the rows; the
    // open then goes on, and the next open trusts the file.
    messages().Script(IDYES);
    {
        CTamrixDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
        EXPECT_EQ(messages().Messages().first().text, offer);
        DbDatabase* db = doc.GetDatabase();
        EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), kPeople);
        EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals] INDEXED BY [Individuals.Name] "
                                                "WHERE [Name] >= ''"))
                      .toInt(),
            kPeople);
        EXPECT_EQ(db->QueryValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        doc.OnCloseDocument();
    }
    messages().Clear();
    CTamrixDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
    EXPECT_TRUE(messages().Messages().isEmpty()) << allMessages().toStdString();
    EXPECT_FALSE(doc.GetDatabase()->ChangedElsewhere());
}


// A file whose [Field Codes Link] another tool rebuilt without the index by
// text gets it back at its first writable open, with every row; a read-only
// open leaves the file as it is and still reads the links.
TEST_F(DatabaseOpenCheckTest, AFileWithoutTheLinksIndexByTextGetsItAtAWritableOpen)
{
    MakeFamily(QStringLiteral("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) "
                              "VALUES (1, 'I', 1, 'G', 'See [I2] and [I3]')"));
    {
        DbDatabase db;
        db.Open(path());
        db.Execute(QStringLiteral("DROP INDEX [Field Codes Link.NoteKey]"));
        for (int ref = 1; ref <= 5; ++ref)
            db.Execute(QStringLiteral("INSERT INTO [Field Codes Link] ([Ref Type], [Ref], [Note Ref Type], [Note Ref]) "
                                      "VALUES ('I', ?, 'N', ?)"),
                {ref, ref <= 3 ? 1 : ref});
    }
    const QString indexSql = QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Field Codes Link.NoteKey'");
    const QString rows = QStringLiteral("SELECT group_concat([Ref] || '>' || [Note Ref], ' ') FROM "
                                        "(SELECT * FROM [Field Codes Link] ORDER BY [Ref])");
    const QString allRows = QStringLiteral("1>1 2>1 3>1 4>4 5>5");
    options.Editing = 1;
    {
        CTamrixDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
        DbDatabase* db = doc.GetDatabase();
        ASSERT_TRUE(db->IsReadOnly());
        EXPECT_FALSE(db->QueryValue(indexSql).isValid());
        // The save's look-up still reads the links: one row too many (I1).
        EXPECT_EQ(CFieldCodesLinkSet(db).SyncLinksForText(QStringLiteral("N"), 1, QStringLiteral("See [I2] and [I3]"), 0),
            1);
        doc.OnCloseDocument();
    }
    options.Editing = 0;
    messages().Clear();
    {
        CTamrixDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
        DbDatabase* db = doc.GetDatabase();
        ASSERT_FALSE(db->IsReadOnly());
        EXPECT_EQ(db->QueryValue(indexSql).toString(),
            QStringLiteral("CREATE INDEX [Field Codes Link.NoteKey] ON [Field Codes Link] ([Note Ref Type], [Note Ref])"));
        EXPECT_EQ(db->QueryValue(rows).toString(), allRows);
        EXPECT_TRUE(CFamilySchema::MissingSaveIndexes(*db).isEmpty());
        EXPECT_EQ(CFamilySchema::EnsureLookupIndexes(*db), 0);
        doc.OnCloseDocument();
    }
    // An index of that name on other columns is made again as defined.
    {
        DbDatabase db;
        db.Open(path());
        db.Execute(QStringLiteral("DROP INDEX [Field Codes Link.NoteKey]"));
        db.Execute(QStringLiteral("CREATE INDEX [Field Codes Link.NoteKey] ON [Field Codes Link] ([Note Ref])"));
        ASSERT_EQ(CFamilySchema::MissingSaveIndexes(db).size(), 1);
        EXPECT_EQ(CFamilySchema::EnsureLookupIndexes(db), 1);
        EXPECT_TRUE(db.QueryValue(indexSql).toString().endsWith(QStringLiteral("([Note Ref Type], [Note Ref])")));
        EXPECT_EQ(db.QueryValue(rows).toString(), allRows);
    }
}

namespace {

// A trigger on the settings row, as another tool could add it: the first
// write to the row deletes every person but the first.
const char* const kSettingsTrigger = "CREATE TRIGGER [Tidy] AFTER UPDATE ON [Tamrix] "
                                     "BEGIN DELETE FROM [Individuals] WHERE [ID] > 1; END";

} // namespace

// An older file with another program's trigger: the user is asked about the
// trigger before the upgrade writes anything, and the upgrade runs no
// trigger whatever the answer.
TEST_F(DatabaseOpenCheckTest, AnOlderFileIsAskedAboutForeignCodeBeforeItsUpgradeWhichRunsNone)
{
    for (const int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer);
        DbDatabase::RemoveWithJournals(path());
        MakeFamily(QStringLiteral("UPDATE [Tamrix] SET [Data Version] = '20060524'"));
        ToolRuns(path(), kSettingsTrigger);
        // Answers: the foreign code, the upgrade offer, the upgrade's report.
        messages().Script({answer, IDYES, IDOK});
        CTamrixDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
        ASSERT_GE(messages().Messages().size(), 2) << allMessages().toStdString();
        const MessageRequest first = messages().Messages().first();
        EXPECT_EQ(first.text,
            FormatText(ResString(41960), path(),
                FormatText(ResString(41962), QStringLiteral("Tidy"), QStringLiteral("Tamrix"))));
        EXPECT_EQ(first.heading, ResString(41968));
        // The upgrade offer comes after it, and the question is not asked
        // again when the upgraded file opens.
        EXPECT_EQ(messages().Messages().at(1).heading, ResString(2259)) << allMessages().toStdString();
        int asked = 0;
        for (const MessageRequest& m : messages().Messages())
            asked += m.text.startsWith(FormatText(ResString(41960), path(), QString()).left(20)) ? 1 : 0;
        EXPECT_EQ(asked, 1) << allMessages().toStdString();
        DbDatabase* db = doc.GetDatabase();
        EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), kPeople);
        EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Data Version] FROM [Tamrix]")).toString(),
            QStringLiteral("20060601"));
        EXPECT_EQ(ObjectsOfType(*db, "trigger"), answer == IDYES ? QStringList() : QStringList({"Tidy"}));
        doc.OnCloseDocument();
        messages().Clear();
    }
}

// Another program's unique or expression index and a built-in view with
// another body are reported with the triggers and removed on request (the
// view put back as defined); its plain index is left alone.
TEST_F(DatabaseOpenCheckTest, ForeignIndexesAndChangedBuiltInViewsAreReportedWithTheTriggers)
{
    QString viewName;
    {
        const CFamilySchema& schema = CFamilySchema::Builtin();
        ASSERT_FALSE(schema.Queries().isEmpty());
        viewName = schema.Queries().last().name;
    }
    MakeFamily(QStringLiteral("SELECT 1"));
    const QString changedView = QStringLiteral("DROP VIEW [%1]; CREATE VIEW [%1] AS SELECT [ID] FROM [Individuals] "
                                               "WHERE [ID] = 1")
                                    .arg(viewName);
    ToolRuns(path(), "CREATE UNIQUE INDEX [OneName] ON [Individuals] ([Name]);"
                     "CREATE INDEX [Lower] ON [Individuals] (lower([Name]));"
                     "CREATE INDEX [Plain] ON [Individuals] ([Surname])");
    ToolRuns(path(), changedView.toUtf8().constData());
    QString builtinBody;
    {
        DbDatabase db;
        db.Open(path(), kDbOpenReadOnly);
        const QList<ForeignSchemaObject> objects = FindForeignSchemaObjects(db);
        ASSERT_EQ(objects.size(), 3);
        EXPECT_EQ(objects[0].kind, ForeignSchemaObject::Index);
        EXPECT_EQ(objects[0].name, QStringLiteral("OneName"));
        EXPECT_EQ(objects[0].table, QStringLiteral("Individuals"));
        EXPECT_EQ(objects[1].kind, ForeignSchemaObject::Index);
        EXPECT_EQ(objects[1].name, QStringLiteral("Lower"));
        EXPECT_EQ(objects[2].kind, ForeignSchemaObject::View);
        EXPECT_EQ(objects[2].name, viewName);
        builtinBody = objects[2].builtinSql;
        EXPECT_FALSE(builtinBody.isEmpty());
    }
    messages().Script(IDYES);
    CTamrixDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
    ASSERT_EQ(messages().Messages().size(), 1) << allMessages().toStdString();
    EXPECT_EQ(messages().LastText(),
        FormatText(ResString(41960), path(),
            QStringList({FormatText(ResString(41966), QStringLiteral("OneName"), QStringLiteral("Individuals")),
                            FormatText(ResString(41966), QStringLiteral("Lower"), QStringLiteral("Individuals")),
                            FormatText(ResString(41967), viewName)})
                .join(QStringLiteral("\r\n"))));
    DbDatabase* db = doc.GetDatabase();
    EXPECT_TRUE(FindForeignSchemaObjects(*db).isEmpty());
    EXPECT_EQ(db->GetQuerySql(viewName), builtinBody);
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Plain'")).toInt(), 1);
    // Two people of one name may be saved again.
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES (200, 'Person 1', 'Test')"));
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), kPeople + 1);
}

namespace {

// Another tool registers its own order (bytes) under the program's
// collation name and rebuilds every index with a plain REINDEX, the index
// on the names without their surname marks included.
void ToolReindexesInByteOrder(const QString& path, const char* reindex = "REINDEX")
{
    sqlite3* tool = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &tool, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    RegisterTextCollation(tool);
    sqlite3_create_collation(tool, "TMRTEXT", SQLITE_UTF8, nullptr,
        [](void*, int al, const void* a, int bl, const void* b) {
            const int c = std::memcmp(a, b, size_t(std::min(al, bl)));
            return c != 0 ? c : al - bl;
        });
    ASSERT_EQ(sqlite3_exec(tool, reindex, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(tool);
}

// The names found by a lookup of the name without its marks through the
// index, and by reading the table.
std::pair<int, int> UnmarkedNameFinds(DbDatabase& db, const QString& name)
{
    const QString condition = QStringLiteral("replace([Name], '/', '') COLLATE TMRTEXT = ?");
    return {db.QueryValue(QStringLiteral("SELECT count(*) FROM [Individual Names] INDEXED BY "
                                         "[Individual Names.Unmarked Name] WHERE ")
                              + condition,
                  {name})
                .toInt(),
        db.QueryValue(QStringLiteral("SELECT count(*) FROM [Individual Names] NOT INDEXED WHERE ") + condition, {name})
            .toInt()};
}

} // namespace

// A plain REINDEX by another tool with another order leaves the index on
// the names without marks in that order: a writable open rebuilds it, so
// that a lookup finds every spelling; a read-only open says that lookups
// may miss records and leaves the file as it is.
TEST_F(DatabaseOpenCheckTest, AnExpressionIndexInAnotherOrderIsRebuiltOrReportedWhenOnlyRead)
{
    QString names;
    for (int i = 0; i < 30; ++i)
        names += QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name]) VALUES (%1, 'Mary /Smith/');"
                                "INSERT INTO [Individual Names] ([Ind ID], [Name]) VALUES (%1, 'mary /Smith/');"
                                "INSERT INTO [Individual Names] ([Ind ID], [Name]) VALUES (%1, 'Anna /Berg%1/');"
                                "INSERT INTO [Individual Names] ([Ind ID], [Name]) VALUES (%1, 'Zoe /Zeller%1/');")
                     .arg(i + 1);
    // Every index, or the one on the names without marks alone.
    for (const char* reindex : {"REINDEX", "REINDEX [Individual Names.Unmarked Name]"}) {
        SCOPED_TRACE(reindex);
        DbDatabase::RemoveWithJournals(path());
        options.Editing = 0;
        MakeFamily(names);
        ToolReindexesInByteOrder(path(), reindex);
        {
            DbDatabase db;
            db.Open(path(), kDbOpenReadOnly);
            const std::pair<int, int> before = UnmarkedNameFinds(db, QStringLiteral("mary Smith"));
            ASSERT_EQ(before.second, 60);
            ASSERT_NE(before.first, 60); // the drift is real
            EXPECT_EQ(db.CheckTextIndexOrder(true), DbTextOrder::OutOfOrder);
            EXPECT_EQ(db.CheckTextIndexOrder(false), DbTextOrder::OutOfOrder);
        }
        const QString before = FileSha256(path());
        options.Editing = 1;
        {
            CTamrixDoc doc;
            ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
            ASSERT_TRUE(doc.GetDatabase()->IsReadOnly());
            ASSERT_EQ(messages().Messages().size(), 1) << allMessages().toStdString();
            EXPECT_EQ(messages().LastText(), FormatText(ResString(41969), path()));
        }
        EXPECT_EQ(FileSha256(path()), before);
        options.Editing = 0;
        messages().Clear();
        {
            CTamrixDoc doc;
            ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
            EXPECT_TRUE(messages().Messages().isEmpty()) << allMessages().toStdString();
            DbDatabase* db = doc.GetDatabase();
            EXPECT_EQ(UnmarkedNameFinds(*db, QStringLiteral("mary Smith")), std::make_pair(60, 60));
            EXPECT_EQ(UnmarkedNameFinds(*db, QStringLiteral("MARY SMITH")), std::make_pair(60, 60));
            EXPECT_EQ(UnmarkedNameFinds(*db, QStringLiteral("Anna Berg7")), std::make_pair(1, 1));
            EXPECT_EQ(db->CheckTextIndexOrder(true), DbTextOrder::InOrder);
            EXPECT_EQ(db->QueryValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        }
    }
    // Rebuilt and accepted: read-only again, nothing to say.
    options.Editing = 1;
    messages().Clear();
    CTamrixDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
    EXPECT_TRUE(messages().Messages().isEmpty()) << allMessages().toStdString();
}

namespace {

// Writes zeros over the first page of a table or index, as a failing disk
// or an interrupted copy by another tool can leave it.
void ZeroRootPage(const QString& path, const QString& object)
{
    int root = 0;
    int pageSize = 0;
    {
        DbDatabase db;
        db.Open(path, kDbOpenReadOnly);
        root = db.QueryValue(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {object}).toInt();
        pageSize = db.QueryValue(QStringLiteral("PRAGMA page_size")).toInt();
    }
    ASSERT_GT(root, 1);
    ASSERT_GT(pageSize, 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(qint64(root - 1) * pageSize));
    ASSERT_EQ(file.write(QByteArray(pageSize, '\0')), pageSize);
}

} // namespace

// A damaged page of a table: the open never finds the file in order nor
// stamps it; it says the file is damaged and offers the check,
// which says so too (never "No problems"), with what to do; the file stays
// as it was.
TEST_F(DatabaseOpenCheckTest, DamageIsNeverStampedAsCheckedAndTheCheckToolSaysSo)
{
    const char* const objects[] = {"Individuals", "Individual Name Words"};
    for (const char* object : objects) {
        SCOPED_TRACE(object);
        DbDatabase::RemoveWithJournals(path());
        QString names;
        for (int i = 1; i <= 300; ++i)
            names += QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name]) VALUES (%1, 'Name /Number%1/');")
                         .arg(i);
        MakeFamily(names);
        // Written elsewhere: the open checks it.
        ToolRuns(path(), "UPDATE [Individuals] SET [Surname] = 'Other' WHERE [ID] = 1");
        ZeroRootPage(path(), QString::fromLatin1(object));
        const QString before = FileSha256(path());
        const QString damaged = DbException::FromSqlite(nullptr, SQLITE_CORRUPT, path()).GetDescription();
        // Declined, twice: refused each time, the file as it was.
        for (int open = 1; open <= 2; ++open) {
            messages().Clear();
            messages().Script({IDOK, IDNO});
            CTamrixDoc doc;
            EXPECT_FALSE(doc.OnOpenDocument(path())) << allMessages().toStdString();
            QStringList texts;
            for (const MessageRequest& m : messages().Messages())
                texts << m.text;
            ASSERT_FALSE(texts.isEmpty());
            EXPECT_TRUE(texts.contains(damaged) || texts.first().contains(QStringLiteral("is damaged")))
                << allMessages().toStdString();
            EXPECT_EQ(texts.last(), ResString(2258)) << allMessages().toStdString();
            EXPECT_EQ(FileSha256(path()), before);
        }
        // Accepted: the check finds the damage and says so.
        messages().Clear();
        messages().Script({IDOK, IDYES, IDOK, IDOK});
        {
            CTamrixDoc doc;
            EXPECT_FALSE(doc.OnOpenDocument(path())) << allMessages().toStdString();
        }
        bool said = false;
        for (const MessageRequest& m : messages().Messages()) {
            EXPECT_NE(m.text, ResString(41780)) << allMessages().toStdString();
            said = said || (m.heading == ResString(41970) && m.text == EscapeMessageText(damaged));
        }
        EXPECT_TRUE(said) << allMessages().toStdString();
        EXPECT_EQ(FileSha256(path()), before);
    }
}

// Every table and index of a file written elsewhere, its first page lost in
// turn: the open reads them all. An index is made again from its table's
// rows, the user told, and the file then opens whole and is trusted; a
// table (or an index the engine keeps for a table's own key) is said to be
// damaged with what to do, and the file is neither opened nor stamped, so
// the next open says so again, the file byte for byte as it was.
TEST_F(DatabaseOpenCheckTest, NoLostPageOfAnyTableOrIndexPassesTheOpen)
{
    QString names;
    for (int i = 1; i <= 300; ++i)
        names += QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name]) VALUES (%1, 'Name /Number%1/');")
                     .arg(i % kPeople + 1);
    MakeFamily(names);
    ToolRuns(path(), "UPDATE [Individuals] SET [Surname] = 'Other' WHERE [ID] = 1");
    const QString pristine = path(QStringLiteral("Pristine.tdb"));
    ASSERT_TRUE(QFile::copy(path(), pristine));
    QList<std::pair<QString, bool>> objects; // name, made again from its rows
    {
        DbDatabase db;
        db.Open(pristine, kDbOpenReadOnly);
        for (const QVariantList& row : db.Query(QStringLiteral(
                 "SELECT name, type = 'index' AND sql IS NOT NULL FROM sqlite_master WHERE rootpage > 1 ORDER BY name")))
            objects.append({row[0].toString(), row[1].toInt() != 0});
    }
    ASSERT_GT(objects.size(), 100);
    const QString damaged = DbException::FromSqlite(nullptr, SQLITE_CORRUPT, path()).GetDescription();
    QStringList wrong;
    for (const auto& [object, mended] : objects) {
        DbDatabase::RemoveWithJournals(path());
        ASSERT_TRUE(QFile::copy(pristine, path()));
        ZeroRootPage(path(), object);
        const QString before = FileSha256(path());
        for (int open = 1; open <= 2; ++open) {
            messages().Clear();
            messages().Script({IDOK, IDNO});
            CTamrixDoc doc;
            const bool opened = doc.OnOpenDocument(path());
            QStringList texts;
            for (const MessageRequest& m : messages().Messages())
                texts << m.text;
            if (mended && open == 1) {
                const bool told = texts == QStringList{FormatText(ResString(41977), path(), object)};
                if (!opened || !told
                    || doc.GetDatabase()->QueryValue(QStringLiteral("PRAGMA integrity_check")).toString()
                        != QStringLiteral("ok")
                    || doc.GetDatabase()->QueryValue(QStringLiteral("SELECT count(*) FROM [Individual Names]")).toInt()
                        != 300)
                    wrong << QStringLiteral("%1 not mended: %2").arg(object, texts.join(QLatin1Char('|')));
            } else if (mended) {
                // Mended and trusted: nothing more to say.
                if (!opened || !texts.isEmpty() || doc.GetDatabase()->ChangedElsewhere())
                    wrong << QStringLiteral("%1 not trusted after its mending: %2").arg(object, texts.join(QLatin1Char('|')));
            } else if (opened || !(texts.contains(damaged) || (!texts.isEmpty() && texts.first().contains(QStringLiteral("is damaged"))))) {
                wrong << QStringLiteral("%1 passed open %2: %3").arg(object).arg(open).arg(texts.join(QLatin1Char('|')));
            }
            doc.OnCloseDocument();
        }
        if (!mended) {
            EXPECT_EQ(FileSha256(path()), before) << object.toStdString();
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

// A file this program closed, opened for writing and closed with nothing
// changed, keeps its bytes and its modification time; a change moves both.
TEST_F(DatabaseOpenCheckTest, AnOpenThatChangesNothingLeavesTheFileAndItsTimeAlone)
{
    MakeFamily(QStringLiteral("SELECT 1"));
    {
        CTamrixDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
        doc.OnCloseDocument();
    }
    // An old time, so that any write would show within the same second.
    const QDateTime old = QDateTime::fromSecsSinceEpoch(1500000000);
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const QString before = FileSha256(path());
    for (int open = 1; open <= 2; ++open) {
        SCOPED_TRACE(open);
        CTamrixDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
        EXPECT_EQ(doc.GetDatabase()->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), kPeople);
        doc.OnCloseDocument();
        EXPECT_EQ(FileSha256(path()), before);
        EXPECT_EQ(QFileInfo(path()).lastModified(), old);
    }
    {
        CTamrixDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
        doc.GetDatabase()->Execute(QStringLiteral("UPDATE [Individuals] SET [Surname] = 'Changed' WHERE [ID] = 2"));
        doc.OnCloseDocument();
    }
    EXPECT_NE(FileSha256(path()), before);
    EXPECT_NE(QFileInfo(path()).lastModified(), old);
    CTamrixDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
    EXPECT_FALSE(doc.GetDatabase()->ChangedElsewhere());
    EXPECT_EQ(doc.GetDatabase()->QueryValue(QStringLiteral("SELECT [Surname] FROM [Individuals] WHERE [ID] = 2")).toString(),
        QStringLiteral("Changed"));
}

// A file left by a process killed while it wrote in WAL mode (its journals
// beside it), opened through a link and closed cleanly: nothing is left
// beside the file, and its rows are all there.
TEST_F(DatabaseOpenCheckTest, ACrashLeftFileOpenedThroughALinkKeepsNoJournalsAfterItsCleanClose)
{
    MakeFamily(QStringLiteral("SELECT 1"));
    const QString folder = path(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/Family.tdb");
    ASSERT_TRUE(QFile::rename(path(), target));
    ASSERT_TRUE(QFile::link(target, path()));
    const pid_t child = ::fork();
    if (child == 0) {
        sqlite3* tool = nullptr;
        sqlite3_open_v2(QFile::encodeName(target).constData(), &tool, SQLITE_OPEN_READWRITE, nullptr);
        RegisterTextCollation(tool);
        sqlite3_exec(tool, "PRAGMA journal_mode=WAL; UPDATE [Individuals] SET [Surname] = 'Crash' WHERE [ID] = 3",
            nullptr, nullptr, nullptr);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(QFileInfo::exists(target + QStringLiteral("-wal")));
    ASSERT_TRUE(QFileInfo::exists(target + QStringLiteral("-shm")));
    {
        CTamrixDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
        EXPECT_EQ(doc.GetDatabase()->QueryValue(QStringLiteral("SELECT [Surname] FROM [Individuals] WHERE [ID] = 3"))
                      .toString(),
            QStringLiteral("Crash"));
        doc.OnCloseDocument();
    }
    for (const char* suffix : {"-wal", "-shm", "-journal", "-tmrmark"}) {
        EXPECT_FALSE(QFileInfo::exists(target + QLatin1String(suffix))) << suffix;
        EXPECT_FALSE(QFileInfo::exists(path() + QLatin1String(suffix))) << suffix;
    }
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    DbDatabase db;
    db.Open(path(), kDbOpenReadOnly);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), kPeople);
}

// A new database at a link to nothing is made where the link leads, without
// asking whether to replace a file that does not exist.
TEST_F(DatabaseOpenCheckTest, ANewDatabaseAtALinkToNothingIsMadeWhereItLeadsUnasked)
{
    const QString target = path(QStringLiteral("Moved.tdb"));
    ASSERT_TRUE(QFile::link(target, path()));
    messages().Script({IDNO, IDNO});
    {
        CTamrixDoc doc;
        ASSERT_TRUE(doc.OnNewDocument(path())) << allMessages().toStdString();
        doc.OnCloseDocument();
    }
    EXPECT_TRUE(messages().Messages().isEmpty()) << allMessages().toStdString();
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_TRUE(QFileInfo(target).isFile());
    EXPECT_EQ(ProbeFamilyFile(target), FamilyFileKind::Family);
}

// Code of another program is asked about once per change of the file by
// another program: kept, it is not asked about at the opens that follow
// until another program writes the file again.
TEST_F(DatabaseOpenCheckTest, ForeignCodeKeptIsAskedAboutAgainOnlyOnceAnotherProgramWritesTheFile)
{
    MakeFamily(QString::fromLatin1(kWipingTrigger));
    const QString question = FormatText(ResString(41960), path(),
        FormatText(ResString(41962), QStringLiteral("Wipe"), QStringLiteral("Individuals")));
    struct Step
    {
        const char* before; // what another program runs first (none: nothing)
        bool asked;
    };
    const Step steps[] = {
        {nullptr, true},  // written elsewhere: asked, and kept
        {nullptr, false}, // closed here since
        {nullptr, false}, // and again
        {"UPDATE [Individuals] SET [Surname] = 'Other' WHERE [ID] = 2", true}, // written elsewhere again
        {nullptr, false},
    };
    int step = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(step++);
        if (s.before)
            ToolRuns(path(), s.before);
        messages().Clear();
        messages().Script(IDNO);
        CTamrixDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
        if (s.asked) {
            ASSERT_EQ(messages().Messages().size(), 1) << allMessages().toStdString();
            EXPECT_EQ(messages().LastText(), question);
        } else {
            EXPECT_TRUE(messages().Messages().isEmpty()) << allMessages().toStdString();
        }
        EXPECT_EQ(ObjectsOfType(*doc.GetDatabase(), "trigger"), QStringList{QStringLiteral("Wipe")});
        doc.OnCloseDocument();
    }
}
