/*
 * Saves and reloads links, reconnects them to their chart and works out their style, drawing kind,
 * number label and place along the sibling axis. Reading restores only the ids of the two ends, so
 * Resolve must run before the ends, the options or the style set can be used. A link built by the
 * constructor has its pointers from the start. UpdateStyle needs the chart and both ends, and it
 * can add a type bit as well as choose the style index. The position methods and CompareSpan serve
 * the lane assignment in the chart document.
 */
#include "charts/ChartLink.h"

#include "charts/Box.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/LayoutGroup.h"

namespace {

// Directions 1 and 3 run the generations across the page: the sibling axis
// is then the vertical one.
bool IsAcrossLayout(const CChartOptionsDoc* options)
{
    if (!options)
        return false;
    const int direction = options->Value(CChartOptionsDoc::kValueOrientation);
    return direction == 1 || direction == 3;
}

int SiblingPosition(const CDrawObj* object, const CChartOptionsDoc* options)
{
    // A missing end reads as position 0, the same as an object at the page edge, so callers must
    // check the ends themselves.
    if (!object)
        return 0;
    const PageRect r = object->m_position.Normalized();
    return IsAcrossLayout(options) ? r.top : r.left;
}

} // namespace

CLink::CLink(CDrawObj* first, CDrawObj* second, int type, CChartOptionsDoc* options, CGenChartDoc* chart)
    : m_nType(type), m_pFirst(first), m_pSecond(second), m_pChartOptions(options), m_pChart(chart)
{
}

void CLink::Serialize(CLayoutArchive& archive)
{
    // Storing and reading share this test, so both agree on whether the record ends with the
    // number.
    const bool numbered = archive.FileVersion() >= kNumberVersion;
    if (archive.IsStoring()) {
        archive.WriteInt(m_nType);
        archive.WriteString(m_strFirstLabel);
        archive.WriteString(m_strSecondLabel);
        // An empty end is stored as id 0, which Resolve takes as no object.
        archive.WriteInt(m_pFirst ? m_pFirst->m_nId : 0);
        archive.WriteInt(m_pSecond ? m_pSecond->m_nId : 0);
        archive.WriteInt(m_nGeneration);
        archive.WriteInt(m_nOverlapDepth);
        archive.WriteInt(m_nLane);
        archive.WriteInt(m_nReserved);
        archive.WriteInt(m_nStyleIndex);
        if (numbered)
            archive.WriteInt(m_nNumber);
        return;
    }
    // The reads must keep the exact order of the writes above, since no field carries a tag.
    m_nType = archive.ReadInt();
    m_strFirstLabel = archive.ReadString();
    m_strSecondLabel = archive.ReadString();
    m_nStoredFirst = archive.ReadInt();
    m_nStoredSecond = archive.ReadInt();
    m_nGeneration = archive.ReadInt();
    m_nOverlapDepth = archive.ReadInt();
    m_nLane = archive.ReadInt();
    m_nReserved = archive.ReadInt();
    m_nStyleIndex = archive.ReadInt();
    m_nNumber = numbered ? archive.ReadInt() : 0;
}

void CLink::Resolve(CGenChartDoc* chart)
{
    m_pChart = chart;
    m_pChartOptions = chart ? chart->GetOptions() : nullptr;
    m_pFirst = chart && m_nStoredFirst ? chart->FindObject(m_nStoredFirst) : nullptr;
    m_pSecond = chart && m_nStoredSecond ? chart->FindObject(m_nStoredSecond) : nullptr;
}

const CChartStyleSet* CLink::StyleSet() const
{
    return m_pChart ? &m_pChart->StyleSetAt(m_nStyleIndex) : nullptr;
}

void CLink::UpdateStyle()
{
    if (!m_pChart)
        return;
    const auto* first = dynamic_cast<const CBox*>(m_pFirst);
    const auto* second = dynamic_cast<const CBox*>(m_pSecond);
    if (!first || !second || (m_nType & kPicture)) {
        // Pictures and other objects draw their links with the base style.
        m_nStyleIndex = m_pChart->ChartKeyToHex(0, 0, {});
        return;
    }
    const quint32 a = first->m_nPersonKey;
    const quint32 b = second->m_nPersonKey;
    // The link takes the style bits both people share. In a couple, 8 also pairs with 2 and 4 with
    // 1: keys 8 and 2 share nothing, yet the link gets 8.
    quint32 common = a & b;
    if (IsCouple()) {
        if (((a & 8) && (b & 2)) || ((b & 8) && (a & 2)))
            common |= 8;
        if (((a & 4) && (b & 1)) || ((b & 4) && (a & 1)))
            common |= 4;
    }
    m_nStyleIndex = m_pChart->ChartKeyToHex(common, common, {});
    if ((m_nType & kParentChild) && first->m_pGroup && second->m_pGroup
        && first->m_pGroup->m_pParent != second->m_pGroup)
        m_nType |= kOtherGroup;
}

int CLink::DrawingKind() const
{
    // The mask drops the side-by-side bit, so that test below reads m_nType itself. Picture wins
    // over child, and child over couple.
    const int masked = m_nType & 0x40F;
    if (masked & kPicture)
        return kKindPicture;
    if (masked & kParentChild)
        return kKindChild;
    if (!(masked & (kCouple | kCoupleAlt)))
        return kKindNone;
    if (m_nType & kSideBySide) {
        const bool joined = m_pChartOptions && m_pChartOptions->Value(CChartOptionsDoc::kValuePartnerJoin) != 0;
        const auto* a = dynamic_cast<const CBox*>(m_pFirst);
        const auto* b = dynamic_cast<const CBox*>(m_pSecond);
        // Both boxes must name each other as linked; one direction alone stays side by side.
        if (joined && a && b && a->m_pLinkedBox == b && b->m_pLinkedBox == a)
            return kKindJoined;
        return kKindSideBySide;
    }
    return kKindNumbered;
}

int CLink::FirstPosition() const
{
    return SiblingPosition(m_pFirst, m_pChartOptions);
}

int CLink::SecondPosition() const
{
    return SiblingPosition(m_pSecond, m_pChartOptions);
}

// Needs the first end not to lie after the second. For a link 10 to 50, another at 20 to 60 gives
// 1, at 5 to 30 gives -1, and at 5 to 60, which encloses it, 0.
int CLink::CompareSpan(const CLink& other) const
{
    const int start = FirstPosition();
    const int end = SecondPosition();
    const int otherStart = other.FirstPosition();
    const int otherEnd = other.SecondPosition();
    if ((otherStart > start && otherStart < end) || (otherStart == start && otherEnd < end))
        return 1;
    if (otherStart < start && otherEnd > start && otherEnd < end)
        return -1;
    return 0;
}

QString CLink::NumberLetters(int number)
{
    // 28 gives B, then (28 - 1) / 26 = 1 gives A in front: AB. Zero or less gives no letters.
    QString letters;
    // Bijective base 26: there is no zero digit, so 26 is Z and 27 AA.
    for (int n = number; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

QString CLink::NumberLabel() const
{
    return QStringLiteral("(") + NumberLetters(m_nNumber) + QStringLiteral(")");
}
