// Stored rich text as an export writes it: accented letters kept as Unicode
// escapes come out as the letters, with or without the rich-text reader.
#include "foundation/RichText.h"
#include "gedcom/export/GEDCOMExportDates.h"
#include "gedcom/export/GEDCOMExporter.h"

#include <gtest/gtest.h>

#include "foundation/EncodedTextFile.h"

#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <functional>

namespace {

struct PlainTextCase
{
    const char* stored;
    const char16_t* plain;
};

const PlainTextCase kPlainTextCases[] = {
    {"plain words", u"plain words"},
    {"caf\\u233\\'e9 au lait", u"caf\u00E9 au lait"},
    {"p\\u232\\'e8res et m\\u232\\'e8res", u"p\u00E8res et m\u00E8res"},
    {"\\u8220?Nan\\u8221?", u"\u201CNan\u201D"},
    // The blank after the number ends the escape; the character after it
    // is the replacement.
    {"a\\u233 ?b", u"a\u00E9b"},
    {"a\\u233 \\'e9b", u"a\u00E9b"},
    {"\\u321\\'a3ukasz", u"\u0141ukasz"},
    // A number above 32767 is written negative.
    {"\\u-1280?x", u"\uFB00x"},
    {"one\\par two\\line three\\u233?", u"one\r\ntwo\r\nthree\u00E9"},
    // Trailing blanks and breaks go.
    {"end\\u233? \\par ", u"end\u00E9"},
    {"a\\u233?\\b b\\b0 c", u"a\u00E9bc"},
    // An escape at the very end has nothing to replace.
    {"a\\u233", u"a\u00E9"},
    {"\\u8212\\'97 dash", u"\u2014 dash"},
    // A symbol font's code shows the letter the escape falls back to.
    {"\\u-3913?x", u"?x"},
};

TEST(GedcomExportPlainText, UnicodeEscapesBecomeTheirLetters)
{
    for (const PlainTextCase& c : kPlainTextCases) {
        EXPECT_EQ(CGEDCOMExporter::PlainText(QString::fromLatin1(c.stored)), QString::fromUtf16(c.plain)) << c.stored;
    }
}

// What the rich-text reader gives for a stored text without braces or
// escaped characters, as the export writes it.
QString ReaderPlainText(const QString& stored)
{
    QString text = stored;
    RtfToPlain(text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

TEST(GedcomExportPlainText, EscapedTextReadsAsTheRichTextReaderReadsIt)
{
    // Pieces of stored text, joined at random: escapes with every kind of
    // replacement, marks the quick reading knows and marks it leaves to the
    // reader, at the start, the middle and the end of a text.
    const char* const pieces[] = {"a", " ", "  ", "Z", "\xC3\xA9", "?", "'", "\\u233\\'e9", "\\u233?", "\\u233 ?",
        "\\u233 \\'e9", "\\u233", "\\u233 ", "\\u-3913?", "\\u-1280?", "\\u65?", "\\u0?", "\\u10?", "\\u1234567?", "\\u55357?",
        "\\u8364\\'80", "\\par ", "\\line ", "\\par", "\\b ", "\\b0 ", "\\'e9", "\\uc0 ", "\\ul ", "\\u233\\par ",
        "\\u233\\u234?", "\\", "\\\\", "\\~", "\\u", "\\u-", "\\u233\\'e", "\\u233\\'zz", "\t", "\xE2\x80\x9C"};
    QRandomGenerator random(122);
    for (int round = 0; round < 4000; ++round) {
        QString stored;
        const int count = 1 + int(random.bounded(7));
        for (int i = 0; i < count; ++i)
            stored += QString::fromUtf8(pieces[random.bounded(int(std::size(pieces)))]);
        // Text without an escape takes a way of its own.
        if (!stored.contains(QLatin1String("\\u")))
            continue;
        EXPECT_EQ(CGEDCOMExporter::PlainText(stored), ReaderPlainText(stored)) << qPrintable(stored);
    }
}

// An ANSEL file written in one piece of many lines: lines of ASCII alone
// and lines with letters ANSEL writes as a mark before the letter, composed
// or decomposed in the text, side by side.
TEST(GedcomExportAnsel, LinesOfOnePieceKeepTheirMarks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("marks.ged"));
    {
        CEncodedTextFile file;
        ASSERT_TRUE(file.Open(path, CEncodedTextFile::modeCreate | CEncodedTextFile::modeWrite
                | CEncodedTextFile::typeBinary | CEncodedTextFile::encodingAnsel));
        ASSERT_TRUE(file.WriteString(QString::fromUtf16(u"0 HEAD\r\n1 NAME Zo\u00EB /Caf\u00E9/\r\n"
                                                        u"2 NOTE plain\r\n3 CONT Angstro\u0308m \u0141\u00F3d\u017A\r\n"
                                                        u"0 TRLR\r\n")));
        file.Close();
    }
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("0 HEAD\r\n1 NAME Zo\xE8" "e /Caf\xE2" "e/\r\n2 NOTE plain\r\n"
                                            "3 CONT Angstr\xE8o" "m \xA1\xE2o" "d\xE2z\r\n0 TRLR\r\n"));
}

// The writer takes the letters below the combining marks one by one: each
// is its own composed form and none composes with a letter before it.
TEST(GedcomExportAnsel, LettersBelowTheCombiningMarksAreComposedAlready)
{
    for (char16_t c = 0x80; c < 0x300; ++c) {
        for (const char16_t before : {u'a', u'e', u'o', u'u', u'A', u'O', u'z', u' ', char16_t(0xE9)}) {
            const QString pair = QString(QChar(before)) + QChar(c);
            EXPECT_EQ(pair.normalized(QString::NormalizationForm_C), pair) << int(c);
        }
    }
}

// Which DATE values the grammar has: the plain day, month and year most
// dates are, and the near misses beside them.
TEST(GedcomExportDates, PlainDatesAndTheirNearMissesAreToldApart)
{
    const std::pair<const char*, bool> values[] = {
        {"17 JUN 1655", true},
        {"1 JAN 1", true},
        {"07 DEC 1900", true},
        {"31 MAR 2020", true},
        {"JUN 1655", true},
        {"1655", true},
        {"9999", true},
        {"1713/14", true},
        {"5 MAR 1700/01", true},
        {"32 JUN 1655", false},
        {"0 JUN 1655", false},
        {"123 JUN 1655", false},
        {"17 JUNE 1655", false},
        {"17 Jun 1655", false},
        {"17 XYZ 1655", false},
        {"17  JUN 1655", false},
        {"17 JUN 1655 ", false},
        {" 17 JUN 1655", false},
        {"17 JUN 12345", false},
        {"17 JUN 0", false},
        {"JUN 0", false},
        {"0", false},
        {"12345", false},
        {"17 JUN", false},
        {"JUN", false},
        {"17", true},
        {"17 1655", false},
        {"1655 JUN", false},
        {"17 JUN 16a5", false},
    };
    for (const auto& [value, valid] : values)
        EXPECT_EQ(IsGedcomDateValue(QString::fromLatin1(value)), valid) << value;
}

} // namespace

// The exact days an export makes without the date formatter: each is the
// formatter's own value, and every other sort date is left to it.
TEST(GedcomExportDates, ExactDaysMadeDirectlyAreTheFormattersValues)
{
    const auto formatter = [](int sortDate) { return CGEDCOMExporter::GedcomDateValue(sortDate, QString()); };
    CGedcomDayValues days;
    // Nothing is made before the formatter has been looked at.
    EXPECT_TRUE(days.Value(165506172).isEmpty());
    ASSERT_TRUE(days.Probe(formatter));
    EXPECT_EQ(days.Value(165506172), QStringLiteral("17 JUN 1655"));
    EXPECT_EQ(days.Value(190012072), QStringLiteral("7 DEC 1900"));
    const std::pair<int, int> years[] = {{1, 130}, {990, 1010}, {1580, 1760}, {1890, 2100}, {9990, 9999}};
    int made = 0;
    for (const auto& [from, to] : years) {
        for (int year = from; year <= to; ++year) {
            for (int month = 1; month <= 12; ++month) {
                for (int day = 0; day <= 31; ++day) {
                    const int sortDate = year * 100000 + month * 1000 + day * 10 + 2;
                    const QString direct = days.Value(sortDate);
                    if (year >= 100 && day >= 1 && QDate::isValid(year, month, day)) {
                        ASSERT_EQ(direct, formatter(sortDate)) << sortDate;
                        ++made;
                    } else {
                        ASSERT_TRUE(direct.isEmpty()) << sortDate;
                    }
                }
            }
        }
    }
    EXPECT_GT(made, 150000);
    // Other qualifiers, a month or a day unknown, dates before Christ and
    // no date at all are the formatter's.
    for (const int sortDate : {165506170, 165506175, 165506179, 165506176, 165500002, 165599992, 165506000,
             -165506172, 0, 2147483647})
        EXPECT_TRUE(days.Value(sortDate).isEmpty()) << sortDate;
}

// A formatter that writes some day otherwise (another month word, a day
// with its leading zero) leaves every day to it.
TEST(GedcomExportDates, AFormatterWritingDaysOtherwiseIsLeftToDoIt)
{
    const auto formatter = [](int sortDate) { return CGEDCOMExporter::GedcomDateValue(sortDate, QString()); };
    const std::function<QString(int)> others[] = {
        [&](int sortDate) { return formatter(sortDate).replace(QLatin1String("JUN"), QLatin1String("JUNE")); },
        [&](int sortDate) {
            const QString value = formatter(sortDate);
            return sortDate % 1000 / 10 < 10 ? u'0' + value : value;
        },
        [&](int sortDate) { return sortDate / 100000 == 1752 ? u'(' + formatter(sortDate) + u')' : formatter(sortDate); },
    };
    for (const auto& other : others) {
        CGedcomDayValues days;
        EXPECT_FALSE(days.Probe(other));
        EXPECT_TRUE(days.Value(165506172).isEmpty());
        EXPECT_TRUE(days.Value(175209032).isEmpty());
    }
}
