#include "foundation/RichText.h"

#include "foundation/RtfDocumentReader.h"
#include "foundation/RtfPlainTextReader.h"

namespace {

// Copies the source of the RTF and leaves out the source of every rendered
// character outside the range, so the formatting around the kept text stays
// exactly as it was.
class RangeWriter : public CRtfDocumentReader
{
public:
    RangeWriter(qsizetype start, qsizetype stop)
        : m_start(start)
        , m_stop(stop)
    {
    }

    QString Result()
    {
        m_result += QStringView(Text()).mid(m_copied);
        return m_result;
    }

protected:
    void OnText(QStringView text) override
    {
        CopyTo(EventStart());
        const qsizetype spanLength = EventEnd() - EventStart();
        if (spanLength == text.size()) {
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (InRange(m_index + i))
                    Keep(QStringView(Text()).mid(EventStart() + i, 1));
            }
        } else if (InRange(m_index) || InRange(m_index + text.size() - 1)) {
            m_result += QStringView(Text()).mid(EventStart(), spanLength);
        }
        m_index += text.size();
        m_copied = EventEnd();
    }

    void OnParagraph() override { OneCharacter(); }
    void OnLineBreak() override { OneCharacter(); }
    void OnTab() override { OneCharacter(); }

private:
    // With text left out, a kept letter or digit may follow a control word
    // that had no delimiter and would join it.
    void Keep(QStringView source)
    {
        const QChar c = source.front();
        const bool joins = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-';
        if (joins && EndsWithControlWord())
            m_result += u' ';
        m_result += source;
    }

    bool EndsWithControlWord() const
    {
        qsizetype j = m_result.size();
        while (j > 0 && ((m_result[j - 1].isLetterOrNumber() && m_result[j - 1].unicode() < 128) || m_result[j - 1] == u'-'))
            --j;
        if (j == 0 || j == m_result.size() || m_result[j - 1] != u'\\')
            return false;
        qsizetype run = 0;
        while (j - 1 - run >= 0 && m_result[j - 1 - run] == u'\\')
            ++run;
        return run % 2 == 1;
    }

    bool InRange(qsizetype index) const { return index >= m_start && index < m_stop; }

    void CopyTo(qsizetype pos)
    {
        if (pos > m_copied)
            m_result += QStringView(Text()).mid(m_copied, pos - m_copied);
        m_copied = qMax(m_copied, pos);
    }

    void OneCharacter()
    {
        CopyTo(EventStart());
        if (InRange(m_index))
            m_result += QStringView(Text()).mid(EventStart(), EventEnd() - EventStart());
        ++m_index;
        m_copied = EventEnd();
    }

    qsizetype m_start;
    qsizetype m_stop;
    qsizetype m_index = 0;
    qsizetype m_copied = 0;
    QString m_result;
};

} // namespace

int GetPlainTextLength(const QString& richText)
{
    if (richText.isEmpty())
        return 0;
    return int(CRtfPlainTextReader::ToPlainText(richText).size());
}

int GetRichTextRange(QString& richText, int start, int stop)
{
    if (richText.isEmpty())
        return 0;
    start = qMax(0, start);
    stop = qMax(start, stop);
    if (!richText.startsWith(QLatin1String("{\\rtf"))) {
        const QString plain = CRtfPlainTextReader::ToPlainText(richText);
        richText = plain.mid(start, stop - start);
        return int(richText.size());
    }
    RangeWriter writer(start, stop);
    writer.Read(richText);
    richText = writer.Result();
    return GetPlainTextLength(richText);
}
