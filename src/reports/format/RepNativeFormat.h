// The report file's own records: the boxes keep their RTF as it is, with
// RTF's markup and escaping, but nothing is written as an RTF file (no
// section starts, no file head).
#pragma once

#include "reports/format/RepRtfFormat.h"

class RepNativeFormat : public RepRtfFormat
{
public:
    RepNativeFormat()
        : RepRtfFormat(CGenDoc::kNative)
    {
    }
    QString FileHead(CGenRepDoc& report, int pageIndex) const override;
    QString SectionStart(CGenRepDoc& report, CRepSection& section) const override;
};
