// The import of everything beyond people and families: events with their
// details and witnesses, attributes, associations and submitters, sources,
// repositories and citations, notes, places and media.
#include "GEDCOMImportSupport.h"

#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "foundation/Languages.h"
#include "model/EventTagsSet.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

namespace {

// Gives the tests short ways to read events as text, to import with a sweep for missing rows, to
// add event tags and to empty the tables between cases.
class GedcomImportRecordsTest : public GedcomImportTest
{
public:
    // The columns of the only event of a tag, "|"-joined.
    QString event(const QString& tag, const QString& columns)
    {
        // The column list goes into the SQL as it stands and only the tag is bound, so a caller
        // may pass expressions such as "[Sort Date] > 0". Several events of one tag give one line
        // each, in ID order, and no event gives an empty string. A NULL cell reads as empty text,
        // so it looks the same as an empty value.
        const QList<QVariantList> rows = db->Query(
            QStringLiteral("SELECT %1 FROM [Events] WHERE [Tag] = ? ORDER BY [ID]").arg(columns), {tag});
        QStringList out;
        for (const QVariantList& row : rows) {
            QStringList cells;
            for (const QVariant& cell : row)
                cells << cell.toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char('\n'));
    }
    QString text(const QString& sql, const QVariantList& params = {}) { return value(sql, params).toString(); }
    // Imports and checks that no reference names a missing row.
    void ImportClean(const QStringList& lines)
    {
        // A failed ASSERT leaves only this helper, not the test that called it; the caller's own
        // checks still run afterwards and may fail as well.
        ASSERT_TRUE(Import(lines)) << logText();
        EXPECT_TRUE(NoDanglingReferences(*db));
    }
    // Adds event tags as the user would have them; secondary 1 makes a
    // tag whose principals are the parents.
    void AddTag(const QString& tag, const QString& name, int secondary = 0)
    {
        // The tag must exist before the UPDATE can set its [Secondary]. The ASSERT compares the
        // code handed back with the one asked for, since the tests look their events up by that
        // exact code.
        CEventTagsSet tags(db);
        tags.Open();
        ASSERT_EQ(tags.AddUniqueTag(tag, name, ResolveOutputLanguage(), true), tag);
        db->Execute(QStringLiteral("UPDATE [Event Tags] SET [Secondary] = ? WHERE [Tag] = ?"), {secondary, tag});
    }
    void Empty()
    {
        // This is a fixed list, unlike a sweep of the whole schema. Event Tags stay, so a tag
        // added before a loop serves all its cases. Place Names, Places, Contacts and Contact
        // Links stay too; tests that count those delete them on their own. A test that counts rows
        // of another table has to do the same.
        for (const char* table : {"Events", "Witnesses", "Individuals", "Individual Names", "Notes", "Citations",
                 "Sources", "Multimedia", "Multimedia Link", "Individual Flags", "Families", "Child to Family Links",
                 "Spouse to Family Links", "Source Contents", "Excerpts", "Media Flags", "Place Flags", "Field Codes Link"})
            db->Execute(QStringLiteral("DELETE FROM [%1]").arg(QLatin1String(table)));
    }
};

struct EventCase
{
    const char* title;
    QStringList lines; // under "0 @I1@ INDI"
    QString tag;
    // Separate columns are written with "||" between them, and the test turns that into commas
    // before the query. SQL's own "||" operator can therefore not be used in this field. The cells
    // come back joined by a single "|".
    QString columns;
    QString expected;
};

// Imports one person per case and reads the event back, for the rules that turn the value and the
// sub-lines of an event into columns. A final import looks at the person's life dates.
TEST_F(GedcomImportRecordsTest, EventsAndTheirDetails)
{
    // Several cases come in pairs that mark a border. "Dec" alone is a death word and gives no
    // date, while "DEC 1850" is a month and sorts. "INFANT" and "3 Yrs." go to the age in small
    // letters, but "OLDEN 1850" does not, since "old" is only part of a word there. A custom event
    // whose text repeats its type keeps "(?)" as its text. CONC adds no blank of its own: the one
    // in "[P] graduated with honours" comes from the file.
    const EventCase cases[] = {
        {"Y gives no text; the child of a birth is its other", {"1 BIRT Y"}, "BIRT", "[Text]||[Other]", "|1"},
        {"a plain date is its sort date", {"1 BIRT", "2 DATE 12 MAR 1850"}, "BIRT",
            "ifnull([Date], '')||[Sort Date] > 0", "|1"},
        {"unknown date: nothing, no log", {"1 BIRT", "2 DATE unknown"}, "BIRT", "ifnull([Date], '')||[Sort Date]", "|0"},
        {"deceased is no date", {"1 DEAT", "2 DATE DECEASED"}, "DEAT", "ifnull([Date], '')||[Sort Date]", "|0"},
        {"death words in any letter case", {"1 DEAT", "2 DATE dead"}, "DEAT", "ifnull([Date], '')||[Sort Date]", "|0"},
        {"a death word alone", {"1 DEAT", "2 DATE Dec"}, "DEAT", "ifnull([Date], '')||[Sort Date]", "|0"},
        {"a run of death words", {"1 DEAT", "2 DATE dead Dec DECEASED"}, "DEAT", "ifnull([Date], '')||[Sort Date]",
            "|0"},
        {"a death word whose capitals are plain letters", {"1 DEAT", "2 DATE Deceaſed"}, "DEAT",
            "ifnull([Date], '')||[Sort Date]", "|0"},
        {"a month of December is a date", {"1 DEAT", "2 DATE DEC 1850"}, "DEAT", "[Sort Date] > 0", "1"},
        {"death words not at the start are a date's", {"1 DEAT", "2 DATE 1850 DEAD"}, "DEAT",
            "ifnull([Date], '') <> ''", "1"},
        {"an age written as a date", {"1 DEAT", "2 DATE INFANT"}, "DEAT", "ifnull([Date], '')||[Age Primary]", "|infant"},
        {"an age word among numbers and marks", {"1 DEAT", "2 DATE 3 Yrs."}, "DEAT",
            "ifnull([Date], '')||[Age Primary]", "|3 yrs."},
        {"age words after a mark", {"1 DEAT", "2 DATE Age:infant"}, "DEAT", "ifnull([Date], '')||[Age Primary]",
            "|age:infant"},
        {"an age word inside a longer word is no age", {"1 DEAT", "2 DATE OLDEN 1850"}, "DEAT",
            "ifnull([Age Primary], '')", ""},
        {"cause of death continues", {"1 DEAT", "2 CAUS Pneumonia", "3 CONT after a fall"}, "DEAT", "[Text]",
            "Pneumonia\r\nafter a fall"},
        {"type of a birth", {"1 BIRT", "2 TYPE Stillborn"}, "BIRT", "[Type]", "Stillborn"},
        {"type equal to the tag changes nothing", {"1 BIRT", "2 TYPE BIRT"}, "BIRT", "ifnull([Type], '')", ""},
        {"custom event named by its type", {"1 EVEN Farmer", "2 TYPE Occupation"}, "OCCU", "[Text]", "Farmer"},
        {"custom event whose text is its type", {"1 EVEN occupation", "2 TYPE Occupation"}, "OCCU", "[Text]", "(?)"},
        {"age, privacy and quality", {"1 RESI", "2 AGE 32y", "2 _PRIV Y", "2 QUAY 3"}, "RESI",
            "[Age Primary]||[Flags] & 8||[Surety] & 7", "32y|8|5"},
        {"sentence lines", {"1 GRAD", "2 _FORWARD [P] graduated", "3 CONC  with honours"}, "GRAD", "[Sentence]",
            "[P] graduated with honours"},
        {"detail is the text when there is none", {"1 OCCU", "2 _DETAIL Clerk"}, "OCCU", "[Text]", "Clerk"},
    };
    // The cases with an EVEN line and the type "Occupation" expect their event under OCCU, so a
    // tag with that name has to be there before the first import. Once is enough, because Empty()
    // leaves the event tags.
    AddTag(QStringLiteral("OCCU"), QStringLiteral("Occupation"));
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.title);
        Empty();
        // The person always has number 1, which is why a birth in these cases shows 1 as its
        // [Other].
        ImportClean(File(QStringList{"0 @I1@ INDI", "1 NAME A /B/"} + c.lines));
        EXPECT_EQ(event(c.tag, c.columns.split(QStringLiteral("||")).join(QStringLiteral(", "))), c.expected)
            << logText();
    }
    // The birth gave the person its life dates; the "unknown" date logged
    // nothing.
    Empty();
    ImportClean(File({"0 @I1@ INDI", "1 BIRT", "2 DATE 12 MAR 1850", "1 DEAT", "2 DATE 1901", "1 BURI",
        "2 DATE unknown"}));
    // SQLite gives 1 for a true comparison, so "1,1" means that a start date was stored and that
    // the end date is later. The burial's "unknown" comes after the death in the file and must not
    // wipe the end date.
    EXPECT_EQ(text(QStringLiteral("SELECT ([From Date] > 0) || ',' || ([To Date] > [From Date]) FROM [Individuals]")),
        QStringLiteral("1,1"));
    EXPECT_FALSE(log().contains(QStringLiteral("unknown"))) << logText();
}

// A person's life dates come from the birth; a baptism or christening
// stands in only where there is no birth, and a death's burial only where
// there is no death.
TEST_F(GedcomImportRecordsTest, TheBirthGivesTheLifeDatesBeforeABaptism)
{
    // The dates are kept as GEDCOM text and turned into sort numbers during the check, so the
    // table does not depend on how a date is packed into a number.
    struct Case
    {
        const char* title;
        QStringList lines;
        const char* fromDate;
        const char* toDate;
    };
    // Each pair of events appears in both orders, so neither "first read wins" nor "last read
    // wins" can pass. With the burial of 9 June read before the death of 2 June, the end date must
    // still become 2 June; with the burial alone it is 9 June.
    const Case cases[] = {
        {"birth then baptism", {"1 BIRT", "2 DATE 12 MAR 1850", "1 BAPM", "2 DATE 20 MAR 1850"}, "12 MAR 1850", ""},
        {"baptism then birth", {"1 BAPM", "2 DATE 20 MAR 1850", "1 BIRT", "2 DATE 12 MAR 1850"}, "12 MAR 1850", ""},
        {"christening then birth", {"1 CHR", "2 DATE 21 MAR 1850", "1 BIRT", "2 DATE 12 MAR 1850"}, "12 MAR 1850", ""},
        {"a baptism alone", {"1 BAPM", "2 DATE 20 MAR 1850"}, "20 MAR 1850", ""},
        {"death and burial", {"1 BIRT", "2 DATE 1850", "1 BURI", "2 DATE 9 JUN 1901", "1 DEAT", "2 DATE 2 JUN 1901"},
            "1850", "2 JUN 1901"},
        {"death then burial", {"1 BIRT", "2 DATE 1850", "1 DEAT", "2 DATE 2 JUN 1901", "1 BURI", "2 DATE 9 JUN 1901"},
            "1850", "2 JUN 1901"},
        {"a burial alone", {"1 BIRT", "2 DATE 1850", "1 BURI", "2 DATE 9 JUN 1901"}, "1850", "9 JUN 1901"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Empty();
        ImportClean(File(QStringList{"0 @I1@ INDI", "1 NAME A /B/"} + c.lines));
        // Uses the parser itself to get the expected number. An empty date gives 0, the same as
        // the query below returns for a person without an end date. The local variable hides the
        // fixture's text() inside the lambda only.
        const auto sortDate = [](const char* date) {
            QString text = QString::fromLatin1(date);
            return text.isEmpty() ? 0 : ParseDate(text, 1);
        };
        EXPECT_EQ(text(QStringLiteral("SELECT [From Date] FROM [Individuals]")).toInt(), sortDate(c.fromDate))
            << logText();
        EXPECT_EQ(text(QStringLiteral("SELECT ifnull([To Date], 0) FROM [Individuals]")).toInt(), sortDate(c.toDate));
    }
}

TEST_F(GedcomImportRecordsTest, UnknownTagsAndTypesBecomeEventTags)
{
    // Three ways to name an event the program has no tag for: an unknown GEDCOM tag, an EVEN with
    // a type in two parts, and an EVEN whose type is a variant of a known event.
    ImportClean(File({"0 @I1@ INDI", "1 _MILT Army", "1 EVEN", "2 TYPE Military;Army", "1 EVEN", "2 TYPE Alt. Birth",
        "1 DATE 31 FEB 1900"}));
    // _MILT made its own tag, with a warning naming it.
    EXPECT_EQ(event(QStringLiteral("_MILT"), QStringLiteral("[Text], [Primary]")), QStringLiteral("Army|1"));
    EXPECT_TRUE(log().contains(QStringLiteral("A new event tag _MILT was made"))) << logText();
    // "Military" became a tag, "Army" its type and a template of it.
    const QString military = text(QStringLiteral("SELECT [Tag] FROM [Event Tags] WHERE [Name] = 'Military'"));
    // The code of the new tag is not foretold here but looked up by its name. Without a row there
    // would be no code to search for, so the test stops rather than query for an empty tag.
    ASSERT_FALSE(military.isEmpty());
    EXPECT_EQ(event(military, QStringLiteral("[Type]")), QStringLiteral("Army"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Event Templates] WHERE [Tag] = ? AND [Name] = 'Army'"),
                  {military})
                  .toInt(),
        1);
    // An alternative birth is a birth whose child is the person.
    EXPECT_EQ(event(QStringLiteral("BIRT"), QStringLiteral("[Primary], [Other]")), QStringLiteral("-1|1"));
}

TEST_F(GedcomImportRecordsTest, DatesThatDoNotParseAreKeptAndWarned)
{
    // One import with three troublesome dates: a range that runs backwards, a month that does not
    // exist, and a sort date that differs from the date itself. The first two must each be quoted
    // in the log as the file wrote them.
    ImportClean(File({"0 @I1@ INDI", "1 BIRT", "2 DATE FROM 1900 TO 1850", "1 BURI", "2 DATE 12 XYZ 1900", "1 DEAT",
        "2 DATE ABT 1850", "3 _SORTDATE 1 JAN 1850"}));
    EXPECT_TRUE(log().contains(QStringLiteral("The date FROM 1900 TO 1850 ends before it begins"))) << logText();
    EXPECT_TRUE(log().contains(QStringLiteral("The date 12 XYZ 1900 has a day without a month"))) << logText();
    // The sort text is read with the stored date: "about 1850" sorts as
    // the first of January.
    const int about = value(QStringLiteral("SELECT [Sort Date] FROM [Events] WHERE [Tag] = 'DEAT'")).toInt();
    // The same death is imported again without its _SORTDATE line, into the same tables. There are
    // now two DEAT events, so the query sorts by ID downwards to put the new one first; the
    // earlier value was read before this import.
    ImportClean(File({"0 @I1@ INDI", "1 DEAT", "2 DATE ABT 1850"}));
    const int plain = value(QStringLiteral("SELECT [Sort Date] FROM [Events] WHERE [Tag] = 'DEAT' ORDER BY [ID] DESC"))
                          .toInt();
    EXPECT_GT(about, 0);
    EXPECT_GT(plain, 0);
    // Both events carry the same date, ABT 1850. Their sort dates can differ only through the
    // _SORTDATE line, so equal values would mean that it was ignored.
    EXPECT_NE(about, plain);
}

// A day the month does not have is what the file says: it stays, marked, and
// the log names it on its line; neither the day nor its neighbours move.
TEST_F(GedcomImportRecordsTest, ADayTheMonthDoesNotHaveIsKeptAndWarned)
{
    // The birth holds the impossible day, and the other two dates are the possible days nearest to
    // it on either side, which makes any shift of the day visible in the order.
    ImportClean(File({"0 @I1@ INDI", "1 BIRT", "2 DATE 31 FEB 1931", "1 DEAT", "2 DATE 28 FEB 1931", "1 BURI",
        "2 DATE 1 MAR 1931"}));
    // The day is stored as written, and shown with its mark.
    const QString birth = FormatDate(event(QStringLiteral("BIRT"), QStringLiteral("[Sort Date]")).toInt(),
        event(QStringLiteral("BIRT"), QStringLiteral("ifnull([Date], '')")));
    EXPECT_TRUE(birth.startsWith(QStringLiteral("31"))) << birth.toStdString();
    EXPECT_TRUE(birth.contains(QStringLiteral("Feb"), Qt::CaseInsensitive)) << birth.toStdString();
    EXPECT_TRUE(birth.contains(QStringLiteral("1931"))) << birth.toStdString();
    // The mark is looked for in the formatted text, which is built from the sort number and the
    // date text together, as neither column is compared with a fixed value.
    EXPECT_TRUE(birth.endsWith(QStringLiteral("[sic]"))) << birth.toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("The date 31 FEB 1931 names a day its month does not have"))) << logText();
    // The possible dates around it are read without a word and keep their order.
    EXPECT_EQ(log().count(QStringLiteral("names a day its month does not have")), 1) << logText();
    EXPECT_FALSE(event(QStringLiteral("DEAT"), QStringLiteral("[Date]")).contains(QStringLiteral("[sic]")));
    const int born = event(QStringLiteral("BIRT"), QStringLiteral("[Sort Date]")).toInt();
    const int died = event(QStringLiteral("DEAT"), QStringLiteral("[Sort Date]")).toInt();
    const int buried = event(QStringLiteral("BURI"), QStringLiteral("[Sort Date]")).toInt();
    // The sort numbers must run 28 February, 31 February, 1 March. Had the day been carried over
    // into the next month, it would have become 3 March 1931 and would sort after the burial.
    EXPECT_GT(born, died);
    EXPECT_LT(born, buried);
    // A file that marks the date itself is not warned again.
    ImportClean(File({"0 @I1@ INDI", "1 BIRT", "2 DATE 30 FEB 1931 [sic]"}));
    // The import before this one logged exactly this warning, so the check rests on log() giving
    // the log of the latest import.
    EXPECT_FALSE(log().contains(QStringLiteral("names a day its month does not have"))) << logText();
}

TEST_F(GedcomImportRecordsTest, FamilyEventsAdoptionAndWitnesses)
{
    // The tag is stored with [Secondary] set to 1, which makes the parents the principals of an
    // adoption. It has to be in place before the import reads the ADOP line.
    AddTag(QStringLiteral("ADOP"), QStringLiteral("Adoption"), 1);
    // The people are numbered 1 to 3 in file order. The child's record comes before the family
    // record, so when its birth is read the parents are not yet known from F1 and have to be
    // filled in later.
    ImportClean(File({"0 @I1@ INDI", "1 NAME John /Smith/", "1 FAMS @F1@", "0 @I2@ INDI", "1 NAME Mary /Jones/",
        "1 FAMS @F1@", "0 @I3@ INDI", "1 NAME Tom /Smith/", "1 FAMC @F1@", "1 ADOP", "2 FAMC @F1@", "3 ADOP HUSB",
        "1 CHR", "2 _WITN @I9@", "3 _ROLE Godfather", "2 _WITN @I1@", "3 _ROLE Sponsor", "3 QUAY 2", "1 BIRT",
        "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "1 MARR", "2 DATE 1870", "2 HUSB", "3 AGE 25",
        "2 WIFE", "3 AGE 22"}));
    EXPECT_EQ(event(QStringLiteral("MARR"), QStringLiteral("[Primary], [Spouse], [Age Primary], [Age Spouse]")),
        QStringLiteral("1|2|25|22"));
    // The line "3 ADOP HUSB" says that only the husband adopted, so the father is 1 and the mother
    // stays the unknown parent -1, although the family has a wife.
    EXPECT_EQ(event(QStringLiteral("ADOP"), QStringLiteral("[Primary], [Spouse]")), QStringLiteral("1|-1"));
    // The birth read without its parents took those of the child's family.
    EXPECT_EQ(event(QStringLiteral("BIRT"), QStringLiteral("[Primary], [Spouse], [Other]")), QStringLiteral("1|2|3"));
    const QList<QVariantList> witnesses =
        db->Query(QStringLiteral("SELECT [Ind ID], [Role], [Surety] FROM [Witnesses] ORDER BY [ID]"));
    // The rows are read by index below, so the test has to stop when there are fewer than two.
    ASSERT_EQ(witnesses.size(), 2);
    EXPECT_EQ(witnesses[0][0].toInt(), 0); // @I9@ is not in the file: the row stays, without a person
    EXPECT_EQ(witnesses[0][1].toString(), QStringLiteral("Godfather"));
    EXPECT_EQ(witnesses[1][0].toInt(), 1);
    EXPECT_EQ(witnesses[1][1].toString(), QStringLiteral("Sponsor"));
    // The quality in the file and the stored surety are on different scales: QUAY 2 is stored as
    // 4, as QUAY 3 is stored as 5 in the other tests.
    EXPECT_EQ(witnesses[1][2].toInt(), 4);
    EXPECT_TRUE(log().contains(QStringLiteral("_WITN points to a witness that is not in the file"))) << logText();
}

TEST_F(GedcomImportRecordsTest, BirthsWithoutParentsTakeThoseOfThePreferredFamily)
{
    // One child per case (people are numbered in file order: I4 is 3, I5 4,
    // I7 5, I3 6 ...): the first family read is the preferred one, unless
    // the file marks another (F2 marks I6 _PREF, which moves it); a family with
    // one parent gives that one and its placeholder; a birth that names its
    // own family keeps it, even with one parent of it unknown (I13, I14); a
    // child with no family, or only one missing from
    // the file, keeps the unknown parents.
    ImportClean(File({"0 @I1@ INDI", "1 FAMS @F1@", "0 @I2@ INDI", "1 FAMS @F1@", "0 @I4@ INDI", "1 FAMS @F2@",
        "0 @I5@ INDI", "1 FAMS @F2@", "0 @I7@ INDI", "1 FAMS @F3@",
        "0 @I3@ INDI", "1 FAMC @F1@", "1 FAMC @F2@", "1 BIRT",
        "0 @I6@ INDI", "1 FAMC @F1@", "1 FAMC @F2@", "1 BIRT",
        "0 @I8@ INDI", "1 FAMC @F3@", "1 BIRT",
        "0 @I9@ INDI", "1 BIRT",
        "0 @I10@ INDI", "1 FAMC @F1@", "1 BIRT", "2 FAMC @F2@",
        "0 @I11@ INDI", "1 FAMC @F9@", "1 BIRT",
        "0 @I12@ INDI", "1 FAMC @F2@", "1 FAMC @F1@", "1 BIRT", "1 DEAT",
        "0 @I13@ INDI", "1 FAMC @F1@", "1 BIRT", "2 FAMC @F4@", "0 @I14@ INDI", "1 FAMC @F1@", "1 BIRT",
        "2 FAMC @F3@",
        "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "1 CHIL @I6@", "1 CHIL @I10@", "1 CHIL @I12@",
        "0 @F2@ FAM", "1 HUSB @I4@", "1 WIFE @I5@", "1 CHIL @I3@", "1 CHIL @I6@", "2 _PREF Y", "1 CHIL @I12@",
        "0 @F3@ FAM", "1 WIFE @I7@", "1 CHIL @I8@", "0 @F4@ FAM", "1 HUSB @I1@"}));
    // The child comes first in each line. Child 7 gets 3|4 because F2 marks it, while child 6 with
    // the same FAMC lines keeps 1|2. Child 8 belongs to F3, which has only a wife, so -2 stands in
    // for the father; child 13 names F4, which has only a husband, and -3 stands in for the
    // mother. Children 9 and 11 have no family to take from and keep -1|-1. Child 14 names F3
    // itself and keeps -2|5 rather than the full pair of F1.
    EXPECT_EQ(event(QStringLiteral("BIRT"), QStringLiteral("[Other], [Primary], [Spouse]")),
        QStringLiteral("6|1|2\n7|3|4\n8|-2|5\n9|-1|-1\n10|3|4\n11|-1|-1\n12|3|4\n13|1|-3\n14|-2|5"));
    // Another event of the child is left as read.
    EXPECT_EQ(event(QStringLiteral("DEAT"), QStringLiteral("[Primary], [Spouse], [Other]")), QStringLiteral("12|0|0"));
}

// A child whose first FAMC names a family missing from the file: its birth
// takes the parents of the first family of its FAMC lines the file has. F1 is I1 and I2 (ids 1 and 2), F2 is I4 and I5
// (3 and 4); the child I3 is 5.
TEST_F(GedcomImportRecordsTest, ABirthSkipsTheLinksOfMissingFamilies)
{
    struct Case
    {
        const char* title;
        QStringList child; // under "0 @I3@ INDI"
        const char* birth; // [Primary]|[Spouse]
    };
    // F1 and F2 change places between the first two cases, so the parents must follow the order of
    // the FAMC lines and not the order of the family records. When every family named is missing,
    // both parents stay at -1.
    const Case cases[] = {
        {"missing first, then F1 and F2", {"1 FAMC @F9@", "1 FAMC @F1@", "1 FAMC @F2@", "1 BIRT"}, "1|2"},
        {"missing first, then F2 and F1", {"1 FAMC @F9@", "1 FAMC @F2@", "1 FAMC @F1@", "1 BIRT"}, "3|4"},
        {"missing between", {"1 FAMC @F2@", "1 FAMC @F9@", "1 FAMC @F1@", "1 BIRT"}, "3|4"},
        {"two missing, then F2", {"1 FAMC @F8@", "1 FAMC @F9@", "1 FAMC @F2@", "1 BIRT"}, "3|4"},
        {"only missing ones", {"1 FAMC @F8@", "1 FAMC @F9@", "1 BIRT"}, "-1|-1"},
    };
    // The parents come first in the file, which fixes their numbers at 1 to 4 and the child's at 5
    // for every case.
    const QStringList people{"0 @I1@ INDI", "1 FAMS @F1@", "0 @I2@ INDI", "1 FAMS @F1@", "0 @I4@ INDI",
        "1 FAMS @F2@", "0 @I5@ INDI", "1 FAMS @F2@"};
    const QStringList families{"0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "0 @F2@ FAM",
        "1 HUSB @I4@", "1 WIFE @I5@", "1 CHIL @I3@"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Empty();
        // The child stands before the families, so its FAMC lines are read when it is not yet
        // known which of them lead to a record in the file.
        ASSERT_TRUE(Import(File(people + (QStringList{"0 @I3@ INDI"} + c.child) + families))) << logText();
        // The expected text names only the parents; the child's number 5, which is the same in
        // every case, is added here for [Other].
        EXPECT_EQ(event(QStringLiteral("BIRT"), QStringLiteral("[Primary], [Spouse], [Other]")),
            QString::fromUtf8(c.birth) + "|5");
    }
}

// Describes one child with two possible families, the place of the marks in the file, and the two
// results that have to agree: the flags of the links and the parents of the birth.
struct PreferenceCase
{
    const char* title;
    QStringList child;     // the lines under "0 @I3@ INDI", which follows the parents
    QStringList families;  // the FAM records
    bool familiesFirst;    // the FAM records come before every INDI record
    QString links;         // "father of the family:flags" of the child's links, in link order
    QString birth;         // the birth's [Primary]|[Spouse]
};

// A child has one preferred parent link: the first FAMC, unless the file
// marks another link _PREF Y (under that FAMC or under the CHIL of that
// family), which takes the mark from the first. The birth read without its
// parents takes those of the preferred link. F1 is I1 and I2 (ids 1 and 2),
// F2 is I4 and I5 (ids 3 and 4); the child I3 is 5.
TEST_F(GedcomImportRecordsTest, OnePreferredParentLinkGivesTheBirthItsParents)
{
    const QStringList plainFamilies{"0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "0 @F2@ FAM",
        "1 HUSB @I4@", "1 WIFE @I5@", "1 CHIL @I3@"};
    // The four lists of families differ only in the _PREF line under a CHIL: none, Y in F2, Y in
    // F1, and N in F2. A changed result between cases can thus be traced to that one line.
    const QStringList f2Marks{"0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "0 @F2@ FAM",
        "1 HUSB @I4@", "1 WIFE @I5@", "1 CHIL @I3@", "2 _PREF Y"};
    const QStringList f1Marks{"0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "2 _PREF Y",
        "0 @F2@ FAM", "1 HUSB @I4@", "1 WIFE @I5@", "1 CHIL @I3@"};
    const QStringList f2SaysNo{"0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "0 @F2@ FAM",
        "1 HUSB @I4@", "1 WIFE @I5@", "1 CHIL @I3@", "2 _PREF N"};
    const QStringList famc12{"1 FAMC @F1@", "1 FAMC @F2@", "1 BIRT"};
    // In the links text 256 is the preferred mark. The relation shares the same number: 17 goes
    // with adopted, and 290 is 34 for foster plus 256, so moving the mark must not touch the rest.
    // With two marks the last one read wins. When the child comes first, the CHIL of F1 is read
    // after the FAMC of F2, which gives "1:256,3:0"; when the families come first it is the other
    // way round, and F2 keeps the mark with "1:0,3:256".
    const PreferenceCase cases[] = {
        {"no mark: the first FAMC", famc12, plainFamilies, false, "1:256,3:0", "1|2"},
        {"no mark, families first", famc12, plainFamilies, true, "1:256,3:0", "1|2"},
        {"no mark, F2 read first", {"1 FAMC @F2@", "1 FAMC @F1@", "1 BIRT"}, plainFamilies, false, "3:256,1:0",
            "3|4"},
        {"_PREF Y under the second FAMC", {"1 FAMC @F1@", "1 FAMC @F2@", "2 _PREF Y", "1 BIRT"}, plainFamilies,
            false, "1:0,3:256", "3|4"},
        {"_PREF Y after PEDI keeps the relation", {"1 FAMC @F1@", "2 PEDI adopted", "1 FAMC @F2@", "2 PEDI foster",
            "2 _PREF Y", "1 BIRT"}, plainFamilies, true, "1:17,3:290", "3|4"},
        {"_PREF Y under the first FAMC", {"1 FAMC @F1@", "2 _PREF Y", "1 FAMC @F2@", "1 BIRT"}, plainFamilies,
            false, "1:256,3:0", "1|2"},
        {"CHIL of F2 marks it, family after the child", famc12, f2Marks, false, "1:0,3:256", "3|4"},
        {"CHIL of F2 marks it, family before the child", famc12, f2Marks, true, "1:0,3:256", "3|4"},
        {"CHIL of F1 confirms the first", famc12, f1Marks, false, "1:256,3:0", "1|2"},
        {"CHIL of F1 confirms the first, families first", famc12, f1Marks, true, "1:256,3:0", "1|2"},
        {"CHIL of F1 marks the second FAMC", {"1 FAMC @F2@", "1 FAMC @F1@", "1 BIRT"}, f1Marks, true, "3:0,1:256",
            "1|2"},
        {"_PREF N under the second FAMC changes nothing", {"1 FAMC @F1@", "1 FAMC @F2@", "2 _PREF N", "1 BIRT"},
            plainFamilies, false, "1:256,3:0", "1|2"},
        {"_PREF N under the first FAMC keeps it", {"1 FAMC @F1@", "2 _PREF N", "1 FAMC @F2@", "1 BIRT"},
            plainFamilies, false, "1:256,3:0", "1|2"},
        {"_PREF N under CHIL changes nothing", famc12, f2SaysNo, false, "1:256,3:0", "1|2"},
        {"_PREF N under CHIL, families first", famc12, f2SaysNo, true, "1:256,3:0", "1|2"},
        {"two marks: the one read last", {"1 FAMC @F1@", "1 FAMC @F2@", "2 _PREF Y", "1 BIRT"}, f1Marks, false,
            "1:256,3:0", "1|2"},
        {"two marks, families first: the FAMC read last", {"1 FAMC @F1@", "1 FAMC @F2@", "2 _PREF Y", "1 BIRT"},
            f1Marks, true, "1:0,3:256", "3|4"},
    };
    // The INDI records keep this order wherever the families stand, so F1 has father 1 and F2 has
    // father 3 in the links text of every case.
    const QStringList parents{"0 @I1@ INDI", "1 FAMS @F1@", "0 @I2@ INDI", "1 FAMS @F1@", "0 @I4@ INDI",
        "1 FAMS @F2@", "0 @I5@ INDI", "1 FAMS @F2@"};
    for (const PreferenceCase& c : cases) {
        SCOPED_TRACE(c.title);
        Empty();
        const QStringList child = QStringList{"0 @I3@ INDI"} + c.child;
        // The same records are written in either order, because a mark can arrive before or after
        // the links it competes with. The child always follows its parents, which keeps its number
        // at 5.
        ImportClean(File(c.familiesFirst ? c.families + parents + child : parents + child + c.families));
        // The inner query sorts by link ID and the outer one joins the rows in that order. A
        // family is named by its father and not by its own ID, so the expected text reads the same
        // whichever records come first.
        EXPECT_EQ(text(QStringLiteral("SELECT group_concat(x, ',') FROM (SELECT f.[Father] || ':' || c.[Flags] AS x "
                                      "FROM [Child to Family Links] c JOIN [Families] f ON f.[ID] = c.[Family Ref] "
                                      "WHERE c.[Child Ref] = 5 ORDER BY c.[ID])")),
            c.links)
            << logText();
        // Each link is stated twice in the file, by a FAMC line and by a CHIL line. The two
        // statements must end in one row per family, or there would be four.
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Child to Family Links]")).toInt(), 2);
        EXPECT_EQ(event(QStringLiteral("BIRT"), QStringLiteral("[Primary], [Spouse], [Other]")), c.birth + "|5");
        // The parents' own spouse links are left as read.
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Spouse to Family Links] WHERE [Flags] = 0")).toInt(), 4);
    }
}

// Moving the preferred mark writes the links again; a failed write at any
// of them undoes the whole import.
TEST_F(GedcomImportRecordsTest, AFailedWriteWhileTheMarkMovesUndoesTheImport)
{
    // The CHIL of F2 marks one link before the child is read, and the FAMC of F3 marks another at
    // the end, so the mark has to leave a link that already holds it. People are numbered in file
    // order: I1 is 1, I4 is 2 and the child I3 is 3.
    ASSERT_EQ(Analyse(File({"0 @F2@ FAM", "1 HUSB @I4@", "1 CHIL @I3@", "2 _PREF Y", "0 @I1@ INDI", "1 FAMS @F1@",
                  "0 @I4@ INDI", "1 FAMS @F2@", "0 @I3@ INDI", "1 FAMC @F1@", "1 FAMC @F2@", "1 FAMC @F3@",
                  "2 _PREF Y", "1 BIRT", "0 @F1@ FAM", "1 HUSB @I1@", "0 @F3@ FAM", "1 HUSB @I1@"})),
        GedcomOpenResult::Analysed);
    // The lambda hands the import's own result to the helper, because a failed write must be
    // reported as well as undone. The analysis was made beforehand and is not part of the writes
    // under test.
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        return options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false);
    }, QStringLiteral("GEDCOM import moving the preferred mark"));
    // A lower bound guards the test itself: with few or no writes counted, the check above would
    // pass without having tried the moves.
    EXPECT_GT(writes, 10);
    // After the failures the import has to have completed once, with the mark on the link read
    // last. F3 has I1 as its husband, so the birth shows father 1 and child 3.
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat([Flags], ',') FROM (SELECT [Flags] FROM "
                                  "[Child to Family Links] ORDER BY [ID])")),
        QStringLiteral("0,0,256"));
    EXPECT_EQ(event(QStringLiteral("BIRT"), QStringLiteral("[Primary], [Other]")), QStringLiteral("1|3"));
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(GedcomImportRecordsTest, AttributesAssociationsAndSubmitters)
{
    // I1 carries nearly all the lines, and I2 is its counterpart with an empty SEX, a small "y"
    // after LVNG and an alias pointing back. The SUBM line stands under the NAME, yet both the
    // name and the person are expected to take the researcher from it.
    ImportClean(File({"0 @SUB1@ SUBM", "1 NAME Ann Researcher", "1 RFN 42", "0 @I1@ INDI", "1 NAME A /B/",
        "2 SUBM @SUB1@", "1 SEX Male", "1 LVNG Y", "1 DESI", "1 _FLAG DNA", "1 ALIA @I2@", "1 ASSO @I2@",
        "2 RELA Godfather", "1 ASSO @I3@", "2 TYPE FAM", "1 RIN 77", "1 ALIA @I1@", "0 @I2@ INDI", "1 SEX",
        "1 LVNG y", "1 ALIA @I1@", "0 @I3@ INDI"}));
    // The researcher is found by the RFN of the submitter and not by a fixed ID, so other rows in
    // Researchers do not matter. Without a match the later comparisons would be made with 0, hence
    // the ASSERT.
    const int researcher = value(QStringLiteral("SELECT [ID] FROM [Researchers] WHERE [RFN] = '42'")).toInt();
    ASSERT_GT(researcher, 0);
    // The sex and the researcher are read as one text. "Male" is cut down to the letter M, while
    // the empty SEX line of the second person gives U in the next check.
    EXPECT_EQ(text(QStringLiteral("SELECT [Sex] || [Researcher] FROM [Individuals] WHERE [ID] = 1")),
        QStringLiteral("M%1").arg(researcher));
    EXPECT_EQ(text(QStringLiteral("SELECT [Sex] FROM [Individuals] WHERE [ID] = 2")), QStringLiteral("U"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Researcher] FROM [Individual Names] WHERE [Ind ID] = 1")).toInt(), researcher);
    // Flags: LIVING, DESI, DNA on I1 only; "y" sets nothing.
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(n.[Tag], ',') FROM (SELECT n.[Tag] FROM [Individual Flags] f "
                                  "JOIN [Flag Names] n ON n.[Flag ID] = f.[Flag ID] WHERE f.[Ind ID] = 1 AND n.[Tag] "
                                  "<> 'RECENT' GROUP BY n.[Tag] ORDER BY n.[Tag]) n")),
        QStringLiteral("DESI,DNA,LIVING"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Flags] f JOIN [Flag Names] n ON n.[Flag ID] = "
                                   "f.[Flag ID] WHERE f.[Ind ID] = 2 AND n.[Tag] = 'LIVING'"))
                  .toInt(),
        0);
    // One alias event for the pair named from both sides; none to oneself.
    EXPECT_EQ(event(QStringLiteral("ALIA"), QStringLiteral("[Primary], [Other]")), QStringLiteral("1|2"));
    EXPECT_TRUE(log().contains(QStringLiteral("ALIA points to the record itself"))) << logText();
    // The godfather keeps his associate; a TYPE other than INDI drops it.
    EXPECT_EQ(event(QStringLiteral("ASSO"), QStringLiteral("[Primary], [Other], ifnull([Type], '')")),
        QStringLiteral("1|2|Godfather\n1|0|"));
    EXPECT_TRUE(log().contains(QStringLiteral("The association's type FAM names no individual"))) << logText();
}

// Shared by the tests for sources, notes, places and addresses: lines to import, one query, and
// the text it must return.
struct SourceCase
{
    const char* title;
    QStringList lines;
    // The query gives one value, so several facts are joined with SQL's "||". In SQLite a NULL in
    // such a chain makes the whole result NULL, which reads as empty text; a missing part
    // therefore fails the case instead of going unseen.
    QString sql;
    QString expected;
    // The default lets an entry leave this field out when its case looks only at the database.
    QString logged = QString(); // a text the log must hold
};

TEST_F(GedcomImportRecordsTest, SourcesRepositoriesAndCitations)
{
    // The page and the date of a citation are joined to "p. 12, 1 JAN 1900", and a TEXT with its
    // CONT makes a single excerpt. Two people citing the same inline title share one source but
    // keep two citations. A locater takes in the note beside the call number, parted by "\line",
    // and no row is added to Notes. In a cited note the surety becomes a sign in the marker: 3
    // gives "*", and a value without digits counts as 0 and gives "-".
    const SourceCase cases[] = {
        {"a cited birth with page, date and excerpt",
            {"0 @I1@ INDI", "1 BIRT", "2 SOUR @S1@", "3 PAGE p. 12", "3 DATA", "4 DATE 1 JAN 1900", "4 TEXT Born to",
                "5 CONT John Smith", "0 @S1@ SOUR", "1 TITL Parish register"},
            "SELECT [Data Item Code] || '|' || ([Data Item Ref] = [Event Ref]) || '|' || [Ind Ref] || '|' || "
            "[Where In Source] || '|' || (SELECT count(*) FROM [Excerpts] x WHERE x.[Citation Ref] = c.[ID]) "
            "FROM [Citations] c",
            "16|1|1|p. 12, 1 JAN 1900|1"},
        {"an unknown source drops its citation only",
            {"0 @I1@ INDI", "1 SOUR @S9@", "2 PAGE 3", "1 SOUR @S1@", "0 @S1@ SOUR", "1 TITL T"},
            "SELECT count(*) || '|' || min([Data Item Code]) FROM [Citations]", "1|0",
            "SOUR points to a source that is not in the file"},
        {"inline sources share one source by title",
            {"0 @I1@ INDI", "1 SOUR Parish register", "0 @I2@ INDI", "1 SOUR Parish register"},
            "SELECT (SELECT count(*) FROM [Sources]) || '|' || (SELECT [Type] > 0 FROM [Sources]) || '|' || "
            "(SELECT count(*) FROM [Citations])",
            "1|1|2"},
        {"an inline title continues, its name stays",
            {"0 @I1@ INDI", "1 BIRT", "2 SOUR Census 1881", "3 CONT Kent"},
            "SELECT [Name] || '|' || replace([Title], char(13, 10), '/') FROM [Sources]", "Census 1881|Census 1881/Kent"},
        {"author types",
            {"0 @S1@ SOUR", "1 AUTH Department of Health", "0 @S2@ SOUR", "1 AUTH Smith", "2 _TYPE Editor"},
            "SELECT group_concat([Author Type], ',') FROM (SELECT [Author Type] FROM [Sources] ORDER BY [ID])", "1,5"},
        {"repository, call number, media and a locater note",
            {"0 @R1@ REPO", "1 NAME County Archive", "0 @S1@ SOUR", "1 REPO @R1@", "2 CALN 123", "3 MEDI Book",
                "2 NOTE Shelf 4"},
            "SELECT (SELECT n.[Name] FROM [Place Names] n WHERE n.[ID] = s.[Repository Ref]) || '|' || "
            "[Repository Type] || '|' || [Locater] || '|' || [Media Type] || '|' || (SELECT count(*) FROM [Notes]) "
            "FROM [Sources] s",
            "County Archive|34|123\\line Shelf 4|Book|0"},
        {"source text and its kind",
            {"0 @S1@ SOUR", "1 TEXT a", "2 CONT b", "2 _TYPE Transcript"},
            "SELECT [Source Text] || '|' || ([Flags] & 3) FROM [Sources]", "a\\line b|1"},
        {"citation text of the source's own",
            {"0 @S1@ SOUR", "1 TEMPLATE", "2 CITATION1 %title%"},
            "SELECT [Citation Text] || '|' || ([Flags] & 8) FROM [Sources]", "%title%|8"},
        {"contents of a source",
            {"0 @S1@ SOUR", "1 DATA", "2 EVEN BIRT, DEAT", "3 DATE FROM 1850 TO 1900", "2 NOTE Registers 1850-1900"},
            "SELECT [Event] || '|' || ([Sort Date] > 0) || '|' || (SELECT [Note Type] || [Ref Type] FROM [Notes]) "
            "FROM [Source Contents]",
            "BIRT, DEAT|1|CS"},
        {"a higher source, never itself",
            {"0 @S1@ SOUR", "1 _SOUR @S2@", "0 @S2@ SOUR", "1 _SOUR @S2@"},
            "SELECT group_concat([Source Ref], ',') FROM (SELECT [Source Ref] FROM [Sources] ORDER BY [ID])",
            "2,0", "_SOUR points to the record itself"},
        {"surety 3 is level 5; a cited note keeps the marker",
            {"0 @I1@ INDI", "1 NOTE Some text", "2 _SURETY 3", "2 SOUR @S1@", "0 @S1@ SOUR"},
            "SELECT [Note] = 'Some text[S' || (SELECT [ID] FROM [Citations]) || '*]' FROM [Notes]", "1"},
        {"surety without digits reads as 0: level 2",
            {"0 @I1@ INDI", "1 NOTE Some text", "2 SURETY x", "2 SOUR @S1@", "0 @S1@ SOUR"},
            "SELECT [Note] = 'Some text[S' || (SELECT [ID] FROM [Citations]) || '-]' FROM [Notes]", "1"},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.title);
        Empty();
        // Repositories are stored as places, and Empty() does not clear those tables. Emptying
        // them here gives each case its repository from its own file and not from one before.
        db->Execute(QStringLiteral("DELETE FROM [Place Names]"));
        db->Execute(QStringLiteral("DELETE FROM [Places]"));
        ImportClean(File(c.lines));
        EXPECT_EQ(text(c.sql), c.expected) << logText();
        // The cases about a missing source and about a source above itself need both checks: the
        // query shows what was left out, and the log shows that it was said.
        EXPECT_TRUE(log().contains(c.logged)) << logText();
    }
}

TEST_F(GedcomImportRecordsTest, NotesOfRecordsAndStructures)
{
    const SourceCase cases[] = {
        {"a note with its line", {"0 @I1@ INDI", "1 NOTE First line", "2 CONT second line"},
            "SELECT [Ref Type] || [Ref] || [Note Type] || '|' || [Note] FROM [Notes]", "I1G|First line second line"},
        {"a research note", {"0 @I1@ INDI", "1 NOTE (Research): see the parish book"},
            "SELECT [Note Type] || '|' || [Note] FROM [Notes]", "R|(Research): see the parish book"},
        {"a shared note comes later: both users hold its text",
            {"0 @I1@ INDI", "1 NOTE @N5@", "0 @I2@ INDI", "1 NOTE @N5@", "0 @N5@ NOTE Shared text", "1 CONC  here"},
            "SELECT group_concat([Ref Type] || [Ref] || ':' || [Note], ',') FROM (SELECT * FROM [Notes] ORDER BY "
            "[Ref])",
            "I1:Shared text here,I2:Shared text here"},
        {"an event's note carries its citation's marker",
            {"0 @I1@ INDI", "1 BIRT", "2 NOTE Born at home", "3 SOUR @S1@", "0 @S1@ SOUR"},
            "SELECT n.[Ref Type] || '|' || (n.[Note] = 'Born at home[S' || c.[ID] || ']') || '|' || c.[Data Item "
            "Code] || '|' || (c.[Data Item Ref] = n.[Ref]) FROM [Notes] n, [Citations] c",
            "E|1|17|1"},
        {"a research note of an event", {"0 @I1@ INDI", "1 BIRT", "2 NOTE text", "3 _TYPE Research", "3 SOUR @S1@",
                                            "0 @S1@ SOUR"},
            "SELECT n.[Note Type] || '|' || c.[Data Item Code] FROM [Notes] n, [Citations] c", "R|18"},
        {"a note text holding e acute", {"0 @I1@ INDI", "1 NOTE caf\xc3\xa9"},
            "SELECT [Note] FROM [Notes]", "caf\\u233\\'e9"},
        {"an unknown note type is a general note", {"0 @I1@ INDI", "1 NOTE Seen", "2 _TYPE Whatever"},
            "SELECT [Note Type] FROM [Notes]", "G", "_TYPE Whatever"},
        {"a note pointer the file lacks", {"0 @I1@ INDI", "1 NOTE @N9@"}, "SELECT count(*) FROM [Notes]", "0",
            "NOTE points to a note that is not in the file"},
        {"a family's and a source's notes", {"0 @F1@ FAM", "1 NOTE Fam", "0 @S1@ SOUR", "1 NOTE Src"},
            "SELECT group_concat([Ref Type] || ':' || [Note], ',') FROM (SELECT * FROM [Notes] ORDER BY [Ref Type])",
            "F:Fam,S:Src"},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.title);
        // The queries read Notes and Citations without naming a person or event, and one of them
        // pairs all notes with all citations. They give a single answer only if the rows of the
        // case before are gone.
        Empty();
        ImportClean(File(c.lines));
        EXPECT_EQ(text(c.sql), c.expected) << logText();
        EXPECT_TRUE(log().contains(c.logged)) << logText();
    }
}

TEST_F(GedcomImportRecordsTest, PlacesOfEventsAndSites)
{
    // The first part of a PLAC is the place the event points to. An agency becomes a place of
    // level 6 below it, and the cases with AGNC before and after PLAC expect the same rows, so the
    // two lines must be combined only when both are known. Without a PLAC the agency has parent 0.
    // The words "UNKNOWN" and "none" make no place at all, and the event keeps 0.
    const SourceCase cases[] = {
        {"unknown is no place", {"1 BIRT", "2 PLAC UNKNOWN"}, "SELECT [Place] FROM [Events]", "0"},
        {"trailing commas go", {"1 BIRT", "2 PLAC Springfield, Sangamon, Illinois, USA, "},
            "SELECT n.[Name] FROM [Events] e JOIN [Place Names] n ON n.[ID] = e.[Place]", "Springfield"},
        {"two events share the places", {"1 BIRT", "2 PLAC Ashby, Leicestershire, England", "1 DEAT",
                                             "2 PLAC Ashby, Leicestershire, England"},
            "SELECT count(DISTINCT [Place]) || '|' || (SELECT count(*) FROM [Place Names] WHERE [Name] = 'Ashby') "
            "FROM [Events]",
            "1|1"},
        {"agency before the place", {"1 BAPM", "2 AGNC First Church", "2 PLAC Springfield"},
            "SELECT n.[Name] || '|' || n.[Level] || '|' || p.[Name] FROM [Events] e JOIN [Place Names] n ON n.[ID] = "
            "e.[Place] JOIN [Place Names] p ON p.[ID] = n.[Parent ID]",
            "First Church|6|Springfield"},
        {"agency after the place", {"1 BAPM", "2 PLAC Springfield", "2 AGNC First Church"},
            "SELECT n.[Name] || '|' || n.[Level] || '|' || p.[Name] FROM [Events] e JOIN [Place Names] n ON n.[ID] = "
            "e.[Place] JOIN [Place Names] p ON p.[ID] = n.[Parent ID]",
            "First Church|6|Springfield"},
        {"agency alone", {"1 BAPM", "2 AGNC First Church"},
            "SELECT n.[Name] || '|' || n.[Level] || '|' || n.[Parent ID] FROM [Events] e JOIN [Place Names] n ON "
            "n.[ID] = e.[Place]",
            "First Church|6|0"},
        {"a temple", {"1 ENDL", "2 TEMP SLAKE"},
            "SELECT n.[Name] || '|' || p.[Type] FROM [Events] e JOIN [Place Names] n ON n.[ID] = e.[Place] JOIN "
            "[Places] p ON p.[ID] = n.[Place ID]",
            "SLAKE|16"},
        {"agency none", {"1 BAPM", "2 AGNC none"}, "SELECT [Place] || '|' || (SELECT count(*) FROM [Place Names]) FROM [Events]",
            "0|0"},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.title);
        Empty();
        // The place tables are not part of Empty(). Ashby is expected exactly once and the agency
        // "none" is expected to leave no place name, so places from earlier cases have to go.
        db->Execute(QStringLiteral("DELETE FROM [Place Names]"));
        db->Execute(QStringLiteral("DELETE FROM [Places]"));
        ImportClean(File(QStringList{"0 @I1@ INDI"} + c.lines));
        EXPECT_EQ(text(c.sql), c.expected) << logText();
    }
}

TEST_F(GedcomImportRecordsTest, MediaRecordsLinksAndPaths)
{
    // M3 has a record of its own, while the second OBJE of I1 is written in place. I1 points to M3
    // with a title that must be ignored, and I2 points to M3 twice.
    ImportClean(File({"0 @M3@ OBJE", "1 FILE photos/wedding.jpg", "2 FORM jpg", "1 TITL Wedding", "1 _TYPE image",
        "1 _SCBK Y", "1 NOTE The couple", "0 @I1@ INDI", "1 OBJE @M3@", "2 _PRIM Y", "2 TITL Not this",
        "1 OBJE", "2 FILE ../../etc/passwd", "2 TITL Odd", "2 _TYPE video", "2 _LOCATION Attic box 3",
        "2 _PREVIEWPOS 12", "2 _DESCRIPTION one", "2 _DESCRIPTION  two", "0 @I2@ INDI", "1 OBJE @M3@", "1 OBJE @M3@"}));
    const QList<QVariantList> media = db->Query(QStringLiteral(
        "SELECT [File Name], [Title], [Media Format], [Media Type], [Description], [Location], [PreviewPos] FROM "
        "[Multimedia] ORDER BY [ID]"));
    // The checks below read both rows by index, so the test stops here if the media in place did
    // not become an item or if a pointer made an extra one.
    ASSERT_EQ(media.size(), 2);
    // The record keeps its own values: a pointer to it writes only links.
    EXPECT_EQ(media[0][0].toString(), QStringLiteral("photos/wedding.jpg"));
    EXPECT_EQ(media[0][1].toString(), QStringLiteral("Wedding"));
    // The format is stored in capitals, "jpg" as "JPG", and the type as a number: 1 for image here
    // and 3 for video in the second item.
    EXPECT_EQ(media[0][2].toString(), QStringLiteral("JPG"));
    EXPECT_EQ(media[0][3].toInt(), 1);
    EXPECT_EQ(media[0][4].toString(), QStringLiteral("The couple"));
    EXPECT_EQ(media[1][1].toString(), QStringLiteral("Odd"));
    EXPECT_EQ(media[1][3].toInt(), 3);
    // The two _DESCRIPTION lines become one text with a single blank between the parts.
    EXPECT_EQ(media[1][4].toString(), QStringLiteral("one two"));
    EXPECT_EQ(media[1][5].toString(), QStringLiteral("Attic box 3"));
    EXPECT_EQ(media[1][6].toDouble(), 12.0);
    // The path climbs out of the folder and is logged, but the item with its title, type and
    // location was still kept, as the checks above show.
    EXPECT_TRUE(log().contains(QStringLiteral("The media file path ../../etc/passwd leaves the media folder"))) << logText();
    // The links are read in the order they were written. The _PRIM Y under the first OBJE gives
    // the 1 after "I1"; the second pointer of I2 to the same item adds no link, so there are three
    // and not four.
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat([Ref Type] || [Ref] || ':' || [Primary], ',') FROM (SELECT * "
                                  "FROM [Multimedia Link] ORDER BY rowid)")),
        QStringLiteral("I1:1,I1:0,I2:0"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Media Flags] f JOIN [Media Flag Names] n ON n.[Flag ID] = "
                                   "f.[Flag ID] WHERE n.[Tag] = '_SCBK'"))
                  .toInt(),
        1);
    // The NOTE under the media record was used as its description, so it must not appear a second
    // time as a note row.
    EXPECT_EQ(count(QStringLiteral("Notes")), 0);
}

} // namespace

namespace {

// A file as a common desktop program writes it: submitter, repository,
// sources with pointers and inline, shared and inline notes with CONC and
// CONT, media records and embedded media, events of people and families
// with places, ages, causes, witnesses and citations, custom tags.
QStringList RealLookingFile()
{
    // People are numbered in file order: Thomas is 1, Ann 2, the younger John 3 and his
    // grandfather John 4. The tests rely on those numbers, so a new INDI record belongs after the
    // others. The lines are written without a header, which is left to the File() helper of the
    // fixture.
    return GedcomImportTest::File({
        "0 @U1@ SUBM", "1 NAME Margaret Ellis", "1 RFN 1001",
        "0 @R1@ REPO", "1 NAME Leicestershire Record Office",
        "0 @S1@ SOUR", "1 TITL Parish registers of Ashby", "2 CONC -de-la-Zouch", "1 AUTH Church of England",
        "1 PUBL Leicester: Record Office, 1990", "1 REPO @R1@", "2 CALN DE 1234", "1 NOTE Transcribed by volunteers.",
        "0 @S2@ SOUR", "1 TITL 1881 Census", "1 TEXT Household of Thomas Hartwell", "2 CONT Mill Lane",
        "0 @N1@ NOTE The Hartwells were millers for", "1 CONC  three generations.", "1 CONT See the mill survey.",
        "0 @M1@ OBJE", "1 FILE photos/mill.jpg", "2 FORM jpeg", "2 TITL The mill",
        "0 @I1@ INDI", "1 NAME Thomas /Hartwell/", "1 SEX M", "1 SUBM @U1@",
        "1 BIRT", "2 DATE 3 APR 1840", "2 PLAC Ashby, Leicestershire, England",
        "2 SOUR @S1@", "3 PAGE folio 12", "3 QUAY 3", "3 DATA", "4 TEXT Thomas son of John", "5 CONC  and Ann",
        "1 OCCU Miller", "2 DATE 1881", "2 SOUR @S2@", "1 DEAT", "2 DATE 12 DEC 1901", "2 CAUS Influenza",
        "2 PLAC Ashby, Leicestershire, England", "1 BURI", "2 DATE 16 DEC 1901", "2 AGNC St Helen's Church",
        "2 PLAC Ashby, Leicestershire, England", "1 NOTE @N1@", "1 OBJE @M1@", "2 _PRIM Y",
        "1 FAMS @F1@", "1 FAMC @F2@", "1 _MILT Volunteer rifles", "2 DATE 1860",
        "0 @I2@ INDI", "1 NAME Ann /Cooper/", "1 SEX F", "1 BIRT", "2 DATE ABT 1842", "2 PLAC Coleorton, Leicestershire",
        "1 NOTE @N1@", "1 NOTE Her letters are kept by the family.", "2 CONT Two survive.",
        "1 FAMS @F1@", "1 SOUR Family Bible", "2 PAGE flyleaf",
        "0 @I3@ INDI", "1 NAME John /Hartwell/", "1 SEX M", "1 FAMC @F1@", "1 CHR", "2 DATE 1 JAN 1866",
        "2 _WITN @I1@", "3 _ROLE Father", "1 OBJE", "2 FILE photos/john.jpg", "2 TITL John aged ten",
        "0 @I4@ INDI", "1 NAME John /Hartwell/", "1 SEX M", "1 FAMS @F2@",
        "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "1 MARR", "2 DATE 10 JUN 1864",
        "2 PLAC Ashby, Leicestershire, England", "2 SOUR @S1@", "3 PAGE folio 40", "2 HUSB", "3 AGE 24",
        "1 NOTE Married by banns.",
        "0 @F2@ FAM", "1 HUSB @I4@", "1 CHIL @I1@",
    });
}

TEST_F(GedcomImportRecordsTest, ARealLookingFileLosesNothing)
{
    ImportClean(RealLookingFile());
    // The counts follow from the file. Thomas has five events, Ann a birth, John a christening and
    // the couple a marriage, which makes 8. The inline "Family Bible" is the third source. The
    // four citations are at the birth, the occupation, the marriage and on Ann herself. A line
    // added to the file may change several of these numbers.
    EXPECT_EQ(count(QStringLiteral("Individuals")), 4);
    EXPECT_EQ(count(QStringLiteral("Families")), 2);
    EXPECT_EQ(count(QStringLiteral("Events")), 8);
    EXPECT_EQ(count(QStringLiteral("Sources")), 3);
    EXPECT_EQ(count(QStringLiteral("Citations")), 4);
    EXPECT_EQ(count(QStringLiteral("Witnesses")), 1);
    EXPECT_EQ(count(QStringLiteral("Multimedia")), 2);
    EXPECT_EQ(count(QStringLiteral("Multimedia Link")), 2);
    EXPECT_EQ(count(QStringLiteral("Excerpts")), 1);
    // Notes: the shared one (owned by Thomas, copied for Ann), Ann's own,
    // the family's, the source's.
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat([Ref Type] || [Ref], ',') FROM (SELECT * FROM [Notes] ORDER "
                                  "BY [Ref Type], [Ref], [ID])")),
        QStringLiteral("F%1,I1,I2,S1")
            .arg(value(QStringLiteral("SELECT [ID] FROM [Families] WHERE [Father] = 1")).toInt()));
    // Tests the two ways of continuing a text: CONC joins directly and keeps the blank the file
    // wrote before "three", and CONT puts a blank before "See".
    EXPECT_EQ(text(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'I' AND [Ref] = 1")),
        QStringLiteral("The Hartwells were millers for three generations. See the mill survey."));
    // Ann's own text comes first although the pointer to the shared note stands before it in the
    // file. The shared text is added after "\par", so one row holds both.
    EXPECT_EQ(text(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'I' AND [Ref] = 2")),
        QStringLiteral("Her letters are kept by the family. Two survive.\\par The Hartwells were millers for "
                       "three generations. See the mill survey."));
    // Places: one place for the four Ashby events, a site for the burial.
    EXPECT_EQ(value(QStringLiteral("SELECT count(DISTINCT [Place]) FROM [Events] WHERE [Tag] IN ('BIRT', 'DEAT', "
                                   "'MARR') AND [Primary] = 1"))
                  .toInt(),
        1);
    // The AGNC line stands before the PLAC line in the file. The event must still point to the
    // church, with Ashby as its parent.
    EXPECT_EQ(text(QStringLiteral("SELECT n.[Name] || '|' || p.[Name] FROM [Events] e JOIN [Place Names] n ON n.[ID] = "
                                  "e.[Place] JOIN [Place Names] p ON p.[ID] = n.[Parent ID] WHERE e.[Tag] = 'BURI'")),
        QStringLiteral("St Helen's Church|Ashby"));
    // Details of events.
    EXPECT_EQ(event(QStringLiteral("DEAT"), QStringLiteral("[Text], [Primary]")), QStringLiteral("Influenza|1"));
    EXPECT_EQ(event(QStringLiteral("OCCU"), QStringLiteral("[Text]")), QStringLiteral("Miller"));
    // The age stands under the HUSB line of the marriage, so it belongs to [Age Primary], the
    // husband's side.
    EXPECT_EQ(event(QStringLiteral("MARR"), QStringLiteral("[Primary], [Spouse], [Age Primary]")), QStringLiteral("1|2|24"));
    EXPECT_EQ(event(QStringLiteral("_MILT"), QStringLiteral("[Text]")), QStringLiteral("Volunteer rifles"));
    // The witness is read through its event to show that the row hangs on the christening and not
    // on another event of the family.
    EXPECT_EQ(text(QStringLiteral("SELECT w.[Ind ID] || '|' || w.[Role] || '|' || e.[Tag] FROM [Witnesses] w JOIN "
                                  "[Events] e ON e.[ID] = w.[Event ID]")),
        QStringLiteral("1|Father|CHR"));
    // Sources, repository, citations.
    EXPECT_EQ(text(QStringLiteral("SELECT [Title] || '|' || [Author Type] || '|' || [Locater] || '|' || (SELECT "
                                  "n.[Name] FROM [Place Names] n WHERE n.[ID] = s.[Repository Ref]) FROM [Sources] s "
                                  "WHERE [ID] = 1")),
        QStringLiteral("Parish registers of Ashby-de-la-Zouch|1|DE 1234|Leicestershire Record Office"));
    // The page finds the citation of Thomas's birth. QUAY 3 is stored as 5, and 16 is the code
    // that citations of a birth carry in the other tests as well.
    EXPECT_EQ(text(QStringLiteral("SELECT [Where In Source] || '|' || [Support] || '|' || [Data Item Code] FROM "
                                  "[Citations] WHERE [Where In Source] = 'folio 12'")),
        QStringLiteral("folio 12|5|16"));
    // This citation hangs on the person and not on an event, so its code is 0 and its item number
    // is Ann's own, 2. The source has no pointer in the file and is therefore found by its name.
    EXPECT_EQ(text(QStringLiteral("SELECT c.[Data Item Code] || '|' || c.[Data Item Ref] || '|' || c.[Where In Source] "
                                  "FROM [Citations] c JOIN [Sources] s ON s.[ID] = c.[Source Ref] WHERE s.[Name] = "
                                  "'Family Bible'")),
        QStringLiteral("0|2|flyleaf"));
    // The family's citation names both partners through its event.
    EXPECT_EQ(text(QStringLiteral("SELECT [Ind Ref] || '|' || [Ind Ref2] FROM [Citations] WHERE [Where In Source] = "
                                  "'folio 40'")),
        QStringLiteral("1|2"));
    // Media: the record keeps its values, the embedded item is John's.
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat([Ref Type] || [Ref] || ':' || [Primary] || ':' || m.[Title], "
                                  "',') FROM [Multimedia Link] l JOIN [Multimedia] m ON m.[ID] = l.[Multimedia Ref]")),
        QStringLiteral("I1:1:The mill,I3:0:John aged ten"));
    // The submitter's researcher stamps Thomas.
    EXPECT_EQ(text(QStringLiteral("SELECT [Researcher] = (SELECT [ID] FROM [Researchers] WHERE [RFN] = '1001') FROM "
                                  "[Individuals] WHERE [ID] = 1")),
        QStringLiteral("1"));
    // The file also uses a tag of its own, _MILT, which becomes a new event tag. That is logged
    // too, but it must not count as an error.
    EXPECT_TRUE(log().contains(QStringLiteral("0 errors"))) << logText();
}

// A small file with every kind of record: any failed row write leaves the
// database as it was and the import says it failed.
TEST_F(GedcomImportRecordsTest, EveryRowWriteFailureUndoesTheWholeImport)
{
    // The file is small but touches many tables: submitter, repository, source, shared note, both
    // forms of media, a flag, places, a witness, an excerpt, an address, an association and a new
    // event tag. A record kind added to the import needs a line here, or its writes are not tried.
    ASSERT_EQ(Analyse(File({"0 @U1@ SUBM", "1 NAME Ann", "0 @R1@ REPO", "1 NAME Record Office", "0 @S1@ SOUR",
                  "1 TITL Registers", "1 REPO @R1@", "0 @N1@ NOTE Shared", "0 @M1@ OBJE", "1 FILE a.jpg",
                  "0 @I1@ INDI", "1 NAME A /B/", "1 SEX M", "1 _FLAG DNA", "1 BIRT", "2 DATE 1850", "2 PLAC Ashby, England",
                  "2 AGNC Church", "2 SOUR @S1@", "3 PAGE 4", "3 DATA", "4 TEXT x", "2 _WITN @I2@", "3 _ROLE Aunt",
                  "1 _NEWTAG y", "1 NOTE @N1@", "1 OBJE @M1@", "1 OBJE", "2 FILE b.jpg", "1 SOUR Bible", "1 RESI",
                  "2 ADDR 3 Mill Lane", "3 CITY Ashby", "3 PHON 1234",
                  "0 @I2@ INDI", "1 NOTE @N1@", "1 ASSO @I1@", "2 RELA Aunt", "0 @F1@ FAM", "1 HUSB @I1@",
                  "1 MARR", "2 NOTE n", "3 SOUR @S1@"})),
        GedcomOpenResult::Analysed);
    // The import runs as a whole inside the lambda, so a write that fails near the end must also
    // undo the rows of all the records before it.
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        return options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false);
    }, QStringLiteral("GEDCOM import of every record kind"));
    // With too few writes the test would say little about the many record kinds, so the number is
    // held above a floor. It is no exact count, and a further row does not break it.
    EXPECT_GT(writes, 30);
    // The three citations are at the birth, on the person with the inline "Bible", and in the note
    // of the marriage. They show that the import completed after the failures.
    EXPECT_EQ(count(QStringLiteral("Citations")), 3);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

} // namespace

namespace {

TEST_F(GedcomImportRecordsTest, AddressesBecomeLinkedContacts)
{
    // The first line of a continued address is the name it is mailed to, so "12 Main St" in the
    // second line becomes [Address 1]. City, state and country turn into a place whose own name is
    // the city. Two PHON lines after the address join its contact as "555 1234; 555 9876". An
    // event's address is linked to the person or family, and the event refers to the same contact.
    // An address kind that is not known, such as "office", is stored as 0 and logged.
    const SourceCase cases[] = {
        {"continued address text: its first line is the addressee",
            {"0 @I1@ INDI", "1 ADDR Ann Bell", "2 CONT 12 Main St", "2 CONT Springfield"},
            "SELECT c.[Address 1] || '|' || l.[Mailing Name] FROM [Contacts] c JOIN [Contact Links] l ON "
            "l.[Contact Ref] = c.[ID]",
            "12 Main St|Ann Bell"},
        {"address lines and the place from city, state, country",
            {"0 @I1@ INDI", "1 ADDR", "2 ADR1 12 Main St", "2 CITY Springfield", "2 STAE Illinois", "2 CTRY USA",
                "2 POST 62701"},
            "SELECT c.[Address 1] || '|' || c.[Zip/Postal Code] || '|' || n.[Name] || '|' || l.[Ref Type] || l.[Ref] "
            "FROM [Contacts] c JOIN [Place Names] n ON n.[ID] = c.[Place] JOIN [Contact Links] l ON l.[Contact Ref] "
            "= c.[ID]",
            "12 Main St|62701|Springfield|I1"},
        {"telephones at the address's level go to the same contact",
            {"0 @I1@ INDI", "1 ADDR Home", "1 PHON 555 1234", "1 PHON 555 9876"},
            "SELECT count(*) || '|' || max([Telephone]) FROM [Contacts]", "1|555 1234; 555 9876"},
        {"an event's address is its person's and the event's contact",
            {"0 @I1@ INDI", "1 RESI", "2 ADDR 3 Mill Lane"},
            "SELECT l.[Ref Type] || l.[Ref] || '|' || (e.[Contact Ref] = c.[ID]) FROM [Contacts] c JOIN [Contact "
            "Links] l ON l.[Contact Ref] = c.[ID], [Events] e",
            "I1|1"},
        {"a family event's address belongs to the family",
            {"0 @F1@ FAM", "1 RESI", "2 ADDR 3 Mill Lane"},
            "SELECT l.[Ref Type] || '|' || (l.[Ref] = (SELECT [ID] FROM [Families])) FROM [Contact Links] l", "F|1"},
        {"the same address twice makes one contact",
            {"0 @I1@ INDI", "1 ADDR 3 Mill Lane", "1 ADDR 3 Mill Lane"},
            "SELECT (SELECT count(*) FROM [Contacts]) || '|' || (SELECT count(*) FROM [Contact Links])", "1|1"},
        {"address kinds", {"0 @I1@ INDI", "1 ADDR a", "2 TYPE Work", "1 ADDR b", "2 TYPE office"},
            "SELECT group_concat([Address Type], ',') FROM (SELECT [Address Type] FROM [Contact Links] ORDER BY "
            "rowid)",
            "3,0", "2 TYPE office"},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.title);
        Empty();
        // These tables are not part of Empty(). "3 Mill Lane" occurs in several cases, and equal
        // addresses share a contact, so a row left over would change the counts and links of the
        // next case. The links are deleted before the contacts they refer to, and the place names
        // before the places.
        for (const char* table : {"Contact Links", "Contacts", "Place Names", "Places"})
            db->Execute(QStringLiteral("DELETE FROM [%1]").arg(QLatin1String(table)));
        ImportClean(File(c.lines));
        EXPECT_EQ(text(c.sql), c.expected) << logText();
        EXPECT_TRUE(log().contains(c.logged)) << logText();
    }
}

} // namespace
