/*
 * Feeds short GEDCOM byte strings to a reader and checks which character set it settles on, how it
 * describes the CHAR value and how the bytes come out as text. The set can be queried as soon as a
 * CollectingReader is constructed; tests of decoded text then call ReadAll(n), which leaves the
 * reader on line n, and look at the value there. The last tests need no GEDCOM text: they call
 * SetCharSet, the export words and the UTF-16 to UTF-8 conversion directly.
 */
#include <gtest/gtest.h>

#include "foundation/StringLoader.h"
#include "gedcom/GEDCOMTestSupport.h"
#include "gedcom/format/GEDCOMMessages.h"

namespace {

struct CharCase
{
    // Joined by CRLF but without a final one, since the loop adds the break and the TRLR line.
    const char* header;  // lines after "0 HEAD"
    int charSet;
    const char* description; // empty: the message built below
    bool hasChar;
};

TEST(GEDCOMCharsets, CharLinesOfAnEightBitFile)
{
    // CHAR counts only at level 1 inside the HEAD record: below SOUR at level 2, or after "0 @I1@
    // INDI", it is passed over and the set stays ANSI with hasChar false. Case does not matter,
    // and the description comes back in capitals. A leading number is enough to name a code page,
    // so "1252 Western" gives 1252.
    const CharCase cases[] = {
        {"1 CHAR ANSEL", kCharSetAnsel, "ANSEL", true},
        {"1 CHAR ansel", kCharSetAnsel, "ANSEL", true},
        {"1 CHAR ANSI", kCharSetAnsi, "ANSI", true},
        {"1 CHAR ASCII", kCharSetAnsi, "ASCII (ANSI)", true},
        {"1 CHAR IBMPC", kCharSetIbmPc, "IBMPC", true},
        {"1 CHAR IBM WINDOWS", kCharSetAnsi, "IBM WINDOWS", true},
        {"1 CHAR CYRILLIC", 1251, "CYRILLIC", true},
        {"1 CHAR 1250", 1250, "1250", true},
        {"1 CHAR 1252 Western", 1252, "1252 WESTERN", true},
        {"1 SOUR X\r\n2 CHAR ANSEL", kCharSetAnsi, "", false},
        {"1 SOUR X\r\n0 @I1@ INDI\r\n1 CHAR ANSEL", kCharSetAnsi, "", false},
        {"1 GEDC\r\n2 VERS 5.5\r\n1 CHAR UTF-8", kCharSetUtf8, nullptr, true},
    };
    for (const CharCase& c : cases) {
        SCOPED_TRACE(c.header);
        CollectingReader r(QByteArray("0 HEAD\r\n") + c.header + "\r\n0 TRLR\r\n");
        const auto& enc = r.reader.GetEncoding();
        EXPECT_EQ(r.reader.GetCharSet(), c.charSet);
        EXPECT_EQ(enc.hasChar, c.hasChar);
        // A null description skips this check, as in the UTF-8 row. An empty one is compared, so
        // the rows without a valid CHAR must report no text.
        if (c.description) {
            EXPECT_EQ(enc.charValue.description, QString::fromLatin1(c.description));
        }
        EXPECT_FALSE(enc.utf16);
    }
}

TEST(GEDCOMCharsets, CharValuesThatReadAsAnsiWithTheirMessage)
{
    // This message carries a literal %s, which QString::arg would not fill, so the value is put in
    // by replace.
    const QString unknown = ResString(kMsgCharUnknown).replace(QLatin1String("%s"), QStringLiteral("100"));
    const struct {
        const char* value;
        QString description;
        int unsupported;
    } cases[] = {
        {"100", unknown, 0},
        {"UNICODE", ResString(kMsgCharUnicodeIn8Bit), 0},
        {"1234", ResString(kMsgCodePageUnsupported).arg(1234), 1234},
        {"99999999999", ResString(kMsgCharUnknown).replace(QLatin1String("%s"), QStringLiteral("99999999999")), 0},
    };
    // Only 1234 is reported as an unsupported code page. "100" and 99999999999, which is too large
    // for a 32-bit int, count as unknown words and leave the number at 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        CollectingReader r(QByteArray("0 HEAD\r\n1 CHAR ") + c.value + "\r\n");
        EXPECT_EQ(r.reader.GetCharSet(), kCharSetAnsi);
        EXPECT_EQ(r.reader.GetEncoding().charValue.description, c.description);
        EXPECT_EQ(r.reader.GetEncoding().charValue.unsupportedCodePage, c.unsupported);
        // If a message text were missing, both sides of the description check could be empty and
        // still match; this catches that.
        EXPECT_FALSE(c.description.isEmpty());
    }
}

TEST(GEDCOMCharsets, TheMarkWinsOverTheDeclaration)
{
    const QString text = QStringLiteral("0 HEAD\r\n1 CHAR ANSEL\r\n");
    // FF FE marks little-endian UTF-16, so the text after it must be in that byte order. The
    // declared ANSEL loses, but stays in the description with a note that the file contradicts it.
    CollectingReader utf16(QByteArray("\xFF\xFE") + Utf16Bytes(text, false));
    EXPECT_EQ(utf16.reader.GetCharSet(), kCharSetUnicode);
    EXPECT_EQ(utf16.reader.GetEncoding().charValue.description,
        QStringLiteral("ANSEL (? ") + ResString(kMsgCharNotUnicode) + u')');

    CollectingReader utf8(QByteArray("\xEF\xBB\xBF") + text.toUtf8());
    EXPECT_EQ(utf8.reader.GetCharSet(), kCharSetUtf8);
    EXPECT_EQ(utf8.reader.GetEncoding().charValue.description,
        QStringLiteral("ANSEL (? ") + ResString(kMsgCharNotUtf8) + u')');

    // When mark and declaration agree, the description is the plain value with no note added.
    CollectingReader agree(QByteArray("\xEF\xBB\xBF") + "0 HEAD\r\n1 CHAR UTF-8\r\n");
    EXPECT_EQ(agree.reader.GetEncoding().charValue.description, QStringLiteral("UTF-8"));
    EXPECT_TRUE(agree.reader.GetEncoding().utf8Mark);
}

// The set is settled before the first line is read: the header of a file
// without CHAR is read as ANSI from its first line on, never as ANSEL.
TEST(GEDCOMCharsets, HeaderLinesAreDecodedInTheSettledSet)
{
    // The literal is split after \xE2 because a hex escape takes in every hex digit that follows,
    // and "e" is one. Read as ANSI, E2 is "â" and stays apart from the "e"; read as ANSEL, it
    // would be an acute accent on it.
    CollectingReader none("0 HEAD\r\n1 SOUR Caf\xE9 \xE2" "e\r\n0 TRLR\r\n");
    EXPECT_EQ(none.reader.GetCharSet(), kCharSetAnsi);
    EXPECT_FALSE(none.reader.GetEncoding().hasChar);
    ASSERT_EQ(none.ReadAll(2), 1);
    EXPECT_EQ(none.reader.GetValue(), QStringLiteral("Café âe"));

    // CHAR stands after the SOUR line, yet SOUR must already be decoded as ANSEL. There the mark
    // comes before its letter: E2 and "e" become U+00E9.
    CollectingReader ansel("0 HEAD\r\n1 SOUR Caf\xE2" "e\r\n1 CHAR ANSEL\r\n");
    ASSERT_EQ(ansel.ReadAll(2), 1);
    // The mark and its letter are one composed character, as in UTF-8.
    EXPECT_EQ(ansel.reader.GetValue(), QStringLiteral("Caf\u00E9"));

    CollectingReader utf8("0 HEAD\r\n1 SOUR Caf\xC3\xA9\r\n1 CHAR UTF-8\r\n");
    // No byte order mark is present here, so the CHAR value alone has to bring about the switch to
    // UTF-8.
    EXPECT_TRUE(utf8.reader.GetEncoding().charValue.switchToUtf8);
    ASSERT_EQ(utf8.ReadAll(2), 1);
    EXPECT_EQ(utf8.reader.GetValue(), QStringLiteral("Café"));
}

TEST(GEDCOMCharsets, CodePagesDecodeFromTheRawBytes)
{
    // The "d" of the 1250 row is written \x64 because a plain "d" after \xF3 would be taken into
    // the escape. "Москва" appears in both 1251 and 866 with different bytes, so mixing up the two
    // pages would show.
    const struct {
        int codePage;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {1250, "\xA3\xF3\x64\x9F", QStringLiteral("Łódź")},
        {1251, "\xCC\xEE\xF1\xEA\xE2\xE0", QStringLiteral("Москва")},
        {1253, "\xC1\xE8\xDE\xED\xE1", QStringLiteral("Αθήνα")},
        {866, "\x8C\xAE\xE1\xAA\xA2\xA0", QStringLiteral("Москва")},
        {932, "\x93\xFA\x96\x7B", QStringLiteral("日本")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        CollectingReader r("0 HEAD\r\n1 CHAR " + QByteArray::number(c.codePage) + "\r\n1 NOTE " + c.bytes + "\r\n");
        EXPECT_EQ(r.reader.GetCharSet(), c.codePage);
        ASSERT_EQ(r.ReadAll(3), 1);
        EXPECT_EQ(r.reader.GetValue(), c.text);
        // The raw line is decoded text as well, not the bytes of the file.
        EXPECT_EQ(r.reader.GetRawLine(), QStringLiteral("1 NOTE ") + c.text);
    }
}

// From its second byte on, the value reads "@x@@y", so a search for "@" made on the bytes would
// find something like the pointer @x@. Decoding first turns 81 40 into U+3000, and only the real
// "@@" is left to be reduced to one "@".
TEST(GEDCOMCharsets, ShiftJisTrailBytesAreNoAtSigns)
{
    // "\x81\x40" is one character whose second byte is "@".
    CollectingReader r("0 HEAD\r\n1 CHAR 932\r\n1 NOTE \x81\x40x@@y\r\n");
    ASSERT_EQ(r.ReadAll(3), 1);
    EXPECT_EQ(r.reader.GetValue(), QStringLiteral("\u3000x@y"));
    EXPECT_TRUE(r.reader.GetPointerText().isEmpty());
}

TEST(GEDCOMCharsets, AnUnsupportedCodePageIsRefused)
{
    // The set can be chosen on a reader that has no file open. A refused page leaves this fresh
    // reader on ANSI, and later valid calls still take effect.
    CGEDCOMLineReader reader;
    EXPECT_FALSE(reader.SetCharSet(1234));
    EXPECT_EQ(reader.GetCharSet(), kCharSetAnsi);
    EXPECT_TRUE(reader.SetCharSet(1250));
    EXPECT_EQ(reader.GetCharSet(), 1250);
    EXPECT_TRUE(reader.SetCharSet(kCharSetAnsel));
    EXPECT_EQ(reader.GetCharSet(), kCharSetAnsel);
}

TEST(GEDCOMCharsets, ExportSets)
{
    EXPECT_EQ(ExportCharSetWord(kExportAnsi), QStringLiteral("ANSI"));
    EXPECT_EQ(ExportCharSetWord(kExportAnsel), QStringLiteral("ANSEL"));
    EXPECT_EQ(ExportCharSetWord(kExportUnicode), QStringLiteral("UNICODE"));
    EXPECT_EQ(ExportCharSetWord(kExportUtf8), QStringLiteral("UTF-8"));
    // 4 is none of the four export indexes above, and such an index yields an empty word.
    EXPECT_TRUE(ExportCharSetWord(4).isEmpty());
}

TEST(GEDCOMCharsets, Utf16ToUtf8KeepsSplitPairsForTheNextBlock)
{
    // Six bytes: two for "a", then a surrogate pair of two bytes each half. The result is the
    // number of bytes consumed, and the caller must pass the rest again in front of the next
    // block. Four bytes end between the halves, so only 2 are consumed.
    const QByteArray bytes = Utf16Bytes(QStringLiteral("a😀"), false);
    QByteArray out;
    EXPECT_EQ(AppendUtf16AsUtf8(bytes.left(4), false, false, out), 2);
    EXPECT_EQ(out, QByteArray("a"));
    // The function appends to its output, so the buffer is emptied between calls.
    out.clear();
    EXPECT_EQ(AppendUtf16AsUtf8(bytes, false, false, out), 6);
    EXPECT_EQ(out, QStringLiteral("a😀").toUtf8());
    out.clear();
    // With the third argument true nothing is held back: the lone high surrogate and the odd fifth
    // byte each become U+FFFD, and all 5 bytes are consumed.
    EXPECT_EQ(AppendUtf16AsUtf8(bytes.left(5), false, true, out), 5);
    EXPECT_EQ(QString::fromUtf8(out), QStringLiteral("a\uFFFD\uFFFD"));
}

} // namespace
