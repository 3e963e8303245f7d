// Place flag definitions per language and the flags set on places.
#include "model/FamilyDbFixture.h"

#include "foundation/StringLoader.h"
#include "model/PlaceFlagNamesSet.h"
#include "model/PlaceFlagsSet.h"
#include "model/PlacesSet.h"
#include "prefs/OptionsDoc.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

#include <memory>

namespace {

// Checks, in a test database, how flag definitions are stored and how places carry flags. A
// definition has one row for a tag in a language, and the rows of one tag share a flag number; a
// link joins a place number to that flag number. The tests write mainly through the two sets and
// read back mostly with plain SQL, so a value held only in a set's fields does not pass for a
// stored one. The options with the language are handed over before the names set opens and taken
// back in TearDown.
class PlaceFlagsTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        // The sets are built on the base fixture's db, so its set-up has to come first.
        FamilyDbTest::SetUp();
        flagsOwned = std::make_unique<CPlaceFlagsSet>(db);
        flagNamesOwned = std::make_unique<CPlaceFlagNamesSet>(db);
        options.Language = 1033;
        // The options are handed over by address, so TearDown takes the pointer back before the
        // member is destroyed.
        SetOptionsDoc(&options);
        flagNamesOwned->Open();
    }
    void TearDown() override { SetOptionsDoc(nullptr); }
    QStringList Rows()
    {
        QStringList rows;
        for (const QVariantList& r : db->Query(QStringLiteral("SELECT [ID], [Flag ID], [Tag], [Language], [Name] FROM "
                                                              "[Place Flag Names] ORDER BY [ID]")))
            rows << QStringLiteral("%1:%2:%3:%4:%5").arg(r.value(0).toInt()).arg(r.value(1).toInt())
                        .arg(r.value(2).toString()).arg(r.value(3).toInt()).arg(r.value(4).toString());
        return rows;
    }
    // No field is filled in before Update, so whatever the new place has besides its ID, such as a
    // level or a flag, comes from the set itself.
    int AddPlace()
    {
        CPlacesSet places(db);
        places.Open();
        places.AddNew();
        places.Update();
        return places.m_ID;
    }

    COptionsDoc options;
    std::unique_ptr<CPlaceFlagNamesSet> flagNamesOwned;
    std::unique_ptr<CPlaceFlagsSet> flagsOwned;
};

// A new tag takes the ID of its first row as flag number. Row 2 is a translation and keeps number
// 1, so the next new tag gets 3 and number 2 stays unused.
TEST_F(PlaceFlagsTest, LanguageRowsShareTheFlagNumber)
{
    EXPECT_EQ(flagNamesOwned->FindOrAddFlag(QStringLiteral("TODO"), 1031, QStringLiteral("Offen"), QString()), 1);
    EXPECT_EQ(flagNamesOwned->FindOrAddFlag(QStringLiteral("TODO"), 1036, QStringLiteral("A faire"), QString()), 1)
        << "a row for the new language with the same number";
    // Same tag and language without a name: no third row appears, and the stored name is not
    // blanked.
    EXPECT_EQ(flagNamesOwned->FindOrAddFlag(QStringLiteral("TODO"), 1036, QString(), QString()), 1);
    EXPECT_EQ(Rows(), QStringList({QStringLiteral("1:1:TODO:1031:Offen"), QStringLiteral("2:1:TODO:1036:A faire")}));
    // A tag is found whatever its case, but only as a whole; 0 means not found.
    EXPECT_EQ(flagNamesOwned->FindFlagByTag(QStringLiteral("todo")), 1);
    EXPECT_EQ(flagNamesOwned->FindFlagByTag(QStringLiteral("TOD")), 0);

    // Tag only: the tag is the name; name only: the upper-cased name is the tag.
    const int checked = flagNamesOwned->FindOrAddFlag(QStringLiteral("CHECKED"), 9, QString(), QString());
    const int visited = flagNamesOwned->FindOrAddFlag(QString(), 9, QStringLiteral("Visited"), QString());
    EXPECT_EQ(Rows().mid(2), QStringList({QStringLiteral("3:3:CHECKED:9:CHECKED"), QStringLiteral("4:4:VISITED:9:Visited")}));
    // A name still equal to its tag takes the name given later; another stays.
    EXPECT_EQ(flagNamesOwned->FindOrAddFlag(QStringLiteral("CHECKED"), 9, QStringLiteral("Checked"), QString()), checked);
    // "Visited" differs from its tag only in case, which is enough to count as a name of its own,
    // so "Seen" is not taken.
    EXPECT_EQ(flagNamesOwned->FindOrAddFlag(QStringLiteral("VISITED"), 9, QStringLiteral("Seen"), QString()), visited);
    EXPECT_EQ(Rows().mid(2), QStringList({QStringLiteral("3:3:CHECKED:9:Checked"), QStringLiteral("4:4:VISITED:9:Visited")}));
}

TEST_F(PlaceFlagsTest, ADefinitionIsAMemoAndIsNeverCut)
{
    // 300 characters lie above the 255 at which a name is cut, so a definition under the same
    // limit would come back shorter.
    const QString longText = QString(300, QLatin1Char('d'));
    const int flag = flagNamesOwned->FindOrAddFlag(QStringLiteral("LONG"), 9, QStringLiteral("Long"), longText);
    EXPECT_EQ(value(QStringLiteral("SELECT [Definition] FROM [Place Flag Names] WHERE [Flag ID] = ?"), {flag}).toString(),
        longText);
    const QString longName = QString(300, QLatin1Char('n'));
    flagNamesOwned->FindOrAddFlag(QStringLiteral("LONGNAME"), 9, longName, QString());
    EXPECT_EQ(value(QStringLiteral("SELECT length([Name]) FROM [Place Flag Names] WHERE [Tag] = 'LONGNAME'")).toInt(), 255)
        << "only the name has the limit";
}

TEST_F(PlaceFlagsTest, TheRecentFlagIsStoredInTheLanguageTheDatabaseUses)
{
    // Nothing has defined RECENT yet; adding the first place creates the definition along with the
    // link.
    const int first = AddPlace();
    const int second = AddPlace();
    const int recent = flagNamesOwned->FindFlagByTag(QStringLiteral("RECENT"));
    ASSERT_GT(recent, 0);
    EXPECT_EQ(Rows(), QStringList({QStringLiteral("1:1:RECENT:9:%1").arg(ResString(41567))})) << "English as 9";
    EXPECT_TRUE(flagsOwned->HasFlag(first, recent));
    EXPECT_TRUE(flagsOwned->HasFlag(second, recent)) << "the second place reuses the flag";
    EXPECT_EQ(value(QStringLiteral("SELECT [Level] FROM [Places] WHERE [ID] = ?"), {first}).toInt(), 5);

    // An upgraded database holds English as 1033: no second RECENT row.
    db->Execute(QStringLiteral("UPDATE [Place Flag Names] SET [Language] = 1033"));
    // The options still say 1033 while new rows are written as 9, so the lookup has to accept
    // either number for English.
    const int third = AddPlace();
    EXPECT_EQ(count(QStringLiteral("Place Flag Names")), 1);
    EXPECT_TRUE(flagsOwned->HasFlag(third, recent));
}

TEST_F(PlaceFlagsTest, SettingClearingAndMovingFlags)
{
    const int flag = flagNamesOwned->FindOrAddFlag(QStringLiteral("TODO"), 9, QString(), QString());
    const int other = flagNamesOwned->FindOrAddFlag(QStringLiteral("DONE"), 9, QString(), QString());
    // Places 7 and 8 have no rows in [Places]; the link calls work on the bare numbers.
    flagsOwned->SetFlag(7, flag, true);
    flagsOwned->SetFlag(7, flag, true);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Place Flags] WHERE [Place ID] = 7")).toInt(), 1);
    flagsOwned->SetFlag(7, flag, false);
    EXPECT_FALSE(flagsOwned->HasFlag(7, flag));

    flagsOwned->SetFlag(7, flag, true);
    flagsOwned->SetFlag(7, other, true);
    flagsOwned->SetFlag(8, flag, true);
    // Place 7 carries both flags and place 8 one of them. The result 2 matches the links of place
    // 7, although one of them merges with a link place 8 already has.
    EXPECT_EQ(flagsOwned->ReplacePlace(7, 8), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Place ID] || ':' || [Flag ID]) FROM "
                                   "(SELECT * FROM [Place Flags] ORDER BY 1, 2)")).toString(),
        QStringLiteral("8:%1,8:%2").arg(qMin(flag, other)).arg(qMax(flag, other)))
        << "a flag both places carry ends in one row";
    EXPECT_EQ(flagsOwned->DeletePlaceFlags(8), 2);
    EXPECT_EQ(count(QStringLiteral("Place Flags")), 0);
}

TEST_F(PlaceFlagsTest, DeletingATranslatedFlagRemovesEveryRowAndLink)
{
    const int flag = flagNamesOwned->FindOrAddFlag(QStringLiteral("TODO"), 1031, QStringLiteral("Offen"), QString());
    flagNamesOwned->FindOrAddFlag(QStringLiteral("TODO"), 1036, QStringLiteral("A faire"), QString());
    const int kept = flagNamesOwned->FindOrAddFlag(QStringLiteral("KEEP"), 9, QString(), QString());
    // Plain SQL instead of AddPlace, which would also define and set RECENT and so upset the rows
    // and counts below. The places must exist for the reference check at the end.
    db->Execute(QStringLiteral("INSERT INTO [Places] ([ID], [Level]) VALUES (1, 5), (2, 5)"));
    flagsOwned->SetFlag(1, flag, true);
    flagsOwned->SetFlag(2, flag, true);
    flagsOwned->SetFlag(2, kept, true);
    ASSERT_TRUE(flagNamesOwned->FindByID(2));
    // Row 2 belongs to flag number 1. A delete that took the row's ID for the flag number would
    // miss the links and the other language.
    ASSERT_NE(flagNamesOwned->m_ID, flagNamesOwned->m_FlagID) << "the current row is a translation";
    int deleted = 0;
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // The row is found inside the step, so a repeated run does not depend on where the set was
        // left.
        if (!flagNamesOwned->FindByID(2))
            return false;
        deleted = flagNamesOwned->DeleteFlag();
        return deleted > 0;
    }, QStringLiteral("delete flag"));
    // Two language rows plus the links of places 1 and 2; the KEEP row and its one link remain.
    EXPECT_EQ(deleted, 4);
    EXPECT_EQ(Rows(), QStringList({QStringLiteral("3:3:KEEP:9:KEEP")}));
    EXPECT_EQ(count(QStringLiteral("Place Flags")), 1);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(PlaceFlagsTest, SyncGivesEveryLanguageRowTheTagNumberAndOptions)
{
    flagNamesOwned->FindOrAddFlag(QStringLiteral("TODO"), 1031, QStringLiteral("Offen"), QString());
    flagNamesOwned->FindOrAddFlag(QStringLiteral("TODO"), 1036, QStringLiteral("A faire"), QString());
    ASSERT_TRUE(flagNamesOwned->FindByID(1));
    flagNamesOwned->Edit();
    flagNamesOwned->m_Tag = QStringLiteral("OPEN");
    flagNamesOwned->m_Flags = 4;
    flagNamesOwned->Update();
    ASSERT_TRUE(flagNamesOwned->FindByID(1));
    flagNamesOwned->SyncFlagRows(QStringLiteral("TODO"));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Tag] || ':' || [Flags] || ':' || [Flag ID]) FROM [Place Flag Names]"))
                  .toString(),
        QStringLiteral("OPEN:4:1,OPEN:4:1"));
}

} // namespace
