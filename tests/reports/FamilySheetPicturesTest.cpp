// Pictures in family sheets: each role's pictures (principal, spouses,
// children, the couple's family) go into rows of their own in the sheet's
// table, before or after the person's rows as the role's media setting
// says, and the saved RTF carries them.
#include "support/SampleDocumentFixture.h"

#include "reports/GenRepDoc.h"

#include "foundation/StringLoader.h"
#include "database/LineageStruct.h"
#include "layout/DrawMediaObj.h"
#include "layout/DrawTable.h"
#include "layout/PictureBox.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportTypes.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Record ids in the sample document. The tests link pictures to these ids and then look for
// "Thomas Hartwell" and "Eliza Brook" in the table, so ids and names have to stay in step with the
// sample data.
constexpr int kSheetThomas = 1, kSheetEliza = 2;

// A test creates pictures with Picture(), ties them to persons or families with Link(), builds the
// report with Sheet() and compares the table as the plain strings Rows() makes. The media ids that
// Picture() returns come back as "#id" in those strings.
class FamilySheetPicturesTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // the output texts.
        ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
    }

    // Writes a real image file, because the report leaves out a picture whose file is gone, and
    // stores its full path in a new media record. Names must differ within a test, or the second
    // file overwrites the first. Sheet() chooses type 1 but not type 3.
    int Picture(const char* name, int type = 1)
    {
        const QString path = pictures.filePath(QString::fromUtf8(name));
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        // EXPECT, because the ASSERT macros return without a value and do not compile in a
        // function that returns int.
        EXPECT_TRUE(image.save(path, "PNG"));
        db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [Media Type], [File Name], [Title], "
                                   "[Preferred Size]) VALUES (?, ?, ?, ?, 100)"),
            {QString::fromUtf8(name), type, path, QString::fromUtf8(name)});
        // Has to be read before the next insert, which would replace the last row id.
        return int(db->GetLastInsertRowId());
    }
    // With type "I" the ref is a person's id, with "F" a family's. One media record may be linked
    // several times, which the pictures-once test relies on.
    void Link(const char* type, int ref, int media)
    {
        db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) "
                                   "VALUES (?, ?, ?)"),
            {QString::fromUtf8(type), ref, media});
    }
    int FirstChildOf(int father)
    {
        // Looks through the families where the person is the father and takes the lowest child id
        // of them all, which need not be the first-born.
        return db->QueryValue(QStringLiteral(
            "SELECT l.[Child Ref] FROM [Child to Family Links] l JOIN [Families] f ON f.[ID] = l.[Family Ref] "
            "WHERE f.[Father] = ? ORDER BY l.[Child Ref] LIMIT 1"), {father}).toInt();
    }
    int FamilyOf(int father)
    {
        return db->QueryValue(QStringLiteral("SELECT [ID] FROM [Families] WHERE [Father] = ? ORDER BY [ID] LIMIT 1"),
            {father}).toInt();
    }

    // Thomas's family sheet, every role's pictures shown: the principal's
    // and the children's before their rows, the spouses' and the family's
    // after them.
    std::unique_ptr<CGenRepDoc> Sheet(const std::function<void(CRepOptionsDoc&)>& adjust = nullptr)
    {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->SetDefaults(ReportType::kFamily);
        // A plain pointer to the fixture's document, so a report must not be used after the
        // fixture is gone.
        options->m_pDatabaseDoc = &doc;
        options->GetLineage().m_Members = {kSheetThomas};
        options->m_ReportSubtype = 1;
        options->m_FamilyChoice = 1;
        options->m_GenerationsMode = 1;
        options->m_FirstGeneration = 1;
        options->m_LastGeneration = 1;
        // With 0 a picture linked to several roles is repeated for each of them; the pictures-once
        // test sets 1 through adjust.
        options->m_PicturesOnce = 0;
        for (int i = 0; i < options->m_MediaSets.size(); ++i) {
            CRepMediaSet& set = options->m_MediaSets[i];
            set.m_MediaOn = 3;
            set.m_MediaChoiceA = 1;
            set.m_MediaSelect = -1;
            set.m_MediaFlag = 0;
            set.m_MediaMode = 1;
            set.m_MediaSize = 100;
            set.m_MediaModeB = 1;
            set.m_MediaSizeB = 80;
            // Position 0 puts a role's pictures before its rows, 1 after them. Set 5 is the
            // family's, as the last test shows by setting it back to 0; sets 1 and 2 are the
            // spouses'.
            set.m_MediaPosition = (i == 1 || i == 2 || i == 5) ? 1 : 0;
        }
        // Drops whatever sections the defaults brought, so that the key person's section added
        // below is the only one.
        options->m_Sections.clear();
        auto section = std::make_unique<CRepSection>();
        section->m_SectionType = CRepSection::kKeyPerson;
        section->m_KeyId = kSheetThomas;
        section->m_Title = QStringLiteral("Family");
        options->m_Sections.push_back(std::move(section));
        // Runs after all the settings above, so a test's change wins, and before Generate() takes
        // the options over. The default null function tests as false and is skipped.
        if (adjust)
            adjust(*options);
        auto report = std::make_unique<CGenRepDoc>();
        EXPECT_EQ(report->Generate(std::move(options), nullptr), 1);
        return report;
    }

    // The result points at an object in the report's own list, so callers keep the report in a
    // variable while they read the table. Gives nullptr when the report has no table.
    static CTableBox* FirstTable(CGenRepDoc& report)
    {
        for (CDrawObj* object : report.GetObjects())
            if (auto* table = dynamic_cast<CTableBox*>(object))
                return table;
        return nullptr;
    }
    // Each row: the media ids of its pictures as "#id", else its texts.
    static QStringList Rows(const CTableBox& table)
    {
        QStringList rows;
        for (int r = 0; r < table.RowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < table.Row(r)->CellCount(); ++c) {
                const CTableCell* cell = table.Row(r)->Cell(c);
                // A picture with media hides any text of its cell, and a picture without media
                // counts as a text cell. Two pictures with ids 4 and 5 in one row read "#4|#5".
                if (cell->Picture() && cell->Picture()->Media())
                    cells.append(QStringLiteral("#%1").arg(cell->Picture()->Media()->m_nMediaId));
                else
                    cells.append(cell->m_lines.join(QLatin1Char('/')));
            }
            rows.append(cells.join(QLatin1Char('|')));
        }
        return rows;
    }
    // Matches any part of a row, so "#1" is also found in "#12"; compare the whole row where the
    // exact picture matters. Returns -1 if nothing matches.
    static int RowOf(const QStringList& rows, const QString& text, int from = 0)
    {
        for (int r = from; r < rows.size(); ++r)
            if (rows[r].contains(text))
                return r;
        return -1;
    }

    // GoogleTest builds a new fixture for each test, so every test has its own directory, removed
    // with its files at the end. That is why two tests can both use "thomas.png".
    QTemporaryDir pictures;
};

} // namespace

TEST_F(FamilySheetPicturesTest, EachRolesPicturesSitBeforeOrAfterItsRows)
{
    const int child = FirstChildOf(kSheetThomas);
    const int family = FamilyOf(kSheetThomas);
    ASSERT_GT(child, 0);
    ASSERT_GT(family, 0);
    const int portrait = Picture("thomas.png");
    const int second = Picture("thomas-old.png");
    const int bride = Picture("eliza.png");
    const int baby = Picture("child.png");
    const int wedding = Picture("wedding.png");
    const int letter = Picture("letter.png", 3); // a type the settings do not choose
    Link("I", kSheetThomas, portrait);
    Link("I", kSheetThomas, second);
    Link("I", kSheetThomas, letter);
    Link("I", kSheetEliza, bride);
    Link("I", child, baby);
    Link("F", family, wedding);

    auto report = Sheet();
    CTableBox* table = FirstTable(*report);
    ASSERT_NE(table, nullptr);
    const QStringList rows = Rows(*table);
    const QString all = rows.join(QLatin1Char('\n'));

    // The principal's two pictures share one row right before his name;
    // the letter is not a chosen type.
    const int thomasRow = RowOf(rows, QStringLiteral("Thomas Hartwell"));
    // Above 0, not just found: the next check reads the row before this one, which must exist.
    ASSERT_GT(thomasRow, 0) << all.toStdString();
    EXPECT_EQ(rows[thomasRow - 1], QStringLiteral("#%1|#%2").arg(portrait).arg(second)) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("#%1").arg(letter)));
    EXPECT_TRUE(table->Row(thomasRow - 1)->m_nFlags & CTableRow::kHoldsSpan);
    EXPECT_FALSE(table->Row(thomasRow)->m_nFlags & CTableRow::kHoldsSpan);
    // The wife's picture follows her rows, before the couple's events.
    const int elizaRow = RowOf(rows, QStringLiteral("Eliza Brook"));
    ASSERT_GT(elizaRow, thomasRow) << all.toStdString();
    const int brideRow = RowOf(rows, QStringLiteral("#%1").arg(bride));
    ASSERT_GT(brideRow, elizaRow) << all.toStdString();
    EXPECT_EQ(rows[brideRow], QStringLiteral("#%1").arg(bride));
    // Starts at her name row, so a picture anywhere between her name and her picture row fails the
    // test.
    for (int r = elizaRow; r < brideRow; ++r)
        EXPECT_FALSE(rows[r].contains(u'#')) << r << all.toStdString();
    // The child's picture comes right before the child's numbered row.
    const int babyRow = RowOf(rows, QStringLiteral("#%1").arg(baby));
    ASSERT_GT(babyRow, brideRow) << all.toStdString();
    ASSERT_LT(babyRow + 1, rows.size());
    // FirstChildOf() picks the lowest id, so this check also needs the sheet to number that child
    // 1.
    EXPECT_TRUE(rows[babyRow + 1].startsWith(QStringLiteral("1. "))) << all.toStdString();
    // The family's picture closes the sheet.
    EXPECT_EQ(rows.last(), QStringLiteral("#%1").arg(wedding)) << all.toStdString();
    // Pictures in cells are the cells' own, not loose objects of the page.
    for (CDrawObj* object : report->GetObjects())
        EXPECT_EQ(dynamic_cast<CPictureBox*>(object), nullptr);

    // The saved RTF carries the five pictures inside the table.
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("family.rtf"));
    ASSERT_TRUE(report->OnSaveDocument(path)) << report->ErrorMessage().toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString rtf = QString::fromLatin1(file.readAll());
    // Two for Thomas and one each for Eliza, the child and the family make five; the letter would
    // be a sixth. The size words \picw and \pich do not match the searched text.
    EXPECT_EQ(rtf.count(QStringLiteral("\\pict")), 5) << rtf.left(3000).toStdString();
    const qsizetype firstPicture = rtf.indexOf(QStringLiteral("\\pict"));
    EXPECT_LT(firstPicture, rtf.indexOf(QStringLiteral("Thomas Hartwell")));
    // \trowd begins a table row in RTF. Together with the check above it places the first picture
    // after the first row definition and before Thomas's name.
    EXPECT_GT(firstPicture, rtf.indexOf(QStringLiteral("\\trowd")));
}

// Covers two separate causes: first the file is there but the media sets are off, then the sets
// are on but the file is missing while its database record and link remain.
TEST_F(FamilySheetPicturesTest, NoPicturesWithoutMediaOrWithMediaOff)
{
    const int portrait = Picture("thomas.png");
    Link("I", kSheetThomas, portrait);
    // Media settings off: the sheet holds no picture row.
    auto off = Sheet([](CRepOptionsDoc& options) {
        for (CRepMediaSet& set : options.m_MediaSets)
            set.m_MediaOn = 0;
    });
    CTableBox* table = FirstTable(*off);
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(Rows(*table).join(QLatin1Char('\n')).contains(u'#'));
    // The file gone: left out without a message.
    QFile::remove(pictures.filePath(QStringLiteral("thomas.png")));
    // Uses the normal settings again, so the missing file is what keeps the picture out. Sheet()
    // still expects Generate() to return 1, so a missing file must not fail the report.
    auto gone = Sheet();
    table = FirstTable(*gone);
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(Rows(*table).join(QLatin1Char('\n')).contains(u'#'));
}

TEST_F(FamilySheetPicturesTest, PicturesOnceShowsASharedPictureOnce)
{
    const int family = FamilyOf(kSheetThomas);
    const int shared = Picture("both.png");
    Link("I", kSheetThomas, shared);
    Link("I", kSheetEliza, shared);
    Link("F", family, shared);
    auto once = Sheet([](CRepOptionsDoc& options) { options.m_PicturesOnce = 1; });
    const QStringList rows = Rows(*FirstTable(*once));
    EXPECT_EQ(rows.filter(QStringLiteral("#%1").arg(shared)).size(), 1) << rows.join(u'\n').toStdString();
    auto every = Sheet();
    // Each role has picture rows of its own, so the one media id linked to Thomas, Eliza and the
    // family fills three rows here, against one above.
    EXPECT_EQ(Rows(*FirstTable(*every)).filter(QStringLiteral("#%1").arg(shared)).size(), 3);
}

// Two pictures of one person share a row, but here pictures of two different records come next to
// each other and must not be merged into one row.
TEST_F(FamilySheetPicturesTest, PicturesOfEachRecordStartARowOfTheirOwn)
{
    const int family = FamilyOf(kSheetThomas);
    const int wedding = Picture("wedding.png");
    const int portrait = Picture("thomas.png");
    Link("F", family, wedding);
    Link("I", kSheetThomas, portrait);
    // The family's pictures head the sheet, right before the principal's.
    auto report = Sheet([](CRepOptionsDoc& options) { options.m_MediaSets[5].m_MediaPosition = 0; });
    const QStringList rows = Rows(*FirstTable(*report));
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows[0], QStringLiteral("#%1").arg(wedding)) << rows.join(u'\n').toStdString();
    EXPECT_EQ(rows[1], QStringLiteral("#%1").arg(portrait));
    EXPECT_TRUE(rows[2].contains(QStringLiteral("Thomas Hartwell")));
    // Makes sure the picture moved to the top and was not also left at the end, where Sheet() puts
    // it by default.
    EXPECT_EQ(rows.filter(QStringLiteral("#%1").arg(wedding)).size(), 1);
}
