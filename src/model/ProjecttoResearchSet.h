#pragma once

#include "model/ProjectLinkSet.h"

// The recordset on [Project to Research Links]: links of project objectives to research targets.
// It binds every column of the table in the table's order; the finding,
// adding and deleting of links are the shared ones of CProjectLinkSet.
class CProjecttoResearchSet : public CProjectLinkSet
{
public:
    explicit CProjecttoResearchSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    qint32 m_ResearchRef = 0; // [Research Ref]
};
