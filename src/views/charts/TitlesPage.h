// The titles and legend page of the chart options: the title and subtitle
// templates and their place, what the legend shows and where, the source
// switches, the texts of split charts and the fonts of all of them.
#pragma once

#include "views/charts/ChartOptionsPage.h"

class CTitlesPage : public CChartOptionsPage
{
    Q_OBJECT

public:
    explicit CTitlesPage(CChartOptionsDoc* options, QWidget* parent = nullptr);

protected:
    void LoadOptions() override;
};
