#pragma once

#include <QtGlobal>

#include <optional>

// The states of Caps Lock, Num Lock and Scroll Lock for the status bar's
// CAP, NUM and SCRL panes. Qt tells no lock states, so they are read from
// the key events the program sees: on X11 each event carries the modifier
// mask (Caps Lock 0x02, Num Lock 0x10) as it was before the event; where no
// mask is given, and for Scroll Lock, which no mask shows, a lock key's press
// toggles its state.
//
// Guarantees:
// - All three are off until an event says otherwise.
// - A lock key's own press turns its state over (the mask it carries is the
//   state before the press); its release changes nothing.
class CLockKeys
{
public:
    enum Lock : int { kCaps = 0, kNum = 1, kScroll = 2, kLockCount = 3 };

    // X11 modifier bits.
    static constexpr quint32 kLockMask = 0x02;
    static constexpr quint32 kNumMask = 0x10;

    // Reads one key event (a Qt key code); true when a state changed.
    bool OnKeyEvent(int key, bool press, std::optional<quint32> nativeMask);
    bool IsOn(Lock lock) const { return m_on[lock]; }

private:
    bool m_on[kLockCount] = {false, false, false};
};
