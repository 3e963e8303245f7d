#pragma once

#include "database/BrowserClipboard.h"
#include "model/MemorySet.h"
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
// The questions it asks (the paste dialog, confirmations, messages) go
// through seams that tests replace.
class CDataTreeView : public QTreeWidget, public CUpdatableView
{
    Q_OBJECT
public:
    enum : int { kCodeRole = Qt::UserRole, kNameRole = Qt::UserRole + 1 };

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
    // Relabels the categories, the lists and the marked records with fresh
    // counts.
    void RefreshCounts();
    // The user lists again, from [Lists].
    void RebuildLists();
    // Finds or makes the item of a special list (41-49) under the special
    // lists, in code order, labelled with its count; shows the list again
    // when the item is the selected one, else selects it when asked. The
    // item; none for other codes.
    QTreeWidgetItem* RefreshCategoryItem(int code, bool select);
    // The rows of a query become the document's query results (row numbers
    // from 1), shown and selected.
    void SetQueryResults(int recordType, const QList<CMemorySet::Row>& rows);
    // The properties of the selected user list (name, description); false
    // when none is selected or the dialog was cancelled.
    bool ShowListProperties();
    using PropertiesRunner = std::function<int(QDialog& dialog)>;
    void SetPropertiesRunner(PropertiesRunner runner) { m_propertiesRunner = std::move(runner); }

    // Dragging an item onto another: what may be dragged, where it may be
    // dropped, and the drop itself (a copy of the item pasted onto the
    // target, through the paste dialog).
    static bool CanDragCode(int code);
    bool CanDropCode(int sourceCode, int targetCode);
    bool DropCode(int sourceCode, int targetCode);

    // The copies of the record list are the paste source when the tree's
    // clipboard is empty.
    void SetListCopies(const CopiedRecords* copies, bool removed);
    void SetPasteAsker(PasteAsker asker) { m_pasteAsker = std::move(asker); }
    void SetConfirmer(Confirmer confirmer) { m_confirmer = std::move(confirmer); }
    void SetMessenger(Messenger messenger) { m_messenger = std::move(messenger); }

    // Commands on the selected item; false when not applicable or refused.
    bool CanCopy() const;
    bool CanCut() const;
    bool CanPaste();
    bool CopySelected();
    bool CutSelected();
    bool DeleteSelected();
    bool PasteOnSelected();
    bool PasteOn(int targetCode);
    bool UndoLast();
    bool NewList();
    bool RenameSelected(const QString& name);
    // Deletes a cut or deleted list for good.
    void CommitPendingDelete();
    // A browse list (code 51 to 63) changed: its item under the browse lists
    // shows the new count, is added when the list has rows and removed when
    // it has none; a selected one shows its rows again.
    void RefreshBrowseListItem(int code);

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

private:
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, int code, const QString& name, int count);
    void SetItemCount(QTreeWidgetItem* item, int count);
    void AddLookupItems();
    void AddObjectives(QTreeWidgetItem* parent, int parentId, int depth);
    bool IsReadOnly() const;
    bool IsUserList(int code) const;
    void AfterListChange(int selectCode);
    void Report(const QString& text);

    CTamrixDoc& m_document;
    CBrowserClipboard m_clipboard;
    const CopiedRecords* m_listCopies = nullptr;
    bool m_listCopiesRemoved = false;
    bool m_built = false;
    PasteAsker m_pasteAsker;
    Confirmer m_confirmer;
    Messenger m_messenger;
    PropertiesRunner m_propertiesRunner;
};
