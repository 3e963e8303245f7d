// An index read straight from the file's pages in key order: every entry of
// every kind of index (several keys, descending, on an expression, over part
// of the rows, with keys too long for one page) is read and counted, a
// reorder by another tool's collation of any one index is found in that
// index alone, and a damaged tree is never found in order.
#include "platform/db/Collation.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/IndexPageWalk.h"
#include "support/ForeignOrders.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <functional>
#include <vector>

namespace {

constexpr int kWalkedRows = 3000;
constexpr int kWalkedLongRows = 400;

// Names whose places differ between the program's order and the tools'
// (å and ø after z, é after z, ü as ue), with case variants and nulls.
const char* const kWalkedNames[] = {"Åberg", "Aaron", "Zeller", "zeller", "Østergaard", "Ødegaard", "Müller", "Mugge",
    "Muller", "Strauß", "Straus", "Ærø", "Ebert", "Ébert", "Ann-Marie", "Odell", "Berg"};

struct WalkedIndex
{
    const char* name;
    const char* counted; // a statement counting its entries through the engine
    std::vector<IndexKeyRule> rules;
    qint64 entries;
};

constexpr IndexKeyRule kWalkTextKey{IndexKeyOrder::Text, false};
constexpr IndexKeyRule kWalkTextKeyDescending{IndexKeyOrder::Text, true};
constexpr IndexKeyRule kWalkLettersKey{IndexKeyOrder::Letters, false};
constexpr IndexKeyRule kWalkOtherKey{IndexKeyOrder::Other, false};

const std::vector<WalkedIndex>& WalkedIndexes()
{
    static const std::vector<WalkedIndex> indexes = {
        {"Walked.Name", "SELECT count(*) FROM [Walked] INDEXED BY [Walked.Name] WHERE 1", {kWalkTextKey}, kWalkedRows},
        {"Walked.NameDescending", "SELECT count(*) FROM [Walked] INDEXED BY [Walked.NameDescending] WHERE 1",
            {kWalkTextKeyDescending}, kWalkedRows},
        {"Walked.NumberWord", "SELECT count(*) FROM [Walked] INDEXED BY [Walked.NumberWord] WHERE 1",
            {kWalkOtherKey, kWalkLettersKey}, kWalkedRows},
        {"Walked.Bare", "SELECT count(*) FROM [Walked] INDEXED BY [Walked.Bare] WHERE 1", {kWalkTextKey}, kWalkedRows},
        {"Walked.Even", "SELECT count(*) FROM [Walked] INDEXED BY [Walked.Even] WHERE [Number] % 2 = 0", {kWalkTextKey},
            kWalkedRows / 2},
        {"Walked.Mixed", "SELECT count(*) FROM [Walked] INDEXED BY [Walked.Mixed] WHERE 1",
            {kWalkOtherKey, kWalkOtherKey, kWalkOtherKey, kWalkTextKey}, kWalkedRows},
        {"Long.Text", "SELECT count(*) FROM [Long] INDEXED BY [Long.Text] WHERE 1", {kWalkTextKey}, kWalkedLongRows},
    };
    return indexes;
}

// Texts of about 6,000 bytes (two overflow pages each) and 4,700 bytes (a
// longer part in the tree's page, and one overflow page) that differ only
// at their ends: their difference lies on their last overflow page.
QString WalkedLongText(int i)
{
    return QString(i % 2 ? 4700 : 6000, QLatin1Char('x')) + QString::fromUtf8(kWalkedNames[i % std::size(kWalkedNames)])
        + QString::number(i % 3);
}

void MakeWalkedFile(const QString& path)
{
    DbDatabase db;
    db.Create(path);
    db.Execute(QStringLiteral(
        "CREATE TABLE [Walked] ([ID] INTEGER PRIMARY KEY, [Name] TEXT COLLATE TMRTEXT, [Number] INTEGER, "
        "[Word] TEXT COLLATE TMRLETTERS, [Data] BLOB, [Amount] REAL, [Note] TEXT)"));
    db.Execute(QStringLiteral("CREATE TABLE [Long] ([ID] INTEGER PRIMARY KEY, [Text] TEXT COLLATE TMRTEXT)"));
    db.BeginTrans();
    for (int i = 0; i < kWalkedRows; ++i) {
        const QString name = QString::fromUtf8(kWalkedNames[i % std::size(kWalkedNames)]);
        // Numbers, reals and integers, blobs and texts of another order in
        // few groups, so that the text key after them decides often.
        const QVariant amount = i % 3 == 0 ? QVariant(qint64(1)) : QVariant(double(i % 3) * 0.5);
        db.Execute(QStringLiteral("INSERT INTO [Walked] ([Name], [Number], [Word], [Data], [Amount], [Note]) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
            {i % 29 == 0 ? QVariant() : QVariant(name), i % 50 - 25, name, QByteArray(1, char(i % 2)), amount,
                QStringLiteral("n%1").arg(i % 2)});
    }
    for (int i = 0; i < kWalkedLongRows; ++i)
        db.Execute(QStringLiteral("INSERT INTO [Long] ([Text]) VALUES (?)"), {WalkedLongText(i)});
    db.CommitTrans();
    db.Execute(QStringLiteral("CREATE INDEX [Walked.Name] ON [Walked] ([Name])"));
    db.Execute(QStringLiteral("CREATE INDEX [Walked.NameDescending] ON [Walked] ([Name] DESC, [Number])"));
    db.Execute(QStringLiteral("CREATE INDEX [Walked.NumberWord] ON [Walked] ([Number], [Word])"));
    db.Execute(QStringLiteral("CREATE INDEX [Walked.Bare] ON [Walked] (replace([Name], '-', '') COLLATE TMRTEXT)"));
    db.Execute(QStringLiteral("CREATE INDEX [Walked.Even] ON [Walked] ([Name]) WHERE [Number] % 2 = 0"));
    db.Execute(QStringLiteral("CREATE INDEX [Walked.Mixed] ON [Walked] ([Amount], [Data], [Note], [Name])"));
    db.Execute(QStringLiteral("CREATE INDEX [Long.Text] ON [Long] ([Text])"));
    db.Close();
}

// The file open for reading as another connection of the program reads it.
class WalkedFile
{
public:
    explicit WalkedFile(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        RegisterTextCollation(m_db);
        sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &m_file);
    }
    ~WalkedFile() { sqlite3_close(m_db); }
    WalkedFile(const WalkedFile&) = delete;
    WalkedFile& operator=(const WalkedFile&) = delete;

    qint64 Value(const char* sql)
    {
        sqlite3_stmt* stmt = nullptr;
        qint64 value = -1;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            value = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return value;
    }
    qint64 RootOf(const char* index)
    {
        return Value(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'")
                         .arg(QString::fromLatin1(index))
                         .toUtf8()
                         .constData());
    }
    IndexPageWalkResult Walk(const WalkedIndex& index)
    {
        const std::optional<DbPageLayout> layout = ReadPageLayout(m_file);
        if (!layout)
            return {};
        return WalkIndexPages(m_file, *layout, RootOf(index.name), index.rules);
    }
    sqlite3_file* File() const { return m_file; }

private:
    sqlite3* m_db = nullptr;
    sqlite3_file* m_file = nullptr;
};

const char* WalkOrderText(IndexPageOrder order)
{
    switch (order) {
    case IndexPageOrder::InOrder:
        return "in order";
    case IndexPageOrder::OutOfOrder:
        return "out of order";
    case IndexPageOrder::Unsure:
        return "unsure";
    }
    return "?";
}

class IndexPageWalkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        MakeWalkedFile(pristine());
    }
    QString pristine() const { return m_dir.filePath(QStringLiteral("pristine.tdb")); }
    QString path() const { return m_dir.filePath(QStringLiteral("walked.tdb")); }
    void CopyPristine()
    {
        DbDatabase::RemoveWithJournals(path());
        ASSERT_TRUE(QFile::copy(pristine(), path()));
    }
    int PageSize()
    {
        WalkedFile file(pristine());
        return int(file.Value("PRAGMA page_size"));
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(IndexPageWalkTest, EveryKindOfIndexIsReadWholeInOrderAndCounted)
{
    WalkedFile file(pristine());
    for (const WalkedIndex& index : WalkedIndexes()) {
        SCOPED_TRACE(index.name);
        const IndexPageWalkResult result = file.Walk(index);
        EXPECT_STREQ(WalkOrderText(result.order), "in order");
        EXPECT_EQ(result.entries, index.entries);
        EXPECT_EQ(file.Value(index.counted), index.entries);
    }
    // Half the long texts span two overflow pages, half one.
    EXPECT_EQ(file.Value("SELECT count(*) FROM dbstat WHERE name = 'Long.Text' AND pagetype = 'overflow'"),
        3 * kWalkedLongRows / 2);
}

// Another tool rebuilds one index in its own order: that index, and only
// it, is found out of order, whatever its kind (among the long texts the
// order differs only past the first page of each).
TEST_F(IndexPageWalkTest, AReorderOfAnyOneIndexIsFoundInThatIndexAlone)
{
    using foreign_orders::ForeignOrder;
    for (const ForeignOrder order : foreign_orders::kOrders) {
        for (const WalkedIndex& reordered : WalkedIndexes()) {
            SCOPED_TRACE(QStringLiteral("%1 in the %2 order")
                             .arg(QString::fromLatin1(reordered.name),
                                 QString::fromLatin1(foreign_orders::OrderName(order)))
                             .toStdString());
            CopyPristine();
            const QByteArray reindex = QByteArray("REINDEX [") + reordered.name + "]";
            ASSERT_EQ(foreign_orders::ToolRunsWithOrder(path(), order, reindex.constData()), QString());
            WalkedFile file(path());
            for (const WalkedIndex& index : WalkedIndexes()) {
                SCOPED_TRACE(index.name);
                const IndexPageWalkResult result = file.Walk(index);
                EXPECT_STREQ(WalkOrderText(result.order), &reordered == &index ? "out of order" : "in order");
                if (&reordered != &index) {
                    EXPECT_EQ(result.entries, index.entries);
                }
            }
        }
    }
}

namespace {

// The page at number in the file at path, or its bytes written back.
QByteArray WalkedPageOf(const QString& path, qint64 number, int pageSize)
{
    return ReadFile(path).mid((number - 1) * pageSize, pageSize);
}

void PutWalkedPage(const QString& path, qint64 number, const QByteArray& page)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek((number - 1) * page.size()));
    ASSERT_EQ(file.write(page), page.size());
}

void PutWalkedBigEndian32(QByteArray& page, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        page[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
}

// The page number of the first child of an interior page.
qint64 FirstWalkedChild(const QByteArray& page)
{
    const int cell = (uchar(page[12]) << 8) | uchar(page[13]);
    return (qint64(uchar(page[cell])) << 24) | (uchar(page[cell + 1]) << 16) | (uchar(page[cell + 2]) << 8)
        | uchar(page[cell + 3]);
}

} // namespace

// A tree damaged in any of the ways a disk or a tool can leave it is never
// found in order: the walk is unsure, and the engine reads the index.
TEST_F(IndexPageWalkTest, ADamagedTreeIsNeverFoundInOrder)
{
    const int pageSize = PageSize();
    qint64 root = 0;
    qint64 longRoot = 0;
    std::vector<qint64> overflowPages;
    {
        WalkedFile file(pristine());
        root = file.RootOf("Walked.Name");
        longRoot = file.RootOf("Long.Text");
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(pristine()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = 'Long.Text' AND pagetype = 'overflow'", -1,
            &stmt, nullptr);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
            overflowPages.push_back(sqlite3_column_int64(stmt, 0));
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    const QByteArray rootPage = WalkedPageOf(pristine(), root, pageSize);
    ASSERT_EQ(uchar(rootPage[0]), 0x02); // an interior page: the index spans several
    const qint64 leaf = FirstWalkedChild(rootPage);
    ASSERT_FALSE(overflowPages.empty());

    struct Damage
    {
        const char* name;
        const char* index;
        std::function<void(const QString&)> make;
        // Zeros where a text was read as that text: it may then be found
        // out of order before the walk reaches a broken chain.
        bool outOfOrderToo = false;
    };
    const Damage damages[] = {
        {"a leaf zeroed", "Walked.Name",
            [&](const QString& file) { PutWalkedPage(file, leaf, QByteArray(pageSize, '\0')); }},
        {"a child beyond the file", "Walked.Name",
            [&](const QString& file) {
                QByteArray page = rootPage;
                PutWalkedBigEndian32(page, (uchar(page[12]) << 8) | uchar(page[13]), 0x7FFFFFF0);
                PutWalkedPage(file, root, page);
            }},
        {"a child that is its own parent", "Walked.Name",
            [&](const QString& file) {
                QByteArray page = rootPage;
                PutWalkedBigEndian32(page, (uchar(page[12]) << 8) | uchar(page[13]), quint32(root));
                PutWalkedPage(file, root, page);
            }},
        {"a child that is the schema's page", "Walked.Name",
            [&](const QString& file) {
                QByteArray page = rootPage;
                PutWalkedBigEndian32(page, (uchar(page[12]) << 8) | uchar(page[13]), 1);
                PutWalkedPage(file, root, page);
            }},
        {"a cell beyond its page", "Walked.Name",
            [&](const QString& file) {
                QByteArray page = WalkedPageOf(pristine(), leaf, pageSize);
                page[8] = char(0xFF);
                page[9] = char(0xF0);
                PutWalkedPage(file, leaf, page);
            }},
        {"more cells than the page holds", "Walked.Name",
            [&](const QString& file) {
                QByteArray page = WalkedPageOf(pristine(), leaf, pageSize);
                page[3] = char(0x7F);
                page[4] = char(0xFF);
                PutWalkedPage(file, leaf, page);
            }},
        {"a payload larger than any", "Walked.Name",
            [&](const QString& file) {
                QByteArray page = WalkedPageOf(pristine(), leaf, pageSize);
                // The second cell: the first may be too short to hold the size.
                const int cell = (uchar(page[10]) << 8) | uchar(page[11]);
                ASSERT_LT(cell + 5, pageSize);
                for (int i = 0; i < 4; ++i)
                    page[cell + i] = char(0xFF);
                page[cell + 4] = 0x7F;
                PutWalkedPage(file, leaf, page);
            }},
        {"a table's page in the tree", "Walked.Name",
            [&](const QString& file) {
                QByteArray page = WalkedPageOf(pristine(), leaf, pageSize);
                page[0] = 0x0D;
                PutWalkedPage(file, leaf, page);
            }},
        {"every overflow page zeroed", "Long.Text",
            [&](const QString& file) {
                for (const qint64 overflow : overflowPages)
                    PutWalkedPage(file, overflow, QByteArray(pageSize, '\0'));
            },
            true},
        {"the root zeroed", "Long.Text",
            [&](const QString& file) { PutWalkedPage(file, longRoot, QByteArray(pageSize, '\0')); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        CopyPristine();
        damage.make(path());
        WalkedFile file(path());
        for (const WalkedIndex& index : WalkedIndexes()) {
            if (qstrcmp(index.name, damage.index) != 0)
                continue;
            const IndexPageOrder order = file.Walk(index).order;
            if (damage.outOfOrderToo) {
                EXPECT_STRNE(WalkOrderText(order), "in order");
            } else {
                EXPECT_STREQ(WalkOrderText(order), "unsure");
            }
        }
    }
}

// A file whose texts are stored in UTF-16 is left to the engine.
TEST_F(IndexPageWalkTest, AFileInAnotherTextEncodingIsNotReadByPages)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path()).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                  nullptr),
        SQLITE_OK);
    RegisterTextCollation(db);
    ASSERT_EQ(sqlite3_exec(db,
                  "PRAGMA encoding='UTF-16le'; CREATE TABLE t (a TEXT COLLATE TMRTEXT); CREATE INDEX i ON t (a); "
                  "INSERT INTO t VALUES ('Berg'), ('Åberg')",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    WalkedFile file(path());
    EXPECT_FALSE(ReadPageLayout(file.File()).has_value());
    EXPECT_TRUE(ReadPageLayout(WalkedFile(pristine()).File()).has_value());
}
