// The options of a box chart. This holds what the family-graph work reads
// of them: the person selection with its lineage options and the two name
// settings the relationship calculator passes to the display names.
#pragma once

#include "database/LineageStruct.h"

#include <memory>

class CTamrixDoc;

class CChartOptionsDoc
{
public:
    CChartOptionsDoc();
    ~CChartOptionsDoc();
    CChartOptionsDoc(const CChartOptionsDoc&) = delete;
    CChartOptionsDoc& operator=(const CChartOptionsDoc&) = delete;

    // The person selection, owned from construction to destruction.
    CLineageStruct& GetLineage() { return *m_pLineage; }
    const CLineageStruct& GetLineage() const { return *m_pLineage; }

    // The database document the options are used with.
    CTamrixDoc* m_pDatabaseDoc = nullptr;
    // Names with initials (display-name flag 0x80).
    int m_NameStyle = 0;
    // Private items are included (the third person-selection value): while
    // 0, names leave out what is private (display-name flag 0x100) and the
    // selection does not follow flagged links.
    int m_IncludePrivate = 0;

private:
    std::unique_ptr<CLineageStruct> m_pLineage;
};
