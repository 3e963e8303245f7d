// Stepping through the pages of a report written as web pages, and saving
// the set under another name.
#include "layout/GenWebDoc.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

CGenWebDoc ThreePages()
{
    // Stepping works on names alone, so no files are needed. The opened path has an upper-case
    // extension while the page list holds bare base names; targets are built from the list, with
    // the extension in lower case.
    CGenWebDoc doc;
    doc.m_pathName = QStringLiteral("/web/A.HTM");
    doc.m_pageFiles = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    return doc;
}

TEST(GenWebDocTest, StepsThroughThePagesAndDisablesAtTheEnds)
{
    const CGenWebDoc doc = ThreePages();
    // Target and enabled state are checked separately because they can disagree: first on the
    // first page still has a target but is disabled, and next on a page outside the list is
    // enabled but has no target.
    struct Row {
        const char* shown;
        CGenWebDoc::Step step;
        const char* target;
        bool enabled;
    };
    const Row rows[] = {
        {"/web/A.HTM", CGenWebDoc::kNext, "/web/B.htm", true},
        {"/web/A.HTM", CGenWebDoc::kPrevious, "", false},
        {"/web/A.HTM", CGenWebDoc::kFirst, "/web/A.htm", false},
        {"/web/A.HTM", CGenWebDoc::kLast, "/web/C.htm", true},
        {"/web/B.htm", CGenWebDoc::kPrevious, "/web/A.htm", true},
        {"/web/B.htm", CGenWebDoc::kNext, "/web/C.htm", true},
        {"/web/C.htm", CGenWebDoc::kNext, "", false},
        {"/web/C.htm", CGenWebDoc::kLast, "/web/C.htm", false},
        {"/web/C.htm", CGenWebDoc::kFirst, "/web/A.htm", true},
        // Reached through a link: nothing is disabled, but next and
        // previous have nowhere to go.
        {"/web/other.htm", CGenWebDoc::kNext, "", true},
        {"/web/other.htm", CGenWebDoc::kPrevious, "", true},
        {"/web/other.htm", CGenWebDoc::kFirst, "/web/A.htm", true},
        // Base names compare exactly, letter case included.
        {"/web/b.htm", CGenWebDoc::kNext, "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.shown << " " << int(row.step));
        EXPECT_EQ(doc.TargetOf(row.step, QString::fromLatin1(row.shown)), QString::fromLatin1(row.target));
        EXPECT_EQ(doc.IsStepEnabled(row.step, QString::fromLatin1(row.shown)), row.enabled);
    }
    // A file address is read as its local path.
    EXPECT_EQ(doc.TargetOf(CGenWebDoc::kNext, QStringLiteral("file:///web/A.HTM")), QStringLiteral("/web/B.htm"));
}

TEST(GenWebDocTest, WithoutPagesNothingSteps)
{
    CGenWebDoc doc;
    EXPECT_TRUE(doc.StartAddress().isEmpty());
    // With an empty page list the steps are disabled too, unlike for an unknown page of a report
    // that has pages.
    for (auto step : {CGenWebDoc::kFirst, CGenWebDoc::kLast, CGenWebDoc::kNext, CGenWebDoc::kPrevious}) {
        EXPECT_FALSE(doc.IsStepEnabled(step, QStringLiteral("/x/A.htm")));
        EXPECT_TRUE(doc.TargetOf(step, QStringLiteral("/x/A.htm")).isEmpty());
    }
    // Without a path the start address falls back to the first page's bare name; once a path is
    // set, it takes precedence.
    doc.m_pageFiles = {QStringLiteral("P1")};
    EXPECT_EQ(doc.StartAddress(), QStringLiteral("P1"));
    doc.m_pathName = QStringLiteral("/x/P1.htm");
    EXPECT_EQ(doc.StartAddress(), QStringLiteral("/x/P1.htm"));
}

// The folder is created first, since opening a file for writing does not create it. A failed
// assertion leaves only this helper, and the calling test goes on.
void WriteFileWeb(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing file and an empty one both read as empty bytes, so absence has to be tested in another
// way.
QByteArray ReadFileWeb(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(GenWebDocTest, SaveAsCopiesEveryPageAndPicture)
{
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("out"));
    WriteFileWeb(from + QStringLiteral("/A.htm"), "<p>page A</p>");
    WriteFileWeb(from + QStringLiteral("/B.htm"), "<p>page B</p>");
    WriteFileWeb(from + QStringLiteral("/C.htm"), "<p>page C</p>");
    WriteFileWeb(from + QStringLiteral("/images/p1.jpg"), "picture");
    CGenWebDoc doc;
    doc.m_pathName = from + QStringLiteral("/A.htm");
    doc.m_pageFiles = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};

    // Its own path: nothing written, success.
    const CGenWebDoc::SaveResult same = doc.SaveAs(from + QStringLiteral("/a.HTM"));
    // The target differs from the opened path in letter case alone and counts as the same file.
    EXPECT_TRUE(same.saved);

    const QString to = dir.filePath(QStringLiteral("copy"));
    QDir().mkpath(to);
    // An older page of the same name already lies in the target folder; the copy must replace it.
    WriteFileWeb(to + QStringLiteral("/B.htm"), "<p>old B</p>");
    const CGenWebDoc::SaveResult saved = doc.SaveAs(to + QStringLiteral("/Family.htm"));
    EXPECT_TRUE(saved.saved);
    EXPECT_TRUE(saved.notCopied.isEmpty());
    // The opened page takes the chosen name, while the other pages and the pictures keep theirs.
    // That is why no A.htm may turn up in the target folder.
    EXPECT_EQ(ReadFileWeb(to + QStringLiteral("/Family.htm")), QByteArray("<p>page A</p>"));
    EXPECT_EQ(ReadFileWeb(to + QStringLiteral("/B.htm")), QByteArray("<p>page B</p>"));
    EXPECT_EQ(ReadFileWeb(to + QStringLiteral("/C.htm")), QByteArray("<p>page C</p>"));
    EXPECT_EQ(ReadFileWeb(to + QStringLiteral("/images/p1.jpg")), QByteArray("picture"));
    EXPECT_FALSE(QFileInfo::exists(to + QStringLiteral("/A.htm")));
}

TEST(GenWebDocTest, SaveAsNamesWhatCouldNotBeCopied)
{
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("out"));
    WriteFileWeb(from + QStringLiteral("/A.htm"), "<p>page A</p>");
    CGenWebDoc doc;
    doc.m_pathName = from + QStringLiteral("/A.htm");
    doc.m_pageFiles = {QStringLiteral("A"), QStringLiteral("B")}; // B is missing
    const QString to = dir.filePath(QStringLiteral("copy/A.htm"));
    QDir().mkpath(dir.filePath(QStringLiteral("copy")));
    const CGenWebDoc::SaveResult result = doc.SaveAs(to);
    // One missing page makes the save count as failed, yet the pages that could be copied stay in
    // place, as the last check on this target shows.
    EXPECT_FALSE(result.saved);
    ASSERT_EQ(result.notCopied.size(), 1);
    // The folder has a temporary name, so just the end of the path is compared.
    EXPECT_TRUE(result.notCopied.first().endsWith(QStringLiteral("B.htm")));
    EXPECT_EQ(ReadFileWeb(to), QByteArray("<p>page A</p>"));

    // A target that cannot be written: the opened page is named.
    const CGenWebDoc::SaveResult failed = doc.SaveAs(dir.filePath(QStringLiteral("no/such/folder/A.htm")));
    EXPECT_FALSE(failed.saved);
    // The list names the source path, not the target. Page B is missing here as well but is not
    // listed, so saving gives up once the opened page cannot be written.
    EXPECT_EQ(failed.notCopied, QStringList{doc.m_pathName});
}

} // namespace
