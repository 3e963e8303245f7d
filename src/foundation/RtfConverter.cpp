/*
 * Turns one stored RTF text into plain text or HTML, cuts it in two, or reduces it to a bare body,
 * in a single reading pass. Each operation first calls BeginConversion, which resets the state and
 * lets WriteHeader complete the input, then sets its mode flags and calls Parse. During the pass
 * OnToken and ApplyWord copy markup into m_body and m_tail and track the formatting in m_blocks,
 * while OnText, OnParagraph and OnTab pass shown characters to CountCharacter, which compares
 * positions and fills m_textOut. The operation then picks what it needs from these buffers. They
 * are members, so one converter can run one conversion at a time.
 */
#include "foundation/RtfConverter.h"

#include "foundation/AsciiChars.h"
#include "platform/LogFontEx.h"
#include "foundation/TextEncoding.h"
#include "platform/AppServices.h"
#include "platform/CodePages.h"
#include "prefs/OptionsDoc.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

namespace {

// Marks a table word that has no slot in its block; ApplyWord tests for it before it uses the
// field as an index.
constexpr int kNoField = -1;

// Whether a piece of RTF ends in a control word that has no delimiter, so
// that a letter, digit, "-" or blank written next would join it.
bool EndsInOpenWord(QStringView piece)
{
    // Scans backwards from the end: digits, then a sign, then letters, then a backslash. For
    // "\fs24" it passes "24" and "fs" and meets the backslash, so the word is open; for "\fs24 "
    // the blank stops it at once and the result is false.
    qsizetype i = piece.size();
    while (i > 0 && IsAsciiDigit(piece[i - 1]))
        --i;
    // A "-" belongs to the word only when digits follow it, as in "\li-20".
    if (i > 0 && piece[i - 1] == u'-' && i < piece.size())
        --i;
    const qsizetype letters = i;
    while (i > 0 && IsAsciiLetter(piece[i - 1]))
        --i;
    if (i == letters || i == 0 || piece[i - 1] != u'\\')
        return false;
    // In "\\b" the second backslash is itself escaped, so the piece shows a backslash and a "b"
    // and ends in no control word.
    return !IsBackslashEscaped(piece, i - 1);
}

bool JoinsOpenWord(QChar c)
{
    // A blank counts too: the reader would take it as the word's delimiter and the shown blank
    // would be lost.
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == u'-' || c == u' ';
}

} // namespace

// Kinds of the control-word table.
struct CRtfConverter::WordEntry {
    // The kind decides how ApplyWord treats a word: a Property changes a slot of m_blocks, a
    // Special has its own handling, and a Destination or Character is just copied to the body.
    enum Kind : uint8_t { Character, Destination, Property, Special };
    // Destinations that read no text and are left out of the copies.
    enum : int { kDestBody = 0, kDestSkipped = 1, kDestHeader = 2, kDestOther = 3 };
    const char16_t* word;
    // The value used when the word carries no number: "\fs" alone means 24 and "\b" alone means 1.
    int defaultValue;
    bool alwaysDefault;
    // Affects the copies only. ApplyWord still records the value, so a dropped "\cb" goes on to
    // set the background colour in m_blocks.
    bool dropped;      // never written to the copies
    bool droppedInBody; // not written in body mode
    Kind kind;
    int block;         // property: the block; destination: its class
    int field;         // property: the field
    bool bothCopies;   // special: written to the tail copy too
};

namespace {

using Entry = CRtfConverter;

#define PROP(w, def, always, drop, block, field) \
    {u##w, def, always, drop, false, CRtfConverter::WordEntry::Property, CRtfConverter::block, field, true}
#define DEST(w, cls) {u##w, 0, false, false, false, CRtfConverter::WordEntry::Destination, cls, kNoField, false}
#define WORD_ENTRY(w, def, always, both) \
    {u##w, def, always, false, false, CRtfConverter::WordEntry::Special, 0, kNoField, both}

// The order of the rows has no meaning, since LookUp finds words through a hash. A word entered
// twice would be served by its later row. The rows must stay in static storage because the index
// keeps pointers to them and views of their names.
const CRtfConverter::WordEntry kWordTable[] = {
    // Character properties.
    PROP("b", 1, false, false, kBlockChar, Entry::kcBold),
    PROP("ul", 1, false, false, kBlockChar, Entry::kcUnderline),
    PROP("ulnone", 0, true, false, kBlockChar, Entry::kcUnderline),
    PROP("i", 1, false, false, kBlockChar, Entry::kcItalic),
    PROP("scaps", 1, false, false, kBlockChar, Entry::kcSmallCaps),
    PROP("caps", 1, false, false, kBlockChar, Entry::kcCaps),
    PROP("plain", 0, false, true, kBlockChar, kNoField),
    PROP("fs", 24, false, false, kBlockChar, Entry::kcFontSize),
    PROP("uc", 1, false, true, kBlockChar, Entry::kcUnicodeCount),
    PROP("lang", 0, false, true, kBlockChar, Entry::kcLanguage),
    PROP("langnp", 0, false, true, kBlockChar, Entry::kcLanguage),
    PROP("langfe", 0, false, true, kBlockChar, kNoField),
    PROP("langfenp", 0, false, true, kBlockChar, kNoField),
    PROP("cf", 0, false, false, kBlockChar, Entry::kcForeColour),
    PROP("cb", 0, false, true, kBlockChar, Entry::kcBackColour),
    // Paragraph properties.
    PROP("li", 0, false, false, kBlockPara, Entry::kpLeftIndent),
    PROP("ri", 0, false, false, kBlockPara, Entry::kpRightIndent),
    PROP("fi", 0, false, false, kBlockPara, Entry::kpFirstIndent),
    PROP("qc", 2, true, false, kBlockPara, Entry::kpAlignment),
    PROP("ql", 0, true, false, kBlockPara, Entry::kpAlignment),
    PROP("qr", 1, true, false, kBlockPara, Entry::kpAlignment),
    PROP("qj", 3, true, false, kBlockPara, Entry::kpAlignment),
    PROP("intbl", 1, false, false, kBlockPara, Entry::kpInTable),
    PROP("absw", 0, false, false, kBlockPara, Entry::kpFrameWidth),
    PROP("absh", 0, false, false, kBlockPara, Entry::kpFrameHeight),
    PROP("posx", 0, false, false, kBlockPara, Entry::kpFrameX),
    PROP("posy", 0, false, false, kBlockPara, Entry::kpFrameY),
    PROP("pard", 0, false, true, kBlockPara, kNoField),
    PROP("ltrpar", 1, true, true, kBlockPara, kNoField),
    PROP("rtlpar", 0, true, true, kBlockPara, kNoField),
    // Section properties.
    PROP("cols", 1, false, false, kBlockSect, Entry::ksColumns),
    PROP("colsx", 1, false, false, kBlockSect, Entry::ksColumnSpacing),
    PROP("sbknone", 0, true, false, kBlockSect, Entry::ksBreak),
    PROP("sbkcol", 1, true, false, kBlockSect, Entry::ksBreak),
    PROP("sbkeven", 2, true, false, kBlockSect, Entry::ksBreak),
    PROP("sbkodd", 3, true, false, kBlockSect, Entry::ksBreak),
    PROP("sbkpage", 4, true, false, kBlockSect, Entry::ksBreak),
    PROP("pgnx", 0, false, false, kBlockSect, Entry::ksPageNumberX),
    PROP("pgny", 0, false, false, kBlockSect, Entry::ksPageNumberY),
    PROP("pgndec", 0, true, false, kBlockSect, Entry::ksPageNumberFormat),
    PROP("pgnucrm", 1, true, false, kBlockSect, Entry::ksPageNumberFormat),
    PROP("pgnlcrm", 2, true, false, kBlockSect, Entry::ksPageNumberFormat),
    PROP("pgnucltr", 3, true, false, kBlockSect, Entry::ksPageNumberFormat),
    PROP("pgnlcltr", 4, true, false, kBlockSect, Entry::ksPageNumberFormat),
    PROP("pgwsxn", 12240, false, false, kBlockSect, Entry::ksPageWidth),
    PROP("pghsxn", 15480, false, false, kBlockSect, Entry::ksPageHeight),
    PROP("marglsxn", 1800, false, false, kBlockSect, Entry::ksMarginLeft),
    PROP("margrsxn", 1800, false, false, kBlockSect, Entry::ksMarginRight),
    PROP("margtsxn", 1440, false, false, kBlockSect, Entry::ksMarginTop),
    PROP("margbsxn", 1440, false, false, kBlockSect, Entry::ksMarginBottom),
    PROP("pgnstarts", 1, false, false, kBlockSect, Entry::ksFirstPage),
    PROP("lndscpsxn", 1, true, false, kBlockSect, Entry::ksLandscape),
    PROP("margmirsxn", 1, true, false, kBlockSect, Entry::ksMirrored),
    PROP("guttersxn", 0, false, false, kBlockSect, Entry::ksGutter),
    PROP("headery", 720, false, false, kBlockSect, Entry::ksHeaderY),
    PROP("footery", 720, false, false, kBlockSect, Entry::ksFooterY),
    PROP("titlepg", 1, true, false, kBlockSect, Entry::ksTitlePage),
    PROP("endnhere", 1, true, false, kBlockSect, Entry::ksEndnotesHere),
    PROP("sectd", 0, false, false, kBlockSect, kNoField),
    // Document properties.
    PROP("paperw", 12240, false, false, kBlockDoc, Entry::kdPaperWidth),
    PROP("paperh", 15480, false, false, kBlockDoc, Entry::kdPaperHeight),
    PROP("margl", 1800, false, false, kBlockDoc, Entry::kdMarginLeft),
    PROP("margr", 1800, false, false, kBlockDoc, Entry::kdMarginRight),
    PROP("margt", 1440, false, false, kBlockDoc, Entry::kdMarginTop),
    PROP("margb", 1440, false, false, kBlockDoc, Entry::kdMarginBottom),
    PROP("pgnstart", 1, true, false, kBlockDoc, Entry::kdFirstPage),
    PROP("facingp", 1, true, false, kBlockDoc, Entry::kdFacingPages),
    PROP("landscape", 1, true, false, kBlockDoc, Entry::kdLandscape),
    PROP("margmirror", 1, true, false, kBlockDoc, Entry::kdMirrored),
    PROP("gutter", 0, false, false, kBlockDoc, Entry::kdGutter),
    PROP("deff", 0, false, false, kBlockDoc, Entry::kdDefaultFont),
    PROP("deftab", 720, false, false, kBlockDoc, Entry::kdDefaultTab),
    PROP("deflang", 1033, false, true, kBlockDoc, Entry::kdLanguage),
    PROP("deflangfe", 1033, false, true, kBlockDoc, Entry::kdLanguageFarEast),
    PROP("viewkind", 4, false, true, kBlockDoc, Entry::kdViewKind),
    PROP("viewscale", 100, false, true, kBlockDoc, Entry::kdViewScale),
    PROP("viewzk", 0, false, true, kBlockDoc, Entry::kdViewZoom),
    // Font-table entries.
    PROP("fnil", 0, true, false, kBlockFont, 0),
    PROP("froman", 1, true, false, kBlockFont, 0),
    PROP("fswiss", 2, true, false, kBlockFont, 0),
    PROP("fmodern", 3, true, false, kBlockFont, 0),
    PROP("fscript", 4, true, false, kBlockFont, 0),
    PROP("fdecor", 5, true, false, kBlockFont, 0),
    PROP("ftech", 6, true, false, kBlockFont, 0),
    PROP("fbidi", 7, true, false, kBlockFont, 0),
    PROP("fcharset", 0, false, false, kBlockFont, 1),
    PROP("fprq", 0, false, false, kBlockFont, 2),
    // Colour-table entries.
    PROP("red", 0, false, false, kBlockColour, 0),
    PROP("green", 0, false, false, kBlockColour, 1),
    PROP("blue", 0, false, false, kBlockColour, 2),
    // Pictures.
    PROP("piccropl", 0, false, false, kBlockPicture, 0),
    PROP("piccropr", 0, false, false, kBlockPicture, 1),
    PROP("piccropt", 0, false, false, kBlockPicture, 2),
    PROP("piccropb", 0, false, false, kBlockPicture, 3),
    PROP("wmetafile", 8, false, false, kBlockPicture, 4),
    PROP("picw", 0, false, false, kBlockPicture, 5),
    PROP("picwgoal", 0, false, false, kBlockPicture, 6),
    PROP("pich", 0, false, false, kBlockPicture, 7),
    PROP("pichgoal", 0, false, false, kBlockPicture, 8),
    // Table rows and cells.
    PROP("trgaph", 0, false, false, kBlockRow, 0),
    PROP("trql", 1, true, false, kBlockRow, 1),
    PROP("trqc", 2, true, false, kBlockRow, 1),
    PROP("trqr", 3, true, false, kBlockRow, 1),
    PROP("trleft", 0, false, false, kBlockRow, 2),
    PROP("trrh", 0, false, false, kBlockRow, 3),
    PROP("trhdr", 1, false, false, kBlockRow, 4),
    PROP("trkeep", 1, false, false, kBlockRow, 5),
    PROP("clvertalt", 0, true, false, kBlockCell, 6),
    PROP("clvertalc", 1, true, false, kBlockCell, 6),
    PROP("clvertalb", 2, true, false, kBlockCell, 6),
    // Drawing objects.
    PROP("dobxmargin", 0, true, false, kBlockDrawing, 0),
    PROP("dobxpage", 1, true, false, kBlockDrawing, 0),
    PROP("dobymargin", 0, true, false, kBlockDrawing, 1),
    PROP("dobypage", 1, true, false, kBlockDrawing, 1),
    PROP("dppolyline", 1, true, false, kBlockDrawing, 2),
    PROP("dplinesolid", 1, true, false, kBlockDrawing, 3),
    PROP("dplinew", 0, false, false, kBlockDrawing, 4),
    PROP("dodhgt", 0, false, false, kBlockDrawing, 5),
    PROP("dplinecor", 0, false, false, kBlockDrawing, 6),
    PROP("dplinecog", 0, false, false, kBlockDrawing, 7),
    PROP("dplinecob", 0, false, false, kBlockDrawing, 8),
    PROP("dpxsize", 0, false, false, kBlockDrawing, 9),
    PROP("dpysize", 0, false, false, kBlockDrawing, 10),
    PROP("dpx", 0, false, false, kBlockDrawing, 11),
    PROP("dpy", 0, false, false, kBlockDrawing, 12),
    PROP("dppolycount", 0, false, false, kBlockDrawing, 13),
    // Tab stops: kinds and leaders wait for the position.
    PROP("tqr", 2, true, true, kBlockTab, 0),
    PROP("tqc", 1, true, true, kBlockTab, 0),
    PROP("tqdec", 3, true, true, kBlockTab, 0),
    PROP("tldot", 1, true, true, kBlockTab, 1),
    PROP("tlhyph", 2, true, true, kBlockTab, 1),
    PROP("tlul", 3, true, true, kBlockTab, 1),
    PROP("tlth", 4, true, true, kBlockTab, 1),
    PROP("tleq", 5, true, true, kBlockTab, 1),
    // Characters.
    {u"ldblquote", 0, false, false, false, CRtfConverter::WordEntry::Character, 0, kNoField, false},
    {u"rdblquote", 0, false, false, false, CRtfConverter::WordEntry::Character, 0, kNoField, false},
    // Destinations.
    DEST("rtf", CRtfConverter::WordEntry::kDestHeader),
    DEST("ansi", CRtfConverter::WordEntry::kDestHeader),
    DEST("pict", CRtfConverter::WordEntry::kDestOther),
    DEST("author", CRtfConverter::WordEntry::kDestSkipped),
    DEST("buptim", CRtfConverter::WordEntry::kDestSkipped),
    DEST("comment", CRtfConverter::WordEntry::kDestSkipped),
    DEST("creatim", CRtfConverter::WordEntry::kDestSkipped),
    DEST("doccomm", CRtfConverter::WordEntry::kDestSkipped),
    DEST("footnote", CRtfConverter::WordEntry::kDestSkipped),
    DEST("ftncn", CRtfConverter::WordEntry::kDestSkipped),
    DEST("ftnsep", CRtfConverter::WordEntry::kDestSkipped),
    DEST("ftnsepc", CRtfConverter::WordEntry::kDestSkipped),
    DEST("keywords", CRtfConverter::WordEntry::kDestSkipped),
    DEST("operator", CRtfConverter::WordEntry::kDestSkipped),
    DEST("printim", CRtfConverter::WordEntry::kDestSkipped),
    DEST("private1", CRtfConverter::WordEntry::kDestSkipped),
    DEST("revtim", CRtfConverter::WordEntry::kDestSkipped),
    DEST("rxe", CRtfConverter::WordEntry::kDestSkipped),
    DEST("subject", CRtfConverter::WordEntry::kDestSkipped),
    DEST("tc", CRtfConverter::WordEntry::kDestSkipped),
    DEST("title", CRtfConverter::WordEntry::kDestSkipped),
    DEST("txe", CRtfConverter::WordEntry::kDestSkipped),
    DEST("xe", CRtfConverter::WordEntry::kDestSkipped),
    DEST("colortbl", CRtfConverter::WordEntry::kDestHeader),
    DEST("fonttbl", CRtfConverter::WordEntry::kDestHeader),
    DEST("stylesheet", CRtfConverter::WordEntry::kDestHeader),
    DEST("info", CRtfConverter::WordEntry::kDestHeader),
    DEST("generator", CRtfConverter::WordEntry::kDestHeader), // the writing program's name
    DEST("do", CRtfConverter::WordEntry::kDestOther),
    DEST("footer", CRtfConverter::WordEntry::kDestOther),
    DEST("footerf", CRtfConverter::WordEntry::kDestOther),
    DEST("footerl", CRtfConverter::WordEntry::kDestOther),
    DEST("footerr", CRtfConverter::WordEntry::kDestOther),
    DEST("header", CRtfConverter::WordEntry::kDestOther),
    DEST("headerf", CRtfConverter::WordEntry::kDestOther),
    DEST("headerl", CRtfConverter::WordEntry::kDestOther),
    DEST("headerr", CRtfConverter::WordEntry::kDestOther),
    DEST("field", CRtfConverter::WordEntry::kDestOther),
    DEST("fldrslt", CRtfConverter::WordEntry::kDestOther),
    // Specials: what they show goes to the body copy only; the table and
    // drawing words describe formatting and go to both copies.
    WORD_ENTRY("bin", 0, false, true),
    WORD_ENTRY("page", 0, false, false),
    WORD_ENTRY("f", 0, false, true),
    WORD_ENTRY("trowd", 0, false, true),
    WORD_ENTRY("clbrdrb", 0, false, true),
    WORD_ENTRY("clbrdrt", 0, false, true),
    WORD_ENTRY("clbrdrr", 0, false, true),
    WORD_ENTRY("clbrdrl", 0, false, true),
    WORD_ENTRY("brdrth", 30, true, true),
    WORD_ENTRY("brdrs", 10, true, true),
    WORD_ENTRY("brdrw", 0, false, true),
    WORD_ENTRY("brdrnone", -15, true, true),
    WORD_ENTRY("cellx", 0, false, true),
    WORD_ENTRY("cell", 0, false, false),
    WORD_ENTRY("row", 0, false, false),
    WORD_ENTRY("par", 0, false, false),
    WORD_ENTRY("line", 0, false, false),
    WORD_ENTRY("tab", 0, false, false),
    WORD_ENTRY("dpptx", 0, false, true),
    WORD_ENTRY("dppty", 0, false, true),
    WORD_ENTRY("sect", 0, false, false),
    WORD_ENTRY("tx", 0, false, true),
    WORD_ENTRY("ansicpg", 0, false, true),
    WORD_ENTRY("u", 0, false, false),
};

#undef PROP
#undef DEST
#undef WORD_ENTRY

// The classic sixteen colours an editor offers, 0x00bbggrr.
constexpr std::array<unsigned, CRtfConverter::kPaletteSize> kPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xc0c0c0,
    0x808080, 0xff0000, 0x00ff00, 0xffff00, 0x0000ff, 0xff00ff, 0x00ffff, 0xffffff,
};

// Words that end with the body's properties in body mode: the stored form
// selects neither fonts nor sizes and has no document defaults.
bool DroppedInBody(QStringView word)
{
    return word == u"deff" || word == u"fs" || word == u"deftab" || word == u"deflang" || word == u"deflangfe"
        || word == u"f";
}

// Words that show a character or a break: written to the body copy only.
bool ShowsSomething(QStringView word)
{
    // Some of these words, such as "emdash" and "bullet", have no row in kWordTable; OnToken asks
    // here for words LookUp does not know, so that they still stay out of the tail copy.
    return word == u"par" || word == u"line" || word == u"tab" || word == u"u" || word == u"cell"
        || word == u"row" || word == u"sect" || word == u"page" || word == u"emdash" || word == u"endash"
        || word == u"bullet" || word == u"lquote" || word == u"rquote" || word == u"ldblquote"
        || word == u"rdblquote" || word == u"emspace" || word == u"enspace" || word == u"qmspace"
        || word == u"zwj" || word == u"zwnj" || word == u"ltrmark" || word == u"rtlmark";
}

} // namespace

CRtfConverter::~CRtfConverter() = default;

const std::array<unsigned, CRtfConverter::kPaletteSize>& CRtfConverter::Palette()
{
    return kPalette;
}

const CRtfConverter::WordEntry* CRtfConverter::LookUp(QStringView word)
{
    // Built on the first call and kept for the life of the program. Keys and values point into
    // kWordTable and its literals, so nothing is copied and nothing can dangle. The match is
    // case-sensitive, and an unknown word gives null.
    static const QHash<QStringView, const WordEntry*> index = [] {
        QHash<QStringView, const WordEntry*> map;
        for (const WordEntry& entry : kWordTable)
            map.insert(QStringView(entry.word), &entry);
        return map;
    }();
    return index.value(word, nullptr);
}

void CRtfConverter::ResetBlocks()
{
    // Starts from empty blocks and then sets the values whose default is not zero. They agree with
    // the defaults in kWordTable, so a text that never mentions a word reads as if it had used it
    // without a number.
    m_blocks = Blocks{};
    m_blocks.character[kcFontSize] = 24;
    m_blocks.character[kcUnicodeCount] = 1;
    m_blocks.document[kdPaperWidth] = 12240;
    m_blocks.document[kdPaperHeight] = 15480;
    m_blocks.document[kdMarginLeft] = m_blocks.document[kdMarginRight] = 1800;
    m_blocks.document[kdMarginTop] = m_blocks.document[kdMarginBottom] = 1440;
    m_blocks.document[kdDefaultTab] = 720;
    m_tabs.clear();
    m_tabKind = m_tabLeader = 0;
}

// Must run before an operation sets its modes, because every mode flag is cleared here. A negative
// rangeEnd means no end. Positions noted later are offsets into m_input, which differs from the
// caller's text when WriteHeader adds a header or font entries.
void CRtfConverter::BeginConversion(const QString& text, int rangeStart, int rangeEnd)
{
    m_textOut.clear();
    m_textOut.reserve(text.size() + 1);
    m_body.clear();
    m_body.reserve(text.size() + 2000);
    m_tail.clear();
    m_rangeStart = rangeStart;
    m_rangeEnd = rangeEnd;
    m_counter = 0;
    m_startPos = m_endPos = -1;
    m_input = text;
    m_skipBlanks = m_keepStart = m_dropBreaks = m_bodyMode = m_splitMode = m_html = false;
    m_htmlOn = 0;
    m_copying = false;
    m_headerDepth = 0;
    m_bodyOpenWord = m_tailOpenWord = m_bodyHasSize = false;
    m_runBodyStart = -1;
    m_pendingHigh = 0;
    // The records in m_groups stay allocated for reuse; the count alone says how many are live.
    m_groupCount = 0;
    m_initialFormat.clear();
    ResetBlocks();
    // Comes last, when m_input is set: a text without a header is wrapped in a complete document,
    // so Parse can treat both forms alike. Flags 0 and a null font select the notes font.
    WriteHeader(m_input, 0, nullptr);
}

int CRtfConverter::Parse()
{
    Read(m_input);
    // Asked before the fault code, because a pass that was ended on purpose in mid-text naturally
    // leaves groups open.
    if (Stopped())
        return kRtfStopped;
    // A fault returns before the brace is chopped below. With groups left open, the last "}" read
    // closed an inner group and not the document, so it belongs to the body.
    switch (FaultCode()) {
    case kFaultExtraClose: return kRtfGroupUnderflow;
    case kFaultOpenGroups: return kRtfOpenGroups;
    case kFaultBadHexDigit: return kRtfBadHexDigit;
    default: break;
    }
    // The document group's own closing brace is not part of the body.
    if (m_body.endsWith(u'}'))
        m_body.chop(1);
    return kRtfOk;
}

// ---- The copies ------------------------------------------------------------

void CRtfConverter::AppendBody(QStringView piece)
{
    // An empty piece must leave m_bodyOpenWord as it is: the word before it is still open. It also
    // has no front character to look at.
    if (piece.isEmpty())
        return;
    // Leaving out line ends and dropped words can bring a word and the next text together. "\b"
    // followed by "old" would read as the word "\bold"; the blank makes it "\b old".
    if (m_bodyOpenWord && JoinsOpenWord(piece.front()))
        m_body += u' ';
    m_body += piece;
    m_bodyOpenWord = EndsInOpenWord(piece);
    // One "\fs" in the body is enough to tell EnsureBodyFormat that the copy already carries its
    // size.
    if (!m_bodyHasSize && piece.contains(u"\\fs"))
        m_bodyHasSize = true;
}

void CRtfConverter::AppendTail(QStringView piece)
{
    if (piece.isEmpty())
        return;
    // The tail needs its own open-word flag because shown characters go to the body alone, so the
    // two copies seldom end in the same thing.
    if (m_tailOpenWord && JoinsOpenWord(piece.front()))
        m_tail += u' ';
    m_tail += piece;
    m_tailOpenWord = EndsInOpenWord(piece);
}

void CRtfConverter::AppendBoth(QStringView piece)
{
    AppendBody(piece);
    AppendTail(piece);
}

// Called when a header word turns up: what was gathered so far was header, so the copies begin
// again after it. The opening brace of a header group, copied before its word was known, goes with
// it.
void CRtfConverter::RestartCopying()
{
    m_copying = false;
    m_body.clear();
    m_tail.clear();
    m_bodyOpenWord = m_tailOpenWord = m_bodyHasSize = false;
    m_startPos = m_endPos = -1;
}

QString CRtfConverter::CurrentFormat() const
{
    const auto& c = m_blocks.character;
    const auto& p = m_blocks.paragraph;
    // The trailing blank ends the last control word, so text can follow directly. With 24 as the
    // size and no indents or styles this gives "\plain", the current "\f" number and
    // "\fs24\fi0\li0\ri0 ".
    QString format = QStringLiteral("\\plain\\f%1\\fs%2\\fi%3\\li%4\\ri%5")
                         .arg(CurrentFont())
                         .arg(c[kcFontSize])
                         .arg(p[kpFirstIndent])
                         .arg(p[kpLeftIndent])
                         .arg(p[kpRightIndent]);
    if (c[kcBold])
        format += QLatin1String("\\b");
    if (c[kcItalic])
        format += QLatin1String("\\i");
    if (c[kcUnderline])
        format += QLatin1String("\\ul");
    format += u' ';
    return format;
}

// Text copied outside body mode carries its font and size, so that a part
// split off reads in the same format.
void CRtfConverter::EnsureBodyFormat()
{
    // CurrentFormat contains "\fs", so AppendBody sets m_bodyHasSize and the format is written
    // once, not before each character. Callers must ask before they append what is shown, or the
    // format would come after it.
    if (m_bodyMode || m_bodyHasSize)
        return;
    AppendBody(CurrentFormat());
}

// Runs before the group and text handlers for the same token: at an opening brace Depth() is still
// that of the surrounding group, and at a closing brace still that of the group about to end. The
// comparisons with 0 and m_headerDepth, and the values left for OnGroupOpened, depend on this
// order.
void CRtfConverter::OnToken(const Token& token)
{
    const QStringView source = QStringView(m_input).mid(token.start, token.end - token.start);
    if (m_headerDepth > 0) {
        // Inside the font table, colour table, style sheet or information:
        // gathered nowhere in the copies.
        if (token.kind == Token::GroupClose && Depth() == m_headerDepth)
            m_headerDepth = 0;
        return;
    }
    switch (token.kind) {
    case Token::LineEnd:
        return; // line ends of the file are not text; AppendBody adds a delimiter where one is needed
    case Token::GroupOpen:
        m_pendingOpen = token.start;
        // Measured before the brace is appended, so that OnGroupClosed can cut the tail back to
        // before the whole group, brace included.
        m_pendingTail = m_tail.size();
        // Its opening brace is not copied, which is why Parse takes the matching closing brace off
        // the body.
        if (Depth() == 0)
            return; // the document's own group
        m_copying = true;
        AppendBoth(source);
        return;
    case Token::GroupClose:
        if (m_copying)
            AppendBoth(source);
        return;
    case Token::Text:
    case Token::HexByte:
        // Where text is being read, the copy must wait for OnText, which knows the decoded
        // characters. Elsewhere, as in a picture, the source goes to the body unchanged.
        if (ReadsText())
            return; // copied with the characters they show (OnText)
        m_copying = true;
        AppendBody(source);
        return;
    case Token::Symbol: {
        m_copying = true;
        const QChar symbol = token.word.isEmpty() ? QChar() : token.word.front();
        // These two symbols mark the formatting that follows them and so belong in both copies.
        // Other symbols can stand for shown characters and go to the body only.
        if (symbol == u'*' || symbol == u',') {
            AppendBoth(source);
        } else {
            if (ReadsText())
                EnsureBodyFormat();
            AppendBody(source);
        }
        return;
    }
    case Token::Word:
        break;
    }

    const WordEntry* entry = LookUp(token.word);
    if (entry && entry->kind == WordEntry::Destination && entry->block == WordEntry::kDestHeader) {
        RestartCopying();
        // Remembers the depth of the group that holds the word. In "{\rtf1{\fonttbl{\f0 X;}}}" the
        // table is at depth 2 and its entry at 3, so the entry's brace does not end the skipping
        // but the table's does. The words "\rtf" and "\ansi" stand in the document group itself,
        // where skipping would swallow the whole text.
        if (token.word != u"rtf" && token.word != u"ansi")
            m_headerDepth = Depth();
        return;
    }
    if (token.word == u"ansicpg") {
        RestartCopying();
        return;
    }
    m_copying = true;
    const int value = entry && (entry->alwaysDefault || !token.hasValue) ? entry->defaultValue : token.value;
    if (entry)
        ApplyWord(*entry, value, token.hasValue, source, token);
    else if (ShowsSomething(token.word)) {
        if (ReadsText())
            EnsureBodyFormat();
        AppendBody(source);
    } else
        AppendBoth(source);
}

void CRtfConverter::ApplyWord(const WordEntry& entry, int value, bool hasValue, QStringView source,
                              const Token& token)
{
    const QStringView word = token.word;
    // Decides about the copies only; the blocks are updated either way. In body mode "\fs" is
    // therefore not written, yet kcFontSize follows it.
    const bool copyIt = !entry.dropped && !(m_bodyMode && DroppedInBody(word));
    switch (entry.kind) {
    case WordEntry::Character:
        if (ReadsText())
            EnsureBodyFormat();
        AppendBody(source);
        return;
    case WordEntry::Destination:
        AppendBody(source);
        return;
    case WordEntry::Special:
        if (word == u"f") {
            m_blocks.character[kcFont] = value;
            if (copyIt)
                AppendBoth(source);
            return;
        }
        if (word == u"tx") {
            // Joins the stop's position with the kind and leader that came before it:
            // "\tqr\tldot\tx1440" is kept as {2, 1, 1440}. Beyond the limit the stop is not kept,
            // but the pending kind and leader are still cleared so that they cannot attach to a
            // later stop.
            if (m_tabs.size() < size_t(kMaxTabStopsKept))
                m_tabs.push_back(TabStop{m_tabKind, m_tabLeader, value});
            m_tabKind = m_tabLeader = 0;
        }
        if (ShowsSomething(word)) {
            if (ReadsText())
                EnsureBodyFormat();
            AppendBody(source);
        } else if (entry.bothCopies) {
            AppendBoth(source);
        } else {
            AppendBody(source);
        }
        return;
    case WordEntry::Property:
        break;
    }

    auto& c = m_blocks.character;
    if (word == u"plain") {
        // The closing words of the styles that were on keep the copies
        // right where \plain itself is left out.
        QString closing;
        // With bold and italic on, both copies receive "\b0\i0". This has to happen before the
        // block is cleared, since the block is what tells which styles were on.
        if (c[kcBold])
            closing += QLatin1String("\\b0");
        if (c[kcItalic])
            closing += QLatin1String("\\i0");
        if (c[kcUnderline])
            closing += QLatin1String("\\ul0");
        AppendBoth(closing);
        AppendBoth(m_initialFormat);
        // The font number survives the reset; the other character settings return to zero except
        // size and fallback count, which return to 24 and 1.
        const int font = c[kcFont];
        c = {};
        c[kcFont] = font;
        c[kcFontSize] = 24;
        c[kcUnicodeCount] = 1;
        return;
    }
    if (word == u"pard") {
        m_blocks.paragraph = {};
        m_tabs.clear();
        return;
    }
    if (word == u"sectd") {
        auto& s = m_blocks.section;
        const auto& d = m_blocks.document;
        // A section starts from the document's page settings as they stand at this point; the
        // section fields not listed here become zero.
        s = {};
        s[ksPageWidth] = d[kdPaperWidth];
        s[ksPageHeight] = d[kdPaperHeight];
        s[ksMarginLeft] = d[kdMarginLeft];
        s[ksMarginTop] = d[kdMarginTop];
        s[ksMarginRight] = d[kdMarginRight];
        s[ksMarginBottom] = d[kdMarginBottom];
        s[ksGutter] = d[kdGutter];
        s[ksMirrored] = d[kdMirrored];
        s[ksLandscape] = d[kdLandscape];
        if (copyIt)
            AppendBoth(source);
        return;
    }
    if (word == u"uc") {
        const int count = std::clamp(value, 0, kMaxUnicodeSkip);
        if (count != c[kcUnicodeCount]) {
            c[kcUnicodeCount] = count;
            AppendBoth(QStringLiteral("\\uc%1").arg(count));
        }
        return;
    }
    if (word == u"cf" && m_bodyMode) {
        // The text and code colours come from the header each time the text
        // is shown; a colour the user chose is kept as the palette colour
        // nearest to it.
        c[kcForeColour] = value;
        // A document with the engine's header: its first colours are those
        // of the text and the codes. Any other colour table is the writing
        // program's own.
        const bool engineHeader = Colours().size() >= size_t(kColourPaletteFirst + kPaletteSize)
            && std::equal(kPalette.begin(), kPalette.end(), Colours().begin() + kColourPaletteFirst);
        // With the engine's header, colours below the palette write nothing, so the text keeps its
        // own colour. An index outside the table, negative ones included, writes nothing either.
        // Any other colour is mapped: 0x0000f0 is nearest to 0x0000ff, entry 12 of kPalette, and
        // is written as kColourPaletteFirst + 12.
        if (value == 0)
            AppendBoth(u"\\cf0");
        else if (size_t(value) < Colours().size() && (value >= kColourPaletteFirst || !engineHeader))
            AppendBoth(QStringLiteral("\\cf%1").arg(kColourPaletteFirst + NearestPaletteColour(Colours()[size_t(value)])));
        return;
    }
    if (copyIt) {
        AppendBoth(source);
        if (m_html && ReadsText()) {
            const bool off = token.hasValue && value == 0;
            const unsigned bit = word == u"b" ? 1u : word == u"i" ? 2u : (word == u"ul" || word == u"ulnone") ? 4u : 0u;
            if (bit != 0)
                SetHtmlFormatting(off || word == u"ulnone" ? m_htmlOn & ~bit : m_htmlOn | bit);
        }
    }
    Q_UNUSED(hasValue);
    // The new value is stored after the copying, and OnGroupClosed undoes it when the surrounding
    // group ends.
    switch (entry.block) {
    case kBlockChar:
        if (entry.field != kNoField)
            c[entry.field] = value;
        break;
    case kBlockPara:
        if (entry.field != kNoField)
            m_blocks.paragraph[entry.field] = value;
        break;
    case kBlockSect:
        if (entry.field != kNoField)
            m_blocks.section[entry.field] = value;
        break;
    case kBlockDoc:
        if (entry.field != kNoField)
            m_blocks.document[entry.field] = value;
        break;
    // Field 0 is the stop's kind and field 1 its leader; both wait here for the next "\tx".
    case kBlockTab:
        (entry.field == 0 ? m_tabKind : m_tabLeader) = value;
        break;
    default:
        break; // pictures, rows, cells and drawings matter to report import only
    }
}

// ---- Groups -----------------------------------------------------------------

void CRtfConverter::OnGroupOpened()
{
    // Grows the pool only when the nesting is deeper than before. The reference is taken after the
    // growth, because adding a record may move the others.
    if (m_groups.size() <= size_t(m_groupCount))
        m_groups.emplace_back();
    GroupRecord& record = m_groups[size_t(m_groupCount++)];
    // Saves the whole formatting by value, so changes inside the group cannot reach the record.
    // The open position and tail length were noted by OnToken, before the brace was copied.
    record.blocks = m_blocks;
    record.tabs = m_tabs;
    record.openPosition = m_pendingOpen;
    record.tailLength = m_pendingTail;
    record.htmlOn = m_htmlOn;
}

void CRtfConverter::SetHtmlFormatting(unsigned on)
{
    // Tags close innermost first and open outermost first, so that they
    // always nest.
    static constexpr struct
    {
        unsigned bit;
        QLatin1StringView open;
        QLatin1StringView close;
    } kTags[] = {{1u, QLatin1StringView("<b>"), QLatin1StringView("</b>")},
        {2u, QLatin1StringView("<i>"), QLatin1StringView("</i>")},
        {4u, QLatin1StringView("<u>"), QLatin1StringView("</u>")}};
    if (on == m_htmlOn)
        return;
    // Everything from the first tag that changes is closed, then opened again
    // as wanted.
    int first = 0;
    while (first < 3 && ((m_htmlOn ^ on) & kTags[first].bit) == 0)
        ++first;
    // For example, with bold, italic and underline on (7) and italic to go (5), the first change
    // is italic: "</u></i>" is written, then "<u>" again. Bold lies outside the change and stays
    // open.
    for (int i = 2; i >= first; --i) {
        if (m_htmlOn & kTags[i].bit)
            m_textOut += kTags[i].close;
    }
    for (int i = first; i < 3; ++i) {
        if (on & kTags[i].bit)
            m_textOut += kTags[i].open;
    }
    m_htmlOn = on;
}

void CRtfConverter::OnGroupClosed()
{
    // A closing brace too many has no record to restore; Parse reports it through the fault code.
    if (m_groupCount == 0)
        return;
    GroupRecord& record = m_groups[size_t(--m_groupCount)];
    m_blocks = record.blocks;
    m_tabs = record.tabs;
    // The group's formatting ends with it.
    if (m_html && ReadsText())
        SetHtmlFormatting(record.htmlOn);
    // A group that opened and closed before the split point has no part in
    // the rest.
    if (m_tail.size() > record.tailLength) {
        // The cut takes the group's closing brace with it, as OnToken has already appended it. A
        // tail of "\f1{\b}" becomes "\f1" again and so ends in an open word, which is why the flag
        // has to be worked out anew.
        m_tail.truncate(record.tailLength);
        m_tailOpenWord = EndsInOpenWord(m_tail);
    }
}

int CRtfConverter::NearestPaletteColour(unsigned colour)
{
    int best = 0;
    int bestDistance = INT32_MAX;
    for (int i = 0; i < kPaletteSize; ++i) {
        int distance = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            // Compares byte by byte, as both colours have the same byte order; the top byte is
            // ignored. The largest sum, 3 * 255 * 255, fits easily in an int.
            const int d = int((colour >> shift) & 0xFF) - int((kPalette[size_t(i)] >> shift) & 0xFF);
            distance += d * d;
        }
        // The strict comparison lets the lower palette index win a tie, so equal input gives equal
        // output.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

qsizetype CRtfConverter::OutermostOpenBelowDocument() const
{
    // Record 0 is the document's own group, so record 1 is the outermost group inside it; -1 when
    // the text is in no such group.
    return m_groupCount >= 2 ? m_groups[1].openPosition : -1;
}

// ---- Characters -------------------------------------------------------------

void CRtfConverter::WriteShown(QChar character)
{
    if (!m_html) {
        m_textOut += character;
        return;
    }
    // HTML needs one number for a character beyond the basic plane, so the first half waits for
    // the second: U+1F600 arrives as two units and is written once as "&#128512;". A first half
    // with no second half after it is dropped.
    if (character.isHighSurrogate()) {
        m_pendingHigh = character.unicode();
        return;
    }
    char32_t code = character.unicode();
    if (character.isLowSurrogate() && m_pendingHigh != 0)
        code = QChar::surrogateToUcs4(m_pendingHigh, character.unicode());
    m_pendingHigh = 0;
    switch (code) {
    case u'<': m_textOut += QLatin1String("&lt;"); return;
    case u'>': m_textOut += QLatin1String("&gt;"); return;
    case u'&': m_textOut += QLatin1String("&amp;"); return;
    case u'"': m_textOut += QLatin1String("&quot;"); return;
    default: break;
    }
    // Characters outside ASCII become numeric references, so the result reads the same in whatever
    // ASCII-based encoding it is saved.
    if (code > 127)
        m_textOut += QStringLiteral("&#%1;").arg(uint(code));
    else
        m_textOut += QChar(char16_t(code));
}

void CRtfConverter::FoundEnd(qsizetype end)
{
    m_endPos = end;
    // When the range ends within a group that opened after the range's start, the end moves back
    // to that group's brace, so the reported span holds no brace without its partner. In "ab{\b
    // cd}" a range from "a" to "c" thus reports its end before "{". A "\super" directly before the
    // brace is left out too.
    if (!m_keepStart && m_groupCount >= 2) {
        const qsizetype open = m_groups[1].openPosition;
        if (open > m_startPos && open < end) {
            m_endPos = open;
            if (m_endPos >= 6 && QStringView(m_input).mid(m_endPos - 6, 6) == u"\\super")
                m_endPos -= 6;
        }
    }
    StopReading();
}

void CRtfConverter::TakeSplit(qsizetype inputEnd, int bodyCut)
{
    // OnText copies a plain run whole before it counts the characters, so the part after the split
    // point must be cut off again. -1 means that the body already ends in the right place.
    if (bodyCut >= 0 && bodyCut < m_body.size()) {
        // The rest of the text run belongs to the second part.
        m_body.truncate(bodyCut);
    }
    // Closes in the first part the groups that are open at the split, leaving out the document's
    // own. The tail already holds their opening braces and formatting words: splitting "{\b abcd}"
    // after "b" gives "{\b ab}" and "{\b cd}".
    for (int depth = m_groupCount; depth > 1; --depth)
        m_body += u'}';
    QStringView rest = QStringView(m_input).mid(inputEnd);
    // The document's closing brace (and a paragraph end the writers put
    // before it) is not part of the rest.
    while (!rest.isEmpty() && rest.back().isSpace())
        rest.chop(1);
    if (rest.endsWith(u'}'))
        rest.chop(1);
    const QStringView paragraphEnd = QStringView(RtfOutput::kParagraphEnd).chopped(1);
    if (rest.endsWith(paragraphEnd))
        rest.chop(paragraphEnd.size());
    // Appended through AppendTail so that a formatting word at the end of the tail is kept apart
    // from the first letter of the rest.
    AppendTail(rest);
    StopReading();
}

// One shown character: counts it, writes it when in the range, and notes
// where the range begins and ends. bodyCut is where the body copy ends after
// it (-1: at its end).
void CRtfConverter::CountCharacter(QChar shown, qsizetype start, qsizetype end, int bodyCut)
{
    ++m_counter;
    // The counter is already raised, so it is the character's number from 1: with a range of 2 to
    // 4, characters 3 and 4 are written.
    const bool inRange = m_counter > m_rangeStart && (m_rangeEnd < 0 || m_counter <= m_rangeEnd);
    // The first character of the range fixes the start. Unless m_keepStart is set, the start moves
    // out to the brace of the outermost open group, so that the span includes the formatting that
    // applies to it.
    if (m_counter == m_rangeStart + 1 && m_startPos < 0) {
        m_startPos = start;
        if (!m_keepStart && m_groupCount >= 2)
            m_startPos = OutermostOpenBelowDocument();
    }
    if (inRange) {
        if (shown == u'\r')
            WriteBreak();
        else
            WriteShown(shown);
    }
    // The split comes right after character number m_rangeStart. Position 0 never matches, as
    // counting begins at 1, and the pass then runs to the end like one with a position past the
    // text.
    if (m_splitMode && m_counter == m_rangeStart) {
        TakeSplit(end, bodyCut);
        return;
    }
    if (!m_splitMode && m_rangeEnd >= 0 && m_counter == m_rangeEnd)
        FoundEnd(end);
}

void CRtfConverter::WriteBreak()
{
    // Plain text gets two characters here, although the break was counted as one, so positions in
    // m_textOut do not match the counter.
    m_textOut += m_html ? QStringLiteral("<br>") : QStringLiteral("\r\n");
}

// The character a plain text shows for a symbol-font code (private use area):
// the escape's fallback, which names the letter in an ordinary font.
QChar CRtfConverter::PlainFallback(qsizetype start, qsizetype end) const
{
    const QStringView source = QStringView(m_input).mid(start, end - start);
    qsizetype i = 2;
    if (i < source.size() && source[i] == u'-')
        ++i;
    while (i < source.size() && IsAsciiDigit(source[i]))
        ++i;
    if (i < source.size() && source[i] == u' ')
        ++i;
    if (i + 3 < source.size() && source[i] == u'\\' && source[i + 1] == u'\'') {
        const int high = HexDigitValue(source[i + 2]);
        const int low = HexDigitValue(source[i + 3]);
        if (high >= 0 && low >= 0) {
            const QString decoded = CodePageToUnicode(ByteCodePage(), QByteArray(1, char(high * 16 + low)));
            // A byte that does not decode to exactly one character, such as the first half of a
            // pair, yields the null character, and the caller then keeps the original code.
            if (decoded.size() == 1)
                return decoded.front();
        }
    } else if (i < source.size() && source[i] != u'\\' && source[i] != u'{' && source[i] != u'}') {
        return source[i];
    }
    return QChar();
}

// Characters decoded from "\'hh" bytes: body mode writes them as Unicode
// escapes with the last byte as the fallback, so that the stored form no
// longer depends on a font's character set.
void CRtfConverter::CopyDecodedBytes(QStringView text)
{
    EnsureBodyFormat();
    if (!m_bodyMode) {
        AppendBody(QStringView(m_input).mid(EventStart(), EventEnd() - EventStart()));
        return;
    }
    const int codePage = ByteCodePage();
    auto& count = m_blocks.character[kcUnicodeCount];
    // Each escape written below has exactly one fallback byte, so the count must be 1, or a reader
    // would skip too much or too little. The block is changed along with the copies; when the
    // group closes, its earlier count returns in both.
    if (count != 1) {
        AppendBoth(u"\\uc1");
        count = 1;
    }
    for (QChar ch : text) {
        if (ch.unicode() == 0)
            continue;
        const QByteArray bytes = CodePageFromUnicode(codePage, QStringView(&ch, 1));
        // A character may take several bytes in the code page, but just the last is used, to match
        // the count of 1. A character that the page cannot express gets "?".
        const int fallback = bytes.isEmpty() ? '?' : uchar(bytes.back());
        AppendBody(QStringLiteral("\\u%1\\'%2").arg(int(int16_t(ch.unicode()))).arg(fallback, 2, 16, QLatin1Char('0')));
    }
}

void CRtfConverter::OnText(QStringView text)
{
    const qsizetype start = EventStart();
    const qsizetype end = EventEnd();
    const QStringView source = QStringView(m_input).mid(start, end - start);
    const bool fromBytes = source.startsWith(u"\\'");
    const bool fromEscape = source.startsWith(u"\\u") && source.size() > 2
        && (IsAsciiDigit(source[2]) || source[2] == u'-');
    // Equal lengths mean that character i of the text stands at start + i in the input, so a range
    // or split may fall anywhere inside the run. Decoded characters do not have this property.
    const bool plainRun = !fromBytes && source.size() == text.size() && !source.startsWith(u'\\');
    m_copying = true;

    if (plainRun) {
        // A run of text: copied whole, then counted character by character.
        EnsureBodyFormat();
        // Done by hand instead of through AppendBody, because bodyStart must be taken after the
        // blank; the cut positions passed on below are counted from it.
        if (m_bodyOpenWord && JoinsOpenWord(text.front()))
            m_body += u' ';
        m_bodyOpenWord = false;
        const qsizetype bodyStart = m_body.size();
        m_body += text;
        // CountCharacter may end the reading in the middle of the run, and TakeSplit has by then
        // cut m_body, so the rest must not be counted.
        for (qsizetype i = 0; i < text.size() && !Stopped(); ++i) {
            const QChar c = text[i];
            // Skipped blanks are not counted either, so with this mode positions are numbers of
            // non-blank characters.
            if (m_skipBlanks && (c == u' ' || c == u'\t'))
                continue;
            CountCharacter(c, start + i, start + i + 1, int(bodyStart + i + 1));
        }
        return;
    }
    if (fromBytes)
        CopyDecodedBytes(text);
    // (a "\u" escape or a special character was copied with its token)
    if (text.isEmpty())
        return;
    for (qsizetype i = 0; i < text.size() && !Stopped(); ++i) {
        QChar c = text[i];
        if (m_skipBlanks && (c == u' ' || c == u'\t'))
            continue;
        // HTML output keeps the private-use code as a number; plain text shows the fallback
        // letter, if there is one.
        if (fromEscape && !m_html && c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF) {
            const QChar fallback = PlainFallback(start, end);
            if (!fallback.isNull())
                c = fallback;
        }
        // Every character of the event is given the event's full span, since an escape cannot be
        // cut in the middle.
        CountCharacter(c, start, end, -1);
    }
}

void CRtfConverter::OnParagraph()
{
    m_copying = true;
    // A dropped break is not counted, so with these modes positions run on across paragraphs. The
    // word itself was already copied to the body by OnToken.
    if (m_dropBreaks || m_skipBlanks)
        return;
    CountCharacter(u'\r', EventStart(), EventEnd(), -1);
}

void CRtfConverter::OnLineBreak()
{
    OnParagraph();
}

void CRtfConverter::OnTab()
{
    m_copying = true;
    // Blanks skipping covers tabs, while the dropping of line breaks leaves them in.
    if (m_skipBlanks)
        return;
    CountCharacter(u'\t', EventStart(), EventEnd(), -1);
}

// ---- The operations ---------------------------------------------------------

QString CRtfConverter::ToPlainText(const QString& text, unsigned flags)
{
    BeginConversion(text, 0, -1);
    m_html = (flags & kPlainHtml) != 0;
    m_dropBreaks = (flags & kPlainDropLineBreaks) != 0;
    // The code is ignored, so a damaged text still yields whatever was read before the fault.
    Parse();
    // What is still open is closed where the text ends.
    if (m_html)
        SetHtmlFormatting(0);
    QString result = m_textOut;
    for (;;) {
        while (!result.isEmpty() && result.back().isSpace())
            result.chop(1);
        if (result.endsWith(QLatin1String("\\ul0")))
            result.chop(4);
        else if (result.endsWith(QLatin1String("\\i0")) || result.endsWith(QLatin1String("\\b0")))
            result.chop(3);
        else
            break;
    }
    return result;
}

QString CRtfConverter::SplitAt(QString& text, int position)
{
    BeginConversion(text, position, -1);
    m_splitMode = true;
    const int code = Parse();
    // A stop is the normal outcome of a split. On a fault the caller's text stays untouched and
    // the result is empty. If the position was not reached, or was 0, the text becomes the whole
    // body and the tail is empty, because closing the document group cut it back.
    if (code != kRtfOk && code != kRtfStopped)
        return QString();
    text = m_body;
    return m_tail;
}

QString CRtfConverter::ExtractRange(const QString& text, int* start, int* end, unsigned flags)
{
    // A null pointer means from the beginning or to the end, and nothing is reported through it.
    const int rangeStart = start ? *start : 0;
    const int rangeEnd = end ? *end : -1;
    BeginConversion(text, rangeStart, rangeEnd);
    m_skipBlanks = (flags & kExtractSkipBlanks) != 0;
    m_keepStart = (flags & kExtractKeepStart) != 0;
    const int code = Parse();
    if (code != kRtfOk && code != kRtfStopped)
        return QString();
    // -1 when the text has no character after the range's start. On a fault neither position is
    // changed.
    if (start)
        *start = int(m_startPos);
    // Without a found end, the position of the last input character is given, which is the closing
    // brace in a document that ends with one.
    if (end)
        *end = int(m_endPos >= 0 ? m_endPos : m_input.size() - 1);
    return m_textOut;
}

namespace {

void TrimTrailingBlanksAndBreaks(QString& text)
{
    qsizetype n = text.size();
    // Just these four characters go, so a no-break space at the end stays as content.
    while (n > 0 && (text[n - 1] == u' ' || text[n - 1] == u'\r' || text[n - 1] == u'\n' || text[n - 1] == u'\t'))
        --n;
    text.truncate(n);
}

} // namespace

int CRtfConverter::ConvertParagraph(QString& text)
{
    // Works directly on the caller's text, so even a call that returns 0 leaves it trimmed.
    TrimTrailingBlanksAndBreaks(text);
    if (text.isEmpty() || text == QLatin1String("\\par"))
        return 1;
    BeginConversion(text, 0, -1);
    m_bodyMode = true;
    const int code = Parse();
    // Groups left open are accepted, since a single paragraph can begin a group that it does not
    // close; other faults give 0 and no converted text.
    if (code != kRtfOk && code != kRtfOpenGroups && code != kRtfStopped)
        return 0;
    QString fragment = m_body;
    if (fragment == QLatin1String("{}"))
        fragment.clear();
    TrimTrailingBlanksAndBreaks(fragment);
    // The last paragraph end goes because the text is stored as one paragraph. The index size - 4
    // is that of the backslash: if it is escaped, "\\par" is shown text and has to stay.
    if (fragment.endsWith(QLatin1String("\\par")) && !IsBackslashEscaped(fragment, fragment.size() - 4))
        fragment.chop(4);
    text = fragment.trimmed();
    return code;
}

// ---- The header -------------------------------------------------------------

QString CRtfConverter::FormatFontEntry(const CLogFontEx* font, int number, int charset)
{
    static const char* const kFamilies[] = {"nil", "roman", "swiss", "modern", "script", "decor"};
    const int pitchAndFamily = font ? font->lfPitchAndFamily : 0;
    // The high four bits hold the family and the low two the pitch. 0x22 with number 1, character
    // set 0 and the face Arial gives "{\f1\fswiss\fcharset0\fprq2 Arial;}". Families outside 1 to
    // 5 become "nil", and a pitch other than 1 or 2 is left out.
    const int family = (pitchAndFamily >> 4) & 0xF;
    QString entry = QStringLiteral("{\\f%1\\f%2\\fcharset%3")
                        .arg(number)
                        .arg(QLatin1String(family >= 1 && family <= 5 ? kFamilies[family] : kFamilies[0]))
                        .arg(charset);
    const int pitch = pitchAndFamily & 0x3;
    if (pitch == 1 || pitch == 2)
        entry += QStringLiteral("\\fprq%1").arg(pitch);
    entry += u' ';
    QString face = font ? font->lfFaceName : QString();
    EscapeRtfSpecials(face);
    entry += face;
    entry += QLatin1String(";}");
    return entry;
}

namespace {

// "\,N" (N > 99) markers become "\fN"; the numbers found, in order.
QList<int> TakeCharsetMarkers(QString& text)
{
    QList<int> fonts;
    qsizetype at = 0;
    while ((at = text.indexOf(QLatin1String("\\,"), at)) >= 0) {
        if (IsBackslashEscaped(text, at)) {
            at += 2;
            continue;
        }
        qsizetype k = at + 2;
        qint64 number = 0;
        // At most ten digits are read, so the 64-bit number cannot overflow before its range is
        // checked.
        while (k < text.size() && k - (at + 2) < 10 && IsAsciiDigit(text[k]))
            number = number * 10 + (text[k++].unicode() - u'0');
        // Exchanging "," for "f" keeps the length, so the scan can go on at k. Numbers up to 99
        // stay as they are, and a number used twice is listed once, so that it gets one font
        // entry.
        if (k > at + 2 && number > 99 && number <= INT32_MAX) {
            text[at + 1] = u'f';
            if (!fonts.contains(int(number)))
                fonts.append(int(number));
        }
        at = k;
    }
    return fonts;
}

QString ColourEntry(unsigned colour)
{
    // The lowest byte is red: 0x800000 gives "\red0\green0\blue128;".
    return QStringLiteral("\\red%1\\green%2\\blue%3;").arg(colour & 0xFF).arg((colour >> 8) & 0xFF).arg((colour >> 16) & 0xFF);
}

unsigned HighlightTextColour()
{
    // Without a GUI application there is no palette to ask, so white is used.
    if (!qGuiApp)
        return 0xFFFFFF;
    const QColor c = QGuiApplication::palette().color(QPalette::HighlightedText);
    return unsigned(c.red()) | unsigned(c.green()) << 8 | unsigned(c.blue()) << 16;
}

} // namespace

int CRtfConverter::WriteHeader(QString& text, unsigned flags, const CLogFontEx* font)
{
    // Comes first, since the markers are rewritten in every case and their numbers decide which
    // font entries the cases below must add.
    const QList<int> extraFonts = TakeCharsetMarkers(text);
    const COptionsDoc& options = GetOptionsDoc();
    if (!font)
        font = (flags & kHeaderPrimaryFont) ? &options.PrimaryFont
            : (flags & kHeaderListsFont)    ? &options.ListsFont
                                            : &options.NotesFont;

    // The text is put inside the new document as it is, without escaping, so a text with no header
    // is read as RTF markup.
    if (!text.startsWith(QLatin1String("{\\rtf1"))) {
        unsigned textColour = font->colour;
        if (flags & kHeaderHighlightText)
            textColour = HighlightTextColour();
        else if (flags & kHeaderDefaultsColour)
            textColour = options.DefaultsFont.colour;
        unsigned fieldColour = options.FieldCodes;
        unsigned unknownColour = options.UnknownCodes;
        if (flags & kHeaderPlainCodeColours)
            fieldColour = unknownColour = options.DefaultsFont.colour;
        QString header = QStringLiteral("{\\rtf1\\ansi\\ansicpg%1\\deff1\\deftab720{\\fonttbl").arg(CharsetToCodePage(0));
        header += FormatFontEntry(font, 1, 0);
        for (int number : extraFonts)
            header += FormatFontEntry(font, number, number - kCharsetFontBase);
        // The order fixes the colour numbers: 0 black, 1 text, 2 field codes, 3 unknown codes,
        // then the palette. "\cf1" below and the remapping of "\cf" in ApplyWord rely on it, so a
        // new colour must not be put in between.
        header += QLatin1String("}{\\colortbl\\red0\\green0\\blue0;");
        header += ColourEntry(textColour);
        header += ColourEntry(fieldColour);
        header += ColourEntry(unknownColour);
        for (unsigned colour : kPalette)
            header += ColourEntry(colour);
        // RTF sizes count half points, so a height of -120, in tenths of a point, gives "\fs24",
        // which is 12 points.
        header += QStringLiteral("}\\plain\\f1\\fs%1").arg(std::abs(font->lfHeight) / 5);
        if ((textColour & 0xFFFFFF) != 0)
            header += QLatin1String("\\cf1");
        // Ends the last control word, so that the first letter of the text does not join it.
        header += u' ';
        text = header + text + u'}';
        return 1;
    }
    if (extraFonts.isEmpty())
        return 1;

    const qsizetype table = text.indexOf(QLatin1String("\\fonttbl"));
    if (table < 0) {
        QString entries = QStringLiteral("{\\fonttbl") + FormatFontEntry(font, 1, 0);
        for (int number : extraFonts)
            entries += FormatFontEntry(font, number, number - kCharsetFontBase);
        entries += u'}';
        // Looks for a place inside the header: after the first "{}", after "\deftab720", after
        // "\ansi", or else right after the six characters "{\rtf1".
        qsizetype at = text.indexOf(QLatin1String("{}"));
        if (at >= 0)
            at += 2;
        else if ((at = text.indexOf(QLatin1String("\\deftab720"))) >= 0)
            at += 10;
        else if ((at = text.indexOf(QLatin1String("\\ansi"))) >= 0)
            at += 5;
        else
            at = qMin<qsizetype>(6, text.size());
        text.insert(at, entries);
        return 1;
    }
    // Copies of the default font's entry, one per character set.
    int defaultFont = 0;
    const qsizetype deff = text.indexOf(QLatin1String("\\deff"));
    if (deff >= 0) {
        qsizetype k = deff + 5;
        // Nine digits at most keep the number within an int. Without "\deff" the default font is
        // number 0.
        while (k < text.size() && k - (deff + 5) < 9 && IsAsciiDigit(text[k]))
            defaultFont = defaultFont * 10 + (text[k++].unicode() - u'0');
    }
    // The backslash at the end of both patterns keeps "\f1" from matching the entry of "\f10". The
    // first pattern finds the default font at the head of the table, the second one after another
    // entry.
    const QString first = QStringLiteral("\\fonttbl{\\f%1\\").arg(defaultFont);
    const QString later = QStringLiteral(";}{\\f%1\\").arg(defaultFont);
    qsizetype entryBody = -1;
    if (text.mid(table, first.size()) == first)
        entryBody = table + first.size();
    else if (const qsizetype at = text.indexOf(later, table); at >= 0)
        entryBody = at + later.size();
    if (entryBody < 0)
        return 1;
    const qsizetype entryEnd = text.indexOf(QLatin1String(";}"), entryBody);
    if (entryEnd < 0)
        return 1;
    const QString model = text.mid(entryBody, entryEnd + 2 - entryBody);
    QString copies;
    for (int number : extraFonts) {
        QString entry = model;
        const QString charset = QString::number(number - kCharsetFontBase);
        const qsizetype cs = entry.indexOf(QLatin1String("\\fcharset"));
        if (cs >= 0) {
            // Replaces just the digits after "\fcharset": from the model "fswiss\fcharset0
            // Arial;}" the number kCharsetFontBase + 238 makes an entry with "\fcharset238" and
            // the same face.
            qsizetype k = cs + 9;
            while (k < entry.size() && IsAsciiDigit(entry[k]))
                ++k;
            entry.replace(cs + 9, k - (cs + 9), charset);
        } else {
            entry.insert(entry.size() - 2, QStringLiteral("\\fcharset") + charset);
        }
        copies += QStringLiteral("{\\f%1\\").arg(number) + entry;
    }
    // Goes in behind the model's ";}", still inside the font table, so that each "\fN" made from a
    // marker has an entry.
    text.insert(entryEnd + 2, copies);
    return 1;
}

CRtfConverter& TheRtfConverter()
{
    // An installed converter takes precedence at each call; the local one is created the first
    // time none is installed. Callers share the returned object, so a conversion must finish
    // before the next one starts.
    if (CRtfConverter* installed = AppServices::rtfConverter())
        return *installed;
    static CRtfConverter fallback;
    return fallback;
}
