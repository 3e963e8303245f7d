// A page header naming each section's person ([KEY]) names that person
// before the body begins; the body's own entry of the person must come out
// exactly as if the body had named the person itself: the same names, the
// same living-person flags and the same text, in every output format and
// living-persons setting. A name formatted outside the run is read again.
#include "support/SampleDocumentFixture.h"

#include "reports/GenRepDoc.h"
#include "reports/KeyPersonSections.h"
#include "reports/RepIndividualEntry.h"

#include "database/LineageStruct.h"
#include "database/LookupCaches.h"
#include "foundation/StringLoader.h"
#include "layout/RichBox.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportTypes.h"

#include <gtest/gtest.h>

namespace {

class HeaderNamedEntriesTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
        ASSERT_TRUE(doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]")))
            people.append(row.value(0).toInt());
        ASSERT_GE(people.size(), 20);
    }

    // Everyone's own page, as the web pages of a whole family are made; the
    // header and title either name the section's person or name nobody.
    std::unique_ptr<CRepOptionsDoc> Options(bool web, int livingMode, bool headerNamesKey)
    {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->SetDefaults(ReportType::kIndividual);
        options->m_Sections.clear();
        options->m_pDatabaseDoc = &doc;
        options->GetLineage().m_Members = people;
        options->m_WebOutput = web ? 1 : 0;
        options->m_NewPagePerPerson = 1;
        options->ContentLevel() = livingMode;
        options->m_TitleText = QStringLiteral("Everyone");
        options->m_OddHeaderText = options->m_EvenHeaderText = headerNamesKey ? QStringLiteral("[KEY]") : QString();
        options->m_FooterText = QStringLiteral("Printed");
        return options;
    }

    static QString BodyText(CGenRepDoc& report)
    {
        QString all;
        for (CDrawObj* object : report.GetObjects()) {
            if (auto* box = dynamic_cast<CRichBox*>(object))
                all += box->m_text + u'\n';
        }
        return all;
    }

    // Every name and fact the naming sets on an entry, one line.
    static QString EntryFacts(const CRepIndividual& e)
    {
        return QStringList{QString::number(e.flags), QString::number(e.living), QString::number(e.sex),
                           QString::number(e.role), QString::number(e.fromDate), QString::number(e.sequence),
                           QString::number(e.sequenceQualifier), e.entryName, e.spouseName, e.childName, e.fullName,
                           e.fullNameAsRead, e.plainName, e.shortName, e.primaryName, e.indexName, e.surname,
                           e.superscript, e.multipleBirthNote}
            .join(u'|');
    }

    QList<int> people;
};

TEST_F(HeaderNamedEntriesTest, EntriesNamedFirstByTheHeaderEqualThoseTheBodyNames)
{
    struct Case {
        bool web;
        int livingMode; // 0 leaves the living out, 1 marks them, 3 names them by their sex
    };
    const Case cases[] = {{true, 0}, {true, 1}, {true, 3}, {false, 0}, {false, 1}, {false, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "web " << c.web << " living " << c.livingMode);
        QString texts[2];
        QStringList facts[2];
        for (const bool headerNamesKey : {false, true}) {
            auto options = Options(c.web, c.livingMode, headerNamesKey);
            ASSERT_TRUE(KeyPersonSections::PrepareSections(*options, doc, false));
            CGenRepDoc report;
            ASSERT_EQ(report.Generate(std::move(options), nullptr), 1);
            texts[headerNamesKey] = BodyText(report);
            int livingSeen = 0;
            for (const int id : std::as_const(people)) {
                const CRepIndividual* entry = report.GetIndividual(id);
                ASSERT_NE(entry, nullptr) << id;
                livingSeen += entry->living != 0;
                facts[headerNamesKey] << QString::number(id) + u':' + EntryFacts(*entry);
            }
            // The sample family has living people: the living-persons rules
            // are at work in these pages.
            EXPECT_GT(livingSeen, 0);
        }
        EXPECT_EQ(facts[1].join(u'\n').toStdString(), facts[0].join(u'\n').toStdString());
        EXPECT_EQ(texts[1].toStdString(), texts[0].toStdString());
        // The body names the people; with the living left out, their
        // entries say so.
        EXPECT_TRUE(texts[1].contains(QStringLiteral("Thomas Hartwell"))) << texts[1].toStdString();
        const bool leftOut = facts[1].join(u'\n').contains(QStringLiteral(":32|1|")) || facts[1].join(u'\n').contains(QStringLiteral(":33|1|"));
        EXPECT_EQ(leftOut, c.livingMode == 0) << facts[1].join(u'\n').toStdString();
    }
}

TEST_F(HeaderNamedEntriesTest, ANameFormattedBeforeTheRunIsReadAgainForTheBody)
{
    for (const bool web : {true, false}) {
        SCOPED_TRACE(web);
        const int first = people.first(), second = people.last();
        CGenRepDoc report;
        // A run about the first person; someone his page does not mention
        // is named after it, while no run is on, and renamed in the
        // database before the next run.
        auto options = Options(web, 1, true);
        options->GetLineage().m_Members = {first};
        ASSERT_TRUE(KeyPersonSections::PrepareSections(*options, doc, false));
        ASSERT_EQ(report.Generate(std::move(options), nullptr), 1);
        const CRepIndividual* early = report.GetIndividual(second);
        ASSERT_NE(early, nullptr);
        ASSERT_EQ(early->plainName, QStringLiteral("Nora Quinn"));
        const auto rename = [this, second](const char* name) {
            for (const char* table : {"Individual Names", "Individuals"}) {
                db->Execute(QStringLiteral("UPDATE [%1] SET [Name] = ? WHERE [%2] = ?")
                                .arg(QLatin1String(table),
                                     QLatin1String(QByteArray(table) == "Individuals" ? "ID" : "Ind ID")),
                    {QString::fromLatin1(name), second});
            }
        };
        rename("Nora /Quill/");
        options = Options(web, 1, true);
        options->GetLineage().m_Members = {second};
        ASSERT_TRUE(KeyPersonSections::PrepareSections(*options, doc, false));
        ASSERT_EQ(report.Generate(std::move(options), nullptr), 1);
        // Her own entry in the second run carries the name read in it.
        EXPECT_EQ(report.GetIndividual(second)->plainName, QStringLiteral("Nora Quill"));
        const QString body = BodyText(report);
        EXPECT_TRUE(body.contains(QStringLiteral("Nora Quill"))) << body.toStdString();
        rename("Nora /Quinn/");
    }
}

// Every section's header names its own person; a section whose person has
// no name to show drops the joining word, even between sections that name
// theirs.
TEST_F(HeaderNamedEntriesTest, EachSectionsHeaderNamesItsOwnPerson)
{
    for (const bool web : {false, true}) {
        SCOPED_TRACE(web ? "web" : "rtf");
        auto options = Options(web, 1, true);
        options->m_OddHeaderText = QStringLiteral("[TITLE] [OF] [KEY]");
        options->m_OddHeaderPosition = 1;
        ASSERT_TRUE(KeyPersonSections::PrepareSections(*options, doc, false));
        CGenRepDoc report;
        const int nameless = people.at(1);
        report.m_nameSource = [nameless](int id) {
            return id == nameless ? QString() : QStringLiteral("Name %1").arg(id);
        };
        ASSERT_EQ(report.Generate(std::move(options), nullptr), 1);
        int checked = 0;
        for (const CRepSection* section : std::as_const(report.m_runSections)) {
            if (section->m_SectionType != CRepSection::kKeyPerson || checked >= 4)
                continue;
            ++checked;
            const QString header = section->m_OddHeader.join(u'|');
            SCOPED_TRACE(header.toStdString());
            if (section->m_KeyId == nameless) {
                EXPECT_TRUE(header.contains(QStringLiteral("Everyone")));
                EXPECT_FALSE(header.contains(QStringLiteral(" of")));
                EXPECT_FALSE(header.contains(QStringLiteral("Name ")));
            } else {
                EXPECT_TRUE(header.contains(QStringLiteral("Everyone of Name %1").arg(section->m_KeyId)));
                EXPECT_EQ(header.count(QStringLiteral("Name ")), 1);
            }
        }
        EXPECT_EQ(checked, 4);
    }
}

} // namespace
