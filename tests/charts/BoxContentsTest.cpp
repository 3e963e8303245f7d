// What chart boxes say beyond names and event dates: citations gathered and
// numbered across boxes, pieces of an event joined by equal citations, notes,
// the flags line, level-box relationship words, and a database error while
// filling a box.
#include "database/OpenDocumentFixture.h"

#include "charts/Box.h"
#include "charts/BoxPart.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyGraph.h"
#include "database/IndividualNode.h"
#include "database/LineageStruct.h"
#include "database/OutputRun.h"

#include <QDate>

namespace {

// Every part of the box as "label|text[marks]", one per line.
QString CitedBoxText(const CBox& box)
{
    QStringList lines;
    for (const auto& part : box.m_parts) {
        QString line = part->m_strLabel + QLatin1Char('|') + part->m_strText;
        if (!part->m_strMarks.isEmpty())
            line += QLatin1Char('[') + part->m_strMarks + QLatin1Char(']');
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

class BoxCitedContentTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        run("INSERT INTO [Individuals] ([ID], [Name], [Sex], [From Date]) VALUES "
            "(1, 'John /Smith/', 'M', 185001010), (2, 'Mary /Brown/', 'F', 185505050)");
        run("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (10, 1, 2)");
        run("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (1, 10), (2, 10)");
        run("INSERT INTO [Place Names] ([ID], [Place ID], [Name]) VALUES (11, 1, 'Ayr')");
        run("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Date], [Sort Date], [Place], [Text], [Flags]) "
            "VALUES (100, 'BIRT', 1, 0, '1 JAN 1850', 0, 11, 'at home', 0), "
            "(200, 'BIRT', 2, 0, '1855', 0, 11, '', 0)");
        run("INSERT INTO [Event Tags] ([Tag], [Language], [Class], [Flags], [Chart Label]) VALUES "
            "('BIRT', 0, 0, 0, 'b.')");
        run("INSERT INTO [Sources] ([ID], [Name], [Flags]) VALUES (1, 'Register', 0), (2, 'Diary', 128)");
        ASSERT_TRUE(doc->ReloadLookupTables());
        ASSERT_TRUE(doc->FamilyGraph().BuildFamilyGraph(0, true));
        john = doc->FamilyGraph().FindIndividual(1);
        mary = doc->FamilyGraph().FindIndividual(2);
        ASSERT_TRUE(john && mary);
        john->m_WalkMarks |= CIndividualNode::kInScope;
        mary->m_WalkMarks |= CIndividualNode::kInScope;
        chartOptions.m_pDatabaseDoc = doc.get();
        chartOptions.m_nLegendPlacement = 1;
        chartOptions.Value(125) = 1;
        CChartStyleSet::Content& person = chartOptions.StyleSets()[0].m_person;
        person = {};
        person.NameFlags = 0x08;
        person.EventFlags = 0x200;
        person.EventTags = QStringLiteral("BIRT;");
        person.EventParts = 0x36;
    }
    void run(const char* sql) { db->Execute(QString::fromLatin1(sql)); }
    void cite(int id, int code, int ref, int source, int exclude = 0)
    {
        db->Execute(QStringLiteral("INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], [Source Ref], "
                                   "[Sequence], [Exclude]) VALUES (?, ?, ?, ?, ?, ?)"),
            {id, code, ref, source, id, exclude});
    }
    CChartStyleSet::Content& person() { return chartOptions.StyleSets()[0].m_person; }
    std::unique_ptr<CBox> make(CIndividualNode* node)
    {
        auto box = std::make_unique<CBox>(node, nullptr, 0, &chartOptions, &chart);
        chart.ResetStyleSets(); // the chart takes the options' styles, as generating it does
        box->BuildSections();
        EXPECT_TRUE(box->FillParts());
        return box;
    }
    QString fill(CIndividualNode* node) { return CitedBoxText(*make(node)); }

    CChartOptionsDoc chartOptions;
    CGenChartDoc chart{doc.get(), &chartOptions};
    CIndividualNode* john = nullptr;
    CIndividualNode* mary = nullptr;
};

// The pieces of an event stay on one part while they cite the same sources.
TEST_F(BoxCitedContentTest, PiecesJoinByEqualCitations)
{
    struct Case {
        const char* name;
        QList<std::pair<int, int>> citations; // data item, source
        const char* text;
    };
    const Case cases[] = {
        {"none", {}, "|John Smith\nb. |1 JAN 1850 Ayr; at home"},
        {"whole event", {{16, 1}}, "|John Smith\nb. |1 JAN 1850 Ayr; at home[1]"},
        {"whole event and date", {{16, 1}, {22, 1}}, "|John Smith\nb. |1 JAN 1850[1,2]\n| Ayr; at home[1]"},
        {"place differs", {{22, 1}}, "|John Smith\nb. |1 JAN 1850[1]\n| Ayr; at home"},
        {"text alone", {{25, 1}}, "|John Smith\nb. |1 JAN 1850 Ayr\n| at home[1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run("DELETE FROM [Citations]");
        chart.m_CitationNumbers.clear();
        int id = 1;
        for (const auto& [item, source] : c.citations)
            cite(id++, item, 100, source);
        EXPECT_EQ(fill(john), QString::fromUtf8(c.text));
    }
}

// Two boxes citing one citation show one number; the box laid out first
// has the lower numbers.
TEST_F(BoxCitedContentTest, NumbersSharedAcrossBoxes)
{
    cite(1, 22, 100, 1);
    cite(2, 22, 200, 1);
    cite(3, 3, 0, 1); // a name row that does not exist cites nothing
    run("INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], [Source Ref], [Sequence]) "
        "VALUES (4, 22, 200, 1, 0)");
    const QString mary1 = fill(mary);
    // Citation 4 comes first in the kept order and takes number 1.
    EXPECT_EQ(mary1, QStringLiteral("|Mary Brown\nb. |1855[1,2]\n| Ayr"));
    EXPECT_EQ(fill(john), QStringLiteral("|John Smith\nb. |1 JAN 1850[3]\n| Ayr; at home"));
    // Laid out again, Mary keeps her numbers.
    EXPECT_EQ(fill(mary), mary1);
    // The other order of layout numbers John first.
    chart.m_CitationNumbers.clear();
    EXPECT_EQ(fill(john), QStringLiteral("|John Smith\nb. |1 JAN 1850[1]\n| Ayr; at home"));
    // Citations off: nothing gathered, nothing numbered, one joined line.
    chartOptions.Value(125) = 0;
    EXPECT_EQ(fill(mary), QStringLiteral("|Mary Brown\nb. |1855 Ayr"));
    chartOptions.Value(125) = 1;
    chartOptions.m_nLegendPlacement = 0;
    EXPECT_EQ(fill(mary), QStringLiteral("|Mary Brown\nb. |1855 Ayr"));
}

// Excluded citations and those of a private source show only with private
// items.
TEST_F(BoxCitedContentTest, PrivateCitations)
{
    cite(1, 22, 100, 1, 1);
    cite(2, 22, 100, 2);
    cite(3, 22, 100, 1);
    EXPECT_EQ(fill(john), QStringLiteral("|John Smith\nb. |1 JAN 1850[1]\n| Ayr; at home"));
    chart.m_CitationNumbers.clear();
    chartOptions.Value(CChartOptionsDoc::kValueIncludePrivate) = 1;
    EXPECT_EQ(fill(john), QStringLiteral("|John Smith\nb. |1 JAN 1850[1,2,3]\n| Ayr; at home"));
}

// The name row's citations go on the name line.
TEST_F(BoxCitedContentTest, NameRowCitations)
{
    run("INSERT INTO [Individual Names] ([ID], [Ind ID], [Name], [Principal], [Flags], [Sequence], [Surety]) VALUES "
        "(7, 1, 'John /Smith/', 1, 2, 1, 3), (8, 1, 'Jack /Smith/', 0, 0, 2, 0)");
    cite(1, 3, 7, 1);
    cite(2, 3, 8, 1);
    person().EventFlags = 0;
    auto box = make(john);
    EXPECT_EQ(CitedBoxText(*box), QStringLiteral("|John Smith[1]"));
    ASSERT_EQ(box->m_parts.size(), 1u);
    EXPECT_EQ(box->m_parts[0]->m_surety, (std::array<int, 6>{0, 0, 0, 1, 0, 0}));
}

class BoxNotesTest : public BoxCitedContentTest
{
protected:
    void SetUp() override
    {
        BoxCitedContentTest::SetUp();
        note("I", 1, "G", "{\\rtf1 Farmer all his life.}");
        note("I", 1, "R", "*Check the census.");
        note("E", 100, "G", "Born in the old house.");
        note("F", 10, "G", "Married in a storm.");
        run("INSERT INTO [Individual Names] ([ID], [Ind ID], [Name], [Principal], [Flags], [Sequence]) VALUES "
            "(7, 1, 'John /Smith/', 1, 2, 1)");
        note("N", 7, "G", "*Named for his grandfather.");
        chartOptions.Value(62) = 1; // notes as plain text
        person().EventParts = 0x06;
    }
    void note(const char* type, int ref, const char* noteType, const char* text)
    {
        db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES (?, ?, ?, ?)"),
            {QString::fromLatin1(type), ref, QString::fromLatin1(noteType), QString::fromLatin1(text)});
    }
};

TEST_F(BoxNotesTest, NotesByNoteFlags)
{
    struct Case {
        int noteFlags;
        const char* text;
    };
    const Case cases[] = {
        {0, "|John Smith\nb. |1 JAN 1850"},
        {0x08, "|John Smith\nb. |1 JAN 1850\n|Farmer all his life."},
        {0x80, "|John Smith\nb. |1 JAN 1850\n|*Check the census."},
        {0x880, "|John Smith\nb. |1 JAN 1850\n|Check the census."},
        {0x808, "|John Smith\nb. |1 JAN 1850"},
        {0x20, "|John Smith\nb. |1 JAN 1850\n|Born in the old house."},
        {0x10, "|John Smith\n|*Named for his grandfather.\nb. |1 JAN 1850"},
        {0x810, "|John Smith\n|Named for his grandfather.\nb. |1 JAN 1850"},
        {0x40, "|John Smith\nb. |1 JAN 1850"}, // the family's note is for family sections
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noteFlags);
        person().NoteFlags = c.noteFlags;
        auto box = make(john);
        EXPECT_EQ(CitedBoxText(*box), QString::fromUtf8(c.text));
        for (const auto& part : box->m_parts) {
            if (part->m_strText.contains(QLatin1String("old house"))) {
                EXPECT_EQ(part->m_nEventId, 100);
            }
        }
    }
}

TEST_F(BoxNotesTest, RichNotesAndFamilyNotes)
{
    chartOptions.Value(62) = 0;
    person().NoteFlags = 0x08 | 0x40;
    auto box = std::make_unique<CBox>(john, doc->FamilyGraph().FindFamily(10), 0, &chartOptions, &chart);
    chart.ResetStyleSets(); // the chart takes the options' styles, as generating it does
    box->BuildSections();
    ASSERT_TRUE(box->FillParts());
    QStringList kinds;
    for (const auto& part : box->m_parts)
        kinds.append(QString::number(part->Kind()) + QLatin1Char(':') + part->m_strText.left(12));
    EXPECT_EQ(kinds.join(QLatin1Char('/')),
        QStringLiteral("1:John Smith/2:1 JAN 1850/16:{\\rtf1 Farme/4:Mary Brown/2:1855 Ayr/16:Married in a"));
}

// The flags line: every flag, or those the detail items name, sorted.
TEST_F(BoxCitedContentTest, FlagsLine)
{
    run("INSERT INTO [Flag Names] ([ID], [Flag ID], [Tag], [Language], [Name]) VALUES "
        "(1, 1, 'RECENT', 0, 'Recent'), (2, 2, 'ADOPT', 0, 'Adopted'), (3, 3, 'TWIN', 0, 'Twin')");
    run("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (1, 1), (1, 3), (2, 2)");
    ASSERT_TRUE(doc->ReloadLookupTables());
    person().EventFlags = 0;
    struct Case {
        int detailFlags;
        const char* items;
        const char* text;
    };
    const Case cases[] = {
        {0, "", "|John Smith"},
        {0x04, "", "|John Smith\n|Recent  Twin"},
        {0x200, ";%TWIN;", "|John Smith\n|Twin"},
        {0x200, ";%ADOPT;", "|John Smith"},
        {0x201, ";%ADOPT;", "|John Smith\n|Recent  Twin"},
        {0x200, ";TWIN;", "|John Smith"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detailFlags);
        person().DetailFlags = c.detailFlags;
        person().DetailItems = QString::fromLatin1(c.items);
        auto box = make(john);
        EXPECT_EQ(CitedBoxText(*box), QString::fromUtf8(c.text));
        if (box->m_parts.size() == 2) {
            EXPECT_EQ(box->m_parts[1]->Kind(), CBoxPart::kFixedText);
        }
    }
}

// A database error while a box is filled is reported; the box keeps what it
// made before the error and the caller learns of the failure.
TEST_F(BoxCitedContentTest, DatabaseErrorIsReported)
{
    struct Case {
        const char* table;
        const char* text; // what the box holds when the error ends the filling
    };
    const Case cases[] = {
        {"Notes", "|John Smith\nb. |1 JAN 1850 Ayr; at home"},
        {"Citations", "|John Smith"},
        {"Individual Flags", "|John Smith\nb. |1 JAN 1850 Ayr; at home"},
        {"Individual Names", "|John Smith"},
    };
    person().NoteFlags = 0x08;
    person().DetailFlags = 0x04;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        db->Execute(QStringLiteral("ALTER TABLE [%1] RENAME TO [Hidden Table]").arg(QLatin1String(c.table)));
        messages().Clear();
        auto box = std::make_unique<CBox>(john, nullptr, 0, &chartOptions, &chart);
        chart.ResetStyleSets(); // the chart takes the options' styles, as generating it does
        box->BuildSections();
        bool filled = true;
        EXPECT_NO_THROW(filled = box->FillParts());
        EXPECT_FALSE(filled);
        EXPECT_FALSE(allMessages().isEmpty());
        EXPECT_EQ(CitedBoxText(*box), QString::fromUtf8(c.text));
        db->Execute(QStringLiteral("ALTER TABLE [Hidden Table] RENAME TO [%1]").arg(QLatin1String(c.table)));
        // Put back, the box fills again.
        EXPECT_TRUE(box->FillParts());
    }
}

TEST(BoxRowWordTest, RelationshipWords)
{
    const std::tuple<bool, int, const char*> cases[] = {
        {true, 1, ""},
        {true, 2, "parent"},
        {true, 3, "grandparent"},
        {true, 4, "great-grandparent"},
        {true, 5, "2nd great-grandparent"},
        {true, 6, "3rd great-grandparent"},
        {false, 1, ""},
        {false, 2, "child"},
        {false, 3, "grandchild"},
        {false, 4, "great-grandchild"},
        {false, 5, "2nd great-grandchild"},
    };
    for (const auto& [ancestor, number, word] : cases) {
        SCOPED_TRACE(number);
        EXPECT_EQ(CBox::RowWord(ancestor, number), QString::fromUtf8(word));
    }
}

// A level box names its row by the relationship to the one start person.
TEST_F(BoxCitedContentTest, LevelBoxWords)
{
    CLineageStruct& lineage = chartOptions.GetLineage();
    lineage.m_UpwardMode = 1;
    lineage.m_DownwardMode = 1;
    doc->FamilyGraph().Run().AddToOutputSet(john);
    john->m_Generation = 5;
    struct Case {
        int type;
        int level;
        const char* text;
    };
    const Case cases[] = {
        {1, 4, "parent"},
        {1, 2, "great-grandparent"},
        {1, 1, "2nd great-grandparent"},
        {2, 6, "child"},
        {2, 8, "great-grandchild"},
        {4, 3, "grandparent"},
        {4, 7, "grandchild"},
        {4, 5, "Generation 6"},
        {3, 3, "Generation 4"},
        {5, 3, "Generation 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 100 + c.level);
        chartOptions.Value(4) = c.type;
        CBox box(nullptr, nullptr, 0, &chartOptions, &chart);
        box.m_nFlags = CBox::kLevelBox;
        box.m_nLevel = c.level;
        if (c.type == 1)
            chart.m_nLevelCount = c.level + 1;
        EXPECT_EQ(box.LabelText(), QString::fromUtf8(c.text));
    }
    // Two start persons: numbers, not words.
    doc->FamilyGraph().Run().AddToOutputSet(mary);
    chartOptions.Value(4) = 2;
    CBox box(nullptr, nullptr, 0, &chartOptions, &chart);
    box.m_nFlags = CBox::kLevelBox;
    box.m_nLevel = 6;
    EXPECT_EQ(box.LabelText(), QStringLiteral("Generation 7"));
}


// Blank lines for missing basic events: death and burial only for people
// who would be 110 or older; a blank birth goes before the first event.
TEST_F(BoxCitedContentTest, BlankEventLines)
{
    run("INSERT INTO [Event Tags] ([Tag], [Language], [Class], [Flags], [Chart Label]) VALUES "
        "('DEAT', 0, 0, 128, 'd.'), ('BURI', 0, 0, 128, 'bur.'), ('MARR', 0, 2, 128, 'm.')");
    run("UPDATE [Event Tags] SET [Flags] = 128 WHERE [Tag] = 'BIRT'");
    run("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Date], [Sort Date], [Place], [Text], [Flags]) "
        "VALUES (300, 'RESI', 1, 0, '1880', 0, 0, '', 0)");
    ASSERT_TRUE(doc->ReloadLookupTables());
    person().EventFlags = 0x400;
    person().EventParts = 0x06;
    chartOptions.Value(64) = 1;
    EXPECT_EQ(fill(john), QStringLiteral("|John Smith\nb. |1 JAN 1850\nresi |1880\nbur. | \nd. | "));
    run("DELETE FROM [Events] WHERE [ID] = 100");
    EXPECT_EQ(fill(john), QStringLiteral("|John Smith\nb. | \nresi |1880\nbur. | \nd. | "));
    // Someone born 80 years ago gets no death or burial line.
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [From Date] = ? WHERE [ID] = 1"),
        {(QDate::currentDate().year() - 80) * 100000 + 1010});
    EXPECT_EQ(fill(john), QStringLiteral("|John Smith\nb. | \nresi |1880"));
    // Only the events the settings choose get blank lines.
    person().EventFlags = 0x200;
    person().EventTags = QStringLiteral("RESI;");
    EXPECT_EQ(fill(john), QStringLiteral("|John Smith\nresi |1880"));
    // Off: none.
    person().EventFlags = 0x400;
    chartOptions.Value(64) = 0;
    EXPECT_EQ(fill(john), QStringLiteral("|John Smith\nresi |1880"));
}

// Filling the chart's boxes builds each place's full name once; a filling
// after the place was renamed shows the new name in every box.
TEST_F(BoxCitedContentTest, EveryFillingOfTheBoxesShowsThePlacesAsTheyAreThen)
{
    run("INSERT INTO [Place Names] ([ID], [Place ID], [Name]) VALUES (12, 1, 'Troon')");
    run("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Date], [Sort Date], [Place], [Text], [Flags]) "
        "VALUES (300, 'DEAT', 1, 0, '1900', 0, 12, '', 0)");
    run("INSERT INTO [Event Tags] ([Tag], [Language], [Class], [Flags], [Chart Label]) VALUES ('DEAT', 0, 0, 0, 'd.')");
    ASSERT_TRUE(doc->ReloadLookupTables());
    person().EventTags = QStringLiteral("BIRT;DEAT;");
    chart.ResetStyleSets();
    auto* first = static_cast<CBox*>(chart.AddObject(std::make_unique<CBox>(john, nullptr, 0, &chartOptions, &chart)));
    auto* second = static_cast<CBox*>(chart.AddObject(std::make_unique<CBox>(mary, nullptr, 0, &chartOptions, &chart)));
    ASSERT_TRUE(chart.FillBoxes());
    const QString johnBefore = CitedBoxText(*first);
    EXPECT_TRUE(johnBefore.contains(QStringLiteral("Ayr"))) << johnBefore.toStdString();
    EXPECT_TRUE(johnBefore.contains(QStringLiteral("Troon"))) << "two places in one box, each its own";
    EXPECT_TRUE(CitedBoxText(*second).contains(QStringLiteral("Ayr"))) << "the same place in another box";

    run("UPDATE [Place Names] SET [Name] = 'Prestwick' WHERE [ID] = 11");
    ASSERT_TRUE(chart.FillBoxes());
    const QString johnAfter = CitedBoxText(*first);
    const QString maryAfter = CitedBoxText(*second);
    EXPECT_FALSE(johnAfter.contains(QStringLiteral("Ayr"))) << johnAfter.toStdString();
    EXPECT_TRUE(johnAfter.contains(QStringLiteral("Prestwick"))) << johnAfter.toStdString();
    EXPECT_TRUE(johnAfter.contains(QStringLiteral("Troon")));
    EXPECT_TRUE(maryAfter.contains(QStringLiteral("Prestwick"))) << maryAfter.toStdString();
    EXPECT_EQ(chart.m_pPlaceFullNames, nullptr) << "nothing kept past the filling";
}

// A person with several marriages: the family section of the box's last
// marriage says which marriage it is when no event line said so.
TEST_F(BoxCitedContentTest, MarriageNumberLine)
{
    run("INSERT INTO [Individuals] ([ID], [Name], [Sex]) VALUES (3, 'Ann /Grey/', 'F')");
    run("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (11, 1, 3)");
    run("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (1, 11), (3, 11)");
    doc->FamilyGraph().FreeFamilyGraph(true);
    ASSERT_TRUE(doc->FamilyGraph().BuildFamilyGraph(0, true));
    john = doc->FamilyGraph().FindIndividual(1);
    ASSERT_TRUE(john);
    ASSERT_EQ(john->m_SpouseFamilies.size(), 2u);
    for (CFamilyNode* family : john->m_SpouseFamilies) {
        for (CIndividualNode* spouse : {family->m_pFather, family->m_pMother})
            spouse->m_WalkMarks |= CIndividualNode::kInScope;
    }
    chartOptions.Text(76) = QStringLiteral("Spouse");
    person().EventParts = 0x06;
    CFamilyNode* second = doc->FamilyGraph().FindFamily(11);
    auto box = std::make_unique<CBox>(john, second, 0, &chartOptions, &chart);
    chart.ResetStyleSets(); // the chart takes the options' styles, as generating it does
    box->BuildSections();
    ASSERT_TRUE(box->FillParts());
    // The partner's name line carries the number: no line of its own.
    EXPECT_EQ(CitedBoxText(*box), QStringLiteral("|John Smith\nb. |1 JAN 1850\nSpouse(2) |Ann Grey"));
    // Without partner names the family section says it.
    chartOptions.StyleSets()[0].m_partner = {};
    chartOptions.StyleSets()[0].m_partner.EventFlags = 0;
    chartOptions.StyleSets()[0].m_partner.NameFlags = 0;
    chart.ResetStyleSets();
    ASSERT_TRUE(box->FillParts());
    EXPECT_EQ(CitedBoxText(*box), QStringLiteral("|John Smith\nb. |1 JAN 1850\nSpouse(2) | "));
    // The first marriage's box is numbered 1.
    box = std::make_unique<CBox>(john, doc->FamilyGraph().FindFamily(10), 0, &chartOptions, &chart);
    chart.ResetStyleSets(); // the chart takes the options' styles, as generating it does
    box->BuildSections();
    ASSERT_TRUE(box->FillParts());
    EXPECT_EQ(CitedBoxText(*box), QStringLiteral("|John Smith\nb. |1 JAN 1850\nSpouse(1) | "));
}


// Further name lines by the name settings: never the row of the name line,
// private rows only with private items, labelled by the name type.
TEST_F(BoxCitedContentTest, FurtherNames)
{
    run("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Class], [Flags], [Name], [Language], [Sequence]) VALUES "
        "(901, 'TSTBIRTH', 1, 0, 'Birth name', 0, 1), (902, 'TSTNICK', 5, 0, 'Nickname', 0, 2), "
        "(903, 'TSTMARR', 6, 0, 'Married', 0, 3)");
    run("INSERT INTO [Individual Names] ([ID], [Ind ID], [Name], [Principal], [Flags], [Sequence], [Type], [Surety]) "
        "VALUES (7, 1, 'John /Smith/', 1, 2, 1, 901, 0), (8, 1, 'Jack /Smith/', 0, 0, 2, 902, 4), "
        "(9, 1, 'Johannes /Schmidt/', 0, 0, 3, 901, 0), (10, 1, 'Jock /Smith/', 0, 1, 4, 902, 0), "
        "(11, 1, 'John /Smythe/', 0, 0, 5, 903, 0)");
    ASSERT_TRUE(doc->ReloadLookupTables());
    person().EventFlags = 0;
    cite(1, 3, 9, 1);
    struct Case {
        int nameFlags;
        const char* types;
        int privateItems;
        const char* text;
    };
    const Case cases[] = {
        {0x08, "", 0, "|John Smith"},
        {0x09, "", 0, "|John Smith\nNickname |Jack Smith\nBirth name |Johannes Schmidt[1]\n|John Smythe"},
        {0x09, "", 1, "|John Smith\nNickname |Jack Smith\nBirth name |Johannes Schmidt[1]\nNickname |Jock Smith\n"
                      "|John Smythe"},
        {0x0A, "", 0, "|John Smith\nBirth name |Johannes Schmidt[1]"},
        {0x0C, "", 0, "|John Smith\nNickname |Jack Smith\n|John Smythe"},
        {0x28, "TSTNICK;", 0, "|John Smith\nNickname |Jack Smith"},
        {0x108, "TSTMARR;", 0, "|John Smith\n|John Smythe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nameFlags * 10 + c.privateItems);
        person().NameFlags = c.nameFlags;
        person().NameTypes = QString::fromLatin1(c.types);
        chartOptions.Value(CChartOptionsDoc::kValueIncludePrivate) = c.privateItems;
        chart.m_CitationNumbers.clear();
        EXPECT_EQ(fill(john), QString::fromUtf8(c.text));
    }
    // The further name carries its row's surety.
    person().NameFlags = 0x0C;
    auto box = make(john);
    ASSERT_GE(box->m_parts.size(), 2u);
    EXPECT_EQ(box->m_parts[1]->m_surety, (std::array<int, 6>{0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(box->m_parts[1]->m_nContentOrder, chartOptions.PartPriorityTable().at(7));
}


// A two-way event is labelled from each side: the reverse form's label for
// the one on the far side.
TEST_F(BoxCitedContentTest, TwoWayEventLabels)
{
    run("INSERT INTO [Event Tags] ([Tag], [Language], [Class], [Flags], [Chart Label], [Directional], [Secondary], "
        "[Class Reverse], [Chart Label Reverse]) VALUES ('TSTGIFT', 0, 0, 0, 'gave', 1, 2, 0, 'received')");
    run("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Date], [Sort Date], [Place], [Text], [Flags]) "
        "VALUES (400, 'TSTGIFT', 2, 1, '1870', 0, 0, '', 0)");
    ASSERT_TRUE(doc->ReloadLookupTables());
    CChartStyleSet::Content& partner = chartOptions.StyleSets()[0].m_partner;
    for (CChartStyleSet::Content* group : {&person(), &partner}) {
        group->NameFlags = 0x08;
        group->EventFlags = 0x200;
        group->EventTags = QStringLiteral("TSTGIFT;");
        group->EventParts = 0x06;
    }
    EXPECT_EQ(fill(john), QStringLiteral("|John Smith\nreceived |1870"));
    EXPECT_EQ(fill(mary), QStringLiteral("|Mary Brown\ngave |1870"));
}


// Event parts carry the surety of what they show: an item's own while it
// is cited, else the whole event's.
TEST_F(BoxCitedContentTest, EventSureties)
{
    cite(1, 16, 100, 1);
    cite(2, 22, 100, 1);
    db->Execute(QStringLiteral("UPDATE [Events] SET [Surety] = ? WHERE [ID] = 100"), {(4 << 3) | 2});
    auto box = make(john);
    EXPECT_EQ(CitedBoxText(*box), QStringLiteral("|John Smith\nb. |1 JAN 1850[1,2]\n| Ayr; at home[1]"));
    ASSERT_EQ(box->m_parts.size(), 3u);
    EXPECT_EQ(box->m_parts[1]->m_surety, (std::array<int, 6>{0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(box->m_parts[2]->m_surety, (std::array<int, 6>{0, 0, 1, 0, 0, 0}));
}

} // namespace
