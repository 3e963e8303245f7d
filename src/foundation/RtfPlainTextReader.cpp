#include "foundation/RtfPlainTextReader.h"

QString CRtfPlainTextReader::ToPlainText(const QString& text)
{
    CRtfPlainTextReader reader;
    reader.Read(text);
    return reader.PlainText();
}

QString CRtfPlainTextReader::PlainText() const
{
    QString text = Output();
    if (m_endsWithParagraph && Text().startsWith(QLatin1String("{\\rtf")))
        text.chop(1);
    return text;
}

void CRtfPlainTextReader::OnText(QStringView text)
{
    MutableOutput() += text;
    m_endsWithParagraph = false;
}

void CRtfPlainTextReader::OnParagraph()
{
    MutableOutput() += u'\n';
    m_endsWithParagraph = true;
}

void CRtfPlainTextReader::OnLineBreak()
{
    MutableOutput() += u'\n';
    m_endsWithParagraph = false;
}

void CRtfPlainTextReader::OnTab()
{
    MutableOutput() += u'\t';
    m_endsWithParagraph = false;
}
