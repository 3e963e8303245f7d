// The media tool on a chart of a family database places one of the
// database's media records, chosen in the record picker.
#include "layout/DrawMediaObj.h"
#include "layout/GenDoc.h"
#include "layout/PictureBox.h"
#include "platform/db/DbDatabase.h"
#include "support/SampleDocumentFixture.h"
#include "ui/RecordPickService.h"
#include "ui/controls/LinkFlags.h"
#include "views/layout/DrawTools.h"
#include "views/layout/GenView.h"
#include "views/layout/PageLayoutDocument.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <memory>

namespace {

class ScriptedMediaPicker : public CRecordPickService
{
public:
    bool PicksType(int typeCode) const override { return typeCode == LinkFlags::kCodeMedia; }
    // A positive answer stands for a picked record and returns 1, zero or less for a cancelled
    // picker and returns -1. The ID is not looked up, so 999999 counts as picked although no such
    // record exists.
    int PickRecord(const RecordPickRequest& request, int& id) override
    {
        requests.append(request);
        id = answer;
        return answer > 0 ? 1 : -1;
    }
    bool EditPlaceParts(CTamrixDoc*, int, QString&, int&, QWidget*) override { return false; }

    int answer = 0;
    QList<RecordPickRequest> requests;
};

void ClickAt(QWidget* target, QPoint at)
{
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // A mouse event tells the button that caused it apart from the buttons still down: at the
        // release the left button has already gone up, so none is held.
        QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
}

class MediaToolRecordTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("farm.png"))));
        // One above the highest ID avoids a clash with records already in the table; COALESCE
        // turns the null that MAX gives on an empty table into 0, so the ID is then 1.
        mediaId = db->Query(QStringLiteral("SELECT COALESCE(MAX([ID]), 0) + 1 FROM [Multimedia]")).first().first().toInt();
        ASSERT_EQ(db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Name], [Title], [Caption], [Media Type], "
                                             "[File Name]) VALUES (?, 'Farm', 'The farm', 'Manor Farm, 1890', 1, 'farm.png')"),
                      {mediaId}),
            1);
        previousPickers = GetRecordPickService();
        SetRecordPickService(&picker);
        // With a database no file is asked for.
        previousChooser = CMediaTool::SetPictureChooser([this] {
            // Counted, so that the tests can assert afterwards that it stayed at 0.
            ++fileRequests;
            return QString();
        });
        auto chart = std::make_unique<CGenDoc>();
        chart->SetDatabaseDoc(&doc);
        document = std::make_unique<CPageLayoutDocument>(std::move(chart));
        view = std::make_unique<CGenView>(document.get());
        view->resize(820, 620);
        view->show();
        QApplication::processEvents();
        view->UpdateScrollSizes();
    }
    void TearDown() override
    {
        // The view goes before the document it points to, and both before the base tears down the
        // doc that the chart refers to. The picker and the chooser, which captures this fixture,
        // are then replaced by the former ones so that no later test calls into destroyed objects.
        view.reset();
        document.reset();
        SetRecordPickService(previousPickers);
        CMediaTool::SetPictureChooser(previousChooser);
        SampleDocumentTest::TearDown();
    }
    // Picks the tool and clicks, then takes the newest object; null if the list is empty or its
    // last object is no picture box. EXPECT is used because the ASSERT macros cannot return from a
    // function with a result.
    CPictureBox* PlaceAt(QPoint at)
    {
        EXPECT_TRUE(view->OnCommand(CGenView::kCmdMediaTool));
        ClickAt(view->viewport(), view->DocToDevice(at, 0));
        QApplication::processEvents();
        const QList<CDrawObj*>& objects = document->Doc()->GetObjects();
        return objects.isEmpty() ? nullptr : dynamic_cast<CPictureBox*>(objects.last());
    }

    int mediaId = 0;
    int fileRequests = 0;
    CMediaTool::PictureChooser previousChooser;
    ScriptedMediaPicker picker;
    CRecordPickService* previousPickers = nullptr;
    std::unique_ptr<CPageLayoutDocument> document;
    std::unique_ptr<CGenView> view;
};

} // namespace

TEST_F(MediaToolRecordTest, ThePictureChosenInThePickerIsTheRecordsPicture)
{
    picker.answer = mediaId;
    CPictureBox* box = PlaceAt(QPoint(200, 300));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(picker.requests.size(), 1);
    EXPECT_EQ(fileRequests, 0);
    EXPECT_EQ(picker.requests.first().doc, &doc);
    EXPECT_EQ(picker.requests.first().typeCode, LinkFlags::kCodeMedia);
    EXPECT_EQ(picker.requests.first().caption, QStringLiteral("Choose the picture"));
    const CDrawMediaObj* media = box->Media();
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->m_nMediaId, mediaId);
    EXPECT_EQ(media->m_Title, QStringLiteral("The farm"));
    // The description names the file as it stands in the record, while the path below is the full
    // one in the test's folder.
    EXPECT_EQ(media->GetDescription(), QStringLiteral("MED %1 \"farm.png\"\n").arg(mediaId));
    EXPECT_EQ(media->m_Path, dir.filePath(QStringLiteral("farm.png")));
    EXPECT_EQ(media->m_Caption, QStringLiteral("Manor Farm, 1890"));
    ASSERT_TRUE(media->HasPicture()) << media->LoadError().toStdString();
    EXPECT_EQ(media->Picture().size(), QSize(40, 20));
    // The file was filled with one colour, so any pixel inside 40 by 20 would do; it shows that
    // the picture was really read.
    EXPECT_EQ(media->Picture().pixel(5, 5), QColor(Qt::darkGreen).rgb());
}

TEST_F(MediaToolRecordTest, ACancelledPickerOrAMissingRecordLeavesAnEmptyBox)
{
    const struct {
        int answer;
        const char* why;
    } cases[] = {{0, "cancelled"}, {999999, "no such record"}};
    for (const auto& c : cases) {
        picker.answer = c.answer;
        // The index of the case moves the click, x = 100 and then 250, so the second box does not
        // go to the same spot as the first.
        CPictureBox* box = PlaceAt(QPoint(100 + 150 * int(&c - cases), 100));
        ASSERT_NE(box, nullptr) << c.why;
        EXPECT_EQ(box->Media(), nullptr) << c.why;
        EXPECT_FALSE(box->IsHidden()) << c.why; // the box stays in the chart
    }
    EXPECT_EQ(document->Doc()->GetObjects().size(), 2);
    EXPECT_EQ(picker.requests.size(), 2);
    EXPECT_EQ(fileRequests, 0);
}


