#include "views/charts/ChartView.h"

#include "platform/AppServices.h"

#include "prefs/OptionsDoc.h"

#include "charts/Box.h"
#include "charts/ChartGenerationLayout.h"
#include "charts/ChartLink.h"
#include "charts/GenChartDoc.h"
#include "charts/GenerationLayout.h"
#include "database/IndividualNode.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "layout/MyDC.h"
#include "model/ViewKind.h"
#include "ui/MyFileDialog.h"
#include "ui/SaveFileDialog.h"
#include "ui/FrameHost.h"
#include "ui/MyDaoRecordView.h"
#include "charts/BoxGroup.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartOptionsPages.h"
#include "views/charts/ChartObjectDlg.h"
#include "views/charts/ChartSizeDialog.h"
#include "views/layout/PageLayoutDocument.h"

#include <QFileInfo>
#include <QFileDialog>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <cmath>
#include <optional>

namespace {

bool s_bChartDrawing = false;

// Marks a chart drawing as running for as long as it lives: every way out
// of a drawing, an exception included, clears the mark.
class ChartDrawingPass
{
public:
    ChartDrawingPass() : m_bEntered(!s_bChartDrawing) { s_bChartDrawing = true; }
    ~ChartDrawingPass()
    {
        if (m_bEntered)
            s_bChartDrawing = false;
    }
    ChartDrawingPass(const ChartDrawingPass&) = delete;
    ChartDrawingPass& operator=(const ChartDrawingPass&) = delete;
    bool Entered() const { return m_bEntered; }

private:
    bool m_bEntered;
};

quint64 MixChartKey(quint64 key, qint64 value)
{
    // FNV-1a over the value's bytes.
    for (int i = 0; i < 8; ++i) {
        key ^= quint64(value >> (8 * i)) & 0xFF;
        key *= 1099511628211ull;
    }
    return key;
}

constexpr int kStrRelayout = 2021;
constexpr int kStrOpenPerson = 32878;
constexpr int kStrHideEndBoxesSelected = 2020;
constexpr int kStrHidePartnerBoxes = 2925;
constexpr int kStrHidePartnerBoxesSelected = 2926;
constexpr int kStrChartProperties = 2239;
constexpr int kStrObjectProperties = 2238;
constexpr int kStrTextFontCommand = 2991;
constexpr int kStrFreehandPenCommand = 2992;
constexpr int kStrLineToolA = 2993;
constexpr int kStrLineToolB = 2994;
constexpr int kValueChartFrameSwitch = 187;

} // namespace

CGenChartView::CGenChartView(CPageLayoutDocument* document, QWidget* parent) : CGenView(document, parent)
{
    setObjectName(QStringLiteral("chartView"));
}

CGenChartView::~CGenChartView()
{
    if (m_objectDialog)
        delete m_objectDialog;
    if (m_chartDialog)
        delete m_chartDialog;
}

CGenChartDoc* CGenChartView::Chart() const
{
    return dynamic_cast<CGenChartDoc*>(Doc());
}

bool CGenChartView::IsDrawing()
{
    return s_bChartDrawing;
}

quint64 CGenChartView::CacheKey() const
{
    quint64 key = 14695981039346656037ull;
    const QPoint scroll = ScrollPosition();
    key = MixChartKey(key, scroll.x());
    key = MixChartKey(key, scroll.y());
    key = MixChartKey(key, viewport()->width());
    key = MixChartKey(key, viewport()->height());
    key = MixChartKey(key, qint64(double(m_zoom.m_fZoom) * 1e6));
    const CGenDoc* doc = Doc();
    key = MixChartKey(key, doc->m_nPagesAcross);
    key = MixChartKey(key, doc->m_nPagesDown);
    key = MixChartKey(key, doc->GetObjects().size());
    for (const CDrawObj* object : doc->GetObjects()) {
        const PageRect& r = object->m_position;
        key = MixChartKey(key, (qint64(r.left) << 32) ^ quint32(r.top));
        key = MixChartKey(key, (qint64(r.right) << 32) ^ quint32(r.bottom));
        key = MixChartKey(key, object->m_nFlags & CDrawObj::kHidden);
    }
    return key;
}

void CGenChartView::PaintChart(QPainter& painter, const QRect& clip)
{
    CGenChartDoc* chart = Chart();
    if (!chart) {
        CGenView::PaintPages(painter, clip);
        return;
    }
    PaintPaperSheets(painter, clip);
    // The time scale and the connecting lines under the boxes, which draw
    // over them.
    painter.save();
    painter.translate(-ScrollPosition());
    const double scale = ScreenDpi() / 100.0;
    painter.scale(scale, scale);
    CMyDC dc;
    dc.Prepare(&painter, chart->m_nCircular);
    dc.m_zoom = m_zoom.m_fZoom;
    dc.m_nPageOffsetX = m_geometry.m_nLeftInset;
    dc.m_nPageOffsetY = m_geometry.m_nTopInset;
    // The chart draws itself: circular charts around their centre.
    const PageRect visible = DeviceRectToDoc({clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1}, nullptr);
    chart->DrawChart(dc, &visible);
    painter.restore();
}

void CGenChartView::PaintPages(QPainter& painter, const QRect& clip)
{
    CGenChartDoc* chart = Chart();
    if (chart && chart->m_bLayoutCancelled) {
        // A cancelled layout closes the chart's window; nothing is drawn.
        if (!m_bCloseQueued) {
            m_bCloseQueued = true;
            QTimer::singleShot(0, this, [this] {
                if (CFrameHost* frame = CFrameHost::Main())
                    frame->CloseView(this);
            });
        }
        return;
    }
    ChartDrawingPass pass;
    if (!pass.Entered())
        return;
    // A layout cannot run its progress window inside a paint: it runs
    // right after this one, which shows the chart as it stands.
    if (chart && !m_bLayoutQueued && chart->LayoutPending() && CanLayOutAgain()) {
        m_bLayoutQueued = true;
        QTimer::singleShot(0, this, [this] { LayOutPendingChart(); });
    }
    if (!m_bUseCache) {
        PaintChart(painter, clip);
    } else {
        const QSize size = viewport()->size();
        const quint64 key = CacheKey();
        if (m_cache.size() != size || key != m_nCacheKey) {
            m_cache = QPixmap(size);
            m_cache.fill(QColor(128, 128, 128));
            QPainter cachePainter(&m_cache);
            PaintChart(cachePainter, QRect(QPoint(0, 0), size));
            m_nCacheKey = key;
        }
        painter.drawPixmap(clip, m_cache, clip);
    }
    // A fit asked for is made once the rings were drawn (and the cached
    // picture is no longer painted on).
    if (m_bFitRequest)
        FitCircularChart();
}

QImage CGenChartView::RenderViewport()
{
    QImage image(viewport()->size(), QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    QPainter painter(&image);
    PaintPages(painter, image.rect());
    painter.end();
    return image;
}

void CGenChartView::OnUpdate(QObject* sender, int hint, CDrawObj* object)
{
    m_cache = QPixmap(); // whatever changed is drawn anew
    CGenView::OnUpdate(sender, hint, object);
}

void CGenChartView::DrawPrintedPage(QPainter& painter, int page)
{
    CGenChartDoc* chart = Chart();
    if (!chart) {
        CGenView::DrawPrintedPage(painter, page);
        return;
    }
    CMyDC dc;
    dc.Prepare(&painter, chart->m_nCircular, 0, true);
    dc.m_zoom = 1.0f;
    const ChartPageCell cell = PrintedPageCell(page, chart->m_nPagesAcross);
    dc.m_nPageOffsetX = chart->m_nPrinterOffsetX - cell.column * std::max(1, chart->m_nPrintableWidth);
    dc.m_nPageOffsetY = chart->m_nPrinterOffsetY - cell.row * std::max(1, chart->m_nPrintableHeight);
    // A page prints its own part of the chart only: what belongs to the
    // neighbouring pages (their boxes' edges, their page numbers) stays off
    // its margins, as a printer's own edges would keep it.
    painter.save();
    painter.setClipRect(QRect(chart->m_nPrinterOffsetX, chart->m_nPrinterOffsetY, std::max(1, chart->m_nPrintableWidth),
        std::max(1, chart->m_nPrintableHeight)));
    chart->DrawChart(dc);
    painter.restore();
}

CDrawObj* CGenChartView::ObjectAtDevicePoint(QPoint device, int* page) const
{
    const CGenChartDoc* chart = Chart();
    if (!chart || !chart->m_nCircular)
        return CGenView::ObjectAtDevicePoint(device, page);
    // The boxes of a circular chart are found by their ring sectors.
    int found = 0;
    const QPoint point = DeviceToDoc(device, &found);
    if (page)
        *page = found;
    return chart->ObjectAtPagePoint(point);
}

void CGenChartView::DrawSelection(QPainter& painter)
{
    const CGenChartDoc* chart = Chart();
    if (!chart || !chart->m_nCircular) {
        CGenView::DrawSelection(painter);
        return;
    }
    for (CDrawObj* object : Selection()) {
        if (!ShowsTracker(*object))
            continue;
        const int half = TrackerHalfSize(*object);
        if (!chart->IsPolarObject(object)) {
            for (int handle = 1; handle <= object->GetHandleCount(); ++handle)
                DrawTrackerHandle(painter, DocToDevice(object->GetHandle(handle), 0), half);
            continue;
        }
        // Corners and middles of the sector: angles at its start, middle
        // and end on its inner and outer radius, and the middle radius at
        // both ends.
        const PageRect r = object->m_position.Normalized();
        const double from = r.top > 0 ? double(r.left) / r.top : 0.0;
        const double to = r.top > 0 ? double(r.right) / r.top : chart->SectorSpan();
        const double middle = (from + to) / 2;
        const int mid = (r.top + r.bottom) / 2;
        const std::pair<double, int> handles[] = {{from, r.top}, {middle, r.top}, {to, r.top}, {to, mid},
            {to, r.bottom}, {middle, r.bottom}, {from, r.bottom}, {from, mid}};
        for (const auto& [angle, radius] : handles) {
            const QPointF page = chart->PolarPointToPage(QPoint(int(std::lround(angle * radius)), radius));
            DrawTrackerHandle(painter, DocToDevice(page.toPoint(), 0), half);
        }
    }
}

// --- Commands -------------------------------------------------------------------------

namespace {

const CBox* SelectedPersonBox(const QList<CDrawObj*>& selection)
{
    if (selection.size() != 1)
        return nullptr;
    const auto* box = dynamic_cast<const CBox*>(selection.front());
    return box && box->m_pPerson && box->m_pPerson->m_ID > 0 ? box : nullptr;
}

} // namespace

bool CGenChartView::IsCommandEnabled(int command)
{
    switch (command) {
    case kCmdObjectProperties: return Selection().size() == 1 || Chart() != nullptr;
    case kCmdOpenPerson:
        return Chart() && Chart()->DatabaseDoc() && SelectedPersonBox(Selection());
    case kCmdRelayout: return CanLayOutAgain() && !Doc()->GetObjects().isEmpty() && Selection().isEmpty();
    case kCmdHideEndBoxes:
    case kCmdHidePartnerBoxes: return Chart() && (!Selection().isEmpty() || !Doc()->GetObjects().isEmpty());
    case kCmdFitChart: {
        const CGenChartDoc* chart = Chart();
        if (!chart || !chart->GetOptions() || Doc()->GetObjects().isEmpty())
            return false;
        if (chart->m_nCircular)
            return m_zoom.m_fZoom <= FitZoom(CViewZoom::kBoxFitAll);
        return chart->GetOptions()->Value(kValueChartFrameSwitch) != 0
            && chart->GetOptions()->Value(CChartOptionsDoc::kValuePageSections) == 0;
    }
    default: return CGenView::IsCommandEnabled(command);
    }
}

bool CGenChartView::SaveChartAs()
{
    CGenChartDoc* chart = Chart();
    if (!chart)
        return false;
    EndTextEntry();
    COptionsDoc* prefs = AppServices::options();
    const QStringList known{QStringLiteral("tct"), QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("bmp"),
        QStringLiteral("svg"), QStringLiteral("pdf")};
    QString start = Document()->PathName();
    QString extension = QFileInfo(start).suffix().toLower();
    if (extension.isEmpty())
        extension = prefs && known.contains(prefs->LastChartType.toLower()) ? prefs->LastChartType.toLower()
                                                                           : QStringLiteral("tct");
    if (start.isEmpty()) {
        const QString folder = prefs ? prefs->ChartPath : QString();
        start = QDir(folder).filePath(CGenChartDoc::ProposeFileName(Document()->Title(), extension));
    }
    const QString title = Document()->Title();
    PathPrompt installed = SetPathPrompt({});
    SetPathPrompt(installed);
    QString chosen;
    if (installed) {
        chosen = installed(title, start);
    } else {
        // The chart and its pictures, in the order of known.
        // Pictures of pixels of a chart too large for them are scaled
        // down to fit; an SVG picture and a PDF page keep every size.
        const auto scaled = [](SaveFileType type) {
            type.filter.replace(QLatin1Char('('), tr("(scaled down when very large) ("));
            return type;
        };
        const QList<SaveFileType> types{SaveFileTypes::Chart(), scaled(SaveFileTypes::Png()),
            scaled(SaveFileTypes::Jpeg()), scaled(SaveFileTypes::Bmp()),
            MakeSaveFileType(tr("SVG picture"), QStringLiteral("svg"), FileKind::Svg),
            MakeSaveFileType(tr("PDF document"), QStringLiteral("pdf"), FileKind::Pdf)};
        // Run through the page view's dialog seam, so that a test can
        // answer it instead of a user.
        const std::unique_ptr<CMyFileDialog> dialog =
            MakeSaveFileDialog(this, title, start, types, qMax(0, int(known.indexOf(extension))));
        if (RunDialog(*dialog) == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            chosen = dialog->selectedFiles().first();
    }
    // A name typed without an extension is saved as a chart.
    chosen = WithSaveExtension(chosen, SaveFileTypes::Chart());
    if (chosen.isEmpty() || !SaveAs(chosen))
        return false;
    if (const QString used = QFileInfo(chosen).suffix().toLower(); prefs && known.contains(used))
        prefs->LastChartType = used;
    return true;
}

QList<int> CGenChartView::ContextCommands() const
{
    // The chart's own commands, then the drawing tools' settings.
    return {kCmdOpenPerson, kCmdRelayout, kCmdHideEndBoxes, kCmdHidePartnerBoxes, kCmdFitChart, kCmdObjectProperties,
        kCmdTextFont, kCmdFreehandPen, kCmdToolLineA, kCmdToolLineB};
}

void CGenChartView::OpenObject(CDrawObj& object)
{
    const auto* box = dynamic_cast<const CBox*>(&object);
    if (box && IsCommandEnabled(kCmdOpenPerson)) {
        OpenSelectedPerson();
        return;
    }
    if (Selection().size() == 1 && Selection().front() == &object)
        ShowObjectProperties();
}

QString CGenChartView::CommandLabel(int command)
{
    switch (command) {
    case kCmdRelayout: return ResString(kStrRelayout);
    case kCmdOpenPerson: return ResString(kStrOpenPerson).section(u'\n', 2, 2);
    case kCmdHideEndBoxes:
        return Selection().isEmpty() ? ResString(kCmdHideEndBoxes).section(u'\n', 2, 2)
                                     : ResString(kStrHideEndBoxesSelected);
    case kCmdHidePartnerBoxes:
        return ResString(Selection().isEmpty() ? kStrHidePartnerBoxes : kStrHidePartnerBoxesSelected);
    case kCmdFitChart: return ResString(kCmdFitChart).section(u'\n', 2, 2);
    case kCmdObjectProperties:
        return ResString(Selection().size() == 1 ? kStrObjectProperties : kStrChartProperties);
    // The place fields' F5 text keeps the string of the text font's command
    // number: the chart's menu names the command with its own.
    case kCmdTextFont: return ResString(kStrTextFontCommand);
    case kCmdFreehandPen: return ResString(kStrFreehandPenCommand);
    case kCmdToolLineA: return ResString(kStrLineToolA);
    case kCmdToolLineB: return ResString(kStrLineToolB);
    default: return CGenView::CommandLabel(command);
    }
}

bool CGenChartView::OnCommand(int command)
{
    switch (command) {
    case kCmdObjectProperties:
        if (Selection().size() == 1)
            return ShowObjectProperties();
        return IsCommandEnabled(command) && ShowChartProperties();
    case kCmdOpenPerson: return IsCommandEnabled(command) && OpenSelectedPerson();
    case kCmdRelayout: return IsCommandEnabled(command) && Relayout();
    case kCmdHideEndBoxes:
    case kCmdHidePartnerBoxes: return IsCommandEnabled(command) && HideBoxesOfGroups(command) > 0;
    case kCmdFitChart: return IsCommandEnabled(command) && FitChart();
    case kCmdSaveAs: return SaveChartAs();
    case kCmdUndo: {
        // Undoing a hide or a delete shows the boxes again: the chart is
        // laid out again at its next paint.
        const bool handled = CGenView::OnCommand(command);
        NoteChartChanged();
        return handled;
    }
    default: return CGenView::OnCommand(command);
    }
}

namespace {

bool ChartHeadHidden(const CBoxGroup* group)
{
    return !group || !group->m_pHead || group->m_pHead->IsHidden();
}

// Every group below (members, sides, attached) shows nothing.
bool ChartGroupsBelowHidden(const CBoxGroup& group)
{
    for (const QList<CBoxGroup*>* list : {&group.m_Members, &group.m_LeftSides, &group.m_RightSides, &group.m_Attached})
        for (const CBoxGroup* below : *list)
            if (!ChartHeadHidden(below))
                return false;
    return true;
}

constexpr int kGroupKeptFlags = 0x200 | 0x4000;

// A box at the end of a line: no side, nothing shown below or beside it,
// no partner shown.
bool IsSimpleLeafGroup(const CBoxGroup& group)
{
    if (!dynamic_cast<const CBox*>(group.m_pHead) || (group.m_nFlags & CBoxGroup::kSide)
        || (group.m_nFlags & kGroupKeptFlags))
        return false;
    return ChartHeadHidden(group.m_pLeftPartner) && ChartHeadHidden(group.m_pRightPartner)
        && ChartGroupsBelowHidden(group);
}

// A partner's box (in the chart for a marriage) with at most one further
// family and nothing shown below or beside it.
bool IsHiddenFamilyBoxGroup(const CBoxGroup& group)
{
    const auto* box = dynamic_cast<const CBox*>(group.m_pHead);
    if (!box || (group.m_nFlags & kGroupKeptFlags) || !(box->m_nBoxFlags & CGenChartDoc::kBoxSecondary))
        return false;
    if (box->m_pPerson && box->m_pPerson->m_SpouseFamilies.size() > 2)
        return false;
    return ChartGroupsBelowHidden(group);
}

// The heads below a group, each once, that are still shown.
void CollectShownHeadsBelow(CBoxGroup& group, QList<CDrawObj*>& heads)
{
    std::vector<CBoxGroup*> all;
    group.Collect(all);
    for (CBoxGroup* member : all)
        if (member != &group && member->m_pHead && !member->m_pHead->IsHidden() && !heads.contains(member->m_pHead))
            heads.append(member->m_pHead);
}

} // namespace

int CGenChartView::HideBoxesOfGroups(int command)
{
    CGenChartDoc* chart = Chart();
    if (!chart)
        return 0;
    CPageEditState& edit = Edit();
    const bool madeSelection = edit.Selection().isEmpty();
    if (madeSelection)
        edit.SelectAll(*chart);
    const QList<CDrawObj*> before = edit.Selection();
    QList<CDrawObj*> hide;
    for (CDrawObj* object : before) {
        auto* group = dynamic_cast<CBoxGroup*>(object->m_pGroup);
        if (!group || object->IsHidden() || group->m_pHead != object)
            continue;
        const bool passes = command == kCmdHideEndBoxes ? IsSimpleLeafGroup(*group) : IsHiddenFamilyBoxGroup(*group);
        if (!passes)
            continue;
        if (!hide.contains(object))
            hide.append(object);
        CollectShownHeadsBelow(*group, hide);
    }
    // Hidden through the edit state, so that undo shows them again.
    edit.ClearSelection();
    for (CDrawObj* object : std::as_const(hide))
        edit.Select(object, true);
    const int hidden = int(hide.size());
    if (hidden > 0)
        edit.DeleteSelection(*chart);
    edit.ClearSelection();
    if (!madeSelection)
        for (CDrawObj* object : before)
            if (!hide.contains(object))
                edit.Select(object, true);
    if (hidden > 0) {
        chart->m_nPageFlag2 = 1;
        chart->SetModifiedFlag(true);
        NoteChartChanged();
    }
    m_cache = QPixmap();
    viewport()->update();
    return hidden;
}

bool CGenChartView::FitChart()
{
    CGenChartDoc* chart = Chart();
    if (!chart)
        return false;
    if (chart->m_nCircular) {
        // Fitted to what the next drawing shows.
        m_bFitRequest = true;
        m_cache = QPixmap();
        viewport()->update();
        return true;
    }
    if (!chart->RefitChart())
        return false;
    chart->SetModifiedFlag(true);
    m_cache = QPixmap();
    UpdateScrollSizes();
    viewport()->update();
    return true;
}

bool CGenChartView::FitCircularChart()
{
    m_bFitRequest = false;
    CGenChartDoc* chart = Chart();
    if (!chart || !chart->m_nCircular)
        return false;
    // The page bounds of every ring sector shown: its corners and points
    // along its outer arc.
    double left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (const CDrawObj* object : chart->GetObjects()) {
        if (object->IsHidden() || !chart->IsPolarObject(object))
            continue;
        const PageRect r = object->m_position.Normalized();
        const double from = r.top > 0 ? double(r.left) / r.top : 0.0;
        const double to = r.top > 0 ? double(r.right) / r.top : chart->SectorSpan();
        constexpr int kSteps = 16;
        for (int i = 0; i <= kSteps; ++i) {
            const double angle = from + (to - from) * i / kSteps;
            for (const int radius : {r.top, r.bottom}) {
                const QPointF page = chart->PolarPointToPage(QPoint(int(std::lround(angle * radius)), radius));
                left = any ? std::min(left, page.x()) : page.x();
                top = any ? std::min(top, page.y()) : page.y();
                right = any ? std::max(right, page.x()) : page.x();
                bottom = any ? std::max(bottom, page.y()) : page.y();
                any = true;
            }
        }
    }
    if (!any || right <= left || bottom <= top)
        return false;
    // The drawing begins at the bounds' corner: the centre moves with it.
    const PageRect frame = chart->ChartFrameRect();
    const double scale = chart->GetOptions() && chart->GetOptions()->m_dLayoutScale > 0
        ? chart->GetOptions()->m_dLayoutScale : 1.0;
    const int dx = int(std::floor(left)) - (frame.left + chart->m_nLayoutA);
    const int dy = int(std::floor(top)) - (frame.top + chart->m_nLayoutA);
    chart->m_CircleCentreDrawing -= QPoint(int(std::lround(dx * scale)), int(std::lround(dy * scale)));
    chart->m_nDrawingWidth = int(std::ceil(right)) - int(std::floor(left));
    chart->m_nDrawingHeight = int(std::ceil(bottom)) - int(std::floor(top));
    chart->UpdateDocumentExtent();
    chart->CalcPageGrid();
    chart->SetModifiedFlag(true);
    m_cache = QPixmap();
    QTimer::singleShot(0, this, [this] {
        UpdateScrollSizes();
        viewport()->update();
    });
    return true;
}

bool CGenChartView::Relayout()
{
    CGenChartDoc* chart = Chart();
    if (!chart)
        return false;
    chart->m_bRelayoutRequested = true;
    chart->m_nPageFlag2 = 1;
    chart->SetModifiedFlag(true);
    m_edit.ClearSelection();
    return LayOutPendingChart();
}

bool CGenChartView::CanLayOutAgain() const
{
    // A chart read from a file has no family graph behind its boxes.
    const CGenChartDoc* chart = Chart();
    return chart && chart->DatabaseDoc() && !chart->m_NodeBoxes.isEmpty();
}

bool CGenChartView::LayOutPendingChart()
{
    m_bLayoutQueued = false;
    CGenChartDoc* chart = Chart();
    if (!chart || !CanLayOutAgain())
        return false;
    if (!chart->LayoutPending())
        return !chart->m_bLayoutCancelled;
    QPointer<CGenChartView> self(this);
    bool done = false;
    {
        // Paints that arrive while the progress window lets events through
        // draw nothing.
        ChartDrawingPass pass;
        if (!pass.Entered()) {
            m_bLayoutQueued = true;
            QTimer::singleShot(0, this, [this] { LayOutPendingChart(); });
            return false;
        }
        done = LayOutChartIfNeeded(*chart);
    }
    if (!self)
        return false;
    m_cache = QPixmap();
    if (done)
        UpdateScrollSizes();
    // A cancel closes the window at this paint; a failed layout is tried
    // again at a later one.
    if (done || chart->m_bLayoutCancelled)
        viewport()->update();
    return done;
}

void CGenChartView::DeleteSelection()
{
    CGenView::DeleteSelection();
    NoteChartChanged();
}

void CGenChartView::NoteChartChanged()
{
    CGenChartDoc* chart = Chart();
    if (!chart || chart->m_nPageFlag2 == 0)
        return;
    chart->m_bChangedSinceLayout = true;
    m_cache = QPixmap();
    viewport()->update();
}

bool CGenChartView::OpenSelectedPerson()
{
    const CBox* box = SelectedPersonBox(Selection());
    CFrameHost* frame = CFrameHost::Main();
    CGenChartDoc* chart = Chart();
    if (!box || !frame || !chart || !chart->DatabaseDoc())
        return false;
    auto* view = qobject_cast<CMyDaoRecordView*>(frame->OpenView(
        kViewIndividuals, chart->DatabaseDoc(), CFrameHost::kViewCreate | CFrameHost::kViewActivate));
    if (!view || !view->GoToRecord(box->m_pPerson->m_ID, true))
        return false;
    view->raise();
    return true;
}

CChartObjectDlg* CGenChartView::ObjectDialog() const
{
    return m_objectDialog;
}

ChartPageRange CGenChartView::GetPageRange(const PageRect& rect) const
{
    const CGenDoc* doc = Doc();
    const PageRect r = rect.Normalized();
    return PageRangeOfRect(r.left, r.top, r.right, r.bottom, doc->m_nPaperWidth, doc->m_nPaperHeight,
        doc->m_nPrintableWidth, doc->m_nPrintableHeight, 0, 0, doc->m_nPagesAcross, doc->m_nPagesDown);
}

bool CGenChartView::ShowObjectProperties()
{
    if (Selection().size() != 1)
        return false;
    CDrawObj* object = Selection().front();
    if (!m_objectDialog) {
        m_objectDialog = new CChartObjectDlg(this);
        m_objectDialog->setObjectName(QStringLiteral("chartObjectDialog"));
    }
    const ChartPageRange range = GetPageRange(object->m_position);
    CChartObjectDlg::PageSpan span;
    span.firstColumn = range.firstColumn;
    span.lastColumn = range.lastColumn;
    span.firstRow = range.firstRow;
    span.lastRow = range.lastRow;
    m_objectDialog->SetObject(object, Doc(), span, [this] {
        Doc()->SetModifiedFlag(true);
        m_cache = QPixmap();
        viewport()->update();
    });
    return m_objectDialog->Open(false, false);
}

CChartSizeDialog* CGenChartView::ChartDialog() const
{
    return m_chartDialog;
}

bool CGenChartView::ShowChartProperties()
{
    const CGenChartDoc* chart = Chart();
    if (!chart)
        return false;
    if (!m_chartDialog) {
        m_chartDialog = new CChartSizeDialog(this);
        m_chartDialog->setObjectName(QStringLiteral("chartPropertiesDialog"));
    }
    ChartOptionsPages::ChartSizeFacts facts;
    facts.objects = int(chart->GetObjects().size());
    facts.persons = chart->m_nIndividualsShown;
    facts.families = chart->m_nFamiliesShown;
    // A chart read from a file does not know its trees: that field stays
    // empty.
    facts.roots = chart->m_nTreeRoots;
    facts.personLevels = chart->PersonLevelCount();
    // Couples whose boxes do not stand side by side, as they stand now.
    facts.nonAdjacentLinks = 0;
    for (const auto& link : chart->Links()) {
        if (!link->IsCouple() || !link->m_pFirst || !link->m_pSecond)
            continue;
        // In row order (the row positions move with the boxes).
        const bool firstLeft = link->m_pFirst->m_nPageX <= link->m_pSecond->m_nPageX;
        const CDrawObj* left = firstLeft ? link->m_pFirst : link->m_pSecond;
        const CDrawObj* right = firstLeft ? link->m_pSecond : link->m_pFirst;
        if (!chart->IsClearBetween(left, right))
            ++facts.nonAdjacentLinks;
    }
    facts.levels = chart->m_nLevelCount;
    facts.width = chart->m_nPagedWidth;
    facts.height = chart->m_nPagedHeight;
    facts.pagesAcross = chart->m_nPagesAcross;
    facts.pagesDown = chart->m_nPagesDown;
    m_chartDialog->SetChartDocument(facts);
    return m_chartDialog->Open(false, false);
}

void CGenChartView::Select(CDrawObj* object, bool add)
{
    CGenView::Select(object, add);
    if (m_objectDialog && m_objectDialog->isVisible() && Selection().size() == 1)
        ShowObjectProperties();
}

void CGenChartView::showEvent(QShowEvent* event)
{
    CGenView::showEvent(event);
    if (m_bShownOnce)
        return;
    m_bShownOnce = true;
    CGenChartDoc* chart = Chart();
    if (!chart || chart->m_FirstPersonCentre.isNull())
        return;
    // Once the window has its size.
    QTimer::singleShot(0, this, [this] {
        if (CGenChartDoc* shown = Chart()) {
            UpdateScrollSizes();
            // A circular chart keeps the centre of the person's sector in
            // polar form.
            QPoint target = shown->m_FirstPersonCentre;
            if (shown->m_nCircular)
                target = shown->PolarPointToPage(target).toPoint();
            ScrollToDocPoint(target, 0, true);
        }
    });
}
