// Generating a chart and laying it out: the people and boxes, their measures,
// the group tree placed level by level, the level positions, the fit to pages
// across, the alignment on the page grid and the levels kept off page breaks.
#include "charts/Box.h"
#include "charts/BoxGroup.h"
#include "charts/BoxPart.h"
#include "charts/ChartLink.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "charts/content/ChartEventRows.h"
#include "database/FamilyNode.h"
#include "database/IndividualNode.h"
#include "database/LineageStruct.h"
#include "layout/Measurement.h"
#include "layout/MyDC.h"
#include "platform/AppServices.h"
#include "platform/HeapPrefault.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgressWnd.h"

#include <QGuiApplication>
#include <QHash>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Boxes are laid out on up to this many threads, a thread for each this
// many boxes. A thread starts with fonts of its own to load and shape plans
// to make, each under Qt's font lock that the other threads wait on: a
// thread more pays only for a few hundred boxes more.
constexpr int kChartBoxMeasureThreads = 6;
constexpr size_t kChartBoxesPerMeasureThread = 180;

int& ChartBoxMeasureThreads()
{
    static int threads = kChartBoxMeasureThreads;
    return threads;
}

// A box laid out from its contents, and its rectangle sized to it.
void LayOutChartBox(CBox& box)
{
    CMyDC measure;
    box.Layout(measure, 0, 0, 0);
    const PageRect r = box.m_position.Normalized();
    box.m_position = {r.left, r.top, r.left + std::max(box.m_nWidth, 1), r.top + std::max(box.m_nHeight, 1)};
}

// Lays the boxes out, on several threads when there are enough of them. A
// box's layout reads the chart's options and styles and writes only the box
// itself, and the texts' widths are kept for all threads, so each box comes
// out as on one thread. Rich notes are laid out here, by a formatter of
// this thread.
void LayOutChartBoxes(const std::vector<CBox*>& boxes)
{
    std::vector<CBox*> ahead;
    std::vector<CBox*> here;
    for (CBox* box : boxes) {
        const bool rich = std::any_of(box->m_parts.begin(), box->m_parts.end(),
            [](const auto& part) { return part->Kind() == CBoxPart::kRichNote; });
        (rich ? here : ahead).push_back(box);
    }
    const int threads = qGuiApp ? CGenChartDoc::BoxMeasureThreadsFor(int(ahead.size())) : 1;
    if (threads < 2) {
        for (CBox* box : boxes)
            LayOutChartBox(*box);
        return;
    }
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto work = [&]() {
        try {
            for (size_t i = next.fetch_add(1); i < ahead.size(); i = next.fetch_add(1))
                LayOutChartBox(*ahead[i]);
        } catch (...) {
            const std::lock_guard<std::mutex> guard(failureLock);
            if (!failure)
                failure = std::current_exception();
            next = ahead.size();
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(size_t(threads - 1));
    try {
        for (int i = 1; i < threads; ++i)
            workers.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads to be had: those started and this one share the boxes.
    }
    work();
    for (std::thread& worker : workers)
        worker.join();
    if (failure)
        std::rethrow_exception(failure);
    for (CBox* box : here)
        LayOutChartBox(*box);
}

constexpr int kStrGeneratingChart = 2226;
constexpr int kStrChartNotGenerated = 2230;
constexpr int kStrNoTreeRoot = 2231;
constexpr int kStrArrangingBoxes = 2233;

// Option values read here.
constexpr int kValueFan = 24;
constexpr int kValueKeepOffBreaks = 35;
constexpr int kValueCompactLevels = 36;
// The box text width the boxes are laid out to, the least one, and the
// widest the drawing may be for its height (thousandths).
constexpr int kValueTextWidth = 89;
constexpr int kValueLeastTextWidth = 90;
constexpr int kValueAspectLimit = 106;
constexpr int kValueFrameWidth = 181;
constexpr int kValueFrameGap = 183;
constexpr int kValueFrameSwitch = 187;
constexpr int kValueHorzOverlap = 104;
constexpr int kValueVertOverlap = 105;
constexpr int kValuePagesAcross = 107;
constexpr int kValuePageAlignment = 108;
constexpr int kValueMarginBottom = 96;
constexpr int kValueMarginLeft = 97;
constexpr int kValueMarginRight = 98;
constexpr int kValueMarginTop = 99;

// Rounds a page-unit value as the layout does: + 0.5, truncated.
int LayoutRound(double value)
{
    return int(value + 0.5);
}

bool HasLevel(int level)
{
    return level > -CIndividualNode::kNoGeneration / 2 && level < CIndividualNode::kNoGeneration / 2;
}

// Closes the progress window and pumps once when the layout ends, however
// it ends.
struct LayoutProgressCloser {
    ~LayoutProgressCloser()
    {
        AppServices::progress().Close();
        AppServices::pumpMessages();
    }
};

} // namespace

bool CGenChartDoc::IsFan() const
{
    return m_bFan;
}

bool CGenChartDoc::HasChildLink(const CDrawObj* parent, const CDrawObj* child) const
{
    using Pair = std::pair<const CDrawObj*, const CDrawObj*>;
    return m_ChildParentPairs.contains(Pair(child, parent)) || m_ChildParentPairs.contains(Pair(parent, child));
}

void CGenChartDoc::CollectChildLinks()
{
    m_ChildParentPairs.clear();
    for (const auto& link : m_Links)
        if ((link->m_nType & CLink::kParentChild) && link->m_pFirst && link->m_pSecond)
            m_ChildParentPairs.insert(std::pair<const CDrawObj*, const CDrawObj*>(link->m_pFirst, link->m_pSecond));
}

void CGenChartDoc::AdoptLooseGroups()
{
    auto* root = dynamic_cast<CBoxGroup*>(m_pRootGroup);
    if (!root)
        return;
    std::vector<CBoxGroup*> reached;
    root->Collect(reached);
    QSet<const CBoxGroup*> inTree(reached.begin(), reached.end());
    // A box whose group hangs nowhere in the tree is placed under the root,
    // so that no box is left out of the layout.
    for (CDrawObj* object : GetObjects()) {
        auto* group = dynamic_cast<CBoxGroup*>(object->m_pGroup);
        if (!group || inTree.contains(group))
            continue;
        CBoxGroup* top = group;
        QSet<const CBoxGroup*> climbed;
        while (top->Parent() && !climbed.contains(top->Parent()) && !inTree.contains(top->Parent())) {
            climbed.insert(top);
            top = top->Parent();
        }
        if (top->Parent() && inTree.contains(top->Parent()))
            top->Parent()->RemoveMember(top);
        if (top->Parent())
            top->Parent()->RemoveMember(top);
        if (!root->AddBox(top, CBoxGroup::kMembers))
            continue;
        std::vector<CBoxGroup*> more;
        top->Collect(more);
        inTree.unite(QSet<const CBoxGroup*>(more.begin(), more.end()));
    }
}

void CGenChartDoc::NumberLevels()
{
    auto* root = dynamic_cast<CBoxGroup*>(m_pRootGroup);
    if (!root)
        return;
    // People whose generation the selection walk did not number take one
    // from the boxes linked to them: a child one below its parent, a partner
    // on the level of the other; a box linked to nothing numbered takes one
    // from its group (a side on its owner's level, a member one below).
    QHash<const CDrawObj*, QList<std::pair<const CDrawObj*, int>>> steps;
    for (const auto& link : m_Links) {
        if (!link->m_pFirst || !link->m_pSecond)
            continue;
        if (link->IsCouple()) {
            steps[link->m_pFirst].append({link->m_pSecond, 0});
            steps[link->m_pSecond].append({link->m_pFirst, 0});
        } else if (link->m_nType & CLink::kParentChild) {
            steps[link->m_pFirst].append({link->m_pSecond, -1});
            steps[link->m_pSecond].append({link->m_pFirst, 1});
        }
    }
    std::deque<CDrawObj*> queue;
    QSet<const CDrawObj*> numbered;
    QHash<const CDrawObj*, CDrawObj*> byPointer;
    for (CDrawObj* object : GetObjects()) {
        if (object == m_pBackground || !object->m_pGroup)
            continue;
        byPointer.insert(object, object);
        if (HasLevel(object->m_nLevel)) {
            numbered.insert(object);
            queue.push_back(object);
        }
    }
    const auto spread = [&]() {
        while (!queue.empty()) {
            CDrawObj* object = queue.front();
            queue.pop_front();
            for (const auto& [other, step] : steps.value(object)) {
                CDrawObj* next = byPointer.value(other, nullptr);
                if (!next || numbered.contains(next))
                    continue;
                next->m_nLevel = object->m_nLevel + step;
                numbered.insert(next);
                queue.push_back(next);
            }
        }
    };
    spread();
    for (CDrawObj* object : GetObjects()) {
        if (object == m_pBackground || !object->m_pGroup || numbered.contains(object))
            continue;
        int level = 0;
        auto* group = dynamic_cast<CBoxGroup*>(object->m_pGroup);
        const CBoxGroup* parent = group ? group->Parent() : nullptr;
        if (parent && parent->m_pHead && numbered.contains(parent->m_pHead))
            level = parent->m_pHead->m_nLevel
                + ((group->m_nFlags & CBoxGroup::kSide) ? 0 : parent->m_Attached.contains(group) ? -1 : 1);
        object->m_nLevel = level;
        numbered.insert(object);
        queue.push_back(object);
        spread();
    }
    int lowest = INT_MAX;
    int highest = INT_MIN;
    for (const CDrawObj* object : GetObjects()) {
        if (object == m_pBackground || !object->m_pGroup)
            continue;
        lowest = std::min(lowest, object->m_nLevel);
        highest = std::max(highest, object->m_nLevel);
    }
    if (lowest > highest) {
        m_nLevelCount = m_nLeadingLevels;
        return;
    }
    for (CDrawObj* object : GetObjects())
        if (object != m_pBackground && object->m_pGroup)
            object->m_nLevel = object->m_nLevel - lowest + m_nLeadingLevels;
    m_nLevelCount = highest - lowest + 1 + m_nLeadingLevels;
}

int CGenChartDoc::BoxMeasureThreadsFor(int boxes)
{
    return std::max(1, std::min({QThread::idealThreadCount(), ChartBoxMeasureThreads(),
                           int(size_t(std::max(boxes, 0)) / kChartBoxesPerMeasureThread)}));
}

int CGenChartDoc::SetBoxMeasureThreads(int threads)
{
    return std::exchange(ChartBoxMeasureThreads(), std::max(threads, 1));
}

void CGenChartDoc::MeasureBoxes()
{
    const bool horizontal = m_pChartOptions && m_pChartOptions->m_bHorizontal;
    const int gap = m_nHorzSpacing;
    const QList<CDrawObj*> objects = GetObjects();
    // The boxes that size themselves from their contents on a measuring
    // context (in a circular chart's layout units: their texts at that
    // scale).
    std::vector<CBox*> selfSized;
    if (!m_measureObject) {
        for (CDrawObj* object : objects) {
            if (object == m_pBackground)
                continue;
            if (auto* box = dynamic_cast<CBox*>(object); box && !(box->m_nFlags & CBox::kJunction))
                selfSized.push_back(box);
        }
    }
    LayOutChartBoxes(selfSized);
    for (CDrawObj* object : objects) {
        if (object == m_pBackground)
            continue;
        if (const auto* point = dynamic_cast<const CBox*>(object); point && (point->m_nFlags & CBox::kJunction)) {
            // A junction point takes no room but the gap beside it.
            object->m_nNaturalWidth = object->m_nWidth = gap;
            object->m_nHeight = 0;
            continue;
        }
        if (m_measureObject)
            m_measureObject(*object);
        // The box layout sizes the box's rectangle; its size is the measure.
        const PageRect r = object->m_position.Normalized();
        m_MeasuredSizes.insert(object, {r.Width(), r.Height()});
        const int across = horizontal ? r.Height() : r.Width();
        const int along = horizontal ? r.Width() : r.Height();
        object->m_nNaturalWidth = across + gap;
        object->m_nWidth = across + gap;
        object->m_nHeight = along;
    }
    m_nPageFlag1 = 0;
}

void CGenChartDoc::ApplyChartSettings()
{
    CChartOptionsDoc& options = *m_pChartOptions;
    options.CalcPageMetrics();
    m_pOptions = &options;
    m_nChartMarginLeft = options.m_margins[0];
    m_nChartMarginTop = options.m_margins[1];
    m_nChartMarginRight = options.m_margins[2];
    m_nChartMarginBottom = options.m_margins[3];
    m_nPageMarginLeft = MeasureToDeviceUnits(options.Value(kValueMarginLeft), 1.0);
    m_nPageMarginTop = MeasureToDeviceUnits(options.Value(kValueMarginTop), 1.0);
    m_nPageMarginRight = MeasureToDeviceUnits(options.Value(kValueMarginRight), 1.0);
    m_nPageMarginBottom = MeasureToDeviceUnits(options.Value(kValueMarginBottom), 1.0);
    m_nCircular = options.m_bCircular;
    const CLineageStruct& lineage = options.GetLineage();
    m_bFan = options.m_bCircular && options.Value(kValueFan) != 0 && lineage.m_UpwardMode == 1
        && lineage.m_DownwardMode == 1;
    if (options.m_bCircular)
        options.m_nOrientation = -1; // objects take polar positions
    m_nHorzSpacing = m_bFan ? 0 : options.m_nHorzSpacing;
    m_nVertSpacing = options.m_nVertSpacing;
    m_nThirdSpacing = m_bFan ? 0 : options.m_nThirdSpacing;
    if (m_bFan)
        options.Value(CChartOptionsDoc::kValueSiblingOrder) = 4;
    m_dChartScale = options.m_nChartScale / 10000.0;
    m_dFitRatio = 1.0;
    m_nDrawOffsetX = m_nDrawOffsetY = 0;
    m_nSectionCount = 1;
}

bool CGenChartDoc::FillBoxes()
{
    m_UsedEventTags.clear();
    m_UsedNameTypes.clear();
    m_bIdLabelUsed = m_bFamilyIdLabelUsed = false;
    {
        // The places' names stand still while the boxes are filled; a box
        // filled again later reads them afresh.
        QHash<quint64, QString> placeNames;
        m_pPlaceFullNames = &placeNames;
        // The events of the boxes' people are read together, in the order
        // the boxes are filled.
        QList<int> people;
        for (CDrawObj* object : GetObjects()) {
            if (const auto* box = dynamic_cast<const CBox*>(object)) {
                if (box->m_pPerson)
                    people.append(box->m_pPerson->m_ID);
                if (box->m_pFamily) {
                    for (const CIndividualNode* spouse : {box->m_pFamily->m_pFather, box->m_pFamily->m_pMother})
                        if (spouse)
                            people.append(spouse->m_ID);
                }
            }
        }
        CChartEventRows eventRows(people);
        m_pEventRows = &eventRows;
        const auto forget = qScopeGuard([this] {
            m_pPlaceFullNames = nullptr;
            m_pEventRows = nullptr;
        });
        for (CDrawObj* object : GetObjects()) {
            if (auto* box = dynamic_cast<CBox*>(object)) {
                box->BuildSections();
                if (!box->FillParts())
                    return false;
            }
        }
    }
    // The pictures beside the boxes, once every box knows its sections.
    const QList<CDrawObj*> boxes = GetObjects();
    for (CDrawObj* object : boxes)
        if (auto* box = dynamic_cast<CBox*>(object); box && !(box->m_nFlags & CBox::kLabelMask))
            AddBoxPictures(box);
    return true;
}

bool CGenChartDoc::Generate()
{
    if (!m_pChartOptions || !m_pDatabaseDoc)
        return false;
    // The progress window is shown as it was before, whatever happens.
    CProgressWnd::ScopedState keepProgress(AppServices::progress());
    struct GeneratingFlag {
        int& flag;
        explicit GeneratingFlag(int& f) : flag(f) { flag = 1; }
        ~GeneratingFlag() { flag = 0; }
    } generating(m_nLayoutH);
    // Without a printer the reference device gives the page metrics.
    GetPrinterMetrics();
    AppServices::progress().SetCaption(LoadMessageString(kStrGeneratingChart));
    ApplyChartSettings();
    if (!BuildChart())
        return false;
    if (m_NodeBoxes.isEmpty()) {
        ShowErrorText(LoadMessageString(kStrChartNotGenerated) + QLatin1Char('\n') + LoadMessageString(kStrNoTreeRoot));
        return false;
    }
    if (AppServices::pumpMessages() != 0)
        return false;
    std::optional<ScopedHeapPrefault> heapAhead;
    if (TouchesHeapAhead())
        heapAhead.emplace();
    // The boxes' contents from the database; an error there was reported
    // and ends the generation.
    if (!FillBoxes())
        return false;
    CollectChildLinks();
    AdoptLooseGroups();
    NumberLevels();
    BuildLevelBoxes();
    DoubleLevels();
    MeasureBoxes();
    m_nDrawingWidth = m_nDrawingHeight = 0;
    if (!Layout(true) || !FitAspectLimit())
        return false;
    m_FirstPersonCentre = QPoint();
    const QList<int>& members = m_pChartOptions->GetLineage().m_Members;
    if (!members.isEmpty()) {
        for (const CDrawObj* object : GetObjects()) {
            const auto* box = dynamic_cast<const CBox*>(object);
            if (box && box->m_pPerson && box->m_pPerson->m_ID == members.front()) {
                const PageRect r = box->m_position.Normalized();
                m_FirstPersonCentre = QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                break;
            }
        }
    }
    return true;
}

void CGenChartDoc::ComputeLevelTables()
{
    const int count = std::max(m_nLevelCount, 0);
    m_nGenerationCount = count; // the chart file keeps the tables' size
    m_GenDepths = QList<int>(count + 2, 0);
    m_GenExtents = QList<int>(count + 2, 0);
    m_GenStarts = QList<int>(count + 2, INT_MAX);
    // The level positions stay: a circular layout computes them between
    // two placements.
    if (m_GenOffsets.size() != count + 2)
        m_GenOffsets = QList<double>(count + 2, 0.0);
    m_GenOrder.clear();
    m_nFirstGenerationCount = 0;
    QList<int> ends(count + 2, INT_MIN);
    for (CDrawObj* object : GetObjects()) {
        if (object == m_pBackground || !object->m_pGroup)
            continue;
        const int level = object->m_nLevel;
        if (level < 0 || level >= count)
            continue;
        m_GenOrder.append(object);
        if (level == 0)
            ++m_nFirstGenerationCount;
        if (object->IsHidden())
            continue;
        m_GenDepths[level] = std::max(m_GenDepths[level], object->m_nHeight);
        m_GenStarts[level] = std::min(m_GenStarts[level], object->m_nPageX);
        ends[level] = std::max(ends[level], object->m_nPageX + object->m_nWidth);
    }
    m_nWidestGeneration = 0;
    for (int level = 0; level < count; ++level) {
        if (ends[level] == INT_MIN) {
            m_GenStarts[level] = 0;
            continue;
        }
        m_GenExtents[level] = ends[level] - m_GenStarts[level];
        if (m_GenExtents[level] > m_GenExtents[m_nWidestGeneration])
            m_nWidestGeneration = level;
    }
    std::stable_sort(m_GenOrder.begin(), m_GenOrder.end(), [](const CDrawObj* a, const CDrawObj* b) {
        return a->m_nLevel != b->m_nLevel ? a->m_nLevel < b->m_nLevel : a->m_nPageX < b->m_nPageX;
    });
    m_GenFirst = QList<int>(count + 2, int(m_GenOrder.size()));
    for (qsizetype i = m_GenOrder.size() - 1; i >= 0; --i)
        m_GenFirst[m_GenOrder[i]->m_nLevel] = int(i);
}

void CGenChartDoc::ComputeLevelPositions()
{
    const int count = m_nLevelCount;
    const bool inverted = m_pChartOptions->m_bInverted != 0;
    double position = 0;
    for (int step = 0; step < count; ++step) {
        const int level = inverted ? count - 1 - step : step;
        m_GenOffsets[level] = position;
        position += m_GenDepths[level];
        if (m_GenDepths[level] > 0 && step + 1 < count)
            position += m_nThirdSpacing;
    }
    if (count >= 0 && count < m_GenOffsets.size())
        m_GenOffsets[count] = position;
    // An ancestor chart whose parents stand over their children may let a
    // level slide into the band of the one before it, from the last level
    // back, while everything from that level on stands clear of it.
    const CChartOptionsDoc& options = *m_pChartOptions;
    if (!m_nCircular && options.ChartType() == CChartOptionsDoc::kAncestor && options.Value(kValueCompactLevels) != 0
        && options.Value(CChartOptionsDoc::kValueSiblingOrder) == 1) {
        for (int level = count - 1; level >= 1; --level)
            if (!CompactLevel(level))
                break;
    }
}

bool CGenChartDoc::FitsBesideLevel(const CDrawObj* object, int level) const
{
    if (level < 0 || level + 1 >= m_GenFirst.size())
        return true;
    const int from = m_GenFirst[level];
    const int to = std::min(int(m_GenOrder.size()), m_GenFirst[level + 1]);
    for (int i = from; i < to; ++i) {
        const CDrawObj* other = m_GenOrder[i];
        if (other->IsHidden() || other->m_nLevel != level)
            continue;
        if (other->m_nPageX + other->m_nWidth > object->m_nPageX)
            return other->m_nPageX >= object->m_nPageX + object->m_nWidth;
    }
    return true;
}

bool CGenChartDoc::CompactLevel(int level)
{
    const int count = m_nLevelCount;
    if (level < 1 || level >= count || level >= m_GenFirst.size())
        return false;
    for (int i = int(m_GenOrder.size()) - 1; i >= m_GenFirst[level]; --i) {
        const CDrawObj* object = m_GenOrder[i];
        if (!object->IsHidden() && !FitsBesideLevel(object, level - 1))
            return false;
    }
    const int d = std::min(m_GenDepths[level], m_GenDepths[level - 1]);
    if (m_pChartOptions->m_bInverted) {
        for (int l = 0; l < level; ++l)
            m_GenOffsets[l] -= d;
    } else {
        for (int l = level; l < count; ++l)
            m_GenOffsets[l] -= d;
    }
    m_GenOffsets[count] -= d;
    return true;
}

void CGenChartDoc::PlaceLevelsOnPage()
{
    for (CDrawObj* object : std::as_const(m_GenOrder)) {
        const int level = object->m_nLevel;
        if (level >= 0 && level < m_GenOffsets.size())
            object->m_nPageY = LayoutRound(m_GenOffsets[level]);
        object->RecalcPosition(nullptr);
    }
    if (m_pChartOptions && m_pChartOptions->Value(kValueKeepOffBreaks) != 0 && !m_nCircular)
        for (CDrawObj* object : std::as_const(m_GenOrder))
            KeepObjectOffPageBreak(object);
}

void CGenChartDoc::KeepObjectOffPageBreak(CDrawObj* object)
{
    auto* box = dynamic_cast<CBox*>(object);
    if (!box || box->IsHidden() || m_nCircular || !m_pChartOptions)
        return;
    // Along the row axis: x in a vertical chart, y in a horizontal one.
    const bool horizontal = m_pChartOptions->m_bHorizontal != 0;
    const int paper = horizontal ? m_nPaperHeight : m_nPaperWidth;
    const int usable = horizontal ? m_nUsableHeight : m_nUsableWidth;
    const int overlap = PageOverlap(horizontal ? kValueVertOverlap : kValueHorzOverlap);
    const int step = usable - overlap;
    if (usable <= 0 || step <= 0)
        return;
    const PageRect r = box->m_position.Normalized();
    const int near = horizontal ? r.top : r.left;
    const int far = horizontal ? r.bottom : r.right;
    // The frame's pen reaches half its width beyond the edges.
    const int extra = std::max(0, MeasureToDeviceUnits(std::max(box->Style().m_nFrameWidth, 0), 1.0) / 2);
    if (far - near + 2 * extra > step)
        return; // wider than a page: no place keeps it off a break
    for (long long pageBreak = (paper - usable) / 2 + usable; pageBreak - overlap < far + extra; pageBreak += step) {
        if (far + extra <= pageBreak - overlap)
            break;
        if (near - extra >= pageBreak)
            continue; // wholly past this break: the next one may matter
        {
            // The box and everything after it on its level move past the
            // break, so that nothing on the level comes to overlap.
            const int move = int(pageBreak + extra - near);
            const int from = box->m_nPageX;
            for (CDrawObj* other : std::as_const(m_GenOrder)) {
                if (other->m_nLevel != box->m_nLevel || other->m_nPageX < from || other->IsHidden())
                    continue;
                other->m_nPageX += move;
                other->RecalcPosition(nullptr);
            }
            // The drawing grows to hold the level's last object (the
            // drawing counts from where row position 0 stands on the page).
            const int origin = near - from;
            int& rowSize = horizontal ? m_nDrawingHeight : m_nDrawingWidth;
            for (const CDrawObj* other : std::as_const(m_GenOrder)) {
                if (other->m_nLevel != box->m_nLevel || other->IsHidden())
                    continue;
                const PageRect o = other->m_position.Normalized();
                rowSize = std::max(rowSize, (horizontal ? o.bottom : o.right) + extra - origin);
            }
        }
        break;
    }
}

void CGenChartDoc::UpdateDocumentExtent()
{
    const int frame = m_nLayoutA;
    const int widest = std::max({m_nDrawingWidth + 2 * frame, m_nLayoutD, m_nLayoutF});
    m_nPagedWidth = m_nChartMarginRight + m_nChartMarginLeft + m_nCentreX + widest;
    m_nPagedHeight = m_nChartMarginTop + m_nChartMarginBottom + m_nLayoutE + m_nGroupOffsetY + m_nCentreY
        + m_nDrawingHeight + 2 * frame;
}

int CGenChartDoc::PageOverlap(int value) const
{
    // An overlap never reaches the usable size, so that every page moves the
    // chart on by at least one unit.
    const int usable = value == kValueHorzOverlap ? m_nUsableWidth : m_nUsableHeight;
    const int overlap = MeasureToDeviceUnits(m_pChartOptions->Value(value), 1.0);
    return std::clamp(overlap, 0, std::max(usable - 1, 0));
}

void CGenChartDoc::FitToPagesAcross()
{
    const int wanted = m_pChartOptions->Value(kValuePagesAcross);
    if (wanted <= 0 || m_nCircular || wanted >= m_nPagesAcross)
        return;
    const int overlap = PageOverlap(kValueHorzOverlap);
    const int widest = std::max({m_nDrawingWidth + 2 * m_nLayoutA, m_nLayoutD, m_nLayoutF});
    if (widest <= 0)
        return;
    const double ratio = double(wanted) * m_nUsableWidth - 1 - double(overlap) * (wanted - 1);
    const double r = ratio / widest;
    if (!(r > 0.0) || r >= 1.0)
        return;
    // Sizes fitted before shrink again: the ratio is the whole shrink from
    // the measured sizes.
    m_dFitRatio *= r;
    const auto scaled = [r](int value) { return LayoutRound(value * r); };
    m_nDrawingWidth = scaled(m_nDrawingWidth);
    m_nDrawingHeight = scaled(m_nDrawingHeight);
    m_nLayoutC = scaled(m_nLayoutC);
    m_nLayoutD = scaled(m_nLayoutD);
    m_nLayoutE = scaled(m_nLayoutE);
    m_nLayoutF = scaled(m_nLayoutF);
    m_nLayoutA = scaled(m_nLayoutA);
    m_nGroupOffsetX = scaled(m_nGroupOffsetX);
    m_nGroupOffsetY = scaled(m_nGroupOffsetY);
    m_nHorzSpacing = scaled(m_nHorzSpacing);
    m_nThirdSpacing = scaled(m_nThirdSpacing);
    m_nVertSpacing = LayoutRound(m_pChartOptions->m_nVertSpacing * m_dFitRatio);
    for (double& position : m_GenOffsets)
        position *= r;
    for (int& size : m_GenDepths)
        size = scaled(size);
    for (CDrawObj* object : GetObjects()) {
        if (object == m_pBackground)
            continue;
        // Both edges of a box are scaled, so that boxes that did not
        // overlap before do not overlap after rounding.
        const int left = object->m_nPageX;
        const int right = object->m_nPageX + object->m_nWidth;
        const int height = object->m_nHeight;
        object->Scale(r);
        object->m_nPageX = scaled(left);
        object->m_nWidth = scaled(right) - object->m_nPageX;
        object->m_nNaturalWidth = object->m_nWidth;
        object->m_nHeight = std::min(scaled(height), object->m_nHeight);
    }
    // The drawing holds every scaled box, whatever the rounding did.
    const bool horizontal = m_pChartOptions->m_bHorizontal != 0;
    int rowSize = horizontal ? m_nDrawingHeight : m_nDrawingWidth;
    int generationSize = std::max(LayoutRound(m_GenOffsets.value(m_nLevelCount)), horizontal ? m_nDrawingWidth : m_nDrawingHeight);
    for (const CDrawObj* object : GetObjects()) {
        if (object == m_pBackground || !object->m_pGroup || object->m_nLevel < 0 || object->m_nLevel >= m_GenOffsets.size())
            continue;
        rowSize = std::max(rowSize, object->m_nPageX + object->m_nWidth - m_nHorzSpacing);
        generationSize = std::max(generationSize, LayoutRound(m_GenOffsets[object->m_nLevel]) + object->m_nHeight);
    }
    m_nDrawingWidth = horizontal ? generationSize : rowSize;
    m_nDrawingHeight = horizontal ? rowSize : generationSize;
    UpdateDocumentExtent();
    CalcPageGrid();
}

void CGenChartDoc::AlignOnPageGrid()
{
    int alignment = m_pChartOptions->Value(kValuePageAlignment);
    if (m_pChartOptions->m_nEffectivePageSections)
        alignment = 0;
    const int freeAcross = std::max(0, m_nPagesAcross * m_nUsableWidth - m_nPagedWidth
            - PageOverlap(kValueHorzOverlap) * (m_nPagesAcross - 1) + (m_nPaperWidth - m_nUsableWidth));
    const int freeDown = std::max(0, m_nPagesDown * m_nUsableHeight - m_nPagedHeight
            - PageOverlap(kValueVertOverlap) * (m_nPagesDown - 1) + (m_nPaperHeight - m_nUsableHeight));
    const int across = alignment <= 5 ? std::array<int, 6>{0, 1, 2, 1, 0, 1}[size_t(std::max(alignment, 0))] : 2;
    const int down = alignment <= 2 ? 0 : (alignment == 3 ? 1 : 2);
    m_nCentreX = across == 0 ? 0 : (across == 1 ? freeAcross / 2 : freeAcross);
    m_nCentreY = down == 0 ? 0 : (down == 1 ? freeDown / 2 : freeDown);
}

void CGenChartDoc::KeepLevelsOffPageBreaks()
{
    if (m_nCircular || m_nLevelCount <= 0)
        return;
    CalcPrintableArea();
    CalcPageGrid();
    const bool horizontal = m_pChartOptions->m_bHorizontal != 0;
    const int paper = horizontal ? m_nPaperWidth : m_nPaperHeight;
    const int usable = horizontal ? m_nUsableWidth : m_nUsableHeight;
    const int overlap = PageOverlap(horizontal ? kValueHorzOverlap : kValueVertOverlap);
    const int step = std::max(usable - overlap, 1);
    const int start = horizontal ? m_nGroupOffsetX + m_nCentreX + m_nChartMarginLeft + m_nLayoutA
                                 : m_nGroupOffsetY + m_nCentreY + m_nChartMarginTop + m_nLayoutA;
    const bool inverted = m_pChartOptions->m_bInverted != 0;
    const int count = m_nLevelCount;
    for (int n = 0; n < count; ++n) {
        const int level = inverted ? count - 1 - n : n;
        const double levelStart = start + m_GenOffsets[level];
        const double levelEnd = start + m_GenOffsets[level] + m_GenDepths[level];
        if (m_GenDepths[level] <= 0)
            continue;
        // The first break the level reaches into.
        // The first break the level reaches into; a level taller than a
        // page cannot be helped.
        if (levelEnd - levelStart > usable - overlap)
            continue;
        for (long long pageBreak = (paper - usable) / 2 + usable; pageBreak - overlap < levelEnd; pageBreak += step) {
            if (levelStart < pageBreak && levelEnd > pageBreak - overlap) {
                const double move = double(pageBreak) - levelStart;
                for (int later = n; later < count; ++later)
                    m_GenOffsets[inverted ? count - 1 - later : later] += move;
                m_GenOffsets[count] += move;
                if (horizontal)
                    m_nDrawingWidth += LayoutRound(move);
                else
                    m_nDrawingHeight += LayoutRound(move);
                break;
            }
        }
    }
}

bool CGenChartDoc::Layout(bool full)
{
    auto* root = dynamic_cast<CBoxGroup*>(m_pRootGroup);
    if (!m_pChartOptions || !root)
        return false;
    LayoutProgressCloser closeProgress;
    CChartOptionsDoc& options = *m_pChartOptions;
    const int order = options.Value(CChartOptionsDoc::kValueSiblingOrder);
    CalcPrintableArea();
    const bool firstPass = m_nDrawingWidth == 0;
    CollectChildLinks();
    if (firstPass) {
        // The boxes of a chart fitted to its pages before keep their
        // shrunk sizes: so do the gaps between them.
        m_nHorzSpacing = m_bFan ? 0 : LayoutRound(options.m_nHorzSpacing * m_dFitRatio);
        m_nThirdSpacing = m_bFan ? 0 : LayoutRound(options.m_nThirdSpacing * m_dFitRatio);
        CProgressWnd& progress = AppServices::progress();
        progress.Reset();
        progress.SetRange(int(root->m_Members.size()));
        progress.Show();
        progress.SetMessage(LoadMessageString(kStrArrangingBoxes));
        ReadSiblingKeys();
        for (CBoxGroup* member : std::as_const(root->m_Members)) {
            member->OrderMembers(order);
            if (AppServices::pumpMessages() != 0)
                return false;
            progress.StepIt();
        }
        // With doubled levels long rows of childless siblings take two rows.
        if (!m_bFan && m_bDoubleLevels) {
            root->InsertCoupleConnectors();
            CollectChildLinks();
        }
        // Couples' partners side by side before anything is placed: after
        // the ordering, which would otherwise undo the moves.
        UntangleFamilyPairs();
    }
    if (full || firstPass) {
        root->ResetPositions();
        if (!root->Place(order))
            return false;
    } else {
        std::vector<CBoxGroup*> all;
        root->Collect(all);
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            (*it)->CalcExtent();
    }
    m_nWidestExtent = std::max(root->m_nExtent, 0);
    if (AppServices::pumpMessages() != 0)
        return false;
    ComputeLevelTables();
    options.m_bInverted = options.m_nOrientation != 0 ? options.ChartType() == CChartOptionsDoc::kAncestor
                                                      : options.ChartType() != CChartOptionsDoc::kAncestor;
    if (AppServices::pumpMessages() != 0)
        return false;
    m_nLayoutA = 0;
    if (options.Value(kValueFrameSwitch) != 0 && !options.Value(CChartOptionsDoc::kValuePageSections))
        m_nLayoutA = MeasureToDeviceUnits(options.Value(kValueFrameWidth), 1.0)
            + MeasureToDeviceUnits(options.Value(kValueFrameGap), 1.0);
    if (m_nCircular) {
        LayoutCircular();
    } else {
        ComputeLevelPositions();
        const int generationSize = LayoutRound(m_GenOffsets.value(m_nLevelCount));
        const int rowSize = LayoutRound(m_nWidestExtent / options.m_dLayoutScale);
        if (options.m_bHorizontal) {
            m_nDrawingWidth = generationSize;
            m_nDrawingHeight = rowSize;
        } else {
            m_nDrawingWidth = rowSize;
            m_nDrawingHeight = generationSize;
        }
    }
    m_nCentreX = m_nCentreY = 0;
    UpdateDocumentExtent();
    CalcPageGrid();
    if (firstPass)
        FitToPagesAcross();
    AlignOnPageGrid();
    if (options.Value(kValueKeepOffBreaks) != 0)
        KeepLevelsOffPageBreaks();
    if (!m_nCircular)
        PlaceLevelsOnPage();
    UpdateDocumentExtent();
    CalcPageGrid();
    ArrangeLinks();
    // The background picture follows the drawing's new size.
    FitBackgroundPicture();
    m_nPageFlag2 = 0;
    return true;
}

bool CGenChartDoc::FitAspectLimit()
{
    CChartOptionsDoc& options = *m_pChartOptions;
    const int ratio = options.Value(kValueAspectLimit);
    if (ratio <= 0 || m_nCircular)
        return true;
    // A text width set no wider than the least width leaves nothing to
    // narrow.
    const int target = options.Value(kValueTextWidth);
    if (target > 0 && target <= options.Value(kValueLeastTextWidth))
        return true;
    const auto excess = [&]() {
        return qint64(m_nDrawingWidth) - qint64(m_nDrawingHeight) * ratio / 1000;
    };
    if (excess() <= 0)
        return true;
    if (options.m_bHorizontal)
        return FitAspectLimitAcross(excess());
    // Bisection over the box text width (page units) between the least
    // width and the width the boxes have now.
    int lower = std::max(1, MeasureToDeviceUnits(options.Value(kValueLeastTextWidth), 1.0));
    int limit = target > 0 ? MeasureToDeviceUnits(target, 1.0) : 0;
    if (limit <= 0) {
        for (const CDrawObj* object : std::as_const(m_GenOrder))
            limit = std::max(limit, object->m_nWidth - m_nHorzSpacing);
    }
    int upper = limit;
    int good = 0;
    bool goodTried = false;
    for (int round = 0; round < 64; ++round) {
        if (excess() > 0) {
            upper = limit - 1;
        } else {
            lower = limit + 1;
            good = limit;
        }
        int next = 0;
        if (lower < upper) {
            next = (lower + upper) / 2;
        } else if (good > 0 && good < limit && !goodTried) {
            next = good;
            goodTried = true;
        } else {
            break;
        }
        if (next == limit || next < 1)
            break;
        limit = next;
        // Stored as a measurement in thousandths of an inch.
        options.Value(kValueTextWidth) = limit * 10;
        // Measured anew at full size: a fit to pages starts again from there.
        m_dFitRatio = 1.0;
        MeasureBoxes();
        m_nDrawingWidth = m_nDrawingHeight = 0;
        if (!Layout(true))
            return false;
        if (goodTried)
            break;
    }
    return true;
}

int CGenChartDoc::AcrossAspectTextWidth(const QList<int>& levelSizes, qint64 excess, int leastWidth)
{
    const qint64 levels = levelSizes.size();
    if (levels <= 0)
        return 0;
    qint64 sum = 0;
    for (const int size : levelSizes)
        sum += size;
    const qint64 target = sum - excess;
    if (leastWidth > 0 && levels * leastWidth >= target)
        return leastWidth;
    // The widest text width at which the levels, each cut to it, still
    // take no more than the room left.
    qint64 cut = target / levels;
    const auto cutSum = [&](qint64 width) {
        qint64 total = 0;
        for (const int size : levelSizes)
            total += std::min<qint64>(size, width);
        return total;
    };
    // Every level at its own size exceeds the room (the excess is
    // positive), so the walk ends at the widest level at the latest.
    while (cutSum(cut) <= target)
        ++cut;
    return int(std::clamp<qint64>(cut - 1, std::max(leastWidth, 1), INT_MAX));
}

bool CGenChartDoc::FitAspectLimitAcross(qint64 excess)
{
    // The levels run across: their depths make the drawing's width. The
    // text width is cut once so that the levels cut to it take the room
    // the limit leaves.
    CChartOptionsDoc& options = *m_pChartOptions;
    QList<int> sizes;
    for (int level = 0; level < m_nLevelCount && level < m_GenDepths.size(); ++level)
        sizes.append(m_GenDepths[level]);
    const int least = std::max(1, MeasureToDeviceUnits(options.Value(kValueLeastTextWidth), 1.0));
    const int leastSet = options.Value(kValueLeastTextWidth) > 0 ? least : 0;
    int limit = AcrossAspectTextWidth(sizes, excess, leastSet);
    if (limit <= 0)
        return true;
    limit = std::max(limit, least);
    // Stored as a measurement in thousandths of an inch.
    options.Value(kValueTextWidth) = limit * 10;
    m_dFitRatio = 1.0;
    MeasureBoxes();
    m_nDrawingWidth = m_nDrawingHeight = 0;
    return Layout(true);
}

void CGenChartDoc::DoubleLevels()
{
    m_bDoubleLevels = false;
    if (!m_pChartOptions || m_pChartOptions->Value(CChartOptionsDoc::kValueDoubleLevels) == 0 || m_nCircular)
        return;
    for (CDrawObj* object : GetObjects())
        if (object != m_pBackground)
            object->m_nLevel *= 2;
    m_nLeadingLevels *= 2;
    m_nLevelCount *= 2;
    m_bDoubleLevels = true;
}
