// The layout page of the chart options: the direction in which generations
// grow or the quadrants of a circular chart, the placement of parents over
// their children, the arrangement, the layout switches and a preview that
// draws a small sample chart as the choices stand.
#pragma once

#include "views/charts/ChartOptionsPage.h"

#include <QRectF>
#include <QWidget>

class CChartOptionsDoc;
class QButtonGroup;
class QToolButton;

// The sample chart drawn from the options (control 1136).
class CLayoutPreview : public QWidget
{
    Q_OBJECT

public:
    CLayoutPreview(CChartOptionsDoc* options, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {220, 220}; }
    // Where the key person's box stands in a linear sample; empty for a
    // circular chart, whose key person is at the centre.
    QRectF KeyBoxRect() const;
    // The centre of the circular sample.
    QPointF FanCentre() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CChartOptionsDoc* m_options;
};

class CLayoutPage : public CChartOptionsPage
{
    Q_OBJECT

public:
    explicit CLayoutPage(CChartOptionsDoc* options, QWidget* parent = nullptr);
    bool TransferData(bool save) override;

    // The buttons as the user clicks them.
    void OnDirection(int direction);
    void OnQuadrant(int quadrant);
    CLayoutPreview* preview() const { return m_preview; }

protected:
    void LoadOptions() override;
    void StoreOptions() override;

private:
    void OnNoColours();

    bool m_metric = false;
    QButtonGroup* m_directions = nullptr;
    QToolButton* m_quadrants[4] = {};
    CLayoutPreview* m_preview = nullptr;
};
