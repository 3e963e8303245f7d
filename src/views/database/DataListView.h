#pragma once

#include "database/BrowserCategories.h"
#include "database/BrowserClipboard.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/CommandTarget.h"
#include "ui/UpdatableView.h"

#include <QTableView>

#include <functional>

class CDataListModel;
class CMemorySet;
class CMyListCtrl;
class CTamrixDoc;
class QAbstractItemView;

// The record list of the database browser: the members of the category
// chosen in the tree, sortable by column (a second click reverses, the
// individuals' name column also switches the name order), opened in their
// record windows by a click (an open window only) or a double click.
// Records are copied for the tree's paste, removed from the category they
// are shown in, marked, deleted from the database and copied into the
// report lists of other windows.
//
// Guarantees:
// - Every command is a plain member (OnCommand, IsCommandEnabled) that
//   works without focus, timers or a running menu; the widget only routes
//   keys, clicks and the context menu to them.
// - An empty category shows one blank row; its rows cannot be opened,
//   copied or removed, and GetRowCount answers 0.
// - Removing and deleting take only the records shown in the list; a write
//   that fails changes nothing and is reported.
class CDataListView : public QTableView, public CUpdatableView, public CCommandTarget
{
    Q_OBJECT
public:
    using Confirmer = std::function<bool(const QString& text)>;

    // The first of the eleven column-width slots of the list in the
    // preferences' column-width table ("ColumnWidths").
    static constexpr int kWidthSlots[11] = {223, 224, 225, 226, 227, 228, 229, 230, 234, 235, 236};

    explicit CDataListView(CTamrixDoc& document, QWidget* parent = nullptr);

    CDataListModel* listModel() const { return m_model; }
    void LoadCategory(int code);
    // The record id of a row (the focused row when negative); -1 for none.
    // With ensureVisible the row is scrolled into view first.
    int GetRecordIdOfRow(int row, bool ensureVisible = false) const;
    // The text of a cell as the list shows it; empty while the list is
    // empty.
    QString GetDispInfo(int row, int column) const;
    // "T" for a marked record, else "F"; in the possible-duplicates list
    // followed by "D" on a group's first row, else "N".
    QString GetRowKind(int row) const;
    // The rows the control has: 0 while the category is empty.
    int GetRowCount() const;
    bool IsEmpty() const;
    // The caption of the browser window: database, browser, the category's
    // name and its records. The name is kept for later refreshes.
    void UpdateCaption(const QString& name);
    QString Caption() const { return m_caption; }
    // Clears the selected and focused state of every selected row of the
    // list but the given one.
    static void DeselectAllExcept(QAbstractItemView* list, int row);
    // Lets go of the category's recordset when it is this one (the
    // document is about to replace its list): the category is read again.
    void ReleaseRecordset(CMemorySet* recordset);
    // The list's view becomes active (or stops being so): unless a message
    // box or a picker is running, its database becomes the active one and,
    // unless the focus comes from the browser's tree (the view deactivated),
    // the category is read again.
    void OnActivateView(bool activating, QWidget* deactivated);

    // The view kind, record, page and sub-record a row opens; false when the
    // row opens nothing.
    bool TargetOfRow(int row, int* viewKind, int* recordId, int* page, int* subRecord) const;
    // Opens the record of a row: a single click only uses an open window, a
    // double click creates and activates it. The window is sent to the
    // record through its GoToRecord(int, int) slot. A row of the history
    // replays its entry; a double click on a list of the list of lists
    // selects that list in the tree.
    QWidget* OpenRecordOfRow(int row, bool doubleClick);
    // The empty list of a whole record kind, opened (a double click, Enter):
    // the kind's record window, which starts on a new record when the
    // table has none. None for other categories.
    QWidget* OpenEmptyKind();
    // The selected rows, in row order (none while the list is empty).
    QList<int> SelectedRows() const;

    // First, last, next or previous row (kCmdFirstRecord ... kCmdPreviousRecord): the
    // new row is selected, focused and previewed; without extend every
    // other row is deselected, with it the selection grows, or shrinks when
    // the new row was already selected.
    void MoveToRow(int command, bool extend);

    // Copy: the selected records become the copies the tree pastes.
    bool CopySelection();
    // Copy, then remove the copies from the category.
    bool CutSelection();
    bool CanCopy() const;
    bool CanCut() const { return CanRemove(); }
    // Adds the copies to the category shown (only those it lacks; the rows
    // of the pasted records are selected). Offered while the copies are of
    // the category's type, were not removed, and the category takes records.
    bool CanPaste() const;
    bool PasteCopies();
    // One step back: a cut or removal is pasted back, a paste is removed
    // again. Lost when another category is shown.
    bool CanUndo() const { return m_lastOperation > 0 && GetOptionsDoc().Editing != 1; }
    bool UndoLast();
    int LastOperation() const { return m_lastOperation; }
    // Removes the selected records from the category (never more than the
    // selection; nothing without one). Flag and role categories ask first.
    bool RemoveSelection();
    bool CanRemove() const;
    // Takes the copies out of the category shown; false (nothing changed)
    // when the change failed.
    bool RemoveCopiedFromCategory();
    const CopiedRecords& Copies() const { return m_copies; }
    bool CopiesRemoved() const { return m_lastOperation == 3; }
    // Leaves one row of each selected record where the category holds it
    // several times; the number of rows removed, -1 when the change failed
    // (nothing removed).
    int RemoveDuplicateRows();
    // Toggles the mark of the focused individual.
    bool ToggleMark();
    // Marks (mode 1) or unmarks (mode 2) every record of the category.
    int MarkAll(int mode);
    // Deletes records from the database with all that hangs on them, after
    // a warning: the selected rows' records, with or without the focus;
    // nothing without a selection. The number deleted; -1 when refused,
    // failed or nothing was selected (nothing deleted).
    bool CanDeleteRecords() const;
    int DeleteRecords();
    // Deletes the records of a [Ref Type] letter from the database; the
    // number deleted, -1 when the deletion failed and nothing was deleted.
    int DeleteRecordByType(const QString& letter, const QList<int>& ids);
    // The question DeleteRecords asks, and the menu text of the command.
    QString DeleteRecordsQuestion() const;
    QString DeleteRecordsCommandText() const;
    // Appends the selected rows (all when none is selected) to a report list
    // of another window, before its new-record row; records it holds
    // already are skipped. The number of rows added.
    int CopySelectionToList(CMyListCtrl* target);
    // The rows such a copy takes (one per record) and the value each
    // travels as: the record id, a folder's list as -(list id) - 111.
    QList<int> RowsToCopy() const;
    int CopyValueOfRow(int row) const;
    void SetConfirmer(Confirmer confirmer) { m_confirmer = std::move(confirmer); }

    bool IsCommandEnabled(int command) override;
    bool OnCommand(int command) override;

    // The widths of the columns for the category's type from their slots;
    // a column-divider drag stores the dragged width in its slot.
    void ApplyColumnWidths();
    void OnColumnResized(int column, int width);

    void OnUpdate(QObject* sender, int hint, QObject* object) override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // A close sent to the list alone is swallowed.
    void closeEvent(QCloseEvent* event) override;

signals:
    // The category's contents changed (the tree's counts follow).
    void categoryChanged(int code);
    void copiesChanged();
    void captionChanged(const QString& caption);
    // A double click on a list of the list of lists.
    void userListChosen(int listId);

private:
    bool Confirm(const QString& question, bool warning);
    void SelectRecords(const QList<ListMember>& members);
    void AfterChange();
    bool HasRows() const;
    QString CategoryLetter() const;
    void SetSlotWidth(int slot, int width);

    CTamrixDoc& m_document;
    CDataListModel* m_model = nullptr;
    CopiedRecords m_copies;
    int m_lastOperation = 0;
    QList<ListMember> m_pasted; // what the last paste added, for its undo
    Confirmer m_confirmer;
    QString m_captionName;
    QString m_caption;
    bool m_layingOut = false; // column widths set by the list, not dragged
};
