// The field-code report: every code in the free texts of notes, events, media,
// objectives and citations listed with its record, the missing ones marked and
// counted; cancel and the empty database.
#include "database/OpenDocumentFixture.h"

#include "database/DatabaseReports.h"
#include "database/FieldCodeCheck.h"
#include "foundation/StringLoader.h"
#include "platform/ProgramLog.h"
#include "platform/RecordingProgressView.h"
#include "support/TestLogFolder.h"

namespace {

// Runs the field-code check on rows written straight into a fresh test document and compares three
// results: the returned count of missing records, the lines of the log and the states of the
// progress view. The base fixture supplies the open database and the services, while the log
// folder held here gives back what a run wrote. Tests insert their rows first, run the check, and
// read the log afterwards. Expected lines are put together from the same string resources by
// number, so the wording itself is not fixed here.
class FieldCodeCheckTest : public OpenDocumentTest
{
protected:
    // The base set-up comes first because it prepares the document the tests write to. The fatal
    // assertion keeps a test body from running when there is no log folder to read from.
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        ASSERT_TRUE(logs.isValid());
    }
    void exec(const char* sql) { db->Execute(QString::fromUtf8(sql)); }
    // Builds the exact line for a code whose record does not exist. Code, kind label and closing
    // text go through one arg call, so a percent sign inside one of them is not taken for a
    // placeholder.
    static QString Missing(const char* code, int label)
    {
        return QStringLiteral("**\t%1 %2 %3 **").arg(QString::fromUtf8(code), ResString(label), ResString(41860));
    }
    // Builds the exact line for a code whose record exists, with its display name in quotes. The
    // two quotes matter: the comparison loop in the first test takes a line with a single closing
    // quote as a prefix.
    static QString Found(const char* code, int label, const char* name)
    {
        return QStringLiteral("\t%1 %2 \"%3\"").arg(QString::fromUtf8(code), ResString(label), QString::fromUtf8(name));
    }

    // Records the codes may name: individual 1 with name 1, place 1 with its
    // name 1, event 1, citation 1.
    void Records()
    {
        exec("INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES (1, 'Ann', 'Hale')");
        exec("INSERT INTO [Individual Names] ([ID], [Ind ID], [Name], [Surname]) VALUES (1, 1, 'Ann Hale', 'Hale')");
        exec("INSERT INTO [Places] ([ID]) VALUES (1)");
        exec("INSERT INTO [Place Names] ([ID], [Place ID], [Name], [Flags]) VALUES (1, 1, 'Dover', 1)");
        exec("INSERT INTO [Event Tags] ([Tag], [Language], [Name]) VALUES ('BIRT', 1033, 'Birth')");
        exec("INSERT INTO [Sources] ([ID], [Title]) VALUES (3, 'Parish register')");
        // The citation has ID 1 but points to source 3. [S1] is expected to show "Parish
        // register", so the number in an S code is a citation ID and the title is reached through
        // Source Ref.
        exec("INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], [Source Ref]) VALUES (1, 0, 1, 3)");
    }

    TestLogFolder logs;
};

TEST_F(FieldCodeCheckTest, EveryTextKindListsItsCodesAndCountsTheMissingOnes)
{
    Records();
    exec("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) VALUES "
         "(1, 'I', 1, 'G', 'See [I1] and [I1] again, then [I9]'), (2, 'I', 1, 'R', 'no codes [BOLD] here')");
    // This row has two roles: its two texts are checked under separate headings, and it is the
    // record that [E1] in the media description finds. [P] has no number and gets no line.
    exec("INSERT INTO [Events] ([ID], [Tag], [Primary], [Sentence], [Reverse]) VALUES "
         "(1, 'BIRT', 1, '[P] was born [L1] at [LN1]', 'with [N7]')");
    exec("INSERT INTO [Multimedia] ([ID], [Name], [Description]) VALUES (1, 'Photo', 'shows [E1] and [E5]')");
    exec("INSERT INTO [Project Objectives] ([ID], [Name], [Description]) VALUES (1, 'Find', 'about [LN4]')");
    // Both texts of citation 2 get their own heading. Citation 1 from Records has neither text, so
    // it adds to the row count but not to the report.
    exec("INSERT INTO [Citations] ([ID], [Data Item Code], [Lead Text], [Rationale]) VALUES "
         "(2, 0, 'as [S1] says', 'but [S8] and [N1]')");

    const int problems = CheckFields();
    const QStringList lines = logs.Lines(QStringLiteral("CheckFields"));
    const QString all = lines.join(QLatin1Char('\n'));

    // The five are [I9], [N7], [E5], [LN4] and [S8].
    EXPECT_EQ(problems, 5) << all.toStdString();
    EXPECT_TRUE(logs.Heading(QStringLiteral("CheckFields")).startsWith(QStringLiteral("TAMRIX: ") + ResString(41861, kResUpper)));
    // Lines within a heading do not follow the text: the rationale names [S8] before [N1], yet
    // [N1] is listed first.
    const QStringList expected = {
        ResString(2374) + QStringLiteral(": ") + db->GetName(),
        QString(),
        // A code met twice is listed once; the note with no record codes has no heading.
        ResString(483) + QStringLiteral(" - ") + ResString(41637) + QStringLiteral(" 1 \"See [I1] and [I1] again, then [I9]\":"),
        QStringLiteral("\t[I1] %1 \"").arg(ResString(483)),
        Missing("[I9]", 483),
        ResString(2698) + QStringLiteral(" 1 \"[P] was born [L1] at [LN1]\":"),
        QStringLiteral("\t[L1] %1 \"Dover\"").arg(ResString(570)),
        Found("[LN1]", 620, "Dover"),
        ResString(2699) + QStringLiteral(" 1 \"with [N7]\":"),
        Missing("[N7]", 41772),
        ResString(700) + QStringLiteral(" 1 \"shows [E1] and [E5]\":"),
        QStringLiteral("\t[E1] %1 \"").arg(ResString(41648)),
        Missing("[E5]", 41648),
        ResString(701) + QStringLiteral(" 1 \"about [LN4]\":"),
        Missing("[LN4]", 620),
        ResString(2922) + QStringLiteral(" 2 \"as [S1] says\":"),
        Found("[S1]", 41496, "Parish register"),
        ResString(2923) + QStringLiteral(" 2 \"but [S8] and [N1]\":"),
        QStringLiteral("\t[N1] %1 \"").arg(ResString(41772)),
        Missing("[S8]", 41496),
        QString(),
        QStringLiteral("%1: 5").arg(ResString(2704, kResUpper)),
    };
    // The bar runs over the rows of all five tables: 2 notes, 1 event, 1 medium,
    // 1 objective, 2 citations; the counter restarts with each table.
    const RecordingProgressView& view = services.progressView();
    EXPECT_EQ(view.States().last().upper, 7);
    EXPECT_EQ(view.States().last().pos, 7);
    EXPECT_EQ(view.States().last().counter, 2);
    EXPECT_EQ(view.Messages(), QStringList({QStringLiteral("Notes 2..."), QStringLiteral("Events 1..."),
                                   QStringLiteral("Media 1..."), QStringLiteral("Project objectives 1..."),
                                   QStringLiteral("Citations 2...")}));
    // A fatal check, since the loop below indexes both lists with the same number.
    ASSERT_EQ(lines.size(), expected.size()) << all.toStdString();
    for (int i = 0; i < lines.size(); ++i) {
        // Found records: the line names the record; its display name follows.
        if (expected[i].endsWith(QLatin1Char('"')) && expected[i].count(QLatin1Char('"')) == 1)
            EXPECT_TRUE(lines[i].startsWith(expected[i])) << i << ": " << lines[i].toStdString();
        else
            EXPECT_EQ(lines[i], expected[i]) << i;
    }
}

TEST_F(FieldCodeCheckTest, OneTextGivesItsMissingCodesAndWritesNothingWithoutCodes)
{
    Records();
    struct Case {
        const char* owner;
        const char* text;
        int missing;
        int lines; // heading and one per distinct record code
    };
    // Lower case counts, so [i3] is missing along with [I2], giving a heading and three lines. In
    // "[2I1] [N1f]" the extra digit and letter are accepted and both records are found. Number
    // zero, the letter X and an unclosed bracket make no code, so "[I0] [X5] [I1" writes nothing.
    const Case cases[] = {
        {"N", "", 0, 0},
        {"N", "plain words [BOLD]on[BOLD1] and [P]", 0, 0},
        {"E1", "[I1] [I2] [i3]", 2, 4},
        {"TL", "[LN1][L1][L2]", 1, 4},
        {"J", "[I0] [X5] [I1", 0, 0},
        {"MD", "[2I1] [N1f]", 0, 3},
    };
    for (const Case& c : cases) {
        // Each case reuses the log name, and the line counts hold only if opening it starts an
        // empty log: the fifth case expects 0 lines after one that wrote 4.
        ASSERT_TRUE(OpenLogFile(QStringLiteral("One"), QStringLiteral("one")));
        EXPECT_EQ(CheckFieldCodes(QString::fromUtf8(c.owner), 1, QString::fromUtf8(c.text)), c.missing) << c.text;
        OpenLogFile(QString(), QString());
        EXPECT_EQ(logs.Lines(QStringLiteral("One")).size(), c.lines) << c.text;
    }
}

TEST_F(FieldCodeCheckTest, ACancelInTheNotesSkipsTheOtherTables)
{
    exec("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note]) VALUES (1, 'I', 1, '[I5]'), (2, 'I', 2, '[I6]')");
    exec("INSERT INTO [Multimedia] ([ID], [Name], [Description]) VALUES (1, 'Photo', '[E5]')");
    // Records is not called here, so all three codes lack their record and a full run would count
    // 3. With the cancel due at once, the first note is still checked and the run stops before the
    // second.
    AppServices::cancelAfterPumps(0);
    EXPECT_EQ(CheckFields(), 1);
    const QStringList lines = logs.Lines(QStringLiteral("CheckFields"));
    const QString all = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("[I5]"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("[I6]"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("[E5]"))) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("** ") + ResString(2283) + QStringLiteral(" **")));
    // The total is still the last line after a cancel, and it covers just the texts checked until
    // then.
    EXPECT_EQ(lines.last(), QStringLiteral("%1: 1").arg(ResString(2704, kResUpper)));
}

TEST_F(FieldCodeCheckTest, AnEmptyDatabaseHasNoProblemsAndShowsEverySection)
{
    EXPECT_EQ(CheckFields(), 0);
    const QStringList lines = logs.Lines(QStringLiteral("CheckFields"));
    EXPECT_EQ(lines.last(), QStringLiteral("%1: 0").arg(ResString(2704, kResUpper)));
    // The title line, two blank lines and the total remain when no text gives a heading.
    EXPECT_EQ(lines.size(), 4);
    const QStringList sections = {QStringLiteral("Notes 0..."), QStringLiteral("Events 0..."), QStringLiteral("Media 0..."),
        QStringLiteral("Project objectives 0..."), QStringLiteral("Citations 0...")};
    // Each table announces itself even with zero rows, in the order in which the tables are
    // checked.
    EXPECT_EQ(services.progressView().Messages(), sections);
    EXPECT_EQ(services.progressView().States().first().caption, ResString(2703) + QStringLiteral("..."));
}

} // namespace
