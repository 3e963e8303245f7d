// The media windows driven as a user would, headless, on a scratch copy of
// the sample family: a person's media strip, the media button, the gallery,
// and the media view with its general, content, clip and links pages, each
// checked in the database.
#include "MediaTestSupport.h"

#include "model/MediaSet.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "support/WriteFaults.h"
#include "ui/Commands.h"
#include "ui/MySheet.h"
#include "ui/controls/ColorTabCtrl.h"
#include "ui/controls/PickerFlagList.h"
#include "ui/list/MyListCtrl.h"
#include "views/individuals/IndividualsView.h"
#include "views/media/MediaActions.h"
#include "views/media/MediaButton.h"
#include "views/media/MediaClipPage.h"
#include "views/media/MediaContentPage.h"
#include "views/media/MediaGalleryDlg.h"
#include "views/media/MediaGeneralPage.h"
#include "views/media/MediaLinksPage.h"
#include "views/media/MediaView.h"
#include "views/media/RegisterViews.h"
#include "model/ViewKind.h"
#include "ui/FrameHost.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtEndian>

namespace {

// A mono 8 kHz 16-bit WAV file of silence lasting the given seconds.
QByteArray SilentWav(double seconds)
{
    const quint32 rate = 8000;
    // One channel with two bytes per sample: 3.0 seconds give 24000 samples and 48000 data bytes.
    const quint32 samples = quint32(seconds * rate);
    const quint32 dataBytes = samples * 2;
    QByteArray wav;
    // WAV numbers are little-endian on every machine, so the bytes are converted instead of being
    // copied from memory.
    auto put32 = [&wav](quint32 number) {
        char bytes[4];
        qToLittleEndian(number, bytes);
        wav.append(bytes, 4);
    };
    auto put16 = [&wav](quint16 number) {
        char bytes[2];
        qToLittleEndian(number, bytes);
        wav.append(bytes, 2);
    };
    wav.append("RIFF");
    // The size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for
    // the data chunk's header and then the samples. For 3.0 seconds that is 48036.
    put32(36 + dataBytes);
    wav.append("WAVEfmt ");
    put32(16);
    // The format values in order are plain PCM, one channel, samples per second, bytes per second,
    // bytes per sample frame and bits per sample. They have to agree with each other, or a player
    // works out the wrong duration.
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    wav.append("data");
    put32(dataBytes);
    // In signed 16-bit samples zero is the middle of the wave, so zero bytes are silence.
    wav.append(QByteArray(int(dataBytes), '\0'));
    return wav;
}

// Puts a media strip page into an individuals view for one person, so the tests can press its
// buttons and compare the link table afterwards.
class MediaStripTest : public MediaWindowsTest
{
protected:
    void SetUp() override
    {
        MediaWindowsTest::SetUp();
        // Several people may match; the order by ID makes the choice the same in every run.
        person = value(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Name] LIKE 'Thomas%' ORDER BY [ID]")).toInt();
        ASSERT_GT(person, 0);
        OpenPerson();
    }
    void TearDown() override
    {
        // The view works on the document, which the base TearDown closes, so it has to go first.
        view.reset();
        MediaWindowsTest::TearDown();
    }
    // Builds the view anew on each call, so strip is a fresh pointer every time and an earlier one
    // is dead. The page joins the sheet before OnInitialUpdate so that it is set up along with the
    // view's own pages.
    void OpenPerson()
    {
        view = std::make_unique<CIndividualsView>(*doc);
        strip = new PersonStripPage;
        strip->SetOwnerView(view.get());
        view->sheet()->AddPage(strip);
        view->resize(900, 600);
        view->OnInitialUpdate();
        view->show();
        ASSERT_TRUE(view->GoToRecord(person, true));
        view->sheet()->SetActivePage(strip);
        // Lets the pending show and layout events arrive, since the tests ask whether buttons are
        // visible.
        QApplication::processEvents();
    }
    // Writes each link as type, owner, colon, medium and a star when it is primary, for example
    // "I12:40*" for medium 40 as the primary one of individual 12. The order is by medium ID,
    // which in these tests is the order in which the media were added.
    QStringList Links() const
    {
        QStringList out;
        for (const QVariantList& row :
             db->Query(QStringLiteral("SELECT [Ref Type], [Ref], [Multimedia Ref], [Primary] FROM [Multimedia Link] "
                                      "ORDER BY [Multimedia Ref]")))
            out << QStringLiteral("%1%2:%3%4")
                       .arg(row.value(0).toString())
                       .arg(row.value(1).toInt())
                       .arg(row.value(2).toInt())
                       .arg(row.value(3).toInt() ? QStringLiteral("*") : QString());
        return out;
    }

    int person = 0;
    std::unique_ptr<CIndividualsView> view;
    PersonStripPage* strip = nullptr;
};

TEST_F(MediaStripTest, AUserAttachesAPictureMakesItPrimaryMarksAClipAndFindsAllAfterReopening)
{
    // Links() reads the whole table, so the comparisons below hold only if the sample starts
    // without links.
    ASSERT_EQ(value(QStringLiteral("SELECT count(*) FROM [Multimedia Link]")).toInt(), 0);
    // The person's strip is empty: double-clicking it offers the picker,
    // where the user adds a JPEG made with the camera.
    EXPECT_FALSE(strip->viewButton()->isVisible());
    pickFile = MakePicture(QStringLiteral("mill.jpg"), 300, 200, QColor(160, 120, 60));
    pickTitle = QStringLiteral("Thomas at the mill");
    pickCaption = QStringLiteral("Taken in the summer");
    // The signal is sent directly, as the button would send it after a double click.
    emit strip->mediaButton()->notify(CMediaButton::kNotifyOpen);
    EXPECT_EQ(pickerRuns, 1);
    const int mill = value(QStringLiteral("SELECT [ID] FROM [Multimedia] WHERE [Title] = 'Thomas at the mill'")).toInt();
    ASSERT_GT(mill, 0) << services.messages().LastText().toStdString();
    EXPECT_EQ(Links(), QStringList{QStringLiteral("I%1:%2*").arg(person).arg(mill)}); // the first link is primary
    EXPECT_EQ(strip->mediaButton()->mediaId(), mill);
    EXPECT_TRUE(strip->mediaButton()->pictureLoaded());
    // This is the size of the picture in the file, not the size at which the button draws it.
    EXPECT_EQ(strip->mediaButton()->pictureSize(), QSize(300, 200));
    EXPECT_TRUE(strip->viewButton()->isVisible());

    // A second picture through the add button; then it is made primary.
    pickFile = MakePicture(QStringLiteral("house.png"), 120, 90, Qt::darkBlue);
    pickTitle = QStringLiteral("The house");
    strip->addButton()->click();
    const int house = value(QStringLiteral("SELECT [ID] FROM [Multimedia] WHERE [Title] = 'The house'")).toInt();
    // The expected link lists put mill before house, which relies on the later record having the
    // higher ID.
    ASSERT_GT(house, mill);
    EXPECT_EQ(strip->mediaIds(), (QList<int>{mill, house}));
    // A medium just added becomes the one shown, so the command that follows acts on the house and
    // not on the mill.
    EXPECT_EQ(strip->shownMediaId(), house);
    // Making one medium primary takes the mark from the other; an owner with two starred links
    // would have no definite picture to start with.
    emit strip->mediaButton()->notify(CMediaButton::kNotifyMakePrimary);
    EXPECT_EQ(Links(), (QStringList{QStringLiteral("I%1:%2").arg(person).arg(mill),
                                    QStringLiteral("I%1:%2*").arg(person).arg(house)}));

    // A sound of the person, whose clip the user marks on the media view's
    // clip page.
    const QString song = MakeFile(QStringLiteral("song.wav"), SilentWav(3.0));
    const int sound = AddMediaRow(QStringLiteral("Song"), CMediaSet::kSound, song);
    // This time the picker chooses an existing record, so the strip links it without creating
    // another medium.
    pickId = sound;
    strip->addButton()->click();
    EXPECT_EQ(strip->mediaIds(), (QList<int>{mill, house, sound}));
    {
        // The inner block destroys this second view before the document is closed further down.
        CMediaView media(*doc);
        media.resize(900, 600);
        media.OnInitialUpdate();
        media.show();
        ASSERT_TRUE(media.GoToRecord(sound, true));
        ASSERT_TRUE(media.sheet()->SetActivePage(media.clipPage()));
        CMediaClipPage& clip = *media.clipPage();
        ASSERT_TRUE(clip.isEnabled());
        // The skip leaves the whole test, including the reopening below; TearDown still runs.
        if (!clip.playProblem().isEmpty())
            GTEST_SKIP() << "no sound player here: " << clip.playProblem().toStdString();
        EXPECT_EQ(clip.unit(), 2); // a sound counts in seconds
        EXPECT_NEAR(clip.duration(), 3.0, 0.1);
        EXPECT_NEAR(clip.stop(), clip.duration(), 1e-9); // no window yet: the whole file
        clip.startEdit->setText(QStringLiteral("0.5"));
        // setText does not send editingFinished, so the signal that makes the page take the value
        // is sent by hand.
        emit clip.startEdit->editingFinished();
        clip.stopEdit->setText(QStringLiteral("2.25"));
        emit clip.stopEdit->editingFinished();
        // The save is made from another page, which shows that the clip marked here outlives the
        // page change.
        ASSERT_TRUE(media.sheet()->SetActivePage(media.generalPage()));
        ASSERT_TRUE(media.SaveRecord());
    }
    EXPECT_NEAR(value(QStringLiteral("SELECT [StartPos] FROM [Multimedia] WHERE [ID] = ?"), {sound}).toDouble(), 0.5, 1e-6);
    EXPECT_NEAR(value(QStringLiteral("SELECT [StopPos] FROM [Multimedia] WHERE [ID] = ?"), {sound}).toDouble(), 2.25, 1e-6);

    // Closed and opened again: the links, the clip and the picture are there.
    view.reset();
    CMediaPlayer::Instance().ReleasePlayer();
    CloseDocument();
    CPictureCache::Instance().Clear();
    OpenDocument();
    OpenPerson();
    EXPECT_EQ(Links(), (QStringList{QStringLiteral("I%1:%2").arg(person).arg(mill),
                                    QStringLiteral("I%1:%2*").arg(person).arg(house),
                                    QStringLiteral("I%1:%2").arg(person).arg(sound)}));
    // The strip opens on the primary medium even though it is the second of three.
    EXPECT_EQ(strip->shownMediaId(), house); // the primary picture
    EXPECT_TRUE(strip->mediaButton()->pictureLoaded());
    EXPECT_EQ(strip->mediaButton()->pictureSize(), QSize(120, 90));
    // 2.25 has an exact binary form, so no tolerance is needed after the round trip through the
    // file.
    EXPECT_EQ(value(QStringLiteral("SELECT [StopPos] FROM [Multimedia] WHERE [ID] = ?"), {sound}).toDouble(), 2.25);
    EXPECT_EQ(value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'M' AND [Ref] = ?"), {mill}).toString(),
              QStringLiteral("Taken in the summer"));
}

TEST_F(MediaStripTest, StepsWrapAndDeletingLinksMovesBackUntilTheStripIsEmpty)
{
    const int first = AddMediaRow(QStringLiteral("One"), CMediaSet::kDocument, QString());
    const int second = AddMediaRow(QStringLiteral("Two"), CMediaSet::kDocument, QString());
    const int third = AddMediaRow(QStringLiteral("Three"), CMediaSet::kDocument, QString());
    for (int media : {first, second, third})
        db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] VALUES ('I', ?, ?, 0)"), {person, media});
    // The links were written past the strip, which therefore has to be told to read them. None is
    // primary, so it starts on the first.
    strip->LoadStrip();
    EXPECT_EQ(strip->currentIndex(), 0);
    strip->previousButton()->click();
    EXPECT_EQ(strip->shownMediaId(), third); // previous on the first: the last
    strip->nextButton()->click();
    EXPECT_EQ(strip->shownMediaId(), first); // next on the last: the first
    strip->nextButton()->click();
    EXPECT_EQ(strip->shownMediaId(), second);

    // Delete asks; Cancel keeps the link.
    services.messages().Script({IDCANCEL});
    EXPECT_FALSE(strip->DeleteShownLink());
    EXPECT_TRUE(services.messages().LastText().contains(QStringLiteral("Two"))) << services.messages().LastText().toStdString();
    EXPECT_EQ(strip->mediaIds().size(), 3);
    services.messages().Script({IDOK});
    emit strip->mediaButton()->notify(CMediaButton::kNotifyDelete);
    // The second medium stood at index 1, so the strip steps back to index 0 and shows the first.
    EXPECT_EQ(strip->mediaIds(), (QList<int>{first, third}));
    EXPECT_EQ(strip->shownMediaId(), first); // one back
    EXPECT_EQ(Links(), (QStringList{QStringLiteral("I%1:%2").arg(person).arg(first),
                                    QStringLiteral("I%1:%2").arg(person).arg(third)}));
    // Only the link is removed; the medium's own record stays for other owners.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Multimedia] WHERE [ID] = ?"), {second}).toInt(), 1);
    // Two deletions follow and each asks, so two answers are needed.
    services.messages().Script({IDOK, IDOK});
    EXPECT_TRUE(strip->DeleteShownLink());
    // The first entry has none before it, so the strip stays at index 0, where the third medium
    // now stands.
    EXPECT_EQ(strip->shownMediaId(), third);
    EXPECT_TRUE(strip->DeleteShownLink());
    EXPECT_TRUE(strip->mediaIds().isEmpty());
    EXPECT_FALSE(strip->viewButton()->isVisible());
    EXPECT_EQ(strip->mediaButton()->mediaId(), 0);
    // One medium: previous and next do nothing.
    db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] VALUES ('I', ?, ?, 0)"), {person, first});
    strip->LoadStrip();
    strip->nextButton()->click();
    strip->previousButton()->click();
    EXPECT_EQ(strip->shownMediaId(), first);
}

TEST_F(MediaStripTest, EditingSwitchedOffLinksNothing)
{
    const int media = AddMediaRow(QStringLiteral("One"), CMediaSet::kDocument, QString());
    // The value 1 switches editing off here. It is set back to 0 before the remaining checks,
    // because the setting would otherwise carry over into later steps.
    Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("Editing"), 1);
    pickId = media;
    EXPECT_FALSE(strip->AddLink());
    Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("Editing"), 0);
    // The refusal comes before the picker opens, so pickId is still set; it is cleared below to
    // make the next run a cancelled one.
    EXPECT_EQ(pickerRuns, 0);
    EXPECT_TRUE(Links().isEmpty());
    // Cancelling the picker links nothing either.
    pickId = 0;
    EXPECT_FALSE(strip->AddLink());
    EXPECT_EQ(pickerRuns, 1);
    EXPECT_TRUE(Links().isEmpty());
}

TEST_F(MediaStripTest, ThePictureViewShowsTheGalleryOverTheStrip)
{
    const int first = AddMediaRow(QStringLiteral("One"), CMediaSet::kPicture,
                                  MakePicture(QStringLiteral("one.png"), 40, 30, Qt::red));
    const int second = AddMediaRow(QStringLiteral("Two"), CMediaSet::kPicture,
                                   MakePicture(QStringLiteral("two.png"), 40, 30, Qt::green));
    for (int media : {first, second})
        db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] VALUES ('I', ?, ?, 0)"), {person, media});
    strip->LoadStrip();
    int galleries = 0;
    // The runner replaces showing the gallery modally and runs inside the click, so the counter
    // can be read right after it. EXPECT is used because ASSERT needs a function without a return
    // value.
    const auto previousRunner = CMediaPage::SetGalleryRunner([&](CMediaGalleryDlg& gallery) {
        ++galleries;
        EXPECT_TRUE(gallery.Create());
        // The gallery opens with a single picture; mode 3 then gives each of the two linked media
        // a slot.
        EXPECT_EQ(gallery.slotCount(), 1);
        EXPECT_TRUE(gallery.addButton()->isEnabled()); // from a strip it may link
        EXPECT_TRUE(gallery.modeRadio(3)->isEnabled());
        gallery.SetMode(3);
        EXPECT_EQ(gallery.slotCount(), 2);
        return 0;
    });
    strip->viewButton()->click();
    // The runner is kept outside the test and refers to a local counter, so it must be taken out
    // before the test ends.
    CMediaPage::SetGalleryRunner(previousRunner);
    EXPECT_EQ(galleries, 1);
}

// ---- The media button ------------------------------------------------------------

class MediaButtonTest : public MediaWindowsTest
{
protected:
    void SetUp() override
    {
        MediaWindowsTest::SetUp();
        media = std::make_unique<CMediaSet>(db);
        media->Open();
        button.SetDocument(doc.get());
        // The drawing area inside this size is 198 x 148, on which the expected sizes below are
        // based.
        button.resize(200, 150);
        button.show();
    }
    void TearDown() override
    {
        // The button is a member and lives longer than the record set, so it has to forget the set
        // before that is destroyed.
        button.SetMedia(nullptr, false);
        media.reset();
        MediaWindowsTest::TearDown();
    }
    // Moves the one shared record set to the given medium and returns it. Each call returns the
    // same object, so an earlier reference then stands on the new record too.
    CMediaSet& At(int id)
    {
        EXPECT_TRUE(media->FindByID(id));
        return *media;
    }

    std::unique_ptr<CMediaSet> media;
    CMediaButton button;
};

TEST_F(MediaButtonTest, MissingAndUnreadableFilesShowTheirReasonAndWriteNothing)
{
    const QString gone = dir.filePath(QStringLiteral("gone.jpg"));
    const int missing = AddMediaRow(QStringLiteral("Gone"), CMediaSet::kPicture, gone);
    const int broken = AddMediaRow(QStringLiteral("Broken"), CMediaSet::kPicture,
                                   MakeFile(QStringLiteral("broken.png"), "\x89PNG but not one"));
    const int unnamed = AddMediaRow(QStringLiteral("Unnamed"), CMediaSet::kPicture, QString());
    // A picture of the whole database, to show that displaying a medium with a bad file changes
    // nothing stored.
    const QStringList before = SortedDump(*db);
    button.SetMedia(&At(missing), false);
    EXPECT_TRUE(button.fileMissing());
    EXPECT_TRUE(button.placeholderReason().contains(gone)) << button.placeholderReason().toStdString();
    EXPECT_FALSE(button.pictureLoaded());
    button.repaint();
    button.SetMedia(&At(broken), false);
    // A file that exists but cannot be decoded is a different state from a missing one, with its
    // own flag and its own reason.
    EXPECT_FALSE(button.fileMissing());
    EXPECT_TRUE(button.loadFailed());
    EXPECT_TRUE(button.placeholderReason().startsWith(QStringLiteral("The picture cannot be read")))
        << button.placeholderReason().toStdString();
    // The placeholder is drawn: the button is not left as a plain box.
    const QImage drawn = button.grab().toImage();
    // Looks along the middle row for a pixel unlike the corner; a button drawn in one plain colour
    // would have none.
    bool marked = false;
    for (int x = 0; x < drawn.width() && !marked; ++x)
        marked = drawn.pixelColor(x, drawn.height() / 2) != drawn.pixelColor(0, 0);
    EXPECT_TRUE(marked);
    button.SetMedia(&At(unnamed), false);
    // A record without a file name counts as missing too, and still has to give a reason.
    EXPECT_TRUE(button.fileMissing());
    EXPECT_FALSE(button.placeholderReason().isEmpty());
    EXPECT_EQ(SortedDump(*db), before);
    // A web address is not a missing file.
    const int site = AddMediaRow(QStringLiteral("Parish site"), CMediaSet::kWebPage, QStringLiteral("https://example.org/parish"));
    button.SetMedia(&At(site), false);
    EXPECT_FALSE(button.fileMissing());
    EXPECT_TRUE(button.placeholderReason().isEmpty());
    // Adding the web page changed the database, so the last comparison needs a new starting point.
    const QStringList withSite = SortedDump(*db);
    // The file comes back: shown, and still nothing written.
    MakePicture(QStringLiteral("gone.jpg"), 20, 10, Qt::yellow);
    // The button is emptied first, so the record is loaded afresh and the file looked for again.
    button.SetMedia(nullptr, false);
    button.SetMedia(&At(missing), false);
    EXPECT_FALSE(button.fileMissing());
    EXPECT_TRUE(button.placeholderReason().isEmpty());
    EXPECT_TRUE(button.pictureLoaded());
    EXPECT_EQ(SortedDump(*db), withSite);
}

TEST_F(MediaButtonTest, APictureIsDecodedOnceAndDrawnAtItsOwnSizeUnlessEnlarged)
{
    const int small = AddMediaRow(QStringLiteral("Small"), CMediaSet::kPicture,
                                  MakePicture(QStringLiteral("small.png"), 50, 20, Qt::blue));
    const int large = AddMediaRow(QStringLiteral("Large"), CMediaSet::kPicture,
                                  MakePicture(QStringLiteral("large.png"), 990, 296, Qt::blue));
    button.SetMedia(&At(small), false);
    ASSERT_TRUE(button.pictureLoaded());
    EXPECT_EQ(button.decodeCount(), 1);
    button.SetMedia(&At(small), false);
    // Showing the same record again uses the picture already decoded; without that, every refresh
    // would read the file again.
    EXPECT_EQ(button.decodeCount(), 1);
    // Inside 198 x 148: its own size, or the enlarged fit (scale min(148/20, 198/50)).
    EXPECT_EQ(button.drawnSize(), QSize(50, 20));
    button.SetEnlarge(true);
    // The smaller of 148/20 = 7.4 and 198/50 = 3.96 decides, so the width becomes 198 and the
    // height 79.2, which is cut to 79.
    EXPECT_EQ(button.drawnSize(), QSize(198, 79));
    button.SetEnlarge(false);
    // Larger than the button: shrunk to fit (scale 1 / max(296/148, 990/198)).
    button.SetMedia(&At(large), false);
    // The larger of 296/148 = 2 and 990/198 = 5 decides: 990 becomes 198 and 296 becomes 59.2, cut
    // to 59.
    EXPECT_EQ(button.drawnSize(), QSize(198, 59));
    // Two pictures, two decodes: enlarging and shrinking work on the decoded picture.
    EXPECT_EQ(button.decodeCount(), 2);
}

TEST_F(MediaButtonTest, AFileThatCannotPlayGivesAClearMessage)
{
    const int sound = AddMediaRow(QStringLiteral("Noise"), CMediaSet::kSound,
                                  MakeFile(QStringLiteral("noise.wav"), "RIFF....WAVEjunk"));
    button.SetMedia(&At(sound), false);
    // Cleared so that the count of one below can only come from the attempt to play.
    services.messages().Clear();
    EXPECT_FALSE(button.PlayPause());
    ASSERT_EQ(services.messages().Messages().size(), 1);
    EXPECT_TRUE(services.messages().LastText().contains(QStringLiteral("cannot be played")))
        << services.messages().LastText().toStdString();
    // A failed start must not leave the button as the owner of the shared player, since nothing is
    // playing in it.
    EXPECT_FALSE(button.OwnsPlayer());
}

// ---- The gallery -------------------------------------------------------------------

class MediaGalleryTest : public MediaWindowsTest
{
protected:
    QList<int> MakeMedia(int count)
    {
        // The tiles share one file, since the tests tell them apart by record ID only.
        const QString file = MakePicture(QStringLiteral("tile.png"), 64, 48, Qt::darkCyan);
        QList<int> ids;
        for (int n = 0; n < count; ++n)
            ids.append(AddMediaRow(QStringLiteral("Tile %1").arg(n), CMediaSet::kPicture, file));
        return ids;
    }
};

TEST_F(MediaGalleryTest, AllModeMakesAGridForTheMediaAndPagesPastFortyTwo)
{
    QList<int> seven = MakeMedia(7);
    CMediaGalleryDlg gallery(doc.get());
    // The gallery is given the address of the list and not a copy, so the list has to outlive it
    // and is declared first.
    gallery.SetList(&seven, 0, seven.first());
    gallery.resize(720, 560);
    ASSERT_TRUE(gallery.Create());
    gallery.SetMode(3);
    // Seven media need a grid of three by three; the two slots left over carry ID 0.
    ASSERT_EQ(gallery.slotCount(), 9);
    for (int slot = 0; slot < 9; ++slot)
        EXPECT_EQ(gallery.thumbnail(slot)->mediaId(), slot < 7 ? seven.at(slot) : 0) << slot;
    // Three columns: the fourth slot starts the second row.
    EXPECT_EQ(gallery.thumbnail(3)->x(), gallery.thumbnail(0)->x());
    EXPECT_GT(gallery.thumbnail(3)->y(), gallery.thumbnail(0)->y());
    EXPECT_EQ(gallery.thumbnail(2)->y(), gallery.thumbnail(0)->y());
    EXPECT_FALSE(gallery.addButton()->isEnabled()); // no owner to link to

    QList<int> fifty = MakeMedia(50);
    CMediaGalleryDlg paged(doc.get());
    paged.SetList(&fifty, 0, 0);
    ASSERT_TRUE(paged.Create());
    paged.SetMode(3);
    // A grid ends at 42 slots, so 50 media need a second page.
    ASSERT_EQ(paged.slotCount(), 42);
    EXPECT_EQ(paged.thumbnail(41)->mediaId(), fifty.at(41));
    paged.nextButton()->click();
    EXPECT_EQ(paged.firstShown(), 42);
    // The second page starts at entry 42 and has 8 left, entries 42 to 49, in slots 0 to 7. Slot 8
    // is already empty.
    EXPECT_EQ(paged.thumbnail(7)->mediaId(), fifty.at(49));
    EXPECT_EQ(paged.thumbnail(8)->mediaId(), 0);
    paged.nextButton()->click();
    // Next on the last page wraps to the beginning.
    EXPECT_EQ(paged.firstShown(), 0);
    paged.previousButton()->click();
    // Previous from the beginning wraps to the last full page, and 50 - 42 = 8 is where it starts.
    EXPECT_EQ(paged.firstShown(), 8);
    EXPECT_EQ(paged.shownMediaId(), 0); // several shown
    // The thumbnails fill in from the workers.
    ASSERT_TRUE(CPictureCache::Instance().WaitForPending(10000));
    EXPECT_TRUE(paged.thumbnail(0)->pictureLoaded());
}

TEST_F(MediaGalleryTest, ModesKeepOrMoveTheFirstEntryAndADoubleClickShowsOneMedium)
{
    QList<int> twenty = MakeMedia(20);
    CMediaGalleryDlg gallery(doc.get());
    gallery.SetList(&twenty, 17, twenty.at(17));
    ASSERT_TRUE(gallery.Create());
    EXPECT_EQ(gallery.shownMediaId(), twenty.at(17));
    gallery.SetMode(1);
    // Starting at 17 would fill only three of six slots, so the first entry moves back to 20 - 6 =
    // 14.
    EXPECT_EQ(gallery.firstShown(), 14); // six near the end: six visible
    gallery.SetMode(2);
    // By the same rule twelve slots begin at 20 - 12 = 8.
    EXPECT_EQ(gallery.firstShown(), 8);
    gallery.SetMode(0);
    EXPECT_EQ(gallery.firstShown(), 8); // one keeps the first entry
    gallery.SetMode(1);
    // Six slots from entry 8 fit without moving, so slot 3 holds entry 11, and that is the medium
    // the gallery shows alone afterwards.
    emit gallery.thumbnail(3)->notify(CMediaButton::kNotifyOpen);
    EXPECT_EQ(gallery.mode(), 0);
    EXPECT_TRUE(gallery.modeRadio(0)->isChecked());
    EXPECT_EQ(gallery.slotCount(), 1);
    EXPECT_EQ(gallery.shownMediaId(), twenty.at(11));
}

TEST_F(MediaGalleryTest, TheViewButtonTogglesASmallPictureBetweenItsSizeAndTheFit)
{
    QList<int> one = MakeMedia(1);
    CMediaGalleryDlg gallery(doc.get());
    gallery.SetList(&one, 0, one.first());
    gallery.resize(600, 500);
    ASSERT_TRUE(gallery.Create());
    ASSERT_TRUE(CPictureCache::Instance().WaitForPending(5000));
    CMediaButton* shown = gallery.thumbnail(0);
    ASSERT_TRUE(shown->pictureLoaded());
    EXPECT_EQ(shown->drawnSize(), QSize(64, 48));
    gallery.viewButton()->click();
    EXPECT_TRUE(shown->enlarge());
    // The enlarged size depends on the layout of the dialog, so only growth beyond the file's own
    // 64 is checked.
    EXPECT_GT(shown->drawnSize().width(), 64);
    gallery.viewButton()->click();
    EXPECT_EQ(shown->drawnSize(), QSize(64, 48));
}

TEST_F(MediaGalleryTest, AddingInTheGalleryLinksToTheOwnerAndGrowsTheList)
{
    QList<int> list = MakeMedia(2);
    const int extra = AddMediaRow(QStringLiteral("Extra"), CMediaSet::kDocument, QString());
    // Two links of one owner, the first primary, so that the added link can be seen to leave the
    // mark alone.
    db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] VALUES ('S', 5, ?, 1)"), {list.at(0)});
    db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] VALUES ('S', 5, ?, 0)"), {list.at(1)});
    CMediaGalleryDlg gallery(doc.get());
    gallery.SetList(&list, 0, list.first());
    // The owner is what a new link is written for. It is set before Create, where the state of the
    // Add button is checked in the tests without one.
    gallery.SetOwner(QStringLiteral("S"), 5, true);
    ASSERT_TRUE(gallery.Create());
    gallery.SetMode(3);
    EXPECT_EQ(gallery.slotCount(), 2);
    pickId = extra;
    gallery.addButton()->click();
    // The gallery appends to the caller's own list, through the address it was given.
    EXPECT_EQ(list.size(), 3);
    // Three media need a grid of two by two, with one slot left empty.
    EXPECT_EQ(gallery.slotCount(), 4); // the grid grows
    EXPECT_EQ(gallery.thumbnail(2)->mediaId(), extra);
    // The new medium has the highest ID and so comes last; its 0 shows that adding does not take
    // over the primary mark.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Multimedia Ref], [Primary] FROM [Multimedia Link] WHERE [Ref Type] = 'S' "
                                  "AND [Ref] = 5 ORDER BY 1")),
              (QStringList{QStringLiteral("%1|1").arg(list.at(0)), QStringLiteral("%1|0").arg(list.at(1)),
                           QStringLiteral("%1|0").arg(extra)}));
}

// ---- The media view ------------------------------------------------------------------

class MediaViewTest : public MediaWindowsTest
{
protected:
    void SetUp() override
    {
        MediaWindowsTest::SetUp();
        Open();
    }
    void TearDown() override
    {
        // The view refers to the document and must be gone before the base class closes it.
        view.reset();
        MediaWindowsTest::TearDown();
    }
    void Open()
    {
        view = std::make_unique<CMediaView>(*doc);
        view->resize(980, 640);
        view->OnInitialUpdate();
        view->show();
        QApplication::processEvents();
    }
    std::unique_ptr<CMediaView> view;
};

TEST_F(MediaViewTest, ANewRecordFromAFileIsNamedAndShownAndACancelledOneWithoutANameGoes)
{
    const int before = value(QStringLiteral("SELECT count(*) FROM [Multimedia]")).toInt();
    const QString file = MakePicture(QStringLiteral("old barn.jpg"), 80, 60, Qt::gray);
    // Takes the place of the file dialog, which would wait for a user.
    view->SetFileChooser([&](const QString&) { return file; });
    // The command adds a record and then asks the chooser for its file, so the chooser has to be
    // set beforehand.
    ASSERT_TRUE(view->OnCommand(32771));
    const int id = view->GetShownID();
    ASSERT_GT(id, 0) << services.messages().LastText().toStdString();
    // The file name gives the rest: "old barn.jpg" loses its ending and gets capitals for the
    // name, becomes a picture, type 1, and has the format JPG.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Name], [Media Type], [Media Format] FROM [Multimedia] WHERE [ID] = ?"), {id}),
              QStringList{QStringLiteral("Old Barn|1|JPG")});
    EXPECT_EQ(view->generalPage()->nameEdit->text(), QStringLiteral("Old Barn"));
    EXPECT_EQ(view->generalPage()->pictureSize->text(), QStringLiteral("80 x 60"));
    EXPECT_FALSE(view->sheet()->GetTabControl()->IsTabEnabled(2)); // no clip for a picture
    // A cancelled file choice leaves an empty new record; without a name it
    // is dropped when the user moves on.
    view->SetFileChooser([](const QString&) { return QString(); });
    ASSERT_TRUE(view->OnCommand(32771));
    EXPECT_TRUE(view->IsAddingRecord());
    // Moving away normally saves the current record. An empty one without a name is given up
    // instead, so the move still succeeds.
    ASSERT_TRUE(view->GoToRecord(id, false));
    // One more than before: the first record stayed and the cancelled one left no row.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Multimedia]")).toInt(), before + 1);
}

TEST_F(MediaViewTest, TheKindDecidesTheClipPageAndContentEditsAreStoredAtOnce)
{
    const int id = AddMediaRow(QStringLiteral("Tape"), CMediaSet::kDocument, QString());
    db->Execute(QStringLiteral("INSERT INTO [Media Flag Names] ([Flag ID], [Tag], [Language], [Name]) VALUES "
                               "(1, 'RESTORED', 1033, 'Restored'), (2, 'FRAGILE', 1033, 'Fragile')"));
    ASSERT_TRUE(view->GoToRecord(id, false));
    EXPECT_FALSE(view->sheet()->GetTabControl()->IsTabEnabled(2));
    CMediaGeneralPage& general = *view->generalPage();
    general.kindCombo->setCurrentIndex(CMediaSet::kSound);
    // setCurrentIndex alone does not send activated, the signal of a user's choice, so the test
    // sends it. The index in the combo is also the media type.
    emit general.kindCombo->activated(CMediaSet::kSound);
    EXPECT_TRUE(view->sheet()->GetTabControl()->IsTabEnabled(2));
    general.kindCombo->setCurrentIndex(CMediaSet::kPicture);
    emit general.kindCombo->activated(CMediaSet::kPicture);
    EXPECT_FALSE(view->sheet()->GetTabControl()->IsTabEnabled(2));

    ASSERT_TRUE(view->sheet()->SetActivePage(view->contentPage()));
    CMediaContentPage& content = *view->contentPage();
    ASSERT_EQ(content.flagList->count(), 2);
    // Ticked in reverse order; the rows are read back sorted, so the order of the clicks does not
    // matter.
    content.flagList->item(1)->setCheckState(Qt::Checked);
    content.flagList->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(rows(QStringLiteral("SELECT [Flag ID] FROM [Media Flags] WHERE [Media ID] = ? ORDER BY 1"), {id}),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    content.flagList->item(0)->setCheckState(Qt::Unchecked); // removed at once
    // Which flag stands in which row is up to the list, so the ID still expected is read from the
    // row and not assumed.
    const int kept = content.flagList->item(1)->data(Qt::UserRole).toInt();
    EXPECT_EQ(rows(QStringLiteral("SELECT [Flag ID] FROM [Media Flags] WHERE [Media ID] = ?"), {id}),
              QStringList{QString::number(kept)});
    content.dateEdit->setText(QStringLiteral("abt 1890"));
    // QLineEdit clears its modified mark on setText, while typing sets it, so it is set here to
    // make the text count as an edit.
    content.dateEdit->setModified(true);
    emit content.dateEdit->editingFinished();
    ASSERT_TRUE(view->SaveRecord());
    // The bound is the year 1890 followed by five zeros, so a date that was not understood and
    // stored as 0 would fail.
    EXPECT_GT(value(QStringLiteral("SELECT [Creation Sort Date] FROM [Multimedia] WHERE [ID] = ?"), {id}).toInt(), 189000000);
    // The kind was chosen on the general page and saved while the content page was showing.
    EXPECT_EQ(value(QStringLiteral("SELECT [Media Type] FROM [Multimedia] WHERE [ID] = ?"), {id}).toInt(),
              CMediaSet::kPicture);
    EXPECT_FALSE(content.dateEdit->text().isEmpty());
}

TEST_F(MediaViewTest, TheLinksPageListsFiltersAndRemovesLinks)
{
    const int id = AddMediaRow(QStringLiteral("Shared"), CMediaSet::kDocument, QString());
    const int person = value(QStringLiteral("SELECT min([ID]) FROM [Individuals]")).toInt();
    const int family = value(QStringLiteral("SELECT min([ID]) FROM [Families]")).toInt();
    ASSERT_GT(family, 0);
    // The same medium is linked to a person and to a family, so a filter by kind has one link to
    // hide and one to show.
    db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] VALUES ('I', ?, ?, 1), ('F', ?, ?, 1)"),
        {person, id, family, id});
    ASSERT_TRUE(view->GoToRecord(id, false));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->linksPage()));
    CMediaLinksPage& links = *view->linksPage();
    ASSERT_EQ(links.linkList->GetItemCount(), 2);
    links.filterCombo->setCurrentIndex(CMediaLinksPage::kFamilies);
    emit links.filterCombo->activated(CMediaLinksPage::kFamilies);
    ASSERT_EQ(links.linkList->GetItemCount(), 1);
    EXPECT_EQ(links.linkList->GetItemText(0, 0), QString::number(family));
    EXPECT_FALSE(links.linkList->GetItemText(0, 2).isEmpty());
    // The combo still filters by families and one row is listed, but the count for the page's mark
    // covers both links.
    EXPECT_EQ(links.FillList(true), 2); // the mark counts every kind
    services.messages().Script({IDOK});
    // Row 0 is counted in the filtered list, so it is the family's link that goes. The person's
    // link, hidden by the filter, has to survive.
    ASSERT_TRUE(links.DeleteRow(0));
    EXPECT_EQ(rows(QStringLiteral("SELECT [Ref Type], [Ref] FROM [Multimedia Link] WHERE [Multimedia Ref] = ?"), {id}),
              QStringList{QStringLiteral("I|%1").arg(person)});
}

TEST_F(MediaViewTest, TheGalleryFromTheViewCannotLinkAndEndsOnItsMedium)
{
    const int first = AddMediaRow(QStringLiteral("A"), CMediaSet::kPicture, MakePicture(QStringLiteral("a.png"), 30, 30, Qt::red));
    const int second = AddMediaRow(QStringLiteral("B"), CMediaSet::kPicture, MakePicture(QStringLiteral("b.png"), 30, 30, Qt::blue));
    ASSERT_TRUE(view->GoToRecord(first, false));
    view->SetGalleryRunner([&](CMediaGalleryDlg& gallery) {
        EXPECT_TRUE(gallery.Create());
        // The view shows media without an owner, so the gallery has nothing to link a new one to.
        EXPECT_FALSE(gallery.addButton()->isEnabled());
        gallery.nextButton()->click();
        EXPECT_EQ(gallery.shownMediaId(), second);
        return 0;
    });
    view->generalPage()->viewButton->click();
    // After the gallery closes the view moves to the medium last shown there, not back to the one
    // it was opened from.
    EXPECT_EQ(view->GetShownID(), second);
}

TEST_F(MediaViewTest, AStoredProgramIsNeverHandedToTheDesktop)
{
    // The name says picture while the content is a shell script, so the refusal has to come from
    // what is in the file and not from its ending.
    const QString script = MakeFile(QStringLiteral("photo.jpg"), "#!/bin/sh\necho hi\n");
    const int id = AddMediaRow(QStringLiteral("Trap"), CMediaSet::kDocument, script);
    QList<QUrl> opened;
    // Records the address instead of opening anything, and returns true as a successful opening
    // would. It refers to a local list, so the earlier opener is put back at the end.
    const auto previousOpener = MediaActions::SetDesktopOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    ASSERT_TRUE(view->GoToRecord(id, false));
    // Cleared so that the text checked below can only come from this click.
    services.messages().Clear();
    view->generalPage()->viewButton->click();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(services.messages().LastText().contains(QStringLiteral("could run as a program")))
        << services.messages().LastText().toStdString();
    // A document of an unknown kind is opened only after the user agrees.
    const QString odd = MakeFile(QStringLiteral("notes.xyz"), "plain words");
    db->Execute(QStringLiteral("UPDATE [Multimedia] SET [File Name] = ? WHERE [ID] = ?"), {odd, id});
    // The file name was changed in the table behind the view, which would otherwise go on with the
    // row it had read.
    view->RefreshRecordset();
    ASSERT_TRUE(view->GoToRecord(id, false));
    // Answering No has to leave the list empty, so the single entry after Yes can only come from
    // the second click.
    services.messages().Script({IDNO});
    view->generalPage()->viewButton->click();
    EXPECT_TRUE(opened.isEmpty());
    services.messages().Script({IDYES});
    view->generalPage()->viewButton->click();
    ASSERT_EQ(opened.size(), 1);
    // Opened by its local path, which shows that the address was built from the file name without
    // changing it.
    EXPECT_EQ(opened.first().toLocalFile(), odd);
    MediaActions::SetDesktopOpener(previousOpener);
}

} // namespace

namespace {

TEST_F(MediaViewTest, TheFrameOpensTheMediaViewByItsKind)
{
    MediaViews::RegisterViews();
    ASSERT_TRUE(CFrameHost::HasViewFactory(kViewMedia));
    // The factory returns a plain pointer, so the test takes ownership. This view stands beside
    // the one the fixture opened on the same document.
    std::unique_ptr<QWidget> made(CFrameHost::ViewFactoryOf(kViewMedia)(doc.get(), kViewMedia));
    auto* media = qobject_cast<CMediaView*>(made.get());
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->viewKind(), kViewMedia);
    media->CancelRecord();
}

} // namespace

namespace {

TEST_F(MediaViewTest, TheClipPageFitsTheStoredWindowToTheFileAndKeepsAnUnplayableOne)
{
    const int sound = AddMediaRow(QStringLiteral("Song"), CMediaSet::kSound,
                                  MakeFile(QStringLiteral("song.wav"), SilentWav(2.0)));
    // The stored window runs from 10 to 20 seconds while the file lasts only 2, so both ends lie
    // outside it.
    db->Execute(QStringLiteral("UPDATE [Multimedia] SET [StartPos] = 10.0, [StopPos] = 20.0 WHERE [ID] = ?"), {sound});
    const int broken = AddMediaRow(QStringLiteral("Broken"), CMediaSet::kSound,
                                   MakeFile(QStringLiteral("broken.wav"), "RIFF....WAVEjunk"));
    db->Execute(QStringLiteral("UPDATE [Multimedia] SET [StartPos] = 1.5, [StopPos] = 4.0 WHERE [ID] = ?"), {broken});
    // The records were added and changed past the view, so it has to read them again before it can
    // go to them.
    view->RefreshRecordset();

    ASSERT_TRUE(view->GoToRecord(broken, false));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->clipPage()));
    CMediaClipPage& clip = *view->clipPage();
    EXPECT_FALSE(clip.playProblem().isEmpty());
    EXPECT_EQ(clip.problemLabel->text(), clip.playProblem());
    // Without a playable file there is nothing to move in, so the play button is off and the label
    // says why.
    EXPECT_FALSE(clip.button(CMediaClipPage::kPlayClip)->isEnabled());
    // The buttons are found by their commands and named by what they do.
    EXPECT_EQ(clip.button(CMediaClipPage::kPlayClip)->objectName(), QStringLiteral("playClipButton"));
    EXPECT_EQ(clip.button(CMediaClipPage::kGoStop)->objectName(), QStringLiteral("goStopButton"));
    EXPECT_EQ(clip.button(CMediaClipPage::kSetPreview)->objectName(), QStringLiteral("setPreviewButton"));
    // The start shown is the stored one, since there is no known length to fit it to.
    EXPECT_EQ(clip.startEdit->text(), QStringLiteral("1.5000000"));
    ASSERT_TRUE(view->GoToRecord(sound, false));
    // Leaving the record must not write a window fitted to a file of unknown length, so 1.5 and 4
    // stay as they were.
    EXPECT_EQ(rows(QStringLiteral("SELECT [StartPos], [StopPos] FROM [Multimedia] WHERE [ID] = ?"), {broken}),
              QStringList{QStringLiteral("1.5|4")});
    if (!clip.playProblem().isEmpty())
        GTEST_SKIP() << "no sound player here: " << clip.playProblem().toStdString();
    // A start beyond the shorter file's end goes back to 0, the stop to the end.
    EXPECT_DOUBLE_EQ(clip.start(), 0.0);
    EXPECT_NEAR(clip.stop(), 2.0, 0.1);
    // A sound has no frames, so counting in frames and stepping by one are both switched off,
    // while going to the stop works.
    EXPECT_FALSE(clip.framesRadio->isEnabled());
    EXPECT_FALSE(clip.button(CMediaClipPage::kFrameForward)->isEnabled());
    EXPECT_TRUE(clip.button(CMediaClipPage::kGoStop)->isEnabled());
    EXPECT_FALSE(clip.button(CMediaClipPage::kSetPreview)->isEnabled()); // a sound has no still frame
    clip.OnCommand(CMediaClipPage::kGoStop);
    EXPECT_NEAR(clip.current(), clip.stop(), 0.1);
    // The fitted window reaches the table with the save: 10 becomes 0 and 20 becomes about 2.
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(value(QStringLiteral("SELECT [StartPos] FROM [Multimedia] WHERE [ID] = ?"), {sound}).toDouble(), 0.0);
    EXPECT_NEAR(value(QStringLiteral("SELECT [StopPos] FROM [Multimedia] WHERE [ID] = ?"), {sound}).toDouble(), 2.0, 0.1);
}

} // namespace

namespace {

TEST_F(MediaViewTest, AFlagAddedElsewhereReachesTheContentPageWithItsMarks)
{
    const int id = AddMediaRow(QStringLiteral("Letter"), CMediaSet::kDocument, QString());
    db->Execute(QStringLiteral("INSERT INTO [Media Flag Names] ([Flag ID], [Tag], [Language], [Name]) VALUES (7, 'SCANNED', 1033, 'Scanned')"));
    view->RefreshRecordset();
    ASSERT_TRUE(view->GoToRecord(id, false));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->contentPage()));
    CMediaContentPage& content = *view->contentPage();
    // One flag exists when the page first fills its list, so the second can appear only through
    // the update below.
    ASSERT_EQ(content.flagList->count(), 1);
    db->Execute(QStringLiteral("INSERT INTO [Media Flag Names] ([Flag ID], [Tag], [Language], [Name]) VALUES (8, 'COPY', 1033, 'Copy')"));
    db->Execute(QStringLiteral("INSERT INTO [Media Flags] VALUES (?, 8)"), {id});
    // Plain SQL tells the view nothing, so the change notice is delivered by hand, as if another
    // window had sent it.
    view->OnUpdate(nullptr, 0x2, nullptr);
    ASSERT_EQ(content.flagList->count(), 2);
    int checked = 0;
    for (int row = 0; row < content.flagList->count(); ++row) {
        if (content.flagList->item(row)->checkState() == Qt::Checked) {
            ++checked;
            // The mark has to sit on flag 8 itself, whichever row it was given; a mark kept by row
            // number could land on flag 7.
            EXPECT_EQ(content.flagList->item(row)->data(Qt::UserRole).toInt(), 8);
        }
    }
    EXPECT_EQ(checked, 1);
    // Filling the list again sets check marks, and these must not be taken for clicks by the user,
    // or flag rows would be added or removed here.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Flag ID] FROM [Media Flags] WHERE [Media ID] = ?"), {id}), QStringList{QStringLiteral("8")});
}

} // namespace

// The media window saves a medium in one change: an engine failure at any
// row write leaves the database as it was and the save reports failure,
// with everything typed still held, so that the next save (here the run
// without a failure) writes it all; a new medium stays new until then.
TEST_F(MediaViewTest, AMediumIsSavedWhollyOrNotAtAllAndWhatWasTypedStays)
{
    // Saved with a name from the start, so the changes below are made to an existing record and
    // not to one being added.
    const int id = AddMediaRow(QStringLiteral("Tape"), CMediaSet::kDocument, QString());
    ASSERT_TRUE(view->GoToRecord(id, false));
    CMediaGeneralPage& general = *view->generalPage();
    general.titleEdit->setText(QStringLiteral("Wedding of Ann"));
    general.locationEdit->setText(QStringLiteral("Shelf 4"));
    // A field typed on a page no longer shown is held by the row alone.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->contentPage()));
    view->contentPage()->dateEdit->setText(QStringLiteral("abt 1890"));
    view->contentPage()->dateEdit->setModified(true);
    emit view->contentPage()->dateEdit->editingFinished();
    ASSERT_TRUE(view->sheet()->SetActivePage(view->generalPage()));
    // The title is typed a second time after two page changes, so the save has to use the latest
    // text and not the one taken at the first change.
    general.titleEdit->setText(QStringLiteral("Wedding of Ann and John"));
    // The same view is saved again after each failure and nothing is typed in between, so the
    // final values can only come from what the view kept. The number returned is the count of
    // writes tried, and at least one shows that a failure could strike at all.
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] { return view->SaveRecord(); }, QStringLiteral("medium"));
    EXPECT_GE(writes, 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT [Name], [Title], [Location] FROM [Multimedia] WHERE [ID] = ?"), {id}),
        QStringList{QStringLiteral("Tape|Wedding of Ann and John|Shelf 4")});
    EXPECT_GT(value(QStringLiteral("SELECT [Creation Sort Date] FROM [Multimedia] WHERE [ID] = ?"), {id}).toInt(), 189000000);

    // A new medium with a name: written once, after every failed attempt.
    const int before = value(QStringLiteral("SELECT count(*) FROM [Multimedia]")).toInt();
    // No file is chosen, so the new record starts empty and takes its name from what is typed
    // below.
    view->SetFileChooser([](const QString&) { return QString(); });
    ASSERT_TRUE(view->OnCommand(kCmdNewRecord));
    ASSERT_TRUE(view->IsAddingRecord());
    ASSERT_TRUE(view->sheet()->SetActivePage(view->generalPage()));
    general.nameEdit->setText(QStringLiteral("Old Barn"));
    general.titleEdit->setText(QStringLiteral("The barn at Ashby"));
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        const bool saved = view->SaveRecord();
        // Checked inside every attempt: the record stops being a new one only when its row is
        // really stored. Otherwise the next save would try to change a row that does not exist.
        EXPECT_EQ(view->IsAddingRecord(), !saved) << "a failed save leaves the medium being added";
        return saved;
    }, QStringLiteral("new medium"));
    // Exactly one more row, so none of the failed attempts left a copy behind.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Multimedia]")).toInt(), before + 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT [Name], [Title] FROM [Multimedia] WHERE [ID] = ?"), {view->GetShownID()}),
        QStringList{QStringLiteral("Old Barn|The barn at Ashby")});
}
