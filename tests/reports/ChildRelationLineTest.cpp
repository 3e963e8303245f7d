// The line before a group of children: the relation, the parents' names,
// the family's citations once, shared facts, and the closing codes.
#include "reports/ChildRelationLine.h"

#include "reports/GenRepDoc.h"

#include "foundation/StringLoader.h"
#include "reportdefs/RepOptionsDoc.h"

#include <gtest/gtest.h>

namespace {

// Fills plainName as the full name, "John Smith", or just the given name when there is no surname,
// so no stray blank trails it. Living and unmarried are left at their defaults, and a test that
// needs them sets them on the result.
RelationLineParent LineParent(int id, int sex, const QString& given, const QString& surname, const QString& reference)
{
    RelationLineParent parent;
    parent.id = id;
    parent.sex = sex;
    parent.givenName = given;
    parent.surname = surname;
    parent.plainName = surname.isEmpty() ? given : given + QLatin1Char(' ') + surname;
    parent.indexReference = reference;
    return parent;
}

struct LineWorld {
    explicit LineWorld(int format = CGenDoc::kText)
    {
        // ASSERT_TRUE cannot be used in a constructor because it returns from the function, so a
        // failed load is recorded and the test goes on.
        EXPECT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
        report = std::make_unique<CGenRepDoc>();
        report->SetupFromOptions(std::make_unique<CRepOptionsDoc>(), format);
        line = std::make_unique<CChildRelationLine>(*report);
        // The family number shows up between the citation marks, family 10 as "[TMR+]10;[TMR-]",
        // so an expected line shows both where the citations go and whose they are.
        line->familyCitations = [](int family) { return QStringLiteral("[TMR+]%1;[TMR-]").arg(family); };
        // York comes with a trailing comma and blank, Leeds without. The expected sentences read
        // "in York and died in Leeds", so the line has to cut that ending itself.
        line->placePhrase = [](int place) { return place == 7 ? QStringLiteral("York, ") : QStringLiteral("Leeds"); };
    }
    // Declared before line, which is built from a reference to it: members are destroyed in
    // reverse order, so the line goes first.
    std::unique_ptr<CGenRepDoc> report;
    std::unique_ptr<CChildRelationLine> line;
};

} // namespace

TEST(ChildRelationLine, LinesOfTheParts)
{
    const RelationLineParent john = LineParent(1, 0, QStringLiteral("John"), QStringLiteral("Smith"), QStringLiteral("(1)"));
    const RelationLineParent mary = LineParent(2, 1, QStringLiteral("Mary"), QStringLiteral("Brown"), QStringLiteral("(2)"));
    // Clearing the surname alone is not enough, because LineParent has already joined it into
    // plainName.
    RelationLineParent nameless = mary;
    nameless.surname.clear();
    nameless.plainName = QStringLiteral("Mary");
    RelationLineParent unmarried = mary;
    unmarried.unmarried = true;
    struct Case {
        const char* what;
        RelationLineParent principal, spouse;
        int count, ordinal, spouses, relation, family;
        unsigned clauseFlags;
        const char* expected;
    };
    // The relation holds one hex digit for each parent: 0x11 makes the children adopted by both,
    // 0x30 leaves John's digit 0 and gives Mary a 3, "step child". Family 0 prints no citations.
    // The ordinal is worded only when there are several spouses, "his second wife", and one child
    // turns "were" into "was".
    const Case cases[] = {
        {"a man, one wife, birth children", john, mary, 3, 1, 1, 0, 10, 0x2,
            "The children of John(1) and Mary(2)[TMR+]10;[TMR-] (Brown) Smith[TMR*] were[TMR*][TMR:][TMR#]"},
        {"one birth child", john, mary, 1, 1, 1, 0, 10, 0x2,
            "John(1) and Mary(2)[TMR+]10;[TMR-] (Brown) Smith[TMR*] was[TMR*][TMR:][TMR#]"},
        {"a wife without surname", john, nameless, 2, 1, 1, 0, 0, 0x2,
            "The children of John(1) and Mary(2) [-?-] Smith[TMR*] were[TMR*][TMR:][TMR#]"},
        {"a man with two wives", john, mary, 2, 2, 2, 0, 10, 0x2,
            "The children of John Smith(1) and his second wife, Mary Brown[TMR*][TMR+]10;[TMR-][TMR,] were[TMR*][TMR:][TMR#]"},
        {"a woman as principal", mary, john, 2, 1, 1, 0, 0, 0x2,
            "The children of Mary Brown(2) and John Smith(1)[TMR*] were[TMR*][TMR:][TMR#]"},
        {"heading first, one spouse: no ordinal", mary, john, 2, 1, 1, 0, 0, 0x100,
            "Children of Mary Brown(2) and her husband, John Smith(1)[TMR*][TMR,] were[TMR*][TMR:][TMR#]"},
        {"adopted by both", john, mary, 2, 1, 1, 0x11, 0, 0x2,
            "The adopted children of John(1) and Mary(2) (Brown) Smith[TMR*] were[TMR*][TMR:][TMR#]"},
        {"a stepchild of one parent", john, mary, 1, 1, 1, 0x30, 0, 0x2,
            "The child of John Smith(1) and step child of Mary Brown(2)[TMR*][TMR*][TMR:][TMR#]"},
        {"an unmarried couple", john, unmarried, 1, 1, 1, 0, 0, 0x2,
            "John Smith(1) and Mary Brown(2)[TMR*] was[TMR*][TMR:][TMR#]"},
    };
    for (const Case& c : cases) {
        // A new world for each case, because the line remembers the families it has cited: family
        // 10 is used by three cases, and a shared line would print its citations only in the
        // first.
        LineWorld world;
        world.line->clauseFlags = c.clauseFlags;
        RelationLineGroup group;
        group.childCount = c.count;
        group.spouseOrdinal = c.ordinal;
        group.spouseCount = c.spouses;
        group.relation = c.relation;
        group.familyId = c.family;
        EXPECT_EQ(world.line->FormatRelationLine(c.principal, c.spouse, group).toStdString(), std::string(c.expected) + "\n\\line ") << c.what;
    }
}

TEST(ChildRelationLine, OneParentKnown)
{
    const RelationLineParent john = LineParent(1, 0, QStringLiteral("John"), QStringLiteral("Smith"), QStringLiteral("(1)"));
    // A parent left at its defaults stands for an unknown one. The line then names John alone,
    // with his full name, and the citations follow him.
    const RelationLineParent nobody;
    LineWorld world;
    world.line->clauseFlags = 0x1;
    RelationLineGroup group;
    group.childCount = 2;
    group.familyId = 10;
    EXPECT_EQ(world.line->FormatRelationLine(john, nobody, group).toStdString(),
        "Children of John Smith(1)[TMR*][TMR+]10;[TMR-][TMR:][TMR#]\n\\line ");
    group.childCount = 1;
    // Family 10 was cited by the call above on the same line, so a new number is needed for the
    // citations to appear again.
    group.familyId = 11;
    world.line->clauseFlags = 0x2;
    EXPECT_EQ(world.line->FormatRelationLine(john, nobody, group).toStdString(),
        "John Smith(1)[TMR*][TMR+]11;[TMR-] was[TMR*][TMR:][TMR#]\n\\line ");
}

TEST(ChildRelationLine, FamilyCitationsOnlyTheFirstTime)
{
    LineWorld world;
    const RelationLineParent john = LineParent(1, 0, QStringLiteral("John"), QStringLiteral("Smith"), QString());
    const RelationLineParent mary = LineParent(2, 1, QStringLiteral("Mary"), QStringLiteral("Brown"), QString());
    RelationLineGroup group;
    group.childCount = 2;
    group.familyId = 10;
    // The two calls have the same arguments and differ only in what the line remembers, so their
    // order matters: the first prints the citations and records the family, the second leaves them
    // out.
    EXPECT_TRUE(world.line->FormatRelationLine(john, mary, group).contains(QStringLiteral("[TMR+]10;[TMR-]")));
    EXPECT_FALSE(world.line->FormatRelationLine(john, mary, group).contains(QStringLiteral("[TMR+]")));
    EXPECT_TRUE(world.line->citedFamilies.contains(10));
}

TEST(ChildRelationLine, LivingCouplesAndSharedFacts)
{
    LineWorld world;
    RelationLineParent john = LineParent(1, 0, QStringLiteral("John"), QStringLiteral("Smith"), QString());
    RelationLineParent mary = LineParent(2, 1, QStringLiteral("Mary"), QStringLiteral("Brown"), QString());
    RelationLineGroup group;
    group.childCount = 3;
    // Each fact is a place, an event tag and a mark that places differ. Birth and marriage share
    // place 7 and are joined before one "in York", with "(places differ)" after it; the fact with
    // place 0 adds nothing to the sentence.
    group.sharedFacts = {{7, QStringLiteral("BIRT"), false}, {7, QStringLiteral("MARR"), true}, {0, QStringLiteral("X"), false}};
    EXPECT_EQ(world.line->FormatRelationLine(john, mary, group).toStdString(),
        std::string("The children of John and Mary (Brown) Smith[TMR*][TMR,] all born and married in York (places differ)"
                       "[TMR*][TMR,] were[TMR*][TMR:][TMR#]\n\\line "));
    group.sharedFacts = {{7, QStringLiteral("BIRT"), false}, {8, QStringLiteral("DEAT"), false}};
    // Two children are "both", three were "all". With two different places each event now keeps
    // its own "in".
    group.childCount = 2;
    EXPECT_EQ(world.line->FormatRelationLine(john, mary, group).toStdString(),
        std::string("The children of John and Mary (Brown) Smith[TMR*][TMR,] both born in York and died in Leeds"
                       "[TMR*][TMR,] were[TMR*][TMR:][TMR#]\n\\line "));
    // Both parents living at content level 3 reduce the line to the bare word and the closing
    // codes: names, shared facts and verb are dropped, although the group still holds the facts.
    john.living = mary.living = true;
    world.line->contentLevel = 3;
    EXPECT_EQ(world.line->FormatRelationLine(john, mary, group).toStdString(), "children[TMR:][TMR#]\n\\line ");
    group.childCount = 1;
    EXPECT_EQ(world.line->FormatRelationLine(john, mary, group).toStdString(), "child[TMR:][TMR#]\n\\line ");
    // One level lower the same living couple is named again. With a single child the line opens
    // with the names themselves.
    world.line->contentLevel = 2;
    EXPECT_TRUE(world.line->FormatRelationLine(john, mary, group).startsWith(QStringLiteral("John and Mary")));
}

TEST(ChildRelationLine, TheLineBreakOfTheFormat)
{
    for (int format : {CGenDoc::kRtf, CGenDoc::kHtml, CGenDoc::kText}) {
        LineWorld world(format);
        RelationLineGroup group;
        group.childCount = 2;
        const QString line = world.line->FormatRelationLine(
            LineParent(1, 0, QStringLiteral("John"), QStringLiteral("Smith"), QString()),
            LineParent(2, 1, QStringLiteral("Mary"), QStringLiteral("Brown"), QString()), group);
        // Compared with the report's own break, so the test holds for the three formats without
        // spelling out their codes.
        EXPECT_TRUE(line.endsWith(QStringLiteral("[TMR:][TMR#]") + world.report->GetLineBreak(1))) << format;
    }
}
