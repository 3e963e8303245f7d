// Witnesses: the [Surety] byte, deleting and replacing a witness's person,
// and the role as a bound value.
#include "PeopleFixture.h"

#include "model/CitationsSet.h"
#include "model/DataItems.h"
#include "model/WitnessesSet.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

namespace {

// These tests run on the PeopleDbTest database plus one MARR event tag and an open witnesses set.
// Rows mostly go in by plain SQL through the helpers, so a test can store an exact byte or role
// first and then check what CWitnessesSet makes of it.
class WitnessesTest : public PeopleDbTest
{
protected:
    void SetUp() override
    {
        PeopleDbTest::SetUp();
        db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Secondary], [Flags]) VALUES "
                                   "('MARR', 1033, 'Marriage', 2, 8)"));
        witnesses = std::make_unique<CWitnessesSet>(db);
        witnesses->Open();
    }
    // An empty role is bound as NULL, the form the set itself stores. The row ID has to be read
    // straight after the insert, before another insert replaces it.
    int addWitness(int individual, int event, const QString& role = QString(), int surety = 0)
    {
        db->Execute(QStringLiteral("INSERT INTO [Witnesses] ([Ind ID], [Event ID], [Role], [Surety], [Sequence]) "
                                   "VALUES (?, ?, ?, ?, 0)"),
            {individual, event, role.isEmpty() ? QVariant() : QVariant(role), surety});
        return int(db->GetLastInsertRowId());
    }
    int addCitation(int code, int ref)
    {
        db->Execute(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Source Ref]) VALUES (?, ?, 0)"),
            {code, ref});
        return int(db->GetLastInsertRowId());
    }

    std::unique_ptr<CWitnessesSet> witnesses;
};

} // namespace

TEST_F(WitnessesTest, EmptyRoleAndTemplateAreStoredAsNull)
{
    witnesses->AddNew();
    witnesses->m_IndID = 1;
    witnesses->m_EventID = 2;
    // Both strings are set explicitly, so the NULLs counted below come from Update turning empty
    // text into NULL and not from untouched fields.
    witnesses->m_Role = QString();
    witnesses->m_Template = QString();
    witnesses->Update();
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Witnesses] WHERE [Role] IS NULL AND [Template] IS NULL")).toInt(), 1);
}

TEST_F(WitnessesTest, TheSuretyByteReadsALevelOnlyWhileCited)
{
    // The low three bits hold the level, 0x08 the private mark and 0x10 the excluded mark. 0xE0 |
    // 0x18 | 2 is 0xFA: level 2 with both marks, the top three bits ignored. Stored levels 6 and 7
    // read as 0 even when cited, and an uncited 4 reads as 0 too.
    const struct {
        int stored;
        bool cited;
        int level;
        bool isPrivate;
        bool excluded;
    } cases[] = {
        {4, false, 0, false, false}, {4, true, 4, false, false}, {6, true, 0, false, false}, {7, true, 0, false, false},
        {0x08 | 3, true, 3, true, false}, {0x10 | 5, true, 5, false, true}, {0xE0 | 0x18 | 2, true, 2, true, true},
    };
    for (const auto& c : cases) {
        // Both tables are emptied for each case, so a citation left from an earlier one cannot
        // count for a new witness that gets the same row ID.
        db->Execute(QStringLiteral("DELETE FROM [Witnesses]"));
        db->Execute(QStringLiteral("DELETE FROM [Citations]"));
        const int witness = addWitness(1, 2, QString(), c.stored);
        if (c.cited)
            addCitation(kItemWitness, witness);
        ASSERT_TRUE(witnesses->FindByID(witness));
        EXPECT_EQ(witnesses->GetSurety(kItemWitness), c.level) << c.stored;
        EXPECT_EQ(witnesses->IsPrivate(), c.isPrivate) << c.stored;
        EXPECT_EQ(witnesses->IsExcluded(), c.excluded) << c.stored;
    }
}

TEST_F(WitnessesTest, SettingTheLevelKeepsTheMarks)
{
    // The byte starts as 0xED and must end as 0xEA: only the low three bits change from 5 to 2,
    // while the private mark and the top three bits survive.
    const int witness = addWitness(1, 2, QString(), 0xE0 | 0x08 | 5);
    ASSERT_TRUE(witnesses->FindByID(witness));
    witnesses->Edit();
    witnesses->SetSurety(kItemWitness, 2);
    witnesses->Update();
    EXPECT_EQ(value(QStringLiteral("SELECT [Surety] FROM [Witnesses]")).toInt(), 0xE0 | 0x08 | 2);
}

TEST_F(WitnessesTest, AMarkAlreadySetIsNotWrittenAndAMissingRowFails)
{
    const int witness = addWitness(1, 2, QString(), 0x08);
    WriteFaultInjector writes(*db);
    // Armed with 0 the injector lets writes through, as the successful SetExcluded below shows, so
    // it serves here as a counter.
    writes.Arm(0);
    EXPECT_TRUE(witnesses->SetPrivate(true, witness));
    EXPECT_EQ(writes.Writes(), 0);
    // True means the row is in the wanted state, not that something was written; a row that does
    // not exist gives false.
    EXPECT_FALSE(witnesses->SetPrivate(true, 999));
    EXPECT_TRUE(witnesses->SetExcluded(true, witness));
    EXPECT_EQ(writes.Writes(), 1);
    EXPECT_TRUE(witnesses->SetPrivate(false, witness));
    // The byte went from 0x08 to 0x18 and then to 0x10, so clearing one mark leaves the other.
    EXPECT_EQ(value(QStringLiteral("SELECT [Surety] FROM [Witnesses]")).toInt(), 0x10);
}

TEST_F(WitnessesTest, DeletingAWitnessesPersonTakesTheRowsAndTheirCitations)
{
    const int ann = addPerson(QStringLiteral("Ann /Lee/"), QStringLiteral("F"));
    const int bob = addPerson(QStringLiteral("Bob /Lee/"));
    QList<int> rows;
    for (int event = 1; event <= 3; ++event)
        rows.append(addWitness(ann, addEvent(QStringLiteral("MARR"), -2, -3, 0)));
    const int other = addWitness(bob, 1);
    addCitation(kItemWitness, rows[1]);
    const int kept = addCitation(kItemWitness, other);
    int deleted = 0;
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // The set is local to the callable, so no record position or edit state carries over if
        // the callable runs again.
        CWitnessesSet set(db);
        deleted = set.DeleteForIndividual(ann);
        return deleted > 0;
    });
    // Ann's three witness rows and the one citation on the second of them make four.
    EXPECT_EQ(deleted, 4);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Witnesses] WHERE [Ind ID] = ?"), {ann}).toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("Witnesses")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT [ID] FROM [Citations]")).toInt(), kept);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(WitnessesTest, ReplacingAPersonMovesEveryRowAndRolesAreBoundValues)
{
    for (int event = 1; event <= 3; ++event)
        addWitness(5, event, QStringLiteral("O'Brien's godparent"));
    addWitness(6, 4, QStringLiteral("godparent"));
    EXPECT_EQ(witnesses->ReplaceIndividual(5, 9), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Witnesses] WHERE [Ind ID] = 5")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Witnesses] WHERE [Ind ID] = 9")).toInt(), 3);
    EXPECT_EQ(witnesses->OpenByRole(QStringLiteral("O'Brien's godparent")), 3);
    // Spliced into the SQL, this text would close the literal and add a condition that is true for
    // every row. Bound as a value it is only an unusual role that nobody has.
    EXPECT_EQ(witnesses->OpenByRole(QStringLiteral("x') OR ('1' = '1")), 0);
    // The whole role has to match, so the three longer roles that end in the same word are not
    // counted.
    EXPECT_EQ(witnesses->OpenByRole(QStringLiteral("godparent")), 1);
}
