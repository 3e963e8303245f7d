#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The members of a list kept in a link table (a user list, the stored
// results of the duplicates and data-problem tools, the records carrying a
// flag), one row per link, joined to the record each link names. Opened as a
// dynaset on SQL of the caller's making with the columns [ID] (the linked
// record), [Ref2], [Description], [Name] and [Surname]; a row whose record is
// missing keeps its link with null names. Read only.
class CListMembersSet : public CIDNameSet
{
public:
    explicit CListMembersSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // The link's own text: the problem found, or the list entry's note.
    QString GetDescription() override;

    qint32 m_Ref2 = 0;     // the second record of the link; 0 for none
    QString m_Description; // [Description]
};
