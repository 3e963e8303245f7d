// Plain-text output: no styles, no tab stops. Its text boxes keep RTF (as
// an RTF report's do) and turn it into plain text when written, so inside a
// box it escapes and breaks lines as RTF does; only the texts written
// straight into the file are its own.
#pragma once

#include "reports/format/RepRtfFormat.h"

class RepTextFormat : public RepRtfFormat
{
public:
    RepTextFormat()
        : RepRtfFormat(CGenDoc::kText)
    {
    }
    bool WritesBuiltLists() const override { return true; }
    QString TokenText(Token token) const override;
    QString LineBreak(int count = 1) const override;
    QString ParagraphEnd(int count = 1) const override;
    QString TabStop(int twips, bool rightAligned, bool dotLeader) const override;
    bool WritesStyles() const override { return false; }
    bool InlineStyle(int style, const CLogFontEx& font, QString& open, QString& close) const override;
    bool UsesStylesheet() const override { return false; }
    QString FileHead(CGenRepDoc& report, int pageIndex) const override;
    QString SectionStart(CGenRepDoc& report, CRepSection& section) const override;
};
