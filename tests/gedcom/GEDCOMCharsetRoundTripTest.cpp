/*
 * Writes sample texts as GEDCOM files in many character sets and checks the bytes and the text
 * read back. Samples supplies one row per set; for each, WriteFile produces a file, a
 * CGEDCOMLineReader collects NAME and NOTE from it, and WriteFile runs again on the collected
 * text, which must give identical bytes. The other two tests only write, and check how many
 * characters the chosen set could not hold.
 */
#include <gtest/gtest.h>

#include "foundation/EncodedTextFile.h"
#include "gedcom/format/GEDCOMCharsets.h"
#include "gedcom/format/GEDCOMLineReader.h"
#include "gedcom/format/GEDCOMLineWriter.h"
#include "gedcom/format/GEDCOMTags.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// One character set and a text of every script it can hold.
struct CharSetSample
{
    const char* charWord;   // the header's CHAR value
    int exportIndex;        // -1: an 8-bit code page written as plain text
    // Used only when exportIndex is -1; the export rows pass 0.
    int codePage;           // for plain text
    // What the reader must report, which can differ from codePage: the IBMPC row is written in an
    // OEM page but read back as kCharSetIbmPc.
    int expectedCharSet;
    QString text;
};

QString AllScripts()
{
    // The emoji and the Fraktur G lie outside the 16-bit range and need surrogate pairs, and the
    // "ﬁ" ligature would turn into two letters under compatibility normalization.
    return QStringLiteral("Zoë Łódź Ærøskøbing Dvořák İstanbul ß € Αθήνα Москва Київ שלום مرحبا नमस्ते สวัสดี "
                          "日本語 カタカナ 中文 简体 繁體 한국어 Tiếng Việt ა 😀 𝔊 ﬁ");
}

// ANSEL holds Latin letters, its special letters and combining marks; the
// text is composed, as a UTF-8 file holds it and as ANSEL reads back.
QString AnselScripts()
{
    return QStringLiteral("Łukasz łódka Ørsted øre Đorđe Þór þorn Æsir æble Œuvre œil £ © ® ° ± ¿ ¡ ß € ♭ ♯ "
                          "Dvořák Müller Ñandú façade Łąka Erdős Hạnh ʹ ʺ ℓ")
        .normalized(QString::NormalizationForm_C);
}

// A row's text may hold only characters its set can encode, since WriteFile expects an unmappable
// count of 0. The 932 row mixes two-byte characters with half-width katakana of one byte each.
QList<CharSetSample> Samples()
{
    return {
        {"UTF-8", kExportUtf8, 0, kCharSetUtf8, AllScripts()},
        {"UNICODE", kExportUnicode, 0, kCharSetUnicode, AllScripts()},
        {"ANSEL", kExportAnsel, 0, kCharSetAnsel, AnselScripts()},
        {"ANSI", kExportAnsi, 0, kCharSetAnsi, QStringLiteral("Zoë Ærøskøbing Åsa Müller façade œuvre € “quotes” – naïve ß ¿¡ © ½")},
        {"1250", -1, 1250, 1250, QStringLiteral("Łódź Dvořák Őrség Žižkov Kraków ďábel Şişli ß")},
        {"CYRILLIC", -1, 1251, 1251, QStringLiteral("Москва Київ Беларусь Ђорђе ё № «»")},
        {"1252", -1, 1252, 1252, QStringLiteral("Zoë Ærøskøbing Œuvre € Š ž ™")},
        {"1253", -1, 1253, 1253, QStringLiteral("Αθήνα Ελλάδα ΐ ΰ ς")},
        {"1254", -1, 1254, 1254, QStringLiteral("İstanbul Ğ ğ Ş ş ı Ö ü")},
        {"1255", -1, 1255, 1255, QStringLiteral("שלום עולם ₪")},
        {"1256", -1, 1256, 1256, QStringLiteral("مرحبا بالعالم ك")},
        {"1257", -1, 1257, 1257, QStringLiteral("Rīga Šiauliai Ąžuolas Tartu Õ")},
        {"1258", -1, 1258, 1258, QStringLiteral("Đà Nẵng Ơ ư ₫")},
        {"874", -1, 874, 874, QStringLiteral("สวัสดีครับ ๑๒๓")},
        {"932", -1, 932, 932, QStringLiteral("日本語 カタカナ ひらがな ｶﾅ")},
        {"936", -1, 936, 936, QStringLiteral("中文 简体字 汉语")},
        {"949", -1, 949, 949, QStringLiteral("한국어 조선글")},
        {"950", -1, 950, 950, QStringLiteral("中文 繁體字 臺灣")},
        {"437", -1, 437, 437, QStringLiteral("Çüé âäà ░▒▓ │┤╣ ß µ")},
        {"850", -1, 850, 850, QStringLiteral("Çüé Æ ø ß Ø ¤ ð")},
        {"866", -1, 866, 866, QStringLiteral("Москва Ёлка №")},
        {"IBMPC", -1, OemCodePage(GedcomAnsiCodePage()), kCharSetIbmPc, QStringLiteral("Çüé âäà ß")},
    };
}

// Writes a small GEDCOM file in the set: the header with its CHAR line and a
// record whose texts are the sample, long enough for continuation lines.
QByteArray WriteFile(const QString& path, const CharSetSample& sample, const QString& name, const QString& note)
{
    CEncodedTextFile file;
    unsigned flags = CEncodedTextFile::modeCreate | CEncodedTextFile::modeWrite | CEncodedTextFile::typeBinary;
    // For an export set the flags from ExportFileFlags select the encoding; for a plain code page
    // it is set on the file before it is opened.
    if (sample.exportIndex >= 0) {
        flags = ExportFileFlags(sample.exportIndex);
    } else {
        file.SetCodePage(sample.codePage);
    }
    // The checks here are EXPECT_ because ASSERT_ returns without a value and does not compile in
    // a function that returns one. The caller therefore tests the result for being empty.
    EXPECT_TRUE(file.Open(path, flags));
    // The writer keeps using this file object, so the file is declared first and outlives it.
    CGEDCOMLineWriter writer(&file);
    writer.WriteTagOrTextLine(0, u"HEAD", QString());
    writer.WriteGEDCOMLine(1, u"CHAR", QString::fromLatin1(sample.charWord));
    writer.WriteRecordHead(u"INDI", u"I", 1);
    writer.WriteGEDCOMLine(1, u"NAME", name);
    writer.WriteLongText(1, u"NOTE", note);
    writer.WriteTagOrTextLine(0, u"TRLR", QString());
    EXPECT_FALSE(writer.HasWriteFailed());
    // Without this, a replaced character would show up only later, as a text difference after
    // reading.
    EXPECT_EQ(file.UnmappableCount(), 0);
    // Closed before the file is opened again, so that the bytes read back are complete.
    file.Close();
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Every set writes a text of all its scripts, reads it back to the same
// text, and writes the read text to the same bytes.
TEST(GEDCOMCharsetRoundTrip, EverySetRoundTripsByteForByte)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const CharSetSample& sample : Samples()) {
        SCOPED_TRACE(sample.charWord);
        // Counts UTF-16 units. In the AllScripts text the cut falls long before the first
        // surrogate pair, so no pair is split.
        const QString name = sample.text.left(40);
        // The line break forces a CONT line, and the repeated text makes the second paragraph long
        // enough to be split into CONC lines.
        const QString note = sample.text + QStringLiteral("\r\n") + sample.text + u' ' + sample.text;
        const QString first = dir.filePath(QStringLiteral("first.ged"));
        const QByteArray bytes = WriteFile(first, sample, name, note);
        ASSERT_FALSE(bytes.isEmpty());

        CGEDCOMLineReader reader;
        QStringList reports;
        // Installed before Open, so that anything reported while the set is being detected is
        // caught too.
        reader.SetLogSink([&reports](const QString& text) { reports << text; });
        ASSERT_TRUE(reader.Open(first));
        EXPECT_EQ(reader.GetCharSet(), sample.expectedCharSet);
        reader.BeginPass(true);
        QString readName;
        QString readNote;
        bool inNote = false;
        int result;
        // -1 ends the input and 1 is a well-formed line; any other result fails the test.
        while ((result = reader.ReadGEDCOMLine()) != -1) {
            ASSERT_EQ(result, 1);
            // Changes only at level 1, so the deeper CONT and CONC lines keep the state of the
            // NOTE above them, while the next level 1 line with another tag ends it. CONT then
            // adds a line break before its value and CONC adds nothing: "ab" followed by CONC "cd"
            // gives "abcd", so blanks at a split must survive in the values.
            if (reader.GetLevel() == 1)
                inNote = reader.GetTagCode() == kTagNote;
            if (reader.GetTagCode() == kTagName)
                readName = reader.GetValue();
            else if (inNote && reader.GetTagCode() == kTagNote)
                readNote = reader.GetValue();
            else if (inNote && reader.GetTagCode() == kTagCont)
                readNote += QStringLiteral("\r\n") + reader.GetValue();
            else if (inNote && reader.GetTagCode() == kTagConc)
                readNote += reader.GetValue();
        }
        EXPECT_TRUE(reports.isEmpty()) << reports.join(u'|').toStdString();
        EXPECT_EQ(readName, name);
        EXPECT_EQ(readNote, note);

        // The reader has not been closed on the first file, so the second one gets its own path.
        const QString second = dir.filePath(QStringLiteral("second.ged"));
        // Comparing bytes also catches a set in which two byte sequences read as the same text,
        // which the comparisons above cannot see.
        EXPECT_EQ(WriteFile(second, sample, readName, readNote), bytes);
    }
}

// What no set can hold is replaced and counted; ANSEL takes its letters
// straight from Unicode, not through a narrower code page.
TEST(GEDCOMCharsetRoundTrip, AnselKeepsItsLettersAndCountsWhatItCannotHold)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ged"));
    CEncodedTextFile file;
    ASSERT_TRUE(file.Open(path, ExportFileFlags(kExportAnsel)));
    CGEDCOMLineWriter writer(&file);
    writer.WriteGEDCOMLine(1, u"NOTE", QStringLiteral("ł ř e\u0301\u0323 Москва 日"));
    // Six letters of "Москва" and one for "日". The letters with marks do not count, as ANSEL can
    // build them.
    EXPECT_EQ(file.UnmappableCount(), 7);
    file.Close();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // "ł" has its own code B1, while "ř" is split into the caron E9 and "r", mark first. For the
    // "e" with two marks the dot below (F2) precedes the acute (E2), although the input has them
    // the other way round: that is Unicode's canonical order.
    EXPECT_EQ(f.readAll(), QByteArray("1 NOTE \xB1 \xE9r \xF2\xE2" "e ?????? ?\r\n"));
}

TEST(GEDCOMCharsetRoundTrip, CodePagesCountWhatTheyCannotHold)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.ged"));
    CEncodedTextFile file;
    // Fixing the page keeps the count independent of the system's own: in 1250, for instance, "Ł"
    // would fit.
    file.SetCodePage(1252);
    ASSERT_TRUE(file.Open(path, ExportFileFlags(kExportAnsi)));
    CGEDCOMLineWriter writer(&file);
    writer.WriteGEDCOMLine(1, u"NOTE", QStringLiteral("é Ł 😀 x"));
    // "Ł" and the emoji count once each, although the emoji takes two UTF-16 units; "é" and "x"
    // exist in 1252.
    EXPECT_EQ(file.UnmappableCount(), 2);
}

} // namespace
