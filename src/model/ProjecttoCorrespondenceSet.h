#pragma once

#include "model/ProjectLinkSet.h"

// The recordset on [Project to Correspondence Links]: links of project objectives to correspondence.
// It binds every column of the table in the table's order; the finding,
// adding and deleting of links are the shared ones of CProjectLinkSet.
class CProjecttoCorrespondenceSet : public CProjectLinkSet
{
public:
    explicit CProjecttoCorrespondenceSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    qint32 m_CorrespondenceRef = 0; // [Correspondence Ref]
};
