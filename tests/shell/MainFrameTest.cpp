#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>

#include "shell/MainFrame.h"

TEST(MainFrame, ShowsAnEmptyMdiAreaAndCloses)
{
    CMainFrame frame;
    frame.show();
    QApplication::processEvents();
    ASSERT_NE(frame.mdiArea(), nullptr);
    EXPECT_TRUE(frame.mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(frame.close());
}
