// A descendant narrative of the sample family, generated section by section
// into a report and written as RTF, HTML and text (goldens of the whole
// output); the same run cancelled half-way, and a run with no key person.
#include "RepEntryFixture.h"

#include "reports/NarrativeRun.h"

#include "support/GoldenFiles.h"
#include "support/SampleDocumentFixture.h"

#include "database/LookupCaches.h"
#include "foundation/StringLoader.h"
#include "layout/RichBox.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportTypes.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Runs CRepNarrativeRun against the sample family's database and checks what it writes.
// CollectDescendants and CollectAncestors list the persons by generation, and the flattened lists
// give the order in which the run must report them as written. The format tests build a fresh
// world for each format, set options and title first, then generate, and finally compare the
// joined output files with a golden. The last two tests cover runs that end early, by a progress
// callback or by an unknown person.
constexpr int kKeyThomas = 1, kArthurKey = 9;

// The page title a run of this kind about this person gets, while the
// entries are written with the individual report's defaults.
void TitleAsTheRunWould(CGenRepDoc& report, int kind, int key)
{
    // Puts the kind and its default title text into the report's live options just long enough for
    // TitleAsWords to read them, then puts the old values back. Only m_title keeps the effect, so
    // the entries are still written with the options the caller set.
    CRepOptionsDoc defaults;
    defaults.SetDefaults(kind);
    CRepOptionsDoc& options = *report.Options();
    // Both values are saved before the overwrite, because options refers to the report's own
    // object and not to a copy.
    const int type = options.m_ReportType;
    const QString title = options.m_TitleText;
    options.m_ReportType = kind;
    options.m_TitleText = defaults.m_TitleText;
    report.m_title = report.TitleAsWords(key);
    options.m_ReportType = type;
    options.m_TitleText = title;
}

class NarrativeRunTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because doc is used two lines below. A failed ASSERT in
        // SetUp keeps the test body from running, so no test works with missing words or tags.
        SampleDocumentTest::SetUp();
        ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
        ASSERT_TRUE(doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
    }
    const CEventTagCache& Tags() const { return doc.Lookups().GetEventTagCache(true); }

    static int SectionCount(CGenRepDoc& report)
    {
        int count = 0;
        for (const auto& object : report.GetObjects()) {
            // The cast gives null for objects of other types, and a rich box without a section is
            // passed over too, so the count is of section boxes alone.
            if (auto* box = dynamic_cast<CRichBox*>(object); box && box->m_pSection)
                ++count;
        }
        return count;
    }
};

TEST_F(NarrativeRunTest, DescendantsByGenerationEachOnce)
{
    // Lines of descent meet: Arthur (9) is also linked as a child of a
    // second family of two of Thomas's children.
    db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother]) VALUES (7, 8)"));
    // The new family's id has to be read straight after its insert. Arthur then has two child
    // links, so a walk that did not watch for repeats would list him twice.
    db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref]) VALUES (9, ?)"),
                {int(db->GetLastInsertRowId())});
    const QList<QList<int>> lines = CRepNarrativeRun::CollectDescendants(*db, kKeyThomas, 9);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.first(), QList<int>{kKeyThomas});
    QSet<int> all;
    int count = 0;
    for (const QList<int>& generation : lines) {
        for (const int id : generation) {
            all.insert(id);
            ++count;
        }
    }
    // A person listed twice would raise count but not the set, so equal sizes prove that nobody is
    // repeated.
    EXPECT_EQ(all.size(), count);
    EXPECT_TRUE(all.contains(9));
    // Every person of a later generation is a child of one before.
    for (int g = 1; g < lines.size(); ++g) {
        for (const int id : lines.at(g)) {
            // The parent must stand in the generation directly before, not just in an earlier one.
            // Both %1 markers are filled by the one arg call with the ids of that generation, and
            // the child's id is bound to the question mark.
            const int parents = db->QueryValue(
                QStringLiteral("SELECT count(*) FROM [Child to Family Links] c JOIN [Families] f ON f.[ID] = "
                               "c.[Family Ref] WHERE c.[Child Ref] = ? AND (f.[Father] IN (%1) OR f.[Mother] IN (%1))")
                    .arg([&] {
                        QStringList ids;
                        for (const int p : lines.at(g - 1))
                            ids << QString::number(p);
                        return ids.join(QLatin1Char(','));
                    }()),
                {id}).toInt();
            // Greater than zero and not exactly one, since a person may be linked to two matching
            // families, as Arthur is here.
            EXPECT_GT(parents, 0) << id;
        }
    }
    // The limit counts the key person's own generation: 1 gives Thomas alone. Key 0 gives no
    // generations at all, not one empty generation.
    EXPECT_EQ(CRepNarrativeRun::CollectDescendants(*db, kKeyThomas, 1), QList<QList<int>>{{kKeyThomas}});
    EXPECT_TRUE(CRepNarrativeRun::CollectDescendants(*db, 0, 5).isEmpty());
}

TEST_F(NarrativeRunTest, DescendantNarrativeInEveryFormat)
{
    struct Case {
        int format;
        const char* golden;
    };
    const Case cases[] = {
        {CGenDoc::kRtf, "descendants-thomas.rtf.txt"},
        {CGenDoc::kHtml, "descendants-thomas.html.txt"},
        {CGenDoc::kText, "descendants-thomas.text.txt"},
    };
    for (const Case& c : cases) {
        RepEntryWorld world(c.format);
        world.context.database = db;
        // The defaults go in before the title helper, which saves and restores what it finds, and
        // before the event bits, which are a change on top of them.
        world.report->Options()->SetDefaults(6);
        TitleAsTheRunWould(*world.report, ReportType::kDescendant, kKeyThomas);
        world.report->Options()->m_ContentSets[0].m_EventBits = 0x1;
        CRepNarrativeRun run(*world.report, *db, Tags(), world.context);
        run.items.identifierFlags = 0x1;
        QList<int> steps;
        // Returning true lets the run go on; the done counts are kept to check how often it
        // reports.
        run.progress = [&steps](int done, int) {
            steps << done;
            return true;
        };
        // A failure here ends the whole test, so the formats after it are not tried; the golden's
        // name in the message tells which one failed.
        ASSERT_EQ(run.GenerateDescendants(kKeyThomas, 3), CRepNarrativeRun::Result::Written) << c.golden;
        const QList<QList<int>> lines = CRepNarrativeRun::CollectDescendants(*db, kKeyThomas, 3);
        QList<int> expected;
        // Generations are joined in order, so the comparison below checks the sequence of persons
        // as well as who they are.
        for (const QList<int>& generation : lines)
            expected += generation;
        EXPECT_EQ(run.Written(), expected);
        // The run reports once more than there are persons: five persons would mean six calls.
        EXPECT_EQ(steps.size(), expected.size() + 1);
        EXPECT_EQ(SectionCount(*world.report), expected.size());
        const QByteArray all = JoinedOutputFiles(world.report->OutputFiles(c.format));
        ExpectReportGolden(all, c.golden);
        // Every person's narrative is in the output, by name.
        EXPECT_TRUE(all.contains("William Hartwell")) << c.golden;
        EXPECT_TRUE(all.contains("Arthur Hartwell")) << c.golden;
    }
}

TEST_F(NarrativeRunTest, AncestorNarrativeInEveryFormat)
{
    // The limit of 9 is more than the sample can fill. The walk ends after three generations,
    // without empty lists for the rest.
    const QList<QList<int>> lines = CRepNarrativeRun::CollectAncestors(*db, kArthurKey, 9);
    // Arthur, his parents William and Margaret, William's parents Thomas
    // and Eliza.
    const QList<QList<int>> expectedLines{{kArthurKey}, {3, 4}, {1, 2}};
    ASSERT_EQ(lines, expectedLines);
    EXPECT_EQ(CRepNarrativeRun::CollectAncestors(*db, kArthurKey, 2), expectedLines.mid(0, 2));
    struct Case {
        int format;
        const char* golden;
    };
    const Case cases[] = {
        {CGenDoc::kRtf, "ancestors-arthur.rtf.txt"},
        {CGenDoc::kHtml, "ancestors-arthur.html.txt"},
        {CGenDoc::kText, "ancestors-arthur.text.txt"},
    };
    for (const Case& c : cases) {
        RepEntryWorld world(c.format);
        world.context.database = db;
        world.report->Options()->SetDefaults(6);
        TitleAsTheRunWould(*world.report, ReportType::kAncestor, kArthurKey);
        world.report->Options()->m_ContentSets[0].m_EventBits = 0x1;
        CRepNarrativeRun run(*world.report, *db, Tags(), world.context);
        ASSERT_EQ(run.GenerateAncestors(kArthurKey, 3), CRepNarrativeRun::Result::Written) << c.golden;
        // The three generations one after the other: Arthur, then 3 and 4, then 1 and 2. No
        // progress callback is assigned in this test, so the run must manage without one.
        EXPECT_EQ(run.Written(), (QList<int>{kArthurKey, 3, 4, 1, 2}));
        const QByteArray all = JoinedOutputFiles(world.report->OutputFiles(c.format));
        ExpectReportGolden(all, c.golden);
    }
}

TEST_F(NarrativeRunTest, CancelStopsAndSaysSo)
{
    RepEntryWorld world(CGenDoc::kText);
    world.context.database = db;
    world.report->Options()->SetDefaults(6);
    CRepNarrativeRun run(*world.report, *db, Tags(), world.context);
    // Counts 0 and 1 let the run go on and 2 stops it, so two persons are written. Their sections
    // stay in the report after the cancel.
    run.progress = [](int done, int) { return done < 2; };
    EXPECT_EQ(run.GenerateDescendants(kKeyThomas, 3), CRepNarrativeRun::Result::Cancelled);
    EXPECT_EQ(run.Written().size(), 2);
    EXPECT_EQ(SectionCount(*world.report), 2);
}

TEST_F(NarrativeRunTest, MissingKeyPersonFailsWithItsCause)
{
    RepEntryWorld world(CGenDoc::kText);
    world.context.database = db;
    CRepNarrativeRun run(*world.report, *db, Tags(), world.context);
    // No person 999 is expected in the sample. The run must fail before it adds any object to the
    // report, and its message must name the id.
    EXPECT_EQ(run.GenerateDescendants(999, 3), CRepNarrativeRun::Result::Failed);
    EXPECT_TRUE(run.ErrorMessage().contains(QStringLiteral("999"))) << qPrintable(run.ErrorMessage());
    EXPECT_TRUE(world.report->GetObjects().isEmpty());
    EXPECT_TRUE(run.Written().isEmpty());
}

} // namespace
