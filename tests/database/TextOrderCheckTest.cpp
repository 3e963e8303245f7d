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
#include "support/PrivateFileSystem.h"

#include <QFile>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// ---- The other tool's orders ------------------------------------------------

enum class ForeignOrder { CaseFolding, DanishLike, GermanLike };

const char* OrderName(ForeignOrder order)
{
    switch (order) {
    case ForeignOrder::CaseFolding:
        return "case-folding";
    case ForeignOrder::DanishLike:
        return "Danish-like";
    case ForeignOrder::GermanLike:
        return "German-like";
    }
    return "";
}

char32_t NextCodePoint(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    char32_t cp = c & (0x3F >> more);
    while (more-- > 0 && p < end)
        cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

// The letters of a code point in the tool's order: up to two weights.
int Weights(char32_t cp, ForeignOrder order, char32_t out[2])
{
    // Upper case of Latin-1 and ASCII to lower case.
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7))
        cp += 0x20;
    if (order == ForeignOrder::CaseFolding || cp < 0x80) {
        out[0] = cp;
        return 1;
    }
    constexpr char32_t afterZ = U'z' + 1;
    if (order == ForeignOrder::DanishLike) {
        switch (cp) {
        case U'æ':
        case U'ä':
            out[0] = afterZ;
            return 1;
        case U'ø':
        case U'ö':
            out[0] = afterZ + 1;
            return 1;
        case U'å':
            out[0] = afterZ + 2;
            return 1;
        case U'ü':
            out[0] = U'y';
            return 1;
        default:
            break;
        }
    } else {
        switch (cp) {
        case U'ä':
        case U'æ':
            out[0] = U'a';
            out[1] = U'e';
            return 2;
        case U'ö':
        case U'ø':
            out[0] = U'o';
            out[1] = U'e';
            return 2;
        case U'ü':
            out[0] = U'u';
            out[1] = U'e';
            return 2;
        default:
            break;
        }
    }
    if (cp == U'ß') {
        out[0] = U's';
        out[1] = U's';
        return 2;
    }
    // Other accented letters of Latin-1 count as their base letter.
    static const char32_t kBase[] = {
        U'a', U'a', U'a', U'a', U'a', U'a', U'a', U'c', U'e', U'e', U'e', U'e', U'i', U'i', U'i', U'i', // E0-EF
        U'd', U'n', U'o', U'o', U'o', U'o', U'o', 0xF7, U'o', U'u', U'u', U'u', U'u', U'y', U't', U'y', // F0-FF
    };
    out[0] = cp >= 0xE0 && cp <= 0xFF ? kBase[cp - 0xE0] : cp;
    return 1;
}

template <ForeignOrder order>
int ForeignCompare(void*, int aLength, const void* a, int bLength, const void* b)
{
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    const unsigned char* ea = pa + aLength;
    const unsigned char* eb = pb + bLength;
    char32_t wa[2];
    char32_t wb[2];
    int na = 0;
    int nb = 0;
    int ia = 0;
    int ib = 0;
    for (;;) {
        if (ia == na && pa < ea) {
            na = Weights(NextCodePoint(pa, ea), order, wa);
            ia = 0;
        }
        if (ib == nb && pb < eb) {
            nb = Weights(NextCodePoint(pb, eb), order, wb);
            ib = 0;
        }
        const bool endA = ia == na;
        const bool endB = ib == nb;
        if (endA || endB) {
            if (endA && endB)
                break;
            return endA ? -1 : 1;
        }
        if (wa[ia] != wb[ib])
            return wa[ia] < wb[ib] ? -1 : 1;
        ++ia;
        ++ib;
    }
    // Ties broken by the bytes, as a total order must.
    const int common = std::min(aLength, bLength);
    const int c = common > 0 ? std::memcmp(a, b, size_t(common)) : 0;
    return c != 0 ? c : aLength - bLength;
}

// Another SQLite tool with its own collations under the program's names
// runs reindex on the file.
void ToolReindexes(const QString& path, ForeignOrder order, const char* reindex)
{
    sqlite3* tool = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &tool, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    int (*compare)(void*, int, const void*, int, const void*) = nullptr;
    switch (order) {
    case ForeignOrder::CaseFolding:
        compare = ForeignCompare<ForeignOrder::CaseFolding>;
        break;
    case ForeignOrder::DanishLike:
        compare = ForeignCompare<ForeignOrder::DanishLike>;
        break;
    case ForeignOrder::GermanLike:
        compare = ForeignCompare<ForeignOrder::GermanLike>;
        break;
    }
    for (const char* name : {kTextCollation, kTextLettersCollation})
        ASSERT_EQ(sqlite3_create_collation(tool, name, SQLITE_UTF8, nullptr, compare), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(tool, reindex, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(tool);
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

constexpr ForeignOrder kOrders[] = {ForeignOrder::CaseFolding, ForeignOrder::DanishLike, ForeignOrder::GermanLike};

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
