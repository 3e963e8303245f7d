/*
 * Checks the program log through the file it leaves: OpenLogFile creates a log with a heading in
 * the folder given to SetLogFolder, WriteLogLine adds to it, and the tests read the raw bytes
 * back. The open log and its folder outlive a single test, so the fixture sets the folder before
 * each one and resets both afterwards. A log that cannot be created must be reported through the
 * message service, whose recorded messages the test inspects.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/ProgramLog.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class ProgramLogTest : public ::testing::Test
{
protected:
    void SetUp() override { SetLogFolder(dir.path()); }
    void TearDown() override
    {
        // Closes the log while its folder still exists: dir is deleted with the fixture, after
        // TearDown.
        OpenLogFile(QString(), QString());
        SetLogFolder(QString());
    }
    QTemporaryDir dir;
    ScopedAppServices services;
};

} // namespace

TEST_F(ProgramLogTest, WritesAHeadingAndLinesWithCrLf)
{
    ASSERT_TRUE(OpenLogFile(QStringLiteral("import"), QStringLiteral("GEDCOM import")));
    EXPECT_TRUE(IsLogOpen());
    EXPECT_EQ(CurrentLogPath(), dir.filePath(QStringLiteral("import.log")));
    EXPECT_TRUE(WriteLogLine(QStringLiteral("Line 12: unknown tag _XYZ")));
    EXPECT_TRUE(WriteLogLine(QString::fromUtf8("Zoë Müller")));

    // The log is still open here, so the lines must reach the file as they are written. Splitting
    // at the line feed leaves the carriage return at the end of each piece.
    const QList<QByteArray> lines = ReadAll(CurrentLogPath()).split('\n');
    ASSERT_EQ(lines.size(), 4); // three lines and the empty rest after the last line end
    EXPECT_TRUE(lines[0].startsWith("GEDCOM import  ")) << lines[0].constData();
    EXPECT_GT(lines[0].size(), QByteArray("GEDCOM import  \r").size()); // the date follows
    EXPECT_EQ(lines[1], QByteArray("Line 12: unknown tag _XYZ\r"));
    EXPECT_EQ(lines[2], QString::fromUtf8("Zoë Müller\r").toUtf8());
    EXPECT_TRUE(lines[3].isEmpty());
}

TEST_F(ProgramLogTest, ASecondLogOfTheSameNameReplacesTheFirst)
{
    ASSERT_TRUE(OpenLogFile(QStringLiteral("check"), QStringLiteral("First")));
    WriteLogLine(QStringLiteral("old problem"));
    ASSERT_TRUE(OpenLogFile(QStringLiteral("check"), QStringLiteral("Second")));
    const QByteArray text = ReadAll(dir.filePath(QStringLiteral("check.log")));
    // The new heading has to be the very first text, which shows that the file was emptied and not
    // appended to.
    EXPECT_TRUE(text.startsWith("Second  "));
    EXPECT_FALSE(text.contains("old problem"));
    EXPECT_FALSE(text.contains("First"));
}

TEST_F(ProgramLogTest, OpeningWithoutANameClosesTheLog)
{
    ASSERT_TRUE(OpenLogFile(QStringLiteral("a"), QStringLiteral("A")));
    EXPECT_FALSE(OpenLogFile(QString(), QString()));
    EXPECT_FALSE(IsLogOpen());
    EXPECT_FALSE(WriteLogLine(QStringLiteral("lost")));
    EXPECT_FALSE(ReadAll(dir.filePath(QStringLiteral("a.log"))).contains("lost"));
    // The path stays, so that the user can still open the closed log.
    EXPECT_EQ(CurrentLogPath(), dir.filePath(QStringLiteral("a.log")));
}

TEST_F(ProgramLogTest, ALogThatCannotBeCreatedIsReported)
{
    SetLogFolder(dir.filePath(QStringLiteral("missing/folder")));
    EXPECT_FALSE(OpenLogFile(QStringLiteral("x"), QStringLiteral("X")));
    EXPECT_FALSE(IsLogOpen());
    // Exactly one message is expected, and its text has to name the file that could not be made.
    ASSERT_EQ(services.messages().Messages().size(), 1);
    EXPECT_EQ(services.messages().Messages()[0].function, QStringLiteral("ErrorBox"));
    EXPECT_TRUE(services.messages().Messages()[0].text.contains(QStringLiteral("missing/folder/x.log")));
}
