// Where the members of an output run's person selection come from besides
// single individuals: lists by their code and saved queries by their file.
// The document answers lists itself (its record lists and marked lists,
// codes 45 to 82, the browser's categories of individuals with the
// individuals' own, code 6, for the whole database, and the user lists of
// [Lists]); the query documents install a source that also runs saved
// queries.
#pragma once

#include <QList>
#include <QString>

class CTamrixDoc;

class CSelectionSource
{
public:
    virtual ~CSelectionSource() = default;
    // The individual IDs of the list of that code, in list order; false when
    // there is no such list.
    virtual bool ListMembers(CTamrixDoc& document, int listCode, QList<int>& ids) = 0;
    // The individual IDs a saved query file finds, in its order; false with
    // a description in error when the query cannot be run.
    virtual bool QueryMembers(CTamrixDoc& document, const QString& path, QList<int>& ids, QString& error) = 0;
};
