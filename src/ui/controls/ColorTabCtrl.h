#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QTabBar>

#include <array>
#include <functional>

// The tab strip of a record sheet: tabs drawn in the preference colours, single
// tabs that can be disabled (never selected, by mouse or keyboard) or marked
// (the title underlined while the tab is not current), and an optional picture
// at the right end of the strip that the user cycles by clicking it.
//
// Guarantees:
// - A disabled tab never becomes current through SelectTab, a click, the
//   arrow keys or SetCurSel; SetCurSel redirects to the nearest enabled tab
//   under the rules below or fails with -1.
// - Every change of tab asks the leave check first (the sheet's active page
//   may refuse to be left); a refusal leaves the current tab current.
// - At most kMaxTabs tabs carry flags; tabs beyond them count as enabled and
//   unmarked.
class CColorTabCtrl : public QTabBar
{
    Q_OBJECT

public:
    static constexpr int kMaxTabs = 15;

    explicit CColorTabCtrl(QWidget* parent = nullptr);

    // All tabs enabled and unmarked (the state of a newly attached strip).
    void SubclassTabControl();

    // False for an invalid index; true when nothing changes. Disabling the
    // current tab first moves the selection to the next enabled tab (forward,
    // wrapping); false, and the tab stays enabled, when there is none.
    bool EnableTab(int index, bool enable);
    bool IsTabEnabled(int index) const;
    // False for an invalid index; true when unchanged.
    bool SetTabMark(int index, bool mark);
    bool IsTabMarked(int index) const;
    bool SetTabText(int index, const QString& text);
    // The face colour of the current tab; the other tabs are drawn darker by
    // the preferences' tab shading amount and the strip behind them by the
    // background shading amount (both as the face with colours off or on a
    // palette display). The shade flag darkens the strip by a further 40
    // per channel.
    void SetColors(const QColor& face, bool shade);
    QColor faceColor() const { return m_face; }
    QColor tabColor() const { return m_tabColour; }
    QColor stripColor() const;

    // The picture at the right end of the strip (bit 0 of the flags shows it).
    void SetIconFlags(int flags);
    void SetIconList(const QList<QPixmap>& pictures);
    // False without bit 0 or pictures, or for an index outside them; true when
    // unchanged.
    bool SetIcon(int index);
    int iconIndex() const { return m_iconIndex; }
    // A click distance pixels from the right end: the next picture's index, or
    // -1 when the click is not on the picture.
    int NextIcon(int distanceFromRight);

    // Makes the tab current when the index is valid, the tab enabled and the
    // leave check allows it; true when it became (or was) current.
    bool SelectTab(int index);
    // The programmatic selection of a tab (TCM_SETCURSEL): a disabled target
    // is replaced by the nearest enabled tab (forward when target - current is
    // 1 or below -1, backward otherwise) but only when the distance d between
    // target and current is 1, equals the target or equals the current index.
    // The previous current index, or -1 when nothing could be selected.
    int SetCurSel(int index);
    // The tab SetCurSel would make current, without selecting it; -1 when none.
    int ResolveCurSel(int target) const;

    // Asked before the current tab changes; true lets the change happen.
    void setLeaveCheck(std::function<bool()> check) { m_leaveCheck = std::move(check); }
    bool CanLeavePage() const { return !m_leaveCheck || m_leaveCheck(); }

signals:
    // The user clicked the strip picture; the new index.
    void iconChanged(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QSize minimumTabSizeHint(int index) const override;

private:
    bool ValidIndex(int index) const { return index >= 0 && index < count(); }
    // The next enabled tab after from in the direction (wrapping), -1 when none.
    int NearestEnabled(int from, int step, bool includeFrom) const;
    QRect pictureRect() const;

    int m_iconIndex = 0;
    int m_iconFlags = 0;
    std::array<bool, kMaxTabs> m_enabled {};
    std::array<bool, kMaxTabs> m_marked {};
    QColor m_face;
    QColor m_tabColour;
    QColor m_stripColour;
    bool m_shade = false;
    QList<QPixmap> m_pictures;
    std::function<bool()> m_leaveCheck;
};
