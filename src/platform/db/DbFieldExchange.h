// The binding of a recordset's C++ members to its columns.
//
// A derived recordset names its columns in DoFieldExchange:
//     void DoFieldExchange(DbFieldExchange& fx) override
//     {
//         fx.Long("[ID]", m_ID);
//         fx.Text("[Name]", m_Name);
//     }
// The recordset calls it once when it opens and then moves values between
// the members and the row directly.
//
// Guarantees:
//   * Each member is bound at most once; members are identified by address
//     (SetFieldNull(&m_Name)), columns by name without brackets.
//   * Member values for NULL columns: Long 0x4A4D4120 (NO_VALUE),
//     Byte 0, Bool false, Double 0, Date with status Null, Text and Binary
//     empty. Written back, the pseudo-null Long, the empty Text or Binary and
//     the null or invalid Date store NULL.
#pragma once

#include "platform/db/DbDateTime.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The pseudo-null of Long columns: a member holds it while its column is
// null (a new row, no date, no coordinate), and it writes NULL. Defined
// once, here; every layer above reads it from this header.
constexpr qint32 NO_VALUE = 0x4A4D4120;

class DbFieldExchange
{
public:
    enum Kind { KindLong, KindByte, KindBool, KindDouble, KindDate, KindText, KindBinary };

    struct Binding
    {
        QString column;
        Kind kind;
        void* member;
    };

    // Room for the bindings of a wide table at once: a set binds them at
    // every open.
    DbFieldExchange() { m_bindings.reserve(32); }

    void Long(const QString& column, qint32& member) { add(column, KindLong, &member); }
    void Byte(const QString& column, quint8& member) { add(column, KindByte, &member); }
    void Bool(const QString& column, bool& member) { add(column, KindBool, &member); }
    void Double(const QString& column, double& member) { add(column, KindDouble, &member); }
    void Date(const QString& column, DbDateTime& member) { add(column, KindDate, &member); }
    void Text(const QString& column, QString& member) { add(column, KindText, &member); }
    void Binary(const QString& column, QByteArray& member) { add(column, KindBinary, &member); }

    const std::vector<Binding>& Bindings() const { return m_bindings; }

private:
    void add(const QString& column, Kind kind, void* member);

    std::vector<Binding> m_bindings;
};
