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
#include "foundation/Calendars.h"
#include "foundation/StringLoader.h"
#include "layout/RichBox.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportTypes.h"

#include <QDate>
#include <QLocale>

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

// The four lists of a section's header and footer cells, one line each.
QString HeaderFooterParts(const CRepSection& section)
{
    return QStringList{section.m_OddHeader.join(u'|'), section.m_EvenHeader.join(u'|'),
                       section.m_OddFooter.join(u'|'), section.m_EvenFooter.join(u'|')}
        .join(u'\n');
}

// The run's parts of every section equal those its section gets in a run of
// its own, whatever the texts name: the person (one without a name among
// them, and one person's section twice), the person's number, or nobody;
// in odd and even headers that differ, in the footer and in the page
// number. Equal cells and equal lists are one text and one list.
TEST_F(HeaderNamedEntriesTest, EverySectionsPartsEqualThoseOfItsSectionMadeAlone)
{
    struct Case {
        const char* what;
        const char* odd;
        const char* even;
        const char* footer;
        const char* pageNumber;
        int pagePosition; // 1-5 footer, 6-10 header
        int datePosition;
    };
    const Case cases[] = {
        {"the name in both headers", "[KEY]", "[KEY]", "Printed", "[PAGE] 1", 3, 0},
        {"the name in the odd header only", "[TITLE] [OF] [KEY]", "Pages of everyone", "Printed", "[PAGE] 1", 8, 0},
        {"the number without the name", "No. [KEYNUM]", "", "", "[PAGE] 1", 3, 0},
        {"the name in the page number", "Everyone", "Everyone", "Printed", "[KEY] [PAGE] 1", 7, 0},
        {"the number in the page number", "[KEY]", "[KEY]", "Printed", "[KEYNUM]-1", 2, 5},
        {"nobody named", "Everyone", "All of them", "Printed [TAMRIXVERSION]", "", 4, 9},
    };
    SetFixedToday(QDate(2021, 3, 14));
    const auto today = qScopeGuard([] { SetFixedToday(QDate()); });
    const int nameless = people.at(2);
    // Names without digits: a page number text's first digits are its
    // number.
    const auto nameSource = [nameless](int id) {
        QString name = QStringLiteral("Name ");
        for (const QChar digit : QString::number(id))
            name += QChar(u'a' + digit.digitValue());
        return id == nameless ? QString() : name;
    };
    for (const bool web : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (web ? " web" : " rtf"));
            const auto options = [&](const QList<int>& members) {
                auto made = Options(web, 1, true);
                made->GetLineage().m_Members = members;
                made->m_OddHeaderText = QString::fromLatin1(c.odd);
                made->m_EvenHeaderText = QString::fromLatin1(c.even);
                made->m_OddHeaderPosition = 1;
                made->m_EvenHeaderPosition = 2;
                made->m_FooterText = QString::fromLatin1(c.footer);
                made->m_FirstPageNumberText = QString::fromLatin1(c.pageNumber);
                made->m_PageNumberPosition = c.pagePosition;
                made->m_PrintDatePosition = c.datePosition;
                return made;
            };
            auto all = options(people.mid(0, 6));
            ASSERT_TRUE(KeyPersonSections::PrepareSections(*all, doc, false));
            // The first person's section again, last.
            auto again = std::make_unique<CRepSection>();
            const int id = again->m_nSectionId;
            again->CopyFrom(*all->m_Sections.front());
            again->m_nSectionId = id;
            all->m_Sections.push_back(std::move(again));
            CGenRepDoc report;
            report.m_nameSource = nameSource;
            ASSERT_EQ(report.Generate(std::move(all), nullptr), 1);
            ASSERT_EQ(report.m_runSections.size(), 7);
            const CRepSection& first = *report.m_runSections.front();
            QSet<QString> seen;
            for (const CRepSection* section : std::as_const(report.m_runSections)) {
                auto alone = options({section->m_KeyId});
                ASSERT_TRUE(KeyPersonSections::PrepareSections(*alone, doc, false));
                ASSERT_EQ(alone->m_Sections.size(), 1u);
                alone->m_Sections.front()->m_KeyNumber = section->m_KeyNumber;
                CGenRepDoc single;
                single.m_nameSource = nameSource;
                ASSERT_EQ(single.Generate(std::move(alone), nullptr), 1);
                const QString parts = HeaderFooterParts(*section);
                EXPECT_EQ(parts.toStdString(), HeaderFooterParts(*single.m_runSections.front()).toStdString())
                    << section->m_KeyId;
                seen.insert(parts);
                const QStringList* lists[] = {&section->m_OddHeader, &section->m_EvenHeader, &section->m_OddFooter,
                    &section->m_EvenFooter};
                const QStringList* firstLists[] = {&first.m_OddHeader, &first.m_EvenHeader, &first.m_OddFooter,
                    &first.m_EvenFooter};
                for (int i = 0; i < 4; ++i) {
                    if (*lists[i] != *firstLists[i])
                        continue;
                    EXPECT_TRUE(lists[i]->isSharedWith(*firstLists[i])) << i;
                    for (int cell = 0; cell < lists[i]->size(); ++cell) {
                        if (!lists[i]->at(cell).isEmpty()) {
                            EXPECT_TRUE(lists[i]->at(cell).isSharedWith(firstLists[i]->at(cell))) << i << cell;
                        }
                    }
                }
            }
            // Texts that name the person or number tell the sections apart
            // (the first person's two sections read alike).
            const bool naming = QByteArray(c.what) != "nobody named";
            EXPECT_EQ(seen.size(), naming ? 6 : 1);
        }
    }
}

// The print date is the day each section is made: a run that goes past
// midnight dates the later sections' footers with the new day.
TEST_F(HeaderNamedEntriesTest, APrintDateFollowsTheDayEachSectionIsMade)
{
    const QDate day(2021, 3, 14);
    SetFixedToday(day);
    const auto today = qScopeGuard([] { SetFixedToday(QDate()); });
    auto options = Options(false, 1, true);
    options->GetLineage().m_Members = people.mid(0, 4);
    options->m_PrintDatePosition = 2;
    ASSERT_TRUE(KeyPersonSections::PrepareSections(*options, doc, false));
    CGenRepDoc report;
    const int turn = people.at(2);
    // The third person's header is made just after midnight.
    report.m_nameSource = [turn, day](int id) {
        if (id == turn)
            SetFixedToday(day.addDays(1));
        return QStringLiteral("Name %1").arg(id);
    };
    ASSERT_EQ(report.Generate(std::move(options), nullptr), 1);
    ASSERT_EQ(report.m_runSections.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const QString footer = report.m_runSections.at(i)->m_OddFooter.join(u'|');
        const QDate shown = i < 2 ? day : day.addDays(1);
        EXPECT_TRUE(footer.contains(QLocale().toString(shown, QLocale::ShortFormat))) << i << footer.toStdString();
        EXPECT_FALSE(footer.contains(QLocale().toString(i < 2 ? day.addDays(1) : day, QLocale::ShortFormat)))
            << i << footer.toStdString();
    }
}

} // namespace
