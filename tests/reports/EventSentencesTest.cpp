// Event sentences of the sample family told through the sentence engine with
// the report's tracker: the template rules as tables, then whole sentences
// with witnesses, brief forms, private and alternate events, lost tag
// definitions, the parentage phrase and the told-event record.
#include "RepEntryFixture.h"

#include "reports/EventPhrases.h"
#include "reports/EventSentences.h"
#include "reports/NarrativePersonRefs.h"
#include "reports/WitnessedEvents.h"

#include "support/SampleDocumentFixture.h"

#include "database/LookupCaches.h"
#include "foundation/StringLoader.h"
#include "model/EventsSet.h"
#include "model/IndividualsSet.h"
#include "platform/db/DbDatabase.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// A label's trailing dot becomes the mark [TMRa], so "b." gives "b[TMRa]". Without keepLabel the
// whole form stands in angle brackets, whose content drops out when nothing in it can be filled;
// with keepLabel the label stands outside them and stays even when the event has no date or place.
TEST(EventSentenceTemplates, BriefForms)
{
    struct Case {
        const char* label;
        EventParticipants participants;
        bool labelMode;
        bool keepLabel;
        const char* expected;
    };
    // Label mode puts names in. A lone event takes [P+], one with another person swaps [OD] for
    // [O+], and a couple's form names both. The word passed as "and" shows up in the couple's form
    // alone: "m." with a spouse in label mode gives " m[TMRa] [P+]< and [S+]> [D+L]".
    const Case cases[] = {
        {"b.", EventParticipants::Alone, false, false, "< b[TMRa] [D+L]>"},
        {"b.", EventParticipants::Alone, false, true, " b[TMRa] [D+L]"},
        {"born", EventParticipants::Alone, true, false, "< born [P+] [D+L]>"},
        {"adopted", EventParticipants::OtherPerson, false, false, "< adopted< [OD]> [D+L]>"},
        {"adopted", EventParticipants::OtherPerson, true, true, " adopted< [O+]> [D+L]"},
        {"m.", EventParticipants::Spouse, false, true, " m[TMRa]< [SD/]> [D+L]"},
        {"m.", EventParticipants::Spouse, true, true, " m[TMRa] [P+]< and [S+]> [D+L]"},
        // Only a trailing dot becomes the name's full stop.
        {"bapt.d", EventParticipants::Alone, false, true, " bapt.d [D+L]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BriefEventTemplate(QString::fromLatin1(c.label), c.participants, c.labelMode, c.keepLabel,
                                     QStringLiteral("and")),
                  QString::fromLatin1(c.expected))
            << c.label;
}

// A table row needs text, date and place as separate parts. A joined [D+L] is split where it
// stands, and a part the sentence lacks is put in front in the order [T], [D], [L]. "[P] died [L]"
// lacks the text and the date and so becomes "[T] [D] [P] died [L]"; a sentence that has all three
// comes back unchanged.
TEST(EventSentenceTemplates, TableRows)
{
    const std::pair<const char*, const char*> cases[] = {
        {"[P] was born [D+L]", "[T] [P] was born [D] [L]"},
        {"[P] died [L]", "[T] [D] [P] died [L]"},
        {"[P] died [D]", "[T] [L] [P] died [D]"},
        {"[P] emigrated", "[T] [D] [L] [P] emigrated"},
        {"[T]: [P] [D] [L]", "[T]: [P] [D] [L]"},
    };
    for (const auto& [sentence, expected] : cases)
        EXPECT_EQ(TableRowTemplate(QString::fromLatin1(sentence)), QString::fromLatin1(expected)) << sentence;
}

// Three helpers work on the raw template text before any name or date is filled in: one recognises
// a template that is nothing but a witness list, one cuts the line breaks off the end, and one
// puts a sentence template into the global template.
TEST(EventSentenceTemplates, WitnessListsGlobalWrapAndBreaks)
{
    // Colour groups around the code and layout codes or blanks after it do not matter, but any
    // other reference beside it does, so "[P] [G]" is no list. The code is matched by case, which
    // is why "[g]" fails.
    const std::pair<const char*, bool> lists[] = {
        {"[G]", true}, {"[R]", true}, {"{\\cf2 [G]}", true}, {"{\\cf2 [R]}", true}, {"[G][CR] [TAB]  ", true},
        {"[P] [G]", false}, {"[W]", false}, {"", false},
        // A layout code inside the list's code still leaves the code alone.
        {"[G[CR]]", true}, {"[[TAB]R]", true}, {"[g]", false},
    };
    for (const auto& [text, expected] : lists)
        EXPECT_EQ(IsWitnessListTemplate(QString::fromLatin1(text)), expected) << text;

    int breaks = 0;
    // The count goes out through the pointer because the breaks have to be written again once the
    // sentence is finished. The blanks between and after the breaks go too, but are not counted:
    // "[CR][CR] " gives 2.
    EXPECT_EQ(CutTrailingBreaks(QStringLiteral("[P] was born [D+L] [CR][CR] "), &breaks),
              QStringLiteral("[P] was born [D+L]"));
    EXPECT_EQ(breaks, 2);
    breaks = 0;
    // The built-in template adds two alternatives after the sentence, the first for a single
    // witness and the second for several. If neither can be filled the angle brackets leave
    // nothing behind, so a sentence without witnesses stays as it was.
    EXPECT_EQ(ApplyGlobalTemplate(BuiltInGlobalTemplate(), QStringLiteral("[P] was born [D+L]"), &breaks),
              QStringLiteral("[P] was born [D+L]<. Witness: [WWR']|. Witnesses: [WWR]>"));
    EXPECT_EQ(breaks, 0);
    // The break belongs to the global template here, not to the sentence, and is still cut and
    // counted. The angle brackets around the place are kept.
    EXPECT_EQ(ApplyGlobalTemplate(QStringLiteral("<[...]>[CR]"), QStringLiteral("[P] died"), &breaks),
              QStringLiteral("<[P] died>"));
    EXPECT_EQ(breaks, 1);
    // A global template without its place for the sentence leaves it alone.
    EXPECT_EQ(ApplyGlobalTemplate(QStringLiteral("Witnesses: [WWR]"), QStringLiteral("[P] died"), nullptr),
              QStringLiteral("[P] died"));
    // Every place takes the sentence, at either end too; a place half
    // written is text.
    const std::pair<const char*, const char*> wraps[] = {
        {"[...]", "[P] died"},
        {"[...] and [...]", "[P] died and [P] died"},
        {"[..][...][...", "[..][P] died[..."},
        {"<[....]>", "[P] died"},
        {"[.[...]]", "[.[P] died]"},
        {"[...]]", "[P] died]"},
        {"[..", "[P] died"},
    };
    // The place is exactly "[...]", searched from left to right. "[....]" has a dot too many and
    // so is no place, and the sentence comes back alone without the angle brackets; in "[.[...]]"
    // the inner five characters are the place and the outer ones stay as text. A null pointer for
    // the break count is allowed.
    for (const auto& [global, expected] : wraps)
        EXPECT_EQ(ApplyGlobalTemplate(QString::fromLatin1(global), QStringLiteral("[P] died"), nullptr),
                  QString::fromLatin1(expected))
            << global;
}

// The form is a number: 0 is the brief form, 1 and 2 are two others. Tag flag 0x80 decides which
// style bits are read: 0x1 and 0x100 for tags that have it, 0x8000 and 0x10000 for those that do
// not.
TEST(EventSentenceTemplates, SentenceForms)
{
    struct Case {
        int tagFlags;
        unsigned style;
        int reportType;
        int expected;
    };
    // A style bit of the other group is ignored: 0x1 gives form 1 to a tag with 0x80 but leaves
    // form 2 to a tag without it. When no bit of the tag's own group is set the report type
    // decides, with 2 for type 6 and 1 for types 2 and 5.
    const Case cases[] = {
        {0, 0, 6, 2},           {0, 0, 2, 1},          {0, 0, 5, 1},        {0, 0x8000, 6, 1},
        {0, 0x10000, 6, 0},     {0, 0x1, 6, 2},        {0x80, 0x1, 6, 1},   {0x80, 0x100, 6, 0},
        {0x80, 0x8000, 6, 2},   {0x80, 0, 2, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EventSentenceForm(c.tagFlags, c.style, c.reportType), c.expected)
            << c.tagFlags << " " << c.style << " " << c.reportType;
}

// The result is 1 when the date leads, 2 when the place leads and 0 when the sureties give neither
// the lead. A surety of 0 means that none was given. The site counts on the place's side, so a
// date of 2 against a site of 3 puts the place first.
TEST(EventSentenceTemplates, DatePlaceOrderBySureties)
{
    struct Case {
        int date, place, site;
        bool atSentenceEnd, placeFirst, modifierOnly;
        int expected;
    };
    // The same numbers can give different answers in the two halves. A date of 3 with no surety
    // for place or site leads when citations follow each fact, but at the sentence end it has
    // nothing to be compared with and gives 0. There a real comparison also beats placeFirst: 3
    // against 2 stays 1.
    const Case cases[] = {
        // Citations after each fact: any surer part leads.
        {0, 0, 0, false, false, false, 0},
        {3, 0, 0, false, false, false, 1},
        {3, 3, 3, false, false, false, 0},
        {3, 2, 3, false, false, false, 1},
        {2, 3, 0, false, false, false, 2},
        {2, 0, 3, false, false, false, 2},
        {0, 1, 0, false, false, false, 2},
        {3, 0, 0, false, true, false, 2},
        {3, 0, 0, false, false, true, 2},
        // Citations at the sentence end: only parts both given a surety.
        {3, 0, 0, true, false, false, 0},
        {3, 2, 0, true, false, false, 1},
        {3, 0, 2, true, false, false, 1},
        {0, 3, 0, true, false, false, 0},
        {2, 3, 0, true, false, false, 2},
        {2, 0, 3, true, false, false, 2},
        {0, 0, 0, true, true, false, 2},
        {0, 0, 0, true, false, true, 2},
        {3, 2, 0, true, true, false, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DatePlaceOrderBySurety(c.date, c.place, c.site, c.atSentenceEnd, c.placeFirst, c.modifierOnly),
                  c.expected)
            << c.date << c.place << c.site << c.atSentenceEnd << c.placeFirst << c.modifierOnly;
}

// Placement 0 sends citations to the sentence end, while 3 and 4 keep them with the facts even if
// the event itself is cited. Placement 2 follows the event's own citation. Placement 1 waits for
// the end if the event is cited or if each fact that is present has a surety.
TEST(EventSentenceTemplates, CitationsAtTheSentenceEndByPlacement)
{
    struct Case {
        int placement;
        bool dated;
        int dateSurety;
        bool placed;
        int placeSurety;
        bool eventCited;
        bool expected;
    };
    // A fact the event lacks does not count against placement 1: a dated event with surety 2 and
    // no place still gives true, while the same event with a place of surety 0 gives false.
    const Case cases[] = {
        {0, true, 0, true, 0, false, true},
        {1, true, 2, true, 3, false, true},
        {1, true, 2, false, 0, false, true},
        {1, false, 0, true, 1, false, true},
        {1, true, 2, true, 0, false, false},
        {1, true, 0, true, 2, false, false},
        {1, true, 0, true, 2, true, true},
        {2, true, 3, true, 3, false, false},
        {2, false, 0, false, 0, true, true},
        {3, true, 0, true, 0, true, false},
        {4, true, 3, true, 3, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CitationsAtSentenceEnd(c.placement, c.dated, c.dateSurety, c.placed, c.placeSurety, c.eventCited),
                  c.expected)
            << c.placement << c.dated << c.dateSurety << c.placed << c.placeSurety << c.eventCited;
}

// Row ids of people in the sample database. The tests rely on how they are related there: William
// is the son of Thomas and Eliza, and Thomas has no parents on record.
constexpr int kTellThomas = 1, kTellEliza = 2, kTellWilliam = 3, kTellArthur = 9;

// Adds a baptism tag and one baptism of Arthur to the sample document. The sentence builder works
// from the cached tag table, so a test that edits [Event Tags] or [Event Roles] has to call
// LoadEventTags again before it builds its Run, or the old templates are still used.
class EventSentencesTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        // The base class has to go first, since the database and the document used below come from
        // it.
        SampleDocumentTest::SetUp();
        // The fixed words of the expected texts, such as the default witness sentence, are in
        // English, so the output strings are loaded before anything is told. A fatal failure in
        // SetUp keeps the test body from running.
        ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
        db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Sentence], [Brief Forward]) "
                                   "VALUES ('BAPM', 9, 'Baptism', '[P] was baptised [D+L]', 'baptised')"));
        // The cache is loaded after the insert so that it holds the new tag. The language 9 asked
        // for here is the one the row was given.
        ASSERT_TRUE(doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
        options.SetDefaults(6);
        // With this bit every event is selected, so a test that expects an event to be left out
        // has to bring its own reason. Bit 0x200 would read the event list instead.
        options.m_ContentSets[0].m_EventBits = 0x1;
        // The date text is empty and the sentences still say "7 June 1903", because the date is
        // read from the sort date: 1903, 06, 07 and one last digit. Place 3 is the one told as
        // Leicester, Leicestershire, England.
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Sort Date], [Date], [Place]) "
                                   "VALUES ('BAPM', ?, 190306072, '', 3)"),
                    {kTellArthur});
        // Read straight after the insert, since another insert on this connection would change the
        // value.
        baptism = int(db->GetLastInsertRowId());
    }

    // The link's own template is left empty, so the wording comes from the role, the tag or the
    // global template. The role is stored with a capital and told in lower case, as in "Thomas
    // Hartwell, godfather".
    void AddWitness(int eventId, int person, const char* role)
    {
        db->Execute(QStringLiteral("INSERT INTO [Witnesses] ([Event ID], [Ind ID], [Role], [Template]) "
                                   "VALUES (?, ?, ?, '')"),
                    {eventId, person, QString::fromLatin1(role)});
    }

    const CEventTagCache& Tags() const { return doc.Lookups().GetEventTagCache(true); }

    // A report, a tracker with the person as principal, and the sentence
    // builder over them.
    struct Run
    {
        // The phrase settings are worked out from the options here, once. A test therefore sets
        // its options before it builds a Run; a later change to them would not reach these
        // settings.
        explicit Run(EventSentencesTest& test, int principal)
            : world(CGenDoc::kText)
            , people(test.db)
            , phrases(*world.report, *test.db, CEventPhraseSettings::FromOptions(test.options, 0))
            , sentences(*world.report, *test.db, test.options, test.Tags(), phrases)
        {
            world.context.database = test.db;
            // The set must be open before the first call of Individual, which comes a few lines
            // down when the principal is marked.
            people.Open();
            refs.language = LANG_ENGLISH_US;
            // Phrases and sentences have to share one tracker. With two, a name told by one would
            // not be known to the other and the pronouns would come out wrong.
            phrases.tracker = &refs;
            // The function keeps the address of this Run, so a Run must stay where it was built
            // and must outlive any telling.
            sentences.individual = [this](int id) { return Individual(id); };
            // The row is the person's index in refs.persons. Each telling takes it as its
            // principal, and the tests read the told-event record through it.
            row = refs.MarkPerson(CNarrativeRefs::kPrincipal, Individual(principal), -1);
            world.report->BeginParagraph(false);
        }
        // Gives one entry per person for the life of the Run, however often the tracker or the
        // builder asks. An id without a record gives null and is not remembered, so it is looked
        // up again the next time.
        CRepIndividual* Individual(int id)
        {
            if (!known.contains(id)) {
                auto entry = std::make_unique<CRepIndividual>(&world.context, 4);
                entry->id = id;
                if (!people.FindByID(id))
                    return nullptr;
                // The name is read from the set, which the search just above has placed on this
                // person's record, so the two steps cannot change places.
                entry->FormatName(&people);
                // The world owns the entry from here on, and the map keeps a plain pointer to it.
                // That pointer stays good while the list grows, since what moves then is the
                // owning pointer and not the entry.
                world.entries.push_back(std::move(entry));
                known.insert(id, world.entries.back().get());
            }
            return known.value(id);
        }
        // Tells one event for the principal and returns whether anything was told. Repeated calls
        // on one Run go on in the same paragraph with the same tracker, so the second sentence can
        // say "he"; a test that wants a fresh start builds a new Run.
        bool Tell(DbDatabase* db, int eventId, unsigned flags = 0)
        {
            CEventsSet event(db);
            event.Open();
            // A failed search is noted but does not end the test here, because the fatal checks
            // cannot be used in a function that returns a value.
            EXPECT_TRUE(event.FindByID(eventId));
            return sentences.FormatEventSentence(event, row, &refs, 0, flags);
        }
        // The paragraph with its no-break blanks (inside dates) as blanks.
        QString Text() const { return world.report->GetParagraphText().replace(QChar(0xA0), QLatin1Char(' ')); }

        // Members are built in this order whatever the constructor's list says. The phrases need
        // the world's report and the sentences need the phrases, so world, people, refs, phrases
        // and sentences must keep their places.
        RepEntryWorld world;
        CIndividualsSet people;
        CNarrativeRefs refs;
        CRepEventPhrases phrases;
        CRepEventSentences sentences;
        QMap<int, CRepIndividual*> known;
        int row = -1;
    };

    // Finds the person's first event of a tag by lowest id, whether the person is its primary or
    // its other party. With no match the empty value turns into 0, which is no event's id; some
    // tests check for that before they go on.
    int EventOf(const char* tag, int person)
    {
        return db->QueryValue(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = ?1 AND ([Primary] = ?2 OR "
                                             "[Other] = ?2) ORDER BY [ID] LIMIT 1"),
                              {QString::fromLatin1(tag), person})
            .toInt();
    }

    CRepOptionsDoc options;
    int baptism = 0;
};

// The tag list has no global template of its own here, so the built-in one applies. One witness
// takes its first alternative, "Witness:", and two take the second, "Witnesses:". Two people of
// one role share a plural, "godfathers", while different roles are told one by one with
// semicolons. The template's full stop comes out as [TMRf].
TEST_F(EventSentencesTest, GlobalTemplateTellsNoneOneOrManyWitnesses)
{
    struct Case {
        const char* name;
        QList<std::pair<int, const char*>> witnesses;
        const char* expected;
    };
    const Case cases[] = {
        {"none", {}, "Arthur Hartwell was baptised on 7 June 1903[TMR*] in Leicester, Leicestershire, England[TMR*]"},
        {"one", {{kTellThomas, "Godfather"}},
         "Arthur Hartwell was baptised on 7 June 1903[TMR*] in Leicester, Leicestershire, England[TMR*][TMRf] "
         "Witness: Thomas Hartwell, godfather[TMR*]"},
        {"two of one role", {{kTellThomas, "Godfather"}, {kTellWilliam, "Godfather"}},
         "Arthur Hartwell was baptised on 7 June 1903[TMR*] in Leicester, Leicestershire, England[TMR*][TMRf] "
         "Witnesses: Thomas Hartwell and William Hartwell, godfathers[TMR*]"},
        {"two", {{kTellThomas, "Godfather"}, {kTellEliza, "Godmother"}},
         "Arthur Hartwell was baptised on 7 June 1903[TMR*] in Leicester, Leicestershire, England[TMR*][TMRf] "
         "Witnesses: Thomas Hartwell, godfather; and Eliza Brook, godmother[TMR*]"},
    };
    for (const Case& c : cases) {
        // All cases use the same baptism, so the witnesses of the case before must go first.
        db->Execute(QStringLiteral("DELETE FROM [Witnesses] WHERE [Event ID] = ?"), {baptism});
        for (const auto& [person, role] : c.witnesses)
            AddWitness(baptism, person, role);
        // A new tracker for each case: on the old one Arthur would already be named and the
        // baptism already told.
        Run run(*this, kTellArthur);
        EXPECT_TRUE(run.Tell(db, baptism)) << c.name;
        EXPECT_TRUE(run.Text().startsWith(QString::fromLatin1(c.expected))) << c.name << ": " << qPrintable(run.Text());
        // The comparison above looks at the start of the text alone and would pass for "none" even
        // if a list followed. This line makes sure that nothing does.
        EXPECT_EQ(run.Text().contains(QStringLiteral("Witness")), !c.witnesses.isEmpty()) << c.name;
        // The event is recorded as told of the person, with its tag.
        ASSERT_EQ(run.refs.persons[run.row].toldEventIds, QList<qint32>{baptism});
        EXPECT_EQ(run.refs.persons[run.row].toldTagIndices, QList<qint32>{Tags().Find(QStringLiteral("BAPM"))});
    }
}

// The event word of a tag is its name in lower case, beyond ASCII too; a
// German narrative writes it as it comes.
TEST_F(EventSentencesTest, EventWordIsTheTagNameInLowerCase)
{
    const struct
    {
        const char* tag;
        const char* name;
        const char* lower;
    } cases[] = {
        {"XSVC", "Militia SERVICE", "militia service"},
        {"XVIS", "\u00C6r\u00F8 VISIT", "\u00E6r\u00F8 visit"},
        {"XCEN", "census", "census"},
        {"XOLD", "Oath", "oath"},
    };
    for (const auto& c : cases) {
        db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Sentence]) "
                                   "VALUES (?, 9, ?, '[P] had the [1E] [D+L]')"),
                    {QString::fromLatin1(c.tag), QString::fromUtf8(c.name)});
    }
    // One reload after the loop is enough, as long as no Run is built before it.
    ASSERT_TRUE(doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
    for (const auto& c : cases) {
        // With place 0 the sentence ends in the date, so the event word stands between "had the "
        // and a blank. The check below looks for both, which keeps a longer or cut word from
        // passing.
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Sort Date], [Date], [Place]) "
                                   "VALUES (?, ?, 190306072, '', 0)"),
                    {QString::fromLatin1(c.tag), kTellArthur});
        const int event = int(db->GetLastInsertRowId());
        Run run(*this, kTellArthur);
        // Only the word's own rules change in German: it stays as written.
        run.refs.language = 1031;
        EXPECT_TRUE(run.Tell(db, event, kSentenceNoSelection)) << c.tag;
        EXPECT_TRUE(run.Text().contains(QStringLiteral(" had the ") + QString::fromUtf8(c.lower) + QLatin1Char(' ')))
            << c.tag << ": " << qPrintable(run.Text());
    }
}

// A sentence wrapped by the tag list's global template reads as the
// template says, with one place for the sentence, with several, with none,
// and with the line breaks at its end.
TEST_F(EventSentencesTest, GlobalTemplateOfEveryShapeWrapsAsWritten)
{
    // The sentence goes into each place as a template, not as finished text. That is why the
    // second place in "[...] (again: [...])" says "he was baptised": by then the first one has
    // named Arthur.
    const struct
    {
        const char* global;
        const char* expected;
    } cases[] = {
        {"Told: [...]", "Told: Arthur Hartwell was baptised on 7 June 1903[TMR*] in Leicester, Leicestershire, "
                        "England[TMR*]"},
        {"[...] (again: [...])", "Arthur Hartwell was baptised on 7 June 1903[TMR*] in Leicester, Leicestershire, "
                                 "England[TMR*] (again: he was baptised on 7 June 1903[TMR*] in Leicester, "
                                 "Leicestershire, England[TMR*])"},
        {"Told [...][CR] [CR]", "Told Arthur Hartwell was baptised on 7 June 1903[TMR*] in Leicester, "
                                "Leicestershire, England[TMR*]"},
        {"No place for it", "Arthur Hartwell was baptised on 7 June 1903[TMR*] in Leicester, Leicestershire, "
                            "England[TMR*]"},
    };
    for (const auto& c : cases) {
        // The row of the case before is removed, so that the cache finds a single GLOBAL
        // definition after the reload.
        db->Execute(QStringLiteral("DELETE FROM [Event Tags] WHERE [Tag] = 'GLOBAL'"));
        db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Sentence]) "
                                   "VALUES ('GLOBAL', 9, 'Global', ?)"),
                    {QString::fromLatin1(c.global)});
        ASSERT_TRUE(doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
        Run run(*this, kTellArthur);
        // What the paragraph holds before the telling is measured and cut off, so that the
        // comparison below can be exact.
        const QString before = run.Text();
        EXPECT_TRUE(run.Tell(db, baptism)) << c.global;
        QString told = run.Text().mid(before.size());
        // The breaks at the template's end follow the sentence.
        const QString lineBreak = run.world.report->GetLineBreak(2);
        const bool broken = QByteArray(c.global).endsWith("[CR]");
        EXPECT_EQ(told.endsWith(lineBreak), broken) << c.global << ": " << qPrintable(told);
        if (broken)
            told.chop(lineBreak.size());
        // An exact match also shows that the tag list's template takes the place of the built-in
        // one and is not added to it.
        EXPECT_EQ(told.toStdString(), std::string(c.expected)) << c.global;
    }
}

// The tag list's own global template, when it has one, wraps every
// sentence a writer tells; without it the built-in one does.
TEST_F(EventSentencesTest, TheTagListsGlobalTemplateWrapsEverySentence)
{
    const int birth = EventOf("BIRT", kTellArthur);
    // Stops here if the sample has no such birth, since an id of 0 would make each later check
    // fail for a reason hard to see.
    ASSERT_GT(birth, 0);
    QString plain;
    {
        // This Run ends with its block, before the tag table it was given is loaded again below.
        Run run(*this, kTellArthur);
        EXPECT_TRUE(run.Tell(db, baptism));
        EXPECT_TRUE(run.Tell(db, birth));
        plain = run.Text();
    }
    EXPECT_FALSE(plain.contains(QStringLiteral("As told")));
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Sentence]) "
                               "VALUES ('GLOBAL', 9, 'Global', 'As told, [...]')"));
    ASSERT_TRUE(doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
    Run run(*this, kTellArthur);
    EXPECT_TRUE(run.Tell(db, baptism));
    EXPECT_TRUE(run.Tell(db, birth));
    // Two sentences are told in one paragraph and each gets its own wrapping, hence the count of
    // 2.
    EXPECT_EQ(run.Text().count(QStringLiteral("As told, ")), 2) << qPrintable(run.Text());
    EXPECT_TRUE(run.Text().startsWith(QStringLiteral("As told, Arthur Hartwell was baptised on 7 June 1903[TMR*] in "
                                                     "Leicester, Leicestershire, England[TMR*]")))
        << qPrintable(run.Text());
}

// A template is put into the global template when it tells a sentence of
// its own, not when it goes on from the one before, however often and in
// whatever order it was told either way; its line breaks follow it each
// time.
TEST_F(EventSentencesTest, OnlyASentenceOfItsOwnIsPutIntoTheGlobalTemplate)
{
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Sentence]) "
                               "VALUES ('GLOBAL', 9, 'Global', 'As told, [...]')"));
    // The break is now part of the tag's own sentence. It has to come after the wrapped sentence
    // as well as after the bare one, which the check on the end of the text tests in both cases.
    db->Execute(QStringLiteral("UPDATE [Event Tags] SET [Sentence] = '[P] was baptised [D+L][CR]' WHERE [Tag] = 'BAPM'"));
    ASSERT_TRUE(doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
    const struct
    {
        bool continues;
        const char* expected;
    } cases[] = {
        {false, "As told, Arthur Hartwell was baptised on 7 June 1903[TMR*] in Leicester"},
        {true, "Arthur Hartwell was baptised on 7 June 1903[TMR*] in Leicester"},
        {true, "Arthur Hartwell was baptised on 7 June 1903[TMR*] in Leicester"},
        {false, "As told, Arthur Hartwell was baptised on 7 June 1903[TMR*] in Leicester"},
    };
    for (const auto& c : cases) {
        // The tracker is new in each round but the tag cache is the same. Anything the cache kept
        // from a wrapped telling would show up in the bare one after it, and the other way round.
        Run run(*this, kTellArthur);
        EXPECT_TRUE(run.Tell(db, baptism, c.continues ? kSentenceContinues : 0u));
        EXPECT_TRUE(run.Text().startsWith(QString::fromLatin1(c.expected))) << c.continues << ": " << qPrintable(run.Text());
        EXPECT_TRUE(run.Text().endsWith(run.world.report->GetLineBreak(1))) << c.continues << ": " << qPrintable(run.Text());
    }
}

// The stop and the blank between two sentences, [TMR.][TMR#], are written when the second one
// begins. The second sentence has none at its end because it is still open. The place is the same
// as in the birth, so it becomes "there" and moves in front of the date.
TEST_F(EventSentencesTest, SecondSentenceNamesThePersonByPronounAfterAStop)
{
    Run run(*this, kTellThomas);
    ASSERT_TRUE(run.Tell(db, EventOf("BIRT", kTellThomas)));
    ASSERT_TRUE(run.Tell(db, EventOf("DEAT", kTellThomas)));
    EXPECT_EQ(run.Text(), QStringLiteral("Thomas Hartwell was born on 14 March 1851[TMR*] in Ashby de la Zouch, "
                                         "Leicestershire, England[TMR*][TMR.][TMR#] He died there[TMR*] on 2 November "
                                         "1922[TMR*]"));
    // Bit 0x1 stands for the person's birth having been told and 0x2 for the death.
    EXPECT_EQ(run.refs.persons[run.row].toldFlags & 0x3u, 0x3u);
}

TEST_F(EventSentencesTest, FailedAlternativeTakesBackTheNaming)
{
    Run run(*this, kTellThomas);
    const int birth = EventOf("BIRT", kTellThomas);
    // The first alternative names Thomas and then fails on the empty text;
    // the second must name him in full again, not by a pronoun.
    db->Execute(QStringLiteral("UPDATE [Events] SET [Reverse] = '<[P] in [T]|[P] came [D]>', "
                               "[Sentence] = '<[P] in [T]|[P] came [D]>' WHERE [ID] = ?"),
                {birth});
    // Trace: "[P] in [T]" is tried first and marks Thomas as named, then [T] is found empty. That
    // mark must be undone before "[P] came [D]" is tried, or the text would begin with "He".
    ASSERT_TRUE(run.Tell(db, birth));
    EXPECT_EQ(run.Text(), QStringLiteral("Thomas Hartwell came on 14 March 1851[TMR*]"));
}

TEST_F(EventSentencesTest, EventsLeftOutOrToldAnyway)
{
    const int death = EventOf("DEAT", kTellWilliam);
    struct Case {
        const char* name;
        const char* update;
        unsigned flags;
        bool includePrivate;
        bool told;
    };
    // Flag 8 makes an event private, and an alternate id other than 0 makes it a variant of
    // another event. The content switch lets private events in; kSentenceAdmitAll lets in both
    // kinds.
    const Case cases[] = {
        {"plain", "", 0, false, true},
        {"private", "[Flags] = 8", 0, false, false},
        {"private, private data included", "[Flags] = 8", 0, true, true},
        {"private, all admitted", "[Flags] = 8", kSentenceAdmitAll, false, true},
        {"alternate", "[Alternate ID] = 1", 0, false, false},
        {"alternate, all admitted", "[Alternate ID] = 1", kSentenceAdmitAll, false, true},
    };
    for (const Case& c : cases) {
        // Both columns are set back first, so that each case starts from a plain event.
        db->Execute(QStringLiteral("UPDATE [Events] SET [Flags] = 0, [Alternate ID] = 0 WHERE [ID] = ?"), {death});
        if (*c.update)
            db->Execute(QStringLiteral("UPDATE [Events] SET %1 WHERE [ID] = ?").arg(QString::fromLatin1(c.update)),
                        {death});
        // Set in every round, so the one case with private data does not let the next ones
        // through. It has to come before the Run is built.
        options.ContentSwitch(2) = c.includePrivate ? 1 : 0;
        Run run(*this, kTellWilliam);
        // The return value, the text and the record must agree. An event that is refused leaves no
        // words and is not marked as told, so it can still be told later.
        EXPECT_EQ(run.Tell(db, death, c.flags), c.told) << c.name;
        EXPECT_EQ(run.Text().contains(QStringLiteral("28 August 1950")), c.told) << c.name << qPrintable(run.Text());
        EXPECT_EQ(run.refs.persons[run.row].toldEventIds.contains(death), c.told) << c.name;
    }
}

// An event that gives no words (its sentence needs a text it lacks)
// leaves the sentence told before it open, so that the entry's end or the
// next sentence still closes it; the paragraph is not touched.
TEST_F(EventSentencesTest, EventWithoutWordsLeavesTheSentenceBeforeOpen)
{
    // The whole sentence stands in angle brackets and needs a text, which this event does not
    // have, so nothing at all is left of it.
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Sort Date], [Date], [Place], [Sentence]) "
                               "VALUES ('OCCU', ?, 189000002, '', 0, '<Occupation: [T]>')"),
                {kTellWilliam});
    const int silent = int(db->GetLastInsertRowId());
    Run run(*this, kTellWilliam);
    ASSERT_TRUE(run.Tell(db, EventOf("BIRT", kTellWilliam), kSentenceNoSelection));
    const QString told = run.Text();
    EXPECT_FALSE(run.Tell(db, silent, kSentenceNoSelection));
    EXPECT_EQ(run.Text().toStdString(), told.toStdString());
    EXPECT_FALSE(run.refs.persons[run.row].toldEventIds.contains(silent));
    // The entry's end closes the birth's sentence.
    QString closed = told;
    // The tracker knows that a sentence is open and adds the stop. If the silent event had closed
    // or reset that state, nothing would be added here and the birth's sentence would stay without
    // its full stop.
    run.refs.AppendPunctuation(closed, 0, QString(), 0);
    EXPECT_EQ(closed.toStdString(), (told + QStringLiteral("[TMR.][TMR#] ")).toStdString());
}

// XMIG has no row in the tag table. The event is still told, with the tag's code in lower case as
// the event word, and it is recorded like any other, so that it is not told a second time.
TEST_F(EventSentencesTest, TagWithoutDefinitionIsToldPlainly)
{
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Sort Date], [Date], [Place]) "
                               "VALUES ('XMIG', ?, 188001010, '', 3)"),
                {kTellWilliam});
    const int migration = int(db->GetLastInsertRowId());
    Run run(*this, kTellWilliam);
    EXPECT_TRUE(run.Tell(db, migration, kSentenceNoSelection));
    EXPECT_TRUE(run.Text().startsWith(QStringLiteral("William Hartwell had an event xmig "))) << qPrintable(run.Text());
    EXPECT_TRUE(run.Text().contains(QStringLiteral("Leicester"))) << qPrintable(run.Text());
    EXPECT_TRUE(run.refs.persons[run.row].toldEventIds.contains(migration));
}

TEST_F(EventSentencesTest, BriefFormDropsAnEventWithoutDataUnlessTheLabelIsKept)
{
    const int death = EventOf("DEAT", kTellWilliam);
    // William introduced already: the brief form alone.
    const auto introduced = [](Run& run) { run.refs.persons[run.row].nextForm = 4; };
    {
        Run run(*this, kTellWilliam);
        introduced(run);
        // One brief bit for each of the two tag groups, so the brief form is taken whether or not
        // the tag has flag 0x80.
        run.sentences.styleBits = 0x10000 | 0x100;
        ASSERT_TRUE(run.Tell(db, death));
        EXPECT_TRUE(run.Text().contains(QStringLiteral("D[TMRa] on 28 August 1950"))) << qPrintable(run.Text());
        EXPECT_FALSE(run.Text().contains(QStringLiteral("William"))) << qPrintable(run.Text());
    }
    // The sort date has to be cleared along with the date text, since a date is told from it even
    // when the text is empty.
    db->Execute(QStringLiteral("UPDATE [Events] SET [Date] = '', [Sort Date] = 0, [Place] = 0 WHERE [ID] = ?"), {death});
    // Without keepBriefLabel the template is all in angle brackets and disappears with the missing
    // date and place, so nothing is told. With it the label "D" stands outside them and is told
    // alone.
    for (const bool keep : {false, true}) {
        Run run(*this, kTellWilliam);
        introduced(run);
        run.sentences.styleBits = 0x10000 | 0x100;
        run.sentences.keepBriefLabel = keep;
        EXPECT_EQ(run.Tell(db, death), keep);
        EXPECT_EQ(run.Text().trimmed().isEmpty(), !keep) << qPrintable(run.Text());
    }
}

TEST_F(EventSentencesTest, BriefFormNamesAPersonNotIntroducedYetOnce)
{
    const int death = EventOf("DEAT", kTellWilliam);
    const int birth = EventOf("BIRT", kTellWilliam);
    {
        Run run(*this, kTellWilliam);
        run.sentences.styleBits = 0x10000 | 0x100;
        ASSERT_TRUE(run.Tell(db, birth, kSentenceNoSelection));
        // Shows that the name given before the birth is remembered: the death follows after a stop
        // with its label alone.
        ASSERT_TRUE(run.Tell(db, death));
        // Named before the first brief form, not again before the second.
        const QString text = run.Text();
        EXPECT_TRUE(text.startsWith(QStringLiteral("William Hartwell B[TMRa] "))) << qPrintable(text);
        EXPECT_EQ(text.count(QStringLiteral("William")), 1) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("[TMR.][TMR#] D[TMRa] on 28 August 1950"))) << qPrintable(text);
        EXPECT_NE(run.refs.persons[run.row].nextForm, 1);
    }
    // An event without data gives no brief form, but the name is given and
    // counts as told.
    db->Execute(QStringLiteral("UPDATE [Events] SET [Date] = '', [Sort Date] = 0, [Place] = 0 WHERE [ID] = ?"), {death});
    {
        Run run(*this, kTellWilliam);
        run.sentences.styleBits = 0x10000 | 0x100;
        // The result is true although the event gave no words, because the name was written.
        // Taking it for false would have the person named once more later.
        EXPECT_TRUE(run.Tell(db, death));
        EXPECT_EQ(run.Text().trimmed(), QStringLiteral("William Hartwell"));
    }
    // The full sentence names the person itself: nothing before it.
    {
        // No style bits are set in this Run, so the full sentence is used and its own [P] gives
        // the name.
        Run run(*this, kTellWilliam);
        ASSERT_TRUE(run.Tell(db, birth, kSentenceNoSelection));
        EXPECT_TRUE(run.Text().startsWith(QStringLiteral("William Hartwell was born"))) << qPrintable(run.Text());
        EXPECT_EQ(run.Text().count(QStringLiteral("William")), 1) << qPrintable(run.Text());
    }
}

// WriteTagEvents tells those events of a tag that the tracker has not recorded yet. The second
// call finds the death recorded, writes nothing and returns false, so callers can ask for a tag
// again without repeating it.
TEST_F(EventSentencesTest, TagEventsAreToldOnceAndParentageNamesBothParents)
{
    Run run(*this, kTellWilliam);
    EXPECT_TRUE(run.sentences.WriteTagEvents(QStringLiteral("DEAT"), run.row, &run.refs, 0, 0));
    const QString once = run.Text();
    EXPECT_TRUE(once.contains(QStringLiteral("died on 28 August 1950"))) << qPrintable(once);
    EXPECT_FALSE(run.sentences.WriteTagEvents(QStringLiteral("DEAT"), run.row, &run.refs, 0, 0));
    EXPECT_EQ(run.Text(), once);

    // The parentage phrase is returned as text for the caller to place. Someone without parents on
    // record gives an empty string, not half a phrase.
    EXPECT_EQ(run.sentences.FormatParentage(run.row, &run.refs),
              QStringLiteral("son of Thomas Hartwell[TMR*] and Eliza Brook[TMR*]"));
    Run founder(*this, kTellThomas);
    EXPECT_EQ(founder.sentences.FormatParentage(founder.row, &founder.refs), QString());
}

} // namespace

namespace {

// One event has two tellings. When the principal is a parent the sentence speaks of the child,
// "had a son", and the parent's own birth flag stays unset; otherwise the father's own birth would
// count as told and could be missed.
TEST_F(EventSentencesTest, ChildsBirthIsToldFromTheParentsSide)
{
    const int williamsBirth = EventOf("BIRT", kTellWilliam);
    Run father(*this, kTellThomas);
    ASSERT_TRUE(father.Tell(db, williamsBirth, kSentenceNoSelection));
    EXPECT_TRUE(father.Text().startsWith(QStringLiteral("Thomas Hartwell had a son William Hartwell on 3 February 1877")))
        << qPrintable(father.Text());
    // Not Thomas's own birth.
    EXPECT_EQ(father.refs.persons[father.row].toldFlags & 0x1u, 0u);

    Run child(*this, kTellWilliam);
    ASSERT_TRUE(child.Tell(db, williamsBirth));
    EXPECT_TRUE(child.Text().startsWith(QStringLiteral("William Hartwell was born on 3 February 1877")))
        << qPrintable(child.Text());
    EXPECT_EQ(child.refs.persons[child.row].toldFlags & 0x1u, 0x1u);
}

} // namespace

namespace {

TEST_F(EventSentencesTest, WitnessSentenceFromLinkRoleTagOrDefault)
{
    // This row is what makes the later check on "Witness" count. Without it the event would have
    // no witness to list and the check could not fail.
    AddWitness(baptism, kTellThomas, "Godfather");
    struct Case {
        const char* name;
        const char* linkTemplate;
        const char* roleTemplate;
        const char* tagSentence;
        const char* expected;
    };
    // The link's template goes before the role's, the role's before the tag's, and the default
    // comes last. Each case keeps the weaker templates filled in, so a wrong order would show. In
    // the texts [WE] becomes "the baptism of Arthur Hartwell on 7 June 1903" and [WR] becomes
    // "godfather".
    const Case cases[] = {
        {"default", "", "", "", "Thomas Hartwell witnessed the baptism of Arthur Hartwell on 7 June 1903[TMR*] in Leicester"},
        {"tag", "", "", "[W] attended [WE]", "Thomas Hartwell attended the baptism of Arthur Hartwell on 7 June 1903"},
        {"role", "", "[W] stood [WR] at [WE]", "[W] attended [WE]",
         "Thomas Hartwell stood godfather at the baptism of Arthur Hartwell on 7 June 1903"},
        {"link", "[W] carried [P]", "[W] stood [WR] at [WE]", "[W] attended [WE]",
         "Thomas Hartwell carried Arthur Hartwell"},
    };
    for (const Case& c : cases) {
        // Written in every round, even when empty, to clear the sentence left by the case before.
        // The role's row is deleted for the same reason.
        db->Execute(QStringLiteral("UPDATE [Event Tags] SET [Witnessed] = ? WHERE [Tag] = 'BAPM'"),
                    {QString::fromLatin1(c.tagSentence)});
        db->Execute(QStringLiteral("DELETE FROM [Event Roles] WHERE [Tag] = 'BAPM'"));
        if (*c.roleTemplate)
            db->Execute(QStringLiteral("INSERT INTO [Event Roles] ([Tag], [Role], [Language], [Template]) "
                                       "VALUES ('BAPM', 'Godfather', 9, ?)"),
                        {QString::fromLatin1(c.roleTemplate)});
        ASSERT_TRUE(doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
        Run run(*this, kTellThomas);
        CRepWitnessedEvent link;
        link.eventId = baptism;
        // The role is what joins the link to its row in [Event Roles], so the two spellings have
        // to match.
        link.role = QStringLiteral("Godfather");
        link.templateText = QString::fromLatin1(c.linkTemplate);
        EXPECT_TRUE(run.sentences.FormatWitnessSentence(run.row, link, &run.refs, 0, 0)) << c.name;
        EXPECT_TRUE(run.Text().startsWith(QString::fromLatin1(c.expected))) << c.name << ": " << qPrintable(run.Text());
        // The witness is not listed again after his own sentence.
        EXPECT_FALSE(run.Text().contains(QStringLiteral("Witness"))) << c.name;
        // The baptism is not recorded as told: Arthur's own entry tells it.
        for (const NarrativePerson& person : run.refs.persons)
            EXPECT_TRUE(person.toldEventIds.isEmpty()) << c.name << " " << person.id;
        // The sentence speaks of Arthur as [P], which needs the principal's place for a while. It
        // has to be given back to the witness, or the next sentence of the entry would be about
        // Arthur.
        EXPECT_EQ(run.refs.Slot(CNarrativeRefs::kPrincipal), run.row) << c.name;
    }
    // A link to an event that is gone tells nothing.
    Run run(*this, kTellThomas);
    CRepWitnessedEvent gone;
    gone.eventId = 99999;
    EXPECT_FALSE(run.sentences.FormatWitnessSentence(run.row, gone, &run.refs, 0, 0));
    EXPECT_TRUE(run.Text().isEmpty());
}

} // namespace

namespace {

// The engine's reference modifiers reach the report's tracker: the name in
// full, the short name, a forced pronoun, the possessive.
TEST_F(EventSentencesTest, TemplateReferencesUseTheReportTracker)
{
    const int death = EventOf("DEAT", kTellWilliam);
    struct Case {
        const char* sentence;
        const char* expected;
    };
    // [P+] gives the short name even at the first mention. The plain [PP] follows the usual rule,
    // the full name first and then "his". [P=] asks for the pronoun and [P-] for the short name
    // where a pronoun would otherwise stand.
    const Case cases[] = {
        {"[P] died", "William Hartwell died"},
        {"[P+] died", "William died"},
        {"[PP] life ended", "William Hartwell's life ended"},
        {"[P] knew [PP] end", "William Hartwell knew his end"},
        {"[P] and [P=] died", "William Hartwell and he died"},
        {"[P] and [P-] died", "William Hartwell and William died"},
    };
    for (const Case& c : cases) {
        // The forms depend on what was named before, so each case needs its own tracker.
        Run run(*this, kTellWilliam);
        // The event is opened here and not through Tell, which has no way to pass a sentence of
        // its own. The sentence given in the call replaces the one from the event or its tag.
        CEventsSet event(db);
        event.Open();
        ASSERT_TRUE(event.FindByID(death));
        ASSERT_TRUE(run.sentences.FormatEventSentence(event, run.row, &run.refs, 0, kSentenceNoSelection,
                                                      QString::fromLatin1(c.sentence)));
        EXPECT_TRUE(run.Text().startsWith(QString::fromLatin1(c.expected))) << c.sentence << ": " << qPrintable(run.Text());
    }
}

} // namespace

namespace {

TEST_F(EventSentencesTest, LineageReportsTellABirthAsThePersonsOwnVitalFact)
{
    const int birth = EventOf("BIRT", kTellArthur);
    ASSERT_GT(birth, 0);
    const QString told = QStringLiteral("Arthur Hartwell was born on 11 May 1903[TMR*] in Leicester, Leicestershire, "
                                        "England[TMR*]");
    struct Case {
        int reportType;
        unsigned flags;
        const char* eventList; // nullptr: every event selected
        bool expected;
    };
    const Case cases[] = {
        // In descendant and ancestor reports a birth found among the events
        // belongs to a parent's list of children...
        {3, 0, nullptr, false},
        {1, 0, nullptr, false},
        // ...but the person's own vital facts tell it,
        {3, kSentenceBasicEvent, nullptr, true},
        {1, kSentenceBasicEvent, nullptr, true},
        // as long as the content set selects births at all;
        {3, kSentenceBasicEvent, ";DEAT;MARR;", false},
        {3, kSentenceBasicEvent, ";BIRT;", true},
        // other narratives tell it among the events.
        {6, 0, nullptr, true},
    };
    for (const Case& c : cases) {
        options.m_ReportType = c.reportType;
        // A case without a list selects every event through bit 0x1. One with a list uses 0x200,
        // which has the codes in m_EventList decide: ";DEAT;MARR;" lacks BIRT and so keeps the
        // birth out even as a basic event.
        options.m_ContentSets[0].m_EventBits = c.eventList ? 0x200 : 0x1;
        options.m_ContentSets[0].m_EventList = c.eventList ? QString::fromLatin1(c.eventList) : QString();
        Run run(*this, kTellArthur);
        EXPECT_EQ(run.Tell(db, birth, c.flags), c.expected) << c.reportType << " " << c.flags;
        // A birth that is refused must leave the paragraph empty, not just make the call return
        // false.
        EXPECT_EQ(run.Text(), c.expected ? told : QString()) << c.reportType << " " << c.flags;
    }
}

TEST_F(EventSentencesTest, EachSentenceTakesTheClauseOptionOfItsTagsGroup)
{
    // The brief clauses for the group of basic facts, full sentences for
    // the others: an earlier sentence's brief clause does not carry over.
    options.m_NarrativeChoice[5] = 1;
    options.m_NarrativeChoice[6] = 2;
    Run run(*this, kTellArthur);
    // Puts the phrases into the state an earlier brief sentence would leave. The baptism reads
    // choice 6 for its group, which is 2, and must go back to full clauses by itself.
    run.phrases.SetClauseMode(1);
    ASSERT_TRUE(run.Tell(db, baptism));
    EXPECT_EQ(run.Text(),
              QStringLiteral("Arthur Hartwell was baptised on 7 June 1903[TMR*] in Leicester, Leicestershire, England[TMR*]"));
    options.m_NarrativeChoice[6] = 1;
    Run brief(*this, kTellArthur);
    // The brief clause differs by the word before the date: "baptised 7 June 1903" where the full
    // one has "baptised on 7 June 1903".
    ASSERT_TRUE(brief.Tell(db, baptism));
    EXPECT_EQ(brief.Text(),
              QStringLiteral("Arthur Hartwell was baptised 7 June 1903[TMR*] in Leicester, Leicestershire, England[TMR*]"));
}

} // namespace

TEST_F(EventSentencesTest, EachSentenceTellsItsSuretyWordsAfresh)
{
    const int birth = EventOf("BIRT", kTellWilliam);
    const int death = EventOf("DEAT", kTellWilliam);
    // The surety word packs one number for each part, three bits apart: the date's from bit 3, the
    // place's from bit 6. So 3 << 3, which is 24, gives the date a surety of 3 and the place none.
    for (const int id : {birth, death})
        db->Execute(QStringLiteral("UPDATE [Events] SET [Surety] = ? WHERE [ID] = ?"), {3 << 3, id});
    Run run(*this, kTellWilliam);
    // A surety of 3 is told with the second of these words, "probably".
    run.phrases.suretyLabels = {QStringLiteral("certainly"), QStringLiteral("probably"), QStringLiteral("perhaps")};
    ASSERT_TRUE(run.Tell(db, birth, kSentenceNoSelection));
    ASSERT_TRUE(run.Tell(db, death));
    const QString text = run.Text();
    EXPECT_TRUE(text.contains(QStringLiteral("was born probably on 3 February 1877"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("died probably on 28 August 1950"))) << qPrintable(text);
    // The tracker and the phrases are shared by both sentences. A note that the word had been
    // told, left over from the birth, would drop it from the death.
    EXPECT_EQ(text.count(QStringLiteral("probably")), 2) << qPrintable(text);
}

TEST_F(EventSentencesTest, CitationsWaitForTheSentenceEndAndSuretiesOrderTheParts)
{
    const int death = EventOf("DEAT", kTellWilliam);
    struct Case {
        const char* what;
        int placement;
        int sureties; // the event's surety word
        const char* text;
    };
    // The sureties decide two things at once, the order of the parts and where the citations go.
    // Under placement 1, (3 << 3) | (2 << 6) gives 3 for the date and 2 for the place: both are
    // given, so citations wait, and the date leads. With 3 << 3 alone the place has 0, so each
    // fact keeps its own.
    const Case cases[] = {
        {"after each fact", 4, 0,
         "William Hartwell died on 28 August 1950[TMR*]<22> in Leicester, Leicestershire, England[TMR*]<23>"},
        {"after the sentence", 0, 0,
         "William Hartwell died on 28 August 1950[TMR*][TMR$]22;[TMR%] in Leicester, Leicestershire, "
         "England[TMR*][TMR$]23;[TMR%]"},
        // The place surer than the date: the place first.
        {"place surer", 4, (1 << 3) | (3 << 6),
         "William Hartwell died in Leicester, Leicestershire, England[TMR*]<23>[TMR,] on 28 August 1950[TMR*]<22>"},
        // Both given, the date surer: the date first, citations waiting.
        {"date surer, all sure", 1, (3 << 3) | (2 << 6),
         "William Hartwell died on 28 August 1950[TMR*][TMR$]22;[TMR%] in Leicester, Leicestershire, "
         "England[TMR*][TMR$]23;[TMR%]"},
        // The date alone sure: each fact keeps its citation.
        {"date sure, place not", 1, 3 << 3,
         "William Hartwell died on 28 August 1950[TMR*]<22> in Leicester, Leicestershire, England[TMR*]<23>"},
    };
    for (const Case& c : cases) {
        db->Execute(QStringLiteral("UPDATE [Events] SET [Surety] = ? WHERE [ID] = ?"), {c.sureties, death});
        options.m_CitationPlacement = c.placement;
        Run run(*this, kTellWilliam);
        // Stands in for the report's citations and returns the item's number between two marks.
        // Item 22 is the date and item 23 the place. When citations have to wait, the marks [TMR+]
        // and [TMR-] are changed to [TMR$] and [TMR%].
        run.phrases.citations = [](int item, int) { return QStringLiteral("[TMR+]%1;[TMR-]").arg(item); };
        ASSERT_TRUE(run.Tell(db, death)) << c.what;
        QString text = run.Text();
        // Shortens the marks of citations that stay with their fact. Those that wait have other
        // marks and are not touched, so the expected texts tell the two kinds apart.
        text.replace(QStringLiteral("[TMR+]22;[TMR-]"), QStringLiteral("<22>"));
        text.replace(QStringLiteral("[TMR+]23;[TMR-]"), QStringLiteral("<23>"));
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.what;
        // Only while the sentence is made.
        EXPECT_FALSE(run.phrases.deferCitations) << c.what;
    }
}
