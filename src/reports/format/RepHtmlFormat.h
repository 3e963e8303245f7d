// HTML output: web pages whose styles are font elements opened and closed
// around each text box, so that every page is well formed on its own.
#pragma once

#include "reports/format/RepFormat.h"

#include "layout/GenDoc.h"

// Spells report pieces as HTML elements, which need an end tag where RTF has a closing brace or a
// resetting word. InlineStyle therefore hands back an opening and a closing text, with the end
// tags in reverse order, and the caller keeps the pair together. What is still open or repeated in
// a written page is mended by FinishPage, the last step.
class RepHtmlFormat : public RepFormat
{
public:
    RepHtmlFormat()
        : RepFormat(CGenDoc::kHtml)
    {
    }
    bool KeepsFields() const override { return false; }
    bool WritesBuiltLists() const override { return true; }
    QString TokenText(Token token) const override;
    QString Escape(const QString& text) const override;
    QString NeutralCodeStart() const override;
    QString EscapeTyped(const QString& text) const override;
    QString Bold(const QString& text) const override;
    QString Italic(const QString& text) const override;
    QString Caps(const QString& text) const override;
    QString Superscript(const QString& mark, bool italic) const override;
    void SetNoteMarkup(CGenRepDoc& report, bool brackets) const override;
    // Caps changes the letters themselves, so the original case cannot be had back from its
    // result.
    bool CapsAreMarkup() const override { return false; }
    QString Indent(int level, int step) const override;
    QString TabStop(int twips, bool rightAligned, bool dotLeader) const override;
    QString Alignment(int code, int page) const override;
    QString CentreClose() const override;
    bool OpensStyleWithoutTag() const override { return false; }
    QString FontRun(const CLogFontEx& font, int style) const override;
    bool InlineStyle(int style, const CLogFontEx& font, QString& open, QString& close) const override;
    bool ClosesElementsInBox() const override { return true; }
    bool ShowsText(const QString& text, const QString& prolog) const override;
    // With no stylesheet to refer to, a style's font has to be spelled out at each use.
    bool UsesStylesheet() const override { return false; }
    QString FileHead(CGenRepDoc& report, int pageIndex) const override;
    QString SectionStart(CGenRepDoc& report, CRepSection& section) const override;
    QByteArray FinishPage(const QByteArray& page) const override;
};
