// The web site of the sample family, as the report generator writes it from
// a descendant report with contents, sources, notes and an index: every page
// reads as well-formed HTML (the parser of xmllint --html finds no error,
// no anchor is named twice on a page).
#include "support/SampleDocumentFixture.h"

#include "reports/GenRepDoc.h"

#include "database/LineageStruct.h"
#include "database/LookupCaches.h"
#include "foundation/StringLoader.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportTypes.h"
#include "NewPageSection.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void CollectSiteError(void* context, const xmlError* error)
{
    auto* errors = static_cast<QStringList*>(context);
    errors->append(QString::fromUtf8(error->message).trimmed() + QStringLiteral(" at line ")
        + QString::number(error->line));
}

// The parser's complaints about one page.
QStringList HtmlErrorsOf(const QByteArray& page, const QString& name)
{
    QStringList errors;
    htmlParserCtxtPtr context = htmlNewParserCtxt();
    xmlSetStructuredErrorFunc(&errors, reinterpret_cast<xmlStructuredErrorFunc>(&CollectSiteError));
    htmlDocPtr document = htmlCtxtReadMemory(context, page.constData(), int(page.size()), name.toUtf8().constData(),
        nullptr, HTML_PARSE_NONET);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (!document)
        errors.append(QStringLiteral("not read"));
    else
        xmlFreeDoc(document);
    htmlFreeParserCtxt(context);
    return errors;
}

// Anchor names given more than once on a page.
QStringList RepeatedAnchors(const QString& html)
{
    static const QRegularExpression anchor(QStringLiteral(R"re(<a\s[^>]*name="([^"]*)")re"),
        QRegularExpression::CaseInsensitiveOption);
    QSet<QString> seen;
    QStringList repeated;
    for (auto it = anchor.globalMatch(html); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (seen.contains(name))
            repeated.append(name);
        seen.insert(name);
    }
    return repeated;
}

class WebSiteWellFormedTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
        ASSERT_TRUE(doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
    }
};

// Every page of a site passes an HTML checker: the style runs that span
// paragraphs and tables are closed and opened again around each block, and
// a person's anchor is named once per page.
TEST_F(WebSiteWellFormedTest, EveryPageOfTheSampleFamilysSiteIsWellFormed)
{
    for (const int type : {int(ReportType::kDescendant), int(ReportType::kAncestor)}) {
        SCOPED_TRACE(type);
        auto options = std::make_unique<CRepOptionsDoc>();
        options->SetDefaults(type);
        options->m_Sections.clear();
        options->m_pDatabaseDoc = &doc;
        const int key = type == ReportType::kDescendant ? 1 : 18;
        options->GetLineage().m_Members = {key};
        options->m_WebOutput = 1;
        options->m_IndexOn = 1;
        if (!options->m_ContentSets.isEmpty())
            options->m_ContentSets[0].m_EventBits = 0x1;
        AddNewPageSection(*options, CRepSection::kContents, 0, QStringLiteral("Contents"));
        AddNewPageSection(*options, CRepSection::kKeyPerson, key, QStringLiteral("The family of [KEY]"));
        AddNewPageSection(*options, CRepSection::kSources, 0, QStringLiteral("Sources"));
        AddNewPageSection(*options, CRepSection::kEndnotes, 0, QStringLiteral("Notes"));
        AddNewPageSection(*options, CRepSection::kIndex, 0, QStringLiteral("Index"));
        CGenRepDoc report;
        ASSERT_EQ(report.Generate(std::move(options), nullptr), 1);
        QTemporaryDir dir;
        ASSERT_TRUE(report.OnSaveDocument(dir.filePath(QStringLiteral("family.htm")))) << report.ErrorMessage().toStdString();
        const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
        ASSERT_GE(pages.size(), 3) << pages.join(u' ').toStdString();
        for (const QString& name : pages) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            const QByteArray bytes = file.readAll();
            const QStringList errors = HtmlErrorsOf(bytes, name);
            EXPECT_TRUE(errors.isEmpty()) << name.toStdString() << ":\n" << errors.join(u'\n').toStdString();
            const QStringList repeated = RepeatedAnchors(QString::fromUtf8(bytes));
            EXPECT_TRUE(repeated.isEmpty()) << name.toStdString() << ": " << repeated.join(u' ').toStdString();
        }
    }
}

} // namespace
