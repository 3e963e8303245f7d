// The test tables' people as a record class binds two of their columns;
// the others are read unbound.
#pragma once

#include "platform/db/DbRecordset.h"

class PeopleNameSet : public DbRecordset
{
public:
    using DbRecordset::DbRecordset;
    QString GetDefaultSQL() const override { return QStringLiteral("[People]"); }
    void DoFieldExchange(DbFieldExchange& fx) override
    {
        fx.Long(QStringLiteral("[ID]"), m_ID);
        fx.Text(QStringLiteral("[Name]"), m_Name);
    }
    qint32 m_ID = 0;
    QString m_Name;
};
