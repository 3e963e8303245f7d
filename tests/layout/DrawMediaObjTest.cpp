// Media objects: loading pictures and their failures, rotation, the record
// and the reload from the media folders, the RTF picture and drawing.
#include "layout/DrawMediaObj.h"
#include "layout/GenDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/MyDC.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// Makes a temporary folder the one media folder for the length of a test. The list is static and
// shared by all media objects, so the destructor empties it again for the tests that follow.
struct MediaFolder {
    QTemporaryDir dir;
    MediaFolder() { CDrawMediaObj::SetDetachedMediaFolders({dir.path()}); }
    ~MediaFolder() { CDrawMediaObj::SetDetachedMediaFolders({}); }
    // Writes over a file of the same name, which the reload test uses to bring a picture back. PNG
    // loses nothing, so colours can be compared exactly afterwards.
    QString Picture(const QString& name, int w, int h, QColor colour)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        image.save(path);
        return path;
    }
    QString Junk(const QString& name)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // The two bytes that open a JPEG, with no image behind them: the start looks right, yet
        // decoding has to fail.
        file.write("\xFF\xD8 this is no JPEG");
        return path;
    }
};

TEST(DrawMediaObjTest, APictureLoadsAndABrokenOneIsReportedAsMissing)
{
    MediaFolder folder;
    CDrawMediaObj media;
    EXPECT_TRUE(media.SetMediaFile(folder.Picture(QStringLiteral("a.png"), 60, 40, Qt::red), CDrawMediaObj::kPicture,
        QStringLiteral("Anna")));
    EXPECT_TRUE(media.HasPicture());
    EXPECT_EQ(media.m_nPixelWidth, 60);
    EXPECT_EQ(media.m_nPixelHeight, 40);
    EXPECT_EQ(media.m_Title, QStringLiteral("Anna"));
    EXPECT_TRUE(media.LoadError().isEmpty());

    // Reloading a file that was spoilt since drops the picture.
    const QString path = media.m_Path;
    // QFile::copy does not overwrite, so the good file must go first.
    QFile::remove(path);
    QFile::copy(folder.Junk(QStringLiteral("spoilt.jpg")), path);
    EXPECT_FALSE(media.ReloadImage());
    EXPECT_FALSE(media.HasPicture());
    // Blue this time, so the colour proves that the picture came from the new file and not from an
    // earlier load.
    folder.Picture(QStringLiteral("a.png"), 60, 40, Qt::blue);
    EXPECT_TRUE(media.ReloadImage());
    EXPECT_EQ(media.Picture().pixelColor(2, 2), QColor(Qt::blue));

    // A picture is loaded at this point, so the check below shows that a failed load clears it.
    EXPECT_FALSE(media.SetMediaFile(folder.Junk(QStringLiteral("b.jpg")), CDrawMediaObj::kPicture, {}));
    EXPECT_FALSE(media.HasPicture()) << "the old picture does not stand in for the broken one";
    EXPECT_FALSE(media.LoadError().isEmpty());

    EXPECT_FALSE(media.SetMediaFile(folder.dir.filePath(QStringLiteral("gone.png")), CDrawMediaObj::kPicture, {}));
    EXPECT_FALSE(media.HasPicture());
}

TEST(DrawMediaObjTest, AVideoShowsTheGrabbedFrameAtItsPosition)
{
    MediaFolder folder;
    // The file holds no video; the frame comes from the grabber set below.
    const QString path = folder.Junk(QStringLiteral("clip.mp4"));
    QList<double> asked;
    // The grabber is shared by all media objects. The old one is kept for restoring at the end,
    // and this one must not outlive the list it captures by reference.
    auto old = CDrawMediaObj::SetVideoFrameGrabber([&asked](const QString&, double seconds, QString*) {
        asked << seconds;
        QImage frame(64, 48, QImage::Format_RGB32);
        frame.fill(Qt::cyan);
        return frame;
    });
    CGenDoc doc;
    CDrawMediaObj media(PageRect{0, 0, 64, 48}, nullptr, &doc);
    EXPECT_TRUE(media.SetMedia(9, path, QStringLiteral("Wedding"), {}, CDrawMediaObj::kVideo, 12.5));
    EXPECT_EQ(media.m_nMediaKind, CDrawMediaObj::kVideo);
    EXPECT_EQ(media.m_nMediaId, 9);
    EXPECT_EQ(media.m_Title, QStringLiteral("Wedding"));
    EXPECT_EQ(media.m_nPixelWidth, 64);
    EXPECT_EQ(media.Picture().pixelColor(1, 1), QColor(Qt::cyan));
    CLayoutArchive out(&doc);
    media.Serialize(out);
    CLayoutArchive in(out.Bytes(), &doc);
    CDrawMediaObj read;
    read.Serialize(in);
    EXPECT_TRUE(read.HasPicture());
    // Reading the record grabs a frame again, but the position does not come back with it: 12.5
    // for SetMedia, 0 for the loaded object.
    EXPECT_EQ(asked, (QList<double>{12.5, 0.0})) << "the record's position, then 0 after loading";

    // A grabber that finds no frame leaves the placeholder and says why.
    CDrawMediaObj::SetVideoFrameGrabber([](const QString&, double, QString* reason) {
        *reason = QStringLiteral("no frame");
        return QImage();
    });
    // The object still holds the cyan frame here, and the failed grab has to drop it.
    EXPECT_FALSE(media.SetMediaFile(path, CDrawMediaObj::kVideo, {}));
    EXPECT_FALSE(media.HasPicture());
    EXPECT_EQ(media.LoadError(), QStringLiteral("no frame"));
    // Put back so that later tests, such as the one for videos without a grabber, do not meet this
    // one.
    CDrawMediaObj::SetVideoFrameGrabber(old);
}

TEST(DrawMediaObjTest, SoundsAndVideosWithoutGrabberLoadNoPicture)
{
    MediaFolder folder;
    // A picture that would load, so having none afterwards follows from the kind and not from a
    // bad file.
    const QString path = folder.Picture(QStringLiteral("clip.png"), 8, 8, Qt::red);
    for (int kind : {int(CDrawMediaObj::kSound), int(CDrawMediaObj::kVideo)}) {
        CDrawMediaObj media;
        EXPECT_FALSE(media.SetMediaFile(path, kind, {})) << kind;
        EXPECT_FALSE(media.HasPicture()) << kind;
        // The kind is kept although the call returned false.
        EXPECT_EQ(media.m_nMediaKind, kind);
    }
}

TEST(DrawMediaObjTest, RotatingKeepsTheScaleAndIgnoresAnEmptyPicture)
{
    MediaFolder folder;
    CDrawMediaObj media;
    ASSERT_TRUE(media.SetMediaFile(folder.Picture(QStringLiteral("a.png"), 200, 100, Qt::blue), 1, {}));
    // Shown at half its pixel size: 100 / 200 gives the scale of 0.5.
    media.m_nPictureWidth = 100;
    media.m_nPictureHeight = 50;
    // A quarter turn swaps the sides: 200 by 100 pixels become 100 by 200, and the shown size
    // follows from the scale, 50 by 100. The checks allow one pixel for the rounding of the
    // rotated outline.
    media.Rotate(M_PI / 2);
    EXPECT_DOUBLE_EQ(media.m_dScale, 0.5);
    EXPECT_NEAR(media.m_nPixelWidth, 100, 1);
    EXPECT_NEAR(media.m_nPixelHeight, 200, 1);
    EXPECT_NEAR(media.m_nPictureWidth, 50, 1);
    EXPECT_NEAR(media.m_nPictureHeight, 100, 1);

    CDrawMediaObj empty;
    empty.m_nPictureWidth = 100;
    empty.m_nPictureHeight = 50;
    // Without pixels there is no width to work out a scale from, so the call must leave the shown
    // size as it is.
    empty.Rotate(1.0);
    EXPECT_EQ(empty.m_nPictureWidth, 100);
    EXPECT_EQ(empty.m_nPictureHeight, 50);
    EXPECT_EQ(empty.m_dScale, 0.0);
}

TEST(DrawMediaObjTest, ThePathIsResolvedOnlyInsideTheMediaFolders)
{
    MediaFolder folder;
    // A second folder that is not registered: its picture exists and can be read, so refusing it
    // is a matter of the place.
    QTemporaryDir elsewhere;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString outside = elsewhere.filePath(QStringLiteral("secret.png"));
    image.save(outside);
    const QString inside = folder.Picture(QStringLiteral("kept.png"), 4, 4, Qt::red);
    QDir(folder.dir.path()).mkdir(QStringLiteral("sub"));
    image.save(folder.dir.filePath(QStringLiteral("sub/deep.png")));
    const QStringList folders{folder.dir.path()};

    EXPECT_EQ(CDrawMediaObj::ResolvePicturePath(inside, folders), inside);
    // Backslashes count as separators, so a relative path stored in Windows form reaches the
    // subfolder.
    EXPECT_EQ(CDrawMediaObj::ResolvePicturePath(QStringLiteral("sub\\deep.png"), folders),
        folder.dir.filePath(QStringLiteral("sub/deep.png")));
    EXPECT_TRUE(CDrawMediaObj::ResolvePicturePath(outside, folders).isEmpty()) << "not opened from elsewhere";
    EXPECT_TRUE(CDrawMediaObj::ResolvePicturePath(QStringLiteral("../") + QFileInfo(outside).fileName(), folders)
                    .isEmpty());
    // A picture moved with its database is found by its name.
    EXPECT_EQ(CDrawMediaObj::ResolvePicturePath(QStringLiteral("C:\\Old Photos\\kept.png"), folders), inside);
    // An empty list of folders allows nothing, not even a full path to a file that exists.
    EXPECT_TRUE(CDrawMediaObj::ResolvePicturePath(inside, {}).isEmpty());
    EXPECT_TRUE(CDrawMediaObj::ResolvePicturePath({}, folders).isEmpty());
}

TEST(DrawMediaObjTest, TheRecordRoundTripsAndReloadsThePicture)
{
    MediaFolder folder;
    CGenDoc doc;
    CDrawMediaObj media(PageRect{10, 20, 160, 120}, nullptr, &doc);
    ASSERT_TRUE(media.SetMedia(7, folder.Picture(QStringLiteral("Anna 1920.png"), 30, 20, Qt::green),
        QStringLiteral("Anna"), QStringLiteral("In the garden"), CDrawMediaObj::kPicture));
    // The values differ from one another, so two fields swapped in the record would show. 0.75 has
    // an exact binary form and can be compared with EXPECT_EQ.
    media.m_nPictureWidth = 150;
    media.m_nPictureHeight = 100;
    media.m_nOffsetX = 3;
    media.m_nOffsetY = 4;
    media.m_nIconIndex = 2;
    media.m_dScale = 0.75;
    CLayoutArchive out(&doc);
    media.Serialize(out);

    CLayoutArchive in(out.Bytes(), &doc);
    CDrawMediaObj read;
    read.Serialize(in);
    ASSERT_FALSE(in.Failed()) << in.ErrorMessage().toStdString();
    EXPECT_EQ(in.BytesLeft(), 0);
    EXPECT_EQ(read.m_nMediaId, 7);
    EXPECT_EQ(read.m_Path, media.m_Path);
    EXPECT_EQ(read.m_Title, QStringLiteral("Anna"));
    EXPECT_EQ(read.m_Caption, QStringLiteral("In the garden"));
    EXPECT_EQ(read.m_nMediaKind, 1);
    EXPECT_EQ(read.m_nPictureWidth, 150);
    EXPECT_EQ(read.m_nPictureHeight, 100);
    EXPECT_EQ(read.m_nOffsetX, 3);
    EXPECT_EQ(read.m_nOffsetY, 4);
    EXPECT_EQ(read.m_nIconIndex, 2);
    EXPECT_EQ(read.m_dScale, 0.75);
    EXPECT_EQ(read.m_position, media.m_position);
    // Works because the file lies in the registered folder and is still there; the record holds
    // the path, and the picture is read from it.
    ASSERT_TRUE(read.HasPicture()) << "the picture is loaded again from its path";
    EXPECT_EQ(read.Picture().pixelColor(1, 1), QColor(Qt::green));

    // A moved file leaves an empty object that says why.
    QFile::remove(media.m_Path);
    // The same bytes are read once more. A missing picture is no fault of the record, so the
    // archive does not fail and the object alone carries the error.
    CLayoutArchive again(out.Bytes(), &doc);
    CDrawMediaObj moved;
    moved.Serialize(again);
    EXPECT_FALSE(again.Failed());
    EXPECT_FALSE(moved.HasPicture());
    EXPECT_FALSE(moved.LoadError().isEmpty());

    // A cut record fails.
    CLayoutArchive cut(out.Bytes().left(out.Bytes().size() - 5), &doc);
    CDrawMediaObj partial;
    partial.Serialize(cut);
    EXPECT_TRUE(cut.Failed());
}

TEST(DrawMediaObjTest, ASoundRecordSavesAndLoadsWithoutPicture)
{
    MediaFolder folder;
    CGenDoc doc;
    CDrawMediaObj media(PageRect{0, 0, 10, 10}, nullptr, &doc);
    // The file is never created and the result is not checked, as a sound loads no picture; the
    // kind and the title are what has to survive the record.
    media.SetMedia(3, folder.dir.filePath(QStringLiteral("song.wav")), QStringLiteral("Song"), {},
        CDrawMediaObj::kSound);
    CLayoutArchive out(&doc);
    media.Serialize(out);
    CLayoutArchive in(out.Bytes(), &doc);
    CDrawMediaObj read;
    read.Serialize(in);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(read.m_nMediaKind, CDrawMediaObj::kSound);
    EXPECT_EQ(read.m_Title, QStringLiteral("Song"));
    EXPECT_FALSE(read.HasPicture());
}

TEST(DrawMediaObjTest, RtfOutputIsAPictureGroupAndHtmlNothing)
{
    MediaFolder folder;
    CGenDoc doc;
    CDrawMediaObj media(PageRect{0, 0, 150, 100}, nullptr, &doc);
    ASSERT_TRUE(media.SetMediaFile(folder.Picture(QStringLiteral("a.png"), 30, 20, Qt::red), 1, {}));
    media.m_nPictureWidth = 150;
    media.m_nPictureHeight = 100;
    media.m_nCropX = 5;
    media.m_nCropY = 6;
    doc.m_nOutputFormat = CGenDoc::kRtf;
    CLayoutArchive rtf(&doc);
    media.Serialize(rtf);
    // One crop value serves two sides: 5 for left and right, 6 for top and bottom.
    EXPECT_TRUE(rtf.Bytes().startsWith("{\\pict\\piccropl5\\piccropr5\\piccropt6\\piccropb6\\pngblip"));
    // At 100 pixels to the inch, 150 is 1.5 inches: 3810 hundredths of a millimetre and 2160
    // twips. The height of 100 is one inch, 2540 and 1440.
    EXPECT_TRUE(rtf.Bytes().contains("\\picw3810\\pich2540\\picwgoal2160\\pichgoal1440\n"));
    EXPECT_TRUE(rtf.Bytes().endsWith("}"));

    doc.m_nOutputFormat = CGenDoc::kHtml;
    CLayoutArchive html(&doc);
    media.Serialize(html);
    // Not even the base frame is written, unlike the HTML form of notes and freehand lines.
    EXPECT_TRUE(html.Bytes().isEmpty());

    doc.m_nOutputFormat = CGenDoc::kRtf;
    CDrawMediaObj empty(PageRect{0, 0, 150, 100}, nullptr, &doc);
    CLayoutArchive none(&doc);
    empty.Serialize(none);
    // With no picture loaded the RTF form writes nothing at all, so no empty group is left in the
    // output.
    EXPECT_TRUE(none.Bytes().isEmpty());
}

TEST(DrawMediaObjTest, PastedBytesAreDecodedInMemory)
{
    QTemporaryDir work;
    const QString before = QDir::currentPath();
    // Works in an empty folder, so that a file written by the way would be seen. The current
    // folder belongs to the whole process and has to be set back.
    QDir::setCurrent(work.path());
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
    }
    CDrawMediaObj media;
    media.m_Title = QStringLiteral("old");
    EXPECT_TRUE(media.SetPictureData(bytes));
    EXPECT_EQ(media.m_nPixelWidth, 12);
    // Pasted bytes bring no title, so the one from before must not stay with the new picture.
    EXPECT_TRUE(media.m_Title.isEmpty());
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::Files).isEmpty()) << "no file is left in the current folder";
    EXPECT_FALSE(media.SetPictureData(QByteArray("junk")));
    EXPECT_FALSE(media.HasPicture());
    // Set back before the temporary folder is deleted at the end of the test.
    QDir::setCurrent(before);
}

TEST(DrawMediaObjTest, DrawingShowsThePictureOrItsPlaceholder)
{
    MediaFolder folder;
    QImage canvas(200, 100, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    CMyDC dc;
    dc.Prepare(&painter);
    // The picture of 5 by 5 is stretched over a box of 50 by 50; the pixel checked at (35, 35) is
    // the middle of the box.
    CDrawMediaObj media(PageRect{10, 10, 60, 60}, nullptr, nullptr);
    ASSERT_TRUE(media.SetMediaFile(folder.Picture(QStringLiteral("a.png"), 5, 5, Qt::red), 1, {}));
    media.Draw(dc, 0, 0);
    CDrawMediaObj broken(PageRect{100, 10, 150, 60}, nullptr, nullptr);
    broken.SetMediaFile(folder.Junk(QStringLiteral("b.jpg")), 1, {});
    broken.Draw(dc, 0, 0);
    CDrawMediaObj shadowOnly(PageRect{160, 10, 190, 60}, nullptr, nullptr);
    shadowOnly.SetMediaFile(folder.Picture(QStringLiteral("c.png"), 5, 5, Qt::red), 1, {});
    // The last argument 1 asks for the shadow pass, in which a picture must leave the canvas
    // alone.
    shadowOnly.Draw(dc, 0, 1);
    // The painter is ended before the canvas is read.
    painter.end();
    EXPECT_EQ(canvas.pixelColor(35, 35), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_NE(canvas.pixelColor(125, 20), QColor(Qt::white)) << "the placeholder is drawn";
    // Not red either, so what is drawn in this box is not the first object's picture.
    EXPECT_NE(canvas.pixelColor(125, 20), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(175, 35), QColor(Qt::white)) << "nothing in the shadow pass";
    EXPECT_TRUE(media.m_nFlags & CDrawObj::kDrawn);
}

TEST(DrawMediaObjTest, AnIconIsReadByItsNumberAndReloaded)
{
    MediaFolder folder;
    // Writing ICO depends on a Qt image plugin; where that is missing the test is skipped instead
    // of failing.
    if (!QImageWriter::supportedImageFormats().contains("ico"))
        GTEST_SKIP() << "no icon writer";
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::magenta);
    const QString path = folder.dir.filePath(QStringLiteral("app.ico"));
    ASSERT_TRUE(icon.save(path, "ICO"));
    CGenDoc doc;
    CDrawMediaObj media(PageRect{0, 0, 32, 32}, nullptr, &doc);
    // Icon numbers count from 0, so with a single icon in the file 0 is the one number that loads;
    // 3 and -1 are refused below.
    EXPECT_TRUE(media.LoadIconFile(path, 0));
    EXPECT_EQ(media.m_nMediaKind, CDrawMediaObj::kFileIcon);
    EXPECT_EQ(media.m_nPixelWidth, 32);
    EXPECT_EQ(media.Picture().pixelColor(5, 5), QColor(Qt::magenta));
    CLayoutArchive out(&doc);
    media.Serialize(out);
    CLayoutArchive in(out.Bytes(), &doc);
    CDrawMediaObj read;
    read.Serialize(in);
    EXPECT_TRUE(read.HasPicture()) << "loaded again with its number";
    EXPECT_EQ(read.m_Path, path);

    CDrawMediaObj other;
    EXPECT_FALSE(other.LoadIconFile(path, 3)) << "the file holds one icon";
    EXPECT_FALSE(other.HasPicture());
    EXPECT_FALSE(other.LoadIconFile(path, -1));
    // The name ends in exe but the content is no program, so no icon can be found and the reason
    // is kept in LoadError.
    EXPECT_FALSE(other.LoadIconFile(folder.Junk(QStringLiteral("tool.exe")), 0));
    EXPECT_FALSE(other.LoadError().isEmpty());
}

TEST(DrawMediaObjTest, TheDescriptionNamesTheIdAndFile)
{
    CDrawMediaObj media;
    media.m_nMediaId = 12;
    // The path is set directly and nothing is loaded. Its backslashes must be taken as separators
    // on any platform for the description to show the bare file name.
    media.m_Path = QStringLiteral("C:\\Photos\\Anna 1920.tif");
    EXPECT_EQ(media.GetDescription(), QStringLiteral("MED 12 \"Anna 1920.tif\"\n"));
}

} // namespace
