// Whole files in the habits of other programs (Legacy, RootsMagic, Reunion,
// Generations), written by hand from what those programs write: custom
// tags, inline and pointer notes and sources, their CONC and CONT habits and
// their text markup. Each imports with the counts its records give and the
// values their rules make.
#include "gedcom/GEDCOMImportSupport.h"

#include "support/ReferenceSweep.h"

namespace {

// Runs small files through the whole import and checks the database rows that result. Each test
// passes its records and a program name to File, and stops if Import fails, with the import log as
// the message. ExpectCounts then compares the row totals, and single queries check the values that
// depend on the program's habits. The totals are absolute, so they hold only when the counted
// tables start empty.
class GedcomImportProgramsTest : public GedcomImportTest
{
public:
    // Tests fill this by position, so the order of the fields is part of every call: {3, 1, 3,
    // ...} means three individuals, one family, three events. A new field belongs at the end, or
    // every list has to change.
    struct Counts
    {
        int individuals, families, events, sources, citations, notes, childLinks, spouseLinks;
    };
    // EXPECT rather than ASSERT lets one run report every total that is off.
    void ExpectCounts(const Counts& expected)
    {
        EXPECT_EQ(count(QStringLiteral("Individuals")), expected.individuals);
        EXPECT_EQ(count(QStringLiteral("Families")), expected.families);
        EXPECT_EQ(count(QStringLiteral("Events")), expected.events);
        EXPECT_EQ(count(QStringLiteral("Sources")), expected.sources);
        // Counts uses of a source, not sources: one source cited by a birth and a marriage gives
        // two rows here and one in Sources.
        EXPECT_EQ(count(QStringLiteral("Citations")), expected.citations);
        EXPECT_EQ(count(QStringLiteral("Notes")), expected.notes);
        EXPECT_EQ(count(QStringLiteral("Child to Family Links")), expected.childLinks);
        EXPECT_EQ(count(QStringLiteral("Spouse to Family Links")), expected.spouseLinks);
        // Right totals can still hide a row that points at nothing, so the references are swept as
        // well.
        EXPECT_TRUE(NoDanglingReferences(*db));
    }
    // A NULL reads as an empty string here, so a query that must tell the two apart has to do it
    // in its SQL.
    QString text(const QString& sql) { return value(sql).toString(); }
};

TEST_F(GedcomImportProgramsTest, LegacyFile)
{
    // Legacy writes private passages in double square brackets, bold and
    // italics as guillemet tags, "(Research):" notes and shared notes.
    ASSERT_TRUE(Import(File({"0 @I1@ INDI", "1 NAME John /Smith/", "1 SEX M", "1 BIRT", "2 DATE 12 JAN 1820",
        "2 PLAC Bath, Somerset, England", "2 SOUR @S1@", "3 PAGE p. 14", "1 NOTE He was «b»tall«/b» [[and shy]]",
        "2 CONC  by all accounts.", "1 NOTE (Research): Check the 1841 census", "1 FAMS @F1@", "0 @I2@ INDI",
        "1 NAME Mary /Brown/", "1 SEX F", "1 DEAT", "2 DATE 1890", "1 NOTE @N1@", "1 FAMS @F1@", "0 @I3@ INDI",
        "1 NAME Tom /Smith/", "1 FAMC @F1@", "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "1 MARR",
        "2 DATE 1845", "2 SOUR @S1@", "0 @S1@ SOUR", "1 TITL Parish registers of Bath", "1 AUTH Church of England",
        "1 REPO @R1@", "0 @R1@ REPO", "1 NAME Somerset Record Office", "0 @N1@ NOTE Mary kept a diary"},
        QStringLiteral("LEGACY"))))
        << logText();
    // The events are BIRT, DEAT and MARR, and the first and last cite the same source. The notes
    // are two inline ones and the one reached by pointer.
    ExpectCounts({3, 1, 3, 1, 2, 3, 1, 2});
    const QString general = text(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Note] LIKE '%tall%'"));
    // Notes with markup are stored as RTF, where \b starts bold and \b0 ends it.
    EXPECT_TRUE(general.contains(QStringLiteral("\\b tall\\b0 "))) << general.toStdString();
    // Double square brackets come out as single braces, escaped because a bare brace would open or
    // close an RTF group.
    EXPECT_TRUE(general.contains(QStringLiteral("\\{and shy\\}"))) << general.toStdString();
    EXPECT_FALSE(general.contains(QStringLiteral("[["))) << general.toStdString();
    // The research prefix makes a research note and goes.
    EXPECT_EQ(text(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Note] LIKE '%1841%'")),
        QStringLiteral("Check the 1841 census"));
    // Compares the two types with each other, so the test does not depend on their numbers.
    EXPECT_NE(text(QStringLiteral("SELECT [Note Type] FROM [Notes] WHERE [Note] LIKE '%1841%'")),
        text(QStringLiteral("SELECT [Note Type] FROM [Notes] WHERE [Note] LIKE '%tall%'")));
    EXPECT_EQ(text(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Note] LIKE '%diary%'")),
        QStringLiteral("Mary kept a diary"));
    // The marriage cites the source without a PAGE, so the filter leaves only the birth's
    // citation.
    EXPECT_EQ(text(QStringLiteral("SELECT [Where In Source] FROM [Citations] WHERE [Where In Source] IS NOT NULL")),
        QStringLiteral("p. 14"));
    // The source names its repository before that record appears in the file, so this also covers
    // a forward pointer.
    EXPECT_GT(value(QStringLiteral("SELECT [Repository Ref] FROM [Sources]")).toInt(), 0);
}

TEST_F(GedcomImportProgramsTest, RootsMagicFile)
{
    // RootsMagic types its further names with TYPE words and writes braces
    // as plain text in notes. The words name the database's name types.
    db->Execute(QStringLiteral("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Name]) VALUES (21, '_MARN', "
                               "'Married'), (22, '_AKAN', 'Also known as')"));
    // The name types inserted above must exist before this call for the TYPE words to find them.
    ASSERT_TRUE(Import(File({"0 @I1@ INDI", "1 NAME Anna /Berg/", "1 NAME Anne /Hill/", "2 TYPE married",
        "1 NAME Nan /Berg/", "2 TYPE aka", "1 SEX F", "1 BIRT", "2 DATE 5 MAY 1901", "2 PLAC Oslo, Norway",
        "1 NOTE A note with {braces} in it", "1 FAMC @F1@", "0 @I2@ INDI", "1 NAME Per /Berg/", "1 FAMS @F1@",
        "0 @F1@ FAM", "1 HUSB @I2@", "1 CHIL @I1@", "1 SOUR Family bible", "2 PAGE front leaf"},
        QStringLiteral("ROOTSMAGIC"))))
        << logText();
    // The one source has no record of its own: the text on the family's SOUR line makes it, along
    // with its citation.
    ExpectCounts({2, 1, 1, 1, 1, 1, 1, 1});
    const int anna = value(QStringLiteral("SELECT [Ind ID] FROM [Individual Names] WHERE [Name] LIKE 'Anna%'")).toInt();
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Ind ID] = ?"), {anna}).toInt(), 3);
    // "married" matches the stored name 'Married' despite the different case.
    EXPECT_EQ(value(QStringLiteral("SELECT [Type] FROM [Individual Names] WHERE [Name] LIKE 'Anne%'")).toInt(), 21);
    // "aka" equals neither the tag nor the name of type 22, yet must lead to it.
    EXPECT_EQ(value(QStringLiteral("SELECT [Type] FROM [Individual Names] WHERE [Name] LIKE 'Nan%'")).toInt(), 22);
    // The first name has no TYPE line and must not take that of the name after it. COALESCE turns
    // a missing type into 0.
    EXPECT_NE(value(QStringLiteral("SELECT COALESCE([Type], 0) FROM [Individual Names] WHERE [Name] LIKE 'Anna%'")).toInt(),
        21);
    EXPECT_TRUE(text(QStringLiteral("SELECT [Note] FROM [Notes]")).contains(QStringLiteral("\\{braces\\}")));
    EXPECT_EQ(text(QStringLiteral("SELECT [Title] FROM [Sources]")), QStringLiteral("Family bible"));
    EXPECT_EQ(text(QStringLiteral("SELECT [Where In Source] FROM [Citations]")), QStringLiteral("front leaf"));
}

TEST_F(GedcomImportProgramsTest, ReunionAndGenerationsFiles)
{
    // Both write the place in the source as the citation's TEXT;
    // Generations also breaks words at its CONC lines.
    struct Case
    {
        const char* program;
        const char* note;
    };
    // The expected note is the same for both, although the lines that carry it are split
    // differently.
    const Case cases[] = {{"Reunion", "Worked at the mill"}, {"GENERATIONS", "Worked at the mill"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        // Both cases share one database, so without this the second would find the first one's
        // rows and count, for example, two individuals.
        for (const char* table : {"Individuals", "Individual Names", "Events", "Sources", "Citations", "Notes",
                 "Families", "Spouse to Family Links", "Child to Family Links"})
            db->Execute(QStringLiteral("DELETE FROM [%1]").arg(QLatin1String(table)));
        // Chooses where the note is split. "Worked at the" plus "mill" needs a space put in at the
        // join, while "Worked at th" plus "e mill" must be joined as it stands.
        const bool generations = QLatin1String(c.program) == QLatin1String("GENERATIONS");
        ASSERT_TRUE(Import(File({"0 @I1@ INDI", "1 NAME Carl /Dahl/", "1 OCCU Miller", "2 SOUR @S1@",
            "3 TEXT Book 3, page 12", generations ? "1 NOTE Worked at the" : "1 NOTE Worked at th",
            generations ? "2 CONC mill" : "2 CONC e mill", "0 @S1@ SOUR", "1 TITL Mill accounts"},
            QString::fromLatin1(c.program))))
            << logText();
        ExpectCounts({1, 0, 1, 1, 1, 1, 0, 0});
        EXPECT_EQ(text(QStringLiteral("SELECT [Where In Source] FROM [Citations]")), QStringLiteral("Book 3, page 12"));
        // The TEXT value must move, not be copied: the excerpt column stays NULL.
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Citations] WHERE [Excerpt Text] IS NOT NULL")).toInt(), 0);
        EXPECT_EQ(text(QStringLiteral("SELECT [Note] FROM [Notes]")), QString::fromLatin1(c.note));
    }
}

} // namespace
