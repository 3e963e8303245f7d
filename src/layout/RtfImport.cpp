/*
 * Turns RTF source into page-layout objects: text boxes, tables, pictures, freehand lines and
 * header or footer parts. The reader base class hands tokens to OnToken, which keeps a stack of
 * group frames; the destination of the top frame decides whether source text is gathered in
 * m_copy, collected as picture or drawing data, or dropped. Paragraph, cell and tab words, and
 * groups that close, cut what was gathered into objects, which the document owns from then on.
 * Formatting is copied as raw RTF and tracked beside it, so that text cut in the middle can go on
 * with the same look. Section geometry is gathered first and applied when the next object is made.
 * One importer serves one run, because its state starts from the member initialisers.
 */
#include "layout/RtfImport.h"

#include "layout/DrawFreehand.h"
#include "layout/DrawMediaObj.h"
#include "layout/DrawTable.h"
#include "layout/GenDoc.h"
#include "layout/LayoutSection.h"
#include "layout/PictureBox.h"
#include "layout/RichBox.h"

#include "foundation/RtfConverter.h"
#include "foundation/RtfDocumentReader.h"

#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace {

constexpr int kImportUnitsPerInch = 100;
// Groups nested deeper than this end the import: no report writes them.
constexpr int kImportMaxDepth = 256;

// Page units from twips, cut towards zero: 1440 gives 100, 720 gives 50 and 28 gives 1. The
// product is taken in 64 bits so that a large value from the file cannot overflow.
int ImportUnits(int twips)
{
    return int(qint64(twips) * kImportUnitsPerInch / 1440);
}

// Words that describe the document or its sections: they are read, never
// copied into an object's text.
bool IsDocumentWord(QStringView word)
{
    static const QStringView kWords[] = {u"rtf", u"ansi", u"mac", u"pc", u"pca", u"ansicpg", u"deff", u"deflang",
        u"deflangfe", u"deftab", u"paperw", u"paperh", u"margl", u"margr", u"margt", u"margb", u"gutter",
        u"margmirror", u"marglsxn", u"margrsxn", u"margtsxn", u"margbsxn", u"guttersxn", u"sectd", u"sbknone",
        u"sbkcol", u"sbkpage", u"sbkeven", u"sbkodd", u"cols", u"colsx", u"titlepg", u"endnhere", u"viewkind",
        u"uc", u"pgnstart", u"pgnrestart", u"pgncont", u"linex", u"headery", u"footery", u"widowctrl",
        u"trowd", u"cellx", u"trgaph", u"trql", u"trqc", u"trqr", u"trhdr", u"trkeep", u"trrh", u"trautofit",
        u"clbrdrl", u"clbrdrt", u"clbrdrr", u"clbrdrb", u"brdrs", u"brdrw", u"brdrnone", u"brdrcf", u"clcbpat",
        u"clvmgf", u"clvmrg", u"clvertalt", u"clpadt", u"clpadft", u"clpadl", u"clpadfl", u"clpadr", u"clpadfr",
        u"clpadb", u"clpadfb", u"brsp"};
    return std::find(std::begin(kWords), std::end(kWords), word) != std::end(kWords);
}

// Whether a stored fragment shows any text once rendered.
bool ShowsText(const QString& fragment)
{
    CRtfConverter converter;
    return !converter.ToPlainText(fragment, 0).trimmed().isEmpty();
}

// Run is called once per instance: it seeds the fonts and the current margins but does not reset
// the group stack, the table or the paragraph state.
class CRtfImporter : public CRtfDocumentReader
{
public:
    explicit CRtfImporter(CRtfImportTarget& target) : m_target(target), m_doc(target.Document()) {}

    bool Run(const QString& rtf, QString* message);

protected:
    void OnToken(const Token& token) override;
    bool StopsAtFault() const override { return true; }

private:
    // Where the text of a group goes. A nested group inherits the destination of its parent,
    // except that a group directly inside kFontTable becomes kFontEntry.
    enum Dest : uint8_t {
        kNormal, kSkip, kFontTable, kFontEntry, kHeader, kFooter, kField, kFieldResult, kPict, kDo, kFootnote,
    };
    // State of one open group. OnToken copies the parent's frame for a new group and then resets
    // start and inputFont, so dest and which carry down until a destination word changes them.
    struct Frame {
        Dest dest = kNormal;
        // An index for CRtfImportTarget::AddHeaderPart; -1 marks a first-page header or footer,
        // whose parts are read but not stored.
        int which = 0; // header or footer texts
        // Offset of the opening brace in the reader's text; CloseFontEntry cuts the whole entry
        // out from here.
        qsizetype start = 0;
        int inputFont = -1;
    };
    // One cell as the row definition describes it. The right edge stays in twips until
    // AddTableCell converts it; a border is -1 for none, otherwise its width in page units.
    struct CellDef {
        int right = 0;
        int borders[4] = {-1, -1, -1, -1}; // left, top, right, bottom
    };
    struct TabStop {
        int position = 0; // twips
        int kind = 0;     // 0 left, 1 centre, 2 right, 3 decimal
    };

    // True for the destinations whose source goes into m_copy. It looks at the top frame, so its
    // answer changes as soon as frame.dest is set; code that takes back an already copied brace
    // has to ask before that.
    bool Copying() const
    {
        const Dest d = m_stack.back().dest;
        return d == kNormal || d == kHeader || d == kFooter || d == kField || d == kFieldResult || d == kFootnote;
    }
    // Copies the token as it stands in the source, escapes and delimiters included, so that m_copy
    // remains valid RTF for the box that receives it.
    void Append(const Token& token) { m_copy += QStringView(Text()).mid(token.start, token.end - token.start); }
    // Keeps the first message, since later ones would be consequences of it, and asks the reader
    // to stop.
    void Fail(const QString& message)
    {
        if (m_error.isEmpty())
            m_error = message;
        StopReading();
    }
    void OnWord(const Token& token);
    void EnterDestination(Dest dest, int which = 0);
    void CloseFontEntry(const Frame& frame, qsizetype end);
    void CloseDestination(const Frame& frame);
    CRichBox* FlushTextObject();
    int EndTabbedParagraph();
    void FlushPicture();
    void FlushPolyline();
    void BeginTable();
    void EndTable();
    void AddTableCell();
    void ApplySectionDefaults();
    QString CurrentFormat() const;
    CLayoutSection* Section() { return m_target.CurrentSection(); }
    int PageWidth() const
    {
        return m_doc.m_nPaperWidth - m_geometry.gutter - m_geometry.left - m_geometry.right;
    }

    CRtfImportTarget& m_target;
    CGenDoc& m_doc;
    QString m_error;
    // The bottom frame stands for the space outside the document group, so the stack is never
    // empty and back() is valid at every token.
    std::vector<Frame> m_stack{Frame{}};
    // True from an opening brace to the next word or content token; a line end or \* in between
    // leaves it set. Destination words count only in this position or after \*.
    bool m_groupJustOpened = false;
    bool m_starred = false;
    // Raw RTF gathered since the last object, cell or header part was cut off.
    QString m_copy;
    // Set by the first non-blank content directly in the body. Until then FlushTextObject makes
    // nothing and page breaks are ignored, so a file cannot begin with empty boxes or pages.
    bool m_seenBody = false;

    // Fonts.
    int m_nextFont = 0;
    // The output font table, held without its closing brace during the run so that entries can be
    // appended.
    QString m_fontTable;
    // Names the file's default font by its output number. It goes in front of every text box and
    // after each copied \plain; it stays empty when fonts are not renumbered.
    QString m_initialFormat;
    int m_deff = 0;
    QHash<int, int> m_fontMap;

    // Paragraph.
    bool m_inTable = false;
    // The paragraph's frame in twips, reset by \pard. One value above zero is enough to make a
    // text box framed.
    int m_frameW = 0, m_frameH = 0, m_frameX = 0, m_frameY = 0;
    std::vector<TabStop> m_tabs;
    int m_nextTabKind = 0;
    // Tabs met so far in the current header, footer or field paragraph, which is also the index of
    // the part being gathered.
    int m_tabCount = 0;
    int m_lastTabIndex = -1;
    bool m_plainHad = false;
    int m_font = 0, m_fontSize = 20, m_fi = 0, m_li = 0, m_ri = 0;
    bool m_bold = false, m_italic = false, m_underline = false;

    // Sections.
    RtfSectionGeometry m_geometry;
    bool m_sectionApplied = false;
    int m_docLeft = 1800, m_docRight = 1800, m_docTop = 1440, m_docBottom = 1440, m_docGutter = 0;
    int m_docMirror = 0;

    // Tables.
    CTableBox* m_table = nullptr;
    // Counts the row definitions since the table began, not rows still unfinished: \row leaves it
    // alone and EndTable sets it to 0.
    int m_openRows = 0;
    std::vector<CellDef> m_cellDefs;
    CellDef m_cellBlock;
    int m_borderSide = 0;
    int m_cellIndex = 0;
    int m_halfGap = 0;
    int m_rowAlignment = 0;
    bool m_headerRow = false;

    // Pictures and drawings.
    QString m_pictHex;
    QByteArray m_pictBinary;
    int m_pictKind = 0; // 0 none, 1 PNG, 2 JPEG, 3 metafile
    int m_pictGoalW = 0, m_pictGoalH = 0;
    int m_dpx = 0, m_dpy = 0, m_dpxsize = 0, m_dpysize = 0;
    // Points in twips, relative to m_dpx and m_dpy.
    std::vector<QPoint> m_points;
};

// Font numbers, font table and header are written back to the target only on success. After a
// failure they are as they were, but objects made before the fault remain in the document.
bool CRtfImporter::Run(const QString& rtf, QString* message)
{
    if (!rtf.startsWith(QLatin1String("{\\rtf1"))) {
        if (message)
            *message = QStringLiteral("The file is not an RTF document.");
        return false;
    }
    m_nextFont = m_target.nextFont;
    m_fontTable = m_target.fontTable;
    // Run puts this brace back when it stores the finished table.
    if (m_fontTable.endsWith(QLatin1Char('}')))
        m_fontTable.chop(1);
    // Margins must be in place before reading, because a file may reach its first text without any
    // margin word or \sectd.
    m_geometry.left = ImportUnits(m_docLeft);
    m_geometry.right = ImportUnits(m_docRight);
    m_geometry.top = ImportUnits(m_docTop);
    m_geometry.bottom = ImportUnits(m_docBottom);
    const bool read = Read(rtf);
    // A message set by Fail takes precedence; the reader's own error text, or a general one,
    // serves only when there is none.
    if (m_error.isEmpty() && !read)
        m_error = ErrorText().isEmpty() ? QStringLiteral("The RTF file is damaged.") : ErrorText();
    if (!m_error.isEmpty()) {
        if (message)
            *message = m_error;
        return false;
    }
    // What follows the last paragraph mark.
    FlushTextObject();
    m_target.nextFont = m_nextFont;
    m_target.fontTable = m_fontTable + QLatin1Char('}');
    // The colour table is the target's, as the one in the file is skipped; the font table holds
    // the target's entries followed by those just imported.
    m_target.rtfHeader = QStringLiteral("{\\rtf1\\ansi\\deff1\\deftab720{}") + m_target.fontTable + m_target.colourTable;
    return true;
}

void CRtfImporter::OnToken(const Token& token)
{
    if (!m_error.isEmpty())
        return;
    switch (token.kind) {
    case Token::GroupOpen: {
        if (int(m_stack.size()) >= kImportMaxDepth) {
            Fail(QStringLiteral("The RTF file nests its groups more than %1 deep.").arg(kImportMaxDepth));
            return;
        }
        Frame frame = m_stack.back();
        frame.start = token.start;
        if (frame.dest == kFontTable)
            frame.dest = kFontEntry;
        frame.inputFont = -1;
        // The braces of the document group itself are not copied: on opening, the stack holds one
        // frame here, and on closing it holds two. Every other brace of a copied group is.
        const bool documentGroup = m_stack.size() == 1;
        m_stack.push_back(frame);
        // The brace is copied before the group's kind is known; the destination words that need it
        // gone take it back.
        if (Copying() && !documentGroup)
            Append(token);
        m_groupJustOpened = true;
        return;
    }
    case Token::GroupClose: {
        // A closing brace without an opening one is ignored, which protects the bottom frame.
        if (m_stack.size() <= 1)
            return;
        const Frame frame = m_stack.back();
        // Decided while the closing group is still on the stack, so its own destination counts and
        // not its parent's.
        if (Copying() && m_stack.size() > 2)
            Append(token);
        m_stack.pop_back();
        const Dest parent = m_stack.back().dest;
        // Inner groups share the destination of their parent, so a picture or drawing is finished
        // once, by the group that introduced it, and not at each inner brace.
        if (frame.dest == kFontEntry && parent == kFontTable)
            CloseFontEntry(frame, token.end);
        else if (frame.dest != parent)
            CloseDestination(frame);
        m_groupJustOpened = false;
        return;
    }
    case Token::Word:
        OnWord(token);
        m_groupJustOpened = false;
        return;
    case Token::Symbol:
        // Returns without clearing m_groupJustOpened, and the star itself is not copied, so the
        // word that follows is still treated as the first of its group.
        if (token.word == u"*") {
            m_starred = true;
            return;
        }
        [[fallthrough]];
    case Token::HexByte:
    case Token::Text:
        m_groupJustOpened = false;
        // Picture digits arrive as text tokens; symbols and hex escapes inside a picture carry no
        // data and are dropped.
        if (m_stack.back().dest == kPict) {
            if (token.kind == Token::Text)
                m_pictHex += token.word;
            return;
        }
        if (!Copying())
            return;
        Append(token);
        // Text in headers, fields and footnotes does not count as the start of the body.
        if (m_stack.back().dest == kNormal && !token.word.trimmed().isEmpty())
            m_seenBody = true;
        return;
    case Token::LineEnd:
        if (Copying())
            Append(token);
        return;
    }
}

// Switches the current group to a destination that is cut into its own objects or parts. The order
// matters: the copied brace is taken back while frame.dest is still the inherited one, and earlier
// text is flushed before the switch so that it stays in front and is not taken for part of the new
// group.
void CRtfImporter::EnterDestination(Dest dest, int which)
{
    Frame& frame = m_stack.back();
    // The group's own opening brace went into the copy before its kind was known.
    if (Copying() && m_copy.endsWith(QLatin1Char('{')))
        m_copy.chop(1);
    if (dest == kHeader || dest == kFooter || dest == kField || dest == kFieldResult || dest == kPict || dest == kDo)
        FlushTextObject();
    // The flush can leave text from before the body, or braces it reopened; neither may get into a
    // header part.
    if (dest == kHeader || dest == kFooter)
        m_copy.clear();
    frame.dest = dest;
    frame.which = which;
    m_tabCount = 0;
    // The picture fields are shared by all pictures, so what an earlier one left must go.
    if (dest == kPict) {
        m_pictHex.clear();
        m_pictBinary.clear();
        m_pictKind = 0;
        m_pictGoalW = m_pictGoalH = 0;
    }
    if (dest == kDo) {
        m_points.clear();
        m_dpx = m_dpy = m_dpxsize = m_dpysize = 0;
    }
    // Gives the group an opening brace of its own, matched by the closing brace OnToken copies.
    // Pictures and drawings copy nothing and need none.
    if (dest == kField || dest == kFieldResult || dest == kHeader || dest == kFooter)
        m_copy += QLatin1Char('{');
}

// Handles a control word in a fixed order: font table, skipped groups, destination words, picture
// and drawing data, document and section settings, table structure, and last the formatting that
// is tracked and copied. A word taken by one step returns there, so moving a step changes what
// reaches m_copy.
void CRtfImporter::OnWord(const Token& token)
{
    const QStringView word = token.word;
    const int value = token.value;
    Frame& frame = m_stack.back();
    // Cleared on reading, so a star applies to a single word.
    const bool starred = std::exchange(m_starred, false);

    // Only the entry's number is noted, and only its first \f counts; the text of the entry is cut
    // from the source when its group closes.
    if (frame.dest == kFontTable || frame.dest == kFontEntry) {
        if (word == u"f" && frame.dest == kFontEntry && frame.inputFont < 0)
            frame.inputFont = value;
        return;
    }
    if (frame.dest == kSkip)
        return;

    if (m_groupJustOpened || starred) {
        // A footnote (a report's endnotes are footnotes too) stays in the
        // text it belongs to, whole, paragraph marks and all: the page
        // layout numbers and places it.
        if (word == u"footnote" && frame.dest == kNormal && m_groupJustOpened && !starred) {
            // The brace already copied stays, since the whole group belongs to the text; this is
            // why EnterDestination is not used here.
            frame.dest = kFootnote;
            Append(token);
            return;
        }
        // Groups whose contents are not imported. A field loses its instruction and keeps its
        // result. A footnote gets here when it is starred or lies outside the body text.
        static const QStringView kSkipped[] = {u"colortbl", u"stylesheet", u"info", u"footnote", u"fldinst",
            u"object", u"nonshppict", u"listtable", u"listoverridetable", u"generator", u"xmlnstbl"};
        if (word == u"fonttbl") {
            if (Copying() && m_copy.endsWith(QLatin1Char('{')))
                m_copy.chop(1);
            frame.dest = kFontTable;
            return;
        }
        if (std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped)) {
            if (Copying() && m_copy.endsWith(QLatin1Char('{')))
                m_copy.chop(1);
            frame.dest = kSkip;
            return;
        }
        if (word == u"header" || word == u"headerr")
            return EnterDestination(kHeader, CRtfImportTarget::kRightHeader);
        if (word == u"headerl")
            return EnterDestination(kHeader, CRtfImportTarget::kLeftHeader);
        if (word == u"footer" || word == u"footerr")
            return EnterDestination(kFooter, CRtfImportTarget::kRightFooter);
        if (word == u"footerl")
            return EnterDestination(kFooter, CRtfImportTarget::kLeftFooter);
        // First-page parts are read as headers or footers so that their text stays out of the
        // body; -1 makes EndTabbedParagraph discard them.
        if (word == u"headerf" || word == u"footerf")
            return EnterDestination(word == u"headerf" ? kHeader : kFooter, -1);
        if (word == u"field")
            return EnterDestination(kField);
        if (word == u"fldrslt")
            return EnterDestination(kFieldResult);
        if (word == u"pict")
            return EnterDestination(kPict);
        if (word == u"do")
            return EnterDestination(kDo);
        if (starred) {
            // An optional destination this import does not know.
            if (Copying() && m_copy.endsWith(QLatin1Char('{')))
                m_copy.chop(1);
            // Inside a picture this also keeps the digits of such a group out of m_pictHex.
            frame.dest = kSkip;
            return;
        }
    }

    if (frame.dest == kPict) {
        if (word == u"pngblip")
            m_pictKind = 1;
        else if (word == u"jpegblip")
            m_pictKind = 2;
        else if (word == u"wmetafile")
            m_pictKind = 3;
        else if (word == u"picwgoal")
            m_pictGoalW = value;
        else if (word == u"pichgoal")
            m_pictGoalH = value;
        else if (word == u"bin" && token.value > 0) {
            // Binary data: the reader kept it within the text; each
            // character of the file is one byte.
            const qsizetype length = std::min<qsizetype>(token.value, token.end - token.start);
            // The data is the tail of the token, so it is counted back from the end: with \bin4 it
            // is the last four characters. A length greater than the token is cut to the token.
            m_pictBinary += QStringView(Text()).mid(token.end - length, length).toLatin1();
        }
        return;
    }
    // A point is built from two words: \dpptx starts it and \dppty completes the latest one. A
    // \dppty before any point is ignored.
    if (frame.dest == kDo) {
        if (word == u"dpx")
            m_dpx = value;
        else if (word == u"dpy")
            m_dpy = value;
        else if (word == u"dpxsize")
            m_dpxsize = value;
        else if (word == u"dpysize")
            m_dpysize = value;
        else if (word == u"dpptx")
            m_points.push_back(QPoint(value, 0));
        else if (word == u"dppty" && !m_points.empty())
            m_points.back().setY(value);
        else if (word == u"tab")
            EndTabbedParagraph();
        return;
    }

    // Document and section settings.
    if (word == u"deff") {
        // Must be known before the font entries close, because CloseFontEntry compares each
        // entry's number with it.
        m_deff = value;
        return;
    }
    if (word == u"paperw") {
        // Zero or negative sizes are ignored and the document keeps the size it has.
        if (value > 0)
            m_doc.m_nPaperWidth = ImportUnits(value);
        return;
    }
    if (word == u"paperh") {
        if (value > 0)
            m_doc.m_nPaperHeight = ImportUnits(value);
        return;
    }
    // Pairs each document margin word with its section word. The document word sets both the
    // default, in twips, and the current geometry; the section word sets the geometry alone, so
    // the next \sectd undoes it. Negative values count as 0; \margl1800 gives 125 page units.
    struct Margin {
        QStringView doc, section;
        int* docValue;
        int* geometry;
    } margins[] = {
        {u"margl", u"marglsxn", &m_docLeft, &m_geometry.left},
        {u"margr", u"margrsxn", &m_docRight, &m_geometry.right},
        {u"margt", u"margtsxn", &m_docTop, &m_geometry.top},
        {u"margb", u"margbsxn", &m_docBottom, &m_geometry.bottom},
        {u"gutter", u"guttersxn", &m_docGutter, &m_geometry.gutter},
    };
    for (Margin& m : margins) {
        if (word == m.doc) {
            *m.docValue = std::max(0, value);
            *m.geometry = ImportUnits(*m.docValue);
            return;
        }
        if (word == m.section) {
            *m.geometry = ImportUnits(std::max(0, value));
            m_sectionApplied = false;
            return;
        }
    }
    if (word == u"margmirror") {
        m_docMirror = 1;
        m_geometry.mirror = 1;
        return;
    }
    // Back to the document's defaults: margins, gutter and mirroring come from the stored document
    // values, while columns, break kind and the other settings return to those of a new
    // RtfSectionGeometry.
    if (word == u"sectd") {
        m_geometry = RtfSectionGeometry{};
        m_geometry.left = ImportUnits(m_docLeft);
        m_geometry.right = ImportUnits(m_docRight);
        m_geometry.top = ImportUnits(m_docTop);
        m_geometry.bottom = ImportUnits(m_docBottom);
        m_geometry.gutter = ImportUnits(m_docGutter);
        m_geometry.mirror = m_docMirror;
        m_sectionApplied = false;
        return;
    }
    if (word == u"cols") {
        // At least one column, so \cols0 counts as 1.
        m_geometry.columns = std::clamp(value, 1, 100);
        return;
    }
    if (word == u"colsx") {
        m_geometry.columnSpacing = ImportUnits(std::max(0, value));
        return;
    }
    // 0 continues on the page, 1 column, 2 page, 3 even, 4 odd; any other word with this prefix
    // counts as a page break. A value other than 0 puts the section's first text box on a new
    // page.
    if (word.startsWith(u"sbk")) {
        m_geometry.breakKind = word == u"sbknone" ? 0 : word == u"sbkcol" ? 1 : word == u"sbkeven" ? 3
            : word == u"sbkodd" ? 4 : 2;
        return;
    }
    if (word == u"titlepg") {
        m_geometry.titlePage = true;
        return;
    }
    if (word == u"endnhere") {
        m_geometry.endnotesHere = true;
        return;
    }
    // The flags go to the section that is ending, and its last text is flushed before
    // BeginSection, because a box takes whichever section is current when it is made.
    if (word == u"sect") {
        if (CLayoutSection* section = Section()) {
            if (m_geometry.titlePage)
                section->m_nFlags |= CLayoutSection::kTitlePage;
            if (m_geometry.endnotesHere)
                section->m_nFlags |= CLayoutSection::kEndnotesHere;
        }
        FlushTextObject();
        m_target.BeginSection();
        m_sectionApplied = false;
        return;
    }
    // A page break, as a character or as the break before a paragraph.
    if (word == u"page" || word == u"pagebb") {
        if (m_seenBody) {
            // The break is only noted here; the next text box or table takes it and clears it.
            FlushTextObject();
            m_target.pageBreakBefore = true;
            ++m_target.pageNumber;
        }
        return;
    }

    // Tables.
    if (frame.dest == kNormal) {
        if (word == u"trowd") {
            // One table takes successive \trowd rows; a new one begins only after EndTable has
            // closed the last.
            if (m_openRows == 0 || !m_table)
                BeginTable();
            ++m_openRows;
            m_cellDefs.clear();
            m_cellBlock = CellDef{};
            m_borderSide = 0;
            m_cellIndex = 0;
            m_rowAlignment = 0;
            m_headerRow = false;
            m_table->AddRow();
            // Text between the previous row and this definition belongs to no cell and is dropped.
            m_copy.clear();
            return;
        }
        if (m_table && m_openRows > 0) {
            const struct {
                QStringView word;
                int side;
            } sides[] = {{u"clbrdrl", 0}, {u"clbrdrt", 1}, {u"clbrdrr", 2}, {u"clbrdrb", 3}};
            for (const auto& s : sides) {
                if (word == s.word) {
                    // Remembers the side, because the width or \brdrnone arrives in a later word.
                    // The border is present with width 0 until then.
                    m_borderSide = s.side;
                    m_cellBlock.borders[s.side] = 0;
                    return;
                }
            }
            // For 28 twips the sum is (2800 + 720) / 1440 = 2, where ImportUnits would give 1.
            if (word == u"brdrw") {
                // Rounded, so that the writer's thick line (2 units, 28 twips) comes back as one.
                m_cellBlock.borders[m_borderSide] = int((qint64(std::max(0, value)) * kImportUnitsPerInch + 720) / 1440);
                return;
            }
            if (word == u"brdrnone") {
                m_cellBlock.borders[m_borderSide] = -1;
                return;
            }
            // Ends the definition of one cell; the words before it described that cell, so the
            // next starts from a blank block. Clearing the copy keeps the definition out of the
            // first cell's text.
            if (word == u"cellx") {
                m_cellBlock.right = value;
                m_cellDefs.push_back(m_cellBlock);
                m_cellBlock = CellDef{};
                m_copy.clear();
                return;
            }
            if (word == u"trgaph") {
                m_halfGap = ImportUnits(std::max(0, value));
                return;
            }
            if (word == u"trql" || word == u"trqc" || word == u"trqr") {
                m_rowAlignment = word == u"trql" ? 0 : word == u"trqc" ? 1 : 2;
                return;
            }
            if (word == u"trhdr") {
                m_headerRow = true;
                return;
            }
            if (word == u"cell") {
                AddTableCell();
                return;
            }
            if (word == u"row") {
                // Alignment belongs to the whole table, so the last finished row decides it.
                m_table->m_nAlignment = m_rowAlignment;
                if (m_rowAlignment == 1)
                    m_table->m_nTableFlags |= CTableBox::kColumnWidths;
                if (CTableRow* row = m_table->GetCurrentRow())
                    row->m_nHeaderRow = m_headerRow ? 1 : 0;
                m_cellIndex = 0;
                m_copy.clear();
                return;
            }
        }
    }
    // Comes after the table step on purpose: layout words that step has no use for, such as
    // \brdrs, or that come while no table is open, end here and stay out of the text.
    if (IsDocumentWord(word))
        return;

    // Paragraph and character formatting: tracked, and copied.
    if (word == u"pard") {
        m_inTable = false;
        m_frameW = m_frameH = m_frameX = m_frameY = 0;
        m_tabs.clear();
        m_nextTabKind = 0;
    } else if (word == u"intbl") {
        m_inTable = true;
    } else if (word == u"absw") {
        m_frameW = value;
    } else if (word == u"absh") {
        // A negative height means an exact one in RTF; only its size is used.
        m_frameH = std::abs(value);
    } else if (word == u"posx" || word == u"posnegx") {
        m_frameX = value;
    } else if (word == u"posy" || word == u"posnegy") {
        m_frameY = value;
    } else if (word == u"tqc" || word == u"tqr" || word == u"tqdec") {
        // The alignment word precedes the stop it describes, so it waits for the next \tx, which
        // uses it and returns to left.
        m_nextTabKind = word == u"tqc" ? 1 : word == u"tqr" ? 2 : 3;
    } else if (word == u"tx" || word == u"tb") {
        // One stop per "\tx": bounded by the text that holds them.
        m_tabs.push_back(TabStop{value, m_nextTabKind});
        m_nextTabKind = 0;
    } else if (word == u"plain") {
        m_font = m_deff;
        // \fs counts half points, so this is the 12 points RTF starts from.
        m_fontSize = 24;
        m_bold = m_italic = m_underline = false;
    } else if (word == u"fs") {
        m_fontSize = value;
    } else if (word == u"fi") {
        m_fi = value;
    } else if (word == u"li") {
        m_li = value;
    } else if (word == u"ri") {
        m_ri = value;
    } else if (word == u"b") {
        // \b and \b1 switch bold on and \b0 switches it off; italic and underline work alike.
        m_bold = !token.hasValue || value != 0;
    } else if (word == u"i") {
        m_italic = !token.hasValue || value != 0;
    } else if (word == u"ul") {
        m_underline = !token.hasValue || value != 0;
    } else if (word == u"ulnone") {
        m_underline = false;
    }

    if (!Copying())
        return;
    if (word == u"f") {
        // A font missing from the map keeps its number. With font 2 mapped to 7, "\f2 Text"
        // becomes "\f7 Text"; the delimiting space is kept, or the word would run into the text.
        const int mapped = m_fontMap.value(value, value);
        m_font = mapped;
        const QStringView span = QStringView(Text()).mid(token.start, token.end - token.start);
        m_copy += QStringLiteral("\\f%1").arg(mapped);
        if (span.endsWith(u' '))
            m_copy += QLatin1Char(' ');
        return;
    }
    Append(token);
    // \plain falls back on the default font of the header the box is read with, so the file's own
    // default font is named straight after it.
    if (word == u"plain" && !m_initialFormat.isEmpty())
        m_copy += m_initialFormat;
    const Dest dest = frame.dest;
    // Paragraph marks and tabs within a footnote are part of its text and must not cut the
    // surrounding box.
    if (dest == kFootnote)
        return;
    if (word == u"par") {
        // The first paragraph outside the table is what ends it; \row does not, since another row
        // may follow.
        if (!m_inTable && m_openRows > 0)
            EndTable();
        const bool tabbedDest = dest == kHeader || dest == kFooter || dest == kField || dest == kFieldResult;
        if (tabbedDest && (m_tabCount > 0 || dest == kHeader || dest == kFooter)) {
            // The \par just appended must not end up in the header or field part. If
            // EndTabbedParagraph refuses the part, the mark is put back and the text goes on.
            m_copy.chop(token.end - token.start);
            if (EndTabbedParagraph() == 0) {
                m_tabCount = 0;
                return;
            }
            Append(token);
        }
        m_tabCount = 0;
        const bool framed = m_frameW > 0 || m_frameH > 0 || m_frameX > 0 || m_frameY > 0;
        // In the body each paragraph becomes a box of its own. Within a table row the marks stay
        // in m_copy, because \cell collects the text.
        if ((framed || dest == kNormal) && !(m_inTable && m_openRows > 0))
            FlushTextObject();
        return;
    }
    if (word == u"tab") {
        if (dest == kHeader || dest == kFooter || dest == kField || dest == kFieldResult) {
            // The part before the tab is closed under the old count, so the text before the first
            // tab is part 0. When it is refused the tab stays in m_copy, but it is counted all the
            // same.
            EndTabbedParagraph();
            ++m_tabCount;
        }
        return;
    }
}

void CRtfImporter::CloseFontEntry(const Frame& frame, qsizetype end)
{
    if (frame.inputFont < 0)
        return;
    const QString entry = Text().mid(frame.start, end - frame.start);
    // An entry without its ending semicolon is incomplete and is left out.
    if (!entry.contains(QLatin1Char(';')))
        return;
    if (m_nextFont <= 0) {
        // Fonts keep their numbers when the report has no numbering of its own.
        m_fontTable += entry;
        return;
    }
    const int output = m_nextFont++;
    QString renumbered = entry;
    // Matches \f followed directly by a number, so \fnil or \fcharset0 are untouched: with output
    // number 7, "{\f0\fnil Arial;}" becomes "{\f7\fnil Arial;}".
    static const QRegularExpression kFontWord(QStringLiteral("\\\\f(-?\\d+)(?!\\d)"));
    renumbered.replace(kFontWord, QStringLiteral("\\f%1").arg(output));
    m_fontTable += renumbered;
    if (frame.inputFont == m_deff && m_initialFormat.isEmpty())
        m_initialFormat = QStringLiteral("\\f%1 ").arg(output);
    m_fontMap.insert(frame.inputFont, output);
}

void CRtfImporter::CloseDestination(const Frame& frame)
{
    switch (frame.dest) {
    case kPict:
        FlushPicture();
        break;
    case kDo:
        FlushPolyline();
        break;
    case kHeader:
    case kFooter:
        // A part that was refused stays unstored.
        m_copy.clear();
        m_tabCount = 0;
        break;
    default:
        break;
    }
}

// Spells out the tracked formatting for text that continues after a cut, since the words that set
// it went with the part before. Font 3 at size 20 in bold gives "\plain\f3\fs20\fi0\li0\ri0\b" and
// a space that ends the last word.
QString CRtfImporter::CurrentFormat() const
{
    QString format = QStringLiteral("\\plain\\f%1\\fs%2\\fi%3\\li%4\\ri%5").arg(m_font).arg(m_fontSize).arg(m_fi).arg(m_li).arg(m_ri);
    if (m_bold)
        format += QStringLiteral("\\b");
    if (m_italic)
        format += QStringLiteral("\\i");
    if (m_underline)
        format += QStringLiteral("\\ul");
    return format + QLatin1Char(' ');
}

// Called before each text box, picture or table is made, it acts once until a section word clears
// m_sectionApplied. Waiting this long lets all words of a section definition arrive first.
void CRtfImporter::ApplySectionDefaults()
{
    if (m_sectionApplied)
        return;
    m_target.ApplySection(m_geometry);
    m_doc.m_nPageMarginLeft = m_geometry.left;
    m_doc.m_nPageMarginTop = m_geometry.top;
    m_doc.m_nPageMarginRight = m_geometry.right;
    m_doc.m_nPageMarginBottom = m_geometry.bottom;
    m_sectionApplied = true;
}

// Makes a text box of m_copy and returns it, still owned by the document, or null when there is
// nothing to show. Before the body has begun it leaves m_copy as it is, so early formatting
// reaches the first box; otherwise m_copy is left with just the braces that must be reopened.
CRichBox* CRtfImporter::FlushTextObject()
{
    if (!m_seenBody || m_stack.back().dest == kSkip)
        return nullptr;
    QString text = m_copy;
    while (!text.isEmpty() && (text.back() == u'\\' || text.back().isSpace()))
        text.chop(1);
    if (text.isEmpty()) {
        m_copy.clear();
        return nullptr;
    }
    const bool framed = m_frameW > 0 || m_frameH > 0 || m_frameX > 0 || m_frameY > 0;
    // The end of an unframed box ends its paragraph, so the last mark is dropped; the size test
    // keeps a text that is nothing but \par from becoming empty here.
    if (text.size() >= 5 && !framed && text.endsWith(QLatin1String("\\par")))
        text.chop(4);
    ApplySectionDefaults();
    // Groups the text opened and left open are closed for the box and
    // opened again for the text that follows; groups it closed that began
    // before it are opened in front.
    int depth = 0, lowest = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Skips the escaped character, so that \{ and \} do not count as groups.
        if (c == u'\\') {
            ++i;
            continue;
        }
        if (c == u'{')
            ++depth;
        else if (c == u'}')
            lowest = std::min(lowest, --depth);
    }
    // For "a}b{c" the lowest depth is -1 and the final depth 0, so one group is open: the box gets
    // "{a}b{c}" with the initial format after the first brace, and m_copy goes on with "{".
    const int open = depth - lowest;
    QString boxText = QString(-lowest, QLatin1Char('{')) + m_initialFormat + text + QString(open, QLatin1Char('}'));
    // Groups opened here go on in the text that follows.
    const QString reopened = QString(open, QLatin1Char('{'));
    // Control words alone make no box, but the groups they opened still have to continue.
    if (!ShowsText(boxText)) {
        m_copy = reopened;
        return nullptr;
    }
    m_copy = reopened;

    auto owned = std::make_unique<CRichBox>(m_target.Options(), &m_doc);
    CRichBox* box = owned.get();
    const QList<CDrawObj*>& objects = m_doc.GetObjects();
    CLayoutSection* section = Section();
    // Has to be asked before AddObject, after which the last object would be the new box itself.
    const bool newSection = objects.isEmpty() || objects.last()->m_pSection != section;
    m_doc.AddObject(std::move(owned));
    box->m_pSection = section;
    box->m_text = boxText;
    box->m_text.squeeze();
    box->m_nWidth = PageWidth();
    if (newSection && m_geometry.breakKind != 0)
        m_target.pageBreakBefore = true;
    box->m_bNewOutputPage = m_target.pageBreakBefore ? 1 : 0;
    m_target.pageBreakBefore = false;
    if (m_geometry.endnotesHere)
        m_target.endnoteObject = box;
    if (m_geometry.columns > 1) {
        box->m_nColumns = m_geometry.columns;
        box->m_nColumnSpacing = m_geometry.columnSpacing;
        const int full = m_doc.m_nPaperWidth - m_geometry.left - m_geometry.right;
        // With 650 units between the margins and a spacing of 50, two columns are 300 wide each
        // and three are 183.
        if (m_geometry.columns == 2)
            box->m_nColumnWidth = full / 2 - m_geometry.columnSpacing / 2;
        else if (m_geometry.columns == 3)
            box->m_nColumnWidth = (full - 2 * m_geometry.columnSpacing) / 3;
        else
            box->m_nColumnWidth = full;
    }
    if (framed) {
        box->m_nWidth = ImportUnits(m_frameW);
        box->m_nHeight = ImportUnits(m_frameH);
        box->m_nYOnPage = ImportUnits(m_frameY);
        box->m_nXOnPage = ImportUnits(m_frameX);
        box->m_bFixedPosition = 1;
        // A frame without \absw has width 0 here and is not held to it.
        if (m_frameW > 0)
            box->m_nLayoutFlags |= CRichBox::kFixedWidth;
    } else {
        box->SetFrame(1, -1, -1, 0, 0, -1);
    }
    return box;
}

// Closes the part that ends at a tab or paragraph mark. Returns 0 when it was taken and 8 when it
// was refused; a refusal leaves m_copy untouched, and the \par branch of OnWord relies on that.
int CRtfImporter::EndTabbedParagraph()
{
    const Dest dest = m_stack.back().dest;
    if (dest == kSkip || dest == kPict)
        return 8;
    const bool headerOrFooter = dest == kHeader || dest == kFooter;
    // A header or footer has at most three parts, numbered 0 to 2.
    if (headerOrFooter && m_tabCount >= 3)
        return 8;
    if (m_tabCount > int(m_tabs.size()))
        return 8;
    // A left stop with further stops after it is ordinary indentation, not a divider: with a left
    // stop and then a right one, the first tab is refused and remains text. With a centre stop
    // first, the text before the tab becomes a part.
    if (m_tabCount + 1 < int(m_tabs.size()) && m_tabs[size_t(m_tabCount)].kind == 0
        && (m_tabCount == 0 || m_tabs[size_t(m_tabCount - 1)].kind == 0))
        return 8;
    QString part = m_copy;
    // The form with the delimiting space goes first; otherwise that space would be left behind as
    // text.
    part.remove(QStringLiteral("\\tab "));
    part.remove(QStringLiteral("\\tab"));
    if (part.endsWith(QLatin1Char('{')))
        part.chop(1);
    qsizetype lead = 0;
    while (lead < part.size() && (part[lead] == u'\n' || part[lead] == u'\r' || part[lead] == u'{' || part[lead] == u'}'))
        ++lead;
    part = part.mid(lead);
    if (headerOrFooter) {
        const int which = m_stack.back().which;
        if (which >= 0)
            m_target.AddHeaderPart(which, m_tabCount, part.trimmed());
        m_copy.clear();
        return 0;
    }
    // FlushTextObject reads its text from m_copy, so the trimmed part is put there first.
    m_copy = part;
    const int lastTab = m_tabCount;
    if (CRichBox* box = FlushTextObject(); box && lastTab > 0 && lastTab - 1 < int(m_tabs.size())) {
        // The stop that placed this part is the one its preceding tab jumped to: part 1 uses stop
        // 0. A right stop at 9360 twips anchors the box at 650.
        const TabStop& stop = m_tabs[size_t(lastTab - 1)];
        box->SetAnchor(stop.kind, ImportUnits(stop.position));
    }
    m_copy = CurrentFormat();
    return 0;
}

void CRtfImporter::FlushPicture()
{
    QByteArray bytes;
    bytes.reserve(m_pictHex.size() / 2);
    int high = -1;
    // Two digits make a byte, the high half first, so "4a" gives 74. Other characters are passed
    // over, and a single digit left at the end is dropped.
    for (QChar c : std::as_const(m_pictHex)) {
        const int digit = QStringView(&c, 1).toInt(nullptr, 16);
        const bool isHex = (c >= u'0' && c <= u'9') || (c.toLower() >= u'a' && c.toLower() <= u'f');
        if (!isHex)
            continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes.append(char(high * 16 + digit));
            high = -1;
        }
    }
    m_pictHex.clear();
    bytes += std::exchange(m_pictBinary, QByteArray());
    ApplySectionDefaults();
    // The size of a frame replaces the picture's own goal size and also fixes its position.
    const bool framed = m_frameW > 0 || m_frameH > 0;
    const int width = framed ? ImportUnits(m_frameW) : ImportUnits(m_pictGoalW);
    const int height = framed ? ImportUnits(m_frameH) : ImportUnits(m_pictGoalH);
    auto owned = std::make_unique<CPictureBox>(PageRect{0, 0, 500, 500}, m_target.Options(), &m_doc, PictureFrame{});
    CPictureBox* box = owned.get();
    m_doc.AddObject(std::move(owned));
    box->m_pSection = Section();
    box->m_nWidth = width;
    box->m_nHeight = height;
    box->m_position = PageRect{0, 0, width, height};
    box->m_nYOnPage = ImportUnits(m_frameY);
    box->m_nXOnPage = ImportUnits(m_frameX);
    box->m_bFixedPosition = framed ? 1 : 0;
    auto media = std::make_unique<CDrawMediaObj>(PageRect{0, 0, width, height}, m_target.Options(), &m_doc);
    // A metafile in RTF is bare records without a size, so it gets a header carrying one; other
    // kinds are passed on as they are.
    const QByteArray picture = m_pictKind == 3 ? PlaceableMetafile(bytes, width, height) : bytes;
    media->SetPictureData(picture);
    box->SetPicture(std::move(media), -1, true);
    // Set once more so that the box has the size from the file whatever SetPicture does to it.
    box->m_position = PageRect{0, 0, width, height};
    box->m_nWidth = width;
    box->m_nHeight = height;
}

void CRtfImporter::FlushPolyline()
{
    const PageRect rect{ImportUnits(m_dpx), ImportUnits(m_dpy), ImportUnits(m_dpx + m_dpxsize),
        ImportUnits(m_dpy + m_dpysize)};
    auto owned = std::make_unique<CDrawFreehand>(rect, LogPen{}, &m_doc);
    CDrawFreehand* line = owned.get();
    line->m_pOptions = m_target.Options();
    line->m_nFirstPage = m_target.pageNumber;
    // Origin and offset are added before converting, as for the rectangle, so rounding happens
    // once: 100 + 100 twips give 13 units, while converting each would give 6 + 6 = 12.
    for (const QPoint& p : m_points)
        line->AddPoint(ImportUnits(m_dpx + p.x()), ImportUnits(m_dpy + p.y()), m_target.pageNumber, false);
    m_doc.AddObject(std::move(owned));
    line->m_pSection = Section();
    m_points.clear();
    m_copy.clear();
}

void CRtfImporter::BeginTable()
{
    // Text gathered so far must become its box first, or it would come after the table in the
    // document.
    FlushTextObject();
    ApplySectionDefaults();
    auto owned = std::make_unique<CTableBox>(m_target.Options(), &m_doc);
    m_table = owned.get();
    m_doc.AddObject(std::move(owned));
    m_table->m_pSection = Section();
    m_table->m_nFirstPage = m_target.pageNumber;
    m_table->m_nAvailableHeight = m_doc.m_nPaperHeight - m_geometry.bottom - m_geometry.top;
    m_table->SetTableWidth(PageWidth());
    const CLogFontEx font = m_target.ReportTextFont();
    m_table->AddStyle(font);
    m_table->AddStyle(font);
    m_table->m_nRowHeight = 5;
    m_table->m_nCellSpacing1 = 0;
    m_table->m_nCellSpacing2 = 0;
    m_table->m_nBorderScheme = 0;
    m_table->m_bNewOutputPage = m_target.pageBreakBefore ? 1 : 0;
    m_target.pageBreakBefore = false;
}

void CRtfImporter::EndTable()
{
    // The borders came with the cells: finishing by a scheme would change them.
    if (m_table && m_table->RowCount() > 0)
        m_table->Row(m_table->RowCount() - 1)->m_nFlags |= CTableRow::kLastOfGroup;
    // With the count at 0 the next \trowd begins a new table; the finished one remains with the
    // document.
    m_openRows = 0;
    m_table = nullptr;
}

// Makes a cell of the text gathered since the last \cellx, \cell or \row. It needs an open table
// and a current row, which OnWord ensures by requiring a \trowd first.
void CRtfImporter::AddTableCell()
{
    QString text = m_copy;
    int flags = CTableCell::kRich;
    if (text.contains(QLatin1String("\\qr")))
        flags |= CTableCell::kRightAligned;
    text.remove(QStringLiteral("\\intbl"));
    qsizetype lead = 0;
    while (lead < text.size() && (text[lead] == u'\n' || text[lead] == u'\r' || text[lead] == u'}'))
        ++lead;
    text = text.mid(lead);
    while (text.endsWith(QLatin1Char('{')) || text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // Braces balanced: surplus closings dropped from the front, missing ones added.
    int depth = 0, lowest = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\') {
            ++i;
            continue;
        }
        if (text[i] == u'{')
            ++depth;
        else if (text[i] == u'}')
            lowest = std::min(lowest, --depth);
    }
    // A closing brace without its opening gets one in front, so "a}b" becomes "{a}b", and "{a"
    // becomes "{a}". Unlike in FlushTextObject, nothing is reopened for the next cell.
    text = QString(-lowest, QLatin1Char('{')) + text + QString(depth - lowest, QLatin1Char('}'));
    // A cell beyond the definitions has no borders and a right edge of 0, which the next line
    // turns into a width of at least 0.
    const CellDef def = m_cellIndex < int(m_cellDefs.size()) ? m_cellDefs[size_t(m_cellIndex)] : CellDef{};
    // \cellx gives edges, not widths: an edge at 4320 twips is 300 units, and with 100 in use the
    // cell is 200 wide. Converting the edge keeps rounding losses from adding up along the row.
    const int width = std::max(0, ImportUnits(def.right) - m_table->GetRowXInUse());
    CTableCell* cell = m_table->AddCell(-1, width, QString(), text, 0, QString(), flags);
    cell->SetBorders(def.borders[0], def.borders[1], def.borders[2], def.borders[3]);
    cell->SetMargins(m_halfGap, 0, m_halfGap, 0);
    ++m_cellIndex;
    m_copy.clear();
}

} // namespace

// Puts the 22-byte placeable header, little-endian throughout, in front of bare metafile records,
// which by themselves do not say how large the picture is.
QByteArray PlaceableMetafile(const QByteArray& records, int widthUnits, int heightUnits)
{
    constexpr int kUnitsPerInch = 1440;
    QByteArray header(22, '\0');
    uchar* h = reinterpret_cast<uchar*>(header.data());
    qToLittleEndian<quint32>(0x9AC6CDD7u, h);
    qToLittleEndian<quint16>(0, h + 4);  // handle
    qToLittleEndian<qint16>(0, h + 6);   // left
    qToLittleEndian<qint16>(0, h + 8);   // top
    // The rectangle's right and bottom are counted in 1440ths of an inch, so 650 units give 9360.
    // The fields are signed 16-bit numbers; from 2276 units on the value is held at 32767 instead
    // of wrapping.
    qToLittleEndian<qint16>(qint16(std::clamp<qint64>(qint64(widthUnits) * 1440 / kImportUnitsPerInch, 0, 32767)), h + 10);
    qToLittleEndian<qint16>(qint16(std::clamp<qint64>(qint64(heightUnits) * 1440 / kImportUnitsPerInch, 0, 32767)), h + 12);
    qToLittleEndian<quint16>(kUnitsPerInch, h + 14);
    qToLittleEndian<quint32>(0, h + 16); // reserved
    // The checksum is the exclusive or of the ten 16-bit words before it, so every other field has
    // to be written first.
    quint16 checksum = 0;
    for (int i = 0; i < 10; ++i)
        checksum ^= qFromLittleEndian<quint16>(h + 2 * i);
    qToLittleEndian<quint16>(checksum, h + 20);
    return header + records;
}

// A new importer for every call, so nothing carries over from one document to the next except
// through the target.
bool ImportRtfDocument(const QString& rtf, CRtfImportTarget& target, QString* message)
{
    CRtfImporter importer(target);
    return importer.Run(rtf, message);
}
