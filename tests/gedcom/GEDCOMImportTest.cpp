/*
 * Checks what a GEDCOM import leaves behind: rows in the family database, text in the log and,
 * after a failure or a cancel, no rows at all. A typical test builds a file from record lines with
 * File, runs Import and reads the tables back with SQL. Import analyses and imports in one go, so
 * a test that sets options in between or wants the import to fail calls Analyse and ImportGEDCOM
 * itself. New ids follow the highest one present, in file order, which is why the queries can name
 * people by number.
 */
#include "GEDCOMImportSupport.h"

#include "foundation/QStringPrinter.h"
#include "model/NameTypes.h"
#include "platform/AppServices.h"
#include "platform/ProgressWnd.h"
#include "support/WriteFaults.h"

namespace {

// A small family: two parents, two children, one family.
QStringList SmallFamily()
{
    // In an empty database John, Mary, Tom and Ann get the ids 1 to 4, in this order. Only Ann's
    // FAMC has a PEDI line, so the two child links must differ.
    return GedcomImportTest::File({"0 @I1@ INDI", "1 NAME John /Smith/", "1 FAMS @F1@", "0 @I2@ INDI",
        "1 NAME Mary /Jones/", "1 FAMS @F1@", "0 @I3@ INDI", "1 NAME Tom /Smith/", "1 FAMC @F1@", "0 @I4@ INDI",
        "1 NAME Ann /Smith/", "1 FAMC @F1@", "2 PEDI adopted", "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@",
        "1 CHIL @I3@", "1 CHIL @I4@", "1 NCHI 2"});
}

TEST_F(GedcomImportTest, ImportsPeopleFamiliesAndLinks)
{
    ASSERT_TRUE(Import(SmallFamily())) << logText();
    EXPECT_EQ(count(QStringLiteral("Individuals")), 4);
    EXPECT_EQ(count(QStringLiteral("Families")), 1);
    EXPECT_EQ(count(QStringLiteral("Child to Family Links")), 2);
    EXPECT_EQ(count(QStringLiteral("Spouse to Family Links")), 2);
    EXPECT_EQ(names(1), QStringList{QStringLiteral("John /Smith/|1|2")});
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Individuals] WHERE [ID] = 3")).toString(),
        QStringLiteral("Tom /Smith/"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Father] || ',' || [Mother] || ',' || [Number of Children] FROM [Families]"))
                  .toString(),
        QStringLiteral("1,2,2"));
    const int family = value(QStringLiteral("SELECT [ID] FROM [Families]")).toInt();
    EXPECT_EQ(value(QStringLiteral("SELECT [Flags] FROM [Child to Family Links] WHERE [Child Ref] = 3")).toInt(), 0x100);
    // 0x100 marks the preferred parents. 0x11 is adopted, stored once for the father in the lowest
    // four bits and once for the mother in the next four.
    EXPECT_EQ(value(QStringLiteral("SELECT [Flags] FROM [Child to Family Links] WHERE [Child Ref] = 4")).toInt(),
        0x100 | 0x11);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Spouse to Family Links] WHERE [Family Ref] = ?"), {family})
                  .toInt(),
        2);
    // The indexes taken off for the load are back.
    EXPECT_FALSE(db->HasTable(QStringLiteral("Suspended Indexes")));
    EXPECT_TRUE(db->GetIndex(QStringLiteral("Spouse to Family Links"), QStringLiteral("SpouseKey")).fields.size() > 0);
    EXPECT_TRUE(log().contains(QStringLiteral("4 individuals, 1 family, 0 errors, 0 warnings"))) << logText();
    // The new database says where its data came from.
    const QString description = value(QStringLiteral("SELECT [Description] FROM [Tamrix]")).toString();
    EXPECT_TRUE(description.startsWith(QStringLiteral("FAMILY.TDB:  Created on "))) << description.toStdString();
    EXPECT_TRUE(description.contains(QStringLiteral("FAMILY.GED:  Transmitted on"))) << description.toStdString();
    EXPECT_TRUE(description.contains(QStringLiteral("Program: OTHER"))) << description.toStdString();
}

TEST_F(GedcomImportTest, IdsFollowTheDatabaseAndKeepNumbersWhenAsked)
{
    // The person with id 500 moves the first new id to 501. The file's numbers 7 and 3 play no
    // part; I7 comes first and gets 501.
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (500, 'Old /Person/')"));
    ASSERT_TRUE(Import(File({"0 @I7@ INDI", "1 NAME A /B/", "0 @I3@ INDI", "1 NAME C /D/"})));
    EXPECT_EQ(names(501), QStringList{QStringLiteral("A /B/|1|2")});
    EXPECT_EQ(names(502), QStringList{QStringLiteral("C /D/|1|2")});

    options.m_bKeepRecordNumbers = 1;
    ASSERT_EQ(Analyse(File({"0 @I500@ INDI", "1 NAME E /F/", "0 @I9@ INDI", "1 NAME G /H/", "0 @I999999999@ INDI",
                  "1 NAME I /J/"})),
        GedcomOpenResult::Analysed);
    options.m_bKeepRecordNumbers = 1;
    ASSERT_TRUE(options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false));
    // The table holds 500, 501 and 502 by now. Number 9 is free and is kept. 500 and 999999999 get
    // the next ids after the highest, 503 and 504, and the log counts both in its 2.
    EXPECT_EQ(names(9), QStringList{QStringLiteral("G /H/|1|2")});
    EXPECT_EQ(names(503), QStringList{QStringLiteral("E /F/|1|2")}); // 500 was taken
    EXPECT_EQ(names(504), QStringList{QStringLiteral("I /J/|1|2")}); // too large to keep
    EXPECT_TRUE(log().contains(QStringLiteral("2 record numbers of the file were taken"))) << logText();
}

struct NameCase
{
    const char* title;
    QStringList lines; // under "0 @I1@ INDI"
    QStringList expected;
    QString source = QStringLiteral("OTHER");
};

TEST_F(GedcomImportTest, NamesAsTheFileGivesThem)
{
    // GIVN, SURN and SPFX add a row only when they spell a name other than the NAME line: the two
    // GIVN lines join to John Paul, which is not Paul, and give a second row. When they agree they
    // can still place the slashes, as in John /van Dyke/. A private name has flags 3, the 2 of the
    // principal name plus 1, and a repeated _PRIV changes nothing. The TMG case has to stay last,
    // because the check after the loop reads its note.
    const NameCase cases[] = {
        {"first NAME principal, second not", {"1 NAME John /Smith/", "1 NAME Jack /Smith/"},
            {"John /Smith/|1|2", "Jack /Smith/|0|0"}},
        {"GIVN and SURN repeat the name", {"1 NAME John /Smith/", "2 GIVN John", "2 SURN Smith"},
            {"John /Smith/|1|2"}},
        {"SPFX repeats the particle", {"1 NAME John van Dyke", "2 SPFX van", "2 SURN Dyke"}, {"John /van Dyke/|1|2"}},
        {"two GIVN lines", {"1 NAME Paul /Rae/", "2 GIVN John", "2 GIVN Paul", "2 SURN Rae"},
            {"Paul /Rae/|1|2", "John Paul /Rae/|0|0"}},
        {"parts alone make the name", {"1 NAME", "2 GIVN x", "0 @I2@ INDI", "1 NAME A /B/"}, {}},
        {"a continued name stays on one line", {"1 NAME John", "2 CONT /Smith/"}, {"John /Smith/|1|2"}},
        {"private name", {"1 NAME A /B/", "2 _PRIV Y", "2 _PRIV Y"}, {"A /B/|1|3"}},
        {"TMG comment in a nickname becomes a note", {"1 NAME John /Smith/", "1 NICK Bill {pet name}"},
            {"John /Smith/|1|2", "Bill|0|0"}, QStringLiteral("TMG")},
    };
    // The database knows nicknames.
    db->Execute(QStringLiteral("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Class], [Name]) VALUES "
                               "(40, 'NICK', 3, 'Nickname')"));
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.title);
        // With no people left the next id is 1 again, so names(1) finds the person of this case.
        // Emptying the notes leaves only the last case's note after the loop.
        db->Execute(QStringLiteral("DELETE FROM [Individual Names]"));
        db->Execute(QStringLiteral("DELETE FROM [Individuals]"));
        db->Execute(QStringLiteral("DELETE FROM [Notes]"));
        ASSERT_TRUE(Import(File(QStringList{"0 @I1@ INDI"} + c.lines, c.source))) << logText();
        EXPECT_EQ(names(1), c.expected) << logText();
    }
    EXPECT_EQ(value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'N'")).toString(),
        QStringLiteral("\\{pet name\\}"));
}

struct LinkCase
{
    const char* title;
    QStringList lines; // under the child's FAMC
    int flags;
};

TEST_F(GedcomImportTest, ChildLinkDetails)
{
    // The lowest four bits are the father's relation and the next four the mother's: 1 adopted, 2
    // foster, 3 step. So adopted / foster is 0x100 + 0x20 + 0x01 = 0x121, and a single word counts
    // for both parents. An unknown word leaves both at 0. The marks together give 0x9700; the case
    // does not show which line sets which bit.
    const LinkCase cases[] = {
        {"nothing: preferred parents", {}, 0x100},
        {"adopted", {"2 PEDI adopted"}, 0x111},
        {"case does not matter", {"2 PEDI Adopted"}, 0x111},
        {"father / mother", {"2 PEDI adopted / foster"}, 0x121},
        {"a third part is ignored", {"2 PEDI adopted / foster / step"}, 0x121},
        {"unknown word", {"2 PEDI natural"}, 0x100},
        {"per parent", {"2 PEDI", "3 _FATH step", "3 _MOTH foster"}, 0x123},
        {"marks", {"2 _PRIV Y", "2 _EXCLUDE Y", "2 _PARENT 2", "2 _BIRTHGROUP ab"}, 0x100 | 0x200 | 0x400 | 0x1000 | 0x8000},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.title);
        // People and families of earlier cases stay, but the flags query has no WHERE, so there
        // must be a single link row.
        db->Execute(QStringLiteral("DELETE FROM [Child to Family Links]"));
        ASSERT_TRUE(Import(File(QStringList{"0 @I1@ INDI", "1 NAME A /B/", "1 FAMC @F1@"} + c.lines
            + QStringList{"0 @F1@ FAM"})))
            << logText();
        EXPECT_EQ(value(QStringLiteral("SELECT [Flags] FROM [Child to Family Links]")).toInt(), c.flags) << logText();
        if (c.lines == QStringList{"2 PEDI natural"}) {
            EXPECT_TRUE(log().contains(QStringLiteral("2 PEDI natural"))) << logText();
            EXPECT_EQ(value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'I'")).toString(),
                QStringLiteral("natural"));
        }
    }
}

// Lines the import does not take are reported with their lines, once per
// place when asked, and every time otherwise; unknown tags likewise.
TEST_F(GedcomImportTest, LinesNotImportedAreReportedOnceOrEveryTime)
{
    // RESN under INDI and _FOO under BIRT occur in two people each, so the two settings give
    // different counts. DATE stands below a RESN and NAME z below the record _BAR, which shows
    // that lines under something skipped are reported too.
    const QStringList file = File({"0 @I1@ INDI", "1 RESN locked", "2 DATE 1900", "1 BIRT", "2 _FOO x",
        "0 @I2@ INDI", "1 RESN privacy", "1 BIRT", "2 _FOO y", "0 @X1@ _BAR", "1 NAME z"});
    // In the second round a count of exactly 2 also needs the first round's text to be gone from
    // the log, as both together would give 3.
    for (const int once : {1, 0}) {
        SCOPED_TRACE(once);
        ASSERT_EQ(Analyse(file), GedcomOpenResult::Analysed);
        options.m_bProblemsOnce = once;
        options.m_bUnrecognisedTagsOnce = once;
        ASSERT_TRUE(options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false));
        const QString text = log();
        EXPECT_EQ(text.count(QStringLiteral("RESN is not imported here: INDI")), once ? 1 : 2) << logText();
        EXPECT_EQ(text.count(QStringLiteral("Unrecognised tag: _FOO")), once ? 1 : 2) << logText();
        EXPECT_TRUE(text.contains(QStringLiteral("Record _BAR is not imported"))) << logText();
        EXPECT_TRUE(text.contains(QStringLiteral("2 DATE 1900"))) << logText(); // the skipped line is shown
        EXPECT_TRUE(text.contains(QStringLiteral("1 NAME z"))) << logText();
    }
}

TEST_F(GedcomImportTest, SecondParentFamilyIsNotPreferred)
{
    ASSERT_TRUE(Import(File({"0 @I1@ INDI", "1 FAMC @F1@", "1 FAMC @F2@", "0 @F1@ FAM", "0 @F2@ FAM"})));
    const QList<QVariantList> rows = db->Query(
        QStringLiteral("SELECT [Flags] FROM [Child to Family Links] ORDER BY [ID]"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].toInt(), 0x100);
    EXPECT_EQ(rows[1][0].toInt(), 0);
}

// _PREF under HUSB, WIFE or CHIL marks that person's link to this family,
// also when the family comes before the person.
TEST_F(GedcomImportTest, PreferredMarksTheLinkToThisFamily)
{
    // F1 comes first in both people's lists and would be preferred by order alone. F2 stands
    // before the people in the file, so its _PREF lines mark persons who have not been read yet.
    ASSERT_TRUE(Import(File({"0 @F2@ FAM", "1 HUSB @I1@", "2 _PREF Y", "1 CHIL @I2@", "2 _PREF Y", "0 @I1@ INDI",
        "1 FAMS @F1@", "1 FAMS @F2@", "0 @I2@ INDI", "1 FAMC @F1@", "1 FAMC @F2@", "0 @F1@ FAM", "1 HUSB @I1@"})))
        << logText();
    const int f2 = value(QStringLiteral("SELECT [ID] FROM [Families] ORDER BY [ID] LIMIT 1")).toInt();
    // The same _PREF is stored as 2 on a spouse link and as 0x100 on a child link.
    EXPECT_EQ(value(QStringLiteral("SELECT [Flags] FROM [Spouse to Family Links] WHERE [Family Ref] = ?"), {f2}).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT [Flags] FROM [Spouse to Family Links] WHERE [Family Ref] <> ?"), {f2}).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT [Flags] FROM [Child to Family Links] WHERE [Family Ref] = ?"), {f2}).toInt(), 0x100);
    // The mark moved from the first FAMC, which had it by default.
    EXPECT_EQ(value(QStringLiteral("SELECT [Flags] FROM [Child to Family Links] WHERE [Family Ref] <> ?"), {f2}).toInt(), 0);
}

TEST_F(GedcomImportTest, ChildrenCountIsClampedWithAWarning)
{
    // The stored number runs from 0 to 255. There are no CHIL lines, so it can come only from
    // NCHI.
    ASSERT_TRUE(Import(File({"0 @F1@ FAM", "1 NCHI 300", "0 @F2@ FAM", "1 NCHI -4", "0 @F3@ FAM", "1 NCHI 12"})));
    const QList<QVariantList> rows = db->Query(QStringLiteral("SELECT [Number of Children] FROM [Families] ORDER BY [ID]"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][0].toInt(), 255);
    EXPECT_EQ(rows[1][0].toInt(), 0);
    EXPECT_EQ(rows[2][0].toInt(), 12);
    EXPECT_TRUE(log().contains(QStringLiteral("NCHI: the value 300 does not fit; 255 is stored."))) << logText();
}

TEST_F(GedcomImportTest, DuplicateKeysKeepTheirOwnRowsAndMissingPointersEditNothing)
{
    // Both people use the key I1, so a detail line must reach the link of the record it stands in,
    // not one looked up by key. Each has one FAMC to F1 and one to a missing family: F9 before it
    // in the first person, F8 after it in the second.
    ASSERT_TRUE(Import(File({"0 @I1@ INDI", "1 NAME First /One/", "1 FAMC @F9@", "2 PEDI adopted", "1 FAMC @F1@",
        "0 @I1@ INDI", "1 NAME Second /One/", "1 FAMC @F1@", "2 PEDI foster", "1 FAMC @F8@", "2 PEDI step",
        "0 @F1@ FAM", "1 CHIL @I5@", "2 _PREF Y"})))
        << logText();
    EXPECT_EQ(count(QStringLiteral("Individuals")), 2);
    EXPECT_EQ(names(1), QStringList{QStringLiteral("First /One/|1|2")});
    EXPECT_EQ(names(2), QStringList{QStringLiteral("Second /One/|1|2")});
    const QList<QVariantList> rows =
        db->Query(QStringLiteral("SELECT [Child Ref], [Flags] FROM [Child to Family Links] ORDER BY [ID]"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][1].toInt(), 0x100); // the PEDI under the missing F9 changed nothing
    // Foster for both parents on top of 0x100. Had the step under the missing F8 gone to the link
    // made just before, this would be 0x133.
    EXPECT_EQ(rows[1][1].toInt(), 0x122);
    const QString text = log();
    EXPECT_TRUE(text.contains(QStringLiteral("@I1@ is used by more than one record"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("FAMC points to a family that is not in the file"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("CHIL points to an individual that is not in the file"))) << text.toStdString();
}

TEST_F(GedcomImportTest, EveryRowWriteFailureLeavesTheDatabaseAsItWas)
{
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (1, 'Old /Person/')"));
    // The analysis is done once, outside the function handed over below, so one analysed file has
    // to serve for repeated imports.
    ASSERT_EQ(Analyse(SmallFamily()), GedcomOpenResult::Analysed);
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        return options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false);
    }, QStringLiteral("GEDCOM import"));
    // A handful of writes would mean that the check ended early. The final 5 are the old person
    // and the four of the family, so one import was kept and no failed one left people behind.
    EXPECT_GT(writes, 10);
    EXPECT_EQ(count(QStringLiteral("Individuals")), 5);
}

// A failed row write is one counted error line of the log, and the import
// says it was undone.
TEST_F(GedcomImportTest, AFailedWriteIsLoggedAndCounted)
{
    ASSERT_EQ(Analyse(SmallFamily()), GedcomOpenResult::Analysed);
    WriteFaultInjector faults(*db);
    faults.Arm(12);
    EXPECT_FALSE(options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false));
    // The failure must come from the armed write; an import that failed earlier for another reason
    // would also return false.
    EXPECT_TRUE(faults.Fired());
    const QString text = log();
    EXPECT_TRUE(text.contains(QStringLiteral("Error 1")) && text.contains(QStringLiteral("The import failed:")))
        << logText();
    EXPECT_TRUE(text.contains(QStringLiteral("The import failed and was undone"))) << logText();
    EXPECT_TRUE(text.contains(QStringLiteral(" 1 error,"))) << logText();
    EXPECT_EQ(count(QStringLiteral("Individuals")), 0);
}

TEST_F(GedcomImportTest, CancelLeavesNothingAndRestoresIndexes)
{
    QStringList records;
    for (int i = 1; i <= 400; ++i)
        records << QStringLiteral("0 @I%1@ INDI").arg(i) << QStringLiteral("1 NAME P%1 /Q/").arg(i);
    ASSERT_EQ(Analyse(File(records)), GedcomOpenResult::Analysed);
    const QStringList before = SortedDump(*db);
    const int indexes = db->GetIndexes(QStringLiteral("Individual Names")).size();
    AppServices::cancelAfterPumps(3);
    EXPECT_FALSE(options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false));
    // The cancel setting and the progress window belong to AppServices and not to this test's
    // objects, so they are put back here and do not reach the next test.
    AppServices::cancelAfterPumps(-1);
    AppServices::progress().Close();
    EXPECT_EQ(SortedDump(*db), before);
    // The import takes indexes off for the load, so a cancel in the middle has to put them back as
    // well.
    EXPECT_EQ(db->GetIndexes(QStringLiteral("Individual Names")).size(), indexes);
    EXPECT_TRUE(log().contains(QStringLiteral("The import was cancelled."))) << logText();
    EXPECT_TRUE(log().contains(QStringLiteral("The operation was cancelled: The import was cancelled and nothing was kept: ")))
        << logText();
}

} // namespace
