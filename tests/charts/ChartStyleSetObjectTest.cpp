// A chart style set kept as an object of the page layout's archive: written
// behind its class tag, made again by the archive's registry, equal to what
// was written; a record of another schema or cut short gives no object.
#include <gtest/gtest.h>

#include "charts/ChartStyleSetObject.h"
#include "layout/LayoutArchive.h"

namespace {

CChartStyleSet SampleStyleForObject()
{
    CChartStyleSet style;
    style.SetDefaults(CChartStyleSet::kCodeDefault, true, true);
    style.m_nRuleKind = CChartStyleSet::kRulePerson;
    style.m_nRuleId = 12;
    style.m_strName = QStringLiteral("Thomas Hartwell");
    style.m_nFrameWidth = 3;
    style.m_crFill = 0x00C0FFEE;
    style.m_person.EventTags = QStringLiteral(";BIRT;DEAT;");
    return style;
}

TEST(ChartStyleSetObjectTest, AStyleSetIsWrittenBehindItsClassTagAndReadBackEqual)
{
    CChartStyleSetObject::Register();
    ASSERT_TRUE(CLayoutArchive::IsRegistered(QStringLiteral("CChartStyleSet")));
    CChartStyleSetObject first(SampleStyleForObject());
    CChartStyleSet second = SampleStyleForObject();
    second.m_strName = QStringLiteral("Eliza");
    second.m_nFrameWidth = 5;
    CChartStyleSetObject other(second);

    CLayoutArchive out;
    out.WriteObject(&first);
    out.WriteObject(&other);
    out.WriteObject(nullptr);
    // The first object names its class with schema 1; the second refers
    // to the class by its index.
    const QByteArray& bytes = out.Bytes();
    EXPECT_EQ(bytes.mid(2, 2), QByteArray::fromHex("0100")) << "schema 1";
    EXPECT_EQ(bytes.mid(6, 14), QByteArrayLiteral("CChartStyleSet"));
    EXPECT_EQ(bytes.count(QByteArrayLiteral("CChartStyleSet")), 1);

    CLayoutArchive in(bytes, nullptr);
    std::unique_ptr<CLayoutObject> readFirst = in.ReadObject();
    std::unique_ptr<CLayoutObject> readOther = in.ReadObject();
    EXPECT_EQ(in.ReadObject(), nullptr);
    ASSERT_FALSE(in.Failed()) << in.ErrorMessage().toStdString();
    EXPECT_EQ(in.BytesLeft(), 0);
    auto* a = dynamic_cast<CChartStyleSetObject*>(readFirst.get());
    auto* b = dynamic_cast<CChartStyleSetObject*>(readOther.get());
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->Style().SameStoredValues(first.Style()));
    EXPECT_TRUE(b->Style().SameStoredValues(second));
    EXPECT_EQ(a->Style().m_strName, QStringLiteral("Thomas Hartwell"));
    EXPECT_EQ(b->Style().m_nFrameWidth, 5);
    EXPECT_EQ(a->Style().m_person.EventTags, QStringLiteral(";BIRT;DEAT;"));
}

TEST(ChartStyleSetObjectTest, AnotherSchemaOrAShortRecordGivesNoObject)
{
    CChartStyleSetObject::Register();
    CChartStyleSetObject object(SampleStyleForObject());
    CLayoutArchive out;
    out.WriteObject(&object);
    const QByteArray bytes = out.Bytes();

    QByteArray otherSchema = bytes;
    otherSchema[2] = 2;
    CLayoutArchive wrongSchema(otherSchema, nullptr);
    EXPECT_EQ(wrongSchema.ReadObject(), nullptr);
    EXPECT_TRUE(wrongSchema.Failed());

    for (const qsizetype cut : {qsizetype(21), qsizetype(40), bytes.size() - 1}) {
        CLayoutArchive shortRecord(bytes.left(cut), nullptr);
        EXPECT_EQ(shortRecord.ReadObject(), nullptr) << "cut at " << cut;
        EXPECT_TRUE(shortRecord.Failed()) << "cut at " << cut;
    }
}

} // namespace
