/*
 * Plays one sound or video at a time through Qt Multimedia and passes its frames and positions on
 * as signals. Attach loads a file and waits for the outcome: Build makes a fresh player, audio
 * output and video sink, a local event loop runs until loading settles, and the button becomes
 * owner only on success. ReleasePlayer is the common reset for a rebuild, a failed load and the
 * application's end, so m_player may be null and the playback methods test it first. Callers work
 * in seconds, the Qt player in milliseconds.
 */
#include "views/media/MediaPlayer.h"

#include "model/MediaSet.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

// How long a file may take to open before it counts as unplayable.
constexpr int kLoadMilliseconds = 8000;

} // namespace

CMediaPlayer::CMediaPlayer() = default;

CMediaPlayer& CMediaPlayer::Instance()
{
    // Never destroyed: the player is let go when the application quits,
    // while the multimedia back end is still there.
    static CMediaPlayer* player = [] {
        auto* made = new CMediaPlayer;
        if (QCoreApplication* application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, made, &CMediaPlayer::ReleasePlayer);
        return made;
    }();
    return *player;
}

void CMediaPlayer::Build()
{
    // This also clears the path, kind, media id and owner, so Attach sets them after Build, not
    // before.
    ReleasePlayer();
    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    m_sink = new QVideoSink(this);
    m_player->setAudioOutput(m_audio);
    m_player->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &CMediaPlayer::OnFrame);
    connect(m_player, &QMediaPlayer::positionChanged, this, &CMediaPlayer::OnPosition);
}

bool CMediaPlayer::Attach(CMediaButton* owner, const QString& path, int kind, int mediaId, QString& reason)
{
    if (kind != CMediaSet::kSound && kind != CMediaSet::kVideo) {
        reason = tr("Only sound and video files can be played here.");
        return false;
    }
    // For a file already loaded only the owner changes; the position, rate and stop of its earlier
    // use stay.
    if (!holds(path)) {
        Build();
        m_path = path;
        m_kind = kind;
        m_mediaId = mediaId;
        QEventLoop wait;
        QTimer timeout;
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &wait, &QEventLoop::quit);
        // The loop is the context object of these connections, so they end with it when this block
        // is left.
        connect(m_player, &QMediaPlayer::mediaStatusChanged, &wait, [&wait](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia
                || status == QMediaPlayer::InvalidMedia)
                wait.quit();
        });
        connect(m_player, &QMediaPlayer::errorOccurred, &wait, &QEventLoop::quit);
        m_player->setSource(QUrl::fromLocalFile(path));
        // Loading may already have settled inside setSource. A quit before exec has no effect, so
        // waiting then would last the full 8000 milliseconds.
        const QMediaPlayer::MediaStatus status = m_player->mediaStatus();
        if (status != QMediaPlayer::LoadedMedia && status != QMediaPlayer::BufferedMedia
            && m_player->error() == QMediaPlayer::NoError) {
            timeout.start(kLoadMilliseconds);
            wait.exec();
        }
        // The status is read anew because the loop ends on success, error or timeout alike; a file
        // still loading at the timeout counts as failed.
        const QMediaPlayer::MediaStatus loaded = m_player->mediaStatus();
        if (m_player->error() != QMediaPlayer::NoError || !m_player->isAvailable()
            || (loaded != QMediaPlayer::LoadedMedia && loaded != QMediaPlayer::BufferedMedia)) {
            // The text is fetched before ReleasePlayer deletes the player it comes from.
            reason = m_player->errorString();
            if (reason.isEmpty())
                reason = m_player->isAvailable() ? tr("The format of this file cannot be played.")
                                                 : tr("No player for sound and video is installed.");
            ReleasePlayer();
            return false;
        }
        m_loaded = true;
    }
    m_owner = owner;
    return true;
}

void CMediaPlayer::Release(CMediaButton* owner)
{
    // A button that has lost the player cannot pause it for the present owner.
    if (m_owner != owner)
        return;
    // The file stays loaded, so a later Attach with the same path skips the wait.
    if (m_player)
        m_player->pause();
    m_owner = nullptr;
}

void CMediaPlayer::ReleasePlayer()
{
    m_owner = nullptr;
    m_loaded = false;
    m_path.clear();
    m_kind = -1;
    m_mediaId = 0;
    m_stop = -1.0;
    m_frame = QImage();
    m_frameStart = -1.0;
    // The player goes before the output and sink it was given, so it is never left with a deleted
    // one.
    delete m_player;
    delete m_audio;
    delete m_sink;
    m_player = nullptr;
    m_audio = nullptr;
    m_sink = nullptr;
}

double CMediaPlayer::Duration() const
{
    return m_player ? m_player->duration() / 1000.0 : 0.0;
}

double CMediaPlayer::Position() const
{
    return m_player ? m_player->position() / 1000.0 : 0.0;
}

void CMediaPlayer::SetPlayWindow(double start, double stop)
{
    if (!m_player)
        return;
    // Zero or a negative stop means no stop, as OnPosition acts only on values above zero.
    m_stop = stop;
    // Adding 0.5 rounds to the nearest millisecond: 2.0006 seconds becomes 2001, where the bare
    // cast would cut it to 2000.
    m_player->setPosition(qint64(start * 1000.0 + 0.5));
}

void CMediaPlayer::SeekTo(double position)
{
    if (m_player)
        m_player->setPosition(qint64(position * 1000.0 + 0.5));
}

void CMediaPlayer::SetRate(double rate)
{
    if (m_player)
        m_player->setPlaybackRate(rate);
}

double CMediaPlayer::Rate() const
{
    return m_player ? m_player->playbackRate() : 1.0;
}

void CMediaPlayer::Pause()
{
    if (m_player)
        m_player->pause();
}

void CMediaPlayer::Run()
{
    if (m_player)
        m_player->play();
}

bool CMediaPlayer::IsRunning() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

double CMediaPlayer::FrameTime() const
{
    if (!m_player || m_kind != CMediaSet::kVideo)
        return 1.0;
    const double rate = m_player->metaData().value(QMediaMetaData::VideoFrameRate).toDouble();
    // 25 frames a second give 0.04 seconds. A missing rate gives 0, which the next line turns into
    // 1.0, as it does any result up to 0.0001.
    const double frameTime = rate > 0.0 ? 1.0 / rate : 0.0;
    return frameTime <= 0.0001 ? 1.0 : frameTime;
}

bool CMediaPlayer::CanUseFrames() const
{
    // The rate itself is tested, since FrameTime answers 1.0 both for an unknown rate and for one
    // frame a second.
    return m_player && m_kind == CMediaSet::kVideo
        && m_player->metaData().value(QMediaMetaData::VideoFrameRate).toDouble() > 0.0;
}

void CMediaPlayer::OnFrame(const QVideoFrame& frame)
{
    if (!frame.isValid())
        return;
    m_frame = frame.toImage();
    // Qt gives the start in microseconds, so 2500000 becomes 2.5; a negative value means the frame
    // carries no time.
    m_frameStart = frame.startTime() >= 0 ? double(frame.startTime()) / 1000000.0 : -1.0;
    emit frameChanged();
}

// Playback pauses at the first report at or past the stop, so it can run slightly over. While
// paused, a seek beyond the stop is left alone.
void CMediaPlayer::OnPosition(qint64 milliseconds)
{
    // The play window's end: the player itself only knows the file's end.
    if (m_stop > 0.0 && milliseconds / 1000.0 >= m_stop && IsRunning())
        m_player->pause();
    emit positionChanged();
}
