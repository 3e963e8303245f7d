#pragma once

#include "ui/ControlLayout.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QWidget>

class CDataExchange;
struct CommandState;
class CMyDaoRecordView;
class CMySheet;
class DbRecordset;

// The base of every property page of a record view's sheet. It sets itself
// up on its first activation, loads the owner view's record whenever it
// becomes active, and validates and saves when it is left, refusing to be
// left while its data cannot be saved.
//
// Guarantees:
// - A page that holds no data answers SaveRecord with true at once and
//   touches nothing.
// - A page loads nothing until its owner view has shown a record, and sets
//   itself up only once its sheet is initialised.
// - While SaveRecord fails the page stays active, keeps holding its data and
//   keeps what the user typed in its controls.
class CMyPage : public QWidget
{
    Q_OBJECT

public:
    explicit CMyPage(int templateId = 0, const QString& caption = QString(), QWidget* parent = nullptr);
    ~CMyPage() override;

    void SetOwnerView(CMyDaoRecordView* view) { m_ownerView = view; }
    CMyDaoRecordView* ownerView() const { return m_ownerView; }
    CMySheet* sheet() const;
    int templateId() const { return m_templateId; }
    QString caption() const { return m_caption; }

    // --- Initialisation data ----------------------------------------------
    // Once, before the first set-up: the page's initialisation data (in
    // memory, else the one shipped for its template) fills its lists, then
    // the members are shown. False when either failed: the page is then
    // disabled rather than shown with lists that disagree with its data.
    virtual bool OnInitDialog();
    // Looks up the data shipped for the page's template and applies it;
    // true when there is none.
    bool ApplyDlgInitResource();
    // Applies initialisation data: list, combo and extended combo strings
    // are all in the code page of the user-interface language.
    bool ExecuteDlgInit(QByteArrayView data);
    // Initialisation data made in code, used in place of the shipped one.
    void SetDlgInitData(const QByteArray& data) { m_dlgInitData = data; }
    bool initFailed() const { return m_initFailed; }

    // --- The load and save cycle ------------------------------------------
    // The sheet made this page active: set up on the first time, then load.
    virtual bool OnSetActive();
    // The sheet wants to leave this page: false keeps it.
    virtual bool OnKillActive();
    // First-activation set-up: fonts, SetupControls, layout.
    virtual void SetupPage();
    // Pages prepare their controls here.
    virtual void SetupControls() {}
    // Pages read the owner view's record into their members here.
    virtual void LoadFields() {}
    virtual void ApplyColumnWidths() {}
    virtual void NotifyViewChanged();
    virtual void LoadRecord();
    virtual void UpdateSheetTab();
    // Cancels the page recordset's pending edit; the page holds no data.
    virtual void CancelEdit();
    // Validates and saves; false keeps the user on the page.
    virtual bool SaveRecord();
    // Rows of other tables that a page holds for the shown record, in views
    // that save in one change (CMyDaoRecordView::SaveShownRecord): the page's
    // SaveRecord only takes what was typed, and the rows are written here,
    // inside the record's change; false when one was refused. When the
    // change was kept the page forgets them (PendingRowsWritten); when it
    // was undone, every row written in it is gone again and the page holds
    // them once more, to be written by the next save (PendingRowsLost).
    virtual bool WritePendingRows() { return true; }
    virtual void PendingRowsWritten() {}
    virtual void PendingRowsLost() {}
    // Whether SaveRecord runs inside the owner view's one change (its rows
    // are then written by WritePendingRows), not on its own.
    bool SavesWithRecord() const;
    virtual void OnLeaveRecord() {}
    virtual void OnViewClosing() {}
    virtual void OnViewActivated(bool /*activated*/) {}
    // True when the page holds no data; otherwise the data exchange in the
    // given direction.
    virtual bool TransferData(bool save);
    virtual void OnRecordAction(int /*value*/) {}
    // The view's item commands (delete item, add item, the item's own
    // command), for the pages that have them; such a page enables them (and
    // may rename them) here. The base leaves them disabled.
    virtual void OnUpdatePageCommand(int /*command*/, CommandState& /*state*/) const {}
    virtual void OnDeleteItem();
    virtual void OnAddItem();
    virtual void OnItemResearch();
    virtual void NewSubItem() {}
    // Escape: whether the page holds a new item it started and has not
    // written, and dropping it (the item shown before comes back).
    virtual bool CanCancelNewItem() const { return false; }
    virtual bool CancelNewItem() { return false; }
    virtual void CiteSource() {}
    // Whether the page can cite a source for its current item.
    virtual bool OnUpdateCiteSource() { return false; }
    virtual bool SelectSubItem(int /*subRecordId*/) { return false; }
    virtual int GetSubItemID() { return 0; }
    virtual int SetMarks(int /*markFlags*/) { return 0; }
    // Redisplays the page's data; a page that holds no data is shown once
    // without being left holding it.
    virtual bool RefreshControls();
    virtual void SetBackColor(const QColor& colour);
    // The mark command (34113): enabled when the page has a mark kind, its
    // text string 1812 naming string 655; toggles the mark of the owner
    // view's record.
    bool CanToggleMark() const { return m_markKind >= 0; }
    virtual void OnUpdateToggleMark(CommandState& state) const;
    virtual void ToggleMark();

    // The exchange between the controls and the members or fields; pages
    // override it (CDataExchange::Fail refuses a value).
    virtual void DoDataExchange(CDataExchange& dx);
    // Runs DoDataExchange; false when a value was refused.
    bool UpdateData(bool save);

    // Context help: the topic of the page (its template id + 0x20000),
    // shown through the help the main window installed.
    int HelpTopic() const { return m_templateId + kHelpTopicBase; }
    void OnContextHelp();
    // The context menu's target: the visible control under the point gets
    // the focus and is the target; none there: the page itself.
    QWidget* ContextMenuTarget(const QPoint& pos);

    // A control refuses its pending input while the page saves.
    void RefuseCommit() { m_commitAccepted = false; }

    bool isSetUp() const { return m_setUp; }
    bool holdsData() const { return m_holdsData; }
    // A save undone: the page that held data before it holds it again,
    // its controls still showing what was typed.
    void HoldDataAgain() { m_holdsData = true; }
    int markKind() const { return m_markKind; }
    void SetMarkKind(int kind) { m_markKind = kind; }
    int tabMark() const { return m_tabMark; }
    void SetTabMark(int mark) { m_tabMark = mark; }
    int recordReference() const { return m_recordReference; }
    void SetRecordReference(int id) { m_recordReference = id; }
    int subRecordId() const { return m_subRecordId; }
    void SetPageRecordset(DbRecordset* recordset) { m_pageRecordset = recordset; }
    QColor backColor() const { return m_backColor; }
    CControlLayout& layoutManager() { return m_layout; }

    static constexpr int kHelpTopicBase = 0x20000;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Run on every resize: the layout repositions its entries.
    virtual void OnResize(int width, int height);

    int m_subRecordId = 0;

private:
    CMyDaoRecordView* m_ownerView = nullptr;
    int m_recordReference = 0;
    QString m_caption;
    DbRecordset* m_pageRecordset = nullptr;
    QColor m_backColor = QColor(0xC0, 0xC0, 0xC0);
    int m_markKind = -1;
    int m_templateId = 0;
    bool m_setUp = false;
    bool m_holdsData = false;
    int m_tabMark = 0;
    bool m_commitAccepted = false;
    bool m_initDone = false;
    bool m_initFailed = false;
    QByteArray m_dlgInitData;
    CControlLayout m_layout;
};
