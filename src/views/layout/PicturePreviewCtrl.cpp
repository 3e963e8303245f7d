/*
 * Decodes a picture file, keeps the image together with its path, and paints it scaled into the
 * widget. Loading and clearing only change that state and ask for a repaint; painting reads it.
 */
#include "views/layout/PicturePreviewCtrl.h"

#include "layout/PictureImages.h"

#include <QPainter>

CPicturePreviewCtrl::CPicturePreviewCtrl(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(100, 80);
}

bool CPicturePreviewCtrl::LoadPicture(const QString& path)
{
    if (m_bLoaded && path == m_path)
        return true;
    ++m_nDecodes;
    QImage picture;
    if (DecodePictureFile(path, picture)) {
        m_picture = std::move(picture);
        m_bLoaded = true;
        m_path = path;
    } else {
        // A failed path is not remembered, so asking for it again decodes it again.
        m_picture = QImage();
        m_bLoaded = false;
        m_path.clear();
    }
    update();
    return m_bLoaded;
}

void CPicturePreviewCtrl::ClearPicture()
{
    m_bLoaded = false;
    m_picture = QImage();
    m_path.clear();
    update();
}

void CPicturePreviewCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), palette().button());
    if (!m_bLoaded)
        return;
    const PreviewPlacement placement = PlacePreview(m_picture.size(), rect());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(placement.target, m_picture);
}
