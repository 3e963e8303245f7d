// A rich-text box: a run of report text that flows over the report's pages
// and columns, around what is placed there, with its footnotes. Its text is
// kept in the report's output format (RTF for RTF and text reports, HTML for
// web reports) without a document header; measuring and drawing put the
// report's header in front of it and a paragraph end behind it, and lay it
// out through the rich-text formatter on the reference device.
//
// Placement cuts the text into pieces: each piece has the character where it
// ends, the page index (from the first page) it lies on and its rectangle on
// that page. Pieces are whole lines.
//
// Guarantees:
//   * A record read with piece lists of different lengths keeps none of
//     them (the box is measured again) instead of reading past one.
//   * The output forms escape nothing twice and lose nothing: RTF keeps the
//     text's control words; the text form is UTF-8.
//   * Placement on a page ends after a bounded number of areas, whatever
//     the page answers.
#pragma once

#include "layout/DrawObj.h"
#include "layout/FootnoteMarks.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>

class CFlowPage;

// The text of a box as it goes into a rich-text file: its charset runs
// expanded, small capitals and dashes as their words, encoded for the file.
// Made from the text alone, so that a worker can make it ahead for a box
// whose text is settled.
struct RichBoxWrittenRtf {
    QString source;   // the box's text it was made from
    int format = -1;  // the output format it is encoded for
    QByteArray bytes; // the text written, encoded
    bool empty = true;
    bool blank = false; // a lone blank
    // Whether it shows some plain text and is not all blanks; -1 not judged.
    int visible = -1;
};

// The marks of a text numbered from a start, as RenumberFootnoteMarks
// makes them (see CRichBox::NumberingOf).
struct RichBoxNumbering {
    QString source; // the text numbered, shared with a box's text while that is unchanged
    int start = 0;
    unsigned flags = 0;
    int endnotePage = 0;
    QString numbered;
    QList<Footnote> footnotes;
    QString references;
    int running = 0; // the number after the last note
    // The footnotes as FootnotesAsRtf joins them, when made with the
    // numbering (null otherwise).
    QString footnotesRtf;
};

// A box's numbering handed to a measuring worker to make, from the start
// its notes are foreseen to take: the worker makes it once (Make) and the
// box takes it, when its text and start are still these, only once it is
// made; a box that asks sooner numbers its text itself.
class RichBoxNumberingAhead
{
public:
    RichBoxNumberingAhead(QString source, int start) : m_source(std::move(source)), m_nStart(start) {}
    const QString& Source() const { return m_source; }
    int Start() const { return m_nStart; }
    // Makes the numbering (any thread, once) and returns its numbered text.
    QString Make();
    // The numbering, once made; null before.
    const RichBoxNumbering* Made() const { return m_bMade.load(std::memory_order_acquire) ? &m_made : nullptr; }

private:
    const QString m_source;
    const int m_nStart;
    // Written by the thread that makes it before m_bMade is set, and never
    // after: readers read it only once they see m_bMade.
    RichBoxNumbering m_made;
    std::atomic<bool> m_bMade{false};
};

class CRichBox : public CDrawObj
{
public:
    static constexpr int kSchema = 0;
    // Layout flags.
    enum : int { kFixedHeight = 0x1, kFixedWidth = 0x2, kCacheById = 0x4, kLineGrid = 0x8 };
    // The base flag that ends the working text with a lone brace when the
    // numbered text already ends its paragraph.
    static constexpr int kEndsWithParagraph = 0x100;
    // Versions that change the record.
    static constexpr int kVersionObsoleteArrayFirst = 3011;
    static constexpr int kVersionPieces = 3400;

    // An empty box for loading.
    CRichBox();
    // A new box of the options and document.
    CRichBox(CGenOptionsDoc* options, CGenDoc* owner);

    const char* GetClassName() const override { return "CRichBox"; }
    int GetSchema() const override { return kSchema; }
    void Serialize(CLayoutArchive& archive) override;
    void WriteOutputForm(CLayoutArchive& archive) override;
    void AfterLoad(CGenDoc* document) override;
    void DrawOnPage(CMyDC& dc, int pass1, int pass2, ReportPage* page) override;
    void Draw(CMyDC& dc, int pass1, int pass2) override;
    bool ContainsText(const QString& text, bool matchCase) const override;

    const QString& GetPrefix() const { return m_prefix; }
    void SetPrefix(const QString& prefix) { m_prefix = prefix; }
    void AppendPrefix(const QString& text) { m_prefix += text; }
    void AppendSuffix(const QString& text) { m_suffix += text; }
    // Sets each value that is given (first page and height above 0, the
    // others 0 or more; -1 leaves a value) and makes the prefix that
    // positions the frame in RTF output.
    void SetFrame(int firstPage, int width = -1, int fixed = -1, int y = -1, int x = -1, int height = -1);
    void SetAnchor(int kind, int x);
    void ApplyAnchor(int kind, int x);
    // The text with its footnote marks numbered from the footnote start;
    // with update the start is taken from the report first and the
    // footnotes are stored and counted in the report.
    QString GetNumberedText(bool update);
    // Lets go of the numbering placing the box kept (see m_numbering), and
    // of one handed to a worker to make.
    void ForgetNumbering()
    {
        m_numbering.reset();
        m_numberingAhead.reset();
    }
    // Whether the text spells the word of a note mark ("\chftn", perhaps
    // the start of a longer word): asked of the same text by the hand-over,
    // the numbering, the measuring and the placing of the box, it is
    // looked for once while the text stays the same.
    bool SpellsNoteMark() const;
    // The numbered text for plain-text output: marks without brackets are
    // put in brackets.
    QString NumberedPlainMarks();
    // The part of the numbered text placed on a page (page index from 0).
    QString GetPageText(int pageIndex);
    // Breaks the text into lines (text trees of reports).
    void SplitIntoLines(CMyDC* dc, const QString& firstPrefix, const QString& otherPrefix, int indent);
    // The text as the formatter lays it out: header, numbered text, end.
    QString WorkingText();
    // What placing the box will measure next, when it is to be measured and
    // knowing it now changes nothing (false while its footnote marks await
    // their numbers): the working text, the first character, the width and
    // the formatter's flags.
    bool MeasureRequest(QString* working, int* start, int* width, unsigned* flags);
    // The text with its footnote marks numbered from footnoteStart, as
    // numbering the box's notes from there makes it (RTF marks), without
    // numbering anything; next gets the number after its last note.
    QString NumberedFrom(int footnoteStart, int* next) const;
    // The number after the box's last note when its notes are numbered
    // from footnoteStart (as NumberedFrom's next), counted without
    // numbering them.
    int FootnoteAfter(int footnoteStart) const;
    // For a box handed to the measuring threads before it is placed, whose
    // text has note marks: its numbering from footnoteStart, for a worker
    // to make; the box keeps it for placing to take when its notes are
    // numbered from there and the worker has made it. Null for a text
    // without marks (its own numbered text).
    std::shared_ptr<RichBoxNumberingAhead> NumberingAhead(int footnoteStart);
    // Whether the numbered text the box measures now is the one the
    // numbering handed to a worker makes (the box's own, for its text and
    // start as they are), made or not yet.
    bool NumbersAsAhead(const RichBoxNumberingAhead* numbering) const;
    // The numbering of a text from a start (any thread).
    static RichBoxNumbering NumberingOf(const QString& text, int start, unsigned flags = 0, int endnotePage = 0);
    // The end the working text of a box of the flags (CDrawObj's) closes
    // the numbered text with (any thread).
    static QString WorkingTailOf(const QString& numbered, int objectFlags);
    // What MeasureRequest will answer once pagination has made the box
    // flow again, when its text is numbered as given and its owner's
    // document text is documentText then: false when placing it will not
    // measure it. The working text comes in its parts, head + numbered +
    // tail, so that the document text in front of every box is shared
    // rather than copied for each.
    bool MeasureRequestOnceNumbered(const QString& numbered, const QString& documentText, QString* head,
        QString* tail, int* start, int* width, unsigned* flags) const;
    // MeasureRequest with the working text in its parts, head + body +
    // tail, none of them copied.
    bool MeasureRequestParts(QString* head, QString* body, QString* tail, int* start, int* width, unsigned* flags);

    // The written form of a text for the output format (one that writes
    // rich-text files); visible is judged only when asked. Any thread.
    static RichBoxWrittenRtf WrittenRtfOf(const QString& text, int format, bool judgeVisible,
        QString* written = nullptr);
    // The output format a worker makes the box's written form for ahead;
    // -1 when the box is not written into a rich-text file soon after it is
    // laid out.
    int WrittenRtfFormat() const;
    // Keeps a written form made ahead until the box is written; writing
    // takes it only while it was made of the box's text as it is then.
    void AdoptWrittenRtf(std::shared_ptr<const RichBoxWrittenRtf> written) { m_writtenRtf = std::move(written); }

    // Data.
    QString m_text;
    int m_nLayoutFlags = 0;
    CDrawObj* m_pFrame = nullptr;
    int m_nFootnoteStart = 0;
    QString m_footnoteTexts, m_footnoteRefs;
    int m_nLastPageHeight = 0;
    int m_nAlignKind = 0;
    int m_nAnchorX = 0;
    int m_nColumns = 1;
    int m_nColumnWidth = 0;
    int m_nColumnSpacing = 0;
    int m_nOutdent = 0;
    QList<int> m_pieceEnds;
    int m_nStartChar = 0;
    QString m_prefix, m_suffix;
    int m_nCharCount = 0;
    int m_nScreenHeightLimit = 0;
    int m_nSetWidth = 0;
    QList<PageRect> m_pieceRects;
    QList<int> m_piecePages;

private:
    QString WorkingTextOf(const QString& numbered) const;
    QString WorkingTextOf(const QString& numbered, const QString& documentText) const;
    void WorkingPartsOf(const QString& numbered, const QString& documentText, QString* head, QString* tail) const;
    void MeasureRequestFlags(int* start, int* width, unsigned* flags) const;
    // Whether measuring keeps the width the box is measured at rather than
    // narrowing it to its text: a box of fixed width or in columns, and a
    // box whose narrowed width nothing reads.
    bool MeasuresAtItsWidth() const;
    void WriteRecord(CLayoutArchive& archive);
    void ReadRecord(CLayoutArchive& archive);
    void RebuildPieces(CLayoutArchive& archive);
    void ClearPieces();
    bool IsFlowing() const { return !m_bFixedPosition; }
    bool HasColumns() const { return m_nColumns > 1 && m_nColumnWidth > 0; }
    int CacheKey() const { return (m_nLayoutFlags & kCacheById) ? m_nId : 0; }
    void QueueFootnotes(CFlowPage& page, const QString& working);
    // Placing: measures, cuts into pieces on the page and tells the page
    // where the flow goes on. False when the placement ended the pass.
    void MeasureWhole(const QString& working, int pageIndex, int savedFlow);
    void PlacePieces(CFlowPage* page, const QString& working, int pageIndex, const PageRect& savedContent,
        int savedFlow);
    void AlignFlowToLineGrid(ReportPage* page, const QString& working);
    void DrawPiece(CMyDC& dc, const QString& working, int from, int to, PageRect rect, ReportPage* page);

    // The numbering of the text from a start. Placing a box asks for the
    // same numbering several times (to measure it ahead, to place it, to
    // queue its notes): placing keeps it while the text and the start stay,
    // until pagination has placed the box or the box is written, and so
    // does handing the box to the measuring threads as it is written (their
    // window bounds those). Nothing else keeps one, so that a report holds
    // the numberings of the few boxes being placed or measured ahead, never
    // of all.
    using Numbering = RichBoxNumbering;
    Numbering NumberingFrom(int start, unsigned flags, int endnotePage, bool keep);
    QString NumberedText(bool update, bool keep);

    int m_nStoredFrameId = 0;
    std::unique_ptr<Numbering> m_numbering;
    // The numbering a worker makes for the box handed over (see
    // NumberingAhead), until it is placed or written.
    std::shared_ptr<RichBoxNumberingAhead> m_numberingAhead;
    // The text SpellsNoteMark last looked through (shared with m_text while
    // that is unchanged, as a numbering's source), and what it found.
    mutable QString m_markSearched;
    mutable bool m_bSpellsMark = false;
    std::shared_ptr<const RichBoxWrittenRtf> m_writtenRtf;
};
