// The relationship calculator on the family graph of a family of five
// generations with a second wife, half siblings, double first cousins and a
// cousin marriage.
#include "database/OpenDocumentFixture.h"

#include "database/FamilyGraph.h"
#include "database/Relationship.h"
#include "model/IndividualsSet.h"
#include "platform/AppServices.h"
#include "support/FiveGenerationFamily.h"

namespace {

// Calculates relationships between people of one inserted family and compares the short names, the
// sentences and the joined text with fixed expectations. The set-up fills the database, and each
// calculation then builds a new calculator on the document's one family graph, so the graph's
// state is shared while the calculators are not. The two result lists belong to the fixture and
// are overwritten by each calculation, so a test must check them before it calculates again. Most
// expected sentences are put together from display names read from the same database. The last
// test starts a second calculation from inside a running one.
class RelationshipTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the insert below it dereferences db.
        OpenDocumentTest::SetUp();
        InsertFiveGenerationFamily(*db);
    }
    // The display name the calculator uses (private parts left out).
    QString name(int id)
    {
        CIndividualsSet people(db);
        people.Open();
        // ASSERT_TRUE cannot be used in a function that returns a value, so an unknown ID is
        // recorded as a failure and the function still goes on to format a name.
        EXPECT_TRUE(people.FindByID(id));
        return people.FormatDisplayName(CIndividualsSet::kNameNoHidden, 0, QString());
    }
    // Gives its result in three places: the joined text is returned, and the short names and
    // sentences land in the fixture's lists. With flags 0 the joined text is made of sentences,
    // with kShortNames of short names; both lists are filled either way.
    QString calc(int first, int second, int flags)
    {
        CRelationship calculator(doc->FamilyGraph());
        QString result;
        calculator.CalcRelationship(result, first, second, shortNames, sentences, flags);
        // Checked after each calculation, because a graph left marked as relating would turn the
        // next calculation away with empty results.
        EXPECT_FALSE(doc->FamilyGraph().IsRelating());
        return result;
    }

    QStringList shortNames;
    QStringList sentences;
};

TEST_F(RelationshipTest, ShortNamesOfTheRoutes)
{
    struct Case
    {
        // The expected name says what first is to second, so swapping the two changes it: 1 to 8
        // is a grandfather, 12 to 1 a great grandson.
        int first;
        int second;
        // kBloodOnly drops routes through a marriage: 1 to 7 is a father-in-law with flags 0 and
        // gives an empty list with the flag, while the half brother 3 to 6 stays.
        int flags;
        QStringList shortNames;
    } cases[] = {
        {1, 8, 0, {QStringLiteral("grandfather")}},
        {12, 1, 0, {QStringLiteral("great grandson")}},
        {3, 4, 0, {QStringLiteral("brother")}},
        {3, 6, 0, {QStringLiteral("half brother")}},
        {4, 3, 0, {QStringLiteral("sister")}},
        {15, 4, 0, {QStringLiteral("great grandnephew")}},
        {3, 20, 0, {QStringLiteral("second great granduncle")}},
        {12, 10, 0, {QStringLiteral("first cousin once removed")}},
        {12, 14, 0, {QStringLiteral("second cousin")}},
        {8, 20, 0, {QStringLiteral("first cousin three times removed")}},
        {22, 12, 0, {QStringLiteral("half first cousin once removed")}},
        {1, 7, 0, {QStringLiteral("father-in-law")}},
        {7, 1, 0, {QStringLiteral("daughter-in-law")}},
        {2, 5, 0, {QStringLiteral("wife of husband")}},
        {3, 7, 0, {QStringLiteral("husband")}},
        {3, 3, 0, {QStringLiteral("Same person")}},
        {38, 39, 0, {QStringLiteral("first cousin"), QStringLiteral("first cousin")}},
        {1, 7, CRelationship::kBloodOnly, {}},
        {3, 7, CRelationship::kBloodOnly, {}},
        {3, 6, CRelationship::kBloodOnly, {QStringLiteral("half brother")}},
        {38, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 to %2, flags %3").arg(c.first).arg(c.second).arg(c.flags).toStdString());
        calc(c.first, c.second, c.flags);
        EXPECT_EQ(shortNames, c.shortNames);
        // The two lists run in parallel, one sentence for each short name, and are both empty when
        // no route is found.
        EXPECT_EQ(sentences.size(), shortNames.size());
    }
}

TEST_F(RelationshipTest, Sentences)
{
    struct Case
    {
        // The sentence names the shared ancestors and both distances to them. For 12 to 10 these
        // are three generations (great grandson) and two (grandparents); the shorter one less one
        // gives first cousin, the difference of one gives once removed. Half relations name a
        // single ancestor, as 3 to 6 does.
        int first;
        int second;
        QString sentence;
    } cases[] = {
        {3, 4, name(3) + " is the son of " + name(1) + " and " + name(2) + ", the parents of " + name(4)},
        {3, 6, name(3) + " is the son of " + name(1) + ", the father of " + name(6)},
        {1, 8, name(1) + " is the grandfather of " + name(8)},
        {22, 12, name(22) + " is the grandson of " + name(1) + ", the great grandfather of " + name(12)},
        {12, 10, name(12) + " is the great grandson of " + name(1) + " and " + name(2) + ", the grandparents of " + name(10)},
        {2, 5, name(2) + " is the wife of " + name(1) + ", the husband of " + name(5)},
        {1, 7, name(1) + " is the father of " + name(3) + ", the husband of " + name(7)},
        {7, 1, name(7) + " is the wife of " + name(3) + ", the son of " + name(1)},
        {3, 7, name(3) + " is the husband of " + name(7)},
        {3, 3, name(3) + " and " + name(3) + " are the same person."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 to %2").arg(c.first).arg(c.second).toStdString());
        const QString joined = calc(c.first, c.second, 0);
        // Has to stop the test on failure, because front() on an empty list is undefined.
        ASSERT_EQ(sentences.size(), 1);
        EXPECT_EQ(sentences.front(), c.sentence);
        EXPECT_EQ(joined, c.sentence);
    }
}

TEST_F(RelationshipTest, DoubleFirstCousinsHaveTwoEntries)
{
    // Equal short names stay apart here because their sentences name different couples, 30 and 31
    // against 34 and 35.
    EXPECT_EQ(calc(38, 39, CRelationship::kShortNames), QStringLiteral("first cousin / first cousin"));
    ASSERT_EQ(sentences.size(), 2);
    EXPECT_EQ(sentences[0], name(38) + " is the grandson of " + name(30) + " and " + name(31) + ", the grandparents of " + name(39));
    EXPECT_EQ(sentences[1], name(38) + " is the grandson of " + name(34) + " and " + name(35) + ", the grandparents of " + name(39));
    EXPECT_EQ(calc(38, 39, 0), sentences[0] + " and " + sentences[1]);
}

TEST_F(RelationshipTest, EqualRoutesMergeWithARepeatWord)
{
    // Noah descends from Adam through his father Seth and his mother Lea.
    EXPECT_EQ(calc(40, 1, CRelationship::kShortNames), QStringLiteral("twice great grandson"));
    // The merge changes the list itself as well as the joined text. Both routes give the same
    // sentence, since it names just the descendant and the ancestor, so they count as equal
    // entries.
    EXPECT_EQ(shortNames, QStringList({QStringLiteral("twice great grandson")}));
    // The repeat word goes into the short name; the sentence is given once, without it.
    EXPECT_EQ(calc(40, 1, 0), name(40) + " is the great grandson of " + name(1));
    EXPECT_EQ(sentences.size(), 1);
}

TEST_F(RelationshipTest, NothingFoundAndUnknownPeople)
{
    EXPECT_EQ(calc(38, 1, 0), QStringLiteral("No relationship was found."));
    EXPECT_EQ(calc(38, 1, CRelationship::kShortNames), QStringLiteral("No relationship was found"));
    EXPECT_TRUE(shortNames.isEmpty());
    // An unknown ID gives an empty text, not the "No relationship" message that two known but
    // unrelated people get.
    EXPECT_EQ(calc(1, 999, 0), QString());
    EXPECT_TRUE(shortNames.isEmpty());
    EXPECT_TRUE(sentences.isEmpty());
}

TEST_F(RelationshipTest, JoiningMergesOnlyEntriesEqualInBoth)
{
    // Paired by index with the texts below: entries 0, 1 and 5 are uncle with A, entries 4 and 6
    // uncle with B, entries 2 and 3 husband with H. Entry 5 shows that equal entries need not be
    // neighbours.
    QStringList names = {QStringLiteral("uncle"), QStringLiteral("uncle"), QStringLiteral("husband"),
        QStringLiteral("husband"), QStringLiteral("uncle"), QStringLiteral("uncle"), QStringLiteral("uncle")};
    QStringList texts = {QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("H"), QStringLiteral("H"),
        QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("B")};
    QString joined;
    CRelationship::JoinRelationshipPhrases(joined, names, texts, CRelationship::kShortNames);
    EXPECT_EQ(joined, QStringLiteral("three times uncle / husband / twice uncle"));
    // Merged entries keep the order of their first appearance. The two husband entries become one
    // without a repeat word, unlike the uncles.
    EXPECT_EQ(names, QStringList({QStringLiteral("three times uncle"), QStringLiteral("husband"),
                         QStringLiteral("twice uncle")}));
    EXPECT_EQ(texts, QStringList({QStringLiteral("A"), QStringLiteral("H"), QStringLiteral("B")}));
}

TEST_F(RelationshipTest, ALoopInTheAncestryEndsTheWalk)
{
    // John is recorded as a child of his own grandson Peter.
    db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (3, 105, 256)"));
    calc(12, 10, 0);
    // Asks just that the ordinary route is among the results, so further routes through the loop
    // do not fail the test. Reaching this line at all shows that the walk ended.
    EXPECT_TRUE(shortNames.contains(QStringLiteral("first cousin once removed")));
}

TEST_F(RelationshipTest, ASecondCalculationOnTheGraphWaitsItsTurn)
{
    // A calculation asked while another runs (from a pumped message, by any
    // caller) gets nothing and leaves the first one's state alone.
    ASSERT_TRUE(doc->FamilyGraph().BuildFamilyGraph(0, true));
    doc->InvalidateCaches(CTamrixDoc::kInvalidateGraph);
    // This setting is static and outlives the document, so it is set back with -1 after the
    // calculation.
    CFamilyGraph::SetPumpInterval(0);
    bool asked = false;
    bool relatingMeanwhile = false;
    // Starts as true and can only be lowered inside the pump, so it proves something only together
    // with asked.
    bool marksKept = true;
    // A mark no walk uses, on every node the graph holds so far: the second
    // calculation must not clear the first one's marks.
    constexpr quint32 kProbe = 0x40000000;
    AppServices::installPump([&] {
        if (!asked) {
            // Set before the inner calculation, so that a pump call made from within it cannot
            // start another one.
            asked = true;
            relatingMeanwhile = doc->FamilyGraph().IsRelating();
            doc->FamilyGraph().ForEachIndividual([](CIndividualNode& node) { node.m_WalkMarks |= kProbe; });
            CRelationship other(doc->FamilyGraph());
            // The stale entries show that a refused calculation empties its outputs instead of
            // leaving them untouched.
            QStringList a{QStringLiteral("stale")}, b{QStringLiteral("stale")};
            QString inner = QStringLiteral("stale");
            other.CalcRelationship(inner, 3, 4, a, b, 0);
            EXPECT_TRUE(inner.isEmpty());
            EXPECT_TRUE(a.isEmpty());
            EXPECT_TRUE(b.isEmpty());
            doc->FamilyGraph().ForEachIndividual([&](CIndividualNode& node) {
                // One node without the probe bit turns the result false for good. The bit is then
                // removed by itself, which leaves the outer walk's own marks as they were.
                marksKept = marksKept && (node.m_WalkMarks & kProbe);
                node.m_WalkMarks &= ~kProbe;
            });
        }
        return 0;
    });
    CRelationship calculator(doc->FamilyGraph());
    QString result;
    calculator.CalcRelationship(result, 3, 4, shortNames, sentences, CRelationship::kShortNames);
    // The pump holds references to locals of this test, so it has to be removed before they go out
    // of scope.
    AppServices::installPump({});
    CFamilyGraph::SetPumpInterval(-1);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(relatingMeanwhile);
    EXPECT_TRUE(marksKept);
    EXPECT_EQ(result, QStringLiteral("brother"));
    EXPECT_FALSE(doc->FamilyGraph().IsRelating());
    // The graph is free again: the next calculation runs.
    EXPECT_EQ(calc(4, 3, CRelationship::kShortNames), QStringLiteral("sister"));
}

} // namespace
