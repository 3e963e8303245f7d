/*
 * Shows one media record in a push button: a decoded picture, a still or running video, or the
 * reason why there is none. SetMedia resolves the file, resets the state and calls LoadMedia;
 * painting then chooses from what these left behind. The video player is shared between buttons,
 * so a button checks that it owns the player before it captures or releases. Pictures come from a
 * shared cache, either at once or later through pictureReady. Mouse, key and menu commands are not
 * carried out here but emitted as notify codes for the window around the button.
 */
#include "views/media/MediaButton.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/MediaSet.h"
#include "model/NotesSet.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "platform/WaitCursor.h"
#include "views/media/MediaPlayer.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QUrl>

namespace {

constexpr int kStrMediaButtonOpen = 1853;
constexpr int kStrMakePrimary = 1854;
constexpr int kStrDeleteLink = 41774;
constexpr int kStrViewPicture = 32840;
constexpr int kStrViewWeb = 32841;
constexpr int kStrViewOther = 32839;
constexpr int kStrOpenFile = 32843;

// The picture fitted with its aspect kept into an area, centred.
QRect FitCentred(const QSize& size, const QRect& area)
{
    // An empty size has no proportions to keep and gives the whole area. Unlike FitPicture, the
    // scaling below also enlarges: a 640 by 480 frame in a 200 by 200 area becomes 200 by 150,
    // placed 25 pixels down.
    if (size.isEmpty())
        return area;
    QSize fitted = size.scaled(area.size(), Qt::KeepAspectRatio);
    return QRect(area.left() + (area.width() - fitted.width()) / 2, area.top() + (area.height() - fitted.height()) / 2,
                 fitted.width(), fitted.height());
}

int ViewTextOf(int kind)
{
    switch (kind) {
    case CMediaSet::kOtherFile:
    case CMediaSet::kDocument: return kStrOpenFile;
    case CMediaSet::kPicture: return kStrViewPicture;
    case CMediaSet::kWebPage: return kStrViewWeb;
    // Also reached with kind -1, the empty slot, so the menu has a text for its disabled command.
    default: return kStrViewOther;
    }
}

} // namespace

namespace {

// How long a video's still may take to arrive after the seek.
constexpr int kStillWaitMilliseconds = 2000;

} // namespace

CMediaButton::CMediaButton(QWidget* parent)
    : QPushButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(48, 48);
    // A picture takes what room its page gives it.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(&CPictureCache::Instance(), &CPictureCache::pictureReady, this, &CMediaButton::OnPictureReady);
    // The signal comes from the shared player, so only its owner acts on it. TakeStill may release
    // the player here; the repaint then draws the kept still.
    connect(&CMediaPlayer::Instance(), &CMediaPlayer::frameChanged, this, [this] {
        if (!OwnsPlayer())
            return;
        if (m_stillPending)
            TakeStill(false);
        update();
    });
}

CMediaButton::~CMediaButton()
{
    // The shared player must not keep a destroyed button as its owner.
    CMediaPlayer::Instance().Release(this);
}

bool CMediaButton::OwnsPlayer() const
{
    return CMediaPlayer::Instance().owner() == this;
}

void CMediaButton::SetBackColor(const QColor& colour)
{
    if (colour == m_background)
        return;
    m_background = colour;
    update();
}

void CMediaButton::SetEnlarge(bool enlarge)
{
    m_enlarge = enlarge;
    update();
}

void CMediaButton::SetMedia(CMediaSet* record, bool reload)
{
    // Blocks a nested call while the members are only partly set. Each way out after the flag is
    // raised has to clear it, or the button would ignore later records.
    if (m_setting)
        return;
    const bool hasRow = record && record->IsOpen() && !record->IsBOF() && !record->IsEOF();
    if (hasRow && record->m_ID == m_mediaId && m_mediaId > 0 && !reload) {
        // The path is resolved again because the file name in the same record may have changed
        // since it was shown.
        const QString path = m_document ? m_document->ResolveFilePath(record->m_FileName) : record->m_FileName;
        // The same record with the same file: a picture stays decoded and a
        // video keeps its still frame.
        if (path == m_path && (m_kind != CMediaSet::kVideo || m_framePosition >= 0.0 || OwnsPlayer()))
            return;
    }
    m_setting = true;
    m_frame = QImage();
    // -1 means that no still is kept; 0 would be a real position, the start of the video.
    m_framePosition = -1.0;
    m_reason.clear();
    if (!hasRow) {
        StopPlayback(false);
        m_path.clear();
        m_kind = -1;
        m_mediaId = 0;
        m_title.clear();
        m_note.clear();
        m_missing = false;
        m_failed = false;
        m_pictureLoaded = false;
        m_picture = DecodedPicture();
        m_picturePath.clear();
        m_setting = false;
        update();
        return;
    }
    CWaitCursor wait;
    m_mediaId = record->m_ID;
    m_title = record->m_Title;
    m_note.clear();
    CNotesSet notes(record->GetDatabase());
    notes.GetNoteText(QStringLiteral("M"), m_mediaId, QStringLiteral("C"), m_note);
    m_kind = record->m_MediaType;
    // Negative positions in the record count as the start of the file.
    m_start = qMax(0.0, record->m_StartPos);
    m_stop = qMax(0.0, record->m_StopPos);
    m_preview = qMax(0.0, record->m_PreviewPos);
    const QString stored = record->m_FileName;
    const QString path = stored.isEmpty() ? QString() : m_document ? m_document->ResolveFilePath(stored) : stored;
    // The decoded picture is dropped only when the path differs, so another record that names the
    // same file reuses it in LoadMedia.
    if (path != m_path) {
        m_picture = DecodedPicture();
        m_picturePath.clear();
        m_pictureLoaded = false;
    }
    m_path = path;
    const QFileInfo info(path);
    // A web address is no file: it is never missing here.
    const bool address = m_kind == CMediaSet::kWebPage && QUrl(stored).scheme().size() > 1;
    m_missing = !address && (path.isEmpty() || !info.exists() || info.isDir());
    m_failed = false;
    if (m_missing) {
        StopPlayback(false);
        ShowPlaceholder(stored.isEmpty() ? tr("No file is named.") : tr("The file is missing:\n%1").arg(path), true);
    } else if (!LoadMedia(reload)) {
        m_failed = true;
    }
    m_setting = false;
    update();
}

// A reason that is not empty makes paintEvent draw the placeholder in place of any image. A file
// is marked either missing or failed, not both.
void CMediaButton::ShowPlaceholder(const QString& reason, bool missing)
{
    m_reason = reason;
    m_missing = missing;
    m_failed = !missing;
    m_pictureLoaded = false;
}

bool CMediaButton::LoadMedia(bool reload)
{
    switch (m_kind) {
    case CMediaSet::kPicture: {
        StopPlayback(false);
        if (m_pictureLoaded && m_picturePath == m_path)
            return true;
        // With a thumbnail bound the picture is decoded in the background and the button returns
        // at once; without one it is decoded right here and the caller waits for it.
        if (m_thumbnailBound.isValid()) {
            DecodedPicture kept;
            if (!CPictureCache::Instance().Find(m_path, m_thumbnailBound, kept)) {
                // Drawn as a plain cell until the worker delivers it.
                CPictureCache::Instance().Request(m_path, m_thumbnailBound);
                // m_pictureLoaded stays false, which keeps paintEvent to the background and lets
                // OnPictureReady accept the delivery.
                m_picturePath = m_path;
                return true;
            }
            m_picture = kept;
        } else {
            DecodedPicture kept;
            if (!CPictureCache::Instance().Find(m_path, QSize(), kept)) {
                kept = CPictureCache::Instance().Load(m_path, QSize());
                ++m_decodes;
            }
            m_picture = kept;
        }
        m_picturePath = m_path;
        if (!m_picture.ok()) {
            ShowPlaceholder(tr("The picture cannot be read:\n%1").arg(m_picture.error), false);
            return false;
        }
        m_pictureLoaded = true;
        return true;
    }
    case CMediaSet::kSound:
        StopPlayback(false);
        return true;
    case CMediaSet::kVideo: {
        CMediaPlayer& player = CMediaPlayer::Instance();
        // Another video in the player: with previews off that one stops and
        // this one shows only the background until it is played; with
        // previews on this one takes the player for its still.
        CMediaButton* other = player.owner();
        const COptionsDoc* prefs = AppServices::options();
        if (!reload && other && !player.holds(m_path)) {
            other->StopPlayback(false);
            // Options that are not there count as previews switched on.
            if (prefs && prefs->VideoPreview == 0)
                return true;
        }
        QString reason;
        // Attach makes this button the owner; the pause, the seek and TakeStill below depend on
        // it.
        if (!player.Attach(this, m_path, m_kind, m_mediaId, reason)) {
            ShowPlaceholder(tr("This video cannot be played:\n%1").arg(reason), false);
            return false;
        }
        player.Pause();
        player.SeekTo(m_preview);
        // Only a load that is not a reload asks for a still and so gives the player back; a reload
        // leaves this button attached at the preview position.
        if (!reload) {
            m_stillPending = true;
            // Tried at once in case the frame is there already. If not, m_stillPending stays set
            // and each frameChanged tries again until the timer gives up.
            TakeStill(false);
            // A player that shows no frame while paused still lets go.
            if (m_stillPending) {
                QPointer<CMediaButton> self(this);
                QTimer::singleShot(kStillWaitMilliseconds, this, [self] {
                    if (self && self->m_stillPending)
                        self->TakeStill(true);
                });
            }
        }
        return true;
    }
    default:
        StopPlayback(false);
        return true;
    }
}

// The cache is shared, so the signal also comes for pictures of other buttons or for one this
// button has since left; the path and kind tests drop those. A picture already loaded is not taken
// twice.
void CMediaButton::OnPictureReady(const QString& path)
{
    if (m_kind != CMediaSet::kPicture || path != m_path || !m_thumbnailBound.isValid() || m_pictureLoaded)
        return;
    DecodedPicture kept;
    // The signal names only the path. When the cache has nothing for this button's bound, the
    // button goes on waiting.
    if (!CPictureCache::Instance().Find(m_path, m_thumbnailBound, kept))
        return;
    ++m_decodes;
    m_picture = kept;
    if (m_picture.ok())
        m_pictureLoaded = true;
    else
        ShowPlaceholder(tr("The picture cannot be read:\n%1").arg(m_picture.error), false);
    update();
}

// Keeps the frame at the preview position as the still and gives the shared player back for other
// buttons. With giveUp the tests are skipped and whatever the player has is kept, even no frame.
void CMediaButton::TakeStill(bool giveUp)
{
    CMediaPlayer& player = CMediaPlayer::Instance();
    // Another button has taken the player, so the still can no longer come and the request is
    // dropped.
    if (!OwnsPlayer()) {
        m_stillPending = false;
        return;
    }
    if (!giveUp) {
        if (player.CurrentFrame().isNull())
            return;
        // The frame must be the one at the preview position, not one shown
        // before the seek.
        const double start = player.CurrentFrameStart();
        // Allows half a frame and a millisecond of rounding. With frames of 0.04 seconds the slack
        // is 0.021: for a preview at 10.0, starts from 9.939 to 10.021 are accepted. A negative
        // start is not tested.
        const double slack = player.FrameTime() / 2.0 + 0.001;
        if (start >= 0.0 && (start > m_preview + slack || start + player.FrameTime() < m_preview - slack))
            return;
    }
    m_stillPending = false;
    StopPlayback(true);
}

// Does nothing unless this button owns the player, so callers need not ask first and cannot stop
// another button's video.
void CMediaButton::StopPlayback(bool capture)
{
    CMediaPlayer& player = CMediaPlayer::Instance();
    if (!OwnsPlayer())
        return;
    // Cleared before the player is touched, so a frame signal raised by the pause cannot lead
    // through TakeStill back into this method.
    m_stillPending = false;
    if (capture && m_kind == CMediaSet::kVideo) {
        player.Pause();
        // Frame and position have to be read before Release, after which the player is no longer
        // this button's.
        m_frame = player.CurrentFrame();
        m_framePath = m_path;
        m_framePosition = player.Position();
    }
    player.Release(this);
    update();
}

// Gives the player back without keeping a still or asking for a repaint, unlike StopPlayback.
void CMediaButton::ReleaseVideoWindow()
{
    if (OwnsPlayer())
        CMediaPlayer::Instance().Release(this);
}

bool CMediaButton::PlayPause()
{
    if (m_missing || m_path.isEmpty())
        return false;
    // Playing takes over from a still still being fetched.
    m_stillPending = false;
    CMediaPlayer& player = CMediaPlayer::Instance();
    QString reason;
    // Attach comes before the running test, so that the test and the calls after it concern this
    // button's file and not the one another button had loaded.
    if (!player.Attach(this, m_path, m_kind, m_mediaId, reason)) {
        m_reason = tr("This file cannot be played:\n%1").arg(reason);
        m_failed = true;
        update();
        ErrorBox(QStringLiteral("%s"), m_reason);
        return false;
    }
    if (player.IsRunning()) {
        player.Pause();
        return true;
    }
    player.Pause();
    // The player is shared, so rate and window are set anew for each start. The window spans the
    // whole file; m_start and m_stop are not used here.
    player.SetRate(1.0);
    player.SetPlayWindow(0.0, player.Duration());
    player.Run();
    return true;
}

QRect CMediaButton::PictureRect() const
{
    return rect().adjusted(1, 1, -1, -1);
}

// Shrinks a picture that is too large in either direction: 400 by 200 in an area of 200 by 50
// gives a scale of 1/4 and 100 by 50. A smaller one keeps its size unless m_enlarge is set: 50 by
// 40 in 200 by 200 then grows by 4 to 200 by 160. Very thin pictures keep at least one pixel each
// way.
QSize CMediaButton::FitPicture(const QSize& picture, const QSize& area) const
{
    if (picture.isEmpty() || area.isEmpty())
        return QSize();
    const double height = picture.height();
    const double width = picture.width();
    double scale = 1.0;
    if (picture.width() > area.width() || picture.height() > area.height())
        scale = 1.0 / qMax(height / area.height(), width / area.width());
    else if (m_enlarge && picture.width() < area.width() && picture.height() < area.height())
        scale = qMin(area.height() / height, area.width() / width);
    return QSize(qMax(1, int(width * scale)), qMax(1, int(height * scale)));
}

QSize CMediaButton::drawnSize() const
{
    if (!m_pictureLoaded)
        return QSize();
    // The size of the original decides, so a reduced thumbnail is drawn as large as the full
    // picture would be.
    return FitPicture(m_picture.original.isValid() ? m_picture.original : m_picture.image.size(), PictureRect().size());
}

void CMediaButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QRect area = PictureRect();
    painter.fillRect(rect(), m_background);
    // The order of the tests matters: a reason hides any image, and for the player's owner the
    // live frame goes before the kept still.
    if (!m_reason.isEmpty()) {
        // The placeholder: a frame around the reason, so an unreadable file
        // is never taken for an empty slot.
        const QRect frame = area.adjusted(4, 4, -4, -4);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DashLine));
        painter.drawRect(frame);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(frame.adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap, m_reason);
    } else if (m_kind == CMediaSet::kVideo && OwnsPlayer() && !CMediaPlayer::Instance().CurrentFrame().isNull()) {
        const QImage frame = CMediaPlayer::Instance().CurrentFrame();
        painter.drawImage(FitCentred(frame.size(), area), frame);
    } else if (m_kind == CMediaSet::kVideo && !m_frame.isNull()) {
        painter.drawImage(FitCentred(m_frame.size(), area), m_frame);
    } else if (m_kind == CMediaSet::kPicture && m_pictureLoaded) {
        const QSize drawn = drawnSize();
        const QRect target(area.left() + (area.width() - drawn.width()) / 2,
                           area.top() + (area.height() - drawn.height()) / 2, drawn.width(), drawn.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_picture.image);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void CMediaButton::mousePressEvent(QMouseEvent* event)
{
    emit notify(kNotifyPressed);
    QPushButton::mousePressEvent(event);
}

void CMediaButton::mouseDoubleClickEvent(QMouseEvent* /*event*/)
{
    // The base class is not called: Qt's default would pass the event to mousePressEvent and emit
    // kNotifyPressed once more.
    emit notify(kNotifyOpen);
}

void CMediaButton::keyPressEvent(QKeyEvent* event)
{
    // Sent for an empty slot too, unlike F5, so the receiver has to allow for a button without a
    // medium.
    if (event->key() == Qt::Key_Delete) {
        emit notify(kNotifyDelete);
        return;
    }
    if (event->key() == Qt::Key_F5 && m_mediaId > 0) {
        emit notify(kNotifyView);
        return;
    }
    QPushButton::keyPressEvent(event);
}

void CMediaButton::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    const bool shown = m_mediaId > 0;
    QAction* open = menu.addAction(ResString(kStrMediaButtonOpen), this, [this] { emit notify(kNotifyOpen); });
    // Two separate bits, so a page can allow opening for a filled slot, for an empty one, or for
    // both.
    open->setEnabled((m_commandMask & (shown ? kOpenWithMedia : kOpenWithoutMedia)) != 0);
    // The link commands belong to a strip, whose buttons have the open command.
    const bool inStrip = (m_commandMask & kOpenWithMedia) != 0;
    QAction* remove = menu.addAction(ResString(kStrDeleteLink), this, [this] { emit notify(kNotifyDelete); });
    remove->setEnabled(shown && inStrip);
    QAction* primary = menu.addAction(ResString(kStrMakePrimary), this, [this] { emit notify(kNotifyMakePrimary); });
    primary->setEnabled(shown && inStrip);
    QAction* view = menu.addAction(ResString(ViewTextOf(m_kind)) + QStringLiteral("\tF5"), this,
                                   [this] { emit notify(kNotifyView); });
    view->setEnabled(shown && inStrip);
    menu.exec(event->globalPos());
}
