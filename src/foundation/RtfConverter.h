#pragma once

#include "foundation/RtfDocumentReader.h"
#include "foundation/RtfTextHelpers.h"

#include <QString>
#include <QStringView>

#include <array>
#include <vector>

class CLogFontEx;

// The rich-text engine: conversions between the four forms formatted text
// takes in the program.
//   stored form   a fragment of RTF without header, font table, colour table
//                 or font and size selections (or plain text), possibly with
//                 bracketed markup codes; inside it "\,N" (N > 99) selects a
//                 font of character set N - 100;
//   RTF document  what an editor streams in and out, what reports print;
//   plain text    the characters the text shows;
//   HTML text     the same for web pages.
// It reads with the program's one RTF reader (it derives from it) and keeps up
// to three outputs in one pass: the plain or HTML text of a character range,
// a copy of the RTF body, and, when splitting, the RTF of the rest.
//
// Guarantees:
// - Outside input (stored notes come from imported files) is read with
//   growing, bounded containers: group depth, tab stops, font names, "\bin"
//   counts and numbers are clamped, never written into fixed buffers.
// - Malformed input gives a result code (below), never a crash; the outputs
//   keep what was read up to the fault.
// - HTML text escapes "<", ">", "&" and '"' and writes every character above
//   127 as "&#N;" with its full code point.
// - One conversion at a time per converter; the outputs stay in the object
//   until the next conversion. Used on the user-interface thread only.
class CRtfConverter : public CRtfDocumentReader
{
public:
    // Results of a reading.
    enum Result : int {
        kRtfOk = 0,
        kRtfGroupUnderflow = 1, // a closing brace with no open group
        kRtfNoMemory = 2,
        kRtfOpenGroups = 3,     // open groups left at the end of the input
        kRtfBadHexDigit = 4,    // "\'" not followed by two hexadecimal digits
        kRtfBadTable = 5,
        kRtfBadState = 6,
        kRtfTabRefused = 8,
        kRtfStopped = 9,        // the range end or the split point was reached
    };
    // ToPlainText flags.
    enum : unsigned { kPlainHtml = 0x1, kPlainDropLineBreaks = 0x2 };
    // ExtractRange flags.
    enum : unsigned { kExtractSkipBlanks = 0x1, kExtractKeepStart = 0x2 };
    // WriteHeader flags: which preference font (notes font by default) and
    // which colours.
    enum : unsigned {
        kHeaderPrimaryFont = 0x1,
        kHeaderPlainCodeColours = 0x2,  // field codes in the defaults-font colour
        kHeaderHighlightText = 0x10,    // text in the highlight-text colour
        kHeaderDefaultsColour = 0x20,   // text in the defaults-font colour
        kHeaderListsFont = 0x40,
    };
    // Colour-table indexes of the header: the text, known field codes,
    // other bracketed codes, then a fixed palette that stored texts may use.
    enum : int { kColourText = 1, kColourFieldCode = 2, kColourUnknownCode = 3, kColourPaletteFirst = 4 };
    static constexpr int kPaletteSize = 16;
    // The palette colours (0x00bbggrr), indexes kColourPaletteFirst onwards.
    static const std::array<unsigned, kPaletteSize>& Palette();
    // Font numbers from this value on select a character set (number - 100).
    static constexpr int kCharsetFontBase = 100;

    CRtfConverter() = default;
    ~CRtfConverter() override;

    // Resets the state for one conversion of text (wrapped in a header first
    // when it is not an RTF document) over the characters counted
    // rangeStart + 1 to rangeEnd (-1: to the end).
    void BeginConversion(const QString& text, int rangeStart, int rangeEnd);
    // Runs the reader over the prepared input; one of Result.
    int Parse();

    // The plain text (kPlainHtml: HTML text) of a stored text or document,
    // trimmed on the right; kPlainDropLineBreaks leaves out paragraph and
    // line breaks.
    QString ToPlainText(const QString& text, unsigned flags = 0);
    // Splits after position characters: text receives the RTF of the first
    // part with its groups closed, the result is the RTF of the rest, opened
    // with the groups and control words in force at the split. On a reading
    // fault the result is empty and text unchanged.
    QString SplitAt(QString& text, int position);
    // The plain text of the characters counted *start + 1 to *end (-1: to
    // the end); on return *start and *end hold the positions in the
    // header-wrapped text where the range begins and ends. On a reading
    // fault the result is empty and the positions unchanged.
    QString ExtractRange(const QString& text, int* start, int* end, unsigned flags = 0);
    // Turns a complete RTF document (as an editor streams it out) into the
    // stored form. 1 when the text is empty or only a paragraph mark (left as
    // it is); otherwise the reader's code: on 0, 3 and 9 text becomes the
    // fragment, on any other code text is only trimmed and 0 returned.
    int ConvertParagraph(QString& text);
    // Makes text a complete RTF document with a font and colour table (the
    // given font, or the preference font that flags choose); returns 1.
    int WriteHeader(QString& text, unsigned flags = 0, const CLogFontEx* font = nullptr);
    // One font-table entry: "{\fN\fFAMILY\fcharsetC[\fprqP] FACE;}".
    static QString FormatFontEntry(const CLogFontEx* font, int number, int charset);

    // The outputs of the last conversion.
    const QString& TextOutput() const { return m_textOut; }
    const QString& BodyCopy() const { return m_body; }
    const QString& TailCopy() const { return m_tail; }
    const QString& Input() const { return m_input; }

    // Texts gathered for reading whole RTF files into a report document.
    QString m_fontTableText;
    QString m_colourTableText;
    QString m_initialFormat;

protected:
    void OnToken(const Token& token) override;
    void OnText(QStringView text) override;
    void OnParagraph() override;
    void OnLineBreak() override;
    void OnTab() override;
    void OnGroupOpened() override;
    void OnGroupClosed() override;
    bool StopsAtFault() const override { return true; }

public:
    // Property blocks (measures in twips), saved with each group.
    enum CharField : int { kcBold, kcUnderline, kcItalic, kcSmallCaps, kcCaps, kcFont, kcFontSize, kcUnicodeCount,
                           kcLanguage, kcForeColour, kcBackColour, kCharFieldCount };
    enum ParaField : int { kpLeftIndent, kpRightIndent, kpFirstIndent, kpAlignment, kpFrameWidth, kpFrameHeight,
                           kpFrameX, kpFrameY, kpBorderWidth, kpRightToLeft, kpInTable, kParaFieldCount };
    enum SectField : int { ksPageWidth, ksPageHeight, ksMarginLeft, ksMarginTop, ksMarginRight, ksMarginBottom,
                           ksFirstPage, ksLandscape, ksMirrored, ksGutter, ksColumns, ksColumnSpacing, ksBreak,
                           ksPageNumberX, ksPageNumberY, ksPageNumberFormat, ksHeaderY, ksFooterY, ksTitlePage,
                           ksEndnotesHere, kSectFieldCount };
    enum DocField : int { kdPaperWidth, kdPaperHeight, kdMarginLeft, kdMarginTop, kdMarginRight, kdMarginBottom,
                          kdFirstPage, kdFacingPages, kdLandscape, kdMirrored, kdGutter, kdDefaultFont, kdViewKind,
                          kdViewScale, kdViewZoom, kdDefaultTab, kdLanguage, kdLanguageFarEast, kDocFieldCount };
    enum OtherBlock : int { kBlockChar, kBlockPara, kBlockSect, kBlockDoc, kBlockPicture, kBlockRow, kBlockCell,
                            kBlockDrawing, kBlockTab, kBlockFont, kBlockColour };
    struct TabStop {
        int kind = 0;   // 0 left, 1 centre, 2 right, 3 decimal
        int leader = 0; // 0 none, 1 dot, 2 hyphen, 3 underline, 4 thick line, 5 equals
        int position = 0;
    };
    struct Blocks {
        std::array<int, kCharFieldCount> character{};
        std::array<int, kParaFieldCount> paragraph{};
        std::array<int, kSectFieldCount> section{};
        std::array<int, kDocFieldCount> document{};
    };
    const Blocks& CurrentBlocks() const { return m_blocks; }
    const std::vector<TabStop>& ParagraphTabStops() const { return m_tabs; }
    static constexpr int kMaxTabStopsKept = 256;

    // What a control word is, for the copies and the property blocks.
    struct WordEntry;
    // The palette index (0-based) of the palette colour nearest to a colour.
    static int NearestPaletteColour(unsigned colour);

private:
    struct GroupRecord {
        Blocks blocks;
        std::vector<TabStop> tabs;
        qsizetype openPosition = 0; // input position of the group's "{"
        qsizetype tailLength = 0;   // the tail copy's length before the "{"
        unsigned htmlOn = 0;        // the HTML formatting open before the "{"
    };
    static const WordEntry* LookUp(QStringView word);

    void ResetBlocks();
    void ApplyWord(const WordEntry& entry, int value, bool hasValue, QStringView source, const Token& token);
    void AppendBoth(QStringView piece);
    void AppendBody(QStringView piece);
    void AppendTail(QStringView piece);
    void RestartCopying();
    void EnsureBodyFormat();
    QString CurrentFormat() const;
    void CountCharacter(QChar shown, qsizetype start, qsizetype end, int bodyCut);
    void WriteShown(QChar character);
    void WriteBreak();
    void TakeSplit(qsizetype inputEnd, int bodyCut);
    void FoundEnd(qsizetype end);
    qsizetype OutermostOpenBelowDocument() const;
    QChar PlainFallback(qsizetype start, qsizetype end) const;
    void CopyDecodedBytes(QStringView text);

    // The conversion.
    QString m_input;
    int m_rangeStart = 0;
    int m_rangeEnd = -1;
    int m_counter = 0;
    qsizetype m_startPos = -1;
    qsizetype m_endPos = -1;
    // HTML output: the formatting whose tags are open (bold 1, italic 2,
    // underline 4); written as tags only when it changes.
    unsigned m_htmlOn = 0;
    void SetHtmlFormatting(unsigned on);
    bool m_html = false;
    bool m_dropBreaks = false;
    bool m_skipBlanks = false;
    bool m_keepStart = false;
    bool m_bodyMode = false;
    bool m_splitMode = false;
    bool m_copying = false;
    int m_headerDepth = 0;      // depth of the header group being passed over
    bool m_bodyOpenWord = false;
    bool m_tailOpenWord = false;
    bool m_bodyHasSize = false;
    qsizetype m_runBodyStart = -1; // where the text run being counted begins in the body copy
    char16_t m_pendingHigh = 0;    // a high surrogate waiting for its pair (HTML)
    int m_tabKind = 0;
    int m_tabLeader = 0;
    QString m_textOut;
    QString m_body;
    QString m_tail;
    Blocks m_blocks;
    std::vector<TabStop> m_tabs;
    std::vector<GroupRecord> m_groups; // records stay for reuse
    int m_groupCount = 0;
    qsizetype m_pendingOpen = 0;
    qsizetype m_pendingTail = 0;
};

// The application's one converter (AppServices::rtfConverter), or, before the
// application installed one, a converter of the process. No conversion may
// call back into it.
CRtfConverter& TheRtfConverter();
