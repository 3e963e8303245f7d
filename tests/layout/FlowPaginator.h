// Flows the drawing objects of a document over report pages the way the
// report writer does: each object in turn is placed from the current page
// on, and a page that an object fills or skips begins the next one. What
// each page's footnote area took is kept per page.
#pragma once

#include "layout/DrawObj.h"
#include "layout/FlowPage.h"
#include "layout/GenDoc.h"
#include "layout/MyDC.h"

#include <QString>

#include <vector>

struct FlowedPage {
    QString footnotes;
    int footnoteHeight = 0;
};

// Returns the pages used; stops at maxPages.
inline std::vector<FlowedPage> FlowObjects(CMyDC& dc, CGenDoc& document, CFlowPage& page, int maxPages = 100000)
{
    std::vector<FlowedPage> pages;
    int number = 1;
    page.BeginPage(number);
    auto nextPage = [&] {
        pages.push_back({page.FootnoteText(), page.FootnoteHeight()});
        page.BeginPage(++number);
    };
    for (CDrawObj* object : document.GetObjects()) {
        object->m_nFirstPage = number;
        object->m_nHeight = 0;
        while (number <= maxPages) {
            object->DrawOnPage(dc, 1, 0, &page);
            if (page.flow == -1 || page.flow == -2) {
                nextPage();
                continue;
            }
            break;
        }
    }
    pages.push_back({page.FootnoteText(), page.FootnoteHeight()});
    return pages;
}
