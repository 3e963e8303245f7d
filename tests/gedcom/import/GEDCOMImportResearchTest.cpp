// The import of the research side (correspondence, research targets with
// their searches, project objectives, lists) and of the definition records
// (event tags with templates and roles, source templates, identifier types,
// flag definitions).
#include "gedcom/GEDCOMImportSupport.h"

#include "foundation/Coordinates.h"
#include "foundation/DateParser.h"
#include "model/EventsSet.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

namespace {

// The tests feed literal GEDCOM lines to the import and read the tables back as joined text, so an
// expected result is a plain string with the new row ids filled in. The database, the options and
// the log are shared through the base fixture, and an import adds to what the tables already hold.
// A test that imports in a loop therefore empties the tables it looks at between two runs;
// otherwise an offset, a count or a query without WHERE would meet rows of the run before. Ids are
// only known after the import, so they are looked up then and put into the expected text.
class GedcomImportResearchTest : public GedcomImportTest
{
public:
    // The columns of the rows a query gives, "|"-joined, one line a row.
    QString rows(const QString& sql, const QVariantList& params = {})
    {
        // A null cell and an empty text both come out as nothing between two bars. Queries that
        // expect a 0 for "none" wrap the column in COALESCE. No row at all gives an empty string,
        // and a query that can give several rows needs an ORDER BY for a stable text.
        QStringList out;
        for (const QVariantList& row : db->Query(sql, params)) {
            QStringList cells;
            for (const QVariant& cell : row)
                cells << cell.toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char('\n'));
    }
    int idOf(const QString& table, const QString& where, const QVariantList& params = {})
    {
        // The table and the condition become part of the SQL text, so only values belong in
        // params. Both are filled in by one arg call, so a percent mark inside the condition is
        // not taken for a place to fill.
        return value(QStringLiteral("SELECT [ID] FROM [%1] WHERE %2").arg(table, where), params).toInt();
    }
    // The individuals in the order the file gave them (Jo, then Kit).
    int person(int n)
    {
        // The offset counts from 0 and rests on ids growing in the order the rows were added. With
        // people of an earlier import still in the table, person(0) would be one of them.
        return value(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID] LIMIT 1 OFFSET ?"), {n}).toInt();
    }
    void ImportClean(const QStringList& lines)
    {
        // ASSERT_TRUE leaves only this helper, not the test that called it: after a failed import
        // the caller goes on with its own checks. A test that must not go on asserts the import
        // itself.
        ASSERT_TRUE(Import(lines)) << logText();
        EXPECT_TRUE(NoDanglingReferences(*db));
    }
    static int SortDate(const QString& text)
    {
        // ParseDate takes its text by reference and can rewrite it, which StoredDate makes use of.
        // The copy keeps the caller's text as it was, and here only the returned number counts.
        QString copy = text;
        return ParseDate(copy, kParseSilent | kParseGedcom);
    }
    // The date text the import stores for a date as the file wrote it.
    static QString StoredDate(const QString& text)
    {
        // The parsed number is dropped; what counts is the form in which ParseDate leaves the
        // text.
        QString copy = text;
        ParseDate(copy, kParseSilent | kParseGedcom);
        return copy;
    }
};

// The records the research cases point to.
const QStringList kPeople = {"0 @R1@ SUBM", "1 NAME Ann Archivist", "0 @SM7@ SUBM", "1 NAME Sam Searcher", "0 @I5@ INDI", "1 @N1@ NAME Jo /Ash/", "1 @E1@ BIRT",
    "2 DATE 1850", "0 @I6@ INDI", "1 NAME Kit /Ash/", "0 @S4@ SOUR", "1 TITL Registers", "0 @P2@ REPO",
    "1 NAME Record Office", "0 @F5@ FAM", "1 HUSB @I5@"};

// One line of a case table, filled by position, so the order of the fields must match the
// initialisers. The placeholders in the expected text stand until the case has been imported, as
// the ids do not exist before.
struct RecordCase
{
    const char* title;
    QStringList lines; // the record, its level-0 line first
    const char* query; // the columns of the one row the record made
    QString expected;  // with %I5, %I6, %N1, %E1, %F5, %S4, %P2, %R1 for the new ids
    QString logged;    // a text the log must hold; empty: no error
};

// Tries the lines of a correspondence record one at a time, so that each case shows what one line
// sets and what the other columns hold without it.
TEST_F(GedcomImportResearchTest, CorrespondenceLines)
{
    // The query has no WHERE, so an extra or a missing row shows as well as a wrong column.
    // COALESCE turns an unset number into 0, so the cases cannot tell a null from a stored 0.
    const char* query = "SELECT [SR], COALESCE([Type], 0), COALESCE([Correspondent Type], 0), "
                        "COALESCE([Correspondent], 0), COALESCE([Date], 0), [Name], [Storage Filename], [Description] "
                        "FROM [Correspondence]";
    // Taken from the same parser as the import uses, so the case checks that the sort date reaches
    // the column and not how it is reckoned.
    const QString date = QString::number(SortDate(QStringLiteral("5 MAR 1901")));
    // FROM gives 1 in the first column, TO gives 0, and so does a record with neither. The third
    // column is 60 for a researcher, 0 for an individual and 54 for a place. It is 60 too when no
    // party is named, and it stays set by the kind of the pointer when the record itself is
    // missing. CONT joins with a space and a second NOTE with nothing between, so "Sent", "twice"
    // and "Again" become "Sent twiceAgain".
    const RecordCase cases[] = {
        {"from an individual", {"0 @C1@ _CORR", "1 FROM @I5@"}, query, "1|0|0|%I5|0|||", {}},
        {"to a researcher", {"0 @C1@ _CORR", "1 TO @R1@"}, query, "0|0|60|%R1|0|||", {}},
        {"to a researcher by its number", {"0 @C1@ _CORR", "1 TO @R7@"}, query, "0|0|60|%R7|0|||", {}},
        {"to a researcher by its submitter key", {"0 @C1@ _CORR", "1 FROM @SM7@"}, query, "1|0|60|%R7|0|||", {}},
        {"to a researcher the file lacks", {"0 @C1@ _CORR", "1 TO @R8@"}, query, "0|0|60|0|0|||",
            "_CORR TO points to a researcher that is not in the file"},
        {"to a missing individual", {"0 @C1@ _CORR", "1 TO @I99@"}, query, "0|0|0|0|0|||",
            "_CORR TO points to an individual that is not in the file"},
        {"to a place the file lacks", {"0 @C1@ _CORR", "1 TO @P3@"}, query, "0|0|54|0|0|||",
            "_CORR TO points to a place that is not in the file"},
        {"from without a pointer", {"0 @C1@ _CORR", "1 FROM"}, query, "1|0|60|0|0|||", "Missing pointer"},
        {"a type word", {"0 @C1@ _CORR", "1 TYPE Letter"}, query, "0|3|60|0|0|||", {}},
        {"a type not in the list", {"0 @C1@ _CORR", "1 TYPE fax machine"}, query, "0|0|60|0|0|||",
            "Value not recognised"},
        {"a date keeps only its sort date", {"0 @C1@ _CORR", "1 DATE 5 MAR 1901"}, query,
            "0|0|60|0|" + date + "|||", {}},
        {"name, file and notes", {"0 @C1@ _CORR", "1 NAME Letter to Kit", "1 FILE letters/kit.txt", "1 NOTE Sent",
                                     "2 CONT twice", "1 NOTE Again"},
            query, "0|0|60|0|0|Letter to Kit|letters/kit.txt|Sent twiceAgain", {}},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.title);
        // Emptied before the import, because the query reads the whole table and the case expects
        // a single row.
        db->Execute(QStringLiteral("DELETE FROM [Correspondence]"));
        ImportClean(File(kPeople + c.lines));
        QString expected = c.expected;
        expected.replace(QStringLiteral("%I5"),
            QString::number(person(0)));
        // The researchers in the order of their records.
        const QList<QVariantList> researchers = db->Query(QStringLiteral("SELECT [ID] FROM [Researchers] ORDER BY [ID]"));
        // Two submitters in the file must give exactly two researchers, also in the case that
        // points to @R8@: a missing one is not made up. The check stops the test before at(1)
        // could reach past the end of a shorter list.
        ASSERT_EQ(researchers.size(), 2);
        // @R1@ is the first submitter. @SM7@ is the second, and the cases reach it both by that
        // key and as @R7@, so both spellings must end at the same row.
        expected.replace(QStringLiteral("%R1"), researchers.at(0).value(0).toString());
        expected.replace(QStringLiteral("%R7"), researchers.at(1).value(0).toString());
        EXPECT_EQ(rows(QString::fromLatin1(c.query)), expected);
        // A case without a text to look for only rules out the message about missing records.
        // Another line in the log does not fail it.
        if (c.logged.isEmpty()) {
            EXPECT_EQ(log().count(QStringLiteral("not in the file")), 0) << logText();
        } else {
            EXPECT_TRUE(log().contains(c.logged)) << logText();
        }
        // The next case imports the same people again. Rows left here would make person(0) the old
        // Jo and the number of researchers four.
        db->Execute(QStringLiteral("DELETE FROM [Individuals]"));
        db->Execute(QStringLiteral("DELETE FROM [Individual Names]"));
        db->Execute(QStringLiteral("DELETE FROM [Events]"));
        db->Execute(QStringLiteral("DELETE FROM [Families]"));
        db->Execute(QStringLiteral("DELETE FROM [Spouse to Family Links]"));
        db->Execute(QStringLiteral("DELETE FROM [Sources]"));
        db->Execute(QStringLiteral("DELETE FROM [Researchers]"));
    }
}

// Imports a research target with its main and sub record and checks that pointers are turned into
// row ids of the right table, depending on the type words beside them.
TEST_F(GedcomImportResearchTest, ResearchTargetsResolveTheirRecords)
{
    // Main ID and Sub ID get their COALESCE because a pointer that leads nowhere may leave them
    // unset; the cases write 0 for that.
    const char* query = "SELECT [Type], COALESCE([Main ID], 0), COALESCE([Sub ID], 0), [Name], [Main Name], [Sub Name], "
                        "[Description] FROM [Research]";
    // The type packs two choices into one number: the main type plus 256 times the sub type.
    // Individual is 0 and Event is 3, so the first case gives 0 + 3 x 256 = 768; a name variant
    // gives 256 and a parents link 512. The words match in any case, as "individual" shows. Only
    // Other keeps a plain number (42); for an individual a bare "1" gives 0, since it could hit an
    // unrelated row.
    const RecordCase cases[] = {
        {"an individual's event",
            {"0 @T1@ _RESEARCH", "1 NAME Baptism", "1 MAINTYPE Individual", "1 MAINID @I5@", "1 SUBTYPE Event",
                "1 SUBID @E1@", "1 MAINNAME Jo Ash", "1 SUBNAME Birth"},
            query, "768|%I5|%E1|Baptism|Jo Ash|Birth|", {}},
        {"an individual's name", {"0 @T1@ _RESEARCH", "1 MAINTYPE individual", "1 MAINID @I5@", "1 SUBTYPE Name Variant",
                                     "1 SUBID @N1@"},
            query, "256|%I5|%N1||||", {}},
        {"a family read later in the file", {"0 @T1@ _RESEARCH", "1 MAINTYPE Family", "1 MAINID @F5@"}, query,
            "1|%F5|0||||", {}},
        {"a source", {"0 @T1@ _RESEARCH", "1 MAINTYPE Source", "1 MAINID @S4@", "1 NOTE Look", "2 CONC ed"}, query,
            "3|%S4|0||||Looked", {}},
        {"other keeps its number", {"0 @T1@ _RESEARCH", "1 MAINTYPE Other", "1 MAINID 42"}, query, "4|42|0||||", {}},
        {"a main type not in the list", {"0 @T1@ _RESEARCH", "1 MAINTYPE Person", "1 MAINID 42"}, query, "0|0|0||||",
            "Value not recognised"},
        {"a number is no individual of this database",
            {"0 @T1@ _RESEARCH", "1 MAINTYPE Individual", "1 MAINID 1", "1 SUBTYPE Parents Link", "1 SUBID 3"}, query,
            "512|0|0||||", {}},
        {"a missing individual", {"0 @T1@ _RESEARCH", "1 MAINTYPE Individual", "1 MAINID @I77@"}, query, "0|0|0||||",
            {}},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.title);
        // The target comes first, so its pointers resolve to records read later.
        ImportClean(File(c.lines + kPeople));
        QString expected = c.expected;
        // Jo's id comes first because the name and the family are looked up through it.
        const int jo = person(0);
        expected.replace(QStringLiteral("%I5"), QString::number(jo));
        expected.replace(QStringLiteral("%N1"),
            QString::number(idOf(QStringLiteral("Individual Names"), QStringLiteral("[Ind ID] = ?"), {jo})));
        // Jo's birth is the only BIRT in the file, so the tag alone finds the event.
        expected.replace(QStringLiteral("%E1"), QString::number(idOf(QStringLiteral("Events"), QStringLiteral("[Tag] = 'BIRT'"))));
        expected.replace(QStringLiteral("%F5"), QString::number(idOf(QStringLiteral("Families"), QStringLiteral("[Father] = ?"), {jo})));
        expected.replace(QStringLiteral("%S4"), QString::number(idOf(QStringLiteral("Sources"), QStringLiteral("[Title] = 'Registers'"))));
        EXPECT_EQ(rows(QString::fromLatin1(c.query)), expected);
        // Unlike the correspondence cases, a case without a text checks nothing in the log; the
        // one with the missing individual only looks at the row.
        if (!c.logged.isEmpty()) {
            EXPECT_TRUE(log().contains(c.logged)) << logText();
        }
        // The target names the family before the family's own record is read. One row shows that
        // the early pointer and the later record meet in the same family.
        EXPECT_EQ(count(QStringLiteral("Families")), 1);
        // The researchers are left in place: each run adds two more, but no placeholder here
        // refers to them.
        for (const char* table : {"Research", "Individuals", "Individual Names", "Events", "Families",
                 "Spouse to Family Links", "Sources"})
            db->Execute(QStringLiteral("DELETE FROM [%1]").arg(QLatin1String(table)));
    }
}

// Covers the searches below a target: where their sub-lines go, and what a later bad line does to
// a value already read.
TEST_F(GedcomImportResearchTest, SearchesOfATarget)
{
    // CALN fills the same column whether it stands below SOUR or REPO. A note typed as Findings
    // goes to its own column and a plain one to the description. In the second search a missing
    // source and a REPO without a pointer follow a good REPO, and neither may clear the repository
    // already found.
    ImportClean(File(kPeople
        + QStringList{"0 @T1@ _RESEARCH", "1 NAME Parents", "1 _SEARCH 3", "2 SOUR @S4@", "3 CALN Box 5", "2 PRIORITY 2",
            "2 STARTDATE 1 JAN 1900", "2 STOPDATE 2 JAN 1900", "2 NOTE plain", "2 NOTE found", "3 _TYPE Findings",
            "1 _SEARCH 4", "2 REPO @P2@", "3 CALN Shelf 2", "2 SOUR @S9@", "2 REPO", "0 @T2@ _RESEARCH",
            "1 NAME Other"}));
    const int target = idOf(QStringLiteral("Research"), QStringLiteral("[Name] = 'Parents'"));
    const int source = idOf(QStringLiteral("Sources"), QStringLiteral("[Title] = 'Registers'"));
    // A repository record is kept as a place, so its id is looked up among the place names. The
    // pattern allows for text after the name.
    const int repository = value(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Name] LIKE 'Record Office%'")).toInt();
    ASSERT_GT(repository, 0);
    // The placeholders are numbered by the order of the arg calls and not by column, and %1 is
    // filled in both rows, as both searches belong to the same target. The second row keeps %5 for
    // its repository, although the empty REPO came after it.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Research ID], [Source ID], [Repository ID], [Where In Repository], [Priority], "
                                  "[Start Date], [Stop Date], [Description], [Findings] FROM [Searches] ORDER BY [ID]")),
        QStringLiteral("%1|%2|0|Box 5|2|%3|%4|plain|found\n%1|0|%5|Shelf 2|0|0|0||")
            .arg(target)
            .arg(source)
            .arg(SortDate(QStringLiteral("1 JAN 1900")))
            .arg(SortDate(QStringLiteral("2 JAN 1900")))
            .arg(repository));
    EXPECT_TRUE(log().contains(QStringLiteral("SOUR points to a source that is not in the file"))) << logText();
    EXPECT_TRUE(log().contains(QStringLiteral("Missing pointer"))) << logText();
    // The second target follows straight after the last line of a search, so its level-0 line must
    // close the search and the first target together.
    EXPECT_EQ(count(QStringLiteral("Research")), 2);
}

// Covers the values of an objective, its parent and its ordered links to research targets, with
// the pointers that must not become rows.
TEST_F(GedcomImportResearchTest, ProjectObjectivesAndTheirTargets)
{
    // The child stands before its parent, so @J1@ has to be resolved after both are read. The
    // targets are named in the order T2, T1, T2, T9: the repeated one and the missing one must add
    // no link. The top objective names itself as parent.
    ImportClean(File({"0 @T1@ _RESEARCH", "1 NAME First", "0 @T2@ _RESEARCH", "1 NAME Second", "0 @J2@ _PROJOBJ",
        "1 NAME Child", "1 LEVEL 1", "1 _PARENT @J1@", "1 _RESEARCH @T2@", "1 _RESEARCH @T1@", "1 _RESEARCH @T2@",
        "1 _RESEARCH @T9@", "1 PRIORITY 300", "1 STATUS 2", "1 COMPLETE 50", "1 STARTDATE 3 MAR 1990",
        "1 NOTE About", "1 NOTE why", "2 _TYPE Comment", "1 DATE 1 JAN 2000", "0 @J1@ _PROJOBJ", "1 NAME Top",
        "1 _PARENT @J1@"}));
    const int top = idOf(QStringLiteral("Project Objectives"), QStringLiteral("[Name] = 'Top'"));
    const int child = idOf(QStringLiteral("Project Objectives"), QStringLiteral("[Name] = 'Child'"));
    // PRIORITY 300 comes out as 255, the most this value holds here. The start date is kept twice,
    // as text and as a number to sort by. The note typed as Comment goes to the comments and the
    // plain one to the description.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Level], [Parent ID], [Priority], [Status], [Complete], [Start Date], "
                                  "[Start Sort Date], [Description], [Comments] FROM [Project Objectives] WHERE [ID] = ?"),
                  {child}),
        QStringLiteral("1|%1|255|2|50|%2|%3|About|why")
            .arg(top)
            .arg(StoredDate(QStringLiteral("3 MAR 1990")))
            .arg(SortDate(QStringLiteral("3 MAR 1990"))));
    // A pair is linked once; each further target of the objective comes after the last.
    EXPECT_EQ(rows(QStringLiteral("SELECT r.[Name], l.[Sequence] FROM [Project to Research Links] l JOIN [Research] r "
                                  "ON r.[ID] = l.[Research Ref] WHERE l.[Project Ref] = ? ORDER BY l.[Sequence]"),
                  {child}),
        QStringLiteral("Second|0\nFirst|1"));
    // An objective that is its own parent would make the tree a loop, so it is stored with no
    // parent.
    EXPECT_EQ(value(QStringLiteral("SELECT [Parent ID] FROM [Project Objectives] WHERE [ID] = ?"), {top}).toInt(), 0);
    EXPECT_TRUE(log().contains(QStringLiteral("_RESEARCH points to a research target that is not in the file")))
        << logText();
    // The log has to name the line whose number was changed on the way in.
    EXPECT_TRUE(log().contains(QStringLiteral("PRIORITY"))) << logText();
    EXPECT_TRUE(log().contains(QStringLiteral("_PARENT"))) << logText(); // the objective as its own parent
}

// Covers an ordinary list and the one with the key -1, which has members but no record of its own.
TEST_F(GedcomImportResearchTest, ListsAndTheirMembers)
{
    // @I5@ is named twice in the first list and must be linked once. In the second list one member
    // has a second reference and a note, one points to a missing individual and one has no
    // pointer.
    ImportClean(File(kPeople
        + QStringList{"0 @L-1@ _LIST", "1 NAME ignored", "1 MEMBER @I5@", "1 MEMBER @I5@", "0 @L3@ _LIST",
            "1 NAME Cousins", "1 TYPE I", "1 NOTE Kin", "1 MEMBER @I5@", "2 REF2 @I6@", "2 NOTE seen in 1850",
            "3 CONT again", "1 MEMBER @I6@", "1 MEMBER @I77@", "1 MEMBER"}));
    const int jo = person(0);
    const int kit = person(1);
    const int list = idOf(QStringLiteral("Lists"), QStringLiteral("[Name] = 'Cousins'"));
    // Only Cousins gets a row. The NAME line of @L-1@ is dropped, so that key must not be looked
    // for in the Lists table.
    EXPECT_EQ(count(QStringLiteral("Lists")), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT [Description], [Ref Type] FROM [Lists]")), QStringLiteral("Kin|I"));
    EXPECT_EQ(rows(QStringLiteral("SELECT [List Ref], [Ref Type], [Ref], [Ref2], [Description] FROM [List Links] "
                                  "ORDER BY [List Ref], [Ref]")),
        QStringLiteral("-1|I|%1|0|\n%2|I|%1|%3|seen in 1850 again\n%2|I|%3|0|").arg(jo).arg(list).arg(kit));
    EXPECT_TRUE(log().contains(QStringLiteral("MEMBER points to an individual that is not in the file"))) << logText();
    EXPECT_TRUE(log().contains(QStringLiteral("Missing pointer"))) << logText();
}

// With the four options at 0 their records must leave no trace, links included, and the rest of
// the file must still come in.
TEST_F(GedcomImportResearchTest, OptionsOffSkipTheirRecords)
{
    // Off before the analysis, so that it already runs with these settings.
    options.m_bCorrespondence = 0;
    options.m_bResearch = 0;
    options.m_bProjects = 0;
    options.m_bLists = 0;
    ASSERT_EQ(Analyse(File(kPeople + QStringList{"0 @C1@ _CORR", "1 NAME x", "0 @T1@ _RESEARCH", "0 @J1@ _PROJOBJ",
                               "1 _RESEARCH @T1@", "0 @L1@ _LIST", "1 MEMBER @I5@"})),
        GedcomOpenResult::Analysed);
    // Set once more after the analysis, so that the import sees them off whatever the analysis
    // left in the options.
    options.m_bCorrespondence = options.m_bResearch = options.m_bProjects = options.m_bLists = 0;
    // Records that are skipped by choice are no failure: the import still has to return true.
    ASSERT_TRUE(options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false));
    for (const char* table : {"Correspondence", "Research", "Project Objectives", "Project to Research Links", "Lists",
             "List Links"})
        EXPECT_EQ(count(QString::fromLatin1(table)), 0) << table;
    // Both people stand in the same file and show that the import did run; without this check an
    // import that did nothing would pass.
    EXPECT_EQ(count(QStringLiteral("Individuals")), 2);
}

// ---- Definition records ------------------------------------------------------------

TEST_F(GedcomImportResearchTest, IdentifierTypesAndFlagDefinitions)
{
    // The class words give 6 for User ID and 1 for Prefix, while Lodge is not in the list and
    // gives 0. The two words on one FLAGS line are combined into a single number, 36. The record
    // without a NAME is still stored under its tag.
    ImportClean(File({"0 @Y1@ _IDENTTYPE", "1 TAG _PASSPORT", "1 NAME Passport", "1 CLASS User ID",
        "1 FLAGS Primary Default2", "1 SEQUENCE 3", "1 NOTE Issued", "0 @Y2@ _IDENTTYPE", "1 TAG _PFX", "1 NAME Pfx",
        "1 CLASS Prefix", "0 @Y3@ _IDENTTYPE", "1 TAG _ODD", "1 CLASS Lodge", "0 @G1@ _INDFLAG", "1 TAG _TWIN",
        "1 NAME Twin", "1 FLAGS Private", "1 NOTE Born together", "0 @G2@ _PLACEFLAG", "1 TAG _RUIN", "1 NAME Ruin",
        "1 FLAGS Private", "1 NOTE Gone", "0 @G3@ _OBJEFLAG", "1 TAG _FADED", "1 NAME Faded", "1 NOTE Pale"}));
    // The tags are named in the query because the table can hold identifier types of its own. A
    // record without a SEQUENCE line gets 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Class], [Flags], [Sequence], [Definition] FROM [Identifier Types] "
                                  "WHERE [Tag] IN ('_PASSPORT', '_PFX', '_ODD') ORDER BY [Tag]")),
        QStringLiteral("_ODD|0|0|0|\n_PASSPORT|6|36|3|Issued\n_PFX|1|0|0|"));
    // For a flag of individuals the word Private has its own column, unlike the flags number of
    // the identifier types.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Private], [Definition] FROM [Flag Names] WHERE [Tag] = '_TWIN'")),
        QStringLiteral("1|Born together"));
    EXPECT_EQ(rows(QStringLiteral("SELECT [Definition] FROM [Place Flag Names] WHERE [Tag] = '_RUIN'")),
        QStringLiteral("Gone"));
    EXPECT_EQ(rows(QStringLiteral("SELECT [Definition] FROM [Media Flag Names] WHERE [Tag] = '_FADED'")),
        QStringLiteral("Pale"));
    // FLAGS means nothing to a place flag.
    EXPECT_TRUE(log().contains(QStringLiteral("FLAGS"))) << logText();
}

// Covers labels, defaults and wordings of a source template, where the same tag means different
// things below LABEL and below DEFAULT.
TEST_F(GedcomImportResearchTest, SourceTemplates)
{
    // AUTH below LABEL is free text ("Incumbent"), but below DEFAULT it is a word from a list.
    // DATE "unknown" means no label. The register names the diocese as its higher source before
    // that record is read, and the diocese names one that does not exist. CONC has two blanks
    // before its text: the first ends the tag and the second belongs to the value.
    ImportClean(File({"0 @X1@ _SOURCETEMPLATE", "1 NAME Parish register", "1 LEVEL 2", "1 LABEL", "2 TITL Register",
        "2 _QUAL Entry", "2 AUTH Incumbent", "2 DATE unknown", "2 LOCATER Folio", "1 DEFAULT", "2 AUTH Compiler",
        "2 HIGHER @X2@", "2 TITL Registers of", "1 TEMPLATE", "2 CITATION1 [Title],", "3 CONC  [Page]",
        "2 BIBLIOGRAPHY [Title].", "1 NOTE Kept", "0 @X2@ _SOURCETEMPLATE", "1 NAME Diocese", "1 DEFAULT",
        "2 HIGHER @X9@", "2 AUTH Scribe", "1 LABEL", "2 DATE Year"}));
    const int diocese = idOf(QStringLiteral("Source Templates"), QStringLiteral("[Name] = 'Diocese'"));
    // The author word Compiler gives 4. The citation is put together from "[Title]," and "
    // [Page]", which makes "[Title], [Page]" only if the leading blank of the CONC line is kept.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Level], [Title Label], [Qualifier Label], [Author Label], [Date Label], "
                                  "[Locater Label], [Author Type Default], [Higher Source Default], [Title Default], "
                                  "[Primary], [Bibliography], [Notes] FROM [Source Templates] WHERE [Name] = ?"),
                  {QStringLiteral("Parish register")}),
        QStringLiteral("2|Register|Entry|Incumbent||Folio|4|%1|Registers of|[Title], [Page]|[Title].|Kept").arg(diocese));
    // An author word that is not in the list (Scribe) gives -1 and not 0, and the missing higher
    // source gives 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Author Type Default], COALESCE([Higher Source Default], 0), [Date Label] FROM "
                                  "[Source Templates] WHERE [ID] = ?"),
                  {diocese}),
        QStringLiteral("-1|0|Year"));
    EXPECT_TRUE(log().contains(QStringLiteral("HIGHER points to a source template that is not in the file")))
        << logText();
}

// One record with nearly all the lines a tag definition can have, to show which column each
// reaches and that the forward and reverse sides are kept apart.
TEST_F(GedcomImportResearchTest, EventTagDefinitions)
{
    // The identifier type _SHIPNO is defined after the tag that refers to it. CHART, SECONDARY,
    // NAME, CLASS and FLAGS come again below REVERSE and must not overwrite the forward values.
    // TEMPLATE without a name holds the tag's own sentences; with a name it is a further template.
    ImportClean(File({"0 @V1@ _EVENTTEMPLATE", "1 TAG _VOYAGE", "1 NAME Voyage", "1 CLASS Death", "1 SECONDARY Identifier",
        "2 TYPE _SHIPNO", "1 FLAGS Directional GroupA Basic ", "1 LOCAL ship", "1 STANDARD no", "1 LABEL",
        "2 CHART Voy", "2 SECONDARY Ship", "1 REVERSE", "2 NAME Carried", "2 CLASS Wedding", "2 FLAGS Unique ",
        "2 LABEL", "3 CHART Car", "3 SECONDARY Crew", "1 TEMPLATE", "2 FORWARD [P] sailed", "2 BRIEF sail",
        "3 CONC ed", "2 PROMPT nothing", "1 TEMPLATE Civil", "2 FORWARD [P] travelled", "2 PROMPT Civil trip",
        "1 _ROLE Captain", "2 TEMPLATE [R] captained", "3 CONC  it", "2 FLAGS Unique", "1 NOTE Long trip",
        "1 NOTE A journey", "2 _TYPE Definition", "0 @Y1@ _IDENTTYPE", "1 TAG _SHIPNO", "1 NAME Ship number"}));
    // The tag refers to the Type ID of the identifier type, which is a different column from the
    // ID that idOf would give.
    const int shipNumber = value(QStringLiteral("SELECT [Type ID] FROM [Identifier Types] WHERE [Tag] = '_SHIPNO'")).toInt();
    ASSERT_GT(shipNumber, 0);
    // Directional is a flag word with a column of its own. The flags number 146 is 16, which an
    // added tag has without any FLAGS line, plus 130 for GroupA and Basic. The reverse side gets
    // 17 from its own line, and its class word Wedding gives 0. "sail" and CONC "ed" join to
    // "sailed".
    EXPECT_EQ(rows(QStringLiteral("SELECT [Name], [Class], [Secondary], [SecType], [Directional], [Flags], [Local], "
                                  "[Standard], [Chart Label], [Secondary Label], [Name Reverse], [Class Reverse], "
                                  "[Flags Reverse], [Chart Label Reverse], [Reverse Label], [Sentence], [Brief Forward], "
                                  "[Brief Reverse], [Notes], [Definition] FROM [Event Tags] WHERE [Tag] = '_VOYAGE'")),
        QStringLiteral("Voyage|7|5|%1|1|146|ship|no|Voy|Ship|Carried|0|17|Car|Crew|[P] sailed|sailed||Long trip|"
                       "A journey")
            .arg(shipNumber));
    // The template's name is stored in capitals. There is a single row, so the unnamed TEMPLATE
    // with its own PROMPT made none.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Name], [Forward], [Prompt] FROM [Event Templates] WHERE [Tag] = '_VOYAGE'")),
        QStringLiteral("CIVIL|[P] travelled|Civil trip"));
    // A role's name is put in capitals too, and the word Unique on its FLAGS line sets a column of
    // the role, not of the tag.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Role], [Template], [Unique] FROM [Event Roles] WHERE [Tag] = '_VOYAGE'")),
        QStringLiteral("CAPTAIN|[R] captained it|1"));
}

// A tag the file defines holds what its record says, and is recent; the
// words of a role come with it.
TEST_F(GedcomImportResearchTest, AnAddedEventTagHoldsWhatItsRecordSays)
{
    // Two tags that each leave out what the other has: _MUST has no sentences, standard or label
    // and so shows what an added tag holds by itself.
    ImportClean(File({"0 @V1@ _EVENTTEMPLATE", "1 TAG _MUST", "1 NAME Muster", "1 CLASS Mature / Default",
        "1 _ROLE Drummer", "2 _SINGULAR drummer boy", "2 _PLURAL drummer boys", "1 _ROLE Piper",
        "0 @V2@ _EVENTTEMPLATE", "1 TAG _DRILL", "1 NAME Drill", "1 STANDARD 5.5", "1 LABEL", "2 CHART dr.",
        "1 TEMPLATE", "2 WITNESS [W] watched", "2 WITEVENT the drill"}));
    // The 16 at the end of both rows is there without a FLAGS line in either record: it marks the
    // tag as recent.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Standard], [Sentence], [Witnessed], [Witness Event], [Chart Label], "
                                  "[Flags] FROM [Event Tags] WHERE [Tag] IN ('_MUST', '_DRILL') ORDER BY [Tag]")),
        QStringLiteral("_DRILL|5.5||[W] watched|the drill|dr.|16\n_MUST||||||16"));
    // The role is stored in capitals as a key, but the word shown keeps its spelling. Piper has no
    // _SINGULAR line, so its own name serves as the singular, and the plural stays empty.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Role], [Singular], [Plural] FROM [Event Roles] WHERE [Tag] = '_MUST' "
                                  "ORDER BY [Role]")),
        QStringLiteral("DRUMMER|drummer boy|drummer boys\nPIPER|Piper|"));
    EXPECT_FALSE(log().contains(QStringLiteral("_SINGULAR"))) << logText();
}

// A file writes its event-tag definitions after the people: an event read
// before its tag's definition still takes its participants and its class
// from it (a child's baptism names the child as its other participant).
TEST_F(GedcomImportResearchTest, EventsBeforeTheirTagsDefinitionTakeItsShape)
{
    // Both events are read while their tags are still unknown. Their shape can only be settled
    // once the definitions at the end of the file have been read.
    ImportClean(File({"0 @I5@ INDI", "1 NAME Jo /Ash/", "1 _BAPX", "2 DATE 1850", "1 _MUST", "2 DATE 1870",
        "0 @V1@ _EVENTTEMPLATE", "1 TAG _BAPX", "1 NAME Baptism", "1 CLASS Birth", "1 SECONDARY Parents",
        "0 @V2@ _EVENTTEMPLATE", "1 TAG _MUST", "1 NAME Muster", "1 SECONDARY Omit"}));
    const int jo = person(0);
    // Comparing with 0 gives 1 or 0 without naming an id; a null would give an empty cell, so
    // _BAPX must hold a real 0. The class Birth with Parents as the other side moves Jo from first
    // to other participant, while _MUST keeps him first.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Primary] > 0, [Other] FROM [Events] ORDER BY [Tag]")),
        QStringLiteral("_BAPX|0|%1\n_MUST|1|0").arg(jo));
    // _MUST has no CLASS line and gets class 6. Omit is stored as 0 and Parents as 1.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Class], [Secondary] FROM [Event Tags] WHERE [Tag] IN ('_BAPX', '_MUST') "
                                  "ORDER BY [Tag]")),
        QStringLiteral("_BAPX|1|1\n_MUST|6|0"));
}

// An event template is found by its tag in its language, else by its name,
// also in the primary language the built-in tags are kept in: "_BIRTH"
// named "Birth" in an English file is the database's own BIRT; a template
// known by neither is added.
TEST_F(GedcomImportResearchTest, AnEventTemplateIsFoundByItsNameWhenItsTagIsNew)
{
    // Counted before the import, as the database comes with event tags of its own.
    const QString before = rows(QStringLiteral("SELECT count(*) FROM [Event Tags]"));
    const QString birth = rows(QStringLiteral("SELECT [ID] FROM [Event Tags] WHERE [Tag] = 'BIRT' ORDER BY [ID] LIMIT 1"));
    ImportClean(File({"0 @V1@ _EVENTTEMPLATE", "1 TAG _BIRTH", "1 NAME Birth", "0 @V2@ _EVENTTEMPLATE",
        "1 TAG _VOYAGE", "1 NAME Voyage"}));
    // Two definitions are read and the count grows by one: _BIRTH is matched to a tag already
    // there by its name.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM [Event Tags]")), QString::number(before.toInt() + 1))
        << "only the voyage is new";
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [Tag] = '_BIRTH'")), QStringLiteral("0"));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [Tag] = '_VOYAGE' AND [Name] = 'Voyage'")),
        QStringLiteral("1"));
    // Guards the premise: without a BIRT tag in the database beforehand, the match by name would
    // have nothing to find.
    EXPECT_FALSE(birth.isEmpty());
}

// Runs the import with failing row writes and expects that it leaves either everything or nothing
// behind.
TEST_F(GedcomImportResearchTest, EveryRowWriteFailureUndoesTheResearchAndDefinitions)
{
    // The analysis is done once, outside the function handed to the helper, so only the import
    // itself is put to the test. The file has at least one record of each research and definition
    // kind covered here, so that their writes are among those that fail.
    ASSERT_EQ(Analyse(File(kPeople
                  + QStringList{"0 @C1@ _CORR", "1 FROM @I5@", "1 NOTE n", "0 @T1@ _RESEARCH", "1 MAINTYPE Family",
                      "1 MAINID @F5@", "1 _SEARCH 1", "2 SOUR @S4@", "1 _SEARCH 2", "0 @J1@ _PROJOBJ", "1 NAME P",
                      "1 _RESEARCH @T1@", "0 @L3@ _LIST", "1 NAME Cousins", "1 MEMBER @I5@", "1 MEMBER @I6@",
                      "0 @Y1@ _IDENTTYPE", "1 TAG _PASSPORT", "1 CLASS Name", "0 @G1@ _INDFLAG", "1 TAG _TWIN",
                      "1 FLAGS Private", "0 @X1@ _SOURCETEMPLATE", "1 NAME Parish", "0 @V1@ _EVENTTEMPLATE",
                      "1 TAG _VOYAGE", "1 NAME Voyage", "1 TEMPLATE Civil", "2 FORWARD x", "1 _ROLE Captain"})),
        GedcomOpenResult::Analysed);
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        return options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false);
    }, QStringLiteral("GEDCOM import of research and definitions"));
    // A low count would mean that the import ended early or wrote outside the helper's sight, and
    // the test would then prove little.
    EXPECT_GT(writes, 15);
    // The rows of a single complete import. Leftovers of a failed attempt would raise these
    // counts, and an import that never got through would leave them at 0.
    EXPECT_EQ(count(QStringLiteral("Searches")), 2);
    EXPECT_EQ(count(QStringLiteral("List Links")), 2);
    EXPECT_EQ(count(QStringLiteral("Project to Research Links")), 1);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

} // namespace

namespace {

// Covers a place record with two names, and the references that reach the place and its further
// name before it is read.
TEST_F(GedcomImportResearchTest, PlaceRecordsWithTheirNames)
{
    // SUBID points to a name inside the place record and not to a record, so the keys of NAME
    // lines have to be kept as well. The same two flag words stand on the place and on its first
    // name. @P4@ has a type that is not in the list, and @P5@ has no name at all.
    ImportClean(File({"0 @T1@ _RESEARCH", "1 MAINTYPE Place", "1 SUBTYPE Name Variant", "1 MAINID @P3@",
        "1 SUBID @LN8@", "0 @C1@ _CORR", "1 TO @P3@", "0 @P3@ _PLACE", "1 LEVEL 5", "1 TYPE church/religious",
        "1 ADM GB-ASH", "1 FLAGS Historical Wellknown", "1 _FLAG _RUIN", "1 DATE 1200", "1 @LN7@ NAME Ashby, Kent, England",
        "2 FLAGS Historical Wellknown", "2 DATE FROM 1200 TO 1500", "2 OUTPUT Std-Var", "2 WORDING in", "2 NOTE Old",
        "1 @LN8@ NAME Esseby, Kent, England", "2 OUTPUT sideways", "1 NOTE A village", "0 @P4@ _PLACE", "1 TYPE Hamlet",
        "1 @LN9@ NAME Brook, Kent, England", "0 @P5@ _PLACE", "1 LEVEL 3"}));
    // A place name row holds only the first part of "Ashby, Kent, England". This is the id of the
    // place, while the next lookup takes the id of the name row itself.
    const int ashby = value(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [Name] = 'Ashby'")).toInt();
    ASSERT_GT(ashby, 0);
    const int esseby = value(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Name] = 'Esseby'")).toInt();
    // The second NAME line must become a further name of the same place and not a place of its
    // own.
    EXPECT_EQ(value(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [ID] = ?"), {esseby}).toInt(), ashby);
    // "Historical Wellknown" gives 5 on the place, but 8 on its name: each kind reads the words by
    // its own list.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Level], [Type], [ADM], [Flags], [Place Date] FROM [Places] WHERE [ID] = ?"),
                  {ashby}),
        QStringLiteral("5|3|GB-ASH|5|") + StoredDate(QStringLiteral("1200")));
    // Std-Var is stored as 3. The unknown word on the second name, "sideways", is only reported.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Flags], [Name Date], [Output], [Wording] FROM [Place Names] WHERE [Name] = "
                                  "'Ashby'")),
        QStringLiteral("8|%1|3|in").arg(StoredDate(QStringLiteral("FROM 1200 TO 1500"))));
    // The flag is checked through its tag, as the id it gets in this database is not fixed.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Place Flags] f JOIN [Place Flag Names] n ON n.[Flag ID] = "
                                   "f.[Flag ID] WHERE f.[Place ID] = ? AND n.[Tag] = '_RUIN'"),
                  {ashby})
                  .toInt(),
        1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Ref Type] = 'P' AND [Ref] = ? AND [Note] LIKE "
                                   "'%A village%'"),
                  {ashby})
                  .toInt(),
        1);
    // A note below a NAME line belongs to the name (type A) and not to the place (type P).
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Ref Type] = 'A' AND [Note] LIKE '%Old%'")).toInt(),
        1);
    // A target and a letter point to the place and its further name.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Type], [Main ID], [Sub ID] FROM [Research]")),
        QStringLiteral("258|%1|%2").arg(ashby).arg(esseby));
    EXPECT_EQ(rows(QStringLiteral("SELECT [Correspondent Type], [Correspondent] FROM [Correspondence]")),
        QStringLiteral("54|%1").arg(ashby));
    EXPECT_TRUE(log().contains(QStringLiteral("Value not recognised"))) << logText(); // the hamlet and sideways
    EXPECT_TRUE(log().contains(QStringLiteral("_PLACE"))) << logText();             // @P5@ has no name
}

} // namespace

namespace {

// Imports one coordinate at a time and checks the stored number, the report for a refused line,
// and that a refusal does not disturb the lines around it.
TEST_F(GedcomImportResearchTest, PlaceCoordinates)
{
    struct Case
    {
        const char* line;
        int latitude, longitude;
        // True when the line must be refused: nothing is stored, the value is reported and the
        // lines below it are dropped.
        bool invalid;
    };
    // 33 51 54 s gives -(330000 + 5100 + 54) = -335154, so a small letter does as well. 180
    // degrees is the last longitude allowed and one second more is refused, as are 60 minutes and
    // a latitude that ends in E. Zero needs a mark of its own because 0 in the column means that
    // no coordinate is known.
    const Case cases[] = {
        {"1 LONG 87 37 0 W", 0, -873700, false},
        {"1 LONG 2 20 14 E", 0, 22014, false},
        {"1 LAT 41 52 0 N", 415200, 0, false},
        {"1 LAT 33 51 54 s", -335154, 0, false},
        {"1 LAT 0 0 0 N", kZeroCoordinate, 0, false}, // the equator is a coordinate, not "none"
        {"1 LONG 180 0 0 W", 0, -1800000, false},
        {"1 LAT 95 0 0 N", 0, 0, true},
        {"1 LAT 41 52 0 E", 0, 0, true},
        {"1 LONG 180 0 1 E", 0, 0, true},
        {"1 LAT 41 60 0 N", 0, 0, true},
        {"1 LONG east of here", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The notes are emptied too, as the count of notes at the end of the loop reads the whole
        // table.
        for (const char* table : {"Places", "Place Names", "Place Flags", "Notes"})
            db->Execute(QStringLiteral("DELETE FROM [%1]").arg(QLatin1String(table)));
        // The line stands between two others of the record: both are still read.
        ImportClean(File({"0 @P3@ _PLACE", "1 LEVEL 5", "1 @LN7@ NAME Ashby, Kent", QString::fromLatin1(c.line),
            "2 NOTE under the coordinate", "1 ADM GB-ASH"}));
        // Asking for a filled ADM picks the row that this record made. An unset coordinate reads
        // as 0, the same as for a refused one; only the log tells the two apart.
        EXPECT_EQ(rows(QStringLiteral("SELECT COALESCE([Latitude], 0), COALESCE([Longitude], 0), [Level], [ADM] "
                                      "FROM [Places] WHERE [ADM] IS NOT NULL")),
            QStringLiteral("%1|%2|5|GB-ASH").arg(c.latitude).arg(c.longitude));
        // Compared for equality, so a message about a good coordinate fails the case just as a
        // missing one about a bad coordinate does.
        EXPECT_EQ(log().contains(QStringLiteral("Value not recognised")), c.invalid) << logText();
        // The subtree of a refused coordinate is skipped with it.
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Note] LIKE '%under the coordinate%'")).toInt(),
            c.invalid ? 0 : 1);
    }
}

// A source's publication place is a place of the source: notes below it are
// the place's; a citation cannot stand inside a source record, there either.
TEST_F(GedcomImportResearchTest, NotesAndCitationsUnderAPublicationPlace)
{
    // The cited @S2@ does exist in the file, so the citation can only be refused for where it
    // stands. The place text ends in a comma and a blank, which must not hinder the lookup by
    // name.
    ImportClean(File({"0 @S1@ SOUR", "1 TITL Leeds directory", "1 PUBL Baines", "2 _PUBPLACE Leeds, Yorkshire, England, ",
        "3 NOTE Printed in Briggate", "3 SOUR @S2@", "4 PAGE 3", "2 _PUBLISHER Edward Baines", "0 @S2@ SOUR",
        "1 TITL Imprint list", "1 PUBL x", "2 _PUBPLACE unknown"}));
    const int leeds = value(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Name] = 'Leeds'")).toInt();
    ASSERT_GT(leeds, 0);
    // _PUBLISHER wins over the text on the PUBL line; without it that text is the publisher, as
    // for the second source. The place "unknown" gives no place.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Title], COALESCE([Place], 0), [Publisher] FROM [Sources] ORDER BY [ID]")),
        QStringLiteral("Leeds directory|%1|Edward Baines\nImprint list|0|x").arg(leeds));
    // Read without a WHERE: the note on the place must be the only one, so the PAGE below the
    // refused citation left nothing either.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Ref Type], [Ref], [Note] FROM [Notes]")),
        QStringLiteral("P|%1|Printed in Briggate").arg(leeds));
    EXPECT_EQ(count(QStringLiteral("Citations")), 0);
    EXPECT_TRUE(log().contains(QStringLiteral("SOUR"))) << logText();
}

// In files of one program an association can name its event by number. These lines become
// witnesses, while the same lines from other programs stay events.
TEST_F(GedcomImportResearchTest, BrothersKeeperWitnessesFollowTheirEventNumbers)
{
    // Ann's first line names event 17, which is the birth of Bob with _EVN 17, and gives the one
    // witness. Event 4 is on no record, @I9@ is not in the file, and Cat's "Witness at event" has
    // no number, so none of these gives a row.
    const QStringList records = {"0 @I1@ INDI", "1 NAME Ann /Bell/", "1 ASSO @I2@", "2 RELA Witness at event 17",
        "2 TYPE INDI", "1 ASSO @I3@", "2 RELA Witness at event 4", "1 ASSO @I9@", "2 RELA Witness at event 17",
        "0 @I2@ INDI", "1 NAME Bob /Bell/", "1 BIRT", "2 DATE 1850", "2 _EVN 17", "1 DEAT", "2 _EVN 18",
        "0 @I3@ INDI", "1 NAME Cat /Bell/", "1 ASSO @I2@", "2 RELA Godmother", "2 RELA Witness at event"};
    // The second argument is the name of the program that wrote the file; it decides how the ASSO
    // and _EVN lines are read.
    ImportClean(File(records, QStringLiteral("BROSKEEP")));
    const int ann = person(0);
    const int birth = value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'BIRT'")).toInt();
    // The witness comes after its event in the file; event 4 does not exist.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Ind ID], [Event ID] FROM [Witnesses]")), QStringLiteral("%1|%2").arg(ann).arg(birth));
    // With this program name an association that gives no witness is not kept as an event instead.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = 'ASSO'")).toInt(), 0);
    EXPECT_TRUE(log().contains(QStringLiteral("ASSO points to a record that is neither"))) << logText();
    // Other programs' associations stay events, and _EVN means nothing to them.
    for (const char* table : {"Witnesses", "Events", "Individuals", "Individual Names"})
        db->Execute(QStringLiteral("DELETE FROM [%1]").arg(QLatin1String(table)));
    ImportClean(File(records));
    EXPECT_EQ(count(QStringLiteral("Witnesses")), 0);
    // There are four ASSO lines in the file and three events; @I9@ points to no record.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = 'ASSO'")).toInt(), 3);
}

TEST_F(GedcomImportResearchTest, PublicationPlaceOfASource)
{
    // The place is read below PUBL, even when that line has no text. The last source has _PUBPLACE
    // directly at level 1, where it does not count.
    ImportClean(File({"0 @S1@ SOUR", "1 TITL Annals", "1 PUBL Printed", "2 _PUBPLACE Ashby, Kent, England,",
        "0 @S2@ SOUR", "1 TITL Guide", "1 PUBL", "2 _PUBPLACE unknown", "0 @S3@ SOUR", "1 TITL Odd",
        "1 _PUBPLACE Brook, Kent, England"}));
    const int ashby = value(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Name] = 'Ashby'")).toInt();
    ASSERT_GT(ashby, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT [Title], COALESCE([Place], 0) FROM [Sources] ORDER BY [ID]")),
        QStringLiteral("Annals|%1\nGuide|0\nOdd|0").arg(ashby));
    // The misplaced line must not leave an unused place behind either.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Place Names] WHERE [Name] = 'Brook'")).toInt(), 0);
}

} // namespace

namespace {

// Covers how an address is split into street, postal code, addressee and place when the file gives
// no separate lines for them.
TEST_F(GedcomImportResearchTest, AnAddressOnOneLineGivesItsPlace)
{
    struct AddressCase
    {
        const char* title;
        QStringList lines; // under "0 @I1@ INDI"
        // Four cells for one contact, so an address that made no contact shows as an empty text
        // and fails.
        QString expected;  // address 1 | postal code | mailing name | place name
    };
    // With two commas or more, a first part with a house number is the street: "12 Main St" is cut
    // off and Springfield is the place. With a single comma nothing is cut, so "12 Main St" itself
    // becomes the place name. A CITY or ADR2 line below stops the splitting, and the text stays
    // whole as the street.
    const AddressCase cases[] = {
        {"a house number before the first comma", {"1 ADDR 12 Main St, Springfield, Illinois"},
            "12 Main St|||Springfield"},
        {"no house number: all of it is the place", {"1 ADDR Springfield, Illinois"}, "|||Springfield"},
        {"one comma: all of it is the place", {"1 ADDR 12 Main St, Springfield"}, "|||12 Main St"},
        {"lines: addressee, street, place with its code",
            {"1 ADDR Ann Bell", "2 CONT 12 Main St", "2 CONT Springfield, Illinois 62701"},
            "12 Main St|62701|Ann Bell|Springfield"},
        {"a known place names the whole line", {"1 RESI", "2 PLAC Brook, Kent, England", "1 ADDR Brook, Kent, England"},
            "|||Brook"},
        {"city lines win", {"1 ADDR 12 Main St, Springfield, Illinois", "2 CITY Ashby"},
            "12 Main St, Springfield, Illinois|||Ashby"},
        {"a second address line keeps the text", {"1 ADDR 12 Main St, Springfield, Illinois", "2 ADR2 Flat 2"},
            "12 Main St, Springfield, Illinois|||"},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.title);
        // The places matter most here: a place that is already known can change how the next
        // address is read.
        for (const char* table : {"Contact Links", "Contacts", "Place Names", "Places", "Place Flags", "Individuals",
                 "Individual Names", "Events"})
            db->Execute(QStringLiteral("DELETE FROM [%1]").arg(QLatin1String(table)));
        ImportClean(File(QStringList{"0 @I1@ INDI"} + c.lines));
        // The LEFT JOIN keeps a contact without a place, as in the case with ADR2; a plain join
        // would lose its row.
        EXPECT_EQ(rows(QStringLiteral("SELECT COALESCE(c.[Address 1], ''), COALESCE(c.[Zip/Postal Code], ''), "
                                      "COALESCE(l.[Mailing Name], ''), COALESCE(n.[Name], '') FROM [Contacts] c JOIN "
                                      "[Contact Links] l ON l.[Contact Ref] = c.[ID] LEFT JOIN [Place Names] n ON "
                                      "n.[ID] = c.[Place]")),
            c.expected);
    }
}

} // namespace

namespace {

// For files of one program the text of a PAGE line can be a page or a quotation, and the two go to
// different tables.
TEST_F(GedcomImportResearchTest, PageLinesOfTheMasterGenealogist)
{
    struct PageCase
    {
        QStringList lines; // under "1 BIRT" of an individual, citing @S1@
        QString program;
        // The second number counts the excerpts that belong to the citation, 0 or 1 in these
        // cases.
        QString expected; // where in source | excerpt rows
    };
    // A number other than 0, or a text that starts with Vol, p. or Page, stays the place in the
    // source. Other text becomes an excerpt. A number with text after it gives both: 12 stays and
    // the citation has one excerpt. With another program the same "Baptisms" is left as it stands.
    const PageCase cases[] = {
        {{"3 PAGE 45"}, "TMG", "45|0"},
        {{"3 PAGE Vol 2"}, "TMG", "Vol 2|0"},
        {{"3 PAGE p. 7"}, "TMG", "p. 7|0"},
        {{"3 PAGE Page seven"}, "TMG", "Page seven|0"},
        {{"3 PAGE Baptisms"}, "TMG", "|1"},
        {{"3 PAGE 0"}, "TMG", "|1"},
        {{"3 PAGE 12", "4 CONC  and more"}, "TMG", "12|1"},
        {{"3 PAGE Baptisms"}, "OTHER", "Baptisms|0"},
    };
    for (const PageCase& c : cases) {
        // Several cases differ only in the program, so the trace names it beside the lines.
        SCOPED_TRACE(c.lines.join(u'/').toStdString() + " " + c.program.toStdString());
        for (const char* table : {"Citations", "Excerpts", "Sources", "Individuals", "Individual Names", "Events"})
            db->Execute(QStringLiteral("DELETE FROM [%1]").arg(QLatin1String(table)));
        ImportClean(File(QStringList{"0 @S1@ SOUR", "1 TITL Registers", "0 @I1@ INDI", "1 BIRT", "2 SOUR @S1@"} + c.lines,
            c.program));
        // The excerpts are counted per citation, so one that is tied to no citation would not be
        // counted.
        EXPECT_EQ(rows(QStringLiteral("SELECT COALESCE([Where In Source], ''), (SELECT count(*) FROM [Excerpts] x "
                                      "WHERE x.[Citation Ref] = c.[ID]) FROM [Citations] c")),
            c.expected);
    }
}

} // namespace

namespace {

// A nickname, title or number is normally just part of a name. With a date or a place below it, it
// needs an event to hold them.
TEST_F(GedcomImportResearchTest, DetailsOfANamePartMakeItAnEvent)
{
    // The two nicknames stand at different levels: one below the individual and one below the
    // second NAME. The title has no details and the number has a date without meaning, so neither
    // calls for an event.
    ImportClean(File({"0 @I1@ INDI", "1 NAME Ann /Bell/", "1 NICK Nan", "2 DATE 1900", "2 PLAC Ashby, Kent, England",
        "1 TITL Dr", "1 NAME Ann /Cole/", "2 NICK Annie", "2 DATE 1920", "1 IDNO 42", "2 DATE unknown"}));
    // The nickname's own event and, below the second NAME, one of that name.
    EXPECT_EQ(rows(QStringLiteral("SELECT e.[Tag], n.[Name] LIKE '%Nan%', n.[Name] LIKE '%Annie%', COALESCE(e.[Text], ''), "
                                  "e.[Sort Date] > 0, COALESCE(e.[Place], 0) > 0, n.[Defining Event] = e.[ID] FROM "
                                  "[Events] e JOIN [Individual Names] n ON n.[ID] = e.[Name Var] ORDER BY e.[ID]")),
        QStringLiteral("NICK|1|0||1|1|1\n_VARN|0|1||1|0|1"));
    // A title without details and an identifier with an unknown date make no event.
    EXPECT_EQ(count(QStringLiteral("Events")), 2);
}

// Files of one program put the value of some attributes on a PLAC line. The program name decides
// whether such a line is a value or a place.
TEST_F(GedcomImportResearchTest, FamilyTreeMakerPlacesThatAreValues)
{
    // OCCU and SSN have their value on the PLAC line, but RESI has a real place there, so the rule
    // must go by tag and not take in the whole file.
    ImportClean(File({"0 @I1@ INDI", "1 NAME Ann /Bell/", "1 OCCU", "2 PLAC Farmer", "1 SSN 1", "2 PLAC 123-45-6789",
                         "1 RESI", "2 PLAC Ashby, Kent, England"},
        QStringLiteral("FTW")));
    // The value moves to the event's text, and no place may stay on the event.
    EXPECT_EQ(rows(QStringLiteral("SELECT COALESCE([Text], ''), COALESCE([Place], 0) FROM [Events] WHERE [Tag] = 'OCCU'")),
        QStringLiteral("Farmer|0"));
    // The number is kept as a name of the individual.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Name] LIKE '%123-45-6789%'")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Place Names] WHERE [Name] IN ('Farmer', '123-45-6789')")).toInt(),
        0);
    EXPECT_GT(value(QStringLiteral("SELECT [Place] FROM [Events] WHERE [Tag] = 'RESI'")).toInt(), 0);
    // Other programs' attribute places are places.
    for (const char* table : {"Events", "Individuals", "Individual Names"})
        db->Execute(QStringLiteral("DELETE FROM [%1]").arg(QLatin1String(table)));
    ImportClean(File({"0 @I1@ INDI", "1 NAME Ann /Bell/", "1 OCCU", "2 PLAC Farmer"}));
    // The same lines without the program name: now "Farmer" is a place like any other.
    EXPECT_GT(value(QStringLiteral("SELECT [Place] FROM [Events] WHERE [Tag] = 'OCCU'")).toInt(), 0);
}

} // namespace

namespace {

// A file with every record kind of the research side and of the
// definitions, mutated at random: every run ends with a sound database, no
// reference to a missing row and no message box. TAMRIX_MUTATION_RUNS sets
// a longer run by hand.
TEST_F(GedcomImportResearchTest, MutatedResearchAndDefinitionRecordsNeverBreakTheImport)
{
    // Some records already point to themselves, the objective as its own parent and the template
    // as its own higher source, so mutations start close to the loops the import must break.
    const QStringList base = File(kPeople
        + QStringList{"0 @C1@ _CORR", "1 FROM @I5@", "1 TYPE letter", "1 DATE 1901", "1 NOTE n", "0 @T1@ _RESEARCH",
            "1 MAINTYPE Family", "1 MAINID @F5@", "1 SUBTYPE Event", "1 SUBID @E1@", "1 _SEARCH 1", "2 SOUR @S4@",
            "3 CALN Box", "2 NOTE f", "3 _TYPE Findings", "0 @J1@ _PROJOBJ", "1 NAME P", "1 _PARENT @J1@",
            "1 _RESEARCH @T1@", "1 PRIORITY 9", "0 @L-1@ _LIST", "1 MEMBER @I5@", "2 REF2 @I6@", "2 NOTE x",
            "0 @P3@ _PLACE", "1 @LN1@ NAME Ashby, Kent", "2 FLAGS Historical", "1 NAME Esseby, Kent", "1 _FLAG _RUIN",
            "0 @Y1@ _IDENTTYPE", "1 TAG _PASS", "1 CLASS Name", "0 @G1@ _INDFLAG", "1 TAG _TWIN", "1 FLAGS Private",
            "0 @X1@ _SOURCETEMPLATE", "1 NAME Parish", "1 DEFAULT", "2 HIGHER @X1@", "1 TEMPLATE", "2 CITATION1 a",
            "3 CONC b", "0 @V1@ _EVENTTEMPLATE", "1 TAG _VOY", "1 NAME Voy", "1 TEMPLATE Civil", "2 FORWARD x",
            "1 _ROLE Captain", "2 TEMPLATE y", "1 REVERSE", "2 NAME z", "2 NOTE r"});
    // Levels, keys and tags that occur in the file, so a swap often gives a line that is still
    // readable but wrong. The rest are edge values: an empty text, a negative number, one too
    // large for 32 bits, a letter outside ASCII and a lone @.
    const QStringList pieces = {"0", "1", "2", "3", "@I5@", "@T1@", "@J1@", "@L-1@", "@P3@", "@LN1@", "@X1@",
        "@S4@", "@F5@", "_SEARCH", "MEMBER", "NOTE", "NAME", "TEMPLATE", "_ROLE", "CONT", "CONC", "", "300", "-1",
        "\xC3\xA9", "9999999999", "@"};
    // An unset variable, a text that is no number, 0 and a negative value all fall back to 150
    // runs.
    const int runs = qEnvironmentVariableIntValue("TAMRIX_MUTATION_RUNS") > 0
        ? qEnvironmentVariableIntValue("TAMRIX_MUTATION_RUNS")
        : 150;
    // A fixed seed, so that a failure can be met again by running the test once more.
    QRandomGenerator random(163);
    for (int run = 0; run < runs; ++run) {
        const QStringList lines = MutatedLines(base, pieces, random);
        // The trace holds the whole mutated file, so a failing run can be turned into a test of
        // its own.
        SCOPED_TRACE(lines.join(QStringLiteral(" | ")).toStdString());
        // Only people, research, places and what hangs on them are emptied. The definition tables
        // keep what earlier runs added, so later runs also meet tags they already know.
        for (const char* table : {"Individuals", "Individual Names", "Events", "Families", "Child to Family Links",
                 "Spouse to Family Links", "Sources", "Citations", "Notes", "Correspondence", "Research", "Searches",
                 "Project Objectives", "Project to Research Links", "Lists", "List Links", "Places", "Place Names",
                 "Place Flags", "Field Codes Link", "Excerpts", "Witnesses", "Contacts", "Contact Links",
                 "Individual Flags", "Multimedia", "Multimedia Link", "Media Flags", "Source Contents"})
            db->Execute(QStringLiteral("DELETE FROM [%1]").arg(QLatin1String(table)));
        // A mutation may spoil the file so far that the analysis turns it down. That is a proper
        // answer, and the run has nothing to import.
        if (Analyse(lines) != GedcomOpenResult::Analysed)
            continue;
        // Once the analysis has accepted a file, the import has to succeed, however odd its
        // records are.
        ASSERT_TRUE(options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false)) << logText();
        ASSERT_TRUE(NoDanglingReferences(*db));
        // A message box would stop an import that nobody watches. The first message is only read
        // when the check fails, so an empty list is not touched.
        ASSERT_TRUE(services.messages().Messages().isEmpty()) << services.messages().Messages().first().text.toStdString();
    }
    // Asked once after all the runs: SQLite answers with the single word ok when it finds no
    // damage in the database file.
    EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

} // namespace

namespace {

// Events are saved without the link upkeep when their sentences name no
// record (the import adds them by the hundred thousand); a new event whose
// sentence names one still gets its link.
TEST_F(GedcomImportResearchTest, NewEventsKeepTheLinksOfTheirSentences)
{
    ImportClean(File({"0 @I5@ INDI", "1 NAME Ann /Bell/"}));
    const int ann = person(0);
    // The events are added through the record set itself and not by an import, so the test looks
    // at how a new row is saved.
    CEventsSet events(db);
    events.Open(dbOpenTable);
    // The first sentence names a record by its id. [P] stands for a participant of the event and
    // names no record, so the second sentence needs no link.
    for (const QString& sentence : {QStringLiteral("[P] met [I%1]").arg(ann), QStringLiteral("[P] was born")}) {
        events.AddNew();
        events.m_Tag = QStringLiteral("EVEN");
        events.m_Primary = ann;
        events.m_Sentence = sentence;
        // Update writes the row begun by AddNew, so the sentence has to be set before it for the
        // link to be found.
        events.Update();
    }
    const int meeting = value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Sentence] LIKE '%met%'")).toInt();
    ASSERT_GT(meeting, 0);
    // Read without a WHERE: exactly one link, from the event that names Ann to Ann, and none from
    // the other sentence.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Note Ref Type], [Note Ref], [Ref Type], [Ref] FROM [Field Codes Link]")),
        QStringLiteral("E1|%1|I|%2").arg(meeting).arg(ann));
}

} // namespace

namespace {

// Coordinates read back as stored: degrees x 10000 + minutes x 100 +
// seconds, negative south and west; the zero point as its own mark; a text
// that is no coordinate leaves 0 and is reported.
TEST_F(GedcomImportResearchTest, PlaceCoordinatesAsStored)
{
    // Without a mark for refused lines: in this table they are the ones that expect 0 twice, and
    // their number is checked at the end.
    struct Case
    {
        const char* line;
        int latitude;
        int longitude;
    };
    // 45 12 30 S gives -(450000 + 1200 + 30) = -451230. The zero mark 3600000 lies above 1800000,
    // the most that 180 degrees can give, so it cannot be mistaken for a real coordinate. Leading
    // zeros do not matter.
    const Case cases[] = {
        {"1 LONG 87 37 0 W", 0, -873700},
        {"1 LONG 2 20 14 E", 0, 22014},
        {"1 LAT 41 52 0 N", 415200, 0},
        {"1 LAT 45 12 30 S", -451230, 0},
        {"1 LAT 00 00 00 N", 3600000, 0},
        {"1 LONG 000 00 00 E", 0, 3600000},
        {"1 LAT 95 0 0 N", 0, 0},
        {"1 LAT 41 52 0 E", 0, 0},
        {"1 LONG 181 0 0 W", 0, 0},
    };
    // All cases go into one file, so a refused line is also followed by further place records that
    // must still be read.
    QStringList records;
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        // The number of the case is in the key, the name and the ADM value, which ties each row to
        // its case afterwards.
        records << QStringLiteral("0 @P%1@ _PLACE").arg(n) << QStringLiteral("1 LEVEL 5")
                << QStringLiteral("1 @LN%1@ NAME Place%1, Kent").arg(n) << QString::fromLatin1(c.line)
                << QStringLiteral("1 ADM A%1").arg(n);
    }
    ImportClean(File(records));
    // Counted again from the start, as the second loop must give each case the number it had in
    // the first.
    n = 0;
    for (const Case& c : cases) {
        ++n;
        SCOPED_TRACE(c.line);
        // The line after the coordinate is read all the same.
        EXPECT_EQ(rows(QStringLiteral("SELECT ifnull(p.[Latitude], 0), ifnull(p.[Longitude], 0), p.[ADM] FROM [Places] p "
                                      "JOIN [Place Names] n ON n.[Place ID] = p.[ID] WHERE n.[Name] = ?"),
                      {QStringLiteral("Place%1").arg(n)}),
            QStringLiteral("%1|%2|A%3").arg(c.latitude).arg(c.longitude).arg(n));
    }
    // Each line that is no coordinate is reported, and only those.
    EXPECT_EQ(log().count(QStringLiteral("Value not recognised")), 3) << logText();
}

} // namespace
