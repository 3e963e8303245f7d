// The web page window and the main window's address box, busy mark and
// favourites menu: the box and its bar are there while a web page window is
// the active one, show the page it shows and open local pages in it; the
// favourites menu is there while a web page window is open.
#include "support/SampleProgramFixture.h"

#include "shell/MainFrameCommands.h"
#include "ui/Commands.h"
#include "views/layout/GenWebView.h"
#include "views/layout/RegisterViews.h"

#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <QUrl>

namespace {

class WebPageBandsTest : public SampleProgramTest
{
protected:
    void TypeAddress(const QString& text)
    {
        QComboBox* box = commands()->addressBox();
        box->setEditText(text);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box->lineEdit(), &press);
        Settle();
    }
    CMainFrameCommands* commands() const { return CMainFrameCommands::of(frame); }
    QString MakePage(const char* name)
    {
        const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".htm"));
        QFile page(path);
        EXPECT_TRUE(page.open(QIODevice::WriteOnly));
        page.write(QByteArray("<html><head><title>Page ") + name + "</title></head><body><p>Page " + name + "</p></body></html>");
        return path;
    }
};

} // namespace

TEST_F(WebPageBandsTest, TheAddressBoxFollowsTheWebPageWindowAndOpensLocalPagesInIt)
{
    ASSERT_NE(commands(), nullptr);
    QStringList opened;
    const auto previousOpener = CMainFrameCommands::SetUrlOpener([&opened](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    QToolBar* bar = commands()->addressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisibleTo(frame)) << "no web page window yet";
    EXPECT_EQ(commands()->favoritesMenu(), nullptr);

    const QString a = MakePage("A");
    MakePage("B");
    const QString c = MakePage("C");
    QPointer<CGenWebView> web = qobject_cast<CGenWebView*>(
        LayoutViews::OpenWebPages(a, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    ASSERT_NE(web.data(), nullptr);
    Settle();
    EXPECT_TRUE(bar->isVisibleTo(frame));
    EXPECT_EQ(commands()->addressBox()->currentText(), a);
    EXPECT_FALSE(commands()->IsAnimating()) << "the page is shown";
    ASSERT_NE(commands()->favoritesMenu(), nullptr);
    EXPECT_TRUE(frame->menuBar()->actions().contains(commands()->favoritesMenu()->menuAction()));

    // Stepping shows the next page's address.
    ASSERT_TRUE(frame->RunCommand(CGenWebView::kCmdNextPage));
    EXPECT_TRUE(commands()->addressBox()->currentText().endsWith(QStringLiteral("/B.htm")));

    // A local page typed into the box opens in the window; a web address
    // goes to the user's browser, and the window stays where it was.
    TypeAddress(c);
    EXPECT_TRUE(web->ShownAddress().endsWith(QStringLiteral("/C.htm"))) << web->ShownAddress().toStdString();
    EXPECT_TRUE(web->toPlainText().contains(QStringLiteral("Page C")));
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u' ').toStdString();
    TypeAddress(QStringLiteral("https://registers.example.org/"));
    EXPECT_EQ(opened, QStringList({QStringLiteral("https://registers.example.org/")}));
    EXPECT_TRUE(web->ShownAddress().endsWith(QStringLiteral("/C.htm")));

    // Another window active: the bar goes; back on the web page window it returns.
    QMdiSubWindow* webFrame = qobject_cast<QMdiSubWindow*>(web->parentWidget());
    ASSERT_NE(webFrame, nullptr);
    QMdiSubWindow* other = nullptr;
    for (QMdiSubWindow* window : frame->mdiArea()->subWindowList())
        if (window != webFrame)
            other = window;
    ASSERT_NE(other, nullptr);
    frame->mdiArea()->setActiveSubWindow(other);
    Settle();
    EXPECT_FALSE(bar->isVisibleTo(frame));
    frame->mdiArea()->setActiveSubWindow(webFrame);
    Settle();
    EXPECT_TRUE(bar->isVisibleTo(frame));

    // The window closed: the favourites menu and the bar go.
    webFrame->close();
    Settle();
    EXPECT_TRUE(web.isNull());
    EXPECT_EQ(commands()->favoritesMenu(), nullptr);
    EXPECT_FALSE(bar->isVisibleTo(frame));
    // With no web page window a local page typed goes to the browser.
    TypeAddress(a);
    EXPECT_EQ(opened.size(), 2);
    CMainFrameCommands::SetUrlOpener(previousOpener);
}
