// The button with which option pages show and edit a colour or a font: bound
// to a colour it shows a swatch and opens the colour picker; bound to a font
// entry it shows a sample (its caption, or size, bold and italic marks and
// face) and opens the font dialog. Font buttons may form a ring in which
// Shift-click selects several, edited together through one dialog that shows
// only what they share.
#pragma once

#include "platform/LogFontEx.h"

#include <QFont>

#include <QPushButton>

#include <functional>

class CColorChooserButton : public QPushButton
{
    Q_OBJECT
public:
    enum StateFlags { kColoursOff = 0x400, kSelected = 0x800 };
    static constexpr int kChangedCode = 32772;

    explicit CColorChooserButton(QWidget* parent = nullptr);

    // Binds a colour variable (0x00bbggrr, owned by the page's document).
    void SetColorVariable(unsigned* colour) { m_colour = colour; update(); }
    void SetFontEntry(CLogFontEx* entry, int dialogFlags, const QString& title, CColorChooserButton* nextInRing,
                      const QString& caption = QString());
    // The font the button's text is drawn in: a font button's own font
    // while the preferences let buttons show their fonts, else the button's.
    QFont TextFont() const;
    void SetStyleFlag(int flag, bool on);
    bool HasStyleFlag(int flag) const { return (m_state & flag) != 0; }
    void ToggleStyleFlag(int flag) { SetStyleFlag(flag, !HasStyleFlag(flag)); }

    // The text the button shows (empty for a swatch).
    QString ShownText() const;
    // The colour the face shows.
    unsigned ShownColour() const;

    // The click as the user makes it; shift: the Shift key was held.
    void Click(bool shift);

    // Runs the colour picker on colour: the colour chosen, -1 when cancelled.
    int ChooseColour(unsigned colour);

    // The dialogs, replaceable by tests: the colour (-1 cancelled) and the font
    // (false cancelled).
    using ColourPrompt = std::function<int(unsigned colour, QWidget* parent)>;
    using FontPrompt = std::function<bool(CLogFontEx& entry, const QString& title, QWidget* parent)>;
    static ColourPrompt SetColourPrompt(ColourPrompt prompt);
    static FontPrompt SetFontPrompt(FontPrompt prompt);

    // The entry of the ring's selected buttons: each property on which they
    // differ is undetermined (colour and case -1, face empty, height 0, weight
    // -1, flags 2 as their integer form).
    struct MergedFont
    {
        CLogFontEx entry;
        int italic = 0, underline = 0, strikeOut = 0; // 0/1, or 2 when they differ
    };
    static MergedFont MergeEntries(const QList<const CLogFontEx*>& entries);
    // Copies every determined property of the merged entry into target.
    static void ApplyMerged(const MergedFont& merged, CLogFontEx& target);

signals:
    void changed(int code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QList<CColorChooserButton*> Ring();
    void NotifyChanged();

    unsigned* m_colour = nullptr;
    CLogFontEx* m_font = nullptr;
    int m_dialogFlags = 0;
    CColorChooserButton* m_next = nullptr;
    int m_state = 0;
    bool m_groupDialog = false;
    QString m_title;
    QString m_caption;
};
