// The detail page of the chart options: the nine place-name switches of the
// boxes, two radio buttons that set them in two fixed patterns, and the two
// partner options of boxes.
#pragma once

#include "views/charts/ChartOptionsPage.h"

class CDetailPage : public CChartOptionsPage
{
    Q_OBJECT

public:
    explicit CDetailPage(CChartOptionsDoc* options, QWidget* parent = nullptr);

protected:
    void LoadOptions() override;
};
