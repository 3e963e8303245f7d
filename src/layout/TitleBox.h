// A drawing object: the title and subtitle of a chart, optionally in a
// frame with a shadow. The chart generator makes one per chart; its texts,
// fonts and frame live in the chart's options, and the box measures itself
// from them the first time it is drawn.
//
// Guarantees:
//   * The title's text is rich text: a typed "\n" (backslash, n) breaks the
//     line; the lines are centred.
//   * Measuring and drawing use the same formatter on the reference device,
//     so the measured size is what is drawn at every zoom.
#pragma once

#include "layout/ChartState.h"
#include "layout/DrawObj.h"

class CTitleBox : public CDrawObj
{
public:
    static constexpr int kSchema = 1;

    // An empty box for loading.
    CTitleBox();
    // A new title of the chart document with its options' title settings.
    CTitleBox(CGenOptionsDoc* options, TitleSettings* settings, CGenDoc* chart);

    const char* GetClassName() const override { return "CTitleBox"; }
    int GetSchema() const override { return kSchema; }
    void Serialize(CLayoutArchive& archive) override;
    void AfterLoad(CGenDoc* document) override;
    void Scale(double factor) override;
    void RecalcPosition(CMyDC* dc) override;
    bool ContainsText(const QString& text, bool matchCase) const override;
    void Draw(CMyDC& dc, int pass1, int pass2) override;

    // The RTF a title or subtitle is measured and drawn as.
    static QString TitleRtf(const QString& text, const CLogFontEx& font, bool measuring);

    TitleSettings* m_pSettings = nullptr;
    int m_nTitleHeight = 0;
    int m_nTitleWidth = 0;
    int m_nSubtitleWidth = 0;

private:
    double FitRatio() const;
    double ScaleRatio() const;
    int MarginUnits() const;
};
