// Text on the page: a flowing rich-text box on a report page with its
// footnote, and the three kinds of text of circular charts (along a circle
// and a radius, warped between two arcs, flowed into a ring sector), drawn
// on an image through the device context.
#include "Shots.h"

#include "layout/CircleText.h"
#include "layout/FlowPage.h"
#include "layout/GenDoc.h"
#include "layout/MyDC.h"
#include "layout/RichBox.h"
#include "layout/RichTextFormatter.h"
#include "platform/LogFontEx.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <numbers>

namespace {

// Draws samples of laid-out text into one image and shows it in a label, because SaveShot takes a
// widget. The left half is a report page with its footnote, the right half a ring with circular
// text; both go through a CMyDC wrapped around the same painter. The painter is moved for the page
// and reset before the ring, so the ring's coordinates count from the image corner. This RTF
// header leaves its outer group open: text added to it needs a closing brace, as the footnote
// drawing shows. Its \fs20 is in half-points, so 10 points.
const QString kHeader = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman DejaVu Serif;}}\\plain\\f0\\fs20 ");

// The size is stored negated, as LOGFONT does for a character height: 140 becomes -140.
CLogFontEx ShotFont(int tenths, quint32 colour = 0)
{
    CLogFontEx font;
    font.lfHeight = -tenths;
    font.lfFaceName = QStringLiteral("DejaVu Sans");
    font.colour = colour;
    return font;
}

// The left half: a page 3.4 inches wide with a box flowing in two columns.
void DrawReportPage(QPainter& painter)
{
    CGenDoc doc;
    doc.m_DocText = kHeader;
    auto owned = std::make_unique<CRichBox>(nullptr, &doc);
    CRichBox* box = owned.get();
    box->m_text = QStringLiteral(
        "{\\b John Smith} was born in 1820 in Boston, Massachusetts, the son of a cooper and his wife Mary. "
        "He was baptised in the parish church{\\super\\chftn}{\\footnote\\pard\\plain\\fs16 {\\super\\chftn} "
        "Parish register of St Mary, 1820, entry 14.} and grew up near the harbour.\\par "
        "In 1845 he married {\\i Ann Taylor} at Salem. They had six children, of whom four lived to be "
        "adults, and moved west in 1852 to farm in Ohio, where he died in 1881.\\par ");
    // Two columns of 150 and a gap of 20 make 320, which is the paper width of 340 less the two
    // margins of 10. A change to one of these numbers needs the others to follow.
    box->m_nColumns = 2;
    box->m_nColumnWidth = 150;
    box->m_nColumnSpacing = 20;
    // The document takes ownership here; the raw pointer box stays usable because doc lives to the
    // end of the function.
    doc.AddObject(std::move(owned));
    CFlowPage page;
    page.paperWidth = 340;
    page.paperHeight = 420;
    page.marginLeft = page.marginTop = page.marginRight = page.marginBottom = 10;
    page.documentText = kHeader;
    page.BeginPage(1);
    box->m_nFirstPage = 1;
    CMyDC dc;
    dc.Prepare(&painter);
    box->DrawOnPage(dc, 1, 0, &page);
    painter.setPen(QPen(Qt::gray, 1));
    painter.drawRect(0, 0, page.paperWidth, page.paperHeight);
    box->DrawOnPage(dc, 0, 0, &page);
    // The footnote text is read from the page after the box has been drawn, since the box is given
    // the page to work with.
    if (!page.FootnoteText().isEmpty()) {
        PageRect area = page.FootnoteArea();
        // A short rule, 80 units long and 4 above the footnotes, parts them from the body.
        painter.drawLine(area.left, area.top - 4, area.left + 80, area.top - 4);
        TheRichTextFormatter().DrawRichText(&dc, kHeader + page.FootnoteText() + QStringLiteral("}"), 0, -1,
            &area, 0, 0xFFFFFF);
    }
}

// The right half: a ring with text of the three kinds.
void DrawCircleTexts(QPainter& painter)
{
    constexpr double pi = std::numbers::pi;
    CMyDC dc;
    dc.Prepare(&painter);
    // With its centre at 560, 210 and an outer radius of 180, the ring spans 380 to 740 across and
    // 30 to 390 down. That stays inside the 760 by 430 image and clear of the page, which ends at
    // 345.
    dc.SetArcFrame(560, 210, 180, 180, 0);
    dc.SetPen(QPen(QColor(120, 140, 180), 1));
    dc.SetBrush(QBrush(QColor(236, 242, 255)));
    dc.DrawSectorRad(60, 180, 0.0, pi, true, true);
    dc.SetBrush(QBrush(QColor(255, 246, 226)));
    dc.DrawSectorRad(60, 180, pi, 2 * pi, true, true);
    // The strings and the fonts run in parallel, one font for each piece. The angles leave 0.15 pi
    // free at both ends of this half of the ring.
    DrawArcText(dc, {QStringLiteral("Ancestors of "), QStringLiteral("John Smith")}, {ShotFont(140), ShotFont(170)},
        0x7A3010, 0xFFF2EC, 140, pi * 0.15, pi * 0.85, true);
    DrawArcText(dc, {QStringLiteral("and their descendants")}, {ShotFont(120)}, 0x206020, 0xFFF6E2, 150, pi * 1.2,
        pi * 1.8, false);
    // Start and end angle are equal because this text runs along a radius; 62 to 175 keeps it
    // within the ring's 60 to 180.
    DrawTextOnCircle(dc, QStringLiteral("Mary Smith 1795"), ShotFont(90, 0x204080), 0, 62, 175, pi * 1.12,
        pi * 1.12, 4, true);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    // Font and pen are set on the painter itself, which dc draws through.
    painter.setFont(font);
    painter.setPen(QColor(90, 40, 20));
    CTextRegion region;
    // Text is drawn only if the sector could be set up as a region; otherwise this part of the
    // ring stays empty.
    if (region.SetTextRegionSector(dc, 62, 135, 1.6 * pi, 1.95 * pi, 1.6 * pi, 1.95 * pi))
        region.DrawTextInRegion(dc, QStringLiteral("Born 1820 in Boston, married 1845 at Salem, died 1881 in Ohio"),
            true, 13, Qt::AlignLeft | Qt::AlignTop);
}

QImage DrawTextSamples()
{
    QImage image(760, 430, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // With this shift the page covers 5 to 345 across and 5 to 425 down, so its frame is not cut
    // off at the image edge.
    painter.translate(5, 5);
    DrawReportPage(painter);
    painter.resetTransform();
    DrawCircleTexts(painter);
    return image;
}

const ShotRegistration textOnThePage("layout-text-on-the-page", [](const ShotContext&) {
    QLabel label;
    // The drawing is done when the shot runs, not when it is registered, because a QPixmap needs
    // the application object. The label has the size of the image, so nothing is cropped.
    label.setPixmap(QPixmap::fromImage(DrawTextSamples()));
    label.resize(760, 430);
    label.show();
    SaveShot(&label, "layout-text-on-the-page");
});

} // namespace
