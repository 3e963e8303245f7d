// The document's lookup caches: selection by language, the BASIC marking of
// the first load, flag tags made from names, name-type slots, lookups by
// type and flag, and caches that answer as the tables do after an edit and a
// reload. A read-only database is never written by a load.
#include "model/FamilyDbFixture.h"

#include "database/LookupCaches.h"
#include "model/EventTagsSet.h"
#include "model/EventsSet.h"
#include "model/FlagNamesSet.h"
#include "model/IdentTypesSet.h"
#include "model/MemorySet.h"
#include "prefs/OptionsDoc.h"

namespace {

// Fills the document's lookup caches from tables that each test prepares, and compares the answers
// with the rows put in. Rows go in through addTag, addType or plain SQL, a load on doc->Lookups()
// reads them, and the lookups then answer from memory. Tables come first and the load second,
// since a cache shows an edit only after the next load. A load can also write, giving built-in
// tags their basic mark and flags their missing tags, so some tests read the tables back as well.
// Language 0 in a load means one of the two languages set in the shared options.
constexpr int kEnglishUS = 1033;
constexpr int kEnglishUK = 2057;
constexpr int kFrench = 1036;
constexpr int kGerman = 1031;

// The registered options are a member of the fixture, so they live as long as a test needs them.
// TearDown clears the pointer before the object goes away.
class LookupCachesTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        // The two languages differ on purpose: a load with language 0 then shows which one it
        // took, 2057 for the user interface or 1036 for output.
        options.Language = kEnglishUK;
        options.LanguageOutput = kFrench;
        SetOptionsDoc(&options);
    }
    void TearDown() override { SetOptionsDoc(nullptr); }

    // Adds one row for one language, so a tag known in three languages takes three calls. The
    // defaults give a plain tag with no flags and class 0.
    void addTag(const QString& tag, int language, const QString& name, int flags = 0, int eventClass = 0,
        bool directional = false)
    {
        db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Flags], [Class], [Directional], "
                                   "[Secondary]) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {tag, language, name, flags, eventClass, directional ? 1 : 0, directional ? 1 : 0});
    }
    // Rows that share a typeId are the language versions of one type, as type 11 has an English
    // and a French row further down.
    void addType(int typeId, const QString& tag, int language, const QString& name, int typeClass, int flags,
        int sequence)
    {
        db->Execute(QStringLiteral("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Language], [Name], [Class], "
                                   "[Flags], [Sequence]) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {typeId, tag, language, name, typeClass, flags, sequence});
    }
    // Lists the entries in cache order as tag/language, for example BIRT/2057. Comparing the
    // joined text pins the order and the absence of extra entries as well as the choice of rows.
    QStringList cachedTags(bool output)
    {
        QStringList out;
        for (const CEventTagEntry& entry : doc->Lookups().GetEventTagCache(output).entries)
            out << QStringLiteral("%1/%2").arg(entry.tag).arg(entry.language);
        return out;
    }

    COptionsDoc options;
};

TEST_F(LookupCachesTest, SelectionKeepsEveryRowTheLanguagesRowsOrTheBestRowPerTag)
{
    // BIRT goes in with its basic mark already set, so this test is about the choice of rows
    // alone. CENS exists in French only, which tells a fallback to another language from a strict
    // choice.
    addTag(QStringLiteral("BIRT"), kEnglishUS, QStringLiteral("Birth"), kTagBasic);
    addTag(QStringLiteral("BIRT"), kEnglishUK, QStringLiteral("Birth (UK)"), kTagBasic);
    addTag(QStringLiteral("BIRT"), kFrench, QStringLiteral("Naissance"), kTagBasic);
    addTag(QStringLiteral("CENS"), kFrench, QStringLiteral("Recensement"));
    struct Case
    {
        int language;
        int flags;
        const char* tags;
    };
    // Best-language keeps one row per tag, so CENS stays under UK English through its French row,
    // while language-only drops it. With all rows, BIRT comes out as 1033, 1036, 2057 although it
    // was inserted as 1033, 2057, 1036: the order is by tag and language, not by insertion.
    const Case cases[] = {
        {kEnglishUK, kCacheBestLanguage, "BIRT/2057 CENS/1036"},
        {kGerman, kCacheBestLanguage, "BIRT/1033 CENS/1036"}, // no German row: the nearest language
        {kFrench, kCacheBestLanguage, "BIRT/1036 CENS/1036"},
        {kEnglishUK, kCacheLanguageOnly, "BIRT/2057"},
        {kEnglishUK, kCacheAllRows, "BIRT/1033 BIRT/1036 BIRT/2057 CENS/1036"},
        {0, kCacheBestLanguage, "BIRT/2057 CENS/1036"},                // the user-interface language
        {0, kCacheBestLanguage | kCacheOutput, "BIRT/1036 CENS/1036"}, // the output language
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.language).arg(c.flags).toStdString());
        ASSERT_TRUE(doc->Lookups().LoadEventTags(c.language, c.flags));
        // The output flag chooses the cache that is read just as it chose the one that was loaded.
        // Reading the other cache would compare rows this case never loaded.
        EXPECT_EQ(cachedTags(c.flags & kCacheOutput).join(QLatin1Char(' ')), QLatin1String(c.tags));
    }
}

TEST_F(LookupCachesTest, TheFirstLoadMarksTheBuiltInTagsBasicWithBirthFirstInTheBasicList)
{
    CEventTagsSet tags(db);
    tags.Open();
    // Language 9 is plain English: 1033 and 2057 both have 9 in their low ten bits, the part of a
    // Windows language id that names the language without its region.
    tags.AddDefaultTags(9);
    // Takes the mark off every row first, so that the four marked rows counted below can only come
    // from the load.
    db->Execute(QStringLiteral("UPDATE [Event Tags] SET [Flags] = [Flags] & ~128"));
    // Language 0 with the output flag means French, but the default rows are in language 9.
    // Best-language falls back to them; a strict choice would leave the cache empty.
    ASSERT_TRUE(doc->Lookups().LoadEventTags(0, kCacheBestLanguage | kCacheOutput));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [Flags] & 128")).toInt(), 4);
    EXPECT_EQ(doc->Lookups().GetEventTagCache(true).basicTags,
        QStringList({QStringLiteral("BIRT"), QStringLiteral("MARR"), QStringLiteral("DEAT"), QStringLiteral("BURI")}));

    // The reverse form of BIRT sits beside it in the cache and knows its way back.
    const CEventTagCache& cache = doc->Lookups().GetEventTagCache(true);
    // Find ignores letter case and returns an index into entries, so the result has to be checked
    // before it is used as a subscript.
    const int birth = cache.Find(QStringLiteral("birt"));
    ASSERT_GE(birth, 0);
    // reverseIndex points into the same entries list. The assertion stops the test here if BIRT
    // has no reverse form, before the index is used.
    ASSERT_GE(cache.entries[birth].reverseIndex, 0);
    const CEventTagEntry& reverse = cache.entries[cache.entries[birth].reverseIndex];
    EXPECT_EQ(reverse.tag, QStringLiteral("!BIRT"));
    EXPECT_EQ(reverse.name, QStringLiteral("Childbirth"));
    EXPECT_EQ(reverse.eventClass, 6);
    EXPECT_EQ(reverse.chartLabel, QStringLiteral("cb."));
    EXPECT_EQ(cache.entries[birth].secondaryLabel, QStringLiteral("Parents:"));
    // The hidden tags are still entries of the cache and can be found by name; only the flag sets
    // them apart. The mask leaves their other flags out of the comparison.
    EXPECT_EQ(cache.entries[cache.Find(QStringLiteral("GLOBAL"))].flags & kTagHidden, kTagHidden);
    EXPECT_EQ(cache.entries[cache.Find(QStringLiteral("INITIAL"))].flags & kTagHidden, kTagHidden);
}

TEST_F(LookupCachesTest, BasicTagsTheSelectionLeavesOutAreWrittenOnceAndTheLoadEnds)
{
    // Only French rows are taken, but the built-in tags exist in English: the
    // marks written there never reach this cache, and the load must still end.
    addTag(QStringLiteral("BIRT"), 9, QStringLiteral("Birth"));
    addTag(QStringLiteral("CENS"), kFrench, QStringLiteral("Recensement"));
    ASSERT_TRUE(doc->Lookups().LoadEventTags(kFrench, kCacheLanguageOnly));
    EXPECT_EQ(cachedTags(false), QStringList({QStringLiteral("CENS/1036")}));
    // The row went in with flags 0, so an exact match with kTagBasic shows that the load wrote the
    // mark and nothing else, to a row its own cache does not hold.
    EXPECT_EQ(value(QStringLiteral("SELECT [Flags] FROM [Event Tags] WHERE [Tag] = 'BIRT'")).toInt(), kTagBasic);
}

TEST_F(LookupCachesTest, AReadOnlyDatabaseIsNeverWrittenByALoad)
{
    // Both rows would be changed by a load of a writable file: BIRT lacks its basic mark and flag
    // 7 has no tag.
    addTag(QStringLiteral("BIRT"), 9, QStringLiteral("Birth"));
    db->Execute(QStringLiteral("INSERT INTO [Flag Names] ([ID], [Flag ID], [Name], [Language]) VALUES (7, 7, 'Needs review', 9)"));
    // The path must be read while the connection still exists, because the document gives it up
    // two lines below.
    const QString path = db->GetName();
    auto readOnly = std::make_unique<DbDatabase>();
    // The document lets go of the writable connection before the same file is opened again, so
    // nothing can be written through the old one.
    doc->SetDatabase(nullptr);
    readOnly->Open(path, kDbOpenReadOnly);
    doc->SetDatabase(std::move(readOnly));
    // db still points at the connection that was given up, so it must be set again before the
    // queries below use it.
    db = doc->GetDatabase();

    ASSERT_TRUE(doc->Lookups().LoadEventTags(9, kCacheBestLanguage));
    ASSERT_TRUE(doc->Lookups().LoadFlagNames(9, kCacheBestLanguage));
    // Both loads report success although they could store nothing, and the row keeps the flags 0
    // it was inserted with.
    EXPECT_EQ(value(QStringLiteral("SELECT [Flags] FROM [Event Tags] WHERE [Tag] = 'BIRT'")).toInt(), 0);
    EXPECT_TRUE(value(QStringLiteral("SELECT [Tag] FROM [Flag Names] WHERE [ID] = 7")).isNull());
    EXPECT_EQ(doc->Lookups().GetFlagName(7, 0), QStringLiteral("NEEDSREVIEW")); // made for the cache only
}

TEST_F(LookupCachesTest, FlagsWithoutTagsGetOneFromTheirNameOrTheirNumber)
{
    // None of the three rows names [Tag]. Flag 3 gets its tag from its name, in capitals and
    // without the space; flag 7 has no name and gets FLAG and its number; flag 9 is given a tag by
    // hand below.
    db->Execute(QStringLiteral("INSERT INTO [Flag Names] ([ID], [Flag ID], [Name], [Language]) VALUES "
                               "(3, 3, 'Needs review', 9), (7, 7, NULL, 9), (9, 9, 'Living', 9)"));
    db->Execute(QStringLiteral("UPDATE [Flag Names] SET [Tag] = 'LIVING' WHERE [ID] = 9"));
    db->Execute(QStringLiteral("INSERT INTO [Place Flag Names] ([ID], [Flag ID], [Name], [Language]) VALUES (4, 4, 'Big city', 9)"));
    ASSERT_TRUE(doc->Lookups().LoadFlagNames(0, kCacheBestLanguage));
    // Place flags come from their own table and need a load of their own. The lookups below reach
    // them by passing 8 as the second argument.
    ASSERT_TRUE(doc->Lookups().LoadFlagNames(0, kCacheBestLanguage | kCachePlaceFlags));
    EXPECT_EQ(value(QStringLiteral("SELECT [Tag] FROM [Flag Names] WHERE [ID] = 3")).toString(), QStringLiteral("NEEDSREVIEW"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Tag] FROM [Flag Names] WHERE [ID] = 7")).toString(), QStringLiteral("FLAG7"));
    EXPECT_EQ(doc->Lookups().GetFlagName(9, 0), QStringLiteral("LIVING"));
    // The two lookups differ by one letter: GetFlagNames returns the name to show, GetFlagName the
    // tag. For an unknown flag the first gives a question mark and the second an empty string.
    EXPECT_EQ(doc->Lookups().GetFlagNames(3, 0), QStringLiteral("Needs review"));
    EXPECT_EQ(doc->Lookups().GetFlagNames(4, 8), QStringLiteral("Big city"));
    EXPECT_EQ(doc->Lookups().GetFlagName(4, 8), QStringLiteral("BIGCITY"));
    EXPECT_EQ(doc->Lookups().GetFlagNames(99, 0), QStringLiteral("?"));
    EXPECT_EQ(doc->Lookups().GetFlagName(99, 0), QString());
}

TEST_F(LookupCachesTest, NameTypeSlotsGoToTheBestScoringTypes)
{
    // Only type 1 carries 0x10 and only type 3 carries 0x2, while none has 0x20, which leaves slot
    // 16 without a type of its own.
    addType(1, QStringLiteral("NAME"), 9, QStringLiteral("Birth name"), 2, 0x10, 1);
    addType(2, QStringLiteral("NICK"), 9, QStringLiteral("Nickname"), 3, 0, 2);
    addType(3, QStringLiteral("AFN"), 9, QStringLiteral("Ancestral file number"), 7, 0x2, 3);
    addType(4, QStringLiteral("ALIAS"), 9, QStringLiteral("Alias"), 2, 0, 4);
    addType(5, QStringLiteral("BRACKET"), 9, QStringLiteral("In brackets"), 6, 0, 5);
    addType(6, QStringLiteral("NAME_VAR"), 9, QStringLiteral("Variant"), 2, 0, 6);
    doc->Lookups().LoadNameTypeSlots();
    struct Case
    {
        int slot;
        int typeId;
    };
    // Slots do not follow type ids: slot 1 goes to type 2, and type 1 takes both 14 and 15. The
    // fallbacks form a chain, in which slot 4 gives type 6 to slot 16 and slot 16 gives it to the
    // empty slot 7.
    const Case cases[] = {
        {1, 2}, {5, 4}, {8, 3}, {14, 1}, {15, 1}, {4, 6},
        {16, 6}, // no 0x20 type: slot 4's
        {7, 6},  // empty slots take slot 16's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(doc->GetNameTypeSlot(c.slot), c.typeId);
    }
}

TEST_F(LookupCachesTest, CachesAnswerAsTheTablesDoAfterAnEditAndAReload)
{
    addType(11, QStringLiteral("SSN"), 9, QStringLiteral("Social security number"), 7, 0x1, 2);
    addType(11, QStringLiteral("SSN"), kFrench, QStringLiteral("Numéro de sécurité sociale"), 7, 0x1, 2);
    addType(12, QStringLiteral("NICK"), 9, QStringLiteral("Nickname"), 3, 0, 1);
    doc->Lookups().LoadLookupCaches();

    struct Case
    {
        int typeId;
        int flags;
        const char* name;
    };
    // Shared by the tables before and after the edit. The names are decoded as UTF-8 because the
    // French one has accents.
    const auto check = [&](const Case* cases, int n) {
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(cases[i].typeId);
            EXPECT_EQ(doc->Lookups().GetEventTagName(cases[i].typeId, cases[i].flags), QString::fromUtf8(cases[i].name));
        }
    };
    // Flags 0 asks for the user-interface language, UK English, which falls back to the row in
    // language 9; 2 asks for the output language, French. With 1, a type that is not labelled
    // gives an empty string, while an unknown id gives a question mark.
    const Case before[] = {
        {11, 0, "Social security number"},
        {11, 2, "Numéro de sécurité sociale"},
        {12, 1, ""}, // not a labelled type
        {99, 0, "?"},
    };
    check(before, 4);
    // Despite their names, these lookups read the identifier types: 12 returns the class 3 it was
    // added with, and 11 returns its tag.
    EXPECT_EQ(doc->Lookups().GetEventTagType(12), 3);
    EXPECT_EQ(doc->Lookups().GetEventTagAbbrev(11), QStringLiteral("SSN"));
    EXPECT_EQ(doc->Lookups().FindEventTagByName(QStringLiteral("nick")), 12);
    EXPECT_EQ(doc->Lookups().FindIdentTypeIndex(12), 0); // [Sequence] 1 comes first

    // Edited through the recordset: the caches follow after a reload.
    CIdentTypesSet types(db);
    types.Open();
    ASSERT_EQ(types.FindTypeIdByTag(QStringLiteral("ssn")), 11);
    // FindByID wants the row's [ID], not its [Type ID], which two language rows share. The query
    // picks the English row.
    ASSERT_TRUE(types.FindByID(int(value(QStringLiteral("SELECT [ID] FROM [Identifier Types] WHERE [Type ID] = 11 AND [Language] = 9")).toInt())));
    types.Edit();
    types.m_Name = QStringLiteral("National insurance number");
    types.m_Sequence = 0;
    types.Update();
    // Only the English row was edited. This call carries the new sequence to the French row and
    // leaves the French name as it was, as the checks below show.
    types.SyncLanguageVersions();
    doc->Lookups().LoadLookupCaches();
    const Case after[] = {
        {11, 0, "National insurance number"},
        {11, 2, "Numéro de sécurité sociale"},
    };
    check(after, 2);
    EXPECT_EQ(doc->Lookups().FindIdentTypeIndex(11), 0); // the new sequence, in both languages
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Identifier Types] WHERE [Type ID] = 11 AND [Sequence] = 0")).toInt(), 2);

    // Event tags: an edit of a category is seen in the cache after a reload.
    addTag(QStringLiteral("GRAD"), kEnglishUK, QStringLiteral("Graduation"), kTagBasic, 5);
    doc->Lookups().LoadLookupCaches();
    const CEventTagCache& ui = doc->Lookups().GetEventTagCache(false);
    ASSERT_GE(ui.Find(QStringLiteral("GRAD")), 0);
    EXPECT_EQ(ui.entries[ui.Find(QStringLiteral("GRAD"))].name, QStringLiteral("Graduation"));
    CEventTagsSet tags(db);
    tags.Open();
    ASSERT_TRUE(tags.SeekTag(QStringLiteral("GRAD"), kEnglishUK, kSeekExact));
    tags.SetTagFlag(tags.m_ID, 7, true); // UNIQUE
    // The edit went through the recordset, not through the caches, and they still know that their
    // event tags are out of date. The next load clears that state.
    EXPECT_TRUE(doc->Lookups().AreEventTagsStale());
    doc->Lookups().LoadLookupCaches();
    EXPECT_FALSE(doc->Lookups().AreEventTagsStale());
    // The cache is asked for again after the reload, and the tag is looked up anew, rather than
    // relying on an index from before it.
    const CEventTagEntry& grad = doc->Lookups().GetEventTagCache(false).entries[doc->Lookups().GetEventTagCache(false).Find(QStringLiteral("GRAD"))];
    EXPECT_TRUE(grad.unique);
    EXPECT_EQ(grad.eventClass, 5);
}

TEST_F(LookupCachesTest, EventRolesResolveToTheReverseFormForTheSecondParty)
{
    CEventTagsSet tags(db);
    tags.Open();
    tags.AddDefaultTags(9);
    doc->Lookups().LoadLookupCaches();
    // These rows may follow the load because the caches hold tags, not events. In event 1 the
    // parents are 10 and 11 and the child is 12; the tag of event 3 is in no cache.
    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other]) VALUES (1, 'BIRT', 10, 11, 12), "
                               "(2, 'DEAT', 12, 0, 0), (3, 'XXXX', 12, 0, 0)"));
    CEventsSet events(db);
    events.Open();
    struct Case
    {
        int eventId;
        int individual;
        bool known;
        const char* tag;
    };
    const Case cases[] = {
        {1, 12, true, "BIRT"},  // the child
        {1, 10, true, "!BIRT"}, // a parent
        {1, 0, true, "BIRT"},
        {2, 12, true, "DEAT"},
        {3, 12, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.eventId).arg(c.individual).toStdString());
        // ResolveEventRole reads the recordset's current row, so the event must be found first.
        ASSERT_TRUE(events.FindByID(c.eventId));
        int index = -1;
        EXPECT_EQ(doc->Lookups().ResolveEventRole(c.individual, events, &index), c.known);
        // An unknown tag gives no index to use, and its case has no expected tag either, so both
        // are left alone.
        if (c.known) {
            EXPECT_EQ(doc->Lookups().GetEventTagCache(false).entries[index].tag, QLatin1String(c.tag));
        }
    }
    // Every event in the recordset counts, not just the current row, which is event 3 by now. For
    // person 10, event 1 resolves to !BIRT, so plain BIRT stays unused; event 2 marks DEAT
    // although 10 has no part in it.
    doc->Lookups().MarkUsedEventTags(10, events);
    const CEventTagCache& ui = doc->Lookups().GetEventTagCache(false);
    EXPECT_TRUE(ui.entries[ui.Find(QStringLiteral("!BIRT"))].used);
    EXPECT_TRUE(ui.entries[ui.Find(QStringLiteral("DEAT"))].used);
    EXPECT_FALSE(ui.entries[ui.Find(QStringLiteral("BIRT"))].used);
}

TEST_F(LookupCachesTest, PropagatedValuesReachTheTagsOtherLanguageRowsOnly)
{
    addTag(QStringLiteral("GRAD"), 9, QStringLiteral("Graduation"), 0, 5);
    addTag(QStringLiteral("GRAD"), kFrench, QStringLiteral("Diplôme"), 0, 5);
    // GRADX begins with the same letters as GRAD and would change too if rows were matched by the
    // start of the tag.
    addTag(QStringLiteral("GRADX"), kFrench, QStringLiteral("Other"), 0, 5);
    CEventTagsSet tags(db);
    tags.Open();
    ASSERT_TRUE(tags.SeekTag(QStringLiteral("GRAD"), 9, kSeekExact));
    tags.Edit();
    tags.m_Class = 3;
    tags.m_Flags = kTagGroupB;
    tags.Update();
    // The row is sought again after Update, so that the current row from which the values are
    // spread is the one just stored.
    ASSERT_TRUE(tags.SeekTag(QStringLiteral("GRAD"), 9, kSeekExact));
    doc->Lookups().PropagateEventTagValues(tags);
    EXPECT_EQ(value(QStringLiteral("SELECT [Class] FROM [Event Tags] WHERE [Tag] = 'GRAD' AND [Language] = ?"), {kFrench}).toInt(), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT [Flags] FROM [Event Tags] WHERE [Tag] = 'GRAD' AND [Language] = ?"), {kFrench}).toInt(),
        kTagGroupB);
    EXPECT_EQ(value(QStringLiteral("SELECT [Class] FROM [Event Tags] WHERE [Tag] = 'GRADX'")).toInt(), 5);
}

TEST_F(LookupCachesTest, TheRoleListTakesTheTagsOfTheAskedKind)
{
    CEventTagsSet tags(db);
    tags.Open();
    tags.AddDefaultTags(9);
    addTag(QStringLiteral("GRAD"), kEnglishUK, QStringLiteral("Graduation"), kTagGroupA, 5);
    doc->Lookups().LoadLookupCaches();
    struct Case
    {
        int flag;
        const char* tags;
    };
    // Flag 0 lists the plain tags, the hidden GLOBAL and INITIAL among them, but not the reverse
    // form !BIRT, which only 2048 brings.
    const Case cases[] = {
        {256, "GRAD"},
        {2048, "!BIRT"},
        {kTagGroupA, "GRAD"},
        {kTagUnique, "BIRT DEAT"},
        {0, "BIRT BURI DEAT GLOBAL GRAD INITIAL MARR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        // Each case gets a fresh list, so no row of an earlier case can be counted.
        CMemorySet list(db);
        doc->Lookups().FillRoleSet(list, c.flag);
        QStringList shown;
        // Rows of a memory set count from 1, and the role list keeps the tag in the surname
        // column.
        for (int row = 1; row <= list.GetRowCount(); ++row)
            shown << list.GetRow(row).surname;
        EXPECT_EQ(shown.join(QLatin1Char(' ')), QLatin1String(c.tags));
        EXPECT_EQ(list.m_RecordKind, 18);
    }
    CMemorySet list(db);
    doc->Lookups().FillRoleSet(list, 256);
    EXPECT_EQ(list.GetRow(1).name, QStringLiteral("Graduation"));
    EXPECT_EQ(list.GetRow(1).description, QStringLiteral("ENG"));
}

} // namespace
