#pragma once

#include "foundation/SortRecordSource.h"

#include <QHash>
#include <QStringList>

#include <memory>

class CIDNameSet;
class CTamrixDoc;

// What the list comparators read of one open family database: rows by table
// and ID through cached statements, and display names through sort
// recordsets of its own, so that sorting thousands of rows never moves the
// document's cursors. Table names come from the comparators, never from
// users, and are still checked against the database's tables before they
// enter SQL.
class CDocSortRecordSource : public CSortRecordSource
{
public:
    explicit CDocSortRecordSource(CTamrixDoc* doc);
    ~CDocSortRecordSource() override;

    bool ReadSortRow(const QString& table, int id, QVariantHash& row) override;
    QString GetDisplayName(const QString& table, int id) override;
    QString GetFullPlaceName(int placeNameId) override;
    QString GetCaptionNote(int mediaId) override;
    void ReleaseSortRecordsets() override;

private:
    CIDNameSet* SortSet(const QString& table);

    CTamrixDoc* m_pDoc;
    QHash<QString, QStringList> m_columns; // the columns of each table read so far
    QHash<QString, std::shared_ptr<CIDNameSet>> m_sets;
};

// Makes the list comparators read the active database document (called
// whenever a document is constructed; installing twice changes nothing).
void InstallDocumentSortSource();
