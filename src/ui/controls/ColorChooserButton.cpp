/*
 * Draws a button bound to a colour or a font entry and edits the bound value in place. Mouse
 * release and key press both end in Click, which writes through the stored pointer before
 * NotifyChanged, so listeners find the new value already stored. Font buttons linked through
 * m_next keep their selection as a state bit on each member; a plain click merges the selected
 * entries, runs one dialog and writes the result back to each. The click flag and the two
 * replaceable prompts are shared by all buttons.
 */
#include "ui/controls/ColorChooserButton.h"

#include "foundation/ColorHelpers.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "ui/controls/ColorPickerDialog.h"
#include "ui/controls/FontChoice.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QApplication>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kStrBoldMark = 32860;
constexpr int kStrItalicMark = 32861;
constexpr int kStrGroupTitle = 41735;

// While the function is empty the real dialog is used. The local static is built on first use, so
// a prompt can be set before any button exists.
CColorChooserButton::ColourPrompt& ColourPromptHook()
{
    static CColorChooserButton::ColourPrompt prompt;
    return prompt;
}

CColorChooserButton::FontPrompt& FontPromptHook()
{
    static CColorChooserButton::FontPrompt prompt;
    return prompt;
}

// Shared by all buttons, because a dialog runs its own event loop while Click is still on the
// stack: a further click on this or another button returns at once instead of opening a second
// dialog.
bool& ClickInProgress()
{
    static bool busy = false;
    return busy;
}

// The mark after the first "\n" of the string, else the fallback letter.
QString MarkOf(int stringId, const QString& fallback)
{
    const QString text = LoadMessageString(stringId);
    // "ab\ncd" gives "c"; without a newline, or with nothing after it, the fallback is used.
    const qsizetype newline = text.indexOf(QLatin1Char('\n'));
    return newline >= 0 && newline + 1 < text.size() ? text.mid(newline + 1, 1) : fallback;
}

bool RunFontPrompt(CLogFontEx& entry, int dialogFlags, const QString& title, QWidget* parent)
{
    if (FontPromptHook())
        return FontPromptHook()(entry, title, parent);
    return ChooseFont(entry, dialogFlags, title, parent);
}

} // namespace

CColorChooserButton::CColorChooserButton(QWidget* parent)
    : QPushButton(parent)
{
    setMinimumHeight(24);
}

int CColorChooserButton::ChooseColour(unsigned colour)
{
    // Over the window the button sits in, so the picker stays above the page.
    if (ColourPromptHook())
        return ColourPromptHook()(colour, window());
    // The picker gets only the low 24 bits, while a replacement prompt above gets the colour
    // unmasked.
    CColorPickerDialog dialog(colour & 0xFFFFFF, window());
    return dialog.exec() == QDialog::Accepted ? int(dialog.colour()) : -1;
}

CColorChooserButton::ColourPrompt CColorChooserButton::SetColourPrompt(ColourPrompt prompt)
{
    return std::exchange(ColourPromptHook(), std::move(prompt));
}

CColorChooserButton::FontPrompt CColorChooserButton::SetFontPrompt(FontPrompt prompt)
{
    return std::exchange(FontPromptHook(), std::move(prompt));
}

// The button keeps the pointers, not copies: entry and nextInRing must stay valid for as long as
// the button holds them.
void CColorChooserButton::SetFontEntry(CLogFontEx* entry, int dialogFlags, const QString& title,
                                       CColorChooserButton* nextInRing, const QString& caption)
{
    m_font = entry;
    m_dialogFlags = dialogFlags;
    m_title = title;
    m_next = nextInRing;
    m_caption = caption;
    update();
}

void CColorChooserButton::SetStyleFlag(int flag, bool on)
{
    m_state = on ? (m_state | flag) : (m_state & ~flag);
    update();
}

QString CColorChooserButton::ShownText() const
{
    // A space, not an empty string: paintEvent takes empty text to mean a swatch, so this leaves
    // the face blank.
    if (HasStyleFlag(kColoursOff))
        return QStringLiteral(" ");
    if (!m_caption.isEmpty() || !m_font)
        return m_caption;
    // The sign of the height is dropped: -120 at weight 700 gives "12", the bold mark, a space and
    // the face name.
    QString sample = QString::number(std::abs(m_font->lfHeight / 10));
    if (m_font->lfWeight >= 700)
        sample += MarkOf(kStrBoldMark, QStringLiteral("B"));
    if (m_font->lfItalic)
        sample += MarkOf(kStrItalicMark, QStringLiteral("I"));
    return sample + QLatin1Char(' ') + m_font->lfFaceName;
}

unsigned CColorChooserButton::ShownColour() const
{
    if (m_colour)
        return *m_colour;
    return m_font ? m_font->colour : 0;
}

QList<CColorChooserButton*> CColorChooserButton::Ring()
{
    QList<CColorChooserButton*> ring{this};
    // The contains test ends the walk even when the chain loops without returning to this button:
    // A to B to C and back to B gives A, B, C. In an open chain only the buttons after this one
    // are found.
    for (CColorChooserButton* next = m_next; next && next != this && !ring.contains(next); next = next->m_next)
        ring << next;
    return ring;
}

void CColorChooserButton::NotifyChanged()
{
    emit changed(kChangedCode);
    update();
}

CColorChooserButton::MergedFont CColorChooserButton::MergeEntries(const QList<const CLogFontEx*>& entries)
{
    MergedFont merged;
    if (entries.isEmpty())
        return merged;
    merged.entry = *entries.first();
    merged.italic = merged.entry.lfItalic;
    merged.underline = merged.entry.lfUnderline;
    merged.strikeOut = merged.entry.lfStrikeOut;
    // An undetermined value stays undetermined: once heights 100 and 120 have set it to 0, a third
    // entry of 120 differs from 0 and sets 0 again.
    for (const CLogFontEx* other : entries) {
        if (other->colour != merged.entry.colour)
            merged.entry.colour = unsigned(-1);
        if (other->lfFaceName != merged.entry.lfFaceName)
            merged.entry.lfFaceName.clear();
        if (other->lfHeight != merged.entry.lfHeight)
            merged.entry.lfHeight = 0;
        if (other->lfWeight != merged.entry.lfWeight)
            merged.entry.lfWeight = -1;
        if (int(other->lfItalic) != merged.italic)
            merged.italic = 2;
        if (int(other->lfUnderline) != merged.underline)
            merged.underline = 2;
        if (int(other->lfStrikeOut) != merged.strikeOut)
            merged.strikeOut = 2;
        if (other->lfCharSet != merged.entry.lfCharSet)
            merged.entry.lfCharSet = 255;
    }
    return merged;
}

void CColorChooserButton::ApplyMerged(const MergedFont& merged, CLogFontEx& target)
{
    // Each marker value leaves the target's property alone: a merged height of 0 lets every member
    // keep its own size, while 140 is written to each.
    if (merged.entry.colour != unsigned(-1))
        target.colour = merged.entry.colour;
    if (!merged.entry.lfFaceName.isEmpty())
        target.lfFaceName = merged.entry.lfFaceName;
    if (merged.entry.lfHeight != 0)
        target.lfHeight = merged.entry.lfHeight;
    if (merged.entry.lfWeight != -1)
        target.lfWeight = merged.entry.lfWeight;
    if (merged.italic != 2)
        target.lfItalic = merged.italic != 0;
    if (merged.underline != 2)
        target.lfUnderline = merged.underline != 0;
    if (merged.strikeOut != 2)
        target.lfStrikeOut = merged.strikeOut != 0;
    target.lfCharSet = merged.entry.lfCharSet;
}

void CColorChooserButton::Click(bool shift)
{
    if (ClickInProgress())
        return;
    ClickInProgress() = true;
    if (m_font) {
        const QList<CColorChooserButton*> ring = Ring();
        QList<CColorChooserButton*> selected;
        for (CColorChooserButton* member : ring)
            if (member != this && member->HasStyleFlag(kSelected))
                selected << member;
        if (shift) {
            ToggleStyleFlag(kSelected);
        } else if (selected.isEmpty()) {
            SetStyleFlag(kSelected, false);
            if (RunFontPrompt(*m_font, m_dialogFlags, m_title, this))
                NotifyChanged();
        } else {
            // The clicked button joins the group even if it was not marked itself. Every selected
            // button needs a font entry, because the merge and the write-back both go through its
            // pointer.
            selected << this;
            QList<const CLogFontEx*> entries;
            for (CColorChooserButton* member : selected)
                entries << member->m_font;
            MergedFont merged = MergeEntries(entries);
            CLogFontEx edited = merged.entry;
            // Opening the dialog takes the focus away; the flag keeps focusOutEvent from clearing
            // the selection marks meanwhile.
            m_groupDialog = true;
            const bool ok = RunFontPrompt(edited, m_dialogFlags, LoadMessageString(kStrGroupTitle), this);
            m_groupDialog = false;
            if (ok) {
                // What the dialog changed is decided against the merged values.
                MergedFont result = merged;
                result.entry = edited;
                if (edited.lfItalic != (merged.italic == 1))
                    result.italic = edited.lfItalic;
                if (edited.lfUnderline != (merged.underline == 1))
                    result.underline = edited.lfUnderline;
                if (edited.lfStrikeOut != (merged.strikeOut == 1))
                    result.strikeOut = edited.lfStrikeOut;
                for (CColorChooserButton* member : selected) {
                    ApplyMerged(result, *member->m_font);
                    member->SetStyleFlag(kSelected, false);
                    member->NotifyChanged();
                }
            } else {
                // Cancelling drops the whole selection but changes no font, since the dialog
                // worked on a copy.
                for (CColorChooserButton* member : ring)
                    member->SetStyleFlag(kSelected, false);
            }
        }
    } else if (m_colour) {
        const int chosen = ChooseColour(*m_colour);
        if (chosen != -1) {
            *m_colour = unsigned(chosen);
            NotifyChanged();
        }
    }
    // Cleared only after the notifications, so a Click made from a directly connected changed()
    // handler does nothing.
    ClickInProgress() = false;
}

void CColorChooserButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool inside = rect().contains(event->position().toPoint());
    // Released before Click, so the button is not drawn pressed while a dialog is open. A left
    // release inside never reaches QPushButton, so clicked() is not emitted for it; listeners need
    // changed().
    setDown(false);
    if (event->button() == Qt::LeftButton && inside)
        Click(event->modifiers() & Qt::ShiftModifier);
    else
        QPushButton::mouseReleaseEvent(event);
}

void CColorChooserButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) {
        Click(event->modifiers() & Qt::ShiftModifier);
        return;
    }
    QPushButton::keyPressEvent(event);
}

void CColorChooserButton::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    if (m_groupDialog || !m_font)
        return;
    const QList<CColorChooserButton*> ring = Ring();
    // Qt has already moved the focus when this event arrives, so focusWidget() is the new owner.
    // Moving within the ring keeps the selection; any other widget, or none, clears it.
    if (ring.contains(qobject_cast<CColorChooserButton*>(QApplication::focusWidget())))
        return;
    for (CColorChooserButton* member : ring)
        member->SetStyleFlag(kSelected, false);
}

QFont CColorChooserButton::TextFont() const
{
    if (!m_font || HasStyleFlag(kColoursOff) || GetOptionsDoc().FontBtnDisplay == 0)
        return font();
    QFont sample(m_font->lfFaceName);
    // Kept between 6 and 14 points: height 400 gives 40 and is shown at 14, height 30 gives 3 and
    // is shown at 6.
    sample.setPointSize(std::max(6, std::min(14, std::abs(m_font->lfHeight) / 10)));
    sample.setBold(m_font->lfWeight >= 700);
    sample.setItalic(m_font->lfItalic);
    return sample;
}

void CColorChooserButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    const QRect content = rect().adjusted(4, 4, -4, -4);
    const QString text = ShownText();
    if (text.isEmpty()) {
        painter.fillRect(content, HasStyleFlag(kColoursOff) ? palette().button().color() : ToQColor(ShownColour()));
        painter.setPen(palette().shadow().color());
        painter.drawRect(content.adjusted(0, 0, -1, -1));
    } else {
        if (m_font && !HasStyleFlag(kColoursOff)) {
            painter.setFont(TextFont());
            painter.setPen(ToQColor(ShownColour() & 0xFFFFFF));
        }
        // Text that is too wide is left-aligned so that its beginning stays visible; centring
        // would cut both ends.
        const bool fits = painter.fontMetrics().horizontalAdvance(text) <= content.width();
        painter.drawText(content, Qt::AlignVCenter | (fits ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::TextSingleLine,
                         text);
    }
    if (HasStyleFlag(kSelected)) {
        painter.setPen(QPen(palette().shadow().color(), 1));
        painter.drawRect(content.adjusted(-1, -1, 0, 0));
    }
}
