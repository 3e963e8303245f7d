/*
 * Checks how CEncodedTextFile detects, decodes and writes text by going around it on one side: a
 * test puts raw bytes on disk and reads them through the class, or writes through the class and
 * compares the raw bytes. The fixture supplies the temporary directory and the plain byte access,
 * and two parameterised suites run tables of detection and writing cases on top of it. Round-trip
 * tests write with one object, let it go out of scope so that the file is closed, and read with a
 * second one. Code pages are set before Open, since a file without a mark says nothing of its own
 * 8-bit encoding.
 */
#include <gtest/gtest.h>

#include "foundation/Ansel.h"
#include "foundation/EncodedTextFile.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// No encoding flag is given for reading, so the encoding must come from the bytes of the file or
// from SetCodePage.
constexpr unsigned kReadText = CEncodedTextFile::modeRead | CEncodedTextFile::typeText;
// Without an encoding flag added, text is written in the code page; the tests OR in encodingUtf8,
// encodingUtf16 or encodingAnsel.
constexpr unsigned kCreateText = CEncodedTextFile::modeCreate | CEncodedTextFile::modeWrite | CEncodedTextFile::typeText;

// Adds no byte order mark, so that a test can place one in front or leave it out.
QByteArray Utf16Le(const QString& s)
{
    // Two bytes for each UTF-16 unit; a character above U+FFFF already counts as two units in
    // size(), so surrogate pairs fit too.
    QByteArray b(s.size() * 2, '\0');
    qToLittleEndian<quint16>(s.utf16(), s.size(), b.data());
    return b;
}

// Differs from Utf16Le in byte order alone: U+4E2D becomes 4E 2D here and 2D 4E there.
QByteArray Utf16Be(const QString& s)
{
    QByteArray b(s.size() * 2, '\0');
    qToBigEndian<quint16>(s.utf16(), s.size(), b.data());
    return b;
}

class EncodedTextFileTest : public ::testing::Test {
protected:
    // The counter gives each call its own file, f1.txt, f2.txt and so on. The local QFile closes
    // on return, so the bytes are on disk before the caller opens the path.
    QString Write(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("f%1.txt").arg(++m_count));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Opens without QIODevice::Text, so CR LF is seen as it stands in the file.
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // Ends at the first false from ReadString. A blank or damaged line must therefore still return
    // true, or the lines after it would be missing from the result.
    static QStringList ReadAll(CEncodedTextFile& file)
    {
        QStringList lines;
        QString line;
        while (file.ReadString(line))
            lines << line;
        return lines;
    }

    QTemporaryDir m_dir;
    int m_count = 0;
};

// Bytes of one file and what detection must say of them. The name becomes part of the test name,
// so it has to be unique and made of letters and digits.
struct SniffCase {
    const char* name;
    QByteArray bytes;
    // crOnly is expected for 8-bit text alone: the UTF-16 cases whose lines end in a lone CR
    // expect false here and are still split correctly.
    bool utf16, bigEndian, utf8, crOnly;
    int bomLength;
    QStringList lines;
};

class EncodedTextFileSniff : public EncodedTextFileTest,
                             public ::testing::WithParamInterface<SniffCase> {};

TEST_P(EncodedTextFileSniff, DetectsAndReads)
{
    const SniffCase& c = GetParam();
    CEncodedTextFile file;
    file.SetCodePage(1252);
    ASSERT_TRUE(file.Open(Write(c.bytes), kReadText));
    EXPECT_EQ(file.IsUtf16(), c.utf16);
    EXPECT_EQ(file.IsBigEndian(), c.bigEndian);
    EXPECT_EQ(file.IsUtf8(), c.utf8);
    EXPECT_EQ(file.IsCrOnly(), c.crOnly);
    EXPECT_EQ(file.BomLength(), c.bomLength);
    // A UTF-16 file is switched from text to binary mode.
    EXPECT_EQ(bool(file.OpenFlags() & CEncodedTextFile::typeBinary), c.utf16);
    // The two type flags exclude each other, so both are checked: setting binary without clearing
    // text would pass the line above.
    EXPECT_EQ(bool(file.OpenFlags() & CEncodedTextFile::typeText), !c.utf16);
    EXPECT_EQ(ReadAll(file), c.lines);
    EXPECT_EQ(file.InvalidLineCount(), 0);
}

// Blank lines differ by path: UTF-16 files and ANSI files with line feeds keep them, while the
// mixed UTF-8 case and the CR-only case drop them, so "a\r\n\r\nb" gives a and b there. Literals
// are split after a hex escape because a following letter such as a would be read as another hex
// digit. The four-byte UTF-16 case passes its length, as its last byte is zero and would otherwise
// end the string.
INSTANTIATE_TEST_SUITE_P(Cases, EncodedTextFileSniff, ::testing::Values(
    SniffCase{"Utf16LeMark", "\xFF\xFE" + Utf16Le(u"0 HEAD\r\n1 CHAR UNICODE\r\n\r\n\u0416"_qs),
              true, false, false, false, 2, {u"0 HEAD"_qs, u"1 CHAR UNICODE"_qs, u""_qs, u"\u0416"_qs}},
    SniffCase{"Utf16BeMark", "\xFE\xFF" + Utf16Be(u"0 HEAD\r\n\u4E2D\u6587"_qs),
              true, true, false, false, 2, {u"0 HEAD"_qs, u"\u4E2D\u6587"_qs}},
    SniffCase{"Utf16LeHeadWithoutMark", Utf16Le(u"0 HEAD\n1 SOUR X\n"_qs),
              true, false, false, false, 0, {u"0 HEAD"_qs, u"1 SOUR X"_qs}},
    SniffCase{"Utf16LeWithoutMarkAnyHeader", Utf16Le(u"0 @H1@ HEAD\r\n1 SOUR X\r\n"_qs),
              true, false, false, false, 0, {u"0 @H1@ HEAD"_qs, u"1 SOUR X"_qs}},
    SniffCase{"Utf16BeWithoutMark", Utf16Be(u"0 HEAD\r\n1 NAME \u0416\r\n"_qs),
              true, true, false, false, 0, {u"0 HEAD"_qs, u"1 NAME \u0416"_qs}},
    SniffCase{"Utf16CarriageReturnOnly", "\xFF\xFE" + Utf16Le(u"0 HEAD\r1 CHAR UNICODE\r\r2 VERS 5.5\r"_qs),
              true, false, false, false, 2, {u"0 HEAD"_qs, u"1 CHAR UNICODE"_qs, u""_qs, u"2 VERS 5.5"_qs}},
    SniffCase{"Utf16WithoutMarkCarriageReturnOnly", Utf16Le(u"0 HEAD\r1 SOUR X\r\u0141"_qs),
              true, false, false, false, 0, {u"0 HEAD"_qs, u"1 SOUR X"_qs, u"\u0141"_qs}},
    SniffCase{"Utf8MarkShortFile", "\xEF\xBB\xBF\xC3\xA9", false, false, true, false, 3, {u"\u00E9"_qs}},
    SniffCase{"Utf16MarkShortFile", QByteArray("\xFF\xFE" "A\0", 4), true, false, false, false, 2, {u"A"_qs}},
    SniffCase{"Utf8MarkMixedLineEnds", "\xEF\xBB\xBF" "a\r\n\r\nb\rc\nd", false, false, true, false, 3,
              {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs}},
    SniffCase{"CarriageReturnOnlyGedcom", "0 HEAD\r1 CHAR ANSI\r\r2 VERS 5.5\r", false, false, false, true, 0,
              {u"0 HEAD"_qs, u"1 CHAR ANSI"_qs, u"2 VERS 5.5"_qs}},
    SniffCase{"AnsiGedcomWithLineFeeds", "0 HEAD\r\n1 NAME Ren\xE9\r\n\r\nx", false, false, false, false, 0,
              {u"0 HEAD"_qs, u"1 NAME Ren\u00E9"_qs, u""_qs, u"x"_qs}},
    SniffCase{"ShortAnsiFile", "abc", false, false, false, false, 0, {u"abc"_qs}},
    SniffCase{"EmptyFile", "", false, false, false, false, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EncodedTextFileTest, Utf8LinesLongerThanAnyChunkAndSplitSequences)
{
    // Three-byte characters after one ASCII byte put a sequence across every
    // power-of-two boundary a reader might split at.
    QString longLine = QStringLiteral("x");
    // Three characters take 3 + 2 + 1 bytes, so the line comes to about 100,000 bytes with
    // sequences of different lengths throughout.
    for (int i = 0; i < 50000; ++i)
        longLine += (i % 3 == 0) ? QChar(0x20AC) : (i % 3 == 1) ? QChar(0x00E9) : QChar(u'a');
    // Four bytes in UTF-8 and a surrogate pair in QString, so neither side may be cut in the
    // middle.
    longLine += QString::fromUcs4(U"\U0001F600");
    const QString path = Write("\xEF\xBB\xBF" + longLine.toUtf8() + "\nshort\n");
    CEncodedTextFile file;
    ASSERT_TRUE(file.Open(path, kReadText));
    EXPECT_EQ(ReadAll(file), (QStringList{longLine, u"short"_qs}));
    // A sequence decoded in two halves would give replacement characters and be counted here.
    EXPECT_EQ(file.InvalidLineCount(), 0);
}

TEST_F(EncodedTextFileTest, CarriageReturnOnlyLinesOfAnyLength)
{
    // The middle line is 3007 characters long with its tag, and with no LF in the file nothing but
    // CR can end it.
    const QByteArray longLine(3000, 'n');
    const QString path = Write("0 HEAD\r1 NOTE " + longLine + "\r1 TAIL\r");
    CEncodedTextFile file;
    ASSERT_TRUE(file.Open(path, kReadText));
    // Asserted first, because the lines below would prove little if the file had been taken for
    // another kind.
    ASSERT_TRUE(file.IsCrOnly());
    EXPECT_EQ(ReadAll(file), (QStringList{u"0 HEAD"_qs, "1 NOTE " + QString::fromLatin1(longLine), u"1 TAIL"_qs}));
}

TEST_F(EncodedTextFileTest, InvalidUtf8IsReplacedAndReportedNotEndOfFile)
{
    // \xFF can never occur in UTF-8, and \xC3 starts a two-byte sequence that the CR cuts short.
    // The decoder must replace \xC3 without swallowing the line end behind it.
    const QString path = Write("\xEF\xBB\xBF" "a\xFF" "b\r\n\xC3\r\nlast");
    CEncodedTextFile file;
    ASSERT_TRUE(file.Open(path, kReadText));
    EXPECT_EQ(ReadAll(file), (QStringList{u"a\uFFFDb"_qs, u"\uFFFD"_qs, u"last"_qs}));
    // Two of the three lines hold a bad byte; the last one is sound and still has to be reached.
    EXPECT_EQ(file.InvalidLineCount(), 2);
}

TEST_F(EncodedTextFileTest, OddTrailingByteOfUtf16IsReported)
{
    // The final "c" is half a UTF-16 unit. It must show up as a line of its own with a replacement
    // character, not vanish at the end of the file.
    const QString path = Write("\xFF\xFE" + Utf16Le(u"ab\n"_qs) + "c");
    CEncodedTextFile file;
    ASSERT_TRUE(file.Open(path, kReadText));
    EXPECT_EQ(ReadAll(file), (QStringList{u"ab"_qs, u"\uFFFD"_qs}));
    EXPECT_EQ(file.InvalidLineCount(), 1);
}

TEST_F(EncodedTextFileTest, AnsiFileUsesItsCodePage)
{
    const QString path = Write("\xC6\xE8\xE7\xED\xFC\r\n");
    CEncodedTextFile file;
    // In code page 1251 these bytes are Cyrillic letters; 1252 would turn the same bytes into
    // accented Latin ones.
    file.SetCodePage(1251);
    ASSERT_TRUE(file.Open(path, kReadText));
    EXPECT_EQ(ReadAll(file), QStringList{u"\u0416\u0438\u0437\u043D\u044C"_qs});
}

TEST_F(EncodedTextFileTest, MissingFileFailsWithReason)
{
    CEncodedTextFile file;
    QString error;
    // The optional third argument receives the reason, which has to name the file.
    EXPECT_FALSE(file.Open(m_dir.filePath(u"none.ged"_qs), kReadText, &error));
    EXPECT_TRUE(error.contains(u"none.ged"_qs)) << qPrintable(error);
    QString line;
    // Reading after a failed Open reports the end instead of failing harder.
    EXPECT_FALSE(file.ReadString(line));
}

// The bytes are what the file holds after the text has been written twice, once by each writing
// method.
struct FileWriteCase {
    const char* name;
    unsigned encoding;
    QString text;
    QByteArray bytes;
};

class EncodedTextFileWrite : public EncodedTextFileTest,
                             public ::testing::WithParamInterface<FileWriteCase> {};

TEST_P(EncodedTextFileWrite, WritesMarkOnceThenText)
{
    const FileWriteCase& c = GetParam();
    const QString path = m_dir.filePath(u"out.txt"_qs);
    {
        CEncodedTextFile file;
        file.SetCodePage(1252);
        // An encoding of 0 leaves the choice to the code page set above.
        ASSERT_TRUE(file.Open(path, kCreateText | c.encoding));
        ASSERT_TRUE(file.WriteString(c.text));
        ASSERT_TRUE(file.WriteText(c.text));
    }
    // Compared as hex so that a mismatch prints readable bytes. The inner block has ended by now,
    // which closes the file before it is read.
    EXPECT_EQ(Read(path).toHex(' '), c.bytes.toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(Cases, EncodedTextFileWrite, ::testing::Values(
    FileWriteCase{"Utf8", CEncodedTextFile::encodingUtf8, u"\u00E9\n"_qs, "\xEF\xBB\xBF\xC3\xA9\n\xC3\xA9\n"},
    FileWriteCase{"Utf16", CEncodedTextFile::encodingUtf16, u"\u00E9\n"_qs, QByteArray("\xFF\xFE\xE9\0\n\0\xE9\0\n\0", 10)},
    FileWriteCase{"AnselPrecomposed", CEncodedTextFile::encodingAnsel, u"\u00E9"_qs, "\xE2" "e\xE2" "e"},
    FileWriteCase{"AnselLetterOutsideCp1252", CEncodedTextFile::encodingAnsel, u"\u0141\u0151"_qs,
              "\xA1\xEE" "o\xA1\xEE" "o"},
    FileWriteCase{"AnselUnmappableIsOneQuestionMark", CEncodedTextFile::encodingAnsel, u"\uAC00"_qs, "??"},
    FileWriteCase{"AnsiComposes", 0, u"e\u0301"_qs, "\xE9\xE9"},
    FileWriteCase{"AnsiUnmappable", 0, u"\u4E2D"_qs, "??"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EncodedTextFileTest, AppendingWritesNoSecondMark)
{
    const QString path = m_dir.filePath(u"log.txt"_qs);
    // modeNoTruncate keeps the earlier content; the first pass meets no file and has to create it
    // with the mark.
    constexpr unsigned kAppend = kCreateText | CEncodedTextFile::modeNoTruncate | CEncodedTextFile::encodingUtf8;
    for (const char* line : {"first\n", "second\n"}) {
        CEncodedTextFile file;
        ASSERT_TRUE(file.Open(path, kAppend));
        // Moves behind the text already there; otherwise the second line would overwrite the start
        // of the file, mark included.
        file.SeekToEnd();
        ASSERT_TRUE(file.WriteString(QString::fromLatin1(line)));
    }
    EXPECT_EQ(Read(path), QByteArray("\xEF\xBB\xBF" "first\nsecond\n"));
}

TEST_F(EncodedTextFileTest, OpeningUtf16FileForWritingKeepsTextMode)
{
    const QString path = Write("\xFF\xFE" + Utf16Le(u"0 HEAD\r\n"_qs));
    CEncodedTextFile file;
    // Detection belongs to reading: even with a marked UTF-16 file on disk and the UTF-16 flag
    // given, IsUtf16 stays false and the mode is left alone.
    ASSERT_TRUE(file.Open(path, kCreateText | CEncodedTextFile::encodingUtf16));
    EXPECT_TRUE(file.OpenFlags() & CEncodedTextFile::typeText);
    EXPECT_FALSE(file.OpenFlags() & CEncodedTextFile::typeBinary);
    EXPECT_FALSE(file.IsUtf16());
}

// A CR LF whose two halves fall into different reads is one line end.
TEST_F(EncodedTextFileTest, Utf16LineEndAcrossReads)
{
    // The mark takes 2 bytes and the letters 65532, so the CR fills bytes 65534 and 65535 and the
    // LF starts at 65536. Taken as two line ends, they would put an empty line before b.
    const QString first(32766, QLatin1Char('A')); // the mark and these fill the first 64 KiB read up to the CR
    CEncodedTextFile file;
    ASSERT_TRUE(file.Open(Write("\xFF\xFE" + Utf16Le(first + u"\r\nb\rc"_qs)), kReadText));
    EXPECT_EQ(ReadAll(file), (QStringList{first, u"b"_qs, u"c"_qs}));
}

// Letters of Vietnamese, Croatian and Polish names through an ANSEL file:
// horn letters (with a tone mark over them too), D with stroke and the
// other stroked letters come back as they went in.
TEST_F(EncodedTextFileTest, HornAndStrokeLettersThroughAnselFile)
{
    const QString names = u"Nguy\u1EC5n Th\u1ECB Ph\u01B0\u1EE3ng \u01A0n \u01AFng \u01A1 \u01B0 \u1EDD "
                          u"\u0110or\u0111evi\u0107 \u0141\u0142 \u00D8\u00F8"_qs;
    const QString path = m_dir.filePath(u"names.ged"_qs);
    {
        CEncodedTextFile out;
        ASSERT_TRUE(out.Open(path, kCreateText | CEncodedTextFile::encodingAnsel));
        ASSERT_TRUE(out.WriteString(names + u"\r\n"_qs));
    }
    const QByteArray bytes = Read(path);
    // A question mark stands for a letter without an ANSEL form, and the names contain none
    // themselves.
    EXPECT_FALSE(bytes.contains('?')) << bytes.toHex(' ').constData();
    // Ơ, ơ with a grave over it, Đ, đ: their ANSEL bytes.
    EXPECT_TRUE(bytes.contains("\xAC" "n")) << bytes.toHex(' ').constData();
    EXPECT_TRUE(bytes.contains("\xE1\xBC")) << bytes.toHex(' ').constData();
    EXPECT_TRUE(bytes.contains("\xA3or\xB3" "evi\xE2" "c")) << bytes.toHex(' ').constData();
    CEncodedTextFile in;
    // Code page 28591 is Latin-1, which maps each byte to the code point of the same value. The
    // line read thus carries the ANSEL bytes unchanged into AnselToUnicode.
    in.SetCodePage(28591);
    ASSERT_TRUE(in.Open(path, kReadText));
    QString line;
    ASSERT_TRUE(in.ReadString(line));
    QString back;
    AnselToUnicode(line, back);
    // Accents may come back as combining marks, so the text is composed before it is compared with
    // the precomposed original.
    EXPECT_EQ(back.normalized(QString::NormalizationForm_C), names);
}

// Mixed scripts go through UTF-8 and UTF-16 files byte for byte and back.
TEST_F(EncodedTextFileTest, MixedTextRoundTripsByteExact)
{
    // The last line holds characters above U+FFFF, which take four bytes in UTF-8 and a surrogate
    // pair in UTF-16.
    const QStringList lines = {
        u"0 HEAD"_qs,
        u"1 NAME Jos\u00E9 /\u0141ukasiewicz/"_qs,
        u"1 NOTE \u0418\u0432\u0430\u043D \u0394\u03B7\u03BC\u03AE\u03C4\u03C1\u03B9\u03BF\u03C2"_qs,
        u"1 NOTE \u738B\u5C0F\u660E \uD55C\uAD6D\uC5B4 \u3072\u3089\u304C\u306A"_qs,
        QString::fromUcs4(U"1 NOTE \U0001F600\U0001F46A \U00020BB7"),
    };
    QString joined;
    for (const QString& l : lines)
        joined += l + u"\r\n"_qs;

    struct Kind {
        unsigned flag;
        QByteArray bytes;
    };
    const Kind kinds[] = {
        {CEncodedTextFile::encodingUtf8, "\xEF\xBB\xBF" + joined.toUtf8()},
        {CEncodedTextFile::encodingUtf16, "\xFF\xFE" + Utf16Le(joined)},
    };
    for (const Kind& k : kinds) {
        // The flag in the name keeps the two kinds in separate files.
        const QString path = m_dir.filePath(QStringLiteral("mixed%1.ged").arg(k.flag));
        {
            CEncodedTextFile out;
            ASSERT_TRUE(out.Open(path, kCreateText | k.flag));
            for (const QString& l : lines)
                ASSERT_TRUE(out.WriteString(l + u"\r\n"_qs));
        }
        EXPECT_EQ(Read(path), k.bytes) << k.flag;
        CEncodedTextFile in;
        ASSERT_TRUE(in.Open(path, kReadText));
        EXPECT_EQ(ReadAll(in), lines) << k.flag;
        EXPECT_EQ(in.InvalidLineCount(), 0);
    }
}

// What ANSEL can carry of Latin-1 and Latin Extended-A survives a file.
TEST_F(EncodedTextFileTest, LatinThroughAnselFile)
{
    QString text;
    // Collects the letters by asking the converter itself. No character in this range is a
    // question mark, so one in the probe can only mean a replacement.
    for (char16_t c = 0xA1; c <= 0x17F; ++c) {
        QByteArray probe;
        UnicodeToAnsel(QString(QChar{c}).normalized(QString::NormalizationForm_D), probe);
        if (!probe.contains('?'))
            text += QChar{c};
    }
    const QString path = m_dir.filePath(u"ansel.ged"_qs);
    {
        CEncodedTextFile out;
        ASSERT_TRUE(out.Open(path, kCreateText | CEncodedTextFile::encodingAnsel));
        ASSERT_TRUE(out.WriteString(u"0 HEAD\r\n"_qs + text + u"\r\n"_qs));
    }
    CEncodedTextFile in;
    in.SetCodePage(28591);
    ASSERT_TRUE(in.Open(path, kReadText));
    const QStringList lines = ReadAll(in);
    // Guards the access to lines[1] below.
    ASSERT_EQ(lines.size(), 2);
    QString back;
    AnselToUnicode(lines[1], back);
    // The eth shares its byte with D with stroke, which it reads back as.
    EXPECT_EQ(back.normalized(QString::NormalizationForm_C), QString(text).replace(u'\u00D0', u'\u0110'));
}

} // namespace
