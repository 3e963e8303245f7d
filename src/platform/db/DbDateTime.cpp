/*
 * Turns local wall-clock times and UTC instants into signed day numbers, and day numbers back into
 * QDateTime. Both ways in join a whole day count and a fraction of a day by the same sign rule,
 * which the way back relies on. The UTC route does its own integer arithmetic with an offset kept
 * per thread.
 */
#include "platform/db/DbDateTime.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QDate kDayZero(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

} // namespace

DbDateTime DbDateTime::FromDateTime(const QDateTime& dateTime)
{
    DbDateTime result;
    if (!dateTime.isValid()) {
        result.m_status = Invalid;
        return result;
    }
    const qint64 whole = kDayZero.daysTo(dateTime.date());
    const double fraction = dateTime.time().msecsSinceStartOfDay() / kMsPerDay;
    // Before day zero the fraction still counts forward from midnight, so it
    // moves the value away from zero.
    result.m_days = whole >= 0 ? double(whole) + fraction : double(whole) - fraction;
    result.m_status = Valid;
    return result;
}

DbDateTime DbDateTime::CurrentDateTime()
{
    return FromUtcMSecs(QDateTime::currentMSecsSinceEpoch());
}

DbDateTime DbDateTime::FromUtcMSecs(qint64 msSinceEpoch)
{
    constexpr qint64 kMsPerDayInt = 86400000;
    constexpr qint64 kKeptMs = 60000;
    // The offset read last, and the instants it holds for: [from, until).
    struct Offset
    {
        // from starts above until, so the range is empty and a thread's first call reads the zone.
        qint64 from = std::numeric_limits<qint64>::max();
        qint64 until = std::numeric_limits<qint64>::min();
        qint64 ms = 0;
    };
    thread_local Offset kept;
    if (msSinceEpoch < kept.from || msSinceEpoch >= kept.until) {
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(msSinceEpoch);
        kept.ms = qint64(local.offsetFromUtc()) * 1000;
        kept.from = msSinceEpoch;
        kept.until = msSinceEpoch + kKeptMs;
        const QTimeZone zone = QTimeZone::systemTimeZone();
        if (zone.isValid() && zone.hasTransitions()) {
            const QTimeZone::OffsetData next = zone.nextTransition(QDateTime::fromMSecsSinceEpoch(msSinceEpoch, QTimeZone::utc()));
            // A transition 20 seconds ahead cuts the minute to 20 seconds, so the old offset is
            // not used past it.
            if (next.atUtc.isValid())
                kept.until = std::min(kept.until, next.atUtc.toMSecsSinceEpoch());
        }
    }
    // As FromDateTime counts the local date and time (day zero is 25569
    // days before 1970).
    const qint64 localMs = msSinceEpoch + kept.ms;
    qint64 days = localMs / kMsPerDayInt;
    qint64 msOfDay = localMs % kMsPerDayInt;
    // Division truncates toward zero, so a localMs of -1 gives day 0 and -1 ms; this turns it into
    // day -1 and 86399999 ms.
    if (msOfDay < 0) {
        msOfDay += kMsPerDayInt;
        --days;
    }
    const qint64 whole = days + 25569;
    const double fraction = double(msOfDay) / kMsPerDay;
    DbDateTime result;
    result.m_days = whole >= 0 ? double(whole) + fraction : double(whole) - fraction;
    result.m_status = Valid;
    return result;
}

QDateTime DbDateTime::ToDateTime() const
{
    if (m_status != Valid || !std::isfinite(m_days))
        return QDateTime();
    const double whole = std::trunc(m_days);
    double ms = std::round(std::fabs(m_days - whole) * kMsPerDay);
    qint64 days = qint64(whole);
    // Adding a day is right for negative values too, since their fraction also counts forward:
    // -1.9999999999 becomes day 0 at midnight.
    if (ms >= kMsPerDay) { // rounding reached the next midnight
        ms = 0;
        days += 1;
    }
    return QDateTime(kDayZero.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}
