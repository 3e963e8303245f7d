#pragma once

#include "platform/db/DbRecordset.h"

#include <QString>

// The recordset on [Contact Links]: links of contacts to records.
// It binds every column of the table in the table's order.
class CContactLinksSet : public DbRecordset
{
public:
    explicit CContactLinksSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    // A record's contact links go to another record of the same type; with
    // marksOnly only the links to contacts the document has marked. A contact
    // the new record is linked to already keeps that link, and the old link
    // is dropped then. The number of links moved.
    int ReplaceRef(const QString& refType, int oldRef, int newRef, bool marksOnly);

    QString m_RefType; // [Ref Type]
    qint32 m_Ref = 0; // [Ref]
    qint32 m_ContactRef = 0; // [Contact Ref]
    QString m_MailingName; // [Mailing Name]
    qint32 m_Sequence = 0; // [Sequence]
    qint32 m_AddressType = 0; // [Address Type]
    bool m_Preferred = false; // [Preferred]
    bool m_Historical = false; // [Historical]
    DbDateTime m_ChangeDate; // [Change Date]
};
