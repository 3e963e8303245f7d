// A report saved as RTF opened as a report again: the report document is
// the import's target (its sections, header and footer texts and font
// table), and the RTF's pieces become its page objects.
#pragma once

#include "layout/RtfImport.h"

#include <QString>

class CGenRepDoc;

// What every RTF read into a report shares: the report is the document,
// its options and body font serve the import, its font, colour and page
// data are read before the import and written back after it succeeded; a
// section is made when the import needs one and has none.
class CReportRtfTarget : public CRtfImportTarget
{
public:
    explicit CReportRtfTarget(CGenRepDoc& report);

    CGenDoc& Document() override;
    CGenOptionsDoc* Options() override;
    CLogFontEx ReportTextFont() const override;
    CLayoutSection* CurrentSection() override;

protected:
    // The font table, colour table, next font number and page number.
    void WriteBackTables();

    CGenRepDoc& m_report;
};

// Reads the RTF text into the report; false with the message when the text
// is not RTF or is damaged (the objects read before the fault stay).
bool OpenRtfAsReport(CGenRepDoc& report, const QString& rtf, QString* message);
