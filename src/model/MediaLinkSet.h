#pragma once

#include "platform/db/DbRecordset.h"

#include <QString>

// The recordset on [Multimedia Link]: links of media to records.
// It binds every column of the table in the table's order.
class CMediaLinkSet : public DbRecordset
{
public:
    explicit CMediaLinkSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    // Deletes the record's links (media below 1: all of them); the number deleted.
    int DeleteLinks(const QString& refType, int ref, int media);
    // True when the record has a media link; marks its first link primary
    // when none is.
    bool EnsurePrimary(const QString& refType, int ref);
    // Moves a record's links to another record; a link the other record
    // already has is dropped. The number of rows changed.
    int ReplaceRef(const QString& refType, int oldRef, int newRef);

    QString m_RefType; // [Ref Type]
    qint32 m_Ref = 0; // [Ref]
    qint32 m_MultimediaRef = 0; // [Multimedia Ref]
    bool m_Primary = false; // [Primary]
};
