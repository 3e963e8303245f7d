// The selection and the one level of undo of page views, and the purge of
// deleted objects before a save.
#include "layout/PageEditState.h"

#include "layout/DrawObj.h"
#include "layout/GenDoc.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The document takes ownership of the objects and the edit state keeps plain pointers to them, so
// a pointer returned by Add stays usable until the document drops the object. Each test starts
// with a new pair.
class PageEditStateTest : public ::testing::Test
{
protected:
    // The size fields are filled from the rectangle by hand, because a delete zeroes them and an
    // undo must bring them back: {10, 20, 110, 70} starts with width 100 and height 50.
    CDrawObj* Add(const PageRect& rect)
    {
        auto object = std::make_unique<CDrawObj>(rect, &doc);
        object->m_nWidth = rect.Width();
        object->m_nHeight = rect.Height();
        return doc.AddObject(std::move(object));
    }
    CGenDoc doc;
    CPageEditState state;
};

TEST_F(PageEditStateTest, SelectingTwiceKeepsOneEntry)
{
    CDrawObj* a = Add({0, 0, 10, 10});
    CDrawObj* b = Add({20, 0, 30, 10});
    EXPECT_TRUE(state.Select(a, false));
    // With true the object joins the selection, with false it replaces it. An object that is
    // already selected answers false and is not entered again.
    EXPECT_FALSE(state.Select(a, true));
    EXPECT_TRUE(state.Select(b, true));
    EXPECT_EQ(state.Selection(), (QList<CDrawObj*>{a, b}));
    state.Select(b, false);
    EXPECT_EQ(state.Selection(), QList<CDrawObj*>{b});
    state.Deselect(b);
    EXPECT_TRUE(state.Selection().isEmpty());
}

TEST_F(PageEditStateTest, DeleteUndoUndoUndoHidesShowsHidesShows)
{
    CDrawObj* a = Add({10, 20, 110, 70});
    CDrawObj* b = Add({200, 20, 260, 90});
    CDrawObj* c = Add({300, 20, 360, 90});
    // The flag is cleared after the set-up, so a modified document further down comes from the
    // edit and not from adding the objects.
    doc.SetModifiedFlag(false);
    state.Select(a, true);
    state.Select(b, true);
    ASSERT_TRUE(state.DeleteSelection(doc));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(a->IsHidden());
    EXPECT_TRUE(b->IsHidden());
    EXPECT_FALSE(c->IsHidden());
    // Hiding by a delete also empties the size, and the old rectangle is kept in m_savedRect so
    // that an undo can restore position and size from one place.
    EXPECT_EQ(a->m_nWidth, 0);
    EXPECT_EQ(a->m_nHeight, 0);
    EXPECT_EQ(a->m_savedRect, (PageRect{10, 20, 110, 70}));
    EXPECT_TRUE(state.Selection().isEmpty());
    EXPECT_EQ(doc.GetObjects().size(), 3); // hidden, not removed

    // One stored step works as a switch: the first undo shows the objects, the second hides them
    // again, the third shows them. CanUndo therefore stays true after each round.
    const bool hiddenAfter[] = {false, true, false};
    for (bool hidden : hiddenAfter) {
        SCOPED_TRACE(hidden);
        doc.SetModifiedFlag(false);
        ASSERT_TRUE(state.CanUndo());
        state.Undo(doc);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(a->IsHidden(), hidden);
        EXPECT_EQ(b->IsHidden(), hidden);
        EXPECT_FALSE(c->IsHidden());
        if (!hidden) {
            EXPECT_EQ(a->m_position, (PageRect{10, 20, 110, 70}));
            EXPECT_EQ(a->m_nWidth, 100);
            EXPECT_EQ(b->m_nHeight, 70);
            // Objects that come back are selected again in their old order, although the delete
            // had emptied the selection.
            EXPECT_EQ(state.Selection(), (QList<CDrawObj*>{a, b}));
        }
    }
}

TEST_F(PageEditStateTest, SelectAllAndTheRectangleSkipHiddenAndUnhittableObjects)
{
    CDrawObj* a = Add({0, 0, 10, 10});
    CDrawObj* hidden = Add({5, 5, 15, 15});
    CDrawObj* skipped = Add({5, 5, 15, 15});
    CDrawObj* far = Add({500, 500, 510, 510});
    hidden->SetHidden(true);
    // The flag affects selecting by rectangle but not SelectAll, which still takes this object
    // below. Both calls leave out the hidden one.
    skipped->m_nFlags |= CDrawObj::kNoHitTest;
    state.SelectAll(doc);
    EXPECT_EQ(state.Selection(), (QList<CDrawObj*>{a, skipped, far}));
    // The corners are given in reverse, so the rectangle must be put in order first. It then
    // covers 0 to 20, which holds three of the objects, and two of them drop out as hidden or not
    // hittable.
    state.SelectWithinRect(doc, {20, 20, 0, 0}, 0, false); // unnormalised
    EXPECT_EQ(state.Selection(), QList<CDrawObj*>{a});
    state.SelectWithinRect(doc, {400, 400, 600, 600}, 0, true);
    EXPECT_EQ(state.Selection(), (QList<CDrawObj*>{a, far}));
    // With true SelectAll takes hidden objects as well, so all four are selected.
    state.SelectAll(doc, true);
    EXPECT_EQ(state.Selection().size(), 4);
}

TEST_F(PageEditStateTest, LinkedObjectsJoinTheSelection)
{
    CDrawObj* owner = Add({0, 0, 10, 10});
    CDrawObj* note = Add({20, 0, 30, 10});
    CDrawObj* other = Add({40, 0, 50, 10});
    // The link runs from the note to its owner. The owner carries just a flag saying that
    // something points to it, which is why SelectLinked needs the document to search.
    note->m_pLinked = owner;
    owner->m_nFlags |= CDrawObj::kHasLinked;
    EXPECT_TRUE(state.SelectLinked(doc, owner));
    EXPECT_EQ(state.Selection(), QList<CDrawObj*>{note});
    note->SetHidden(true);
    state.ClearSelection();
    EXPECT_FALSE(state.SelectLinked(doc, owner));
    // A search that finds no visible linked object answers false and also clears the owner's flag,
    // so the flag is corrected by the lookup itself.
    EXPECT_EQ(owner->m_nFlags & CDrawObj::kHasLinked, 0);
    EXPECT_FALSE(state.SelectLinked(doc, other));
}

TEST_F(PageEditStateTest, UndoMoveMovesEveryObjectBackAndAgain)
{
    CDrawObj* a = Add({10, 10, 60, 60});
    CDrawObj* b = Add({100, 10, 150, 60});
    state.Select(a, true);
    state.Select(b, true);
    // The move must be recorded before the objects change place. One object is passed, yet the
    // whole selection moves back, so both have to be selected at this point.
    state.RecordMove(a);
    a->MoveTo(a->m_position.Translated(30, 40));
    b->MoveTo(b->m_position.Translated(30, 40));
    state.Undo(doc);
    EXPECT_EQ(a->m_position, (PageRect{10, 10, 60, 60}));
    EXPECT_EQ(b->m_position, (PageRect{100, 10, 150, 60}));
    state.Undo(doc);
    // The second undo applies the same shift forward again: 10 + 30 = 40 and 10 + 40 = 50 for the
    // first corner. The kind of step stays a move.
    EXPECT_EQ(a->m_position, (PageRect{40, 50, 90, 100}));
    EXPECT_EQ(b->m_position, (PageRect{130, 50, 180, 100}));
    EXPECT_EQ(state.UndoKind(), CPageEditState::kUndoMoved);
}

TEST_F(PageEditStateTest, UndoResizeReturnsAndRepeats)
{
    CDrawObj* a = Add({10, 10, 60, 60});
    state.Select(a, false);
    const int handle = 5; // bottom right
    state.RecordResize(a, handle);
    a->MoveHandleTo(handle, QPoint(110, 90));
    a->NormalizePosition(handle);
    const PageRect resized = a->m_position;
    // Without a real change of size the two undo checks below would pass even if Undo did nothing.
    ASSERT_NE(resized, (PageRect{10, 10, 60, 60}));
    state.Undo(doc);
    EXPECT_EQ(a->m_position, (PageRect{10, 10, 60, 60}));
    state.Undo(doc);
    EXPECT_EQ(a->m_position, resized);
}

TEST_F(PageEditStateTest, PlacedObjectsAreHiddenByUndo)
{
    CDrawObj* placed = Add({10, 10, 60, 60});
    state.RecordPlaced(placed);
    // Taking back a placement hides the object and leaves it in the document, as a delete does.
    state.Undo(doc);
    EXPECT_TRUE(placed->IsHidden());
}

TEST_F(PageEditStateTest, PurgeRemovesHiddenObjectsAndTheLinksToThem)
{
    CDrawObj* kept = Add({0, 0, 10, 10});
    CDrawObj* gone = Add({20, 0, 30, 10});
    kept->m_pLinked = gone;
    state.Select(gone, false);
    state.DeleteSelection(doc);
    // A purge really removes the hidden objects, so `gone` must not be used after this line. Links
    // that point to a removed object are set to null, since they would otherwise dangle.
    EXPECT_EQ(CPageEditState::PurgeHidden(doc), 1);
    ASSERT_EQ(doc.GetObjects(), QList<CDrawObj*>{kept});
    EXPECT_EQ(kept->m_pLinked, nullptr);
    EXPECT_EQ(CPageEditState::PurgeHidden(doc), 0);
}

TEST_F(PageEditStateTest, ForgottenObjectsLeaveSelectionAndUndo)
{
    CDrawObj* a = Add({0, 0, 10, 10});
    state.Select(a, false);
    state.DeleteSelection(doc);
    state.Forget(a);
    // The deleted object was the only one in the stored step. Once it is forgotten nothing is left
    // to undo, and the state holds no pointer to it.
    EXPECT_FALSE(state.CanUndo());
}

} // namespace
