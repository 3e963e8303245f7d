#pragma once

#include "platform/db/DbRecordset.h"

// Pairs of individuals ([Ref1], [Ref2]) from a query that matches names.
// No database holds an [Associations] table: the set is only ever opened as
// a dynaset on its users' SELECT, whatever type is asked for.
class CAssociationsSet : public DbRecordset
{
public:
    explicit CAssociationsSet(DbDatabase* database);

    void Open(int openType = dbOpenDynaset, const QString& source = QString(),
        const QVariantList& params = {}) override;
    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    qint32 m_Ref1 = 0; // [Ref1]
    qint32 m_Ref2 = 0; // [Ref2]
};
