// Chart boxes of the sample family, filled from the database, laid out and
// drawn: flat at zoom 1 and 2 with frames, shadows and markers, and on the
// rings of a circular chart in the ring text modes.
#include "Shots.h"

#include "charts/Box.h"
#include "charts/BoxChart.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartStyleSet.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyGraph.h"
#include "database/IndividualNode.h"
#include "database/TamrixDoc.h"
#include "layout/MyDC.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <memory>
#include <vector>

namespace {

// Paints person boxes straight to an image, without generating a whole chart. A BoxSheet owns the
// options, an empty chart document, the shared geometry and the boxes; Add() makes and measures a
// box, the caller then sets its m_position, and DrawAll() paints them. DrawFlat() sets the boxes
// in a row and DrawRing() around a circle. SaveImageShot() hands the finished image on, and the
// registrations at the end tie each picture to its name.
struct BoxSheet {
    // Members are destroyed in reverse order: the boxes point into the geometry, the options and
    // the chart, so they must stay declared after these.
    CChartOptionsDoc options;
    std::unique_ptr<CGenChartDoc> chart;
    CBoxChartGeometry geometry;
    std::vector<std::unique_ptr<CBox>> boxes;

    explicit BoxSheet(CTamrixDoc* doc)
    {
        doc->FamilyGraph().BuildFamilyGraph(0, true);
        options.m_pDatabaseDoc = doc;
        chart = std::make_unique<CGenChartDoc>(doc, &options);
        CChartStyleSet& style = options.StyleSets()[0];
        style.m_crFrame = 0x8B3A1E;
        style.m_crFill = 0xE6F5FF;
        style.m_crMarker = 0x0000C0;
        style.m_crShadow = 0xA0A0A0;
        style.m_nFrameStyle = 1;
        style.m_nFrameWidth = 2;
        style.m_nMarkerWidth = 2;
        style.m_nShadowSide = 1;
        style.m_nShadowDepth = 5;
        style.m_nCornersA = 2;
        style.m_nCornersB = 2;
        options.Value(32) = 1;
        options.Value(23) = 2;
        geometry.m_nGenerationGap = 40;
    }

    // Returns null when the graph has no such person. The sheet keeps ownership; the pointer stays
    // good as the vector grows, since only the unique_ptr moves.
    CBox* Add(int id, int ringMode)
    {
        CIndividualNode* person = chart->DatabaseDoc()->FamilyGraph().FindIndividual(id);
        if (!person)
            return nullptr;
        person->m_WalkMarks |= CIndividualNode::kInScope;
        auto box = std::make_unique<CBox>(person, nullptr, 0, &options, chart.get());
        box->m_pGeometry = &geometry;
        box->BuildSections();
        box->FillParts();
        // The old mode bits are cleared first, or mode 2 over an earlier 1 would read as 3.
        // ringMode is not shifted, so it must lie within the mask.
        box->m_nBoxFlags = (box->m_nBoxFlags & ~CBox::kRingTextMask) | ringMode;
        CMyDC measure;
        box->Layout(measure, 0, 0, 0);
        boxes.push_back(std::move(box));
        return boxes.back().get();
    }

    // Two passes, so that nothing from a box's first pass can cover what a neighbour drew in the
    // second.
    void DrawAll(CMyDC& dc)
    {
        for (auto& box : boxes)
            box->Draw(dc, 0, 1);
        for (auto& box : boxes)
            box->Draw(dc, 0, 0);
    }
};

QImage DrawFlat(CTamrixDoc* doc, double zoom)
{
    BoxSheet sheet(doc);
    sheet.options.Value(89) = 2600; // 260 page units wide
    int x = 20;
    for (int id : {1, 2}) {
        CBox* box = sheet.Add(id, 3);
        if (!box)
            continue;
        // With an m_nWidth of 260 the first box is 240 wide and spans 20 to 260; the next starts
        // at 290.
        const int width = box->m_nWidth - 20;
        box->m_position = PageRect{x, 40, x + width, 40 + box->m_nHeight};
        if (id == 1)
            box->m_nBoxFlags |= CBox::kMoreAncestors;
        x += width + 30;
    }
    // x already includes the 30 units after the last box, which form the right margin. The same
    // zoom must go to the device context below, or boxes and image would differ in scale.
    QImage image(int(x * zoom), int(220 * zoom), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    CMyDC dc;
    dc.Prepare(&painter);
    dc.m_zoom = float(zoom);
    sheet.DrawAll(dc);
    return image;
}

QImage DrawRing(CTamrixDoc* doc)
{
    BoxSheet sheet(doc);
    sheet.options.m_bCircular = 1;
    sheet.options.m_dSectorSpan = 6.28318530717958;
    sheet.options.Value(89) = 1800;
    sheet.geometry.m_levelPositions = {90.0};
    // Three boxes around the ring: along it, upright, and warped into it.
    struct Place {
        int id, mode;
        double angle;
    };
    const Place places[] = {{1, 2, 1.5708}, {2, 3, 3.6}, {3, 0, 5.8}};
    for (const Place& place : places) {
        CBox* box = sheet.Add(place.id, place.mode);
        if (!box)
            continue;
        const int radius = 90;
        // Positions on the ring are arc lengths, angle times radius. A width of 120 at angle
        // 1.5708 spans 1.33 radians and runs from 81 to 201. The cap of 1.9 stays below the
        // smallest distance between two of the angles, about 2.03, so neighbours cannot overlap.
        const double span = std::min(1.9, double(box->m_nWidth) / radius);
        box->m_position = PageRect{int((place.angle - span / 2) * radius), radius,
            int((place.angle + span / 2) * radius), radius + box->m_nHeight};
    }
    QImage image(900, 900, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    CMyDC dc;
    dc.Prepare(&painter, 1, 0);
    dc.SetArcFrame(450, 450, 100, 100, 0.0);
    sheet.DrawAll(dc);
    return image;
}

void SaveImageShot(const QImage& image, const char* name)
{
    QLabel label;
    label.setPixmap(QPixmap::fromImage(image));
    label.resize(image.size());
    label.show();
    SaveShot(&label, name);
}

const ShotRegistration chartBoxesFlat("chart-boxes-flat", [](const ShotContext& context) {
    SaveImageShot(DrawFlat(context.doc, 1.0), "chart-boxes-flat");
});

const ShotRegistration chartBoxesZoomed("chart-boxes-zoom2", [](const ShotContext& context) {
    SaveImageShot(DrawFlat(context.doc, 2.0), "chart-boxes-zoom2");
});

const ShotRegistration chartBoxesRing("chart-boxes-ring", [](const ShotContext& context) {
    SaveImageShot(DrawRing(context.doc), "chart-boxes-ring");
});

} // namespace
