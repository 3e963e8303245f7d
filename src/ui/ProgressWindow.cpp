/*
 * Puts the progress of a running operation on screen. ProgressWindowView makes a CProgressFrame
 * when first asked to show one, hands it each new ProgressState and deletes it in CloseWindow. The
 * frame keeps a copy of the state, lays itself out again only when the message or the animation
 * changes, and paints the bar from that copy. Cancelling travels the other way: the button and
 * Escape call Cancel on the CProgressWnd, which the frame holds by reference and which must
 * therefore outlive it. The window itself stays until CloseWindow.
 */
#include "ui/ProgressWindow.h"

#include "platform/MessageBoxes.h"
#include "platform/ProgressWnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kGap = 8;

// The program's own animation: pages passing from one stack to another,
// drawn at run time.
class PagesAnimation : public QWidget
{
public:
    explicit PagesAnimation(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this))
    {
        setFixedSize(96, 40);
        // Sixteen frames of 80 ms make a round of 1.28 seconds. The timer needs the event loop, so
        // the page stands still while the operation processes no events.
        connect(m_timer, &QTimer::timeout, this, [this] {
            m_frame = (m_frame + 1) % 16;
            update();
        });
        m_timer->start(80);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor paper(0xFF, 0xFF, 0xF4);
        const QColor edge(0x55, 0x57, 0x53);
        painter.setPen(edge);
        painter.setBrush(QColor(0xE8, 0xB0, 0x4A));
        painter.drawRect(4, 18, 22, 18);  // the source folder
        painter.drawRect(70, 18, 22, 18); // the target folder
        // Runs from 0 to 1 over frames 0 to 15: x goes from 10 to 76, folder to folder, while y
        // rises from 20 to about 4 halfway and falls back.
        const qreal t = m_frame / 15.0;
        const qreal x = 10 + t * 66;
        const qreal y = 20 - std::sin(t * 3.14159) * 16;
        painter.setBrush(paper);
        painter.drawRect(QRectF(x, y, 10, 13));
    }

private:
    QTimer* m_timer;
    int m_frame = 0;
};

QRect PrimaryScreenArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

CProgressFrame::CProgressFrame(CProgressWnd& owner, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
    , m_owner(owner)
    , m_message(new QLabel(this))
    , m_cancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("ProgressWindow"));
    setWindowModality(Qt::ApplicationModal);
    m_message->setWordWrap(true);
    // Keeps a message containing markup characters from being read as rich text.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QString cancel = LoadMessageString(kStrButtonCancel);
    m_cancel->setText(cancel.isEmpty() ? QStringLiteral("Cancel") : cancel);
    // This is no QDialog, so the default flag serves the focused button itself: with it, Enter
    // presses it as well as Space.
    m_cancel->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    QObject::connect(m_cancel, &QPushButton::clicked, this, [this] { m_owner.Cancel(); });
}

// The position is tested first, so 0 of 0 is an empty bar while 5 of 0 is a full one. A position
// past the end counts as the end. The product is taken in 64 bits, as 20,000,000 * 240 exceeds an
// int; 25 of 200 on 240 pixels gives 30.
int CProgressFrame::DoneWidth(int pos, int upper, int barWidth)
{
    if (pos <= 0)
        return 0;
    if (upper <= 0)
        return barWidth;
    return int(qint64(std::min(pos, upper)) * barWidth / upper);
}

void CProgressFrame::ShowState(const ProgressState& state)
{
    // Compared before m_state is overwritten. A null bar means that no layout has been made yet.
    const bool relayout = state.message != m_state.message || state.animation != m_state.animation || m_bar.isNull();
    m_state = state;
    setWindowTitle(state.caption.isEmpty() ? QApplication::applicationName() : state.caption);
    // Set before LayOut, which measures the label's text.
    m_message->setText(state.message);
    m_cancel->setEnabled(!state.cancelled);
    if (relayout)
        LayOut();
    // Only queues a repaint; the bar changes on screen when events are next processed.
    update();
}

QString CProgressFrame::messageText() const
{
    return m_message->text();
}

QString CProgressFrame::barText() const
{
    // Position 0 shows no number even when a counter is set; otherwise a non-zero counter takes
    // precedence over the position.
    if (m_state.pos == 0)
        return QString();
    return QString::number(m_state.counter != 0 ? m_state.counter : m_state.pos);
}

int CProgressFrame::doneWidth() const
{
    return DoneWidth(m_state.pos, m_state.upper, m_bar.width());
}

bool CProgressFrame::hasAnimation() const
{
    return m_animation != nullptr;
}

void CProgressFrame::LayOut()
{
    // A 1920 pixel screen gives 480; one of 640 would give 160 and is raised to 200.
    const int windowWidth = std::max(200, PrimaryScreenArea().width() / 4);
    const int inner = windowWidth;
    int top = kGap;
    if (m_state.animation != 0 && !m_animation) {
        m_animation = new PagesAnimation(this);
        // A child added to a window already on screen stays hidden until shown.
        m_animation->show();
    } else if (m_state.animation == 0 && m_animation) {
        delete m_animation;
        m_animation = nullptr;
    }
    if (m_animation) {
        m_animation->move((inner - m_animation->width()) / 2, kGap);
        // QRect::bottom() is the last row inside, hence the + 1: 40 high from 8 ends at 47, and
        // the message starts at 56.
        top = m_animation->geometry().bottom() + 1 + kGap;
    }
    const int messageWidth = inner - 2 * kGap;
    const int messageHeight = m_message->text().isEmpty() ? 0 : m_message->heightForWidth(messageWidth);
    m_message->setGeometry(kGap, top, messageWidth, std::max(messageHeight, 0));
    const int h = fontMetrics().height();
    const int barTop = top + std::max(messageHeight, 0) + kGap;
    m_bar = QRect(kGap, barTop, inner - 2 * kGap, h + 4);
    const int buttonWidth = fontMetrics().horizontalAdvance(m_cancel->text()) + 32;
    const int buttonHeight = std::max(h + 8, m_cancel->sizeHint().height());
    m_cancel->setGeometry((inner - buttonWidth) / 2, m_bar.bottom() + 1 + kGap, buttonWidth, buttonHeight);
    setFixedSize(windowWidth, m_cancel->geometry().bottom() + 1 + kGap);
    // A visible window only changes its size, so it does not jump back after the user has moved
    // it.
    if (!isVisible())
        PlaceOverOwner();
}

void CProgressFrame::PlaceOverOwner()
{
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = owner ? owner->geometry() : PrimaryScreenArea();
    const int x = area.left() + (area.width() - width()) / 2;
    // Needs the final height, so LayOut calls this last. For an owner from 0 to 799 and a height
    // of 200, y = 799 - 150 - 200 = 449.
    const int y = area.bottom() - (area.height() - height()) / 4 - height();
    move(x, y);
}

void CProgressFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A sunken two-pixel frame one pixel outside the bar.
    const QRect frame = m_bar.adjusted(-2, -2, 1, 1);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(frame.topLeft(), frame.topRight());
    painter.drawLine(frame.topLeft(), frame.bottomLeft());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(frame.bottomLeft(), frame.bottomRight());
    painter.drawLine(frame.topRight(), frame.bottomRight());
    painter.fillRect(m_bar, Qt::white);
    const int done = doneWidth();
    // The number depends on the filled width: 1 of 1000 on 240 pixels rounds down to 0 and shows
    // none.
    if (done > 0) {
        const QRect doneRect(m_bar.left(), m_bar.top(), done, m_bar.height());
        painter.fillRect(doneRect, palette().color(QPalette::Highlight));
        const QString number = barText();
        // The number in the bar's middle, in the colour that shows on each part.
        painter.setPen(Qt::black);
        painter.drawText(m_bar, Qt::AlignCenter, number);
        // The clip limits the second drawing to the filled part, so a digit across its edge
        // changes colour there.
        painter.setClipRect(doneRect);
        painter.setPen(palette().color(QPalette::HighlightedText));
        painter.drawText(m_bar, Qt::AlignCenter, number);
    }
}

void CProgressFrame::keyPressEvent(QKeyEvent* event)
{
    // Escape arrives here from the focused button, which passes on keys it does not use.
    if (event->key() == Qt::Key_Escape) {
        m_owner.Cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

// CloseWindow deletes the frame instead of closing it, so this refusal does not stop it.
void CProgressFrame::closeEvent(QCloseEvent* event)
{
    // The operation closes its window; the user cancels it.
    event->ignore();
}

ProgressWindowView::~ProgressWindowView()
{
    // The main window, as parent, may have deleted the frame already; the QPointer is then null
    // and nothing happens.
    delete m_frame.data();
}

void ProgressWindowView::ShowWindow(CProgressWnd& window, const ProgressState& state)
{
    if (!m_frame) {
        QWidget* owner = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // Found by class name; without a main window the frame has no parent and is placed on
            // the primary screen.
            if (top->inherits("CMainFrame")) {
                owner = top;
                break;
            }
        }
        m_frame = new CProgressFrame(window, owner);
    }
    // Before show(), because LayOut places the window only while it is invisible.
    m_frame->ShowState(state);
    m_frame->show();
    m_frame->raise();
    m_frame->cancelButton()->setFocus();
}

void ProgressWindowView::UpdateWindow(CProgressWnd&, const ProgressState& state, bool)
{
    if (m_frame)
        m_frame->ShowState(state);
}

void ProgressWindowView::CloseWindow(CProgressWnd&)
{
    if (!m_frame)
        return;
    // The window the progress stood in front of takes the activation back,
    // unless the user has gone to another window meanwhile.
    QPointer<QWidget> owner = m_frame->parentWidget();
    // Read before the deletion, which itself changes the active window.
    QWidget* active = QApplication::activeWindow();
    const bool giveBack = owner && (active == m_frame || active == owner);
    delete m_frame.data();
    if (giveBack && owner && owner->isVisible())
        owner->activateWindow();
}
