// The database reports: the wrapping of long texts, the structure listing,
// and the link report naming exactly the links planted dangling.
#include "database/OpenDocumentFixture.h"

#include "database/DatabaseReports.h"
#include "foundation/StringLoader.h"
#include "platform/FormatText.h"
#include "platform/ProgramLog.h"
#include "support/TestLogFolder.h"

namespace {

// Works on the open document and database of the base fixture. Tests plant rows with exec, run a
// report, and read the text it wrote back through logs.
class DatabaseReportsTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        // The override hides the base version, which must run first because the tests use its doc
        // and db.
        OpenDocumentTest::SetUp();
        ASSERT_TRUE(logs.isValid());
    }
    // Writes the text to a log of its own and returns the lines that arrived there. The wrapping
    // test calls this repeatedly under one name and compares whole results, so opening the log has
    // to start it empty.
    QStringList Wrapped(const QString& text, int width = 70)
    {
        EXPECT_TRUE(OpenLogFile(QStringLiteral("Wrap"), QStringLiteral("wrap")));
        WriteWrapped(text, width, QStringLiteral("\t"));
        // Opening with empty names turns the log away from Wrap before its lines are read back.
        OpenLogFile(QString(), QString());
        return logs.Lines(QStringLiteral("Wrap"));
    }
    void exec(const char* sql) { db->Execute(QString::fromUtf8(sql)); }
    // The events below carry the tag BIRT. Its row is planted so that a missing tag does not add
    // to the problems counted.
    void tags() { exec("INSERT INTO [Event Tags] ([Tag], [Language], [Name]) VALUES ('BIRT', 1033, 'Birth')"); }

    TestLogFolder logs;
};

TEST_F(DatabaseReportsTest, LongTextsWrapAtBlanksLineBreaksOrTheWidth)
{
    // With width 70, the first line ends at the blank at 60 and keeps it, 61 characters. The next
    // starts at 61 and its 70th character is the blank at 130. The last holds the remaining 19
    // characters.
    QString text(150, QLatin1Char('x'));
    text[60] = QLatin1Char(' ');
    text[130] = QLatin1Char(' ');
    const QStringList lines = Wrapped(text);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QLatin1Char('\t') + text.left(61));
    EXPECT_EQ(lines[1], QLatin1Char('\t') + text.mid(61, 70));
    EXPECT_EQ(lines[2], QLatin1Char('\t') + text.mid(131));

    struct Case {
        QString text;
        QStringList lines;
    };
    // A CR LF pair counts as one break. 75 letters without a blank are cut hard at 70, leaving 5.
    // The RTF mark \par breaks the line and vanishes together with the blank after it. An empty
    // text writes no line at all.
    const Case cases[] = {
        {QStringLiteral("first part\r\nsecond"), {QStringLiteral("\tfirst part"), QStringLiteral("\tsecond")}},
        {QString(75, QLatin1Char('y')), {QLatin1Char('\t') + QString(70, QLatin1Char('y')), QStringLiteral("\tyyyyy")}},
        {QStringLiteral("one\\par two"), {QStringLiteral("\tone"), QStringLiteral("\ttwo")}},
        {QStringLiteral("short"), {QStringLiteral("\tshort")}},
        {QString(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Wrapped(c.text), c.lines) << c.text.toStdString();
}

TEST_F(DatabaseReportsTest, TheStructureListsTablesFieldsIndexesAndQueries)
{
    ASSERT_TRUE(DataStructure(*doc));
    const QStringList lines = logs.Lines(QStringLiteral("DataStructure"));
    const QString all = lines.join(QLatin1Char('\n'));
    // The expected count comes from the database itself, so a new table in the schema does not
    // break this line.
    EXPECT_TRUE(lines.contains(QStringLiteral("%1: %2").arg(QStringLiteral("TABLES")).arg(db->GetTableNames().size())));
    // A counter shows AUTO with its size; the primary index comes first, starred.
    EXPECT_TRUE(lines.contains(QStringLiteral("\tID                       \tAUTO    4"))) << all.toStdString();
    // A form feed starts a table's section; the name is padded with blanks, and the field count
    // follows after an empty line.
    EXPECT_TRUE(all.contains(QStringLiteral("\fWitnesses                \n\n\t%1: 9\n").arg(ResString(41729, kResUpper))))
        << all.toStdString();
    // An index over several fields lists them in one line, separated by commas.
    EXPECT_TRUE(all.contains(QStringLiteral("\t%1: 3\n\n\tPrimaryKey*         : ID\n\tEvent               : Event ID, Sequence\n")
                                 .arg(ResString(2681, kResUpper))));
    // A table without indexes: no blank line after the count.
    EXPECT_TRUE(all.contains(QStringLiteral("\fValue                    \n\n\t%1: 2\n\n\tID                       \tLONG    4\n"
                                            "\tCount                    \tLONG    4\n\n\t%2: 0\n\nID\n")
                                 .arg(ResString(41729, kResUpper), ResString(2681, kResUpper))))
        << all.toStdString();
    // Field descriptions stand under the field's name. Note gets one, while none may appear for
    // Change Date.
    EXPECT_TRUE(all.contains(QStringLiteral("\nNote\n\nThe Note field ")));
    EXPECT_FALSE(all.contains(QStringLiteral("The Change Date field")));
    // A query is listed by its name, with its SQL indented on the next line.
    EXPECT_TRUE(all.contains(QStringLiteral("\nContactCounts\n\tSELECT ")));
    EXPECT_EQ(lines.last(), ResString(2683));
}

TEST_F(DatabaseReportsTest, TheLinkReportNamesEachPlantedDanglingLinkOnce)
{
    // Persons 1 to 3 are the ones that exist. Since the total is checked exactly, the rows around
    // the planted faults have to be sound, including a name row for each person.
    exec("INSERT INTO [Individuals] ([ID], [Name]) VALUES (1, 'A'), (2, 'B'), (3, 'C')");
    exec("INSERT INTO [Individual Names] ([ID], [Ind ID], [Name], [Flags]) VALUES (1, 1, 'A', 2), (2, 2, 'B', 2), "
         "(3, 3, 'C', 2)");
    // Family 1 is sound. Family 2 names the mother 77, who does not exist: the first planted
    // fault.
    exec("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (1, 1, 2), (2, 1, 77)");
    // These links match the existing parents: 1 and 2 in family 1, and 1 in family 2. Mother 77
    // gets none, so she is dangling in the family row alone.
    exec("INSERT INTO [Spouse to Family Links] ([ID], [Spouse Ref], [Family Ref]) VALUES (1, 1, 1), (2, 2, 1), (3, 1, 2)");
    // Link 1 is sound, link 2 names the missing child 88 and link 3 the missing family 9.
    exec("INSERT INTO [Child to Family Links] ([ID], [Child Ref], [Family Ref]) VALUES (1, 3, 1), (2, 88, 1), (3, 3, 9)");
    tags();
    // Place 0 in event 1 stands for no place and is not reported; place 55 in event 2 is dangling.
    exec("INSERT INTO [Events] ([ID], [Tag], [Primary], [Place]) VALUES (1, 'BIRT', 1, 0), (2, 'BIRT', 1, 55)");
    // A witness of a person who does not exist: no step tests witnesses, so
    // the sweep of every reference names it.
    exec("INSERT INTO [Witnesses] ([ID], [Event ID], [Ind ID]) VALUES (1, 1, 66)");
    // The return value is the number of problems, and the last line of the log repeats it.
    const int problems = VerifyLinks();
    const QStringList lines = logs.Lines(QStringLiteral("VerifyLinks"));
    const QString all = lines.join(QLatin1Char('\n'));
    const QStringList expected = {
        FormatText(ResString(2323), 2) + QStringLiteral(": ") + FormatText(ResString(2529), 77),
        QStringLiteral("Child link 2: child 88 does not exist."),
        QStringLiteral("Child link 3: family 9 does not exist."),
        QStringLiteral("EVENT 2 (BIRT place 55): the place of this event does not exist."),
        QStringLiteral("[Witnesses].[Ind ID] = 66 (row 1) names no [Individuals]"),
    };
    // Looks for exactly one occurrence, so a link reported twice fails just like one that is
    // missed.
    for (const QString& line : expected)
        EXPECT_EQ(all.count(line), 1) << line.toStdString() << "\n---\n" << all.toStdString();
    // None of them is named again by the sweep.
    EXPECT_EQ(all.count(QStringLiteral(" names no ")), 1) << all.toStdString();
    // The five are mother 77, child 88, family 9, place 55 and witness 66. A higher number would
    // mean that a sound row was reported or a fault counted twice.
    EXPECT_EQ(problems, 5) << all.toStdString();
    EXPECT_EQ(lines.first(), ResString(2374) + QStringLiteral(": ") + db->GetName());
    EXPECT_EQ(lines.last(), QStringLiteral("%1: 5").arg(ResString(2284, kResUpper)));
}

TEST_F(DatabaseReportsTest, AParentChildLoopIsOneProblem)
{
    // 1 is the child of family 1 whose father 2 is the child of family 2
    // whose father is 1.
    exec("INSERT INTO [Individuals] ([ID], [Name]) VALUES (1, 'A'), (2, 'B')");
    exec("INSERT INTO [Individual Names] ([ID], [Ind ID], [Name], [Flags]) VALUES (1, 1, 'A', 2), (2, 2, 'B', 2)");
    // The negative mothers must not be reported as missing persons, or the total would exceed 1.
    exec("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (1, 2, -3), (2, 1, -5)");
    // The links agree with the fathers in the family rows, so that the loop is the one thing
    // wrong.
    exec("INSERT INTO [Spouse to Family Links] ([ID], [Spouse Ref], [Family Ref]) VALUES (1, 2, 1), (2, 1, 2)");
    exec("INSERT INTO [Child to Family Links] ([ID], [Child Ref], [Family Ref]) VALUES (1, 1, 1), (2, 2, 2)");
    // The loop can be entered from person 1 or from person 2, yet it must be counted once.
    EXPECT_EQ(VerifyLinks(), 1) << logs.Lines(QStringLiteral("VerifyLinks")).join(QLatin1Char('\n')).toStdString();
    const QStringList lines = logs.Lines(QStringLiteral("VerifyLinks"));
    EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("loop"))) << lines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DatabaseReportsTest, ACancelledLinkReportSaysSoAndCountsWhatItFound)
{
    // Two events of nobody: the user cancels after the first is checked.
    tags();
    exec("INSERT INTO [Events] ([ID], [Tag], [Primary], [Place]) VALUES (1, 'BIRT', 5, 0), (2, 'BIRT', 6, 0)");
    // Set directly before the report, so that the planting above uses up none of the count. With 0
    // the first event is still checked and counted before the cancel takes effect.
    AppServices::cancelAfterPumps(0);
    EXPECT_EQ(VerifyLinks(), 1);
    const QStringList lines = logs.Lines(QStringLiteral("VerifyLinks"));
    EXPECT_TRUE(lines.contains(QStringLiteral("** ") + ResString(2283) + QStringLiteral(" **")));
    // The closing total is written after a cancel too, with the problems found so far.
    EXPECT_EQ(lines.last(), QStringLiteral("%1: 1").arg(ResString(2284, kResUpper)));
    // Event 2 is as faulty as event 1, so its absence shows that the checking really stopped.
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("EVENT 2"))) << lines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DatabaseReportsTest, EveryFieldTypeHasItsWord)
{
    struct Case {
        int type;
        bool autoIncrement;
        const char* word;
    };
    const Case cases[] = {{1, false, "BOOL  "}, {2, false, "BYTE  "}, {4, false, "LONG  "}, {4, true, "AUTO  "},
        {7, false, "DOUBLE"}, {8, false, "DATE  "}, {10, false, "TEXT  "}, {11, false, "BINARY"}, {12, false, "MEMO  "},
        {15, false, "GUID  "}, {9, false, "??"}};
    for (const Case& c : cases)
        EXPECT_EQ(FieldTypeWord(c.type, c.autoIncrement), QString::fromLatin1(c.word)) << c.type;
}

} // namespace
