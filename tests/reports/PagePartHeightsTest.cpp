// Header and footer parts measured place by place: a part that differs from
// the one before it only in a run of plain text keeps its document with the
// run replaced. Every height must be the one a document read afresh
// measures, whichever way it was found.
#include "layout/RichTextFormatter.h"
#include "platform/LogFontEx.h"
#include "reports/PagePartHeights.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace {

const QString kProlog = QStringLiteral(
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
    "{\\colortbl;\\red0\\green0\\blue0;}\\plain\\f1\\fs20 ");

QString Document(const QString& body)
{
    return kProlog + body + QStringLiteral("\n\\par }");
}

// The height of the document read into a formatter of its own, in the font
// the process formatter shows texts without a font in (tests before may have
// set one).
int FreshHeight(const QString& document, int width)
{
    CRichTextFormatter fresh;
    if (const CLogFontEx* font = TheRichTextFormatter().RichTextFont())
        fresh.SetRichTextFont(*font);
    PageRect rect{0, 0, std::max(1, width), 0};
    fresh.DrawRichText(nullptr, document, 0, -1, &rect, CRichTextFormatter::kMeasure | CRichTextFormatter::kKeepWidth,
        0xFFFFFF);
    return std::max(0, rect.Height());
}

using Way = CPagePartHeights::Way;

struct Step {
    QString body;
    int width;
    Way way;
};

void ExpectSteps(const char* name, const std::vector<Step>& steps)
{
    CPagePartHeights heights;
    const int place = CPagePartHeights::Place(true, 1, true);
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const QString document = Document(step.body);
        SCOPED_TRACE(QStringLiteral("%1, step %2: %3").arg(QLatin1String(name)).arg(i).arg(step.body).toStdString());
        EXPECT_EQ(heights.Height(place, document, step.width), FreshHeight(document, step.width));
        EXPECT_EQ(heights.LastWay(), step.way);
    }
}

const QString kLongName = QStringLiteral(
    "Bartholomew Featherstonehaugh-Cholmondeley of Much Wenlock and Little Snoring in the County of Norfolk");

TEST(PagePartHeights, PageNumbersAndNamesReplaceTheRunAndMeasureAsReadAfresh)
{
    ExpectSteps("page numbers", {
        {QStringLiteral("\\pard\\qr Page 1"), 650, Way::Read},
        {QStringLiteral("\\pard\\qr Page 2"), 650, Way::Replaced},
        {QStringLiteral("\\pard\\qr Page 9"), 650, Way::Replaced},
        {QStringLiteral("\\pard\\qr Page 10"), 650, Way::Replaced},
        {QStringLiteral("\\pard\\qr Page 1000"), 650, Way::Replaced},
        {QStringLiteral("\\pard\\qr Page 1000"), 650, Way::Same}, // the same document again
        {QStringLiteral("\\pard\\qr Page 1000"), 400, Way::Read}, // again, at another width
    });
    // A narrow page: the long name wraps to several lines, and the short
    // names after it take one line again.
    ExpectSteps("names", {
        {QStringLiteral("\\pard\\qc {\\b Ann Carver}"), 150, Way::Read},
        {QStringLiteral("\\pard\\qc {\\b ") + kLongName + QStringLiteral("}"), 150, Way::Replaced},
        {QStringLiteral("\\pard\\qc {\\b Eli}"), 150, Way::Replaced},
        {QStringLiteral("\\pard\\qc {\\b ") + kLongName + QStringLiteral("}"), 400, Way::Replaced},
        {QStringLiteral("\\pard\\qc {\\b Jo}"), 400, Way::Replaced},
        {QStringLiteral("\\pard\\qc {\\b Jo}"), 90, Way::Read},
        {QStringLiteral("\\pard\\qc {\\b Sam\u00E9 \u0141ukasz \u4E2D\u6587}"), 90, Way::Replaced},
    });
    // The text a web page's header is measured as: its markup as letters.
    ExpectSteps("markup as letters", {
        {QStringLiteral("\\pard\\qc <p><FONT FACE=\"Arial\" SIZE=3><b>Arthur Nielsen</b></FONT>"), 650, Way::Read},
        {QStringLiteral("\\pard\\qc <p><FONT FACE=\"Arial\" SIZE=3><b>Eleanor Anne Clarke</b></FONT>"), 650,
            Way::Replaced},
        {QStringLiteral("\\pard\\qc <p><FONT FACE=\"Arial\" SIZE=3><b>") + kLongName + QStringLiteral("</b></FONT>"),
            650, Way::Replaced},
    });
    // A run measured before in the same pattern, at the same width, takes
    // the height it had.
    const QString longName = QStringLiteral("\\pard\\qc {\\b ") + kLongName + QStringLiteral("}");
    const QString shortName = QStringLiteral("\\pard\\qc {\\b Eli}");
    ExpectSteps("names again", {
        {longName, 150, Way::Read},
        {shortName, 150, Way::Replaced},
        {longName, 150, Way::Replaced},
        {shortName, 150, Way::Again},
        {longName, 150, Way::Same}, // the document kept for the place
        {longName, 400, Way::Read},
        {shortName, 400, Way::Replaced},
        {longName, 400, Way::Replaced},
        {shortName, 400, Way::Again},
        {shortName, 150, Way::Replaced},
        {longName, 150, Way::Replaced},
        {shortName, 150, Way::Again},
    });
    const std::vector<int> heights = {
        FreshHeight(Document(QStringLiteral("\\pard\\qc {\\b Ann}")), 150),
        FreshHeight(Document(QStringLiteral("\\pard\\qc {\\b ") + kLongName + QStringLiteral("}")), 150),
    };
    // The cases above do change the height.
    EXPECT_GT(heights[1], 2 * heights[0]);
}

TEST(PagePartHeights, NamesOfAWholeFileAreKeptAndPageNumbersAreNot)
{
    // A page number shows once a pagination: measured afresh when it comes
    // again, and never taking the room of the names.
    ExpectSteps("page numbers again", {
        {QStringLiteral("\\pard\\qr Page 7"), 650, Way::Read},
        {QStringLiteral("\\pard\\qr Page 8"), 650, Way::Replaced},
        {QStringLiteral("\\pard\\qr Page 9"), 650, Way::Replaced},
        {QStringLiteral("\\pard\\qr Page 8"), 650, Way::Replaced},
    });
    // The names of a report of everyone: thousands of them, the first ones
    // met again after all the others.
    CPagePartHeights heights;
    const int place = CPagePartHeights::Place(true, 1, true);
    const auto named = [](int i) {
        QString name;
        for (int rest = i; name.size() < 3; rest /= 26)
            name += QChar(u'a' + rest % 26);
        return Document(QStringLiteral("\\pard\\qc {\\b Person %1}").arg(name));
    };
    const int people = 6000;
    for (int i = 0; i < people; ++i)
        heights.Height(place, named(i), 650);
    // (The first is read whole: it makes the place's pattern.)
    for (const int i : {1, 2, people / 2}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(heights.Height(place, named(i), 650), FreshHeight(named(i), 650));
        EXPECT_EQ(heights.LastWay(), Way::Again);
    }
}

TEST(PagePartHeights, RunsTheReaderWouldReadOtherwiseAreReadWhole)
{
    ExpectSteps("digits after a control word without its space", {
        {QStringLiteral("\\pard\\fs20<p>Page"), 650, Way::Read},
        {QStringLiteral("\\pard\\fs20<p>Pages"), 650, Way::Replaced},
        // "\fs20" would take the digits: a far larger font.
        {QStringLiteral("\\pard\\fs2072 Pages"), 650, Way::Read},
        {QStringLiteral("\\pard\\fs20<p>Page"), 650, Way::Replaced},
        {QStringLiteral("\\pard\\fs20 x"), 650, Way::Read},
    });
    ExpectSteps("escapes and breaks in the run", {
        {QStringLiteral("\\pard Ann"), 650, Way::Read},
        {QStringLiteral("\\pard Ren\\'e9e"), 650, Way::Read},
        {QStringLiteral("\\pard Ann"), 650, Way::Replaced},
        {QStringLiteral("\\pard Ann\\line Bee"), 650, Way::Read},
        {QStringLiteral("\\pard Ann Bee"), 650, Way::Replaced},
        {QStringLiteral("\\pard Ann\u2028Bee"), 650, Way::Read},
        {QStringLiteral("\\pard Ann\u2029Bee"), 650, Way::Read},
        {QStringLiteral("\\pard Ann\tBee"), 650, Way::Read},
        {QStringLiteral("\\pard Cy"), 650, Way::Replaced},
    });
    ExpectSteps("an emptied run", {
        {QStringLiteral("\\pard\\qc {\\b Ann}"), 650, Way::Read},
        {QStringLiteral("\\pard\\qc {\\b Bee}"), 650, Way::Replaced},
        {QStringLiteral("\\pard\\qc {\\b }"), 650, Way::Read},
        {QStringLiteral("\\pard\\qc {\\b Cy}"), 650, Way::Replaced},
    });
    // Characters the reader skips or never shows.
    ExpectSteps("a run the reader does not show as it stands", {
        {QStringLiteral("\\pard {\\*\\hidden Ann}Shown"), 650, Way::Read},
        {QStringLiteral("\\pard {\\*\\hidden Bee}Shown"), 650, Way::Read},
        {QStringLiteral("\\pard \\u233 Ann"), 650, Way::Read},
        {QStringLiteral("\\pard \\u233 Bee"), 650, Way::Read},
        {QStringLiteral("\\pard \\'e Ann"), 650, Way::Read},
        {QStringLiteral("\\pard \\'e Bee"), 650, Way::Read},
        {QStringLiteral("\\pard \\'xAnn"), 650, Way::Read},
        {QStringLiteral("\\pard \\'xBee"), 650, Way::Read},
        // Two hex digits after the escape make it a character.
        {QStringLiteral("\\pard \\'e9Bee"), 650, Way::Read},
        {QStringLiteral("\\pard \\,Ann"), 650, Way::Read},
        {QStringLiteral("\\pard \\,<Bee>"), 650, Way::Replaced},
        {QStringLiteral("\\pard \\,123"), 650, Way::Read},
    });
    // Text that already holds the character the probe stands in with.
    ExpectSteps("the probe's marker in the text", {
        {QStringLiteral("\\pard \uE000 {\\b Ann}"), 650, Way::Read},
        {QStringLiteral("\\pard \uE000 {\\b Bee}"), 650, Way::Read},
        {QStringLiteral("\\pard {\\b Ann}"), 650, Way::Read},
        {QStringLiteral("\\pard {\\b B\uE000}"), 650, Way::Read},
    });
    // The marker shown is the text's own while the run is hidden.
    ExpectSteps("the probe's marker before a hidden run", {
        {QStringLiteral("\\pard \uE000{\\*\\hidden Ann}"), 90, Way::Read},
        {QStringLiteral("\\pard \uE000{\\*\\hidden ") + kLongName + QStringLiteral("}"), 90, Way::Read},
    });
}

TEST(PagePartHeights, PlacesKeepTheirOwnRunsAndOutliveTheFormattersKeptTexts)
{
    CPagePartHeights heights;
    const auto body = [](int place, int page) {
        return Document(QStringLiteral("\\pard\\qc {\\b Place %1} page %2").arg(place).arg(page));
    };
    for (int page = 1; page <= 3; ++page) {
        // More places than the formatter keeps texts: each place's document
        // is let go before the place comes round again.
        for (int place = 0; place < CPagePartHeights::kPlaces; ++place) {
            const QString document = body(place, page);
            SCOPED_TRACE(document.toStdString());
            EXPECT_EQ(heights.Height(place, document, 120), FreshHeight(document, 120));
            EXPECT_EQ(heights.LastWay(), page == 1 ? Way::Read : Way::Replaced);
        }
    }
    // A place out of range is measured as read.
    const QString document = body(99, 1);
    EXPECT_EQ(heights.Height(CPagePartHeights::kPlaces, document, 120), FreshHeight(document, 120));
    EXPECT_EQ(heights.LastWay(), Way::Read);
}

} // namespace

namespace {

TEST(PagePartHeights, PartsFollowTheFontTheProcessFormatterShowsTextsIn)
{
    CRichTextFormatter& process = TheRichTextFormatter();
    std::unique_ptr<CLogFontEx> before;
    if (process.RichTextFont())
        before = std::make_unique<CLogFontEx>(*process.RichTextFont());
    CPagePartHeights heights;
    const int place = CPagePartHeights::Place(false, 2, false);
    // Texts without an RTF head are shown in that font.
    std::vector<int> measured;
    // The runs measured in the first font come again first in the second.
    for (const int size : {-100, -300}) {
        CLogFontEx font;
        font.lfHeight = size;
        process.SetRichTextFont(font);
        const QStringList texts = size == -100
            ? QStringList{QStringLiteral("Page 1"), QStringLiteral("Page 2"), QStringLiteral("Page 3")}
            : QStringList{QStringLiteral("Page 2"), QStringLiteral("Page 3"), QStringLiteral("Page 1")};
        for (const QString& text : texts) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(text).arg(size).toStdString());
            measured.push_back(heights.Height(place, text, 650));
            EXPECT_EQ(measured.back(), FreshHeight(text, 650));
        }
    }
    EXPECT_LT(measured.front(), measured.back());
    if (before)
        process.SetRichTextFont(*before);
}

} // namespace
