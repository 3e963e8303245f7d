// The family page's rows as the user sees them on the sample family: the
// couple's events with the child each birth names, the mark of an event's
// place, and the words for a partner nobody knows yet.
#include "database/SourceFocus.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/RecordTypes.h"
#include "model/RecordsetOwner.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "ui/MySheet.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/MyComboBox.h"
#include "ui/list/MyListCtrl.h"
#include "views/individuals/FamilyPage.h"
#include "views/individuals/IndividualsView.h"
#include "IndividualPagesFixture.h"
#include "support/WriteFaults.h"
#include "support/SamplePeople.h"

#include <gtest/gtest.h>

namespace {

class FamilyPageRowsTest : public IndividualPagesTest
{
protected:
    CFamilyPage* FamilyPageOf(int person)
    {
        CIndividualsView* view = Open(person);
        if (!view)
            return nullptr;
        CFamilyPage* page = view->familyPage();
        EXPECT_TRUE(view->sheet()->SetActivePage(page));
        return page;
    }
    // The row of the couple's list that shows the event; -1 when none.
    static int RowOf(CFamilyPage* page, int event) { return page->eventsList()->FindItemByData(event); }
    bool PlaceMarked(int place)
    {
        return doc.SetRecordMark(place, kTypePlace, CRecordsetOwner::kMarkQuery) > 0;
    }
};

TEST_F(FamilyPageRowsTest, TheChildColumnNamesTheChildOfEachBirthAndNothingElse)
{
    CFamilyPage* page = FamilyPageOf(kWilliam);
    ASSERT_NE(page, nullptr);
    CMyListCtrl* list = page->eventsList();
    // The sample's births are the parents' events with the child as their
    // other participant; William and Margaret's marriage names nobody.
    const QList<QVariantList> events = db->Query(QStringLiteral(
        "SELECT [ID], [Tag], [Other] FROM [Events] WHERE [Primary] = ? AND [Spouse] = 4 ORDER BY [ID]"), {kWilliam});
    ASSERT_EQ(events.size(), 4);
    QStringList shown;
    for (const QVariantList& event : events) {
        const int row = RowOf(page, event[0].toInt());
        ASSERT_GE(row, 0) << event[0].toInt();
        shown << event[1].toString() + QLatin1Char(':') + list->GetItemText(row, CFamilyPage::kColChild);
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("BIRT:Arthur Hartwell"), QStringLiteral("BIRT:Edith Hartwell"),
                         QStringLiteral("BIRT:George Hartwell"), QStringLiteral("MARR:")}));

    // A name typed into the marriage's child cell makes nobody and links
    // nobody: only a birth names a child.
    const int marriage = events[3][0].toInt();
    const QStringList before = SortedDump(*db);
    messages().Script({IDYES, IDYES});
    TypeInCell(list, RowOf(page, marriage), CFamilyPage::kColChild, QStringLiteral("Walter /Hartwell/"));
    EXPECT_EQ(messages().PendingAnswers(), 2) << "nobody was asked about";
    EXPECT_EQ(SortedDump(*db), before);
    EXPECT_EQ(PersonNamed(QStringLiteral("Walter /Hartwell/")), 0);
    EXPECT_TRUE(list->GetItemText(RowOf(page, marriage), CFamilyPage::kColChild).isEmpty());
    // The births keep their children.
    EXPECT_EQ(list->GetItemText(RowOf(page, events[0][0].toInt()), CFamilyPage::kColChild), QStringLiteral("Arthur Hartwell"));
}

TEST_F(FamilyPageRowsTest, TheMarkRequestOnAPlaceCellTurnsThePlacesMarkOverAndNothingElses)
{
    const int marriage = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'MARR' AND [Primary] = ?"), {kWilliam});
    const int place = Value(QStringLiteral("SELECT [Place] FROM [Events] WHERE [ID] = ?"), {marriage});
    ASSERT_GT(place, 0);
    const int birth = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'BIRT' AND [Primary] = ? ORDER BY [ID]"), {kWilliam});
    CFamilyPage* page = FamilyPageOf(kWilliam);
    ASSERT_NE(page, nullptr);
    CMyListCtrl* list = page->eventsList();
    const auto request = [&](int row, int column) {
        ListNotification note;
        note.code = kNotifyMark;
        note.row = row;
        note.column = column;
        emit list->notify(note);
    };
    ASSERT_FALSE(PlaceMarked(place));
    const QStringList before = SortedDump(*db);
    // On another column the request marks no place.
    request(RowOf(page, marriage), CFamilyPage::kColDate);
    EXPECT_FALSE(PlaceMarked(place));
    request(RowOf(page, marriage), CFamilyPage::kColPlace);
    EXPECT_TRUE(PlaceMarked(place));
    EXPECT_EQ(doc.SetRecordMark(marriage, kTypeEvent, CRecordsetOwner::kMarkQuery), 0) << "the event stays unmarked";
    EXPECT_EQ(doc.SetRecordMark(place, kTypePlaceName, CRecordsetOwner::kMarkQuery), 0) << "marked as a place";
    request(RowOf(page, marriage), CFamilyPage::kColPlace);
    EXPECT_FALSE(PlaceMarked(place));
    // A birth at the same place turns the same mark; the new-event row has
    // no place to mark.
    request(RowOf(page, birth), CFamilyPage::kColPlace);
    EXPECT_TRUE(PlaceMarked(place));
    EXPECT_FALSE(page->TogglePlaceMark(list->GetItemCount() - 1));
    EXPECT_TRUE(PlaceMarked(place));
    // Marks are no data: the database is untouched.
    EXPECT_EQ(SortedDump(*db), before);
}

TEST_F(FamilyPageRowsTest, AnUnknownPartnerIsASpouseOrAPartnerAsTheFamilysWordingSays)
{
    COptionsDoc& prefs = GetOptionsDoc();
    const int idsShown = prefs.IDNumbers;
    const struct
    {
        int flags;
        int ids;
        QString text;
    } cases[] = {
        {0, 0, QStringLiteral("unknown spouse")},
        {1, 0, QStringLiteral("unknown partner")},
        {0, 1, QStringLiteral("unknown spouse (-3)")},
        {3, 1, QStringLiteral("unknown partner (-3)")},
        {4, 1, QStringLiteral("unknown spouse (-3)")},
    };
    db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother], [Flags]) VALUES (?, -3, 0)"), {kHenry});
    const int family = static_cast<int>(db->GetLastInsertRowId());
    db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref], [Flags]) VALUES (?, ?, 0)"),
        {kHenry, family});
    CIndividualsView* view = Open(kHenry);
    ASSERT_NE(view, nullptr);
    CFamilyPage* page = view->familyPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    for (const auto& c : cases) {
        db->Execute(QStringLiteral("UPDATE [Families] SET [Flags] = ? WHERE [ID] = ?"), {c.flags, family});
        prefs.IDNumbers = c.ids;
        // The list is made afresh when the person is shown again.
        ASSERT_TRUE(view->GoToRecord(kWilliam, false));
        ASSERT_TRUE(view->GoToRecord(kHenry, false));
        ASSERT_EQ(page->currentFamily(), family) << c.flags;
        CMyComboBox* box = page->spouseBox();
        ASSERT_EQ(box->count(), 2) << "the family and the new-spouse entry";
        EXPECT_EQ(box->itemText(0), c.text) << c.flags << " " << c.ids;
        EXPECT_EQ(box->GetItemData(0), -3);
        EXPECT_EQ(box->itemText(1), ResString(43026));
    }
    prefs.IDNumbers = idsShown;
}

// A child of the family named by another birth of the couple: his link is
// on file already, so adding it collects nothing; naming him still does.
TEST_F(FamilyPageRowsTest, AChildNamedWhileASourceIsFocusedHasHisExistingLinkCollected)
{
    constexpr int kWilliamsFamily = 2;
    const int edith = PersonNamed(QStringLiteral("Edith /Hartwell/"));
    ASSERT_GT(edith, 0);
    const int link = Value(QStringLiteral("SELECT [ID] FROM [Child to Family Links] WHERE [Child Ref] = ? AND [Family Ref] = ?"),
        {edith, kWilliamsFamily});
    ASSERT_GT(link, 0);
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse]) VALUES ('BIRT', ?, 4)"), {kWilliam});
    const int birth = static_cast<int>(db->GetLastInsertRowId());
    doc.SourceFocus().SetSource(1);
    doc.AddToSelection(kWilliamsFamily, kTypeFamily, kWilliam);
    CFamilyPage* page = FamilyPageOf(kWilliam);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->currentFamily(), kWilliamsFamily);
    const int row = RowOf(page, birth);
    ASSERT_GE(row, 0);
    EXPECT_EQ(page->SetEventChild(row, QStringLiteral("Edith /Hartwell/")), edith);
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Child to Family Links] WHERE [Child Ref] = ?"), {edith}), 1)
        << "no second link";
    EXPECT_EQ(Value(QStringLiteral("SELECT [Defining Event] FROM [Child to Family Links] WHERE [ID] = ?"), {link}), birth);
    EXPECT_TRUE(doc.SourceFocus().Contains(link, kTypeChildLink));
    EXPECT_EQ(doc.SourceFocus().Count(kTypeChildLink), 1) << "only her link";
    EXPECT_TRUE(doc.SourceFocus().Contains(kWilliamsFamily, kTypeFamily)) << "what was collected stays";
    doc.SourceFocus().SetSource(0);
}

// The birth chosen in the new row stays on that row (filled again, the list
// would sort the undated event to the top), so the child typed beside it
// names that birth's child.
TEST_F(FamilyPageRowsTest, AChildNamedWhileASourceIsFocusedHasHisLinkCollected)
{
    constexpr int kWilliamsFamily = 2;
    doc.SourceFocus().SetSource(1);
    doc.AddToSelection(kWilliamsFamily, kTypeFamily, kWilliam);
    CFamilyPage* page = FamilyPageOf(kWilliam);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->currentFamily(), kWilliamsFamily);
    CMyListCtrl* list = page->eventsList();
    const int row = list->GetItemCount() - 1;
    ChooseInCell(list, row, CFamilyPage::kColType, QStringLiteral("Birth"));
    const int birth = list->GetRowData(row);
    ASSERT_GT(birth, 0);
    EXPECT_EQ(Row(QStringLiteral("SELECT [Tag], [Primary], [Spouse] FROM [Events] WHERE [ID] = ?"), {birth}),
        (QVariantList{QStringLiteral("BIRT"), kWilliam, 4}));
    EXPECT_TRUE(list->IsNewRecordRow(row + 1));
    messages().Script({IDYES, IDYES});
    TypeInCell(list, row, CFamilyPage::kColChild, QStringLiteral("Walter /Hartwell/"));
    const int walter = PersonNamed(QStringLiteral("Walter /Hartwell/"));
    ASSERT_GT(walter, 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT [Other] FROM [Events] WHERE [ID] = ?"), {birth}), walter);
    EXPECT_EQ(list->GetItemText(row, CFamilyPage::kColChild), QStringLiteral("Walter Hartwell"));
    const int link = Value(QStringLiteral("SELECT [ID] FROM [Child to Family Links] WHERE [Child Ref] = ? AND [Family Ref] = ?"),
        {walter, kWilliamsFamily});
    ASSERT_GT(link, 0);
    EXPECT_TRUE(doc.SourceFocus().Contains(link, kTypeChildLink));
    EXPECT_EQ(doc.SourceFocus().Count(kTypeChildLink), 1);
    doc.SourceFocus().SetSource(0);
}

// An event holds a place name; the mark goes to the place that name belongs
// to, whether asked of the list or of the cell's open editor.
TEST_F(FamilyPageRowsTest, TheMarkOfAPlaceCellGoesToThePlaceTheEventsPlaceNameBelongsTo)
{
    const int loughborough = Value(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [Name] LIKE 'Loughborough,%'"));
    ASSERT_GT(loughborough, 0);
    // A place of its own first, then a second name of Loughborough: the
    // name's id is not its place's.
    db->Execute(QStringLiteral("INSERT INTO [Places] ([Level]) VALUES (1)"));
    const int otherPlace = static_cast<int>(db->GetLastInsertRowId());
    db->Execute(QStringLiteral("INSERT INTO [Place Names] ([Place ID], [Level], [Sequence], [Name], [Flags], [Full ID]) "
                               "VALUES (?, 1, 2, 'Loughburgh, Leicestershire, England', 1, 0)"),
        {loughborough});
    const int name = static_cast<int>(db->GetLastInsertRowId());
    ASSERT_NE(name, loughborough);
    const int marriage = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'MARR' AND [Primary] = ?"), {kWilliam});
    db->Execute(QStringLiteral("UPDATE [Events] SET [Place] = ? WHERE [ID] = ?"), {name, marriage});
    CFamilyPage* page = FamilyPageOf(kWilliam);
    ASSERT_NE(page, nullptr);
    CMyListCtrl* list = page->eventsList();
    const int row = RowOf(page, marriage);
    ASSERT_GE(row, 0);
    const QStringList before = SortedDump(*db);

    EXPECT_TRUE(page->TogglePlaceMark(row));
    EXPECT_TRUE(PlaceMarked(loughborough));
    EXPECT_FALSE(PlaceMarked(name));
    EXPECT_FALSE(PlaceMarked(otherPlace));
    EXPECT_TRUE(page->TogglePlaceMark(row));
    EXPECT_FALSE(PlaceMarked(loughborough));

    // Ctrl+M in the open place editor turns the same mark, and the editor
    // shows it.
    list->setFocus();
    list->SetCurrentCell(row, CFamilyPage::kColPlace);
    CMyEdit* editor = list->EditCell(row, CFamilyPage::kColPlace, false);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->GetLinkedRecord(), name);
    EXPECT_FALSE(editor->IsRecordMarked());
    Input::keyClick(editor, Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(PlaceMarked(loughborough));
    EXPECT_FALSE(PlaceMarked(name));
    EXPECT_FALSE(PlaceMarked(otherPlace));
    EXPECT_EQ(doc.SetRecordMark(name, kTypePlaceName, CRecordsetOwner::kMarkQuery), 0);
    EXPECT_TRUE(editor->IsRecordMarked());
    list->EndEdit(true);
    // A place marked elsewhere shows in the editor when it opens.
    CMyEdit* again = list->EditCell(row, CFamilyPage::kColPlace, false);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsRecordMarked());
    list->EndEdit(true);
    // Marks are no data.
    EXPECT_EQ(SortedDump(*db), before);
}

} // namespace
