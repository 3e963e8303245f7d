// The witnesses of an event as the events page keeps them, and the data
// items its citation buttons cite.
#include "individuals/EventCitationItems.h"
#include "individuals/EventWitnesses.h"

#include "WitnessFixture.h"
#include "database/SourceFocus.h"
#include "model/CitationsSet.h"
#include "model/DataItems.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "support/WriteFaults.h"

#include <gtest/gtest.h>

namespace {

// Checks the witness list of an event and the choice of what a citation button cites. The witness
// tests work on the rows of the fixture's database: they make a CEventWitnesses for a language,
// call it, and read the [Witnesses] and [Citations] tables back. Changes that touch several rows
// are run with their row writes failing, to show that nothing is half done. The last two tests
// need no database; they pass tables of roles and participants through CitationItemOfButton and
// CitationIndividuals.
class EventWitnessesTest : public WitnessDbTest
{
protected:
    // Takes the item's ref before the individual, while AddCitation wants the individual second
    // and the ref near its end. All are plain numbers, so the compiler will not notice a swap.
    int Cite(int code, int ref, int individual)
    {
        CCitationsSet citations(db);
        return citations.AddCitation(code, individual, 0, 0, 0, 0, 0, ref, source);
    }
    // Returns the people and not the ids of the witness rows, so expectations name aunt and uncle.
    QList<int> Sequences()
    {
        QList<int> order;
        for (const QVariantList& row : db->Query(
                 QStringLiteral("SELECT [Ind ID] FROM [Witnesses] WHERE [Event ID] = ? ORDER BY [Sequence]"), {event}))
            order << row.value(0).toInt();
        return order;
    }
};

} // namespace

TEST_F(EventWitnessesTest, RoleChoicesTakeEachRoleOnceInTheBestLanguage)
{
    // The English list still holds the German word Küster: a role is not dropped because its
    // wording is in another language. A role that has both, like Godparent and Pate, is listed
    // once.
    const QList<RoleChoice> english = CEventWitnesses(*doc, kEnglish).BuildRoleChoices(QStringLiteral("BAPM"));
    ASSERT_EQ(english.size(), 2);
    EXPECT_EQ(english[0].text, QStringLiteral("Godparent"));
    EXPECT_EQ(english[0].id, godparent);
    EXPECT_EQ(english[1].text, QStringLiteral("Küster"));
    const QList<RoleChoice> german = CEventWitnesses(*doc, kGerman).BuildRoleChoices(QStringLiteral("BAPM"));
    ASSERT_EQ(german.size(), 2);
    EXPECT_EQ(german[0].text, QStringLiteral("Pate"));
    EXPECT_TRUE(CEventWitnesses(*doc, kEnglish).BuildRoleChoices(QStringLiteral("NONE")).isEmpty());
}

TEST_F(EventWitnessesTest, TheListShowsNamesRolesSentencesLevelsAndMarks)
{
    const int first = AddWitnessRow(aunt, QStringLiteral("GODPARENT"), QStringLiteral("[W] held [P]"), 0);
    // No individual 9999 exists. The row must still be listed, with a text in place of the name,
    // so that the user can see it. Its role is no known code and is shown as it was written.
    AddWitnessRow(9999, QStringLiteral("free role"), QString(), 1);
    // One number holds two things: 0x13 & 7 is 3, the level, and the remaining 0x10 goes with the
    // excluded mark. The second row keeps its 0 and shows neither.
    db->Execute(QStringLiteral("UPDATE [Witnesses] SET [Surety] = 0x13 WHERE [ID] = ?"), {first});
    Cite(kItemWitness, first, aunt);
    const QList<WitnessRow> rows = CEventWitnesses(*doc, kEnglish).ReadWitnesses(event, QStringLiteral("BAPM"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].name, QStringLiteral("Mary Lee"));
    EXPECT_EQ(rows[0].role, QStringLiteral("Godparent"));
    EXPECT_TRUE(rows[0].ownSentence);
    EXPECT_EQ(rows[0].level, 3);
    EXPECT_TRUE(rows[0].excluded);
    EXPECT_EQ(rows[1].name, QStringLiteral("* Missing individual 9999 *"));
    EXPECT_EQ(rows[1].role, QStringLiteral("free role"));
    EXPECT_FALSE(rows[1].ownSentence);
    EXPECT_EQ(rows[1].level, 0);
    EXPECT_FALSE(rows[1].excluded);
}

TEST_F(EventWitnessesTest, AddingAWitnessWithQuickCitingIsAllOrNothing)
{
    doc->SourceFocus().SetSource(source);
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // A run counts as a success when the new witness has an id above 0, so a failed write must
        // come back as 0 or less.
        return CEventWitnesses(*doc, kEnglish).AddWitness(event, child, QStringLiteral("x"), aunt).witness > 0;
    }, QStringLiteral("add witness"));
    const QVariantList witness = Row(QStringLiteral("SELECT [ID], [Ind ID], [Sequence] FROM [Witnesses]"));
    // The 3 is the number of columns selected, not a count of witnesses.
    ASSERT_EQ(witness.size(), 3);
    EXPECT_EQ(witness[1].toInt(), aunt);
    const QVariantList citation = Row(QStringLiteral("SELECT [Data Item Code], [Data Item Ref], [Ind Ref], [Ind Ref2], "
                                                     "[Source Ref] FROM [Citations]"));
    // The citation points to the witness row by its id and names two people: first the owner of
    // the page, here the child, then the witness.
    EXPECT_EQ(citation, (QVariantList{kItemWitness, witness[0], child, aunt, source}));
    // The quick citation has raised the level of the witness itself from nothing to 1.
    EXPECT_EQ(value(QStringLiteral("SELECT [Surety] & 7 FROM [Witnesses]")).toInt(), 1);
}

TEST_F(EventWitnessesTest, AnIndividualThatCannotBeResolvedAddsNoWitness)
{
    CEventWitnesses witnesses(*doc, kEnglish);
    // The user is asked before a typed person is added, and cancels.
    COptionsDoc options;
    options.ConfirmNewInds = 1;
    // The options are a local object behind a global pointer. The pointer is cleared right after
    // the call, before any check, so it cannot outlive the object and disturb later tests.
    SetOptionsDoc(&options);
    // The answer is queued before the call, because the question comes up inside AddWitness.
    messages().Script(IDCANCEL);
    const CEventWitnesses::Added added = witnesses.AddWitness(event, child, QStringLiteral("Nobody /Known/"), 0);
    SetOptionsDoc(nullptr);
    EXPECT_EQ(added.witness, 0);
    EXPECT_EQ(added.text, QString());
    EXPECT_EQ(count(QStringLiteral("Witnesses")), 0);
    // Cancelling must also leave no new person behind, not just no witness.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Name] LIKE 'Nobody%'")).toInt(), 0);
    // Nothing typed, nobody chosen: nothing to add.
    EXPECT_EQ(witnesses.AddWitness(event, child, QStringLiteral("  "), 0).witness, 0);
    // A person found by the typed name is added and named.
    const CEventWitnesses::Added found = witnesses.AddWitness(event, child, QStringLiteral("Paul Lee"), 0);
    EXPECT_GT(found.witness, 0);
    EXPECT_EQ(found.text, QStringLiteral("Paul Lee"));
    // The typed name led to the uncle, who was already there, and not to a second Paul Lee.
    EXPECT_EQ(value(QStringLiteral("SELECT [Ind ID] FROM [Witnesses]")).toInt(), uncle);
}

TEST_F(EventWitnessesTest, DeletingAWitnessTakesItsCitationsAndAsksFirst)
{
    const int witness = AddWitnessRow(aunt, QString(), QString(), 0);
    const int other = AddWitnessRow(uncle, QString(), QString(), 1);
    Cite(kItemWitness, witness, aunt);
    Cite(kItemWitnessLast, witness, aunt);
    // The other witness gets a citation too, so that the delete can be seen to take the citations
    // of one witness and leave the rest.
    Cite(kItemWitness, other, uncle);
    messages().Script(IDCANCEL);
    EXPECT_FALSE(CEventWitnesses(*doc, kEnglish).DeleteWitness(witness));
    EXPECT_EQ(count(QStringLiteral("Witnesses")), 2);
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // The question is asked anew in each run, so the answer is queued inside the lambda; one
        // queued outside would be used up by the first run.
        messages().Script(IDOK);
        return CEventWitnesses(*doc, kEnglish).DeleteWitness(witness);
    }, QStringLiteral("delete witness"));
    EXPECT_EQ(Sequences(), (QList<int>{uncle}));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Citations] WHERE [Data Item Ref] = ? AND [Data Item Code] "
                                   "BETWEEN 31 AND 32"), {witness}).toInt(), 0);
    // Two of the three citations belonged to the deleted witness; the one left is the uncle's.
    EXPECT_EQ(count(QStringLiteral("Citations")), 1);
    // A witness already gone counts as deleted, without a question.
    EXPECT_TRUE(CEventWitnesses(*doc, kEnglish).DeleteWitness(witness));
    // An id that cannot belong to a witness is refused, unlike the id of a witness who has been
    // deleted already.
    EXPECT_FALSE(CEventWitnesses(*doc, kEnglish).DeleteWitness(-4));
}

TEST_F(EventWitnessesTest, DraggingTheSecondWitnessAboveTheFirstRenumbersThem)
{
    const int first = AddWitnessRow(aunt, QString(), QString(), 0);
    const int second = AddWitnessRow(uncle, QString(), QString(), 1);
    EXPECT_EQ(Sequences(), (QList<int>{aunt, uncle}));
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // There is no witness 777. It is passed over without using up a number: second gets 0 and
        // first gets 1, not 2, as the last check shows.
        return CEventWitnesses(*doc, kEnglish).ReorderWitnesses({second, 777, first});
    }, QStringLiteral("reorder witnesses"));
    EXPECT_EQ(Sequences(), (QList<int>{uncle, aunt}));
    EXPECT_EQ(value(QStringLiteral("SELECT [Sequence] FROM [Witnesses] WHERE [ID] = ?"), {first}).toInt(), 1);
}

TEST_F(EventWitnessesTest, ARoleChoiceStoresTheRoleCodeAndDropsTheOwnSentence)
{
    const int witness = AddWitnessRow(aunt, QString(), QStringLiteral("[W] was there"), 0);
    CEventWitnesses witnesses(*doc, kEnglish);
    const QList<RoleChoice> choices = witnesses.BuildRoleChoices(QStringLiteral("BAPM"));
    const struct
    {
        int choice;
        const char* text;
        // A choice of 0 or more is an index into the list and wins over the text, so "ignored" is
        // not stored. With -1 the text decides: "küster" matches a listed role in spite of its
        // small letter and is stored as that role's code, while a text that matches no role is
        // stored as typed, apostrophe included.
        const char* stored;
    } cases[] = {{0, "ignored", "GODPARENT"}, {-1, "küster", "CLERK"}, {-1, "O'Brien's helper", "O'Brien's helper"}};
    for (const auto& c : cases) {
        // The own sentence is put back before each case. Without this the NULL left by the first
        // case would let the later ones pass unproved.
        db->Execute(QStringLiteral("UPDATE [Witnesses] SET [Template] = 'own' WHERE [ID] = ?"), {witness});
        ASSERT_TRUE(witnesses.SetWitnessRole(witness, QStringLiteral("BAPM"), choices, c.choice, QString::fromUtf8(c.text)));
        const QVariantList row = Row(QStringLiteral("SELECT [Role], [Template] FROM [Witnesses] WHERE [ID] = ?"), {witness});
        EXPECT_EQ(row.value(0).toString(), QString::fromUtf8(c.stored)) << c.text;
        EXPECT_TRUE(row.value(1).isNull()) << c.text;
    }
}

TEST_F(EventWitnessesTest, TheDialogsSentenceIsKeptOnlyWhenTheRoleDoesNotSayIt)
{
    const int witness = AddWitnessRow(aunt, QString(), QString(), 0);
    CEventWitnesses witnesses(*doc, kEnglish);
    // This is word for word the sentence the role already has for this event type, so the role is
    // stored and [Template] stays NULL.
    ASSERT_TRUE(witnesses.StoreWitnessSentence(witness, QStringLiteral("BAPM"), QStringLiteral("GODPARENT"),
        QStringLiteral("[W] was godparent at the [E] of [P]")));
    QVariantList row = Row(QStringLiteral("SELECT [Role], [Template] FROM [Witnesses] WHERE [ID] = ?"), {witness});
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("GODPARENT"));
    EXPECT_TRUE(row.value(1).isNull());
    // The role is the same but the wording is not, so this time the sentence itself is stored.
    ASSERT_TRUE(witnesses.StoreWitnessSentence(witness, QStringLiteral("BAPM"), QStringLiteral("GODPARENT"),
        QStringLiteral("[W] carried [P]")));
    row = Row(QStringLiteral("SELECT [Role], [Template] FROM [Witnesses] WHERE [ID] = ?"), {witness});
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("[W] carried [P]"));
}

TEST(EventCitationItemsTest, EachButtonCitesItsItemOnlyWhenItsFieldHoldsSomething)
{
    const int owner = 10;
    EventCitationFields all{true, true, true, true, true, true, true, true, true};
    // The second button depends on role and owner. For a pair it cites whoever of the two is not
    // the owner: {5, owner, 0} gives the principal, {owner, 5, 0} the spouse. For a parent's child
    // event it cites the child while showChild is set, and otherwise the other parent. An empty
    // slot, 0 or -1, gives -1.
    const struct
    {
        int button;
        EventRole role;
        EventParticipants people;
        bool showChild;
        int item;
    } cases[] = {
        {kCiteButtonEvent, {0, false}, {owner, 0, 0}, true, kItemEvent},
        {kCiteButtonDate, {0, false}, {owner, 0, 0}, true, kItemDate},
        {kCiteButtonAge, {2, false}, {5, owner, 0}, true, kItemAgeSpouse},
        {kCiteButtonPlace, {0, false}, {owner, 0, 0}, true, kItemPlace},
        {kCiteButtonSite, {0, false}, {owner, 0, 0}, true, kItemLocalSite},
        {kCiteButtonDetail, {0, false}, {owner, 0, 0}, true, kItemDetail},
        {kCiteButtonPrincipal, {1, false}, {5, 6, owner}, true, kItemPrimary},
        {kCiteButtonPrincipal, {1, false}, {-1, 6, owner}, true, -1},
        {kCiteButtonSecond, {1, false}, {5, 6, owner}, true, kItemSpouse},
        {kCiteButtonSecond, {1, false}, {5, -1, owner}, true, -1},
        {kCiteButtonSecond, {1, true}, {owner, 6, 7}, true, kItemOther},
        {kCiteButtonSecond, {1, true}, {owner, 6, 7}, false, kItemSpouse},
        {kCiteButtonSecond, {1, true}, {6, owner, 7}, false, kItemPrimary},
        {kCiteButtonSecond, {2, false}, {5, owner, 0}, true, kItemPrimary},
        {kCiteButtonSecond, {2, false}, {owner, 5, 0}, true, kItemSpouse},
        {kCiteButtonSecond, {0, false}, {owner, -1, 0}, true, -1},
        {kCiteButtonSecond, {3, false}, {5, 0, owner}, true, kItemPrimary},
        {kCiteButtonSecond, {3, false}, {owner, 0, 5}, true, kItemOther},
        {kCiteButtonSecond, {3, false}, {owner, 0, 0}, true, -1},
        {kCiteButtonSecond, {4, false}, {owner, 0, 0}, true, kItemNameVariation},
        {kCiteButtonSecond, {5, false}, {owner, 0, 0}, true, kItemNameVariation},
        {kCiteButtonSecond, {6, false}, {owner, 0, 0}, true, kItemContact},
        {1234, {0, false}, {owner, 0, 0}, true, -1},
    };
    for (const auto& c : cases) {
        EventCitationFields fields = all;
        fields.showChild = c.showChild;
        EXPECT_EQ(CitationItemOfButton(c.button, c.role, c.people, owner, fields), c.item)
            << c.button << " secondary " << c.role.secondary;
    }
    // An empty field, or an event not saved yet, cites nothing.
    const EventCitationFields none;
    // With no field filled even the event button gives -1, and so does the second button, although
    // person 5 stands in [Spouse].
    for (int button : {kCiteButtonEvent, kCiteButtonDate, kCiteButtonAge, kCiteButtonPlace, kCiteButtonSite,
             kCiteButtonDetail, kCiteButtonPrincipal, kCiteButtonSecond})
        EXPECT_EQ(CitationItemOfButton(button, {2, false}, {owner, 5, 0}, owner, none), -1) << button;
}

TEST(EventCitationItemsTest, ACitationNamesThePeopleTheEventsCodeGives)
{
    const int owner = 10;
    // An open slot becomes 0 in the result, never -1. In a pair without a principal the spouse
    // moves up to first, so {0, 5, 0} gives 5 and 0. A child's event names the owner alone,
    // although both parents are known.
    const struct
    {
        int secondary;
        EventParticipants people;
        int first, second;
    } cases[] = {
        {0, {owner, 5, 0}, owner, 5},
        {0, {owner, -1, 0}, owner, 0},
        {2, {0, 5, 0}, 5, 0},
        {2, {owner, 5, 0}, owner, 5},
        {3, {owner, 0, 7}, owner, 7},
        {1, {5, 6, owner}, owner, 0},
        {4, {owner, 0, 0}, owner, 0},
        {6, {owner, 0, 0}, owner, 0},
    };
    for (const auto& c : cases) {
        const CitedIndividuals cited = CitationIndividuals(c.secondary, c.people, owner);
        EXPECT_EQ(cited.first, c.first) << c.secondary;
        EXPECT_EQ(cited.second, c.second) << c.secondary;
    }
}
