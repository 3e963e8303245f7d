// Another tool that rebuilds the text indexes of a family file with an
// order of its own under the program's collation names (one that folds case
// and nothing else, a Danish-like one with æ, ø and å after z, a German-like
// one with ä = ae): the next open finds every such index out of order,
// whatever the size of the file, rebuilds it, and every lookup by name then
// finds its people; a file only read is reported and left as it was.
#include <gtest/gtest.h>

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "platform/FormatText.h"
#include "platform/db/Collation.h"
#include "platform/db/DbDatabase.h"
#include "support/DocumentFileFixture.h"
#include "support/ForeignOrders.h"
#include "support/PrivateFileSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using namespace foreign_orders;

// Another SQLite tool with its own collations under the program's names
// runs reindex on the file.
void ToolReindexes(const QString& path, ForeignOrder order, const char* reindex)
{
    EXPECT_EQ(ToolRunsWithOrder(path, order, reindex), QString());
}

// ---- A family of real-style names ------------------------------------------

struct Person
{
    const char* given;
    const char* surname;
};

// Three large groups end the three orders (Danish: å; case-folding: ø;
// German: z); a run of the same plain name is where sampled places land;
// the rest meet other names at the places where the orders part.
constexpr Person kAberg{"Åse Marie", "Åberg"};
constexpr Person kOstergaard{"Øystein Lars", "Østergaard"};
constexpr Person kZeller{"Zacharias Paul", "Zeller"};
constexpr Person kHansen{"Anna Maria", "Hansen"};
constexpr Person kOthers[] = {
    {"Søren", "Ærø"},
    {"Jürgen Karl", "Müller"},
    {"Karl", "Mugge"},
    {"Björn Olof", "Öberg"},
    {"Oscar", "Odell"},
    {"Gunnar", "Ødegaard"},
    {"Svend", "Svendsen"},
    {"Hans", "Strauß"},
    {"Peter", "Pedersen"},
    {"Mads", "Madsen"},
    {"Ærling", "Sørensen"},
    {"Olof", "Ohlsen"},
    {"Émile", "Ébert"},
    {"Niels", "Nielsen"},
};

Person PersonAt(int i, int people)
{
    // The rows at the 32 places of a table that a sampled check starts
    // from, and a few around each, hold the plain name.
    const int place = people / 32;
    const int offset = place > 0 ? i % place : 0;
    if (offset < 3 || offset > place - 3 || i % 5 == 0)
        return kHansen;
    switch (i % 9) {
    case 0:
    case 1:
        return kAberg;
    case 2:
    case 3:
        return kOstergaard;
    case 4:
    case 5:
        return kZeller;
    default:
        return kOthers[(i / 9) % std::size(kOthers)];
    }
}

QString NameOf(const Person& person)
{
    return QStringLiteral("%1 /%2/").arg(QString::fromUtf8(person.given), QString::fromUtf8(person.surname));
}

class TextOrderCheckTest : public DocumentFileTest
{
protected:
    // A family file of the program with people rows, each with a name row.
    void MakeFamily(int people)
    {
        {
            CTamrixDoc doc;
            ASSERT_TRUE(doc.OnNewDocument(path())) << allMessages().toStdString();
            DbDatabase* db = doc.GetDatabase();
            db->BeginTrans();
            for (int i = 0; i < people; ++i) {
                const Person person = PersonAt(i, people);
                db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES (?, ?, ?)"),
                    {i + 1, NameOf(person), QString::fromUtf8(person.surname)});
                db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name]) VALUES (?, ?)"),
                    {i + 1, NameOf(person)});
            }
            db->CommitTrans();
            doc.OnCloseDocument();
        }
        messages().Clear();
    }

    // Every lookup by a key of a text index that finds fewer or more rows
    // through the index than by reading the table, one line each.
    static QStringList MissedLookups(DbDatabase& db)
    {
        struct Lookup
        {
            const char* table;
            const char* index;
            const char* keys;
        };
        static const Lookup kLookups[] = {
            {"Individuals", "Individuals.LastFirst", "[Surname]"},
            {"Individuals", "Individuals.LastFirst", "[Surname]; [Name]"},
            {"Individuals", "Individuals.Name", "[Name]"},
            {"Individual Names", "Individual Names.Unmarked Name", "replace([Name], '/', '') COLLATE TMRTEXT"},
            {"Individual Name Words", "Individual Name Words.First Word", "[First]"},
            {"Individual Name Words", "Individual Name Words.First Word", "[First]; [Word]"},
            {"Individual Name Words", "Individual Name Words.Person", "[Ind ID]; [Word]"},
        };
        QStringList missed;
        for (const Lookup& lookup : kLookups) {
            const QString table = DbQuoteName(QString::fromLatin1(lookup.table));
            const QStringList keys = QString::fromLatin1(lookup.keys).split(QStringLiteral("; "));
            QStringList conditions;
            for (const QString& key : keys)
                conditions << key + QStringLiteral(" = ?");
            const QString where = conditions.join(QStringLiteral(" AND "));
            const QString indexed = QStringLiteral("SELECT count(*) FROM %1 INDEXED BY %2 WHERE %3")
                                        .arg(table, DbQuoteName(QString::fromLatin1(lookup.index)), where);
            // Each key's rows counted by reading the table once, in groups
            // made by the program's own order.
            const QString joined = keys.join(QStringLiteral(", "));
            const QList<QVariantList> groups = db.Query(
                QStringLiteral("SELECT %1, count(*) FROM %2 NOT INDEXED GROUP BY %1").arg(joined, table));
            for (const QVariantList& group : groups) {
                const QVariantList value = group.mid(0, keys.size());
                QVariantList params(value.begin(), value.end());
                const qint64 through = db.QueryValue(indexed, params).toLongLong();
                const qint64 all = group.last().toLongLong();
                if (through != all) {
                    QStringList shown;
                    for (const QVariant& v : value)
                        shown << v.toString();
                    missed << QStringLiteral("%1 by %2 = %3: %4 of %5")
                                  .arg(QString::fromLatin1(lookup.index), keys.join(QStringLiteral(", ")),
                                      shown.join(QStringLiteral(", ")))
                                  .arg(through)
                                  .arg(all);
                }
            }
        }
        return missed;
    }

    void ReorderedFileIsFoundAndMended(int people, ForeignOrder order, const char* reindex)
    {
        SCOPED_TRACE(QStringLiteral("%1 people, %2 order, %3")
                         .arg(people)
                         .arg(QString::fromLatin1(OrderName(order)), QString::fromLatin1(reindex))
                         .toStdString());
        MakeFamily(people);
        ToolReindexes(path(), order, reindex);
        {
            DbDatabase db;
            db.Open(path(), kDbOpenReadOnly);
            // The other order is real: lookups through it miss people.
            ASSERT_FALSE(MissedLookups(db).isEmpty());
            EXPECT_EQ(db.CheckTextIndexOrder(true), DbTextOrder::OutOfOrder);
        }
        // Only read: the user is told lookups may miss records, and the
        // file stays byte for byte.
        const QString before = FileSha256(path());
        options.Editing = 1;
        {
            CTamrixDoc doc;
            ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
            EXPECT_EQ(messages().LastText(), FormatText(ResString(41969), path())) << allMessages().toStdString();
            doc.OnCloseDocument();
        }
        EXPECT_EQ(FileSha256(path()), before);
        options.Editing = 0;
        messages().Clear();
        {
            CTamrixDoc doc;
            ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
            DbDatabase* db = doc.GetDatabase();
            EXPECT_EQ(MissedLookups(*db), QStringList());
            EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [Surname] = ?"),
                              {QStringLiteral("ÅBERG")})
                          .toLongLong(),
                db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals] NOT INDEXED WHERE [Surname] = ?"),
                      {QStringLiteral("Åberg")})
                    .toLongLong());
            EXPECT_EQ(db->CheckTextIndexOrder(true), DbTextOrder::InOrder);
            doc.OnCloseDocument();
        }
        // Mended and stamped: the next open has nothing to say.
        CTamrixDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
        EXPECT_FALSE(doc.GetDatabase()->ChangedElsewhere());
        EXPECT_EQ(MissedLookups(*doc.GetDatabase()), QStringList());
    }
};

// The program is killed after a commit, its WAL and commit mark beside the
// file: the changed person keeps the name "Crash".
void ProgramCrashesAfterACommit(const QString& path)
{
    const pid_t child = ::fork();
    if (child == 0) {
        DbDatabase db;
        db.Open(path);
        db.Execute(QStringLiteral("UPDATE [Individuals] SET [Name] = 'Crash /Hansen/' WHERE [ID] = 1"));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_GT(QFileInfo(DbDatabase::CompanionName(path, "-wal")).size(), 0);
}

} // namespace

// The name words alone (a reindex of the letters' order), where 2,000
// people give twice as many entries.
TEST_F(TextOrderCheckTest, AReorderOfTheNameWordsOf2000PeopleIsFoundInEveryOrder)
{
    for (const ForeignOrder order : kOrders) {
        DbDatabase::RemoveWithJournals(path());
        ReorderedFileIsFoundAndMended(2000, order, "REINDEX TMRLETTERS");
    }
}

TEST_F(TextOrderCheckTest, AReorderOfEveryTextIndexOf10000PeopleIsFoundInEveryOrder)
{
    for (const ForeignOrder order : kOrders) {
        DbDatabase::RemoveWithJournals(path());
        ReorderedFileIsFoundAndMended(10000, order, "REINDEX");
    }
}

// The program killed with its last commit in the WAL: the next open trusts
// the file as its own (the sampled check only) when nothing was written
// after that commit; another tool's reindex after the crash, however it
// leaves the WAL, is read whole and mended, and the crash's commit is kept.
TEST_F(TextOrderCheckTest, AReorderByAnotherToolAfterTheProgramsCrashIsAlwaysFound)
{
    struct Case
    {
        const char* name;
        const char* tool; // nothing when no other tool writes
        ForeignOrder order;
    };
    const Case cases[] = {
        {"the program alone", nullptr, ForeignOrder::CaseFolding},
        {"reindex added to the WAL", "REINDEX", ForeignOrder::CaseFolding},
        {"name words reindexed", "REINDEX TMRLETTERS", ForeignOrder::DanishLike},
        {"reindex, WAL folded in and cut", "REINDEX; PRAGMA wal_checkpoint(TRUNCATE)", ForeignOrder::DanishLike},
        {"WAL folded in, reindex in rollback mode", "PRAGMA journal_mode=DELETE; REINDEX", ForeignOrder::GermanLike},
        {"WAL begun again", "PRAGMA wal_checkpoint(TRUNCATE); REINDEX", ForeignOrder::CaseFolding},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DbDatabase::RemoveWithJournals(path());
        MakeFamily(2000);
        ProgramCrashesAfterACommit(path());
        if (c.tool) {
            ToolReindexes(path(), c.order, c.tool);
            DbDatabase db;
            db.Open(path(), kDbOpenReadOnly);
            ASSERT_FALSE(MissedLookups(db).isEmpty());
        }
        {
            CTamrixDoc doc;
            ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
            DbDatabase* db = doc.GetDatabase();
            EXPECT_EQ(db->ChangedElsewhere(), c.tool != nullptr);
            EXPECT_EQ(MissedLookups(*db), QStringList());
            EXPECT_EQ(db->CheckTextIndexOrder(true), DbTextOrder::InOrder);
            EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Name] FROM [Individuals] WHERE [ID] = 1")).toString(),
                QStringLiteral("Crash /Hansen/"));
            EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), 2000);
            doc.OnCloseDocument();
        }
        for (const char* suffix : {"-wal", "-shm", "-tmrmark"})
            EXPECT_FALSE(QFileInfo::exists(DbDatabase::CompanionName(path(), suffix))) << suffix;
        // Closed cleanly: the next open has nothing to read.
        CTamrixDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
        EXPECT_FALSE(doc.GetDatabase()->ChangedElsewhere());
    }
}
