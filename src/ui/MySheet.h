#pragma once

#include "ui/ControlLayout.h"

#include <QColor>
#include <QList>
#include <QWidget>

class CColorTabCtrl;
class CMyDaoRecordView;
class CMyPage;
class QScrollArea;
class QStackedWidget;

// The sheet of property pages inside a record view: it owns its pages, shows
// one at a time under a CColorTabCtrl, and changes page only when the active
// page lets itself be left.
//
// Guarantees:
// - The active page changes only after the old page's OnKillActive agreed;
//   the new page's OnSetActive runs once it is shown.
// - Hidden pages (ShowPage false) keep their state and return at their place.
// - Pages are owned by the sheet and destroyed with it.
class CMySheet : public QWidget
{
    Q_OBJECT

public:
    explicit CMySheet(CMyDaoRecordView* view, QWidget* parent = nullptr);
    ~CMySheet() override;

    // Adds a page (the sheet takes it); the first page added becomes active.
    void AddPage(CMyPage* page);
    int GetPageCount() const { return int(m_shown.size()); }
    CMyPage* GetPage(int index) const;
    int GetPageIndex(const CMyPage* page) const;
    CMyPage* GetActivePage() const;
    int GetActiveIndex() const;
    // Leaves the active page (it may refuse) and activates the page; false
    // when the page is not shown or the active page refused.
    bool SetActivePage(int index);
    bool SetActivePage(CMyPage* page);
    // All pages, hidden ones too, in the order they were added.
    const QList<CMyPage*>& allPages() const { return m_pages; }

    // Initialisation once the view is ready: fonts, then the active page is
    // activated. Pages set themselves up only after it.
    bool OnInitDialog();
    bool isInitialised() const { return m_initialised; }

    // The sheet's colour (the button face with colours off) and flags: its
    // background is the colour darkened by the preferences' shading amount
    // (not with colours off or on a palette display), and by a further 40
    // per channel with any flag; the tabs and the pages get the colour.
    void SetBackColor(const QColor& colour, int flags);
    QColor backColor() const { return m_backColor; }
    // What the sheet's background is painted with.
    QColor brushColor() const { return m_brushColor; }
    int colorFlags() const { return m_colorFlags; }
    // False for an index outside the pages.
    bool EnablePage(int index, bool enable);
    // False when the page is not in the sheet.
    bool SetPageMark(CMyPage* page, bool mark);
    bool SetPageTitle(CMyPage* page, const QString& text);
    // Shows (adds) or hides (removes) a page's tab.
    void ShowPage(CMyPage* page, bool show);
    void ShowTabPicture(int flags);
    CColorTabCtrl* GetTabControl() const { return m_tabs; }
    // Puts the pages in a scrolling area: a window with pages taller or
    // wider than the main window has room for can then be made smaller than
    // its pages and still show the buttons around them.
    void ScrollPagesWhenCramped();
    CMyDaoRecordView* view() const { return m_view; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ActivateShown(int index);
    bool LeaveActivePage();

    CMyDaoRecordView* m_view = nullptr;
    CColorTabCtrl* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    QScrollArea* m_scroll = nullptr;
    QList<CMyPage*> m_pages;  // every page, in order
    QList<CMyPage*> m_shown;  // the pages with a tab, in tab order
    QColor m_backColor;
    QColor m_brushColor;
    int m_colorFlags = 0;
    int m_tabPictureFlags = 0;
    bool m_initialised = false;
    bool m_switching = false;
    CControlLayout m_layout;
};
