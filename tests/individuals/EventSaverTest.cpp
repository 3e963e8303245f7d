// Saving an event from the events page: what is written for each kind of
// event and side, the parents' family a child's birth brings, and a save
// that fails at any row write.
#include "individuals/EventSaver.h"

#include "database/SourceFocus.h"
#include "model/EventsSet.h"
#include "model/FamilyDbFixture.h"
#include "model/NotesSet.h"
#include "model/PersonRows.h"
#include "support/WriteFaults.h"

#include <gtest/gtest.h>

namespace {

// Saves events through CEventSaver on a test database and reads the rows back. StartNew leaves a
// set with a new row pending, Save wraps the owner, role and note in a request, and Row fetches
// the stored values for comparison. Events, notes, families, links and citations are checked
// together, because one save may write to several of these tables. The failure tests repeat a
// whole save with its row writes failing, and expect the database unchanged; two of them also
// check that the event is still pending in its set.
class EventSaverTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        const struct
        {
            const char* tag;
            int secondary;
            int directional;
        } tags[] = {{"BIRT", 1, 1}, {"ADOP", 1, 1}, {"MARR", 2, 1}, {"RESI", 0, 0}};
        for (const auto& t : tags) {
            db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Class], [Secondary], [Directional])"
                                       " VALUES (?, 1033, ?, 1, ?, ?)"),
                {QString::fromLatin1(t.tag), QString::fromLatin1(t.tag), t.secondary, t.directional});
        }
        // The tags above were inserted with plain SQL, so the document has to read its lookup
        // tables again before a save can rely on them.
        doc->ReloadLookupTables();
        father = AddPersonWithName(db, QStringLiteral("John /Lee/"), 1, QStringLiteral("M"));
        child = AddPersonWithName(db, QStringLiteral("Tom /Lee/"), 1, QStringLiteral("M"));
        wife = AddPersonWithName(db, QStringLiteral("Ann /Cole/"), 1, QStringLiteral("F"));
    }

    // The events page's set: the owner's events, with a new row pending.
    void StartNew(CEventsSet& events, int owner, const char* tag, EventParticipants people)
    {
        // The order matters: the set is opened for the owner, AddNew starts the pending row, and
        // the fields are filled after that, since they are the values of the new row.
        events.OpenIndividualEvents(owner, 1, -1, -1);
        events.AddNew();
        events.m_Tag = QString::fromLatin1(tag);
        events.m_Primary = people.primary;
        events.m_Spouse = people.spouse;
        events.m_Other = people.other;
    }
    // A new CEventSaver is made for each call, so nothing is carried from one save to the next
    // except what the set and the database hold.
    EventSaveResult Save(CEventsSet& events, int owner, EventRole role, const QString& note = QString())
    {
        EventSaveRequest request;
        request.owner = owner;
        request.role = role;
        request.generalNote = note;
        return CEventSaver(*doc).Save(events, request);
    }
    // Gives the columns of the first row as numbers. A query without rows gives an empty list,
    // which fails a comparison instead of crashing. A NULL reads as 0 here, so a test that must
    // tell the two apart needs another way.
    QList<int> Row(const QString& sql, const QVariantList& params = {})
    {
        QList<int> values;
        const QList<QVariantList> rows = db->Query(sql, params);
        if (!rows.isEmpty()) {
            for (const QVariant& v : rows.first())
                values << v.toInt();
        }
        return values;
    }

    int father = 0, child = 0, wife = 0;
};

} // namespace

TEST_F(EventSaverTest, ANewEventWithoutATypeWritesNothing)
{
    // The whole database is compared, so the note passed below must not be left behind without its
    // event either.
    const QStringList before = SortedDump(*db);
    CEventsSet events(db);
    StartNew(events, child, "", {-1, -1, 0});
    const EventSaveResult result = Save(events, child, {kSecondaryPrincipal, false}, QStringLiteral("a note"));
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(SortedDump(*db), before);
}

TEST_F(EventSaverTest, ABirthFromTheChildsPageWithAFatherOnlyMakesTheFamilyWithAnUnknownMother)
{
    CEventsSet events(db);
    // The owner is in none of the slots given here. The save has to put the child into [Other]
    // itself, following the forward child role.
    StartNew(events, child, "BIRT", {father, -1, -1});
    const EventSaveResult result = Save(events, child, {kSecondaryChild, false}, QStringLiteral("Born at home"));
    ASSERT_TRUE(result.saved);
    EXPECT_TRUE(result.rowWritten);
    // The child in [Other] (his own side of the birth), the father as he was,
    // an unknown mother as the first odd placeholder.
    EXPECT_EQ(Row(QStringLiteral("SELECT [Primary], [Spouse], [Other] FROM [Events] WHERE [ID] = ?"), {result.eventId}),
        (QList<int>{father, -3, child}));
    // The family carries the same -3 as the event's [Spouse], so both rows speak of one unknown
    // mother and not of two.
    EXPECT_EQ(Row(QStringLiteral("SELECT [ID], [Father], [Mother] FROM [Families]")), (QList<int>{result.family, father, -3}));
    EXPECT_EQ(count(QStringLiteral("Families")), 1);
    // The mask keeps the low byte of the flags, which is 0 for a birth link; the adoption test
    // expects 0x11 in the same byte.
    EXPECT_EQ(Row(QStringLiteral("SELECT [ID], [Child Ref], [Family Ref], [Flags] & 255, [Defining Event] FROM [Child to Family Links]")),
        (QList<int>{result.childLink, child, result.family, 0, result.eventId}))
        << "a birth link whose defining event is this birth";
    EXPECT_EQ(Row(QStringLiteral("SELECT count(*) FROM [Spouse to Family Links] WHERE [Spouse Ref] = ? AND [Family Ref] = ?"),
                  {father, result.family}),
        QList<int>{1});
    QString note;
    CNotesSet notes(db);
    notes.GetNoteText(QStringLiteral("E"), result.eventId, QStringLiteral("G"), note);
    EXPECT_EQ(note, QStringLiteral("Born at home"));
    EXPECT_EQ(events.GetEditMode(), dbEditNone);
    EXPECT_EQ(events.m_ID, result.eventId) << "the set stays on the saved event";
}

TEST_F(EventSaverTest, AnAdoptionWithOneKnownParentLinksNothingAndWritesNoPlaceholder)
{
    CEventsSet events(db);
    // The same participants as in the birth test above, but the outcome differs: [Spouse] stays -1
    // here where the birth got the placeholder -3, and the event is saved without a family or a
    // child link.
    StartNew(events, child, "ADOP", {father, -1, -1});
    const EventSaveResult result = Save(events, child, {kSecondaryChild, false});
    ASSERT_TRUE(result.saved);
    EXPECT_EQ(Row(QStringLiteral("SELECT [Primary], [Spouse], [Other] FROM [Events] WHERE [ID] = ?"), {result.eventId}),
        (QList<int>{father, -1, child}));
    EXPECT_EQ(count(QStringLiteral("Families")), 0);
    EXPECT_EQ(count(QStringLiteral("Child to Family Links")), 0);
    // With both parents it makes their family and an adoption link.
    CEventsSet both(db);
    // The first adoption is still in the database at this point, so the checks below pick the
    // family and the link by the ids in this save's result.
    StartNew(both, child, "ADOP", {father, wife, -1});
    const EventSaveResult adopted = Save(both, child, {kSecondaryChild, false});
    ASSERT_TRUE(adopted.saved);
    EXPECT_EQ(Row(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {adopted.family}),
        (QList<int>{father, wife}));
    EXPECT_EQ(Row(QStringLiteral("SELECT [Flags] & 255 FROM [Child to Family Links] WHERE [ID] = ?"), {adopted.childLink}),
        QList<int>{0x11});
}

TEST_F(EventSaverTest, APairEventChosenOnItsReverseEntryIsSavedWithTheOwnerAsSpouse)
{
    CEventsSet events(db);
    // The owner is the wife and the husband is already the principal. The reverse pair role puts
    // her into [Spouse], and he must stay where he is.
    StartNew(events, wife, "MARR", {father, 0, 0});
    const EventSaveResult result = Save(events, wife, {kSecondaryPair, true});
    ASSERT_TRUE(result.saved);
    EXPECT_EQ(Row(QStringLiteral("SELECT [Primary], [Spouse], [Other] FROM [Events] WHERE [ID] = ?"), {result.eventId}),
        (QList<int>{father, wife, 0}));
    EXPECT_EQ(count(QStringLiteral("Child to Family Links")), 0);
}

TEST_F(EventSaverTest, ANoteOnlyEditWritesTheNoteButNotTheEventRow)
{
    CEventsSet events(db);
    StartNew(events, father, "RESI", {0, 0, 0});
    const int id = Save(events, father, {kSecondaryPrincipal, false}).eventId;
    ASSERT_GT(id, 0);
    // The 1.5 is a marker. A write of the event row is expected to replace the change date, so
    // finding 1.5 again after the save shows that the row was left alone.
    db->Execute(QStringLiteral("UPDATE [Events] SET [Change Date] = 1.5 WHERE [ID] = ?"), {id});
    // The update went past the open set, so the set is read again and moved back to the event
    // before the edit starts.
    events.Requery();
    ASSERT_TRUE(events.FindByID(id));
    // No field is changed between Edit and Save, so the note is the one difference the save can
    // find.
    events.Edit();
    const EventSaveResult result = Save(events, father, {kSecondaryPrincipal, false}, QStringLiteral("Lived with his uncle"));
    ASSERT_TRUE(result.saved);
    EXPECT_FALSE(result.rowWritten);
    EXPECT_EQ(result.eventId, id);
    EXPECT_EQ(value(QStringLiteral("SELECT [Change Date] FROM [Events] WHERE [ID] = ?"), {id}).toDouble(), 1.5)
        << "the row was not written";
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Ref Type] = 'E' AND [Ref] = ? AND [Note Type] = 'G'"), {id})
                  .toInt(),
        1);
    EXPECT_EQ(events.GetEditMode(), dbEditNone);
}

TEST_F(EventSaverTest, ASaveThatFailsAtAnyRowWriteLeavesTheDatabaseAndKeepsTheEventPending)
{
    int failures = 0;
    const int writes = ExpectAllOrNothingAtEveryWrite(
        *db,
        [&] {
            // The set is built inside the lambda, so a run begins with its own pending event and
            // not with what an earlier failed run left in memory. The people come from SetUp and
            // exist before the first run.
            CEventsSet events(db);
            StartNew(events, child, "BIRT", {father, -1, -1});
            events.m_Text = QStringLiteral("at the mill");
            const EventSaveResult result = Save(events, child, {kSecondaryChild, false}, QStringLiteral("note"));
            if (!result.saved) {
                ++failures;
                // What the user gave waits to be saved again.
                EXPECT_EQ(events.GetEditMode(), dbEditAdd);
                EXPECT_EQ(events.m_Tag, QStringLiteral("BIRT"));
                EXPECT_EQ(events.m_Primary, father);
                EXPECT_EQ(events.m_Text, QStringLiteral("at the mill"));
            }
            return result.saved;
        },
        QStringLiteral("saving a child's birth"));
    EXPECT_GE(writes, 6) << "event, note, placeholder, family, spouse link, child link";
    // As many unsaved results as row writes: no failed write was passed off as a saved event.
    EXPECT_EQ(failures, writes);
    EXPECT_FALSE(messages().Messages().isEmpty()) << "each failure was reported";
}

TEST_F(EventSaverTest, ANewEventSavedWhileASourceIsFocusedIsCitedFromItWithItsLevelRaised)
{
    db->Execute(QStringLiteral("INSERT INTO [Sources] ([ID], [Name]) VALUES (5, 'Parish register')"));
    // The focus must be set before the save, because the citation is written as part of saving the
    // new event and not afterwards.
    doc->SourceFocus().SetSource(5);
    CEventsSet events(db);
    StartNew(events, father, "RESI", {-1, -1, 0});
    const EventSaveResult result = Save(events, father, {kSecondaryPrincipal, false});
    ASSERT_TRUE(result.saved);
    EXPECT_EQ(Row(QStringLiteral("SELECT count(*), min([Source Ref]), min([Ind Ref]) FROM [Citations]"
                                 " WHERE [Data Item Code] = 16 AND [Data Item Ref] = ?"),
                  {result.eventId}),
        (QList<int>{1, 5, father}));
    // The other items of the event, such as its date, must not be cited along with it.
    EXPECT_EQ(Row(QStringLiteral("SELECT count(*) FROM [Citations] WHERE [Data Item Code] <> 16")), QList<int>{0})
        << "only the event itself is cited";
    // A second set reads the stored row, so the levels checked are those in the database and not
    // values left in the set that did the saving.
    CEventsSet check(db);
    ASSERT_TRUE(check.OpenChecked() && check.FindByID(result.eventId));
    EXPECT_EQ(check.GetItemSurety(16, 0), 1) << "the level shows the citation";
    EXPECT_EQ(check.GetItemSurety(22, 0), 0) << "the date's level is its own";
    EXPECT_TRUE(doc->SourceFocus().Contains(result.eventId, 16)) << "collected for browsing";

    // An edit of the saved event is no new event: nothing more is cited.
    events.OpenIndividualEvents(father, 1, -1, -1);
    ASSERT_TRUE(events.FindByID(result.eventId));
    events.Edit();
    events.m_Text = QStringLiteral("in the mill house");
    ASSERT_TRUE(Save(events, father, {kSecondaryPrincipal, false}).saved);
    EXPECT_EQ(Row(QStringLiteral("SELECT count(*) FROM [Citations]")), QList<int>{1});

    // Without a focused source a new event is cited from nothing.
    doc->SourceFocus().SetSource(0);
    StartNew(events, father, "RESI", {-1, -1, 0});
    ASSERT_TRUE(Save(events, father, {kSecondaryPrincipal, false}).saved);
    EXPECT_EQ(Row(QStringLiteral("SELECT count(*) FROM [Citations]")), QList<int>{1});
}

TEST_F(EventSaverTest, CitingANewEventThatFailsAtAnyRowWriteLeavesTheDatabaseAsItWas)
{
    db->Execute(QStringLiteral("INSERT INTO [Sources] ([ID], [Name]) VALUES (5, 'Parish register')"));
    doc->SourceFocus().SetSource(5);
    const int writes = ExpectAllOrNothingAtEveryWrite(
        *db,
        [&] {
            // The same kind of event as in the test above, so a save that works writes a citation
            // as well. When the citation fails, the event row has to go with it.
            CEventsSet events(db);
            StartNew(events, father, "RESI", {-1, -1, 0});
            return Save(events, father, {kSecondaryPrincipal, false}).saved;
        },
        QStringLiteral("saving a cited new event"));
    EXPECT_GE(writes, 2) << "event, citation";
}

TEST_F(EventSaverTest, AParentTypedIntoAChildsEventMakesTheFamilyAndSavesTheEventInOneGo)
{
    CEventsSet events(db);
    // The child is already in [Other] and both parents are open. The father is not put into the
    // set; he is handed to SaveWithParent, which must place him.
    StartNew(events, child, "BIRT", {-1, -1, child});
    EventSaveRequest request;
    request.owner = child;
    request.role = {kSecondaryChild, false};
    ParentLinkQuestions questions;
    // The callback is asked for the parent who was not typed in. Its 0 leads to the placeholder -3
    // in both the event and the family below.
    questions.otherParent = [](int, bool) { return 0; }; // nobody named: an unknown mother
    ParentLinkResult linked;
    // The 0 goes with the father, who ends up in [Primary]; the next test passes 1 with the wife.
    // The family comes back in linked and the event in result.
    const EventSaveResult result = CEventSaver(*doc).SaveWithParent(events, request, 0, father, questions, linked);
    ASSERT_TRUE(result.saved);
    ASSERT_GT(linked.family, 0);
    EXPECT_EQ(Row(QStringLiteral("SELECT [Primary], [Spouse], [Other] FROM [Events] WHERE [ID] = ?"), {result.eventId}),
        (QList<int>{father, -3, child}));
    // Linking a child to a family must not write a birth event of its own beside the pending one.
    EXPECT_EQ(Row(QStringLiteral("SELECT count(*) FROM [Events]")), QList<int>{1}) << "the page's event is the only one";
    EXPECT_EQ(Row(QStringLiteral("SELECT [Family Ref], [Defining Event] FROM [Child to Family Links] WHERE [Child Ref] = ?"),
                  {child}),
        (QList<int>{linked.family, result.eventId}));
    EXPECT_EQ(Row(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {linked.family}),
        (QList<int>{father, -3}));
}

TEST_F(EventSaverTest, AParentTypedIntoAChildsEventThatFailsAtAnyRowWriteLeavesTheDatabaseAndTheEventPending)
{
    const int writes = ExpectAllOrNothingAtEveryWrite(
        *db,
        [&] {
            CEventsSet events(db);
            StartNew(events, child, "BIRT", {-1, -1, child});
            events.m_Text = QStringLiteral("at the mill");
            EventSaveRequest request;
            request.owner = child;
            request.role = {kSecondaryChild, false};
            ParentLinkQuestions questions;
            questions.otherParent = [](int, bool) { return 0; };
            ParentLinkResult linked;
            const EventSaveResult result = CEventSaver(*doc).SaveWithParent(events, request, 1, wife, questions, linked);
            if (!result.saved) {
                EXPECT_FALSE(linked.linked);
                EXPECT_EQ(events.GetEditMode(), dbEditAdd) << "the event waits, as the user left it";
                // SaveWithParent has to take the typed mother out of the set again when it fails:
                // both parent slots are back at -1, as StartNew left them, so a second try starts
                // from the same event.
                EXPECT_EQ(events.m_Primary, -1);
                EXPECT_EQ(events.m_Spouse, -1);
                EXPECT_EQ(events.m_Text, QStringLiteral("at the mill"));
            }
            return result.saved;
        },
        QStringLiteral("linking a mother from the child's birth"));
    EXPECT_GE(writes, 5) << "family, spouse links, child link, event";
}
