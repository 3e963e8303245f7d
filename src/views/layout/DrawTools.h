// The drawing tools of a page view: the pointer (select, move, resize,
// rubber band), zoom, text (notes typed in place), freehand and media
// (picture boxes) tools. The view hands every mouse press, move and release
// to the tool of the current kind; the tools place their objects in the
// view's document and record what undo takes back.
//
// Guarantees:
//   * A note left empty when typing ends is removed: that note, never
//     whatever else is selected.
//   * A click without moving with the pointer or media tool ends with the
//     pointer tool current; zoom, text and freehand stay current.
//   * Placed objects carry the placed-with-a-tool flag, the page of the
//     press and the document's options; undo right after placing hides them.
#pragma once

#include "layout/DrawObj.h"
#include "layout/PictureBox.h"
#include "platform/LogFontEx.h"

#include <QPlainTextEdit>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class CDrawAnnotate;
class CDrawFreehand;
class CGenOptionsDoc;
class CGenView;
class QRubberBand;

class CDrawToolSet;

class CDrawTool
{
public:
    enum Kind : int { kPointer = 0, kMedia = 2, kFreehand = 3, kZoom = 4, kText = 5 };
    // Flag of objects placed with a tool.
    static constexpr int kPlacedFlag = CDrawObj::kPlacedByTool;

    CDrawTool(CDrawToolSet& set, int kind);
    virtual ~CDrawTool() = default;

    int Kind() const { return m_nKind; }
    virtual void OnLButtonDown(CGenView& view, Qt::KeyboardModifiers flags, QPoint point);
    virtual void OnLButtonDblClk(CGenView& view, Qt::KeyboardModifiers flags, QPoint point);
    virtual void OnLButtonUp(CGenView& view, Qt::KeyboardModifiers flags, QPoint point);
    virtual void OnRButtonDown(CGenView& view, Qt::KeyboardModifiers flags, QPoint point);
    virtual void OnRButtonUp(CGenView& view, Qt::KeyboardModifiers flags, QPoint point);
    virtual void OnMouseMove(CGenView& view, Qt::KeyboardModifiers flags, QPoint point, bool buttonDown);
    virtual void OnCancel(CGenView& view);
    virtual void Finish(CGenView& view);
    // Chart objects a new object is linked to (none in reports).
    bool FindAttachTarget(CGenView& view, QPoint point);

    // The media tool's picture-frame defaults from an options document.
    virtual void ApplyOptions(CGenOptionsDoc* options);

    CDrawObj* m_pAttachTarget = nullptr;

protected:
    CDrawToolSet& m_set;
    int m_nKind;
};

class CPointerTool : public CDrawTool
{
public:
    explicit CPointerTool(CDrawToolSet& set) : CDrawTool(set, kPointer) {}
    void OnLButtonDown(CGenView& view, Qt::KeyboardModifiers flags, QPoint point) override;
    void OnLButtonDblClk(CGenView& view, Qt::KeyboardModifiers flags, QPoint point) override;
    void OnLButtonUp(CGenView& view, Qt::KeyboardModifiers flags, QPoint point) override;
    void OnMouseMove(CGenView& view, Qt::KeyboardModifiers flags, QPoint point, bool buttonDown) override;
    bool m_bSkipNextPress = false;
};

class CZoomTool : public CDrawTool
{
public:
    explicit CZoomTool(CDrawToolSet& set) : CDrawTool(set, kZoom) {}
    void OnLButtonDown(CGenView& view, Qt::KeyboardModifiers flags, QPoint point) override;
    void OnLButtonUp(CGenView& view, Qt::KeyboardModifiers flags, QPoint point) override;
    void OnRButtonDown(CGenView& view, Qt::KeyboardModifiers flags, QPoint point) override;
    void OnRButtonUp(CGenView& view, Qt::KeyboardModifiers flags, QPoint point) override;
    void OnMouseMove(CGenView& view, Qt::KeyboardModifiers flags, QPoint point, bool buttonDown) override;

private:
    void Zoom(CGenView& view, Qt::KeyboardModifiers flags, QPoint point, int direction);
};

class CTextTool : public CDrawTool
{
public:
    explicit CTextTool(CDrawToolSet& set);
    void OnLButtonDown(CGenView& view, Qt::KeyboardModifiers flags, QPoint point) override;
    void OnLButtonUp(CGenView& view, Qt::KeyboardModifiers flags, QPoint point) override;
    void OnMouseMove(CGenView& view, Qt::KeyboardModifiers flags, QPoint point, bool buttonDown) override;
    void Finish(CGenView& view) override;
    // The tool's font onto the selected notes and the note being typed.
    void ApplyFont(CGenView& view);
    bool IsTyping() const { return m_bTyping; }
    QPlainTextEdit* Editor() const { return m_editor; }
    CDrawAnnotate* EditedNote() const { return m_pNote; }
    // A note holding text another program put on the clipboard, placed at
    // a device point with the tool's font; none when the text is empty
    // once cleaned, or longer than a note takes (reason given).
    CDrawAnnotate* PlaceText(CGenView& view, const QString& text, QPoint device, QString* reason);
    // The longest text a pasted note takes.
    static constexpr int kMaxPastedText = 32000;
    // The edit control's font height in pixels: the font's height x zoom x
    // screen dpi x the document's font scale / 720 (a half added at zoom 1).
    static int EditorFontPixels(int height, double zoom, int dpi, double fontScale);

    CLogFontEx m_font;

private:
    void OpenEditor(CGenView& view);
    CDrawAnnotate* m_pNote = nullptr;
    QPointer<QPlainTextEdit> m_editor;
    bool m_bTyping = false;
};

class CFreehandTool : public CDrawTool
{
public:
    explicit CFreehandTool(CDrawToolSet& set);
    void OnLButtonDown(CGenView& view, Qt::KeyboardModifiers flags, QPoint point) override;
    void OnLButtonDblClk(CGenView& view, Qt::KeyboardModifiers flags, QPoint point) override;
    void OnLButtonUp(CGenView& view, Qt::KeyboardModifiers flags, QPoint point) override;
    void OnMouseMove(CGenView& view, Qt::KeyboardModifiers flags, QPoint point, bool buttonDown) override;
    void OnCancel(CGenView& view) override;
    void Finish(CGenView& view) override;
    void ApplyPen(CGenView& view);
    CDrawFreehand* Line() const { return m_pLine; }

    LogPen m_pen;

private:
    CDrawFreehand* m_pLine = nullptr;
};

class CMediaTool : public CDrawTool
{
public:
    explicit CMediaTool(CDrawToolSet& set) : CDrawTool(set, kMedia) {}
    void OnLButtonDown(CGenView& view, Qt::KeyboardModifiers flags, QPoint point) override;
    void OnLButtonUp(CGenView& view, Qt::KeyboardModifiers flags, QPoint point) override;
    void OnMouseMove(CGenView& view, Qt::KeyboardModifiers flags, QPoint point, bool buttonDown) override;
    void ApplyOptions(CGenOptionsDoc* options) override;
    // The defaults onto one picture box; mixed values (negative, a corner
    // fill of 2, -98765 measurements) leave the box's own.
    void ApplyToPictureBox(CPictureBox& box) const;
    void ApplyToSelection(CGenView& view);
    // A picture box showing picture bytes another program put on the
    // clipboard, placed at a device point; none when the bytes are no
    // picture this system reads (reason given).
    CPictureBox* PlacePicture(CGenView& view, const QByteArray& bytes, QPoint device, QString* reason);

    // Chooses the picture of a new box: a file path, empty for none.
    using PictureChooser = std::function<QString()>;
    static PictureChooser SetPictureChooser(PictureChooser chooser);

    PictureFrame m_frame;
    CGenOptionsDoc* m_pOptions = nullptr;

private:
    CPictureBox* m_pPlaced = nullptr;
};

class CDrawToolSet
{
public:
    enum PointerMode : int { kModeNone = 0, kModeRubberBand = 1, kModeMoving = 2, kModeResizing = 3 };

    CDrawToolSet();
    ~CDrawToolSet();
    CDrawToolSet(const CDrawToolSet&) = delete;
    CDrawToolSet& operator=(const CDrawToolSet&) = delete;

    CDrawTool* FindDrawTool(int kind) const;
    CDrawTool* Current() const { return FindDrawTool(m_nCurrentKind); }
    CPointerTool* Pointer() const;
    CTextTool* Text() const;
    CFreehandTool* Freehand() const;
    CMediaTool* Media() const;

    QPoint m_downPoint;
    Qt::KeyboardModifiers m_downFlags;
    QPoint m_lastPoint;
    int m_nCurrentKind = CDrawTool::kPointer;
    bool m_bSizingNew = false;
    int m_nPointerMode = kModeNone;
    // The drag in page units and the handle being dragged (0 none).
    QPoint m_dragStart, m_dragLast;
    int m_nDragPage = 0;
    int m_nHandle = 0;
    bool m_bCaptured = false;
    QRubberBand* m_rubberBand = nullptr;

private:
    std::vector<std::unique_ptr<CDrawTool>> m_tools;
};
