/*
 * Drives the place parts dialog, a form of line edits for the levels of a place, against the
 * database of the family fixture. One case goes from the screen to the tables: text typed as
 * unassigned is cut into parts, moved to levels, checked for its new marks and stored. The other
 * goes back: parts stored directly are loaded into the fields by id. The test class puts its own
 * options object in place while a case runs.
 */
#include "model/FamilyDbFixture.h"

#include "views/places/PlacePartsDialog.h"
#include "prefs/OptionsDoc.h"
#include "support/WriteFaults.h"

#include <QLineEdit>

namespace {

class PlacePartsDialogTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        SetOptionsDoc(&options);
    }
    // Takes the shared pointer back while options still exists: the member is destroyed after
    // TearDown.
    void TearDown() override { SetOptionsDoc(nullptr); }
    COptionsDoc options;
};

TEST_F(PlacePartsDialogTest, TypedPlaceIsSplitMarkedAndStoredInOneGo)
{
    CPlacePartsDialog dialog(doc.get());
    dialog.Field(CPlaceParts::kUnassigned)->setText(QStringLiteral("High Street, Ashby, Leicestershire, England"));
    for (int i = 0; i < 4; ++i)
        dialog.Move([](CPlaceParts& parts) { parts.UnassignedToSites(); });
    for (int i = 0; i < 4; ++i)
        dialog.Move([](CPlaceParts& parts) { parts.SitesToLevel5(); });
    // By now England is at level 2 and High Street at 5; this lifts England to 1 and leaves
    // Leicestershire at 3.
    dialog.Move([](CPlaceParts& parts) { parts.LevelUp(CPlaceParts::kLevel2); });
    EXPECT_EQ(dialog.Field(CPlaceParts::kLevel1)->text(), QStringLiteral("England"));
    EXPECT_EQ(dialog.Field(CPlaceParts::kLevel3)->text(), QStringLiteral("Leicestershire"));
    EXPECT_EQ(dialog.Field(CPlaceParts::kLevel5)->text(), QStringLiteral("High Street"));
    EXPECT_TRUE(dialog.IsMarkedNew(CPlaceParts::kLevel1));
    EXPECT_TRUE(dialog.IsMarkedNew(CPlaceParts::kLevel5));

    // An injected failure at any write leaves nothing and keeps the dialog open.
    ExpectAllOrNothingAtEveryWrite(*db, [&] { return dialog.OnStore(); }, QStringLiteral("place parts store"));
    EXPECT_EQ(count(QStringLiteral("Place Names")), 4);
    EXPECT_GT(dialog.m_nResultID, 0);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // m_nResultID is the id of a name row, that of the lowest part.
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Place Names] WHERE [ID] = ?"), {dialog.m_nResultID}).toString(),
              QStringLiteral("High Street"));
    // The names are stored by now, so the same text no longer counts as new.
    dialog.Field(CPlaceParts::kLevel5)->setText(QStringLiteral("High Street"));
    EXPECT_FALSE(dialog.IsMarkedNew(CPlaceParts::kLevel1));
    EXPECT_FALSE(dialog.IsMarkedNew(CPlaceParts::kLevel5));
}

TEST_F(PlacePartsDialogTest, LoadingAStoredPlaceFillsItsLevels)
{
    CPlaceParts parts;
    parts.SetPart(CPlaceParts::kLevel1, QStringLiteral("France"));
    parts.SetPart(CPlaceParts::kLevel4, QStringLiteral("Lyon"));
    const int id = parts.Store(*db, {});
    ASSERT_GT(id, 0);
    CPlacePartsDialog dialog(doc.get());
    dialog.LoadPlace(id);
    EXPECT_EQ(dialog.Field(CPlaceParts::kLevel1)->text(), QStringLiteral("France"));
    EXPECT_EQ(dialog.Field(CPlaceParts::kLevel4)->text(), QStringLiteral("Lyon"));
    EXPECT_FALSE(dialog.IsMarkedNew(CPlaceParts::kLevel4));
    dialog.OnClear();
    EXPECT_EQ(dialog.Field(CPlaceParts::kLevel1)->text(), QString());
}

} // namespace
