// The README's route for other SQLite tools, run as written there: a family
// database dumped and reloaded with the sqlite3 command-line tool opens in
// the program with every row.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "database/TamrixDoc.h"
#include "platform/db/DbDatabase.h"
#include "support/DocumentFileFixture.h"

namespace {

// Builds a family database of this many people, runs the sqlite3 sessions parsed from the README
// on it, and opens the result in the program. ReadmeReloadRoute supplies the file names as well as
// the scripts, so the first session's file is the one the test creates and the last session's file
// is the one it opens. Thirty people over six surnames give five of each, so the sorted list also
// depends on the ID as tie-breaker.
constexpr int kPeople = 30;

// One run of the tool: the file it is started on and what is typed at its
// prompt.
struct ToolSession
{
    QString file;
    QString script;
};

// The README's code block that reloads a dump, taken apart into sessions.
QList<ToolSession> ReadmeReloadRoute()
{
    QFile readme(QStringLiteral(TAMRIX_SOURCE_DIR "/README.md"));
    // An unreadable README gives an empty route, which the test's check for two sessions turns
    // into a failure.
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    QList<ToolSession> sessions;
    QList<ToolSession> block;
    // The README's own name for the extension, without the file's suffix as
    // SQLite's .load accepts it.
    QString extension = QStringLiteral(TAMRIX_COLLATION_EXTENSION);
    if (extension.endsWith(QLatin1String(".so")))
        extension.chop(3);
    for (const QString& line : QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("    "))) {
            // A line without the four-space indent, a blank one included, ends a block. The first
            // block holding a .read command is kept and later ones are ignored.
            if (!block.isEmpty() && sessions.isEmpty()) {
                bool reloads = false;
                for (const ToolSession& s : block)
                    reloads = reloads || s.script.contains(QLatin1String(".read "));
                if (reloads)
                    sessions = block;
            }
            block.clear();
            continue;
        }
        // Both prompts, "sqlite3 " and "sqlite> ", are eight characters long, hence mid(8) below.
        // The first opens a session on the named file, the second adds a line to the latest
        // session's script.
        const QString text = line.mid(4);
        if (text.startsWith(QLatin1String("sqlite3 ")))
            block.append({text.mid(8).trimmed(), QString()});
        else if (text.startsWith(QLatin1String("sqlite> ")) && !block.isEmpty())
            block.last().script += QString(text.mid(8)).replace(
                                       QStringLiteral("/path/to/build/bin/tamrix_collation"), extension)
                + QLatin1Char('\n');
    }
    return sessions;
}

class DumpReloadTest : public DocumentFileTest
{
protected:
    QString RunTool(const ToolSession& session)
    {
        QProcess tool;
        // Error output is merged into the normal output, so a failing command shows up in the
        // returned text, which the test expects to be empty.
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.setWorkingDirectory(dir.path());
        tool.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), session.file});
        if (!tool.waitForStarted())
            return QStringLiteral("<not started>");
        tool.write(session.script.toUtf8());
        // Closing the input gives the tool its end of file; without it the tool would go on
        // waiting for commands.
        tool.closeWriteChannel();
        tool.waitForFinished(60000);
        return QString::fromUtf8(tool.readAll());
    }
};

} // namespace

TEST_F(DumpReloadTest, TheReadmeRouteEndsWithAFileTheProgramOpens)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        GTEST_SKIP() << "the sqlite3 command-line tool is not installed";
    const QList<ToolSession> sessions = ReadmeReloadRoute();
    ASSERT_EQ(sessions.size(), 2);
    const QString original = path(sessions.first().file);
    const QString reloaded = path(sessions.last().file);
    QString names;
    {
        // The inner scope destroys this document before the tool starts on the same file.
        CTamrixDoc doc;
        ASSERT_TRUE(doc.OnNewDocument(original)) << allMessages().toStdString();
        DbDatabase* db = doc.GetDatabase();
        const QStringList surnames = {QStringLiteral("Zeller"), QStringLiteral("müller"), QStringLiteral("Adams"),
            QStringLiteral("Æsop"), QStringLiteral("Muller"), QStringLiteral("Strauß")};
        // The surname index is id % 6: person 1 gets müller, person 6 Zeller. Accents and
        // ligatures make the order depend on the program's own collation.
        for (int id = 1; id <= kPeople; ++id)
            db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES (?, ?, ?)"),
                {id, QStringLiteral("Person %1").arg(id), surnames.at(id % surnames.size())});
        names = db->QueryValue(QStringLiteral("SELECT group_concat([Surname], ',') FROM "
                                              "(SELECT [Surname] FROM [Individuals] ORDER BY [Surname], [ID])"))
                    .toString();
    }
    for (const ToolSession& session : sessions)
        EXPECT_EQ(RunTool(session), QString()) << session.script.toStdString();
    ASSERT_TRUE(QFile::exists(reloaded));

    messages().Clear();
    CTamrixDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(reloaded)) << allMessages().toStdString();
    EXPECT_TRUE(messages().Messages().isEmpty()) << allMessages().toStdString();
    DbDatabase* db = doc.GetDatabase();
    EXPECT_EQ(db->GetApplicationId(), kFamilyApplicationId);
    EXPECT_TRUE(db->TextIndexesInOrder());
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), kPeople);
    // The same query as before the dump, so a changed collation order shows as well as a lost row.
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT group_concat([Surname], ',') FROM "
                                            "(SELECT [Surname] FROM [Individuals] ORDER BY [Surname], [ID])"))
                  .toString(),
        names);
    EXPECT_EQ(db->QueryValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}
