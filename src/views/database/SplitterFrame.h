#pragma once

#include "ui/ModalPickFrame.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QSize>

class QEventLoop;
class QSplitter;

// The pane under the database browser that runs while the browser serves
// as a modal picker: it is handed its modes and the record letters the
// caller accepts (empty: any) and ends the run with CSplitterFrame::EndModal
// (1 or 2 accepted, 0 cancelled).
class CModalPane
{
public:
    virtual ~CModalPane() = default;
    virtual void BeginPick(int mode, int mode2, const QString& letters) = 0;
};

// The frame of the database browser: an outer splitter whose upper row holds
// the browser (itself the inner splitter: the category tree beside the
// record list) and whose lower row holds the properties pane, shown only
// while the browser runs as a modal picker. The tree's width is kept in the
// preferences ("Display"/"SplitterRatios", slot 27) between sessions.
//
// Guarantees:
// - The tree starts as wide as stored; a stored width below 1 gives 180,
//   which is then stored.
// - While the modal pane runs it is 145 pixels high, whatever the frame's
//   size; otherwise it takes no room.
// - Widening the frame by its left border widens the tree and keeps the
//   list's width; by any other edge the list takes the change.
// - Closing the frame while the pane runs ends the run with 0 and keeps the
//   frame open.
class CSplitterFrame : public QMdiSubWindow, public CModalPickFrame
{
    Q_OBJECT

public:
    static constexpr int kTreeWidthSlot = 27;
    static constexpr int kDefaultTreeWidth = 180;
    static constexpr int kInitialListWidth = 300;
    static constexpr int kModalPaneHeight = 145;
    // Results of RunPropertiesModal: those of CModalPickFrame.

    explicit CSplitterFrame(QWidget* parent = nullptr);
    ~CSplitterFrame() override;

    // Builds the panes: the browser (a splitter of the tree and the list) in
    // the upper row, the properties pane (none: an empty one) in the lower;
    // false when either is missing.
    bool OnCreateClient(QSplitter* browser, QWidget* propertiesPane);
    bool splittersCreated() const { return m_splittersCreated; }

    // Row 1 is the lower row's pane (column 0); any other row the browser's
    // pane of that column (0 the tree, 1 the list). Null for none.
    QWidget* GetPane(int row, int column) const;
    QSplitter* outerSplitter() const { return m_outer; }
    QSplitter* innerSplitter() const { return m_inner; }

    // Shows the properties pane and runs until it (or a close) ends the run;
    // the result (kModal...). A run while one runs answers kModalCancelled.
    int RunPropertiesModal(int mode, int mode2, const QString& letters) override;
    void EndModal(int result) override;
    bool isModal() const { return m_modal; }
    // Command 34148: the tree 180 pixels wide, stored.
    void ResetTreeWidth();

    // The stored tree width (180, then stored, when below 1).
    static int StoredTreeWidth();
    int treeWidth() const;
    bool pressedLeftBorder() const { return m_leftBorder; }
    // The last size of any browser frame.
    static QSize lastSize() { return s_lastSize; }

    // Makes browser windows (view kind 50) come in this frame, and command
    // 34148 reset the active browser's tree.
    static void Register();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Which column takes a change of the frame's width.
    void LetTreeTakeWidth(bool tree);
    void ShowModalPane(bool show);

    QSplitter* m_outer = nullptr;
    QSplitter* m_inner = nullptr;
    QPointer<QWidget> m_pane;
    bool m_splittersCreated = false;
    bool m_leftBorder = false;
    bool m_modal = false;
    int m_modalResult = kModalCancelled;
    QEventLoop* m_loop = nullptr;
    static QSize s_lastSize;
};
