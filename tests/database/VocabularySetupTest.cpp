// The rules behind the database setup window, without widgets: the tags of
// new and renamed entries, language versions kept in step, deletions held
// until the save, the deletion of a language's vocabulary, the settings row
// and the media files moved under the data folder. Every save is one
// transaction: a failure at any write leaves the database as it was.
#include "database/OpenDocumentFixture.h"

#include "database/VocabularySetup.h"
#include "foundation/Languages.h"
#include "model/IdentTypesSet.h"
#include "model/RecordTransaction.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

namespace {

// These are Windows language identifiers: the low ten bits give the primary language and the rest
// the regional variant. 1033 is 1024 + 9 and 2057 is 2048 + 9, so both English ones share primary
// language 9, while German 1031 is 1024 + 7. The bare 9 and 7 in the protection cases are those
// primary values.
constexpr int kSetupEnglishUs = 1033;
constexpr int kSetupEnglishUk = 2057;
constexpr int kSetupGerman = 1031;

// Three identifier types (NAME standard, NICK in English and German, IDNO),
// two individual flags (one in two languages), a place flag in English, and
// people whose names and flags use them.
constexpr const char* kSetupFixture[] = {
    "INSERT INTO [Identifier Types] ([ID], [Type ID], [Tag], [Language], [Class], [Name], [Flags], [Sequence]) VALUES "
    "(1, 1, 'NAME', 1033, 2, 'Birth name', 24, 1), (2, 2, 'NICK', 1033, 3, 'Nickname', 0, 2), "
    "(3, 2, 'NICK', 1031, 3, 'Spitzname', 0, 2), (4, 4, 'IDNO', 1033, 5, 'Identity number', 1, 3)",
    "INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex]) VALUES (1, 'Ann /Hale/', 'Hale', 'F'), "
    "(2, 'Bob /Hale/', 'Hale', 'M')",
    "INSERT INTO [Individual Names] ([ID], [Ind ID], [Type], [Surname], [Name]) VALUES (1, 1, 1, 'Hale', 'Ann'), "
    "(2, 1, 2, 'Hale', 'Annie'), (3, 2, 1, 'Hale', 'Bob'), (4, 2, 4, '', '123')",
    "INSERT INTO [Flag Names] ([ID], [Flag ID], [Tag], [Language], [Name], [Private], [Flags]) VALUES "
    "(1, 1, 'RECENT', 1033, 'Recent', 0, 0), (2, 2, 'LIVING', 1033, 'Living', 1, 0), "
    "(3, 2, 'LIVING', 1031, 'Lebend', 1, 0)",
    "INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (1, 1), (2, 1), (2, 2)",
    "INSERT INTO [Place Flag Names] ([ID], [Flag ID], [Tag], [Language], [Name], [Flags]) VALUES "
    "(1, 1, 'PARISH', 1033, 'Parish', 0)",
};

// GoogleTest builds a new fixture object for every test and every parameter value, so SetUp fills
// the tables again each time. Expected strings below rely on the exact IDs in kSetupFixture; a row
// added there shifts counts and lists in many tests.
class VocabularySetupTest : public OpenDocumentTest
{
protected:
    // The base set-up has to run first, because the inserts go through db. They run in array
    // order, so the types and people are in place before the names and flags that refer to them.
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        for (const char* sql : kSetupFixture)
            db->Execute(QString::fromUtf8(sql));
    }
    // Turns a result into one comparable string: cells joined by "|", rows by ";", and an empty
    // string when no row comes back. Separators inside values are not escaped, and SQL promises no
    // row order by itself, so a query that can return several rows needs an ORDER BY.
    QString rows(const QString& sql) const
    {
        QStringList lines;
        for (const QVariantList& row : db->Query(sql)) {
            QStringList cells;
            // A null QVariant converts to an empty string, so without this test a stored NULL and
            // a stored empty text would look the same.
            for (const QVariant& cell : row)
                cells << (cell.isNull() ? QStringLiteral("null") : cell.toString());
            lines << cells.join(QLatin1Char('|'));
        }
        return lines.join(QLatin1Char(';'));
    }
    // Gives the position in setup.entries(), or -1 when nothing matches. The language is the one
    // the entry itself carries, not the one the list was loaded for. Look a position up again
    // after a row has been deleted, since later rows may have moved.
    int RowOfTag(CVocabularySetup& setup, const QString& tag, int language) const
    {
        for (int i = 0; i < setup.entries().size(); ++i) {
            if (setup.entries().at(i).tag == tag && setup.entries().at(i).language == language)
                return i;
        }
        return -1;
    }
};

// --- Tags of new and renamed entries --------------------------------------------------

struct NewTagCase
{
    // The name as typed; a blank one, even if it holds spaces, makes the new row count as empty.
    const char* name;
    // An empty text leaves the choice of tag to the save.
    const char* typedTag;
    const char* extraTag; // another type already there, or null
    const char* storedTag; // null: nothing stored
};

// The parameter comes in through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class NewEntryTagTest : public VocabularySetupTest, public ::testing::WithParamInterface<NewTagCase>
{
};

TEST_P(NewEntryTagTest, ANewRowNamedOnlyGetsAFreeTag)
{
    const NewTagCase& c = GetParam();
    // The extra type goes in before the count and the load, so it belongs to the starting state:
    // before is then 5 instead of 4, and the save has to avoid its tag as well.
    if (c.extraTag)
        db->Execute(QStringLiteral("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Language], [Name]) VALUES (9, ?, 1033, 'x')"),
            {QString::fromUtf8(c.extraTag)});
    const int before = int(count(QStringLiteral("Identifier Types")));
    CVocabularySetup setup(*db, VocabularyKind::IdentifierTypes);
    // Loading for one language decides what a new row is stored under, here 1033. After Load(0) a
    // new row is stored with language 0, as the failing-save test further down shows.
    setup.Load(kSetupEnglishUs);
    VocabularyEntry added;
    added.name = QString::fromUtf8(c.name);
    added.tag = QString::fromUtf8(c.typedTag);
    setup.entries().append(added);
    ASSERT_TRUE(setup.Save());
    // A blank row is no error: the save still succeeds, but it must not add anything to the table.
    if (!c.storedTag) {
        EXPECT_EQ(count(QStringLiteral("Identifier Types")), before);
        return;
    }
    EXPECT_EQ(count(QStringLiteral("Identifier Types")), before + 1);
    // The highest ID is the row just added. The comparison of the two ID columns comes back as 1
    // or 0. If there were no row, value(0) would give an empty list, and the checks would fail
    // without reading out of range.
    const QVariantList row = db->Query(QStringLiteral("SELECT [Tag], [Name], [Language], [Type ID] = [ID], [Sequence] "
                                                      "FROM [Identifier Types] ORDER BY [ID] DESC LIMIT 1"))
                                 .value(0);
    EXPECT_EQ(row.value(0).toString(), QString::fromUtf8(c.storedTag));
    EXPECT_EQ(row.value(1).toString(), QString::fromUtf8(c.name));
    EXPECT_EQ(row.value(2).toInt(), kSetupEnglishUs) << "a row added in a chosen language takes it";
    EXPECT_EQ(row.value(3).toInt(), 1) << "a new type is numbered by its own row";
    // Sequence counts from zero in list order. With NAME, NICK and IDNO shown at 0 to 2, the
    // appended entry gets 3; with the extra NICK1 type in the list it gets 4.
    EXPECT_EQ(row.value(4).toInt(), int(setup.entries().size()) - 1) << "the list order is the sequence";
    // The others keep their tags.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag] FROM [Identifier Types] WHERE [ID] <= 4 ORDER BY [ID]")),
        QStringLiteral("NAME;NICK;NICK;IDNO"));
}

// "Nick" becomes NICK, which the fixture already holds, so a number is appended and NICK1 is free.
// With NICK1 taken too, the next number gives NICK2. "Farm name" becomes FARM_NAME, the space
// turned into an underscore, and needs no number because nothing else has that tag.
INSTANTIATE_TEST_SUITE_P(Cases, NewEntryTagTest,
    ::testing::Values(NewTagCase{"Nick", "", nullptr, "NICK1"},          // the capitalised name is a tag
        NewTagCase{"nick", "", "NICK1", "NICK2"},                       // and so is the next one
        NewTagCase{"Farm name", "", nullptr, "FARM_NAME"},              // one word, free as it is
        NewTagCase{"Farm name", "FARM", nullptr, "FARM"},               // a typed tag is kept
        NewTagCase{"  ", "", nullptr, nullptr},                         // nothing to store
        NewTagCase{"", "", nullptr, nullptr}));

struct RenameCase
{
    // The tag the entry has now; empty stands for an entry that has none yet.
    const char* current;
    const char* typed;
    bool refused;
};

class RenameTagTest : public VocabularySetupTest, public ::testing::WithParamInterface<RenameCase>
{
};

TEST_P(RenameTagTest, ARenameToATagThatExistsIsRefused)
{
    const RenameCase& c = GetParam();
    CVocabularySetup setup(*db, VocabularyKind::IdentifierTypes);
    setup.Load(0);
    // The typed tag comes first and the current one second; both are strings, so swapping them
    // would still compile. The search ignores letter case, while text identical to the current tag
    // is accepted, which is why "nick" is refused for NICK but "NICK" is not.
    EXPECT_EQ(setup.RenameClashes(QString::fromUtf8(c.typed), QString::fromUtf8(c.current)), c.refused)
        << c.current << " -> " << c.typed;
}

INSTANTIATE_TEST_SUITE_P(Cases, RenameTagTest,
    ::testing::Values(RenameCase{"NICK", "nick", true}, // only the letter case: the search finds the type itself
        RenameCase{"NICK", "Name", true},                 // another type's tag in other letters
        RenameCase{"NICK", "NICKNAME", false}, RenameCase{"NICK", "NICK", false}, RenameCase{"", "idno", true}));

// --- Language versions ---------------------------------------------------------------------

TEST_F(VocabularySetupTest, AllLanguagesShowEveryVersionAChosenLanguageTheBestOneMarkedWhenForeign)
{
    CVocabularySetup all(*db, VocabularyKind::IdentifierTypes);
    // Language 0 loads every version as its own entry and marks none as foreign. Uses are counted
    // for the type, not the version: the one nickname in the fixture shows as 1 on both NICK rows,
    // and NAME shows 2 for the names of Ann and Bob.
    all.Load(0);
    QStringList shown;
    for (const VocabularyEntry& e : all.entries())
        shown << QStringLiteral("%1/%2/%3/%4").arg(e.tag).arg(e.language).arg(e.uses).arg(e.marked);
    EXPECT_EQ(shown.join(QLatin1Char(' ')), QStringLiteral("NAME/1033/2/0 NICK/1033/1/0 NICK/1031/1/0 IDNO/1033/1/0"));

    CVocabularySetup german(*db, VocabularyKind::IdentifierTypes);
    // For a chosen language each type appears once. NICK has a German version and is shown
    // unmarked; NAME and IDNO exist only in English, so their 1033 versions stand in and carry the
    // mark.
    german.Load(kSetupGerman);
    shown.clear();
    for (const VocabularyEntry& e : german.entries())
        shown << QStringLiteral("%1/%2/%3").arg(e.tag).arg(e.language).arg(e.marked);
    EXPECT_EQ(shown.join(QLatin1Char(' ')), QStringLiteral("NAME/1033/1 NICK/1031/0 IDNO/1033/1"));
}

TEST_F(VocabularySetupTest, AVersionMadeInTheChosenLanguageSharesTagAndNumber)
{
    CVocabularySetup setup(*db, VocabularyKind::IdentifierTypes);
    setup.Load(kSetupGerman);
    // The list is loaded for German, but the entry standing in for IDNO still carries its own
    // language, so it has to be looked up as English.
    const int idno = RowOfTag(setup, QStringLiteral("IDNO"), kSetupEnglishUs);
    ASSERT_GE(idno, 0);
    EXPECT_FALSE(setup.MakeLanguageVersion(RowOfTag(setup, QStringLiteral("NICK"), kSetupGerman)))
        << "a version in the language exists";
    ASSERT_TRUE(setup.MakeLanguageVersion(idno));
    // The new version keeps the position of the entry it was made from, so the same index now
    // names the German one. The stored English row keeps its name, and the new row takes over type
    // number 4, class 5 and flags 1.
    setup.entries()[idno].name = QStringLiteral("Ausweisnummer");
    ASSERT_TRUE(setup.Save());
    EXPECT_EQ(rows(QStringLiteral("SELECT [Type ID], [Tag], [Language], [Name], [Class], [Flags] FROM [Identifier Types] "
                                  "WHERE [Tag] = 'IDNO' ORDER BY [ID]")),
        QStringLiteral("4|IDNO|1033|Identity number|5|1;4|IDNO|1031|Ausweisnummer|5|1"));
}

TEST_F(VocabularySetupTest, SharedAttributesFollowTheEditedVersionIntoEveryLanguage)
{
    CVocabularySetup setup(*db, VocabularyKind::IdentifierTypes);
    setup.Load(0);
    const int english = RowOfTag(setup, QStringLiteral("NICK"), kSetupEnglishUs);
    // Renamed and given the first default mark on the English version only.
    setup.entries()[english].tag = QStringLiteral("NICKN");
    // The flags were 0, so setting this bit gives the 16 expected on both rows. Tag, class and
    // flags belong to the type and are copied to its other versions by the save; name and language
    // stay with each version.
    setup.entries()[english].flags |= kIdentDefault1;
    setup.entries()[english].typeClass = 2;
    ASSERT_TRUE(setup.Save());
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Language], [Name], [Class], [Flags], [Type ID] FROM [Identifier Types] "
                                  "WHERE [Type ID] = 2 ORDER BY [ID]")),
        QStringLiteral("NICKN|1033|Nickname|2|16|2;NICKN|1031|Spitzname|2|16|2"));
    // With all languages shown, clearing the mark on one version while the
    // other keeps it leaves it on both.
    CVocabularySetup again(*db, VocabularyKind::IdentifierTypes);
    again.Load(0);
    const int german = RowOfTag(again, QStringLiteral("NICKN"), kSetupGerman);
    ASSERT_GE(german, 0) << "the rename reached the other version";
    // This clears only the one bit, so the German entry drops from 16 to 0 while the English one
    // still holds 16. The save combines the two, and 16 is written to both.
    again.entries()[german].flags &= ~kIdentDefault1;
    ASSERT_TRUE(again.Save());
    EXPECT_EQ(rows(QStringLiteral("SELECT [Flags] FROM [Identifier Types] WHERE [Type ID] = 2 ORDER BY [ID]")),
        QStringLiteral("16;16"));
}

TEST_F(VocabularySetupTest, AStandardTypeKeepsItsTagAndClass)
{
    CVocabularySetup setup(*db, VocabularyKind::IdentifierTypes);
    setup.Load(0);
    const int name = RowOfTag(setup, QStringLiteral("NAME"), kSetupEnglishUs);
    setup.entries()[name].tag = QStringLiteral("BIRTHNAME");
    setup.entries()[name].typeClass = 4;
    setup.entries()[name].name = QStringLiteral("Name at birth");
    // The save does not fail over the tag and class edits: it leaves those two columns as they
    // were and stores only the new name.
    ASSERT_TRUE(setup.Save());
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Class], [Name] FROM [Identifier Types] WHERE [ID] = 1")),
        QStringLiteral("NAME|2|Name at birth"));
}

// --- Deletions -------------------------------------------------------------------------------

TEST_F(VocabularySetupTest, DeletingOneOfTwoVersionsKeepsTheTypeAndItsNames)
{
    CVocabularySetup setup(*db, VocabularyKind::IdentifierTypes);
    setup.Load(0);
    const int german = RowOfTag(setup, QStringLiteral("NICK"), kSetupGerman);
    // MeaningOfDelete answers beforehand what DeleteRow would do, without doing it, so both calls
    // must agree on the same row.
    EXPECT_EQ(setup.MeaningOfDelete(german), CVocabularySetup::DeleteMeaning::OneVersion);
    EXPECT_EQ(setup.DeleteRow(german), CVocabularySetup::DeleteMeaning::OneVersion);
    EXPECT_EQ(count(QStringLiteral("Identifier Types")), 4) << "nothing goes before the save";
    ASSERT_TRUE(setup.Save());
    EXPECT_EQ(rows(QStringLiteral("SELECT [ID], [Tag], [Language] FROM [Identifier Types] ORDER BY [ID]")),
        QStringLiteral("1|NAME|1033;2|NICK|1033;4|IDNO|1033"));
    // Name 2 is of type 2. It stays because the English version still defines that type.
    EXPECT_EQ(rows(QStringLiteral("SELECT [ID] FROM [Individual Names] ORDER BY [ID]")), QStringLiteral("1;2;3;4"));
}

TEST_F(VocabularySetupTest, DeletingTheLastVersionTakesTheNamesOfTheTypeAlong)
{
    CVocabularySetup setup(*db, VocabularyKind::IdentifierTypes);
    setup.Load(kSetupEnglishUs);
    const int idno = RowOfTag(setup, QStringLiteral("IDNO"), kSetupEnglishUs);
    EXPECT_EQ(setup.DeleteRow(idno), CVocabularySetup::DeleteMeaning::WholeEntry);
    // The position of NAME is looked up only now, after the first deletion, so it fits the
    // shortened list. A refused deletion does not stop the save from carrying out the one accepted
    // before it.
    EXPECT_EQ(setup.DeleteRow(RowOfTag(setup, QStringLiteral("NAME"), kSetupEnglishUs)), CVocabularySetup::DeleteMeaning::Refused)
        << "a standard type is never deleted";
    ASSERT_TRUE(setup.Save());
    EXPECT_EQ(rows(QStringLiteral("SELECT [ID] FROM [Identifier Types] ORDER BY [ID]")), QStringLiteral("1;2;3"));
    // Name 4 was the only one of type 4 and goes with it; otherwise it would point to a type that
    // no longer exists.
    EXPECT_EQ(rows(QStringLiteral("SELECT [ID] FROM [Individual Names] ORDER BY [ID]")), QStringLiteral("1;2;3"));
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(VocabularySetupTest, DeletingAFlagRemovesItFromEveryIndividual)
{
    CVocabularySetup setup(*db, VocabularyKind::IndividualFlags);
    setup.Load(kSetupEnglishUs);
    const int living = RowOfTag(setup, QStringLiteral("LIVING"), kSetupEnglishUs);
    ASSERT_GE(living, 0);
    EXPECT_EQ(setup.entries().at(living).uses, 1);
    // LIVING also has a German version, which this list does not show. Deleting the entry in a
    // list for one language means the whole flag, so rows 2 and 3 both go. In a list of all
    // languages, deleting one of two versions removes only that version.
    EXPECT_EQ(setup.DeleteRow(living), CVocabularySetup::DeleteMeaning::WholeEntry);
    ASSERT_TRUE(setup.Save());
    EXPECT_EQ(rows(QStringLiteral("SELECT [ID], [Tag] FROM [Flag Names] ORDER BY [ID]")), QStringLiteral("1|RECENT"));
    EXPECT_EQ(rows(QStringLiteral("SELECT [Ind ID], [Flag ID] FROM [Individual Flags] ORDER BY 1, 2")),
        QStringLiteral("1|1;2|1"));
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(VocabularySetupTest, APrivateMarkHoldsWhileAnyVersionHasIt)
{
    CVocabularySetup setup(*db, VocabularyKind::IndividualFlags);
    setup.Load(0);
    // Only the English entry loses the mark. The German one still has it, so the save writes 1 to
    // both: for privacy, the stricter version wins.
    setup.entries()[RowOfTag(setup, QStringLiteral("LIVING"), kSetupEnglishUs)].isPrivate = false;
    ASSERT_TRUE(setup.Save());
    EXPECT_EQ(rows(QStringLiteral("SELECT [Private] FROM [Flag Names] WHERE [Flag ID] = 2 ORDER BY [ID]")),
        QStringLiteral("1;1"));
}

TEST_F(VocabularySetupTest, AnEditOfAPlaceFlagShownInAnotherLanguageBecomesAVersionOfItsOwn)
{
    CVocabularySetup setup(*db, VocabularyKind::PlaceFlags);
    setup.Load(kSetupGerman);
    ASSERT_EQ(setup.entries().size(), 1);
    EXPECT_TRUE(setup.entries().at(0).marked);
    setup.entries()[0].name = QStringLiteral("Pfarrei");
    ASSERT_TRUE(setup.Save());
    EXPECT_EQ(rows(QStringLiteral("SELECT [Flag ID], [Tag], [Language], [Name] FROM [Place Flag Names] ORDER BY [ID]")),
        QStringLiteral("1|PARISH|1033|Parish;1|PARISH|1031|Pfarrei"));
}

TEST_F(VocabularySetupTest, ASaveFailingAtAnyWriteLeavesTheDatabaseAsItWas)
{
    for (VocabularyKind kind : {VocabularyKind::IdentifierTypes, VocabularyKind::IndividualFlags}) {
        const bool ident = kind == VocabularyKind::IdentifierTypes;
        // The setup is built and loaded inside the lambda, so a run after a failed save starts
        // from what the database holds and not from entries already edited. The returned value
        // tells the helper whether this run was saved.
        const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
            CVocabularySetup setup(*db, kind);
            setup.Load(0);
            // A rename (synchronised into the other version), a new entry,
            // one version deleted and a whole entry with what uses it.
            const QString twoVersions = ident ? QStringLiteral("NICK") : QStringLiteral("LIVING");
            setup.entries()[RowOfTag(setup, twoVersions, kSetupEnglishUs)].tag = twoVersions + QStringLiteral("X");
            VocabularyEntry added;
            added.name = QStringLiteral("Added");
            setup.entries().append(added);
            // The German version is still found under the old tag, because the rename above
            // changes only the English entry until the save carries it over.
            setup.DeleteRow(RowOfTag(setup, twoVersions, kSetupGerman));
            // Both IDNO and RECENT have a single version, so this deletion takes the whole entry
            // together with the names or flag marks that use it.
            setup.DeleteRow(RowOfTag(setup, ident ? QStringLiteral("IDNO") : QStringLiteral("RECENT"), kSetupEnglishUs));
            QString error;
            const bool saved = setup.Save(&error);
            if (!saved) {
                EXPECT_FALSE(error.isEmpty()) << "the failure says why";
            }
            return saved;
        }, ident ? QStringLiteral("identifier types") : QStringLiteral("flags"));
        EXPECT_GT(writes, 3);
        EXPECT_TRUE(NoDanglingReferences(*db));
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Language] FROM [Identifier Types] ORDER BY [ID]")),
        QStringLiteral("NAME|1033;NICKX|1033;ADDED|0"));
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Language] FROM [Flag Names] ORDER BY [ID]")),
        QStringLiteral("LIVINGX|1033;ADDED|0"));
    // RECENT took the marks of both people with it. Only the LIVING mark of person 2 is left,
    // since that flag was renamed and lost just one version.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Ind ID], [Flag ID] FROM [Individual Flags] ORDER BY 1, 2")), QStringLiteral("2|2"));
}

// --- The languages of the vocabulary ------------------------------------------------------------

struct ProtectedCase
{
    // The vocabulary language someone wants to delete; the next two are the languages set for the
    // program's windows and for its output.
    int language;
    int ui;
    int output;
    bool isProtected;
};

class ProtectedLanguageTest : public ::testing::TestWithParam<ProtectedCase>
{
};

// A language is protected when it equals one of the two preferences or the primary language of
// one. With 1033 set, 1033 and 9 are protected, but 2057 is not, although its primary language is
// also 9: sharing a primary language is not enough.
TEST_P(ProtectedLanguageTest, OnlyTheExactPreferenceLanguagesAndTheirPrimaryOnesAreProtected)
{
    const ProtectedCase& c = GetParam();
    EXPECT_EQ(IsProtectedLanguage(c.language, c.ui, c.output), c.isProtected) << c.language;
}

INSTANTIATE_TEST_SUITE_P(Cases, ProtectedLanguageTest,
    ::testing::Values(ProtectedCase{kSetupEnglishUk, kSetupEnglishUs, kSetupEnglishUs, false}, // English (UK) under English (US)
        ProtectedCase{kSetupEnglishUs, kSetupEnglishUs, kSetupEnglishUs, true}, ProtectedCase{9, kSetupEnglishUs, kSetupEnglishUs, true},
        ProtectedCase{kSetupGerman, kSetupEnglishUs, kSetupEnglishUs, false}, ProtectedCase{kSetupGerman, kSetupEnglishUs, kSetupGerman, true},
        ProtectedCase{7, kSetupEnglishUs, kSetupGerman, true}, ProtectedCase{9, kSetupEnglishUs, kSetupGerman, true}));

TEST_F(VocabularySetupTest, TheUsageCountsEveryVocabularyTableByLanguage)
{
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name]) VALUES ('BIRT', 1031, 'Geburt')"));
    QStringList shown;
    QList<LanguageUsage> usage = VocabularyLanguageUsage(*db);
    // Sorted by language so that the expected text does not depend on the order in which the usage
    // is returned.
    std::sort(usage.begin(), usage.end(), [](const LanguageUsage& a, const LanguageUsage& b) { return a.language < b.language; });
    for (const LanguageUsage& u : usage)
        shown << QStringLiteral("%1:%2/%3/%4").arg(u.language).arg(u.total).arg(u.events).arg(u.namesAndFlags);
    // German has one identifier type, one flag and the event tag just added: 3 in all, 1 event, 2
    // names and flags. English has three identifier types, two flags and the place flag, which
    // counts among names and flags: 6, 0, 6.
    EXPECT_EQ(shown.join(QLatin1Char(' ')), QStringLiteral("1031:3/1/2 1033:6/0/6"));
}

TEST_F(VocabularySetupTest, ALanguageWhoseVersionsHaveOthersGoesWholeAndAtOnce)
{
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name]) VALUES ('BIRT', 1031, 'Geburt')"));
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        QString error;
        // The result is the number of definitions deleted, or a negative number with the reason in
        // error. BIRT has no version in another language, but no event uses it, so it does not
        // hold the deletion back.
        const int deleted = DeleteVocabularyLanguages(*db, {kSetupGerman}, nullptr, &error);
        if (deleted < 0) {
            EXPECT_FALSE(error.isEmpty());
        }
        return deleted == 3;
    }, QStringLiteral("German"));
    // One German row goes from each of three tables: Spitzname, Lebend and Geburt.
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Identifier Types] WHERE [Language] = 1031")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Flag Names] WHERE [Language] = 1031")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Event Tags]")).toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("Identifier Types")), 3);
    EXPECT_EQ(count(QStringLiteral("Individual Names")), 4);
}

TEST_F(VocabularySetupTest, ALanguageHoldingTheLastDefinitionOfSomethingUsedIsRefused)
{
    struct Case
    {
        const char* setup;
        const char* blocker;
    };
    const Case cases[] = {
        {"UPDATE [Identifier Types] SET [Language] = 2057 WHERE [Tag] = 'IDNO'", "IDNO"},      // a name uses it
        {"UPDATE [Flag Names] SET [Language] = 2057 WHERE [Tag] = 'RECENT'", "RECENT"},        // individuals carry it
        {"INSERT INTO [Event Tags] ([Tag], [Language], [Name]) VALUES ('DEAT', 2057, 'Death');"
         "INSERT INTO [Events] ([Ref Type], [Tag], [Primary]) VALUES ('I', 'DEAT', 1)",
            "DEAT"},                                                                            // an event uses it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocker);
        // The transaction is never committed, so leaving the loop body undoes the case. Without
        // that, a definition moved to 2057 by one case would still block the deletion in the next,
        // and the last check of this test would be refused.
        CRecordTransaction scratch(db); // each case starts from the fixture
        db->Execute(QString::fromUtf8(c.setup));
        // Taken after the case's own changes, so the comparison shows only what the refused
        // deletion did.
        const QStringList before = SortedDump(*db);
        QString blocker;
        // A refusal gives -1 and names the tag that stands in the way.
        EXPECT_EQ(DeleteVocabularyLanguages(*db, {kSetupEnglishUk}, &blocker), -1);
        EXPECT_EQ(blocker, QString::fromUtf8(c.blocker));
        EXPECT_EQ(SortedDump(*db), before) << "nothing is deleted";
    }
    // Unused, the last version may go.
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name]) VALUES ('CENS', 2057, 'Census')"));
    EXPECT_EQ(DeleteVocabularyLanguages(*db, {kSetupEnglishUk}), 1);
}

// --- The settings row -----------------------------------------------------------------------------

TEST_F(VocabularySetupTest, EmptyTextsAreStoredAsNullAndSuretyLabelsTrimmedInTheirOwnCase)
{
    ASSERT_TRUE(WriteDatabaseDescription(*db, {QString(), QStringLiteral("The Hale family")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT [Copyright], [Description] FROM [Tamrix]")), QStringLiteral("null|The Hale family"));
    DatabaseDefaults defaults;
    defaults.suretyLabels = {QStringLiteral("  Certain "), QString(), QStringLiteral("PROBABLE")};
    defaults.dataFolder = QStringLiteral("/home/ann/family");
    // Each label keeps its place: the empty second one is stored as NULL and the third does not
    // move up. The description written before must survive, as this call writes other columns of
    // the same row.
    ASSERT_TRUE(WriteDatabaseDefaults(*db, defaults));
    EXPECT_EQ(rows(QStringLiteral("SELECT [Surety1], [Surety2], [Surety3], [Data Folder], [Description] FROM [Tamrix]")),
        QStringLiteral("Certain|null|PROBABLE|/home/ann/family|The Hale family"));
    const DatabaseDefaults read = ReadDatabaseDefaults(*db);
    // QString treats a null and an empty string as equal, so this holds whichever of the two a
    // stored NULL is read back as.
    EXPECT_EQ(read.suretyLabels, QStringList({QStringLiteral("Certain"), QString(), QStringLiteral("PROBABLE")}));
}

TEST_F(VocabularySetupTest, ADatabaseWithoutSettingsRowGetsOne)
{
    db->Execute(QStringLiteral("DELETE FROM [Tamrix]"));
    ASSERT_TRUE(WriteDatabaseDescription(*db, {QStringLiteral("(c) Ann"), QString()}));
    // The result would contain a ";" if there were more than one row, so this also checks that
    // exactly one was added.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Copyright], [Description] FROM [Tamrix]")), QStringLiteral("(c) Ann|null"));
}

TEST_F(VocabularySetupTest, ASettingsWriteThatFailsChangesNothing)
{
    db->Execute(QStringLiteral("DELETE FROM [Tamrix]")); // the row is added, then written
    // Adding the row and filling it are separate writes. If the second fails, the first has to be
    // undone as well, or an empty settings row would be left behind.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        DatabaseDefaults defaults;
        defaults.suretyLabels = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        defaults.researcher = 0;
        QString error;
        defaults.dataFolder = QStringLiteral("/data");
        const bool written = WriteDatabaseDefaults(*db, defaults, &error);
        if (!written) {
            EXPECT_FALSE(error.isEmpty());
        }
        return written;
    });
}

// --- Media files under the data folder --------------------------------------------------------

TEST_F(VocabularySetupTest, MediaUnderTheNewFolderAreStoredRelativeToItComparedWithLetterCase)
{
    db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([ID], [File Name]) VALUES (1, '/home/ann/family/photos/ann.jpg'), "
                               "(2, '/home/ann/Family/bob.jpg'), (3, '/home/ann/familyother/x.jpg'), "
                               "(4, '\"data\"\\old.jpg'), (5, '/home/ann/family/cat.png')"));
    // Files 1 and 5 count. File 2 differs in the capital F, file 3 only begins with the same
    // letters without a separator after them, and file 4 is already relative to the data folder.
    EXPECT_EQ(CountMediaUnderFolder(*db, QStringLiteral("/home/ann/family")), 2);
    EXPECT_EQ(CountMediaUnderFolder(*db, QStringLiteral("/home/ann/family/")), 2);
    // An empty folder is a prefix of every path, so it has to be handled as no folder at all, or
    // every file would count.
    EXPECT_EQ(CountMediaUnderFolder(*db, QString()), 0);
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        return RebaseMediaToDataFolder(*db, QStringLiteral("/home/ann/family")) == 2;
    });
    EXPECT_EQ(writes, 2);
    // The folder and the separator after it give way to the data folder mark, and the rest of the
    // path is kept as it is: in photos/ann.jpg the inner slash stays, although the mark ends in a
    // backslash.
    EXPECT_EQ(rows(QStringLiteral("SELECT [File Name] FROM [Multimedia] ORDER BY [ID]")),
        QStringLiteral("\"data\"\\photos/ann.jpg;/home/ann/Family/bob.jpg;/home/ann/familyother/x.jpg;\"data\"\\old.jpg;"
                       "\"data\"\\cat.png"));
}

TEST(DataFolderChangeTest, OnlyATrailingSeparatorAddedOrRemovedOffersNothing)
{
    struct Case
    {
        const char* before;
        const char* after;
        // True only when the two paths differ by one separator at the end, slash or backslash.
        // Equal paths give false, and so does "/home/an", which is also one character shorter but
        // lacks a letter and not a separator.
        bool onlySeparator;
    };
    const Case cases[] = {
        {"/home/ann", "/home/ann/", true}, {"/home/ann/", "/home/ann", true}, {"C:\\Data", "C:\\Data\\", true},
        {"/home/ann", "/home/an", false}, {"/home/ann", "/home/ann/x", false}, {"/home/ann", "/home/ann", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OnlyTrailingSeparatorChanged(QString::fromUtf8(c.before), QString::fromUtf8(c.after)), c.onlySeparator)
            << c.before << " -> " << c.after;
}

} // namespace
