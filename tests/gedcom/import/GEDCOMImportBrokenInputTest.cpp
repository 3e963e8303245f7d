// Broken input: each fault is reported (in the log, and where the user must
// decide or read the outcome, in a message), and what can be kept is kept.
#include "gedcom/GEDCOMImportSupport.h"

#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/RecordingProgressView.h"
#include "platform/MessageService.h"
#include "platform/ScriptedMessageService.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList NamesOf(DbDatabase& db)
{
    QStringList out;
    for (const QVariantList& row : db.Query(QStringLiteral("SELECT [Ind ID], [Name] FROM [Individual Names] ORDER BY [ID]")))
        out << QStringLiteral("%1 %2").arg(row[0].toInt()).arg(row[1].toString());
    return out;
}

class GedcomBrokenInputTest : public GedcomImportTest
{
public:
    // Analyses and imports the bytes with the final message shown, as the
    // import view runs it; true when the import completed.
    bool ImportShown(const QByteArray& bytes)
    {
        if (AnalyseBytes(bytes) != GedcomOpenResult::Analysed)
            return false;
        return options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, true);
    }
    QString lastMessage() { return services.messages().LastText(); }
};

TEST_F(GedcomBrokenInputTest, TwoRecordsWithOneKeyAreReportedAndCounted)
{
    ASSERT_TRUE(ImportShown("0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Ann /Bell/\r\n0 @I1@ INDI\r\n"
                            "1 NAME Carl /Dunn/\r\n0 TRLR\r\n"));
    EXPECT_EQ(NamesOf(*db), (QStringList{"1 Ann /Bell/", "2 Carl /Dunn/"}));
    EXPECT_TRUE(log().contains(QStringLiteral("@I1@ is used by more than one record"))) << logText();
    // The warning points at the second record's own line (line 5).
    EXPECT_TRUE(log().contains(QStringLiteral("\t     5:  0 @I1@ INDI"))) << logText();
    // The warning counts in the outcome the user reads.
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("0 errors, 1 warning"))) << lastMessage().toStdString();

    // The same for families: the third record of one key at its line (7).
    services.messages().Clear();
    ASSERT_TRUE(ImportShown("0 HEAD\r\n1 CHAR UTF-8\r\n0 @F1@ FAM\r\n1 MARR\r\n0 @F2@ FAM\r\n1 DIV\r\n"
                            "0 @F1@ FAM\r\n1 MARR\r\n0 TRLR\r\n"));
    EXPECT_TRUE(log().contains(QStringLiteral("@F1@ is used by more than one record"))) << logText();
    EXPECT_TRUE(log().contains(QStringLiteral("\t     7:  0 @F1@ FAM"))) << logText();
}

TEST_F(GedcomBrokenInputTest, AKeyTwoRecordKindsShareIsReportedAndBothAreKept)
{
    // A person and a source under one key: the person cites the source,
    // and each is imported as its own.
    ASSERT_TRUE(ImportShown("0 HEAD\r\n1 CHAR UTF-8\r\n0 @X1@ INDI\r\n1 NAME Ann /Bell/\r\n1 SOUR @X1@\r\n"
                            "0 @X1@ SOUR\r\n1 TITL Parish register\r\n0 @S2@ SOUR\r\n1 TITL Census\r\n0 TRLR\r\n"));
    EXPECT_EQ(NamesOf(*db), QStringList{"1 Ann /Bell/"});
    EXPECT_EQ(value(QStringLiteral("SELECT s.[Title] FROM [Citations] c JOIN [Sources] s ON s.[ID] = c.[Source Ref] "
                                   "WHERE c.[Data Item Code] = 0 AND c.[Data Item Ref] = 1"))
                  .toString(),
        QStringLiteral("Parish register"));
    // Once, at the second record's line (6); the other keys are not named.
    EXPECT_EQ(log().count(QStringLiteral("is used by more than one record")), 1) << logText();
    EXPECT_TRUE(log().contains(QStringLiteral("@X1@ is used by more than one record"))) << logText();
    EXPECT_TRUE(log().contains(QStringLiteral("\t     6:  0 @X1@ SOUR"))) << logText();
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("0 errors, 1 warning"))) << lastMessage().toStdString();
}

TEST_F(GedcomBrokenInputTest, NulBytesAreDroppedReportedAndTheLineKept)
{
    const QByteArray bytes("0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME An\0na /Be\0\0ll/\r\n1 SEX F\r\n0 TRLR\r\n", 67);
    ASSERT_EQ(bytes.count('\0'), 3);
    ASSERT_TRUE(ImportShown(bytes));
    EXPECT_EQ(NamesOf(*db), QStringList{"1 Anna /Bell/"});
    EXPECT_EQ(value(QStringLiteral("SELECT [Sex] FROM [Individuals] WHERE [ID] = 1")).toString(), QStringLiteral("F"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE instr([Name], char(0)) > 0")).toInt(), 0);
    // Reported once, at the line that held them (line 4).
    EXPECT_TRUE(log().contains(QStringLiteral("3 NUL bytes; they were removed"))) << logText();
    EXPECT_TRUE(log().contains(QStringLiteral("     4:  1 NAME"))) << logText();
    EXPECT_EQ(log().count(QStringLiteral("NUL byte")), 1);
}

TEST_F(GedcomBrokenInputTest, ATruncatedFileSaysSoInTheFinalMessage)
{
    ASSERT_TRUE(ImportShown("0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Ann /Bell/\r\n0 @I2@ INDI\r\n1 NAME Carl /Du"));
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("no trailer line"))) << lastMessage().toStdString();
    EXPECT_EQ(count(QStringLiteral("Individuals")), 2);
    // A whole file says nothing of the kind.
    services.messages().Clear();
    ASSERT_TRUE(ImportShown("0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Eve /Fox/\r\n0 TRLR\r\n"));
    EXPECT_FALSE(lastMessage().contains(QStringLiteral("no trailer line"))) << lastMessage().toStdString();
}

// A header that names ANSEL or ANSI for a file of UTF-8 bytes: the user is
// asked, and the answer decides how every line is read.
TEST_F(GedcomBrokenInputTest, ADeclaredSetTheBytesContradictIsTheUsersChoice)
{
    const QByteArray file("0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME Zo\xc3\xab /M\xc3\xbcller/\r\n0 TRLR\r\n");
    services.messages().Script(IDYES);
    ASSERT_TRUE(ImportShown(file));
    EXPECT_EQ(NamesOf(*db), QStringList{QStringLiteral("1 Zoë /Müller/")});
    ASSERT_GE(services.messages().Messages().size(), 1);
    EXPECT_EQ(services.messages().Messages().front().function, QStringLiteral("YesNoBox"));
    EXPECT_TRUE(services.messages().Messages().front().text.contains(QStringLiteral("ANSEL")));
    EXPECT_TRUE(log().contains(QStringLiteral("read as UTF-8"))) << logText();

    // No: read as the header says, and the log says so.
    db->Execute(QStringLiteral("DELETE FROM [Individual Names]"));
    db->Execute(QStringLiteral("DELETE FROM [Individuals]"));
    services.messages().Clear();
    services.messages().Script(IDNO);
    ASSERT_TRUE(ImportShown(file));
    EXPECT_NE(value(QStringLiteral("SELECT [Name] FROM [Individual Names]")).toString(), QStringLiteral("Zoë /Müller/"));
    EXPECT_TRUE(log().contains(QStringLiteral("read as ANSEL"))) << logText();

    // An ANSEL file with ANSEL's own accents is not asked about.
    db->Execute(QStringLiteral("DELETE FROM [Individual Names]"));
    db->Execute(QStringLiteral("DELETE FROM [Individuals]"));
    services.messages().Clear();
    ASSERT_TRUE(ImportShown("0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME Zo\xe8" "e /M\xe8" "uller/\r\n0 TRLR\r\n"));
    for (const MessageRequest& shown : services.messages().Messages())
        EXPECT_NE(shown.function, QStringLiteral("YesNoBox")) << shown.text.toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Individual Names]")).toString().normalized(QString::NormalizationForm_C),
        QStringLiteral("Zoë /Müller/"));
}

// The progress window is up before the file's first line is read, and goes
// when the file is refused: a file that is no GEDCOM shows it once and
// closes it once, and a question about the character set comes while it shows.
TEST_F(GedcomBrokenInputTest, TheProgressWindowShowsBeforeTheFirstRead)
{
    services.progressView().Clear();
    EXPECT_EQ(AnalyseBytes("This is a letter, not a family file.\r\n"), GedcomOpenResult::Failed);
    EXPECT_EQ(services.progressView().ShowCount(), 1);
    EXPECT_EQ(services.progressView().CloseCount(), 1);

    // A message service that notes the window's state at each question.
    struct NotingService : ScriptedMessageService
    {
        RecordingProgressView* view = nullptr;
        QList<QPair<int, int>> seen;
        int Show(const MessageRequest& request) override
        {
            seen.append({view->ShowCount(), view->CloseCount()});
            return ScriptedMessageService::Show(request);
        }
    };
    services.progressView().Clear();
    auto noting = std::make_unique<NotingService>();
    NotingService* asked = noting.get();
    asked->view = &services.progressView();
    asked->Script(IDYES);
    std::unique_ptr<MessageService> previous = AppServices::installMessageService(std::move(noting));
    const GedcomOpenResult result =
        AnalyseBytes("0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME Zo\xc3\xab /Bell/\r\n0 TRLR\r\n");
    const QList<QPair<int, int>> seen = asked->seen;
    AppServices::installMessageService(std::move(previous));
    EXPECT_EQ(result, GedcomOpenResult::Analysed);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first(), qMakePair(1, 0)) << "shown, not yet closed, when the question comes";
}

// A named pipe is refused before it is opened: opening it to read would wait
// for a writer forever. The helper below plays the writer only if the import
// did open it, so that a fault shows as a failure instead of a hang.
TEST_F(GedcomBrokenInputTest, ANamedPipeIsRefusedBeforeAnyRead)
{
    const QString path = dir.filePath(QStringLiteral("pipe.ged"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        while (!done.load()) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
                return;
            }
            ::usleep(20000);
        }
    });
    const GedcomOpenResult result = options.OpenSource(path);
    done = true;
    writer.join();
    EXPECT_EQ(result, GedcomOpenResult::Failed);
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("not a regular file"))) << lastMessage().toStdString();
    EXPECT_EQ(count(QStringLiteral("Individuals")), 0);
    // A folder is refused the same way.
    const QString folder = dir.filePath(QStringLiteral("folder.ged"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(options.OpenSource(folder), GedcomOpenResult::Failed);
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("not a regular file"))) << lastMessage().toStdString();
}

// A file that cannot be opened says why, beside the name the user chose: a
// file without read permission (where the test runs without the power to
// read it anyway) and a file that is not there.
TEST_F(GedcomBrokenInputTest, AFileThatCannotBeOpenedIsReportedWithItsReason)
{
    const QString missing = dir.filePath(QStringLiteral("gone.ged"));
    EXPECT_EQ(options.OpenSource(missing), GedcomOpenResult::Failed);
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Unable to open specified file\r\n"))) << lastMessage().toStdString();
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("gone.ged"))) << lastMessage().toStdString();
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("No such file"))) << lastMessage().toStdString();
    if (::geteuid() == 0)
        return;
    const QString locked = dir.filePath(QStringLiteral("locked.ged"));
    QFile file(locked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0 HEAD\r\n0 TRLR\r\n");
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    EXPECT_EQ(options.OpenSource(locked), GedcomOpenResult::Failed);
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("ermission"))) << lastMessage().toStdString();
}

} // namespace
