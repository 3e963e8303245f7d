/*
 * Exercises the icon chooser and the list widget it shows. The fixture writes small pictures into
 * a temporary directory and holds the application services, whose message service collects what
 * the dialog reports. A dialog is given a file, fills its list, and on accept either stores the
 * chosen index and closes as accepted, or reports a message and stays unaccepted. The list is also
 * tested alone, for row order and for rows outside its range.
 */
#include <gtest/gtest.h>

#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "ui/controls/IconListBox.h"
#include "ui/controls/SelectIconDlg.h"
#include "support/TestFiles.h"

#include "foundation/QStringPrinter.h"

#include <QImage>
#include <QImageWriter>
#include <QPixmap>
#include <QListWidget>
#include <QTemporaryDir>

namespace {

class SelectIconDlgTest : public ::testing::Test
{
protected:
    // Uses EXPECT rather than ASSERT because ASSERT returns without a value and so cannot stand in
    // a function that returns a string. The format is passed explicitly and does not depend on the
    // file name.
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
    // Index 3 is asked for although the file has a single icon, so the dialog must fall back to
    // row 0.
    CSelectIconDlg dialog(icon, 3);
    EXPECT_EQ(dialog.IconCount(), 1);
    EXPECT_EQ(dialog.IconList()->currentRow(), 0);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nIconIndex, 0);
    EXPECT_EQ(dialog.GetPathName(), icon);
}

TEST_F(SelectIconDlgTest, TheIconListHoldsOneIconPerItemInFileOrder)
{
    CIconListBox list;
    const Qt::GlobalColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i) {
        QPixmap pixmap(16, 16);
        pixmap.fill(colours[i]);
        EXPECT_EQ(list.AddIcon(QIcon(pixmap)), i);
    }
    ASSERT_EQ(list.count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QIcon icon = list.GetIcon(i);
        ASSERT_FALSE(icon.isNull());
        // The colours differ, so icons kept in the wrong order would show in the centre pixel.
        EXPECT_EQ(icon.pixmap(16, 16).toImage().pixel(8, 8), QColor(colours[i]).rgb());
        EXPECT_EQ(list.item(i)->text(), QString()) << "icons only";
        EXPECT_EQ(list.item(i)->sizeHint(), QSize(CIconListBox::kItemSize, CIconListBox::kItemSize));
    }
    EXPECT_TRUE(list.GetIcon(3).isNull());
    EXPECT_TRUE(list.GetIcon(-1).isNull());
    EXPECT_EQ(list.viewMode(), QListView::IconMode) << "several icons side by side";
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
    // The same dialog stays usable after a refusal: a new file replaces the old one, and a plain
    // PNG counts as one icon with index 0.
    dialog.SetFile(picture);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nIconIndex, 0);
}

} // namespace
