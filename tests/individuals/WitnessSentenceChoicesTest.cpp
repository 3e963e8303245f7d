// The witness dialog's rules on a database: the choices and the default
// sentence chain, a typed role that finds its choice, and what OK stores for
// the tag and its roles.
#include "individuals/WitnessSentenceChoices.h"

#include "WitnessFixture.h"
#include "model/EventRoleSet.h"
#include "model/EventTagsSet.h"
#include "model/WitnessesSet.h"
#include "support/WriteFaults.h"

#include <gtest/gtest.h>

namespace {

// The tests load the choices from positioned recordsets, edit them as the dialog would, and call
// Store, which is handed the database and leaves roleKey and resultTemplate for the witness.
// StoreOnRole and StoreOnChoice take no database: they work on the choices, and Store comes after
// them.
class WitnessSentenceChoicesTest : public WitnessDbTest
{
protected:
    // The dialog's recordsets, positioned as the events page positions them.
    struct Sets
    {
        // Opening alone chooses no record; Load positions the witness and the tag afterwards.
        explicit Sets(DbDatabase* db)
            : tag(db), roles(db), witness(db)
        {
            tag.Open();
            roles.Open();
            witness.Open();
        }
        CEventTagsSet tag;
        CEventRoleSet roles;
        CWitnessesSet witness;
    };
    // The caller keeps the returned sets, because Store later needs the same positioned tag.
    std::unique_ptr<Sets> Load(CWitnessSentenceChoices& choices, int witnessId, const QString& tagCode, int language)
    {
        auto sets = std::make_unique<Sets>(db);
        // EXPECT is used because a googletest ASSERT cannot stand in a function that returns a
        // value; a failed search is reported, but the load still goes on.
        EXPECT_TRUE(sets->witness.FindByID(witnessId));
        // The nearest match lets a tag without a row in the wanted language be found: CHR stored
        // only in German is still found when English is asked for.
        EXPECT_TRUE(sets->tag.SeekTag(tagCode, language, kSeekNearest));
        choices.Load(sets->roles, sets->tag, sets->witness, language);
        return sets;
    }
};

} // namespace

TEST_F(WitnessSentenceChoicesTest, TheDefaultTemplateFallsBackToTheTagsWording)
{
    // The cases cover the chain: the tag's Witnessed text wins (CONF), else its Witness Event
    // gives the short form with [WE] (BURI), else the general sentence is used (CHR). The preview
    // fills in [WE] only, so "[W] witnessed [WE]" becomes "[W] witnessed the burial" while [W]
    // stays.
    const struct
    {
        const char* tag;
        const char* witnessed;
        const char* witnessEvent;
        const char* template_;
        const char* preview;
    } cases[] = {
        {"CHR", "", "", "[W] witnessed the [E] of [P] [D+L]", "[W] witnessed the [E] of [P] [D+L]"},
        {"BURI", "", "the burial", "[W] witnessed [WE]", "[W] witnessed the burial"},
        {"CONF", "[W] stood by [P]", "", "[W] stood by [P]", "[W] stood by [P]"},
    };
    for (const auto& c : cases) {
        AddTag(QString::fromLatin1(c.tag), kEnglish, QString::fromLatin1(c.witnessed), QString::fromLatin1(c.witnessEvent));
        // The single event is moved to each case's tag, because AddWitnessRow has no other event
        // to use. Witnesses of earlier cases stay on it, but Load picks its row by id.
        db->Execute(QStringLiteral("UPDATE [Events] SET [Tag] = ? WHERE [ID] = ?"), {QString::fromLatin1(c.tag), event});
        const int witness = AddWitnessRow(aunt, QString(), QString(), 0);
        CWitnessSentenceChoices choices;
        auto sets = Load(choices, witness, QString::fromLatin1(c.tag), kEnglish);
        EXPECT_EQ(choices.defaultSentence, QString::fromLatin1(c.template_)) << c.tag;
        EXPECT_EQ(choices.sentence, QString::fromLatin1(c.template_)) << c.tag;
        EXPECT_EQ(choices.PreviewTemplate(), QString::fromLatin1(c.preview)) << c.tag;
        // The tag's own wording is the choice of a witness without role.
        EXPECT_EQ(choices.selected, 1) << c.tag;
        // The sentence equals the default, so there is nothing to go back to.
        EXPECT_FALSE(choices.BackEnabled()) << c.tag;
    }
}

TEST_F(WitnessSentenceChoicesTest, ARolesChoiceCarriesItsTemplateAndItsSingular)
{
    const int witness = AddWitnessRow(aunt, QStringLiteral("GODPARENT"), QString(), 0);
    CWitnessSentenceChoices choices;
    auto sets = Load(choices, witness, QStringLiteral("BAPM"), kEnglish);
    // Item 1 is the tag's own wording, so a role's item has index 2 or higher.
    ASSERT_GE(choices.selected, 2);
    // GODPARENT has an English and a German row under the same key; the id shows that the one in
    // the data language was chosen.
    EXPECT_EQ(choices.items[choices.selected].id, godparent);
    EXPECT_EQ(choices.roleText, QStringLiteral("Godparent"));
    EXPECT_EQ(choices.sentence, QStringLiteral("[W] was godparent at the [E] of [P]"));
    EXPECT_EQ(choices.defaultSentence, choices.sentence);
    // The witness row is the page's: loading leaves it as it was.
    EXPECT_EQ(sets->witness.m_Template, QString());

    // Another wording makes the way back to the default and the store on
    // the role possible.
    choices.sentence = QStringLiteral("[W] held [P]");
    EXPECT_TRUE(choices.BackEnabled());
    // The caption is 1908 while a role is chosen, and 1909 for a typed role that no choice has
    // matched yet.
    EXPECT_EQ(choices.StoreCaption(), 1908);
    EXPECT_TRUE(choices.StoreEnabled());
    choices.BackToDefault();
    EXPECT_EQ(choices.sentence, QStringLiteral("[W] was godparent at the [E] of [P]"));
    // With the default back, the sentence no longer differs from the role's template, so there is
    // nothing to store.
    EXPECT_FALSE(choices.StoreEnabled());
}

TEST_F(WitnessSentenceChoicesTest, ATypedRoleChoosesItsRoleWhenTheTimerFires)
{
    const int witness = AddWitnessRow(aunt, QString(), QString(), 0);
    CWitnessSentenceChoices choices;
    auto sets = Load(choices, witness, QStringLiteral("BAPM"), kEnglish);
    // The odd case shows that the match ignores case. The role's key and its singular differ only
    // in case here, so either one would match.
    choices.TypeRole(QStringLiteral("gODPARENT"));
    // Typing drops the selection at once; the search waits for Settle, which then replaces the
    // typed spelling and the sentence with the role's own.
    EXPECT_EQ(choices.selected, -1);
    EXPECT_EQ(choices.StoreCaption(), 1909);
    EXPECT_TRUE(choices.StoreEnabled());
    choices.Settle();
    ASSERT_GE(choices.selected, 2);
    EXPECT_EQ(choices.items[choices.selected].id, godparent);
    EXPECT_EQ(choices.roleText, QStringLiteral("Godparent"));
    EXPECT_EQ(choices.sentence, QStringLiteral("[W] was godparent at the [E] of [P]"));
    // A name no choice has keeps the typed role.
    choices.TypeRole(QStringLiteral("Bell ringer"));
    choices.Settle();
    EXPECT_EQ(choices.selected, -1);
    EXPECT_EQ(choices.roleText, QStringLiteral("Bell ringer"));
}

TEST_F(WitnessSentenceChoicesTest, ANewRoleIsStoredUpperCasedInTheDataLanguageAndBecomesTheKey)
{
    const int witness = AddWitnessRow(aunt, QString(), QString(), 0);
    CWitnessSentenceChoices choices;
    auto sets = Load(choices, witness, QStringLiteral("BAPM"), kEnglish);
    choices.TypeRole(QStringLiteral("Bell ringer"));
    // The sentence is set before StoreOnRole, which takes the current wording as the new role's
    // template.
    choices.sentence = QStringLiteral("[W] rang the bells for [P]");
    choices.StoreOnRole();
    EXPECT_EQ(choices.items.last().text, QStringLiteral("Bell ringer"));
    // The new role is appended and selected, so the Store below works with it as the chosen one.
    EXPECT_EQ(choices.selected, choices.items.size() - 1);
    ASSERT_TRUE(choices.Store(db, sets->tag, kEnglish));
    const QVariantList role = Row(QStringLiteral("SELECT [Role], [Singular], [Language], [Template] FROM [Event Roles] "
                                                 "WHERE [Tag] = 'BAPM' AND [Role] = 'BELL RINGER'"));
    ASSERT_EQ(role.size(), 4);
    EXPECT_EQ(role[1].toString(), QStringLiteral("Bell ringer"));
    EXPECT_EQ(role[2].toInt(), kEnglish);
    EXPECT_EQ(role[3].toString(), QStringLiteral("[W] rang the bells for [P]"));
    // The witness gets the upper-cased key, while the typed spelling stays as the singular. The
    // template is returned as well, unlike for the tag's own sentence, where it is empty.
    EXPECT_EQ(choices.roleKey, QStringLiteral("BELL RINGER"));
    EXPECT_EQ(choices.resultTemplate, QStringLiteral("[W] rang the bells for [P]"));
    // SetUp left three rows, two for GODPARENT and one for CLERK; the new role makes four.
    EXPECT_EQ(count(QStringLiteral("Event Roles")), 4);
}

TEST_F(WitnessSentenceChoicesTest, OkWithTheTagsSentenceUnchangedGivesAnEmptyTemplate)
{
    AddTag(QStringLiteral("CHR"), kEnglish, QStringLiteral("[W] attended"), QString());
    db->Execute(QStringLiteral("UPDATE [Events] SET [Tag] = 'CHR' WHERE [ID] = ?"), {event});
    const int witness = AddWitnessRow(aunt, QString(), QString(), 0);
    CWitnessSentenceChoices choices;
    auto sets = Load(choices, witness, QStringLiteral("CHR"), kEnglish);
    ASSERT_EQ(choices.selected, 1);
    // The dump is taken after loading, so the later comparison covers Store alone and shows that
    // it wrote nothing.
    const QStringList before = SortedDump(*db);
    ASSERT_TRUE(choices.Store(db, sets->tag, kEnglish));
    // Empty means that the witness has no sentence of his own; the tag's wording is handed over
    // separately in tagWitnessSentence.
    EXPECT_EQ(choices.resultTemplate, QString());
    EXPECT_EQ(choices.tagWitnessSentence, QStringLiteral("[W] attended"));
    EXPECT_EQ(choices.roleKey, QString());
    EXPECT_EQ(SortedDump(*db), before);
    // Changed, the witness keeps his own sentence.
    choices.sentence = QStringLiteral("[W] came late");
    // StoreOnChoice was not called, so the new wording goes to the witness and not to the tag.
    ASSERT_TRUE(choices.Store(db, sets->tag, kEnglish));
    EXPECT_EQ(choices.resultTemplate, QStringLiteral("[W] came late"));
}

TEST_F(WitnessSentenceChoicesTest, TheTagsSentenceInAnotherLanguageChangesOnlyACopyInTheDataLanguage)
{
    // CHR has no English row, so the tag found for English is the German one.
    AddTag(QStringLiteral("CHR"), kGerman, QStringLiteral("[W] war dabei"), QString());
    db->Execute(QStringLiteral("UPDATE [Events] SET [Tag] = 'CHR' WHERE [ID] = ?"), {event});
    const int witness = AddWitnessRow(aunt, QString(), QString(), 0);
    CWitnessSentenceChoices choices;
    auto sets = Load(choices, witness, QStringLiteral("CHR"), kEnglish);
    ASSERT_EQ(choices.selected, 1);
    choices.sentence = QStringLiteral("[W] was there");
    choices.StoreOnChoice(QString(), true);
    EXPECT_EQ(choices.items[1].sentence, QStringLiteral("[W] was there"));
    ASSERT_TRUE(choices.Store(db, sets->tag, kEnglish));
    // The German row must keep its text: Store adds an English row with the new wording instead of
    // overwriting the row it was loaded from.
    EXPECT_EQ(value(QStringLiteral("SELECT [Witnessed] FROM [Event Tags] WHERE [Tag] = 'CHR' AND [Language] = 1031"))
                  .toString(),
        QStringLiteral("[W] war dabei"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Witnessed] FROM [Event Tags] WHERE [Tag] = 'CHR' AND [Language] = 1033"))
                  .toString(),
        QStringLiteral("[W] was there"));
    // The wording now belongs to the tag's choice, so the witness needs none of his own.
    EXPECT_EQ(choices.resultTemplate, QString());
}

TEST_F(WitnessSentenceChoicesTest, StoringTheTagAndItsRolesIsAllOrNothing)
{
    // A German role's template, the tag's sentence and a new role: several
    // rows, each write may fail.
    const int witness = AddWitnessRow(aunt, QStringLiteral("CLERK"), QString(), 0);
    // Each run builds its own choices and loads them anew, so no edits carry over from a run whose
    // write failed. The result of Store tells the helper whether the run succeeded.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        CWitnessSentenceChoices choices;
        auto sets = Load(choices, witness, QStringLiteral("BAPM"), kEnglish);
        const int clerkItem = choices.FindRecordItem(clerk);
        EXPECT_GE(clerkItem, 2);
        choices.ChooseRole(clerkItem);
        choices.sentence = QStringLiteral("[W] rang the bell");
        choices.StoreOnRole();
        // The tag's wording is edited directly in its item, while the clerk stays the chosen role.
        choices.items[1].sentence = QStringLiteral("[W] looked on");
        // Typing clears the selection, so the next StoreOnRole adds a role and does not overwrite
        // the clerk's template.
        choices.TypeRole(QStringLiteral("Singer"));
        choices.StoreOnRole();
        return choices.Store(db, sets->tag, kEnglish);
    }, QStringLiteral("witness dialog OK"));
    // The German clerk stays; an English copy carries the template.
    EXPECT_EQ(value(QStringLiteral("SELECT [Template] FROM [Event Roles] WHERE [ID] = ?"), {clerk}).toString(), QString());
    EXPECT_EQ(value(QStringLiteral("SELECT [Template] FROM [Event Roles] WHERE [Role] = 'CLERK' AND [Language] = 1033"))
                  .toString(),
        QStringLiteral("[W] rang the bell"));
    // The tag already has an English row, so that row is updated in place, unlike the clerk's,
    // which needed a copy.
    EXPECT_EQ(value(QStringLiteral("SELECT [Witnessed] FROM [Event Tags] WHERE [ID] = ?"), {tagId}).toString(),
        QStringLiteral("[W] looked on"));
    // Exactly one row shows that no failed run left a SINGER behind.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Event Roles] WHERE [Role] = 'SINGER'")).toInt(), 1);
}
