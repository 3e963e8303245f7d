// Pictures and icons in chart boxes: the picture linked to the box's person
// or family (the primary link preferred, sounds passed over), the group's
// icons, the living rule that hides pictures, and the picture drawn inside
// the laid-out box.
#include "database/OpenDocumentFixture.h"

#include "charts/Box.h"
#include "charts/BoxChart.h"
#include "charts/BoxPart.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyGraph.h"
#include "database/IndividualNode.h"
#include "layout/DrawMediaObj.h"
#include "layout/MyDC.h"

#include <QImage>
#include <QPainter>

namespace {

// Fills an open database with one couple and six media rows, then builds single boxes and reads
// back their parts without generating a chart. A test first writes its media links and style
// placements, then calls make to build and fill the box, and compares the text that Parts returns
// with the text it expects. The options, the chart and the two graph nodes are shared within a
// test, so a setting changed for one case stays in force for the next until it is rewritten. The
// drawing test goes further: it lays the box out, paints it into an image and looks for the
// colours of the pictures.
class BoxPicturesTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        run("INSERT INTO [Individuals] ([ID], [Name], [Sex], [From Date]) VALUES "
            "(1, 'John /Smith/', 'M', 185001010), (2, 'Mary /Brown/', 'F', 185505050)");
        run("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (10, 1, 2)");
        run("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (1, 10), (2, 10)");
        // Pictures in the database's folder, stored by their file names.
        doc->SetPathName(dir.filePath(QStringLiteral("Family.tdb")));
        const QString folder = dir.path();
        ASSERT_TRUE(Picture(Qt::darkGreen).save(folder + QStringLiteral("/green.png")));
        ASSERT_TRUE(Picture(Qt::darkBlue).save(folder + QStringLiteral("/blue.png")));
        ASSERT_TRUE(Picture(Qt::darkRed).save(folder + QStringLiteral("/red.png")));
        QImage tall(60, 80, QImage::Format_RGB32);
        tall.fill(Qt::darkGreen);
        ASSERT_TRUE(tall.save(folder + QStringLiteral("/tall.png")));
        iconPath = folder + QStringLiteral("/icon.png");
        ASSERT_TRUE(Picture(Qt::magenta).save(iconPath));
        // Row 5 names a file that is never saved, so its picture cannot load. Row 3 has media type
        // 2 where the picture rows have 1.
        run("INSERT INTO [Multimedia] ([ID], [File Name], [Title], [Media Type]) VALUES "
            "(1, 'green.png', 'Green', 1), (2, 'blue.png', 'Blue', 1), (3, 'tune.wav', 'Tune', 2), "
            "(4, 'red.png', 'Red', 1), (5, 'gone.png', 'Gone', 1), (6, 'tall.png', 'Tall', 1)");
        // The rows went in by plain SQL, so the tables are reloaded and the graph is built only
        // after the inserts. The multimedia links come later, from the tests, and each new box has
        // to pick them up.
        ASSERT_TRUE(doc->ReloadLookupTables());
        ASSERT_TRUE(doc->FamilyGraph().BuildFamilyGraph(0, true));
        john = doc->FamilyGraph().FindIndividual(1);
        mary = doc->FamilyGraph().FindIndividual(2);
        ASSERT_TRUE(john && mary);
        // No chart is generated here, so the in-scope mark is set directly on both nodes.
        john->m_WalkMarks |= CIndividualNode::kInScope;
        mary->m_WalkMarks |= CIndividualNode::kInScope;
        chartOptions.m_pDatabaseDoc = doc.get();
        CChartStyleSet& style = chartOptions.StyleSets()[0];
        // With the style cleared and one name flag set, the section yields a single text part,
        // such as "1:John Smith", and the expected strings stay short. The partner's style is a
        // copy, so Mary yields one part too.
        style.m_person = {};
        style.m_person.NameFlags = 0x08;
        style.m_partner = style.m_person;
        style.m_personPictures = {6, 0, 0};
    }
    // One solid colour per picture lets a test recognise it again by its pixels.
    static QImage Picture(Qt::GlobalColor colour)
    {
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
    void run(const char* sql) { db->Execute(QString::fromLatin1(sql)); }
    // A ref type of "I" goes with a person's ID and "F" with a family's, as in link("F", 10, 4, 0)
    // for the couple's family.
    void link(const char* type, int ref, int media, int primary)
    {
        db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], [Primary]) "
                                   "VALUES (?, ?, ?, ?)"),
            {QString::fromLatin1(type), ref, media, primary});
    }
    CChartStyleSet& style() { return chartOptions.StyleSets()[0]; }
    // The styles are reset on each call, before the sections are built, so that edits made since
    // the last box take effect. FillParts works on the sections and must come after BuildSections.
    // The check is an EXPECT because a gtest ASSERT cannot be used in a function that returns a
    // value.
    std::unique_ptr<CBox> make(CIndividualNode* node, CFamilyNode* family = nullptr)
    {
        auto box = std::make_unique<CBox>(node, family, 0, &chartOptions, &chart);
        chart.ResetStyleSets(); // the chart takes the options' styles, as generating it does
        box->BuildSections();
        EXPECT_TRUE(box->FillParts());
        return box;
    }
    // Every part as "kind:text" or "kind:title@place" for pictures.
    static QString Parts(const CBox& box)
    {
        QStringList lines;
        for (const auto& part : box.m_parts) {
            // Icons are named by their file, other pictures by their title. A part whose picture
            // did not load is still listed, with a suffix: title Gone at placement 7 gives
            // "32:Gone@7(none)".
            const int kind = part->Kind();
            QString line = QString::number(kind) + QLatin1Char(':');
            if (part->m_pPicture)
                line += (kind == CBoxPart::kIcon ? QFileInfo(part->m_pPicture->m_Path).fileName()
                                                 : part->m_pPicture->m_Title)
                    + QLatin1Char('@') + QString::number(part->m_nPicturePlace)
                    + (part->m_pPicture->HasPicture() ? QString() : QStringLiteral("(none)"));
            else
                line += part->m_strText;
            lines.append(line);
        }
        return lines.join(QLatin1Char('\n'));
    }

    // Declared before the chart, which is given its address: members are built in this order and
    // destroyed in reverse.
    CChartOptionsDoc chartOptions;
    CGenChartDoc chart{doc.get(), &chartOptions};
    CIndividualNode* john = nullptr;
    CIndividualNode* mary = nullptr;
    QString iconPath;
};

// Which linked medium a box shows, by the links a person has.
TEST_F(BoxPicturesTest, PictureOfTheLinks)
{
    struct Case {
        const char* name;
        QList<std::tuple<int, int>> links; // media, primary
        int placement;
        const char* parts;
    };
    // In the third case medium 2 is linked before medium 1 and Green is still expected, so the
    // order of linking does not decide. In the fourth, medium 4 wins over the lower ID 1 because
    // it is primary.
    const Case cases[] = {
        {"no links", {}, 6, "1:John Smith"},
        {"one picture", {{2, 0}}, 6, "32:Blue@6\n1:John Smith"},
        {"the first by media id", {{2, 0}, {1, 0}}, 6, "32:Green@6\n1:John Smith"},
        {"a later primary wins", {{1, 0}, {4, 1}}, 6, "32:Red@6\n1:John Smith"},
        {"a sound is no picture", {{3, 1}}, 6, "1:John Smith"},
        {"a sound before the picture", {{3, 0}, {4, 0}}, 8, "32:Red@8\n1:John Smith"},
        {"placement 5 shows none", {{1, 0}}, 5, "1:John Smith"},
        {"a missing file keeps its place", {{5, 0}}, 7, "32:Gone@7(none)\n1:John Smith"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The links stay in the database between cases, so each case starts by clearing them.
        run("DELETE FROM [Multimedia Link]");
        for (const auto& [media, primary] : c.links)
            link("I", 1, media, primary);
        // Mary's picture is never John's.
        link("I", 2, 2, 1);
        style().m_personPictures[0] = c.placement;
        auto box = make(john);
        EXPECT_EQ(Parts(*box), QString::fromUtf8(c.parts));
        const bool pictured = QString::fromUtf8(c.parts).startsWith(QStringLiteral("32:"));
        EXPECT_EQ((box->m_nBoxFlags & CBox::kHasPictures) != 0, pictured);
        if (pictured) {
            // The picture part leads the list for placements 6, 7 and 8 alike. Placement 7 is
            // drawn below the texts, so the order of the parts is not the order on the page.
            const CBoxPart& part = *box->m_parts.front();
            EXPECT_EQ(part.m_nSection, 0);
            EXPECT_EQ(part.m_nFlags & CBoxSection::kKindMask, CBoxSection::kPerson);
            EXPECT_EQ(part.m_nContentOrder, chartOptions.PartPriorityTable().at(0));
        }
    }
}

// The family section shows the family's picture, the partner section the
// partner's, each by its own placement.
TEST_F(BoxPicturesTest, FamilyAndPartnerPictures)
{
    link("I", 1, 1, 0);
    link("I", 2, 2, 0);
    link("F", 10, 4, 0);
    style().m_partner.NameFlags = 0x08;
    // John has a linked picture as well, so its absence from the result comes from placement 0 and
    // not from a missing link.
    style().m_personPictures = {0, 0, 0};
    style().m_partnerPictures = {9, 0, 0};
    style().m_familyPictures = {7, 0, 0};
    auto box = make(john, doc->FamilyGraph().FindFamily(10));
    QStringList sections;
    for (const auto& part : box->m_parts)
        sections.append(QString::number(part->m_nSection));
    EXPECT_EQ(Parts(*box), QStringLiteral("1:John Smith\n32:Blue@9\n4:Mary Brown\n32:Red@7"));
    // Blue and Mary's name share section 1, while Red stands alone in section 2 without any text.
    EXPECT_EQ(sections.join(QLatin1Char(',')), QStringLiteral("0,1,1,2"));
}

// A living person's picture is hidden by detail mode 2 and shown otherwise.
TEST_F(BoxPicturesTest, LivingRule)
{
    link("I", 1, 1, 0);
    john->m_DateFlags |= CIndividualNode::kLiving;
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        // The box is made anew for each mode, since its parts are filled in make. Only the start
        // of the text is compared, so the wording left in mode 2 is not checked.
        chartOptions.Value(7) = mode;
        auto box = make(john);
        EXPECT_EQ(Parts(*box).startsWith(QStringLiteral("32:Green@6")), mode == 1);
    }
}

// The group's icons follow the fixed texts; empty icon entries are passed
// over; a brief partner section shows none.
TEST_F(BoxPicturesTest, Icons)
{
    style().m_personPictures = {0, 0, 0};
    style().m_personExtras.FixedTexts = {QStringLiteral("Pioneer")};
    // Files and numbers pair up by index: x.ico at index 2 takes number 3. The empty entry yields
    // no part, while a file that cannot be found keeps its part without a picture.
    style().m_personExtras.IconFiles = {QString(), iconPath, QStringLiteral("/nowhere/x.ico")};
    style().m_personExtras.IconNumbers = {0, 0, 3};
    auto box = make(john);
    EXPECT_EQ(Parts(*box), QStringLiteral("1:John Smith\n8:Pioneer\n64:icon.png@0\n64:x.ico@0(none)"));
    // Index 2 because the name and the fixed text come before the first icon.
    const CBoxPart& icon = *box->m_parts.at(2);
    EXPECT_EQ(icon.m_pPicture->m_nMediaKind, int(CDrawMediaObj::kFileIcon));
    EXPECT_EQ(icon.m_pPicture->Picture().pixel(0, 0), QColor(Qt::magenta).rgb());
    EXPECT_EQ(box->m_parts.at(3)->m_pPicture->m_nIconIndex, 3);
    EXPECT_EQ(icon.m_nContentOrder, chartOptions.PartPriorityTable().at(5));
    EXPECT_EQ(box->m_nBoxFlags & CBox::kHasPictures, 0) << "icons are no pictures";

    style().m_familyExtras.IconFiles = {iconPath};
    style().m_familyExtras.IconNumbers = {0};
    // With the person's extras cleared, an icon found below can only come from the family's
    // settings.
    style().m_personExtras = {};
    box = make(john, doc->FamilyGraph().FindFamily(10));
    QStringList iconSections;
    for (const auto& part : box->m_parts) {
        if (part->Kind() == CBoxPart::kIcon)
            iconSections.append(QString::number(part->m_nFlags & CBoxSection::kKindMask, 16));
    }
    EXPECT_EQ(iconSections, QStringList{QStringLiteral("100")}) << "the family's icon only";
}

// The picture is laid out in the box and drawn inside its frame: left of
// the texts, or below them.
TEST_F(BoxPicturesTest, PictureDrawnInTheBox)
{
    style().m_crFill = 0xFFFFFF;
    // A wide picture and a tall one, whose fit to the section's height
    // must not take it over the text.
    for (const auto& [placement, media] : {std::pair{10, 1}, std::pair{7, 1}, std::pair{10, 6}}) {
        // Gives each pair its own number in a failure message: 101, 71 and 106.
        SCOPED_TRACE(placement * 10 + media);
        run("DELETE FROM [Multimedia Link]");
        link("I", 1, media, 0);
        style().m_personPictures = {placement, 0, 0};
        // These options outlast the iteration. They do not reach the other two pairs only because
        // this pair runs last.
        if (media == 6) {
            // Pictures at most half an inch wide, beside six lines.
            chartOptions.Value(103) = 500;
            style().m_person.NameFlags = 0x48;
            style().m_person.DetailFlags = 0x3C00;
        }
        auto box = make(john);
        CBoxChartGeometry geometry;
        geometry.m_nGenerationGap = 40;
        // The box holds a bare pointer to the geometry, which must stay alive while the box is
        // laid out and drawn.
        box->m_pGeometry = &geometry;
        CMyDC measure;
        box->Layout(measure, 0, 0, 0);
        ASSERT_GT(box->m_nWidth, 0);
        // Layout sets the width and height, so the position can only be worked out after it.
        box->m_position = PageRect{10, 10, 10 + box->m_nWidth, 10 + box->m_nHeight};
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner scope ends the painter before the image's pixels are read.
            QPainter painter(&image);
            CMyDC dc;
            dc.Prepare(&painter);
            box->Draw(dc, 0, 0);
        }
        int green = 0;
        QRect greenArea;
        QRect ink; // the name's text
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Only the exact colour counts, so blended edge pixels are left out. Dark green
                // has a green value of 128, which also keeps it from passing as ink below.
                if (pixel == QColor(Qt::darkGreen).rgb()) {
                    ++green;
                    greenArea |= QRect(x, y, 1, 1);
                } else if (qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100 && x > 12 && y > 12
                    && x < 8 + box->m_nWidth && y < 8 + box->m_nHeight) {
                    // The margins keep the frame out of the ink: a box 100 wide covers x from 10
                    // to 109, and only 13 to 107 are accepted.
                    ink |= QRect(x, y, 1, 1);
                }
            }
        }
        EXPECT_GT(green, 100) << "the picture is drawn";
        EXPECT_TRUE(QRect(10, 10, box->m_nWidth, box->m_nHeight).contains(greenArea)) << "inside the box";
        ASSERT_FALSE(ink.isEmpty()) << "the name is drawn";
        // QRect's right and bottom are the last pixels inside, so the strict comparisons rule out
        // even one shared column or row.
        if (placement == 10)
            EXPECT_LT(greenArea.right(), ink.left()) << "left of the name";
        else
            EXPECT_GT(greenArea.top(), ink.bottom()) << "below the name";
    }

    // Without the link the box holds no picture.
    run("DELETE FROM [Multimedia Link]");
    // Placement 10 would show a picture, so only the deleted link can account for there being
    // none.
    style().m_personPictures = {10, 0, 0};
    EXPECT_EQ(Parts(*make(john)).count(QStringLiteral("32:")), 0);
}

} // namespace
