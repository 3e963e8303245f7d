// The rows the import writes through its prepared statements equal the rows
// the recordsets' saves write for the same file: every column of every name,
// event and note, with the participant rules of couple and parent tags, estimates,
// ages, places, stamps, new tags, continued notes and field codes.
#include "gedcom/GEDCOMImportSupport.h"

#include "gedcom/import/GEDCOMLoader.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

#include "database/TamrixDoc.h"
#include "model/FamilySchema.h"
#include "platform/db/DbDatabase.h"

namespace {

const QStringList kRecords = {"0 @I1@ INDI", "1 NAME Ann /Bell/", "1 SEX F", "1 BIRT", "2 DATE 3 MAR 1850",
    "2 PLAC Leeds, Yorkshire, England", "2 AGNC St Mary", "2 AGE 0", "2 NOTE Born at home", "2 CONT in the snow",
    "1 DEAT Y", "2 DATE ABT 1920", "2 CAUS Fever", "1 OCCU Weaver", "2 DATE FROM 1870 TO 1890", "2 _PRIV Y",
    "2 QUAY 2", "1 _MILT Served", "2 DATE 1915", "2 _FORWARD [P] served at [L]", "1 EVEN", "2 TYPE Graduation",
    "2 DATE 1868", "2 _SORTDATE 1 JUN 1868", "1 NOTE First note of Ann", "1 NOTE Second note of Ann", "1 NOTE",
    "1 NOTE See [I2] for more", "1 FAMC @F1@", "1 CHAN", "2 DATE 4 APR 2020", "3 TIME 10:20:30", "0 @I2@ INDI",
    "1 NAME Bob /Bell/", "2 GIVN Bob", "2 SURN Bell", "1 NAME Robert /Bell (Belle)/", "1 SEX M", "1 CHR", "2 DATE 1 MAY 1851", "1 FAMS @F1@", "1 RESI", "2 ADDR 3 Mill Lane",
    "3 CITY Leeds", "1 NOTE Bob's note, father of [I1]", "2 CONC  goes on", "0 @I3@ INDI", "1 NAME Cy \"Kit\" /Bell/", "2 NPFX Dr.", "1 NAME mary_ann /de la Mare/", "1 _AKA Cyd", "1 FAMS @F1@",
    "0 @F1@ FAM", "1 HUSB @I2@", "1 WIFE @I3@", "1 CHIL @I1@", "1 MARR", "2 DATE 1849", "2 PLAC Leeds, Yorkshire, England",
    "2 AGE 25", "2 NOTE Married in the rain", "1 DIV", "1 NOTE A family note", "1 CHAN", "2 DATE 5 MAY 2021",
    "0 @F2@ FAM", "1 HUSB @I2@", "1 MARR", "2 DATE 1880", "1 ENGA", "2 DATE 1879"};

class GedcomImportRowsTest : public GedcomImportTest
{
public:
    void TearDown() override
    {
        CGEDCOMLoader::UsePreparedRows(true);
        GedcomImportTest::TearDown();
    }
    // Every column of every row, in [ID] order; stamps only where the file
    // gave them (the import's own time differs between two runs).
    static QStringList dump(DbDatabase& in, const QString& table, const QString& columns)
    {
        QStringList out;
        for (const QVariantList& row :
            in.Query(QStringLiteral("SELECT %1 FROM [%2] ORDER BY [ID]").arg(columns, table))) {
            QStringList cells;
            for (const QVariant& cell : row)
                cells << (cell.isNull() ? QStringLiteral("<null>") : cell.toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static QStringList events(DbDatabase& in)
    {
        return dump(in, QStringLiteral("Events"),
            QStringLiteral("[ID], [Ref Type], [Tag], [Type], [Primary], [Spouse], [Other], [Name Var], [Sentence], "
                           "[Reverse], [Sort Date], [Date], [Sequence], [Place], [Agency], [Place Modifier], "
                           "[Contact Ref], [Text], [Age Primary], [Age Spouse], [Age Other], [Alternate ID], "
                           "[Researcher], [Surety], [Flags], [Estimate], typeof([Flags]), typeof([Estimate]), "
                           "CASE WHEN [Change Date] > 45000 THEN 'import time' ELSE [Change Date] END"));
    }
    static QStringList names(DbDatabase& in)
    {
        return dump(in, QStringLiteral("Individual Names"),
            QStringLiteral("[ID], [Ind ID], [Sequence], [Type], [Name], [Surname], [Search Name], [Search Surname], "
                           "[Phonetic Surname], [Phonetic Name], [Principal], [Flags], [Defining Event], [Researcher], "
                           "[Surety], typeof([Sequence]), typeof([Principal]), typeof([Surety]), "
                           "typeof([Defining Event]), [Change Date] IS NULL"));
    }
    static QStringList notes(DbDatabase& in)
    {
        return dump(in, QStringLiteral("Notes"),
            QStringLiteral("[ID], [Ref Type], [Ref], [Note Type], [Flags], [Note], [Researcher], typeof([Researcher]), "
                           "[Change Date] IS NULL"));
    }
    // The links with the text of the note that holds them.
    static QStringList links(DbDatabase& in)
    {
        QStringList out;
        for (const QVariantList& row : in.Query(QStringLiteral(
                 "SELECT l.[Ref Type], l.[Ref], l.[Note Ref Type], l.[Note Ref], n.[Note] FROM [Field Codes Link] l "
                 "LEFT JOIN [Notes] n ON n.[ID] = l.[Note Ref] ORDER BY l.rowid")))
            out << QStringLiteral("%1|%2|%3|%4|%5").arg(row[0].toString(), row[1].toString(), row[2].toString(),
                row[3].toString(), row[4].toString());
        return out;
    }
    // The file imported into a database with a current researcher.
    void ImportInto(CTamrixDoc& target)
    {
        target.GetDatabase()->Execute(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name]) VALUES (1, 'Ray')"));
        target.SetCurrentResearcher(1);
        ASSERT_EQ(Analyse(File(kRecords)), GedcomOpenResult::Analysed);
        ASSERT_TRUE(options.GetGEDCOMDoc()->ImportGEDCOM(options, target, false)) << logText();
        EXPECT_TRUE(NoDanglingReferences(*target.GetDatabase()));
    }
};

TEST_F(GedcomImportRowsTest, PreparedRowsEqualTheRecordsetsRows)
{
    CTamrixDoc saved;
    saved.SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
    ASSERT_TRUE(saved.OnNewDocument(dir.filePath(QStringLiteral("Saved.tdb"))));
    CGEDCOMLoader::UsePreparedRows(false);
    ImportInto(saved);
    CGEDCOMLoader::UsePreparedRows(true);
    ImportInto(doc);
    DbDatabase& other = *saved.GetDatabase();
    const QStringList savedEvents = events(other);
    const QStringList savedNotes = notes(other);
    ASSERT_GE(savedEvents.size(), 9);
    ASSERT_GE(savedNotes.size(), 5);
    ASSERT_GE(links(other).size(), 1);
    const QStringList savedNames = names(other);
    ASSERT_GE(savedNames.size(), 7);
    EXPECT_EQ(names(*db), savedNames);
    // The nickname in Cy's name line came through the save's own rules.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Name] = '/Kit/'")).toInt(), 1);
    EXPECT_EQ(events(*db), savedEvents);
    EXPECT_EQ(notes(*db), savedNotes);
    // The link of a field code sits on the note that holds the code, by
    // either path.
    const int bobNote = value(QStringLiteral("SELECT [ID] FROM [Notes] WHERE [Note] LIKE 'Bob%'")).toInt();
    EXPECT_EQ(links(*db), QStringList{QStringLiteral("I|%1|N|%2|Bob's note, father of [I1] goes on")
                                          .arg(value(QStringLiteral("SELECT [Ind ID] FROM [Individual Names] WHERE "
                                                                    "[Name] LIKE 'Ann%'"))
                                                   .toInt())
                                          .arg(bobNote)});
    EXPECT_EQ(links(other), links(*db));

    // The rules the rows carry, seen once: the marriage names the couple,
    // a second note of a person continues the first, the researcher stamps
    // the notes.
    const int bob = value(QStringLiteral("SELECT [Ind ID] FROM [Individual Names] WHERE [Name] LIKE 'Bob%'")).toInt();
    const int cy = value(QStringLiteral("SELECT [Ind ID] FROM [Individual Names] WHERE [Name] LIKE 'Cy%'")).toInt();
    // A couple's missing partner is someone unknown (below 0), never nobody.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Primary] || '|' || ([Spouse] > 0) || '|' || ([Spouse] < 0), ' ') "
                                   "FROM [Events] WHERE [Tag] = 'MARR' ORDER BY [ID]"))
                  .toString(),
        QStringLiteral("%1|1|0 %1|0|1").arg(bob));
    EXPECT_EQ(value(QStringLiteral("SELECT [Spouse] FROM [Events] WHERE [Tag] = 'MARR' ORDER BY [ID] LIMIT 1")).toInt(), cy);
    // The end of a date range is kept with the event.
    EXPECT_FALSE(value(QStringLiteral("SELECT [Date] FROM [Events] WHERE [Tag] = 'OCCU'")).toString().isEmpty());
    EXPECT_TRUE(value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'I' AND [Note] LIKE 'First%'"))
                    .toString()
                    .startsWith(QStringLiteral("First note of Ann\\par Second note of Ann\\par See [I")));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Researcher] = 1")).toInt(), savedNotes.size());
}

TEST_F(GedcomImportRowsTest, AFailedRowWriteLeavesTheDatabaseAsItWas)
{
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        const bool imported = Import(File(kRecords));
        // The name words' triggers are back whatever the end.
        EXPECT_TRUE(CFamilySchema::HasNameWords(*db));
        return imported;
    });
    EXPECT_GT(writes, 20);
}

// The people the import writes get the name words the triggers would give
// them; the words of a person stored before stay his.
TEST_F(GedcomImportRowsTest, ImportedPeopleHaveTheirNameWords)
{
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Search Name]) VALUES (40, 'Zed Olde /Stone/', "
                               "'ZED OLDE /STONE/')"));
    const auto words = [this] {
        QStringList out;
        for (const QVariantList& row :
            db->Query(QStringLiteral("SELECT [Word], [Ind ID] FROM [Individual Name Words] ORDER BY 2, 1")))
            out << QStringLiteral("%1|%2").arg(row[0].toString()).arg(row[1].toInt());
        return out;
    };
    const QStringList before = words();
    ASSERT_TRUE(before.contains(QStringLiteral("Olde|40"))) << before.join(u' ').toStdString();
    ASSERT_TRUE(Import(File(kRecords))) << logText();
    EXPECT_TRUE(CFamilySchema::HasNameWords(*db));
    const QStringList imported = words();
    // Made again from every row, the words are the same.
    db->Execute(QStringLiteral("DELETE FROM [Individual Name Words]"));
    db->Execute(CFamilySchema::NameWordsFillSql());
    EXPECT_EQ(words(), imported);
    const int ann = value(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Name] LIKE 'Ann%'")).toInt();
    ASSERT_GT(ann, 0);
    EXPECT_TRUE(imported.contains(QStringLiteral("Bell|%1").arg(ann))) << imported.join(u' ').toStdString();
    for (const QString& word : before)
        EXPECT_TRUE(imported.contains(word)) << word.toStdString();
    // A person written after the import gets his words from the triggers.
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (900, 'Amy Late /Comer/')"));
    EXPECT_TRUE(words().contains(QStringLiteral("Late|900")));
}

} // namespace
