// A Date/Time value as the database stores it: a day number in DAO's
// numbering (days since 30 December 1899; the fraction is the time of day,
// counted forward from midnight also for days before 1899, so -1.25 is
// 29 December 1899 06:00) with a status.
//
// Guarantees:
//   * Status Null means no value: the column is written as NULL.
//   * Status Invalid marks a value that cannot be a date (from an invalid
//     QDateTime); it is never written as a number (writing it stores NULL).
//   * Conversions to and from QDateTime use local wall-clock time without
//     time-zone arithmetic, to the millisecond.
#pragma once

#include <QDateTime>
#include <QMetaType>

class DbDateTime
{
public:
    enum Status { Valid, Invalid, Null };

    DbDateTime() = default; // null
    explicit DbDateTime(double days) : m_days(days), m_status(Valid) {}

    static DbDateTime FromDateTime(const QDateTime& dateTime);
    // The local wall-clock time now, and of an instant (milliseconds since
    // 1970 UTC). Change stamps are taken at every save, so the local offset
    // is not asked of the zone each time: it is kept for the instant it was
    // read at until the zone's next transition, and at most a minute (a
    // change of the machine's zone shows within it). An instant before the
    // one it was read for reads it again.
    static DbDateTime CurrentDateTime();
    static DbDateTime FromUtcMSecs(qint64 msSinceEpoch);

    QDateTime ToDateTime() const; // an invalid QDateTime unless Valid
    double GetDays() const { return m_days; }
    Status GetStatus() const { return m_status; }
    void SetStatus(Status status) { m_status = status; }
    bool IsNull() const { return m_status == Null; }
    bool IsValid() const { return m_status == Valid; }

    bool operator==(const DbDateTime& other) const
    {
        return m_status == other.m_status && (m_status != Valid || m_days == other.m_days);
    }
    bool operator!=(const DbDateTime& other) const { return !(*this == other); }

private:
    double m_days = 0.0;
    Status m_status = Null;
};

Q_DECLARE_METATYPE(DbDateTime)
