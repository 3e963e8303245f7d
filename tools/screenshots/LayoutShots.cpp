// The page-layout device context: framed boxes with each corner shape and
// fill, and dashed, dotted and wavy arcs and sectors, drawn on an image.
#include "Shots.h"

#include "layout/MyDC.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {

QImage DrawLayoutSamples()
{
    QImage image(720, 420, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    CMyDC dc;
    dc.Prepare(&painter);
    // Twelve corner shapes on the top pair, square below, one box each.
    for (int code = 0; code < 12; ++code) {
        const int left = 20 + (code % 6) * 115, top = 20 + (code / 6) * 90;
        dc.SetPen(QPen(Qt::darkBlue, 2));
        dc.SetBrush(QBrush(QColor(255, 244, 200)));
        dc.DrawShape(left, top, left + 95, top + 70, code, 1, code % 3 == 2 ? 1 : 0, 0, 0x3060C0, 16, true, 1);
    }
    // Dashed arcs and a dotted ring sector, then a wave.
    dc.SetPen(QPen(Qt::black, 2));
    const int styles[] = {1, 2, 3, 6};
    for (int i = 0; i < 4; ++i) {
        dc.SetArcFrame(120 + i * 160, 310, 60, 60, 0);
        dc.SetLineStyle(styles[i], 2, 0x202020, 0, i % 2 == 1);
        dc.BeginPath();
        dc.ArcSegment(60, 20000, 280000, false);
        dc.EndPath();
        dc.StrokePath();
        dc.SetBrush(QBrush(QColor(200, 230, 255)));
        dc.DrawSector(20, 40, 45000, 90000, true, true);
    }
    dc.SetLineStyle(0, 1, 0x008000, 3, false);
    dc.MoveTo(20, 400);
    dc.LineTo(700, 400);
    return image;
}

const ShotRegistration layoutShapes("layout-framed-boxes", [](const ShotContext&) {
    QLabel label;
    label.setPixmap(QPixmap::fromImage(DrawLayoutSamples()));
    label.resize(720, 420);
    label.show();
    SaveShot(&label, "layout-framed-boxes");
});

} // namespace
