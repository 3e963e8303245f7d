// The date, place, age, detail, name-variation and contact phrases of an
// event sentence: every date form, the relative dates of one paragraph, the
// place levels with their prepositions, "there", index entries and the
// citation marks that follow each phrase.
#include "RepEntryFixture.h"

#include "reports/EventPhrases.h"
#include "reports/NarrativePersonRefs.h"
#include "reports/RunRecords.h"

#include "foundation/DateParser.h"
#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "model/ContactsSet.h"
#include "model/EventsSet.h"
#include "model/FamilyDbFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every test gets a small tree of places and adds its own events. The recordset events is shared:
// At moves it to an event and the phrase calls read the row it stands on.
class EventPhrasesTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
        // Parents are made before their children, because each ID is passed on as the next parent.
        // The levels used are 1 for the country, 3 for the county, 5 for the town and 6 for a site
        // within it.
        england = PlaceName("England", 1, 0);
        county = PlaceName("Leicestershire", 3, england);
        town = PlaceName("Ashby de la Zouch", 5, county);
        church = PlaceName("St Helen's Church", 6, town);
        // The flag 0x10 marks a name that takes the article, as in "in the Netherlands".
        netherlands = PlaceName("Netherlands", 1, 0, 0x10);
        // This name ends in a period of its own, which must not meet the full stop of the
        // sentence.
        abbreviated = PlaceName("Ashby Co.", 5, 0);
    }

    // The returned row ID serves two purposes: as the parent of a lower level and as the place of
    // an event.
    int PlaceName(const char* name, int level, int parent, int flags = 0)
    {
        db->Execute(QStringLiteral("INSERT INTO [Place Names] ([Place ID], [Level], [Parent ID], [Sequence], [Name], "
                                   "[Flags]) VALUES (1, ?, ?, 1, ?, ?)"),
                    {level, parent, QString::fromUtf8(name), flags});
        return int(db->GetLastInsertRowId());
    }

    // An event with its date as typed.
    int Event(const char* typedDate, int place = 0, const char* modifier = "")
    {
        QString text = QString::fromUtf8(typedDate);
        // An empty date is stored with sort date 0 and is not given to the parser.
        const int sortDate = text.isEmpty() ? 0 : ParseDate(text);
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Sort Date], [Date], [Place], "
                                   "[Place Modifier]) VALUES ('OCCU', 1, ?, ?, ?, ?)"),
                    {sortDate, text, place, QString::fromUtf8(modifier)});
        return int(db->GetLastInsertRowId());
    }

    // The result is the shared recordset itself, not a copy. A later call moves it, so a reference
    // kept from before then shows the later event. Tests that update a row call this again before
    // they read it.
    CEventsSet& At(int id)
    {
        if (!events.IsOpen())
            events.Open();
        EXPECT_TRUE(events.FindByID(id));
        return events;
    }

    // Made without a database, because the fixture is constructed before SetUp runs. Each test of
    // this fixture therefore rebuilds it on db before its first call of At.
    CEventsSet events{nullptr};
    int england = 0, county = 0, town = 0, church = 0, netherlands = 0, abbreviated = 0;
};

} // namespace

TEST_F(EventPhrasesTest, DatePhraseOfEveryDateForm)
{
    // The object is ended and a new one made in the same storage, so the member keeps its name and
    // the fixture destroys exactly one object at the end. The two lines belong together: between
    // them there is no live object, and leaving out the first would skip the destructor of the old
    // one.
    events.~CEventsSet();
    new (&events) CEventsSet(db);
    struct Case {
        const char* typed;
        // Mode 2 puts the preposition before the date, as in " on 14 March 1851"; mode 0 gives the
        // bare date for the same event.
        int clauseMode;
        // Bits that choose what is told of the event. In these cases 0x100 gives the year and 0x80
        // the month, so 0x180 gives "March 1851" from a full date. 0x20 belongs to the detail
        // text, and on its own it leaves no date.
        unsigned contentBits;
        const char* phrase;
    };
    // A phrase brings its own leading space, so it can be added straight to a sentence, and an
    // empty phrase adds nothing. Day and month are held together by a no-break space. The
    // preposition follows the form of the date: "on" a day, "in" a month or year, and none before
    // "Easter 1851".
    const Case cases[] = {
        {"14 Mar 1851", 2, 0x1FF, " on 14\u00a0March 1851"},
        {"14 Mar 1851", 0, 0x1FF, " 14\u00a0March 1851"},
        {"Mar 1851", 2, 0x1FF, " in March 1851"},
        {"1851", 2, 0x1FF, " in 1851"},
        {"abt 1851", 2, 0x1FF, " about 1851"},
        {"bet 1850 and 1852", 2, 0x1FF, " between 1850 and 1852"},
        {"bef 1851", 2, 0x1FF, " before 1851"},
        {"Easter 1851", 2, 0x1FF, " Easter 1851"},
        // The content set's parts of a date: year alone, month and year.
        {"14 Mar 1851", 2, 0x100, " in 1851"},
        {"14 Mar 1851", 2, 0x180, " on March 1851"},
        // No date parts chosen: no date at all.
        {"14 Mar 1851", 2, 0x20, ""},
        {"", 2, 0x1FF, ""},
    };
    RepEntryWorld world;
    for (const Case& c : cases) {
        CEventPhraseSettings settings;
        settings.clauseMode = c.clauseMode;
        settings.contentBits = c.contentBits;
        CRepEventPhrases phrases(*world.report, *db, settings);
        EXPECT_EQ(phrases.FormatEventDate(At(Event(c.typed)), 0), QString::fromUtf8(c.phrase))
            << c.typed << " mode " << c.clauseMode << " bits " << c.contentBits;
    }
}

// The tracker remembers the date told last, and the next date is worded by its distance from that
// one. The steps of a case depend on each other and must stay in their order.
TEST_F(EventPhrasesTest, RelativeDatesWithinAParagraph)
{
    events.~CEventsSet();
    new (&events) CEventsSet(db);
    RepEntryWorld world;
    struct Step {
        const char* typed;
        const char* phrase;
    };
    struct Case {
        int clauseMode;
        unsigned contentBits;
        std::vector<Step> steps;
    };
    // Distances run from the date told just before, not from the first: 18 March after 15 March is
    // "3 days later", though it is 4 days after the start. 25 March is 7 days on and told in full.
    // After "about 1852" the next date is also told in full, although 25 March stood just before
    // it. With the bits 0x80 no year is shown, so March 1852 after March 1851 may not be called
    // the same month.
    const Case cases[] = {
        // Sentences of their own: the day counts.
        {2, 0x1FF,
         {{"14 Mar 1851", " on 14\u00a0March 1851[TMR*]"},
          {"14 Mar 1851", " on the same day[TMR*]"},
          {"15 Mar 1851", " the next day[TMR*]"},
          {"18 Mar 1851", " 3 days later[TMR*]"},
          {"25 Mar 1851", " on 25\u00a0March 1851[TMR*]"},
          {"abt 1852", " about 1852[TMR*]"},
          {"26 Mar 1851", " on 26\u00a0March 1851[TMR*]"}}},
        // Joined clauses: the same year told as such.
        {0, 0x100,
         {{"14 Mar 1851", " 1851[TMR*]"}, {"2 Jun 1851", " in the same year[TMR*]"}, {"1852", " 1852[TMR*]"}}},
        {0, 0x180,
         {{"14 Mar 1851", " March 1851[TMR*]"}, {"20 Mar 1851", " in the same month[TMR*]"},
          {"20 Apr 1851", " April 1851[TMR*]"}}},
        // The month alone: the same month of another year is not the same.
        {0, 0x80, {{"14 Mar 1851", " March[TMR*]"}, {"20 Mar 1852", " March[TMR*]"}}},
    };
    for (const Case& c : cases) {
        // A new tracker for each case, or the first date of a case would be compared with the last
        // one of the case before.
        CNarrativeRefs tracker;
        CEventPhraseSettings settings;
        settings.relativeDates = true;
        settings.clauseMode = c.clauseMode;
        settings.contentBits = c.contentBits;
        CRepEventPhrases phrases(*world.report, *db, settings);
        phrases.tracker = &tracker;
        // kPhraseCite does two things: it adds [TMR*] behind the phrase, and it lets the tracker
        // remember and compare dates.
        for (const Step& step : c.steps)
            EXPECT_EQ(phrases.FormatEventDate(At(Event(step.typed)), kPhraseCite), QString::fromUtf8(step.phrase))
                << step.typed << " mode " << c.clauseMode;
    }
}

TEST_F(EventPhrasesTest, RelativeDatesOnlyWhenSwitchedOnAndNotInFamilySheets)
{
    events.~CEventsSet();
    new (&events) CEventsSet(db);
    RepEntryWorld world;
    // One condition fails in each pair: first the switch is off with report type 6, then it is on
    // with type 5. So each of the two is shown to suffice for full dates.
    for (const auto& [relative, type] : {std::pair{false, 6}, std::pair{true, 5}}) {
        CNarrativeRefs tracker;
        CEventPhraseSettings settings;
        settings.relativeDates = relative;
        settings.reportType = type;
        CRepEventPhrases phrases(*world.report, *db, settings);
        phrases.tracker = &tracker;
        // Told just to give the tracker a first date; its wording is not needed. The same date
        // again would read "on the same day" if relative dates were at work.
        phrases.FormatEventDate(At(Event("14 Mar 1851")), kPhraseCite);
        EXPECT_EQ(phrases.FormatEventDate(At(Event("14 Mar 1851")), kPhraseCite),
                  QStringLiteral(" on 14\u00a0March 1851[TMR*]"))
            << relative << " " << type;
    }
    // Without the citation flag nothing is remembered nor compared.
    CNarrativeRefs tracker;
    CEventPhraseSettings settings;
    settings.relativeDates = true;
    CRepEventPhrases phrases(*world.report, *db, settings);
    phrases.tracker = &tracker;
    phrases.FormatEventDate(At(Event("14 Mar 1851")), 0);
    // Zero means that no date is remembered. A date told without the citation flag leaves no trace
    // for later phrases.
    EXPECT_EQ(tracker.previousDate, 0);
    EXPECT_EQ(phrases.FormatEventDate(At(Event("14 Mar 1851")), 0), QStringLiteral(" on 14\u00a0March 1851"));
}

TEST_F(EventPhrasesTest, PlacePhraseByLevelSiteModifierAndArticle)
{
    events.~CEventsSet();
    new (&events) CEventsSet(db);
    RepEntryWorld world;
    struct Case {
        int place;
        int format;
        const char* modifier;
        unsigned flags;
        const char* phrase;
    };
    // All the place bits in use, 0x80 to 0x1000. The cases show three of them: 0x80 for the town,
    // 0x800 for the country and 0x1000 for the site. 0x40 lies outside, so a format of 0x40 gives
    // no phrase.
    const int all = 0x1F80;
    // A site is told in two parts: "at" the site with its own mark [TMR*] and a comma code, then
    // "in" the places above it. Without 0x1000 the same event is told as if it happened in the
    // town, and with 0x1000 alone the second part is gone. The modifier stands between the
    // preposition and the name. The period of "Ashby Co." becomes [TMRa], so that the sentence's
    // stop is not doubled.
    const Case cases[] = {
        {town, all, "", kPhraseWithPreposition, " in Ashby de la Zouch, Leicestershire, England"},
        {town, all, "", 0, " Ashby de la Zouch, Leicestershire, England"},
        {town, all, "", kPhraseClauseBit, " in Ashby de la Zouch, Leicestershire, England"},
        // Levels: the town and the country only.
        {town, 0x80 | 0x800, "", kPhraseWithPreposition, " in Ashby de la Zouch, England"},
        // A site: left out without its bit, "at" it with the bit.
        {church, all & ~0x1000, "", kPhraseWithPreposition, " in Ashby de la Zouch, Leicestershire, England"},
        {church, all, "", kPhraseWithPreposition,
         " at St Helen's Church[TMR*][TMR,] in Ashby de la Zouch, Leicestershire, England"},
        {church, 0x1000, "", kPhraseWithPreposition, " at St Helen's Church"},
        // The modifier goes before the place, or before the site.
        {town, all, "near", kPhraseWithPreposition, " in near Ashby de la Zouch, Leicestershire, England"},
        {church, all, "near", kPhraseWithPreposition,
         " at near St Helen's Church[TMR*][TMR,] in Ashby de la Zouch, Leicestershire, England"},
        // A name that takes the article.
        {netherlands, all, "", kPhraseWithPreposition, " in the Netherlands"},
        // An abbreviation period is kept out of the sentence's own stop.
        {abbreviated, all, "", kPhraseWithPreposition, " in Ashby Co[TMRa]"},
        // No place levels chosen: no place phrase.
        {town, 0x40, "", kPhraseWithPreposition, ""},
        {0, all, "", kPhraseWithPreposition, ""},
    };
    for (const Case& c : cases) {
        CEventPhraseSettings settings;
        settings.placeFormat = c.format;
        CRepEventPhrases phrases(*world.report, *db, settings);
        int placeFirst = 0;
        EXPECT_EQ(phrases.FormatEventPlace(At(Event("1851", c.place, c.modifier)), c.flags, &placeFirst),
                  QString::fromUtf8(c.phrase))
            << c.place << " " << c.format << " " << c.modifier;
        // A place named in full leaves this at 0. It becomes 1 when the place is told as "there",
        // as the test of the second mention shows.
        EXPECT_EQ(placeFirst, 0);
    }
}

TEST_F(EventPhrasesTest, ArticleOnlyInEnglish)
{
    events.~CEventsSet();
    new (&events) CEventsSet(db);
    RepEntryWorld world;
    const int german = 1031;
    CEventPhraseSettings settings;
    settings.language = german;
    CRepEventPhrases phrases(*world.report, *db, settings);
    QString in;
    // The preposition is looked up in the same way as for the phrase, so the comparison rests on
    // the missing article and not on how the word is spelt.
    GetSentenceWord(in, SW_IN, german);
    EXPECT_EQ(phrases.FormatEventPlace(At(Event("1851", netherlands)), kPhraseWithPreposition, nullptr),
              QStringLiteral(" %1 Netherlands").arg(in));
    // Family sheets and pedigree charts use no article either.
    CEventPhraseSettings sheet;
    sheet.reportType = 5;
    CRepEventPhrases sheetPhrases(*world.report, *db, sheet);
    EXPECT_EQ(sheetPhrases.FormatEventPlace(At(Event("1851", netherlands)), kPhraseWithPreposition, nullptr),
              QStringLiteral(" in Netherlands"));
}

// The tracker keeps the last place with its preposition, and the same place again becomes "there"
// without a preposition. This takes three things together: the relative setting, the flag
// kPhraseRelative on the second call, and a place remembered from a call with kPhraseCite.
TEST_F(EventPhrasesTest, SecondMentionOfAPlaceIsThere)
{
    events.~CEventsSet();
    new (&events) CEventsSet(db);
    RepEntryWorld world;
    CNarrativeRefs tracker;
    CEventPhraseSettings settings;
    settings.relativeDates = true;
    CRepEventPhrases phrases(*world.report, *db, settings);
    phrases.tracker = &tracker;
    const unsigned flags = kPhraseWithPreposition | kPhraseCite | kPhraseRelative;
    int placeFirst = 0;
    EXPECT_EQ(phrases.FormatEventPlace(At(Event("1851", town)), flags, &placeFirst),
              QStringLiteral(" in Ashby de la Zouch, Leicestershire, England[TMR*]"));
    EXPECT_EQ(placeFirst, 0);
    // The preposition is remembered without the spaces it has in the phrase, next to the ID of the
    // place.
    EXPECT_EQ(tracker.lastPlaceId, town);
    EXPECT_EQ(tracker.lastPlacePreposition, QStringLiteral("in"));
    EXPECT_EQ(phrases.FormatEventPlace(At(Event("1852", town)), flags, &placeFirst), QStringLiteral(" there[TMR*]"));
    EXPECT_EQ(placeFirst, 1);
    // Another place, then the same again without asking for "there".
    placeFirst = 0;
    EXPECT_EQ(phrases.FormatEventPlace(At(Event("1853", netherlands)), flags, &placeFirst),
              QStringLiteral(" in the Netherlands[TMR*]"));
    // The tracker knows this place from the call before, so it is the missing flag alone that has
    // it named again.
    EXPECT_EQ(phrases.FormatEventPlace(At(Event("1854", netherlands)), flags & ~kPhraseRelative, &placeFirst),
              QStringLiteral(" in the Netherlands[TMR*]"));
    EXPECT_EQ(placeFirst, 0);
    // Without relative phrases the place is named again.
    CEventPhraseSettings plain;
    CRepEventPhrases plainPhrases(*world.report, *db, plain);
    plainPhrases.tracker = &tracker;
    // Here the flag is given and the place is remembered, but the setting is off. The setting
    // relativeDates therefore governs "there" as well as the dates.
    EXPECT_EQ(plainPhrases.FormatEventPlace(At(Event("1855", netherlands)), flags, &placeFirst),
              QStringLiteral(" in the Netherlands[TMR*]"));
}

TEST_F(EventPhrasesTest, CitationsFollowEachPhraseByDataItem)
{
    events.~CEventsSet();
    new (&events) CEventsSet(db);
    RepEntryWorld world;
    CEventPhraseSettings settings;
    CRepEventPhrases phrases(*world.report, *db, settings);
    // The callback puts the data item and the event into its text, so the expected phrases show
    // which item was asked for and where the answer was placed.
    phrases.citations = [](int item, int event) { return QStringLiteral("<%1:%2>").arg(item).arg(event); };
    const int id = Event("14 Mar 1851", church);
    // Item 22 is the date. The callback's text comes directly behind the mark [TMR*].
    EXPECT_EQ(phrases.FormatEventDate(At(id), kPhraseCite), QStringLiteral(" on 14\u00a0March 1851[TMR*]<22:%1>").arg(id));
    // One place phrase asks twice: item 24 for the site, before the comma code, and item 23 for
    // the places after it. A citation for the town must not end up behind the site. Both %1 take
    // the same event ID.
    EXPECT_EQ(phrases.FormatEventPlace(At(id), kPhraseCite | kPhraseWithPreposition, nullptr),
              QStringLiteral(" at St Helen's Church[TMR*]<24:%1>[TMR,] in Ashby de la Zouch, Leicestershire, "
                             "England[TMR*]<23:%1>")
                  .arg(id));
    // Without kPhraseCite both the mark and the callback's text are left out, although a callback
    // is set.
    EXPECT_EQ(phrases.FormatEventDate(At(id), 0), QStringLiteral(" on 14\u00a0March 1851"));
}

TEST_F(EventPhrasesTest, PlaceIndexEntriesFollowThePlaceOnlyInRtf)
{
    events.~CEventsSet();
    new (&events) CEventsSet(db);
    for (const int format : {CGenDoc::kRtf, CGenDoc::kHtml, CGenDoc::kText}) {
        RepEntryWorld world(format);
        CEventPhraseSettings settings;
        CRepEventPhrases phrases(*world.report, *db, settings);
        phrases.indexSettings.placeIndex = true;
        // With this on, a second entry is made under the region, "Leicestershire, England" with
        // the town below it, besides the entry under the town.
        phrases.indexSettings.intermediateLevels = true;
        phrases.indexSettings.region = true;
        const QString phrase = phrases.FormatEventPlace(At(Event("1851", town)), kPhraseWithPreposition, nullptr);
        // \xe is an RTF index entry, \v hides its text, and "\:" parts the main entry from the one
        // below it. The entries follow the visible place without a space, so the sentence reads
        // the same. HTML and text get the place alone, even though the same index settings are on.
        if (format == CGenDoc::kRtf)
            EXPECT_EQ(phrase, QStringLiteral(" in Ashby de la Zouch, Leicestershire, England"
                                             "{\\xe \\v {Ashby de la Zouch\\:Leicestershire, England}}"
                                             "{\\xe \\v {Leicestershire, England\\:Ashby de la Zouch}}"));
        else
            EXPECT_EQ(phrase, QStringLiteral(" in Ashby de la Zouch, Leicestershire, England")) << format;
    }
}

// The person decides which of the three age columns counts: 1 is the primary, 2 the spouse, 3 the
// other. A stored age is told as it was typed; without one the age is worked out from the birth.
TEST_F(EventPhrasesTest, AgeByRoleOrFromTheBirth)
{
    events.~CEventsSet();
    new (&events) CEventsSet(db);
    RepEntryWorld world;
    CEventPhraseSettings settings;
    CRepEventPhrases phrases(*world.report, *db, settings);
    const int id = Event("14 Mar 1851");
    db->Execute(QStringLiteral("UPDATE [Events] SET [Primary] = 1, [Spouse] = 2, [Other] = 3, [Age Primary] = '30', "
                               "[Age Spouse] = '' , [Age Other] = 'about 5' WHERE [ID] = ?"),
                {id});
    // 1851 less 1820 would be 31, but both births are expected to give 30: whole years are
    // counted, and by 14 March the birthday of that year has not come.
    const int birth1820 = 182003152, birth1820Later = 182003162;
    struct Case {
        int person;
        int birth;
        unsigned flags;
        const char* age;
    };
    // No age is told when the spouse's birth is 0, for unknown, or when it gives no whole year, as
    // with 185103152: the phrase is then empty and not " 0". Person 3 needs no birth, because
    // "about 5" is stored.
    const Case cases[] = {
        {1, birth1820, 0, " 30"},
        {3, 0, 0, " about 5"},
        {3, 0, kPhraseCite, " about 5[TMR*]"},
        // No age stored for the spouse: the whole years from the birth.
        {2, birth1820, 0, " 30"},
        {2, birth1820Later, 0, " 30"},
        {2, 185001012, 0, " 1"},
        {2, 185103152, 0, ""},
        {2, 0, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(phrases.FormatEventAge(At(id), c.person, c.birth, c.flags), QString::fromUtf8(c.age))
            << c.person << " " << c.birth;
}

TEST_F(EventPhrasesTest, NameVariationEscapedForEachFormat)
{
    events.~CEventsSet();
    new (&events) CEventsSet(db);
    db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name], [Surname], [Flags]) "
                               "VALUES (1, 'Jo {\\} <&', 'Bell', 0)"));
    // Read before the next name is inserted, or it would be the ID of the private one.
    const int name = int(db->GetLastInsertRowId());
    db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name], [Surname], [Flags]) "
                               "VALUES (1, 'Hidden', 'Bell', 1)"));
    // The flag 1 in this row marks the name as private.
    const int privateName = int(db->GetLastInsertRowId());
    const int id = Event("1851");
    struct Case {
        int format;
        const char* text;
    };
    // The stored name is Jo {\} <& Bell. RTF gives the braces and the backslash a backslash each
    // and leaves "<&" alone; HTML does the reverse with the braces, writes the backslash as &#92;
    // and turns "<&" into entities. Confusing the two formats would break the output file.
    const Case cases[] = {
        {CGenDoc::kRtf, "Jo \\{\\\\\\} <& Bell"},
        {CGenDoc::kHtml, "Jo {&#92;} &lt;&amp; Bell"},
        // Text reports keep their paragraphs in RTF until the file is written.
        {CGenDoc::kText, "Jo \\{\\\\\\} <& Bell"},
    };
    for (const Case& c : cases) {
        RepEntryWorld world(c.format);
        CEventPhraseSettings settings;
        CRepEventPhrases phrases(*world.report, *db, settings);
        db->Execute(QStringLiteral("UPDATE [Events] SET [Name Var] = ? WHERE [ID] = ?"), {name, id});
        EXPECT_EQ(phrases.FormatEventNameVariation(At(id), 0), QString::fromUtf8(c.text)) << c.format;
        db->Execute(QStringLiteral("UPDATE [Events] SET [Name Var] = ? WHERE [ID] = ?"), {privateName, id});
        // A private name gives an empty phrase with nothing in its place, so the caller can test
        // the result for emptiness.
        EXPECT_EQ(phrases.FormatEventNameVariation(At(id), 0), QString()) << c.format;
        settings.includePrivate = true;
        CRepEventPhrases withPrivate(*world.report, *db, settings);
        // The flag lets the private name through, here with the citation mark. Unlike the date and
        // place phrases, a name phrase has no leading space, so the caller has to supply one.
        EXPECT_EQ(withPrivate.FormatEventNameVariation(At(id), kPhraseCite), QStringLiteral("Hidden Bell[TMR*]"));
    }
}

TEST_F(EventPhrasesTest, DetailTextOnlyWithItsContentBit)
{
    events.~CEventsSet();
    new (&events) CEventsSet(db);
    const int id = Event("1851");
    // The text has spaces at both ends, private words in braces and a single backslash. The phrase
    // loses the outer spaces and the braces with their words, and one space stays between "&" and
    // "dyer".
    db->Execute(QStringLiteral("UPDATE [Events] SET [Text] = ' weaver & {private} dyer \\ ' WHERE [ID] = ?"), {id});
    struct Case {
        int format;
        unsigned bits;
        const char* text;
    };
    // The strings are written with C escapes: RTF and text output give two backslashes, HTML gives
    // one and writes "&" as an entity. 0x1DF is 0x1FF without 0x20, the bit of the detail text,
    // and leaves nothing.
    const Case cases[] = {
        {CGenDoc::kText, 0x1FF, "weaver & dyer \\\\"},
        {CGenDoc::kRtf, 0x1FF, "weaver & dyer \\\\"},
        {CGenDoc::kHtml, 0x1FF, "weaver &amp; dyer \\"},
        {CGenDoc::kText, 0x1DF, ""},
    };
    for (const Case& c : cases) {
        RepEntryWorld world(c.format);
        CEventPhraseSettings settings;
        settings.contentBits = c.bits;
        CRepEventPhrases phrases(*world.report, *db, settings);
        EXPECT_EQ(phrases.FormatEventText(At(id), 0), QString::fromUtf8(c.text)) << c.format << " " << c.bits;
    }
}

TEST_F(EventPhrasesTest, ContactOfTheEventEscaped)
{
    events.~CEventsSet();
    new (&events) CEventsSet(db);
    // Braces in an address are ordinary characters: {Yard} is kept and escaped, where the detail
    // text of an event would lose it as private.
    db->Execute(QStringLiteral("INSERT INTO [Contacts] ([Name], [Address 1], [Telephone]) "
                               "VALUES ('Smith', '12 Mill Lane & {Yard} <rear>', '0123')"));
    const int contact = int(db->GetLastInsertRowId());
    const int id = Event("1851");
    for (const int format : {CGenDoc::kRtf, CGenDoc::kHtml}) {
        RepEntryWorld world(format);
        CRepEventPhrases phrases(*world.report, *db, CEventPhraseSettings());
        // Asked before the contact is set, so that an event without one is shown to give an empty
        // phrase.
        EXPECT_EQ(phrases.FormatEventContact(At(id), 0), QString()) << "no contact";
        db->Execute(QStringLiteral("UPDATE [Events] SET [Contact Ref] = ? WHERE [ID] = ?"), {contact, id});
        CContactsSet contacts(db);
        contacts.Open();
        ASSERT_TRUE(contacts.FindByID(contact));
        // The expected text is made from the same row with the parts 7 and ";" between them, then
        // escaped below. A change to the parts or the separator in the phrase has to be made here
        // too.
        const QString address = contacts.FormatAddress(7, QStringLiteral(";"));
        // Makes sure that the raw address still holds the characters that need escaping; without
        // them the comparison below would prove little.
        EXPECT_TRUE(address.contains(QStringLiteral("12 Mill Lane & {Yard} <rear>"))) << address.toStdString();
        EXPECT_EQ(phrases.FormatEventContact(At(id), kPhraseCite),
                  CGenRepDoc::EscapeText(address, format) + QStringLiteral("[TMR*]"))
            << format;
        // The event goes back to having no contact, since the next format starts with that check
        // again.
        db->Execute(QStringLiteral("UPDATE [Events] SET [Contact Ref] = 0 WHERE [ID] = ?"), {id});
    }
}

// A surety word stands before its phrase and is said once in a sentence. The tracker remembers the
// words used, so the order of the calls matters: the date is told first and takes the word.
TEST_F(EventPhrasesTest, SuretyWordsBeforeTheDateAndTheAgeOncePerWord)
{
    events.~CEventsSet();
    new (&events) CEventsSet(db);
    RepEntryWorld world;
    CEventPhraseSettings settings;
    CNarrativeRefs tracker;
    CRepEventPhrases phrases(*world.report, *db, settings);
    phrases.tracker = &tracker;
    // The first label belongs to surety 2, so the label for a surety is at its value less 2: 2
    // gives "certainly", 3 "probably", 4 "perhaps". For 0, 1 and 5 nothing is said.
    phrases.suretyLabels = {QStringLiteral("certainly"), QStringLiteral("probably"), QStringLiteral("perhaps")};
    const int id = Event("14 Mar 1851");
    // The date's surety sits in bits 3-5 of the event's surety word, the
    // principal's age in bits 15-17.
    const auto setSureties = [&](int date, int age) {
        // Both values share one number. A date of 3 and an age of 2 give (3 << 3) | (2 << 15),
        // that is 24 + 65536 = 65560. The whole word is overwritten, so the bits of other items
        // become 0.
        db->Execute(QStringLiteral("UPDATE [Events] SET [Surety] = ?, [Age Primary] = '30' WHERE [ID] = ?"),
                    {(date << 3) | (age << 15), id});
    };
    struct Case {
        int dateSurety;
        int ageSurety;
        const char* date;
        const char* age;
    };
    // In the last case both are 3. The date says "probably", and the age, told after it, is left
    // without a word.
    const Case cases[] = {
        {0, 0, " on 14\u00a0March 1851[TMR*]", " 30[TMR*]"},
        {1, 1, " on 14\u00a0March 1851[TMR*]", " 30[TMR*]"},
        {2, 4, " certainly on 14\u00a0March 1851[TMR*]", " perhaps 30[TMR*]"},
        {3, 2, " probably on 14\u00a0March 1851[TMR*]", " certainly 30[TMR*]"},
        {4, 5, " perhaps on 14\u00a0March 1851[TMR*]", " 30[TMR*]"},
        {5, 3, " on 14\u00a0March 1851[TMR*]", " probably 30[TMR*]"},
        // The same word for the date and the age is said once.
        {3, 3, " probably on 14\u00a0March 1851[TMR*]", " 30[TMR*]"},
    };
    for (const Case& c : cases) {
        setSureties(c.dateSurety, c.ageSurety);
        // Starts a new sentence. Without it the fourth case would use up "probably", and the sixth
        // would then miss it before the age.
        tracker.Reset(0);
        EXPECT_EQ(phrases.FormatEventDate(At(id), kPhraseCite), QString::fromUtf8(c.date)) << c.dateSurety;
        EXPECT_EQ(phrases.FormatEventAge(At(id), 1, 0, kPhraseCite), QString::fromUtf8(c.age)) << c.ageSurety;
    }
    // Without the citations the phrase is told as it stands, and a word
    // repeats only after a new sentence.
    setSureties(3, 0);
    tracker.Reset(0);
    // A phrase without the citation flag says no surety word and does not use one up either: the
    // next call still says "probably".
    EXPECT_EQ(phrases.FormatEventDate(At(id), 0), QStringLiteral(" on 14\u00a0March 1851"));
    EXPECT_EQ(phrases.FormatEventDate(At(id), kPhraseCite), QStringLiteral(" probably on 14\u00a0March 1851[TMR*]"));
    // The word was used by the call before and no new sentence has begun, so just the date is
    // told.
    EXPECT_EQ(phrases.FormatEventDate(At(id), kPhraseCite), QStringLiteral(" on 14\u00a0March 1851[TMR*]"));
    tracker.Reset(0);
    EXPECT_EQ(phrases.FormatEventDate(At(id), kPhraseCite), QStringLiteral(" probably on 14\u00a0March 1851[TMR*]"));
    // No surety words known: nothing before the date.
    phrases.suretyLabels.clear();
    tracker.Reset(0);
    EXPECT_EQ(phrases.FormatEventDate(At(id), kPhraseCite), QStringLiteral(" on 14\u00a0March 1851[TMR*]"));
}

// A run keeps the names of its places with the words before them: every
// phrase from the kept texts is the one made afresh, whichever settings,
// flags, modifier or output asked for it before (dates alongside).
TEST_F(EventPhrasesTest, KeptTextsOfARunGiveThePhrasesMadeAfresh)
{
    events.~CEventsSet();
    new (&events) CEventsSet(db);
    // The fields have to keep this order, since designated initialisers must follow it. The
    // defaults describe a full date phrase and no place, and a case names just what differs.
    struct Case
    {
        int format = CGenDoc::kRtf;
        int language = 1033;
        int clauseMode = 2;
        unsigned contentBits = 0x1FF;
        int placeFormat = 0x1F80;
        bool placeIndex = false;
        bool relative = false;
        const char* date = "14 Mar 1851";
        int place = 0;
        const char* modifier = "";
        unsigned flags = kPhraseWithPreposition;
    };
    const int all = 0x1F80;
    const int german = 1031;
    // The checks at the end pick cases by their position here, so a new case goes to the end of
    // the list. The plain town stands at 0 and again at 4, after calls with other flags and
    // modifiers: a kept text that ignored one of these would show up there.
    std::vector<Case> cases = {
        {.place = town},
        {.place = town, .flags = 0},
        {.place = town, .modifier = "near"},
        {.place = town, .modifier = "the"},
        {.place = town},
        {.placeFormat = 0x80 | 0x800, .place = town},
        {.place = church},
        {.place = church, .modifier = "near"},
        {.placeFormat = all & ~0x1000, .place = church},
        {.placeFormat = 0x1000, .place = church},
        {.place = netherlands},
        {.language = german, .place = netherlands},
        {.format = CGenDoc::kHtml, .place = netherlands},
        {.place = abbreviated},
        {.placeIndex = true, .place = town},
        {.format = CGenDoc::kHtml, .placeIndex = true, .place = town},
        {.place = town, .flags = kPhraseWithPreposition | kPhraseCite},
        {.clauseMode = 0, .place = county},
        {.contentBits = 0x100, .date = "14 Mar 1851"},
        {.contentBits = 0x180, .date = "14 Mar 1851"},
        {.date = "Mar 1851"},
        {.date = "abt 1851"},
        {.date = "Easter 1851"},
        {.date = ""},
        {.relative = true, .date = "14 Mar 1851", .flags = kPhraseCite},
        {.clauseMode = 0, .contentBits = 0x100, .relative = true, .date = "2 Jun 1851", .flags = kPhraseCite},
        // Dates told as text alone: no sort date, each its own words.
        {.date = "(in the war)"},
        {.date = "(after the flood)"},
    };
    // Both ways of making a phrase run through here and differ in the store passed as kept: null
    // has everything read and worded afresh.
    const auto phrasesOf = [&](const Case& c, RepEntryWorld& world, CRepPhraseTexts* kept, CNarrativeRefs& tracker) {
        CEventPhraseSettings settings;
        settings.language = c.language;
        settings.clauseMode = c.clauseMode;
        settings.contentBits = c.contentBits;
        settings.placeFormat = c.placeFormat;
        settings.relativeDates = c.relative;
        CRepEventPhrases phrases(*world.report, *db, settings);
        phrases.indexSettings.placeIndex = c.placeIndex;
        phrases.indexSettings.intermediateLevels = c.placeIndex;
        // Set on a new phrase maker each time, so what is kept lives in the store and not in the
        // object that uses it.
        phrases.keptTexts = kept;
        phrases.tracker = &tracker;
        // Each case names a new event: its citations name the item alone.
        phrases.citations = [](int item, int) { return QStringLiteral("<%1>").arg(item); };
        // Relative dates follow a first date of the paragraph.
        if (c.relative)
            phrases.FormatEventDate(At(Event("14 Mar 1851")), kPhraseCite);
        const int id = Event(c.date, c.place, c.modifier);
        // The bar parts the date from the place, so a check can tell an empty date from an empty
        // place, as in " in 1851|".
        return phrases.FormatEventDate(At(id), c.flags) + QLatin1Char('|')
            + phrases.FormatEventPlace(At(id), c.flags, nullptr);
    };
    const auto expectedOf = [&](const Case& c) {
        RepEntryWorld world(c.format);
        CNarrativeRefs tracker;
        return phrasesOf(c, world, nullptr, tracker);
    };
    // All expected phrases are made without a store before the first kept one is asked for, so
    // they cannot depend on it.
    std::vector<QString> fresh;
    for (const Case& c : cases)
        fresh.push_back(expectedOf(c));

    // One kept store serves one output format, as a run writes one.
    CRepPhraseTexts kept, keptHtml;
    RepEntryWorld rtf(CGenDoc::kRtf), html(CGenDoc::kHtml);
    // The first pass fills the stores, the second meets the cases with other neighbours before
    // them, and the third repeats the first order with full stores.
    for (int pass = 0; pass < 3; ++pass) {
        for (size_t k = 0; k < cases.size(); ++k) {
            // Forwards, then backwards, then forwards again.
            const size_t i = pass == 1 ? cases.size() - 1 - k : k;
            const Case& c = cases[i];
            // A new tracker for each phrase; otherwise a date or place of the case before could
            // turn this one into "there" or a relative date.
            CNarrativeRefs tracker;
            const bool isRtf = c.format == CGenDoc::kRtf;
            EXPECT_EQ(phrasesOf(c, isRtf ? rtf : html, isRtf ? &kept : &keptHtml, tracker).toStdString(),
                      fresh[i].toStdString())
                << "case " << i << " pass " << pass;
        }
    }
    // The town was told as an event's place, with the words before it.
    const CRepPhraseTexts::KeptPlace* keptTown = kept.Find(town);
    ASSERT_NE(keptTown, nullptr);
    EXPECT_TRUE(keptTown->rowsRead);
    EXPECT_FALSE(keptTown->texts.empty());
    // Some of the phrases themselves.
    EXPECT_TRUE(fresh[0].endsWith(QStringLiteral("| in Ashby de la Zouch, Leicestershire, England")));
    EXPECT_TRUE(fresh[1].endsWith(QStringLiteral("| Ashby de la Zouch, Leicestershire, England")));
    EXPECT_TRUE(fresh[2].endsWith(QStringLiteral("| in near Ashby de la Zouch, Leicestershire, England")));
    EXPECT_TRUE(fresh[7].endsWith(
        QStringLiteral("| at near St Helen's Church[TMR*][TMR,] in Ashby de la Zouch, Leicestershire, England")));
    // In German the name follows the preposition directly. English stored texts of the same place
    // must not bring the article in, which is why cases 10 and 11 differ in the language alone.
    EXPECT_TRUE(fresh[11].endsWith(QStringLiteral(" Netherlands"))) << qPrintable(fresh[11]);
    EXPECT_FALSE(fresh[11].endsWith(QStringLiteral(" the Netherlands")));
    EXPECT_TRUE(fresh[13].endsWith(QStringLiteral("| in Ashby Co[TMRa]")));
    EXPECT_TRUE(fresh[14].contains(QStringLiteral("{\\xe \\v {Ashby de la Zouch\\:Leicestershire, England}}")));
    EXPECT_FALSE(fresh[15].contains(QStringLiteral("\\xe")));
    EXPECT_EQ(fresh[18], QStringLiteral(" in 1851|"));
    // Two dates that are text alone must stay apart. Telling them by their sort date would give
    // both the same words.
    EXPECT_NE(fresh[26], fresh[27]);
    EXPECT_TRUE(fresh[26].contains(QStringLiteral("in the war"))) << qPrintable(fresh[26]);
    // The earlier date told in phrasesOf is also 14 March 1851, hence "the same day". The next
    // check has 2 June with the year alone shown, hence "in the same year".
    EXPECT_TRUE(fresh[24].startsWith(QStringLiteral(" on the same day[TMR*]<22>"))) << qPrintable(fresh[24]);
    EXPECT_TRUE(fresh[25].startsWith(QStringLiteral(" in the same year[TMR*]<22>"))) << qPrintable(fresh[25]);
}

// A run keeps the rows of each event's place and the words of its place
// phrases: a paragraph's places, sites among them, told again and again
// (some as "there") read as the phrases that read everything afresh tell
// them, in every language.
TEST_F(EventPhrasesTest, ARunsPlacePhrasesReadAsThoseMadeAfresh)
{
    events.~CEventsSet();
    new (&events) CEventsSet(db);
    RepEntryWorld world;
    // A site directly under the county, with no town between, so the second part of its phrase
    // names Leicestershire.
    const int hall = PlaceName("Market Hall", 6, county);
    // The order brings repeats next to each other, sites before and after their own town, and an
    // event without a place (0) in the middle. The positions 1 and 8 are checked by their text
    // below.
    const int places[] = {church, town, church, church, hall, netherlands, 0, abbreviated, hall, county, town, town, church};
    std::vector<int> ids;
    for (const int place : places)
        ids.push_back(Event("1851", place));
    // One run's kept texts for phrases of each language in turn, and back.
    CRepPhraseTexts kept;
    CRepRunRecords records(*db);
    // The stores outlive the change of language, so words kept for English must not turn up in
    // German. The return to 1033 shows that English is still right after the others.
    for (const int language : {1033, 1031, 0, 1033}) {
        CEventPhraseSettings settings;
        settings.language = language;
        settings.relativeDates = true;
        // Each side has its own tracker, because telling a place changes it. With a shared one the
        // second side would see what the first had just told.
        CNarrativeRefs runTracker, freshTracker;
        CRepEventPhrases run(*world.report, *db, settings);
        run.runRecords = &records;
        run.keptTexts = &kept;
        run.tracker = &runTracker;
        for (size_t i = 0; i < ids.size(); ++i) {
            // Every other one asks for "there".
            const unsigned flags = kPhraseWithPreposition | kPhraseCite | (i % 2 ? kPhraseRelative : 0u);
            CRepEventPhrases fresh(*world.report, *db, settings);
            fresh.tracker = &freshTracker;
            int runFirst = 0, freshFirst = 0;
            const QString told = run.FormatEventPlace(At(ids[i]), flags, &runFirst);
            EXPECT_EQ(told, fresh.FormatEventPlace(At(ids[i]), flags, &freshFirst)) << language << " " << i;
            EXPECT_EQ(runFirst, freshFirst) << language << " " << i;
            // The tracker is compared as well as the text: a phrase made from kept words must
            // still remember its place and preposition, or a later "there" would go wrong while
            // this phrase looks right.
            EXPECT_EQ(runTracker.lastPlaceId, freshTracker.lastPlaceId) << language << " " << i;
            EXPECT_EQ(runTracker.lastPlacePreposition, freshTracker.lastPlacePreposition) << language << " " << i;
            if (language == 1033 && i == 1) {
                // The event before was at St Helen's Church in this town. After a site with its
                // town the tracker holds the town, so the town itself is now "there".
                EXPECT_EQ(told, QStringLiteral(" there[TMR*]"));
            }
            if (language == 1033 && i == 8) {
                // Position 8 is even and does not ask for "there", so both parts of the site
                // phrase are told in full.
                EXPECT_EQ(told, QStringLiteral(" at Market Hall[TMR*][TMR,] in Leicestershire, England[TMR*]"));
            }
        }
    }
}

// Citation ids made to wait for the end of the sentence lose every group
// code they were wrapped in, whatever their wrapping.
TEST(EventPhrasesDeferral, DeferredIdsLoseTheirGroupCodes)
{
    // In "[TMR+]1[TMR[TMR+]-]2[TMR-]" taking out the inner [TMR+] joins its surroundings to a new
    // [TMR-], which has to go as well: "12" is left. A loose "-]" is no code and stays. Empty
    // input stays empty without a wrapping, while an empty group still gives [TMR$][TMR%]. Without
    // deferral the text is returned as it came.
    const struct {
        const char* refs;
        bool defer;
        const char* expected;
    } cases[] = {
        {"[TMR+]12;15;[TMR-]", false, "[TMR+]12;15;[TMR-]"},
        {"", true, ""},
        {"[TMR+]12;15;[TMR-]", true, "[TMR$]12;15;[TMR%]"},
        {"[TMR+][TMR-]", true, "[TMR$][TMR%]"},
        {"[TMR+]12;[TMR-][TMR+]15;[TMR-]", true, "[TMR$]12;15;[TMR%]"},
        {"[TMR+]1[TMR[TMR+]-]2[TMR-]", true, "[TMR$]12[TMR%]"},
        {"[TMR+]-]", true, "[TMR$]-][TMR%]"},
        {"12;", true, "[TMR$]12;[TMR%]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeferredCitationRefs(QString::fromUtf8(c.refs), c.defer), QString::fromUtf8(c.expected)) << c.refs;
}
