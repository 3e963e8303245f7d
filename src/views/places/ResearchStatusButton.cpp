#include "views/places/ResearchStatusButton.h"

#include "foundation/StringLoader.h"

#include <QPainter>

namespace {

constexpr int kSize = 16;
// The transparent colour of the pictures, as a stored colour value.
constexpr ColorRef kTransparent = 0xFF0000;

} // namespace

CResearchStatusButton::CResearchStatusButton(QWidget* parent)
    : CIconButton(parent)
{
}

int CResearchStatusButton::PictureOf(int status)
{
    switch (status) {
    case 1:
        return kPictureTarget;
    case 2:
        return kPictureOpen;
    case 3:
        return kPictureStopped;
    default:
        return kPictureNone;
    }
}

QImage CResearchStatusButton::DrawPicture(int picture)
{
    // A magnifying glass whose lens says the status: empty for none, amber
    // for a target, green for an open search, grey-blue when all stopped.
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 0xFF)); // the transparent colour
    QPainter painter(&image);
    QColor lens;
    switch (picture) {
    case kPictureTarget:
        lens = QColor(0xF0, 0xB0, 0x20);
        break;
    case kPictureOpen:
        lens = QColor(0x30, 0xB0, 0x40);
        break;
    case kPictureStopped:
        lens = QColor(0x70, 0x80, 0xA0);
        break;
    default:
        lens = QColor(0xF0, 0xF0, 0xF0);
        break;
    }
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 2));
    painter.drawLine(10, 10, 14, 14);
    painter.setBrush(lens);
    painter.drawEllipse(2, 2, 9, 9);
    return image;
}

void CResearchStatusButton::SetStatus(int status, int tipWithTarget, int tipWithout)
{
    m_status = status;
    SetBitmaps(DrawPicture(PictureOf(status)), kTransparent, 0, DrawPicture(kPictureNone), kTransparent);
    SetHighlighted(status > 0, true);
    const int tip = status > 0 ? tipWithTarget : tipWithout;
    if (tip >= 0) {
        const QString text = ResString(tip);
        if (!text.isEmpty())
            SetTooltipText(text);
    }
}
