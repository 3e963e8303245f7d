// The marriage sentences of a person: each marriage event told in the part
// order the report asks for, a couple without a marriage event told without
// date and place, couples recorded as not married left out, the date and
// place of private marriages only with private data, and the marriage verb
// from the tag or the report language.
#include "RepEntryFixture.h"

#include "reports/EventPhrases.h"
#include "reports/EventSentences.h"
#include "reports/MarriageSentences.h"
#include "reports/NarrativePersonRefs.h"
#include "reports/RunRecords.h"

#include "database/LookupCaches.h"
#include "foundation/DateParser.h"
#include "foundation/StringLoader.h"
#include "model/EventTagsSet.h"
#include "model/EventsSet.h"
#include "model/FamilyDbFixture.h"
#include "model/PersonRows.h"

#include <gtest/gtest.h>

namespace {

// Checks the text CMarriageWriter adds to a report paragraph, by storing families and events in a
// test database and comparing the finished paragraph with an expected string. SetUp prepares tags,
// two places and three people, the helpers add rows, and Married() builds a report around John,
// runs the writer and hands back the text. Tests that need another relation kind, callbacks or a
// prepared tracker build the report themselves, in the same order: persons, references, phrases,
// writer, paragraph. A couple is entered twice, as family rows in the database and as a spouse
// link on John's entry. Options and database rows last for a whole test, so later steps see what
// earlier ones changed.
class MarriageSentencesTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the lines below already work on db and doc.
        FamilyDbTest::SetUp();
        // The expected strings hold English words such as "married" and "June", so the output
        // language has to be loaded. An ASSERT that fails here also keeps the test body from
        // running.
        ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
        CEventTagsSet tagRows(db);
        tagRows.Open();
        tagRows.AddDefaultTags(9);
        // Loads the cache that Tags() returns. It comes after AddDefaultTags, as the default rows
        // have to be in the table before they can be read into the cache.
        ASSERT_TRUE(doc->Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
        // Stops early if the marriage tag is not in the cache, since the tests below would then
        // fail with texts that do not show the cause.
        ASSERT_GE(Tags().Find(QStringLiteral("MARR")), 0);
        // England is stored first because its row id becomes the parent of Leicester. That link is
        // what turns an event at leicester into "in Leicester, England".
        england = PlaceName("England", 1, 0);
        leicester = PlaceName("Leicester", 5, england);
        john = AddPersonWithName(db, QStringLiteral("John /Ward/"), 0, QStringLiteral("M"));
        mary = AddPersonWithName(db, QStringLiteral("Mary /Fenn/"), 0, QStringLiteral("F"));
        ann = AddPersonWithName(db, QStringLiteral("Ann /Hill/"), 0, QStringLiteral("F"));
        // With these defaults a dated marriage is told as date, place, spouse, the same as order 0
        // in PartOrdersWithAndWithoutDate. Tests change single entries afterwards, and each test
        // starts again from the defaults.
        options.SetDefaults(6);
    }

    const CEventTagCache& Tags() const { return doc->Lookups().GetEventTagCache(true); }

    // Returns the row id of the new name, which serves both as the parent of a lower place and as
    // the place of an event. A parent of 0 means that no higher place is linked.
    int PlaceName(const char* name, int level, int parent)
    {
        db->Execute(QStringLiteral("INSERT INTO [Place Names] ([Place ID], [Level], [Parent ID], [Sequence], [Name]) "
                                   "VALUES (1, ?, ?, 1, ?)"),
                    {level, parent, QString::fromUtf8(name)});
        return int(db->GetLastInsertRowId());
    }
    // Stores the typed date as text and the number from ParseDate beside it as the sort date; an
    // empty date gives sort date 0. The row id is returned so that a test can later set columns
    // this helper does not fill, such as [Sentence] or [Alternate ID].
    int Event(const char* tag, int primary, int spouse, const char* typedDate, int place, int flags = 0)
    {
        QString text = QString::fromUtf8(typedDate);
        const int sortDate = text.isEmpty() ? 0 : ParseDate(text);
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Sort Date], [Date], [Place], "
                                   "[Flags]) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {QString::fromUtf8(tag), primary, spouse, sortDate, text, place, flags});
        return int(db->GetLastInsertRowId());
    }
    // A birth told as the parents' event, with child as its other individual
    // and no date text.
    void BirthAsOther(int child, int sortDate, int place)
    {
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Other], [Sort Date], [Date], [Place]) "
                                   "VALUES ('BIRT', 0, ?, ?, '', ?)"),
                    {child, sortDate, place});
    }
    // Writes the family row and one link row for each of the two spouses, so the couple can be
    // found from the family as well as from either person.
    int Family(int father, int mother, int flags = 0)
    {
        db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother], [Flags]) VALUES (?, ?, ?)"),
                    {father, mother, flags});
        // Read before the link rows are inserted, because each further insert replaces the last
        // row id.
        const int family = int(db->GetLastInsertRowId());
        for (const int spouse : {father, mother})
            db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) "
                                       "VALUES (?, ?)"),
                        {spouse, family});
        return family;
    }

    // The marriage sentences of John with the spouses given, in a report of
    // the format.
    QString Married(const QList<int>& spouses, int format = CGenDoc::kRtf, unsigned flags = 0,
                    bool includePrivate = false, const char* openSentence = nullptr)
    {
        // A new report and, below, a new tracker for each call, so no name already used or told
        // flag carries over from an earlier call in the same test.
        RepEntryWorld world(format);
        world.context.database = db;
        world.context.settings.includePrivate = includePrivate;
        CRepIndividual* person = world.Person(john, QStringLiteral("John"), QStringLiteral("Ward"), 0);
        // Only Mary and Ann can be passed as spouses. Another id would give an empty name, the
        // split would yield a single part, and parts.at(1) would be out of range; a test with a
        // different spouse builds its own entries.
        const QHash<int, QPair<const char*, int>> names = {
            {mary, {"Mary Fenn", 1}}, {ann, {"Ann Hill", 1}}};
        for (const int id : spouses) {
            const QStringList parts = QString::fromUtf8(names.value(id).first).split(QLatin1Char(' '));
            CRepIndividual* spouse = world.Person(id, parts.at(0), parts.at(1), names.value(id).second, 2);
            person->spouses.append(CRepSpouseLink{spouse, 0, 0});
        }
        CNarrativeRefs refs;
        refs.language = LANG_ENGLISH_US;
        // The same person is marked twice, first as focus and then as principal. The row of the
        // first mark is the one used for the opening reference, the writer and the told flags.
        const int row = refs.MarkPerson(CNarrativeRefs::kFocus, person, -1);
        refs.MarkPerson(CNarrativeRefs::kPrincipal, person, -1);
        CEventPhraseSettings settings;
        // Private data is switched on in two places, the report settings above and the phrase
        // settings here; both take the same argument so that they cannot disagree.
        settings.includePrivate = includePrivate;
        CRepEventPhrases phrases(*world.report, *db, settings);
        CMarriageWriter writer(*world.report, *db, options, Tags(), phrases);
        // The records are created anew in each call, so a run sees the rows as they stand now,
        // even when a test changed the database between two calls.
        if (withRun) {
            // What the run reads once: the person's events first, as the
            // person's paragraph reads them.
            world.context.runRecords = std::make_shared<CRepRunRecords>(*db);
            writer.runRecords = world.context.runRecords.get();
            CEventsSet events(db);
            person->LoadRelatedIds(&events, 1, 0);
        }
        world.report->BeginParagraph(false);
        if (openSentence) {
            // The opening name is taken from the tracker instead of being typed in, so the tracker
            // knows John has been named. That is why the marriage after " was a weaver" goes on
            // with "he" and not with "John Ward" again.
            world.report->SetParagraphText(refs.GetReference(row, 0, -1, -1, CNarrativeRefs::kSubject)
                                           + QString::fromUtf8(openSentence));
        }
        // The text is the return value of Married(), so the two other results are left in members
        // for the test to look at. They describe the latest call only.
        told = writer.WriteMarriages(row, &refs, 0, flags);
        marriagesTold = (refs.persons[row].toldFlags & kToldMarriages) != 0;
        return world.report->GetParagraphText();
    }

    CRepOptionsDoc options;
    // Row ids, filled in by SetUp. Event() calls without a place pass 0 as well, so 0 has to stay
    // free of any real place.
    int england = 0, leicester = 0, john = 0, mary = 0, ann = 0;
    // What WriteMarriages returned in the last Married() call. The expectations have it true when
    // a marriage was written and false when the paragraph stayed empty.
    bool told = false;
    // Whether the last call left kToldMarriages on John's row. It can differ from told: with no
    // spouses nothing is written, yet the flag is set.
    bool marriagesTold = false;
    // Married() with the records of a report run.
    bool withRun = false;
};

} // namespace

// Runs one marriage through the four values of the order option. 0 gives date, place, spouse; 1
// gives place, date, spouse; 2 gives spouse, date, place; 3 gives spouse, place, date. The commas
// move with the parts: one follows the full place when another part comes after it, and one stands
// before a spouse who comes last, but a date followed directly by its place has none.
TEST_F(MarriageSentencesTest, PartOrdersWithAndWithoutDate)
{
    Family(john, mary);
    Event("MARR", john, mary, "9 Jun 1902", leicester);
    struct Case {
        int order;
        const char* text;
    };
    const Case cases[] = {
        {0, "John Ward married on 9\u00a0June 1902[TMR*] in Leicester, England[TMR*][TMR,] Mary Fenn[TMR*][TMR.][TMR#] "},
        {1, "John Ward married in Leicester, England[TMR*][TMR,] on 9\u00a0June 1902[TMR*][TMR,] Mary Fenn[TMR*][TMR.][TMR#] "},
        {2, "John Ward married Mary Fenn[TMR*] on 9\u00a0June 1902[TMR*] in Leicester, England[TMR*][TMR.][TMR#] "},
        {3, "John Ward married Mary Fenn[TMR*] in Leicester, England[TMR*][TMR,] on 9\u00a0June 1902[TMR*][TMR.][TMR#] "},
    };
    for (const Case& c : cases) {
        options.m_NarrativeChoice[3] = c.order;
        EXPECT_EQ(Married({mary}), QString::fromUtf8(c.text)) << "order " << c.order;
        EXPECT_TRUE(told);
    }
}

// Mary has a marriage event and Ann only a family row, so Ann's sentence has no date or place.
// With two families the marriages are numbered, and the second sentence calls him "John" since the
// first has already given the full name.
TEST_F(MarriageSentencesTest, SecondSpouseWithoutMarriageEventIsCountedAndNamed)
{
    Family(john, mary);
    Family(john, ann);
    Event("MARR", john, mary, "9 Jun 1902", leicester);
    EXPECT_EQ(Married({mary, ann}),
              QStringLiteral("John Ward married (1) on 9\u00a0June 1902[TMR*] in Leicester, England[TMR*][TMR,] Mary "
                             "Fenn[TMR*][TMR.][TMR#] John married (2) Ann Hill[TMR*][TMR.][TMR#] "));
    EXPECT_TRUE(told);
    EXPECT_TRUE(marriagesTold);
    // Joined clauses: a marriage joins the open sentence after a
    // semicolon, and its date has no preposition.
    options.m_NarrativeChoice[5] = options.m_NarrativeChoice[6] = 0;
    // The open sentence is carried on, which shows in the semicolon mark, the small "he" and the
    // date without "on". Only the first marriage joins it; the second is a sentence of its own.
    EXPECT_EQ(Married({mary, ann}, CGenDoc::kRtf, 0, false, " was a weaver"),
              QStringLiteral("John Ward was a weaver[TMR;][TMR#] he married (1) 9\u00a0June 1902[TMR*] in Leicester, "
                             "England[TMR*][TMR,] Mary Fenn[TMR*][TMR.][TMR#] John married (2) Ann "
                             "Hill[TMR*][TMR.][TMR#] "));
    // Sentences of their own: the open sentence ends first.
    options.m_NarrativeChoice[5] = options.m_NarrativeChoice[6] = 2;
    // Only Ann is passed, yet she gets "(1)". The number is shown because John has two families in
    // the database, while the counting itself runs over the marriages told, so she is first here.
    EXPECT_EQ(Married({ann}, CGenDoc::kRtf, 0, false, " was a weaver"),
              QStringLiteral("John Ward was a weaver[TMR.][TMR#] He married (1) Ann Hill[TMR*][TMR.][TMR#] "));
}

// The steps build on each other and must keep their order, since every record function changes the
// same database. Mary is never touched and stays in each expected text. Her "(1)" remains even
// when Ann is left out, because Ann's family still exists.
TEST_F(MarriageSentencesTest, CouplesRecordedAsNotMarriedAreLeftOut)
{
    Family(john, mary);
    const int annFamily = Family(john, ann);
    struct Case {
        const char* what;
        std::function<void()> record;
        const char* text;
    };
    const Case cases[] = {
        {"nothing recorded", [] {}, "John Ward married (1) Mary Fenn[TMR*][TMR.][TMR#] John married (2) Ann Hill[TMR*][TMR.][TMR#] "},
        {"not married", [&] { Event("MARR_NOT", ann, john, "", 0); },
         "John Ward married (1) Mary Fenn[TMR*][TMR.][TMR#] "},
        {"family flagged", [&] {
             // Removes the MARR_NOT event of the step before. Otherwise Ann would be left out
             // because of that event and the family flag would not be tested at all.
             db->Execute(QStringLiteral("DELETE FROM [Events]"));
             db->Execute(QStringLiteral("UPDATE [Families] SET [Flags] = 1 WHERE [ID] = ?"), {annFamily});
         },
         "John Ward married (1) Mary Fenn[TMR*][TMR.][TMR#] "},
        {"family flagged but married", [&] {
             // 3 keeps bit 1 from the step before and adds bit 2. Ann is told again, so bit 2
             // outweighs bit 1 when both are set.
             db->Execute(QStringLiteral("UPDATE [Families] SET [Flags] = 3 WHERE [ID] = ?"), {annFamily});
         },
         "John Ward married (1) Mary Fenn[TMR*][TMR.][TMR#] John married (2) Ann Hill[TMR*][TMR.][TMR#] "},
    };
    for (const Case& c : cases) {
        c.record();
        // Each state is told once straight from the database and once with the records of a run;
        // both have to give the same text.
        for (const bool run : {false, true}) {
            withRun = run;
            EXPECT_EQ(Married({mary, ann}), QString::fromUtf8(c.text)) << c.what << (run ? " in a run" : "");
        }
    }
}

// A paragraph end that is still waiting is written before the first marriage and then used up: the
// second marriage follows in the same paragraph and the counter ends at 0. John appears with his
// full name because "Born." is set as plain text and the tracker has not named him yet.
TEST_F(MarriageSentencesTest, PendingParagraphEndOpensTheFirstMarriageOnly)
{
    Family(john, mary);
    Family(john, ann);
    RepEntryWorld world;
    CRepIndividual* person = world.Person(john, QStringLiteral("John"), QStringLiteral("Ward"), 0);
    for (const auto& [id, given, surname] : {std::tuple{mary, "Mary", "Fenn"}, std::tuple{ann, "Ann", "Hill"}}) {
        CRepIndividual* spouse = world.Person(id, QString::fromUtf8(given), QString::fromUtf8(surname), 1, 2);
        person->spouses.append(CRepSpouseLink{spouse, 0, 0});
    }
    CNarrativeRefs refs;
    refs.language = LANG_ENGLISH_US;
    const int row = refs.MarkPerson(CNarrativeRefs::kPrincipal, person, -1);
    CRepEventPhrases phrases(*world.report, *db, CEventPhraseSettings());
    CMarriageWriter writer(*world.report, *db, options, Tags(), phrases);
    world.report->BeginParagraph(false);
    world.report->SetParagraphText(QStringLiteral("Born."));
    world.report->m_pendingParagraphEnd = 1;
    EXPECT_TRUE(writer.WriteMarriages(row, &refs, 0, 0));
    // The break is asked from the report instead of being typed in, so the expectation does not
    // depend on how the format writes it.
    const QString breaks = world.report->GetLineBreak(2);
    EXPECT_EQ(world.report->GetParagraphText(),
              QStringLiteral("Born.") + breaks
                  + QStringLiteral("John Ward married (1) Mary Fenn[TMR*][TMR.][TMR#] John married (2) Ann "
                                   "Hill[TMR*][TMR.][TMR#] "));
    EXPECT_EQ(world.report->m_pendingParagraphEnd, 0);
}

// When the tracker's last place is the place of the marriage, "there" replaces the name and moves
// ahead of the date. Order 0, normally date, place, spouse, becomes place, date, spouse; order 2,
// normally spouse, date, place, becomes spouse, place, date. Unlike the full place, "there" has no
// comma after it.
TEST_F(MarriageSentencesTest, PlaceToldJustBeforeComesFirstAsThere)
{
    Family(john, mary);
    Event("MARR", john, mary, "9 Jun 1902", leicester);
    struct Case {
        int order;
        const char* text;
    };
    const Case cases[] = {
        {0, "John Ward married there[TMR*] on 9\u00a0June 1902[TMR*][TMR,] Mary Fenn[TMR*][TMR.][TMR#] "},
        {2, "John Ward married Mary Fenn[TMR*] there[TMR*] on 9\u00a0June 1902[TMR*][TMR.][TMR#] "},
    };
    for (const Case& c : cases) {
        options.m_NarrativeChoice[3] = c.order;
        RepEntryWorld world;
        CRepIndividual* person = world.Person(john, QStringLiteral("John"), QStringLiteral("Ward"), 0);
        person->spouses.append(CRepSpouseLink{world.Person(mary, QStringLiteral("Mary"), QStringLiteral("Fenn"), 1, 2), 0, 0});
        CNarrativeRefs refs;
        refs.language = LANG_ENGLISH_US;
        const int row = refs.MarkPerson(CNarrativeRefs::kPrincipal, person, -1);
        // The sentence before named Leicester.
        refs.lastPlaceId = leicester;
        refs.lastPlacePreposition = QStringLiteral("in");
        CEventPhraseSettings settings;
        settings.relativeDates = true;
        CRepEventPhrases phrases(*world.report, *db, settings);
        CMarriageWriter writer(*world.report, *db, options, Tags(), phrases);
        world.report->BeginParagraph(false);
        EXPECT_TRUE(writer.WriteMarriages(row, &refs, 0, 0));
        EXPECT_EQ(world.report->GetParagraphText(), QString::fromUtf8(c.text)) << c.order;
    }
}

// With relation kind 0 Mary, who has a birth with date and place, gets a "who" clause that holds
// her events and ends with her parentage. Ann has no birth event, so her parentage makes a
// sentence of its own. With kind 1 Mary is treated like Ann, although her birth is still in the
// database.
TEST_F(MarriageSentencesTest, SpouseDetailsAsAWhoClauseOrTheParentageAlone)
{
    Family(john, mary);
    Family(john, ann);
    Event("MARR", john, mary, "9 Jun 1902", leicester);
    // Mary's birth is her parents' event with her as its other individual.
    BirthAsOther(mary, 188010122, leicester);
    struct Case {
        int relKind;
        const char* text;
    };
    const Case cases[] = {
        {0, "John Ward married (1) on 9\u00a0June 1902[TMR*] in Leicester, England[TMR*][TMR,] Mary "
            "Fenn[TMR*][TMR,][TMR#] who {BIRT:2b}{DEAT:2b}{BURI:2b}[TMR,] child of Fenn[TMR.][TMR#] "
            "John married (2) Ann Hill[TMR*][TMR.][TMR#] Ann was the child of Hill[TMR.][TMR#] "},
        // The chosen spouse's details are told elsewhere.
        {1, "John Ward married (1) on 9\u00a0June 1902[TMR*] in Leicester, England[TMR*][TMR,] Mary "
            "Fenn[TMR*][TMR.][TMR#] Mary was the child of Fenn[TMR.][TMR#] "
            "John married (2) Ann Hill[TMR*][TMR.][TMR#] Ann was the child of Hill[TMR.][TMR#] "},
    };
    for (const Case& c : cases) {
        RepEntryWorld world;
        CRepIndividual* person = world.Person(john, QStringLiteral("John"), QStringLiteral("Ward"), 0);
        for (const auto& [id, given, surname] : {std::tuple{mary, "Mary", "Fenn"}, std::tuple{ann, "Ann", "Hill"}}) {
            CRepIndividual* spouse = world.Person(id, QString::fromUtf8(given), QString::fromUtf8(surname), 1, 2);
            person->spouses.append(CRepSpouseLink{spouse, 0, 0});
        }
        CNarrativeRefs refs;
        refs.language = LANG_ENGLISH_US;
        const int row = refs.MarkPerson(CNarrativeRefs::kPrincipal, person, -1);
        CRepEventPhrases phrases(*world.report, *db, CEventPhraseSettings());
        CMarriageWriter writer(*world.report, *db, options, Tags(), phrases);
        // Stands in for the code that tells a tag's events and writes down how it was called.
        // "{BIRT:2b}" means that tag BIRT came with kSentenceBasicEvent set and 2 left over in the
        // other flags. The lambda holds world by reference, which works because world is declared
        // before the writer and outlives it.
        writer.writeTagEvents = [&world](const QString& tag, int, CNarrativeRefs*, int, unsigned flags) {
            // "b": told as the spouse's basic facts.
            world.report->SetParagraphText(world.report->GetParagraphText()
                                           + QStringLiteral("{%1:%2%3}")
                                                 .arg(tag)
                                                 .arg(flags & ~unsigned(kSentenceBasicEvent))
                                                 .arg((flags & kSentenceBasicEvent) ? QStringLiteral("b") : QString()));
            return true;
        };
        // Returns only the bare phrase; the writer adds what goes around it, a comma mark inside
        // the "who" clause or "Ann was the" in a separate sentence. The row is an index into the
        // tracker's persons, so the spouse must already have a row there.
        writer.parentage = [](int spouseRow, CNarrativeRefs* tracker) {
            return QStringLiteral("child of ") + tracker->persons[spouseRow].person->surname;
        };
        world.report->BeginParagraph(false);
        EXPECT_TRUE(writer.WriteMarriages(row, &refs, c.relKind, 0));
        EXPECT_EQ(world.report->GetParagraphText(), QString::fromUtf8(c.text)) << c.relKind;
    }
}

// Kinds 3 and 4 give the spouse's first name alone, "Mary" instead of "Mary Fenn". The same two
// options, set to 0, that produce a semicolon for kind 0 produce a comma here.
TEST_F(MarriageSentencesTest, FurtherKindsNameTheSpouseShortAndJoinWithAComma)
{
    Family(john, mary);
    options.m_NarrativeChoice[5] = options.m_NarrativeChoice[6] = 0;
    for (const int relKind : {3, 4}) {
        RepEntryWorld world;
        CRepIndividual* person = world.Person(john, QStringLiteral("John"), QStringLiteral("Ward"), 0);
        person->spouses.append(CRepSpouseLink{world.Person(mary, QStringLiteral("Mary"), QStringLiteral("Fenn"), 1, 2), 0, 0});
        CNarrativeRefs refs;
        refs.language = LANG_ENGLISH_US;
        const int row = refs.MarkPerson(CNarrativeRefs::kPrincipal, person, -1);
        CRepEventPhrases phrases(*world.report, *db, CEventPhraseSettings());
        CMarriageWriter writer(*world.report, *db, options, Tags(), phrases);
        world.report->BeginParagraph(false);
        world.report->SetParagraphText(refs.GetReference(row, 0, -1, -1, 0) + QStringLiteral(" was a weaver"));
        EXPECT_TRUE(writer.WriteMarriages(row, &refs, relKind, 0));
        EXPECT_EQ(world.report->GetParagraphText(),
                  QStringLiteral("John Ward was a weaver[TMR,][TMR#] he married Mary[TMR*][TMR.][TMR#] "))
            << relKind;
    }
}

TEST_F(MarriageSentencesTest, PrivateMarriagesOnlyWithPrivateData)
{
    Family(john, mary);
    Event("MARR", john, mary, "9 Jun 1902", leicester, 0x8);
    // The couple's marriage is private: they are told as married, without
    // its date and place.
    EXPECT_EQ(Married({mary}), QStringLiteral("John Ward married Mary Fenn[TMR*][TMR.][TMR#] "));
    EXPECT_TRUE(told);
    EXPECT_TRUE(marriagesTold);
    const QString told1902 =
        QStringLiteral("John Ward married on 9\u00a0June 1902[TMR*] in Leicester, England[TMR*][TMR,] Mary "
                       "Fenn[TMR*][TMR.][TMR#] ");
    EXPECT_EQ(Married({mary}, CGenDoc::kRtf, 0, true), told1902);
    // Admitting private marriages by flag adds nothing here, as the settings already include
    // private data; the text has to stay the same.
    EXPECT_EQ(Married({mary}, CGenDoc::kRtf, kMarriageAdmitPrivate, true), told1902);
}

// The verb is the text between [P] and [S] in the tag's sentence, without the blanks and the angle
// bracket around it: "[P] wed <[S]>" gives "wed". A sentence that does not begin with [P] is not
// cut this way, or the fourth case would give "and"; it takes the word of the report language, as
// an empty sentence does. With kMarriageChartVerb the chart label is used instead, trimmed from "
// m. " to "m.".
TEST_F(MarriageSentencesTest, VerbFromTheTagOrTheReportLanguage)
{
    Family(john, mary);
    struct Case {
        const char* sentence;
        const char* chartLabel;
        unsigned flags;
        const char* verb;
    };
    const Case cases[] = {
        {"[P] married [S] [D+L]", "m.", 0, "married"},
        {"[P] wed <[S]> [D+L]", "m.", 0, "wed"},
        {"[P] took as spouse[S] [D+L]", "m.", 0, "took as spouse"},
        {"The marriage of [P] and [S]", "m.", 0, "married"},
        {"", "m.", 0, "married"},
        {"[P] married [S]", " m. ", kMarriageChartVerb, "m."},
    };
    for (const Case& c : cases) {
        db->Execute(QStringLiteral("UPDATE [Event Tags] SET [Sentence] = ?, [Chart Label] = ? WHERE [Tag] = 'MARR'"),
                    {QString::fromUtf8(c.sentence), QString::fromUtf8(c.chartLabel)});
        // The writer takes its tags from the cache and not from the table, so without this reload
        // each case would still see the sentence of the one before. Married() calls Tags() after
        // the reload and so works with the new content.
        ASSERT_TRUE(doc->Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
        EXPECT_EQ(Married({mary}, CGenDoc::kRtf, c.flags),
                  QStringLiteral("John Ward %1 Mary Fenn[TMR*][TMR.][TMR#] ").arg(QString::fromUtf8(c.verb)))
            << c.sentence;
    }
}

// An empty text can mean two things, and the told flag keeps them apart. Without spouses the
// marriages count as dealt with and the flag is set; when the filter leaves them out the flag
// stays clear.
TEST_F(MarriageSentencesTest, NothingWithoutSpousesOrWhenTheFilterLeavesMarriagesOut)
{
    Family(john, mary);
    EXPECT_EQ(Married({}), QString());
    EXPECT_FALSE(told);
    EXPECT_TRUE(marriagesTold);
    // With this bit set the event list decides which tags are told. MARR is missing from the first
    // list, so nothing is written; with the bit unchanged and MARR in the list the sentence comes
    // back.
    options.m_ContentSets[0].m_EventBits = 0x200;
    options.m_ContentSets[0].m_EventList = QStringLiteral(";BIRT;DEAT;");
    EXPECT_EQ(Married({mary}), QString());
    EXPECT_FALSE(told);
    EXPECT_FALSE(marriagesTold);
    options.m_ContentSets[0].m_EventList = QStringLiteral(";BIRT;MARR;");
    EXPECT_EQ(Married({mary}), QStringLiteral("John Ward married Mary Fenn[TMR*][TMR.][TMR#] "));
}

TEST_F(MarriageSentencesTest, NamesKeepTheirCharactersInEveryFormat)
{
    // The stored name differs on purpose from the full name given to the entry below, so the
    // expected text shows that the name comes from the entry and not from the database.
    const int odd = AddPersonWithName(db, QStringLiteral("Jo /Bell/"), 0, QStringLiteral("F"));
    Family(john, odd);
    struct Case {
        int format;
        const char* name;
    };
    // The entries hold their names escaped for the format, as FormatName
    // leaves them; the sentence keeps them as they are.
    const Case cases[] = {
        {CGenDoc::kRtf, "Jo \\{\\\\\\}<& Bell"},
        {CGenDoc::kHtml, "Jo {\\}&lt;&amp; Bell"},
    };
    // The name holds an opening brace, a backslash, a closing brace, a less-than sign and an
    // ampersand. RTF puts a backslash before each of the first three, HTML writes entities for the
    // last two. Escaping the name a second time would double those characters and break the
    // comparison.
    for (const Case& c : cases) {
        RepEntryWorld world(c.format);
        CRepIndividual* person = world.Person(john, QStringLiteral("John"), QStringLiteral("Ward"), 0);
        CRepIndividual* spouse = world.Person(odd, QString(), QString(), 1, 2);
        spouse->fullName = QString::fromUtf8(c.name);
        person->spouses.append(CRepSpouseLink{spouse, 0, 0});
        CNarrativeRefs refs;
        refs.language = LANG_ENGLISH_US;
        const int row = refs.MarkPerson(CNarrativeRefs::kPrincipal, person, -1);
        CRepEventPhrases phrases(*world.report, *db, CEventPhraseSettings());
        CMarriageWriter writer(*world.report, *db, options, Tags(), phrases);
        world.report->BeginParagraph(false);
        EXPECT_TRUE(writer.WriteMarriages(row, &refs, 0, 0));
        EXPECT_EQ(world.report->GetParagraphText(),
                  QStringLiteral("John Ward married %1[TMR*][TMR.][TMR#] ").arg(QString::fromUtf8(c.name)));
    }
}

TEST_F(MarriageSentencesTest, MarriagesOfARunAsWithoutIt)
{
    // Marriages left out by their sentence ("<>"), by being private or by
    // being an alternate, beside the one told: a run that takes the rows it
    // read tells the same.
    Family(john, mary);
    Family(john, ann);
    const int hidden = Event("MARR", john, mary, "1 Jan 1901", leicester);
    // The blanks around "<>" are part of the test: the marriage has to be left out even though the
    // sentence is not exactly those two characters.
    db->Execute(QStringLiteral("UPDATE [Events] SET [Sentence] = ' <> ' WHERE [ID] = ?"), {hidden});
    Event("MARR", john, mary, "9 Jun 1902", leicester);
    Event("MARR", john, mary, "3 Mar 1903", england, 0x8);
    // This is Ann's only marriage event. Being an alternate it is not told, and Ann is then left
    // out altogether, unlike a couple whose only event is private, who are still told without date
    // and place.
    const int alternate = Event("MARR", john, ann, "5 May 1905", england);
    db->Execute(QStringLiteral("UPDATE [Events] SET [Alternate ID] = 99 WHERE [ID] = ?"), {alternate});
    const QString expected = QStringLiteral("John Ward married (1) on 9\u00a0June 1902[TMR*] in Leicester, "
                                            "England[TMR*][TMR,] Mary Fenn[TMR*][TMR.][TMR#] ");
    for (const bool run : {false, true}) {
        withRun = run;
        EXPECT_EQ(Married({mary, ann}), expected) << (run ? "in a run" : "alone");
        EXPECT_TRUE(told);
    }
    // With private data and alternates the others are told too, in the
    // order of the events.
    QString admitted[2];
    for (const bool run : {false, true}) {
        withRun = run;
        // The bool serves as the index: 0 holds the text told without run records, 1 the text told
        // with them.
        admitted[run] = Married({mary, ann}, CGenDoc::kRtf, kMarriageAdmitPrivate, true);
    }
    // Because both texts must be equal, the checks that follow look at only one of them. The
    // private marriage of 1903 and the alternate of 1905 now appear, while the one of 1901 stays
    // out, since its "<>" has nothing to do with privacy.
    EXPECT_EQ(admitted[1], admitted[0]);
    EXPECT_TRUE(admitted[1].contains(QStringLiteral("3\u00a0March 1903"))) << admitted[1].toStdString();
    EXPECT_TRUE(admitted[1].contains(QStringLiteral("5\u00a0May 1905"))) << admitted[1].toStdString();
    EXPECT_FALSE(admitted[1].contains(QStringLiteral("1901"))) << admitted[1].toStdString();
}

TEST_F(MarriageSentencesTest, SpouseDetailsOfARunAsWithoutIt)
{
    // Mary's birth has a place (her details are told after the marriage);
    // Ann's has neither date nor place (her parentage stands alone).
    Family(john, mary);
    Family(john, ann);
    Event("MARR", john, mary, "9 Jun 1902", leicester);
    // Sort date 0 and no date text, but a place: that alone is enough for Mary to get the "who"
    // clause.
    BirthAsOther(mary, 0, leicester);
    // Ann has a birth row here, but an empty one. It has to count the same as having no birth at
    // all.
    BirthAsOther(ann, 0, 0);
    QString texts[2];
    for (const bool run : {false, true}) {
        RepEntryWorld world;
        world.context.database = db;
        if (run)
            world.context.runRecords = std::make_shared<CRepRunRecords>(*db);
        CRepIndividual* person = world.Person(john, QStringLiteral("John"), QStringLiteral("Ward"), 0);
        for (const auto& [id, given, surname] : {std::tuple{mary, "Mary", "Fenn"}, std::tuple{ann, "Ann", "Hill"}}) {
            CRepIndividual* spouse = world.Person(id, QString::fromUtf8(given), QString::fromUtf8(surname), 1, 2);
            person->spouses.append(CRepSpouseLink{spouse, 0, 0});
        }
        CNarrativeRefs refs;
        refs.language = LANG_ENGLISH_US;
        const int row = refs.MarkPerson(CNarrativeRefs::kPrincipal, person, -1);
        CRepEventPhrases phrases(*world.report, *db, CEventPhraseSettings());
        // The phrases and the writer share one set of records. Outside a run the shared pointer is
        // empty and get() returns null, which leaves both without records.
        phrases.runRecords = world.context.runRecords.get();
        CMarriageWriter writer(*world.report, *db, options, Tags(), phrases);
        writer.runRecords = world.context.runRecords.get();
        writer.writeTagEvents = [&world](const QString& tag, int, CNarrativeRefs*, int, unsigned) {
            world.report->SetParagraphText(world.report->GetParagraphText() + QStringLiteral("{%1}").arg(tag));
            return true;
        };
        writer.parentage = [](int spouseRow, CNarrativeRefs* tracker) {
            return QStringLiteral("child of ") + tracker->persons[spouseRow].person->surname;
        };
        world.report->BeginParagraph(false);
        EXPECT_TRUE(writer.WriteMarriages(row, &refs, 0, 0));
        texts[run] = world.report->GetParagraphText();
    }
    // The text without a run is held against the full string first and the run's text then against
    // it, so a failure shows whether the wording changed or only the run differs.
    EXPECT_EQ(texts[0],
              QStringLiteral("John Ward married (1) on 9\u00a0June 1902[TMR*] in Leicester, England[TMR*][TMR,] Mary "
                             "Fenn[TMR*][TMR,][TMR#] who {BIRT}{DEAT}{BURI}[TMR,] child of Fenn[TMR.][TMR#] "
                             "John married (2) Ann Hill[TMR*][TMR.][TMR#] Ann was the child of Hill[TMR.][TMR#] "));
    EXPECT_EQ(texts[1], texts[0]);
}
