// The chart's resolved style combinations and the scaling of its fonts.
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"

#include <cmath>

// Builds the cache key from both words at eight hex digits each, then every list number after a
// semicolon: a = 0x40, b = 0 and list {3} give 0000004000000000;03. The list order counts, so
// {3,4} and {4,3} are different keys.
QString CGenChartDoc::StyleKey(quint32 a, quint32 b, const QList<int>& list)
{
    QString key = QStringLiteral("%1%2").arg(a, 8, 16, QLatin1Char('0')).arg(b, 8, 16, QLatin1Char('0'));
    for (const int number : list)
        key += QStringLiteral(";%1").arg(number, 2, 16, QLatin1Char('0'));
    return key;
}

void CGenChartDoc::ResetStyleSets()
{
    m_StyleKeys.clear();
    m_StyleSets.clear();
    // Set 0 has to exist even without options, as ChartKeyToHex copies it and StyleSetAt falls
    // back to it.
    m_StyleSets.emplace_back();
    if (m_pChartOptions && !m_pChartOptions->StyleSets().empty())
        m_StyleSets[0].Copy(m_pChartOptions->StyleSets().front());
    m_StyleKeys.insert(StyleKey(0, 0, {}), 0);
}

int CGenChartDoc::ChartKeyToHex(quint32 a, quint32 b, const QList<int>& list)
{
    if (m_StyleSets.empty())
        ResetStyleSets();
    const QString key = StyleKey(a, b, list);
    const auto found = m_StyleKeys.constFind(key);
    if (found != m_StyleKeys.constEnd())
        return found.value();
    const int index = int(m_StyleSets.size());
    m_StyleSets.emplace_back();
    m_StyleKeys.insert(key, index);
    // The base is indexed only after emplace_back, because growing the vector can move its
    // elements.
    m_StyleSets[size_t(index)].Copy(m_StyleSets[0]);
    if (!m_pChartOptions)
        return index;
    const std::vector<CChartStyleSet>& styles = m_pChartOptions->StyleSets();
    // Ascending order: a later style overrides what an earlier one set.
    for (size_t i = 1; i < styles.size(); ++i) {
        // A key bit of 0 matches neither word, so such a style is selected by its position in list
        // alone. With bit 64, a = 64 and b = 0 merge the person part, a = b = 64 the whole style.
        const quint32 e = styles[i].m_nKeyBit;
        int part = 0;
        if (a & e)
            part = (b & e) ? CChartStyleSet::kPartAll : CChartStyleSet::kPartPerson;
        else if (b & e)
            part = CChartStyleSet::kPartPartner;
        else if (list.contains(int(i)))
            part = CChartStyleSet::kPartAll;
        if (part != 0)
            m_StyleSets[size_t(index)].Merge(styles[i], part);
    }
    return index;
}

const CChartStyleSet& CGenChartDoc::StyleSetAt(int index) const
{
    static const CChartStyleSet fallback;
    if (m_StyleSets.empty())
        return m_pChartOptions ? m_pChartOptions->StyleSet(0) : fallback;
    // An index the sets do not hold (a damaged or old file) draws with the
    // base style instead of reading past the array.
    if (index < 0 || size_t(index) >= m_StyleSets.size())
        return m_StyleSets[0];
    return m_StyleSets[size_t(index)];
}

int CGenChartDoc::ScaledFontHeight(int tenthsOfPoint, double zoom, int dpiY, double scale, bool measuring)
{
    const double z = measuring ? 1.0 : zoom;
    // Rounds to nearest at zoom 1 and truncates otherwise: 110 tenths at 96 dpi and scale 1 give
    // 14.67, so 15, while zoom 2 gives 29.33, so 29.
    const double rounding = z == 1.0 ? 0.5 : 0.0;
    return int(std::trunc(tenthsOfPoint * z * dpiY * scale / 720.0 + rounding));
}
