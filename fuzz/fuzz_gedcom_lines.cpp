// Reads arbitrary bytes as a GEDCOM file: the character-set detection of the
// marks and header, then every line through the line reader in the set it
// settled or in another one, with depth limits and an address level, and the
// continuation lines joined as the import joins a text.
#include "gedcom/format/GEDCOMLineReader.h"
#include "gedcom/format/GEDCOMLongTextReader.h"
#include "gedcom/format/GEDCOMTags.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

namespace {

// Without the string files the reports have no wording; Qt's complaint about
// each would only slow the run down.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(Quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    CGEDCOMLineReader reader;
    int reports = 0;
    reader.SetLogSink([&reports](const QString& text) { reports += int(text.size() > 0); });
    reader.OpenBytes(bytes);
    static const int kSets[] = {kCharSetAnsi, kCharSetAnsel, kCharSetUnicode, kCharSetUtf8, kCharSetIbmPc, 1250, 932, 1234};
    if (mode & 0x80)
        reader.SetCharSet(kSets[mode & 7]);
    reader.BeginPass(true);
    if (mode & 0x40)
        reader.SetAddressLevel((mode >> 3) & 7);
    CGEDCOMLongTextReader text;
    bool inText = false;
    int result;
    int lines = 0;
    while ((result = reader.ReadGEDCOMLine()) != CGEDCOMLineReader::kEndOfFile) {
        ++lines;
        if (result != CGEDCOMLineReader::kLineRead)
            continue;
        const int level = reader.GetLevel();
        if (level < 0 || level > CGEDCOMLineReader::kMaxLevel || reader.GetTag().size() > CGEDCOMLineReader::kMaxTagChars
            || reader.GetTagCode() < 0 || reader.GetTagCode() > kTagEof || reader.GetValue().size() > 2000)
            abort();
        if (inText && !text.AddLine(level, reader.GetTagCode(), reader.GetNumberSuffix(), reader.GetValue())) {
            (void)text.Finish();
            inText = false;
        }
        if (!inText && reader.GetTagCode() == kTagNote) {
            text.Begin(level, reader.GetValue());
            inText = true;
        }
        if ((mode & 0x20) && lines % 7 == 0)
            reader.SetDepthLimit(level);
        (void)reader.GetRawLine();
    }
    if (inText)
        (void)text.Finish();
    if (reader.GetLineNumber() != lines)
        abort();
    return 0;
}
