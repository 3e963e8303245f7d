#pragma once

#include "foundation/ColorHelpers.h"

#include <QAbstractButton>
#include <QIcon>
#include <QImage>

// A small picture button: a picture beside its caption, flat until the mouse
// is over it, optionally with a second picture shown while it is not hovered
// (a grey or darker copy of the first lights up under the mouse), optionally
// a check box that stays pushed. The caption is drawn in the preferences'
// labels font and colour.
//
// Guarantees:
// - The second picture shows exactly when there is one, the button is not
//   pushed, and it is a check box or neither hovered nor highlighted.
// - Derived pictures keep the transparent colour (pictures) or black
//   (icons) unchanged.
// - A double click counts as a second click.
class CIconButton : public QAbstractButton
{
    Q_OBJECT

public:
    // The second picture: made from the first instead of given.
    enum : int { kSecondGrey = -2, kSecondDarker = -3 };
    // Colour slots.
    enum : int {
        kBackHover = 0, kTextHover = 1, kBackNormal = 2, kTextNormal = 3,
        kBackFocus = 4, kTextFocus = 5, kBackPushed = 6, kColourSlots = 7,
    };

    explicit CIconButton(QWidget* parent = nullptr);

    // Icons: the second one given, or derived (kSecondGrey, kSecondDarker),
    // or none (0). 1 when the first cannot be used (the pictures are cleared).
    int SetIconHandles(const QImage& first, int derive = 0, const QImage& second = QImage());
    // Pictures with a transparent colour; the same choices for the second.
    int SetBitmaps(const QImage& first, ColorRef transparent, int derive = 0, const QImage& second = QImage(),
        ColorRef secondTransparent = 0);
    // Icons as the theme or the program draws them (ProgramIcons.h), at
    // width x height; 0 x 0 takes the icon's own first size (16 x 16 for
    // an icon that has none). The second: given, or derived from the first
    // (derive kSecondGrey, kSecondDarker). 1 when the first has no picture.
    int LoadIcons(const QIcon& icon, int width, int height, const QIcon& second = QIcon(), int secondWidth = 0,
        int secondHeight = 0, int derive = 0);
    // LoadIcons at the icons' own sizes.
    int SetIcons(const QIcon& icon, const QIcon& second = QIcon(), int derive = 0);
    // Pictures read from files or the program's resources (":/..."), with
    // their transparent colours; 1 when one cannot be read (no pictures then).
    int LoadBitmaps(const QString& bitmap, ColorRef transparent, const QString& second = QString(),
        ColorRef secondTransparent = 0, int derive = 0);
    // The picture made from another: grey or 25% darker; the transparent
    // colour (or, for icons, black) stays.
    static QImage DerivePicture(const QImage& source, int derive, bool isIcon, ColorRef transparent);
    // Each channel moved by delta, kept within 0-255.
    static ColorRef ShiftColor(ColorRef colour, int delta);

    int SetFlat(bool flat, bool redraw = true);
    int SetThemed(bool themed, bool redraw = true);
    // 3 for an index above 6 (nothing changes), else 0.
    int SetColorSlot(int index, ColorRef colour, bool redraw = true);
    ColorRef colorSlot(int index) const { return index >= 0 && index < kColourSlots ? m_colours[index] : 0; }
    void SetBackgroundColor(ColorRef colour, bool flat);
    void SetDefaultColors(bool redraw = true);
    void SetHighlighted(bool highlighted, bool redraw = true);
    // Check-box mode: the button stays pushed while checked.
    void SetCheckBoxMode(bool checkBox);
    void SetCheck(bool checked, bool redraw = true);
    bool GetCheck() const { return m_checkBox && m_checked; }
    void SetCenterText(bool centre) { m_centreText = centre; }
    void SetTooltipText(const QString& text, bool activate = true);
    void SetTooltipFromResource(int stringId, bool activate = true);

    bool isFlat() const { return m_flat; }
    bool isHovered() const { return m_hover; }
    bool isPushedDown() const;
    // Whether the second picture is the one painted now.
    bool ShowsSecondPicture() const;
    // Where the picture and the caption go in the button's rectangle.
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void nextCheckState() override;
    QSize sizeHint() const override;

private:
    void SetHover(bool hover);

    bool m_hover = false;
    bool m_checkBox = false;
    bool m_checked = false;
    bool m_flat = true;
    bool m_themed = false;
    bool m_highlighted = false;
    bool m_centreText = true;
    bool m_isIcon = true;
    ColorRef m_colours[kColourSlots] = {};
    QImage m_first;
    QImage m_second;
    int m_margin = 10;
};
