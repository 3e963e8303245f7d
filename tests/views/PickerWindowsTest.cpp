// What every record picker's window wears: its icon, the column-width slots
// its list shares with the other lists of its kind, the headers of the
// individual picker and the pictures of the media picker's combo boxes.
#include "model/FamilyDbFixture.h"

#include "foundation/StringLoader.h"
#include "views/research/ContactPickDialog.h"
#include "views/individuals/IndividualPickDialog.h"
#include "views/media/MediaPickDialog.h"
#include "views/places/PlacePickDialog.h"
#include "ui/ProgramIcons.h"
#include "ui/WidgetInput.h"

#include <QComboBox>
#include <QImage>

#include <functional>
#include <memory>

namespace {

// QIcon has no equality operator, so the tests compare what two icons draw, pixel by pixel, at 16
// by 16. A null icon gives a null image, and two null images count as equal.
QImage Picture(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage();
}

// The dialogs are made through a function because the table is filled at program start, before a
// QApplication exists, and a widget can't be built then.
struct PickerKind
{
    const char* name;
    std::function<std::unique_ptr<CPickDialog>()> make;
    int iconId; // 0: the program's icon
    // The index is the column, so the length is also the column count the list must have.
    QList<int> widthSlots;
};

// No slot number appears in two rows: a width set in one kind of picker can't turn up in another.
const PickerKind kKinds[] = {
    {"individuals", [] { return std::make_unique<CIndividualPickDialog>(); }, 426, {163, 164, 165, 166}},
    {"media", [] { return std::make_unique<CMediaPickDialog>(); }, 427, {173, 174, 175, 176}},
    {"places", [] { return std::make_unique<CPlacePickDialog>(); }, 428, {171, 172}},
    {"contact groups", [] { return std::make_unique<CContactPickDialog>(); }, 0, {177, 178, 179}},
};

using PickerWindowsTest = FamilyDbTest;

TEST_F(PickerWindowsTest, EachPickerWearsItsIconAndBindsItsColumnsToItsSlots)
{
    for (const PickerKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<CPickDialog> picker = kind.make();
        ASSERT_TRUE(picker->Create());
        Input::qWaitForWindowExposed(picker.get());
        if (kind.iconId) {
            EXPECT_EQ(Picture(picker->windowIcon()), Picture(PickerIcon(kind.iconId)));
        }
        // Stops here on a mismatch, since the loop would otherwise ask for columns the list lacks
        // or leave some of its columns unchecked.
        ASSERT_EQ(picker->List().GetColumnCount(), kind.widthSlots.size());
        for (int column = 0; column < kind.widthSlots.size(); ++column)
            EXPECT_EQ(picker->List().GetColumnWidthSlot(column), kind.widthSlots[column]) << column;
    }
    // The three record icons differ from one another.
    EXPECT_NE(Picture(PickerIcon(426)), Picture(PickerIcon(427)));
    // Without these inequalities the icon checks in the loop would also pass if the numbers all
    // gave one picture.
    EXPECT_NE(Picture(PickerIcon(427)), Picture(PickerIcon(428)));
}

TEST_F(PickerWindowsTest, AColumnWidthTheUserSetsHoldsForTheNextPickerOfTheKind)
{
    {
        CPlacePickDialog first;
        ASSERT_TRUE(first.Create());
        Input::qWaitForWindowExposed(&first);
        // Column 0 of the places list is bound to slot 171. The first picker is gone before the
        // second is made, so the 77 has to come through that slot.
        first.List().SetColumnWidthChecked(0, 77);
    }
    CPlacePickDialog second;
    ASSERT_TRUE(second.Create());
    Input::qWaitForWindowExposed(&second);
    EXPECT_EQ(second.List().columnWidth(0), 77);
    // The width table is the process's: leave the slot at its default.
    second.List().SetColumnWidthChecked(0, 0);
}

TEST_F(PickerWindowsTest, TheIndividualPickersNameHeaderSaysWhichNameOrderTheRowsAreIn)
{
    CIndividualPickDialog picker;
    ASSERT_TRUE(picker.Create());
    CMyListCtrl& list = picker.List();
    EXPECT_EQ(list.GetColumnHeader(2), ResString(2136));
    EXPECT_EQ(list.GetColumnHeader(3), ResString(2137));
    EXPECT_EQ(ResString(2136), QStringLiteral("Born"));
    // Sorted by name, surname first.
    EXPECT_EQ(list.GetSortColumn(), 1);
    // The header is read from the model because its text depends on the sort order; sorting the
    // same column given name first swaps string 41834 for 41833.
    EXPECT_EQ(list.model()->headerData(1, Qt::Horizontal).toString(), ResString(41834));
    EXPECT_EQ(ResString(41834), QStringLiteral("surname first"));
    list.SortByColumn(1, CIndividualPickDialog::kSortGivenFirst);
    EXPECT_EQ(list.model()->headerData(1, Qt::Horizontal).toString(), ResString(41833));
}

TEST_F(PickerWindowsTest, TheMediaPickersCombosShowTheTypeAndRecordPictures)
{
    CMediaPickDialog picker;
    ASSERT_TRUE(picker.Create());
    QComboBox* types = picker.MediaTypeCombo();
    ASSERT_EQ(types->count(), 8) << "(none) and the seven media types";
    EXPECT_TRUE(types->itemIcon(0).isNull());
    EXPECT_TRUE(types->itemIcon(1).isNull()) << "an unknown type has no picture";
    // Entry 0 is (none) and entry 1 is type 0, so entry 4 shows the picture of type 3.
    for (int entry = 2; entry < types->count(); ++entry)
        EXPECT_EQ(Picture(types->itemIcon(entry)), Picture(MediaTypeIcon(entry - 1))) << entry;

    EXPECT_EQ(picker.MediaTypeCombo()->GetItemImage(1), -1);
    // Image numbers run one below the type: entry 4 is type 3 and has image 2, while -1 stands for
    // no image.
    EXPECT_EQ(picker.MediaTypeCombo()->GetItemImage(4), 2);

    CMyComboBox* kinds = picker.LinkedKindCombo();
    ASSERT_EQ(kinds->count(), 10);
    const char kShown[] = {'I', 'I', 'F', 'E', 'F', 'E', 'P', 'S', 'R'};
    // The pictures are numbered as the browser numbers the record letters.
    const int kImages[] = {0, 0, 1, 11, 1, 11, 2, 4, 7};
    // Entry 0 has no row in the two arrays, hence the shift by one: entry 3 is checked against
    // kShown[2], 'F', and image 1.
    for (int kind = 1; kind <= 9; ++kind) {
        EXPECT_EQ(Picture(kinds->itemIcon(kind)), Picture(RecordTypeIcon(QLatin1Char(kShown[kind - 1])))) << kind;
        EXPECT_EQ(kinds->GetItemImage(kind), kImages[kind - 1]) << kind;
    }
    EXPECT_NE(Picture(RecordTypeIcon(QLatin1Char('F'))), Picture(RecordTypeIcon(QLatin1Char('I'))));
}

} // namespace
