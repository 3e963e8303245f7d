// A report saved as RTF opened as a report again: the report document is
// the import's target (its sections, header and footer texts and font
// table), and the RTF's pieces become its page objects.
#pragma once

#include <QString>

class CGenRepDoc;

// Reads the RTF text into the report; false with the message when the text
// is not RTF or is damaged (the objects read before the fault stay).
bool OpenRtfAsReport(CGenRepDoc& report, const QString& rtf, QString* message);
