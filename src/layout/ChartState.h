// What a chart document tells the drawing objects on it: the ratios its
// fitting to the pages scaled fonts and frames by, and the title settings
// of its options. The chart document derives from the page-layout document
// and from this; objects in any other document see none (ChartStateOf
// gives null) and use ratios of 1.
#pragma once

#include "platform/LogFontEx.h"

#include <QString>

class CGenDoc;

// The title and subtitle of a chart as its options hold them.
struct TitleSettings {
    QString title, subtitle;
    // 0 the chart's own place; 1 above, 2 above the first row, 3 and 4
    // beside the chart (turned in horizontal charts).
    int placement = 0;
    CLogFontEx titleFont, subtitleFont;
    int frameOn = 0;
    int borderStyle = 1;
    int cornerShape = 0;
    int cornerFill = 0;
    int borderWidth = 0;
    int shadowDirection = 0; // 0 none, 1 to 4 a corner, 5 all round
    int shadowOffset = 0;
    quint32 borderColour = 0, shadowColour = 0x808080, fillColour = 0xFFFFFF;
    int frameMargin = 0; // a stored measurement
};

// The title settings a chart document hands to its title box. A chart
// document may offer its title settings without taking the fitting ratios
// of CChartState (its boxes then keep their own scaling).
class CChartTitleState
{
public:
    virtual ~CChartTitleState() = default;

    // The ratio the chart's fitting to its pages shrank it by; the title's
    // fonts and frame shrink with it.
    virtual double TitleFitRatio() const { return 1.0; }
    // The title settings of the chart's options (none: an empty title).
    TitleSettings* m_pTitleSettings = nullptr;
};

class CChartState : public CChartTitleState
{
public:
    double TitleFitRatio() const override { return m_dFitRatio; }

    double m_dFitRatio = 1.0;
    double m_dScaleRatio = 1.0;
};

CChartState* ChartStateOf(CGenDoc* document);
// The title settings' holder of a chart document; null for other documents.
CChartTitleState* ChartTitleStateOf(CGenDoc* document);
