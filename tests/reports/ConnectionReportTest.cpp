// Connection reports on the sample family: a descendant report from Thomas
// Hartwell that tells only the line of descent to a second chosen person,
// numbered along it; a second person who does not descend from the first,
// or a selection of one, gives no report.
#include "support/SampleDocumentFixture.h"

#include "reports/GenRepDoc.h"
#include "reports/RepIndividualEntry.h"

#include "database/LineageStruct.h"
#include "database/LookupCaches.h"
#include "foundation/StringLoader.h"
#include "layout/RichBox.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportTypes.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

constexpr int kConnThomas = 1, kConnEliza = 2, kConnAnn = 5, kConnAlfred = 16, kConnDavid = 28;

class ConnectionReportTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
        ASSERT_TRUE(doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
    }

    // A descendant report in relation mode 3 with a heading section for
    // each person chosen, as the options window makes them.
    std::unique_ptr<CRepOptionsDoc> Connection(const QList<int>& people, int numbering) const
    {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->SetDefaults(ReportType::kDescendant);
        options->m_Sections.clear();
        options->m_pDatabaseDoc = const_cast<CTamrixDoc*>(&doc);
        options->GetLineage().m_Members = people;
        options->m_TitleText = QStringLiteral("Connection of [KEY]");
        options->m_SecondChoice = 3;
        options->m_NarrativeChoice[2] = numbering;
        if (!options->m_ContentSets.isEmpty())
            options->m_ContentSets[0].m_EventBits = 0x1;
        options->m_CitationMode = 0;
        options->m_IndexOn = 0;
        for (const int id : people) {
            auto section = std::make_unique<CRepSection>();
            section->m_SectionType = CRepSection::kKeyPerson;
            section->m_KeyId = id;
            section->m_Title = QStringLiteral("Section of %1").arg(id);
            options->m_Sections.push_back(std::move(section));
        }
        return options;
    }
    QStringList Messages()
    {
        QStringList texts;
        for (const auto& message : services.messages().Messages())
            texts << message.text;
        return texts;
    }
    static QString AllText(CGenRepDoc& report)
    {
        QString all;
        for (CDrawObj* object : report.GetObjects()) {
            if (report.IsScreenOnly(object))
                continue;
            if (auto* box = dynamic_cast<CRichBox*>(object))
                all += box->m_text;
        }
        return all;
    }
    // The people whose entries open a paragraph, in order: an entry starts
    // with the person's name followed by the parents' clause or the birth.
    static QStringList EntriesTold(const QString& all)
    {
        static const QRegularExpression opening(
            QStringLiteral(R"((?:^|[ \n])(?:\{\\b )?([A-Z][a-z]+ [A-Z][a-z]+)\}?(?:, (?:son|daughter|wife|husband) of | was born ))"));
        QStringList told;
        for (auto it = opening.globalMatch(all); it.hasNext();)
            told << it.next().captured(1);
        return told;
    }
};

TEST_F(ConnectionReportTest, OnlyTheRouteFromThomasToDavidIsTold)
{
    // Numbering systems 1 and 2 number along the route; the others keep the
    // numbers of the descendant list.
    struct Case {
        int numbering;
        QList<int> numbers; // of Thomas, Ann, Alfred, David
    };
    const Case cases[] = {
        {1, {1, 2, 3, 4}},
        {2, {1, 2, 3, 4}},
        {0, {1, 3, 10, 19}},
    };
    for (const Case& c : cases) {
        services.messages().Clear();
        CGenRepDoc report;
        ASSERT_EQ(report.Generate(Connection({kConnThomas, kConnDavid}, c.numbering), nullptr), 1)
            << Messages().join(u'|').toStdString();
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
        const QString all = AllText(report);
        // Each entry of the route followed by its spouse's paragraph; no one
        // off the route has an entry.
        EXPECT_EQ(EntriesTold(all),
                  (QStringList{QStringLiteral("Thomas Hartwell"), QStringLiteral("Eliza Brook"),
                               QStringLiteral("Ann Hartwell"), QStringLiteral("Joseph Carver"),
                               QStringLiteral("Alfred Carver"), QStringLiteral("Rose Whitby"),
                               QStringLiteral("David Carver"), QStringLiteral("Nora Quinn")}))
            << all.toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("Section of 1")));
        // The second person's heading is not a section of its own.
        EXPECT_FALSE(all.contains(QStringLiteral("Section of 28")));
        ASSERT_EQ(report.m_runSections.size(), 1);

        // The route keeps entries of its own; everyone else collected is
        // only mentioned.
        QList<int> route, numbers;
        int others = 0;
        for (const CRepIndividual* entry : report.GenerationEntries()) {
            if (entry->flags & 0x200u) {
                EXPECT_EQ(entry->flags & 0x205u, 0x201u) << entry->id;
                route << entry->id;
                numbers << entry->numberValue;
            } else {
                EXPECT_EQ(entry->flags & 0x205u, 0x4u) << entry->id;
                ++others;
            }
        }
        EXPECT_EQ(route, (QList<int>{kConnThomas, kConnAnn, kConnAlfred, kConnDavid})) << c.numbering;
        EXPECT_EQ(numbers, c.numbers) << c.numbering;
        EXPECT_GT(others, 10);
        // Each linked to the one before it on the route.
        CRepIndividual* david = report.GetIndividual(kConnDavid);
        ASSERT_NE(david, nullptr);
        ASSERT_NE(david->parent, nullptr);
        EXPECT_EQ(david->parent->id, kConnAlfred);
        ASSERT_NE(david->parent->parent, nullptr);
        EXPECT_EQ(david->parent->parent->id, kConnAnn);
        if (c.numbering == 1) {
            EXPECT_EQ(david->label, QStringLiteral("4"));
        }
    }
}

// A child of two people of the report was reached through the parent
// collected first, and the route goes that way, whichever of the child's
// families comes first in the database.
TEST_F(ConnectionReportTest, ChildOfTwoDescendantsGoesThroughTheParentCollectedFirst)
{
    constexpr int kConnMary = 14, kConnWalter = 26;
    DbDatabase* db = doc.GetDatabase();
    ASSERT_NE(db, nullptr);
    // Alfred (collected after his sister Mary) also father of Mary's son
    // Walter, in a family after Mary's; Mary also mother of David, in a
    // family after Alfred's.
    ASSERT_EQ(db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (?, ?, 0)"),
                          {101, kConnAlfred}), 1);
    ASSERT_EQ(db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (?, 0, ?)"),
                          {102, kConnMary}), 1);
    ASSERT_EQ(db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref]) VALUES (?, ?)"),
                          {kConnWalter, 101}), 1);
    ASSERT_EQ(db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref]) VALUES (?, ?)"),
                          {kConnDavid, 102}), 1);
    for (const int second : {kConnWalter, kConnDavid}) {
        services.messages().Clear();
        CGenRepDoc report;
        ASSERT_EQ(report.Generate(Connection({kConnThomas, second}, 1), nullptr), 1)
            << Messages().join(u'|').toStdString();
        QList<int> route;
        for (const CRepIndividual* entry : report.GenerationEntries()) {
            if (entry->flags & 0x200u)
                route << entry->id;
        }
        EXPECT_EQ(route, (QList<int>{kConnThomas, kConnAnn, kConnMary, second})) << second;
        EXPECT_FALSE(AllText(report).contains(QStringLiteral("Alfred Carver, son of"))) << second;
    }
}

TEST_F(ConnectionReportTest, SecondPersonOffTheDescentGivesNoReport)
{
    struct Case {
        const char* what;
        QList<int> people;
    };
    const Case cases[] = {
        {"the first person's wife", {kConnThomas, kConnEliza}},
        {"an ancestor of the first", {kConnDavid, kConnThomas}},
        {"one person chosen", {kConnThomas}},
        {"three people chosen", {kConnThomas, kConnAnn, kConnDavid}},
    };
    for (const Case& c : cases) {
        services.messages().Clear();
        CGenRepDoc report;
        EXPECT_EQ(report.Generate(Connection(c.people, 1), nullptr), 0) << c.what;
        ASSERT_EQ(Messages().size(), 1) << c.what;
        EXPECT_EQ(Messages().first(), ResString(2244)) << c.what;
        EXPECT_FALSE(AllText(report).contains(QStringLiteral("was born"))) << c.what;
    }
}

} // namespace
