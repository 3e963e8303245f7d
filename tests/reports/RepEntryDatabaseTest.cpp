// The individual entry read from a family database: its names from the
// person's rows (made safe for the output format), the living test, and the
// cache of the person's events with the event match.
#include "RepEntryFixture.h"

#include "model/FamilyDbFixture.h"
#include "model/PersonRows.h"

#include "database/SourceFocus.h"
#include "model/EventsSet.h"
#include "model/IndividualsSet.h"

#include <gtest/gtest.h>

namespace {

// Runs report entries against people, names, events and flags written straight into a test
// database, and checks the names, living state and event matches they come out with. A test
// inserts its rows first, then opens a record set, seeks the person and has an entry format itself
// from the row the set stands on. RepEntryWorld supplies the context the entries point to, so its
// settings must be in place before each formatting or matching call. The later tests compare two
// ways of reading the same people, in bulk and one by one, and expect equal results.
class RepEntryDatabaseTest : public FamilyDbTest
{
protected:
    // A person who died, so that the living rules leave the names alone.
    int AddDeadPerson(const QString& name, const QString& sex)
    {
        const int id = AddPersonWithName(db, name, 0, sex);
        // Both dates are filled because a person without dates counts as living, which would let
        // the living mode replace the name.
        db->Execute(QStringLiteral("UPDATE [Individuals] SET [To Date] = 190001012, [From Date] = 185001012 WHERE [ID] = ?"), {id});
        return id;
    }

    // The three person columns are what FindMatch compares: the couple goes in primary and spouse,
    // a child in other, and 0 stands for nobody.
    void AddEvent(int id, const char* tag, int primary, int spouse, int other, int flags = 0)
    {
        // The sort date grows with the event's ID, so 101 gives 180101000 and 104 gives 180104000.
        // Date order and ID order therefore agree, which the walk from event 102 to event 104
        // relies on.
        db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other], [Flags], [Sort Date]) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {id, QString::fromUtf8(tag), primary, spouse, other, flags, 180000000 + id * 1000});
    }
};

} // namespace

TEST_F(RepEntryDatabaseTest, NamesAreReadAndEscapedForEachFormat)
{
    // One name serves both formats: the braces need escaping in RTF and the ampersand in HTML, and
    // each must come through unchanged in the other. The slashes enclose the surname and don't
    // appear in the shown name.
    const int anna = AddDeadPerson(QStringLiteral("Anna {Maria} /Sm&th/"), QStringLiteral("F"));
    struct Case {
        int format;
        const char* entryName;
        const char* shortName;
        const char* surname;
    };
    // The short name is just the first given name, "Anna", so it holds nothing to escape and is
    // the same in both rows.
    const Case cases[] = {
        {CGenDoc::kRtf, "Anna \\{Maria\\} Sm&th", "Anna", "Sm&th"},
        {CGenDoc::kHtml, "Anna {Maria} Sm&amp;th", "Anna", "Sm&amp;th"},
    };
    for (const Case& c : cases) {
        RepEntryWorld world(c.format);
        world.context.database = db;
        CIndividualsSet people(db);
        people.Open();
        // FormatName reads the row the set stands on, so the seek has to succeed before the entry
        // is formatted.
        ASSERT_TRUE(people.FindByID(anna));
        CRepIndividual entry(&world.context, 1);
        entry.id = anna;
        entry.FormatName(&people);
        EXPECT_EQ(entry.living, 0);
        // Sex is held as a number: F reads as 1 here, and M as 0 in the tests with Thomas.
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
        // Only the start is checked: the index name puts the surname first, and it is escaped for
        // the format too, "Sm&amp;th" in HTML.
        EXPECT_TRUE(entry.indexName.startsWith(QString::fromUtf8(c.surname))) << entry.indexName.toStdString();
    }
}

TEST_F(RepEntryDatabaseTest, ChildListsByGivenNameAndLivingPersons)
{
    // Left without dates on purpose, so that the entry counts as living and the living mode takes
    // effect.
    const int tom = AddPersonWithName(db, QStringLiteral("Thomas Henry /Brown/"), 0, QStringLiteral("M"));
    RepEntryWorld world(CGenDoc::kRtf);
    world.context.settings.childListsByGivenName = true;
    // In mode 3 a living person's name gives way to a label chosen by sex, "[male]" here.
    world.context.settings.livingMode = 3;
    CIndividualsSet people(db);
    people.Open();
    ASSERT_TRUE(people.FindByID(tom));
    CRepIndividual entry(&world.context, 4);
    entry.id = tom;
    // Set by hand before formatting to show that FormatName empties it when the label replaces the
    // name.
    entry.multipleBirthNote = QStringLiteral(" (twin)");
    entry.FormatName(&people);
    EXPECT_EQ(entry.living, 1) << "no dates: counted as living";
    EXPECT_EQ(entry.sex, 0);
    EXPECT_EQ(entry.entryName, QStringLiteral("[male]"));
    EXPECT_EQ(entry.childName, QStringLiteral("[male]"));
    // The short name still comes from the real name, even while the entry and child names show the
    // label.
    EXPECT_EQ(entry.shortName, QStringLiteral("Thomas"));
    EXPECT_TRUE(entry.multipleBirthNote.isEmpty());

    // The same entry is formatted a second time from the same row, so FormatName has to overwrite
    // the labels left by the first call.
    world.context.settings.livingMode = 1;
    entry.FormatName(&people);
    EXPECT_EQ(entry.entryName, QStringLiteral("Thomas Henry Brown"));
    // With childListsByGivenName on, the child name drops the surname while the entry name keeps
    // it. The "[male]" label above was not affected by this setting.
    EXPECT_EQ(entry.childName, QStringLiteral("Thomas Henry")) << "the given names";
}

TEST_F(RepEntryDatabaseTest, CalledName)
{
    const int tom = AddDeadPerson(QStringLiteral("Thomas Henry /Brown/"), QStringLiteral("M"));
    const int ned = AddDeadPerson(QStringLiteral("Edward James /Brown/"), QStringLiteral("M"));
    // The value only has to agree between the inserted rows and calledNameType; calledType + 1
    // below is a type for which no name row was inserted.
    constexpr int calledType = 7;
    // Harry has nothing in common with Thomas Henry, while Edward James repeats all of Ned's given
    // names. The pair covers a called name that does not fit the plain name and one that does.
    db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Type], [Name]) VALUES (?, ?, 'Harry'), (?, ?, 'Edward James')"),
        {tom, calledType, ned, calledType});
    struct Case {
        int person;
        bool always;
        int type;
        const char* shortName;
        // Capitals and bold on every name: the called name is matched
        // against the plain name as shown, before either.
        unsigned styled = 0;
    };
    // Without "always", a called name is used only if the plain name begins with it; otherwise the
    // short name falls back to the first given name. Type 0 gives the fallback as well: Ned
    // becomes "Edward" although his called name would fit.
    const Case cases[] = {
        {tom, false, calledType, "Thomas"}, // "Harry" does not begin the plain name
        {tom, true, calledType, "Harry"},
        {ned, false, calledType, "Edward James"}, // the called name is not cut
        {ned, false, 0, "Edward"},
        {tom, true, calledType + 1, "Thomas"},
        {ned, false, calledType, "Edward James", 0xFFFF},
    };
    for (const Case& c : cases) {
        RepEntryWorld world(CGenDoc::kRtf);
        world.context.settings.calledNameType = c.type;
        world.context.settings.calledNameAlways = c.always;
        // 0xFFFF sets the low sixteen bits, so capitals and bold are on for every kind of name
        // those bits select.
        world.context.settings.capitalSurnames = c.styled;
        world.context.settings.boldNames = c.styled;
        CIndividualsSet people(db);
        people.Open();
        ASSERT_TRUE(people.FindByID(c.person));
        CRepIndividual entry(&world.context, 1);
        entry.id = c.person;
        entry.FormatName(&people);
        EXPECT_EQ(entry.shortName.toStdString(), c.shortName) << c.person << " " << c.always << " " << c.type;
        if (c.styled) {
            // The plain name carries the markup, bold outside capitals, yet the short name is
            // still the bare "Edward James". A comparison against the marked-up text would begin
            // with "{\b" and never fit.
            EXPECT_EQ(entry.plainName.toStdString(), "{\\b {\\caps Edward James Brown}}");
        }
    }
}

TEST_F(RepEntryDatabaseTest, EventCacheAndMatches)
{
    const int john = AddDeadPerson(QStringLiteral("John /Smith/"), QStringLiteral("M"));
    const int mary = AddDeadPerson(QStringLiteral("Mary /Jones/"), QStringLiteral("F"));
    const int ann = AddDeadPerson(QStringLiteral("Ann /Smith/"), QStringLiteral("F"));
    // John is primary or spouse in events 101 to 105 and absent from 106, so a correct load counts
    // five.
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
    // The call fills eventIds and returns how many there are. The last two arguments are the order
    // and the option, and together they decide whether a later call may reuse the list.
    EXPECT_EQ(entry.LoadRelatedIds(&events, 1, 0), 5);
    QList<qint32> ids = entry.eventIds;
    // The IDs are sorted in a copy because this check is about which events were loaded;
    // entry.eventIds must keep its own order for the positions used below.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<qint32>{101, 102, 103, 104, 105}));
    // The same order and option again: the cache, not the database.
    AddEvent(107, "DEAT", john, 0, 0);
    EXPECT_EQ(entry.LoadRelatedIds(&events, 1, 0), 5);
    // A null set is accepted here because the order and option are unchanged and the cached list
    // answers without reading any rows.
    EXPECT_EQ(entry.LoadRelatedIds(nullptr, 1, 0), 5);

    struct Case {
        const char* what;
        const char* tag;
        int person1, person2, other;
        bool includePrivate;
        int found;
    };
    // A person given as 0 matches anyone, and the couple matches either way round: (mary, 0) finds
    // 102 although she is its spouse. Naming John twice is stricter: marriage 102 has Mary as
    // spouse and fails, while residence 105 has John in both places and is found.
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
        // FindMatch consults this setting when it runs, so it can change between calls without
        // loading the cache again.
        world.context.settings.includePrivate = c.includePrivate;
        // Position goes both ways: the search starts at it, and afterwards it holds the index of
        // the match, or the size of the list if there was none. It must be reset for each case.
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
    // The search starts one past event 102, so the only marriage left is the private 104. With
    // private events excluded the result is 0.
    world.context.settings.includePrivate = false;
    EXPECT_EQ(entry.FindMatch(QStringLiteral("MARR"), john, mary, 0, &events, &position), 0);
    // The failed search above left the position at the end of the list, so it is set again before
    // the second try.
    position = int(entry.eventIds.indexOf(102)) + 1;
    world.context.settings.includePrivate = true;
    EXPECT_EQ(entry.FindMatch(QStringLiteral("MARR"), john, mary, 0, &events, &position), 104);

    // Another option loads again and sees the new event.
    EXPECT_EQ(entry.LoadRelatedIds(&events, 1, 1), 6);
    // Event 107 was inserted after the first load, so its presence shows that the changed option
    // caused a fresh read.
    EXPECT_TRUE(entry.eventIds.contains(107));
    // An empty cache matches nothing.
    CRepIndividual empty(&world.context, 1);
    int start = 0;
    EXPECT_EQ(empty.FindMatch(QStringLiteral("BIRT"), 0, 0, 0, &events, &start), 0);
}

TEST_F(RepEntryDatabaseTest, PlainNamesReadTogetherAreThoseOfNewEntries)
{
    const int anna = AddDeadPerson(QStringLiteral("Anna {Maria} /Sm&th/"), QStringLiteral("F"));
    const int tom = AddPersonWithName(db, QStringLiteral("Thomas Henry /Brown/"), 0, QStringLiteral("M"));
    // The suffix after the closing slash gives a name with text on both sides of the surname.
    const int ruth = AddDeadPerson(QStringLiteral("Ruth /Doe/ Jr."), QStringLiteral("F"));
    // Born between two years: the life dates show the range's end too.
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [From Date] = 185000007, [Sequence] = 185500000 WHERE [ID] = ?"),
        {ruth});
    // An empty name and a sex other than M or F: the bulk read has to agree with a single entry
    // here too.
    const int nameless = AddDeadPerson(QString(), QStringLiteral("U"));
    // Dead by the dates, living by the flag.
    const int ned = AddDeadPerson(QStringLiteral("Edward /Stone/"), QStringLiteral("M"));
    // The person's flag row refers to flag 40, so that flag is defined first with the LIVING tag.
    db->Execute(QStringLiteral("INSERT INTO [Flag Names] ([Flag ID], [Tag], [Ref Type], [Language], [Name]) "
                               "VALUES (40, 'LIVING', 'I', 0, 'Living')"));
    db->Execute(QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (?, 40)"), {ned});
    // No person has this ID. It still gets a key in the result, with the name an entry formatted
    // from no row would have.
    constexpr int kMissing = 99999;
    // Seven IDs but six different ones, as Anna is listed twice; the order is mixed so that the
    // result cannot depend on rising IDs.
    const QList<int> ids{ruth, kMissing, anna, tom, nameless, ned, anna};

    struct Case {
        const char* what;
        int format;
        int livingMode;
        unsigned caps, bold, nameFlags;
        // The names of anna, tom and ned.
        const char* annaName;
        const char* tomName;
        const char* nedName;
    };
    // A null name means no fixed text is expected and only the comparison with a single entry
    // applies. The style bits matter: 0x80 marks up the plain name, while 0x10 and 0x20 leave it
    // bare. In living mode 0, Tom and Ned keep their names but lose the capitals and bold that
    // Anna gets.
    const Case cases[] = {
        {"plain", CGenDoc::kRtf, 1, 0, 0, 0, "Anna \\{Maria\\} Sm&th", "Thomas Henry Brown", "Edward Stone"},
        {"web page", CGenDoc::kHtml, 1, 0, 0, 0, "Anna {Maria} Sm&amp;th", "Thomas Henry Brown", "Edward Stone"},
        {"living left out", CGenDoc::kRtf, 0, 0x80, 0x80, 0, "{\\b {\\caps Anna \\{Maria\\} Sm&th}}", "Thomas Henry Brown",
            "Edward Stone"},
        {"living by sex", CGenDoc::kRtf, 3, 0, 0, 0, "Anna \\{Maria\\} Sm&th", "[male]", "[male]"},
        {"capitals and bold of the plain name", CGenDoc::kRtf, 1, 0x80, 0x80, 0, nullptr, nullptr, nullptr},
        {"capitals of another name only", CGenDoc::kRtf, 1, 0x10, 0x20, 0, "Anna \\{Maria\\} Sm&th", nullptr, nullptr},
        {"surname first with initials", CGenDoc::kRtf, 1, 0, 0,
            CIndividualsSet::kNameSurnameFirst | CIndividualsSet::kNameFirstInitial, nullptr, nullptr, nullptr},
        {"with life dates", CGenDoc::kRtf, 1, 0, 0, CIndividualsSet::kNameLifeDates, nullptr, nullptr, nullptr},
        {"with the years", CGenDoc::kHtml, 1, 0, 0, CIndividualsSet::kNameYearRange, nullptr, "Thomas Henry Brown",
            nullptr},
    };
    for (const Case& c : cases) {
        RepEntryWorld world(c.format);
        world.context.database = db;
        world.context.settings.livingMode = c.livingMode;
        world.context.settings.capitalSurnames = c.caps;
        world.context.settings.boldNames = c.bold;
        world.context.settings.nameFlags = c.nameFlags;
        // One call names the whole list, using the context's database and settings; no record set
        // is passed in.
        const QHash<int, QString> names = CRepIndividual::PlainNamesOf(world.context, ids, CRepIndividual::kRoleMain);
        // The size is checked separately because value() returns an empty string for an absent
        // key, which could hide a person left out.
        EXPECT_EQ(names.size(), 6) << c.what << ": each id once";
        // Each name is the one an entry made for the person alone has.
        CIndividualsSet people(db);
        people.Open();
        for (const int id : ids) {
            CRepIndividual entry(&world.context, CRepIndividual::kRoleMain);
            entry.id = id;
            // A person who cannot be found is formatted from a null set, which gives the name the
            // bulk read must match for kMissing.
            entry.FormatName(people.FindByID(id) ? &people : nullptr);
            EXPECT_EQ(names.value(id).toStdString(), entry.plainName.toStdString()) << c.what << ", person " << id;
        }
        if (c.annaName) {
            EXPECT_EQ(names.value(anna).toStdString(), c.annaName) << c.what;
        }
        if (c.tomName) {
            EXPECT_EQ(names.value(tom).toStdString(), c.tomName) << c.what;
        }
        if (c.nedName) {
            EXPECT_EQ(names.value(ned).toStdString(), c.nedName) << c.what;
        }
    }
    RepEntryWorld empty(CGenDoc::kRtf);
    empty.context.database = db;
    // An empty list must give an empty result.
    EXPECT_TRUE(CRepIndividual::PlainNamesOf(empty.context, {}, CRepIndividual::kRoleMain).isEmpty());
}

TEST_F(RepEntryDatabaseTest, PlainNamesOfManyPeopleAreReadInParts)
{
    // More people than one query reads: every one named, in any order asked.
    QList<int> ids;
    // Prepending turns the order round: person i ends up at index 1202 - i, so people are asked
    // for opposite to the order they were added.
    for (int i = 0; i < 1203; ++i)
        ids.prepend(AddDeadPerson(QStringLiteral("Person%1 /Family%2/").arg(i).arg(i % 7), QStringLiteral("F")));
    RepEntryWorld world(CGenDoc::kRtf);
    world.context.database = db;
    const QHash<int, QString> names = CRepIndividual::PlainNamesOf(world.context, ids, CRepIndividual::kRoleMain);
    ASSERT_EQ(names.size(), ids.size());
    EXPECT_EQ(names.value(ids.last()), QStringLiteral("Person0 Family0"));
    // Index 600 holds person 1202 - 600 = 602, and 602 % 7 is 0, hence Family0. For the first ID,
    // 1202 % 7 is 5.
    EXPECT_EQ(names.value(ids.at(600)), QStringLiteral("Person602 Family0"));
    EXPECT_EQ(names.value(ids.first()), QStringLiteral("Person1202 Family5"));
    // People close together, with others between them: only those asked for
    // are named.
    for (const int step : {2, 3}) {
        // Step 2 keeps 602 of the 1203 people and step 3 keeps 401, leaving gaps of one or two
        // unasked people between them.
        QList<int> some;
        for (qsizetype i = 0; i < ids.size(); i += step)
            some.append(ids.at(i));
        const QHash<int, QString> named = CRepIndividual::PlainNamesOf(world.context, some, CRepIndividual::kRoleMain);
        // An equal size shows that none of the people in the gaps slipped into the result.
        EXPECT_EQ(named.size(), some.size()) << step;
        for (const int id : std::as_const(some))
            EXPECT_EQ(named.value(id), names.value(id)) << id;
    }
}

// Entries made from people's rows read ahead together are those a seek of
// each person makes, whatever the names' options, the people's names and
// the order they are asked for.
TEST_F(RepEntryDatabaseTest, EntriesFromRowsReadAheadAreThoseOfASeek)
{
    const int anna = AddDeadPerson(QStringLiteral("Anna {Maria} /Sm&th/"), QStringLiteral("F"));
    const int tom = AddPersonWithName(db, QStringLiteral("Thomas Henry /Brown/"), 0, QStringLiteral("M"));
    const int ruth = AddDeadPerson(QStringLiteral("Ruth /Doe/ Jr."), QStringLiteral("F"));
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [From Date] = 185000007, [Sequence] = 185500000 WHERE [ID] = ?"),
        {ruth});
    const int nameless = AddDeadPerson(QString(), QStringLiteral("U"));
    // Dead by the dates, living by the flag.
    const int ned = AddDeadPerson(QStringLiteral("Edward /Stone/"), QStringLiteral("M"));
    db->Execute(QStringLiteral("INSERT INTO [Flag Names] ([Flag ID], [Tag], [Ref Type], [Language], [Name]) "
                               "VALUES (40, 'LIVING', 'I', 0, 'Living')"));
    db->Execute(QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (?, 40)"), {ned});
    // Two names marked primary: the one first by its sequence is hers.
    const int kate = AddDeadPerson(QStringLiteral("Kate /Hill/"), QStringLiteral("F"));
    // The sequence of -5 puts this row ahead of Kate's first name. Her primary name is then Katie
    // Hillier, while the person's own name stays Kate Hill, so a mix-up of the two shows.
    db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Type], [Name], [Flags], [Sequence]) "
                               "VALUES (?, 0, 'Katie /Hillier/', ?, -5)"),
        {kate, int(CIndNamesSet::kNamePrimary)});
    // No name row marked primary: reading it marks one.
    const int lew = AddDeadPerson(QStringLiteral("Lewis /Park/"), QStringLiteral("M"));
    // A hidden name, and a called name.
    const int hidden = AddDeadPerson(QStringLiteral("Henrietta /Vale/"), QStringLiteral("F"));
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [Surety] = 8 WHERE [ID] = ?"), {hidden});
    constexpr int calledType = 7;
    db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Type], [Name]) VALUES (?, ?, 'Harry')"),
        {tom, calledType});
    // More people than one statement reads.
    QList<int> many;
    for (int i = 0; i < 300; ++i)
        many.append(AddDeadPerson(QStringLiteral("Person%1 /Family%2/").arg(i).arg(i % 7), QStringLiteral("M")));
    constexpr int kMissing = 99999;
    // Ten IDs come before the 300: Anna appears twice and one is missing, which leaves eight
    // different people in the database. This is the 8 in the read-ahead count below.
    const QList<int> expected = QList<int>{ruth, kMissing, anna, tom, nameless, ned, kate, lew, hidden, anna} + many;

    struct Case {
        const char* what;
        int format;
        int livingMode;
        unsigned nameFlags;
        bool alternativeStyle;
        bool childListsByGivenName;
        bool calledAlways;
        bool reversed; // asked last first
        bool focus = false; // under a source focus, named from the name rows
    };
    const Case cases[] = {
        {"plain", CGenDoc::kRtf, 1, 0, false, false, false, false},
        {"web page, living by sex", CGenDoc::kHtml, 3, 0, false, false, false, false},
        {"surname first with initials and years", CGenDoc::kRtf, 1,
            CIndividualsSet::kNameSurnameFirst | CIndividualsSet::kNameFirstInitial | CIndividualsSet::kNameYearRange,
            false, false, false, false},
        {"no hidden names, life dates", CGenDoc::kRtf, 0,
            CIndividualsSet::kNameNoHidden | CIndividualsSet::kNameLifeDates, false, false, false, false},
        {"alternative style, child lists by given name, called name", CGenDoc::kRtf, 1, 0, true, true, true, false},
        {"asked in the other order", CGenDoc::kRtf, 1, CIndividualsSet::kNameSurnameOnly, false, false, false, true},
        {"under a source focus", CGenDoc::kRtf, 1, 0, false, false, false, false, true},
    };
    // The focus needs an existing source to point at. This 40 is a source ID and has nothing to do
    // with the LIVING flag's 40.
    db->Execute(QStringLiteral("INSERT INTO [Sources] ([ID], [Title]) VALUES (40, 'Parish register')"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reading Lewis marks one of his names primary in the database, so the mark is removed
        // before each case. Otherwise only the first case would meet him unmarked.
        db->Execute(QStringLiteral("UPDATE [Individual Names] SET [Flags] = 0 WHERE [Ind ID] = ?"), {lew});
        // The focus belongs to the document, not to the world made for this case, so it is set
        // every time, with 0 turning it off.
        doc->SourceFocus().SetSource(c.focus ? 40 : 0);
        RepEntryWorld world(c.format);
        world.context.database = db;
        world.context.settings.livingMode = c.livingMode;
        world.context.settings.nameFlags = c.nameFlags;
        world.context.settings.alternativeNameStyle = c.alternativeStyle;
        world.context.settings.childListsByGivenName = c.childListsByGivenName;
        world.context.settings.calledNameType = calledType;
        world.context.settings.calledNameAlways = c.calledAlways;
        world.context.settings.generationMarkMode = 1;
        CIndividualsSet people(db);
        people.Open();
        // The comparison entries seek in a set of their own, so their seeks don't move the set
        // that the read-ahead works with.
        CIndividualsSet sought(db);
        sought.Open();
        CRepEntryRowsAhead ahead;
        // The expected order is announced once, before anyone is taken. Taking people in that
        // order is what lets them all be read ahead.
        ahead.Expect(expected);
        QList<int> asked = expected;
        if (c.reversed)
            std::reverse(asked.begin(), asked.end());
        // A person not expected is sought.
        asked.prepend(many.first() + 1000);
        // Holds the entries made so far by person ID; Take is given it on every call.
        DenseIdPointers<CRepIndividual> made;
        // Counts the people Take supplied. In order that is 8 + 300 = 308: the unexpected person,
        // the missing one and Anna's second turn add nothing. Reversed, the first expected person
        // asked is the last of the list, with nobody after, so the count is 1.
        int readAhead = 0;
        for (const int id : std::as_const(asked)) {
            auto entry = std::make_unique<CRepIndividual>(&world.context, CRepIndividual::kRoleMain);
            entry->id = id;
            entry->generationMark = 2;
            // Declared afresh for each person, so that a primary name from the previous one cannot
            // be carried over when Take returns null.
            const QString* primary = nullptr;
            CIndividualsSet* set = ahead.Take(people, id, made, primary);
            readAhead += set != nullptr;
            // A null from Take means this person was not read ahead, so the entry falls back to a
            // seek, and to a null set if the seek finds nobody.
            entry->FormatName(set ? set : (people.FindByID(id) ? &people : nullptr), primary);
            CRepIndividual bySeek(&world.context, CRepIndividual::kRoleMain);
            bySeek.id = id;
            // Both entries need the same generation mark, since it is set by the caller and is not
            // read from the database.
            bySeek.generationMark = 2;
            bySeek.FormatName(sought.FindByID(id) ? &sought : nullptr);
            // Joining the fields into one string gives a single comparison, and a failure prints
            // all of them side by side.
            const auto facts = [](const CRepIndividual& e) {
                return QStringList{QString::number(e.flags), QString::number(e.living), QString::number(e.sex),
                                   QString::number(e.fromDate), QString::number(e.sequence),
                                   QString::number(e.sequenceQualifier), e.entryName, e.spouseName, e.childName,
                                   e.fullName, e.fullNameAsRead, e.plainName, e.shortName, e.primaryName,
                                   e.indexName, e.surname, e.superscript}
                    .join(u'|')
                    .toStdString();
            };
            EXPECT_EQ(facts(*entry), facts(bySeek)) << "person " << id;
            // The focus names her by a name of her rows.
            if (id == kate && c.nameFlags == 0) {
                // Cases with name flags are passed over because the flags change how the name is
                // put together, so these fixed texts would not apply.
                EXPECT_EQ(entry->plainName, c.focus ? QStringLiteral("Katie Hillier") : QStringLiteral("Kate Hill"));
            }
            // The map keeps a plain pointer and world.entries becomes the owner on the next line.
            // The pointer must be taken before the move, which empties the local one; the entry
            // itself stays at the same address.
            made.insert(id, entry.get());
            world.entries.push_back(std::move(entry));
        }
        // Asked in order, everyone expected and in the file is read ahead,
        // each once; asked last first, only the first asked and those after
        // it.
        EXPECT_EQ(readAhead, c.reversed ? 1 : 8 + int(many.size()));
    }
    // The last case left the focus on. With it, Kate would be named from her name rows and the
    // entry name expected below would be wrong.
    doc->SourceFocus().SetSource(0);
    // The names the cases above compared.
    CIndividualsSet people(db);
    people.Open();
    RepEntryWorld world(CGenDoc::kRtf);
    CRepEntryRowsAhead ahead;
    ahead.Expect({kate, hidden});
    const QString* primary = nullptr;
    CIndividualsSet* set = ahead.Take(people, kate, {}, primary);
    // Both pointers are asserted because the lines below dereference the primary name and format
    // from the set.
    ASSERT_NE(set, nullptr);
    ASSERT_NE(primary, nullptr);
    // Take hands over the primary name as stored, with the slashes round the surname; FormatName
    // turns it into the shown form.
    EXPECT_EQ(*primary, QStringLiteral("Katie /Hillier/"));
    CRepIndividual katie(&world.context, CRepIndividual::kRoleMain);
    katie.FormatName(set, primary);
    EXPECT_EQ(katie.entryName, QStringLiteral("Kate Hill"));
    // The primary name passed in decides this field and the short name, while the entry name above
    // comes from the person's own row.
    EXPECT_EQ(katie.primaryName, QStringLiteral("Katie Hillier"));
    EXPECT_EQ(katie.shortName, QStringLiteral("Katie"));
    // Taken once; after Clear nothing is read ahead.
    EXPECT_EQ(ahead.Take(people, kate, {}, primary), nullptr);
    ahead.Clear();
    // Hidden was expected but not yet taken, so the null comes from Clear and not from an earlier
    // Take.
    EXPECT_EQ(ahead.Take(people, hidden, {}, primary), nullptr);
}
