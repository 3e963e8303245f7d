/*
 * Paints a push button or check box with one or two pictures and a caption, in colours held per
 * state. The loading methods end in SetIconHandles or SetBitmaps, which replace both pictures and
 * record whether they came from an icon; with a derive mode the second picture is computed from
 * the first. Mouse, focus and enable events change m_hover through SetHover, and paintEvent
 * combines it with the pressed, checked and focus states to pick background, border, picture and
 * text colour. The picture methods return 0 for success and 1 when a picture is missing.
 */
#include "ui/controls/IconButton.h"

#include "foundation/StringLoader.h"
#include "prefs/OptionsDoc.h"
#include "ui/DialogFonts.h"
#include "ui/TransparentBitmap.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QPalette>
#include <QStyle>

namespace {

constexpr int kPushOffset = 1;

} // namespace

CIconButton::CIconButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    SetDefaultColors(false);
}

QImage CIconButton::DerivePicture(const QImage& source, int derive, bool isIcon, ColorRef transparent)
{
    QImage out = source.convertToFormat(QImage::Format_ARGB32);
    const QRgb keep = qRgb(RedOf(transparent), GreenOf(transparent), BlueOf(transparent));
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb pixel = line[x];
            const QRgb opaque = pixel | 0xFF000000u;
            // For an icon black pixels are left alone, for a bitmap those of the transparent
            // colour. The latter must stay exact, because SetBitmaps masks that colour after
            // deriving.
            if (isIcon ? (qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0) : opaque == (keep | 0xFF000000u))
                continue;
            if (derive == kSecondGrey) {
                // Pure red, 255, gives 0.299 * 255 = 76.245, cut to 76; alpha is kept.
                const int grey = int(0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel));
                line[x] = qRgba(grey, grey, grey, qAlpha(pixel));
            } else if (derive == kSecondDarker) {
                // A quarter is taken off and the fraction cut: 200 becomes 150 and 255 becomes
                // 191.
                auto darker = [](int c) { return int(c - 0.25 * c); };
                line[x] = qRgba(darker(qRed(pixel)), darker(qGreen(pixel)), darker(qBlue(pixel)), qAlpha(pixel));
            }
        }
    }
    return out;
}

ColorRef CIconButton::ShiftColor(ColorRef colour, int delta)
{
    // Channels are clamped rather than wrapped: 250 + 10 gives 255 and 5 - 10 gives 0.
    return MakeColorRef(qBound(0, RedOf(colour) + delta, 255), qBound(0, GreenOf(colour) + delta, 255),
        qBound(0, BlueOf(colour) + delta, 255));
}

int CIconButton::SetIconHandles(const QImage& first, int derive, const QImage& second)
{
    // Both old pictures go first, so a null image leaves the button without any.
    m_first = QImage();
    m_second = QImage();
    m_isIcon = true;
    if (first.isNull()) {
        update();
        return 1;
    }
    m_first = first;
    if (derive == kSecondGrey || derive == kSecondDarker)
        m_second = DerivePicture(first, derive, true, 0);
    else
        m_second = second;
    update();
    return 0;
}

namespace {

// An icon's picture at the size asked, or at its own first size for 0 x 0.
QImage IconPicture(const QIcon& icon, int width, int height)
{
    if (icon.isNull())
        return QImage();
    QSize size(width, height);
    if (width <= 0 || height <= 0) {
        // Without a usable size the icon's first listed size is taken, or 16 by 16 when it lists
        // none.
        const QList<QSize> sizes = icon.availableSizes();
        size = sizes.isEmpty() ? QSize(16, 16) : sizes.constFirst();
    }
    return icon.pixmap(size).toImage();
}

} // namespace

int CIconButton::LoadIcons(const QIcon& icon, int width, int height, const QIcon& second, int secondWidth,
    int secondHeight, int derive)
{
    return SetIconHandles(IconPicture(icon, width, height), derive, IconPicture(second, secondWidth, secondHeight));
}

int CIconButton::SetIcons(const QIcon& icon, const QIcon& second, int derive)
{
    return LoadIcons(icon, 0, 0, second, 0, 0, derive);
}

int CIconButton::LoadBitmaps(const QString& bitmap, ColorRef transparent, const QString& second,
    ColorRef secondTransparent, int derive)
{
    const QImage first(bitmap);
    const QImage other = second.isEmpty() ? QImage() : QImage(second);
    // An empty second name is allowed, but a named second picture that fails to load fails the
    // whole call and clears both pictures.
    if (first.isNull() || (!second.isEmpty() && other.isNull())) {
        SetBitmaps(QImage(), transparent);
        return 1;
    }
    return SetBitmaps(first, transparent, derive, other, secondTransparent);
}

int CIconButton::SetBitmaps(const QImage& first, ColorRef transparent, int derive, const QImage& second,
    ColorRef secondTransparent)
{
    m_first = QImage();
    m_second = QImage();
    m_isIcon = false;
    if (first.isNull()) {
        update();
        return 1;
    }
    // The transparent colour becomes see-through, as a mask would make it.
    m_first = MaskTransparentColour(first, transparent);
    // Deriving starts from the unmasked source, in which the transparent colour can still be
    // recognised. A derive mode takes precedence over a second picture passed in.
    if (derive == kSecondGrey || derive == kSecondDarker)
        m_second = MaskTransparentColour(DerivePicture(first, derive, false, transparent), transparent);
    else if (!second.isNull())
        m_second = MaskTransparentColour(second, secondTransparent);
    update();
    return 0;
}

int CIconButton::SetFlat(bool flat, bool redraw)
{
    m_flat = flat;
    if (redraw)
        update();
    return 0;
}

int CIconButton::SetThemed(bool themed, bool redraw)
{
    m_themed = themed;
    // Themed excludes flat; switching it off again doesn't bring flat back.
    if (themed)
        m_flat = false;
    if (redraw)
        update();
    return 0;
}

int CIconButton::SetColorSlot(int index, ColorRef colour, bool redraw)
{
    if (index < 0 || index >= kColourSlots)
        return 3;
    m_colours[index] = colour;
    if (redraw)
        update();
    return 0;
}

void CIconButton::SetBackgroundColor(ColorRef colour, bool flat)
{
    m_flat = flat;
    // The pushed background isn't among them and keeps its colour.
    m_colours[kBackHover] = m_colours[kBackNormal] = m_colours[kBackFocus] = colour;
    update();
}

void CIconButton::SetDefaultColors(bool redraw)
{
    // The application's palette is read, not the widget's, so a palette set on this button has no
    // effect on the slots.
    const QPalette& pal = QApplication::palette();
    const ColorRef face = FromQColor(pal.color(QPalette::Button));
    const ColorRef text = FromQColor(pal.color(QPalette::ButtonText));
    for (int slot : {kBackHover, kBackNormal, kBackFocus, kBackPushed})
        m_colours[slot] = face;
    for (int slot : {kTextHover, kTextNormal, kTextFocus})
        m_colours[slot] = text;
    if (redraw)
        update();
}

void CIconButton::SetHighlighted(bool highlighted, bool redraw)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    if (redraw)
        update();
}

void CIconButton::SetCheckBoxMode(bool checkBox)
{
    m_checkBox = checkBox;
}

void CIconButton::SetCheck(bool checked, bool redraw)
{
    // Outside check-box mode the call is ignored. The state is this class's own flag, not the one
    // QAbstractButton keeps.
    if (!m_checkBox)
        return;
    m_checked = checked;
    if (redraw)
        update();
}

// Qt calls this before it emits clicked(), so a handler sees the new state; the base version isn't
// called.
void CIconButton::nextCheckState()
{
    // A click in check-box mode toggles; the click still reaches the owner.
    if (m_checkBox)
        m_checked = !m_checked;
}

void CIconButton::SetTooltipText(const QString& text, bool activate)
{
    setToolTip(activate ? text : QString());
}

void CIconButton::SetTooltipFromResource(int stringId, bool activate)
{
    const QString text = ResString(stringId);
    if (!text.isEmpty())
        SetTooltipText(text, activate);
}

bool CIconButton::isPushedDown() const
{
    // A checked box is drawn as if held down.
    return m_checkBox ? (isDown() || m_checked) : isDown();
}

bool CIconButton::ShowsSecondPicture() const
{
    // The second picture is the one at rest: hovering or pressing brings up the first. In
    // check-box mode it stands for unchecked, whatever the mouse does short of a press. Being
    // highlighted brings up the first picture for bitmaps but makes no difference for icons.
    if (m_second.isNull() || isPushedDown())
        return false;
    if (m_checkBox)
        return true;
    return m_isIcon ? !m_hover : !(m_hover || m_highlighted);
}

QRect CIconButton::PictureRect() const
{
    if (m_first.isNull())
        return QRect();
    const QSize size = m_first.size();
    // Without a caption the picture is centred, 16 by 16 in a 100 by 30 button at (42, 7); with
    // one it starts at the left margin.
    QPoint at(text().isEmpty() ? (width() - size.width()) / 2 : m_margin, (height() - size.height()) / 2);
    if (isPushedDown() && !m_checkBox)
        at += QPoint(kPushOffset, kPushOffset);
    return QRect(at, size);
}

void CIconButton::SetHover(bool hover)
{
    if (m_hover == hover)
        return;
    m_hover = hover;
    update();
}

void CIconButton::enterEvent(QEnterEvent* event)
{
    // Entering with the left button held, as in a drag begun elsewhere, doesn't light the button
    // up; a disabled button gets no hover here.
    if (!(QApplication::mouseButtons() & Qt::LeftButton) || m_hover)
        SetHover(isEnabled());
    QAbstractButton::enterEvent(event);
}

void CIconButton::leaveEvent(QEvent* event)
{
    SetHover(false);
    QAbstractButton::leaveEvent(event);
}

void CIconButton::focusOutEvent(QFocusEvent* event)
{
    SetHover(false);
    QAbstractButton::focusOutEvent(event);
}

void CIconButton::changeEvent(QEvent* event)
{
    // A disabled button shouldn't stay lit or hold the keyboard focus, so both are given up at
    // once.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        SetHover(false);
        if (hasFocus())
            focusNextChild();
    } else if (event->type() == QEvent::PaletteChange && event->spontaneous()) {
        SetDefaultColors(true); // the system's colours changed: custom ones go
    }
    QAbstractButton::changeEvent(event);
}

void CIconButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Fast clicks all count: the second press of a double click is a press.
    QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->globalPosition(), event->button(),
        event->buttons(), event->modifiers());
    mousePressEvent(&press);
}

QSize CIconButton::sizeHint() const
{
    const QSize picture = m_first.isNull() ? QSize() : m_first.size();
    const QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text());
    // With a 16 by 16 picture, a 50 by 13 caption and a margin of 4 the hint is 16 + 50 + 8 + 4 =
    // 78 wide and 16 + 8 = 24 high.
    return QSize(picture.width() + caption.width() + 2 * m_margin + 4, qMax(picture.height(), caption.height()) + 8);
}

void CIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool pushed = isPushedDown();
    const bool focused = hasFocus();
    QRect area = rect();
    const QPalette& pal = QApplication::palette();
    // The focus frame takes a pixel on each side and area shrinks by as much, so background and
    // border are painted inside it. drawRect reaches one pixel beyond the given size, hence the
    // -1.
    if (!m_flat && focused) {
        painter.setPen(Qt::black);
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        area.adjust(1, 1, -1, -1);
    }
    // Pushed outranks hover, and hover outranks focus.
    const int back = pushed ? kBackPushed : m_hover ? kBackHover : focused ? kBackFocus : kBackNormal;
    painter.fillRect(area, ToQColor(m_colours[back]));
    // Borders: classic when not flat, a thin raised one on hover, sunken pushed.
    const QColor light = pal.color(QPalette::Light);
    const QColor shadow = pal.color(QPalette::Dark);
    auto edge = [&](const QColor& topLeft, const QColor& bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(area.topLeft(), area.topRight());
        painter.drawLine(area.topLeft(), area.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(area.bottomLeft(), area.bottomRight());
        painter.drawLine(area.topRight(), area.bottomRight());
    };
    // A flat button at rest has no border; a pushed one that isn't flat is dark on all four sides.
    if (!pushed && !m_flat)
        edge(light, pal.color(QPalette::Shadow));
    else if (!pushed && m_hover)
        edge(light, shadow);
    else if (pushed && !m_flat)
        edge(shadow, shadow);
    else if (pushed)
        edge(shadow, light);

    const QRect picture = PictureRect();
    if (!picture.isNull()) {
        const QImage& image = ShowsSecondPicture() ? m_second : m_first;
        if (isEnabled()) {
            painter.drawImage(picture.topLeft(), image);
        } else {
            // The style greys the picture with the widget's palette, which
            // it reads from the option: it must not be left out.
            QStyleOption option;
            option.initFrom(this);
            const QPixmap disabled = style()->generatedIconPixmap(QIcon::Disabled, QPixmap::fromImage(image), &option);
            painter.drawPixmap(picture.topLeft(), disabled);
        }
    }
    if (text().isEmpty())
        return;
    const COptionsDoc& options = GetOptionsDoc();
    painter.setFont(MakePointFont(options.LabelsFont));
    // The caption's colour is the labels font's, whatever was set before.
    m_colours[kTextNormal] = options.LabelsFont.colour & 0xFFFFFF;
    // right() is the last pixel column: with a margin of 4, a 16-pixel picture ends at 19 and the
    // text starts at 23.
    QRect textArea = rect().adjusted(picture.isNull() ? 2 : picture.right() + m_margin, 2, -2, -2);
    if (pushed && !m_checkBox)
        textArea.translate(kPushOffset, kPushOffset);
    const int flags = Qt::TextWordWrap | Qt::TextShowMnemonic | (m_centreText ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    if (!isEnabled()) {
        // A light copy one pixel down and right under a dark one gives the engraved look; the text
        // slots aren't used.
        painter.setPen(pal.color(QPalette::Light));
        painter.drawText(textArea.translated(1, 1), flags, text());
        painter.setPen(pal.color(QPalette::Dark));
        painter.drawText(textArea, flags, text());
        return;
    }
    // A pushed button has no text colour of its own here and shares the hover slot.
    const int textSlot = (m_hover || pushed) ? kTextHover : focused ? kTextFocus : kTextNormal;
    painter.setPen(ToQColor(m_colours[textSlot]));
    painter.drawText(textArea, flags, text());
}
