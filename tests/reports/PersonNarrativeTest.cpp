// Whole narratives of sample-family people: the event orders, the parents
// clause told once, and the opening that stands alone when the first thing
// told names its own subject.
#include "RepEntryFixture.h"

#include "reports/EventPhrases.h"
#include "reports/EventSentences.h"
#include "reports/MarriageSentences.h"
#include "reports/NarrativePersonRefs.h"
#include "reports/PersonNarrative.h"

#include "support/SampleDocumentFixture.h"

#include "database/LookupCaches.h"
#include "foundation/StringLoader.h"
#include "model/IndividualsSet.h"
#include "platform/db/DbDatabase.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

constexpr int kThomasHartwell = 1, kWilliamHartwell = 3, kArthurHartwell = 9;

// Gives Thomas an event that is not his own: a baptism of Arthur at which he is a witness. The
// tests recognise it in the text by the word "godfather".
class PersonNarrativeTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
        // The tag has to be stored before LoadEventTags runs, so that the loaded cache includes
        // it.
        db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Sentence], [Witnessed]) "
                                   "VALUES ('BAPM', 9, 'Baptism', '[P] was baptised [D+L]', '[W] was [WR] at [WE]')"));
        ASSERT_TRUE(doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
        // Defaults come first, so that they cannot replace the event bits set after them.
        options.SetDefaults(6);
        options.m_ContentSets[0].m_EventBits = 0x1;
        // The sort date puts the baptism between Thomas's marriage in 1876 and his death in 1922.
        // That is what separates date order from the orders that tell it last.
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Sort Date], [Date], [Place]) "
                                   "VALUES ('BAPM', ?, 190306072, '', 3)"),
                    {kArthurHartwell});
        // The last row id is still the baptism's, because nothing else is inserted between the two
        // statements.
        db->Execute(QStringLiteral("INSERT INTO [Witnesses] ([Event ID], [Ind ID], [Role], [Template]) "
                                   "VALUES (?, ?, 'Godfather', '')"),
                    {int(db->GetLastInsertRowId()), kThomasHartwell});
    }

    const CEventTagCache& Tags() const { return doc.Lookups().GetEventTagCache(true); }

    // One complete set of writers around one person. The hooks set in the constructor capture
    // this, and phrases points at refs, so a Run must stay where it was built and not be copied or
    // moved.
    struct Run
    {
        Run(PersonNarrativeTest& test, int id)
            : world(CGenDoc::kText)
            , people(test.db)
            , phrases(*world.report, *test.db, CEventPhraseSettings::FromOptions(test.options, 0))
            , sentences(*world.report, *test.db, test.options, test.Tags(), phrases)
            , marriages(*world.report, *test.db, test.options, test.Tags(), phrases)
            , items(*world.report, *test.db, test.Tags())
            , narrative(*world.report, *test.db, sentences, marriages, items)
        {
            // The context needs its database, and the set of people has to be open, before
            // Individual below builds its first entry from them.
            world.context.database = test.db;
            people.Open();
            refs.language = LANG_ENGLISH_US;
            phrases.tracker = &refs;
            // People first met in a sentence get role 4. Someone loaded earlier keeps the earlier
            // role, because Individual returns the known entry and ignores the new one.
            sentences.individual = [this](int individualId) { return Individual(individualId, 4); };
            // Lets the marriage writer have tag events told by the sentence writer, which it is
            // not given in its constructor.
            marriages.writeTagEvents = [this](const QString& tag, int index, CNarrativeRefs* tracker, int relKind,
                                              unsigned flags) {
                return sentences.WriteTagEvents(tag, index, tracker, relKind, flags);
            };
            narrative.eventBits = 0x1;
            CRepIndividual* person = Individual(id, 1);
            // The parameter ?1 is used twice, so one bound id finds the families where the person
            // is either parent. Ordering by ID fixes the order of the spouses.
            for (const QVariantList& row : test.db->Query(
                     QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [Father] = ?1 OR [Mother] = ?1 "
                                    "ORDER BY [ID]"),
                     {id})) {
                // Takes the parent who is not the subject: for id 1, a row of father 1 and mother
                // 2 gives 2.
                const int spouse = row.at(0).toInt() == id ? row.at(1).toInt() : row.at(0).toInt();
                person->spouses.append(CRepSpouseLink{Individual(spouse, 2), 0, 0});
            }
            // Keeps the person's index in refs.persons, which WritePersonNarrative takes as its
            // first argument; marking therefore has to come before any telling.
            row = refs.MarkPerson(CNarrativeRefs::kPrincipal, person, -1);
            world.report->BeginParagraph(false);
        }
        // Returns one shared entry per id, or null when the id is not found. A second call gives
        // the same pointer, so what is set on it, such as the spouses, is seen by whoever asks
        // later.
        CRepIndividual* Individual(int id, int role)
        {
            if (!known.contains(id)) {
                if (!people.FindByID(id))
                    return nullptr;
                auto entry = std::make_unique<CRepIndividual>(&world.context, role);
                entry->id = id;
                entry->FormatName(&people);
                // The world takes ownership and known holds a plain pointer. That pointer stays
                // good as more entries are added, since the entries themselves do not move.
                world.entries.push_back(std::move(entry));
                known.insert(id, world.entries.back().get());
            }
            return known.value(id);
        }
        // Turns non-breaking spaces into plain ones, so that the tests can search for phrases such
        // as "2 November 1922".
        QString Text() const { return world.report->GetParagraphText().replace(QChar(0xA0), QLatin1Char(' ')); }

        // Members are built in this order and destroyed in reverse. The world comes first because
        // the writers refer to its report, and the narrative follows the three writers it is
        // given.
        RepEntryWorld world;
        CIndividualsSet people;
        CNarrativeRefs refs;
        CRepEventPhrases phrases;
        CRepEventSentences sentences;
        CMarriageWriter marriages;
        CRepPersonItems items;
        CRepPersonNarrative narrative;
        QMap<int, CRepIndividual*> known;
        int row = -1;
    };

    CRepOptionsDoc options;
};

TEST_F(PersonNarrativeTest, EventOrders)
{
    // Where each of Thomas's facts stands: his birth (1851), his marriage
    // (1876), the baptism he witnessed (1903) and his death (1922).
    struct Case {
        int order;
        const char* sequence[4];
    };
    // Order 0 tells the death before the marriage, order 1 the marriage before the death, both
    // with the witnessed baptism last; order 2 goes by date throughout.
    const Case cases[] = {
        {0, {"Thomas Hartwell was born", "on 2 November 1922", "married", "godfather"}},
        {1, {"Thomas Hartwell was born", "married", "on 2 November 1922", "godfather"}},
        {2, {"Thomas Hartwell was born", "married", "godfather", "died on 2 November 1922"}},
    };
    for (const Case& c : cases) {
        Run run(*this, kThomasHartwell);
        run.narrative.eventOrder = c.order;
        run.narrative.eventBits = 0x1;
        EXPECT_TRUE(run.narrative.WritePersonNarrative(run.row, &run.refs, 0));
        const QString text = run.Text();
        // Starting at -1 lets the first fact stand at position 0. A fact that is missing also
        // gives -1, which is not greater, so it fails the same check.
        qsizetype last = -1;
        for (const char* fact : c.sequence) {
            const qsizetype at = text.indexOf(QString::fromLatin1(fact));
            EXPECT_GT(at, last) << c.order << ": " << fact << "\n" << qPrintable(text);
            last = at;
        }
        // Every fact once; the sentence closed.
        EXPECT_EQ(text.count(QStringLiteral("2 November 1922")), 1) << qPrintable(text);
        EXPECT_TRUE(text.endsWith(QStringLiteral("[TMR.][TMR#] "))) << qPrintable(text);
    }
}

// After the basic events (birth, death, burial, marriages) the first
// further event opens a paragraph of the entry: for the entry's own
// person and a partner, not for another relation, nor when every event is
// told in date order.
TEST_F(PersonNarrativeTest, FurtherEventsOpenAParagraphAfterTheBasicOnes)
{
    // The role is passed as the last argument of WritePersonNarrative: 0 is the entry's own
    // person, 2 a partner and 3 another relation.
    struct Case {
        int order, role;
        bool paragraph;
    };
    const Case cases[] = {{0, 0, true}, {1, 0, true}, {0, 2, true}, {0, 3, false}, {2, 0, false}};
    for (const Case& c : cases) {
        Run run(*this, kThomasHartwell);
        run.narrative.eventOrder = c.order;
        run.narrative.paragraphAfterBasicEvents = true;
        EXPECT_TRUE(run.narrative.WritePersonNarrative(run.row, &run.refs, c.role));
        const QString text = run.Text();
        const QString breaks = run.world.report->GetLineBreak(2);
        const qsizetype at = text.indexOf(breaks);
        EXPECT_EQ(at >= 0, c.paragraph) << c.order << " " << c.role << "\n" << qPrintable(text);
        EXPECT_EQ(text.count(breaks), c.paragraph ? 1 : 0) << qPrintable(text);
        if (c.paragraph) {
            // The basic events' last sentence is closed before it; the
            // witnessed baptism follows it.
            EXPECT_TRUE(text.left(at).endsWith(QStringLiteral("[TMR.][TMR#]"))) << qPrintable(text);
            EXPECT_TRUE(text.mid(at + breaks.size()).contains(QStringLiteral("godfather"))) << qPrintable(text);
            EXPECT_FALSE(text.left(at).contains(QStringLiteral("godfather"))) << qPrintable(text);
        }
        // No paragraph end may stay pending after the narrative, whether or not one was written,
        // or it could break up text that follows.
        EXPECT_EQ(run.world.report->m_pendingParagraphEnd, 0);
    }
}

TEST_F(PersonNarrativeTest, ParentsOpenTheNarrativeOnce)
{
    Run run(*this, kWilliamHartwell);
    EXPECT_TRUE(run.narrative.WritePersonNarrative(run.row, &run.refs, 0));
    EXPECT_TRUE(run.Text().startsWith(QStringLiteral("William Hartwell[TMR*][TMR,] son of Thomas Hartwell[TMR*] and Eliza "
                                                     "Brook[TMR*][TMR,] was born on 3 February 1877")))
        << qPrintable(run.Text());
    EXPECT_TRUE(run.refs.persons[run.row].toldFlags & kToldParents);
    // The first telling set kToldParents, so asking for the clause again gives an empty string.
    EXPECT_EQ(run.narrative.FormatParentsClause(run.row, &run.refs, true), QString());

    Run without(*this, kWilliamHartwell);
    without.narrative.parentsMode = 0;
    EXPECT_TRUE(without.narrative.WritePersonNarrative(without.row, &without.refs, 0));
    EXPECT_TRUE(without.Text().startsWith(QStringLiteral("William Hartwell was born on 3 February 1877")))
        << qPrintable(without.Text());
    EXPECT_FALSE(without.Text().contains(QStringLiteral("son of")));
}

TEST_F(PersonNarrativeTest, OpeningStandsAloneBeforeAMarriageOrWhenNothingIsTold)
{
    // A birth names the child in [Other], so this removes William's own birth. With order 1 his
    // marriage is then the first thing told, and as it begins with its own "He", the name and
    // parents must form a closed sentence.
    db->Execute(QStringLiteral("DELETE FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ?"), {kWilliamHartwell});
    {
        Run run(*this, kWilliamHartwell);
        run.narrative.eventOrder = 1;
        EXPECT_TRUE(run.narrative.WritePersonNarrative(run.row, &run.refs, 0));
        EXPECT_TRUE(run.Text().startsWith(QStringLiteral("William Hartwell was the son of Thomas Hartwell[TMR*] and "
                                                         "Eliza Brook[TMR*][TMR.][TMR#] He married on 9 June 1902")))
            << qPrintable(run.Text());
    }
    // Clears the events he has a part in through any of the three columns. The family he heads
    // goes next, but not the one he was born into, so his parents can still be named.
    db->Execute(QStringLiteral("DELETE FROM [Events] WHERE [Primary] = ?1 OR [Spouse] = ?1 OR [Other] = ?1"),
                {kWilliamHartwell});
    db->Execute(QStringLiteral("DELETE FROM [Families] WHERE [Father] = ?"), {kWilliamHartwell});
    // Built after the deletions because the constructor reads the spouses from [Families].
    Run bare(*this, kWilliamHartwell);
    EXPECT_TRUE(bare.narrative.WritePersonNarrative(bare.row, &bare.refs, 0));
    EXPECT_EQ(bare.Text(), QStringLiteral("William Hartwell was the son of Thomas Hartwell[TMR*] and Eliza "
                                          "Brook[TMR*][TMR.][TMR#] "));
}

} // namespace
