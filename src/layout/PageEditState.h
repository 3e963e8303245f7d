// The selection of a page view and its one level of undo, as plain rules:
// selecting (each object once), selecting within a rectangle, selecting the
// objects linked to one, deleting (objects are hidden with their size and
// position kept, so that undo shows them again), undoing a delete, a move or
// a resize, and purging the hidden objects before a document is saved.
//
// Guarantees:
//   * An object is in the selection at most once.
//   * Select all and the rectangle never pick hidden objects or objects the
//     hit tests skip.
//   * Delete, undo, undo, undo: hidden, shown, hidden, shown, exactly as
//     they were; every such change marks the document modified.
//   * Purging removes every hidden object for good and clears the links of
//     the remaining objects to them, so no output and no file holds them.
#pragma once

#include "layout/PageRect.h"

#include <QList>
#include <QPoint>

class CDrawObj;
class CGenDoc;

class CPageEditState
{
public:
    enum UndoKind : int { kUndoNone = 0, kUndoDeleted = 1, kUndoRestored = 2, kUndoResized = 3, kUndoMoved = 4 };

    const QList<CDrawObj*>& Selection() const { return m_selection; }
    bool IsSelected(const CDrawObj* object) const;
    // Without add the selection is emptied first; an object already there
    // stays once. False when nothing was added.
    bool Select(CDrawObj* object, bool add);
    void Deselect(CDrawObj* object);
    void ClearSelection() { m_selection.clear(); }
    // Every object that is not hidden (or every object with hidden ones).
    void SelectAll(const CGenDoc& document, bool includeHidden = false);
    // Objects that meet the rectangle (page units of the page).
    void SelectWithinRect(const CGenDoc& document, const PageRect& rect, int page, bool add);
    // Adds the objects linked to the owner; clears the owner's has-linked
    // flag when there is none.
    bool SelectLinked(const CGenDoc& document, CDrawObj* owner);
    // Forgets an object taken out of the document.
    void Forget(const CDrawObj* object);

    // Hides the selection with undo kind 1; false when nothing was hidden.
    bool DeleteSelection(CGenDoc& document);
    bool CanUndo() const;
    // Undoes the last delete, move or resize (a second undo redoes it).
    void Undo(CGenDoc& document);
    // What the pointer tool records when it starts a move or a resize, and
    // what the placing tools record for a new object (undo hides it).
    void RecordMove(CDrawObj* object);
    void RecordResize(CDrawObj* object, int handle);
    void RecordPlaced(CDrawObj* object);
    // Nothing to undo any more (the document was saved or replaced).
    void ClearUndo();

    static void HideObject(CDrawObj& object);
    static void ShowObject(CDrawObj& object);
    // Removes and deletes every hidden object; the count removed.
    static int PurgeHidden(CGenDoc& document);

    int UndoKind() const { return m_nUndoKind; }
    const QList<CDrawObj*>& UndoList() const { return m_undoList; }

private:
    QList<CDrawObj*> m_selection;
    QList<CDrawObj*> m_undoList;
    int m_nUndoKind = kUndoNone;
    PageRect m_undoRect;
    int m_nUndoHandle = 0;
    QPoint m_undoHandlePoint;
};
