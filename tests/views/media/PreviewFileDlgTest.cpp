/*
 * Checks a file preview dialog against real files in a temporary directory: a PNG written with
 * embedded text, then an empty sound file. One dialog instance is used throughout, so the later
 * expectations also show that state from the picture does not linger.
 */
#include <gtest/gtest.h>

#include "views/media/PreviewFileDlg.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

namespace {

TEST(PreviewFileDlg, ShowsPicturesWithTheirEmbeddedTitle)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("grandma.png"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // With no format given, the writer picks PNG from the file suffix; text must be set before
    // write() to be stored.
    QImageWriter writer(picture);
    writer.setText(QStringLiteral("Title"), QStringLiteral("Grandma at the fair"));
    writer.setText(QStringLiteral("Description"), QStringLiteral("Summer fair"));
    writer.setText(QStringLiteral("CreationDate"), QStringLiteral("1931-07-04"));
    ASSERT_TRUE(writer.write(image));
    const QString sound = dir.filePath(QStringLiteral("song.wav"));
    // Opening for writing creates a zero-byte file, and the temporary QFile closes it at once, so
    // only the name can reveal its kind.
    QFile(sound).open(QIODevice::WriteOnly);

    CPreviewFileDlg dialog;
    dialog.ShowFile(picture);
    EXPECT_TRUE(dialog.HasPreview());
    EXPECT_EQ(dialog.GetTitle(), QStringLiteral("Grandma at the fair"));
    EXPECT_EQ(dialog.ShownTitle(), QStringLiteral("Grandma at the fair"));
    EXPECT_EQ(dialog.GetDescription(), QStringLiteral("Summer fair"));
    // The expected number is the date's digits, 19310704, followed by a 2.
    EXPECT_EQ(dialog.GetCreationSortDate(), 193107042);
    EXPECT_EQ(dialog.GetFileKind(), CPreviewFileDlg::kKindPicture);
    dialog.SetShowPreview(false);
    EXPECT_FALSE(dialog.HasPreview());
    // Switched back on so that the missing preview below is due to the sound file, not to this
    // setting.
    dialog.SetShowPreview(true);
    dialog.ShowFile(sound);
    EXPECT_FALSE(dialog.HasPreview());
    EXPECT_EQ(dialog.GetTitle(), QString());
    EXPECT_EQ(dialog.GetFileKind(), CPreviewFileDlg::kKindSound);
    // Neither name is created here, and the upper-case suffix must still count as video.
    EXPECT_EQ(CPreviewFileDlg::FileKindOf(QStringLiteral("clip.MP4")), CPreviewFileDlg::kKindVideo);
    EXPECT_EQ(CPreviewFileDlg::FileKindOf(QStringLiteral("notes.txt")), CPreviewFileDlg::kKindOther);
}

} // namespace
