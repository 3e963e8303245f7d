/*
 * Reads RTF text into an existing report. OpenRtfAsReport builds a target seeded with the report's
 * fonts, colours and page number, and the importer calls back into it to open sections, set their
 * geometry and fill header and footer parts. Those callbacks change the report at once, whereas
 * the tables and document header stay in the target until WriteBack copies them after a successful
 * import.
 */
#include "reports/RtfReportImport.h"

#include "reports/GenRepDoc.h"

#include "reportdefs/RepSection.h"

namespace {

class CReportImportTarget : public CReportRtfTarget
{
public:
    using CReportRtfTarget::CReportRtfTarget;

    CLayoutSection* BeginSection() override
    {
        // The report takes ownership of the section; m_currentSection is only a plain pointer to
        // it.
        m_report.m_currentSection = m_report.AddReportSection(std::make_unique<CRepSection>());
        return m_report.m_currentSection;
    }
    void ApplySection(const RtfSectionGeometry& geometry) override
    {
        CRepSection* section = static_cast<CRepSection*>(CurrentSection());
        section->m_LeftMargin = geometry.left;
        section->m_TopMargin = geometry.top;
        section->m_RightMargin = geometry.right;
        section->m_BottomMargin = geometry.bottom;
        section->m_Gutter = geometry.gutter;
        section->m_MirrorMargins = geometry.mirror;
        section->m_NewPage = geometry.breakKind != 0 ? 1 : 0;
        // The report holds a single gutter and mirror setting, so the section applied last decides
        // both.
        m_report.m_gutter = geometry.gutter;
        m_report.m_mirrorMargins = geometry.mirror;
    }
    void AddHeaderPart(int which, int part, const QString& text) override
    {
        CRepSection* section = static_cast<CRepSection*>(CurrentSection());
        // Right-hand pages use the odd lists and left-hand pages the even ones; an unlisted value
        // falls through to the odd header.
        QStringList* parts = which == kLeftHeader ? &section->m_EvenHeader
            : which == kRightFooter                ? &section->m_OddFooter
            : which == kLeftFooter                 ? &section->m_EvenFooter
                                                   : &section->m_OddHeader;
        // The list must reach its full part count before it is indexed below. Text for one part
        // may come in several pieces, which are joined, and a part number out of range is dropped.
        while (parts->size() < CRepSection::kPartCount)
            parts->append(QString());
        if (part >= 0 && part < CRepSection::kPartCount)
            (*parts)[part] += text;
    }

    void WriteBack()
    {
        WriteBackTables();
        m_report.m_DocText = rtfHeader;
        m_report.m_newPagePending = pageBreakBefore ? 1 : 0;
    }
};

} // namespace

CReportRtfTarget::CReportRtfTarget(CGenRepDoc& report)
    : m_report(report)
{
    nextFont = report.m_nextFont;
    // An empty report table leaves the target's own initial font table in place.
    if (!report.m_fontTable.isEmpty())
        fontTable = report.m_fontTable;
    colourTable = report.m_colourTable;
    pageNumber = report.m_pageNumber;
}

CGenDoc& CReportRtfTarget::Document()
{
    return m_report;
}

CGenOptionsDoc* CReportRtfTarget::Options()
{
    return m_report.m_pOptions;
}

CLogFontEx CReportRtfTarget::ReportTextFont() const
{
    const CLogFontEx* font = m_report.GetStyleFont(CGenRepDoc::kStyleBody);
    return font ? *font : CLogFontEx();
}

CLayoutSection* CReportRtfTarget::CurrentSection()
{
    // The return value is ignored, so an override of BeginSection must set m_currentSection
    // itself, or the caller gets null.
    if (!m_report.m_currentSection)
        BeginSection();
    return m_report.m_currentSection;
}

void CReportRtfTarget::WriteBackTables()
{
    m_report.m_nextFont = nextFont;
    m_report.m_fontTable = fontTable;
    m_report.m_colourTable = colourTable;
    m_report.m_pageNumber = pageNumber;
}

bool OpenRtfAsReport(CGenRepDoc& report, const QString& rtf, QString* message)
{
    CReportImportTarget target(report);
    // Failure returns before WriteBack, so the target's tables and the RTF marks below are not
    // stored in the report.
    if (!ImportRtfDocument(rtf, target, message))
        return false;
    target.WriteBack();
    report.m_fromRtfFile = 1;
    report.m_nOutputFormat = CGenDoc::kRtf;
    return true;
}
