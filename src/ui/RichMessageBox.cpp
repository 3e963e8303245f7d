/*
 * Builds a message dialog from stored values, fits it to its text and returns the id of the button
 * that ended it. Callers set the values and add buttons first; Prepare then makes the controls
 * once, measuring heading, message and buttons before LayOut places them. Buttons and Enter go
 * through PressButton, while Escape and closing end the dialog with the cancel id directly. The
 * functions at the end wrap the dialog to edit a text or show a file. The running flag, the runner
 * and the opener program are statics shared by all boxes.
 */
#include "ui/RichMessageBox.h"

#include "platform/MessageBoxes.h"
#include "platform/ProgramLog.h"
#include "ui/ControlNames.h"
#include "ui/ProgramIcons.h"
#include "ui/RichMessageText.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <utility>

namespace {

bool& ModalRunning()
{
    static bool running = false;
    return running;
}

CRichMessageBox::Runner& InstalledRunner()
{
    static CRichMessageBox::Runner runner;
    return runner;
}

// The usable screen area bounds the width search and the message height. Without a screen of the
// widget's own the primary one counts, and with no screen at all a fixed size keeps the bounds
// above zero.
QRect ScreenArea(const QWidget* widget)
{
    const QScreen* screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QTextEdit* MakeTextControl(QWidget* parent, bool readOnly)
{
    auto* edit = new QTextEdit(parent);
    edit->setReadOnly(readOnly);
    edit->setFrameShape(readOnly ? QFrame::NoFrame : QFrame::StyledPanel);
    // With the bars off and the document margin at 0, the document's size is the size of its text,
    // which is what the width search measures. CreateMessage turns the vertical bar on again where
    // it is needed.
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setLineWrapMode(QTextEdit::FixedPixelWidth);
    edit->document()->setDocumentMargin(0);
    QPalette palette = edit->palette();
    // The colours are fixed because paintEvent fills the box behind the text with white whatever
    // the theme; the light text of a dark theme would not show on it.
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    edit->setPalette(palette);
    edit->setAutoFillBackground(true);
    return edit;
}

QIcon IconOf(int iconId)
{
    switch (iconId) {
    case CRichMessageBox::kIconStop: return ThemeIcon("dialog-error", QStyle::SP_MessageBoxCritical);
    case CRichMessageBox::kIconQuestion: return ThemeIcon("dialog-question", QStyle::SP_MessageBoxQuestion);
    case CRichMessageBox::kIconExclamation: return ThemeIcon("dialog-warning", QStyle::SP_MessageBoxWarning);
    case CRichMessageBox::kIconInformation: return ThemeIcon("dialog-information", QStyle::SP_MessageBoxInformation);
    case CRichMessageBox::kIconProgram: return ProgramIcon();
    // An unlisted id gives a null icon. Any nonzero id still reserves the shaded band, so
    // paintEvent then paints the band without a picture.
    default: return QIcon();
    }
}

// The lines of a text file: UTF-8, or the encoding the file declares.
QStringList ReadDocumentLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QString text = QString::fromUtf8(bytes);
    // Bytes that are not valid UTF-8 decode to the replacement character, so a single one makes
    // the whole file be read again as Latin-1, which has a character for each byte value.
    if (text.contains(QChar::ReplacementCharacter))
        text = QString::fromLatin1(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A final line end does not count as one more line: "a\r\nb\r\n" splits into "a", "b" and an
    // empty part, and dropping the last leaves two lines.
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The word a box's button is named by: what its answer is. A message's own
// answers have no fixed meaning and are named by their place among them.
QString MessageButtonWord(int id)
{
    switch (id) {
    case IDOK: return QStringLiteral("okButton");
    case IDCANCEL: return QStringLiteral("cancelButton");
    case IDYES: return QStringLiteral("yesButton");
    case IDNO: return QStringLiteral("noButton");
    case IDYESTOALL: return QStringLiteral("yesToAllButton");
    case IDNOTOALL: return QStringLiteral("noToAllButton");
    case IDEXTRA: return QStringLiteral("showLogButton");
    default: return QStringLiteral("answerButton%1").arg(id);
    }
}

} // namespace

CRichMessageBox::CRichMessageBox(QWidget* parent)
    : QDialog(parent ? parent : QApplication::activeWindow())
    , m_caption(QApplication::applicationName())
{
    // These flags ask for a title without a close button. A close can still arrive from the window
    // system, and closeEvent decides what it does.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setObjectName(QStringLiteral("RichMessageBox"));
}

CRichMessageBox::~CRichMessageBox() = default;

bool CRichMessageBox::SetMessage(const QString& text)
{
    m_message = text;
    return true;
}

bool CRichMessageBox::SetHeading(const QString& text)
{
    m_heading = text;
    return true;
}

void CRichMessageBox::SetIconType(int iconId)
{
    m_icon = iconId;
}

void CRichMessageBox::AddButton(int id, bool isDefault, bool isCancel, int captionId)
{
    AddButtonText(id, isDefault, isCancel, LoadMessageString(captionId < 0 ? id : captionId));
}

// This only records the button; its widget is made in CreateButtons, so buttons must be added
// before Prepare runs. The "&" gives the button its Alt key: "Yes" becomes "&Yes" and answers to
// Alt+Y.
void CRichMessageBox::AddButtonText(int id, bool isDefault, bool isCancel, const QString& caption)
{
    Button button;
    button.id = id;
    button.caption = caption.contains(u'&') ? caption : QLatin1Char('&') + caption;
    m_buttons.append(button);
    if (isDefault)
        m_defaultButton = id;
    if (isCancel)
        m_cancelButton = id;
}

bool CRichMessageBox::SetDocumentFile(const QString& path)
{
    m_documentFile = path;
    return true;
}

bool CRichMessageBox::IsModalRunning()
{
    return ModalRunning();
}

CRichMessageBox::Runner CRichMessageBox::SetRunner(Runner runner)
{
    // After the swap the parameter holds the runner that was installed before, so a caller can
    // restore it by passing the returned one in again.
    std::swap(InstalledRunner(), runner);
    return runner;
}

// Multiplying before dividing keeps the fraction as long as possible: 7 units at an average width
// of 6 give 42 / 4 = 10. For the same reason X(14) is 21 there and not twice X(7).
int CRichMessageBox::X(int units) const
{
    // Dialog units: a quarter of the font's average character width across,
    // an eighth of its height down.
    return units * fontMetrics().averageCharWidth() / 4;
}

int CRichMessageBox::Y(int units) const
{
    return units * fontMetrics().height() / 8;
}

// Binary search that relies on text growing no taller as it gets wider. The first probe, halfway
// between lower and maxWidth, sets the height that later probes must not exceed. From 0 and 1000
// it probes 500, so upper becomes 499 and the next probe is 249; if the text is taller there,
// lower becomes 250. The document is left laid out at the returned width, and the callers read its
// size right afterwards.
int CRichMessageBox::FindNarrowestWidth(QTextDocument& document, int lower, int maxWidth, qreal* referenceHeight)
{
    int upper = maxWidth;
    qreal reference = -1;
    while (lower < upper) {
        const int probe = (lower + upper) / 2;
        document.setTextWidth(probe);
        const qreal height = document.size().height();
        if (reference < 0)
            reference = height;
        if (height > reference)
            lower = probe + 1;
        else
            upper = probe - 1;
    }
    // The loop did not run because lower was already at or above maxWidth, so the height at lower
    // itself becomes the reference.
    if (reference < 0) {
        document.setTextWidth(std::max(lower, 1));
        reference = document.size().height();
    }
    // lower is the first width left untried or known to fit; take the next
    // one when it is still too narrow.
    int width = std::max(lower, 1);
    document.setTextWidth(width);
    // If the text in the example fits only from 500 up, each later probe is too narrow and the
    // loop ends with lower and upper both at 499; this step then gives 500.
    if (document.size().height() > reference) {
        ++width;
        document.setTextWidth(width);
    }
    if (referenceHeight)
        *referenceHeight = reference;
    return width;
}

void CRichMessageBox::CreateHeading()
{
    if (m_heading.isEmpty())
        return;
    m_headingEdit = MakeTextControl(this, true);
    m_headingEdit->setObjectName(QStringLiteral("heading"));
    QFont font = m_headingEdit->font();
    font.setBold(true);
    m_headingEdit->document()->setDefaultFont(font);
    LoadRtfIntoDocument(*m_headingEdit->document(), WrapMessageRtf(EscapeMessageMarkup(m_heading)));
    qreal reference = 0;
    QTextDocument* document = m_headingEdit->document();
    // The RTF gives every run its own weight; the heading stands out in bold
    // whatever its text asks, so the weight goes over all of it afterwards.
    QTextCursor all(document);
    all.select(QTextCursor::Document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    all.mergeCharFormat(bold);
    const int width = FindNarrowestWidth(*document, 0, ScreenArea(this).width(), &reference);
    // Adding 0.999 before the cut to int rounds a fractional height up, 33.2 to 34, while 33 stays
    // 33, so the last line is not clipped.
    const int height = int(std::min(document->size().height() + Y(m_textInsetY), reference) + 0.999);
    m_headingSize = QSize(width, height);
}

void CRichMessageBox::CreateMessage()
{
    m_messageEdit = MakeTextControl(this, !m_editMode);
    m_messageEdit->setObjectName(QStringLiteral("message"));
    QTextDocument* document = m_messageEdit->document();
    document->setDefaultFont(font());
    // The file counts only while the message is empty; when both are set, the message wins.
    const bool documentMode = m_message.isEmpty() && !m_documentFile.isEmpty();
    if (m_editMode) {
        m_messageEdit->setPlainText(m_message);
    } else if (documentMode) {
        QString rtf;
        // A bare line end means nothing in RTF, so each line of the file needs an explicit \line
        // to keep its break.
        for (const QString& line : ReadDocumentLines(m_documentFile))
            rtf += line + QStringLiteral("\\line ");
        LoadRtfIntoDocument(*document, WrapMessageRtf(rtf));
    } else {
        LoadRtfIntoDocument(*document, WrapMessageRtf(EscapeMessageMarkup(m_message)));
    }
    const bool scrollBar = documentMode || m_message.size() > 1000;
    const QRect screen = ScreenArea(this);
    // Edit mode never searches below the heading's width or 160 units, so a short or empty text
    // still leaves room to type.
    const int lower = m_editMode ? std::max(m_headingSize.width(), X(160)) : 0;
    qreal reference = 0;
    int width = FindNarrowestWidth(*document, lower, screen.width(), &reference);
    qreal height = document->size().height();
    const int limit = screen.height() * 3 / 5;
    // On a screen area 1000 high the limit is 600. A text 700 high at the first probe gets half
    // the screen width, a height of 600 and m_scrolled; one of 1200 characters that is only 300
    // high gets the scroll bar but keeps the width and height found by the search.
    if (reference > limit || scrollBar) {
        // Too tall to show whole: the width of the first probe, 3/5 of the
        // screen high at most, with a scroll bar.
        if (reference > limit) {
            width = std::max(lower, screen.width() / 2);
            document->setTextWidth(width);
            height = limit;
            m_scrolled = true;
        }
        m_messageEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    height = std::min(height, reference);
    m_messageSize = QSize(width, int(height + 0.999) + Y(m_textInsetY));
    // In the FixedPixelWidth mode the control wraps at its own stored width, so the width found
    // for the document has to be handed to the control as well.
    m_messageEdit->setLineWrapColumnOrWidth(width);
}

void CRichMessageBox::CreateButtons()
{
    // All buttons share one size, that of the widest caption or 40 units if that is more, plus the
    // insets on both sides. The "&" is taken out before measuring because it is not drawn.
    int width = X(m_minButtonWidth);
    int height = 0;
    const QFontMetrics metrics = fontMetrics();
    for (const Button& b : std::as_const(m_buttons)) {
        QString shown = b.caption;
        shown.remove(u'&');
        width = std::max(width, metrics.horizontalAdvance(shown));
        height = std::max(height, metrics.height());
    }
    m_buttonSize = QSize(width + 2 * X(m_buttonInsetX), height + 2 * Y(m_buttonInsetY));
    for (Button& b : m_buttons) {
        b.widget = new QPushButton(b.caption, this);
        NameControl(b.widget, MessageButtonWord(b.id), b.id);
        b.widget->setAutoDefault(true);
        b.widget->setDefault(b.id == m_defaultButton);
        // The handler outlives this turn of the loop, so it captures a copy of the id and not the
        // reference to the list element.
        const int id = b.id;
        connect(b.widget, &QPushButton::clicked, this, [this, id] { PressButton(id); });
    }
}

void CRichMessageBox::LayOut()
{
    // The band holds the 32 pixel icon with an inset on either side: at an average character width
    // of 8, X(14) is 28 and the band 60 wide. Without an icon it is 0 and the text moves to the
    // left margin.
    const int iconBand = m_icon ? X(2 * m_iconInsetX) + 32 : 0;
    int textWidth = m_messageSize.width() + X(2 * m_textInsetX);
    int textHeight = m_messageSize.height() + Y(2 * m_textInsetY);
    const int headingBlock = m_headingEdit ? Y(m_headingGap) + m_headingSize.height() : 0;
    if (m_headingEdit) {
        textHeight += headingBlock;
        textWidth = std::max(textWidth, X(2 * m_textInsetX) + m_headingSize.width());
    }
    // A text block lower than the icon with its insets is stretched, and the message control takes
    // the extra. At a font height of 16 the least height is 28 + 32 = 60, so a block of 52 grows
    // by 8.
    if (m_icon && textHeight < Y(2 * m_iconInsetY) + 32) {
        const int grow = Y(2 * m_iconInsetY) + 32 - textHeight;
        textHeight += grow;
        m_messageSize.setHeight(m_messageSize.height() + grow);
    }
    const int n = int(m_buttons.size());
    const int buttonsWidth = n * m_buttonSize.width() + std::max(n - 1, 0) * X(m_buttonGap);
    // The button row also runs below the icon band, so only what is wider than the band has to fit
    // in the text's width.
    textWidth = std::max(textWidth, buttonsWidth - iconBand);

    const int clientWidth = textWidth + iconBand + X(m_leftMargin) + X(m_rightMargin);
    const int clientHeight = textHeight + Y(m_buttonGapAbove) + m_buttonSize.height() + Y(m_bottomMargin) + Y(m_topMargin);
    setFixedSize(clientWidth, clientHeight);

    const int left = X(m_leftMargin) + iconBand + X(m_textInsetX);
    int top = Y(m_topMargin) + Y(m_textInsetY);
    if (m_headingEdit) {
        m_headingEdit->setGeometry(left, top, m_headingSize.width() + 2, m_headingSize.height());
        top += headingBlock;
    }
    const int messageWidth = m_messageSize.width() + 2 + (m_scrolled || m_messageEdit->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
                                                              ? m_messageEdit->verticalScrollBar()->sizeHint().width()
                                                              : 0);
    m_messageEdit->setGeometry(left, top, messageWidth, m_messageSize.height());

    int x = (clientWidth - buttonsWidth) / 2;
    const int y = clientHeight - Y(m_bottomMargin) - m_buttonSize.height();
    for (const Button& b : std::as_const(m_buttons)) {
        b.widget->setGeometry(x, y, m_buttonSize.width(), m_buttonSize.height());
        x += m_buttonSize.width() + X(m_buttonGap);
    }
}

// The order of the steps matters: edit mode takes its least width from the finished heading,
// LayOut needs the sizes of heading, message and buttons, and centring needs the dialog size that
// LayOut fixes.
void CRichMessageBox::Prepare()
{
    if (m_prepared)
        return;
    m_prepared = true;
    setWindowTitle(m_caption);
    m_iconSize = m_icon ? QSize(32, 32) : QSize();
    CreateHeading();
    CreateMessage();
    CreateButtons();
    LayOut();
    // Controls made while the dialog is already on screen show only when told.
    for (QWidget* child : {static_cast<QWidget*>(m_headingEdit), static_cast<QWidget*>(m_messageEdit)}) {
        if (child)
            child->show();
    }
    for (const Button& b : std::as_const(m_buttons))
        b.widget->show();
    // In edit mode the text gets the focus so that typing can start at once, with everything
    // selected or the cursor at the end. Otherwise the default button gets it, if a button with
    // that id was added.
    if (m_editMode) {
        m_messageEdit->setFocus();
        QTextCursor cursor = m_messageEdit->textCursor();
        if (m_selectAll)
            cursor.select(QTextCursor::Document);
        else
            cursor.movePosition(QTextCursor::End);
        m_messageEdit->setTextCursor(cursor);
    } else if (QPushButton* b = button(m_defaultButton)) {
        b->setFocus();
    }
    // Centre over the parent, or on the screen.
    const QRect over = parentWidget() ? parentWidget()->window()->frameGeometry() : ScreenArea(this);
    move(over.center() - QPoint(width() / 2, height() / 2));
}

// This covers a dialog shown without DoModal. After DoModal the controls already exist and Prepare
// returns at once.
void CRichMessageBox::showEvent(QShowEvent* event)
{
    Prepare();
    QDialog::showEvent(event);
}

int CRichMessageBox::DoModal()
{
    Prepare();
    // Boxes can nest: the log button may open a text box from inside a running one. Putting the
    // former value back, and not false, keeps the flag true for the outer box when the inner one
    // ends.
    const bool wasRunning = ModalRunning();
    ModalRunning() = true;
    const int result = InstalledRunner() ? InstalledRunner()(*this) : exec();
    ModalRunning() = wasRunning;
    return result;
}

// Gives null before Prepare and for an id that was not added; when two buttons share an id, the
// first one added is found.
QPushButton* CRichMessageBox::button(int id) const
{
    for (const Button& b : m_buttons) {
        if (b.id == id)
            return b.widget;
    }
    return nullptr;
}

QList<int> CRichMessageBox::buttonIds() const
{
    QList<int> ids;
    for (const Button& b : m_buttons)
        ids.append(b.id);
    return ids;
}

// The edited text replaces the one given to SetMessage, which is what GetText then returns. Since
// only OK leads here, a cancelled box keeps the text it was given.
void CRichMessageBox::TakeEditedText()
{
    if (m_editMode && m_messageEdit)
        m_message = m_messageEdit->toPlainText();
}

void CRichMessageBox::PressButton(int id)
{
    // This branch returns before done, so the dialog stays open for a real answer. The signal is
    // sent even when there is no log path to open.
    if (id == kShowLogButton) {
        emit showLogRequested();
        const QString log = CurrentLogPath();
        if (!log.isEmpty())
            ShowFileInViewer(QFileInfo(log).fileName(), log);
        return;
    }
    if (id == 1)
        TakeEditedText();
    done(id);
}

void CRichMessageBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Cancel:
        // Without a cancel button the key is swallowed here; passing it on would let QDialog
        // handle Escape itself.
        if (m_cancelButton >= 0)
            done(m_cancelButton);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (m_editMode && (event->modifiers() & Qt::ShiftModifier))
            break; // a line break inside the text
        // A focused button goes before the default one, so Enter after moving to No answers No
        // even if Yes is the default.
        for (const Button& b : std::as_const(m_buttons)) {
            if (b.widget && b.widget->hasFocus()) {
                PressButton(b.id);
                return;
            }
        }
        if (m_defaultButton >= 0)
            PressButton(m_defaultButton == 1 ? 1 : m_defaultButton);
        return;
    }
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

// The base class would end the dialog with result 0, which need not be the id of any button here;
// done gives the caller the cancel button's id.
void CRichMessageBox::reject()
{
    // Escape through the dialog's own shortcut: the same rule as the key.
    if (m_cancelButton >= 0)
        done(m_cancelButton);
}

void CRichMessageBox::closeEvent(QCloseEvent* event)
{
    if (m_cancelButton >= 0) {
        done(m_cancelButton);
        event->accept();
    } else {
        event->ignore(); // without a cancel button the user must answer
    }
}

// The white area is the heading and message controls together, widened by one text inset on each
// side. It is empty until Prepare has made the controls.
QRect CRichMessageBox::WhiteBox() const
{
    if (!m_messageEdit)
        return {};
    QRect box = m_messageEdit->geometry();
    if (m_headingEdit)
        box = box.united(m_headingEdit->geometry());
    return box.adjusted(-X(m_textInsetX), -Y(m_textInsetY), X(m_textInsetX), Y(m_textInsetY));
}

void CRichMessageBox::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    const QColor shadow = palette().color(QPalette::Dark);
    const QRect box = WhiteBox();
    painter.fillRect(box, Qt::white);
    painter.setPen(shadow);
    // A one pixel pen draws the right and bottom edges just outside the rectangle, so taking 1 off
    // both keeps the frame on the white area.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (!m_editMode && m_headingEdit) {
        const int y = m_headingEdit->geometry().bottom() + Y(m_headingGap) / 2;
        painter.drawLine(box.left() + X(m_textInsetX), y, box.right() - X(m_textInsetX), y);
    }
    if (m_icon) {
        // LayOut puts the text one inset to the right of the icon band, so the white box begins
        // where the band ends and this rectangle fills the space between it and the left margin.
        const QRect band(X(m_leftMargin), box.top(), box.left() - X(m_leftMargin), box.height());
        painter.fillRect(band, shadow);
        const QIcon icon = IconOf(m_icon);
        if (!icon.isNull())
            icon.paint(&painter, QRect(QPoint(X(m_iconInsetX + m_leftMargin), Y(m_iconInsetY) + Y(m_topMargin)), QSize(32, 32)));
    }
}

bool EditTextBox(const QString& heading, QString& text, int options)
{
    CRichMessageBox box;
    box.m_editMode = true;
    box.m_selectAll = (options & 1) != 0;
    box.SetHeading(heading);
    box.SetMessage(text);
    box.SetIconType(CRichMessageBox::kIconQuestion);
    box.AddButton(IDOK, true, false, kStrButtonOk);
    box.AddButton(IDCANCEL, false, true, kStrButtonCancel);
    QApplication::beep();
    // On any answer but OK the caller's text is left untouched.
    if (box.DoModal() != IDOK)
        return false;
    text = box.GetText();
    return true;
}

namespace {

QString& FileOpenerProgram()
{
    static QString program;
    return program;
}

// How long the opener may take to say whether it handed the file on.
constexpr int kOpenerStartMs = 3000;
constexpr int kOpenerAnswerMs = 5000;

// Runs the opener on the file; true only when the viewer is known to have
// started. Launching the opener is not enough: the desktop's opener starts
// even where no viewer is set up for the file, and then exits with an error.
bool StartOutsideViewer(const QString& path)
{
    QString program = FileOpenerProgram();
    if (program.isEmpty()) {
        // Without a desktop (offscreen, minimal) there is no viewer to ask.
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
            return false;
        program = QStringLiteral("xdg-open");
    }
    // Owned by the application while it runs: an opener that stays with the
    // viewer it started is not ended when the box returns.
    auto* opener = new QProcess(QCoreApplication::instance());
    // deleteLater waits for the event loop, so the opener can still be asked for its exit status
    // below even though it has finished. A process that failed to start sends no finished signal,
    // hence the second connection.
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            opener->deleteLater();
    });
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    // The path is passed as one list element, so spaces in it do not split it, and as an absolute
    // path it does not depend on the opener's working directory.
    opener->start(program, {QFileInfo(path).absoluteFilePath()});
    if (!opener->waitForStarted(kOpenerStartMs))
        return false;
    // No end within the 5 seconds counts as success if the opener is still running, as it does
    // when it stays with its viewer. In that case the caller is held up for the whole wait before
    // it gets true.
    if (!opener->waitForFinished(kOpenerAnswerMs))
        return opener->state() == QProcess::Running;
    return opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
}

} // namespace

bool OpenInOutsideViewer(const QString& path)
{
    return StartOutsideViewer(path);
}

QString SetFileOpenerProgram(const QString& program)
{
    // An empty program brings back the default choice, which StartOutsideViewer makes anew on each
    // call.
    return std::exchange(FileOpenerProgram(), program);
}

void ShowFileInViewer(const QString& heading, const QString& path)
{
    if (StartOutsideViewer(path))
        return;
    ShowTextFileBox(heading, path);
}

void ShowTextFileBox(const QString& heading, const QString& path)
{
    CRichMessageBox box;
    box.SetHeading(heading);
    // No message is set here, which is what makes CreateMessage read the file, and a scroll bar is
    // shown however short the file is.
    box.SetDocumentFile(path);
    box.SetIconType(CRichMessageBox::kIconProgram);
    box.AddButton(IDOK, true, false, kStrButtonOk);
    box.DoModal();
}
