/*
 * Works out the lock states one key event at a time, starting from the stored states and storing
 * the result.
 */
#include "ui/LockKeys.h"

#include <Qt>

namespace {

int LockOfKey(int key)
{
    switch (key) {
    case Qt::Key_CapsLock: return CLockKeys::kCaps;
    case Qt::Key_NumLock: return CLockKeys::kNum;
    case Qt::Key_ScrollLock: return CLockKeys::kScroll;
    default: return -1;
    }
}

} // namespace

bool CLockKeys::OnKeyEvent(int key, bool press, std::optional<quint32> nativeMask)
{
    bool next[kLockCount] = {m_on[kCaps], m_on[kNum], m_on[kScroll]};
    if (nativeMask) {
        next[kCaps] = (*nativeMask & kLockMask) != 0;
        next[kNum] = (*nativeMask & kNumMask) != 0;
    }
    const int lock = LockOfKey(key);
    if (lock >= 0) {
        if (!press)
            return false; // the press said it all; the release's mask may still be the old one
        // Caps Lock pressed with mask 0x02 was on before the press, so it becomes off; without a
        // mask, and for Scroll Lock, the stored state is flipped instead.
        next[lock] = !(nativeMask && lock != kScroll ? next[lock] : m_on[lock]);
    }
    bool changed = false;
    for (int i = 0; i < kLockCount; ++i) {
        changed = changed || next[i] != m_on[i];
        m_on[i] = next[i];
    }
    return changed;
}
