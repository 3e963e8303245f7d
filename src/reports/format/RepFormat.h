// One output format of a report (RTF, HTML or plain text): the fixed texts
// and the small pieces of markup the report writer joins around the text it
// takes from the database. The writer keeps the state (the open style, the
// open alignment); a format only says how each piece is spelled, so that
// everything that differs between the formats is answered here and the
// writer never asks which format it writes.
//
// Guarantees:
//   * A format has no state: one instance per format serves every report.
//   * Escape makes a text from the database safe inside the format's
//     markup; a text without anything to escape is returned as it is.
//   * Numbers inside CSS and RTF are written in the C locale.
#pragma once

#include "layout/OutputForm.h"

#include <QByteArray>
#include <QString>

class CGenRepDoc;
class CLogFontEx;
class CRepSection;

class RepFormat : public COutputForm
{
public:
    virtual ~RepFormat() = default;

    // The fixed output texts, one per format.
    enum Token : int {
        kPageBreak, kDocumentEnd, kFirstIndentReset, kLineBreak, kParagraphEnd,
        // Around a person's index entry: an RTF index field, an HTML anchor.
        kIndexEntryOpen, kIndexEntryClose
    };

    // The format of an output format code of the page-layout document: RTF,
    // HTML and text are their own; any other code is the report file's own
    // records (the native format), kept in RTF's markup.
    static const RepFormat& Of(int outputFormat);
    // A text from the database made safe for an output format code; the
    // picture formats take no markup, so their texts stay as they are.
    static QString EscapeIn(int outputFormat, const QString& text);

    // What the output is (the output form: its own records, an RTF file
    // read back and measured as the report's own RTF, linked web pages with
    // their page names, notes at the foot of each page and the contents and
    // index built as linked text, or plain text that draws no lines and
    // keeps no formatting), and the decisions that are the report's rather
    // than a piece of markup:
    // text boxes that keep RTF fields (contents and index entries, the
    // endnotes' place) for the word processor to fill in;
    virtual bool KeepsFields() const { return true; }
    // the contents, index and gathered endnotes the report builds as text
    // written into the file (RTF leaves them to its fields);
    virtual bool WritesBuiltLists() const { return false; }
    virtual QString TokenText(Token token) const = 0;

    // The line break and paragraph end inside a text box (count of them, at
    // least one). Text reports keep RTF in their boxes and turn it into
    // plain text when written, so theirs are RTF's.
    virtual QString LineBreak(int count = 1) const;
    virtual QString ParagraphEnd(int count = 1) const;

    // A text from the database made safe for the format.
    virtual QString Escape(const QString& text) const = 0;
    // What a report markup code's opening bracket becomes in text from the
    // database, so that the text never turns into a code.
    virtual QString NeutralCodeStart() const = 0;
    // A text typed into the options (headers, footers) made safe, keeping
    // the backslashes of its line-break codes.
    virtual QString EscapeTyped(const QString& text) const = 0;

    // Markup around text: bold (never doubled), italic, capitals.
    virtual QString Bold(const QString& text) const = 0;
    virtual QString Italic(const QString& text) const = 0;
    virtual QString Caps(const QString& text) const = 0;
    // Whether capitals are markup a later font run can undo (RTF), rather
    // than the letters changed (HTML).
    virtual bool CapsAreMarkup() const { return true; }
    // A note mark raised (in italics when asked).
    virtual QString Superscript(const QString& mark, bool italic) const = 0;
    // Web pages wrap their notes in their own markup, set once the page
    // names are known; the other formats keep the RTF notes set before.
    virtual void SetNoteMarkup(CGenRepDoc& report, bool brackets) const;

    // A paragraph indented level steps of step page units.
    virtual QString Indent(int level, int step) const = 0;
    // A tab stop at a position in twips; formats without tab stops give none.
    virtual QString TabStop(int twips, bool rightAligned, bool dotLeader) const = 0;

    // The opening of an alignment code (0 centre, 1 left, 2 right, 3 inside,
    // 4 outside) on a page, and the text that ends an open centring before
    // anything else closes (none where alignment is no element).
    virtual QString Alignment(int code, int page) const = 0;
    virtual QString CentreClose() const { return {}; }

    // Styles: whether the format writes them at all; the text written before
    // a style opens; whether a switch may open a style without its tag
    // (keeping the paragraph); a run of a style's font alone.
    virtual bool WritesStyles() const { return true; }
    // Whether styles are entries of an RTF stylesheet, which pictures'
    // titles and captions open by their words.
    virtual bool UsesStylesheet() const { return true; }
    virtual QString StyleLead(int style) const;
    virtual bool OpensStyleWithoutTag() const { return true; }
    virtual QString FontRun(const CLogFontEx& font, int style) const = 0;
    // The opening and closing of a style in a format without a stylesheet;
    // false where the style is an entry of the RTF stylesheet.
    virtual bool InlineStyle(int style, const CLogFontEx& font, QString& open, QString& close) const = 0;
    // Whether each text box closes the style and centring it opened, so
    // that every box (and every web page) is well formed.
    virtual bool ClosesElementsInBox() const { return false; }
    // Whether a paragraph text shows anything; prolog is what makes the
    // text a whole RTF document.
    virtual bool ShowsText(const QString& text, const QString& prolog) const = 0;

    // The head of an output file (its first page is 0): the RTF header, the
    // web page head, nothing for text.
    virtual QString FileHead(CGenRepDoc& report, int pageIndex) const = 0;
    // What starts a section of the report in the file (its headers and
    // footers, its page break); the report's writer state moves on.
    virtual QString SectionStart(CGenRepDoc& report, CRepSection& section) const = 0;
    // A written page as it goes to its file: markup the writer leaves open
    // or repeated is mended here.
    virtual QByteArray FinishPage(const QByteArray& page) const { return page; }

protected:
    explicit RepFormat(int outputFormat)
        : COutputForm(outputFormat)
    {
    }
    static QString Repeat(const QString& token, int count);
};
