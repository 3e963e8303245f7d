/*
 * Carries rich text into a QTextDocument and back, and measures and paints the result.
 * RichTextToDocument puts the header in front of a text and lets DocumentBuilder turn the reader's
 * callbacks into cursor insertions; ReadKeepingProlog shortens this by resuming after a prolog
 * already read on the same thread. DocumentToRtf walks frames, blocks and fragments back into RTF,
 * and DocumentToStoredText has CRtfConverter convert that for storage. The measuring functions
 * share LayOut and ForEachLine, so calling them changes the document's margin and text width.
 */
#include "foundation/RtfTextDocument.h"

#include "foundation/RtfConverter.h"
#include "foundation/RtfDocumentReader.h"
#include "foundation/TextEncoding.h"
#include "platform/CodePages.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <vector>

namespace {

// Text documents measure in pixels of 96 per inch; RTF in twips.
constexpr qreal kTwipsPerPixel = 15.0;
// A format property: the header colour index (1-3) a run was shown in, so
// that writing it back keeps the display colours out of the stored text.
constexpr int kHeaderColourProperty = QTextFormat::UserProperty + 1;
// Table sizes the bridge builds at most (outside input).
constexpr int kMaxTableColumns = 64;

QColor ColourOf(unsigned bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

unsigned BgrOf(const QColor& colour)
{
    return unsigned(colour.red()) | unsigned(colour.green()) << 8 | unsigned(colour.blue()) << 16;
}

// Reads RTF into a text document through a cursor.
class DocumentBuilder : public CRtfDocumentReader
{
public:
    explicit DocumentBuilder(QTextDocument& document)
        : m_cursor(&document)
    {
        m_state.formats.character = DefaultCharFormat();
    }

    // (The document group's end restores the formats in force before it; the
    // last paragraph keeps the format it was given.)

    // What the builder has gathered before it puts anything into the
    // document: with the reader's state, enough to build the rest of another
    // text of the same beginning.
    struct Saved {
        QTextCharFormat character;
        QTextBlockFormat block;
        QList<QTextOption::Tab> tabs;
        // The alignment word comes before its tab stop, so the kind waits here for the next \tx.
        int tabKind = QTextOption::LeftTab;
    };
    // Lets OnParagraph and OnTab tell a callback caused by \row or \cell from a real \par or \tab;
    // this needs OnToken to run before them.
    enum class LastWord : uint8_t { None, Row, Cell, Other };
    struct BuilderState {
        Saved formats; // character, block, tabs, tab kind in force
        std::vector<Saved> saved;
        LastWord lastWord = LastWord::None;
        bool inTableParagraph = false;
        // True while the row being read has its cells in the table; when it is false, the next
        // text of a table paragraph adds a row.
        bool rowStarted = false;
        int rowColumns = 0;
    };
    // Holds no cursor and no table, so it can serve another document as long as nothing had been
    // written when it was taken.
    struct Prolog {
        CRtfDocumentReader::ReadState reader;
        BuilderState builder;
    };

    // Makes the reading one edit of the document, up to its first table
    // (a table is built as the single steps build it: its frame and cell
    // formats are then numbered as they were).
    void BeginOneEdit()
    {
        // A separate cursor opens and closes the edit because m_cursor is replaced when it moves
        // between cells.
        m_edit = m_cursor;
        m_edit.beginEditBlock();
        m_inEdit = true;
    }
    void EndOneEdit()
    {
        // Called at each new table row and again after the reading, so the flag keeps endEditBlock
        // to a single call.
        if (m_inEdit)
            m_edit.endEditBlock();
        m_inEdit = false;
    }

    // Asks for the state at the last group closed within the document's
    // group before the document was first written to.
    void KeepProlog() { m_keepProlog = true; }
    // Empty (position 0) when no such point was met.
    const Prolog& KeptProlog() const { return m_prolog; }

    bool ReadFrom(const QString& text, const Prolog& prolog)
    {
        m_state = prolog.builder;
        return CRtfDocumentReader::ReadFrom(text, prolog.reader);
    }

protected:
    void OnGroupOpened() override { m_state.saved.push_back(m_state.formats); }

    void OnGroupClosed() override
    {
        if (m_state.saved.empty())
            return;
        m_state.formats = std::move(m_state.saved.back());
        m_state.saved.pop_back();
        // Reading goes on from here the same whatever follows: a closing
        // brace ends its token by itself.
        if (m_keepProlog && !m_written && Depth() > 0 && FaultCode() == kFaultNone && ErrorText().isEmpty()) {
            // Later groups overwrite this, so the last group closed before the first output
            // counts: in {\rtf1{\fonttbl ...}{\colortbl ...}\plain text} it is the colour table.
            // Depth() > 0 rules out the end of the document group.
            SaveReadState(m_prolog.reader);
            m_prolog.builder = m_state;
        }
    }

    void OnToken(const Token& token) override
    {
        // A raw line end in the source leaves lastWord as it is; other tokens that are not words
        // clear it.
        if (token.kind != Token::Word) {
            if (token.kind != Token::LineEnd)
                m_state.lastWord = LastWord::None;
            return;
        }
        const QStringView word = token.word;
        m_state.lastWord = LastWord::Other;
        if (word == u"trowd") {
            m_state.rowColumns = 0;
            m_state.rowStarted = false;
        } else if (word == u"cellx") {
            m_state.rowColumns = std::min(m_state.rowColumns + 1, kMaxTableColumns);
        } else if (word == u"cell") {
            m_state.lastWord = LastWord::Cell;
            NextCell();
        } else if (word == u"row") {
            m_state.lastWord = LastWord::Row;
            m_state.rowStarted = false;
        }
    }

    void OnControlWord(QStringView word, int value, bool hasValue) override
    {
        const bool on = !hasValue || value != 0;
        if (word == u"plain") {
            m_state.formats.character = DefaultCharFormat();
        } else if (word == u"b") {
            m_state.formats.character.setFontWeight(on ? QFont::Bold : QFont::Normal);
        } else if (word == u"i") {
            m_state.formats.character.setFontItalic(on);
        } else if (word == u"ul" || word == u"uld" || word == u"uldb" || word == u"ulw" || word == u"uldash") {
            m_state.formats.character.setFontUnderline(on);
        } else if (word == u"ulnone") {
            m_state.formats.character.setFontUnderline(false);
        } else if (word == u"scaps") {
            m_state.formats.character.setFontCapitalization(on ? QFont::SmallCaps : QFont::MixedCase);
        } else if (word == u"caps") {
            m_state.formats.character.setFontCapitalization(on ? QFont::AllUppercase : QFont::MixedCase);
        } else if (word == u"fs") {
            // The size is in half points: \fs24 gives 12 pt, and the clamp keeps it between 1 and
            // 1638 pt. A zero, negative or missing value leaves the size alone.
            if (hasValue && value > 0)
                m_state.formats.character.setFontPointSize(std::clamp(value, 2, 3276) / 2.0);
        } else if (word == u"cf") {
            SetColour(value, true);
        } else if (word == u"cb" || word == u"highlight") {
            SetColour(value, false);
        } else if (word == u"super") {
            m_state.formats.character.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        } else if (word == u"sub") {
            m_state.formats.character.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        } else if (word == u"nosupersub") {
            m_state.formats.character.setVerticalAlignment(QTextCharFormat::AlignNormal);
        } else if (word == u"pard") {
            // Also ends the table paragraph, so \intbl has to follow each \pard inside a table, as
            // AppendFrame writes it.
            m_state.formats.block = QTextBlockFormat();
            m_state.formats.tabs.clear();
            m_state.inTableParagraph = false;
        } else if (word == u"intbl") {
            m_state.inTableParagraph = true;
        } else if (word == u"ql") {
            m_state.formats.block.setAlignment(Qt::AlignLeft);
        } else if (word == u"qr") {
            m_state.formats.block.setAlignment(Qt::AlignRight);
        } else if (word == u"qc") {
            m_state.formats.block.setAlignment(Qt::AlignHCenter);
        } else if (word == u"qj") {
            m_state.formats.block.setAlignment(Qt::AlignJustify);
        } else if (word == u"li") {
            m_state.formats.block.setLeftMargin(Twips(value));
        } else if (word == u"ri") {
            m_state.formats.block.setRightMargin(Twips(value));
        } else if (word == u"fi") {
            m_state.formats.block.setTextIndent(Twips(value));
        } else if (word == u"tqr") {
            m_state.formats.tabKind = QTextOption::RightTab;
        } else if (word == u"tqc") {
            m_state.formats.tabKind = QTextOption::CenterTab;
        } else if (word == u"tqdec") {
            m_state.formats.tabKind = QTextOption::DelimiterTab;
        } else if ((word == u"tx" || word == u"tb") && m_state.formats.tabs.size() < kMaxTabStopsKept) {
            // \tqr\tx1440 gives a right tab at 96 pixels. The kind falls back to left after one
            // stop, so the alignment word has to be repeated for the next.
            QTextOption::Tab tab(Twips(value), QTextOption::TabType(m_state.formats.tabKind),
                                 m_state.formats.tabKind == QTextOption::DelimiterTab ? QChar(u'.') : QChar());
            m_state.formats.tabs.append(tab);
            m_state.formats.tabKind = QTextOption::LeftTab;
        }
    }

    void OnText(QStringView text) override
    {
        // Set before the test for empty text: from this call on no prolog is kept.
        m_written = true;
        if (text.isEmpty())
            return;
        // The order matters: this may move the cursor into or out of a table, and the block format
        // must go to the paragraph it ends up in.
        EnterTableIfNeeded();
        ApplyBlockFormat();
        m_cursor.insertText(text.toString(), CurrentCharFormat());
    }

    void OnParagraph() override
    {
        m_written = true;
        if (m_state.lastWord == LastWord::Row || m_state.lastWord == LastWord::Cell)
            return; // the row or cell ended; NextCell moved on
        EnterTableIfNeeded();
        // The paragraph that ends takes the format in force now. The new one is formatted again
        // when its first text arrives, so a \qc read in between counts for the new one.
        ApplyBlockFormat();
        m_cursor.insertBlock(m_state.formats.block, CurrentCharFormat());
    }

    void OnLineBreak() override
    {
        m_written = true;
        EnterTableIfNeeded();
        ApplyBlockFormat();
        // A line separator breaks the line without starting a new block, so the paragraph and its
        // format run on.
        m_cursor.insertText(QString(QChar::LineSeparator), CurrentCharFormat());
    }

    void OnTab() override
    {
        m_written = true;
        if (m_state.lastWord == LastWord::Cell)
            return;
        EnterTableIfNeeded();
        ApplyBlockFormat();
        m_cursor.insertText(QStringLiteral("\t"), CurrentCharFormat());
    }

private:
    static constexpr int kMaxTabStopsKept = 256;

    // Limits measures to 22 inches either way: 1440 gives 96 pixels, while 40000 is cut to 31680
    // and gives 2112.
    static qreal Twips(int value) { return std::clamp(value, -31680, 31680) / kTwipsPerPixel; }

    QTextCharFormat DefaultCharFormat() const
    {
        QTextCharFormat format;
        format.setFontPointSize(12);
        format.setFontWeight(QFont::Normal);
        format.setFontItalic(false);
        format.setFontUnderline(false);
        format.setFontCapitalization(QFont::MixedCase);
        format.setVerticalAlignment(QTextCharFormat::AlignNormal);
        return format;
    }

    QTextCharFormat CurrentCharFormat() const
    {
        QTextCharFormat format = m_state.formats.character;
        // The family comes from the reader's current font at each insertion and is not part of the
        // saved formats. A font that is not found or has no name leaves the family unset.
        if (const FontEntry* font = FindFont(CurrentFont()); font && !font->name.isEmpty())
            format.setFontFamilies({font->name.trimmed()});
        return format;
    }

    void SetColour(int index, bool foreground)
    {
        // Index 0, a negative index and one past the table take the colour away again, which
        // leaves the default.
        if (index <= 0 || size_t(index) >= Colours().size()) {
            if (foreground) {
                m_state.formats.character.clearForeground();
                m_state.formats.character.clearProperty(kHeaderColourProperty);
            } else {
                m_state.formats.character.clearBackground();
            }
            return;
        }
        const QColor colour = ColourOf(Colours()[size_t(index)]);
        if (foreground) {
            m_state.formats.character.setForeground(colour);
            // Indexes below kColourPaletteFirst are remembered as numbers, because
            // AppendCharFormat writes that number back in place of the colour. For a palette
            // colour the mark must go, or the old header colour would win.
            if (index < CRtfConverter::kColourPaletteFirst)
                m_state.formats.character.setProperty(kHeaderColourProperty, index);
            else
                m_state.formats.character.clearProperty(kHeaderColourProperty);
        } else {
            m_state.formats.character.setBackground(colour);
        }
    }

    // Replaces the whole format of the cursor's paragraph at each insertion, so the last one set
    // before the paragraph ends applies to all of it.
    void ApplyBlockFormat()
    {
        QTextBlockFormat format = m_state.formats.block;
        if (!m_state.formats.tabs.isEmpty())
            format.setTabPositions(m_state.formats.tabs);
        m_cursor.setBlockFormat(format);
    }

    void EnterTableIfNeeded()
    {
        if (m_table && !m_state.inTableParagraph) {
            LeaveTable();
            return;
        }
        if (!m_state.inTableParagraph || m_state.rowStarted)
            return;
        // A row without \cellx still gets one column. If the first row has two and the next three,
        // the table grows by a column and then by a row; a narrower row does not shrink it.
        const int columns = std::max(1, m_state.rowColumns);
        EndOneEdit();
        if (!m_table) {
            QTextTableFormat format;
            format.setCellPadding(2);
            format.setBorder(0.5);
            m_table = m_cursor.insertTable(1, columns, format);
            m_row = 0;
        } else {
            if (m_table->columns() < columns)
                m_table->appendColumns(columns - m_table->columns());
            m_table->appendRows(1);
            m_row = m_table->rows() - 1;
        }
        m_cell = 0;
        m_state.rowStarted = true;
        m_cursor = m_table->cellAt(m_row, 0).firstCursorPosition();
    }

    void NextCell()
    {
        if (!m_table || !m_state.rowStarted)
            return;
        ++m_cell;
        if (m_cell < m_table->columns()) // after the row's last cell only "\row" follows
            m_cursor = m_table->cellAt(m_row, m_cell).firstCursorPosition();
    }

    void LeaveTable()
    {
        // The last position is still inside the table; the next block is the one Qt keeps after
        // it. With m_table null, the next table paragraph starts a new table.
        m_cursor = m_table->lastCursorPosition();
        m_cursor.movePosition(QTextCursor::NextBlock);
        m_table = nullptr;
        m_state.rowStarted = false;
    }

    QTextCursor m_cursor;
    BuilderState m_state;
    // Tables: the one being filled, its current row and cell (set only once
    // the document is written to).
    QTextTable* m_table = nullptr;
    int m_row = 0;
    int m_cell = 0;
    QTextCursor m_edit; // holds the one edit open
    bool m_inEdit = false;
    // Whether anything was put into the document yet.
    bool m_written = false;
    bool m_keepProlog = false;
    Prolog m_prolog;
};

// ---- Writing ----------------------------------------------------------------

// Text as RTF: specials escaped, characters above 127 as "\'hh" in code page
// 1252 where it has them, else as "\uN?" (a character beyond 16 bits as two).
void AppendRtfText(QString& out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += u'\\';
            out += c;
        } else if (u == u'\t') {
            out += QLatin1String("\\tab ");
        } else if (u == QChar::LineSeparator || u == u'\n' || u == u'\r') {
            out += QLatin1String("\\line ");
        } else if (u < 128) {
            out += c;
        } else {
            bool lossy = false;
            const QByteArray bytes = c.isSurrogate() ? QByteArray() : CodePageFromUnicode(1252, QStringView(&c, 1), &lossy);
            if (!lossy && bytes.size() == 1)
                out += QStringLiteral("\\'%1").arg(uchar(bytes[0]), 2, 16, QLatin1Char('0'));
            else
                out += QStringLiteral("\\u%1?").arg(int(int16_t(u)));
        }
    }
}

// Writes differences from the plain format, so an unstyled run yields an empty string, which
// AppendBlock takes to mean that no group is needed. Weights above Normal, such as DemiBold,
// become \b.
void AppendCharFormat(QString& out, const QTextCharFormat& format)
{
    if (format.fontWeight() > QFont::Normal)
        out += QLatin1String("\\b");
    if (format.fontItalic())
        out += QLatin1String("\\i");
    if (format.fontUnderline())
        out += QLatin1String("\\ul");
    if (format.fontCapitalization() == QFont::SmallCaps)
        out += QLatin1String("\\scaps");
    else if (format.fontCapitalization() == QFont::AllUppercase)
        out += QLatin1String("\\caps");
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        out += QLatin1String("\\super");
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        out += QLatin1String("\\sub");
    // The stored index goes before the brush: the brush holds the display colour, and matching
    // that to the palette would change the stored text.
    if (format.hasProperty(kHeaderColourProperty))
        out += QStringLiteral("\\cf%1").arg(format.intProperty(kHeaderColourProperty));
    else if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        out += QStringLiteral("\\cf%1").arg(CRtfConverter::kColourPaletteFirst
                                            + CRtfConverter::NearestPaletteColour(BgrOf(format.foreground().color())));
}

void AppendBlockFormat(QString& out, const QTextBlockFormat& format)
{
    out += QLatin1String("\\pard");
    switch (format.alignment() & Qt::AlignHorizontal_Mask) {
    case Qt::AlignRight: out += QLatin1String("\\qr"); break;
    case Qt::AlignHCenter: out += QLatin1String("\\qc"); break;
    case Qt::AlignJustify: out += QLatin1String("\\qj"); break;
    default: break;
    }
    const auto twips = [](qreal pixels) { return qRound(pixels * kTwipsPerPixel); };
    if (format.leftMargin() != 0)
        out += QStringLiteral("\\li%1").arg(twips(format.leftMargin()));
    if (format.rightMargin() != 0)
        out += QStringLiteral("\\ri%1").arg(twips(format.rightMargin()));
    if (format.textIndent() != 0)
        out += QStringLiteral("\\fi%1").arg(twips(format.textIndent()));
    for (const QTextOption::Tab& tab : format.tabPositions()) {
        if (tab.type == QTextOption::RightTab)
            out += QLatin1String("\\tqr");
        else if (tab.type == QTextOption::CenterTab)
            out += QLatin1String("\\tqc");
        else if (tab.type == QTextOption::DelimiterTab)
            out += QLatin1String("\\tqdec");
        out += QStringLiteral("\\tx%1").arg(twips(tab.position));
    }
    // Ends the last control word, so that a text starting with a digit is not taken as its number.
    out += u' ';
}

void AppendBlock(QString& out, const QTextBlock& block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        QString format;
        AppendCharFormat(format, fragment.charFormat());
        if (format.isEmpty()) {
            AppendRtfText(out, fragment.text());
        } else {
            // The braces confine the format to its run: a bold Hi becomes {\b Hi}, and the next
            // run starts from plain again.
            out += u'{';
            out += format;
            out += u' ';
            AppendRtfText(out, fragment.text());
            out += u'}';
        }
    }
}

// first is shared by the recursive calls, which makes \par a separator between blocks and rows at
// whatever depth they are nested; DocumentToRtf adds the one after the last.
void AppendFrame(QString& out, QTextFrame* frame, bool& first)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            QTextTable* table = qobject_cast<QTextTable*>(child);
            if (!table) {
                AppendFrame(out, child, first);
                continue;
            }
            for (int row = 0; row < table->rows(); ++row) {
                if (!first)
                    out += QLatin1String("\\par\n");
                first = false;
                out += QLatin1String("\\trowd");
                // Columns are written one inch wide, ending at 1440, 2880 and so on; the widths in
                // the document are not read.
                for (int column = 0; column < table->columns(); ++column)
                    out += QStringLiteral("\\cellx%1").arg((column + 1) * 1440);
                out += u' ';
                for (int column = 0; column < table->columns(); ++column) {
                    const QTextTableCell cell = table->cellAt(row, column);
                    out += QLatin1String("\\pard\\intbl ");
                    bool firstBlock = true;
                    for (auto cellIt = cell.begin(); !cellIt.atEnd(); ++cellIt) {
                        if (!cellIt.currentBlock().isValid())
                            continue;
                        // Paragraphs of one cell are joined by \line, so they come back as one
                        // block with line separators.
                        if (!firstBlock)
                            out += QLatin1String("\\line ");
                        firstBlock = false;
                        AppendBlock(out, cellIt.currentBlock());
                    }
                    out += QLatin1String("\\cell ");
                }
                out += QLatin1String("\\row");
            }
            first = false;
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue;
        if (!first)
            out += QLatin1String("\\par\n");
        first = false;
        AppendBlockFormat(out, block.blockFormat());
        AppendBlock(out, block);
    }
}

// The line that holds a position, with its block.
struct LineAt {
    QTextBlock block;
    QTextLine line;
};

void LayOut(QTextDocument& document, qreal width)
{
    // With the margin at 0 the whole width is text and tops count from the document's edge, as
    // DocumentRangeHeight and DocumentFirstUnfitCharacter expect.
    document.setDocumentMargin(0);
    document.setTextWidth(width);
    document.documentLayout()->documentSize(); // lays out every block
}

// Needs LayOut first. Reports lines in text order, with start position, length, top and bottom,
// until visit returns false.
template <typename Visit>
void ForEachLine(QTextDocument& document, Visit visit)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QRectF box = document.documentLayout()->blockBoundingRect(block);
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // Line values are relative to their block: a block at position 40 with a line at 12
            // gives 52, and a block top of 30 with a line at 14 gives 44.
            const int start = block.position() + line.textStart();
            const qreal top = box.top() + line.y();
            if (!visit(start, line.textLength(), top, top + line.height()))
                return;
        }
    }
}

// Texts of one report share their prolog (font, colour and style tables),
// which is most of what a header, a footer or a short box holds: the state
// after a prolog is kept, under the prolog's exact characters, and the next
// text that begins with those characters is read on from there.
struct KeptProlog {
    // Its length equals state.reader.position, which is what lets a text that begins with it be
    // read on from there.
    QString text;
    DocumentBuilder::Prolog state;
};

constexpr size_t kKeptPrologs = 8;

std::vector<KeptProlog>& KeptPrologs()
{
    // Per thread: documents are built wherever text is measured.
    thread_local std::vector<KeptProlog> kept;
    return kept;
}

bool ReadKeepingProlog(DocumentBuilder& builder, const QString& rtf)
{
    std::vector<KeptProlog>& kept = KeptPrologs();
    // The longest kept prolog wins, as it leaves the least to read.
    auto best = kept.end();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if ((best == kept.end() || it->text.size() > best->text.size()) && rtf.startsWith(it->text))
            best = it;
    }
    // Taken now, because the rotation below changes which entry best points to.
    const qsizetype from = best != kept.end() ? best->text.size() : 0;
    builder.KeepProlog();
    const bool ok = best != kept.end() ? builder.ReadFrom(rtf, best->state) : builder.Read(rtf);
    if (best != kept.end() && best != kept.begin())
        std::rotate(kept.begin(), best, best + 1); // the most recent first
    // Stays 0 when no group closed before the first output. A prolog longer than the one used
    // becomes an entry of its own: with from 900 and reached 1200, the first 1200 characters are
    // stored.
    const qsizetype reached = builder.KeptProlog().reader.position;
    if (reached > from && reached <= rtf.size()) {
        // The list is in order of use, so the last entry is the one unused for longest.
        if (kept.size() >= kKeptPrologs)
            kept.pop_back();
        kept.insert(kept.begin(), KeptProlog{rtf.left(reached), builder.KeptProlog()});
    }
    return ok;
}

} // namespace

bool RichTextToDocument(const QString& richText, QTextDocument& document, unsigned headerFlags, const CLogFontEx* font)
{
    document.clear();
    QString rtf = richText;
    CRtfConverter header;
    header.WriteHeader(rtf, headerFlags, font);
    DocumentBuilder builder(document);
    // Without undo the whole reading is one edit: the cursor then places
    // itself after each insertion without laying the paragraph out (an
    // undoable document keeps an undo step per insertion, as it had).
    if (!document.isUndoRedoEnabled())
        builder.BeginOneEdit();
    const bool ok = ReadKeepingProlog(builder, rtf);
    builder.EndOneEdit();
    return ok;
}

void ForgetKeptRtfPrologs()
{
    // Clears the list of the calling thread; those of other threads stay.
    KeptPrologs().clear();
}

QString DocumentToRtf(const QTextDocument& document)
{
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff1\\deftab720");
    QString header;
    CRtfConverter converter;
    converter.WriteHeader(header, 0, nullptr);
    // The header the engine gives a stored text: font and colour tables.
    const qsizetype tables = header.indexOf(QLatin1String("{\\fonttbl"));
    const qsizetype plain = header.indexOf(QLatin1String("\\plain"));
    // The slice runs from the font table up to \plain and leaves out the header's own opening,
    // which out already has. If either mark is missing, the text goes out without tables.
    if (tables >= 0 && plain > tables)
        out += QStringView(header).mid(tables, plain - tables);
    out += QLatin1String("\\plain\\f1 ");
    bool first = true;
    AppendFrame(out, document.rootFrame(), first);
    out += QLatin1String("\\par\n}");
    return out;
}

QString DocumentToStoredText(const QTextDocument& document)
{
    // An empty document is stored as an empty string and not as a header without text.
    if (document.isEmpty())
        return QString();
    QString rtf = DocumentToRtf(document);
    CRtfConverter converter;
    converter.ConvertParagraph(rtf);
    return rtf;
}

QList<int> DocumentLineStarts(QTextDocument& document, qreal width)
{
    LayOut(document, width);
    QList<int> starts;
    ForEachLine(document, [&](int start, int, qreal, qreal) {
        starts.append(start);
        return true;
    });
    return starts;
}

qreal DocumentRangeHeight(QTextDocument& document, qreal width, int from, int to)
{
    LayOut(document, width);
    // -1 stands for no line found yet; real tops are not negative, because LayOut sets the margin
    // to 0.
    qreal top = -1;
    qreal bottom = 0;
    ForEachLine(document, [&](int start, int length, qreal lineTop, qreal lineBottom) {
        // Passes over lines that end at or before from. The line of an empty paragraph has length
        // 0 but counts as 1, so with start 20 and from 20 it is measured.
        if (start + std::max(length, 1) <= from)
            return true;
        // The second test lets an empty range measure a line: with from and to both 10 and a line
        // starting at 10, that line is taken before the visit stops at the next.
        if (start >= to && top >= 0)
            return false;
        if (top < 0)
            top = lineTop;
        bottom = lineBottom;
        return true;
    });
    return top < 0 ? 0 : bottom - top;
}

int DocumentFirstUnfitCharacter(QTextDocument& document, qreal width, qreal height)
{
    LayOut(document, width);
    // Returned when everything fits: characterCount includes the final paragraph end, so "abc"
    // gives 3.
    int unfit = document.characterCount() - 1;
    ForEachLine(document, [&](int start, int, qreal, qreal lineBottom) {
        // A line has to fit whole: bottoms at 16, 32 and 48 with height 40 return the start of the
        // third line. A bottom equal to the height still fits.
        if (lineBottom > height) {
            unfit = start;
            return false;
        }
        return true;
    });
    return unfit;
}

void PaintRichText(QPainter& painter, const QRectF& rect, const QString& richText, unsigned headerFlags,
                   const CLogFontEx* font)
{
    if (richText.isEmpty() || rect.isEmpty())
        return;
    QTextDocument document;
    // Set before the text is read and laid out, so that line breaks follow the font metrics of the
    // device painted on.
    document.documentLayout()->setPaintDevice(painter.device());
    RichTextToDocument(richText, document, headerFlags, font);
    LayOut(document, rect.width());
    painter.save();
    // The layout starts at 0,0, so the painter is moved to the rectangle. The clip is in those
    // moved coordinates and cuts off what runs below the rectangle; intersecting keeps a clip the
    // caller had set.
    painter.translate(rect.topLeft());
    const QRectF clip(0, 0, rect.width(), rect.height());
    painter.setClipRect(clip, Qt::IntersectClip);
    document.drawContents(&painter, clip);
    painter.restore();
}
