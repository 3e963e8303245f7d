#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The rows of a query of the caller's making with the four columns of the
// in-memory lists: [Name], [ID], [Surname] and [Description]. Its records are
// individuals; it opens as a snapshot on the individuals unless told
// otherwise.
class CProblemSet : public CIDNameSet
{
public:
    explicit CProblemSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    // Deletes the current row only when the set can be updated.
    void Delete() override;
    QString GetDescription() override;

    QString m_Description;
};
