// Embedded objects of another program: kept byte for byte through a load
// and a save, drawn as a placeholder, and refused when their stored item
// claims more bytes than the file holds.
#include "layout/DrawOleObj.h"
#include "layout/GenDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/MyDC.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// Checks that an embedded object's stored item goes through the layout archive intact and that the
// object draws and prints without its own program. An archive made from a document alone writes;
// one made from bytes and a document reads, and both go through the same Serialize. SaveDocument
// returns a document's whole file as bytes, so a load followed by a second save can be compared
// with the first. The other tests serialize or draw single objects directly.
QByteArray SaveDocument(CGenDoc& doc)
{
    CLayoutArchive out(&doc);
    doc.Serialize(out);
    return out.Bytes();
}

TEST(DrawOleObjTest, AStoredObjectOpensAndSavesUnchanged)
{
    CGenDoc doc;
    auto ole = std::make_unique<CDrawOleObj>(PageRect{10, 10, 110, 60}, &doc);
    ole->m_extent = QSize(2540, 1270);
    auto item = std::make_unique<CGenChartCntrItem>();
    item->m_nItemNumber = 3;
    item->m_nDrawAspect = 1;
    // The explicit length keeps the zero byte inside the data from ending it: 4 + 9 + 3 = 16
    // bytes.
    item->m_storage = QByteArray("\xD0\xCF\x11\xE0 storage \x00\x01\x02", 16);
    ole->SetItem(std::move(item));
    doc.AddObject(std::move(ole));
    const QByteArray saved = SaveDocument(doc);

    CGenDoc read;
    CLayoutArchive in(saved, &read);
    read.Serialize(in);
    ASSERT_FALSE(in.Failed()) << in.ErrorMessage().toStdString();
    ASSERT_EQ(read.GetObjects().size(), 1);
    auto* back = dynamic_cast<CDrawOleObj*>(read.GetObjects().first());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_extent, QSize(2540, 1270));
    ASSERT_NE(back->Item(), nullptr);
    EXPECT_EQ(back->Item()->m_pDrawObj, back);
    EXPECT_EQ(back->Item()->m_nItemNumber, 3);
    EXPECT_EQ(back->Item()->m_storage, QByteArray("\xD0\xCF\x11\xE0 storage \x00\x01\x02", 16));
    // Covers everything that was written, including values not compared one by one above.
    EXPECT_EQ(SaveDocument(read), saved) << "saved again, the file is the same";
}

TEST(DrawOleObjTest, AnItemClaimingMoreBytesThanTheFileHoldsFails)
{
    CGenDoc doc;
    CDrawOleObj ole(PageRect{0, 0, 10, 10}, &doc);
    auto item = std::make_unique<CGenChartCntrItem>();
    item->m_storage = QByteArray(64, 'x');
    ole.SetItem(std::move(item));
    CLayoutArchive out(&doc);
    ole.Serialize(out);
    // The counts inside stay as written while the last 10 bytes are gone, so reading has to run
    // out. The same document gives both archives the same file version.
    CLayoutArchive cut(out.Bytes().left(out.Bytes().size() - 10), &doc);
    CDrawOleObj read;
    read.Serialize(cut);
    EXPECT_TRUE(cut.Failed());
    EXPECT_EQ(read.Item(), nullptr);
}

TEST(DrawOleObjTest, OutputFormsAddNothingAndDrawingShowsAPlaceholder)
{
    for (int format : {CGenDoc::kRtf, CGenDoc::kHtml, CGenDoc::kText}) {
        CGenDoc doc;
        doc.m_nOutputFormat = format;
        CDrawOleObj ole(PageRect{0, 0, 300, 40});
        // The item is there so that any trace of it in the output would make the two results
        // differ.
        ole.SetItem(std::make_unique<CGenChartCntrItem>());
        CDrawObj plain(PageRect{0, 0, 300, 40});
        CLayoutArchive oleOut(&doc), plainOut(&doc);
        ole.Serialize(oleOut);
        plain.Serialize(plainOut);
        EXPECT_EQ(oleOut.Bytes(), plainOut.Bytes()) << format;
    }
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CMyDC dc;
    dc.Prepare(&painter);
    CDrawOleObj ole(PageRect{10, 10, 110, 70});
    ole.Draw(dc, 0, 0);
    CDrawOleObj hidden(PageRect{0, 0, 5, 5});
    hidden.SetHidden(true);
    hidden.Draw(dc, 0, 0);
    painter.end();
    EXPECT_EQ(image.pixelColor(10, 10), QColor(96, 96, 96)) << "the placeholder's frame";
    EXPECT_EQ(image.pixelColor(20, 60), QColor(232, 232, 232));
    // This point lies in the hidden object's 5 x 5 square and outside the other object, so white
    // shows that the hidden one painted nothing.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_TRUE(ole.m_nFlags & CDrawObj::kDrawn);
}

TEST(DrawOleObjTest, AnObjectWithoutItemTravelsInsideADocument)
{
    CGenDoc doc;
    doc.AddObject(std::make_unique<CDrawOleObj>(PageRect{0, 0, 10, 10}, &doc));
    const QByteArray saved = SaveDocument(doc);
    CGenDoc read;
    CLayoutArchive in(saved, &read);
    read.Serialize(in);
    ASSERT_FALSE(in.Failed()) << in.ErrorMessage().toStdString();
    ASSERT_EQ(read.GetObjects().size(), 1);
    // The absence of an item has to survive the file too; reading must not make up an empty one.
    EXPECT_EQ(static_cast<CDrawOleObj*>(read.GetObjects().first())->Item(), nullptr) << "an object without item";
}

} // namespace
