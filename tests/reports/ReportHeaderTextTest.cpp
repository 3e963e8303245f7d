// Page headers and section titles read whole on every page of a report:
// the pages of the contents, sources, notes and index name the report's
// person as the body's pages do, and a header made of the report's type
// word alone reads as a heading.
#include "ReportReaderFixture.h"

#include "support/SamplePeople.h"
#include "NewPageSection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ReportHeaderTextTest : public ReportReaderTest
{
protected:
    // The report with its contents, body, sources, notes and index, each on
    // pages of its own, saved in the format; the text of every file.
    QStringList SavedPages(int type, int key, int format)
    {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->SetDefaults(type);
        options->m_Sections.clear();
        options->m_pDatabaseDoc = &doc;
        options->GetLineage().m_Members = {key};
        options->m_WebOutput = format == CGenDoc::kHtml ? 1 : 0;
        options->m_IndexOn = 1;
        if (!options->m_ContentSets.isEmpty())
            options->m_ContentSets[0].m_EventBits = 0x1;
        AddNewPageSection(*options, CRepSection::kContents, 0, QStringLiteral("Contents"));
        AddNewPageSection(*options, CRepSection::kKeyPerson, key, QStringLiteral("The family of [KEY]"));
        AddNewPageSection(*options, CRepSection::kSources, 0, QStringLiteral("Sources"));
        AddNewPageSection(*options, CRepSection::kIndex, 0, QStringLiteral("Index"));
        CGenRepDoc report;
        report.m_plainTextOutput = format == CGenDoc::kText;
        if (report.Generate(std::move(options), nullptr) != 1)
            return {};
        QStringList pages;
        for (const QByteArray& file : report.OutputFiles(format))
            pages << QString::fromUtf8(file);
        return pages;
    }
};

// The headers of a page as a reader sees them: the RTF's header groups,
// a web page's header table.
QStringList HeaderLines(const QString& file, int format)
{
    static const QRegularExpression rtfHeader(QStringLiteral(R"(\{\\header[lr] (.*?)\\par\})"));
    static const QRegularExpression webHeader(QStringLiteral(R"(<table border="0" width="100%">(.*?)</table>)"));
    QStringList lines;
    for (auto it = (format == CGenDoc::kRtf ? rtfHeader : webHeader).globalMatch(file); it.hasNext();) {
        const QString part = it.next().captured(1);
        lines << ReadableText({part.toUtf8()}, format).trimmed();
    }
    return lines;
}

TEST_F(ReportHeaderTextTest, EveryPageOfTheContentsSourcesAndIndexNamesTheReportsPerson)
{
    struct Case {
        int type;
        int key;
        const char* header;
    };
    const Case cases[] = {
        {ReportType::kAncestor, kPeter, "Ancestors of Peter Hartwell"},
        {ReportType::kDescendant, kThomas, "Descendants of Thomas Hartwell"},
    };
    for (const Case& c : cases) {
        for (const int format : {int(CGenDoc::kRtf), int(CGenDoc::kHtml)}) {
            SCOPED_TRACE(c.header + std::string(format == CGenDoc::kRtf ? " RTF" : " web pages"));
            const QStringList files = SavedPages(c.type, c.key, format);
            ASSERT_FALSE(files.isEmpty());
            int headers = 0;
            for (const QString& file : files) {
                for (const QString& line : HeaderLines(file, format)) {
                    ++headers;
                    EXPECT_EQ(line, QString::fromLatin1(c.header));
                }
            }
            // The contents, the body and the index: a header on each (both
            // page sides in RTF).
            EXPECT_GE(headers, format == CGenDoc::kRtf ? 6 : 3);
        }
    }
}

TEST_F(ReportHeaderTextTest, AHeaderOfTheTypeWordBeginsWithACapital)
{
    const QStringList files = SavedPages(ReportType::kFamily, kThomas, CGenDoc::kRtf);
    ASSERT_FALSE(files.isEmpty());
    const QStringList headers = HeaderLines(files.join(QString()), CGenDoc::kRtf);
    ASSERT_FALSE(headers.isEmpty());
    for (const QString& line : headers)
        EXPECT_EQ(line, QStringLiteral("Family"));
    // Inside a title the word stays as it is.
    auto options = std::make_unique<CRepOptionsDoc>();
    options->SetDefaults(ReportType::kFamily);
    EXPECT_EQ(options->ExpandHeaderTokens(QStringLiteral("[KEY] [DATATYPE]")), QStringLiteral("[KEY] family"));
    EXPECT_EQ(options->ExpandHeaderTokens(QStringLiteral("[DATATYPE] [OF] [KEY]")), QStringLiteral("Family of [KEY]"));
}

TEST_F(ReportHeaderTextTest, AReportOfNobodyLeavesTheJoiningWordOut)
{
    // A list of everyone has no person to name: "Individuals", not
    // "Individuals of".
    for (const char* header : {"[DATATYPE] [OF] [KEY]", "[DATATYPE] [FOR] [KEY]", "[DATATYPE] [OF] \\n[KEY]"}) {
        SCOPED_TRACE(header);
        auto options = std::make_unique<CRepOptionsDoc>();
        options->SetDefaults(ReportType::kIndividualsList);
        options->m_pDatabaseDoc = &doc;
        options->m_OddHeaderText = options->m_EvenHeaderText = QString::fromLatin1(header);
        options->m_Sections.clear();
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]")))
            options->GetLineage().m_Members << row.at(0).toInt();
        AddNewPageSection(*options, CRepSection::kListBody, 0, QStringLiteral("Everyone"));
        CGenRepDoc report;
        ASSERT_EQ(report.Generate(std::move(options), nullptr), 1);
        const QStringList headers = HeaderLines(report.OutputFiles(CGenDoc::kRtf).value(0), CGenDoc::kRtf);
        ASSERT_FALSE(headers.isEmpty());
        for (const QString& line : headers)
            EXPECT_EQ(line, QStringLiteral("Individuals"));
    }
}

} // namespace

namespace {

// The outline's first person reads in the body's letters, not in the
// section title's large ones that would crowd the body's line spacing.
TEST_F(ReportHeaderTextTest, TheOutlinesFirstLineIsInTheBodyStyle)
{
    Report(ReportType::kOutline, kThomas, CGenDoc::kRtf, false);
    ASSERT_FALSE(lastFiles.isEmpty());
    const QString rtf = QString::fromUtf8(lastFiles.first());
    for (const char* name : {"1. Thomas Hartwell", "+ Eliza Brook", "2. William Hartwell"}) {
        const qsizetype at = rtf.indexOf(QString::fromLatin1(name));
        ASSERT_GE(at, 0) << name << "\n" << rtf.toStdString();
        const qsizetype line = rtf.lastIndexOf(QStringLiteral("\\par"), at);
        const QString opening = rtf.mid(line, at - line);
        EXPECT_TRUE(opening.contains(QStringLiteral("\\plain"))) << name << ": " << opening.toStdString();
        EXPECT_FALSE(opening.contains(QStringLiteral("\\fs36"))) << name << ": " << opening.toStdString();
    }
}

} // namespace
