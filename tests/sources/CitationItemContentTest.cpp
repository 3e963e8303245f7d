// What the citation pages read and write around a citation: the shown
// item's content by data item, the marker of a citation made right after
// another of the same note, the siblings of an item, and the excerpt rows
// written for the marked ranges.
#include "SourcesFixture.h"

#include "foundation/StringLoader.h"
#include "model/DataItems.h"
#include "model/EventTagsSet.h"
#include "model/EventsSet.h"
#include "model/NotesSet.h"
#include "model/PersonRows.h"
#include "foundation/DateFormatter.h"
#include "sources/CitationItemContent.h"
#include "sources/CitationSiblings.h"
#include "sources/ExcerptRanges.h"
#include "model/RecordTransaction.h"
#include "support/WriteFaults.h"

namespace {

// The tests write people, events, sources, citations, notes and excerpts through the program's own
// record sets, then check what the citation item functions return and which rows they leave. The
// fixture puts the default event tags in place, since the events made here carry a tag. A typical
// test adds a person and a birth event, cites one item of that event, and hands the set, still
// standing on that citation, to DescribeCitedItem. Note markers, sibling lists and excerpt ranges
// are then checked by reading the database back.
class CitationItemContentTest : public SourcesTest
{
protected:
    void SetUp() override
    {
        SourcesTest::SetUp();
        CEventTagsSet tags(db);
        tags.Open();
        tags.AddDefaultTags(9);
    }
    int addPerson(const QString& name) { return AddPersonWithName(db, name, 0, QStringLiteral("M")); }
    // Returns the highest event ID after the insert. This is the new row as long as IDs grow,
    // which holds here because no test deletes an event or sets an ID itself.
    int addEvent(int person, const QString& date)
    {
        CEventsSet events(db);
        events.Open();
        events.AddNew();
        events.m_Tag = QStringLiteral("BIRT");
        events.m_Primary = 0;
        events.m_Spouse = 0;
        events.m_Other = person;
        events.SetDateText(date, 1);
        events.Update();
        return value(QStringLiteral("SELECT max([ID]) FROM [Events]")).toInt();
    }
    // A citation of the item, the set left on it.
    int cite(CCitationsSet& set, int code, int ref, int person, int source)
    {
        // Opening here lets one set be passed in repeatedly. FindByID then moves it to the new
        // row, which is what DescribeCitedItem reads.
        set.Open();
        const int id = set.AddCitation(code, person, 0, 0, 0, 0, 0, ref, source);
        EXPECT_TRUE(set.FindByID(id));
        return id;
    }
    QStringList excerptRows(int citation)
    {
        // A row with Start 10, Stop 30, Ref 7 and Ref Type S becomes "10-30 S7". The type is
        // printed before the reference although the query returns them the other way round.
        // Ordering by Start keeps the result independent of which rows were rewritten and which
        // inserted.
        QStringList rows;
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT [Start], [Stop], [Ref], [Ref Type] FROM [Excerpts] "
                                                                "WHERE [Citation Ref] = ? ORDER BY [Start]"),
                 {citation}))
            rows << QStringLiteral("%1-%2 %3%4").arg(row[0].toInt()).arg(row[1].toInt()).arg(row[3].toString()).arg(row[2].toInt());
        return rows;
    }
};

} // namespace

TEST_F(CitationItemContentTest, TheItemShownByDataItem)
{
    const int person = addPerson(QStringLiteral("John /Smith/"));
    const int birth = addEvent(person, QStringLiteral("12 May 1850"));
    const int source = addSource([](CSourcesSet& s) { s.m_Name = QStringLiteral("Register"); });
    CCitationsSet set(db);

    cite(set, kItemDate, birth, person, source);
    CitationItemContent item = DescribeCitedItem(set, nullptr);
    EXPECT_EQ(item.code, kItemDate);
    EXPECT_EQ(item.itemName, ResString(41630, 0, kItemDate));
    // The expected text is built from the sort date and date text as stored, so it follows the
    // formatter's current style. The separate check for 1850 keeps an empty formatted date from
    // passing.
    const QList<QVariantList> date = db->Query(QStringLiteral("SELECT [Sort Date], [Date] FROM [Events] WHERE [ID] = ?"), {birth});
    EXPECT_EQ(item.content, ResString(41641) + QStringLiteral(": ") + FormatDate(date[0][0].toInt(), date[0][1].toString()));
    EXPECT_TRUE(item.content.contains(QStringLiteral("1850")));
    EXPECT_FALSE(item.isNote);
    EXPECT_FALSE(item.missing);
    EXPECT_EQ(item.ownerId, person);
    EXPECT_TRUE(item.owner.contains(QStringLiteral("John"))) << item.owner.toStdString() << "/" << item.recordLine.toStdString();

    cite(set, kItemIndividual, person, person, source);
    item = DescribeCitedItem(set, nullptr);
    EXPECT_EQ(item.content, ResString(1789));
    // Only the first four characters are compared, which leaves open what follows the given name.
    EXPECT_EQ(item.owner.left(4), QStringLiteral("John"));

    // A cited record that is gone shows so, and leaves the owner.
    cite(set, kItemEvent, birth + 100, person, source);
    // The test added a single event, so birth + 100 refers to no row.
    item = DescribeCitedItem(set, nullptr);
    EXPECT_TRUE(item.missing);
    EXPECT_EQ(item.content, ResString(1794));

    // A code outside the items names nothing.
    set.Edit();
    // The code is changed only in the set's edit buffer, and DescribeCitedItem reads it from
    // there. CancelUpdate then drops the edit, so the stored citation keeps its real code.
    set.m_DataItemCode = 39;
    item = DescribeCitedItem(set, nullptr);
    set.CancelUpdate();
    EXPECT_EQ(item.code, -1);
    EXPECT_TRUE(item.itemName.isEmpty());
    EXPECT_TRUE(item.content.isEmpty());
}

TEST_F(CitationItemContentTest, ANoteItemShowsItsNoteAndTheMarkersThatStandTogether)
{
    const int person = addPerson(QStringLiteral("Ann /Hall/"));
    const int birth = addEvent(person, QStringLiteral("1851"));
    const int source = addSource([](CSourcesSet& s) { s.m_Name = QStringLiteral("Register"); });
    CCitationsSet first(db);
    const int a = cite(first, kItemNoteG, birth, person, source);
    // A set of its own stays on this citation, so it can be described again after the note has
    // changed.
    CCitationsSet second(db);
    const int b = cite(second, kItemNoteG, birth, person, source);
    CNotesSet notes(db);
    notes.Open();
    // A marker carries the ID of its citation. Only the first citation's marker is in the text, so
    // the second has no passage to show.
    notes.SetNoteText(QStringLiteral("E"), birth, QStringLiteral("G"),
        QStringLiteral("Born at home[S%1]. Baptised later.").arg(a), QString(), 0);

    // The second citation has no marker yet: it shows no content of its own.
    CitationItemContent item = DescribeCitedItem(second, nullptr);
    EXPECT_TRUE(item.isNote);
    EXPECT_EQ(item.noteRefType, QStringLiteral("E"));
    EXPECT_EQ(item.noteRef, birth);
    // Without a marker in the note, the group holds just the citation itself.
    EXPECT_EQ(item.markerGroup, QList<int>{b});
    EXPECT_TRUE(item.content.isEmpty());

    // Made right after the first, it takes its place beside the first's marker.
    QString text;
    // Read before the call so that a failure prints the note as it stood.
    notes.GetNoteText(QStringLiteral("E"), birth, QStringLiteral("G"), text);
    ASSERT_TRUE(PlaceMarkerBesidePrevious(*db, item, b, a)) << text.toStdString();
    notes.GetNoteText(QStringLiteral("E"), birth, QStringLiteral("G"), text);
    // The new marker goes in front of the earlier one: with a = 1 and b = 2 the note reads "Born
    // at home[S2][S1]. Baptised later."
    EXPECT_EQ(text, QStringLiteral("Born at home[S%1][S%2]. Baptised later.").arg(b).arg(a));
    // The item described earlier still has the old group, so it must be described again to see the
    // marker just placed.
    item = DescribeCitedItem(second, nullptr);
    EXPECT_EQ(item.markerGroup.size(), 2);
    EXPECT_TRUE(item.markerGroup.contains(a) && item.markerGroup.contains(b));
    EXPECT_TRUE(item.content.contains(QStringLiteral("Born at home")));
    // Once there, never twice.
    EXPECT_FALSE(PlaceMarkerBesidePrevious(*db, item, b, a));

    // A note that asks for a new passage takes no marker.
    CCitationsSet third(db);
    const int c = cite(third, kItemNoteG, birth, person, source);
    // This replaces the whole text, so the second citation's marker goes too. The first one's
    // marker is still there to stand beside, which leaves [SNEW] as the reason for the refusal.
    notes.SetNoteText(QStringLiteral("E"), birth, QStringLiteral("G"),
        QStringLiteral("Born at home[S%1]. [SNEW]").arg(a), QString(), 0);
    EXPECT_FALSE(PlaceMarkerBesidePrevious(*db, DescribeCitedItem(third, nullptr), c, a));
    notes.GetNoteText(QStringLiteral("E"), birth, QStringLiteral("G"), text);
    EXPECT_FALSE(text.contains(QStringLiteral("[S%1]").arg(c)));
}

TEST_F(CitationItemContentTest, SiblingsAreListedInSequenceAndSteppedRound)
{
    const int person = addPerson(QStringLiteral("Tom /Reed/"));
    const int birth = addEvent(person, QStringLiteral("1852"));
    const int named = addSource([](CSourcesSet& s) { s.m_Name = QStringLiteral("Census"); });
    CCitationsSet set(db);
    // The three citations differ only in their source: one that exists, none at all, and an ID
    // without a row. Each case gets its own form of label.
    const int a = cite(set, kItemEvent, birth, person, named);
    const int b = cite(set, kItemEvent, birth, person, 0);
    const int c = cite(set, kItemEvent, birth, person, named + 50);
    cite(set, kItemDate, birth, person, named); // another item of the event
    const QList<CitationSibling> siblings = ListCitationSiblings(*db, kItemEvent, birth);
    // An assertion that stops the test, because the lines below index the list up to 2.
    ASSERT_EQ(siblings.size(), 3);
    EXPECT_EQ(siblings[0].id, a);
    EXPECT_EQ(siblings[0].label, QStringLiteral("Census"));
    EXPECT_EQ(siblings[1].label, QStringLiteral("(no source) citation %1").arg(b));
    EXPECT_EQ(siblings[2].label, QStringLiteral("[source %1]").arg(named + 50));
    EXPECT_EQ(StepSibling(siblings, c, 1), a);  // after the last, the first
    EXPECT_EQ(StepSibling(siblings, a, -1), c); // before the first, the last
    EXPECT_EQ(StepSibling(siblings, a, 1), b);
    EXPECT_EQ(StepSibling(siblings, 999, 1), c); // an unlisted one goes to the last
    EXPECT_TRUE(ListCitationSiblings(*db, kItemEvent, 0).isEmpty());
}

TEST_F(CitationItemContentTest, ExcerptRowsBecomeExactlyTheRanges)
{
    const int source = addSource([](CSourcesSet& s) { s.m_Name = QStringLiteral("Letter"); });
    const int citation = addCitation(source);
    // Cites the same source, so its excerpt row differs from the others by citation and range
    // alone. It must be neither loaded nor changed.
    const int other = addCitation(source);
    db->Execute(QStringLiteral("INSERT INTO [Excerpts] ([Citation Ref], [Ref], [Ref Type], [Start], [Stop]) VALUES "
                               "(?1, ?2, 'S', 0, 4), (?1, ?2, 'S', 10, 20), (?1, ?2, 'S', 40, 45), (?3, ?2, 'S', 1, 2)"),
        {citation, source, other});
    CExcerptRanges ranges;
    ranges.Load(*db, citation);
    ASSERT_EQ(ranges.ranges().size(), 3);
    // Overlaps the stored 10-20, so the two merge into 10-30 instead of standing side by side.
    ranges.Add(15, 30);   // (10, 30)
    ranges.Remove(0, 4);  // gone
    ranges.Add(50, 60);   // new
    ranges.Store(*db, citation, source);
    EXPECT_EQ(excerptRows(citation), (QStringList{QStringLiteral("10-30 S%1").arg(source),
        QStringLiteral("40-45 S%1").arg(source), QStringLiteral("50-60 S%1").arg(source)}));
    EXPECT_EQ(excerptRows(other), QStringList{QStringLiteral("1-2 S%1").arg(source)});

    // Stored again unchanged, nothing is written.
    WriteFaultInjector faults(*db);
    // Armed to fail the first write, so an unneeded write would be both counted and refused.
    faults.Arm(1);
    ranges.Store(*db, citation, source);
    EXPECT_EQ(faults.Writes(), 0);
    // No citation or source: nothing is written at all.
    ranges.Clear();
    // The citation still has its three rows, so storing the emptied ranges would have deletions to
    // count if the missing source did not stop it.
    ranges.Store(*db, citation, 0);
    ranges.Store(*db, 0, source);
    EXPECT_EQ(faults.Writes(), 0);
}

TEST_F(CitationItemContentTest, StoringRangesIsAllOrNothingAtEveryWrite)
{
    const int source = addSource([](CSourcesSet& s) { s.m_Name = QStringLiteral("Letter"); });
    const int citation = addCitation(source);
    db->Execute(QStringLiteral("INSERT INTO [Excerpts] ([Citation Ref], [Ref], [Ref Type], [Start], [Stop]) VALUES "
                               "(?1, ?2, 'S', 0, 4), (?1, ?2, 'S', 10, 20)"),
        {citation, source});
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        CExcerptRanges ranges;
        // Loaded inside the action, so that a repeated run starts from the rows as they stand and
        // not from ranges an earlier run changed.
        ranges.Load(*db, citation);
        // Reaches one past the end of 0-4 and removes it whole. The next call joins 12-40 to
        // 10-20, giving 10-40.
        ranges.Remove(0, 5);
        ranges.Add(12, 40);
        ranges.Add(50, 55);
        // Store makes several writes, and the enclosing operation keeps or undoes them together.
        // Returning true asks for them to be kept.
        return RunAllOrNothing(db, [&] {
            ranges.Store(*db, citation, source);
            return true;
        });
    });
    EXPECT_EQ(writes, 3); // one rewritten, one deleted, one added
    EXPECT_EQ(excerptRows(citation), (QStringList{QStringLiteral("10-40 S%1").arg(source), QStringLiteral("50-55 S%1").arg(source)}));
}
