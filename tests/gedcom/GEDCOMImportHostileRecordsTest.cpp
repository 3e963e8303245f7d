// Hostile and broken files for the records beyond people and families:
// loops, pointers to nothing or to the wrong kind, values out of range,
// paths that leave the media folder. Each imports what it can, logs the
// rest and leaves no reference to a missing row.
#include "GEDCOMImportSupport.h"

#include "support/ReferenceSweep.h"

#include <QRandomGenerator>

namespace {

// Adds a dump of the shown messages and a way to empty the database between cases, because the
// tests here run many files against one database.
class GedcomImportHostileRecordsTest : public GedcomImportTest
{
protected:
    std::string Shown()
    {
        std::string all;
        for (const MessageRequest& m : services.messages().Messages())
            all += (m.heading + QLatin1Char('|') + m.text + QLatin1Char('\n')).toStdString();
        return all;
    }
    // Asks SQLite for its table names and empties each one outside the short list, so a newly
    // added table is covered without a change here. Event tags, source templates and flag names
    // stay, along with tags that earlier imports added. The brackets around the name are needed
    // because many table names hold a space.
    void Empty()
    {
        for (const QVariantList& row :
            db->Query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT IN ('Tamrix', "
                                     "'Event Tags', 'Source Templates', 'sqlite_sequence', 'Flag Names')")))
            db->Execute(QStringLiteral("DELETE FROM [%1]").arg(row[0].toString()));
    }
};

// The query has to yield a single value, which is compared as text; cases that look at several
// things join them in SQL.
struct Case
{
    const char* title;
    QStringList records;
    const char* logged; // a text the log must hold
    QString sql;        // a check of what was kept
    QString expected;
};

TEST_F(GedcomImportHostileRecordsTest, EachFileKeepsWhatItCanAndSaysTheRest)
{
    const QString longText(20000, u'x');
    // The expected values show what is kept when part of a record is refused. In the loop S1 and
    // S2 name each other, and one of the two links survives, so the count is 1. A QUAY of 99999 is
    // stored as 255, the most a byte holds. The six media records all keep their rows, although
    // five of their paths lead out of the folder: a bad path is logged and does not cost the item.
    const Case cases[] = {
        {"higher sources in a loop", {"0 @S1@ SOUR", "1 _SOUR @S2@", "0 @S2@ SOUR", "1 _SOUR @S1@"},
            "_SOUR points to the record itself", "SELECT count(*) FROM [Sources] WHERE [Source Ref] > 0", "1"},
        {"a higher source the file lacks", {"0 @S1@ SOUR", "1 _SOUR @S9@"},
            "_SOUR points to a higher source that is not in the file", "SELECT [Source Ref] FROM [Sources]", "0"},
        {"an association with oneself", {"0 @I1@ INDI", "1 ASSO @I1@", "2 RELA Self"},
            "ASSO points to the record itself", "SELECT count(*) FROM [Events]", "0"},
        {"a citation inside a citation", {"0 @I1@ INDI", "1 SOUR @S1@", "2 SOUR @S1@", "3 PAGE 4", "0 @S1@ SOUR"},
            "SOUR is not imported here", "SELECT count(*) FROM [Citations]", "1"},
        {"a citation inside a source", {"0 @S1@ SOUR", "1 SOUR @S1@"}, "SOUR is not imported here",
            "SELECT count(*) FROM [Citations]", "0"},
        {"a citation with nothing to cite", {"0 @R1@ REPO", "1 NAME Office", "1 SOUR @S1@", "0 @S1@ SOUR"},
            "SOUR is not imported here", "SELECT count(*) FROM [Citations]", "0"},
        {"an event pointing to a person", {"0 @I1@ INDI", "1 BIRT @I1@", "2 DATE 1900"},
            "The event line points to an individual", "SELECT count(*) FROM [Events]", "0"},
        {"an event pointing to nothing", {"0 @I1@ INDI", "1 DEAT @X7@", "2 PLAC Ashby"},
            "The event line points to a record that is not in the file", "SELECT count(*) FROM [Place Names]", "0"},
        {"an event pointing to a note", {"0 @I1@ INDI", "1 EVEN @N1@", "0 @N1@ NOTE Text"},
            "The event line points to a note", "SELECT [Ref Type] || [Ref] || ':' || [Note] FROM [Notes]", "I1:Text"},
        {"a witness without a pointer", {"0 @I1@ INDI", "1 BIRT", "2 _WITN Bob"}, "_WITN",
            "SELECT count(*) FROM [Witnesses]", "0"},
        {"support beyond a byte", {"0 @I1@ INDI", "1 SOUR @S1@", "2 QUAY 99999", "0 @S1@ SOUR"},
            "the value 99999 does not fit; 255 is stored", "SELECT [Support] FROM [Citations]", "255"},
        {"a place of twenty thousand characters", {"0 @I1@ INDI", "1 BIRT", "2 PLAC " + longText}, "",
            "SELECT count(*) FROM [Events]", "1"},
        {"a note pointing into a note", {"0 @N1@ NOTE a", "1 NOTE @N1@"}, "NOTE",
            "SELECT [Ref] FROM [Notes]", "0"},
        {"media paths that leave the folder",
            {"0 @M1@ OBJE", "1 FILE /etc/shadow", "0 @M2@ OBJE", "1 FILE C:\\Windows\\x.exe", "0 @M3@ OBJE",
                "1 FILE \\\\server\\share\\a.jpg", "0 @M4@ OBJE", "1 FILE file:///bin/sh", "0 @M5@ OBJE",
                "1 FILE photos/../../a.jpg", "0 @M6@ OBJE", "1 FILE photos/fine.jpg"},
            "The media file path", "SELECT count(*) FROM [Multimedia]", "6"},
        {"a media pointer the file lacks is an item of its own", {"0 @I1@ INDI", "1 OBJE @M9@", "2 FILE a.jpg"},
            "", "SELECT count(*) || '|' || (SELECT count(*) FROM [Multimedia Link]) FROM [Multimedia]", "1|1"},
        {"empty records", {"0 @S1@ SOUR", "0 @N1@ NOTE", "0 @M1@ OBJE", "0 @R1@ REPO", "0 @U1@ SUBM"}, "",
            "SELECT count(*) FROM [Sources]", "1"},
        {"lines of an address outside one", {"0 @I1@ INDI", "1 ADR1 nowhere", "1 BIRT", "2 PHON 1"}, "ADR1",
            "SELECT count(*) FROM [Contacts]", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Counts such as "1" are meant for this file alone, and values such as "I1:Text" need the
        // first person to be number 1 again, so the tables are emptied before every import.
        Empty();
        ASSERT_TRUE(Import(File(c.records))) << logText();
        EXPECT_TRUE(log().contains(QString::fromUtf8(c.logged))) << logText();
        EXPECT_EQ(value(c.sql).toString(), c.expected) << logText();
        // Refusing a pointer must not leave its number behind in some row, so every case is swept
        // for references to missing rows, whatever its own query looks at.
        EXPECT_TRUE(NoDanglingReferences(*db));
        EXPECT_TRUE(services.messages().Messages().isEmpty()) << Shown();
    }
}

TEST_F(GedcomImportHostileRecordsTest, MediaPathsThatLeaveTheFolderAreEachSaid)
{
    // Six of the eight paths leave the folder: the absolute one, the drive, the server share, the
    // file URL, ".." alone, and photos/../../a.jpg, which goes down one step and up two. The names
    // photos/fine.jpg and a..b.jpg stay inside, as two dots within a name are no step upwards.
    ASSERT_TRUE(Import(File({"0 @M1@ OBJE", "1 FILE /etc/shadow", "0 @M2@ OBJE", "1 FILE C:\\Windows\\x.exe",
        "0 @M3@ OBJE", "1 FILE \\\\server\\share\\a.jpg", "0 @M4@ OBJE", "1 FILE file:///bin/sh", "0 @M5@ OBJE",
        "1 FILE photos/../../a.jpg", "0 @M6@ OBJE", "1 FILE photos/fine.jpg", "0 @M7@ OBJE", "1 FILE ..", "0 @M8@ OBJE",
        "1 FILE a..b.jpg"})));
    const QString text = log();
    // The exact count shows that each bad path has its own log entry; a check for the text alone
    // would pass with one entry for all six.
    EXPECT_EQ(text.count(QStringLiteral("leaves the media folder")), 6) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("photos/fine.jpg"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("a..b.jpg"))) << text.toStdString();
}

// A rich file mutated at random: every run ends with a sound database and
// no reference to a missing row.
TEST_F(GedcomImportHostileRecordsTest, MutatedRecordsNeverBreakTheImport)
{
    // The records point to one another in many ways: citations, witnesses, shared notes, media, a
    // repository and an association. A changed pointer or a lost record line therefore puts many
    // kinds of reference to the test.
    const QStringList base = File({"0 @U1@ SUBM", "1 NAME Ann", "0 @R1@ REPO", "1 NAME Office", "0 @S1@ SOUR",
        "1 TITL Reg", "1 REPO @R1@", "2 CALN 4", "1 DATA", "2 EVEN BIRT", "3 PLAC Ashby", "0 @N1@ NOTE Shared",
        "1 CONT more", "0 @M1@ OBJE", "1 FILE a.jpg", "0 @I1@ INDI", "1 NAME A /B/", "1 BIRT", "2 DATE 1850",
        "2 PLAC Ashby, England", "2 AGNC Church", "2 SOUR @S1@", "3 PAGE 4", "3 DATA", "4 TEXT x", "5 CONT y",
        "2 _WITN @I2@", "3 _ROLE Aunt", "2 NOTE n", "3 SOUR @S1@", "1 NOTE @N1@", "1 OBJE @M1@", "2 _PRIM Y",
        "1 ADDR 1 Lane", "2 CITY Ashby", "0 @I2@ INDI", "1 ASSO @I1@", "2 RELA Aunt", "1 NOTE @N1@", "0 @F1@ FAM",
        "1 HUSB @I1@", "1 WIFE @I2@", "1 MARR", "2 SOUR Bible", "3 CONT more"});
    // The pointers name records of six kinds, so a mutation can make a line point to a record of
    // the wrong kind. The bracket, brace and backslash are characters with a meaning of their own
    // in stored note text.
    const QStringList pieces = {"0", "1", "2", "3", "4", "@I1@", "@S1@", "@N1@", "@M1@", "@R1@", "@F1@", "SOUR",
        "NOTE", "OBJE", "REPO", "ADDR", "PLAC", "_WITN", "_SOUR", "DATA", "TEXT", "CONT", "CONC", "", " ", "[S1]",
        "{", "\\", "\xC3\xA9", "9999999999"};
    QRandomGenerator random(57);
    for (int run = 0; run < 150; ++run) {
        const QStringList lines = MutatedLines(base, pieces, random);
        SCOPED_TRACE(lines.join(QStringLiteral(" | ")).toStdString());
        // Emptying comes before the analysis, so each run starts without rows even when the file
        // before it was refused or half of its records were dropped.
        Empty();
        if (Analyse(lines) != GedcomOpenResult::Analysed)
            continue;
        ASSERT_TRUE(options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false)) << logText() << Shown();
        // This has to be asked inside the loop, because the next run deletes the rows it looks at.
        // The integrity check concerns the database as a whole and can wait until the end.
        ASSERT_TRUE(NoDanglingReferences(*db));
        // The one question a mutation may raise: a "é" in a header that
        // names another set than the bytes are in (answered Yes).
        for (const MessageRequest& shown : services.messages().Messages())
            ASSERT_TRUE(shown.function == QLatin1String("YesNoBox") && shown.text.contains(QStringLiteral("bytes are UTF-8")))
                << Shown();
    }
    EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

} // namespace
