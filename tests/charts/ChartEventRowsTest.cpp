// The event rows of a chart's people read together, a few hundred people a
// statement: each person's rows are those of the person's own query, in its
// order, private events included, an event of two people in the rows of
// both and once only for a person it names twice.
#include "support/SampleDocumentFixture.h"
#include "support/SamplePeople.h"

#include "charts/content/ChartEventRows.h"
#include "model/EventsSet.h"
#include "platform/db/DbDatabase.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

// Each row as one line of its cells.
QStringList EventRowsText(const std::vector<CEventsSet::RowCopy>& rows)
{
    QStringList out;
    for (const CEventsSet::RowCopy& row : rows) {
        QStringList cells;
        for (size_t i = 0; i < row.Size(); ++i) {
            cells.append(row.IsNull(i) ? QStringLiteral("null")
                                       : QStringLiteral("%1/%2/%3/%4")
                                             .arg(row.Number(i))
                                             .arg(row.Real(i))
                                             .arg(row.Text(i), QString::fromLatin1(row.Bytes(i).toHex())));
        }
        out.append(cells.join(QLatin1Char('|')));
    }
    return out;
}

class ChartEventRowsTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        db->Execute(QStringLiteral(
            "INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other], [Date], [Sort Date], [Text], [Flags]) VALUES "
            // Private events among William's own.
            "(9001, 'RESI', 3, 0, 0, '1911', 0, 'Quorn', 8), (9002, 'OCCU', 3, 0, 0, '', 0, 'Hosier', 8), "
            // Margaret named twice by one event.
            "(9010, 'RESI', 4, 0, 4, '1920', 0, 'Ilkeston', 0), "
            // Thomas's event Ann witnessed as its other party.
            "(9011, 'CENS', 1, 0, 5, '1881', 0, 'Derby', 0), "
            // Two of Henry's events alike but for their IDs, the later one first.
            "(9021, 'RESI', 7, 0, 0, '1930', 0, 'Ripley', 0), (9020, 'RESI', 7, 0, 0, '1930', 0, 'Ripley', 0)"));
        db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Sex]) VALUES (9500, 'Nobody /Else/', 'M')"));
        const QList<QVariantList> ids = db->Query(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]"));
        for (const QVariantList& row : ids)
            people.append(row.front().toInt());
    }
    // What a person's own query reads.
    QStringList OwnRows(int person)
    {
        CEventsSet events(db);
        std::vector<CEventsSet::RowCopy> rows;
        events.ReadIndividualEventRows(person, rows);
        return EventRowsText(rows);
    }

    QList<int> people;
};

TEST_F(ChartEventRowsTest, RowsReadTogetherAreEachPersonsOwn)
{
    ASSERT_GT(people.size(), 10);
    // With no one, someone not identified, someone without a record and a
    // person named twice among them.
    QList<int> asked = people;
    asked << 0 << -1 << 77777 << kWilliam;
    CEventsSet events(db);
    std::vector<std::vector<CEventsSet::RowCopy>> rows;
    events.ReadEventRowsOfIndividuals(asked, rows);
    ASSERT_EQ(rows.size(), size_t(asked.size()));
    for (qsizetype i = 0; i < asked.size(); ++i) {
        SCOPED_TRACE(asked[i]);
        EXPECT_EQ(EventRowsText(rows[size_t(i)]), OwnRows(asked[i]));
    }
    // The cases the rows were made for hold what they should.
    const auto rowsOf = [&](int person) { return EventRowsText(rows[size_t(asked.indexOf(person))]); };
    EXPECT_EQ(rowsOf(kWilliam).filter(QStringLiteral("Hosier")).size(), 1);
    EXPECT_EQ(rowsOf(kWilliam).filter(QStringLiteral("Quorn")).size(), 1);
    EXPECT_EQ(rowsOf(kMargaret).filter(QStringLiteral("Ilkeston")).size(), 1);
    EXPECT_EQ(rowsOf(kThomas).filter(QStringLiteral("Derby")).size(), 1);
    EXPECT_EQ(rowsOf(kAnn).filter(QStringLiteral("Derby")).size(), 1);
    const QStringList henry = rowsOf(kHenry).filter(QStringLiteral("Ripley"));
    ASSERT_EQ(henry.size(), 2);
    EXPECT_TRUE(henry[0].contains(QStringLiteral("9020/")) && henry[1].contains(QStringLiteral("9021/"))) << "by ID";
    EXPECT_TRUE(rowsOf(9500).isEmpty());
    EXPECT_TRUE(EventRowsText(rows[size_t(asked.size() - 2)]).isEmpty()) << "someone without a record";
    EXPECT_GE(rowsOf(kThomas).size(), 3);
}

TEST_F(ChartEventRowsTest, PeopleAskedForInAnyOrderGetTheirOwnRows)
{
    // More people than one statement takes: the sample again and again, as
    // if one chart showed them many times over, with those not in it.
    QList<int> chartPeople;
    for (int id = 1; chartPeople.size() <= 2 * CChartEventRows::kPeopleTogether; ++id)
        chartPeople.append(id);
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "backwards" : "forwards");
        CChartEventRows together(chartPeople);
        CEventsSet events(db);
        QList<int> order = chartPeople;
        if (backwards)
            std::reverse(order.begin(), order.end());
        int withRows = 0;
        // Rows handed out earlier stay whole while later people are read.
        std::vector<std::pair<int, CChartEventRows::Rows>> handedOut;
        for (const int person : order) {
            // A box asks once for each of its sections.
            for (int ask = 0; ask < 2; ++ask) {
                const CChartEventRows::Rows rows = together.RowsOf(events, person);
                ASSERT_TRUE(rows) << person;
                const QStringList text = EventRowsText(*rows);
                EXPECT_EQ(text, OwnRows(person)) << person;
                if (ask == 0) {
                    withRows += text.isEmpty() ? 0 : 1;
                    handedOut.emplace_back(person, rows);
                }
            }
        }
        EXPECT_GT(withRows, 10);
        for (const auto& [person, rows] : handedOut)
            EXPECT_EQ(EventRowsText(*rows), OwnRows(person)) << person << " afterwards";
        EXPECT_FALSE(together.RowsOf(events, 0));
        EXPECT_FALSE(together.RowsOf(events, int(chartPeople.size()) + 100));
    }
}

} // namespace
