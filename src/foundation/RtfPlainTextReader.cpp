/*
 * Gathers the characters that the base reader reports through its callbacks in m_plain, and tracks
 * whether a paragraph end came last so that PlainText can drop it.
 */
#include "foundation/RtfPlainTextReader.h"

QString CRtfPlainTextReader::ToPlainText(const QString& text)
{
    CRtfPlainTextReader reader;
    reader.Read(text);
    return reader.PlainText();
}

QString CRtfPlainTextReader::PlainText() const
{
    QString text = m_plain;
    // Input that does not begin as RTF keeps its last line end.
    if (m_endsWithParagraph && Text().startsWith(QLatin1String("{\\rtf")))
        text.chop(1);
    return text;
}

void CRtfPlainTextReader::OnText(QStringView text)
{
    if (text.isEmpty())
        return;
    m_plain += text;
    m_endsWithParagraph = false;
}

void CRtfPlainTextReader::OnParagraph()
{
    m_plain += u'\n';
    m_endsWithParagraph = true;
}

void CRtfPlainTextReader::OnLineBreak()
{
    m_plain += u'\n';
    m_endsWithParagraph = false;
}

void CRtfPlainTextReader::OnTab()
{
    m_plain += u'\t';
    m_endsWithParagraph = false;
}
