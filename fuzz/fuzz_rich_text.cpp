// Feeds arbitrary text to the rich-text readers and the text encoders.
// The first byte chooses how the rest is read and which reader runs.
#include "foundation/Ansel.h"
#include "foundation/RichText.h"
#include "foundation/RtfPlainTextReader.h"
#include "foundation/RtfReader.h"
#include "foundation/TextEncoding.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The parse loop of a markup converter over the reader base.
class MarkupConverter : public CRtfReader
{
public:
    void Convert(const QString& source)
    {
        SetSource(source);
        while (Position() < Source().size()) {
            const qsizetype before = Position();
            const QChar c = Source()[Position()];
            if (c == u'{') {
                PushGroup();
                SetPosition(Position() + 1);
            } else if (c == u'}') {
                SetPosition(Position() + 1);
                PopGroup();
            } else if (c == u'\\') {
                ReadControlWord();
            } else if (c == u'*') {
                SetDestination(kDestSkip, u"x");
                SetPosition(Position() + 1);
            } else if (c == u'^') {
                SetCutPosition(Output().size() / 2);
                SetPropagateMark(true);
                SetPosition(Position() + 1);
            } else if (c == u'.') {
                SetCapitalizeNext(true);
                PutChar(c, true);
                SetPosition(Position() + 1);
            } else {
                PutChar(c, true);
                SetPosition(Position() + 1);
            }
            if (Position() <= before)
                std::abort(); // the reader must always make progress
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QString text = (mode & 1) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);

    switch ((mode >> 1) % 5) {
    case 0: {
        if (mode & 0x80)
            text.prepend(QLatin1String("{\\rtf1"));
        CRtfPlainTextReader reader;
        reader.Read(text);
        const QString plain = reader.PlainText();
        if (GetPlainTextLength(text) != plain.size())
            std::abort();
        break;
    }
    case 1: {
        text.prepend(QLatin1String("{\\rtf1"));
        const int length = GetPlainTextLength(text);
        const int start = size > 2 ? data[1] % (length + 1) : 0;
        const int stop = size > 3 ? start + data[2] % (length + 1) : length;
        QString range = text;
        const int newLength = GetRichTextRange(range, start, stop);
        // The range keeps exactly the rendered characters asked for.
        const QString expected = CRtfPlainTextReader::ToPlainText(text).mid(start, stop - start);
        // (A paragraph end that becomes the last one is not shown; bytes of
        // a double-byte character are kept or left out together.)
        QString got = CRtfPlainTextReader::ToPlainText(range);
        if (newLength != got.size())
            std::abort();
        if (got != expected && got + u'\n' != expected && !text.contains(QLatin1String("\\'")))
            std::abort();
        break;
    }
    case 2: {
        MarkupConverter conv;
        conv.SetOutputMode((mode & 0x20) ? CRtfReader::kOutputHtml : CRtfReader::kOutputRtf);
        conv.SetModeFlags(((mode & 0x40) ? CRtfReader::kVerbatimCapture : 0u)
                          | ((mode & 0x80) ? CRtfReader::kGroupMarking : 0u));
        conv.SetBraceMode((mode >> 3) % 3);
        conv.SetKnownWords(QStringLiteral(";de;van;"));
        conv.Convert(text);
        break;
    }
    case 3: {
        QString out;
        DecodeRtfUnicodeEscapes(text, out);
        QString html = text;
        HtmlToPlainText(html);
        QString pars = text;
        ParToLineBreaks(pars);
        QString esc = text;
        EscapeRtfSpecials(esc);
        EscapeNonAsciiForRtf(esc);
        // Escaped text decodes back to the original characters.
        QString plainEsc = text;
        plainEsc.remove(u'\\');
        EscapeNonAsciiForRtf(plainEsc);
        QString decoded;
        if (DecodeRtfUnicodeEscapes(plainEsc, decoded)) {
            QString original = text;
            original.remove(u'\\');
            if (decoded != original && !original.contains(QChar(0)))
                std::abort();
        }
        Utf8ToHtmlText(bytes);
        EncodeEscapedText(mode & 0x20 ? kOutputHtml : kOutputRtf, text);
        break;
    }
    case 4: {
        QString unicode;
        AnselToUnicode(bytes, unicode);
        QByteArray ansel;
        UnicodeToAnsel(text, ansel);
        break;
    }
    }
    return 0;
}
