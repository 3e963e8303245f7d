// The picture frame dialog and the picture preview: values from the tool,
// the defaults and the selection with mixed values, the no-frame button,
// storing and applying, and the preview's scaled picture.
#include "layout/GenDoc.h"
#include "layout/PictureBox.h"
#include "platform/ScopedAppServices.h"
#include "ui/controls/ColorChooserButton.h"
#include "views/layout/PictureBoxDialog.h"
#include "views/layout/PicturePreviewCtrl.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Most values differ from their neighbours, so a control wired to the wrong field tends to show a
// wrong number. The measures are in thousandths of an inch.
PictureFrame ToolFrame()
{
    PictureFrame frame;
    frame.frameColour = 0x112233;
    frame.shadowColour = 0x445566;
    frame.fillColour = 0xFFFFFF;
    frame.shadowKind = 1;
    frame.shadowOffset = 6;
    frame.sideCode = 1;
    frame.cornerCode = 2;
    frame.frameWidth = 3;
    frame.cornerFill = 1;
    frame.margin = 50;        // 0.05 inch
    frame.cornerRadius = 100; // 0.1 inch
    frame.textGap = 30;
    frame.titlePosition = 2;
    frame.captionPosition = 3;
    frame.titleFont.lfFaceName = QStringLiteral("DejaVu Serif");
    return frame;
}

// The boxes differ from ToolFrame only in frame colour, text gap and margin, so a mixed value in
// the selection test can come from these three alone. The two measures are passed in thousandths
// of an inch.
std::unique_ptr<CPictureBox> Box(CGenDoc& doc, quint32 frameColour, int gapMeasure, int marginMeasure)
{
    PictureFrame frame = ToolFrame();
    frame.frameColour = frameColour;
    frame.textGap = gapMeasure;
    frame.margin = marginMeasure;
    return std::make_unique<CPictureBox>(PageRect{0, 0, 100, 100}, nullptr, &doc, frame);
}

TEST(PictureBoxDialogTest, TheToolsValuesFillTheControls)
{
    ScopedAppServices services;
    PictureFrame tool = ToolFrame();
    CPictureBoxDialog dialog(&tool, PictureFrame{}, {}, false);
    EXPECT_FALSE(dialog.FromSelectionButton()->isEnabled()) << "nothing selected";
    EXPECT_EQ(dialog.FrameWidthEdit()->text(), QStringLiteral("3"));
    EXPECT_EQ(dialog.ShadowOffsetEdit()->text(), QStringLiteral("6"));
    // Measures are shown in inches with two decimals: 50 thousandths read 0.05 and 100 read 0.10,
    // with the trailing zero kept.
    EXPECT_EQ(dialog.MarginEdit()->text(), QStringLiteral("0.05"));
    EXPECT_EQ(dialog.RadiusEdit()->text(), QStringLiteral("0.10"));
    EXPECT_EQ(dialog.GapEdit()->text(), QStringLiteral("0.03"));
    EXPECT_EQ(dialog.CornerFillCheck()->checkState(), Qt::Checked);
    EXPECT_EQ(dialog.CornerCombo()->currentIndex(), 2);
    EXPECT_EQ(dialog.ShadowCombo()->currentIndex(), 1);
    EXPECT_EQ(dialog.TitleCombo()->currentIndex(), 2);
    EXPECT_EQ(dialog.CaptionCombo()->currentIndex(), 3);
    EXPECT_EQ(dialog.FrameColourButton()->ShownColour(), 0x112233u);
    EXPECT_EQ(dialog.UnitLabel()->text(), QStringLiteral("Inches"));

    CPictureBoxDialog metric(&tool, PictureFrame{}, {}, true);
    EXPECT_EQ(metric.UnitLabel()->text(), QStringLiteral("Millimetres"));
    // The same stored 50 thousandths, converted: 0.05 inch times 25.4 is 1.27 mm.
    EXPECT_EQ(metric.MarginEdit()->text(), QStringLiteral("1.27"));
}

TEST(PictureBoxDialogTest, NoFrameClearsTheFrameButKeepsColoursShadowAndFonts)
{
    ScopedAppServices services;
    PictureFrame tool = ToolFrame();
    CPictureBoxDialog dialog(&tool, PictureFrame{}, {}, false);
    dialog.NoFrameButton()->click();
    EXPECT_EQ(dialog.FrameWidthEdit()->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog.MarginEdit()->text(), QStringLiteral("0.00"));
    EXPECT_EQ(dialog.RadiusEdit()->text(), QStringLiteral("0.00"));
    EXPECT_EQ(dialog.SideCombo()->currentIndex(), 0);
    EXPECT_EQ(dialog.CornerCombo()->currentIndex(), 0);
    EXPECT_EQ(dialog.ShadowCombo()->currentIndex(), 1);
    EXPECT_EQ(dialog.ShadowOffsetEdit()->text(), QStringLiteral("6"));
    EXPECT_EQ(dialog.GapEdit()->text(), QStringLiteral("0.03"));
    EXPECT_EQ(dialog.FrameColourButton()->ShownColour(), 0x112233u);
    dialog.accept();
    // Store writes the dialog's values back through the pointer given to the constructor, which is
    // why the checks below read tool itself.
    dialog.Store();
    EXPECT_EQ(tool.frameWidth, 0);
    EXPECT_EQ(tool.margin, 0);
    EXPECT_EQ(tool.cornerRadius, 0);
    EXPECT_EQ(tool.textGap, 30);
    EXPECT_EQ(tool.shadowColour, 0x445566u);
    EXPECT_EQ(tool.titleFont.lfFaceName, QStringLiteral("DejaVu Serif"));
}

TEST(PictureBoxDialogTest, DefaultsComeFromTheOptionsWithoutPositions)
{
    ScopedAppServices services;
    PictureFrame tool = ToolFrame();
    PictureFrame defaults = ToolFrame();
    // Nine differs from the tool's own 3, so the field shows which of the two frames was used.
    defaults.frameWidth = 9;
    defaults.titlePosition = 5;
    CPictureBoxDialog dialog(&tool, defaults, {}, false);
    dialog.DefaultsButton()->click();
    EXPECT_EQ(dialog.FrameWidthEdit()->text(), QStringLiteral("9"));
    // Index 0 matches neither the 5 in the defaults nor the tool's own 2, so the button resets the
    // positions instead of copying or keeping them.
    EXPECT_EQ(dialog.TitleCombo()->currentIndex(), 0);
    EXPECT_EQ(dialog.CaptionCombo()->currentIndex(), 0);
}

TEST(PictureBoxDialogTest, TheSelectionShowsMixedValuesAndStoresThemAsMarkers)
{
    ScopedAppServices services;
    CGenDoc doc;
    auto first = Box(doc, 0x0000FF, 40, 50);
    auto second = Box(doc, 0x00FF00, 40, 80);
    // A plain object stands between the two pictures in the selection. It has to be passed over:
    // the gap and frame width the pictures share must still come out as equal.
    CDrawObj other(PageRect{0, 0, 5, 5});
    PictureFrame tool = ToolFrame();
    CPictureBoxDialog dialog(&tool, PictureFrame{}, {first.get(), &other, second.get()}, false);
    ASSERT_TRUE(dialog.FromSelectionButton()->isEnabled());
    dialog.FromSelectionButton()->click();
    // All 32 bits set marks a mixed colour. It cannot be confused with white, which is 0xFFFFFF
    // here.
    EXPECT_EQ(dialog.Values().frameColour, 0xFFFFFFFFu) << "the frame colours differ";
    EXPECT_EQ(dialog.Values().shadowColour, 0x445566u);
    EXPECT_EQ(dialog.GapEdit()->text(), QStringLiteral("0.04")) << "equal gaps are shown";
    EXPECT_TRUE(dialog.MarginEdit()->text().isEmpty()) << "different margins are mixed";
    EXPECT_EQ(dialog.FrameWidthEdit()->text(), QStringLiteral("3"));
    dialog.accept();
    dialog.Store();
    // The empty margin field is stored as a marker, not as 0, because 0 is a real margin that
    // would be applied to pictures.
    EXPECT_EQ(tool.margin, CPictureBoxDialog::kMixedMeasure);
    EXPECT_EQ(tool.textGap, 40);
    EXPECT_EQ(tool.frameWidth, 3);

    // Applied to a picture, the mixed margin leaves the picture's own.
    auto third = Box(doc, 0x0000FF, 0, 120);
    // One real colour and two more markers go into the same frame, so a single call shows both
    // that set values are written and that mixed ones are skipped.
    tool.frameColour = 0x00FFFF;
    tool.shadowKind = CPictureBoxDialog::kMixed;
    tool.cornerFill = CPictureBoxDialog::kMixedCheck;
    // ToolFrame gave this picture a 1. With 0 set by hand, finding 0 after the call means that the
    // picture kept its own value.
    third->m_nCornerFill = 0;
    CPictureBoxDialog::ApplyToPicture(tool, *third);
    // A picture holds its measures in hundredths of an inch, the frame in thousandths: its own
    // margin of 120 became 12 and stays, while the tool's gap of 40 arrives as 4 in place of 0.
    EXPECT_EQ(third->m_nMargin, 12);
    EXPECT_EQ(third->m_nTextGap, 4);
    EXPECT_EQ(third->m_frameColour, 0x00FFFFu);
    EXPECT_EQ(third->m_nShadowKind, 1);
    EXPECT_EQ(third->m_nCornerFill, 0);
    EXPECT_EQ(third->m_nFrameWidth, 3);
}

TEST(PicturePreviewCtrlTest, ThePreviewShowsThePictureScaledAndDecodesOnce)
{
    ScopedAppServices services;
    QTemporaryDir dir;
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString path = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(picture.save(path));
    CPicturePreviewCtrl preview;
    // One pixel of edge on each side leaves 200 by 150 inside, the same 4:3 shape as the 800 by
    // 600 picture, which therefore fills it at a quarter of its size. The last inner pixel is
    // (200, 150).
    preview.resize(202, 152);
    EXPECT_TRUE(preview.LoadPicture(path));
    EXPECT_TRUE(preview.LoadPicture(path));
    EXPECT_EQ(preview.Decodes(), 1) << "the same path is not decoded again";
    QImage shot = preview.grab().toImage();
    EXPECT_EQ(shot.pixelColor(100, 75), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(200, 150), QColor(Qt::red)) << "the whole area";

    QImage small(100, 50, QImage::Format_RGB32);
    small.fill(Qt::blue);
    const QString smallPath = dir.filePath(QStringLiteral("s.png"));
    small.save(smallPath);
    EXPECT_TRUE(preview.LoadPicture(smallPath));
    shot = preview.grab().toImage();
    // The 100 by 50 picture is not enlarged. Centred in the 200 by 150 area it starts at 1 + 50 =
    // 51 both across and down and ends at (150, 100), so the two points checked next lie just
    // outside opposite corners.
    EXPECT_EQ(shot.pixelColor(51, 51), QColor(Qt::blue)) << "unscaled, centred";
    EXPECT_NE(shot.pixelColor(50, 50), QColor(Qt::blue));
    EXPECT_NE(shot.pixelColor(151, 101), QColor(Qt::blue));

    const QString broken = dir.filePath(QStringLiteral("b.jpg"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("nothing");
    file.close();
    EXPECT_FALSE(preview.LoadPicture(broken));
    EXPECT_FALSE(preview.IsLoaded());
    shot = preview.grab().toImage();
    // This point lies inside the blue picture shown before, so blue here would mean that the
    // failed load had left the old picture standing.
    EXPECT_NE(shot.pixelColor(100, 75), QColor(Qt::blue)) << "an unreadable file leaves the control empty";
    // The failed load left the control empty, so a picture is loaded again to give ClearPicture
    // something to remove.
    preview.LoadPicture(smallPath);
    preview.ClearPicture();
    EXPECT_FALSE(preview.IsLoaded());
}

} // namespace

#include "views/layout/VideoFrameGrabber.h"

#include <QElapsedTimer>

namespace {

TEST(VideoFrameGrabberTest, AFileThatIsNoVideoGivesNoFrameAndAReason)
{
    ScopedAppServices services;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clip.mp4"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, '\x5A'));
    // Closing flushes the bytes to disk before the grabber opens the file by its path.
    file.close();
    QString reason;
    const QImage frame = GrabVideoFrame(path, 0.0, &reason, 3000);
    EXPECT_TRUE(frame.isNull());
    EXPECT_FALSE(reason.isEmpty());

    // Installed, a media object shows the video's placeholder.
    InstallVideoFrameGrabber();
    CDrawMediaObj media;
    EXPECT_FALSE(media.SetMediaFile(path, CDrawMediaObj::kVideo, {}));
    EXPECT_FALSE(media.HasPicture());
    EXPECT_FALSE(media.LoadError().isEmpty());
    // The grabber is set through a static function and would outlast this test, so an empty one is
    // put back for the tests that follow.
    CDrawMediaObj::SetVideoFrameGrabber({});
}

} // namespace

#include <QBuffer>
#include <QtEndian>

namespace {

// A small Motion-JPEG AVI file written here: frames of one colour each,
// one frame a second.
QByteArray MotionJpegAvi(const QList<QColor>& colours, QSize size)
{
    // The frames are encoded first because the headers, which come earlier in the file, need their
    // count.
    QList<QByteArray> frames;
    for (const QColor& colour : colours) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 95);
        frames.append(jpeg);
    }
    // RIFF numbers are little-endian, whatever the byte order of the machine running the test.
    const auto u32 = [](QByteArray& out, quint32 value) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        out.append(bytes, 4);
    };
    const auto u16 = [](QByteArray& out, quint16 value) {
        char bytes[2];
        qToLittleEndian(value, bytes);
        out.append(bytes, 2);
    };
    // A chunk is a four-character id, the body's size and the body, padded to an even length. The
    // size leaves out the pad byte: a body of 5 bytes records 5 but takes 4 + 4 + 5 + 1 = 14
    // bytes.
    const auto chunk = [&](const char* id, const QByteArray& body) {
        QByteArray out(id, 4);
        u32(out, quint32(body.size()));
        out += body;
        if (body.size() % 2)
            out.append('\0');
        return out;
    };
    // The kind is part of the body, so its four bytes count towards the size of the list.
    const auto list = [&](const char* kind, const QByteArray& body) {
        return chunk("LIST", QByteArray(kind, 4) + body);
    };
    const quint32 count = quint32(frames.size());
    const quint32 w = quint32(size.width()), h = quint32(size.height());
    QByteArray avih;
    // The first value is the time per frame in microseconds, one second here, and has to agree
    // with the rate in the stream header. The 0x10 announces the index written at the end.
    for (quint32 v : {1000000u, 0u, 0u, 0x10u, count, 0u, 1u, 0u, w, h, 0u, 0u, 0u, 0u})
        u32(avih, v);
    QByteArray strh("vidsMJPG", 8);
    u32(strh, 0);
    u16(strh, 0);
    u16(strh, 0);
    // Scale 1 and rate 1 give one frame a second; the length is then counted in frames.
    for (quint32 v : {0u, 1u, 1u, 0u, count, 0u, 0xFFFFFFFFu, 0u})
        u32(strh, v);
    for (quint16 v : {quint16(0), quint16(0), quint16(w), quint16(h)})
        u16(strh, v);
    QByteArray strf;
    // The header's own size: three 32-bit values, two 16-bit ones, the four-character code and
    // five more 32-bit values make 40 bytes.
    u32(strf, 40);
    u32(strf, w);
    u32(strf, h);
    u16(strf, 1);
    u16(strf, 24);
    strf += QByteArray("MJPG", 4);
    for (quint32 v : {w * h * 3, 0u, 0u, 0u, 0u})
        u32(strf, v);
    const QByteArray hdrl = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
    QByteArray movi("movi", 4);
    QByteArray idx1;
    for (const QByteArray& frame : frames) {
        // Taken before the frame is appended, and counted from the "movi" word, so the first
        // offset is 4. A frame of 701 bytes takes 8 + 701 + 1, which puts the next one at 714.
        const quint32 offset = quint32(movi.size());
        movi += chunk("00dc", frame);
        idx1 += QByteArray("00dc", 4);
        // Marks a key frame: each JPEG can be decoded without the ones before it.
        u32(idx1, 0x10);
        u32(idx1, offset);
        u32(idx1, quint32(frame.size()));
    }
    // movi already begins with its kind, so it is wrapped by chunk directly; list would add the
    // word a second time and shift the offsets in the index.
    const QByteArray body = QByteArray("AVI ", 4) + hdrl + chunk("LIST", movi) + chunk("idx1", idx1);
    return chunk("RIFF", body);
}

// JPEG coding and colour conversion shift the values a little, hence the tolerance of 24 per
// channel. The test's three colours differ by at least 120 in some channel, so one cannot pass for
// another.
bool VideoColourCloseTo(QColor shown, QColor wanted)
{
    return std::abs(shown.red() - wanted.red()) <= 24 && std::abs(shown.green() - wanted.green()) <= 24 &&
           std::abs(shown.blue() - wanted.blue()) <= 24;
}

TEST(VideoFrameGrabberTest, AVideosFrameIsTakenAtTheAskedPositionAndShownByTheMediaObject)
{
    ScopedAppServices services;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("harvest.avi"));
    const QColor first(200, 40, 40), second(40, 60, 200), third(40, 180, 60);
    {
        // The inner block closes the file, so that it is complete on disk before the grabber reads
        // it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(MotionJpegAvi({first, second, third}, QSize(64, 48)));
    }
    QString reason;
    const QImage frame = GrabVideoFrame(path, 0.0, &reason, 10000);
    ASSERT_FALSE(frame.isNull()) << qPrintable(reason);
    EXPECT_EQ(frame.size(), QSize(64, 48));
    EXPECT_TRUE(VideoColourCloseTo(frame.pixelColor(32, 24), first)) << qPrintable(frame.pixelColor(32, 24).name());
    // A point near the corner as well as the middle shows that the picture fills the frame.
    EXPECT_TRUE(VideoColourCloseTo(frame.pixelColor(2, 2), first)) << qPrintable(frame.pixelColor(2, 2).name());

    // Taken later in the video, the frame showing at that moment.
    const QImage later = GrabVideoFrame(path, 1.2, &reason, 10000);
    ASSERT_FALSE(later.isNull()) << qPrintable(reason);
    // At one frame a second the second colour shows from 1.0 to 2.0, so 1.2 falls well inside it.
    EXPECT_TRUE(VideoColourCloseTo(later.pixelColor(32, 24), second)) << qPrintable(later.pixelColor(32, 24).name());

    // Installed, a media object holds the first frame as its picture.
    InstallVideoFrameGrabber();
    CDrawMediaObj media;
    EXPECT_TRUE(media.SetMediaFile(path, CDrawMediaObj::kVideo, QStringLiteral("Harvest")));
    EXPECT_TRUE(media.HasPicture());
    EXPECT_TRUE(media.LoadError().isEmpty()) << qPrintable(media.LoadError());
    EXPECT_EQ(media.m_nPixelWidth, 64);
    EXPECT_EQ(media.m_nPixelHeight, 48);
    // Only EXPECT checks stand between installing the grabber and this line, so a failed one does
    // not leave it installed.
    CDrawMediaObj::SetVideoFrameGrabber({});
}

} // namespace
