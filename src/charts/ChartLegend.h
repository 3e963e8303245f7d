// The legend of a chart: a framed box on the chart's page that lists, one
// row each, its title, the key individuals, a sentence saying who is on the
// chart and the names of the box styles. Rows are built from the chart once,
// measured (a description wider than the wrapping width wraps; keys line up
// in one column) and drawn left, centred or right; a title row is always
// centred. A legend taller than the greatest box height moves its later rows
// into a further legend of the same chart, never its first row. The legend
// is saved with the chart (its rows and sizes), so a loaded legend draws
// without the database.
//
// Guarantees:
//   * A row is never lost by a split: every row stands in exactly one legend.
//   * Measuring a legend with no rows gives the frame alone.
#pragma once

#include "charts/BoxPart.h"
#include "layout/LegendBox.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CChartOptionsDoc;
class CGenChartDoc;
class QFont;

// What the legend shows and how it looks (page units are 1/100 inch).
struct LegendSettings {
    bool showKeyIndividuals = false;
    bool showSelection = false;
    bool showStyleList = false;
    bool showStylePictures = false;
    bool showAbbreviations = true;
    bool listSources = false;
    bool mergeSources = true; // one numbered row per distinct citation text of a source
    bool sourceOptionBit8 = false;
    int alignment = 0;        // 0 left, 1 centre, 2 right
    int placement = 0;        // 0 none, 1 to 4
    int maxHeight = 0;        // greatest height before a split; 0 none
    int maxWidth = 0;         // wrapping width; 0: five inches
    int spacing = 300;        // added to the width
    int innerMargin = 100;    // thousandths of an inch
    bool frame = true;
    quint32 fillColour = 0xFFFFFF;
    quint32 borderColour = 0;
    int borderWidth = 2;
    int titlePointSize = 12;
    int textPointSize = 10;
};

class CChartLegend : public CLegendBox
{
public:
    static constexpr int kSchema = 1;
    // Row kinds.
    enum : int {
        kRowTitle = 0x20001,
        kRowKey = 2,
        kRowStyleList = 8,
        kRowSource = 16,
        kRowPicture = 32,
        kRowPictureText = 65600,
        kRowKindMask = 0x7F,
        kRowHidden = 0x2000,
        kRowWrapped = 0x4000,
        kRowCentred = 0x20000,
    };

    CChartLegend();
    CChartLegend(CChartOptionsDoc* options, CGenChartDoc* chart);
    ~CChartLegend() override;

    const char* GetClassName() const override { return "CLegendBox"; }
    int GetSchema() const override { return kSchema; }
    void Serialize(CLayoutArchive& archive) override;
    void Scale(double factor) override;
    void Draw(CMyDC& dc, int measureOnly, int shadowPass) override;
    // A legend on the chart's top or bottom row (placements 1 and 2) stands
    // as in an upright chart, outside the frame margin: on the bottom row
    // below the frame, which the margin adds twice. Legends on a level of
    // their own (3 and 4) are placed like the chart's other objects.
    void RecalcPosition(CMyDC* dc) override;
    // The placement the legend was made with, else the options' one (a
    // legend read from a chart file).
    int Placement() const;
    bool ContainsText(const QString& text, bool matchCase) const override;

    // Rebuilds the rows from the chart and its options.
    void BuildContent();
    // Measures the rows and sizes the legend; a legend that grows too tall
    // hands its later rows to a new legend of the chart (returned, else null).
    CChartLegend* MeasureContent();
    void ClearContent();
    // Adds a row (the builder's, and tests').
    CBoxPart& AddRow(int kind, const QString& key, const QString& description);

    const std::vector<std::unique_ptr<CBoxPart>>& Rows() const { return m_rows; }
    LegendSettings m_settings;
    CGenChartDoc* m_pChart = nullptr;
    CChartOptionsDoc* m_pChartOptions = nullptr;
    int m_nTextFontHeight = 0;
    quint32 m_keyColour = 0;
    // 1: the next measuring builds the rows anew; 0: keep them once.
    int m_nRebuild = 1;
    bool m_bNeedsMeasure = true;

    // The numbered rows of the citations the chart's boxes carry; the
    // chart's citation numbers follow the rows.
    void BuildSourceRows();
    // The sentence that says who is on the chart.
    static QString SelectionSentence(const CChartOptionsDoc& options);
    // One row per style with a picture: the picture and the style's name,
    // or for a style picked by a saved query file the query's description.
    // A query file that is missing or cannot be read is reported once per
    // legend, and the style's name is shown.
    void BuildStylePictureRows();
    // A row per event-tag abbreviation the chart's boxes show.
    void BuildAbbreviationRows();
    // The switches of what the legend shows, taken from the chart options.
    static void ReadShowSwitches(const CChartOptionsDoc& options, LegendSettings& settings);

private:
    QFont RowFont(const CBoxPart& row) const;
    int FrameAllowance() const;

    std::vector<std::unique_ptr<CBoxPart>> m_rows;
    std::vector<std::unique_ptr<CBoxSection>> m_sections;
    QStringList m_reportedQueryFiles; // reported once per legend
};

// Lets chart files hold legends (once is enough; again does no harm).
void RegisterChartLegendClass();

// Makes the chart's legend for its placement (none for 0); legends of the
// top and bottom rows are the chart's free legends, numbered in order.
CChartLegend* AddChartLegend(CGenChartDoc& chart, const LegendSettings& settings);
