// The sentences of a narrative as a reader reads them in every output:
// events with neither date nor place still close their sentence, before a
// marriage and inside a spouse's clause.
#include "ReportReaderFixture.h"

#include "support/RtfChecks.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

constexpr int kThomas = 1, kPeter = 18;

using ReportSentencesTest = ReportReaderTest;

TEST_F(ReportSentencesTest, EventsWithoutDateOrPlaceCloseTheirSentence)
{
    // Walt, a son of Thomas and Eliza, born 1877, died at a date and place
    // unknown; his wife Mary Cole, born in 1877, too; their marriage in 1900.
    const int walt = AddPerson(QStringLiteral("Walt /Hartwell/"), "M", 187703152);
    AddLink(walt, 1, 0);
    const int mary = AddPerson(QStringLiteral("Mary /Cole/"), "F", 187700002);
    const int family = AddFamily(walt, mary);
    db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref], [Flags]) VALUES (?, ?, 2)"),
                {walt, family});
    db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref], [Flags]) VALUES (?, ?, 2)"),
                {mary, family});
    for (const int person : {walt, mary})
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Sort Date], [Date], [Place]) "
                                   "VALUES ('DEAT', ?, 0, '', 0)"),
                    {person});
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Sort Date], [Date], [Place]) "
                               "VALUES ('MARR', ?, ?, 190006092, '', 0)"),
                {walt, mary});
    for (const Output& out : kOutputs) {
        const QString text = Report(ReportType::kDescendant, kThomas, out.format, false);
        // (Events without a date are told first.)
        EXPECT_TRUE(text.contains(QStringLiteral("Walt Hartwell, son of Thomas Hartwell and Eliza Brook, died. He was "
                                                 "born 15 March 1877; he married 9 June 1900, Mary Cole. Mary Cole "
                                                 "died. She was born in 1877. 3. Ann Hartwell")))
            << out.name << "\n" << text.toStdString();
        EXPECT_EQ(ReaderFaults(text), QStringList()) << out.name;
    }
}

// The sample family's descendant and ancestor narratives as RTF, read
// whole: every sentence closed, no code, the groups balanced. With
// TAMRIX_REPORT_OUT set the files are kept in that folder, to be opened in
// a word processor.
TEST_F(ReportSentencesTest, SampleFamilyNarrativesInRtfReadClosed)
{
    struct Case {
        int type, key;
        const char* file;
        const char* entry;
    };
    const Case cases[] = {
        {ReportType::kDescendant, kThomas, "descendants-of-thomas.rtf",
         "2. Ann Hartwell, daughter of Thomas Hartwell and Eliza Brook, was born 21 July 1879 in Ashby de la Zouch, "
         "Leicestershire, England; she married there 2 September 1900, Joseph Carver."},
        {ReportType::kAncestor, kPeter, "ancestors-of-peter.rtf",
         "1. Peter Hartwell, son of Arthur Hartwell and Dorothy Lane, was born on 7 January 1931 in Leicester, "
         "Leicestershire, England."},
    };
    const QString keep = qEnvironmentVariable("TAMRIX_REPORT_OUT");
    for (const Case& c : cases) {
        const QString text = Report(c.type, c.key, CGenDoc::kRtf, false);
        ASSERT_EQ(lastFiles.size(), 1) << c.file;
        EXPECT_TRUE(RtfGroupsBalanced(lastFiles.first())) << c.file;
        EXPECT_EQ(ReaderFaults(text), QStringList()) << c.file;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.entry))) << c.file << "\n" << text.toStdString();
        if (!keep.isEmpty()) {
            QFile file(QDir(keep).filePath(QString::fromLatin1(c.file)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(lastFiles.first());
        }
    }
}

} // namespace
