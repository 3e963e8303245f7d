// Pictures of an entry on the page: the media collected for the entry's
// person, spouses and family, each placement matched to the place the entry
// writer asks for, sized by the media setting, shown once with pictures
// once, and the first picture of a row marked.
#include "RepEntryFixture.h"

#include "reports/MediaPlacer.h"
#include "reports/ReportMediaCollector.h"

#include "layout/DrawMediaObj.h"
#include "layout/PictureBox.h"
#include "model/FamilyDbFixture.h"
#include "reportdefs/RepSection.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Checks how pictures travel from the database to the page. The fixture writes real image files
// and their records, links them to persons or families, and gives every media set the same
// starting options. A collector turns the links into placements, and a placer built on that
// collector finds the placements that fit a requested place, works out their rectangle and adds
// picture boxes to the report. Both work from the fixture's options, so a test sets those up
// before it collects. The report is shared by all steps of a test and its object list grows as
// pictures are placed.
class MediaPlacerTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        // Every set starts alike, so a test changes only the set it is about; position 2 is the
        // one the placement queries below ask for.
        for (CRepMediaSet& set : options.m_MediaSets) {
            set.m_MediaOn = 3;
            set.m_MediaChoiceA = 1;
            set.m_MediaSelect = -1;
            set.m_MediaMode = 2;
            set.m_MediaModeB = 2;
            set.m_MediaPosition = 2;
        }
        options.m_PicturesOnce = 0;
        report.m_textWidth = 650;
        report.m_pictureWidth = 400;
        report.m_marginLeft = 100;
        report.m_pictureLeft = 150;
        report.m_marginTop = 100;
        report.m_marginBottom = 100;
        // With both margins at 100, a page of 1100 leaves 1100 - 100 - 100 = 900, the height
        // expected in the rectangles.
        report.m_nPrinterPageHeight = 1100;
    }

    // Saves a real PNG and inserts its record, returning the row id that Link and the placements
    // use. The file has to exist because the placer fits the box to the picture's own proportions.
    int Media(const char* name, int preferred = 0)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a method that
        // returns a value.
        EXPECT_TRUE(image.save(path, "PNG"));
        db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [Media Type], [File Name], [Title], "
                                   "[Preferred Size]) VALUES (?, 1, ?, ?, ?)"),
                    {QString::fromUtf8(name), path, QString::fromUtf8(name), preferred});
        return int(db->GetLastInsertRowId());
    }
    // Ties a media record to its owner: type "I" with a person id or "F" with a family id.
    void Link(const char* type, int ref, int media)
    {
        db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) "
                                   "VALUES (?, ?, ?)"),
                    {QString::fromUtf8(type), ref, media});
    }

    // Must stay declared before report, which is bound to an object reached through world; members
    // are initialised in declaration order.
    RepEntryWorld world;
    CGenRepDoc& report = *world.report;
    CRepOptionsDoc options;
};

} // namespace

TEST_F(MediaPlacerTest, PictureSizeByMediaMode)
{
    const int picture = Media("a.png", 250);
    // Worked widths: mode 3 gives (400 - 10) / 2 = 195, mode 4 gives (400 - 20) / 3 = 126 and mode
    // 5 gives (400 - 30) / 4 = 92, rounded down. Mode 1 takes the set size but stops at 400, and
    // mode 0 takes the record's preferred size of 250. Mode 6 starts at 100 - 150 = -50 and ends
    // 650 further on, at 600.
    struct Case {
        int mode;
        int size;
        int position;
        PageRect rect;
    };
    // The picture area is 400 wide (650 for positions 4 and 5), 900 high;
    // the gap between pictures is 10.
    const Case cases[] = {
        {1, 120, 2, {0, 0, 120, 900}},
        {1, 900, 2, {0, 0, 400, 900}},
        {2, 0, 2, {0, 0, 400, 900}},
        {2, 0, 4, {0, 0, 650, 900}},
        {3, 0, 2, {0, 0, 195, 900}},
        {4, 0, 2, {0, 0, 126, 900}},
        {5, 0, 2, {0, 0, 92, 900}},
        {0, 0, 2, {0, 0, 250, 900}},
        {6, 0, 2, {-50, 0, 600, 900}},
    };
    for (const Case& c : cases) {
        CRepMediaSet& set = options.m_MediaSets[0];
        set.m_MediaMode = c.mode;
        set.m_MediaSize = c.size;
        set.m_MediaPosition = c.position;
        CRepMediaCollector collector(*db, options);
        CRepMediaPlacer placer(report, *db, options, collector);
        placer.pictureGap = 10;
        CMediaPlacement placement;
        placement.mediaId = picture;
        // Record kind 0 makes the placer read m_MediaSets[0], the set changed above.
        placement.recordKind = 0;
        EXPECT_EQ(placer.PlacementRect(placement), c.rect) << "mode " << c.mode << " position " << c.position;
        CPictureBox* box = placer.CreatePlacementObjects(placement);
        ASSERT_NE(box, nullptr) << c.mode;
        // The picture (4 by 3) fits itself into the rectangle.
        EXPECT_LE(box->m_position.Normalized().Width(), c.rect.Width());
        EXPECT_GT(box->m_position.Normalized().Width(), 0);
        ASSERT_NE(box->Media(), nullptr);
        EXPECT_EQ(box->Media()->m_nMediaId, picture);
        EXPECT_EQ(box->Media()->m_Title, QStringLiteral("a.png"));
        EXPECT_TRUE(report.GetObjects().contains(box));
    }
    // Heights by the second mode; a height of nothing becomes the smallest.
    CRepMediaSet& set = options.m_MediaSets[0];
    set.m_MediaMode = 2;
    set.m_MediaModeB = 1;
    set.m_MediaSizeB = 300;
    CRepMediaCollector collector(*db, options);
    CRepMediaPlacer placer(report, *db, options, collector);
    CMediaPlacement placement;
    placement.mediaId = picture;
    EXPECT_EQ(placer.PlacementRect(placement), (PageRect{0, 0, 400, 300}));
    // The placer already exists when this changes, so the next result shows that it reads the set
    // at each call and keeps no copy.
    set.m_MediaSizeB = 0;
    EXPECT_EQ(placer.PlacementRect(placement), (PageRect{0, 0, 400, 100}));
    // A media record that is gone makes nothing.
    placement.mediaId = 999;
    EXPECT_EQ(placer.PlacementRect(placement), PageRect());
    EXPECT_EQ(placer.CreatePlacementObjects(placement), nullptr);
}

TEST_F(MediaPlacerTest, PlacementsMatchTheirPlaceAndShowOnce)
{
    // The wedding picture is linked both to Mary and to family 40, which is what puts
    // pictures-once to the test.
    const int own = Media("own.png");
    const int wedding = Media("wedding.png");
    const int second = Media("second.png");
    Link("I", 5, own);
    Link("I", 6, wedding);
    Link("F", 40, wedding);
    Link("I", 7, second);
    // Only the family's pictures move to position 4; the persons' own stay at 2.
    options.m_MediaSets[kMediaOfFamily].m_MediaPosition = 4;
    CRepIndividual* person = world.Person(5, QStringLiteral("John"), QStringLiteral("Ward"), 0);
    CRepIndividual* wife = world.Person(6, QStringLiteral("Mary"), QStringLiteral("Fenn"), 1, 2);
    CRepIndividual* later = world.Person(7, QStringLiteral("Ann"), QStringLiteral("Hill"), 1, 2);
    // The first link is the chosen spouse and yields record kind 1; the second yields kind 2.
    person->spouses = {CRepSpouseLink{wife, 0, 0}, CRepSpouseLink{later, 0, 0}};
    // Each round builds a new collector and placer, so nothing collected or marked as shown
    // carries over from the round before.
    for (const int once : {0, 1}) {
        options.m_PicturesOnce = once;
        CRepMediaCollector collector(*db, options);
        CRepMediaPlacer placer(report, *db, options, collector);
        placer.CollectEntryMedia(person, 40, false);
        // Person, chosen spouse, other spouse; the family's picture for each
        // spouse entry (the same family here), unless shown already.
        QList<QPair<int, int>> collected;
        for (const CMediaPlacement& p : collector.placements) {
            collected.append({p.mediaId, p.recordKind});
            // Pictures of spouses and of the family also carry the id of the entry they are
            // printed under, not that of their owner.
            EXPECT_EQ(p.entryId, 5);
        }
        if (once)
            EXPECT_EQ(collected, (QList<QPair<int, int>>{{own, 0}, {wedding, 1}, {second, 2}}));
        else
            EXPECT_EQ(collected, (QList<QPair<int, int>>{{own, 0}, {wedding, 1}, {second, 2}, {wedding, 5},
                                                         {wedding, 5}}));
        // The third argument is matched with the record kind and the fourth with the position of
        // that kind's set. John's picture is therefore found at 2 but not at 4, and Mary's only as
        // kind 1.
        EXPECT_TRUE(placer.HasMediaPlacement(person, 0, 0, 2));
        EXPECT_FALSE(placer.HasMediaPlacement(person, 0, 0, 4));
        EXPECT_FALSE(placer.HasMediaPlacement(wife, 0, 0, 2));
        EXPECT_TRUE(placer.HasMediaPlacement(wife, 0, 1, 2));
        // The report still holds the boxes of the earlier round, so only the growth of the list
        // can be checked.
        const qsizetype before = report.GetObjects().size();
        placer.markFirstPicture = true;
        EXPECT_TRUE(placer.PlaceMedia(person, 0, 0, 2));
        ASSERT_EQ(report.GetObjects().size(), before + 1);
        auto* first = dynamic_cast<CPictureBox*>(report.GetObjects().last());
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->Media()->m_nMediaId, own);
        EXPECT_TRUE(first->m_nFlags & CRepMediaPlacer::kFirstPictureMark);
        // Placing the first picture uses the mark up, which is why Mary's picture, placed next,
        // comes without it.
        EXPECT_FALSE(placer.markFirstPicture);
        EXPECT_TRUE(placer.PlaceMedia(wife, 0, 1, 2));
        auto* next = dynamic_cast<CPictureBox*>(report.GetObjects().last());
        EXPECT_FALSE(next->m_nFlags & CRepMediaPlacer::kFirstPictureMark);
        // Nothing for a place no placement has; the entry's own kind only.
        EXPECT_FALSE(placer.PlaceMedia(person, 0, 1, 2));
        EXPECT_FALSE(placer.PlaceMedia(person, 0, 0, 3));
        // With pictures once, a picture placed already is not placed again.
        placer.CreatePlacementObjects(collector.placements.first());
        // Placed media are noted only while pictures-once is on, so the count stays 0 in the first
        // round although the picture was placed.
        EXPECT_EQ(placer.PlacedMedia().count(own), once ? 1 : 0);
    }
}
