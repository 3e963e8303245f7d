// The report generation run on the sample family: the options bound to the
// report (output format, note texts, detail switches), the refusals that
// leave no report, the section list the run writes (key people inherited,
// output files, web page names), a cancel part way, and the narrative body
// with its person list.
#include "support/SampleDocumentFixture.h"

#include "reports/GenRepDoc.h"
#include "reports/KeyPersonSections.h"
#include "reports/RepIndividualEntry.h"

#include "database/LineageStruct.h"
#include "database/LookupCaches.h"
#include "foundation/StringLoader.h"
#include "layout/RichBox.h"
#include "platform/db/DbDatabase.h"
#include "platform/ProgressWnd.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportTypes.h"
#include "model/RecordKinds.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/SamplePeople.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string_view>

namespace {

constexpr int kDriverThomas = 1, kDriverArthur = 9;

class GenerationDriverTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
        ASSERT_TRUE(doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
    }
    void TearDown() override
    {
        AppServices::cancelAfterPumps(-1);
        SampleDocumentTest::TearDown();
    }

    std::unique_ptr<CRepOptionsDoc> Options(int type, const QList<int>& selected = {}) const
    {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->SetDefaults(type);
        options->m_Sections.clear();
        options->m_pDatabaseDoc = const_cast<CTamrixDoc*>(&doc);
        options->GetLineage().m_Members = selected;
        options->m_TitleText = QStringLiteral("Family of [KEY]");
        // Every event of the people told.
        if (!options->m_ContentSets.isEmpty())
            options->m_ContentSets[0].m_EventBits = 0x1;
        // The sentences read plain: no notes of citations, no index
        // entries (the tests of those turn them on).
        options->m_CitationMode = 0;
        options->m_IndexOn = 0;
        // Names plain: no bold or capitals (the tests of emphasis ask).
        options->m_PersonGroupMask1 = 0;
        options->m_PersonGroupMask2 = 0;
        return options;
    }
    static void AddSection(CRepOptionsDoc& options, int kind, int key, int newPage = 1, int flags = 0,
                           const QString& title = QString())
    {
        auto section = std::make_unique<CRepSection>();
        section->m_SectionType = kind;
        section->m_KeyId = key;
        section->m_NewPage = newPage;
        section->m_nFlags = flags;
        section->m_Title = title.isEmpty() ? QStringLiteral("Section %1").arg(options.m_Sections.size() + 1) : title;
        options.m_Sections.push_back(std::move(section));
    }
    QStringList Messages()
    {
        QStringList texts;
        for (const auto& message : services.messages().Messages())
            texts << message.text;
        return texts;
    }
    // The printed text: the screen-only contents and index, which name
    // every section, are left out.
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
};

TEST_F(GenerationDriverTest, OutputFormatPlainTextWinsOverWebPages)
{
    struct Case {
        bool web, plain;
        int format;
        int endnotes; // after the set-up, footnotes asked for
    };
    const Case cases[] = {
        {false, false, CGenDoc::kRtf, 0},
        {true, false, CGenDoc::kHtml, 1},
        {false, true, CGenDoc::kText, 0},
        {true, true, CGenDoc::kText, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CGenRepDoc::OutputFormatOf(c.web, c.plain), c.format);
        CGenRepDoc report;
        report.m_plainTextOutput = c.plain;
        auto options = Options(ReportType::kDescendant, {kDriverThomas});
        options->m_WebOutput = c.web ? 1 : 0;
        options->m_Endnotes = 0;
        ASSERT_EQ(report.PrepareGeneration(std::move(options)), 1);
        EXPECT_EQ(report.m_nOutputFormat, c.format) << c.web << c.plain;
        EXPECT_EQ(report.Options()->m_Endnotes, c.endnotes) << c.web << c.plain;
        // Set up, nothing written yet.
        EXPECT_TRUE(report.GetObjects().isEmpty());
    }
}

TEST_F(GenerationDriverTest, NoteTextsOfRtfWithAndWithoutBracketsAndEndnotes)
{
    struct Case {
        bool brackets, endnotes;
        int noteHeight;
        const char* open;  // before the footnote style switch
        const char* tab;   // after it
        const char* close;
    };
    const Case cases[] = {
        {false, false, -130, "{\n\\super\\chftn{\\footnote", "\\tx585{\\chftn}.\\tab ", "}}"},
        {true, false, -130, "{\n\\super[\\chftn{\\footnote", "\\tx585{\\chftn}.\\tab ", "}]}"},
        {false, true, -130, "{\n\\super\\chftn{\\footnote\\ftnalt", "\\tx585{\\chftn}.\\tab ", "}}"},
        // Each step an integer: -1197 / 10 is -119, times 5.
        {true, true, -133, "{\n\\super[\\chftn{\\footnote\\ftnalt", "\\tx595{\\chftn}.\\tab ", "}]}"},
    };
    for (const Case& c : cases) {
        auto options = Options(ReportType::kDescendant, {kDriverThomas});
        options->m_NarrativeSwitch[4] = c.brackets ? 1 : 0;
        options->m_Endnotes = c.endnotes ? 1 : 0;
        // Footnotes take the body's font; endnotes keep the notes' own.
        options->m_GeneralNotesFont.lfHeight = c.endnotes ? c.noteHeight : -300;
        options->m_BodyFont.lfHeight = c.endnotes ? -300 : c.noteHeight;
        // The footnote style's own switch, from a report set up alike.
        const CLogFontEx body = options->m_BodyFont;
        const auto twinOptions = [&body] {
            auto made = std::make_unique<CRepOptionsDoc>();
            made->m_BodyFont = body;
            return made;
        };
        CGenRepDoc twin;
        twin.SetupFromOptions(twinOptions(), CGenDoc::kRtf);
        CGenRepDoc report;
        ASSERT_EQ(report.PrepareGeneration(std::move(options)), 1);
        twin.SetupFromOptions(twinOptions(), CGenDoc::kRtf);
        const QString style = twin.SwitchStyle(CGenRepDoc::kStyleFootnoteText, 1);
        ASSERT_FALSE(style.isEmpty());
        EXPECT_EQ(report.m_noteOpen, QString::fromLatin1(c.open) + style + QString::fromLatin1(c.tab))
            << c.brackets << c.endnotes;
        EXPECT_EQ(report.m_noteClose, QString::fromLatin1(c.close)) << c.brackets << c.endnotes;
        EXPECT_EQ(report.m_superOpen, QStringLiteral("{\\super "));
        EXPECT_EQ(report.m_superClose, QStringLiteral("}"));
    }
}

// With footnotes the general and research notes are set in the body's font:
// the run copies it into both before the font table and stylesheet are
// made. Endnotes, and web pages (always endnotes), keep the notes' own fonts.
TEST_F(GenerationDriverTest, WithFootnotesTheNotesFontsTakeTheBodyFont)
{
    struct Case {
        bool web, endnotes, follows;
    };
    const Case cases[] = {{false, false, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        auto options = Options(ReportType::kDescendant, {kDriverThomas});
        options->m_WebOutput = c.web ? 1 : 0;
        options->m_Endnotes = c.endnotes ? 1 : 0;
        options->m_BodyFont.lfFaceName = QStringLiteral("Georgia");
        options->m_BodyFont.lfHeight = -140;
        options->m_GeneralNotesFont.lfFaceName = QStringLiteral("Courier New");
        options->m_GeneralNotesFont.lfHeight = -200;
        options->m_GeneralNotesFont.lfItalic = 1;
        options->m_ResearchNotesFont.lfFaceName = QStringLiteral("Verdana");
        options->m_ResearchNotesFont.lfHeight = -220;
        options->m_LabelFont.lfFaceName = QStringLiteral("Tahoma");
        CGenRepDoc report;
        ASSERT_EQ(report.PrepareGeneration(std::move(options)), 1);
        const CRepOptionsDoc& o = *report.Options();
        const QString general = c.follows ? QStringLiteral("Georgia") : QStringLiteral("Courier New");
        const QString research = c.follows ? QStringLiteral("Georgia") : QStringLiteral("Verdana");
        EXPECT_EQ(o.m_GeneralNotesFont.lfFaceName, general) << c.web << c.endnotes;
        EXPECT_EQ(o.m_GeneralNotesFont.lfHeight, c.follows ? -140 : -200) << c.web << c.endnotes;
        EXPECT_EQ(o.m_GeneralNotesFont.lfItalic != 0, !c.follows) << c.web << c.endnotes;
        EXPECT_EQ(o.m_ResearchNotesFont.lfFaceName, research) << c.web << c.endnotes;
        EXPECT_EQ(o.m_ResearchNotesFont.lfHeight, c.follows ? -140 : -220) << c.web << c.endnotes;
        // The body and the label keep theirs.
        EXPECT_EQ(o.m_BodyFont.lfFaceName, QStringLiteral("Georgia"));
        EXPECT_EQ(o.m_LabelFont.lfFaceName, QStringLiteral("Tahoma"));
        if (c.web)
            continue;
        // The RTF font table and stylesheet name them so.
        EXPECT_TRUE(report.m_fontTable.contains(QStringLiteral(" ") + general + QStringLiteral(";}")))
            << qPrintable(report.m_fontTable);
        EXPECT_TRUE(report.m_fontTable.contains(QStringLiteral(" ") + research + QStringLiteral(";}")))
            << qPrintable(report.m_fontTable);
        EXPECT_EQ(report.m_fontTable.contains(QStringLiteral("Courier New")), !c.follows);
        EXPECT_TRUE(report.m_stylesheet.contains(
            QStringLiteral("\\s17\\plain\\f17\\fs%1").arg(c.follows ? 28 : 40)))
            << qPrintable(report.m_stylesheet);
    }
}

TEST_F(GenerationDriverTest, NoteTextsOfWebPagesCarryTheirAnchor)
{
    // The mark stands bare (the page writer makes it a link to its note);
    // the note opens with the anchor the link finds and closes its style.
    for (const bool brackets : {false, true}) {
        auto options = Options(ReportType::kDescendant, {kDriverThomas});
        options->m_WebOutput = 1;
        options->m_NarrativeSwitch[4] = brackets ? 1 : 0;
        AddSection(*options, CRepSection::kContents, 0);
        CGenRepDoc report;
        report.m_webPrefix = QStringLiteral("tmweb");
        ASSERT_EQ(report.Generate(std::move(options), nullptr), 1) << Messages().join(u'|').toStdString();
        const QString style = report.m_styleOpen.value(CGenRepDoc::kStyleFootnoteText);
        ASSERT_FALSE(style.isEmpty());
        const QString expected = (brackets ? QStringLiteral("[\\chftn]") : QStringLiteral("\\chftn"))
            + QStringLiteral("{\\footnote ") + style + QStringLiteral("<a id=\"fn\\chftn\"></a>\\chftn. ");
        EXPECT_EQ(report.m_noteOpen, expected);
        EXPECT_EQ(report.m_noteClose, report.m_styleClose.value(CGenRepDoc::kStyleFootnoteText) + QStringLiteral("}"));
        EXPECT_EQ(report.m_superOpen, QStringLiteral("<sup>"));
        EXPECT_EQ(report.m_superClose, QStringLiteral("</sup>"));
    }
}

TEST_F(GenerationDriverTest, DetailSwitchesFromTheDetailFlags)
{
    struct Case {
        int flags, type;
        std::array<bool, 5> expected;
    };
    const Case cases[] = {
        {0x0, ReportType::kDescendant, {false, false, false, false, false}},
        {0x1, ReportType::kDescendant, {true, true, true, true, true}},
        {0x4, ReportType::kAncestor, {true, true, true, true, true}},
        // 0x2 means all only in a family report.
        {0x2, ReportType::kFamily, {true, true, true, true, true}},
        {0x2, ReportType::kDescendant, {false, false, false, false, false}},
        {0x8, ReportType::kDescendant, {true, false, false, false, false}},
        {0x10, ReportType::kDescendant, {false, true, true, false, false}},
        {0x40, ReportType::kDescendant, {false, false, false, true, false}},
        {0x20, ReportType::kDescendant, {false, false, false, false, true}},
        // The later bits add to any type.
        {0x80, ReportType::kFamily, {true, false, false, false, false}},
        {0x100, ReportType::kDescendant, {false, true, true, false, false}},
        {0x400, ReportType::kDescendant, {false, false, false, true, false}},
        {0x200 | 0x8, ReportType::kDescendant, {true, false, false, false, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CGenRepDoc::DeriveDetailSwitches(c.flags, c.type), c.expected)
            << std::hex << c.flags << " type " << std::dec << c.type;
    }
    // The set-up reads them from the options.
    auto options = Options(ReportType::kDescendant, {kDriverThomas});
    options->m_ContentSets[0].m_EventBits = 0x10;
    CGenRepDoc report;
    ASSERT_EQ(report.PrepareGeneration(std::move(options)), 1);
    EXPECT_EQ(report.m_detailSwitches, (std::array<bool, 5>{false, true, true, false, false}));
}

TEST_F(GenerationDriverTest, SentenceWordsSeparatorAndGenerationsOfFamilyReports)
{
    auto options = Options(ReportType::kFamily, {kDriverThomas});
    options->m_NarrativeChoice[5] = 1;
    options->m_NarrativeChoice[6] = 1;
    options->m_PedigreeText = QStringLiteral("a[CR]b[TAB]c");
    options->m_GenerationsMode = 0;
    options->m_LastGeneration = 4;
    CGenRepDoc report;
    ASSERT_EQ(report.PrepareGeneration(std::move(options)), 1);
    EXPECT_EQ(report.m_sentenceFlags[0], 19 | 0x40);
    EXPECT_EQ(report.m_sentenceFlags[1], 67);
    EXPECT_EQ(report.m_separatorText, QStringLiteral("a") + report.GetLineBreak(1) + QStringLiteral("b\tc"));
    EXPECT_EQ(report.Options()->m_GenerationsMode, 1);
    EXPECT_EQ(report.Options()->m_FirstGeneration, 1);
    EXPECT_EQ(report.Options()->m_LastGeneration, 1);
    EXPECT_EQ(report.m_pageNumber, 1);
    EXPECT_EQ(report.m_lastKeyIndividual, -1);
    EXPECT_EQ(report.m_suretyLabels.size(), 3);

    // The sureties' words come from the database's settings row.
    db->Execute(QStringLiteral("UPDATE [Tamrix] SET [Surety1] = 'Certain', [Surety2] = 'Likely', [Surety3] = 'Guess'"));
    auto plain = Options(ReportType::kDescendant, {kDriverThomas});
    plain->m_NarrativeChoice[5] = plain->m_NarrativeChoice[6] = 0;
    CGenRepDoc second;
    ASSERT_EQ(second.PrepareGeneration(std::move(plain)), 1);
    EXPECT_EQ(second.m_sentenceFlags, (std::array<int, 2>{3, 3}));
    EXPECT_EQ(second.m_suretyLabels, (QStringList{QStringLiteral("Certain"), QStringLiteral("Likely"), QStringLiteral("Guess")}));
}

TEST_F(GenerationDriverTest, RefusalsLeaveNoReport)
{
    struct Case {
        const char* what;
        int type;
        QList<int> selected;
        int sections; // body sections given
        int excludedFlags;
        int secondChoice;
        int messageId;
    };
    const Case cases[] = {
        {"no sections", ReportType::kDescendant, {kDriverThomas}, 0, 0, 0, 2246},
        {"all excluded", ReportType::kDescendant, {kDriverThomas}, 3, 0x20, 0, 2247},
        {"list without a record", ReportType::kIndividualsList, {}, 1, 0, 0, 2245},
        {"connection of one person", ReportType::kDescendant, {kDriverThomas}, 1, 0, 3, 2244},
    };
    for (const Case& c : cases) {
        services.messages().Clear();
        auto options = Options(c.type, c.selected);
        options->m_SecondChoice = c.secondChoice;
        for (int i = 0; i < c.sections; ++i)
            AddSection(*options, c.type == ReportType::kIndividualsList ? CRepSection::kListBody : CRepSection::kKeyPerson,
                       kDriverThomas, 1, c.excludedFlags);
        CGenRepDoc report;
        EXPECT_EQ(report.Generate(std::move(options), nullptr), 0) << c.what;
        ASSERT_EQ(Messages().size(), 1) << c.what;
        EXPECT_EQ(Messages().first(), ResString(c.messageId)) << c.what;
        EXPECT_TRUE(report.GetObjects().isEmpty()) << c.what;
        EXPECT_TRUE(report.Sections().empty()) << c.what;
        EXPECT_TRUE(report.m_runSections.isEmpty()) << c.what;
    }
}

TEST_F(GenerationDriverTest, SectionListInheritsKeysAndNumbersTheOutputFiles)
{
    auto options = Options(ReportType::kDescendant, {kDriverThomas, kDriverArthur});
    options->m_WebOutput = 1;
    options->m_TitlePageOn = 1;
    options->m_CompactTitlePage = 0;
    options->m_PedigreeNumber = 1;
    options->m_GenerationSections = 1; // the headings only: no narrative here
    AddSection(*options, CRepSection::kContents, 0, 0);
    AddSection(*options, CRepSection::kKeyPerson, kDriverThomas, 0);
    AddSection(*options, CRepSection::kIndex, 0, 0, 0x20); // excluded
    AddSection(*options, CRepSection::kSources, 0, 0);
    AddSection(*options, CRepSection::kKeyPerson, kDriverArthur, 1);
    AddSection(*options, CRepSection::kEndnotes, 0, 1);
    CGenRepDoc report;
    report.m_webPrefix = QStringLiteral("tm web");
    ASSERT_EQ(report.Generate(std::move(options), nullptr), 1) << Messages().join(u'|').toStdString();
    const QList<CRepSection*>& sections = report.m_runSections;
    ASSERT_EQ(sections.size(), 5);
    QList<int> kinds, keys, files, first;
    for (const CRepSection* section : sections) {
        kinds << section->m_SectionType;
        keys << section->m_KeyId;
        files << section->m_PageGroup;
        first << ((section->m_nFlags & 0x4) ? 1 : 0);
    }
    EXPECT_EQ(kinds, (QList<int>{2, 3, 5, 3, 8}));
    // A section without a key person takes the one before it.
    EXPECT_EQ(keys, (QList<int>{0, kDriverThomas, kDriverThomas, kDriverArthur, kDriverArthur}));
    // The title page has file 0 to itself; new pages start new files.
    EXPECT_EQ(files, (QList<int>{1, 1, 1, 2, 3}));
    EXPECT_EQ(first, (QList<int>{1, 0, 0, 0, 0}));
    // In web pages the first section always starts a page of its own.
    EXPECT_EQ(sections.first()->m_NewPage, 1);
    EXPECT_EQ(report.m_outputFileCount, 4);
    // The prefix loses its blank; the names count from the first page number.
    EXPECT_EQ(report.m_webPrefix, QStringLiteral("tmweb"));
    // The endnotes section found no notes: it went with its page, whose
    // name is emptied.
    EXPECT_EQ(report.m_pageNames,
              (QStringList{QStringLiteral("tmweb01"), QStringLiteral("tmweb02"), QStringLiteral("tmweb03"), QString()}));
    EXPECT_EQ(report.m_title, QStringLiteral("Family of Thomas Hartwell"));
    EXPECT_FALSE(report.IsModified());
    // The options' own sections are untouched; the excluded one is not written.
    EXPECT_EQ(report.Options()->m_Sections.size(), 6u);
    EXPECT_FALSE(AllText(report).contains(QStringLiteral("Section 3")));
    EXPECT_TRUE(AllText(report).contains(QStringLiteral("Section 5")));
    // The list of sources cites nothing here: the second pass removed it.
    EXPECT_FALSE(AllText(report).contains(QStringLiteral("Section 4")));
}

TEST_F(GenerationDriverTest, WebPrefixCannotLeaveTheFolder)
{
    struct Case {
        const char* prefix;
        const char* safe;
    };
    const Case cases[] = {{"../up/", "up"}, {"c:\\pages\\x", "cpagesx"}, {"..", "tmweb"}, {"my pages-1", "mypages-1"}};
    for (const Case& c : cases) {
        auto options = Options(ReportType::kDescendant, {kDriverThomas});
        options->m_WebOutput = 1;
        options->m_GenerationSections = 1;
        AddSection(*options, CRepSection::kKeyPerson, kDriverThomas);
        CGenRepDoc report;
        report.m_webPrefix = QString::fromLatin1(c.prefix);
        ASSERT_EQ(report.Generate(std::move(options), nullptr), 1);
        EXPECT_EQ(report.m_webPrefix, QString::fromLatin1(c.safe)) << c.prefix;
        // Numbered from the first page number.
        EXPECT_EQ(report.m_pageNames, QStringList{QString::fromLatin1(c.safe) + QStringLiteral("01")}) << c.prefix;
    }
}

TEST_F(GenerationDriverTest, CancelInTheThirdOfFiveSectionsGivesNoReport)
{
    auto options = Options(ReportType::kDescendant, {kDriverThomas});
    for (const int kind : {CRepSection::kContents, CRepSection::kSecondContents, CRepSection::kSources,
                           CRepSection::kEndnotes, CRepSection::kIndex})
        AddSection(*options, kind, 0, 0);
    CGenRepDoc report;
    // One pump at the start of each section: the third one cancels.
    AppServices::cancelAfterPumps(2);
    EXPECT_EQ(report.Generate(std::move(options), nullptr), 0);
    EXPECT_EQ(report.m_cancelled, 1);
    const ProgressState& progress = AppServices::progress().State();
    EXPECT_FALSE(progress.visible);
    EXPECT_FALSE(progress.cancelled);
    // The window told the sections one by one, the second the last.
    EXPECT_EQ(progress.caption, ResString(2712));
    EXPECT_EQ(progress.message, QStringLiteral("Writing: Section 2..."));
    EXPECT_EQ(progress.pos, 2);
    EXPECT_EQ(progress.upper, 5);
    // Two sections were written before the cancel, the third was not begun.
    const QString all = AllText(report);
    EXPECT_TRUE(all.contains(QStringLiteral("Section 2")));
    EXPECT_FALSE(all.contains(QStringLiteral("Section 3")));
    EXPECT_TRUE(Messages().isEmpty());

    // Without the cancel the same report is built whole.
    AppServices::cancelAfterPumps(-1);
    auto again = Options(ReportType::kDescendant, {kDriverThomas});
    for (int i = 0; i < 5; ++i)
        AddSection(*again, CRepSection::kContents, 0, 0);
    CGenRepDoc whole;
    EXPECT_EQ(whole.Generate(std::move(again), nullptr), 1);
    EXPECT_EQ(whole.m_cancelled, 0);
    EXPECT_TRUE(AllText(whole).contains(QStringLiteral("Section 5")));
    EXPECT_FALSE(AppServices::progress().State().exists); // closed
}

TEST_F(GenerationDriverTest, CancelInsideTheNarrativeBody)
{
    auto options = Options(ReportType::kDescendant, {kDriverThomas});
    AddSection(*options, CRepSection::kKeyPerson, kDriverThomas, 1, 0, QStringLiteral("[Thomas]"));
    CGenRepDoc report;
    // Cancel pressed once the second person is written.
    const auto previous = AppServices::installPump([&report] {
        return AllText(report).contains(QStringLiteral("William Hartwell, son of")) ? 1 : 0;
    });
    EXPECT_EQ(report.Generate(std::move(options), nullptr), 0);
    AppServices::installPump(previous);
    EXPECT_EQ(report.m_cancelled, 1);
    const QString all = AllText(report);
    EXPECT_TRUE(all.contains(QStringLiteral("Thomas Hartwell was born")));
    EXPECT_TRUE(all.contains(QStringLiteral("William Hartwell, son of")));
    // Ann is named among Thomas's children, but her own entry is not written.
    EXPECT_TRUE(all.contains(QStringLiteral("Ann Hartwell; Birth:"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Ann Hartwell, daughter of"))) << all.toStdString();
}

// Between the passes of the event loop a cancel asked for is still seen at
// the next person or child: the run stops where it stops when every step
// processes events.
TEST_F(GenerationDriverTest, CancelBetweenEventLoopPassesStopsAtTheSameStep)
{
    const auto previousInterval = AppServices::pumpInterval();
    const auto restoreInterval = qScopeGuard([&] { AppServices::setPumpInterval(previousInterval); });
    const auto cancelledText = [this](std::chrono::milliseconds interval) {
        AppServices::setPumpInterval(interval);
        auto options = Options(ReportType::kDescendant, {kDriverThomas});
        AddSection(*options, CRepSection::kKeyPerson, kDriverThomas, 1, 0, QStringLiteral("[Thomas]"));
        CGenRepDoc report;
        AppServices::cancelAfterPumps(4);
        EXPECT_EQ(report.Generate(std::move(options), nullptr), 0);
        AppServices::cancelAfterPumps(-1);
        AppServices::progress().ClearCancel();
        EXPECT_EQ(report.m_cancelled, 1);
        return AllText(report);
    };
    const QString everyStep = cancelledText(std::chrono::milliseconds(0));
    EXPECT_TRUE(everyStep.contains(QStringLiteral("Thomas Hartwell was born"))) << everyStep.toStdString();
    EXPECT_FALSE(everyStep.contains(QStringLiteral("Ann Hartwell, daughter of"))) << everyStep.toStdString();
    EXPECT_EQ(cancelledText(std::chrono::hours(1)), everyStep);
}

TEST_F(GenerationDriverTest, CancelAmongTheChildLinesStopsTheEntry)
{
    auto options = Options(ReportType::kDescendant, {kDriverThomas});
    AddSection(*options, CRepSection::kKeyPerson, kDriverThomas, 1, 0, QStringLiteral("[Thomas]"));
    CGenRepDoc report;
    // Cancel pressed once Ann's line among Thomas's children is written.
    const auto previous = AppServices::installPump([&report] {
        return AllText(report).contains(QStringLiteral("Ann Hartwell; Birth:")) ? 1 : 0;
    });
    EXPECT_EQ(report.Generate(std::move(options), nullptr), 0);
    AppServices::installPump(previous);
    EXPECT_EQ(report.m_cancelled, 1);
    const QString all = AllText(report);
    EXPECT_TRUE(all.contains(QStringLiteral("William Hartwell; Birth:"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Ann Hartwell; Birth:")));
    EXPECT_FALSE(all.contains(QStringLiteral("Henry Hartwell; Birth:"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("William Hartwell, son of")));
}

TEST_F(GenerationDriverTest, DescendantNarrativeOfThomasIsWrittenFinished)
{
    auto options = Options(ReportType::kDescendant, {kDriverThomas});
    options->m_GenerationsMode = 1;
    options->m_FirstGeneration = 1;
    options->m_LastGeneration = 2;
    AddSection(*options, CRepSection::kKeyPerson, kDriverThomas, 1, 0, QStringLiteral("Descendants of [KEY]"));
    CGenRepDoc report;
    ASSERT_EQ(report.Generate(std::move(options), nullptr), 1) << Messages().join(u'|').toStdString();
    const QString all = AllText(report);
    EXPECT_TRUE(all.contains(QStringLiteral("Descendants of Thomas Hartwell")));
    EXPECT_FALSE(all.contains(QStringLiteral("[TMR")));
    // Whole paragraphs, finished: each person's birth told first, the
    // parents as a clause after the name; the birth, death and marriage
    // in the brief clauses the descendant report's first clause option
    // asks for (no "on", joined by a semicolon).
    for (const char* paragraph : {
             "Thomas Hartwell was born 14\u00a0March 1851 in Ashby de la Zouch, Leicestershire, England; he married there "
             "18\u00a0April 1876, Eliza Brook. Thomas died there 2\u00a0November 1922. ",
             "William Hartwell, son of Thomas Hartwell and Eliza Brook, was born 3\u00a0February 1877 in Ashby de la "
             "Zouch, Leicestershire, England; he married 9\u00a0June 1902 in Leicester, Leicestershire, England, "
             "Margaret Fenn. William died there 28\u00a0August 1950. ",
             "Henry Hartwell, son of Thomas Hartwell and Eliza Brook, was born 8\u00a0September 1882 in Ashby de la "
             "Zouch, Leicestershire, England. He died 31\u00a0July 1917 in Ypres, West Flanders, Belgium. "}) {
        // Each follows a control word and ends its line.
        EXPECT_TRUE(all.contains(QStringLiteral(" ") + QString::fromUtf8(paragraph) + QStringLiteral("\n")))
            << paragraph << "\n" << all.toStdString();
    }
    // Two generations: Thomas, his five children; no grandchildren.
    const QList<CRepIndividual*> entries = report.GenerationEntries();
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[0]->id, kDriverThomas);
    EXPECT_EQ(entries[0]->label, QStringLiteral("1"));
    EXPECT_EQ(entries[1]->generation, 2);
    // The descendant report numbers the entries within their generation.
    EXPECT_EQ(entries[1]->label, QStringLiteral("1"));
    EXPECT_EQ(entries[4]->label, QStringLiteral("4"));
    // The grandchildren are only named in their parents' child lines.
    EXPECT_FALSE(all.contains(QStringLiteral("Arthur Hartwell was born")));
    EXPECT_TRUE(all.contains(QStringLiteral("\\tab \\tab     i.\\tab Arthur Hartwell; Birth:"))) << all.toStdString();
    // Everyone mentioned has an entry; one who was only named is reference only.
    CRepIndividual* spouse = report.GetIndividual(2);
    ASSERT_NE(spouse, nullptr);
    EXPECT_EQ(spouse->fullName, QStringLiteral("Eliza Brook"));
    EXPECT_EQ(spouse->flags & 0x24u, 0x24u);
    EXPECT_EQ(report.GetIndividual(2), spouse);
    report.FreeGenerationData();
    EXPECT_TRUE(report.GenerationEntries().isEmpty());
    EXPECT_FALSE(report.GetObjects().isEmpty()); // the report's text stays
}

TEST_F(GenerationDriverTest, EachGenerationSectionOpensWithItsHeading)
{
    auto options = Options(ReportType::kDescendant, {kDriverThomas});
    options->m_GenerationSections = 1;
    options->m_GenerationsMode = 1;
    options->m_FirstGeneration = 1;
    options->m_LastGeneration = 2;
    AddSection(*options, CRepSection::kKeyPerson, kDriverThomas, 1, 0, QStringLiteral("Descendants of [KEY]"));
    for (int generation = 1; generation <= 2; ++generation) {
        AddSection(*options, CRepSection::kGeneration, kDriverThomas, 0, 0,
                   QStringLiteral("Generation %1").arg(generation));
        options->m_Sections.back()->m_Generation = generation;
    }
    CGenRepDoc report;
    ASSERT_EQ(report.Generate(std::move(options), nullptr), 1) << Messages().join(u'|').toStdString();
    // The blocks in order: the chapter heading, then each generation's
    // heading in the body heading style right before its people.
    QStringList blocks;
    for (CDrawObj* object : report.GetObjects()) {
        auto* box = dynamic_cast<CRichBox*>(object);
        if (!box || report.IsScreenOnly(object) || box->m_text.trimmed().isEmpty())
            continue;
        const QString text = box->m_text;
        if (text.contains(QStringLiteral("Generation ")))
            blocks << (text.contains(report.SwitchStyle(8, 0)) ? QStringLiteral("heading: ") : QStringLiteral("text: "))
                    + text.mid(text.indexOf(QStringLiteral("Generation ")), 12);
        else if (text.contains(QStringLiteral("Descendants of Thomas Hartwell")))
            blocks << QStringLiteral("chapter");
        else if (text.contains(QStringLiteral("\\tab ")))
            blocks << QStringLiteral("child");
        else if (text.contains(QStringLiteral("Children of ")))
            blocks << QStringLiteral("children");
        else {
            // The entry's text after its style and its number (a
            // spouse's paragraph has none).
            static const QRegularExpression opening(QStringLiteral(R"(^(\\[a-z]+-?\d* ?)*(\d+\.  )?)"));
            const QString body = QString(text).remove(opening);
            blocks << body.left(body.indexOf(u' ', body.indexOf(u' ') + 1));
        }
    }
    const QString child = QStringLiteral("child");
    const QString children = QStringLiteral("children");
    EXPECT_EQ(blocks, (QStringList{QStringLiteral("chapter"), QStringLiteral("heading: Generation 1"),
                                   QStringLiteral("Thomas Hartwell"), QStringLiteral("Eliza Brook,"), children, child,
                                   child, child, child, QStringLiteral("heading: Generation 2"),
                                   QStringLiteral("William Hartwell,"), QStringLiteral("Margaret Fenn,"), children, child,
                                   child, child, QStringLiteral("Ann Hartwell,"), QStringLiteral("Joseph Carver,"),
                                   children, child, child,
                                   QStringLiteral("Henry Hartwell,"), QStringLiteral("Clara Hartwell,")}))
        << blocks.join(u'|').toStdString();
}

TEST_F(GenerationDriverTest, WebPagesSavedCarryTheIndexOfWhatThePagesHold)
{
    auto options = Options(ReportType::kDescendant, {kDriverThomas});
    options->m_GenerationsMode = 1;
    options->m_FirstGeneration = 1;
    options->m_LastGeneration = 2;
    options->m_WebOutput = 1;
    AddSection(*options, CRepSection::kKeyPerson, kDriverThomas, 1, 0, QStringLiteral("Descendants of [KEY]"));
    AddSection(*options, CRepSection::kIndex, 0, 1, 0, QStringLiteral("Index"));
    CGenRepDoc report;
    ASSERT_EQ(report.Generate(std::move(options), nullptr), 1) << Messages().join(u'|').toStdString();
    // What the index showed goes stale (the pages were edited since).
    CRichBox* index = report.SectionBox(CGenRepDoc::kRefIndexBody);
    ASSERT_NE(index, nullptr);
    index->m_text = QStringLiteral("stale index");
    QTemporaryDir dir;
    ASSERT_TRUE(report.OnSaveDocument(dir.filePath(QStringLiteral("family.htm")))) << report.ErrorMessage().toStdString();
    QFile page(dir.filePath(QStringLiteral("tmweb02.htm")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << QDir(dir.path()).entryList().join(u' ').toStdString();
    const QString html = QString::fromUtf8(page.readAll());
    EXPECT_FALSE(html.contains(QStringLiteral("stale index")));
    // Every person named, linked to the anchor on the page that names them.
    for (const char* entry : {"Eliza, <a href=\"tmweb01.htm#I2\">1</a>", "Thomas, <a href=\"tmweb01.htm#I1\">1</a>",
                              "William, <a href=\"tmweb01.htm#I3\">1</a>"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(entry))) << entry << "\n" << html.toStdString();
    QFile first(dir.filePath(QStringLiteral("tmweb01.htm")));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_TRUE(first.readAll().contains("Thomas Hartwell<a name=\"I1\"></a> was born"));
}

TEST_F(GenerationDriverTest, TheSameKeyPersonReusesThePersonList)
{
    auto options = Options(ReportType::kDescendant, {kDriverThomas});
    options->m_GenerationsMode = 1;
    options->m_FirstGeneration = 1;
    options->m_LastGeneration = 2;
    CGenRepDoc report;
    ASSERT_EQ(report.PrepareGeneration(std::move(options)), 1);
    auto made = std::make_unique<CRepSection>();
    made->m_SectionType = CRepSection::kGeneration;
    made->m_KeyId = kDriverThomas;
    CRepSection* section = report.AddReportSection(std::move(made));
    report.SetCurrentSection(section);
    ASSERT_EQ(report.GenerateNarrativeBody(), 1);
    const QList<CRepIndividual*> first = report.GenerationEntries();
    ASSERT_EQ(first.size(), 5);
    const int boxes = int(report.GetObjects().size());
    // What the first section left on its entries is still there.
    first[1]->label = QStringLiteral("kept");
    ASSERT_EQ(report.GenerateNarrativeBody(), 1);
    EXPECT_EQ(report.GenerationEntries(), first);
    EXPECT_EQ(first[1]->label, QStringLiteral("kept"));
    EXPECT_EQ(int(report.GetObjects().size()), 2 * boxes);
    section->m_KeyId = 3; // William: his descendants
    ASSERT_EQ(report.GenerateNarrativeBody(), 1);
    const QList<CRepIndividual*> william = report.GenerationEntries();
    ASSERT_FALSE(william.isEmpty());
    EXPECT_EQ(william.first()->id, 3);
    EXPECT_NE(william, first);
}

TEST_F(GenerationDriverTest, GenerationLimitLeavesOutTheGenerationsBefore)
{
    auto options = Options(ReportType::kDescendant, {kDriverThomas});
    options->m_GenerationsMode = 1;
    options->m_FirstGeneration = 2;
    options->m_LastGeneration = 2;
    AddSection(*options, CRepSection::kKeyPerson, kDriverThomas, 1, 0, QStringLiteral("[Thomas]"));
    CGenRepDoc report;
    ASSERT_EQ(report.Generate(std::move(options), nullptr), 1) << Messages().join(u'|').toStdString();
    const QString all = AllText(report);
    EXPECT_FALSE(all.contains(QStringLiteral("Thomas Hartwell was born"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("William Hartwell, son of Thomas Hartwell and Eliza Brook, was born")));
    EXPECT_TRUE(all.contains(QStringLiteral("Clara Hartwell, daughter of")));
    EXPECT_FALSE(all.contains(QStringLiteral("Arthur Hartwell was born")));
    // Thomas stays in the list, without an entry of his own.
    ASSERT_EQ(report.GenerationEntries().size(), 5);
    EXPECT_TRUE(report.GenerationEntries().first()->flags & 0x4u);
    EXPECT_FALSE(report.GenerationEntries()[1]->flags & 0x4u);
}

TEST_F(GenerationDriverTest, FamilyReportWritesTheKeyPersonOnly)
{
    auto options = Options(ReportType::kIndividual, {kDriverArthur});
    AddSection(*options, CRepSection::kKeyPerson, kDriverArthur, 1, 0, QStringLiteral("[Arthur]"));
    CGenRepDoc report;
    ASSERT_EQ(report.Generate(std::move(options), nullptr), 1) << Messages().join(u'|').toStdString();
    const QString all = AllText(report);
    EXPECT_TRUE(all.contains(QStringLiteral("Arthur Hartwell, son of William Hartwell and Margaret Fenn, was born on "
                                            "11\u00a0May 1903 in Leicester, Leicestershire, England. ")))
        << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("[Arthur]")));
    ASSERT_EQ(report.GenerationEntries().size(), 1);
}

TEST_F(GenerationDriverTest, TheRunsPeopleAreListedOnceEachInTheOrderFirstWritten)
{
    // Arthur's section comes twice: the run's lists name him once, where he
    // came first, and keep the order of the others.
    auto options = Options(ReportType::kIndividual, {kDriverArthur, kThomas, kWilliam});
    for (const int key : {kDriverArthur, kThomas, kDriverArthur, kWilliam})
        AddSection(*options, CRepSection::kKeyPerson, key, 1, 0, QStringLiteral("[Person]"));
    CGenRepDoc report;
    ASSERT_EQ(report.Generate(std::move(options), nullptr), 1) << Messages().join(u'|').toStdString();
    const QList<int> expected{kDriverArthur, kThomas, kWilliam};
    EXPECT_EQ(report.m_runRecords.selection, expected);
    EXPECT_EQ(report.m_runRecords.written, expected);
    EXPECT_EQ(report.m_runRecords.recordKind, kKindIndividual);
    // Each section still told its person: Arthur twice.
    const QString all = AllText(report);
    EXPECT_EQ(all.count(QStringLiteral("Arthur Hartwell, son of William Hartwell")), 2) << all.toStdString();
    EXPECT_EQ(all.count(QStringLiteral("Thomas Hartwell was born")), 1) << all.toStdString();

    // Only the last section's entry outlives the run: a person of an
    // earlier section asked for afterwards is named afresh, as a mention.
    ASSERT_EQ(report.GenerationEntries().size(), 1);
    CRepIndividual* william = report.GenerationEntries().first();
    EXPECT_EQ(william->id, kWilliam);
    EXPECT_EQ(report.GetIndividual(kWilliam), william);
    EXPECT_FALSE(william->flags & 0x4u);
    for (const int id : {kDriverArthur, kThomas}) {
        const CRepIndividual* again = report.GetIndividual(id);
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again, william);
        EXPECT_TRUE(again->flags & 0x4u) << id;
    }
    EXPECT_TRUE(report.GetIndividual(kThomas)->fullNameAsRead.contains(QStringLiteral("Thomas Hartwell")))
        << report.GetIndividual(kThomas)->fullNameAsRead.toStdString();
}

TEST_F(GenerationDriverTest, PedigreeChartsFollowTheirHeadingOnAPageOfTheirOwn)
{
    // Thomas's parents are not known: the form style gives him blank forms
    // for every ancestor.
    auto options = Options(ReportType::kPedigree, {kDriverThomas});
    options->m_ReportSubtype = 0;
    AddSection(*options, CRepSection::kKeyPerson, kDriverThomas, 1, 0, QStringLiteral("Pedigree of Thomas"));
    CGenRepDoc report;
    ASSERT_EQ(report.Generate(std::move(options), nullptr), 1) << Messages().join(u'|').toStdString();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
    ASSERT_EQ(report.m_pedigreeChartPlaces.size(), 15);
    EXPECT_EQ(report.m_pedigreeChartPlaces.first().individualId, kDriverThomas);
    int rootPage = 0, headingPage = 0;
    for (CDrawObj* object : report.GetObjects()) {
        auto* box = dynamic_cast<CRichBox*>(object);
        if (!box)
            continue;
        if (box->m_bFixedPosition && box->m_text.contains(QStringLiteral("1. Thomas Hartwell")))
            rootPage = box->m_nFirstPage;
        else if (!box->m_bFixedPosition && box->m_text.contains(QStringLiteral("Pedigree of Thomas")))
            headingPage = headingPage ? headingPage : box->m_nFirstPage;
    }
    EXPECT_EQ(headingPage, 1);
    EXPECT_EQ(rootPage, 2);
    EXPECT_EQ(report.PageRecordCount(), 2);
}

} // namespace

namespace {

// The outline of Thomas's children in each output format: tree lines in RTF
// and in web pages, none in plain text nor with the tree-line style 0.
TEST_F(GenerationDriverTest, OutlineTreeLinesFollowTheOutputFormat)
{
    struct Case {
        bool web, plain;
        int lineStyle;
        QStringList present, absent;
    };
    const QList<Case> cases = {
        {false, false, 1,
         {QStringLiteral("\\u9500?\\u9472?}\\plain\\f2"), QStringLiteral("\\u9492?\\u9472?}"),
          QStringLiteral("2. Clara Hartwell; Birth:")},
         {QStringLiteral("\\li360 ")}},
        {true, false, 1,
         {QStringLiteral("<table cellpadding=\"0\" cellspacing=\"0\" width=650>"),
          QStringLiteral("<td class=vbar><hr class=hbar></td>"), QStringLiteral("<td class=L>&nbsp;</td>"),
          QStringLiteral("</table>")},
         {QStringLiteral("\\u9474?")}},
        {false, true, 1, {QStringLiteral("2. William Hartwell")}, {QStringLiteral("\\u9"), QStringLiteral("<td")}},
        {false, false, 0, {QStringLiteral("\\li360 2. William Hartwell")}, {QStringLiteral("\\u9")}},
    };
    for (const Case& c : cases) {
        auto options = Options(ReportType::kOutline, {kDriverThomas});
        options->m_GenerationsMode = 1;
        options->m_FirstGeneration = 1;
        options->m_LastGeneration = 2;
        options->m_WebOutput = c.web ? 1 : 0;
        options->m_TreeLineStyle = c.lineStyle;
        AddSection(*options, CRepSection::kKeyPerson, kDriverThomas);
        CGenRepDoc report;
        report.m_plainTextOutput = c.plain;
        ASSERT_EQ(report.Generate(std::move(options), nullptr), 1) << Messages().join(u'|').toStdString();
        const QString all = AllText(report);
        for (const QString& text : c.present)
            EXPECT_TRUE(all.contains(text)) << c.web << c.plain << c.lineStyle << text.toStdString() << "\n"
                                            << all.toStdString();
        for (const QString& text : c.absent)
            EXPECT_FALSE(all.contains(text)) << c.web << c.plain << c.lineStyle << text.toStdString() << "\n"
                                             << all.toStdString();
        // Thomas, his wife and their four children, each once.
        for (const char* name : {"Thomas Hartwell", "Eliza Brook", "William Hartwell", "Ann Hartwell",
                 "Henry Hartwell", "Clara Hartwell"})
            EXPECT_EQ(all.count(QString::fromLatin1(name)), 1) << name << "\n" << all.toStdString();
        EXPECT_FALSE(all.contains(QStringLiteral("Arthur Hartwell")));
    }
}

} // namespace

namespace {

// Each generation of the ancestor tree tells the events its own content
// set lists: here the parents' set names the birth only.
TEST_F(GenerationDriverTest, PedigreeTreeEntriesUseTheContentSetOfTheirGeneration)
{
    constexpr int kDriverDavid = 28;
    auto options = Options(ReportType::kPedigree, {kDriverDavid});
    options->m_ReportSubtype = 2;
    options->m_GenerationsMode = 1;
    options->m_FirstGeneration = 1;
    options->m_LastGeneration = 2;
    options->m_TreeLineStyle = 0;
    ASSERT_GT(options->m_ContentSets.size(), 2);
    options->m_ContentSets[1].m_EventList = QStringLiteral(";BIRT;DEAT;");
    options->m_ContentSets[2].m_EventList = QStringLiteral(";BIRT;");
    AddSection(*options, CRepSection::kKeyPerson, kDriverDavid);
    CGenRepDoc report;
    ASSERT_EQ(report.Generate(std::move(options), nullptr), 1) << Messages().join(u'|').toStdString();
    const QString all = AllText(report);
    // Father above and mother below the child, each indented by its
    // generation; the default content sets show dates and places (day and
    // month held together by a no-break space).
    EXPECT_TRUE(QString(all).replace(QChar(0xA0), u' ').endsWith(QStringLiteral(
        "\\li360 2. Alfred Carver; Birth: 15 August 1904, Nottingham, Nottinghamshire, England"
        "\\li0 1. David Carver; Birth: 19 November 1936, Loughborough, Leicestershire, England; "
        "Death: 30 March 2012, Leicester, Leicestershire, England"
        "\\li360 3. Rose Whitby; Birth: 1 February 1907, Loughborough, Leicestershire, England")))
        << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Joseph Carver"))); // third generation
}

} // namespace

namespace {

// A web page of a tree report carries the style rules of the tree's cells
// and the rows of the tree.
TEST_F(GenerationDriverTest, OutlineWebPageCarriesTheTreeStyleRules)
{
    auto options = Options(ReportType::kOutline, {kDriverThomas});
    options->m_GenerationsMode = 1;
    options->m_FirstGeneration = 1;
    options->m_LastGeneration = 2;
    options->m_WebOutput = 1;
    options->m_TreeLineStyle = 1;
    AddSection(*options, CRepSection::kKeyPerson, kDriverThomas, 1, 0, QStringLiteral("Pedigree of Thomas"));
    CGenRepDoc report;
    ASSERT_EQ(report.Generate(std::move(options), nullptr), 1) << Messages().join(u'|').toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(report.OnSaveDocument(dir.filePath(QStringLiteral("outline.htm")))) << report.ErrorMessage().toStdString();
    QFile page(dir.filePath(QStringLiteral("tmweb01.htm")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << QDir(dir.path()).entryList().join(u' ').toStdString();
    const QString html = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("\ntd.vbar {border-left: 1px solid #000000;vertical-align: top;width: 4%}")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<td class=L>&nbsp;</td>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("2. Clara Hartwell"))) << html.toStdString();
}

} // namespace

namespace {

// A report about a person runs only with its person: from the selection,
// or from a section keyed to someone; the whole-database form needs none.
TEST_F(GenerationDriverTest, AReportAboutAPersonNeedsItsPerson)
{
    struct Case {
        const char* what;
        int type;
        int subtype;
        QList<int> selected;
        int sectionKey;
        int result;
    };
    const Case cases[] = {
        {"nobody", ReportType::kDescendant, 0, {}, 0, 0},
        {"nobody in an ancestor report", ReportType::kAncestor, 0, {}, 0, 0},
        {"a keyed section", ReportType::kDescendant, 0, {}, kDriverThomas, 1},
        {"a chosen person", ReportType::kDescendant, 0, {kDriverThomas}, 0, 1},
    };
    for (const Case& c : cases) {
        services.messages().Clear();
        auto options = Options(c.type, c.selected);
        options->m_ReportSubtype = c.subtype;
        AddSection(*options, CRepSection::kKeyPerson, c.sectionKey, 1);
        CGenRepDoc report;
        EXPECT_EQ(report.Generate(std::move(options), nullptr), c.result) << c.what;
        if (c.result == 0) {
            ASSERT_EQ(Messages().size(), 1) << c.what;
            EXPECT_EQ(Messages().first(), ResString(2250)) << c.what;
            EXPECT_TRUE(report.GetObjects().isEmpty()) << c.what;
        } else {
            EXPECT_TRUE(Messages().isEmpty()) << c.what << Messages().join(u'|').toStdString();
        }
    }
}

} // namespace

// A name that holds markup characters reaches a web report's title and the
// body made safe once: "&" reads "&amp;", never "&amp;amp;".
TEST_F(GenerationDriverTest, TheKeyPersonsNameIsEscapedOnceInWebTitles)
{
    for (const char* table : {"Individual Names", "Individuals"}) {
        db->Execute(QStringLiteral("UPDATE [%1] SET [Name] = 'Thomas & <Tom> /Hartwell/' WHERE [%2] = ?")
                        .arg(QLatin1String(table), QLatin1String(table == std::string_view("Individuals") ? "ID" : "Ind ID")),
            {kDriverThomas});
    }
    for (const int format : {CGenDoc::kHtml, CGenDoc::kRtf}) {
        auto options = Options(ReportType::kDescendant, {kDriverThomas});
        options->m_GenerationsMode = 1;
        options->m_LastGeneration = 1;
        options->m_WebOutput = format == CGenDoc::kHtml ? 1 : 0;
        AddSection(*options, CRepSection::kKeyPerson, kDriverThomas, 1, 0, QStringLiteral("Descendants of [KEY]"));
        CGenRepDoc report;
        ASSERT_EQ(report.Generate(std::move(options), nullptr), 1) << Messages().join(u'|').toStdString();
        const QString all = AllText(report);
        if (format == CGenDoc::kHtml) {
            EXPECT_TRUE(all.contains(QStringLiteral("Descendants of Thomas &amp; &lt;Tom&gt; Hartwell"))) << all.toStdString();
            EXPECT_FALSE(all.contains(QStringLiteral("&amp;amp;"))) << all.toStdString();
            EXPECT_FALSE(all.contains(QStringLiteral("&amp;lt;"))) << all.toStdString();
        } else {
            EXPECT_TRUE(all.contains(QStringLiteral("Descendants of Thomas & <Tom> Hartwell"))) << all.toStdString();
        }
    }
}

namespace {

// Peter's ancestor report, its sections made as the options window makes
// them, has a section for each of four generations, and each holds the
// entries of its ancestors: his parents, grandparents and, in the last,
// his great-grandparents, whatever the first choice left from another
// report kind.
TEST_F(GenerationDriverTest, TheAncestorReportOfAGreatGrandsonTellsHisGreatGrandparentsInTheLastGeneration)
{
    for (const int firstChoice : {1, 0}) {
        SCOPED_TRACE(firstChoice);
        auto options = Options(ReportType::kAncestor, {kPeter});
        options->m_FirstChoice = firstChoice;
        options->m_GenerationsMode = 0;
        QStringList errors;
        KeyPersonSections::PrepareSections(*options, doc, false, &errors);
        ASSERT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
        int generations = 0;
        for (const auto& section : options->m_Sections)
            generations += section && section->m_SectionType == CRepSection::kGeneration ? 1 : 0;
        EXPECT_EQ(generations, 4) << "himself, parents, grandparents, great-grandparents";
        CGenRepDoc report;
        ASSERT_EQ(report.Generate(std::move(options), nullptr), 1) << Messages().join(u'|').toStdString();
        // The text of each generation's section.
        QMap<int, QString> byGeneration;
        for (CDrawObj* object : report.GetObjects()) {
            auto* box = dynamic_cast<CRichBox*>(object);
            const auto* section = box ? dynamic_cast<const CRepSection*>(box->m_pSection) : nullptr;
            if (!section || report.IsScreenOnly(object) || section->m_SectionType != CRepSection::kGeneration)
                continue;
            byGeneration[section->m_Generation] += box->m_text;
        }
        const QStringList wanted[] = {
            {QStringLiteral("Peter Hartwell")},
            {QStringLiteral("Arthur Hartwell"), QStringLiteral("Dorothy Lane")},
            {QStringLiteral("William Hartwell"), QStringLiteral("Margaret Fenn")},
            {QStringLiteral("Thomas Hartwell"), QStringLiteral("Eliza Brook")},
        };
        for (int g = 0; g < 4; ++g) {
            for (const QString& name : wanted[g]) {
                // The ancestor's own numbered entry.
                const QRegularExpression opening(QStringLiteral("\\d+\\.  ") + name + QStringLiteral("[,. ]"));
                EXPECT_TRUE(byGeneration.value(g + 1).contains(opening))
                    << "generation " << g + 1 << ": " << name.toStdString() << "\n"
                    << byGeneration.value(g + 1).toStdString();
            }
        }
        EXPECT_EQ(byGeneration.size(), 4);
    }
}

} // namespace
