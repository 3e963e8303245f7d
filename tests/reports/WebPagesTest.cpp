// The frame of a report's web pages: file names from the prefix and page
// number, the head, the navigation bar on each page, section and home
// links, and the button pictures in the images folder.
#include "reports/WebPages.h"

#include "foundation/StringLoader.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(WebPagesTest, PageNamesFromPrefixAndNumber)
{
    const QStringList names = WebPageNames(QStringLiteral("family"), 1, 100);
    ASSERT_EQ(names.size(), 100);
    EXPECT_EQ(names[0], QStringLiteral("family01"));
    EXPECT_EQ(names[1], QStringLiteral("family02"));
    EXPECT_EQ(names[8], QStringLiteral("family09"));
    EXPECT_EQ(names[9], QStringLiteral("family10"));
    EXPECT_EQ(names[99], QStringLiteral("family100"));
    // A prefix never leaves the folder nor breaks a link.
    EXPECT_EQ(WebPageNames(QStringLiteral("../x \"y"), 5, 1), QStringList({QStringLiteral("___x__y05")}));
}

TEST(WebPagesTest, NavigationOnEachPage)
{
    struct Case {
        int pages;
        int page;
        const char* links; // the targets of the picture links, in order
        QList<int> pictures;
    };
    const Case cases[] = {
        {1, 0, "", {}},
        {3, 0, "family02 family03", {384, 386}},
        {3, 1, "family01 family01 family03 family03", {383, 385, 384, 386}},
        {3, 2, "family01 family02", {383, 385}},
    };
    for (const Case& c : cases) {
        RepWebNavigation navigation;
        navigation.pageNames = WebPageNames(QStringLiteral("family"), 1, c.pages);
        QList<int> pictures;
        const QString bar = WebNavigationBar(navigation, c.page, &pictures);
        QStringList links;
        qsizetype at = 0;
        while ((at = bar.indexOf(QStringLiteral("<a href=\""), at)) >= 0) {
            at += 9;
            links.append(bar.mid(at, bar.indexOf(QLatin1String(".htm"), at) - at));
        }
        EXPECT_EQ(links.join(QLatin1Char(' ')), QString::fromLatin1(c.links)) << c.pages << " " << c.page;
        EXPECT_EQ(pictures, c.pictures) << c.pages << " " << c.page;
        EXPECT_TRUE(bar.startsWith(QStringLiteral("\n<hr><p align=center>")));
        EXPECT_TRUE(bar.endsWith(QStringLiteral("</p><p align=center></p>")));
    }
    RepWebNavigation navigation;
    navigation.pageNames = WebPageNames(QStringLiteral("family"), 1, 3);
    const QString middle = WebNavigationBar(navigation, 1, nullptr);
    EXPECT_TRUE(middle.contains(QStringLiteral("<a href=\"family01.htm\"><img src=\"images/start.jpg\" border=0 ALT=\"First\"></a>"
                                               "<a href=\"family01.htm\"><img src=\"images/prev.jpg\" border=0 ALT=\"Previous\"></a>"
                                               "<a href=\"family03.htm\"><img src=\"images/next.jpg\" border=0 ALT=\"Next\"></a>"
                                               "<a href=\"family03.htm\"><img src=\"images/end.jpg\" border=0 ALT=\"Last\"></a>")));
}

TEST(WebPagesTest, SectionAndHomeLinks)
{
    ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
    RepWebNavigation navigation;
    navigation.pageNames = WebPageNames(QStringLiteral("family"), 1, 12);
    navigation.prefix = QStringLiteral("family");
    navigation.sections = {{QStringLiteral("Contents"), 1}, {QStringLiteral("Sources & notes"), 9}, {QStringLiteral("Index"), 11}};
    navigation.footnoteStyle = QStringLiteral("<FOOT>");
    navigation.homeUrl = QStringLiteral("https://example.org/a?b=1&c=\"2\"");
    const QString bar = WebNavigationBar(navigation, 4, nullptr);
    EXPECT_TRUE(bar.contains(QStringLiteral("</p><FOOT><p align=center>"
                                            "<a href=\"family02.htm\">Contents</a>&nbsp;&nbsp;&nbsp;&nbsp;"
                                            "<a href=\"family10.htm\">Sources &amp; notes</a>&nbsp;&nbsp;&nbsp;&nbsp;"
                                            "<a href=\"family12.htm\">Index</a>&nbsp;&nbsp;&nbsp;&nbsp;"
                                            "<a href=\"https://example.org/a?b=1&amp;c=&quot;2&quot;\">Home page</a></p>")))
        << bar.toStdString();
    navigation.homeText = QStringLiteral("Our <family>");
    EXPECT_TRUE(WebNavigationBar(navigation, 4, nullptr).contains(QStringLiteral(">Our &lt;family&gt;</a></p>")));
    navigation.homeUrl.clear();
    EXPECT_FALSE(WebNavigationBar(navigation, 4, nullptr).contains(QStringLiteral("Our")));
}

// A set's links are made once for all its bars: every bar of the set is
// the bar made with its own links, on the first, a middle and the last page,
// with and without sections and a home page.
TEST(WebPagesTest, LinksMadeOnceGiveTheSameBars)
{
    ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
    RepWebNavigation full;
    full.pageNames = WebPageNames(QStringLiteral("p"), 1, 5);
    full.prefix = QStringLiteral("p");
    full.sections = {{QStringLiteral("Contents"), 0}, {QStringLiteral("Index <all>"), 4}};
    full.footnoteStyle = QStringLiteral("<FOOT>");
    full.homeUrl = QStringLiteral("https://example.org/?a=1&b=2");
    RepWebNavigation bare = full;
    bare.sections.clear();
    bare.homeUrl.clear();
    RepWebNavigation homeOnly = bare;
    homeOnly.homeUrl = full.homeUrl;
    homeOnly.homeText = QStringLiteral("Back");
    for (const RepWebNavigation& plain : {full, bare, homeOnly}) {
        RepWebNavigation once = plain;
        once.links = WebNavigationLinks(plain);
        for (const int page : {0, 2, 4}) {
            SCOPED_TRACE(page);
            QList<int> plainPictures, oncePictures;
            EXPECT_EQ(WebNavigationBar(once, page, &oncePictures), WebNavigationBar(plain, page, &plainPictures));
            EXPECT_EQ(oncePictures, plainPictures);
        }
    }
    EXPECT_EQ(WebNavigationLinks(full), QStringLiteral("<a href=\"p01.htm\">Contents</a>&nbsp;&nbsp;&nbsp;&nbsp;"
                                                       "<a href=\"p05.htm\">Index &lt;all&gt;</a>&nbsp;&nbsp;&nbsp;&nbsp;"
                                                       "<a href=\"https://example.org/?a=1&amp;b=2\">Home page</a>"));
    EXPECT_EQ(WebNavigationLinks(bare), QString());
}

TEST(WebPagesTest, HeadOfEachPage)
{
    RepWebHead head;
    head.title = QStringLiteral("Hartwell </title> & family");
    head.marginLeft = 100;
    head.marginTop = 75;
    head.marginRight = 125;
    head.titlePage = true;
    const QString first = WebPageHead(head, 0);
    EXPECT_TRUE(first.startsWith(QStringLiteral("<html><head><meta charset=\"utf-8\"><title>Hartwell &lt;/title&gt; &amp; family</title>\n"
                                                 "<style type=\"text/css\">\nbody {margin-left:1.00in; margin-top:0.75in; margin-right:1.25in;}\n"
                                                 "div.float {float: left;}\ndiv.float p {text-align: center;}\n</style>\n</head><body>")))
        << first.toStdString();
    // Later pages, and every page of a report without a title page, are
    // half an inch higher; never above the page.
    EXPECT_TRUE(WebPageHead(head, 1).contains(QStringLiteral("margin-top:0.25in;")));
    head.titlePage = false;
    EXPECT_TRUE(WebPageHead(head, 0).contains(QStringLiteral("margin-top:0.25in;")));
    head.marginTop = 30;
    EXPECT_TRUE(WebPageHead(head, 0).contains(QStringLiteral("margin-top:0.00in;")));
    EXPECT_FALSE(WebPageHead(head, 0).contains(QStringLiteral("td.vbar")));
    head.treeRules = true;
    const QString trees = WebPageHead(head, 0);
    EXPECT_TRUE(trees.contains(QStringLiteral("\ntd.vbar {border-left: 1px solid #000000;vertical-align: top;width: 4%}")));
    EXPECT_TRUE(trees.contains(QStringLiteral("\nhr.hbar {color: #000000;height: 1px}\n</style>")));
    EXPECT_EQ(trees.count(QStringLiteral("\ntd.")), 9);
}

TEST(WebPagesTest, ButtonPicturesWrittenOnceAndOnlyForButtons)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A start picture the user put there stays as it is.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("images")));
    QFile mine(dir.filePath(QStringLiteral("images/start.jpg")));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("mine");
    mine.close();
    for (const int id : {383, 384, 385, 386})
        EXPECT_TRUE(EnsureNavigationImage(dir.path(), id)) << id;
    QFile kept(dir.filePath(QStringLiteral("images/start.jpg")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("mine"));
    for (const char* name : {"next.jpg", "prev.jpg", "end.jpg"}) {
        const QImage picture(dir.filePath(QStringLiteral("images/") + QString::fromLatin1(name)));
        EXPECT_EQ(picture.size(), QSize(19, 22)) << name;
    }
    EXPECT_FALSE(EnsureNavigationImage(dir.path(), 387));
    EXPECT_FALSE(EnsureNavigationImage(dir.path(), 382));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("images"))).entryList(QDir::Files).size(), 4);
}

TEST(WebPagesTest, NotesOfAnObjectBecomeParagraphs)
{
    struct Case {
        const char* notes;
        const char* html;
    } cases[] = {
        {"", ""},
        // Each gathered note a paragraph of its own, in order.
        {"\\pard <a id=\"fn1\"></a>1. First.\\par\n\\pard <a id=\"fn2\"></a>2. Second.\\par\n",
         "<p><a id=\"fn1\"></a>1. First.</p>\n<p><a id=\"fn2\"></a>2. Second.</p>\n"},
        // A note style that opens the paragraph itself is not opened twice.
        {"\\pard <p><font>3. Third.</font>\\par\n", "<p><font>3. Third.</font></p>\n"},
        // An empty paragraph is no note; a last note without its end is kept.
        {"\\pard \\par\n\\pard 4. Fourth.", "<p>4. Fourth.</p>\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebNotesOfObject(QString::fromUtf8(c.notes)), QString::fromUtf8(c.html)) << c.notes;
    // The notes of a page stand after a rule; a page without notes has none.
    EXPECT_EQ(WebPageNotes({QString(), QStringLiteral("\\pard 1. A.\\par\n"), QStringLiteral("\\pard 2. B.\\par\n")}),
        QStringLiteral("\n<hr>\n<p>1. A.</p>\n<p>2. B.</p>\n"));
    EXPECT_EQ(WebPageNotes({QString(), QString()}), QString());
}

TEST(WebPagesTest, MarksLinkToTheNotesPage)
{
    const QByteArray page = "born 1851<sup><a href=\"#fn1\">1</a></sup> and 1877<sup><a href=\"#fn12\">12</a></sup>; "
                            "<a href=\"thomas03.htm#I1\">1</a> <a href=\"#top\">top</a>";
    // Only the marks' links go to the notes page; index and other links stay.
    EXPECT_EQ(WebNoteLinksTo(page, QStringLiteral("thomas02")),
        QByteArray("born 1851<sup><a href=\"thomas02.htm#fn1\">1</a></sup> and 1877<sup><a href=\"thomas02.htm#fn12\">12"
                   "</a></sup>; <a href=\"thomas03.htm#I1\">1</a> <a href=\"#top\">top</a>"));
}
