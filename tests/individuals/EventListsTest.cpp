// The individual's two event lists: the summary grid's ids with blank basic
// types placed where their life stage begins, and the event selector's
// labelled entries; read from a real events set at the end.
#include "individuals/EventLists.h"

#include "database/LookupCaches.h"
#include "foundation/StringLoader.h"
#include "model/EventsSet.h"
#include "model/FamilyDbFixture.h"
#include "model/PersonRows.h"
#include "platform/FormatText.h"

#include <gtest/gtest.h>

namespace {

// Feeds hand-made event rows and a small table of event types to the two list builders, then
// compares the order, the texts and the numbers carried by the items. A row refers to its type by
// position in that table, and the enum repeats those positions, so table and enum have to change
// together. An item carries either a real event's id, a type position encoded as a blank, or a
// fixed choice value. The last test stores events in a database, reads them with ReadEventListRows
// and hands them to the same choice builder.
CEventTagEntry Entry(const char* tag, const char* name, int cls, bool basic)
{
    CEventTagEntry entry;
    entry.tag = QString::fromLatin1(tag);
    entry.name = QString::fromLatin1(name);
    entry.eventClass = cls;
    // This bit marks a basic type, the kind offered as a blank when the owner has no such event.
    // Residence lacks it and so never appears as one.
    entry.flags = basic ? 0x80 : 0;
    return entry;
}

// Cache order: BIRT 0, BURI 1, DEAT 2, MARR 3, RESI 4.
const QList<CEventTagEntry> kEntries = {
    Entry("BIRT", "Birth", 1, true),
    Entry("BURI", "Burial", 9, true),
    Entry("DEAT", "Death", 8, true),
    Entry("MARR", "Marriage", 3, true),
    Entry("RESI", "Residence", 5, false),
};
// These positions differ from class order on purpose of the checks: marriage is 3 and death 2, yet
// marriage has the lower class and must be listed first.
enum { kBirt, kBuri, kDeat, kMarr, kResi };

// A year alone becomes a sort key with month and day zero and qualifier 2, so 1850 gives
// 185000002; year 0 gives an undated row. An entry of -1 stands for a tag that is missing from the
// table.
EventListRow Row(int id, int entry, int year)
{
    EventListRow row;
    row.id = id;
    row.entry = entry;
    row.tag = entry >= 0 ? kEntries[entry].tag : QStringLiteral("ZZZZ");
    row.sortDate = year ? year * 100000 + 2 : 0;
    row.estimate = row.sortDate;
    return row;
}

QStringList Texts(const EventChoiceList& list)
{
    QStringList texts;
    for (const EventChoiceItem& item : list.items)
        texts << item.text;
    return texts;
}

QList<int> Data(const EventChoiceList& list)
{
    QList<int> data;
    for (const EventChoiceItem& item : list.items)
        data << item.data;
    return data;
}

// A summary placeholder is this base plus the type's position, so B + kMarr is the base plus 3.
constexpr int B = kBlankEventBase;

} // namespace

TEST(EventListsTest, ChoiceEntriesLabelTheirTypeAndNumberRepeatedOnes)
{
    // Born 1850, residences 1870 and 1880, died undated.
    const QList<EventListRow> rows = {Row(11, kBirt, 1850), Row(12, kResi, 1870), Row(13, kResi, 1880), Row(14, kDeat, 0)};
    // The third argument asks for blank types, the fourth for view-only mode, and the last is the
    // id of the event to select.
    const EventChoiceList list = BuildEventChoiceList(rows, kEntries, true, false, 12);
    // The marriage (class 3) stands where class 3 begins: before the first
    // dated event of a later class, the 1870 residence; the burial (class 9)
    // at the end. Types the owner has are not offered blank.
    EXPECT_EQ(Texts(list), (QStringList{QStringLiteral("Birth"), QStringLiteral("Marriage"), QStringLiteral("Residence 1"),
                               QStringLiteral("Residence 2"), QStringLiteral("Death"), QStringLiteral("Burial"),
                               ResString(41499), ResString(41609)}));
    EXPECT_EQ(Data(list), (QList<int>{11, BlankEntryItemData(kMarr), 12, 13, 14, BlankEntryItemData(kBuri), -1, -2}));
    // The selection is a position in the finished list, blanks included: event 12 stands third,
    // after the birth and the blank marriage.
    EXPECT_EQ(list.selected, 2);
    // Without this the text comparison above would also pass if the string could not be loaded.
    EXPECT_FALSE(ResString(41609).isEmpty());
    EXPECT_NE(ResString(41609), ResString(41499));
}

TEST(EventListsTest, TheBlankOfTheFirstCachedTypeIsNotTheChangeTypeEntry)
{
    // No events at all: every basic type is offered blank, in class order.
    const EventChoiceList list = BuildEventChoiceList({}, kEntries, true, false, 0);
    // Classes 1, 3, 8 and 9 put the table positions in the order 0, 3, 2, 1.
    EXPECT_EQ(Data(list), (QList<int>{BlankEntryItemData(kBirt), BlankEntryItemData(kMarr), BlankEntryItemData(kDeat),
                              BlankEntryItemData(kBuri), kChoiceNewEvent, kChoiceChangeType}));
    EXPECT_EQ(EntryOfBlankItem(BlankEntryItemData(kBirt)), kBirt) << "entry 0 has its own value";
    EXPECT_NE(BlankEntryItemData(kBirt), kChoiceChangeType);
    EXPECT_EQ(EntryOfBlankItem(kChoiceChangeType), -1);
    EXPECT_EQ(EntryOfBlankItem(kChoiceNewEvent), -1);
    EXPECT_EQ(list.selected, -1);
}

TEST(EventListsTest, WithoutBlanksOrInViewOnlyModeOnlyTheEventsAreListed)
{
    const QList<EventListRow> rows = {Row(11, kBirt, 1850), Row(14, kDeat, 0), Row(15, -1, 0)};
    const EventChoiceList dated = BuildEventChoiceList(rows, kEntries, false, false, 14);
    // Without blanks the list opens with the no-event choice, which moves the events down by one;
    // that is why event 14 is selected at position 2.
    EXPECT_EQ(Data(dated), (QList<int>{kChoiceNoEvent, 11, 14, 15}));
    EXPECT_EQ(dated.items[1].text, QStringLiteral("Birth  1850")) << "the date after two blanks";
    EXPECT_EQ(dated.items[2].text, QStringLiteral("Death")) << "no date, no blanks";
    EXPECT_EQ(dated.items[3].text, QStringLiteral("ZZZZ")) << "a tag not in the cache shows as it is";
    EXPECT_EQ(dated.selected, 2);
    // Blanks are asked for here as well, but view-only mode overrides that and also drops the
    // entries for a new event and a changed type.
    const EventChoiceList viewOnly = BuildEventChoiceList(rows, kEntries, true, true, 11);
    EXPECT_EQ(Data(viewOnly), (QList<int>{11, 14, 15}));
}

TEST(EventListsTest, AnAlternateNamesTheEventItStandsFor)
{
    QList<EventListRow> rows = {Row(11, kBirt, 1850), Row(12, kBirt, 1851)};
    rows[1].alternateId = 11;
    rows.append(Row(13, kResi, 1870));
    rows[2].alternateId = 99; // not one of the owner's events
    const EventChoiceList list = BuildEventChoiceList(rows, kEntries, false, false, 0);
    EXPECT_EQ(list.items[1].text, QStringLiteral("Birth 1  1850"));
    // The reference repeats the other event's full label, with its number and date, so the labels
    // of the plain events must be known before an alternate's text can be put together.
    EXPECT_EQ(list.items[2].text, QStringLiteral("Birth 2  1851 ") + FormatText(ResString(2609), QStringLiteral("Birth 1  1850")));
    // Event 99 has no label to borrow, so a general text with the bare id takes its place.
    EXPECT_EQ(list.items[3].text,
        QStringLiteral("Residence  1870 ") + FormatText(ResString(2609), ResString(41648) + QStringLiteral(" 99")));
}

TEST(EventListsTest, SummaryPlaceholdersStandWhereTheirClassBegins)
{
    const QList<EventListRow> rows = {Row(11, kBirt, 1850), Row(12, kResi, 1870), Row(14, kDeat, 1920)};
    SummaryListOptions options;
    // Marriage, class 3, goes before the residence of class 5; burial, class 9, finds no later
    // class and goes last.
    EXPECT_EQ(BuildEventSummaryList(rows, kEntries, options), (QList<int>{11, B + kMarr, 12, 14, B + kBuri}));
    options.sortBasicEventsFirst = true;
    EXPECT_EQ(BuildEventSummaryList(rows, kEntries, options), (QList<int>{11, B + kMarr, 14, B + kBuri, 12}))
        << "basic types first, in their order";
    // Resetting the options clears the sorting flag, so the missing blanks are the only difference
    // from the defaults.
    options = {};
    options.showBlankBasicEvents = false;
    EXPECT_EQ(BuildEventSummaryList(rows, kEntries, options), (QList<int>{11, 12, 14}));
    // Nothing dated: every blank goes to the end, in class order.
    const QList<EventListRow> undated = {Row(12, kResi, 0)};
    // An undated residence does not mark where a life stage begins, so even the birth blank
    // follows it.
    EXPECT_EQ(BuildEventSummaryList(undated, kEntries, {}), (QList<int>{12, B + kBirt, B + kMarr, B + kDeat, B + kBuri}));
}

TEST(EventListsTest, EventsOutsideTheSelectionAreLeftOutOfBothLists)
{
    QList<EventListRow> rows = {Row(11, kBirt, 1850), Row(12, kResi, 1870), Row(13, kResi, 1880)};
    rows[1].selected = false;
    // With residence 12 left out, the marriage blank stands before the next dated event of a later
    // class, residence 13.
    EXPECT_EQ(BuildEventSummaryList(rows, kEntries, {}), (QList<int>{11, B + kMarr, 13, B + kDeat, B + kBuri}));
    const EventChoiceList list = BuildEventChoiceList(rows, kEntries, false, false, 0);
    EXPECT_EQ(Data(list), (QList<int>{0, 11, 13}));
    EXPECT_EQ(list.items[2].text, QStringLiteral("Residence  1880")) << "one selected residence is not numbered";
}

namespace {

class EventListRowsTest : public FamilyDbTest
{
};

} // namespace

TEST_F(EventListRowsTest, RowsAreReadFromTheOwnersSideInTheSetsOrder)
{
    for (const char* tag : {"BIRT", "MARR", "RESI"}) {
        // Only BIRT is directional and has a secondary side, so it is the one type here that can
        // appear under its reverse name.
        db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Name Reverse], [Class], [Secondary], "
                                   "[Directional], [Flags]) VALUES (?, 1033, ?, ?, 1, ?, ?, 0)"),
            {QString::fromLatin1(tag), QString::fromLatin1(tag) + QStringLiteral(" name"),
             QString::fromLatin1(tag) + QStringLiteral(" of child"), QString::fromLatin1(tag) == QLatin1String("BIRT") ? 1 : 0,
             QString::fromLatin1(tag) == QLatin1String("BIRT") ? 1 : 0});
    }
    // The tags were inserted behind the cache's back; without a reload the rows read below would
    // not find their types.
    doc->ReloadLookupTables();
    const int mother = AddPersonWithName(db, QStringLiteral("Ann /Lee/"), 1, QStringLiteral("F"));
    const int child = AddPersonWithName(db, QStringLiteral("Tom /Lee/"), 1, QStringLiteral("M"));
    auto add = [&](const char* tag, int primary, int spouse, int other, const char* date) {
        CEventsSet events(db);
        events.Open();
        events.AddNew();
        events.m_Tag = QString::fromLatin1(tag);
        events.m_Primary = primary;
        events.m_Spouse = spouse;
        events.m_Other = other;
        events.SetDateText(QString::fromLatin1(date), true);
        events.Update();
        // Moves the set to the row just written, so that the m_ID returned is the new event's.
        events.SetBookmarkSafe(events.GetLastModifiedBookmark());
        return events.m_ID;
    };
    const int born = add("BIRT", -2, mother, child, "1880");
    const int lived1 = add("RESI", mother, 0, 0, "1885");
    const int lived2 = add("RESI", mother, 0, 0, "1890");
    CEventsSet events(db);
    events.OpenIndividualEvents(mother, 1, -1, -1);
    // Leaves the set on a known row away from the start, so the check below can tell whether
    // reading put it back.
    events.MoveLast();
    const int lastId = events.m_ID;
    // The callback turns down the first residence. The row is still returned, but marked as not
    // selected, and leaving it out is up to the list builder.
    const QList<EventListRow> rows = ReadEventListRows(events, doc->Lookups(), mother, [&](int id) { return id != lived1; });
    EXPECT_EQ(events.m_ID, lastId) << "the set stays where it was";
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].id, born);
    EXPECT_EQ(rows[1].id, lived1);
    EXPECT_EQ(rows[2].id, lived2);
    EXPECT_FALSE(rows[1].selected);
    const CEventTagCache& cache = doc->Lookups().GetEventTagCache(false);
    // The entry is used as an index on the next line, so a type that was not found has to stop the
    // test here.
    ASSERT_GE(rows[0].entry, 0);
    EXPECT_TRUE(cache.entries[rows[0].entry].reverse) << "the mother sees her child's birth from the parents' side";
    const EventChoiceList list = BuildEventChoiceList(rows, cache.entries, false, false, 0);
    EXPECT_EQ(list.items[1].text, QStringLiteral("BIRT of child  1880"));
    // Position 0 is the no-event choice and the first residence is left out, so the second one
    // stands at 2 and carries no number.
    EXPECT_EQ(list.items[2].text, QStringLiteral("RESI name  1890"));
}
