// The links check through the running program's Tools menu: the sample
// family broken in three ways is checked, the log shown, the repair accepted
// and the log of the repair shown; the file is mended.
#include "support/SampleProgramFixture.h"

#include "database/DatabaseReports.h"
#include "foundation/StringLoader.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramLog.h"
#include "platform/db/DbDatabase.h"
#include "support/ReferenceSweep.h"
#include "support/TestLogFolder.h"
#include "ui/Commands.h"

#include <QAction>
#include <QFile>

namespace {

class LinksRepairCommandTest : public SampleProgramTest
{
protected:
    void SetUp() override
    {
        SampleProgramTest::SetUp();
        ASSERT_TRUE(logs.isValid());
        // Every box is recorded; a box that offers the log has it shown,
        // in the program's own box (a test has no desktop viewer): the log's
        // file name and its text as it was then.
        CRichMessageBox::SetRunner([this](CRichMessageBox& box) {
            const QString heading = box.headingControl() ? box.headingControl()->toPlainText() : QString();
            if (heading.endsWith(QStringLiteral(".log"))) {
                shownLogs.append(heading);
                shownTexts.append(box.messageControl()->toPlainText());
                return box.defaultButtonId();
            }
            messages.append(box.messageControl()->toPlainText());
            if (box.buttonIds().contains(CRichMessageBox::kShowLogButton))
                box.PressButton(CRichMessageBox::kShowLogButton);
            return answers.isEmpty() ? box.defaultButtonId() : answers.takeFirst();
        });
    }
    TestLogFolder logs;
    QStringList shownLogs;
    QStringList shownTexts;
};

TEST_F(LinksRepairCommandTest, TheToolsMenuChecksShowsTheLogAndRepairsWhenAsked)
{
    // The sample family is whole to begin with.
    const QVariantList couple = db->Query(QStringLiteral("SELECT [ID], [Father], [Mother] FROM [Families] WHERE [Father] > 0 "
                                                         "AND [Mother] > 0 ORDER BY [ID] LIMIT 1"))
                                    .value(0);
    ASSERT_EQ(couple.size(), 3);
    const int family = couple.at(0).toInt();
    const int duplicate = db->QueryValue(QStringLiteral("SELECT max([ID]) + 1 FROM [Families]")).toInt();
    // The couple again, an orphan note and a flag of a place that is not there.
    db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (?, ?, ?)"),
        {duplicate, couple.at(1), couple.at(2)});
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('I', 987654, 'G', 'x')"));
    db->Execute(QStringLiteral("INSERT INTO [Place Flag Names] ([Flag ID], [Tag], [Name]) VALUES (0, 'LOST', 'Lost')"));
    const int flag = db->QueryValue(QStringLiteral("SELECT max([ID]) FROM [Place Flag Names]")).toInt();
    db->Execute(QStringLiteral("UPDATE [Place Flag Names] SET [Flag ID] = [ID] WHERE [ID] = ?"), {flag});
    db->Execute(QStringLiteral("INSERT INTO [Place Flags] ([Place ID], [Flag ID]) VALUES (987654, ?)"), {flag});

    QAction* command = frame->action(kCmdVerifyLinks);
    ASSERT_TRUE(command);
    messages.clear();
    answers = {IDOK, IDYES, IDOK};
    command->trigger();
    Settle();

    // The check's result with its log, the question, the repair's result
    // with its log.
    ASSERT_EQ(messages.size(), 3) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages.at(0), QStringLiteral("3 link problems were found; the log lists them."));
    EXPECT_EQ(messages.at(1), ResString(41783));
    EXPECT_EQ(messages.at(2), QStringLiteral("3 link problems were found; the log lists them."));
    ASSERT_EQ(shownLogs, QStringList({QStringLiteral("VerifyLinks.log"), QStringLiteral("VerifyLinks.log")}));
    EXPECT_TRUE(QFile::exists(logs.filePath(QStringLiteral("VerifyLinks.log"))));
    // The check's log names the faults and mends nothing.
    const QString checked = shownTexts.at(0);
    EXPECT_TRUE(checked.contains(FormatText(ResString(2323), duplicate) + QStringLiteral(": ")
                    + FormatText(ResString(2943), family)))
        << checked.toStdString();
    EXPECT_TRUE(checked.contains(FormatText(ResString(2629), 987654, QString()).trimmed())) << checked.toStdString();
    EXPECT_FALSE(checked.contains(ResString(41798))) << checked.toStdString();
    EXPECT_FALSE(checked.contains(ResString(41916))) << checked.toStdString();
    const QString log = shownTexts.at(1);
    EXPECT_TRUE(log.contains(FormatText(ResString(2323), duplicate) + QStringLiteral(": ")
                    + FormatText(ResString(2943), family) + QLatin1Char(' ') + ResString(41916)))
        << log.toStdString();
    EXPECT_TRUE(log.contains(FormatText(ResString(2629), 987654, ResString(41798)))) << log.toStdString();
    EXPECT_EQ(log.count(ResString(41798)), 2) << log.toStdString();

    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Families] WHERE [ID] = ?"), {duplicate}).toInt(), 0);
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Families] WHERE [ID] = ?"), {family}).toInt(), 1);
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Ref] = 987654")).toInt(), 0);
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Place Flags] WHERE [Place ID] = 987654")).toInt(), 0);
    EXPECT_TRUE(NoDanglingReferences(*db));

    // Checked again, nothing is found and nothing is offered.
    messages.clear();
    answers.clear();
    command->trigger();
    Settle();
    ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages.at(0), ResString(41780));
}

// A father without his link to his family: the repair adds it, and the log
// says so in words rather than with a heading that nothing follows.
TEST_F(LinksRepairCommandTest, ALinkTheRepairAddedIsSaidSoInTheLog)
{
    const QVariantList couple = db->Query(QStringLiteral("SELECT [ID], [Father] FROM [Families] WHERE [Father] > 0 "
                                                         "AND [Mother] > 0 ORDER BY [ID] LIMIT 1"))
                                    .value(0);
    ASSERT_EQ(couple.size(), 2);
    const QString links = QStringLiteral("SELECT count(*) FROM [Spouse to Family Links] WHERE [Family Ref] = ? AND [Spouse Ref] = ?");
    db->Execute(QStringLiteral("DELETE FROM [Spouse to Family Links] WHERE [Family Ref] = ? AND [Spouse Ref] = ?"), couple);
    ASSERT_EQ(db->QueryValue(links, couple).toInt(), 0);
    messages.clear();
    answers = {IDOK, IDYES, IDOK};
    frame->action(kCmdVerifyLinks)->trigger();
    Settle();
    ASSERT_EQ(shownTexts.size(), 2) << messages.join(QLatin1Char('|')).toStdString();
    const QString log = shownTexts.at(1);
    EXPECT_TRUE(log.contains(FormatText(ResString(2528), couple.at(1).toInt()) + QLatin1Char(' ') + ResString(2975)))
        << log.toStdString();
    EXPECT_FALSE(log.contains(ResString(41796))) << log.toStdString();
    EXPECT_EQ(db->QueryValue(links, couple).toInt(), 1);
}

TEST_F(LinksRepairCommandTest, DecliningTheRepairLeavesTheFileAsItWas)
{
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('I', 987654, 'G', 'x')"));
    messages.clear();
    answers = {IDOK, IDNO};
    frame->action(kCmdVerifyLinks)->trigger();
    Settle();
    ASSERT_EQ(messages.size(), 2) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages.at(1), ResString(41783));
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Ref] = 987654")).toInt(), 1);
}

} // namespace

