// The places window saves a place in one change: the place row with what
// the page in front holds (the general page's names, a name's flags on the
// names page, the address and flags on the contact page). Typed once, saved
// with an engine failure at each row write in turn: every failed save leaves
// the database as it was and answers false, and keeps what was typed, so the
// save after it writes all of it.
#include <gtest/gtest.h>

#include "support/SampleDocumentFixture.h"

#include "database/TamrixDoc.h"
#include "platform/db/DbDatabase.h"
#include "support/WriteFaults.h"
#include "ui/MySheet.h"
#include "ui/controls/LatLongEdit.h"
#include "ui/controls/PickerFlagList.h"
#include "views/places/PlacesContactPage.h"
#include "views/places/PlacesGeneralPage.h"
#include "views/places/PlacesNamesPage.h"
#include "views/places/PlacesView.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

#include <functional>
#include <memory>

namespace {

class PlaceSaveInOneChangeTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        if (HasFatalFailure())
            return;
        ashby = db->QueryValue(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [Name] LIKE 'Ashby%'")).toInt();
        ASSERT_GT(ashby, 0);
        ashbyName = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Place ID] = ?"), {ashby}).toInt();
        db->Execute(QStringLiteral("INSERT INTO [Place Flag Names] ([Flag ID], [Tag], [Language], [Name]) "
                                   "VALUES (6, 'MARKET', 9, 'Market town')"));
        view = std::make_unique<CPlacesView>(doc);
        view->resize(900, 600);
        view->OnInitialUpdate();
        view->show();
        QApplication::processEvents();
        ASSERT_TRUE(view->GoToRecord(ashby, true));
    }
    void TearDown() override
    {
        view.reset();
        SampleDocumentTest::TearDown();
    }
    QStringList Rows(const QString& sql) const
    {
        QStringList out;
        for (const QVariantList& row : db->Query(sql, {ashby})) {
            QStringList cells;
            for (const QVariant& cell : row)
                cells << cell.toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        emit edit->textEdited(text);
    }

    int ashby = 0;
    int ashbyName = 0;
    std::unique_ptr<CPlacesView> view;
};

struct PlaceSaveCase
{
    const char* name;
    // Types on the page in front (the coordinates were typed on the
    // general page before).
    std::function<void(CPlacesView&, int ashbyName)> type;
    const char* query; // what the save writes besides the place row
    QStringList written;
};

TEST_F(PlaceSaveInOneChangeTest, ThePlaceAndThePageInFrontAreWrittenWhollyOrNotAtAll)
{
    const PlaceSaveCase cases[] = {
        {"general page: a postal name and a date",
            [](CPlacesView& v, int) {
                ASSERT_TRUE(v.sheet()->SetActivePage(CPlacesView::kPageGeneral));
                Type(v.generalPage()->postalEdit, QStringLiteral("LE65"));
                Type(v.generalPage()->dateEdit, QStringLiteral("1850"));
            },
            "SELECT [Name], [Flags] & 32 <> 0 FROM [Place Names] WHERE [Place ID] = ? AND [Name] = 'LE65'",
            {QStringLiteral("LE65|1")}},
        {"names page: the standard name's flags",
            [](CPlacesView& v, int name) {
                ASSERT_TRUE(v.sheet()->SetActivePage(CPlacesView::kPageNames));
                ASSERT_TRUE(v.namesPage()->SelectSubItem(name));
                v.namesPage()->postalCheck->setChecked(true);
            },
            "SELECT [Flags] & 33 FROM [Place Names] WHERE [Place ID] = ? AND [Flags] & 1 <> 0", {QStringLiteral("33")}},
        {"contact page: the address and a flag",
            [](CPlacesView& v, int) {
                ASSERT_TRUE(v.sheet()->SetActivePage(CPlacesView::kPageContact));
                CPlacesContactPage& page = *v.contactPage();
                page.FillFlagList(true);
                Type(page.address1Edit, QStringLiteral("North Street"));
                page.flagList->SetCheckedIds({6});
            },
            "SELECT c.[Address 1] || '+' || (SELECT group_concat([Flag ID]) FROM [Place Flags] WHERE [Place ID] = l.[Ref])"
            " FROM [Contact Links] l JOIN [Contacts] c ON c.[ID] = l.[Contact Ref] WHERE l.[Ref Type] = 'P' AND l.[Ref] = ?",
            {QStringLiteral("North Street+6")}},
    };
    int latitude = 524500;
    for (const PlaceSaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ++latitude;
        ASSERT_TRUE(view->GoToRecord(ashby, true));
        ASSERT_TRUE(view->sheet()->SetActivePage(CPlacesView::kPageGeneral));
        ASSERT_TRUE(view->generalPage()->latitudeEdit->SetValue(latitude));
        c.type(*view, ashbyName);
        const QStringList otherPlaces = Rows(QStringLiteral("SELECT * FROM [Places] WHERE [ID] <> ? ORDER BY [ID]"));
        const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] { return view->SaveRecord(); },
            QString::fromLatin1(c.name));
        EXPECT_GE(writes, 2) << "the place row and what the page holds";
        EXPECT_EQ(Rows(QStringLiteral("SELECT [Latitude] FROM [Places] WHERE [ID] = ?")),
            QStringList{QString::number(latitude)});
        EXPECT_EQ(Rows(QString::fromLatin1(c.query)).mid(0, c.written.size()), c.written);
        EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM [Places] WHERE [ID] <> ? ORDER BY [ID]")), otherPlaces);
        // What was written is what the window shows again.
        ASSERT_TRUE(view->GoToRecord(ashby, true));
        ASSERT_TRUE(view->sheet()->SetActivePage(CPlacesView::kPageGeneral));
        EXPECT_EQ(view->generalPage()->latitudeEdit->GetValue(), latitude);
    }
}

} // namespace
