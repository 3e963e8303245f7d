// Resolving typed names: the individuals' typed lookup, the name cascade and
// the resolution of a typed text to a person with its picker and question.
#include "PeopleFixture.h"

#include "foundation/Phonetic.h"
#include "model/FamilySchema.h"
#include "model/ScriptedIndividualPicker.h"
#include "platform/MessageBoxes.h"
#include "platform/db/Collation.h"

#include <QHash>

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

// Where the set stands after a look-up: on the match; after one match
// with the ambiguity checked, on it; after none, where the last walk of
// the names ended (the first name from the typed text on, or the name
// after the run of the typed first word).
TEST_F(NameLookupTest, TheTypedLookupLeavesTheSetOnTheMatchOrWhereItsWalkEnded)
{
    CIndividualsSet people(db);
    people.Open();
    struct Case
    {
        const char* typed;
        bool prefix;
        bool checkAmbiguity;
        int result; // 0: John, 1: Mary, 2: José, 3: Ludwig, -1 nobody, -2 ambiguous
        int at;     // where the set stands, the same way
    } cases[] = {
        {"Mary Jones", true, true, 1, 1},
        {"Karl", true, false, -1, 3},
        {"Mary Jones", true, false, 1, 1},
        {"John Smith", true, true, 0, 0},
        {"Mary Jones", true, false, 1, 1},
        {"Jos", false, false, -1, 2},
        {"Mary", true, true, 1, 1},
        {"Zed", true, false, -1, -1},
    };
    const int ids[] = {john, mary, jose, ludwig};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const int found = people.FindByTypedText(QString::fromUtf8(c.typed), c.prefix, c.checkAmbiguity, false);
        EXPECT_EQ(found, c.result >= 0 ? ids[c.result] : 0);
        if (c.at >= 0) {
            ASSERT_FALSE(people.IsEOF());
            EXPECT_EQ(people.m_ID, ids[c.at]);
        } else {
            EXPECT_TRUE(people.IsEOF());
        }
    }
}

// Every person a typed look-up gives, stage after stage (FindNextTyped).
QList<int> TypedRows(CIndividualsSet& people, const QString& typed, bool prefix, bool searchForms)
{
    QList<int> rows;
    for (int id = people.FindByTypedText(typed, prefix, false, searchForms); id > 0 && rows.size() < 100;
         id = people.FindNextTyped())
        rows << id;
    return rows;
}

// What the look-up of people must give, worked out without it: for each
// stage, every name of the range that begins with the stage's key (in the
// name index's order) whose form reads as typed: the whole text, or its
// first word and then the rest of it after a blank.
QList<int> ExpectedTypedRows(DbDatabase& db, const QString& typed, bool prefix, bool searchForms)
{
    const QString text = typed.trimmed().toUpper();
    QString folded;
    RemoveCombiningMarks(text, folded);
    folded = folded.toUpper();
    QList<int> rows;
    for (int stage = 1; stage <= 4; ++stage) {
        const bool searchStage = stage == 2 || stage == 4;
        if (searchStage && !searchForms)
            continue;
        const QString& t = searchStage ? folded : text;
        if (stage >= 3 && t.contains(QLatin1Char('/')))
            continue;
        const QString key = stage >= 3 ? t.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') : t;
        const QString column = searchStage ? QStringLiteral("[Search Name]") : QStringLiteral("[Name]");
        for (const QVariantList& row :
            db.Query(QStringLiteral("SELECT rowid, %1 FROM [Individuals] WHERE %1 >= ?1 AND %1 < ?2 ORDER BY %1, rowid")
                         .arg(column),
                {key, TextPrefixEnd(key)})) {
            QString form = row.at(1).toString().toUpper();
            if (stage >= 3)
                form.remove(QLatin1Char('/'));
            bool reads = form.startsWith(key);
            if (reads && stage >= 3 && t.size() > key.size())
                reads = form.indexOf(t.mid(t.indexOf(QLatin1Char(' '))), form.indexOf(QLatin1Char(' '))) >= 0;
            if (reads && (prefix || form == t))
                rows << row.at(0).toInt();
        }
    }
    return rows.mid(0, 100); // as many as TypedRows reads
}

TEST_F(NameLookupTest, TheTypedLookupOfPeopleReadsTheNameWordsAsTheWalkReadsTheNames)
{
    // Many "John ..." names, so that the run of the first word is long, and
    // among them the names the look-up must tell apart: the rest of the text
    // after the first, a middle or the last word, with and without marks, in
    // other letter case, with accents, with letters of the highest weights
    // after it, and an accented variant of the first word inside the run.
    for (int i = 0; i < 40; ++i)
        addPerson(QStringLiteral("John Filler%1 /Other/").arg(i));
    QHash<QString, int> person;
    for (const char* name : {"John /Smith/", "John William /Smith/", "john /smithson/", "John /Smith/ Jr",
             "J\xc3\xb6hn /Smith/", "John /Sm\xc3\xafth/", "John Smith\xe4\xb8\xad /Lee/", "John Smith\xf0\x9f\x98\x80 /Lee/",
             "John /Smith\xef\xbf\xbf/", "Johnny /Smith/", "John /Jones/", "Mary John /Smith/", "John Ann /Smith/",
             "John Paul /O'Brien/", "John  /Smith/", "John /Stra\xc3\x9f""e/", "JOHN /SMITH/", "John Paul  /Jones/",
             "John Mary Ann /Smith/", "John Ann Mary /Smithers/",
             // Three of its words begin with "Smith": the person is read once.
             "John Smith Smithson /Smith/"})
        person.insert(QString::fromUtf8(name), addPerson(QString::fromUtf8(name)));
    ASSERT_TRUE(CFamilySchema::HasNameWords(*db));
    struct Case
    {
        const char* typed;
        bool prefix;
        bool searchForms;
    } cases[] = {
        {"John Smith", true, false},
        {"John Smith", false, false},
        {"john smith", true, true},
        {"John Sm", true, false},
        {"John Smith Jr", true, false},
        {"John William Smith", false, false},
        {"JOHN SMITH", true, true},
        {"John Smïth", true, false},
        {"JOHN SMITH", false, true},
        {"Jöhn Smith", true, true},
        {"John Strasse", true, true},
        {"John Straß", true, false},
        {"John Paul O'B", true, false},
        {"John  Smith", true, false},
        {"John Ann", true, false},
        {"John", true, false},
        {"John /Smith/", false, false},
        {"Mary John", true, false},
        {"John Nobody", true, true},
        // Words that one blank parts are read together, others alone.
        {"John Paul  Jones", true, false},
        {"John Paul Jones", true, false},
        {"John Paul  J", true, false},
        {"John Mary Ann Smith", false, false},
        {"John Mary Ann Sm", true, false},
        {"John Ann Smith", true, false},
        {"John Mary Smith", true, false},
        {"John Ann Mary", true, true},
        {"John Mary  Ann", true, false},
    };
    CIndividualsSet people(db);
    people.Open();
    QList<QList<int>> byWords;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        byWords << TypedRows(people, typed, c.prefix, c.searchForms);
        EXPECT_EQ(byWords.last(), ExpectedTypedRows(*db, typed, c.prefix, c.searchForms));
    }
    // "John Smith" goes on after the first word anywhere, and only there.
    for (const char* name : {"John William /Smith/", "john /smithson/", "John  /Smith/", "John Ann /Smith/"})
        EXPECT_TRUE(byWords.at(0).contains(person.value(QString::fromUtf8(name)))) << name;
    for (const char* name : {"Johnny /Smith/", "Mary John /Smith/", "J\xc3\xb6hn /Smith/", "John /Sm\xc3\xafth/"})
        EXPECT_FALSE(byWords.at(0).contains(person.value(QString::fromUtf8(name)))) << name;
    EXPECT_EQ(byWords.at(1), (QList<int>{john, person.value(QStringLiteral("John /Smith/")),
                                 person.value(QStringLiteral("JOHN /SMITH/"))}));
    // Two blanks part the words only where the name parts them too; words
    // typed together are found only together, in their order.
    auto found = [&](int typedCase) {
        QList<int> ids = byWords.at(typedCase);
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        return ids;
    };
    const int paulJones = person.value(QStringLiteral("John Paul  /Jones/"));
    const int maryAnn = person.value(QStringLiteral("John Mary Ann /Smith/"));
    const int annMary = person.value(QStringLiteral("John Ann Mary /Smithers/"));
    EXPECT_EQ(found(19), QList<int>{paulJones});
    EXPECT_EQ(found(20), QList<int>());
    EXPECT_EQ(found(21), QList<int>{paulJones});
    EXPECT_EQ(found(22), QList<int>{maryAnn});
    EXPECT_EQ(found(23), QList<int>{maryAnn});
    EXPECT_EQ(found(24), (QList<int>{person.value(QStringLiteral("John Ann /Smith/")), maryAnn}));
    EXPECT_EQ(found(25), QList<int>{annMary});
    EXPECT_EQ(found(26), QList<int>{annMary});
    EXPECT_EQ(found(27), QList<int>());
    // Without the words (a file of an earlier version opened for reading)
    // the walk of the names gives the same people in the same order.
    db->Execute(QStringLiteral("DROP TABLE [Individual Name Words]"));
    ASSERT_FALSE(CFamilySchema::HasNameWords(*db));
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].typed);
        EXPECT_EQ(TypedRows(people, QString::fromUtf8(cases[i].typed), cases[i].prefix, cases[i].searchForms),
            byWords.at(i));
    }
}

TEST_F(NameLookupTest, TheTypedLookupFindsNamesWhoseFirstWordIsTypedInAnyOfItsForms)
{
    // The words are read only for the first words stored with the letters
    // of the typed one; the names below hold its forms a capital letter
    // reaches (ß, long s, dotless i, final sigma), its accented forms (the
    // look-up must pass over them) and longer words that begin with it.
    QHash<QString, int> p;
    for (const char* name : {"Hans Peter /Meier/", "Stra\xc3\x9f""e Hans /Meier/", "STRASSE /Hansen/", "Strasze Hans /Meier/",
             "\xc5\xbftefan Karl /Koch/", "Stefan Karl /Koch/", "D\xc4\xb1lan /Kaya/", "Dilan /Kaya/",
             "Ana Maria /Silva/", "\xc3\x81na Maria /Silva/", "ANA /Silvana/", "Anabel Maria /Silva/",
             "Mary Ana /Silva/", "\xcf\x83\xce\xbf\xcf\x86\xce\xbf\xcf\x82 /Papas/", "Hans  Peter /Meier/"})
        p.insert(QString::fromUtf8(name), addPerson(QString::fromUtf8(name)));
    // People whose search form gives no words (none stored, as a file of
    // another program may hold): only their names' words, under first words
    // in the forms the names have, find them.
    for (const char* name : {"Stra\xc3\x9f""e Anna /Vogt/", "\xc5\xbftefan Paul /Roth/", "D\xc4\xb1lan Deniz /Kaya/"}) {
        const int id = addPerson(QString::fromUtf8(name));
        db->Execute(QStringLiteral("UPDATE [Individuals] SET [Search Name] = NULL WHERE [ID] = ?"), {id});
        p.insert(QString::fromUtf8(name), id);
    }
    ASSERT_TRUE(CFamilySchema::HasNameWords(*db));
    auto ids = [&p](std::initializer_list<const char*> names) {
        QList<int> out;
        for (const char* n : names)
            out << p.value(QString::fromUtf8(n));
        return out;
    };
    struct Case
    {
        const char* typed;
        bool prefix;
        bool searchForms;
        // In the order the look-up gives them, stage after stage: a person
        // can come once from the whole text and again from its words.
        QList<int> expected;
    } cases[] = {
        {"Strasse Hans", true, false, ids({"Stra\xc3\x9f""e Hans /Meier/", "STRASSE /Hansen/", "Stra\xc3\x9f""e Hans /Meier/"})},
        {"strasse hansen", false, false, ids({"STRASSE /Hansen/"})},
        {"Strasse H", true, false, ids({"Stra\xc3\x9f""e Hans /Meier/", "STRASSE /Hansen/", "Stra\xc3\x9f""e Hans /Meier/"})},
        {"Stra\xc3\x9f""e Hans", true, false, ids({"Stra\xc3\x9f""e Hans /Meier/", "STRASSE /Hansen/", "Stra\xc3\x9f""e Hans /Meier/"})},
        {"Stefan Koch", true, false, ids({"Stefan Karl /Koch/", "\xc5\xbftefan Karl /Koch/"})},
        {"Stefan Karl Koch", false, false, ids({"Stefan Karl /Koch/", "\xc5\xbftefan Karl /Koch/"})},
        {"Dilan Kaya", true, false, ids({"Dilan /Kaya/", "D\xc4\xb1lan /Kaya/", "D\xc4\xb1lan Deniz /Kaya/"})},
        {"dilan KAYA", true, true, ids({"Dilan /Kaya/", "D\xc4\xb1lan /Kaya/", "D\xc4\xb1lan Deniz /Kaya/", "D\xc4\xb1lan /Kaya/", "Dilan /Kaya/"})},
        {"Ana Silva", true, false, ids({"ANA /Silvana/", "Ana Maria /Silva/"})},
        {"ana silva", false, false, QList<int>()},
        {"Ana Maria Silva", false, false, ids({"Ana Maria /Silva/"})},
        {"\xc3\x81na Silva", true, false, ids({"\xc3\x81na Maria /Silva/"})},
        {"\xc3\x81na Silva", true, true,
            ids({"\xc3\x81na Maria /Silva/", "ANA /Silvana/", "Ana Maria /Silva/", "\xc3\x81na Maria /Silva/"})},
        {"Ana Maria", true, false, ids({"Ana Maria /Silva/", "Ana Maria /Silva/"})},
        {"Hans Peter", true, false, ids({"Hans Peter /Meier/", "Hans  Peter /Meier/", "Hans Peter /Meier/"})},
        {"Hans  Peter", true, false, ids({"Hans  Peter /Meier/", "Hans  Peter /Meier/"})},
        {"Hans Meier", true, false, ids({"Hans  Peter /Meier/", "Hans Peter /Meier/"})},
        {"\xce\xa3\xce\x9f\xce\xa6\xce\x9f\xce\xa3 Papas", true, false,
            ids({"\xcf\x83\xce\xbf\xcf\x86\xce\xbf\xcf\x82 /Papas/"})},
        {"Strasse Vogt", true, false, ids({"Stra\xc3\x9f""e Anna /Vogt/"})},
        {"STEFAN PAUL", true, false, ids({"\xc5\xbftefan Paul /Roth/", "\xc5\xbftefan Paul /Roth/"})},
        {"Dilan Deniz Kaya", false, false, ids({"D\xc4\xb1lan Deniz /Kaya/"})},
        {"Anab Silva", true, false, QList<int>()},
        {"Nobody Silva", true, false, QList<int>()},
    };
    CIndividualsSet people(db);
    people.Open();
    QList<QList<int>> byWords;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        byWords << TypedRows(people, typed, c.prefix, c.searchForms);
        EXPECT_EQ(byWords.last(), c.expected);
        EXPECT_EQ(byWords.last(), ExpectedTypedRows(*db, typed, c.prefix, c.searchForms));
    }
    // The walk of the names (no words) gives the same people in the same order.
    db->Execute(QStringLiteral("DROP TABLE [Individual Name Words]"));
    ASSERT_FALSE(CFamilySchema::HasNameWords(*db));
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].typed);
        EXPECT_EQ(TypedRows(people, QString::fromUtf8(cases[i].typed), cases[i].prefix, cases[i].searchForms),
            byWords.at(i));
    }
}

// The words as "word|person|first" in the order the query gives.
QStringList NameWordRowsOf(DbDatabase& db, const QString& sql)
{
    QStringList rows;
    for (const QVariantList& row : db.Query(sql))
        rows << row.at(0).toString() + QLatin1Char('|') + row.at(1).toString() + QLatin1Char('|') + row.at(2).toString();
    return rows;
}

// The words as the triggers left them, and as made afresh from the names.
QStringList NameWordRows(DbDatabase& db)
{
    return NameWordRowsOf(db, QStringLiteral("SELECT [Word], [Ind ID], [First] FROM [Individual Name Words] "
                                             "ORDER BY [Ind ID], [Word], [First]"));
}

// The words in the order they were written, the test's own marker person left out.
QStringList NameWordRowsInWrittenOrder(DbDatabase& db)
{
    return NameWordRowsOf(db, QStringLiteral("SELECT [Word], [Ind ID], [First] FROM [Individual Name Words] "
                                             "WHERE [Ind ID] <> 999999 ORDER BY rowid"));
}

QStringList FreshNameWordRows(DbDatabase& db)
{
    db.BeginTrans();
    db.Execute(QStringLiteral("DELETE FROM [Individual Name Words]"));
    db.Execute(CFamilySchema::NameWordsFillSql());
    const QStringList rows = NameWordRows(db);
    db.Rollback();
    return rows;
}

TEST_F(NameLookupTest, TheNameWordsFollowEveryWriteOfThePeople)
{
    const int anna = addPerson(QStringLiteral("Anna Maria /Berg/"));
    CIndividualsSet people(db);
    people.Open();
    // A word once for the name and its search form, which differ in case;
    // a word with the word after it, and the last word alone.
    EXPECT_EQ(NameWordRows(*db).filter(QStringLiteral("|%1").arg(anna)),
        (QStringList{QStringLiteral("Berg|%1|Anna").arg(anna), QStringLiteral("Maria Berg|%1|Anna").arg(anna)}));
    struct Step
    {
        const char* what;
        std::function<void()> write;
        const char* typed;
        QList<int> found;
    };
    const Step steps[] = {
        {"a name recomposed",
            [&] {
                ASSERT_NE(addName(anna, QStringLiteral("Anna /Maria Holm/"), kBirth), 0);
                db->Execute(QStringLiteral("DELETE FROM [Individual Names] WHERE [Name] = 'Anna Maria /Berg/'"));
                recompose(anna);
            },
            "Anna Holm", {anna}},
        {"the old form is gone", [] {}, "Anna Maria Berg", {}},
        {"written by plain SQL",
            [&] {
                db->Execute(QStringLiteral("UPDATE [Individuals] SET [Name] = 'Anna Karin /Lund/', "
                                           "[Search Name] = 'ANNA KARIN LUND' WHERE [ID] = ?"),
                    {anna});
            },
            "Anna Lund", {anna}},
        // Found by the whole text, and again by the words.
        {"another column written", [&] { db->Execute(QStringLiteral("UPDATE [Individuals] SET [Sex] = 'F'")); },
            "Anna Karin", {anna, anna}},
        {"the id changed",
            [&] { db->Execute(QStringLiteral("UPDATE [Individuals] SET [ID] = 900 WHERE [ID] = ?"), {anna}); },
            "Anna Lund", {900}},
        // The words of a name stay where only its first word changes; what
        // they are read under moves with it.
        {"the first word changed",
            [&] {
                db->Execute(QStringLiteral("UPDATE [Individuals] SET [Name] = 'Anne Karin /Lund/', "
                                           "[Search Name] = 'ANNE KARIN LUND' WHERE [ID] = 900"));
            },
            "Anne Lund", {900}},
        {"the old first word is gone", [] {}, "Anna Lund", {}},
        {"the person deleted", [&] { EXPECT_GT(people.DeleteWithLinks(900, 0), 0); }, "Anne Lund", {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.write();
        EXPECT_EQ(TypedRows(people, QString::fromUtf8(step.typed), true, false), step.found);
        EXPECT_EQ(NameWordRows(*db), FreshNameWordRows(*db));
    }
    EXPECT_EQ(NameWordRows(*db).filter(QStringLiteral("|900")), QStringList());
    EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// The words of names that are hard to split: surname marks inside and
// around words, capitals, accented letters, repeated words, runs of blanks.
// The rows are the same whether the save's triggers, the fill of the whole
// table or the put-back after a bulk write made them.
TEST_F(NameLookupTest, TheWordsOfHardNamesAreTheSameHoweverTheyAreMade)
{
    db->Execute(QStringLiteral("DELETE FROM [Individual Names]"));
    db->Execute(QStringLiteral("DELETE FROM [Individuals]"));
    const char* const names[] = {"Anna-Lena van der /Berg/", "JOHN /smith/", "Émile Zoë /Lefèvre/", "Hans Hans /Hans/",
        "Maria  Josefa /de  la Cruz/", "/Solo/ Suffix", "Ørjan /Ås/ Ås", "ß /Straße/"};
    QList<int> people;
    for (const char* name : names)
        people << addPerson(QString::fromUtf8(name));
    QStringList expected;
    // One row per word and first word, with the word after it where one
    // blank parts them ("de  la": two blanks, so "de" stands alone), a row
    // repeated in a name once; the search form
    // adds its words where they differ by more than case.
    const char* const words[][3] = {{"Berg", "0", "Anna-Lena"}, {"der Berg", "0", "Anna-Lena"},
        {"van der", "0", "Anna-Lena"}, {"smith", "1", "JOHN"}, {"LEFEVRE", "2", "EMILE"}, {"Lefèvre", "2", "Émile"},
        {"ZOE LEFEVRE", "2", "EMILE"}, {"Zoë Lefèvre", "2", "Émile"}, {"Hans", "3", "Hans"}, {"Hans Hans", "3", "Hans"},
        {"Cruz", "4", "Maria"}, {"de", "4", "Maria"}, {"Josefa de", "4", "Maria"}, {"la Cruz", "4", "Maria"},
        {"Suffix", "5", "Solo"}, {"AS", "6", "ORJAN"}, {"Ås", "6", "Ørjan"}, {"AS AS", "6", "ORJAN"},
        {"Ås Ås", "6", "Ørjan"}, {"STRASSE", "7", "SS"}, {"Straße", "7", "ß"}};
    for (const auto& [word, person, first] : words)
        expected << QString::fromUtf8(word) + QLatin1Char('|') + QString::number(people.at(atoi(person)))
                + QLatin1Char('|') + QString::fromUtf8(first);
    const QStringList saved = NameWordRows(*db);
    EXPECT_EQ(saved, expected);
    EXPECT_EQ(FreshNameWordRows(*db), saved);
    // A bulk write takes the triggers off and puts the words of the people
    // it wrote back; the others keep theirs.
    db->BeginTrans();
    ASSERT_TRUE(CFamilySchema::TakeOffNameWordsTriggers(*db));
    db->Execute(QStringLiteral("DELETE FROM [Individual Name Words] WHERE [Ind ID] <> ?"), {people.first()});
    CFamilySchema::PutBackNameWords(*db, people.mid(1));
    db->CommitTrans();
    EXPECT_TRUE(CFamilySchema::HasNameWords(*db));
    EXPECT_EQ(NameWordRows(*db), saved);
    // Into an empty table (a new database's) the words of everyone come in
    // the rows and the order a table that held a row already gets; the
    // index by person is made again as it was and holds them all.
    const auto inOrder = [this] { return NameWordRowsInWrittenOrder(*db); };
    const auto personIndex = [this] {
        return value(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Individual Name Words.Person'")).toString();
    };
    const QString indexSql = personIndex();
    ASSERT_FALSE(indexSql.isEmpty());
    const auto putBackAll = [&](bool holdingOne, bool keep) {
        db->BeginTrans();
        ASSERT_TRUE(CFamilySchema::TakeOffNameWordsTriggers(*db));
        db->Execute(QStringLiteral("DELETE FROM [Individual Name Words]"));
        if (holdingOne)
            db->Execute(QStringLiteral("INSERT INTO [Individual Name Words] ([Word], [Ind ID], [First]) "
                                       "VALUES ('Zz', 999999, 'Zz')"));
        CFamilySchema::PutBackNameWords(*db, people);
        if (keep)
            db->CommitTrans();
        else
            db->Rollback();
    };
    putBackAll(true, true);
    const QStringList kept = inOrder();
    putBackAll(false, true);
    EXPECT_EQ(inOrder(), kept);
    EXPECT_EQ(NameWordRows(*db), saved);
    EXPECT_TRUE(CFamilySchema::HasNameWords(*db));
    EXPECT_EQ(personIndex(), indexSql);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Name Words] INDEXED BY "
                                   "[Individual Name Words.Person] WHERE [Ind ID] > 0")).toInt(), saved.size());
    EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // A put-back undone takes back the index's drop with the rest.
    putBackAll(false, false);
    EXPECT_EQ(personIndex(), indexSql);
    EXPECT_TRUE(CFamilySchema::HasNameWords(*db));
    EXPECT_EQ(NameWordRows(*db), saved);
}

// Each person's name and search form as written by plain SQL, the search
// form given apart from the name: its words meet the name's in case,
// accents, first word or not at all. The triggers' rows are the rows a
// put-back makes, into an empty table (its index by person then made
// from the rows) and into one that holds a row, in the same order.
TEST_F(NameLookupTest, PutBackWordsOfNamesAndSearchFormsEqualTheTriggers)
{
    struct Person
    {
        const char* name; // nullptr: no name
        const char* search; // nullptr: no search form
    };
    const Person cases[] = {
        {"Émile /Berg/", "EMILE BERG"}, // the search form's word repeats the name's but for case
        {"Bob /Smith/", "ROBERT SMITH"}, // the same word under another first word stays
        {"Zoë /Lefèvre/", "ZOE LEFEVRE"}, // accents make other words
        {"Hans Hans /Hans/", "HANS HANS HANS"}, // repeats inside a form and across forms
        {"Pieter van der /Berg/", "PIETER VAN DER BERG VAN"}, // particles; one word more at the end
        {"Anna  Maria /Holm/", "ANNA  MARIA  HOLM"}, // runs of blanks part pairs
        {"", "NOBODY SOLO"}, // an empty name: the search form alone
        {nullptr, "ONLY SEARCH FORM"}, // no name at all
        {"Karl /Ohne/", nullptr}, // no search form
        {"", ""}, // nothing to split
        {"Straße /Weg/", "STRASSE WEG WEG"}, // first words equal by their letters only
        {"john /smith/", "JOHN SMITH"}, // the name in capitals: no words of its own
        {"Ola /Nordmann/ Nordmann", "Ola Nordmann"}, // a search form shorter than the name
        {"Jan Piet Piet /Piet/", nullptr}, // a pair repeated inside one form
    };
    db->Execute(QStringLiteral("DELETE FROM [Individual Names]"));
    db->Execute(QStringLiteral("DELETE FROM [Individuals]"));
    QList<int> people;
    for (const Person& c : cases) {
        people << addPerson(QStringLiteral("X"));
        db->Execute(QStringLiteral("UPDATE [Individuals] SET [Name] = ?, [Search Name] = ? WHERE [ID] = ?"),
            {c.name ? QVariant(QString::fromUtf8(c.name)) : QVariant(), c.search ? QVariant(QString::fromUtf8(c.search)) : QVariant(),
                people.last()});
    }
    const QStringList byTriggers = NameWordRows(*db);
    EXPECT_EQ(byTriggers, FreshNameWordRows(*db));
    // How often a row stands: the words a case must give once, and the
    // repeats it must not give at all.
    struct Expected
    {
        const char* word;
        int person;
        const char* first;
        int count;
    };
    const Expected expected[] = {{"Berg", 0, "Émile", 1}, {"BERG", 0, "EMILE", 0}, {"SMITH", 1, "ROBERT", 1},
        {"Smith", 1, "Bob", 1}, {"LEFEVRE", 2, "ZOE", 1}, {"Lefèvre", 2, "Zoë", 1}, {"HANS HANS", 3, "Hans", 0},
        {"Hans Hans", 3, "Hans", 1}, {"Hans", 3, "Hans", 1}, {"BERG VAN", 4, "PIETER", 1}, {"VAN", 4, "PIETER", 1},
        {"van der", 4, "Pieter", 1}, {"MARIA", 5, "ANNA", 1}, {"Maria Holm", 5, "Anna", 1}, {"SOLO", 6, "NOBODY", 1},
        {"SEARCH FORM", 7, "ONLY", 1}, {"FORM", 7, "ONLY", 1}, {"Ohne", 8, "Karl", 1}, {"WEG WEG", 10, "STRASSE", 1},
        {"WEG", 10, "STRASSE", 0}, {"SMITH", 11, "JOHN", 0}, {"smith", 11, "john", 1}, {"Nordmann", 12, "Ola", 1},
        {"Piet Piet", 13, "Jan", 1}, {"Piet", 13, "Jan", 1}};
    for (const Expected& e : expected) {
        const QString row = QString::fromUtf8(e.word) + QLatin1Char('|') + QString::number(people.at(e.person))
            + QLatin1Char('|') + QString::fromUtf8(e.first);
        EXPECT_EQ(byTriggers.count(row), e.count) << qPrintable(row);
    }
    EXPECT_TRUE(byTriggers.filter(QStringLiteral("|%1|").arg(people.at(9))).isEmpty());
    const auto inOrder = [this] { return NameWordRowsInWrittenOrder(*db); };
    const auto nameWordsSchema = [this] {
        QStringList rows;
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT name, sql FROM sqlite_master "
                                                                "WHERE tbl_name = 'Individual Name Words' ORDER BY name")))
            rows << row.at(0).toString() + QLatin1Char('|') + row.at(1).toString();
        return rows;
    };
    const QStringList schema = nameWordsSchema();
    ASSERT_EQ(schema.size(), 3);
    QList<QStringList> orders;
    for (const bool holdingOne : {true, false}) {
        SCOPED_TRACE(holdingOne ? "into a table holding a row" : "into an empty table");
        db->BeginTrans();
        ASSERT_TRUE(CFamilySchema::TakeOffNameWordsTriggers(*db));
        db->Execute(QStringLiteral("DELETE FROM [Individual Name Words]"));
        if (holdingOne)
            db->Execute(QStringLiteral("INSERT INTO [Individual Name Words] ([Word], [Ind ID], [First]) "
                                       "VALUES ('Zz', 999999, 'Zz')"));
        ASSERT_NO_THROW(CFamilySchema::PutBackNameWords(*db, people));
        db->CommitTrans();
        EXPECT_TRUE(CFamilySchema::HasNameWords(*db));
        EXPECT_EQ(NameWordRows(*db).filter(QStringLiteral("|999999|")).size(), holdingOne ? 1 : 0);
        db->Execute(QStringLiteral("DELETE FROM [Individual Name Words] WHERE [Ind ID] = 999999"));
        EXPECT_EQ(NameWordRows(*db), byTriggers);
        orders << inOrder();
        EXPECT_EQ(nameWordsSchema(), schema);
        // Both indexes hold every row.
        for (const char* read : {"INDEXED BY [Individual Name Words.First Word] WHERE [First] >= ''",
                 "INDEXED BY [Individual Name Words.Person] WHERE [Ind ID] > 0"})
            EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Name Words] %1").arg(QLatin1String(read)))
                          .toInt(),
                byTriggers.size())
                << read;
        EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
    EXPECT_EQ(orders.at(0), orders.at(1));
}

// The words are written a batch at a time: whatever the number of rows
// (around a batch's size) and however the ids are given (in order, in
// reverse, with a gap, repeated, a part of the people), the put-back
// writes the rows the triggers wrote, in their order, with rowids from 1
// into an empty table, and leaves the words of people it was not given.
TEST_F(NameLookupTest, PutBackWritesTheTriggersRowsInOrderHoweverManyAndHoweverTheIdsCome)
{
    const auto rowsInOrder = [this](const QString& where) {
        QStringList rows;
        for (const QVariantList& row : db->Query(
                 QStringLiteral("SELECT [Word], [Ind ID], [First] FROM [Individual Name Words] %1 ORDER BY rowid").arg(where)))
            rows << row.at(0).toString() + QLatin1Char('|') + row.at(1).toString() + QLatin1Char('|') + row.at(2).toString();
        return rows;
    };
    struct Ids
    {
        const char* what;
        std::function<QList<int>(const QList<int>&)> choose;
    };
    const Ids choices[] = {
        {"in order", [](const QList<int>& all) { return all; }},
        {"in reverse", [](const QList<int>& all) { return QList<int>(all.crbegin(), all.crend()); }},
        {"one repeated", [](const QList<int>& all) { return all + QList<int>{all.first()}; }},
        {"all but the second", [](const QList<int>& all) {
             QList<int> some = all;
             if (some.size() > 1)
                 some.remove(1);
             return some;
         }},
        {"the first alone", [](const QList<int>& all) { return QList<int>{all.first()}; }},
        // As many ids as the range from the first to the last holds.
        {"the first twice, the second left out", [](const QList<int>& all) {
             QList<int> some = all;
             if (some.size() > 2)
                 some[1] = some.first();
             return some;
         }},
    };
    for (const int count : {1, 2, 63, 64, 65, 128, 129, 200}) {
        db->Execute(QStringLiteral("DELETE FROM [Individual Names]"));
        db->Execute(QStringLiteral("DELETE FROM [Individuals]"));
        QList<int> all;
        for (int i = 1; i <= count; ++i) {
            // Two words for every third person, one for the others.
            db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (?, ?)"),
                {1000 + i, i % 3 == 0 ? QStringLiteral("Given%1 Middle /Last%1/").arg(i) : QStringLiteral("Given%1 /Last%1/").arg(i)});
            all << 1000 + i;
        }
        const QStringList byTriggers = rowsInOrder(QString());
        ASSERT_EQ(byTriggers.size(), count + count / 3);
        for (const Ids& ids : choices) {
            SCOPED_TRACE(QStringLiteral("%1 people, ids %2").arg(count).arg(QLatin1String(ids.what)).toStdString());
            const QList<int> chosen = ids.choose(all);
            for (const bool holdingOthers : {false, true}) {
                SCOPED_TRACE(holdingOthers ? "beside the others' words" : "into an empty table");
                db->BeginTrans();
                ASSERT_TRUE(CFamilySchema::TakeOffNameWordsTriggers(*db));
                // Beside the others, the chosen people still hold their
                // words: the put-back takes them away and writes them
                // again, after the others' kept ones.
                if (!holdingOthers)
                    db->Execute(QStringLiteral("DELETE FROM [Individual Name Words]"));
                ASSERT_NO_THROW(CFamilySchema::PutBackNameWords(*db, chosen));
                QStringList expected;
                for (const bool chosenOnes : {false, true}) {
                    for (const QString& row : byTriggers) {
                        if (chosen.contains(row.section(QLatin1Char('|'), 1, 1).toInt()) == chosenOnes
                            && (chosenOnes || holdingOthers))
                            expected << row;
                    }
                }
                EXPECT_EQ(rowsInOrder(QString()), expected);
                if (!holdingOthers) {
                    EXPECT_EQ(value(QStringLiteral("SELECT max(rowid) FROM [Individual Name Words]")).toInt(),
                        expected.size());
                }
                EXPECT_TRUE(CFamilySchema::HasNameWords(*db));
                db->Rollback();
                EXPECT_EQ(rowsInOrder(QString()), byTriggers);
            }
        }
    }
    EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// One set of people keeps reading the name words while the file holds them
// as defined, and walks the names as soon as it does not, without being
// told: whatever changes the schema, this set or another writer.
TEST_F(NameLookupTest, TheTypedLookupFollowsTheNameWordsComingAndGoing)
{
    CIndividualsSet people(db);
    people.Open();
    const QString typed = QStringLiteral("Ludwig Beethoven");
    const QString dropRows = QStringLiteral("DELETE FROM [Individual Name Words] WHERE [Ind ID] = %1").arg(ludwig);
    struct Step
    {
        const char* what;
        QString sql; // "" for the open's check
        QList<int> found;
    } steps[] = {
        {"as made", QString(), {ludwig}},
        // Rows gone without a change to the schema: the words are read, and
        // lack the person.
        {"the person's words gone", dropRows, {}},
        {"a trigger dropped", QStringLiteral("DROP TRIGGER [Individual Name Words.Delete]"), {ludwig}},
        {"made again", QString(), {ludwig}},
        {"the person's words gone again", dropRows, {}},
        {"the table dropped", QStringLiteral("DROP TABLE [Individual Name Words]"), {ludwig}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.sql.isEmpty())
            CFamilySchema::EnsureLookupIndexes(*db);
        else
            db->Execute(step.sql);
        EXPECT_EQ(TypedRows(people, typed, true, false), step.found);
        EXPECT_EQ(TypedRows(people, QStringLiteral("Mary Jones"), true, false), QList<int>{mary});
        EXPECT_EQ(TypedRows(people, QStringLiteral("Mary Smith"), true, false), QList<int>());
        EXPECT_EQ(TypedRows(people, QStringLiteral("John Smith"), true, false), QList<int>{john});
    }
    // A change of the schema rolled back leaves the words as they were,
    // and read.
    CFamilySchema::EnsureLookupIndexes(*db);
    db->Execute(dropRows);
    db->BeginTrans();
    db->Execute(QStringLiteral("DROP TRIGGER [Individual Name Words.Delete]"));
    EXPECT_EQ(TypedRows(people, typed, true, false), QList<int>{ludwig});
    db->Rollback();
    EXPECT_EQ(TypedRows(people, typed, true, false), QList<int>());
}

// A search form that differs from the name by more than letter case gives
// its own words, and a write of the search form alone renews them.
TEST_F(NameLookupTest, TheSearchFormWrittenAloneGivesItsWords)
{
    const int anna = addPerson(QStringLiteral("Anna Karin /Lund/"));
    CIndividualsSet people(db);
    people.Open();
    EXPECT_EQ(TypedRows(people, QStringLiteral("Anna Holm"), true, true), QList<int>());
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [Search Name] = 'ANNA KARIN HOLM' WHERE [ID] = ?"), {anna});
    EXPECT_EQ(NameWordRows(*db).filter(QStringLiteral("|%1").arg(anna)),
        (QStringList{QStringLiteral("HOLM|%1|ANNA").arg(anna), QStringLiteral("KARIN HOLM|%1|ANNA").arg(anna),
            QStringLiteral("Karin Lund|%1|Anna").arg(anna), QStringLiteral("Lund|%1|Anna").arg(anna)}));
    EXPECT_EQ(NameWordRows(*db), FreshNameWordRows(*db));
    EXPECT_EQ(TypedRows(people, QStringLiteral("Anna Holm"), true, true), QList<int>{anna});
    EXPECT_EQ(TypedRows(people, QStringLiteral("Anna Holm"), true, false), QList<int>());
}

TEST_F(NameLookupTest, TheNameWordsAreMadeWhereAnyPartOfThemLacksOrDiffers)
{
    const QStringList rows = NameWordRows(*db);
    ASSERT_FALSE(rows.isEmpty());
    struct Case
    {
        const char* what;
        const char* damage; // statements between '|'
    } cases[] = {
        {"the table dropped", "DROP TABLE [Individual Name Words]"},
        {"a trigger dropped", "DROP TRIGGER [Individual Name Words.Update]"},
        {"the index dropped", "DROP INDEX [Individual Name Words.Person]"},
        {"a trigger of another body",
            "DROP TRIGGER [Individual Name Words.Delete]|CREATE TRIGGER [Individual Name Words.Delete] "
            "AFTER DELETE ON [Individuals] BEGIN SELECT 1; END"},
        {"rows lost with a trigger", "DROP TRIGGER [Individual Name Words.Insert]|DELETE FROM [Individual Name Words]"},
        // A file of the words' earlier form: single words, the first word
        // compared as text.
        {"the table of the earlier form",
            "DROP TABLE [Individual Name Words]|CREATE TABLE [Individual Name Words] ([Word] TEXT COLLATE TMRTEXT NOT NULL, "
            "[Ind ID] INTEGER NOT NULL, [First] TEXT COLLATE TMRTEXT NOT NULL DEFAULT '')|CREATE UNIQUE INDEX "
            "[Individual Name Words.First Word] ON [Individual Name Words] ([First], [Word], [Ind ID])|CREATE INDEX "
            "[Individual Name Words.Person] ON [Individual Name Words] ([Ind ID], [Word])|INSERT INTO "
            "[Individual Name Words] ([Word], [Ind ID], [First]) SELECT 'Beethoven', [ID], 'Ludwig' FROM [Individuals]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& sql : QString::fromLatin1(c.damage).split(QLatin1Char('|')))
            db->Execute(sql);
        EXPECT_FALSE(CFamilySchema::HasNameWords(*db));
        EXPECT_EQ(CFamilySchema::EnsureLookupIndexes(*db), 1);
        EXPECT_TRUE(CFamilySchema::HasNameWords(*db));
        EXPECT_EQ(NameWordRows(*db), rows);
        EXPECT_EQ(CFamilySchema::EnsureLookupIndexes(*db), 0);
        CIndividualsSet people(db);
        EXPECT_EQ(TypedRows(people, QStringLiteral("Ludwig Beethoven"), true, false), QList<int>{ludwig});
        EXPECT_EQ(TypedRows(people, QStringLiteral("Ludwig van Beethoven"), true, false), QList<int>{ludwig});
    }
    // Its triggers are the definition's own; one of the same name and
    // another body is not.
    const QString insert = QStringLiteral("Individual Name Words.Insert");
    const QString sql = value(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {insert}).toString();
    EXPECT_TRUE(CFamilySchema::IsNameWordsTrigger(insert, sql));
    EXPECT_FALSE(CFamilySchema::IsNameWordsTrigger(insert, sql + QLatin1Char(' ')));
    EXPECT_FALSE(CFamilySchema::IsNameWordsTrigger(QStringLiteral("Mine"), sql));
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

TEST_F(NameLookupTest, FindIndividualWithoutACallersPeopleSeesEveryChangeBetweenCalls)
{
    // The names set keeps the people it reads between calls: each call
    // still sees the people as they are now.
    CIndNamesSet names(db);
    EXPECT_EQ(names.FindIndividual(QString::number(mary), 0, 0, 0, QString(), nullptr, QString(), 0), mary);
    EXPECT_EQ(names.FindIndividual(QStringLiteral("Mary Jones"), 0, 0, 0, QString(), nullptr, QString(), 0), mary);
    // A person added through the recordsets, and one written by a statement.
    const int greta = addPerson(QStringLiteral("Greta /Lund/"), QStringLiteral("F"));
    EXPECT_EQ(names.FindIndividual(QString::number(greta), 0, 0, 0, QString(), nullptr, QString(), 0), greta);
    EXPECT_EQ(names.FindIndividual(QStringLiteral("Greta Lund"), 0, 0, 0, QString(), nullptr, QString(), 0), greta);
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex]) VALUES (500, 'Olaf /Berg/', 'Berg', 'M')"));
    EXPECT_EQ(names.FindIndividual(QStringLiteral("500"), 0, 0, 0, QString(), nullptr, QString(), 0), 500);
    // A person gone is no longer found by number.
    db->Execute(QStringLiteral("DELETE FROM [Individuals] WHERE [ID] = ?"), {greta});
    EXPECT_EQ(names.FindIndividual(QString::number(greta), 0, 0, 0, QString(), nullptr, QString(), 0), 0);
    EXPECT_EQ(names.FindIndividual(QString::number(mary), 0, 0, 0, QString(), nullptr, QString(), 0), mary);
    EXPECT_EQ(picker->m_Calls, 0);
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

// The rows a lookup and its continuation give, with the stage of each.
QList<QPair<int, int>> LookupRows(CIndNamesSet& names, const QString& typed, int options)
{
    QList<QPair<int, int>> rows;
    for (int id = names.LookupName(typed, 0, 0, 0, options, 0); id != 0; id = names.LookupNext())
        rows.append({id, CIndNamesSet::GetLookupStage()});
    return rows;
}

void DropUnmarkedNameIndex(DbDatabase& db)
{
    db.Execute(QStringLiteral("DROP INDEX [Individual Names.Unmarked Name]"));
}

TEST_F(NameLookupTest, NamesTypedWithoutMarksAreReadThroughTheirIndexAsTheWalkFindsThem)
{
    // Names that read "Mary Ann Smith..." once their marks are gone, in
    // every place the marks may stand, in other letter case, and with
    // letters of the highest weights right after the typed text; and names
    // that only begin like it.
    for (const char* name : {"Mary Ann /Smith/", "Mary /Ann Smith/", "mary ann /smith/", "Mary Ann /Smithson/",
             "Mary Ann Smith /Jones/", "Mary Ann /Smith/ Jr", "Mary Ann Smith\xe4\xb8\xad /Lee/",
             "Mary Ann Smith\xf0\x9f\x98\x80 /Lee/", "Mary Ann /Smith\xef\xbf\xbf/", "Mary Anne /Smith/",
             "Mary /Smith/", "Mary Ann /Smyth/", "Ann /Smith/", "Mary Ann /Smit/"})
        addPerson(QString::fromUtf8(name));
    ASSERT_TRUE(CFamilySchema::HasExpressionIndex(*db, kUnmarkedNameIndex));
    // The people the third stage must find: every name that reads as typed
    // once its marks are gone, in the order of the name index.
    auto readAsTyped = [&] {
        QList<int> people;
        for (const QVariantList& row : db->Query(QStringLiteral(
                 "SELECT [Ind ID] FROM [Individual Names] WHERE upper(replace([Name], '/', '')) GLOB 'MARY ANN SMITH*' "
                 "ORDER BY [Name], [ID]")))
            people << row.at(0).toInt();
        return people;
    };
    CIndNamesSet names(db);
    auto foundAt3 = [&](const char* typed, int options) {
        QList<int> people;
        for (const auto& row : LookupRows(names, QString::fromUtf8(typed), options)) {
            if (row.second == 3)
                people << personOfName(row.first);
        }
        return people;
    };
    const QList<int> expected = readAsTyped();
    ASSERT_EQ(expected.size(), 9);
    EXPECT_EQ(foundAt3("Mary Ann Smith", CIndNamesSet::kLookupNames), expected);
    EXPECT_EQ(foundAt3("MARY ANN SMITH", CIndNamesSet::kLookupNames | CIndNamesSet::kLookupSearchForms), expected);

    struct Case
    {
        const char* typed;
        int options;
    } cases[] = {
        {"Mary Ann Smith", CIndNamesSet::kLookupNames},
        {"mary ann smith jones", CIndNamesSet::kLookupNames},
        {"Mary Ann", CIndNamesSet::kLookupNames},
        {"Mary", CIndNamesSet::kLookupNames},
        {"Mary Ann Smith", CIndNamesSet::kLookupNames | CIndNamesSet::kLookupSearchForms},
        {"Ludwig van Beethoven", CIndNamesSet::kLookupNames},
        {"Ludwig van", CIndNamesSet::kLookupNames | CIndNamesSet::kLookupSearchForms},
    };
    QList<QList<QPair<int, int>>> byIndex;
    for (const Case& c : cases)
        byIndex << LookupRows(names, QString::fromUtf8(c.typed), c.options);
    // Without the index (a file of an earlier version opened for reading)
    // the walk of the name index gives the same rows in the same order.
    DropUnmarkedNameIndex(*db);
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].typed);
        EXPECT_EQ(LookupRows(names, QString::fromUtf8(cases[i].typed), cases[i].options), byIndex.at(i));
    }

    // An accented variant lies among the plain names in the name index, and
    // the walk stops at it; the index finds the names beyond it too.
    addPerson(QString::fromUtf8("M\xc3\xa4ry Ann /Smith/"));
    EXPECT_LT(foundAt3("Mary Ann Smith", CIndNamesSet::kLookupNames).size(), expected.size());
    ASSERT_EQ(CFamilySchema::EnsureLookupIndexes(*db), 1);
    EXPECT_EQ(foundAt3("Mary Ann Smith", CIndNamesSet::kLookupNames), expected);
}

TEST_F(NameLookupTest, TheUnmarkedNameIndexFollowsEveryWriteOfTheNames)
{
    const int anna = addPerson(QStringLiteral("Anna Maria /Berg/"));
    const int karl = addPerson(QStringLiteral("Karl /Lund/"));
    CIndNamesSet names(db);
    names.Open();
    auto findsAt3 = [&](const char* typed) {
        QList<int> people;
        for (const auto& row : LookupRows(names, QString::fromUtf8(typed), CIndNamesSet::kLookupNames)) {
            if (row.second == 3)
                people << personOfName(row.first);
        }
        return people;
    };
    struct Step
    {
        const char* what;
        std::function<void()> write;
        const char* typed;
        QList<int> found;
    };
    DbDatabase other;
    other.Create(dir.filePath(QStringLiteral("Other.tdb")));
    CFamilySchema::Builtin().CreateIn(other);
    const Step steps[] = {
        {"a name added", [&] { addName(karl, QStringLiteral("Karl Erik /Lund/ Sr"), kAlias); }, "Karl Erik Lund Sr",
            {karl}},
        {"a name renamed",
            [&] {
                ASSERT_NE(names.SeekPrimaryName(anna), 0);
                QString text = QStringLiteral("Anna /Maria Holm/");
                ASSERT_TRUE(names.RenameName(text, CIndNamesSet::kParseEmbedded));
            },
            "Anna Maria Holm", {anna}},
        {"the old form is gone", [] {}, "Anna Maria Berg", {}},
        {"names moved to another person", [&] { EXPECT_EQ(names.MoveNamesTo(karl, anna), 2); }, "Karl Erik Lund",
            {anna}},
        {"written by plain SQL",
            [&] {
                db->Execute(QStringLiteral("UPDATE [Individual Names] SET [Name] = 'Karl Erik /Strand/' "
                                           "WHERE [Name] = 'Karl Erik /Lund/ Sr'"));
            },
            "Karl Erik Strand", {anna}},
        {"a name deleted",
            [&] {
                ASSERT_TRUE(names.FindByID(value(QStringLiteral(
                    "SELECT [ID] FROM [Individual Names] WHERE [Name] = 'Karl Erik /Strand/'")).toInt()));
                EXPECT_EQ(names.DeleteName(0), 1);
            },
            "Karl Erik Strand", {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.write();
        EXPECT_EQ(findsAt3(step.typed), step.found);
    }
    EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));

    // A name copied into another database (the transfer's copy of the
    // stored forms) is found there.
    ASSERT_NE(names.SeekPrimaryName(anna), 0);
    CIndNamesSet copies(&other);
    copies.Open();
    const int copied = copies.CopyFrom(names, 7, {}, {}, {}, 0);
    ASSERT_NE(copied, 0);
    EXPECT_EQ(copies.LookupName(QStringLiteral("Anna Maria Holm"), 0, 0, 0, CIndNamesSet::kLookupNames, 0), copied);
    EXPECT_EQ(CIndNamesSet::GetLookupStage(), 3);
    EXPECT_TRUE(CFamilySchema::HasExpressionIndex(other, kUnmarkedNameIndex));
}

TEST_F(NameLookupTest, TheExpressionIndexesAreMadeWhereTheyLackOrDiffer)
{
    EXPECT_EQ(CFamilySchema::EnsureLookupIndexes(*db), 0); // a new database has them
    DropUnmarkedNameIndex(*db);
    EXPECT_FALSE(CFamilySchema::HasExpressionIndex(*db, kUnmarkedNameIndex));
    EXPECT_EQ(CFamilySchema::EnsureLookupIndexes(*db), 1);
    EXPECT_TRUE(CFamilySchema::HasExpressionIndex(*db, kUnmarkedNameIndex));
    // An index of the same name on another expression (a byte order) is
    // replaced.
    DropUnmarkedNameIndex(*db);
    db->Execute(QStringLiteral("CREATE INDEX [Individual Names.Unmarked Name] ON [Individual Names] "
                               "(replace([Name], '/', '') COLLATE BINARY)"));
    EXPECT_FALSE(CFamilySchema::HasExpressionIndex(*db, kUnmarkedNameIndex));
    EXPECT_EQ(CFamilySchema::EnsureLookupIndexes(*db), 1);
    EXPECT_TRUE(CFamilySchema::HasExpressionIndex(*db, kUnmarkedNameIndex));
    EXPECT_EQ(CFamilySchema::EnsureLookupIndexes(*db), 0);
    // The layer's index list leaves it out: no recordset can walk it.
    for (const DbIndexInfo& index : db->GetIndexes(QStringLiteral("Individual Names")))
        EXPECT_NE(index.name, QStringLiteral("Unmarked Name"));
}

} // namespace

TEST_F(NameLookupTest, ANewPersonTypedSurnameFirstGetsTheNameTheLookupRead)
{
    CIndNamesSet names(db);
    CIndividualsSet people(db);
    people.Open();
    struct Case {
        const char* typed;
        const char* given;   // the principal name row as stored
        const char* surname;
        int rows;            // the person's name rows
    };
    const Case cases[] = {
        {"Oldroyd, Mary", "Mary /Oldroyd/", "Oldroyd", 1},
        {"Oldroyd, Mary Ann", "Mary Ann /Oldroyd/", "Oldroyd", 1},
        // Several words before the comma: what follows it is a suffix.
        {"Walter Pike, Jr", "Walter /Pike/", "Pike", 2},
        // Surname marks typed: as typed.
        {"Ada /Lark/, Jr", "Ada /Lark/", "Lark", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const int before = db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt();
        const int added = names.FindIndividual(QString::fromLatin1(c.typed), 0, 0, 0, QString(), &people, QStringLiteral("F"), 0);
        ASSERT_GT(added, 0);
        EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), before + 1);
        EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Ind ID] = ?"), {added}).toInt(), c.rows);
        const QVariantList principal = db->Query(QStringLiteral("SELECT [Name], [Surname] FROM [Individual Names]"
                                                                " WHERE [Ind ID] = ? AND [Principal] <> 0"), {added}).value(0);
        ASSERT_EQ(principal.size(), 2);
        EXPECT_EQ(principal.value(0).toString(), QString::fromLatin1(c.given));
        EXPECT_EQ(principal.value(1).toString(), QString::fromLatin1(c.surname));
    }
}
