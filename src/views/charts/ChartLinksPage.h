// The links page of the chart options: how the lines between boxes are
// labelled and marked, the boxes of omitted children, and the two fonts of
// the lines.
#pragma once

#include "views/charts/ChartOptionsPage.h"

class CChartLinksPage : public CChartOptionsPage
{
    Q_OBJECT

public:
    explicit CChartLinksPage(CChartOptionsDoc* options, QWidget* parent = nullptr);
};
