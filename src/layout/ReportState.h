// What a report document keeps while it is paginated and written, as the
// drawing objects that flow through it read it: the running footnote
// number, the running page and y that old rich-text files rebuild their
// pieces with, the page offsets pieces are drawn at, the endnote object and
// the paper and margins of the report options (page units). The report
// document derives from the page-layout document and from this; objects in
// any other document (a chart) see none (ReportStateOf gives null).
#pragma once

class CDrawObj;
class CGenDoc;

class CReportState
{
public:
    virtual ~CReportState() = default;

    int m_nRunningFootnote = 0;
    int m_nRunningPage = 0;
    int m_nRunningY = 0;
    int m_nPageOffsetX = 0, m_nPageOffsetY = 0;
    CDrawObj* m_pEndnoteObject = nullptr;
    int m_nOptionsPaperWidth = 850, m_nOptionsPaperHeight = 1100;
    int m_nMarginLeft = 100, m_nMarginTop = 100, m_nMarginRight = 100, m_nMarginBottom = 100;
};

// The report state of the document (null for one that is not a report).
CReportState* ReportStateOf(CGenDoc* document);
