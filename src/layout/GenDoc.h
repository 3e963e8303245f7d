// The page-layout document of a chart or report: the ordered list of drawing
// objects (head first; later objects lie on top), the box groups and report
// sections, the page geometry and the page grid, the output format and the
// page base record that chart and report files store after their own header.
// Page units are hundredths of an inch.
//
// Guarantees:
//   * The document owns its objects, groups and sections.
//   * Object, group and section ids come from counters of this document:
//     a new document starts them at 1, loading sets each to more than every
//     id the file holds (and never below the stored counter), so documents
//     open side by side never hand out each other's ids.
//   * Reading a page base checks every count against the bytes left and a
//     maximum; a damaged or cut file fails with a message (Serialize leaves
//     the archive failed) and the document holds no object, group or
//     section afterwards.
//   * The page geometry never divides by zero: margins that reach the paper
//     are clamped so that the usable area keeps at least one unit.
//   * Without a printer the metrics fall back to Letter with quarter-inch
//     offsets; the missing printer is logged once, never asked about.
#pragma once

#include "layout/OutputForm.h"
#include "layout/PageRect.h"

#include <QList>
#include <QPageLayout>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CDrawObj;
class CGenOptionsDoc;
class CLayoutArchive;
class CLayoutGroup;
class CLayoutSection;
class CTamrixDoc;
struct TableSettings;

// What a printer tells of its page: pixels per inch, the physical page and
// its unprintable offsets in pixels, the printable size in millimetres.
struct PrinterCaps {
    int dpiX = 600, dpiY = 600;
    int physicalWidth = 5100, physicalHeight = 6600;
    int offsetX = 150, offsetY = 150;
    int printableMmX = 203, printableMmY = 266;
};

class CGenDoc
{
public:
    // Output formats.
    enum : int { kRtf = 0, kHtml = 1, kText = 2, kNative = 3, kJpeg = 4, kBmp = 5, kPng = 6, kSvg = 7, kPdf = 8 };
    static constexpr int kCurrentVersion = 3200;

    CGenDoc();
    virtual ~CGenDoc();
    CGenDoc(const CGenDoc&) = delete;
    CGenDoc& operator=(const CGenDoc&) = delete;

    // The page base record (after the file's own header); a failed read
    // leaves the archive failed and the document's lists empty.
    virtual void Serialize(CLayoutArchive& archive);
    // After a whole file was read: stored ids become pointers.
    virtual void ResolveObjectLinks();
    // Makers of empty groups and sections for reading; the chart and report
    // documents make their own kinds.
    virtual std::unique_ptr<CLayoutGroup> NewGroup() const;
    virtual std::unique_ptr<CLayoutSection> NewSection() const;

    // Chart documents store box widths with the spacing between boxes.
    virtual bool IsChart() const { return false; }

    // What a table made for this document takes from its options (line
    // spacing, colours, picture spacing); report documents fill it.
    virtual void FillTableSettings(TableSettings&) {}

    // --- Objects ------------------------------------------------------------
    const QList<CDrawObj*>& GetObjects() const { return m_objects; }
    // Appends on top and takes ownership; an object without an id gets the
    // next one.
    CDrawObj* AddObject(std::unique_ptr<CDrawObj> object);
    CDrawObj* InsertObjectAfter(std::unique_ptr<CDrawObj> object, const CDrawObj* existing);
    // Takes the object out of the list and hands it back (not deleted).
    std::unique_ptr<CDrawObj> RemoveObject(CDrawObj* object, bool notify);
    // Takes the objects from index from up to (not including) index to out
    // of the list, in order, and hands them back; AppendObjects puts such
    // objects back at the end of the list as they were (ids and owner kept).
    // Taking from the front costs only the objects taken.
    std::vector<std::unique_ptr<CDrawObj>> TakeObjects(qsizetype from, qsizetype to);
    void AppendObjects(std::vector<std::unique_ptr<CDrawObj>> objects);
    CDrawObj* FindObject(int id) const;
    CLayoutGroup* FindGroup(int id) const;
    CLayoutSection* FindSection(int id) const;
    CLayoutSection* FindSectionAtPage(int page) const;
    CDrawObj* ObjectAtPoint(QPoint point, int page) const;
    // The topmost chart box, picture box, title box or legend box that was
    // drawn at or near a point: the search widens step by step until the
    // whole drawing is covered. Strict on page 0 asks the object to lie in
    // the view's client area (page units) too.
    CDrawObj* FindChartObjectNear(QPoint point, int page, bool strict, const PageRect& clientArea) const;
    // A chart box, picture box, title box or legend: what new notes, lines
    // and pictures of a chart attach to.
    static bool IsAttachableChartObject(const CDrawObj& object);
    void SetDrawingOrigin(int x, int y);
    bool MoveLinkedObjects(CDrawObj* owner, int dx, int dy);
    bool IsClearBetween(const CDrawObj* left, const CDrawObj* right) const;
    bool IsClearPath(const CDrawObj* first, const CDrawObj* second) const;

    CLayoutGroup* AddGroup(std::unique_ptr<CLayoutGroup> group);
    CLayoutSection* AddSection(std::unique_ptr<CLayoutSection> section);
    const std::vector<std::unique_ptr<CLayoutGroup>>& Groups() const { return m_groups; }
    const std::vector<std::unique_ptr<CLayoutSection>>& Sections() const { return m_sections; }

    // The document's id counters.
    int TakeObjectId() { return m_nNextObjectId++; }
    int TakeGroupId() { return m_nNextGroupId++; }
    int TakeSectionId() { return m_nNextSectionId++; }
    int NextObjectId() const { return m_nNextObjectId; }
    int NextGroupId() const { return m_nNextGroupId; }
    int NextSectionId() const { return m_nNextSectionId; }

    // --- Page geometry ----------------------------------------------------------
    void GetPrinterMetrics();
    void CalcPrintableArea();
    bool CalcPageGrid();
    // Where the printer metrics come from: by default the reference PDF
    // device (600 dpi, Letter, quarter-inch margins). A source that answers
    // nothing stands for "no printer".
    using PrinterSource = std::function<std::optional<PrinterCaps>()>;
    static PrinterSource SetPrinterSource(PrinterSource source);
    static PrinterCaps ReferenceDeviceCaps();
    // The metrics of a printer set to a page layout at a resolution (dots per
    // inch across and down): its paper, its unprintable edges and the
    // printable size in whole millimetres, as a source hands them over.
    static PrinterCaps CapsOfPageLayout(const QPageLayout& layout, int dpiX, int dpiY);
    // How often the missing printer was logged since the program started.
    static int NoPrinterReports();

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }
    // Tells the views of a change (hint numbers of the page view); a view
    // layer connects here.
    std::function<void(int hint, CDrawObj* object)> m_updateViews;

    // The part the find dialog uses.
    CTamrixDoc* GetDatabaseDoc() const { return m_pDatabaseDoc; }
    void SetDatabaseDoc(CTamrixDoc* database) { m_pDatabaseDoc = database; }
    // The family file behind the document is closing: the document, its
    // options and its objects let go of it, so that the window on them can
    // still be drawn, saved and printed without reaching what is gone.
    virtual void ReleaseDatabase();
    bool IsTextSearchOff() const { return m_bNoTextSearch; }
    void SetTextSearchOff(bool off) { m_bNoTextSearch = off; }

    // --- Members carried through the page base ---------------------------------
    int m_nFileVersion = kCurrentVersion;
    CTamrixDoc* m_pDatabaseDoc = nullptr;
    void* m_pGeneratorLink = nullptr;
    int m_nGeneratorValue = 0;
    CGenOptionsDoc* m_pOptions = nullptr;
    QString m_DocText;
    int m_nDrawingWidth = 0, m_nDrawingHeight = 0;
    int m_nChartMarginLeft = 0, m_nChartMarginTop = 0, m_nChartMarginRight = 0, m_nChartMarginBottom = 0;
    int m_nCentreX = 0, m_nCentreY = 0;
    int m_nPaperWidth = 850, m_nPaperHeight = 1100;
    int m_nPrintableWidth = 799, m_nPrintableHeight = 1066;
    int m_nPrinterOffsetX = 25, m_nPrinterOffsetY = 25;
    int m_nOriginX = 0, m_nOriginY = 0;
    int m_nPageMarginLeft = 0, m_nPageMarginTop = 0, m_nPageMarginRight = 0, m_nPageMarginBottom = 0;
    int m_nUsableWidth = 0, m_nUsableHeight = 0;
    int m_nHorzSpacing = 0, m_nVertSpacing = 0, m_nThirdSpacing = 0;
    int m_nPagedWidth = 0, m_nPagedHeight = 0;
    int m_nLayoutA = 0, m_nLayoutB = 0;
    int m_nPageGap = 0;
    int m_nPagesAcross = 0, m_nPagesDown = 0;
    int m_nGroupOffsetX = 0, m_nGroupOffsetY = 0;
    int m_nLayoutC = 0, m_nLayoutD = 0, m_nLayoutE = 0, m_nLayoutF = 0;
    int m_nPageFlag1 = 1, m_nPageFlag2 = 1, m_nPageFlag3 = 1;
    int m_nCircular = 0;
    int m_nPageFlag4 = 0;
    int m_nReserved = 0;
    int m_nOutputFormat = kNative;
    // What the document is written as: the form of its output format.
    const COutputForm& Form() const { return COutputForm::Of(m_nOutputFormat); }
    int m_bPrinterMetricsKnown = 0;
    int m_nStartOfPage = 0, m_nNoSeparator = 0, m_nOutputState = 0;
    QList<int> m_tagCounts;
    int m_nFurther1 = 0, m_nFurther2 = 0;
    int m_nPrinterPageWidth = 550, m_nPrinterPageHeight = 0;
    int m_nLayoutG = 8, m_nLayoutH = 0;

private:
    void ReadPageBase(CLayoutArchive& archive);
    void WritePageBase(CLayoutArchive& archive);
    void ClearContents();
    void Notify(int hint, CDrawObj* object);

    QList<CDrawObj*> m_objects;
    std::vector<std::unique_ptr<CLayoutGroup>> m_groups;
    std::vector<std::unique_ptr<CLayoutSection>> m_sections;
    int m_nNextObjectId = 1, m_nNextGroupId = 1, m_nNextSectionId = 1;
    bool m_bModified = false;
    bool m_bNoTextSearch = false;
};
