// The individuals recordset: saving rules, display names, life dates, the
// living test and the cascading delete.
#include "PeopleFixture.h"

#include "foundation/Calendars.h"
#include "foundation/StringLoader.h"
#include "model/ChildtoFamSet.h"
#include "model/FamSet.h"
#include "model/IndNamesSet.h"
#include "platform/MessageBoxes.h"

namespace {

// The empty body is enough: it gives these tests their own suite name, while the open database db
// comes from the base class.
class IndividualsTest : public PeopleDbTest
{
};

// Two people are saved, one with a name and one with no field set at all, because an empty row
// must get an ID and the flag just the same.
TEST_F(IndividualsTest, SavingAssignsIdsSexAndTheRecentFlag)
{
    CIndividualsSet people(db);
    people.Open();
    people.AddNew();
    people.m_Name = QStringLiteral("A /B/");
    people.Update();
    people.AddNew();
    people.Update();
    // A maximum of 2 after two saves means the numbering starts at 1, which the queries for ID 1
    // below rely on.
    EXPECT_EQ(value(QStringLiteral("SELECT max([ID]) FROM [Individuals]")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT [Sex] FROM [Individuals] WHERE [ID] = 1")).toString(), QStringLiteral("U"));
    // The stored name marks B as the surname, yet the column stays null: saving a row does not
    // derive [Surname] from m_Name.
    EXPECT_TRUE(value(QStringLiteral("SELECT [Surname] FROM [Individuals] WHERE [ID] = 1")).isNull());
    // The flag's ID is looked up by its tag, so the test does not depend on the number the schema
    // gives it.
    const int recent = value(QStringLiteral("SELECT [Flag ID] FROM [Flag Names] WHERE [Tag] = 'RECENT'")).toInt();
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Flags] WHERE [Flag ID] = ?"), {recent}).toInt(), 2);
    // Editing adds no flag.
    db->Execute(QStringLiteral("DELETE FROM [Individual Flags]"));
    // The flag table was emptied just before, so a row found there at the end could come only from
    // this edit.
    ASSERT_TRUE(people.FindByID(1));
    people.Edit();
    people.m_Sex = QStringLiteral("F");
    people.Update();
    EXPECT_EQ(count(QStringLiteral("Individual Flags")), 0);
}

// Each row of the table sets option bits in one or both words and gives the whole text expected.
// The recordset never saves: m_ID and m_Name are filled in memory and FormatName works from those.
TEST_F(IndividualsTest, FormatNameFollowsEachOptionWord)
{
    struct Case
    {
        const char* stored;
        // Bits that reshape the name. In the table 0x04 puts the surname first, 0x08 keeps it
        // alone and 0x40 cuts it to an initial. 0x10 shortens the first given name and 0x20 the
        // later ones, so 0x30 does both. A word already in capitals, like JOHN, is left as it is.
        int nameOptions;
        // Bits for case, marks and number. 0x04 and 0x08 form one field and are not independent:
        // 0x04 gives capitals, 0x08 small letters, and both together (0x0C) capitals for the
        // surname only. 0x20 keeps the slashes, so 0x2C yields "John /SMITH/ Jr". 0x400 puts a
        // backslash before braces but leaves "&" alone.
        int styleOptions;
        // The full result, so that a misplaced comma or space fails too. A slash stored behind a
        // backslash is part of the name and not a surname mark, which is why "AC/DC" comes out
        // whole.
        const char* expected;
    } cases[] = {
        {"John /Smith/ Jr", 0, 0, "John Smith Jr"},
        {"John /Smith/ Jr", 0x04, 0, "Smith, John, Jr"},
        {"John /Smith/ Jr", 0x08, 0, "Smith"},
        {"John /Smith/ Jr", 0x40, 0, "John S. Jr"},
        {"John /Smith/ Jr", 0, 0x20, "John /Smith/ Jr"},
        {"John /Smith/ Jr", 0, 0x0C, "John SMITH Jr"},
        {"John /Smith/ Jr", 0, 0x04, "JOHN SMITH JR"},
        {"John /Smith/ Jr", 0, 0x08, "john smith jr"},
        {"John /Smith/ Jr", 0, 0x10, "John Smith Jr (12)"},
        {"John /Smith/ Jr", 0, 0x2C, "John /SMITH/ Jr"},
        {"John /Smith/ Jr", 0x04, 0x20, "/Smith/, John, Jr"},
        {"John /Smith/, Jr", 0, 0, "John Smith, Jr"},
        {"John Henry /Smith/", 0x30, 0, "J. H. Smith"},
        {"John Henry /Smith/", 0x10, 0, "J. Henry Smith"},
        {"John Henry /Smith/", 0x20, 0, "John H. Smith"},
        {"John Henry /Smith/", 0x80, 0, "John H. Smith"},
        {"John \"Jack\" Henry /Smith/", 0x20, 0, "John H. Smith"},
        {"JOHN Henry /Smith/", 0x10, 0, "JOHN Henry Smith"},
        {"John Henry", 0, 0, "John Henry"},
        {"John /AC\\/DC/", 0, 0, "John AC/DC"},
        {"Tom & Jerry /Smith/", 0, 0x400, "Tom & Jerry Smith"},
        {"Tom {x} /Smith/", 0, 0x400, "Tom \\{x\\} Smith"},
    };
    CIndividualsSet people(db);
    people.Open();
    for (const Case& c : cases) {
        // The options are printed in hexadecimal, as they are written in the table, so a failing
        // row can be found by its trace.
        SCOPED_TRACE((QString::fromUtf8(c.stored) + QStringLiteral(" / ") + QString::number(c.nameOptions, 16)
            + QLatin1Char('/') + QString::number(c.styleOptions, 16))
                .toStdString());
        // Only the row with style 0x10 shows this number, as "(12)".
        people.m_ID = 12;
        people.m_Name = QString::fromUtf8(c.stored);
        // The empty third argument makes FormatName use m_Name; the checks after the loop pass a
        // text of their own instead.
        EXPECT_EQ(people.FormatName(c.nameOptions, c.styleOptions, QString(), 0), QString::fromUtf8(c.expected));
    }
    // A passed text without marks takes its last word as the surname.
    EXPECT_EQ(people.FormatName(0x04, 0, QStringLiteral("Mary Ann Jones"), 0), QStringLiteral("Jones, Mary Ann"));
    // With kRefn the finished name is put in square brackets. "Jean" also covers a text of one
    // word.
    EXPECT_EQ(people.FormatName(0, 0, QStringLiteral("Jean"), kRefn), QStringLiteral("[Jean]"));
}

// The two lowest bits of the style word decide how far the user's preferences count. With number
// and capitals switched on, 0 applies both, 1 drops the number but keeps the capitals, and 3 drops
// both.
TEST_F(IndividualsTest, TheNamePreferencesApplyByTheStyleField)
{
    CIndividualsSet people(db);
    people.Open();
    people.m_ID = 12;
    people.m_Name = QStringLiteral("John /Smith/");
    prefs.IDNumbers = 1;
    prefs.SurnameUpper = 1;
    // Brackets other than the round ones of the option table show that the prefix and suffix
    // really come from the preferences.
    prefs.IDNumbersPrefix = QStringLiteral("[");
    prefs.IDNumbersSuffix = QStringLiteral("]");
    EXPECT_EQ(people.FormatName(0, 0, QString(), 0), QStringLiteral("John SMITH [12]"));
    EXPECT_EQ(people.FormatName(0, 1, QString(), 0), QStringLiteral("John SMITH"));
    EXPECT_EQ(people.FormatName(0, 3, QString(), 0), QStringLiteral("John Smith"));
    // The preferences change while the recordset stays open, so this also checks that FormatName
    // reads them at each call.
    prefs.SurnameMarks = 1;
    prefs.SurnameUpper = 0;
    // Value 2 lets the surname marks through but leaves out the number, although IDNumbers is
    // still on.
    EXPECT_EQ(people.FormatName(0, 2, QString(), 0), QStringLiteral("John /Smith/"));
    // A person being added shows no number.
    people.AddNew();
    people.m_Name = QStringLiteral("Ann /Lee/");
    EXPECT_EQ(people.FormatName(0, 0, QString(), 0), QStringLiteral("Ann /Lee/"));
    // The new person exists only in the edit buffer; cancelling drops it without writing a row.
    people.CancelUpdate();
}

// The person gets a nickname that is marked hidden, so the same row can be formatted with and
// without it. The life dates are then set in memory to check both of their forms.
TEST_F(IndividualsTest, LifeDatesAndHiddenNames)
{
    const int id = addPerson(QStringLiteral("John /Smith/"));
    addName(id, QStringLiteral("Jack"), kNick, true, CIndNamesSet::kNameHidden);
    // The checks below read the composed name and the hidden-name bit from the person's row, so
    // the row has to be brought up to date before it is loaded.
    recompose(id);
    CIndividualsSet people(db);
    people.Open();
    ASSERT_TRUE(people.FindByID(id));
    // Masking first keeps whatever else m_Surety holds out of the comparison.
    EXPECT_EQ(people.m_Surety & CIndividualsSet::kSuretyHiddenName, CIndividualsSet::kSuretyHiddenName);
    EXPECT_EQ(people.FormatName(0, 0, QString(), 0), QStringLiteral("John \"Jack\" Smith"));
    // 0x100 leaves hidden names out; without that bit, as in the check before, the nickname
    // appears in quotes.
    EXPECT_EQ(people.FormatName(0x100, 0, QString(), 0), QStringLiteral("John Smith"));
    people.m_FromDate = MakeSortDate(1800, 1, 1, DQ_EXACT);
    people.m_ToDate = MakeSortDate(1870, 5, 2, DQ_EXACT);
    // 0x102 joins two bits: 0x100 drops the nickname and 0x02 appends the years of the life dates.
    EXPECT_EQ(people.FormatName(0x102, 0, QString(), 0), QStringLiteral("John Smith (1800 - 1870)"));
    // 0x01 asks for the longer form of the dates. Only the leading space with its bracket and the
    // two years are checked, so the wording of day and month may vary.
    const QString full = people.FormatLifeDates(0x01, 0);
    EXPECT_TRUE(full.startsWith(QStringLiteral(" (")) && full.contains(QStringLiteral("1800"))
        && full.contains(QStringLiteral("1870")))
        << full.toStdString();
    people.m_FromDate = 0;
    people.m_ToDate = 0;
    // With both dates unknown the result is empty, not a pair of empty brackets, so it can be
    // appended to a name as it is.
    EXPECT_EQ(people.FormatLifeDates(0x03, 0), QString());
}

// Without a flag the start date decides, with a limit of one hundred years; the LIVING flag
// outranks the dates. The limit is computed from today's date, so the test does not age.
TEST_F(IndividualsTest, LivingDependsOnDatesAndTheLivingFlag)
{
    const int id = addPerson(QStringLiteral("Old /Timer/"));
    CIndividualsSet people(db);
    people.Open();
    ASSERT_TRUE(people.FindByID(id));
    const QDate today = QDate::currentDate();
    people.m_FromDate = 0;
    // An unknown start date counts as living.
    EXPECT_TRUE(people.IsLiving());
    people.m_FromDate = MakeSortDate(today.year() - 99, today.month(), today.day(), DQ_EXACT);
    EXPECT_TRUE(people.IsLiving());
    // One hundred years to the day is already past the limit, while the 99 years tried before are
    // still within it.
    people.m_FromDate = MakeSortDate(today.year() - 100, today.month(), today.day(), DQ_EXACT);
    EXPECT_FALSE(people.IsLiving());
    db->Execute(QStringLiteral("INSERT INTO [Flag Names] ([Flag ID], [Tag], [Name]) VALUES (77, 'LIVING', 'Living')"));
    db->Execute(QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (?, 77)"), {id});
    // A second recordset loads the person after the flag row was written, so nothing the first one
    // has read can affect the answer.
    CIndividualsSet again(db);
    again.Open();
    ASSERT_TRUE(again.FindByID(id));
    // The start date was set only in memory on the first recordset and has to be carried over by
    // hand. Together with the death date below, the person would count as dead but for the flag.
    again.m_FromDate = people.m_FromDate;
    again.m_ToDate = MakeSortDate(1990, 1, 1, DQ_EXACT);
    EXPECT_TRUE(again.IsLiving());
}

// UpdateVitalSummary works out the life dates of the current person from the events and writes
// them to the row. It returns 1 when that changed something and 0 when the row was already right.
TEST_F(IndividualsTest, TheVitalSummaryComesFromTheEvents)
{
    const int id = addPerson(QStringLiteral("Baby /Doe/"));
    const int birth = MakeSortDate(1900, 3, 4, DQ_EXACT);
    // Written directly because the event type matters here. In a birth the child stands in
    // [Other], whereas a death names its person in [Primary].
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Type], [Primary], [Spouse], [Other], [Sort Date]) "
                               "VALUES ('BIRT', 'Stillborn', 0, 0, ?, ?)"),
        {id, birth});
    CIndividualsSet people(db);
    people.Open();
    ASSERT_TRUE(people.FindByID(id));
    EXPECT_EQ(people.UpdateVitalSummary(), 1);
    EXPECT_EQ(people.m_FromDate, birth);
    // A stillbirth stands for the death as well, so both dates take the birth's value.
    EXPECT_EQ(people.m_ToDate, birth);
    const int death = MakeSortDate(1901, 1, 1, DQ_EXACT);
    addEvent(QStringLiteral("DEAT"), id, 0, 0, death);
    EXPECT_EQ(people.UpdateVitalSummary(), 1);
    // The death event added since takes the place of the date borrowed from the stillbirth.
    // Reading the table shows that the row was written and not only the fields in memory.
    EXPECT_EQ(value(QStringLiteral("SELECT [To Date] FROM [Individuals] WHERE [ID] = ?"), {id}).toInt(), death);
    EXPECT_EQ(people.UpdateVitalSummary(), 0);

    const int only = addPerson(QStringLiteral("Only /Death/"));
    addEvent(QStringLiteral("DEAT"), only, 0, 0, death);
    ASSERT_TRUE(people.FindByID(only));
    people.UpdateVitalSummary();
    EXPECT_EQ(people.m_FromDate, 0);
    // With a death but no birth the start date stays 0, and the sequence is estimated: the death's
    // sort date less 5000000, with its qualifier set to 2.
    EXPECT_EQ(people.m_Sequence, SetSortDateQualifier(death - 5000000, 2));
}

// Adam gets at least one row in each kind of table that can point at a person, some his alone and
// some shared with his wife or child. After the delete his own rows must be gone, and the shared
// ones must survive without naming him.
TEST_F(IndividualsTest, DeletingAPersonCascadesAndLeavesNoDanglingReference)
{
    const int father = addPerson(QStringLiteral("Adam /Smith/"));
    const int mother = addPerson(QStringLiteral("Eve /Jones/"), QStringLiteral("F"));
    const int child = addPerson(QStringLiteral("Cain /Smith/"));
    const int family = addFamily(father, mother);
    // Two links are written but only his is removed, so the tally below counts one.
    db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (?, ?), (?, ?)"),
        {father, family, mother, family});
    db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref]) VALUES (?, ?)"),
        {child, family});
    // The arguments after the tag are primary, spouse and other person. The marriage belongs to
    // the couple, so it has to outlive him.
    const int marriage = addEvent(QStringLiteral("MARR"), father, mother, 0);
    // The child's birth names the parents as primary and spouse, and the child as other. It is the
    // child's event, so only the father in it is replaced.
    const int childBirth = addEvent(QStringLiteral("BIRT"), father, mother, child);
    // In his own birth he is the other person and in his own death the primary one, so the delete
    // has to recognise his events by tag and role together.
    const int ownBirth = addEvent(QStringLiteral("BIRT"), 0, 0, father);
    const int ownDeath = addEvent(QStringLiteral("DEAT"), father, 0, 0);
    // This witness row names the mother, but it hangs on his death and goes with that event. The
    // next one is the reverse case: the marriage stays, yet his row as its witness goes.
    db->Execute(QStringLiteral("INSERT INTO [Witnesses] ([Event ID], [Ind ID]) VALUES (?, ?)"), {ownDeath, mother});
    db->Execute(QStringLiteral("INSERT INTO [Witnesses] ([Event ID], [Ind ID]) VALUES (?, ?)"), {marriage, father});
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('I', ?, 'G', 'n')"),
        {father});
    db->Execute(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Ind Ref]) VALUES (0, ?, ?)"),
        {father, father});
    // Here he is only the second party of a citation of the marriage, a column that a search by
    // [Ind Ref] alone would miss.
    db->Execute(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Ind Ref], [Ind Ref2]) "
                               "VALUES (16, ?, ?, ?)"),
        {marriage, mother, father});
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (1, 'I', ?)"), {father});
    db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) VALUES ('I', ?, 1)"),
        {father});
    // One address is his alone (it goes, with its note); the other he
    // shares with his wife (it stays, hers).
    db->Execute(QStringLiteral("INSERT INTO [Contacts] ([ID], [Address 1]) VALUES (1, 'Mill Lane'), (2, 'Church Row')"));
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('X', 1, 'G', 'lane')"));
    // ?1 is used twice, so the two bound values fill three rows: both addresses for him, and the
    // second one for his wife too.
    db->Execute(QStringLiteral("INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref]) VALUES ('I', ?1, 1), "
                               "('I', ?1, 2), ('I', ?2, 2)"),
        {father, mother});
    db->Execute(QStringLiteral("INSERT INTO [Research] ([Type], [Main ID]) VALUES (0, ?)"), {father});
    // This row has to go as well, as the reference check below demands, but it is not part of the
    // 18 that the delete reports.
    db->Execute(QStringLiteral("INSERT INTO [Field Codes Link] ([Ref Type], [Ref], [Note Ref Type], [Note Ref]) "
                               "VALUES ('I', ?, 'O', 1)"),
        {father});

    CIndividualsSet people(db);
    people.Open();
    // Answers the confirmation that option 0x01 brings up; the closing report with the count is
    // the last message.
    messages().Script(IDOK);
    // 1 name + 1 recent flag + 1 spouse link + 2 own events + 1 witness of the death
    // + 1 witness + 1 citation + 1 cited second party + 1 note + 1 media link
    // + 1 research target + 1 list link + 2 contact links + the address only
    // he used with its note + the person. The family and its couple's
    // events take a placeholder for him.
    const int removed = people.DeleteWithLinks(father, 0x01);
    EXPECT_EQ(removed, 18);
    ASSERT_GE(messages().Messages().size(), 2);
    EXPECT_TRUE(messages().Messages().last().text.contains(QString::number(removed)));

    // The family keeps the mother with an unknown father in his place, and
    // so do the marriage and the child's birth.
    const int unknown = value(QStringLiteral("SELECT [Father] FROM [Families] WHERE [ID] = ?"), {family}).toInt();
    // The placeholder has a negative ID. The following checks compare with this value, so family,
    // marriage and birth must all share the same unknown father.
    EXPECT_EQ(unknown, -2);
    EXPECT_EQ(value(QStringLiteral("SELECT [Primary] FROM [Events] WHERE [ID] = ?"), {marriage}).toInt(), unknown);
    EXPECT_EQ(value(QStringLiteral("SELECT [Spouse] FROM [Events] WHERE [ID] = ?"), {marriage}).toInt(), mother);
    EXPECT_EQ(value(QStringLiteral("SELECT [Primary] FROM [Events] WHERE [ID] = ?"), {childBirth}).toInt(), unknown);
    EXPECT_EQ(value(QStringLiteral("SELECT [Other] FROM [Events] WHERE [ID] = ?"), {childBirth}).toInt(), child);
    // An invalid value means that no row came back, so both of his own events are gone.
    EXPECT_FALSE(value(QStringLiteral("SELECT 1 FROM [Events] WHERE [ID] IN (?, ?)"), {ownBirth, ownDeath}).isValid());
    EXPECT_EQ(value(QStringLiteral("SELECT [Mother] FROM [Families] WHERE [ID] = ?"), {family}).toInt(), mother);

    // No table names the deleted person any more.
    const char* const references[] = {
        "SELECT count(*) FROM [Individuals] WHERE [ID] = ?1",
        "SELECT count(*) FROM [Individual Names] WHERE [Ind ID] = ?1",
        "SELECT count(*) FROM [Individual Flags] WHERE [Ind ID] = ?1",
        "SELECT count(*) FROM [Child to Family Links] WHERE [Child Ref] = ?1",
        "SELECT count(*) FROM [Spouse to Family Links] WHERE [Spouse Ref] = ?1",
        "SELECT count(*) FROM [Families] WHERE [Father] = ?1 OR [Mother] = ?1",
        "SELECT count(*) FROM [Events] WHERE [Primary] = ?1 OR [Spouse] = ?1 OR [Other] = ?1",
        "SELECT count(*) FROM [Witnesses] WHERE [Ind ID] = ?1",
        "SELECT count(*) FROM [Citations] WHERE [Ind Ref] = ?1 OR [Ind Ref2] = ?1 OR [Ind Ref3] = ?1 "
        "OR ([Data Item Code] BETWEEN 0 AND 2 AND [Data Item Ref] = ?1)",
        "SELECT count(*) FROM [Notes] WHERE [Ref Type] = 'I' AND [Ref] = ?1",
        "SELECT count(*) FROM [Multimedia Link] WHERE [Ref Type] = 'I' AND [Ref] = ?1",
        "SELECT count(*) FROM [List Links] WHERE [Ref Type] = 'I' AND [Ref] = ?1",
        "SELECT count(*) FROM [Contact Links] WHERE [Ref Type] = 'I' AND [Ref] = ?1",
        "SELECT count(*) FROM [Research] WHERE [Type] = 0 AND [Main ID] = ?1",
        "SELECT count(*) FROM [Field Codes Link] WHERE [Ref Type] = 'I' AND [Ref] = ?1",
        "SELECT count(*) FROM [Researchers] WHERE [Ind ID] = ?1",
    };
    // Each statement uses ?1 wherever it needs the ID, so one bound value serves them all, however
    // often they repeat it.
    for (const char* sql : references) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(value(QString::fromLatin1(sql), {father}).toInt(), 0);
    }
    // The joined list covers both addresses at once: "Mill Lane" would show up if it had stayed,
    // and "Church Row" would be absent if it had gone.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Address 1]) FROM [Contacts]")).toString(), QStringLiteral("Church Row"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Ref Type] = 'X'")).toInt(), 0);
    // His two links are gone, so the row left for the shared address must be his wife's.
    EXPECT_EQ(value(QStringLiteral("SELECT [Ref] FROM [Contact Links] WHERE [Contact Ref] = 2")).toInt(), mother);
    // The others are untouched.
    EXPECT_EQ(personName(mother), QStringLiteral("Eve /Jones/"));
    // The child keeps its place in the family, because the family itself was not deleted.
    EXPECT_EQ(count(QStringLiteral("Child to Family Links")), 1);
}

// First the user says no, then the database fails in the middle. Both return 0 and must leave
// every row where it was.
TEST_F(IndividualsTest, ARefusedOrFailedDeleteChangesNothing)
{
    const int id = addPerson(QStringLiteral("Adam /Smith/"));
    addEvent(QStringLiteral("DEAT"), id, 0, 0);
    CIndividualsSet people(db);
    people.Open();
    messages().Script(IDCANCEL);
    EXPECT_EQ(people.DeleteWithLinks(id, 0x01), 0);
    EXPECT_EQ(count(QStringLiteral("Individual Names")), 1);
    // A failure half-way (a table is gone) rolls the whole delete back.
    db->Execute(QStringLiteral("DROP TABLE [Witnesses]"));
    // Option 0 deletes without asking, so no answer is scripted here.
    EXPECT_EQ(people.DeleteWithLinks(id, 0), 0);
    // Names, events and the person are each counted, since any of them might have been deleted
    // before the missing table was reached.
    EXPECT_EQ(count(QStringLiteral("Individual Names")), 1);
    EXPECT_EQ(count(QStringLiteral("Events")), 1);
    EXPECT_EQ(count(QStringLiteral("Individuals")), 1);
}

TEST_F(IndividualsTest, SmallHelpers)
{
    const int id = addPerson(QStringLiteral("Ludwig /van /Beethoven/"));
    CIndividualsSet people(db);
    people.Open();
    ASSERT_TRUE(people.FindByID(id));
    // The stored surname consists of two parts between three slashes; the natural form joins them
    // and drops the marks.
    EXPECT_EQ(people.GetSurnameNaturalForm(), QStringLiteral("van Beethoven"));
    EXPECT_EQ(people.GetFirstGivenName(0, 0, QString()), QStringLiteral("Ludwig"));
    // The person's own record does not count as a duplicate, so the name is unique until a second
    // person with the same text is added.
    EXPECT_TRUE(people.IsNameUnique(id));
    addPerson(QStringLiteral("Ludwig /van /Beethoven/"));
    EXPECT_FALSE(people.IsNameUnique(id));
    // SetSexFromText works on the current row, so the position is set again first.
    ASSERT_TRUE(people.FindByID(id));
    EXPECT_TRUE(people.SetSexFromText(QStringLiteral("female")));
    // The word was turned into its letter and saved by the call itself, with no Edit or Update
    // around it.
    EXPECT_EQ(value(QStringLiteral("SELECT [Sex] FROM [Individuals] WHERE [ID] = ?"), {id}).toString(),
        QStringLiteral("F"));
}

// A citation marker in a note is "[S", the citation's number, an optional surety letter and "]".
// GetItemSurety finds the marker in the note that the item number selects and turns its letter
// into a number.
TEST_F(IndividualsTest, SuretiesOfTheRowAndOfCitationsInThePersonsNotes)
{
    const int id = addPerson(QStringLiteral("Ann /Lee/"));
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES "
                               "('I', ?1, 'G', 'Born here [S12]. Moved [S3~].'), ('I', ?1, 'R', 'Asked [S12+].')"),
        {id});
    CIndividualsSet people(db);
    people.Open();
    ASSERT_TRUE(people.FindByID(id));
    struct Case
    {
        // For a person, 1 is the general note ('G') and 2 the research note ('R').
        int item;
        int citation;
        // The value expected, where 0 covers every way of finding nothing: no letter, no marker,
        // or an item that is not a person's.
        int surety;
    } cases[] = {
        {1, 12, 0}, // a marker without a letter
        {1, 3, 3},  // "~" is the third surety letter
        {2, 12, 4},
        {1, 7, 0},  // no marker of that citation
        {2, 3, 0},
        {5, 12, 0}, // not a data item of a person
    };
    for (const Case& c : cases)
        EXPECT_EQ(people.GetItemSurety(c.item, c.citation), c.surety) << c.item << "/" << c.citation;

    // Setting one writes the letter into that note only.
    ASSERT_TRUE(people.SetItemSurety(1, 12, 5));
    EXPECT_EQ(people.GetItemSurety(1, 12), 5);
    // Citation 12 is marked in both notes, so this shows that the write did not spill over into
    // the research note.
    EXPECT_EQ(people.GetItemSurety(2, 12), 4);
    EXPECT_FALSE(people.SetItemSurety(2, 99, 2)); // no such marker
}

// The same markers, but in notes that belong to a name or a child link. The item numbers differ by
// owner: 4 and 5 are a name's general and research notes, 9 and 10 a child link's.
TEST_F(IndividualsTest, SuretiesOfCitationsInTheNotesOfNamesAndChildLinks)
{
    const int id = addPerson(QStringLiteral("Ann /Lee/"));
    const int name = int(value(QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Ind ID] = ?"), {id}).toInt());
    db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother]) VALUES (0, 0)"));
    // The ID must be read before the next insert, which would replace it.
    const int family = int(db->GetLastInsertRowId());
    db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref]) VALUES (?, ?)"),
        {id, family});
    const int link = int(db->GetLastInsertRowId());
    // The letters 'N' and 'C' tell whose note it is, and [Ref] holds the ID of the name or link
    // row, not that of the person.
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES "
                               "('N', ?1, 'R', 'Spelt so [S4+]'), ('C', ?2, 'G', 'Baptism register [S8-]')"),
        {name, link});

    CIndNamesSet names(db);
    names.Open();
    ASSERT_TRUE(names.FindByID(name));
    // "+" is read as 4 here, and "-" in the child link's note as 2.
    EXPECT_EQ(names.GetItemSurety(5, 4), 4);
    EXPECT_EQ(names.GetItemSurety(4, 4), 0); // the general note has no such marker
    ASSERT_TRUE(names.SetItemSurety(5, 4, 2));
    EXPECT_EQ(names.GetItemSurety(5, 4), 2);

    CChildtoFamSet links(db);
    links.Open();
    ASSERT_TRUE(links.FindByID(link));
    EXPECT_EQ(links.GetItemSurety(9, 8), 2);
    EXPECT_EQ(links.GetItemSurety(10, 8), 0);
    ASSERT_TRUE(links.SetItemSurety(9, 8, 3));
    EXPECT_EQ(links.GetItemSurety(9, 8), 3);
    EXPECT_FALSE(links.SetItemSurety(10, 8, 3)); // no research note
}

// The return value is true when something is wrong, so the person with a name must give false and
// leave the log empty.
TEST_F(IndividualsTest, CheckPrimaryNameReportsAPersonWithoutNames)
{
    const int named = addPerson(QStringLiteral("John /Smith/"));
    const int nameless = addPerson(QStringLiteral("Jane /Doe/"), QStringLiteral("F"));
    // Only the name rows go; the person's row stays, which is the state the check has to notice.
    db->Execute(QStringLiteral("DELETE FROM [Individual Names] WHERE [Ind ID] = ?"), {nameless});
    CIndividualsSet people(db);
    people.Open();
    QString log;
    ASSERT_TRUE(people.FindByID(named));
    EXPECT_FALSE(people.CheckPrimaryName(&log));
    EXPECT_TRUE(log.isEmpty());
    ASSERT_TRUE(people.FindByID(nameless));
    EXPECT_TRUE(people.CheckPrimaryName(&log));
    // One problem adds exactly one line.
    EXPECT_EQ(log.count(QLatin1Char('\n')), 1);
    // The check must leave the recordset on the person it was called for.
    EXPECT_EQ(people.m_ID, nameless);
}

TEST_F(IndividualsTest, GetParentFamilyNameNeedsAChildLink)
{
    const int father = addPerson(QStringLiteral("John /Smith/"));
    const int mother = addPerson(QStringLiteral("Mary /Jones/"), QStringLiteral("F"));
    const int child = addPerson(QStringLiteral("Ann /Smith/"), QStringLiteral("F"));
    const int family = addFamily(father, mother);
    // A real family, so the empty result below comes from the missing child link and not from an
    // unknown ID.
    const int other = addFamily(0, mother);
    db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (?, ?, 0)"),
        {child, family});
    CIndividualsSet people(db);
    people.Open();
    ASSERT_TRUE(people.FindByID(child));
    CFamSet families(db);
    families.Open();
    ASSERT_TRUE(families.FindByID(family));
    // Comparing with what the family's own recordset shows keeps the wording of the name out of
    // this test.
    EXPECT_EQ(people.GetParentFamilyName(family), families.GetDisplayName());
    EXPECT_EQ(people.GetParentFamilyName(other), QString());   // no link
    EXPECT_EQ(people.GetParentFamilyName(999), QString());     // no family
    // Neither the hit nor the two misses may move the recordset off the child.
    EXPECT_EQ(people.m_ID, child);
}

// Whether a birth belongs to the family is decided by its parents. If one with the same parents
// exists it gets the date; if there is none, one is created. If the birth has other parents, the
// user may be asked whether to move it.
TEST_F(IndividualsTest, SetBirthDateWritesTheBirthWithTheFamilysParents)
{
    const int father = addPerson(QStringLiteral("John /Smith/"));
    const int mother = addPerson(QStringLiteral("Mary /Jones/"), QStringLiteral("F"));
    const int stepFather = addPerson(QStringLiteral("Tom /Brown/"));
    const int family = addFamily(father, mother);
    // Both families have the same mother, so a birth can be told apart only by looking at the
    // father as well.
    const int otherFamily = addFamily(stepFather, mother);
    enum Start { kNoBirth, kSameParents, kOtherParents };
    struct Case
    {
        const char* what;
        Start start;
        bool ask;
        int answer; // 0: no question expected
        // A kept birth with other parents stays beside the new one, making 2; moving it leaves 1.
        int births; // afterwards
        // False only for the moved birth: it takes over the family's parents, but the new date is
        // not written to it.
        bool dated; // the birth with the family's parents carries the new date
    } cases[] = {
        {"no birth yet", kNoBirth, true, 0, 1, true},
        {"birth with these parents", kSameParents, true, 0, 1, true},
        {"other parents, not asked", kOtherParents, false, 0, 2, true},
        {"other parents, moved", kOtherParents, true, IDYES, 1, false},
        {"other parents, kept", kOtherParents, true, IDNO, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new child for each case keeps the births of earlier rounds out of the counts.
        const int child = addPerson(QStringLiteral("Ann /Smith/"), QStringLiteral("F"));
        if (c.start == kSameParents)
            addEvent(QStringLiteral("BIRT"), father, mother, child);
        if (c.start == kOtherParents)
            addEvent(QStringLiteral("BIRT"), stepFather, mother, child);
        if (c.answer)
            messages().Script(c.answer);
        CIndividualsSet people(db);
        people.Open();
        ASSERT_TRUE(people.FindByID(child));
        EXPECT_TRUE(people.SetBirthDate(QStringLiteral("12 Mar 1901"), family, c.ask));
        // An answer still waiting would mean that the expected question was never asked.
        EXPECT_EQ(messages().PendingAnswers(), 0);
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ?"), {child})
                      .toInt(),
            c.births);
        const QList<QVariantList> rows = db->Query(QStringLiteral("SELECT [Sort Date] FROM [Events] WHERE [Tag] = "
                                                                  "'BIRT' AND [Other] = ? AND [Primary] = ? AND "
                                                                  "[Spouse] = ?"),
            {child, father, mother});
        // In every case exactly one birth has this family's parents, and rows[0] below needs it to
        // be there.
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].value(0).toInt() != 0, c.dated);
        const QString text = people.GetBirthDateText(family);
        EXPECT_EQ(text.contains(QLatin1String("1901")), c.dated) << qPrintable(text);
        // Only these cases lack a birth with the step-father, so only here must the other family
        // have no date to show.
        if (c.start != kOtherParents) {
            EXPECT_EQ(people.GetBirthDateText(otherFamily), QString());
        }
    }
}

// The mode decides how much of the person may be copied. Modes 0 and 1 take everything; 2 keeps
// the name but clears the dates, generation and parents; 3 and 4 also replace the name.
TEST_F(IndividualsTest, CopyFromWritesThePersonIntoAnotherDatabase)
{
    const int person = addPerson(QStringLiteral("Ann /Smith/"), QStringLiteral("F"));
    // Each column gets a different value, so two that are swapped in the copy would show.
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [From Date] = 19010312, [To Date] = 19800101, "
                               "[Sequence] = 17, [Generation] = 23, [Parents] = 4, [Surety] = 3, [Researcher] = 5 "
                               "WHERE [ID] = ?"),
        {person});
    // Declared before the recordset that points at it, so it is destroyed after it.
    DbDatabase other;
    other.Create(dir.filePath(QStringLiteral("Other.tdb")));
    CFamilySchema::Builtin().CreateIn(other);
    CIndividualsSet source(db);
    source.Open();
    ASSERT_TRUE(source.FindByID(person));
    const QString living = ResString(616);
    struct Case
    {
        int mode;
        int newId;
        bool named;  // the source's name, else the placeholder
        bool dated;  // dates and parents copied
    } cases[] = {{0, 10, true, true}, {1, 11, true, true}, {2, 12, true, false}, {3, 13, false, false},
        {4, 14, false, false}};
    CIndividualsSet copies(&other);
    copies.Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The pairs translate researcher IDs between the databases: 5 in the source becomes 7 in
        // the copy.
        EXPECT_TRUE(copies.CopyFrom(source, c.newId, {{5, 7}}, c.mode));
        const QList<QVariantList> rows = other.Query(
            QStringLiteral("SELECT [Ref Type], [Name], [Surname], [Sex], [From Date], [To Date], [Sequence], "
                           "[Generation], [Parents], [Surety], [Researcher], [Change Date] FROM [Individuals] "
                           "WHERE [ID] = ?"),
            {c.newId});
        ASSERT_EQ(rows.size(), 1);
        const QVariantList& r = rows[0];
        EXPECT_EQ(r[0].toString(), QStringLiteral("I"));
        if (c.named) {
            EXPECT_EQ(r[1].toString(), personName(person));
            EXPECT_EQ(r[2].toString(), QStringLiteral("Smith"));
        } else {
            // The placeholder stands as the surname after some other text, which is why only the
            // end is compared.
            EXPECT_TRUE(r[1].toString().endsWith(QStringLiteral(" /") + living + QLatin1Char('/'))) << qPrintable(r[1].toString());
            EXPECT_EQ(r[2].toString(), living);
        }
        EXPECT_EQ(r[3].toString(), QStringLiteral("F"));
        EXPECT_EQ(r[4].toInt(), c.dated ? 19010312 : 0);
        EXPECT_EQ(r[5].toInt(), c.dated ? 19800101 : 0);
        EXPECT_EQ(r[6].toInt(), 17);
        EXPECT_EQ(r[7].toInt(), c.dated ? 23 : 0);
        EXPECT_EQ(r[8].toInt(), c.dated ? 4 : 0);
        EXPECT_EQ(r[9].toInt(), 3);
        EXPECT_EQ(r[10].toInt(), 7);
        // The copy keeps the source's change date and is not stamped with the time of copying.
        EXPECT_EQ(r[11], value(QStringLiteral("SELECT [Change Date] FROM [Individuals] WHERE [ID] = ?"), {person}));
    }
    // An ID that is taken: the error is shown and nothing is added.
    messages().Script(IDOK);
    // ID 10 was used by the first case of the table.
    EXPECT_FALSE(copies.CopyFrom(source, 10, {}, 0));
    EXPECT_EQ(other.QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), 5);
}

} // namespace
