// RTF output: the report's own stylesheet, fields for the index and the
// contents, tab stops and page-sided alignment.
#pragma once

#include "reports/format/RepFormat.h"

#include "layout/GenDoc.h"

// Spells report pieces as RTF control words and groups, and is also the base for formats that keep
// RTF in their boxes under another output code. Styles are entries of the report's stylesheet, so
// InlineStyle declines and callers have to use the entry instead. The small pieces are built from
// their arguments alone, while the file head and section starts work on the report itself.
class RepRtfFormat : public RepFormat
{
public:
    RepRtfFormat()
        : RepFormat(CGenDoc::kRtf)
    {
    }
    QString TokenText(Token token) const override;
    QString Escape(const QString& text) const override;
    QString NeutralCodeStart() const override;
    QString EscapeTyped(const QString& text) const override;
    QString Bold(const QString& text) const override;
    QString Italic(const QString& text) const override;
    QString Caps(const QString& text) const override;
    QString Superscript(const QString& mark, bool italic) const override;
    QString Indent(int level, int step) const override;
    QString TabStop(int twips, bool rightAligned, bool dotLeader) const override;
    QString Alignment(int code, int page) const override;
    QString StyleLead(int style) const override;
    QString FontRun(const CLogFontEx& font, int style) const override;
    bool InlineStyle(int style, const CLogFontEx& font, QString& open, QString& close) const override;
    bool ShowsText(const QString& text, const QString& prolog) const override;
    QString FileHead(CGenRepDoc& report, int pageIndex) const override;
    // Depends on what was written just before, so call it in file order, once for each section
    // start.
    QString SectionStart(CGenRepDoc& report, CRepSection& section) const override;

protected:
    // The formats that keep RTF inside their boxes.
    explicit RepRtfFormat(int outputFormat)
        : RepFormat(outputFormat)
    {
    }
};
