// The page view receiving what other programs put on the clipboard (a
// picture becomes a picture box, text a note, both checked first), the text
// tool's editor at the chart's font scale, and the selection handles as the
// view draws them: inverted squares sized by the layout scale, none on a
// note being typed.
#include "layout/ChartState.h"
#include "layout/DrawAnnotate.h"
#include "layout/DrawMediaObj.h"
#include "layout/DrawObj.h"
#include "layout/GenDoc.h"
#include "layout/GenOptionsDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/PictureBox.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "views/layout/GenView.h"
#include "views/layout/PageLayoutDocument.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include <memory>

namespace {

// A page document that is a chart: notes draw at its font scale.
class ScaledChartPages : public CGenDoc, public CChartState
{
public:
    bool IsChart() const override { return true; }
};

QByteArray PastePngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void PasteClick(QWidget* target, QPoint at)
{
    // Sent straight to the widget, so both events are handled before the function returns. The
    // second value is the set of buttons still held: none at the release.
    for (const auto& [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::LeftButton},
             std::pair{QEvent::MouseButtonRelease, Qt::NoButton}}) {
        QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton,
            Qt::MouseButtons(buttons), Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
}

class PageViewPasteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A dialog the view wants to run is answered as cancelled at once, so no test waits for a
        // user. The call returns the runner in place before, which TearDown puts back.
        previousRunner = CGenView::SetDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
        Open(std::make_unique<CGenDoc>());
    }
    void TearDown() override
    {
        // The view is destroyed first, while its document and the dialog runner set for it are
        // still in place.
        view.reset();
        QApplication::clipboard()->clear();
        CGenView::SetDialogRunner(previousRunner);
    }
    void Open(std::unique_ptr<CGenDoc> doc)
    {
        // The old view must go before its document: assigning the new document below destroys the
        // old one, to which the view was given a pointer. A test may call Open again to swap in
        // another page document.
        view.reset();
        doc->m_nPagesAcross = 2;
        doc->m_nPagesDown = 1;
        document = std::make_unique<CPageLayoutDocument>(std::move(doc));
        view = std::make_unique<CGenView>(document.get());
        view->resize(820, 620);
        view->show();
        QApplication::processEvents();
        view->UpdateScrollSizes();
    }
    CDrawObj* AddBox(const PageRect& rect)
    {
        auto box = std::make_unique<CDrawObj>(rect, document->Doc());
        // Width and height are stored beside the rectangle and are set here to agree with it. The
        // document owns the box; the returned pointer is for the test to look at.
        box->m_nWidth = rect.Width();
        box->m_nHeight = rect.Height();
        return document->Doc()->AddObject(std::move(box));
    }
    void PutOnClipboard(const QString& type, const QByteArray& bytes)
    {
        auto* data = new QMimeData;
        data->setData(type, bytes);
        // The clipboard takes ownership of the data, so it is not deleted here.
        QApplication::clipboard()->setMimeData(data);
    }
    QImage Picture()
    {
        // The image has the size of the viewport, so a point from DocToDevice can be used directly
        // as a pixel position in it.
        QImage image(view->viewport()->size(), QImage::Format_RGB32);
        view->viewport()->render(&image);
        return image;
    }
    // Where pasted objects go: the window's top left corner, 10 pixels in.
    QPoint InsertPoint() const { return view->DeviceToDoc(QPoint(10, 10), nullptr); }

    // Declared first and so destroyed last, after the document and the view that run on these
    // services.
    ScopedAppServices services;
    CGenView::DialogRunner previousRunner;
    std::unique_ptr<CPageLayoutDocument> document;
    std::unique_ptr<CGenView> view;
};

TEST_F(PageViewPasteTest, APictureFromAnotherProgramBecomesAPictureBox)
{
    CGenDoc& doc = *document->Doc();
    CDrawObj* box = AddBox({300, 300, 500, 400});
    // An earlier selection lets the test see that the paste replaces it with the new box and
    // leaves this one where it was.
    view->Select(box, false);
    doc.SetModifiedFlag(false);
    QImage red(96, 48, QImage::Format_RGB32);
    red.fill(Qt::red);
    PutOnClipboard(QStringLiteral("image/png"), PastePngOf(red));
    ASSERT_TRUE(view->IsCommandEnabled(CGenView::kCmdPaste));
    ASSERT_TRUE(view->OnCommand(CGenView::kCmdPaste));

    ASSERT_EQ(doc.GetObjects().size(), 2);
    EXPECT_EQ(doc.GetObjects().at(0), box);
    EXPECT_EQ(box->m_position, (PageRect{300, 300, 500, 400}));
    auto* pasted = dynamic_cast<CPictureBox*>(doc.GetObjects().at(1));
    ASSERT_NE(pasted, nullptr);
    ASSERT_NE(pasted->Media(), nullptr);
    EXPECT_TRUE(pasted->Media()->HasPicture());
    EXPECT_EQ(pasted->Media()->Picture().size(), QSize(96, 48));
    // The picture's size on a 96-dpi screen: an inch by half an inch, at
    // the insert point.
    const QPoint at = InsertPoint();
    EXPECT_EQ(pasted->m_position.Normalized().left, at.x());
    EXPECT_EQ(pasted->m_position.Normalized().top, at.y());
    // 96 pixels at 96 dpi are one inch, which is 100 layout units; 48 pixels give 50.
    EXPECT_EQ(pasted->m_position.Normalized().Width(), 100);
    EXPECT_EQ(pasted->m_position.Normalized().Height(), 50);
    EXPECT_EQ(view->Selection(), QList<CDrawObj*>{pasted});
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(services.messages().Messages().isEmpty());

    // The red picture is on the screen inside the box.
    const PageRect inside = pasted->m_position.Normalized();
    const QPoint middle = view->DocToDevice(QPoint((inside.left + inside.right) / 2, (inside.top + inside.bottom) / 2), 0);
    EXPECT_EQ(Picture().pixelColor(middle), QColor(Qt::red));

    // Undo takes the paste back.
    ASSERT_TRUE(view->OnCommand(CGenView::kCmdUndo));
    // Undo hides the object and keeps it in the document, so the pointer can still be used after
    // it.
    EXPECT_TRUE(pasted->IsHidden());
    EXPECT_FALSE(box->IsHidden());
    EXPECT_NE(Picture().pixelColor(middle), QColor(Qt::red));
}

TEST_F(PageViewPasteTest, AClipboardPictureWithoutEncodingIsTakenAndALargeOneShrinks)
{
    CGenDoc& doc = *document->Doc();
    auto* data = new QMimeData;
    QImage wide(1920, 960, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    // setImageData offers a ready image instead of encoded bytes of a named type, the second way
    // in which a picture can arrive.
    data->setImageData(wide);
    QApplication::clipboard()->setMimeData(data);
    ASSERT_TRUE(view->OnCommand(CGenView::kCmdPaste));
    ASSERT_EQ(doc.GetObjects().size(), 1);
    auto* pasted = dynamic_cast<CPictureBox*>(doc.GetObjects().at(0));
    ASSERT_NE(pasted, nullptr);
    ASSERT_NE(pasted->Media(), nullptr);
    EXPECT_EQ(pasted->Media()->Picture().size(), QSize(1920, 960));
    // No side above six inches; the shape kept.
    EXPECT_EQ(pasted->m_position.Normalized().Width(), 600);
    // 1920 by 960 pixels at 96 dpi would be 2000 by 1000 units; the width is cut to 600, and the
    // same factor 0.3 gives 300. The picture itself keeps all its pixels.
    EXPECT_EQ(pasted->m_position.Normalized().Height(), 300);
}

TEST_F(PageViewPasteTest, APastedPictureIsKeptInTheMediaFolderAndComesBackWithThePage)
{
    QTemporaryDir media;
    ASSERT_TRUE(media.isValid());
    const QString missing = media.filePath(QStringLiteral("not-there"));
    // The first folder does not exist, which shows that it is passed over and not created; the
    // second takes the file.
    CDrawMediaObj::SetDetachedMediaFolders({missing, media.path()});
    // The folder list is static and would reach into later tests. A destructor clears it even when
    // an ASSERT leaves the test early, and runs before the temporary folder is removed, since
    // restore is declared after media.
    struct RestoreFolders {
        ~RestoreFolders() { CDrawMediaObj::SetDetachedMediaFolders({}); }
    } restore;

    QImage green(40, 30, QImage::Format_RGB32);
    green.fill(Qt::green);
    PutOnClipboard(QStringLiteral("image/png"), PastePngOf(green));
    ASSERT_TRUE(view->OnCommand(CGenView::kCmdPaste));
    ASSERT_EQ(document->Doc()->GetObjects().size(), 1);
    auto* pasted = dynamic_cast<CPictureBox*>(document->Doc()->GetObjects().at(0));
    ASSERT_NE(pasted, nullptr);
    ASSERT_NE(pasted->Media(), nullptr);
    // One PNG file in the folder that exists, none elsewhere; the picture
    // now shows that file.
    const QStringList files = QDir(media.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("Pasted picture ")));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(pasted->Media()->m_Path, QDir(media.path()).filePath(files.first()));
    EXPECT_EQ(pasted->Media()->Picture().size(), QSize(40, 30));

    // Saved and read back, the box shows the picture again.
    CLayoutArchive out(document->Doc());
    document->Doc()->Serialize(out);
    ASSERT_FALSE(out.Failed());
    CGenDoc reread;
    CLayoutArchive in(out.Bytes(), &reread);
    reread.Serialize(in);
    ASSERT_FALSE(in.Failed());
    ASSERT_EQ(reread.GetObjects().size(), 1);
    auto* back = dynamic_cast<CPictureBox*>(reread.GetObjects().at(0));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->Media(), nullptr);
    ASSERT_TRUE(back->Media()->HasPicture());
    EXPECT_EQ(back->Media()->Picture().size(), QSize(40, 30));
    EXPECT_EQ(back->Media()->Picture().pixelColor(5, 5), QColor(Qt::green));

    // A second paste gets a file of its own.
    ASSERT_TRUE(view->OnCommand(CGenView::kCmdPaste));
    // The clipboard still holds the same picture, so a file name that came out the same for both
    // pastes would leave one file here.
    EXPECT_EQ(QDir(media.path()).entryList({QStringLiteral("*.png")}, QDir::Files).size(), 2);
}

TEST_F(PageViewPasteTest, BytesThatAreNoPictureAreRefusedWithAMessage)
{
    CGenDoc& doc = *document->Doc();
    CDrawObj* box = AddBox({300, 300, 500, 400});
    doc.SetModifiedFlag(false);
    // The eight bytes of the PNG signature and eleven of junk make the 19 given as length. The
    // type is enough to enable Paste; the bytes are refused only when the command runs.
    PutOnClipboard(QStringLiteral("image/png"), QByteArray("\x89PNG\r\n\x1a\n-not-really", 19));
    ASSERT_TRUE(view->IsCommandEnabled(CGenView::kCmdPaste));
    view->OnCommand(CGenView::kCmdPaste);
    ASSERT_EQ(doc.GetObjects().size(), 1);
    EXPECT_EQ(doc.GetObjects().at(0), box);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(view->IsCommandEnabled(CGenView::kCmdUndo));
    ASSERT_EQ(services.messages().Messages().size(), 1);
}

TEST_F(PageViewPasteTest, TextFromAnotherProgramBecomesANoteCleanedOfControlCharacters)
{
    CGenDoc& doc = *document->Doc();
    doc.SetModifiedFlag(false);
    QApplication::clipboard()->setText(QStringLiteral("Line one\r\nLine\ttwo\x07\rend"));
    ASSERT_TRUE(view->IsCommandEnabled(CGenView::kCmdPaste));
    ASSERT_TRUE(view->OnCommand(CGenView::kCmdPaste));
    ASSERT_EQ(doc.GetObjects().size(), 1);
    auto* note = dynamic_cast<CDrawAnnotate*>(doc.GetObjects().at(0));
    ASSERT_NE(note, nullptr);
    // The carriage return with line feed becomes one line feed, and so does the lone carriage
    // return; the bell character is dropped and the tab stays.
    EXPECT_EQ(note->m_text, QStringLiteral("Line one\nLine\ttwo\nend"));
    EXPECT_EQ(note->m_font.lfHeight, view->Tools().Text()->m_font.lfHeight);
    EXPECT_EQ(note->m_position.Normalized().left, InsertPoint().x());
    EXPECT_EQ(note->m_position.Normalized().top, InsertPoint().y());
    EXPECT_EQ(view->Selection(), QList<CDrawObj*>{note});
    EXPECT_TRUE(doc.IsModified());

    // Drawn: the note fits its height to the three lines and shows ink.
    const QImage shown = Picture();
    const PageRect r = note->m_position.Normalized();
    EXPECT_GT(r.Height(), 3 * 18);
    int ink = 0;
    const QPoint from = view->DocToDevice(QPoint(r.left, r.top), 0);
    const QPoint to = view->DocToDevice(QPoint(r.right, r.bottom), 0);
    // Four pixels are left out at each edge so that the handles of the selected note, which reach
    // up to three pixels inwards, are not counted as ink.
    for (int y = from.y() + 4; y < to.y() - 4; ++y)
        for (int x = from.x() + 4; x < to.x() - 4; ++x)
            ink += shown.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
    EXPECT_GT(ink, 50);

    ASSERT_TRUE(view->OnCommand(CGenView::kCmdUndo));
    EXPECT_TRUE(note->IsHidden());
}

TEST_F(PageViewPasteTest, TextLongerThanANoteTakesIsRefused)
{
    CGenDoc& doc = *document->Doc();
    struct {
        int length;
        bool pasted;
    } const cases[] = {{CTextTool::kMaxPastedText, true}, {CTextTool::kMaxPastedText + 1, false}};
    // The limit itself is taken, one character more is refused with a message. Both cases use the
    // same document, so the count is compared with the one before the paste, and the messages are
    // cleared each time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const qsizetype before = doc.GetObjects().size();
        services.messages().Clear();
        QApplication::clipboard()->setText(QString(c.length, QLatin1Char('a')));
        EXPECT_EQ(view->Paste(), c.pasted);
        EXPECT_EQ(doc.GetObjects().size(), before + (c.pasted ? 1 : 0));
        EXPECT_EQ(services.messages().Messages().size(), c.pasted ? 0 : 1);
    }
}

TEST_F(PageViewPasteTest, TheNoteEditorFollowsTheChartsFontScale)
{
    // The pixel heights: 18 points at zoom 1 and 96 dpi, at other zooms and
    // scales; a zero height opens nothing.
    struct {
        int height;
        double zoom;
        double scale;
        int pixels;
    } const cases[] = {{-180, 1.0, 1.0, 24}, {-180, 1.0, 0.5, 12}, {-180, 0.5, 1.0, 12}, {-120, 1.0, 1.0, 16},
        {-120, 0.75, 1.0, 12}, {-180, 2.0, 1.5, 72}, {0, 1.0, 1.0, 0}};
    // The height is in tenths of a point with a minus sign: -180 is 18 points, and 18 × 96 / 72
    // gives 24 pixels, then times zoom and scale. With zoom 2.0 and scale 1.5 that is 24 × 3 = 72.
    for (const auto& c : cases)
        EXPECT_EQ(CTextTool::EditorFontPixels(c.height, c.zoom, 96, c.scale), c.pixels)
            << c.height << " " << c.zoom << " " << c.scale;

    auto chart = std::make_unique<ScaledChartPages>();
    // Set while the test still holds the chart, before Open takes it over. This ratio is the scale
    // the editor must follow.
    chart->m_dFitRatio = 0.5;
    Open(std::move(chart));
    ASSERT_TRUE(view->OnCommand(CGenView::kCmdTextTool));
    PasteClick(view->viewport(), view->DocToDevice(QPoint(100, 100), 0));
    auto* editor = view->viewport()->findChild<QPlainTextEdit*>(QStringLiteral("noteEditor"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->font().pixelSize(),
        CTextTool::EditorFontPixels(view->Tools().Text()->m_font.lfHeight, 1.0, view->ScreenDpi(), 0.5));
    // Checked against the size at scale 1.0 too: an editor that ignored the chart's ratio would
    // come out twice as large.
    EXPECT_EQ(editor->font().pixelSize() * 2,
        CTextTool::EditorFontPixels(view->Tools().Text()->m_font.lfHeight, 1.0, view->ScreenDpi(), 1.0));
}

TEST_F(PageViewPasteTest, HandlesAreInvertedSquaresOfThreeLayoutUnits)
{
    // Three units of the layout in pixels: the layout scale makes the
    // layout's units finer, so the handles stay as large on the screen.
    struct {
        double scale;
        int half;
    } const sizes[] = {{1.0, 3}, {7.2, 3}, {2.0, 3}, {0.5, 2}, {0.25, 1}, {0.1, 1}};
    CGenDoc& doc = *document->Doc();
    CGenOptionsDoc options;
    CDrawObj* plain = AddBox({100, 100, 300, 200});
    EXPECT_EQ(CGenView::TrackerHalfSize(*plain), 3);
    // A scale above 1 stays at 3. Below it the three units shrink: 3 × 0.5 = 1.5 gives 2, 3 × 0.25
    // = 0.75 gives 1, and 0.1 still gives 1 and not 0, so a handle remains to be seen.
    for (const auto& size : sizes) {
        CDrawObj probe({0, 0, 10, 10});
        probe.m_pOptions = &options;
        options.m_dLayoutScale = size.scale;
        EXPECT_EQ(CGenView::TrackerHalfSize(probe), size.half) << size.scale;
    }

    CDrawObj* scaled = AddBox({100, 400, 300, 500});
    scaled->m_pOptions = &options;
    // The loop left the scale at 0.1. With 0.5 this box gets handles of half size 2, to compare
    // with the plain box's 3.
    options.m_dLayoutScale = 0.5;
    view->Select(plain, false);
    // Passing true adds to the selection, so both boxes show their handles in one picture.
    view->Select(scaled, true);
    const QImage shown = Picture();

    // The top middle handle of each box: on the paper the square is black,
    // on the frame line it turns the line white.
    const QPoint a = view->DocToDevice(QPoint(200, 100), 0);
    const QPoint b = view->DocToDevice(QPoint(200, 400), 0);
    EXPECT_EQ(shown.pixelColor(a), QColor(Qt::white)); // the frame, inverted
    EXPECT_EQ(shown.pixelColor(a + QPoint(0, -2)), QColor(Qt::black));
    // A half size of 3 covers the offsets -3 to 2, six pixels and not seven: -3 is black, while -4
    // and 3 are bare paper. With half size 2 the offsets run from -2 to 1.
    EXPECT_EQ(shown.pixelColor(a + QPoint(-3, -3)), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(a + QPoint(-4, -3)), QColor(Qt::white)); // half-size 3
    EXPECT_EQ(shown.pixelColor(a + QPoint(3, -3)), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(b), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(b + QPoint(-2, -2)), QColor(Qt::black)); // half-size 2
    EXPECT_EQ(shown.pixelColor(b + QPoint(1, -2)), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(b + QPoint(-3, -2)), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(b + QPoint(2, -2)), QColor(Qt::white));
    // Beside the handles the frame stays black.
    EXPECT_EQ(shown.pixelColor(a + QPoint(-10, 0)), QColor(Qt::black));
    EXPECT_EQ(doc.GetObjects().size(), 2);
}

TEST_F(PageViewPasteTest, ANoteBeingTypedShowsNoHandlesUntilTypingEnds)
{
    CGenDoc& doc = *document->Doc();
    ASSERT_TRUE(view->OnCommand(CGenView::kCmdTextTool));
    PasteClick(view->viewport(), view->DocToDevice(QPoint(100, 100), 0));
    ASSERT_EQ(doc.GetObjects().size(), 1);
    auto* note = dynamic_cast<CDrawAnnotate*>(doc.GetObjects().at(0));
    ASSERT_NE(note, nullptr);
    ASSERT_EQ(view->Selection(), QList<CDrawObj*>{note});
    EXPECT_EQ(note->m_bEditing, 1);
    auto* editor = view->viewport()->findChild<QPlainTextEdit*>(QStringLiteral("noteEditor"));
    ASSERT_NE(editor, nullptr);
    editor->insertPlainText(QStringLiteral("Mill"));
    editor->hide(); // the picture of the page only, without the editor
    const QPoint corner = view->DocToDevice(note->GetHandle(1), 0);
    // This point lies where a corner handle of half size 3 would be drawn, so white means no
    // handle, though the note is selected.
    EXPECT_EQ(Picture().pixelColor(corner + QPoint(-2, -2)), QColor(Qt::white));

    // Changing the tool ends the typing: the editor's text goes into the note and its editing mark
    // falls back to 0.
    view->OnCommand(CGenView::kCmdPointerTool);
    QApplication::processEvents();
    EXPECT_EQ(note->m_bEditing, 0);
    EXPECT_EQ(note->m_text, QStringLiteral("Mill"));
    view->Select(note, false);
    // Worked out again, because the note may have another size once its text is in it.
    const QPoint after = view->DocToDevice(note->GetHandle(1), 0);
    EXPECT_EQ(Picture().pixelColor(after + QPoint(-2, -2)), QColor(Qt::black));
}

} // namespace
