#pragma once

#include "platform/db/DbRecordset.h"

#include <QString>

// The recordset on [Field Codes Link]: links of field codes in notes to records.
// It binds every column of the table in the table's order.
class CFieldCodesLinkSet : public DbRecordset
{
public:
    explicit CFieldCodesLinkSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    // Points the record's link rows at newRef, or deletes them when newRef
    // is -1 (the record is gone); the number of link rows changed.
    int RepointFieldCodes(const QString& refType, int oldRef, int newRef);

    QString m_RefType; // [Ref Type]
    qint32 m_Ref = 0; // [Ref]
    QString m_NoteRefType; // [Note Ref Type]
    qint32 m_NoteRef = 0; // [Note Ref]
};
