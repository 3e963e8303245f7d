// A person's own events told in their order with the events the person
// witnessed slipped in by date; private witness rows and private events
// left out unless private data is included.
#include "RepEntryFixture.h"

#include "reports/WitnessedEvents.h"

#include "database/LookupCaches.h"
#include "foundation/StringLoader.h"
#include "model/EventTagsSet.h"
#include "model/EventsSet.h"
#include "reports/NarrativePersonRefs.h"
#include "reports/RunRecords.h"
#include "model/FamilyDbFixture.h"
#include "model/PersonRows.h"

#include <gtest/gtest.h>

namespace {

// Every test builds its people, events and witness rows in the fixture's database through the
// three insert helpers. Told() then reduces what the events writer does to a short string, so
// order and sentence breaks can be compared in one line. Ids come from the inserts, so people and
// events must exist before the witness rows that join them.
class WitnessedEventsTest : public FamilyDbTest
{
protected:
    int Person(const char* name)
    {
        return AddPersonWithName(db, QString::fromUtf8(name), 0, QStringLiteral("M"));
    }
    // Years are enough for these tests. A spouse makes the row a couple's event, and the flag 0x8
    // makes it private.
    int Event(const char* tag, int primary, int year, int flags = 0, int spouse = 0)
    {
        // The year is packed above five lower digits that are the same for every event: 1850 gives
        // 185001012. Two events of one year therefore tie exactly, and dividing by 100000 gives
        // the year back.
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Other], [Flags], [Sort Date]) "
                                   "VALUES (?, ?, ?, 0, ?, ?)"),
                    {QString::fromUtf8(tag), primary, spouse, flags, year * 100000 + 1012});
        // This holds the new event's id only until the next insert on this connection, so it is
        // read at once.
        return int(db->GetLastInsertRowId());
    }
    // The surety value is where a witness row carries its own private mark, 0x8, apart from the
    // flags of the event it points to.
    void Witness(int person, int event, const char* role, int surety = 0)
    {
        db->Execute(QStringLiteral("INSERT INTO [Witnesses] ([Event ID], [Ind ID], [Role], [Template], [Surety]) "
                                   "VALUES (?, ?, ?, '', ?)"),
                    {event, person, QString::fromUtf8(role), surety});
    }

    // The order the writer tells a person's events in, one word per sentence
    // and "." per closed sentence.
    QString Told(int person, int eventBits, bool includePrivate = false, bool pedigree = false,
                 const QList<int>& toldIds = {}, int runs = 1)
    {
        // The world and the entry outlive the loop while each run gets a new writer. With runs
        // above 1, a later telling thus starts from whatever the first one left on the entry.
        RepEntryWorld world;
        world.context.database = db;
        CRepIndividual entry(&world.context, 1);
        entry.id = person;
        QString text;
        for (int run = 0; run < runs; ++run) {
        // Only the last run's text is returned, so a second telling is compared by itself and not
        // appended to the first.
        text.clear();
        CPersonEventsWriter writer;
        writer.eventBits = eventBits;
        writer.includePrivate = includePrivate;
        writer.pedigreeChart = pedigree;
        writer.writeOwn = [&text](CEventsSet& event) {
            text += event.m_Tag + QString::number(event.m_SortDate / 100000) + QLatin1Char(' ');
            return true;
        };
        // The leading "w" tells a witnessed event from one of the person's own with the same tag
        // and year.
        writer.writeWitnessed = [&text](const CRepWitnessedEvent& event) {
            text += QStringLiteral("w") + event.tag + QString::number(event.sortDate / 100000) + QLatin1Char(' ');
            return true;
        };
        writer.closeSentence = [&text]() { text += QStringLiteral(". "); };
        // Told events are matched by id alone; the tag is ignored.
        writer.isTold = [&toldIds](int id, const QString&) { return toldIds.contains(id); };
        writer.Write(*db, &entry, person, 1, 0);
        }
        return text.trimmed();
    }
};

} // namespace

// The baptism is the child's event and reaches John only through his witness row. Its date, 1850,
// lies between his own events of 1848 and 1890, so it is written just before the death. A sentence
// closes after it, and another after the last own event.
TEST_F(WitnessedEventsTest, WitnessedBaptismFallsBetweenMarriageAndDeath)
{
    const int john = Person("John /Ward/");
    const int mary = Person("Mary /Ward/");
    const int baby = Person("Ann /Ward/");
    Event("MARR", john, 1848, 0, mary);
    Event("DEAT", john, 1890);
    const int baptism = Event("BAPM", baby, 1850);
    Witness(john, baptism, "Godfather");
    EXPECT_EQ(Told(john, kEventBitsAll), QStringLiteral("MARR1848 wBAPM1850 . DEAT1890 ."));
    // Witnessed events alone switch them on as well; without either bit the
    // person's own events are told alone.
    EXPECT_EQ(Told(john, kEventBitsWitnessed), QStringLiteral("MARR1848 wBAPM1850 . DEAT1890 ."));
    EXPECT_EQ(Told(john, 0x2), QStringLiteral("MARR1848 DEAT1890 ."));
    // The entry's events cached by a first telling are told the same again.
    EXPECT_EQ(Told(john, kEventBitsAll, false, false, {}, 2), QStringLiteral("MARR1848 wBAPM1850 . DEAT1890 ."));
}

// Covers the edges of the merge: a witnessed event before all own events, one on the very same
// date, and two after the last own event.
TEST_F(WitnessedEventsTest, SameDateComesAfterAndLaterOnesFollowAll)
{
    const int john = Person("John /Ward/");
    const int other = Person("Tom /Hill/");
    Event("OCCU", john, 1860);
    const int sameYear = Event("MARR", other, 1860);
    const int early = Event("CHR", other, 1840);
    const int late1 = Event("BURI", other, 1900);
    const int late2 = Event("PROB", other, 1895);
    // The rows are inserted out of date order on purpose. If the writer followed row order, 1900
    // would come before 1895 and the expected string would not match.
    for (const int e : {late1, sameYear, early, late2})
        Witness(john, e, "Witness");
    // A witnessed event goes ahead of an own event only when its date is strictly earlier. 1840
    // precedes 1860, but the marriage of 1860 ties with the occupation and waits until the own
    // events are closed. Each one left over then closes its own sentence.
    EXPECT_EQ(Told(john, kEventBitsAll),
              QStringLiteral("wCHR1840 . OCCU1860 . wMARR1860 . wPROB1895 . wBURI1900 ."));
    // In a pedigree chart every fact stands on its own line: no sentence ends.
    EXPECT_EQ(Told(john, kEventBitsAll, false, true),
              QStringLiteral("wCHR1840 OCCU1860 wMARR1860 wPROB1895 wBURI1900"));
}

// Privacy can come from either side: the census is itself a private event, while the marriage is
// open and only John's witness row to it is private. Either mark is enough to leave the event out,
// and John's own private residence follows the same rule.
TEST_F(WitnessedEventsTest, PrivateRowsAndEventsOnlyWithPrivateData)
{
    const int john = Person("John /Ward/");
    const int other = Person("Tom /Hill/");
    Event("OCCU", john, 1860);
    Event("RESI", john, 1870, 0x8);
    const int privateEvent = Event("CENS", other, 1851, 0x8);
    const int privateRow = Event("MARR", other, 1855);
    const int open = Event("PROB", other, 1880);
    Witness(john, privateEvent, "Witness");
    Witness(john, privateRow, "Witness", 0x8);
    Witness(john, open, "Witness");
    EXPECT_EQ(Told(john, kEventBitsAll), QStringLiteral("OCCU1860 . wPROB1880 ."));
    // With private data, 1851 and 1855 both come before 1860, so each is written and closed ahead
    // of the first own event. The two own events then share one sentence, as no witnessed date
    // falls between them.
    EXPECT_EQ(Told(john, kEventBitsAll, true),
              QStringLiteral("wCENS1851 . wMARR1855 . OCCU1860 RESI1870 . wPROB1880 ."));
}

// Skipping the told birth must not disturb the merge: the christening of 1850 is still placed
// against the next own event, the death of 1890.
TEST_F(WitnessedEventsTest, ToldEventsAreNotToldAgainButWitnessedOnesStillFall)
{
    const int john = Person("John /Ward/");
    const int other = Person("Tom /Hill/");
    const int birth = Event("BIRT", john, 1820);
    Event("DEAT", john, 1890);
    const int christening = Event("CHR", other, 1850);
    Witness(john, christening, "Witness");
    EXPECT_EQ(Told(john, kEventBitsAll, false, false, {birth}), QStringLiteral("wCHR1850 . DEAT1890 ."));
}

// Checks the collecting step without the writer. The burial's row is inserted first but must come
// second, since the list is ordered by the event's date.
TEST_F(WitnessedEventsTest, CollectedRecordsCarryTheWitnessRowAndTheEvent)
{
    const int john = Person("John /Ward/");
    const int other = Person("Tom /Hill/");
    const int later = Event("BURI", other, 1900);
    const int earlier = Event("CHR", other, 1840);
    Witness(john, later, "Bearer");
    Witness(john, earlier, "Sponsor");
    // The insert helper always stores an empty template, so it is set here. This runs before the
    // other person's row is added, which leaves John's row as the only one changed.
    db->Execute(QStringLiteral("UPDATE [Witnesses] SET [Template] = 'T' WHERE [Event ID] = ?"), {earlier});
    Witness(other, earlier, "Other person"); // somebody else's row
    const QList<CRepWitnessedEvent> events = CollectWitnessedEvents(*db, john, false);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].eventId, earlier);
    EXPECT_EQ(events[0].tag, QStringLiteral("CHR"));
    EXPECT_EQ(events[0].role, QStringLiteral("Sponsor"));
    EXPECT_EQ(events[0].templateText, QStringLiteral("T"));
    EXPECT_EQ(events[0].sortDate, 1840 * 100000 + 1012);
    // The id is that of the witness row, not of the event: the christening's row was the second
    // one inserted.
    EXPECT_EQ(events[0].witnessId, 2);
    EXPECT_EQ(events[1].eventId, later);
    EXPECT_EQ(events[1].role, QStringLiteral("Bearer"));
    EXPECT_TRUE(events[1].text1.isEmpty());
    // Person 0 has no witness rows, so the list is empty even with private data included.
    EXPECT_TRUE(CollectWitnessedEvents(*db, 0, true).isEmpty());
}

// A tag counts as told through a flag bit or through its index in the cache. The reversed entry,
// !ADOP, is in none of the expected lists.
TEST(WitnessedEventsForms, TagsNotToldGetTheirEmptyLines)
{
    CEventTagCache cache;
    // The order matters, because the cases name tags by position: 0 is BIRT, 1 BURI, 2 DEAT, 3
    // MARR and 4 OCCU.
    for (const auto& [tag, reverse] : {std::pair{"BIRT", false}, std::pair{"BURI", false}, std::pair{"DEAT", false},
                                       std::pair{"MARR", false}, std::pair{"OCCU", false}, std::pair{"!ADOP", true}}) {
        CEventTagEntry entry;
        entry.tag = QString::fromUtf8(tag);
        entry.reverse = reverse;
        cache.entries.append(entry);
    }
    NarrativePerson person;
    struct Case {
        unsigned toldFlags;
        QList<qint32> toldTags;
        int relKind;
        QStringList untold;
    };
    // In the third case 0x2 covers DEAT, 0x8 covers BURI and index 4 covers OCCU, which leaves
    // BIRT and MARR. In the fourth 0x4 covers MARR and index 0 covers BIRT.
    const Case cases[] = {
        {0, {}, 0, {"BIRT", "BURI", "DEAT", "MARR", "OCCU"}},
        // A birth event told, no death: the empty death line stays.
        {0x1, {}, 0, {"BURI", "DEAT", "MARR", "OCCU"}},
        {0x2 | 0x8, {4}, 0, {"BIRT", "MARR"}},
        {0x4, {0}, 0, {"BURI", "DEAT", "OCCU"}},
        // The chosen spouse gets no empty marriage line.
        {0, {}, 1, {"BIRT", "BURI", "DEAT", "OCCU"}},
    };
    for (const Case& c : cases) {
        person.toldFlags = c.toldFlags;
        person.toldTagIndices = c.toldTags;
        EXPECT_EQ(UntoldFormTags(cache, person, c.relKind), c.untold) << c.toldFlags << " " << c.relKind;
    }
}

TEST_F(WitnessedEventsTest, EventOfAnUndefinedTagIsReportedAndLeftOut)
{
    ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
    // The default tags must be in the table before the cache is loaded from it; XYZZ is not among
    // them, which makes it undefined.
    CEventTagsSet tagRows(db);
    tagRows.Open();
    tagRows.AddDefaultTags(9);
    ASSERT_TRUE(doc->Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
    const int john = Person("John /Ward/");
    Event("BIRT", john, 1820);
    const int odd = Event("XYZZ", john, 1850);
    Event("DEAT", john, 1890);
    RepEntryWorld world;
    CRepIndividual entry(&world.context, 1);
    entry.id = john;
    // As the sentences would leave it: birth and death told.
    NarrativePerson row;
    // The writeOwn callback below only collects text and marks nothing as told, so the bits are
    // set by hand. Without them BIRT and DEAT would get empty lines too.
    row.toldFlags = 0x1 | 0x2;
    QString text;
    CPersonEventsWriter writer;
    writer.eventBits = kEventBitsAll;
    writer.lookups = &doc->Lookups();
    writer.writeOwn = [&text](CEventsSet& event) {
        text += event.m_Tag + QLatin1Char(' ');
        return true;
    };
    // The empty lines come after the own events, and the underscore in front of each tag keeps the
    // two kinds apart in the text.
    writer.blankForms = true;
    writer.person = &row;
    writer.writeFormTag = [&text](const QString& tag) {
        text += QLatin1Char('_') + tag + QLatin1Char(' ');
        return true;
    };
    EXPECT_TRUE(writer.Write(*db, &entry, john, 1, 0));
    EXPECT_TRUE(text.startsWith(QStringLiteral("BIRT DEAT _"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("XYZZ")));
    EXPECT_FALSE(text.contains(QStringLiteral("_BIRT")));
    EXPECT_FALSE(text.contains(QStringLiteral("_DEAT"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("_BURI"))) << text.toStdString();
    // Exactly one message is expected, and it must name both the tag and the event's id so that
    // the user can find the row.
    ASSERT_EQ(messages().Messages().size(), 1);
    EXPECT_TRUE(messages().LastText().contains(QStringLiteral("\"XYZZ\" (number %1)").arg(odd)))
        << messages().LastText().toStdString();
}

// In a run telling a couple in order, the husband's birth outlasts his turn
// while his wife's events are told (her marriage tells it), and goes when
// her turn is over; his other events go with his turn.
TEST_F(WitnessedEventsTest, ABirthIsKeptForTheSpouseToldLaterWhileHerEventsAreTold)
{
    const int john = Person("John /Ward/");
    const int mary = Person("Mary /Fenn/");
    const int birth = Event("BIRT", john, 1800);
    const int trade = Event("OCCU", john, 1820);
    const int marriage = Event("MARR", john, 1825, 0, mary);
    RepEntryWorld world;
    world.context.database = db;
    world.context.runRecords = std::make_shared<CRepRunRecords>(*db);
    CRepRunRecords& records = *world.context.runRecords;
    // The order of the run is given before anyone is told, since how long a row is kept depends on
    // who is still to come.
    records.TellInOrder({john, mary});
    CRepIndividual husband(&world.context, 1), wife(&world.context, 1);
    husband.id = john;
    wife.id = mary;
    husband.spouses.append(CRepSpouseLink{&wife, 0, 0});
    wife.spouses.append(CRepSpouseLink{&husband, 0, 0});
    // Whether his birth's row was kept as each event was told.
    QStringList kept;
    // Reading ahead comes before the writer for each person. The "+" or "-" is taken inside the
    // callback, so it shows whether the birth's row was held at that very moment, not just after
    // the turn.
    const auto tell = [&](CRepIndividual& entry) {
        records.ReadAheadOf(entry.id);
        CPersonEventsWriter writer;
        writer.eventBits = 0xFFFF;
        writer.writeOwn = [&](CEventsSet& event) {
            kept << event.m_Tag + (records.EventRow(birth) ? QStringLiteral("+") : QStringLiteral("-"));
            return true;
        };
        writer.Write(*db, &entry, entry.id, 1, 0);
    };
    tell(husband);
    // Checked between the two turns, before anything is read ahead for the wife: the husband's
    // trade is already let go, while his birth is still held for her marriage.
    EXPECT_NE(records.EventRow(birth), nullptr);
    EXPECT_EQ(records.EventRow(trade), nullptr);
    tell(wife);
    // The marriage appears twice because it is one row told in both turns, his and hers.
    EXPECT_EQ(kept, (QStringList{"BIRT+", "OCCU+", "MARR+", "MARR+"}));
    EXPECT_EQ(records.EventRow(birth), nullptr);
    EXPECT_EQ(records.EventRow(marriage), nullptr);
    // Letting a row go does not lose who took part in the event; that record stays available after
    // both turns.
    EXPECT_NE(records.EventParties(birth), nullptr);
}
