// Damaged and crafted page-layout files: each is refused with a message,
// nothing is read past the bytes, and the document keeps no half-read list.
#include "layout/DrawObj.h"
#include "layout/GenDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/LayoutGroup.h"
#include "layout/LayoutSection.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace {

// A document of one section, two objects and two groups, written whole.
QByteArray SampleFile(int version = CGenDoc::kCurrentVersion)
{
    CGenDoc doc;
    doc.m_nFileVersion = version;
    doc.AddSection(std::make_unique<CLayoutSection>());
    doc.AddObject(std::make_unique<CDrawObj>(PageRect{0, 0, 100, 50}));
    doc.AddObject(std::make_unique<CDrawObj>(PageRect{0, 60, 100, 110}));
    CLayoutGroup* top = doc.AddGroup(std::make_unique<CLayoutGroup>());
    doc.AddGroup(std::make_unique<CLayoutGroup>())->m_pParent = top;
    doc.m_DocText = QStringLiteral("header");
    CLayoutArchive out(&doc);
    doc.Serialize(out);
    return out.Bytes();
}

struct Outcome {
    bool failed = false;
    QString message;
    qsizetype objects = 0;
    size_t groups = 0;
    size_t sections = 0;
};

Outcome Read(const QByteArray& bytes, int version = CGenDoc::kCurrentVersion)
{
    CGenDoc doc;
    doc.m_nFileVersion = version;
    // The bytes live in a buffer of their own size, so the sanitizer sees any
    // read beyond them.
    CLayoutArchive in(QByteArray(bytes.constData(), bytes.size()), &doc);
    doc.Serialize(in);
    if (!in.Failed())
        doc.ResolveObjectLinks();
    return {in.Failed(), in.ErrorMessage(), doc.GetObjects().size(), doc.Groups().size(), doc.Sections().size()};
}

void PutInt(QByteArray& bytes, qsizetype at, qint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

TEST(GenDocDamageTest, EveryCutOfAFileIsRefused)
{
    const QByteArray whole = SampleFile();
    ASSERT_FALSE(Read(whole).failed);
    for (qsizetype length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        const Outcome outcome = Read(whole.left(length));
        ASSERT_TRUE(outcome.failed);
        EXPECT_FALSE(outcome.message.isEmpty());
        EXPECT_EQ(outcome.objects, 0);
        EXPECT_EQ(outcome.groups, 0u);
        EXPECT_EQ(outcome.sections, 0u);
    }
}

TEST(GenDocDamageTest, CraftedCountsAndIndexesAreRefused)
{
    const QByteArray whole = SampleFile();
    const QByteArray old = SampleFile(3199);
    // Where the counts sit: sections first; the object list right after the
    // one section (8 bytes); the groups count 60 bytes before the end; the
    // obsolete array of a 3199 file just before its groups count.
    const qsizetype objectList = 4 + 8;
    const qsizetype groupsAt = whole.size() - 60;
    const qsizetype obsoleteAt = old.size() - 64;
    struct Case {
        const char* what;
        QByteArray bytes;
        int version;
    };
    std::vector<Case> cases;
    const auto patched = [](QByteArray bytes, qsizetype at, qint32 value) {
        PutInt(bytes, at, value);
        return bytes;
    };
    cases.push_back({"2^31 sections", patched(whole, 0, qint32(0x80000000u)), CGenDoc::kCurrentVersion});
    cases.push_back({"2^31 - 1 sections", patched(whole, 0, 0x7FFFFFFF), CGenDoc::kCurrentVersion});
    cases.push_back({"2^31 groups", patched(whole, groupsAt, qint32(0x80000000u)), CGenDoc::kCurrentVersion});
    cases.push_back({"a million groups", patched(whole, groupsAt, 1000000), CGenDoc::kCurrentVersion});
    cases.push_back({"an obsolete array of 2^30", patched(old, obsoleteAt, 0x40000000), 3199});
    {
        QByteArray bytes = whole;
        bytes.replace(objectList, 2, QByteArray::fromHex("ffffffffff7f"));
        cases.push_back({"an object list of 2^31 - 1", bytes, CGenDoc::kCurrentVersion});
    }
    {
        // The second object names class index 5, which the file never made.
        QByteArray bytes = whole;
        const qsizetype second = bytes.indexOf(QByteArray::fromHex("0180"), objectList + 2);
        ASSERT_GT(second, 0);
        bytes[second] = 0x05;
        cases.push_back({"a class index past the end", bytes, CGenDoc::kCurrentVersion});
    }
    {
        QByteArray bytes = whole;
        PutInt(bytes, bytes.size() - 32, 99);
        cases.push_back({"an unknown output format", bytes, CGenDoc::kCurrentVersion});
    }
    {
        QByteArray bytes = whole;
        bytes.replace(objectList + 2, 2, QByteArray::fromHex("0000"));
        cases.push_back({"an empty entry in the object list", bytes, CGenDoc::kCurrentVersion});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = Read(c.bytes, c.version);
        EXPECT_TRUE(outcome.failed);
        EXPECT_FALSE(outcome.message.isEmpty());
        EXPECT_EQ(outcome.objects, 0);
        EXPECT_EQ(outcome.groups, 0u);
    }
}

TEST(GenDocDamageTest, CyclesAndDanglingIdsEndInNothingRatherThanALoop)
{
    CGenDoc doc;
    CLayoutGroup* a = doc.AddGroup(std::make_unique<CLayoutGroup>());
    CLayoutGroup* b = doc.AddGroup(std::make_unique<CLayoutGroup>());
    CLayoutGroup* c = doc.AddGroup(std::make_unique<CLayoutGroup>());
    a->m_pParent = b;
    b->m_pParent = c;
    c->m_pParent = a;
    CDrawObj* object = doc.AddObject(std::make_unique<CDrawObj>(PageRect{0, 0, 10, 10}));
    object->m_pGroup = a;
    object->m_pLinked = object;
    CLayoutArchive out(&doc);
    doc.Serialize(out);

    // The cycle survives the file; walking it up ends.
    QByteArray bytes = out.Bytes();
    CGenDoc read;
    CLayoutArchive in(bytes, &read);
    read.Serialize(in);
    ASSERT_FALSE(in.Failed()) << in.ErrorMessage().toStdString();
    read.ResolveObjectLinks();
    CLayoutGroup* top = read.Groups()[0]->FindTopGroup();
    EXPECT_NE(top, nullptr);
    EXPECT_EQ(a->FindTopGroup(), c) << "stops before the group met again";
    // A chain that runs into a cycle further up ends too.
    CLayoutGroup* d = doc.AddGroup(std::make_unique<CLayoutGroup>());
    CLayoutGroup* e = doc.AddGroup(std::make_unique<CLayoutGroup>());
    d->m_pParent = e;
    e->m_pParent = a;
    c->m_pParent = b;
    EXPECT_EQ(d->FindTopGroup(), c);
    EXPECT_EQ(read.GetObjects()[0]->m_pLinked, nullptr) << "an object is never linked to itself";

    // A group id that names nothing leaves no group.
    CDrawObj lone(PageRect{0, 0, 1, 1});
    CGenDoc empty;
    lone.m_pGroup = a;
    CLayoutArchive one(&empty);
    lone.Serialize(one);
    CDrawObj back;
    CLayoutArchive again(one.Bytes(), &empty);
    back.Serialize(again);
    back.AfterLoad(&empty);
    EXPECT_EQ(back.StoredGroupId(), a->m_nGroupId);
    EXPECT_EQ(back.m_pGroup, nullptr);
}

} // namespace
