// Family sheets: which persons are written in which order, the spouse the
// family choice picks, the children of the chosen marriage under their
// relation headings, the form parts, and the sample family's sheet as RTF,
// HTML and text.
#include "reports/FamilySheet.h"

#include "support/GoldenFiles.h"

#include "reports/GenRepDoc.h"

#include "foundation/StringLoader.h"
#include "layout/DrawTable.h"
#include "reportdefs/RepOptionsDoc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// An empty birth text adds no fact at all, so the person gets no "Born" row instead of a blank
// one. Jane, for example, has just a "Name" row.
FamilySheetPerson SheetPerson(int id, int sex, const QString& name, const QString& born)
{
    FamilySheetPerson person;
    person.id = id;
    person.sex = sex;
    person.facts = {{QStringLiteral("Name"), name}};
    if (!born.isEmpty())
        person.facts.append({QStringLiteral("Born"), born});
    return person;
}

// The relation holds two hex digits, one for each parent, where 1 means adopted. As the row test
// shows, 0x00 goes under "Children", 0x11 under "Adopted children" and 0x01 under "Adopted child /
// Child".
FamilySheetChild SheetChild(int id, const QString& name, int family, int relation, bool noOwnEntry = false)
{
    FamilySheetChild child;
    child.person = SheetPerson(id, 2, name, QString());
    child.familyId = family;
    child.relation = relation;
    child.noOwnEntry = noOwnEntry;
    return child;
}

// John Smith married Mary Brown (family 10) and later Jane Doe (family 11).
FamilySheetFamily SampleSheetFamily()
{
    FamilySheetFamily family;
    family.principal = SheetPerson(1, 0, QStringLiteral("John Smith"), QStringLiteral("14 Mar 1920, York"));
    FamilySheetSpouse mary;
    mary.person = SheetPerson(2, 1, QStringLiteral("Mary Brown"), QStringLiteral("2 Jul 1922"));
    mary.familyId = 10;
    mary.coupleEvents = {{QStringLiteral("Married"), QStringLiteral("9 Jun 1945, Leeds")}};
    // Mary's own other husband, not a spouse of the principal. When Mary is the chosen spouse, his
    // rows come between hers and the couple's events.
    mary.otherSpouses = {{SheetPerson(6, 0, QStringLiteral("Carl Grey"), QString()),
        {{QStringLiteral("Married"), QStringLiteral("1960")}}}};
    FamilySheetSpouse jane;
    // The characters <, > and & are there for the output test, which checks that HTML escapes them
    // and that RTF and text keep them as they are.
    jane.person = SheetPerson(3, 1, QStringLiteral("Jane <Doe> & Co"), QString());
    jane.familyId = 11;
    jane.coupleEvents = {{QStringLiteral("Married"), QStringLiteral("1970")}};
    family.spouses = {mary, jane};
    // An index into spouses, not a person id: 1 is Jane, 0 is Mary. Tests that want Mary under
    // choice 2 set it to 0.
    family.preferredSpouse = 1;
    // Family 10 has four children in three relation groups, with Peter and Paul sharing one. Lucy
    // belongs to family 11, so she must be absent from Mary's sheet.
    family.children = {SheetChild(4, QStringLiteral("Anne Smith"), 10, 0x00),
        SheetChild(5, QStringLiteral("Peter Smith"), 10, 0x11),
        SheetChild(7, QStringLiteral("Paul Smith"), 10, 0x11, true),
        SheetChild(8, QStringLiteral("Tom Smith"), 10, 0x01),
        SheetChild(9, QStringLiteral("Lucy Smith"), 11, 0x00)};
    return family;
}

// Builds a report document that is ready to be written into without calling Generate(), so that
// the family sheet can be tested without a database. It has to live as long as the sheet and the
// tables made from it.
struct SheetWorld {
    explicit SheetWorld(int familyChoice, int format = CGenDoc::kRtf)
    {
        // The tests compare with English headings and labels such as "Children" and "Prepared
        // by:", so this language must be loaded before a sheet is written.
        EXPECT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
        auto made = std::make_unique<CRepOptionsDoc>();
        made->m_ReportType = 5;
        made->m_FamilyChoice = familyChoice;
        made->m_TreeLineStyle = 1;
        made->m_PersonGroupMask1 = 1;
        made->m_LeftMargin = 1000;
        made->m_RightMargin = 1000;
        made->m_TopMargin = 1000;
        made->m_BottomMargin = 1000;
        made->m_OddHeaderText = QString();
        made->m_EvenHeaderText = QString();
        made->m_FooterText = QString();
        made->m_PageNumberPosition = 0;
        // A printed date would change from day to day, and the stored golden files could not match
        // it.
        made->m_PrintDatePosition = 0;
        // Taken before the move below, which leaves made empty. The report owns the options from
        // then on, and this pointer only refers to them.
        options = made.get();
        report = std::make_unique<CGenRepDoc>();
        report->SetupFromOptions(std::move(made), format);
    }
    CRepOptionsDoc* options = nullptr;
    std::unique_ptr<CGenRepDoc> report;
};

FamilySheetSettings SheetSettings(bool form = false)
{
    FamilySheetSettings settings;
    settings.form = form;
    // The labels written with empty values where a person is missing: a blank person becomes the
    // rows "Name|" and "Born|".
    settings.blankLabels = {QStringLiteral("Name"), QStringLiteral("Born")};
    return settings;
}

// Each row as its cells' lines joined by "|".
QStringList SheetRows(const CTableBox& table)
{
    QStringList rows;
    for (int r = 0; r < table.RowCount(); ++r) {
        QStringList cells;
        // The bar between cells shows the row's shape: "Children" without a bar is a heading of
        // one cell, while "Name|" has two cells, the second one empty.
        for (int c = 0; c < table.Row(r)->CellCount(); ++c)
            cells.append(table.Row(r)->Cell(c)->m_lines.join(QLatin1Char('/')));
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

} // namespace

TEST(FamilySheet, TheSpouseTheFamilyChoicePicks)
{
    // The expected value is an index into the sample's spouses, 0 for Mary and 1 for Jane, or -1
    // when no spouse is to be written.
    struct Case {
        const char* what;
        int choice, chosenId, preferred;
        int expected;
    };
    // The preferred index differs from the expected result where it must not count. Id 3 is Jane,
    // so the second case gives 1 although no spouse is preferred; the unknown id 99 gives 0, not
    // the preferred 1.
    const Case cases[] = {
        {"no spouse rows", 0, 0, 1, -1},
        {"the chosen id", 1, 3, -1, 1},
        {"a chosen id that is no spouse: the first", 1, 99, 1, 0},
        {"the preferred spouse", 2, 0, 1, 1},
        {"no preferred spouse: the first", 2, 0, -1, 0},
        {"every family starts with the first", 3, 3, 1, 0},
        {"any other value: the first", 7, 3, 1, 0},
    };
    for (const Case& c : cases) {
        SheetWorld world(c.choice);
        FamilySheetSettings settings = SheetSettings();
        settings.chosenSpouseId = c.chosenId;
        CFamilySheet sheet(*world.report, settings);
        FamilySheetFamily family = SampleSheetFamily();
        family.preferredSpouse = c.preferred;
        EXPECT_EQ(sheet.ChooseSpouse(family), c.expected) << c.what;
    }
}

TEST(FamilySheet, RowsOfTheChosenMarriage)
{
    SheetWorld world(2);
    CFamilySheet sheet(*world.report, SheetSettings());
    FamilySheetFamily family = SampleSheetFamily();
    // With family choice 2 this makes Mary the chosen spouse, so the children of family 10 are
    // listed and Jane comes before Mary as the other spouse.
    family.preferredSpouse = 0;
    const QList<CTableBox*> tables = sheet.WriteFamilySheet(family);
    ASSERT_EQ(tables.size(), 1);
    // The checks below use positions in this list: 1 is John's last row, 3 Jane's last, 5 Mary's
    // birth, 9 the first heading and 10 the first child. Child numbers run on across the headings,
    // and Paul gets his number although he is marked as having no entry of his own.
    const QStringList expected = {
        QStringLiteral("Name|John Smith"),
        QStringLiteral("Born|14 Mar 1920, York"),
        // The other spouse first, with the couple's events.
        QStringLiteral("Name|Jane <Doe> & Co"),
        QStringLiteral("Married|1970"),
        // The chosen spouse, her other spouse, then the couple's events.
        QStringLiteral("Name|Mary Brown"),
        QStringLiteral("Born|2 Jul 1922"),
        QStringLiteral("Name|Carl Grey"),
        QStringLiteral("Married|1960"),
        QStringLiteral("Married|9 Jun 1945, Leeds"),
        QStringLiteral("Children"),
        QStringLiteral("1. Name|Anne Smith"),
        QStringLiteral("Adopted children"),
        QStringLiteral("2. Name|Peter Smith"),
        QStringLiteral("3. Name|Paul Smith"),
        QStringLiteral("Adopted child / Child"),
        QStringLiteral("4. Name|Tom Smith"),
    };
    EXPECT_EQ(SheetRows(*tables[0]), expected);
    // The other spouse's group and the principal's are closed by a rule.
    EXPECT_EQ(tables[0]->Row(1)->m_nRuleBelow, 1);
    EXPECT_EQ(tables[0]->Row(3)->m_nRuleBelow, 1);
    // Mary's group is not finished at her birth row, since Carl's rows and the couple's events
    // still follow, so no rule may be drawn here.
    EXPECT_EQ(tables[0]->Row(5)->m_nRuleBelow, 0);
    // Headings are shaded; the principal's text in its bold font.
    EXPECT_EQ(tables[0]->Row(9)->Cell(0)->m_background, CFamilySheet::kHeadingShade);
    EXPECT_EQ(tables[0]->Row(10)->Cell(0)->m_background, 0xFFFFFFu);
    // 700 is the bold weight of a Windows font and 400 the normal one.
    EXPECT_EQ(tables[0]->m_styles.value(CFamilySheet::kPrincipalStyle).lfWeight, 700);
    EXPECT_EQ(tables[0]->m_styles.value(CFamilySheet::kSpouseStyle).lfWeight, 400);
}

TEST(FamilySheet, ChildrenOfTheOtherMarriageAndEveryFamilyOnItsOwnPage)
{
    SheetWorld world(3);
    CFamilySheet sheet(*world.report, SheetSettings());
    // Choice 3 writes one table for each spouse in list order, so the sample's preferred spouse,
    // Jane, does not change which comes first.
    const QList<CTableBox*> tables = sheet.WriteFamilySheet(SampleSheetFamily());
    ASSERT_EQ(tables.size(), 2);
    const QStringList first = SheetRows(*tables[0]);
    const QStringList second = SheetRows(*tables[1]);
    EXPECT_TRUE(first.contains(QStringLiteral("4. Name|Tom Smith")));
    EXPECT_FALSE(first.contains(QStringLiteral("1. Name|Lucy Smith")));
    // Compares everything from the heading to the end, so a child of Mary's family left in this
    // sheet would fail it. Lucy is number 1 because the numbering starts again in each sheet.
    EXPECT_EQ(second.mid(second.indexOf(QStringLiteral("Children"))),
        (QStringList{QStringLiteral("Children"), QStringLiteral("1. Name|Lucy Smith")}));
    // In the second sheet Jane is the chosen spouse: Mary comes first.
    EXPECT_LT(second.indexOf(QStringLiteral("Name|Mary Brown")), second.indexOf(QStringLiteral("Name|Jane <Doe> & Co")));
    EXPECT_FALSE(tables[0]->m_bNewOutputPage);
    // The page break belongs to the second table; on the first it would put a break before the
    // first sheet.
    EXPECT_TRUE(tables[1]->m_bNewOutputPage);
}

TEST(FamilySheet, APrincipalWithoutSpouses)
{
    struct Case {
        int choice;
        QStringList expected;
    };
    // Choice 0 leaves the spouse out altogether. Choice 1 finds no spouse to pick and writes a
    // blank one from the blank labels. The "Children" heading stays in both cases, even with no
    // child to list.
    const Case cases[] = {
        {0, {QStringLiteral("Name|Ann Alone"), QStringLiteral("Children")}},
        {1, {QStringLiteral("Name|Ann Alone"), QStringLiteral("Name|"), QStringLiteral("Born|"), QStringLiteral("Children")}},
    };
    for (const Case& c : cases) {
        SheetWorld world(c.choice);
        CFamilySheet sheet(*world.report, SheetSettings());
        FamilySheetFamily family;
        family.principal = SheetPerson(1, 1, QStringLiteral("Ann Alone"), QString());
        const QList<CTableBox*> tables = sheet.WriteFamilySheet(family);
        ASSERT_EQ(tables.size(), 1);
        EXPECT_EQ(SheetRows(*tables[0]), c.expected) << c.choice;
    }
}

TEST(FamilySheet, FormStyleAddsBlankChildrenAndTheFooter)
{
    struct Case {
        bool principal;
        const char* preparedBy;
        const char* date;
    };
    // The two cases differ in whether the principal is known, which changes the footer's wording
    // as well as the first row.
    for (const Case c : {Case{true, "Prepared by:", "Date prepared:"}, Case{false, "Filled in by:", "Date:"}}) {
        SheetWorld world(0);
        FamilySheetSettings settings = SheetSettings(true);
        // Counts blank children, not table rows. With one real child they become numbers 2 and 3,
        // and two labels each make four rows, the number standing on the first label only.
        settings.blankChildRows = 2;
        CFamilySheet sheet(*world.report, settings);
        FamilySheetFamily family = SampleSheetFamily();
        family.hasPrincipal = c.principal;
        family.children.resize(1);
        const QStringList rows = SheetRows(*sheet.WriteFamilySheet(family).value(0));
        // Takes the rest of the sheet, so the comparison also proves that the three footer rows
        // come last.
        const QStringList tail = rows.mid(rows.indexOf(QStringLiteral("Children")));
        EXPECT_EQ(tail, (QStringList{QStringLiteral("Children"), QStringLiteral("1. Name|Anne Smith"),
                            QStringLiteral("2. Name|"), QStringLiteral("Born|"), QStringLiteral("3. Name|"),
                            QStringLiteral("Born|"), QString::fromLatin1(c.preparedBy) + QStringLiteral("|Address"),
                            QStringLiteral("Telephone|"), QString::fromLatin1(c.date) + QStringLiteral("|E-mail")}))
            << c.principal;
        // Without a principal the sheet still opens with the principal's part, as a blank person,
        // although the sample family holds John's data.
        EXPECT_EQ(rows.first(), c.principal ? QStringLiteral("Name|John Smith") : QStringLiteral("Name|"));
    }
}

namespace {

// The format goes in twice, once to set up the report and once to fetch its files, and both must
// agree. The returned tables are not needed, since the sheet writes into the report itself.
QByteArray SheetOutput(int format)
{
    SheetWorld world(2, format);
    CFamilySheet sheet(*world.report, SheetSettings());
    FamilySheetFamily family = SampleSheetFamily();
    family.preferredSpouse = 0;
    sheet.WriteFamilySheet(family);
    return JoinedOutputFiles(world.report->OutputFiles(format));
}

} // namespace

TEST(FamilySheet, SampleSheetInEveryFormat)
{
    const QByteArray rtf = SheetOutput(CGenDoc::kRtf);
    // The golden file compares the whole output. The direct checks after it do not depend on the
    // stored file, so they still catch a wrong result if the golden file is replaced.
    ExpectReportGolden(rtf, "family-sheet.rtf");
    EXPECT_TRUE(rtf.contains("Jane <Doe> & Co"));
    EXPECT_TRUE(rtf.contains("\\trowd"));
    const QByteArray html = SheetOutput(CGenDoc::kHtml);
    ExpectReportGolden(html, "family-sheet.html");
    EXPECT_TRUE(html.contains("Jane &lt;Doe&gt; &amp; Co"));
    // Unescaped, a browser would take this part of the name for a tag and not show it.
    EXPECT_FALSE(html.contains("<Doe>"));
    const QByteArray text = SheetOutput(CGenDoc::kText);
    ExpectReportGolden(text, "family-sheet.txt");
    EXPECT_TRUE(text.contains("Jane <Doe> & Co"));
    EXPECT_TRUE(text.contains("Adopted child / Child"));
    // Neither RTF control words nor HTML tags may leak into the plain text.
    EXPECT_FALSE(text.contains("\\par"));
    EXPECT_FALSE(text.contains("<td"));
}

TEST(FamilySheet, RowsAreAsHighAsTheirText)
{
    SheetWorld world(2);
    CFamilySheet sheet(*world.report, SheetSettings());
    // value(0) gives a null pointer for an empty list, which the next check reports, where
    // indexing would be out of range.
    CTableBox* table = sheet.WriteFamilySheet(SampleSheetFamily()).value(0);
    ASSERT_NE(table, nullptr);
    // The row heights are read only after this call, which lays the table out.
    table->LayoutTable();
    for (int r = 0; r < table->RowCount(); ++r)
        EXPECT_GE(table->Row(r)->m_nHeight, 15) << r;
    // Follows from the row check above: if each row is at least 15 high, the whole table is at
    // least 15 times the number of rows.
    EXPECT_GE(table->TableHeight(), 15 * table->RowCount());
}
