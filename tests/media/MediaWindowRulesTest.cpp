// The rules under the media windows: the gallery's grid and paging, the
// clip's play window, the strip's list and link changes, the "view" action
// of each kind, and the decoded-picture cache.
#include "model/FamilyDbFixture.h"

#include "media/ClipWindow.h"
#include "media/GalleryLayout.h"
#include "media/MediaStrip.h"
#include "media/MediaViewing.h"
#include "media/PictureCache.h"
#include "model/MediaSet.h"
#include "platform/Profile.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// ---- Gallery layout ----------------------------------------------------------

TEST(GalleryLayoutTest, SlotCountsFollowTheModeAndTheNumberOfMedia)
{
    using namespace GalleryLayout;
    // In kAll the count rises in steps, each of them a full grid: 9 media fill 9 slots, but a
    // tenth needs the next step, 12. It is never 0, even without media, and stops at 42, so 50 or
    // 1000 media need paging. The other modes ignore the number of media: kSix has 6 slots for 3
    // media.
    const struct {
        int mode;
        int media;
        int slotTotal;
    } cases[] = {
        {kOne, 50, 1}, {kSix, 3, 6}, {kTwelve, 1, 12}, {kAll, 0, 1}, {kAll, 1, 1}, {kAll, 2, 2}, {kAll, 3, 4},
        {kAll, 5, 6}, {kAll, 7, 9}, {kAll, 9, 9}, {kAll, 10, 12}, {kAll, 13, 15}, {kAll, 16, 16}, {kAll, 17, 20},
        {kAll, 21, 25}, {kAll, 26, 30}, {kAll, 31, 35}, {kAll, 36, 36}, {kAll, 37, 42}, {kAll, 41, 42}, {kAll, 42, 42},
        {kAll, 50, 42}, {kAll, 1000, 42},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SlotCount(c.mode, c.media), c.slotTotal) << "mode " << c.mode << ", " << c.media << " media";
}

TEST(GalleryLayoutTest, GridShapesRunTheirLongerSideAlongTheLongerSideOfTheWindow)
{
    using namespace GalleryLayout;
    // The grid shapes are fixed for each slot count. 3 and 43 are not among the slot counts
    // expected in the test above; both get the 2 by 2 grid, which for 43 holds far fewer cells
    // than were asked for.
    const struct {
        int slotTotal;
        int larger;
        int smaller;
    } cases[] = {{1, 1, 1}, {2, 2, 1}, {3, 2, 2}, {4, 2, 2}, {6, 3, 2}, {9, 3, 3}, {12, 4, 3}, {15, 5, 3},
        {16, 4, 4}, {20, 5, 4}, {25, 5, 5}, {30, 6, 5}, {35, 7, 5}, {36, 6, 6}, {42, 7, 6}, {43, 2, 2}};
    for (const auto& c : cases) {
        // The same slot count is laid out in a wide and a tall area, so a shape has to swap its
        // sides with the window: 12 slots give 4 columns and 3 rows at 800 x 500, but 3 columns
        // and 4 rows at 500 x 800.
        const Grid wide = GridFor(c.slotTotal, 800, 500);
        EXPECT_EQ(wide.columns, c.larger) << c.slotTotal;
        EXPECT_EQ(wide.rows, c.smaller) << c.slotTotal;
        const Grid tall = GridFor(c.slotTotal, 500, 800);
        EXPECT_EQ(tall.columns, c.smaller) << c.slotTotal;
        EXPECT_EQ(tall.rows, c.larger) << c.slotTotal;
    }
}

TEST(GalleryLayoutTest, SevenMediaInAllModeFillAThreeByThreeGridOfCells)
{
    using namespace GalleryLayout;
    const int slotTotal = SlotCount(kAll, 7);
    ASSERT_EQ(slotTotal, 9);
    // 340 x 370 less the margins (20 left, top and right, 50 below) is 300 x 300.
    const QList<QRect> cells = Cells(slotTotal, QRect(0, 0, 340, 370));
    // Cells run row by row from the top left, so index 3 starts the second row. Index 8 is column
    // 2 of row 2, and both its coordinates are the margin plus two cells: 20 + 2 * 100 = 220.
    ASSERT_EQ(cells.size(), 9);
    EXPECT_EQ(cells.at(0), QRect(20, 20, 100, 100));
    EXPECT_EQ(cells.at(2), QRect(220, 20, 100, 100));
    EXPECT_EQ(cells.at(3), QRect(20, 120, 100, 100));
    EXPECT_EQ(cells.at(8), QRect(220, 220, 100, 100));
}

TEST(GalleryLayoutTest, PagingWrapsAndALayoutChangeFillsTheLastPage)
{
    using namespace GalleryLayout;
    // The arguments are the first visible entry, the slots of a page and the number of media. From
    // 42 the next page would start at 84, past the 50 media, so it wraps to 0.
    EXPECT_EQ(NextPage(0, 42, 50), 42);
    EXPECT_EQ(NextPage(42, 42, 50), 0);
    // Going back from the first page lands on a full last page, not on a multiple of the page
    // size: 50 - 42 = 8, and below 20 - 6 = 14.
    EXPECT_EQ(PreviousPage(0, 42, 50), 8);
    EXPECT_EQ(PreviousPage(42, 42, 50), 0);
    EXPECT_EQ(PreviousPage(6, 6, 20), 0);
    EXPECT_EQ(PreviousPage(0, 6, 20), 14);
    EXPECT_EQ(NextPage(0, 12, 7), 0); // all visible: no paging
    // When all media fit in the slots, the first entry comes back as it was, even an odd one such
    // as 3.
    EXPECT_EQ(PreviousPage(3, 12, 7), 3);
    // Six near the end moves back so six are visible; one keeps the entry.
    EXPECT_EQ(FirstAfterLayout(17, 20, 6), 14);
    // An entry is kept as long as a full page can start there. With one slot 17 + 1 is within 20,
    // while with six 17 + 6 = 23 is not, which gives the 20 - 6 = 14 above.
    EXPECT_EQ(FirstAfterLayout(17, 20, 1), 17);
    EXPECT_EQ(FirstAfterLayout(0, 3, 12), 0);
    // With fewer media than slots 3 - 12 would be negative, so the first entry has to stop at 0.
    EXPECT_EQ(FirstAfterLayout(2, 3, 12), 0);
}

// ---- Clip window ---------------------------------------------------------------

TEST(ClipWindowTest, StoredPositionsAreFittedToTheFile)
{
    // Each row holds the stored start, stop and preview and the length of the file, then the three
    // positions wanted. The preview is held to the file, not to the clip: in the fourth row 1.0
    // stays although the clip starts at 4.0.
    const struct {
        double start, stop, preview, length;
        double wantStart, wantStop, wantPreview;
    } cases[] = {
        {0.0, 0.0, 0.0, 12.5, 0.0, 12.5, 0.0},  // no window: the whole file
        {2.0, 5.0, 3.0, 12.5, 2.0, 5.0, 3.0},   // inside: kept
        {-1.0, 5.0, -2.0, 12.5, 0.0, 5.0, 0.0}, // negatives to 0
        {4.0, 4.0, 1.0, 12.5, 4.0, 12.5, 1.0},  // a stop not after the start: the end
        {2.0, 30.0, 1.0, 12.5, 2.0, 12.5, 1.0}, // a stop beyond the end: the end
        {20.0, 30.0, 1.0, 12.5, 0.0, 12.5, 1.0}, // a start beyond a shorter file: 0
        {2.0, 5.0, 40.0, 12.5, 2.0, 5.0, 2.0},  // a preview beyond the end: the start
    };
    for (const auto& c : cases) {
        // Each position is checked on its own, since a correction to one must not disturb the
        // others. With a stored start of 20.0 and stop of 30.0 in a file of 12.5 both change, to 0
        // and 12.5, while the preview of 1.0 stays.
        const ClipWindow::Positions clip = ClipWindow::Normalise(c.start, c.stop, c.preview, c.length);
        EXPECT_DOUBLE_EQ(clip.start, c.wantStart) << c.start << " " << c.stop;
        EXPECT_DOUBLE_EQ(clip.stop, c.wantStop) << c.start << " " << c.stop;
        EXPECT_DOUBLE_EQ(clip.preview, c.wantPreview) << c.start << " " << c.stop;
    }
}

TEST(ClipWindowTest, FramesAreCountedFromTheFrameTime)
{
    EXPECT_DOUBLE_EQ(ClipWindow::FramesPerSecond(0.04), 25.0);
    // 1.0 / 29.97 has no exact binary form, so its inverse may land a hair beside 29.97. The
    // result must still be 29.97 and not slip to 29.96 when decimals are cut off.
    EXPECT_DOUBLE_EQ(ClipWindow::FramesPerSecond(1.0 / 29.97), 29.97);
    EXPECT_DOUBLE_EQ(ClipWindow::FramesPerSecond(0.03), 33.33); // truncated, not rounded
    EXPECT_DOUBLE_EQ(ClipWindow::FramesPerSecond(1.0), 1.0);
    EXPECT_EQ(ClipWindow::FrameOf(1.02, 25.0), 26);             // 25.5 rounds up
    EXPECT_EQ(ClipWindow::FrameOf(1.0, 25.0), 25);
    // 0.0199 * 25 is 0.4975, just under half a frame, so the position still belongs to frame 0.
    EXPECT_EQ(ClipWindow::FrameOf(0.0199, 25.0), 0);
    // The second argument is the upper limit and 0 is the lower one; a value between them comes
    // back unchanged.
    EXPECT_DOUBLE_EQ(ClipWindow::Clamp(-3.0, 10.0), 0.0);
    EXPECT_DOUBLE_EQ(ClipWindow::Clamp(13.0, 10.0), 10.0);
    EXPECT_DOUBLE_EQ(ClipWindow::Clamp(4.0, 10.0), 4.0);
}

TEST(ClipWindowTest, PlayingTheClipRestartsFromItsStartOnlyOutsideIt)
{
    // The order is start, stop, preview, so the clip runs from frame 10 to 50 with its still frame
    // at 20. The frame time of 0.04 passed below must not matter when positions are counted in
    // frames.
    const ClipWindow::Positions frames{10.0, 50.0, 20.0};
    using ClipWindow::RestartsFromStart;
    EXPECT_TRUE(RestartsFromStart(ClipWindow::kFrames, 50.0, frames, 100.0, 0.04));  // at the stop
    EXPECT_TRUE(RestartsFromStart(ClipWindow::kFrames, 5.0, frames, 100.0, 0.04));   // before the start
    EXPECT_TRUE(RestartsFromStart(ClipWindow::kFrames, 100.0, frames, 100.0, 0.04)); // at the end
    EXPECT_TRUE(RestartsFromStart(ClipWindow::kFrames, 20.0, frames, 100.0, 0.04));  // on the still frame
    EXPECT_FALSE(RestartsFromStart(ClipWindow::kFrames, 30.0, frames, 100.0, 0.04));
    // A frame time of 1.0 makes the tolerances easy to follow. At 4.5 one more frame would reach
    // 5.5, past the stop at 5.0, while 3.9 plus a frame is 4.9 and still inside. Likewise 2.4 is
    // 0.4 from the still frame at 2.0, within the half frame of 0.5, but 3.0 is not.
    const ClipWindow::Positions seconds{1.0, 5.0, 2.0};
    EXPECT_TRUE(RestartsFromStart(ClipWindow::kSeconds, 4.5, seconds, 10.0, 1.0)); // a frame past the stop
    EXPECT_TRUE(RestartsFromStart(ClipWindow::kSeconds, 2.4, seconds, 10.0, 1.0)); // within half a frame
    EXPECT_FALSE(RestartsFromStart(ClipWindow::kSeconds, 3.0, seconds, 10.0, 1.0));
    EXPECT_FALSE(RestartsFromStart(ClipWindow::kSeconds, 3.9, seconds, 10.0, 1.0));
}

// ---- The view action by kind ---------------------------------------------------

TEST(MediaViewingTest, EachKindIsViewedAsThePreferencesSay)
{
    // The second argument of ViewActionFor tells the gallery from the strip. Only pictures differ
    // between the two: the strip opens the gallery, while the gallery, already open, toggles the
    // enlargement. These rows need the four profile entries used below to be unset or 0.
    const struct {
        int kind;
        MediaViewAction strip;
        MediaViewAction gallery;
    } plain[] = {
        {CMediaSet::kOtherFile, MediaViewAction::kShellOpen, MediaViewAction::kShellOpen},
        {CMediaSet::kPicture, MediaViewAction::kGallery, MediaViewAction::kToggleEnlarge},
        {CMediaSet::kSound, MediaViewAction::kPlay, MediaViewAction::kPlay},
        {CMediaSet::kVideo, MediaViewAction::kPlay, MediaViewAction::kPlay},
        {CMediaSet::kWebPage, MediaViewAction::kWebView, MediaViewAction::kWebView},
        {CMediaSet::kDocument, MediaViewAction::kShellOpen, MediaViewAction::kShellOpen},
        {CMediaSet::kIcon, MediaViewAction::kPlay, MediaViewAction::kPlay},
    };
    for (const auto& c : plain) {
        EXPECT_EQ(ViewActionFor(c.kind, false), c.strip) << c.kind;
        EXPECT_EQ(ViewActionFor(c.kind, true), c.gallery) << c.kind;
    }
    // With its entry at 1, a kind goes to the shell from the strip and the gallery alike. All four
    // are set before the checks, so the loop does not show which entry governs which kind.
    for (const char* entry : {"ImageViewer", "AudioPlayer", "VideoPlayer", "Browser"})
        Profile::WriteProfileInt(QStringLiteral("Web"), QLatin1String(entry), 1);
    for (int kind : {CMediaSet::kPicture, CMediaSet::kSound, CMediaSet::kVideo, CMediaSet::kWebPage}) {
        EXPECT_EQ(ViewActionFor(kind, false), MediaViewAction::kShellOpen) << kind;
        EXPECT_EQ(ViewActionFor(kind, true), MediaViewAction::kShellOpen) << kind;
    }
    // An icon is played like a sound or a video, but it must not follow the entries that send
    // those two to the shell.
    EXPECT_EQ(ViewActionFor(CMediaSet::kIcon, false), MediaViewAction::kPlay);
    // The profile is not local to this test, so the entries are put back for whatever runs next.
    // EXPECT_EQ does not leave the test when it fails, so a failed check above does not skip this
    // step.
    for (const char* entry : {"ImageViewer", "AudioPlayer", "VideoPlayer", "Browser"})
        Profile::WriteProfileInt(QStringLiteral("Web"), QLatin1String(entry), 0);
}

// ---- The strip's list and links ------------------------------------------------

class MediaStripTest : public FamilyDbTest
{
protected:
    // The new id is read back as the largest in the table, which holds as long as ids rise with
    // each insert. The tests also rely on that rise when they expect media in the order they were
    // added.
    int AddMedia(int kind, const char* name)
    {
        db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [Media Type]) VALUES (?, ?)"),
            {QString::fromLatin1(name), kind});
        return value(QStringLiteral("SELECT max([ID]) FROM [Multimedia]")).toInt();
    }
    // Writes the row directly, without the checks of AddMediaLink, so a test can set up any state
    // it needs, such as a document marked as primary.
    void Link(const char* refType, int ref, int media, bool primary)
    {
        db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], [Primary]) "
                                   "VALUES (?, ?, ?, ?)"),
            {QString::fromLatin1(refType), ref, media, primary ? 1 : 0});
    }
    // Turns the links of one record into a single string, so that one comparison covers which
    // media are linked, their order and their marks. With media 1, 2 and 3 linked and 3 primary it
    // gives "1 2 3*".
    QString Primaries(const char* refType, int ref)
    {
        QStringList marks;
        for (const MediaLinkMark& link : MediaLinksOf(db, QString::fromLatin1(refType), ref))
            marks.append(QStringLiteral("%1%2").arg(link.mediaId).arg(link.primary ? QStringLiteral("*") : QString()));
        return marks.join(QLatin1Char(' '));
    }
};

TEST_F(MediaStripTest, TheStripOpensOnThePrimaryPictureOrVideoElseTheFirstElseTheFirstMedium)
{
    const int sound = AddMedia(CMediaSet::kSound, "Song");
    const int picture = AddMedia(CMediaSet::kPicture, "Portrait");
    const int document = AddMedia(CMediaSet::kDocument, "Will");
    const int video = AddMedia(CMediaSet::kVideo, "Wedding film");
    const int gone = AddMedia(CMediaSet::kPicture, "Gone");
    Link("I", 1, sound, false);
    Link("I", 1, picture, false);
    Link("I", 1, document, false);
    // The second and third arguments name the record the links belong to. The index returned is a
    // position in ids, not a media id.
    MediaStripList strip = LoadMediaStrip(db, QStringLiteral("I"), 1);
    EXPECT_EQ(strip.ids, (QList<int>{sound, picture, document}));
    EXPECT_EQ(strip.index, 1); // the picture, though the sound has the lowest id
    Link("I", 1, video, true);
    strip = LoadMediaStrip(db, QStringLiteral("I"), 1);
    EXPECT_EQ(strip.index, 3); // the primary video
    // A primary document does not win over the first picture.
    Link("F", 2, document, true);
    // The document is linked first but listed second: the strip goes by media id, not by the order
    // of linking.
    Link("F", 2, picture, false);
    strip = LoadMediaStrip(db, QStringLiteral("F"), 2);
    EXPECT_EQ(strip.ids, (QList<int>{picture, document}));
    EXPECT_EQ(strip.index, 0);
    // Only sounds and documents: the first medium.
    Link("E", 3, document, false);
    // Again linked in reverse. Index 0 is therefore the sound, the lowest id, and not the document
    // that was linked first.
    Link("E", 3, sound, false);
    strip = LoadMediaStrip(db, QStringLiteral("E"), 3);
    EXPECT_EQ(strip.ids, (QList<int>{sound, document}));
    EXPECT_EQ(strip.index, 0);
    // A link to a deleted record keeps its place but is never opened on.
    Link("P", 4, gone, true);
    Link("P", 4, document, false);
    // Only the media record goes; its link, marked primary, stays behind. The strip then has to
    // pass over that mark and open on the document, although a document does not win by itself.
    db->Execute(QStringLiteral("DELETE FROM [Multimedia] WHERE [ID] = ?"), {gone});
    strip = LoadMediaStrip(db, QStringLiteral("P"), 4);
    EXPECT_EQ(strip.ids, (QList<int>{document, gone}));
    EXPECT_EQ(strip.index, 0);
    // Another record's links stay out; a record without links is empty.
    EXPECT_TRUE(LoadMediaStrip(db, QStringLiteral("I"), 2).ids.isEmpty());
    // The index is 0 for an empty list too, so it says nothing about whether there is a medium;
    // ids has to be looked at first.
    EXPECT_EQ(LoadMediaStrip(db, QStringLiteral("I"), 2).index, 0);
}

TEST_F(MediaStripTest, MakingAMediumPrimaryLeavesExactlyOnePrimaryLinkAndWritesOnlyChanges)
{
    const int first = AddMedia(CMediaSet::kPicture, "One");
    const int second = AddMedia(CMediaSet::kPicture, "Two");
    const int third = AddMedia(CMediaSet::kPicture, "Three");
    Link("I", 1, first, true);
    Link("I", 1, second, false);
    Link("I", 1, third, false);
    Link("I", 2, first, true); // another record's mark stays
    WriteFaultInjector writes(*db);
    // Arming before each change restarts the count, so each number below covers one call alone.
    writes.Arm(0);
    ASSERT_TRUE(SetPrimaryMedia(db, QStringLiteral("I"), 1, third));
    // One write takes the mark from the first link and one gives it to the third. The second link
    // is already unmarked and must not be written.
    EXPECT_EQ(writes.Writes(), 2);
    EXPECT_EQ(Primaries("I", 1), QStringLiteral("%1 %2 %3*").arg(first).arg(second).arg(third));
    EXPECT_EQ(Primaries("I", 2), QStringLiteral("%1*").arg(first));
    writes.Arm(0);
    ASSERT_TRUE(SetPrimaryMedia(db, QStringLiteral("I"), 1, third));
    // The third is primary already, so repeating the call succeeds without touching the database.
    EXPECT_EQ(writes.Writes(), 0);
}

TEST_F(MediaStripTest, MakingAMediumPrimaryIsAllOrNothing)
{
    const int first = AddMedia(CMediaSet::kPicture, "One");
    const int second = AddMedia(CMediaSet::kPicture, "Two");
    Link("S", 7, first, true);
    Link("S", 7, second, false);
    // Moving the mark takes two writes, and a failure between them could leave the record with no
    // primary medium or with two. The check of the marks below relies on the helper ending with
    // the change carried out.
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] { return SetPrimaryMedia(db, QStringLiteral("S"), 7, second); });
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(Primaries("S", 7), QStringLiteral("%1 %2*").arg(first).arg(second));
}

TEST_F(MediaStripTest, AddingALinkWritesOneRowAndRefusesADuplicate)
{
    const int first = AddMedia(CMediaSet::kPicture, "One");
    const int second = AddMedia(CMediaSet::kPicture, "Two");
    EXPECT_TRUE(AddMediaLink(db, QStringLiteral("R"), 3, first, true));
    EXPECT_TRUE(AddMediaLink(db, QStringLiteral("R"), 3, second, false));
    // The refused call asks for a primary link. The second medium must stay unmarked, and the
    // first must not lose its mark, as the comparison below shows.
    EXPECT_FALSE(AddMediaLink(db, QStringLiteral("R"), 3, second, true)); // already linked: unchanged
    // A 0 for the record or for the medium is refused, and the count of two links shows that no
    // row is left behind.
    EXPECT_FALSE(AddMediaLink(db, QStringLiteral("R"), 0, second, true));
    EXPECT_FALSE(AddMediaLink(db, QStringLiteral("R"), 3, 0, true));
    EXPECT_EQ(Primaries("R", 3), QStringLiteral("%1* %2").arg(first).arg(second));
    EXPECT_EQ(count(QStringLiteral("Multimedia Link")), 2);
    // A record without links is used here, since a link to the same medium on record 3 would be
    // refused as a duplicate before anything is written.
    ExpectAllOrNothingAtEveryWrite(*db, [&] { return AddMediaLink(db, QStringLiteral("R"), 4, first, true); });
    EXPECT_EQ(Primaries("R", 4), QStringLiteral("%1*").arg(first));
}

TEST_F(MediaStripTest, TheLinksOfAMediaRecordAndTheirRemoval)
{
    const int shared = AddMedia(CMediaSet::kPicture, "Shared");
    const int other = AddMedia(CMediaSet::kPicture, "Other");
    Link("I", 1, shared, true);
    Link("F", 2, shared, true);
    Link("E", 9, shared, false);
    Link("I", 1, other, false);
    // The links come back sorted by reference type, E, F, I, the reverse of the order they were
    // added in. The link of the other medium must not be among them.
    const QList<MediaLinkRef> links = LinksToMedia(db, shared);
    ASSERT_EQ(links.size(), 3);
    EXPECT_EQ(links.at(0).refType, QStringLiteral("E"));
    EXPECT_EQ(links.at(0).ref, 9);
    EXPECT_EQ(links.at(2).refType, QStringLiteral("I"));
    EXPECT_EQ(AllMediaIds(db), (QList<int>{shared, other}));
    int removed = 0;
    // The helper needs a success flag, but DeleteLinksOfMedia gives a number of rows, so any row
    // removed counts as success. The number is kept outside the lambda, where it holds the result
    // of the last run.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        removed = DeleteLinksOfMedia(db, shared);
        return removed > 0;
    });
    EXPECT_EQ(removed, 3);
    EXPECT_TRUE(LinksToMedia(db, shared).isEmpty());
    // The other medium hangs on the same record I 1 as the shared one; removal goes by medium and
    // must leave that link alone.
    EXPECT_EQ(Primaries("I", 1), QStringLiteral("%1").arg(other));
}

// ---- The picture cache ---------------------------------------------------------

TEST(PictureCacheTest, PicturesAreDecodedOnceScaledDownAndUnreadableOnesGiveAReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString big = dir.filePath(QStringLiteral("big.png"));
    // Twice as wide as high, so fitting it into a square shows whether the proportions are kept.
    QImage image(800, 400, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(big));
    const QString broken = dir.filePath(QStringLiteral("broken.jpg"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xFF\xD8 not really a picture");
    // Closing writes out what is still buffered, so the cache below reads the whole content.
    file.close();

    CPictureCache& cache = CPictureCache::Instance();
    // The cache is one shared instance and may hold pictures from earlier tests. Without clearing
    // it, the checks of what is found and what is not could depend on the order of the tests.
    cache.Clear();
    const DecodedPicture full = cache.Load(big, QSize());
    ASSERT_TRUE(full.ok()) << full.error.toStdString();
    EXPECT_EQ(full.image.size(), QSize(800, 400));
    // An empty size above asks for the full picture. Here the width sets the scale, 100 / 800 =
    // 1/8, so the height becomes 400 / 8 = 50. The call goes past the cache, which is why the same
    // size is still not found below.
    const DecodedPicture small = DecodePicture(big, QSize(100, 100));
    EXPECT_EQ(small.image.size(), QSize(100, 50));
    EXPECT_EQ(small.original, QSize(800, 400));

    DecodedPicture found;
    // The full-size picture of this path was loaded already, but it does not answer for another
    // size: an entry belongs to path and size together.
    EXPECT_FALSE(cache.Find(big, QSize(100, 100), found));
    int ready = 0;
    // The cache outlives this test, while the lambda holds a reference to the local counter. The
    // connection ends with this object, which is declared after the counter and so destroyed
    // before it.
    QObject context;
    QObject::connect(&cache, &CPictureCache::pictureReady, &context, [&](const QString& path) {
        EXPECT_EQ(path, big);
        ++ready;
    });
    cache.Request(big, QSize(100, 100));
    cache.Request(big, QSize(100, 100)); // under way: not twice
    // Waits up to 5000 ms. The signal must have been delivered by the time this returns, since the
    // counter is read straight afterwards.
    ASSERT_TRUE(cache.WaitForPending(5000));
    EXPECT_EQ(ready, 1);
    ASSERT_TRUE(cache.Find(big, QSize(100, 100), found));
    EXPECT_EQ(found.image.size(), QSize(100, 50));

    // This file exists and can be opened but not decoded, while the one below does not exist at
    // all. Both must end in an error text rather than an empty picture without a reason.
    const DecodedPicture bad = cache.Load(broken, QSize());
    EXPECT_FALSE(bad.ok());
    EXPECT_FALSE(bad.error.isEmpty());
    const DecodedPicture missing = DecodePicture(dir.filePath(QStringLiteral("none.png")), QSize());
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(missing.error.isEmpty());
    // Drops the entries for files that vanish with the temporary directory.
    cache.Clear();
}

} // namespace
