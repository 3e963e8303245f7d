// The body of a Pedigree report in chart style: the key person's ancestors
// on charts of the options' generations per chart, each chart on a page of
// its own with its heading, the persons of a chart's last generation whose
// parents are known continuing as the roots of further charts. The form
// style fills empty positions with blank forms; without a key person it
// writes one blank chart. Where each person stands is left in the report's
// m_pedigreeChartPlaces.
#pragma once

#include "reports/run/RepRunner.h"

class RepPedigreeChartRunner : public RepRunner
{
public:
    int Run(RepRunContext& context) const override;
};
