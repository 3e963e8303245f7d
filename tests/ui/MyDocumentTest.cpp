// Document bases: the proposed save name, saves that never cost the old
// file, empty page-layout files, and the preview's page numbers.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "support/TestFiles.h"
#include "ui/MyDocument.h"
#include "ui/MyOleDocument.h"
#include "ui/MyPreviewView.h"

namespace {

// A document whose contents are a text; writing fails after the first half
// when asked to.
class TextDocument : public CMyOleDocument
{
public:
    bool WriteContents(QIODevice& file) override
    {
        const QByteArray bytes = contents.toUtf8();
        // Half the bytes go out before the failure is returned, so a save that wrote straight into
        // the old file would show up as damage.
        if (failHalfway) {
            file.write(bytes.left(bytes.size() / 2));
            return false;
        }
        // A write may take fewer bytes than offered or return -1, and either one has to count as a
        // failed save.
        return file.write(bytes) == bytes.size();
    }
    bool ReadContents(QIODevice& file) override
    {
        // The text is kept before it is judged, so a refused file leaves its contents here until
        // DeleteContents runs.
        contents = QString::fromUtf8(file.readAll());
        return !contents.startsWith(QStringLiteral("BAD"));
    }
    void DeleteContents() override { contents.clear(); }

    QString contents;
    bool failHalfway = false;
};

TEST(MyDocument, ProposesTheTitleCutBeforeTheFirstForbiddenCharacter)
{
    // The Smith title ends at its colon and loses its outer blanks, so the hyphen further on plays
    // no part. Where nothing stands before the first forbidden character the name is empty and
    // gets no extension either.
    const struct {
        const char* title;
        const char* name;
    } cases[] = {
        {"  Smith family: 1850-1900 ", "Smith family.tqy"},
        {"Paris/London", "Paris.tqy"},
        {"50% of them", "50.tqy"},
        {"Plain", "Plain.tqy"},
        {":leading", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMyDocument::CleanSaveName(QString::fromLatin1(c.title), QStringLiteral(".tqy")),
            QString::fromLatin1(c.name)) << c.title;
}

TEST(MyDocument, AFailedSaveLeavesTheOldFileByteForByte)
{
    ScopedAppServices services;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Query.tqy"));
    // The explicit length covers 17 characters and three raw bytes. 0xFF cannot occur in UTF-8, so
    // a detour through text would change the file and fail the comparison.
    const QByteArray old("the old contents \x01\x02\xff", 20);
    WriteFile(path, old);
    TextDocument doc;
    // Half of these 51 bytes is 25, more than the 20 in the old file, so a write in place would
    // replace all of it.
    doc.contents = QStringLiteral("new contents that are much longer than the old ones");
    doc.failHalfway = true;
    EXPECT_FALSE(doc.DoSave(path, true));
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("Query.tqy")}))
        << "no temporary file is left behind";
    EXPECT_TRUE(doc.pathName().isEmpty()) << "a failed save does not adopt the name";

    // The same document saves to the same path next, which shows that the failure leaves nothing
    // behind that blocks another try.
    doc.failHalfway = false;
    EXPECT_TRUE(doc.DoSave(path, true));
    EXPECT_EQ(ReadFile(path), doc.contents.toUtf8());
    EXPECT_EQ(doc.pathName(), path);
}

TEST(MyDocument, AnUnwritableFolderIsReportedAndCreatesNothing)
{
    ScopedAppServices services;
    QTemporaryDir dir;
    TextDocument doc;
    doc.contents = QStringLiteral("x");
    // The folder "missing" does not exist below the temporary one, so the file cannot be created
    // there.
    EXPECT_FALSE(doc.DoSave(dir.filePath(QStringLiteral("missing/Query.tqy")), true));
    EXPECT_EQ(services.messages().Messages().size(), 1);
}

TEST(MyDocument, SavingWithoutAPathAsksAndACancelSavesNothing)
{
    ScopedAppServices services;
    QTemporaryDir dir;
    TextDocument doc;
    doc.SetTitle(QStringLiteral("My: report"));
    doc.SetDefaultExtension(QStringLiteral(".trt"));
    int askedTitle = 0;
    QString proposed;
    // Still empty during the first two saves, which is how the prompt reports a cancel.
    QString answer;
    // The prompt is set for the class, not for doc, and captures local variables by reference. It
    // therefore has to be taken back before this test returns.
    CMyDocument::SetFilePrompt([&](int titleId, const QString& name, int) {
        askedTitle = titleId;
        proposed = name;
        return answer;
    });
    EXPECT_FALSE(doc.DoSave(QString(), true));
    EXPECT_EQ(askedTitle, 441);
    EXPECT_EQ(proposed, QStringLiteral("My.trt"));
    // False asks for a copy, which has its own dialog title and proposes the document's path name,
    // here still empty, instead of the title.
    EXPECT_FALSE(doc.DoSave(QString(), false));
    EXPECT_EQ(askedTitle, 686);
    EXPECT_TRUE(proposed.isEmpty()) << "a copy of an untitled document proposes no name";
    answer = dir.filePath(QStringLiteral("Copy.trt"));
    doc.contents = QStringLiteral("copy");
    EXPECT_TRUE(doc.DoSave(QString(), false));
    EXPECT_EQ(ReadFile(answer), QByteArray("copy"));
    EXPECT_TRUE(doc.pathName().isEmpty()) << "a copy leaves the document's own name";
    CMyDocument::SetFilePrompt(nullptr);
}

TEST(MyOleDocument, AnEmptyFileIsAnEmptyDocumentAndADamagedOneIsReported)
{
    ScopedAppServices services;
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("Empty.trt"));
    WriteFile(empty, QByteArray());
    TextDocument doc;
    // Old text in the document shows whether opening the empty file really clears it.
    doc.contents = QStringLiteral("left over");
    EXPECT_TRUE(doc.OnOpenDocument(empty));
    EXPECT_TRUE(doc.contents.isEmpty());
    EXPECT_FALSE(doc.isModified());
    const QString bad = dir.filePath(QStringLiteral("Bad.trt"));
    WriteFile(bad, QByteArray("BAD data"));
    EXPECT_FALSE(doc.OnOpenDocument(bad));
    EXPECT_TRUE(doc.contents.isEmpty());
    EXPECT_FALSE(doc.OnOpenDocument(dir.filePath(QStringLiteral("none.trt"))));
    // One message for the damaged file and one for the absent file; the empty file adds none.
    EXPECT_EQ(services.messages().Messages().size(), 2);
}

TEST(MyPreviewView, NamesTheShownPagesAndTheLastPage)
{
    EXPECT_EQ(CMyPreviewView::PageNumberText(3, 1, 12), QStringLiteral("Page 3 of 12"));
    // Two pages from page 3 give 3-4. From page 12 the second would be 13, past the end, so the
    // text falls back to the singular.
    EXPECT_EQ(CMyPreviewView::PageNumberText(3, 2, 12), QStringLiteral("Pages 3-4 of 12"));
    EXPECT_EQ(CMyPreviewView::PageNumberText(12, 2, 12), QStringLiteral("Page 12 of 12"));
}

} // namespace
