/*
 * Edits the playing window of a sound or video record (start, stop and still frame) and plays the
 * file through the one shared player. Loading attaches the player, brings the stored seconds into
 * range and converts them to the chosen unit, frames or seconds. The clip, current position and
 * length are held in that unit from then on, and saving converts the clip back to seconds. Button
 * commands and finished edits change this state and move the player, while a timer copies the
 * running player's position back to the fields. An empty problem text means the file can be
 * played, and a negative current position means none is known yet.
 */
#include "views/media/MediaClipPage.h"
#include "ui/ControlNames.h"

#include "model/MediaSet.h"
#include "platform/WaitCursor.h"
#include "ui/FieldWidgets.h"
#include "ui/ProgramIcons.h"
#include "ui/MySheet.h"
#include "views/media/MediaButton.h"
#include "views/media/MediaPlayer.h"
#include "views/media/MediaView.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <cmath>

namespace {

constexpr int kMediaClipTemplateId = 1592;
// How often the position is read while playing: five times a second, so the page can learn up to
// 200 ms late that playing has ended.
constexpr int kTickMilliseconds = 200;

// One row for each command button. The constructor builds the buttons from these rows, and Load
// walks the same rows to enable or disable them.
struct CommandButton
{
    // Serves as the control id too, which is how button() finds the widget again.
    int command;
    const char16_t* word;
    const char* theme; // empty: the button shows its tip as its text
    QStyle::StandardPixmap fallback;
    const char* tip;
};
// Play commands are checkable: the one playing shows pressed.
constexpr CommandButton kButtons[] = {
    {CMediaClipPage::kPlayClip, u"playClipButton", "media-playback-start", QStyle::SP_MediaPlay, QT_TRANSLATE_NOOP("CMediaClipPage", "Play the clip")},
    {CMediaClipPage::kPlayHalf, u"playHalfButton", "media-seek-backward", QStyle::SP_MediaSeekBackward, QT_TRANSLATE_NOOP("CMediaClipPage", "Play at half speed")},
    {CMediaClipPage::kPlayNormal, u"playNormalButton", "media-skip-forward", QStyle::SP_MediaSkipForward, QT_TRANSLATE_NOOP("CMediaClipPage", "Play to the end")},
    {CMediaClipPage::kPlayDouble, u"playDoubleButton", "media-seek-forward", QStyle::SP_MediaSeekForward, QT_TRANSLATE_NOOP("CMediaClipPage", "Play at double speed")},
    {CMediaClipPage::kStop, u"stopButton", "media-playback-stop", QStyle::SP_MediaStop, QT_TRANSLATE_NOOP("CMediaClipPage", "Stop")},
    {CMediaClipPage::kGoBegin, u"goBeginButton", "go-first", QStyle::SP_MediaSkipBackward, QT_TRANSLATE_NOOP("CMediaClipPage", "Go to the beginning")},
    {CMediaClipPage::kFrameBack, u"frameBackButton", "go-previous", QStyle::SP_ArrowLeft, QT_TRANSLATE_NOOP("CMediaClipPage", "One frame back")},
    {CMediaClipPage::kFrameForward, u"frameForwardButton", "go-next", QStyle::SP_ArrowRight, QT_TRANSLATE_NOOP("CMediaClipPage", "One frame forward")},
    {CMediaClipPage::kGoEnd, u"goEndButton", "go-last", QStyle::SP_MediaSkipForward, QT_TRANSLATE_NOOP("CMediaClipPage", "Go to the end")},
    {CMediaClipPage::kGoStart, u"goStartButton", "", QStyle::SP_CustomBase, QT_TRANSLATE_NOOP("CMediaClipPage", "To start")},
    {CMediaClipPage::kGoStop, u"goStopButton", "", QStyle::SP_CustomBase, QT_TRANSLATE_NOOP("CMediaClipPage", "To stop")},
    {CMediaClipPage::kGoPreview, u"goPreviewButton", "", QStyle::SP_CustomBase, QT_TRANSLATE_NOOP("CMediaClipPage", "To still frame")},
    {CMediaClipPage::kSetStart, u"setStartButton", "", QStyle::SP_CustomBase, QT_TRANSLATE_NOOP("CMediaClipPage", "Set start")},
    {CMediaClipPage::kSetStop, u"setStopButton", "", QStyle::SP_CustomBase, QT_TRANSLATE_NOOP("CMediaClipPage", "Set stop")},
    {CMediaClipPage::kSetPreview, u"setPreviewButton", "", QStyle::SP_CustomBase, QT_TRANSLATE_NOOP("CMediaClipPage", "Set still frame")},
};
constexpr int kPlayButtons[] = {CMediaClipPage::kPlayClip, CMediaClipPage::kPlayHalf, CMediaClipPage::kPlayNormal,
                                CMediaClipPage::kPlayDouble};

// Frames are rounded to a whole number (12.4 gives "12"), seconds get seven decimals (2.5 gives
// "2.5000000"). Both are written with a decimal point whatever the locale, which is the form
// ReadEdits parses.
QString FormatPosition(int unit, double value)
{
    return unit == ClipWindow::kFrames ? QString::asprintf("%d", int(std::lround(value)))
                                       : QString::asprintf("%.7f", value);
}

} // namespace

CMediaClipPage::CMediaClipPage(CMediaView* view)
    : CMyPage(kMediaClipTemplateId, tr("Clip"))
    , m_view(view)
{
    auto* grid = new QGridLayout(this);
    mediaButton = new CMediaButton(this);
    NameControl(mediaButton, u"clipMediaButton", 1089);
    mediaButton->SetDocument(view->database());
    mediaButton->setMinimumSize(320, 200);
    slider = new QSlider(Qt::Horizontal, this);
    NameControl(slider, u"clipSlider", 1549);
    durationEdit = NamedLineEdit(this, u"durationEdit", 1535, true);
    startEdit = NamedLineEdit(this, u"clipStartEdit", 1559);
    stopEdit = NamedLineEdit(this, u"clipStopEdit", 1534);
    previewEdit = NamedLineEdit(this, u"previewEdit", 1533);
    currentEdit = NamedLineEdit(this, u"currentEdit", 1536);
    fpsLabel = new QLabel(this);
    NameControl(fpsLabel, u"fpsLabel", 2286);
    problemLabel = new QLabel(this);
    problemLabel->setWordWrap(true);
    framesRadio = new QRadioButton(tr("&Frames"), this);
    NameControl(framesRadio, u"framesRadio", 1558);
    secondsRadio = new QRadioButton(tr("S&econds"), this);
    NameControl(secondsRadio, u"secondsRadio", 1557);
    auto* units = new QButtonGroup(this);
    units->addButton(framesRadio, ClipWindow::kFrames);
    units->addButton(secondsRadio, ClipWindow::kSeconds);
    framesRadio->setChecked(true);
    // idClicked comes only from a user's click, so Load can check a radio button without starting
    // SetUnit and thereby another load.
    connect(units, &QButtonGroup::idClicked, this, &CMediaClipPage::SetUnit);

    grid->addWidget(mediaButton, 0, 0, 1, 4);
    grid->addWidget(slider, 1, 0, 1, 4);
    auto* commands = new QHBoxLayout;
    for (const CommandButton& made : kButtons) {
        auto* pushed = new QPushButton(this);
        NameControl(pushed, made.word, made.command);
        // In a dialog, an auto-default button would be clicked by Enter, so finishing a field with
        // that key could also start a command.
        pushed->setAutoDefault(false);
        if (*made.theme)
            pushed->setIcon(ThemeIcon(made.theme, made.fallback));
        else
            pushed->setText(tr(made.tip));
        pushed->setToolTip(tr(made.tip));
        const int command = made.command;
        if (std::find(std::begin(kPlayButtons), std::end(kPlayButtons), command) != std::end(kPlayButtons))
            pushed->setCheckable(true);
        connect(pushed, &QPushButton::clicked, this, [this, command] { OnCommand(command); });
        commands->addWidget(pushed);
    }
    grid->addLayout(commands, 2, 0, 1, 4);
    int row = 3;
    // Puts a caption in the given column and its field in the next one. The row is captured by
    // reference, so each ++row below moves the calls that follow. The buddy lets the caption's
    // mnemonic reach the field.
    auto labelled = [&](const QString& label, QWidget* field, int column) {
        auto* caption = new QLabel(label, this);
        caption->setBuddy(field);
        grid->addWidget(caption, row, column);
        grid->addWidget(field, row, column + 1);
    };
    labelled(tr("Length:"), durationEdit, 0);
    labelled(tr("&Position:"), currentEdit, 2);
    ++row;
    labelled(tr("S&tart:"), startEdit, 0);
    labelled(tr("St&op:"), stopEdit, 2);
    ++row;
    labelled(tr("Still f&rame:"), previewEdit, 0);
    labelled(tr("Frames a second:"), fpsLabel, 2);
    ++row;
    grid->addWidget(framesRadio, row, 0);
    grid->addWidget(secondsRadio, row, 1);
    grid->addWidget(problemLabel, row, 2, 1, 2);
    grid->setRowStretch(0, 1);
    // sliderMoved comes from the user's dragging and not from setValue, so the position updates
    // made while playing do not turn into seeks.
    connect(slider, &QSlider::sliderMoved, this, &CMediaClipPage::OnSliderMoved);
    connect(currentEdit, &QLineEdit::editingFinished, this, &CMediaClipPage::OnCurrentEdited);
    connect(startEdit, &QLineEdit::editingFinished, this, &CMediaClipPage::OnStartEdited);
    connect(stopEdit, &QLineEdit::editingFinished, this, &CMediaClipPage::OnStopEdited);
    connect(previewEdit, &QLineEdit::editingFinished, this, &CMediaClipPage::OnPreviewEdited);
    m_timer.setInterval(kTickMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &CMediaClipPage::OnTimer);
}

CMediaClipPage::~CMediaClipPage() = default;

QPushButton* CMediaClipPage::button(int command) const
{
    return FindControl<QPushButton>(this, command);
}

// The player is shared, so a file that loaded well is still not playable here once another button
// has taken the player.
bool CMediaClipPage::Playable() const
{
    return m_problem.isEmpty() && mediaButton->OwnsPlayer();
}

// Converts from the page's unit. With a frame time of 0.04, frame 50 becomes 2.0 seconds; in
// seconds the value passes unchanged. The result depends on m_unit and m_frameTime, so both must
// still be those the value was made with.
double CMediaClipPage::InSeconds(double value) const
{
    return m_unit == ClipWindow::kFrames ? value * m_frameTime : value;
}

// The way back from InSeconds. m_fps must already belong to the attached file, which is why Load
// sets it before converting the clip.
double CMediaClipPage::InUnit(double seconds) const
{
    return m_unit == ClipWindow::kFrames ? ClipWindow::FrameOf(seconds, m_fps) : seconds;
}

// Save and Load report nothing through the result: it is true in either case, so a field that does
// not hold a number does not block the transfer.
bool CMediaClipPage::TransferData(bool save)
{
    if (!holdsData())
        return true;
    if (save)
        Save();
    else
        Load();
    return true;
}

void CMediaClipPage::Load()
{
    CMediaSet& media = *m_view->media();
    // A record being added counts as a row even though the set may stand on no stored one.
    const bool hasRow = media.GetEditMode() == dbEditAdd || (!media.IsBOF() && !media.IsEOF());
    const int kind = hasRow ? media.m_MediaType : -1;
    if (kind != CMediaSet::kSound && kind != CMediaSet::kVideo) {
        // The disabled state also tells Save to leave the record alone.
        setEnabled(false);
        m_timer.stop();
        mediaButton->ReleaseVideoWindow();
        return;
    }
    // Changing controls can take the focus from a field and so finish its edit. The edit handlers
    // return while this is set, before they can act on half-loaded values.
    m_loading = true;
    setEnabled(true);
    CWaitCursor wait;
    mediaButton->SetMedia(&media, true);
    CMediaPlayer& player = CMediaPlayer::Instance();
    m_problem.clear();
    // A missing file gives its own reason and is not attached. Otherwise Attach may fill in the
    // reason, and the general text is used only when it fails without one.
    if (mediaButton->fileMissing())
        m_problem = mediaButton->placeholderReason();
    else if (!player.Attach(mediaButton, mediaButton->path(), kind, media.m_ID, m_problem) && m_problem.isEmpty())
        m_problem = tr("This file cannot be played.");
    problemLabel->setText(m_problem);
    // Sets every button by playability alone. The frame and still-frame buttons are narrowed
    // further below, so this loop has to come first.
    for (const CommandButton& made : kButtons) {
        if (QPushButton* pushed = button(made.command))
            pushed->setEnabled(m_problem.isEmpty());
    }
    const bool frames = m_problem.isEmpty() && player.CanUseFrames();
    framesRadio->setEnabled(frames);
    button(kFrameBack)->setEnabled(frames);
    button(kFrameForward)->setEnabled(frames);
    // The change of unit outlasts this record: a later file that can use frames also opens in
    // seconds until the user chooses frames again.
    if (!frames)
        m_unit = ClipWindow::kSeconds;
    (m_unit == ClipWindow::kFrames ? framesRadio : secondsRadio)->setChecked(true);
    const bool video = kind == CMediaSet::kVideo;
    for (int command : {int(kGoPreview), int(kSetPreview)})
        button(command)->setEnabled(video && m_problem.isEmpty());
    previewEdit->setEnabled(video);
    button(kPlayClip)->setIcon(video ? ThemeIcon("media-playback-start", QStyle::SP_MediaPlay)
                                     : ThemeIcon("audio-volume-high", QStyle::SP_MediaVolume));
    if (!m_problem.isEmpty()) {
        // Without a player the length is unknown: the stored window is shown
        // as it is and kept.
        m_frameTime = 1.0;
        // With no frames available the unit is already seconds here, so the factors of 1.0 only
        // keep the slider arithmetic defined.
        m_fps = 1.0;
        m_duration = 0.0;
        m_clip = ClipWindow::Positions{media.m_StartPos, media.m_StopPos, media.m_PreviewPos};
        m_current = -1.0;
        ShowValues();
        m_loading = false;
        return;
    }
    m_frameTime = player.FrameTime();
    m_fps = ClipWindow::FramesPerSecond(m_frameTime);
    const double length = player.Duration();
    // The window is brought into order in seconds, the unit the record stores, and only then
    // converted, so both units start from the same three positions.
    const ClipWindow::Positions seconds =
        ClipWindow::Normalise(media.m_StartPos, media.m_StopPos, media.m_PreviewPos, length);
    if (m_unit == ClipWindow::kFrames) {
        // Rounds to the nearest whole frame: 10.01 seconds at 0.04 a frame is 250.25, which gives
        // 250.
        m_duration = std::floor(length / m_frameTime + 0.5);
        m_clip = ClipWindow::Positions{InUnit(seconds.start), InUnit(seconds.stop), InUnit(seconds.preview)};
        slider->setRange(0, int(m_duration));
    } else {
        m_duration = length;
        m_clip = seconds;
        // The slider counts frames in this unit too: 10 seconds at 25 frames a second give a range
        // of 0 to 250. Whatever sets or reads the slider must convert accordingly.
        slider->setRange(0, int(std::lround(length * m_fps)));
    }
    // The still frame is sought only when no position is known, as after leaving a record or
    // changing the unit. Loading the same record again keeps the place, and a running player is
    // not disturbed.
    if (!player.IsRunning() && m_current < 0.0)
        player.SeekTo(InSeconds(m_clip.preview));
    m_current = InUnit(player.Position());
    ShowValues();
    m_loading = false;
}

// Writes only while the record is being edited or added and its file is playable. With a problem
// the length is unknown, so the stored window stays untouched.
void CMediaClipPage::Save()
{
    CMediaSet& media = *m_view->media();
    if (media.GetEditMode() == dbEditNone || !isEnabled() || !m_problem.isEmpty())
        return;
    // The edit handlers ignore fields finished while the player runs, so text typed then reaches
    // the clip only through this call.
    ReadEdits();
    media.m_PreviewPos = InSeconds(m_clip.preview);
    media.m_StartPos = InSeconds(m_clip.start);
    media.m_StopPos = InSeconds(m_clip.stop);
}

// Rewrites every field, so typed text that ReadEdits has not taken is lost. An unknown position
// shows as an empty field.
void CMediaClipPage::ShowValues()
{
    durationEdit->setText(FormatPosition(m_unit, m_duration));
    startEdit->setText(FormatPosition(m_unit, m_clip.start));
    stopEdit->setText(FormatPosition(m_unit, m_clip.stop));
    previewEdit->setText(FormatPosition(m_unit, m_clip.preview));
    currentEdit->setText(m_current < 0.0 ? QString() : FormatPosition(m_unit, m_current));
    fpsLabel->setText(QString::number(m_fps, 'f', 2));
    slider->setValue(int(std::lround(m_unit == ClipWindow::kFrames ? m_current : m_current * m_fps)));
}

// Takes the four editable fields in the current unit. An empty field or one that is not a number
// keeps the value held before, so a typing error cannot turn a position into zero.
void CMediaClipPage::ReadEdits()
{
    auto read = [](const QLineEdit* edit, double fallback) {
        bool number = false;
        const double value = edit->text().trimmed().toDouble(&number);
        return number ? value : fallback;
    };
    m_clip.start = read(startEdit, m_clip.start);
    m_clip.stop = read(stopEdit, m_clip.stop);
    m_clip.preview = read(previewEdit, m_clip.preview);
    m_current = read(currentEdit, m_current);
}

// Leaves the start, stop and still-frame fields alone, so the timer can call it repeatedly without
// overwriting what the user is typing there.
void CMediaClipPage::ShowPosition()
{
    m_current = InUnit(CMediaPlayer::Instance().Position());
    currentEdit->setText(FormatPosition(m_unit, m_current));
    slider->setValue(int(std::lround(m_unit == ClipWindow::kFrames ? m_current : m_current * m_fps)));
}

void CMediaClipPage::ReleasePlayButtons()
{
    for (int command : kPlayButtons)
        button(command)->setChecked(false);
}

// Pauses before reading the position, so m_current is where the player came to rest. PlayAtRate
// and the set-stop command rely on that fresh value.
void CMediaClipPage::StopPlaying()
{
    CMediaPlayer::Instance().Pause();
    m_timer.stop();
    ReleasePlayButtons();
    ShowPosition();
}

// Takes the position in the page's unit and by value: StopPlaying changes m_current, from which a
// caller may have worked out the target. The window begins and ends at the same point, and the
// position is then read back from the player instead of being assumed.
void CMediaClipPage::GoTo(double position)
{
    StopPlaying();
    CMediaPlayer::Instance().SetPlayWindow(InSeconds(position), InSeconds(position));
    ShowPosition();
    ShowValues();
}

// Acts as a toggle: pressed while anything is playing, it pauses; otherwise it plays from the
// current position, or from the clip's start when RestartsFromStart says so.
void CMediaClipPage::PlayClip()
{
    CMediaPlayer& player = CMediaPlayer::Instance();
    if (player.IsRunning()) {
        StopPlaying();
        // Playing can run a little past the stop before it is paused. With the stop at 100 and the
        // player at 103, it is put back to 100.
        if ((m_clip.stop > 0.0 && m_clip.stop <= m_current) || m_current >= m_duration)
            player.SeekTo(InSeconds(m_clip.stop));
        return;
    }
    m_current = InUnit(player.Position());
    if (ClipWindow::RestartsFromStart(m_unit, m_current, m_clip, m_duration, m_frameTime))
        m_current = m_clip.start;
    // An earlier play at half or double speed may have left another rate set.
    player.SetRate(1.0);
    player.SetPlayWindow(InSeconds(m_current), InSeconds(m_clip.stop));
    player.Run();
    m_timer.start();
}

// Plays from the current position to the end of the file, whatever the clip's stop is. While
// running, the same rate again pauses, and another rate takes effect at once with the play window
// unchanged.
void CMediaClipPage::PlayAtRate(int command, double rate)
{
    CMediaPlayer& player = CMediaPlayer::Instance();
    if (player.IsRunning()) {
        if (player.Rate() == rate) {
            StopPlaying();
            return;
        }
        player.SetRate(rate);
        ReleasePlayButtons();
        button(command)->setChecked(true);
        return;
    }
    StopPlaying();
    // At the end there is nothing left to play: at frame 250 of 250 it begins again from 0.
    if (m_current >= m_duration)
        m_current = 0.0;
    player.SetRate(rate);
    player.SetPlayWindow(InSeconds(m_current), InSeconds(m_duration));
    player.Run();
    m_timer.start();
}

void CMediaClipPage::OnCommand(int command)
{
    if (!Playable() && command != kStop)
        return;
    const bool video = m_view->media()->m_MediaType == CMediaSet::kVideo;
    // A click has already toggled the checkable button, so its state is set outright. This runs
    // before the play method, so that a pause there can release the button again.
    const auto press = [this](int pressed) {
        ReleasePlayButtons();
        button(pressed)->setChecked(true);
    };
    switch (command) {
    case kPlayClip:
        press(command);
        PlayClip();
        break;
    case kPlayNormal:
        press(command);
        PlayAtRate(command, 1.0);
        break;
    case kPlayHalf:
        press(command);
        PlayAtRate(command, 0.5);
        break;
    case kPlayDouble:
        press(command);
        PlayAtRate(command, 2.0);
        break;
    case kStop: StopPlaying(); break;
    case kGoBegin: GoTo(0.0); break;
    case kGoEnd: GoTo(m_duration); break;
    case kGoStart: GoTo(m_clip.start); break;
    case kGoStop: GoTo(m_clip.stop); break;
    case kGoPreview:
        if (video)
            GoTo(m_clip.preview);
        break;
    case kFrameBack: GoTo(qMax(0.0, m_current - 1.0)); break;
    case kFrameForward: GoTo(qMin(m_duration, m_current + 1.0)); break;
    // Marking the still frame or the start only reads the position, so both can be done while
    // playing goes on; marking the stop pauses first.
    case kSetPreview:
        if (video) {
            ShowPosition();
            m_clip.preview = m_current;
            ShowValues();
        }
        break;
    case kSetStart:
        ShowPosition();
        m_clip.start = m_current;
        // Keeps the start from lying after the stop by moving the other end along: a start set at
        // 80 with the stop at 50 moves the stop to 80. Setting the stop does the same in the other
        // direction.
        if (m_clip.stop < m_clip.start)
            m_clip.stop = m_clip.start;
        ShowValues();
        break;
    case kSetStop:
        StopPlaying();
        m_clip.stop = m_current;
        if (m_clip.start > m_clip.stop)
            m_clip.start = m_clip.stop;
        ShowValues();
        break;
    default: break;
    }
}

// The record carries the window between units in seconds. Saving must come before m_unit changes,
// because InSeconds would otherwise read frame numbers as seconds or the reverse.
void CMediaClipPage::SetUnit(int unit)
{
    if (unit == m_unit)
        return;
    TransferData(true);
    m_unit = unit;
    m_current = -1.0;
    TransferData(false);
}

void CMediaClipPage::OnSliderMoved(int frame)
{
    if (!Playable())
        return;
    // The slider gives frames in either unit: 50 at a frame time of 0.04 is position 50 in frames
    // and 2.0 in seconds.
    m_current = m_unit == ClipWindow::kFrames ? frame : frame * m_frameTime;
    CMediaPlayer::Instance().SeekTo(InSeconds(m_current));
    currentEdit->setText(FormatPosition(m_unit, m_current));
}

void CMediaClipPage::OnCurrentEdited()
{
    // While playing, the timer keeps rewriting this field, so its text is not taken as a request
    // to move.
    if (m_loading || !Playable() || CMediaPlayer::Instance().IsRunning())
        return;
    // Reads all the fields, not just this one, because ShowValues below rewrites them all.
    ReadEdits();
    m_current = ClipWindow::Clamp(m_current, m_duration);
    CMediaPlayer::Instance().SeekTo(InSeconds(m_current));
    ShowValues();
}

void CMediaClipPage::OnStartEdited()
{
    if (m_loading || !Playable() || CMediaPlayer::Instance().IsRunning())
        return;
    ReadEdits();
    // Limited before the comparison, so a stop that is moved along follows the limited start and
    // not the typed one.
    m_clip.start = ClipWindow::Clamp(m_clip.start, m_duration);
    if (m_clip.stop < m_clip.start)
        m_clip.stop = m_clip.start;
    GoTo(m_clip.start);
}

void CMediaClipPage::OnStopEdited()
{
    if (m_loading || !Playable() || CMediaPlayer::Instance().IsRunning())
        return;
    ReadEdits();
    m_clip.stop = ClipWindow::Clamp(m_clip.stop, m_duration);
    if (m_clip.start > m_clip.stop)
        m_clip.start = m_clip.stop;
    GoTo(m_clip.stop);
}

void CMediaClipPage::OnPreviewEdited()
{
    if (m_loading || !Playable() || CMediaPlayer::Instance().IsRunning())
        return;
    ReadEdits();
    m_clip.preview = ClipWindow::Clamp(m_clip.preview, m_duration);
    GoTo(m_clip.preview);
}

// Stops itself when another page is in front or another button has taken the player, since the
// position would then not belong to what this page shows.
void CMediaClipPage::OnTimer()
{
    const bool active = sheet() && sheet()->GetActivePage() == this;
    if (!active || !mediaButton->OwnsPlayer()) {
        m_timer.stop();
        return;
    }
    // Comes before the running test, so the last tick still shows where playing ended.
    ShowPosition();
    if (!CMediaPlayer::Instance().IsRunning()) {
        m_timer.stop();
        ReleasePlayButtons();
    }
}

bool CMediaClipPage::OnSetActive()
{
    const bool result = CMyPage::OnSetActive();
    // OnKillActive stops the timer but does not pause the player, so a file may still be playing
    // on return and has to be followed again.
    if (CMediaPlayer::Instance().IsRunning() && mediaButton->OwnsPlayer())
        m_timer.start();
    return result;
}

bool CMediaClipPage::OnKillActive()
{
    m_timer.stop();
    return CMyPage::OnKillActive();
}

// Forgetting the position makes the next Load go to the new record's still frame instead of
// keeping this record's place.
void CMediaClipPage::OnLeaveRecord()
{
    m_timer.stop();
    mediaButton->StopPlayback(false);
    m_current = -1.0;
}

void CMediaClipPage::OnViewActivated(bool activated)
{
    if (activated)
        return;
    m_timer.stop();
    // Unlike leaving the record, this keeps the frame shown as the button's picture and does not
    // reset m_current.
    mediaButton->StopPlayback(true);
}
