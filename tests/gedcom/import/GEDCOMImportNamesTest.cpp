// Names, identifiers and titles of individuals as a new database stores them
// after an import: each row's text, surname, type and principal mark, and the
// person's summary name.
#include "gedcom/GEDCOMImportSupport.h"

namespace {

// Imports small person records and compares the stored name rows with expected ones as plain text,
// one bar-separated string for each row. The table-driven test puts its cases into a single file,
// one person each, imports it once and reads every person back with rows() and summary(). A
// person's number is the position of its case both when the file is written and when the database
// is read, so the comparison rests on the import numbering people from 1 in file order. The other
// test imports nothing and checks the identifier types to which rows() joins for its type tags.
class GedcomImportNamesTest : public GedcomImportTest
{
public:
    // "name|surname|type tag|principal" of each name row of the person.
    QStringList rows(int person = 1)
    {
        QStringList out;
        // The left join keeps a name whose type has no match and shows its tag as "-", so such a
        // row appears as a difference instead of vanishing. A null surname reads the same as an
        // empty one. Ordering by id makes the order in which the rows were numbered part of the
        // expectation.
        for (const QVariantList& row : db->Query(QStringLiteral(
                 "SELECT n.[Name], coalesce(n.[Surname], ''), coalesce(t.[Tag], '-'), n.[Principal] FROM "
                 "[Individual Names] n LEFT JOIN [Identifier Types] t ON t.[Type ID] = n.[Type] "
                 "WHERE n.[Ind ID] = ? ORDER BY n.[ID]"),
                 {person}))
            out << QStringLiteral("%1|%2|%3|%4").arg(row[0].toString(), row[1].toString(), row[2].toString())
                       .arg(row[3].toInt());
        return out;
    }
    // Reads the name kept on the person's own record, which is stored apart from the name rows and
    // so could disagree with them.
    QString summary(int person = 1)
    {
        return value(QStringLiteral("SELECT [Name] FROM [Individuals] WHERE [ID] = ?"), {person}).toString();
    }
};

// Each person of one file, with the name rows the import must store for it
// ("name|surname|type tag|principal") and the summary name of the person.
struct StoredNameCase
{
    const char* what;
    // Only the lines below the person's level 0 line, which the test adds itself with the right
    // number.
    QStringList lines;
    QStringList rows;
    const char* summary;
};

TEST_F(GedcomImportNamesTest, NamesIdentifiersAndPartsAreStoredAsTheFileGivesThem)
{
    // An empty surname leaves two bars together: "Bud||NICK|0" is the text Bud, no surname, type
    // NICK, not principal. New cases can go anywhere, since numbers follow position.
    const std::vector<StoredNameCase> cases = {
        {"identifier and title lines are typed rows without a surname",
         {"1 NAME John /Smith/", "1 REFN KENNJP88", "1 AFN 8MRB-0B", "1 _UID 1F2E3D4C5B6A79880123456789ABCDEF",
          "1 TITL Queen of England", "1 IDNO 123-45", "1 SSN 078-05-1120", "1 RFN 42:X7"},
         {"John /Smith/|Smith|NAME|1", "KENNJP88||REFN|0", "8MRB-0B||AFN|0",
          "1F2E3D4C5B6A79880123456789ABCDEF||_UID|0", "Queen of England||NSFX|0", "123-45||IDNO|0",
          "078-05-1120||SSN|0", "42:X7||RFN|0"},
         "John /Smith/"},
        {"GIVN with a comma repeats the NAME: no second row, no surname Joseph",
         {"1 NAME Joseph Patrick /Kennedy/", "2 GIVN Joseph, Patrick", "2 SURN Kennedy"},
         {"Joseph Patrick /Kennedy/|Kennedy|NAME|1"}, "Joseph Patrick /Kennedy/"},
        {"GIVN with a comma that differs is a further name, its pieces as given",
         {"1 NAME Joseph Patrick /Kennedy/", "2 GIVN Joe, Pat", "2 SURN Kennedy"},
         {"Joseph Patrick /Kennedy/|Kennedy|NAME|1", "Joe, Pat /Kennedy/|Kennedy|_AKAN|0"},
         "Joseph Patrick /Kennedy/"},
        {"NSFX with a leading comma is one suffix row",
         {"1 NAME John /Smith/", "2 GIVN John", "2 SURN Smith", "2 NSFX , Jr."},
         {"John /Smith/|Smith|NAME|1", "Jr.||NSFX|0"}, "John /Smith/"},
        {"a suffix the NAME also carries",
         {"1 NAME John /Smith/ Jr.", "2 NSFX , Jr."},
         {"John /Smith/ Jr.|Smith|NAME|1", "Jr.||NSFX|0"}, "John /Smith/ Jr."},
        {"a quoted nickname is a further row, not a principal one",
         {"1 NAME William \"Bud\" /Bouvier/"},
         {"William /Bouvier/|Bouvier|NAME|1", "Bud||NICK|0"}, "William /Bouvier/"},
        {"a name in parentheses is a further row, not a principal one",
         {"1 NAME Rusudan (Princess) of ARMENIA //"},
         {"Rusudan of ARMENIA //||NAME|1", "Princess //||_AKAN|0"}, "Rusudan of ARMENIA //"},
        {"a second NAME is a further name",
         {"1 NAME Mary /Jones/", "1 NAME Mary /Brown/"},
         {"Mary /Jones/|Jones|NAME|1", "Mary /Brown/|Brown|_AKAN|0"}, "Mary /Jones/"},
        {"a NAME without surname marks but with a comma: the part after it is a suffix",
         {"1 NAME Bouvier, William Sergeant"},
         {"/Bouvier/|Bouvier|NAME|1", "William Sergeant||NSFX|0"}, "/Bouvier/"},
        {"a nickname line under the NAME",
         {"1 NAME Robert /Lee/", "2 NICK Bob"},
         {"Robert /Lee/|Lee|NAME|1", "Bob||NICK|0"}, "Robert /Lee/"},
    };
    QStringList records;
    int person = 0;
    for (const StoredNameCase& c : cases) {
        // The counter rises before use, so the third case becomes @I3@ and is later looked up as
        // person 3.
        records << QStringLiteral("0 @I%1@ INDI").arg(++person);
        records += c.lines;
    }
    ASSERT_TRUE(Import(File(records)));
    // Starts again so that the second walk gives each case the number it had in the file.
    person = 0;
    for (const StoredNameCase& c : cases) {
        ++person;
        EXPECT_EQ(rows(person), c.rows) << c.what;
        EXPECT_EQ(summary(person), QString::fromUtf8(c.summary)) << c.what;
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Ind ID] = ? AND [Principal] <> 0"),
                      {person}).toInt(), 1) << c.what;
    }
    // Catches a person that was dropped, or an extra one that the checks by number would not
    // visit.
    EXPECT_EQ(count(QStringLiteral("Individuals")), qlonglong(cases.size()));
}

// A new database starts with the identifier types an import needs: the
// classes decide that identifiers are stored as written.
TEST_F(GedcomImportNamesTest, NewDatabaseHoldsTheStartingIdentifierTypes)
{
    QStringList types;
    for (const QVariantList& row : db->Query(QStringLiteral(
             "SELECT [Tag], [Class], [Flags] FROM [Identifier Types] WHERE [Tag] IN "
             "('NAME', '_AKAN', 'NICK', 'NPFX', 'NSFX', 'REFN', 'AFN', '_UID', 'IDNO') ORDER BY [Sequence]")))
        types << QStringLiteral("%1 %2 %3").arg(row[0].toString()).arg(row[1].toInt()).arg(row[2].toInt());
    // The order is that of [Sequence], not of the list in the query: IDNO comes before AFN, and
    // REFN before _UID.
    EXPECT_EQ(types, (QStringList{"NAME 2 16", "_AKAN 2 32", "NICK 3 0", "NPFX 1 0", "NSFX 4 0", "IDNO 5 1",
                                  "AFN 5 1", "REFN 6 1", "_UID 5 3"}));
    // Every type is its own number, and no tag is there twice.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Identifier Types] WHERE [Type ID] <> [ID]")).toInt(), 0);
    // Tags differing only in case count as the same: NAME and name would give 2 - 1 = 1. A null
    // tag would also make the result nonzero, because the distinct count skips nulls.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) - count(DISTINCT upper([Tag])) FROM [Identifier Types]")).toInt(), 0);
}

} // namespace
