// A button that shows one media record: a picture scaled into it, the still
// frame of a video, a framed placeholder with the reason when the file is
// missing or cannot be read, or its plain background for other kinds. It
// plays sounds and videos in place through the program's one player and
// tells its parent what the user did (the notification codes below).
//
// Guarantees:
// - Showing a record writes nothing to the database: whether the file was
//   found or could be read is shown, not stored.
// - A picture that cannot be read never leaves an empty box: the
//   placeholder names the reason.
// - Showing the same picture again does not decode it again.
#pragma once

#include "media/PictureCache.h"

#include <QColor>
#include <QImage>
#include <QPushButton>
#include <QSize>
#include <QString>

class CMediaSet;
class CTamrixDoc;

class CMediaButton : public QPushButton
{
    Q_OBJECT

public:
    // What the button tells its parent.
    enum : int {
        kNotifyDelete = 32769,
        kNotifyOpen = 32770,
        kNotifyPressed = 32771,
        kNotifyMakePrimary = 32780,
        kNotifyView = 32791,
    };
    // Command mask: the open command for no medium and for a medium.
    enum : unsigned { kOpenWithoutMedia = 0x4000, kOpenWithMedia = 0x8000 };

    explicit CMediaButton(QWidget* parent = nullptr);
    ~CMediaButton() override;

    void SetDocument(CTamrixDoc* document) { m_document = document; }
    // Shows the record the set stands on (none: nothing); reload attaches
    // the player again for a video.
    void SetMedia(CMediaSet* record, bool reload);
    void SetCommandFlags(unsigned mask) { m_commandMask = mask; }
    unsigned commandFlags() const { return m_commandMask; }
    void SetBackColor(const QColor& colour);
    // Decodes small copies on workers (gallery thumbnails); the button
    // fills in when its copy is ready.
    void SetThumbnailBound(const QSize& bound) { m_thumbnailBound = bound; }
    // Shows small pictures enlarged to fit.
    void SetEnlarge(bool enlarge);
    bool enlarge() const { return m_enlarge; }

    // Playback: stops (with capture, the frame shown stays as the picture).
    void StopPlayback(bool capture);
    void ReleaseVideoWindow();
    // Plays the whole file from its start, or pauses it; false when it
    // cannot be played (the reason was shown).
    bool PlayPause();
    bool OwnsPlayer() const;

    int mediaKind() const { return m_kind; }
    int mediaId() const { return m_mediaId; }
    QString path() const { return m_path; }
    bool fileMissing() const { return m_missing; }
    bool loadFailed() const { return m_failed; }
    bool pictureLoaded() const { return m_pictureLoaded; }
    // Why the placeholder shows; empty when it does not.
    QString placeholderReason() const { return m_reason; }
    // The picture's own size; empty when none was decoded.
    QSize pictureSize() const { return m_picture.original; }
    // The size the picture is drawn at in the button now.
    QSize drawnSize() const;
    // How many times a picture was decoded for this button.
    int decodeCount() const { return m_decodes; }
    double startPos() const { return m_start; }
    double stopPos() const { return m_stop; }
    double previewPos() const { return m_preview; }
    QString title() const { return m_title; }

signals:
    void notify(int code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool LoadMedia(bool reload);
    // Takes the frame shown as the still once it is the preview's (or
    // when giveUp, whatever is shown) and lets the player go.
    void TakeStill(bool giveUp);
    void ShowPlaceholder(const QString& reason, bool missing);
    void OnPictureReady(const QString& path);
    QRect PictureRect() const;
    // The picture's drawn size for a picture of size within the area.
    QSize FitPicture(const QSize& picture, const QSize& area) const;

    CTamrixDoc* m_document = nullptr;
    int m_kind = -1;
    int m_mediaId = 0;
    QString m_path;
    QString m_title;
    QString m_note;
    double m_start = 0.0;
    double m_stop = 0.0;
    double m_preview = 0.0;
    QColor m_background = QColor(0xC0, 0xC0, 0xC0);
    bool m_missing = false;
    bool m_failed = false;
    bool m_pictureLoaded = false;
    bool m_enlarge = false;
    bool m_setting = false;
    QString m_reason;
    DecodedPicture m_picture;
    QString m_picturePath;
    QSize m_thumbnailBound;
    int m_decodes = 0;
    QImage m_frame;
    QString m_framePath;
    double m_framePosition = -1.0;
    // A video's still is taken once the player shows the frame at the
    // preview position (frames arrive after the seek, not with it).
    bool m_stillPending = false;
    unsigned m_commandMask = 0;
};
