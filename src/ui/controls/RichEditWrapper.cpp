/*
 * Feeds a QTextEdit from stored text or RTF and reads it back, leaving the format work to the
 * rich-text functions and the control's own converter. StreamInRtf replaces the document,
 * StreamOutRtf returns it as RTF, and StoredText runs that RTF through ConvertParagraph for
 * saving. The measuring methods hand the document and a width to the shared layout functions.
 */
#include "ui/controls/RichEditWrapper.h"

#include "platform/LogFontEx.h"
#include "foundation/RtfTextDocument.h"
#include "ui/ControlNames.h"

#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>

bool InitRichEdit20()
{
    return QApplication::instance() != nullptr;
}

CRichEditWrapper::CRichEditWrapper(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false); // pasted HTML would bring formats the stored form cannot hold
}

CRichEditWrapper::~CRichEditWrapper() = default;

bool CRichEditWrapper::Create(unsigned style, const QRect& rect, QWidget* parent, unsigned id)
{
    if (!InitRichEdit20())
        return false;
    setParent(parent);
    setGeometry(rect);
    NameControl(this, u"richEdit", int(id));
    setReadOnly((style & kReadOnly) != 0);
    // Without kMultiLine only the wrapping is turned off; the document can still hold several
    // paragraphs.
    setLineWrapMode((style & kMultiLine) ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    return true;
}

bool CRichEditWrapper::StreamInRtf(const QString& richText, unsigned headerFlags, const CLogFontEx* font)
{
    return RichTextToDocument(richText, *document(), headerFlags, font);
}

QString CRichEditWrapper::StreamOutRtf() const
{
    return DocumentToRtf(*document());
}

QString CRichEditWrapper::StoredText() const
{
    // An empty control is stored as an empty string, not as RTF that holds no text.
    if (document()->isEmpty())
        return QString();
    QString rtf = DocumentToRtf(*document());
    // The private converter: saving never re-enters the application's one.
    m_converter.ConvertParagraph(rtf);
    return rtf;
}

void CRichEditWrapper::SetDefaultCharFormat(const CLogFontEx& font)
{
    QTextCharFormat format;
    format.setFontFamilies({font.lfFaceName});
    // The height is in tenths of a point and may be negative: -100 gives 10.0 points. The qMax
    // keeps the size above zero, which Qt requires.
    format.setFontPointSize(qMax(1, std::abs(font.lfHeight)) / 10.0);
    format.setFontWeight(font.lfWeight >= 600 ? QFont::Bold : QFont::Normal);
    format.setFontItalic(font.lfItalic);
    format.setFontUnderline(font.lfUnderline);
    // The lowest byte is red, then green, then blue, so 0x0000FF is red. For black no colour is
    // set, and the text follows the palette.
    if ((font.colour & 0xFFFFFF) != 0)
        format.setForeground(QColor(int(font.colour & 0xFF), int((font.colour >> 8) & 0xFF), int((font.colour >> 16) & 0xFF)));
    setCurrentCharFormat(format);
    // The character format covers only text typed from the caret on; the document's default font
    // covers text that carries no font of its own.
    QFont base = document()->defaultFont();
    base.setFamilies({font.lfFaceName});
    base.setPointSizeF(format.fontPointSize());
    document()->setDefaultFont(base);
}

int CRichEditWrapper::FindText(const QString& text, int from, bool matchCase, bool wholeWord) const
{
    QTextDocument::FindFlags flags;
    if (matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (wholeWord)
        flags |= QTextDocument::FindWholeWords;
    const QTextCursor found = document()->find(text, qMax(0, from), flags);
    return found.isNull() ? -1 : found.selectionStart();
}

int CRichEditWrapper::LineCount(qreal width)
{
    return int(LineStarts(width).size());
}

QList<int> CRichEditWrapper::LineStarts(qreal width)
{
    return DocumentLineStarts(*document(), width);
}

qreal CRichEditWrapper::RangeHeight(qreal width, int from, int to)
{
    return DocumentRangeHeight(*document(), width, from, to);
}

int CRichEditWrapper::FirstUnfitCharacter(qreal width, qreal height)
{
    return DocumentFirstUnfitCharacter(*document(), width, height);
}
