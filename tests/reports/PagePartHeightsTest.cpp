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
        {QStringLiteral("\\pard\\qr Page 2"), 650, Way::Same}, // the same document again
        // One line in the font measured: no layout.
        {QStringLiteral("\\pard\\qr Page 9"), 650, Way::OneLine},
        {QStringLiteral("\\pard\\qr Page 10"), 650, Way::OneLine},
        {QStringLiteral("\\pard\\qr Page 1000"), 650, Way::OneLine},
        {QStringLiteral("\\pard\\qr Page 1000"), 400, Way::Replaced}, // again, at another width
        {QStringLiteral("\\pard\\qr Page 1000"), 400, Way::Same},
        {QStringLiteral("\\pard\\qr Page 1001"), 400, Way::OneLine},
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
        {QStringLiteral("\\pard\\qr Page 9"), 650, Way::OneLine},
        {QStringLiteral("\\pard\\qr Page 8"), 650, Way::Same}, // still the place's document
        {QStringLiteral("\\pard\\qr \u0398 Page 9"), 650, Way::Replaced}, // Greek: laid out
        {QStringLiteral("\\pard\\qr \u0398 Page 8"), 650, Way::Replaced}, // and not kept
    });
    // The names of a report of everyone: thousands of them, the first ones
    // met again after all the others. (Greek names: they are laid out.)
    CPagePartHeights heights;
    const int place = CPagePartHeights::Place(true, 1, true);
    const auto named = [](int i) {
        QString name;
        for (int rest = i; name.size() < 3; rest /= 24)
            name += QChar(u'\u03B1' + rest % 24);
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
            EXPECT_EQ(heights.LastWay(), page == 1 ? Way::Read : page == 2 ? Way::Replaced : Way::OneLine);
        }
    }
    // A place out of range is measured as read.
    const QString document = body(99, 1);
    EXPECT_EQ(heights.Height(CPagePartHeights::kPlaces, document, 120), FreshHeight(document, 120));
    EXPECT_EQ(heights.LastWay(), Way::Read);
}

// A pattern's layout learnt once answers the runs after it without a
// layout where it proves their height, and leaves the rest to the layout.
// Each table is one place: its first two runs make the pattern and measure
// it; every run after is compared with a document read afresh.
struct Probe {
    QString run;
    bool oneLine; // answered without a layout
};

const QString kWideProlog = QStringLiteral(
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}{\\f2 Courier New;}{\\f3 Nowhere Sans;}}"
    "{\\colortbl;\\red0\\green0\\blue0;}\\plain\\f1\\fs20 ");

QString WideDocument(const QString& pattern, const QString& run)
{
    return kWideProlog + pattern.arg(run) + QStringLiteral("\n\\par }");
}

void ExpectProbes(const char* name, const QString& pattern, int width, const std::vector<Probe>& probes,
    const QStringList& first = {QStringLiteral("Ann Carver"), QStringLiteral("Eli Bowes")})
{
    CPagePartHeights heights;
    const int place = CPagePartHeights::Place(false, 2, true);
    for (const QString& run : first)
        heights.Height(place, WideDocument(pattern, run), width);
    for (const Probe& probe : probes) {
        const QString document = WideDocument(pattern, probe.run);
        SCOPED_TRACE(QStringLiteral("%1: %2").arg(QLatin1String(name), probe.run).toStdString());
        EXPECT_EQ(heights.Height(place, document, width), FreshHeight(document, width));
        EXPECT_EQ(heights.LastWay() == Way::OneLine, probe.oneLine);
    }
}

// Letters of the Latin script that the Liberation faces lack and DejaVu Sans,
// the face every test falls back to, has: a taller line.
const QString kLackedLetters = QStringLiteral("\uA733\u1EFA");
const QString kLargeName = QStringLiteral("\\pard\\qc {\\f0\\fs120\\b %1}");

TEST(PagePartHeights, OneLineRunsTakeTheirHeightWithoutALayoutWhereTheirFontsProveIt)
{
    const QString longName = QStringLiteral("Bartholomew Featherstonehaugh-Cholmondeley of Much Wenlock");
    ExpectProbes("a bold name, centred", QStringLiteral("\\pard\\qc {\\f0\\fs24\\b %1}"), 650, {
        {QStringLiteral("Kate\u0159ina Hill"), true},
        {QStringLiteral("Zo\u00EB O'Brien-Smith, Jr."), true},
        {QStringLiteral("Zoe\u0308 \u00C5berg"), true}, // a combining mark
        {longName, true},
        {QStringLiteral("\u03A3\u03C9\u03BA\u03C1\u03AC\u03C4\u03B7\u03C2"), false}, // Greek
        {QStringLiteral("\u0418\u0432\u0430\u043D"), false}, // Cyrillic
        {QStringLiteral("\u4E2D\u6587 Li"), false},
        {QStringLiteral("Ann\u00ADMarie"), false}, // a soft hyphen
        {QStringLiteral("Ann \u2764"), false},     // a symbol
        {QStringLiteral("\U0001D400nn"), false},    // beyond the first plane
        {QStringLiteral("Jo"), true},
    });
    // A narrow cell: a name that wraps is laid out, and so is one that fits
    // with too little room to spare for the advances to prove it.
    ExpectProbes("a narrow cell", QStringLiteral("\\pard\\qr {\\f0\\fs24 %1}"), 150, {
        {QStringLiteral("Jo Hill"), true},
        {longName, false},
        {QStringLiteral("Bartholomews"), true},
        {QStringLiteral("Bartholomew Bow"), false},   // one line, but close to the edge
        {QStringLiteral("Bartholomew Bowes"), false}, // two lines
        {QStringLiteral("Eli"), true},
    });
    // Parts in several fonts and sizes: the run's own font decides, the
    // rest keeps its room.
    ExpectProbes("several fonts", QStringLiteral("\\pard\\qr {\\f1\\fs40 Printed by}{\\f2\\fs16\\i  %1}"), 650, {
        {QStringLiteral("Page 12"), true},
        {QStringLiteral("Page 1234567"), true},
        {kLackedLetters, false},
        {QStringLiteral("Page 8"), true},
    });
    // Letters the first font lacks are drawn in the fallback face, whose
    // line is taller in a large size.
    ExpectProbes("a large name", kLargeName, 650, {
        {QStringLiteral("Ann"), true},
        {QStringLiteral("Ann") + kLackedLetters, false},
        {QStringLiteral("Jo"), true},
    });
    // A run measured with a letter from another face proves nothing of the
    // runs without one: the next run measured does.
    ExpectProbes("a run measured in two faces", kLargeName, 650,
        {
            {QStringLiteral("Jo"), false},
            {QStringLiteral("Bo"), true},
        },
        {QStringLiteral("Ann"), QStringLiteral("Ann") + kLackedLetters});
    // The rest of the paragraph may take its letters from another face: it
    // stays as it is.
    ExpectProbes("the rest drawn in another face",
        QStringLiteral("\\pard {\\f0\\fs120 ") + kLackedLetters + QStringLiteral("}{\\f0\\fs120  %1}"), 650, {
            {QStringLiteral("Jo"), true},
            {QStringLiteral("Ann"), true},
        });
    // A face the machine lacks stands as the fallback face, which has them.
    ExpectProbes("a run in a face the machine lacks", QStringLiteral("\\pard {\\f3\\fs120 %1}"), 650, {
        {QStringLiteral("Page 12"), true},
        {kLackedLetters, true},
    });
}

TEST(PagePartHeights, PatternsTheirFontsCannotProveAreAlwaysLaidOut)
{
    const std::vector<Probe> names = {
        {QStringLiteral("Kate\u0159ina Hill"), false},
        {QStringLiteral("Jo"), false},
    };
    // Tabs move what follows them by the run's width.
    ExpectProbes("a tab after the run", QStringLiteral("\\pard\\tx1440\\tqr\\tx8000 {\\f0 %1}\\tab Page 1"), 650, names);
    ExpectProbes("a tab before the run", QStringLiteral("\\pard\\tqc\\tx4000 Printed\\tab {\\f0 %1}"), 650, names);
    // Raised or capitalised runs are drawn in fonts of their own.
    ExpectProbes("a raised run", QStringLiteral("\\pard {\\f0\\super %1}"), 650, names);
    ExpectProbes("small capitals", QStringLiteral("\\pard {\\f0\\scaps %1}"), 650, names);
    ExpectProbes("capitals", QStringLiteral("\\pard {\\f0\\caps %1}"), 650, names);
    // A name that wraps when the place learns: nothing is proved.
    ExpectProbes("a wrapped pattern", QStringLiteral("\\pard {\\f0 %1 of the Parish of Saint Mary the Virgin}"), 150, names);
    // A page field filled in, in a paragraph of two lines: only the run's
    // paragraph need stay one line.
    ExpectProbes("two paragraphs", QStringLiteral("\\pard\\qc {\\f0 Printed by Tamrix}\\par\\pard\\qr {\\f0   Page %1}"),
        650, {
            {QStringLiteral("17"), true},
            {QStringLiteral("9999"), true},
        });
}

TEST(PagePartHeights, TheFontsOfTheRunDecideItsHeight)
{
    // The cases above matter: a letter from the fallback face makes a taller
    // line, and a name that wraps makes more lines.
    const int plain = FreshHeight(WideDocument(kLargeName, QStringLiteral("Ann")), 650);
    EXPECT_GT(FreshHeight(WideDocument(kLargeName, QStringLiteral("Ann") + kLackedLetters), 650), plain);
    const QString name = QStringLiteral("\\pard\\qr {\\f0\\fs24 %1}");
    EXPECT_GT(FreshHeight(WideDocument(name, QStringLiteral("Bartholomew Bowes")), 150),
        FreshHeight(WideDocument(name, QStringLiteral("Bartholomew Bow")), 150));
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

// Parts given as the report's head and a body of their own: the head is
// kept by identity, another text of the same characters is the same head,
// and a head of other characters is never taken for the kept one.
TEST(PagePartHeights, HeadAndBodyPartsMeasureAsTheirWholeDocumentReadAfresh)
{
    const QString& head = kProlog;
    const QString sameText(head.constData(), head.size()); // other data, same characters
    const QString larger = QString(kProlog).replace(QStringLiteral("\\fs20"), QStringLiteral("\\fs40"));
    ASSERT_NE(sameText.constData(), head.constData());
    const QString page3 = QStringLiteral("\\pard\\qr Page 3\n\\par }");
    // The larger head does change the height.
    ASSERT_GT(FreshHeight(larger + page3, 650), FreshHeight(head + page3, 650));
    struct Step {
        const QString* head;
        const char* page;
        Way way;
    } steps[] = {
        {&head, "1", Way::Read},
        {&head, "2", Way::Replaced},
        {&sameText, "2", Way::Same},
        {&head, "2", Way::Same},
        {&sameText, "3", Way::OneLine},
        {&larger, "3", Way::Read},
        {&larger, "4", Way::Replaced},
        {&larger, "5", Way::OneLine},
        {&head, "5", Way::Read},
        {&head, "6", Way::Replaced},
    };
    CPagePartHeights heights;
    const int place = CPagePartHeights::Place(false, 2, true);
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(i);
        const QString body = QStringLiteral("\\pard\\qr Page %1\n\\par }").arg(QLatin1String(step.page));
        EXPECT_EQ(heights.Height(place, *step.head, body, 650), FreshHeight(*step.head + body, 650));
        EXPECT_EQ(heights.LastWay(), step.way);
    }
}

// A page number of more digits that no longer fits the line it had is laid
// out again, whichever way the numbers before it were found.
TEST(PagePartHeights, APageNumberOfMoreDigitsThatWrapsIsMeasuredAgain)
{
    const auto body = [](int page) { return QStringLiteral("\\pard\\qr Page %1\n\\par }").arg(page); };
    int width = 20;
    while (width < 400 && FreshHeight(kProlog + body(100), width) == FreshHeight(kProlog + body(99), width))
        ++width;
    ASSERT_LT(width, 400);
    ASSERT_LT(FreshHeight(kProlog + body(99), width), FreshHeight(kProlog + body(100), width));
    CPagePartHeights heights;
    const int place = CPagePartHeights::Place(false, 2, false);
    for (int page = 95; page <= 102; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(heights.Height(place, kProlog, body(page), width), FreshHeight(kProlog + body(page), width));
    }
}

} // namespace
