// The import's two ways of writing: into an existing database it keeps the
// crash journal and undoes everything on a failure; into a database made for
// it (removed by the caller on a failure) it loads without the journal and
// leaves the file in its normal journal mode, whole.
#include "GEDCOMImportSupport.h"

#include "gedcom/import/GEDCOMNewDatabaseImport.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "support/WriteFaults.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <memory>

namespace {

// A file of many people, each with a name, a birth with a date and place, a
// death and a note, and a family for every pair.
QStringList ManyPeople(int people)
{
    QStringList records;
    for (int i = 1; i <= people; ++i) {
        records << QStringLiteral("0 @I%1@ INDI").arg(i) << QStringLiteral("1 NAME Given%1 /Surname%2/").arg(i).arg(i % 97)
                << QStringLiteral("1 SEX %1").arg(i % 2 ? u'M' : u'F') << QStringLiteral("1 BIRT")
                << QStringLiteral("2 DATE %1 JAN %2").arg(1 + i % 28).arg(1700 + i % 200)
                << QStringLiteral("2 PLAC Town%1, County%2").arg(i % 150).arg(i % 11) << QStringLiteral("1 DEAT")
                << QStringLiteral("2 DATE %1").arg(1780 + i % 200)
                << QStringLiteral("1 NOTE Lived in the parish, person %1.").arg(i);
        if (i % 2 == 0)
            records << QStringLiteral("1 FAMS @F%1@").arg(i / 2);
        else
            records << QStringLiteral("1 FAMS @F%1@").arg((i + 1) / 2);
    }
    for (int f = 1; 2 * f <= people; ++f)
        records << QStringLiteral("0 @F%1@ FAM").arg(f) << QStringLiteral("1 HUSB @I%1@").arg(2 * f - 1)
                << QStringLiteral("1 WIFE @I%1@").arg(2 * f) << QStringLiteral("1 MARR")
                << QStringLiteral("2 DATE %1").arg(1720 + f % 200);
    return GedcomImportTest::File(records);
}

// The dump with the times of writing left out: two loads a moment apart
// write the same rows at different times.
QStringList DumpWithoutTimes(DbDatabase& database)
{
    static const QRegularExpression stamp(QStringLiteral("\\|4\\d{4}\\.\\d+(?=\\||$)"));
    QStringList rows = SortedDump(database);
    for (QString& row : rows)
        row.replace(stamp, QStringLiteral("|time"));
    return rows;
}

QString JournalMode(DbDatabase& database)
{
    return database.QueryValue(QStringLiteral("PRAGMA journal_mode")).toString().toLower();
}

using GedcomBulkLoadTest = GedcomImportTest;

// A failure at every 10,000th row write of an import into a database that
// holds people already undoes the whole import; the run that reaches no
// failure imports everyone.
TEST_F(GedcomBulkLoadTest, ImportIntoAnExistingDatabaseIsUndoneByAFailureAtAnyWrite)
{
    ASSERT_TRUE(Import(File({"0 @I1@ INDI", "1 NAME Kept /Before/", "1 BIRT", "2 DATE 1800"}))) << logText();
    ASSERT_EQ(Analyse(ManyPeople(3000)), GedcomOpenResult::Analysed);
    options.m_bNewDatabase = 0;
    const QStringList before = SortedDump(*db);
    WriteFaultInjector faults(*db);
    // The journal mode the file is in while the import runs, looked at
    // whenever the import handles events.
    QSet<QString> modes;
    const auto previousPump = AppServices::installPump([&] {
        modes.insert(JournalMode(*db));
        return 0;
    });
    const auto restorePump = qScopeGuard([&] { AppServices::installPump(previousPump); });
    int failures = 0;
    for (int k = 10000;; k += 10000) {
        SCOPED_TRACE(k);
        faults.Arm(k);
        const bool imported = options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false);
        if (!faults.Fired()) {
            EXPECT_TRUE(imported) << logText();
            break;
        }
        ++failures;
        EXPECT_FALSE(imported);
        ASSERT_EQ(SortedDump(*db), before);
        // The file is still written with its crash journal.
        EXPECT_EQ(JournalMode(*db), QStringLiteral("wal"));
    }
    // The file is large enough that several writes were made to fail.
    EXPECT_GE(failures, 2);
    EXPECT_EQ(modes, QSet<QString>{QStringLiteral("wal")});
    EXPECT_EQ(count(QStringLiteral("Individuals")), 3001);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Name] = 'Kept /Before/'")).toInt(), 1);
    EXPECT_EQ(count(QStringLiteral("Families")), 1500);
}

// The import into a new database: what the bulk load leaves equals what the
// journalled load leaves, in the normal journal mode, and the check finds
// the file whole.
TEST_F(GedcomBulkLoadTest, BulkLoadIntoANewDatabaseWritesWhatTheJournalledLoadWrites)
{
    const QStringList lines = ManyPeople(400);
    ASSERT_TRUE(Import(lines)) << logText();
    const QStringList journalledRows = DumpWithoutTimes(*db);

    CTamrixDoc fresh;
    fresh.SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
    ASSERT_TRUE(fresh.OnNewDocument(dir.filePath(QStringLiteral("Fresh.tdb"))));
    CGEDCOMImportOptionsDoc bulk;
    ASSERT_EQ(bulk.OpenSource(dir.filePath(QStringLiteral("family.ged"))), GedcomOpenResult::Analysed);
    bulk.m_bTargetRemovedOnFailure = true;
    DbDatabase& loaded = *fresh.GetDatabase();
    QSet<QString> modes;
    const auto previousPump = AppServices::installPump([&] {
        modes.insert(JournalMode(loaded));
        return 0;
    });
    const bool imported = bulk.GetGEDCOMDoc()->ImportGEDCOM(bulk, fresh, false);
    AppServices::installPump(previousPump);
    ASSERT_TRUE(imported);
    // Loaded without the journal, and given it back afterwards.
    EXPECT_EQ(modes, QSet<QString>{QStringLiteral("off")});
    EXPECT_EQ(JournalMode(loaded), QStringLiteral("wal"));
    EXPECT_EQ(loaded.QueryValue(QStringLiteral("PRAGMA synchronous")).toInt(), 1); // NORMAL
    EXPECT_EQ(loaded.QueryValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QStringList bulkRows = DumpWithoutTimes(loaded);
    // The database's description names its own file; every other row is
    // the same.
    const auto description = [](const QString& row) { return row.startsWith(QLatin1String("Tamrix|")); };
    EXPECT_EQ(bulkRows.removeIf(description), 1);
    QStringList journalled = journalledRows;
    EXPECT_EQ(journalled.removeIf(description), 1);
    QStringList onlyBulk, onlyJournalled;
    for (const QString& row : bulkRows)
        if (!journalled.contains(row))
            onlyBulk << row;
    for (const QString& row : journalled)
        if (!bulkRows.contains(row))
            onlyJournalled << row;
    EXPECT_EQ(onlyBulk, QStringList());
    EXPECT_EQ(onlyJournalled, QStringList());
    EXPECT_EQ(loaded.QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), 400);
}

// A new database whose import fails (an engine failure part-way through
// the unjournalled load) is removed: no file, no journal beside it.
TEST_F(GedcomBulkLoadTest, AFailedImportIntoANewDatabaseLeavesNoFile)
{
    ASSERT_EQ(Analyse(ManyPeople(300)), GedcomOpenResult::Analysed);
    const QString target = dir.filePath(QStringLiteral("New.tdb"));
    std::unique_ptr<CTamrixDoc> made;
    std::unique_ptr<WriteFaultInjector> faults;
    GedcomNewDatabaseHooks hooks;
    hooks.askPath = [&](QString& path) {
        path = target;
        return true;
    };
    hooks.createDatabase = [&](const QString& path) -> CTamrixDoc* {
        made = std::make_unique<CTamrixDoc>();
        made->SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
        if (!made->OnNewDocument(path))
            return nullptr;
        faults = std::make_unique<WriteFaultInjector>(*made->GetDatabase());
        faults->Arm(1000);
        return made.get();
    };
    bool fired = false;
    hooks.closeDatabase = [&](CTamrixDoc* database) {
        ASSERT_EQ(database, made.get());
        fired = faults->Fired();
        faults.reset();
        made->OnCloseDocument();
    };
    services.messages().Script(IDOK);
    EXPECT_NE(ImportAnalysedIntoNewDatabase(options, hooks), GedcomNewDatabaseResult::Imported);
    ASSERT_TRUE(made);
    EXPECT_TRUE(fired);
    EXPECT_FALSE(made->GetDatabase() && made->GetDatabase()->IsOpen());
    for (const char* suffix : {"", "-wal", "-journal", "-shm"})
        EXPECT_FALSE(QFile::exists(target + QLatin1String(suffix))) << suffix;
}

} // namespace
