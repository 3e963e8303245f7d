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
        m_char = DefaultCharFormat();
    }

    // (The document group's end restores the formats in force before it; the
    // last paragraph keeps the format it was given.)

protected:
    struct Saved {
        QTextCharFormat character;
        QTextBlockFormat block;
        QList<QTextOption::Tab> tabs;
        int tabKind;
    };

    void OnGroupOpened() override { m_saved.push_back(Saved{m_char, m_block, m_tabs, m_tabKind}); }

    void OnGroupClosed() override
    {
        if (m_saved.empty())
            return;
        m_char = m_saved.back().character;
        m_block = m_saved.back().block;
        m_tabs = m_saved.back().tabs;
        m_tabKind = m_saved.back().tabKind;
        m_saved.pop_back();
    }

    void OnToken(const Token& token) override
    {
        if (token.kind == Token::Word)
            m_lastWord = token.word.toString();
        else if (token.kind != Token::LineEnd)
            m_lastWord.clear();
        if (token.kind != Token::Word)
            return;
        const QStringView word = token.word;
        if (word == u"trowd") {
            m_rowColumns = 0;
            m_rowStarted = false;
        } else if (word == u"cellx") {
            m_rowColumns = std::min(m_rowColumns + 1, kMaxTableColumns);
        } else if (word == u"cell") {
            NextCell();
        } else if (word == u"row") {
            m_rowStarted = false;
        }
    }

    void OnControlWord(QStringView word, int value, bool hasValue) override
    {
        const bool on = !hasValue || value != 0;
        if (word == u"plain") {
            m_char = DefaultCharFormat();
        } else if (word == u"b") {
            m_char.setFontWeight(on ? QFont::Bold : QFont::Normal);
        } else if (word == u"i") {
            m_char.setFontItalic(on);
        } else if (word == u"ul" || word == u"uld" || word == u"uldb" || word == u"ulw" || word == u"uldash") {
            m_char.setFontUnderline(on);
        } else if (word == u"ulnone") {
            m_char.setFontUnderline(false);
        } else if (word == u"scaps") {
            m_char.setFontCapitalization(on ? QFont::SmallCaps : QFont::MixedCase);
        } else if (word == u"caps") {
            m_char.setFontCapitalization(on ? QFont::AllUppercase : QFont::MixedCase);
        } else if (word == u"fs") {
            if (hasValue && value > 0)
                m_char.setFontPointSize(std::clamp(value, 2, 3276) / 2.0);
        } else if (word == u"cf") {
            SetColour(value, true);
        } else if (word == u"cb" || word == u"highlight") {
            SetColour(value, false);
        } else if (word == u"super") {
            m_char.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        } else if (word == u"sub") {
            m_char.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        } else if (word == u"nosupersub") {
            m_char.setVerticalAlignment(QTextCharFormat::AlignNormal);
        } else if (word == u"pard") {
            m_block = QTextBlockFormat();
            m_tabs.clear();
            m_inTableParagraph = false;
        } else if (word == u"intbl") {
            m_inTableParagraph = true;
        } else if (word == u"ql") {
            m_block.setAlignment(Qt::AlignLeft);
        } else if (word == u"qr") {
            m_block.setAlignment(Qt::AlignRight);
        } else if (word == u"qc") {
            m_block.setAlignment(Qt::AlignHCenter);
        } else if (word == u"qj") {
            m_block.setAlignment(Qt::AlignJustify);
        } else if (word == u"li") {
            m_block.setLeftMargin(Twips(value));
        } else if (word == u"ri") {
            m_block.setRightMargin(Twips(value));
        } else if (word == u"fi") {
            m_block.setTextIndent(Twips(value));
        } else if (word == u"tqr") {
            m_tabKind = QTextOption::RightTab;
        } else if (word == u"tqc") {
            m_tabKind = QTextOption::CenterTab;
        } else if (word == u"tqdec") {
            m_tabKind = QTextOption::DelimiterTab;
        } else if ((word == u"tx" || word == u"tb") && m_tabs.size() < kMaxTabStopsKept) {
            QTextOption::Tab tab(Twips(value), QTextOption::TabType(m_tabKind),
                                 m_tabKind == QTextOption::DelimiterTab ? QChar(u'.') : QChar());
            m_tabs.append(tab);
            m_tabKind = QTextOption::LeftTab;
        }
    }

    void OnText(QStringView text) override
    {
        if (text.isEmpty())
            return;
        EnterTableIfNeeded();
        ApplyBlockFormat();
        m_cursor.insertText(text.toString(), CurrentCharFormat());
    }

    void OnParagraph() override
    {
        if (m_lastWord == u"row" || m_lastWord == u"cell")
            return; // the row or cell ended; NextCell moved on
        EnterTableIfNeeded();
        ApplyBlockFormat();
        m_cursor.insertBlock(m_block, CurrentCharFormat());
    }

    void OnLineBreak() override
    {
        EnterTableIfNeeded();
        ApplyBlockFormat();
        m_cursor.insertText(QString(QChar::LineSeparator), CurrentCharFormat());
    }

    void OnTab() override
    {
        if (m_lastWord == u"cell")
            return;
        EnterTableIfNeeded();
        ApplyBlockFormat();
        m_cursor.insertText(QStringLiteral("\t"), CurrentCharFormat());
    }

private:
    static constexpr int kMaxTabStopsKept = 256;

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
        QTextCharFormat format = m_char;
        if (const FontEntry* font = FindFont(CurrentFont()); font && !font->name.isEmpty())
            format.setFontFamilies({font->name.trimmed()});
        return format;
    }

    void SetColour(int index, bool foreground)
    {
        if (index <= 0 || size_t(index) >= Colours().size()) {
            if (foreground) {
                m_char.clearForeground();
                m_char.clearProperty(kHeaderColourProperty);
            } else {
                m_char.clearBackground();
            }
            return;
        }
        const QColor colour = ColourOf(Colours()[size_t(index)]);
        if (foreground) {
            m_char.setForeground(colour);
            if (index < CRtfConverter::kColourPaletteFirst)
                m_char.setProperty(kHeaderColourProperty, index);
            else
                m_char.clearProperty(kHeaderColourProperty);
        } else {
            m_char.setBackground(colour);
        }
    }

    void ApplyBlockFormat()
    {
        QTextBlockFormat format = m_block;
        if (!m_tabs.isEmpty())
            format.setTabPositions(m_tabs);
        m_cursor.setBlockFormat(format);
    }

    void EnterTableIfNeeded()
    {
        if (m_table && !m_inTableParagraph) {
            LeaveTable();
            return;
        }
        if (!m_inTableParagraph || m_rowStarted)
            return;
        const int columns = std::max(1, m_rowColumns);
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
        m_rowStarted = true;
        m_cursor = m_table->cellAt(m_row, 0).firstCursorPosition();
    }

    void NextCell()
    {
        if (!m_table || !m_rowStarted)
            return;
        ++m_cell;
        if (m_cell < m_table->columns()) // after the row's last cell only "\row" follows
            m_cursor = m_table->cellAt(m_row, m_cell).firstCursorPosition();
    }

    void LeaveTable()
    {
        m_cursor = m_table->lastCursorPosition();
        m_cursor.movePosition(QTextCursor::NextBlock);
        m_table = nullptr;
        m_rowStarted = false;
    }

    QTextCursor m_cursor;
    QTextCharFormat m_char;
    QTextBlockFormat m_block;
    QList<QTextOption::Tab> m_tabs;
    int m_tabKind = QTextOption::LeftTab;
    std::vector<Saved> m_saved;
    QString m_lastWord;
    // Tables: the one being filled, its current row and cell.
    QTextTable* m_table = nullptr;
    bool m_inTableParagraph = false;
    bool m_rowStarted = false;
    int m_rowColumns = 0;
    int m_row = 0;
    int m_cell = 0;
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
            out += u'{';
            out += format;
            out += u' ';
            AppendRtfText(out, fragment.text());
            out += u'}';
        }
    }
}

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
    document.setDocumentMargin(0);
    document.setTextWidth(width);
    document.documentLayout()->documentSize(); // lays out every block
}

template <typename Visit>
void ForEachLine(QTextDocument& document, Visit visit)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QRectF box = document.documentLayout()->blockBoundingRect(block);
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int start = block.position() + line.textStart();
            const qreal top = box.top() + line.y();
            if (!visit(start, line.textLength(), top, top + line.height()))
                return;
        }
    }
}

} // namespace

bool RichTextToDocument(const QString& richText, QTextDocument& document, unsigned headerFlags, const CLogFontEx* font)
{
    document.clear();
    QString rtf = richText;
    CRtfConverter header;
    header.WriteHeader(rtf, headerFlags, font);
    DocumentBuilder builder(document);
    const bool ok = builder.Read(rtf);
    return ok;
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
    qreal top = -1;
    qreal bottom = 0;
    ForEachLine(document, [&](int start, int length, qreal lineTop, qreal lineBottom) {
        if (start + std::max(length, 1) <= from)
            return true;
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
    int unfit = document.characterCount() - 1;
    ForEachLine(document, [&](int start, int, qreal, qreal lineBottom) {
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
    document.documentLayout()->setPaintDevice(painter.device());
    RichTextToDocument(richText, document, headerFlags, font);
    LayOut(document, rect.width());
    painter.save();
    painter.translate(rect.topLeft());
    const QRectF clip(0, 0, rect.width(), rect.height());
    painter.setClipRect(clip, Qt::IntersectClip);
    document.drawContents(&painter, clip);
    painter.restore();
}
