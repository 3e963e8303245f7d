// The local wall-clock stamps of DbDateTime: the kept local offset gives the
// same value as a fresh conversion, and is read again across a transition of
// the zone, for an earlier instant and after a minute.
#include "platform/db/DbDateTime.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <ctime>

namespace {

// Sets the process's zone for one test and puts the old one back.
class ZoneOfTest
{
public:
    explicit ZoneOfTest(const char* zone)
        : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        Set(zone);
    }
    ~ZoneOfTest()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    static void Set(const char* zone)
    {
        qputenv("TZ", zone);
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

qint64 Utc(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), QTimeZone::utc()).toMSecsSinceEpoch();
}

DbDateTime Local(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    return DbDateTime::FromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms)));
}

} // namespace

TEST(DbDateTimeTest, AnInstantGivesTheLocalTimeAFreshConversionGives)
{
    ZoneOfTest zone("Europe/Berlin");
    // Winter, summer, midnight, the last millisecond of a day, before day zero.
    const qint64 instants[] = {Utc(2026, 1, 15, 11, 30, 0), Utc(2026, 7, 1, 22, 15, 30, 250),
        Utc(2026, 7, 1, 22, 0, 0), Utc(2026, 12, 31, 22, 59, 59, 999), Utc(1850, 6, 1, 8, 0, 0),
        Utc(1899, 12, 29, 23, 0, 0)};
    for (const qint64 ms : instants) {
        const DbDateTime stamp = DbDateTime::FromUtcMSecs(ms);
        EXPECT_TRUE(stamp.IsValid());
        EXPECT_EQ(stamp.GetDays(), DbDateTime::FromDateTime(QDateTime::fromMSecsSinceEpoch(ms)).GetDays()) << ms;
    }
    EXPECT_EQ(DbDateTime::FromUtcMSecs(Utc(2026, 7, 1, 22, 0, 0)), Local(2026, 7, 2, 0, 0, 0));
    EXPECT_EQ(DbDateTime::FromUtcMSecs(Utc(2026, 1, 15, 11, 30, 0)), Local(2026, 1, 15, 12, 30, 0));
}

TEST(DbDateTimeTest, TheOffsetIsReadAgainAtTheZonesTransition)
{
    ZoneOfTest zone("Europe/Berlin");
    // Summer time begins on 29 March 2026 at 01:00 UTC: 02:00 becomes 03:00.
    EXPECT_EQ(DbDateTime::FromUtcMSecs(Utc(2026, 3, 29, 0, 59, 59, 999)), Local(2026, 3, 29, 1, 59, 59, 999));
    EXPECT_EQ(DbDateTime::FromUtcMSecs(Utc(2026, 3, 29, 1, 0, 0)), Local(2026, 3, 29, 3, 0, 0));
    EXPECT_EQ(DbDateTime::FromUtcMSecs(Utc(2026, 3, 29, 1, 0, 30)), Local(2026, 3, 29, 3, 0, 30));
    // And back, for an earlier instant than the one read last.
    EXPECT_EQ(DbDateTime::FromUtcMSecs(Utc(2026, 3, 29, 0, 59, 30)), Local(2026, 3, 29, 1, 59, 30));
    // It ends on 25 October at 01:00 UTC: 03:00 becomes 02:00.
    EXPECT_EQ(DbDateTime::FromUtcMSecs(Utc(2026, 10, 25, 0, 59, 59)), Local(2026, 10, 25, 2, 59, 59));
    EXPECT_EQ(DbDateTime::FromUtcMSecs(Utc(2026, 10, 25, 1, 0, 1)), Local(2026, 10, 25, 2, 0, 1));
}

TEST(DbDateTimeTest, AChangedZoneShowsWithinAMinute)
{
    ZoneOfTest zone("UTC");
    const qint64 start = Utc(2026, 5, 10, 12, 0, 0);
    EXPECT_EQ(DbDateTime::FromUtcMSecs(start), Local(2026, 5, 10, 12, 0, 0));
    ZoneOfTest::Set("Asia/Tokyo");
    // Within the minute the kept offset holds; from its end the new zone's.
    EXPECT_EQ(DbDateTime::FromUtcMSecs(start + 59999), Local(2026, 5, 10, 12, 0, 59, 999));
    EXPECT_EQ(DbDateTime::FromUtcMSecs(start + 60000), Local(2026, 5, 10, 21, 1, 0));
}

TEST(DbDateTimeTest, NowIsTheLocalTimeNow)
{
    const double before = DbDateTime::FromDateTime(QDateTime::currentDateTime()).GetDays();
    const DbDateTime now = DbDateTime::CurrentDateTime();
    const double after = DbDateTime::FromDateTime(QDateTime::currentDateTime()).GetDays();
    ASSERT_TRUE(now.IsValid());
    EXPECT_GE(now.GetDays(), before);
    EXPECT_LE(now.GetDays(), after);
}
