// RTF read back into page objects: paragraphs, page breaks, headers with
// tab stops, tables, fonts renumbered, sections, pictures and polylines,
// and hostile files that end with a message.
#include "layout/DrawFreehand.h"
#include "layout/DrawMediaObj.h"
#include "layout/DrawTable.h"
#include "layout/GenDoc.h"
#include "layout/GenOptionsDoc.h"
#include "layout/LayoutSection.h"
#include "layout/PictureBox.h"
#include "layout/RichBox.h"
#include "layout/RtfImport.h"

#include "foundation/RtfConverter.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <array>
#include <map>

namespace {

// Feeds small RTF texts to ImportRtfDocument and checks the page objects, header texts, sections
// and font table that come out. Import wraps a test's body in kHead and a closing brace and passes
// it on with a TestTarget, whose overrides the importer calls back to open sections and hand over
// geometry and header parts. The target keeps what it receives, and the tests then pull objects
// out by type with Objects and strip the markup with Plain. The font, page and endnote state they
// also check sits in the base class. Each import gets a target of its own, so nothing carries over
// between cases.
class TestTarget : public CRtfImportTarget
{
public:
    CGenDoc doc;
    CGenOptionsDoc options;
    // The four lists are indexed by the header or footer kind, such as kRightHeader. Looking up a
    // section that got no header text creates empty lists, so a test can read them without
    // checking first.
    std::map<const CLayoutSection*, std::array<QStringList, 4>> parts;
    // One entry per ApplySection call, in call order, so applied[1] is the geometry of the second
    // section.
    std::vector<RtfSectionGeometry> applied;

    CGenDoc& Document() override { return doc; }
    CGenOptionsDoc* Options() override { return &options; }
    CLogFontEx ReportTextFont() const override { return CLogFontEx(); }
    // The last section is the current one. An empty document gets its first section here, so text
    // or a header that arrives before any section mark still has somewhere to go.
    CLayoutSection* CurrentSection() override
    {
        if (doc.Sections().empty())
            return BeginSection();
        return doc.Sections().back().get();
    }
    CLayoutSection* BeginSection() override
    {
        // The document takes ownership; the pointer handed back is borrowed and is good only while
        // the target lives.
        return doc.AddSection(std::make_unique<CLayoutSection>(doc.TakeSectionId()));
    }
    void ApplySection(const RtfSectionGeometry& geometry) override { applied.push_back(geometry); }
    void AddHeaderPart(int which, int part, const QString& text) override
    {
        QStringList& list = parts[CurrentSection()][size_t(which)];
        // Pads with empty strings until the index exists: part 2 on an empty list adds three
        // entries, then fills the last. A skipped part so shows up as an empty string, and a part
        // sent twice keeps the later text.
        while (list.size() <= part)
            list.append(QString());
        list[part] = text;
    }

    // Collects the objects that are a T or derive from it, in document order, so an index into the
    // result follows reading order. The pointers stay owned by the document.
    template <class T>
    std::vector<T*> Objects() const
    {
        std::vector<T*> found;
        for (CDrawObj* object : doc.GetObjects())
            if (auto* typed = dynamic_cast<T*>(object))
                found.push_back(typed);
        return found;
    }
};

// The outer group is left open on purpose: Import adds the closing brace, and a test that builds
// its own text from kHead must add it itself.
const QString kHead = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}{\\f1\\froman Serif;}}\n");

QString Plain(const QString& rtf)
{
    CRtfConverter converter;
    // Trimming drops the line end a paragraph mark may leave, so tests compare the words whether
    // or not the box kept its mark.
    return converter.ToPlainText(rtf, 0).trimmed();
}

bool Import(TestTarget& target, const QString& body, QString* message = nullptr)
{
    // Stands in when the caller does not want the message, so both kinds of call take the same
    // path.
    QString local;
    return ImportRtfDocument(kHead + body + QStringLiteral("}"), target, message ? message : &local);
}

// Gives the picture as the hex digits a \pict group holds when it has no \bin. PNG loses nothing,
// which is why the tests can compare single pixels after the import.
QString PngHex(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toHex());
}

} // namespace

TEST(RtfImportTest, ThreeParagraphsBecomeThreeBoxesInOrder)
{
    TestTarget target;
    ASSERT_TRUE(Import(target, QStringLiteral("\\pard First one\\par\n\\pard Second {\\b two}\\par\n\\pard Third\\par\n")));
    const auto boxes = target.Objects<CRichBox>();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(Plain(boxes[0]->m_text), QStringLiteral("First one"));
    EXPECT_EQ(Plain(boxes[1]->m_text), QStringLiteral("Second two"));
    EXPECT_EQ(Plain(boxes[2]->m_text), QStringLiteral("Third"));
    for (CRichBox* box : boxes) {
        // An ordinary paragraph loses its closing \par in the box; a framed one keeps it, as the
        // frame test below checks.
        EXPECT_FALSE(box->m_text.endsWith(QLatin1String("\\par"))) << box->m_text.toStdString();
        EXPECT_EQ(box->m_pSection, target.doc.Sections().front().get());
        EXPECT_EQ(box->m_nWidth, 850 - 125 - 125) << "the paper less the default margins";
    }
    EXPECT_TRUE(boxes[1]->m_text.contains(QLatin1String("{\\b two}")));
    EXPECT_EQ(boxes[0]->m_bNewOutputPage, 1) << "the first object begins a section";
    EXPECT_EQ(boxes[1]->m_bNewOutputPage, 0);
    // The header has its own \deff1 and \deftab720 rather than the \deff0 of kHead. The target's
    // font table starts out empty here, so the two fonts keep the numbers 0 and 1.
    EXPECT_EQ(target.rtfHeader,
        QStringLiteral("{\\rtf1\\ansi\\deff1\\deftab720{}{\\fonttbl{\\f0\\fswiss DejaVu Sans;}{\\f1\\froman Serif;}}"));
}

TEST(RtfImportTest, APageBreakMarksTheNextBoxAndCountsThePage)
{
    // As a character, and as the break before the next paragraph.
    for (const char* rtf : {"\\pard One\\par\\page\\pard Two\\par", "\\pard One\\par\\pard\\pagebb\\par\\pard Two\\par"}) {
        SCOPED_TRACE(rtf);
        TestTarget target;
        ASSERT_TRUE(Import(target, QString::fromLatin1(rtf)));
        const auto boxes = target.Objects<CRichBox>();
        // In the second input the paragraph carrying \pagebb is empty. It makes no box, yet its
        // break must not be lost: it passes to the box for "Two".
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(Plain(boxes[0]->m_text), QStringLiteral("One"));
        EXPECT_EQ(boxes[1]->m_bNewOutputPage, 1);
        EXPECT_EQ(target.pageNumber, 2);
        EXPECT_EQ(Plain(boxes[1]->m_text), QStringLiteral("Two"));
    }
}

TEST(RtfImportTest, HeaderPartsFollowTheTabStops)
{
    struct Case {
        const char* name;
        QString header;
        QStringList parts;
    };
    // Each \tab moves on to the next part, but only as far as there are tab stops to receive it.
    // With stops at 4320 and 8640 the text falls into three parts; with none, what follows the
    // first tab is dropped.
    const Case cases[] = {
        {"centre and right stops", QStringLiteral("{\\header \\pard\\tqc\\tx4320\\tqr\\tx8640 Left\\tab Centre\\tab Right\\par}"),
            {QStringLiteral("Left"), QStringLiteral("Centre"), QStringLiteral("Right")}},
        {"a fourth part is dropped",
            QStringLiteral("{\\header \\pard\\tqc\\tx4320\\tqr\\tx8640\\tqr\\tx9000 A\\tab B\\tab C\\tab D\\par}"),
            {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}},
        {"no stops keep the first part", QStringLiteral("{\\header \\pard Left\\tab Centre\\tab Right\\par}"),
            {QStringLiteral("Left")}},
        {"no tabs keep the text", QStringLiteral("{\\header \\pard Only text\\par}"), {QStringLiteral("Only text")}},
    };
    for (const Case& c : cases) {
        TestTarget target;
        ASSERT_TRUE(Import(target, c.header + QStringLiteral("\\pard Body\\par"))) << c.name;
        // A plain \header is filed under the right-hand pages, and the body's single section is
        // the current one after the import.
        const auto& parts = target.parts[target.CurrentSection()][CRtfImportTarget::kRightHeader];
        QStringList plain;
        for (const QString& part : parts)
            plain.append(Plain(part));
        EXPECT_EQ(plain, c.parts) << c.name;
        const auto boxes = target.Objects<CRichBox>();
        ASSERT_EQ(boxes.size(), 1u) << c.name << ": header text makes no box";
        EXPECT_EQ(Plain(boxes[0]->m_text), QStringLiteral("Body")) << c.name;
    }
    // Left-page footers go to their own texts; first-page ones are dropped.
    TestTarget target;
    ASSERT_TRUE(Import(target, QStringLiteral("{\\footerl \\pard Even\\par}{\\headerf \\pard First\\par}\\pard B\\par")));
    const auto& texts = target.parts[target.CurrentSection()];
    // The stored part may have formatting in front of its words, so only the end is compared.
    // value(0) gives an empty string if no part came, which fails the check instead of reading
    // outside the list.
    EXPECT_EQ(texts[CRtfImportTarget::kLeftFooter].value(0).trimmed().endsWith(QLatin1String("Even")), true);
    EXPECT_TRUE(texts[CRtfImportTarget::kRightHeader].isEmpty());
}

TEST(RtfImportTest, TableRowsBecomeOneTableUntilAParagraphEndsIt)
{
    // Border words apply to the next \cellx, and \cellx gives a cell's right edge, not its width.
    // The edges 1440 and 4320 therefore make cells of 1440 and 2880 twips, which are 100 and 200
    // units at 1440 twips to 100 units.
    const QString row = QStringLiteral(
        "\\trowd\\trgaph100\\clbrdrl\\brdrs\\brdrw15\\clbrdrt\\brdrnone\\cellx1440\\clbrdrb\\brdrs\\brdrw28\\cellx4320\n"
        "\\pard\\intbl {%1\\cell}\\pard\\intbl {\\qr %2\\cell}\\pard\\intbl\\row\n");
    TestTarget target;
    // Rows that follow each other join one table. The paragraph "Between" closes it, so the third
    // row has to open a second table although its layout is the same.
    ASSERT_TRUE(Import(target, row.arg(QStringLiteral("a1"), QStringLiteral("b1")) + row.arg(QStringLiteral("a2"), QStringLiteral("b2"))
            + QStringLiteral("\\pard Between\\par\n") + row.arg(QStringLiteral("c1"), QStringLiteral("d1"))
            + QStringLiteral("\\pard After\\par")));
    const auto tables = target.Objects<CTableBox>();
    ASSERT_EQ(tables.size(), 2u);
    ASSERT_EQ(tables[0]->RowCount(), 2);
    EXPECT_EQ(tables[1]->RowCount(), 1);
    const CTableRow& first = *tables[0]->Row(0);
    ASSERT_EQ(first.CellCount(), 2);
    EXPECT_EQ(Plain(first.Cell(0)->m_lines.first()), QStringLiteral("a1"));
    EXPECT_EQ(Plain(first.Cell(1)->m_lines.first()), QStringLiteral("b1"));
    EXPECT_EQ(Plain(tables[0]->Row(1)->Cell(1)->m_lines.first()), QStringLiteral("b2"));
    EXPECT_EQ(Plain(tables[1]->Row(0)->Cell(0)->m_lines.first()), QStringLiteral("c1"));
    EXPECT_EQ(first.Cell(0)->m_nWidth, 100);
    EXPECT_EQ(first.Cell(1)->m_nWidth, 200);
    EXPECT_TRUE(first.Cell(0)->Is(CTableCell::kRich));
    EXPECT_FALSE(first.Cell(0)->Is(CTableCell::kRightAligned));
    EXPECT_TRUE(first.Cell(1)->Is(CTableCell::kRightAligned));
    EXPECT_EQ(first.Cell(0)->m_nLeftBorder, 1) << "15 twips round to one unit";
    // \brdrnone is stored as -1, no line, which differs from 0.
    EXPECT_EQ(first.Cell(0)->m_nTopBorder, -1);
    // 28 twips are 1.94 units and go up to 2, so border widths are rounded to the nearest unit.
    EXPECT_EQ(first.Cell(1)->m_nBottomBorder, 2);
    // The gap of 100 twips is 6.94 units, and here the fraction is dropped, unlike for the border
    // widths.
    EXPECT_EQ(first.Cell(0)->m_nLeftMargin, 6);
    EXPECT_EQ(first.Cell(0)->m_nTopMargin, 0);
    const auto boxes = target.Objects<CRichBox>();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(Plain(boxes[0]->m_text), QStringLiteral("Between"));
    EXPECT_EQ(Plain(boxes[1]->m_text), QStringLiteral("After"));
    // Objects in reading order: table, box, table, box.
    ASSERT_EQ(target.doc.GetObjects().size(), 4);
    EXPECT_EQ(target.doc.GetObjects()[0], tables[0]);
    EXPECT_EQ(target.doc.GetObjects()[2], tables[1]);
}

TEST(RtfImportTest, FontsJoinTheReportTableUnderNewNumbers)
{
    TestTarget target;
    // The report has already used numbers below 12, so the file's \f0 becomes \f12 and \f1 becomes
    // \f13, leaving 14 as the next free number. Keeping the file's own numbers could point text at
    // another font of the report.
    target.nextFont = 12;
    target.fontTable = QStringLiteral("{\\fonttbl{\\f11\\fswiss Old;}}");
    ASSERT_TRUE(Import(target, QStringLiteral("\\pard\\plain Default {\\f1 serif} {\\f0 again}\\par")));
    EXPECT_EQ(target.nextFont, 14);
    EXPECT_EQ(target.fontTable,
        QStringLiteral("{\\fonttbl{\\f11\\fswiss Old;}{\\f12\\fswiss DejaVu Sans;}{\\f13\\froman Serif;}}"));
    const auto boxes = target.Objects<CRichBox>();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0]->m_text.contains(QLatin1String("{\\f13 serif}"))) << boxes[0]->m_text.toStdString();
    EXPECT_TRUE(boxes[0]->m_text.contains(QLatin1String("{\\f12 again}")));
    EXPECT_TRUE(boxes[0]->m_text.startsWith(QLatin1String("\\f12 "))) << "text without a font keeps the default";
    EXPECT_FALSE(boxes[0]->m_text.contains(QLatin1String("\\f0")));
    // The space after \f1 matters: without it the search would also match the new numbers \f12 and
    // \f13.
    EXPECT_FALSE(boxes[0]->m_text.contains(QLatin1String("\\f1 ")));
}

TEST(RtfImportTest, SectionsAndTheirGeometry)
{
    TestTarget target;
    // The widths below are reckoned from this paper width. The first section has margins of 1440
    // and 720 twips, 100 and 50 units, which leaves 700.
    target.doc.m_nPaperWidth = 850;
    ASSERT_TRUE(Import(target,
        QStringLiteral("\\margl1440\\margr720\\pard One\\par\\sect\\sectd\\sbknone\\cols2\\colsx720\\marglsxn2880 "
                       "\\pard Two\\par")));
    ASSERT_EQ(target.doc.Sections().size(), 2u);
    const auto boxes = target.Objects<CRichBox>();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->m_pSection, target.doc.Sections()[0].get());
    EXPECT_EQ(boxes[1]->m_pSection, target.doc.Sections()[1].get());
    EXPECT_EQ(boxes[0]->m_nWidth, 850 - 100 - 50);
    // \marglsxn2880 changes the left margin to 200 for this section; the right margin of 50 still
    // comes from the document, leaving 600.
    EXPECT_EQ(boxes[1]->m_nWidth, 850 - 200 - 50);
    EXPECT_EQ(boxes[1]->m_bNewOutputPage, 0) << "a continuous section";
    EXPECT_EQ(boxes[1]->m_nColumns, 2);
    // Each of the two columns gives up half of the 50-unit gap set by \colsx720: 600 / 2 - 25 =
    // 275.
    EXPECT_EQ(boxes[1]->m_nColumnWidth, (850 - 200 - 50) / 2 - 25);
    ASSERT_EQ(target.applied.size(), 2u);
    EXPECT_EQ(target.applied[1].left, 200);
    EXPECT_EQ(target.applied[1].right, 50);
    // The document's own left margin follows the latest section, so it no longer holds the 100 set
    // at the start.
    EXPECT_EQ(target.doc.m_nPageMarginLeft, 200);
}

TEST(RtfImportTest, PicturesAndPolylinesBecomeObjects)
{
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(qRgb(200, 30, 40));
    // The size comes from \picwgoal and \pichgoal, 1440 and 720 twips, hence 100 by 50 units.
    // \picw and \pich are given other proportions, and the image is 12 by 8 pixels, so a size
    // taken from the wrong source would show.
    const QString pict = QStringLiteral("\\pard\\qc {\\pict\\pngblip\\picw100\\pich60\\picwgoal1440\\pichgoal720\n%1}\\par")
                             .arg(PngHex(image));
    // The points are relative to \dpx and \dpy. The second is 1440 + 1440 = 2880 across and 720 +
    // 1440 = 2160 down, which is 200 and 150 in units.
    const QString drawing = QStringLiteral(
        "{\\*\\do\\dobxpage\\dobypage\\dppolyline\\dpx1440\\dpy720\\dpxsize1440\\dpysize1440\\dppolycount2"
        "\\dpptx0\\dppty0\\dpptx1440\\dppty1440}");
    TestTarget target;
    ASSERT_TRUE(Import(target, QStringLiteral("\\pard Before\\par") + pict + drawing + QStringLiteral("\\pard After\\par")));
    const auto pictures = target.Objects<CPictureBox>();
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_NE(pictures[0]->Media(), nullptr);
    EXPECT_TRUE(pictures[0]->Media()->HasPicture());
    EXPECT_EQ(pictures[0]->Media()->Picture().size(), image.size());
    EXPECT_EQ(pictures[0]->Media()->Picture().pixel(3, 3), image.pixel(3, 3));
    EXPECT_EQ(pictures[0]->m_nWidth, 100);
    EXPECT_EQ(pictures[0]->m_nHeight, 50);
    const auto lines = target.Objects<CDrawFreehand>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->Points(), (QList<QPoint>{QPoint(100, 50), QPoint(200, 150)}));
    const auto boxes = target.Objects<CRichBox>();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(Plain(boxes[1]->m_text), QStringLiteral("After"));
    // The picture must stand between the two text boxes, at the place its paragraph had in the
    // file.
    EXPECT_EQ(target.doc.GetObjects().indexOf(pictures[0]), 1);
}

TEST(RtfImportTest, ThePlaceableMetafileHeaderUsesInchesOf1440)
{
    const QByteArray bytes = PlaceableMetafile(QByteArray("records"), 200, 100);
    ASSERT_EQ(bytes.size(), 22 + 7);
    const auto* h = reinterpret_cast<const uchar*>(bytes.constData());
    EXPECT_EQ(qFromLittleEndian<quint32>(h), 0x9AC6CDD7u);
    // The extents are given in units of a hundredth of an inch and written at 1440 to the inch:
    // 200 becomes 2880 and 100 becomes 1440.
    EXPECT_EQ(qFromLittleEndian<qint16>(h + 10), 2880);
    EXPECT_EQ(qFromLittleEndian<qint16>(h + 12), 1440);
    EXPECT_EQ(qFromLittleEndian<quint16>(h + 14), 1440);
    // The checksum is the exclusive or of the ten 16-bit words before it, bytes 0 to 19, and is
    // stored at byte 20. Any change to an earlier header field has to be made before it is worked
    // out.
    quint16 checksum = 0;
    for (int i = 0; i < 10; ++i)
        checksum ^= qFromLittleEndian<quint16>(h + 2 * i);
    EXPECT_EQ(qFromLittleEndian<quint16>(h + 20), checksum);
    EXPECT_EQ(bytes.mid(22), QByteArray("records"));
}

TEST(RtfImportTest, HostileFilesEndWithAMessageAndLeaveTheFontsAlone)
{
    struct Case {
        const char* name;
        QString rtf;
        bool imports;
    };
    QString tabs = QStringLiteral("\\pard");
    for (int i = 0; i < 10000; ++i)
        tabs += QStringLiteral("\\tx%1").arg(i * 10);
    // The braces balance, so it is the depth that must end the import and not a missing brace. The
    // same holds for the 300 levels further down.
    QString deep = kHead;
    for (int i = 0; i < 5000; ++i)
        deep += QLatin1Char('{');
    deep += QStringLiteral("deep");
    for (int i = 0; i < 5000; ++i)
        deep += QLatin1Char('}');
    deep += QStringLiteral("}");
    const QString whole = kHead + QStringLiteral("\\pard One\\par\\pard Two\\par}");
    QString nested = kHead;
    for (int i = 0; i < 300; ++i)
        nested += QLatin1Char('{');
    nested += QStringLiteral("nested");
    for (int i = 0; i < 300; ++i)
        nested += QLatin1Char('}');
    nested += QStringLiteral("}");
    // The \bin case announces 2000000000 bytes with only a few following. The truncated case loses
    // its last 12 characters, so it breaks off inside the second \pard with the outer group still
    // open.
    const Case cases[] = {
        {"deep groups", deep, false},
        {"groups 300 deep", nested, false},
        {"huge bin", kHead + QStringLiteral("\\pard A\\par{\\pict\\bin2000000000 abc}\\pard B\\par}"), false},
        {"ten thousand tab stops", kHead + tabs + QStringLiteral(" Tabbed\\tab text\\par}"), true},
        {"truncated", whole.left(whole.size() - 12), false},
        {"not rtf", QStringLiteral("{\\rtf0 nothing}"), false},
        {"empty", QString(), false},
    };
    for (const Case& c : cases) {
        TestTarget target;
        // Starting values that differ from a new target's, so a failed import that had already
        // merged its fonts would be noticed.
        target.nextFont = 5;
        target.fontTable = QStringLiteral("{\\fonttbl{\\f4 Kept;}}");
        QString message;
        const bool imported = ImportRtfDocument(c.rtf, target, &message);
        EXPECT_EQ(imported, c.imports) << c.name;
        if (!c.imports) {
            EXPECT_FALSE(message.isEmpty()) << c.name;
            EXPECT_EQ(target.nextFont, 5) << c.name;
            EXPECT_EQ(target.fontTable, QStringLiteral("{\\fonttbl{\\f4 Kept;}}")) << c.name;
        }
    }
    // The tab stops do not stop the text.
    TestTarget target;
    // Also shows that the message pointer may be null.
    ASSERT_TRUE(ImportRtfDocument(kHead + tabs + QStringLiteral(" Tabbed\\tab text\\par}"), target, nullptr));
    const auto boxes = target.Objects<CRichBox>();
    ASSERT_FALSE(boxes.empty());
    // Tabs can split a paragraph over several boxes, so the words are looked for in the joined
    // text and not in one box.
    QString all;
    for (CRichBox* box : boxes)
        all += Plain(box->m_text);
    EXPECT_TRUE(all.contains(QLatin1String("Tabbed"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QLatin1String("text")));
}

TEST(RtfImportTest, AMetafilePictureBecomesAPictureBoxWithItsPlaceholder)
{
    TestTarget target;
    ASSERT_TRUE(Import(target,
        QStringLiteral("\\pard {\\pict\\wmetafile8\\picwgoal1440\\pichgoal1440 010009000003\n2200000000}\\par\\pard After\\par")));
    const auto pictures = target.Objects<CPictureBox>();
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_NE(pictures[0]->Media(), nullptr);
    EXPECT_FALSE(pictures[0]->Media()->HasPicture()) << "a metafile is not drawn here";
    EXPECT_EQ(pictures[0]->m_nWidth, 100);
    EXPECT_EQ(pictures[0]->m_nHeight, 100);
    // Only "After" makes a text box; the paragraph that holds nothing but the picture leaves none
    // behind.
    ASSERT_EQ(target.Objects<CRichBox>().size(), 1u);
}

TEST(RtfImportTest, FramesFieldTabsAndEndnotesPlaceTheirBoxes)
{
    TestTarget target;
    ASSERT_TRUE(Import(target,
        QStringLiteral("\\pard\\posx1440\\posy2880\\absw2880\\absh720 Framed\\par"
                       "\\pard\\tqr\\tx7200 {\\field{\\*\\fldinst PAGE}{\\fldrslt Left part\\tab Right part\\par}}"
                       "\\sectd\\endnhere\\pard Notes go here\\par")));
    const auto boxes = target.Objects<CRichBox>();
    // Only a lower bound, so the tests below find the tabbed parts by their words and not by a
    // fixed index.
    ASSERT_GE(boxes.size(), 3u);
    CRichBox* framed = boxes[0];
    EXPECT_EQ(Plain(framed->m_text), QStringLiteral("Framed"));
    EXPECT_EQ(framed->m_bFixedPosition, 1);
    // The frame's position and size convert like other lengths: 1440, 2880, 2880 and 720 twips
    // give 100, 200, 200 and 50 units.
    EXPECT_EQ(framed->m_nXOnPage, 100);
    EXPECT_EQ(framed->m_nYOnPage, 200);
    EXPECT_EQ(framed->m_nWidth, 200);
    EXPECT_EQ(framed->m_nHeight, 50);
    EXPECT_TRUE(framed->m_nLayoutFlags & CRichBox::kFixedWidth);
    EXPECT_TRUE(framed->m_text.endsWith(QLatin1String("\\par"))) << "a framed paragraph keeps its mark";

    // Each part of the field's tabbed paragraph is a box of its own; the part
    // after the tab is anchored at the right tab stop.
    CRichBox* left = nullptr;
    CRichBox* right = nullptr;
    for (CRichBox* box : boxes) {
        if (Plain(box->m_text) == QStringLiteral("Left part"))
            left = box;
        if (Plain(box->m_text) == QStringLiteral("Right part"))
            right = box;
    }
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->m_nAlignKind, 0);
    EXPECT_EQ(left->m_nAnchorX, 0);
    EXPECT_EQ(right->m_nAlignKind, 2);
    // The stop at 7200 twips lies at 7200 * 100 / 1440 = 500 units.
    EXPECT_EQ(right->m_nAnchorX, 500);
    EXPECT_GT(target.doc.GetObjects().indexOf(right), target.doc.GetObjects().indexOf(left));

    // The box made after \endnhere is remembered as the place for endnotes, and it must be the
    // very object in the document, not a copy.
    EXPECT_EQ(target.endnoteObject, boxes.back());
    EXPECT_EQ(Plain(boxes.back()->m_text), QStringLiteral("Notes go here"));
}

TEST(RtfImportTest, BinaryPictureDataIsReadAsItsBytes)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(qRgb(20, 200, 90));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The file's bytes as the report reads them: one character per byte.
    const QString rtf = kHead + QStringLiteral("\\pard {\\pict\\pngblip\\picwgoal720\\pichgoal480\\bin%1 ").arg(png.size())
        + QString::fromLatin1(png) + QStringLiteral("}\\par}");
    TestTarget target;
    QString message;
    ASSERT_TRUE(ImportRtfDocument(rtf, target, &message)) << message.toStdString();
    const auto pictures = target.Objects<CPictureBox>();
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_TRUE(pictures[0]->Media()->HasPicture());
    EXPECT_EQ(pictures[0]->Media()->Picture().size(), image.size());
    EXPECT_EQ(pictures[0]->Media()->Picture().pixel(2, 2), image.pixel(2, 2));
    EXPECT_EQ(pictures[0]->m_nWidth, 50);
}
