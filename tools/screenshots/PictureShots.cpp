// Pictures on the page: the picture frame dialog, the picture preview and a
// framed picture with its title and caption.
#include "Shots.h"

#include "layout/GenDoc.h"
#include "layout/MyDC.h"
#include "layout/PictureBox.h"
#include "views/layout/PictureBoxDialog.h"
#include "views/layout/PicturePreviewCtrl.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include <cmath>
#include <utility>

namespace {

// A portrait-like test picture: a gradient with a head and shoulders.
QString MakeShotPortrait(const QString& folder)
{
    QImage image(300, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    // The gradient runs straight down the full height of 400, so it varies only from top to
    // bottom.
    QLinearGradient sky(0, 0, 0, 400);
    sky.setColorAt(0, QColor(170, 200, 230));
    sky.setColorAt(1, QColor(90, 110, 140));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(60, 50, 45));
    painter.setPen(Qt::NoPen);
    // The ellipse reaches down to 480, which is 80 beyond the image, so only its upper part is
    // seen, as shoulders.
    painter.drawEllipse(QRect(40, 260, 220, 220));
    painter.setBrush(QColor(225, 190, 160));
    // Centred at x = 150 like the shoulders, and drawn after them so that the head lies on top.
    painter.drawEllipse(QRect(100, 90, 100, 130));
    // Ended before saving, so that no painter is still active on the image when it is written.
    painter.end();
    // The name is fixed, so each call in the same folder writes over the earlier file with the
    // same picture.
    const QString path = QDir(folder).filePath(QStringLiteral("Anna 1920.png"));
    image.save(path);
    return path;
}

// One set of frame settings for the dialog and both box shots. It is returned by value, so the
// ring shot can alter its copy without touching the others.
PictureFrame ShotFrame()
{
    PictureFrame frame;
    frame.frameColour = 0x303030;
    frame.shadowColour = 0xA0A0A0;
    frame.fillColour = 0xF4F8FF;
    frame.shadowKind = 1;
    frame.shadowOffset = 6;
    frame.sideCode = 1;
    frame.cornerCode = 2;
    frame.frameWidth = 3;
    frame.margin = 60;
    frame.cornerRadius = 120;
    frame.textGap = 40;
    frame.titlePosition = 2;
    frame.captionPosition = 3;
    // A negative height follows the LOGFONT convention: it gives the height of the characters, not
    // of the whole cell.
    frame.titleFont.lfHeight = -140;
    frame.titleFont.lfWeight = 700;
    frame.captionFont.lfHeight = -100;
    frame.captionFont.lfItalic = true;
    return frame;
}

const ShotRegistration pictureFrameDialogShot("picture-frame-dialog", [](const ShotContext&) {
    // The dialog receives a pointer to this object, so it is declared first and outlives the
    // dialog.
    PictureFrame tool = ShotFrame();
    CPictureBoxDialog dialog(&tool, PictureFrame{}, {}, false);
    dialog.show();
    SaveShot(&dialog, "picture-frame-dialog");
});

const ShotRegistration picturePreviewShot("picture-preview", [](const ShotContext& context) {
    CPicturePreviewCtrl preview;
    preview.resize(202, 152);
    preview.LoadPicture(MakeShotPortrait(*context.scratch));
    preview.show();
    SaveShot(&preview, "picture-preview");
});

const ShotRegistration pictureBoxShot("picture-box", [](const ShotContext& context) {
    CGenDoc report;
    CPictureBox box(PageRect{60, 60, 260, 330}, nullptr, &report, ShotFrame());
    // The same positions as titlePosition and captionPosition in ShotFrame, so the box and its
    // frame agree.
    box.m_nTitlePosition = 2;
    box.m_nCaptionPosition = 3;
    auto media = std::make_unique<CDrawMediaObj>();
    media->SetMedia(1, MakeShotPortrait(*context.scratch), QStringLiteral("Anna Lindqvist"),
        QStringLiteral("In the garden at Östermalm, summer 1920"), CDrawMediaObj::kPicture);
    box.SetPicture(std::move(media), -1, true);
    QImage image(320, 420, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it needs a fill before anything is drawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    CMyDC dc;
    dc.Prepare(&painter);
    // Drawn twice, with 1 and then 0 as the last argument, so what the second pass paints lies
    // over the first. The order matters.
    box.Draw(dc, 0, 1);
    box.Draw(dc, 0, 0);
    painter.end();
    // SaveShot takes a widget, so the finished image is put on a label of exactly its size.
    QLabel label;
    label.setPixmap(QPixmap::fromImage(image));
    label.resize(image.size());
    label.show();
    SaveShot(&label, "picture-box");
});

// A portrait on a ring of a circular chart: the box is its ring sector,
// the picture laid onto it, with its shadow.
class ShotCircularDoc : public CGenDoc
{
public:
    // The chart property is a virtual method and not a field, so a small subclass is needed beside
    // the circular setting.
    ShotCircularDoc() { m_nCircular = 1; }
    bool IsChart() const override { return true; }
};

const ShotRegistration circularPictureBoxShot("picture-box-on-a-ring", [](const ShotContext& context) {
    ShotCircularDoc chart;
    PictureFrame frame = ShotFrame();
    frame.cornerCode = 1;
    frame.margin = 0;
    frame.titlePosition = frame.captionPosition = 0;
    QImage image(420, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    CMyDC dc;
    dc.Prepare(&painter, 1);
    // 210 is half of the image width of 420.
    dc.SetArcFrame(210, 280, 0, 0, 0.0);
    // Three neighbours on one ring: 40 to 75, 77.5 to 102.5 and 105 to 140
    // degrees, radii 120 to 250 (x is the arc length at the top radius).
    for (const auto& [from, to] : {std::pair{40.0, 75.0}, std::pair{77.5, 102.5}, std::pair{105.0, 140.0}}) {
        // Arc length is the angle in radians times the radius of 120, cut to whole units: 40
        // degrees gives 83 and 75 gives 157. The next box starts at 162, which leaves a gap of 5.
        const int left = int(from * M_PI / 180.0 * 120), right = int(to * M_PI / 180.0 * 120);
        CPictureBox box(PageRect{left, 120, right, 250}, nullptr, &chart, frame);
        auto media = std::make_unique<CDrawMediaObj>();
        media->SetMedia(1, MakeShotPortrait(*context.scratch), QString(), QString(), CDrawMediaObj::kPicture);
        box.SetPicture(std::move(media), -1, false);
        // The sector is set again once the picture is in, and the layout flag is cleared, so that
        // the box is drawn with exactly these edges.
        box.m_position = PageRect{left, 120, right, 250};
        box.m_bNeedsLayout = false;
        box.Draw(dc, 0, 1);
        box.Draw(dc, 0, 0);
    }
    painter.end();
    QLabel label;
    label.setPixmap(QPixmap::fromImage(image));
    label.resize(image.size());
    label.show();
    SaveShot(&label, "picture-box-on-a-ring");
});

} // namespace
