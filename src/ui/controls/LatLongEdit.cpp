/*
 * Keeps a coordinate as separate numbers, a hemisphere and a current part, and treats the text of
 * the line edit as output only. Keys, clicks and SetValue change that state and then call Redraw,
 * which rebuilds the mask and selects the current part. GetValue packs the state back into one
 * signed integer. Two flags stand beside the numbers: one for an empty edit, one for a stored
 * value that failed the coordinate check and is handed back as it came.
 */
#include "ui/controls/LatLongEdit.h"

#include "foundation/Coordinates.h"
#include "foundation/NullValues.h"
#include "prefs/OptionsDoc.h"

#include <QKeyEvent>

CLatLongEdit::CLatLongEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setReadOnly(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    Redraw();
}

// Call this before SetValue: it resets the hemisphere but leaves the numbers, so a longitude edit
// holding 10000 (1° east) would read back as -10000.
void CLatLongEdit::SetKind(int longitude)
{
    m_longitude = longitude != 0;
    m_hemisphere = m_longitude ? kWest : kNorth;
    Redraw();
}

// Offsets into MaskText, the end exclusive: in 45° 30' 15" N the minutes are {4, 6}. A longitude
// has three degree digits, which moves everything after them by one.
QPair<int, int> CLatLongEdit::PartRange(int part) const
{
    const int shift = m_longitude ? 1 : 0;
    switch (part) {
    case kDegrees: return {0, 2 + shift};
    case kMinutes: return {4 + shift, 6 + shift};
    case kSeconds: return {8 + shift, 10 + shift};
    default: return {12 + shift, 13 + shift};
    }
}

QString CLatLongEdit::MaskText() const
{
    static const char letters[] = {'N', 'S', 'E', 'W'};
    return QStringLiteral("%1\u00b0 %2' %3\" %4")
        .arg(m_degrees, m_longitude ? 3 : 2, 10, QLatin1Char('0'))
        .arg(m_minutes, 2, 10, QLatin1Char('0'))
        .arg(m_seconds, 2, 10, QLatin1Char('0'))
        .arg(QLatin1Char(letters[m_hemisphere & 3]));
}

// Packs the parts as decimal pairs, negative for south and west: 45° 30' 15" S gives -453015. The
// untouched value is tested first, since its parts need not form a coordinate.
int CLatLongEdit::GetValue() const
{
    if (m_untouchedInvalid)
        return m_invalidValue;
    if (m_empty)
        return NO_VALUE;
    const int value = m_degrees * 10000 + m_minutes * 100 + m_seconds;
    return (m_hemisphere == kSouth || m_hemisphere == kWest) ? -value : value;
}

bool CLatLongEdit::SetValue(int value)
{
    m_untouchedInvalid = false;
    if (value == NO_VALUE) {
        ClearValue();
        return true;
    }
    const int magnitude = value < 0 ? -value : value;
    const int minutes = (magnitude % 10000) / 100;
    const int seconds = magnitude % 100;
    m_degrees = magnitude / 10000;
    m_minutes = minutes;
    m_seconds = seconds;
    m_hemisphere = m_longitude ? (value < 0 ? kWest : kEast) : (value < 0 ? kSouth : kNorth);
    m_empty = false;
    m_part = kDegrees;
    bool accepted = true;
    static constexpr char kLetters[] = "NSEW";
    if (!CheckCoordinate(m_degrees, minutes, seconds, QLatin1Char(kLetters[m_hemisphere]), m_longitude, true)) {
        // Shown as stored, kept as stored until the user types.
        m_untouchedInvalid = true;
        m_invalidValue = value;
        accepted = false;
    }
    Redraw();
    return accepted;
}

void CLatLongEdit::ClearValue()
{
    m_empty = true;
    m_untouchedInvalid = false;
    m_degrees = m_minutes = m_seconds = 0;
    m_hemisphere = m_longitude ? kWest : kNorth;
    m_part = kDegrees;
    Redraw();
}

void CLatLongEdit::SetCurrentPart(int part)
{
    m_part = qBound(0, part, 3);
    Redraw();
}

void CLatLongEdit::Redraw()
{
    const QString shown = (hasFocus() || !m_empty) ? MaskText() : QString();
    // setText drops the selection and moves the cursor, so it runs only on a change, and the part
    // is selected again afterwards in either case.
    if (text() != shown)
        setText(shown);
    if (!shown.isEmpty()) {
        const QPair<int, int> range = PartRange(m_part);
        setSelection(range.first, range.second - range.first);
    }
}

void CLatLongEdit::NextPart()
{
    if (m_part == kHemisphere) {
        focusNextPrevChild(true);
        return;
    }
    ++m_part;
    Redraw();
}

void CLatLongEdit::PreviousPart()
{
    if (m_part == kDegrees) {
        focusNextPrevChild(false);
        return;
    }
    --m_part;
    Redraw();
}

void CLatLongEdit::TypeCharacter(QChar character)
{
    if (GetOptionsDoc().Editing == 1)
        return;
    if (character.isDigit()) {
        const int digit = character.digitValue();
        m_untouchedInvalid = false;
        m_empty = false;
        if (m_part == kDegrees) {
            const int grown = m_degrees * 10 + digit;
            // A digit that would pass the limit starts the part over: 9 then 5 in a latitude makes
            // 95, above 90, so the degrees become 5.
            if (grown > MaxDegrees()) {
                m_degrees = digit;
            } else {
                m_degrees = grown;
                // Moves on once no further digit can fit: 45 in a latitude (450 > 90) or 19 in a
                // longitude (190 > 180), while 18 waits for a possible 180.
                if (MaxDegrees() < m_degrees * 10)
                    m_part = kMinutes;
            }
            // At 90 or 180 degrees nothing may follow, so the smaller parts are zeroed here and
            // the branch below takes no digits for them.
            if (m_degrees == MaxDegrees())
                m_minutes = m_seconds = 0;
        } else if ((m_part == kMinutes || m_part == kSeconds) && m_degrees < MaxDegrees()) {
            int& value = m_part == kMinutes ? m_minutes : m_seconds;
            const int grown = value * 10 + digit;
            if (grown > 59) {
                value = digit;
            } else {
                value = grown;
                // A 6 moves on at once because 60 is too large, while a 5 waits for a second
                // digit.
                if (value * 10 > 58)
                    ++m_part;
            }
        }
        Redraw();
        return;
    }
    if (m_part == kHemisphere && character.isLetter()) {
        const QChar upper = character.toUpper();
        int chosen = -1;
        if (!m_longitude && (upper == QLatin1Char('N') || upper == QLatin1Char('S')))
            chosen = upper == QLatin1Char('N') ? kNorth : kSouth;
        if (m_longitude && (upper == QLatin1Char('E') || upper == QLatin1Char('W')))
            chosen = upper == QLatin1Char('E') ? kEast : kWest;
        if (chosen < 0)
            return;
        m_hemisphere = chosen;
        m_empty = false;
        m_untouchedInvalid = false;
        Redraw();
        focusNextPrevChild(true);
    }
}

// Stops at the ends of the range without carrying: 59 minutes plus 1 stays 59. In the hemisphere
// part either direction flips the letter.
void CLatLongEdit::Step(int delta)
{
    m_untouchedInvalid = false;
    m_empty = false;
    switch (m_part) {
    case kDegrees:
        m_degrees = qBound(0, m_degrees + delta, MaxDegrees());
        if (m_degrees == MaxDegrees())
            m_minutes = m_seconds = 0;
        break;
    case kMinutes:
        if (m_degrees < MaxDegrees())
            m_minutes = qBound(0, m_minutes + delta, 59);
        break;
    case kSeconds:
        if (m_degrees < MaxDegrees())
            m_seconds = qBound(0, m_seconds + delta, 59);
        break;
    default:
        m_hemisphere = m_longitude ? (m_hemisphere == kEast ? kWest : kEast) : (m_hemisphere == kNorth ? kSouth : kNorth);
        break;
    }
    Redraw();
}

void CLatLongEdit::keyPressEvent(QKeyEvent* event)
{
    // Comes before the lock test, so the base class still gets Tab while editing is locked.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (GetOptionsDoc().Editing == 1)
        return;
    switch (event->key()) {
    case Qt::Key_Backspace:
        if (m_part == kDegrees) m_degrees = 0;
        else if (m_part == kMinutes) m_minutes = 0;
        else if (m_part == kSeconds) m_seconds = 0;
        m_untouchedInvalid = false;
        Redraw();
        return;
    case Qt::Key_Space:
    case Qt::Key_Right:
        NextPart();
        return;
    case Qt::Key_Left:
        PreviousPart();
        return;
    case Qt::Key_Up:
        Step(1);
        return;
    case Qt::Key_Down:
        Step(-1);
        return;
    case Qt::Key_D: SetCurrentPart(kDegrees); return;
    case Qt::Key_M: SetCurrentPart(kMinutes); return;
    // X and not S, because S must reach TypeCharacter as the south letter.
    case Qt::Key_X: SetCurrentPart(kSeconds); return;
    case Qt::Key_H: SetCurrentPart(kHemisphere); return;
    default:
        break;
    }
    if (!event->text().isEmpty())
        TypeCharacter(event->text().at(0));
}

void CLatLongEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    m_part = kDegrees;
    Redraw();
}

void CLatLongEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    Redraw();
}

void CLatLongEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    const int position = cursorPositionAt(event->position().toPoint());
    for (int part = kDegrees; part <= kHemisphere; ++part) {
        const QPair<int, int> range = PartRange(part);
        // Both ends count, so a click just behind the last digit still hits the part; a click in
        // the gap between two parts keeps the current one.
        if (position >= range.first && position <= range.second) {
            m_part = part;
            break;
        }
    }
    Redraw();
}

void CLatLongEdit::mouseReleaseEvent(QMouseEvent*)
{
    Redraw();
}

// Left empty so that dragging cannot stretch the selection beyond one part.
void CLatLongEdit::mouseMoveEvent(QMouseEvent*)
{
}
