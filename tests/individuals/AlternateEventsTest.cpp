// Linking an event as an alternate of another and taking the link away or
// turning it round: the rows written, and nothing at all when a write fails.
#include "individuals/AlternateEvents.h"

#include "WitnessFixture.h"
#include "support/WriteFaults.h"

#include <gtest/gtest.h>

namespace {

// Each test stores a link between the fixture's event and a second one by hand, then runs the call
// under test through ExpectAllOrNothingAtEveryWrite and reads both rows back with AlternateOf. The
// second event is added in SetUp after the base class has opened the database and made the people
// it names. A stored null reads as 0, so 0 stands for no link.
class AlternateEventsTest : public WitnessDbTest
{
protected:
    void SetUp() override
    {
        WitnessDbTest::SetUp();
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Other]) VALUES ('BAPM', ?, -3, ?)"),
            {father, child});
        second = int(db->GetLastInsertRowId());
    }
    int AlternateOf(int id)
    {
        return value(QStringLiteral("SELECT coalesce([Alternate ID], 0) FROM [Events] WHERE [ID] = ?"), {id}).toInt();
    }
    int second = 0;
};

} // namespace

TEST_F(AlternateEventsTest, ALinkNeverLeavesTwoEventsAlternatesOfEachOther)
{
    // The opposite link is stored first, so linking second to event has to clear this one too, or
    // the rows would name each other.
    db->Execute(QStringLiteral("UPDATE [Events] SET [Alternate ID] = ? WHERE [ID] = ?"), {second, event});
    ExpectAllOrNothingAtEveryWrite(*db, [&] { return LinkAlternateEvent(*db, second, event); },
        QStringLiteral("link alternate"));
    EXPECT_EQ(AlternateOf(second), event);
    EXPECT_EQ(AlternateOf(event), 0);
    EXPECT_FALSE(LinkAlternateEvent(*db, second, second));
    EXPECT_FALSE(LinkAlternateEvent(*db, second, 9999));
    EXPECT_EQ(AlternateOf(second), event);
}

TEST_F(AlternateEventsTest, UnlinkingDropsTheLinkOrTurnsItRound)
{
    db->Execute(QStringLiteral("UPDATE [Events] SET [Alternate ID] = ? WHERE [ID] = ?"), {second, event});
    ExpectAllOrNothingAtEveryWrite(*db, [&] { return UnlinkAlternateEvent(*db, event, true); },
        QStringLiteral("reverse alternate"));
    EXPECT_EQ(AlternateOf(event), 0);
    EXPECT_EQ(AlternateOf(second), event);
    // Passing false drops the link without moving it, where true above turned it round.
    ASSERT_TRUE(UnlinkAlternateEvent(*db, second, false));
    EXPECT_EQ(AlternateOf(second), 0);
    EXPECT_EQ(AlternateOf(event), 0);
}
