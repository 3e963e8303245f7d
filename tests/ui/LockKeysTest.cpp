/*
 * Drives the lock-key state and the panes that display it. Two tests feed a single CLockKeys a
 * table of key events and compare its result and its three states after each row, so a row builds
 * on the rows before it. The last test sends Qt key events to nested widgets and reads the pane
 * texts, which also covers how events reach the panes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "ui/LockKeyPanes.h"
#include "ui/LockKeys.h"

namespace {

struct Step
{
    int key;
    bool press;
    // Lock bits delivered with the event, or nullopt where there are none. In the rows below 0x02
    // goes with Caps Lock, 0x10 with Num Lock and 0x01 with Shift.
    std::optional<quint32> mask;
    bool caps, num, scroll; // after the event
    bool changed;
};

void RunSteps(const std::vector<Step>& steps)
{
    CLockKeys locks;
    int index = 0;
    for (const Step& s : steps) {
        // Has to run before the three state checks, because this call moves the state they read.
        EXPECT_EQ(locks.OnKeyEvent(s.key, s.press, s.mask), s.changed) << "step " << index;
        EXPECT_EQ(locks.IsOn(CLockKeys::kCaps), s.caps) << "step " << index;
        EXPECT_EQ(locks.IsOn(CLockKeys::kNum), s.num) << "step " << index;
        EXPECT_EQ(locks.IsOn(CLockKeys::kScroll), s.scroll) << "step " << index;
        ++index;
    }
}

void SendLockKey(QWidget* to, QEvent::Type type, int key, quint64 timestamp)
{
    QKeyEvent event(type, key, Qt::NoModifier, 0, 0, 0);
    // An event that Qt passes on to the parent keeps this time, while each new key action in the
    // test gets a later one.
    event.setTimestamp(timestamp);
    QApplication::sendEvent(to, &event);
}

} // namespace

TEST(LockKeys, WithoutAMaskALockKeyPressTurnsItsStateOver)
{
    const std::nullopt_t none = std::nullopt;
    RunSteps({
        {Qt::Key_A, true, none, false, false, false, false},
        {Qt::Key_CapsLock, true, none, true, false, false, true},
        {Qt::Key_CapsLock, false, none, true, false, false, false}, // the release changes nothing
        {Qt::Key_NumLock, true, none, true, true, false, true},
        {Qt::Key_ScrollLock, true, none, true, true, true, true},
        {Qt::Key_CapsLock, true, none, false, true, true, true},
        {Qt::Key_Shift, true, none, false, true, true, false},
    });
}

TEST(LockKeys, TheX11MaskSaysCapsAndNumAndALockPressTurnsTheMaskedStateOver)
{
    // Caps Lock pressed with 0x12 starts from Caps and Num on and turns Caps over, leaving Num.
    // Its release carries 0x10, the same state, so nothing changes.
    RunSteps({
        {Qt::Key_A, true, 0x02u, true, false, false, true},          // Caps Lock on at the start
        {Qt::Key_A, false, 0x12u, true, true, false, true},          // and Num Lock
        {Qt::Key_B, true, 0x12u | 0x01u, true, true, false, false},  // Shift is no lock
        {Qt::Key_CapsLock, true, 0x12u, false, true, false, true},   // the mask is the state before the press
        {Qt::Key_CapsLock, false, 0x10u, false, true, false, false},
        {Qt::Key_NumLock, true, 0x10u, false, false, false, true},
        {Qt::Key_ScrollLock, true, 0x00u, false, false, true, true}, // no mask shows Scroll Lock
        {Qt::Key_A, true, 0x00u, false, false, true, false},
    });
}

TEST(LockKeyPanes, ShowTheirTextsWhileTheLockIsOnAndCountAPassedOnEventOnce)
{
    CLockKeyPanes panes;
    QWidget parent;
    auto* child = new QWidget(&parent);
    EXPECT_EQ(panes.paneText(CLockKeys::kCaps), QString());
    EXPECT_EQ(panes.paneText(CLockKeys::kNum), QString());
    // Neither widget takes the key: Qt offers the same event to the parent.
    SendLockKey(child, QEvent::KeyPress, Qt::Key_CapsLock, 100);
    SendLockKey(child, QEvent::KeyRelease, Qt::Key_CapsLock, 110);
    // The press reached child and parent. Counted twice it would have cancelled itself out and
    // left this pane empty.
    EXPECT_EQ(panes.paneText(CLockKeys::kCaps), QStringLiteral("CAP"));
    EXPECT_EQ(panes.paneText(CLockKeys::kNum), QString());
    EXPECT_EQ(panes.paneText(CLockKeys::kScroll), QString());
    SendLockKey(child, QEvent::KeyPress, Qt::Key_ScrollLock, 120);
    EXPECT_EQ(panes.paneText(CLockKeys::kScroll), QStringLiteral("SCRL"));
    SendLockKey(child, QEvent::KeyPress, Qt::Key_CapsLock, 130);
    EXPECT_EQ(panes.paneText(CLockKeys::kCaps), QString());
    SendLockKey(child, QEvent::KeyPress, Qt::Key_NumLock, 140);
    EXPECT_EQ(panes.paneText(CLockKeys::kNum), QStringLiteral("NUM"));
}
