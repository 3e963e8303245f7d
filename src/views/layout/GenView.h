// The page view of charts and reports: the pages of a page-layout document
// on a grey ground, zoomed by steps or to fit, scrolled however large the
// drawing, with the drawing objects selected, moved, resized, deleted (one
// level of undo), copied and pasted between views through the program's
// private clipboard type, found, printed and previewed. Mouse input goes to
// the current drawing tool. The chart view builds on it; the report view
// (CGenRepView) shows the pages of a report side by side.
//
// Guarantees:
//   * Hidden (deleted) objects are never drawn, printed, found or pasted.
//   * Every edit marks the document modified; undo is offered only when it
//     can act.
//   * Clipboard data from outside is checked before anything is added.
#pragma once

#include "layout/PageEditState.h"
#include "layout/PageViewGeometry.h"
#include "layout/ViewZoom.h"
#include "ui/CommandTarget.h"
#include "views/layout/DrawTools.h"
#include "views/layout/FindObjectDialog.h"

#include <QAbstractScrollArea>
#include <QPointer>

#include <functional>
#include <memory>

class CGenDoc;
class CMyDC;
class CPageLayoutDocument;
class QComboBox;
class QDialog;
class QMimeData;
class QPainter;
class QPrinter;

class CGenView : public QAbstractScrollArea, public CCommandTarget
{
    Q_OBJECT
public:
    // Commands the page views answer.
    enum : int {
        kCmdInsertObject = 57856,
        kCmdCancelTool = 32853,
        kCmdPointerTool = 32838,
        kCmdZoomTool = 32835,
        kCmdTextTool = 32837,
        kCmdMediaTool = 32846,
        kCmdFreehandTool = 32842,
        kCmdToolLineA = 32834,
        kCmdToolLineB = 32848,
        kCmdTextFont = 32836,
        kCmdFreehandPen = 32833,
        kCmdMediaSettings = 32847,
        kCmdFind = 33107,
        kCmdFindNext = 33106,
        kCmdFindPrevious = 33108,
        kCmdSelectAll = 32852,
        kCmdClear = 57632,
        kCmdDelete = 32876,
        kCmdCut = 57635,
        kCmdCopy = 57634,
        kCmdPaste = 57637,
        kCmdUndo = 57643,
        kCmdPrint = 57607,
        kCmdPrintDirect = 57608,
        kCmdPrintPreview = 57609,
        kCmdSaveAs = 57603,
    };
    // Update hints.
    enum : int {
        kHintRecreate = 16, kHintRecreate2 = 128, kHintPageArea = 256, kHintObject = 512, kHintObjects = 1024,
        kHintRemoved = 2048, kHintOle = 4096, kHintPrinter = 8192, kHintDatabaseClosing = 0x4000,
    };

    explicit CGenView(CPageLayoutDocument* document, QWidget* parent = nullptr);
    ~CGenView() override;

    CPageLayoutDocument* Document() const { return m_document; }
    CGenDoc* Doc() const;
    // Report documents are paged: objects hold a page number.
    bool IsPaged() const { return m_geometry.m_bPaged; }

    // --- Commands -------------------------------------------------------------
    bool IsCommandEnabled(int command) override;
    bool OnCommand(int command) override;
    // Runs a command once the current event has passed.
    void PostCommand(int command);

    // --- Zoom -------------------------------------------------------------------
    const CViewZoom& Zoom() const { return m_zoom; }
    float ZoomFactor() const { return m_zoom.m_fZoom; }
    void ZoomByStep(int delta, int step, bool refresh);
    void SetZoomFactor(float factor, bool centreDrawing, bool refresh);
    // Reads the main window's zoom box (list entry or typed percentage).
    void ApplyZoomBox(int selection, const QString& text, bool refresh);
    float FitZoom(int mode) const;
    // The zoom box the view follows (the main window's); none: no box.
    void SetZoomBox(QComboBox* box);

    // --- Geometry -------------------------------------------------------------
    const CPageViewGeometry& Geometry() const { return m_geometry; }
    QPoint ScrollPosition() const;
    void SetScrollPosition(QPoint pixels);
    QPoint DocToDevice(QPoint point, int page) const;
    PageRect DocRectToDevice(const PageRect& rect, int page) const;
    QPoint DeviceToDoc(QPoint device, int* page) const;
    PageRect DeviceRectToDoc(const PageRect& rect, int* page) const;
    virtual void UpdateScrollSizes();
    void ScrollToDocPoint(QPoint point, int page, bool centre);
    void CentreOnObject(CDrawObj* object);
    int ScreenDpi() const;

    // --- Selection and edits ------------------------------------------------
    CPageEditState& Edit() { return m_edit; }
    const QList<CDrawObj*>& Selection() const { return m_edit.Selection(); }
    virtual void Select(CDrawObj* object, bool add);
    void Deselect(CDrawObj* object);
    void SelectWithinRect(const PageRect& deviceRect, bool add);
    bool SelectLinked(CDrawObj* owner);
    virtual CDrawObj* ObjectAtDevicePoint(QPoint device, int* page = nullptr) const;
    void InvalidateAll();
    virtual void DeleteSelection();
    void Undo();
    void Copy();
    // False when the clipboard held nothing to paste (or damaged data).
    // Without objects of ours, a picture becomes a picture box and text a
    // note, both checked first.
    bool Paste();
    void SelectAll();
    bool Find(bool next, bool previous);

    // --- Tools --------------------------------------------------------------------
    CDrawToolSet& Tools() { return m_tools; }
    void SetCurrentTool(int kind, int command);
    int CurrentToolCommand() const { return m_nToolCommand; }
    void EndTextEntry();
    void SetLastClick(QPoint device, QPoint doc, int page);
    QPoint LastClickDoc() const { return m_lastClickDoc; }
    int LastClickPage() const { return m_nLastClickPage; }
    void ShowStatus(const QString& text);

    // --- Printing ---------------------------------------------------------------
    // The number of pages a print gives.
    virtual int PrintPageCount() const;
    // Prints every page on the printer (a PDF file in tests); false when the
    // printer could not start.
    bool PrintDocument(QPrinter& printer);
    void PrintPreview();
    // Draws one printed page with the painter set to page units.
    virtual void DrawPrintedPage(QPainter& painter, int page);

    // A double click on the one selected object opens it: a chart box its
    // person's record, other objects their properties. Nothing here.
    virtual void OpenObject(CDrawObj& object) { Q_UNUSED(object); }

    // Saves the document (the prompt hook gives the path).
    bool SaveAs(const QString& path);
    // Before a modified document's last window closes: asks whether to
    // save it (Yes saves, No drops the changes, Cancel keeps the window).
    // True when the window may close.
    bool SaveModified();


    // How dialogs and prompts run (tests answer them).
    using DialogRunner = std::function<int(QDialog& dialog)>;
    static DialogRunner SetDialogRunner(DialogRunner runner);
    static int RunDialog(QDialog& dialog);
    using PathPrompt = std::function<QString(const QString& title, const QString& start)>;
    static PathPrompt SetPathPrompt(PathPrompt prompt);
    using NumberPrompt = std::function<bool(const QString& prompt, int& value)>;
    static NumberPrompt SetNumberPrompt(NumberPrompt prompt);
    // Asks for a number (the value offered and returned); false on cancel.
    bool PromptNumber(const QString& prompt, int& value);

    // The tracker of a selected object: whether it shows (not while its
    // note is being typed), its half-size in pixels (3 units of the
    // object's layout, whose units the layout scale divides) and one
    // inverted square of it around a device point.
    static bool ShowsTracker(const CDrawObj& object);
    static int TrackerHalfSize(const CDrawObj& object);
    static void DrawTrackerHandle(QPainter& painter, QPoint centre, int halfSize);
    // The caption label and the title, as the frame shows them.
    QString Caption() const;
    CFindObjectDialog* FindDialog() const { return m_findDialog; }

signals:
    void captionChanged(const QString& caption);

protected:
    // Saves the document where it came from, or asks where (Save As).
    virtual bool SaveDocument();
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The commands a kind of page adds below the shared ones of the right
    // button's menu (each shown with its label, greyed where it cannot act).
    virtual QList<int> ContextCommands() const { return {}; }
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;

    // The paper of every page with its shadow, where the clip reaches.
    void PaintPaperSheets(QPainter& painter, const QRect& clip);
    // Paints the pages and the objects (device units) of the clip rectangle.
    virtual void PaintPages(QPainter& painter, const QRect& clip);
    // Draws the objects of a page (0: the whole drawing); with a visible
    // area (page units) only the objects near it.
    void DrawObjects(CMyDC& dc, int page, const PageRect* visible = nullptr);
    virtual void DrawSelection(QPainter& painter);
    // Data another program put on the clipboard: a picture or text.
    static bool ClipboardHasOutsideData(const QMimeData& data);
    bool PasteOutsideData(const QMimeData& data);
    virtual void OnUpdate(QObject* sender, int hint, CDrawObj* object);
    // After a zoom: the scroll range, keeping the last click in place.
    virtual void RefreshAfterZoom(bool centreDrawing);
    void UpdateCaption();
    // The main window's chart and report toolbar (with the zoom box).
    void ShowPageToolBar(bool show);
    // Whether this view is the active window's (always without a frame).
    bool hasFocusInActiveChild() const;
    static QString ReportOrChartLabel(bool report);

    CPageLayoutDocument* m_document;
    CViewZoom m_zoom;
    CPageViewGeometry m_geometry;
    CPageEditState m_edit;
    CDrawToolSet m_tools;
    int m_nToolCommand = -1;
    bool m_closeRefused = false;
    QPoint m_lastClickDevice, m_lastClickDoc, m_lastRightClickDoc;
    int m_nLastClickPage = 0;
    int m_nPageShadow = 2;
    bool m_bActive = false;
    bool m_bZoomBoxGuard = false;
    QPointer<QComboBox> m_zoomBox;
    QPointer<CFindObjectDialog> m_findDialog;
    quint32 m_backgroundColour = 0x808080;
    int m_nScaleX = 1, m_nScaleY = 1;
};
