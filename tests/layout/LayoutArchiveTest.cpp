// The archive of layout files: its number and text forms, the object tags
// with their class and object maps, and what it does with damaged input.
#include "layout/DrawObj.h"
#include "layout/LayoutArchive.h"

#include <gtest/gtest.h>

namespace {

// fromHex skips characters that are not hex digits instead of reporting them, so a mistyped
// constant gives other bytes and no error.
QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// Pins the bytes first and reads them back second. A round trip alone would still pass if writer
// and reader changed their layout together, and stored files would then no longer open.
TEST(LayoutArchiveTest, NumbersAndTextsHaveTheFrameworkByteLayout)
{
    CLayoutArchive out;
    out.WriteInt(-2);
    out.WriteWord(0x1234);
    out.WriteDouble(1.5);
    out.WriteString(QStringLiteral("Ab"));
    // A null text is written as the mark and a length of 0. Qt compares null and empty texts as
    // equal, so the read back further down accepts either one.
    out.WriteString(QString());
    // Numbers stand with the low byte first: 0x1234 becomes 34 12. The text has its mark, the
    // length 2 in characters, then two bytes for each character. The space in the constant only
    // helps the eye and is removed before comparing.
    EXPECT_EQ(out.Bytes().toHex(),
        QByteArray("feffffff"
                   "3412"
                   "000000000000f83f"
                   "fffeff02410062 00"
                   "fffeff00")
            .replace(' ', ""));

    CLayoutArchive in(out.Bytes(), nullptr);
    EXPECT_EQ(in.ReadInt(), -2);
    EXPECT_EQ(in.ReadWord(), 0x1234);
    EXPECT_EQ(in.ReadDouble(), 1.5);
    EXPECT_EQ(in.ReadString(), QStringLiteral("Ab"));
    EXPECT_EQ(in.ReadString(), QString());
    EXPECT_FALSE(in.Failed());
    // Nothing left over shows that each read took exactly as many bytes as the matching write put
    // out.
    EXPECT_EQ(in.BytesLeft(), 0);
}

TEST(LayoutArchiveTest, TextLengthsUseOneThreeOrSevenBytes)
{
    struct Case {
        int length;
        QByteArray prefix; // after the UTF-16 mark
    };
    // The lengths sit on both sides of each switch. Up to 254 one byte is enough; from 255 an ff
    // comes first and 16 bits follow. 0xFFFE already needs the 32-bit form, because ff followed by
    // fe ff would be the same three bytes as the UTF-16 mark. 70000 is 0x11170, hence 70 11 01 00.
    const Case cases[] = {
        {254, Hex("fe")},
        {255, Hex("ffff00")},
        {0xFFFD, Hex("fffdff")},
        {0xFFFE, Hex("fffffffeff0000")},
        {70000, Hex("ffffff70110100")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const QString text(c.length, QLatin1Char('x'));
        CLayoutArchive out;
        out.WriteString(text);
        EXPECT_EQ(out.Bytes().left(3 + c.prefix.size()), Hex("fffeff") + c.prefix);
        // The mark takes 3 bytes and each character 2, so a length of 254 gives 3 + 1 + 508 = 512
        // bytes.
        EXPECT_EQ(out.Bytes().size(), 3 + c.prefix.size() + 2 * c.length);
        CLayoutArchive in(out.Bytes(), nullptr);
        EXPECT_EQ(in.ReadString(), text);
        EXPECT_FALSE(in.Failed());
    }
    // An 8-bit text (no mark) as older files hold them.
    CLayoutArchive narrow(Hex("0346e965"), nullptr);
    // Without the mark the first byte is the length itself, here 3, and each character takes one
    // byte: e9 becomes U+00E9.
    EXPECT_EQ(narrow.ReadString(), QStringLiteral(u"F\u00e9e"));
    EXPECT_FALSE(narrow.Failed());
}

TEST(LayoutArchiveTest, ObjectsCarryANewClassTagOnceThenTheClassIndex)
{
    CDrawObj first(PageRect{0, 0, 10, 10});
    CDrawObj second(PageRect{5, 5, 20, 20});
    first.m_nId = 7;
    second.m_nId = 8;
    CLayoutArchive out;
    out.WriteListCount(2);
    out.WriteObject(&first);
    // Taken between the two writes, so it is the offset of the second object's tag.
    const qsizetype secondAt = out.Bytes().size();
    out.WriteObject(&second);
    out.WriteObject(nullptr);
    // Count, new-class tag, schema 0, name length 8, the name, then the record.
    EXPECT_EQ(out.Bytes().left(16), Hex("0200ffff00000800") + QByteArray("CDrawObj"));
    // The record starts at 16: 2 bytes each for count, tag, schema and name length, then 8 for the
    // name.
    EXPECT_EQ(out.Bytes().mid(16, 4), Hex("07000000")) << "the record starts with the id";
    // The class took index 1 and the first object 2: the second names class 1.
    EXPECT_EQ(out.Bytes().mid(secondAt, 2), Hex("0180"));
    // A null object is a single zero word with no record behind it.
    EXPECT_EQ(out.Bytes().right(2), Hex("0000"));
    // The first record runs from 16 to secondAt. The second is what remains after taking off its
    // own 2-byte tag and the 2 bytes of the null object.
    EXPECT_EQ(secondAt - 16, out.Bytes().size() - 2 - secondAt - 2) << "both records are equally long";

    CLayoutArchive in(out.Bytes(), nullptr);
    EXPECT_EQ(in.ReadListCount(), 2);
    const auto a = in.ReadObject();
    const auto b = in.ReadObject();
    const auto none = in.ReadObject();
    // This check and the next have to stop the test, since the casts below dereference both
    // objects.
    ASSERT_FALSE(in.Failed()) << in.ErrorMessage().toStdString();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(static_cast<CDrawObj*>(a.get())->m_nId, 7);
    EXPECT_EQ(static_cast<CDrawObj*>(b.get())->m_nId, 8);
    EXPECT_EQ(static_cast<CDrawObj*>(b.get())->m_position, (PageRect{5, 5, 20, 20}));
    EXPECT_EQ(in.BytesLeft(), 0);
}

TEST(LayoutArchiveTest, LongListCountsUseTheEscape)
{
    // A list count of 0xFFFE still fits the plain word, unlike a text length of that size. From
    // 0xFFFF on, a word of ffff is followed by 32 bits: 100000 is 0x186A0, hence a0 86 01 00.
    CLayoutArchive out;
    out.WriteListCount(0xFFFE);
    out.WriteListCount(0xFFFF);
    out.WriteListCount(100000);
    EXPECT_EQ(out.Bytes(), Hex("feff") + Hex("ffffffff0000") + Hex("ffffa0860100"));
}

TEST(LayoutArchiveTest, DamagedInputIsRefusedWithAMessage)
{
    // A valid record without its header, so the cases can put headers of their own in front of it.
    // There is no list count here, so the header is 14 bytes long and not 16.
    QByteArray record;
    {
        CDrawObj object(PageRect{0, 0, 10, 10});
        CLayoutArchive out;
        out.WriteObject(&object);
        record = out.Bytes().mid(14); // after the tag, schema, length and name
    }
    const QByteArray name("CDrawObj");
    {
        // The untouched object reads: each case below differs by its flaw alone.
        CLayoutArchive in(Hex("ffff00000800") + name + record, nullptr);
        EXPECT_NE(in.ReadObject(), nullptr);
        EXPECT_FALSE(in.Failed());
    }
    struct Case {
        const char* what;
        QByteArray bytes;
        int reads; // 0 an int, 1 a string, 2 an object, 3 a list count, 4 a counted list
    };
    // Each row breaks one rule. The text claims 5 characters with 3 bytes left; class 5 is named
    // before the archive has met a class; the list claims 16 objects with 2 bytes left; the last
    // count claims 3 entries of 4 bytes, 12 in all, with 8 left.
    const Case cases[] = {
        {"an int cut short", Hex("0102"), 0},
        {"a text longer than the file", Hex("fffeff05410042"), 1},
        {"a 32-bit text length of 2^31", Hex("fffeffffffffffff000080"), 1},
        {"an unknown class", Hex("ffff00000700") + QByteArray("CNoSuch") + record, 2},
        {"a class of another schema", Hex("ffff01000800") + name + record, 2},
        {"a class name of 200 characters", Hex("ffff0000c800") + QByteArray(200, 'C'), 2},
        {"a class index past the end", Hex("0580") + record, 2},
        {"a big class index past the end", Hex("ff7f05000080") + record, 2},
        {"a reference to an object", Hex("0100"), 2},
        {"a record cut short", Hex("ffff00000800") + name + record.left(30), 2},
        {"an object list of 2^31 - 1", Hex("ffffffffff7f"), 3},
        {"an object list longer than the file", Hex("1000") + Hex("0000"), 3},
        {"a count of 2^31", Hex("00000080"), 4},
        {"a negative count", Hex("ffffffff"), 4},
        {"a count longer than the file", Hex("03000000") + Hex("0100000002000000"), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLayoutArchive in(c.bytes, nullptr);
        // A failed count gives -1 and not 0, so a caller can tell damage from an empty list.
        switch (c.reads) {
        case 0: EXPECT_EQ(in.ReadInt(), 0); break;
        case 1: EXPECT_EQ(in.ReadString(), QString()); break;
        case 2: EXPECT_EQ(in.ReadObject(), nullptr); break;
        case 3: EXPECT_EQ(in.ReadListCount(), -1); break;
        case 4: EXPECT_EQ(in.ReadCount(4), -1); break;
        }
        EXPECT_TRUE(in.Failed());
        EXPECT_FALSE(in.ErrorMessage().isEmpty());
        // Once failed, every later read fails and gives nothing.
        EXPECT_EQ(in.ReadInt(), 0);
        EXPECT_TRUE(in.Failed());
    }
}

TEST(LayoutArchiveTest, AnObjectOfTheWrongKindIsRefused)
{
    CDrawObj object(PageRect{0, 0, 10, 10});
    CLayoutArchive out;
    out.WriteObject(&object);
    CLayoutArchive in(out.Bytes(), nullptr);
    // The bytes are valid; only the caller's test turns the object down. That still puts the whole
    // archive in the failed state, and the message names the class found.
    EXPECT_EQ(in.ReadObject([](const CLayoutObject*) { return false; }), nullptr);
    EXPECT_TRUE(in.Failed());
    EXPECT_TRUE(in.ErrorMessage().contains(QLatin1String("CDrawObj")));
}

TEST(LayoutArchiveTest, RegisteredKindsAreMadeByName)
{
    EXPECT_TRUE(CLayoutArchive::IsRegistered(QStringLiteral("CDrawObj")));
    EXPECT_FALSE(CLayoutArchive::IsRegistered(QStringLiteral("CDrawObjX")));
    // Inherits the record of CDrawObj and changes only the name and schema in the tag, so m_nId is
    // stored the same way as in the base.
    struct Marked : CDrawObj {
        const char* GetClassName() const override { return "CMarkedTestObj"; }
        int GetSchema() const override { return 3; }
    };
    // The name and schema given here have to match what Marked reports: a reader refuses an
    // unknown class and a class of another schema. Registration belongs to the class and not to
    // one archive, so it has to come before the read.
    CLayoutArchive::RegisterClass(QStringLiteral("CMarkedTestObj"), 3, [] { return std::make_unique<Marked>(); });
    Marked object;
    object.m_nId = 4;
    CLayoutArchive out;
    out.WriteObject(&object);
    CLayoutArchive in(out.Bytes(), nullptr);
    const auto read = in.ReadObject();
    ASSERT_TRUE(read);
    EXPECT_EQ(in.ObjectSchema(), 3);
    // Shows that the registered function made the object; a plain CDrawObj would fail this cast.
    EXPECT_NE(dynamic_cast<Marked*>(read.get()), nullptr);
    EXPECT_EQ(static_cast<Marked*>(read.get())->m_nId, 4);
}

} // namespace
