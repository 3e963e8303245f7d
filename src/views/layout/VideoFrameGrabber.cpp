/*
 * Plays a video into a sink without a window and returns the first suitable frame as an image. A
 * local event loop turns the player's signals into one blocking call: the loaded signal starts the
 * seek and the playing, and a good frame, an error or the timer ends the loop. The install
 * function hands this to the media objects with the default timeout.
 */
#include "views/layout/VideoFrameGrabber.h"

#include "layout/DrawMediaObj.h"

#include <QEventLoop>
#include <QMediaPlayer>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

QImage GrabVideoFrame(const QString& path, double seconds, QString* reason, int timeoutMs)
{
    QMediaPlayer player;
    QVideoSink sink;
    player.setVideoSink(&sink);
    QEventLoop wait;
    QTimer timeout;
    timeout.setSingleShot(true);
    QImage frame;
    QString why = QObject::tr("The video gave no picture in time.");
    QObject::connect(&timeout, &QTimer::timeout, &wait, &QEventLoop::quit);
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, &wait, [&](const QVideoFrame& shown) {
        if (!shown.isValid() || !frame.isNull())
            return;
        // The player may show the opening frame before the seek lands:
        // a frame that ends at or before the asked position is not the one
        // (a frame without an end time counts as a moment).
        const qint64 wanted = qint64(seconds * 1000000);
        // Times here are microseconds. For 2.5 seconds wanted is 2500000: a frame from 2460000 to
        // 2500000 is passed over, one from 2500000 to 2540000 is taken.
        if (wanted > 0 && shown.startTime() >= 0) {
            const qint64 end = shown.endTime() >= 0 ? shown.endTime() : shown.startTime() + 1;
            if (end <= wanted)
                return;
        }
        frame = shown.toImage();
        if (!frame.isNull())
            wait.quit();
    });
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &wait, [&](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::InvalidMedia) {
            why = QObject::tr("The video cannot be read.");
            wait.quit();
        } else if (status == QMediaPlayer::LoadedMedia) {
            if (seconds > 0)
                player.setPosition(qint64(seconds * 1000));
            player.play();
        }
    });
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &wait,
        [&](QMediaPlayer::Error, const QString& message) {
            why = message.isEmpty() ? QObject::tr("The video cannot be read.") : message;
            wait.quit();
        });
    player.setSource(QUrl::fromLocalFile(path));
    timeout.start(timeoutMs);
    // A quit before exec has no effect, so a file found invalid while the source was being set
    // must not enter the loop, or it would wait out the whole timeout.
    if (frame.isNull() && player.mediaStatus() != QMediaPlayer::InvalidMedia)
        wait.exec();
    player.stop();
    if (frame.isNull() && reason)
        *reason = why;
    return frame.convertToFormat(QImage::Format_RGB32);
}

void InstallVideoFrameGrabber()
{
    CDrawMediaObj::SetVideoFrameGrabber(
        [](const QString& path, double seconds, QString* reason) { return GrabVideoFrame(path, seconds, reason); });
}
