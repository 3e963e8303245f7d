// The frames page of the chart options: three optional frames (around the
// chart, around the legends, and a third), each switched on by its own
// check, and the frame the options base keeps; line styles, widths,
// colours and distances, the distances in the user's unit.
#pragma once

#include "views/charts/ChartOptionsPage.h"

#include <QList>

class CFramesPage : public CChartOptionsPage
{
    Q_OBJECT

public:
    explicit CFramesPage(CChartOptionsDoc* options, QWidget* parent = nullptr);

    // The controls of each frame: 0 to 2 the optional ones, 3 the base's.
    const QList<QWidget*>& frameControls(int frame) const { return m_frames[frame]; }
    bool TransferData(bool save) override;

protected:
    void LoadOptions() override;

private:
    QList<QWidget*> m_frames[4];
    bool m_metric = false;
};
