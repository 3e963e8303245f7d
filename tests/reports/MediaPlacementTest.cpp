// The media placement record: empty when new, copied whole.
#include "reports/MediaPlacement.h"

#include "reportdefs/RepSection.h"

#include <gtest/gtest.h>

// Pins down two guarantees of the placement record: a default-constructed one has its ids and
// kinds at 0 and no section, and CopyFrom overwrites what the target held, such as the mediaId of
// 99 set beforehand.
TEST(MediaPlacement, NewPlacementMatchesNothing)
{
    const CMediaPlacement placement;
    EXPECT_EQ(placement.mediaId, 0);
    EXPECT_EQ(placement.entryId, 0);
    EXPECT_EQ(placement.ownerId, 0);
    EXPECT_EQ(placement.recordKind, 0);
    EXPECT_EQ(placement.eventId, 0);
    EXPECT_EQ(placement.otherId, 0);
    EXPECT_EQ(placement.placementKind, 0);
    EXPECT_EQ(placement.section, nullptr);
}

TEST(MediaPlacement, CopyTakesEveryFieldTheSectionToo)
{
    CRepSection section;
    CMediaPlacement planned;
    planned.mediaId = 11;
    planned.entryId = 12;
    planned.ownerId = 13;
    planned.recordKind = 6;
    planned.eventId = 15;
    planned.otherId = 16;
    planned.placementKind = CMediaPlacement::kInListCell;
    // Only the address is stored, so after the copy both records point at this one local section.
    planned.section = &section;
    CMediaPlacement inBox;
    inBox.mediaId = 99;
    inBox.CopyFrom(planned);
    EXPECT_EQ(inBox.mediaId, 11);
    EXPECT_EQ(inBox.entryId, 12);
    EXPECT_EQ(inBox.ownerId, 13);
    EXPECT_EQ(inBox.recordKind, 6);
    EXPECT_EQ(inBox.eventId, 15);
    EXPECT_EQ(inBox.otherId, 16);
    // The literal 9 is the value of kInListCell, so renumbering that constant fails here even when
    // the copy works.
    EXPECT_EQ(inBox.placementKind, 9);
    EXPECT_EQ(inBox.section, &section);
    // The copy is its own: changing it leaves the plan alone.
    inBox.eventId = 0;
    EXPECT_EQ(planned.eventId, 15);
}
