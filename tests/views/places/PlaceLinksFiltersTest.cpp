// The places window's links page (the shared links tab) with its two
// filters: by one of the place's names and by kind of record. The rows
// listed are the references the filters let through; the name chosen
// stays while the same place is listed again and goes back to every name
// on another place.
#include <gtest/gtest.h>

#include "support/SampleDocumentFixture.h"

#include "database/TamrixDoc.h"
#include "model/ViewKind.h"
#include "platform/db/DbDatabase.h"
#include "ui/MySheet.h"
#include "ui/list/MyListCtrl.h"
#include "views/places/PlacesLinksPage.h"
#include "views/places/PlacesView.h"

#include <QApplication>
#include <QComboBox>

#include <memory>

namespace {

class PlaceLinksFiltersTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        if (HasFatalFailure())
            return;
        ashbyName = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Name] LIKE 'Ashby%'")).toInt();
        ashby = db->QueryValue(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [ID] = ?"), {ashbyName}).toInt();
        ASSERT_GT(ashby, 0);
        // A second name of Ashby, which one of its events names, and a
        // place below it.
        db->Execute(QStringLiteral("INSERT INTO [Place Names] ([Place ID], [Level], [Sequence], [Name], [Flags]) "
                                   "VALUES (?, 1, 2, 'Ashby Parva', 0)"),
            {ashby});
        parva = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Name] = 'Ashby Parva'")).toInt();
        movedEvent = db->QueryValue(QStringLiteral("SELECT min([ID]) FROM [Events] WHERE [Place] = ?"), {ashbyName}).toInt();
        db->Execute(QStringLiteral("UPDATE [Events] SET [Place] = ? WHERE [ID] = ?"), {parva, movedEvent});
        db->Execute(QStringLiteral("UPDATE [Place Names] SET [Parent ID] = ? WHERE [ID] = 2"), {ashbyName});
        events = db->QueryValue(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Place] IN (?, ?)"), {ashbyName, parva})
                     .toInt();
        ASSERT_GT(events, 2);
        view = std::make_unique<CPlacesView>(doc);
        view->resize(900, 600);
        view->OnInitialUpdate();
        view->show();
        QApplication::processEvents();
        ASSERT_TRUE(view->GoToRecord(ashby, true));
        ASSERT_TRUE(view->sheet()->SetActivePage(CPlacesView::kPageLinks));
    }
    void TearDown() override
    {
        view.reset();
        SampleDocumentTest::TearDown();
    }
    static void Choose(QComboBox* box, int index)
    {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // The events listed (by id) and the other rows' count.
    QList<int> ListedEvents(int* others = nullptr) const
    {
        QList<int> ids;
        int rest = 0;
        CPlacesLinksPage& page = *view->linksPage();
        for (int row = 0; row < page.list->GetItemCount(); ++row) {
            if (page.TargetOfRow(row).viewKind == kViewIndividuals)
                ids << page.list->GetItemText(row, 0).toInt();
            else
                ++rest;
        }
        std::sort(ids.begin(), ids.end());
        if (others)
            *others = rest;
        return ids;
    }
    QList<int> EventsAt(const QString& where) const
    {
        QList<int> ids;
        for (const QVariantList& row :
            db->Query(QStringLiteral("SELECT [ID] FROM [Events] WHERE ") + where + QStringLiteral(" ORDER BY [ID]"),
                {ashbyName, parva}))
            ids << row.value(0).toInt();
        return ids;
    }

    int ashby = 0;
    int ashbyName = 0;
    int parva = 0;
    int movedEvent = 0;
    int events = 0;
    std::unique_ptr<CPlacesView> view;
};

TEST_F(PlaceLinksFiltersTest, TheNameAndKindFiltersNarrowTheRows)
{
    CPlacesLinksPage& page = *view->linksPage();
    ASSERT_NE(page.nameCombo(), nullptr);
    ASSERT_NE(page.kindCombo(), nullptr);
    EXPECT_EQ(page.nameCombo()->objectName(), QStringLiteral("nameFilter"));
    ASSERT_EQ(page.nameCombo()->count(), 4) << "every name, the variants, and each of the two names";
    EXPECT_TRUE(page.nameCombo()->isEnabled());
    EXPECT_EQ(page.nameCombo()->itemData(2).toInt() + page.nameCombo()->itemData(3).toInt(), ashbyName + parva);
    const int parvaEntry = page.nameCombo()->itemData(3).toInt() == parva ? 3 : 2;

    int others = 0;
    // Every name, every kind: all the events at the place and the place below.
    EXPECT_EQ(ListedEvents(&others), EventsAt(QStringLiteral("[Place] IN (?, ?)")));
    EXPECT_EQ(others, 1);
    EXPECT_EQ(page.tabMark(), 1);
    // One name: its events only.
    Choose(page.nameCombo(), parvaEntry);
    EXPECT_EQ(ListedEvents(&others), QList<int>{movedEvent});
    EXPECT_EQ(others, 0);
    Choose(page.nameCombo(), 5 - parvaEntry);
    EXPECT_EQ(ListedEvents(), EventsAt(QStringLiteral("[Place] = ? AND ? <> 0")));
    // The names but the standard one.
    Choose(page.nameCombo(), 1);
    EXPECT_EQ(ListedEvents(&others), QList<int>{movedEvent});
    // Every name, one kind: events, then the places below.
    Choose(page.nameCombo(), 0);
    Choose(page.kindCombo(), 1);
    EXPECT_EQ(ListedEvents(&others), EventsAt(QStringLiteral("[Place] IN (?, ?)")));
    EXPECT_EQ(others, 0);
    Choose(page.kindCombo(), 2);
    EXPECT_EQ(ListedEvents(&others), QList<int>{});
    EXPECT_EQ(others, 1);
    EXPECT_EQ(page.TargetOfRow(0).viewKind, int(kViewPlaces));
    EXPECT_EQ(page.TargetOfRow(0).recordId,
        db->QueryValue(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [ID] = 2")).toInt());
    // The mark counts every reference, whatever the filters.
    EXPECT_EQ(page.tabMark(), 1);
}

TEST_F(PlaceLinksFiltersTest, TheNameChosenStaysForThePlaceAndGoesOnAnother)
{
    CPlacesLinksPage& page = *view->linksPage();
    const int parvaEntry = page.nameCombo()->itemData(3).toInt() == parva ? 3 : 2;
    Choose(page.nameCombo(), parvaEntry);
    ASSERT_EQ(ListedEvents(), QList<int>{movedEvent});
    // Listed again for the same place (another page and back).
    ASSERT_TRUE(view->sheet()->SetActivePage(CPlacesView::kPageGeneral));
    ASSERT_TRUE(view->sheet()->SetActivePage(CPlacesView::kPageLinks));
    EXPECT_EQ(page.nameCombo()->currentIndex(), parvaEntry);
    EXPECT_EQ(ListedEvents(), QList<int>{movedEvent});
    // Another place with one name: every name, and nothing to choose.
    const int other = db->QueryValue(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [ID] = 2")).toInt();
    ASSERT_TRUE(view->GoToRecord(other, true));
    EXPECT_EQ(page.nameCombo()->currentIndex(), 0);
    EXPECT_EQ(page.nameCombo()->count(), 3);
    EXPECT_FALSE(page.nameCombo()->isEnabled());
}

} // namespace
