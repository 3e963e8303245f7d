// The individual entry read from a family database: its names from the
// person's rows (made safe for the output format), the living test, and the
// cache of the person's events with the event match.
#include "RepEntryFixture.h"

#include "model/FamilyDbFixture.h"
#include "model/PersonRows.h"

#include "model/EventsSet.h"
#include "model/IndividualsSet.h"

#include <gtest/gtest.h>

namespace {

class RepEntryDatabaseTest : public FamilyDbTest
{
protected:
    // A person who died, so that the living rules leave the names alone.
    int AddDeadPerson(const QString& name, const QString& sex)
    {
        const int id = AddPersonWithName(db, name, 0, sex);
        db->Execute(QStringLiteral("UPDATE [Individuals] SET [To Date] = 190001012, [From Date] = 185001012 WHERE [ID] = ?"), {id});
        return id;
    }

    void AddEvent(int id, const char* tag, int primary, int spouse, int other, int flags = 0)
    {
        db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other], [Flags], [Sort Date]) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {id, QString::fromUtf8(tag), primary, spouse, other, flags, 180000000 + id * 1000});
    }
};

} // namespace

TEST_F(RepEntryDatabaseTest, NamesAreReadAndEscapedForEachFormat)
{
    const int anna = AddDeadPerson(QStringLiteral("Anna {Maria} /Sm&th/"), QStringLiteral("F"));
    struct Case {
        int format;
        const char* entryName;
        const char* shortName;
        const char* surname;
    };
    const Case cases[] = {
        {CGenDoc::kRtf, "Anna \\{Maria\\} Sm&th", "Anna", "Sm&th"},
        {CGenDoc::kHtml, "Anna {Maria} Sm&amp;th", "Anna", "Sm&amp;th"},
    };
    for (const Case& c : cases) {
        RepEntryWorld world(c.format);
        world.context.database = db;
        CIndividualsSet people(db);
        people.Open();
        ASSERT_TRUE(people.FindByID(anna));
        CRepIndividual entry(&world.context, 1);
        entry.id = anna;
        entry.FormatName(&people);
        EXPECT_EQ(entry.living, 0);
        EXPECT_EQ(entry.sex, 1);
        EXPECT_EQ(entry.fromDate, 185001012);
        EXPECT_EQ(entry.entryName.toStdString(), c.entryName);
        EXPECT_EQ(entry.spouseName.toStdString(), c.entryName);
        EXPECT_EQ(entry.plainName.toStdString(), c.entryName);
        EXPECT_EQ(entry.fullName.toStdString(), c.entryName);
        // The child-list and primary names are escaped like the others.
        EXPECT_EQ(entry.childName.toStdString(), c.entryName);
        EXPECT_EQ(entry.primaryName.toStdString(), c.entryName);
        EXPECT_EQ(entry.shortName.toStdString(), c.shortName);
        EXPECT_EQ(entry.surname.toStdString(), c.surname);
        EXPECT_TRUE(entry.indexName.startsWith(QString::fromUtf8(c.surname))) << entry.indexName.toStdString();
    }
}

TEST_F(RepEntryDatabaseTest, ChildListsByGivenNameAndLivingPersons)
{
    const int tom = AddPersonWithName(db, QStringLiteral("Thomas Henry /Brown/"), 0, QStringLiteral("M"));
    RepEntryWorld world(CGenDoc::kRtf);
    world.context.settings.childListsByGivenName = true;
    world.context.settings.livingMode = 3;
    CIndividualsSet people(db);
    people.Open();
    ASSERT_TRUE(people.FindByID(tom));
    CRepIndividual entry(&world.context, 4);
    entry.id = tom;
    entry.multipleBirthNote = QStringLiteral(" (twin)");
    entry.FormatName(&people);
    EXPECT_EQ(entry.living, 1) << "no dates: counted as living";
    EXPECT_EQ(entry.sex, 0);
    EXPECT_EQ(entry.entryName, QStringLiteral("[male]"));
    EXPECT_EQ(entry.childName, QStringLiteral("[male]"));
    EXPECT_EQ(entry.shortName, QStringLiteral("Thomas"));
    EXPECT_TRUE(entry.multipleBirthNote.isEmpty());

    world.context.settings.livingMode = 1;
    entry.FormatName(&people);
    EXPECT_EQ(entry.entryName, QStringLiteral("Thomas Henry Brown"));
    EXPECT_EQ(entry.childName, QStringLiteral("Thomas Henry")) << "the given names";
}

TEST_F(RepEntryDatabaseTest, CalledName)
{
    const int tom = AddDeadPerson(QStringLiteral("Thomas Henry /Brown/"), QStringLiteral("M"));
    const int ned = AddDeadPerson(QStringLiteral("Edward James /Brown/"), QStringLiteral("M"));
    constexpr int calledType = 7;
    db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Type], [Name]) VALUES (?, ?, 'Harry'), (?, ?, 'Edward James')"),
        {tom, calledType, ned, calledType});
    struct Case {
        int person;
        bool always;
        int type;
        const char* shortName;
    };
    const Case cases[] = {
        {tom, false, calledType, "Thomas"}, // "Harry" does not begin the plain name
        {tom, true, calledType, "Harry"},
        {ned, false, calledType, "Edward James"}, // the called name is not cut
        {ned, false, 0, "Edward"},
        {tom, true, calledType + 1, "Thomas"},
    };
    for (const Case& c : cases) {
        RepEntryWorld world(CGenDoc::kRtf);
        world.context.settings.calledNameType = c.type;
        world.context.settings.calledNameAlways = c.always;
        CIndividualsSet people(db);
        people.Open();
        ASSERT_TRUE(people.FindByID(c.person));
        CRepIndividual entry(&world.context, 1);
        entry.id = c.person;
        entry.FormatName(&people);
        EXPECT_EQ(entry.shortName.toStdString(), c.shortName) << c.person << " " << c.always << " " << c.type;
    }
}

TEST_F(RepEntryDatabaseTest, EventCacheAndMatches)
{
    const int john = AddDeadPerson(QStringLiteral("John /Smith/"), QStringLiteral("M"));
    const int mary = AddDeadPerson(QStringLiteral("Mary /Jones/"), QStringLiteral("F"));
    const int ann = AddDeadPerson(QStringLiteral("Ann /Smith/"), QStringLiteral("F"));
    AddEvent(101, "BIRT", john, 0, 0);
    AddEvent(102, "MARR", john, mary, 0);
    AddEvent(103, "BIRT", john, mary, ann);
    AddEvent(104, "MARR", john, mary, 0, 0x8); // private
    AddEvent(105, "RESI", john, john, 0);
    AddEvent(106, "BIRT", 0, 0, 0); // not his

    RepEntryWorld world;
    CRepIndividual entry(&world.context, 1);
    entry.id = john;
    CEventsSet events(db);
    events.Open();
    EXPECT_EQ(entry.LoadRelatedIds(&events, 1, 0), 5);
    QList<qint32> ids = entry.eventIds;
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<qint32>{101, 102, 103, 104, 105}));
    // The same order and option again: the cache, not the database.
    AddEvent(107, "DEAT", john, 0, 0);
    EXPECT_EQ(entry.LoadRelatedIds(&events, 1, 0), 5);
    EXPECT_EQ(entry.LoadRelatedIds(nullptr, 1, 0), 5);

    struct Case {
        const char* what;
        const char* tag;
        int person1, person2, other;
        bool includePrivate;
        int found;
    };
    const Case cases[] = {
        {"any birth", "BIRT", 0, 0, 0, false, 101},
        {"marriage of the couple", "MARR", john, mary, 0, false, 102},
        {"marriage the other way round", "MARR", mary, john, 0, false, 102},
        {"marriage of one of them", "MARR", mary, 0, 0, false, 102},
        {"no such marriage", "MARR", mary, ann, 0, false, 0},
        {"the same person twice needs primary = spouse", "MARR", john, john, 0, false, 0},
        {"a residence of one person", "RESI", john, john, 0, false, 105},
        {"the birth of a child", "BIRT", 0, 0, ann, false, 103},
        {"the birth of a child to the couple", "BIRT", mary, john, ann, false, 103},
        {"the birth of a child to others", "BIRT", mary, ann, ann, false, 0},
        {"tags compare exactly", "birt", 0, 0, 0, false, 0},
        {"death not in the cache", "DEAT", 0, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        world.context.settings.includePrivate = c.includePrivate;
        int position = 0;
        EXPECT_EQ(entry.FindMatch(QString::fromUtf8(c.tag), c.person1, c.person2, c.other, &events, &position), c.found) << c.what;
        if (c.found != 0) {
            EXPECT_EQ(entry.eventIds.at(position), c.found) << c.what;
        } else {
            EXPECT_EQ(position, entry.eventIds.size()) << c.what;
        }
    }
    // Walking on: the private marriage only when private events are included.
    int position = int(entry.eventIds.indexOf(102)) + 1;
    world.context.settings.includePrivate = false;
    EXPECT_EQ(entry.FindMatch(QStringLiteral("MARR"), john, mary, 0, &events, &position), 0);
    position = int(entry.eventIds.indexOf(102)) + 1;
    world.context.settings.includePrivate = true;
    EXPECT_EQ(entry.FindMatch(QStringLiteral("MARR"), john, mary, 0, &events, &position), 104);

    // Another option loads again and sees the new event.
    EXPECT_EQ(entry.LoadRelatedIds(&events, 1, 1), 6);
    EXPECT_TRUE(entry.eventIds.contains(107));
    // An empty cache matches nothing.
    CRepIndividual empty(&world.context, 1);
    int start = 0;
    EXPECT_EQ(empty.FindMatch(QStringLiteral("BIRT"), 0, 0, 0, &events, &start), 0);
}
