// The export into a new family database: what the options choose arrives
// in the new file, the source stays the active database, and a file that
// cannot be made is reported.
#include "gedcom/GEDCOMExportSupport.h"

#include "gedcom/export/GEDCOMExportDatabase.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Fills the source with three people and reads each result back by opening the exported file as a
// second document, so the tests judge what was stored and not what the export reported.
class ExportDatabaseTest : public GedcomExportTest
{
public:
    void SetUp() override
    {
        GedcomExportTest::SetUp();
        for (int id : {1, 2, 3}) {
            Sql(QStringLiteral("INSERT INTO [Individuals] ([ID], [Sex]) VALUES (?, 'M')"), {id});
            Sql(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name], [Surname], [Principal], [Flags], "
                               "[Type]) VALUES (?, ?, 'Ashby', 1, 2, 1)"),
                {id, QStringLiteral("Name%1 /Ashby/").arg(id)});
        }
        // Person 2 alone carries the flag, so a link that is lost or lands on the wrong person
        // shows up by name.
        Sql(QStringLiteral("INSERT INTO [Flag Names] ([Flag ID], [Tag], [Language], [Name]) VALUES (30, '_TWIN', 0, 'Twin')"));
        Sql(QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (2, 30)"));
        options.Initialize(CGEDCOMExportOptionsDoc::kKindDatabase);
        SelectEveryone();
    }
    // The rows of a query in the exported file.
    QStringList Copied(const QString& path, const QString& sql)
    {
        CTamrixDoc copy;
        // A copy that cannot be opened gives one row of text that no test expects, so the
        // comparison fails with a readable message.
        if (!copy.OnOpenDocument(path))
            return {QStringLiteral("not opened")};
        QStringList rows;
        for (const QVariantList& row : copy.GetDatabase()->Query(sql)) {
            QStringList cells;
            for (const QVariant& cell : row)
                cells << cell.toString();
            rows << cells.join(u'|');
        }
        copy.OnCloseDocument();
        // The source is made active again once the copy is closed, since the next export in the
        // same test starts from it.
        AppServices::setActiveDatabase(&doc);
        return rows;
    }
};

} // namespace

TEST_F(ExportDatabaseTest, ChosenRecordsArriveAndTheSourceStaysActive)
{
    for (const int flags : {1, 0}) {
        SCOPED_TRACE(flags);
        options.m_bIndividualFlags = flags;
        // Each pass gets its own file, Copy1.tdb and then Copy0.tdb, so the second does not meet
        // the first one's output.
        const QString path = dir.filePath(QStringLiteral("Copy%1.tdb").arg(flags));
        ASSERT_TRUE(ExportToNewDatabase(options, doc, path));
        // This has to come before Copied, which sets the active database itself and would hide a
        // change left behind by the export.
        EXPECT_EQ(AppServices::activeDatabase(), &doc);
        EXPECT_EQ(Copied(path, QStringLiteral("SELECT n.[Name] FROM [Individuals] i JOIN [Individual Names] n "
                                              "ON n.[Ind ID] = i.[ID] ORDER BY n.[Name]")),
            (QStringList{"Name1 /Ashby/", "Name2 /Ashby/", "Name3 /Ashby/"}));
        // The joins end in a name and a tag, not in ids, so the check holds even if the copy
        // numbers its records differently.
        const QStringList twins = Copied(path, QStringLiteral("SELECT n.[Name] FROM [Individual Flags] f JOIN "
                                                              "[Individual Names] n ON n.[Ind ID] = f.[Ind ID] "
                                                              "JOIN [Flag Names] t ON t.[Flag ID] = f.[Flag ID] "
                                                              "WHERE t.[Tag] = '_TWIN'"));
        EXPECT_EQ(twins, flags ? QStringList{"Name2 /Ashby/"} : QStringList{});
    }
    // The source is as it was.
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), 3);
}

TEST_F(ExportDatabaseTest, OnlyTheStartPeopleWithoutRelatives)
{
    CLineageStruct& selection = options.GetSelection();
    // The selection made for everyone in SetUp is narrowed to person 2, and both directions stop
    // at the start person.
    selection.m_Members = {2};
    selection.m_AncestorMode = CLineageStruct::kModeStartOnly;
    selection.m_DescendantMode = CLineageStruct::kModeStartOnly;
    const QString path = dir.filePath(QStringLiteral("One.tdb"));
    ASSERT_TRUE(ExportToNewDatabase(options, doc, path));
    EXPECT_EQ(Copied(path, QStringLiteral("SELECT [Name] FROM [Individual Names] ORDER BY [Name]")),
        QStringList{"Name2 /Ashby/"});
}

TEST_F(ExportDatabaseTest, AFileThatCannotBeMadeIsReported)
{
    // A folder cannot be made where a file stands.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = dir.filePath(QStringLiteral("blocker/Copy.tdb"));
    // The result alone is not enough: a failed export must also leave no file at the path and keep
    // the source active, as a successful one does.
    EXPECT_FALSE(ExportToNewDatabase(options, doc, path));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(AppServices::activeDatabase(), &doc);
}
