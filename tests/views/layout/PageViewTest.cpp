// The page view driven as a user drives it: a chart's page document opened
// in the view, zoomed to fit, a box selected, moved, deleted and brought
// back, objects copied into a second chart, a note typed with the text
// tool, the document saved and read back, and the pages printed to a PDF.
#include "layout/DrawAnnotate.h"
#include "layout/DrawFreehand.h"
#include "layout/DrawObj.h"
#include "layout/GenDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/ObjectClipboard.h"
#include "layout/PictureBox.h"
#include "layout/TitleBox.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "views/layout/GenView.h"
#include "views/layout/PageLayoutDocument.h"
#include "views/layout/PictureBoxDialog.h"

#include "prefs/OptionsDoc.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <memory>

namespace {

// A chart's pages as a plain page document: the page base record with the
// objects, written and read through the layout archive.
QString SavePageBase(CGenDoc& document, const QString& path)
{
    // The whole document is serialized into memory before the file is opened, so the file receives
    // finished bytes in one write.
    CLayoutArchive archive(&document);
    document.Serialize(archive);
    QFile file(path);
    // Opening must come first in the condition, since write runs only on an open file. The byte
    // count is compared with the archive's size, so a short write counts as a failure just as a
    // refused one does. The returned text is the error, and an empty string means the document was
    // written.
    if (!file.open(QIODevice::WriteOnly) || file.write(archive.Bytes()) != archive.Bytes().size())
        return QStringLiteral("cannot write");
    return {};
}

// Reads back what SavePageBase wrote. A null result means that the file could not be opened or
// that the archive reported a failure. The links between objects are resolved only after the whole
// record has been read without failure, and a caller that checks m_pLinked depends on that last
// step.
std::unique_ptr<CGenDoc> ReadPageBase(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto document = std::make_unique<CGenDoc>();
    CLayoutArchive archive(file.readAll(), document.get());
    document->Serialize(archive);
    if (archive.Failed())
        return nullptr;
    document->ResolveObjectLinks();
    return document;
}

// Counts page objects by searching the raw bytes of the PDF, and gives -1 when the file cannot be
// opened, so that a missing file is not taken for one with no pages.
int PdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    int count = 0;
    // The searched text is 11 bytes long, so the byte at + 11 is the one right after it. An "s"
    // there means "/Type /Pages", the node that groups the pages, which is not a page itself.
    // Searching on from at + 1 keeps the same match from being found again.
    for (qsizetype at = bytes.indexOf("/Type /Page"); at >= 0; at = bytes.indexOf("/Type /Page", at + 1)) {
        if (bytes.mid(at + 11, 1) != "s")
            ++count;
    }
    return count;
}

// Sends only the press, with no release after it. sendEvent handles the event before it returns
// and does not take ownership, so the event can live on the stack and the caller can check the
// result at once.
void SendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
}

// Here button is the one whose state changes and buttons are those held down once the event has
// happened. A left press therefore passes Left and Left, a move during a drag NoButton and Left,
// and a release Left and NoButton. The point is in the target's own coordinates, and the global
// one is worked out from it.
void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons, modifiers);
    QApplication::sendEvent(target, &event);
}

// Gives each test a chart of two pages in a shown view, with helpers that work in page units or in
// viewport pixels. The view holds a plain pointer to the page document, so the document has to
// outlive it. Tests may put in their own dialog runner without restoring it, because TearDown does
// that.
class PageViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Every dialog is turned down by default, so a command that opens one cannot leave a test
        // waiting for a user. The runner is shared by all views, which is why the one it replaces
        // is kept for TearDown.
        previousRunner = CGenView::SetDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
        first = MakeChart();
        view = std::make_unique<CGenView>(first.get());
        view->resize(820, 620);
        view->show();
        // Showing and resizing take effect through events. They are let through here so that the
        // scroll sizes are worked out from the viewport's real size.
        QApplication::processEvents();
        view->UpdateScrollSizes();
    }
    void TearDown() override
    {
        // The view goes first, while the document it points to and the test's dialog runner are
        // still there.
        view.reset();
        CGenView::SetDialogRunner(previousRunner);
    }

    // Two pages across and one down make a chart of two pages, the number the printing test
    // expects. The saver is what lets SaveAs write a file that ReadPageBase can read.
    std::unique_ptr<CPageLayoutDocument> MakeChart()
    {
        auto doc = std::make_unique<CGenDoc>();
        doc->m_nPagesAcross = 2;
        doc->m_nPagesDown = 1;
        auto document = std::make_unique<CPageLayoutDocument>(std::move(doc));
        document->SetSaver(SavePageBase);
        return document;
    }
    // The document owns the box, and the returned pointer is good only as long as the document
    // keeps the object. Width and height are fields apart from the rectangle, so they are filled
    // in here to agree with it.
    CDrawObj* AddBox(CGenDoc& doc, const PageRect& rect)
    {
        auto box = std::make_unique<CDrawObj>(rect, &doc);
        box->m_nWidth = rect.Width();
        box->m_nHeight = rect.Height();
        return doc.AddObject(std::move(box));
    }
    // The rectangle is normalized because its sides may be the wrong way round. A box at {400,
    // 100, 600, 200} gives the page point (500, 150). The answer holds for the present zoom and
    // scroll position only, so ask again after the view or the object has moved.
    QPoint CentreOnScreen(const CDrawObj* object) const
    {
        const PageRect r = object->m_position.Normalized();
        return view->DocToDevice(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2), 0);
    }
    // Press and release fall on the same pixel with no move between them, so the view has no
    // distance to take for a drag.
    void Click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        SendMouse(view->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
        SendMouse(view->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    // Moves through the halfway point before reaching the end, with the left button held, so that
    // the view sees the pointer travel before the release. Both points are viewport pixels, not
    // page units.
    void Drag(QPoint from, QPoint to)
    {
        SendMouse(view->viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        SendMouse(view->viewport(), QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        SendMouse(view->viewport(), QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        SendMouse(view->viewport(), QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // The image has the size of the viewport, so a point from DocToDevice can be used directly as
    // a pixel position in it.
    QImage Picture()
    {
        QImage image(view->viewport()->size(), QImage::Format_RGB32);
        view->viewport()->render(&image);
        return image;
    }

    // Members are destroyed in reverse order, so the services, declared first, are there before
    // the document and view are made and until both are gone.
    ScopedAppServices services;
    QTemporaryDir dir;
    CGenView::DialogRunner previousRunner;
    std::unique_ptr<CPageLayoutDocument> first;
    std::unique_ptr<CGenView> view;
};

TEST_F(PageViewTest, ZoomToFitShowsTheWholePage)
{
    view->ApplyZoomBox(CViewZoom::kBoxFitPage, QString(), true);
    const float factor = view->ZoomFactor();
    // A page 1100 units high takes 1056 pixels at 100 %, as 100 units are 96 pixels. The window is
    // only 620 high, so the fitting factor has to be below 1.
    EXPECT_LT(factor, 1.0f);
    EXPECT_FLOAT_EQ(factor, view->FitZoom(1));
    // The page's bottom right corner is inside the window.
    const QPoint corner = view->DocToDevice(QPoint(850, 1100), 0);
    EXPECT_LE(corner.y(), view->viewport()->height());
    EXPECT_LE(corner.x(), view->viewport()->width());
    // Back to 100 % from the zoom box's first entry; then a typed zoom.
    view->ApplyZoomBox(CViewZoom::kBoxRealSize, QString(), true);
    EXPECT_FLOAT_EQ(view->ZoomFactor(), 1.0f);
    // An index of -1 means that no entry of the list was picked and the text counts. The typed 3
    // leaves the factor at 1.0, and 5000 is held to the upper limit of 2400 %, a factor of 24.
    view->ApplyZoomBox(-1, QStringLiteral("3"), true);
    EXPECT_FLOAT_EQ(view->ZoomFactor(), 1.0f);
    view->ApplyZoomBox(-1, QStringLiteral("5000"), true);
    EXPECT_FLOAT_EQ(view->ZoomFactor(), 24.0f);
    // At 2400 % the scroll bars still reach the drawing's end.
    EXPECT_GT(view->verticalScrollBar()->maximum(), 0);
}

TEST_F(PageViewTest, SelectMoveDeleteUndoWithTheMouse)
{
    CGenDoc& doc = *first->Doc();
    CDrawObj* a = AddBox(doc, {100, 100, 300, 200});
    CDrawObj* b = AddBox(doc, {400, 100, 600, 200});
    view->UpdateScrollSizes();
    // The boxes were put straight into the document. The flag is cleared so that a later change of
    // it can come only from the mouse.
    doc.SetModifiedFlag(false);
    EXPECT_FALSE(view->IsCommandEnabled(CGenView::kCmdUndo));
    EXPECT_FALSE(view->IsCommandEnabled(CGenView::kCmdCopy));

    Click(CentreOnScreen(b));
    ASSERT_EQ(view->Selection(), QList<CDrawObj*>{b});
    EXPECT_TRUE(view->IsCommandEnabled(CGenView::kCmdCopy));
    EXPECT_FALSE(doc.IsModified()); // a click moves nothing

    // Dragged 96 pixels right and 48 down: one inch and half an inch.
    const QPoint from = CentreOnScreen(b);
    Drag(from, from + QPoint(96, 48));
    // Page units are hundredths of an inch and the view stands at 100 %, so 96 pixels are 100
    // units and 48 are 50. The left side goes from 400 to 500 and the top from 100 to 150, while
    // the size stays the same.
    EXPECT_EQ(b->m_position, (PageRect{500, 150, 700, 250}));
    EXPECT_EQ(a->m_position, (PageRect{100, 100, 300, 200}));
    EXPECT_TRUE(doc.IsModified());

    // The moved box's frame is drawn where it now is (between two of its
    // handles, which invert what they cover).
    const QPoint edge = view->DocToDevice(QPoint(500, 175), 0);
    EXPECT_NE(Picture().pixelColor(edge), QColor(Qt::white));

    // Undo takes the move back.
    ASSERT_TRUE(view->OnCommand(CGenView::kCmdUndo));
    EXPECT_EQ(b->m_position, (PageRect{400, 100, 600, 200}));
    // Undo keeps one step and swaps it with the present state, so a second undo puts the move
    // back. The rest of the test needs the box at its moved place, where the edge pixel was taken.
    ASSERT_TRUE(view->OnCommand(CGenView::kCmdUndo));
    EXPECT_EQ(b->m_position, (PageRect{500, 150, 700, 250}));

    // Delete hides it: it is not drawn, stays in the list, comes back.
    Click(CentreOnScreen(b));
    doc.SetModifiedFlag(false);
    ASSERT_TRUE(view->OnCommand(CGenView::kCmdDelete));
    EXPECT_TRUE(b->IsHidden());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(view->Selection().isEmpty());
    EXPECT_EQ(Picture().pixelColor(edge), QColor(Qt::white));
    // A hidden object must not be hit either, although it still has its position and its place in
    // the list.
    EXPECT_EQ(view->ObjectAtDevicePoint(CentreOnScreen(b)), nullptr);
    ASSERT_TRUE(view->IsCommandEnabled(CGenView::kCmdUndo));
    // Only the delete is undone. The box comes back where the move had left it, not where it was
    // first put.
    view->OnCommand(CGenView::kCmdUndo);
    EXPECT_FALSE(b->IsHidden());
    EXPECT_EQ(b->m_position, (PageRect{500, 150, 700, 250}));
    EXPECT_NE(Picture().pixelColor(edge), QColor(Qt::white));
    EXPECT_FALSE(a->IsHidden());
}

TEST_F(PageViewTest, RubberBandSelectsWhatItMeets)
{
    CGenDoc& doc = *first->Doc();
    CDrawObj* a = AddBox(doc, {100, 100, 200, 200});
    CDrawObj* b = AddBox(doc, {250, 100, 350, 200});
    CDrawObj* far = AddBox(doc, {600, 600, 700, 700});
    view->UpdateScrollSizes();
    // The drag starts on bare page, so it draws a band instead of moving a box. From (50, 50) to
    // (400, 250) it holds both near boxes whole, and the third, starting at 600, lies well
    // outside.
    Drag(view->DocToDevice(QPoint(50, 50), 0), view->DocToDevice(QPoint(400, 250), 0));
    EXPECT_EQ(view->Selection(), (QList<CDrawObj*>{a, b}));
    EXPECT_FALSE(view->Edit().IsSelected(far));
    // Shift+click on a selected box takes it out.
    Click(CentreOnScreen(a), Qt::ShiftModifier);
    EXPECT_EQ(view->Selection(), QList<CDrawObj*>{b});
}

TEST_F(PageViewTest, CopyAndPasteIntoASecondChartKeepsLinksInsideThePastedSet)
{
    CGenDoc& doc = *first->Doc();
    CDrawObj* box = AddBox(doc, {100, 100, 300, 200});
    auto n = std::make_unique<CDrawAnnotate>(PageRect{100, 220, 300, 260}, CLogFontEx(), &doc);
    n->m_text = QStringLiteral("Moved to the coast in 1871");
    n->m_pLinked = box;
    CDrawObj* note = doc.AddObject(std::move(n));
    // A link has two sides, the note's pointer and this flag on the object it belongs to. The note
    // was linked by hand here, so the flag has to be set by hand too.
    box->m_nFlags |= CDrawObj::kHasLinked;
    view->UpdateScrollSizes();

    // Clicking the box selects its linked note with it.
    Click(CentreOnScreen(box));
    ASSERT_EQ(view->Selection(), (QList<CDrawObj*>{box, note}));
    ASSERT_TRUE(view->OnCommand(CGenView::kCmdCopy));

    auto second = MakeChart();
    // Four boxes are put in first so that the pasted objects cannot keep the numbers they had.
    // They land at indexes 4 and 5 and must get the ids 5 and 6.
    for (int i = 0; i < 4; ++i)
        AddBox(*second->Doc(), {10, 10, 20, 20});
    CGenView secondView(second.get());
    secondView.resize(600, 400);
    ASSERT_TRUE(secondView.IsCommandEnabled(CGenView::kCmdPaste));
    ASSERT_TRUE(secondView.OnCommand(CGenView::kCmdPaste));
    const QList<CDrawObj*>& objects = second->Doc()->GetObjects();
    ASSERT_EQ(objects.size(), 6);
    CDrawObj* pastedBox = objects.at(4);
    auto* pastedNote = dynamic_cast<CDrawAnnotate*>(objects.at(5));
    ASSERT_NE(pastedNote, nullptr);
    EXPECT_EQ(pastedBox->m_nId, 5);
    EXPECT_EQ(pastedNote->m_nId, 6);
    // The pasted note has to point to the pasted box. A link carried over as it was would lead
    // into the first chart.
    EXPECT_EQ(pastedNote->m_pLinked, pastedBox);
    EXPECT_EQ(pastedNote->m_text, QStringLiteral("Moved to the coast in 1871"));
    EXPECT_EQ(pastedBox->m_position, (PageRect{100, 100, 300, 200}));
    EXPECT_EQ(secondView.Selection(), (QList<CDrawObj*>{pastedBox, pastedNote}));
    EXPECT_TRUE(second->Doc()->IsModified());
    // The first chart is as it was.
    EXPECT_EQ(doc.GetObjects().size(), 2);

    // Cut takes them out of the first chart with undo.
    ASSERT_TRUE(view->OnCommand(CGenView::kCmdCut));
    EXPECT_TRUE(box->IsHidden());
    EXPECT_TRUE(note->IsHidden());
    EXPECT_TRUE(view->IsCommandEnabled(CGenView::kCmdUndo));
}

TEST_F(PageViewTest, DamagedClipboardDataIsRefusedWithAMessage)
{
    CGenDoc& doc = *first->Doc();
    AddBox(doc, {10, 10, 20, 20});
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(ObjectClipboard::kMimeType), QByteArray("TMRXOBJS\x01\x02"));
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
    // Paste is offered because data of the right type is present. What the data holds is looked at
    // only when the command runs, and that is where the refusal and its message come from.
    ASSERT_TRUE(view->IsCommandEnabled(CGenView::kCmdPaste));
    doc.SetModifiedFlag(false);
    view->OnCommand(CGenView::kCmdPaste);
    EXPECT_EQ(doc.GetObjects().size(), 1);
    EXPECT_FALSE(doc.IsModified());
    ASSERT_EQ(services.messages().Messages().size(), 1);
    // Blank text from another program gives nothing to paste.
    QApplication::clipboard()->setText(QStringLiteral(" \n\t "));
    EXPECT_FALSE(view->IsCommandEnabled(CGenView::kCmdPaste));
    QApplication::clipboard()->clear();
    EXPECT_FALSE(view->IsCommandEnabled(CGenView::kCmdPaste));
}

TEST_F(PageViewTest, TextToolTypesANoteAndAnEmptyNoteGoesAlone)
{
    CGenDoc& doc = *first->Doc();
    CDrawObj* box = AddBox(doc, {500, 500, 700, 600});
    view->UpdateScrollSizes();
    ASSERT_TRUE(view->OnCommand(CGenView::kCmdTextTool));
    // The click places the note and opens its editor as a child of the viewport, where it is found
    // by its object name.
    Click(view->DocToDevice(QPoint(100, 100), 0));
    auto* editor = view->viewport()->findChild<QPlainTextEdit*>(QStringLiteral("noteEditor"));
    ASSERT_NE(editor, nullptr);
    editor->insertPlainText(QStringLiteral("Grandmother's farm"));
    // Choosing the pointer tool ends the typing.
    view->OnCommand(CGenView::kCmdPointerTool);
    ASSERT_EQ(doc.GetObjects().size(), 2);
    auto* note = dynamic_cast<CDrawAnnotate*>(doc.GetObjects().at(1));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->m_text, QStringLiteral("Grandmother's farm"));
    EXPECT_EQ(note->m_nFlags & 0x4000, 0x4000);
    EXPECT_EQ(note->m_position.Normalized().left, 100);
    EXPECT_EQ(note->m_position.Normalized().top, 100);
    EXPECT_TRUE(doc.IsModified());

    // A second note left empty disappears; the other objects stay, even the
    // one selected along with it.
    view->Select(box, false);
    view->OnCommand(CGenView::kCmdTextTool);
    Click(view->DocToDevice(QPoint(100, 400), 0));
    ASSERT_NE(view->viewport()->findChild<QPlainTextEdit*>(QStringLiteral("noteEditor")), nullptr);
    // With true the box is added to the selection, with false it would replace it. Box and empty
    // note are thus selected together when the typing ends, and only the note may be removed.
    view->Select(box, true);
    view->OnCommand(CGenView::kCmdPointerTool);
    ASSERT_EQ(doc.GetObjects().size(), 2);
    EXPECT_EQ(doc.GetObjects().at(0), box);
    EXPECT_EQ(doc.GetObjects().at(1), note);
}

TEST_F(PageViewTest, MediaAndFreehandToolsPlaceObjectsThatUndoHides)
{
    CGenDoc& doc = *first->Doc();
    view->UpdateScrollSizes();
    // An empty file name stands for a user who picks no picture, so no file dialog opens and the
    // box is still placed. The earlier chooser is put back straight after the click, ahead of the
    // checks on the result.
    const auto previous = CMediaTool::SetPictureChooser([] { return QString(); });
    ASSERT_TRUE(view->OnCommand(CGenView::kCmdMediaTool));
    Click(view->DocToDevice(QPoint(200, 300), 0));
    CMediaTool::SetPictureChooser(previous);
    ASSERT_EQ(doc.GetObjects().size(), 1);
    auto* picture = dynamic_cast<CPictureBox*>(doc.GetObjects().at(0));
    ASSERT_NE(picture, nullptr);
    // A click without dragging: one inch square, and the pointer tool back.
    EXPECT_EQ(picture->m_position, (PageRect{200, 300, 300, 400}));
    QApplication::processEvents();
    EXPECT_EQ(view->Tools().m_nCurrentKind, CDrawTool::kPointer);
    // Undoing a placement hides the object and does not take it out of the list. That is why the
    // freehand line below is the second object, at index 1.
    view->OnCommand(CGenView::kCmdUndo);
    EXPECT_TRUE(picture->IsHidden());

    ASSERT_TRUE(view->OnCommand(CGenView::kCmdFreehandTool));
    const QPoint start = view->DocToDevice(QPoint(100, 100), 0);
    // The events are sent one by one because Drag knows only a straight path with a release at its
    // end. This line goes 50 pixels right, then 50 down, and is followed by a double click on the
    // last point.
    SendMouse(view->viewport(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    SendMouse(view->viewport(), QEvent::MouseMove, start + QPoint(50, 0), Qt::NoButton, Qt::LeftButton);
    SendMouse(view->viewport(), QEvent::MouseMove, start + QPoint(50, 50), Qt::NoButton, Qt::LeftButton);
    SendMouse(view->viewport(), QEvent::MouseButtonRelease, start + QPoint(50, 50), Qt::LeftButton, Qt::NoButton);
    SendMouse(view->viewport(), QEvent::MouseButtonDblClick, start + QPoint(50, 50), Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(doc.GetObjects().size(), 2);
    auto* line = dynamic_cast<CDrawFreehand*>(doc.GetObjects().at(1));
    ASSERT_NE(line, nullptr);
    // Start, corner and end make three points. More are allowed, since the release and the double
    // click fall on the end point again.
    EXPECT_GE(line->PointCount(), 3);
    EXPECT_EQ(line->Points().first(), QPoint(100, 100));
    // The colour holds red in its lowest byte, so 0x0000FF is red and not blue.
    EXPECT_EQ(line->m_pen.colour, 0x0000FFu); // the tool's red pen
    view->OnCommand(CGenView::kCmdUndo);
    EXPECT_TRUE(line->IsHidden());
}

TEST_F(PageViewTest, SavedAndReopenedTheObjectsAndPositionsAgree)
{
    CGenDoc& doc = *first->Doc();
    CDrawObj* a = AddBox(doc, {100, 100, 300, 200});
    CDrawObj* gone = AddBox(doc, {400, 100, 600, 200});
    auto n = std::make_unique<CDrawAnnotate>(PageRect{100, 220, 300, 260}, CLogFontEx(), &doc);
    n->m_text = QStringLiteral("Baptised at St Mary's");
    n->m_pLinked = gone;
    doc.AddObject(std::move(n));
    view->UpdateScrollSizes();
    Click(CentreOnScreen(a));
    // Both arguments are worked out before the drag begins, so the box's centre is the same in
    // each.
    Drag(CentreOnScreen(a), CentreOnScreen(a) + QPoint(48, 96));
    view->Select(gone, false);
    view->OnCommand(CGenView::kCmdDelete);

    const QString path = dir.filePath(QStringLiteral("Chart.pag"));
    ASSERT_TRUE(view->SaveAs(path));
    EXPECT_FALSE(doc.IsModified());
    // The deleted box is gone for good: nothing to undo.
    EXPECT_FALSE(view->IsCommandEnabled(CGenView::kCmdUndo));
    // Three objects have become two. The document no longer holds the deleted box, so its pointer
    // must not be used from here on.
    ASSERT_EQ(doc.GetObjects().size(), 2);

    std::unique_ptr<CGenDoc> reopened = ReadPageBase(path);
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(reopened->GetObjects().size(), 2);
    // The drag of 48 by 96 pixels was 50 by 100 units, which takes {100, 100, 300, 200} to {150,
    // 200, 350, 300}.
    EXPECT_EQ(reopened->GetObjects().at(0)->m_position, (PageRect{150, 200, 350, 300}));
    auto* note = dynamic_cast<CDrawAnnotate*>(reopened->GetObjects().at(1));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->m_text, QStringLiteral("Baptised at St Mary's"));
    EXPECT_EQ(note->m_pLinked, nullptr); // its box was deleted
    for (const CDrawObj* object : reopened->GetObjects())
        EXPECT_FALSE(object->IsHidden());
}

TEST_F(PageViewTest, PrintsEveryPageToAPdf)
{
    CGenDoc& doc = *first->Doc();
    AddBox(doc, {100, 100, 300, 200});
    // A page is 850 units wide, so a left side at 1000 lies on the second page. Once this box is
    // deleted that page has nothing to show, yet it must still be counted and printed: two across
    // by one down makes two.
    CDrawObj* hidden = AddBox(doc, {1000, 100, 1200, 200});
    view->Select(hidden, false);
    view->OnCommand(CGenView::kCmdDelete);
    EXPECT_EQ(view->PrintPageCount(), 2);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = dir.filePath(QStringLiteral("chart.pdf"));
    printer.setOutputFileName(path);
    ASSERT_TRUE(view->PrintDocument(printer));
    EXPECT_EQ(PdfPageCount(path), 2);
}

TEST_F(PageViewTest, CaptionNamesTheChartAndCutsLongTitles)
{
    // One character more than the 200 that a caption shows, the shortest title that gets cut.
    first->Doc()->m_DocText = QString(201, QLatin1Char('x'));
    CGenView titled(first.get());
    const QString caption = titled.Caption();
    EXPECT_TRUE(caption.startsWith(QStringLiteral("CHART \""))) << caption.toStdString();
    EXPECT_TRUE(caption.endsWith(QString(200, QLatin1Char('x')) + QStringLiteral("...\"")));
}

TEST_F(PageViewTest, KeysScrollAndTheEscapeKeyReturnsToThePointer)
{
    // The view is enlarged so that there is something to scroll.
    view->ApplyZoomBox(-1, QStringLiteral("400"), true);
    ASSERT_GT(view->verticalScrollBar()->maximum(), 0);
    view->verticalScrollBar()->setValue(0);
    SendKey(view.get(), Qt::Key_PageDown);
    // Page Down moves by half a page step, so part of what was on view stays in the window.
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->pageStep() / 2);
    SendKey(view.get(), Qt::Key_PageUp, Qt::ControlModifier);
    // With Ctrl held, Page Up goes to the drawing's top right corner: the vertical bar to its
    // start and the horizontal one to its end.
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    EXPECT_EQ(view->horizontalScrollBar()->value(), view->horizontalScrollBar()->maximum());
    view->OnCommand(CGenView::kCmdZoomTool);
    SendKey(view.get(), Qt::Key_Escape);
    EXPECT_EQ(view->Tools().m_nCurrentKind, CDrawTool::kPointer);
}

} // namespace

namespace {

TEST_F(PageViewTest, AnObjectCutByTheWindowEdgeIsStillDrawn)
{
    CGenDoc& doc = *first->Doc();
    AddBox(doc, {100, 100, 500, 900});
    view->ApplyZoomBox(-1, QStringLiteral("400"), true);
    // The box's top lies far above the window, its bottom inside it.
    const QPoint bottomLeft = view->DocToDevice(QPoint(100, 900), 0) + view->ScrollPosition();
    view->SetScrollPosition(QPoint(bottomLeft.x() - 100, bottomLeft.y() - 300));
    QApplication::processEvents();
    const QPoint edge = view->DocToDevice(QPoint(150, 900), 0);
    ASSERT_TRUE(view->viewport()->rect().contains(edge));
    // At 400 % the box's 800 units of height are 3072 pixels. With the bottom near 300 the top is
    // at about -2772, so only a part of the box can be seen.
    ASSERT_LT(view->DocToDevice(QPoint(150, 100), 0).y(), 0);
    QImage image(view->viewport()->size(), QImage::Format_RGB32);
    view->viewport()->render(&image);
    bool framed = false;
    // The frame may be a few pixels off the computed edge, so one pixel that is not white within
    // three rows either way is enough.
    for (int dy = -3; dy <= 3; ++dy)
        framed = framed || image.pixelColor(edge + QPoint(0, dy)) != QColor(Qt::white);
    EXPECT_TRUE(framed);
}

} // namespace

namespace {

TEST_F(PageViewTest, ThePictureFrameCommandSetsTheSelectedPicturesFrames)
{
    CGenDoc& doc = *first->Doc();
    auto box = std::make_unique<CPictureBox>(PageRect{100, 100, 300, 300}, nullptr, &doc, PictureFrame());
    auto* picture = static_cast<CPictureBox*>(doc.AddObject(std::move(box)));
    CDrawObj* other = AddBox(doc, {400, 100, 500, 200});
    view->Select(picture, false);
    // A plain box is selected along with the picture, so the command has to find the picture in a
    // mixed selection.
    view->Select(other, true);
    doc.SetModifiedFlag(false);
    bool ran = false;
    CGenView::SetDialogRunner([&ran](QDialog& dialog) {
        auto* frameDialog = dynamic_cast<CPictureBoxDialog*>(&dialog);
        if (!frameDialog)
            return int(QDialog::Rejected);
        ran = true;
        frameDialog->FrameWidthEdit()->setText(QStringLiteral("4"));
        // The result is read from the dialog instead of being given as accepted outright, so the
        // view learns what the dialog itself decided about the input.
        frameDialog->accept();
        return frameDialog->result();
    });
    ASSERT_TRUE(view->OnCommand(CGenView::kCmdMediaSettings));
    EXPECT_TRUE(ran);
    EXPECT_EQ(view->Tools().m_nCurrentKind, CDrawTool::kMedia);
    // The settings go to two places: the media tool, which the command has made current, and the
    // picture that was selected.
    EXPECT_EQ(view->Tools().Media()->m_frame.frameWidth, 4);
    EXPECT_EQ(picture->FrameSettings().frameWidth, 4);
    EXPECT_TRUE(doc.IsModified());
}

// The frame dialog shows margin, radius and gap in the unit the preferences
// name, and a margin typed in millimetres reaches the picture in page units.
TEST_F(PageViewTest, ThePictureFrameCommandShowsTheUsersMeasurementUnit)
{
    CGenDoc& doc = *first->Doc();
    auto* picture = static_cast<CPictureBox*>(
        doc.AddObject(std::make_unique<CPictureBox>(PageRect{100, 100, 300, 300}, nullptr, &doc, PictureFrame())));
    view->Select(picture, false);
    // The preference is shared by the whole program, so its value is kept here and put back after
    // the loop.
    const int oldSystem = GetOptionsDoc().MeasurementSystem;
    struct Case {
        int system;
        const char* unit;
        const char* margin;
        int stored;    // the tool's measurement: negative hundredths of a millimetre
        int pageUnits; // the picture's margin
    };
    // 2.54 mm is stored as -254 and is a tenth of an inch, so 10 page units. 0.2 inch is stored as
    // 200, positive and in thousandths of an inch, and makes 20 page units. The picture holds ten
    // times the page units, so 100 and 200.
    for (const Case& c : {Case{1, "Millimetres", "2.54", -254, 10}, Case{0, "Inches", "0.2", 200, 20}}) {
        GetOptionsDoc().MeasurementSystem = c.system;
        QString unit;
        CGenView::SetDialogRunner([&](QDialog& dialog) {
            auto* frameDialog = dynamic_cast<CPictureBoxDialog*>(&dialog);
            if (!frameDialog)
                return int(QDialog::Rejected);
            unit = frameDialog->UnitLabel()->text();
            frameDialog->MarginEdit()->setText(QString::fromLatin1(c.margin));
            frameDialog->accept();
            return frameDialog->result();
        });
        ASSERT_TRUE(view->OnCommand(CGenView::kCmdMediaSettings));
        EXPECT_EQ(unit, QString::fromLatin1(c.unit));
        EXPECT_EQ(view->Tools().Media()->m_frame.margin, c.stored) << c.unit;
        EXPECT_EQ(picture->FrameSettings().margin, c.pageUnits * 10) << c.unit << ": page units held ten to the unit";
    }
    GetOptionsDoc().MeasurementSystem = oldSystem;
}

TEST_F(PageViewTest, FindSelectsTheFoundObjectAndFindNextSteps)
{
    CGenDoc& doc = *first->Doc();
    for (const char* text : {"Sailed from Hull", "Farm at Whitby", "Sailed again in 1870"}) {
        auto note = std::make_unique<CDrawAnnotate>(PageRect{100, 100, 300, 140}, CLogFontEx(), &doc);
        note->m_text = QString::fromLatin1(text);
        // The shift grows with the number of objects already there, so the notes start at y 100,
        // 300 and 500 and do not overlap.
        note->m_position = note->m_position.Translated(0, 200 * int(doc.GetObjects().size()));
        doc.AddObject(std::move(note));
    }
    EXPECT_FALSE(view->IsCommandEnabled(CGenView::kCmdFindNext));
    CGenView::SetDialogRunner([](QDialog& dialog) {
        auto* find = dynamic_cast<CFindObjectDialog*>(&dialog);
        if (!find)
            return int(QDialog::Rejected);
        // Typed in lower case while the notes say "Sailed", so the search must not depend on case.
        find->FindTextEdit()->setText(QStringLiteral("sailed"));
        find->OnFind();
        return find->result();
    });
    ASSERT_TRUE(view->OnCommand(CGenView::kCmdFind));
    ASSERT_EQ(view->Selection(), QList<CDrawObj*>{doc.GetObjects().at(0)});
    ASSERT_TRUE(view->IsCommandEnabled(CGenView::kCmdFindNext));
    ASSERT_TRUE(view->OnCommand(CGenView::kCmdFindNext));
    // The note at index 1 does not have the word, so the next match after index 0 is index 2.
    EXPECT_EQ(view->Selection(), QList<CDrawObj*>{doc.GetObjects().at(2)});
    // A hidden note is not found.
    view->OnCommand(CGenView::kCmdDelete);
    view->OnCommand(CGenView::kCmdFindNext);
    EXPECT_NE(view->Selection(), QList<CDrawObj*>{doc.GetObjects().at(2)});
}

} // namespace

namespace {

TEST_F(PageViewTest, DraggingAHandleResizesAndUndoReturnsTheShape)
{
    CGenDoc& doc = *first->Doc();
    CDrawObj* box = AddBox(doc, {100, 100, 300, 200});
    view->UpdateScrollSizes();
    Click(CentreOnScreen(box));
    ASSERT_EQ(view->Selection(), QList<CDrawObj*>{box});
    // Handle 5 is the bottom right corner. Dragging it 96 pixels each way moves the right side
    // from 300 to 400 and the bottom from 200 to 300, while left and top stay.
    const QPoint handle = view->DocToDevice(box->GetHandle(5), 0);
    Drag(handle, handle + QPoint(96, 96));
    EXPECT_EQ(box->m_position.Normalized(), (PageRect{100, 100, 400, 300}));
    EXPECT_TRUE(doc.IsModified());
    view->OnCommand(CGenView::kCmdUndo);
    EXPECT_EQ(box->m_position.Normalized(), (PageRect{100, 100, 300, 200}));
    view->OnCommand(CGenView::kCmdUndo);
    EXPECT_EQ(box->m_position.Normalized(), (PageRect{100, 100, 400, 300}));
}

TEST_F(PageViewTest, TheZoomToolStepsInAndOutAroundTheClick)
{
    view->UpdateScrollSizes();
    ASSERT_TRUE(view->OnCommand(CGenView::kCmdZoomTool));
    // Worked out once at 100 % and used for every click below, so it is a fixed spot in the window
    // and not the same page point after each zoom.
    const QPoint at = view->DocToDevice(QPoint(400, 500), 0);
    Click(at);
    EXPECT_EQ(view->Zoom().m_nStep, 1);
    EXPECT_EQ(view->Zoom().m_zoomText, QStringLiteral("112%"));
    // The clicked point stays near the window's centre.
    const QPoint now = view->DocToDevice(QPoint(400, 500), 0);
    EXPECT_NEAR(now.x(), view->viewport()->width() / 2, 2);
    EXPECT_NEAR(now.y(), view->viewport()->height() / 2, 2);
    // Shift+click away from 100 % goes back to 100 %, and at 100 % to the
    // highest step reached (2 at first).
    Click(at, Qt::ShiftModifier);
    EXPECT_EQ(view->Zoom().m_nStep, 0);
    Click(at, Qt::ShiftModifier);
    EXPECT_EQ(view->Zoom().m_nStep, 2);
    // The right button steps out, from 2 to 1. Click sends only the left button, so the two events
    // are sent here directly.
    SendMouse(view->viewport(), QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    SendMouse(view->viewport(), QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(view->Zoom().m_nStep, 1);
    // The zoom tool stays current after a click.
    QApplication::processEvents();
    EXPECT_EQ(view->Tools().m_nCurrentKind, CDrawTool::kZoom);
}

} // namespace

TEST_F(PageViewTest, ANoteTypedBesideAChartObjectIsLinkedToTheNearestOne)
{
    CGenDoc& doc = *first->Doc();
    doc.m_nDrawingWidth = 1700;
    doc.m_nDrawingHeight = 1100;
    CDrawObj* plain = AddBox(doc, {100, 100, 300, 200});
    auto title = std::make_unique<CTitleBox>();
    title->m_position = PageRect{400, 100, 600, 160};
    CDrawObj* titleBox = doc.AddObject(std::move(title));
    view->UpdateScrollSizes();
    view->viewport()->repaint(); // drawn objects only are chart objects near a point
    ASSERT_TRUE(titleBox->m_nFlags & CDrawObj::kDrawn);

    // Types one note at a page point and returns it. The selection is emptied first, so that what
    // was selected before plays no part.
    const auto typeNoteAt = [&](QPoint at) {
        view->Select(nullptr, false);
        view->OnCommand(CGenView::kCmdTextTool);
        Click(view->DocToDevice(at, 0));
        auto* editor = view->viewport()->findChild<QPlainTextEdit*>(QStringLiteral("noteEditor"));
        // A fatal check leaves its function without a value, which a lambda that returns a pointer
        // does not allow. So the check is a plain one, and the editor is tested again before it is
        // used.
        EXPECT_NE(editor, nullptr);
        if (editor)
            editor->insertPlainText(QStringLiteral("Note"));
        view->OnCommand(CGenView::kCmdPointerTool);
        // Objects waiting for deferred deletion are deleted now. Otherwise the next call could
        // find the old editor, which has the same name.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the finished editor goes
        return dynamic_cast<CDrawAnnotate*>(doc.GetObjects().last());
    };
    // Below the title box, nearer to it than to the plain object (which is
    // no chart object and is never linked).
    CDrawAnnotate* note = typeNoteAt(QPoint(500, 190));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->m_pLinked, titleBox);
    EXPECT_TRUE(titleBox->m_nFlags & CDrawObj::kHasLinked);
    EXPECT_FALSE(plain->m_nFlags & CDrawObj::kHasLinked);
    EXPECT_EQ(note->m_text, QStringLiteral("Note"));

    // With the title box gone there is no chart object: the note stands alone.
    titleBox->SetHidden(true);
    // Hiding the box leaves the mark of the last painting in place, so that is cleared by hand, as
    // a repaint without the box is not run here.
    titleBox->m_nFlags &= ~CDrawObj::kDrawn;
    CDrawAnnotate* alone = typeNoteAt(QPoint(150, 300));
    ASSERT_NE(alone, nullptr);
    // Shows that a new note was made, and that the last object is not simply the first note again.
    EXPECT_NE(alone, note);
    EXPECT_EQ(alone->m_pLinked, nullptr);
}
