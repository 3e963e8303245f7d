#include "platform/db/DbDateTime.h"

#include <cmath>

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
    return FromDateTime(QDateTime::currentDateTime());
}

QDateTime DbDateTime::ToDateTime() const
{
    if (m_status != Valid || !std::isfinite(m_days))
        return QDateTime();
    const double whole = std::trunc(m_days);
    double ms = std::round(std::fabs(m_days - whole) * kMsPerDay);
    qint64 days = qint64(whole);
    if (ms >= kMsPerDay) { // rounding reached the next midnight
        ms = 0;
        days += 1;
    }
    return QDateTime(kDayZero.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}
