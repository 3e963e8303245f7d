// Files that other programs, damaged disks or hostile hands produce: each
// imports what it can or is refused with a message, logs its problems with
// their line numbers, and never crashes or hangs.
#include "GEDCOMImportSupport.h"

#include "foundation/QStringPrinter.h"

#include <QRandomGenerator>

namespace {

// Adds to the shared import fixture a dump of the collected messages, so that a failed assertion
// can print what the user was told beside what was logged.
class GedcomHostileImportTest : public GedcomImportTest
{
protected:
    // Puts each message on a line of its own as "heading|text", in the order the service returns
    // them. The result is empty when nothing was shown.
    std::string Shown()
    {
        std::string all;
        for (const MessageRequest& m : services.messages().Messages())
            all += (m.heading + QLatin1Char('|') + m.text + QLatin1Char('\n')).toStdString();
        return all;
    }
};

// Adds nothing but the line ends, one after the last line included, so a case decides for itself
// whether its file has a HEAD or a TRLR line.
QByteArray Lines(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// Writes the byte order mark FF FE, then every 16-bit unit with its low byte first: "ë" (U+00EB)
// becomes EB 00. A unit takes two bytes, so cutting one byte off the result leaves half a unit at
// the end.
QByteArray Utf16(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

struct HostileCase
{
    const char* title;
    QByteArray bytes;
    bool analysed;     // the analysis accepts the file
    int individuals;   // rows after a completed import (-1: do not check)
    const char* logged; // a text the log must hold ("" for none)
};

TEST_F(GedcomHostileImportTest, EachFileImportsWhatItCanOrIsRefused)
{
    const QByteArray head = "0 HEAD\r\n1 CHAR UTF-8\r\n";
    const QByteArray hugeLine = "1 NAME " + QByteArray(10 * 1024 * 1024, 'x') + "\r\n";
    // The bytes follow a proper header, which lets the file pass the analysis and brings the noise
    // to the import itself. The fixed seed gives the same 200000 bytes on each execution.
    QByteArray garbage = head;
    QRandomGenerator random(7);
    for (int i = 0; i < 200000; ++i)
        garbage.append(char(random.bounded(256)));
    // The last line has no line end, and its case also cuts off the high byte of the final letter.
    // Two people are still expected, because the second INDI line stands whole before the cut.
    const QString utf16Text = QStringLiteral("0 HEAD\r\n1 CHAR UNICODE\r\n0 @I1@ INDI\r\n1 NAME Zo\u00eb /M\u00fcller/\r\n0 @I2@ INDI\r\n1 NAME Cut");
    const HostileCase cases[] = {
        {"levels that jump", Lines({"0 HEAD", "0 @I1@ INDI", "5 NAME A /B/", "1 NAME C /D/", "0 TRLR"}), true, 1,
            "level"},
        {"levels that overflow", Lines({"0 HEAD", "0 @I1@ INDI", "99 NAME A /B/", "100 NAME X", "-1 NAME Y",
                                           "1 NAME C /D/", "0 TRLR"}),
            true, 1, "does not begin with a level"},
        {"no header", Lines({"0 @I1@ INDI", "1 NAME A /B/", "0 TRLR"}), false, 0, "not a GEDCOM file"},
        {"no trailer", Lines({"0 HEAD", "0 @I1@ INDI", "1 NAME A /B/"}), true, 1, "no trailer line"},
        {"dangling pointers", Lines({"0 HEAD", "0 @I1@ INDI", "1 FAMS @F7@", "1 FAMC @F8@", "0 @F1@ FAM",
                                        "1 HUSB @I9@", "1 WIFE", "1 CHIL @I1@", "0 TRLR"}),
            true, 1, "points to a family that is not in the file"},
        {"pointer loops", Lines({"0 HEAD", "0 @I1@ INDI", "1 FAMS @F1@", "1 FAMC @F1@", "0 @F1@ FAM", "1 HUSB @I1@",
                                    "1 CHIL @I1@", "1 CHIL @I1@", "0 TRLR"}),
            true, 1, ""},
        {"a 10 MB line", head + "0 @I1@ INDI\r\n" + hugeLine + "1 NAME C /D/\r\n0 TRLR\r\n", true, 1,
            "longer than 1000"},
        {"names longer than a row holds", Lines({"0 HEAD", "0 @I1@ INDI", "1 NAME " + QString(300, u'\u00df') + " /"
                                                     + QString(300, u'\u00df') + "/",
                                                  "1 NICK " + QString(400, u'x'), "0 TRLR"}),
            true, 1, "NAME: the value"},
        {"binary garbage", garbage, true, -1, ""},
        {"truncated UTF-16", Utf16(utf16Text).chopped(1), true, 2, ""},
        {"records without keys", Lines({"0 HEAD", "0 INDI", "1 NAME A /B/", "0 INDI", "1 NAME C /D/", "0 FAM",
                                           "0 TRLR"}),
            true, 2, "used by more than one record"},
        {"continuation without a parent", Lines({"0 HEAD", "0 @I1@ INDI", "1 CONT x", "2 CONC y", "0 TRLR"}), true,
            1, ""},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.title);
        // The row count further down is compared with this case alone, so people left by the case
        // before have to go first.
        db->Execute(QStringLiteral("DELETE FROM [Individuals]"));
        const GedcomOpenResult opened = AnalyseBytes(c.bytes);
        ASSERT_EQ(opened == GedcomOpenResult::Analysed, c.analysed);
        // A refused file has to be both shown to the user and logged. There is nothing to import
        // after that, so the case ends here.
        if (opened != GedcomOpenResult::Analysed) {
            EXPECT_FALSE(services.messages().Messages().isEmpty());
            EXPECT_TRUE(log().contains(QString::fromUtf8(c.logged))) << logText();
            continue;
        }
        EXPECT_TRUE(options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false)) << logText();
        // The garbage case passes -1, since no number of people can be foretold for random bytes.
        if (c.individuals >= 0) {
            EXPECT_EQ(count(QStringLiteral("Individuals")), c.individuals) << logText();
        }
        EXPECT_TRUE(log().contains(QString::fromUtf8(c.logged))) << logText();
        EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_FALSE(db->HasTable(QStringLiteral("Suspended Indexes")));
    }
}

// The lines of a good file, mutated at random: every run ends, completed or
// refused, with a sound database.
TEST_F(GedcomHostileImportTest, MutatedLinesNeverBreakTheImport)
{
    const QStringList base = File({"0 @S1@ SUBM", "1 NAME Ann", "0 @I1@ INDI", "1 @N1@ NAME John /Smith/", "2 GIVN John",
        "2 SURN Smith", "2 SPFX van", "2 NPFX Dr", "2 NSFX Jr", "2 _PRIV Y", "2 _TYPE _AKAN", "1 NICK Bill {x}",
        "2 CONT more", "1 FAMS @F1@", "2 _PREF Y", "1 TITL Sir", "0 @I2@ INDI", "1 NAME Mary", "2 CONC /Jones/",
        "1 FAMC @F1@", "2 PEDI adopted / foster", "3 _FATH step", "2 _BIRTHGROUP x", "2 _PARENT 1", "1 _STAT odd",
        "0 @F1@ FAM", "1 HUSB @I1@", "2 _PREF Y", "1 WIFE @I2@", "1 CHIL @I2@", "2 _STAT birth", "1 NCHI 3",
        "1 REFN 12"}, QStringLiteral("TMG"));
    // The pieces mix levels, pointers, tags, delimiters, a two-byte UTF-8 letter and a number too
    // large for 32 bits, so a mutation can spoil the level, the pointer, the tag or the value of a
    // line.
    const QStringList pieces = {"0", "1", "2", "3", "20", "@I1@", "@F1@", "@N1@", "@", "@@", "NAME", "FAMC", "FAMS",
        "CHIL", "CONT", "CONC", "PEDI", "_PREF", "Y", "{", "}", "[[", "\\", "/", "", " ", "\xC3\xA9", "9999999999"};
    // A fixed seed repeats the same random numbers on each execution, so a failing run can be
    // produced again; the trace then prints its lines.
    QRandomGenerator random(56);
    for (int run = 0; run < 120; ++run) {
        const QStringList lines = MutatedLines(base, pieces, random);
        SCOPED_TRACE(lines.join(QStringLiteral(" | ")).toStdString());
        // A refusal is a permitted end for a mutated file. What follows is asked only of files the
        // analysis accepted.
        if (Analyse(lines) != GedcomOpenResult::Analysed)
            continue;
        ASSERT_TRUE(options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false)) << logText() << Shown();
        ASSERT_FALSE(db->HasTable(QStringLiteral("Suspended Indexes"))) << Shown();
        ASSERT_TRUE(services.messages().Messages().isEmpty()) << Shown();
    }
    // The loop deletes no rows, so one check at the end covers what all the completed runs wrote.
    EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

} // namespace
