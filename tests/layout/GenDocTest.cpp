// The page-layout document: object list and ids, the page base record by
// version, damaged files, printer metrics, printable area and page grid.
#include "layout/DrawObj.h"
#include "layout/GenDoc.h"
#include "layout/GenOptionsDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/LayoutGroup.h"
#include "layout/LayoutSection.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using IntMember = int CGenDoc::*;

// Every integer of the page base that a file carries, in no special order.
const std::vector<std::pair<const char*, IntMember>>& StoredInts()
{
    // Fill numbers these members and the round trip test compares them through the same table, so
    // an integer added here is covered by both at once. The names serve only as failure messages.
    // The table is built on the first call and then shared.
    static const std::vector<std::pair<const char*, IntMember>> members = {
        {"drawing width", &CGenDoc::m_nDrawingWidth}, {"drawing height", &CGenDoc::m_nDrawingHeight},
        {"printable width", &CGenDoc::m_nPrintableWidth}, {"printable height", &CGenDoc::m_nPrintableHeight},
        {"chart margin left", &CGenDoc::m_nChartMarginLeft}, {"chart margin top", &CGenDoc::m_nChartMarginTop},
        {"chart margin right", &CGenDoc::m_nChartMarginRight},
        {"chart margin bottom", &CGenDoc::m_nChartMarginBottom}, {"paper width", &CGenDoc::m_nPaperWidth},
        {"paper height", &CGenDoc::m_nPaperHeight}, {"printer offset x", &CGenDoc::m_nPrinterOffsetX},
        {"printer offset y", &CGenDoc::m_nPrinterOffsetY}, {"page margin left", &CGenDoc::m_nPageMarginLeft},
        {"page margin top", &CGenDoc::m_nPageMarginTop}, {"page margin right", &CGenDoc::m_nPageMarginRight},
        {"page margin bottom", &CGenDoc::m_nPageMarginBottom}, {"usable width", &CGenDoc::m_nUsableWidth},
        {"usable height", &CGenDoc::m_nUsableHeight}, {"paged width", &CGenDoc::m_nPagedWidth},
        {"paged height", &CGenDoc::m_nPagedHeight}, {"layout A", &CGenDoc::m_nLayoutA},
        {"layout B", &CGenDoc::m_nLayoutB}, {"page gap", &CGenDoc::m_nPageGap},
        {"pages across", &CGenDoc::m_nPagesAcross}, {"pages down", &CGenDoc::m_nPagesDown},
        {"group offset x", &CGenDoc::m_nGroupOffsetX}, {"group offset y", &CGenDoc::m_nGroupOffsetY},
        {"layout C", &CGenDoc::m_nLayoutC}, {"layout D", &CGenDoc::m_nLayoutD}, {"layout E", &CGenDoc::m_nLayoutE},
        {"layout F", &CGenDoc::m_nLayoutF}, {"page flag 1", &CGenDoc::m_nPageFlag1},
        {"circular", &CGenDoc::m_nCircular}, {"output format", &CGenDoc::m_nOutputFormat},
        {"printer page width", &CGenDoc::m_nPrinterPageWidth},
        {"printer page height", &CGenDoc::m_nPrinterPageHeight}, {"layout G", &CGenDoc::m_nLayoutG},
        {"layout H", &CGenDoc::m_nLayoutH}, {"centring x", &CGenDoc::m_nCentreX},
        {"centring y", &CGenDoc::m_nCentreY},
    };
    return members;
}

// A document with two sections, three objects (one linked, one in a group),
// two groups and a distinct value in every stored integer.
void Fill(CGenDoc& doc, int version)
{
    // Save takes the format from the document itself, so the version set here decides which fields
    // get written.
    doc.m_nFileVersion = version;
    // Counting up gives each of the 40 members its own number, 101 for the drawing width to 140
    // for the vertical centring. Two members swapped between writing and reading therefore show up
    // as unequal.
    int value = 101;
    for (const auto& [name, member] : StoredInts())
        doc.*member = value++;
    // This has to follow the loop, which has just put 134 into the output format; a real format
    // value replaces it.
    doc.m_nOutputFormat = CGenDoc::kNative;
    // The text holds a letter outside ASCII, so a round trip that loses the encoding fails the
    // comparison.
    doc.m_DocText = QStringLiteral("{\\fonttbl Ärger}");
    CLayoutSection* first = doc.AddSection(std::make_unique<CLayoutSection>());
    CLayoutSection* second = doc.AddSection(std::make_unique<CLayoutSection>());
    // The second section carries the first-section mark on purpose: loading takes it off from
    // version 3011 and leaves it in older files, and the round trip test checks both.
    second->m_nFlags = CLayoutSection::kFirstSection | CLayoutSection::kTitlePage;
    CLayoutGroup* top = doc.AddGroup(std::make_unique<CLayoutGroup>());
    CLayoutGroup* inner = doc.AddGroup(std::make_unique<CLayoutGroup>());
    // One group sits inside the other and has level 3, so that both the parent link and the level
    // an object takes from its group can be checked after loading.
    inner->m_pParent = top;
    inner->m_nLevel = 3;
    // The document takes ownership, and the raw pointers stay usable as long as it holds the
    // objects. The ids come out as 1, 2 and 3 in the order of adding.
    CDrawObj* a = doc.AddObject(std::make_unique<CDrawObj>(PageRect{10, 20, 110, 70}));
    CDrawObj* b = doc.AddObject(std::make_unique<CDrawObj>(PageRect{200, 20, 300, 90}));
    CDrawObj* c = doc.AddObject(std::make_unique<CDrawObj>(PageRect{-5, -6, 7, 8}));
    a->m_pSection = first;
    b->m_pSection = second;
    // The link points back to an object stored earlier. It is kept as an id from version 3108 on,
    // so a document read from an older file has a null link here.
    b->m_pLinked = a;
    b->m_pGroup = inner;
    // The third object has nearly all its plain fields set away from zero, so that a field skipped
    // by writer or reader does not pass by matching a default.
    c->m_nFlags = CDrawObj::kHidden | CDrawObj::kDrawn;
    // Both angles have an exact binary form, so they can be compared for equality after the round
    // trip.
    c->m_dLeftAngle = 0.25;
    c->m_dRightAngle = -1.5;
    c->m_second = PageRect{1, 2, 3, 4};
    c->m_pen = LogPen{0, 3, 3, 0x123456};
    c->m_brush = LogBrush{1, 0xABCDEF, 5};
    c->m_nBorderStyle = 6;
    c->m_nBorderWidth = 4;
    c->m_fillColour = 0x010203;
    c->m_borderColour = 0x040506;
    c->m_nBackColourIndex = 7;
    c->m_nBorderColourIndex = 8;
    c->m_nStyleIndex = 9;
    c->m_nLevel = 2;
    c->m_nNaturalWidth = 11;
    c->m_nWidth2 = 12;
    c->m_nWidth3 = 13;
    c->m_nFurther1 = 14;
    c->m_nFurther2 = 15;
    c->m_nFirstPage = 3;
    c->m_nOutputPage = 4;
    c->m_nPageValue = 5;
    c->m_nPageCount = 6;
    c->m_nYOnPage = 16;
    c->m_nXOnPage = 17;
    c->m_nSavedValue = 18;
    c->m_bSizedInChart = 1;
    c->m_bNewOutputPage = 1;
    c->m_bFixedPosition = 1;
    c->m_nWrap = 2;
    c->m_nSavedValue3 = 19;
    // Pen and brush are switched off although their contents were filled in above.
    // ExpectSameObject compares the contents as well, so the record must carry them whatever the
    // two switches say.
    c->m_bPen = 0;
    c->m_bBrush = 0;
}

// An archive built from the document alone collects bytes, while Load builds one over existing
// bytes. The same Serialize serves both directions, which is why a field order changed on one side
// breaks the round trip.
QByteArray Save(CGenDoc& doc)
{
    CLayoutArchive out(&doc);
    doc.Serialize(out);
    return out.Bytes();
}

// Reads a page base; the archive's error message when it failed.
QString Load(CGenDoc& doc, const QByteArray& bytes, int version)
{
    // The version comes from the caller and must be set before Serialize, because it decides which
    // fields are expected. A wrong one shifts the reading of what follows.
    doc.m_nFileVersion = version;
    CLayoutArchive in(bytes, &doc);
    doc.Serialize(in);
    // A failed read returns before the links are resolved. Callers compare the result with an
    // empty string, which stands for success.
    if (in.Failed())
        return in.ErrorMessage();
    // Linked objects are stored as ids, so the pointers can be set only when the whole object list
    // has been read.
    doc.ResolveObjectLinks();
    return QString();
}

// Pointers to section, group and linked object are left out on purpose: they differ between two
// documents, so the round trip test checks them against the loaded document's own lists.
void ExpectSameObject(const CDrawObj& a, const CDrawObj& b)
{
    EXPECT_EQ(a.m_nId, b.m_nId);
    EXPECT_EQ(a.m_position, b.m_position);
    EXPECT_EQ(a.m_second, b.m_second);
    EXPECT_EQ(a.m_bPen, b.m_bPen);
    EXPECT_EQ(a.m_pen.style, b.m_pen.style);
    EXPECT_EQ(a.m_pen.widthX, b.m_pen.widthX);
    EXPECT_EQ(a.m_pen.widthY, b.m_pen.widthY);
    EXPECT_EQ(a.m_pen.colour, b.m_pen.colour);
    EXPECT_EQ(a.m_bBrush, b.m_bBrush);
    EXPECT_EQ(a.m_brush.style, b.m_brush.style);
    EXPECT_EQ(a.m_brush.colour, b.m_brush.colour);
    EXPECT_EQ(a.m_brush.hatch, b.m_brush.hatch);
    // A failure in this loop prints the two values but not the member's name. The distinct numbers
    // given by Fill help to tell which one it was.
    for (int CDrawObj::*member : {&CDrawObj::m_nBorderStyle, &CDrawObj::m_nBorderWidth, &CDrawObj::m_nBackColourIndex,
             &CDrawObj::m_nBorderColourIndex, &CDrawObj::m_nStyleIndex, &CDrawObj::m_nFlags, &CDrawObj::m_nLevel,
             &CDrawObj::m_nNaturalWidth, &CDrawObj::m_nWidth, &CDrawObj::m_nWidth2, &CDrawObj::m_nWidth3,
             &CDrawObj::m_nPageX, &CDrawObj::m_nPageY, &CDrawObj::m_nHeight, &CDrawObj::m_nFurther1,
             &CDrawObj::m_nFurther2, &CDrawObj::m_nFirstPage, &CDrawObj::m_nPageValue, &CDrawObj::m_nOutputPage,
             &CDrawObj::m_nPageCount, &CDrawObj::m_nYOnPage, &CDrawObj::m_nXOnPage, &CDrawObj::m_nSavedValue,
             &CDrawObj::m_bSizedInChart, &CDrawObj::m_bNewOutputPage, &CDrawObj::m_bFixedPosition,
             &CDrawObj::m_nWrap, &CDrawObj::m_nSavedValue3})
        EXPECT_EQ(a.*member, b.*member);
    EXPECT_EQ(a.m_fillColour, b.m_fillColour);
    EXPECT_EQ(a.m_borderColour, b.m_borderColour);
    EXPECT_EQ(a.m_dLeftAngle, b.m_dLeftAngle);
    EXPECT_EQ(a.m_dRightAngle, b.m_dRightAngle);
}

TEST(GenDocTest, EveryVersionRoundTripsEveryField)
{
    // The versions stand in pairs on both sides of a change: 3010 and 3011 for the section marks,
    // 3017 and 3018 for the reserved value, 3107 and 3108 for linked ids, 3112 and 3113 for
    // centring, 3199 and 3200 for the obsolete array. A new change in the format needs its own
    // pair here.
    for (int version : {3010, 3011, 3017, 3018, 3107, 3108, 3112, 3113, 3199, 3200}) {
        SCOPED_TRACE(version);
        CGenDoc source;
        Fill(source, version);
        const QByteArray bytes = Save(source);
        CGenDoc read;
        // A failed assertion ends the whole test, so the later versions are then not tried.
        ASSERT_EQ(Load(read, bytes, version), QString());
        for (const auto& [name, member] : StoredInts()) {
            // The centring offsets are stored from 3113 on. Fill puts 139 into the horizontal one:
            // a 3113 file brings back 139, a 3112 file 0.
            const bool centring = member == &CGenDoc::m_nCentreX || member == &CGenDoc::m_nCentreY;
            EXPECT_EQ(read.*member, centring && version < 3113 ? 0 : source.*member) << name;
        }
        EXPECT_EQ(read.m_DocText, source.m_DocText);
        EXPECT_EQ(read.m_nPageFlag2, 0) << "cleared on every load";
        EXPECT_EQ(read.m_nReserved, 0);
        ASSERT_EQ(read.GetObjects().size(), 3);
        for (int i = 0; i < 3; ++i)
            ExpectSameObject(*read.GetObjects()[i], *source.GetObjects()[i]);
        ASSERT_EQ(read.Sections().size(), 2u);
        EXPECT_EQ(read.Sections()[0]->m_nFlags, CLayoutSection::kFirstSection);
        // Only from 3011 is the first-section mark taken off the others.
        EXPECT_EQ(read.Sections()[1]->m_nFlags, version >= 3011 ? CLayoutSection::kTitlePage
                                                                : CLayoutSection::kTitlePage | CLayoutSection::kFirstSection);
        ASSERT_EQ(read.Groups().size(), 2u);
        // The parent must be the loaded document's own group, which shows that the pointer was
        // rebuilt and not carried over from the source.
        EXPECT_EQ(read.Groups()[1]->m_pParent, read.Groups()[0].get());
        EXPECT_EQ(read.Groups()[1]->m_nLevel, 3);
        const CDrawObj* b = read.GetObjects()[1];
        EXPECT_EQ(b->m_pSection, read.Sections()[1].get());
        EXPECT_EQ(b->m_pGroup, read.Groups()[1].get());
        // Fill sets level 3 on the inner group and not on this object, so the answer has to come
        // through the group.
        EXPECT_EQ(b->GetLevel(), 3);
        EXPECT_EQ(b->m_pLinked, version >= 3108 ? read.GetObjects()[0] : nullptr);
        EXPECT_EQ(read.GetObjects()[0]->m_pOwner, &read);
        // Three objects, two groups and two sections were stored with ids counting from 1, so the
        // next free ones are 4, 3 and 3.
        EXPECT_EQ(read.NextObjectId(), 4);
        EXPECT_EQ(read.NextGroupId(), 3);
        EXPECT_EQ(read.NextSectionId(), 3);
    }
}

TEST(GenDocTest, VersionGatesChangeTheRecordLengthByOneValue)
{
    // Each call fills a fresh document with the same content, so two lengths differ only by what
    // the version changes.
    const auto length = [](int version) {
        CGenDoc doc;
        Fill(doc, version);
        return Save(doc).size();
    };
    struct Gate {
        int before, from;
        qsizetype change; // bytes the later version adds (negative: drops)
        const char* what;
    };
    // Each row compares two neighbouring versions. Fill adds three objects, hence 3 * 4 bytes for
    // the linked ids; the centring offsets are two integers of 4 bytes; the obsolete array, when
    // empty, costs just its 4-byte count.
    const Gate gates[] = {
        {3017, 3018, 4, "the reserved value"},
        {3107, 3108, 3 * 4, "a linked-object id per object"},
        {3112, 3113, 8, "the centring offsets"},
        {3199, 3200, -4, "the obsolete array (written empty before 3200)"},
    };
    for (const Gate& gate : gates)
        EXPECT_EQ(length(gate.from) - length(gate.before), gate.change) << gate.what;

    // An obsolete array with values in a 3199 file is read and dropped.
    CGenDoc doc;
    Fill(doc, 3199);
    QByteArray bytes = Save(doc);
    // The end of the record is cut off by length: 4 for the group count, 24 for two groups, 20 for
    // five integers and 12 for the three id counters, 60 bytes in all. Changing what Fill adds or
    // what follows the array means changing this sum.
    const QByteArray tail = bytes.right(4 /* groups count */ + 2 * 12 + 5 * 4 + 3 * 4);
    // The 4 bytes dropped in front of the tail are the zero count of the empty array, which the
    // next line replaces.
    QByteArray withArray = bytes.left(bytes.size() - tail.size() - 4);
    // Numbers are stored low byte first, so this is a count of 2 followed by the values 10 and 11.
    withArray += QByteArray::fromHex("02000000" "0a000000" "0b000000");
    withArray += tail;
    CGenDoc read;
    ASSERT_EQ(Load(read, withArray, 3199), QString());
    // The group count comes right after the array. A reader that skipped too few or too many
    // values would take a wrong number for it.
    EXPECT_EQ(read.Groups().size(), 2u);
    EXPECT_EQ(read.m_nLayoutH, doc.m_nLayoutH);
}

TEST(GenDocTest, ThePaperWidthIsStoredTwiceAndTheSecondIsKept)
{
    CGenDoc doc;
    Fill(doc, CGenDoc::kCurrentVersion);
    // The value is far from the small numbers Fill hands out, so its bytes can be found in the
    // record.
    doc.m_nPaperWidth = 0x0BADF00D;
    const QByteArray bytes = Save(doc);
    const QByteArray twice = QByteArray::fromHex("0df0ad0b0df0ad0b");
    const qsizetype at = bytes.indexOf(twice);
    // The position is used for the replacement below, so a missing pair has to stop the test here.
    ASSERT_GE(at, 0);
    // A second match would leave it open whether the bytes changed below are those of the paper
    // width.
    EXPECT_EQ(bytes.indexOf(twice, at + 1), -1);
    QByteArray changed = bytes;
    // Only the first copy is altered, and by the same number of bytes, so everything behind it
    // stays in place. Keeping the first copy would yield 0x11111111.
    changed.replace(at, 4, QByteArray::fromHex("11111111"));
    CGenDoc read;
    ASSERT_EQ(Load(read, changed, CGenDoc::kCurrentVersion), QString());
    EXPECT_EQ(read.m_nPaperWidth, 0x0BADF00D);
    // The height still being right shows that both copies were consumed and the reader is not one
    // value behind.
    EXPECT_EQ(read.m_nPaperHeight, doc.m_nPaperHeight);
}

TEST(GenDocTest, IdsArePerDocumentAndContinueAboveEveryStoredId)
{
    CGenDoc first;
    // These objects are given their document on construction, while the third one added below is
    // not; all of them get their number from the counter of the document they are added to.
    CDrawObj* a = first.AddObject(std::make_unique<CDrawObj>(PageRect{0, 0, 1, 1}, &first));
    CDrawObj* b = first.AddObject(std::make_unique<CDrawObj>(PageRect{0, 0, 1, 1}, &first));
    EXPECT_EQ(a->m_nId, 1);
    EXPECT_EQ(b->m_nId, 2);
    CGenDoc second;
    EXPECT_EQ(second.AddObject(std::make_unique<CDrawObj>(PageRect{}, &second))->m_nId, 1);
    EXPECT_EQ(first.AddObject(std::make_unique<CDrawObj>(PageRect{}))->m_nId, 3)
        << "another document's objects do not advance this one's counter";

    // A file whose stored counters lag behind its ids (damaged or crafted):
    // the next ids still come above every id held.
    CGenDoc source;
    Fill(source, CGenDoc::kCurrentVersion);
    // The ids are changed behind the document's back, past its own counters: the third object goes
    // from 3 to 500, the first group to 40.
    source.GetObjects()[2]->m_nId = 500;
    source.Groups()[0]->m_nGroupId = 40;
    QByteArray bytes = Save(source);
    // The record ends with the three counters of 4 bytes each. All are set to 1 here, low byte
    // first, which is below the ids in use.
    bytes.replace(bytes.size() - 12, 12, QByteArray::fromHex("010000000100000001000000"));
    CGenDoc read;
    ASSERT_EQ(Load(read, bytes, CGenDoc::kCurrentVersion), QString());
    // Loading goes by the highest id found when the stored counter is lower: 500 gives 501, 40
    // gives 41, and sections 1 and 2 give 3. Trusting the counter would hand out an id twice and
    // make links ambiguous.
    EXPECT_EQ(read.NextObjectId(), 501);
    EXPECT_EQ(read.NextGroupId(), 41);
    EXPECT_EQ(read.NextSectionId(), 3);
    EXPECT_EQ(read.AddObject(std::make_unique<CDrawObj>(PageRect{}))->m_nId, 501);
    EXPECT_EQ(second.NextObjectId(), 2) << "loading touches no other document";
}

TEST(GenDocTest, FindersAndTheObjectList)
{
    CGenDoc doc;
    CDrawObj* a = doc.AddObject(std::make_unique<CDrawObj>(PageRect{0, 0, 100, 100}));
    CDrawObj* c = doc.AddObject(std::make_unique<CDrawObj>(PageRect{50, 50, 150, 150}));
    // The insertion puts this object second in the list although it was created last, so list
    // order and id order are not the same thing.
    CDrawObj* b = doc.InsertObjectAfter(std::make_unique<CDrawObj>(PageRect{40, 40, 60, 60}), a);
    EXPECT_EQ(doc.GetObjects(), (QList<CDrawObj*>{a, b, c}));
    EXPECT_EQ(b->m_pOwner, &doc);
    EXPECT_TRUE(doc.IsModified());
    auto zero = std::make_unique<CDrawObj>(PageRect{0, 0, 1, 1});
    CDrawObj* zeroRaw = zero.get();
    doc.InsertObjectAfter(std::move(zero), nullptr);
    // Id 0 means no object, so the finder must return null even when a listed object carries it.
    // The raw pointer is needed because ownership has already moved into the document. The object
    // covers one unit at the origin and stays clear of the points tested below.
    zeroRaw->m_nId = 0;
    EXPECT_EQ(doc.FindObject(0), nullptr);
    EXPECT_EQ(doc.FindObject(b->m_nId), b);
    EXPECT_EQ(doc.FindGroup(0), nullptr);
    EXPECT_EQ(doc.FindSection(0), nullptr);

    // The topmost object under a point; hidden ones are passed over.
    EXPECT_EQ(doc.ObjectAtPoint(QPoint(55, 55), 0), c);
    // All three rectangles contain (55, 55). Hiding the top one and then excluding the next from
    // hit testing brings out the one beneath, from last to first in the list.
    c->SetHidden(true);
    EXPECT_EQ(doc.ObjectAtPoint(QPoint(55, 55), 0), b);
    b->m_nFlags |= CDrawObj::kNoHitTest;
    EXPECT_EQ(doc.ObjectAtPoint(QPoint(55, 55), 0), a);
    EXPECT_EQ(doc.ObjectAtPoint(QPoint(100, 5), 0), nullptr) << "the right edge lies outside";

    // Removing hands the object back and tells the views.
    int hint = 0;
    doc.m_updateViews = [&](int h, CDrawObj*) { hint = h; };
    // Adding the objects has already marked the document as modified, so the mark is cleared to
    // show that the removal sets it again.
    doc.SetModifiedFlag(false);
    // The caller now owns the object, and it stays alive until the end of the test through this
    // pointer.
    std::unique_ptr<CDrawObj> removed = doc.RemoveObject(c, true);
    EXPECT_EQ(removed.get(), c);
    EXPECT_EQ(hint, 2048);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetObjects().size(), 3);

    // The drawing origin moves every object.
    doc.SetDrawingOrigin(10, -5);
    // The rectangle shifts by 10 and -5 as a whole and keeps its size of 100 by 100; the page
    // coordinates must move along with it.
    EXPECT_EQ(a->m_position, (PageRect{10, -5, 110, 95}));
    EXPECT_EQ(a->m_nPageX, 10);
    EXPECT_EQ(a->m_nPageY, -5);
}

TEST(GenDocTest, CircularHitsMeasureArcsAtThePointsRadius)
{
    CGenDoc doc;
    // In circular mode y is a radius, and the left and right edges hold for the radius of the
    // object's top. At another radius they scale with it: at 150 against 100 the factor is 1.5, so
    // 100 to 200 becomes 150 to 300. The outer radius 150 still hits while 151 does not.
    doc.m_nCircular = 1;
    // An arc from x 100 to 200 at radius 100 (top), 50 deep.
    CDrawObj* ring = doc.AddObject(std::make_unique<CDrawObj>(PageRect{100, 100, 200, 150}));
    EXPECT_EQ(doc.ObjectAtPoint(QPoint(150, 100), 0), ring);
    EXPECT_EQ(doc.ObjectAtPoint(QPoint(290, 150), 0), ring) << "at radius 150 the arc runs to 300";
    EXPECT_EQ(doc.ObjectAtPoint(QPoint(140, 150), 0), nullptr) << "and starts at 150";
    EXPECT_EQ(doc.ObjectAtPoint(QPoint(150, 151), 0), nullptr);
    EXPECT_EQ(doc.ObjectAtPoint(QPoint(150, 99), 0), nullptr);
}

TEST(GenDocTest, ClearBetweenLooksForObjectsInTheGap)
{
    CGenDoc doc;
    // An object's width includes this spacing, so its visible end lies at x + width - 10. The
    // expectations below depend on it.
    doc.m_nHorzSpacing = 10;
    auto place = [&](int x, int width, int level) {
        CDrawObj* object = doc.AddObject(std::make_unique<CDrawObj>(PageRect{x, 0, x + width, 50}));
        object->m_nLevel = level;
        return object;
    };
    CDrawObj* left = place(0, 110, 1);  // ends at 100 without its spacing
    CDrawObj* right = place(300, 110, 1);
    EXPECT_TRUE(doc.IsClearBetween(left, right));
    // Taken the other way round, the gap would run from 400 back to 0. Such a gap counts as not
    // clear.
    EXPECT_FALSE(doc.IsClearBetween(right, left)) << "an empty gap";
    // Without its spacing this object covers 150 to 200, in the middle of the gap from 100 to 300.
    // It blocks once its level matches that of the two neighbours.
    CDrawObj* elsewhere = place(150, 60, 2);
    EXPECT_TRUE(doc.IsClearBetween(left, right)) << "another level does not block";
    elsewhere->m_nLevel = 1;
    EXPECT_FALSE(doc.IsClearBetween(left, right));
    // Moving the page coordinate alone changes the answer, so the check goes by that and not by
    // the position rectangle.
    elsewhere->m_nPageX = 300;
    EXPECT_TRUE(doc.IsClearBetween(left, right)) << "starting at the gap's end does not block";
    // At 50 the object ends at 50 + 60 - 10 = 100, just where the gap begins; at 51 it ends at 101
    // and reaches in.
    elsewhere->m_nPageX = 50;
    EXPECT_TRUE(doc.IsClearBetween(left, right)) << "ending where the gap starts does not block";
    elsewhere->m_nPageX = 51;
    EXPECT_FALSE(doc.IsClearBetween(left, right)) << "reaching into the gap from the left blocks";
    EXPECT_FALSE(doc.IsClearBetween(left, nullptr));
}

TEST(GenDocTest, APrintersPageLayoutGivesItsPaperToTheDocument)
{
    const QMarginsF quarterInch(0.25, 0.25, 0.25, 0.25);
    // Letter with quarter-inch edges at 600 dpi is the reference device.
    {
        // Letter at 600 dpi is 5100 by 6600 dots, and a quarter inch is 150 dots.
        const QPageLayout letter(QPageSize(QPageSize::Letter), QPageLayout::Portrait, quarterInch, QPageLayout::Inch);
        const PrinterCaps caps = CGenDoc::CapsOfPageLayout(letter, 600, 600);
        const PrinterCaps reference = CGenDoc::ReferenceDeviceCaps();
        EXPECT_EQ(caps.dpiX, reference.dpiX);
        EXPECT_EQ(caps.physicalWidth, reference.physicalWidth);
        EXPECT_EQ(caps.physicalHeight, reference.physicalHeight);
        EXPECT_EQ(caps.offsetX, reference.offsetX);
        EXPECT_EQ(caps.offsetY, reference.offsetY);
        EXPECT_EQ(caps.printableMmX, reference.printableMmX);
        EXPECT_EQ(caps.printableMmY, reference.printableMmY);
    }
    // The document's paper, offsets and printable area from other printers
    // (210 x 297 mm is 826.77 x 1169.29 hundredths of an inch; uneven edges
    // take the printable width through whole millimetres: 196 mm is 771).
    const struct {
        // Paper sizes are cut down, not rounded: 826.77 becomes 826. With even edges the printable
        // size is the paper less both offsets, as in 826 - 50 = 776. Legal with uneven edges
        // leaves 7.75 inches, or 196.85 mm, which is cut to 196 mm and gives 771 instead of 775.
        const char* name;
        QPageSize size;
        QPageLayout::Orientation orientation;
        QMarginsF margins;
        int dpiX, dpiY;
        int paperWidth, paperHeight, offsetX, offsetY, printableWidth, printableHeight;
    } cases[] = {
        {"A4", QPageSize(QPageSize::A4), QPageLayout::Portrait, quarterInch, 600, 600, 826, 1169, 25, 25, 776, 1119},
        {"A4 at 300 x 600 dpi", QPageSize(QPageSize::A4), QPageLayout::Portrait, quarterInch, 300, 600, 826, 1169, 25,
            25, 776, 1119},
        {"Letter across", QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(0.5, 0.25, 0.5, 0.25), 600,
            600, 1100, 850, 50, 25, 1000, 800},
        {"Legal, uneven edges", QPageSize(QPageSize::Legal), QPageLayout::Portrait, QMarginsF(0.5, 0.25, 0.25, 0.25),
            600, 600, 850, 1400, 50, 25, 771, 1350},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPageLayout layout(c.size, c.orientation, c.margins, QPageLayout::Inch);
        const PrinterCaps caps = CGenDoc::CapsOfPageLayout(layout, c.dpiX, c.dpiY);
        // The printer source is shared by all documents. Setting one returns the former, which is
        // put back right after the measurement so that later tests see the usual device.
        const auto old = CGenDoc::SetPrinterSource([caps] { return std::optional<PrinterCaps>(caps); });
        CGenDoc doc;
        doc.GetPrinterMetrics();
        CGenDoc::SetPrinterSource(old);
        EXPECT_EQ(doc.m_nPaperWidth, c.paperWidth);
        EXPECT_EQ(doc.m_nPaperHeight, c.paperHeight);
        EXPECT_EQ(doc.m_nPrinterOffsetX, c.offsetX);
        EXPECT_EQ(doc.m_nPrinterOffsetY, c.offsetY);
        EXPECT_EQ(doc.m_nPrintableWidth, c.printableWidth);
        EXPECT_EQ(doc.m_nPrintableHeight, c.printableHeight);
        EXPECT_EQ(doc.m_bPrinterMetricsKnown, 1);
    }
}

TEST(GenDocTest, PrinterMetricsFromTheReferenceDeviceAndWithoutPrinter)
{
    CGenDoc doc;
    doc.GetPrinterMetrics();
    // Lengths are in hundredths of an inch: 8.5 inches give 850, and the offset of 150 dots at 600
    // dpi gives 25.
    EXPECT_EQ(doc.m_nPaperWidth, 850);
    EXPECT_EQ(doc.m_nPaperHeight, 1100);
    EXPECT_EQ(doc.m_nPrinterOffsetX, 25);
    EXPECT_EQ(doc.m_nPrinterOffsetY, 25);
    EXPECT_EQ(doc.m_nPrintableWidth, 800) << "even borders: the exact width, not 799 through millimetres";
    EXPECT_EQ(doc.m_nPrintableHeight, 1050);
    EXPECT_EQ(doc.m_bPrinterMetricsKnown, 1);
    EXPECT_EQ(doc.m_nPrinterPageWidth, 4795);

    // Uneven borders keep the width through millimetres.
    const auto old = CGenDoc::SetPrinterSource([] {
        PrinterCaps caps;
        // 300 dots at 600 dpi are 50 hundredths, which no longer matches the other edge. The width
        // then follows from 185 mm, which is 728.3 and is cut to 728.
        caps.offsetX = 300;
        caps.printableMmX = 185;
        return std::optional<PrinterCaps>(caps);
    });
    CGenDoc uneven;
    uneven.GetPrinterMetrics();
    EXPECT_EQ(uneven.m_nPrinterOffsetX, 50);
    EXPECT_EQ(uneven.m_nPrintableWidth, 728);

    // An empty result stands for no printer. The source returned here is dropped, because the one
    // to restore at the end is the one saved above.
    CGenDoc::SetPrinterSource([] { return std::optional<PrinterCaps>(); });
    const int before = CGenDoc::NoPrinterReports();
    CGenDoc none;
    // The odd starting value shows that the fallback really writes the paper width.
    none.m_nPaperWidth = 1;
    none.GetPrinterMetrics();
    none.GetPrinterMetrics();
    EXPECT_EQ(none.m_nPaperWidth, 850);
    EXPECT_EQ(none.m_nPaperHeight, 1100);
    // Without a printer the printable area is a fixed 799 by 1066, not the 800 by 1050 of the
    // reference device, and the metrics stay marked as unknown.
    EXPECT_EQ(none.m_nPrintableWidth, 799);
    EXPECT_EQ(none.m_nPrintableHeight, 1066);
    EXPECT_EQ(none.m_nPrinterOffsetX, 25);
    EXPECT_EQ(none.m_bPrinterMetricsKnown, 0);
    EXPECT_EQ(CGenDoc::NoPrinterReports(), before + 2) << "counted every time";
    CGenDoc::SetPrinterSource(old);
}

TEST(GenDocTest, PrintableAreaRaisesAndClampsMargins)
{
    struct Case {
        const char* what;
        int left, top, right, bottom;
        int expLeft, expRight, usableW, usableH;
    };
    // The sheet is 850 by 1100, with 800 by 1050 printable. A left margin of 30 leaves a right one
    // of 850 - 30 - 800 = 20. With 600 on both sides the left margin wins, one unit stays usable,
    // and the right margin is cut to 850 - 600 - 1 = 249.
    const Case cases[] = {
        {"no margins: the printer offsets", 0, 0, 0, 0, 25, 25, 800, 1050},
        {"wide margins stay", 100, 100, 100, 100, 100, 100, 650, 900},
        {"a small right margin grows to the printable edge", 30, 30, 0, 0, 30, 20, 800, 1050},
        {"margins across the paper leave one unit", 600, 700, 600, 700, 600, 249, 1, 1},
        {"negative margins", -50, -50, -50, -50, 25, 25, 800, 1050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGenDoc doc;
        doc.m_nPageMarginLeft = c.left;
        doc.m_nPageMarginTop = c.top;
        doc.m_nPageMarginRight = c.right;
        doc.m_nPageMarginBottom = c.bottom;
        doc.CalcPrintableArea();
        EXPECT_EQ(doc.m_nPageMarginLeft, c.expLeft);
        EXPECT_EQ(doc.m_nPageMarginRight, c.expRight);
        EXPECT_EQ(doc.m_nUsableWidth, c.usableW);
        EXPECT_EQ(doc.m_nUsableHeight, c.usableH);
        EXPECT_GE(doc.m_nChartMarginLeft, doc.m_nPageMarginLeft);
        EXPECT_GE(doc.m_nChartMarginTop, doc.m_nPageMarginTop);
        // A very large drawing is paged on the area just computed, which in one case is a single
        // unit wide; the grid must still succeed there.
        doc.m_nPagedWidth = 100000;
        doc.m_nPagedHeight = 100000;
        EXPECT_TRUE(doc.CalcPageGrid());
        EXPECT_GE(doc.m_nPagesAcross, 1);
    }
}

TEST(GenDocTest, PageGridAcrossWithAndWithoutOverlap)
{
    struct Case {
        const char* what;
        int pagedWidth;
        int overlapMeasure; // thousandths of an inch
        int across;
    };
    // Margins 50 each side, usable width 700.
    const Case cases[] = {
        {"exactly one usable width", 800, 0, 1},
        {"one unit more", 801, 0, 2},
        {"nothing to page", 0, 0, 1},
        {"two pages, overlap fits", 1500, 500, 3},
        {"two pages exactly, the overlap pushes to three", 1500, 100, 3},
        {"two pages with room for the overlap", 1490, 100, 2},
        {"first result 1: no second count", 800, 2000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGenDoc doc;
        CGenOptionsDoc options;
        // The options hold thousandths of an inch and the document hundredths, so 500 here is an
        // overlap of 50 units.
        options.m_nHorzOverlap = c.overlapMeasure;
        options.m_nVertOverlap = c.overlapMeasure;
        // The options are a local of this pass, so the pointer is good only until the pass ends.
        doc.m_pOptions = &options;
        // Page and chart margins are equal, so the choice of the smaller one plays no part in
        // these cases.
        doc.m_nPageMarginLeft = doc.m_nPageMarginRight = doc.m_nChartMarginLeft = doc.m_nChartMarginRight = 50;
        doc.m_nPageMarginTop = doc.m_nPageMarginBottom = doc.m_nChartMarginTop = doc.m_nChartMarginBottom = 50;
        doc.m_nUsableWidth = 700;
        doc.m_nUsableHeight = 700;
        doc.m_nPagedWidth = c.pagedWidth;
        doc.m_nPagedHeight = c.pagedWidth;
        ASSERT_TRUE(doc.CalcPageGrid());
        EXPECT_EQ(doc.m_nPagesAcross, c.across);
        EXPECT_EQ(doc.m_nPagesDown, c.across) << "down follows the same rule";
    }
    // The smaller of page and chart margins is taken off.
    CGenDoc doc;
    doc.m_nPageMarginLeft = 10;
    doc.m_nChartMarginLeft = 300;
    doc.m_nUsableWidth = 100;
    doc.m_nUsableHeight = 100;
    // Taking off 10 leaves 100, exactly one usable width; the full 110 would need two pages.
    doc.m_nPagedWidth = 110;
    doc.CalcPageGrid();
    EXPECT_EQ(doc.m_nPagesAcross, 1);
    // A zero usable size from a damaged file divides by nothing.
    doc.m_nUsableWidth = 0;
    // A negative size is treated like zero, and both counts stay at one page.
    doc.m_nUsableHeight = -5;
    EXPECT_TRUE(doc.CalcPageGrid());
    EXPECT_EQ(doc.m_nPagesAcross, 1);
    EXPECT_EQ(doc.m_nPagesDown, 1);
}

} // namespace

namespace {
// An object that answers to the class name of a chart's kinds of object.
class NamedTestObject : public CDrawObj
{
public:
    // The search for chart objects goes by class name and passes over what was not drawn, so a
    // test object needs just these two properties.
    NamedTestObject(const char* name, PageRect at, bool drawn = true) : CDrawObj(at), m_name(name)
    {
        if (drawn)
            m_nFlags |= kDrawn;
    }
    const char* GetClassName() const override { return m_name; }

private:
    // The pointer is kept without copying the text, so the name must outlive the object; the tests
    // pass string literals.
    const char* m_name;
};
} // namespace

TEST(GenDocTest, FindingTheChartObjectNearAPoint)
{
    CGenDoc doc;
    // The drawing size bounds the search, which widens around the point until it covers the whole
    // drawing.
    doc.m_nDrawingWidth = 1000;
    doc.m_nDrawingHeight = 1000;
    const PageRect client{0, 0, 500, 300};
    // Nothing of the chart's kinds: null at once, even on an object.
    doc.AddObject(std::make_unique<CDrawObj>(PageRect{0, 0, 1000, 600}))->m_nFlags |= CDrawObj::kDrawn;
    // The object covers the point and is drawn, but its class is not one of the chart's kinds.
    EXPECT_EQ(doc.FindChartObjectNear(QPoint(10, 10), 0, false, client), nullptr);

    CDrawObj* box = doc.AddObject(std::make_unique<NamedTestObject>("CBox", PageRect{100, 100, 200, 150}));
    // The title overlaps the box from 150 to 200 and is added later, so it lies on top there.
    CDrawObj* title = doc.AddObject(std::make_unique<NamedTestObject>("CTitleBox", PageRect{150, 120, 260, 140}));
    CDrawObj* notDrawn = doc.AddObject(std::make_unique<NamedTestObject>("CPictureBox", PageRect{300, 100, 340, 150}, false));
    CDrawObj* legend = doc.AddObject(std::make_unique<NamedTestObject>("CLegendBox", PageRect{700, 400, 800, 500}));
    // All objects so far are placed on page 1, which lets the last case below find the legend
    // there.
    for (CDrawObj* object : doc.GetObjects()) {
        object->m_nFirstPage = 1;
        object->m_nPageCount = 1;
    }
    CDrawObj* freehand = doc.AddObject(std::make_unique<NamedTestObject>("CDrawFreehand", PageRect{100, 200, 200, 260}));
    (void)notDrawn;
    (void)freehand;
    // At (320, 120) the undrawn picture is skipped; the title ends 60 units to the left and the
    // box 120. At (150, 230) the box ends 80 units above the point and the title 90, so the box is
    // met first.
    const struct {
        QPoint at;
        int page;
        bool strict;
        CDrawObj* expected;
        const char* why;
    } cases[] = {
        {{160, 130}, 0, false, title, "the topmost of two under the point"},
        {{110, 110}, 0, false, box, "only the box is under the point"},
        // Beside the box: 3 units right of its edge (the edge itself lies
        // outside) needs two widenings of 2 units.
        {{203, 110}, 0, false, box, "widened sideways"},
        {{320, 120}, 0, false, title, "a picture box never drawn is passed over; the title is nearest"},
        {{150, 230}, 0, false, box, "freehand lines are no chart objects; widened upward to the box"},
        {{750, 450}, 0, false, legend, "on the legend"},
        {{750, 450}, 0, true, box, "strict: the legend lies outside the client area; the box is nearer than the title"},
        {{750, 450}, 1, true, legend, "strict counts only on page 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(doc.FindChartObjectNear(c.at, c.page, c.strict, client), c.expected) << c.why;

    // The search ends once it covers the drawing: nothing within the client
    // area answers a strict search there.
    legend->m_nFlags &= ~CDrawObj::kDrawn;
    // With these flags gone no drawn object of the chart's kinds is left, so the search must stop
    // at the drawing's bounds and return null.
    title->m_nFlags &= ~CDrawObj::kDrawn;
    box->m_nFlags &= ~CDrawObj::kDrawn;
    EXPECT_EQ(doc.FindChartObjectNear(QPoint(750, 450), 0, true, client), nullptr);
}
