// No markup code of the report writer reaches a reader: a place below a
// local site is told with a comma between the two in every report type
// about people, in every output.
#include "ReportReaderFixture.h"
#include "support/SamplePeople.h"

#include <gtest/gtest.h>

namespace {

constexpr int kAshby = 1;

using ReportCodesTest = ReportReaderTest;

TEST_F(ReportCodesTest, SiteAndPlaceJoinedByACommaInEveryReport)
{
    // Thomas was born at St Helen's Church in Ashby.
    db->Execute(QStringLiteral("INSERT INTO [Place Names] ([Place ID], [Level], [Parent ID], [Sequence], [Name], [Flags]) "
                               "VALUES (100, 6, ?, 1, 'St Helen''s Church', 0)"),
                {kAshby});
    const int church = int(db->GetLastInsertRowId());
    db->Execute(QStringLiteral("UPDATE [Events] SET [Place] = ? WHERE [Tag] = 'BIRT' AND [Other] = ?"), {church, kThomas});
    for (const int type : {int(ReportType::kDescendant), int(ReportType::kOutline), int(ReportType::kFamily),
             int(ReportType::kIndividual), int(ReportType::kAncestor), int(ReportType::kPedigree)}) {
        for (const Output& out : kOutputs) {
            const QString text = Report(type, kThomas, out.format, false);
            EXPECT_EQ(ReaderFaults(text), QStringList()) << type << " " << out.name;
            // Sentences say "at" the site, "in" the place; rows and
            // charts name both.
            const bool sentences = type == ReportType::kDescendant || type == ReportType::kIndividual
                || type == ReportType::kAncestor;
            EXPECT_TRUE(text.contains(sentences ? QStringLiteral("14 March 1851 at St Helen's Church, in Ashby de la Zouch")
                                                : QStringLiteral("14 March 1851, St Helen's Church, Ashby de la Zouch")))
                << type << " " << out.name << "\n" << text.toStdString();
        }
    }
}

} // namespace
