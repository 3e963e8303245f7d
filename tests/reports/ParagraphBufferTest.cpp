// The report's paragraph buffer: beginning, reading and replacing the
// paragraph text, the opening a flush compares with, and the pending
// paragraph end.
#include "reports/GenRepDoc.h"
#include "reports/ParagraphBuffer.h"

#include "layout/RichBox.h"
#include "reportdefs/RepOptionsDoc.h"

#include <gtest/gtest.h>

namespace {

// These tests drive a report's paragraph buffer directly, without generating a whole report. The
// helper builds a report with a known body font; each test then sets the current style, font run
// or alignment, calls BeginParagraph, and compares the buffered text with the opening. FlushText
// ties the two together: while the text is no more than the opening it yields no block. The
// pending paragraph end is a separate flag on the report, spent by TakePendingParagraphEnd.
std::unique_ptr<CGenRepDoc> MakeBufferReport(int format)
{
    auto options = std::make_unique<CRepOptionsDoc>();
    // The height is in tenths of a point: 100 is 10 points, which RTF writes in half-points as the
    // \fs20 expected below.
    options->m_BodyFont.lfHeight = 100;
    options->m_BodyFont.lfFaceName = QStringLiteral("Body Face");
    auto report = std::make_unique<CGenRepDoc>();
    // Ownership of the options passes to the report here, so the font must be filled in first.
    report->SetupFromOptions(std::move(options), format);
    return report;
}

} // namespace

TEST(ParagraphBuffer, ReadAndReplaceTheText)
{
    auto report = MakeBufferReport(CGenDoc::kRtf);
    report->BeginParagraph(false);
    report->SetParagraphText(QStringLiteral("John was born."));
    EXPECT_EQ(report->GetParagraphText(), QStringLiteral("John was born."));
    QString copy = report->GetParagraphText();
    copy += QStringLiteral(" More");
    EXPECT_EQ(report->GetParagraphText(), QStringLiteral("John was born.")) << "the text read is a copy";
    // Beginning again discards the old text; without a reopen nothing takes its place.
    report->BeginParagraph(false);
    EXPECT_TRUE(report->GetParagraphText().isEmpty());
    EXPECT_TRUE(report->ParagraphOpening().isEmpty());
}

TEST(ParagraphBuffer, BeginWithoutReopenCountsAsEmpty)
{
    auto report = MakeBufferReport(CGenDoc::kRtf);
    // Style and alignment are set on purpose: BeginParagraph(false) must leave them out of the
    // opening, where true would write them.
    report->m_currentStyle = CGenRepDoc::kStyleBody;
    report->m_currentAlignment = 0;
    report->BeginParagraph(false);
    EXPECT_TRUE(report->ParagraphOpening().isEmpty());
    EXPECT_EQ(report->FlushText(true, false), nullptr) << "nothing written, no block";
    report->SetParagraphText(QStringLiteral("Text"));
    EXPECT_NE(report->FlushText(true, false), nullptr);
}

TEST(ParagraphBuffer, ReopenWritesStyleFontRunAndAlignment)
{
    struct Case {
        const char* what;
        int format;
        // For style and alignment -1 means none is current, since alignment 0 already means
        // centred; for the font run, 0 means none.
        int style, fontRun, alignment;
        const char* opening;
    };
    const Case cases[] = {
        {"nothing current", CGenDoc::kRtf, -1, 0, -1, ""},
        {"alignment only", CGenDoc::kRtf, -1, 0, 0, "\\qc "},
        {"alignment only, right", CGenDoc::kRtf, -1, 0, 2, "\\qr "},
        // The open centring is closed before it is opened again.
        {"html centred", CGenDoc::kHtml, -1, 0, 0, "</CENTER><CENTER>"},
        {"font run", CGenDoc::kRtf, -1, CGenRepDoc::kStyleBody, -1, "\\f2\\fs20 "},
    };
    for (const Case& c : cases) {
        // A fresh report for each case keeps one case's buffer and state out of the next.
        auto report = MakeBufferReport(c.format);
        report->m_currentStyle = c.style;
        report->m_fontRunStyle = c.fontRun;
        report->m_currentAlignment = c.alignment;
        report->BeginParagraph(true);
        EXPECT_EQ(report->ParagraphOpening().toStdString(), c.opening) << c.what;
        EXPECT_EQ(report->GetParagraphText(), report->ParagraphOpening()) << c.what;
        EXPECT_EQ(report->FlushText(true, false), nullptr) << c.what << ": the opening alone is an empty paragraph";
    }
    // A paragraph style wins over the font run.
    auto report = MakeBufferReport(CGenDoc::kRtf);
    // Both are set to the same style, so only the form of the opening tells which was used: \s2
    // for the style, a bare \f2\fs20 for the run.
    report->m_currentStyle = CGenRepDoc::kStyleBody;
    report->m_fontRunStyle = CGenRepDoc::kStyleBody;
    report->m_currentAlignment = -1;
    report->BeginParagraph(true);
    EXPECT_TRUE(report->ParagraphOpening().startsWith(QLatin1String("\\s2"))) << report->ParagraphOpening().toStdString();
    EXPECT_FALSE(report->ParagraphOpening().contains(QLatin1String("\\f2\\fs20 ")));
}

TEST(ParagraphBuffer, PendingParagraphEndComesOnceBeforeASentence)
{
    struct Case {
        int format;
        const char* breaks;
    };
    const Case cases[] = {
        {CGenDoc::kRtf, "\n\\line \n\\line "},
        {CGenDoc::kHtml, "\n<br>\n<br>"},
    };
    for (const Case& c : cases) {
        auto report = MakeBufferReport(c.format);
        EXPECT_TRUE(TakePendingParagraphEnd(*report, QStringLiteral("He died.")).isEmpty()) << "not pending";
        report->m_pendingParagraphEnd = 1;
        // This must come before the real sentence: the empty one leaves the flag at 1, so the next
        // call still has an end to give.
        EXPECT_TRUE(TakePendingParagraphEnd(*report, QString()).isEmpty()) << "an empty sentence waits";
        EXPECT_EQ(report->m_pendingParagraphEnd, 1);
        // One pending end gives two line breaks, the second leaving a blank line between the
        // paragraphs.
        EXPECT_EQ(TakePendingParagraphEnd(*report, QStringLiteral("He died.")).toStdString(), c.breaks);
        EXPECT_EQ(report->m_pendingParagraphEnd, 0);
        EXPECT_TRUE(TakePendingParagraphEnd(*report, QStringLiteral("He died.")).isEmpty()) << "only once";
    }
}
