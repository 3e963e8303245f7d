// Reports generated as the Reports menu does, on the sample family, read as
// a reader reads them: the fixture adds people, families and links, and
// gives the text of a report in RTF, web pages or plain text without its
// markup. ReaderFaults lists what no reader should meet: sentences left
// open, markup codes printed raw.
#pragma once

#include "support/SampleDocumentFixture.h"

#include "reports/GenRepDoc.h"

#include "database/LineageStruct.h"
#include "database/LookupCaches.h"
#include "foundation/RtfConverter.h"
#include "foundation/StringLoader.h"
#include "layout/GenDoc.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportTypes.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <functional>

struct Output
{
    int format;
    const char* name;
};
inline const Output kOutputs[] = {{CGenDoc::kRtf, "RTF"}, {CGenDoc::kHtml, "web pages"}, {CGenDoc::kText, "text"}};

// What a reader of the output sees: the RTF's text, the pages' text
// without their tags and entities, plain text as it is; runs of white space
// (non-breaking ones too) as one blank.
inline QString ReadableText(const QList<QByteArray>& files, int format)
{
    QString all;
    for (const QByteArray& file : files) {
        const QString text = QString::fromUtf8(file);
        if (format == CGenDoc::kRtf)
            all += TheRtfConverter().ToPlainText(text);
        else if (format == CGenDoc::kHtml)
            all += QTextDocumentFragment::fromHtml(text).toPlainText();
        else
            all += text;
        all += QLatin1Char('\n');
    }
    all.replace(QChar(0xA0), QLatin1Char(' '));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return all.replace(space, QStringLiteral(" "));
}

class ReportReaderTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
        ASSERT_TRUE(doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
    }

    // A person with a birth on the given sort date (0: undated).
    int AddPerson(const QString& name, const char* sex, int birthSortDate, int sequence = 0)
    {
        db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex], [From Date], [Sequence]) "
                                   "VALUES ((SELECT max([ID]) + 1 FROM [Individuals]), ?, ?, ?, ?, ?)"),
                    {name, name.section(QLatin1Char('/'), 1, 1), QString::fromLatin1(sex), birthSortDate, sequence});
        const int id = db->QueryValue(QStringLiteral("SELECT max([ID]) FROM [Individuals]")).toInt();
        if (birthSortDate > 0) {
            db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Other], [Sort Date], [Date], [Place]) "
                                       "VALUES ('BIRT', -1, ?, ?, '', 0)"),
                        {id, birthSortDate});
        }
        return id;
    }
    int AddFamily(int father, int mother)
    {
        db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother], [Flags]) VALUES (?, ?, 0)"),
                    {father, mother});
        return int(db->GetLastInsertRowId());
    }
    int AddLink(int child, int family, int flags)
    {
        db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) "
                                   "VALUES (?, ?, ?)"),
                    {child, family, flags});
        return int(db->GetLastInsertRowId());
    }

    // A report of the type about the key person, generated as the Reports
    // menu does, in the output format, as a reader reads it.
    QString Report(int type, int key, int format, bool includePrivate,
                   const std::function<void(CRepOptionsDoc&)>& adjust = {})
    {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->SetDefaults(type);
        options->m_Sections.clear();
        options->m_pDatabaseDoc = &doc;
        options->GetLineage().m_Members = {key};
        if (!options->m_ContentSets.isEmpty())
            options->m_ContentSets[0].m_EventBits = 0x1;
        options->m_CitationMode = 0;
        options->m_IndexOn = 0;
        options->ContentSwitch(2) = includePrivate ? 1 : 0;
        options->m_WebOutput = format == CGenDoc::kHtml ? 1 : 0;
        auto section = std::make_unique<CRepSection>();
        section->m_SectionType = CRepSection::kKeyPerson;
        section->m_KeyId = key;
        section->m_NewPage = 1;
        section->m_Title = QStringLiteral("Family of [KEY]");
        options->m_Sections.push_back(std::move(section));
        if (adjust)
            adjust(*options);
        CGenRepDoc report;
        report.m_plainTextOutput = format == CGenDoc::kText;
        if (report.Generate(std::move(options), nullptr) != 1)
            return QStringLiteral("(no report: %1)").arg(services.messages().LastText());
        lastFiles = report.OutputFiles(format);
        return ReadableText(lastFiles, format);
    }
    // The output files of the last report made.
    QList<QByteArray> lastFiles;
};

// What no reader should meet in a report's text: a sentence left open
// ("died He married", "1877. and died"), a lowercase word after a full
// stop, a markup code or a citation template's code printed raw.
inline QStringList ReaderFaults(const QString& text)
{
    static const QRegularExpression faults[] = {
        QRegularExpression(QStringLiteral("\\.\\s+[a-z][a-z]")),
        QRegularExpression(QStringLiteral("\\b[a-z]+ (He|She|They) [a-z]")),
        QRegularExpression(QStringLiteral("\\[TMR|\\[[A-Z]\\]|\\[[A-Z+]+\\]|LEADTEXT|ANNOT")),
    };
    QStringList found;
    for (const QRegularExpression& fault : faults) {
        for (auto it = fault.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            found << text.mid(std::max<qsizetype>(0, match.capturedStart() - 40), match.capturedLength() + 80);
        }
    }
    return found;
}
