// The clip page of the media view, for sound and video records: plays the
// file in its own media button and sets the record's play window (start
// and stop) and, for a video, its still frame, in frames or in seconds.
//
// Guarantees:
// - The record's positions change only when the page saves, always in
//   seconds, and always inside the file.
// - The 200 ms position timer runs only while the file plays and the page
//   is the active one.
#pragma once

#include "media/ClipWindow.h"
#include "ui/MyPage.h"

#include <QTimer>

class CMediaButton;
class CMediaView;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

class CMediaClipPage : public CMyPage
{
    Q_OBJECT

public:
    // The page's commands (its buttons).
    enum : int {
        kPlayClip = 1548,
        kPlayNormal = 1562,
        kPlayHalf = 1168,
        kPlayDouble = 1167,
        kStop = 1560,
        kGoBegin = 1552,
        kGoEnd = 1554,
        kGoStart = 1553,
        kGoStop = 1555,
        kGoPreview = 1556,
        kFrameBack = 1551,
        kFrameForward = 1550,
        kSetPreview = 1224,
        kSetStart = 1223,
        kSetStop = 1225,
    };

    explicit CMediaClipPage(CMediaView* view);
    ~CMediaClipPage() override;

    bool TransferData(bool save) override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnLeaveRecord() override;
    void OnViewActivated(bool activated) override;

    // Runs one of the commands above.
    void OnCommand(int command);
    // Frames (ClipWindow::kFrames) or seconds: the page saves into the
    // record, switches and loads again.
    void SetUnit(int unit);
    // The slider moved to a frame.
    void OnSliderMoved(int frame);
    // An edit was left: position, start, stop or preview.
    void OnCurrentEdited();
    void OnStartEdited();
    void OnStopEdited();
    void OnPreviewEdited();
    // The 200 ms tick while playing.
    void OnTimer();

    int unit() const { return m_unit; }
    double duration() const { return m_duration; }
    double start() const { return m_clip.start; }
    double stop() const { return m_clip.stop; }
    double preview() const { return m_clip.preview; }
    double current() const { return m_current; }
    double framesPerSecond() const { return m_fps; }
    bool timerRunning() const { return m_timer.isActive(); }
    // Why the file cannot play here; empty when it can.
    QString playProblem() const { return m_problem; }

    CMediaButton* mediaButton = nullptr;
    QSlider* slider = nullptr;
    QLineEdit* durationEdit = nullptr;
    QLineEdit* startEdit = nullptr;
    QLineEdit* stopEdit = nullptr;
    QLineEdit* previewEdit = nullptr;
    QLineEdit* currentEdit = nullptr;
    QLabel* fpsLabel = nullptr;
    QLabel* problemLabel = nullptr;
    QRadioButton* framesRadio = nullptr;
    QRadioButton* secondsRadio = nullptr;
    QPushButton* button(int command) const;

private:
    void Load();
    void Save();
    void ShowValues();
    void ReadEdits();
    void StopPlaying();
    void PlayClip();
    void PlayAtRate(int command, double rate);
    void GoTo(double position);
    void ShowPosition();
    void ReleasePlayButtons();
    double InSeconds(double value) const;
    double InUnit(double seconds) const;
    bool Playable() const;

    CMediaView* m_view;
    QTimer m_timer;
    int m_unit = ClipWindow::kFrames;
    double m_frameTime = 1.0;
    double m_fps = 1.0;
    double m_duration = 0.0;
    ClipWindow::Positions m_clip;
    double m_current = -1.0;
    QString m_problem;
    bool m_loading = false;
};
