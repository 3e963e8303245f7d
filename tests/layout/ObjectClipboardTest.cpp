// Drawing objects copied to the clipboard and pasted into another document:
// new ids, links kept inside the pasted set and dropped outside it, and
// damaged data refused without adding anything.
#include "layout/ObjectClipboard.h"

#include "layout/DrawAnnotate.h"
#include "layout/DrawObj.h"
#include "layout/GenDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/LayoutGroup.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ObjectClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        box = source.AddObject(std::make_unique<CDrawObj>(PageRect{10, 20, 110, 80}, &source));
        auto n = std::make_unique<CDrawAnnotate>(PageRect{120, 20, 220, 60}, CLogFontEx(), &source);
        n->m_text = QStringLiteral("Born in the mill house");
        note = static_cast<CDrawAnnotate*>(source.AddObject(std::move(n)));
        outsider = source.AddObject(std::make_unique<CDrawObj>(PageRect{300, 20, 400, 80}, &source));
        auto s = std::make_unique<CDrawAnnotate>(PageRect{300, 90, 400, 120}, CLogFontEx(), &source);
        s->m_text = QStringLiteral("About the outsider");
        stray = static_cast<CDrawAnnotate*>(source.AddObject(std::move(s)));
        note->m_pLinked = box;
        box->m_nFlags |= CDrawObj::kHasLinked;
        stray->m_pLinked = outsider;
        // The target already holds objects with the ids of the source.
        for (int i = 0; i < 5; ++i)
            target.AddObject(std::make_unique<CDrawObj>(PageRect{0, 0, 5, 5}, &target));
    }

    CGenDoc source, target;
    CDrawObj* box = nullptr;
    CDrawAnnotate* note = nullptr;
    CDrawObj* outsider = nullptr;
    CDrawAnnotate* stray = nullptr;
};

TEST_F(ObjectClipboardTest, PastedObjectsGetNewIdsAndKeepTheirLinksInsideTheSet)
{
    const QByteArray data = ObjectClipboard::Write({box, note, stray}, source);
    target.SetModifiedFlag(false);
    const ObjectClipboard::PasteResult result = ObjectClipboard::Paste(data, target);
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    ASSERT_EQ(result.added.size(), 3);
    EXPECT_EQ(target.GetObjects().size(), 8);
    EXPECT_TRUE(target.IsModified());
    // New ids, none shared with the target's own objects.
    EXPECT_EQ(result.added[0]->m_nId, 6);
    EXPECT_EQ(result.added[1]->m_nId, 7);
    EXPECT_EQ(result.added[2]->m_nId, 8);
    for (CDrawObj* object : result.added)
        EXPECT_EQ(object->m_pOwner, &target);
    EXPECT_EQ(result.added[0]->m_position, (PageRect{10, 20, 110, 80}));
    auto* pastedNote = dynamic_cast<CDrawAnnotate*>(result.added[1]);
    ASSERT_NE(pastedNote, nullptr);
    EXPECT_EQ(pastedNote->m_text, QStringLiteral("Born in the mill house"));
    // The note follows the pasted box, not the source's box nor the target's
    // object that has the box's old id.
    EXPECT_EQ(pastedNote->m_pLinked, result.added[0]);
    // The stray note's owner stayed behind: the link is dropped.
    EXPECT_EQ(result.added[2]->m_pLinked, nullptr);

    // Written again (as a save does), the links still read back inside the
    // target.
    const QByteArray again = ObjectClipboard::Write(result.added, target);
    CGenDoc third;
    const ObjectClipboard::PasteResult second = ObjectClipboard::Paste(again, third);
    ASSERT_EQ(second.added.size(), 3);
    EXPECT_EQ(second.added[1]->m_pLinked, second.added[0]);
    EXPECT_EQ(second.added[2]->m_pLinked, nullptr);
    // The source is untouched.
    EXPECT_EQ(note->m_pLinked, box);
    EXPECT_EQ(source.GetObjects().size(), 4);
}

TEST_F(ObjectClipboardTest, DamagedDataAddsNothing)
{
    const QByteArray good = ObjectClipboard::Write({box, note}, source);
    QByteArray renamed = good;
    renamed.replace("CDrawAnnotate", "CDrawAnnotatX");
    QByteArray notDrawing = good;
    notDrawing.replace(QByteArray("\x0d\x00" "CDrawAnnotate", 15), QByteArray("\x11\x00" "CGenChartCntrItem", 19));
    QByteArray manyObjects = good;
    // The count after the mark and the version: 16 bits.
    manyObjects[12] = char(0xFE);
    manyObjects[13] = char(0x7F);
    QByteArray noObjects = good;
    noObjects[12] = 0;
    noObjects[13] = 0;
    QByteArray badVersion = good;
    badVersion[8] = char(0xFF);
    badVersion[9] = char(0xFF);
    badVersion[10] = char(0xFF);
    badVersion[11] = char(0x7F);
    const struct {
        const char* name;
        QByteArray data;
    } rows[] = {
        {"empty", QByteArray()},
        {"wrong mark", QByteArray("XXXXXXXX") + good.mid(8)},
        {"cut short", good.left(good.size() - 3)},
        {"bytes left over", good + QByteArray("junk")},
        {"unknown class", renamed},
        {"not a drawing object", notDrawing},
        {"count beyond the bytes", manyObjects},
        {"no objects", noObjects},
        {"unknown version", badVersion},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        target.SetModifiedFlag(false);
        const ObjectClipboard::PasteResult result = ObjectClipboard::Paste(row.data, target);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_TRUE(result.added.isEmpty());
        EXPECT_EQ(target.GetObjects().size(), 5);
        EXPECT_FALSE(target.IsModified());
        EXPECT_EQ(target.NextObjectId(), 6);
    }
    // The good data pastes.
    EXPECT_EQ(ObjectClipboard::Paste(good, target).added.size(), 2);
}

TEST_F(ObjectClipboardTest, GroupsOfTheSourceAreNotCarriedOver)
{
    CLayoutGroup* group = source.AddGroup(std::make_unique<CLayoutGroup>());
    box->m_pGroup = group;
    CLayoutGroup* targetGroup = target.AddGroup(std::make_unique<CLayoutGroup>());
    ASSERT_NE(targetGroup, nullptr);
    const ObjectClipboard::PasteResult result = ObjectClipboard::Paste(ObjectClipboard::Write({box}, source), target);
    ASSERT_EQ(result.added.size(), 1);
    EXPECT_EQ(result.added[0]->m_pGroup, nullptr);
    EXPECT_EQ(result.added[0]->StoredGroupId(), 0);
}

} // namespace
