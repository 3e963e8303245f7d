// The event picker's query: one person's events or all, a typed tag prefix
// taken literally, a type, a place with the places below it, a date.
#include "individuals/EventPickQuery.h"

#include "foundation/SortDate.h"
#include "model/FamilyDbFixture.h"

#include <gtest/gtest.h>

namespace {

// Runs FindPickableEvents over a small set of places and events and compares the ids it returns.
// SetUp writes the rows, and Find hands a default filter to the test's lambda, which changes a few
// fields before the query runs. The results are ordered lists, so an expectation checks the
// sorting along with the filtering. The expected ids follow from the rows in SetUp, and a row
// changed or added there shifts the expectations of both tests.
class EventPickQueryTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        // England (1) > Kent (2) > Hythe (3); York (4) elsewhere.
        const struct
        {
            int id;
            int parent;
            const char* name;
        } places[] = {{1, 0, "England"}, {2, 1, "Kent"}, {3, 2, "Hythe"}, {4, 0, "York"}};
        for (const auto& p : places) {
            db->Execute(QStringLiteral("INSERT INTO [Places] ([ID], [Type]) VALUES (?, 0)"), {p.id});
            // A name row takes the number of its place, so 3 means Hythe in both tables. Kent and
            // Hythe both get level 2, so their nesting shows in [Parent ID] alone.
            db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Flags], [Name])"
                                       " VALUES (?, ?, ?, ?, 1, ?)"),
                {p.id, p.id, p.parent ? 2 : 1, p.parent, QString::fromLatin1(p.name)});
        }
        const struct
        {
            int id;
            const char* tag;
            int primary;
            int spouse;
            int year;
            int place;
        } events[] = {{1, "BIRT", 5, 0, 1850, 3}, {2, "MARR", 5, 6, 1875, 2}, {3, "MARB", 5, 6, 1874, 4},
            {4, "DEAT", 5, 0, 1920, 1}, {5, "BIRT", 6, 0, 1852, 4}, {6, "MA%R", 7, 0, 0, 0}};
        for (const auto& e : events) {
            // Event 6 has year 0 and is stored with a plain 0 as its sort date, not a value from
            // MakeSortDate.
            db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other], [Sort Date], [Place])"
                                       " VALUES (?, ?, ?, ?, 0, ?, ?)"),
                {e.id, QString::fromLatin1(e.tag), e.primary, e.spouse, e.year ? MakeSortDate(e.year, 0, 0, 2) : 0, e.place});
        }
    }
    QList<int> Find(const std::function<void(EventPickFilter&)>& set)
    {
        EventPickFilter filter;
        set(filter);
        return FindPickableEvents(*db, filter);
    }
};

} // namespace

TEST_F(EventPickQueryTest, EachFilterNarrowsTheEvents)
{
    EXPECT_EQ(Find([](EventPickFilter&) {}), (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Find([](EventPickFilter& f) { f.individual = 6; }), (QList<int>{2, 3, 5})) << "as spouse too";
    EXPECT_EQ(Find([](EventPickFilter& f) { f.tagPrefix = QStringLiteral("MAR"); }), (QList<int>{2, 3}));
    // LIKE's own characters in the typed text are matched as themselves.
    EXPECT_EQ(Find([](EventPickFilter& f) { f.tagPrefix = QStringLiteral("MA%"); }), (QList<int>{6}));
    // As a LIKE pattern the underscore would let M_R match MARR and MARB; taken literally it
    // begins no tag.
    EXPECT_EQ(Find([](EventPickFilter& f) { f.tagPrefix = QStringLiteral("M_R"); }), QList<int>{});
    EXPECT_EQ(Find([](EventPickFilter& f) { f.tagPrefix = QStringLiteral("'; DROP TABLE Events; --"); }), QList<int>{});
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Events]")).toInt(), 6);
    EXPECT_EQ(Find([](EventPickFilter& f) { f.idText = QStringLiteral("4"); f.tagPrefix = QStringLiteral("X"); }),
        QList<int>{4})
        << "an id wins over the name filter";
    EXPECT_EQ(Find([](EventPickFilter& f) { f.tag = QStringLiteral("BIRT"); }), (QList<int>{1, 5}));
    // A place takes the places below it.
    EXPECT_EQ(Find([](EventPickFilter& f) { f.placeName = 1; }), (QList<int>{1, 2, 4}));
    // The search goes down and not up: Kent brings its own event 2 and Hythe's event 1, but not
    // event 4, which is placed in England.
    EXPECT_EQ(Find([](EventPickFilter& f) { f.placeName = 2; }), (QList<int>{1, 2}));
    EXPECT_EQ(Find([](EventPickFilter& f) { f.placeName = 4; }), (QList<int>{3, 5}));
    // A date: the events whose date range overlaps it.
    EXPECT_EQ(Find([](EventPickFilter& f) { f.dateSortDate = MakeSortDate(1875, 0, 0, 2); }), QList<int>{2});
}

TEST_F(EventPickQueryTest, TheOrderFollowsTheSortColumn)
{
    // The tags sort as BIRT, DEAT, MA%R, MARB, MARR. The two births come as 1 then 5, which their
    // ids and their dates would both give.
    EXPECT_EQ(Find([](EventPickFilter& f) { f.order = EventPickFilter::ByType; }), (QList<int>{1, 5, 4, 6, 3, 2}));
    EXPECT_EQ(Find([](EventPickFilter& f) {
        f.order = EventPickFilter::ByDate;
        f.individual = 5;
    }),
        (QList<int>{1, 3, 2, 4}));
    EXPECT_EQ(Find([](EventPickFilter& f) {
        f.order = EventPickFilter::ById;
        f.descending = true;
        f.individual = 6;
    }),
        (QList<int>{5, 3, 2}));
}
