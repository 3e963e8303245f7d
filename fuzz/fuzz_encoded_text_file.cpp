// Reads arbitrary bytes as an encoded text file in every way it can be
// opened, and writes arbitrary text in every encoding and reads it back.
#include "foundation/Ansel.h"
#include "foundation/EncodedTextFile.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

const QString& ScratchPath()
{
    // The process number keeps fuzzing processes that run side by side out of each other's file.
    // Within one process every input reuses the path, so each write has to replace what the input
    // before it left.
    static const QString path = QDir::tempPath() + QStringLiteral("/tamrix-fuzz-etf-%1.txt").arg(getpid());
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString& path = ScratchPath();

    if ((mode & 3) != 3) {
        {
            // The inner scope closes the file, which flushes the bytes to disk before the reader
            // opens the same path.
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return 0;
            f.write(bytes);
        }
        static const int kCodePages[] = {1252, 1251, 932, 936, 949, 950, 28591, 65001};
        CEncodedTextFile file;
        // Bits 2 to 4 pick the code page and bit 0 the binary or text type: mode 0x09 reads in
        // binary with index 2, code page 932.
        file.SetCodePage(kCodePages[(mode >> 2) % 8]);
        const unsigned flags = CEncodedTextFile::modeRead
            | ((mode & 1) ? CEncodedTextFile::typeBinary : CEncodedTextFile::typeText);
        if (!file.Open(path, flags))
            return 0;
        QString line;
        qint64 lines = 0;
        // Starting at -1 lets the first line end at position 0; each later one must end further
        // on.
        qint64 last = -1;
        while (file.ReadString(line)) {
            // Every line read moves forward; the file cannot give more lines
            // than it has bytes.
            if (file.GetPosition() <= last || ++lines > bytes.size())
                std::abort();
            last = file.GetPosition();
            if (mode & 0x80) {
                QString unicode;
                AnselToUnicode(line, unicode);
            }
        }
        return 0;
    }

    // Writing: UTF-8 and UTF-16 files give back exactly the lines written.
    const QString text = QString::fromUtf8(bytes);
    static const unsigned kEncodings[] = {CEncodedTextFile::encodingUtf8, CEncodedTextFile::encodingUtf16,
                                          CEncodedTextFile::encodingAnsel, 0};
    const unsigned encoding = kEncodings[(mode >> 2) % 4];
    {
        // The writer must be destroyed, and so closed, before the file is opened for reading.
        CEncodedTextFile out;
        if (!out.Open(path, CEncodedTextFile::modeCreate | CEncodedTextFile::modeWrite
                                | CEncodedTextFile::typeText | encoding))
            return 0;
        out.WriteString(text);
    }
    CEncodedTextFile in;
    // No encoding flag is passed, so the reader has only the file itself to tell the encoding
    // from.
    if (!in.Open(path, CEncodedTextFile::modeRead | CEncodedTextFile::typeText))
        return 0;
    QStringList lines;
    QString line;
    while (in.ReadString(line))
        lines << line;
    // Line ends would split the text into several lines, so only non-empty text without them is
    // compared. The ANSEL and unflagged files are read back but not compared.
    if (encoding == CEncodedTextFile::encodingUtf16 && !text.contains(u'\r') && !text.contains(u'\n')
        && !text.isEmpty() && (lines.size() != 1 || lines[0] != text))
        std::abort();
    if (encoding == CEncodedTextFile::encodingUtf8 && !text.contains(u'\r') && !text.contains(u'\n')
        && !text.isEmpty() && !text.contains(QChar(0xFFFD)) && (lines.size() != 1 || lines[0] != text))
        std::abort();
    return 0;
}
