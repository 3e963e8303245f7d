// The media strip of a place on the general page of the places window,
// driven headless on a scratch copy of the sample family: media linked
// through the strip's add button, a second one made primary, one unlinked;
// the window reopened and compared with the database.
#include <gtest/gtest.h>

#include "support/SampleDocumentFixture.h"

#include "database/TamrixDoc.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "support/WriteFaults.h"
#include "ui/MySheet.h"
#include "ui/PickDialog.h"
#include "views/RecordPickers.h"
#include "views/media/MediaButton.h"
#include "views/places/PlacesGeneralPage.h"
#include "views/places/PlacesView.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

class PlaceMediaStripTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        if (HasFatalFailure())
            return;
        auto pickers = std::make_unique<CRecordPickers>();
        pickers->SetRunner([this](CPickDialog& picker) {
            ++pickerRuns;
            if (pickId < 1)
                return int(CPickDialog::kPickCancel);
            picker.m_ChosenID = pickId;
            return int(CPickDialog::kPickOne);
        });
        previous = InstallRecordPickers(std::move(pickers));
        ashby = db->QueryValue(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [Name] LIKE 'Ashby%'")).toInt();
        ASSERT_GT(ashby, 0);
        // A medium already linked to another place and to a person: what
        // the strip does for Ashby must leave those links alone.
        map = AddMedium(QStringLiteral("Parish map"));
        church = AddMedium(QStringLiteral("Church of St Helen"));
        other = ashby == 2 ? 3 : 2;
        db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], [Primary]) "
                                   "VALUES ('P', ?, ?, 1), ('I', 1, ?, 1)"),
            {other, church, church});
        Open();
    }
    void TearDown() override
    {
        view.reset();
        InstallRecordPickers(std::move(previous));
        SampleDocumentTest::TearDown();
    }
    int AddMedium(const QString& name)
    {
        db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [Media Type]) VALUES (?, 1)"), {name});
        return db->QueryValue(QStringLiteral("SELECT max([ID]) FROM [Multimedia]")).toInt();
    }
    void Open()
    {
        view.reset();
        view = std::make_unique<CPlacesView>(doc);
        view->resize(900, 600);
        view->OnInitialUpdate();
        view->show();
        QApplication::processEvents();
        ASSERT_TRUE(view->GoToRecord(ashby, true));
        ASSERT_TRUE(view->sheet()->SetActivePage(CPlacesView::kPageGeneral));
    }
    CPlacesGeneralPage& general() { return *view->generalPage(); }
    // Every media link of the database: type, record, medium, primary.
    QStringList Links()
    {
        QStringList out;
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT [Ref Type], [Ref], [Multimedia Ref], [Primary] "
                                                                "FROM [Multimedia Link] ORDER BY 1, 2, 3")))
            out << QStringLiteral("%1|%2|%3|%4").arg(row.value(0).toString(), row.value(1).toString(),
                       row.value(2).toString(), row.value(3).toString());
        return out;
    }
    QString Link(const QString& type, int ref, int medium, int primary)
    {
        return QStringLiteral("%1|%2|%3|%4").arg(type).arg(ref).arg(medium).arg(primary);
    }

    std::unique_ptr<CRecordPickers> previous;
    std::unique_ptr<CPlacesView> view;
    int ashby = 0;
    int other = 0;
    int map = 0;
    int church = 0;
    int pickId = 0;
    int pickerRuns = 0;
};

} // namespace

TEST_F(PlaceMediaStripTest, MediaLinkedOnTheGeneralPageAreThePlacesAndComeBackAfterReopening)
{
    const QStringList before = Links();
    EXPECT_EQ(general().refType(), QStringLiteral("P"));
    EXPECT_TRUE(general().mediaIds().isEmpty());
    EXPECT_EQ(general().shownMediaId(), 0);

    // The first medium picked becomes the place's primary one.
    pickId = map;
    general().addButton()->click();
    EXPECT_EQ(pickerRuns, 1);
    EXPECT_EQ(general().shownMediaId(), map);
    pickId = church;
    general().addButton()->click();
    EXPECT_EQ(general().shownMediaId(), church);
    QStringList expected = before;
    expected << Link(QStringLiteral("P"), ashby, map, 1) << Link(QStringLiteral("P"), ashby, church, 0);
    expected.sort();
    EXPECT_EQ(Links(), expected);

    // A picker closed without a choice links nothing.
    pickId = 0;
    general().addButton()->click();
    EXPECT_EQ(pickerRuns, 3);
    EXPECT_EQ(Links(), expected);

    // The church made primary: the map stops being it.
    ASSERT_TRUE(general().MakeShownPrimary());
    expected = before;
    expected << Link(QStringLiteral("P"), ashby, map, 0) << Link(QStringLiteral("P"), ashby, church, 1);
    expected.sort();
    EXPECT_EQ(Links(), expected);

    // Reopened, the strip holds both in the order linked and opens on the
    // primary one.
    ASSERT_TRUE(view->SaveRecord());
    Open();
    EXPECT_EQ(general().mediaIds(), (QList<int>{map, church}));
    EXPECT_EQ(general().shownMediaId(), church);
    EXPECT_EQ(general().mediaButton()->mediaId(), church);

    // Another place shows its own strip, not Ashby's.
    ASSERT_TRUE(view->GoToRecord(other, true));
    EXPECT_EQ(general().mediaIds(), QList<int>{church});
    ASSERT_TRUE(view->GoToRecord(ashby, true));
    EXPECT_EQ(general().mediaIds().size(), 2);
}

TEST_F(PlaceMediaStripTest, UnlinkingAMediumAsksFirstAndKeepsTheMediumAndTheOtherLinks)
{
    pickId = map;
    general().addButton()->click();
    pickId = church;
    general().addButton()->click();
    ASSERT_EQ(general().shownMediaId(), church);
    const QStringList linked = Links();

    services.messages().Script(IDCANCEL);
    EXPECT_FALSE(general().DeleteShownLink());
    EXPECT_EQ(Links(), linked);

    services.messages().Script(IDOK);
    EXPECT_TRUE(general().DeleteShownLink());
    EXPECT_EQ(general().mediaIds(), QList<int>{map});
    QStringList expected = linked;
    expected.removeAll(Link(QStringLiteral("P"), ashby, church, 0));
    EXPECT_EQ(Links(), expected);
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [Multimedia] WHERE [ID] IN (?, ?)"), {map, church}).toInt(), 2);
}

TEST_F(PlaceMediaStripTest, MakingAnotherMediumPrimaryIsWrittenWhollyOrNotAtAll)
{
    pickId = map;
    general().addButton()->click();
    pickId = church;
    general().addButton()->click();
    ASSERT_EQ(general().shownMediaId(), church);
    // Two rows change: the map loses primary, the church gains it.
    EXPECT_EQ(ExpectAllOrNothingAtEveryWrite(*db, [&] { return general().MakeShownPrimary(); },
                  QStringLiteral("make primary")),
        2);
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Multimedia Ref] FROM [Multimedia Link] WHERE [Ref Type] = 'P' "
                                            "AND [Ref] = ? AND [Primary] <> 0"), {ashby}).toInt(),
        church);
}
