// The windows' one-value lookups against a small family.
#include "model/FamilyDbFixture.h"

#include "model/LanguageRows.h"
#include "model/RecordLookups.h"

namespace {

using RecordLookupsTest = FamilyDbTest;

// The fixture's names overlap on purpose. Rows 2 and 4 differ only in case, so a case-insensitive
// order sees them as equal and the id has to decide between them, while row 1 shares just the
// first word.
TEST_F(RecordLookupsTest, NamesAndPrefixesFindTheFirstByNameThenId)
{
    db->Execute(QStringLiteral("INSERT INTO [Sources] ([ID], [Name]) VALUES (1, 'Parish register'), (2, 'parish book'),"
                               " (3, 'Census'), (4, 'Parish book'), (5, '50% off_sale')"));
    EXPECT_EQ(RecordName(*db, QStringLiteral("Sources"), 3), QStringLiteral("Census"));
    // Id 9 was not inserted; a miss gives an empty string instead of an exception.
    EXPECT_TRUE(RecordName(*db, QStringLiteral("Sources"), 9).isEmpty());
    const NameMatch parish = FirstRecordNamed(*db, QStringLiteral("Sources"), QStringLiteral("PARISH B"));
    EXPECT_EQ(parish.id, 2) << "equal names by id";
    EXPECT_EQ(parish.name, QStringLiteral("parish book"));
    EXPECT_EQ(FirstRecordNamed(*db, QStringLiteral("Sources"), QStringLiteral("Parish r")).id, 1);
    // LIKE's own characters typed are literal.
    EXPECT_EQ(FirstRecordNamed(*db, QStringLiteral("Sources"), QStringLiteral("50%")).id, 5);
    // Read as a pattern, this would match row 5: the underscore would take the 0 and the percent
    // sign the rest. Id 0, the result for no match, shows that the underscore is escaped too.
    EXPECT_EQ(FirstRecordNamed(*db, QStringLiteral("Sources"), QStringLiteral("5_%")).id, 0);
    EXPECT_EQ(FirstRecordNamed(*db, QStringLiteral("Sources"), QStringLiteral("%")).id, 0);
    // An empty prefix begins every name, yet the lookup must answer 0 and not the first record.
    EXPECT_EQ(FirstRecordNamed(*db, QStringLiteral("Sources"), QString()).id, 0);
}

TEST_F(RecordLookupsTest, IndividualsByNameHomeAndPrincipalName)
{
    EXPECT_FALSE(HasIndividuals(*db));
    EXPECT_EQ(FirstIndividual(*db), 0);
    // Inserting 7 before 4, with the name of 7 sorting first, makes sure that the 4 expected below
    // comes from id order.
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (-1, 'pseudo'), (7, 'Ann'), (4, 'Bob')"));
    EXPECT_TRUE(HasIndividuals(*db));
    EXPECT_EQ(FirstIndividual(*db), 4) << "ids below 1 are no individuals";
    // Person 7 has the principal name at sequence 2, so the flag must outrank the sequence. Person
    // 4 has no principal name, and the row with sequence 1 has the higher id, so neither id nor
    // insertion order gives the right answer.
    const struct { int id; int person; int principal; int sequence; const char* name; } names[] = {
        {1, 7, 0, 1, "Smith, Ann"}, {2, 7, 1, 2, "Jones, Ann"}, {3, 4, 0, 2, "Brown, Bob"}, {4, 4, 0, 1, "Black, Bob"},
    };
    for (const auto& n : names)
        db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([ID], [Ind ID], [Principal], [Sequence], [Name]) VALUES (?, ?, ?, ?, ?)"),
                    {n.id, n.person, n.principal, n.sequence, QString::fromLatin1(n.name)});
    EXPECT_EQ(PrincipalNameRow(*db, 7), 2) << "the principal name first";
    EXPECT_EQ(PrincipalNameRow(*db, 4), 4) << "else the first by sequence";
    EXPECT_EQ(PrincipalNameRow(*db, 9), 0);
    const NameMatch found = FirstIndividualNamed(*db, QStringLiteral("b"));
    EXPECT_EQ(found.id, 4);
    EXPECT_EQ(found.name, QStringLiteral("Black, Bob"));
    // The match is name row 1, which isn't principal, and the result is person 7: other names are
    // searched too, and the id returned is the individual's, not the name row's.
    EXPECT_EQ(FirstIndividualNamed(*db, QStringLiteral("sm")).id, 7);
    EXPECT_EQ(FirstIndividualNamed(*db, QStringLiteral("z")).id, 0);
}

TEST_F(RecordLookupsTest, ResearchTargetsMatchAllThreeKeys)
{
    // Rows 5 and 3 share all three keys, with the higher id inserted first. Rows 4 and 6 each
    // differ from them in one key, so a lookup that ignored that key would return 3 for them.
    const struct { int id; int type; int main; int sub; } rows[] = {{5, 2, 10, 1}, {3, 2, 10, 1}, {4, 2, 10, 2}, {6, 3, 10, 1}};
    for (const auto& r : rows)
        db->Execute(QStringLiteral("INSERT INTO [Research] ([ID], [Type], [Main ID], [Sub ID]) VALUES (?, ?, ?, ?)"),
                    {r.id, r.type, r.main, r.sub});
    EXPECT_EQ(FirstResearchTarget(*db, 2, 10, 1), 3) << "the lowest id";
    EXPECT_EQ(FirstResearchTarget(*db, 2, 10, 2), 4);
    EXPECT_EQ(FirstResearchTarget(*db, 3, 10, 1), 6);
    EXPECT_EQ(FirstResearchTarget(*db, 2, 11, 1), 0);
}

TEST_F(RecordLookupsTest, RowsAreCountedPerLanguage)
{
    for (const QVariant& language : {QVariant(1033), QVariant(1033), QVariant(2057), QVariant(0), QVariant()})
        db->Execute(QStringLiteral("INSERT INTO [Identifier Types] ([Language], [Name]) VALUES (?, 'x')"), {language});
    // The rows with language 0 and with NULL appear under no key, so five inserts give a total of
    // three.
    EXPECT_EQ(RowsPerLanguage(*db, QStringLiteral("Identifier Types")), (QHash<int, int>{{1033, 2}, {2057, 1}}));
    EXPECT_TRUE(RowsPerLanguage(*db, QStringLiteral("Event Tags")).isEmpty());
    EXPECT_TRUE(RowsPerLanguage(*db, QStringLiteral("Missing Table")).isEmpty()) << "an old file counts nothing";
}

} // namespace
