// Transfers between two family databases: an export of a person selection
// into a new database, imports of another database (twice, with merging),
// the round trip of the two, and imports that are cancelled or fail
// half-way.
#include "database/OpenDocumentFixture.h"

#include "../support/KeptDump.h"
#include "../support/ReferenceSweep.h"
#include "../support/WriteFaults.h"

#include "database/DatabaseTransfer.h"
#include "database/ExportOptionsDoc.h"
#include "database/ImportOptionsDoc.h"
#include "database/LineageStruct.h"
#include "database/TransferTable.h"
#include "eventtags/FootnoteSection.h"
#include "model/EventsSet.h"
#include "model/NotesSet.h"
#include "platform/AppServices.h"
#include "platform/ProgressWnd.h"
#include "foundation/StringLoader.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Rows = QList<QVariantList>;

// Declared ahead because the fixture's importIntoSeededA calls it; the definition stands further
// down, beside the import tests.
void seedImportTarget(DbDatabase& a);

// Every index of every table, with its fields and properties, sorted: equal
// exactly when the file has the same indexes.
QStringList AllIndexes(DbDatabase& database)
{
    QStringList lines;
    // The names come from the file itself and not from the built-in definition, so a table that a
    // transfer created and left behind would be listed with its indexes. SQLite's own tables are
    // kept out by their name.
    for (const QVariantList& table :
        database.Query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"))) {
        const QString name = table.first().toString();
        for (const DbIndexInfo& index : database.GetIndexes(name))
            lines << QStringLiteral("%1.%2 (%3) %4%5%6")
                         .arg(name, index.name, index.fields.join(QLatin1Char(',')))
                         .arg(index.primary)
                         .arg(index.unique)
                         .arg(index.ignoreNulls);
    }
    // Indexes taken off and made again may come back in another order, so the lines are sorted
    // before they are compared.
    lines.sort();
    return lines;
}

// The name words of a file ("person:word"), and those a fill from its rows
// gives (the file is left as it was).
QStringList NameWords(DbDatabase& database)
{
    // The order is set in the SQL, by person and then by word, so two lists can be compared
    // directly and the joined texts in the tests can be written out by hand.
    QStringList words;
    for (const QVariantList& row : database.Query(QStringLiteral(
             "SELECT [Ind ID] || ':' || [Word] FROM [Individual Name Words] ORDER BY [Ind ID], [Word]")))
        words << row.first().toString();
    return words;
}

QStringList NameWordsFilledFromRows(DbDatabase& database)
{
    // Emptying and refilling the table inside a transaction gives the words that the present rows
    // call for. They have to be read before the rollback, which then brings the stored words back.
    database.BeginTrans();
    database.Execute(QStringLiteral("DELETE FROM [Individual Name Words]"));
    database.Execute(CFamilySchema::NameWordsFillSql());
    const QStringList words = NameWords(database);
    database.Rollback();
    return words;
}

// The database of the base fixture plays the source and the document in other plays the target. A
// test fills the source with buildFamily, opens a target with openOther, runs an export or import
// on the target's Transfer() and then reads the result through odb().
class DatabaseTransferTest : public OpenDocumentTest
{
protected:
    void TearDown() override
    {
        // The cancel counter is kept outside the fixture, so a test that ended early at a failed
        // ASSERT could otherwise cancel the transfer of the next one. The second document is
        // disconnected before the base class takes its own apart.
        AppServices::cancelAfterPumps(-1);
        if (other)
            other->disconnect();
        OpenDocumentTest::TearDown();
    }

    void exec(const QString& sql) { db->Execute(sql); }

    // A second database beside the fixture's, opened by a document of its own.
    CTamrixDoc& openOther(const QString& name)
    {
        // The path is kept for the tests that look at the file itself, such as those expecting it
        // to be deleted. The name may also hold a folder, which then has to exist already.
        otherPath = dir.filePath(name);
        auto database = std::make_unique<DbDatabase>();
        database->Create(otherPath);
        CFamilySchema::Builtin().CreateIn(*database);
        // Assigning here destroys the document opened before. A reference returned by an earlier
        // call is therefore good only until the next call or until other is reset.
        other = std::make_unique<CTamrixDoc>();
        other->SetDatabase(std::move(database));
        other->SetPathName(otherPath);
        // An ASSERT cannot be used in a function that returns a value, so a failure to open is
        // recorded and the function goes on.
        EXPECT_TRUE(other->OpenRecordsets());
        other->GetDatabase()->Execute(QStringLiteral("INSERT INTO [Tamrix] ([Data Version]) VALUES ('20060601')"));
        return *other;
    }
    // Usable only while the second document has a database. An export that fails or is cancelled
    // leaves GetDatabase() null, so the tests of those cases look at the document and not through
    // this.
    DbDatabase& odb() { return *other->GetDatabase(); }
    int idIn(DbDatabase& database, const QString& sql) { return database.QueryValue(sql).toInt(); }
    // Imports the fixture's database into a database A seeded as below.
    void importIntoSeededA()
    {
        // A failed ASSERT ends only this helper and not the test that called it; callers that go
        // on with the result ask HasFatalFailure() or simply run into the next check. The last
        // argument false makes the import a non-silent one.
        CTamrixDoc& a = openOther(QStringLiteral("A.tdb"));
        seedImportTarget(odb());
        CImportOptionsDoc options;
        ASSERT_TRUE(a.Transfer().ImportFromDatabase(&options, doc.get(), false)) << allMessages().toStdString();
    }
    Rows rows(DbDatabase& database, const QString& sql) { return database.Query(sql); }
    qlonglong countIn(DbDatabase& database, const QString& table)
    {
        return database.QueryValue(QStringLiteral("SELECT count(*) FROM [%1]").arg(table)).toLongLong();
    }

    // John 7 and Mary 12 are the parents of Child 40 (family 1); Mary also
    // has a family 2 with an unknown father -4; Stranger 50 heads family 3,
    // to which Child 40 is also linked, and is named by rows of every kind.
    void buildFamily()
    {
        // The ids are scattered on purpose (7, 12, 40, 50), so numbers that were carried over
        // unchanged can be told from those given afresh, which run from 1 in an empty target.
        exec(QStringLiteral("UPDATE [Tamrix] SET [Copyright] = 'Copyright Smith', [Description] = 'The Smiths'"));
        exec(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name], [Ind ID]) VALUES (3, 'Me', 7)"));
        exec(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex], [Researcher]) VALUES "
                            "(7, 'John /Smith/', 'Smith', 'M', 3), (12, 'Mary /Jones/', 'Jones', 'F', 0), "
                            "(40, 'Child /Smith/', 'Smith', 'M', 0), (50, 'Stranger /Brown/', 'Brown', 'M', 0)"));
        // Mary has two names: her principal one and, as name 5, 'Mary /Smith/' with sequence 2.
        // The tests about the order of names and about notes attached to a name use this pair.
        exec(QStringLiteral("INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Type], [Name], [Surname], [Principal]) VALUES "
                            "(1, 7, 1, 0, 'John /Smith/', 'Smith', 1), (2, 12, 1, 0, 'Mary /Jones/', 'Jones', 1), "
                            "(3, 40, 1, 0, 'Child /Smith/', 'Smith', 1), (4, 50, 1, 0, 'Stranger /Brown/', 'Brown', 1), "
                            "(5, 12, 2, 0, 'Mary /Smith/', 'Smith', 0)"));
        // Negative numbers stand for parents nobody knows. The same -4 is the father here in
        // family 2 and the principal of marriage 3 below, so a transfer has to map both to one new
        // number.
        exec(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother], [Flags]) VALUES (1, 7, 12, 0), (2, -4, 12, 0), (3, 50, 0, 0)"));
        exec(QStringLiteral("INSERT INTO [Spouse to Family Links] ([ID], [Spouse Ref], [Family Ref]) VALUES "
                            "(1, 7, 1), (2, 12, 1), (3, 12, 2), (4, 50, 3)"));
        exec(QStringLiteral("INSERT INTO [Child to Family Links] ([ID], [Child Ref], [Family Ref], [Flags]) VALUES "
                            "(1, 40, 1, 256), (2, 40, 3, 256)"));
        exec(QStringLiteral("INSERT INTO [Event Tags] ([ID], [Tag], [Language], [Name], [Sentence], [Flags]) VALUES "
                            "(1, 'BIRT', 1033, 'Birth', '[P] was born', 128), (2, 'MARR', 1033, 'Marriage', '[P] married', 0), "
                            "(3, 'OCCU', 1033, 'Occupation', NULL, 0)"));
        exec(QStringLiteral("INSERT INTO [Places] ([ID], [Level]) VALUES (1, 1), (2, 2), (3, 2)"));
        exec(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Name]) VALUES "
                            "(1, 1, 1, 0, 'USA'), (2, 2, 2, 1, 'Springfield'), (3, 3, 2, 1, 'Shelbyville')"));
        // A birth names the parents in [Primary] and [Spouse] and the child in [Other]. Event 4
        // belongs to Stranger alone and stays behind without him, while event 5 is John's and
        // merely mentions Stranger, so it goes and loses that reference.
        exec(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other], [Place], [Sort Date], [Date]) VALUES "
                            "(1, 'BIRT', 7, 12, 40, 2, 18300101, '1830'), (2, 'MARR', 7, 12, 0, 2, 18200101, '1820'), "
                            "(3, 'MARR', -4, 12, 0, 0, 0, NULL), (4, 'OCCU', 50, 0, 0, 3, 0, NULL), "
                            "(5, 'OCCU', 7, 0, 50, 0, 0, NULL)"));
        exec(QStringLiteral("INSERT INTO [Witnesses] ([ID], [Event ID], [Sequence], [Ind ID]) VALUES (1, 1, 1, 12), (2, 1, 2, 50)"));
        exec(QStringLiteral("INSERT INTO [Sources] ([ID], [Name], [Source Ref]) VALUES (1, 'Census', 0), (2, 'Unused', 0), (3, 'Archive', 0)"));
        // Census gets Archive as its parent only after all three are in. Its parent has the higher
        // id, so a copier cannot rely on parents being stored before the sources that name them.
        exec(QStringLiteral("UPDATE [Sources] SET [Source Ref] = 3 WHERE [ID] = 1"));
        // Citation 1 belongs to John's birth event and cites Census. Citation 2 belongs to
        // Stranger, so the source Unused counts as cited only when he is part of the selection.
        exec(QStringLiteral("INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], [Sequence], [Ind Ref], [Source Ref]) VALUES "
                            "(1, 16, 1, 1, 7, 1), (2, 0, 50, 1, 50, 2)"));
        exec(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Name], [File Name]) VALUES (1, 'Portrait', 'john.jpg'), (2, NULL, 'barn.jpg')"));
        exec(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) VALUES ('I', 7, 1), ('I', 50, 2)"));
        // Note 3 hangs on a spouse link. It is expected neither in the exported branch nor among
        // the imported notes, which is why an import of the five notes made here adds four.
        exec(QStringLiteral("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) VALUES "
                            "(1, 'I', 7, 'G', 'A farmer'), (2, 'I', 50, 'G', 'Not ours'), (3, 'Y', 1, 'G', 'On a spouse link')"));
        exec(QStringLiteral("INSERT INTO [Flag Names] ([ID], [Flag ID], [Tag], [Language], [Name]) VALUES (1, 4, 'REVIEW', 1033, 'Needs review')"));
        exec(QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (7, 4), (50, 4)"));
        // The contact lies in Springfield, and three links share it: John's, the birth's and
        // Stranger's. An export without him must bring the contact once with the first two links.
        exec(QStringLiteral("INSERT INTO [Contacts] ([ID], [Name], [Place]) VALUES (1, 'Home farm', 2)"));
        exec(QStringLiteral("INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref], [Sequence], [Preferred]) VALUES "
                            "('I', 7, 1, 1, 1), ('E', 1, 1, 1, 0), ('I', 50, 1, 1, 1)"));
        exec(QStringLiteral("INSERT INTO [Research] ([ID], [Name], [Type], [Main ID], [Sub ID]) VALUES "
                            "(1, 'Find his parents', 0, 7, 0), (2, 'Who is he', 0, 50, 0)"));
        exec(QStringLiteral("INSERT INTO [Correspondence] ([ID], [SR], [Type], [Correspondent Type], [Correspondent], [Name]) VALUES "
                            "(1, 'S', 0, 0, 7, 'Letter to the parish')"));
        exec(QStringLiteral("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) VALUES "
                            "(4, 'H', 1, 'R', 'Asked the parish'), (5, 'K', 1, 'G', 'The reply came')"));
        // The list has John and Stranger as members, so an export without Stranger keeps the list
        // and drops one entry.
        exec(QStringLiteral("INSERT INTO [Lists] ([ID], [Name]) VALUES (1, 'Ours')"));
        exec(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES (1, 'I', 7, 0), (1, 'I', 50, 0)"));
    }

    CExportOptionsDoc exportOf(QList<int> members)
    {
        CExportOptionsDoc options;
        // With both modes set to the start people only, neither ancestors nor descendants are
        // added and the selection is exactly the list passed in. The remaining options keep the
        // defaults of the class, except that uncited sources are left out.
        options.m_Lineage.m_Members = members;
        options.m_Lineage.m_AncestorMode = CLineageStruct::kModeStartOnly;
        options.m_Lineage.m_DescendantMode = CLineageStruct::kModeStartOnly;
        options.m_bOnlyCitedSources = true;
        return options;
    }

    // The content of the people core by names, not ids.
    QStringList content(DbDatabase& database)
    {
        QStringList lines;
        // Each row becomes a line that starts with its kind, so rows of different queries cannot
        // be mistaken for each other. A null value and an empty text both come out empty.
        const auto add = [&](const QString& what, const QString& sql) {
            for (const QVariantList& row : database.Query(sql)) {
                QStringList values;
                for (const QVariant& value : row)
                    values.append(value.toString());
                lines.append(what + QLatin1Char('|') + values.join(QLatin1Char('|')));
            }
        };
        add(QStringLiteral("person"), QStringLiteral("SELECT [Name], [Surname], [Sex] FROM [Individuals]"));
        // Ids are replaced by names through joins, since the same family has other numbers in the
        // other database. Inner joins are used where a row makes no sense without its owner; left
        // joins keep the row and show an empty name.
        add(QStringLiteral("name"), QStringLiteral("SELECT i.[Name], n.[Name], n.[Principal] FROM [Individual Names] n JOIN [Individuals] i ON i.[ID] = n.[Ind ID]"));
        add(QStringLiteral("event"), QStringLiteral(
            "SELECT e.[Tag], e.[Date], p.[Name], s.[Name], o.[Name], pn.[Name] FROM [Events] e "
            "LEFT JOIN [Individuals] p ON p.[ID] = e.[Primary] LEFT JOIN [Individuals] s ON s.[ID] = e.[Spouse] "
            "LEFT JOIN [Individuals] o ON o.[ID] = e.[Other] LEFT JOIN [Place Names] pn ON pn.[ID] = e.[Place]"));
        add(QStringLiteral("family"), QStringLiteral(
            "SELECT f.[Father] < 0, h.[Name], w.[Name] FROM [Families] f LEFT JOIN [Individuals] h ON h.[ID] = f.[Father] "
            "LEFT JOIN [Individuals] w ON w.[ID] = f.[Mother]"));
        add(QStringLiteral("child"), QStringLiteral(
            "SELECT c.[Name], h.[Name], w.[Name] FROM [Child to Family Links] l JOIN [Individuals] c ON c.[ID] = l.[Child Ref] "
            "JOIN [Families] f ON f.[ID] = l.[Family Ref] LEFT JOIN [Individuals] h ON h.[ID] = f.[Father] "
            "LEFT JOIN [Individuals] w ON w.[ID] = f.[Mother]"));
        add(QStringLiteral("place"), QStringLiteral(
            "SELECT n.[Name], n.[Level], p.[Name] FROM [Place Names] n LEFT JOIN [Place Names] p ON p.[ID] = n.[Parent ID]"));
        add(QStringLiteral("source"), QStringLiteral(
            "SELECT s.[Name], p.[Name] FROM [Sources] s LEFT JOIN [Sources] p ON p.[ID] = s.[Source Ref]"));
        // The event columns are filled only for data item codes 16 to 30. The range stands in the
        // ON condition, so a citation of another kind still gives its line, with those columns
        // empty.
        add(QStringLiteral("citation"), QStringLiteral(
            "SELECT c.[Data Item Code], s.[Name], e.[Tag], e.[Date] FROM [Citations] c JOIN [Sources] s ON s.[ID] = c.[Source Ref] "
            "LEFT JOIN [Events] e ON e.[ID] = c.[Data Item Ref] AND c.[Data Item Code] BETWEEN 16 AND 30"));
        lines.sort();
        return lines;
    }

    std::unique_ptr<CTamrixDoc> other;
    QString otherPath;
};

TEST_F(DatabaseTransferTest, ExportNumbersTheSelectionAfreshInIdOrder)
{
    buildFamily();
    CTamrixDoc& target = openOther(QStringLiteral("Branch.tdb"));
    // The members are handed over out of order. The result is numbered by source id all the same:
    // 7 becomes 1, 12 becomes 2 and 40 becomes 3.
    CExportOptionsDoc options = exportOf({12, 40, 7});
    ASSERT_TRUE(target.Transfer().ExportToDatabase(&options, doc.get())) << allMessages().toStdString();

    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [ID], [Name] FROM [Individuals] ORDER BY [ID]")),
        (Rows {{1, QStringLiteral("John /Smith/")}, {2, QStringLiteral("Mary /Jones/")}, {3, QStringLiteral("Child /Smith/")}}));
    const CDatabaseTransfer& transfer = target.Transfer();
    // The maps lead from the source id to the target id and can still be read after the transfer.
    // A person who was not selected has no entry at all, instead of one with the value 0.
    EXPECT_EQ(transfer.m_IndividualMap.value(7), 1);
    EXPECT_EQ(transfer.m_IndividualMap.value(12), 2);
    EXPECT_EQ(transfer.m_IndividualMap.value(40), 3);
    EXPECT_FALSE(transfer.m_IndividualMap.contains(50));
    // The running mark belongs to the class and not to one transfer, so it has to be cleared again
    // when a run ends.
    EXPECT_FALSE(CDatabaseTransfer::IsTransferRunning());
}

TEST_F(DatabaseTransferTest, ExportedBranchHoldsTheSelectionWithWhatBelongsToItAndNothingDangling)
{
    buildFamily();
    CTamrixDoc& target = openOther(QStringLiteral("Branch.tdb"));
    CExportOptionsDoc options = exportOf({12, 40, 7});
    ASSERT_TRUE(target.Transfer().ExportToDatabase(&options, doc.get())) << allMessages().toStdString();

    EXPECT_TRUE(NoDanglingReferences(odb()));
    const QStringList got = content(odb());
    // Written in the sorted order that content() gives. In event lines the fields after the tag
    // are date, principal, spouse, other and place; the undated marriage of the unknown father
    // therefore shows two empty fields before Mary.
    const QStringList expected = {
        QStringLiteral("child|Child /Smith/|John /Smith/|Mary /Jones/"),
        QStringLiteral("citation|16|Census|BIRT|1830"),
        QStringLiteral("event|BIRT|1830|John /Smith/|Mary /Jones/|Child /Smith/|Springfield"),
        QStringLiteral("event|MARR|1820|John /Smith/|Mary /Jones/||Springfield"),
        QStringLiteral("event|MARR|||Mary /Jones/||"),
        QStringLiteral("event|OCCU||John /Smith/|||"),
        QStringLiteral("family|0|John /Smith/|Mary /Jones/"),
        QStringLiteral("family|1||Mary /Jones/"),
        QStringLiteral("name|Child /Smith/|Child /Smith/|1"),
        QStringLiteral("name|John /Smith/|John /Smith/|1"),
        QStringLiteral("name|Mary /Jones/|Mary /Jones/|1"),
        QStringLiteral("name|Mary /Jones/|Mary /Smith/|0"),
        QStringLiteral("person|Child /Smith/|Smith|M"),
        QStringLiteral("person|John /Smith/|Smith|M"),
        QStringLiteral("person|Mary /Jones/|Jones|F"),
        // Every place comes along, each under its parent.
        QStringLiteral("place|Shelbyville|2|USA"),
        QStringLiteral("place|Springfield|2|USA"),
        QStringLiteral("place|USA|1|"),
        // The cited source and its parent; the uncited one stays behind.
        QStringLiteral("source|Archive|"),
        QStringLiteral("source|Census|Archive"),
    };
    EXPECT_EQ(got.join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));
    // Mary's unknown husband -4 is one new unknown father, in the family
    // and in the marriage alike.
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Father] FROM [Families] WHERE [Father] < 0")), (Rows {{-2}}));
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Primary] FROM [Events] WHERE [Primary] < 0")), (Rows {{-2}}));
    // The link of Child to the stranger's family stays behind with it.
    EXPECT_EQ(countIn(odb(), QStringLiteral("Child to Family Links")), 1);
    // Of the two witnesses of the birth, Mary stays under her new number 2 and Stranger's row is
    // left out with him.
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Ind ID] FROM [Witnesses]")), (Rows {{2}}));
    // John's note now refers to person 1. The notes on the research and correspondence rows came
    // along with those rows, and Stranger's did not.
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Ref Type], [Ref], [Note] FROM [Notes] ORDER BY [Ref Type]")),
        (Rows {{QStringLiteral("H"), 1, QStringLiteral("Asked the parish")}, {QStringLiteral("I"), 1, QStringLiteral("A farmer")},
            {QStringLiteral("K"), 1, QStringLiteral("The reply came")}}));
    // The place of the contact has to name Springfield under its new number. The expected ids are
    // looked up in the target, because only the link between the rows is fixed here and not the
    // numbers.
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT l.[Ref Type], l.[Ref], c.[Name], c.[Place] FROM [Contact Links] l "
                                         "JOIN [Contacts] c ON c.[ID] = l.[Contact Ref] ORDER BY l.[Ref Type]")),
        (Rows {{QStringLiteral("E"), odb().QueryValue(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'BIRT'")),
                   QStringLiteral("Home farm"), odb().QueryValue(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Name] = 'Springfield'"))},
            {QStringLiteral("I"), 1, QStringLiteral("Home farm"), odb().QueryValue(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Name] = 'Springfield'"))}}));
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Name], [Main ID] FROM [Research]")), (Rows {{QStringLiteral("Find his parents"), 1}}));
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Correspondent] FROM [Correspondence]")), (Rows {{1}}));
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Ref Type], [Ref], m.[Name] FROM [Multimedia Link] l JOIN [Multimedia] m ON m.[ID] = l.[Multimedia Ref]")),
        (Rows {{QStringLiteral("I"), 1, QStringLiteral("Portrait")}}));
    // Flag number 4 of the source became 1 in the empty target, and the assignment follows it.
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Ind ID], [Flag ID] FROM [Individual Flags]")), (Rows {{1, 1}}));
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Ref] FROM [List Links]")), (Rows {{1}}));
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Name], [Ind ID] FROM [Researchers]")), (Rows {{QStringLiteral("Me"), 1}}));
    // The settings row says where the copy came from.
    const Rows settings = rows(odb(), QStringLiteral("SELECT [Copyright], [Description] FROM [Tamrix]"));
    ASSERT_EQ(settings.size(), 1);
    EXPECT_EQ(settings[0][0].toString(), QStringLiteral("Copyright Smith"));
    EXPECT_TRUE(settings[0][1].toString().startsWith(QStringLiteral("BRANCH.TDB: "))) << settings[0][1].toString().toStdString();
    EXPECT_TRUE(settings[0][1].toString().endsWith(QStringLiteral("\r\n\r\nThe Smiths")));
}

// The open database A that an import merges into: a family with an
// unknown father -6, BIRT without a sentence, the flag REVIEW under another
// number and without a definition, the place USA and the portrait.
void seedImportTarget(DbDatabase& a)
{
    // Person 7 has the same number as John in the source, so an import that did not renumber would
    // run into her. Person 100 sets the last id, which makes 101 the first new number.
    a.Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex]) VALUES (7, 'Ann /Other/', 'Other', 'F'), (100, 'Bob /Other/', 'Other', 'M')"));
    a.Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (1, -6, 7)"));
    a.Execute(QStringLiteral("INSERT INTO [Event Tags] ([ID], [Tag], [Language], [Name], [Sentence], [Flags]) VALUES (1, 'BIRT', 1033, 'Born', NULL, 0)"));
    a.Execute(QStringLiteral("INSERT INTO [Flag Names] ([ID], [Flag ID], [Tag], [Language], [Name]) VALUES (1, 9, 'REVIEW', 1033, 'Needs review')"));
    a.Execute(QStringLiteral("UPDATE [Flag Names] SET [Definition] = NULL"));
    a.Execute(QStringLiteral("INSERT INTO [Places] ([ID], [Level]) VALUES (1, 1)"));
    // The place and the portrait are spelled in another case than in the source. They are expected
    // to be matched, not added, so the comparison of names must pass over the case.
    a.Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Name]) VALUES (1, 1, 1, 0, 'usa')"));
    a.Execute(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Name], [File Name]) VALUES (1, 'PORTRAIT', 'JOHN.JPG')"));
}

TEST_F(DatabaseTransferTest, ImportTwiceAddsPeopleAndMergesLookupTablesPlacesMediaAndLists)
{
    buildFamily();
    exec(QStringLiteral("UPDATE [Flag Names] SET [Definition] = 'Check the sources'"));
    CTamrixDoc& a = openOther(QStringLiteral("A.tdb"));
    seedImportTarget(odb());
    CImportOptionsDoc options;
    // The counts below hold for merging only, so the default is pinned down before they are used.
    ASSERT_EQ(options.m_nDuplicateMode, CImportOptionsDoc::kDuplicateMerge);
    // The order of this list is the order of the numbers in the two expected lists of counts.
    const QStringList tables = {QStringLiteral("Individuals"), QStringLiteral("Families"), QStringLiteral("Events"),
        QStringLiteral("Event Tags"), QStringLiteral("Flag Names"), QStringLiteral("Individual Flags"),
        QStringLiteral("Places"), QStringLiteral("Place Names"), QStringLiteral("Multimedia"), QStringLiteral("Multimedia Link"),
        QStringLiteral("Lists"), QStringLiteral("List Links"), QStringLiteral("Sources"), QStringLiteral("Citations"),
        QStringLiteral("Notes")};
    const auto counts = [&] {
        QList<qlonglong> list;
        for (const QString& table : tables)
            list.append(countIn(odb(), table));
        return list;
    };
    ASSERT_TRUE(a.Transfer().ImportFromDatabase(&options, doc.get(), false)) << allMessages().toStdString();
    // People, families, events, sources and citations are added; the tags,
    // the flag, the places, the portrait and the list are matched.
    EXPECT_EQ(counts(), (QList<qlonglong> {6, 4, 5, 3, 1, 2, 3, 3, 2, 2, 1, 2, 3, 2, 4}));
    ASSERT_TRUE(a.Transfer().ImportFromDatabase(&options, doc.get(), false)) << allMessages().toStdString();
    // The second run adds the people and their rows once more, so 6 people become 10. Tags, flag,
    // places, media and list stay at 3, 1, 3, 2 and 1, since they now match what the first run
    // left.
    EXPECT_EQ(counts(), (QList<qlonglong> {10, 7, 10, 3, 1, 4, 3, 3, 2, 4, 1, 4, 6, 4, 8}));

    // Merged tag: A's name kept, its empty sentence filled from B.
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Name], [Sentence] FROM [Event Tags] WHERE [Tag] = 'BIRT'")),
        (Rows {{QStringLiteral("Born"), QStringLiteral("[P] was born")}}));
    // The flag keeps A's number; its missing definition came from B.
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Flag ID], [Definition] FROM [Flag Names]")),
        (Rows {{9, QStringLiteral("Check the sources")}}));
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT DISTINCT [Flag ID] FROM [Individual Flags]")), (Rows {{9}}));
    // Springfield and Shelbyville hang under A's own USA.
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Name] FROM [Place Names] WHERE [Parent ID] = 1 ORDER BY [Name]")),
        (Rows {{QStringLiteral("Shelbyville")}, {QStringLiteral("Springfield")}}));
    // B's unknown father -4 became one free even id of A (below A's -6), the
    // same in the family and the marriage, and a new one the second time.
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Father] FROM [Families] WHERE [Father] < 0 ORDER BY [ID]")),
        (Rows {{-6}, {-8}, {-10}}));
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Primary] FROM [Events] WHERE [Primary] < 0 ORDER BY [ID]")),
        (Rows {{-8}, {-10}}));
    EXPECT_TRUE(NoDanglingReferences(odb()));
}

TEST_F(DatabaseTransferTest, ImportKeepsTheTargetsFlagDefinitionsAndThePlacesOfPlaceNameCitations)
{
    buildFamily();
    exec(QStringLiteral("UPDATE [Flag Names] SET [Definition] = 'Check the sources'"));
    // A citation of Springfield (name 2 of place 2): its [Ind Ref] holds the
    // place, a number no person of this database has.
    exec(QStringLiteral("INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], [Sequence], [Ind Ref], [Source Ref]) "
                        "VALUES (3, 34, 2, 1, 2, 1)"));
    CTamrixDoc& a = openOther(QStringLiteral("A.tdb"));
    seedImportTarget(odb());
    // Here the target already has a definition, unlike in the test before. Merging fills only what
    // is empty, so the words of the target have to win over those of the source.
    odb().Execute(QStringLiteral("UPDATE [Flag Names] SET [Definition] = 'Our own words'"));
    CImportOptionsDoc options;
    ASSERT_TRUE(a.Transfer().ImportFromDatabase(&options, doc.get(), false)) << allMessages().toStdString();
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Flag ID], [Definition] FROM [Flag Names]")),
        (Rows {{9, QStringLiteral("Our own words")}}));
    // The second column is 1 when the citation's [Ind Ref] equals the place of the cited name, the
    // third when it is above 0. Treating that number as a person would find nobody and lose the
    // place.
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT n.[Name], c.[Ind Ref] = n.[Place ID], c.[Ind Ref] > 0 FROM [Citations] c "
                                         "JOIN [Place Names] n ON n.[ID] = c.[Data Item Ref] WHERE c.[Data Item Code] = 34")),
        (Rows {{QStringLiteral("Springfield"), 1, 1}}));
    EXPECT_TRUE(NoDanglingReferences(odb()));
}

TEST_F(DatabaseTransferTest, FieldCodesInCopiedTextsPointAtTheCopiedRecords)
{
    buildFamily();
    // The text names Stranger twice, so a replacement that stopped at the first occurrence would
    // show. [LN2] is the code of a place name, which the link table lists under the type A.
    exec(QStringLiteral("UPDATE [Notes] SET [Note] = 'Son of [I12], near [I50] in [LN2] [I50]' WHERE [ID] = 1"));
    exec(QStringLiteral("UPDATE [Events] SET [Sentence] = '[P] met [I50]' WHERE [ID] = 2"));
    // Each row ties a record to the text that mentions it: the first pair is the record, the
    // second the text, here note 1 or the sentence of event 2. Both ids of a row have to be
    // translated, by different maps.
    exec(QStringLiteral("INSERT INTO [Field Codes Link] ([Ref Type], [Ref], [Note Ref Type], [Note Ref]) VALUES "
                        "('I', 12, 'N', 1), ('I', 50, 'N', 1), ('A', 2, 'N', 1), ('I', 50, 'E1', 2)"));
    importIntoSeededA();
    ASSERT_FALSE(HasFatalFailure());
    const auto idOf = [&](const QString& sql) { return idIn(odb(), sql); };
    const int mary = idOf(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Name] = 'Mary /Jones/'"));
    const int stranger = idOf(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Name] = 'Stranger /Brown/'"));
    const int springfield = idOf(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Name] = 'Springfield'"));
    const int note = idOf(QStringLiteral("SELECT [ID] FROM [Notes] WHERE [Note] LIKE 'Son of%'"));
    const int marriage = idOf(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Sentence] LIKE '%met%'"));
    // If the new number happened to equal the old one, an untouched code would pass unnoticed.
    ASSERT_NE(stranger, 50);
    // %2 stands twice in the pattern, and one arg() call fills both places with Stranger's new
    // number.
    EXPECT_EQ(odb().QueryValue(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [ID] = ?"), {note}).toString(),
        QStringLiteral("Son of [I%1], near [I%2] in [LN%3] [I%2]").arg(mary).arg(stranger).arg(springfield));
    EXPECT_EQ(odb().QueryValue(QStringLiteral("SELECT [Sentence] FROM [Events] WHERE [ID] = ?"), {marriage}).toString(),
        QStringLiteral("[P] met [I%1]").arg(stranger));
    // Sorted by the text first, then by the record. E1 comes before N, and within the note A comes
    // before I; Mary was numbered before Stranger, so her row is the earlier of the two.
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Ref Type], [Ref], [Note Ref Type], [Note Ref] FROM [Field Codes Link] "
                                         "ORDER BY [Note Ref Type], [Ref Type], [Ref]")),
        (Rows {{QStringLiteral("I"), stranger, QStringLiteral("E1"), marriage}, {QStringLiteral("A"), springfield, QStringLiteral("N"), note},
            {QStringLiteral("I"), mary, QStringLiteral("N"), note}, {QStringLiteral("I"), stranger, QStringLiteral("N"), note}}));
    EXPECT_TRUE(NoDanglingReferences(odb()));
}

TEST_F(DatabaseTransferTest, AFieldCodeWhoseRecordStaysBehindGivesWayToItsName)
{
    buildFamily();
    exec(QStringLiteral("UPDATE [Notes] SET [Note] = 'Worked for [I50]' WHERE [ID] = 1"));
    exec(QStringLiteral("INSERT INTO [Field Codes Link] ([Ref Type], [Ref], [Note Ref Type], [Note Ref]) VALUES ('I', 50, 'N', 1)"));
    CTamrixDoc& target = openOther(QStringLiteral("Branch.tdb"));
    // Only John is exported, so the code of Stranger in his note has no record left to point at.
    CExportOptionsDoc options = exportOf({7});
    ASSERT_TRUE(target.Transfer().ExportToDatabase(&options, doc.get())) << allMessages().toStdString();
    const QString text = odb().QueryValue(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Note] LIKE 'Worked%'")).toString();
    // Keeping the old code would name some other person or nobody in the new file. The text must
    // therefore show Stranger's name instead, and the link row that backed the code must be gone
    // as well.
    EXPECT_FALSE(text.contains(QStringLiteral("[I"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Stranger"))) << text.toStdString();
    EXPECT_EQ(countIn(odb(), QStringLiteral("Field Codes Link")), 0);
    EXPECT_TRUE(NoDanglingReferences(odb()));
}

TEST_F(DatabaseTransferTest, ImportWithReplaceTakesTheSourceValuesOfMatchedRows)
{
    buildFamily();
    CTamrixDoc& a = openOther(QStringLiteral("A.tdb"));
    seedImportTarget(odb());
    CImportOptionsDoc options;
    // The same BIRT tag is merged in another test, where the target keeps its name Born. With
    // replacing, name, sentence and flags all come from the source.
    options.m_nDuplicateMode = CImportOptionsDoc::kDuplicateReplace;
    ASSERT_TRUE(a.Transfer().ImportFromDatabase(&options, doc.get(), true));
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Name], [Sentence], [Flags] FROM [Event Tags] WHERE [Tag] = 'BIRT'")),
        (Rows {{QStringLiteral("Birth"), QStringLiteral("[P] was born"), 128}}));
}

// An import numbers people, families, events and names after the target's
// last ids in their order; where the source's ids already follow that order
// without a gap, the import moves them by one offset instead. Both ways give
// the same rows: rows left out (a name or an event of nobody imported), gaps
// and names stored out of their people's order are numbered as always.
TEST_F(DatabaseTransferTest, AnImportNumbersTheRowsAfreshWhetherOrNotTheSourcesIdsFollowEachOther)
{
    // The first three texts are lists of SQL values for the source, in the column order of the
    // INSERT statements in the loop. The last two fields are the rows the target must hold, ids
    // included.
    struct Case
    {
        const char* name;
        QString people;
        QString names;
        QString events;
        Rows expectedNames;  // ID, Ind ID, Name
        Rows expectedEvents; // ID, Primary, Tag
    };
    const QString people = QStringLiteral("(1, 'A /X/'), (2, 'B /X/'), (3, 'C /X/')");
    const QString names = QStringLiteral("(1, 1, 1, 'A /X/'), (2, 2, 1, 'B /X/'), (3, 2, 2, 'Bee /X/'), (4, 3, 1, 'C /X/')");
    const QString events = QStringLiteral("(1, 'BIRT', 1, 0, 0), (2, 'BIRT', 2, 0, 0), (3, 'DEAT', 3, 0, 0)");
    const Rows allNames {{1, 1, QStringLiteral("A /X/")}, {2, 2, QStringLiteral("B /X/")}, {3, 2, QStringLiteral("Bee /X/")},
        {4, 3, QStringLiteral("C /X/")}};
    const Rows allEvents {{1, 1, QStringLiteral("BIRT")}, {2, 2, QStringLiteral("BIRT")}, {3, 3, QStringLiteral("DEAT")}};
    // The first entry has ids that run without a gap and follow the people. Each further entry
    // breaks that in one way: an owner who does not exist, an event without a principal, names out
    // of order, or gaps. Several of them expect the same result as the first.
    const Case cases[] = {
        {"ids without a gap", people, names, events, allNames, allEvents},
        {"a name and an event of nobody in the middle", people,
            QStringLiteral("(1, 1, 1, 'A /X/'), (2, 2, 1, 'B /X/'), (3, 9, 1, 'Nobody /X/'), (4, 3, 1, 'C /X/')"),
            QStringLiteral("(1, 'BIRT', 1, 0, 0), (2, 'BIRT', 9, 0, -1), (3, 'DEAT', 3, 0, 0)"),
            {{1, 1, QStringLiteral("A /X/")}, {2, 2, QStringLiteral("B /X/")}, {3, 3, QStringLiteral("C /X/")}},
            {{1, 1, QStringLiteral("BIRT")}, {2, 3, QStringLiteral("DEAT")}}},
        {"a name and an event of nobody first", people,
            QStringLiteral("(1, 0, 1, 'Nobody /X/'), (2, 1, 1, 'A /X/'), (3, 2, 1, 'B /X/'), (4, 2, 2, 'Bee /X/'), (5, 3, 1, 'C /X/')"),
            QStringLiteral("(1, 'BIRT', 0, 0, 0), (2, 'BIRT', 1, 0, 0), (3, 'BIRT', 2, 0, 0), (4, 'DEAT', 3, 0, 0)"), allNames,
            allEvents},
        {"an event of a spouse or an other only", people, names,
            QStringLiteral("(1, 'BIRT', 1, 0, 0), (2, 'MARR', 0, 2, 0), (3, 'DEAT', 0, 0, 3)"), allNames,
            {{1, 1, QStringLiteral("BIRT")}, {2, 0, QStringLiteral("MARR")}, {3, 0, QStringLiteral("DEAT")}}},
        {"names stored out of their people's order", people,
            QStringLiteral("(1, 2, 1, 'B /X/'), (2, 1, 1, 'A /X/'), (3, 3, 1, 'C /X/'), (4, 2, 2, 'Bee /X/')"), events, allNames,
            allEvents},
        {"gaps in the people's and the events' ids", QStringLiteral("(1, 'A /X/'), (2, 'B /X/'), (5, 'C /X/')"),
            QStringLiteral("(1, 1, 1, 'A /X/'), (2, 2, 1, 'B /X/'), (3, 2, 2, 'Bee /X/'), (4, 5, 1, 'C /X/')"),
            QStringLiteral("(1, 'BIRT', 1, 0, 0), (2, 'BIRT', 2, 0, 0), (7, 'DEAT', 5, 0, 0)"), allNames, allEvents},
    };
    // Every run needs a file name of its own, since the earlier targets stay in the test
    // directory.
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The source is the same database in every round, so the rows of the last case have to go
        // first. buildFamily is not used here.
        exec(QStringLiteral("DELETE FROM [Individuals]"));
        exec(QStringLiteral("DELETE FROM [Individual Names]"));
        exec(QStringLiteral("DELETE FROM [Events]"));
        exec(QStringLiteral("DELETE FROM [Families]"));
        exec(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES %1").arg(c.people));
        exec(QStringLiteral("INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Name]) VALUES %1").arg(c.names));
        exec(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other]) VALUES %1").arg(c.events));
        // The families name the third person, whatever his id.
        const int third = db->QueryValue(QStringLiteral("SELECT max([ID]) FROM [Individuals]")).toInt();
        exec(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (1, 1, 2), (2, %1, 0)").arg(third));
        // A child link of nobody between the others, but where all ids follow
        // each other.
        exec(QStringLiteral("DELETE FROM [Child to Family Links]"));
        // Only the first case keeps the child links in an unbroken row as well. In the others link
        // 2 names child 9, who does not exist, so it is dropped and link 3 moves up to number 2;
        // the expected rows are the same for all.
        exec(QStringLiteral("INSERT INTO [Child to Family Links] ([ID], [Child Ref], [Family Ref]) VALUES %1")
                 .arg(&c == &cases[0] ? QStringLiteral("(1, 1, 1), (2, %1, 2)").arg(third)
                                      : QStringLiteral("(1, 1, 1), (2, 9, 1), (3, %1, 2)").arg(third)));
        CTamrixDoc& a = openOther(QStringLiteral("T%1.tdb").arg(++file));
        CImportOptionsDoc options;
        ASSERT_TRUE(a.Transfer().ImportFromDatabase(&options, doc.get(), true)) << allMessages().toStdString();
        EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [ID], [Name] FROM [Individuals] ORDER BY [ID]")),
            (Rows {{1, QStringLiteral("A /X/")}, {2, QStringLiteral("B /X/")}, {3, QStringLiteral("C /X/")}}));
        EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [ID], [Father], [Mother] FROM [Families] ORDER BY [ID]")),
            (Rows {{1, 1, 2}, {2, 3, 0}}));
        EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [ID], [Child Ref], [Family Ref] FROM [Child to Family Links] ORDER BY [ID]")),
            (Rows {{1, 1, 1}, {2, 3, 2}}));
        // The map holds the links that were written, so the dropped one must not appear in it.
        EXPECT_EQ(a.Transfer().m_ChildLinkMap.size(), 2);
        EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [ID], [Ind ID], [Name] FROM [Individual Names] ORDER BY [ID]")),
            c.expectedNames);
        EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [ID], [Primary], [Tag] FROM [Events] ORDER BY [ID]")), c.expectedEvents);
        // The maps the later copiers read hold the same ids.
        EXPECT_EQ(a.Transfer().m_NameMap.size(), c.expectedNames.size());
        EXPECT_EQ(a.Transfer().m_EventMap.size(), c.expectedEvents.size());
        // Comparing sizes alone would let wrong numbers through, so each id that was written is
        // also looked for among the values of the map.
        for (const QVariantList& name : c.expectedNames)
            EXPECT_TRUE(a.Transfer().m_NameMap.values().contains(name.at(0).toInt())) << name.at(0).toInt();
        EXPECT_EQ(a.Transfer().m_IndividualMap.value(third), 3);
    }
    // Without the people, their names and events stay behind, and no map
    // names them.
    for (const char* table : {"Individuals", "Individual Names", "Events"})
        exec(QStringLiteral("DELETE FROM [%1]").arg(QLatin1String(table)));
    exec(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES %1").arg(people));
    exec(QStringLiteral("INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Name]) VALUES %1").arg(names));
    exec(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other]) VALUES %1").arg(events));
    CTamrixDoc& a = openOther(QStringLiteral("T%1.tdb").arg(++file));
    CImportOptionsDoc options;
    // With people switched off, a name or event has no owner in the target. They must be left out
    // even though nothing is said of them in the options, and their maps must stay empty for the
    // steps that look ids up in them.
    options.m_bIndividuals = false;
    ASSERT_TRUE(a.Transfer().ImportFromDatabase(&options, doc.get(), true)) << allMessages().toStdString();
    EXPECT_EQ(countIn(odb(), QStringLiteral("Individual Names")), 0);
    EXPECT_EQ(countIn(odb(), QStringLiteral("Events")), 0);
    EXPECT_TRUE(a.Transfer().m_NameMap.isEmpty());
    EXPECT_TRUE(a.Transfer().m_EventMap.isEmpty());
}

TEST_F(DatabaseTransferTest, ImportKeepsFreeIdsOnRequest)
{
    buildFamily();
    CTamrixDoc& a = openOther(QStringLiteral("A.tdb"));
    seedImportTarget(odb());
    // With keep, only John has to move, as his 7 is taken: he gets 101, after the last id 100.
    // Mary, Child and Stranger stay 12, 40 and 50. Without keep the four become 101 to 104 in the
    // order of their ids.
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        // The second round starts from the two people of the target again. In the first round this
        // finds nothing to delete.
        odb().Execute(QStringLiteral("DELETE FROM [Individuals] WHERE [ID] NOT IN (7, 100)"));
        // Words left over for the id Mary takes give way to hers.
        odb().Execute(QStringLiteral("INSERT INTO [Individual Name Words] ([Word], [Ind ID], [First]) VALUES ('Left', ?, 'Old')"),
            {keep ? 12 : 102});
        CImportOptionsDoc options;
        options.m_bKeepIds = keep;
        ASSERT_TRUE(a.Transfer().ImportFromDatabase(&options, doc.get(), true));
        // Comparing with a fresh fill shows that the leftover word is gone and that the two people
        // of the target still have theirs.
        EXPECT_EQ(NameWords(odb()), NameWordsFilledFromRows(odb()));
        const Rows expected = keep ? Rows {{7, QStringLiteral("Ann /Other/")}, {12, QStringLiteral("Mary /Jones/")},
                                          {40, QStringLiteral("Child /Smith/")}, {50, QStringLiteral("Stranger /Brown/")},
                                          {100, QStringLiteral("Bob /Other/")}, {101, QStringLiteral("John /Smith/")}}
                                   : Rows {{7, QStringLiteral("Ann /Other/")}, {100, QStringLiteral("Bob /Other/")},
                                          {101, QStringLiteral("John /Smith/")}, {102, QStringLiteral("Mary /Jones/")},
                                          {103, QStringLiteral("Child /Smith/")}, {104, QStringLiteral("Stranger /Brown/")}};
        EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [ID], [Name] FROM [Individuals] ORDER BY [ID]")), expected);
        EXPECT_EQ(NameWords(odb()).join(QLatin1Char(' ')),
            keep ? QStringLiteral("7:Other 12:Jones 40:Smith 50:Brown 100:Other 101:Smith")
                 : QStringLiteral("7:Other 100:Other 101:Smith 102:Jones 103:Smith 104:Brown"));
    }
}

TEST_F(DatabaseTransferTest, ImportedListsKeepTheirTextsDatesAndMembersAndJoinAListOfTheSameName)
{
    buildFamily();
    // The sentence has 45 characters and is repeated eight times, so 360 characters have to arrive
    // unshortened.
    const QString longText = QStringLiteral("A description well past the limit of a name. ").repeated(8);
    // Dates with fractions such as .25 and .5 can be held exactly in a double, so the copied
    // values may be compared for equality.
    exec(QStringLiteral("UPDATE [Lists] SET [Ref Type] = 'I', [Flags] = 5, [Description] = '%1', [Change Date] = 40000.25 "
                        "WHERE [ID] = 1").arg(longText));
    exec(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Description], [Change Date]) VALUES "
                        "(2, 'Shared', 'F', 'Families we share', 39000.5)"));
    // John's entry names Mary in its second reference column, so that column has to go through the
    // map of people like the first.
    exec(QStringLiteral("UPDATE [List Links] SET [Ref2] = 12, [Description] = 'Eldest son' WHERE [List Ref] = 1 AND [Ref] = 7"));
    // The list Shared has a family as a member and an entry of type O. The second is expected to
    // stay behind, the first to be added to the list of the target.
    exec(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2], [Description]) VALUES "
                        "(2, 'F', 1, NULL, NULL), (2, 'O', 4, NULL, 'A note stays behind')"));
    CTamrixDoc& a = openOther(QStringLiteral("A.tdb"));
    seedImportTarget(odb());
    // A's own list of the same name (another case), with a family already in it.
    odb().Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (2, 100, 7)"));
    // The list of the target has the same name in capitals, another id and an older date. All
    // three make it visible whether the imported list joined it, replaced it or was added beside
    // it.
    odb().Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Change Date]) VALUES (9, 'SHARED', 30000)"));
    odb().Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (9, 'F', 2)"));
    CImportOptionsDoc options;
    ASSERT_TRUE(a.Transfer().ImportFromDatabase(&options, doc.get(), false)) << allMessages().toStdString();

    const int ours = odb().QueryValue(QStringLiteral("SELECT [ID] FROM [Lists] WHERE [Name] = 'Ours'")).toInt();
    ASSERT_GT(ours, 0);
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Ref Type], [Flags], [Description], [Change Date] FROM [Lists] WHERE [ID] = %1")
                              .arg(ours)),
        (Rows {{QStringLiteral("I"), 5, longText, 40000.25}}));
    // The members came along through the id maps, with their texts; the
    // stranger's second column is mapped too.
    const int john = odb().QueryValue(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Name] LIKE 'John%'")).toInt();
    const int mary = odb().QueryValue(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Name] LIKE 'Mary%'")).toInt();
    const int stranger = odb().QueryValue(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Name] LIKE 'Stranger%'")).toInt();
    ASSERT_GT(john, 0);
    // Stranger's second reference was 0 and stays 0: an empty reference is not looked up in the
    // map. IFNULL makes the missing description compare equal to an empty text.
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Ref Type], [Ref], [Ref2], IFNULL([Description], '') FROM [List Links] WHERE [List Ref] = %1 "
                                         "ORDER BY [Ref]").arg(ours)),
        (Rows {{QStringLiteral("I"), john, mary, QStringLiteral("Eldest son")}, {QStringLiteral("I"), stranger, 0, QString()}}));
    // "Shared" joined A's "SHARED": no second list, A's date and family stay,
    // B's family is added beside it and the note's entry stays behind.
    EXPECT_EQ(countIn(odb(), QStringLiteral("Lists")), 2);
    // John is the father in one family only, which makes it the copy of the source's family 1.
    const int family = odb().QueryValue(QStringLiteral("SELECT [ID] FROM [Families] WHERE [Father] = ?"), {john}).toInt();
    ASSERT_GT(family, 0);
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Ref Type], [Ref] FROM [List Links] WHERE [List Ref] = 9 ORDER BY [Ref]")),
        (Rows {{QStringLiteral("F"), 2}, {QStringLiteral("F"), family}}));
    EXPECT_EQ(odb().QueryValue(QStringLiteral("SELECT [Change Date] FROM [Lists] WHERE [ID] = 9")).toDouble(), 30000.0);

    // A second import adds nobody twice to a list.
    const qlonglong links = countIn(odb(), QStringLiteral("List Links"));
    ASSERT_TRUE(a.Transfer().ImportFromDatabase(&options, doc.get(), false)) << allMessages().toStdString();
    EXPECT_EQ(countIn(odb(), QStringLiteral("Lists")), 2);
    // The second import makes new people and a new family, and those are new members: John and
    // Stranger in Ours and the family in Shared give the three. The entries of the first run are
    // not repeated.
    EXPECT_EQ(countIn(odb(), QStringLiteral("List Links")), links + 3) << "the second copies of the people and the family";
    EXPECT_TRUE(NoDanglingReferences(odb()));
}

TEST_F(DatabaseTransferTest, CancelledImportLeavesTheDatabaseAsItWas)
{
    buildFamily();
    CTamrixDoc& a = openOther(QStringLiteral("A.tdb"));
    seedImportTarget(odb());
    const QStringList before = SortedDump(odb());
    // The different counts stop the import at different stages. The same transfer object is used
    // throughout, so each run also has to cope with what a cancelled one left in it.
    for (const int pumps : {1, 3, 10, 25, 40}) {
        SCOPED_TRACE(pumps);
        AppServices::cancelAfterPumps(pumps);
        CImportOptionsDoc options;
        EXPECT_FALSE(a.Transfer().ImportFromDatabase(&options, doc.get(), false));
        // The counter is switched off before anything else runs, so it cannot cancel work outside
        // the import.
        AppServices::cancelAfterPumps(-1);
        EXPECT_EQ(SortedDump(odb()).join(QLatin1Char('\n')), before.join(QLatin1Char('\n')));
        EXPECT_TRUE(allMessages().contains(ResString(2343))) << allMessages().toStdString();
    }
}

TEST_F(DatabaseTransferTest, ImportFailingAtAnyWriteLeavesTheDatabaseAsItWas)
{
    buildFamily();
    CTamrixDoc& a = openOther(QStringLiteral("A.tdb"));
    seedImportTarget(odb());
    const QStringList indexes = AllIndexes(odb());
    CImportOptionsDoc options;
    // The helper runs the import again and again with another write failing each time and gives
    // back the number of writes it met. The checks inside the action therefore hold after every
    // failed run and after the one that succeeds.
    const int writes = ExpectAllOrNothingAtEveryWrite(odb(), [&] {
        const bool done = a.Transfer().ImportFromDatabase(&options, doc.get(), true);
        // The indexes taken off while the rows went in are back, whatever
        // happened, and so are the triggers that keep the name words.
        EXPECT_EQ(AllIndexes(odb()), indexes);
        EXPECT_TRUE(CFamilySchema::HasNameWords(odb()));
        return done;
    }, QStringLiteral("import"));
    // The lower limit guards the test itself: if the injected failures reached only a few writes,
    // the run above would prove little.
    EXPECT_GT(writes, 30);
}

// The record of the indexes taken off cannot be written: the import stops
// before any row goes in, says so, and the target keeps its rows and indexes.
TEST_F(DatabaseTransferTest, AnImportWhoseIndexesCannotBeTakenOffFailsAndChangesNothing)
{
    buildFamily();
    CTamrixDoc& a = openOther(QStringLiteral("A.tdb"));
    seedImportTarget(odb());
    // The table in which the import notes the indexes it takes off is made here beforehand,
    // because a trigger can only be put on a table that exists. The trigger then refuses the first
    // note.
    odb().Execute(QStringLiteral("CREATE TABLE [Suspended Indexes] ([Sequence] INTEGER PRIMARY KEY, [Table] TEXT, "
                                 "[Index] TEXT, [Fields] TEXT, [Primary] INTEGER, [Unique] INTEGER, [Ignore Nulls] INTEGER)"));
    odb().Execute(QStringLiteral("CREATE TRIGGER [Refused] BEFORE INSERT ON [Suspended Indexes] "
                                 "BEGIN SELECT RAISE(ABORT, 'the record is refused'); END"));
    // The dumps are taken after the table and its trigger were added, so these belong to the state
    // that has to remain.
    const QStringList before = SortedDump(odb());
    const QStringList indexes = AllIndexes(odb());
    CImportOptionsDoc options;
    EXPECT_FALSE(a.Transfer().ImportFromDatabase(&options, doc.get(), false));
    // The words of the trigger reach the user through the message, so the cause is not replaced by
    // a general text.
    EXPECT_TRUE(allMessages().contains(QStringLiteral("the record is refused"))) << allMessages().toStdString();
    EXPECT_EQ(SortedDump(odb()).join(QLatin1Char('\n')), before.join(QLatin1Char('\n')));
    EXPECT_EQ(AllIndexes(odb()), indexes);
}

TEST_F(DatabaseTransferTest, AnImportGivesBackEveryIndexAndTheIndexesHoldEveryRow)
{
    buildFamily();
    // A first import fills the tables, so the one under test takes indexes off tables that already
    // hold rows and has to make them again over old and new rows together.
    importIntoSeededA();
    CTamrixDoc& a = *other;
    const QStringList indexes = AllIndexes(odb());
    CImportOptionsDoc options;
    ASSERT_TRUE(a.Transfer().ImportFromDatabase(&options, doc.get(), true)) << allMessages().toStdString();
    EXPECT_EQ(AllIndexes(odb()), indexes);
    EXPECT_FALSE(odb().HasTable(QStringLiteral("Suspended Indexes")));
    // SQLite's integrity check compares each index with the rows of its table. An index made again
    // from only part of the rows would be found here.
    EXPECT_EQ(odb().QueryValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // The name index finds the imported people.
    EXPECT_EQ(odb().QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals] INDEXED BY [Individuals.Name] "
                                              "WHERE [Name] = 'Stranger /Brown/'")).toInt(),
        2);
}

// The k-th row write of a connection fails with an engine error, or kills
// the process. The triggers die with the connection, which a failed export
// closes (WriteFaultInjector would outlive it).
struct ConnectionFault
{
    // The state is static because the function handed to SQLite captures nothing. It serves one
    // armed connection at a time, and Arm starts the count afresh.
    static inline int writes = 0;
    static inline int failAt = 0;
    static inline bool kill = false;
    // A function is registered on the connection and called by temporary triggers before each row
    // inserted, updated or deleted. With k = 5 the first four calls only count, the fifth fails,
    // and later ones pass again. The number counts rows, not statements.
    static void Arm(DbDatabase& database, int k, bool killProcess = false)
    {
        writes = 0;
        failAt = k;
        kill = killProcess;
        sqlite3_create_function(database.Handle(), "fail_at_write", 0, SQLITE_UTF8, nullptr,
            [](sqlite3_context* context, int, sqlite3_value**) {
                if (++writes != failAt) {
                    sqlite3_result_null(context);
                    return;
                }
                // SIGKILL cannot be caught, so the process ends at once without a rollback, a
                // destructor or a closed file. That leaves the file as a crash in the middle of a
                // write would.
                if (kill)
                    ::raise(SIGKILL);
                sqlite3_result_error(context, "injected write failure", -1);
            },
            nullptr, nullptr);
        // Only the tables present at this moment get triggers. Rows written to a table that the
        // transfer creates later, such as its own temporary ones, are not counted.
        const QList<QVariantList> tables = database.Query(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"));
        for (const QVariantList& row : tables) {
            for (const char* action : {"INSERT", "UPDATE", "DELETE"})
                database.Execute(QStringLiteral("CREATE TEMP TRIGGER [fail %1 %2] BEFORE %2 ON main.[%1] "
                                                "BEGIN SELECT fail_at_write(); END")
                                     .arg(row.first().toString(), QLatin1String(action)));
        }
    }
    // True once the chosen write was reached. It stays false when the run made fewer writes than
    // k, which tells the export test that every write has had its turn.
    static bool Fired() { return failAt > 0 && writes >= failAt; }
};

TEST_F(DatabaseTransferTest, AnExportFailingAtAnyWriteReportsFailureAndLeavesNoFile)
{
    buildFamily();
    const QStringList source = SortedDump(*db);
    // The loop has no upper bound of its own: each round fails one write later, in a new file,
    // until an export finishes before its write comes up. That last round has to succeed.
    for (int failAt = 1;; ++failAt) {
        SCOPED_TRACE(failAt);
        CTamrixDoc& target = openOther(QStringLiteral("Branch%1.tdb").arg(failAt));
        CExportOptionsDoc options = exportOf({7, 12, 40});
        // Armed after the target was opened and given its structure, so only the writes of the
        // export are counted.
        ConnectionFault::Arm(odb(), failAt);
        const bool done = target.Transfer().ExportToDatabase(&options, doc.get());
        EXPECT_EQ(SortedDump(*db), source);
        if (!ConnectionFault::Fired()) {
            EXPECT_TRUE(done) << allMessages().toStdString();
            EXPECT_GT(failAt, 30);
            // The finished export must also have every index of the source. As the indexes are
            // listed from the file, a helper index left behind would show too.
            EXPECT_EQ(AllIndexes(odb()), AllIndexes(*db));
            break;
        }
        EXPECT_FALSE(done);
        // After a failure the document has no database any more and the file that openOther had
        // created is gone, so no half-filled branch can be taken for a finished one.
        EXPECT_EQ(target.GetDatabase(), nullptr);
        EXPECT_FALSE(QFile::exists(otherPath));
        // A guard against a loop that does not end, for instance if a failing export kept making
        // more writes.
        if (failAt > 2000) {
            ADD_FAILURE() << "the export never ends";
            break;
        }
    }
}

// A process killed while an import writes leaves the database as its last
// commit left it: the rows, and every index.
TEST_F(DatabaseTransferTest, AnImportKilledHalfWayLeavesTheLastCommittedState)
{
    buildFamily();
    importIntoSeededA();
    // The paths are copied now because both documents are closed below and can no longer be asked.
    const QString sourcePath = db->GetName();
    const QString targetPath = otherPath;
    // Both files are closed before the first fork. An SQLite connection must not be carried across
    // a fork, so every process opens its own.
    other->disconnect();
    other.reset();
    doc->OnCloseDocument();
    // The state as the program's open leaves it, which each child's open repeats.
    QStringList rowsBefore;
    QStringList indexesBefore;
    {
        // Opening through a document may itself write to the file. Doing so once and taking the
        // reference dump afterwards makes the later opens in the children repeat what is already
        // there.
        CTamrixDoc probe;
        ASSERT_TRUE(probe.OnOpenDocument(targetPath)) << allMessages().toStdString();
        rowsBefore = SortedDump(*probe.GetDatabase());
        indexesBefore = AllIndexes(*probe.GetDatabase());
        probe.OnCloseDocument();
    }
    ASSERT_GT(rowsBefore.size(), 10);

    // The points lie early and further into the import, so the kill meets different stages. Each
    // child starts from the same committed state, since the one before must have changed nothing.
    for (const int killAt : {1, 5, 20}) {
        SCOPED_TRACE(killAt);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit in every case, so it neither runs the destructors of the
        // parent's objects nor reports test results. The codes 2 and 3 tell a failed open from an
        // import that ended before the chosen write.
        if (child == 0) {
            CTamrixDoc source;
            CTamrixDoc target;
            if (!source.OnOpenDocument(sourcePath) || !target.OnOpenDocument(targetPath))
                ::_exit(2);
            // Only the target connection is armed, and only after both files are open, so neither
            // the opening nor the source uses up the count.
            ConnectionFault::Arm(*target.GetDatabase(), killAt, true);
            CImportOptionsDoc options;
            target.Transfer().ImportFromDatabase(&options, &source, true);
            ::_exit(3); // the import ended without reaching the write
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Ending by a signal proves the write was reached. Without this check a child that failed
        // to open its files would leave the target unchanged and pass the comparisons below.
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        // The file is opened as a plain database and not through a document, so the state is read
        // without the steps of the program's own open.
        DbDatabase look;
        look.Open(targetPath);
        EXPECT_EQ(SortedDump(look), rowsBefore);
        EXPECT_EQ(AllIndexes(look), indexesBefore);
        // The note of the suspended indexes was part of the unfinished transaction and must have
        // vanished with it, while the indexes themselves are back.
        EXPECT_FALSE(look.HasTable(QStringLiteral("Suspended Indexes")));
        EXPECT_TRUE(CFamilySchema::HasNameWords(look));
        EXPECT_EQ(look.QueryValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        look.Close();
    }
}

// A visit that reads the same rows again gets a reading of its own; each
// reading starts from the first row, also after one that was stopped.
TEST_F(DatabaseTransferTest, ReadingsOfATableNestAndStartAfresh)
{
    buildFamily();
    openOther(QStringLiteral("Other.tdb"));
    CTransferTable table(*db, odb(), QStringLiteral("Individuals"));
    const QString tail = QStringLiteral("WHERE [ID] >= ? ORDER BY [ID]");
    QStringList seen;
    // The outer reading visits 12, 40 and 50, and for each the inner one starts at that id, which
    // gives three, two and one entries. If both shared one reading, the inner one would use it up
    // and the outer would end after its first row.
    ASSERT_TRUE(table.ForEach(tail, {12}, [&](CTransferRow& outer) {
        QStringList inner;
        table.ForEach(tail, {outer.Int(QStringLiteral("ID"))}, [&](CTransferRow& row) {
            inner << row.Text(QStringLiteral("ID"));
            return true;
        });
        seen << inner.join(QLatin1Char(','));
        return true;
    }));
    EXPECT_EQ(seen, (QStringList {QStringLiteral("12,40,50"), QStringLiteral("40,50"), QStringLiteral("50")}));
    int visits = 0;
    // The visitor answers true for the first row and false for the second, which stops the
    // reading, and ForEach passes that on as false.
    EXPECT_FALSE(table.ForEach(tail, {0}, [&](CTransferRow&) { return ++visits < 2; }));
    QStringList again;
    // The stopped reading had got to its second row. The next one has to begin at 7 again and not
    // carry on from there.
    EXPECT_TRUE(table.ForEach(tail, {0}, [&](CTransferRow& row) {
        again << row.Text(QStringLiteral("ID"));
        return true;
    }));
    EXPECT_EQ(again.join(QLatin1Char(',')), QStringLiteral("7,12,40,50"));
}

TEST_F(DatabaseTransferTest, CancelledExportDeletesTheNewFile)
{
    buildFamily();
    CTamrixDoc& target = openOther(QStringLiteral("Branch.tdb"));
    // openOther already created the file, so its absence further down is the doing of the
    // cancelled export.
    ASSERT_TRUE(QFile::exists(otherPath));
    CExportOptionsDoc options = exportOf({7, 12, 40});
    AppServices::cancelAfterPumps(12);
    EXPECT_FALSE(target.Transfer().ExportToDatabase(&options, doc.get()));
    AppServices::cancelAfterPumps(-1);
    EXPECT_FALSE(QFile::exists(otherPath));
    // The document has lost its database along with the file, so from here on odb() may not be
    // used.
    EXPECT_EQ(target.GetDatabase(), nullptr);
    EXPECT_TRUE(allMessages().contains(ResString(2347))) << allMessages().toStdString();
    EXPECT_FALSE(CDatabaseTransfer::IsTransferRunning());
    // The source is untouched and still usable.
    EXPECT_EQ(count(QStringLiteral("Individuals")), 4);
}

TEST_F(DatabaseTransferTest, ExportThenImportIntoAnEmptyDatabaseGivesBackTheSameContent)
{
    buildFamily();
    CTamrixDoc& branch = openOther(QStringLiteral("Branch.tdb"));
    // All four people and all sources go out, because the comparison at the end is against the
    // whole source.
    CExportOptionsDoc options = exportOf({7, 12, 40, 50});
    options.m_bOnlyCitedSources = false;
    ASSERT_TRUE(branch.Transfer().ExportToDatabase(&options, doc.get())) << allMessages().toStdString();
    // The exported document is moved out of other, so that openOther can put the empty one there
    // without destroying the branch, which serves as the source of the import.
    std::unique_ptr<CTamrixDoc> exported = std::move(other);
    CTamrixDoc& empty = openOther(QStringLiteral("Empty.tdb"));
    CImportOptionsDoc import;
    ASSERT_TRUE(empty.Transfer().ImportFromDatabase(&import, exported.get(), true)) << allMessages().toStdString();
    // Both sides are compared by names, as the ids were changed twice on the way. Empty.tdb must
    // hold the same people, events, families, places, sources and citations as the first database.
    EXPECT_EQ(content(odb()).join(QLatin1Char('\n')), content(*db).join(QLatin1Char('\n')));
    EXPECT_TRUE(NoDanglingReferences(odb()));
    // TearDown disconnects only the document in other, so this one has to be seen to by hand.
    exported->disconnect();
}

// An export of a few people of a large file reads their names and links
// person by person, one of most of the file reads each table once: both
// copy the same rows in the same order.
TEST_F(DatabaseTransferTest, AFewPeopleAndMostOfTheFileExportTheSameRowsOfTheirOwn)
{
    buildFamily();
    // Exports the same three people each time and gives the rows by name and by id. The ids are
    // included because the two ways of reading must also agree on the numbering.
    const auto exported = [this](const QString& file) {
        CTamrixDoc& branch = openOther(file);
        CExportOptionsDoc options = exportOf({7, 12, 40});
        EXPECT_TRUE(branch.Transfer().ExportToDatabase(&options, doc.get())) << allMessages().toStdString();
        QStringList rows = content(odb());
        // The three tables are joined under one heading each and sorted by kind and id. The sort
        // is numeric, as it is done on the column and not on the finished text.
        for (const QVariantList& row : odb().Query(QStringLiteral(
                 "SELECT 'name', [ID], [Ind ID], [Sequence], [Name] FROM [Individual Names] UNION ALL "
                 "SELECT 'child', [ID], [Child Ref], [Family Ref], '' FROM [Child to Family Links] UNION ALL "
                 "SELECT 'spouse', [ID], [Spouse Ref], [Family Ref], '' FROM [Spouse to Family Links] ORDER BY 1, 2")))
            rows << row.at(0).toString() + QLatin1Char('|') + row.at(1).toString() + QLatin1Char('|')
                    + row.at(2).toString() + QLatin1Char('|') + row.at(3).toString() + QLatin1Char('|')
                    + row.at(4).toString();
        other->disconnect();
        other.reset();
        return rows;
    };
    // Mary's names out of their id order: a person's names go by sequence.
    exec(QStringLiteral("UPDATE [Individual Names] SET [Sequence] = 3 WHERE [ID] = 2"));
    const QStringList most = exported(QStringLiteral("Most.tdb"));
    // The names by persons' names and by ids.
    ASSERT_EQ(most.filter(QStringLiteral("name|")).size(), 8) << most.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(most.contains(QStringLiteral("name|2|2|2|Mary /Smith/"))) << most.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(most.contains(QStringLiteral("name|3|2|3|Mary /Jones/"))) << most.join(QLatin1Char('\n')).toStdString();
    // Forty more people, each with a name and links, left out of the export.
    for (int i = 0; i < 40; ++i) {
        const int id = 1000 + i;
        exec(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (%1, 'Other%1 /Row/')").arg(id));
        exec(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Sequence], [Type], [Name], [Principal]) "
                            "VALUES (%1, 1, 0, 'Other%1 /Row/', 1)").arg(id));
        // The extra people are linked as children to family 1, which is exported, and as spouses
        // to family 3, which is not. None of these links may slip in with the family.
        exec(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (%1, 1, 256)").arg(id));
        exec(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (%1, 3)").arg(id));
    }
    EXPECT_EQ(exported(QStringLiteral("Few.tdb")).join(QLatin1Char('\n')), most.join(QLatin1Char('\n')));
}

// The people a transfer writes get their name words once at its end: the
// words a fill from the rows gives, beside those of the people the target
// held, and the triggers keep the words of later writes again.
TEST_F(DatabaseTransferTest, TransferredPeopleHaveTheWordsOfTheirNames)
{
    buildFamily();
    // John now gives words from two columns: "Henry Smith" and "Smith" from his name, "HENRY
    // SMYTH" and "SMYTH" from his search name. The other three give their surname only.
    exec(QStringLiteral("UPDATE [Individuals] SET [Name] = 'John Henry /Smith/', [Search Name] = 'JOHN HENRY /SMYTH/' "
                        "WHERE [ID] = 7"));
    CTamrixDoc& branch = openOther(QStringLiteral("Branch.tdb"));
    CExportOptionsDoc options = exportOf({7, 12, 40, 50});
    ASSERT_TRUE(branch.Transfer().ExportToDatabase(&options, doc.get())) << allMessages().toStdString();
    // Two comparisons complement each other: the first shows that the words fit the rows of the
    // target, the second fixes what the words are, so an error shared by both fills would still
    // show.
    EXPECT_EQ(NameWords(odb()), NameWordsFilledFromRows(odb()));
    EXPECT_EQ(NameWords(odb()).join(QLatin1Char(' ')),
        QStringLiteral("1:Henry Smith 1:HENRY SMYTH 1:Smith 1:SMYTH 2:Jones 3:Smith 4:Brown"));
    EXPECT_TRUE(CFamilySchema::HasNameWords(odb()));
    other->disconnect();
    other.reset();

    importIntoSeededA();
    const QStringList words = NameWords(odb());
    EXPECT_EQ(words, NameWordsFilledFromRows(odb()));
    // The colon in the pattern stands directly before the word, so "HENRY SMYTH" does not match
    // and only the surname of the search name counts. For Other there are two, the people the
    // target held before.
    EXPECT_EQ(words.filter(QStringLiteral(":SMYTH")).size(), 1) << words.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(words.filter(QStringLiteral(":Brown")).size(), 1) << words.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(words.filter(QStringLiteral(":Other")).size(), 2) << words.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(CFamilySchema::HasNameWords(odb()));
    // The person is inserted by plain SQL, so his word can only come from the triggers. It shows
    // that they are in force again after the transfer.
    odb().Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (900, 'Late /Comer/')"));
    EXPECT_EQ(odb().QueryValue(QStringLiteral("SELECT [Word] FROM [Individual Name Words] WHERE [Ind ID] = 900")).toString(),
        QStringLiteral("Comer"));
}

// The words a transfer gives the people it writes come from their names,
// never from the words the source holds: a source whose words went stale
// (a row lost, a stray row, names changed while the triggers were off)
// still gives the target the words of the names.
struct StaleWords
{
    // The first text becomes the name of the test, the second spoils the source and the third is
    // what the export must give in spite of it.
    const char* what;
    const char* spoil; // statements parted by "; "
    const char* exported; // the words of the exported branch
};

class StaleSourceWordsTest : public DatabaseTransferTest, public ::testing::WithParamInterface<StaleWords>
{
};

TEST_P(StaleSourceWordsTest, NeverReachTheTarget)
{
    buildFamily();
    exec(QStringLiteral("UPDATE [Individuals] SET [Name] = 'John Henry /Smith/', [Search Name] = 'JOHN HENRY /SMYTH/' "
                        "WHERE [ID] = 7"));
    // The text is cut at a semicolon followed by a blank and each piece is run by itself, so no
    // statement may contain that pair of characters.
    for (const QString& statement : QString::fromLatin1(GetParam().spoil).split(QStringLiteral("; ")))
        exec(statement);
    // Makes sure the source really is out of step with its names; otherwise the test would pass
    // without showing anything.
    ASSERT_NE(NameWords(*db), NameWordsFilledFromRows(*db));

    CTamrixDoc& branch = openOther(QStringLiteral("Branch.tdb"));
    CExportOptionsDoc options = exportOf({7, 12, 40, 50});
    ASSERT_TRUE(branch.Transfer().ExportToDatabase(&options, doc.get())) << allMessages().toStdString();
    EXPECT_EQ(NameWords(odb()), NameWordsFilledFromRows(odb()));
    // The words are those of the names even where a row was deleted or a stray one added. In the
    // third case the changed name counts, so Mary gets "Ann Jones" although the source has no such
    // word.
    EXPECT_EQ(NameWords(odb()).join(QLatin1Char(' ')), QString::fromLatin1(GetParam().exported));
    other->disconnect();
    other.reset();

    importIntoSeededA();
    const QStringList imported = NameWords(odb());
    EXPECT_EQ(imported, NameWordsFilledFromRows(odb()));
    EXPECT_EQ(imported.filter(QStringLiteral(":SMYTH")).size(), 1) << imported.join(QLatin1Char(' ')).toStdString();
    // The stray word belonged to Mary in the source. Nobody in the target may have it, not even
    // beside the right words.
    EXPECT_TRUE(imported.filter(QStringLiteral("Stray")).isEmpty()) << imported.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(CFamilySchema::HasNameWords(odb()));
}

INSTANTIATE_TEST_SUITE_P(DatabaseTransfer, StaleSourceWordsTest,
    ::testing::Values(StaleWords {"a word row lost", "DELETE FROM [Individual Name Words] WHERE [Word] = 'SMYTH'",
                          "1:Henry Smith 1:HENRY SMYTH 1:Smith 1:SMYTH 2:Jones 3:Smith 4:Brown"},
        StaleWords {"a stray word row", "INSERT INTO [Individual Name Words] ([Word], [Ind ID], [First]) VALUES ('Stray', 12, 'Mary')",
            "1:Henry Smith 1:HENRY SMYTH 1:Smith 1:SMYTH 2:Jones 3:Smith 4:Brown"},
        StaleWords {"a name changed without the triggers",
            "DROP TRIGGER [Individual Name Words.Update]; UPDATE [Individuals] SET [Name] = 'Mary Ann /Jones/' WHERE [ID] = 12",
            "1:Henry Smith 1:HENRY SMYTH 1:Smith 1:SMYTH 2:Ann Jones 2:Jones 3:Smith 4:Brown"}),
    [](const ::testing::TestParamInfo<StaleWords>& info) {
        // Names of parameterised tests may hold only letters, digits and underscores, so the
        // blanks are taken out. The descriptions must stay different from each other without them.
        QString name = QString::fromLatin1(info.param.what);
        name.remove(QLatin1Char(' '));
        return name.toStdString();
    });

TEST_F(DatabaseTransferTest, DescriptionForTheImportViewCountsTablesAndReadsTheSettingsRow)
{
    buildFamily();
    // The researcher is given by id 3 and expected below as the name Me, so the description has to
    // look him up.
    exec(QStringLiteral("UPDATE [Tamrix] SET [Source Version] = '7.0', [Source Name] = 'Family Program', [Researcher ID] = 3"));
    CImportOptionsDoc options;
    // An old text is put in to show that the call empties the log of an earlier import.
    options.m_strLog = QStringLiteral("old");
    doc->SetPathName(dir.filePath(QStringLiteral("Family.tdb")));
    // The call only reads the source and fills the options for display; no target is opened and no
    // transfer takes place.
    CDatabaseTransfer::DescribeForImport(*doc, &options);
    EXPECT_EQ(options.m_nIndividuals, 4);
    EXPECT_EQ(options.m_nFamilies, 3);
    EXPECT_EQ(options.m_nIndividualFlags, 2);
    // The counts cover the whole source, including Stranger's rows, as no selection has been made
    // yet. Each is set flush right before its label, and each line ends in a carriage return and
    // line feed.
    EXPECT_EQ(options.m_strSummary,
        QStringLiteral("         4 Individuals\r\n         3 Families\r\n         3 Places\r\n         5 Events\r\n"
                       "         3 Sources\r\n         2 Citations\r\n         3 Event tags\r\n         2 Media\r\n"
                       "         1 Correspondence\r\n         2 Research\r\n"
                       "         2 Flag assignments\r\n         1 Lists\r\n"));
    EXPECT_EQ(options.m_strProduct, QStringLiteral("7.0\r\nFamily Program"));
    EXPECT_EQ(options.m_strResearcher, QStringLiteral("Me"));
    EXPECT_TRUE(options.m_strHeader.endsWith(QStringLiteral("\r\nCopyright Smith\r\nThe Smiths")));
    EXPECT_EQ(options.m_strFileTime.size(), 24);
    EXPECT_TRUE(options.m_strLog.isEmpty());
}

TEST_F(DatabaseTransferTest, ExportFiltersEventsByTheirTags)
{
    buildFamily();
    struct Case
    {
        // The numbers are those of the option; the expected tags tell what each one lets through.
        // Of the five events, Stranger's occupation is never among them, because he is not
        // exported.
        int filter;
        bool includeFlagged;
        QStringList tags;
    };
    const Case cases[] = {
        {1, true, {QStringLiteral("BIRT"), QStringLiteral("MARR"), QStringLiteral("MARR"), QStringLiteral("OCCU")}},
        {2, true, {QStringLiteral("BIRT")}},
        {3, true, {QStringLiteral("BIRT")}},
        {4, true, {QStringLiteral("BIRT"), QStringLiteral("MARR"), QStringLiteral("MARR")}},
        {5, true, {QStringLiteral("BIRT")}}, // the tags flagged BASIC
        {6, true, {}},
        // An event passed over ([Flags] 0x8) needs the include-flagged switch.
        {4, false, {QStringLiteral("BIRT"), QStringLiteral("MARR")}},
    };
    // Only the marriage with the unknown father is marked. The cases that include flagged rows
    // still expect two marriages where marriages go, the last one expects one.
    exec(QStringLiteral("UPDATE [Events] SET [Flags] = 8 WHERE [ID] = 3"));
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        CTamrixDoc& target = openOther(QStringLiteral("Branch%1.tdb").arg(++run));
        CExportOptionsDoc options = exportOf({7, 12, 40});
        options.m_nEventFilter = c.filter;
        options.m_bIncludeFlagged = c.includeFlagged;
        ASSERT_TRUE(target.Transfer().ExportToDatabase(&options, doc.get())) << allMessages().toStdString();
        QStringList tags;
        for (const QVariantList& row : rows(odb(), QStringLiteral("SELECT [Tag] FROM [Events] ORDER BY [Tag]")))
            tags.append(row.first().toString());
        EXPECT_EQ(tags.join(QLatin1Char(',')), c.tags.join(QLatin1Char(',')));
        EXPECT_TRUE(NoDanglingReferences(odb()));
        // The document is closed and dropped in each round, so the next openOther starts with
        // nothing open from the last.
        other->disconnect();
        other.reset();
    }
}

// The contacts modes choose a person's addresses by the kind of their link
// ([Address Type] 0 none, 1 home, 2 school, 3 work).
TEST_F(DatabaseTransferTest, ExportChoosesAddressesByTheContactsMode)
{
    buildFamily();
    exec(QStringLiteral("INSERT INTO [Contacts] ([ID], [Name]) VALUES (2, 'Home lane'), (3, 'School yard'), (4, 'Work street')"));
    // John now has four addresses: Home farm, which is marked as preferred and has no address type
    // set, and one each of the types 1, 2 and 3. Every mode therefore gives a different choice
    // that can be read from the names.
    exec(QStringLiteral("INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref], [Sequence], [Address Type], [Preferred]) "
                        "VALUES ('I', 7, 2, 2, 1, 0), ('I', 7, 3, 3, 2, 0), ('I', 7, 4, 4, 3, 0)"));
    struct Case
    {
        int mode;
        QStringList names;
    };
    const Case cases[] = {
        {CExportOptionsDoc::kContactsAll, {"Home farm", "Home lane", "School yard", "Work street"}},
        {CExportOptionsDoc::kContactsPreferred, {"Home farm"}},
        {3, {"Home lane"}},
        {4, {"Work street"}},
        {5, {"School yard"}},
        {6, {"Home farm"}},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CTamrixDoc& target = openOther(QStringLiteral("Contacts%1.tdb").arg(++run));
        CExportOptionsDoc options = exportOf({7});
        options.m_nContactsMode = c.mode;
        ASSERT_TRUE(target.Transfer().ExportToDatabase(&options, doc.get())) << allMessages().toStdString();
        QStringList names;
        // Only links of people are read. The birth has a link to Home farm as well, which would
        // otherwise blur what the mode did to John's addresses.
        for (const QVariantList& row : rows(odb(), QStringLiteral("SELECT c.[Name] FROM [Contact Links] l JOIN [Contacts] c "
                                                                  "ON c.[ID] = l.[Contact Ref] WHERE l.[Ref Type] = 'I' ORDER BY c.[Name]")))
            names.append(row.first().toString());
        EXPECT_EQ(names.join(QLatin1Char(',')), c.names.join(QLatin1Char(',')));
        EXPECT_TRUE(NoDanglingReferences(odb()));
        other->disconnect();
        other.reset();
    }
}

TEST_F(DatabaseTransferTest, ExportLeavesOutAChildLinkPassedOverUnlessFlaggedRowsGo)
{
    buildFamily();
    // Child 40's link to family 1 is passed over ([Flags] 0x400).
    exec(QStringLiteral("UPDATE [Child to Family Links] SET [Flags] = 256 + 1024 WHERE [ID] = 1"));
    int run = 0;
    for (const bool includeFlagged : {false, true}) {
        SCOPED_TRACE(includeFlagged);
        CTamrixDoc& target = openOther(QStringLiteral("Flagged%1.tdb").arg(++run));
        CExportOptionsDoc options = exportOf({7, 12, 40});
        options.m_bIncludeFlagged = includeFlagged;
        ASSERT_TRUE(target.Transfer().ExportToDatabase(&options, doc.get())) << allMessages().toStdString();
        // The child's other link leads to Stranger's family, which is not exported, so at most
        // this one link can arrive.
        EXPECT_EQ(countIn(odb(), QStringLiteral("Child to Family Links")), includeFlagged ? 1 : 0);
        // The families go either way: the couple's and Mary's other one.
        EXPECT_EQ(countIn(odb(), QStringLiteral("Families")), 2);
        EXPECT_TRUE(NoDanglingReferences(odb()));
        other->disconnect();
        other.reset();
    }
}

TEST_F(DatabaseTransferTest, ExportLeavesOutOrHidesLivingPeopleByTheLivingMode)
{
    buildFamily();
    // John and Mary died; Child lives.
    exec(QStringLiteral("UPDATE [Individuals] SET [To Date] = 189001012 WHERE [ID] IN (7, 12)"));
    {
        CTamrixDoc& target = openOther(QStringLiteral("LeftOut.tdb"));
        CExportOptionsDoc options = exportOf({7, 12, 40});
        options.m_nLivingMode = CExportOptionsDoc::kLivingLeaveOut;
        ASSERT_TRUE(target.Transfer().ExportToDatabase(&options, doc.get())) << allMessages().toStdString();
        EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [ID], [Name] FROM [Individuals] ORDER BY [ID]")),
            (Rows {{1, QStringLiteral("John /Smith/")}, {2, QStringLiteral("Mary /Jones/")}}));
        // The link falls with the child, since both ends have to exist in the target.
        EXPECT_EQ(countIn(odb(), QStringLiteral("Child to Family Links")), 0);
        // The birth keeps its parents and loses the child.
        EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Primary], [Spouse], [Other] FROM [Events] WHERE [Tag] = 'BIRT'")),
            (Rows {{1, 2, 0}}));
        EXPECT_TRUE(NoDanglingReferences(odb()));
        other->disconnect();
    }
    {
        CTamrixDoc& target = openOther(QStringLiteral("Private.tdb"));
        CExportOptionsDoc options = exportOf({7, 12, 40});
        // In this mode the living person stays as a row, so the numbering of three people is kept,
        // but under another name. What that name is does not matter here, only that it is not his
        // own.
        options.m_nLivingMode = 3;
        ASSERT_TRUE(target.Transfer().ExportToDatabase(&options, doc.get())) << allMessages().toStdString();
        const Rows people = rows(odb(), QStringLiteral("SELECT [ID], [Name] FROM [Individuals] ORDER BY [ID]"));
        ASSERT_EQ(people.size(), 3);
        EXPECT_NE(people[2][1].toString(), QStringLiteral("Child /Smith/"));
        // The living child's events and plain names stay behind.
        EXPECT_EQ(rows(odb(), QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = 'BIRT'")), (Rows {{0}}));
        EXPECT_EQ(rows(odb(), QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Ind ID] = 3")), (Rows {{0}}));
        EXPECT_TRUE(NoDanglingReferences(odb()));
        other->disconnect();
    }
}

// The program's footnote builder for the notes a test copies.
class InstalledFootnoteBuilder
{
public:
    explicit InstalledFootnoteBuilder(CNotesSet::FootnoteBuilder builder = &BuildFootnoteSection)
        : m_previous(CNotesSet::InstallFootnoteBuilder(builder))
    {
    }
    ~InstalledFootnoteBuilder() { CNotesSet::InstallFootnoteBuilder(m_previous); }
    // A copy would put the former builder back a second time, perhaps after another one had been
    // installed.
    InstalledFootnoteBuilder(const InstalledFootnoteBuilder&) = delete;
    InstalledFootnoteBuilder& operator=(const InstalledFootnoteBuilder&) = delete;

private:
    CNotesSet::FootnoteBuilder m_previous;
};

// John's note holds codes of Mary, a place name and his birth's citation, a
// private passage and a literal brace; the stranger's event note is plain.
const char* const kCodedNote = "{\\rtf1\\ansi Son of [I12] at [LN2]\\{ not sure\\} \\\\\\{sic\\\\\\} [S1]\\par }";

void addCodedNotes(DbDatabase& database)
{
    // The text is bound as a parameter, so its backslashes and braces need no further escaping.
    // Flags, researcher and date are set to values that differ from the defaults, so that a column
    // not copied is noticed.
    database.Execute(QStringLiteral("UPDATE [Notes] SET [Note] = ?, [Flags] = 6, [Researcher] = 3, [Change Date] = 40000.5 "
                                    "WHERE [ID] = 1"),
        {QString::fromLatin1(kCodedNote)});
    database.Execute(QStringLiteral("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note], [Flags], [Change Date]) "
                                    "VALUES (6, 'E', 4, 'R', 'Plain \\{private\\} words', 2, 41000.25)"));
    database.Execute(QStringLiteral("INSERT INTO [Field Codes Link] ([Ref Type], [Ref], [Note Ref Type], [Note Ref]) VALUES "
                                    "('I', 12, 'N', 1), ('A', 2, 'N', 1), ('S', 1, 'N', 1)"));
}

TEST_F(DatabaseTransferTest, CopiedNotesKeepTextFlagsAndDateWithTheirCodesPointingAtTheCopies)
{
    buildFamily();
    addCodedNotes(*db);
    InstalledFootnoteBuilder builder;
    importIntoSeededA();
    ASSERT_FALSE(HasFatalFailure());
    const auto idOf = [&](const QString& sql) { return idIn(odb(), sql); };
    const int john = idOf(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Name] = 'John /Smith/'"));
    const int mary = idOf(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Name] = 'Mary /Jones/'"));
    const int springfield = idOf(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Name] = 'Springfield'"));
    const int citation = idOf(QStringLiteral("SELECT [ID] FROM [Citations] WHERE [Data Item Code] = 16"));
    const int occupation = idOf(QStringLiteral("SELECT e.[ID] FROM [Events] e JOIN [Individuals] i ON i.[ID] = e.[Primary] "
                                               "WHERE e.[Tag] = 'OCCU' AND i.[Name] = 'Stranger /Brown/'"));
    const int me = idOf(QStringLiteral("SELECT [ID] FROM [Researchers] WHERE [Name] = 'Me'"));
    // Her number has to change, or a code left untouched would look right.
    ASSERT_NE(mary, 12);
    ASSERT_GT(citation, 0);
    // The expected text is the source text with just the three codes exchanged, which also shows
    // that the RTF, the private passage and the literal brace came through unchanged.
    QString expected = QString::fromLatin1(kCodedNote);
    expected.replace(QStringLiteral("[I12]"), QStringLiteral("[I%1]").arg(mary));
    expected.replace(QStringLiteral("[LN2]"), QStringLiteral("[LN%1]").arg(springfield));
    expected.replace(QStringLiteral("[S1]"), QStringLiteral("[S%1]").arg(citation));
    // Rows of type E come first. The researcher 3 of John's note appears under his new number,
    // while the note without a researcher has 0, and the note that never had a change date still
    // has none.
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Ref Type], [Ref], [Note Type], [Note], [Flags], [Researcher], [Change Date] "
                                         "FROM [Notes] WHERE [Ref Type] IN ('I', 'E') ORDER BY [Ref Type], [Ref]")),
        (Rows {{QStringLiteral("E"), occupation, QStringLiteral("R"), QStringLiteral("Plain \\{private\\} words"), 2, 0, 41000.25},
            {QStringLiteral("I"), john, QStringLiteral("G"), expected, 6, me, 40000.5},
            {QStringLiteral("I"), idOf(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Name] = 'Stranger /Brown/'")),
                QStringLiteral("G"), QStringLiteral("Not ours"), 0, 0, QVariant()}}));
    EXPECT_TRUE(NoDanglingReferences(odb()));
}

TEST_F(DatabaseTransferTest, AnExportWithoutPrivateTextLeavesTheNotesPrivatePassagesBehind)
{
    buildFamily();
    addCodedNotes(*db);
    InstalledFootnoteBuilder builder;
    // The same notes go out both ways, and only the expected texts differ, so the switch alone
    // accounts for the difference.
    for (const bool privateText : {true, false}) {
        SCOPED_TRACE(privateText);
        CTamrixDoc& target = openOther(privateText ? QStringLiteral("Kept.tdb") : QStringLiteral("Left.tdb"));
        CExportOptionsDoc options = exportOf({7, 12, 40, 50});
        options.m_bPrivateText = privateText;
        ASSERT_TRUE(target.Transfer().ExportToDatabase(&options, doc.get())) << allMessages().toStdString();
        const auto idOf = [&](const QString& sql) { return idIn(odb(), sql); };
        const int mary = idOf(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Name] = 'Mary /Jones/'"));
        const int john = idOf(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Name] = 'John /Smith/'"));
        const int stranger = idOf(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Name] = 'Stranger /Brown/'"));
        const int springfield = idOf(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Name] = 'Springfield'"));
        const int citation = idOf(QStringLiteral("SELECT [ID] FROM [Citations] WHERE [Data Item Code] = 16"));
        const int occupation = idOf(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'OCCU' AND [Primary] = %1").arg(stranger));
        // The passage between \{ and \} disappears with its marks. The braces around sic have an
        // escaped backslash in front of them, which makes them plain characters, so that word
        // stays in both exports.
        const QString coded = (privateText
            ? QStringLiteral("{\\rtf1\\ansi Son of [I%1] at [LN%2]\\{ not sure\\} \\\\\\{sic\\\\\\} [S%3]\\par }")
            : QStringLiteral("{\\rtf1\\ansi Son of [I%1] at [LN%2] \\\\\\{sic\\\\\\} [S%3]\\par }"))
                                  .arg(mary)
                                  .arg(springfield)
                                  .arg(citation);
        // The blank before the passage and the one after it do not both remain: "Plain words" has
        // a single one.
        const QString plain = privateText ? QStringLiteral("Plain \\{private\\} words") : QStringLiteral("Plain words");
        EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Ref Type], [Ref], [Note] FROM [Notes] WHERE [Ref Type] IN ('I', 'E') "
                                             "ORDER BY [Ref Type], [Ref]")),
            (Rows {{QStringLiteral("E"), occupation, plain}, {QStringLiteral("I"), john, coded},
                {QStringLiteral("I"), stranger, QStringLiteral("Not ours")}}));
        other->disconnect();
    }
}

// What the builder was asked for each note it was given.
struct BuilderCall
{
    // Holds the arguments of one call, with the event reduced to its id, since the set it came
    // from is not kept beyond the call.
    QString text;
    int individual = 0;
    int event = 0;
    int options = 0;
    DbDatabase* database = nullptr;
};
// The list stands outside the tests because the builder is a plain function with nowhere of its
// own to keep it. A test clears it before installing the builder.
QList<BuilderCall> g_builderCalls;

QString RecordingBuilder(const QString& text, int individual, CEventsSet* events, int options, DbDatabase* database)
{
    // An event id of 0 means that no event was handed over, which is the case for notes on people,
    // names and families.
    g_builderCalls.append({text, individual, events ? int(events->m_ID) : 0, options, database});
    // The prefix makes it visible in the target which notes went through the builder.
    return QStringLiteral("built: ") + text;
}

TEST_F(DatabaseTransferTest, ANoteWithCodesIsBuiltForThePersonItIsAbout)
{
    buildFamily();
    // The birth (1) belongs to its child 40, the marriage (2) to its
    // principal 7, the occupation (5) of John; a marriage without principal
    // (3) falls back to its other person, here none.
    exec(QStringLiteral("UPDATE [Events] SET [Primary] = 0, [Other] = 12 WHERE [ID] = 3"));
    exec(QStringLiteral("DELETE FROM [Notes]"));
    // Each note hangs on another kind of record. Note 5 belongs to name 5, which is Mary's second
    // name, so she is the expected person; a family gives no single person and is expected as 0.
    exec(QStringLiteral("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) VALUES "
                        "(1, 'E', 1, 'G', 'b [I7]'), (2, 'E', 2, 'G', 'm [I7]'), (3, 'E', 3, 'G', 'u [I7]'), "
                        "(4, 'I', 50, 'G', 'i [I7]'), (5, 'N', 5, 'G', 'n [I7]'), (6, 'F', 1, 'G', 'f [I7]'), "
                        "(7, 'I', 7, 'G', 'no codes')"));
    g_builderCalls.clear();
    InstalledFootnoteBuilder builder(&RecordingBuilder);
    CTamrixDoc& a = openOther(QStringLiteral("A.tdb"));
    CImportOptionsDoc options;
    ASSERT_TRUE(a.Transfer().ImportFromDatabase(&options, doc.get(), false)) << allMessages().toStdString();
    QStringList calls;
    for (const BuilderCall& call : g_builderCalls) {
        // The builder has to read from the source, because the codes in the text are still those
        // of the source when it is called.
        EXPECT_EQ(call.database, db);
        // An import keeps the codes and the private passages; the codes are needed afterwards to
        // be pointed at the copies.
        EXPECT_EQ(call.options, kFootnoteKeepCodes | kFootnoteKeepPrivate);
        calls.append(QStringLiteral("%1|%2|%3").arg(call.text).arg(call.individual).arg(call.event));
    }
    // Six calls for seven notes, in the order of the notes: the one without codes is not handed to
    // the builder.
    EXPECT_EQ(calls, (QStringList {QStringLiteral("b [I7]|40|1"), QStringLiteral("m [I7]|7|2"), QStringLiteral("u [I7]|12|3"),
                         QStringLiteral("i [I7]|50|0"), QStringLiteral("n [I7]|12|0"), QStringLiteral("f [I7]|0|0")}));
    // What the builder gives is what is written; a text without codes is
    // copied as it stands.
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Note] FROM [Notes] ORDER BY [ID]")),
        (Rows {{QStringLiteral("built: b [I7]")}, {QStringLiteral("built: m [I7]")}, {QStringLiteral("built: u [I7]")},
            {QStringLiteral("built: i [I7]")}, {QStringLiteral("built: n [I7]")}, {QStringLiteral("built: f [I7]")},
            {QStringLiteral("no codes")}}));
}

TEST_F(DatabaseTransferTest, ImportOfNotesWithCodesFailingAtAnyWriteLeavesTheDatabaseAsItWas)
{
    buildFamily();
    addCodedNotes(*db);
    InstalledFootnoteBuilder builder;
    CTamrixDoc& a = openOther(QStringLiteral("A.tdb"));
    seedImportTarget(odb());
    CImportOptionsDoc options;
    // Copying notes with codes takes further writes for the texts and the link rows. Each of them
    // is made to fail once, and the target has to come back to its earlier state every time.
    ExpectAllOrNothingAtEveryWrite(odb(), [&] { return a.Transfer().ImportFromDatabase(&options, doc.get(), true); },
        QStringLiteral("import of coded notes"));
}

} // namespace

namespace {

const QString kTransferDumpFile = QStringLiteral(TAMRIX_FIXTURES "/transfer/EveryKind.dump");

// Every row of every table in row order, values as text; the settings row
// of a new export carries the time and place of the export and is masked.
QStringList TransferDump(DbDatabase& database, const QString& label)
{
    QStringList out;
    // The tables are sorted by name, so the dump does not depend on the order in which they were
    // created.
    const QList<QVariantList> tables = database.Query(QStringLiteral(
        "SELECT [name] FROM sqlite_master WHERE [type] = 'table' AND [name] NOT LIKE 'sqlite%' ORDER BY [name]"));
    for (const QVariantList& t : tables) {
        const QString table = t.value(0).toString();
        // The heading is written for an empty table too, so a table that vanished can be told from
        // one without rows.
        out << QStringLiteral("## %1 %2").arg(label, table);
        // Row order is part of what is kept: two transfers that write the same rows in another
        // order give different dumps.
        for (const QVariantList& row : database.Query(QStringLiteral("SELECT * FROM [%1] ORDER BY rowid").arg(table))) {
            QStringList cells;
            for (const QVariant& value : row) {
                if (value.isNull()) {
                    cells << QStringLiteral("-");
                } else if (value.typeId() == QMetaType::QByteArray) {
                    cells << QStringLiteral("x'") + QString::fromLatin1(value.toByteArray().toHex()) + QLatin1Char('\'');
                } else {
                    QString text = value.toString();
                    // The backslash has to be doubled first, since the replacements after it put
                    // in backslashes of their own that would otherwise be doubled again. Breaks
                    // and bars are written as codes, so one row stays one line and the bar remains
                    // the separator.
                    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
                    text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
                    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
                    text.replace(QLatin1Char('|'), QStringLiteral("\\|"));
                    cells << text;
                }
            }
            if (table == QLatin1String("Tamrix"))
                cells = QStringList {QStringLiteral("(settings)")};
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

} // namespace

// Rows of every kind the transfer translates: self references (alternate
// families, events and child links, sources), defining events, a name
// variant, witnesses (one an unknown parent), unknown parents in families
// and events, identifiers, a living person, flags, places with parents.
// Exports (whole, and with the living hidden) and imports (twice into a
// database of its own, and once keeping ids) must leave exactly the rows of
// the kept dump, ids and row order included.
TEST_F(DatabaseTransferTest, TransfersOfEveryKindOfRowLeaveTheKeptRows)
{
    buildFamily();
    // John, Mary and Stranger count as dead from here on. Child and the two people added next have
    // no such date, so the modes for the living act on them.
    exec(QStringLiteral("UPDATE [Individuals] SET [To Date] = 189001012 WHERE [ID] IN (7, 12, 50)"));
    exec(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex], [Researcher]) VALUES "
                        "(60, 'Young /Smith/', 'Smith', 'F', 3), (65, 'Left /Out/', 'Out', 'M', 0)"));
    // Two types of different classes are needed: names of type 20 are identifiers, those of type
    // 21 alternate names. The exports below switch both kinds on.
    exec(QStringLiteral("INSERT INTO [Identifier Types] ([ID], [Type ID], [Tag], [Language], [Name], [Class]) VALUES "
                        "(1, 20, 'SSN', 1033, 'Social security', 6), (2, 21, 'AKA', 1033, 'Also known as', 1)"));
    exec(QStringLiteral("INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Type], [Name], [Surname], [Principal], [Flags], "
                        "[Phonetic Surname]) VALUES "
                        "(6, 7, 3, 20, '123-45', '', 0, 0, NULL), (7, 60, 1, 0, 'Young /Smith/', 'Smith', 1, 2, 'S530'), "
                        "(8, 60, 2, 21, 'Girl /Smith/', 'Smith', 0, 0, 'S530'), (9, 40, 2, 21, 'Kid /Smith/', 'Smith', 0, 2, 'S530'), "
                        "(10, 65, 1, 0, 'Left /Out/', 'Out', 1, 0, NULL)"));
    exec(QStringLiteral("UPDATE [Individual Names] SET [Defining Event] = 2 WHERE [ID] = 5"));
    // Family 1 names family 3, which has the higher id and which is left out of the exports
    // without Stranger. A copier thus meets a reference to a row not yet written, and one to a row
    // that never comes.
    exec(QStringLiteral("UPDATE [Families] SET [Alternate ID] = 3 WHERE [ID] = 1"));
    // Family 4 has an unknown mother -9, an odd number where the unknown fathers have even ones.
    // Family 5 belongs to person 65, who is missing from most of the exports.
    exec(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother], [Flags]) VALUES (4, 40, -9, 0), (5, 65, 0, 0)"));
    exec(QStringLiteral("INSERT INTO [Spouse to Family Links] ([ID], [Spouse Ref], [Family Ref]) VALUES (5, 40, 4), (6, 65, 5)"));
    // Young is linked to three families, once with the flag 256, once with 1024 and once with
    // neither, so the exports with and without flagged links or all parent links each take a
    // different part.
    exec(QStringLiteral("INSERT INTO [Child to Family Links] ([ID], [Child Ref], [Family Ref], [Flags], [Alternate ID], "
                        "[Defining Event]) VALUES (3, 60, 4, 256, 0, 0), (4, 60, 1, 1024, 3, 1), (5, 60, 2, 0, 0, 0), (6, 65, 1, 256, 0, 0)"));
    exec(QStringLiteral("UPDATE [Child to Family Links] SET [Defining Event] = 1, [Alternate ID] = 2 WHERE [ID] = 1"));
    // These events point at other events, at a name, a contact and a researcher, and use unknown
    // parents -8 and -9. Event 9 carries the flag 8 and event 8 belongs to person 65 only.
    exec(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other], [Place], [Sort Date], [Date], [Flags], "
                        "[Alternate ID], [Name Var], [Contact Ref], [Researcher]) VALUES "
                        "(6, 'OCCU', -8, 60, 0, 3, 0, NULL, 0, 4, 0, 1, 3), (7, 'BIRT', 60, -9, 40, 2, 19000101, '1900', 0, 0, 8, 0, 0), "
                        "(8, 'BIRT', 65, 0, 0, 0, 0, NULL, 0, 0, 0, 0, 0), (9, 'MARR', 7, 12, 0, 0, 0, NULL, 8, 0, 0, 0, 0)"));
    exec(QStringLiteral("UPDATE [Events] SET [Alternate ID] = 1, [Name Var] = 5 WHERE [ID] = 2"));
    // The witnesses cover an unknown parent, people in and out of the selection, a 0 and a null,
    // and event 7 stores them out of their sequence.
    exec(QStringLiteral("INSERT INTO [Witnesses] ([ID], [Event ID], [Sequence], [Ind ID], [Researcher]) VALUES "
                        "(3, 3, 1, -4, 3), (4, 7, 2, 7, 0), (5, 7, 1, 65, 0), (6, 2, 1, 0, 0), (7, 7, 3, 60, 0), (8, 7, 4, NULL, 0)"));
    exec(QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (60, 4)"));
    // An identifier of the living, a family and an event with a parent
    // marked -1, a self reference left empty.
    exec(QStringLiteral("INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Type], [Name], [Surname], [Principal], [Flags]) "
                        "VALUES (11, 60, 3, 20, '999-99', '', 0, 2)"));
    exec(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother], [Flags], [Alternate ID]) VALUES (6, -1, 60, 0, NULL)"));
    exec(QStringLiteral("INSERT INTO [Spouse to Family Links] ([ID], [Spouse Ref], [Family Ref]) VALUES (7, 60, 6)"));
    exec(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other], [Place], [Sort Date], [Flags], [Alternate ID]) "
                        "VALUES (10, 'MARR', -1, 60, 0, 0, 0, 0, NULL)"));
    exec(QStringLiteral("INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], [Sequence], [Ind Ref], [Source Ref]) VALUES "
                        "(3, 16, 7, 1, 60, 1)"));

    QStringList dump;
    // Runs one export and adds the rows of its target and its summary to the common dump. Flagged
    // rows go along only when the living are exported in full, so the mode changes two things at
    // once.
    const auto exportBranch = [&](const QString& file, const QList<int>& members, int livingMode, bool allLinks = true) {
        CTamrixDoc& branch = openOther(file);
        CExportOptionsDoc options = exportOf(members);
        options.m_bOnlyCitedSources = false;
        options.m_bAllParentLinks = allLinks;
        options.m_bIncludeFlagged = livingMode == CExportOptionsDoc::kLivingInFull;
        options.m_bIdentifiers = true;
        options.m_bAlternateNames = true;
        options.m_nLivingMode = livingMode;
        ASSERT_TRUE(branch.Transfer().ExportToDatabase(&options, doc.get())) << allMessages().toStdString();
        EXPECT_TRUE(NoDanglingReferences(odb()));
        dump << TransferDump(odb(), file) << branch.Transfer().Summary().split(QStringLiteral("\r\n"));
        other->disconnect();
        other.reset();
    };
    // Four exports: everybody but person 65, two with the living treated by other modes, and one
    // with all six people but only the preferred parent links.
    exportBranch(QStringLiteral("Whole.tdb"), {7, 12, 40, 50, 60}, CExportOptionsDoc::kLivingInFull);
    exportBranch(QStringLiteral("Private.tdb"), {7, 12, 40, 60}, 3);
    exportBranch(QStringLiteral("Hidden.tdb"), {7, 12, 40, 60}, 2);
    exportBranch(QStringLiteral("Preferred.tdb"), {7, 12, 40, 50, 60, 65}, CExportOptionsDoc::kLivingInFull, false);

    // The summary of the first import goes into the dump before the second run; the rows are
    // dumped only after both, so they show the merged state.
    importIntoSeededA();
    dump << other->Transfer().Summary().split(QStringLiteral("\r\n"));
    CImportOptionsDoc again;
    ASSERT_TRUE(other->Transfer().ImportFromDatabase(&again, doc.get(), true)) << allMessages().toStdString();
    EXPECT_TRUE(NoDanglingReferences(odb()));
    dump << TransferDump(odb(), QStringLiteral("A.tdb"));
    other->disconnect();
    other.reset();

    CTamrixDoc& kept = openOther(QStringLiteral("Kept.tdb"));
    // Person 12 already exists in this target, so Mary cannot keep her id while the others can.
    odb().Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (12, 'Taken /Id/')"));
    CImportOptionsDoc keepIds;
    keepIds.m_bKeepIds = true;
    ASSERT_TRUE(kept.Transfer().ImportFromDatabase(&keepIds, doc.get(), true)) << allMessages().toStdString();
    EXPECT_TRUE(NoDanglingReferences(odb()));
    dump << TransferDump(odb(), QStringLiteral("Kept.tdb"));

    // All runs are compared as one text at the end, so a changed row is found together with the
    // label of the file and the table it belongs to.
    ExpectKeptDump(dump, kTransferDumpFile);
}

namespace {

// The temporary tables the copiers make on a connection.
int TransferTempTables(DbDatabase& database)
{
    // SQLite lists temporary objects separately for each connection, so the count has to be taken
    // on the connection that ran the transfer.
    return database.QueryValue(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE [name] LIKE 'xfer%'")).toInt();
}

} // namespace

// The copiers' temporary tables (maps and the readings of the other file)
// are gone after a transfer, whether it went through, failed or was
// cancelled; the target can be written as usual afterwards.
TEST_F(DatabaseTransferTest, NoTemporaryTableOutlivesATransfer)
{
    buildFamily();
    CTamrixDoc& a = openOther(QStringLiteral("A.tdb"));
    seedImportTarget(odb());
    const QStringList before = SortedDump(odb());
    {
        AppServices::cancelAfterPumps(20);
        CImportOptionsDoc options;
        EXPECT_FALSE(a.Transfer().ImportFromDatabase(&options, doc.get(), false));
        AppServices::cancelAfterPumps(-1);
        EXPECT_EQ(TransferTempTables(odb()), 0);
        EXPECT_EQ(SortedDump(odb()), before);
    }
    {
        // The injector lives in a block of its own, so it is gone before the import that has to
        // succeed. The check on Fired() makes sure that the failure came from the twelfth write.
        WriteFaultInjector faults(odb());
        faults.Arm(12);
        CImportOptionsDoc options;
        EXPECT_FALSE(a.Transfer().ImportFromDatabase(&options, doc.get(), false));
        EXPECT_TRUE(faults.Fired());
        EXPECT_EQ(TransferTempTables(odb()), 0);
    }
    EXPECT_EQ(SortedDump(odb()), before);
    CImportOptionsDoc options;
    // This import follows a cancelled and a failed one on the same connection. Temporary tables
    // left by either could get in its way, so its success is part of the test.
    ASSERT_TRUE(a.Transfer().ImportFromDatabase(&options, doc.get(), false)) << allMessages().toStdString();
    EXPECT_EQ(TransferTempTables(odb()), 0);
    EXPECT_EQ(countIn(odb(), QStringLiteral("Individuals")), 6);
    // An ordinary insert after the transfer shows that the table accepts writes again.
    odb().Execute(QStringLiteral("INSERT INTO [Individuals] ([Name]) VALUES ('After /Wards/')"));
    EXPECT_EQ(countIn(odb(), QStringLiteral("Individuals")), 7);
    other->disconnect();
    other.reset();

    CTamrixDoc& branch = openOther(QStringLiteral("Branch.tdb"));
    CExportOptionsDoc exported = exportOf({7, 12, 40});
    ASSERT_TRUE(branch.Transfer().ExportToDatabase(&exported, doc.get())) << allMessages().toStdString();
    // Both connections are asked, since an export reads from one file and writes to the other.
    EXPECT_EQ(TransferTempTables(odb()), 0);
    EXPECT_EQ(TransferTempTables(*db), 0);
}

// Files whose names hold quotes, brackets, blanks and SQL are read and
// written like any other: their names never enter the SQL.
TEST_F(DatabaseTransferTest, FilesWithQuotesAndBlanksInTheirNamesTransfer)
{
    buildFamily();
    // The name would break out of a quoted SQL text and of a bracketed name, and it also reads
    // like a statement. The folder has to be made first, as the database is created inside it.
    const QString folder = dir.filePath(QStringLiteral("O'Brien \"family\" [files]; DROP TABLE x"));
    ASSERT_TRUE(QDir().mkpath(folder));
    CTamrixDoc& branch = openOther(QStringLiteral("O'Brien \"family\" [files]; DROP TABLE x/it's a \"branch\" [1].tdb"));
    CExportOptionsDoc options = exportOf({7, 12, 40});
    ASSERT_TRUE(branch.Transfer().ExportToDatabase(&options, doc.get())) << allMessages().toStdString();
    EXPECT_EQ(countIn(odb(), QStringLiteral("Individuals")), 3);
    std::unique_ptr<CTamrixDoc> exported = std::move(other);
    CTamrixDoc& back = openOther(QStringLiteral("O'Brien \"family\" [files]; DROP TABLE x/back 'again'.tdb"));
    CImportOptionsDoc import;
    ASSERT_TRUE(back.Transfer().ImportFromDatabase(&import, exported.get(), true)) << allMessages().toStdString();
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Name] FROM [Individuals] ORDER BY [ID]")),
        (Rows {{QStringLiteral("John /Smith/")}, {QStringLiteral("Mary /Jones/")}, {QStringLiteral("Child /Smith/")}}));
    // Those of the three, and one with Stranger, who stays behind.
    EXPECT_EQ(countIn(odb(), QStringLiteral("Events")), 4);
    exported->disconnect();
}

// A table of many rows is copied by one statement; a cancel while it runs
// stops it there, and the import leaves the database as it was.
TEST_F(DatabaseTransferTest, ACancelWhileATableIsCopiedStopsTheImport)
{
    // Twenty thousand people are made by a recursive query in one statement. The number matters
    // because the copy has to run long enough for the pump to be called while its statement is
    // still at work.
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                        "INSERT INTO [Individuals] ([ID], [Name], [Surname]) SELECT i, 'P' || i || ' /Many/', 'Many' FROM n"));
    exec(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Sequence], [Type], [Name], [Surname], [Principal]) "
                        "SELECT [ID], 1, 0, [Name], [Surname], 1 FROM [Individuals]"));
    CTamrixDoc& a = openOther(QStringLiteral("A.tdb"));
    seedImportTarget(odb());
    const QStringList before = SortedDump(odb());
    // The pump cancels once it is called from inside the statement that
    // writes the names.
    bool insideNames = false;
    sqlite3* target = odb().Handle();
    AppServices::installPump([&] {
        // Walks over all prepared statements of the target connection. A statement counts only
        // while it is busy, that is stepped and not yet finished, and when its text begins with
        // the insert into the names.
        for (sqlite3_stmt* statement = sqlite3_next_stmt(target, nullptr); statement;
             statement = sqlite3_next_stmt(target, statement)) {
            if (sqlite3_stmt_busy(statement)
                && QString::fromUtf8(sqlite3_sql(statement)).startsWith(QStringLiteral("INSERT INTO main.[Individual Names]")))
                insideNames = true;
        }
        return insideNames ? 1 : 0;
    });
    CImportOptionsDoc options;
    const bool done = a.Transfer().ImportFromDatabase(&options, doc.get(), false);
    // The pump refers to variables of this test and is therefore taken out before anything else
    // can call it.
    AppServices::installPump({});
    // Without this the import could have been stopped between two statements, and the test would
    // say nothing of a cancel inside one.
    EXPECT_TRUE(insideNames);
    EXPECT_FALSE(done);
    EXPECT_TRUE(allMessages().contains(ResString(2343))) << allMessages().toStdString();
    EXPECT_EQ(SortedDump(odb()), before);
    EXPECT_EQ(TransferTempTables(odb()), 0);
}

// Without all parent links an export takes only a child's preferred links
// ([Flags] 0x100), renumbered in the order of the children.
TEST_F(DatabaseTransferTest, ExportWithoutAllParentLinksTakesOnlyThePreferredOnes)
{
    buildFamily();
    // Child 40: preferred in family 1, not in family 2; Mary: preferred in family 3.
    exec(QStringLiteral("UPDATE [Child to Family Links] SET [Family Ref] = 2, [Flags] = 0 WHERE [ID] = 2"));
    exec(QStringLiteral("INSERT INTO [Child to Family Links] ([ID], [Child Ref], [Family Ref], [Flags]) VALUES (3, 12, 3, 256 + 1)"));
    int run = 0;
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all);
        CTamrixDoc& target = openOther(QStringLiteral("Links%1.tdb").arg(++run));
        CExportOptionsDoc options = exportOf({7, 12, 40, 50});
        options.m_bAllParentLinks = all;
        ASSERT_TRUE(target.Transfer().ExportToDatabase(&options, doc.get())) << allMessages().toStdString();
        // Mary (2) before Child (3); families 1 2 3 keep their numbers.
        EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [ID], [Child Ref], [Family Ref], [Flags] FROM [Child to Family Links] ORDER BY [ID]")),
            all ? (Rows {{1, 2, 3, 257}, {2, 3, 1, 256}, {3, 3, 2, 0}}) : (Rows {{1, 2, 3, 257}, {2, 3, 1, 256}}));
        EXPECT_TRUE(NoDanglingReferences(odb()));
        other->disconnect();
        other.reset();
    }
}

// A witness who is an unknown parent names, in the target, the unknown
// parent his event and family name there; one only witnesses name gets a
// fresh id of his own, never the source's, which the target may use.
TEST_F(DatabaseTransferTest, AWitnessWhoIsAnUnknownParentNamesTheTargetsUnknownParent)
{
    buildFamily();
    // -4 is the father of family 2 and of the marriage 3; -20 (a father)
    // and -21 (a mother) are only witnesses.
    exec(QStringLiteral("INSERT INTO [Witnesses] ([ID], [Event ID], [Sequence], [Ind ID]) VALUES "
                        "(3, 3, 1, -4), (4, 3, 2, -20), (5, 1, 3, -21), (6, 3, 3, -1), (7, 3, 4, 0)"));
    const QString witnessSql = QStringLiteral("SELECT [Ind ID] FROM [Witnesses] WHERE [Event ID] = %1 AND [Sequence] = %2");
    // Used for both directions of transfer. It takes the SQL that finds the marriage and the
    // number Mary has in the target, because both differ between an import and an export.
    const auto check = [&](const QString& marriageSql, int spouse) {
        const int marriage = idIn(odb(), marriageSql);
        const int birth = idIn(odb(), QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'BIRT'"));
        const int father = idIn(odb(), QStringLiteral("SELECT [Primary] FROM [Events] WHERE [ID] = %1").arg(marriage));
        EXPECT_LT(father, -1);
        // Family, marriage and first witness have to name one and the same unknown father; three
        // separately chosen numbers would turn one man into three.
        EXPECT_EQ(idIn(odb(), QStringLiteral("SELECT [Father] FROM [Families] WHERE [Mother] = %1 AND [Father] < 0").arg(spouse)), father);
        EXPECT_EQ(idIn(odb(), witnessSql.arg(marriage).arg(1)), father);
        const int onlyFather = idIn(odb(), witnessSql.arg(marriage).arg(2));
        const int onlyMother = idIn(odb(), witnessSql.arg(birth).arg(3));
        EXPECT_LT(onlyFather, -1);
        // Even negative numbers are fathers and odd ones mothers. The remainder of a negative odd
        // number is -1 in C++, so the mother is checked against 0 and not against 1.
        EXPECT_EQ(onlyFather % 2, 0) << "a father stays a father";
        EXPECT_NE(onlyFather, father);
        EXPECT_NE(onlyFather, -20);
        EXPECT_LT(onlyMother, -1);
        EXPECT_NE(onlyMother % 2, 0) << "a mother stays a mother";
        EXPECT_NE(onlyMother, -21);
        // The witnesses without a person keep their values, the people theirs.
        EXPECT_EQ(idIn(odb(), witnessSql.arg(marriage).arg(3)), -1);
        EXPECT_EQ(idIn(odb(), witnessSql.arg(marriage).arg(4)), 0);
        EXPECT_EQ(rows(odb(), QStringLiteral("SELECT i.[Name] FROM [Witnesses] w JOIN [Individuals] i ON i.[ID] = w.[Ind ID] "
                                             "WHERE w.[Event ID] = %1 ORDER BY w.[Sequence]").arg(birth)),
            (Rows {{QStringLiteral("Mary /Jones/")}, {QStringLiteral("Stranger /Brown/")}}));
        EXPECT_TRUE(NoDanglingReferences(odb()));
    };
    {
        SCOPED_TRACE("import");
        importIntoSeededA();
        ASSERT_FALSE(HasFatalFailure());
        // The target's own unknown father -6 is nobody the source names.
        EXPECT_EQ(idIn(odb(), QStringLiteral("SELECT count(*) FROM [Witnesses] WHERE [Ind ID] = -6")), 0);
        check(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'MARR' AND [Primary] < 0"),
            idIn(odb(), QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Name] = 'Mary /Jones/'")));
        other->disconnect();
        other.reset();
    }
    {
        SCOPED_TRACE("export");
        CTamrixDoc& target = openOther(QStringLiteral("Witnessed.tdb"));
        CExportOptionsDoc options = exportOf({7, 12, 40, 50});
        ASSERT_TRUE(target.Transfer().ExportToDatabase(&options, doc.get())) << allMessages().toStdString();
        check(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'MARR' AND [Primary] < 0"),
            idIn(odb(), QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Name] = 'Mary /Jones/'")));
        other->disconnect();
        other.reset();
    }
}

// A child link whose defining event stays behind (its tag filtered out, or
// no events transferred) has no defining event (0) in the target; one whose
// event goes names the event's copy.
TEST_F(DatabaseTransferTest, AChildLinksDefiningEventLeftBehindBecomesNone)
{
    buildFamily();
    // Child 40's link to family 1 is defined by John's occupation (5), his
    // link to family 3 by his birth (1).
    exec(QStringLiteral("UPDATE [Child to Family Links] SET [Defining Event] = 5 WHERE [ID] = 1"));
    exec(QStringLiteral("UPDATE [Child to Family Links] SET [Defining Event] = 1 WHERE [ID] = 2"));
    struct Case
    {
        const char* what;
        bool events;
        int filter;
        // The defining events of the links to families 1 and 3, as tags
        // ("" none).
        QString family1;
        QString family3;
    };
    const Case cases[] = {
        {"all events", true, 1, QStringLiteral("OCCU"), QStringLiteral("BIRT")},
        {"births only", true, 2, QString(), QStringLiteral("BIRT")},
        {"no events", false, 0, QString(), QString()},
    };
    // The left join gives an empty tag both for a link without an event and for one that names an
    // event not in the target.
    const QString definedBy = QStringLiteral(
        "SELECT l.[Defining Event], coalesce(e.[Tag], '') FROM [Child to Family Links] l LEFT JOIN [Events] e ON e.[ID] = l.[Defining Event] "
        "WHERE l.[Family Ref] = %1");
    const auto expect = [&](const QString& tag, int family) {
        // The families keep the numbers 1 and 3, since all families of the source go along in
        // these exports.
        const Rows found = rows(odb(), definedBy.arg(family));
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.first().at(1).toString(), tag);
        // The stored value is looked at as well, because an old id that points nowhere would also
        // show an empty tag.
        if (tag.isEmpty()) {
            EXPECT_EQ(found.first().at(0).toInt(), 0);
        }
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTamrixDoc& target = openOther(QStringLiteral("Defined%1.tdb").arg(++run));
        // Everybody is exported, so both child links arrive in every case and only their defining
        // events vary.
        CExportOptionsDoc options = exportOf({7, 12, 40, 50});
        options.m_bEvents = c.events;
        options.m_nEventFilter = c.filter;
        ASSERT_TRUE(target.Transfer().ExportToDatabase(&options, doc.get())) << allMessages().toStdString();
        EXPECT_EQ(countIn(odb(), QStringLiteral("Child to Family Links")), 2);
        expect(c.family1, 1);
        expect(c.family3, 3);
        EXPECT_TRUE(NoDanglingReferences(odb()));
        other->disconnect();
        other.reset();
    }
    // An import without the events likewise.
    CTamrixDoc& a = openOther(QStringLiteral("A.tdb"));
    seedImportTarget(odb());
    CImportOptionsDoc options;
    // Events are switched off while the child links still go, so the links lose their events
    // although both were there in the source.
    options.m_bEvents = false;
    ASSERT_TRUE(a.Transfer().ImportFromDatabase(&options, doc.get(), true)) << allMessages().toStdString();
    EXPECT_EQ(countIn(odb(), QStringLiteral("Events")), 0);
    EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Defining Event] FROM [Child to Family Links] ORDER BY [ID]")), (Rows {{0}, {0}}));
    EXPECT_TRUE(NoDanglingReferences(odb()));
}

// A cancel belongs to the run it stopped: the next import, silent or not,
// runs to the end and writes its rows.
TEST_F(DatabaseTransferTest, AnImportAfterACancelledOneRunsToTheEnd)
{
    buildFamily();
    // All four combinations are run, because a silent and a non-silent import treat the progress
    // window differently and the cancel is remembered there.
    for (const bool silentFirst : {true, false}) {
        for (const bool silentNext : {true, false}) {
            SCOPED_TRACE(QStringLiteral("first silent %1, next silent %2").arg(silentFirst).arg(silentNext).toStdString());
            CTamrixDoc& a = openOther(QStringLiteral("After%1%2.tdb").arg(int(silentFirst)).arg(int(silentNext)));
            seedImportTarget(odb());
            const qlonglong people = countIn(odb(), QStringLiteral("Individuals"));
            AppServices::cancelAfterPumps(2);
            CImportOptionsDoc cancelled;
            EXPECT_FALSE(a.Transfer().ImportFromDatabase(&cancelled, doc.get(), silentFirst));
            // The trigger of the cancel is switched off, but the mark it set may still be there.
            // Clearing that is the task of the next import.
            AppServices::cancelAfterPumps(-1);
            EXPECT_EQ(countIn(odb(), QStringLiteral("Individuals")), people);
            CImportOptionsDoc options;
            EXPECT_TRUE(a.Transfer().ImportFromDatabase(&options, doc.get(), silentNext)) << allMessages().toStdString();
            EXPECT_FALSE(AppServices::progress().IsCancelled());
            EXPECT_EQ(countIn(odb(), QStringLiteral("Individuals")), people + 4);
            // The target held the ids 7 and 100, so the people above 100 are the imported ones.
            // Exactly four show that nothing of the cancelled run remained.
            EXPECT_EQ(rows(odb(), QStringLiteral("SELECT [Name] FROM [Individuals] WHERE [ID] > 100 ORDER BY [ID]")),
                (Rows {{QStringLiteral("John /Smith/")}, {QStringLiteral("Mary /Jones/")}, {QStringLiteral("Child /Smith/")},
                    {QStringLiteral("Stranger /Brown/")}}));
            EXPECT_EQ(countIn(odb(), QStringLiteral("Events")), 5);
            other->disconnect();
            other.reset();
        }
    }
}

// An export after a silent import cancelled from outside runs too.
TEST_F(DatabaseTransferTest, AnExportAfterACancelledSilentImportRunsToTheEnd)
{
    buildFamily();
    {
        CTamrixDoc& a = openOther(QStringLiteral("A.tdb"));
        // No seeded rows are needed here, as the import is only meant to be stopped and leave the
        // cancel mark behind.
        AppServices::cancelAfterPumps(2);
        CImportOptionsDoc cancelled;
        EXPECT_FALSE(a.Transfer().ImportFromDatabase(&cancelled, doc.get(), true));
        AppServices::cancelAfterPumps(-1);
        other->disconnect();
        other.reset();
    }
    // The export below is only a test if the mark is still set when it starts, so this is made
    // sure of first.
    EXPECT_TRUE(AppServices::progress().IsCancelled()) << "a silent run leaves the window as it found it";
    CTamrixDoc& target = openOther(QStringLiteral("Branch.tdb"));
    CExportOptionsDoc options = exportOf({7, 12, 40});
    ASSERT_TRUE(target.Transfer().ExportToDatabase(&options, doc.get())) << allMessages().toStdString();
    EXPECT_EQ(countIn(odb(), QStringLiteral("Individuals")), 3);
}
