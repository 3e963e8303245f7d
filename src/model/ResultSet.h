#pragma once

#include "model/IDNameSet.h"

// The generic result row of pickers, queries and reports: a name, an id and
// a surname. Its users open it on SQL that returns [Name], [ID] and
// [Surname]; it opens as a snapshot unless told otherwise.
class CResultSet : public CIDNameSet
{
public:
    explicit CResultSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
};
