// Event tags, roles and templates: the built-in rows, lookups by tag and
// language with their fallbacks, tags made from names, copies, renames and
// deletes (tags with quotes included), and the saves that keep stamps.
#include "FamilyDbFixture.h"

#include "database/LookupCaches.h"
#include "model/EventRoleSet.h"
#include "model/EventTagsSet.h"
#include "model/EventTemplatesSet.h"
#include "model/EventsSet.h"
#include "model/WitnessesSet.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDateTime.h"
#include "support/WriteFaults.h"

namespace {

// These are Windows language identifiers, whose low ten bits name the primary language. 1033 -
// 1024 and 2057 - 2048 both leave 9, the bare English that most rows here are stored under, so
// both English variants share a primary language with it while German and French do not.
constexpr int kGerman = 1031;
constexpr int kFrench = 1036;
constexpr int kEnglishUS = 1033;
constexpr int kEnglishUK = 2057;
// Half is exact in binary, so the value survives storing and reading unchanged, and it is old
// enough that a fresh stamp compares greater.
constexpr double kOldStamp = 40000.5;

class EventTagsSetTest : public FamilyDbTest
{
protected:
    // Writes the row with plain SQL, past CEventTagsSet, so none of the values that the set fills
    // in on Update are there. An empty name or sentence is stored as null. The result is the ID of
    // the new row.
    int addTag(const QString& tag, int language, const QString& name = QString(), const QString& sentence = QString())
    {
        db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Sentence]) VALUES (?, ?, ?, ?)"),
            {tag, language, name.isEmpty() ? QVariant() : name, sentence.isEmpty() ? QVariant() : sentence});
        return int(db->GetLastInsertRowId());
    }
    // The column name is put into the SQL text because a name cannot be bound as a parameter. Tag
    // and language are values and are bound.
    QVariant tagColumn(const QString& tag, int language, const char* column)
    {
        return value(QStringLiteral("SELECT [%1] FROM [Event Tags] WHERE [Tag] = ? AND [Language] = ?")
                         .arg(QLatin1String(column)),
            {tag, language});
    }
    // The condition goes into the SQL as it is, so values that contain quotes belong in params.
    // Both placeholders are filled by one arg call, which leaves a percent sign inside the
    // condition alone.
    qlonglong rowsOf(const char* table, const QString& where, const QVariantList& params)
    {
        return value(QStringLiteral("SELECT count(*) FROM [%1] WHERE %2").arg(QLatin1String(table), where), params)
            .toLongLong();
    }
};

// ---- Built-in rows ---------------------------------------------------------------

TEST_F(EventTagsSetTest, ANewDatabaseGetsTheFourBuiltInTagsWithTheirTexts)
{
    CEventTagsSet tags(db);
    tags.Open();
    tags.AddDefaultTags(9);

    struct Case
    {
        const char* tag;
        const char* name;
        const char* sentence;
        const char* brief;
        const char* witnessEvent;
        const char* local;
        const char* chartLabel;
        int flags;
        int eventClass;
        int secondary;
    };
    // One row for each of the four built-in tags. The flags are compared as a whole number further
    // down, so an additional bit set on a new row would fail the test.
    const Case cases[] = {
        {"BIRT", "Birth", "[P] was born [D+L]", "born", "the [1E] of [P] [D+L]", "at", "b.", 0x99, 1, 1},
        {"MARR", "Marriage", "[P] married [S] [D+L]", "married [S]", "the [1E] of [P]< and [S]> [D+L]", "at Church",
            "m.", 0x98, 4, 2},
        {"DEAT", "Death", "[P] died [D+L]", "died", "the [1E] of [P] [D+L]", nullptr, "d.", 0x499, 7, 0},
        {"BURI", "Burial", "[P] was buried [D+L]", "buried", "the [1E] of [P] [D+L]", "at Cemetery", "bur.", 0x98, 8,
            0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // A successful seek loads the row into the m_ members. It has to be fatal, or the
        // comparisons below would read whatever row the set was on before.
        ASSERT_TRUE(tags.SeekTag(QLatin1String(c.tag), 9, kSeekExact));
        EXPECT_EQ(tags.m_Name, QLatin1String(c.name));
        EXPECT_EQ(tags.m_Sentence, QLatin1String(c.sentence));
        EXPECT_EQ(tags.m_BriefForward, QLatin1String(c.brief));
        EXPECT_EQ(tags.m_WitnessEvent, QLatin1String(c.witnessEvent));
        EXPECT_EQ(tags.m_Witnessed, QStringLiteral("[W] <witnessed|was the [WR] at> [WE]"));
        // DEAT has a null pointer here. QLatin1String makes an empty string of it, which compares
        // equal to an empty or null QString, so the case reads as no text.
        EXPECT_EQ(tags.m_Local, QLatin1String(c.local));
        EXPECT_EQ(tags.m_ChartLabel, QLatin1String(c.chartLabel));
        EXPECT_EQ(tags.m_Standard, QStringLiteral("5.5"));
        EXPECT_EQ(tags.m_Flags, c.flags);
        EXPECT_EQ(tags.m_Class, c.eventClass);
        EXPECT_EQ(tags.m_Secondary, c.secondary);
    }
    // The loop left the set on BURI, so the set has to go back to BIRT before the fields for the
    // reverse direction can be read.
    ASSERT_TRUE(tags.SeekTag(QStringLiteral("BIRT"), 9, kSeekExact));
    EXPECT_TRUE(tags.m_Directional);
    EXPECT_EQ(tags.m_NameReverse, QStringLiteral("Childbirth"));
    EXPECT_EQ(tags.m_Reverse, QStringLiteral("[P] had a [child] [O] [D+L]"));
    EXPECT_EQ(tags.m_ReverseLabel, QStringLiteral("Child"));
    EXPECT_EQ(tags.m_ChartLabelReverse, QStringLiteral("cb."));
    EXPECT_EQ(tags.m_DefaultLocalSiteType, -1);
    ASSERT_TRUE(tags.SeekTag(QStringLiteral("DEAT"), 9, kSeekExact));
    EXPECT_EQ(tags.m_Detail, QStringLiteral("Cause of Death"));

    ASSERT_TRUE(tags.SeekTag(QStringLiteral("GLOBAL"), 9, kSeekExact));
    EXPECT_EQ(tags.m_Name, QStringLiteral("Global Template"));
    EXPECT_EQ(tags.m_Sentence, QStringLiteral("[...]<. Witness: [WWR']|. Witnesses: [WWR]>"));
    EXPECT_EQ(tags.m_Flags & kTagHidden, kTagHidden); // and RECENT, as every new row
    EXPECT_EQ(tags.m_SecondaryLabel, QStringLiteral("Text"));
    ASSERT_TRUE(tags.SeekTag(QStringLiteral("INITIAL"), 9, kSeekExact));
    EXPECT_EQ(tags.m_Name, QStringLiteral("Initial Template"));
    EXPECT_EQ(tags.m_Sentence, QStringLiteral("<[PP] [1E] was [T]|[P] participated in [E]> [D+L]"));
    EXPECT_EQ(tags.m_Flags, 0x10);
    EXPECT_EQ(tags.m_GlobalSentence, QStringLiteral("[...]<. Witness: [WWR']|. Witnesses: [WWR]>"));
    // The four tags of the table plus the two special rows GLOBAL and INITIAL.
    EXPECT_EQ(count(QStringLiteral("Event Tags")), 6);
}

TEST_F(EventTagsSetTest, DefaultsForAnotherLanguageAddItsSpecialRowsButNoSecondBuiltInTag)
{
    CEventTagsSet tags(db);
    tags.Open();
    tags.AddDefaultTags(9);
    tags.AddDefaultTags(kGerman);
    // GLOBAL and INITIAL exist once for each language, whereas BIRT and the other built-in tags
    // are not added again when some language already has them. That gives 6 + 2 = 8 rows, and the
    // repeated call for English leaves it there.
    EXPECT_EQ(rowsOf("Event Tags", QStringLiteral("[Language] = ?"), {kGerman}), 2);
    EXPECT_EQ(tagColumn(QStringLiteral("GLOBAL"), kGerman, "Name").toString(), QStringLiteral("Global Template"));
    EXPECT_EQ(rowsOf("Event Tags", QStringLiteral("[Tag] = 'BIRT'"), {}), 1);
    tags.AddDefaultTags(9);
    EXPECT_EQ(count(QStringLiteral("Event Tags")), 8); // nothing added twice
}

// ---- Lookups and language fallback --------------------------------------------------

TEST_F(EventTagsSetTest, SeekTagFallsBackToAnotherLanguageOnlyWhenTheModeAllows)
{
    addTag(QStringLiteral("BIRT"), 9, QStringLiteral("Birth"));
    // French is added before German on purpose. Where two rows fit equally well the German one is
    // expected, because 1031 precedes 1036 in the index, so the result cannot come from the order
    // of insertion.
    addTag(QStringLiteral("CENS"), kFrench, QStringLiteral("Recensement"));
    addTag(QStringLiteral("CENS"), kGerman, QStringLiteral("Volkszählung"));
    CEventTagsSet tags(db);
    tags.Open();
    struct Case
    {
        const char* tag;
        int language;
        int mode;
        bool found;
        const char* name;
    };
    // The modes in short: kSeekExact wants the very language, kSeekSamePrimary accepts a row with
    // the same primary language, so 2057 finds 9, and kSeekNearest takes any row of the tag. A
    // language of 0 matches any language even in the exact mode. No mode finds a tag that has no
    // row at all.
    const Case cases[] = {
        {"BIRT", kGerman, kSeekNearest, true, "Birth"},
        {"BIRT", kGerman, kSeekExact, false, nullptr},
        {"BIRT", kGerman, kSeekSamePrimary, false, nullptr},
        {"BIRT", kEnglishUK, kSeekSamePrimary, true, "Birth"},
        {"birt", 9, kSeekExact, true, "Birth"}, // letter case never counts
        {"BIRT", 0, kSeekExact, true, "Birth"},
        {"CENS", kGerman, kSeekExact, true, "Volkszählung"},
        // Equal scores: the row that comes first in the index wins.
        {"CENS", 1049, kSeekNearest, true, "Volkszählung"},
        {"CENS", kEnglishUS, kSeekFirstRow, true, "Volkszählung"},
        {"MARR", kGerman, kSeekNearest, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(c.tag)).arg(c.language).arg(c.mode).toStdString());
        EXPECT_EQ(tags.SeekTag(QLatin1String(c.tag), c.language, c.mode), c.found);
        // On a miss the name is a null pointer and the members are not those of a match, so they
        // are compared after a hit alone.
        if (c.found) {
            EXPECT_EQ(tags.m_Name, QString::fromUtf8(c.name));
        }
    }

    // The same lookups on a dynaset bind the tag.
    CEventTagsSet dynaset(db);
    dynaset.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [Event Tags]"));
    EXPECT_TRUE(dynaset.SeekTag(QStringLiteral("CENS"), kFrench, kSeekExact));
    EXPECT_EQ(dynaset.m_Name, QStringLiteral("Recensement"));
    // The whole string is looked up as a tag and no row has it. Pasted into the SQL, its quote
    // would end the literal and the OR would match every row, so the result would be true.
    EXPECT_FALSE(dynaset.SeekTag(QStringLiteral("CENS' OR 1=1 --"), 0, kSeekFirstRow));
}

TEST_F(EventTagsSetTest, RolesAndTemplatesFallBackToTheNearestLanguageOnRequest)
{
    CEventRoleSet roles(db);
    roles.Open();
    // The role is stored under an upper-case key, while Singular keeps the spelling it was given.
    // A later call with a different case therefore finds the same row.
    ASSERT_TRUE(roles.FindOrAddRole(QStringLiteral("BAPM"), QStringLiteral("Godparent"), 9, QString()));
    EXPECT_EQ(roles.m_Role, QStringLiteral("GODPARENT"));
    EXPECT_EQ(roles.m_Singular, QStringLiteral("Godparent"));
    // The result is true for a found row as well as for an added one, so the count on the next
    // line is what shows that nothing was added.
    EXPECT_TRUE(roles.FindOrAddRole(QStringLiteral("BAPM"), QStringLiteral("GODPARENT"), 9, QString()));
    EXPECT_EQ(count(QStringLiteral("Event Roles")), 1);
    EXPECT_FALSE(roles.FindRole(QStringLiteral("BAPM"), QStringLiteral("Godparent"), kFrench, 0));
    // The French search lands on the English row, and m_Language then tells which language was
    // really found. A caller that needs French has to look at it.
    EXPECT_TRUE(roles.FindRole(QStringLiteral("BAPM"), QStringLiteral("Godparent"), kFrench, kSeekNearest));
    EXPECT_EQ(roles.m_Language, 9);
    // This lookup takes no mode: it falls back to another language by itself and ignores the case
    // of the label.
    EXPECT_TRUE(roles.FindRoleByLabel(QStringLiteral("BAPM"), QStringLiteral("godparent"), kFrench));

    CEventTemplatesSet templates(db);
    templates.Open();
    ASSERT_TRUE(templates.FindOrAddTemplate(QStringLiteral("OCCU"), QStringLiteral("Miner"), 9, QString(), QString()));
    EXPECT_FALSE(templates.FindTemplate(QStringLiteral("OCCU"), QStringLiteral("MINER"), kGerman, kSeekExact));
    // The row is in 9. German has another primary language and misses, British English shares it
    // and is found on the next line.
    EXPECT_FALSE(templates.FindTemplate(QStringLiteral("OCCU"), QStringLiteral("MINER"), kGerman, kSeekSamePrimary));
    EXPECT_TRUE(templates.FindTemplate(QStringLiteral("OCCU"), QStringLiteral("MINER"), kEnglishUK, kSeekSamePrimary));
    EXPECT_TRUE(templates.FindTemplate(QStringLiteral("OCCU"), QStringLiteral("miner"), kGerman, kSeekNearest));
    EXPECT_EQ(templates.m_Prompt, QStringLiteral("Miner"));
}

// ---- New tags ------------------------------------------------------------------------

TEST_F(EventTagsSetTest, ARowAddedWithOnlyANameGetsItsTagSentencesAndChartLabel)
{
    struct Case
    {
        const char* name;
        const char* tag;
        const char* sentence;
        const char* witnessEvent;
        const char* chartLabel;
    };
    // The tag is the name in upper case with an underscore in front, unless it has one already:
    // Adoption gives _ADOPTION, _Custom gives _CUSTOM. Spaces and quotes are kept. The texts use
    // the name in lower case, with "an" before a vowel (an adoption, an o'neill) and "a" otherwise
    // (a _custom). The chart label is the tag in lower case.
    const Case cases[] = {
        {"Adoption", "_ADOPTION", "[P] participated in an adoption [D+L]", "the adoption of [P] [D+L]", "_adoption"},
        {"Land grant", "_LAND GRANT", "[P] participated in a land grant [D+L]", "the land grant of [P] [D+L]",
            "_land grant"},
        {"_Custom", "_CUSTOM", "[P] participated in a _custom [D+L]", "the _custom of [P] [D+L]", "_custom"},
        {"O'Neill \"clan\" gathering", "_O'NEILL \"CLAN\" GATHERING",
            "[P] participated in an o'neill \"clan\" gathering [D+L]", "the o'neill \"clan\" gathering of [P] [D+L]",
            "_o'neill \"clan\" gathering"},
    };
    CEventTagsSet tags(db);
    tags.Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tags.AddNew();
        // The name is the one field the caller sets. Tag, sentences, chart label and the recent
        // flag are filled in by the time Update has written the row.
        tags.m_Name = QString::fromUtf8(c.name);
        tags.Update();
        ASSERT_EQ(tags.GetEditMode(), dbEditNone);
        // The new row is looked up again with language 0 and the first-row mode, so the test
        // depends neither on where Update leaves the set nor on the language given to the row.
        ASSERT_TRUE(tags.SeekTag(QString::fromUtf8(c.tag), 0, kSeekFirstRow));
        EXPECT_EQ(tags.m_Tag, QString::fromUtf8(c.tag));
        EXPECT_EQ(tags.m_Sentence, QString::fromUtf8(c.sentence));
        EXPECT_EQ(tags.m_WitnessEvent, QString::fromUtf8(c.witnessEvent));
        EXPECT_EQ(tags.m_Witnessed, QStringLiteral("[W] <witnessed|was the [WR] at> [WE]"));
        EXPECT_EQ(tags.m_ChartLabel, QString::fromUtf8(c.chartLabel));
        EXPECT_EQ(tags.m_Flags & kTagRecent, kTagRecent);
    }
}

TEST_F(EventTagsSetTest, AddUniqueTagNumbersACodeThatIsTaken)
{
    // Both the plain code and its first numbered form are taken, which forces the search to go on
    // to 2.
    addTag(QStringLiteral("LAND_GRANT"), 9);
    addTag(QStringLiteral("LAND_GRANT1"), 9);
    addTag(QStringLiteral("PROBATE"), kFrench);
    CEventTagsSet tags(db);
    tags.Open();
    struct Case
    {
        const char* text;
        const char* name;
        int language;
        bool copyInitial;
        const char* stored;
    };
    // The text becomes a code in upper case with underscores for spaces, unlike a tag made from a
    // name alone, which keeps its spaces. LAND_GRANT and LAND_GRANT1 are taken, so 2 is the first
    // free number. An empty text falls back to the name. A code is taken only within its own
    // language: PROBATE is free in English, but in French it becomes PROBATE1.
    const Case cases[] = {
        {"Land grant", "", 9, false, "LAND_GRANT2"},
        {"", "Probate", 9, false, "PROBATE"}, // taken only in French
        {"probate", "Probate", kFrench, true, "PROBATE1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(tags.AddUniqueTag(QLatin1String(c.text), QLatin1String(c.name), c.language, c.copyInitial),
            QLatin1String(c.stored));
        // Beside returning the code, the call leaves the set on the new row.
        EXPECT_EQ(tags.m_Tag, QLatin1String(c.stored));
        EXPECT_EQ(tags.m_Language, c.language);
    }
    // Without a name the tag names itself; the copied INITIAL row gives its sentence.
    EXPECT_EQ(tagColumn(QStringLiteral("LAND_GRANT2"), 9, "Name").toString(), QStringLiteral("LAND_GRANT2"));
    EXPECT_EQ(tagColumn(QStringLiteral("LAND_GRANT2"), 9, "Standard").toString(), QStringLiteral("No"));
    EXPECT_EQ(tagColumn(QStringLiteral("PROBATE1"), kFrench, "Sentence").toString(),
        QStringLiteral("<[PP] [1E] was [T]|[P] participated in [E]> [D+L]"));
    // No French INITIAL row was set up here, so asking for a copy of it also creates it, and
    // exactly once.
    EXPECT_EQ(rowsOf("Event Tags", QStringLiteral("[Tag] = 'INITIAL' AND [Language] = ?"), {kFrench}), 1);
}

TEST_F(EventTagsSetTest, DuplicatingATagWithinItsLanguageNumbersItAndCopiesItsRolesAndTemplates)
{
    CEventTagsSet tags(db);
    tags.Open();
    tags.AddDefaultTags(9);
    CEventRoleSet roles(db);
    roles.Open();
    ASSERT_TRUE(roles.FindOrAddRole(QStringLiteral("BIRT"), QStringLiteral("Midwife"), 9, QStringLiteral("[W] helped")));
    // The French role is there to be left out: a copy within English may take along English roles
    // alone.
    ASSERT_TRUE(roles.FindOrAddRole(QStringLiteral("BIRT"), QStringLiteral("Sage-femme"), kFrench, QString()));
    CEventTemplatesSet templates(db);
    templates.Open();
    ASSERT_TRUE(templates.FindOrAddTemplate(QStringLiteral("BIRT"), QStringLiteral("Stillborn"), 9, QString(), QString()));

    // The row to copy is read through a set of its own, so adding rows through tags does not move
    // the set that supplies the values.
    CEventTagsSet source(db);
    source.Open();
    ASSERT_TRUE(source.SeekTag(QStringLiteral("BIRT"), 9, kSeekExact));
    EXPECT_EQ(tags.DuplicateTag(source, 9), 3); // the tag, one English role, one template
    // The code BIRT exists in English already, so the copy takes the first free number, and its
    // name gets the same one.
    EXPECT_EQ(tags.m_Tag, QStringLiteral("BIRT1"));
    EXPECT_EQ(tags.m_Name, QStringLiteral("Birth1"));
    // A numbered copy is a new tag and loses the standard flag. A translation into another
    // language remains the same tag and keeps it, as the end of the test shows.
    EXPECT_EQ(tags.m_Flags & kTagStandard, 0);
    EXPECT_EQ(tags.m_Flags & kTagRecent, kTagRecent);
    EXPECT_EQ(rowsOf("Event Roles", QStringLiteral("[Tag] = 'BIRT1' AND [Role] = 'MIDWIFE' AND [Template] = '[W] helped'"), {}), 1);
    EXPECT_EQ(rowsOf("Event Roles", QStringLiteral("[Tag] = 'BIRT1'"), {}), 1);
    EXPECT_EQ(rowsOf("Event Templates", QStringLiteral("[Tag] = 'BIRT1' AND [Name] = 'STILLBORN'"), {}), 1);

    ASSERT_TRUE(source.SeekTag(QStringLiteral("BIRT1"), 9, kSeekExact));
    // Language 0 stands for the language of the source row. Copying a copy counts its number up,
    // from BIRT1 to BIRT2, and does not append a second digit.
    EXPECT_EQ(tags.DuplicateTag(source, 0), 3);
    EXPECT_EQ(tags.m_Tag, QStringLiteral("BIRT2"));
    EXPECT_EQ(tags.m_Name, QStringLiteral("Birth2"));

    // Into another language: a translation of the same tag, nothing else copied.
    ASSERT_TRUE(source.SeekTag(QStringLiteral("BIRT"), 9, kSeekExact));
    // BIRT is free in French, so the code is kept without a number. The result of 1 is the tag row
    // by itself, without roles or templates.
    EXPECT_EQ(tags.DuplicateTag(source, kFrench), 1);
    EXPECT_EQ(tags.m_Tag, QStringLiteral("BIRT"));
    EXPECT_EQ(tags.m_Language, kFrench);
    EXPECT_EQ(tags.m_Flags & kTagStandard, kTagStandard);
}

// ---- Tags, roles and templates holding quotes -----------------------------------------

TEST_F(EventTagsSetTest, ATagWithQuotesIsFoundRenamedAndDeletedWithItsRolesAndTemplates)
{
    // Has both kinds of quotes, so wrapping it in either kind would break an SQL text or a filter
    // built by hand. The new name has two single quotes for the same reason.
    const QString tag = QStringLiteral("_O'BRIEN \"WAKE\"");
    const QString renamed = QStringLiteral("_O'BRIEN'S WAKE");
    const int id = addTag(tag, 9, QStringLiteral("O'Brien \"wake\""));
    CEventRoleSet roles(db);
    roles.Open();
    ASSERT_TRUE(roles.FindOrAddRole(tag, QStringLiteral("Piper's mate"), 9, QString()));
    ASSERT_TRUE(roles.FindOrAddRole(tag, QStringLiteral("Mourner"), kFrench, QString()));
    CEventTemplatesSet templates(db);
    templates.Open();
    ASSERT_TRUE(templates.FindOrAddTemplate(tag, QStringLiteral("Night's \"watch\""), 9, QString(), QString()));

    CEventTagsSet tags(db);
    tags.Open();
    ASSERT_TRUE(tags.SeekTag(tag, 9, kSeekExact));
    EXPECT_EQ(tags.m_ID, id);
    EXPECT_TRUE(tags.FindTagSentence(tag, tags.m_Sentence, 1));
    EXPECT_TRUE(roles.FindRole(tag, QStringLiteral("PIPER'S MATE"), 9, kSeekExact));
    EXPECT_TRUE(templates.FindTemplate(tag, QStringLiteral("NIGHT'S \"WATCH\""), 9, kSeekExact));

    // Renamed: edited and saved, then found under the new code only.
    ASSERT_TRUE(tags.SeekTag(tag, 9, kSeekExact));
    tags.Edit();
    // A rename is an ordinary edit of m_Tag. The ID stays the same, which the check after the
    // second seek uses to show that the row was changed and not replaced.
    tags.m_Tag = renamed;
    tags.Update();
    EXPECT_FALSE(tags.SeekTag(tag, 9, kSeekExact));
    ASSERT_TRUE(tags.SeekTag(renamed, 9, kSeekExact));
    EXPECT_EQ(tags.m_ID, id);

    // Deleted with its roles and templates of its language.
    tags.Edit();
    // The old code is put back first, so that the tag again matches the one under which its roles
    // and templates were added.
    tags.m_Tag = tag;
    tags.Update();
    ASSERT_TRUE(tags.SeekTag(tag, 9, kSeekExact));
    // Three rows: the tag, the English role and the English template.
    EXPECT_EQ(tags.DeleteTag(true), 3);
    EXPECT_EQ(count(QStringLiteral("Event Tags")), 0);
    EXPECT_EQ(count(QStringLiteral("Event Templates")), 0);
    EXPECT_EQ(rowsOf("Event Roles", QStringLiteral("[Language] = ?"), {kFrench}), 1); // another language's role stays
}

TEST_F(EventTagsSetTest, RenamingARoleWithAQuoteRenamesTheWitnessesOfThatTagOnly)
{
    const QString tag = QStringLiteral("_D'ARCY");
    // Event 1 has the tag whose role is renamed, event 2 another tag with a role of the same name.
    // Persons 5 and 6 share the role but not the tag, and person 7 shares the tag but not the
    // role, so person 5 alone may change.
    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag]) VALUES (1, ?), (2, 'BURI')"), {tag});
    // Inside an SQL literal a quote is written twice; the stored role is O'Hara's man.
    db->Execute(QStringLiteral("INSERT INTO [Witnesses] ([Event ID], [Ind ID], [Role]) VALUES "
                               "(1, 5, 'O''Hara''s man'), (2, 6, 'O''Hara''s man'), (1, 7, 'Guest')"));
    CEventRoleSet roles(db);
    roles.Open();
    ASSERT_TRUE(roles.FindOrAddRole(tag, QStringLiteral("O'Hara's man"), 9, QString()));
    ASSERT_TRUE(roles.FindOrAddRole(QStringLiteral("BURI"), QStringLiteral("O'Hara's man"), 9, QString()));

    messages().Script(IDOK);
    // The old name is passed in upper case while the witness row has it in mixed case, so the
    // match ignores case. The new name is stored as typed, Steward, not in capitals.
    EXPECT_EQ(roles.RenameRole(tag, QStringLiteral("O'HARA'S MAN"), 9, QStringLiteral("Steward")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT [Role] FROM [Witnesses] WHERE [Ind ID] = 5")).toString(), QStringLiteral("Steward"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Role] FROM [Witnesses] WHERE [Ind ID] = 6")).toString(),
        QStringLiteral("O'Hara's man"));
    EXPECT_EQ(rowsOf("Event Roles", QStringLiteral("[Tag] = ? AND [Role] = 'Steward'"), {tag}), 1);
    EXPECT_EQ(rowsOf("Event Roles", QStringLiteral("[Tag] = 'BURI' AND [Role] = 'O''HARA''S MAN'"), {}), 1);

    // Refused names and conflicts change nothing.
    messages().Clear();
    // A result of -1 means that nothing was renamed. This name is refused for itself, and the
    // second attempt below fails because the tag already has a role called Guest.
    EXPECT_EQ(roles.RenameRole(tag, QStringLiteral("STEWARD"), 9, QStringLiteral("[we]")), -1);
    ASSERT_TRUE(roles.FindOrAddRole(tag, QStringLiteral("Guest"), 9, QString()));
    EXPECT_EQ(roles.RenameRole(tag, QStringLiteral("STEWARD"), 9, QStringLiteral("Guest")), -1);
    EXPECT_EQ(rowsOf("Event Roles", QStringLiteral("[Tag] = ? AND [Role] = 'Steward'"), {tag}), 1);

    messages().Script(IDOK);
    // Language 0 takes the role in whatever language it is stored. The role Guest, added above, is
    // the one row left for this tag.
    EXPECT_EQ(roles.DeleteRole(tag, QStringLiteral("steward"), 0), 1);
    EXPECT_EQ(rowsOf("Event Roles", QStringLiteral("[Tag] = ?"), {tag}), 1);
}

TEST_F(EventTagsSetTest, TemplatesFollowTheirTagsSentencesAndRenamesReachTheEvents)
{
    addTag(QStringLiteral("OCCU"), 9, QStringLiteral("Occupation"), QStringLiteral("[P] worked as [T] [D+L]"));
    addTag(QStringLiteral("RESI"), 9, QStringLiteral("Residence"), QStringLiteral("[P] lived [D+L]"));
    CEventTemplatesSet templates(db);
    templates.Open();
    struct Case
    {
        const char* tag;
        const char* name;
        const char* forward;
    };
    // The default text is the tag's own sentence with the name in brackets after it, even when the
    // sentence has [T]. A tag without a row, such as _NONE, has no sentence to borrow, so one is
    // put together from the tag and the name.
    const Case cases[] = {
        {"RESI", "Lodger's room", "[P] lived [D+L] (Lodger's room)"},
        {"OCCU", "Miner", "[P] worked as [T] [D+L] (Miner)"},
        {"_NONE", "Odd job", "[P] _NONE; Odd job [D+L]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(templates.FindOrAddTemplate(QLatin1String(c.tag), QLatin1String(c.name), 9, QString(), QString()));
        EXPECT_EQ(templates.m_Forward, QLatin1String(c.forward));
        EXPECT_EQ(templates.m_Name, QString::fromLatin1(c.name).toUpper());
        EXPECT_EQ(templates.m_Prompt, QLatin1String(c.name));
    }
    db->Execute(QStringLiteral("UPDATE [Event Tags] SET [Sentence] = '[P] was a [ET] [D+L]' WHERE [Tag] = 'OCCU'"));
    ASSERT_TRUE(templates.FindOrAddTemplate(QStringLiteral("OCCU"), QStringLiteral("Smith"), 9, QString(), QString()));
    // A sentence that contains [ET] is taken over unchanged, without the name in brackets that
    // Miner got from the earlier sentence.
    EXPECT_EQ(templates.m_Forward, QStringLiteral("[P] was a [ET] [D+L]"));

    // Event 1 matches in tag and type, event 2 in type only, event 3 in tag only. Renaming and
    // deleting the RESI template must therefore reach event 1 and leave the other two alone.
    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Type]) VALUES (1, 'RESI', 'lodger''s room'), "
                               "(2, 'OCCU', 'LODGER''S ROOM'), (3, 'RESI', 'Farm')"));
    int events = 0;
    messages().Script(IDOK);
    EXPECT_EQ(templates.RenameTemplate(QStringLiteral("RESI"), QStringLiteral("LODGER'S ROOM"), 9,
                  QStringLiteral("Boarder's room"), events),
        1);
    // The number of events changed comes back through the last argument, apart from the result of
    // the call itself.
    EXPECT_EQ(events, 1);
    EXPECT_EQ(value(QStringLiteral("SELECT [Type] FROM [Events] WHERE [ID] = 1")).toString(), QStringLiteral("Boarder's room"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Type] FROM [Events] WHERE [ID] = 2")).toString(), QStringLiteral("LODGER'S ROOM"));

    // A second language row keeps the events' type; deleting the last one clears it.
    ASSERT_TRUE(templates.FindOrAddTemplate(QStringLiteral("RESI"), QStringLiteral("Boarder's room"), kFrench, QStringLiteral("x"), QString()));
    messages().Script(IDOK);
    // The English row still carries the name, so the events may keep their type and none is
    // touched.
    EXPECT_EQ(templates.DeleteTemplate(QStringLiteral("RESI"), QStringLiteral("Boarder's room"), kFrench, events), 1);
    EXPECT_EQ(events, 0);
    messages().Script(IDOK);
    // Language 0 removes the rows that are left. With the last one gone the name has no template
    // any more, so event 1 loses its type and the field becomes null.
    EXPECT_EQ(templates.DeleteTemplate(QStringLiteral("RESI"), QStringLiteral("Boarder's room"), 0, events), 1);
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(value(QStringLiteral("SELECT [Type] FROM [Events] WHERE [ID] = 1")).isNull());
    EXPECT_EQ(value(QStringLiteral("SELECT [Type] FROM [Events] WHERE [ID] = 3")).toString(), QStringLiteral("Farm"));

    messages().Script(IDCANCEL);
    EXPECT_EQ(templates.DeleteTemplate(QStringLiteral("OCCU"), QStringLiteral("Miner"), 0, events), -1);
    // Miner and Smith are both still there: after Cancel the call returns -1 and deletes nothing.
    EXPECT_EQ(rowsOf("Event Templates", QStringLiteral("[Tag] = 'OCCU'"), {}), 2);
}

// ---- Saves that keep their stamps ----------------------------------------------------

TEST_F(EventTagsSetTest, TagAndTemplateSavesKeepTheStoredStampsWhenAsked)
{
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([ID], [Tag], [Language], [Name], [Change Date], [Researcher]) "
                               "VALUES (1, 'OCCU', 9, 'Occupation', ?, 3)"),
        {kOldStamp});
    db->Execute(QStringLiteral("INSERT INTO [Event Templates] ([ID], [Tag], [Name], [Language], [Change Date], "
                               "[Researcher]) VALUES (1, 'OCCU', 'MINER', 9, ?, 3)"),
        {kOldStamp});
    // Must differ from the researcher 3 stored in the rows. With equal numbers a save that stamped
    // the row would go unnoticed.
    doc->SetCurrentResearcher(8);

    CEventTagsSet tags(db);
    tags.Open();
    // The option belongs to this set object and stays in force for its later saves until it is
    // changed, as the last part of the test does for the templates.
    tags.m_UpdateOptions = kUpdateKeepStamps;
    ASSERT_TRUE(tags.FindByID(1));
    tags.Edit();
    tags.m_Notes = QStringLiteral("rewritten by an import");
    tags.Update();
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT [Change Date] FROM [Event Tags] WHERE [ID] = 1")).toDouble(), kOldStamp);
    EXPECT_EQ(value(QStringLiteral("SELECT [Researcher] FROM [Event Tags] WHERE [ID] = 1")).toInt(), 3);

    CEventTemplatesSet templates(db);
    templates.Open();
    templates.m_UpdateOptions = kUpdateKeepStamps;
    ASSERT_TRUE(templates.FindByID(1));
    templates.Edit();
    templates.m_Prompt = QStringLiteral("Miner");
    templates.Update();
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT [Change Date] FROM [Event Templates] WHERE [ID] = 1")).toDouble(),
        kOldStamp);

    // Without the option both are stamped.
    templates.m_UpdateOptions = 0;
    // The set is still on the row saved before, so no new search is needed.
    templates.Edit();
    templates.m_Prompt = QStringLiteral("Coal miner");
    templates.Update();
    EXPECT_GT(value(QStringLiteral("SELECT [Change Date] FROM [Event Templates] WHERE [ID] = 1")).toDouble(), kOldStamp);
}

// ---- Flags, categories and texts -------------------------------------------------------

TEST_F(EventTagsSetTest, CategoryFlagsChangeEveryLanguageRowAndMarkTheCacheStale)
{
    const int english = addTag(QStringLiteral("GRAD"), 9, QStringLiteral("Graduation"));
    addTag(QStringLiteral("GRAD"), kFrench, QStringLiteral("Diplôme"));
    CEventTagsSet tags(db);
    tags.Open();
    // The second argument is a number from a list, not a bit. Number 2 is answered from the
    // absence of the basic flag, so it is true for a row that has no flags at all.
    EXPECT_TRUE(tags.HasTagFlag(english, 2)); // not basic
    tags.SetTagFlag(english, 3, true);        // GROUPA
    // Number 3 sets the bit with the value 2. Both language rows have it although the ID of the
    // English one was given, because these flags belong to the tag as a whole.
    EXPECT_EQ(rowsOf("Event Tags", QStringLiteral("[Tag] = 'GRAD' AND [Flags] = 2"), {}), 2);
    EXPECT_TRUE(doc->Lookups().AreEventTagsStale());
    tags.SetTagFlag(english, 2, false); // "not basic" cleared: BASIC set
    // Numbers 1 and 2 are opposites that share one bit: clearing 2 sets the basic flag, which
    // takes the stored value from 2 to 0x82.
    EXPECT_TRUE(tags.HasTagFlag(english, 1));
    EXPECT_EQ(rowsOf("Event Tags", QStringLiteral("[Flags] = ?"), {0x82}), 2);

    // The last argument picks the target: false fills m_Flags, true fills m_FlagsReverse. The word
    // lds is no bit in either; it sets m_LDS.
    tags.ParseFlagWords(QStringLiteral("unique basic groupd lds"), false);
    EXPECT_EQ(tags.m_Flags, kTagUnique | kTagBasic | kTagGroupD);
    EXPECT_TRUE(tags.m_LDS);
    tags.ParseFlagWords(QStringLiteral("Hidden, recent"), true); // a word before a comma is not one
    EXPECT_EQ(tags.m_FlagsReverse, kTagRecent);

    QString text;
    EXPECT_TRUE(tags.SetTextByCode(english, QLatin1Char('X'), QStringLiteral("Leaving school")));
    EXPECT_TRUE(tags.GetTextByCode(english, QLatin1Char('X'), text));
    EXPECT_EQ(text, QStringLiteral("Leaving school"));
    // A letter that stands for no text gives false, so a caller can tell an unknown code from an
    // empty text.
    EXPECT_FALSE(tags.GetTextByCode(english, QLatin1Char('Q'), text));
}

TEST_F(EventTagsSetTest, BlankLanguagesAreFilledOnlyWhenTheUserAgrees)
{
    addTag(QStringLiteral("EMIG"), 0, QStringLiteral("Emigration"));
    // The role is added without a language at all, while the tag has 0. Both count as blank and
    // are filled.
    db->Execute(QStringLiteral("INSERT INTO [Event Roles] ([Tag], [Role]) VALUES ('EMIG', 'SHIPMATE')"));
    CEventTagsSet tags(db);
    tags.Open();
    ASSERT_TRUE(tags.SeekTag(QStringLiteral("EMIG"), 0, kSeekFirstRow));
    // The scripted answer is given to the question the call asks. After No the result is 0 and
    // nothing is written.
    messages().Script(IDNO);
    EXPECT_EQ(tags.FillBlankLanguages(9, true), 0);
    EXPECT_EQ(rowsOf("Event Tags", QStringLiteral("[Language] = 9"), {}), 0);
    messages().Script(IDYES);
    // One tag and one role are filled, and the message shown at the end reports the same number.
    EXPECT_EQ(tags.FillBlankLanguages(9, true), 2);
    EXPECT_EQ(rowsOf("Event Roles", QStringLiteral("[Language] = 9"), {}), 1);
    EXPECT_EQ(messages().LastText(), QStringLiteral("Language settings updated in 2 records"));
}

TEST_F(EventTagsSetTest, BlankLanguagesAreFilledAllOrNothingAtEveryWrite)
{
    // Blank rows in each of the three tables, and a row with a language
    // beside them that stays as it is.
    addTag(QStringLiteral("EMIG"), 0, QStringLiteral("Emigration"));
    addTag(QStringLiteral("IMMI"), 0, QStringLiteral("Immigration"));
    addTag(QStringLiteral("GRAD"), kFrench, QStringLiteral("Diplôme"));
    db->Execute(QStringLiteral("INSERT INTO [Event Roles] ([Tag], [Role]) VALUES ('EMIG', 'SHIPMATE')"));
    db->Execute(QStringLiteral("INSERT INTO [Event Templates] ([Tag], [Name], [Language]) VALUES ('EMIG', 'Ship', 0)"));
    // A language no row has yet.
    constexpr int kDutch = 1043;
    // Rows in this language are counted afterwards to see what was filled. The count means
    // something only if there were none to begin with.
    ASSERT_EQ(rowsOf("Event Tags", QStringLiteral("[Language] = ?"), {kDutch}), 0);
    CEventTagsSet tags(db);
    tags.Open();
    ASSERT_TRUE(tags.SeekTag(QStringLiteral("EMIG"), 0, kSeekFirstRow));
    int filled = 0;
    // The lambda returns whether the filling succeeded, and filled is captured by reference so
    // that the count is available after the helper is done.
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        filled = tags.FillBlankLanguages(kDutch, false);
        // A failure is told as one: no count of rows.
        return filled > 0;
    });
    // One write for each row filled, so the number of writes has to agree with the number
    // reported.
    EXPECT_EQ(writes, filled);
    EXPECT_EQ(filled, rowsOf("Event Tags", QStringLiteral("[Language] = ?"), {kDutch})
            + rowsOf("Event Roles", QStringLiteral("[Language] = ?"), {kDutch})
            + rowsOf("Event Templates", QStringLiteral("[Language] = ?"), {kDutch}));
    // Four blank rows were set up: two tags, one role and one template. The sum above makes sure
    // that the reported number is also what the three tables hold.
    EXPECT_GE(filled, 4);
    EXPECT_EQ(rowsOf("Event Tags", QStringLiteral("[Language] = 0 OR [Language] IS NULL"), {}), 0);
    EXPECT_EQ(rowsOf("Event Tags", QStringLiteral("[Tag] = 'GRAD' AND [Language] = ?"), {kFrench}), 1);
    // The set stays on the row it was on.
    EXPECT_EQ(tags.m_Tag, QStringLiteral("EMIG"));
}

} // namespace
