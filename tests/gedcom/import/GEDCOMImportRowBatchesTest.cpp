// The import into a new database writes its rows several to a statement:
// the database it leaves equals, row for row and in the engine's record of
// keys given, the one the same import leaves writing a statement a row,
// whatever the number of rows a statement takes; a failure of any write
// fails the import.
#include "gedcom/GEDCOMImportSupport.h"

#include "gedcom/import/GEDCOMLoader.h"
#include "support/WriteFaults.h"

#include "database/TamrixDoc.h"
#include "platform/db/DbDatabase.h"

#include <QRegularExpression>

#include <memory>

namespace {

// People with names, events with notes, ages and places, citations of
// their events and names, notes, a nickname, flags, families named before
// and after their records (some with their number of children and a change
// date), partners unknown or not, and links to families marked preferred
// later.
QStringList People(int people, bool partnersUnknown = true)
{
    QStringList records;
    for (int i = 1; i <= people; ++i) {
        records << QStringLiteral("0 @I%1@ INDI").arg(i) << QStringLiteral("1 NAME Given%1 /Surname%2/").arg(i).arg(i % 7);
        if (i % 4 == 2)
            records << QStringLiteral("2 SOUR @S1@") << QStringLiteral("3 PAGE name page %1").arg(i);
        if (i % 5 == 0)
            records << QStringLiteral("1 NAME Other%1 /Alias/").arg(i) << QStringLiteral("2 NICK Nick%1").arg(i);
        records << QStringLiteral("1 SEX %1").arg(i % 2 ? u'M' : u'F') << QStringLiteral("1 BIRT")
                << QStringLiteral("2 DATE %1 JAN %2").arg(1 + i % 28).arg(1700 + i % 200)
                << QStringLiteral("2 PLAC Town%1, County%2").arg(i % 9).arg(i % 3);
        if (i % 3 == 0)
            records << QStringLiteral("2 SOUR @S1@") << QStringLiteral("3 PAGE folio %1").arg(i)
                    << QStringLiteral("2 NOTE Born in the snow, %1").arg(i) << QStringLiteral("2 AGE 0");
        records << QStringLiteral("1 DEAT") << QStringLiteral("2 DATE ABT %1").arg(1780 + i % 200);
        if (i % 4 == 0)
            records << QStringLiteral("1 OCCU Weaver") << QStringLiteral("2 DATE FROM 1800 TO 1810")
                    << QStringLiteral("1 SOUR @S1@") << QStringLiteral("2 QUAY 2");
        records << QStringLiteral("1 NOTE Lived in the parish, person %1.").arg(i);
        if (i % 6 == 0)
            records << QStringLiteral("1 NOTE A second note of %1").arg(i);
        if (i % 11 == 0)
            records << QStringLiteral("1 BURI") << QStringLiteral("2 NOTE Near [I1], see there");
        if (i > 2) {
            records << QStringLiteral("1 FAMC @F%1@").arg((i - 1) / 2);
            if (i % 4 == 1)
                records << QStringLiteral("2 PEDI adopted");
        }
        // A second family of a child, preferred: the link to the first
        // loses the mark.
        if (i > 6 && i % 7 == 0)
            records << QStringLiteral("1 FAMC @F%1@").arg(i / 2 - 2) << QStringLiteral("2 _PREF Y");
        records << QStringLiteral("1 FAMS @F%1@").arg((i + 1) / 2);
        if (i % 9 == 0)
            records << QStringLiteral("2 _PREF Y");
        if (i % 8 == 0 && partnersUnknown)
            records << QStringLiteral("1 FAMS @F%1@").arg(people + i);
        if (i % 10 == 0)
            records << QStringLiteral("1 CHAN") << QStringLiteral("2 DATE 4 APR 2020");
        // A person whose record already gives the flag every new person
        // carries: it is there once.
        if (i % 13 == 0)
            records << QStringLiteral("1 _FLAG RECENT");
    }
    for (int f = 1; 2 * f <= people; ++f) {
        records << QStringLiteral("0 @F%1@ FAM").arg(f) << QStringLiteral("1 HUSB @I%1@").arg(2 * f - 1)
                << QStringLiteral("1 WIFE @I%1@").arg(2 * f);
        for (int child = 2 * f + 1; child <= 2 * f + 2 && child <= people; ++child)
            records << QStringLiteral("1 CHIL @I%1@").arg(child);
        if (f % 3 == 0)
            records << QStringLiteral("1 NCHI %1").arg(2 + f % 5);
        if (f % 4 == 0)
            records << QStringLiteral("1 CHAN") << QStringLiteral("2 DATE 9 SEP 2019");
        records << QStringLiteral("1 MARR") << QStringLiteral("2 DATE %1").arg(1720 + f % 200)
                << QStringLiteral("2 SOUR @S1@") << QStringLiteral("1 NOTE A family note %1").arg(f);
    }
    // Families with one partner only.
    for (int i = 8; i <= people && partnersUnknown; i += 8)
        records << QStringLiteral("0 @F%1@ FAM").arg(people + i) << QStringLiteral("1 HUSB @I%1@").arg(i);
    records << QStringLiteral("0 @S1@ SOUR") << QStringLiteral("1 TITL Parish register");
    return GedcomImportTest::File(records);
}

// Every row, the engine's record of keys among them, the times of writing
// left out (two imports a moment apart stamp different times) and the
// database's own file name.
QStringList Rows(DbDatabase& database)
{
    static const QRegularExpression stamp(QStringLiteral("\\|4\\d{4}\\.\\d+(?=\\||$)"));
    QStringList rows = SortedDump(database);
    for (const QVariantList& row : database.Query(QStringLiteral("SELECT name, seq FROM sqlite_sequence ORDER BY name")))
        rows << QStringLiteral("sequence|%1|%2").arg(row[0].toString(), row[1].toString());
    for (QString& row : rows)
        row.replace(stamp, QStringLiteral("|time"));
    rows.removeIf([](const QString& row) { return row.startsWith(QLatin1String("Tamrix|")); });
    return rows;
}

class GedcomImportRowBatchesTest : public GedcomImportTest
{
public:
    void TearDown() override
    {
        CGEDCOMLoader::UseRowBatches(CRowBatches::kRowsPerStatement);
        GedcomImportTest::TearDown();
    }
    // The file imported into a new database of its own, as the import into
    // a new database loads it; null when the import failed.
    std::unique_ptr<CTamrixDoc> ImportNew(const QString& name, WriteFaultInjector** faults = nullptr, int failAt = 0)
    {
        auto target = std::make_unique<CTamrixDoc>();
        target->SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
        if (!target->OnNewDocument(dir.filePath(name)))
            return nullptr;
        CGEDCOMImportOptionsDoc bulk;
        if (bulk.OpenSource(dir.filePath(QStringLiteral("family.ged"))) != GedcomOpenResult::Analysed)
            return nullptr;
        bulk.m_bNewDatabase = 1;
        bulk.m_bTargetRemovedOnFailure = true;
        std::unique_ptr<WriteFaultInjector> injector;
        if (faults) {
            injector = std::make_unique<WriteFaultInjector>(*target->GetDatabase());
            injector->Arm(failAt);
            *faults = injector.get();
        }
        const bool imported = bulk.GetGEDCOMDoc()->ImportGEDCOM(bulk, *target, false);
        if (faults)
            fired = injector->Fired();
        injector.reset();
        if (faults)
            *faults = nullptr;
        return imported ? std::move(target) : nullptr;
    }
    bool fired = false;
};

// With partners unknown, the placeholders made for them read the families
// while families are held; with every partner known, families are held
// from their first mention to the end of their records.
TEST_F(GedcomImportRowBatchesTest, RowsWrittenSeveralToAStatementEqualRowsWrittenOneByOne)
{
    for (const bool partnersUnknown : {true, false}) {
        SCOPED_TRACE(partnersUnknown ? "partners unknown" : "every partner known");
        ASSERT_EQ(Analyse(People(45, partnersUnknown)), GedcomOpenResult::Analysed);
        CGEDCOMLoader::UseRowBatches(0);
        const std::unique_ptr<CTamrixDoc> plain = ImportNew(QStringLiteral("Plain%1.tdb").arg(partnersUnknown));
        ASSERT_TRUE(plain) << logText();
        const QStringList expected = Rows(*plain->GetDatabase());
        DbDatabase& p = *plain->GetDatabase();
        // The file reached every kind of row written by the hundred thousand.
        for (const char* table : {"Events", "Citations", "Individual Names", "Notes", "Families",
                 "Child to Family Links", "Spouse to Family Links"}) {
            EXPECT_GE(p.QueryValue(QStringLiteral("SELECT count(*) FROM [%1]").arg(QLatin1String(table))).toInt(), 5)
                << table;
        }
        EXPECT_EQ(p.QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [ID] > 0")).toInt(), 45);
        // Names cited, and notes whose field codes are linked.
        EXPECT_GE(p.QueryValue(QStringLiteral("SELECT count(*) FROM [Citations] c JOIN [Individual Names] n ON "
                                              "n.[ID] = c.[Data Item Ref] AND n.[Name] LIKE 'Given%'")).toInt(), 5);
        EXPECT_GE(p.QueryValue(QStringLiteral("SELECT count(*) FROM [Field Codes Link] l JOIN [Notes] n ON "
                                              "n.[ID] = l.[Note Ref] AND n.[Note] LIKE 'Near%'")).toInt(), 3);
        // Details of links made earlier reached their rows.
        EXPECT_GE(
            p.QueryValue(QStringLiteral("SELECT count(DISTINCT [Flags]) FROM [Child to Family Links]")).toInt(), 3);
        // Families took what their records give.
        EXPECT_GE(
            p.QueryValue(QStringLiteral("SELECT count(DISTINCT [Number of Children]) FROM [Families]")).toInt(), 4);
        EXPECT_GE(p.QueryValue(QStringLiteral("SELECT count(DISTINCT [Change Date]) FROM [Families]")).toInt(), 2);
        int round = 0;
        for (const int size : {1, 2, 3, 16, 1000}) {
            SCOPED_TRACE(size);
            CGEDCOMLoader::UseRowBatches(size);
            const std::unique_ptr<CTamrixDoc> batched
                = ImportNew(QStringLiteral("Batched%1-%2.tdb").arg(++round).arg(partnersUnknown));
            ASSERT_TRUE(batched) << logText();
            const QStringList rows = Rows(*batched->GetDatabase());
            QStringList onlyBatched, onlyPlain;
            for (const QString& row : rows)
                if (!expected.contains(row))
                    onlyBatched << row;
            for (const QString& row : expected)
                if (!rows.contains(row))
                    onlyPlain << row;
            EXPECT_EQ(onlyBatched, QStringList());
            EXPECT_EQ(onlyPlain, QStringList());
            EXPECT_EQ(rows.size(), expected.size());
        }
    }
}

// A write that fails, wherever it falls among the kept rows, fails the
// import; the run that reaches no failure imports everyone.
TEST_F(GedcomImportRowBatchesTest, AFailedWriteFailsTheImport)
{
    ASSERT_EQ(Analyse(People(20)), GedcomOpenResult::Analysed);
    CGEDCOMLoader::UseRowBatches(4);
    int failures = 0;
    for (int k = 1;; k += 37) {
        SCOPED_TRACE(k);
        WriteFaultInjector* faults = nullptr;
        const std::unique_ptr<CTamrixDoc> imported = ImportNew(QStringLiteral("Faulted%1.tdb").arg(k), &faults, k);
        if (!fired) {
            ASSERT_TRUE(imported) << logText();
            EXPECT_EQ(imported->GetDatabase()->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [ID] > 0")).toInt(), 20);
            break;
        }
        ++failures;
        EXPECT_FALSE(imported);
    }
    EXPECT_GE(failures, 5);
}

} // namespace
