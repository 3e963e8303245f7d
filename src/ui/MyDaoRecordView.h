#pragma once

#include "database/PickerFilters.h"
#include "ui/CommandTarget.h"
#include "ui/ControlLayout.h"
#include "ui/UpdatableView.h"
#include "ui/PageHost.h"
#include "ui/controls/MyRichEditCtrl.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

class CIDNameSet;
class CMyPage;
class CPickDialog;
class DbRecordset;

class CMySheet;
class CTamrixDoc;
class CViewButton;
class QLineEdit;

// What a record view asks of the window that hosts it (the main frame): set
// by the shell at start-up; each is optional, and a view without them works
// on its own (tests, pictures).
struct RecordViewHost
{
    // Replace the view's window by a new one in place (display preferences or
    // the user-interface language changed).
    std::function<void(QWidget* view, int hint)> recreateView;
    // The New and Delete buttons follow the kind of the active view.
    std::function<void(int viewKind)> setNewDeleteButtons;
    // A move from one record to another, for the navigation history; the
    // page index is the page the move left, the page reached is the view's
    // active page.
    std::function<void(QWidget* view, int fromId, int fromSubId, int toId, int toSubId, int pageIndex)> addHistoryEntry;
    // A jump from one record window to another, for the navigation history:
    // where the user was (the window, its record, item and page) and the
    // window reached, on its record and item and its active page.
    std::function<void(QWidget* fromView, int fromId, int fromSubId, int fromPage, QWidget* toView, int toId, int toSubId)>
        addJump;
    // Whether the view's frame is the active child window.
    std::function<bool(const QWidget* view)> isActiveChild;
    // How many child windows are open.
    std::function<int()> countChildFrames;
    // The page whose record the properties window follows; a page going away.
    std::function<void(CMyPage* page)> showPageProperties;
    std::function<void(CMyPage* page)> clearPropertiesPage;
    // Opens a help topic by its number.
    std::function<void(int topic)> showHelpTopic;
    // The background colour the preferences give windows of a view kind;
    // an invalid colour when they give none.
    std::function<QColor(int viewKind)> backColourOf;
};
RecordViewHost& TheRecordViewHost();

// The base of every record editor: one record of one table at a time, kept in
// edit mode while it is shown, under a header band with its number and name
// and a browse-list button, above a sheet of property pages; a browse list of
// record ids that First, Previous, Next and Last walk; and every move, new
// record, delete, deactivation and close saves the shown record first.
//
// Derived views give OnGetRecordset, their pages (added to sheet() in their
// constructor) and SaveRecord; the base does the rest.
//
// Guarantees:
// - No move, new record, delete or close happens while SaveRecord answers
//   false; the record, its pages and what the user typed stay as they were.
// - A record that cannot be put into edit mode is reported and shown
//   read-only; the view never jumps to another record or a new blank one on
//   its own.
// - The browse cursor is -1 or an index of the browse ids; Next, Previous,
//   First and Last never leave the browse list while one is active.
// - Saving a new record that fails leaves it being added, with its typed
//   values, and answers false; an engine error is never taken as success.
class CMyDaoRecordView : public QWidget, public CUpdatableView, public CCommandTarget, public CPageHost
{
    Q_OBJECT

public:
    // Update hint bits the base handles.
    enum : int {
        kHintRecreate = 0x809C,
        kHintCounts = 0x20,
        kHintDatabaseClosing = 0x4000,
        kHintMarks = 0x10000,
    };

    explicit CMyDaoRecordView(CTamrixDoc* document, int viewKind, QWidget* parent = nullptr);
    ~CMyDaoRecordView() override;

    // --- What derived views give -------------------------------------------
    // The recordset the view shows; none for views without a table.
    virtual CIDNameSet* OnGetRecordset() { return nullptr; }
    // Saves the pages and the record; true when the user may leave it. The
    // base answers false: a view that does not save never moves.
    virtual bool SaveRecord();
    // Deletes a record and what refers to it; the number of rows removed,
    // -1 when it failed (the reason was shown).
    virtual int DeleteRecordWithLinks(int id);

    // --- Records -------------------------------------------------------------
    // Once, after the derived view is complete: sheet, fonts, first record.
    virtual void OnInitialUpdate();
    virtual bool GoToRecord(int id, bool quiet);
    virtual void RefreshHeader();
    virtual bool CommitNewRecord();
    virtual bool ShowRecord();
    virtual void RefreshRecordset();
    // With save false refreshes the header first; then the data exchange of
    // the view's own controls.
    virtual bool TransferData(bool save);
    virtual void RegisterLayout() {}
    // Places the header band: the browse-list button 10 pixels from the
    // right edge, the name field up to it, and the derived view's bottom-row
    // controls (by id) 10 pixels above the bottom edge.
    void LayoutHeader();
    virtual void CancelRecord();
    virtual void OnTabIconChanged(int /*index*/) {}
    virtual void OnPageLeft(CMyPage* /*page*/) {}
    virtual bool PrepareClose();
    virtual void OnPageChanged(int /*a*/, int /*b*/) {}
    virtual void ClearBrowseList();
    virtual void UpdateCaption(bool withCount);
    // The string naming the view's kind in its caption; 0 for none. Views
    // whose word depends on their document (export, import) answer here.
    virtual int KindCaptionString() const;
    virtual void HighlightRecordNumber(bool on);
    virtual void SetFrameTitle(const QString& text);
    // The page that the program's record locators number n (its place among
    // all the pages a view of this kind has): the sheet's n-th page, unless
    // the view shows only some of its pages or in another order. None for
    // a number the view has no page of.
    virtual CMyPage* PageOfNumber(int number) const;

    // The shown record's [ID]; 0 when none or a new one is being added.
    int GetShownID();
    bool IsAddingRecord();
    // What the shared tabs ask of their host: the shown record's id and the
    // database of the view's table.
    int HostRecordId() override { return GetShownID(); }
    DbDatabase* HostDatabase() override;
    // The shown record could not be put into edit mode: it is read-only.
    bool isRecordReadOnly() const { return m_recordReadOnly; }
    // Whether the view is inside the one change of SaveShownRecord: a page
    // saved then only takes what was typed, and writes its rows in
    // WritePendingRows; saved at another time it writes them at once.
    bool IsSavingShownRecord() const { return m_savingShown; }

    // --- Commands --------------------------------------------------------------
    // First, Last, Next and Previous; true when the move was made.
    bool OnMove(int command);
    // Saves what was typed (a new record being added too); then a new
    // record, with the cursor in its first field. A new record left blank
    // is the one asked for: it stays, with the cursor put in it.
    bool OnRecordNew();
    // Puts the cursor in the first field of the active page a new record
    // is typed into.
    virtual void FocusFirstField();
    void OnRecordDelete();
    // Drops the shown record's changes.
    void OnRecordCancel();
    // Runs one of the commands above; false when it is not the view's or
    // is disabled.
    bool OnCommand(int command) override;
    bool IsCommandEnabled(int command) override;
    // The command's menu text (New and Delete name the record kind).
    QString CommandText(int command) const;
    // The text the menus show for a command while this view is active;
    // empty where the menu keeps its own text. The base gives the texts of
    // the focused control's commands and of the page commands.
    QString CommandLabel(int command) override;
    // The words of the view's kind of record, from its row of the record-kind
    // registry: one record's kind in running text (its name where it has no
    // such word), and the prompts of its New and Delete commands; 0 for none.
    int kindNameString() const;
    int newCommandString() const;
    int deleteCommandString() const;
    // The view's own menu text of one of the frame's commands (a string id
    // of the language files), which CommandLabel gives before the base's.
    void SetCommandLabel(int command, int stringId) { m_commandLabels.insert(command, stringId); }

    // --- Browse list -----------------------------------------------------------
    void SetBrowseList(CIDNameSet* recordset);
    // The same from a list of ids (what a picker or list hands over).
    void SetBrowseIds(const QList<int>& ids);
    // Runs a picker over the browse list (button 2048): the picker gets the
    // list, the shown record and the saved filter; a list it hands back
    // (kPickList) becomes the browse list and the document's browse list of
    // the view's kind, kPickClear ends the list, Cancel changes nothing; the
    // record chosen is shown. The picker's result; 0 when the shown record
    // could not be saved (the picker is then not run). The runner runs the
    // picker modally (DoModal when none is given).
    using PickerRunner = std::function<int(CPickDialog& picker)>;
    int EditBrowseList(CPickDialog& picker, const PickerRunner& run = {});
    const QList<int>& browseIds() const { return m_browseIDs; }
    bool isBrowseActive() const { return m_browseActive; }
    int browseCursor() const { return m_browseCursor; }

    // --- Activation, hints, colours --------------------------------------------
    // Activation makes the view's database the active one and, unless a
    // picker or the font dialog is open, refreshes and shows the record;
    // deactivation saves it (a refusal does not stop it; the record is then
    // not reloaded on the next activation, so what was typed stays to be
    // mended). A view that is not set up yet, or has closed, does neither.
    void OnActivateView(bool activating);
    void OnUpdate(QObject* sender, int hint, QObject* object) override;
    // An options window goes with the family file it was made for.
    void CloseWithDatabase();
    // The view's colour: the record kind's colour darkened by the
    // preferences' shading amount (as it is on a palette display; the
    // button face with colours off). Flag bit 0 darkens the background by a
    // further 40 per channel. The sheet gets the colour as given.
    void SetBackColor(const QColor& colour, int flags);
    QColor backColor() const { return m_backColor; }
    // What the background is painted with.
    QColor brushColor() const { return m_brushColor; }
    int colorFlags() const { return m_colorFlags; }
    CMyRichEditCtrl* GetActiveRichEdit() const { return m_activeRichEdit; }
    // The citation data-item code of the active rich edit; -1 when none.
    int citationItemCode() const { return m_citationItemCode; }
    // Cites a source for an item of the shown record; the citation's id.
    int AddCitation(int code, int ind1, int ind2, int ind3, int item, bool force);
    // Opens the research target of a record; the target's id, 0 when none.
    int OpenResearch(int kind, int mainId, int subId);
    void SetActiveRichEdit(CMyRichEditCtrl* control);
    void ReleaseActiveRichEdit();

    // --- Parts -------------------------------------------------------------------
    CMySheet* sheet() const { return m_sheet; }
    CTamrixDoc* database() const { return m_database; }
    int viewKind() const { return m_viewKind; }
    bool isInitialised() const { return m_initialised; }
    bool isRecordShown() const { return m_recordShown; }
    QLineEdit* numberField() const { return m_numberField; }
    QLineEdit* nameField() const { return m_nameField; }
    CViewButton* browseButton() const { return m_browseButton; }
    QWidget* headerBand() const { return m_header; }
    QString frameTitle() const { return m_frameTitle; }
    CControlLayout& layoutManager() { return m_layout; }

    // The header's look-ups: the text of the number field, and of the name
    // field, when the user changed it and left the field, is handed to the
    // look-up (the view goes to the record it names, or says there is none).
    // Enter in the number field then no longer moves by itself, and the name
    // field becomes editable. A look-up left empty changes nothing of its
    // field.
    using HeaderLookup = std::function<void(const QString& typed)>;
    void SetHeaderLookups(const HeaderLookup& byNumber, const HeaderLookup& byName);
    void SetFullSheet(bool fullSheet) { m_fullSheet = fullSheet; }
    void SetOptionsView(bool optionsView) { m_optionsView = optionsView; }

signals:
    // The shown record changed (another record, a new one, or none).
    void recordShown(int id);
    // The user pressed the browse-list button.
    void browseListRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The pages of the sheet, each asked to save: false at the first refusal.
    bool SavePages();
    // Writes the shown record (after the pages saved): an unchanged new
    // record is dropped, an unchanged edit cancelled, anything else updated
    // as one all-or-nothing change. False with the reason shown.
    bool WriteRecord();

    // --- The save in named steps -------------------------------------------
    // Saves the shown record of a view that edits one row of its table:
    // nothing to do while the row is not in edit; the controls go into the
    // row; a new record the view drops goes unwritten (DropsNewRecord); then,
    // as one all-or-nothing change, the pages save, the rows they hold are
    // written (WritePendingRows, while the row is still in edit) and the
    // record is written. When the change fails, the pages hold their rows
    // again (PendingRowsLost), what the pages hold goes back into the row
    // (RestoreFailedEdit) and the user stays on the record; after it, the
    // pages forget what they wrote (PendingRowsWritten). The three pending
    // steps ask every page of the sheet unless a view says otherwise. A
    // view without a table of its own saves its pages alone that way.
    bool SaveShownRecord();
    virtual bool DropsNewRecord() { return false; }
    virtual bool WritePendingRows();
    virtual void PendingRowsWritten();
    virtual void PendingRowsLost();
    // A failed save may have ended the row's edit: the row is edited again
    // from what is stored, and what was typed (the row as the save began,
    // then what the controls hold) goes back into it, so nothing typed is
    // lost and all of it is written by the next save.
    virtual void RestoreFailedEdit();

    QHash<int, int> m_commandLabels;

private:
    // Every field of the row as the members hold it; none without a row.
    static QVariantList FieldValuesOf(const DbRecordset& recordset);
    void BuildHeader();
    // The navigation state of the recordset at the shown record.
    void ReadScrollState(CIDNameSet* recordset);
    bool MoveRecordset(int command);
    void ActivatePage(int index);
    void StartNewRecord();
    void SetPagesReadOnly(bool readOnly);

    CTamrixDoc* m_database = nullptr;
    int m_viewKind = 0;
    QColor m_backColor;
    QColor m_brushColor;
    int m_colorFlags = 0;
    CMySheet* m_sheet = nullptr;
    QWidget* m_header = nullptr;
    QLineEdit* m_numberField = nullptr;
    QLineEdit* m_nameField = nullptr;
    CViewButton* m_browseButton = nullptr;
    bool m_recordShown = false;
    bool m_optionsView = false;
    bool m_fullSheet = false;
    QList<int> m_browseIDs;
    QList<int> m_listedIDs;
    bool m_browseActive = false;
    int m_browseCursor = -1;
    bool m_savedFilterPresent = false;
    PickFilter m_savedFilter;
    bool m_initialised = false;
    bool m_closed = false;
    bool m_leftUnsaved = false; // the last deactivation could not save the record
    bool m_leaving = false;     // the deactivation is saving the record
    long m_knownRecordCount = 0;
    bool m_nextPossible = false;
    bool m_lastPossible = false;
    bool m_backwardPossible = false;
    bool m_recordReadOnly = false;
    bool m_savingShown = false;
    QVariantList m_typedRow; // the row as typed, while SaveShownRecord runs
    bool m_typedAdding = false; // ... and it was a new record
    QPointer<CMyRichEditCtrl> m_activeRichEdit;
    int m_citationItemCode = -1;
    QString m_frameTitle;
    CControlLayout m_layout;
};
