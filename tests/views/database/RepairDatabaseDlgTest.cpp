// The check and compaction tool driven through its buttons: a planted
// structure fault is repaired when the user agrees, a compaction reports the
// space it saved, and the active database is closed for the work and opened
// again when the dialog closes.
#include <gtest/gtest.h>

#include "database/DatabaseRepair.h"
#include "database/TamrixDoc.h"
#include "views/database/RepairDatabaseDlg.h"
#include "foundation/QStringPrinter.h"
#include "foundation/StringLoader.h"
#include "model/FamilySchema.h"
#include "platform/AppServices.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Every test starts with a closed Family.tdb that holds the built-in structure and one person, so
// the dialog and Sql() can each open the file on a connection of their own.
class RepairDatabaseDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown() still runs.
        ASSERT_TRUE(dir.isValid());
        SetOptionsDoc(&options);
        DbDatabase db;
        db.Create(file());
        CFamilySchema::Builtin().CreateIn(db);
        db.Execute(QStringLiteral("INSERT INTO [Tamrix] ([Data Version]) VALUES ('20060601')"));
        db.Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES (1, 'A /B/', 'B')"));
        db.Close();
    }
    void TearDown() override
    {
        // The hooks are static and hold lambdas that capture a test's locals by reference.
        // Clearing them here also covers a test that a fatal assertion ends early; otherwise a
        // later dialog could call into a dead stack frame.
        CRepairDatabaseDlg::SetHooks({});
        SetOptionsDoc(nullptr);
    }
    QString file() const { return dir.filePath(QStringLiteral("Family.tdb")); }
    // Runs one statement on its own short connection, closed again before returning, so that no
    // connection of the test is open while the dialog works on the file. For statements such as
    // DROP or DELETE the result is ignored.
    QVariant Sql(const QString& sql)
    {
        DbDatabase db;
        db.Open(file());
        const QVariant value = db.QueryValue(sql);
        db.Close();
        return value;
    }

    QTemporaryDir dir;
    ScopedAppServices services;
    COptionsDoc options;
};

} // namespace

TEST_F(RepairDatabaseDlgTest, APlantedStructureFaultIsRepairedAndTheCompactionReported)
{
    // The brackets make this one identifier: an index whose own name contains a dot.
    Sql(QStringLiteral("DROP INDEX [Individuals.Name]"));
    CRepairDatabaseDlg dlg;
    dlg.show();
    dlg.SetPath(file());
    // The answer has to be queued before the click, because the question is asked while click() is
    // still running.
    services.messages().Script(IDOK); // agree to the repair
    dlg.button(CRepairDatabaseDlg::kCheckControl)->click();
    ASSERT_EQ(services.messages().Messages().size(), 2);
    EXPECT_TRUE(services.messages().Messages().first().text.startsWith(ResString(41782)));
    EXPECT_EQ(services.messages().Messages().last().heading, ResString(41777));
    // One index is "1 index", in the question and in the report.
    const QString question = services.messages().Messages().first().text;
    // The leading space rules out a count such as 11, and the line break right after the word
    // rules out a plural form.
    EXPECT_TRUE(question.contains(QStringLiteral(" 1 index\r\n"))) << question.toStdString();
    EXPECT_TRUE(services.messages().LastText().endsWith(QStringLiteral(" 1 index"))) << services.messages().LastText().toStdString();
    EXPECT_EQ(Sql(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Individuals.Name'")).toInt(), 1);

    // A second check finds nothing to repair.
    services.messages().Clear();
    dlg.button(CRepairDatabaseDlg::kCheckControl)->click();
    ASSERT_EQ(services.messages().Messages().size(), 1);
    EXPECT_EQ(services.messages().Messages().first().heading, ResString(41779));

    // Space left by deleted rows is given back and reported.
    Sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                       "INSERT INTO [Individuals] ([ID], [Name]) SELECT i, printf('%0500d', i) FROM n"));
    // Removes the 1999 rows with IDs 2 to 2000, whose names of 500 digits come to about 1 MB.
    // SQLite keeps the freed pages in the file, which gives the compaction something to return.
    Sql(QStringLiteral("DELETE FROM [Individuals] WHERE [ID] > 1"));
    // Measured after the deletion and before the click, so that the difference is the work of the
    // compaction alone.
    const qint64 oldSize = QFileInfo(file()).size();
    services.messages().Clear();
    dlg.button(CRepairDatabaseDlg::kCompactControl)->click();
    const qint64 newSize = QFileInfo(file()).size();
    EXPECT_LT(newSize, oldSize);
    ASSERT_EQ(services.messages().Messages().size(), 1);
    EXPECT_EQ(services.messages().Messages().first().heading, ResString(2400));
    // The expected text is built from the sizes measured here, so the dialog must report the same
    // two sizes.
    EXPECT_EQ(services.messages().LastText(), FormatText(ResString(2658), CompactionSavingText(oldSize, newSize)));
    EXPECT_EQ(Sql(QStringLiteral("SELECT [Name] FROM [Individuals]")).toString(), QStringLiteral("A /B/"));
}

TEST_F(RepairDatabaseDlgTest, TheActiveDatabaseIsClosedForTheWorkAndOpenedAgainOnClose)
{
    CTamrixDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(file())) << services.messages().LastText().toStdString();
    AppServices::setActiveDatabase(&doc);
    QStringList calls;
    // The first hook closes the document; the second reopens it and returns whether that worked.
    // Both write to one list, so the order of the calls can be compared as well as their number.
    CRepairDatabaseDlg::SetHooks({[&] {
                                      calls << QStringLiteral("close");
                                      doc.OnCloseDocument();
                                  },
        [&](const QString& path) {
            calls << QStringLiteral("open ") + QFileInfo(path).fileName();
            return doc.OnOpenDocument(path);
        }});
    CRepairDatabaseDlg dlg;
    dlg.show();
    dlg.SetPath(file());
    dlg.setQuiet(true);
    dlg.button(CRepairDatabaseDlg::kCompactControl)->click();
    EXPECT_TRUE(dlg.isDatabaseClosed());
    // The reopening has to wait for the end of the dialog: after the compaction there is just the
    // close.
    EXPECT_EQ(calls, QStringList{QStringLiteral("close")});
    EXPECT_TRUE(services.messages().Messages().isEmpty()) << services.messages().LastText().toStdString();
    dlg.reject();
    EXPECT_FALSE(dlg.isDatabaseClosed());
    EXPECT_EQ(calls, QStringList({QStringLiteral("close"), QStringLiteral("open Family.tdb")}));
    EXPECT_NE(doc.GetDatabase(), nullptr);
    // The document is a local, so the global pointer to it is withdrawn before it closes and goes
    // out of scope.
    AppServices::setActiveDatabase(nullptr);
    doc.OnCloseDocument();
}

TEST_F(RepairDatabaseDlgTest, AnEmptyPathDoesNothingAndBrowsingFillsIt)
{
    CRepairDatabaseDlg dlg;
    dlg.show();
    EXPECT_FALSE(dlg.OnCheck());
    EXPECT_FALSE(dlg.OnCompact());
    EXPECT_TRUE(services.messages().Messages().isEmpty());
    // Stands in for the file dialog: it fills in the path and returns true for a choice made. The
    // former prompt is kept and put back, since the setting is static and outlives this test.
    const auto previous = CRepairDatabaseDlg::SetBrowsePrompt([this](QString& path, const QString&) {
        path = file();
        return true;
    });
    dlg.button(CRepairDatabaseDlg::kBrowseControl)->click();
    CRepairDatabaseDlg::SetBrowsePrompt(previous);
    EXPECT_EQ(dlg.path(), file());
}
