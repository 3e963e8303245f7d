// What a report document keeps while it is paginated and written, as the
// drawing objects that flow through it read it: the running footnote
// number, the running page and y that old rich-text files rebuild their
// pieces with, the page offsets pieces are drawn at, the endnote object and
// the paper and margins of the report options (page units). The report
// document derives from the page-layout document and from this; objects in
// any other document (a chart) see none (ReportStateOf gives null).
#pragma once

#include <QString>

class CDrawObj;
class CGenDoc;

class CReportState
{
public:
    virtual ~CReportState() = default;

    // The RTF words that switch to one of the report's text styles (empty
    // when the report has none): picture titles take style 20, captions
    // and details lines style 19.
    virtual QString StyleOpening(int style) const
    {
        (void)style;
        return {};
    }

    // Whether the objects stay once placed: shown, printed or saved with
    // the sizes placing gave them. A report written to its file page by
    // page as it is laid out frees each page's objects once they are
    // written, and reads nothing of them but what the file gets.
    virtual bool KeepsPlacedObjects() const { return true; }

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
