/*
 * Tests the icon choice dialog on files written to a temporary folder: a picture file yields a
 * chosen icon index, while a text file makes accept refuse with a message and leaves the dialog
 * ready for another file.
 */
#include <gtest/gtest.h>

#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "shell/SelectIconDlg.h"
#include "support/TestFiles.h"

#include "foundation/QStringPrinter.h"

#include <QImage>
#include <QImageWriter>
#include <QListWidget>
#include <QTemporaryDir>

namespace {

class SelectIconDlgTest : public ::testing::Test
{
protected:
    // Writes a 32 by 32 picture; format picks the encoder, whatever the extension.
    QString WritePicture(const char* name, const char* format)
    {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::darkGreen);
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QImageWriter writer(path, format);
        EXPECT_TRUE(writer.write(image)) << name;
        return path;
    }
    QTemporaryDir m_dir;
    ScopedAppServices m_services;
};

TEST_F(SelectIconDlgTest, AnIconFileShowsItsIconPreselectedAndReturnsIndexZero)
{
    const QString icon = WritePicture("one.ico", "ico");
    // Asks for icon 3 where the file has one; the dialog falls back to row 0.
    CSelectIconDlg dialog(icon, 3);
    EXPECT_EQ(dialog.IconCount(), 1);
    EXPECT_EQ(dialog.IconList()->currentRow(), 0);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nIconIndex, 0);
    EXPECT_EQ(dialog.GetPathName(), icon);
}

TEST_F(SelectIconDlgTest, AFileWithoutIconsIsRefused)
{
    const QString text = m_dir.filePath(QStringLiteral("notes.txt"));
    WriteFile(text, "not a picture\n");
    CSelectIconDlg dialog(text, 0);
    EXPECT_EQ(dialog.IconCount(), 0);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nIconIndex, -1);
    EXPECT_EQ(m_services.messages().Messages().size(), 1);
    const QString picture = WritePicture("pic.png", "png");
    // The same dialog goes on with a new file, and the index moves from -1 to 0.
    dialog.SetFile(picture);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nIconIndex, 0);
}

} // namespace
