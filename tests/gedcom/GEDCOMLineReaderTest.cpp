/*
 * Feeds small GEDCOM texts to the line reader and checks what it holds after a read: level, xref,
 * tag, pointer, value and the reports sent to its log. ReadGEDCOMLine gives 1 for a line that was
 * read, 0 for one that was skipped and -1 at the end. The reader also remembers the tags at the
 * levels above and below the current line, which the tests on addresses, jumps and previous tags
 * rely on. Short texts are read from memory through CollectingReader, which gathers the reports;
 * the tests on blocks and huge lines write a real file and call Open and BeginPass before the
 * first read.
 */
#include <gtest/gtest.h>

#include "gedcom/GEDCOMTestSupport.h"
#include "gedcom/format/GEDCOMTags.h"
#include "foundation/StringLoader.h"
#include "gedcom/format/GEDCOMMessages.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

struct ReadCase
{
    const char* line;
    int result;
    int level;
    // The xref without its closing @, then split into prefix and number. Leading zeros go to the
    // prefix, so @I00012@ gives @I000 and 12. A letter after the digits, or ten digits, leaves an
    // empty prefix and the id 0, while @X@, which has no digits, is all prefix.
    const char* xref;
    const char* xrefPrefix;
    int xrefId;
    const char* tag;
    // 0 for a tag the reader does not know. Capitals matter, so home has 0. A long tag is cut to
    // 15 letters.
    int tagCode;
    // One space ends the tag and further ones belong to the value, but after a pointer the extra
    // spaces are dropped. Each @@ becomes one @, so a@@b@@@@c reads as a@b@@c. Spaces at the end
    // are kept.
    const char* value;
    // Split like the xref but less strictly: @F3x@ still gives @F and 3, where the xref @I12X@
    // gives no id. On CONT and CONC lines an @x@ is not a pointer and stays in the value.
    const char* pointer;
    const char* pointerPrefix;
    int pointerId;
    // Digits at the end of a tag are taken off it: _VALU12 gives the tag _VALU and the suffix 12.
    int suffix;
};

// The reading examples: values, xrefs and pointers.
const ReadCase kReadCases[] = {
    {"0 @I12@ INDI", 1, 0, "@I12", "@I", 12, "INDI", 91, "", "", "", 0, 0},
    {"0 @I12X@ INDI", 1, 0, "@I12X", "", 0, "INDI", 91, "", "", "", 0, 0},
    {"0 @I00012@ INDI", 1, 0, "@I00012", "@I000", 12, "INDI", 91, "", "", "", 0, 0},
    {"0 @X@ NOTE text", 1, 0, "@X", "@X", 0, "NOTE", 97, "text", "", "", 0, 0},
    {"0 @I1234567890@ INDI", 1, 0, "@I1234567890", "", 0, "INDI", 91, "", "", "", 0, 0},
    {"1 FAMC @F3@", 1, 1, "", "", 0, "FAMC", 81, "", "@F3", "@F", 3, 0},
    {"1 FAMC @F3x@", 1, 1, "", "", 0, "FAMC", 81, "", "@F3x", "@F", 3, 0},
    {"1 SOUR @S1@  page 4", 1, 1, "", "", 0, "SOUR", 116, "page 4", "@S1", "@S", 1, 0},
    {"1 NOTE @@ note", 1, 1, "", "", 0, "NOTE", 97, "@ note", "", "", 0, 0},
    {"1 NOTE a@@b@@@@c", 1, 1, "", "", 0, "NOTE", 97, "a@b@@c", "", "", 0, 0},
    {"2 CONT @x", 1, 2, "", "", 0, "CONT", 72, "@x", "", "", 0, 0},
    {"2 CONC @x@ y", 1, 2, "", "", 0, "CONC", 71, "@x@ y", "", "", 0, 0},
    {"1 NOTE  two", 1, 1, "", "", 0, "NOTE", 97, " two", "", "", 0, 0},
    {"1 NAME John /Smith/ ", 1, 1, "", "", 0, "NAME", 95, "John /Smith/ ", "", "", 0, 0},
    {"1 ABCDEFGHIJKLMNOPQRST value", 1, 1, "", "", 0, "ABCDEFGHIJKLMNO", 0, "value", "", "", 0, 0},
    {"3 _CODE2 [X]", 1, 3, "", "", 0, "_CODE", 149, "[X]", "", "", 0, 2},
    {"2 _VALU", 1, 2, "", "", 0, "_VALU", 261, "", "", "", 0, 0},
    {"2 _VALU12", 1, 2, "", "", 0, "_VALU", 261, "", "", "", 0, 12},
    {"1  NAME x", 1, 1, "", "", 0, "NAME", 95, "x", "", "", 0, 0},
    {"0 EOF", 1, 0, "", "", 0, "EOF", 287, "", "", "", 0, 0},
    {"1 home x", 1, 1, "", "", 0, "home", 0, "x", "", "", 0, 0},
    {"1 CHR", 1, 1, "", "", 0, "CHR", 13, "", "", "", 0, 0},
};

TEST(GEDCOMLineReader, ReadsTheFieldsOfALine)
{
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.line);
        // A level-0 line first, so that deeper lines are no level jumps.
        CollectingReader r(QByteArray("0 HEAD\r\n1 X\r\n2 Y\r\n") + c.line + "\r\n");
        ASSERT_EQ(r.ReadAll(3), 1);
        const CGEDCOMLineReader& rd = r.reader;
        EXPECT_EQ(r.reader.ReadGEDCOMLine(), c.result);
        EXPECT_EQ(rd.GetLineNumber(), 4);
        EXPECT_EQ(rd.GetLevel(), c.level);
        EXPECT_EQ(rd.GetXrefText(), QString::fromLatin1(c.xref));
        EXPECT_EQ(rd.GetXrefPrefix(), QString::fromLatin1(c.xrefPrefix));
        EXPECT_EQ(rd.GetXrefId(), c.xrefId);
        EXPECT_EQ(rd.GetTag().toString(), QString::fromLatin1(c.tag));
        EXPECT_EQ(rd.GetTagCode(), c.tagCode);
        EXPECT_EQ(rd.GetValue(), QString::fromLatin1(c.value));
        EXPECT_EQ(rd.GetPointerText(), QString::fromLatin1(c.pointer));
        EXPECT_EQ(rd.GetPointerPrefix(), QString::fromLatin1(c.pointerPrefix));
        EXPECT_EQ(rd.GetPointerId(), c.pointerId);
        EXPECT_EQ(rd.GetNumberSuffix(), c.suffix);
        EXPECT_TRUE(r.reports.isEmpty()) << r.reports.join(u'|').toStdString();
        // The end comes only here: the line "0 EOF" in the table is an ordinary line with a tag
        // code of its own.
        EXPECT_EQ(r.reader.ReadGEDCOMLine(), CGEDCOMLineReader::kEndOfFile);
    }
}

struct MalformedCase
{
    const char* line;
    int message; // 0: skipped without a report
};

// A level may have the values 0 to 99, so -1, 100 and a number too big for an int are errors. 20
// and 99 are readable but lie past the deepest level, 19, and are skipped in silence like blank
// lines.
const MalformedCase kMalformed[] = {
    {"X 0 HEAD", kMsgNoLevel},
    {"-1 NAME x", kMsgNoLevel},
    {"100 NAME x", kMsgNoLevel},
    {"99999999999 NAME x", kMsgNoLevel},
    {"1", kMsgNoTag},
    {"1 ", kMsgNoTag},
    {"1    ", kMsgNoTag},
    {"0 @I1@", kMsgNoTag},
    {"0 @I1@   ", kMsgNoTag},
    {"0 @I12 INDI", kMsgNoClosingAt},
    {"1 FAMC @F3", kMsgNoClosingAt},
    {"", 0},
    {"    ", 0},
    {"20 NOTE too deep", 0},
    {"99 NOTE too deep", 0},
};

TEST(GEDCOMLineReader, ReportsMalformedLinesWithTheirNumber)
{
    for (const MalformedCase& c : kMalformed) {
        SCOPED_TRACE(c.line);
        CollectingReader r(QByteArray("0 HEAD\r\n") + c.line + "\r\n1 SOUR x\r\n");
        ASSERT_EQ(r.reader.ReadGEDCOMLine(), 1);
        EXPECT_EQ(r.reader.ReadGEDCOMLine(), CGEDCOMLineReader::kSkipped);
        if (c.message == 0) {
            EXPECT_TRUE(r.reports.isEmpty());
            EXPECT_EQ(r.reader.GetErrorCount(), 0);
        } else {
            ASSERT_EQ(r.reports.size(), 1);
            EXPECT_EQ(r.reader.GetErrorCount(), 1);
            // The layout is a line break, the word for an error, its running number and the
            // message, then the line number right-aligned in 6 places and the line as it stands in
            // the file.
            const QString expected = QStringLiteral("\n%1 1. %2\n\t     2:  %3")
                                         .arg(ResString(kMsgErrorWord), ResString(c.message), QString::fromLatin1(c.line));
            EXPECT_EQ(r.reports.front(), expected);
            // An empty message would be missing from both sides of the comparison above and pass
            // unnoticed.
            EXPECT_FALSE(ResString(c.message).isEmpty());
        }
        // The next line reads as usual.
        EXPECT_EQ(r.reader.ReadGEDCOMLine(), 1);
        EXPECT_EQ(r.reader.GetTagCode(), kTagSour);
        EXPECT_EQ(r.reader.GetLineNumber(), 3);
    }
}

TEST(GEDCOMLineReader, ProblemLogOffCountsNothing)
{
    // A line without a level is an error otherwise. With the log off it is still skipped, but
    // neither reported nor counted.
    CollectingReader r("X\r\n");
    r.reader.SetProblemLogOff(true);
    EXPECT_EQ(r.reader.ReadGEDCOMLine(), 0);
    EXPECT_TRUE(r.reports.isEmpty());
    EXPECT_EQ(r.reader.GetErrorCount(), 0);
}

TEST(GEDCOMLineReader, RegroupsContactLinesUnderAnAddress)
{
    // The two contact lines after ADDR stand at level 1 in the file but are read at level 2, below
    // the address. NAME ends the run, so the last EMAIL keeps its level 1.
    CollectingReader r("0 @I1@ INDI\r\n1 ADDR 12 Main St\r\n1 EMAIL a@@b\r\n1 PHON 555\r\n1 NAME x\r\n1 EMAIL y\r\n");
    ASSERT_EQ(r.ReadAll(3), 1);
    EXPECT_EQ(r.reader.GetLevel(), 2);
    EXPECT_EQ(r.reader.GetTagCode(), kTagEmail);
    EXPECT_EQ(r.reader.GetTag().toString(), QStringLiteral("EMAIL"));
    EXPECT_EQ(r.reader.GetValue(), QStringLiteral("a@b"));
    EXPECT_EQ(r.reader.GetTagCodeAt(1), kTagAddr);
    EXPECT_EQ(r.reader.GetTagAt(1).toString(), QStringLiteral("ADDR"));
    // This is the level of the line just read, after the move, not the 1 it has in the file.
    EXPECT_EQ(r.reader.GetPreviousLevel(), 2);
    // A run of contact lines stays under the same address.
    ASSERT_EQ(r.reader.ReadGEDCOMLine(), 1);
    EXPECT_EQ(r.reader.GetLevel(), 2);
    EXPECT_EQ(r.reader.GetTagCode(), kTagPhon);
    EXPECT_EQ(r.reader.GetTagCodeAt(1), kTagAddr);
    // After another structure the contact line stays where it is.
    ASSERT_EQ(r.ReadAll(2), 1);
    EXPECT_EQ(r.reader.GetLevel(), 1);
    EXPECT_EQ(r.reader.GetTagCode(), kTagEmail);
    EXPECT_TRUE(r.reports.isEmpty());
}

TEST(GEDCOMLineReader, RegroupingRespectsTheAddressLevel)
{
    CollectingReader r("0 @I1@ INDI\r\n1 ADDR x\r\n1 PHON 5\r\n");
    // The ADDR here is at level 1 and not at the address level 2, so PHON stays where the file has
    // it.
    r.reader.SetAddressLevel(2);
    ASSERT_EQ(r.ReadAll(3), 1);
    EXPECT_EQ(r.reader.GetLevel(), 1);
    EXPECT_EQ(r.reader.GetTagCode(), kTagPhon);
}

QByteArray Ladder(int deepest)
{
    QByteArray bytes;
    // One line for each level, deepest + 1 lines in all. Each goes down by one step, so none of
    // them counts as a jump.
    for (int level = 0; level <= deepest; ++level)
        bytes += QByteArray::number(level) + " NOTE n" + QByteArray::number(level) + "\r\n";
    return bytes;
}

TEST(GEDCOMLineReader, NeverRegroupsPastTheDeepestLevel)
{
    // Below the ADDR at 19, PHON would land at level 20, which the reader does not take. It stays
    // at 19 and level 18 still holds the ladder's NOTE. The 21 lines are 19 of the ladder plus 2.
    CollectingReader r(Ladder(18) + "19 ADDR x\r\n19 PHON 5\r\n");
    ASSERT_EQ(r.ReadAll(21), 1);
    EXPECT_EQ(r.reader.GetLevel(), 19);
    EXPECT_EQ(r.reader.GetTagCode(), kTagPhon);
    EXPECT_EQ(r.reader.GetTagCodeAt(18), kTagNote);
    // One level higher the same pair is regrouped.
    CollectingReader s(Ladder(17) + "18 ADDR x\r\n18 PHON 5\r\n");
    ASSERT_EQ(s.ReadAll(20), 1);
    EXPECT_EQ(s.reader.GetLevel(), 19);
    EXPECT_EQ(s.reader.GetTagCodeAt(18), kTagAddr);
}

TEST(GEDCOMLineReader, DepthLimitSkipsDeeperLines)
{
    CollectingReader r("0 @I1@ INDI\r\n1 NAME x\r\n2 GIVN y\r\n0 @F1@ FAM\r\n1 HUSB @I1@\r\n");
    ASSERT_EQ(r.reader.ReadGEDCOMLine(), 1);
    // Set while the INDI line is current, the limit 0 skips what stands below it: NAME and GIVN
    // return 0 and are quoted in the log. The next line at level 0 is read and puts the limit back
    // to 19, so HUSB needs no further call.
    r.reader.SetDepthLimit(0);
    r.reader.SetLogSkippedLines(true);
    EXPECT_EQ(r.reader.ReadGEDCOMLine(), 0);
    EXPECT_EQ(r.reader.ReadGEDCOMLine(), 0);
    ASSERT_EQ(r.reports.size(), 2);
    EXPECT_EQ(r.reports.at(1), QStringLiteral("\t     3:  2 GIVN y"));
    EXPECT_EQ(r.reader.ReadGEDCOMLine(), 1);
    EXPECT_EQ(r.reader.GetXrefText(), QStringLiteral("@F1"));
    EXPECT_EQ(r.reader.GetDepthLimit(), 19);
    EXPECT_EQ(r.reader.ReadGEDCOMLine(), 1);
    EXPECT_EQ(r.reader.GetPointerText(), QStringLiteral("@I1"));
}

TEST(GEDCOMLineReader, LevelTwentyIsSkipped)
{
    CollectingReader r(Ladder(19) + "20 NOTE deep\r\n19 NOTE back\r\n");
    // The ladder ends at 19. The skipped line at 20 does not disturb the open levels, so the line
    // at 19 after it reads as usual.
    ASSERT_EQ(r.ReadAll(20), 1);
    EXPECT_EQ(r.reader.ReadGEDCOMLine(), 0);
    EXPECT_EQ(r.reader.ReadGEDCOMLine(), 1);
    EXPECT_EQ(r.reader.GetValue(), QStringLiteral("back"));
    EXPECT_TRUE(r.reports.isEmpty());
}

TEST(GEDCOMLineReader, ALevelJumpIsReportedAndClearsTheSkippedLevels)
{
    CollectingReader r("0 @I1@ INDI\r\n1 BIRT\r\n2 DATE 1900\r\n3 NOTE n\r\n1 DEAT\r\n4 NOTE x\r\n2 PLAC p\r\n");
    ASSERT_EQ(r.ReadAll(5), 1);
    // A closed level keeps its tag until something replaces it: DEAT is current, yet level 2 still
    // holds the DATE from below BIRT. The jump to level 4 must therefore empty levels 2 and 3, or
    // the NOTE would seem to stand under that DATE.
    EXPECT_EQ(r.reader.GetTagCodeAt(2), kTagFirstEvent + 76); // DATE
    EXPECT_TRUE(r.reports.isEmpty());
    ASSERT_EQ(r.reader.ReadGEDCOMLine(), 1);
    EXPECT_TRUE(r.reader.LevelJumped());
    EXPECT_EQ(r.reader.GetLevel(), 4);
    EXPECT_EQ(r.reader.GetTagCodeAt(1), 17); // DEAT stays
    for (int level : {2, 3}) {
        EXPECT_EQ(r.reader.GetTagCodeAt(level), 0);
        EXPECT_EQ(r.reader.GetPreviousTagCodeAt(level), 0);
        EXPECT_TRUE(r.reader.GetTagAt(level).isEmpty());
    }
    ASSERT_EQ(r.reports.size(), 1);
    EXPECT_TRUE(r.reports.front().contains(QStringLiteral("The line is 2 levels deeper than the structure it follows; the skipped levels are empty.")));
    EXPECT_EQ(r.reader.GetWarningCount(), 1);
    // Going from level 4 back to 2 is no jump; only steps down can be one.
    ASSERT_EQ(r.reader.ReadGEDCOMLine(), 1);
    EXPECT_FALSE(r.reader.LevelJumped());
}

// One level skipped is already a jump; a step of one is not.
TEST(GEDCOMLineReader, AJumpOfTwoLevelsIsReported)
{
    CollectingReader r("0 @I1@ INDI\r\n1 BIRT\r\n2 DATE 1900\r\n1 DEAT\r\n3 NOTE x\r\n");
    ASSERT_EQ(r.ReadAll(4), 1);
    EXPECT_FALSE(r.reader.LevelJumped());
    ASSERT_EQ(r.reader.ReadGEDCOMLine(), 1);
    EXPECT_TRUE(r.reader.LevelJumped());
    EXPECT_EQ(r.reader.GetTagCodeAt(2), 0);
    ASSERT_EQ(r.reports.size(), 1);
    EXPECT_TRUE(r.reports.front().contains(QStringLiteral("The line is 1 level deeper than the structure it follows; the skipped level is empty.")));
}

TEST(GEDCOMLineReader, PreviousTagCodesKeepWhatTheClosedLevelsHeld)
{
    CollectingReader r("0 @I1@ INDI\r\n1 BIRT\r\n2 DATE x\r\n1 DEAT\r\n");
    ASSERT_EQ(r.ReadAll(4), 1);
    // DEAT has taken BIRT's place at level 1, but the previous codes still tell what stood there
    // and below it, so the structure that has just closed can be recognised.
    EXPECT_EQ(r.reader.GetPreviousTagCodeAt(1), 7);  // BIRT
    EXPECT_EQ(r.reader.GetPreviousTagCodeAt(2), 77); // DATE
    EXPECT_EQ(r.reader.GetTagCodeAt(1), 17);
    EXPECT_EQ(r.reader.GetPreviousLevel(), 1);
}

TEST(GEDCOMLineReader, AnOverlongLineIsCutWithItsWarningNeverSplit)
{
    const QByteArray longValue(1500, 'a');
    CollectingReader r("0 HEAD\r\n1 NOTE " + longValue + "\r\n1 SOUR next\r\n");
    ASSERT_EQ(r.ReadAll(2), 1);
    EXPECT_EQ(r.reader.GetValue(), QString(993, u'a'));
    ASSERT_EQ(r.reports.size(), 1);
    EXPECT_TRUE(r.reports.front().contains(ResString(kMsgLineTooLong)));
    EXPECT_EQ(r.reader.GetWarningCount(), 1);
    ASSERT_EQ(r.reader.ReadGEDCOMLine(), 1);
    EXPECT_EQ(r.reader.GetLineNumber(), 3);
    EXPECT_EQ(r.reader.GetValue(), QStringLiteral("next"));
    EXPECT_EQ(r.reader.ReadGEDCOMLine(), -1);
}

TEST(GEDCOMLineReader, AnOverlongLineIsCutBetweenCharacters)
{
    QString value;
    // This makes 1200 characters in 3000 bytes, as é takes two bytes and € three. The cut must
    // count characters, and one inside a byte sequence would show up as U+FFFD.
    for (int i = 0; i < 600; ++i)
        value += QStringLiteral("é€");
    // The literal is split after the byte order mark because the 0 before HEAD would otherwise be
    // read as part of the last hex escape.
    CollectingReader r("\xEF\xBB\xBF" "0 HEAD\r\n1 NOTE " + value.toUtf8() + "\r\n1 SOUR next\r\n");
    ASSERT_EQ(r.ReadAll(2), 1);
    EXPECT_EQ(r.reader.GetValue(), value.left(993));
    EXPECT_FALSE(r.reader.GetValue().contains(QChar(0xFFFD)));
    ASSERT_EQ(r.reader.ReadGEDCOMLine(), 1);
    EXPECT_EQ(r.reader.GetValue(), QStringLiteral("next"));

    // ANSEL: the cut counts characters after decoding, each mark composed
    // with its letter.
    QByteArray ansel = "0 HEAD\r\n1 CHAR ANSEL\r\n1 NOTE ";
    // In ANSEL the mark comes before its letter, so each é is two bytes. Counting bytes would keep
    // about 496 letters instead of 993.
    for (int i = 0; i < 1200; ++i)
        ansel += "\xE2" "e";
    CollectingReader a(ansel + "\r\n");
    ASSERT_EQ(a.ReadAll(3), 1);
    const QString v = a.reader.GetValue();
    EXPECT_EQ(v.size(), 993);
    EXPECT_EQ(v.left(4), QStringLiteral("\u00E9\u00E9\u00E9\u00E9"));
}

TEST(GEDCOMLineReader, LineEndsOfEveryKindReadAlike)
{
    // The empty line is skipped but keeps its number, 5. If CR LF were taken as two ends, extra
    // empty lines would appear and shift the numbers after them.
    const QList<QByteArray> lines = {"0 HEAD", "1 CHAR ANSI", "0 @I1@ INDI", "1 NAME A /B/", "", "1 SEX M", "0 TRLR"};
    QList<QStringList> seen;
    for (const char* end : {"\r\n", "\n", "\r"}) {
        CollectingReader r(lines.join(end) + end);
        QStringList got;
        int result;
        while ((result = r.reader.ReadGEDCOMLine()) != -1)
            got << QStringLiteral("%1:%2:%3 %4 %5")
                       .arg(result)
                       .arg(r.reader.GetLineNumber())
                       .arg(r.reader.GetLevel())
                       .arg(r.reader.GetTag())
                       .arg(r.reader.GetValue());
        seen.append(got);
    }
    ASSERT_EQ(seen.at(0).size(), 7);
    EXPECT_EQ(seen.at(0).at(3), QStringLiteral("1:4:1 NAME A /B/"));
    EXPECT_EQ(seen.at(0).at(4).left(4), QStringLiteral("0:5:"));
    EXPECT_EQ(seen.at(0).at(6), QStringLiteral("1:7:0 TRLR "));
    EXPECT_EQ(seen.at(1), seen.at(0));
    EXPECT_EQ(seen.at(2), seen.at(0));
}

TEST(GEDCOMLineReader, Utf16InEitherOrderWithOrWithoutMark)
{
    // The name has letters outside Latin-1 and a character that takes two UTF-16 units. Without a
    // mark the reader has to find the byte order from the bytes themselves.
    const QString text = QStringLiteral("0 HEAD\r\n1 CHAR UNICODE\r\n0 @I1@ INDI\r\n1 NAME Zoë /Łęski/ 😀\r\n0 TRLR\r\n");
    for (bool bigEndian : {false, true}) {
        for (bool mark : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(bigEndian).arg(mark).toStdString());
            QByteArray bytes = Utf16Bytes(text, bigEndian);
            if (mark)
                bytes.prepend(bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE"));
            CollectingReader r(bytes);
            EXPECT_TRUE(r.reader.GetEncoding().utf16);
            EXPECT_EQ(r.reader.GetCharSet(), kCharSetUnicode);
            ASSERT_EQ(r.ReadAll(4), 1);
            EXPECT_EQ(r.reader.GetValue(), QStringLiteral("Zoë /Łęski/ 😀"));
            EXPECT_EQ(r.reader.GetRawLine(), QStringLiteral("1 NAME Zoë /Łęski/ 😀"));
            EXPECT_EQ(r.ReadAll(1), 1);
            EXPECT_EQ(r.reader.GetTagCode(), kTagTrlr);
        }
    }
}

// A file larger than the reader's blocks reads exactly as the same bytes
// held in memory: no line is lost or split where a block ends.
TEST(GEDCOMLineReader, BlockBoundariesSplitNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (bool utf16 : {false, true}) {
        QString text = QStringLiteral("0 HEAD\r\n1 CHAR UTF-8\r\n");
        int n = 0;
        // size() counts UTF-16 units, so the UTF-16 file has about 2.4 MB. The changing padding
        // and the three line ends in turn vary where lines fall, so that a block can end inside a
        // character or between CR and LF.
        while (text.size() < (utf16 ? 1200000 : 2500000)) {
            const char* ends[] = {"\r\n", "\n", "\r"};
            text += QStringLiteral("1 NOTE %1 ").arg(n) + QString(n % 37, u'x') + QStringLiteral("ü😀")
                + QLatin1String(ends[n % 3]);
            ++n;
        }
        const QByteArray bytes = utf16 ? QByteArray("\xFF\xFE") + Utf16Bytes(text, false) : text.toUtf8();
        const QString path = dir.filePath(QStringLiteral("big.ged"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();

        CGEDCOMLineReader fromFile;
        ASSERT_TRUE(fromFile.Open(path));
        fromFile.BeginPass(true);
        CollectingReader inMemory(bytes);
        int lines = 0;
        for (;;) {
            const int a = fromFile.ReadGEDCOMLine();
            const int b = inMemory.reader.ReadGEDCOMLine();
            ASSERT_EQ(a, b);
            if (a == -1)
                break;
            ASSERT_EQ(fromFile.GetLineNumber(), inMemory.reader.GetLineNumber());
            ASSERT_EQ(fromFile.GetValue(), inMemory.reader.GetValue());
            ++lines;
        }
        // These are the n notes and the two header lines. The byte count takes in the mark and the
        // line ends as well.
        EXPECT_EQ(lines, n + 2);
        EXPECT_EQ(fromFile.GetBytesRead(), bytes.size());
    }
}

TEST(GEDCOMLineReader, AHugeLineIsCutOnceAndReadingGoesOn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.ged"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0 HEAD\r\n1 NOTE ");
    f.write(QByteArray(3 * 1024 * 1024, 'z'));
    f.write("\r\n1 SOUR after\r\n");
    f.close();
    CGEDCOMLineReader reader;
    QStringList reports;
    // A report can quote the line it is about, so only its beginning is kept.
    reader.SetLogSink([&reports](const QString& t) { reports << t.left(200); });
    ASSERT_TRUE(reader.Open(path));
    reader.BeginPass(true);
    ASSERT_EQ(reader.ReadGEDCOMLine(), 1);
    ASSERT_EQ(reader.ReadGEDCOMLine(), 1);
    EXPECT_EQ(reader.GetValue(), QString(993, u'z'));
    ASSERT_EQ(reader.ReadGEDCOMLine(), 1);
    EXPECT_EQ(reader.GetLineNumber(), 3);
    EXPECT_EQ(reader.GetValue(), QStringLiteral("after"));
    EXPECT_EQ(reader.ReadGEDCOMLine(), -1);
    EXPECT_EQ(reports.size(), 1);
}

// A problem found when a structure closes is reported at the line before:
// that line's text is the one read, wherever its bytes were (a line at the
// end of a block of the file read before the next, a cut huge line, a line
// of an 8-bit set).
TEST(GEDCOMLineReader, ProblemsAtThePreviousLineQuoteItWholeAcrossBlocks)
{
    for (const QByteArray& charSet : {QByteArray("UTF-8"), QByteArray("ANSI")}) {
        SCOPED_TRACE(charSet.toStdString());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("blocks.ged"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0 HEAD\r\n1 CHAR " + charSet + "\r\n0 @I1@ INDI\r\n");
        // Lines of every length from 10 to 96 bytes, some with a letter
        // above 127, past three blocks; two huge lines among them.
        for (int i = 0; f.size() < 6 * 1024 * 1024 + 5000; ++i) {
            QByteArray line = "1 NOTE " + QByteArray::number(i) + ' ' + QByteArray(i % 87, char('a' + i % 26));
            if (i % 7 == 0)
                line += charSet == "ANSI" ? QByteArray("\xe9") : QByteArray("\xc3\xa9");
            if (i == 20000 || i == 20001)
                line += QByteArray(1536 * 1024, 'h');
            f.write(line + (i % 3 == 0 ? "\n" : "\r\n"));
        }
        f.write("0 TRLR\r\n");
        f.close();
        CGEDCOMLineReader reader;
        QString report;
        reader.SetLogSink([&report](const QString& t) { report = t; });
        ASSERT_TRUE(reader.Open(path));
        if (charSet == "ANSI")
            reader.SetCharSet(kCharSetAnsi);
        reader.BeginPass(true);
        QString previous;
        int lines = 0;
        int mismatches = 0;
        while (reader.ReadGEDCOMLine() != CGEDCOMLineReader::kEndOfFile) {
            if (!previous.isEmpty()) {
                // The switch is on for this one warning only. The sink keeps just the latest
                // report, so a warning about a cut line, made during the read, is replaced here
                // and not compared.
                reader.SetProblemsAtPreviousLine(true);
                reader.LogImportWarning(QStringLiteral("closing"));
                reader.SetProblemsAtPreviousLine(false);
                // previous is what GetRawLine gave for that line, so a huge line is expected in
                // its cut form. The report begins with the warning's own words, hence the
                // comparison with its end.
                const QString expected =
                    QStringLiteral("%1:  ").arg(reader.GetLineNumber() - 1, 6) + previous;
                // All mismatches are counted, but only the first three are printed.
                if (!report.endsWith(expected) && ++mismatches <= 3)
                    ADD_FAILURE() << "line " << reader.GetLineNumber() << ": " << report.right(80).toStdString();
            }
            previous = reader.GetRawLine();
            ++lines;
        }
        EXPECT_EQ(mismatches, 0);
        // Shows that reading went on well past the two huge lines, which are notes 20000 and
        // 20001.
        EXPECT_GT(lines, 40000);
        // The current line is quoted as it stands.
        reader.LogImportWarning(QStringLiteral("at end"));
        // After the end of the file the last line read still counts as the current one.
        EXPECT_TRUE(report.endsWith(QStringLiteral("0 TRLR"))) << report.toStdString();
    }
}

// A line without an xref or a pointer has none, whatever the line before had.
TEST(GEDCOMLineReader, XrefsAndPointersDoNotOutliveTheirLine)
{
    // FAMC has a pointer and no xref, NAME has neither, FAM has an xref and CHIL a pointer. A
    // field left over from the line before would show at the next step.
    CollectingReader r("0 @I1@ INDI\r\n1 FAMC @F2@\r\n1 NAME x\r\n0 @F2@ FAM\r\n1 CHIL @I1@\r\n");
    ASSERT_EQ(r.reader.ReadGEDCOMLine(), 1);
    EXPECT_EQ(r.reader.GetXrefText(), QStringLiteral("@I1"));
    EXPECT_EQ(r.reader.GetXrefPrefix(), QStringLiteral("@I"));
    ASSERT_EQ(r.reader.ReadGEDCOMLine(), 1);
    EXPECT_EQ(r.reader.GetXrefText(), QString());
    EXPECT_EQ(r.reader.GetXrefPrefix(), QString());
    EXPECT_EQ(r.reader.GetPointerText(), QStringLiteral("@F2"));
    EXPECT_EQ(r.reader.GetPointerPrefix(), QStringLiteral("@F"));
    ASSERT_EQ(r.reader.ReadGEDCOMLine(), 1);
    EXPECT_EQ(r.reader.GetPointerText(), QString());
    EXPECT_EQ(r.reader.GetPointerPrefix(), QString());
    EXPECT_EQ(r.reader.GetPointerId(), 0);
    EXPECT_EQ(r.reader.GetValue(), QStringLiteral("x"));
    ASSERT_EQ(r.reader.ReadGEDCOMLine(), 1);
    EXPECT_EQ(r.reader.GetXrefText(), QStringLiteral("@F2"));
    ASSERT_EQ(r.reader.ReadGEDCOMLine(), 1);
    EXPECT_EQ(r.reader.GetXrefText(), QString());
    EXPECT_EQ(r.reader.GetXrefId(), 0);
    EXPECT_EQ(r.reader.GetPointerText(), QStringLiteral("@I1"));
}

TEST(GEDCOMLineReader, AMissingFileIsAnError)
{
    CGEDCOMLineReader reader;
    QString error;
    EXPECT_FALSE(reader.Open(QStringLiteral("/nonexistent/x.ged"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("x.ged")));
    // With no file open a read gives the end at once, so a loop that reads until the end stops.
    EXPECT_EQ(reader.ReadGEDCOMLine(), -1);
}

} // namespace
