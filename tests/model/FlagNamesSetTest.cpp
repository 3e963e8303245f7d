// Flag names, individual flags and identifier types: one definition per tag
// shared by its language rows, found or created from a tag and a name, kept
// in step across languages, and deleted with its uses.
#include "FamilyDbFixture.h"

#include "database/LookupCaches.h"
#include "model/FlagNamesSet.h"
#include "model/IdentTypesSet.h"
#include "model/IndFlagsSet.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"

namespace {

// Both are Windows language identifiers, whose low ten bits hold the primary language. 2057 is
// 0x0809, so its primary language is 9, the value under which the English rows below are stored.
constexpr int kFrench = 1036;
constexpr int kEnglishUK = 2057;

class FlagNamesSetTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        options.Language = kEnglishUK;
        // Registers a pointer to the fixture's own member, not a copy, so TearDown has to take it
        // back before the fixture and its options are destroyed.
        SetOptionsDoc(&options);
    }
    void TearDown() override { SetOptionsDoc(nullptr); }

    // Inserts by plain SQL, past the recordset, so a test can choose [ID] and [Flag ID]
    // independently and store a row without a tag by passing a null QVariant.
    int addFlag(int id, int flagId, const QVariant& tag, int language, const QVariant& name)
    {
        db->Execute(QStringLiteral("INSERT INTO [Flag Names] ([ID], [Flag ID], [Tag], [Language], [Name]) VALUES (?, ?, ?, ?, ?)"),
            {id, flagId, tag, language, name});
        return id;
    }
    qlonglong rows(const QString& sql, const QVariantList& params = {}) { return value(sql, params).toLongLong(); }

    COptionsDoc options;
};

TEST_F(FlagNamesSetTest, AFlagAskedForInTheEnglishPreferenceSharesTheNumberOfItsOtherLanguageRow)
{
    addFlag(4, 4, QStringLiteral("LIVING"), kFrench, QStringLiteral("Vivant"));
    CFlagNamesSet flags(db);
    flags.Open();
    // Only the French row exists, so the call has to add an English one. That row takes number 4
    // from the row with the same tag instead of starting a number of its own.
    EXPECT_EQ(flags.GetFlagId(QStringLiteral("LIVING"), 616, 0), 4);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM [Flag Names] WHERE [Flag ID] = 4 AND [Language] = 9 AND [Name] = 'Living'")), 1);
    EXPECT_EQ(flags.GetFlagId(QStringLiteral("LIVING"), 616, 0), 4); // found now, nothing added
    EXPECT_EQ(count(QStringLiteral("Flag Names")), 2);

    // The RECENT flag of new individuals, from nothing: its own ID is its number.
    const int recent = flags.GetFlagId(QStringLiteral("RECENT"), 41567, 41568);
    EXPECT_GT(recent, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT [ID] FROM [Flag Names] WHERE [Tag] = 'RECENT'")), recent);
    EXPECT_EQ(value(QStringLiteral("SELECT [Definition] FROM [Flag Names] WHERE [Tag] = 'RECENT'")).toString(),
        QStringLiteral("Added or changed recently"));
}

TEST_F(FlagNamesSetTest, FindOrAddFlagFillsInWhatIsMissing)
{
    // A row without a tag can be matched only by its name and language. The first case below
    // relies on this and must not add a second row.
    addFlag(7, 7, QVariant(), 9, QStringLiteral("Adopted"));
    CFlagNamesSet flags(db);
    flags.Open();
    struct Case
    {
        const char* tag;
        int language;
        const char* name;
        const char* storedTag;
        const char* storedName;
        bool added;
    };
    // The cases run against one table and one open recordset, so rows added by earlier cases
    // remain. That is why the count is taken again before each call.
    const Case cases[] = {
        {"ADOPTED", 9, "Adopted", "ADOPTED", "Adopted", false}, // the untagged row takes the tag
        {"TWIN", 9, "", "TWIN", "TWIN", true},                  // an empty name takes the tag
        {"", 9, "Needs review", "NEEDS REVIEW", "Needs review", true}, // an empty tag takes the name in capitals
        {"O'NEILL \"LINE\"", 9, "O'Neill line", "O'NEILL \"LINE\"", "O'Neill line", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedTag);
        const qlonglong before = count(QStringLiteral("Flag Names"));
        const int number = flags.FindOrAddFlag(QLatin1String(c.tag), c.language, QLatin1String(c.name), QString());
        EXPECT_GT(number, 0);
        EXPECT_EQ(count(QStringLiteral("Flag Names")), before + (c.added ? 1 : 0));
        // Asks for the tag and the returned number together, which shows that the number belongs
        // to the row just found or added and not to some other flag.
        EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Flag Names] WHERE [Tag] = ? AND [Flag ID] = ?"),
                      {QLatin1String(c.storedTag), number})
                      .toString(),
            QLatin1String(c.storedName));
        // Tags are found whatever their case: "adopted" leads to the row tagged ADOPTED. The
        // quotes in the last case must also pass through the lookup as plain characters.
        EXPECT_EQ(flags.FindFlagByTag(QString::fromLatin1(c.storedTag).toLower()), number);
    }
    // 0 is the answer for an unknown tag, so no flag may ever be numbered 0.
    EXPECT_EQ(flags.FindFlagByTag(QStringLiteral("NOSUCH")), 0);
}

TEST_F(FlagNamesSetTest, PrivateWordsAndIdentifierFlagWordsAreWholeWords)
{
    struct PrivateCase
    {
        const char* text;
        bool isPrivate;
    };
    const PrivateCase privateCases[] = {
        {"private family line", true}, {"Private", true}, {"privateer", false}, {"keep PRIVATE now", true}, {"", false},
    };
    CFlagNamesSet flags(db);
    for (const PrivateCase& c : privateCases) {
        SCOPED_TRACE(c.text);
        // Cleared before each parse so that a true left by the case before cannot pass for a
        // result: "privateer" comes directly after "Private".
        flags.m_Private = false;
        flags.ParsePrivateWord(QLatin1String(c.text));
        EXPECT_EQ(flags.m_Private, c.isPrivate);
    }

    struct WordCase
    {
        const char* text;
        int flags;
        const char* written;
    };
    // Each word sets its own bit: "label hidden" gives two bits, 0x03, and the three words of the
    // third case give 0x34. "primary, locked" leaves 0x08 alone and is written back as "Locked",
    // so Primary does not survive beside Locked.
    const WordCase wordCases[] = {
        {"primary, locked", 0x08, "Locked"},
        {"label hidden", 0x03, "Label Hidden"},
        {"Default1 DEFAULT2 primary", 0x34, "Primary Default1 Default2"},
        {"unlabelled", 0, ""},
    };
    CIdentTypesSet types(db);
    for (const WordCase& c : wordCases) {
        SCOPED_TRACE(c.text);
        // The flags are not cleared here between cases. "unlabelled" expects 0 straight after a
        // case that left 0x34, so the parse has to replace the old value and not add bits to it.
        types.ParseFlagWords(QLatin1String(c.text));
        EXPECT_EQ(types.m_Flags, c.flags);
        QString written;
        types.FormatFlagWords(written);
        EXPECT_EQ(written, QLatin1String(c.written));
    }
}

TEST_F(FlagNamesSetTest, LanguageRowsShareTheAttributesOfTheRowSynchronised)
{
    addFlag(1, 1, QStringLiteral("LIVING"), 9, QStringLiteral("Living"));
    // This tag differs from row 1 only in case and must be matched, while LIVINGX in row 3 merely
    // begins the same way and must not be.
    addFlag(2, 1, QStringLiteral("living"), kFrench, QStringLiteral("Vivant"));
    addFlag(3, 3, QStringLiteral("LIVINGX"), kFrench, QStringLiteral("Other"));
    CFlagNamesSet flags(db);
    flags.Open();
    ASSERT_TRUE(flags.FindByID(1));
    flags.Edit();
    flags.m_Private = true;
    flags.m_Flags = 5;
    flags.Update();
    // Called after Update, once the new values of row 1 are stored. Private and Flags go to the
    // other language rows of the tag, but each row keeps its own name, as the check on "Vivant"
    // shows.
    flags.SyncLanguageVersions();
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM [Flag Names] WHERE [Tag] = 'LIVING' AND [Private] = 1 AND [Flags] = 5")), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Flag Names] WHERE [ID] = 2")).toString(), QStringLiteral("Vivant"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Private] FROM [Flag Names] WHERE [ID] = 3")).toInt(), 0);
}

TEST_F(FlagNamesSetTest, DeletingAFlagRemovesItFromEveryIndividualAndEveryLanguage)
{
    addFlag(1, 1, QStringLiteral("LIVING"), 9, QStringLiteral("Living"));
    addFlag(2, 1, QStringLiteral("LIVING"), kFrench, QStringLiteral("Vivant"));
    addFlag(3, 3, QStringLiteral("RECENT"), 9, QStringLiteral("Recent"));
    db->Execute(QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (10, 1), (11, 1), (11, 3)"));
    CFlagNamesSet flags(db);
    flags.Open();
    // Starts from the French row on purpose: the deletion must reach the English row too,
    // whichever language is current.
    ASSERT_TRUE(flags.FindByID(2));
    // Four rows go: two language rows of flag 1 and its two uses, by individuals 10 and 11. The
    // RECENT definition and its use by individual 11 are left.
    EXPECT_EQ(flags.DeleteFlagWithRefs(), 4);
    EXPECT_EQ(count(QStringLiteral("Flag Names")), 1);
    EXPECT_EQ(count(QStringLiteral("Individual Flags")), 1);
    EXPECT_TRUE(doc->Lookups().AreEventTagsStale());
}

TEST_F(FlagNamesSetTest, IndividualFlagsAreSetOnceMovedCopiedAndChecked)
{
    addFlag(1, 1, QStringLiteral("LIVING"), 9, QStringLiteral("Living"));
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID]) VALUES (10), (11)"));
    CIndFlagsSet indFlags(db);
    indFlags.Open();
    indFlags.SetFlag(10, 1, true);
    // Setting a flag that is already set must find the existing row and add nothing, so the count
    // stays at 1.
    indFlags.SetFlag(10, 1, true);
    EXPECT_EQ(count(QStringLiteral("Individual Flags")), 1);
    EXPECT_TRUE(indFlags.HasFlag(10, 1));
    EXPECT_TRUE(doc->Lookups().AreEventTagsStale());

    // Clears the mark left by the first SetFlag, otherwise the check after the next call would see
    // the old mark and prove nothing.
    doc->SetEventTagsStale(false);
    indFlags.SetFlag(11, 1, false); // absent: nothing changes
    EXPECT_FALSE(doc->Lookups().AreEventTagsStale());

    // Flag 2 has no row in [Flag Names]. SetFlag accepts it all the same, and the row later serves
    // as the one with a missing definition.
    indFlags.SetFlag(10, 2, true);
    EXPECT_EQ(indFlags.MoveFlags(10, 11), 2);
    EXPECT_FALSE(indFlags.HasFlag(10, 1));
    EXPECT_TRUE(indFlags.HasFlag(11, 1));

    CIndFlagsSet source(db);
    source.Open();
    // HasFlag is more than a test here: it leaves the recordset on the row it found, and AddCopyOf
    // then copies that row.
    ASSERT_TRUE(source.HasFlag(11, 1));
    EXPECT_TRUE(indFlags.AddCopyOf(source)); // a duplicate counts as done
    // The second argument replaces the individual, so flag 1 of individual 11 is copied to
    // individual 10. The table then holds (11, 1), (11, 2) and (10, 1), hence 3 rows.
    EXPECT_TRUE(indFlags.AddCopyOf(source, 10));
    EXPECT_EQ(count(QStringLiteral("Individual Flags")), 3);

    // Flag 2 has no definition; individual 12 does not exist.
    db->Execute(QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (12, 1)"));
    struct Case
    {
        int individual;
        int flag;
        bool faulty;
    };
    const Case cases[] = {{10, 1, false}, {11, 2, true}, {12, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.individual);
        // Makes the row of this case current, since CheckIndividualFlag takes no IDs and judges
        // the row the recordset stands on.
        ASSERT_TRUE(indFlags.HasFlag(c.individual, c.flag));
        QString line;
        // Returns true for a faulty row. With true as first argument it also deletes that row,
        // which the next check confirms, and the report line names the individual.
        EXPECT_EQ(indFlags.CheckIndividualFlag(true, &line), c.faulty);
        EXPECT_EQ(indFlags.HasFlag(c.individual, c.flag), !c.faulty);
        if (c.faulty) {
            EXPECT_TRUE(line.contains(QString::number(c.individual)));
        }
    }
    EXPECT_EQ(indFlags.DeleteFlagsOfIndividual(10), 1);
}

TEST_F(FlagNamesSetTest, IdentifierTypesAreFoundOrAddedAsClassTwoAndCopied)
{
    CIdentTypesSet types(db);
    types.Open();
    const int ssn = types.FindOrAddType(QStringLiteral("SSN"), 9, QStringLiteral("Social security number"), QString());
    EXPECT_GT(ssn, 0);
    // The tag is known but has no French row yet, so a row is added and the existing type number
    // is returned.
    EXPECT_EQ(types.FindOrAddType(QStringLiteral("SSN"), kFrench, QStringLiteral("Sécurité sociale"), QString()), ssn);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Identifier Types] WHERE [Type ID] = ? AND [Class] = 2"), {ssn}).toInt(), 2);
    EXPECT_EQ(types.FindTypeIdByTag(QStringLiteral("Ssn")), ssn);

    // A copy (as from the template database) keeps every column, its ID too.
    db->Execute(QStringLiteral("UPDATE [Identifier Types] SET [ID] = 500, [Sequence] = 4, [Flags] = 3, [Researcher] = 2 "
                               "WHERE [Language] = 9"));
    ASSERT_TRUE(types.FindByID(500));
    // Emptying the table frees ID 500 and leaves the field values held by "types" as the only
    // source for the copy.
    db->Execute(QStringLiteral("DELETE FROM [Identifier Types]"));
    CIdentTypesSet copy(db);
    copy.Open();
    // Returns the ID of the new row, which is the copied 500 and not one assigned by the engine.
    EXPECT_EQ(copy.AddCopyOf(types), 500);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Identifier Types] WHERE [ID] = 500 AND [Tag] = 'SSN' AND "
                                   "[Sequence] = 4 AND [Flags] = 3 AND [Researcher] = 2 AND [Type ID] = ?"),
                  {ssn})
                  .toInt(),
        1);
}

TEST_F(FlagNamesSetTest, DeletingAnIdentifierTypeDeletesItsNamesFullyAfterConfirmingTheCount)
{
    db->Execute(QStringLiteral("INSERT INTO [Identifier Types] ([ID], [Type ID], [Tag], [Language], [Name], [Class]) VALUES "
                               "(1, 1, 'NAME', 9, 'Birth name', 2), (5, 5, 'NICK', 9, 'Nickname', 3), "
                               "(6, 5, 'NICK', ?, 'Surnom', 3)"),
        {kFrench});
    // The name held with the individual is deliberately out of date. The last check of this test
    // can then tell whether the deletion rebuilt it from the name that remains.
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES (10, 'stale', 'stale')"));
    db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Type], [Name], [Surname], "
                               "[Principal], [Flags]) VALUES (1, 10, 1, 1, 'John /Smith/', 'Smith', 1, 2), "
                               "(2, 10, 2, 5, 'Jack', NULL, 1, 0), (3, 10, 3, 5, 'Johnny', NULL, 1, 0)"));
    // Notes of type 'N' point to a row of [Individual Names] by its ID. The first belongs to a
    // name of type 5 and must go, the second to the birth name and must stay.
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note]) VALUES ('N', 2, 'said so'), ('N', 1, 'kept')"));
    CIdentTypesSet types(db);
    types.Open();
    ASSERT_TRUE(types.FindByID(5));

    messages().Script(IDCANCEL);
    // -1 tells a refusal apart from a count of deleted rows.
    EXPECT_EQ(types.DeleteTypeWithRefs(true), -1);
    // The question gives the number of names that would be lost, 2, and not the 5 rows deleted in
    // total.
    EXPECT_TRUE(messages().LastText().contains(QStringLiteral(": 2")));
    EXPECT_EQ(count(QStringLiteral("Individual Names")), 3);

    messages().Script(IDOK);
    ASSERT_TRUE(types.FindByID(5));
    EXPECT_EQ(types.DeleteTypeWithRefs(true), 5); // two names, one note, two language rows of the type
    EXPECT_EQ(count(QStringLiteral("Individual Names")), 1);
    EXPECT_EQ(count(QStringLiteral("Identifier Types")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT [Note] FROM [Notes]")).toString(), QStringLiteral("kept"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Individuals] WHERE [ID] = 10")).toString(), QStringLiteral("John /Smith/"));
}

} // namespace
