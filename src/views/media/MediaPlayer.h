// The one player of sound and video the program keeps: at most one media
// button owns it at a time and shows its video frames; showing another
// sound or video in any button builds it anew for that file. Times are in
// seconds; a play window stops playback at its end.
//
// Guarantees:
// - A file that cannot be played gives a reason in plain words and leaves
//   no owner; nothing plays.
// - Only the owner's calls move the player; a button that lost it is told.
#pragma once

#include "views/media/MediaButton.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

class QAudioOutput;
class QMediaPlayer;
class QVideoFrame;
class QVideoSink;

class CMediaPlayer : public QObject
{
    Q_OBJECT

public:
    static CMediaPlayer& Instance();

    // Loads the file (when another is loaded) and makes the button the
    // owner; false with the reason when it cannot be played.
    bool Attach(CMediaButton* owner, const QString& path, int kind, int mediaId, QString& reason);
    CMediaButton* owner() const { return m_owner; }
    bool holds(const QString& path) const { return m_player && m_path == path && m_loaded; }
    int heldMediaId() const { return m_mediaId; }
    // The owner gives the player up; playback stops.
    void Release(CMediaButton* owner);
    // Everything goes: no file loaded (at exit, or after a failure).
    void ReleasePlayer();

    double Duration() const;
    double Position() const;
    // Positions both ends: the current position at start, a stop at stop.
    void SetPlayWindow(double start, double stop);
    // The current position; the stop stays.
    void SeekTo(double position);
    void SetRate(double rate);
    double Rate() const;
    void Pause();
    void Run();
    bool IsRunning() const;
    // Seconds per frame of a video; 1.0 for sound or when unknown.
    double FrameTime() const;
    // Whether positions can be counted in frames (a video with a rate).
    bool CanUseFrames() const;
    // The last video frame shown; null for sound.
    QImage CurrentFrame() const { return m_frame; }
    // Where in the file that frame starts, in seconds; -1 when unknown.
    double CurrentFrameStart() const { return m_frameStart; }

signals:
    // A new video frame or position for the owner to draw.
    void frameChanged();
    void positionChanged();

private:
    CMediaPlayer();
    void Build();
    void OnFrame(const QVideoFrame& frame);
    void OnPosition(qint64 milliseconds);

    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_audio = nullptr;
    QVideoSink* m_sink = nullptr;
    QPointer<CMediaButton> m_owner;
    QString m_path;
    int m_kind = -1;
    int m_mediaId = 0;
    bool m_loaded = false;
    double m_stop = -1.0;
    QImage m_frame;
    double m_frameStart = -1.0;
};
