// The sizes page of the chart options: box height and width limits,
// spacings, two sets of margins, further lengths, the scale and two fonts,
// shown in the user's unit.
#pragma once

#include "views/charts/ChartOptionsPage.h"

class CSizesPage : public CChartOptionsPage
{
    Q_OBJECT

public:
    explicit CSizesPage(CChartOptionsDoc* options, QWidget* parent = nullptr);
    bool TransferData(bool save) override;

    // An edit of a box limit finished: the value just edited wins over its
    // pair.
    void OnLimitEdited(int control);

protected:
    void LoadOptions() override;

private:
    bool m_metric = false;
};
