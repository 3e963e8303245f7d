/*
 * Frames the database browser in a nested splitter and can run it as a modal picker. Register
 * installs a factory that creates the frame and calls OnCreateClient, which builds the panes the
 * other methods work on. RunPropertiesModal shows the lower pane and waits in a local event loop
 * until EndModal hands it a result, be it from the pane, from closing this frame or from closing
 * the main window. The tree width is read from a stored slot when the panes are built and written
 * back on closing or resetting.
 */
#include "views/database/SplitterFrame.h"

#include "ui/Commands.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/database/ListPropertiesView.h"
#include "ui/FrameHost.h"
#include "ui/ViewKinds.h"
#include "ui/SplitterBar.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLayout>
#include <QMdiArea>
#include <QMouseEvent>
#include <QSplitter>
#include <QTimer>

QSize CSplitterFrame::s_lastSize;

CSplitterFrame::CSplitterFrame(QWidget* parent)
    : QMdiSubWindow(parent)
{
    setObjectName(QStringLiteral("browserFrame"));
}

CSplitterFrame::~CSplitterFrame()
{
    EndModal(kModalCancelled);
}

int CSplitterFrame::StoredTreeWidth()
{
    // A stored 0, for example, is replaced by 180 in the slot and 180 is returned, whereas a
    // stored 1 is returned as it is.
    const int stored = CSplitterBar::StoredSlotValue(kTreeWidthSlot);
    if (stored >= 1)
        return stored;
    CSplitterBar::StoreSlotValue(kTreeWidthSlot, kDefaultTreeWidth);
    return kDefaultTreeWidth;
}

bool CSplitterFrame::OnCreateClient(QSplitter* browser, QWidget* propertiesPane)
{
    // The browser must bring both its columns, and a second call is refused because the panes
    // exist already.
    if (!browser || browser->count() < 2 || m_splittersCreated)
        return false;
    // The browser is the frame's view, so that the main window finds it as
    // such; it then moves into the upper row of the outer splitter.
    setWidget(browser);
    m_inner = browser;
    m_outer = new QSplitter(Qt::Vertical, this);
    m_outer->setObjectName(QStringLiteral("outerSplitter"));
    m_outer->setChildrenCollapsible(false);
    m_outer->addWidget(browser);
    m_pane = propertiesPane ? propertiesPane : new QWidget;
    m_pane->setObjectName(m_pane->objectName().isEmpty() ? QStringLiteral("propertiesPane") : m_pane->objectName());
    m_outer->addWidget(m_pane);
    // Changes of height go to the browser row, while the pane's row keeps its height.
    m_outer->setStretchFactor(0, 1);
    m_outer->setStretchFactor(1, 0);
    m_pane->hide(); // no room until a modal run
    // The outer splitter now fills the frame through the frame's own layout, in place of the
    // browser that moved into it.
    layout()->addWidget(m_outer);

    m_inner->setSizes({StoredTreeWidth(), kInitialListWidth});
    LetTreeTakeWidth(false);
    // A main window that closes during a pick ends the run with its own result, by which
    // RunPropertiesModal knows to close the main window again.
    if (CFrameHost* frame = CFrameHost::Main())
        frame->WhenClosing(this, [this] { EndModal(kModalLoopEnded); });
    m_splittersCreated = true;
    return true;
}

QWidget* CSplitterFrame::GetPane(int row, int column) const
{
    if (!m_splittersCreated)
        return nullptr;
    // So (0, 0) is the tree, (0, 1) the list and (1, 0) the pane, while (1, 1) gives null.
    if (row == 1)
        return column == 0 ? m_pane.data() : nullptr;
    return column >= 0 && column < m_inner->count() ? m_inner->widget(column) : nullptr;
}

int CSplitterFrame::treeWidth() const
{
    return m_inner ? m_inner->sizes().value(0) : 0;
}

void CSplitterFrame::ShowModalPane(bool show)
{
    const QList<int> rows = m_outer->sizes();
    // The rows share a fixed total: from 500 and 0, showing asks for 355 and 145, and hiding asks
    // for the whole total for the browser again.
    const int total = rows.value(0) + rows.value(1);
    m_pane->setVisible(show);
    if (show)
        m_outer->setSizes({qMax(0, total - kModalPaneHeight), kModalPaneHeight});
    else
        m_outer->setSizes({total, 0});
}

int CSplitterFrame::RunPropertiesModal(int mode, int mode2, const QString& letters)
{
    if (m_modal || !m_splittersCreated)
        return kModalCancelled;
    ShowModalPane(true);
    m_modal = true;
    // A pane that is no CModalPane, such as the empty stand-by widget, is not told of the pick,
    // but the run starts all the same.
    if (auto* pane = dynamic_cast<CModalPane*>(m_pane.data()))
        pane->BeginPick(mode, mode2, letters);
    QEventLoop loop;
    m_loop = &loop;
    const int result = loop.exec();
    // The loop lives on this stack frame, so the pointer is cleared as soon as it ends; EndModal
    // then has no effect.
    m_loop = nullptr;
    // This must precede CloseLater, since closeEvent refuses to close the frame while the flag is
    // set.
    m_modal = false;
    ShowModalPane(false);
    if (result == kModalLoopEnded) {
        // The main window was being closed: it is closed again now that the
        // run is over.
        if (CFrameHost* frame = CFrameHost::Main())
            frame->CloseLater();
    }
    return result;
}

void CSplitterFrame::EndModal(int result)
{
    if (m_loop)
        m_loop->exit(result);
}

void CSplitterFrame::ResetTreeWidth()
{
    if (!m_inner)
        return;
    const QList<int> columns = m_inner->sizes();
    // The total stays the same: columns of 300 and 400 become 180 and 520. With a total below 180
    // the list is asked to take 0.
    const int total = columns.value(0) + columns.value(1);
    m_inner->setSizes({kDefaultTreeWidth, qMax(0, total - kDefaultTreeWidth)});
    CSplitterBar::StoreSlotValue(kTreeWidthSlot, kDefaultTreeWidth);
}

void CSplitterFrame::LetTreeTakeWidth(bool tree)
{
    // The column with factor 1 takes the change of width, and the one with factor 0 keeps its
    // size.
    m_inner->setStretchFactor(0, tree ? 1 : 0);
    m_inner->setStretchFactor(1, tree ? 0 : 1);
}

void CSplitterFrame::closeEvent(QCloseEvent* event)
{
    if (m_modal) {
        // Closing the browser while it serves as a picker cancels the pick.
        event->ignore();
        EndModal(kModalCancelled);
        return;
    }
    if (m_splittersCreated) {
        // A width of 0 is not stored, so the slot keeps its last usable value.
        if (const int width = treeWidth(); width > 0)
            CSplitterBar::StoreSlotValue(kTreeWidthSlot, width);
        if (auto* tree = qobject_cast<CDataTreeView*>(GetPane(0, 0)))
            tree->CommitPendingDelete();
    }
    QMdiSubWindow::closeEvent(event);
}

void CSplitterFrame::resizeEvent(QResizeEvent* event)
{
    QMdiSubWindow::resizeEvent(event);
    s_lastSize = event->size();
}

void CSplitterFrame::mousePressEvent(QMouseEvent* event)
{
    // Presses that reach the frame itself are on its caption or borders.
    if (event->button() == Qt::LeftButton && m_outer) {
        // A press left of the splitter area is on the left border: with the area starting at x =
        // 4, a press at 3 counts and one at 4 does not. The stretch factors must be set before the
        // base class starts the resize.
        m_leftBorder = event->position().x() < m_outer->geometry().left();
        // The columns as they are now are where the change starts from.
        m_inner->setSizes(m_inner->sizes());
        LetTreeTakeWidth(m_leftBorder);
    }
    QMdiSubWindow::mousePressEvent(event);
}

void CSplitterFrame::Register()
{
    CFrameHost::RegisterFrameFactory(kViewDatabaseBrowser, [](QWidget* view) -> QMdiSubWindow* {
        auto* browser = qobject_cast<QSplitter*>(view);
        // A null answer means that the view is not a splitter with two columns, so no frame is
        // made for it.
        if (!browser || browser->count() < 2)
            return nullptr;
        auto* frame = new CSplitterFrame;
        auto* databaseBrowser = qobject_cast<CDatabaseBrowser*>(browser);
        // A splitter that is not a CDatabaseBrowser gets no properties view, and OnCreateClient
        // puts an empty widget in its place.
        frame->OnCreateClient(browser, databaseBrowser ? new CListPropertiesView(*databaseBrowser) : nullptr);
        return frame;
    });
}
