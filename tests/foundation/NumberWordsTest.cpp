/*
 * Checks how numbers turn into text: ordinals, cardinals and multiplicity words taken from
 * language tables, then Roman numerals, letter indexes, two-character order codes and indents. The
 * fixture writes two language files into a temporary directory, loads them and installs a
 * preferences object; tests then edit the language ids in that object and expect the next call to
 * follow. The plain Numbering tests need no tables or preferences. The formatters write into a
 * string passed by reference, and some checks preset it to "junk" to show that old content is
 * replaced.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "foundation/NumberWords.h"
#include "foundation/QStringPrinter.h"
#include "foundation/StringLoader.h"
#include "prefs/OptionsDoc.h"

namespace {

// Loads the shipped English number words as the user-interface table and a
// small German table as the output table; the preferences say English for
// both unless a test changes them.
class NumberWords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QFile fragment(QStringLiteral(TAMRIX_SOURCE_DIR "/resources/lang/ENU/310-markup.txt"));
        ASSERT_TRUE(fragment.open(QIODevice::ReadOnly));
        ASSERT_TRUE(LoadUiLanguageFile(write("TamrixENU.txt", "TamrixENU 1.0\n" + fragment.readAll())));
        // Only five words are supplied, and the gaps matter: there is no ordinal for 5, which the
        // fallback to digits relies on.
        ASSERT_TRUE(LoadOutputLanguageFile(write("TamrixDEU.txt",
            "TamrixDEU 1.0\n1968=erste\n2740=zweite\n2766=eins\n2767=zwei\n2785=zwanzig\n")));
        m_options.Language = 1033;
        m_options.LanguageOutput = 1033;
        SetOptionsDoc(&m_options);
    }

    void TearDown() override
    {
        // The preferences object is a member and dies with the fixture, so its pointer is
        // withdrawn first. The loaded tables are not members and would outlast the test.
        SetOptionsDoc(nullptr);
        UnloadOutputLanguageFile();
        UnloadUiLanguageFile();
    }

    QString write(const char* name, const QByteArray& content)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and would
        // not compile in a function returning QString.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QTemporaryDir m_dir;
    COptionsDoc m_options;
};

TEST_F(NumberWords, OrdinalsInDigitsAndWords)
{
    struct Case { int number; unsigned options; const char* expected; };
    const Case cases[] = {
        {1, 0, "1st "}, {2, 0, "2nd "}, {3, 0, "3rd "}, {4, 0, "4th "},
        {11, 0, "11th "}, {12, 0, "12th "}, {13, 0, "13th "}, {21, 0, "21st "},
        {102, 0, "102nd "}, {111, 0, "111th "}, {0, 0, "0th "}, {-1, 0, "-1th "},
        {1, kNumberAsWords, "first "}, {12, kNumberAsWords, "twelfth "},
        {20, kNumberAsWords, "twentieth "}, {21, kNumberAsWords, "twenty-first "},
        {99, kNumberAsWords, "ninety-ninth "},
        {100, kNumberAsWords, "100th "}, {0, kNumberAsWords, "0th "},
    };
    for (const Case& c : cases) {
        QString out = QStringLiteral("junk");
        EXPECT_EQ(FormatOrdinal(c.number, out, c.options), QString::fromUtf8(c.expected)) << c.number;
    }
}

TEST_F(NumberWords, LanguagesOtherThanEnglishAlwaysGetWords)
{
    QString out;
    m_options.LanguageOutput = 1031;  // German output, English interface
    EXPECT_EQ(FormatOrdinal(1, out, kNumberOutputLanguage), QStringLiteral("erste "));
    // 22 is split into 20 and 2: the cardinal 2785, a hyphen, then the ordinal 2740.
    EXPECT_EQ(FormatOrdinal(22, out, kNumberOutputLanguage), QStringLiteral("zwanzig-zweite "));
    EXPECT_EQ(FormatOrdinal(1, out), QStringLiteral("1st "));
    // A word the table lacks falls back to digits rather than a bare blank.
    EXPECT_EQ(FormatOrdinal(5, out, kNumberOutputLanguage), QStringLiteral("5th "));

    m_options.Language = 1031;
    EXPECT_EQ(FormatOrdinal(2, out), QStringLiteral("second "));  // words from the interface table
}

TEST_F(NumberWords, CardinalsAndMultiplicity)
{
    struct Case { int number; unsigned options; const char* expected; };
    // Words cover 1 to 99 in these cases; 0 and 100 come back as digits even when words are asked
    // for.
    const Case cases[] = {
        {1, kNumberAsWords, "one "}, {19, kNumberAsWords, "nineteen "},
        {40, kNumberAsWords, "forty "}, {42, kNumberAsWords, "forty-two "},
        {42, 0, "42 "}, {100, kNumberAsWords, "100 "}, {0, kNumberAsWords, "0 "},
        {2, kNumberAsWords | kNumberOutputLanguage, "zwei "},
    };
    for (const Case& c : cases) {
        QString out;
        EXPECT_EQ(FormatNumberWords(c.number, out, c.options), QString::fromUtf8(c.expected)) << c.number;
    }

    struct Times { int count; const char* expected; };
    const Times times[] = {
        {0, ""}, {1, ""}, {2, "twice "}, {3, "three times "}, {4, "four times "},
        {5, "(5) "}, {8, "eight times "}, {9, "(9) "},
    };
    for (const Times& t : times) {
        QString out = QStringLiteral("junk");
        EXPECT_EQ(FormatTimesWord(out, t.count), QString::fromUtf8(t.expected)) << t.count;
    }
}

TEST(Numbering, RomanNumerals)
{
    struct Case { int number; unsigned options; const char* expected; };
    // Only the part below 4000 is written, so 4321 gives the numeral for 321 and 4000 gives
    // nothing. Padding is not to a fixed length: iii and iv both get two blanks.
    const Case cases[] = {
        {1984, 0, "mcmlxxxiv"}, {4000, 0, ""}, {4321, 0, "cccxxi"}, {3999, 0, "mmmcmxcix"},
        {14, 0, "xiv"}, {0, 0, ""}, {-5, 0, ""},
        {1, kRomanPadded, "    i"}, {3, kRomanPadded, "  iii"}, {4, kRomanPadded, "  iv"},
        {50, kRomanPadded, "    l"}, {8, kRomanPadded, "viii"}, {38, kRomanPadded, "xxxviii"},
    };
    for (const Case& c : cases) {
        QString out;
        EXPECT_EQ(FormatRoman(out, c.number, c.options), QString::fromUtf8(c.expected)) << c.number;
    }
}

TEST(Numbering, AlphabeticIndexes)
{
    struct Case { int number; const char* expected; };
    // Letters count from 1 with no zero digit: 702 is 26 * 26 + 26, hence ZZ, and 703 needs a
    // third letter.
    const Case cases[] = {
        {1, "A"}, {2, "B"}, {26, "Z"}, {27, "AA"}, {28, "AB"}, {52, "AZ"}, {53, "BA"},
        {702, "ZZ"}, {703, "AAA"}, {0, ""}, {-3, ""},
    };
    for (const Case& c : cases) {
        QString out;
        EXPECT_EQ(FormatAlphaIndex(out, c.number), QString::fromUtf8(c.expected)) << c.number;
    }
}

TEST(Numbering, OrderCodesSortLikeTheirIndexes)
{
    struct Case { int index; const char* expected; };
    // Below 36 the code is a blank and one base-36 digit. From 36 on, the index less 36 is written
    // in two digits: 396 - 36 = 360 = 10 * 36 + 0, hence A0. Indexes above 1331 stay at ZZ.
    const Case cases[] = {
        {0, " 0"}, {9, " 9"}, {10, " A"}, {35, " Z"}, {36, "00"}, {37, "01"},
        {395, "9Z"}, {396, "A0"}, {1330, "ZY"}, {1331, "ZZ"}, {5000, "ZZ"},
    };
    for (const Case& c : cases) {
        QString out;
        EXPECT_EQ(FormatOrderCode(out, c.index), QString::fromUtf8(c.expected)) << c.index;
    }
    QString previous, current;
    // Stops at 1330 because later indexes share ZZ. The order holds since a blank sorts before
    // digits and digits before capitals.
    for (int i = 0; i < 1331; ++i) {
        FormatOrderCode(current, i);
        if (i > 0) {
            ASSERT_LT(previous, current) << i;
        }
        previous = current;
    }
}

TEST(Numbering, Indents)
{
    QString out;
    // The width is the product of both numbers without its sign, and at least one blank.
    EXPECT_EQ(MakeIndent(out, 3, 2), QString(6, u' '));
    EXPECT_EQ(MakeIndent(out, 0, 4), QStringLiteral(" "));
    EXPECT_EQ(MakeIndent(out, -2, 3), QString(6, u' '));
}

} // namespace
