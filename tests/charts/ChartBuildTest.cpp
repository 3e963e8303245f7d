// Charts built from a family of five generations with a second wife, half
// siblings, double first cousins and a cousin marriage: the boxes and links
// of each chart kind, their labels, lanes and style sets.
#include "database/OpenDocumentFixture.h"

#include "charts/Box.h"
#include "charts/BoxGroup.h"
#include "charts/ChartLink.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "charts/ChartRecords.h"
#include "database/FamilyGraph.h"
#include "database/LineageStruct.h"
#include "database/TamrixDoc.h"
#include "support/FiveGenerationFamily.h"

#include <QImageReader>
#include <QStringList>
#include <QTemporaryDir>

#include "layout/LayoutArchive.h"

namespace {

class ChartBuildTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        InsertFiveGenerationFamily(*db);
        chartOptions.m_pDatabaseDoc = doc.get();
    }
    // Builds a chart of the kind from the members; the boxes as "person" or
    // "person/family" sorted, the links as "type first>second [labels]".
    void build(int kind, const QList<int>& members)
    {
        chartOptions.SetDefaults(kind);
        chartOptions.m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(chartOptions.GetLineage(), kind);
        chartOptions.GetLineage().m_Members = members;
        chart = std::make_unique<CGenChartDoc>(doc.get(), &chartOptions);
        ASSERT_TRUE(chart->BuildChart());
    }
    static int personOf(const CDrawObj* object)
    {
        const auto* box = dynamic_cast<const CBox*>(object);
        return box && box->m_pPerson ? box->m_pPerson->m_ID : 0;
    }
    QStringList boxes() const
    {
        QStringList out;
        for (const CDrawObj* object : chart->GetObjects()) {
            const auto* box = dynamic_cast<const CBox*>(object);
            if (!box)
                continue;
            QString text = QString::number(personOf(box));
            if (box->m_pFamily)
                text += QStringLiteral("/%1").arg(box->m_pFamily->m_ID);
            out.append(text);
        }
        out.sort();
        return out;
    }
    QStringList links() const
    {
        QStringList out;
        for (const auto& link : chart->Links()) {
            QString text = QStringLiteral("%1 %2>%3").arg(link->m_nType, 0, 16).arg(personOf(link->m_pFirst)).arg(
                personOf(link->m_pSecond));
            if (!link->m_strFirstLabel.isEmpty() || !link->m_strSecondLabel.isEmpty())
                text += QStringLiteral(" [%1|%2]").arg(link->m_strFirstLabel, link->m_strSecondLabel);
            out.append(text);
        }
        out.sort();
        return out;
    }

    CChartOptionsDoc chartOptions;
    std::unique_ptr<CGenChartDoc> chart;
};

TEST_F(ChartBuildTest, BoxesAndLinksOfEachKind)
{
    struct Case
    {
        int kind;
        QList<int> members;
        const char* boxes;
        const char* links;
    } cases[] = {
        {1, {12}, "1/101,11/105,12,2/101,3/103,7/103,8/105",
            "201 8>3; 211 12>8; 211 3>1 [|1]; 8 1>2 [1|]; 8 3>7; 8 8>11"},
        {2, {3}, "11/105,12/107,15,16/107,3/103,41/130,40,42/130,7/103,8/105",
            ""},
        // Relationship: Luke and his second cousin Ruth joined through their
        // great-grandparents, with the partners of the families on the way.
        {3, {12, 14}, "1/101,10/106,11/105,12/107,13/106,14/108,2/101,3/103,4/104,7/103,8/105,9/104",
            "1 4>1 [|1]; 11 10>4; 11 12>8; 11 14>10; 11 3>1 [|1]; 11 8>3; 8 10>13; 8 1>2 [1|]; 8 3>7; 8 4>9; 8 8>11"},
        // Convergent: the person's ancestors and descendants together.
        {4, {12}, "1/101,11/105,12/107,15,16/107,2/101,3/103,7/103,8/105",
            "11 15>12; 201 8>3; 211 12>8; 211 3>1 [|1]; 8 12>16; 8 1>2 [1|]; 8 3>7; 8 8>11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        build(c.kind, c.members);
        QStringList expectedBoxes = QString::fromLatin1(c.boxes).split(QLatin1Char(','));
        expectedBoxes.sort();
        EXPECT_EQ(boxes(), expectedBoxes);
        if (*c.links) {
            EXPECT_EQ(links().join(QStringLiteral("; ")), QString::fromLatin1(c.links));
        }
    }
}

TEST_F(ChartBuildTest, EveryoneChartShowsEachPersonOnce)
{
    build(5, {});
    const QStringList all = boxes();
    EXPECT_EQ(all.size(), 35);
    QSet<QString> people;
    for (const QString& box : all)
        people.insert(box.section(QLatin1Char('/'), 0, 0));
    EXPECT_EQ(people.size(), 35);
    // The cousin marriage: Seth (41) and Lea (42) are a couple, Noah their child.
    EXPECT_TRUE(links().contains(QStringLiteral("8 41>42")));
    EXPECT_TRUE(links().contains(QStringLiteral("11 40>41")));
}

TEST_F(ChartBuildTest, ConvergentChartHoldsTheAncestorsAndDescendantsOnly)
{
    build(4, {8});
    CFamilyGraph& graph = doc->FamilyGraph();
    // Peter, his parents John and Jane, their parents Adam and Eve; his
    // son and grandson.
    for (int id : {8, 3, 7, 1, 2, 12, 15})
        EXPECT_TRUE(graph.FindIndividual(id)->m_WalkMarks & CGenChartDoc::kNodeIncluded) << id;
    // Neither his aunt Mary nor her daughter Anna, nor Adam's other children.
    // (The graph loaded around Peter need not hold them at all.)
    for (int id : {4, 9, 10, 5, 6}) {
        const CIndividualNode* node = graph.FindIndividual(id);
        EXPECT_FALSE(node && (node->m_WalkMarks & CGenChartDoc::kNodeIncluded)) << id;
    }
}

TEST_F(ChartBuildTest, ChartFileRoundTripAndPictures)
{
    build(1, {12});
    const QByteArray bytes = chart->SaveBytes();
    ASSERT_TRUE(bytes.startsWith("TMRXTCHT3605TMRXCOPT"));
    CGenChartDoc read;
    read.SetDatabaseDoc(doc.get());
    CLayoutArchive archive(bytes, &read);
    read.Serialize(archive);
    ASSERT_FALSE(archive.Failed()) << archive.ErrorMessage().toStdString();
    ASSERT_EQ(read.Links().size(), chart->Links().size());
    for (size_t i = 0; i < read.Links().size(); ++i) {
        const CLink& a = *chart->Links()[i];
        const CLink& b = *read.Links()[i];
        EXPECT_EQ(b.m_nType, a.m_nType);
        EXPECT_EQ(b.m_strSecondLabel, a.m_strSecondLabel);
        ASSERT_TRUE(b.m_pFirst && b.m_pSecond);
        EXPECT_EQ(b.m_pFirst->m_nId, a.m_pFirst->m_nId);
        EXPECT_EQ(b.m_pSecond->m_nId, a.m_pSecond->m_nId);
    }
    EXPECT_EQ(read.GetObjects().size(), chart->GetObjects().size());
    EXPECT_EQ(read.m_nIndividualsShown, 7);
    EXPECT_EQ(read.GetOptions()->ChartType(), 1);

    // The header's version: four digits from 3003 to 3605.
    const std::pair<const char*, bool> versions[] = {
        {"3606", false}, {"2;;;", false}, {"3002", false}, {"36 5", false}, {"3605", true}};
    for (const auto& [word, accepted] : versions) {
        QByteArray changed = bytes;
        changed.replace(8, 4, QByteArray(word));
        CGenChartDoc other;
        CLayoutArchive in(changed, &other);
        other.Serialize(in);
        EXPECT_EQ(!in.Failed(), accepted) << word;
        if (!accepted) {
            EXPECT_TRUE(in.ErrorMessage().contains(QStringLiteral("version"))) << word;
        }
    }
    for (const QByteArray& head : {QByteArrayLiteral("TMRYTCHT3605"), QByteArrayLiteral("TMRXTCHX3605")}) {
        QByteArray changed = bytes;
        changed.replace(0, 12, head);
        CGenChartDoc other;
        CLayoutArchive in(changed, &other);
        other.Serialize(in);
        EXPECT_TRUE(in.Failed());
    }
    // Cut anywhere: refused, never a crash.
    for (qsizetype cut : {qsizetype(13), bytes.size() / 2, bytes.size() - 3}) {
        CGenChartDoc other;
        CLayoutArchive in(bytes.left(cut), &other);
        other.Serialize(in);
        EXPECT_TRUE(in.Failed()) << cut;
    }

    EXPECT_EQ(CGenChartDoc::ProposeFileName(QStringLiteral("My #1 chart"), QStringLiteral("tct")), QStringLiteral("My.tct"));
    EXPECT_EQ(CGenChartDoc::OutputFormatOfPath(QStringLiteral("a.JPG")), CGenDoc::kJpeg);
    EXPECT_EQ(CGenChartDoc::OutputFormatOfPath(QStringLiteral("a.jpeg")), CGenDoc::kNative);
    EXPECT_EQ(CGenChartDoc::OutputFormatOfPath(QStringLiteral("a.gif")), CGenDoc::kNative);

    QTemporaryDir dir;
    int x = 0;
    for (CDrawObj* object : chart->GetObjects()) {
        object->m_position = PageRect{x, 0, x + 100, 50};
        x += 150;
    }
    const std::pair<const char*, const char*> pictures[] = {{"c.png", "png"}, {"c.JPG", "jpeg"}, {"c.bmp", "bmp"}};
    for (const auto& [name, format] : pictures) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(chart->OnSaveDocument(path)) << name;
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray(format)) << name;
        // The objects and an edge of 8 units on each side (for the frame
        // lines on the outermost edges), at 96 pixels an inch.
        EXPECT_EQ(reader.size().width(), int((x - 50 + 16) * 0.96 + 0.5)) << name;
    }
    const QString gif = dir.filePath(QStringLiteral("c.gif"));
    ASSERT_TRUE(chart->OnSaveDocument(gif));
    QFile gifFile(gif);
    ASSERT_TRUE(gifFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(gifFile.readAll().startsWith("TMRXTCHT3605"));
}

TEST_F(ChartBuildTest, FailedPictureKeepsTheOldFile)
{
    CGenChartDoc empty(doc.get(), &chartOptions);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.png"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("user's picture");
    old.close();
    QString error;
    EXPECT_FALSE(empty.ExportPicture(path, CGenDoc::kPng, &error)); // nothing to draw
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("user's picture"));
}

TEST(ChartLinkTest, CoupleNumberLetters)
{
    const std::pair<int, const char*> cases[] = {
        {1, "A"}, {2, "B"}, {26, "Z"}, {27, "AA"}, {28, "AB"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto& [number, letters] : cases)
        EXPECT_EQ(CLink::NumberLetters(number), QString::fromLatin1(letters)) << number;
    CLink link;
    link.m_nNumber = 27;
    EXPECT_EQ(link.NumberLabel(), QStringLiteral("(AA)"));
    EXPECT_EQ(CLink::NumberLetters(0), QString());
}

TEST(ChartLinkTest, RelationshipLabels)
{
    // Birth on both sides: none; adopted by both: the word once; only by the
    // father: the father's prefix and the word.
    EXPECT_EQ(CGenChartDoc::RelationshipLabel(0x00), QString());
    const QString both = CGenChartDoc::RelationshipLabel(0x11);
    EXPECT_EQ(both, QStringLiteral("adopted"));
    EXPECT_EQ(CGenChartDoc::RelationshipLabel(0x01), QStringLiteral("father: adopted"));
    EXPECT_EQ(CGenChartDoc::RelationshipLabel(0x20), QStringLiteral("mother: foster"));
    EXPECT_EQ(CGenChartDoc::RelationshipLabel(0x21), QStringLiteral("father: adopted, mother: foster"));
    EXPECT_EQ(CGenChartDoc::RelationshipLabel(0x801), QStringLiteral("parent 1: adopted"));
}

TEST(ChartLinkTest, NestedCoupleLinksTakeLanesFromTheInside)
{
    CGenChartDoc chart;
    QList<CBox*> boxes;
    for (int x : {0, 100, 200, 300, 400, 500}) {
        auto box = std::make_unique<CBox>();
        box->m_position = PageRect{x, 0, x + 80, 50};
        boxes.append(static_cast<CBox*>(chart.AddObject(std::move(box))));
    }
    // Outer 0-500, middle 100-400, inner 200-300 (the outer one listed reversed).
    CLink* outer = chart.AddLink(boxes[5], boxes[0], nullptr, CLink::kCouple);
    CLink* middle = chart.AddLink(boxes[1], boxes[4], nullptr, CLink::kCouple);
    CLink* inner = chart.AddLink(boxes[2], boxes[3], nullptr, CLink::kCouple);
    chart.AssignLinkLanes();
    EXPECT_EQ(inner->m_nLane, 1);
    EXPECT_EQ(middle->m_nLane, 2);
    EXPECT_EQ(outer->m_nLane, 3);
    EXPECT_EQ(outer->m_pFirst, boxes[0]); // ends put in order
    // A box between the ends of the outer link holds its lane on both sides.
    EXPECT_EQ(chart.BoxLaneCounts(boxes[1]).first, 3);
    EXPECT_EQ(chart.BoxLaneCounts(boxes[0]).second, 3);
}

TEST(ChartStyleTest, FontHeights)
{
    struct Case
    {
        int tenths;
        double zoom;
        bool measuring;
        int height;
    } cases[] = {{100, 1.0, false, 13}, {100, 1.5, false, 20}, {100, 1.5, true, 13}, {0, 1.0, false, 0},
        {120, 2.0, false, 32}};
    for (const Case& c : cases)
        EXPECT_EQ(CGenChartDoc::ScaledFontHeight(c.tenths, c.zoom, 96, 1.0, c.measuring), c.height) << c.tenths;
}

TEST(ChartStyleTest, CombinationKeysAndIndexes)
{
    CChartOptionsDoc options;
    CGenChartDoc chart(nullptr, &options);
    chart.ResetStyleSets();
    EXPECT_EQ(CGenChartDoc::StyleKey(0, 0, {}), QStringLiteral("0000000000000000"));
    EXPECT_EQ(CGenChartDoc::StyleKey(0x41, 0x1, {3, 300}), QStringLiteral("0000004100000001;03;12c"));
    EXPECT_EQ(chart.ChartKeyToHex(0, 0, {}), 0);
    const int a = chart.ChartKeyToHex(1, 2, {3, 4});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(chart.ChartKeyToHex(1, 2, {3, 4}), 1);
    EXPECT_EQ(chart.ChartKeyToHex(1, 2, {4, 3}), 2);
    EXPECT_EQ(chart.StyleSets().size(), size_t(3));
    // An index beyond the sets draws with the base style.
    EXPECT_EQ(&chart.StyleSetAt(99), &chart.StyleSetAt(0));
    EXPECT_EQ(&chart.StyleSetAt(-1), &chart.StyleSetAt(0));
}

TEST(LineageStructTest, FilterCases)
{
    struct Case
    {
        int filter;
        int flags;
        int sides;
        bool passes;
    } cases[] = {{512, 0x100, 4, true}, {512, 0, 4, false}, {0x2, 0x01, 1, true}, {0x2, 0x01, 2, false},
        {511, 0x400, 4, false}, {511, 0x10000, 4, false}, {511, 0x33, 4, true}, {0x1, 0x06, 1, true},
        {0x1, 0x66, 4, true}, {0x1, 0x16, 4, false}, {0x1, 0x21F, 4, true}};
    for (const Case& c : cases) {
        CLineageStruct lineage;
        lineage.m_RelationFilter = c.filter;
        EXPECT_EQ(lineage.MatchesFilter(c.flags, c.sides), c.passes) << c.filter << " " << c.flags << " " << c.sides;
    }
    EXPECT_TRUE(CLineageStruct::IsBirthLink(0x60, false));
    EXPECT_FALSE(CLineageStruct::IsBirthLink(0x61, true));
    EXPECT_TRUE(CLineageStruct::IsBirthLink(0x16, true));
}

TEST(LineageStructTest, Members)
{
    CLineageStruct lineage;
    EXPECT_FALSE(lineage.SetMember(0, true));
    EXPECT_TRUE(lineage.SetMember(12, true));
    EXPECT_FALSE(lineage.SetMember(12, true)); // twice: refused
    EXPECT_TRUE(lineage.SetNamedMember(QStringLiteral("/q/a.tqr"), true));
    EXPECT_TRUE(lineage.SetMember(-7, true));
    EXPECT_FALSE(lineage.SetNamedMember(QStringLiteral("/Q/A.TQR"), true));
    EXPECT_EQ(lineage.m_Members, (QList<int>{12, -1, -7}));
    EXPECT_EQ(lineage.MemberName(1), QStringLiteral("/q/a.tqr"));
    EXPECT_EQ(lineage.MemberName(0), QString());
    EXPECT_EQ(~lineage.m_Members[2], 6); // user list 6
    EXPECT_TRUE(lineage.SetMember(99, false)); // not a member: nothing changes
    EXPECT_EQ(lineage.m_Members.size(), 3);
    EXPECT_TRUE(lineage.SetNamedMember(QStringLiteral("/Q/a.tqr"), false));
    EXPECT_EQ(lineage.m_Members, (QList<int>{12, -7}));
    EXPECT_TRUE(lineage.m_MemberNames.isEmpty());
    EXPECT_FALSE(lineage.SetNamedMember(QString(), true));
}

} // namespace

TEST_F(ChartBuildTest, ABoxGetsItsOwnFamilysSpouseBesideIt)
{
    // Ben's ancestors: Carl and Dora stand as a couple, Ben alone. A box of
    // Dan for his marriage to Gail, whose box is nowhere, gets Gail's box
    // beside it as a partner box on its right, with a couple line; asked
    // again, or for Gail's partner box, or for a couple both shown, or for
    // a box without a family, nothing happens. Dan's marriage lies off
    // Ben's lines: the whole graph holds it.
    ASSERT_TRUE(doc->FamilyGraph().BuildFamilyGraph(0, true));
    build(1, {32});
    CFamilyGraph& graph = doc->FamilyGraph();
    CBox* carl = chart->BoxOf(graph.FindIndividual(30));
    CBox* ben = chart->BoxOf(graph.FindIndividual(32));
    ASSERT_TRUE(carl && ben);
    const size_t links = chart->Links().size();
    const qsizetype objects = chart->GetObjects().size();
    carl->m_pLinkedBox = nullptr; // only the couple's two boxes stand in the way
    EXPECT_EQ(chart->AttachSpouseBox(carl, nullptr), nullptr); // Dora's box is there
    EXPECT_EQ(chart->AttachSpouseBox(ben, nullptr), nullptr);  // no family of his own here
    EXPECT_EQ(chart->Links().size(), links);
    EXPECT_EQ(chart->GetObjects().size(), objects);

    CFamilyNode* danAndGail = graph.FindFamily(123);
    ASSERT_NE(danAndGail, nullptr);
    CBox* dan = chart->MakeBox(graph.FindIndividual(33), danAndGail, CGenChartDoc::kBoxPrimary);
    ASSERT_NE(dan, nullptr);
    auto* danGroup = static_cast<CBoxGroup*>(
        chart->AddGroup(std::make_unique<CBoxGroup>(chart->TakeGroupId(), dan, chart.get())));
    ASSERT_EQ(chart->FamilyBox(danAndGail, 1), nullptr);
    // Linked to a partner already, or a partner box itself: nothing.
    dan->m_pLinkedBox = carl;
    EXPECT_EQ(chart->AttachSpouseBox(dan, nullptr), nullptr);
    dan->m_pLinkedBox = nullptr;
    dan->m_nBoxFlags |= CGenChartDoc::kBoxSecondary;
    EXPECT_EQ(chart->AttachSpouseBox(dan, nullptr), nullptr);
    dan->m_nBoxFlags &= ~CGenChartDoc::kBoxSecondary;
    EXPECT_EQ(chart->FamilyBox(danAndGail, 1), nullptr);
    CBox* gail = chart->AttachSpouseBox(dan, nullptr);
    ASSERT_NE(gail, nullptr);
    EXPECT_EQ(personOf(gail), 37);
    EXPECT_EQ(gail->m_pFamily, danAndGail);
    EXPECT_TRUE(gail->m_nBoxFlags & CGenChartDoc::kBoxSecondary);
    EXPECT_EQ(dan->m_pLinkedBox, gail);
    EXPECT_EQ(gail->m_pLinkedBox, dan);
    ASSERT_EQ(danGroup->m_RightSides.size(), 1);
    EXPECT_EQ(danGroup->m_RightSides.front()->m_pHead, gail);
    EXPECT_TRUE(danGroup->m_LeftSides.isEmpty());
    ASSERT_EQ(chart->Links().size(), links + 1);
    const CLink& couple = *chart->Links().back();
    EXPECT_TRUE(couple.IsCouple());
    EXPECT_EQ(couple.m_pFirst, dan);
    EXPECT_EQ(couple.m_pSecond, gail);
    EXPECT_EQ(chart->AttachSpouseBox(dan, nullptr), nullptr);  // he has his partner
    EXPECT_EQ(chart->AttachSpouseBox(gail, nullptr), nullptr); // a partner box
    EXPECT_EQ(chart->Links().size(), links + 1);

    // A spouse box given is joined as it is: a second one goes on the left.
    auto madeCopy = std::make_unique<CBox>(graph.FindIndividual(37), danAndGail, CGenChartDoc::kBoxSecondary,
        &chartOptions, chart.get());
    auto* copy = static_cast<CBox*>(chart->AddObject(std::move(madeCopy)));
    danGroup->m_nLevelOffset = 3;
    EXPECT_EQ(chart->AttachSpouseBox(dan, copy), copy);
    ASSERT_EQ(danGroup->m_LeftSides.size(), 1);
    EXPECT_EQ(danGroup->m_LeftSides.front()->m_pHead, copy);
    EXPECT_EQ(static_cast<CBoxGroup*>(copy->m_pGroup)->m_nLevelOffset, 3);
    EXPECT_EQ(dan->m_pLinkedBox, copy);
    EXPECT_EQ(chart->Links().size(), links + 2);
}

TEST_F(ChartBuildTest, TreesAndPersonLevelsOfEachKind)
{
    // Luke's ancestors have four people at the top (Adam, Eve, Jane and
    // Rose) over four generations; John's descendants one tree of four
    // generations, and Carl's starts a second; the route from Adam down to his
    // great-great-great-grandson Leo one tree of six generations.
    struct Case {
        int kind;
        QList<int> members;
        int trees;
        int levels;
    } cases[] = {
        {1, {12}, 4, 4},
        {2, {3}, 1, 4},
        {2, {3, 30}, 2, 4},
        {3, {1, 20}, 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SCOPED_TRACE(c.members.size());
        build(c.kind, c.members);
        EXPECT_EQ(chart->m_nTreeRoots, c.trees);
        // Levels are numbered when the chart is generated; here every box
        // keeps its generation from the build.
        EXPECT_EQ(chart->PersonLevelCount(), c.levels);
    }
    // A chart read from a file does not know its trees.
    build(2, {3});
    CGenChartDoc read;
    read.SetDatabaseDoc(doc.get());
    CLayoutArchive archive(chart->SaveBytes(), &read);
    read.Serialize(archive);
    ASSERT_FALSE(archive.Failed());
    EXPECT_EQ(read.m_nTreeRoots, -1);
    EXPECT_EQ(read.PersonLevelCount(), 4);
}
