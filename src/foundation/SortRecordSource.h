#pragma once

#include <QString>
#include <QVariantHash>

// What the list comparators read of a family database: one record of a table
// by its ID, as column values by their schema names ("Surname", "From Date",
// "Change Date" ...), and the few derived texts a column shows. The database
// document provides it for its open database (reading through its table
// recordsets, which it may keep open between calls so that a sort of
// thousands of rows does not reopen them for every comparison).
//
// Value conventions: Long columns as integers (a null column may read as
// NO_VALUE), texts as QString, Date/Time columns as QDateTime or as a day
// number (double, days since 30 December 1899).
class CSortRecordSource
{
public:
    virtual ~CSortRecordSource() = default;

    // The record id of table (the table's name without brackets); false when
    // there is no such record.
    virtual bool ReadSortRow(const QString& table, int id, QVariantHash& row) = 0;
    // The record set's own display name of a record.
    virtual QString GetDisplayName(const QString& table, int id) = 0;
    // The full name (all levels) of a [Place Names] record.
    virtual QString GetFullPlaceName(int placeNameId) = 0;
    // The caption note of a media record (reference type "M", note type "C").
    virtual QString GetCaptionNote(int mediaId) = 0;
    // Lets go of whatever the source keeps open for sorting.
    virtual void ReleaseSortRecordsets() {}
};
