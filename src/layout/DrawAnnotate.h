// A drawing object: a note the user places on a chart or report page with
// the text tool, drawn word-wrapped inside its rectangle in its own font.
// While the text tool edits it in place (the editing flag) the note draws
// neither its text nor its handles; the sized-in-chart flag asks the next
// drawing to fit the height to the text.
//
// Guarantees:
//   * A note read from a file is never in editing: a note saved while it
//     was being edited is drawn and can be selected after loading.
//   * The text is laid out on the reference device, so a note breaks its
//     lines alike on the screen and on paper.
#pragma once

#include "layout/DrawObj.h"
#include "platform/LogFontEx.h"

#include <QString>

class CDrawAnnotate : public CDrawObj
{
public:
    static constexpr int kSchema = 0;

    CDrawAnnotate();
    CDrawAnnotate(const PageRect& position, const CLogFontEx& font, CGenDoc* owner = nullptr);

    const char* GetClassName() const override { return "CDrawAnnotate"; }
    int GetSchema() const override { return kSchema; }
    void Serialize(CLayoutArchive& archive) override;
    int GetHandleCount() const override { return 2; }
    QPoint GetHandle(int handle) const override;
    void MoveHandleTo(int handle, QPoint point) override;
    bool ContainsText(const QString& text, bool matchCase) const override;
    void Draw(CMyDC& dc, int pass1, int pass2) override;
    void DrawOnPage(CMyDC& dc, int pass1, int pass2, ReportPage* page) override;
    // Whether the tracker (the selection handles) shows.
    bool ShowsTracker() const { return !m_bEditing; }

    // The font height in device units: tenths of a point times the zoom,
    // the window extent (units per inch) and the scale, over 720; exactly
    // at zoom 1 a half is added before cutting.
    static int FontHeight(int tenthsOfPoint, double zoom, int windowExtent, double scale);
    // The note as the formatter lays it out.
    QString NoteRtf() const;

    QString m_text;
    CLogFontEx m_font;
    int m_bEditing = 0;
};
