// The program's combo box as the list fillers use it: entries with item
// data, insertion and deletion that carry data and marks along, selection,
// and marked entries drawn in the marked style.
#include "model/FamilyDbFixture.h"

#include "foundation/StringLoader.h"
#include "model/EventRoleSet.h"
#include "model/EventTagsSet.h"
#include "model/WitnessesSet.h"
#include "prefs/OptionsDoc.h"
#include "ui/controls/MyComboBox.h"

#include <QBrush>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace {

// Checks the combo box alone first, then filled by a role query over a real database. Since
// callers address entries by index, data, marks and image indexes are read again after insertions
// and deletions have shifted the rows. Pictures are compared by one pixel: Swatch makes
// single-coloured icons and PictureColour reads them back from the entry. The role list test runs
// on a fixture that puts its own options in force and empties the role table before the test adds
// its rows.
TEST(MyComboBoxTest, EntriesCarryDataAndMarksThroughInsertAndDelete)
{
    CMyComboBox combo;
    EXPECT_EQ(combo.AddString(QStringLiteral("a")), 0);
    EXPECT_EQ(combo.AddString(QStringLiteral("b")), 1);
    EXPECT_TRUE(combo.SetItemData(1, 42));
    combo.MarkItem(1, true);
    EXPECT_EQ(combo.InsertString(0, QStringLiteral("first")), 0);
    // -1 appends, here at index 3. Index 9 lies past the end and is refused with -1, adding
    // nothing, as the count of 4 confirms.
    EXPECT_EQ(combo.InsertString(-1, QStringLiteral("last")), 3);
    EXPECT_EQ(combo.InsertString(9, QStringLiteral("nowhere")), -1);
    ASSERT_EQ(combo.GetCount(), 4);
    EXPECT_EQ(combo.GetLBText(2), QStringLiteral("b"));
    EXPECT_EQ(combo.GetItemData(2), 42);
    // An entry that was given no data reads 0, while an index without an entry reads -1, as the
    // check on index 5 further down shows.
    EXPECT_EQ(combo.GetItemData(0), 0);
    EXPECT_TRUE(combo.IsItemMarked(2));
    EXPECT_FALSE(combo.IsItemMarked(1));

    // The answer is the number of entries left, not an index, and -1 when there was nothing to
    // delete. "b" moves from 2 back to 1 with its mark.
    EXPECT_EQ(combo.DeleteString(0), 3);
    EXPECT_EQ(combo.DeleteString(7), -1);
    EXPECT_EQ(combo.GetLBText(1), QStringLiteral("b"));
    EXPECT_TRUE(combo.IsItemMarked(1));
    EXPECT_EQ(combo.GetItemData(5), -1);
    EXPECT_FALSE(combo.SetItemData(5, 1));

    EXPECT_EQ(combo.SetCurSel(1), 1);
    EXPECT_EQ(combo.currentText(), QStringLiteral("b"));
    EXPECT_EQ(combo.SetCurSel(-1), -1);
    EXPECT_EQ(combo.GetCurSel(), -1);

    combo.MarkItem(1, false);
    EXPECT_FALSE(combo.IsItemMarked(1));
    // Unmarking has to remove the font altogether, not store an upright one, so that the entry
    // follows the widget's font again.
    EXPECT_FALSE(combo.itemData(1, Qt::FontRole).isValid());
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_EQ(combo.GetCurSel(), -1);
}

TEST(MyComboBoxTest, MarkedEntriesAreDrawnItalicInAnotherColour)
{
    CMyComboBox combo;
    combo.AddString(QStringLiteral("plain"));
    combo.AddString(QStringLiteral("marked"));
    combo.MarkItem(1, true);
    const QVariant font = combo.itemData(1, Qt::FontRole);
    ASSERT_TRUE(font.canConvert<QFont>());
    EXPECT_TRUE(font.value<QFont>().italic());
    const QVariant brush = combo.itemData(1, Qt::ForegroundRole);
    ASSERT_TRUE(brush.canConvert<QBrush>());
    // Compared with the palette's text colour, not with a fixed one, so the test holds under any
    // colour scheme that keeps the two apart.
    EXPECT_NE(brush.value<QBrush>().color(), combo.palette().color(QPalette::Text));
    EXPECT_FALSE(combo.itemData(0, Qt::FontRole).isValid());
    EXPECT_FALSE(combo.itemData(0, Qt::ForegroundRole).isValid());
}

// The colour at the centre of an entry's picture; 0 for none.
QRgb PictureColour(const QComboBox& combo, int index)
{
    const QIcon icon = combo.itemIcon(index);
    // An opaque pixel has full alpha, so even a black picture would differ from the 0 that stands
    // for none.
    return icon.isNull() ? 0 : icon.pixmap(8, 8).toImage().pixel(4, 4);
}

QIcon Swatch(Qt::GlobalColor colour)
{
    QPixmap pixmap(8, 8);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

TEST(MyComboBoxTest, EntriesShowThePicturesTheirImageIndexesName)
{
    CMyComboBox combo;
    for (const char* text : {"none", "red", "blue", "red again"})
        combo.AddString(QString::fromLatin1(text));
    // Image indexes are accepted before there is a list to look them up in; the entries keep them
    // until SetImageList comes.
    EXPECT_TRUE(combo.SetItemImage(1, 0));
    EXPECT_TRUE(combo.SetItemImage(2, 1));
    EXPECT_TRUE(combo.SetItemImage(3, 0));
    EXPECT_FALSE(combo.SetItemImage(4, 0)) << "no such entry";
    EXPECT_FALSE(combo.SetItemImage(-1, 0));
    EXPECT_EQ(PictureColour(combo, 1), 0u) << "no image list yet: no pictures";

    combo.SetImageList({Swatch(Qt::red), Swatch(Qt::blue)});
    // rgb() gives full alpha, as the pixels of the opaque swatches have, so the values compare
    // equal.
    const QRgb red = QColor(Qt::red).rgb();
    const QRgb blue = QColor(Qt::blue).rgb();
    EXPECT_EQ(PictureColour(combo, 0), 0u);
    EXPECT_EQ(PictureColour(combo, 1), red);
    EXPECT_EQ(PictureColour(combo, 2), blue);
    EXPECT_EQ(PictureColour(combo, 3), red);

    // The pictures follow their entries when others come and go.
    combo.InsertString(0, QStringLiteral("first"));
    // The blue entry moved from 2 to 3 and still names image 1: the index belongs to the entry,
    // not to the row.
    EXPECT_EQ(combo.GetItemImage(3), 1);
    EXPECT_EQ(PictureColour(combo, 3), blue);
    combo.DeleteString(0);
    EXPECT_EQ(PictureColour(combo, 2), blue);

    // A picture beyond the list shows nothing until a longer list comes.
    EXPECT_TRUE(combo.SetItemImage(0, 2));
    EXPECT_EQ(PictureColour(combo, 0), 0u);
    combo.SetImageList({Swatch(Qt::green), Swatch(Qt::red), Swatch(Qt::blue)});
    // The new list is looked up afresh for every entry: index 2 now exists and is blue, and index
    // 0, red before, has become green.
    EXPECT_EQ(PictureColour(combo, 0), blue);
    EXPECT_EQ(PictureColour(combo, 1), QColor(Qt::green).rgb());

    // Negative removes an entry's picture; an empty list removes them all.
    EXPECT_TRUE(combo.SetItemImage(0, -1));
    EXPECT_EQ(combo.GetItemImage(0), -1);
    EXPECT_EQ(PictureColour(combo, 0), 0u);
    combo.SetImageList({});
    for (int index = 0; index < combo.GetCount(); ++index)
        EXPECT_EQ(PictureColour(combo, index), 0u) << index;
    EXPECT_EQ(combo.GetItemImage(1), 0) << "the entry keeps its index for the next list";
}

class MyComboBoxRoleListTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        // The base class goes first: the DELETE below needs the database to be open.
        FamilyDbTest::SetUp();
        options.Language = 1033;
        SetOptionsDoc(&options);
        db->Execute(QStringLiteral("DELETE FROM [Event Roles]"));
    }
    // The options are a member of the fixture and only their address was handed over, so it is
    // withdrawn before they are destroyed.
    void TearDown() override { SetOptionsDoc(nullptr); }

    // Adds a role for the BIRT tag and returns its row id, the number the list is expected to
    // carry as item data. The singular is read as UTF-8 for its accents; role and template must
    // stay within Latin-1.
    int AddRole(const char* role, int language, const char* singular, int sequence, const char* templateText)
    {
        db->Execute(QStringLiteral("INSERT INTO [Event Roles] ([Tag], [Role], [Language], [Singular], [Sequence], "
                                   "[Template]) VALUES ('BIRT', ?, ?, ?, ?, ?)"),
            {QLatin1String(role), language, QString::fromUtf8(singular), sequence, QLatin1String(templateText)});
        return int(db->GetLastInsertRowId());
    }

    COptionsDoc options;
};

TEST_F(MyComboBoxRoleListTest, TheRoleListFillsTheWidget)
{
    // The godparent is inserted first but has the higher sequence, 2 against 1, so the expected
    // order below cannot come from the row ids.
    const int godparent = AddRole("GODPARENT", 1033, "Godparent", 2, "[W] stood godparent");
    const int doctor = AddRole("DOCTOR", 1036, "Médecin", 1, "[W] le médecin");
    CEventRoleSet roles(db);
    // Opened after both inserts, so that the set finds the rows.
    roles.Open();
    CWitnessesSet witness(db);
    witness.m_Role = QStringLiteral("GODPARENT");
    witness.m_Template = QStringLiteral("[W] held the child");
    CEventTagsSet eventTag(db);
    eventTag.m_Witnessed = QStringLiteral("[W] witnessed [WE]");

    CMyComboBox combo;
    const QString sentence
        = roles.FillRoleList(combo, QStringLiteral("BIRT"), witness, eventTag, 1033, nullptr, QString());

    // Three sentences compete: the role's, the event tag's and the witness's own. The witness's
    // own wins.
    EXPECT_EQ(sentence, QStringLiteral("[W] held the child"));
    ASSERT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("(Godparent)"));
    EXPECT_EQ(combo.itemText(1), ResString(41699));
    EXPECT_EQ(combo.itemText(2), QStringLiteral("DOCTOR")); // French words in an English interface
    EXPECT_EQ(combo.itemText(3), QStringLiteral("Godparent"));
    // The bracketed entry and the plain "Godparent" at 3 carry the same id, so a search by data
    // from the top meets the bracketed one first.
    EXPECT_EQ(combo.itemData(0, Qt::UserRole).toLongLong(), godparent);
    EXPECT_EQ(combo.itemData(2, Qt::UserRole).toLongLong(), doctor);
    EXPECT_EQ(combo.itemData(3, Qt::UserRole).toLongLong(), godparent);
    // The mark goes to the role whose language, 1036, is not the 1033 asked for.
    EXPECT_TRUE(combo.IsItemMarked(2));
    EXPECT_FALSE(combo.IsItemMarked(3));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.currentText(), QStringLiteral("(Godparent)"));
}

} // namespace
