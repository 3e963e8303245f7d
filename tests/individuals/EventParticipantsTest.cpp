// The participant rules of the events page: where the owner and the others
// go when a type is chosen, when a blank basic type is picked and when a new
// event is written; which family links a saved event of a child brings.
#include "individuals/EventParticipants.h"

#include <gtest/gtest.h>

// Participants in the messages of failed expectations.
static std::ostream& operator<<(std::ostream& out, const EventParticipants& p)
{
    return out << "{" << p.primary << ", " << p.spouse << ", " << p.other << "}";
}

namespace {

constexpr int kOwner = 7;

} // namespace

TEST(EventParticipantsTest, ChoosingATypeMovesEveryoneIntoTheSlotsOfItsCode)
{
    const struct
    {
        const char* what;
        EventRole role;
        EventParticipants before;
        EventParticipants after;
    } cases[] = {
        // A second individual kept in [Other] joins the couple of a pair
        // type (Secondary 3 to 2); the owner stays the principal.
        {"3 to 2 forward", {kSecondaryPair, false}, {kOwner, 0, 12}, {kOwner, 12, 0}},
        // ...and, from the spouse's side, the owner becomes the spouse and
        // the second individual the principal.
        {"3 to 2 reverse", {kSecondaryPair, true}, {kOwner, 0, 12}, {12, kOwner, 0}},
        {"pair reverse with an empty principal", {kSecondaryPair, true}, {-1, 0, 0}, {-1, kOwner, 0}},
        {"pair forward: owner was the spouse", {kSecondaryPair, false}, {12, kOwner, 0}, {kOwner, 12, 0}},
        {"pair forward: a set pair keeps its partner", {kSecondaryPair, false}, {kOwner, 12, 13}, {kOwner, 12, 0}},
        // A parent's child event (code 1 reverse): the owner stays where he
        // is, never as the child too.
        {"child reverse: owner is the principal", {kSecondaryChild, true}, {kOwner, kOwner, kOwner}, {kOwner, -1, 0}},
        {"child reverse: owner is the spouse", {kSecondaryChild, true}, {12, kOwner, 0}, {12, kOwner, 0}},
        {"child reverse: owner nowhere", {kSecondaryChild, true}, {12, 13, 0}, {kOwner, 13, 0}},
        // The child's own event (code 1 forward): the owner is the child.
        {"child forward from a principal", {kSecondaryChild, false}, {kOwner, 12, 0}, {-1, 12, kOwner}},
        {"child forward from a spouse", {kSecondaryChild, false}, {12, kOwner, 0}, {12, -1, kOwner}},
        {"other forward: a second individual in [Spouse] becomes the other", {kSecondaryOther, false}, {kOwner, 13, 0},
            {kOwner, 0, 13}},
        {"other forward: owner was the other", {kSecondaryOther, false}, {12, 0, kOwner}, {kOwner, 0, 12}},
        {"other reverse", {kSecondaryOther, true}, {kOwner, 0, 12}, {12, 0, kOwner}},
        {"other reverse: a spouse moves into the principal", {kSecondaryOther, true}, {kOwner, 13, 0}, {13, 0, kOwner}},
        // Codes of names and contacts keep the owner alone.
        {"name code", {kSecondaryTypedName, false}, {12, kOwner, 13}, {kOwner, 0, 0}},
        {"principal code", {kSecondaryPrincipal, false}, {12, 13, kOwner}, {kOwner, 0, 0}},
    };
    for (const auto& c : cases) {
        EventParticipants people = c.before;
        RearrangeForType(people, c.role, kOwner);
        EXPECT_EQ(people, c.after) << c.what;
    }
}

TEST(EventParticipantsTest, ABlankEntryPresetsTheOpenSlotsAndSavingPlacesTheOwner)
{
    const struct
    {
        EventRole role;
        EventParticipants preset;
        EventParticipants saved; // a new event written from {0, 0, 0}
    } cases[] = {
        {{kSecondaryChild, true}, {kOwner, -1, 0}, {kOwner, 0, 0}},
        {{kSecondaryChild, false}, {-1, -1, kOwner}, {0, 0, kOwner}},
        {{kSecondaryPair, true}, {-1, kOwner, 0}, {0, kOwner, 0}},
        {{kSecondaryPair, false}, {kOwner, -1, 0}, {kOwner, 0, 0}},
        {{kSecondaryOther, true}, {5, 6, 8}, {0, 0, kOwner}},
        {{kSecondaryPrincipal, false}, {5, 6, 8}, {kOwner, 0, 0}},
    };
    for (const auto& c : cases) {
        EventParticipants people{5, 6, 8};
        PresetForBlankEntry(people, c.role, kOwner);
        EXPECT_EQ(people, c.preset) << c.role.secondary << " " << c.role.reverse;
        EventParticipants fresh;
        PlaceOwnerOnNewEvent(fresh, c.role, kOwner);
        EXPECT_EQ(fresh, c.saved) << c.role.secondary << " " << c.role.reverse;
    }
}

TEST(EventParticipantsTest, ChildEventsPlanTheirFamilyLinksByTagAndKnownParents)
{
    const struct
    {
        const char* tag;
        int secondary;
        EventParticipants people;
        bool link;
        int relation;
        bool mayCreate;
    } cases[] = {
        {"BIRT", kSecondaryChild, {3, -1, 9}, true, 0, true}, // a father only: the mother becomes a placeholder
        {"BIRT", kSecondaryChild, {-1, 4, 9}, true, 0, true},
        {"BIRT", kSecondaryChild, {-1, -1, 9}, false, 0, false}, // no parent known
        {"BIRT", kSecondaryChild, {3, 4, 0}, false, 0, false},  // no child
        {"BIRT", kSecondaryPrincipal, {3, 4, 9}, false, 0, false},
        {"ADOP", kSecondaryChild, {3, 4, 9}, true, 1, true},
        // One known parent and nobody in the other slot: no family can be
        // found, and none made, so nothing is linked or written.
        {"ADOP", kSecondaryChild, {3, -1, 9}, false, 0, false},
        {"SLGC", kSecondaryChild, {0, 4, 9}, false, 0, false},
        // An unknown parent already named by a placeholder: an existing
        // family of the two may be found.
        {"SLGC", kSecondaryChild, {-5, 4, 9}, true, 5, false},
        {"CHR", kSecondaryChild, {3, 4, 9}, false, 0, false},
    };
    for (const auto& c : cases) {
        const ParentLinkPlan plan = PlanParentLinks(QString::fromLatin1(c.tag), c.secondary, c.people);
        EXPECT_EQ(plan.link, c.link) << c.tag << c.people;
        if (plan.link) {
            EXPECT_EQ(plan.relation, c.relation) << c.tag;
            EXPECT_EQ(plan.mayCreate, c.mayCreate) << c.tag << c.people;
        }
    }
    EXPECT_EQ(ParentalRelation(QStringLiteral("BAPM")), 4);
    EXPECT_EQ(ParentalRelation(QStringLiteral("BAPL")), 4);
    EXPECT_EQ(ParentalRelation(QStringLiteral("RESI")), 9);
}

TEST(EventParticipantsTest, TheFatherOfAChildEventFollowsTheParentsSex)
{
    const EventParticipants people{3, 4, 9};
    const struct
    {
        const char* primarySex;
        const char* spouseSex;
        int father;
        int mother;
    } cases[] = {
        {"M", "F", 3, 4}, {"F", "M", 4, 3}, {"F", "", 4, 3}, {"U", "M", 4, 3}, {"", "M", 4, 3},
        {"U", "F", 3, 4}, {"", "", 3, 4}, {"M", "M", 3, 4},
    };
    for (const auto& c : cases) {
        const EventParents parents = ParentsOfEvent(people, QString::fromLatin1(c.primarySex), QString::fromLatin1(c.spouseSex));
        EXPECT_EQ(parents.father, c.father) << c.primarySex << "/" << c.spouseSex;
        EXPECT_EQ(parents.mother, c.mother) << c.primarySex << "/" << c.spouseSex;
    }
    EXPECT_EQ(OwnerAgeItem(people, 3), 19);
    EXPECT_EQ(OwnerAgeItem(people, 4), 20);
    EXPECT_EQ(OwnerAgeItem(people, 9), 21);
}
