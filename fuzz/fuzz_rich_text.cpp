// Feeds arbitrary text to the rich-text readers and the text encoders.
// The first byte chooses how the rest is read and which reader runs.
#include "foundation/Ansel.h"
#include "foundation/RichText.h"
#include "foundation/RtfConverter.h"
#include "foundation/RtfTextDocument.h"
#include "foundation/RtfPlainTextReader.h"
#include "foundation/RtfReader.h"
#include "foundation/TextEncoding.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

namespace {

// The parse loop of a markup converter over the reader base.
class MarkupConverter : public CRtfReader
{
public:
    // Runs the reader base over the source, one markup character per pass. Each branch steps over
    // its own character except the backslash one, which relies on ReadControlWord to move the
    // position; the check at the end of the pass catches a branch that stays put.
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
                // Half the current output length always lies inside the output: with 5 characters
                // written the cut falls at 2.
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

// HTML text holds the converter's tags, entities and ASCII text without
// markup characters.
void CheckHtml(const QString& html)
{
    // Once the exact tags are taken out, an angle bracket or quote still left must have come
    // through unescaped.
    QString rest = html;
    for (const char* tag : {"<b>", "</b>", "<i>", "</i>", "<u>", "</u>", "<br>"})
        rest.remove(QLatin1String(tag));
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QChar c = rest[i];
        if (c.unicode() > 127 || c == u'<' || c == u'>' || c == u'"')
            std::abort();
        // Only a semicolon somewhere after the ampersand is asked for; the entity's name is not
        // checked.
        if (c == u'&' && rest.indexOf(u';', i) < 0)
            std::abort();
    }
}

// RTF the bridge writes is ASCII.
void CheckAscii(const QString& rtf)
{
    for (QChar c : rtf) {
        if (c.unicode() > 127)
            std::abort();
    }
}

// Takes the whole input besides the decoded text: data[1] and data[2] choose positions, though
// they are also the first bytes of that text.
void FuzzConverter(QString text, uint8_t mode, const uint8_t* data, size_t size)
{
    if (mode & 0x80)
        text.prepend(QLatin1String("{\\rtf1 "));
    CRtfConverter converter;
    const QString plain = converter.ToPlainText(text, (mode & 0x20) ? CRtfConverter::kPlainDropLineBreaks : 0);
    CheckHtml(converter.ToPlainText(text, CRtfConverter::kPlainHtml));
    const int length = int(plain.size());
    // The remainder runs from 0 to length + 1, so a position just past the end is tried too: with
    // length 10, a byte of 23 gives 11.
    const int position = size > 2 ? data[1] % (length + 2) : 0;
    QString first = text;
    // SplitAt changes its first argument in place and returns the other part; both parts are then
    // read again as texts of their own.
    const QString rest = converter.SplitAt(first, position);
    converter.ToPlainText(first);
    converter.ToPlainText(rest);
    int start = position;
    // The end is never before the start but may lie far past the text: with length 10, position 11
    // and a byte of 5 give 16. Inputs of three bytes or fewer ask for -1.
    int end = size > 3 ? position + data[2] % (length + 2) : -1;
    const int askedStart = start;
    const int askedEnd = end;
    converter.ExtractRange(text, &start, &end, (mode >> 5) & 3);
    // Values left as they were asked for may exceed the input by design, so only changed ones are
    // held to its bounds.
    const bool moved = start != askedStart || end != askedEnd;
    // Positions found lie in the header-wrapped input.
    if (moved && (start < -1 || end < -1 || start > converter.Input().size() || end > converter.Input().size()))
        std::abort();
    // The paragraph conversion runs twice, on the raw text and then on its own result with a
    // header written round it.
    QString stored = text;
    converter.ConvertParagraph(stored);
    QString wrapped = stored;
    converter.WriteHeader(wrapped, mode & 0x41);
    converter.ConvertParagraph(wrapped);
    QString runs = text;
    ExpandCharsetRuns(runs);
    DecodeUnicodeEscapes(runs);
    CompareRichNames(text, runs);
    QString coloured = text;
    MarkupToColouredRtf(coloured, mode & 0x4);
    QString breaks = text;
    StripBreakControls(breaks);
    GetRtfLineSpacing(text);
}

// Loads the text into a document, writes it out in both forms and loads the stored form again. The
// second document is not compared with the first; the checks are that both outputs are ASCII and
// that the reload ends.
void FuzzTextDocument(QString text, uint8_t mode)
{
    if (mode & 0x80)
        text.prepend(QLatin1String("{\\rtf1 "));
    QTextDocument document;
    RichTextToDocument(text, document);
    CheckAscii(DocumentToRtf(document));
    const QString stored = DocumentToStoredText(document);
    CheckAscii(stored);
    QTextDocument again;
    RichTextToDocument(stored, again);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Text documents need the fonts of a GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable must be set before this constructor, which reads it. Being static, the
    // application outlives the call and serves every input.
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    // Latin-1 turns each byte into one character, so no input is lost; UTF-8 reaches characters
    // beyond 255 but replaces malformed bytes.
    QString text = (mode & 1) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);

    // The choice uses all the bits above bit 0, which the cases read again as their own flags.
    // Mode 0x8A gives 69 % 7 = 6, the text document, and its top bit also adds the RTF opening
    // there.
    switch ((mode >> 1) % 7) {
    case 0: {
        if (mode & 0x80)
            text.prepend(QLatin1String("{\\rtf1"));
        CRtfPlainTextReader reader;
        reader.Read(text);
        const QString plain = reader.PlainText();
        // The length function and the reader must agree on every text, since callers use the
        // length to bound positions in the rendered text.
        if (GetPlainTextLength(text) != plain.size())
            std::abort();
        break;
    }
    case 1: {
        text.prepend(QLatin1String("{\\rtf1"));
        const int length = GetPlainTextLength(text);
        const int start = size > 2 ? data[1] % (length + 1) : 0;
        // The stop is never before the start but may pass the end: length 10 with bytes 8 and 9
        // gives 8 to 17, for which mid() returns the last two characters.
        const int stop = size > 3 ? start + data[2] % (length + 1) : length;
        QString range = text;
        const int newLength = GetRichTextRange(range, start, stop);
        // The range keeps exactly the rendered characters asked for.
        const QString expected = CRtfPlainTextReader::ToPlainText(text).mid(start, stop - start);
        // (A paragraph end that becomes the last one is not shown; bytes of
        // a double-byte character are kept or left out together.)
        QString got = CRtfPlainTextReader::ToPlainText(range);
        // The returned length must match for every text, even one with the hex escapes that the
        // comparison below lets off.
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
        // These functions edit their argument in place, so each gets a copy and the text stays
        // whole for the comparison further down.
        QString html = text;
        HtmlToPlainText(html);
        QString pars = text;
        ParToLineBreaks(pars);
        QString esc = text;
        EscapeRtfSpecials(esc);
        EscapeNonAsciiForRtf(esc);
        // Escaped text decodes back to the original characters.
        QString plainEsc = text;
        // Backslashes go first, because the decoder would take one already in the text for the
        // start of an escape. The original is stripped the same way before comparing.
        plainEsc.remove(u'\\');
        EscapeNonAsciiForRtf(plainEsc);
        QString decoded;
        // The result is compared only when the decoder returns true, and not for text holding a
        // null character.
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
        // The two directions run on separate inputs, the raw bytes and the decoded text, so
        // nothing is compared between them.
        AnselToUnicode(bytes, unicode);
        QByteArray ansel;
        UnicodeToAnsel(text, ansel);
        break;
    }
    case 5:
        FuzzConverter(text, mode, data, size);
        break;
    case 6:
        FuzzTextDocument(text, mode);
        break;
    }
    return 0;
}
