// The rows the import writes through its prepared statements equal the rows
// the recordsets' saves write for the same file: every column of every name,
// event and note, with the participant rules of couple and parent tags, estimates,
// ages, places, stamps, new tags, continued notes and field codes; and every
// column of every citation.
#include "gedcom/GEDCOMImportSupport.h"

#include "gedcom/import/GEDCOMLoader.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

#include "database/TamrixDoc.h"
#include "model/FamilySchema.h"
#include "model/IndividualsSet.h"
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

// Citations of every kind of item, with the columns a citation's lines set;
// the one whose lead text holds a field code goes through the save.
const QStringList kCitedRecords = {"0 @I1@ INDI", "1 NAME Ann /Bell/", "2 SOUR @S1@", "3 PAGE name page",
    "1 SOUR @S1@", "2 PAGE p. 3", "2 QUAY 2", "1 BIRT", "2 DATE 1850", "2 NOTE Born at home", "2 SOUR @S1@", "3 PAGE folio 12", "3 DATA",
    "4 DATE 1 JAN 1850", "4 TEXT Born to", "5 CONT John Bell", "3 _DETAIL", "4 _CREDIBILITY 3", "4 SEQUENCE 4",
    "4 NAME Ann /Bell/", "4 INDI @I2@", "5 NAME Bob /Bell/", "4 NOTE Read at the office", "1 DEAT", "2 SOUR Family Bible",
    "3 PAGE flyleaf", "1 NOTE Some text", "2 _SURETY 3", "2 SOUR @S1@", "1 RESI", "2 SOUR @S1@", "3 _DETAIL",
    "4 NOTE See [I1] for this", "0 @I2@ INDI", "1 NAME Bob /Bell/", "1 FAMS @F1@", "1 CHAN", "2 DATE 4 APR 2020", "1 SOUR @S1@", "2 QUAY 99999",
    "0 @F1@ FAM", "1 HUSB @I2@", "1 MARR", "2 DATE 1849", "2 SOUR @S1@", "3 PAGE folio 40", "1 SOUR @S1@",
    "0 @S1@ SOUR", "1 TITL Parish register"};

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
    static QStringList citations(DbDatabase& in)
    {
        return dump(in, QStringLiteral("Citations"),
            QStringLiteral("[ID], [Data Item Code], [Data Item Ref], [Sequence], [Ind Ref], [Ind Ref2], [Ind Ref3], "
                           "[Name Ref], [Name Ref2], [Name Ref3], [Event Ref], [Source Ref], [Flags], "
                           "[Where In Source], [Lead Text], [Rationale], [Excerpt Text], [Exclude], [Researcher], "
                           "[Support], [Credibility], typeof([Sequence]), typeof([Name Ref]), typeof([Flags]), "
                           "typeof([Exclude]), typeof([Support]), typeof([Researcher]), "
                           "CASE WHEN [Change Date] > 45000 THEN 'import time' ELSE [Change Date] END"));
    }
    // Every link of a field code.
    static QStringList codeLinks(DbDatabase& in)
    {
        return dump(in, QStringLiteral("Field Codes Link"),
            QStringLiteral("rowid AS [ID], [Ref Type], [Ref], [Note Ref Type], [Note Ref]"));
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
    void ImportInto(CTamrixDoc& target, const QStringList& records = kRecords)
    {
        target.GetDatabase()->Execute(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name]) VALUES (1, 'Ray')"));
        target.SetCurrentResearcher(1);
        ASSERT_EQ(Analyse(File(records)), GedcomOpenResult::Analysed);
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
    // The nickname in Cy's name line came through the save's own rules: a
    // nickname row, stored without surname marks.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Names] n JOIN [Identifier Types] t ON "
                                   "t.[Type ID] = n.[Type] WHERE n.[Name] = 'Kit' AND t.[Tag] = 'NICK'")).toInt(), 1);
    EXPECT_EQ(events(*db), savedEvents);
    EXPECT_EQ(notes(*db), savedNotes);
    // The link of a field code sits on the note that holds the code, by
    // either path; Ann's note names Bob, who comes later in the file.
    const int bobNote = value(QStringLiteral("SELECT [ID] FROM [Notes] WHERE [Note] LIKE 'Bob%'")).toInt();
    const int annNote = value(QStringLiteral("SELECT [ID] FROM [Notes] WHERE [Note] LIKE 'First note of Ann%'")).toInt();
    const int annId
        = value(QStringLiteral("SELECT [Ind ID] FROM [Individual Names] WHERE [Name] LIKE 'Ann%'")).toInt();
    const int bobId
        = value(QStringLiteral("SELECT [Ind ID] FROM [Individual Names] WHERE [Name] LIKE 'Bob%'")).toInt();
    EXPECT_EQ(links(*db),
        (QStringList{QStringLiteral("I|%1|N|%2|Bob's note, father of [I1] goes on").arg(annId).arg(bobNote),
            QStringLiteral("I|%1|N|%2|First note of Ann\\par Second note of Ann\\par See [I2] for more")
                .arg(bobId)
                .arg(annNote)}));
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

TEST_F(GedcomImportRowsTest, PreparedCitationsEqualTheRecordsetsCitations)
{
    CTamrixDoc saved;
    saved.SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
    ASSERT_TRUE(saved.OnNewDocument(dir.filePath(QStringLiteral("Saved.tdb"))));
    // Links left by a citation and a note deleted before, on the numbers the
    // first imported citation and note take: the saves repair them away, by
    // either path.
    for (CTamrixDoc* target : {&saved, &doc}) {
        for (const char* kind : {"TL", "N"}) {
            target->GetDatabase()->Execute(QStringLiteral(
                "INSERT INTO [Field Codes Link] ([Ref Type], [Ref], [Note Ref Type], [Note Ref]) VALUES ('I', 7, ?1, "
                "(SELECT ifnull(max(seq), 0) + 1 FROM sqlite_sequence WHERE name = iif(?1 = 'N', 'Notes', "
                "'Citations')))"),
                {QString::fromLatin1(kind)});
        }
    }
    ASSERT_EQ(codeLinks(*saved.GetDatabase()).size(), 2);
    CGEDCOMLoader::UsePreparedRows(false);
    ImportInto(saved, kCitedRecords);
    CGEDCOMLoader::UsePreparedRows(true);
    ImportInto(doc, kCitedRecords);
    DbDatabase& other = *saved.GetDatabase();
    const QStringList savedCitations = citations(other);
    ASSERT_EQ(savedCitations.size(), 9) << savedCitations.join(u'\n').toStdString();
    EXPECT_EQ(citations(*db), savedCitations);
    EXPECT_EQ(codeLinks(*db), codeLinks(other));

    // The columns the lines set, seen once.
    const int ann = value(QStringLiteral("SELECT [Ind ID] FROM [Individual Names] WHERE [Name] LIKE 'Ann%'")).toInt();
    const int bob = value(QStringLiteral("SELECT [Ind ID] FROM [Individual Names] WHERE [Name] LIKE 'Bob%'")).toInt();
    const int birth = value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'BIRT'")).toInt();
    EXPECT_EQ(value(QStringLiteral("SELECT [Data Item Code] || '|' || [Data Item Ref] || '|' || [Event Ref] || '|' || "
                                  "[Ind Ref] || '|' || [Ind Ref2] || '|' || [Sequence] || '|' || [Credibility] || '|' || "
                                  "(SELECT count(*) FROM [Excerpts] x WHERE x.[Citation Ref] = c.[ID]) || '|' || [Lead Text] || "
                                  "'|' || ([Name Ref] > 0) || '|' || ([Name Ref2] > 0) || '|' || typeof([Name Ref3]) "
                                  "FROM [Citations] c "
                                  "WHERE [Where In Source] LIKE 'folio 12%'")).toString(),
        QStringLiteral("16|%1|%1|%2|%3|4|3|1|Read at the office|1|1|null").arg(birth).arg(ann).arg(bob));
    EXPECT_EQ(value(QStringLiteral("SELECT [Support] FROM [Citations] WHERE [Ind Ref] = %1 AND [Data Item Code] = 0 AND "
                                  "[Data Item Ref] = %1").arg(bob)).toString(),
        QStringLiteral("255"));
    // The stale links of the first numbers are gone; a lead text with a
    // field code is kept as written.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Field Codes Link] WHERE [Ref] = 7")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Note] = 'Born at home'")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Citations] WHERE [Lead Text] = 'See [I1] for this'")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Citations] WHERE [Change Date] IS NULL")).toInt(), 0);
    // Bob's own citation carries his record's change date.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Citations] WHERE [Change Date] < 45000 AND [Ind Ref] = %1")
                        .arg(bob))
                  .toInt(),
        1);
}

// The summary name of a person whose first name the import wrote as one
// row is made from that row as written; it equals the one the recordsets'
// path makes by reading the rows, and the one composed again from the
// rows afterwards: names with and without surnames or parts, parsed into
// further rows, after an identifier row, a second name, letters beyond
// ASCII, a name cut to its column, and a person of the database before.
TEST_F(GedcomImportRowsTest, SummaryNamesOfPreparedRowsEqualThoseReadFromTheRows)
{
    const QStringList people[] = {
        {"1 NAME Walter /Larsen/", "2 GIVN Walter", "2 SURN Larsen"},
        {"1 NAME Anne"},
        {"1 NAME /Smith/"},
        {"1 NAME Ludwig /van Beethoven/", "2 GIVN Ludwig", "2 SPFX van", "2 SURN Beethoven"},
        {"1 NAME Jöns /Åberg/"},
        {"1 REFN R-17", "1 NAME Robert /Lee/"},
        {"1 NAME John \"Jack\" /Smith/"},
        {"1 NAME Mary /Jones/", "1 NAME Mary /Brown/"},
        {"1 NAME Ivo /Hart/ Jr.", "2 NPFX Sir"},
        {"1 NAME   Mary  Ann   /Cole/  "},
        {"1 NAME " + QString(300, u'A') + " /Long/"},
        {"1 SEX M"},
        {"1 NAME Eva /Lind/", "1 NICK Evie"},
        {"1 NICK Liz", "2 _PRIV Y", "1 NAME Elizabeth /Stone/"},
    };
    QStringList records;
    for (size_t i = 0; i < std::size(people); ++i)
        records << QStringLiteral("0 @I%1@ INDI").arg(i + 1) << people[i];
    CTamrixDoc saved;
    saved.SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
    ASSERT_TRUE(saved.OnNewDocument(dir.filePath(QStringLiteral("Saved.tdb"))));
    for (CTamrixDoc* target : {&saved, &doc}) {
        target->GetDatabase()->Execute(
            QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Search Name], [Search Surname]) "
                           "VALUES (3, 'Old /Timer/', 'Timer', 'OLD /TIMER/', 'TIMER')"));
        target->GetDatabase()->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Type], [Name], "
                                                      "[Surname], [Principal], [Flags]) VALUES (3, 1, 'Old /Timer/', "
                                                      "'Timer', 1, 2)"));
    }
    CGEDCOMLoader::UsePreparedRows(false);
    ImportInto(saved, records);
    CGEDCOMLoader::UsePreparedRows(true);
    ImportInto(doc, records);
    const auto summaries = [](DbDatabase& in) {
        return dump(in, QStringLiteral("Individuals"),
            QStringLiteral("[ID], [Name], [Surname], [Search Name], [Search Surname], [Surety], typeof([Surname])"));
    };
    const QStringList savedSummaries = summaries(*saved.GetDatabase());
    ASSERT_EQ(savedSummaries.size(), qsizetype(std::size(people)) + 1);
    EXPECT_EQ(summaries(*db), savedSummaries);
    EXPECT_EQ(names(*db), names(*saved.GetDatabase()));
    // Composed again from the rows, nobody changes.
    QList<int> everyone;
    for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID] FROM [Individuals]")))
        everyone << row.value(0).toInt();
    CIndividualsSet::RecomposeNames(db, everyone);
    EXPECT_EQ(summaries(*db), savedSummaries);
    // The summaries the cases give, seen once.
    const auto summaryOf = [&](const char* name) {
        return value(QStringLiteral("SELECT i.[Name] || '|' || ifnull(i.[Surname], '<null>') || '|' || i.[Search Name] "
                                    "FROM [Individuals] i WHERE i.[ID] = (SELECT [Ind ID] FROM [Individual Names] "
                                    "WHERE [Name] LIKE ? ORDER BY [ID] LIMIT 1)"),
            {QString::fromUtf8(name)}).toString();
    };
    EXPECT_EQ(summaryOf("Walter%"), QStringLiteral("Walter /Larsen/|Larsen|WALTER /LARSEN/"));
    EXPECT_EQ(summaryOf("/Anne/"), QStringLiteral("/Anne/|Anne|/ANNE/"));
    EXPECT_EQ(summaryOf("Jöns%"), QStringLiteral("Jöns /Åberg/|Åberg|JONS /ABERG/"));
    EXPECT_EQ(summaryOf("Old%"), QStringLiteral("Old /Timer/|Timer|OLD /TIMER/"));
    // A hidden nickname before the name marks the person.
    EXPECT_EQ(value(QStringLiteral("SELECT [Surety] FROM [Individuals] WHERE [Name] = 'Elizabeth /Stone/'")).toInt(),
        int(CIndividualsSet::kSuretyHiddenName));

    // Rows a database holds of a number no person has yet: the person the
    // import gives it to has them, by either path.
    const QStringList withRows = {"0 @I1@ INDI", "1 NAME Ann /Bell/"};
    QStringList byPath;
    for (const bool prepared : {false, true}) {
        CTamrixDoc target;
        target.SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
        ASSERT_TRUE(target.OnNewDocument(dir.filePath(QStringLiteral("Rows%1.tdb").arg(prepared))));
        target.GetDatabase()->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Type], [Name], "
                                                     "[Principal], [Flags]) VALUES (1, 1, 'Nan', 0, 1)"));
        CGEDCOMLoader::UsePreparedRows(prepared);
        ASSERT_EQ(Analyse(File(withRows)), GedcomOpenResult::Analysed);
        ASSERT_TRUE(options.GetGEDCOMDoc()->ImportGEDCOM(options, target, false)) << logText();
        byPath << summaries(*target.GetDatabase()).join(u'\n');
    }
    EXPECT_EQ(byPath.value(1), byPath.value(0));
    EXPECT_EQ(byPath.value(0), QStringLiteral("1|Ann /Bell/|Bell|ANN /BELL/|BELL|%1|text").arg(int(CIndividualsSet::kSuretyHiddenName)));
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

TEST_F(GedcomImportRowsTest, AFailedCitationWriteLeavesTheDatabaseAsItWas)
{
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] { return Import(File(kCitedRecords)); });
    EXPECT_GT(writes, 10);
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
    ASSERT_TRUE(before.contains(QStringLiteral("Olde Stone|40"))) << before.join(u' ').toStdString();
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
    EXPECT_TRUE(words().contains(QStringLiteral("Late Comer|900")));
}

} // namespace

namespace {

// Texts bound one after the other to the same parameters: long and short,
// plain and with letters above 127, are stored as their own UTF-8 bytes,
// nothing of an earlier row's text left in a later one's.
TEST_F(GedcomImportRowsTest, TextsOfSuccessiveRowsAreStoredWhole)
{
    const QStringList names = {QStringLiteral("Christopher Bartholomew /Montgomery-Smythe/"), QStringLiteral("Al /Bo/"),
        QStringLiteral("\u00c9mile /Zo\u00eb/"), QStringLiteral("Ed /Ng/"), QStringLiteral("\u5f20\u4e09 /\u674e/"),
        QStringLiteral("A /B/")};
    QStringList records;
    for (qsizetype i = 0; i < names.size(); ++i)
        records << QStringLiteral("0 @I%1@ INDI").arg(i + 1) << QStringLiteral("1 NAME %1").arg(names[i])
                << QStringLiteral("1 OCCU %1").arg(names[i].section(u' ', 0, 0));
    ASSERT_TRUE(Import(File(records))) << logText();
    const QList<QVariantList> rows = db->Query(QStringLiteral(
        "SELECT n.[Name], hex(n.[Name]), e.[Text], hex(e.[Text]) FROM [Individual Names] n JOIN [Events] e ON "
        "e.[Primary] = n.[Ind ID] AND e.[Tag] = 'OCCU' ORDER BY n.[Ind ID]"));
    ASSERT_EQ(rows.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString occupation = names[i].section(u' ', 0, 0);
        EXPECT_EQ(rows[i][0].toString(), names[i]);
        EXPECT_EQ(rows[i][1].toString(), QString::fromLatin1(names[i].toUtf8().toHex().toUpper()));
        EXPECT_EQ(rows[i][2].toString(), occupation);
        EXPECT_EQ(rows[i][3].toString(), QString::fromLatin1(occupation.toUtf8().toHex().toUpper()));
    }
}

} // namespace
