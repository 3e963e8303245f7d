#include "platform/db/DbFieldExchange.h"

#include "platform/db/DbException.h"

void DbFieldExchange::add(const QString& column, Kind kind, void* member)
{
    QString name = column.trimmed();
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    // Names equal but for case are as long as each other: the lengths sort
    // out nearly every pair before the comparison ignoring case.
    for (const Binding& b : m_bindings) {
        if (b.member == member
            || (b.column.size() == name.size() && b.column.compare(name, Qt::CaseInsensitive) == 0))
            throw DbException(kDbErrGeneric, QStringLiteral("Field '%1' is bound twice.").arg(name));
    }
    m_bindings.push_back(Binding{name, kind, member});
}
