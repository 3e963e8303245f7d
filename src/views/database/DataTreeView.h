#pragma once

#include "database/BrowserClipboard.h"
#include "model/MemorySet.h"
#include "ui/Commands.h"
#include "ui/CommandTarget.h"
#include "ui/UpdatableView.h"

#include <QTreeWidget>

#include <functional>

class CTamrixDoc;
class QDialog;
struct CopiedRecords;

// The category tree of the database browser: the records by type with their
// counts, the user lists (in folders by type), the special and browse lists,
// the marked records, the flags and role kinds, and the project objectives.
// Each item carries its category code (BrowserCategories.h). Selecting an
// item shows its members in the record list; the user-list commands and the
// clipboard work on the selected item through CBrowserClipboard.
//
// The tree is built once and afterwards only patched: items are relabelled
// with fresh counts, inserted in order or deleted by the refresh members and
// the clipboard commands.
//
// The questions it asks (the paste dialog, confirmations, messages) go
// through seams that tests replace.
class CDataTreeView : public QTreeWidget, public CUpdatableView, public CCommandTarget
{
    Q_OBJECT
public:
    enum : int { kCodeRole = Qt::UserRole, kNameRole = Qt::UserRole + 1, kImageRole = Qt::UserRole + 2 };

    // The paste dialog: given the plan, answers false for Cancel, else the
    // operation and the name.
    using PasteAsker = std::function<bool(const CBrowserClipboard::PastePlan& plan, int* operation, QString* name)>;
    using Confirmer = std::function<bool(const QString& text)>;
    using Messenger = std::function<void(const QString& text)>;

    explicit CDataTreeView(CTamrixDoc& document, QWidget* parent = nullptr);
    ~CDataTreeView() override;

    // Builds the tree and selects the category last shown ("LastList"), else
    // the individuals.
    void Build();
    CTamrixDoc& document() const { return m_document; }
    CBrowserClipboard& clipboard() { return m_clipboard; }

    int GetSelectedData() const;
    QTreeWidgetItem* FindItemByCode(int code) const;
    bool SelectCode(int code);
    bool SelectUserList(int listId);
    // Selects the first item whose label without its count equals the text
    // (without case), looking under the Lists item, then the special lists,
    // then the records, then everywhere; false when none does.
    bool SelectItemByText(const QString& text);
    // The code becomes "LastList" and the record list shows it.
    void ShowCategory(int code);

    // The child of parent with the code: relabelled with its name and the
    // count when count is 0 or more (-1 leaves the label), or made after the
    // last child whose code is below it, so that such children stay in
    // ascending code order.
    QTreeWidgetItem* FindOrAddCodeItem(int code, QTreeWidgetItem* parent, int count);
    // Finds or makes the item of a special list (41-49) under the special
    // lists, in code order, labelled with its count; shows the list again
    // when the item is the selected one, else selects it when asked. The
    // item; none for other codes.
    QTreeWidgetItem* RefreshCategoryItem(int code, bool select);
    // The rows of a query become the document's query results (row numbers
    // from 1), shown and selected.
    void SetQueryResults(int recordType, const QList<CMemorySet::Row>& rows);
    // A browse list (code 51 to 63) changed: its item under the browse lists
    // shows the new count, is added when the list has rows and removed when
    // it has none; a selected one shows its rows again.
    void RefreshBrowseListItem(int code);
    // The flag and role-kind items again: all four groups for kind below 1,
    // else the group of that code (26, 28, 31 or 38).
    void RebuildLookupItems(int kind);
    // The thirteen record categories with fresh counts (the list shown again
    // when its type's count changed), then the list counts.
    void RefreshCategoryCounts();
    // The Lists item and its folders with fresh counts.
    void RefreshListCounts();
    // The user lists again from [Lists], in folders by type, with counts.
    void RebuildLists();
    // The marked-records items with fresh counts (made when missing).
    void RefreshMarkedItems();
    // The item of the code shows the count (none when 0).
    void SetItemCount(int code, int count);
    // The text of a command that names the selection: new list (32771) and
    // delete list (32774); empty for others.
    QString GetCommandText(int commandId) const;

    // The properties of the selected user list (name, description); false
    // when none is selected or the dialog was cancelled.
    bool ShowListProperties();
    using PropertiesRunner = std::function<int(QDialog& dialog)>;
    void SetPropertiesRunner(PropertiesRunner runner) { m_propertiesRunner = std::move(runner); }

    // Dragging an item onto another: what may be dragged, where it may be
    // dropped, and the drop itself (a copy of the item pasted onto the
    // target, through the paste dialog).
    static bool CanDragCode(int code);
    // Whether the dragged item (while a drag is on), else the paste source,
    // may be dropped onto the target.
    bool CanDropOn(int targetCode);
    bool CanDropCode(int sourceCode, int targetCode);
    bool DropCode(int sourceCode, int targetCode);

    // The copies of the record list are the paste source when the tree's
    // clipboard is empty.
    void SetListCopies(const CopiedRecords* copies, bool removed);
    // The record list copied rows: a list cut or deleted here goes for good
    // and the tree's clipboard is emptied, so that a paste takes the rows;
    // rows of the list of lists copy the first of their lists here instead.
    void OnListCopied(const CopiedRecords* copies, bool removed);
    void SetPasteAsker(PasteAsker asker) { m_pasteAsker = std::move(asker); }
    void SetConfirmer(Confirmer confirmer) { m_confirmer = std::move(confirmer); }
    void SetMessenger(Messenger messenger) { m_messenger = std::move(messenger); }

    // Commands on the selected item; false when not applicable or refused.
    bool CanCopy() const;
    bool CanCut() const;
    bool CanPaste();
    bool CanUndo() const;
    void CopyItem(QTreeWidgetItem* item);
    bool CopySelected();
    bool CutSelected();
    bool DeleteSelected();
    bool PasteOnSelected();
    // The paste engine: the clipboard (else the record list's copies)
    // combined with the target through the paste dialog.
    bool PasteOnItem(QTreeWidgetItem* target);
    bool UndoLast();
    bool NewList();
    bool RenameSelected(const QString& name);
    // Starts editing the selected user list's label (others refuse); the
    // edited text renames the list when the editor commits it (Return, or
    // leaving it), Escape leaves the list as it was.
    bool EditSelectedLabel();
    // Deletes a cut or deleted list for good.
    void CommitPendingDelete();

    // The tree's commands (kCmd...) on the selected item.
    bool IsCommandEnabled(int command) override;
    bool OnCommand(int command) override;

    void OnUpdate(QObject* sender, int hint, QObject* object) override;

signals:
    void categorySelected(int code);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, int code, const QString& name, int count);
    // Sets the label only when it differs; whether it did.
    bool SetLabel(QTreeWidgetItem* item, const QString& name, int count);
    void AddObjectives(QTreeWidgetItem* parent, int parentId, int depth);
    bool IsReadOnly() const;
    bool IsUserList(int code) const;
    // The record-type letter of the selection for a new list.
    QString SelectedTypeLetter() const;
    void AfterListChange(int selectCode);
    void Report(const QString& text);
    // Renames the user list of the code and relabels its item; false with
    // the refusal reported when the name is taken.
    bool RenameListItem(int code, const QString& name);
    // The item of a label edit that ended shows its name and count again
    // and is no longer editable.
    void EndLabelEdit(int code);
    // The marked records of a marked-records code, 0 without a list.
    int MarkedCount(int code) const;

    CTamrixDoc& m_document;
    CBrowserClipboard m_clipboard;
    const CopiedRecords* m_listCopies = nullptr;
    bool m_listCopiesRemoved = false;
    bool m_built = false;
    int m_dragCode = 0; // the dragged item's code while a drag is on
    int m_editCode = 0; // the user list whose label is being edited
    PasteAsker m_pasteAsker;
    Confirmer m_confirmer;
    Messenger m_messenger;
    PropertiesRunner m_propertiesRunner;
};
