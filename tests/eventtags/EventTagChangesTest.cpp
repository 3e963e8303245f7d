// The event tag editor's rules without windows: the tag list's filters, and
// renaming, merging, copying and deleting tags and setting the flags of
// several rows, on a small fixture of tags in English and French with their
// roles, templates and events.
#include "model/PeopleFixture.h"

#include "eventtags/EventTagChanges.h"
#include "eventtags/EventTagList.h"
#include "foundation/Languages.h"
#include "model/EventTagsSet.h"
#include "platform/MessageBoxes.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

namespace {

// Windows language identifiers: the low ten bits hold the primary language and the bits above them
// the regional variant. 1033 is 0x409 and 2057 is 0x809, so both share primary language 0x09,
// while 1036 (0x40C), 1031 (0x407) and 1040 (0x410) each have another. The best-language test
// builds on this.
constexpr int kEnglish = 1033;
constexpr int kEnglishUk = 2057;
constexpr int kFrench = 1036;
constexpr int kGerman = 1031;
constexpr int kItalian = 1040;

// Each test starts from the same four rows: OCCU in English and French with flags 0x2, APPR in
// English and German with flags 0x4. One event uses OCCU and two use APPR. The overlaps are
// deliberate test material: both tags have an English row, an English MASTER role and an English
// "Clerk" template, which collide in a merge, while the German role and template have no
// counterpart and must move.
class EventTagChangesTest : public PeopleDbTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, since the lines below already work on db.
        PeopleDbTest::SetUp();
        CEventTagsSet tags(db);
        tags.Open();
        // Several tests compare whole tables, so they rely on the default tags bringing no French
        // rows and no roles or templates of their own. GLOBAL and INITIAL, which the special rows
        // test expects, are not inserted by the fixture's helpers either.
        tags.AddDefaultTags(kEnglish);
        john = addPerson(QStringLiteral("John /Smith/"));
        mary = addPerson(QStringLiteral("Mary /Jones/"), QStringLiteral("F"));
        // OCCU: English and French, a role and a template in each.
        occuEn = addTag("OCCU", kEnglish, "Occupation", "[P] worked as [T] [D+L]", 0x2);
        // OCCU and APPR get different flag words so that a merge shows how the flags combine: 0x2
        // and 0x4 give 0x6.
        occuFr = addTag("OCCU", kFrench, "Profession", "[P] travailla comme [T] [D+L]", 0x2);
        addRole("OCCU", kEnglish, "MASTER", "master");
        addRole("OCCU", kFrench, "MASTER", "maitre");
        addTemplate("OCCU", kEnglish, "Clerk", "[P] was a clerk [D+L]");
        addTemplate("OCCU", kFrench, "Clerk", "[P] fut commis [D+L]");
        // APPR: English with an empty sentence, German only elsewhere.
        apprEn = addTag("APPR", kEnglish, "Apprenticeship", "", 0x4);
        apprDe = addTag("APPR", kGerman, "Lehre", "[P] ging in die Lehre [D+L]", 0x4);
        // Same language and role code as OCCU's, but another singular. After a merge the surviving
        // text tells which of the two rows was kept.
        addRole("APPR", kEnglish, "MASTER", "master of apprentice");
        addRole("APPR", kGerman, "MEISTER", "Meister");
        // Shares language and name with OCCU's English template, so a merge into OCCU has to end
        // with one "Clerk" in English, not two.
        addTemplate("APPR", kEnglish, "Clerk", "[P] was apprenticed as a clerk [D+L]");
        addTemplate("APPR", kGerman, "Schmied", "[P] lernte Schmied [D+L]");
        occuEvent = addEvent("OCCU", john);
        apprEvent1 = addEvent("APPR", john);
        apprEvent2 = addEvent("appr", mary); // events name their tag in any letter case
    }

    // Inserts straight by SQL, past the editor's own rules, so a test can also set up states such
    // as a second row for the same tag and language. Tag codes are taken as Latin-1, names and
    // sentences as UTF-8.
    int addTag(const char* tag, int language, const char* name, const char* sentence, int flags)
    {
        db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Sentence], [Flags], "
                                   "[Secondary], [Class]) VALUES (?, ?, ?, ?, ?, 0, 3)"),
            {QString::fromLatin1(tag), language, QString::fromUtf8(name), QString::fromUtf8(sentence), flags});
        // The highest ID is the new row's as long as IDs grow with each insert.
        return value(QStringLiteral("SELECT max([ID]) FROM [Event Tags]")).toInt();
    }
    // Roles hang on the tag code and the language, not on the ID of a tag row. That is why
    // renaming, merging and deleting have to carry them along explicitly.
    void addRole(const char* tag, int language, const char* role, const char* singular)
    {
        db->Execute(QStringLiteral("INSERT INTO [Event Roles] ([Tag], [Language], [Role], [Singular], [Sequence]) "
                                   "VALUES (?, ?, ?, ?, 1)"),
            {QString::fromLatin1(tag), language, QString::fromLatin1(role), QString::fromLatin1(singular)});
    }
    void addTemplate(const char* tag, int language, const char* name, const char* forward)
    {
        db->Execute(QStringLiteral("INSERT INTO [Event Templates] ([Tag], [Language], [Name], [Forward], [Sequence]) "
                                   "VALUES (?, ?, ?, ?, 1)"),
            {QString::fromLatin1(tag), language, QString::fromLatin1(name), QString::fromLatin1(forward)});
    }
    // The tag code is stored exactly as given, which lets SetUp write "appr" beside "APPR". Spouse
    // and Other are 0, so the event refers to its primary person only.
    int addEvent(const char* tag, int primary)
    {
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Other]) VALUES (?, ?, 0, 0)"),
            {QString::fromLatin1(tag), primary});
        return value(QStringLiteral("SELECT max([ID]) FROM [Events]")).toInt();
    }
    // Turns each result row into one string with its cells joined by "|", for example "OCCU|1033",
    // so that a whole result compares in one EXPECT_EQ. A NULL cell and an empty text look the
    // same here, and the order is only as fixed as the query's ORDER BY.
    QStringList rows(const QString& sql, const QVariantList& params = {})
    {
        QStringList out;
        for (const QVariantList& row : db->Query(sql, params)) {
            QStringList cells;
            for (const QVariant& cell : row)
                cells << cell.toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // The ID breaks ties between two rows of the same language, so the expected lists stay stable.
    QStringList tagRows(const QString& tag)
    {
        return rows(QStringLiteral("SELECT [Tag], [Language], [Name], [Sentence] FROM [Event Tags] WHERE [Tag] = ? "
                                   "ORDER BY [Language], [ID]"),
            {tag});
    }
    // Opens a fresh set on every call, so rows a test has just added are seen. It names no shown
    // tag and asks for the complete list, not for the probe.
    QList<int> listed(const EventTagListFilter& filter)
    {
        CEventTagsSet set(db);
        set.Open();
        return FillEventTagList(set, filter, QString(), 0, false).ids;
    }
    QString tagOf(int id) { return value(QStringLiteral("SELECT [Tag] FROM [Event Tags] WHERE [ID] = ?"), {id}).toString(); }

    // IDs of the rows made by SetUp, valid for the running test only: the fixture object is built
    // anew for each test.
    int john = 0, mary = 0;
    int occuEn = 0, occuFr = 0, apprEn = 0, apprDe = 0;
    int occuEvent = 0, apprEvent1 = 0, apprEvent2 = 0;
};

} // namespace

// ---- The list ------------------------------------------------------------------------

TEST(EventTagListRules, GroupFiltersOfOrdinaryAndSpecialRows)
{
    // Four sample rows against which each group number is tried: one basic and standard, one with
    // only a group flag, and the two special rows. "initial" is in lower case and has no hidden
    // flag, yet groups 8 and 21 must list it, so special rows are known by their code whatever its
    // case.
    const EventTagRowFacts basic{QStringLiteral("BIRT"), kTagBasic | kTagStandard, 1, true};
    const EventTagRowFacts plain{QStringLiteral("_APPR"), kTagGroupA, 0, false};
    const EventTagRowFacts global{QStringLiteral("GLOBAL"), kTagGroupC, 0, false};
    const EventTagRowFacts initial{QStringLiteral("initial"), kTagRecent, 0, false};
    struct Case
    {
        // One line per group number, with the expected answer for each sample row. Group 3 lists
        // only the row with kTagGroupA, group 5 only the one with kTagGroupC, group 10 only the
        // one with kTagRecent. Groups 0 and 22 list all four and group 7 lists none of them.
        int group;
        bool basic, plain, global, initial;
    } cases[] = {
        {0, true, true, true, true},      {1, true, false, false, false},  {2, false, true, false, false},
        {3, false, true, false, false},   {5, false, false, true, false},  {7, false, false, false, false},
        {8, false, false, true, true},    {10, false, false, false, true}, {11, true, false, false, false},
        {17, false, true, false, false},  {18, true, false, false, false}, {19, false, true, false, false},
        {20, true, false, false, false},  {21, false, false, true, true},  {22, true, true, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GroupFilterListsRow(c.group, basic), c.basic) << "group " << c.group;
        EXPECT_EQ(GroupFilterListsRow(c.group, plain), c.plain) << "group " << c.group;
        EXPECT_EQ(GroupFilterListsRow(c.group, global), c.global) << "group " << c.group;
        EXPECT_EQ(GroupFilterListsRow(c.group, initial), c.initial) << "group " << c.group;
    }
}

TEST_F(EventTagChangesTest, BestLanguageListsEachTagOnceExactListsOnlyTheLanguage)
{
    // French, best language: OCCU by its French row; APPR has none and is
    // listed once by its best row, marked as another language.
    CEventTagsSet set(db);
    // The set is opened once and filled from repeatedly. The rows added to the table further down
    // have to show up in the later fills all the same.
    set.Open();
    // The filter's members are the group, the language and whether the best language will do. With
    // true, each tag is represented by its closest row; with false, as further down, only rows of
    // exactly that language count. APPR and apprEn name the tag whose row the caller wants shown.
    EventTagListFill fill = FillEventTagList(set, {0, kFrench, true}, QStringLiteral("APPR"), apprEn, false);
    EXPECT_TRUE(fill.ids.contains(occuFr));
    EXPECT_FALSE(fill.ids.contains(occuEn));
    // English, the fallback, matches French better than German does.
    EXPECT_TRUE(fill.ids.contains(apprEn));
    // Listing the German row too would show APPR twice, which this mode must not do.
    EXPECT_FALSE(fill.ids.contains(apprDe));
    EXPECT_FALSE(fill.marked.contains(occuFr));
    EXPECT_TRUE(fill.marked.contains(apprEn));
    // The fill reports which listed row stands for the requested tag, so that the caller can
    // select it.
    EXPECT_EQ(fill.shownTagRow, apprEn);
    // German and French match Italian alike: the first row in tag order
    // stands for the tag.
    const int wedDe = addTag("WEDD", kGerman, "Hochzeitstag", "", 0);
    const int wedFr = addTag("WEDD", kFrench, "Anniversaire", "", 0);
    // Checks the premise of the next step. If one language matched Italian better, the fill would
    // choose by quality and the tie would go untested.
    ASSERT_EQ(MatchLanguage(kItalian, kGerman), MatchLanguage(kItalian, kFrench));
    fill = FillEventTagList(set, {0, kItalian, true}, QString(), 0, false);
    EXPECT_TRUE(fill.ids.contains(wedDe));
    EXPECT_FALSE(fill.ids.contains(wedFr));
    // British English: the American row matches better than the German one.
    fill = FillEventTagList(set, {0, kEnglishUk, true}, QString(), 0, false);
    EXPECT_TRUE(fill.ids.contains(apprEn));
    EXPECT_FALSE(fill.ids.contains(apprDe));
    EXPECT_FALSE(fill.marked.contains(apprEn)) << "same primary language";
    // Exact French: only the French rows.
    EXPECT_EQ(listed({0, kFrench, false}), (QList<int>{occuFr, wedFr}));
    // All languages: every row.
    EXPECT_EQ(listed({0, 0, true}).size(), count(QStringLiteral("Event Tags")));
}

TEST_F(EventTagChangesTest, SpecialRowsFilterListsOnlyGlobalAndInitial)
{
    // The tags are collected in list order and compared as a sequence, so the test also fixes that
    // GLOBAL comes before INITIAL and that neither appears twice. Language 0 takes rows of all
    // languages.
    QStringList tags;
    for (int id : listed({kTagGroupSpecialRows, 0, true}))
        tags << tagOf(id);
    EXPECT_EQ(tags, (QStringList{QStringLiteral("GLOBAL"), QStringLiteral("INITIAL")}));
    // The hidden filter lists them even when INITIAL is not hidden.
    tags.clear();
    for (int id : listed({8, 0, true}))
        tags << tagOf(id);
    EXPECT_TRUE(tags.contains(QStringLiteral("INITIAL")));
    EXPECT_TRUE(tags.contains(QStringLiteral("GLOBAL")));
    // OCCU's flag word is 0x2, without the hidden bit, so only the special rows are let through
    // regardless of that bit.
    EXPECT_FALSE(tags.contains(QStringLiteral("OCCU")));
}

TEST_F(EventTagChangesTest, ProbeStopsAtTheUnlistedShownRow)
{
    CEventTagsSet set(db);
    set.Open();
    // APPR's flags are 0x4, which group 3 does not list and group 4 does. With the last argument
    // set, the fill gives up once the row to be shown turns out to be missing and reports itself
    // unfinished; its list is then not complete. In group 4 the row is found and the fill runs to
    // its end.
    EXPECT_TRUE(FillEventTagList(set, {3, 0, true}, QStringLiteral("APPR"), apprEn, true).unfinished);
    EXPECT_FALSE(FillEventTagList(set, {4, 0, true}, QStringLiteral("APPR"), apprEn, true).unfinished);
}

TEST(EventTagListRules, FiltersThatHideEverythingAreRelaxedStepByStep)
{
    struct Case
    {
        // Each call changes one member of the filter. A group that differs from the previous
        // filter goes back to the previous one (5 to 3, message 1989, or 5 to 0, message 1990),
        // and a changed language does likewise (1991, or 1992 for all languages). If nothing
        // differs, the group is widened to 0 first and the language to 0 next.
        EventTagListFilter current, previous, next;
        int message;
        bool relaxed;
    } cases[] = {
        {{5, 1036, true}, {3, 1036, true}, {3, 1036, true}, 1989, true},
        {{5, 1036, true}, {0, 1036, true}, {0, 1036, true}, 1990, true},
        {{0, 1036, true}, {0, 1031, true}, {0, 1031, true}, 1991, true},
        {{0, 1036, true}, {0, 0, true}, {0, 0, true}, 1992, true},
        {{5, 1036, true}, {5, 1036, true}, {0, 1036, true}, 1990, true},
        {{0, 1036, true}, {0, 1036, true}, {0, 0, true}, 1992, true},
        {{0, 0, true}, {0, 0, true}, {0, 0, true}, 0, false},
    };
    for (const Case& c : cases) {
        // Repeated calls come to an end: {5, 1036} becomes {0, 1036}, then {0, 0}, and from there
        // relaxed is false and the message is 0. A caller that loops must stop on that false.
        const EventTagFilterRelaxing next = RelaxEventTagFilter(c.current, c.previous);
        EXPECT_EQ(next.filter, c.next);
        EXPECT_EQ(next.message, c.message);
        EXPECT_EQ(next.relaxed, c.relaxed);
    }
}

// ---- Rename -----------------------------------------------------------------------------

TEST_F(EventTagChangesTest, RenameMovesEveryRowAndEventOfTheCodeWhateverItsCase)
{
    // Remembers the rows of all other tags with their IDs, to prove later that the rename touched
    // none of them.
    const QStringList others = rows(QStringLiteral("SELECT [ID], [Tag] FROM [Event Tags] WHERE [Tag] <> 'APPR'"));
    EventTagChangeCounts counts;
    // The old code is given in lower case while the definitions hold "APPR", so the match has to
    // ignore case.
    ASSERT_TRUE(RenameEventTag(db, QStringLiteral("appr"), QStringLiteral("_APPRENTICE"), counts));
    EXPECT_EQ(counts.definitionRows, 6); // 2 tag rows, 2 roles, 2 templates
    // One event says "APPR" and the other "appr". Both must follow, or the second would be left
    // with a code that has no definition.
    EXPECT_EQ(counts.events, 2);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [Tag] = '_APPRENTICE'")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Event Roles] WHERE [Tag] = '_APPRENTICE'")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Event Templates] WHERE [Tag] = '_APPRENTICE'")).toInt(), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT [ID], [Tag] FROM [Events] ORDER BY [ID]")),
        (QStringList{QStringLiteral("%1|OCCU").arg(occuEvent), QStringLiteral("%1|_APPRENTICE").arg(apprEvent1),
            QStringLiteral("%1|_APPRENTICE").arg(apprEvent2)}));
    // Other condition, same expected rows: what was "not APPR" before the rename is "not
    // _APPRENTICE" after it.
    EXPECT_EQ(rows(QStringLiteral("SELECT [ID], [Tag] FROM [Event Tags] WHERE [Tag] <> '_APPRENTICE'")), others);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(EventTagChangesTest, RenameToAnotherTagsCodeIsRefusedAndChangesNothing)
{
    // A dump of the whole database, so that a stray write in any table would show, not only one in
    // the tag tables.
    const QStringList before = SortedDump(*db);
    EventTagChangeCounts counts;
    // "occu" differs from the existing code only in case. Accepting it would throw two tags
    // together without the rules of a merge.
    EXPECT_FALSE(RenameEventTag(db, QStringLiteral("APPR"), QStringLiteral("occu"), counts));
    EXPECT_EQ(SortedDump(*db), before);
}

TEST_F(EventTagChangesTest, RenameIsAllOrNothingAtEveryRowWrite)
{
    EventTagChangeCounts counts;
    // The result counts the row writes that were put to the test. The rename needs at least eight,
    // six definition rows and two events, hence more than 7. A lower figure would mean that some
    // writes escaped the check.
    EXPECT_GT(ExpectAllOrNothingAtEveryWrite(
                  *db, [&] { return RenameEventTag(db, QStringLiteral("APPR"), QStringLiteral("_LEHRE"), counts); }),
        7);
}

// ---- Merge ------------------------------------------------------------------------------

TEST_F(EventTagChangesTest, MergeKeepsTheMergedTagsOtherLanguagesRolesAndTemplates)
{
    // A list entry names the merged English row: it must name the kept one.
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name]) VALUES (1, 'Tags')"));
    // Reference type 'Y' makes Ref the ID of a tag row. Such a link follows the row and not the
    // code, so a merge that removes the row has to redirect it.
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (1, 'Y', ?)"), {apprEn});
    EventTagChangeCounts counts;
    // The first code is the tag that stays, the second the one that disappears into it. Order
    // matters: the next test swaps the two and gets another name, sentence and set of IDs.
    ASSERT_TRUE(MergeEventTag(db, QStringLiteral("OCCU"), QStringLiteral("APPR"), counts));
    EXPECT_EQ(counts.events, 2);
    // English folded into English (the kept sentence stays), German moved.
    EXPECT_EQ(tagRows(QStringLiteral("OCCU")),
        (QStringList{QStringLiteral("OCCU|1031|Lehre|[P] ging in die Lehre [D+L]"),
            QStringLiteral("OCCU|1033|Occupation|[P] worked as [T] [D+L]"),
            QStringLiteral("OCCU|1036|Profession|[P] travailla comme [T] [D+L]")}));
    EXPECT_TRUE(tagRows(QStringLiteral("APPR")).isEmpty());
    // The moved German row takes the kept tag's flags.
    EXPECT_EQ(value(QStringLiteral("SELECT [Flags] FROM [Event Tags] WHERE [Language] = 1031 AND [Tag] = 'OCCU'")).toInt(),
        value(QStringLiteral("SELECT [Flags] FROM [Event Tags] WHERE [ID] = ?"), {occuEn}).toInt());
    // Four roles become three. APPR's English MASTER meets OCCU's and is dropped, as the singular
    // "master" shows, while the German MEISTER has no counterpart and only changes its tag.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Language], [Role], [Singular] FROM [Event Roles] ORDER BY [Language], [Role]")),
        (QStringList{QStringLiteral("OCCU|1031|MEISTER|Meister"), QStringLiteral("OCCU|1033|MASTER|master"),
            QStringLiteral("OCCU|1036|MASTER|maitre")}));
    // Templates follow the same rule, with language and name deciding: the two English "Clerk"
    // templates become one and "Schmied" moves over.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Language], [Name] FROM [Event Templates] ORDER BY [Language], [Name]")),
        (QStringList{QStringLiteral("OCCU|1031|Schmied"), QStringLiteral("OCCU|1033|Clerk"),
            QStringLiteral("OCCU|1036|Clerk")}));
    // OCCU's own event plus the two of APPR, including the one written in lower case.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = 'OCCU'")).toInt(), 3);
    // The link named apprEn, which no longer exists. It must now name the row that apprEn was
    // folded into.
    EXPECT_EQ(value(QStringLiteral("SELECT [Ref] FROM [List Links]")).toInt(), occuEn);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(EventTagChangesTest, MergeFillsTheKeptRowsEmptyValues)
{
    EventTagChangeCounts counts;
    ASSERT_TRUE(MergeEventTag(db, QStringLiteral("APPR"), QStringLiteral("occu"), counts)); // codes compare without case
    // apprEn's sentence was empty, so it takes the one from the English OCCU row.
    EXPECT_EQ(value(QStringLiteral("SELECT [Sentence] FROM [Event Tags] WHERE [ID] = ?"), {apprEn}).toString(),
        QStringLiteral("[P] worked as [T] [D+L]"));
    // A name that is already there wins over the merged tag's "Occupation"; only empty values are
    // filled.
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Event Tags] WHERE [ID] = ?"), {apprEn}).toString(),
        QStringLiteral("Apprenticeship"));
    // Flags are united, not replaced: the kept 0x4 and the merged 0x2 give 0x6.
    EXPECT_EQ(value(QStringLiteral("SELECT [Flags] FROM [Event Tags] WHERE [ID] = ?"), {apprEn}).toInt(), 0x6);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(EventTagChangesTest, MergeWithItselfOrAMissingTagChangesNothing)
{
    const QStringList before = SortedDump(*db);
    EventTagChangeCounts counts;
    // The two codes differ only in case, so they name one tag, whose rows would be kept and
    // removed at the same time.
    EXPECT_FALSE(MergeEventTag(db, QStringLiteral("OCCU"), QStringLiteral("occu"), counts));
    // No row has the code NONE. The merge reports failure instead of succeeding with nothing done.
    EXPECT_FALSE(MergeEventTag(db, QStringLiteral("OCCU"), QStringLiteral("NONE"), counts));
    EXPECT_EQ(SortedDump(*db), before);
}

TEST_F(EventTagChangesTest, MergeIsAllOrNothingAtEveryRowWrite)
{
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name]) VALUES (1, 'Tags')"));
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (1, 'Y', ?)"), {apprEn});
    EventTagChangeCounts counts;
    // At least nine writes are expected, one for each row that must move, go or be redirected: two
    // tag rows, two roles, two templates, two events and the list link.
    EXPECT_GT(ExpectAllOrNothingAtEveryWrite(
                  *db, [&] { return MergeEventTag(db, QStringLiteral("OCCU"), QStringLiteral("APPR"), counts); }),
        8);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

// ---- Copies -----------------------------------------------------------------------------

TEST_F(EventTagChangesTest, DuplicateMakesANewTagWithTheLanguagesRolesAndTemplates)
{
    // Two sets on the same database: source stands on the row to copy while target receives the
    // new one, so adding does not disturb the position being read.
    CEventTagsSet source(db), target(db);
    source.Open();
    target.Open();
    // The copy reads the source's current row, so the test cannot go on if the row is not found.
    ASSERT_TRUE(source.FindByID(occuFr));
    // Language 0 asks for a new tag instead of another language of the same one. The result counts
    // the rows written: one tag row, one role and one template, all French, because only the
    // source row's language is copied.
    EXPECT_EQ(CopyEventTag(target, source, 0), 3);
    // Code and name both get the suffix 1, which keeps the copy apart from its original. The
    // sentence is taken over unchanged.
    EXPECT_EQ(tagRows(QStringLiteral("OCCU1")), QStringList{QStringLiteral("OCCU1|1036|Profession1|[P] travailla comme [T] [D+L]")});
    EXPECT_EQ(rows(QStringLiteral("SELECT [Language], [Role] FROM [Event Roles] WHERE [Tag] = 'OCCU1'")),
        QStringList{QStringLiteral("1036|MASTER")});
    EXPECT_EQ(rows(QStringLiteral("SELECT [Language], [Name] FROM [Event Templates] WHERE [Tag] = 'OCCU1'")),
        QStringList{QStringLiteral("1036|Clerk")});
    EXPECT_EQ(tagRows(QStringLiteral("OCCU")).size(), 2);
}

TEST_F(EventTagChangesTest, CopyIntoAnotherLanguageAddsOneRowOfTheSameTag)
{
    CEventTagsSet source(db), target(db);
    source.Open();
    target.Open();
    ASSERT_TRUE(source.FindByID(occuEn));
    // With a language given, the code stays and only the tag row is added, hence 1. Name and
    // sentence arrive untranslated.
    EXPECT_EQ(CopyEventTag(target, source, kGerman), 1);
    EXPECT_EQ(tagRows(QStringLiteral("OCCU")),
        (QStringList{QStringLiteral("OCCU|1031|Occupation|[P] worked as [T] [D+L]"),
            QStringLiteral("OCCU|1033|Occupation|[P] worked as [T] [D+L]"),
            QStringLiteral("OCCU|1036|Profession|[P] travailla comme [T] [D+L]")}));
    // Still only the English and French roles: this kind of copy brings no German ones.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Event Roles] WHERE [Tag] = 'OCCU'")).toInt(), 2);
}

TEST_F(EventTagChangesTest, DuplicateIsAllOrNothingAtEveryRowWrite)
{
    CEventTagsSet source(db), target(db);
    source.Open();
    target.Open();
    // The lambda looks up the source row on every run, because the operation can be run repeatedly
    // and the copy depends on the current row. Three writes are expected: tag row, role and
    // template.
    EXPECT_EQ(ExpectAllOrNothingAtEveryWrite(*db, [&] {
        if (!source.FindByID(occuEn))
            return false;
        return CopyEventTag(target, source, 0) > 0;
    }), 3);
}

// ---- Delete ----------------------------------------------------------------------------

TEST_F(EventTagChangesTest, DeletingADuplicateLanguageRowKeepsRolesAndTemplates)
{
    // A second English row of OCCU. Roles and templates belong to tag and language, so they are
    // still needed by occuEn once this row is gone.
    const int twin = addTag("OCCU", kEnglish, "Occupation (copy)", "", 0);
    EXPECT_EQ(CountTagLanguageRows(db, QStringLiteral("occu"), kEnglish), 2);
    // Only the tag row is counted. The last argument is false here, and true in the tests where
    // roles and templates go as well.
    EXPECT_EQ(DeleteEventTagRows(db, {twin}, false), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT [Language], [Role] FROM [Event Roles] WHERE [Tag] = 'OCCU' ORDER BY 1")),
        (QStringList{QStringLiteral("1033|MASTER"), QStringLiteral("1036|MASTER")}));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Event Templates] WHERE [Tag] = 'OCCU'")).toInt(), 2);
    EXPECT_EQ(tagRows(QStringLiteral("OCCU")).size(), 2);
}

TEST_F(EventTagChangesTest, DeletingRowsTakesTheirLanguagesRolesAndTemplatesAndCountsThem)
{
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name]) VALUES (1, 'Tags')"));
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (1, 'Y', ?)"), {occuFr});
    // Two tag rows, two roles and two templates make six. The list link to occuFr is not part of
    // the count, though it must go too.
    EXPECT_EQ(DeleteEventTagRows(db, {occuFr, apprDe}, true), 6);
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Language] FROM [Event Roles] ORDER BY 1, 2")),
        (QStringList{QStringLiteral("APPR|1033"), QStringLiteral("OCCU|1033")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Language] FROM [Event Templates] ORDER BY 1, 2")),
        (QStringList{QStringLiteral("APPR|1033"), QStringLiteral("OCCU|1033")}));
    EXPECT_EQ(tagRows(QStringLiteral("OCCU")).size(), 1);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(EventTagChangesTest, TheLastRowOfATagInUseStaysForItsEvents)
{
    // Removes the French row first, with its role and template, so that occuEn becomes the last
    // row of a tag that occuEvent still uses.
    ASSERT_EQ(DeleteEventTagRows(db, {occuFr}, true), 3);
    // The answer has to be queued before the call, because deleting the last row of a used tag
    // asks the user.
    messages().Script(IDYES);
    // The result is again 3, although the tag row itself is not removed: it stays with language 0
    // so that the event's code keeps a definition, while its role and template go.
    EXPECT_EQ(DeleteEventTagRows(db, {occuEn}, true), 3);
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Language] FROM [Event Tags] WHERE [ID] = ?"), {occuEn}),
        QStringList{QStringLiteral("OCCU|0")});
    EXPECT_TRUE(NoDanglingReferences(*db));
    // Declining keeps everything of the batch.
    const QStringList before = SortedDump(*db);
    messages().Script(IDNO);
    // apprDe alone could go without a question, but a No to occuEn calls off the whole batch. The
    // result is then -1 and not a count of deleted rows.
    EXPECT_EQ(DeleteEventTagRows(db, {apprDe, occuEn}, true), -1);
    EXPECT_EQ(SortedDump(*db), before);
}

TEST_F(EventTagChangesTest, DeleteIsAllOrNothingAtEveryRowWrite)
{
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name]) VALUES (1, 'Tags')"));
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (1, 'Y', ?)"), {occuFr});
    // Seven writes, one more than the six rows counted for the same deletion above: the list link
    // is the seventh.
    EXPECT_EQ(ExpectAllOrNothingAtEveryWrite(*db, [&] { return DeleteEventTagRows(db, {occuFr, apprDe}, true) > 0; }), 7);
}

// ---- Flags of several rows -------------------------------------------------------------

TEST(EventTagFlagBoxes, StatesOverSeveralWordsAndTheirApplication)
{
    // Each box sums up one bit over all the words. Group A is in all three and so set, hidden and
    // basic are each in just one and so mixed, unique is in none and so clear.
    const FlagBoxes boxes = FlagBoxes::Of({kTagGroupA | kTagHidden, kTagGroupA, kTagGroupA | kTagBasic});
    EXPECT_EQ(boxes.State(kTagGroupA), FlagBoxState::kSet);
    EXPECT_EQ(boxes.State(kTagHidden), FlagBoxState::kMixed);
    EXPECT_EQ(boxes.State(kTagBasic), FlagBoxState::kMixed);
    EXPECT_EQ(boxes.State(kTagUnique), FlagBoxState::kClear);
    // Mixed boxes leave their bits; bits without a box (0x100) stay.
    EXPECT_EQ(boxes.ApplyTo(kTagHidden | kTagUnique | 0x100), kTagGroupA | kTagHidden | 0x100);
    // Group A is added because its box is set. Basic stays because its box is mixed, and for the
    // same reason hidden is not added.
    EXPECT_EQ(boxes.ApplyTo(kTagBasic), kTagGroupA | kTagBasic);
}

TEST_F(EventTagChangesTest, FlagsOfSeveralRowsChangeOnlyTheirFlagWords)
{
    // Gives the neighbouring columns values other than zero, so that a change which rewrote the
    // whole row would be noticed.
    db->Execute(QStringLiteral("UPDATE [Event Tags] SET [Directional] = 1, [Secondary] = 1, [Flags Reverse] = 8 "
                               "WHERE [Tag] IN ('OCCU', 'APPR')"));
    // Group bits 0x2 and 0x4 are each in only one of the two words, so their boxes are mixed and
    // each tag must keep its own.
    FlagBoxes boxes = FlagBoxes::Of({0x2, 0x4});
    boxes.SetState(kTagHidden, FlagBoxState::kSet); // the user ticked hidden
    // The result counts the two rows passed in, yet four rows change: the flags belong to the tag,
    // so its other languages follow.
    EXPECT_EQ(ApplyFlagBoxesToRows(db, {occuEn, apprEn}, boxes), 2);
    // Ticking hidden adds 512 to each word: 4 becomes 516 for both APPR rows and 2 becomes 514 for
    // both OCCU rows. The reverse flags stay 8 and the directional mark stays 1.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Language], [Flags], [Flags Reverse], [Directional] FROM [Event Tags] "
                                  "WHERE [Tag] IN ('OCCU', 'APPR') ORDER BY 1, 2")),
        (QStringList{QStringLiteral("APPR|1031|516|8|1"), QStringLiteral("APPR|1033|516|8|1"),
            QStringLiteral("OCCU|1033|514|8|1"), QStringLiteral("OCCU|1036|514|8|1")}));
}

TEST_F(EventTagChangesTest, FlagsOfSeveralRowsAreAllOrNothingAtEveryRowWrite)
{
    FlagBoxes boxes = FlagBoxes::Of({0x2, 0x4});
    boxes.SetState(kTagUnique, FlagBoxState::kSet);
    // Two rows are passed in, but four writes are expected, one for each language row of the two
    // tags. A failure halfway must not leave the languages of a tag with different flags.
    EXPECT_EQ(ExpectAllOrNothingAtEveryWrite(*db, [&] { return ApplyFlagBoxesToRows(db, {occuEn, apprEn}, boxes) > 0; }), 4);
}
