// A generated file with every record kind the benchmark imports: the
// import keeps everything the file holds.
#include "gedcom/GEDCOMImportSupport.h"

#include "../../../bench/GedcomFileGenerator.h"
#include "support/ReferenceSweep.h"

namespace {

TEST_F(GedcomImportTest, AGeneratedFileOfEveryKindLosesNothing)
{
    const QString path = dir.filePath(QStringLiteral("generated.ged"));
    const GeneratedGedcom info = GenerateGedcomFile(path, 20000, GedcomGenCharSet::Utf8, true);
    ASSERT_GT(info.citations, 100);
    ASSERT_GT(info.research, 10);
    ASSERT_EQ(options.OpenSource(path), GedcomOpenResult::Analysed);
    ASSERT_TRUE(options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false)) << logText();
    for (const auto& [sql, count] : ExpectedImportCounts(info)) {
        EXPECT_EQ(value(sql).toLongLong(), count) << sql.toStdString();
    }
    EXPECT_TRUE(NoDanglingReferences(*db));
}

} // namespace
