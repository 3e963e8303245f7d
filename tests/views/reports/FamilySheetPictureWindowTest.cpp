// A family report with a portrait, run from the real main window on the
// sample family: the portrait linked to Thomas, the pictures of the key
// persons switched on in the report's media page, Run; the report window's
// sheet holds the portrait in the row before Thomas's name and its RTF
// carries the picture.
#include "ReportRunFixture.h"

#include "layout/DrawMediaObj.h"
#include "layout/DrawTable.h"
#include "layout/PictureBox.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportTypes.h"
#include "views/reports/RepBodyPages.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QImage>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

constexpr int kPortraitThomas = 1;

class FamilySheetPictureWindowTest : public ReportRunFixture
{
protected:
    int Portrait()
    {
        const QString path = dir.filePath(QStringLiteral("portrait.png"));
        QImage image(60, 80, QImage::Format_RGB32);
        image.fill(QColor(120, 90, 60));
        EXPECT_TRUE(image.save(path, "PNG"));
        db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [Media Type], [File Name], [Title], "
                                   "[Preferred Size]) VALUES ('Portrait', 1, ?, 'Thomas, 1900', 150)"),
            {path});
        const int media = int(db->GetLastInsertRowId());
        db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], [Primary]) "
                                   "VALUES ('I', ?, ?, 1)"),
            {kPortraitThomas, media});
        return media;
    }
};

} // namespace

TEST_F(FamilySheetPictureWindowTest, FamilyReportShowsThePortraitInItsSheet)
{
    const int portrait = Portrait();
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kFamily);
    ASSERT_NE(view, nullptr);
    ChoosePerson(view, kPortraitThomas);
    view->individualsPage()->generationsGroup()->button(1)->click();
    view->individualsPage()->firstGenerationEdit()->setText(QStringLiteral("1"));
    view->individualsPage()->lastGenerationEdit()->setText(QStringLiteral("1"));
    // The media page: the key persons' pictures, one, before the rows.
    CRepMediaPage* media = nullptr;
    for (int i = 0; i < view->sheet()->GetPageCount() && !media; ++i)
        media = dynamic_cast<CRepMediaPage*>(view->sheet()->GetPage(i));
    ASSERT_NE(media, nullptr);
    ASSERT_TRUE(view->sheet()->SetActivePage(media));
    Settle();
    auto* keyPersons = media->findChild<QRadioButton*>(QStringLiteral("keyPersonsMediaRadio"));
    auto* pictures = media->findChild<QComboBox*>(QStringLiteral("picturesCombo"));
    auto* position = media->findChild<QComboBox*>(QStringLiteral("mediaPositionCombo"));
    auto* types = media->findChild<QComboBox*>(QStringLiteral("mediaPlacementCombo"));
    ASSERT_NE(types, nullptr);
    ASSERT_NE(keyPersons, nullptr);
    ASSERT_NE(pictures, nullptr);
    ASSERT_NE(position, nullptr);
    keyPersons->click();
    pictures->setCurrentIndex(1);
    position->setCurrentIndex(0);
    types->setCurrentIndex(1); // pictures
    Settle();
    // Leaving the page keeps what was chosen.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->individualsPage()));
    Settle();
    ASSERT_EQ(view->options().m_MediaSets[0].m_MediaOn, 1);
    ASSERT_EQ(view->options().m_MediaSets[0].m_MediaPosition, 0);
    ASSERT_EQ(view->options().m_MediaSets[0].m_MediaChoiceA, 1);

    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr);
    auto* report = dynamic_cast<CGenRepDoc*>(window->Doc());
    ASSERT_NE(report, nullptr);
    CTableBox* sheet = nullptr;
    for (CDrawObj* object : report->GetObjects())
        if ((sheet = dynamic_cast<CTableBox*>(object)))
            break;
    ASSERT_NE(sheet, nullptr);
    int pictureRow = -1, thomasRow = -1;
    for (int r = 0; r < sheet->RowCount(); ++r) {
        for (int c = 0; c < sheet->Row(r)->CellCount(); ++c) {
            const CTableCell* cell = sheet->Row(r)->Cell(c);
            if (cell->Picture() && cell->Picture()->Media() && cell->Picture()->Media()->m_nMediaId == portrait)
                pictureRow = pictureRow < 0 ? r : -2;
            if (thomasRow < 0 && cell->m_lines.join(QString()).contains(QStringLiteral("Thomas Hartwell")))
                thomasRow = r;
        }
    }
    ASSERT_GE(pictureRow, 0);
    EXPECT_EQ(pictureRow + 1, thomasRow);
    const QByteArray rtf = SavedAs(window, QStringLiteral("family.rtf"));
    EXPECT_EQ(rtf.count("\\pict"), 1);
    // In the sheet's table, before his name there (the heading names him
    // before the table).
    const qsizetype table = rtf.indexOf("\\trowd");
    ASSERT_GE(table, 0);
    EXPECT_GT(rtf.indexOf("\\pict"), table);
    EXPECT_LT(rtf.indexOf("\\pict"), rtf.indexOf("Thomas Hartwell", table));
}
