// The database's tool dialogs driven through their widgets: database
// information, properties and the relationship window.
#include <gtest/gtest.h>

#include "database/DatabaseInfo.h"
#include "database/TamrixDoc.h"
#include "views/database/DatabaseInfoDlg.h"
#include "views/database/PropertiesDlg.h"
#include "views/database/RelationshipDlg.h"
#include "foundation/QStringPrinter.h"
#include "model/EventsSet.h"
#include "model/ScriptedIndividualPicker.h"
#include "model/IndividualPicker.h"
#include "foundation/StringLoader.h"
#include "platform/AppServices.h"
#include "platform/ProgramLog.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbFieldExchange.h"
#include "prefs/OptionsDoc.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Covers the whole content, so two equal digests mean that not one byte of the file was changed,
// header included.
QByteArray Sha256(const QString& path)
{
    return QCryptographicHash::hash(ReadFile(path), QCryptographicHash::Sha256).toHex();
}

// Holds the temporary folder, the scripted message service and the options that the dialogs need.
// MakeDatabase() leaves its file closed, so a test can hash it or open it as it likes.
class ToolDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetOptionsDoc(&options);
    }
    void TearDown() override { SetOptionsDoc(nullptr); }

    // A new family database at path with some rows, closed again.
    void MakeDatabase(const QString& path, const QString& extraSql = QString())
    {
        // No test creates none.tdz, so the template path names a missing file and the rows are
        // those inserted below.
        CTamrixDoc doc;
        doc.SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
        // A fatal assertion leaves just this helper, not the calling test, which runs on with the
        // failure recorded.
        ASSERT_TRUE(doc.OnNewDocument(path)) << services.messages().LastText().toStdString();
        DbDatabase* db = doc.GetDatabase();
        // These rows fix the numbers that later tests expect: three persons, and one family with
        // Ole (2) as father and Anna (1) as mother.
        db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Sex]) VALUES "
                                   "(1, 'Anna /Berg/', 'F'), (2, 'Ole /Berg/', 'M'), (3, 'Per /Berg/', 'M')"));
        db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (1, 2, 1)"));
        if (!extraSql.isEmpty())
            db->Execute(extraSql);
        doc.OnCloseDocument();
    }

    QTemporaryDir dir;
    ScopedAppServices services;
    COptionsDoc options;
};

} // namespace

TEST_F(ToolDialogsTest, InformationOnAnotherDatabaseLeavesItByteIdentical)
{
    const QString other = dir.filePath(QStringLiteral("Other.tdb"));
    // An older format stamp: a real open would offer an upgrade and write.
    MakeDatabase(other, QStringLiteral("UPDATE [Tamrix] SET [Data Version] = '20040101'"));
    const QByteArray before = Sha256(other);
    ASSERT_FALSE(before.isEmpty());

    CDatabaseInfoDlg dlg;
    dlg.show();
    dlg.pathEdit()->setText(other);
    dlg.Fill();
    EXPECT_EQ(Sha256(other), before);
    // A write-ahead file beside the database would betray a connection that had prepared to write,
    // even with the database itself unchanged.
    EXPECT_FALSE(QFile::exists(other + QStringLiteral("-wal")));
    EXPECT_TRUE(services.messages().Messages().isEmpty()) << services.messages().LastText().toStdString();

    // The dash is the text that CountText() gives for 0 and for -1.
    struct Shown
    {
        int control;
        const char* text;
    } shown[] = {{1978, "3"}, {1979, "1"}, {1980, "-"}, {1891, "-"}, {1983, "-"}, {1996, "-"}};
    for (const Shown& s : shown)
        EXPECT_EQ(dlg.fieldText(s.control), QString::fromLatin1(s.text)) << s.control;
    // The expected text comes from the same helper as the dialog's, so the next check pins down
    // the unit separately.
    EXPECT_EQ(dlg.fieldText(CDatabaseInfoDlg::kSizeControl), CDatabaseInfo::SizeText(QFileInfo(other).size()));
    EXPECT_TRUE(dlg.fieldText(CDatabaseInfoDlg::kSizeControl).endsWith(QStringLiteral(" Mb")));
    EXPECT_FALSE(dlg.fieldText(CDatabaseInfoDlg::kTimeControl).isEmpty());
    EXPECT_FALSE(dlg.fieldText(CDatabaseInfoDlg::kCollationControl).isEmpty());
    // Every count field shows something.
    for (const CDatabaseInfo::TableField& field : CDatabaseInfo::Tables())
        EXPECT_FALSE(dlg.fieldText(field.control).isEmpty()) << field.table;

    // Browsing to it: the same facts, still untouched.
    dlg.pathEdit()->clear();
    // The path field was emptied first, so whatever it shows afterwards must come from this
    // prompt. The former prompt is put back after the click.
    const auto previous = CDatabaseInfoDlg::SetBrowsePrompt([&other](QString& path, const QString&) {
        path = other;
        return true;
    });
    // Browsing has to fill the fields by itself; there is no call of Fill() here.
    dlg.button(CDatabaseInfoDlg::kBrowseControl)->click();
    CDatabaseInfoDlg::SetBrowsePrompt(previous);
    EXPECT_EQ(dlg.pathEdit()->text(), other);
    EXPECT_EQ(dlg.fieldText(1978), QStringLiteral("3"));
    EXPECT_EQ(Sha256(other), before);
}

TEST_F(ToolDialogsTest, TheStructureReportButtonWritesTheFilesStructureAndLeavesItUntouched)
{
    QTemporaryDir logs;
    // The log folder is a global setting. It points to a temporary folder during this test and is
    // reset at the end, before that folder is deleted.
    SetLogFolder(logs.path());
    const QString other = dir.filePath(QStringLiteral("Other.tdb"));
    MakeDatabase(other, QStringLiteral("UPDATE [Tamrix] SET [Data Version] = '20040101'"));
    const QString family = dir.filePath(QStringLiteral("Family.tdb"));
    // The extra table is a marker: its presence in a report tells which of the two files was read.
    MakeDatabase(family, QStringLiteral("CREATE TABLE [Own Table] ([Own Field] INTEGER)"));
    const QByteArray before = Sha256(other);
    CTamrixDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(family)) << services.messages().LastText().toStdString();
    // Family.tdb stays open and active for the whole test, while Other.tdb is closed. The two
    // cases below thus cover a report on a file opened for the purpose and one on the open
    // database.
    AppServices::setActiveDatabase(&doc);
    const QString log = logs.filePath(QStringLiteral("DataStructure.log"));

    CDatabaseInfoDlg dlg;
    dlg.show();
    ASSERT_TRUE(dlg.button(CDatabaseInfoDlg::kReportControl)->isEnabled());
    struct Case
    {
        QString path;
        bool ownTable; // only the open database has the extra table
    } cases[] = {{other, false}, {family, true}};
    for (const Case& c : cases) {
        // Without this, the report of the previous case could satisfy the checks for this one.
        QFile::remove(log);
        dlg.pathEdit()->setText(c.path);
        dlg.button(CDatabaseInfoDlg::kReportControl)->click();
        const QString text = QString::fromUtf8(ReadFile(log));
        // The line breaks on both sides require the path to stand on a line of its own.
        EXPECT_TRUE(text.contains(QStringLiteral("\r\n") + c.path + QStringLiteral("\r\n"))) << c.path.toStdString();
        // The form feed in the pattern demands a name at the start of a page; the same word
        // elsewhere in the report does not count.
        EXPECT_TRUE(text.contains(QStringLiteral("\fIndividuals"))) << c.path.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("\fOwn Table")), c.ownTable) << c.path.toStdString();
        // The closing text shows that the report was written to its end. Trimming makes trailing
        // line breaks irrelevant.
        EXPECT_TRUE(text.trimmed().endsWith(ResString(2683)));
        EXPECT_EQ(dlg.reportText(), ResString(2534) + QStringLiteral(": ") + log);
    }
    EXPECT_EQ(Sha256(other), before);
    EXPECT_FALSE(QFile::exists(other + QStringLiteral("-wal")));
    EXPECT_TRUE(services.messages().Messages().isEmpty()) << services.messages().LastText().toStdString();

    // A file that is no database: said once, no report.
    const QString junk = dir.filePath(QStringLiteral("Junk.tdb"));
    WriteFile(junk, QByteArray("not a database"));
    QFile::remove(log);
    dlg.pathEdit()->setText(junk);
    dlg.button(CDatabaseInfoDlg::kReportControl)->click();
    EXPECT_FALSE(QFile::exists(log));
    // The last case left a log path in this field, so a failed report has to clear it.
    EXPECT_EQ(dlg.reportText(), QString());
    // The list was empty after both good reports, so this one message belongs to the junk file.
    EXPECT_EQ(services.messages().Messages().size(), 1);

    AppServices::setActiveDatabase(nullptr);
    doc.OnCloseDocument();
    SetLogFolder(QString());
}

TEST_F(ToolDialogsTest, InformationSizeTextsAndFilesThatAreNoDatabases)
{
    // One Mb is 1048576 bytes here, with three decimals: 1572864 / 1048576 is 1.500, and 1000
    // bytes are 0.00095, rounded to 0.001.
    struct Size
    {
        qint64 bytes;
        const char* text;
    } sizes[] = {{1572864, "1.500 Mb"}, {0, "0.000 Mb"}, {1048576, "1.000 Mb"}, {1000, "0.001 Mb"}};
    for (const Size& s : sizes)
        EXPECT_EQ(CDatabaseInfo::SizeText(s.bytes), QString::fromLatin1(s.text)) << s.bytes;
    // Zero and negative counts look the same to the user: both become a dash.
    EXPECT_EQ(CDatabaseInfo::CountText(0), QStringLiteral("-"));
    EXPECT_EQ(CDatabaseInfo::CountText(-1), QStringLiteral("-"));
    EXPECT_EQ(CDatabaseInfo::CountText(12), QStringLiteral("12"));

    const QString family = dir.filePath(QStringLiteral("Family.tdb"));
    MakeDatabase(family);
    const QString junk = dir.filePath(QStringLiteral("junk.tdb"));
    // As many bytes as in the first size case, so the expected text is known although the content
    // is no database.
    WriteFile(junk, QByteArray(1572864, 'x'));
    const QByteArray before = Sha256(junk);

    CDatabaseInfoDlg dlg;
    dlg.show();
    dlg.pathEdit()->setText(family);
    dlg.Fill();
    // Fatal, because the later check that the counts are kept means nothing unless they were
    // filled here.
    ASSERT_EQ(dlg.fieldText(1978), QStringLiteral("3"));
    // Not a family database: the file facts, a message, the counts kept.
    dlg.pathEdit()->setText(junk);
    dlg.Fill();
    EXPECT_EQ(dlg.fieldText(CDatabaseInfoDlg::kSizeControl), QStringLiteral("1.500 Mb"));
    // This is still the count of Family.tdb: a file that cannot be read as a family database
    // replaces the size but not the counts.
    EXPECT_EQ(dlg.fieldText(1978), QStringLiteral("3"));
    EXPECT_EQ(services.messages().Messages().size(), 1);
    EXPECT_EQ(Sha256(junk), before);
}

TEST_F(ToolDialogsTest, InformationOnTheOpenDatabaseUsesItsDocumentUnderAnyPathThatNamesIt)
{
    const QString family = dir.filePath(QStringLiteral("Family.tdb"));
    MakeDatabase(family);
    CTamrixDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(family)) << services.messages().LastText().toStdString();
    AppServices::setActiveDatabase(&doc);
    // Added through the document's own connection after opening, so the count of 1 below shows
    // that the dialog sees the state of the open database.
    doc.GetDatabase()->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Primary]) VALUES (1, 1)"));

    CDatabaseInfoDlg dlg;
    dlg.show(); // the active database is shown at once
    EXPECT_EQ(dlg.pathEdit()->text(), family);
    EXPECT_EQ(dlg.fieldText(1980), QStringLiteral("1"));

    // Through "." and a link: the open document's connection, not a second
    // open (which the lock would refuse).
    ASSERT_TRUE(QFile::link(family, dir.filePath(QStringLiteral("Link.tdb"))));
    // Neither spelling equals the document's path as text. The first needs the "." removed and the
    // second needs the link followed before they are recognised as the same file.
    for (const QString& path : {dir.path() + QStringLiteral("/./Family.tdb"), dir.filePath(QStringLiteral("Link.tdb"))}) {
        // A new object for each path, so that no flag or count is left over from the previous one.
        CDatabaseInfo info;
        ASSERT_TRUE(info.Inspect(path)) << path.toStdString();
        EXPECT_TRUE(info.m_bUsedOpenDocument);
        EXPECT_EQ(info.m_Counts.value(QStringLiteral("Individuals")), 3);
        EXPECT_EQ(info.m_Counts.value(QStringLiteral("Events")), 1);
    }
    EXPECT_TRUE(services.messages().Messages().isEmpty()) << services.messages().LastText().toStdString();
    AppServices::setActiveDatabase(nullptr);
    doc.OnCloseDocument();
}

TEST_F(ToolDialogsTest, PropertiesOfARecordPageAndOfAnOptionsFile)
{
    const QString family = dir.filePath(QStringLiteral("Family.tdb"));
    MakeDatabase(family, QStringLiteral("INSERT INTO [Researchers] ([ID], [Name]) VALUES (4, 'Kari Dahl')"));
    CTamrixDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(family));
    AppServices::setActiveDatabase(&doc);
    DbDatabase* db = doc.GetDatabase();
    // Event 7 has a change date and researcher 4, Kari Dahl, so its date and researcher fields can
    // be filled. Event 8 brings the table to the two entries expected below.
    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Primary], [Researcher], [Change Date]) VALUES "
                               "(7, 1, 4, 45000.5), (8, 2, NULL, NULL)"));

    CPropertiesDlg dlg;
    ASSERT_TRUE(dlg.Open(false, false));
    CEventsSet events(db);
    events.Open();
    // Moves the set to event 7, so that m_ID in the next call is 7.
    ASSERT_TRUE(events.FindByID(7));
    dlg.ShowRecord(&events, events.m_ID);
    EXPECT_EQ(dlg.value(1), QStringLiteral("Events  (2 entries)"));
    EXPECT_EQ(dlg.value(2), QStringLiteral("7"));
    EXPECT_FALSE(dlg.value(3).isEmpty());
    EXPECT_EQ(dlg.value(4), QStringLiteral("Kari Dahl"));
    EXPECT_EQ(dlg.value(5), QStringLiteral("Family.tdb"));
    EXPECT_EQ(dlg.value(6), QFileInfo(family).absolutePath());
    EXPECT_EQ(dlg.label(1), QStringLiteral("TABLE:"));
    EXPECT_EQ(dlg.valueControl(1)->text(), dlg.value(1));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Record properties"));

    // A new record that is not saved yet.
    dlg.ShowRecord(&events, NO_VALUE);
    // The set still stands on event 7, yet its date and researcher must vanish: the ID passed in
    // decides what is shown, not the set's current row.
    EXPECT_EQ(dlg.value(2), QStringLiteral("(new record, not saved yet)"));
    EXPECT_EQ(dlg.value(3), QString());
    EXPECT_EQ(dlg.value(4), QString());
    // No page.
    dlg.ShowRecord(nullptr, NO_VALUE);
    // A null page is a permitted argument and gives a placeholder text.
    EXPECT_EQ(dlg.value(1), QStringLiteral("(no table)"));

    // A saved options file that no longer exists: no date, name and folder.
    const QString gone = dir.filePath(QStringLiteral("charts/Ancestors.tco"));
    // The charts folder is not created either, so the name and the folder can come from the path
    // alone.
    dlg.ShowFile(gone, CPropertiesDlg::kChartOptions);
    EXPECT_EQ(dlg.value(1), QStringLiteral("Chart options"));
    EXPECT_EQ(dlg.value(2), QString());
    EXPECT_EQ(dlg.value(5), QStringLiteral("Ancestors.tco"));
    EXPECT_EQ(dlg.value(6), dir.filePath(QStringLiteral("charts")));
    // The dialog showed records before, and the label of a row that the file view does not use
    // must not remain.
    EXPECT_EQ(dlg.label(3), QString());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("File properties"));
    WriteFile(dir.filePath(QStringLiteral("Report.tro")), "TMRX");
    // This file exists, so value 2 is filled where the missing file left it empty.
    dlg.ShowFile(dir.filePath(QStringLiteral("Report.tro")), CPropertiesDlg::kReportOptions);
    EXPECT_EQ(dlg.value(1), QStringLiteral("Report options"));
    EXPECT_FALSE(dlg.value(2).isEmpty());
    // The set works on the document's connection and is therefore closed before the document.
    events.Close();
    AppServices::setActiveDatabase(nullptr);
    doc.OnCloseDocument();
}

namespace {

// Opens a writable copy of the sample database and shows the relationship window on it, owned by a
// plain widget. The tests type names with Type() and read the outcome with Rows().
class RelationshipDlgTest : public ToolDialogsTest
{
protected:
    void SetUp() override
    {
        // The base part comes first, because it checks the temporary folder that the copy goes
        // into.
        ToolDialogsTest::SetUp();
        // The sample is taken from the build folder, so it must have been put there before these
        // tests run.
        const QString sample = QStringLiteral(TAMRIX_BINARY_DIR "/bin/Sample/Sample.tdb");
        ASSERT_TRUE(QFile::exists(sample)) << sample.toStdString();
        path = dir.filePath(QStringLiteral("Sample.tdb"));
        ASSERT_TRUE(QFile::copy(sample, path));
        // QFile::copy() carries over the permissions of the source, so the copy of a read-only
        // sample would be read-only too.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(doc.OnOpenDocument(path)) << services.messages().LastText().toStdString();
        AppServices::setActiveDatabase(&doc);
        dlg = std::make_unique<CRelationshipDlg>(&doc);
        owner.show();
        // The flags are passed along because setParent() with a parent alone would turn the window
        // into an embedded child. Changing the parent also hides a widget, so Open() comes
        // afterwards.
        dlg->setParent(&owner, dlg->windowFlags());
        ASSERT_TRUE(dlg->Open(true, false));
    }
    void TearDown() override
    {
        // The window was given a pointer to the document, so it goes before the document is
        // closed.
        dlg.reset();
        AppServices::setActiveDatabase(nullptr);
        doc.OnCloseDocument();
        ToolDialogsTest::TearDown();
    }
    void Type(int slot, const QString& name)
    {
        QLineEdit* edit = dlg->personEdit(slot);
        edit->setText(name);
        // setText() does not emit this signal, which is what a user leaving the field or pressing
        // Enter would cause. It is sent by hand so that the dialog looks up the name.
        emit edit->editingFinished();
    }
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < dlg->resultList()->count(); ++i)
            rows << dlg->resultList()->item(i)->text();
        return rows;
    }

    QString path;
    CTamrixDoc doc;
    QWidget owner;
    // Declared after owner and thus destroyed first. It then leaves its parent's list of children,
    // and the parent does not delete it a second time.
    std::unique_ptr<CRelationshipDlg> dlg;
};

} // namespace

TEST_F(RelationshipDlgTest, ShortNamesOfThreePairsOfTheSampleFamily)
{
    // The short name tells what the first person is to the second: William is the brother of Ann,
    // and Jean is the granddaughter of William.
    struct Pair
    {
        const char* first;
        const char* second;
        const char* shortName;
    } pairs[] = {
        {"William Hartwell", "Ann Hartwell", "brother"},
        {"Arthur Hartwell", "Mary Carver", "first cousin"},
        {"Peter Hartwell", "Walter Pike", "second cousin"},
        {"Jean Hartwell", "William Hartwell", "granddaughter"},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.first);
        Type(CRelationshipDlg::kFillFirst, QString::fromLatin1(p.first));
        // From the second pair on, the other slot still holds a person of the previous pair, so a
        // passing result may be listed. Without a second person the list must be empty.
        EXPECT_TRUE(Rows().isEmpty() || dlg->secondPerson() > 0);
        Type(CRelationshipDlg::kFillSecond, QString::fromLatin1(p.second));
        // An ID of 0 stands for an empty slot, so this fails at once if a name was not found.
        ASSERT_GT(dlg->firstPerson(), 0);
        ASSERT_GT(dlg->secondPerson(), 0);
        EXPECT_EQ(Rows(), QStringList{QString::fromLatin1(p.shortName)});
        // The explanation names both people.
        const QString explanation = dlg->explanation()->toPlainText();
        // Compares the given name alone, for example "William" out of "William Hartwell", as the
        // surname is shared by several of the people.
        EXPECT_TRUE(explanation.contains(QString::fromLatin1(p.first).section(u' ', 0, 0))) << explanation.toStdString();
        EXPECT_TRUE(explanation.contains(QString::fromLatin1(p.second).section(u' ', 0, 0))) << explanation.toStdString();
        // The result is selected without a click.
        EXPECT_EQ(dlg->resultList()->currentRow(), 0);
    }
    EXPECT_TRUE(services.messages().Messages().isEmpty()) << services.messages().LastText().toStdString();
}

TEST_F(RelationshipDlgTest, SwapBloodOnlyAndPersonsPickedElsewhere)
{
    // With one person the list stays empty.
    Type(CRelationshipDlg::kFillFirst, QStringLiteral("William Hartwell"));
    EXPECT_TRUE(Rows().isEmpty());
    Type(CRelationshipDlg::kFillSecond, QStringLiteral("Ann Hartwell"));
    ASSERT_EQ(Rows(), QStringList{QStringLiteral("brother")});
    const int william = dlg->firstPerson();
    const int ann = dlg->secondPerson();

    // The button is looked up by its object name, which therefore has to stay "swapButton" in the
    // dialog.
    dlg->findChild<QPushButton*>(QStringLiteral("swapButton"))->click();
    EXPECT_EQ(dlg->firstPerson(), ann);
    EXPECT_EQ(dlg->secondPerson(), william);
    // Three letters are enough to tell the two people apart, and the check does not depend on how
    // the rest of the name is written.
    EXPECT_EQ(dlg->personEdit(CRelationshipDlg::kFillFirst)->text().left(3), QStringLiteral("Ann"));
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("sister")});

    // A wife is no blood relative.
    Type(CRelationshipDlg::kFillFirst, QStringLiteral("Margaret Fenn"));
    // Since the swap William is in the second slot, so Margaret is described as his wife.
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("wife")});
    // Ticking the box recomputes at once. The list then holds one row that says nothing was found,
    // and the explanation is empty.
    dlg->bloodOnlyBox()->setChecked(true);
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("No blood relationship found.")});
    EXPECT_EQ(dlg->explanation()->toPlainText(), QString());
    dlg->bloodOnlyBox()->setChecked(false);

    // A pick from another window fills the slot of the radio buttons; the
    // same person again changes nothing.
    dlg->fillButton(CRelationshipDlg::kFillSecond)->setChecked(true);
    // Ann replaces William in the second slot while Margaret, his wife, stays in the first, which
    // makes her Ann's sister-in-law.
    dlg->SetPersonById(ann);
    EXPECT_EQ(dlg->secondPerson(), ann);
    EXPECT_EQ(dlg->firstPerson() > 0, true);
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("sister-in-law")});
    // Emptied by hand as a marker: a new computation would fill the list again, so it staying
    // empty shows that the repeated ID was ignored.
    dlg->resultList()->clear();
    dlg->SetPersonById(ann);
    EXPECT_TRUE(Rows().isEmpty()); // nothing was recomputed

    // A typed name nobody has empties the field and the result.
    Type(CRelationshipDlg::kFillFirst, QStringLiteral("Zebedee Nobody"));
    // The lookup fails without a message box of its own being expected here; the slot goes back to
    // 0 and the typed text is removed.
    EXPECT_EQ(dlg->firstPerson(), 0);
    EXPECT_EQ(dlg->personEdit(CRelationshipDlg::kFillFirst)->text(), QString());
    EXPECT_TRUE(Rows().isEmpty());
}

TEST_F(RelationshipDlgTest, AnAmbiguousNameAsksThePickerAndTheWindowEmptiesWhenClosed)
{
    // Two Thomas Hartwells: the picker chooses; its answer is the younger.
    const int younger = doc.GetDatabase()
                            ->QueryValue(QStringLiteral("SELECT max([Ind ID]) FROM [Individual Names] "
                                                        "WHERE [Name] LIKE 'Thomas %'"))
                            .toInt();
    // Answers every request with the same ID, the highest one among the people whose name begins
    // with Thomas.
    auto picker = std::make_unique<CScriptedIndividualPicker>([younger](const IndividualPickRequest&) { return younger; });
    // Ownership moves away in the next statement. The plain pointer is kept to read the call count
    // and to change the answer while the picker is installed.
    CScriptedIndividualPicker* scripted = picker.get();
    auto previous = InstallIndividualPicker(std::move(picker));
    Type(CRelationshipDlg::kFillFirst, QStringLiteral("Thomas Hartwell"));
    Type(CRelationshipDlg::kFillSecond, QStringLiteral("Peter Hartwell"));
    // A lower bound only, as the number of times the picker is asked is not part of what is
    // tested.
    EXPECT_GE(scripted->m_Calls, 1);
    EXPECT_EQ(dlg->firstPerson(), younger);
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("brother")});

    // The pick button asks the picker too.
    scripted->m_Answer = [](const IndividualPickRequest&) { return 1; };
    // The answer was exchanged in the installed picker, so this click must put person 1 into the
    // second slot in place of Peter.
    dlg->findChild<QToolButton*>(QStringLiteral("secondPickButton"))->click();
    EXPECT_EQ(dlg->secondPerson(), 1);
    // Puts the former picker back, after which the plain pointer must not be used any more.
    InstallIndividualPicker(std::move(previous));

    // Closing the tool empties the window but does not destroy the dialog object, so its fields
    // can still be read below.
    EXPECT_TRUE(dlg->CloseTool());
    EXPECT_EQ(dlg->firstPerson(), 0);
    EXPECT_EQ(dlg->personEdit(CRelationshipDlg::kFillFirst)->text(), QString());
    EXPECT_TRUE(Rows().isEmpty());
}
