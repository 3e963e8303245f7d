// Resolving typed names: the individuals' typed lookup, the name cascade and
// the resolution of a typed text to a person with its picker and question.
#include "PeopleFixture.h"

#include "foundation/Phonetic.h"
#include "model/ScriptedIndividualPicker.h"
#include "platform/MessageBoxes.h"

#include <algorithm>

namespace {

class NameLookupTest : public PeopleDbTest
{
protected:
    void SetUp() override
    {
        PeopleDbTest::SetUp();
        auto scripted = std::make_unique<CScriptedIndividualPicker>();
        picker = scripted.get();
        previous = InstallIndividualPicker(std::move(scripted));
        john = addPerson(QStringLiteral("John /Smith/"));
        mary = addPerson(QStringLiteral("Mary /Jones/"), QStringLiteral("F"));
        jose = addPerson(QStringLiteral("José /Núñez/"));
        ludwig = addPerson(QStringLiteral("Ludwig /van /Beethoven/"));
        addName(mary, QStringLiteral("Polly"), kNick);
        recompose(mary);
    }
    void TearDown() override
    {
        InstallIndividualPicker(std::move(previous));
        PeopleDbTest::TearDown();
    }
    int personOfName(int nameId)
    {
        return value(QStringLiteral("SELECT [Ind ID] FROM [Individual Names] WHERE [ID] = ?"), {nameId}).toInt();
    }

    CScriptedIndividualPicker* picker = nullptr;
    std::unique_ptr<CIndividualPicker> previous;
    int john = 0, mary = 0, jose = 0, ludwig = 0;
};

TEST_F(NameLookupTest, TheCascadeFindsNamesInManyForms)
{
    struct Case
    {
        const char* typed;
        int options;
        int person; // 0: John, 1: Mary, 2: José, 3: Ludwig, -1 nobody
        int stage;
    } cases[] = {
        {"John /Smith/", CIndNamesSet::kLookupNames, 0, 2},
        {"john smith", CIndNamesSet::kLookupNames, 0, 2},
        {"JOHN SMITH", CIndNamesSet::kLookupNames, 0, 2},
        {"Smith, John", CIndNamesSet::kLookupNames, 0, 2},
        {"/Smith/", CIndNamesSet::kLookupNames, 0, 5},
        {"Jo", CIndNamesSet::kLookupNames, 1, 5}, // the surname Jones before the given name John
        {"Polly Jones", CIndNamesSet::kLookupNames, 1, 4},
        {"Ludwig van Beethoven", CIndNamesSet::kLookupNames, 3, 3},
        {"José Núñez", CIndNamesSet::kLookupNames, 2, 2},
        {"Jose Nunez", CIndNamesSet::kLookupNames, -1, 0},
        {"Jose Nunez", CIndNamesSet::kLookupNames | CIndNamesSet::kLookupSearchForms, 2, 2},
        {"JOSÉ NÚÑEZ", CIndNamesSet::kLookupNames | CIndNamesSet::kLookupSearchForms, 2, 2},
        {"Jon /Smyth/", CIndNamesSet::kLookupPhonetic, 0, 7},
        {"Jon Smyth", CIndNamesSet::kLookupNames, -1, 0},
    };
    const int people[] = {john, mary, jose, ludwig};
    CIndNamesSet names(db);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const int found = names.LookupName(QString::fromUtf8(c.typed), 0, 0, 0, c.options, 0);
        if (c.person < 0) {
            EXPECT_EQ(found, 0);
            continue;
        }
        ASSERT_NE(found, 0);
        EXPECT_EQ(personOfName(found), people[c.person]);
        EXPECT_EQ(CIndNamesSet::GetLookupStage(), c.stage);
    }
}

TEST_F(NameLookupTest, PhoneticLookupReadsEverySurnameRunThatBeginsWithTheKey)
{
    // Several phonetic surnames begin with the key of "Sm"; in each run the
    // Johns lie between other given names. The lookup and its continuation
    // must find exactly the rows a plain scan of the two key columns finds.
    for (const char* name : {"Anna /Smolen/", "John /Smolen/", "Zacharias /Smolen/", "Adam /Smart/", "John /Smart/",
             "Johnny /Smart/", "Yvonne /Smart/", "Abel /Smyth/", "Zoe /Smyth/", "John /Small/", "John /Brown/"})
        addPerson(QString::fromLatin1(name));
    const QList<QVariantList> scanned = db->Query(QStringLiteral(
        "SELECT [ID] FROM [Individual Names] WHERE rtrim([Phonetic Surname]) LIKE rtrim(?1) || '%' "
        "AND [Phonetic Name] LIKE rtrim(?2) || '%' ORDER BY [ID]"),
        {PhoneticKey(u"Sm"), PhoneticKey(u"John")});
    QList<int> expected;
    for (const QVariantList& row : scanned)
        expected << row.at(0).toInt();
    ASSERT_GE(expected.size(), 4); // John Smith, Smolen, Smart and Small, Johnny Smart ...

    CIndNamesSet names(db);
    QList<int> found;
    for (int id = names.LookupName(QStringLiteral("John /Sm/"), 0, 0, 0, CIndNamesSet::kLookupPhonetic, 0); id != 0;
         id = names.LookupNext()) {
        if (CIndNamesSet::GetLookupStage() != 7)
            break;
        found << id;
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
}

TEST_F(NameLookupTest, ExcludedPeopleAreNeverReturnedAndEmptySurnamesMatchOnly)
{
    CIndNamesSet names(db);
    EXPECT_EQ(names.LookupName(QStringLiteral("John Smith"), john, 0, 0, CIndNamesSet::kLookupNames, 0), 0);
    EXPECT_TRUE(CIndNamesSet::WasExcludedSeen());
    const int nameless = addPerson(QStringLiteral("Jack //"));
    EXPECT_EQ(personOfName(names.LookupName(QStringLiteral("Jack //"), 0, 0, 0, CIndNamesSet::kLookupNames, 0)),
        nameless);
}

TEST_F(NameLookupTest, LookupNextContinuesTheSameLookup)
{
    const int john2 = addPerson(QStringLiteral("John /Smith/"));
    CIndNamesSet names(db);
    QList<int> found;
    for (int id = names.LookupName(QStringLiteral("John Smith"), 0, 0, 0, CIndNamesSet::kLookupNames, 0); id != 0;
         id = names.LookupNext())
        found << personOfName(id);
    EXPECT_TRUE(found.contains(john));
    EXPECT_TRUE(found.contains(john2));
}

TEST_F(NameLookupTest, FindByFullNameMatchesNamesThePersonHas)
{
    addName(john, QStringLiteral("Jack //"), kAlias);
    CIndNamesSet names(db);
    names.Open();
    EXPECT_NE(names.FindByFullName(QStringLiteral("John (Jack) /Smith/"), 0, john, 0), 0);
    EXPECT_NE(names.FindByFullName(QStringLiteral("John Smith"), 0, john, 0), 0);
    EXPECT_EQ(names.FindByFullName(QStringLiteral("John (Bill) /Smith/"), 0, john, 0), 0);
    EXPECT_EQ(names.FindByFullName(QStringLiteral("John /Smith/"), kAlias, john, 0), 0);
}

TEST_F(NameLookupTest, TheTypedLookupOfPeopleReportsAmbiguity)
{
    CIndividualsSet people(db);
    people.Open();
    EXPECT_EQ(people.FindByTypedText(QStringLiteral("john /smith/"), false, true, false), john);
    EXPECT_EQ(people.FindByTypedText(QStringLiteral("Mary \"Polly\" /Jones/"), false, true, false), mary);
    EXPECT_EQ(people.FindByTypedText(QStringLiteral("Jos"), true, false, false), jose);
    const int john2 = addPerson(QStringLiteral("John /Smith/"));
    EXPECT_EQ(people.FindByTypedText(QStringLiteral("John /Smith/"), false, true, false), -1);
    EXPECT_EQ(people.GetFirstTypedMatch(), john); // the first of the two
    EXPECT_NE(john2, john);
    EXPECT_EQ(people.FindByTypedText(QStringLiteral("JOSE /NUNEZ/"), false, true, true), jose); // search forms
    EXPECT_EQ(people.FindByTypedText(QStringLiteral("JOSE /NUNEZ/"), false, true, false), 0);
}

TEST_F(NameLookupTest, FindIndividualResolvesNumbersNamesAndAmbiguity)
{
    CIndNamesSet names(db);
    CIndividualsSet people(db);
    people.Open();
    // A number, a negative number, an unknown number.
    EXPECT_EQ(names.FindIndividual(QString::number(mary), 0, 0, 0, QString(), &people, QString(), 0), mary);
    EXPECT_EQ(names.FindIndividual(QString::number(-mary), 0, 0, 0, QString(), &people, QString(), 0), mary);
    EXPECT_EQ(names.FindIndividual(QStringLiteral("999"), 0, 0, 0, QString(), &people, QString(), 0), 0);
    ASSERT_FALSE(messages().Messages().isEmpty());
    EXPECT_TRUE(messages().Messages().last().text.contains(QStringLiteral("999")));
    // A full name, an alternate name through the name rows.
    EXPECT_EQ(names.FindIndividual(QStringLiteral("Mary Jones"), 0, 0, 0, QString(), &people, QString(), 0), mary);
    EXPECT_EQ(names.FindIndividual(QStringLiteral("Polly Jones"), 0, 0, 0, QString(), &people, QString(), 0), mary);
    EXPECT_EQ(picker->m_Calls, 0);
    // Two people of the same name: the picker, with the first preselected.
    const int john2 = addPerson(QStringLiteral("John /Smith/"));
    picker->m_Answer = [john2](const IndividualPickRequest&) { return john2; };
    EXPECT_EQ(names.FindIndividual(QStringLiteral("John /Smith/"), 0, 0, 0, QString(), &people, QString(), 0), john2);
    EXPECT_EQ(picker->m_Calls, 1);
    EXPECT_EQ(picker->m_LastRequest.preselected, john);
    // Cancelling the picker gives -1.
    picker->m_Answer = {};
    EXPECT_EQ(names.FindIndividual(QStringLiteral("John /Smith/"), 0, 0, 0, QString(), &people, QString(), 0), -1);
}

TEST_F(NameLookupTest, AlternateNamesOfTwoPeopleOpenThePickerOnTheFirst)
{
    const int bill = addPerson(QStringLiteral("William /Brown/"));
    const int will = addPerson(QStringLiteral("Wilhelm /Braun/"));
    addName(bill, QStringLiteral("Billy /Kidd/"), kAlias);
    addName(will, QStringLiteral("Billy /Kidd/"), kAlias);
    CIndNamesSet names(db);
    CIndividualsSet people(db);
    people.Open();
    EXPECT_EQ(names.FindIndividual(QStringLiteral("Billy Kidd"), 0, 0, 0, QString(), &people, QString(), 0), -1);
    EXPECT_EQ(picker->m_LastRequest.preselected, bill);
}

TEST_F(NameLookupTest, AnUnknownNameAddsAPersonAfterTheQuestion)
{
    CIndNamesSet names(db);
    CIndividualsSet people(db);
    people.Open();
    prefs.ConfirmNewInds = 1;
    messages().Script(IDCANCEL);
    EXPECT_EQ(names.FindIndividual(QStringLiteral("Anna Berg"), 0, 0, 0, QStringLiteral("Mother"), &people,
                  QStringLiteral("F"), 0),
        -1);
    messages().Script(IDYES);
    const int anna = names.FindIndividual(
        QStringLiteral("Anna Berg"), 0, 0, 0, QStringLiteral("Mother"), &people, QStringLiteral("F"), 0);
    ASSERT_GT(anna, 0);
    EXPECT_EQ(personName(anna), QStringLiteral("Anna /Berg/"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Sex] FROM [Individuals] WHERE [ID] = ?"), {anna}).toString(),
        QStringLiteral("F"));
    // Bracketed text: a name of the reference type.
    prefs.ConfirmNewInds = 0;
    const int ref = names.FindIndividual(QStringLiteral("[R-17]"), 0, 0, 0, QString(), &people, QString(), 0);
    ASSERT_GT(ref, 0);
    EXPECT_EQ(value(QStringLiteral("SELECT [Type] FROM [Individual Names] WHERE [Ind ID] = ?"), {ref}).toInt(), kRefn);
    // Never add: the picker (cancelled by the headless answer).
    EXPECT_EQ(names.FindIndividual(QStringLiteral("Nobody Here"), 0, 0, 0, QString(), &people, QString(),
                  CIndNamesSet::kFindNeverAdd | CIndNamesSet::kFindNoPickerIfNone),
        0);
}

} // namespace
