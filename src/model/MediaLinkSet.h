#pragma once

#include "platform/db/DbRecordset.h"

#include <QString>

#include <memory>

class CMediaSet;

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

    // Adds or updates the link (source's [Ref Type], ref, media); a primary
    // source link makes it primary. False after an engine error (shown).
    bool CopyLink(const CMediaLinkSet& source, int ref, int media);
    // The string id of the label of the current link's reference type; 0
    // for the letters no record links media with.
    int GetRefTypeLabelId() const;
    // The letter of a label text; "U" for an unknown one.
    static QString RefTypeFromLabel(const QString& label);
    // The media of one record (ref 0: of every record of the type), of an
    // individual's families, of an individual's events: a dynaset the caller
    // owns, a row per link, in media id order.
    std::unique_ptr<CMediaSet> OpenMediaOfRecord(const QString& refType, int ref);
    std::unique_ptr<CMediaSet> OpenMediaOfFamilies(int individualId);
    std::unique_ptr<CMediaSet> OpenMediaOfEvents(int individualId);

    QString m_RefType; // [Ref Type]
    qint32 m_Ref = 0; // [Ref]
    qint32 m_MultimediaRef = 0; // [Multimedia Ref]
    bool m_Primary = false; // [Primary]
};
