/*
 * Tracks which objects are selected and remembers one edit that can be undone and then redone.
 * Both lists hold plain pointers to objects the document owns, so Forget has to be called for an
 * object that goes away elsewhere. Deleting only hides objects and notes them in the undo list;
 * PurgeHidden is the step that really removes them. Undo turns its record into the opposite one
 * each time, so repeated calls switch between two states.
 */
#include "layout/PageEditState.h"

#include "layout/DrawObj.h"
#include "layout/GenDoc.h"
#include "layout/LayoutGroup.h"

bool CPageEditState::IsSelected(const CDrawObj* object) const
{
    return object && m_selection.contains(object);
}

// Returns true only when the object was newly appended. A null object with add false simply clears
// the selection.
bool CPageEditState::Select(CDrawObj* object, bool add)
{
    if (!add)
        m_selection.clear();
    if (!object || m_selection.contains(object))
        return false;
    m_selection.append(object);
    return true;
}

void CPageEditState::Deselect(CDrawObj* object)
{
    m_selection.removeAll(object);
}

void CPageEditState::SelectAll(const CGenDoc& document, bool includeHidden)
{
    for (CDrawObj* object : document.GetObjects()) {
        if (includeHidden || !object->IsHidden())
            Select(object, true);
    }
}

// Unlike SelectAll, this also passes over objects flagged kNoHitTest.
void CPageEditState::SelectWithinRect(const CGenDoc& document, const PageRect& rect, int page, bool add)
{
    if (!add)
        m_selection.clear();
    const PageRect normal = rect.Normalized();
    for (CDrawObj* object : document.GetObjects()) {
        if (object->m_nFlags & (CDrawObj::kHidden | CDrawObj::kNoHitTest))
            continue;
        if (object->Intersects(normal, page))
            Select(object, true);
    }
}

// An object that was selected already still counts towards the result, as the return value of
// Select is ignored.
bool CPageEditState::SelectLinked(const CGenDoc& document, CDrawObj* owner)
{
    bool any = false;
    for (CDrawObj* object : document.GetObjects()) {
        if (object->m_pLinked != owner || (object->m_nFlags & (CDrawObj::kHidden | CDrawObj::kNoHitTest)))
            continue;
        Select(object, true);
        any = true;
    }
    if (!any && owner)
        owner->m_nFlags &= ~CDrawObj::kHasLinked;
    return any;
}

void CPageEditState::Forget(const CDrawObj* object)
{
    m_selection.removeAll(object);
    // removeAll returns how many entries went, so the kind is reset only when this call emptied
    // the list.
    if (m_undoList.removeAll(object) && m_undoList.isEmpty())
        m_nUndoKind = kUndoNone;
}

// Must not be called on an object already hidden: it would save a width and height of 0 over the
// real ones, and ShowObject could no longer bring the size back.
void CPageEditState::HideObject(CDrawObj& object)
{
    object.SetHidden(true);
    object.m_nSavedWidth = object.m_nWidth;
    object.m_nSavedHeight = object.m_nHeight;
    object.m_savedRect = object.m_position;
    object.m_nWidth = 0;
    object.m_nHeight = 0;
}

void CPageEditState::ShowObject(CDrawObj& object)
{
    object.SetHidden(false);
    object.m_nWidth = object.m_nSavedWidth;
    object.m_nHeight = object.m_nSavedHeight;
    object.m_position = object.m_savedRect;
}

bool CPageEditState::DeleteSelection(CGenDoc& document)
{
    m_undoList.clear();
    m_nUndoKind = kUndoDeleted;
    for (CDrawObj* object : std::as_const(m_selection)) {
        // Skipping hidden objects protects their saved size, for instance when a group has already
        // taken this one along.
        if (object->IsHidden())
            continue;
        m_undoList.append(object);
        HideObject(*object);
        // A chart box takes what stands with it in its group along; undo
        // shows the whole list again.
        if (object->m_pGroup)
            object->m_pGroup->DeleteMembers(true, &m_undoList);
    }
    m_selection.clear();
    if (m_undoList.isEmpty()) {
        m_nUndoKind = kUndoNone;
        return false;
    }
    document.m_nPageFlag2 = 1;
    document.SetModifiedFlag();
    return true;
}

bool CPageEditState::CanUndo() const
{
    // The kinds are compared as a range, so their numeric order matters.
    return !m_undoList.isEmpty() && m_nUndoKind >= kUndoDeleted && m_nUndoKind <= kUndoMoved;
}

void CPageEditState::Undo(CGenDoc& document)
{
    if (!CanUndo())
        return;
    m_selection.clear();
    switch (m_nUndoKind) {
    case kUndoDeleted:
        m_nUndoKind = kUndoRestored;
        for (CDrawObj* object : std::as_const(m_undoList)) {
            Select(object, true);
            ShowObject(*object);
        }
        document.m_nPageFlag2 = 1;
        break;
    case kUndoRestored:
        m_nUndoKind = kUndoDeleted;
        for (CDrawObj* object : std::as_const(m_undoList)) {
            Select(object, true);
            HideObject(*object);
        }
        document.m_nPageFlag2 = 1;
        break;
    case kUndoResized: {
        CDrawObj* object = m_undoList.first();
        Select(object, true);
        const PageRect now = object->m_position;
        // The handle's present point is taken before the handle moves, as it becomes the goal of
        // the next undo.
        const QPoint point = object->GetHandle(m_nUndoHandle);
        object->MoveHandleTo(m_nUndoHandle, m_undoHandlePoint);
        object->NormalizePosition(m_nUndoHandle);
        // A second undo repeats the resize.
        m_undoRect = now;
        m_undoHandlePoint = point;
        break;
    }
    case kUndoMoved: {
        CDrawObj* first = m_undoList.first();
        Select(first, true);
        const PageRect old = first->m_position;
        // The first object gives the offset for the rest. If it was moved from left 100 to 150,
        // m_undoRect.left is 100 and dx is -50, so the others shift by -50 and keep their
        // distances. Storing the old rectangle afterwards makes the next undo shift by +50.
        const int dx = m_undoRect.left - old.left, dy = m_undoRect.top - old.top;
        first->MoveTo(m_undoRect);
        for (qsizetype i = 1; i < m_undoList.size(); ++i) {
            CDrawObj* object = m_undoList.at(i);
            Select(object, true);
            object->MoveTo(object->m_position.Translated(dx, dy));
        }
        m_undoRect = old;
        break;
    }
    default: break;
    }
    document.SetModifiedFlag();
}

// Call this before the move, while the position is still the one to return to. The given object
// goes first because Undo measures the offset on it, and it is left out of the loop so that it is
// not moved twice.
void CPageEditState::RecordMove(CDrawObj* object)
{
    m_undoList.clear();
    m_undoList.append(object);
    for (CDrawObj* other : std::as_const(m_selection)) {
        if (other != object && !other->IsHidden())
            m_undoList.append(other);
    }
    m_undoRect = object->m_position;
    m_nUndoKind = kUndoMoved;
}

// Like RecordMove, this has to run before the change, since it stores where the handle is now.
void CPageEditState::RecordResize(CDrawObj* object, int handle)
{
    m_undoList = {object};
    m_undoRect = object->m_position;
    m_nUndoHandle = handle;
    m_undoHandlePoint = object->GetHandle(handle);
    m_nUndoKind = kUndoResized;
}

void CPageEditState::RecordPlaced(CDrawObj* object)
{
    m_undoList = {object};
    // A newly placed object is treated as one just restored: the first undo hides it and the next
    // shows it again.
    m_nUndoKind = kUndoRestored;
}

void CPageEditState::ClearUndo()
{
    m_undoList.clear();
    m_nUndoKind = kUndoNone;
}

// Returns the number of objects removed.
int CPageEditState::PurgeHidden(CGenDoc& document)
{
    QList<CDrawObj*> hidden;
    for (CDrawObj* object : document.GetObjects()) {
        if (object->IsHidden())
            hidden.append(object);
    }
    if (hidden.isEmpty())
        return 0;
    // Links to the hidden objects are cut before any of them is removed, so no remaining object
    // keeps a pointer to a deleted one.
    for (CDrawObj* object : document.GetObjects()) {
        if (object->m_pLinked && hidden.contains(object->m_pLinked)) {
            object->m_pLinked = nullptr;
            object->ForgetStoredLinks();
        }
    }
    // RemoveObject hands over ownership, and dropping its result destroys the object.
    for (CDrawObj* object : std::as_const(hidden))
        document.RemoveObject(object, false);
    return int(hidden.size());
}
