// Rules of names and people that sit beside the well-known examples: the
// other names' flags, the other bits of a byte, the last of several rows, the
// neighbours of an option.
#include "PeopleFixture.h"

#include "foundation/Phonetic.h"
#include "model/IndNamesSet.h"
#include "model/ScriptedIndividualPicker.h"
#include "platform/MessageBoxes.h"

namespace {

// Checks how people and their names are stored, looked up, formatted and deleted. The storage
// tests add people, names and events through the fixture or plain SQL, call a method of
// CIndNamesSet or CIndividualsSet, and read the rows back with SQL, so they judge what reached the
// database and not what the set still holds in memory. The formatting tests compare returned text
// instead; two of them fill the set's members by hand and store no person. Where rows are compared
// as a whole list, a row too many or too few fails as well.
class NameAndPersonRulesTest : public PeopleDbTest
{
protected:
    // "Name|Surname|Flags" of every name row of the person, in ID order.
    QStringList nameRows(int person)
    {
        QStringList out;
        // The fixed ID order lets callers compare against a literal list. A NULL flag is written
        // as "null" so that it cannot pass for 0.
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT [Name], [Surname], [Flags] FROM [Individual Names] "
                                                                "WHERE [Ind ID] = ? ORDER BY [ID]"),
                 {person}))
            out << row.value(0).toString() + QLatin1Char('|') + row.value(1).toString() + QLatin1Char('|')
                    + (row.value(2).isNull() ? QStringLiteral("null") : row.value(2).toString());
        return out;
    }
    // LookupName answers with the ID of a name row, so the phonetic test needs this step to learn
    // whose name was found.
    int personOfName(int nameId)
    {
        return value(QStringLiteral("SELECT [Ind ID] FROM [Individual Names] WHERE [ID] = ?"), {nameId}).toInt();
    }
};

// ---- Names ------------------------------------------------------------------------

TEST_F(NameAndPersonRulesTest, ATypedNameWithoutMarksTakesItsLastWordAsTheSurname)
{
    // Without slashes the last word alone is marked: "John Paul Smith" is stored as "John Paul
    // /Smith/". Slashes already typed win, so "/Paul Smith/" stays a surname of two words.
    struct Case
    {
        const char* typed;
        const char* stored;
        const char* surname;
        const char* summary;
    } cases[] = {
        {"Smith", "/Smith/", "Smith", "/Smith/"},
        {"John Smith", "John /Smith/", "Smith", "John /Smith/"},
        {"John Paul Smith", "John Paul /Smith/", "Smith", "John Paul /Smith/"},
        {"Anna Maria Louisa Berg", "Anna Maria Louisa /Berg/", "Berg", "Anna Maria Louisa /Berg/"},
        {"John /Paul Smith/", "John /Paul Smith/", "Paul Smith", "John /Paul Smith/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const int person = addPerson(QString::fromUtf8(c.typed));
        // The single-element list also shows that one name row was made. Its flags are 2: primary
        // and not hidden.
        EXPECT_EQ(nameRows(person), QStringList(QString::fromUtf8(c.stored) + QLatin1Char('|')
                                                + QString::fromUtf8(c.surname) + QStringLiteral("|2")));
        EXPECT_EQ(personName(person), QString::fromUtf8(c.summary));
        EXPECT_EQ(value(QStringLiteral("SELECT [Search Surname] FROM [Individual Names] WHERE [Ind ID] = ?"), {person})
                      .toString(),
            QString::fromUtf8(c.surname).toUpper());
    }
}

TEST_F(NameAndPersonRulesTest, SetPrimaryNameClearsThePrimaryBitOfTheOtherNamesOnly)
{
    const int person = addPerson(QStringLiteral("John /Smith/"));
    const int other = addPerson(QStringLiteral("Mary /Jones/"));
    // Before the first call two names carry the primary bit: John with flags 2 and Johnny with 3.
    // Clearing just one former primary name would therefore not be enough.
    const int jack = addName(person, QStringLiteral("Jack /Smith/"), kAlias, true, CIndNamesSet::kNameHidden);
    const int johnny = addName(person, QStringLiteral("Johnny /Smith/"), kAlias, true,
        CIndNamesSet::kNameHidden | CIndNamesSet::kNamePrimary);
    const QStringList otherBefore = nameRows(other);

    CIndNamesSet names(db);
    names.Open();
    // The flags go from 2, 1, 3 to 0, 3, 1: bit 2 moves to Jack while bit 1, hidden, stays
    // wherever it was.
    ASSERT_TRUE(names.SetPrimaryName(person, jack));
    EXPECT_EQ(nameRows(person), (QStringList {QStringLiteral("John /Smith/|Smith|0"),
                                    QStringLiteral("Jack /Smith/|Smith|3"), // hidden kept, primary set
                                    QStringLiteral("Johnny /Smith/|Smith|1")})); // hidden kept, primary cleared
    EXPECT_EQ(names.m_ID, jack); // positioned on the new primary name
    EXPECT_EQ(nameRows(other), otherBefore);

    ASSERT_TRUE(names.SetPrimaryName(person, johnny));
    EXPECT_EQ(nameRows(person), (QStringList {QStringLiteral("John /Smith/|Smith|0"),
                                    QStringLiteral("Jack /Smith/|Smith|1"), QStringLiteral("Johnny /Smith/|Smith|3")}));
    // A name of someone else is no name of the person: nobody keeps the bit.
    const int mary = value(QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Ind ID] = ?"), {other}).toInt();
    // A false result does not mean that nothing was written: Johnny loses the primary bit too, and
    // the person is left with no primary name until another call sets one.
    EXPECT_FALSE(names.SetPrimaryName(person, mary));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Ind ID] = ? AND ([Flags] & 2) <> 0"),
                  {person}).toInt(),
        0);
    EXPECT_EQ(nameRows(other), otherBefore);
}

TEST_F(NameAndPersonRulesTest, ThePhoneticStagesFindAMiddleNamedPerson)
{
    // The two other people share the surname and one given name each with John Paul, so a match on
    // the surname and a single given name could pick the wrong person.
    const int john = addPerson(QStringLiteral("John Paul /Smith/"));
    addPerson(QStringLiteral("Paul /Smith/"));
    addPerson(QStringLiteral("John /Smith/"));
    CIndNamesSet names(db);
    struct Case
    {
        const char* typed;
        int stage;
    } cases[] = {
        {"Jon Pawl /Smyth/", 7}, // phonetic surname, then the phonetic given names
        {"Jon Pawl Smyth", 7},
        {"Jon Paul", 8},         // the phonetic whole name, without marks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The 0 that stands for "not found" is ruled out first, because the checks below need a
        // real name row.
        const int found = names.LookupName(QString::fromUtf8(c.typed), 0, 0, 0, CIndNamesSet::kLookupPhonetic, 0);
        ASSERT_NE(found, 0);
        EXPECT_EQ(personOfName(found), john);
        EXPECT_EQ(names.m_Name, QStringLiteral("John Paul /Smith/"));
        // The stage is asked of the class and not of this set, so it has to be read before another
        // lookup runs.
        EXPECT_EQ(CIndNamesSet::GetLookupStage(), c.stage);
    }
    // The plain stages do not find them: the spelling differs.
    EXPECT_EQ(names.LookupName(QStringLiteral("Jon Pawl Smyth"), 0, 0, 0, CIndNamesSet::kLookupNames, 0), 0);
    // FindIndividual falls back to the phonetic lookup and offers the person.
    auto scripted = std::make_unique<CScriptedIndividualPicker>([john](const IndividualPickRequest&) { return john; });
    // Ownership passes to the installed picker on the next line. The raw pointer is kept to
    // inspect the calls and is good only while that picker stays installed.
    CScriptedIndividualPicker* picker = scripted.get();
    auto previous = InstallIndividualPicker(std::move(scripted));
    // The script returns john whatever it is asked, so this result alone proves little. The
    // preselected person checked below shows that the lookup itself had found him.
    EXPECT_EQ(names.FindIndividual(QStringLiteral("Jon Pawl Smyth"), 0, 0, 0, QString(), nullptr, QString(), 0), john);
    EXPECT_EQ(picker->m_Calls, 1);
    EXPECT_EQ(picker->m_LastRequest.preselected, john);
    // Puts the former picker back so that later tests do not get the scripted one; picker must not
    // be used after this.
    InstallIndividualPicker(std::move(previous));
}

// ---- Individuals ------------------------------------------------------------------

TEST_F(NameAndPersonRulesTest, TheHiddenNameBitIsClearedOnceNoNameIsHidden)
{
    const int person = addPerson(QStringLiteral("John /Smith/"));
    // 0x35 has bit 0x08 clear and several others set. A hidden name should turn it into 0x3D, and
    // an overwrite of the whole byte would show.
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [Surety] = 0x35 WHERE [ID] = ?"), {person});
    const int jack = addName(person, QStringLiteral("Jack"), kNick, true, CIndNamesSet::kNameHidden);
    // Plain SQL on the names leaves the person's row as it was, so each change needs a recompose
    // before the surety is read.
    recompose(person);
    auto surety = [&] { return value(QStringLiteral("SELECT [Surety] FROM [Individuals] WHERE [ID] = ?"), {person}).toInt(); };
    EXPECT_EQ(surety(), 0x3D); // the other bits stay
    db->Execute(QStringLiteral("UPDATE [Individual Names] SET [Flags] = 0 WHERE [ID] = ?"), {jack});
    recompose(person);
    EXPECT_EQ(surety(), 0x35);
    EXPECT_EQ(personName(person), QStringLiteral("John \"Jack\" /Smith/"));
    // And once the hidden name is gone altogether.
    db->Execute(QStringLiteral("UPDATE [Individual Names] SET [Flags] = 1 WHERE [ID] = ?"), {jack});
    recompose(person);
    EXPECT_EQ(surety(), 0x3D);
    db->Execute(QStringLiteral("DELETE FROM [Individual Names] WHERE [ID] = ?"), {jack});
    recompose(person);
    EXPECT_EQ(surety(), 0x35);
}

TEST_F(NameAndPersonRulesTest, TheLastOfSeveralBurialsEndsTheLifeUnlessThereIsADeath)
{
    const int person = addPerson(QStringLiteral("John /Smith/"));
    const int early = MakeSortDate(1850, 3, 1, DQ_EXACT);
    const int late = MakeSortDate(1852, 6, 9, DQ_EXACT);
    // The death is earlier than both burials, so a rule that simply took the latest date would
    // fail below.
    const int death = MakeSortDate(1849, 12, 30, DQ_EXACT);
    addEvent(QStringLiteral("BURI"), person, 0, 0, early);
    addEvent(QStringLiteral("BURI"), person, 0, 0, late);
    // This date is later than the person's own burials, so it would win if events were not limited
    // to the person.
    addEvent(QStringLiteral("BURI"), person + 1, 0, 0, MakeSortDate(1860, 1, 1, DQ_EXACT)); // someone else's
    auto toDate = [&] {
        CIndividualsSet people(db);
        people.Open();
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a lambda that returns
        // a value.
        EXPECT_TRUE(people.FindByID(person));
        people.UpdateVitalSummary(nullptr);
        return value(QStringLiteral("SELECT [To Date] FROM [Individuals] WHERE [ID] = ?"), {person}).toInt();
    };
    EXPECT_EQ(toDate(), late);
    // A death, even before the burials, wins over them.
    addEvent(QStringLiteral("DEAT"), person, 0, 0, death);
    EXPECT_EQ(toDate(), death);
}

TEST_F(NameAndPersonRulesTest, DeletingAPersonDeletesTheCoupleEventsWhereTheyAreTheSpouseOfNobody)
{
    const int person = addPerson(QStringLiteral("Mary /Jones/"), QStringLiteral("F"));
    const int husband = addPerson(QStringLiteral("John /Smith/"));
    // The primary person here is 0 and in the next event -1; neither is a real person, so nobody
    // remains to own these events once the spouse is deleted.
    const int withUnknown = addEvent(QStringLiteral("MARR"), 0, person, 0);
    const int withNoSuch = addEvent(QStringLiteral("MARR"), -1, person, 0);
    // This event survives because the husband still owns it. Its spouse becomes -1, which keeps it
    // apart from his own event, where the spouse was 0 all along.
    const int withHusband = addEvent(QStringLiteral("MARR"), husband, person, 0);
    const int herOwn = addEvent(QStringLiteral("MARR"), person, 0, 0);
    const int hisOwn = addEvent(QStringLiteral("MARR"), husband, 0, 0);
    CIndividualsSet people(db);
    people.Open();
    ASSERT_GT(people.DeleteWithLinks(person, 0), 0);
    QStringList events;
    for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID], [Primary], [Spouse] FROM [Events] ORDER BY [ID]")))
        events << QStringLiteral("%1:%2/%3").arg(row.value(0).toInt()).arg(row.value(1).toInt()).arg(row.value(2).toInt());
    EXPECT_EQ(events, (QStringList {QStringLiteral("%1:%2/-1").arg(withHusband).arg(husband),
                          QStringLiteral("%1:%2/0").arg(hisOwn).arg(husband)}));
    // These three IDs are checked by their absence from the full list above; the variables just
    // name the events that have to go.
    Q_UNUSED(withUnknown);
    Q_UNUSED(withNoSuch);
    Q_UNUSED(herOwn);
}

TEST_F(NameAndPersonRulesTest, WritingThePersonsSuretyKeepsTheOtherBits)
{
    const int person = addPerson(QStringLiteral("John /Smith/"));
    // 0xFD has all the upper bits set and 5 in the lowest three. Going from 5 to 3 must clear a
    // bit as well as set one: merely adding bits would give 7.
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [Surety] = 0xFD WHERE [ID] = ?"), {person});
    // A surety is read as 0 for an item without a citation, so the reads in the loop depend on
    // this row.
    db->Execute(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Source Ref]) VALUES (0, ?, 1)"),
        {person});
    CIndividualsSet people(db);
    people.Open();
    auto stored = [&] { return value(QStringLiteral("SELECT [Surety] FROM [Individuals] WHERE [ID] = ?"), {person}).toInt(); };
    struct Case
    {
        int value;
        int stored;
        // Differs from the value written when that is no surety: 7 is stored as 0xFF but read as
        // 0. For 11 the mask leaves 3, hence 0xFB.
        int read;
    } cases[] = {
        {3, 0xFB, 3}, {0, 0xF8, 0}, {1, 0xF9, 1}, {5, 0xFD, 5}, {7, 0xFF, 0}, // 6 and 7 are no surety
        {11, 0xFB, 3}, // masked to the three bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(people.FindByID(person));
        ASSERT_TRUE(people.SetItemSurety(0, 0, c.value));
        EXPECT_EQ(stored(), c.stored);
        // The person is looked up again so that the read starts from the row and not from what the
        // write left in the set.
        ASSERT_TRUE(people.FindByID(person));
        EXPECT_EQ(people.GetItemSurety(0, 0), c.read);
    }
    // Without the citation a surety does not count, 1 included.
    ASSERT_TRUE(people.FindByID(person));
    people.SetItemSurety(0, 0, 1);
    db->Execute(QStringLiteral("DELETE FROM [Citations]"));
    ASSERT_TRUE(people.FindByID(person));
    EXPECT_EQ(people.GetItemSurety(0, 0), 0);
    // The bits outlive the citation: the missing citation is taken into account on reading, and
    // 0xF8 with 1 is still stored.
    EXPECT_EQ(stored(), 0xF9);
}

TEST_F(NameAndPersonRulesTest, TheSurnameInitialTakesTheSurnameMarksAndTheOtherOptions)
{
    // Rows with the same name differ in their options only, so each shows what one change does.
    // With styles 0x20 the slashes stay around the initial, and with 0x00 they go and "smith"
    // gives a small "s.". A surname of several words gives the initial of its first word alone, so
    // "van Berg" becomes "v.".
    struct Case
    {
        const char* stored;
        int nameOptions;
        int styleOptions;
        const char* expected;
    } cases[] = {
        {"John /Smith/ Jr", 0x40, 0x20, "John /S./ Jr"},
        {"John /Smith/ Jr", 0x44, 0x20, "/S./, John, Jr"},
        {"John /Smith/ Jr", 0x48, 0x20, "/S./"},
        {"John /smith/ Jr", 0x40, 0x2C, "John /S./ Jr"}, // capitals first, then the initial
        {"John /smith/ Jr", 0x40, 0x00, "John s. Jr"},
        {"John Henry /Smith/", 0x70, 0x20, "J. H. /S./"},
        {"John //", 0x40, 0x20, "John //"},               // no surname, no initial
        {"John /van Berg/", 0x40, 0x20, "John /v./"},
    };
    CIndividualsSet people(db);
    people.Open();
    for (const Case& c : cases) {
        SCOPED_TRACE((QString::fromUtf8(c.stored) + QStringLiteral(" / ") + QString::number(c.nameOptions, 16)
            + QLatin1Char('/') + QString::number(c.styleOptions, 16))
                .toStdString());
        // The current person is set up in memory; FormatName works from these members, and the
        // empty text asks for the person's own name.
        people.m_ID = 12;
        people.m_Name = QString::fromUtf8(c.stored);
        EXPECT_EQ(people.FormatName(c.nameOptions, c.styleOptions, QString(), 0), QString::fromUtf8(c.expected));
    }
}

// The name read alone (without moving the set over the whole row) is the
// display name the row gives, for every shape of stored name.
TEST_F(NameAndPersonRulesTest, ANameReadAloneIsTheDisplayNameOfTheWholeRow)
{
    struct Case
    {
        const char* stored; // null: no name at all
        const char* expected;
    } cases[] = {
        {"John /Smith/", "John Smith"},
        {"John /Smith/ Jr", "John Smith Jr"},
        {"John /Smith/, Jr", "John Smith, Jr"},
        {"John /van /Berg/", "John van Berg"},      // a marked particle: every mark goes
        {"/Smith/", "Smith"},
        {"John //", "John"},
        {"John Henry", "John Henry"},              // no marks: all given names
        {"AC\\/DC /Band/", "AC/DC Band"},          // an escaped slash is a slash
        {"Tom \\/ Jerry /Cat/", "Tom / Jerry Cat"},
        {"  John   /Smith/   Jr  ", "John Smith Jr"}, // runs of blanks become one
        {"", ""},
        {nullptr, ""},
    };
    CIndividualsSet people(db);
    people.Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(null)");
        // Inserted directly because the usual way of adding a person marks the last word as
        // surname: "John Henry" would become "John /Henry/" and the case without marks would be
        // lost.
        db->Execute(QStringLiteral("INSERT INTO [Individuals] ([Name], [Sex]) VALUES (?, 'M')"),
            {c.stored ? QVariant(QString::fromUtf8(c.stored)) : QVariant()});
        const int person = int(db->GetLastInsertRowId());
        ASSERT_TRUE(people.FindByID(person));
        const QString whole = people.FormatDisplayName(0, CIndividualsSet::kStyleNoPreferences, QString());
        // Moves the set so that it need not stand on the wanted person, whose name must come from
        // the ID passed in.
        people.MoveFirst();
        // Starting values that no case expects, so a call that leaves its outputs untouched is
        // noticed even where the name is empty.
        QString alone = QStringLiteral("unset");
        bool found = false;
        ASSERT_TRUE(people.PlainDisplayNameOf(person, alone, found));
        EXPECT_TRUE(found);
        EXPECT_EQ(alone, QString::fromUtf8(c.expected));
        EXPECT_EQ(alone, whole);
    }
    QString name = QStringLiteral("kept");
    bool found = true;
    // The call succeeds for an unknown ID and leaves the name alone; a caller has to look at
    // found, not at the result, to learn whether there is such a person.
    ASSERT_TRUE(people.PlainDisplayNameOf(987654, name, found));
    EXPECT_FALSE(found);
    EXPECT_EQ(name, QStringLiteral("kept"));
}

// A passed text that formats as the person's own name is known to, without
// formatting: the answer always agrees with the two names formatted.
TEST_F(NameAndPersonRulesTest, APassedNameFormatsAsTheOwnNameOnlyWhenBothComeOutAlike)
{
    // Equal texts are not always alike. The own name "John Henry" has no surname, but as a passed
    // text it gets Henry as one, and options 0x04 then put that surname first.
    struct Case
    {
        const char* own;
        const char* text;
        int nameOptions;
        int styleOptions;
        bool alike;
    } cases[] = {
        {"John /Smith/", "John /Smith/", 0, 3, true},
        {"John /Smith/", "John /Smith/", 0x04, 0x13, true},
        {"John /Smith/", "", 0, 3, true},                 // no text: the own name
        {"John /Smith/", "Jack /Smith/", 0, 3, false},
        {"John Henry", "John Henry", 0x04, 3, false},      // no marks: a text's last word is its surname
        {"AC\\/DC Band", "AC\\/DC Band", 0x04, 3, false}, // an escaped slash is no mark
        {"John /Smith/", "John /Smith/", 0x100, 3, true},   // nothing hidden
    };
    CIndividualsSet people(db);
    people.Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.own) + " / " + c.text + " / " + std::to_string(c.nameOptions));
        people.m_ID = 12;
        people.m_Surety = 0;
        people.m_Name = QString::fromUtf8(c.own);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(people.FormatsAsOwnName(text, c.nameOptions, c.styleOptions), c.alike);
        // The shortcut and the full formatting are both held against the table, so neither can
        // drift from the other.
        EXPECT_EQ(people.FormatName(c.nameOptions, c.styleOptions, text, 0)
                == people.FormatName(c.nameOptions, c.styleOptions, QString(), 0),
            c.alike);
    }
    // A person with a hidden name is named without it when asked: the own
    // name is then composed afresh, not the text.
    people.m_Surety = CIndividualsSet::kSuretyHiddenName;
    // m_Name is still "John /Smith/" from the last case. Even the person's own name passed as text
    // is not alike here, and without the option, below, it is again.
    EXPECT_FALSE(people.FormatsAsOwnName(people.m_Name, CIndividualsSet::kNameNoHidden, 3));
    EXPECT_TRUE(people.FormatsAsOwnName(people.m_Name, 0, 3));
}

} // namespace
