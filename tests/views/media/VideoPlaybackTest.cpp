// Playing a real video: a few frames of uncompressed video made by the test
// itself, each frame one colour, played in the media button and stopped
// with the frame kept as the still picture.
#include "MediaTestSupport.h"

#include "model/MediaSet.h"
#include "ui/MySheet.h"
#include "views/media/MediaButton.h"
#include "views/media/MediaClipPage.h"
#include "views/media/MediaGeneralPage.h"
#include "views/media/MediaView.h"
#include "views/media/MediaPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QtEndian>

namespace {

// An AVI file of uncompressed 24-bit frames, one solid colour per frame, at
// framesPerSecond.
QByteArray SolidColourVideo(const QList<QColor>& colours, int width, int height, int framesPerSecond)
{
    const auto u32 = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    const auto u16 = [](quint16 value) {
        QByteArray bytes(2, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    const auto chunk = [&](const char* id, const QByteArray& data) {
        QByteArray bytes = QByteArray(id, 4) + u32(quint32(data.size())) + data;
        if (data.size() % 2)
            bytes.append('\0');
        return bytes;
    };
    const auto list = [&](const char* type, const QByteArray& data) { return chunk("LIST", QByteArray(type, 4) + data); };
    const quint32 frameBytes = quint32(width * height * 3);
    const quint32 frames = quint32(colours.size());

    QByteArray avih = u32(1000000 / framesPerSecond) + u32(frameBytes * framesPerSecond) + u32(0) + u32(0x10) + u32(frames)
        + u32(0) + u32(1) + u32(frameBytes) + u32(width) + u32(height) + u32(0) + u32(0) + u32(0) + u32(0);
    QByteArray strh = QByteArray("vids", 4) + QByteArray("DIB ", 4) + u32(0) + u16(0) + u16(0) + u32(0) + u32(1)
        + u32(framesPerSecond) + u32(0) + u32(frames) + u32(frameBytes) + u32(0xFFFFFFFF) + u32(0) + u16(0) + u16(0)
        + u16(quint16(width)) + u16(quint16(height));
    QByteArray strf = u32(40) + u32(width) + u32(height) + u16(1) + u16(24) + u32(0) + u32(frameBytes) + u32(0) + u32(0)
        + u32(0) + u32(0);
    const QByteArray hdrl = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));

    QByteArray movi;
    QByteArray index;
    for (const QColor& colour : colours) {
        QByteArray pixels;
        pixels.reserve(int(frameBytes));
        for (int i = 0; i < width * height; ++i) {
            pixels.append(char(colour.blue()));
            pixels.append(char(colour.green()));
            pixels.append(char(colour.red()));
        }
        // Offsets count from the "movi" type.
        index += QByteArray("00db", 4) + u32(0x10) + u32(quint32(movi.size() + 4)) + u32(frameBytes);
        movi += chunk("00db", pixels);
    }
    const QByteArray body = QByteArray("AVI ", 4) + hdrl + list("movi", movi) + chunk("idx1", index);
    return chunk("RIFF", body);
}

// Whether the colours are alike (video decoding may round them).
bool Near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}

class VideoPlaybackTest : public MediaWindowsTest
{
protected:
    void SetUp() override
    {
        MediaWindowsTest::SetUp();
        if (HasFatalFailure())
            return;
        const QString file = MakeFile(QStringLiteral("colours.avi"),
            SolidColourVideo({Qt::red, Qt::red, Qt::green, Qt::green, Qt::blue, Qt::blue}, 32, 24, 4));
        videoId = AddMediaRow(QStringLiteral("Colours"), CMediaSet::kVideo, file);
        media = std::make_unique<CMediaSet>(db);
        media->Open();
        ASSERT_TRUE(media->FindByID(videoId));
        button.SetDocument(doc.get());
        button.resize(200, 150);
        button.show();
    }
    void TearDown() override
    {
        button.SetMedia(nullptr, false);
        media.reset();
        MediaWindowsTest::TearDown();
    }
    // Runs the event loop until done holds or the time is up.
    static bool WaitFor(const std::function<bool()>& done, int milliseconds = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    int videoId = 0;
    std::unique_ptr<CMediaSet> media;
    CMediaButton button;
};

TEST_F(VideoPlaybackTest, TheButtonPlaysTheFramesAndAStopWithCaptureKeepsTheFrameShown)
{
    button.SetMedia(media.get(), false);
    ASSERT_EQ(button.mediaKind(), int(CMediaSet::kVideo));
    ASSERT_TRUE(button.PlayPause()) << services.messages().LastText().toStdString();
    CMediaPlayer& player = CMediaPlayer::Instance();
    EXPECT_TRUE(button.OwnsPlayer());
    EXPECT_NEAR(player.Duration(), 1.5, 0.3);
    EXPECT_NEAR(player.FrameTime(), 0.25, 0.05);
    // Frames arrive, and the later ones are green or blue.
    ASSERT_TRUE(WaitFor([&] {
        const QImage frame = player.CurrentFrame();
        return !frame.isNull() && !Near(frame.pixelColor(frame.width() / 2, frame.height() / 2), Qt::red);
    })) << "no frame past the first arrived";
    const QImage frame = player.CurrentFrame();
    EXPECT_EQ(frame.size(), QSize(32, 24));
    const QColor shown = frame.pixelColor(16, 12);
    EXPECT_TRUE(Near(shown, Qt::green) || Near(shown, Qt::blue)) << shown.name().toStdString();

    button.StopPlayback(true);
    EXPECT_FALSE(player.IsRunning());
    // The captured frame is the button's picture now: drawn in its middle.
    const QImage drawn = button.grab().toImage();
    const QColor middle = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
    EXPECT_TRUE(Near(middle, shown)) << middle.name().toStdString() << " vs " << shown.name().toStdString();
}

// The colour drawn in the middle of a widget.
QColor MiddleOf(QWidget& widget)
{
    const QImage drawn = widget.grab().toImage();
    return drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
}

TEST_F(VideoPlaybackTest, TheMediaViewShowsTheStillAtTheRecordsPreviewPosition)
{
    // The still is the frame at 1.1 s: blue.
    db->Execute(QStringLiteral("UPDATE [Multimedia] SET [PreviewPos] = 1.1 WHERE [ID] = ?"), {videoId});
    button.SetMedia(nullptr, false);
    CMediaView view(*doc);
    view.resize(980, 640);
    view.OnInitialUpdate();
    view.show();
    ASSERT_TRUE(view.GoToRecord(videoId, false));
    ASSERT_EQ(view.sheet()->GetActivePage(), view.generalPage());
    CMediaButton& shown = *view.generalPage()->mediaButton;
    EXPECT_EQ(shown.mediaKind(), int(CMediaSet::kVideo));
    EXPECT_TRUE(WaitFor([&] { return Near(MiddleOf(shown), Qt::blue); })) << MiddleOf(shown).name().toStdString();
    EXPECT_FALSE(shown.OwnsPlayer()) << "a still holds no player";
}

// A second video shown while the first plays: with previews on it shows its
// still and the first one stops; with previews off the first one stops too,
// and the second shows only the background until it is played.
TEST_F(VideoPlaybackTest, ASecondVideoShowsItsStillOnlyWithPreviewsOn)
{
    const QString second = MakeFile(QStringLiteral("blue.avi"), SolidColourVideo({Qt::blue, Qt::blue}, 32, 24, 4));
    const int secondId = AddMediaRow(QStringLiteral("Blue"), CMediaSet::kVideo, second);
    for (const int preview : {1, 0}) {
        SCOPED_TRACE(preview ? "previews on" : "previews off");
        options.VideoPreview = preview;
        ASSERT_TRUE(media->FindByID(videoId));
        button.SetMedia(media.get(), true);
        ASSERT_TRUE(button.PlayPause()) << services.messages().LastText().toStdString();
        ASSERT_TRUE(button.OwnsPlayer());
        CMediaButton other;
        other.SetDocument(doc.get());
        other.resize(200, 150);
        other.show();
        CMediaSet secondRow(db);
        secondRow.Open();
        ASSERT_TRUE(secondRow.FindByID(secondId));
        other.SetMedia(&secondRow, false);
        EXPECT_FALSE(button.OwnsPlayer()) << "the first video stops";
        EXPECT_FALSE(CMediaPlayer::Instance().IsRunning());
        if (preview) {
            EXPECT_TRUE(WaitFor([&] { return Near(MiddleOf(other), Qt::blue); })) << MiddleOf(other).name().toStdString();
        } else {
            WaitFor([] { return false; }, 600);
            EXPECT_FALSE(Near(MiddleOf(other), Qt::blue)) << "only the background";
            EXPECT_FALSE(other.OwnsPlayer());
        }
        other.SetMedia(nullptr, false);
        button.SetMedia(nullptr, false);
        CMediaPlayer::Instance().ReleasePlayer();
    }
}

TEST_F(VideoPlaybackTest, TheClipPageStepsByFramesAndSetsTheStillFrame)
{
    button.SetMedia(nullptr, false);
    CMediaView view(*doc);
    view.resize(980, 640);
    view.OnInitialUpdate();
    view.show();
    ASSERT_TRUE(view.GoToRecord(videoId, false));
    ASSERT_TRUE(view.sheet()->SetActivePage(view.clipPage()));
    CMediaClipPage& clip = *view.clipPage();
    EXPECT_TRUE(clip.playProblem().isEmpty()) << clip.playProblem().toStdString();
    // The page counts in frames: six of them, four a second.
    ASSERT_EQ(clip.unit(), int(ClipWindow::kFrames));
    EXPECT_NEAR(clip.duration(), 6.0, 0.5);
    EXPECT_NEAR(clip.framesPerSecond(), 4.0, 0.5);
    // From the beginning two frames on: frame 2 at 0.5 s, the first green one.
    clip.OnCommand(CMediaClipPage::kGoBegin);
    clip.OnCommand(CMediaClipPage::kFrameForward);
    clip.OnCommand(CMediaClipPage::kFrameForward);
    EXPECT_NEAR(clip.current(), 2.0, 0.01);
    EXPECT_TRUE(WaitFor([&] { return Near(MiddleOf(*clip.mediaButton), Qt::green); }))
        << MiddleOf(*clip.mediaButton).name().toStdString();
    clip.OnCommand(CMediaClipPage::kSetPreview);
    EXPECT_NEAR(clip.preview(), 2.0, 0.01);
    ASSERT_TRUE(view.SaveRecord());
    EXPECT_NEAR(value(QStringLiteral("SELECT [PreviewPos] FROM [Multimedia] WHERE [ID] = ?"), {videoId}).toDouble(), 0.5, 0.01);
}

} // namespace
