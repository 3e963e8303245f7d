#pragma once

#include "database/BrowserClipboard.h"
#include "prefs/OptionsDoc.h"
#include "ui/UpdatableView.h"

#include <QTableView>

#include <functional>

class CDataListModel;
class CTamrixDoc;

// The record list of the database browser: the members of the category
// chosen in the tree, sortable by column (a second click reverses, the
// individuals' name column also switches the name order), opened in their
// record windows by a click (an open window only) or a double click.
// Records are copied for the tree's paste, removed from the category they
// are shown in, and marked.
class CDataListView : public QTableView, public CUpdatableView
{
    Q_OBJECT
public:
    using Confirmer = std::function<bool(const QString& text)>;

    explicit CDataListView(CTamrixDoc& document, QWidget* parent = nullptr);

    CDataListModel* listModel() const { return m_model; }
    void LoadCategory(int code);
    // The record id of a row (the current row when negative); -1 for none.
    int GetRecordIdOfRow(int row) const;
    // The view kind, record, page and sub-record a row opens; false when the
    // row opens nothing.
    bool TargetOfRow(int row, int* viewKind, int* recordId, int* page, int* subRecord) const;
    // Opens the record of a row: a single click only uses an open window, a
    // double click creates and activates it. The window is sent to the
    // record through its GoToRecord(int, int) slot.
    QWidget* OpenRecordOfRow(int row, bool doubleClick);
    // The selected rows, in row order (none while the list is empty).
    QList<int> SelectedRows() const;

    // Copy: the selected records become the copies the tree pastes.
    bool CopySelection();
    // Copy, then remove the copies from the category.
    bool CutSelection();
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
    const CopiedRecords& Copies() const { return m_copies; }
    bool CopiesRemoved() const { return m_lastOperation == 3; }
    // Marks (mode 1) or unmarks (mode 2) every record of the category.
    int MarkAll(int mode);
    // Deletes the selected records from the database with all that hangs on
    // them, after a warning (never more than the selection; nothing without
    // one). The number deleted; -1 when refused or failed (nothing deleted).
    bool CanDeleteRecords() const;
    int DeleteRecords();
    // The question DeleteRecords asks, and the menu text of the command.
    QString DeleteRecordsQuestion() const;
    QString DeleteRecordsCommandText() const;
    void SetConfirmer(Confirmer confirmer) { m_confirmer = std::move(confirmer); }

    void OnUpdate(QObject* sender, int hint, QObject* object) override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

signals:
    // The category's contents changed (the tree's counts follow).
    void categoryChanged(int code);
    void copiesChanged();

private:
    bool Confirm(const QString& question, bool warning);
    void SelectRecords(const QList<ListMember>& members);
    void AfterChange();

    CTamrixDoc& m_document;
    CDataListModel* m_model = nullptr;
    CopiedRecords m_copies;
    int m_lastOperation = 0;
    QList<ListMember> m_pasted; // what the last paste added, for its undo
    Confirmer m_confirmer;
};
