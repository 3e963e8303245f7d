// The columns the list columns page offers show what their labels name:
// every column of every list report, generated alone on a small database,
// gives the cell its label promises; on the sample family the individual's
// columns agree with the person's own records.
#include "model/FamilyDbFixture.h"
#include "support/SampleDocumentFixture.h"

#include "database/BrowserCategories.h"
#include "database/LineageStruct.h"
#include "foundation/DateParser.h"
#include "foundation/SortDate.h"
#include "layout/DrawMediaObj.h"
#include "layout/DrawTable.h"
#include "layout/PictureBox.h"
#include "reportdefs/RepColumnCatalogue.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportKinds.h"
#include "reportdefs/ReportTypes.h"
#include "model/SourceTemplateSet.h"
#include "sources/CitationEntry.h"
#include "reports/GenRepDoc.h"
#include "reports/ListSection.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFileInfo>

#include <functional>
#include <map>

namespace {

// A cell's lines joined by "/", and its picture as "[picture N]" with the
// media record's id.
QString ListCellShown(const CTableCell* cell)
{
    QString text = cell->m_lines.join(u'/');
    if (const CPictureBox* picture = cell->Picture())
        text += QStringLiteral("[picture %1]").arg(picture->Media() ? picture->Media()->m_nMediaId : 0);
    return text;
}

// The one cell of a one-column list of one record; its lines joined by "/".
// Empty when the record got no row.
QString OneColumnCell(CTamrixDoc& doc, int type, const CRepField& column, int member)
{
    auto options = std::make_unique<CRepOptionsDoc>();
    options->m_ReportType = type;
    options->m_ReportSubtype = 0;
    options->m_ProjectOption = 0;
    options->m_Fields = {column};
    options->GetLineage().m_Members = {member};
    auto report = std::make_unique<CGenRepDoc>();
    report->SetupFromOptions(std::move(options), CGenDoc::kText);
    CListSection section(report.operator*(), doc);
    EXPECT_TRUE(section.Write());
    const CTableBox* table = section.Table();
    if (!table || table->RowCount() != 1 || table->Row(0)->CellCount() != 1)
        return QString();
    return ListCellShown(table->Row(0)->Cell(0));
}

// The cells of a one-column list, one per row; lines joined by "/".
QStringList ColumnCells(CTamrixDoc& doc, int type, const CRepField& column, const QList<int>& members)
{
    auto options = std::make_unique<CRepOptionsDoc>();
    options->m_ReportType = type;
    options->m_Fields = {column};
    options->GetLineage().m_Members = members;
    auto report = std::make_unique<CGenRepDoc>();
    report->SetupFromOptions(std::move(options), CGenDoc::kText);
    CListSection section(report.operator*(), doc);
    EXPECT_TRUE(section.Write());
    QStringList cells;
    const CTableBox* table = section.Table();
    for (int row = 0; table && row < table->RowCount(); ++row)
        cells.append(table->Row(row)->CellCount() ? ListCellShown(table->Row(row)->Cell(0)) : QString());
    return cells;
}

// A catalogue column as the page adds it: every value, the default choice.
CRepField ColumnOf(const CRepColumnCatalogue& catalogue, int entry)
{
    return catalogue.MakeColumn(entry, 0, QString(), false, 1, QString());
}

class ListColumnLabelsTest : public FamilyDbTest
{
protected:
    void TearDown() override
    {
        InstallCitationService(std::move(previousCitations));
        FamilyDbTest::TearDown();
    }
    std::unique_ptr<CCitationService> previousCitations;

    void SetUp() override
    {
        FamilyDbTest::SetUp();
        // Citations format through the program's own citation texts.
        previousCitations = InstallCitationService(nullptr);
        InstallCitationFormatting();
        const int born = MakeSortDate(1850, 3, 4, 2);
        const int died = MakeSortDate(1910, 1, 2, 2);
        // The date text as the date parser stores it.
        QString married = QStringLiteral("1872");
        const int marriedSort = ParseDate(married);
        const QString statements[] = {
            QStringLiteral("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Language], [Class], [Name], [Flags], "
                           "[Sequence]) VALUES (1, 'NAME', 9, 2, 'Birth name', 16, 1)"),
            QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex], [From Date], [To Date]) VALUES "
                           "(1, 'Ann /Smith/', 'Smith', 'F', %1, %2), (2, 'Bob /Jones/', 'Jones', 'M', 0, 0), "
                           "(3, 'Cara /Jones/', 'Jones', 'F', 0, 0), (4, 'Dan /Jones/', 'Jones', 'M', 0, 0)")
                .arg(born)
                .arg(died),
            QStringLiteral("INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Type], [Name], [Surname], "
                           "[Phonetic Name], [Principal]) VALUES (11, 1, 1, 1, 'Ann /Smith/', 'Smith', 'SM', 1), "
                           "(12, 2, 1, 1, 'Bob /Jones/', 'Jones', '', 1)"),
            QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother], [Flags]) VALUES (10, 2, 1, 0), (11, 4, 0, 0)"),
            QStringLiteral("INSERT INTO [Spouse to Family Links] ([ID], [Spouse Ref], [Family Ref]) VALUES (1, 2, 10), "
                           "(2, 1, 10)"),
            QStringLiteral("INSERT INTO [Child to Family Links] ([ID], [Child Ref], [Family Ref], [Flags], "
                           "[Defining Event]) VALUES (5, 3, 10, 256, 7), (6, 1, 11, 256, 7)"),
            QStringLiteral("INSERT INTO [Flag Names] ([Flag ID], [Tag], [Ref Type], [Language], [Name]) VALUES "
                           "(50, 'RESEARCH', 'I', 9, 'Research')"),
            QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (1, 50)"),
            QStringLiteral("INSERT INTO [Contacts] ([ID], [Name], [Address 1], [Address 2], [Zip/Postal Code], "
                           "[Telephone], [Fax], [E-Mail], [Web Link], [Place], [Local Site]) VALUES (30, 'Home', "
                           "'1 High St', 'Flat 2', 'LS1', '0113', '0119', 'ann@home', 'home.example', 105, 106)"),
            // The address's place, one name per level from the country down
            // to a local site; the state has a postal form too.
            QStringLiteral("INSERT INTO [Places] ([ID], [Level], [Flags], [Latitude], [Longitude]) VALUES "
                           "(101, 1, 0, 0, 0), (102, 2, 0, 0, 0), (103, 3, 0, 0, 0), (104, 4, 0, 0, 0), "
                           "(105, 5, 0, 0, 0), (106, 6, 0, 0, 0)"),
            QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Sequence], [Name], "
                           "[Flags]) VALUES (101, 101, 1, 0, 1, 'England', 1), (102, 102, 2, 101, 1, 'Yorkshire', 1), "
                           "(107, 102, 2, 101, 2, 'YKS', 32), (103, 103, 3, 102, 1, 'West Riding', 1), "
                           "(104, 104, 4, 103, 1, 'Wharfedale', 1), (105, 105, 5, 104, 1, 'Otley', 1), "
                           "(106, 106, 6, 105, 1, 'Manor Farm', 1)"),
            QStringLiteral("INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref], [Sequence], [Address Type], "
                           "[Preferred], [Mailing Name]) VALUES ('I', 1, 30, 1, 1, 1, 'Mrs A. Smith'), "
                           "('R', 60, 30, 1, 0, 0, '')"),
            QStringLiteral("INSERT INTO [Sources] ([ID], [Name], [Title], [Short Name], [Author], [Publisher], "
                           "[Flags], [Repository Type], [Repository Ref], [Agency], [Locater], [Type], [Level], "
                           "[Citation Text]) VALUES (40, 'Parish register', 'Leeds St Peter', 'Leeds PR', 'Clerk', "
                           "'Vestry', 72, 0, 1, 'Diocese', 'Shelf 9', 5, 1, 'Own: [SOURCE TITLE]')"),
            // The source's template, with a text of each citation form.
            QStringLiteral("INSERT INTO [Source Templates] ([ID], [Name], [Level], [Primary], [Secondary], "
                           "[Bibliography]) VALUES (5, 'Register', 1, 'Foot: [SOURCE TITLE]', "
                           "'Short: [SOURCE TITLE]', 'Bib: [SOURCE TITLE]')"),
            QStringLiteral("INSERT INTO [Source Contents] ([ID], [Source Ref], [Sequence], [Event], [Sort Date]) "
                           "VALUES (400, 40, 1, 'BAPM', 0)"),
            QStringLiteral("INSERT INTO [Multimedia] ([ID], [Name], [Title], [Media Type], [Location], [Condition], "
                           "[Media Format], [Description], [Preferred Size], [File Name]) VALUES (20, 'Wedding', "
                           "'The wedding', 1, 'Box 3', 'Faded', 'JPEG', 'Church steps', 250, '/media/wedding.jpg')"),
            QStringLiteral("INSERT INTO [Media Flag Names] ([Flag ID], [Tag], [Language], [Name]) VALUES "
                           "(5, 'SCAN', 9, 'Scanned')"),
            QStringLiteral("INSERT INTO [Media Flags] ([Media ID], [Flag ID]) VALUES (20, 5)"),
            QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) VALUES ('I', 1, 20), "
                           "('F', 10, 20), ('E', 7, 20), ('S', 40, 20), ('P', 7, 20), ('R', 60, 20)"),
            QStringLiteral("INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], [Source Ref], "
                           "[Ind Ref], [Flags], [Where In Source], [Support], [Credibility], [Name Ref]) VALUES "
                           "(95, 16, 7, 40, 2, 2, 'p. 12', 3, 2, 12)"),
            QStringLiteral("INSERT INTO [Research] ([ID], [Name], [Type], [Main ID], [Sub ID], [Main Name], "
                           "[Description]) VALUES (70, 'Find Ann', 257, 1, 2, 'Ann Smith', 'Where was she born?')"),
            QStringLiteral("INSERT INTO [Searches] ([ID], [Research ID], [Sequence], [Description], [Priority], "
                           "[Source ID], [Findings]) VALUES (700, 70, 1, 'Registers', 1, 40, 'Found')"),
            QStringLiteral("INSERT INTO [Project Objectives] ([ID], [Level], [Sequence], [Hierarchy], [Name], "
                           "[Parent ID], [Hours], [Priority], [Description]) VALUES (80, 0, 0, '1', 'Smiths', 0, 150, "
                           "2, 'All of them'), (81, 1, 1, '1.1', 'Ann', 80, 0, 0, '')"),
            QStringLiteral("INSERT INTO [Project to Research Links] ([Project Ref], [Research Ref], [Sequence]) "
                           "VALUES (80, 70, 1)"),
            QStringLiteral("INSERT INTO [Correspondence] ([ID], [Name], [Type], [Correspondent Type], "
                           "[Correspondent], [Researcher], [Description], [Storage Filename]) VALUES (90, "
                           "'Letter to archive', 3, 60, 60, 60, 'Asked for copies', 'letter.txt')"),
            QStringLiteral("INSERT INTO [Project to Correspondence Links] ([Project Ref], [Correspondence Ref], "
                           "[Sequence]) VALUES (80, 90, 1)"),
            QStringLiteral("INSERT INTO [Researchers] ([ID], [Name], [Surname], [Ind ID], [Languages], [RFN]) "
                           "VALUES (60, 'Rita', 'Reed', 2, 'en', 'R-60')"),
            QStringLiteral("INSERT INTO [Witnesses] ([ID], [Event ID], [Sequence], [Ind ID], [Role]) VALUES "
                           "(1, 7, 1, 3, 'Guest')"),
            QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name]) VALUES ('MARR', 9, 'Marriage'), "
                           "('BAPM', 9, 'Baptism')"),
            QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other], [Flags], [Age Primary], "
                           "[Age Spouse], [Alternate ID], [Sort Date], [Date], [Text], [Type], [Place]) VALUES "
                           "(7, 'MARR', 2, 1, 0, 0, '30', '25', 4, ?, ?, 'at church', 'civil', 70)"),
            QStringLiteral("INSERT INTO [Places] ([ID], [Level], [Flags], [Latitude], [Longitude]) VALUES "
                           "(7, 5, 6, 0, 0)"),
            QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Sequence], [Name], "
                           "[Flags], [Wording]) VALUES (70, 7, 5, 0, 1, 'Leeds', 1, 'in')"),
            QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES "
                           "('I', 1, 'G', 'Ann note'), ('I', 1, 'R', 'Ann research'), ('P', 7, 'G', 'Leeds note'), "
                           "('S', 40, 'G', 'Register note'), ('R', 60, 'G', 'Rita note'), ('E', 7, 'G', 'Wedding note')"),
            QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Description]) VALUES "
                           "(4, 'Smiths', 'I', 'The Smith line')"),
            QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (4, 'I', 1)"),
        };
        for (const QString& sql : statements)
            db->Execute(sql, sql.contains(u'?') ? QVariantList{marriedSort, married} : QVariantList{});
        doc->SetCurrentResearcher(60);
    }
};

// The record each list type is tried on.
int MemberOf(int type)
{
    switch (type) {
    case ReportType::kIndividualsList: return 1;
    case ReportType::kPlacesList: return 7;
    case ReportType::kSourcesList: return 40;
    case ReportType::kMediaList: return 20;
    case ReportType::kResearchersList: return 60;
    case ReportType::kCorrespondenceList: return 90;
    case ReportType::kResearchList: return 70;
    case ReportType::kProjectsList: return 80;
    case ReportType::kListsList: return -1 - EncodeRefTypeCode(4, 0);
    case ReportType::kEventsList: return 7;
    case ReportType::kCitationsList: return 95;
    default: return 0;
    }
}

} // namespace

// Every column of every list report shows, on its record, the cell its label
// names; a label not in the table shows an empty cell on that record.
TEST_F(ListColumnLabelsTest, EveryColumnShowsWhatItsLabelNames)
{
    struct Expected
    {
        int type;
        const char* label;
        const char* text;
    };
    const Expected table[] = {
        {8, "ID number", "1"},
        {8, "Name", "Ann Smith"},
        {8, "Birth date", "4 March 1850"},
        {8, "Death date", "2 January 1910"},
        {8, "Sex", "F"},
        {8, "Present age", "@age"},
        {8, "Notes", "Ann note"},
        {8, "Research notes", "Ann research"},
        {8, "Number of names", "1"},
        {8, "Number of parent families", "1"},
        {8, "Number of flags", "1"},
        {8, "Number of spouse families", "1"},
        {8, "Number of children", "1"},
        {8, "Number of events", "1"},
        {8, "Number of addresses", "1"},
        {8, "Number of media", "1"},
        {8, "Name type", "Birth name"},
        {8, "Full name", "Ann Smith"},
        {8, "Surname", "Smith"},
        {8, "Phonetic name", "SM"},
        {8, "Principal name", "*"},
        {8, "Name event", "0"},
        {8, "Given name", "Ann"},
        {8, "First surname", "Smith"},
        {8, "Role event text", "at church"},
        {8, "Role", "Marriage"},
        {8, "Role event ID", "7"},
        {8, "Flags", "Research"},
        {8, "Parent family ID", "11"},
        {8, "Parents", "Dan Jones"},
        {8, "Father", "Dan Jones"},
        {8, "Father relation", "natural"},
        {8, "Mother relation", "natural"},
        {8, "Preferred parents", "*"},
        {8, "Parents event", "7"},
        {8, "Spouse family ID", "10"},
        {8, "Spouse", "Bob Jones"},
        {8, "Event ID", "7"},
        {8, "Participants", "Marriage 1872 Leeds \"at church\""},
        {8, "Tag", "MARR"},
        {8, "Event", "Marriage"},
        {8, "Event type", "civil"},
        {8, "Date", "1872"},
        {8, "Place", "Leeds"},
        {8, "Event text", "at church"},
        {8, "Person", "Ann Smith"},
        {8, "Partner", "Bob Jones"},
        {8, "Age at event", "25"},
        {8, "Age in role", "25"},
        {8, "Partner's age", "30"},
        {8, "Witnesses", "Cara Jones"},
        {8, "Number of witnesses", "1"},
        {8, "Alternate ID", "4"},
        {8, "Event notes", "Wedding note"},
        {8, "Address ID", "30"},
        {8, "Address name", "Home"},
        {8, "Mailing Name", "Mrs A. Smith"},
        {8, "Address 1", "1 High St"},
        {8, "Address 2", "Flat 2"},
        {8, "Local site", "Manor Farm"},
        {8, "Address place", "Otley, Wharfedale, West Riding, Yorkshire, England"},
        {8, "City", "Otley"},
        {8, "District", "Wharfedale"},
        {8, "County", "West Riding"},
        {8, "State", "YKS"},
        {8, "City, state and postal code", "Otley, YKS  LS1"},
        {8, "Country", "England"},
        {8, "Postal code", "LS1"},
        {8, "Telephone", "0113"},
        {8, "Fax", "0119"},
        {8, "E-mail", "ann@home"},
        {8, "Web link", "home.example"},
        {8, "Address type", "Home"},
        {8, "Preferred address", "*"},
        {8, "Media ID", "20"},
        {8, "Picture", "[picture 20]"},
        {8, "Media type", "Picture"},
        {8, "Media name", "Wedding"},
        {8, "Media title", "The wedding"},
        {8, "Media format", "JPEG"},
        {8, "Media condition", "Faded"},
        {8, "Media location", "Box 3"},
        {8, "Media subject", "Individual"},
        {8, "Media setting", "Personal/Family"},
        {8, "Media description", "Church steps"},
        {8, "Linked record ID", "1"},
        {8, "Linked record", "Ann Smith"},
        {8, "Family media ID", "20"},
        {8, "Family picture", "[picture 20]"},
        {8, "Family media type", "Picture"},
        {8, "Family media name", "Wedding"},
        {8, "Family media title", "The wedding"},
        {8, "Family media format", "JPEG"},
        {8, "Family media condition", "Faded"},
        {8, "Family media location", "Box 3"},
        {8, "Family media subject", "Individual"},
        {8, "Family media setting", "Personal/Family"},
        {8, "Family media description", "Church steps"},
        {8, "Family ID", "10"},
        {8, "Family spouse", "Bob Jones"},
        {8, "Event media ID", "20"},
        // Event media join their values on one line: the picture is a token.
        {8, "Event picture", "[MEDIA] 20"},
        {8, "Event media type", "Picture"},
        {8, "Event media name", "Wedding"},
        {8, "Event media title", "The wedding"},
        {8, "Event media format", "JPEG"},
        {8, "Event media condition", "Faded"},
        {8, "Event media location", "Box 3"},
        {8, "Event media subject", "Individual"},
        {8, "Event media setting", "Personal/Family"},
        {8, "Event media description", "Church steps"},
        {8, "Media event ID", "7"},
        {8, "Media event", "MARR"},
        {8, "Relationship", "Same person"},
        {8, "Relationship sentence", "Ann Smith and Ann Smith are the same person."},
        {8, "Media file", "/media/wedding.jpg"},
        {8, "Family media file", "/media/wedding.jpg"},
        {8, "Event media file", "/media/wedding.jpg"},
        {9, "ID number", "7"},
        {9, "Name", "Leeds"},
        {9, "Standard name", "Leeds"},
        {9, "Display name", "Leeds"},
        {9, "Level", "2"},
        {9, "Parent ID", "0"},
        {9, "Default place", "*"},
        {9, "Well-known place", "*"},
        {9, "Notes", "Leeds note"},
        {9, "Place name ID", "70"},
        {9, "Place name", "Leeds"},
        {9, "Full name", "Leeds"},
        {9, "Name parent ID", "0"},
        {9, "Standard", "*"},
        {9, "Name sequence", "1"},
        {9, "Wording", "in"},
        {9, "Media ID", "20"},
        {9, "Picture", "[picture 20]"},
        {9, "Media type", "Picture"},
        {9, "Media name", "Wedding"},
        {9, "Media title", "The wedding"},
        {9, "Media format", "JPEG"},
        {9, "Media condition", "Faded"},
        {9, "Media location", "Box 3"},
        {9, "Media subject", "Individual"},
        {9, "Media setting", "Personal/Family"},
        {9, "Media description", "Church steps"},
        {9, "Linked record ID", "7"},
        {9, "Linked record", "Leeds"},
        {9, "Number of uses", "1"},
        {9, "Uses", "7 Marriage 1872 Bob Jones"},
        {9, "Use ID", "7"},
        {9, "Use text 1", "event"},
        {9, "Use text 2", "Marriage"},
        {9, "Use text 3", "1872"},
        {9, "Use text 4", "Bob Jones"},
        {9, "Name chain", "Leeds"},
        {9, "Media file", "/media/wedding.jpg"},
        {10, "ID number", "40"},
        {10, "Name", "Parish register"},
        {10, "Template", "Register"},
        {10, "Title", "Leeds St Peter"},
        {10, "Short Title", "Leeds PR"},
        {10, "Author type", "compiler"},
        {10, "Repository type", "individual"},
        {10, "Author", "Clerk"},
        {10, "Publisher", "Vestry"},
        {10, "Repository", "Ann Smith"},
        {10, "Locator", "Shelf 9"},
        {10, "Marked", "*"},
        {10, "Agency", "Diocese"},
        {10, "Notes", "Register note"},
        {10, "Own footnote", "*"},
        {10, "Footnote template", "Own: [SOURCE TITLE]"},
        {10, "Short footnote template", "Short: [SOURCE TITLE]"},
        {10, "Bibliography template", "Bib: [SOURCE TITLE]"},
        {10, "Footnote", "Own: Leeds St Peter. Register note."},
        {10, "Short footnote", "Short: Leeds St Peter."},
        {10, "Bibliography", "Bib: Leeds St Peter."},
        {10, "Content ID", "400"},
        {10, "Content event", "Baptism"},
        {10, "Media ID", "20"},
        {10, "Picture", "[picture 20]"},
        {10, "Media type", "Picture"},
        {10, "Media name", "Wedding"},
        {10, "Media title", "The wedding"},
        {10, "Media format", "JPEG"},
        {10, "Media condition", "Faded"},
        {10, "Media location", "Box 3"},
        {10, "Media subject", "Individual"},
        {10, "Media setting", "Personal/Family"},
        {10, "Media description", "Church steps"},
        {10, "Linked record ID", "40"},
        {10, "Linked record", "Parish register"},
        {10, "Number of citations", "2"},
        {10, "Citations", "95 Event Jones, Bob; Smith, Ann: Marriage 1872 Leeds \"at church\"/70 Search 700 Find Ann"},
        {10, "Citation ID", "95/70"},
        {10, "Citation text 1", "citation/Research"},
        {10, "Citation text 2", "Event/Search 700"},
        {10, "Citation text 3", "Jones, Bob; Smith, Ann: Marriage 1872 Leeds \"at church\"/Find Ann"},
        {10, "Media file", "/media/wedding.jpg"},
        {11, "ID number", "20"},
        {11, "Media type", "Picture"},
        {11, "Name", "Wedding"},
        {11, "Title", "The wedding"},
        {11, "Format", "JPEG"},
        {11, "Condition", "Faded"},
        {11, "Location", "Box 3"},
        {11, "Subject", "Individual"},
        {11, "Setting", "Personal/Family"},
        {11, "Description", "Church steps"},
        {11, "Number of links", "   6"},
        {11, "Picture", "[picture 20]"},
        {11, "Size", "2.500 in"},
        {11, "File", "/media/wedding.jpg"},
        {11, "Flags", "Scanned"},
        {12, "ID number", "60"},
        {12, "Name", "Rita Reed"},
        {12, "Surname", "Reed"},
        {12, "Languages", "en"},
        {12, "RFN", "R-60"},
        {12, "Current researcher", "*"},
        {12, "Individual ID", "2"},
        {12, "Individual", "Bob Jones"},
        {12, "Notes", "Rita note"},
        {12, "Media ID", "20"},
        {12, "Picture", "[picture 20]"},
        {12, "Media type", "Picture"},
        {12, "Media name", "Wedding"},
        {12, "Media title", "The wedding"},
        {12, "Media format", "JPEG"},
        {12, "Media condition", "Faded"},
        {12, "Media location", "Box 3"},
        {12, "Media subject", "Individual"},
        {12, "Media setting", "Personal/Family"},
        {12, "Media description", "Church steps"},
        {12, "Linked record ID", "60"},
        {12, "Linked record", "Rita Reed"},
        {12, "Address ID", "30"},
        {12, "Address type", "(no type)"},
        {12, "Address name", "Home"},
        {12, "Address 1", "1 High St"},
        {12, "Address 2", "Flat 2"},
        {12, "Local site", "Manor Farm"},
        {12, "Address place", "Otley, Wharfedale, West Riding, Yorkshire, England"},
        {12, "City", "Otley"},
        {12, "District", "Wharfedale"},
        {12, "County", "West Riding"},
        {12, "State", "YKS"},
        {12, "City, state and postal code", "Otley, YKS  LS1"},
        {12, "Country", "England"},
        {12, "Postal code", "LS1"},
        {12, "Telephone", "0113"},
        {12, "Fax", "0119"},
        {12, "E-mail", "ann@home"},
        {12, "Web link", "home.example"},
        {12, "Media file", "/media/wedding.jpg"},
        {13, "ID number", "90"},
        {13, "Name", "Letter to archive"},
        {13, "Kind", "letter"},
        {13, "Correspondent type", "researcher"},
        {13, "Correspondent", "Rita Reed"},
        {13, "Subject", "Letter to archive"},
        {13, "Researcher", "Rita Reed"},
        {13, "File", "letter.txt"},
        {13, "Description", "Asked for copies"},
        {13, "Address ID", "30"},
        {13, "Address type", "(no type)"},
        {13, "Address name", "Home"},
        {13, "Address 1", "1 High St"},
        {13, "Address 2", "Flat 2"},
        {13, "Local site", "Manor Farm"},
        {13, "Address place", "Otley, Wharfedale, West Riding, Yorkshire, England"},
        {13, "City", "Otley"},
        {13, "District", "Wharfedale"},
        {13, "County", "West Riding"},
        {13, "State", "YKS"},
        {13, "City, state and postal code", "Otley, YKS  LS1"},
        {13, "Country", "England"},
        {13, "Postal code", "LS1"},
        {13, "Telephone", "0113"},
        {13, "Fax", "0119"},
        {13, "E-mail", "ann@home"},
        {13, "Web link", "home.example"},
        {14, "ID number", "70"},
        {14, "Name", "Find Ann"},
        {14, "Subject type", "Family"},
        {14, "Subject ID", "1"},
        {14, "Detail type", "Name Variant"},
        {14, "Subject", "Ann Smith"},
        {14, "Detail ID", "2"},
        {14, "Description", "Where was she born?"},
        {14, "Number of searches", "1"},
        {14, "Search ID", "700"},
        {14, "Search number", "1"},
        {14, "Search", "Registers"},
        {14, "Search priority", "Highest"},
        {14, "Source", "Parish register"},
        {14, "Findings", "Found"},
        {15, "ID number", "80"},
        {15, "Name", "Smiths"},
        {15, "Level", "0"},
        {15, "Sequence", "0"},
        {15, "Priority", "High"},
        {15, "Hours", "1.50"},
        {15, "Description", "All of them"},
        {15, "Number of research items", "1"},
        {15, "Indented name", "Smiths"},
        {15, "Outline number", "1"},
        {15, "Letter ID", "90"},
        {15, "Letter", "Letter to archive"},
        {15, "Research ID", "70"},
        {15, "Research item", "Find Ann"},
        {15, "Research subject type", "Family"},
        {15, "Research subject ID", "1"},
        {15, "Research detail type", "Name Variant"},
        {15, "Research subject", "Ann Smith"},
        {15, "Research detail ID", "2"},
        {15, "Research description", "Where was she born?"},
        {15, "Research searches", "1"},
        {15, "Search ID", "700"},
        {15, "Search number", "1"},
        {15, "Search", "Registers"},
        {15, "Search priority", "Highest"},
        {15, "Source", "Parish register"},
        {15, "Findings", "Found"},
        {16, "ID number", "4"},
        {16, "Record type", "Individuals"},
        {16, "Name", "Smiths"},
        {16, "Description", "The Smith line"},
        {16, "Number of members", "1"},
        {16, "Member ID", "1"},
        {16, "Member", "Ann Smith"},
        {16, "Member type", "Individuals"},
        {17, "ID number", "7"},
        {17, "Participants", "Marriage 1872 Leeds \"at church\""},
        {17, "Tag", "MARR"},
        {17, "Event", "Marriage"},
        {17, "Type", "civil"},
        {17, "Date", "1872"},
        {17, "Place", "Leeds"},
        {17, "Text", "at church"},
        {17, "Principal", "Bob Jones"},
        {17, "Spouse", "Ann Smith"},
        {17, "Principal's age", "30"},
        {17, "Spouse's age", "25"},
        {17, "Number of witnesses", "1"},
        {17, "Alternate ID", "4"},
        {17, "Notes", "Wedding note"},
        {17, "Witness ID", "1"},
        {17, "Witness", "Cara Jones"},
        {17, "Witness role", "Guest"},
        {17, "Media ID", "20"},
        {17, "Picture", "[picture 20]"},
        {17, "Media type", "Picture"},
        {17, "Media name", "Wedding"},
        {17, "Media title", "The wedding"},
        {17, "Media format", "JPEG"},
        {17, "Media condition", "Faded"},
        {17, "Media location", "Box 3"},
        {17, "Media subject", "Individual"},
        {17, "Media setting", "Personal/Family"},
        {17, "Media description", "Church steps"},
        {17, "Linked record ID", "7"},
        {17, "Linked record", "MARR"},
        {17, "Media file", "/media/wedding.jpg"},
        {19, "ID number", "95"},
        {19, "Footnote", "Own: Leeds St Peter. Register note."},
        {19, "Short footnote", "Short: Leeds St Peter."},
        {19, "Bibliography", "Bib: Leeds St Peter."},
        {19, "Cited item", "Event"},
        {19, "Cited item level", "0"},
        {19, "Name 1", "Bob Jones"},
        {19, "Citation", "Parish register"},
        {19, "Cited item ID", "7"},
        {19, "Flag 2", "*"},
        {19, "Where in source", "p. 12"},
        {19, "Support", "3"},
        {19, "Credibility", "2"},
        {19, "Person 1", "Bob Jones"},
        {19, "Source ID", "40"},
        {19, "Source template", "Register"},
        {19, "Source repository type", "individual"},
        {19, "Source footnote template", "Own: [SOURCE TITLE]"},
        {19, "Source short footnote template", "Short: [SOURCE TITLE]"},
        {19, "Source bibliography template", "Bib: [SOURCE TITLE]"},
        {19, "Source footnote", "Own: Leeds St Peter. Register note."},
        {19, "Source short footnote", "Short: Leeds St Peter."},
        {19, "Source bibliography", "Bib: Leeds St Peter."},
        {19, "Participants", "Marriage 1872 Leeds \"at church\""},
        {19, "Source name", "Parish register"},
        {19, "Source title", "Leeds St Peter"},
        {19, "Source short title", "Leeds PR"},
        {19, "Source author type", "compiler"},
        {19, "Source author", "Clerk"},
        {19, "Source publisher", "Vestry"},
        {19, "Source repository", "Ann Smith"},
        {19, "Source locator", "Shelf 9"},
        {19, "Source marked", "*"},
        {19, "Source agency", "Diocese"},
        {19, "Source notes", "Register note"},
        {19, "Source own footnote", "*"},
        {19, "Event ID", "7"},
        {19, "Event", "Marriage"},
        {19, "Event date", "1872"},
        {19, "Event place", "Leeds"},
        {19, "Event text", "at church"},
        {19, "Age", "30"},
        {19, "Principal", "Bob Jones"},
        {19, "Spouse", "Ann Smith"},
        {19, "Witnesses", "Cara Jones"},
        {19, "Number of witnesses", "1"},
        {19, "Event notes", "Wedding note"},
    };
    // The age today of someone born on 4 March 1850.
    const QDate today = QDate::currentDate();
    const int age = today.year() - 1850 - (today < QDate(today.year(), 3, 4) ? 1 : 0);
    std::map<std::pair<int, QString>, QString> expected;
    for (const Expected& e : table) {
        const QString text = QString::fromUtf8(e.text);
        expected[{e.type, QString::fromUtf8(e.label)}] = text == u"@age" ? QString::number(age) : text;
    }
    const bool dump = qEnvironmentVariableIsSet("TAMRIX_DUMP_COLUMNS");
    for (int type = ReportType::kIndividualsList; type <= ReportType::kCitationsList; ++type) {
        if (!ReportType::IsList(type))
            continue;
        CRepColumnCatalogue catalogue;
        catalogue.Configure(type);
        ASSERT_FALSE(catalogue.entries().isEmpty()) << type;
        for (int entry = 0; entry < catalogue.entries().size(); ++entry) {
            const CRepField column = ColumnOf(catalogue, entry);
            const QString cell = OneColumnCell(*doc, type, column, MemberOf(type));
            // TAMRIX_DUMP_EMPTY lists the columns that stay empty here.
            if (qEnvironmentVariableIsSet("TAMRIX_DUMP_EMPTY") && cell.isEmpty())
                printf("EMPTY %d %s kind %d/%d\n", type, qPrintable(column.m_Label), column.m_FieldKind, column.m_Variant);
            if (dump && !cell.isEmpty())
                printf("        {%d, \"%s\", \"%s\"},\n", type, qPrintable(column.m_Label), qPrintable(cell));
            const auto found = expected.find({type, column.m_Label});
            EXPECT_EQ(cell.toStdString(), (found == expected.end() ? QString() : found->second).toStdString())
                << type << " " << column.m_Label.toStdString() << " = kind " << column.m_FieldKind << " variant "
                << column.m_Variant;
        }
    }
}

// The catalogue column of a list type with a label.
CRepField LabelledColumn(int type, const char* label)
{
    CRepColumnCatalogue catalogue;
    catalogue.Configure(type);
    for (int entry = 0; entry < catalogue.entries().size(); ++entry)
        if (catalogue.entries()[entry].m_Label == QLatin1String(label))
            return ColumnOf(catalogue, entry);
    ADD_FAILURE() << label;
    return CRepField();
}

// The one cell of a one-column list of one record under options the caller
// sets; lines joined by "/".
QString CellWithOptions(CTamrixDoc& doc, int type, const CRepField& column, int member,
    const std::function<void(CRepOptionsDoc&)>& set)
{
    auto options = std::make_unique<CRepOptionsDoc>();
    options->m_ReportType = type;
    options->m_Fields = {column};
    options->GetLineage().m_Members = {member};
    set(*options);
    auto report = std::make_unique<CGenRepDoc>();
    report->SetupFromOptions(std::move(options), CGenDoc::kText);
    CListSection section(report.operator*(), doc);
    EXPECT_TRUE(section.Write());
    const CTableBox* table = section.Table();
    if (!table || table->RowCount() != 1 || table->Row(0)->CellCount() != 1)
        return QString();
    return table->Row(0)->Cell(0)->m_lines.join(u'/');
}

// The place columns of an address show the levels the address's place has:
// a missing level leaves its column empty and the town line joins only the
// parts there are; a site under a site shows both, the lower first.
TEST_F(ListColumnLabelsTest, AddressPlaceColumnsShowTheLevelsThereAre)
{
    db->Execute(QStringLiteral(
        "INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Sequence], [Name], [Flags]) VALUES "
        "(108, 108, 6, 106, 1, 'Barn', 1)"));
    db->Execute(QStringLiteral(
        "INSERT INTO [Contacts] ([ID], [Name], [Zip/Postal Code], [Place], [Local Site]) VALUES "
        "(31, 'Shire', 'LS2', 102, 0), (32, 'Box', 'LS3', 0, 0), (33, 'Dale', '', 104, 108)"));
    db->Execute(QStringLiteral(
        "INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref], [Sequence], [Address Type], [Preferred]) "
        "VALUES ('I', 2, 31, 1, 0, 1), ('I', 3, 32, 1, 0, 1), ('I', 4, 33, 1, 0, 1)"));
    struct Case
    {
        const char* label;
        QStringList cells; // Ann, Bob, Cara, Dan
    };
    const Case cases[] = {
        {"City, state and postal code", {"Otley, YKS  LS1", "YKS  LS2", "LS3", "YKS"}},
        {"City", {"Otley", "", "", ""}},
        {"District", {"Wharfedale", "", "", "Wharfedale"}},
        {"County", {"West Riding", "", "", "West Riding"}},
        {"State", {"YKS", "YKS", "", "YKS"}},
        {"Country", {"England", "England", "", "England"}},
        {"Local site", {"Manor Farm", "", "", "Barn, Manor Farm"}},
        {"Postal code", {"LS1", "LS2", "LS3", ""}},
    };
    for (const Case& c : cases) {
        const CRepField column = LabelledColumn(ReportType::kIndividualsList, c.label);
        EXPECT_EQ(ColumnCells(*doc, ReportType::kIndividualsList, column, {1, 2, 3, 4}), c.cells) << c.label;
    }
    // The name, the lines and the place parts down to the county wrap in
    // their cells, and the town line; the code, the state and the country
    // stay on one line.
    const std::pair<const char*, bool> wraps[] = {{"Address name", true}, {"Address 1", true}, {"City", true},
        {"County", true}, {"City, state and postal code", true}, {"State", false}, {"Postal code", false},
        {"Country", false}, {"Telephone", false}};
    for (const auto& [label, wrap] : wraps) {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->m_ReportType = ReportType::kIndividualsList;
        options->m_Fields = {LabelledColumn(ReportType::kIndividualsList, label)};
        options->GetLineage().m_Members = {1};
        auto report = std::make_unique<CGenRepDoc>();
        report->SetupFromOptions(std::move(options), CGenDoc::kText);
        CListSection section(*report, *doc);
        ASSERT_TRUE(section.Write());
        ASSERT_TRUE(section.Table() && section.Table()->RowCount() == 1) << label;
        const CTableCell* cell = section.Table()->Row(0)->Cell(0);
        EXPECT_FALSE(cell->m_lines.join(u'/').isEmpty()) << label;
        EXPECT_EQ(cell->Is(CTableCell::kWrap), wrap) << label;
    }
}

// An event's own columns: the event type's name turns to its reverse form
// for an event without a principal; the participants column describes the
// event and keeps a braced passage only when the report keeps braced text.
TEST_F(ListColumnLabelsTest, EventColumnsNameTheEventAndItsBracedText)
{
    db->Execute(QStringLiteral(
        "INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Name Reverse], [Directional], [Secondary]) VALUES "
        "('ADOP', 9, 'Adoption', 'Adopted child', 1, 2)"));
    db->Execute(QStringLiteral(
        "INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other], [Flags], [Sort Date], [Date], [Text]) "
        "VALUES (8, 'ADOP', 0, 3, 0, 0, 0, '', 'in court \\{quietly\\}'), "
        "(9, 'ADOP', 1, 3, 0, 0, 0, '', '')"));
    const CRepField event = LabelledColumn(ReportType::kEventsList, "Event");
    const CRepField participants = LabelledColumn(ReportType::kEventsList, "Participants");
    const auto keepBraces = [](int keep) {
        return [keep](CRepOptionsDoc& o) { o.ContentSwitch(1) = keep; };
    };
    EXPECT_EQ(CellWithOptions(*doc, ReportType::kEventsList, event, 8, keepBraces(0)), u"Adopted child");
    EXPECT_EQ(CellWithOptions(*doc, ReportType::kEventsList, event, 9, keepBraces(0)), u"Adoption");
    EXPECT_EQ(CellWithOptions(*doc, ReportType::kEventsList, participants, 8, keepBraces(0)),
        u"Adopted child  \"in court \"");
    EXPECT_EQ(CellWithOptions(*doc, ReportType::kEventsList, participants, 8, keepBraces(1)),
        u"Adopted child  \"in court quietly\"");
    EXPECT_EQ(CellWithOptions(*doc, ReportType::kEventsList, participants, 9, keepBraces(1)), u"Adoption ");
}

// The uses of a place and of a source follow the field's selection of kinds:
// a selection leaves the kind's word out of the one-line form (none selected
// lists every use with its word), and the first
// use alone fills the cell unless the field shows every value.
TEST_F(ListColumnLabelsTest, UseColumnsFollowTheSelectionOfKinds)
{
    const auto cell = [&](int type, const char* label, int member, int selectBits, int allValues) {
        CRepField column = LabelledColumn(type, label);
        column.m_SelectBits = selectBits;
        column.m_FieldSwitch = allValues;
        return CellWithOptions(*doc, type, column, member, [](CRepOptionsDoc&) {});
    };
    const int places = ReportType::kPlacesList, sources = ReportType::kSourcesList;
    EXPECT_EQ(cell(places, "Uses", 7, 0, 1), u"7 event Marriage 1872 Bob Jones");
    EXPECT_EQ(cell(places, "Uses", 7, 0x2, 1), u"7 Marriage 1872 Bob Jones");
    EXPECT_EQ(cell(places, "Number of uses", 7, 0x10, 1), u"0");
    EXPECT_EQ(cell(places, "Uses", 7, 0x10, 1), u"");
    // Citations only; research only; everything, first value only.
    EXPECT_EQ(cell(sources, "Citation ID", 40, 0x2, 1), u"95");
    EXPECT_EQ(cell(sources, "Number of citations", 40, 0x8, 1), u"1");
    EXPECT_EQ(cell(sources, "Citations", 40, 0x8, 1), u"70 Search 700 Find Ann");
    EXPECT_EQ(cell(sources, "Citation ID", 40, 0x1, 0), u"95");
    // The one-line form and the last text wrap in their cells.
    const std::pair<const char*, bool> wraps[] = {{"Uses", true}, {"Use ID", false}, {"Use text 3", false},
        {"Use text 4", true}};
    for (const auto& [label, wrap] : wraps) {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->m_ReportType = places;
        options->m_Fields = {LabelledColumn(places, label)};
        options->GetLineage().m_Members = {7};
        auto report = std::make_unique<CGenRepDoc>();
        report->SetupFromOptions(std::move(options), CGenDoc::kText);
        CListSection section(*report, *doc);
        ASSERT_TRUE(section.Write());
        ASSERT_TRUE(section.Table() && section.Table()->RowCount() == 1) << label;
        EXPECT_EQ(section.Table()->Row(0)->Cell(0)->Is(CTableCell::kWrap), wrap) << label;
    }
    EXPECT_EQ(cell(sources, "Citations", 40, 0, 0), u"95 citation Event Jones, Bob; Smith, Ann: Marriage 1872 Leeds \"at church\"");
}

// On the sample family the individual's columns agree with each person's
// own records: the id, the name, the birth and death dates of the person's
// events, the sex.
class SampleColumnLabelsTest : public SampleDocumentTest
{};

TEST_F(SampleColumnLabelsTest, TheIndividualsColumnsShowWhatTheyName)
{
    QList<int> ids;
    QStringList surnames, sexes;
    for (const QVariantList& row :
         db->Query(QStringLiteral("SELECT [ID], [Surname], [Sex] FROM [Individuals] ORDER BY [ID]"))) {
        ids.append(row[0].toInt());
        surnames.append(row[1].toString());
        sexes.append(row[2].toString());
    }
    ASSERT_GT(ids.size(), 5);
    CRepColumnCatalogue catalogue;
    catalogue.Configure(ReportType::kIndividualsList);
    const auto column = [&](const char* label) {
        for (int entry = 0; entry < catalogue.entries().size(); ++entry) {
            if (catalogue.entries()[entry].m_Label == QLatin1String(label) && catalogue.entries()[entry].m_SourceId == 1)
                return ColumnOf(catalogue, entry);
        }
        ADD_FAILURE() << label;
        return CRepField();
    };
    // The date of each person's own event of a tag, as an event column shows it.
    const auto eventDates = [&](const char* tag) {
        CRepField date = column("ID number");
        date.m_FieldKind = 7;
        date.m_Variant = 6;
        date.m_FieldSwitch = 0;
        date.m_SelectBits = 4;
        date.m_SelectList = QStringLiteral(";%1;").arg(QLatin1String(tag));
        return ColumnCells(doc, ReportType::kIndividualsList, date, ids);
    };
    const QStringList idCells = ColumnCells(doc, ReportType::kIndividualsList, column("ID number"), ids);
    const QStringList names = ColumnCells(doc, ReportType::kIndividualsList, column("Name"), ids);
    const QStringList births = ColumnCells(doc, ReportType::kIndividualsList, column("Birth date"), ids);
    const QStringList deaths = ColumnCells(doc, ReportType::kIndividualsList, column("Death date"), ids);
    const QStringList sexCells = ColumnCells(doc, ReportType::kIndividualsList, column("Sex"), ids);
    const QStringList birthEvents = eventDates("BIRT");
    const QStringList deathEvents = eventDates("DEAT");
    ASSERT_EQ(idCells.size(), ids.size());
    for (const QStringList* cells : {&names, &births, &deaths, &sexCells, &birthEvents, &deathEvents})
        ASSERT_EQ(cells->size(), ids.size());
    int datesSeen = 0;
    for (int i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(idCells[i], QString::number(ids[i]));
        EXPECT_TRUE(surnames[i].isEmpty() || names[i].contains(surnames[i])) << names[i].toStdString();
        bool isNumber = false;
        names[i].toInt(&isNumber);
        EXPECT_FALSE(isNumber) << names[i].toStdString();
        EXPECT_EQ(sexCells[i], sexes[i]);
        // A person born or dead on a known day shows that date.
        if (!birthEvents[i].isEmpty() && !births[i].isEmpty()) {
            EXPECT_EQ(births[i], birthEvents[i]) << ids[i];
            ++datesSeen;
        }
        if (!deathEvents[i].isEmpty() && !deaths[i].isEmpty()) {
            EXPECT_EQ(deaths[i], deathEvents[i]) << ids[i];
            ++datesSeen;
        }
    }
    EXPECT_GT(datesSeen, 4);
}

// A column of a list type with its all-values switch and tag selection set.
CRepField ChosenColumn(int type, const char* label, int allValues, int selectBits = 0,
    const QString& selectList = QString())
{
    CRepField column = LabelledColumn(type, label);
    column.m_FieldSwitch = allValues;
    column.m_SelectBits = selectBits;
    column.m_SelectList = selectList;
    return column;
}

// The role column names the part a person takes in each event: the event
// type for the principal, the reverse form for the other side of a two-way
// event; events whose tag names no role, private events and events the
// tag selection leaves out are not listed (the selection names the reverse
// side with "!").
TEST_F(ListColumnLabelsTest, RoleColumnsNameThePartTakenInEachEvent)
{
    db->Execute(QStringLiteral(
        "INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Name Reverse], [Directional], [Secondary]) VALUES "
        "('ADOP', 9, 'Adoption', 'Adopted child', 1, 2)"));
    db->Execute(QStringLiteral(
        "INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other], [Flags], [Sort Date], [Date], [Text]) "
        "VALUES (8, 'ADOP', 1, 3, 0, 0, 0, '', 'by deed'), (9, 'ZZZZ', 4, 0, 0, 0, 0, '', 'odd'), "
        "(10, 'MARR', 2, 0, 0, 8, 0, '', 'hidden')"));
    const int individuals = ReportType::kIndividualsList;
    struct Case
    {
        const char* label;
        int allValues;
        int selectBits;
        const char* selectList;
        QStringList cells; // Ann, Bob, Cara, Dan
    };
    const Case cases[] = {
        {"Role", 1, 0, "", {"Adoption/Marriage", "Marriage", "Adopted child", ""}},
        {"Role", 0, 0, "", {"Adoption", "Marriage", "Adopted child", ""}},
        {"Role", 1, 4, ";MARR;", {"Marriage", "Marriage", "", ""}},
        {"Role event ID", 1, 0, "", {"8/7", "7", "8", ""}},
        // The reverse side of a two-way event is a role of its own.
        {"Role event text", 1, 4, ";ADOP;", {"by deed", "", "", ""}},
        {"Role event text", 1, 4, ";!ADOP;", {"", "", "by deed", ""}},
    };
    for (const Case& c : cases) {
        const CRepField column =
            ChosenColumn(individuals, c.label, c.allValues, c.selectBits, QString::fromLatin1(c.selectList));
        EXPECT_EQ(ColumnCells(*doc, individuals, column, {1, 2, 3, 4}), c.cells) << c.label << " " << c.selectList;
    }
    // With private data the private event is listed too.
    const QString withPrivate = CellWithOptions(*doc, individuals, ChosenColumn(individuals, "Role event ID", 1), 2,
        [](CRepOptionsDoc& o) { o.m_TextSwitchA = 1; });
    EXPECT_EQ(withPrivate, u"10/7");
}

// The participants column tells each event as a sentence from the person's
// side; an event the person only witnessed names its people first, after
// the witness's prefix; braced passages stay only when the report keeps
// braced text. The cited event of a citation is told the same way.
TEST_F(ListColumnLabelsTest, ParticipantsColumnsTellTheEvent)
{
    db->Execute(QStringLiteral("UPDATE [Events] SET [Text] = 'at church \\{quietly\\}' WHERE [ID] = 7"));
    const int individuals = ReportType::kIndividualsList;
    const auto keep = [](int on) { return [on](CRepOptionsDoc& o) { o.ContentSwitch(1) = on; }; };
    const CRepField participants = ChosenColumn(individuals, "Participants", 0);
    EXPECT_EQ(CellWithOptions(*doc, individuals, participants, 1, keep(0)), u"Marriage 1872 Leeds \"at church \"");
    EXPECT_EQ(CellWithOptions(*doc, individuals, participants, 1, keep(1)),
        u"Marriage 1872 Leeds \"at church quietly\"");
    // Cara only witnessed the wedding: nothing without witnessed events.
    EXPECT_EQ(CellWithOptions(*doc, individuals, participants, 3, keep(0)), u"");
    const CRepField witnessed = ChosenColumn(individuals, "Participants", 0, 0x1);
    const QString told = CellWithOptions(*doc, individuals, witnessed, 3, keep(0));
    EXPECT_TRUE(told.endsWith(u"Bob Jones; Ann Smith: Marriage 1872 Leeds \"at church \"")) << told.toStdString();
    EXPECT_FALSE(told.startsWith(u"Bob")) << told.toStdString();
    // The person's own events keep their point of view beside a witnessed one.
    EXPECT_EQ(CellWithOptions(*doc, individuals, witnessed, 1, keep(0)), u"Marriage 1872 Leeds \"at church \"");
    const CRepField cited = ChosenColumn(ReportType::kCitationsList, "Participants", 0);
    EXPECT_EQ(CellWithOptions(*doc, ReportType::kCitationsList, cited, 95, keep(1)),
        u"Marriage 1872 Leeds \"at church quietly\"");
}

// The citation columns: the kind of the cited item by its code (nothing for
// a code beyond the list), the names of the citation's name rows as written,
// and the footnote, short footnote and bibliography through the program's
// citation texts.
TEST_F(ListColumnLabelsTest, CitationColumnsNameTheItemAndFormatTheCitation)
{
    db->Execute(QStringLiteral(
        "INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Type], [Name], [Surname], [Principal]) "
        "VALUES (13, 3, 1, 1, 'Cara /Jones/ Kay', 'Jones', 1)"));
    db->Execute(QStringLiteral(
        "INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], [Source Ref], [Ind Ref], [Flags], "
        "[Name Ref], [Name Ref2], [Name Ref3]) VALUES (96, 3, 11, 40, 1, 0, 0, 13, 99), "
        "(97, 999, 1, 40, 1, 0, 0, 0, 0), (98, 0, 1, 41, 1, 0, 0, 0, 0)"));
    const int citations = ReportType::kCitationsList;
    struct Case
    {
        const char* label;
        QStringList cells; // 95, 96, 97, 98
    };
    const Case cases[] = {
        {"Cited item", {"Event", "Name", "", "Individual"}},
        {"Name 1", {"Bob Jones", "", "", ""}},
        {"Name 2", {"", "Cara Jones Kay", "", ""}},
        {"Name 3", {"", "", "", ""}},
        {"Short footnote", {"Short: Leeds St Peter.", "Short: Leeds St Peter.", "Short: Leeds St Peter.", ""}},
        {"Bibliography", {"Bib: Leeds St Peter.", "Bib: Leeds St Peter.", "Bib: Leeds St Peter.", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColumnCells(*doc, citations, LabelledColumn(citations, c.label), {95, 96, 97, 98}), c.cells)
            << c.label;
    // A name column sorts by surname.
    auto options = std::make_unique<CRepOptionsDoc>();
    options->m_ReportType = citations;
    options->m_Fields = {LabelledColumn(citations, "Name 2")};
    options->GetLineage().m_Members = {96};
    auto report = std::make_unique<CGenRepDoc>();
    report->SetupFromOptions(std::move(options), CGenDoc::kText);
    CListSection section(*report, *doc);
    ASSERT_TRUE(section.Write());
    ASSERT_TRUE(section.Table() && section.Table()->RowCount() == 1);
    EXPECT_EQ(section.Table()->Row(0)->Cell(0)->m_sortText, u"Jones  Cara /Jones/ Kay");
}

// A source formatted without a citation: a part of a work under its work,
// an unpublished source alone, a work by itself; the source's own text of
// a form replaces the template's only when its flag says so.
TEST_F(ListColumnLabelsTest, SourceColumnsFormatTheSourceAtItsLevel)
{
    db->Execute(QStringLiteral(
        "INSERT INTO [Source Templates] ([ID], [Name], [Level], [Primary], [Secondary], [Bibliography]) VALUES "
        "(6, 'Entry', 2, 'Part: [DOC TITLE] in [SOURCE TITLE]', 'Part short: [DOC TITLE]', 'Part bib: [SOURCE TITLE]'), "
        "(7, 'Letter', 3, 'Letter: [DOC TITLE] / [SOURCE TITLE]', 'Letter short: [DOC TITLE]', 'Letter bib')"));
    db->Execute(QStringLiteral(
        "INSERT INTO [Sources] ([ID], [Name], [Title], [Flags], [Type], [Level], [Source Ref], [Citation Text], "
        "[Secondary Citation Text], [Bibliography Text]) VALUES "
        "(41, 'Entry', 'Burial of Ann', 0, 6, 2, 40, 'unused', '', ''), "
        "(42, 'Letter', 'Note from Bob', 16, 7, 3, 40, '', 'Own short: [DOC TITLE]', ''), "
        "(43, 'Stray', 'Lost entry', 0, 6, 2, 77, '', '', '')"));
    const int sources = ReportType::kSourcesList;
    struct Case
    {
        const char* label;
        QStringList cells; // 40, 41, 42, 43
    };
    const Case cases[] = {
        {"Footnote template", {"Own: [SOURCE TITLE]", "Part: [DOC TITLE] in [SOURCE TITLE]",
                               "Letter: [DOC TITLE] / [SOURCE TITLE]", "Part: [DOC TITLE] in [SOURCE TITLE]"}},
        {"Short footnote template", {"Short: [SOURCE TITLE]", "Part short: [DOC TITLE]", "Own short: [DOC TITLE]",
                                     "Part short: [DOC TITLE]"}},
        {"Footnote", {"Own: Leeds St Peter. Register note.", "Part: Burial of Ann in Leeds St Peter. Register note.",
                      "Letter: Note from Bob /.", "Part: Lost entry in."}},
        {"Short footnote", {"Short: Leeds St Peter.", "Part short: Burial of Ann.", "Own short: Note from Bob.",
                            "Part short: Lost entry."}},
        {"Bibliography", {"Bib: Leeds St Peter.", "Part bib: Leeds St Peter.", "Letter bib.", "Part bib."}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColumnCells(*doc, sources, LabelledColumn(sources, c.label), {40, 41, 42, 43}), c.cells)
            << c.label;
}

// The report's brief citation style leaves the notes out of a formatted
// source.
TEST_F(ListColumnLabelsTest, BriefCitationStyleLeavesTheNotesOut)
{
    const int sources = ReportType::kSourcesList;
    const auto mode = [](int m) { return [m](CRepOptionsDoc& o) { o.m_CitationMode = m; }; };
    const CRepField footnote = LabelledColumn(sources, "Footnote");
    EXPECT_EQ(CellWithOptions(*doc, sources, footnote, 40, mode(0)), u"Own: Leeds St Peter. Register note.");
    EXPECT_EQ(CellWithOptions(*doc, sources, footnote, 40, mode(1)), u"Own: Leeds St Peter. Register note.");
    EXPECT_EQ(CellWithOptions(*doc, sources, footnote, 40, mode(2)), u"Own: Leeds St Peter.");
}

// The list columns of a lists report: a stored list names the kind of its
// records; a list of lists shows each member list's kind, description,
// member count; a special list shows its own name and count; a member's
// description read as a number or a person.
TEST_F(ListColumnLabelsTest, ListColumnsDescribeListsAndTheirMembers)
{
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Description]) VALUES "
                               "(5, 'Lists', 'L', 'Lists of note'), (6, 'Empty', 'P', 'No places yet')"));
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES "
                               "(5, 'L', 4), (5, 'L', 6), (4, 'I', 2)"));
    const int lists = ReportType::kListsList;
    // Every list, as the browser's list of lists gives them.
    const int allLists = -1 - 110;
    struct Case
    {
        const char* label;
        QStringList cells; // the lists 4 (individuals), 5 (lists), 6 (places)
    };
    const Case cases[] = {
        {"Member ID", {"4", "5", "6"}},
        {"Member", {"Smiths", "Lists", "Empty"}},
        {"Member type", {"Individuals Database browser", "Database browser", "Places Database browser"}},
        {"Member description", {"The Smith line", "Lists of note", "No places yet"}},
        {"Member list size", {"2", "2", "0"}},
        // Without member columns every list takes its own row.
        {"ID number", {"4", "5", "6"}},
        {"Name", {"Smiths", "Lists", "Empty"}},
        {"Description", {"The Smith line", "Lists of note", "No places yet"}},
        {"Number of members", {"2", "2", "0"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColumnCells(*doc, lists, LabelledColumn(lists, c.label), {allLists}), c.cells) << c.label;
    // A stored list of individuals: its members' kind.
    EXPECT_EQ(ColumnCells(*doc, lists, LabelledColumn(lists, "Member type"), {-1 - EncodeRefTypeCode(4, 0)}),
        QStringList({"Individuals", "Individuals"}));
    EXPECT_EQ(ColumnCells(*doc, lists, LabelledColumn(lists, "Member"), {-1 - EncodeRefTypeCode(4, 0)}),
        QStringList({"Ann Smith", "Bob Jones"}));
    // A member's note read as a number and as a person; a note that is
    // neither shows nothing.
    db->Execute(QStringLiteral("UPDATE [List Links] SET [Description] = '3' WHERE [List Ref] = 4 AND [Ref] = 1"));
    db->Execute(QStringLiteral("UPDATE [List Links] SET [Description] = 'kin' WHERE [List Ref] = 4 AND [Ref] = 2"));
    const int smiths = -1 - EncodeRefTypeCode(4, 0);
    EXPECT_EQ(ColumnCells(*doc, lists, LabelledColumn(lists, "Member description"), {smiths}),
        QStringList({"3", "kin"}));
    EXPECT_EQ(ColumnCells(*doc, lists, LabelledColumn(lists, "Description as number"), {smiths}),
        QStringList({"3", ""}));
    EXPECT_EQ(ColumnCells(*doc, lists, LabelledColumn(lists, "Description as individual"), {smiths}),
        QStringList({"Cara Jones", ""}));
}

// A place name's chain runs up its parents to the country; a loop in the
// parents ends it.
TEST_F(ListColumnLabelsTest, NameChainRunsUpTheParents)
{
    const int places = ReportType::kPlacesList;
    const CRepField chain = ChosenColumn(places, "Name chain", 1);
    EXPECT_EQ(ColumnCells(*doc, places, chain, {105, 102, 101}),
        QStringList({"Otley, Wharfedale, West Riding, Yorkshire, England", "Yorkshire, England/YKS, England",
                     "England"}));
    db->Execute(QStringLiteral("UPDATE [Place Names] SET [Parent ID] = 103 WHERE [ID] = 101"));
    EXPECT_EQ(ColumnCells(*doc, places, chain, {101}), QStringList({"England, West Riding, Yorkshire"}));
}

// The researcher's linked individual is shown by id, but criteria read the
// researcher's own id; the current researcher is marked.
TEST_F(ListColumnLabelsTest, ResearcherColumnsMarkTheCurrentOne)
{
    db->Execute(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name], [Surname], [Ind ID]) VALUES "
                               "(61, 'Sam', 'Shaw', 1)"));
    const int researchers = ReportType::kResearchersList;
    EXPECT_EQ(ColumnCells(*doc, researchers, LabelledColumn(researchers, "Current researcher"), {60, 61}),
        QStringList({"*", ""}));
    CRepField individual = LabelledColumn(researchers, "Individual ID");
    EXPECT_EQ(ColumnCells(*doc, researchers, individual, {60, 61}), QStringList({"2", "1"}));
    individual.m_Qualifier = QStringLiteral("61");
    EXPECT_EQ(ColumnCells(*doc, researchers, individual, {60, 61}), QStringList({"", "1"}));
}

// The choice of relations on a parent-family column: the father's columns
// ask for the father's relation, the mother's for the mother's, the others
// for either; no choice takes every family.
TEST_F(ListColumnLabelsTest, ParentColumnsFollowTheChoiceOfRelations)
{
    // Cara: born to Bob and Ann; adopted by Dan (her mother's side natural).
    db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([ID], [Child Ref], [Family Ref], [Flags]) "
                               "VALUES (7, 3, 11, 1)"));
    const int individuals = ReportType::kIndividualsList;
    constexpr int kNatural = 0x2, kAdopted = 0x4;
    struct Case
    {
        const char* label;
        int relations;
        const char* cell;
    };
    const Case cases[] = {
        {"Parent family ID", 0, "10/11"},
        {"Parent family ID", kNatural, "10/11"},
        {"Parent family ID", kAdopted, "11"},
        {"Father", kNatural, "Bob Jones"},
        {"Father", kAdopted, "Dan Jones"},
        {"Father", kNatural | kAdopted, "Bob Jones/Dan Jones"},
        {"Mother", kAdopted, ""},
        {"Father relation", kAdopted, "adopted"},
        {"Mother relation", kAdopted, ""},
        {"Mother relation", kNatural, "natural/natural"},
    };
    for (const Case& c : cases) {
        const CRepField column = ChosenColumn(individuals, c.label, 1, c.relations);
        EXPECT_EQ(ColumnCells(*doc, individuals, column, {3}), QStringList({QString::fromUtf8(c.cell)}))
            << c.label << " " << c.relations;
    }
}

// A media record's own columns: the picture token, the file and the size;
// a record without a file or a size shows neither.
TEST_F(ListColumnLabelsTest, MediaColumnsShowFileAndSizeWhenThere)
{
    db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Name], [Media Type]) VALUES (21, 'Bare', 1), "
                               "(22, 'Scan', 1)"));
    // A file kept beside the database.
    db->Execute(QStringLiteral("UPDATE [Multimedia] SET [File Name] = ? WHERE [ID] = 22"),
        {QStringLiteral("\"DB\"/scan.png")});
    db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) VALUES "
                               "('I', 2, 22)"));
    const QString beside = QFileInfo(db->GetName()).absolutePath() + QStringLiteral("/scan.png");
    const int media = ReportType::kMediaList;
    struct Case
    {
        const char* label;
        QStringList cells; // 20, 21, 22
    };
    const Case cases[] = {
        // Each medium has its picture, a missing file its place.
        {"Picture", {"[picture 20]", "[picture 21]", "[picture 22]"}},
        {"File", {"/media/wedding.jpg", "", beside}},
        {"Size", {"2.500 in", "", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColumnCells(*doc, media, LabelledColumn(media, c.label), {20, 21, 22}), c.cells) << c.label;
    // The same for a picture linked to a person.
    const int individuals = ReportType::kIndividualsList;
    EXPECT_EQ(ColumnCells(*doc, individuals, LabelledColumn(individuals, "Media file"), {1, 2}),
        QStringList({"/media/wedding.jpg", beside}));
}

// The uses a row's use fields list are read once per row and selection:
// fields of one row with different selections, and the same field on the
// next row, each show their own uses.
TEST_F(ListColumnLabelsTest, UseFieldsOfOneRowKeepTheirOwnSelection)
{
    const int sources = ReportType::kSourcesList;
    CRepField citations = ChosenColumn(sources, "Citation ID", 1, 0x2);
    CRepField research = ChosenColumn(sources, "Citation ID", 1, 0x8);
    CRepField every = ChosenColumn(sources, "Number of citations", 0, 0);
    db->Execute(QStringLiteral("INSERT INTO [Sources] ([ID], [Name]) VALUES (44, 'Uncited')"));
    auto options = std::make_unique<CRepOptionsDoc>();
    options->m_ReportType = sources;
    options->m_Fields = {citations, research, every};
    options->GetLineage().m_Members = {40, 44};
    auto report = std::make_unique<CGenRepDoc>();
    report->SetupFromOptions(std::move(options), CGenDoc::kText);
    CListSection section(*report, *doc);
    ASSERT_TRUE(section.Write());
    const CTableBox* table = section.Table();
    ASSERT_TRUE(table && table->RowCount() == 2);
    const auto cells = [&](int row) {
        QStringList texts;
        for (int i = 0; i < table->Row(row)->CellCount(); ++i)
            texts.append(table->Row(row)->Cell(i)->m_lines.join(u'/'));
        return texts;
    };
    EXPECT_EQ(cells(0), QStringList({"95", "70", "2"}));
    EXPECT_EQ(cells(1), QStringList({"", "", "0"}));
}

// The site column of an event: the place's words, then the local site when
// the event is placed at one.
TEST_F(ListColumnLabelsTest, SiteColumnNamesTheLocalSite)
{
    db->Execute(QStringLiteral(
        "INSERT INTO [Events] ([ID], [Tag], [Primary], [Flags], [Sort Date], [Date], [Place], [Place Modifier]) "
        "VALUES (11, 'MARR', 4, 0, 1, '', 106, 'near'), (12, 'MARR', 3, 0, 1, '', 106, ''), "
        "(13, 'MARR', 2, 0, 1, '', 105, 'by')"));
    const int individuals = ReportType::kIndividualsList;
    // Dan, Cara; Bob's event at a town keeps only the words (his wedding,
    // without words, comes after it).
    EXPECT_EQ(ColumnCells(*doc, individuals, ChosenColumn(individuals, "Site", 1), {4, 3, 2}),
        QStringList({"near Manor Farm", "Manor Farm", "by/"}));
    // Without the place modifier among the report's details only the site
    // is named.
    const CRepField site = ChosenColumn(individuals, "Site", 1);
    const auto modifier = [](int on) { return [on](CRepOptionsDoc& o) { o.DetailSwitch(1) = on; }; };
    EXPECT_EQ(CellWithOptions(*doc, individuals, site, 4, modifier(0)), u"Manor Farm");
    EXPECT_EQ(CellWithOptions(*doc, individuals, site, 4, modifier(1)), u"near Manor Farm");
    EXPECT_EQ(CellWithOptions(*doc, individuals, site, 2, modifier(0)), u"/");
    EXPECT_EQ(CellWithOptions(*doc, individuals, site, 2, modifier(1)), u"by/");
}

// An event column listing every event marks an event whose tag is empty;
// one showing the first event only, or an empty value, is not marked.
TEST_F(ListColumnLabelsTest, EveryEventListingMarksAnEventWithoutATag)
{
    db->Execute(QStringLiteral(
        "INSERT INTO [Events] ([ID], [Tag], [Type], [Primary], [Flags], [Sort Date], [Date], [Place]) "
        "VALUES (21, '', 'Mill', 4, 0, 10, '', 0), (22, 'OCCU', 'Farm', 4, 0, 20, '', 0), "
        "(23, NULL, '', 4, 0, 30, '', 0)"));
    const int individuals = ReportType::kIndividualsList;
    CRepField type = ChosenColumn(individuals, "Event type", 1);
    EXPECT_EQ(CellWithOptions(*doc, individuals, type, 4, [](CRepOptionsDoc&) {}), u"Mill*/Farm/");
    type.m_FieldSwitch = 0;
    EXPECT_EQ(CellWithOptions(*doc, individuals, type, 4, [](CRepOptionsDoc&) {}), u"Mill");
}

// A witness's marks: a private witness does not see the event among the
// events witnessed, an excluded witness is not named among the witnesses;
// both come back when the report shows private data.
TEST_F(ListColumnLabelsTest, WitnessMarksHideWitnessedEvents)
{
    const int individuals = ReportType::kIndividualsList;
    const CRepField witnessedIds = ChosenColumn(individuals, "Event ID", 1, 0x1);
    const CRepField witnesses = ChosenColumn(individuals, "Witnesses", 0);
    const auto privateData = [](int on) { return [on](CRepOptionsDoc& o) { o.m_TextSwitchA = on; }; };
    EXPECT_EQ(CellWithOptions(*doc, individuals, witnessedIds, 3, privateData(0)), u"[1]7");
    EXPECT_EQ(CellWithOptions(*doc, individuals, witnesses, 1, privateData(0)), u"Cara Jones");
    db->Execute(QStringLiteral("UPDATE [Witnesses] SET [Surety] = 8 WHERE [ID] = 1"));
    EXPECT_EQ(CellWithOptions(*doc, individuals, witnessedIds, 3, privateData(0)), u"");
    EXPECT_EQ(CellWithOptions(*doc, individuals, witnessedIds, 3, privateData(1)), u"[1]7");
    EXPECT_EQ(CellWithOptions(*doc, individuals, witnesses, 1, privateData(0)), u"Cara Jones");
    db->Execute(QStringLiteral("UPDATE [Witnesses] SET [Surety] = 16 WHERE [ID] = 1"));
    EXPECT_EQ(CellWithOptions(*doc, individuals, witnessedIds, 3, privateData(0)), u"[1]7");
    EXPECT_EQ(CellWithOptions(*doc, individuals, witnesses, 1, privateData(0)), u"");
    EXPECT_EQ(CellWithOptions(*doc, individuals, witnesses, 1, privateData(1)), u"Cara Jones");
}

// Note columns tell a note for the row's individual: its person codes name
// the individual and, in an event's note, the event's other people as the
// individual sees them; private passages are left out unless the report
// keeps private text.
TEST_F(ListColumnLabelsTest, NoteColumnsTellTheirCodesForTheRowsIndividual)
{
    db->Execute(QStringLiteral("UPDATE [Notes] SET [Note] = '[P] married [S] \\{privately\\}' "
                               "WHERE [Ref Type] = 'E' AND [Ref] = 7"));
    db->Execute(QStringLiteral("UPDATE [Notes] SET [Note] = 'She kept the inn' WHERE [Ref Type] = 'I' AND [Ref] = 1 "
                               "AND [Note Type] = 'G'"));
    // Ann is the other party of a baptism Bob led.
    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other], [Flags], [Sort Date], "
                               "[Date]) VALUES (12, 'BAPM', 2, 0, 1, 0, 5, '')"));
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES "
                               "('E', 12, 'R', '[O] baptised [P]'), ('E', 12, 'G', '')"));
    const int individuals = ReportType::kIndividualsList;
    const auto options = [](int keepPrivate) {
        return [keepPrivate](CRepOptionsDoc& o) {
            o.m_IndexOn = 0;
            o.ContentSwitch(1) = keepPrivate;
        };
    };
    const CRepField general = ChosenColumn(individuals, "Event notes", 1);
    EXPECT_EQ(CellWithOptions(*doc, individuals, general, 1, options(0)), u"/Ann Smith married Bob Jones");
    EXPECT_EQ(CellWithOptions(*doc, individuals, general, 2, options(0)), u"/Bob Jones married Ann Smith");
    EXPECT_EQ(CellWithOptions(*doc, individuals, general, 2, options(1)), u"/Bob Jones married Ann Smith privately");
    // The other party of an event the individual is the other party of is
    // the event's principal.
    const CRepField research = ChosenColumn(individuals, "Event research notes", 1);
    EXPECT_EQ(CellWithOptions(*doc, individuals, research, 1, options(0)), u"Bob Jones baptised Ann Smith/");
    // A note without codes is written as stored.
    EXPECT_EQ(CellWithOptions(*doc, individuals, ChosenColumn(individuals, "Notes", 1), 1, options(0)),
        u"She kept the inn");
    EXPECT_EQ(CellWithOptions(*doc, individuals, ChosenColumn(individuals, "Notes", 1), 2, options(0)), u"");
}

namespace {

// A list of the individuals' names and pictures in a layout, written.
struct PictureListRun
{
    std::unique_ptr<CGenRepDoc> report;
    std::unique_ptr<CListSection> section;
};
PictureListRun WritePictureList(CTamrixDoc& doc, int layout, int allValues, const QList<int>& members,
    const QString& nameCriterion = QString(), int pictureFlags = 0)
{
    const int type = ReportType::kIndividualsList;
    auto options = std::make_unique<CRepOptionsDoc>();
    options->SetDefaults(type);
    options->m_ReportSubtype = layout;
    CRepField name = LabelledColumn(type, "Name");
    name.m_FieldSwitch = 1;
    name.m_Qualifier = nameCriterion;
    if (!nameCriterion.isEmpty())
        name.m_FieldFlags |= CListSection::kFieldRequired;
    CRepField picture = LabelledColumn(type, "Picture");
    picture.m_FieldSwitch = allValues;
    picture.m_FieldFlags |= pictureFlags;
    options->m_Fields = {name, picture};
    options->GetLineage().m_Members = members;
    PictureListRun run;
    run.report = std::make_unique<CGenRepDoc>();
    run.report->SetupFromOptions(std::move(options), CGenDoc::kRtf);
    run.section = std::make_unique<CListSection>(*run.report, doc);
    EXPECT_TRUE(run.section->Write());
    return run;
}

// The media ids of the pictures the report placed outside tables.
QList<int> LoosePictures(const CGenRepDoc& report)
{
    QList<int> ids;
    for (const CDrawObj* object : report.GetObjects())
        if (const auto* picture = dynamic_cast<const CPictureBox*>(object))
            ids.append(picture->Media() ? picture->Media()->m_nMediaId : 0);
    return ids;
}

} // namespace

// A picture column places the pictures themselves: in a table each picture
// fills a cell of the column, on a label sheet the record's label shows its
// first picture below nothing but its own lines, in running text the
// picture stands with the record's text; a record the filter leaves out
// takes its pictures with it.
TEST_F(ListColumnLabelsTest, PictureColumnsPlaceThePicturesInEveryLayout)
{
    db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Name], [Media Type], [Preferred Size]) VALUES "
                               "(23, 'Portrait', 1, 150), (24, 'Cara', 1, 150)"));
    db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) VALUES "
                               "('I', 1, 23), ('I', 3, 24)"));
    // Tables: every picture of Ann in a cell of its own after her name.
    for (const int layout : {0, 2}) {
        SCOPED_TRACE(layout);
        PictureListRun run = WritePictureList(*doc, layout, 1, {1, 2});
        const CTableBox* table = run.section->Table();
        ASSERT_NE(table, nullptr);
        const int first = layout == 2 ? 1 : 0; // below the heading row
        ASSERT_EQ(table->RowCount(), first + 2);
        QStringList ann, bob;
        for (int i = 0; i < table->Row(first)->CellCount(); ++i)
            ann.append(ListCellShown(table->Row(first)->Cell(i)));
        for (int i = 0; i < table->Row(first + 1)->CellCount(); ++i)
            bob.append(ListCellShown(table->Row(first + 1)->Cell(i)));
        EXPECT_EQ(ann, QStringList({"Ann Smith", "[picture 20]", "[picture 23]"}));
        EXPECT_EQ(bob.value(0), QStringLiteral("Bob Jones"));
        EXPECT_FALSE(bob.join(QString()).contains(QStringLiteral("picture")));
        EXPECT_TRUE(LoosePictures(*run.report).isEmpty());
    }
    // The first picture only.
    {
        PictureListRun run = WritePictureList(*doc, 0, 0, {1});
        const CTableBox* table = run.section->Table();
        ASSERT_TRUE(table && table->RowCount() == 1);
        ASSERT_EQ(table->Row(0)->CellCount(), 2);
        EXPECT_EQ(ListCellShown(table->Row(0)->Cell(1)), QStringLiteral("[picture 20]"));
    }
    // A required picture column keeps the records that have a picture.
    for (const int layout : {0, 4}) {
        PictureListRun run = WritePictureList(*doc, layout, 1, {1, 2, 3}, QString(), CListSection::kFieldRequired);
        EXPECT_EQ(run.section->KeptRecords(), (QList<qint64>{1, 3})) << layout;
    }
    // Labels: the name line and the first picture in one label each.
    {
        PictureListRun run = WritePictureList(*doc, 3, 1, {1, 3});
        const CTableBox* table = run.section->Table();
        ASSERT_NE(table, nullptr);
        QStringList labels;
        for (int r = 0; r < table->RowCount(); ++r)
            for (int i = 0; i < table->Row(r)->CellCount(); ++i)
                if (table->Row(r)->Cell(i)->HasText() || table->Row(r)->Cell(i)->Picture())
                    labels.append(ListCellShown(table->Row(r)->Cell(i)));
        EXPECT_EQ(labels, QStringList({"Ann Smith[picture 20]", "Cara Jones[picture 24]"}));
        EXPECT_TRUE(LoosePictures(*run.report).isEmpty());
    }
    // Running text: the pictures go with their records' text.
    for (const int layout : {4, 5}) {
        SCOPED_TRACE(layout);
        PictureListRun run = WritePictureList(*doc, layout, 1, {1, 2, 3});
        EXPECT_EQ(run.section->Table(), nullptr);
        EXPECT_EQ(LoosePictures(*run.report), (QList<int>{20, 23, 24}));
        // Cara is left out: her picture goes with her.
        PictureListRun kept = WritePictureList(*doc, layout, 1, {1, 2, 3}, QStringLiteral("!Cara*"));
        EXPECT_EQ(LoosePictures(*kept.report), (QList<int>{20, 23}));
        EXPECT_EQ(kept.section->KeptRecords(), (QList<qint64>{1, 2}));
    }
}

// "Number of events" counts every event the person takes part in: as its
// principal, as the spouse, and as the child of a birth ([Other]); someone
// else's event is not counted.
TEST_F(ListColumnLabelsTest, NumberOfEventsCountsEveryPartIncludingTheOwnBirth)
{
    // Ann's birth to Dan (child in [Other]), her own death, and Cara's
    // birth to Bob and Ann (her as the mother in [Spouse]).
    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other], [Flags]) VALUES "
                               "(8, 'BIRT', 4, 0, 1, 0), (9, 'DEAT', 1, 0, 0, 0), (12, 'BIRT', 2, 1, 3, 0), "
                               "(13, 'RESI', 4, 0, 0, 0)"));
    const CRepField column = LabelledColumn(ReportType::kIndividualsList, "Number of events");
    struct Case {
        int person;
        const char* count;
    } const cases[] = {
        {1, "4"}, // marriage as spouse, own birth, own death, child's birth
        {2, "2"}, // marriage and child's birth as principal
        {3, "1"}, // own birth only
        {4, "2"}, // a child's birth as its father, own residence
    };
    for (const Case& c : cases)
        EXPECT_EQ(OneColumnCell(*doc, ReportType::kIndividualsList, column, c.person), QString::fromLatin1(c.count))
            << c.person;
}
