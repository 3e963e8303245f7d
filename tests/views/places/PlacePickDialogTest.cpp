// The place picker over a small place tree: what each filter lists, the
// place or name row it answers, the fixed single level, the adopted list
// with each place once, and adding a place from typed text (also under a
// failing write).
#include "model/FamilyDbFixture.h"

#include "foundation/StringLoader.h"
#include "support/WriteFaults.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/PickerFlagList.h"
#include "views/places/PlacePickDialog.h"
#include "ui/WidgetInput.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Fills the fixture database with five places under six names. Name id and place id agree up to 4
// and differ after that (name 5 belongs to place 4, name 6 to place 5), so a test that mixes up
// the two ids fails on those rows.
class PlacePickDialogTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        // Names (place): 1 England (1, level 1) > 2 Kent (2, 2) > 3 Hythe
        // (3, 3, a church); 4 Kentucky (4, 1) also called 5 Kentucky State;
        // 6 Kenton (5, 3) in Kent.
        const struct
        {
            int id, place, level, parent, flags;
            const char* name;
        } names[] = {
            {1, 1, 1, 0, 1, "England"}, {2, 2, 2, 1, 1, "Kent"},          {3, 3, 3, 2, 1, "Hythe"},
            {4, 4, 1, 0, 1, "Kentucky"}, {5, 4, 1, 0, 0, "Kentucky State"}, {6, 5, 3, 2, 1, "Kenton"},
        };
        for (const auto& n : names) {
            // Place 4 comes twice, once per name, so its second insert must be ignored instead of
            // failing on the duplicate id.
            db->Execute(QStringLiteral("INSERT OR IGNORE INTO [Places] ([ID], [Type]) VALUES (?, ?)"),
                        {n.place, n.place == 3 ? 3 : 0});
            // Hythe alone gets the later change date; the case that types "after 2000" lists it
            // and leaves out the rows dated 30000.
            db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Flags], [Name],"
                                       " [Change Date]) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                        {n.id, n.place, n.level, n.parent, n.flags, QString::fromLatin1(n.name), n.id == 3 ? 45000.0 : 30000.0});
        }
        db->Execute(QStringLiteral("INSERT INTO [Place Flag Names] ([Flag ID], [Name], [Language]) VALUES (7, 'Visited', 0)"));
        // Flags hang on places, not names: flag 7 on place 4 brings both its names, 4 and 5, into
        // the flag case.
        db->Execute(QStringLiteral("INSERT INTO [Place Flags] ([Place ID], [Flag ID]) VALUES (3, 7), (4, 7)"));
        // Hythe is the place of two events.
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Place]) VALUES (3), (3)"));
    }

    // Settings such as the level bounds and excluded ids go in through before, which runs ahead of
    // Create. A failed Create is reported with EXPECT, as ASSERT can't be used in a function that
    // returns a value; the caller owns the picker.
    std::unique_ptr<CPlacePickDialog> Open(const std::function<void(CPlacePickDialog&)>& before = {})
    {
        auto picker = std::make_unique<CPlacePickDialog>();
        picker->m_Caption = QStringLiteral("Places");
        if (before)
            before(*picker);
        EXPECT_TRUE(picker->Create());
        return picker;
    }

    // Gives the name ids of the rows from top to bottom. An empty result still shows one message
    // row, which stands for no name, so m_Empty is asked first.
    static QList<int> Names(CPlacePickDialog& picker)
    {
        if (picker.m_Empty)
            return {};
        QList<int> ids;
        for (int row = 0; row < picker.List().GetItemCount(); ++row)
            ids << picker.RowName(row);
        return ids;
    }
};

TEST_F(PlacePickDialogTest, ListsEveryNameWithItsFullName)
{
    auto picker = Open();
    EXPECT_EQ(picker->m_ListMode, CPickDialog::kListTable);
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Places  (6)"));
    // Sorted by name: England, Hythe, Kent, Kenton, Kentucky, Kentucky State.
    EXPECT_EQ(Names(*picker), (QList<int>{1, 3, 2, 6, 4, 5}));
    EXPECT_EQ(picker->List().GetItemText(1, 1), QStringLiteral("Hythe, Kent, England"));
    EXPECT_EQ(picker->List().GetItemText(1, 0), QStringLiteral("3"));
    picker->List().OnHeaderClick(0);
    // Column 0 holds the place id: the order is 1, 2, 3, 4, 4, 5, with both names of place 4
    // before Kenton.
    EXPECT_EQ(Names(*picker), (QList<int>{1, 2, 3, 4, 5, 6})) << "by place";
}

TEST_F(PlacePickDialogTest, EachFilterAsATableOfCases)
{
    struct Case
    {
        const char* what;
        std::function<void(CPlacePickDialog&)> set;
        QList<int> names;
    };
    // The list follows typing through a timer, which is fired here by hand so that the test
    // needn't wait.
    auto typed = [](const char* text) {
        return [text](CPlacePickDialog& p) {
            Input::keyClicks(p.NameFilterEdit(), QString::fromLatin1(text));
            p.FireRequeryTimer();
        };
    };
    auto apply = [](auto change) {
        return [change](CPlacePickDialog& p) {
            change(p);
            p.OnApply();
        };
    };
    // The expected ids are name ids in list order. Within Kent (name 2) gives its children 3 and 6
    // without Kent itself; sub-places above 0 gives 1 and 2, the two names that occur as parents;
    // ">1" names gives both names of place 4. The type combo is one ahead of the stored type, so
    // index 4 finds type 3. The place id case needs neither the timer nor OnApply.
    const Case cases[] = {
        {"prefix", typed("kent"), {2, 6, 4, 5}},
        {"town, country keeps the full names that begin so", typed("Kent, eng"), {2}},
        {"a typed percent sign is a plain character", typed("Ken%"), {}},
        {"place id", [](auto& p) { Input::keyClicks(p.IdFilterEdit(), QStringLiteral("4")); }, {4, 5}},
        {"standard names only", [](auto& p) { p.FieldChoiceCombo()->setCurrentIndex(1); p.OnApply(); }, {1, 3, 2, 6, 4}},
        {"other names only", [](auto& p) { p.FieldChoiceCombo()->setCurrentIndex(2); p.OnApply(); }, {5}},
        {"level 3", apply([](CPlacePickDialog& p) { p.LevelCombo()->setCurrentIndex(3); }), {3, 6}},
        {"type church", apply([](CPlacePickDialog& p) { p.TypeCombo()->setCurrentIndex(4); }), {3}},
        {"within Kent", apply([](CPlacePickDialog& p) { p.WithinEdit()->SetLinkedRecord(2); }), {3, 6}},
        {"two names or more", apply([](CPlacePickDialog& p) { p.NamesCountEdit()->setText(QStringLiteral(">1")); }), {4, 5}},
        {"used twice", apply([](CPlacePickDialog& p) { p.UsesCountEdit()->setText(QStringLiteral("2")); }), {3}},
        {"with sub-places", apply([](CPlacePickDialog& p) { p.SubPlacesCountEdit()->setText(QStringLiteral(">0")); }), {1, 2}},
        {"flag", apply([](CPlacePickDialog& p) { p.FlagList()->item(0)->setCheckState(Qt::Checked); }), {3, 4, 5}},
        {"changed after 1999", apply([](CPlacePickDialog& p) { p.ChangedEdit()->setText(QStringLiteral("after 2000")); }), {3}},
        {"prefix and level", [&](auto& p) {
             // The level is applied first and must still hold when the typed text lists again:
             // "Ken" alone would give 2, 6, 4 and 5, and level 3 leaves 6.
             p.LevelCombo()->setCurrentIndex(3);
             p.OnApply();
             typed("Ken")(p);
         }, {6}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        auto picker = Open();
        test.set(*picker);
        if (test.names.isEmpty()) {
            // Nothing found means one disabled row with a message, not an empty list.
            ASSERT_EQ(picker->List().GetItemCount(), 1);
            EXPECT_TRUE(picker->List().IsRowDisabled(0));
            EXPECT_EQ(picker->List().GetItemText(0, 1), ResString(2976)) << "places are no one";
        } else {
            EXPECT_EQ(Names(*picker), test.names);
            EXPECT_TRUE(picker->m_FilterActive);
        }
    }
}

TEST_F(PlacePickDialogTest, AnOtherNameChoosesItsPlaceUnlessNameRowsAreAsked)
{
    for (bool nameRows : {false, true}) {
        SCOPED_TRACE(nameRows ? "name rows" : "places");
        auto picker = Open([&](CPlacePickDialog& p) { p.m_ReturnNameRows = nameRows; });
        Input::keyClicks(picker->NameFilterEdit(), QStringLiteral("Kentucky S"));
        picker->FireRequeryTimer();
        ASSERT_EQ(Names(*picker), QList<int>{5});
        // The filter leaves name 5 alone, which is chosen without a click. Its place is 4, the
        // usual answer; m_ReturnNameRows asks for the name id instead.
        EXPECT_EQ(picker->m_ChosenID, nameRows ? 5 : 4) << "the one row is chosen";
        picker->SelectButton()->click();
        EXPECT_EQ(picker->result(), CPickDialog::kPickOne);
        EXPECT_EQ(picker->m_ChosenID, nameRows ? 5 : 4);
    }
}

TEST_F(PlacePickDialogTest, ASingleLevelIsFixedAndStaysSoAfterClear)
{
    // Equal lowest and highest levels lock the level combo on that level; OnClear empties the type
    // but has to keep this level.
    auto picker = Open([](CPlacePickDialog& p) { p.m_LowestLevel = p.m_HighestLevel = 1; });
    EXPECT_EQ(picker->LevelCombo()->currentIndex(), 1);
    EXPECT_FALSE(picker->LevelCombo()->isEnabled());
    EXPECT_EQ(Names(*picker), (QList<int>{1, 4, 5}));
    picker->TypeCombo()->setCurrentIndex(1);
    picker->OnClear();
    EXPECT_EQ(picker->LevelCombo()->currentIndex(), 1);
    EXPECT_EQ(picker->TypeCombo()->currentIndex(), -1);
    EXPECT_EQ(Names(*picker), (QList<int>{1, 4, 5}));
}

TEST_F(PlacePickDialogTest, AnAdoptedListHoldsEachPlaceOnce)
{
    QList<int> result, copy;
    auto picker = Open([&](CPlacePickDialog& p) {
        p.m_ResultIDs = &result;
        p.m_ListedIDCopy = &copy;
    });
    Input::keyClicks(picker->NameFilterEdit(), QStringLiteral("Kent"));
    picker->FireRequeryTimer();
    picker->UseListButton()->click();
    EXPECT_EQ(picker->result(), CPickDialog::kPickList);
    // The rows are names 2, 6, 4, 5 of places 2, 5, 4, 4. The second row of place 4 is dropped, so
    // the copy, which takes name ids, ends at 4 as well.
    EXPECT_EQ(result, (QList<int>{2, 5, 4}));
    EXPECT_EQ(copy, (QList<int>{2, 6, 4}));
}

TEST_F(PlacePickDialogTest, ExcludedPlaceIsListedDisabled)
{
    // The exclusion goes by place id, so it disables both names of place 4, and making such a row
    // current must leave nothing chosen.
    auto picker = Open([](CPlacePickDialog& p) { p.m_ExcludedIDs[0] = 4; });
    Input::keyClicks(picker->NameFilterEdit(), QStringLiteral("Kentucky"));
    picker->FireRequeryTimer();
    ASSERT_EQ(Names(*picker), (QList<int>{4, 5}));
    EXPECT_TRUE(picker->List().IsRowDisabled(0));
    EXPECT_TRUE(picker->List().IsRowDisabled(1));
    picker->List().SetCurrentCell(1, 1, true, true);
    EXPECT_EQ(picker->m_ChosenID, 0);
}

TEST_F(PlacePickDialogTest, AddStoresTheTypedLevelsReusingThoseThatExist)
{
    {
        auto picker = Open();
        // isVisibleTo asks whether the button would appear along with the dialog, so the answer
        // doesn't depend on the dialog being shown.
        EXPECT_FALSE(picker->AddButton()->isVisibleTo(picker.get()));
        Input::keyClicks(picker->NameFilterEdit(), QStringLiteral("Dover, Kent, England"));
        EXPECT_FALSE(picker->OnAdd()) << "not allowed";
    }
    const qlonglong before = count(QStringLiteral("Place Names"));
    auto picker = Open([](CPlacePickDialog& p) { p.m_AllowNew = true; });
    // The word before the first place is cut off as a detail, and kent matches Kent in spite of
    // its case, so Dover is the one new row.
    Input::keyClicks(picker->NameFilterEdit(), QStringLiteral("near Dover, kent, England"));
    picker->FireRequeryTimer();
    ASSERT_TRUE(picker->OnAdd());
    EXPECT_EQ(picker->result(), CPickDialog::kPickOne);
    EXPECT_EQ(picker->m_PlaceDetail, QStringLiteral("near"));
    EXPECT_EQ(count(QStringLiteral("Place Names")), before + 1) << "Kent and England exist";
    const QVariantList row = db->Query(QStringLiteral("SELECT [ID], [Place ID], [Level], [Parent ID] FROM [Place Names]"
                                                      " WHERE [Name] = 'Dover'")).value(0);
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(picker->m_ChosenID, row.value(1).toInt()) << "the new place";
    EXPECT_EQ(row.value(2).toInt(), 3) << "below the county";
    EXPECT_EQ(row.value(3).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Places] WHERE [ID] = ?"), {row.value(1)}).toInt(), 1);

    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // Each run types into a new picker. Sandwich and Deal are both missing, so a failure can
        // fall between the two levels, and neither may stay behind.
        auto again = Open([](CPlacePickDialog& p) { p.m_AllowNew = true; });
        Input::keyClicks(again->NameFilterEdit(), QStringLiteral("Deal, Sandwich, Kent, England"));
        return again->OnAdd();
    }, QStringLiteral("add a place"));
}

} // namespace
