// The descendant narrative of a small generated family (imported from the
// GEDCOM fixture the report scan reads too), written as RTF with the
// report's default content and compared with the kept file, which a person
// opened in a word processor and read before it was kept. Regenerate with
// TAMRIX_UPDATE_GOLDEN=1 only for a change meant and read the same way.
#include "ReportReaderFixture.h"

#include "support/GoldenFiles.h"
#include "ImportedFamilyFixture.h"
#include "support/RtfChecks.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class GeneratedFamilyGoldenTest : public ImportedFamilyTest
{
protected:
    void SetUp() override
    {
        ImportFamily(QStringLiteral(TAMRIX_FIXTURES "/reports/generated-family.ged"));
    }
};

TEST_F(GeneratedFamilyGoldenTest, DescendantNarrativeOfThreeGenerationsAsRtf)
{
    const int root = db->QueryValue(QStringLiteral("SELECT min([ID]) FROM [Individuals]")).toInt();
    ASSERT_GT(root, 0);
    auto options = ImportedDescendantOptions(doc, root);
    options->m_GenerationsMode = 1;
    options->m_FirstGeneration = 1;
    options->m_LastGeneration = 3;
    options->m_ContentSets[0].m_EventBits = 0x1;
    CGenRepDoc report;
    ASSERT_EQ(report.Generate(std::move(options), nullptr), 1);
    const QList<QByteArray> files = report.OutputFiles(CGenDoc::kRtf);
    ASSERT_EQ(files.size(), 1);
    const QByteArray rtf = files.first();
    EXPECT_TRUE(RtfGroupsBalanced(rtf));
    const QString text = ReadableText(files, CGenDoc::kRtf);
    EXPECT_EQ(ReaderFaults(text), QStringList());

    ExpectReportGolden(rtf, "generated-family-descendants.rtf");
}

} // namespace
