#pragma once

#include "platform/db/DbRecordset.h"

#include <QString>

// The recordset on [List Links]: the members of user lists.
// It binds every column of the table in the table's order.
class CListLinksSet : public DbRecordset
{
public:
    explicit CListLinksSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    // Deletes every list link of the record; the number deleted.
    int DeleteLinksOfRecord(const QString& refType, int ref);
    // Moves the record's list links to another record; the number changed.
    int RepointLinks(const QString& refType, int oldRef, int newRef);

    qint32 m_ListRef = 0; // [List Ref]
    QString m_RefType; // [Ref Type]
    qint32 m_Ref = 0; // [Ref]
    qint32 m_Ref2 = 0; // [Ref2]
    QString m_Description; // [Description]
};
