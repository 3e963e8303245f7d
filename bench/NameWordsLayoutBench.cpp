// The name words under other layouts, for trying one before the file's own
// is changed. Each layout replaces the words' objects of a new file, then:
// saving people with names through the recordsets, the whole-table fill,
// and finds with and without surname marks (a layout other than the file's
// own is not read by the finds: they walk the names). The layouts take
// turns; medians of the runs.
//   bench_NameWordsLayoutBench current,norowid,cache64m,none 100000 3 [finds]
// "norowid": the table without rowids, keyed by first word, word and person;
// "skipblank": the insert trigger only for forms with a blank; "cacheNm":
// the engine's page cache at N MB; "none": no words; "count": how many
// writes reach the people, the names and the words.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "database/TamrixDoc.h"
#include "model/FamilySchema.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/RecordTransaction.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Builds a fresh family file for each layout in each run, saves people into it, then empties and
// refills the words in that same file before the finds, so each stage needs the one before it. The
// layout's name steers the run: Layout picks statements by it, Database takes the cache size and
// the counters from it, and main skips stages by it. NameOf ties saving to finding, since both
// make a person's name from the number alone. The times gather in Figures and are reduced to
// medians only after the last run.
const char* const kGiven[] = {"John", "Mary", "William", "Elizabeth", "James", "Anna", "Thomas", "Margaret",
    "José", "Søren", "Karl", "Marie", "Jean", "Ingrid", "Patrick", "Zofia"};
// NameOf indexes both tables with % 16, so each must keep sixteen entries.
const char* const kSurnames[] = {"Smith", "Jones", "Müller", "van /Berg", "O'Brien", "Nørgaard", "Dvořák",
    "MacDonald", "Taylor", "Brown", "Lefèvre", "Schmidt", "Kowalski", "Wright", "Andersson", "Rossi"};

// Takes i as digits to base 16: the lowest picks the first name, the next the second, the third
// the surname, and the rest becomes a number after it. No two people thus share a name. For i =
// 4660 the digits are 4, 3, 2 and the rest is 1, giving "James Elizabeth /Müller1/".
QString NameOf(int i)
{
    return QString::fromUtf8(kGiven[i % 16]) + QLatin1Char(' ') + QString::fromUtf8(kGiven[(i / 16) % 16])
        + QStringLiteral(" /") + QString::fromUtf8(kSurnames[(i / 256) % 16]) + QString::number(i / 4096)
        + QLatin1Char('/');
}

const QString kTable = QStringLiteral("[Individual Name Words]");

void DropWords(DbDatabase& db)
{
    // The triggers go by name because dropping a table takes along only its own indexes and
    // triggers. The insert trigger sits on [Individuals] and would go on writing to a table that
    // is gone.
    for (const char* trigger : {"Insert", "Update", "Delete"})
        db.Execute(QStringLiteral("DROP TRIGGER IF EXISTS [Individual Name Words.%1]").arg(QLatin1String(trigger)));
    db.Execute(QStringLiteral("DROP TABLE IF EXISTS ") + kTable);
}

// The layouts: statements replacing the words' objects.
QStringList Layout(const QString& name)
{
    QStringList s = CFamilySchema::NameWordsStatements();
    // A name beginning with "cache" ends here with the statements unchanged, so a cache size
    // joined to another layout has to come last, as in "norowid-cache64m". A name that matches no
    // test below also gets the file's own layout.
    if (name == QLatin1String("current") || name.startsWith(QLatin1String("cache")))
        return s;
    if (name.startsWith(QLatin1String("none")))
        return {};
    // Works by position: the first statement must be the CREATE TABLE and end in its closing
    // parenthesis, which is cut off so that the key can be added, and the second statement is left
    // out.
    if (name.contains(QLatin1String("norowid"))) {
        QString create = s.at(0);
        create.chop(1);
        create += QStringLiteral(", PRIMARY KEY ([First], [Word], [Ind ID])) WITHOUT ROWID");
        s[0] = create;
        s.removeAt(1);
    }
    if (name.contains(QLatin1String("skipblank"))) {
        // The insert trigger runs only when a form has a blank (no words
        // otherwise).
        for (QString& sql : s) {
            // The text must match letter for letter. If the schema words its trigger otherwise,
            // nothing is replaced and the layout measures the same as "current".
            if (sql.contains(QLatin1String("AFTER INSERT ON [Individuals] BEGIN")))
                sql.replace(QLatin1String("AFTER INSERT ON [Individuals] BEGIN"),
                    QLatin1String("AFTER INSERT ON [Individuals] WHEN instr(new.[Name], ' ') > 0 "
                                  "OR instr(new.[Search Name], ' ') > 0 BEGIN"));
        }
    }
    if (name.contains(QLatin1String("nopersonidx"))) {
        s.removeIf([](const QString& sql) { return sql.contains(QLatin1String("Words.Person")); });
    }
    return s;
}

struct Database
{
    // Declared first so that it is destroyed last, after the document that holds the file inside
    // it.
    QTemporaryDir dir;
    std::unique_ptr<CTamrixDoc> doc = std::make_unique<CTamrixDoc>();
    // Borrowed: the document owns the database once the constructor has handed it over.
    DbDatabase* db = nullptr;
    COptionsDoc prefs;

    explicit Database(const QString& layout)
    {
        // The options are set for the whole program and cleared by the destructor, so only one
        // Database may live at a time.
        SetOptionsDoc(&prefs);
        auto database = std::make_unique<DbDatabase>();
        database->Create(dir.filePath(QStringLiteral("Bench.tdb")));
        CFamilySchema::Builtin().CreateIn(*database);
        database->Execute(QStringLiteral("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Class], [Name], [Flags], "
                                         "[Sequence]) VALUES (1, 'NAME', 2, 'Birth name', 16, 1)"));
        DropWords(*database);
        for (const QString& sql : Layout(layout))
            database->Execute(sql);
        const qsizetype cache = layout.indexOf(QLatin1String("cache"));
        // A negative cache_size counts KiB: "cache64m" leaves "64m", then 64, and sets -65536. The
        // number and its one-letter unit must end the name.
        if (cache >= 0)
            database->Execute(QStringLiteral("PRAGMA cache_size=-%1").arg(layout.mid(cache + 5).chopped(1).toInt() * 1024));
        // These triggers add their own writes to the save and fill times, so compare the counts of
        // such a layout, not its speed.
        if (layout.contains(QLatin1String("count"))) {
            // How often each kind of write reaches [Individuals] and the words.
            database->Execute(QStringLiteral("CREATE TABLE [Write Counts] (k TEXT)"));
            database->Execute(QStringLiteral("CREATE TRIGGER c1 AFTER INSERT ON [Individuals] BEGIN INSERT INTO [Write Counts] VALUES ('ind insert'); END"));
            database->Execute(QStringLiteral("CREATE TRIGGER c2 AFTER UPDATE ON [Individuals] BEGIN INSERT INTO [Write Counts] VALUES ('ind update'); END"));
            // UPDATE OF fires when a column is merely named in the SET, so the WHEN keeps only
            // real changes. IS NOT also catches a change from or to NULL, which <> would miss.
            // Such an update is counted under "ind update" as well.
            database->Execute(QStringLiteral("CREATE TRIGGER c3 AFTER UPDATE OF [ID], [Name], [Search Name] ON [Individuals] WHEN old.rowid <> new.rowid OR old.[Name] IS NOT new.[Name] OR old.[Search Name] IS NOT new.[Search Name] BEGIN INSERT INTO [Write Counts] VALUES ('ind name update'); END"));
            database->Execute(QStringLiteral("CREATE TRIGGER c4 AFTER INSERT ON [Individual Name Words] BEGIN INSERT INTO [Write Counts] VALUES ('word insert'); END"));
            database->Execute(QStringLiteral("CREATE TRIGGER c5 AFTER DELETE ON [Individual Name Words] BEGIN INSERT INTO [Write Counts] VALUES ('word delete'); END"));
            database->Execute(QStringLiteral("CREATE TRIGGER c6 AFTER INSERT ON [Individual Names] BEGIN INSERT INTO [Write Counts] VALUES ('name insert'); END"));
            database->Execute(QStringLiteral("CREATE TRIGGER c7 AFTER UPDATE ON [Individual Names] BEGIN INSERT INTO [Write Counts] VALUES ('name update'); END"));
        }
        doc->SetDatabase(std::move(database));
        db = doc->GetDatabase();
    }
    ~Database() { SetOptionsDoc(nullptr); }

    // One transaction spans all the people, and its commit is part of the save time.
    void Fill(int count)
    {
        CIndividualsSet people(db);
        people.Open();
        CRecordTransaction transaction(db);
        for (int i = 0; i < count; ++i) {
            people.AddNew();
            people.m_Sex = (i & 1) ? QStringLiteral("F") : QStringLiteral("M");
            people.Update();
            const int id = people.m_ID;
            QString name = NameOf(i);
            people.NamesSet().AddPrimaryName(id, name, 1, CIndNamesSet::kParseEmbedded);
            people.UpdateSearchFields();
        }
        transaction.Commit();
    }
};

// Sorts its own copy. An even number of values gives the upper of the middle two: 10, 20, 30, 40
// gives 30. The list must not be empty.
double Median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int people = argc > 2 ? atoi(argv[2]) : 100000;
    const int runs = argc > 3 ? atoi(argv[3]) : 3;
    const QStringList layouts = QString::fromLocal8Bit(argc > 1 ? argv[1] : "current").split(QLatin1Char(','));
    // The layouts take turns, so that a change in the machine's load falls
    // on all of them alike.
    struct Figures
    {
        QList<double> save, fill, findMarked, findUnmarked;
        // Overwritten, not gathered: the last run's values are printed, and found is that of its
        // unmarked finds, which come second.
        qint64 rows = 0, found = 0;
    };
    QList<Figures> figures(layouts.size());
    for (int run = 0; run < runs; ++run) {
        for (qsizetype l = 0; l < layouts.size(); ++l) {
            const QString& layout = layouts.at(l);
            auto& [save, fill, findMarked, findUnmarked, rows, found] = figures[l];
            Database database(layout);
            QElapsedTimer t;
            t.start();
            database.Fill(people);
            save << t.nsecsElapsed() / 1e6;
            // Read before the words are emptied and refilled, so only the writes of saving are
            // counted.
            if (layout.contains(QLatin1String("count"))) {
                for (const QVariantList& row : database.db->Query(QStringLiteral("SELECT k, count(*) FROM [Write Counts] GROUP BY k")))
                    std::fprintf(stderr, "  %s: %s\n", qPrintable(row.at(0).toString()), qPrintable(row.at(1).toString()));
            }
            // Without a words table there is nothing to fill, and the finds are skipped too. The
            // lists stay empty and print as 0.0.
            if (layout.startsWith(QLatin1String("none")))
                continue;
            // The whole-table fill, as the open makes missing words.
            database.db->Execute(QStringLiteral("DELETE FROM ") + kTable);
            database.db->BeginTrans();
            t.restart();
            database.db->Execute(CFamilySchema::NameWordsFillSql());
            // Taken before the commit, so unlike the save time it leaves the commit out.
            fill << t.nsecsElapsed() / 1e6;
            database.db->CommitTrans();
            rows = database.db->QueryValue(QStringLiteral("SELECT count(*) FROM ") + kTable).toLongLong();
            CIndNamesSet names(database.db);
            names.Open();
            CIndividualsSet individuals(database.db);
            individuals.Open();
            for (int marks = 1; marks >= 0; --marks) {
                const int kFinds = argc > 4 ? atoi(argv[4]) : 2000;
                found = 0;
                t.restart();
                for (int i = 0; i < kFinds; ++i) {
                    // Steps through the people in jumps: of 100,000, the finds take 0, 7919, 15838
                    // and so on, with no repeat because 7919 shares no factor with 100,000. Each
                    // name is one that Fill saved. The product is an int, which holds up to
                    // 271,182 finds.
                    QString typed = NameOf((i * 7919) % people);
                    if (!marks)
                        typed.remove(QLatin1Char('/'));
                    found += names.FindIndividual(typed, 0, 0, 0, QString(), nullptr, QString(), 0x0C) > 0;
                }
                (marks ? findMarked : findUnmarked) << t.nsecsElapsed() / 1e3 / kFinds;
            }
            std::fprintf(stderr, "run %d %s save %.0f\n", run, qPrintable(layout), save.last());
        }
    }
    for (qsizetype l = 0; l < layouts.size(); ++l) {
        const QString& layout = layouts.at(l);
        const auto& [save, fill, findMarked, findUnmarked, rows, found] = figures[l];
        // People per millisecond times 1000: 100,000 people in 5000 ms is 20,000 a second.
        std::printf("%-22s save %8.0f ms (%6.0f/s)  fill %7.0f ms  find marked %7.1f us  unmarked %7.1f us  rows %lld found %lld\n",
            qPrintable(layout), Median(save), people / Median(save) * 1000, fill.isEmpty() ? 0.0 : Median(fill),
            findMarked.isEmpty() ? 0.0 : Median(findMarked), findUnmarked.isEmpty() ? 0.0 : Median(findUnmarked),
            rows, found);
        std::fflush(stdout);
    }
    return 0;
}
