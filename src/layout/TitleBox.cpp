/*
 * Sizes and draws a chart's title and subtitle, with an optional frame and shadow. The texts,
 * fonts and colours live in settings held by the chart; the box stores only measured sizes and
 * takes up the settings again after loading. Draw serves both passes: the measuring pass fills in
 * the sizes, and the drawing pass uses the stored title height to place the subtitle, so measuring
 * has to come first. Both scale the fonts by two ratios taken from the chart, which are 1 if the
 * owner is not a chart.
 */
#include "layout/TitleBox.h"

#include "foundation/FontFitting.h"
#include "layout/GenDoc.h"
#include "layout/GenOptionsDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/Measurement.h"
#include "layout/MyDC.h"
#include "layout/RichTextFormatter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QString kTitleHeader = QStringLiteral("{\\rtf1\\ansi\\deff1\\deftab720{}");
constexpr int kMeasureWidth = 10000;
// The options the title's font format is built with.
constexpr unsigned kFormatMeasuring = 1;
constexpr unsigned kFormatDrawing = 5;

// Red is in the lowest byte, so 0x0000FF is pure red.
QColor TitleColour(quint32 colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

TitleSettings& EmptySettings()
{
    static TitleSettings settings;
    return settings;
}

// A font's height for drawing at the ratios: exact at zoom 1 adds one half
// before cutting, as every other text of a chart does.
int ScaledHeight(int height, double ratio, bool addHalf)
{
    // The cast cuts towards zero, so the half takes the sign of the height: -17 at 0.8 is -13.6,
    // which gives -14 with the half and -13 without.
    return int(height * ratio + (addHalf ? (height < 0 ? -0.5 : 0.5) : 0.0));
}

} // namespace

CTitleBox::CTitleBox() = default;

CTitleBox::CTitleBox(CGenOptionsDoc* options, TitleSettings* settings, CGenDoc* chart)
    : CDrawObj(PageRect{0, 0, 100, 50}, chart), m_pSettings(settings)
{
    m_pOptions = options;
    m_nWidth = 0;
    m_nPageX = 0;
    m_nLevel = -1;
    // Asks for a measuring pass: Draw ignores such calls while this is 0 and clears it once the
    // size is known.
    m_bSizedInChart = 1;
}

double CTitleBox::FitRatio() const
{
    const CChartTitleState* chart = ChartTitleStateOf(m_pOwner);
    return chart ? chart->TitleFitRatio() : 1.0;
}

double CTitleBox::ScaleRatio() const
{
    const CChartState* chart = ChartStateOf(m_pOwner);
    return chart ? chart->m_dScaleRatio : 1.0;
}

int CTitleBox::MarginUnits() const
{
    return m_pSettings ? MeasureToPageUnitsTruncated(m_pSettings->frameMargin) : 0;
}

void CTitleBox::Serialize(CLayoutArchive& archive)
{
    CDrawObj::Serialize(archive);
    if (archive.IsStoring()) {
        // Forms that keep no records get only what the base class writes.
        if (!archive.Form().KeepsRecords())
            return;
        archive.WriteInt(m_nTitleHeight);
        archive.WriteInt(m_nTitleWidth);
        archive.WriteInt(m_nSubtitleWidth);
        return;
    }
    if (archive.Failed())
        return;
    // Must be read in the order in which they were written above.
    m_nTitleHeight = archive.ReadInt();
    m_nTitleWidth = archive.ReadInt();
    m_nSubtitleWidth = archive.ReadInt();
}

// Settings and options are not part of the stored record, so both pointers are taken from the
// document here.
void CTitleBox::AfterLoad(CGenDoc* document)
{
    CDrawObj::AfterLoad(document);
    if (document)
        m_pOptions = document->m_pOptions;
    if (CChartTitleState* chart = ChartTitleStateOf(document))
        m_pSettings = chart->m_pTitleSettings;
}

void CTitleBox::Scale(double factor)
{
    CDrawObj::Scale(factor);
    // Rounded to the nearest unit, 25 at 1.5 giving 38. The title height has to follow the box,
    // since the subtitle is placed by it.
    m_nTitleHeight = int(m_nTitleHeight * factor + 0.5);
    m_nTitleWidth = int(m_nTitleWidth * factor + 0.5);
    m_nSubtitleWidth = int(m_nSubtitleWidth * factor + 0.5);
}

void CTitleBox::RecalcPosition(CMyDC* dc)
{
    // Above or below the chart: placed as in an upright chart, without the
    // layout offset.
    RecalcRowPosition(dc, m_pSettings ? m_pSettings->placement : 0);
}

bool CTitleBox::ContainsText(const QString& text, bool matchCase) const
{
    if (!m_pSettings || text.isEmpty())
        return false;
    // If case does not matter, only the title is turned to capitals here; the caller must pass the
    // text in capitals already.
    return matchCase ? m_pSettings->title.contains(text) : m_pSettings->title.toUpper().contains(text);
}

// Builds a complete RTF document around the title. The text goes in unescaped, so RTF words in it
// take effect, and a typed \n or \N becomes a line break. The closing brace matches the one opened
// in kTitleHeader.
QString CTitleBox::TitleRtf(const QString& text, const CLogFontEx& font, bool measuring)
{
    QString title = text;
    title.replace(QLatin1String("\\n"), QLatin1String("\\line "));
    title.replace(QLatin1String("\\N"), QLatin1String("\\line "));
    font.ApplyCase(title);
    QString format;
    BuildRtfFontFormat(format, font, measuring ? kFormatMeasuring : kFormatDrawing);
    return kTitleHeader + format + QStringLiteral("\\qc ") + title + QStringLiteral("\n\\par }");
}

void CTitleBox::Draw(CMyDC& dc, int measuring, int shadow)
{
    // Once sized, further measuring calls do nothing until m_bSizedInChart is set again.
    if (IsHidden() || (measuring && !m_bSizedInChart))
        return;
    if (!measuring)
        m_nFlags |= kDrawn; // tools attach new notes to drawn chart objects only
    const TitleSettings& settings = m_pSettings ? *m_pSettings : EmptySettings();
    // Measuring and printing ignore the screen zoom, so the stored sizes do not depend on it.
    const double z = measuring || dc.IsPrinting() ? 1.0 : double(dc.m_zoom);
    const double s = FitRatio();
    const double k = ScaleRatio();
    const double layoutScale = m_pOptions ? m_pOptions->m_dLayoutScale : 1.0;
    const int margin = MarginUnits();
    PageRect deviceRect = m_position;
    dc.LPtoDPRect(deviceRect, true);
    const int inset = int(margin * layoutScale * s);
    PageRect text = m_position.Normalized();
    text = PageRect{text.left + inset, text.top + inset, text.right - inset, text.bottom - inset};

    // A shadow may reach beyond the box, so it is not skipped when the box itself is out of view.
    if (!measuring && !shadow && !dc.IsRectVisible(deviceRect))
        return;
    if (shadow && (settings.shadowDirection < 1 || settings.borderWidth < 1))
        return;

    if (!measuring && settings.frameOn) {
        m_nFlags |= kDrawn;
        const quint32 border = shadow ? settings.shadowColour : settings.borderColour;
        const quint32 fill = shadow ? settings.shadowColour : settings.fillColour;
        dc.SetBrush(QBrush(TitleColour(fill)));
        // Rounded to whole pixels; a width of 0 takes the other branch, where Qt draws a line one
        // pixel wide at any scale.
        const int penWidth = int(settings.borderWidth * z * k * s + 0.5);
        if (penWidth > 0)
            dc.SetPen(QPen(TitleColour(border), penWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        else
            dc.SetPen(QPen(TitleColour(border), 0));
        PageRect frame = deviceRect;
        if (shadow) {
            const int o = int(settings.shadowOffset * z * s + 0.5);
            // 1 to 4 move the shadow towards one corner, starting with right and down; 5 widens it
            // on all sides. Another value leaves it directly behind the frame.
            switch (settings.shadowDirection) {
            case 1: frame = frame.Translated(o, o); break;
            case 2: frame = frame.Translated(-o, o); break;
            case 3: frame = frame.Translated(o, -o); break;
            case 4: frame = frame.Translated(-o, -o); break;
            case 5: frame = PageRect{frame.left - o, frame.top - o, frame.right + o, frame.bottom + o}; break;
            default: break;
            }
            // Kept relative to the box's top left corner in device units.
            m_second = frame.Translated(-deviceRect.left, -deviceRect.top);
        }
        const int radius = std::abs(int(settings.titleFont.lfHeight * z * s * 0.1));
        dc.DrawShape(frame.left, frame.top, frame.right, frame.bottom, settings.cornerShape, settings.cornerShape,
            settings.cornerFill, settings.cornerFill, border, radius, true, shadow ? 1 : settings.borderStyle);
        if (shadow)
            return;
    }
    if (shadow)
        return;

    CRichTextFormatter& formatter = TheRichTextFormatter();
    int totalHeight = 0, widest = 0;
    // Handles one text in either pass. The font is taken by value because its height is scaled
    // here. Measuring returns the width with both margins and adds to the totals; drawing returns
    // 0.
    auto one = [&](const QString& words, CLogFontEx font, bool subtitle) -> int {
        font.lfHeight = ScaledHeight(font.lfHeight, k * s, subtitle || z == 1.0);
        if (font.lfHeight == 0)
            return 0;
        formatter.SetRichTextFont(font);
        const QString rtf = TitleRtf(words, font, measuring);
        if (measuring) {
            PageRect rect{0, 0, kMeasureWidth, 0};
            formatter.DrawRichText(nullptr, rtf, 0, -1, &rect, CRichTextFormatter::kMeasure, 0xFFFFFF);
            const int width = rect.Width() + 2 * margin;
            totalHeight += rect.Height();
            widest = std::max(widest, width);
            return width;
        }
        PageRect into = text;
        if (subtitle)
            into.top += m_nTitleHeight;
        formatter.DrawRichText(&dc, rtf, 0, -1, &into, 0, settings.fillColour);
        return 0;
    };
    const int titleWidth = one(settings.title, settings.titleFont, false);
    if (measuring) {
        // Has to be stored before the subtitle is measured, as that adds its own height to the
        // total.
        m_nTitleHeight = totalHeight;
        m_nTitleWidth = titleWidth;
    }
    if (!settings.subtitle.isEmpty()) {
        const int subtitleWidth = one(settings.subtitle, settings.subtitleFont, true);
        if (measuring)
            m_nSubtitleWidth = subtitleWidth;
    }
    if (!measuring)
        return;
    int width = widest;
    int height = totalHeight;
    const bool horizontal = m_pOptions && m_pOptions->m_bHorizontal;
    // Beside a horizontal chart, width and height change places.
    if ((settings.placement == 3 || settings.placement == 4) && horizontal)
        std::swap(width, height);
    const int g = 2 * margin;
    const int spacing = m_pOptions ? m_pOptions->m_nHorzSpacing : 0;
    // The margins shrink with the chart: a margin of 10 at a fit ratio of 0.5 and layout scale 1
    // adds 10, not 20.
    m_nHeight = height + int(g * layoutScale * s);
    m_nWidth = int(g * layoutScale * s) + int(spacing * s) + width;
    m_nNaturalWidth = m_nWidth;
    m_bSizedInChart = 0;
}
