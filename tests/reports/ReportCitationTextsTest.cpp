// A citation's own texts in a report's notes, as a reader reads them in
// every output: the lead text and the annotation name the person and the
// date of the event cited, never the codes written for them.
#include "ReportReaderFixture.h"

#include "model/SourceTemplateSet.h"
#include "sources/CitationEntry.h"
#include "support/SamplePeople.h"

#include <gtest/gtest.h>

namespace {

// The citation of Thomas's birth (14 March 1851).
constexpr int kBirthCitation = 1;

using ReportCitationTextsTest = ReportReaderTest;

TEST_F(ReportCitationTextsTest, LeadTextAndAnnotationSpeakOfTheEventCited)
{
    // The program's citation formatter, as the running program has it.
    std::shared_ptr<CCitationService> previous(InstallCitationService(nullptr).release(), [](CCitationService* p) {
        InstallCitationService(std::unique_ptr<CCitationService>(p));
    });
    InstallCitationFormatting();
    db->Execute(QStringLiteral("UPDATE [Citations] SET [Lead Text] = 'Entry about [P] [D]:' WHERE [ID] = ?"),
                {kBirthCitation});
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) "
                               "VALUES ('T', ?, 'G', 'Copied for [P].')"),
                {kBirthCitation});
    for (const Output& out : kOutputs) {
        const QString text = Report(ReportType::kDescendant, kThomas, out.format, false,
                                    [](CRepOptionsDoc& o) {
                                        o.m_CitationMode = 1;
                                        o.m_Endnotes = 1;
                                        auto notes = std::make_unique<CRepSection>();
                                        notes->m_SectionType = CRepSection::kEndnotes;
                                        notes->m_NewPage = 1;
                                        notes->m_Title = QStringLiteral("Notes");
                                        o.m_Sections.push_back(std::move(notes));
                                    });
        if (out.format == CGenDoc::kRtf) {
            // The notes are the document's footnotes: read in the file.
            const QByteArray rtf = lastFiles.value(0);
            EXPECT_TRUE(rtf.contains("Entry about Thomas Hartwell on 14")) << rtf.toStdString();
            EXPECT_TRUE(rtf.contains("Copied for Thomas Hartwell.")) << rtf.toStdString();
            EXPECT_FALSE(rtf.contains("[P]") || rtf.contains("[D]") || rtf.contains("[TMR"));
        } else {
            EXPECT_TRUE(text.contains(QStringLiteral("Entry about Thomas Hartwell on 14 March 1851:")))
                << out.name << "\n" << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Copied for Thomas Hartwell. 2. Ashby parish registers")))
                << out.name << "\n" << text.toStdString();
        }
        EXPECT_EQ(ReaderFaults(text), QStringList()) << out.name;
    }
}

} // namespace
