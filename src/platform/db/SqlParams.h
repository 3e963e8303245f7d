// The values a generated statement binds, for SQL that code builds from
// what the user typed (queries, searches).
//
// Guarantees:
//   * A user value never becomes SQL text: Bind keeps the value and gives the
//     numbered parameter ("?1", "?2" ...) that stands for it. Because the
//     number is written into the text, pieces of a statement may be moved,
//     nested in a sub-query or repeated (the generations of a UNION) and
//     every copy still names its own value. Values() is the list to pass to
//     DbDatabase::Query; value k binds to "?k".
//   * Int writes a number the program itself holds (an ID, a sort date) as a
//     decimal literal; it is the only other way a value enters the text.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

class CSqlParams
{
public:
    QString Bind(const QVariant& value)
    {
        m_values.append(value);
        return QLatin1Char('?') + QString::number(m_values.size());
    }
    static QString Int(qint64 value) { return QString::number(value); }
    const QVariantList& Values() const { return m_values; }
    void Clear() { m_values.clear(); }

private:
    QVariantList m_values;
};
