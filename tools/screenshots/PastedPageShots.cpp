// A chart page after pasting from other programs: a picture became a
// picture box and copied text a note, both selected with their inverted
// handles beside a box of the chart.
#include "Shots.h"

#include "layout/DrawObj.h"
#include "layout/GenDoc.h"
#include "views/layout/GenView.h"
#include "views/layout/PageLayoutDocument.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>

#include <memory>

namespace {

void SettlePastedShots()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

const ShotRegistration pastedPageShots("page-view-pasted", [](const ShotContext&) {
    auto doc = std::make_unique<CGenDoc>();
    doc->m_nPagesAcross = 1;
    doc->m_nPagesDown = 1;
    auto box = std::make_unique<CDrawObj>(PageRect{300, 60, 520, 150}, doc.get());
    box->m_nWidth = 220;
    box->m_nHeight = 90;
    doc->AddObject(std::move(box));
    CPageLayoutDocument document(std::move(doc));
    CGenView view(&document);
    view.resize(720, 420);
    view.show();
    SettlePastedShots();
    view.UpdateScrollSizes();

    // A picture as another program hands it over.
    QImage picture(150, 110, QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        QLinearGradient ramp(0, 0, 150, 110);
        ramp.setColorAt(0, QColor(40, 90, 160));
        ramp.setColorAt(1, QColor(230, 200, 120));
        painter.fillRect(picture.rect(), ramp);
        painter.setPen(Qt::white);
        painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Whitby 1866"));
    }
    auto* data = new QMimeData;
    data->setImageData(picture);
    QApplication::clipboard()->setMimeData(data);
    view.Paste();
    CDrawObj* pastedPicture = view.Selection().isEmpty() ? nullptr : view.Selection().first();

    // Then copied text, placed further down the window.
    view.SetScrollPosition(QPoint(0, 0));
    QApplication::clipboard()->setText(
        QStringLiteral("Agnes Carver was baptised at St Mary's, Whitby,\r\non 3 May 1843."));
    view.Paste();
    if (!view.Selection().isEmpty()) {
        CDrawObj* note = view.Selection().first();
        note->m_position = note->m_position.Translated(0, 170);
        if (pastedPicture)
            view.Select(pastedPicture, true);
    }
    QApplication::clipboard()->clear();
    view.InvalidateAll();
    SettlePastedShots();
    SaveShot(&view, "page-view-pasted");
});

} // namespace
