// A drawing object: a connecting line of a report that joins two objects
// (its start and end objects). The report generator makes it with the
// points start, corner and end (an elbow down from the start, then across
// to the end). While linked, the start point's y is relative to the start
// object's top and the corner's and end's to the end object's top;
// placement on the report's pages turns them into page positions and drops
// the links, splitting the line into one piece per page when its two
// objects land on different pages.
//
// Guarantees:
//   * A segment is never saved linked: writing places it first, so its
//     record holds page positions only.
//   * Links read from a file point at objects of the same document or are
//     dropped.
#pragma once

#include "layout/DrawFreehand.h"

class CDrawSegment : public CDrawFreehand
{
public:
    static constexpr int kSchema = 0;
    // The line leaves from the bottom of its start object.
    static constexpr int kFromBottom = 0x80;

    CDrawSegment();
    CDrawSegment(const PageRect& position, const LogPen& pen, CGenDoc* owner = nullptr);

    const char* GetClassName() const override { return "CDrawSegment"; }
    int GetSchema() const override { return kSchema; }
    void Serialize(CLayoutArchive& archive) override;
    void AfterLoad(CGenDoc* document) override;
    void RecalcPosition(CMyDC* dc) override;
    void DrawOnPage(CMyDC& dc, int pass1, int pass2, ReportPage* page) override;
    // A copy on the owner's list right after this one.
    CDrawSegment* CloneSegment();

    // The ids of the links as read, until AfterLoad.
    int StoredStartId() const { return m_nStoredStartId; }
    int StoredEndId() const { return m_nStoredEndId; }

    CDrawObj* m_pStart = nullptr;
    CDrawObj* m_pEnd = nullptr;

private:
    void SplitAcrossPages(ReportPage* page);
    void Place(ReportPage* page);
    static int FirstPageOf(const CDrawObj* object);

    int m_nStoredStartId = 0;
    int m_nStoredEndId = 0;
};
