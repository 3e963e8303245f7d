// The cells of the further record kinds on one hand-made database: one row
// per (kind, sub-kind) with the text, value and flags it gives, records that
// are missing, a private event, and relationships to the first individual.
#include "RepEntryFixture.h"

#include "model/FamilyDbFixture.h"

#include "database/LineageStruct.h"
#include "foundation/SortDate.h"
#include "layout/DrawMediaObj.h"
#include "layout/DrawTable.h"
#include "layout/PictureBox.h"
#include "reports/ListSection.h"

#include <gtest/gtest.h>

namespace {

// A cell's lines joined by "/", and its picture as "[picture N]" with the
// media record's id.
QString KindCellShown(const CTableCell* cell)
{
    // Lines are joined as they stand, so an empty one still counts: three address links whose
    // third contact does not exist read as "30/31/", with the trailing slash showing the empty
    // third line.
    QString text = cell->m_lines.join(u'/');
    // A picture without a media record is shown as number 0, so a cell that holds a picture can be
    // told from one that holds none.
    if (const CPictureBox* picture = cell->Picture())
        text += QStringLiteral("[picture %1]").arg(picture->Media() ? picture->Media()->m_nMediaId : 0);
    return text;
}

// SetUp fills one small family database before each test. CellOf then runs a complete one-field,
// one-record list report over it, so a case table can name a field and a record and check the
// resulting cell.
class ListRecordKindsTest : public FamilyDbTest
{
protected:
    // Several rows point at records that are not inserted: child link 7 names family 99, a contact
    // link names contact 39, individual flag 52 and media flag 6 have no name, and citation 96
    // names source 49. The cases below depend on these gaps, so adding the missing records changes
    // the expected cells.
    void SetUp() override
    {
        // The base set-up has to come first, because the statements below run through db.
        FamilyDbTest::SetUp();
        // The main records use separate id ranges: people 1 to 4, families 10 and 11, media 20 and
        // 21, contacts 30 and 31, sources 40 and 41, and so on up to the citations 95 and 96. A
        // cell that read the wrong table would therefore seldom show the expected number by
        // chance. Keep new ids within their own range.
        const char* statements[] = {
            "INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex]) VALUES (1, 'Ann /Smith/', 'Smith', 'F'), "
            "(2, 'Bob /Jones/', 'Jones', 'M'), (3, 'Cara /Jones/', 'Jones', 'F'), (4, 'Dan /Jones/', 'Jones', 'M')",
            "INSERT INTO [Families] ([ID], [Father], [Mother], [Flags]) VALUES (10, 2, 1, 0), (11, 2, 0, 4)",
            "INSERT INTO [Spouse to Family Links] ([ID], [Spouse Ref], [Family Ref]) VALUES (1, 2, 10), (2, 1, 10), "
            "(3, 2, 11)",
            "INSERT INTO [Child to Family Links] ([ID], [Child Ref], [Family Ref], [Flags], [Defining Event]) "
            "VALUES (5, 3, 10, 256, 7), (6, 4, 10, 0, 0), (7, 4, 99, 0, 0)",
            "INSERT INTO [Flag Names] ([Flag ID], [Tag], [Ref Type], [Language], [Name]) VALUES (50, 'RESEARCH', 'I', 9, "
            "'Research'), (51, 'LIVING', 'I', 9, 'Living')",
            "INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (1, 50), (1, 51), (2, 52)",
            "INSERT INTO [Contacts] ([ID], [Name], [Address 1], [Zip/Postal Code], [Telephone]) VALUES "
            "(30, 'Home', '1 High St', 'LS1', '0113'), (31, 'Work', '2 Mill Rd', 'LS2', '0114')",
            "INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref], [Sequence], [Address Type], [Preferred]) "
            "VALUES ('I', 1, 30, 1, 1, 1), ('I', 1, 31, 2, 3, 0), ('I', 1, 39, 3, 1, 0), ('R', 60, 31, 1, 0, 0)",
            "INSERT INTO [Sources] ([ID], [Name], [Title], [Author], [Flags], [Repository Type], [Repository Ref], "
            "[Agency]) VALUES (40, 'Parish register', 'Leeds St Peter', 'Clerk', 72, 0, 1, 'Diocese'), "
            "(41, 'Census', '', '', 0, 7, 1, '')",
            "INSERT INTO [Source Contents] ([ID], [Source Ref], [Sequence], [Event], [Sort Date]) VALUES "
            "(400, 40, 1, 'BAPM', 0), (401, 40, 2, 'BURI', 0)",
            "INSERT INTO [Multimedia] ([ID], [Name], [Title], [Media Type], [StartPos], [Location]) VALUES "
            "(20, 'Wedding', 'The wedding', 3, 1.5, 'Box 3'), (21, 'Portrait', 'Ann', 1, 2.5, '')",
            "INSERT INTO [Media Flag Names] ([Flag ID], [Tag], [Language], [Name]) VALUES (5, 'SCAN', 9, 'Scanned')",
            "INSERT INTO [Media Flags] ([Media ID], [Flag ID]) VALUES (20, 5), (20, 6)",
            "INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) VALUES ('I', 1, 20), ('F', 10, 20), "
            "('E', 7, 21), ('S', 40, 21), ('S', 40, 20)",
            "INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], [Source Ref], [Ind Ref], [Flags], "
            "[Where In Source]) VALUES (95, 16, 7, 40, 2, 2, 'p. 12'), (96, 0, 1, 49, 1, 0, '')",
            "INSERT INTO [Research] ([ID], [Name], [Type], [Main ID], [Sub ID], [Main Name], [Description]) VALUES "
            "(70, 'Find Ann', 257, 1, 2, 'Ann Smith', 'Where was she born?')",
            "INSERT INTO [Searches] ([ID], [Research ID], [Sequence], [Description], [Stop Date], [Priority], "
            "[Source ID]) VALUES (700, 70, 1, 'Registers', 0, 1, 40), (701, 70, 2, 'Census', 190001012, 2, 0)",
            "INSERT INTO [Project Objectives] ([ID], [Level], [Sequence], [Hierarchy], [Name], [Parent ID], [Hours], "
            "[Priority]) VALUES (80, 0, 0, '1', 'Smiths', 0, 150, 2), (81, 2, 1, '1.1.2', 'Ann', 80, 0, 0)",
            "INSERT INTO [Project to Research Links] ([Project Ref], [Research Ref], [Sequence]) VALUES (80, 70, 1)",
            "INSERT INTO [Correspondence] ([ID], [Name], [Type], [Correspondent Type], [Correspondent], [Researcher], "
            "[Description]) VALUES (90, 'Letter to archive', 3, 60, 60, 60, 'Asked for copies')",
            "INSERT INTO [Project to Correspondence Links] ([Project Ref], [Correspondence Ref], [Sequence]) "
            "VALUES (80, 90, 1), (80, 91, 2)",
            "INSERT INTO [Researchers] ([ID], [Name], [Surname], [Ind ID], [Languages]) VALUES "
            "(60, 'Rita', 'Reed', 2, 'en')",
            "INSERT INTO [Witnesses] ([ID], [Event ID], [Sequence], [Ind ID], [Role]) VALUES (1, 7, 1, 3, 'Guest'), "
            "(2, 7, 2, 4, 'Best man')",
            "INSERT INTO [Event Tags] ([Tag], [Language], [Name]) VALUES ('MARR', 9, 'Marriage'), ('BAPM', 9, "
            "'Baptism')",
            "INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other], [Flags], [Age Primary], [Age Spouse], "
            "[Alternate ID]) VALUES (7, 'MARR', 2, 1, 0, 0, '30', '25', 4), (8, 'XXXX', 1, 0, 0, 0, '', '', 0), "
            "(9, 'MARR', 3, 0, 0, 8, '', '', 0)",
        };
        // Each array element goes to the database as one call, so several rows of a table are
        // written as one INSERT with many value groups.
        for (const char* sql : statements)
            db->Execute(QString::fromUtf8(sql));
    }

    // The one cell of a field on one record; lines joined by "/".
    struct Cell {
        // Stays empty when the table is not exactly one row with one cell; rows then helps to tell
        // that from a cell that really is empty.
        QString text;
        // The cell's sort number. In the cases below with several numeric lines it is the first
        // line's number, for example 700 for "700/701".
        int value = 0;
        int flags = 0;
        // The row count of the whole table, recorded even when no cell is read.
        int rows = 0;
    };
    // Runs the whole path from options through report to list section for a single cell. The type
    // selects what the member id means, for example 8 for an individual and 10 for a source; kind
    // and subKind select the field. The defaults for selectBits and tags suit fields that need no
    // selection.
    Cell CellOf(int type, int kind, int subKind, int member, int selectBits = 1, const QString& tags = QString())
    {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->m_ReportType = type;
        // Layout 0 puts no heading row in the table, so one record gives exactly one row and row 0
        // is already the record's own.
        options->m_ReportSubtype = 0;
        options->m_ProjectOption = 0;
        CRepField field;
        field.m_FieldKind = kind;
        field.m_Variant = subKind;
        field.m_FieldSwitch = 1;
        // What the bits select depends on the kind of field. For the searches of item 70, 1 gives
        // both 700 and 701, 0x4 gives only 701, and 0 gives none.
        field.m_SelectBits = selectBits;
        field.m_SelectList = tags;
        options->m_Fields = {field};
        // The record list holds just this member, so a row in the table can only come from it.
        options->GetLineage().m_Members = {member};
        auto report = std::make_unique<CGenRepDoc>();
        // The options are moved into the report here, so every option has to be set above this
        // line.
        report->SetupFromOptions(std::move(options), CGenDoc::kText);
        CListSection section(*report, *doc);
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns a Cell.
        EXPECT_TRUE(section.Write());
        Cell cell;
        const CTableBox* table = section.Table();
        cell.rows = table->RowCount();
        // Guards the reads of row 0 and cell 0. When the shape is different the result keeps its
        // defaults, and the caller's check on rows reports a wrong row count.
        if (cell.rows == 1 && table->Row(0)->CellCount() == 1) {
            const CTableCell* c = table->Row(0)->Cell(0);
            cell.text = KindCellShown(c);
            cell.value = c->m_nSortNumber;
            cell.flags = c->m_nFlags;
        }
        // The result holds its own copies, so it stays valid after the section and the report are
        // destroyed on return.
        return cell;
    }
};

// Walks a table of cases, each a separate report, so one case cannot influence the next through
// state kept in a report.
TEST_F(ListRecordKindsTest, EachSubKindOfEachRecordKind)
{
    // One expected cell. The first four numbers are passed straight to CellOf; the rest say what
    // it must return.
    struct Case {
        int type, kind, subKind, member;
        const char* text;
        int value;
        int flags; // that must be set
        // The same default as in CellOf, so a case that leaves out the last two members asks for
        // the plain field.
        int selectBits = 1;
        const char* tags = "";
    };
    // Some traces. Child link 5 ties person 3 to family 10, whose father 2 and mother 1 give "Bob
    // Jones & Ann Smith". Person 4 is also linked to family 99, which adds no line, while the
    // missing contact 39 does add an empty one. A single selected flag gives "*", but two selected
    // flags give their names. The 150 stored as hours shows as "1.50" with value 150. BURI has no
    // name row, so the tag itself appears beside "Baptism". Objective 80 reaches searches 700 and
    // 701 through research item 70.
    const Case cases[] = {
        // Event roles, flags, parent and spouse families.
        // Event 8's tag names no role: it is not among the roles.
        {8, 3, 1, 1, "", 0, 0},
        {8, 3, 2, 1, "7", 7, 0},
        {8, 4, 0, 1, "Research/Living", 0, 0},
        {8, 4, 0, 1, "*", 0, 0, 4, ";%Living;"},
        {8, 4, 0, 1, "Research/Living", 0, 0, 4, ";%Living;%Research;"},
        {8, 4, 0, 2, "(Flag 52)", 0, 0},
        {8, 5, 0, 3, "10", 10, 0},
        {8, 5, 1, 3, "Bob Jones & Ann Smith", 0, 0x100},
        {8, 5, 2, 3, "Bob Jones", 0, 0},
        {8, 5, 3, 4, "Ann Smith", 0, 0},
        {8, 5, 6, 3, "*", 0, 0},
        {8, 5, 6, 4, "", 0, 0},
        {8, 5, 7, 3, "7", 7, 0},
        {8, 6, 0, 2, "10", 10, 0},
        {8, 6, 1, 2, "Ann Smith", 0, 0},
        {8, 6, 1, 1, "Bob Jones", 0, 0},
        // Addresses: by the address mask; a link without its contact is empty.
        {8, 8, 0, 1, "30/31/", 30, 0},
        {8, 8, 1, 1, "Home", 0, 0, 0x2},
        {8, 8, 4, 1, "1 High St/", 0, 0, 0x10},
        {8, 8, 11, 1, "LS2", 0, 0, 0x20},
        {8, 8, 20, 1, "*//", 0, 0},
        {12, 8, 14, 60, "0114", 0, 0},
        // Sources and their contents.
        {10, 13, 0, 40, "40", 40, 0},
        {10, 13, 1, 40, "Parish register", 0, 0x100},
        {10, 13, 3, 40, "Leeds St Peter", 0, 0x100},
        {10, 13, 6, 40, "Clerk", 0, 0},
        {10, 13, 14, 40, "Ann Smith", 0, 0x100},
        {10, 13, 14, 41, "", 0, 0},
        {10, 13, 19, 40, "*", 0, 0},
        {10, 13, 20, 40, "", 0, 0},
        {10, 13, 21, 40, "Diocese", 0, 0},
        {10, 13, 29, 40, "*", 0, 0},
        {10, 13, 1, 49, "", 0, 0},
        {10, 14, 0, 40, "400/401", 400, 0},
        {10, 14, 1, 40, "Baptism/BURI", 0, 0},
        // Media and media flags.
        {11, 16, 0, 20, "20", 20, 0},
        {11, 16, 4, 20, "Wedding", 0, 0x100},
        {11, 16, 5, 20, "The wedding", 0, 0x100},
        {11, 16, 12, 20, "Box 3", 0, 0x100},
        {11, 16, 16, 20, "1.5000", 0, 0},
        {11, 16, 16, 21, "", 0, 0},
        {11, 16, 19, 20, "   3", 0, 0},
        {11, 17, 0, 20, "Scanned/(Flag 6)", 0, 0},
        {11, 17, 0, 20, "*", 0, 0, 4, ";%SCAN;"},
        // Research items, their searches, objectives and researchers.
        {14, 23, 0, 70, "70", 70, 0},
        {14, 23, 1, 70, "Find Ann", 0, 0x100},
        {14, 23, 3, 70, "1", 1, 0},
        {14, 23, 4, 70, "Ann Smith", 0, 0x100},
        {14, 23, 6, 70, "2", 2, 0},
        {14, 23, 8, 70, "Where was she born?", 0, 0x2},
        {14, 23, 10, 70, "2", 2, 0},
        {14, 24, 0, 70, "700/701", 700, 0},
        {14, 24, 0, 70, "700", 700, 0, 0x2},
        {14, 24, 0, 70, "701", 701, 0, 0x4},
        {14, 24, 0, 70, "700", 700, 0, 0x8},
        {14, 24, 0, 70, "", 0, 0, 0},
        {14, 24, 6, 70, "Parish register/", 0, 0x100},
        {15, 25, 1, 80, "Smiths", 0, 0x100},
        {15, 25, 2, 81, "2", 2, 0},
        {15, 25, 4, 81, "Smiths", 0, 0x100},
        {15, 25, 9, 80, "1.50", 150, 0},
        {15, 25, 12, 80, "1", 1, 0},
        {15, 25, 13, 81, "                Ann", 0, 0x100},
        {15, 25, 14, 81, "1.1.2", 0, 0},
        {15, 26, 0, 80, "70", 70, 0},
        {15, 26, 1, 80, "Find Ann", 0, 0x100},
        {15, 27, 0, 80, "90/91", 90, 0},
        {15, 27, 1, 80, "Letter to archive/", 0, 0x100},
        {12, 28, 0, 60, "60", 60, 0},
        {12, 28, 1, 60, "Rita Reed", 0, 0},
        {12, 28, 3, 60, "en", 0, 0},
        // The linked individual's id, also as the value.
        // The linked individual shown, the researcher's own id compared.
        {12, 28, 5, 60, "2", 60, 0},
        {12, 28, 6, 60, "Bob Jones", 0, 0},
        {13, 30, 0, 90, "90", 90, 0},
        {13, 30, 1, 90, "Letter to archive", 0, 0x100},
        {13, 30, 6, 90, "Rita Reed", 0, 0},
        {13, 30, 10, 90, "Asked for copies", 0, 0x2},
        {13, 8, 1, 90, "Work", 0, 0},
        // Events, their witnesses.
        {17, 32, 0, 7, "1/2", 1, 0},
        {17, 32, 1, 7, "Cara Jones/Dan Jones", 0, 0},
        {17, 32, 2, 7, "Guest/Best man", 0, 0},
        {17, 33, 0, 7, "7", 7, 0},
        {17, 33, 2, 7, "MARR", 0, 0},
        {17, 33, 8, 7, "Bob Jones", 0, 0},
        {17, 33, 9, 7, "Ann Smith", 0, 0},
        {17, 33, 12, 7, "25", 0, 0},
        {17, 33, 16, 7, "2", 2, 0},
        {17, 33, 18, 7, "4", 4, 0},
        {17, 33, 0, 8, "", 0, 0},
        // Media linked to an individual, its families, its events, a source.
        {8, 9, 0, 1, "20", 20, 0},
        {8, 9, 1, 1, "[picture 20]", 0, 0},
        {8, 9, 4, 1, "Wedding", 0, 0},
        {8, 9, 0, 1, "", 0, 0, 0x4},
        {8, 9, 0, 1, "20", 20, 0, 0x10},
        {8, 10, 0, 2, "20", 20, 0},
        {8, 10, 16, 2, "Ann Smith", 0, 0},
        {8, 11, 0, 1, "21", 21, 0},
        {10, 15, 5, 40, "The wedding/Ann", 0, 0},
        // The witnesses of an event on one line; the tag's name.
        {8, 7, 19, 2, "Cara Jones; Dan Jones", 0, 0x2},
        {8, 7, 3, 2, "Marriage", 0, 0},
        // Citations, their cited events and sources.
        {19, 36, 0, 95, "95", 95, 0},
        {19, 36, 2, 95, "Parish register", 0, 0},
        {19, 36, 8, 95, "*", 0, 0},
        {19, 36, 11, 95, "p. 12", 0, 0x100},
        {19, 36, 20, 95, "Bob Jones", 0, 0},
        {19, 37, 0, 95, "7", 7, 0},
        {19, 37, 2, 95, "Marriage", 0, 0},
        {19, 37, 8, 95, "Bob Jones", 0, 0},
        {19, 37, 9, 95, "Ann Smith", 0, 0},
        {19, 37, 11, 95, "Cara Jones/Dan Jones", 0, 0},
        {19, 37, 12, 95, "2", 2, 0},
        {19, 37, 0, 96, "", 0, 0},
        {19, 38, 1, 95, "Parish register", 0, 0x100},
        {19, 38, 6, 95, "Clerk", 0, 0},
        {19, 38, 1, 96, "", 0, 0},
        {15, 35, 0, 80, "700/701", 700, 0},
    };
    for (const Case& c : cases) {
        const Cell cell = CellOf(c.type, c.kind, c.subKind, c.member, c.selectBits, QString::fromUtf8(c.tags));
        // Names the case and the text actually found. Without it a failure in this loop would not
        // show which of the many entries went wrong.
        const std::string where = std::to_string(c.kind) + "/" + std::to_string(c.subKind) + " of "
            + std::to_string(c.member) + ": " + cell.text.toStdString();
        // A missing record still takes a row: source 49 does not exist, yet one row with an empty
        // cell is expected.
        EXPECT_EQ(cell.rows, 1) << where;
        EXPECT_EQ(cell.text, QString::fromUtf8(c.text)) << where;
        EXPECT_EQ(cell.value, c.value) << where;
        // Only the listed bits are compared, and further bits may be set. A case with flags 0
        // therefore says nothing about the flags, while 0x100 accepts a cell that has 0x102.
        EXPECT_EQ(cell.flags & c.flags, c.flags) << where;
    }
}

// Event 9 carries flag value 8 and loses its whole row. Event 8 has the tag XXXX, which has no
// entry in the event tags, and keeps its row with empty cells.
TEST_F(ListRecordKindsTest, APrivateEventLeavesTheListAndAnUnknownTagOnlyItsCells)
{
    auto options = std::make_unique<CRepOptionsDoc>();
    options->m_ReportType = 17;
    CRepField id;
    id.m_FieldKind = 33;
    id.m_Variant = 0;
    // Starts as a copy of the id field, so the two differ only in the sub-kind set next.
    CRepField text = id;
    text.m_Variant = 2;
    options->m_Fields = {id, text};
    // Event 7 stands at both ends, so its second row comes after a dropped and an empty record and
    // shows whether either disturbed what follows.
    options->GetLineage().m_Members = {7, 9, 8, 7};
    auto report = std::make_unique<CGenRepDoc>();
    report->SetupFromOptions(std::move(options), CGenDoc::kText);
    CListSection section(*report, *doc);
    ASSERT_TRUE(section.Write());
    // The kept list has one entry for each row in table order. Event 9 is gone, 8 is still there,
    // and the repeated 7 is not merged with the first.
    EXPECT_EQ(section.KeptRecords(), (QList<qint64>{7, 8, 7}));
    const CTableBox* table = section.Table();
    // Stops the test on a wrong count, since rows 0 to 2 are indexed below.
    ASSERT_EQ(table->RowCount(), 3);
    EXPECT_EQ(table->Row(0)->Cell(1)->m_lines.join(u'/'), QStringLiteral("MARR"));
    // Must be empty and must not repeat the 7 that the row above shows.
    EXPECT_EQ(table->Row(1)->Cell(0)->m_lines.join(u'/'), QString());
    EXPECT_EQ(table->Row(2)->Cell(0)->m_lines.join(u'/'), QStringLiteral("7"));
    EXPECT_EQ(table->Row(2)->Cell(1)->m_lines.join(u'/'), QStringLiteral("MARR"));
}

} // namespace
