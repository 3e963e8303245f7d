// Boxes measured ahead on worker threads: a measurement made by a worker's
// formatter and adopted by another gives what measuring there would have
// given, then and for everything asked of the text afterwards; the measurer
// hands over only measurements of the very text a box measures, keeps to
// its window, and boxes flowed with it take the same pages, pieces and
// sizes as boxes flowed without it.
#include "FlowPaginator.h"
#include "support/ThreadNice.h"

#include "layout/FlowPage.h"
#include "layout/GenDoc.h"
#include "layout/MyDC.h"
#include "layout/ReportState.h"
#include "layout/RichBox.h"
#include "layout/RichBoxMeasurer.h"
#include "layout/RichTextFormatter.h"
#include "platform/ThreadPriority.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QMap>
#include <QImage>
#include <QPainter>
#include <QThread>

#include <chrono>
#include <memory>
#include <thread>

#include <unistd.h>

namespace {

const QString kAheadHeader = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\\plain\\f0\\fs20 ");

QString AheadRtf(const QString& body)
{
    return kAheadHeader + body + QStringLiteral("\n\\par }");
}

QString AheadWords(int first, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("lorem%1 ").arg((first * 7 + i) % 13);
    return text;
}

// A worker's measurement, made on a thread of its own with a formatter of
// its own on the device the calling thread measures on.
CRichTextFormatter::Measured MeasuredOnAWorker(const QString& text, int start, int width, unsigned flags)
{
    CRichTextFormatter::Measured measured;
    QPaintDevice* const device = CRichTextFormatter::ReferenceDevice();
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        CRichTextFormatter::PinThreadDevice(device);
        {
            CRichTextFormatter formatter;
            measured = formatter.MeasureToHandOver(text, start, width, flags);
        }
        CRichTextFormatter::PinThreadDevice(nullptr);
    }));
    worker->start();
    worker->wait();
    return measured;
}

QImage DrawnAhead(CRichTextFormatter& formatter, const QString& text, int width)
{
    QImage image(500, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CMyDC dc;
    dc.Prepare(&painter);
    PageRect box{0, 0, width, 250};
    formatter.DrawRichText(&dc, text, 0, -1, &box, CRichTextFormatter::kKeepBottom, 0xFFFFFF);
    painter.end();
    return image;
}

// What a formatter answers about a text after measuring it: pieces at
// several widths and heights, line starts, superscripts, a search and a
// drawing.
struct Answers {
    QList<int> ends;
    QList<PageRect> rects;
    QList<int> starts;
    QList<int> superscripts;
    int characters = 0;
    int found = 0;
    QImage drawing;
    bool operator==(const Answers&) const = default;
};

Answers AskAfterwards(CRichTextFormatter& formatter, const QString& text, int width)
{
    Answers answers;
    for (const int w : {width, std::max(1, width / 2), 300}) {
        for (const int h : {40, 1000}) {
            for (const int from : {0, 3}) {
                PageRect rect{0, 0, w, h};
                answers.ends.append(formatter.MeasureRichText(text, from, -1, &rect));
                answers.rects.append(rect);
            }
        }
    }
    formatter.GetRichTextLineStarts(text, width, 0, &answers.starts);
    for (const CRichTextFormatter::Run& run : formatter.SuperscriptRuns(text))
        answers.superscripts.append(run.position);
    answers.characters = formatter.CharacterCount(text);
    answers.found = formatter.FindRichText(text, 0, -1, QStringLiteral("lorem5"));
    answers.drawing = DrawnAhead(formatter, text, width);
    return answers;
}

TEST(RichBoxMeasurerTest, AnAdoptedMeasurementAnswersAsMeasuringHereWould)
{
    struct Case {
        const char* name;
        QString body;
        int start;
        int width;
        unsigned flags;
    };
    const unsigned keep = CRichTextFormatter::kKeepWidth;
    const Case cases[] = {
        {"one word, narrowed", QStringLiteral("Word"), 0, 650, 0},
        {"one line, kept", QStringLiteral("One short line"), 0, 650, keep},
        {"many lines, narrowed", AheadWords(1, 80), 0, 650, 0},
        {"two paragraphs", AheadWords(2, 30) + QStringLiteral("\\par ") + AheadWords(3, 12), 0, 400, 0},
        {"from a later character", AheadWords(4, 40), 5, 650, 0},
        {"superscript marks", AheadWords(5, 20) + QStringLiteral("{\\super 1} ") + AheadWords(6, 10), 0, 650, 0},
        {"a tab", QStringLiteral("Name\\tab ") + AheadWords(7, 30), 0, 650, 0},
        {"lines of two heights", QStringLiteral("{\\fs40 Big words} ") + AheadWords(8, 40), 0, 500, 0},
        {"no width given", AheadWords(9, 50), 0, 0, 0},
        {"a word wider than the width", QStringLiteral("Supercalifragilistic tiny"), 0, 30, 0},
        {"nothing but the paragraph mark", QString(), 0, 650, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = AheadRtf(c.body);
        const unsigned flags = CRichTextFormatter::kMeasure | c.flags;

        CRichTextFormatter here;
        PageRect plain{0, 0, c.width, 0};
        const int plainEnd = here.DrawRichText(nullptr, text, c.start, -1, &plain, flags, 0xFFFFFF);
        const int plainAverage = here.AverageLineHeight();

        CRichTextFormatter::Measured measured = MeasuredOnAWorker(text, c.start, c.width, flags);
        EXPECT_GE(measured.lineWidth, 0) << "the lines of the width asked are handed over";
        CRichTextFormatter adopting;
        PageRect adopted{0, 0, c.width, 0};
        const int adoptedEnd = adopting.MeasureAdopting(text, c.start, &adopted, flags, &measured);
        EXPECT_EQ(adoptedEnd, plainEnd);
        EXPECT_EQ(adopted, plain);
        EXPECT_EQ(adopting.AverageLineHeight(), plainAverage);

        // Each question also asked first of a text only adopted: what needs
        // the document reads it then.
        const int width = c.width < 1 ? 500 : c.width;
        const CRichTextFormatter::Measured kept = MeasuredOnAWorker(text, c.start, c.width, flags);
        const auto adoptedAfresh = [&] {
            auto formatter = std::make_unique<CRichTextFormatter>();
            CRichTextFormatter::Measured copy = kept;
            PageRect rect{0, 0, c.width, 0};
            formatter->MeasureAdopting(text, c.start, &rect, flags, &copy);
            return formatter;
        };
        CRichTextFormatter fresh;
        EXPECT_EQ(adoptedAfresh()->FindRichText(text, 0, -1, QStringLiteral("lorem5")),
            fresh.FindRichText(text, 0, -1, QStringLiteral("lorem5")));
        EXPECT_EQ(adoptedAfresh()->SuperscriptRuns(text).size(), fresh.SuperscriptRuns(text).size());
        EXPECT_TRUE(DrawnAhead(*adoptedAfresh(), text, width) == DrawnAhead(fresh, text, width));
        PageRect half{0, 0, std::max(1, width / 2), 1000}, halfHere = half;
        EXPECT_EQ(adoptedAfresh()->MeasureRichText(text, 0, -1, &half), fresh.MeasureRichText(text, 0, -1, &halfHere));
        EXPECT_EQ(half, halfHere);

        const Answers expected = AskAfterwards(here, text, width);
        const Answers got = AskAfterwards(adopting, text, width);
        EXPECT_EQ(got.ends, expected.ends);
        EXPECT_EQ(got.rects, expected.rects);
        EXPECT_EQ(got.starts, expected.starts);
        EXPECT_EQ(got.superscripts, expected.superscripts);
        EXPECT_EQ(got.characters, expected.characters);
        EXPECT_EQ(got.found, expected.found);
        EXPECT_TRUE(got.drawing == expected.drawing) << "the drawing reads the text when it needs it";
    }
}

// A measurement of another text, start, width or flags is not taken: the
// text is measured here (the false numbers planted in it never show).
TEST(RichBoxMeasurerTest, AMeasurementOfAnythingElseIsNotAdopted)
{
    const QString text = AheadRtf(AheadWords(3, 60));
    const unsigned flags = CRichTextFormatter::kMeasure;
    CRichTextFormatter here;
    PageRect plain{0, 0, 600, 0};
    const int plainEnd = here.DrawRichText(nullptr, text, 0, -1, &plain, flags, 0xFFFFFF);

    struct Case {
        const char* name;
        QString text;
        int start, width;
        unsigned flags;
    };
    const Case cases[] = {
        {"another text", AheadRtf(AheadWords(4, 60)), 0, 600, flags},
        {"another start", text, 2, 600, flags},
        {"another width", text, 0, 601, flags},
        {"other flags", text, 0, 600, flags | CRichTextFormatter::kKeepWidth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRichTextFormatter::Measured measured = MeasuredOnAWorker(c.text, c.start, c.width, c.flags);
        measured.end = 12345;
        measured.height = 54321;
        CRichTextFormatter adopting;
        PageRect rect{0, 0, 600, 0};
        EXPECT_EQ(adopting.MeasureAdopting(text, 0, &rect, flags, &measured), plainEnd);
        EXPECT_EQ(rect, plain);
    }
    // ... nor one made on another device.
    CRichTextFormatter::Measured measured = MeasuredOnAWorker(text, 0, 600, flags);
    measured.device = nullptr;
    measured.end = 12345;
    CRichTextFormatter adopting;
    PageRect rect{0, 0, 600, 0};
    EXPECT_EQ(adopting.MeasureAdopting(text, 0, &rect, flags, &measured), plainEnd);
}

TEST(RichBoxMeasurerTest, ATextLoadedHereAlreadyAdoptsTheMeasurementAndPlacesAsBefore)
{
    // A text read here before (an earlier pass) is not measured a second
    // time: the measurement made ahead is taken, the end marked so that
    // taking it shows, and its lines still place pieces as measuring here
    // places them.
    const QString text = AheadRtf(AheadWords(3, 60));
    const unsigned flags = CRichTextFormatter::kMeasure;
    CRichTextFormatter here;
    PageRect plain{0, 0, 600, 0};
    const int plainEnd = here.DrawRichText(nullptr, text, 0, -1, &plain, flags, 0xFFFFFF);
    CRichTextFormatter::Measured measured = MeasuredOnAWorker(text, 0, 600, flags);
    measured.end = 12345;
    CRichTextFormatter loaded;
    EXPECT_EQ(loaded.CharacterCount(text), plainEnd);
    PageRect again{0, 0, 600, 0};
    EXPECT_EQ(loaded.MeasureAdopting(text, 0, &again, flags, &measured), 12345);
    EXPECT_EQ(again, plain);
    for (const int width : {600, 380}) {
        SCOPED_TRACE(width);
        PageRect piece{0, 0, width, 120}, expected{0, 0, width, 120};
        EXPECT_EQ(loaded.MeasureRichText(text, 0, -1, &piece), here.MeasureRichText(text, 0, -1, &expected));
        EXPECT_EQ(piece, expected);
    }
}

class AheadReportDoc : public CGenDoc, public CReportState
{
};

CRichBox* AddAheadBox(CGenDoc& doc, const QString& text)
{
    auto owned = std::make_unique<CRichBox>(nullptr, &doc);
    owned->m_text = text;
    owned->m_nWidth = 650;
    return static_cast<CRichBox*>(doc.AddObject(std::move(owned)));
}

// A report of boxes of words, each written with the report's document text
// in front.
struct AheadBoxes {
    AheadBoxes(int count, int words)
    {
        doc.m_DocText = kAheadHeader;
        for (int i = 0; i < count; ++i)
            AddAheadBox(doc, AheadWords(i, words));
    }
    CRichBox* box(int i) const { return static_cast<CRichBox*>(doc.GetObjects()[i]); }
    AheadReportDoc doc;
};

// Queues the box as the report hands it over once written.
bool QueueAsWritten(CRichBoxMeasurer& measurer, CRichBox* box)
{
    QString head, tail;
    int start = 0, width = 0;
    unsigned flags = 0;
    return box->MeasureRequestOnceNumbered(box->m_text, kAheadHeader, &head, &tail, &start, &width, &flags)
        && measurer.QueueWritten(box, head, box->m_text, tail, start, width, flags);
}

struct AheadFlow {
    AheadReportDoc doc;
    CFlowPage page;
    CMyDC dc;
    AheadFlow()
    {
        doc.m_DocText = kAheadHeader;
        page.documentText = kAheadHeader;
    }
};

// A report's worth of boxes: short and long ones, one over pages, one in
// columns, one hidden, one empty, one with footnotes, one of fixed width.
void FillReport(CGenDoc& doc)
{
    for (int i = 0; i < 30; ++i)
        AddAheadBox(doc, AheadWords(i, 5 + (i * 37) % 90));
    AddAheadBox(doc, AheadWords(40, 1500));
    CRichBox* columns = AddAheadBox(doc, AheadWords(41, 400));
    columns->m_nColumns = 2;
    columns->m_nColumnWidth = 300;
    columns->m_nColumnSpacing = 50;
    AddAheadBox(doc, AheadWords(42, 20))->m_nFlags |= CDrawObj::kHidden;
    AddAheadBox(doc, QString());
    AddAheadBox(doc, AheadWords(43, 30) + QStringLiteral("{\\super\\chftn}{\\footnote\\pard\\plain {\\super\\chftn} A note.}"));
    AddAheadBox(doc, AheadWords(44, 30))->SetFrame(0, 400);
    for (int i = 0; i < 20; ++i)
        AddAheadBox(doc, AheadWords(50 + i, 3 + (i * 53) % 120) + QStringLiteral("\\par ") + AheadWords(i, 7));
}

struct Placed {
    QList<int> ends, pages;
    QList<PageRect> rects;
    int firstPage, pageCount, width, height, characters;
    bool operator==(const Placed&) const = default;
};

std::vector<Placed> PlacementOf(const CGenDoc& doc)
{
    std::vector<Placed> placed;
    for (CDrawObj* object : doc.GetObjects()) {
        const auto* box = dynamic_cast<const CRichBox*>(object);
        placed.push_back({box->m_pieceEnds, box->m_piecePages, box->m_pieceRects, box->m_nFirstPage,
            box->m_nPageCount, box->m_nWidth, box->m_nHeight, box->m_nCharCount});
    }
    return placed;
}

// The flow of FlowObjects with a measurer feeding the boxes ahead.
void FlowMeasuringAhead(AheadFlow& flow, CRichBoxMeasurer& measurer)
{
    const CRichBoxMeasurer::Scope scope(measurer);
    int number = 1;
    flow.page.BeginPage(number);
    const QList<CDrawObj*> objects = flow.doc.GetObjects();
    for (qsizetype i = 0; i < objects.size(); ++i) {
        objects[i]->m_nFirstPage = number;
        measurer.QueueAhead(objects, i);
        for (;;) {
            objects[i]->DrawOnPage(flow.dc, 1, 0, &flow.page);
            if (flow.page.flow != -1 && flow.page.flow != -2)
                break;
            flow.page.BeginPage(++number);
        }
    }
}

TEST(RichBoxMeasurerTest, BoxesMeasuredAheadArePlacedAsBoxesMeasuredInTurn)
{
    AheadFlow plain;
    FillReport(plain.doc);
    FlowObjects(plain.dc, plain.doc, plain.page);
    const std::vector<Placed> expected = PlacementOf(plain.doc);
    ASSERT_GT(expected[30].pageCount, 1) << "the long box goes over pages";

    for (const int workers : {0, 1, 3}) {
        for (const int window : {1, 4, 64}) {
            SCOPED_TRACE(testing::Message() << workers << " workers, window " << window);
            AheadFlow ahead;
            FillReport(ahead.doc);
            for (CDrawObj* object : ahead.doc.GetObjects())
                object->m_nHeight = 0;
            CRichBoxMeasurer measurer(workers, window);
            EXPECT_EQ(measurer.Workers(), workers);
            FlowMeasuringAhead(ahead, measurer);
            const std::vector<Placed> got = PlacementOf(ahead.doc);
            ASSERT_EQ(got.size(), expected.size());
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_TRUE(got[i] == expected[i]) << "box " << i;
        }
    }
}

// What a box would measure now, and nothing while measuring it would count
// its footnotes or it is not to be measured.
TEST(RichBoxMeasurerTest, ABoxAsksToBeMeasuredOnlyWhenItsTextIsKnown)
{
    AheadReportDoc doc;
    doc.m_DocText = kAheadHeader;
    CRichBox* plain = AddAheadBox(doc, AheadWords(1, 10));
    QString working;
    int start = -1, width = -1;
    unsigned flags = 0;
    ASSERT_TRUE(plain->MeasureRequest(&working, &start, &width, &flags));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(width, 650);
    EXPECT_EQ(flags, unsigned(CRichTextFormatter::kMeasure));
    EXPECT_EQ(plain->m_nFootnoteStart, 0) << "asking numbers nothing";
    EXPECT_EQ(working, plain->WorkingText());

    CRichBox* fixed = AddAheadBox(doc, AheadWords(2, 10));
    fixed->SetFrame(0, 420);
    ASSERT_TRUE(fixed->MeasureRequest(&working, &start, &width, &flags));
    EXPECT_EQ(width, 420);
    EXPECT_EQ(flags, unsigned(CRichTextFormatter::kMeasure | CRichTextFormatter::kKeepWidth));

    CRichBox* columns = AddAheadBox(doc, AheadWords(3, 10));
    columns->m_nColumns = 2;
    columns->m_nColumnWidth = 300;
    ASSERT_TRUE(columns->MeasureRequest(&working, &start, &width, &flags));
    EXPECT_EQ(width, 300);
    EXPECT_EQ(flags, unsigned(CRichTextFormatter::kMeasure | CRichTextFormatter::kKeepWidth));

    const QString noted = AheadWords(4, 10) + QStringLiteral("{\\super\\chftn}{\\footnote\\pard\\plain {\\super\\chftn} A note.}");
    doc.m_nRunningFootnote = 7;
    CRichBox* notes = AddAheadBox(doc, noted);
    EXPECT_FALSE(notes->MeasureRequest(&working, &start, &width, &flags)) << "its numbers are not given yet";
    EXPECT_EQ(notes->m_nFootnoteStart, 0);
    EXPECT_EQ(doc.m_nRunningFootnote, 7);
    notes->m_nFootnoteStart = 3;
    ASSERT_TRUE(notes->MeasureRequest(&working, &start, &width, &flags));
    EXPECT_TRUE(working.contains(QStringLiteral("{\\super 3}"))) << working.toStdString();
    EXPECT_EQ(working, notes->WorkingText());
    EXPECT_EQ(doc.m_nRunningFootnote, 7);

    // A report that frees its pages once written reads no flowing box's
    // narrowed width: the box asks to be measured at its own.
    class FreedReportDoc : public AheadReportDoc
    {
    public:
        bool KeepsPlacedObjects() const override { return false; }
    };
    FreedReportDoc freed;
    freed.m_DocText = kAheadHeader;
    CRichBox* written = AddAheadBox(freed, AheadWords(1, 10));
    ASSERT_TRUE(written->MeasureRequest(&working, &start, &width, &flags));
    EXPECT_EQ(width, 650);
    EXPECT_EQ(flags, unsigned(CRichTextFormatter::kMeasure | CRichTextFormatter::kKeepWidth));
    CRichBox* anchored = AddAheadBox(freed, AheadWords(1, 10));
    anchored->SetAnchor(2, 600);
    ASSERT_TRUE(anchored->MeasureRequest(&working, &start, &width, &flags));
    EXPECT_EQ(flags, unsigned(CRichTextFormatter::kMeasure)) << "lined up by its width";

    CRichBox* hidden = AddAheadBox(doc, AheadWords(5, 10));
    hidden->m_nFlags |= CDrawObj::kHidden;
    EXPECT_FALSE(hidden->MeasureRequest(&working, &start, &width, &flags));
    EXPECT_FALSE(AddAheadBox(doc, QString())->MeasureRequest(&working, &start, &width, &flags));
    CRichBox* measured = AddAheadBox(doc, AheadWords(6, 10));
    measured->m_nHeight = 40;
    EXPECT_FALSE(measured->MeasureRequest(&working, &start, &width, &flags)) << "already measured";
}

TEST(RichBoxMeasurerTest, TheWindowBoundsWhatIsQueuedAndPassedBoxesGo)
{
    AheadReportDoc doc;
    doc.m_DocText = kAheadHeader;
    for (int i = 0; i < 10; ++i)
        AddAheadBox(doc, AheadWords(i, 40));
    const QList<CDrawObj*> objects = doc.GetObjects();
    auto box = [&](int i) { return static_cast<CRichBox*>(objects[i]); };
    CRichBoxMeasurer measurer(2, 3);
    CRichTextFormatter::Measured measured;

    measurer.QueueAhead(objects, 0);
    measurer.Settle();
    EXPECT_FALSE(measurer.Take(box(3), &measured)) << "beyond the window";
    ASSERT_TRUE(measurer.Take(box(1), &measured));
    EXPECT_EQ(measured.text, box(1)->WorkingText());
    EXPECT_GT(measured.end, 0);
    EXPECT_FALSE(measurer.Take(box(1), &measured)) << "taken once";

    // Box 1 taken: the walk at box 2 drops box 0 and fills the window again.
    measurer.QueueAhead(objects, 2);
    measurer.Settle();
    EXPECT_FALSE(measurer.Take(box(0), &measured)) << "passed";
    EXPECT_FALSE(measurer.Take(box(5), &measured)) << "beyond the window";
    for (const int i : {2, 3, 4}) {
        ASSERT_TRUE(measurer.Take(box(i), &measured)) << i;
        EXPECT_EQ(measured.text, box(i)->WorkingText());
    }
    // A box changed after it was queued is measured afresh where it is
    // placed: its handed-over measurement is of the old text.
    measurer.QueueAhead(objects, 5);
    measurer.Settle();
    box(5)->m_text = AheadWords(77, 5);
    ASSERT_TRUE(measurer.Take(box(5), &measured));
    EXPECT_NE(measured.text, box(5)->WorkingText());
    CRichTextFormatter formatter;
    PageRect plain{0, 0, 650, 0};
    const int plainEnd = formatter.DrawRichText(nullptr, box(5)->WorkingText(), 0, -1, &plain,
        CRichTextFormatter::kMeasure, 0xFFFFFF);
    PageRect adopted{0, 0, 650, 0};
    CRichTextFormatter adopting;
    EXPECT_EQ(adopting.MeasureAdopting(box(5)->WorkingText(), 0, &adopted, CRichTextFormatter::kMeasure, &measured),
        plainEnd);
    EXPECT_EQ(adopted, plain);

    // With more than half the window left (boxes 6 and 7), nothing more is
    // queued; at half (box 7) the window fills up again (8, 9).
    measurer.QueueAhead(objects, 6);
    measurer.Settle();
    EXPECT_FALSE(measurer.Take(box(8), &measured)) << "the window is more than half full";
    ASSERT_TRUE(measurer.Take(box(6), &measured));
    measurer.QueueAhead(objects, 7);
    measurer.Settle();
    for (const int i : {7, 8, 9})
        EXPECT_TRUE(measurer.Take(box(i), &measured)) << i;
}

// Boxes queued as the report writes them, before their notes are numbered:
// each with the text it will measure once numbered from the number its
// notes will start at. The walk takes such a measurement when the box asks
// for just that text then, and measures a box changed since afresh.
TEST(RichBoxMeasurerTest, BoxesQueuedAsWrittenAreTakenWhileTheyAskForWhatWasQueued)
{
    AheadReportDoc doc;
    doc.m_DocText = kAheadHeader;
    const QString note = QStringLiteral("{\\super\\chftn}{\\footnote\\pard\\plain {\\super\\chftn} A note.}");
    for (int i = 0; i < 6; ++i)
        AddAheadBox(doc, AheadWords(i, 30) + (i == 2 || i == 3 ? note + note : QString()));
    const QList<CDrawObj*> objects = doc.GetObjects();
    auto box = [&](int i) { return static_cast<CRichBox*>(objects[i]); };

    CRichBoxMeasurer measurer(2, 3, 4);
    int running = 4;
    std::vector<int> starts;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        starts.push_back(running);
        int next = 0;
        const QString numbered = box(i)->NumberedFrom(running, &next);
        EXPECT_EQ(next, running + (i == 2 || i == 3 ? 2 : 0)) << "two notes each in boxes 2 and 3";
        running = next;
        QString head, tail;
        int start = -1, width = -1;
        unsigned flags = 0;
        ASSERT_TRUE(box(i)->MeasureRequestOnceNumbered(numbered, kAheadHeader, &head, &tail, &start, &width, &flags));
        EXPECT_EQ(box(i)->m_nFootnoteStart, 0) << "nothing numbered";
        EXPECT_EQ(measurer.QueueWritten(box(i), head, numbered, tail, start, width, flags), i < 4)
            << "the written window holds 4";
        if (i == 0) {
            EXPECT_FALSE(measurer.QueueWritten(box(i), head, numbered, tail, start, width, flags)) << "queued once";
        }
    }
    measurer.Settle();
    // Box 1 changes after it was written; the pages number the notes.
    box(1)->m_text = AheadWords(91, 12);
    for (int i = 0; i < 6; ++i)
        box(i)->m_nFootnoteStart = starts[size_t(i)];
    EXPECT_TRUE(box(3)->WorkingText().contains(QStringLiteral("{\\super 6}{\\super 7}"))) << box(3)->WorkingText().toStdString();

    CRichTextFormatter::Measured measured;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        measurer.QueueAhead(objects, i);
        measurer.Settle();
        ASSERT_TRUE(measurer.Take(box(i), &measured));
        EXPECT_EQ(measured.text, box(i)->WorkingText());
        CRichTextFormatter formatter;
        PageRect plain{0, 0, 650, 0};
        EXPECT_EQ(measured.end, formatter.DrawRichText(nullptr, box(i)->WorkingText(), 0, -1, &plain,
                                    CRichTextFormatter::kMeasure, 0xFFFFFF));
        EXPECT_EQ(measured.height, plain.Height());
    }
    EXPECT_EQ(measurer.TakenCount(), 6);
    EXPECT_EQ(measurer.WrittenTakenCount(), 3) << "boxes 0, 2 and 3; box 1 changed, 4 and 5 were not queued written";
}

// A box queued as written in parts is taken only when the whole text it
// asks for is those parts joined: the same body behind another document
// text, or before another closing, or split elsewhere, is measured afresh.
TEST(RichBoxMeasurerTest, AWrittenBoxIsTakenOnlyForItsPartsJoined)
{
    AheadReportDoc doc;
    doc.m_DocText = kAheadHeader;
    for (int i = 0; i < 5; ++i)
        AddAheadBox(doc, AheadWords(i, 20));
    const QList<CDrawObj*> objects = doc.GetObjects();
    auto box = [&](int i) { return static_cast<CRichBox*>(objects[i]); };
    // Another document text of the same length.
    const QString otherHeader = QString(kAheadHeader).replace(QStringLiteral("Sans"), QStringLiteral("Sanz"));
    struct Case
    {
        const char* what;
        QString head, body, tail;
        bool taken;
    };
    const QString body = box(0)->m_text;
    QString head, tail;
    int start = 0, width = 0;
    unsigned flags = 0;
    ASSERT_TRUE(box(0)->MeasureRequestOnceNumbered(body, kAheadHeader, &head, &tail, &start, &width, &flags));
    EXPECT_EQ(head + body + tail, box(0)->WorkingText());
    const Case cases[] = {{"its own parts", head, body, tail, true},
        {"another document text", otherHeader, body, tail, false},
        {"another closing", head, body, QStringLiteral("}"), false},
        {"split elsewhere", head + body.left(3), body.mid(3), tail, true},
        {"a body one character short", head, body.chopped(1), tail, false}};
    CRichBoxMeasurer measurer(2, 8, 8);
    for (int i = 0; i < 5; ++i) {
        const Case& c = cases[i];
        // Each case on a box of its own with the first box's text.
        box(i)->m_text = body;
        EXPECT_TRUE(measurer.QueueWritten(box(i), c.head, c.body, c.tail, start, width, flags)) << c.what;
    }
    measurer.Settle();
    measurer.QueueAhead(objects, 0);
    measurer.Settle();
    CRichTextFormatter::Measured measured;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(measurer.Take(box(i), &measured)) << cases[i].what;
        EXPECT_EQ(measured.text, box(i)->WorkingText()) << cases[i].what;
    }
    EXPECT_EQ(measurer.WrittenTakenCount(), 2) << "its own parts, and the same text split elsewhere";
}

// Boxes handed over as written with their numberings for the workers to
// make are placed as boxes numbered and measured in turn: with the start
// foreseen, with a start foreseen wrongly, with a text changed after it
// was handed over (to one with as many notes), and with one that ends its
// own paragraph.
TEST(RichBoxMeasurerTest, BoxesNumberedByTheWorkersArePlacedAsBoxesNumberedInTurn)
{
    const QString note = QStringLiteral("{\\super\\chftn}{\\footnote\\pard\\plain {\\super\\chftn} A note.}");
    const auto fill = [&note](CGenDoc& doc) {
        for (int i = 0; i < 9; ++i)
            AddAheadBox(doc, AheadWords(i, 20 + 11 * i) + (i % 3 != 1 ? note + AheadWords(i + 20, 5) + note : QString()));
        // One ends its own paragraph, in a group its end closes.
        auto* last = static_cast<CRichBox*>(doc.GetObjects().last());
        last->m_text += QStringLiteral("{\\b closing\\par}");
        last->m_nFlags |= CRichBox::kEndsWithParagraph;
    };
    constexpr int kWronglyForeseen = 3, kChanged = 5;
    AheadFlow plain;
    fill(plain.doc);
    FlowObjects(plain.dc, plain.doc, plain.page);
    QStringList expectedTexts;
    for (CDrawObj* object : plain.doc.GetObjects())
        expectedTexts.append(static_cast<CRichBox*>(object)->WorkingText());
    const std::vector<Placed> expected = PlacementOf(plain.doc);

    // The walk comes to the boxes once the workers have numbered and
    // measured them, or while they wait for a worker still.
    for (const bool settled : {true, false}) {
        SCOPED_TRACE(settled ? "numbered first" : "still waiting");
        AheadFlow ahead;
        fill(ahead.doc);
        const QList<CDrawObj*> objects = ahead.doc.GetObjects();
        CRichBoxMeasurer measurer(2, 64, 64);
        // The workers wait idle before the boxes come: fewer than a batch,
        // they stay queued until the walk wakes a worker.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        int running = 1;
        for (int i = 0; i < int(objects.size()); ++i) {
            SCOPED_TRACE(i);
            auto* box = static_cast<CRichBox*>(objects[i]);
            const std::shared_ptr<RichBoxNumberingAhead> numbering =
                box->NumberingAhead(i == kWronglyForeseen ? running + 5 : running);
            EXPECT_EQ(numbering != nullptr, i % 3 != 1) << "only boxes with notes";
            QString head, tail;
            int start = 0, width = 0;
            unsigned flags = 0;
            const QString body = numbering ? QString() : box->m_text;
            ASSERT_TRUE(box->MeasureRequestOnceNumbered(body, kAheadHeader, &head, &tail, &start, &width, &flags));
            ASSERT_TRUE(measurer.QueueWritten(box, head, body, tail, start, width, flags, numbering));
            // Where pagination numbers its notes from.
            box->m_nFootnoteStart = running;
            running = box->FootnoteAfter(running);
        }
        EXPECT_EQ(running, 13) << "two notes in each of six boxes";
        if (settled)
            measurer.Settle();
        auto* changed = static_cast<CRichBox*>(objects[kChanged]);
        changed->m_text.replace(QStringLiteral("lorem"), QStringLiteral("ipsum"));
        auto* changedPlain = static_cast<CRichBox*>(plain.doc.GetObjects()[kChanged]);
        changedPlain->m_text.replace(QStringLiteral("lorem"), QStringLiteral("ipsum"));
        expectedTexts[kChanged] = changedPlain->WorkingText();

        FlowMeasuringAhead(ahead, measurer);
        for (qsizetype i = 0; i < objects.size(); ++i)
            EXPECT_EQ(static_cast<CRichBox*>(objects[i])->WorkingText(), expectedTexts[i]) << "box " << i;
        const std::vector<Placed> got = PlacementOf(ahead.doc);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            if (int(i) != kChanged) {
                EXPECT_TRUE(got[i] == expected[i]) << "box " << i;
            }
        }
        // A box the walk reaches still waiting for a worker is measured where
        // it is asked for.
        if (settled)
            EXPECT_EQ(measurer.WrittenTakenCount(), 7) << "all but the box foreseen wrongly and the box changed";
        else
            EXPECT_LE(measurer.WrittenTakenCount(), 7);
    }
}

// A box about to be measured takes the working text a worker measured for
// it only while the box's parts are the ones queued: then the text is the
// one the worker measured, not a copy, and the measurement is taken for it;
// a box changed after it was handed over, or never queued, joins its own.
TEST(RichBoxMeasurerTest, ABoxTakesTheTextMeasuredAheadOnlyForItsVeryParts)
{
    AheadReportDoc doc;
    doc.m_DocText = kAheadHeader;
    for (int i = 0; i < 6; ++i)
        AddAheadBox(doc, AheadWords(i, 20));
    const QList<CDrawObj*> objects = doc.GetObjects();
    auto box = [&](int i) { return static_cast<CRichBox*>(objects[i]); };
    struct Case
    {
        const char* what;
        bool queued;
        // What the box's parts are when it asks, against those queued.
        QString (*asked)(const QString& queued);
        bool taken;
    };
    const Case cases[] = {
        {"its own parts", true, [](const QString& q) { return q; }, true},
        {"an equal copy of its body", true, [](const QString& q) { return QString(q.constData(), q.size()); }, true},
        {"a body changed after it was handed over", true,
            [](const QString& q) {
                QString changed = q;
                changed.back() = changed.back() == u'a' ? u'b' : u'a';
                return changed;
            },
            false},
        {"a body one character longer", true, [](const QString& q) { return q + u' '; }, false},
        {"never queued", false, [](const QString& q) { return q; }, false},
    };
    CRichBoxMeasurer measurer(2, 8, 8);
    std::vector<QString> heads, tails;
    int start = 0, width = 0;
    unsigned flags = 0;
    for (int i = 0; i < 5; ++i) {
        QString head, tail;
        ASSERT_TRUE(box(i)->MeasureRequestOnceNumbered(box(i)->m_text, kAheadHeader, &head, &tail, &start, &width,
            &flags));
        heads.push_back(head);
        tails.push_back(tail);
        if (cases[i].queued) {
            ASSERT_TRUE(measurer.QueueWritten(box(i), head, box(i)->m_text, tail, start, width, flags));
        }
    }
    measurer.Settle();
    for (int i = 0; i < 5; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const QString body = c.asked(box(i)->m_text);
        QString text = QStringLiteral("untouched");
        EXPECT_EQ(measurer.MeasuredText(box(i), heads[size_t(i)], body, tails[size_t(i)], &text), c.taken);
        if (!c.taken) {
            EXPECT_EQ(text, QStringLiteral("untouched"));
            continue;
        }
        EXPECT_EQ(text, heads[size_t(i)] + body + tails[size_t(i)]);
        CRichTextFormatter::Measured measured;
        ASSERT_TRUE(measurer.Take(box(i), &measured));
        EXPECT_EQ(measured.text.constData(), text.constData()) << "the very text measured";
        // Adopted for that text, the measurement answers as measuring it here.
        CRichTextFormatter here, adopting;
        PageRect plain{0, 0, width, 0}, adopted{0, 0, width, 0};
        const int end = here.DrawRichText(nullptr, text, start, -1, &plain, flags, 0xFFFFFF);
        EXPECT_EQ(adopting.MeasureAdopting(text, start, &adopted, flags, &measured), end);
        EXPECT_EQ(adopted, plain);
    }
    // Once taken, nothing is kept for the box.
    QString text;
    EXPECT_FALSE(measurer.MeasuredText(box(0), heads[0], box(0)->m_text, tails[0], &text));
    CRichBoxMeasurer none(0);
    EXPECT_FALSE(none.MeasuredText(box(5), kAheadHeader, box(5)->m_text, tails[0], &text));
}

// A few boxes queued as written (fewer than wake a worker as they are
// written) are measured all the same once the pages wait for them, and a
// written box the walk took over and passed without taking goes.
TEST(RichBoxMeasurerTest, AFewWrittenBoxesAreMeasuredAndThosePassedGo)
{
    const AheadBoxes boxes(4, 25);
    const QList<CDrawObj*> objects = boxes.doc.GetObjects();
    auto box = [&](int i) { return boxes.box(i); };
    CRichBoxMeasurer measurer(2, 8, 8);
    // The workers wait idle before the boxes come (a worker still starting
    // would find them queued without being woken).
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(QueueAsWritten(measurer, box(i)));
    measurer.Settle();
    measurer.QueueAhead(objects, 0);
    measurer.Settle();
    CRichTextFormatter::Measured measured;
    ASSERT_TRUE(measurer.Take(box(0), &measured));
    EXPECT_EQ(measured.text, box(0)->WorkingText());
    measurer.QueueAhead(objects, 2);
    EXPECT_FALSE(measurer.Take(box(1), &measured)) << "passed";
    ASSERT_TRUE(measurer.Take(box(2), &measured));
    EXPECT_EQ(measured.text, box(2)->WorkingText());
    EXPECT_EQ(measurer.WrittenTakenCount(), 2);
}

// The workers make a box's written form with its measurement when its
// report is written to a rich-text file as it is laid out, whether the box
// was queued as written or by the walk; a report kept whole, or written as
// plain text, has none made.
TEST(RichBoxMeasurerTest, TheWorkersMakeTheWrittenFormOfABoxWrittenAsItIsLaidOut)
{
    class FreedDoc : public AheadReportDoc
    {
    public:
        bool KeepsPlacedObjects() const override { return false; }
    };
    struct Case {
        const char* what;
        bool freed;
        int format;
        bool queuedWritten;
        bool form;
    } cases[] = {
        {"written as laid out, queued as written", true, CGenDoc::kRtf, true, true},
        {"written as laid out, queued by the walk", true, CGenDoc::kRtf, false, true},
        {"kept whole", false, CGenDoc::kRtf, true, false},
        {"plain text", true, CGenDoc::kText, false, false},
    };
    // One measurer for every case: the reports stay until it goes.
    std::vector<std::unique_ptr<AheadReportDoc>> reports;
    CRichBoxMeasurer measurer(2, 8, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports.push_back(c.freed ? std::make_unique<FreedDoc>() : std::make_unique<AheadReportDoc>());
        AheadReportDoc* doc = reports.back().get();
        measurer.RestartWalk();
        doc->m_DocText = kAheadHeader;
        doc->m_nOutputFormat = c.format;
        CRichBox* box = AddAheadBox(*doc, AheadWords(3, 20) + QString::fromUtf8("a\xe2\x80\x93" "b {\\caps c}"));
        if (c.queuedWritten) {
            QString head, tail;
            int start = 0, width = 0;
            unsigned flags = 0;
            ASSERT_TRUE(box->MeasureRequestOnceNumbered(box->m_text, kAheadHeader, &head, &tail, &start, &width, &flags));
            ASSERT_TRUE(measurer.QueueWritten(box, head, box->m_text, tail, start, width, flags));
        } else {
            measurer.QueueAhead(doc->GetObjects(), 0);
        }
        measurer.Settle();
        CRichTextFormatter::Measured measured;
        std::shared_ptr<const RichBoxWrittenRtf> written;
        ASSERT_TRUE(measurer.Take(box, &measured, &written));
        if (!c.form) {
            EXPECT_FALSE(written);
            continue;
        }
        ASSERT_TRUE(written);
        const RichBoxWrittenRtf here = CRichBox::WrittenRtfOf(box->m_text, CGenDoc::kRtf, true);
        EXPECT_EQ(written->bytes, here.bytes);
        EXPECT_TRUE(written->bytes.endsWith("a\\endash b {\\scaps c}")) << written->bytes.toStdString();
        EXPECT_EQ(written->visible, 1);
        EXPECT_EQ(written->format, CGenDoc::kRtf);
        EXPECT_TRUE(written->source.isSharedWith(box->m_text));
    }
}

TEST(RichBoxMeasurerTest, WithoutWorkersNothingIsQueued)
{
    AheadReportDoc doc;
    doc.m_DocText = kAheadHeader;
    AddAheadBox(doc, AheadWords(1, 40));
    CRichBoxMeasurer measurer(0);
    EXPECT_EQ(measurer.Workers(), 0);
    measurer.QueueAhead(doc.GetObjects(), 0);
    measurer.Settle();
    CRichTextFormatter::Measured measured;
    EXPECT_FALSE(measurer.Take(static_cast<CRichBox*>(doc.GetObjects().first()), &measured));
    CRichBoxMeasurer defaults;
    EXPECT_GE(defaults.Workers(), 0);
    EXPECT_LE(defaults.Workers(), 4);
}

// The first box queued as written and not yet measured is the one a walk
// must stop before: boxes forgotten or taken back are passed, and once the
// workers have measured them all there is none.
TEST(RichBoxMeasurerTest, TheFirstWrittenBoxNotYetMeasuredIsKnownInTheOrderQueued)
{
    const AheadBoxes boxes(5, 20);
    auto box = [&](int i) { return boxes.box(i); };

    const bool before = CRichBoxMeasurer::HoldNewWorkersForTests(true);
    CRichBoxMeasurer measurer(2);
    CRichBoxMeasurer::HoldNewWorkersForTests(before);
    EXPECT_EQ(measurer.FirstWrittenUnmeasured(), nullptr) << "nothing queued";
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(QueueAsWritten(measurer, box(i)));
    // The workers are held: every box waits, the first queued first.
    EXPECT_EQ(measurer.FirstWrittenUnmeasured(), box(0));
    EXPECT_EQ(measurer.FirstWrittenUnmeasured(), box(0)) << "asking again changes nothing";
    measurer.Forget(box(0));
    EXPECT_EQ(measurer.FirstWrittenUnmeasured(), box(1));
    // Taken while still waiting: measured by the caller, not by a worker.
    CRichTextFormatter::Measured measured;
    EXPECT_FALSE(measurer.Take(box(1), &measured));
    EXPECT_EQ(measurer.FirstWrittenUnmeasured(), box(2));
    // A box further on that goes does not move the first.
    measurer.Forget(box(3));
    EXPECT_EQ(measurer.FirstWrittenUnmeasured(), box(2));

    measurer.ReleaseWorkersForTests();
    measurer.Settle();
    EXPECT_EQ(measurer.FirstWrittenUnmeasured(), nullptr);
    // Measured, not yet taken: the walk takes them without waiting.
    for (int i : {2, 4}) {
        EXPECT_TRUE(measurer.Take(box(i), &measured)) << i;
        EXPECT_FALSE(measured.text.isEmpty()) << i;
    }
    CRichBoxMeasurer none(0);
    EXPECT_EQ(none.FirstWrittenUnmeasured(), nullptr);
}

TEST(RichBoxMeasurerTest, TheWorkersYieldToTheThreadThatLaysOutThePages)
{
    const int mainNice = NiceOfThread(gettid());
    ASSERT_LT(mainNice, 19);
    const int lowered = std::min(19, mainNice + ThreadPriority::kWorkAheadSteps);
    const QHash<int, int> before = NiceOfOtherThreads();
    // The threads started since, at each nice value.
    const auto started = [&before] {
        QMap<int, int> atNice;
        const QHash<int, int> now = NiceOfOtherThreads();
        for (auto thread = now.cbegin(); thread != now.cend(); ++thread)
            if (!before.contains(thread.key()))
                ++atNice[thread.value()];
        return atNice;
    };

    CRichBoxMeasurer measurer(2);
    ASSERT_EQ(measurer.Workers(), 2);
    // Each worker lowers itself as it starts.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (started().value(lowered) < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(started(), (QMap<int, int>{{lowered, 2}}));
    // The thread that made the measurer keeps its priority.
    EXPECT_EQ(NiceOfThread(gettid()), mainNice);
}

} // namespace
