// A chart's box groups kept in its chart file: read back with their heads,
// parents and lists, so that a reopened chart can be laid out again and
// comes out where it stood; damaged lists are read without loops.
#include "ChartFamilies.h"

#include "charts/Box.h"
#include "charts/BoxGroup.h"
#include "charts/ChartRecords.h"
#include "layout/LayoutArchive.h"

#include <QTemporaryDir>

#include <map>

namespace {

// One group as ids: head, parent and the four lists.
struct GroupFacts {
    int head = 0;
    int parent = 0;
    QList<int> lists[4];
    int flags = 0;
    int levelOffset = 0;
    int leftPartner = 0, rightPartner = 0;
    bool operator==(const GroupFacts& o) const
    {
        return head == o.head && parent == o.parent && flags == o.flags && levelOffset == o.levelOffset
            && leftPartner == o.leftPartner && rightPartner == o.rightPartner
            && lists[0] == o.lists[0] && lists[1] == o.lists[1] && lists[2] == o.lists[2] && lists[3] == o.lists[3];
    }
};

std::map<int, GroupFacts> GroupsOf(const CGenDoc& chart)
{
    std::map<int, GroupFacts> out;
    for (const auto& layoutGroup : chart.Groups()) {
        const auto* group = dynamic_cast<const CBoxGroup*>(layoutGroup.get());
        if (!group)
            continue;
        GroupFacts facts;
        facts.head = group->m_pHead ? group->m_pHead->m_nId : 0;
        facts.parent = group->Parent() ? group->Parent()->m_nGroupId : 0;
        facts.flags = group->m_nFlags & ~(CBoxGroup::kContourGuard | CBoxGroup::kLayoutGuard);
        facts.levelOffset = group->m_nLevelOffset;
        facts.leftPartner = group->m_pLeftPartner ? group->m_pLeftPartner->m_nGroupId : 0;
        facts.rightPartner = group->m_pRightPartner ? group->m_pRightPartner->m_nGroupId : 0;
        const QList<CBoxGroup*>* lists[4] = {&group->m_Attached, &group->m_LeftSides, &group->m_RightSides,
            &group->m_Members};
        for (int i = 0; i < 4; ++i)
            for (const CBoxGroup* member : *lists[i])
                facts.lists[i].append(member->m_nGroupId);
        out[group->m_nGroupId] = facts;
    }
    return out;
}

std::map<int, PageRect> BoxPlaces(const CGenDoc& chart)
{
    std::map<int, PageRect> out;
    for (const CDrawObj* object : chart.GetObjects())
        if (dynamic_cast<const CBox*>(object))
            out[object->m_nId] = object->m_position.Normalized();
    return out;
}

class BoxGroupRecordTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        InsertFiveGenerationFamily(*db);
        doc->FamilyGraph();
        ASSERT_TRUE(dir.isValid());
    }
    void generate(int kind, const QList<int>& members)
    {
        options = std::make_unique<CChartOptionsDoc>();
        SetChartKind(*options, doc.get(), kind, members);
        chart = std::make_unique<CGenChartDoc>(doc.get(), options.get());
        MeasureBoxesAtOneSize(*chart);
        ASSERT_TRUE(chart->Generate());
    }
    std::unique_ptr<CGenChartDoc> reopen()
    {
        const QString path = dir.filePath(QStringLiteral("Groups.tct"));
        EXPECT_TRUE(chart->OnSaveDocument(path));
        auto read = std::make_unique<CGenChartDoc>();
        read->SetDatabaseDoc(doc.get());
        EXPECT_TRUE(read->OnOpenDocument(path));
        return read;
    }

    QTemporaryDir dir;
    std::unique_ptr<CChartOptionsDoc> options;
    std::unique_ptr<CGenChartDoc> chart;
};

} // namespace

TEST_F(BoxGroupRecordTest, ReopenedChartHasItsGroupsAndLaysOutAgainWhereItStood)
{
    const struct {
        int kind;
        QList<int> members;
    } cases[] = {
        {CChartOptionsDoc::kDescendant, {1}},
        {CChartOptionsDoc::kAncestor, {15}},
        {CChartOptionsDoc::kEveryone, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        generate(c.kind, c.members);
        const std::map<int, GroupFacts> groups = GroupsOf(*chart);
        ASSERT_GE(groups.size(), 3u);
        // Couples placed side by side keep their partners (parents in the
        // ancestor chart, Adam's wives' trees in the everyone chart, the
        // cousins Seth and Lea, each in a line of their own, in the
        // descendant chart).
        const bool partnered = std::any_of(groups.begin(), groups.end(),
            [](const auto& entry) { return entry.second.rightPartner != 0; });
        EXPECT_TRUE(partnered);
        const std::map<int, PageRect> places = BoxPlaces(*chart);
        std::unique_ptr<CGenChartDoc> read = reopen();
        ASSERT_TRUE(read);
        // The same tree: every group with its head, parent and lists.
        EXPECT_TRUE(GroupsOf(*read) == groups);
        ASSERT_NE(read->RootGroup(), nullptr);
        EXPECT_EQ(read->RootGroup()->m_nGroupId, chart->RootGroup()->m_nGroupId);
        // Every box hangs in a box group that has it as its head or lists it.
        for (const CDrawObj* object : read->GetObjects()) {
            if (!dynamic_cast<const CBox*>(object))
                continue;
            const auto* group = dynamic_cast<const CBoxGroup*>(object->m_pGroup);
            ASSERT_NE(group, nullptr) << object->m_nId;
            EXPECT_EQ(group->m_pHead, object) << object->m_nId;
            EXPECT_EQ(group->m_pDocument, read.get());
        }
        // Boxes moved by hand go back to their places when laid out again.
        for (CDrawObj* object : read->GetObjects()) {
            if (dynamic_cast<CBox*>(object)) {
                object->m_position = object->m_position.Translated(700, 300);
                object->m_nPageX += 700;
            }
        }
        ASSERT_TRUE(read->Layout(true));
        EXPECT_EQ(BoxPlaces(*read), places);
        EXPECT_EQ(read->m_nPagesAcross, chart->m_nPagesAcross);
        EXPECT_EQ(read->m_nPagesDown, chart->m_nPagesDown);
    }
}

TEST_F(BoxGroupRecordTest, DamagedListsAreReadWithoutSelfOrRepeatedOrUnknownGroups)
{
    generate(CChartOptionsDoc::kDescendant, {1});
    auto* root = dynamic_cast<CBoxGroup*>(chart->RootGroup());
    ASSERT_NE(root, nullptr);
    ASSERT_FALSE(root->m_Members.isEmpty());
    CBoxGroup* first = root->m_Members.front();
    // The record as a damaged file would hold it: the root listing itself,
    // one member twice and a group that does not exist.
    CLayoutArchive out(chart.get());
    root->Serialize(out);
    QByteArray bytes = out.Bytes();
    const int rootId = root->m_nGroupId;
    const QList<int> damaged = {rootId, first->m_nGroupId, first->m_nGroupId, 987654};
    // The members list is last: rewrite it.
    const qsizetype membersAt = bytes.size() - 4 * (root->m_Members.size() + 1);
    bytes.truncate(membersAt);
    const auto appendInt = [&bytes](int value) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((quint32(value) >> (8 * i)) & 0xFF));
    };
    appendInt(int(damaged.size()));
    for (const int id : damaged)
        appendInt(id);
    CBoxGroup read;
    CLayoutArchive in(bytes, chart.get());
    read.Serialize(in);
    ASSERT_FALSE(in.Failed());
    read.ResolveIds(*chart);
    EXPECT_EQ(read.m_Members, QList<CBoxGroup*>{first});
    EXPECT_EQ(read.m_nGroupId, rootId);
    EXPECT_EQ(read.m_pHead, root->m_pHead);

    // A count past the bytes left fails the archive instead of reading on.
    QByteArray cut = bytes.left(membersAt);
    const auto appendCut = [&cut](int value) {
        for (int i = 0; i < 4; ++i)
            cut.append(char((quint32(value) >> (8 * i)) & 0xFF));
    };
    appendCut(50'000);
    CBoxGroup refused;
    CLayoutArchive short_(cut, chart.get());
    refused.Serialize(short_);
    EXPECT_TRUE(short_.Failed());
    EXPECT_TRUE(refused.m_Members.isEmpty());
}
