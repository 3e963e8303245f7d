// The relationship calculator on a family of five generations with a second
// wife, half siblings, double first cousins and a cousin marriage.
#include "database/OpenDocumentFixture.h"

#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyGraph.h"
#include "model/IndividualsSet.h"
#include "platform/AppServices.h"

namespace {

// Checks how the routes between two people are turned into words, by running the calculator over
// rows written straight into an open document's database. SetUp fills the tables and points the
// shared options at the document, so it has to finish before a test asks for a name or a
// calculation. The calc helper returns the joined text and leaves the separate entries in the
// fixture's two lists, which then describe the latest call. Joining is also tested alone on
// hand-made lists, and one test re-enters a calculation that is still running.
class RelationshipTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the rows below are written through db and the options
        // take doc.
        OpenDocumentTest::SetUp();
        // Adam x Eve (101): John, Mary. Adam x Lilith (102): Abel.
        // John x Jane (103): Peter. Mary x Paul (104): Anna.
        // Peter x Rose (105): Luke. Anna x Mark (106): Ruth.
        // Luke x Sara (107): Tim. Ruth x Otto (108): Ida. Ida x Max (109): Leo.
        // Abel x Zilla (110): Enos.
        // Two brothers marry two sisters: Ben and Dan (of Carl x Dora, 120)
        // marry Fay and Gail (of Hugo x Iris, 121): Jack (122) and Kate (123).
        // John's son Seth and Mary's daughter Lea, cousins, have Noah (130).
        const char* people[][3] = {{"1", "Adam /Stone/", "M"}, {"2", "Eve /Hill/", "F"}, {"3", "John /Stone/", "M"},
            {"4", "Mary /Stone/", "F"}, {"5", "Lilith /Moon/", "F"}, {"6", "Abel /Stone/", "M"},
            {"7", "Jane /Fox/", "F"}, {"8", "Peter /Stone/", "M"}, {"9", "Paul /Reed/", "M"},
            {"10", "Anna /Reed/", "F"}, {"11", "Rose /Bay/", "F"}, {"12", "Luke /Stone/", "M"},
            {"13", "Mark /Ash/", "M"}, {"14", "Ruth /Ash/", "F"}, {"15", "Tim /Stone/", "M"}, {"16", "Sara /Ray/", "F"},
            {"17", "Otto /Elm/", "M"}, {"18", "Ida /Elm/", "F"}, {"19", "Max /Oak/", "M"}, {"20", "Leo /Oak/", "M"},
            {"21", "Zilla /Dew/", "F"}, {"22", "Enos /Stone/", "M"}, {"30", "Carl /Gray/", "M"},
            {"31", "Dora /Gray/", "F"}, {"32", "Ben /Gray/", "M"}, {"33", "Dan /Gray/", "M"},
            {"34", "Hugo /Vale/", "M"}, {"35", "Iris /Vale/", "F"}, {"36", "Fay /Vale/", "F"},
            {"37", "Gail /Vale/", "F"}, {"38", "Jack /Gray/", "M"}, {"39", "Kate /Gray/", "F"},
            {"40", "Noah /Stone/", "M"}, {"41", "Seth /Stone/", "M"}, {"42", "Lea /Reed/", "F"}};
        for (const auto& p : people) {
            db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Sex]) VALUES (?, ?, ?)"),
                {QString::fromLatin1(p[0]).toInt(), QString::fromLatin1(p[1]), QString::fromLatin1(p[2])});
        }
        // Each row is family, father, mother, with the man first whichever way round the couple is
        // named above. People 30 to 39 marry only among themselves and have no link to Adam's
        // tree; the tests for "no relationship" rely on that gap.
        const int families[][3] = {{101, 1, 2}, {102, 1, 5}, {103, 3, 7}, {104, 9, 4}, {105, 8, 11}, {106, 13, 10},
            {107, 12, 16}, {108, 17, 14}, {109, 19, 18}, {110, 6, 21}, {120, 30, 31}, {121, 34, 35}, {122, 32, 36},
            {123, 33, 37}, {130, 41, 42}};
        for (const auto& f : families) {
            // The date keeps the year in units of 100000, so the family id shifts the year: family
            // 101 gets 180001012 + 10100000 = 190101012, year 1901, and family 130 gets 1930.
            db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother], [Marriage Date]) "
                                       "VALUES (?, ?, ?, ?)"),
                {f[0], f[1], f[2], 180001012 + f[0] * 100000});
            db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (?, ?)"),
                {f[1], f[0]});
            db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (?, ?)"),
                {f[2], f[0]});
        }
        // Each row is child, family. Seth (41) hangs under 103 and Lea (42) under 104, so their
        // son Noah reaches family 101 through both parents.
        const int children[][2] = {{3, 101}, {4, 101}, {6, 102}, {8, 103}, {10, 104}, {12, 105}, {14, 106},
            {15, 107}, {18, 108}, {20, 109}, {22, 110}, {32, 120}, {33, 120}, {36, 121}, {37, 121}, {38, 122},
            {39, 123}, {40, 130}, {41, 103}, {42, 104}};
        for (const auto& c : children) {
            db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) "
                                       "VALUES (?, ?, 256)"),
                {c[0], c[1]});
        }
        options.m_pDatabaseDoc = doc.get();
    }
    // The display name the calculator uses (private parts left out).
    QString name(int id)
    {
        // Expected sentences are built with the same formatter, so a comparison tests the wording
        // around the names and not how a name is written. It reads the database, so it works only
        // once the people are inserted.
        CIndividualsSet people(db);
        people.Open();
        EXPECT_TRUE(people.FindByID(id));
        return people.FormatDisplayName(CIndividualsSet::kNameNoHidden, 0, QString());
    }
    QString calc(int first, int second, int flags)
    {
        // The chart starts without options and gets them only as an argument. The checks after the
        // call make sure that it is idle again and has not kept the pointer.
        CGenChartDoc chart(doc.get(), nullptr);
        QString result;
        chart.CalcRelationship(result, &options, first, second, shortNames, sentences, flags);
        EXPECT_FALSE(chart.IsBusy());
        EXPECT_EQ(chart.GetOptions(), nullptr);
        return result;
    }

    // Entry i of shortNames and entry i of sentences describe the same route. Both lists are
    // overwritten by calc, so read them before the next call.
    CChartOptionsDoc options;
    QStringList shortNames;
    QStringList sentences;
};

TEST_F(RelationshipTest, ShortNamesOfTheRoutes)
{
    // The words say what the first person is to the second, so 3 to 4 is "brother" and 4 to 3
    // "sister". Cousins follow from the steps up to the shared ancestors: Peter (8) is 2 below
    // Adam and Leo (20) is 5, the shorter side gives "first" and the difference of 3 gives "three
    // times removed". Enos and Luke share Adam but not Eve, hence "half".
    struct Case
    {
        int first;
        int second;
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
        {1, 7, CGenChartDoc::kBloodOnly, {}},
        {3, 7, CGenChartDoc::kBloodOnly, {}},
        {3, 6, CGenChartDoc::kBloodOnly, {QStringLiteral("half brother")}},
        {38, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 to %2, flags %3").arg(c.first).arg(c.second).arg(c.flags).toStdString());
        calc(c.first, c.second, c.flags);
        // Cases expecting an empty list come after cases that filled it, so this also shows that
        // old entries are cleared.
        EXPECT_EQ(shortNames, c.shortNames);
        EXPECT_EQ(sentences.size(), shortNames.size());
    }
}

TEST_F(RelationshipTest, Sentences)
{
    // The shared ancestors are named as a couple only when both people descend from both: John and
    // Mary meet in Adam and Eve, John and Abel in Adam alone. A direct line such as 1 to 8 has no
    // middle person to name.
    struct Case
    {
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
        // This must stop the test on a wrong count, since front() on an empty list is undefined.
        // With a single entry the joined text is that entry unchanged.
        ASSERT_EQ(sentences.size(), 1);
        EXPECT_EQ(sentences.front(), c.sentence);
        EXPECT_EQ(joined, c.sentence);
    }
}

TEST_F(RelationshipTest, DoubleFirstCousinsHaveTwoEntries)
{
    // Jack and Kate are cousins through Carl and Dora and again through Hugo and Iris. The short
    // names are equal but the sentences name different grandparents, so the entries stay apart.
    // Short names are joined with a slash, sentences with "and".
    EXPECT_EQ(calc(38, 39, CGenChartDoc::kShortNames), QStringLiteral("first cousin / first cousin"));
    ASSERT_EQ(sentences.size(), 2);
    EXPECT_EQ(sentences[0], name(38) + " is the grandson of " + name(30) + " and " + name(31) + ", the grandparents of " + name(39));
    EXPECT_EQ(sentences[1], name(38) + " is the grandson of " + name(34) + " and " + name(35) + ", the grandparents of " + name(39));
    EXPECT_EQ(calc(38, 39, 0), sentences[0] + " and " + sentences[1]);
}

TEST_F(RelationshipTest, EqualRoutesMergeWithARepeatWord)
{
    // Noah descends from Adam through his father Seth and his mother Lea.
    EXPECT_EQ(calc(40, 1, CGenChartDoc::kShortNames), QStringLiteral("twice great grandson"));
    // Both routes are three steps long and give the same name and the same sentence, so they
    // collapse into one entry. The repeat word goes into the short name only; the sentence stays
    // as it is.
    EXPECT_EQ(shortNames, QStringList({QStringLiteral("twice great grandson")}));
    EXPECT_EQ(calc(40, 1, 0), name(40) + " is the great grandson of " + name(1));
    EXPECT_EQ(sentences.size(), 1);
}

TEST_F(RelationshipTest, NothingFoundAndUnknownPeople)
{
    // The message appears only in the joined text, with a full stop in sentence form and without
    // one in short form; the lists stay empty. An unknown id gives an empty text instead of the
    // message.
    EXPECT_EQ(calc(38, 1, 0), QStringLiteral("No relationship was found."));
    EXPECT_EQ(calc(38, 1, CGenChartDoc::kShortNames), QStringLiteral("No relationship was found"));
    EXPECT_TRUE(shortNames.isEmpty());
    EXPECT_EQ(calc(1, 999, 0), QString());
    EXPECT_TRUE(shortNames.isEmpty());
    EXPECT_TRUE(sentences.isEmpty());
}

TEST_F(RelationshipTest, JoiningMergesOnlyEntriesEqualInBoth)
{
    CGenChartDoc chart(doc.get(), &options);
    // Paired by position, "uncle" with A stands at 0, 1 and 5, "uncle" with B at 4 and 6, and
    // "husband" with H at 2 and 3. Equal pairs merge even when not adjacent, keep the order of
    // their first appearance, and "husband" takes no repeat word. Both lists are rewritten in
    // place.
    QStringList names = {QStringLiteral("uncle"), QStringLiteral("uncle"), QStringLiteral("husband"),
        QStringLiteral("husband"), QStringLiteral("uncle"), QStringLiteral("uncle"), QStringLiteral("uncle")};
    QStringList texts = {QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("H"), QStringLiteral("H"),
        QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("B")};
    QString joined;
    chart.JoinRelationshipPhrases(joined, names, texts, CGenChartDoc::kShortNames);
    EXPECT_EQ(joined, QStringLiteral("three times uncle / husband / twice uncle"));
    EXPECT_EQ(names, QStringList({QStringLiteral("three times uncle"), QStringLiteral("husband"),
                         QStringLiteral("twice uncle")}));
    EXPECT_EQ(texts, QStringList({QStringLiteral("A"), QStringLiteral("H"), QStringLiteral("B")}));
}

TEST_F(RelationshipTest, ALoopInTheAncestryEndsTheWalk)
{
    // John is recorded as a child of his own grandson Peter.
    db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (3, 105, 256)"));
    // Family 105 is Peter's and Peter is John's child, so climbing from either leads back to
    // himself. The loop may add routes, so the check only asks that the ordinary one through Adam
    // is among them.
    calc(12, 10, 0);
    EXPECT_TRUE(shortNames.contains(QStringLiteral("first cousin once removed")));
}

TEST_F(RelationshipTest, ABusyChartIsNotUsed)
{
    CGenChartDoc chart(doc.get(), &options);
    QString result;
    // A calculation that asks again while it runs (from a pumped message)
    // gets nothing and leaves the first one's state alone.
    ASSERT_TRUE(doc->FamilyGraph().BuildFamilyGraph(0, true));
    // Dropping the graph after a successful build forces the calculation below to build it again,
    // and the interval of 0 lets the pump run even for so small a family.
    doc->InvalidateCaches(CTamrixDoc::kInvalidateGraph);
    CFamilyGraph::SetPumpInterval(0);
    bool asked = false;
    AppServices::installPump([&] {
        if (!asked) {
            // Set before the inner call, so that a pump run from inside it cannot ask again. The
            // inner call asks for the same pair, which does have an answer, so empty results mean
            // it was turned away.
            asked = true;
            QStringList a, b;
            QString inner;
            chart.CalcRelationship(inner, &options, 3, 4, a, b, 0);
            EXPECT_TRUE(inner.isEmpty());
            EXPECT_TRUE(a.isEmpty());
        }
        return 0;
    });
    chart.CalcRelationship(result, &options, 3, 4, shortNames, sentences, CGenChartDoc::kShortNames);
    // The callback holds references to this test's locals and must be removed before they go out
    // of scope.
    AppServices::installPump({});
    CFamilyGraph::SetPumpInterval(-1);
    // Without this the test would pass even if the pump had never run.
    EXPECT_TRUE(asked);
    EXPECT_EQ(result, QStringLiteral("brother"));
    EXPECT_FALSE(chart.IsBusy());
    EXPECT_EQ(chart.GetOptions(), &options);
}

} // namespace
