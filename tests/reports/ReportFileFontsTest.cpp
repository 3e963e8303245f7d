// A report saved to the program's report file and opened again writes its
// RTF in the fonts it was made with: the body's and the headings' faces,
// sizes and weights, in the font table, the stylesheet and the paragraphs.
#include "ReportReaderFixture.h"

#include "support/SamplePeople.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using ReportFileFontsTest = ReportReaderTest;

// The definition of one style in the stylesheet ("{\s2...body;}").
QString StyleDefinition(const QString& rtf, int style)
{
    const QRegularExpression definition(QStringLiteral("\\{\\\\s%1\\\\[^}]*\\}").arg(style));
    return definition.match(rtf).captured(0);
}

// The font table's entry of a font number ("{\f2\fmodern...Courier New;}").
QString FontEntry(const QString& rtf, int font)
{
    const qsizetype table = rtf.indexOf(QStringLiteral("{\\fonttbl"));
    const QRegularExpression entry(QStringLiteral("\\{\\\\f%1\\\\[^}]*\\}").arg(font));
    return entry.match(rtf, table).captured(0);
}

TEST_F(ReportFileFontsTest, AReopenedReportFileWritesItsBodyAndHeadingsInTheirFonts)
{
    auto options = std::make_unique<CRepOptionsDoc>();
    options->SetDefaults(ReportType::kDescendant);
    options->m_Sections.clear();
    options->m_pDatabaseDoc = &doc;
    options->GetLineage().m_Members = {kWilliam};
    options->m_CitationMode = 0;
    // Fonts of the user's own, none of them the defaults.
    options->m_BodyFont.lfFaceName = QStringLiteral("Courier New");
    options->m_BodyFont.lfHeight = -110;
    options->m_BodyFont.lfPitchAndFamily = 0x31;
    options->m_SectionHeaderFont.lfFaceName = QStringLiteral("Georgia");
    options->m_SectionHeaderFont.lfHeight = -200;
    options->m_SectionHeaderFont.lfWeight = 700;
    options->m_SectionHeaderFont.lfItalic = true;
    options->m_SectionHeaderFont.lfPitchAndFamily = 0x12;
    auto section = std::make_unique<CRepSection>();
    section->m_SectionType = CRepSection::kKeyPerson;
    section->m_KeyId = kWilliam;
    section->m_NewPage = 1;
    section->m_Title = QStringLiteral("Family of [KEY]");
    options->m_Sections.push_back(std::move(section));
    CGenRepDoc report;
    ASSERT_EQ(report.Generate(std::move(options), nullptr), 1) << services.messages().LastText().toStdString();
    const QString made = QString::fromUtf8(report.OutputFiles(CGenDoc::kRtf).value(0));
    const QByteArray saved = report.SaveReportBytes();

    CGenRepDoc reopened;
    ASSERT_TRUE(reopened.LoadReportBytes(saved, QStringLiteral("william.trpt"))) << reopened.ErrorMessage().toStdString();
    const QString again = QString::fromUtf8(reopened.OutputFiles(CGenDoc::kRtf).value(0));

    // The body (style 2, font 2) and the section heading (style 11, font 11).
    struct Case {
        int number;
        const char* face;
        const char* look;
    };
    const Case cases[] = {
        {CGenRepDoc::kStyleBody, "Courier New", "\\f2\\fs22"},
        {11, "Georgia", "\\f11\\fs40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const QString font = FontEntry(made, c.number);
        EXPECT_TRUE(font.endsWith(QString::fromLatin1(c.face) + QStringLiteral(";}"))) << font.toStdString();
        EXPECT_EQ(FontEntry(again, c.number), font);
        const QString style = StyleDefinition(made, c.number);
        EXPECT_TRUE(style.contains(QString::fromLatin1(c.look))) << style.toStdString();
        EXPECT_EQ(StyleDefinition(again, c.number), style);
    }
    EXPECT_TRUE(StyleDefinition(again, 11).contains(QStringLiteral("\\b\\i"))) << again.toStdString();
    // The paragraphs themselves keep the fonts they were written in.
    const QString william = QStringLiteral("1.  {\\b William Hartwell}");
    const qsizetype at = again.indexOf(william);
    ASSERT_GT(at, 0) << again.toStdString();
    const qsizetype paragraph = again.lastIndexOf(QStringLiteral("\\s2\\plain"), at);
    ASSERT_GT(paragraph, 0);
    EXPECT_TRUE(again.mid(paragraph, at - paragraph).contains(QStringLiteral("\\f2\\fs22")))
        << again.mid(paragraph, at - paragraph).toStdString();
    EXPECT_TRUE(again.contains(QStringLiteral("Family of William Hartwell")));
    // And the whole document reads the same.
    EXPECT_EQ(again, made);
}

} // namespace
