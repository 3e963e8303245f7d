// The citation quality button: its picture and tooltip follow the level of
// the item, the no-data state of an empty item, and quick citing from the
// document's focused source.
#include "views/sources/CitationQualityButton.h"

#include "database/SourceFocus.h"
#include "foundation/StringLoader.h"
#include "model/DataItems.h"
#include "model/EventsSet.h"
#include "model/FamilyDbFixture.h"
#include "model/PersonRows.h"

#include <gtest/gtest.h>

namespace {

// Drives the quality button without a window around it, on one event of one person and with one
// source to cite. SetUp adds the event tag, the event and the source and keeps their ids. The
// first test only shows states; the second lets the button write a citation and a level through
// the event set, which must stand on the event and be in edit mode for the level to be stored.
class CitationQualityButtonTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        person = AddPersonWithName(db, QStringLiteral("Ann /Berry/"), 1, QStringLiteral("F"));
        db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Class], [Secondary]) "
                                   "VALUES ('RESI', 1033, 'Residence', 1, 0)"));
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Sort Date]) VALUES ('RESI', ?, 190001012)"),
            {person});
        event = int(db->GetLastInsertRowId());
        db->Execute(QStringLiteral("INSERT INTO [Sources] ([Name]) VALUES ('Census')"));
        source = int(db->GetLastInsertRowId());
    }
    int person = 0, event = 0, source = 0;
};

} // namespace

TEST_F(CitationQualityButtonTest, ThePictureFollowsTheLevelAndTheEmptyItem)
{
    CEventsSet events(db);
    ASSERT_TRUE(events.OpenChecked() && events.FindByID(event));
    CCitationButton button;
    button.SetState(&events, kItemDate, QString());
    EXPECT_EQ(button.level(), 6);
    EXPECT_EQ(button.picture(), 490);
    // The code -1 names no item, so the button falls back to level 0 although a text is given.
    // Pictures do not run along with levels: 0 has 486, 1 has 237 and 6 has 490.
    button.SetState(&events, -1, QStringLiteral("1900"));
    EXPECT_EQ(button.level(), 0);
    EXPECT_EQ(button.picture(), 486);
    EXPECT_EQ(button.toolTip(), ResString(2880));
}

TEST_F(CitationQualityButtonTest, AChangedDateIsCitedFromTheFocusedSourceAtLevelOne)
{
    CEventsSet events(db);
    ASSERT_TRUE(events.OpenChecked() && events.FindByID(event));
    CCitationButton button;
    // Without a focused source nothing is cited.
    EXPECT_FALSE(button.UpdateFromRecord(*doc, events, kItemDate));
    EXPECT_EQ(count(QStringLiteral("Citations")), 0);
    doc->SourceFocus().SetSource(source);
    // The level goes into the event's own row, so the call is framed by Edit and Update.
    events.Edit();
    EXPECT_TRUE(button.UpdateFromRecord(*doc, events, kItemDate));
    events.Update();
    EXPECT_EQ(button.level(), 1);
    EXPECT_EQ(button.picture(), 237);
    EXPECT_EQ(button.toolTip(), ResString(2881));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Citations] WHERE [Data Item Code] = ? AND [Data Item Ref] = ? "
                                   "AND [Source Ref] = ?"), {kItemDate, event, source}).toInt(), 1);
    // Finding the event again makes the check read the stored row, not the values left from
    // editing.
    ASSERT_TRUE(events.FindByID(event));
    EXPECT_EQ(events.GetItemSurety(kItemDate, 0), 1);
    // Once is enough: a second change adds no second citation.
    events.Edit();
    EXPECT_FALSE(button.UpdateFromRecord(*doc, events, kItemDate));
    events.Update();
    EXPECT_EQ(count(QStringLiteral("Citations")), 1);
}
