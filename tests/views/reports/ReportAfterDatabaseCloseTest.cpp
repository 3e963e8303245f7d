// A report window outlives the family file it was made from; the report's
// options window goes with the file, and the options kept for the next
// report let the file go.
#include "ReportRunFixture.h"

#include "layout/DrawObj.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportTypes.h"
#include "reports/GenRepDoc.h"
#include "views/layout/GenRepView.h"
#include "views/layout/PageLayoutDocument.h"
#include "views/reports/RepOptionsView.h"

#include <QFile>
#include <QPointer>

namespace {

class ReportAfterDatabaseCloseTest : public ReportRunFixture
{
};

} // namespace

TEST_F(ReportAfterDatabaseCloseTest, TheReportStaysAndSavesItsOptionsWindowGoesWithTheFile)
{
    QPointer<CRepOptionsView> optionsView = OpenFromReportsMenu(ReportType::kDescendant);
    ASSERT_NE(optionsView.data(), nullptr);
    CRepOptionsDoc* options = &optionsView->options();
    ASSERT_EQ(options->m_pDatabaseDoc, database);
    ChoosePerson(optionsView, 1);
    QPointer<CGenRepView> report = Run(optionsView);
    ASSERT_NE(report.data(), nullptr);
    CGenDoc* document = report->Document()->Doc();
    ASSERT_EQ(document->GetDatabaseDoc(), database);
    const QByteArray before = SavedAs(report, QStringLiteral("before.rtf"));
    ASSERT_TRUE(before.contains("Thomas"));

    app->CloseDatabase(database);
    database = nullptr;
    Settle();

    // Its options went with it: nothing is left holding the closed file.
    EXPECT_TRUE(optionsView.isNull()) << "the options window closes with its file";
    ASSERT_FALSE(report.isNull()) << "the report window stays";
    EXPECT_EQ(document->GetDatabaseDoc(), nullptr);
    for (const CDrawObj* object : document->GetObjects())
        EXPECT_EQ(object->m_pDatabaseDoc, nullptr);
    EXPECT_EQ(SavedAs(report, QStringLiteral("after.rtf")), before) << "written as before";
}
