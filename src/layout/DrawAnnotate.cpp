/*
 * Lays out, draws and stores a text note. Drawing turns the text and font into RTF (NoteRtf) and
 * passes it to the shared rich text formatter, which first measures the height if the
 * sized-in-chart flag is set. The two handles set only the left and right edges, so the height has
 * to come from that measuring. Saving and loading go through Serialize, where both directions must
 * keep the same order: base part, text, font, editing flag.
 */
#include "layout/DrawAnnotate.h"

#include "foundation/FontFitting.h"
#include "foundation/TextEncoding.h"
#include "layout/ChartState.h"
#include "layout/GenDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/MyDC.h"
#include "layout/RichTextFormatter.h"

#include <QBuffer>
#include <QDataStream>

#include <cmath>

namespace {

// Page units per inch: the window extent of the page mapping.
constexpr int kWindowExtent = 100;

} // namespace

CDrawAnnotate::CDrawAnnotate() = default;

CDrawAnnotate::CDrawAnnotate(const PageRect& position, const CLogFontEx& font, CGenDoc* owner)
    : CDrawObj(position, owner), m_font(font)
{
}

int CDrawAnnotate::FontHeight(int tenthsOfPoint, double zoom, int windowExtent, double scale)
{
    // The sign is dropped, so a negative height counts like a positive one. At extent 100 and
    // scale 1, 120 tenths give 16.67: 17 at zoom 1 after rounding, but 33 at zoom 2, where 33.33
    // is cut.
    const double height = std::abs(tenthsOfPoint) * zoom * windowExtent * scale / 720.0;
    return int(height + (zoom == 1.0 ? 0.5 : 0.0));
}

// Handle 2 is the left edge; any other number means the right one.
QPoint CDrawAnnotate::GetHandle(int handle) const
{
    const PageRect r = m_position;
    const int middle = r.top + (r.bottom - r.top) / 2;
    return handle == 2 ? QPoint(r.left, middle) : QPoint(r.right, middle);
}

void CDrawAnnotate::MoveHandleTo(int handle, QPoint point)
{
    // Dragging one edge past the other gives a rectangle with left beyond right; Draw normalizes
    // the position before using it.
    PageRect rect = m_position;
    if (handle == 2)
        rect.left = point.x();
    else
        rect.right = point.x();
    MoveTo(rect);
}

bool CDrawAnnotate::ContainsText(const QString& text, bool matchCase) const
{
    if (text.isEmpty())
        return false;
    // Only the note's text is raised to upper case, so without matchCase the caller must pass the
    // search text in upper case already.
    return matchCase ? m_text.contains(text) : m_text.toUpper().contains(text);
}

QString CDrawAnnotate::NoteRtf() const
{
    QString text = m_text;
    // Escaping has to come before the line breaks are replaced, or the backslash of each inserted
    // \line would be escaped too and show as text.
    EscapeRtfSpecials(text);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\n', QLatin1String("\\line "));
    QString format;
    BuildRtfFontFormat(format, m_font, 0);
    return QStringLiteral("{\\rtf1\\ansi\\deff1\\deftab720{}") + format + text + QStringLiteral("\n\\par }");
}

void CDrawAnnotate::Serialize(CLayoutArchive& archive)
{
    CDrawObj::Serialize(archive);
    if (archive.IsStoring()) {
        if (!archive.Form().KeepsRecords())
            return; // the base's output form only
        archive.WriteString(m_text);
        QByteArray font;
        QBuffer buffer(&font);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        m_font.Write(stream);
        archive.WriteRaw(font);
        archive.WriteInt(m_bEditing);
        return;
    }
    if (archive.Failed())
        return;
    m_text = archive.ReadString();
    // The font's own record, read from the bytes left and then passed over.
    QByteArray rest = archive.Bytes().mid(archive.Position());
    QBuffer buffer(&rest);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    if (archive.Failed() || !m_font.Read(stream)) {
        archive.Fail(QStringLiteral("The font of a note is damaged."));
        return;
    }
    // The font was read from a copy of the bytes, so the archive has not moved yet. Skipping as
    // many bytes as the buffer used brings it to the editing flag.
    for (qint64 used = buffer.pos(); used > 0 && !archive.Failed(); --used)
        archive.ReadByte();
    archive.ReadInt(); // the editing flag: a loaded note is never being edited
    m_bEditing = 0;
}

void CDrawAnnotate::Draw(CMyDC& dc, int pass1, int pass2)
{
    if (IsHidden() || pass1 || pass2 || m_bEditing)
        return;
    m_nFlags |= kDrawn;
    const CChartState* chart = ChartStateOf(m_pOwner);
    const double scale = chart ? chart->m_dFitRatio : 1.0;
    const double zoom = dc.IsPrinting() ? 1.0 : double(dc.m_zoom);
    // Text too small to show is skipped: 60 tenths at zoom 0.1 give 0.83, which is cut to 0.
    if (FontHeight(m_font.lfHeight, zoom, kWindowExtent, scale) == 0)
        return;
    CRichTextFormatter& formatter = TheRichTextFormatter();
    CLogFontEx font = m_font;
    font.lfHeight = int(font.lfHeight * scale);
    // A temporary note carries the scaled font, so the stored font keeps its full size and
    // repeated drawing does not shrink it further.
    CDrawAnnotate scaled;
    scaled.m_text = m_text;
    scaled.m_font = font;
    const QString rtf = scaled.NoteRtf();
    // Measures with the scaled font at the present width, then clears the flag so that later
    // drawings keep this height.
    if (m_bSizedInChart) {
        m_position = m_position.Normalized();
        PageRect rect{0, 0, std::max(1, m_position.Width()), 0};
        formatter.DrawRichText(nullptr, rtf, 0, -1, &rect,
            CRichTextFormatter::kMeasure | CRichTextFormatter::kKeepWidth, 0xFFFFFF);
        m_position.bottom = m_position.top + rect.Height();
        m_nHeight = rect.Height();
        m_bSizedInChart = 0;
        m_nWidth = m_nNaturalWidth = m_position.Width();
    }
    PageRect into = m_position.Normalized();
    // Keeps the rectangle at least one unit high.
    into.bottom = std::max(into.bottom, into.top + 1);
    formatter.DrawRichText(&dc, rtf, 0, -1, &into, 0, 0xFFFFFF);
}

void CDrawAnnotate::DrawOnPage(CMyDC& dc, int pass1, int pass2, ReportPage*)
{
    Draw(dc, pass1, pass2);
}
