// The events recordset: participant slots by tag, the ordering key
// [Estimate], packed sureties, age texts, refresh queues, the cascade of a
// delete, merging, queries and their orders, estimates of undated events and
// the consistency check.
#include "FamilyDbFixture.h"

#include "database/PendingChanges.h"
#include "foundation/RtfDocumentReader.h"
#include "foundation/RtfPlainTextReader.h"
#include "foundation/SortDate.h"
#include "model/EventsSet.h"
#include "model/NotesSet.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"

namespace {

// Shared base of the recordset tests. Rows are written either through CEventsSet, so that its save
// rules apply, or by plain SQL where a test needs a row exactly as given. The date numbers in the
// expectations read as year, month, day and one last digit: 190001012 is 1 January 1900 with digit
// 2. A month or day that the text leaves out is 00, so "1900" becomes 190000002.
class EventsSetTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        // The base has to run first, because addTag writes through the db that it sets up.
        FamilyDbTest::SetUp();
        // The built-in tags as a new database holds them (language 9).
        addTag("BIRT", "Birth", "Childbirth", true, 1, 6, 1, 0x99);
        addTag("MARR", "Marriage", "", false, 4, 0, 2, 0x98);
        addTag("DEAT", "Death", "", false, 7, 0, 0, 0x499);
        addTag("BURI", "Burial", "", false, 8, 0, 0, 0x98);
        addTag("CHR", "Christening", "", false, 2, 0, 0, 0x98);
        addTag("OCCU", "Occupation", "", false, 5, 0, 0, 0x08);
    }
    // The tag row decides how a save treats an event: cls becomes the last digit of [Estimate],
    // while secondary and the 0x08 bit of flags decide which empty participant slots are stored as
    // 0 and which as -1. The language is fixed at 9, so a lookup of tag names has to ask for 9 as
    // well.
    void addTag(const char* tag, const char* name, const char* reverse, bool directional, int cls, int classReverse,
        int secondary, int flags)
    {
        db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Name Reverse], [Directional], "
                                   "[Class], [Class Reverse], [Secondary], [Flags]) VALUES (?, 9, ?, ?, ?, ?, ?, ?, ?)"),
            {QString::fromLatin1(tag), QString::fromLatin1(name), QString::fromLatin1(reverse), directional ? 1 : 0, cls,
                classReverse, secondary, flags});
    }
    // Takes one above the highest ID in the table, or 1 when the table is empty, so people added
    // one after another get different, rising IDs.
    int addPerson(const QString& name)
    {
        const int id = int(value(QStringLiteral("SELECT coalesce(max([ID]), 0) + 1 FROM [Individuals]")).toInt());
        db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (?, ?)"), {id, name});
        return id;
    }
    // Saves a new event through the recordset; its ID.
    int saveEvent(const QString& tag, int primary, int spouse, int other, const QString& date = QString(),
        int estimate = 0)
    {
        CEventsSet events(db);
        // EXPECT rather than ASSERT, because the fatal assertions of GoogleTest return without a
        // value and so do not compile in a function that returns int.
        EXPECT_TRUE(events.OpenChecked());
        events.AddNew();
        events.m_Tag = tag;
        events.m_Primary = primary;
        events.m_Spouse = spouse;
        events.m_Other = other;
        events.SetDateText(date, true);
        // Comes after SetDateText, because that call writes m_Estimate itself and would replace a
        // value given earlier. With estimate left at 0 the field stays as SetDateText made it.
        if (estimate != 0)
            events.m_Estimate = estimate;
        events.Update();
        // The new row is taken to be the one with the highest ID. That holds as long as a save
        // gives out rising IDs, so a test that inserts high IDs by SQL should not count on this
        // result.
        return int(value(QStringLiteral("SELECT max([ID]) FROM [Events]")).toInt());
    }
    QVariant eventColumn(int id, const char* column)
    {
        return value(QStringLiteral("SELECT [%1] FROM [Events] WHERE [ID] = ?").arg(QLatin1String(column)), {id});
    }
    // Ties a citation to one data item of an event: item is the code that GetItemSurety and
    // SetItemSurety take. [Event Ref] is left unset, and the source is a fixed reference to 1. The
    // returned citation ID serves to delete the row again or to name it in a note's [S...] marker.
    int addCitation(int item, int event)
    {
        db->Execute(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Source Ref]) VALUES (?, ?, 1)"),
            {item, event});
        return int(db->GetLastInsertRowId());
    }
    // Collects the IDs in the order of the open query, which is what the order tests compare. The
    // set is left past its last row, so a caller has to move before it reads fields again.
    QList<int> ids(CEventsSet& events)
    {
        QList<int> out;
        for (events.MoveFirst(); !events.IsEOF(); events.MoveNext())
            out << events.m_ID;
        return out;
    }
};

// ---- Participants and [Estimate] ------------------------------------------------

TEST_F(EventsSetTest, SavesNormaliseParticipantSlotsByTheTagsClass)
{
    // These two tags carry no 0x08 bit. MARX is otherwise built like MARR, with class 4 and
    // Secondary 2, so a different result for the same slots can only come from that flag.
    addTag("MARX", "Marriage (no flag)", "", false, 4, 0, 2, 0x00);
    addTag("ADOP", "Adoption", "", false, 3, 0, 3, 0x00);
    struct Case
    {
        const char* tag;
        int primary, spouse;
        // What [Primary] and [Spouse] hold after the save. In these rows -1 marks a participant
        // who belongs to the event but is not known, and 0 an empty slot: MARR saved with 0 and 5
        // is stored as -1 and 5, while DEAT saved with 3 and -1 is stored as 3 and 0.
        int storedPrimary, storedSpouse;
    } cases[] = {
        {"MARR", 0, 5, -1, 5},     // Secondary 2 with flag 0x08: a couple
        {"MARR", 4, 0, 4, -1},
        {"MARX", 0, 5, 0, 5},      // Secondary 2 without 0x08: not a couple
        {"MARX", -1, 5, 0, 5},
        {"BIRT", 0, 0, -1, -1},    // Secondary 1: the parents are never 0
        {"DEAT", 3, -1, 3, 0},     // one principal: no unidentified spouse
        {"DEAT", -1, 0, 0, 0},
        {"ADOP", -4, 2, 0, 2},     // Secondary 3
        {"XYZZ", -1, -1, -1, -1},  // unknown tag: left as it is
        {"XYZZ", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The third participant is 9 in each case, so the rows differ in tag, primary and spouse
        // alone.
        const int id = saveEvent(QString::fromLatin1(c.tag), c.primary, c.spouse, 9);
        EXPECT_EQ(eventColumn(id, "Primary").toInt(), c.storedPrimary) << c.tag << " " << c.primary;
        EXPECT_EQ(eventColumn(id, "Spouse").toInt(), c.storedSpouse) << c.tag << " " << c.spouse;
        EXPECT_EQ(eventColumn(id, "Ref Type").toString(), QStringLiteral("E"));
    }
}

TEST_F(EventsSetTest, EstimateCarriesTheClassInItsQualifierDigit)
{
    // The last digit of [Estimate] sorts events of one day. An exact, about or estimated date gets
    // the class of its tag there, so "abt 1900" on a burial gives 1900, 00, 00 and 8. A "before"
    // date keeps 0 and so sorts ahead of the classes, and an "after" date keeps 9 and sorts behind
    // them: "aft 3 May 1950" gives 195005039.
    struct Case
    {
        const char* tag;
        const char* date;
        int estimate;
    } cases[] = {
        {"BIRT", "1 Jan 1900", 190001011}, // exact: class 1
        {"BURI", "abt 1900", 190000008},   // about: class 8
        {"BIRT", "bef 1900", 190000000},   // before keeps its 0
        {"DEAT", "aft 3 May 1950", 195005039}, // after keeps its 9
        {"MARR", "est 1925", 192500004},
        {"XYZZ", "2 Feb 1901", 190102026}, // unknown tag: class 6
    };
    for (const Case& c : cases) {
        const int id = saveEvent(QString::fromLatin1(c.tag), 1, 0, 0, QString::fromLatin1(c.date));
        EXPECT_EQ(eventColumn(id, "Estimate").toInt(), c.estimate) << c.tag << " " << c.date;
    }
    // An undated save keeps the estimate it had.
    const int undated = saveEvent(QStringLiteral("OCCU"), 1, 0, 0, QString(), 185006055);
    EXPECT_EQ(eventColumn(undated, "Estimate").toInt(), 185006055);
    // [Sort Date] stays 0 although the estimate is filled, so an estimated event can still be told
    // from a dated one.
    EXPECT_EQ(eventColumn(undated, "Sort Date").toInt(), 0);
}

TEST_F(EventsSetTest, DateTextReportsParseErrorsAndEmptiesToNull)
{
    CEventsSet events(db);
    ASSERT_TRUE(events.OpenChecked());
    events.AddNew();
    // The month name is accepted in lower case. No tag is set yet at this point, so the estimate
    // equals the sort date, with the last digit 2 of an exact date instead of a class.
    EXPECT_TRUE(events.SetDateText(QStringLiteral("3 mar 1877"), true));
    EXPECT_EQ(events.m_SortDate, 187703032);
    EXPECT_EQ(events.m_Estimate, events.m_SortDate);
    // An empty text counts as a valid date, not as a parse error, and takes the sort date back to
    // 0.
    EXPECT_TRUE(events.SetDateText(QString(), true));
    EXPECT_EQ(events.m_SortDate, 0);
    events.m_Tag = QStringLiteral("OCCU");
    events.Update();
    // The empty text is stored as null and not as an empty string, so SQL that looks for undated
    // events can test for null.
    EXPECT_TRUE(value(QStringLiteral("SELECT [Date] FROM [Events]")).isNull());
}

// ---- Refresh queues ---------------------------------------------------------------

TEST_F(EventsSetTest, SavesQueueSummariesAndMarriageDatesExceptDuringABulkLoad)
{
    // The family row exists before the events are saved, so that the saves can find it by its
    // parents 5 and 6 and queue its ID.
    db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother]) VALUES (5, 6)"));
    const int family = int(db->GetLastInsertRowId());
    saveEvent(QStringLiteral("BIRT"), 5, 6, 7, QStringLiteral("1900"));
    saveEvent(QStringLiteral("CHR"), 0, 0, 7);
    saveEvent(QStringLiteral("DEAT"), 8, 0, 0);
    saveEvent(QStringLiteral("OCCU"), 9, 0, 0);
    saveEvent(QStringLiteral("MARR"), 6, 5, 0); // stored the other way round: still the couple's family
    // The birth and the christening each queue the child 7, and the death queues 8. The occupation
    // adds nobody. The queue keeps repeats, which is why 7 stands there twice.
    EXPECT_EQ(doc->PendingChanges().Individuals(), (QList<int>{7, 7, 8}));
    // One entry comes from the birth, whose parents are 5 and 6, and one from the marriage, which
    // was saved as 6 and 5. The christening has no parents in it and adds none.
    EXPECT_EQ(doc->PendingChanges().Families(), (QList<int>{family, family}));
    // FindByParents made sure both spouse links exist.
    EXPECT_EQ(count(QStringLiteral("Spouse to Family Links")), 2);

    // While the bulk load is on, a save leaves both queues alone. Person 11 is not made up for
    // afterwards: the counts are still 3 and 2 once the load is switched off.
    doc->PendingChanges().SetBulkLoad(true);
    saveEvent(QStringLiteral("BIRT"), 5, 6, 11, QStringLiteral("1901"));
    doc->PendingChanges().SetBulkLoad(false);
    EXPECT_EQ(doc->PendingChanges().Individuals().size(), 3);
    EXPECT_EQ(doc->PendingChanges().Families().size(), 2);

    // The flush writes the couple's first dated event as marriage date.
    EXPECT_EQ(doc->UpdateIndividualSummaries(0), 1);
    // The marriage was saved without a date, so the birth of 1900 is the couple's first dated
    // event and supplies 190000002. The birth of 1901 would come later and does not change this.
    EXPECT_EQ(value(QStringLiteral("SELECT [Marriage Date] FROM [Families] WHERE [ID] = ?"), {family}).toInt(), 190000002);
    EXPECT_TRUE(doc->PendingChanges().Families().isEmpty());
}

TEST_F(EventsSetTest, RefreshOfQueuedIndividualsWritesTheirLifeDates)
{
    // The two people need rows of their own here, because the refresh writes its dates into
    // [Individuals] and the result counts the rows it wrote.
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (7, 'Ann /Lee/'), (8, 'Tom /Lee/')"));
    saveEvent(QStringLiteral("BIRT"), 5, 6, 7, QStringLiteral("1900"));
    saveEvent(QStringLiteral("DEAT"), 8, 0, 0, QStringLiteral("5 May 1950"));
    saveEvent(QStringLiteral("BIRT"), 5, 6, 7, QStringLiteral("1900")); // a repeat is refreshed once
    ASSERT_EQ(doc->PendingChanges().Individuals().size(), 3);

    // Three queue entries, 7, 8 and 7 again, lead to two written rows.
    EXPECT_EQ(doc->UpdateIndividualSummaries(0), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT [From Date] FROM [Individuals] WHERE [ID] = 7")).toInt(), 190000002);
    EXPECT_EQ(value(QStringLiteral("SELECT [To Date] FROM [Individuals] WHERE [ID] = 8")).toInt(), 195005052);
    EXPECT_TRUE(doc->PendingChanges().Individuals().isEmpty());
    // Nothing changed since: a second run rewrites nothing.
    doc->QueueSummaryRefresh(7);
    // The queue has an entry again, but the dates computed for person 7 equal the stored ones, so
    // the row is not written and the count is 0.
    EXPECT_EQ(doc->UpdateIndividualSummaries(0), 0);
}

TEST_F(EventsSetTest, ClosingTheDatabaseFlushesPendingMarriageDates)
{
    db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother]) VALUES (5, 6)"));
    saveEvent(QStringLiteral("MARR"), 5, 6, 0, QStringLiteral("4 Jul 1888"));
    // The path has to be read before the document goes away, because db belongs to the document
    // that the next line closes.
    const QString path = db->GetName();
    doc.reset();
    // A second connection reads the file itself, so the value can only be there if closing wrote
    // it: no refresh was called in this test.
    DbDatabase reopened;
    reopened.Open(path);
    EXPECT_EQ(reopened.QueryValue(QStringLiteral("SELECT [Marriage Date] FROM [Families]")).toInt(), 188807042);
}

// ---- Sureties ------------------------------------------------------------------------

TEST_F(EventsSetTest, SuretiesRoundTripPerDataItem)
{
    // Where the surety of each item lives: in the column [Surety] or in [Flags], and how many bits
    // up. A level takes three bits, so item 22 with shift 3 uses bits 3 to 5, and level 4 makes
    // the word 4 << 3 = 32. Item 29 also sets a mark of its own: 4 << 11 is 0x2000, and with
    // 0x4000 the word is 0x6000.
    struct Case
    {
        int item;
        bool inFlags;
        int shift;
        int ownBits = 0; // a mark written with the level
    } cases[] = {
        {16, false, 0}, {19, false, 15}, {20, false, 27}, {21, true, 0}, {22, false, 3}, {23, false, 6},
        {24, false, 9}, {25, false, 12}, {26, false, 24}, {27, false, 18}, {28, false, 21}, {29, true, 11, 0x4000},
        {30, true, 8},
    };
    for (const Case& c : cases) {
        const int id = saveEvent(QStringLiteral("OCCU"), 1, 0, 0);
        // The citation comes first, because GetItemSurety with a citation argument of 0 answers 0
        // for an item that nothing cites.
        addCitation(c.item, id);
        CEventsSet events(db);
        ASSERT_TRUE(events.OpenChecked());
        ASSERT_TRUE(events.FindByID(id));
        events.Edit();
        ASSERT_TRUE(events.SetItemSurety(c.item, 0, 4));
        events.Update();
        ASSERT_TRUE(events.FindByID(id));
        EXPECT_EQ(events.GetItemSurety(c.item, 0), 4) << c.item;
        // The whole column is compared and not just the item's three bits, so a level that leaks
        // into a neighbouring item fails the case. Each case uses a new event, which starts with
        // both words at 0.
        const int word = eventColumn(id, c.inFlags ? "Flags" : "Surety").toInt();
        EXPECT_EQ(word, (4 << c.shift) | c.ownBits) << c.item;
    }
}

TEST_F(EventsSetTest, ASuretyCountsOnlyWhileItsItemIsCitedFromOneUp)
{
    const int id = saveEvent(QStringLiteral("OCCU"), 1, 0, 0);
    CEventsSet events(db);
    ASSERT_TRUE(events.OpenChecked());
    ASSERT_TRUE(events.FindByID(id));
    events.Edit();
    ASSERT_TRUE(events.SetItemSurety(16, 0, 1)); // the event itself
    ASSERT_TRUE(events.SetItemSurety(22, 0, 1)); // its date
    events.Update();
    // Both levels are stored although nothing is cited yet: item 16 gives 1 in the lowest bits and
    // item 22 gives 1 << 3, which makes 9. The steps below change citations and never this word,
    // so the changing answers come from the citations.
    EXPECT_EQ(eventColumn(id, "Surety").toInt(), 1 | (1 << 3));
    struct Case
    {
        int item;
        int surety;
    };
    // Moves to the row anew before each round of readings. The ASSERT in here leaves only the
    // lambda when it fails, and the test goes on with its next step.
    auto expectSureties = [&](std::initializer_list<Case> cases) {
        ASSERT_TRUE(events.FindByID(id));
        for (const Case& c : cases)
            EXPECT_EQ(events.GetItemSurety(c.item, 0), c.surety) << c.item;
    };
    expectSureties({{16, 0}, {22, 0}}); // nothing cited yet
    const int citation = addCitation(16, id);
    expectSureties({{16, 1}, {22, 0}}); // only the cited item
    addCitation(22, id);
    expectSureties({{16, 1}, {22, 1}});
    // Taking the citation away by SQL leaves the stored word as it was. Item 16 reads 0 again, and
    // item 22 keeps its 1 because its own citation is still there.
    db->Execute(QStringLiteral("DELETE FROM [Citations] WHERE [ID] = ?"), {citation});
    expectSureties({{16, 0}, {22, 1}});
    // A citation of another event does not count.
    const int other = saveEvent(QStringLiteral("OCCU"), 1, 0, 0);
    // The citation has the right item code but belongs to the other event, so the check has to
    // compare the event reference as well as the item.
    addCitation(16, other);
    expectSureties({{16, 0}, {22, 1}});
}

TEST_F(EventsSetTest, ReplaceIndividualReplacesThePersonInEveryRole)
{
    // Person 3 stands once in each of the three roles and in event 5 in all of them. Event 4 does
    // not name person 3 and has to come through unchanged.
    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other]) VALUES "
                               "(1, 'BIRT', 7, 8, 3), (2, 'OCCU', 3, 0, 0), (3, 'MARR', 9, 3, 0), (4, 'BIRT', 7, 8, 4), "
                               "(5, 'MARR', 3, 3, 3)"));
    CEventsSet events(db);
    ASSERT_TRUE(events.OpenChecked());
    // The result counts rows and not slots: events 1, 2, 3 and 5 make 4, although event 5 alone
    // has three slots replaced.
    EXPECT_EQ(events.ReplaceIndividual(3, 12, 0), 4);
    QStringList rows;
    for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID], [Primary], [Spouse], [Other] FROM [Events] ORDER BY [ID]")))
        rows << QStringLiteral("%1:%2/%3/%4").arg(row.value(0).toInt()).arg(row.value(1).toInt()).arg(row.value(2).toInt()).arg(
            row.value(3).toInt());
    EXPECT_EQ(rows, (QStringList {QStringLiteral("1:7/8/12"), QStringLiteral("2:12/0/0"), QStringLiteral("3:9/12/0"),
                        QStringLiteral("4:7/8/4"), QStringLiteral("5:12/12/12")}));
}

TEST_F(EventsSetTest, MergingEventsOfOneTagFillsOnlyTheKeptEventsEmptySlots)
{
    // A slot of the kept event is filled from the merged one only while it is 0. With 1, 0, 3 kept
    // and 5, 6, 7 merged, only the spouse is taken over, giving 1, 6, 3.
    struct Case
    {
        int kept[3];
        int merged[3];
        int result[3];
    } cases[] = {
        {{1, 0, 3}, {5, 6, 7}, {1, 6, 3}},
        {{0, 2, 0}, {5, 6, 7}, {5, 2, 7}},
        {{1, 2, 3}, {5, 6, 7}, {1, 2, 3}},
        {{0, 0, 0}, {5, 0, 7}, {5, -1, 7}}, // the save marks a couple's missing spouse
    };
    for (const Case& c : cases) {
        db->Execute(QStringLiteral("DELETE FROM [Events]"));
        // Written by SQL so that the zeros stay zeros. A save through the recordset would already
        // have turned the empty partner of a marriage into -1.
        db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other]) VALUES "
                                   "(1, 'MARR', ?, ?, ?), (2, 'MARR', ?, ?, ?)"),
            {c.kept[0], c.kept[1], c.kept[2], c.merged[0], c.merged[1], c.merged[2]});
        CEventsSet events(db);
        ASSERT_TRUE(events.OpenChecked());
        // The first argument is the event that stays and the second the one that goes, which is
        // why the result is read from ID 1 and one row is left.
        ASSERT_TRUE(events.MergeEvents(1, 2));
        const QVariantList row = db->Query(QStringLiteral("SELECT [Primary], [Spouse], [Other] FROM [Events] WHERE [ID] = 1")).value(0);
        EXPECT_EQ(QStringLiteral("%1/%2/%3").arg(row.value(0).toInt()).arg(row.value(1).toInt()).arg(row.value(2).toInt()),
            QStringLiteral("%1/%2/%3").arg(c.result[0]).arg(c.result[1]).arg(c.result[2]))
            << c.kept[0] << "/" << c.kept[1] << "/" << c.kept[2];
        EXPECT_EQ(count(QStringLiteral("Events")), 1);
    }
}

TEST_F(EventsSetTest, DetailAndContactShareTheirBitsAndLargeValuesDoNotSpill)
{
    const int id = saveEvent(QStringLiteral("OCCU"), 1, 0, 0);
    addCitation(25, id);
    addCitation(29, id);
    CEventsSet events(db);
    ASSERT_TRUE(events.OpenChecked());
    ASSERT_TRUE(events.FindByID(id));
    events.Edit();
    events.SetItemSurety(25, 0, 3);
    // Item 29 was given no level in this test, and it reads back the 3 that was set for item 25.
    EXPECT_EQ(events.GetItemSurety(29, 0), 3);
    // Item 24 has bits 9 to 11 of [Surety] and item 25 begins at bit 12. The fourth bit of 15
    // would therefore fall into item 25, so the level is cut to its three bits before it is
    // stored.
    events.SetItemSurety(24, 0, 15); // masked to three bits: 7, read as 5
    EXPECT_EQ(events.GetItemSurety(25, 0), 3);
    addCitation(24, id);
    EXPECT_EQ(events.GetItemSurety(24, 0), 5);
    // Without a citation a surety does not count.
    events.SetItemSurety(22, 0, 2);
    EXPECT_EQ(events.GetItemSurety(22, 0), 0);
    // With a citation argument other than 0 the stored level is returned without a look for a
    // citation: nothing cites item 22 here, and the answer is still 2.
    EXPECT_EQ(events.GetItemSurety(22, 7), 2);
}

TEST_F(EventsSetTest, ClearingASuretyDeletesTheItemsCitationsOnlyWhenItChanged)
{
    const int id = saveEvent(QStringLiteral("OCCU"), 1, 0, 0);
    CEventsSet events(db);
    ASSERT_TRUE(events.OpenChecked());
    ASSERT_TRUE(events.FindByID(id));
    addCitation(22, id);
    events.Edit();
    // A form may write back a level that was 0 all along. That must not cost the user a citation
    // that simply has no level yet.
    events.SetItemSurety(22, 0, 0); // 0 to 0: nothing changes
    EXPECT_EQ(count(QStringLiteral("Citations")), 1);
    events.SetItemSurety(22, 0, 3);
    // Going from 3 to 0 is a real change and takes the item's citations with it. They are gone at
    // once, before Update saves the event, so the order of these calls matters to anyone who may
    // still cancel the edit.
    events.SetItemSurety(22, 0, 0);
    EXPECT_EQ(count(QStringLiteral("Citations")), 0);
    events.Update();
}

TEST_F(EventsSetTest, NoteItemsReadTheMarkerSuffixOfTheirNote)
{
    const int id = saveEvent(QStringLiteral("OCCU"), 1, 0, 0);
    const int citation = addCitation(17, id);
    CNotesSet notes(db);
    // For the note items the level does not sit in the event's row. It belongs to the marker at
    // the end of the note, which names the citation by its ID, so the note text has to be built
    // after the citation exists.
    notes.SetNoteText(QStringLiteral("E"), id, QStringLiteral("G"), QStringLiteral("Seen in court[S%1]").arg(citation),
        QString(), 0);
    CEventsSet events(db);
    ASSERT_TRUE(events.OpenChecked());
    ASSERT_TRUE(events.FindByID(id));
    EXPECT_EQ(events.GetItemSurety(17, citation), 0);
    // Works without an Edit on the event, unlike the items kept in [Surety] and [Flags], because
    // the note is what gets changed. The level then reads back under the same citation ID.
    ASSERT_TRUE(events.SetItemSurety(17, citation, 3));
    EXPECT_EQ(events.GetItemSurety(17, citation), 3);
    EXPECT_FALSE(events.SetItemSurety(18, citation, 3)); // no "R" note
}

// ---- Ages ------------------------------------------------------------------------------

TEST_F(EventsSetTest, AgeTextsAreComputedFromTheBirth)
{
    // birth is a sort date, or 0 when it is not known. From 190001012 to 1 June 1930 the age is
    // 30, and an event before the birth gives a negative age, -2 for 1898, instead of an error.
    // The expected result is a set of flags that says whether the text was computed, whether it
    // changed, or why there is none.
    struct Case
    {
        const char* tag;
        const char* date;
        int item;
        int birth;
        const char* stored; // typed text already stored, or null
        const char* text;
        int result;
    } cases[] = {
        {"OCCU", "1 Jun 1930", 19, 190001012, nullptr, "30", kAgeComputed | kAgeChanged},
        {"OCCU", "1 Jan 1898", 19, 190001012, nullptr, "-2", kAgeComputed | kAgeChanged},
        {"OCCU", "1 Jun 1930", 19, 0, nullptr, "", 0},                     // no birth
        {"OCCU", "", 20, 190001012, nullptr, "", 0},                       // no date
        {"OCCU", "1 Jun 1930", 19, 190001012, "about 30", "about 30", 0}, // typed: kept
        {"BIRT", "1 Jun 1930", 21, 190001012, "5", "", kAgeBirthOther | kAgeChanged},
        {"OCCU", "1 Jun 1930", 16, 190001012, nullptr, "", kAgeNotAnAge},
    };
    for (const Case& c : cases) {
        CEventsSet events(db);
        ASSERT_TRUE(events.OpenChecked());
        events.AddNew();
        events.m_Tag = QString::fromLatin1(c.tag);
        events.SetDateText(QString::fromLatin1(c.date), true);
        // Only the text is set, without the flag that marks an age as computed. That is how the
        // recordset knows a typed age, which it keeps: "about 30" stays although 30 could be
        // computed. The age of the child at its own birth is the exception, and there the typed
        // "5" is emptied.
        if (c.stored)
            (c.item == 21 ? events.m_AgeOther : events.m_AgePrimary) = QString::fromLatin1(c.stored);
        QString text;
        EXPECT_EQ(events.GetAgeText(c.item, text, c.birth), c.result) << c.tag << " " << c.date << " " << c.item;
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.tag << " " << c.date;
        // Drops the new row, so the cases leave nothing behind in the table.
        events.CancelUpdate();
    }
}

TEST_F(EventsSetTest, AgeOfTheChildAtBirthIsNeverStoredAndClearsItsSurety)
{
    const int id = saveEvent(QStringLiteral("BIRT"), 1, 2, 3, QStringLiteral("1900"));
    addCitation(21, id);
    CEventsSet events(db);
    ASSERT_TRUE(events.OpenChecked());
    ASSERT_TRUE(events.FindByID(id));
    events.Edit();
    // Item 21 is given a level and has a citation, so that the next call has both to clear along
    // with the text.
    events.SetItemSurety(21, 0, 2);
    // False means that no age was stored, even for the plausible text "0": the child's age at its
    // own birth follows from the event itself.
    EXPECT_FALSE(events.SetAgeText(21, QStringLiteral("0"), false));
    events.Update();
    EXPECT_TRUE(eventColumn(id, "Age Other").isNull());
    // The lowest three bits of [Flags] are the level of item 21. They go back to 0 together with
    // the citation that carried it.
    EXPECT_EQ(eventColumn(id, "Flags").toInt() & 7, 0);
    EXPECT_EQ(count(QStringLiteral("Citations")), 0);
}

TEST_F(EventsSetTest, RefreshAgeTextRewritesAChangedComputedAge)
{
    const int person = addPerson(QStringLiteral("Ann /Lee/"));
    const int id = saveEvent(QStringLiteral("OCCU"), person, 0, 0, QStringLiteral("1 Jun 1930"));
    CEventsSet events(db);
    ASSERT_TRUE(events.OpenChecked());
    ASSERT_TRUE(events.FindByID(id));
    QString text;
    // A true result means the row has already been saved, as the checks of the stored columns show
    // without an Update in between. The computed flag is stored with the text, so a later refresh
    // may replace this age, which it would not do with a typed one.
    EXPECT_TRUE(events.RefreshAgeText(person, text, 190001012));
    EXPECT_EQ(eventColumn(id, "Age Primary").toString(), QStringLiteral("30"));
    EXPECT_EQ(eventColumn(id, "Flags").toInt() & kEventAgePrimaryComputed, kEventAgePrimaryComputed);
    ASSERT_TRUE(events.FindByID(id));
    EXPECT_FALSE(events.RefreshAgeText(person, text, 190001012)); // unchanged
    // This ID takes no part in the event, so there is no age slot to refresh and the row stays as
    // it is.
    EXPECT_FALSE(events.RefreshAgeText(person + 50, text, 190001012));
}

// ---- Deleting --------------------------------------------------------------------------

class EventDeleteTest : public EventsSetTest
{
protected:
    // An event with one of everything that hangs on it, and one unrelated
    // row of each kind.
    int eventWithAttachments()
    {
        const int id = saveEvent(QStringLiteral("OCCU"), 1, 0, 0, QStringLiteral("1900"));
        const int other = saveEvent(QStringLiteral("OCCU"), 1, 0, 0);
        for (int event : {id, other}) {
            db->Execute(QStringLiteral("INSERT INTO [Witnesses] ([Event ID], [Ind ID]) VALUES (?, 4)"), {event});
            db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('E', ?, 'G', 'x')"),
                {event});
            addCitation(22, event);
            db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) VALUES ('E', ?, 1)"),
                {event});
            db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (1, 'E', ?)"), {event});
            // A research target about the event: the person is the main record, the event the sub record.
            db->Execute(QStringLiteral("INSERT INTO [Research] ([Type], [Main ID], [Sub ID]) VALUES (768, 1, ?)"), {event});
        }
        return id;
    }
    // The six tables are expected to hold the same number of rows: 2 while both events are
    // complete and 1 after one of them was deleted.
    void expectRowsPerTable(int rows)
    {
        for (const char* table : {"Witnesses", "Notes", "Citations", "Multimedia Link", "List Links", "Research"})
            EXPECT_EQ(count(QString::fromLatin1(table)), rows) << table;
    }
};

TEST_F(EventDeleteTest, DeleteEventRemovesTheRowAndEverythingThatHangsOnIt)
{
    const int id = eventWithAttachments();
    CEventsSet events(db);
    ASSERT_TRUE(events.OpenChecked());
    ASSERT_TRUE(events.FindByID(id));
    // The flags cover media, the note of type G, citations and witnesses. The list link and the
    // research row exist too but have no flag in the result.
    EXPECT_EQ(events.GetAttachmentFlags(), kAttachMedia | kAttachNoteG | kAttachCitations | kAttachWitnesses);
    // The result counts the removed rows: the event itself and one row in each of six tables,
    // which makes 7.
    EXPECT_EQ(events.DeleteEvent(1, 0), 7);
    EXPECT_EQ(count(QStringLiteral("Events")), 1);
    expectRowsPerTable(1); // the other event's rows stay
    EXPECT_EQ(doc->PendingChanges().Individuals(), QList<int>{}); // an occupation queues nothing
}

TEST_F(EventDeleteTest, DeleteEventAsksAndRespectsTheLockAndTheAnswer)
{
    const int id = eventWithAttachments();
    CEventsSet events(db);
    ASSERT_TRUE(events.OpenChecked());
    ASSERT_TRUE(events.FindByID(id));

    // With Editing at 1 the delete stops before it asks: the result is 0 and no message was shown.
    // It is set back to 0 because the later steps need a delete that gets as far as the question.
    GetOptionsDoc().Editing = 1;
    EXPECT_EQ(events.DeleteEvent(1, CEventsSet::kDeleteAsk), 0);
    GetOptionsDoc().Editing = 0;
    EXPECT_TRUE(messages().Messages().isEmpty());

    // One scripted answer is enough, because a cancel at the first question ends the delete with
    // the event and its attachments untouched.
    messages().Script(IDCANCEL);
    EXPECT_EQ(events.DeleteEvent(1, CEventsSet::kDeleteAsk), 0);
    EXPECT_EQ(count(QStringLiteral("Events")), 2);
    expectRowsPerTable(2);

    // An event with attachments takes two confirmations in this run, so two answers have to be
    // ready.
    messages().Script({IDOK, IDOK});
    ASSERT_TRUE(events.FindByID(id));
    EXPECT_EQ(events.DeleteEvent(1, CEventsSet::kDeleteAsk), 7);
    expectRowsPerTable(1);
}

TEST_F(EventDeleteTest, NothingIsRemovedWhenTheEventRowIsMissing)
{
    eventWithAttachments();
    CEventsSet events(db);
    ASSERT_TRUE(events.OpenChecked());
    events.MoveLast();
    // Stepping past the last row leaves the set without a current event. The delete then returns 0
    // and must not touch attachments, since there is no event they could belong to.
    events.MoveNext(); // no current row
    EXPECT_EQ(events.DeleteEvent(1, 0), 0);
    expectRowsPerTable(2);
}

// ---- Merging and copying --------------------------------------------------------------

TEST_F(EventsSetTest, MergeEventsRepointsEveryReferenceAndJoinsRichTextNotes)
{
    // The kept event has neither a date nor attachments, so whatever it holds after the merge must
    // have come from the other one.
    const int kept = saveEvent(QStringLiteral("OCCU"), 1, 0, 0);
    const int merged = saveEvent(QStringLiteral("OCCU"), 1, 0, 0, QStringLiteral("1901"));
    db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) VALUES ('E', ?, 3)"), {merged});
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (2, 'E', ?)"), {merged});
    db->Execute(QStringLiteral("INSERT INTO [Research] ([Type], [Main ID], [Sub ID]) VALUES (768, 1, ?)"), {merged});
    db->Execute(QStringLiteral("INSERT INTO [Field Codes Link] ([Ref Type], [Ref], [Note Ref Type], [Note Ref]) VALUES ('E', ?, 'N', 9)"),
        {merged});
    db->Execute(QStringLiteral("INSERT INTO [Witnesses] ([Event ID], [Ind ID]) VALUES (?, 4)"), {merged});
    addCitation(23, merged);
    CNotesSet notes(db);
    notes.SetNoteText(QStringLiteral("E"), kept, QStringLiteral("G"), QStringLiteral("{\\rtf1\\ansi {\\b Kept} note}"), QString(), 0);
    // Both events have a note of type G, which forces the two texts to be joined. The note of type
    // C exists only on the merged event and can move over as it is.
    notes.SetNoteText(QStringLiteral("E"), merged, QStringLiteral("G"), QStringLiteral("{\\rtf1\\ansi Merged {\\i note}}"), QString(), 0);
    notes.SetNoteText(QStringLiteral("E"), merged, QStringLiteral("C"), QStringLiteral("other type"), QString(), 0);

    CEventsSet events(db);
    ASSERT_TRUE(events.OpenChecked());
    ASSERT_TRUE(events.MergeEvents(kept, merged));
    EXPECT_EQ(count(QStringLiteral("Events")), 1);
    EXPECT_EQ(eventColumn(kept, "Sort Date").toInt(), 190100002); // the kept event had no date
    // Each statement counts the rows that now point to the kept event and expects exactly one. The
    // numbered parameter ?1 lets the citation query use the same ID twice with one bound value.
    // That query also asks for [Event Ref], which addCitation left unset, so the merge has to fill
    // it in.
    for (const char* sql : {"SELECT count(*) FROM [Multimedia Link] WHERE [Ref] = ?1",
             "SELECT count(*) FROM [List Links] WHERE [Ref] = ?1", "SELECT count(*) FROM [Research] WHERE [Sub ID] = ?1",
             "SELECT count(*) FROM [Field Codes Link] WHERE [Ref] = ?1", "SELECT count(*) FROM [Witnesses] WHERE [Event ID] = ?1",
             "SELECT count(*) FROM [Citations] WHERE [Data Item Ref] = ?1 AND [Event Ref] = ?1",
             "SELECT count(*) FROM [Notes] WHERE [Ref] = ?1 AND [Note Type] = 'C'"})
        EXPECT_EQ(value(QString::fromLatin1(sql), {kept}).toInt(), 1) << sql;
    // No note may stay behind under the old ID: the C note has moved and the G note has gone into
    // the joined text.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Ref] = ?"), {merged}).toInt(), 0);

    QString joined;
    notes.GetNoteText(QStringLiteral("E"), kept, QStringLiteral("G"), joined);
    // Two RTF documents put one after the other are not one valid document. The joined text is
    // therefore read with the strict reader first and only then compared as plain text.
    CRtfDocumentReader reader;
    EXPECT_TRUE(reader.Read(joined)) << joined.toStdString();
    EXPECT_EQ(CRtfPlainTextReader::ToPlainText(joined), QStringLiteral("Kept note Merged note"));
}

TEST_F(EventsSetTest, MergingEventsOfDifferentTagsKeepsTheKeptParticipants)
{
    // The kept event has an empty primary and the merged one has person 5. With equal tags that
    // slot would be filled. With different tags the slots can mean different roles, so it stays 0.
    const int kept = saveEvent(QStringLiteral("OCCU"), 0, 0, 0);
    const int merged = saveEvent(QStringLiteral("DEAT"), 5, 0, 0);
    CEventsSet events(db);
    ASSERT_TRUE(events.OpenChecked());
    ASSERT_TRUE(events.MergeEvents(kept, merged));
    EXPECT_EQ(eventColumn(kept, "Primary").toInt(), 0);
}

TEST_F(EventsSetTest, ACopyInTheSameDatabaseRecordsItsSource)
{
    const int source = saveEvent(QStringLiteral("OCCU"), 1, 0, 0, QStringLiteral("1900"));
    // Two sets, because one has to stay on the source row while the other adds the new one.
    CEventsSet from(db), to(db);
    ASSERT_TRUE(from.OpenChecked());
    ASSERT_TRUE(to.OpenChecked());
    ASSERT_TRUE(from.FindByID(source));
    // The participants come from the arguments and not from the source, so the copy belongs to
    // person 2 while it keeps the date. [Alternate ID] of the new row holds the ID of its source.
    const int copy = to.AddCopyOf(from, 2, 0, 0, {}, {}, {});
    ASSERT_GT(copy, source);
    EXPECT_EQ(eventColumn(copy, "Alternate ID").toInt(), source);
    EXPECT_EQ(eventColumn(copy, "Primary").toInt(), 2);
    EXPECT_EQ(eventColumn(copy, "Sort Date").toInt(), 190000002);
}

// ---- Queries and orders ----------------------------------------------------------------

TEST_F(EventsSetTest, EventsOfAPersonReadAsALifeInOrder)
{
    const int me = addPerson(QStringLiteral("Ann")), wife = addPerson(QStringLiteral("Beth")),
              child = addPerson(QStringLiteral("Carl"));
    // Saved in an order that is not the order of the life, so that sorting by ID would fail. Death
    // and burial share one day, and only the class digit separates them: 195005057 comes before
    // 195005058.
    const int death = saveEvent(QStringLiteral("DEAT"), me, 0, 0, QStringLiteral("5 May 1950"));
    const int burial = saveEvent(QStringLiteral("BURI"), me, 0, 0, QStringLiteral("5 May 1950"));
    const int birth = saveEvent(QStringLiteral("BIRT"), 0, 0, me, QStringLiteral("1 Jan 1900"));
    const int marriage = saveEvent(QStringLiteral("MARR"), me, wife, 0, QStringLiteral("1 Jan 1925"));
    const int childBirth = saveEvent(QStringLiteral("BIRT"), me, wife, child, QStringLiteral("1 Jan 1926"));
    const int witnessed = saveEvent(QStringLiteral("OCCU"), wife, 0, 0, QStringLiteral("1930"));
    // The person is a witness at an event of someone else and also at the own marriage, where the
    // person is a principal already. That tells a query that adds up both roles from one that also
    // removes the double.
    db->Execute(QStringLiteral("INSERT INTO [Witnesses] ([Event ID], [Ind ID]) VALUES (?, ?)"), {witnessed, me});
    db->Execute(QStringLiteral("INSERT INTO [Witnesses] ([Event ID], [Ind ID]) VALUES (?, ?)"), {marriage, me});

    // What the modes return for the same seven rows of data. Modes 3 and 4 leave out what the
    // person shares with the partner, here the marriage and the child's birth. Mode 7 adds the
    // witnessed events to the person's own, and mode 8 has the witnessed ones alone. The parameter
    // second names the partner for modes 4 and 5.
    struct Case
    {
        int mode;
        int second;
        QList<int> expected;
    } cases[] = {
        {1, 0, {birth, marriage, childBirth, death, burial}},
        {3, 0, {birth, death, burial}},
        {4, wife, {birth, death, burial}},
        {5, wife, {birth, marriage, childBirth, death, burial}},
        {6, 0, {birth, marriage, childBirth, death, burial}}, // dated, as principal or subject
        {7, 0, {birth, marriage, childBirth, witnessed, death, burial}}, // the marriage once
        {8, 0, {marriage, witnessed}},
    };
    for (const Case& c : cases) {
        CEventsSet events(db);
        // The opening call returns the number of rows, which has to agree with the rows that the
        // walk in ids then finds.
        EXPECT_EQ(events.OpenIndividualEvents(me, c.mode, c.second, -1), c.expected.size()) << c.mode;
        EXPECT_EQ(ids(events), c.expected) << c.mode;
        EXPECT_EQ(events.GetOwnerIndividual(), me);
    }
    CEventsSet events(db);
    // 0 and -1 stand for nobody and for someone unknown. They own no events, although both values
    // occur in the participant slots of stored rows.
    EXPECT_EQ(events.OpenIndividualEvents(0, 1, 0, -1), 0);
    EXPECT_EQ(events.OpenIndividualEvents(-1, 7, 0, -1), 0);
    // Rows of a person's query stay editable.
    events.OpenIndividualEvents(me, 1, 0, -1);
    EXPECT_TRUE(events.CanUpdate());
}

TEST_F(EventsSetTest, SameDayEventsSortBirthMarriageDeathBurial)
{
    const int me = addPerson(QStringLiteral("Ann"));
    const int burial = saveEvent(QStringLiteral("BURI"), me, 0, 0, QStringLiteral("1900"));
    const int death = saveEvent(QStringLiteral("DEAT"), me, 0, 0, QStringLiteral("1900"));
    const int marriage = saveEvent(QStringLiteral("MARR"), me, 0, 0, QStringLiteral("1900"));
    const int birth = saveEvent(QStringLiteral("BIRT"), 0, 0, me, QStringLiteral("1900"));
    CEventsSet events(db);
    events.OpenIndividualEvents(me, 1, 0, -1);
    EXPECT_EQ(ids(events), (QList<int>{birth, marriage, death, burial}));
    // The last argument chooses the direction: with 0 the same rows come back from the latest to
    // the earliest, including the order within the day.
    events.OpenIndividualEvents(me, 1, 0, 0);
    EXPECT_EQ(ids(events), (QList<int>{burial, death, marriage, birth}));
}

// Copies of a person's event rows hold what the recordset's own rows hold,
// in its order, nulls included; no one and someone unknown own none.
TEST_F(EventsSetTest, CopiedRowsOfAPersonMatchTheRecordsetsRows)
{
    const int me = addPerson(QStringLiteral("Ann")), wife = addPerson(QStringLiteral("Beth")),
              child = addPerson(QStringLiteral("Carl")), other = addPerson(QStringLiteral("Dora"));
    const int death = saveEvent(QStringLiteral("DEAT"), me, 0, 0, QStringLiteral("5 May 1950"));
    const int birth = saveEvent(QStringLiteral("BIRT"), 0, 0, me, QStringLiteral("1 Jan 1900"));
    const int marriage = saveEvent(QStringLiteral("MARR"), me, wife, 0, QStringLiteral("1 Jan 1925"));
    const int childBirth = saveEvent(QStringLiteral("BIRT"), me, wife, child, QStringLiteral("1 Jan 1926"));
    const int undated = saveEvent(QStringLiteral("OCCU"), me, 0, 0);
    // An event of someone else, which must not turn up among the copied rows.
    saveEvent(QStringLiteral("OCCU"), other, 0, 0, QStringLiteral("1930"));
    // Gives one row values that are easy to lose on the way: braces in a text, a flag word and two
    // nulls. It is written by SQL, so the recordset has no chance to fill in the nulls.
    db->Execute(QStringLiteral("UPDATE [Events] SET [Text] = 'a {text}', [Place Modifier] = 'near', [Flags] = 9, "
                               "[Surety] = NULL, [Sentence] = NULL WHERE [ID] = ?"),
        {marriage});

    CEventsSet reference(db);
    const long count = reference.OpenIndividualEvents(me, 1, 0, 1);
    CEventsSet copies(db);
    std::vector<CEventsSet::RowCopy> rows;
    ASSERT_EQ(copies.ReadIndividualEventRows(me, rows), int(count));
    EXPECT_EQ(copies.GetOwnerIndividual(), me);
    // The copies are read without opening the recordset, so it has no current row afterwards. Its
    // fields mean something only after LoadRowCopy.
    EXPECT_FALSE(copies.IsOpen());
    QList<int> order;
    size_t at = 0;
    for (reference.MoveFirst(); !reference.IsEOF(); reference.MoveNext(), ++at) {
        // Stops the test before the index below runs past the end, should the two reads ever
        // return different numbers of rows.
        ASSERT_LT(at, rows.size());
        copies.LoadRowCopy(rows[at]);
        order << copies.m_ID;
        SCOPED_TRACE(copies.m_ID);
        EXPECT_EQ(copies.m_ID, reference.m_ID);
        EXPECT_EQ(copies.m_Tag, reference.m_Tag);
        EXPECT_EQ(copies.m_Primary, reference.m_Primary);
        EXPECT_EQ(copies.m_Spouse, reference.m_Spouse);
        EXPECT_EQ(copies.m_Other, reference.m_Other);
        EXPECT_EQ(copies.m_SortDate, reference.m_SortDate);
        EXPECT_EQ(copies.m_Date, reference.m_Date);
        EXPECT_EQ(copies.m_Text, reference.m_Text);
        EXPECT_EQ(copies.m_PlaceModifier, reference.m_PlaceModifier);
        EXPECT_EQ(copies.m_Surety, reference.m_Surety);
        EXPECT_EQ(copies.m_Flags, reference.m_Flags);
        EXPECT_EQ(copies.m_Sentence, reference.m_Sentence);
        EXPECT_EQ(copies.m_Estimate, reference.m_Estimate);
        EXPECT_EQ(copies.m_ChangeDate, reference.m_ChangeDate);
    }
    // The undated occupation comes first, because its estimate was never worked out and sorts
    // below the dated ones. The marriage is therefore rows[2], which the next lines count on.
    EXPECT_EQ(order, (QList<int>{undated, birth, marriage, childBirth, death}));
    copies.LoadRowCopy(rows[2]);
    EXPECT_EQ(copies.m_Text, QStringLiteral("a {text}"));
    EXPECT_EQ(copies.m_Flags, 9);
    EXPECT_EQ(copies.m_Surety, NO_VALUE); // a null Long, as the recordset reads it
    EXPECT_TRUE(copies.m_Sentence.isEmpty());
    EXPECT_EQ(copies.GetFlags(), 9);

    EXPECT_EQ(copies.ReadIndividualEventRows(0, rows), 0);
    // The call replaces what the vector held. After a read for nobody it is empty and no longer
    // holds the rows of the previous person.
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(copies.ReadIndividualEventRows(-1, rows), 0);
    EXPECT_EQ(copies.ReadIndividualEventRows(other, rows), 1);
    // A missing table is an engine failure for the caller.
    db->Execute(QStringLiteral("ALTER TABLE [Events] RENAME TO [Hidden Events]"));
    // The failure comes out as an exception and not as 0 rows, so a caller can tell a broken
    // database from a person without events. The last line of the test shows that the same object
    // can read again afterwards.
    EXPECT_THROW(copies.ReadIndividualEventRows(me, rows), DbException);
    db->Execute(QStringLiteral("ALTER TABLE [Hidden Events] RENAME TO [Events]"));
    EXPECT_EQ(copies.ReadIndividualEventRows(me, rows), int(count));
}

// Each copied cell tells a stored null from a stored zero or empty text as
// the engine holds them, whatever the column's kind.
TEST_F(EventsSetTest, CopiedCellsTellNullsFromZerosAndEmptyTexts)
{
    const int me = addPerson(QStringLiteral("Ann"));
    const int event = saveEvent(QStringLiteral("RESI"), me, 0, 0, QStringLiteral("1900"));
    // What a copied cell answers for a stored value. The answers follow the kind of the column and
    // not the kind of the value: 2.5 in the whole-number column [Surety] gives Number 2 and Real
    // 0, while 7 in the date column [Change Date] gives Real 7 and Number 0. An accessor that does
    // not fit the column answers 0 or a null text.
    struct Case {
        const char* column;
        const char* stored; // an SQL literal
        bool null;
        qint64 number;
        double real;
        const char* text; // nullptr: a null text
    };
    const Case cases[] = {
        {"Surety", "NULL", true, 0, 0, nullptr},   {"Surety", "0", false, 0, 0, nullptr},
        {"Surety", "-1", false, -1, 0, nullptr},   {"Surety", "7", false, 7, 0, nullptr},
        {"Surety", "'abc'", false, 0, 0, nullptr}, {"Change Date", "NULL", true, 0, 0, nullptr},
        {"Change Date", "0.0", false, 0, 0, nullptr}, {"Change Date", "-0.0", false, 0, 0, nullptr},
        {"Change Date", "45000.5", false, 0, 45000.5, nullptr}, {"Sentence", "NULL", true, 0, 0, nullptr},
        {"Sentence", "''", false, 0, 0, ""},       {"Sentence", "'0'", false, 0, 0, "0"},
        {"Sentence", "'Ähnlich'", false, 0, 0, "Ähnlich"}, {"Sentence", "12", false, 0, 0, "12"},
        // Beyond the first plane, bytes in a text column, a fraction in a
        // whole-number column and a whole number in a date column.
        {"Sentence", "'\U0001D11E clef'", false, 0, 0, "\U0001D11E clef"},
        {"Sentence", "X'41C3A4'", false, 0, 0, "A\u00e4"}, {"Surety", "2.5", false, 2, 0, nullptr},
        {"Change Date", "7", false, 0, 7, nullptr},
    };
    CEventsSet copies(db);
    // A column's cell is found by a value only it holds; the other cells
    // must stay as they were then.
    const auto probe = [&](const Case& c, size_t& at, CEventsSet::RowCopy& before) {
        const QString column = QString::fromLatin1(c.column);
        const char* marker = column == QLatin1String("Surety") ? "987654"
            : column == QLatin1String("Change Date")           ? "98765.25"
                                                               : "'probe marker'";
        db->Execute(QStringLiteral("UPDATE [Events] SET [%1] = %2 WHERE [ID] = ?").arg(column, QString::fromLatin1(marker)),
                    {event});
        std::vector<CEventsSet::RowCopy> rows;
        ASSERT_EQ(copies.ReadIndividualEventRows(me, rows), 1);
        before = rows.front();
        // The size is the "not found" value: if no cell holds the marker, the check after the loop
        // fails.
        at = before.Size();
        for (size_t i = 0; i < before.Size(); ++i) {
            if (before.Number(i) == 987654 || before.Real(i) == 98765.25 || before.Text(i) == QStringLiteral("probe marker"))
                at = i;
        }
        ASSERT_LT(at, before.Size());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.stored);
        size_t at = 0;
        CEventsSet::RowCopy before;
        probe(c, at, before);
        db->Execute(QStringLiteral("UPDATE [Events] SET [%1] = %2 WHERE [ID] = ?")
                        .arg(QString::fromLatin1(c.column), QString::fromUtf8(c.stored)),
                    {event});
        std::vector<CEventsSet::RowCopy> rows;
        // Reads the row again after the marker was replaced by the value under test. Only this one
        // column was updated in between.
        ASSERT_EQ(copies.ReadIndividualEventRows(me, rows), 1);
        const CEventsSet::RowCopy& row = rows.front();
        ASSERT_EQ(row.Size(), before.Size());
        EXPECT_EQ(row.IsNull(at), c.null);
        EXPECT_EQ(row.Number(at), c.number);
        EXPECT_EQ(row.Real(at), c.real);
        // Checked on its own, because Qt treats a null QString and an empty one as equal. The
        // comparison on the next line would not notice a null text where an empty one is stored.
        EXPECT_EQ(row.Text(at).isNull(), c.text == nullptr);
        EXPECT_EQ(row.Text(at), QString::fromUtf8(c.text));
        // The other cells must be the same as in the marker read, so that a null or an odd value
        // in one column does not shift or spoil its neighbours.
        for (size_t i = 0; i < row.Size(); ++i) {
            if (i == at)
                continue;
            EXPECT_EQ(row.IsNull(i), before.IsNull(i)) << i;
            EXPECT_EQ(row.Number(i), before.Number(i)) << i;
            EXPECT_EQ(row.Real(i), before.Real(i)) << i;
            EXPECT_EQ(row.Text(i), before.Text(i)) << i;
        }
        // And as the member takes it.
        copies.LoadRowCopy(row);
        CEventsSet reference(db);
        reference.Open();
        ASSERT_TRUE(reference.FindByID(event));
        EXPECT_EQ(copies.m_Surety, reference.m_Surety);
        EXPECT_EQ(copies.m_ChangeDate, reference.m_ChangeDate);
        EXPECT_EQ(copies.m_Sentence, reference.m_Sentence);
        EXPECT_EQ(copies.m_Spouse, reference.m_Spouse);
    }
}

TEST_F(EventsSetTest, EventsOfACoupleEitherWayRound)
{
    const int a = addPerson(QStringLiteral("A")), b = addPerson(QStringLiteral("B"));
    // Saved as B and A, while the next one is saved as A and B. The queries below ask once in each
    // order and have to find both.
    const int m1 = saveEvent(QStringLiteral("MARR"), b, a, 0, QStringLiteral("1920"));
    const int m2 = saveEvent(QStringLiteral("MARR"), a, b, 0, QStringLiteral("1910"));
    const int child = saveEvent(QStringLiteral("BIRT"), a, b, 9, QStringLiteral("1915"));
    const int unknown = saveEvent(QStringLiteral("MARR"), a, 0, 0, QStringLiteral("1905")); // partner -1
    CEventsSet events(db);
    // The birth of the couple's child counts as an event of the couple and sorts between the
    // marriages, 1915 after 1910. The third argument, set to true below, leaves it out.
    EXPECT_EQ(events.OpenCoupleEvents(a, b, false), 3);
    EXPECT_EQ(ids(events), (QList<int>{m2, child, m1}));
    EXPECT_EQ(events.OpenCoupleEvents(a, b, true), 2);
    EXPECT_EQ(ids(events), (QList<int>{m2, m1}));
    // Asking for partner 0 means an unknown partner. It finds the marriage whose empty spouse was
    // stored as -1 and none of those with B.
    EXPECT_EQ(events.OpenCoupleEvents(a, 0, false), 1);
    EXPECT_EQ(ids(events), QList<int>{unknown});
    // With an empty tag the earliest event of the couple counts, here the marriage of 1910. With a
    // tag only events of that kind do, so BIRT gives 1915.
    EXPECT_EQ(events.GetCoupleEventDate(b, a, QString()), 191000002);
    EXPECT_EQ(events.GetCoupleEventDate(b, a, QStringLiteral("BIRT")), 191500002);
    EXPECT_EQ(events.GetType(), int(dbOpenTable)); // back in its default form
}

TEST_F(EventsSetTest, TagsWithQuotesAreBoundNotPasted)
{
    // A tag with both kinds of quotes, which would end the string early if it were put into the
    // SQL text.
    const QString tag = QStringLiteral("O'NEIL\"X");
    const int id = saveEvent(tag, 1, 0, 0);
    CEventsSet events(db);
    EXPECT_EQ(events.OpenByTag(tag), 1);
    EXPECT_EQ(events.m_ID, id);
    EXPECT_EQ(events.FindOrAddByTag(tag, 1, 0, 0, false), id);
    // Taken as one value, this text equals no stored tag. Read as SQL, its OR would match each
    // row, so a count of 0 shows that it was bound.
    EXPECT_EQ(events.OpenByTag(QStringLiteral("x' OR '1'='1")), 0);
}

TEST_F(EventsSetTest, FindOrAddByTagMatchesCouplesEitherWayAndAdds)
{
    const int id = saveEvent(QStringLiteral("MARR"), 7, 5, 0);
    CEventsSet events(db);
    events.OpenAllSorted(0);
    // The marriage was saved with 7 and 5 and is asked for with 5 and 7. Without this match the
    // wrong way round, the last argument would let a second marriage of the same couple be added.
    EXPECT_EQ(events.FindOrAddByTag(QStringLiteral("MARR"), 5, 7, 0, false), id);
    EXPECT_EQ(events.FindOrAddByTag(QStringLiteral("marr"), 5, 7, 0, false), 0); // tags compare with case
    // With the last argument false a miss returns 0 and adds nothing. The same request with true
    // creates the row and returns its ID, which is why the table ends with 2 events.
    EXPECT_EQ(events.FindOrAddByTag(QStringLiteral("MARR"), 5, 8, 0, false), 0);
    const int added = events.FindOrAddByTag(QStringLiteral("MARR"), 5, 8, 0, true);
    EXPECT_GT(added, id);
    EXPECT_EQ(count(QStringLiteral("Events")), 2);
}

TEST_F(EventsSetTest, FindIndividualEventByTextMatchesTypeDateAndPlace)
{
    const int me = addPerson(QStringLiteral("Ann"));
    db->Execute(QStringLiteral("INSERT INTO [Place Names] ([Place ID], [Name], [Parent ID]) VALUES (1, 'Leeds', 0)"));
    // [Place] of an event refers to the row ID of the place name and not to [Place ID], so the ID
    // comes from the insert.
    const int leeds = int(db->GetLastInsertRowId());
    const int death = saveEvent(QStringLiteral("DEAT"), me, 0, 0, QStringLiteral("5 May 1950"));
    db->Execute(QStringLiteral("UPDATE [Events] SET [Place] = ? WHERE [ID] = ?"), {leeds, death});
    CEventsSet events(db);
    EXPECT_EQ(events.FindIndividualEventByText(QStringLiteral("DEAT 5 May 1950"), me), death);
    // The type may be given as the tag or as its name in the tag table.
    EXPECT_EQ(events.FindIndividualEventByText(QStringLiteral("Death 5 May 1950"), me), death);
    // Two kinds of miss: -1 when the type is known but no event of the person fits the date, and 0
    // when the first word is no known type at all.
    EXPECT_EQ(events.FindIndividualEventByText(QStringLiteral("DEAT 6 May 1950"), me), -1);
    EXPECT_EQ(events.FindIndividualEventByText(QStringLiteral("Voyage 5 May 1950"), me), 0);
    EXPECT_EQ(events.FindIndividualEventByText(QStringLiteral("DEAT 5 May 1950 Leeds"), me), death);
}

// ---- Texts -----------------------------------------------------------------------------

TEST_F(EventsSetTest, DescriptionsDependOnWhoLooks)
{
    const int father = addPerson(QStringLiteral("Tom")), mother = addPerson(QStringLiteral("Mary")),
              child = addPerson(QStringLiteral("Kim"));
    // York is entered with the row ID of England as its parent, which is what lets the description
    // end in "York, England".
    db->Execute(QStringLiteral("INSERT INTO [Place Names] ([Place ID], [Name], [Parent ID]) VALUES (1, 'England', 0)"));
    const int england = int(db->GetLastInsertRowId());
    db->Execute(QStringLiteral("INSERT INTO [Place Names] ([Place ID], [Name], [Parent ID]) VALUES (2, 'York', ?)"), {england});
    const int york = int(db->GetLastInsertRowId());
    const int id = saveEvent(QStringLiteral("BIRT"), father, mother, child, QStringLiteral("1 Jan 1900"));
    db->Execute(QStringLiteral("UPDATE [Events] SET [Place] = ? WHERE [ID] = ?"), {york, id});
    CEventsSet events(db);
    ASSERT_TRUE(events.OpenChecked());
    ASSERT_TRUE(events.FindByID(id));
    bool reversed = false;
    // The tag is directional, so its name depends on the viewer. The child sees "Birth", while the
    // father sees the reverse name "Childbirth", and the flag tells the caller which of the two
    // was used.
    EXPECT_EQ(events.GetEventName(child, reversed, 9), QStringLiteral("Birth"));
    EXPECT_FALSE(reversed);
    EXPECT_EQ(events.GetEventName(father, reversed, 9), QStringLiteral("Childbirth"));
    EXPECT_TRUE(reversed);
    // The same event closes differently for each viewer: for the father with the name of the
    // child, for the child with the place.
    EXPECT_TRUE(events.FormatParticipants(father, kDescribeEvent, -1).endsWith(QStringLiteral(" Kim")));
    EXPECT_TRUE(events.FormatParticipants(child, kDescribeEvent, -1).endsWith(QStringLiteral(" York, England")));
    // A person who has no part in the event gets an empty text and not a description from someone
    // else's side.
    EXPECT_EQ(events.FormatParticipants(999, kDescribeEvent | kNameParticipants, -1), QString());
    EXPECT_EQ(events.FormatParticipants(0, kNameParticipants, -1), QStringLiteral("Kim"));
    // The third argument selects the role to name. Here 2 gives the principals, joined by a
    // semicolon, while -1 above gives the child.
    EXPECT_EQ(events.FormatParticipants(0, kNameParticipants, 2), QStringLiteral("Tom; Mary"));
    // The counterpart of a parent at a birth is the child and not the other parent.
    EXPECT_EQ(events.GetCounterpart(father), child);
    EXPECT_TRUE(events.IsOtherParticipant(child, nullptr));
    EXPECT_FALSE(events.IsOtherParticipant(mother, nullptr));
    EXPECT_EQ(CEventsSet::GetItemLabel(29), QStringLiteral("Contact"));
    EXPECT_EQ(CEventsSet::GetItemLabel(17), QStringLiteral("Other"));
}

// ---- Estimates -------------------------------------------------------------------------

class EventEstimateTest : public EventsSetTest
{
protected:
    int person = 0;
    void SetUp() override
    {
        EventsSetTest::SetUp();
        person = addPerson(QStringLiteral("Ann"));
    }
    int estimateOf(int id) { return eventColumn(id, "Estimate").toInt(); }
    // Estimates through the person's own event query in rising order, as the estimate needs the
    // events of one life together. The result is the number that EstimateEventDates returns.
    int run()
    {
        CEventsSet events(db);
        events.OpenIndividualEvents(person, 1, 0, -1);
        return events.EstimateEventDates();
    }
};

TEST_F(EventEstimateTest, WithoutAnyDateTheDefaultLifeOf1800To1850)
{
    const int birth = saveEvent(QStringLiteral("BIRT"), 0, 0, person);
    const int marriage = saveEvent(QStringLiteral("MARR"), person, 0, 0);
    const int death = saveEvent(QStringLiteral("DEAT"), person, 0, 0);
    const int burial = saveEvent(QStringLiteral("BURI"), person, 0, 0);
    const int occupation = saveEvent(QStringLiteral("OCCU"), person, 0, 0);
    // None of the five events has a date, so each gets an estimate and the count is 5.
    EXPECT_EQ(run(), 5);
    // The windows follow each other through a life of 1800 to 1850. The last digit is again the
    // class: 180001011 is 1 January 1800 with class 1, and 185012297 is 29 December 1850 with
    // class 7. The burial falls two days after the death, on 31 December.
    struct Case
    {
        int id;
        int estimate;
    } cases[] = {
        {birth, 180001011},      // the low of window 1, class digit 1
        {marriage, 182101014},   // the high of window 4
        {occupation, 182201015}, // the high of window 5
        {death, 185012297},
        {burial, 185012318},
    };
    for (const Case& c : cases)
        EXPECT_EQ(estimateOf(c.id), c.estimate) << c.id;
    // A second run starts from these estimates; the life stays in order.
    run();
    EXPECT_LT(estimateOf(birth), estimateOf(marriage));
    EXPECT_LT(estimateOf(marriage), estimateOf(occupation));
    EXPECT_LT(estimateOf(occupation), estimateOf(death));
    EXPECT_LT(estimateOf(death), estimateOf(burial));
}

TEST_F(EventEstimateTest, OnlyADeathDatePlacesBirthAndBurialAroundIt)
{
    const int birth = saveEvent(QStringLiteral("BIRT"), 0, 0, person);
    const int death = saveEvent(QStringLiteral("DEAT"), person, 0, 0, QStringLiteral("20 Jun 1900"));
    const int burial = saveEvent(QStringLiteral("BURI"), person, 0, 0);
    run();
    // The dated death keeps its own day and only carries its class, 7, in the last digit.
    EXPECT_EQ(estimateOf(death), 190006207);
    // Birth window: ten years up to six days before the death window.
    EXPECT_EQ(estimateOf(birth), 189006141);
    // Burial window: from the day after the death, for ten days.
    EXPECT_EQ(estimateOf(burial), 190007018);
}

TEST_F(EventEstimateTest, UndatedEventsFallInsideTheirClassWindows)
{
    const int birth = saveEvent(QStringLiteral("BIRT"), 0, 0, person, QStringLiteral("3 Mar 1870"));
    const int marriage = saveEvent(QStringLiteral("MARR"), person, 0, 0, QStringLiteral("1895"));
    const int death = saveEvent(QStringLiteral("DEAT"), person, 0, 0, QStringLiteral("10 Oct 1940"));
    const int christening = saveEvent(QStringLiteral("CHR"), 0, 0, person);
    const int occupation = saveEvent(QStringLiteral("OCCU"), person, 0, 0);
    const int burial = saveEvent(QStringLiteral("BURI"), person, 0, 0);
    run();
    // With birth, marriage and death dated, the undated events have to fit into the gaps between
    // them. The checks compare neighbours, which together prove the whole order from birth to
    // burial.
    const int b = estimateOf(birth), c = estimateOf(christening), m = estimateOf(marriage), o = estimateOf(occupation),
              d = estimateOf(death), u = estimateOf(burial);
    EXPECT_LT(b, c);
    EXPECT_LT(c, m);
    EXPECT_LT(m, o);
    EXPECT_LT(o, d);
    EXPECT_LT(d, u);
    // From 11 October 1940, the day after the death, ten days lead to 21 October, followed by
    // class 8.
    EXPECT_EQ(u, 194010218); // the high of the burial window, which starts the day after the death
    EXPECT_EQ(c, 187003042); // the day after the birth, christening class
}

// ---- Consistency -----------------------------------------------------------------------

TEST_F(EventsSetTest, ConsistencyFindingsAndRepairs)
{
    const int known = addPerson(QStringLiteral("Ann"));
    // The IDs 500 and 501 belong to nobody. An event with no existing participant is deleted in a
    // repair. One that still has an existing person stays, and its missing partner becomes -1 if
    // the event is a marriage. The two "after" values are not looked at for deleted events.
    struct Case
    {
        const char* tag;
        int primary, spouse, other;
        int problems;
        bool deleted;          // with repair
        int primaryAfter, spouseAfter;
    } cases[] = {
        {"OCCU", known, 0, 0, 0, false, known, 0},
        {"OCCU", 500, 0, 0, 1, true, 0, 0},        // no participant exists
        {"OCCU", 0, 0, 0, 1, true, 0, 0},
        {"MARR", known, 500, 0, 1, false, known, -1}, // a missing spouse
        {"OCCU", known, 0, 501, 1, false, known, 0},
    };
    // The number of findings has to be the same with and without repair. The rows of the first
    // round stay in the table during the second, so each case looks up its event by ID.
    for (const bool repair : {false, true}) {
        for (const Case& c : cases) {
            // Written by SQL: rows that the recordset's own rules never produce.
            db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Other], [Ref Type]) "
                                       "VALUES (?, ?, ?, ?, 'E')"),
                {QString::fromLatin1(c.tag), c.primary, c.spouse, c.other});
            const int id = int(db->GetLastInsertRowId());
            CEventsSet events(db);
            ASSERT_TRUE(events.OpenChecked());
            ASSERT_TRUE(events.FindByID(id));
            EXPECT_EQ(events.CheckConsistency(repair), c.problems) << c.tag << " " << c.primary << " " << repair;
            // The log has a text exactly when there was a finding, so a clean event must not write
            // to it.
            const QString log = events.TakeConsistencyLog();
            EXPECT_EQ(log.isEmpty(), c.problems == 0) << log.toStdString();
            if (repair && c.deleted) {
                EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Events] WHERE [ID] = ?"), {id}).toInt(), 0);
            } else if (repair) {
                EXPECT_EQ(eventColumn(id, "Primary").toInt(), c.primaryAfter);
                EXPECT_EQ(eventColumn(id, "Spouse").toInt(), c.spouseAfter);
            }
        }
    }
    // A missing place is a finding of its own.
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Place], [Ref Type]) VALUES ('OCCU', ?, 77, 'E')"),
        {known});
    const int id = int(db->GetLastInsertRowId());
    CEventsSet events(db);
    ASSERT_TRUE(events.OpenChecked());
    ASSERT_TRUE(events.FindByID(id));
    // The person exists, so the missing place 77 is the only finding. The repair clears the
    // reference to 0 and keeps the event, as the next line reads the column from the same row.
    EXPECT_EQ(events.CheckConsistency(true), 1);
    EXPECT_EQ(eventColumn(id, "Place").toInt(), 0);
}

} // namespace
