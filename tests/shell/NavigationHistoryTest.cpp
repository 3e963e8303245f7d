/*
 * Checks how CNavigationHistory grows, moves and shrinks as records are visited, replayed and
 * lost. A ScriptedHistory feeds it moves and supplies two callbacks: the replayer, which Back and
 * Forward call to show an entry, and the listener, which receives the rows. A test makes its moves
 * first, then steps back or forward, and compares the stored ids, the current index and the order
 * in which records were shown. The last test covers the equality and lifetime of single entries
 * without any history.
 */
#include <gtest/gtest.h>

#include "shell/NavigationHistory.h"

#include <QSet>

#include <memory>

namespace {

// A history whose replayer "shows" records by remembering their ids; ids in
// gone cannot be shown any more.
struct ScriptedHistory
{
    ScriptedHistory()
    {
        history.SetReplayer([this](const CHistoryEntry& entry, bool) {
            // Returning false makes the history step past this entry to the next one in the same
            // direction.
            if (gone.contains(entry.recordId))
                return false;
            shown.append(entry.recordId);
            // A record window reports the move it makes; it must not count.
            history.AddHistoryEntry(CHistoryEntry(99, 0, nullptr, 0, nullptr, 483), entry);
            return true;
        });
        // Both callbacks capture this, so a ScriptedHistory must stay where it was built; a copy
        // would report into the first one.
        history.SetListener([this](const QList<CHistoryEntry>& rows) { published = int(rows.size()); });
    }
    void move(int from, int to)
    {
        history.AddHistoryEntry(CHistoryEntry(from, 0, nullptr, 0, nullptr, 483), CHistoryEntry(to, 0, nullptr, 0, nullptr, 483));
    }
    QList<int> ids() const
    {
        QList<int> result;
        for (int i = 0; i < history.Count(); ++i)
            result.append(history.Entry(i).recordId);
        return result;
    }

    CNavigationHistory history;
    QList<int> shown;
    QSet<int> gone;
    // Starts at -1 so that a listener never called differs from one handed an empty list.
    int published = -1;
};

TEST(NavigationHistory, FirstMoveThenBackAndForward)
{
    ScriptedHistory h;
    EXPECT_FALSE(h.history.CanGoBack());
    h.move(1, 2);
    EXPECT_EQ(h.ids(), (QList<int>{1, 2}));
    EXPECT_EQ(h.history.CurrentIndex(), 1);
    EXPECT_EQ(h.history.LastIndex(), 1);
    EXPECT_EQ(h.published, 2);
    EXPECT_TRUE(h.history.CanGoBack());
    EXPECT_FALSE(h.history.CanGoForward());
    h.history.Back();
    EXPECT_EQ(h.shown, QList<int>{1});
    EXPECT_EQ(h.history.CurrentIndex(), 0);
    EXPECT_TRUE(h.history.CanGoForward());
    h.history.Forward();
    EXPECT_EQ(h.shown, (QList<int>{1, 2}));
    EXPECT_EQ(h.ids(), (QList<int>{1, 2})) << "replayed moves add no entries";
}

TEST(NavigationHistory, MoveAfterGoingAllTheWayBackStartsAnew)
{
    ScriptedHistory h;
    h.move(1, 2);
    // The current entry is now index 0. The move from 1 keeps that entry and replaces what
    // followed it, so 2 gives way to 3.
    h.history.Back();
    h.move(1, 3);
    EXPECT_EQ(h.ids(), (QList<int>{1, 3}));
    EXPECT_FALSE(h.history.CanGoForward());
}

TEST(NavigationHistory, MoveAfterBackOverwritesAndCutsForward)
{
    ScriptedHistory h;
    h.move(1, 2);
    h.move(2, 3);
    h.move(3, 4);
    ASSERT_EQ(h.history.CurrentIndex(), 3);
    h.history.Back();
    ASSERT_EQ(h.history.CurrentIndex(), 2);
    h.move(3, 5);
    EXPECT_EQ(h.ids(), (QList<int>{1, 2, 3, 5}));
    EXPECT_EQ(h.history.LastIndex(), 3);
    EXPECT_FALSE(h.history.CanGoForward());
    // A move from a record other than the current entry records both.
    h.move(7, 8);
    EXPECT_EQ(h.ids(), (QList<int>{1, 2, 3, 5, 7, 8}));
    EXPECT_EQ(h.published, 6);
}

TEST(NavigationHistory, BackAndForwardSkipEntriesThatCannotBeShown)
{
    ScriptedHistory h;
    h.move(1, 2);
    h.move(2, 3);
    h.move(3, 4);
    // Back from index 3 tries records 3 and 2 in turn, both refused, and lands on record 1 at
    // index 0.
    h.gone = {2, 3};
    h.history.Back();
    EXPECT_EQ(h.shown, QList<int>{1});
    EXPECT_EQ(h.history.CurrentIndex(), 0);
    h.history.Forward();
    EXPECT_EQ(h.shown, (QList<int>{1, 4}));
    EXPECT_EQ(h.history.CurrentIndex(), 3);
    // With nothing left to show, Back stops at the first entry.
    h.gone = {1, 2, 3};
    h.history.Back();
    EXPECT_EQ(h.history.CurrentIndex(), 0);
    EXPECT_EQ(h.shown, (QList<int>{1, 4}));
}

TEST(NavigationHistory, EntriesForgetWindowsThatClosed)
{
    auto window = std::make_unique<QObject>();
    CHistoryEntry entry(5, 12, window.get(), 6, nullptr, 483);
    CHistoryEntry same(5, 12, window.get(), 6, window.get(), 483);
    EXPECT_TRUE(entry == same) << "the focus is not compared";
    EXPECT_FALSE(entry == CHistoryEntry(5, 12, window.get(), 5, nullptr, 483));
    // The entry does not own the view; destroying the window must null its pointer rather than
    // leave it dangling.
    window.reset();
    EXPECT_EQ(entry.view.data(), nullptr);
    EXPECT_EQ(CHistoryEntry::ViewKindOfRecordTypeId(483), 0);
    EXPECT_EQ(CHistoryEntry::ViewKindOfRecordTypeId(570), 54);
    EXPECT_EQ(CHistoryEntry::ViewKindOfRecordTypeId(400), 55);
    EXPECT_EQ(CHistoryEntry::ViewKindOfRecordTypeId(12345), -1);
}

} // namespace
