/*
 * Keeps a row of tabs and a stack of pages in step for a record view. m_pages holds the pages the
 * sheet owns, m_shown those that have a tab, and a tab's index is also the page's index in
 * m_shown. When the user changes tabs, the leave check asks the active page to save, and
 * currentChanged then activates the new one. SetActivePage, EnablePage and ShowPage raise
 * m_switching to mute that signal and activate the page themselves. Pages can be added before
 * OnInitDialog, but the sheet activates none until then.
 */
#include "ui/MySheet.h"

#include "foundation/ColorHelpers.h"
#include "prefs/OptionsDoc.h"
#include "ui/controls/ColorTabCtrl.h"
#include "ui/DialogFonts.h"
#include "ui/MyDaoRecordView.h"
#include "ui/MyPage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

CMySheet::CMySheet(CMyDaoRecordView* view, QWidget* parent)
    : QWidget(parent)
    , m_view(view)
    , m_tabs(new CColorTabCtrl(this))
    , m_stack(new QStackedWidget(this))
    , m_backColor(QApplication::palette().color(QPalette::Button))
    , m_brushColor(m_backColor)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    layout->addWidget(m_tabs);
    layout->addWidget(m_stack, 1);
    m_tabs->setLeaveCheck([this] { return LeaveActivePage(); });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_switching)
            ActivateShown(index);
    });
    connect(m_tabs, &CColorTabCtrl::iconChanged, this, [this](int index) {
        if (m_view)
            m_view->OnTabIconChanged(index);
    });
}

CMySheet::~CMySheet()
{
    // The pages go first, from the last to the first, while the sheet and
    // its view still exist for whatever they tell them on the way out.
    for (qsizetype i = m_pages.size() - 1; i >= 0; --i)
        delete m_pages.at(i);
    m_pages.clear();
    m_shown.clear();
}

void CMySheet::ScrollPagesWhenCramped()
{
    if (m_scroll)
        return;
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The stack fills the area while there is room; scroll bars come up once the area is smaller
    // than the stack's minimum size.
    m_scroll->setWidgetResizable(true);
    // The sheet paints the pages' background; the area lets it through.
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The stack must still be in the layout to be replaced, so this comes before setWidget, which
    // moves it into the scroll area.
    layout()->replaceWidget(m_stack, m_scroll);
    m_scroll->setWidget(m_stack);
}

void CMySheet::AddPage(CMyPage* page)
{
    Q_ASSERT(page && !m_pages.contains(page));
    // Repeats the assertion's test, which is compiled out of release builds; a second entry for
    // one page would make the destructor delete it twice.
    if (!page || m_pages.contains(page))
        return;
    if (m_view)
        page->SetOwnerView(m_view);
    m_pages.append(page);
    m_shown.append(page);
    m_stack->addWidget(page);
    // The first tab added to an empty tab bar becomes current and sends currentChanged; the flag
    // keeps that from activating the page.
    m_switching = true;
    m_tabs->addTab(page->caption());
    m_switching = false;
}

CMyPage* CMySheet::GetPage(int index) const
{
    return index >= 0 && index < m_shown.size() ? m_shown.at(index) : nullptr;
}

int CMySheet::GetPageIndex(const CMyPage* page) const
{
    return int(m_shown.indexOf(const_cast<CMyPage*>(page)));
}

CMyPage* CMySheet::GetActivePage() const
{
    // The stack decides which page is active, not the tabs. The two can differ during a switch,
    // and the page to be left is the one still in the stack.
    return qobject_cast<CMyPage*>(m_stack->currentWidget());
}

int CMySheet::GetActiveIndex() const
{
    return GetPageIndex(GetActivePage());
}

bool CMySheet::LeaveActivePage()
{
    CMyPage* active = GetActivePage();
    return !active || active->OnKillActive();
}

void CMySheet::ActivateShown(int index)
{
    CMyPage* page = GetPage(index);
    if (!page)
        return;
    m_stack->setCurrentWidget(page);
    // Before OnInitDialog the page is only brought to the front; OnInitDialog later activates the
    // one it finds there.
    if (m_initialised)
        page->OnSetActive();
}

bool CMySheet::SetActivePage(int index)
{
    CMyPage* page = GetPage(index);
    if (!page)
        return false;
    // Choosing the page already shown must not save and reload it, so this comes before the leave
    // check.
    if (page == GetActivePage() && m_tabs->currentIndex() == index)
        return true;
    if (!m_tabs->IsTabEnabled(index))
        return false;
    if (!LeaveActivePage())
        return false;
    // The old page has been left by now; with the signal muted, the new one is activated once, by
    // the call below.
    m_switching = true;
    m_tabs->setCurrentIndex(index);
    m_switching = false;
    ActivateShown(index);
    return true;
}

bool CMySheet::SetActivePage(CMyPage* page)
{
    return SetActivePage(GetPageIndex(page));
}

bool CMySheet::OnInitDialog()
{
    if (m_pages.isEmpty())
        return false;
    const COptionsDoc& options = GetOptionsDoc();
    const QFont labels = MakePointFont(options.LabelsFont);
    SetDialogFont(this, MakePointFont(options.PrimaryFont), &labels, 0);
    // Raised before the page is activated, because CMyPage::SetupPage gives up while its sheet is
    // not initialised.
    m_initialised = true;
    if (CMyPage* active = GetActivePage())
        active->OnSetActive();
    return true;
}

void CMySheet::SetBackColor(const QColor& colour, int flags)
{
    const COptionsDoc& options = GetOptionsDoc();
    const QColor use = options.NoColors ? QApplication::palette().color(QPalette::Button) : colour;
    if (use != m_backColor || flags != m_colorFlags) {
        m_backColor = use;
        m_colorFlags = flags;
        ColorRef brush = FromQColor(use);
        // Both darkenings can apply: first the shade from the preferences, then a further 40 when
        // flags is not zero. They affect only the sheet's own brush; the tabs and pages are given
        // the undarkened colour.
        if (!options.NoColors && !options.NoShade)
            brush = DarkenColor(brush, options.ShadeAmount);
        if (flags)
            brush = DarkenColor(brush, 40);
        m_brushColor = ToQColor(brush);
    }
    // The tabs and pages follow even when the colour stayed: the shading
    // preferences they derive their colours from may have changed.
    m_tabs->SetColors(use, flags != 0);
    for (CMyPage* page : std::as_const(m_pages))
        page->SetBackColor(use);
    update();
}

bool CMySheet::EnablePage(int index, bool enable)
{
    if (index < 0 || index >= m_shown.size())
        return false;
    const int before = m_tabs->currentIndex();
    if (!enable && index == before) {
        // The page that is shown is left first; it may refuse.
        if (!LeaveActivePage())
            return false;
    }
    // Disabling the current tab can make another one current. The signal is muted meanwhile, and
    // the index comparison below finds out whether a page has to be activated.
    m_switching = true;
    const bool done = m_tabs->EnableTab(index, enable);
    m_switching = false;
    if (m_tabs->currentIndex() != before)
        ActivateShown(m_tabs->currentIndex());
    return done;
}

bool CMySheet::SetPageMark(CMyPage* page, bool mark)
{
    const int index = GetPageIndex(page);
    // A page without a tab has index -1, and the answer is then false.
    return index >= 0 && m_tabs->SetTabMark(index, mark);
}

bool CMySheet::SetPageTitle(CMyPage* page, const QString& text)
{
    const int index = GetPageIndex(page);
    return index >= 0 && m_tabs->SetTabText(index, text);
}

void CMySheet::ShowPage(CMyPage* page, bool show)
{
    if (!m_pages.contains(page))
        return;
    const int index = GetPageIndex(page);
    m_switching = true;
    if (show && index < 0) {
        // Back at its place among the pages that are shown.
        int at = 0;
        // Counts the shown pages that stand before this one in m_pages: if only the first and
        // fourth of four pages are shown, the third goes in at index 1.
        for (CMyPage* other : std::as_const(m_pages)) {
            if (other == page)
                break;
            if (m_shown.contains(other))
                ++at;
        }
        m_shown.insert(at, page);
        m_tabs->insertTab(at, page->caption());
    } else if (!show && index >= 0) {
        // List and tabs change together to keep their indexes equal. The page stays in m_pages and
        // in the stack, so it can be shown again.
        m_shown.removeAt(index);
        m_tabs->removeTab(index);
    }
    m_switching = false;
    // Pages are compared rather than indexes, because a tab put in or taken out before the current
    // one shifts its index while the same page stays in front.
    if (GetActivePage() != GetPage(m_tabs->currentIndex()))
        ActivateShown(m_tabs->currentIndex());
}

void CMySheet::ShowTabPicture(int flags)
{
    m_tabPictureFlags = flags;
    m_tabs->SetIconFlags(flags);
}

void CMySheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Visible in the margins around the tabs and pages, and wherever the children paint no
    // background of their own.
    painter.fillRect(rect(), m_brushColor);
}

void CMySheet::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Tab, Ctrl+PageDown and their reverses switch pages.
    if (event->modifiers() & Qt::ControlModifier) {
        const int n = m_tabs->count();
        const int current = m_tabs->currentIndex();
        // Shift+Tab can arrive as Key_Backtab or as Key_Tab with the Shift modifier; both mean
        // backwards.
        const bool back = event->key() == Qt::Key_PageUp || event->key() == Qt::Key_Backtab
            || (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier));
        const bool forward = event->key() == Qt::Key_PageDown || (event->key() == Qt::Key_Tab && !back);
        if (n > 0 && (back || forward)) {
            // Wraps at both ends: with 4 tabs, back from 0 gives 3 and forward from 3 gives 0.
            // With no current tab, index -1, back gives the last tab and forward the first.
            m_tabs->SelectTab(back ? (current <= 0 ? n - 1 : current - 1) : (current >= n - 1 ? 0 : current + 1));
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}
