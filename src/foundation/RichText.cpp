#include "foundation/RichText.h"

#include "foundation/RtfConverter.h"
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
        Append(QStringView(Text()).mid(m_copied));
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
                else
                    Dropped();
            }
        } else if (InRange(m_index) || InRange(m_index + text.size() - 1)) {
            Keep(QStringView(Text()).mid(EventStart(), spanLength));
        } else {
            Dropped();
        }
        m_index += text.size();
        m_copied = EventEnd();
    }

    void OnParagraph() override { OneCharacter(); }
    void OnLineBreak() override { OneCharacter(); }
    void OnTab() override { OneCharacter(); }

private:
    // With text left out, a kept letter, digit or blank may follow a control
    // word that had no delimiter and would join it (or be taken as its
    // delimiter).
    void Keep(QStringView source)
    {
        const QChar c = source.front();
        const bool joins = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
            || c == u'-' || c == u' ';
        const bool digit = c >= u'0' && c <= u'9';
        if (joins && m_openEnd == OpenEnd::Word)
            m_result += u' ';
        else if (digit && m_openEnd == OpenEnd::Dash)
            m_result.insert(m_result.size() - 1, u' '); // keep "-" from becoming a sign
        Append(source);
    }

    void Append(QStringView piece)
    {
        if (piece.isEmpty())
            return;
        m_result += piece;
        m_openEnd = EndsInOpenWord(piece);
        m_lastFromSource = false;
    }

    // A "\*" that text followed marked nothing; with the text left out it
    // would mark the next control word, so it goes too.
    void Dropped()
    {
        if (!m_lastFromSource || m_openEnd != OpenEnd::Star)
            return; // a "\*" in an escape's replacement or in binary data is not markup
        qsizetype end = m_result.size();
        while (end > 0 && (m_result[end - 1] == u'\r' || m_result[end - 1] == u'\n'))
            --end;
        m_result.remove(end - 2, 2);
        m_openEnd = EndsInOpenWord(m_result);
    }

    // How a piece of RTF (starting at a token) ends: with a control word that
    // has no delimiter, with such a word and a "-", or with a "\*" (and line
    // ends).
    enum class OpenEnd { None, Word, Dash, Star };
    static OpenEnd EndsInOpenWord(QStringView piece)
    {
        const auto letter = [](QChar ch) { return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z'); };
        const qsizetype n = piece.size();
        qsizetype i = 0;
        bool star = false;
        while (i < n) {
            if (piece[i] != u'\\') {
                if (piece[i] != u'\r' && piece[i] != u'\n')
                    star = false;
                ++i;
                continue;
            }
            if (i + 1 >= n)
                return OpenEnd::None;
            if (!letter(piece[i + 1])) {
                star = piece[i + 1] == u'*';
                i += piece[i + 1] == u'\'' ? 4 : 2;
                continue;
            }
            star = false;
            const qsizetype wordStart = ++i;
            while (i < n && letter(piece[i]))
                ++i;
            const bool bin = piece.mid(wordStart, i - wordStart) == u"bin";
            if (i + 1 == n && piece[i] == u'-')
                return OpenEnd::Dash; // a digit would become its parameter
            const bool negative = i + 1 < n && piece[i] == u'-' && piece[i + 1] >= u'0' && piece[i + 1] <= u'9';
            if (negative)
                ++i;
            qsizetype value = 0;
            int digits = 0;
            while (i < n && piece[i] >= u'0' && piece[i] <= u'9') {
                if (digits++ < 10)
                    value = value * 10 + (piece[i].unicode() - u'0');
                ++i;
            }
            if (i >= n)
                return OpenEnd::Word;
            if (piece[i] == u' ')
                ++i;
            if (bin && !negative) // binary data is not RTF
                i += qMin(value, n - i);
        }
        return star ? OpenEnd::Star : OpenEnd::None;
    }

    bool InRange(qsizetype index) const { return index >= m_start && index < m_stop; }

    void CopyTo(qsizetype pos)
    {
        if (pos > m_copied) {
            Append(QStringView(Text()).mid(m_copied, pos - m_copied));
            m_lastFromSource = true;
        }
        m_copied = qMax(m_copied, pos);
    }

    void OneCharacter()
    {
        CopyTo(EventStart());
        if (InRange(m_index))
            Keep(QStringView(Text()).mid(EventStart(), EventEnd() - EventStart()));
        else
            Dropped();
        ++m_index;
        m_copied = EventEnd();
    }

    qsizetype m_start;
    qsizetype m_stop;
    qsizetype m_index = 0;
    qsizetype m_copied = 0;
    QString m_result;
    OpenEnd m_openEnd = OpenEnd::None;
    bool m_lastFromSource = false;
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

bool IsTextEmpty(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && text.at(first).isSpace())
        ++first;
    if (first == text.size())
        return true;
    const QString body = text.mid(first);
    if (!body.startsWith(QLatin1String("{\\rtf1")))
        return false;
    return CRtfPlainTextReader::ToPlainText(body).trimmed().isEmpty();
}

void RtfToPlain(QString& text, unsigned flags)
{
    if (!text.isEmpty())
        text = TheRtfConverter().ToPlainText(text, flags);
}
