// Chart files of the older versions (3003, 3013, 3014, 3105, 3107), written
// here field by field from the file's byte layout, read back with their
// boxes, links and layout state; fields a version lacks take their empty
// values, and the newest layout written here is the program's own, byte
// for byte.
#include "ChartFamilies.h"

#include "charts/Box.h"
#include "charts/ChartLink.h"
#include "charts/ChartRecords.h"
#include "layout/LayoutArchive.h"
#include "layout/LayoutGroup.h"

namespace {

// A value the reader of version 3003 reads and drops.
constexpr int kDiscardedWord = 0x5A5A5A5A;

void WriteInts(CLayoutArchive& out, const QList<int>& values)
{
    out.WriteInt(qint32(values.size()));
    for (const int value : values)
        out.WriteInt(value);
}

void WriteDoubles(CLayoutArchive& out, const QList<double>& values)
{
    out.WriteInt(qint32(values.size()));
    for (const double value : values)
        out.WriteDouble(value);
}

void WriteRefs(CLayoutArchive& out, const QList<CDrawObj*>& objects)
{
    out.WriteInt(qint32(objects.size()));
    for (const CDrawObj* object : objects)
        out.WriteInt(object ? object->m_nId : 0);
}

int RefId(const CDrawObj* object)
{
    return object ? object->m_nId : 0;
}

// The chart file of the version: header, options record, links, page
// base, style sets (3105 on), level tables, references and values, the
// first person's centre (3013 on), the discarded word (3003 only), the
// free legends (3014 on) and the trailer (3605).
QByteArray ChartFileOfVersion(CGenChartDoc& chart, int version)
{
    const int kept = chart.m_nFileVersion;
    chart.m_nFileVersion = version; // the records below write by it
    CLayoutArchive out(&chart);
    out.WriteRaw(QByteArrayLiteral("TMRXTCHT") + QByteArray::number(version));
    chart.GetOptions()->Serialize(out);
    out.WriteInt(qint32(chart.Links().size()));
    for (const auto& link : chart.Links())
        link->Serialize(out);
    chart.CGenDoc::Serialize(out);
    if (version >= 3105) {
        out.WriteInt(qint32(chart.StyleSets().size()));
        for (CChartStyleSet& set : chart.StyleSets())
            set.Serialize(out);
    }
    WriteInts(out, chart.m_GenDepths);
    WriteDoubles(out, chart.m_GenOffsets);
    WriteInts(out, chart.m_GenExtents);
    WriteDoubles(out, chart.m_ReservedDoubles);
    WriteInts(out, chart.m_GenStarts);
    WriteRefs(out, chart.m_GenOrder);
    WriteInts(out, chart.m_GenFirst);
    out.WriteInt(chart.m_pRootGroup ? chart.m_pRootGroup->m_nGroupId : 0);
    out.WriteInt(RefId(chart.m_pReservedRef));
    for (const QPoint& point : {chart.m_CircleCentreDrawing, chart.m_CircleCentrePage}) {
        out.WriteInt(point.x());
        out.WriteInt(point.y());
    }
    if (version >= 3013) {
        out.WriteInt(chart.m_FirstPersonCentre.x());
        out.WriteInt(chart.m_FirstPersonCentre.y());
    }
    for (const int value : chart.m_VisibleRing)
        out.WriteInt(value);
    out.WriteDouble(chart.m_dVisibleStart);
    out.WriteDouble(chart.m_dVisibleEnd);
    for (const int value : {chart.m_nGenerationCount, chart.m_nCircularMode, chart.m_nSimpleLayout,
             chart.m_nIndividualsShown, chart.m_nFamiliesShown, chart.m_nNumberedLinks, chart.m_nSelectedFamilies})
        out.WriteInt(value);
    out.WriteInt(RefId(chart.m_pTitleBox));
    if (version == 3003)
        out.WriteInt(kDiscardedWord);
    if (version >= 3014)
        WriteRefs(out, chart.m_FreeLegends);
    out.WriteInt(RefId(chart.m_pBackground));
    out.WriteInt(chart.m_nSectionWidth);
    out.WriteInt(chart.m_nSectionCount);
    out.WriteDouble(chart.m_dOptionsScale);
    out.WriteDouble(chart.m_dChartScale);
    for (const int value : {chart.m_nGenerationLimit, chart.m_nReserved39, chart.m_nReserved40, chart.m_nReserved41,
             chart.m_nFirstGenerationCount, chart.m_nWidestGeneration})
        out.WriteInt(value);
    out.WriteByte(chart.m_nReservedByte);
    for (const int value : chart.m_Reserved45)
        out.WriteInt(value);
    out.WriteInt(chart.m_nDrawOffsetX);
    out.WriteInt(chart.m_nDrawOffsetY);
    out.WriteInt(chart.m_nWidestExtent);
    if (version >= 3605)
        out.WriteInt(0);
    chart.m_nFileVersion = kept;
    return out.Bytes();
}

// "id:left,top,right,bottom" of every box.
QStringList BoxRows(const CGenChartDoc& chart)
{
    QStringList rows;
    for (const CDrawObj* object : chart.GetObjects())
        if (const auto* box = dynamic_cast<const CBox*>(object)) {
            const PageRect r = box->m_position.Normalized();
            rows.append(QStringLiteral("%1:%2,%3,%4,%5 %6")
                            .arg(box->m_nId)
                            .arg(r.left)
                            .arg(r.top)
                            .arg(r.right)
                            .arg(r.bottom)
                            .arg(box->m_firstPersonId));
        }
    return rows;
}

// "type first second 'label' 'label' lane" of every link.
QStringList LinkRows(const CGenChartDoc& chart)
{
    QStringList rows;
    for (const auto& link : chart.Links())
        rows.append(QStringLiteral("%1 %2-%3 '%4' '%5' lane %6")
                        .arg(link->m_nType)
                        .arg(RefId(link->m_pFirst))
                        .arg(RefId(link->m_pSecond))
                        .arg(link->m_strFirstLabel, link->m_strSecondLabel)
                        .arg(link->m_nLane));
    return rows;
}

class ChartFileVersionsTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        InsertFiveGenerationFamily(*db);
        doc->FamilyGraph();
        // Everyone: links with numbers, labels of Adam's two families.
        options = std::make_unique<CChartOptionsDoc>();
        options->SetDefaults(CChartOptionsDoc::kEveryone);
        options->m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(options->GetLineage(), CChartOptionsDoc::kEveryone);
        options->GetLineage().m_Members = {1};
        chart = std::make_unique<CGenChartDoc>(doc.get(), options.get());
        chart->m_measureObject = [](CDrawObj& object) {
            const PageRect r = object.m_position.Normalized();
            object.m_position = {r.left, r.top, r.left + 100, r.top + 50};
        };
        ASSERT_TRUE(chart->Generate());
        // Values that show a field read in its place.
        chart->m_nSectionWidth = 1234;
        chart->m_nWidestExtent = 4321;
        chart->m_FirstPersonCentre = QPoint(77, 88);
        for (CDrawObj* object : chart->GetObjects())
            if (dynamic_cast<CBox*>(object) && chart->m_FreeLegends.isEmpty())
                chart->m_FreeLegends.append(object);
    }

    std::unique_ptr<CChartOptionsDoc> options;
    std::unique_ptr<CGenChartDoc> chart;
};

} // namespace

TEST_F(ChartFileVersionsTest, TheNewestLayoutWrittenHereIsTheProgramsOwn)
{
    EXPECT_EQ(ChartFileOfVersion(*chart, 3605), chart->SaveBytes());
}

TEST_F(ChartFileVersionsTest, OlderVersionsReadBackWithWhatTheyHold)
{
    const QStringList boxes = BoxRows(*chart);
    const QStringList links = LinkRows(*chart);
    ASSERT_GE(boxes.size(), 20);
    ASSERT_GE(links.size(), 20);
    int numbered = 0;
    for (const auto& link : chart->Links())
        numbered += link->m_nNumber > 0 ? 1 : 0;
    ASSERT_GT(numbered, 0); // the cousins' couple link is numbered
    for (const int version : {3003, 3013, 3014, 3105, 3107, 3605}) {
        SCOPED_TRACE(version);
        const QByteArray bytes = ChartFileOfVersion(*chart, version);
        ASSERT_TRUE(bytes.startsWith("TMRXTCHT" + QByteArray::number(version)));
        CGenChartDoc read;
        read.SetDatabaseDoc(doc.get());
        CLayoutArchive in(bytes, &read);
        read.Serialize(in);
        ASSERT_FALSE(in.Failed()) << in.ErrorMessage().toStdString();
        EXPECT_EQ(in.BytesLeft(), 0);
        EXPECT_EQ(read.m_nFileVersion, version);
        EXPECT_EQ(BoxRows(read), boxes);
        EXPECT_EQ(LinkRows(read), links);
        // Link numbers are kept from 3107 on.
        for (size_t i = 0; i < read.Links().size(); ++i)
            EXPECT_EQ(read.Links()[i]->m_nNumber, version >= 3107 ? chart->Links()[i]->m_nNumber : 0) << i;
        // Style sets from 3105 on; before, the base style serves.
        EXPECT_EQ(read.StyleSets().size(), version >= 3105 ? chart->StyleSets().size() : 0u);
        EXPECT_TRUE(read.StyleSetAt(0).SameStoredValues(chart->StyleSetAt(0)));
        EXPECT_EQ(read.m_FirstPersonCentre, version >= 3013 ? QPoint(77, 88) : QPoint());
        ASSERT_EQ(read.m_FreeLegends.size(), version >= 3014 ? 1 : 0);
        if (version >= 3014) {
            EXPECT_EQ(read.m_FreeLegends.front()->m_nId, chart->m_FreeLegends.front()->m_nId);
        }
        // The fields after the version-dependent ones stand in their places.
        EXPECT_EQ(read.m_nSectionWidth, 1234);
        EXPECT_EQ(read.m_nWidestExtent, 4321);
        EXPECT_EQ(read.m_GenDepths, chart->m_GenDepths);
        EXPECT_EQ(read.m_GenOffsets, chart->m_GenOffsets);
        EXPECT_EQ(read.m_nGenerationCount, chart->m_nGenerationCount);
        ASSERT_NE(read.RootGroup(), nullptr);
        EXPECT_EQ(read.RootGroup()->m_nGroupId, chart->RootGroup()->m_nGroupId);
        // Cut short by one field, the file is refused.
        CGenChartDoc cut;
        cut.SetDatabaseDoc(doc.get());
        CLayoutArchive shortIn(bytes.left(bytes.size() - 4), &cut);
        cut.Serialize(shortIn);
        EXPECT_TRUE(shortIn.Failed());
    }
}
