// The name parser and composer of the individual names recordset.
#include "PeopleFixture.h"

namespace {

// Runs the individual names recordset against a real database and checks the columns it stores,
// the names it composes for people, and what renaming, retyping, copying and deleting do to rows
// that refer to a name. The fixture base supplies the database pointer and helpers such as
// addPerson, addName and recompose. The tests either go through those helpers, so that the parser
// runs, or insert rows by plain SQL when a row must hold exactly the given text and flags.
class IndNamesTest : public PeopleDbTest
{
protected:
    struct Row
    {
        QString name;
        QString surname;
        int type;
    };
    // Reads the rows by SQL instead of through the recordset, so the stored columns are checked
    // and not the recordset's view of them. Ordering by ID puts the name that was typed first and
    // the names split off from it after it, and the tests index the list on that footing. A NULL
    // column and an empty text both come back as an empty string here.
    QList<Row> namesOf(int person)
    {
        QList<Row> rows;
        for (const QVariantList& r : db->Query(
                 QStringLiteral("SELECT [Name], [Surname], [Type] FROM [Individual Names] WHERE [Ind ID] = ? ORDER BY [ID]"),
                 {person}))
            rows.append({r.value(0).toString(), r.value(1).toString(), r.value(2).toInt()});
        return rows;
    }
};

// Each case types one text and lists the rows that must result. Without marks the last word
// becomes the surname, so "John Smith" is stored as "John /Smith/". Bracketed, quoted or
// comma-separated parts leave the main name and become rows of their own type. A particle moves
// behind the surname in the sort form: "/van /Beethoven/" gives "Beethoven /van ".
TEST_F(IndNamesTest, TheParserStoresMarksSortFormsAndEmbeddedNames)
{
    struct Case
    {
        // UTF-8 bytes, decoded with fromUtf8 below. The literal with the no-break space is split
        // in two because a hex escape takes every hex digit that follows, and the A of "Ann" would
        // be read as part of it. That space ties Mary and Ann together, which also yields a
        // nickname row.
        const char* typed;
        // The class of the type decides how marks are treated: as a place, "/Glasgow/" loses its
        // slashes and gets no surname, while a birth name without a surname ends in an empty pair
        // of slashes.
        int type;
        const char* name;
        const char* surname;
        QList<QPair<QString, int>> extra; // further rows: name, type
    } cases[] = {
        {"John Smith", kBirth, "John /Smith/", "Smith", {}},
        {"Smith", kBirth, "/Smith/", "Smith", {}},
        {"John /Smith /Jr", kBirth, "John /Smith/Jr", "Smith", {}},
        {"John (aka Jack) /Smith/", kBirth, "John /Smith/", "Smith", {{QStringLiteral("Jack //"), kAlias}}},
        {"John (also known as Jack) /Smith/", kBirth, "John /Smith/", "Smith", {{QStringLiteral("Jack //"), kAlias}}},
        {"Mary /Smith (formerly Jones)/", kBirth, "Mary /Smith/", "Smith", {{QStringLiteral("/Jones/"), kMarried}}},
        {"John \"Jack\" /Smith/", kBirth, "John /Smith/", "Smith", {{QStringLiteral("Jack"), kNick}}},
        {"John /Smith/, Jr", kBirth, "John /Smith/", "Smith", {{QStringLiteral("Jr"), kSuffix}}},
        {"John /Smith/, aka Jack Jones", kBirth, "John /Smith/", "Smith", {{QStringLiteral("Jack /Jones/"), kAlias}}},
        {"Ludwig /van /Beethoven/", kBirth, "Ludwig /van Beethoven/", "Beethoven /van ", {}},
        {"Anna (?) /Berg/", kBirth, "Anna /Berg/", "Berg", {}},
        {"[unknown]", kBirth, "[unknown] //", "", {}},
        {"John /AC\\/DC/", kBirth, "John /AC\\/DC/", "AC\\/DC", {}},
        {"Mary\xC2\xA0" "Ann /Smith/", kBirth, "Mary Ann /Smith/", "Smith", {{QStringLiteral("Mary Ann"), kNick}}},
        {"/Glasgow/", kPlace, "Glasgow", "", {}},
        {"Jack ", kNick, "Jack", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const int person = addPerson(QStringLiteral("Someone"));
        // addPerson has already stored a name row for "Someone"; it must go, or it would be
        // rows[0] and the count below would be one too high.
        db->Execute(QStringLiteral("DELETE FROM [Individual Names] WHERE [Ind ID] = ?"), {person});
        addName(person, QString::fromUtf8(c.typed), c.type);
        const QList<Row> rows = namesOf(person);
        // This has to be an assertion that ends the test, since the lines below index rows[0] and
        // rows[i + 1] without a further check.
        ASSERT_EQ(rows.size(), 1 + c.extra.size());
        EXPECT_EQ(rows[0].name, QString::fromUtf8(c.name));
        EXPECT_EQ(rows[0].surname, QString::fromUtf8(c.surname));
        for (int i = 0; i < c.extra.size(); ++i) {
            EXPECT_EQ(rows[i + 1].name, c.extra[i].first);
            EXPECT_EQ(rows[i + 1].type, c.extra[i].second);
        }
    }
}

// The stored name reads "Ludwig /van Beethoven/", with no slash between particle and surname, so
// the text alone no longer tells that "van" is a particle. Only the surname column still does, and
// saving must not replace it with a form derived from the name.
TEST_F(IndNamesTest, SavingAnUnchangedNameKeepsTheParticleSortForm)
{
    const int person = addPerson(QStringLiteral("Ludwig /van /Beethoven/"));
    CIndNamesSet names(db);
    names.Open();
    ASSERT_NE(names.SeekPrimaryName(person), 0);
    names.Edit();
    names.m_Name = names.m_Name; // unchanged
    // Assigning the same value changes nothing, so the field is marked dirty by hand to have
    // Update treat the name as edited.
    names.SetFieldDirty(&names.m_Name);
    names.Update();
    EXPECT_EQ(namesOf(person).first().surname, QStringLiteral("Beethoven /van "));
    // The sort form is turned back into reading order here, and the next check rebuilds the text
    // as it was first typed, inner slash included.
    EXPECT_EQ(names.GetSurnamePart(0), QStringLiteral("van Beethoven"));
    EXPECT_EQ(names.GetNameWithSurnameMarks(), QStringLiteral("Ludwig /van /Beethoven/"));
}

TEST_F(IndNamesTest, AnEmbeddedNameThePersonHasIsNotAddedTwice)
{
    const int person = addPerson(QStringLiteral("John (aka Jack) /Smith/"));
    // The same text goes in as a second birth name, so the parser meets "aka Jack" again for a
    // person who already has that alias.
    addName(person, QStringLiteral("John (aka Jack) /Smith/"), kBirth, false);
    int aliases = 0;
    for (const Row& r : namesOf(person))
        aliases += r.type == kAlias;
    EXPECT_EQ(aliases, 1);
}

// Search forms are upper case without accents and keep the surname slashes. The phonetic codes
// themselves are not spelled out; only their relation is checked, that the code of the whole name
// ends with the code of the surname.
TEST_F(IndNamesTest, SearchAndPhoneticColumnsAreStored)
{
    const int person = addPerson(QStringLiteral("José /Núñez/"));
    const QVariantList row = db->Query(QStringLiteral("SELECT [Search Name], [Search Surname], [Phonetic Surname], "
                                                      "[Phonetic Name] FROM [Individual Names] WHERE [Ind ID] = ?"),
        {person}).first();
    EXPECT_EQ(row[0].toString(), QStringLiteral("JOSE /NUNEZ/"));
    EXPECT_EQ(row[1].toString(), QStringLiteral("NUNEZ"));
    // Needed for the next check to mean something: every string ends with an empty one, so an
    // empty surname code would pass there.
    EXPECT_FALSE(row[2].toString().trimmed().isEmpty());
    EXPECT_TRUE(row[3].toString().endsWith(row[2].toString()));
    // The person's summary carries the search forms of its composed name.
    EXPECT_EQ(value(QStringLiteral("SELECT [Search Name] FROM [Individuals] WHERE [ID] = ?"), {person}).toString(),
        QStringLiteral("JOSE /NUNEZ/"));
}

// The word is marked in place, in the string passed by reference: a slash goes before it and
// another after the space that follows, leaving the rest as the main surname. As the last word it
// has no surname after it, and the call returns false.
TEST_F(IndNamesTest, MarkSurnameWordMarksAParticle)
{
    QString name = QStringLiteral("John van Berg");
    EXPECT_TRUE(CIndNamesSet::MarkSurnameWord(QStringLiteral("van"), name));
    EXPECT_EQ(name, QStringLiteral("John /van /Berg"));
    QString last = QStringLiteral("John van");
    EXPECT_FALSE(CIndNamesSet::MarkSurnameWord(QStringLiteral("van"), last));
}

// The rows are inserted by SQL, so the composer alone is under test. Two primary names are joined
// with "or", and a further birth name goes in parentheses. Parts already present are not repeated:
// Jack Smith beside John Smith adds only "(Jack)", Mary Jones beside Mary Smith adds only "Married
// Jones", and a nickname equal to the surname is dropped.
TEST_F(IndNamesTest, TheComposedNameFollowsThePrincipalNames)
{
    struct Name
    {
        const char* text;
        int type;
        bool primary;
    };
    struct Case
    {
        QList<Name> names;
        const char* composed;
    } cases[] = {
        {{{"John /Smith/", kBirth, true}, {"Jack /Smith/", kBirth, true}}, "John or Jack /Smith/"},
        {{{"John /Smith/", kBirth, true}, {"Jack /Smith/", kBirth, false}}, "John (Jack) /Smith/"},
        {{{"John /Smith/", kBirth, true}, {"Jack /Jones/", kBirth, false}}, "John /Smith/ (Jack Jones)"},
        {{{"Mary /Smith/", kBirth, true}, {"Mary /Jones/", kMarried, false}}, "Mary /Smith/ Married Jones"},
        {{{"Mary /Smith/", kBirth, true}, {"Polly /Jones/", kMarried, false}}, "Mary /Smith/ Married Polly Jones"},
        {{{"Dr.", kPrefix, false}, {"John /Smith/", kBirth, true}}, "Dr. John /Smith/"},
        {{{"John /Smith/", kBirth, true}, {"Jr", kSuffix, false}}, "John /Smith/, Jr"},
        {{{"John /Smith/", kBirth, true}, {"of Glasgow", kPlace, false}}, "John /Smith/ of Glasgow"},
        {{{"John /Smith/", kBirth, true}, {"Jean", kRefn, false}}, "John /Smith/ [Jean]"},
        {{{"John /Smith/", kBirth, true}, {"Jack", kNick, false}}, "John \"Jack\" /Smith/"},
        {{{"John /Smith/", kBirth, true}, {"Smith", kNick, false}}, "John /Smith/"},
        {{{"Jean", kRefn, true}}, "// [Jean]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.composed);
        db->Execute(QStringLiteral("DELETE FROM [Individual Names]"));
        int sequence = 0;
        for (const Name& n : c.names) {
            // All rows are principal, so each takes part in the composed name; Flags 2 marks the
            // primary ones. The sequence counts up from 1 in the order the case lists its names.
            db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Sequence], [Type], [Name], "
                                       "[Principal], [Flags]) VALUES (1, ?, ?, ?, 1, ?)"),
                {++sequence, n.type, QString::fromUtf8(n.text), n.primary ? 2 : 0});
        }
        CIndNamesSet names(db);
        names.Open();
        QString name, surname;
        // Starts at a value the composer would not report, so the 0 expected below proves that the
        // call has set it.
        int hidden = -1;
        EXPECT_TRUE(names.BuildIndividualName(1, name, surname, 0, hidden));
        EXPECT_EQ(name, QString::fromUtf8(c.composed));
        EXPECT_EQ(hidden, 0);
    }
}

// Bit 1 of Flags hides a name and bit 2 marks the primary one, so Jack is the hidden row here. The
// fourth argument decides whether hidden names are left out: with 0 Jack is still composed, with 1
// he is missing.
TEST_F(IndNamesTest, HiddenNamesAreLeftOutOnlyOnRequest)
{
    db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Sequence], [Type], [Name], [Principal], "
                               "[Flags]) VALUES (1, 1, 1, 'John /Smith/', 1, 2), (1, 2, 2, 'Jack', 1, 1)"));
    CIndNamesSet names(db);
    names.Open();
    QString name, surname;
    int hidden = 0;
    names.BuildIndividualName(1, name, surname, 0, hidden);
    EXPECT_EQ(name, QStringLiteral("John \"Jack\" /Smith/"));
    // The hidden name is counted even though it was composed, so a caller can tell that the text
    // contains one.
    EXPECT_EQ(hidden, 1);
    names.BuildIndividualName(1, name, surname, 1, hidden);
    EXPECT_EQ(name, QStringLiteral("John /Smith/"));
    EXPECT_EQ(hidden, 1);
}

// A writer that knows a person's one name row composes the summary from
// it without reading it back: the person's columns come out as the read
// gives them, for principal rows of every class, hidden, empty, without a
// surname, of a type the database lacks, and letters beyond ASCII.
TEST_F(IndNamesTest, ASummaryFromThePersonsOnlyNameEqualsOneReadFromTheRow)
{
    const struct {
        const char* name;
        const char* surname;
        int flags;
        int type;
    } cases[] = {
        {"John /Smith/", "Smith", 2, kBirth},
        {"Ann", "", 2, kBirth},
        {"/Smith/", "Smith", 2, kBirth},
        {"John /Smith/", "Smith", 3, kBirth}, // hidden
        {"Jean", "", 0, kRefn}, // in brackets
        {"Dr.", "", 0, kPrefix},
        {"Jack", "", 0, kNick},
        {"Polly /Jones/", "Jones", 0, kMarried},
        {"", "", 2, kBirth}, // nothing to compose: the person keeps its name
        {"Ölaf /Ødegård/", "Ødegård", 2, kBirth},
        {"John /Smith/", "Smith", 2, 999}, // a type not stored
    };
    // Fetches the summary columns of one person as a list that can be compared whole. typeof tells
    // a NULL surname from an empty text, which look the same once read as strings.
    const auto person = [&](int id) {
        return db->Query(QStringLiteral("SELECT [Name], [Surname], [Search Name], [Search Surname], [Surety], "
                                        "typeof([Surname]) FROM [Individuals] WHERE [ID] = ?"),
            {id}).value(0);
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const QString surname = QString::fromUtf8(c.surname);
        SCOPED_TRACE(QStringLiteral("%1 flags %2 type %3").arg(name).arg(c.flags).arg(c.type).toStdString());
        // Runs each case on a person without the hidden mark and on one that has it along with
        // another surety bit, so both ways of updating must treat an old mark and the remaining
        // bits alike.
        for (const quint8 surety : {quint8(0), quint8(CIndividualsSet::kSuretyHiddenName | 1)}) {
            db->Execute(QStringLiteral("DELETE FROM [Individual Names]"));
            db->Execute(QStringLiteral("DELETE FROM [Individuals]"));
            // Both people start out identical, so any difference afterwards comes from the way the
            // summary was made.
            for (int id : {1, 2})
                db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Surety]) "
                                           "VALUES (?, 'Old /Name/', 'Name', ?)"),
                    {id, surety});
            // The row of person 1 as a writer stores it; person 2 has none.
            db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Sequence], [Type], [Name], "
                                       "[Surname], [Principal], [Flags]) VALUES (1, 0, ?, ?, ?, 1, ?)"),
                {c.type, name.isEmpty() ? QVariant() : QVariant(name),
                    surname.isEmpty() ? QVariant() : QVariant(surname), c.flags});
            CIndividualsSet people(db);
            people.Open();
            ASSERT_TRUE(people.FindByID(1));
            const bool read = people.UpdateSearchFields();
            // Both update calls work on the current record, so the recordset must be moved to
            // person 2 before the second one.
            ASSERT_TRUE(people.FindByID(2));
            const bool given = people.UpdateSearchFieldsFromOnlyName(name, surname, c.flags, c.type);
            // The return values must agree as well as the columns, since a caller may act on
            // either.
            EXPECT_EQ(given, read);
            EXPECT_EQ(person(2), person(1));
            EXPECT_EQ(person(1).value(0).toString(), name.isEmpty() ? QStringLiteral("Old /Name/") : person(1).value(0).toString());
        }
    }
    // The cases did reach the person: a hidden name marks it, a bracket class
    // is composed in brackets.
    db->Execute(QStringLiteral("DELETE FROM [Individuals] WHERE [ID] = 2"));
    // The person starts with an empty name and a surety of 0, so the text and the mark checked
    // below can only come from the call.
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surety]) VALUES (2, '', 0)"));
    CIndividualsSet people(db);
    people.Open();
    ASSERT_TRUE(people.FindByID(2));
    people.UpdateSearchFieldsFromOnlyName(QStringLiteral("Jean"), QString(), 1, kRefn);
    EXPECT_EQ(person(2).value(0).toString(), QStringLiteral("// [Jean]"));
    // Masked, so that other surety bits do not matter to the comparison.
    EXPECT_EQ(person(2).value(4).toInt() & CIndividualsSet::kSuretyHiddenName, int(CIndividualsSet::kSuretyHiddenName));
}

// A name is referred to by notes, citations, research targets and events. The first three are
// deleted with it, while an event outlives the name and only has its reference set back to 0.
TEST_F(IndNamesTest, DeletingANameClearsWhatRefersToIt)
{
    const int person = addPerson(QStringLiteral("John /Smith/"));
    // A second name, so that the person still has "John /Smith/" after the deletion and the row
    // count shows that only the alias went.
    const int alias = addName(person, QStringLiteral("Jack /Jones/"), kAlias);
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('N', ?, 'G', 'x')"),
        {alias});
    db->Execute(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref]) VALUES (3, ?)"), {alias});
    const int event = addEvent(QStringLiteral("BIRT"), 0, 0, person);
    db->Execute(QStringLiteral("UPDATE [Events] SET [Name Var] = ? WHERE [ID] = ?"), {alias, event});
    // A research target of the name, and one of another person's sub record with the same number.
    db->Execute(QStringLiteral("INSERT INTO [Research] ([Type], [Main ID], [Sub ID]) VALUES (256, ?, ?), (256, ?, ?)"),
        {person, alias, person + 100, alias});
    CIndNamesSet names(db);
    names.Open();
    ASSERT_TRUE(names.FindByID(alias));
    // The event that was reset is not part of the count, which covers deleted rows only.
    EXPECT_EQ(names.DeleteName(0), 4); // the note, the citation, the research target, the row
    EXPECT_EQ(value(QStringLiteral("SELECT [Name Var] FROM [Events] WHERE [ID] = ?"), {event}).toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("Individual Names")), 1);
    // Sub ID alone does not identify a research target. The surviving row has the same Sub ID
    // under another Main ID, so the deletion has to match both.
    EXPECT_EQ(value(QStringLiteral("SELECT [Main ID] FROM [Research]")).toInt(), person + 100);
    EXPECT_EQ(count(QStringLiteral("Research")), 1);
}

// The comparison uses the name with its surname marks, not the stored column: "Ludwig /van
// /Beethoven/" counts as unchanged although the row holds "Ludwig /van Beethoven/".
TEST_F(IndNamesTest, RenameNameSavesOnlyAChangedText)
{
    const int person = addPerson(QStringLiteral("Ludwig /van /Beethoven/"));
    CIndNamesSet names(db);
    names.Open();
    ASSERT_NE(names.SeekPrimaryName(person), 0);
    QString same = QStringLiteral("Ludwig /van /Beethoven/");
    EXPECT_FALSE(names.RenameName(same, CIndNamesSet::kParseEmbedded));
    EXPECT_EQ(namesOf(person).size(), 1);

    QString renamed = QStringLiteral("Jack Jones");
    EXPECT_TRUE(names.RenameName(renamed, CIndNamesSet::kParseEmbedded));
    // The argument is also an output: it comes back in marked form, which is why the test passes a
    // variable and not a literal.
    EXPECT_EQ(renamed, QStringLiteral("Jack /Jones/"));
    ASSERT_EQ(namesOf(person).size(), 1);
    EXPECT_EQ(namesOf(person).first().name, QStringLiteral("Jack /Jones/"));
    EXPECT_EQ(namesOf(person).first().surname, QStringLiteral("Jones"));
}

// A name that leaves the full-name class loses its surname slashes and its surname column, but an
// escaped slash is part of the text and stays. Quotes go when the name becomes a nickname and
// brackets when it becomes a kRefn, since the composer adds those itself.
TEST_F(IndNamesTest, ChangeNameTypeAdaptsTheNameToTheNewClass)
{
    struct Case
    {
        const char* stored; // inserted as it stands
        const char* surname;
        int from;
        int to;
        // Bits added to the flags the row already has: the rows are stored with 2, so 0x01 gives 3
        // and 0 leaves 2.
        int flagBits;
        const char* name;
        const char* newSurname;
    } cases[] = {
        {"John /Smith/", "Smith", kBirth, kNick, 0, "John Smith", ""},          // leaves the full-name class
        {"John /AC\\/DC/", "AC\\/DC", kBirth, kPlace, 0, "John AC\\/DC", ""},   // escaped slash stays
        {"John /Smith/", "Smith", kBirth, kAlias, 0x01, "John /Smith/", "Smith"}, // same class: unchanged
        {"\"Jack\"", "", kPlace, kNick, 0, "Jack", ""},                           // quotes of a nickname go
        {"[Jean]", "", kPlace, kRefn, 0, "Jean", ""},                             // brackets go
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        db->Execute(QStringLiteral("DELETE FROM [Individual Names]"));
        db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Sequence], [Type], [Name], [Surname], "
                                   "[Principal], [Flags]) VALUES (1, 1, ?, ?, ?, 1, 2)"),
            {c.from, QString::fromUtf8(c.stored), QString::fromUtf8(c.surname)});
        CIndNamesSet names(db);
        names.Open();
        ASSERT_NE(names.SeekPrimaryName(1), 0);
        names.ChangeNameType(c.to, c.flagBits);
        const QList<Row> rows = namesOf(1);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].type, c.to);
        EXPECT_EQ(rows[0].name, QString::fromUtf8(c.name));
        EXPECT_EQ(rows[0].surname, QString::fromUtf8(c.newSurname));
        EXPECT_EQ(value(QStringLiteral("SELECT [Flags] FROM [Individual Names]")).toInt(), 2 | c.flagBits);
    }
}

// Works across people: the nicknames of John and of Mary are both retyped in one call, and the
// alias shows that rows of other types are left alone.
TEST_F(IndNamesTest, ChangeTypeOfAllRetypesEveryRowOfTheType)
{
    const int john = addPerson(QStringLiteral("John /Smith/"));
    const int mary = addPerson(QStringLiteral("Mary /Jones/"));
    const int jack = addName(john, QStringLiteral("Jack"), kNick, false);
    const int polly = addName(mary, QStringLiteral("Polly"), kNick, false);
    const int alias = addName(mary, QStringLiteral("Molly /Brown/"), kAlias, false);
    CIndNamesSet names(db);
    names.Open();
    // The result is the number of rows retyped. The last argument is 1 here, and the loop below
    // expects bit 0x02 in the flags of both rows.
    EXPECT_EQ(names.ChangeTypeOfAll(kNick, kOther, 1), 2);
    for (int id : {jack, polly}) {
        EXPECT_EQ(value(QStringLiteral("SELECT [Type] FROM [Individual Names] WHERE [ID] = ?"), {id}).toInt(), kOther);
        EXPECT_EQ(value(QStringLiteral("SELECT [Flags] FROM [Individual Names] WHERE [ID] = ?"), {id}).toInt() & 0x02,
            0x02);
    }
    EXPECT_EQ(value(QStringLiteral("SELECT [Type] FROM [Individual Names] WHERE [ID] = ?"), {alias}).toInt(), kAlias);
    // No nickname is left after the first call, so a second one finds nothing and returns 0.
    EXPECT_EQ(names.ChangeTypeOfAll(kNick, kOther, 0), 0);
}

// Changing which names are principal alters the composed names, so the call must also bring the
// people's summaries up to date; the test does not recompose them after it.
TEST_F(IndNamesTest, SetPrincipalForTypeRecomposesThePeopleConcerned)
{
    const int john = addPerson(QStringLiteral("John /Smith/"));
    const int mary = addPerson(QStringLiteral("Mary /Jones/"));
    addName(john, QStringLiteral("Jack"), kNick, false);
    addName(mary, QStringLiteral("Polly"), kNick, false);
    recompose(john);
    recompose(mary);
    // Confirms the starting point: the nicknames are not principal yet, so they are missing from
    // the composed name.
    EXPECT_EQ(personName(john), QStringLiteral("John /Smith/"));
    CIndNamesSet names(db);
    names.Open();
    struct Case
    {
        int type;
        bool value;
        // Counts rows whose value really changed. The cases build on each other: the first sets
        // two nicknames, the second finds them set and returns 0, the third clears them. Type 0
        // then covers every type but again changes only two rows, because the birth names are
        // principal already.
        int changed;
        const char* john;
        const char* mary;
    } cases[] = {
        {kNick, true, 2, "John \"Jack\" /Smith/", "Mary \"Polly\" /Jones/"},
        {kNick, true, 0, "John \"Jack\" /Smith/", "Mary \"Polly\" /Jones/"}, // nothing differs
        {kNick, false, 2, "John /Smith/", "Mary /Jones/"},
        {0, true, 2, "John \"Jack\" /Smith/", "Mary \"Polly\" /Jones/"}, // every type
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.john);
        EXPECT_EQ(names.SetPrincipalForType(c.type, c.value), c.changed);
        EXPECT_EQ(personName(john), QString::fromUtf8(c.john));
        EXPECT_EQ(personName(mary), QString::fromUtf8(c.mary));
    }
}

// Copies a name into a second database, where types, researchers and events may have other
// numbers. Those three go through the maps; the text, the search and phonetic forms and the
// remaining columns are taken over as stored.
TEST_F(IndNamesTest, CopyFromCopiesTheStoredFormsThroughTheMaps)
{
    const int person = addPerson(QStringLiteral("Ludwig /van /Beethoven/"));
    // Gives the columns values that a fresh row would hardly have by chance, so a column left out
    // of the copy shows up. This comes before the source recordset is opened and positioned, so
    // that it reads these values.
    db->Execute(QStringLiteral("UPDATE [Individual Names] SET [Researcher] = 5, [Defining Event] = 8, [Surety] = 2, "
                               "[Sequence] = 4 WHERE [Ind ID] = ?"),
        {person});
    DbDatabase other;
    other.Create(dir.filePath(QStringLiteral("Other.tdb")));
    // The new database needs its tables before the recordset on it is opened.
    CFamilySchema::Builtin().CreateIn(other);
    CIndNamesSet source(db);
    source.Open();
    ASSERT_NE(source.SeekPrimaryName(person), 0);
    // The checks below use positions in this list: 0 is the person, 1 the type, 2 to 11 run from
    // the name to the surety, 12 is the researcher, 13 the defining event and 14 the change date.
    const QString columns = QStringLiteral("[Ind ID], [Type], [Name], [Surname], [Search Name], [Search Surname], "
                                           "[Phonetic Surname], [Phonetic Name], [Principal], [Flags], [Sequence], "
                                           "[Surety], [Researcher], [Defining Event], [Change Date]");
    const QVariantList original = db->Query(QStringLiteral("SELECT %1 FROM [Individual Names] WHERE [ID] = ?").arg(columns),
        {source.m_ID}).first();
    struct Case
    {
        // Each map leads from the number in the source to the one in the target, so researcher 5
        // becomes 9 and event 8 becomes 3.
        QHash<qint32, qint32> types, researchers, events;
        int type, researcher, event;
    } cases[] = {
        {{{kBirth, kAlias}}, {{5, 9}}, {{8, 3}}, kAlias, 9, 3},
        {{}, {}, {}, kBirth, 0, 0}, // unmapped: the type stays, the rest is not carried over
    };
    // Declared after the database it points to, so it is destroyed before that database.
    CIndNamesSet copies(&other);
    copies.Open();
    for (const Case& c : cases) {
        const int id = copies.CopyFrom(source, 21, c.types, c.researchers, c.events, 0);
        ASSERT_NE(id, 0);
        // After the copy the recordset stands on the new row.
        EXPECT_EQ(copies.m_ID, id);
        const QVariantList copy = other.Query(QStringLiteral("SELECT %1 FROM [Individual Names] WHERE [ID] = ?").arg(columns),
            {id}).first();
        EXPECT_EQ(copy[0].toInt(), 21);
        EXPECT_EQ(copy[1].toInt(), c.type);
        for (int i = 2; i <= 11; ++i)
            EXPECT_EQ(copy[i], original[i]) << i;
        // Parsing "Ludwig /van Beethoven/" afresh could not recover the particle, so this value
        // shows that the stored surname was carried over.
        EXPECT_EQ(copy[3].toString(), QStringLiteral("Beethoven /van ")); // not parsed again
        EXPECT_EQ(copy[12].toInt(), c.researcher);
        EXPECT_EQ(copy[13].toInt(), c.event);
        EXPECT_EQ(copy[14], original[14]);
    }
    // The source is unchanged.
    EXPECT_EQ(count(QStringLiteral("Individual Names")), 1);
}

} // namespace
