// The citation picker's filters without its window: the text filter a name
// filter gives, the row test, and the count condition on the citations of a
// cited data item, the last item read included.
#include "sources/CitationPickFilter.h"

#include "model/CitationsSet.h"
#include "model/DataItems.h"
#include "model/EventsSet.h"
#include "model/FamilyDbFixture.h"
#include "model/PersonRows.h"

#include <gtest/gtest.h>

namespace {

// Checks the picker's filtering against four citations of two people, entered by SetUp through
// Cite. A test sets fields of a CitationPickFilter in a small function handed to Filter, which
// runs FilterCitations over the database and returns the IDs that pass. The lists are compared as
// ordered QLists, so the order of the result counts as well as its content. The derivation of a
// text filter from typed text is tested on its own, without a database.
class CitationPickFilterTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        ann = AddPersonWithName(db, QStringLiteral("Ann /Berry/"), 1, QStringLiteral("F"));
        bob = AddPersonWithName(db, QStringLiteral("Bob /Cole/"), 1, QStringLiteral("M"));
        db->Execute(QStringLiteral("INSERT INTO [Sources] ([Name]) VALUES ('Register')"));
        reg = int(db->GetLastInsertRowId());
        db->Execute(QStringLiteral("INSERT INTO [Sources] ([Name]) VALUES ('Census')"));
        census = int(db->GetLastInsertRowId());
        // Ann: her individual item twice, her sex once; Bob: his individual
        // item once (the last item in IndItem order).
        annTwice1 = Cite(kItemIndividual, ann, ann, reg);
        annTwice2 = Cite(kItemIndividual, ann, ann, census);
        annOnce = Cite(kItemIndividual + 1, ann, ann, reg);
        bobOnce = Cite(kItemIndividual, bob, bob, census);
    }
    // Code and ref together name the cited data item, so two calls with the same pair put two
    // citations in one group for the count condition. AddCitation takes the individual before the
    // ref, the reverse of the order here.
    int Cite(int code, int ref, int individual, int source)
    {
        CCitationsSet citations(db);
        return citations.AddCitation(code, individual, 0, 0, 0, 0, 0, ref, source);
    }
    // A plain function pointer accepts only lambdas that capture nothing, so the fixture is passed
    // in as the second argument to give them the IDs.
    QList<int> Filter(void (*set)(CitationPickFilter&, CitationPickFilterTest&))
    {
        CitationPickFilter filter;
        set(filter, *this);
        return FilterCitations(*db, filter);
    }

public:
    // Public because the lambdas sit in classes derived from this one, and C++ does not let those
    // reach protected members through a reference to the base.
    int ann = 0, bob = 0, reg = 0, census = 0;
    int annTwice1 = 0, annTwice2 = 0, annOnce = 0, bobOnce = 0;
};

} // namespace

TEST(CitationTextFilterTest, AnAsteriskInFrontSearchesAnywhere)
{
    // The text ends at the first asterisk after its beginning: "*Berry*x" gives "Berry" found
    // anywhere, "A*n" gives "A" as a prefix. Empty input still counts as a prefix, a lone asterisk
    // does not.
    const struct
    {
        const char* typed;
        const char* text;
        bool prefix;
    } cases[] = {{"*Berry", "Berry", false}, {"*Berry*x", "Berry", false}, {"Ann*", "Ann", true},
        {"Ann", "Ann", true}, {"A*n", "A", true}, {"", "", true}, {"*", "", false}};
    for (const auto& c : cases) {
        const CitationTextFilter derived = DeriveCitationTextFilter(QString::fromLatin1(c.typed));
        EXPECT_EQ(derived.text, QString::fromLatin1(c.text)) << c.typed;
        EXPECT_EQ(derived.prefix, c.prefix) << c.typed;
    }
}

TEST_F(CitationPickFilterTest, TheRowTestNarrowsByEachFilter)
{
    EXPECT_EQ(Filter([](CitationPickFilter&, CitationPickFilterTest&) {}).size(), 4);
    EXPECT_EQ(Filter([](CitationPickFilter& f, CitationPickFilterTest& t) { f.idFilter = QString::number(t.annOnce); }),
        (QList<int>{annOnce}));
    EXPECT_EQ(Filter([](CitationPickFilter& f, CitationPickFilterTest& t) { f.individual = t.bob; }),
        (QList<int>{bobOnce}));
    EXPECT_EQ(Filter([](CitationPickFilter& f, CitationPickFilterTest& t) { f.source = t.census; }),
        (QList<int>{annTwice2, bobOnce}));
    // Position k of the kind choice is data item k - 1.
    EXPECT_EQ(Filter([](CitationPickFilter& f, CitationPickFilterTest&) { f.kindChoice = kItemIndividual + 2; }),
        (QList<int>{annOnce}));
    // "*word" finds the word anywhere in the describing text; "word" at its
    // beginning only.
    CCitationsSet citation(db);
    ASSERT_TRUE(citation.OpenChecked() && citation.FindByID(bobOnce));
    const QString shown = citation.GetDisplayName();
    // Without the surname in the text, the "*Cole" check below would prove nothing.
    ASSERT_TRUE(shown.contains(QStringLiteral("Cole"))) << shown.toStdString();
    EXPECT_EQ(Filter([](CitationPickFilter& f, CitationPickFilterTest&) { f.nameFilter = QStringLiteral("*Cole"); }),
        (QList<int>{bobOnce}));
    const QString start = shown.left(3);
    CitationPickFilter prefix;
    prefix.nameFilter = start + QLatin1Char('*');
    EXPECT_TRUE(FilterCitations(*db, prefix).contains(bobOnce));
    prefix.nameFilter = QStringLiteral("Cole*");
    // Compares two answers instead of expecting one, so the check holds whether or not the
    // describing text begins with the surname.
    EXPECT_EQ(shown.startsWith(QStringLiteral("Cole")), FilterCitations(*db, prefix).contains(bobOnce));
}

TEST_F(CitationPickFilterTest, TheLevelChoiceCountsDownFromFive)
{
    // Ann's individual item is cited at level 5, Bob's at 1.
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [Surety] = 5 WHERE [ID] = ?"), {ann});
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [Surety] = 1 WHERE [ID] = ?"), {bob});
    CCitationsSet citation(db);
    ASSERT_TRUE(citation.OpenChecked() && citation.FindByID(annTwice1));
    ASSERT_EQ(citation.GetDataItemLevel(), 5);
    // Choice k stands for level 6 - k: choice 1 is level 5, choice 5 is level 1, and 0 does not
    // filter. Ann's sex citation is missing here because her [Surety] is not the level of that
    // item.
    EXPECT_EQ(Filter([](CitationPickFilter& f, CitationPickFilterTest&) { f.levelChoice = 1; }),
        (QList<int>{annTwice1, annTwice2}));
    EXPECT_EQ(Filter([](CitationPickFilter& f, CitationPickFilterTest&) { f.levelChoice = 5; }),
        (QList<int>{bobOnce}));
    EXPECT_EQ(Filter([](CitationPickFilter& f, CitationPickFilterTest&) { f.levelChoice = 0; }).size(), 4);
}

TEST_F(CitationPickFilterTest, TheCountConditionAppliesToEveryItemTheLastIncluded)
{
    EXPECT_EQ(Filter([](CitationPickFilter& f, CitationPickFilterTest&) { f.countCondition = QStringLiteral(">1"); }),
        (QList<int>{annTwice1, annTwice2}));
    EXPECT_EQ(Filter([](CitationPickFilter& f, CitationPickFilterTest&) { f.countCondition = QStringLiteral("1"); }),
        (QList<int>{annOnce, bobOnce}));
    // The group counts all its citations, also those the row test drops.
    EXPECT_EQ(Filter([](CitationPickFilter& f, CitationPickFilterTest& t) {
        // Ann's individual item has two citations, of which the source filter leaves one. Counting
        // after the row test would give 1 and an empty list.
        f.countCondition = QStringLiteral(">1");
        f.source = t.census;
    }),
        (QList<int>{annTwice2}));
}
