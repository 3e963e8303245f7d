#include <gtest/gtest.h>

#include "gedcom/format/GEDCOMLineReader.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

namespace {

// A file with every kind of line the reader treats on its own: blank,
// malformed, NUL bytes, a level jump, contact lines under an address,
// number-suffixed tags, 8-bit letters, lines too long and a line too long
// for the buffer (cut inside a two-byte letter), past several blocks.
QByteArray MixedFile(const QByteArray& charSet)
{
    QByteArray bytes = "0 HEAD\r\n1 CHAR " + charSet + "\r\n";
    const QByteArray letter = charSet == "UTF-8" ? QByteArray("\xc3\xa9") : QByteArray("\xe9");
    for (int i = 0; bytes.size() < 6 * 1024 * 1024 + 777; ++i) {
        QByteArray line;
        switch (i % 17) {
        case 0: line = "0 @I" + QByteArray::number(i) + "@ INDI"; break;
        case 1: line = "1 NAME Jo" + letter + " /S" + QByteArray::number(i) + "/"; break;
        case 2: line = ""; break;
        case 3: line = "x no level"; break;
        case 4: line = "1 ADDR street " + QByteArray::number(i); break;
        case 5: line = "1 PHON 555"; break;
        case 6: line = "3 NOTE jumped"; break;
        case 7: line = "1 NOTE nul" + QByteArray(2, '\0') + "here"; break;
        case 8: line = "2 _VALU" + QByteArray::number(i % 50) + " v"; break;
        case 9: line = "1 FAMC @F" + QByteArray::number(i) + "@"; break;
        case 10: line = "1 SOUR @S1"; break;
        case 11: line = "2"; break;
        case 12: line = "1 NOTE " + QByteArray(1200 + i % 7, 'n') + letter; break;
        case 13: line = "1 NOTE a@@b"; break;
        case 14: line = "   "; break;
        case 15: line = "1 EMAIL x@y"; break;
        default: line = "2 CONT @x"; break;
        }
        if (i == 4000) // cut where a two-byte letter starts one byte short of the limit
            line = "1 NOTE " + QByteArray((1 << 18) - 8, 'h') + letter + QByteArray(2600 * 1024, 'k');
        bytes += line + (i % 3 == 0 ? "\n" : (i % 3 == 1 ? "\r\n" : "\r"));
    }
    return bytes + "0 TRLR\r\n";
}

// Everything a reader says of each line and every report, one text per
// line, up to the end and past it.
struct Transcript
{
    QStringList lines;
    QStringList reports;
};

Transcript Read(const QString& path, bool onThread, int batchLines, int switchTo = -1, int depthAt = -1)
{
    Transcript out;
    CGEDCOMLineReader reader;
    reader.SetLogSink([&out](const QString& t) { out.reports << t; });
    reader.SetReadAhead(onThread, batchLines);
    EXPECT_TRUE(reader.Open(path));
    reader.BeginPass(true);
    reader.SetAddressLevel(1);
    for (int n = 0;; ++n) {
        if (n == 1 && switchTo >= 0) {
            // Let the reading thread run ahead in the set from the header.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            reader.SetCharSet(switchTo);
        }
        if (depthAt >= 0 && n % depthAt == 0) {
            reader.SetLogSkippedLines(true);
            reader.SetDepthLimit(1);
        }
        const int result = reader.ReadGEDCOMLine();
        reader.SetProblemsAtPreviousLine(n % 5 == 0);
        if (n % 11 == 0)
            reader.LogImportWarning(QStringLiteral("probe"));
        reader.SetProblemsAtPreviousLine(false);
        QString text = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                           .arg(result)
                           .arg(reader.GetLineNumber())
                           .arg(reader.GetLevel())
                           .arg(reader.GetTag().toString())
                           .arg(reader.GetTagCode())
                           .arg(reader.GetValue().left(40))
                           .arg(reader.GetXrefText() + u'/' + reader.GetXrefPrefix() + u'/'
                               + QString::number(reader.GetXrefId()))
                           .arg(reader.GetPointerText() + u'/' + reader.GetPointerPrefix() + u'/'
                               + QString::number(reader.GetPointerId()) + u'/'
                               + QString::number(reader.GetNumberSuffix()))
                           .arg(reader.GetBytesRead());
        text += u'|' + reader.GetTagAt(reader.GetLevel() - 1).toString() + u'|'
            + QString::number(reader.GetRawLine().size()) + u'|' + reader.GetRawLine().right(12);
        out.lines << text;
        if (result == CGEDCOMLineReader::kEndOfFile)
            break;
    }
    // Past the end the last line stays the current one.
    reader.LogImportWarning(QStringLiteral("after the end"));
    out.lines << QString::number(reader.ReadGEDCOMLine()) + reader.GetRawLine();
    reader.LogImportError(QStringLiteral("after the end, again"));
    return out;
}

struct AheadCase
{
    const char* charSet;
    int switchTo;
    int depthAt;
    int cutChars; // what is kept of the line too long for the buffer
};

// Lines read ahead on a second thread, in batches of one line, a few lines
// or the usual number, read exactly as on the caller's thread: fields,
// numbers, positions, raw texts and reports, also when the set changes
// after the first line and when lines are skipped below a depth limit.
TEST(GEDCOMReadAhead, ReadsTheSameOnEitherThreadInAnyBatchSize)
{
    const AheadCase cases[] = {
        // UTF-8 cuts before the two-byte letter; ANSI keeps its one byte,
        // or the first byte of the UTF-8 letter as a letter of its own.
        {"UTF-8", -1, -1, (1 << 18) - 1},
        {"ANSI", -1, 7, 1 << 18},
        {"UTF-8", kCharSetAnsi, -1, 1 << 18},
        {"ANSI", kCharSetUtf8, 5, 1 << 18},
    };
    for (const AheadCase& c : cases) {
        SCOPED_TRACE(std::string(c.charSet) + " to " + std::to_string(c.switchTo));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mixed.ged"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(MixedFile(c.charSet));
        f.close();
        const Transcript plain = Read(path, false, CGEDCOMLineReader::kBatchLines, c.switchTo, c.depthAt);
        ASSERT_GT(plain.lines.size(), 30000);
        ASSERT_GT(plain.reports.size(), 3000);
        // Positions are the file's bytes read when the line was: one block
        // at first, all of them at the end.
        EXPECT_EQ(plain.lines.front().section(u'|', 8, 8), QString::number(1 << 20));
        const QString atEnd = plain.lines[plain.lines.size() - 2];
        EXPECT_EQ(atEnd.section(u'|', 0, 0), QStringLiteral("-1"));
        EXPECT_EQ(atEnd.section(u'|', 8, 8), QString::number(f.size()));
        qint64 position = 0;
        int steps = 0;
        for (const QString& line : plain.lines.mid(0, plain.lines.size() - 1)) {
            const qint64 read = line.section(u'|', 8, 8).toLongLong();
            EXPECT_GE(read, position);
            steps += read > position ? 1 : 0;
            position = read;
        }
        // A block at a time: one before the long line, three with it, more after.
        EXPECT_GE(steps, 4);
        // A line without its closing '@' keeps nothing of the pointer and
        // value of the line before.
        int unclosed = 0;
        for (const QString& line : plain.lines) {
            if (line.endsWith(QStringLiteral("|1 SOUR @S1"))) {
                ++unclosed;
                EXPECT_EQ(line.section(u'|', 5, 7), QStringLiteral("|//0|//0/0")) << line.toStdString();
            }
        }
        EXPECT_GT(unclosed, 1000);
        int cut = 0;
        for (const QString& line : plain.lines) {
            if (line.section(u'|', 10, 10).toInt() > 100000) {
                ++cut;
                EXPECT_EQ(line.section(u'|', 10, 10).toInt(), c.cutChars);
            }
        }
        EXPECT_EQ(cut, 1);
        for (const int batch : {1, 3, int(CGEDCOMLineReader::kBatchLines)}) {
            for (const bool onThread : {true, false}) {
                SCOPED_TRACE(std::to_string(batch) + (onThread ? " on a thread" : " here"));
                const Transcript ahead = Read(path, onThread, batch, c.switchTo, c.depthAt);
                ASSERT_EQ(ahead.lines.size(), plain.lines.size());
                int differ = 0;
                for (qsizetype i = 0; i < plain.lines.size() && differ < 3; ++i) {
                    if (ahead.lines[i] != plain.lines[i]) {
                        ++differ;
                        ADD_FAILURE() << "line " << i << ": " << ahead.lines[i].left(160).toStdString() << " | "
                                      << plain.lines[i].left(160).toStdString();
                    }
                }
                EXPECT_EQ(ahead.reports, plain.reports);
            }
        }
    }
}

// The set a file's lines are split in follows the header and the reader's
// choice: an 8-bit letter read as ANSI, or as UTF-8 after a switch.
TEST(GEDCOMReadAhead, ASwitchOfSetReachesLinesAlreadyReadAhead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ansi.ged"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0 HEAD\r\n1 CHAR ANSI\r\n");
    for (int i = 0; i < 5000; ++i)
        f.write("1 NOTE caf\xc3\xa9\r\n");
    f.close();
    for (const bool onThread : {true, false}) {
        CGEDCOMLineReader reader;
        reader.SetReadAhead(onThread, 2);
        ASSERT_TRUE(reader.Open(path));
        reader.BeginPass(true);
        ASSERT_EQ(reader.ReadGEDCOMLine(), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(reader.ReadGEDCOMLine(), 1);
        EXPECT_EQ(reader.GetValue(), QStringLiteral("ANSI"));
        ASSERT_EQ(reader.ReadGEDCOMLine(), 1);
        EXPECT_EQ(reader.GetValue(), QStringLiteral("caf\u00c3\u00a9"));
        reader.SetCharSet(kCharSetUtf8);
        int lines = 0;
        while (reader.ReadGEDCOMLine() == 1) {
            ++lines;
            if (reader.GetValue() != QStringLiteral("caf\u00e9")) {
                ADD_FAILURE() << "line " << reader.GetLineNumber() << ": " << reader.GetValue().toStdString();
                break;
            }
        }
        EXPECT_EQ(lines, 4999);
        EXPECT_EQ(reader.GetLineNumber(), 5002);
    }
}

// Stopping in the middle of a file (a cancelled import) ends the reading
// thread whether it waits for room or reads, and the file reads again from
// its start.
TEST(GEDCOMReadAhead, ClosingMidwayStopsTheReadingAndOpensAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.ged"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(MixedFile("UTF-8"));
    f.close();
    CGEDCOMLineReader reader;
    reader.SetProblemLogOff(true);
    for (const int stopAfter : {0, 1, 2, 700, 30000}) {
        SCOPED_TRACE(stopAfter);
        reader.SetReadAhead(true, 3);
        ASSERT_TRUE(reader.Open(path));
        reader.BeginPass(true);
        for (int i = 0; i < stopAfter; ++i)
            ASSERT_NE(reader.ReadGEDCOMLine(), CGEDCOMLineReader::kEndOfFile);
        EXPECT_EQ(reader.GetLineNumber(), stopAfter);
        if (stopAfter > 0) {
            EXPECT_EQ(reader.GetRawLine().isEmpty(), false);
        }
        reader.Close();
        EXPECT_EQ(reader.ReadGEDCOMLine(), CGEDCOMLineReader::kEndOfFile);
        ASSERT_TRUE(reader.Open(path));
        reader.BeginPass(true);
        ASSERT_EQ(reader.ReadGEDCOMLine(), 1);
        EXPECT_EQ(reader.GetTag(), QStringLiteral("HEAD"));
        EXPECT_EQ(reader.GetLineNumber(), 1);
    }
    // A reader dropped with its thread waiting for room.
    {
        CGEDCOMLineReader dropped;
        dropped.SetReadAhead(true, 1);
        ASSERT_TRUE(dropped.Open(path));
        dropped.BeginPass(true);
        ASSERT_EQ(dropped.ReadGEDCOMLine(), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace
