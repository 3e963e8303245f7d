#pragma once

#include <QString>

// Numbers written for generated text, charts and lists: ordinals and cardinals
// as words (from the string tables, so every language supplies its own) or as
// digits, multiplicity words, lower-case Roman numerals, letter indexes and
// ordering codes.

// Option bits of FormatOrdinal and FormatNumberWords.
enum : unsigned {
    kNumberAsWords = 0x1,         // words rather than digits
    kNumberOutputLanguage = 0x2,  // the words (and the English test) of the output language
};

// "21st ", "2nd ", "11th " ... or, with kNumberAsWords or whenever the
// language in question is not English, "twenty-first " for 1 to 99. Numbers
// ending in 11, 12 and 13 take "th". A word missing from the string table
// gives the digit form.
QString& FormatOrdinal(int number, QString& out, unsigned options = 0);

// "%d " or, with kNumberAsWords, "twenty-one " for 1 to 99.
QString& FormatNumberWords(int number, QString& out, unsigned options = 0);

// The multiplicity word plus a blank for 2, 3, 4 and 8 ("twice "), "(%d) "
// for other counts above 4, empty below 2.
QString& FormatTimesWord(QString& out, int count);

// Option bit of FormatRoman: right-align in five units ("i" and "l" one unit,
// other letters two) with leading blanks.
enum : unsigned { kRomanPadded = 0x1 };

// Lower-case Roman numeral ("mcmlxxxiv"); 4000 and more give nothing for the
// thousands.
QString& FormatRoman(QString& out, int number, unsigned options = 0);

// Bijective base 26: 1 "A", 26 "Z", 27 "AA", 703 "AAA"; 0 or less gives "".
QString& FormatAlphaIndex(QString& out, int number);

// Two characters that sort as text in the order of the index: 0 " 0", 35 " Z",
// 36 "00" ... 1330 "ZY"; 1331 and more "ZZ".
QString& FormatOrderCode(QString& out, int index);

// |count * width| blanks, at least one.
QString& MakeIndent(QString& out, int count, int width);
