// The edit of a latitude or a longitude: degrees, minutes, seconds and a
// hemisphere letter in a fixed mask. The user types digits into one part at
// a time and moves between the parts; the text is never edited freely.
//
// Guarantees:
// - GetValue is the null integer only while the edit is empty: a typed
//   0° 0' 0" is the coordinate 0.
// - Minutes and seconds never exceed 59 by typing; SetValue refuses a value
//   that is no valid coordinate and keeps it untouched, so
//   that reading the edit back gives the stored value unchanged.
#pragma once

#include <QLineEdit>

class CLatLongEdit : public QLineEdit
{
    Q_OBJECT

public:
    enum Part : int { kDegrees = 0, kMinutes = 1, kSeconds = 2, kHemisphere = 3 };
    enum Hemisphere : int { kNorth = 0, kSouth = 1, kEast = 2, kWest = 3 };

    explicit CLatLongEdit(QWidget* parent = nullptr);

    // 0 latitude, 1 longitude.
    void SetKind(int longitude);
    bool IsLongitude() const { return m_longitude; }

    int GetValue() const;
    // False when the value is no valid coordinate (minutes or seconds above
    // 59, a latitude beyond 90 degrees, a longitude beyond 180): the edit
    // then shows the value's text and keeps the value as it was.
    bool SetValue(int value);
    void ClearValue();
    bool IsEmpty() const { return m_empty; }

    int CurrentPart() const { return m_part; }
    void SetCurrentPart(int part);
    int Degrees() const { return m_degrees; }
    int Minutes() const { return m_minutes; }
    int Seconds() const { return m_seconds; }
    int GetHemisphere() const { return m_hemisphere; }
    // The text shown while focused or holding a value.
    QString MaskText() const;
    // The character range of a part in the mask.
    QPair<int, int> PartRange(int part) const;

    // Typing a character, as the keyboard does.
    void TypeCharacter(QChar character);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Redraw();
    void NextPart();
    void PreviousPart();
    void Step(int delta);
    int MaxDegrees() const { return m_longitude ? 180 : 90; }

    bool m_longitude = false;
    bool m_empty = true;
    int m_part = kDegrees;
    int m_hemisphere = kNorth;
    int m_degrees = 0;
    int m_minutes = 0;
    int m_seconds = 0;
    bool m_untouchedInvalid = false;
    int m_invalidValue = 0;
};
