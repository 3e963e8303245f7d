/*
 * Exercises DbRecordset against a database file made afresh for each test: seeking, walking,
 * finding, bookmarks, editing and counting. Rows come in either as plain SQL beside the set or
 * through AddNew and Update, and results are checked both in the set's bound members and by SQL
 * queries that bypass it. Positions carry over from step to step, so the order of calls within a
 * test matters: a walk ends at EOF, and a seek or a move must bring the set back to a row before
 * the next edit. The last test compares a recordset's reading of mixed cells with that of a bare
 * statement.
 */
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/DbStatement.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// A derived recordset as the record classes write them.
class EventsSet : public DbRecordset
{
public:
    using DbRecordset::DbRecordset;
    // Open without a source uses this name, which makes the set a table-type one with a current
    // index that Seek and the moves follow.
    QString GetDefaultSQL() const override { return QStringLiteral("[Events]"); }
    void DoFieldExchange(DbFieldExchange& fx) override
    {
        // Each call ties a column to a member. The member's address then serves as its identity in
        // IsFieldDirty, IsFieldNull, SetFieldDirty and SetFieldNull, so those take a pointer to
        // the member and not a column name.
        fx.Long(QStringLiteral("[ID]"), m_ID);
        fx.Long(QStringLiteral("[Primary]"), m_Primary);
        fx.Long(QStringLiteral("[Sort Date]"), m_SortDate);
        fx.Text(QStringLiteral("[Tag]"), m_Tag);
        fx.Text(QStringLiteral("[Place Name]"), m_Place);
        fx.Byte(QStringLiteral("[Class]"), m_Class);
        fx.Bool(QStringLiteral("[Private]"), m_Private);
        fx.Double(QStringLiteral("[Weight]"), m_Weight);
        fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
        fx.Binary(QStringLiteral("[Marks]"), m_Marks);
    }
    qint32 m_ID = 0;
    qint32 m_Primary = 0;
    // A long has no null of its own: a NULL cell loads as NO_VALUE, and NO_VALUE in the member is
    // written back as NULL.
    qint32 m_SortDate = 0;
    QString m_Tag;
    QString m_Place;
    // A byte member has no value to mark null: a NULL cell loads as 0, and GetFieldValue is what
    // tells it from a stored 0.
    quint8 m_Class = 0;
    bool m_Private = false;
    double m_Weight = 0;
    DbDateTime m_ChangeDate;
    QByteArray m_Marks;
};

// Gives each test its own database with the tables Events and Links. As the tables start empty,
// the IDs that AUTOINCREMENT hands out begin at 1 and follow the order of the inserts, which many
// expectations rely on.
class DbRecordsetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_db.Create(m_dir.filePath(QStringLiteral("family.tdb")));
        // The part of an index name after the dot is what SetCurrentIndex takes. The indexes
        // differ on purpose: PrincipalKey is composite and allows repeats, Tag compares text by
        // the column's collation, PlaceKey leaves out rows without a place, and the one on Links
        // is unique over three columns with no ID column beside it.
        m_db.Execute(QStringLiteral(
            "CREATE TABLE [Events] ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, [Primary] LONG DEFAULT 0, "
            "[Sort Date] LONG, [Tag] TEXT(8) COLLATE TMRTEXT, [Place Name] LONGTEXT COLLATE TMRTEXT, "
            "[Class] BYTE DEFAULT 0, [Private] YESNO DEFAULT 0, [Weight] DOUBLE DEFAULT 0, [Change Date] DATETIME, "
            "[Marks] LONGBLOB);"
            "CREATE INDEX [Events.PrincipalKey] ON [Events] ([Primary], [Sort Date]);"
            "CREATE INDEX [Events.Tag] ON [Events] ([Tag]);"
            "CREATE INDEX [Events.PlaceKey] ON [Events] ([Place Name]) WHERE [Place Name] IS NOT NULL;"
            "CREATE TABLE [Links] ([Ref Type] TEXT(2) COLLATE TMRTEXT, [Ref] LONG, [Contact Ref] LONG);"
            "CREATE UNIQUE INDEX [Links.PrimaryKey] ON [Links] ([Ref Type], [Ref], [Contact Ref]);"));
    }

    // Inserts by SQL, so no recordset takes part and any set already open sees a change made
    // behind it. An invalid QVariant as sortDate is stored as NULL; columns not named here get
    // their defaults or NULL.
    void add(int primary, QVariant sortDate, const QString& tag = QStringLiteral("BIRT"))
    {
        m_db.Execute(QStringLiteral("INSERT INTO [Events] ([Primary], [Sort Date], [Tag]) VALUES (?, ?, ?)"),
            {primary, sortDate, tag});
    }

    // The (Primary, Sort Date) of every row from the current one to EOF.
    static QStringList walk(EventsSet& rs)
    {
        // Leaves the set at EOF, so a caller that goes on with it must first seek, move to an end
        // or set a bookmark.
        QStringList out;
        while (!rs.IsEOF()) {
            out << key(rs);
            rs.MoveNext();
        }
        return out;
    }
    static QString key(EventsSet& rs)
    {
        // Shows a null sort date as text, so row (1, NULL) becomes "1/null" and cannot be mistaken
        // for a row with a number.
        return QStringLiteral("%1/%2").arg(rs.m_Primary).arg(
            rs.m_SortDate == NO_VALUE ? QStringLiteral("null") : QString::number(rs.m_SortDate));
    }
    // Returns the error code of a DbException, or 0 if the operation went through. Other exception
    // types are not caught here and fail the test.
    int errorOf(const std::function<void()>& operation)
    {
        try {
            operation();
        } catch (const DbException& e) {
            return e.GetErrorCode();
        }
        return 0;
    }

    // Declared before the database because members are destroyed in reverse order: the database
    // object goes first, and only then is the directory with its file removed.
    QTemporaryDir m_dir;
    DbDatabase m_db;
};

TEST_F(DbRecordsetTest, SeekOnCompositeKeyWithEachOperator)
{
    // Order on PrincipalKey: 1/null 1/10 1/20 1/20 2/5 3/null 3/7
    add(1, 20);
    add(3, 7);
    add(1, 10);
    add(2, 5);
    add(1, QVariant());
    add(3, QVariant());
    add(1, 20);
    EventsSet rs(&m_db);
    rs.Open();
    rs.SetCurrentIndex(QStringLiteral("PrincipalKey"));
    // No MoveFirst comes before this walk, so it also shows that choosing an index puts the set on
    // the first row of that order.
    EXPECT_EQ(walk(rs), (QStringList{"1/null", "1/10", "1/20", "1/20", "2/5", "3/null", "3/7"}));
    // One seek and the row it must reach. The keys may be fewer than the index has columns; then
    // only the leading columns are compared.
    struct Case
    {
        const char* op;
        QVariantList keys;
        const char* expected; // nullptr: not found
    };
    // With the key {1} all four rows of Primary 1 count as equal: "=" lands on the first, 1/null;
    // ">" passes them all and reaches 2/5; "<" finds nothing, as no row comes before them. With
    // two keys the sort date decides: ">=" {3, 0} passes 3/null, since NULL sorts below 0, and
    // reaches 3/7. "<=" {1, 15} falls back to 1/10.
    const Case cases[] = {
        {"=", {1, 20}, "1/20"},   {"=", {1}, "1/null"},      {"=", {2}, "2/5"},       {"=", {1, 15}, nullptr},
        {"=", {4}, nullptr},      {">=", {1, 15}, "1/20"},   {">=", {1, 10}, "1/10"}, {">=", {2}, "2/5"},
        {">=", {3, 0}, "3/7"},    {">=", {4}, nullptr},      {">", {1}, "2/5"},       {">", {1, 10}, "1/20"},
        {">", {1, 20}, "2/5"},    {">", {3, 7}, nullptr},    {"<", {1, 20}, "1/10"},  {"<", {2}, "1/20"},
        {"<", {1, 10}, "1/null"}, {"<", {1}, nullptr},       {"<", {3, 7}, "3/null"}, {"<=", {1, 20}, "1/20"},
        {"<=", {1, 15}, "1/10"},  {"<=", {2}, "2/5"},        {"<=", {0}, nullptr},    {"<=", {9, 9}, "3/7"},
    };
    for (const Case& c : cases) {
        const bool found = rs.Seek(QString::fromUtf8(c.op), c.keys);
        // Names the failing case in the output. For a seek with one key, value(1) gives an invalid
        // QVariant, which prints as nothing after the comma.
        const QString what = QString::fromUtf8(c.op) + QLatin1Char(' ') + c.keys.value(0).toString() + QLatin1Char(',')
            + c.keys.value(1).toString();
        ASSERT_EQ(found, c.expected != nullptr) << what.toStdString();
        if (found)
            EXPECT_EQ(key(rs), QString::fromUtf8(c.expected)) << what.toStdString();
        else
            EXPECT_TRUE(rs.IsEOF());
    }
    // "<=" on a duplicate key lands on the last of the duplicates; walking
    // on from a seek continues in index order.
    ASSERT_TRUE(rs.Seek(QStringLiteral("<="), {1, 20}));
    // Both 1/20 rows print the same key, so the bookmark is what tells them apart. Had the seek
    // landed on the first of the two, MovePrev would have reached 1/10.
    const DbBookmark last = rs.GetBookmark();
    rs.MovePrev();
    EXPECT_EQ(key(rs), QStringLiteral("1/20"));
    EXPECT_NE(rs.GetBookmark(), last);
    ASSERT_TRUE(rs.Seek(QStringLiteral(">"), {1, 10}));
    EXPECT_EQ(walk(rs), (QStringList{"1/20", "1/20", "2/5", "3/null", "3/7"}));
}

TEST_F(DbRecordsetTest, SeekOnSingleTextKeyAndPrimaryKey)
{
    // The IDs follow this list: MARR 1, BIRT 2, DEAT 3, BURI 4, birt 5. The key 3 used below is
    // therefore the DEAT row.
    for (const char* tag : {"MARR", "BIRT", "DEAT", "BURI", "birt"})
        add(1, 1, QString::fromUtf8(tag));
    EventsSet rs(&m_db);
    rs.Open();
    // The table has an INTEGER PRIMARY KEY and no index called PrimaryKey, yet the set reports
    // that name for the order by ID it opens in.
    EXPECT_EQ(rs.GetCurrentIndex(), QStringLiteral("PrimaryKey"));
    ASSERT_TRUE(rs.Seek(QStringLiteral("="), {3}));
    EXPECT_EQ(rs.m_Tag, QStringLiteral("DEAT"));
    ASSERT_TRUE(rs.Seek(QStringLiteral(">"), {3}));
    EXPECT_EQ(rs.m_ID, 4);
    ASSERT_TRUE(rs.Seek(QStringLiteral("<"), {3}));
    EXPECT_EQ(rs.m_ID, 2);
    EXPECT_FALSE(rs.Seek(QStringLiteral("="), {99}));

    rs.SetCurrentIndex(QStringLiteral("Tag"));
    QStringList order;
    // The failed seek for 99 left the set without a row, so this loop can only start because
    // SetCurrentIndex moved to the first row of the new order.
    for (; !rs.IsEOF(); rs.MoveNext())
        order << rs.m_Tag;
    // Case variants are equal keys, kept in the order they were added.
    EXPECT_EQ(order, (QStringList{"BIRT", "birt", "BURI", "DEAT", "MARR"}));
    // "Birt" equals both BIRT (ID 2) and birt (ID 5) under the column's collation, and "=" takes
    // the first of the equal keys.
    ASSERT_TRUE(rs.Seek(QStringLiteral("="), {QStringLiteral("Birt")}));
    EXPECT_EQ(rs.m_Tag, QStringLiteral("BIRT"));
    // A prefix is an ordinary value here, not a pattern: "bu" sorts after "birt" and before
    // "BURI", so ">=" stops at BURI.
    ASSERT_TRUE(rs.Seek(QStringLiteral(">="), {QStringLiteral("bu")}));
    EXPECT_EQ(rs.m_Tag, QStringLiteral("BURI"));
    ASSERT_TRUE(rs.Seek(QStringLiteral("<"), {QStringLiteral("C")}));
    EXPECT_EQ(rs.m_Tag, QStringLiteral("BURI"));
    EXPECT_EQ(errorOf([&] { rs.SetCurrentIndex(QStringLiteral("NoSuchIndex")); }), kDbErrNoSuchIndex);
}

// A seek by key reads the stored row every time, even for the key it stands
// on: members changed by hand, and the row changed behind the set, come back
// as stored, and the loaded values Update compares with are those read.
TEST_F(DbRecordsetTest, SeekByKeyReadsTheStoredRowAfreshEachTime)
{
    // Beyond the first plane: a musical symbol and a CJK extension B character.
    const QString place = QStringLiteral("Åre ") + QString::fromUcs4(U"\U0001D11E \U00020000");
    // Row 1 fills each bound column, so that no member can pass by holding its initial value. The
    // days 45351.5 have a half to show that the time of day is kept.
    m_db.Execute(QStringLiteral("INSERT INTO [Events] ([Primary], [Sort Date], [Tag], [Place Name], [Class], "
                                "[Private], [Weight], [Change Date], [Marks]) VALUES (5, 1900, 'BIRT', ?, 3, 1, "
                                "1.5, 45351.5, x'000102')"),
        {place});
    // Row 2 names its columns and passes NULL outright; leaving out Primary and Class would have
    // given them their default of 0 instead.
    m_db.Execute(QStringLiteral("INSERT INTO [Events] ([Primary], [Sort Date], [Tag], [Place Name], [Class], "
                                "[Private], [Weight], [Change Date], [Marks]) VALUES (NULL, NULL, NULL, NULL, NULL, "
                                "0, 0, NULL, NULL)"));
    EventsSet rs(&m_db);
    rs.Open();
    // Checks row 1 member by member, then the flags. It is called twice, and the label put in the
    // trace says which call failed.
    auto expectStored = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(rs.m_ID, 1);
        EXPECT_EQ(rs.m_Primary, 5);
        EXPECT_EQ(rs.m_SortDate, 1900);
        EXPECT_EQ(rs.m_Tag, QStringLiteral("BIRT"));
        EXPECT_EQ(rs.m_Place, place);
        EXPECT_EQ(rs.m_Class, 3);
        EXPECT_TRUE(rs.m_Private);
        EXPECT_DOUBLE_EQ(rs.m_Weight, 1.5);
        EXPECT_DOUBLE_EQ(rs.m_ChangeDate.GetDays(), 45351.5);
        // The length is passed because the data starts with a zero byte, where the constructor
        // without a length would stop.
        EXPECT_EQ(rs.m_Marks, QByteArray("\x00\x01\x02", 3));
        for (const void* member : {static_cast<const void*>(&rs.m_SortDate), static_cast<const void*>(&rs.m_Tag),
                 static_cast<const void*>(&rs.m_Place), static_cast<const void*>(&rs.m_Class),
                 static_cast<const void*>(&rs.m_Private), static_cast<const void*>(&rs.m_Weight),
                 static_cast<const void*>(&rs.m_ChangeDate), static_cast<const void*>(&rs.m_Marks)}) {
            EXPECT_FALSE(rs.IsFieldDirty(member));
            EXPECT_FALSE(rs.IsFieldNull(member));
        }
    };
    ASSERT_TRUE(rs.Seek(QStringLiteral("="), {1}));
    expectStored("first seek");
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("Place Name")).toString(), place);

    // Members changed by hand, one marked dirty and one forced null: the
    // same key reads them back as stored, clean.
    rs.m_SortDate = 2000;
    rs.m_Tag = QStringLiteral("DEAT");
    rs.m_Place.clear();
    rs.m_Class = 9;
    rs.m_Private = false;
    rs.m_Weight = 7;
    rs.m_ChangeDate = DbDateTime(1.0);
    rs.m_Marks = QByteArray("x");
    // Sets the flag without changing the value, so the check further down can only pass if the
    // seek clears flags as well as reloading members.
    rs.SetFieldDirty(&rs.m_Primary);
    rs.SetFieldNull(&rs.m_Tag);
    ASSERT_TRUE(rs.Seek(QStringLiteral("="), {1}));
    expectStored("members changed by hand");
    EXPECT_FALSE(rs.IsFieldDirty(&rs.m_Primary));

    // Changed behind the set: the same key reads the new row.
    m_db.Execute(QStringLiteral("UPDATE [Events] SET [Tag] = 'CHR', [Weight] = 2.25, [Place Name] = NULL WHERE [ID] = 1"));
    // The set already stands on ID 1, so a seek that skipped reading when the key is unchanged
    // would still show BIRT and 1.5.
    ASSERT_TRUE(rs.Seek(QStringLiteral("="), {1}));
    EXPECT_EQ(rs.m_Tag, QStringLiteral("CHR"));
    EXPECT_DOUBLE_EQ(rs.m_Weight, 2.25);
    EXPECT_TRUE(rs.m_Place.isEmpty());
    EXPECT_TRUE(rs.IsFieldNull(&rs.m_Place));
    // Dirty means different from the loaded value. If the seek had refreshed the member but not
    // the copy it is compared with, CHR against BIRT would look like an edit, and the next Update
    // would write it.
    EXPECT_FALSE(rs.IsFieldDirty(&rs.m_Tag));

    // NULL cells: null members, and an Update that changes one member writes
    // that one alone.
    ASSERT_TRUE(rs.Seek(QStringLiteral("="), {2}));
    EXPECT_EQ(rs.m_ID, 2);
    EXPECT_EQ(rs.m_Primary, NO_VALUE);
    EXPECT_EQ(rs.m_SortDate, NO_VALUE);
    EXPECT_TRUE(rs.m_Tag.isNull());
    EXPECT_TRUE(rs.m_Place.isNull());
    // The cell is NULL but the member can only show 0. GetFieldValue below returns an invalid
    // value for the same column, which keeps the two cases apart.
    EXPECT_EQ(rs.m_Class, 0);
    EXPECT_FALSE(rs.m_ChangeDate.IsValid());
    EXPECT_TRUE(rs.m_Marks.isNull());
    for (const void* member : {static_cast<const void*>(&rs.m_Primary), static_cast<const void*>(&rs.m_SortDate),
             static_cast<const void*>(&rs.m_Tag), static_cast<const void*>(&rs.m_Place),
             static_cast<const void*>(&rs.m_ChangeDate), static_cast<const void*>(&rs.m_Marks)})
        EXPECT_TRUE(rs.IsFieldNull(member));
    EXPECT_FALSE(rs.GetFieldValue(QStringLiteral("Class")).isValid());
    rs.Edit();
    rs.m_Weight = 4;
    rs.Update();
    // typeof tells a NULL from a written 0 or ''. Class is the telling one: its member holds 0,
    // and an Update that wrote every member would have turned the NULL into an integer.
    EXPECT_EQ(m_db.Query(QStringLiteral("SELECT typeof([Primary]), typeof([Class]), typeof([Tag]), [Weight] "
                                        "FROM [Events] WHERE [ID] = 2"))
                  .value(0),
        (QVariantList{QStringLiteral("null"), QStringLiteral("null"), QStringLiteral("null"), 4.0}));

    // A missing key: EOF, no current row; the next seek finds again.
    EXPECT_FALSE(rs.Seek(QStringLiteral("="), {99}));
    // A failed seek ends at EOF and not at BOF, with no row to read, so a caller must test the
    // result of Seek before using the members.
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_FALSE(rs.IsBOF());
    EXPECT_EQ(errorOf([&] { rs.GetFieldValue(QStringLiteral("Tag")); }), kDbErrNoCurrentRecord);
    ASSERT_TRUE(rs.Seek(QStringLiteral("="), {1}));
    EXPECT_EQ(rs.m_Tag, QStringLiteral("CHR"));
    rs.MoveNext();
    EXPECT_EQ(rs.m_ID, 2);
}

// A set that goes back and forth between orders (a look-up by name, then by
// id) keeps what it prepared for each: every order must still read as it
// does in a set that never left it.
TEST_F(DbRecordsetTest, ASetThatChangesOrderOftenReadsEachOrderAsAFreshSetDoes)
{
    add(2, 30, QStringLiteral("MARR"));
    add(1, 10, QStringLiteral("BIRT"));
    add(3, QVariant(), QStringLiteral("DEAT"));
    add(1, 20, QStringLiteral("BURI"));
    add(2, 5, QStringLiteral("BIRT"));
    // Gives the places in reverse of the IDs: ID 1 gets char(69), an E, and ID 5 gets char(65), an
    // A. The order by place thus differs from the order by ID.
    m_db.Execute(QStringLiteral("UPDATE [Events] SET [Place Name] = char(64 + 6 - [ID])"));
    // Takes row 3 out of PlaceKey, so a walk, a seek or a find in that order must pass over it, as
    // the expected lists without a 3 show.
    m_db.Execute(QStringLiteral("UPDATE [Events] SET [Place Name] = NULL WHERE [ID] = 3"));
    // An index to switch to and a key for the ">=" seek made in it.
    struct Order
    {
        const char* index;
        QVariantList seekKey;
    };
    const Order orders[] = {
        {"PrimaryKey", {3}},
        {"PrincipalKey", {2, 5}},
        {"Tag", {QStringLiteral("BURI")}},
        {"PlaceKey", {QStringLiteral("C")}},
    };
    // The ids as the set meets them: forwards, backwards, from a seek on,
    // a find with a condition and the next one, a find from the end.
    // A walk that goes wrong may go round for ever: each stops after more
    // steps than there are rows.
    constexpr int kMostSteps = 8;
    // Puts everything the set does in one order into a single string, with the parts divided by
    // bars. Comparing two such strings compares all the walks and finds at once, and a mismatch
    // shows which part went wrong.
    const auto reading = [](EventsSet& rs, const Order& order) {
        rs.SetCurrentIndex(QString::fromLatin1(order.index));
        QStringList seen;
        int steps = 0;
        // The counter is raised before the test, so at most seven ids are taken. Five rows fit,
        // and a walk in circles shows as a list that is too long.
        for (rs.MoveFirst(); !rs.IsEOF() && ++steps < kMostSteps; rs.MoveNext())
            seen << QString::number(rs.m_ID);
        seen << QStringLiteral("|");
        steps = 0;
        for (rs.MoveLast(); !rs.IsBOF() && ++steps < kMostSteps; rs.MovePrev())
            seen << QString::number(rs.m_ID);
        seen << QStringLiteral("|");
        steps = 0;
        for (bool on = rs.Seek(QStringLiteral(">="), order.seekKey); on && !rs.IsEOF() && ++steps < kMostSteps;
             rs.MoveNext())
            seen << QString::number(rs.m_ID);
        seen << QStringLiteral("|");
        steps = 0;
        // The condition leaves out row 3, whose Primary is 3; the others must come in the order of
        // the current index, since a find follows that order and not the order by ID.
        for (bool on = rs.FindFirst(QStringLiteral("[Primary] <> ?"), {3}); on && ++steps < kMostSteps;
             on = rs.FindNext(QStringLiteral("[Primary] <> ?"), {3}))
            seen << QString::number(rs.m_ID);
        seen << QStringLiteral("|");
        // Rows 2, 4 and 5 have sort dates below 25. The answer depends on the order: by
        // PrincipalKey, 2 4 5 1 3, the last of them is 5; by place, 5 4 2 1, it is 2.
        if (rs.FindLast(QStringLiteral("[Sort Date] < ?"), {25}))
            seen << QString::number(rs.m_ID);
        return seen.join(QLatin1Char(' '));
    };
    QStringList fresh;
    // A new set for each order, so none of these readings can be touched by what a set prepared
    // for another order. They are the standard for the set that is kept.
    for (const Order& order : orders) {
        EventsSet rs(&m_db);
        rs.Open();
        fresh << reading(rs, order);
    }
    // The orders differ, so a statement of one order read under another
    // shows.
    EXPECT_EQ(fresh.at(0), QStringLiteral("1 2 3 4 5 | 5 4 3 2 1 | 3 4 5 | 1 2 4 5 | 5"));
    EXPECT_EQ(fresh.at(1), QStringLiteral("2 4 5 1 3 | 3 1 5 4 2 | 5 1 3 | 2 4 5 1 | 5"));
    EXPECT_EQ(fresh.at(3), QStringLiteral("5 4 2 1 | 1 2 4 5 | 2 1 | 5 4 2 1 | 2"));

    EventsSet kept(&m_db);
    kept.Open();
    for (int round = 0; round < 3; ++round) {
        // With four orders, round 0 takes 0 1 2 3, round 1 takes 3 2 1 0, and round 2 takes 0 3 2
        // 1, from i * 3 modulo 4. Each order is thus entered from different neighbours.
        for (int i = 0; i < int(std::size(orders)); ++i) {
            // Each round takes the orders in another sequence.
            const int at = round == 1 ? int(std::size(orders)) - 1 - i : (i * (round + 1)) % int(std::size(orders));
            EXPECT_EQ(reading(kept, orders[at]), fresh.at(at)) << orders[at].index << " round " << round;
        }
    }
}

TEST_F(DbRecordsetTest, WalkingAnIndexWhileDeletingAndEditing)
{
    // Spreads ten rows over three values of Primary: 3, 6 and 9 go to 0; 1, 4, 7 and 10 go to 1;
    // 2, 5 and 8 go to 2.
    for (int i = 1; i <= 10; ++i)
        add(i % 3, i);
    EventsSet rs(&m_db);
    rs.Open();
    rs.SetCurrentIndex(QStringLiteral("PrincipalKey"));
    // Delete every row of Primary 1 while walking; edit the rows of Primary 2.
    QStringList seen;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        seen << key(rs);
        if (rs.m_Primary == 1) {
            // The row is gone and reading it is an error, but the set remembers the place, so the
            // MoveNext of the loop goes to the row that followed. No row is skipped or seen twice.
            rs.Delete();
            EXPECT_EQ(errorOf([&] { rs.GetFieldValue(QStringLiteral("Tag")); }), kDbErrNoCurrentRecord);
        } else if (rs.m_Primary == 2) {
            rs.Edit();
            // Tag is not part of PrincipalKey, so this edit leaves the row where it is in the
            // walk.
            rs.m_Tag = QStringLiteral("EDIT");
            rs.Update();
        }
    }
    EXPECT_EQ(seen, (QStringList{"0/3", "0/6", "0/9", "1/1", "1/4", "1/7", "1/10", "2/2", "2/5", "2/8"}));
    EXPECT_EQ(m_db.QueryValue(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = 'EDIT'")).toInt(), 3);
    rs.MoveFirst();
    EXPECT_EQ(walk(rs), (QStringList{"0/3", "0/6", "0/9", "2/2", "2/5", "2/8"}));
    EXPECT_EQ(rs.GetRecordCount(), 6);

    // An edit of the key moves the place with the row (as DAO does): the walk
    // goes on after the row's new place.
    ASSERT_TRUE(rs.Seek(QStringLiteral("="), {2, 5}));
    // Row 2/5 becomes 0/4, which lies between 0/3 and 0/6. The next step must reach 0/6; going on
    // from the old place would give 2/8.
    rs.Edit();
    rs.m_Primary = 0;
    rs.m_SortDate = 4;
    rs.Update();
    EXPECT_EQ(key(rs), QStringLiteral("0/4"));
    rs.MoveNext();
    EXPECT_EQ(key(rs), QStringLiteral("0/6"));
    // Changes keys behind the set's back. Rows 2/2 and 2/8 become 0/2 and 0/8, and the walk from
    // MoveFirst must find them in their new places.
    m_db.Execute(QStringLiteral("UPDATE [Events] SET [Primary] = 0 WHERE [Primary] = 2"));
    rs.MoveFirst();
    EXPECT_EQ(walk(rs), (QStringList{"0/2", "0/3", "0/4", "0/6", "0/8", "0/9"}));

    // Backwards with deletes: MovePrev goes to the row before the deleted one.
    rs.MoveLast();
    QStringList back;
    while (!rs.IsBOF()) {
        back << key(rs);
        // Deletes 8, 6, 4 and 2 while walking back, so neighbouring rows go one after the other
        // and the last one deleted is the first in the order. MovePrev must then end at BOF.
        if (rs.m_SortDate % 2 == 0)
            rs.Delete();
        rs.MovePrev();
    }
    EXPECT_EQ(back, (QStringList{"0/9", "0/8", "0/6", "0/4", "0/3", "0/2"}));
    rs.MoveFirst();
    EXPECT_EQ(walk(rs), (QStringList{"0/3", "0/9"}));
    // The walk has left the set at EOF. Reaching EOF is no error, but a further step on from there
    // is.
    EXPECT_EQ(errorOf([&] { rs.MoveNext(); }), kDbErrNoCurrentRecord);
}

// Walks in both directions over keys with NULLs at every level follow the
// index order, where NULL comes before every value.
TEST_F(DbRecordsetTest, WalksBothWaysOverNullsAtEveryKeyLevel)
{
    const QVariant null;
    // The IDs are 1 to 9 in this order. Nulls stand in the first column, the second, both, and in
    // the tag; repeats such as null/5 and 1/3 make the walk step between rows with equal keys.
    const QVariantList rows[] = {
        {2, 1, "b"}, {null, 5, null}, {1, null, "A"}, {null, null, "a"}, {1, 3, null},
        {2, null, "B"}, {null, 5, "c"}, {1, 3, "a"}, {3, 0, null},
    };
    for (const QVariantList& r : rows) {
        m_db.Execute(QStringLiteral("INSERT INTO [Events] ([Primary], [Sort Date], [Tag]) VALUES (?, ?, ?)"), r);
    }
    struct Case
    {
        const char* index;
        const char* orderBy;
    };
    // The engine's own sorting is the standard. Adding rowid fixes the order of equal keys, for an
    // index keeps its equal entries by rowid: of the two rows 1/3, ID 5 comes before ID 8.
    const Case cases[] = {
        {"PrincipalKey", "[Primary], [Sort Date], rowid"},
        {"Tag", "[Tag], rowid"},
        {"PrimaryKey", "[ID]"},
    };
    EventsSet rs(&m_db);
    rs.Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        QList<int> expected;
        {
            // The statement lives only in this block, so it is finished before the recordset
            // begins to walk.
            DbStatement stmt(m_db.Handle(), QStringLiteral("SELECT [ID] FROM [Events] ORDER BY ") + QLatin1String(c.orderBy));
            while (stmt.Step())
                expected << int(stmt.Int64(0));
        }
        rs.SetCurrentIndex(QString::fromUtf8(c.index));
        QList<int> forward;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            forward << rs.m_ID;
        EXPECT_EQ(forward, expected);
        QList<int> backward;
        // Puts each id in front, so a correct backward walk gives the same list as the forward one
        // and can be compared with it directly.
        for (rs.MoveLast(); !rs.IsBOF(); rs.MovePrev())
            backward.prepend(rs.m_ID);
        EXPECT_EQ(backward, expected);
        // From EOF and BOF the walk comes back in.
        rs.MoveLast();
        rs.MoveNext();
        ASSERT_TRUE(rs.IsEOF());
        rs.MovePrev();
        EXPECT_EQ(rs.m_ID, expected.last());
    }
    // Seeks below every value find the NULL keys only backwards.
    rs.SetCurrentIndex(QStringLiteral("Tag"));
    ASSERT_TRUE(rs.Seek(QStringLiteral("<"), {QStringLiteral("a")}));
    EXPECT_TRUE(rs.m_Tag.isEmpty());
    // "a" and "A" are equal keys, so the first of them by ID is found: row 3, whose tag is "A",
    // before row 4 with "a".
    ASSERT_TRUE(rs.Seek(QStringLiteral(">="), {QStringLiteral("a")}));
    EXPECT_EQ(rs.m_Tag, QStringLiteral("A"));
    rs.SetCurrentIndex(QStringLiteral("PrincipalKey"));
    // The rows before Primary 1 are null/null and two of null/5. Going backwards the nearest is a
    // null/5, hence the sort date of 5.
    ASSERT_TRUE(rs.Seek(QStringLiteral("<"), {1}));
    EXPECT_EQ(rs.m_Primary, NO_VALUE);
    EXPECT_EQ(rs.m_SortDate, 5);
    // Here the null is in the second column: 2/null comes right before where 2/0 would stand, so
    // the seek stays within Primary 2.
    ASSERT_TRUE(rs.Seek(QStringLiteral("<"), {2, 0}));
    EXPECT_EQ(rs.m_Primary, 2);
    EXPECT_EQ(rs.m_SortDate, NO_VALUE);
}

TEST_F(DbRecordsetTest, LongMovesLandWhereSingleStepsDo)
{
    // Keys with nulls at each level and repeated keys: a move of n rows ends
    // on the row n single steps reach, or at EOF past the last row.
    const QVariant null;
    // Eleven rows, with 1/3 held by three of them and 2/1 by two, so a jump can start, pass or end
    // among equal keys.
    const QVariantList rows[] = {
        {2, 1, "b"}, {null, 5, null}, {1, null, "A"}, {null, null, "a"}, {1, 3, null}, {2, null, "B"},
        {null, 5, "c"}, {1, 3, "a"}, {3, 0, null}, {1, 3, "a"}, {2, 1, "b"},
    };
    for (const QVariantList& r : rows)
        m_db.Execute(QStringLiteral("INSERT INTO [Events] ([Primary], [Sort Date], [Tag]) VALUES (?, ?, ?)"), r);
    EventsSet rs(&m_db);
    rs.Open();
    for (const char* index : {"PrincipalKey", "Tag", "PrimaryKey"}) {
        SCOPED_TRACE(index);
        rs.SetCurrentIndex(QString::fromUtf8(index));
        QList<int> order;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            order << rs.m_ID;
        ASSERT_EQ(order.size(), int(std::size(rows)));
        for (int start = 0; start < order.size(); ++start) {
            // Tries short steps, steps within the table and steps beyond it. From the first row,
            // 10 lands exactly on the last of eleven rows, 11 just past it, and 40 far past it.
            for (int n : {1, 2, 3, 5, 8, 10, 11, 40}) {
                rs.MoveFirst();
                // The set is brought to its starting row by a single Move too, and the check below
                // makes sure of that row before the move under test.
                if (start > 0)
                    rs.Move(start);
                ASSERT_EQ(rs.m_ID, order[start]);
                rs.Move(n);
                // From start 3, a move of 5 ends on index 8, while a move of 8 gives 11, which is
                // no row, so EOF is expected.
                if (start + n < order.size()) {
                    EXPECT_FALSE(rs.IsEOF()) << start << "+" << n;
                    EXPECT_EQ(rs.m_ID, order[start + n]) << start << "+" << n;
                } else {
                    EXPECT_TRUE(rs.IsEOF()) << start << "+" << n;
                }
            }
        }
    }
}

TEST_F(DbRecordsetTest, IgnoreNullsIndexHoldsOnlyRowsWithKey)
{
    add(1, 1);
    add(1, 2);
    // Gives only row 2 a place. Row 1 keeps its NULL, is not in PlaceKey, and so cannot be reached
    // while that index is current.
    m_db.Execute(QStringLiteral("UPDATE [Events] SET [Place Name] = 'Paris' WHERE [ID] = 2"));
    EventsSet rs(&m_db);
    rs.Open();
    rs.SetCurrentIndex(QStringLiteral("PlaceKey"));
    EXPECT_EQ(walk(rs), QStringList{"1/2"});
}

TEST_F(DbRecordsetTest, BookmarksSurviveEditsAndLastModifiedNamesNewRow)
{
    add(5, 50);
    add(6, 60);
    EventsSet rs(&m_db);
    rs.Open();
    rs.SetCurrentIndex(QStringLiteral("PrincipalKey"));
    rs.MoveLast();
    // Taken on row 6/60, then kept while that row's key changes. It must name the row itself and
    // not its place or its key, or it would lead to 5/50 afterwards.
    const DbBookmark mark = rs.GetBookmark();
    rs.Edit();
    rs.m_Primary = 1; // now first in the order
    rs.Update();
    rs.MoveLast();
    EXPECT_EQ(rs.m_Primary, 5);
    rs.SetBookmark(mark);
    EXPECT_EQ(key(rs), QStringLiteral("1/60"));

    rs.AddNew();
    rs.m_Primary = 9;
    rs.m_SortDate = 90;
    rs.Update();
    EXPECT_EQ(key(rs), QStringLiteral("1/60")); // the row current before AddNew
    // Update after AddNew does not move to the new row, so a caller that wants it must go there by
    // this bookmark.
    rs.SetBookmark(rs.GetLastModifiedBookmark());
    EXPECT_EQ(key(rs), QStringLiteral("9/90"));
    EXPECT_EQ(rs.GetRecordCount(), 3);
    const DbBookmark added = rs.GetBookmark();
    rs.Delete();
    // A bookmark outlives its row as a value, but setting it once the row is deleted raises an
    // error instead of landing on a neighbour.
    EXPECT_EQ(errorOf([&] { rs.SetBookmark(added); }), 3159);
}

TEST_F(DbRecordsetTest, NullLongEmptyTextAndTypesRoundTrip)
{
    EventsSet rs(&m_db);
    rs.Open();
    // With no rows the set is at both ends at once. That is how a caller recognises an empty set.
    EXPECT_TRUE(rs.IsBOF() && rs.IsEOF());
    rs.AddNew();
    EXPECT_EQ(rs.GetEditMode(), dbEditAdd);
    rs.m_Primary = 7;
    rs.m_SortDate = NO_VALUE; // stays null
    rs.m_Tag = QString();          // empty text: stored as NULL
    rs.m_Place = QStringLiteral("Zürich");
    // Lies above 127, so a byte handled as signed on the way in or out would come back changed.
    rs.m_Class = 200;
    rs.m_Private = true;
    rs.m_Weight = 2.5;
    rs.m_ChangeDate = DbDateTime::FromDateTime(QDateTime(QDate(2024, 2, 29), QTime(18, 30)));
    rs.m_Marks = QByteArray("\x00\x01\x02", 3);
    rs.Update();
    EXPECT_EQ(rs.GetEditMode(), dbEditNone);
    const QVariantList row = m_db.Query(QStringLiteral(
        "SELECT [Sort Date], [Tag], typeof([Private]), [Private], [Change Date], [Class], [Place Name] FROM [Events]")).value(0);
    EXPECT_TRUE(row[0].isNull());
    EXPECT_TRUE(row[1].isNull());
    EXPECT_EQ(row[2].toString(), QStringLiteral("integer"));
    EXPECT_EQ(row[3].toInt(), 1);
    // Dates are stored as a count of days with the time as a fraction: 18:30 is 18.5 hours of 24,
    // added to the day number 45351.
    EXPECT_DOUBLE_EQ(row[4].toDouble(), 45351.0 + 18.5 / 24.0);
    EXPECT_EQ(row[5].toInt(), 200);
    EXPECT_EQ(row[6].toString(), QStringLiteral("Zürich"));

    rs.MoveFirst();
    EXPECT_EQ(rs.m_SortDate, NO_VALUE);
    EXPECT_TRUE(rs.IsFieldNull(&rs.m_SortDate));
    EXPECT_TRUE(rs.m_Tag.isEmpty());
    EXPECT_TRUE(rs.IsFieldNull(&rs.m_Tag));
    EXPECT_FALSE(rs.GetFieldValue(QStringLiteral("[Sort Date]")).isValid());
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("Change Date")).toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(18, 30)));
    // Names are taken with or without brackets, and here in another case than the column was
    // declared with.
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("private")).toBool(), true);
    EXPECT_EQ(rs.m_Marks, QByteArray("\x00\x01\x02", 3));

    // Members assigned directly count as changed; SetFieldNull writes NULL.
    rs.Edit();
    rs.m_SortDate = 1999;
    rs.SetFieldNull(&rs.m_Place);
    // No call has marked the sort date as changed: the member differs from the value loaded, and
    // that alone makes it dirty. The weight was not touched and stays clean.
    EXPECT_TRUE(rs.IsFieldDirty(&rs.m_SortDate));
    EXPECT_FALSE(rs.IsFieldDirty(&rs.m_Weight));
    rs.Update();
    EXPECT_EQ(m_db.QueryValue(QStringLiteral("SELECT [Sort Date] FROM [Events]")).toInt(), 1999);
    EXPECT_TRUE(m_db.QueryValue(QStringLiteral("SELECT [Place Name] FROM [Events]")).isNull());
    rs.Edit();
    // The column now holds 1999, so this shows NO_VALUE clearing a stored number and not merely
    // leaving a NULL in place.
    rs.m_SortDate = NO_VALUE;
    rs.Update();
    EXPECT_TRUE(m_db.QueryValue(QStringLiteral("SELECT [Sort Date] FROM [Events]")).isNull());

    // Unbound access by name through SetFieldValue.
    rs.Edit();
    rs.SetFieldValue(QStringLiteral("Tag"), QStringLiteral("CHR"));
    // An invalid QVariant is the way to write NULL by name, as SetFieldNull is for a bound member.
    rs.SetFieldValue(QStringLiteral("Change Date"), QVariant());
    rs.Update();
    EXPECT_EQ(m_db.QueryValue(QStringLiteral("SELECT [Tag] FROM [Events]")).toString(), QStringLiteral("CHR"));
    EXPECT_TRUE(m_db.QueryValue(QStringLiteral("SELECT [Change Date] FROM [Events]")).isNull());
    rs.Edit();
    rs.m_Tag.clear();
    // Gives up the edit and brings the members back to the loaded values, so the cleared tag reads
    // CHR again.
    rs.CancelUpdate();
    EXPECT_EQ(rs.m_Tag, QStringLiteral("CHR"));
}

TEST_F(DbRecordsetTest, TextLimitAndEditModeErrors)
{
    EventsSet rs(&m_db);
    rs.Open();
    EXPECT_EQ(errorOf([&] { rs.Update(); }), kDbErrUpdateWithoutEdit);
    // On an empty table there is no row to edit and none to move to. MoveFirst raises the error
    // too, so a caller must check for an empty set before using it.
    EXPECT_EQ(errorOf([&] { rs.Edit(); }), kDbErrNoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.MoveFirst(); }), kDbErrNoCurrentRecord);
    rs.AddNew();
    rs.m_Tag = QStringLiteral("ABCDEFGHI"); // Text(8)
    EXPECT_EQ(errorOf([&] { rs.Update(); }), kDbErrTextTooLong);
    // A refused Update leaves the add pending with its values. The tag can be corrected and Update
    // called again, without another AddNew.
    EXPECT_EQ(rs.GetEditMode(), dbEditAdd); // still adding: nothing written
    EXPECT_EQ(m_db.QueryValue(QStringLiteral("SELECT count(*) FROM [Events]")).toInt(), 0);
    // The limit counts characters and not stored bytes, so this text of exactly eight fits.
    rs.m_Tag = QStringLiteral("ÄÖÜßÄÖÜß"); // 8 characters, 16 bytes in UTF-8
    rs.Update();
    EXPECT_EQ(m_db.QueryValue(QStringLiteral("SELECT [Tag] FROM [Events]")).toString(), QStringLiteral("ÄÖÜßÄÖÜß"));
    EXPECT_EQ(m_db.QueryValue(QStringLiteral("SELECT [Primary] FROM [Events]")).toInt(), 0); // the default
}

TEST_F(DbRecordsetTest, PrimaryKeyErrorsOnTableWithoutId)
{
    // A plain DbRecordset binds no members, so the columns are read and written by name only.
    DbRecordset rs(&m_db);
    rs.Open(dbOpenTable, QStringLiteral("[Links]"));
    EXPECT_EQ(rs.GetCurrentIndex(), QStringLiteral("PrimaryKey"));
    rs.AddNew();
    rs.SetFieldValue(QStringLiteral("Ref Type"), QStringLiteral("I"));
    rs.SetFieldValue(QStringLiteral("Ref"), 4);
    // Contact Ref has not been given, and a unique index named PrimaryKey refuses a null in its
    // key. The add stays open, so supplying the one missing value below is enough to complete it.
    EXPECT_EQ(errorOf([&] { rs.Update(); }), kDbErrNullKey);
    rs.SetFieldValue(QStringLiteral("Contact Ref"), 1);
    rs.Update();
    rs.AddNew();
    rs.SetFieldValue(QStringLiteral("Ref Type"), QStringLiteral("I"));
    rs.SetFieldValue(QStringLiteral("Ref"), 4);
    rs.SetFieldValue(QStringLiteral("Contact Ref"), 1);
    // The key I/4/1 is already stored. CancelUpdate then drops the pending row; otherwise the set
    // would still be adding.
    EXPECT_EQ(errorOf([&] { rs.Update(); }), kDbErrDuplicateKey);
    rs.CancelUpdate();
    EXPECT_EQ(errorOf([&] { rs.GetFieldValue(QStringLiteral("Nope")); }), kDbErrItemNotFound);
    // Gives two of the three key columns, and the first row that matches them is found.
    ASSERT_TRUE(rs.Seek(QStringLiteral("="), {QStringLiteral("I"), 4}));
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("Contact Ref")).toInt(), 1);
    DbRecordset missing(&m_db);
    EXPECT_EQ(errorOf([&] { missing.Open(dbOpenTable, QStringLiteral("[Nothing]")); }), kDbErrItemNotFound);
}

TEST_F(DbRecordsetTest, DynasetFindsWithBoundParameters)
{
    // Odd numbers get Primary 1, and multiples of 3 get DEAT. The query below thus sees 70 BIRT,
    // 50 BIRT, 30 DEAT and 10 BIRT, in that order.
    for (int i = 1; i <= 8; ++i)
        add(i % 2, i * 10, i % 3 == 0 ? QStringLiteral("DEAT") : QStringLiteral("BIRT"));
    EventsSet rs(&m_db);
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [Events] WHERE [Primary] = ? ORDER BY [Sort Date] DESC"), {1});
    EXPECT_EQ(rs.GetType(), dbOpenDynaset);
    EXPECT_TRUE(rs.CanUpdate());
    EXPECT_EQ(rs.GetRecordCount(), 4); // 70 50 30 10
    const QString cond = QStringLiteral("[Tag] = ? AND [Sort Date] < ?");
    ASSERT_TRUE(rs.FindFirst(QStringLiteral("[Sort Date] < ?"), {60}));
    EXPECT_EQ(rs.m_SortDate, 50);
    ASSERT_TRUE(rs.FindNext(QStringLiteral("[Sort Date] < ?"), {60}));
    EXPECT_EQ(rs.m_SortDate, 30);
    EXPECT_TRUE(rs.FindNext(QStringLiteral("[Sort Date] < ?"), {60}));
    // The row with 10 was the last match. The find reports false and stays on that row, unlike a
    // failed Seek, which ends at EOF.
    EXPECT_FALSE(rs.FindNext(QStringLiteral("[Sort Date] < ?"), {60}));
    EXPECT_EQ(rs.m_SortDate, 10); // a failed find leaves the position
    ASSERT_TRUE(rs.FindLast(QStringLiteral("[Tag] = ?"), {QStringLiteral("BIRT")}));
    EXPECT_EQ(rs.m_SortDate, 10);
    // Going back from 10, the row with 30 is DEAT and is passed over, so the next BIRT is 50.
    ASSERT_TRUE(rs.FindPrev(QStringLiteral("[Tag] = ?"), {QStringLiteral("BIRT")}));
    EXPECT_EQ(rs.m_SortDate, 50);
    // The text holds a quote and a condition that would be true for each row if it became part of
    // the SQL. Bound as a parameter it is only compared with the tags, and as each sort date is
    // below 100, the tag alone makes the find fail.
    const QString hostile = QStringLiteral("x' OR 1=1 --");
    EXPECT_FALSE(rs.FindFirst(cond, {hostile, 100}));

    // Edits through the dynaset; rows deleted elsewhere are skipped.
    rs.MoveFirst();
    rs.Edit();
    rs.m_Tag = QStringLiteral("CHR");
    rs.Update();
    EXPECT_EQ(m_db.QueryValue(QStringLiteral("SELECT [Tag] FROM [Events] WHERE [Sort Date] = 70")).toString(), QStringLiteral("CHR"));
    m_db.Execute(QStringLiteral("DELETE FROM [Events] WHERE [Sort Date] = 50"));
    rs.MoveNext();
    EXPECT_EQ(rs.m_SortDate, 30);
    // The set skipped the deleted row while walking; running the query again gives a list of the
    // three that remain: 70, 30 and 10.
    rs.Requery();
    EXPECT_EQ(rs.GetRecordCount(), 3);

    // A join or an aggregate is a read-only snapshot.
    DbRecordset counts(&m_db);
    // Asks for a dynaset, but a grouped row stands for no single stored row, so the set opens as a
    // snapshot and Edit is refused. A caller should check GetType or CanUpdate and not rely on the
    // type it asked for.
    counts.Open(dbOpenDynaset, QStringLiteral("SELECT [Primary], count(*) AS [N] FROM [Events] GROUP BY [Primary] ORDER BY [Primary]"));
    EXPECT_EQ(counts.GetType(), dbOpenSnapshot);
    EXPECT_FALSE(counts.CanUpdate());
    EXPECT_EQ(counts.GetRecordCount(), 2);
    // A find works on the columns of the result, the alias N included. Primary 0 has four rows
    // (20, 40, 60, 80) and Primary 1 has three left.
    ASSERT_TRUE(counts.FindFirst(QStringLiteral("[N] = ?"), {4}));
    EXPECT_EQ(counts.GetFieldValue(QStringLiteral("Primary")).toInt(), 0);
    EXPECT_EQ(errorOf([&] { counts.Edit(); }), kDbErrNotUpdatable);
}

TEST_F(DbRecordsetTest, RecordCountsFollowDeletesAndInsertsAfterAFirstCount)
{
    for (int i = 1; i <= 5; ++i)
        add(1, i * 10);
    // A dynaset: a row deleted through the set leaves the count at once.
    EventsSet dynaset(&m_db);
    dynaset.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [Events] WHERE [Sort Date] >= ? ORDER BY [Sort Date]"), {20});
    EXPECT_EQ(dynaset.GetRecordCount(), 4);
    // Moves to 30, so the row deleted is in the middle. The count drops from 4 to 3, and the next
    // step must reach 40.
    dynaset.MoveNext(); // 30
    dynaset.Delete();
    EXPECT_EQ(dynaset.GetRecordCount(), 3);
    dynaset.MoveNext();
    EXPECT_EQ(dynaset.m_SortDate, 40);
    dynaset.MoveFirst();
    EXPECT_EQ(walk(dynaset), (QStringList {QStringLiteral("1/20"), QStringLiteral("1/40"), QStringLiteral("1/50")}));
    EXPECT_EQ(m_db.QueryValue(QStringLiteral("SELECT count(*) FROM [Events]")).toInt(), 4);

    // A table: the count taken first follows inserts and deletes made later,
    // through the set and beside it.
    EventsSet table(&m_db);
    table.Open();
    // Counting once before any change matters here: a count kept from this call would be wrong
    // after each of the inserts and deletes below.
    EXPECT_EQ(table.GetRecordCount(), 4);
    table.AddNew();
    table.m_Primary = 2;
    table.Update();
    EXPECT_EQ(table.GetRecordCount(), 5);
    // From 5 rows, two inserts by SQL make 7, a Delete through the set makes 6, and removing
    // Primary 3 by SQL makes 4.
    add(3, 60);
    add(3, 70);
    EXPECT_EQ(table.GetRecordCount(), 7);
    table.MoveFirst();
    table.Delete();
    EXPECT_EQ(table.GetRecordCount(), 6);
    m_db.Execute(QStringLiteral("DELETE FROM [Events] WHERE [Primary] = 3"));
    EXPECT_EQ(table.GetRecordCount(), 4);
    EXPECT_EQ(table.GetRecordCount(), 4); // asked again: the same
}

TEST_F(DbRecordsetTest, ASnapshotsBookmarksNameEveryRowUpToTheLast)
{
    // Sorted by date downwards the snapshot reads 3/30, 2/20, 1/10, the reverse of the order of
    // insertion, so a bookmark cannot pass for a position in the table.
    for (int i = 1; i <= 3; ++i)
        add(i, i * 10);
    EventsSet rs(&m_db);
    rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [Events] ORDER BY [Sort Date] DESC"));
    ASSERT_EQ(rs.GetType(), dbOpenSnapshot);
    rs.MoveLast();
    ASSERT_EQ(rs.m_SortDate, 10);
    const DbBookmark last = rs.GetBookmark();
    rs.MoveFirst();
    const DbBookmark first = rs.GetBookmark();
    rs.MoveNext();
    const DbBookmark middle = rs.GetBookmark();
    EXPECT_NE(first, middle);
    EXPECT_NE(middle, last);
    // Going back to the last row is the edge case: the set must stand on it, with a row to read,
    // and not be at EOF.
    rs.SetBookmark(last);
    EXPECT_EQ(key(rs), QStringLiteral("1/10"));
    EXPECT_FALSE(rs.IsEOF());
    rs.MovePrev();
    EXPECT_EQ(key(rs), QStringLiteral("2/20"));
    rs.SetBookmark(first);
    EXPECT_EQ(key(rs), QStringLiteral("3/30"));
    rs.SetBookmark(middle);
    EXPECT_EQ(key(rs), QStringLiteral("2/20"));
    // Past the last row, and no bookmark, are not bookmarks.
    EXPECT_EQ(errorOf([&] { rs.SetBookmark(last + 1); }), 3159);
    // Zero stands for no bookmark, so it must be refused and not be taken as the first row.
    EXPECT_EQ(errorOf([&] { rs.SetBookmark(0); }), 3159);
}

TEST_F(DbRecordsetTest, AnEmptyTextIsWrittenAsNullOnAddAndOnEdit)
{
    EventsSet rs(&m_db);
    rs.Open();
    rs.AddNew();
    rs.m_Primary = 1;
    rs.m_Tag = QStringLiteral("");   // empty, not null
    rs.m_Place = QStringLiteral(""); // a column with an index that leaves out nulls
    rs.Update();
    rs.AddNew();
    rs.m_Primary = 2;
    rs.m_Tag = QStringLiteral("BIRT");
    rs.m_Place = QStringLiteral("Bergen");
    rs.Update();
    EXPECT_EQ(m_db.QueryValue(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] IS NULL AND [Place Name] IS NULL "
                                             "AND [Primary] = 1")).toInt(), 1);
    // Looks for empty strings directly, since a stored '' and a NULL would both read back as an
    // empty member.
    EXPECT_EQ(m_db.QueryValue(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = '' OR [Place Name] = ''")).toInt(), 0);

    // Emptying a stored text on edit writes NULL too; the other row keeps its texts.
    ASSERT_TRUE(rs.FindFirst(QStringLiteral("[Primary] = ?"), {2}));
    rs.Edit();
    rs.m_Place = QStringLiteral("");
    rs.Update();
    const QVariantList edited = m_db.Query(QStringLiteral("SELECT [Tag], [Place Name] FROM [Events] WHERE [Primary] = 2")).value(0);
    EXPECT_EQ(edited.value(0).toString(), QStringLiteral("BIRT"));
    EXPECT_TRUE(edited.value(1).isNull());
    // PlaceKey holds only rows whose place is not NULL, so an empty text kept as '' would stay in
    // that index and count here.
    EXPECT_EQ(m_db.QueryValue(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Place Name] IS NOT NULL")).toInt(), 0);
    // Setting a value by name needs Edit or AddNew first. The check after it confirms that the
    // refused call changed nothing in the table.
    EXPECT_EQ(errorOf([&] { rs.SetFieldValue(QStringLiteral("Tag"), QString()); }), 3020); // without Edit
    EXPECT_EQ(m_db.QueryValue(QStringLiteral("SELECT [Tag] FROM [Events] WHERE [Primary] = 2")).toString(),
        QStringLiteral("BIRT"));
}

TEST_F(DbRecordsetTest, CloseOfDatabaseClosesRecordsets)
{
    add(1, 1);
    EventsSet rs(&m_db);
    rs.Open();
    EXPECT_TRUE(rs.IsOpen());
    // The recordset is still in scope and has not been closed itself, so only the database can
    // have told it to close.
    m_db.Close();
    EXPECT_FALSE(rs.IsOpen());
}

// The setters find each bound member's column by its address, the first
// and the last bound as well as those between; an address bound to no
// column is refused.
TEST_F(DbRecordsetTest, EveryBoundMemberIsFoundByItsAddress)
{
    EventsSet rs(&m_db);
    rs.Open(dbOpenTable);
    rs.AddNew();
    // Listed in the order they are bound, from the first to the last, so the look-up by address is
    // tried at both ends of the range.
    const void* members[] = {&rs.m_ID, &rs.m_Primary, &rs.m_SortDate, &rs.m_Tag, &rs.m_Place, &rs.m_Class,
        &rs.m_Private, &rs.m_Weight, &rs.m_ChangeDate, &rs.m_Marks};
    for (const void* member : members) {
        // Tested before each flag is set, which also shows that marking the members before it did
        // not mark this one.
        EXPECT_FALSE(rs.IsFieldDirty(member));
        rs.SetFieldDirty(member);
        EXPECT_TRUE(rs.IsFieldDirty(member));
    }
    rs.CancelUpdate();
    rs.AddNew();
    // Gives the ID outright; the stored 7 shows that an assigned value takes the place of the
    // automatic number, which would have been 1 in this empty table.
    rs.m_ID = 7;
    rs.m_Primary = 3;
    rs.m_Tag = QStringLiteral("BIRT");
    // The member holds BIRT, yet NULL must be written: the forced null wins over the value
    // assigned just before.
    rs.SetFieldNull(&rs.m_Tag);
    EXPECT_TRUE(rs.IsFieldNull(&rs.m_Tag));
    EXPECT_FALSE(rs.IsFieldNull(&rs.m_ID));
    EXPECT_FALSE(rs.IsFieldNull(&rs.m_Primary));
    rs.Update();
    EXPECT_EQ(m_db.QueryValue(QStringLiteral("SELECT [ID] || '|' || [Primary] || '|' || typeof([Tag]) FROM [Events]"))
                  .toString(),
        QStringLiteral("7|3|null"));
    // A local variable of the same type as the long members, so that only its address can give it
    // away as unbound.
    qint32 unbound = 0;
    EXPECT_EQ(errorOf([&] { rs.IsFieldNull(&unbound); }), kDbErrItemNotFound);
    EXPECT_EQ(errorOf([&] { rs.SetFieldDirty(&unbound); }), kDbErrItemNotFound);
}

} // namespace

namespace {

// One column whose cells keep whatever storage class they were given.
class MixedTextSet : public DbRecordset
{
public:
    using DbRecordset::DbRecordset;
    // Both Mixed sets open the same table, one binding [Stored] as text and the other as bytes, so
    // one cell can be read both ways.
    QString GetDefaultSQL() const override { return QStringLiteral("[Mixed]"); }
    void DoFieldExchange(DbFieldExchange& fx) override
    {
        fx.Long(QStringLiteral("[ID]"), m_ID);
        fx.Text(QStringLiteral("[Stored]"), m_Text);
    }
    qint32 m_ID = 0;
    QString m_Text;
};

// The counterpart of MixedTextSet: the same rows and the same column, with [Stored] bound to a
// byte array.
class MixedBytesSet : public DbRecordset
{
public:
    using DbRecordset::DbRecordset;
    QString GetDefaultSQL() const override { return QStringLiteral("[Mixed]"); }
    void DoFieldExchange(DbFieldExchange& fx) override
    {
        fx.Long(QStringLiteral("[ID]"), m_ID);
        fx.Binary(QStringLiteral("[Stored]"), m_Bytes);
    }
    qint32 m_ID = 0;
    QByteArray m_Bytes;
};

} // namespace

// A cell of each storage class in one column reads the same through a
// statement's column and a recordset's text or bytes member: NULL as null
// text, bytes and value; a number as its digits; a text beyond the first
// plane whole; bytes as they are stored, or as UTF-8 where read as text.
TEST_F(DbRecordsetTest, EveryStorageClassInOneColumnReadsAlikeThroughStatementsAndRecordsets)
{
    // The declared type gives the column BLOB affinity in SQLite, so nothing is converted on
    // insert: 42 stays an integer and '12' stays text. A TEXT column would have turned the numbers
    // into text.
    m_db.Execute(QStringLiteral("CREATE TABLE [Mixed] ([ID] INTEGER PRIMARY KEY, [Stored] LONGBLOB)"));
    struct Case
    {
        // Written into the INSERT as it stands and not bound, so the form of the literal decides
        // the storage class.
        const char* stored; // an SQL literal
        int type;           // the value's QMetaType, Unknown for NULL
        const char* text;   // nullptr: a null text
        QByteArray bytes;
    };
    const QByteArray clef = QByteArray("\xF0\x9D\x84\x9E clef");
    // The two empty cases differ: NULL gives a null text, while '' gives a text that is empty but
    // not null; both give null bytes. The last case has no text here because its bytes are not
    // valid UTF-8, and its expected text is worked out in the loop.
    const Case cases[] = {
        {"NULL", QMetaType::UnknownType, nullptr, QByteArray()},
        {"42", QMetaType::LongLong, "42", QByteArray("42")},
        {"-2.5", QMetaType::Double, "-2.5", QByteArray("-2.5")},
        {"'12'", QMetaType::QString, "12", QByteArray("12")},
        {"'\xF0\x9D\x84\x9E clef'", QMetaType::QString, "\xF0\x9D\x84\x9E clef", clef},
        {"''", QMetaType::QString, "", QByteArray()},
        {"X'41C3A4'", QMetaType::QByteArray, "A\xC3\xA4", QByteArray("A\xC3\xA4")},
        {"X'00FF41'", QMetaType::QByteArray, nullptr, QByteArray("\x00\xFF\x41", 3)},
    };
    // The IDs are set to i + 1, so case 0 is row 1, and the loop below can fetch each case by that
    // number.
    for (size_t i = 0; i < std::size(cases); ++i)
        m_db.Execute(QStringLiteral("INSERT INTO [Mixed] ([ID], [Stored]) VALUES (%1, %2)")
                         .arg(i + 1)
                         .arg(QString::fromUtf8(cases[i].stored)));
    MixedTextSet texts(&m_db);
    texts.Open();
    MixedBytesSet bytes(&m_db);
    bytes.Open();
    DbStatement& stmt = m_db.CachedStatement(QStringLiteral("SELECT [Stored] FROM [Mixed] WHERE [ID] = ?"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.stored);
        // Bytes that are not UTF-8 read as text as the decoder makes them.
        const QString text = c.text ? QString::fromUtf8(c.text)
            : c.type == QMetaType::QByteArray ? QString::fromUtf8(c.bytes)
                                              : QString();
        // The one cached statement serves all the cases, and SQLite accepts new parameters only
        // once a statement that has been stepped is reset.
        stmt.Reset();
        stmt.BindAll({int(i + 1)});
        ASSERT_TRUE(stmt.Step());
        // The storage class first: reading a value as text or bytes
        // converts it in the engine.
        EXPECT_EQ(stmt.IsNull(0), c.type == QMetaType::UnknownType);
        const QVariant value = stmt.Value(0);
        EXPECT_EQ(value.typeId(), c.type);
        switch (c.type) {
        case QMetaType::LongLong: EXPECT_EQ(value.toLongLong(), 42); break;
        case QMetaType::Double: EXPECT_EQ(value.toDouble(), -2.5); break;
        case QMetaType::QString: EXPECT_EQ(value.toString(), text); break;
        case QMetaType::QByteArray: EXPECT_EQ(value.toByteArray(), c.bytes); break;
        default: break;
        }
        // Reads the same cell as bytes and then as text, whatever its class: the integer 42 must
        // give the two bytes of its digits.
        EXPECT_EQ(stmt.Blob(0), c.bytes);
        EXPECT_EQ(stmt.Text(0), text);
        // Comparing texts does not tell null from empty, so this is the check that separates NULL
        // from ''.
        EXPECT_EQ(stmt.Text(0).isNull(), c.type == QMetaType::UnknownType);
        // Ends the read before the recordsets are used, so the statement does not stay open on its
        // row.
        stmt.Reset();

        ASSERT_TRUE(texts.Seek(QStringLiteral("="), {int(i + 1)}));
        EXPECT_EQ(texts.m_Text, text);
        EXPECT_EQ(texts.IsFieldNull(&texts.m_Text), c.type == QMetaType::UnknownType);
        ASSERT_TRUE(bytes.Seek(QStringLiteral("="), {int(i + 1)}));
        EXPECT_EQ(bytes.m_Bytes, c.bytes);
        // Equality treats null and empty byte arrays alike, so nullness is compared on its own;
        // both NULL and '' are expected to give null bytes.
        EXPECT_EQ(bytes.m_Bytes.isNull(), c.bytes.isNull());
    }
}
