// A report of three sections written as RTF, HTML and text: whole-text
// goldens, balanced RTF groups read back by the program's own RTF reader,
// well-formed HTML, and a name full of markup characters kept intact.
#include "reports/GenRepDoc.h"

#include "foundation/RtfConverter.h"
#include "layout/RichBox.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "support/GoldenFiles.h"
#include "support/HtmlChecks.h"
#include "support/RtfChecks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <unistd.h>

namespace {

const QString kHostileName = QStringLiteral("Ann {Smith} \\ <b>&amp; ") + QString(QChar(0x4E2D)) + QString(QChar(0x6587));

QString NameOf(int id)
{
    switch (id) {
    case 1: return QStringLiteral("Bob Jones");
    case 2: return kHostileName;
    case 3: return QStringLiteral("Cara Lee");
    default: return {};
    }
}

// The sample report: a section (and a page) per person.
std::unique_ptr<CGenRepDoc> SampleReport(int format, int people = 3)
{
    auto options = std::make_unique<CRepOptionsDoc>();
    options->m_ReportType = 6;
    options->m_TitleText = QStringLiteral("Family & <Friends>");
    options->m_OddHeaderText = QStringLiteral("[KEY]");
    options->m_OddHeaderPosition = 1;
    options->m_EvenHeaderText = QString();
    options->m_FooterText = QStringLiteral("[TITLE]");
    options->m_FooterPosition = 0;
    options->m_PageNumberPosition = 3;
    options->m_FirstPageNumberText = QStringLiteral("Page 3 of 9");
    options->m_PrintDatePosition = 0;
    options->m_LeftMargin = 1000;
    options->m_RightMargin = 1000;
    options->m_TopMargin = 1000;
    options->m_BottomMargin = 1000;
    options->m_BindingMargin = 0;
    auto report = std::make_unique<CGenRepDoc>();
    report->SetupFromOptions(std::move(options), format);
    report->m_nameSource = NameOf;
    for (int id = 1; id <= people; ++id) {
        auto made = std::make_unique<CRepSection>();
        made->m_SectionType = CRepSection::kKeyPerson;
        made->m_KeyId = id;
        made->m_KeyNumber = id;
        made->m_NewPage = 1;
        made->m_PageGroup = id;
        CRepSection* section = report->AddReportSection(std::move(made));
        report->m_currentSection = section;
        report->BuildHeaderParts(*section);
        if (id > 1)
            report->StartNewPage(false);
        report->BeginParagraph(false);
        // One call per statement: the writer's calls change its state in order.
        report->m_text += report->SwitchStyle(CGenRepDoc::kStyleSectionHeader, 0);
        report->m_text += report->GetAlignment(0, 1);
        report->m_text += report->EscapeText(NameOf(id)) + report->GetParagraphEnd();
        report->m_text += report->SwitchStyle(CGenRepDoc::kStyleBody, 0);
        report->m_text += report->GetAlignment(1, 1);
        report->m_text += report->MakeBold(QStringLiteral("Name:"), true) + QStringLiteral(" ")
            + report->EscapeText(NameOf(id)) + report->GetLineBreak() + QStringLiteral("Entry ") + QString::number(id)
            + report->GetParagraphEnd();
        EXPECT_NE(report->FlushText(true, false), nullptr);
    }
    return report;
}

QByteArray WholeOutput(CGenRepDoc& report, int format)
{
    return JoinedOutputFiles(report.OutputFiles(format));
}

// A folder of web pages in a temporary place: what a page holds, and a
// page put there beforehand.
struct WebSiteFolder
{
    QTemporaryDir dir;
    QDir site{dir.filePath(QStringLiteral("site"))};

    WebSiteFolder() { QDir().mkpath(site.path()); }
    QByteArray Content(const QString& name) const
    {
        QFile file(site.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    void Put(const QString& name, const QByteArray& bytes) const
    {
        QFile file(site.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST(RepDocumentOutput, RtfOfThreeSections)
{
    auto report = SampleReport(CGenDoc::kRtf);
    const QList<QByteArray> files = report->OutputFiles(CGenDoc::kRtf);
    ASSERT_EQ(files.size(), 1);
    const QByteArray rtf = files[0];
    ExpectReportGolden(rtf, "three-sections.rtf");
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(RtfGroupsBalanced(rtf));
    // The hostile name as RTF: specials escaped, CJK as Unicode escapes.
    EXPECT_TRUE(rtf.contains("Ann \\{Smith\\} \\\\ <b>&amp; \\u20013?\\u25991?"));
    EXPECT_FALSE(rtf.contains("["));
    // Headers: the key name at the left, the page field keeps " of 9".
    EXPECT_TRUE(rtf.contains("{\\headerr \\pard\\plain\\tqc\\tx4680\\tqr\\tx9360{"));
    EXPECT_TRUE(rtf.contains("Page \\\\chpgn of 9") || rtf.contains("Page \\chpgn of 9"));
    EXPECT_TRUE(rtf.contains("\\sect\\sectd\\page\\sbknone\\saftnnar "));
    EXPECT_TRUE(rtf.contains("\\paperw12240\\paperh15840"));
    EXPECT_TRUE(rtf.contains("\\pgnstart3"));
    EXPECT_TRUE(rtf.endsWith("\n\\par }"));
    // The program's own reader shows the name intact.
    const QString plain = TheRtfConverter().ToPlainText(QString::fromLatin1(rtf));
    EXPECT_TRUE(plain.contains(kHostileName)) << qPrintable(plain);
    EXPECT_TRUE(plain.contains(QStringLiteral("Cara Lee")));
}

TEST(RepDocumentOutput, HtmlOfThreeSections)
{
    auto report = SampleReport(CGenDoc::kHtml);
    const QList<QByteArray> files = report->OutputFiles(CGenDoc::kHtml);
    ASSERT_EQ(files.size(), 3);
    ExpectReportGolden(WholeOutput(*report, CGenDoc::kHtml), "three-sections.html");
    for (const QByteArray& file : files) {
        const QString html = QString::fromLatin1(file);
        EXPECT_EQ(HtmlNestingProblem(html), QString()) << qPrintable(html);
        EXPECT_TRUE(file.startsWith("<html><head>"));
        EXPECT_TRUE(file.endsWith("</body></html>"));
    }
    const QByteArray escaped = "Ann {Smith} \\ &lt;b&gt;&amp;amp; &#20013;&#25991;";
    EXPECT_TRUE(files[1].contains(escaped)) << files[1].constData();
    EXPECT_FALSE(files[0].contains(escaped));
    EXPECT_TRUE(files[0].contains("<title>Family &amp; &lt;Friends&gt;</title>"));
    // The section header table: the key name left, the page number right.
    EXPECT_TRUE(files[1].contains("<table border=\"0\" width=\"100%\"><tr><td align=\"left\">"));
}

// Only the first page of a report with a title page keeps the whole top
// margin; every other page's head is that of the pages around it.
TEST(RepDocumentOutput, WebPageHeadsKeepTheWholeTopMarginOnlyOnATitlePage)
{
    const auto headOf = [](const QByteArray& page) { return page.left(page.indexOf("<body>") + 6); };
    for (const int titlePage : {0, 1}) {
        SCOPED_TRACE(titlePage);
        auto report = SampleReport(CGenDoc::kHtml);
        report->Options()->m_TitlePageOn = titlePage;
        report->m_reportMargins = {100, 120, 100, 100};
        const QList<QByteArray> files = report->OutputFiles(CGenDoc::kHtml);
        ASSERT_EQ(files.size(), 3);
        EXPECT_TRUE(headOf(files[0]).contains(titlePage ? "margin-top:1.20in" : "margin-top:0.70in"));
        for (int page = 1; page < 3; ++page) {
            EXPECT_TRUE(headOf(files[page]).startsWith("<html><head><meta charset=\"utf-8\"><title>Family &amp; "));
            EXPECT_TRUE(headOf(files[page]).contains("margin-left:1.00in; margin-top:0.70in; margin-right:1.00in;"));
        }
        EXPECT_EQ(headOf(files[1]), headOf(files[2]));
        EXPECT_EQ(headOf(files[0]) == headOf(files[1]), titlePage == 0);
    }
}

TEST(RepDocumentOutput, TextOfThreeSections)
{
    auto report = SampleReport(CGenDoc::kText);
    const QList<QByteArray> files = report->OutputFiles(CGenDoc::kText);
    ASSERT_EQ(files.size(), 1);
    ExpectReportGolden(files[0], "three-sections.txt");
    const QString text = QString::fromUtf8(files[0]);
    EXPECT_TRUE(text.contains(kHostileName)) << qPrintable(text);
    EXPECT_EQ(text.count(QChar(12)), 2); // two page breaks between three sections
    EXPECT_TRUE(text.contains(QStringLiteral("Name: Cara Lee\nEntry 3\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("\\par")));
}

TEST(RepDocumentOutput, SavingChoosesTheFormatAndKeepsPageNamesInTheFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto html = SampleReport(CGenDoc::kHtml);
    html->m_pageNames = {QStringLiteral("../../escape"), QString(), QStringLiteral("b/c"), QStringLiteral("d")};
    // The site folder lies two levels down, so a name that climbed out would
    // still land inside the temporary folder, where the test sees it.
    const QString site = dir.filePath(QStringLiteral("one/two"));
    ASSERT_TRUE(QDir().mkpath(site));
    ASSERT_TRUE(html->OnSaveDocument(site + QStringLiteral("/site.htm")));
    QStringList written = QDir(site).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(written, (QStringList{QStringLiteral("______escape.htm"), QStringLiteral("b_c.htm"), QStringLiteral("d.htm")}));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("escape.htm"))));

    auto rtf = SampleReport(CGenDoc::kRtf);
    const QString path = dir.filePath(QStringLiteral("out.RTF"));
    ASSERT_TRUE(rtf->OnSaveDocument(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), rtf->OutputFiles(CGenDoc::kRtf).value(0));
    EXPECT_FALSE(rtf->OnSaveDocument(dir.filePath(QStringLiteral("nowhere/out.rtf"))));
    EXPECT_FALSE(rtf->ErrorMessage().isEmpty());
}

// The pages of a site are replaced as a set: a page that cannot be written
// leaves every page of the folder as it was and no file of the attempt.
TEST(RepDocumentOutput, AFileHandedOverInPiecesIsTheWholeOutput)
{
    struct Piece {
        qsizetype file;
        QByteArray bytes;
        bool last;
    };
    for (const int format : {int(CGenDoc::kRtf), int(CGenDoc::kText)}) {
        SCOPED_TRACE(format);
        auto report = SampleReport(format, 40);
        const QByteArray whole = report->OutputFiles(format).value(0);
        ASSERT_GT(whole.size(), 700);
        std::vector<Piece> pieces;
        const qsizetype files = report->WriteOutput(format, 100, [&](qsizetype file, const QByteArray& bytes, const QString&, bool last) {
            pieces.push_back({file, bytes, last});
        });
        EXPECT_EQ(files, 1);
        ASSERT_GT(pieces.size(), size_t(5));
        QByteArray joined;
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].file, 0);
            EXPECT_EQ(pieces[i].last, i + 1 == pieces.size()) << i;
            // Cut between page objects: never the whole file at once.
            EXPECT_LT(pieces[i].bytes.size(), whole.size() / 4) << i;
            joined += pieces[i].bytes;
        }
        EXPECT_EQ(joined, whole);
        EXPECT_FALSE(joined.startsWith('\n'));
        // Saved, the file holds the same bytes.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(format == CGenDoc::kRtf ? QStringLiteral("all.rtf") : QStringLiteral("all.txt"));
        ASSERT_TRUE(report->OnSaveDocument(path));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), whole);
    }
    // Web pages come whole, one call a page, whatever the size asked.
    auto html = SampleReport(CGenDoc::kHtml, 5);
    const QList<QByteArray> pages = html->OutputFiles(CGenDoc::kHtml);
    ASSERT_GT(pages.size(), 1);
    std::vector<Piece> handed;
    EXPECT_EQ(html->WriteOutput(CGenDoc::kHtml, 10, [&](qsizetype file, const QByteArray& bytes, const QString&, bool last) {
        handed.push_back({file, bytes, last});
    }), pages.size());
    ASSERT_EQ(handed.size(), size_t(pages.size()));
    for (size_t i = 0; i < handed.size(); ++i) {
        EXPECT_EQ(handed[i].file, qsizetype(i));
        EXPECT_TRUE(handed[i].last);
        EXPECT_EQ(handed[i].bytes, pages[qsizetype(i)]) << i;
    }
}

TEST(RepDocumentOutput, WebPagesAreReplacedAsASet)
{
    WebSiteFolder folder;
    ASSERT_TRUE(folder.dir.isValid());
    const QDir& site = folder.site;
    const auto content = [&](const QString& name) { return folder.Content(name); };
    const auto put = [&](const QString& name, const QByteArray& bytes) { folder.Put(name, bytes); };
    auto html = SampleReport(CGenDoc::kHtml);
    html->m_webPrefix = QStringLiteral("family");
    const QString first = QStringLiteral("family01.htm");
    const QString second = QStringLiteral("family02.htm");
    const QString start = QStringLiteral("start.htm");

    struct Case {
        const char* what;
        std::function<void()> block; // makes one page unwritable
        std::function<void()> unblock;
    };
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const std::vector<Case> cases = {
        {"a folder in the last page's place",
            [&] {
                ASSERT_TRUE(QFile::remove(site.filePath(second)));
                ASSERT_TRUE(site.mkdir(second));
            },
            [&] { ASSERT_TRUE(site.rmdir(second)); }},
        {"no new file can be made beside the second page",
            [&] {
                for (int attempt = 0; attempt < 16; ++attempt)
                    ASSERT_TRUE(site.mkdir(second + QStringLiteral(".new%1-%2").arg(pid).arg(attempt)));
            },
            [&] {
                for (int attempt = 0; attempt < 16; ++attempt)
                    ASSERT_TRUE(site.rmdir(second + QStringLiteral(".new%1-%2").arg(pid).arg(attempt)));
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(first, "<p>old first</p>");
        put(second, "<p>old second</p>");
        QFile::remove(site.filePath(start));
        c.block();
        const QStringList before = site.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        EXPECT_FALSE(html->OnSaveDocument(site.filePath(start)));
        EXPECT_FALSE(html->ErrorMessage().isEmpty());
        EXPECT_EQ(content(first), QByteArray("<p>old first</p>"));
        if (QFileInfo(site.filePath(second)).isFile()) {
            EXPECT_EQ(content(second), QByteArray("<p>old second</p>"));
        }
        EXPECT_FALSE(QFileInfo::exists(site.filePath(start)));
        EXPECT_EQ(site.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name), before);
        c.unblock();
    }
    put(second, "<p>old second</p>");

    // Unblocked, every page is replaced; a page keeps its file's permissions.
    const QFileDevice::Permissions narrow = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(site.filePath(first), narrow));
    ASSERT_TRUE(html->OnSaveDocument(site.filePath(start)));
    const QList<QByteArray> files = html->OutputFiles(CGenDoc::kHtml);
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(content(start), files[0]);
    EXPECT_EQ(content(first), files[1]);
    EXPECT_EQ(content(second), files[2]);
    const QFileDevice::Permissions kept = QFile::permissions(site.filePath(first));
    EXPECT_TRUE(kept.testFlag(QFileDevice::WriteOwner));
    EXPECT_FALSE(kept & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_TRUE(QFile::permissions(site.filePath(second)).testFlag(QFileDevice::ReadOther));
    EXPECT_EQ(site.entryList({QStringLiteral("*.new*")}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// A folder holding some of the pages and not others: each page takes its
// place whole, a page written again keeps its file's permissions, a new one
// gets the usual ones, and the folder's other files stay as they were.
TEST(RepDocumentOutput, WebPagesSomeOfWhichExistedAreReplacedWhole)
{
    WebSiteFolder folder;
    ASSERT_TRUE(folder.dir.isValid());
    const QDir& site = folder.site;
    const auto content = [&](const QString& name) { return folder.Content(name); };
    const auto put = [&](const QString& name, const QByteArray& bytes) { folder.Put(name, bytes); };
    auto html = SampleReport(CGenDoc::kHtml);
    html->m_webPrefix = QStringLiteral("family");
    const QString start = QStringLiteral("start.htm");
    const QString first = QStringLiteral("family01.htm");
    const QString second = QStringLiteral("family02.htm");
    // The new file of a save still at work in another running program.
    const QString otherSave = second + QStringLiteral(".new%1-0").arg(::getppid());
    put(first, "<p>an old first page that was longer than the new one will ever be, to show it is not kept in part");
    put(QStringLiteral("notes.txt"), "mine");
    put(otherSave, "left over");
    const QFileDevice::Permissions narrow = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(site.filePath(first), narrow));
    // The permissions of the owner, group and others (not those of the user
    // asking, which repeat the owner's).
    const auto modeOf = [&](const QString& name) {
        return QFile::permissions(site.filePath(name))
            & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };

    // A failure on the page that did not exist leaves the folder as it was.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    for (int attempt = 0; attempt < 16; ++attempt)
        ASSERT_TRUE(site.mkdir(second + QStringLiteral(".new%1-%2").arg(pid).arg(attempt)));
    const QStringList before = site.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    EXPECT_FALSE(html->OnSaveDocument(site.filePath(start)));
    EXPECT_EQ(html->ErrorMessage(),
        QStringLiteral("The file %1 could not be written.").arg(QDir::toNativeSeparators(site.filePath(second))));
    EXPECT_EQ(site.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name), before);
    EXPECT_TRUE(content(first).startsWith("<p>an old first page"));
    EXPECT_EQ(modeOf(first), narrow);
    for (int attempt = 0; attempt < 16; ++attempt)
        ASSERT_TRUE(site.rmdir(second + QStringLiteral(".new%1-%2").arg(pid).arg(attempt)));

    ASSERT_TRUE(html->OnSaveDocument(site.filePath(start)));
    const QList<QByteArray> files = html->OutputFiles(CGenDoc::kHtml);
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(content(start), files[0]);
    EXPECT_EQ(content(first), files[1]);
    EXPECT_EQ(content(second), files[2]);
    EXPECT_EQ(modeOf(first), narrow);
    for (const QString& fresh : {start, second}) {
        const QFileDevice::Permissions usual = QFile::permissions(site.filePath(fresh));
        EXPECT_TRUE(usual.testFlag(QFileDevice::ReadOwner) && usual.testFlag(QFileDevice::WriteOwner)
            && usual.testFlag(QFileDevice::ReadOther))
            << qPrintable(fresh);
        EXPECT_FALSE(usual.testFlag(QFileDevice::ExeOwner)) << qPrintable(fresh);
    }
    EXPECT_EQ(content(QStringLiteral("notes.txt")), QByteArray("mine"));
    EXPECT_EQ(content(otherSave), QByteArray("left over"));
    EXPECT_EQ(site.entryList({QStringLiteral("*.new") + pid + QStringLiteral("*")}, QDir::AllEntries | QDir::Hidden),
        QStringList());
    EXPECT_EQ(site.entryList(QDir::Files, QDir::Name),
        (QStringList{first, second, otherSave, QStringLiteral("notes.txt"), start}));
}

// A save killed before its new pages took their places leaves them beside
// the pages. The next whole save of the site clears those of its own pages,
// and no other file: not a user's file, not another page's name, not a
// folder or a link of that form, not the files of a save still at work, and
// nothing when the save fails.
TEST(RepDocumentOutput, AWholeSaveClearsTheLeftoversOfAKilledSave)
{
    WebSiteFolder folder;
    ASSERT_TRUE(folder.dir.isValid());
    const QDir& site = folder.site;
    auto html = SampleReport(CGenDoc::kHtml);
    html->m_webPrefix = QStringLiteral("family");
    const QString start = QStringLiteral("start.htm");
    const QString first = QStringLiteral("family01.htm");
    const QString second = QStringLiteral("family02.htm");
    // A process that has ended: the killed save's.
    QProcess ended;
    ended.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(ended.waitForStarted(10000));
    const QString dead = QString::number(ended.processId());
    ASSERT_TRUE(ended.waitForFinished(10000));
    ASSERT_NE(dead, QStringLiteral("0"));
    const QString running = QString::number(::getppid());
    const QStringList leftovers = {
        first + QStringLiteral(".new") + dead + QStringLiteral("-0"),
        second + QStringLiteral(".new") + dead + QStringLiteral("-3"),
        start + QStringLiteral(".new") + dead + QStringLiteral("-15"),
    };
    const QStringList kept = {
        second + QStringLiteral(".new") + running + QStringLiteral("-0"), // a save at work
        QStringLiteral("notes.txt.new") + dead + QStringLiteral("-0"),   // no page of the site
        QStringLiteral("family03.htm.new") + dead + QStringLiteral("-0"),
        second + QStringLiteral(".new") + dead + QStringLiteral("-x"),    // not of the form
        second + QStringLiteral(".new") + dead,
        second + QStringLiteral(".newer"),
        QStringLiteral("x") + first + QStringLiteral(".new") + dead + QStringLiteral("-1"),
        QStringLiteral("notes.txt"),
    };
    const auto putAll = [&] {
        for (const QString& name : leftovers + kept)
            folder.Put(name, name.toUtf8());
    };
    putAll();
    const QString leftFolder = first + QStringLiteral(".new") + dead + QStringLiteral("-1");
    ASSERT_TRUE(site.mkdir(leftFolder));
    ASSERT_TRUE(site.mkpath(leftFolder + QStringLiteral("/inside")));
    const QString link = first + QStringLiteral(".new") + dead + QStringLiteral("-2");
    ASSERT_TRUE(QFile::link(site.filePath(QStringLiteral("notes.txt")), site.filePath(link)));

    // A save that fails clears nothing.
    ASSERT_TRUE(site.mkdir(second));
    const QStringList before = site.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    EXPECT_FALSE(html->OnSaveDocument(site.filePath(start)));
    EXPECT_EQ(site.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name), before);
    ASSERT_TRUE(site.rmdir(second));

    ASSERT_TRUE(html->OnSaveDocument(site.filePath(start))) << html->ErrorMessage().toStdString();
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(site.filePath(name))) << qPrintable(name);
    for (const QString& name : kept)
        EXPECT_EQ(folder.Content(name), name.toUtf8()) << qPrintable(name);
    EXPECT_TRUE(QFileInfo(site.filePath(leftFolder + QStringLiteral("/inside"))).isDir());
    EXPECT_TRUE(QFileInfo(site.filePath(link)).isSymLink());
    EXPECT_EQ(folder.Content(QStringLiteral("notes.txt")), QByteArray("notes.txt"));
    const QList<QByteArray> files = html->OutputFiles(CGenDoc::kHtml);
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(folder.Content(start), files[0]);
    EXPECT_EQ(folder.Content(first), files[1]);
    EXPECT_EQ(folder.Content(second), files[2]);
}

// A page whose name the folder did not hold takes its place without waiting
// for the rest of the set, but never over what stands there by then: a link
// that leads nowhere in a page's place stays through a save that fails, and
// a whole save puts the page there, as it always did.
TEST(RepDocumentOutput, AFailedSaveKeepsWhatStoodInANewPagesPlace)
{
    WebSiteFolder folder;
    ASSERT_TRUE(folder.dir.isValid());
    const QDir& site = folder.site;
    auto html = SampleReport(CGenDoc::kHtml);
    html->m_webPrefix = QStringLiteral("family");
    const QString start = QStringLiteral("start.htm");
    const QString first = QStringLiteral("family01.htm");
    const QString second = QStringLiteral("family02.htm");
    const QString nowhere = site.filePath(QStringLiteral("nowhere.htm"));
    ASSERT_TRUE(QFile::link(nowhere, site.filePath(first)));
    const auto entries = [&] {
        return site.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    };

    // The last page cannot be written.
    ASSERT_TRUE(site.mkdir(second));
    const QStringList before = entries();
    EXPECT_FALSE(html->OnSaveDocument(site.filePath(start)));
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(QFileInfo(site.filePath(first)).symLinkTarget(), nowhere);
    ASSERT_TRUE(site.rmdir(second));

    ASSERT_TRUE(html->OnSaveDocument(site.filePath(start))) << html->ErrorMessage().toStdString();
    const QList<QByteArray> files = html->OutputFiles(CGenDoc::kHtml);
    ASSERT_EQ(files.size(), 3);
    EXPECT_FALSE(QFileInfo(site.filePath(first)).isSymLink());
    EXPECT_EQ(folder.Content(start), files[0]);
    EXPECT_EQ(folder.Content(first), files[1]);
    EXPECT_EQ(folder.Content(second), files[2]);
    EXPECT_EQ(site.entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name), (QStringList{first, second, start}));
}

// A site of many pages is written in stretches side by side: a page that
// cannot be written, late in the set, still takes every new file of every
// stretch with it, and names itself; unblocked, every page is in place.
TEST(RepDocumentOutput, AManyPagedSiteIsReplacedAsASet)
{
    WebSiteFolder folder;
    ASSERT_TRUE(folder.dir.isValid());
    const QDir& site = folder.site;
    const auto content = [&](const QString& name) { return folder.Content(name); };
    constexpr int kPeople = 1100;
    auto html = SampleReport(CGenDoc::kHtml, kPeople);
    html->m_webPrefix = QStringLiteral("p");
    {
        QFile old(site.filePath(QStringLiteral("p05.htm")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("<p>old page</p>");
    }
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const auto pageName = [](int page) { return QStringLiteral("p%1.htm").arg(page, 2, 10, QLatin1Char('0')); };
    // The pages blocked; the message names the first of them in the set.
    const std::vector<std::vector<int>> blockings = {{1000}, {1000, 600}, {2}};
    for (const std::vector<int>& blocked : blockings) {
        SCOPED_TRACE(blocked.back());
        for (const int page : blocked)
            for (int attempt = 0; attempt < 16; ++attempt)
                ASSERT_TRUE(site.mkdir(pageName(page) + QStringLiteral(".new%1-%2").arg(pid).arg(attempt)));
        const QStringList before = site.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        EXPECT_FALSE(html->OnSaveDocument(site.filePath(QStringLiteral("start.htm"))));
        EXPECT_EQ(html->ErrorMessage(), QStringLiteral("The file %1 could not be written.")
                                            .arg(QDir::toNativeSeparators(site.filePath(pageName(blocked.back())))));
        EXPECT_EQ(site.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name), before);
        EXPECT_EQ(content(QStringLiteral("p05.htm")), QByteArray("<p>old page</p>"));
        for (const int page : blocked)
            for (int attempt = 0; attempt < 16; ++attempt)
                ASSERT_TRUE(site.rmdir(pageName(page) + QStringLiteral(".new%1-%2").arg(pid).arg(attempt)));
    }
    ASSERT_TRUE(html->OnSaveDocument(site.filePath(QStringLiteral("start.htm"))));
    const QList<QByteArray> files = html->OutputFiles(CGenDoc::kHtml);
    ASSERT_EQ(files.size(), kPeople);
    EXPECT_EQ(site.entryList({QStringLiteral("*.htm")}, QDir::Files).size(), kPeople);
    EXPECT_EQ(site.entryList({QStringLiteral("*.new*")}, QDir::AllEntries | QDir::Hidden), QStringList());
    EXPECT_EQ(content(QStringLiteral("start.htm")), files[0]);
    for (const int page : {1, 5, 274, 275, 550, 824, 825, 1099}) {
        SCOPED_TRACE(page);
        EXPECT_EQ(content(pageName(page)), files[page]);
    }
}

TEST(RepDocumentOutput, SavedWebPagesLinkOnlyToWrittenPages)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto html = SampleReport(CGenDoc::kHtml);
    html->m_webPrefix = QStringLiteral("family");
    const QString site = dir.filePath(QStringLiteral("site"));
    ASSERT_TRUE(QDir().mkpath(site));
    ASSERT_TRUE(html->OnSaveDocument(site + QStringLiteral("/start.htm")));
    const QStringList pages = QDir(site).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
    EXPECT_EQ(pages, (QStringList{QStringLiteral("family01.htm"), QStringLiteral("family02.htm"), QStringLiteral("start.htm")}));
    static const QRegularExpression target(QStringLiteral("(?:href|src)=\"([^\"]+)\""));
    int links = 0;
    for (const QString& page : pages) {
        QFile file(QDir(site).filePath(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(file.readAll());
        EXPECT_EQ(HtmlNestingProblem(text), QString()) << qPrintable(page);
        for (auto it = target.globalMatch(text); it.hasNext(); ++links) {
            const QString linked = it.next().captured(1);
            EXPECT_TRUE(QFileInfo::exists(QDir(site).filePath(linked))) << qPrintable(page) << " links " << qPrintable(linked);
        }
    }
    // First and last pages have two buttons each, the middle one four,
    // each a link and a picture.
    EXPECT_EQ(links, 16);
}

} // namespace
