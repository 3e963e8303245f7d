#include "charts/ChartOptionsDoc.h"

CChartOptionsDoc::CChartOptionsDoc() : m_pLineage(std::make_unique<CLineageStruct>()) {}

CChartOptionsDoc::~CChartOptionsDoc() = default;
