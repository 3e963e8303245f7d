// A table on a report page: a drawing object that owns rows, which own
// cells. The report generator (and the RTF import) build a table by
// registering cell styles, adding rows and cells with their texts, widths,
// flags and borders, finishing it and perhaps sorting it; the table then
// finds its column widths and row heights, splits over pages, draws itself
// and writes itself as RTF, HTML or text (TableLayout.cpp,
// TableOutput.cpp). Page units are hundredths of an inch. Border widths:
// -1 none, 0 a thin line, 2 a thick line.
//
// Guarantees:
//   * The table owns its rows, a row its cells, a cell its picture box:
//     each is deleted exactly once, whatever file version it was read from.
//   * A cell never passes the table's right edge when widths are given by
//     the generator: the excess is taken from shared-width cells first.
//   * Sorting is stable: rows whose keys tie keep their order of creation;
//     a negative direction reverses every kind of key, text keys included.
//   * Reading a record checks every count against the bytes left; a damaged
//     record fails the archive instead of reading past it.
#pragma once

#include "layout/DrawObj.h"
#include "platform/LogFontEx.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class CPictureBox;
class QFontMetricsF;
class QPaintDevice;
class CTableBox;
class CTableRow;

// What a table needs of its report's options, set by whoever builds it.
struct TableSettings {
    // How the text style's height becomes a row height and an RTF line
    // spacing: -1 and 1 exact, 0 single, 2 double (the report's setting).
    int lineSpacing = -1;
    // Whether cells that continue a span may be dropped by row layout.
    bool allowCollapse = true;
    // Rows lower than this are kept together in RTF (page units).
    int pageLimit = 900;
    // Room around a picture in a cell.
    int pictureSpacing = 5;
    // The colour-table index of a font colour (0: none), and the colour of
    // an index of the report's colour table (none: black).
    std::function<int(quint32 colour)> colourIndex;
    std::function<quint32(int index)> colourOf;
    // The picture box the report places for a media record (cells whose
    // line is "[MEDIA]" and the media id show it); none: such cells stay.
    std::function<std::unique_ptr<CPictureBox>(int mediaId)> mediaPicture;
    // Whether the report's text is right-aligned by default: no; the
    // paragraph starts a rich line is drawn with.
    QString alignLeft = QStringLiteral("\\pard\\ql "), alignRight = QStringLiteral("\\pard\\qr ");
};

class CTableCell : public CLayoutObject
{
public:
    static constexpr int kSchema = 1;
    // Cell flags.
    enum : int {
        kRightAligned = 0x1, kRich = 0x2, kWidthWork = 0x4, kIgnoreScheme = 0x8, kAutoWidth = 0x10,
        kSpanLead = 0x20, kSpanContinue = 0x40, kSpanFit = 0x80, kWrap = 0x100, kAlignBottom = 0x200,
        kAlignTop = 0x400, kCentreRich = 0x800, kJoinLines = 0x2000, kHtmlCovered = 0x8000,
    };
    // The line that marks the line before it as continued (page split).
    static const QString kShareLine;
    // The minimum height of a cell read from a file before version 3106.
    static constexpr int kOldMinimumHeight = 18;

    CTableCell();
    ~CTableCell() override;
    const char* GetClassName() const override { return "CTableCell"; }
    int GetSchema() const override { return kSchema; }
    void Serialize(CLayoutArchive& archive) override;

    // One line, marked as rich text.
    void SetText(const QString& text);
    void AddLine(const QString& text);
    // Appends "; " first when the last line is not empty and the text holds
    // no ";".
    void AppendToLastLine(const QString& text);
    // The cell shows the picture box (owned from now on).
    void SetPicture(std::unique_ptr<CPictureBox> picture);
    // The picture shown: owned, or (files before cell pictures were kept
    // with the cell) one of the document's own objects, never deleted here.
    CPictureBox* Picture() const { return m_pPicture ? m_pPicture.get() : m_pBorrowedPicture; }
    bool OwnsPicture() const { return m_pPicture != nullptr; }
    // Finds the picture an old file named by id among the document's objects.
    void ResolvePicture(CGenDoc* document);
    std::unique_ptr<CPictureBox> TakePicture();
    // Each value only when -1 or more.
    void SetBorders(int left, int top, int right, int bottom);
    void SetMargins(int left, int top, int right, int bottom);
    // Each value only when 0 or more.
    void SetBorderColours(int left, int top, int right, int bottom);
    // Copies everything but the lines, the picture and the owners.
    void CopyFormatting(const CTableCell& other);
    bool HasText() const;
    bool Is(int flag) const { return (m_nFlags & flag) != 0; }

    // Measures the cell on the reference device; with a height limit below
    // 99999 the cell keeps what fits and *rest receives the text left over
    // (the rest of the line cut, then the lines after it).
    void Measure(int heightLimit = 99999, QStringList* rest = nullptr);
    // The width the plain lines of the cell are measured and broken at.
    int PlainTextWidth() const;
    // The same with a label of this width.
    int PlainTextWidthWith(int labelWidth) const;
    // The room a picture takes above the cell's lines when the cell holds
    // both (the picture is written before the lines, and drawn so); 0 for a
    // cell with only one of them.
    int PictureRoom() const;
    // Splits the line in view at the height, putting a share line after it;
    // the height used.
    int SplitAtHeight(int height);
    // The line with its footnote marks numbered from *running (which
    // advances); the footnote texts and their numbers join the cell's.
    QString GetLineText(int line, int* running, unsigned flags = 0);
    // The line as it is written: its footnote marks numbered from the
    // cell's first footnote number, the footnote texts left out. Plain text
    // shows a superscript mark in brackets ("1851[1]"), as the report's
    // paragraphs do, so the number does not run into the text.
    QString NumberedLine(int line, unsigned flags = 0, bool bracketMarks = false) const;

    int m_nRow = 0;
    int m_nColumn = 0;
    int m_nX = 0;
    int m_nWidthPercent = 0;
    int m_nWidth = 0;
    int m_nMinHeight = 0;
    int m_nHeight = 0;
    int m_nLabelWidth = 0;
    int m_nLayoutValue = 0;
    int m_nLabelHeight = 0;
    int m_nWidestLine = 0;
    int m_nLinesHeight = 0;
    int m_nTallestLine = 0;
    int m_nTopBorder = -1, m_nRightBorder = -1, m_nBottomBorder = -1, m_nLeftBorder = -1;
    int m_nLabelStyle = 0, m_nTextStyle = 0;
    QString m_labelRtf, m_labelCss, m_textRtf, m_textCss;
    int m_nFlags = 0;
    int m_nKept2 = 0;
    QString m_label;
    QStringList m_lines{QString()};
    QList<int> m_lineHeights{0};
    QList<int> m_lineStarts{0};
    int m_nSortNumber = 0;
    QString m_sortText;
    quint32 m_background = 0xFFFFFF;
    int m_nBackgroundIndex = 1;
    int m_nLeftColour = 0, m_nRightColour = 0, m_nTopColour = 0, m_nBottomColour = 0;
    CTableBox* m_pTable = nullptr;
    int m_nTopMargin = 2, m_nBottomMargin = 2;
    int m_nLeftMargin = 3, m_nRightMargin = 3;
    QString m_footnoteText, m_footnoteRefs;
    int m_nFootnoteNumber = 0;
    int m_nSortedPosition = 0;
    bool m_bWrapped = false;

private:
    std::unique_ptr<CPictureBox> m_pPicture;
    CPictureBox* m_pBorrowedPicture = nullptr;
    int m_nStoredPictureId = 0;
};

class CTableRow : public CLayoutObject
{
public:
    static constexpr int kSchema = 1;
    // Row flags.
    enum : int { kLastOfGroup = 0x1, kHoldsSpan = 0x2, kContinuation = 0x8 };

    CTableRow() = default;
    ~CTableRow() override;
    const char* GetClassName() const override { return "CTableRow"; }
    int GetSchema() const override { return kSchema; }
    void Serialize(CLayoutArchive& archive) override;

    // Left on the first cell, right on the last, top and bottom on every cell.
    void SetBorders(int left, int top, int right, int bottom);
    void SetBorderColours(int left, int top, int right, int bottom);
    // Row layout: the row's height from its cells, cutting it for a span
    // when the table writes RTF.
    void Layout();
    int CellCount() const { return int(m_cells.size()); }
    CTableCell* Cell(int i) const { return m_cells[size_t(i)].get(); }
    CTableCell* LastCell() const { return m_cells.empty() ? nullptr : m_cells.back().get(); }
    void RecomputeX();

    int m_nTopRule = 0;
    int m_nRuleBelow = 0;
    int m_nHeaderRow = 0;
    int m_nIndex = 0;
    int m_nLayoutValue = 0;
    int m_nHeight = 0;
    int m_nFirstColumn = 0;
    int m_nPageOffset = 0;
    int m_nFlags = 0;
    int m_nXInUse = 0;
    std::vector<std::unique_ptr<CTableCell>> m_cells;
    CTableBox* m_pTable = nullptr;
    CTableRow* m_pSource = nullptr;
};

class CTableBox : public CDrawObj
{
public:
    static constexpr int kSchema = 0;
    // Table flags; any of the first five makes the widths at layout.
    enum : int {
        kNaturalWidths = 0x1, kColumnWidths = 0x2, kShrinkColumns = 0x4, kSkipEmptyColumns = 0x8,
        kShrinkToContent = 0x10, kHtmlCentre = 0x20, kHtmlGrid = 0x40, kNumberedTexts = 0x80,
    };
    static constexpr int kAutoWidths = 0x1F;
    // Column flags.
    enum : int { kGroupEnd = 0x1, kHiddenColumn = 0x2 };
    // Versions that change the cell record.
    static constexpr int kVersionCellPictures = 3106;
    static constexpr int kVersionLineStarts = 3200;
    static constexpr int kVersionRowPaging = 3399;
    // Rooms below which a row goes to the next page whole, and by which a
    // row may pass a span before it is cut (page units).
    static constexpr int kMinRoom = 50;
    static constexpr int kSpanSlack = 20;

    CTableBox();
    CTableBox(CGenOptionsDoc* options, CGenDoc* document);
    ~CTableBox() override;
    const char* GetClassName() const override { return "CTableBox"; }
    int GetSchema() const override { return kSchema; }
    void Serialize(CLayoutArchive& archive) override;
    void WriteOutputForm(CLayoutArchive& archive) override;
    void DrawOnPage(CMyDC& dc, int pass1, int pass2, ReportPage* page) override;
    void Draw(CMyDC& dc, int pass1, int pass2) override;
    bool ContainsText(const QString& text, bool matchCase) const override;
    void AfterLoad(CGenDoc* document) override;
    // The table whose record is being read into the document (none outside
    // a read): its rows and cells link to it.
    static CTableBox* BeingRead(const CGenDoc* document);

    // --- Building -------------------------------------------------------------
    int AddStyle(const CLogFontEx& font, int fontNumber = -1);
    CTableRow* AddRow(int topRule = 0, int ruleBelow = 0, int headerRow = 0);
    CTableCell* AddCell(int column, int width, const QString& label, const QString& text, int sortNumber = 0,
        const QString& sortText = QString(), int flags = 0, int labelStyle = -1, int textStyle = -1,
        quint32 background = 0xFFFFFF, int backgroundIndex = 1);
    void FinishTable(bool thickBottom);
    void SetRowBorders(int left, int top, int right, int bottom);
    void SetRowBorderColours(int left, int top, int right, int bottom);
    void AddGridRows(int rows, int columns);
    void SetCurrentRow(int row, int sourceRow = -1);
    QString GetStyleRtf(int style) const;
    int GetRowXInUse() const;
    CTableRow* GetCurrentRow() const;
    CTableCell* GetCell(int row, int column) const;
    void SetColumnFlag(int column, int value);
    void RemoveRowsFrom(int row);
    void SetSortKey(int column, int slot, int direction, int kind);
    void SortRows();
    void RemoveEmptyCells();
    void SplitLabels();
    void ExpandMultiLineRows();
    // Every line of every rich cell and the caption of every cell picture,
    // in reading order (the report's notes and index take them).
    void CollectFootnotes(const std::function<void(const QString& line)>& collect);
    // Completes the rows with empty cells and gathers the footnotes of the
    // cells in reading order (numbered cells last, by their position, when
    // the table numbers its texts) into m_cellTexts (the footnotes as RTF)
    // and m_cellTexts2 (their numbers). Numbering starts at the report's
    // running footnote number (1 outside a report), which advances.
    void CollectCellTexts(unsigned flags = 0);

    int RowCount() const { return int(m_rows.size()); }
    CTableRow* Row(int i) const { return m_rows[size_t(i)].get(); }
    bool HasAutoWidths() const { return (m_nTableFlags & kAutoWidths) != 0; }
    bool IsColumnVisible(int column) const;
    int TableWidth() const;
    void SetTableWidth(int width);

    // --- Layout (TableLayout.cpp) -------------------------------------------------
    // Column widths and row heights; done once while the height is 0.
    void LayoutTable();
    // The most threads a layout measures a large table's cells ahead on (1
    // or less: none); the number before. The texts measured are kept for
    // the calling thread's run; ForgetKeptMeasures lets them go.
    static int SetMeasureAheadThreads(int threads);
    static void ForgetKeptMeasures();
    void SplitRowAtHeight(int row, int height);
    void SplitRowAt(int row, int cellCount);
    // The height of the table (the sum of its rows).
    int TableHeight() const;
    // Where each page of the table begins: the row and the part of it that
    // earlier pages showed.
    const QList<int>& PageFirstRows() const { return m_pageFirstRows; }
    const QList<int>& PageOffsets() const { return m_pageOffsets; }

    // --- Output (TableOutput.cpp) -------------------------------------------------
    void WriteRtf(CLayoutArchive& archive);
    void WriteHtml(CLayoutArchive& archive);
    void WriteText(CLayoutArchive& archive);
    QString RowRtf(const CTableRow& row) const;
    // The row's RTF added to the end of rtf (a long table's pieces).
    void AppendRowRtf(QString& rtf, const CTableRow& row) const;
    QString RowHtml(const CTableRow& row) const;
    // Cells a row span of an earlier row covers are collected and left out.
    QString RowHtmlWith(const CTableRow& row, std::set<const CTableCell*>* covered) const;
    QString RowText(const CTableRow& row) const;
    QString CellDefinitionRtf(const CTableCell& cell, const CTableRow& row, int lineRow, int lineRows,
        int rightEdge) const;
    int LineRows(const CTableRow& row, bool html) const;

    // --- Data -------------------------------------------------------------------------
    std::vector<std::unique_ptr<CTableRow>> m_rows;
    struct SortKey {
        int column = 0, direction = 0, kind = 0;
    };
    std::vector<SortKey> m_sortKeys;
    int m_nAvailableHeight = 0;
    int m_nKept1 = 0;
    int m_nAlignment = 0;
    int m_nKept2 = 0;
    int m_nLabelStyle = -1, m_nTextStyle = -1;
    int m_nRowHeight = 0;
    int m_nCurrentRow = -1;
    QList<int> m_columnFlags;
    QList<int> m_pageFirstRows{0}, m_pageOffsets{0};
    QList<int> m_columnEdges;
    int m_nHeaderHeight = 0;
    int m_nTableFlags = 0;
    int m_nBorderScheme = 1;
    QList<int> m_styleLineHeights;
    int m_nCellSpacing1 = 2, m_nCellSpacing2 = 2;
    QString m_cellTexts, m_cellTexts2, m_string3;
    int m_nLastOutputFormat = 0;
    int m_nWidestLabel = 0;
    int m_nSplitLabels = 0;
    int m_nKept3 = 0, m_nKept4 = 0, m_nKept5 = 0;
    QList<CLogFontEx> m_styles;
    QStringList m_styleRtf, m_styleCss;
    int m_nPendingSpanNext = 0, m_nPendingSpanLast = 0;
    TableSettings m_settings;
    // The column widths of the last layout.
    std::vector<int> m_columnWidths;
    // The header rows (indexes) of the last layout.
    QList<int> m_headerRows;
    // The measuring metrics of each style (a cache of the layout).
    mutable std::vector<const QFontMetricsF*> m_measureCache;
    mutable const QPaintDevice* m_measureDevice = nullptr;
    // Where drawing puts the table's left edge (page units).
    int m_nDrawLeft = 0;

    // Row layout's state from row to row.
    struct SpanState {
        int height = 0, accumulated = 0, fit = 0, firstRow = -1;
    } m_span;

private:
    friend class CTableRow;
    void PendingRowEnd();
    void ShareAutoWidth(CTableRow& row, int freeWidth) const;
    int ComputeColumnWidths();
    void PlaceCells();
    // The plain lines of the cells measured ahead on a few threads, for
    // their Measure to find kept, when there are many not measured yet.
    void MeasureCellsAhead();
    void EqualiseLineHeights();
    void WriteRecord(CLayoutArchive& archive);
    void ReadRecord(CLayoutArchive& archive);
    void DrawRowPart(CMyDC& dc, const CTableRow& row, int y, int offset, int height, bool firstShown,
        bool thickTop, bool nextGoesOn);
    void DrawCellPart(CMyDC& dc, const CTableCell& cell, const CTableRow& row, int y, int offset, int height,
        bool wholeCell);
};

// The style strings a font description gives a table (font number, line
// spacing setting, colour-table index of its colour).
QString TableStyleRtf(const CLogFontEx& font, int fontNumber, int lineSpacing, int colourIndex);
QString TableStyleCss(const CLogFontEx& font);
