// The idle pass of the database document and the change tracking it
// finishes: marked lists, event-tag cache, empty notes, list change stamps,
// record counts, and the pending refreshes when the database closes.
#include "database/OpenDocumentFixture.h"

#include "database/IdleWork.h"
#include "database/LookupCaches.h"
#include "database/MarkedRecords.h"
#include "database/PendingChanges.h"
#include "prefs/OptionsDoc.h"

#include "model/MemorySet.h"
#include "platform/MessageBoxes.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDateTime.h"
#include "model/RecordTypes.h"


namespace {

// Runs the idle pass on an open document and checks both the stored result and the hints it sends.
// The fixture collects hints in order of arrival, and the tests clear that list after a first pass
// has used up what opening the document left stale. A test then makes its changes, marks them as
// pending and runs the pass again, so the hints it compares come from its own changes alone.
class IdleWorkTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        // The base set-up has to come first, since the connection needs the document; hints sent
        // before this point are not recorded.
        QObject::connect(doc.get(), &CTamrixDoc::updateHint, [this](QObject*, int hint, QObject*) { sent << hint; });
    }

    QList<int> hints() const { return sent; }

    // The new ID is read back as the largest in the table, so this relies on the added row getting
    // the highest ID.
    int addList(const QString& name, double changeDays)
    {
        db->Execute(QStringLiteral("INSERT INTO [Lists] ([Name], [Change Date]) VALUES (?, ?)"), {name, changeDays});
        return value(QStringLiteral("SELECT max([ID]) FROM [Lists]")).toInt();
    }

    QList<int> sent; // the hints the document sent
};

TEST_F(IdleWorkTest, NothingPendingSendsNothing)
{
    doc->IdleWork().Run(); // the lists are stale after the open: rebuilt once
    sent.clear();
    doc->IdleWork().Run();
    EXPECT_TRUE(hints().isEmpty());
}

TEST_F(IdleWorkTest, StepsRunInOrderWithTheirHints)
{
    doc->IdleWork().Run();
    sent.clear();

    // One mark of each record type: after the pass, 12 must be alone in memory set 64 and 4 alone
    // in set 67.
    doc->SetRecordMark(12, kTypeIndividual, CTamrixDoc::kMarkAdd);
    doc->SetRecordMark(4, kTypeFamily, CTamrixDoc::kMarkAdd);
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name]) VALUES ('ZZTAG', 1033, 'Zz event')"));
    // Counted after the insert but before the stale mark: the later check for a larger count holds
    // only while the cache still has its old entries here.
    const int tagsBefore = int(doc->Lookups().GetEventTagCache(false).entries.size());
    doc->SetEventTagsStale();
    doc->InvalidateCaches(CTamrixDoc::kInvalidateListCounts);

    doc->IdleWork().Run();

    // Comparing whole lists checks order and number together, so a repeated or extra hint fails
    // too.
    EXPECT_EQ(hints(), (QList<int>{CTamrixDoc::kHintMarkedLists, CTamrixDoc::kHintEventTags, CTamrixDoc::kHintRecordCounts}));
    // Marked lists rebuilt.
    EXPECT_EQ(doc->Marks().GetMemorySet(64)->GetIDs(), QList<qint32>{12});
    EXPECT_EQ(doc->Marks().GetMemorySet(67)->GetIDs(), QList<qint32>{4});
    EXPECT_FALSE(doc->Marks().AreMarkedListsStale());
    // Event-tag cache reloaded with the new tag.
    EXPECT_FALSE(doc->Lookups().AreEventTagsStale());
    EXPECT_GT(int(doc->Lookups().GetEventTagCache(false).entries.size()), tagsBefore);
    // Counts reported once.
    EXPECT_FALSE(doc->IdleWork().HaveListCountsChanged());

    sent.clear();
    doc->IdleWork().Run();
    EXPECT_TRUE(hints().isEmpty());
}

TEST_F(IdleWorkTest, TouchedListsGetAFreshStamp)
{
    const int old = addList(QStringLiteral("Cousins"), 36526.0); // 1 January 2000
    const int other = addList(QStringLiteral("Untouched"), 36526.0);
    doc->PendingChanges().TouchList(old);
    doc->PendingChanges().TouchList(old);
    doc->PendingChanges().TouchList(987654); // deleted meanwhile: skipped
    doc->IdleWork().Run();

    EXPECT_TRUE(doc->PendingChanges().TouchedLists().isEmpty());
    const double stamped = value(QStringLiteral("SELECT [Change Date] FROM [Lists] WHERE [ID] = ?"), {old}).toDouble();
    // The old stamp was 36526, so a value above 40000 can only come from a new stamp.
    EXPECT_GT(stamped, 40000.0);
    // The tolerance of one day covers the time between the pass and this check, even across
    // midnight.
    EXPECT_NEAR(stamped, DbDateTime::CurrentDateTime().GetDays(), 1.0);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT [Change Date] FROM [Lists] WHERE [ID] = ?"), {other}).toDouble(), 36526.0);
}

TEST_F(IdleWorkTest, EmptyNotesCleanupAsksFirst)
{
    const QString insert = QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('I', 1, 'G', ?)");
    // Formatting without text, and below it a note of spaces only, count as empty; the other two
    // hold words, so four notes become two.
    db->Execute(insert, {QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 \\par }")});
    db->Execute(insert, {QStringLiteral("   ")});
    db->Execute(insert, {QStringLiteral("{\\rtf1\\ansi Born at sea.\\par }")});
    db->Execute(insert, {QStringLiteral("Plain words")});
    doc->IdleWork().Run();
    sent.clear();

    // Declined: nothing deleted, and the question is not asked again.
    messages().Script(IDNO);
    doc->PendingChanges().SetEmptyNotesCleanupPending(true);
    doc->IdleWork().Run();
    EXPECT_EQ(count(QStringLiteral("Notes")), 4);
    EXPECT_FALSE(doc->PendingChanges().IsEmptyNotesCleanupPending());
    EXPECT_TRUE(hints().isEmpty());
    // No answer left over proves the question was really asked.
    EXPECT_EQ(messages().PendingAnswers(), 0);

    messages().Script(IDYES);
    // The declined pass cleared the request, so it must be set again.
    doc->PendingChanges().SetEmptyNotesCleanupPending(true);
    doc->IdleWork().Run();
    EXPECT_EQ(count(QStringLiteral("Notes")), 2);
    EXPECT_EQ(hints(), QList<int>{CTamrixDoc::kHintRecordCounts});
}

} // namespace
