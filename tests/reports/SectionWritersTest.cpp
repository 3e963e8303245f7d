// The report's section writers on small reports made here: the title page,
// the file, contents, chapter, sources, index, endnotes and second contents
// sections and their second passes, written as RTF, HTML and text.
#include "reports/GenRepDoc.h"

#include "reports/format/RepFormat.h"
#include "reports/ReportCitations.h"
#include "reports/WebPages.h"

#include "foundation/StringLoader.h"
#include "layout/DrawMediaObj.h"
#include "layout/DrawTable.h"
#include "layout/MyDC.h"
#include "layout/PictureBox.h"
#include "layout/RichBox.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "prefs/OptionsDoc.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "support/GoldenFiles.h"
#include "support/HtmlChecks.h"
#include "support/RtfChecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each format finds something of its own to escape here: braces and the backslash in RTF, the
// ampersand and angle brackets in HTML. Plain text has to pass it through unchanged. The same
// string serves as report title and as chapter title, so both paths are tested with it.
const QString kWriterHostileTitle = QStringLiteral("Smith {& Jones} \\ <b>");

// Three sources; citation 99 is gone, citation 4 cites the same text as 1.
class CWriterTestSources : public CRepCitationSource
{
public:
    // Citation and source get the same id, so 1 and 4 count as different sources and can be merged
    // in the list only because their texts are equal. For 99 the row is left untouched and the
    // caller has to act on the false return.
    bool ReadCitation(qint32 id, RepCitationRow& row) override
    {
        if (id == 99)
            return false;
        row.id = id;
        row.sourceId = id;
        return true;
    }
    // An id without a text, such as 5, returns an empty string although ReadCitation accepts it.
    // That is a second way for a citation to drop out of the list, apart from the failed read of
    // 99.
    QString FormatCitation(qint32 citationId, unsigned style, const QString&, QStringList&) override
    {
        styles.append(style);
        switch (citationId) {
        case 1: case 4: return QStringLiteral("Parish registers");
        case 2: return QStringLiteral("Census 1851");
        case 3: return QStringLiteral("Wills of Leicester");
        default: return {};
        }
    }
    // Styles in call order. The sources test reads the last one to see which form and flags were
    // asked for once the list was under way.
    QList<unsigned> styles;
};

// One report with fixed options and the services it needs, ready for the section writers. Tests
// either call Section, Body and a single writer themselves, or run the whole sequence with
// WriteAll. The report holds the address of the sources member, so a world must stay where it was
// constructed.
struct WriterWorld
{
    explicit WriterWorld(int format, const std::function<void(CRepOptionsDoc&)>& adjust = {})
    {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->m_ReportType = 3;
        options->m_TitleText = kWriterHostileTitle;
        options->m_SubtitleText = QStringLiteral("A family history");
        options->m_AuthorTitleText = QStringLiteral("by A. Writer");
        options->m_TitlePageOn = 1;
        options->m_ContentsOn = 1;
        // Header and footer texts are emptied, and page number and print date set to 0, so that
        // the expected output does not depend on the defaults of these options.
        options->m_OddHeaderText.clear();
        options->m_EvenHeaderText.clear();
        options->m_FooterText.clear();
        options->m_PageNumberPosition = 0;
        options->m_PrintDatePosition = 0;
        // A margin of 1000 comes out as 1.00in in the head of the web pages, which the web tests
        // look for.
        options->m_LeftMargin = 1000;
        options->m_RightMargin = 1000;
        options->m_TopMargin = 1000;
        options->m_BottomMargin = 1000;
        options->m_BindingMargin = 0;
        // The option is one less than the number of columns: 1 gives the two columns that the
        // contents and index test expects, 0 gives one. A larger value is capped, so 5 gives
        // three.
        options->m_IndexColumns = 1;
        // The adjustment runs last, so a test can override any value set above, and before the
        // move, since the options belong to the report afterwards.
        if (adjust)
            adjust(*options);
        report.SetupFromOptions(std::move(options), format);
        // Set before any citation is formatted: without it the report would not read its citations
        // from the test sources.
        report.m_sourcesCitationSource = &sources;
    }

    // A section of the kind made current, as the driver makes it.
    CRepSection* Section(int kind, const QString& title, int newPage = 1)
    {
        // The report takes ownership on adding, so the raw pointer returned here is good for as
        // long as the report keeps the section. Title, kind and page flag are filled in before the
        // header parts are built from them. Callers set further fields, such as m_Detail or
        // m_KeyId, on the returned section before they call its writer.
        auto made = std::make_unique<CRepSection>();
        made->m_SectionType = kind;
        made->m_Title = title;
        made->m_NewPage = newPage;
        CRepSection* section = report.AddReportSection(std::move(made));
        report.m_currentSection = section;
        report.BuildHeaderParts(*section);
        return section;
    }

    // Body text with an index entry for each name and a footnote.
    void Body(const QStringList& indexed, const QString& note)
    {
        // A text report collects its body in RTF markup too; HTML is the one format here with
        // tokens of its own. Asking for the tokens of kText would therefore put the wrong markup
        // into the body.
        const int format = report.m_nOutputFormat == CGenDoc::kHtml ? CGenDoc::kHtml : CGenDoc::kRtf;
        report.m_text += report.SwitchStyle(CGenRepDoc::kStyleBody, 0);
        report.m_text += QStringLiteral("Body text");
        // An index entry is the name between an opening and a closing token, placed in the running
        // text. BuildIndex later finds the names there, so nothing else has to be registered.
        for (const QString& name : indexed)
            report.m_text += RepFormat::Of(format).TokenText(RepFormat::kIndexEntryOpen) + name
                + RepFormat::Of(format).TokenText(RepFormat::kIndexEntryClose);
        // Web reports write their notes in markup of their own.
        if (!note.isEmpty() && report.m_nOutputFormat != CGenDoc::kHtml)
            report.m_text += QStringLiteral("{\\super \\chftn}{\\footnote \\chftn. ") + note + QStringLiteral("}");
        report.m_text += report.GetParagraphEnd(1);
        // The flush turns the collected text into a box of its own. One call of Body therefore
        // adds one object, and the object counts in the tests rely on that.
        report.FlushText(true, false);
    }

    // Title page, contents, a chapter with body, a hidden chapter, sources,
    // endnotes, index and second contents, with the second passes.
    void WriteAll()
    {
        // The front section does not ask for a new page, being the first. The hidden chapter below
        // does not either, so it shares the page of the chapter before it. The other sections each
        // begin a page, which gives seven web pages before any is removed.
        Section(CRepSection::kKeyPerson, QStringLiteral("Front"), 0);
        report.WriteTitlePage();
        Section(CRepSection::kContents, QStringLiteral("Contents"));
        report.WriteContentsSection();
        Section(CRepSection::kKeyPerson, kWriterHostileTitle);
        report.WriteChapterHeading();
        Body({QStringLiteral("Smith, Ann"), QStringLiteral("Baker, Tom")}, QStringLiteral("Note one"));
        Section(CRepSection::kKeyPerson, QStringLiteral("[Hidden part]"), 0);
        report.WriteChapterHeading();
        Body({QStringLiteral("Smith, Ann")}, QString());
        // The order and the repeats matter: 2 comes twice, 99 cannot be read and 4 has the text of
        // 1. Three entries are left: Census 1851, Parish registers and Wills of Leicester.
        report.m_citedCitations = {2, 1, 99, 3, 4, 2};
        Section(CRepSection::kSources, QStringLiteral("Sources"));
        report.WriteSourcesSection();
        Section(CRepSection::kEndnotes, QStringLiteral("Notes"));
        report.WriteEndnotesSection();
        Section(CRepSection::kIndex, QStringLiteral("Index"));
        report.WriteIndexSection();
        Section(CRepSection::kSecondContents, QStringLiteral("Short contents"));
        report.WriteContentsListSection();
        // Text still pending has to become an object before the second passes, which work on the
        // report's objects.
        report.FlushText(true, false);
        // The web pages are named before the second passes, as the driver
        // names them.
        report.m_pageNames = WebPageNames(report.m_webPrefix, report.Options()->m_PedigreeNumber, report.m_pageIndex + 1);
        // Sources and endnotes go first because either may remove its whole section, and in HTML
        // the removed section's page name is emptied as well. The names must exist by then, and
        // the index and contents must be built from what is left.
        report.FillSourcesSection();
        report.GatherEndnotes(true);
        report.BuildIndex();
        // As pagination does.
        report.BuildContents(true);
    }

    // The files are joined into one byte array, with a separator line of equals signs after each.
    // A test that compares this with a single file of OutputFiles has to add the separator itself.
    QByteArray Output(int format)
    {
        return JoinedOutputFiles(report.OutputFiles(format));
    }

    // Members are built in this order and destroyed in reverse, so the services and the sources
    // exist before the report and outlive it. Moving the report up would leave it with a dead
    // citation source while it is destroyed.
    ScopedAppServices services;
    CWriterTestSources sources;
    CGenRepDoc report;
};

// Compares the output with a stored file, or rewrites that file when TAMRIX_UPDATE_GOLDEN is set.
// A rewriting run compares nothing, so the changed golden files have to be read through
// afterwards. A failed ASSERT leaves this function but not the calling test, which goes on to its
// next check.
void ExpectWriterGolden(const QByteArray& actual, const char* name)
{
    const QString path = QStringLiteral(TAMRIX_SOURCE_DIR "/tests/reports/golden/") + QLatin1String(name);
    if (qEnvironmentVariableIsSet("TAMRIX_UPDATE_GOLDEN")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(actual);
        return;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    // Both sides are compared as strings rather than byte arrays, so that a failure is printed as
    // readable text with its differing lines.
    EXPECT_EQ(QString::fromUtf8(actual).toStdString(), QString::fromUtf8(file.readAll()).toStdString()) << name;
}

QString WriterText(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}

class SectionWritersTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so a missing language file shows
    // as one clear failure instead of many wrong texts.
    void SetUp() override { ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU"))); }
};

// Runs the same report through the three formats and compares the whole output. This catches
// changes that the narrower tests below do not look for; those tests tell which rule was broken.
TEST_F(SectionWritersTest, WholeApparatusInEveryFormat)
{
    const struct {
        int format;
        const char* golden;
    } cases[] = {
        {CGenDoc::kRtf, "section-writers.rtf"},
        {CGenDoc::kHtml, "section-writers.html"},
        {CGenDoc::kText, "section-writers.txt"},
    };
    for (const auto& c : cases) {
        // Each format needs a fresh report, since the markup is already written into the text
        // while the sections are generated and cannot be switched afterwards.
        WriterWorld world(c.format);
        world.WriteAll();
        ExpectWriterGolden(world.Output(c.format), c.golden);
        if (c.format == CGenDoc::kRtf) {
            // Balance is checked on the file itself, not on the joined output with its separator.
            // An RTF report is a single file, so the first is enough.
            EXPECT_TRUE(RtfGroupsBalanced(world.report.OutputFiles(c.format).value(0)));
        }
        if (c.format == CGenDoc::kHtml) {
            // Pages are checked one by one: an element left open on one page and closed on the
            // next would look correct in the joined output.
            for (const QByteArray& page : world.report.OutputFiles(c.format))
                EXPECT_EQ(HtmlNestingProblem(QString::fromUtf8(page)), QString()) << page.constData();
        }
    }
}

// Looks for the fully escaped title and also for half-escaped forms, because a title passes
// through several writers and one of them could miss a character that another one handles.
TEST_F(SectionWritersTest, HostileTitlesAreEscapedInEachFormat)
{
    WriterWorld rtf(CGenDoc::kRtf);
    rtf.WriteAll();
    const QString rtfText = WriterText(rtf.Output(CGenDoc::kRtf));
    // Title page and chapter heading (in the section header's capitals).
    EXPECT_TRUE(rtfText.contains(QStringLiteral("Smith \\{& Jones\\} \\\\ <b>"))) << qPrintable(rtfText);
    // The contents entry is hidden text inside the chapter heading. An unescaped brace here would
    // end the group early and spill the rest of the title into the visible text.
    EXPECT_TRUE(rtfText.contains(QStringLiteral("{\\tc \\tcl1 \\v Smith \\{& Jones\\} \\\\ <b>}")));
    EXPECT_FALSE(rtfText.contains(QStringLiteral("Jones} \\ ")));

    WriterWorld html(CGenDoc::kHtml);
    html.WriteAll();
    const QString htmlText = WriterText(html.Output(CGenDoc::kHtml));
    // The backslash is written as a character reference in the page body, while braces have no
    // meaning in HTML and stay as they are.
    EXPECT_TRUE(htmlText.contains(QStringLiteral("Smith {&amp; Jones} &#92; &lt;b&gt;"))) << qPrintable(htmlText);
    EXPECT_FALSE(htmlText.contains(QStringLiteral("Jones} &#92; <b>")));
    EXPECT_FALSE(htmlText.contains(QStringLiteral("{& Jones")));

    WriterWorld text(CGenDoc::kText);
    text.WriteAll();
    EXPECT_TRUE(WriterText(text.Output(CGenDoc::kText)).contains(QStringLiteral("Smith {& Jones} \\ <b>")));
}

// Checks the title page in two stages: the boxes that WriteTitlePage makes, then the positions
// that PlaceTitlePage gives them once the sizes of the texts are known.
TEST_F(SectionWritersTest, TitlePageObjectsAndTheirPlaces)
{
    WriterWorld world(CGenDoc::kRtf);
    world.Section(CRepSection::kKeyPerson, QStringLiteral("Front"), 0);
    world.report.m_nVertSpacing = 20;
    world.report.WriteTitlePage();
    CGenRepDoc& r = world.report;
    CRichBox* title = r.SectionBox(CGenRepDoc::kRefTitle);
    CRichBox* subtitle = r.SectionBox(CGenRepDoc::kRefSubtitle);
    CRichBox* author = r.SectionBox(CGenRepDoc::kRefAuthor);
    ASSERT_TRUE(title && subtitle && author);
    // The list is compared exactly, so it also shows that nothing else, such as an empty picture
    // box, was added to the page.
    EXPECT_EQ(r.GetObjects(), (QList<CDrawObj*>{title, subtitle, author}));
    EXPECT_EQ(r.TitlePicture(), nullptr); // no database, no picture
    EXPECT_TRUE(title->m_text.contains(QStringLiteral("\\qc Smith \\{& Jones\\} \\\\ <b>\n\\par "))) << qPrintable(title->m_text);
    // With no opening markup for style 5 the expected start is an empty string, which any text
    // satisfies; otherwise the box has to begin with an RTF control word.
    EXPECT_TRUE(subtitle->m_text.startsWith(r.m_styleOpen[5].isEmpty() ? QString() : QStringLiteral("\\")));
    EXPECT_TRUE(subtitle->m_text.contains(QStringLiteral("A family history")));
    EXPECT_TRUE(author->m_text.contains(QStringLiteral("by A. Writer")));
    for (CRichBox* box : {title, subtitle, author}) {
        EXPECT_EQ(box->m_bFixedPosition, 1);
        EXPECT_EQ(box->m_nAnchorX, r.m_textWidth / 2);
    }
    EXPECT_TRUE(r.m_currentSection->m_nFlags & CRepSection::kFlagTitlePage);
    // The body begins on the next page.
    r.m_text = QStringLiteral("Body");
    CRichBox* body = r.FlushText(true, false);
    // WriteTitlePage itself leaves a page change pending, so the next flushed text lands on page 2
    // without a call to start a page.
    EXPECT_EQ(body->m_nFirstPage, 2);
    EXPECT_EQ(body->m_bNewOutputPage, 1);

    // 900 units of usable height, spacing 20: texts 100, 60 and 40 high.
    r.m_nPaperHeight = 900 + r.m_marginTop + r.m_marginBottom;
    r.PlaceTitlePage(QSize(300, 100), QSize(200, 60), QSize(100, 40));
    // The texts take 200 and the two spacings 40, leaving 660, which is split into four equal
    // parts of 165. The title stands at 165, the subtitle at 165 + 100 + 165 + 20 = 450 and the
    // author at 450 + 60 + 165 + 20 = 695. The author's text ends at 735, with the last 165 below
    // it.
    EXPECT_EQ(title->m_nYOnPage, 165);
    EXPECT_EQ(subtitle->m_nYOnPage, 450);
    EXPECT_EQ(author->m_nYOnPage, 695);
    // Each text is centred by its own width, so the left edges differ although the boxes share one
    // anchor.
    EXPECT_EQ(title->m_nXOnPage, (r.m_textWidth - 300) / 2);
    EXPECT_EQ(author->m_nXOnPage, (r.m_textWidth - 100) / 2);
    // The flow position stays at the top, because the body does not share this page and must not
    // be pushed down by the title texts.
    EXPECT_EQ(r.m_flowY, 0);
}

// Covers the two other settings of the title page: compact, where the body follows on the same
// page, and switched off, where the writer has to leave no object and no flag behind.
TEST_F(SectionWritersTest, CompactTitlePageKeepsTheBodyOnItAndNoTitlePageWritesNothing)
{
    WriterWorld compact(CGenDoc::kRtf, [](CRepOptionsDoc& o) {
        o.m_CompactTitlePage = 1;
        // Empty texts get no box at all, not an empty one, so the title is the sole object and
        // looking up the subtitle gives null.
        o.m_SubtitleText.clear();
        o.m_AuthorTitleText.clear();
    });
    compact.Section(CRepSection::kKeyPerson, QStringLiteral("Front"), 0);
    compact.report.WriteTitlePage();
    EXPECT_EQ(compact.report.GetObjects().size(), 1);
    EXPECT_EQ(compact.report.SectionBox(CGenRepDoc::kRefSubtitle), nullptr);
    // The body goes on below the title and one spacing.
    compact.report.m_nVertSpacing = 20;
    // The title's height of 100 and one spacing of 20 give 120, returned and also stored in
    // m_flowY. A default QSize measures -1 by -1, so the sizes of the absent texts must not enter
    // the sum.
    EXPECT_EQ(compact.report.PlaceTitlePage(QSize(300, 100), QSize(), QSize()), 120);
    EXPECT_EQ(compact.report.m_flowY, 120);
    // A compact title starts at the top of the page; the free height is not spread around it as on
    // a full title page.
    EXPECT_EQ(compact.report.SectionBox(CGenRepDoc::kRefTitle)->m_nYOnPage, 0);
    compact.report.m_text = QStringLiteral("Body");
    EXPECT_EQ(compact.report.FlushText(true, false)->m_nFirstPage, 1);

    WriterWorld none(CGenDoc::kRtf, [](CRepOptionsDoc& o) { o.m_TitlePageOn = 0; });
    none.Section(CRepSection::kKeyPerson, QStringLiteral("Front"), 0);
    none.report.WriteTitlePage();
    EXPECT_TRUE(none.report.GetObjects().isEmpty());
    EXPECT_FALSE(none.report.m_currentSection->m_nFlags & CRepSection::kFlagTitlePage);
}

// Goes through the cases of a chapter heading: hidden title, frame, no frame, key person's name,
// and no contents. Each uses a new report, so the first object is the heading under test.
TEST_F(SectionWritersTest, BracketedChapterTitleIsListedButNotPrinted)
{
    WriterWorld world(CGenDoc::kRtf);
    world.Section(CRepSection::kKeyPerson, QStringLiteral("[Hidden part]"), 0);
    world.report.WriteChapterHeading();
    // A hidden title still makes a heading box, because the contents entry needs an object to
    // carry it. The entry sits in the prefix without brackets, and the text has no trace of the
    // title.
    ASSERT_EQ(world.report.GetObjects().size(), 1);
    auto* heading = static_cast<CRichBox*>(world.report.GetObjects().first());
    EXPECT_EQ(heading->GetPrefix(), QStringLiteral("{\\tc \\tcl1 \\v Hidden part}"));
    EXPECT_FALSE(heading->m_text.contains(QStringLiteral("Hidden")));
    EXPECT_EQ(heading->m_pFrame, nullptr);
    // A visible title is printed in the section header style with a frame
    // when the section headings have one.
    WriterWorld framed(CGenDoc::kRtf, [](CRepOptionsDoc& o) {
        // For section headings the corner setting and the width are at index 1 but the colour is
        // at index 3. The colour is stored as 0x00BBGGRR, so 0x0000FF is red.
        o.m_BoxSetting[1] = 2;
        o.m_BoxValue[1] = 3;
        o.m_BoxColour[3] = 0x0000FF;
    });
    framed.Section(CRepSection::kKeyPerson, QStringLiteral("Chapter one"), 0);
    framed.report.WriteChapterHeading();
    auto* shown = static_cast<CRichBox*>(framed.report.GetObjects().first());
    // The title is followed by two paragraph ends, the second leaving a blank line between the
    // heading and the text after it.
    EXPECT_TRUE(shown->m_text.endsWith(QStringLiteral("\\qc Chapter one\n\\par \n\\par "))) << qPrintable(shown->m_text);
    ASSERT_NE(shown->m_pFrame, nullptr);
    auto* frame = static_cast<CPictureBox*>(shown->m_pFrame);
    EXPECT_EQ(frame->m_nCornerCode, 2);
    EXPECT_EQ(frame->m_nFrameWidth, 3);
    EXPECT_EQ(frame->m_frameColour, 0x0000FFu);
    EXPECT_EQ(frame->m_nShadowKind, 0);
    // The frame is drawn by its heading, never on its own.
    EXPECT_EQ(framed.report.GetObjects().size(), 1);
    // Without a box setting for section headings there is no frame.
    WriterWorld unframed(CGenDoc::kRtf, [](CRepOptionsDoc& o) {
        // The width is still given, which shows that the corner setting alone decides whether a
        // frame is made.
        o.m_BoxSetting = {};
        o.m_BoxValue[1] = 3;
    });
    unframed.Section(CRepSection::kKeyPerson, QStringLiteral("Chapter two"), 0);
    unframed.report.WriteChapterHeading();
    EXPECT_EQ(static_cast<CRichBox*>(unframed.report.GetObjects().first())->m_pFrame, nullptr);
    EXPECT_TRUE(unframed.report.m_headingFrames.empty());
    // The key person's name in a title.
    WriterWorld keyed(CGenDoc::kRtf);
    // The name contains braces on purpose: it enters the title by substitution, so escaping has to
    // come after [KEY] is replaced. Escaping the title first would let the braces of the name
    // through.
    keyed.report.m_nameSource = [](int id) { return id == 7 ? QStringLiteral("Ann {Smith}") : QString(); };
    CRepSection* keySection = keyed.Section(CRepSection::kKeyPerson, QStringLiteral("Descendants of [KEY]"), 0);
    // The id is set after Section returns but before the heading is written, which is when [KEY]
    // is looked up.
    keySection->m_KeyId = 7;
    keyed.report.WriteChapterHeading();
    auto* keyedHeading = static_cast<CRichBox*>(keyed.report.GetObjects().first());
    EXPECT_TRUE(keyedHeading->m_text.contains(QStringLiteral("Descendants of Ann \\{Smith\\}\n"))) << qPrintable(keyedHeading->m_text);
    EXPECT_EQ(keyedHeading->GetPrefix(), QStringLiteral("{\\tc \\tcl1 \\v Descendants of Ann \\{Smith\\}}"));
    // Without contents the heading carries no entry.
    WriterWorld bare(CGenDoc::kRtf, [](CRepOptionsDoc& o) { o.m_ContentsOn = 0; });
    bare.Section(CRepSection::kKeyPerson, QStringLiteral("[Hidden part]"), 0);
    bare.report.WriteChapterHeading();
    // The heading is still there as an object; just its prefix is empty, since with the contents
    // off there is nothing to list it in.
    EXPECT_TRUE(static_cast<CRichBox*>(bare.report.GetObjects().first())->GetPrefix().isEmpty());
}

// A body heading differs from a chapter heading in three ways checked here: level 2 in the
// contents, box settings of its own, and a paragraph end before it when text comes first.
TEST_F(SectionWritersTest, BodyHeadingOneLevelDownWithItsOwnFrame)
{
    WriterWorld world(CGenDoc::kRtf, [](CRepOptionsDoc& o) {
        o.m_BoxSetting = {};
        // Body headings use index 2 for corner and width but index 0 for the colour. The whole
        // setting array is cleared first, so a frame found here cannot come from another heading's
        // setting.
        o.m_BoxSetting[2] = 4;
        o.m_BoxValue[2] = 2;
        o.m_BoxColour[0] = 0x00FF00;
        // Choice 2 is right alignment, which appears as \qr in the heading text below.
        o.m_GenerationHeadingChoice = 2;
    });
    world.Section(CRepSection::kKeyPerson, QStringLiteral("Before"), 0);
    world.Body({}, QString());
    world.Section(CRepSection::kGeneration, QStringLiteral("Children {of} Tom"), 0);
    CRichBox* heading = world.report.WriteBodyHeading();
    ASSERT_NE(heading, nullptr);
    // One body block and one heading: the frame hangs on the heading and is not counted as an
    // object of the report.
    EXPECT_EQ(world.report.GetObjects().size(), 2);
    // After visible text a paragraph end first; the body heading style,
    // the alignment of the generation headings.
    EXPECT_TRUE(heading->m_text.startsWith(QStringLiteral("\n\\par "))) << qPrintable(heading->m_text);
    EXPECT_TRUE(heading->m_text.contains(world.report.m_styleOpen.value(8) + QStringLiteral("\\qr Children \\{of\\} Tom\n\\par ")))
        << qPrintable(heading->m_text);
    EXPECT_EQ(heading->GetPrefix(), QStringLiteral("{\\tc \\tcl2 \\v Children \\{of\\} Tom}"));
    ASSERT_NE(heading->m_pFrame, nullptr);
    auto* frame = static_cast<CPictureBox*>(heading->m_pFrame);
    EXPECT_EQ(frame->m_nCornerCode, 4);
    EXPECT_EQ(frame->m_nFrameWidth, 2);
    EXPECT_EQ(frame->m_frameColour, 0x00FF00u);
    // A section without a title gets no body heading.
    world.Section(CRepSection::kGeneration, QString(), 0);
    // Null tells the caller that nothing was written, and the unchanged count shows that no empty
    // box was left behind. A caller must therefore test the result before using it.
    EXPECT_EQ(world.report.WriteBodyHeading(), nullptr);
    EXPECT_EQ(world.report.GetObjects().size(), 2);
}

// Reads small files made in a temporary directory, which is removed with its contents at the end.
// Accepted files must leave no message; each refused one must leave exactly one and still keep the
// section's heading.
TEST_F(SectionWritersTest, DocumentSectionReadsAnRtfFileAndRefusesOthers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString rtfPath = dir.filePath(QStringLiteral("preface.rtf"));
    {
        // The inner block ends the life of the QFile, which closes it and writes out its buffer.
        // Without that the report could read an incomplete file.
        QFile file(rtfPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}\\f0 Words of the preface.\\par}");
    }
    const QString notRtf = dir.filePath(QStringLiteral("notes.txt"));
    const QString fakeRtf = dir.filePath(QStringLiteral("fake.RTF"));
    // Both files hold plain words. One has the wrong extension, the other the right extension with
    // wrong contents, so both the name and the beginning of the file matter.
    for (const QString& path : {notRtf, fakeRtf}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("plain words");
    }

    // The extension is compared in any letter case.
    const QString upperPath = dir.filePath(QStringLiteral("Upper.RTF"));
    // A true copy of the good file under an upper-case extension, so a refusal could come from the
    // letter case alone.
    ASSERT_TRUE(QFile::copy(rtfPath, upperPath));
    WriterWorld upper(CGenDoc::kRtf);
    upper.Section(CRepSection::kIncludedDocument, QString(), 0)->m_Detail = upperPath;
    EXPECT_TRUE(upper.report.WriteDocumentSection());
    EXPECT_TRUE(upper.services.messages().Messages().isEmpty());
    // A file with a section break: the sections it begins take the
    // report's margins, not the file's.
    const QString brokenPath = dir.filePath(QStringLiteral("two-parts.rtf"));
    {
        QFile file(brokenPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file sets left margins of 2880 and then 4320 twips, which are two and three inches.
        // Both differ from the report's own margin, so a value taken over from the file would
        // show.
        file.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}\\margl2880\\f0 Part one.\\par\\sect\\sectd\\margl4320 Part two.\\par}");
    }
    WriterWorld parts(CGenDoc::kRtf);
    CRepSection* own = parts.Section(CRepSection::kIncludedDocument, QStringLiteral("Parts"), 0);
    own->m_Detail = brokenPath;
    EXPECT_TRUE(parts.report.WriteDocumentSection());
    // The section made by the test plus at least one begun by the break in the file. Without this
    // check the loop below could pass without comparing anything.
    ASSERT_GE(parts.report.Sections().size(), 2u);
    for (const auto& layoutSection : parts.report.Sections()) {
        const auto* section = static_cast<const CRepSection*>(layoutSection.get());
        if (section == own)
            continue;
        EXPECT_EQ(section->m_LeftMargin, parts.report.m_marginLeft);
        EXPECT_EQ(section->m_TopMargin, parts.report.m_marginTop);
        EXPECT_EQ(section->m_RightMargin, parts.report.m_marginRight);
    }
    // Reading a file with breaks moves the current section on to the last one read. Code that
    // keeps a pointer to the section it started with, as own does here, no longer has the current
    // one.
    EXPECT_EQ(parts.report.m_currentSection, static_cast<CRepSection*>(parts.report.Sections().back().get()));
    const QString partsOut = WriterText(parts.Output(CGenDoc::kRtf));
    EXPECT_LT(partsOut.indexOf(QStringLiteral("Part one.")), partsOut.indexOf(QStringLiteral("Part two.")));

    WriterWorld world(CGenDoc::kRtf);
    world.Section(CRepSection::kIncludedDocument, QStringLiteral("Preface"), 0)->m_Detail = rtfPath;
    EXPECT_TRUE(world.report.WriteDocumentSection());
    EXPECT_TRUE(world.services.messages().Messages().isEmpty()) << qPrintable(world.services.messages().LastText());
    const QString out = WriterText(world.Output(CGenDoc::kRtf));
    EXPECT_TRUE(out.contains(QStringLiteral("Words of the preface."))) << qPrintable(out);
    EXPECT_LT(out.indexOf(QStringLiteral("Preface")), out.indexOf(QStringLiteral("Words of the preface.")));

    // Wrong extension, wrong contents and a missing file are all refused with the same message,
    // which names the file without its directory.
    for (const QString& path : {notRtf, fakeRtf, dir.filePath(QStringLiteral("missing.rtf"))}) {
        // A new report for each path keeps the message count at one; in a shared one the messages
        // would add up.
        WriterWorld refused(CGenDoc::kRtf);
        refused.Section(CRepSection::kIncludedDocument, QStringLiteral("Appendix"), 0)->m_Detail = path;
        EXPECT_FALSE(refused.report.WriteDocumentSection()) << qPrintable(path);
        ASSERT_EQ(refused.services.messages().Messages().size(), 1) << qPrintable(path);
        const QString message = refused.services.messages().LastText();
        EXPECT_TRUE(message.contains(QFileInfo(path).fileName())) << qPrintable(message);
        EXPECT_TRUE(message.contains(QStringLiteral("is not an RTF file"))) << qPrintable(message);
        // The section keeps its heading; generation goes on.
        ASSERT_EQ(refused.report.GetObjects().size(), 1);
        EXPECT_TRUE(static_cast<CRichBox*>(refused.report.GetObjects().first())->m_text.contains(QStringLiteral("Appendix")));
    }
    // A damaged RTF file: the reader's own message; the objects read
    // before the fault stay.
    const QString damaged = dir.filePath(QStringLiteral("damaged.rtf"));
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The picture announces two billion bytes of binary data and just a few follow. The reader
        // has to notice that the data runs out and stop with an error of its own.
        file.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}\\pard A\\par{\\pict\\bin2000000000 abc}\\pard B\\par}");
    }
    WriterWorld broken(CGenDoc::kRtf);
    broken.Section(CRepSection::kIncludedDocument, QStringLiteral("Damaged"), 0)->m_Detail = damaged;
    EXPECT_FALSE(broken.report.WriteDocumentSection());
    ASSERT_EQ(broken.services.messages().Messages().size(), 1);
    EXPECT_FALSE(broken.services.messages().LastText().isEmpty());
    // The file begins as proper RTF, so the refusal message for other files would be misleading
    // here.
    EXPECT_FALSE(broken.services.messages().LastText().contains(QStringLiteral("is not an RTF file")));
    // A section without a file is its heading alone.
    WriterWorld headingOnly(CGenDoc::kRtf);
    headingOnly.Section(CRepSection::kIncludedDocument, QStringLiteral("Foreword"), 0);
    // An empty m_Detail counts as success, so a section without a file does not set off an error
    // message.
    EXPECT_TRUE(headingOnly.report.WriteDocumentSection());
    EXPECT_EQ(headingOnly.report.GetObjects().size(), 1);
}

// Follows the list from its placeholder to the finished entries. WriteSourcesSection reserves the
// place, and FillSourcesSection writes the list once all citations of the report are known.
TEST_F(SectionWritersTest, SourcesListEachCitedSourceOnceInOrder)
{
    WriterWorld world(CGenDoc::kRtf, [](CRepOptionsDoc& o) { o.m_TextSwitchB = 1; });
    world.Section(CRepSection::kSources, QStringLiteral("Sources"));
    world.report.WriteSourcesSection();
    CRichBox* body = world.report.SectionBox(CGenRepDoc::kRefSourcesBody);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->m_text, QStringLiteral("Sources"));
    // 99 is gone, 4 has the text of 1, 5 has no text of its form.
    world.report.m_citedCitations = {2, 1, 99, 3, 4, 2, 5};
    world.report.FillSourcesSection();
    QStringList texts;
    for (CDrawObj* object : world.report.GetObjects())
        texts.append(static_cast<CRichBox*>(object)->m_text);
    // The heading and the three entries, each a box of its own. The placeholder body is not among
    // them any more.
    ASSERT_EQ(texts.size(), 4);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("SOURCES")) || texts[0].contains(QStringLiteral("Sources")));
    EXPECT_TRUE(texts[1].endsWith(QStringLiteral("\\ql Census 1851\n\\line "))) << qPrintable(texts[1]);
    EXPECT_TRUE(texts[2].endsWith(QStringLiteral("\\ql Parish registers\n\\line "))) << qPrintable(texts[2]);
    EXPECT_TRUE(texts[3].endsWith(QStringLiteral("\\ql Wills of Leicester\n\\line "))) << qPrintable(texts[3]);
    // Bibliography form with switch B; later entries may dash a repeated author.
    ASSERT_FALSE(world.sources.styles.isEmpty());
    // The style packs two things: the low 16 bits hold the form, 3 for the bibliography, and the
    // bit 0x10000 is the flag for a repeated author. The mask keeps the flag out of the first
    // comparison.
    EXPECT_EQ(world.sources.styles.last() & 0xFFFFu, 3u);
    EXPECT_TRUE(world.sources.styles.last() & 0x10000u);
}

// When nothing was cited, the second pass has to undo everything the first one did for the
// section: objects, references, page number and, for web pages, the page name.
TEST_F(SectionWritersTest, UncitedSourcesSectionDisappears)
{
    for (const int format : {CGenDoc::kRtf, CGenDoc::kHtml}) {
        WriterWorld world(format);
        world.Section(CRepSection::kKeyPerson, QStringLiteral("Body"), 0);
        world.report.m_text = QStringLiteral("Some text");
        world.report.FlushText(true, false);
        // The sources begin the second page, so their name is at index 1. Distinct names make it
        // visible which one is emptied.
        world.report.m_pageNames = QStringList{QStringLiteral("first"), QStringLiteral("sources")};
        CRepSection* sources = world.Section(CRepSection::kSources, QStringLiteral("Sources"));
        world.report.WriteSourcesSection();
        EXPECT_EQ(world.report.m_pageNumber, 2);
        // The body text, the sources heading and its placeholder. After the second pass just the
        // body text is left, and the page opened for the section is taken back.
        EXPECT_EQ(world.report.GetObjects().size(), 3);
        world.report.FillSourcesSection();
        EXPECT_EQ(world.report.GetObjects().size(), 1);
        EXPECT_EQ(world.report.SectionBox(CGenRepDoc::kRefSourcesBody), nullptr);
        EXPECT_EQ(world.report.SectionBox(CGenRepDoc::kRefSourcesHeading), nullptr);
        // The section object itself stays in the report, so the pointer is still good; the flag
        // keeps it from starting anything in the output.
        EXPECT_TRUE(sources->m_nFlags & CRepSection::kFlagNoStart);
        EXPECT_EQ(world.report.m_pageNumber, 1);
        // One comparison covers both formats: the name must be empty in HTML, so that no link
        // points to the missing page, and must still be there in RTF.
        EXPECT_EQ(world.report.m_pageNames.value(1).isEmpty(), format == CGenDoc::kHtml);
    }
}

// Notes are copied behind the endnotes heading for the screen, while the RTF output keeps the
// original footnotes. The test checks which notes are taken, where they go and that they are not
// written twice.
TEST_F(SectionWritersTest, EndnotesGatheredAfterTheirHeadingScreenOnly)
{
    WriterWorld world(CGenDoc::kRtf);
    world.Section(CRepSection::kKeyPerson, QStringLiteral("Body"), 0);
    world.Body({}, QStringLiteral("First note"));
    world.Body({}, QString());
    world.Body({}, QStringLiteral("Second note"));
    CRepSection* notes = world.Section(CRepSection::kEndnotes, QStringLiteral("Notes"));
    world.report.WriteEndnotesSection();
    CRichBox* heading = world.report.SectionBox(CGenRepDoc::kRefEndnotesHeading);
    ASSERT_NE(heading, nullptr);
    // The control word makes the word processor print the collected notes at this section, which
    // is also why the section must carry a section break.
    EXPECT_TRUE(heading->GetPrefix().endsWith(QStringLiteral("\\endnhere "))) << qPrintable(heading->GetPrefix());
    EXPECT_TRUE(notes->m_nFlags & CRepSection::kFlagSectionBreak);
    // Notes after the heading are not its notes.
    world.Section(CRepSection::kKeyPerson, QStringLiteral("After"), 0);
    world.Body({}, QStringLiteral("Late note"));
    world.report.GatherEndnotes(true);
    world.report.GatherEndnotes(true); // once only
    const QList<CDrawObj*> objects = world.report.GetObjects();
    // Three body blocks, the heading, two gathered notes and the late block. The second call of
    // GatherEndnotes added nothing, or there would be nine.
    ASSERT_EQ(objects.size(), 7);
    EXPECT_EQ(objects[3], heading);
    const auto* first = static_cast<CRichBox*>(objects[4]);
    const auto* second = static_cast<CRichBox*>(objects[5]);
    EXPECT_TRUE(first->m_text.contains(QStringLiteral("First note"))) << qPrintable(first->m_text);
    EXPECT_TRUE(second->m_text.contains(QStringLiteral("Second note"))) << qPrintable(second->m_text);
    EXPECT_TRUE(world.report.IsScreenOnly(first));
    EXPECT_TRUE(world.report.IsScreenOnly(second));
    EXPECT_FALSE(world.report.IsScreenOnly(heading));
    // RTF keeps its notes as footnotes: the gathered copies are not written.
    const QString rtf = WriterText(world.Output(CGenDoc::kRtf));
    // The single occurrence is the footnote inside its body block. Two would mean that the screen
    // copy was also written.
    EXPECT_EQ(rtf.count(QStringLiteral("First note")), 1) << qPrintable(rtf);

    // Without notes the section goes.
    WriterWorld empty(CGenDoc::kRtf);
    empty.Section(CRepSection::kKeyPerson, QStringLiteral("Body"), 0);
    empty.Body({}, QString());
    CRepSection* emptyNotes = empty.Section(CRepSection::kEndnotes, QStringLiteral("Notes"));
    empty.report.WriteEndnotesSection();
    // With false an endnotes section without notes stays as it is; with true it is removed. This
    // is why the count goes from two to one between the two calls.
    empty.report.GatherEndnotes(false);
    EXPECT_EQ(empty.report.GetObjects().size(), 2);
    empty.report.GatherEndnotes(true);
    EXPECT_EQ(empty.report.GetObjects().size(), 1);
    EXPECT_EQ(empty.report.SectionBox(CGenRepDoc::kRefEndnotesHeading), nullptr);
    EXPECT_TRUE(emptyNotes->m_nFlags & CRepSection::kFlagNoStart);
}

// A report saved as a report file and opened again writes the same RTF: the
// gathered endnotes, the built contents and the built index stay on screen
// only, so each note is printed once.
TEST_F(SectionWritersTest, AReopenedReportWritesItsEndnotesAndListsOnce)
{
    WriterWorld world(CGenDoc::kRtf);
    world.WriteAll();
    const QByteArray before = world.Output(CGenDoc::kRtf);
    // The starting point has to be right first; otherwise two equally wrong outputs would pass the
    // comparison further down.
    ASSERT_EQ(WriterText(before).count(QStringLiteral("Note one")), 1) << before.toStdString();
    const QByteArray saved = world.report.SaveReportBytes();

    // The second report gets no options, citation source or sections from the test, so all it
    // writes must come from the saved bytes.
    CGenRepDoc reopened;
    ASSERT_TRUE(reopened.LoadReportBytes(saved, QStringLiteral("notes.trpt")))
        << reopened.ErrorMessage().toStdString();
    // The separator that Output adds after each file is appended by hand, so that both byte arrays
    // have the same form.
    const QByteArray after = reopened.OutputFiles(CGenDoc::kRtf).value(0) + QByteArray("\n=====\n");
    EXPECT_EQ(WriterText(after).count(QStringLiteral("Note one")), 1) << after.toStdString();
    // The same document, but for the break before the first section, which
    // follows what the writer wrote last rather than the report.
    const auto sameBreaks = [](QByteArray rtf) { return rtf.replace("\\sect\\sectd", "\\sectd"); };
    EXPECT_EQ(sameBreaks(after), sameBreaks(before));
    // The screen still shows them: the gathered note follows its heading.
    const CRichBox* heading = reopened.SectionBox(CGenRepDoc::kRefEndnotesHeading);
    ASSERT_NE(heading, nullptr);
    const QList<CDrawObj*> objects = reopened.GetObjects();
    // The cast serves the lookup alone: the list holds pointers to non-const objects, and nothing
    // is changed through it.
    const qsizetype at = objects.indexOf(const_cast<CRichBox*>(heading));
    ASSERT_GE(at, 0);
    // Checked before the next object is read, since a heading at the end of the list would have
    // nothing behind it.
    ASSERT_LT(at + 1, objects.size());
    EXPECT_TRUE(reopened.IsScreenOnly(objects[at + 1]));
    EXPECT_TRUE(static_cast<const CRichBox*>(objects[at + 1])->m_text.contains(QStringLiteral("Note one")));
    EXPECT_FALSE(reopened.IsScreenOnly(heading));
    // Saved once more, it reads back the same.
    CGenRepDoc again;
    ASSERT_TRUE(again.LoadReportBytes(reopened.SaveReportBytes(), QStringLiteral("notes.trpt")));
    // The reopened report must itself survive saving. This finds fields that are read from a file
    // but not written back, which the first round cannot show.
    EXPECT_EQ(again.OutputFiles(CGenDoc::kRtf).value(0) + QByteArray("\n=====\n"), after);
}

TEST_F(SectionWritersTest, NotesNumberedThroughBlocksAndTablesInReadingOrder)
{
    // Two blocks with a note each, a table whose cell holds a note, a block
    // with a note: the table's note is the third, the last block's the
    // fourth; the plain text shows each mark where the RTF has it.
    WriterWorld world(CGenDoc::kRtf);
    world.Section(CRepSection::kKeyPerson, QStringLiteral("Body"), 0);
    world.Body({}, QStringLiteral("Note A"));
    world.Body({}, QStringLiteral("Note B"));
    auto table = std::make_unique<CTableBox>(world.report.m_pOptions, &world.report);
    CLogFontEx font;
    font.lfHeight = -240;
    table->AddStyle(font);
    table->AddStyle(font);
    table->AddRow();
    // The cell text is marked as rich, so its footnote is taken as markup and counted instead of
    // being shown as literal control words.
    table->AddCell(-1, 300, QString(), QStringLiteral("Cell{\\super \\chftn}{\\footnote \\chftn. Note C}"), 0, QString(),
        CTableCell::kRich);
    table->AddCell(-1, 300, QString(), QStringLiteral("Plain"));
    table->FinishTable(false);
    // The raw pointer is taken before ownership moves to the report, which keeps the table alive
    // for the checks below.
    CTableBox* placed = table.get();
    world.report.AddObject(std::move(table));
    world.Body({}, QStringLiteral("Note D"));
    world.Section(CRepSection::kEndnotes, QStringLiteral("Notes"));
    world.report.WriteEndnotesSection();
    world.report.GatherEndnotes(true);

    // The table stores the numbers of its cells' notes as text. Two notes come before it, so its
    // own is 3. The gathering has set this without a separate call to number the notes.
    EXPECT_EQ(placed->m_cellTexts2, QStringLiteral("3"));
    QStringList gathered;
    for (CDrawObj* object : world.report.GetObjects()) {
        // The report's objects include a table besides text boxes, so the cast must be checked.
        // Screen-only boxes are the gathered notes here, since no contents or index was written.
        if (auto* box = dynamic_cast<CRichBox*>(object); box && world.report.IsScreenOnly(box))
            gathered.append(box->m_text.trimmed());
    }
    ASSERT_EQ(gathered.size(), 4) << gathered.join(u'|').toStdString();
    for (int i = 0; i < 4; ++i) {
        // Number and letter advance together: i = 0 looks for "1. Note A" and i = 3 for "4. Note
        // D". The table's note is therefore expected in third place.
        const QString number = QString::number(i + 1) + QStringLiteral(". Note ") + QChar(u'A' + i);
        EXPECT_TRUE(gathered[i].contains(number)) << i << " " << gathered[i].toStdString();
    }
    // Numbering again gives the same numbers.
    world.report.NumberNotesThroughReport();
    EXPECT_EQ(placed->m_cellTexts2, QStringLiteral("3"));
    const QString text = QString::fromUtf8(world.Output(CGenDoc::kText));
    // Mark 3 belongs to the table cell and not to a body block, so the search goes from 2 to 4.
    const qsizetype a = text.indexOf(QStringLiteral("Body text[1]"));
    const qsizetype b = text.indexOf(QStringLiteral("Body text[2]"));
    const qsizetype d = text.indexOf(QStringLiteral("Body text[4]"));
    EXPECT_TRUE(a >= 0 && b > a && d > b) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("chftn")));
}

// In RTF the built contents and index are written as the result of a field in the heading's
// suffix, while a separate body box shows them on screen. The test follows both through a build
// without pages and one with pages.
TEST_F(SectionWritersTest, ContentsAndIndexPlaceholdersCarryTheirFields)
{
    WriterWorld world(CGenDoc::kRtf);
    world.WriteAll();
    CGenRepDoc& r = world.report;
    CRichBox* contents = r.SectionBox(CGenRepDoc::kRefContentsHeading);
    CRichBox* contentsBody = r.SectionBox(CGenRepDoc::kRefContentsBody);
    CRichBox* index = r.SectionBox(CGenRepDoc::kRefIndexHeading);
    CRichBox* indexBody = r.SectionBox(CGenRepDoc::kRefIndexBody);
    CRichBox* shortContents = r.SectionBox(CGenRepDoc::kRefSecondContentsHeading);
    ASSERT_TRUE(contents && contentsBody && index && indexBody && shortContents);
    // These two bodies repeat what the fields already hold, so writing them would print the lists
    // twice. The second contents keeps its placeholder body as a normal object.
    EXPECT_TRUE(r.IsScreenOnly(contentsBody));
    EXPECT_TRUE(r.IsScreenOnly(indexBody));
    EXPECT_FALSE(r.IsScreenOnly(r.SectionBox(CGenRepDoc::kRefSecondContentsBody)));
    EXPECT_TRUE(r.SectionBox(CGenRepDoc::kRefSecondContentsBody)->m_text.contains(QStringLiteral("CONTENTS")));
    // The contents field holds the contents as its result, without pages
    // at generation; the hidden chapter is listed without its brackets.
    r.BuildContents(false);
    const QString toc = contents->m_suffix;
    EXPECT_TRUE(toc.contains(QStringLiteral("{\\field{\\*\\fldinst{ TOC \\\\f}}{\\fldrslt{"))) << qPrintable(toc);
    EXPECT_TRUE(toc.endsWith(QStringLiteral("}}}")));
    EXPECT_TRUE(toc.contains(QStringLiteral("\\par Hidden part\n\\par "))) << qPrintable(toc);
    EXPECT_FALSE(toc.contains(QStringLiteral("[Hidden part]")));
    // A tab stands before a page number, so its absence shows that no entry has a page yet.
    EXPECT_FALSE(toc.contains(QStringLiteral("\\tab ")));
    EXPECT_TRUE(contentsBody->m_text.contains(QStringLiteral("Smith \\{& Jones\\} \\\\ <b>\n\\par "))) << qPrintable(contentsBody->m_text);
    // The second contents field stays for the word processor.
    EXPECT_TRUE(shortContents->m_suffix.endsWith(QStringLiteral("{\\field{\\*\\fldinst{ TOC \\\\f}}{\\fldrslt{TOC}}}")));
    // The index: two columns, entries merged, the INDEX field's result.
    const QString field = index->m_suffix;
    EXPECT_TRUE(field.startsWith(QStringLiteral("{\\field{\\*\\fldinst{ INDEX \\\\c \"2\"}}{\\fldrslt{"))) << qPrintable(field);
    EXPECT_LT(field.indexOf(QStringLiteral("Baker, Tom")), field.indexOf(QStringLiteral("Smith, Ann")));
    // The name is indexed in the visible and in the hidden chapter, and both finds have to end up
    // in one entry.
    EXPECT_EQ(field.count(QStringLiteral("Smith, Ann")), 1);
    EXPECT_EQ(indexBody->m_nColumns, 2);
    EXPECT_EQ(indexBody->m_nColumnSpacing, 50);

    // After pagination the contents carry pages, one digit after two blanks.
    // A section's first page is the lowest page of its objects.
    int page = 14;
    for (CDrawObj* object : r.GetObjects()) {
        auto* section = dynamic_cast<CRepSection*>(object->m_pSection);
        if (section && section->m_Title == QLatin1String("[Hidden part]"))
            object->m_nFirstPage = page--;
    }
    // Proves that exactly two objects were renumbered, the heading and the body of the hidden
    // chapter. With any other number the expected page 13 below would be wrong.
    ASSERT_EQ(page, 12);
    r.BuildContents(true);
    const QRegularExpression hiddenLine(QStringLiteral("\\\\par Hidden part\\\\plain[^\\n]*\\\\tab 13\\\\plain"));
    EXPECT_TRUE(hiddenLine.match(contents->m_suffix).hasMatch()) << qPrintable(contents->m_suffix);
    // One blank ends the control word and the other two pad the single digit, so that it lines up
    // with two-digit pages. The chapter is on page 3, after the title page and the contents.
    const QRegularExpression chapterLine(QStringLiteral("\\\\par Smith [^\\n]*\\\\tab   3\\\\plain"));
    EXPECT_TRUE(chapterLine.match(contents->m_suffix).hasMatch());
    EXPECT_TRUE(contentsBody->m_text.contains(QStringLiteral("\\tab 13")));
}

// Checks the page numbers of the index: one entry for each name, its pages in rising order, and no
// page taken from a screen-only object.
TEST_F(SectionWritersTest, IndexCollectsTheEntriesOfPrintedObjectsOnly)
{
    WriterWorld world(CGenDoc::kRtf, [](CRepOptionsDoc& o) { o.m_IndexColumns = 0; });
    world.Section(CRepSection::kKeyPerson, QStringLiteral("Body"), 0);
    world.Body({QStringLiteral("Smith, Ann")}, QString());
    world.report.StartNewPage(false);
    world.Body({QStringLiteral("Smith, Ann"), QStringLiteral("Cole, Ed")}, QString());
    // A screen-only copy of a text on a later page adds nothing.
    world.report.StartNewPage(false);
    world.Body({QStringLiteral("Smith, Ann")}, QString());
    // The block is marked after it was added, so it has a real page 3. The entry must still read
    // "1, 2", which shows that the mark is what keeps it out.
    world.report.SetScreenOnly(world.report.GetObjects().last(), true);
    world.Section(CRepSection::kIndex, QStringLiteral("Index"));
    world.report.WriteIndexSection();
    world.report.BuildIndex();
    const QString visible = world.report.SectionBox(CGenRepDoc::kRefIndexBody)->m_text;
    EXPECT_TRUE(visible.contains(QStringLiteral("Cole, Ed, 2\n\\par Smith, Ann, 1, 2\n\\par "))) << qPrintable(visible);
    EXPECT_EQ(world.report.SectionBox(CGenRepDoc::kRefIndexBody)->m_nColumns, 1);
    EXPECT_TRUE(world.report.SectionBox(CGenRepDoc::kRefIndexHeading)->m_suffix.contains(QStringLiteral("INDEX \\\\c \"1\"")));
}

// A caption lies two levels down, in a picture inside a table cell. Both the index and the note
// numbering have to go that deep, or the name would be missing and the following notes would get
// wrong numbers.
TEST_F(SectionWritersTest, CaptionsOfCellPicturesGiveIndexEntriesAndNotes)
{
    // A block with a note, then a table whose only note and index entry
    // are in the caption of its cell's picture: the index lists the name,
    // and the caption's note is the second of the report.
    WriterWorld world(CGenDoc::kRtf, [](CRepOptionsDoc& o) { o.m_IndexColumns = 0; });
    world.Section(CRepSection::kKeyPerson, QStringLiteral("Body"), 0);
    world.Body({QStringLiteral("Cole, Ed")}, QStringLiteral("Note A"));
    auto table = std::make_unique<CTableBox>(world.report.m_pOptions, &world.report);
    CLogFontEx font;
    font.lfHeight = -240;
    table->AddStyle(font);
    table->AddStyle(font);
    table->AddRow();
    CTableCell* cell = table->AddCell(-1, 300, QString(), QStringLiteral("Plain"));
    auto media = std::make_unique<CDrawMediaObj>();
    // The caption combines visible text, an index entry and a footnote. The entry reads
    // differently from the visible name, so finding it in the index proves that the entry was read
    // and not the text around it.
    media->SetMedia(3, QStringLiteral("storr.png"), QString(),
        QStringLiteral("Hannah ") + RepFormat::Of(CGenDoc::kRtf).TokenText(RepFormat::kIndexEntryOpen)
            + QStringLiteral("Storr, Hannah") + RepFormat::Of(CGenDoc::kRtf).TokenText(RepFormat::kIndexEntryClose)
            + QStringLiteral("{\\super \\chftn}{\\footnote \\chftn. Note B}"),
        CDrawMediaObj::kPicture);
    auto picture = std::make_unique<CPictureBox>(PageRect{0, 0, 100, 80}, world.report.m_pOptions, &world.report, PictureFrame{});
    picture->SetPicture(std::move(media), -1, true);
    MediaPlacement where;
    where.captionPosition = CPictureBox::kBelow;
    picture->ApplyPlacement(where, false);
    // Taken before the cell takes ownership of the picture; the cell, and through it the table and
    // the report, keeps it alive for the later checks.
    CPictureBox* raw = picture.get();
    cell->SetPicture(std::move(picture));
    // The table is finished after the cell has its picture, so that the caption is known by then.
    table->FinishTable(false);
    CTableBox* placed = static_cast<CTableBox*>(world.report.AddObject(std::move(table)));
    world.Section(CRepSection::kIndex, QStringLiteral("Index"));
    world.report.WriteIndexSection();
    world.report.BuildIndex();
    const QString index = world.report.SectionBox(CGenRepDoc::kRefIndexBody)->m_text;
    EXPECT_TRUE(index.contains(QStringLiteral("Cole, Ed, 1"))) << index.toStdString();
    EXPECT_TRUE(index.contains(QStringLiteral("Storr, Hannah, 1"))) << index.toStdString();

    world.report.NumberNotesThroughReport();
    // The block's note is the first, so the caption starts at 2. The picture holds this as a
    // number, and the table repeats it in its text of cell numbers.
    EXPECT_EQ(raw->m_nFirstFootnote, 2);
    EXPECT_EQ(placed->m_cellTexts2, QStringLiteral("2"));
    EXPECT_TRUE(placed->m_cellTexts.contains(QStringLiteral("Note B")));
}

TEST_F(SectionWritersTest, IndexFieldBeforeBuildingSaysHowToUpdate)
{
    // Five asks for more columns than the index allows, and the field below shows the limit of
    // three.
    WriterWorld world(CGenDoc::kRtf, [](CRepOptionsDoc& o) { o.m_IndexColumns = 5; });
    world.Section(CRepSection::kIndex, QStringLiteral("Index"));
    world.report.WriteIndexSection();
    CRichBox* heading = world.report.SectionBox(CGenRepDoc::kRefIndexHeading);
    ASSERT_NE(heading, nullptr);
    // Until BuildIndex runs, the field's result is a hint for the reader of the document, and the
    // body box holds a plain placeholder.
    EXPECT_EQ(heading->m_suffix,
        QStringLiteral("{\\field{\\*\\fldinst{ INDEX \\\\c \"3\"}}{\\fldrslt{(right-click here, choose 'Update Field')}}}"));
    EXPECT_EQ(world.report.SectionBox(CGenRepDoc::kRefIndexBody)->m_text, QStringLiteral("INDEX"));
}

// Checks the link bar, the home page link and the page names together, because a removed section
// must disappear from all of them at once.
TEST_F(SectionWritersTest, WebPagesLinkTheSectionsAndTheHomePage)
{
    COptionsDoc preferences;
    preferences.HomePageURL = QStringLiteral("https://example.org/?a=1&b=2");
    preferences.HomePageText = QStringLiteral("Our <home>");
    WriterWorld world(CGenDoc::kHtml);
    // The preferences object is local and is handed over by address. It is withdrawn below before
    // the first ASSERT, so an early return cannot leave the global pointer on a dead object.
    SetOptionsDoc(&preferences);
    world.WriteAll();
    const QList<QByteArray> pages = world.report.OutputFiles(CGenDoc::kHtml);
    SetOptionsDoc(nullptr);
    ASSERT_GE(pages.size(), 5);
    const QString last = QString::fromUtf8(pages.last());
    // The ampersand in the address must be escaped in the attribute as well, and the angle
    // brackets in the link text must not open a tag.
    EXPECT_TRUE(last.contains(QStringLiteral("<a href=\"https://example.org/?a=1&amp;b=2\">Our &lt;home&gt;</a>"))) << qPrintable(last);
    for (const QString& section : {QStringLiteral("Contents"), QStringLiteral("Sources"), QStringLiteral("Index")})
        EXPECT_TRUE(last.contains(QStringLiteral("\">") + section + QStringLiteral("</a>&nbsp;"))) << qPrintable(section);
    // The web pages' notes are not gathered here: the endnotes section was
    // removed and has no link.
    EXPECT_FALSE(last.contains(QStringLiteral("Notes</a>")));
    // The chapters are not in the bar.
    EXPECT_FALSE(last.contains(QStringLiteral("Short contents</a>")));
    // Every page's head carries the margins and is closed; every link to a
    // page of the report finds a page written.
    const QStringList names = world.report.HtmlPageNames(int(pages.size()), QString());
    // Page 05 belonged to the endnotes section that was removed. The others keep their numbers, so
    // links already written to 06 and 07 stay right; renumbering would break them.
    EXPECT_EQ(names, (QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
                         QStringLiteral("06"), QStringLiteral("07")}));
    // The excluded colon leaves out full addresses such as the home page, and the excluded hash
    // leaves out jumps within a page. What is captured is the page name without its extension.
    const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+)\\.htm"));
    int links = 0;
    for (const QByteArray& page : pages) {
        const QString text = QString::fromUtf8(page);
        for (auto it = link.globalMatch(text); it.hasNext(); ++links) {
            const QString target = it.next().captured(1);
            EXPECT_TRUE(names.contains(target)) << qPrintable(target);
        }
        EXPECT_TRUE(text.contains(QStringLiteral("body {margin-left:1.00in;")));
        EXPECT_EQ(text.count(QStringLiteral("</head>")), 1);
    }
    // A lower bound on the links found. If the pattern matched nothing, the loop above would pass
    // without having checked a single target.
    EXPECT_GT(links, 30);
}

} // namespace

namespace {

// A page of 400 x 300 units drawn one pixel per unit.
struct BorderCanvas {
    // The order of the members matters at the end: device context and painter are destroyed before
    // the image they draw on.
    QImage image{400, 300, QImage::Format_RGB32};
    QPainter painter;
    CMyDC dc;
    BorderCanvas()
    {
        image.fill(Qt::white);
        painter.begin(&image);
        dc.Prepare(&painter);
    }
    // Pixels of a colour (0x00BBGGRR) within the area.
    int Count(const QRect& area, quint32 colour)
    {
        // The painter is ended so that all drawing has reached the image before its pixels are
        // read. A canvas can therefore be counted many times, but not drawn on again after the
        // first count.
        if (painter.isActive())
            painter.end();
        // Red is taken from the lowest byte and blue from the third. Passing the value straight to
        // QColor would swap the two.
        const QColor wanted(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += image.pixelColor(x, y) == wanted;
        return count;
    }
};

// Gives the two frame groups different colours and different sides, so a pixel's colour tells
// which group drew it. The counted areas lie around the margin lines at 50 and 350 across and 50
// and 250 down.
TEST_F(SectionWritersTest, PageBorderOfBothFrameGroupsAroundTheMargins)
{
    constexpr quint32 kRed = 0x0000FF, kBlue = 0xFF0000;
    WriterWorld world(CGenDoc::kRtf, [](CRepOptionsDoc& o) {
        o.m_FramesOn = 1;
        // Both groups are cleared because their defaults are not empty, and a leftover value could
        // draw sides the test does not expect.
        o.m_FrameA = {};
        o.m_FrameB = {};
        o.m_FrameA.lineStyle = 2; // left and right
        o.m_FrameA.count = 3;
        o.m_FrameA.colour = int(kRed);
        o.m_FrameB.lineStyle = 3; // top and bottom
        o.m_FrameB.count = 1;
        o.m_FrameB.colour = int(kBlue);
    });
    CGenRepDoc& r = world.report;
    r.m_nPaperWidth = 400;
    r.m_nPaperHeight = 300;
    r.m_marginLeft = r.m_marginTop = r.m_marginRight = r.m_marginBottom = 50;
    BorderCanvas canvas;
    r.DrawPageBorder(canvas.dc);
    // The area is 7 pixels wide and 100 high, so more than 100 red pixels mean a line more than
    // one pixel thick. The area on the right is checked in the same way.
    EXPECT_GT(canvas.Count(QRect(47, 100, 7, 100), kRed), 100);  // left side
    EXPECT_GT(canvas.Count(QRect(346, 100, 7, 100), kRed), 100); // right side
    EXPECT_EQ(canvas.Count(QRect(100, 40, 200, 20), kRed), 0);   // no top side
    EXPECT_GT(canvas.Count(QRect(100, 48, 200, 5), kBlue), 150); // inner top
    EXPECT_GT(canvas.Count(QRect(100, 247, 200, 5), kBlue), 150);
    // The area starts 10 units inside the margins and must be free of both colours, so the border
    // does not reach into the text.
    EXPECT_EQ(canvas.Count(QRect(60, 60, 280, 180), kRed) + canvas.Count(QRect(60, 60, 280, 180), kBlue), 0);

    // Frames off (the groups keep their defaults), or on with neither
    // group asking for a line: nothing is drawn.
    WriterWorld off(CGenDoc::kRtf);
    off.report.m_nPaperWidth = 400;
    off.report.m_nPaperHeight = 300;
    BorderCanvas untouched;
    off.report.DrawPageBorder(untouched.dc);
    // All 120000 pixels must still be white, so a stray pixel anywhere on the page would be found.
    EXPECT_EQ(untouched.Count(QRect(0, 0, 400, 300), 0xFFFFFF), 400 * 300);
    WriterWorld plain(CGenDoc::kRtf, [](CRepOptionsDoc& o) {
        o.m_FramesOn = 1;
        o.m_FrameA = {};
        o.m_FrameB = {};
        // A line count alone is not enough: with the line style left at zero the group asks for no
        // side.
        o.m_FrameA.count = 5;
    });
    plain.report.m_nPaperWidth = 400;
    plain.report.m_nPaperHeight = 300;
    BorderCanvas empty;
    plain.report.DrawPageBorder(empty.dc);
    EXPECT_EQ(empty.Count(QRect(0, 0, 400, 300), 0xFFFFFF), 400 * 300);
}

TEST_F(SectionWritersTest, NumberFrameAroundThePageNumberArea)
{
    constexpr quint32 kGreen = 0x008000;
    WriterWorld world(CGenDoc::kRtf);
    BorderCanvas canvas;
    // The rectangle covers 100 up to 201 across and 100 up to 131 down. Widened by 9 and 4 this
    // gives 100 - 9 = 91 and 201 + 9 = 210, then 100 - 4 = 96 and 131 + 4 = 135.
    world.report.DrawNumberFrame(canvas.dc, QRect(100, 100, 101, 31), 0, 2, kGreen);
    // Enlarged by 9 across and 4 down: the sides stand at 91 and 210, 96 and 135.
    EXPECT_GT(canvas.Count(QRect(89, 105, 4, 20), kGreen), 20);
    EXPECT_GT(canvas.Count(QRect(208, 105, 4, 20), kGreen), 20);
    EXPECT_GT(canvas.Count(QRect(120, 94, 60, 4), kGreen), 60);
    EXPECT_GT(canvas.Count(QRect(120, 133, 60, 4), kGreen), 60);
    // The area of the number itself must stay empty, or the frame would run through the digits.
    EXPECT_EQ(canvas.Count(QRect(95, 100, 110, 31), kGreen), 0);
}

} // namespace

namespace {

// The head is made from the options and the tree settings alone, so no section has to be written
// first. Page index 0 is the title page.
TEST_F(SectionWritersTest, WebHeadOfAReportWithTitlePageAndTextTrees)
{
    WriterWorld world(CGenDoc::kHtml);
    const QString first = ReportWebPageHead(world.report, 0);
    const QString later = ReportWebPageHead(world.report, 1);
    // The title page keeps the whole top margin; later pages lose half an inch.
    EXPECT_TRUE(first.contains(QStringLiteral("margin-top:1.00in;"))) << qPrintable(first);
    EXPECT_TRUE(later.contains(QStringLiteral("margin-top:0.50in;"))) << qPrintable(later);
    // In the page title the backslash stays as it is, unlike in the page body, where it is written
    // as a character reference.
    EXPECT_TRUE(first.contains(QStringLiteral("<title>Smith {&amp; Jones} \\ &lt;b&gt;</title>")));
    EXPECT_FALSE(first.contains(QStringLiteral("td.vbar")));
    // Outline and ancestor text trees bring their rules; other trees do not.
    for (const int tree : {0, 1, 2}) {
        // The whole set is cleared in each round, so that the rules found can come from no other
        // tree than the one switched on.
        world.report.m_generator.trees = {};
        world.report.m_generator.trees[size_t(tree)] = 1;
        // Indexes 0 and 2 must bring the rules and index 1 must not, which the comparison with
        // tree != 1 states for all three at once.
        EXPECT_EQ(ReportWebPageHead(world.report, 1).contains(QStringLiteral("td.vbar {border-left: 1px solid #000000;")), tree != 1)
            << tree;
    }
}

} // namespace

namespace {

// The other tests call the second passes themselves. This one sets their results back and shows
// that Paginate alone brings the contents pages, the index and the title page positions.
TEST_F(SectionWritersTest, PaginationBuildsTheContentsAndIndexAndPlacesTheTitlePage)
{
    WriterWorld world(CGenDoc::kRtf);
    world.WriteAll();
    CGenRepDoc& r = world.report;
    // Back to the generation's state: contents without pages, index unbuilt.
    r.BuildContents(false);
    // WriteAll has already built the index, so the old result is removed. Otherwise the check
    // after the pagination would pass without any new build.
    r.SectionBox(CGenRepDoc::kRefIndexHeading)->m_suffix.clear();
    ASSERT_FALSE(r.SectionBox(CGenRepDoc::kRefContentsHeading)->m_suffix.contains(QStringLiteral("\\tab ")));
    // Pagination reaches the two lists through these pointers, so they have to point to the body
    // boxes and not to the headings.
    EXPECT_EQ(r.m_pContentsBlock, r.SectionBox(CGenRepDoc::kRefContentsBody));
    EXPECT_EQ(r.m_pIndexBlock, r.SectionBox(CGenRepDoc::kRefIndexBody));
    CMyDC dc;
    r.Paginate(dc);
    EXPECT_TRUE(r.SectionBox(CGenRepDoc::kRefContentsHeading)->m_suffix.contains(QStringLiteral("\\tab ")))
        << qPrintable(r.SectionBox(CGenRepDoc::kRefContentsHeading)->m_suffix);
    EXPECT_TRUE(r.SectionBox(CGenRepDoc::kRefIndexHeading)->m_suffix.contains(QStringLiteral("Smith, Ann")));
    // The title page's texts were spread down the page.
    CRichBox* title = r.SectionBox(CGenRepDoc::kRefTitle);
    CRichBox* author = r.SectionBox(CGenRepDoc::kRefAuthor);
    EXPECT_GT(title->m_nYOnPage, 0);
    // The author's text starts below the end of the title, not merely below its top, so the two
    // cannot overlap.
    EXPECT_GT(author->m_nYOnPage, title->m_nYOnPage + title->m_nHeight);
}

} // namespace

// Picture captions (page-layout pictures): numbered in reading order.
namespace {

// A picture can hold several notes in its caption. The numbering has to count them all at the
// picture's place, so that the text after it continues with the right number.
TEST_F(SectionWritersTest, APicturesCaptionNotesAreNumberedWhereThePictureStands)
{
    // A block with a note, a picture whose caption holds two notes, a block
    // with a note: the caption's notes are the second and third.
    WriterWorld world(CGenDoc::kRtf);
    world.Section(CRepSection::kKeyPerson, QStringLiteral("Body"), 0);
    world.Body({}, QStringLiteral("Note A"));
    auto media = std::make_unique<CDrawMediaObj>();
    media->m_Caption = QStringLiteral("Farm{\\super\\chftn}{\\footnote \\chftn. Note B} mill"
                                      "{\\super\\chftn}{\\footnote \\chftn. Note C}");
    auto picture = std::make_unique<CPictureBox>(PageRect{0, 0, 200, 100}, nullptr, &world.report, PictureFrame());
    picture->m_nCaptionPosition = 3;
    picture->SetPicture(std::move(media), -1, true);
    auto* placed = static_cast<CPictureBox*>(world.report.AddObject(std::move(picture)));
    world.Body({}, QStringLiteral("Note D"));
    // A stale number is planted to show that numbering overwrites it and does not keep or add to
    // it.
    placed->m_nFirstFootnote = 7; // a number from an earlier numbering
    world.report.NumberNotesThroughReport();
    EXPECT_EQ(placed->m_nFirstFootnote, 2);
    // The first number is kept as an integer and the whole list as text, with a semicolon between
    // the numbers. Note A is 1, so the caption has 2 and 3.
    EXPECT_EQ(placed->m_Footnote2, QStringLiteral("2;3"));
    CRichBox* last = nullptr;
    for (CDrawObj* object : world.report.GetObjects()) {
        if (auto* box = dynamic_cast<CRichBox*>(object); box && box->m_text.contains(QStringLiteral("Note D")))
            last = box;
    }
    ASSERT_NE(last, nullptr);
    // One note before the picture and two in it, so this block starts at 4. Counting the picture
    // as a single note would give 3.
    EXPECT_EQ(last->m_nFootnoteStart, 4);
    // Numbering again gives the same numbers.
    world.report.NumberNotesThroughReport();
    EXPECT_EQ(placed->m_nFirstFootnote, 2);
    EXPECT_EQ(last->m_nFootnoteStart, 4);

    // Gathered as endnotes, the caption's notes stand between the blocks'.
    world.Section(CRepSection::kEndnotes, QStringLiteral("Notes"));
    world.report.WriteEndnotesSection();
    world.report.GatherEndnotes(true);
    // The gathered texts are joined in report order, so the rising positions below prove both the
    // numbers and the order of the notes.
    QString gathered;
    for (CDrawObj* object : world.report.GetObjects()) {
        if (auto* box = dynamic_cast<CRichBox*>(object); box && world.report.IsScreenOnly(box))
            gathered += box->m_text;
    }
    const qsizetype a = gathered.indexOf(QStringLiteral("1. Note A"));
    const qsizetype b = gathered.indexOf(QStringLiteral("2. Note B"));
    const qsizetype c = gathered.indexOf(QStringLiteral("3. Note C"));
    const qsizetype d = gathered.indexOf(QStringLiteral("4. Note D"));
    EXPECT_TRUE(a >= 0 && b > a && c > b && d > c) << gathered.toStdString();
}

} // namespace
