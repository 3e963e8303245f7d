#include "ui/RichMessageText.h"

#include "foundation/RtfDocumentReader.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Feeds the reader's text into a cursor with the reader's bold, italic and
// underline.
class CursorRtfReader : public CRtfDocumentReader
{
public:
    explicit CursorRtfReader(QTextCursor& cursor) : m_cursor(cursor) {}

protected:
    void OnText(QStringView text) override
    {
        const unsigned flags = CurrentFlags();
        QTextCharFormat format;
        format.setFontWeight((flags & kBold) ? QFont::Bold : QFont::Normal);
        format.setFontItalic((flags & kItalic) != 0);
        format.setFontUnderline((flags & kUnderline) != 0);
        m_cursor.insertText(text.toString(), format);
    }
    void OnParagraph() override { m_cursor.insertBlock(); }
    void OnLineBreak() override { m_cursor.insertText(QString(QChar::LineSeparator)); }
    void OnTab() override { m_cursor.insertText(QStringLiteral("\t")); }

private:
    QTextCursor& m_cursor;
};

} // namespace

QString EscapeMessageMarkup(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("\\line "));
    escaped.replace(u'\n', QStringLiteral("\\line "));
    escaped.replace(QStringLiteral("||"), QStringLiteral("\\"));
    return escaped;
}

QString WrapMessageRtf(const QString& escaped)
{
    if (escaped.startsWith(QStringLiteral("{\\rtf1")))
        return escaped;
    return QStringLiteral("{\\rtf1\\ansi\\deff1\\deftab720{\\fonttbl{\\f0\\fswiss Sans;}{\\f1\\froman Serif;}}\\fs20 ")
        + escaped + u'}';
}

// The one place where message RTF becomes a document.
bool LoadRtfIntoDocument(QTextDocument& document, const QString& rtf)
{
    document.clear();
    QTextCursor cursor(&document);
    CursorRtfReader reader(cursor);
    return reader.Read(rtf);
}
