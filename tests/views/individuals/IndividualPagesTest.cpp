// The individual view's family, lineage, names, notes and pedigree pages
// and its merge command, driven on the sample family as a user drives them,
// with what the database then holds.
#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/RecordTransaction.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "ui/Commands.h"
#include "ui/MySheet.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/list/MyListCtrl.h"
#include "views/individuals/EventTagPickDialog.h"
#include "views/individuals/EventsPage.h"
#include "views/individuals/FamilyPage.h"
#include "views/individuals/IdentifiersPage.h"
#include "views/individuals/IndNotesPage.h"
#include "views/individuals/IndividualPickDialog.h"
#include "views/individuals/IndividualsView.h"
#include "views/individuals/LineagePage.h"
#include "views/individuals/PedigreePage.h"
#include "model/ScriptedIndividualPicker.h"
#include "IndividualPagesFixture.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"
#include "ui/WidgetInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Henry starts with no family, so each step makes what the next one needs: entering a partner
// creates the family, the family enables the couple's events list, and a birth added there creates
// a child with a parent link and a defining event. The database is read after each stage.
TEST_F(IndividualPagesTest, ASpouseAndTwoChildrenAddedFromTheFamilyPage)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    // Counted before anything is entered, so that the check near the end can tell a family shared
    // by both children from one made anew for each birth.
    const qlonglong familiesBefore = db->QueryValue(QStringLiteral("SELECT count(*) FROM [Families]")).toLongLong();
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    CFamilyPage* page = view->familyPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    // Henry has no family: the page offers a new one.
    EXPECT_EQ(page->currentFamily(), 0);
    EXPECT_EQ(page->idField()->text(), ResString(41572));
    EXPECT_FALSE(page->eventsList()->isEnabled());

    // The user types a new partner's name; adding her is confirmed.
    messages().Script({IDYES, IDYES, IDYES});
    // The answers are queued first because the questions come up while the Return key is being
    // handled. What is checked afterwards is the outcome, not how many of the three answers were
    // used.
    TypeAndEnter(page->spouseBox()->EditPart(), QStringLiteral("Lucy /Marlow/"));
    const int lucy = PersonNamed(QStringLiteral("Lucy /Marlow/"));
    // PersonNamed finds nobody if the page refused the entry; the last message is printed because
    // it is the likeliest clue to the reason.
    ASSERT_GT(lucy, 0) << messages().LastText().toStdString();
    const int family = page->currentFamily();
    ASSERT_GT(family, 0);
    EXPECT_EQ(Row(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {family}),
        (QVariantList{henry, lucy}));
    // A couple is stored twice over: in the Father and Mother columns of the family and as one
    // link row for each partner. Both forms have to agree, hence two rows here.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Spouse to Family Links] WHERE [Family Ref] = ?"), {family}), 2);
    EXPECT_EQ(page->idField()->text(), QString::number(family));
    EXPECT_EQ(view->currentSpouseFamily(), family);

    // Two births added in the couple's events list, each naming a child.
    CMyListCtrl* list = page->eventsList();
    // If no type is called Birth, indexOf gives -1 and value(-1) gives an empty string instead of
    // reading outside the list, so the assertion below stops the test cleanly.
    const QString birth = page->typeNames().value(page->typeNames().indexOf(QStringLiteral("Birth")));
    ASSERT_FALSE(birth.isEmpty());
    QList<int> children;
    for (const QString& child : {QStringLiteral("Zelda /Quorn/"), QStringLiteral("Xavier /Quorn/")}) {
        // The last row is the blank one for new entries. Choosing a type turns it into an event
        // and adds a fresh blank row below: with 3 rows, row is 2 and the count becomes 4, which
        // is row + 2.
        const int row = list->GetItemCount() - 1;
        ASSERT_TRUE(list->IsNewRecordRow(row));
        ChooseInCell(list, row, CFamilyPage::kColType, birth);
        ASSERT_EQ(list->GetItemCount(), row + 2);
        messages().Script({IDYES, IDYES});
        TypeInCell(list, row, CFamilyPage::kColChild, child);
        // The slashes mark the surname in what is typed, and the list shows the name without them.
        // "Zelda /Quorn/" splits into "Zelda " and "Quorn", and trimming the first part gives
        // "Zelda Quorn".
        EXPECT_EQ(list->GetItemText(row, CFamilyPage::kColChild), child.section(QLatin1Char('/'), 0, 0).trimmed()
                + QLatin1Char(' ') + child.section(QLatin1Char('/'), 1, 1));
        children << PersonNamed(child);
    }
    ASSERT_GT(children[0], 0);
    ASSERT_GT(children[1], 0);
    for (const int child : children) {
        // The mask keeps the low byte of the flags only, so higher bits such as the preferred mark
        // (256) cannot upset the comparison with 0.
        const QVariantList link = Row(QStringLiteral("SELECT [Family Ref], [Flags] & 255, [Defining Event] FROM [Child to Family Links]"
                                                     " WHERE [Child Ref] = ?"), {child});
        ASSERT_EQ(link.size(), 3);
        EXPECT_EQ(link[0].toInt(), family);
        EXPECT_EQ(link[1].toInt(), 0); // a birth child of both
        // The event is reached through the child's link, which proves that the link points to this
        // child's own birth: the couple are its Primary and Spouse, and the child is its Other.
        EXPECT_EQ(Row(QStringLiteral("SELECT [Tag], [Primary], [Spouse], [Other] FROM [Events] WHERE [ID] = ?"), {link[2]}),
            (QVariantList{QStringLiteral("BIRT"), henry, lucy, child}));
    }
    // One new family only; the page and a save keep it.
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Families]")).toLongLong(), familiesBefore + 1);
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Child to Family Links] WHERE [Family Ref] = ?"), {family}), 2);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

// Dumps of the whole database are compared, so a stray write to any table would show, not just one
// to the family's row. The child count is then tried with refused values, a good one and an empty
// one.
TEST_F(IndividualPagesTest, FamilyFieldsSaveOnlyWhatChangedAndRefuseABadChildCount)
{
    const int william = PersonNamed(QStringLiteral("William /Hartwell/"));
    CIndividualsView* view = Open(william);
    ASSERT_NE(view, nullptr);
    CFamilyPage* page = view->familyPage();
    // Taken after the view is open, so that the comparison covers only what showing and leaving
    // the page does.
    const QStringList before = SortedDump(*db);
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    const int family = page->currentFamily();
    ASSERT_GT(family, 0);
    // Loading and leaving writes nothing.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->notesPage()));
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(SortedDump(*db), before);

    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    // The values cover each way to fail: 300 is far above the range, -1 below it, 255 the first
    // number past the upper end, and "two" no number at all. 255 matters most, because it is what
    // an empty field is stored as.
    for (const char* bad : {"300", "-1", "255", "two"}) {
        page->childrenField()->setText(QString::fromLatin1(bad));
        // QLineEdit emits textEdited only for a user's typing, not for setText, so the signal is
        // sent by hand to make the page see an edit.
        emit page->childrenField()->textEdited(page->childrenField()->text());
        // Without this, the message left by the previous bad value could be taken for the answer
        // to this one.
        messages().Clear();
        EXPECT_FALSE(page->SaveRecord()) << bad;
        // The page says why, naming what was typed.
        EXPECT_TRUE(messages().LastText().contains(QStringLiteral("\"%1\" is not a number from 0 to 254").arg(QLatin1String(bad))))
            << bad << ": " << messages().LastText().toStdString();
        // A refused save must leave the user on the page, where the value can be corrected.
        EXPECT_EQ(view->sheet()->GetActivePage(), page);
    }
    EXPECT_EQ(SortedDump(*db), before);
    page->childrenField()->setText(QStringLiteral("4"));
    emit page->childrenField()->textEdited(QStringLiteral("4"));
    ASSERT_TRUE(page->SaveRecord());
    EXPECT_EQ(Value(QStringLiteral("SELECT [Number of Children] FROM [Families] WHERE [ID] = ?"), {family}), 4);
    // Loading again replaces the typed text with what the database holds, so the next check tests
    // the reading as well as the writing.
    page->LoadRecord();
    EXPECT_EQ(page->childrenField()->text(), QStringLiteral("4"));
    page->childrenField()->clear();
    emit page->childrenField()->textEdited(QString());
    ASSERT_TRUE(page->SaveRecord());
    // An empty field is stored as 255 and not as 0, since 0 is a valid count meaning no children.
    // This is why the range for typed numbers ends at 254.
    EXPECT_EQ(Value(QStringLiteral("SELECT [Number of Children] FROM [Families] WHERE [ID] = ?"), {family}), 255);
}

// Replacing a father touches the family's row, the spouse links and the child's link, while the
// events of the old father and the other families of the new one have to stay. Both of the latter
// are read beforehand and compared after the change.
TEST_F(IndividualPagesTest, AWronglyEnteredFatherIsReplacedFromTheLineagePage)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    const int thomas = PersonNamed(QStringLiteral("Thomas /Hartwell/"));
    const int samuel = PersonNamed(QStringLiteral("Samuel /Pike/"));
    const int eliza = PersonNamed(QStringLiteral("Eliza /Brook/"));
    const int family = Value(QStringLiteral("SELECT [Family Ref] FROM [Child to Family Links] WHERE [Child Ref] = ?"), {henry});
    ASSERT_EQ(Row(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {family}),
        (QVariantList{thomas, eliza}));
    // Thomas's own events and Samuel's families before.
    const QList<QVariantList> thomasOwn = db->Query(
        QStringLiteral("SELECT [ID], [Tag], [Sort Date] FROM [Events] WHERE [Primary] = ? AND ([Spouse] IS NULL OR [Spouse] <> ?) ORDER BY [ID]"),
        {thomas, eliza});
    // With an empty list the later comparison would hold even if the change had moved or lost
    // events, so the sample must supply at least one.
    ASSERT_FALSE(thomasOwn.isEmpty());
    const QList<QVariantList> samuelFamilies = db->Query(
        QStringLiteral("SELECT [ID], [Father], [Mother] FROM [Families] WHERE [Father] = ? ORDER BY [ID]"), {samuel});

    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    CLineagePage* page = view->lineagePage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    EXPECT_EQ(page->currentFamily(), family);
    EXPECT_EQ(page->fatherField()->text(), QStringLiteral("Thomas Hartwell"));

    messages().Script({IDYES, IDYES});
    TypeAndEnter(page->fatherField(), QStringLiteral("Samuel Pike"));
    EXPECT_EQ(page->fatherField()->text(), QStringLiteral("Samuel Pike"));
    // Read again because the test allows both outcomes: the father changed within the same family,
    // or the child moved to another one. The checks below use this ID and hold for either.
    const int now = page->currentFamily();
    EXPECT_EQ(Row(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {now}),
        (QVariantList{samuel, eliza}));
    EXPECT_EQ(Value(QStringLiteral("SELECT [Family Ref] FROM [Child to Family Links] WHERE [Child Ref] = ?"), {henry}), now);
    // Thomas's own events are his still; his link to the couple's family went.
    EXPECT_EQ(db->Query(QStringLiteral("SELECT [ID], [Tag], [Sort Date] FROM [Events] WHERE [Primary] = ? AND ([Spouse] IS NULL OR [Spouse] <> ?) ORDER BY [ID]"),
                  {thomas, eliza}),
        thomasOwn);
    // The spouse links must follow the Father column: none left for the old father in this family,
    // and exactly one for the new.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Spouse to Family Links] WHERE [Spouse Ref] = ? AND [Family Ref] = ?"), {thomas, now}), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Spouse to Family Links] WHERE [Spouse Ref] = ? AND [Family Ref] = ?"), {samuel, now}), 1);
    // Samuel's own family stays as it was.
    for (const QVariantList& row : samuelFamilies) {
        EXPECT_EQ(Row(QStringLiteral("SELECT [ID], [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {row[0]}), row);
    }
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_TRUE(NoDanglingReferences(*db));
}

// Three things are driven in turn: showing the page writes nothing, a father typed on a new link
// row makes a second parent link, and ticking Preferred on one link takes the mark off the other
// when the page is saved.
TEST_F(IndividualPagesTest, LineageFlagsSaveOnlyWhenChangedAndOnePreferredLink)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    const int samuel = PersonNamed(QStringLiteral("Samuel /Pike/"));
    const int mary = PersonNamed(QStringLiteral("Mary /Carver/"));
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    CLineagePage* page = view->lineagePage();
    const QStringList before = SortedDump(*db);
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->notesPage()));
    EXPECT_EQ(SortedDump(*db), before);

    // A second parent link, entered on a new link row: a foster family.
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    // The new row has no record behind it yet, which is why the current link is 0. The link gets
    // its ID when a father is entered.
    page->AddItem();
    EXPECT_EQ(page->currentLink(), 0);
    messages().Script({IDYES, IDYES});
    TypeAndEnter(page->fatherField(), QStringLiteral("Samuel Pike"));
    ASSERT_EQ(page->links().size(), 2);
    const int second = page->currentLink();
    ASSERT_GT(second, 0);
    const int secondFamily = page->currentFamily();
    EXPECT_EQ(Value(QStringLiteral("SELECT [Father] FROM [Families] WHERE [ID] = ?"), {secondFamily}), samuel);
    // Entering Samuel alone must not bring Mary in as the mother, so the new link may not end up
    // in a family of those two.
    EXPECT_NE(Value(QStringLiteral("SELECT [Mother] FROM [Families] WHERE [ID] = ?"), {secondFamily}), mary);
    // The caption counts links from 1 while indexOf counts from 0: a link at index 1 is shown as
    // 2, followed by a colon.
    EXPECT_EQ(page->caption()->text(), ResString(43042) + QString::number(page->links().indexOf(second) + 1) + QLatin1Char(':'));
    // Preferred on the second clears it on the first.
    const int first = page->links().at(0) == second ? page->links().at(1) : page->links().at(0);
    ASSERT_TRUE(page->SaveRecord());
    // The starting state is set directly, after the page has saved its own edits: bit 256 goes on
    // for the first link and off for the second. The OR and the AND with ~256 leave all other bits
    // alone.
    db->Execute(QStringLiteral("UPDATE [Child to Family Links] SET [Flags] = [Flags] | 256 WHERE [ID] = ?"), {first});
    db->Execute(QStringLiteral("UPDATE [Child to Family Links] SET [Flags] = [Flags] & ~256 WHERE [ID] = ?"), {second});
    // The page still holds the flags it read before the two updates, and a save from those would
    // not test the change. After loading, the second link is selected explicitly, since the page
    // may show another one.
    page->LoadRecord();
    page->ShowParentLink(int(page->links().indexOf(second)));
    ASSERT_FALSE(page->preferredCheck()->isChecked());
    // click() toggles the box as a user's click does, so it was asserted to be unticked first;
    // otherwise this would take the mark away.
    page->preferredCheck()->click();
    ASSERT_TRUE(page->SaveRecord());
    EXPECT_EQ(Value(QStringLiteral("SELECT [Flags] & 256 FROM [Child to Family Links] WHERE [ID] = ?"), {second}), 256);
    EXPECT_EQ(Value(QStringLiteral("SELECT [Flags] & 256 FROM [Child to Family Links] WHERE [ID] = ?"), {first}), 0);
}

// Each change is saved as the user leaves the page; he comes back to make
// the next one (a saved page holds no data until it is shown again).
TEST_F(IndividualPagesTest, GroupingALinkWithoutAGroupNameStoresAAndUngroupingABlank)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    CLineagePage* page = view->lineagePage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    const int link = page->currentLink();
    ASSERT_GT(link, 0);
    // Reads the grouping bit and the label together. The masked value is either 0x8000 or 0,
    // whatever other flags the link has.
    const QString stored = QStringLiteral("SELECT [Flags] & 0x8000, [Group] FROM [Child to Family Links] WHERE [ID] = ?");
    // The complete flags, kept to show at the end that grouping and ungrouping return the link to
    // exactly this value.
    const int flagsBefore = Value(QStringLiteral("SELECT [Flags] FROM [Child to Family Links] WHERE [ID] = ?"), {link});
    // Leaving the page saves it and coming back loads it, so one call covers both directions. The
    // link is checked too, because a different link on show would make the following checks read
    // the wrong group.
    const auto leaveAndComeBack = [&] {
        EXPECT_TRUE(view->sheet()->SetActivePage(view->notesPage()));
        EXPECT_TRUE(view->sheet()->SetActivePage(page));
        EXPECT_EQ(page->currentLink(), link);
    };
    ASSERT_FALSE(page->groupedCheck()->isChecked());
    EXPECT_FALSE(page->groupBox()->isEnabled());

    // Ticking the box puts A in the group box at once, before any save, so a grouped link is not
    // stored without a label.
    page->groupedCheck()->click();
    EXPECT_TRUE(page->groupBox()->isEnabled());
    EXPECT_EQ(page->groupBox()->currentText(), QStringLiteral("A"));
    ASSERT_TRUE(page->SaveRecord());
    EXPECT_EQ(Row(stored, {link}), (QVariantList{0x8000, QStringLiteral("A")}));
    leaveAndComeBack();
    EXPECT_TRUE(page->groupedCheck()->isChecked());
    EXPECT_EQ(page->groupBox()->currentText(), QStringLiteral("A"));

    // A label the user types (the column holds two characters, and the box
    // takes no more) is kept as typed, without its leading blanks.
    page->groupBox()->setEditText(QStringLiteral(" F"));
    leaveAndComeBack();
    EXPECT_EQ(Row(stored, {link}), (QVariantList{0x8000, QStringLiteral("F")}));
    EXPECT_EQ(page->groupBox()->currentText(), QStringLiteral("F"));
    page->groupBox()->setEditText(QStringLiteral("F2"));
    leaveAndComeBack();
    EXPECT_EQ(Row(stored, {link}), (QVariantList{0x8000, QStringLiteral("F2")}));
    EXPECT_EQ(page->groupBox()->currentText(), QStringLiteral("F2"));

    // Unticking clears the label as well as the bit. The column then holds a single blank, not
    // NULL and not an empty string, and the comparison below depends on that.
    page->groupedCheck()->click();
    EXPECT_FALSE(page->groupBox()->isEnabled());
    leaveAndComeBack();
    EXPECT_EQ(Row(stored, {link}), (QVariantList{0, QStringLiteral(" ")}));
    EXPECT_FALSE(page->groupedCheck()->isChecked());
    // The other bits of the link are as they were.
    EXPECT_EQ(Value(QStringLiteral("SELECT [Flags] FROM [Child to Family Links] WHERE [ID] = ?"), {link}), flagsBefore);
}

// The picker is replaced by a function that returns the duplicate, and the merge must move that
// person's event and name to Henry, drop the second link to the same parents and delete the
// duplicate. A second run, declined at the question, must leave the database unchanged.
TEST_F(IndividualPagesTest, TwoDuplicatePeopleMergedFromTheViewCommand)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    const int family = Value(QStringLiteral("SELECT [Family Ref] FROM [Child to Family Links] WHERE [Child Ref] = ?"), {henry});
    // A duplicate of Henry entered by mistake: his name, an occupation, and
    // a link to the same parents.
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([Sex], [Name]) VALUES ('M', 'Harry Hartwell')"));
    // Has to be read before the next insert, which would replace the last row ID with that of a
    // name, an event or a link.
    const int duplicate = static_cast<int>(db->GetLastInsertRowId());
    db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name], [Surname], [Type], [Flags], [Principal])"
                               " VALUES (?, 'Harry /Hartwell/', 'Hartwell', 16, 2, 0)"), {duplicate});
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Text]) VALUES ('DEAT', ?, 'at sea')"), {duplicate});
    const int occupation = static_cast<int>(db->GetLastInsertRowId());
    db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (?, ?, 0)"),
        {duplicate, family});
    const int namesBefore = Value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Ind ID] = ?"), {henry});

    int offered = 0;
    // Stands in for the dialog: it notes the first excluded ID and returns the duplicate as the
    // chosen person. It refers to local variables of this test, so TearDown has to clear the
    // runner before another test can call it.
    CIndividualsView::SetIndividualPickerRunner([&](CIndividualPickDialog& picker) {
        offered = picker.m_ExcludedIDs[0];
        return duplicate;
    });
    // With no event selected the command merges people.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->notesPage()));
    EXPECT_TRUE(view->IsCommandEnabled(kCmdMergeRecord));
    messages().Script({IDOK, IDOK});
    ASSERT_TRUE(view->OnCommand(kCmdMergeRecord));
    EXPECT_EQ(offered, henry); // the shown person is not offered
    EXPECT_EQ(view->GetShownID(), henry);
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [ID] = ?"), {duplicate}), 0);
    // The event keeps its ID and only its Primary changes, so it was moved and not copied or
    // deleted.
    EXPECT_EQ(Value(QStringLiteral("SELECT [Primary] FROM [Events] WHERE [ID] = ?"), {occupation}), henry);
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Ind ID] = ?"), {henry}), namesBefore + 1);
    // Both people were linked to this family, so simply moving the duplicate's link would have
    // made Henry a child of it twice.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Child to Family Links] WHERE [Child Ref] = ? AND [Family Ref] = ?"), {henry, family}), 1);
    EXPECT_TRUE(NoDanglingReferences(*db));

    // Declining the question merges nothing.
    const QStringList before = SortedDump(*db);
    CIndividualsView::SetIndividualPickerRunner([&](CIndividualPickDialog&) { return PersonNamed(QStringLiteral("Clara /Hartwell/")); });
    messages().Script({IDCANCEL});
    // The picker does return a person this time, so it is the answer to the question, not an empty
    // choice, that stops the merge.
    EXPECT_FALSE(view->OnCommand(kCmdMergeRecord));
    EXPECT_EQ(SortedDump(*db), before);
}

// Names are added by typing into the blank last row, which stores them at once with a default type
// that can then be changed. Leaving the page stores the order, and the primary mark, bit 2 of the
// flags, has to stay on exactly one of the names checked here.
TEST_F(IndividualPagesTest, ANameAndAnIdentifierAddedOnTheNamesPage)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    // A second kind of name: a user id.
    db->Execute(QStringLiteral("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Language], [Label], [Name], [Flags])"
                               " VALUES (40, 'USERID', 1033, 'User id', 'User id', 0)"));
    // The type was inserted behind the document's back, so its lookup tables are read again before
    // the view opens; the page would otherwise not know type 40.
    doc.ReloadLookupTables();
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    CIdentifiersPage* page = view->identifiersPage();
    const QStringList before = SortedDump(*db);
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->notesPage()));
    EXPECT_EQ(SortedDump(*db), before); // loading wrote nothing
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    CMyListCtrl* list = page->list();
    ASSERT_EQ(list->GetItemCount(), 2); // his name and the new row
    // Row data holds the ID of the name in that row. It serves to find the name again in the list
    // and in the database, wherever the row stands.
    const int original = list->GetRowData(0);
    // The tab carries no mark while the person has just this one name. After the two additions
    // below it has one.
    EXPECT_EQ((page->tabMark() != 0), false);
    ASSERT_GE(page->typeIds().size(), 2);
    // The sample's birth-name type has a name and no label, as a type read
    // from a GEDCOM file has: the list shows its name.
    EXPECT_EQ(list->GetItemText(0, CIdentifiersPage::kColType), QStringLiteral("Birth name"));
    // By their sequence; the starting types of a new database follow.
    const QStringList choices = list->GetColumnChoices(CIdentifiersPage::kColType);
    EXPECT_EQ(choices.mid(0, 2), (QStringList{QStringLiteral("User id"), QStringLiteral("Birth name")}));
    EXPECT_TRUE(choices.contains(QStringLiteral("Nickname")));

    // A nickname typed into the new row, then an identifier of another type.
    TypeInCell(list, 1, CIdentifiersPage::kColName, QStringLiteral("Harry /Hartwell/"));
    const int nickname = list->GetRowData(1);
    ASSERT_GT(nickname, 0);
    ASSERT_EQ(list->GetItemCount(), 3);
    const QString idType = QStringLiteral("User id");
    const int idTypeId = 40;
    TypeInCell(list, 2, CIdentifiersPage::kColName, QStringLiteral("HH-1882"));
    const int identifier = list->GetRowData(2);
    ASSERT_GT(identifier, 0);
    // The new name must start with a different type, or choosing type 40 next would prove nothing.
    ASSERT_NE(Value(QStringLiteral("SELECT [Type] FROM [Individual Names] WHERE [ID] = ?"), {identifier}), idTypeId);
    ChooseInCell(list, 2, CIdentifiersPage::kColType, idType);
    // A name added beside an existing primary one does not take the mark, so bit 2 is clear here
    // and still set on the original name.
    EXPECT_EQ(Row(QStringLiteral("SELECT [Ind ID], [Flags] & 2, [Principal] FROM [Individual Names] WHERE [ID] = ?"), {nickname}),
        (QVariantList{henry, 0, 0}));
    EXPECT_EQ(Row(QStringLiteral("SELECT [Ind ID], [Type] FROM [Individual Names] WHERE [ID] = ?"), {identifier}),
        (QVariantList{henry, idTypeId}));
    const QString shown = list->GetItemText(2, CIdentifiersPage::kColName);
    EXPECT_TRUE(shown.contains(QStringLiteral("HH-1882"))) << shown.toStdString();
    EXPECT_EQ(Value(QStringLiteral("SELECT [Flags] & 2 FROM [Individual Names] WHERE [ID] = ?"), {original}), 2);
    EXPECT_TRUE((page->tabMark() != 0));
    // Leaving the page stores the list order.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->notesPage()));
    // The sequence is the row number counted from 0: the identifier stands in the third row and is
    // stored with 2.
    EXPECT_EQ(Row(QStringLiteral("SELECT [Sequence] FROM [Individual Names] WHERE [ID] = ?"), {identifier}), (QVariantList{2}));

    // The primary mark moves with column 2.
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    // The mark is written straight away, without a save or a page change, and has to be taken from
    // the old name in the same step.
    page->SetPrimary(list->FindItemByData(nickname));
    EXPECT_EQ(Value(QStringLiteral("SELECT [Flags] & 2 FROM [Individual Names] WHERE [ID] = ?"), {nickname}), 2);
    EXPECT_EQ(Value(QStringLiteral("SELECT [Flags] & 2 FROM [Individual Names] WHERE [ID] = ?"), {original}), 0);

    // Clearing a name asks; declining keeps it.
    messages().Script({IDNO});
    TypeInCell(list, list->FindItemByData(identifier), CIdentifiersPage::kColName, QString());
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [ID] = ?"), {identifier}), 1);
    // Declining must also bring the old text back into the cell, so that the list does not show an
    // empty name for a row that still exists.
    EXPECT_EQ(list->GetItemText(list->FindItemByData(identifier), CIdentifiersPage::kColName), shown);
}

// The counterpart to the nickname above, which did not become primary: with no other name to hold
// the mark, the first one typed has to receive it.
TEST_F(IndividualPagesTest, TheFirstNameOfAPersonWithoutNamesIsPrimary)
{
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([Sex], [Name]) VALUES ('F', 'Nameless')"));
    const int person = static_cast<int>(db->GetLastInsertRowId());
    CIndividualsView* view = Open(person);
    ASSERT_NE(view, nullptr);
    CIdentifiersPage* page = view->identifiersPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    // The Name column of the Individuals row does not count as a name record, so the list has
    // nothing but its blank row.
    ASSERT_EQ(page->list()->GetItemCount(), 1);
    TypeInCell(page->list(), 0, CIdentifiersPage::kColName, QStringLiteral("Lottie /Quill/"));
    const int name = page->list()->GetRowData(0);
    ASSERT_GT(name, 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT [Flags] & 2 FROM [Individual Names] WHERE [ID] = ?"), {name}), 2);
    // The expected type is taken from the document's lookups, so the check does not rest on a
    // particular type ID.
    EXPECT_EQ(Value(QStringLiteral("SELECT [Type] FROM [Individual Names] WHERE [ID] = ?"), {name}),
        doc.Lookups().GetNameTypeSlot(15));
}

// Setting a defining event always has to write the name's row, but the event's Name Var only if
// the event type has a name as its second participant. The death shows the first case, and the
// name-change type inserted here with Secondary 4 the second.
TEST_F(IndividualPagesTest, ADefiningEventTakesTheNameOnlyWhenItsTypeAsks)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    // A name-change type whose second participant is a name, and a plain one.
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Class], [Secondary]) VALUES ('NCHG', 1033, 'Name change', 0, 4)"));
    doc.ReloadLookupTables();
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary]) VALUES ('NCHG', ?)"), {henry});
    const int change = static_cast<int>(db->GetLastInsertRowId());
    const int death = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'DEAT' AND [Primary] = ?"), {henry});
    ASSERT_GT(death, 0);
    // Kept for comparison after the death becomes the defining event. A missing value reads as 0
    // both times.
    const int deathNameVar = Value(QStringLiteral("SELECT IFNULL([Name Var], 0) FROM [Events] WHERE [ID] = ?"), {death});
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    CIdentifiersPage* page = view->identifiersPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    const int name = page->currentName();
    ASSERT_GT(name, 0);

    page->SetDefiningEvent(death);
    EXPECT_EQ(Value(QStringLiteral("SELECT [Defining Event] FROM [Individual Names] WHERE [ID] = ?"), {name}), death);
    EXPECT_EQ(Value(QStringLiteral("SELECT IFNULL([Name Var], 0) FROM [Events] WHERE [ID] = ?"), {death}), deathNameVar);
    EXPECT_EQ(page->list()->GetItemText(page->list()->FindItemByData(name), CIdentifiersPage::kColDefining), QStringLiteral("1"));

    // Both rows or neither.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        page->SetDefiningEvent(change);
        return Value(QStringLiteral("SELECT [Defining Event] FROM [Individual Names] WHERE [ID] = ?"), {name}) == change;
    });
    EXPECT_EQ(Value(QStringLiteral("SELECT [Name Var] FROM [Events] WHERE [ID] = ?"), {change}), name);
}

// Notes are stored when the user leaves the page, so the first round trip without typing must
// write nothing, and the second must store each editor's text in a row of its own.
TEST_F(IndividualPagesTest, ANoteEditedAndPagesSwitchedLosesNothing)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    CIndNotesPage* page = view->notesPage();
    const QStringList before = SortedDump(*db);
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->eventsPage()));
    EXPECT_EQ(SortedDump(*db), before); // loading wrote nothing
    EXPECT_FALSE((page->tabMark() != 0));

    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    page->generalEditor()->setFocus();
    Input::keyClicks(page->generalEditor(), QStringLiteral("Served with the Leicestershire Regiment."));
    page->researchEditor()->setFocus();
    Input::keyClicks(page->researchEditor(), QStringLiteral("Check the war diaries."));
    // Confirms that the keys reached the editor, so that a mismatch further down points to the
    // saving and not to the typing.
    ASSERT_EQ(page->generalEditor()->toPlainText(), QStringLiteral("Served with the Leicestershire Regiment."));
    // Away: both notes are stored as typed.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->pedigreePage()));
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'I' AND [Ref] = ? AND [Note Type] = 'G'"), {henry}).toString(),
        QStringLiteral("Served with the Leicestershire Regiment."));
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'I' AND [Ref] = ? AND [Note Type] = 'R'"), {henry}).toString(),
        QStringLiteral("Check the war diaries."));
}

// Known fault, left open: coming back to the notes page after the notes were
// saved shows them empty, and the next save deletes them.
TEST_F(IndividualPagesTest, NotesShowAgainWhenThePageIsOpenedAgain)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    // The delete command empties the note whose editor has the focus, as
    // after a click: the window must be the active one for the focus to land.
    QApplication::setActiveWindow(view->window());
    // The window becomes active through events, so they are processed until it does. The limit of
    // 20 turns makes the test fail at the assertion below, instead of hanging, where the window
    // cannot be activated.
    for (int turn = 0; turn < 20 && !view->window()->isActiveWindow(); ++turn)
        QCoreApplication::processEvents();
    ASSERT_TRUE(view->window()->isActiveWindow());
    CIndNotesPage* page = view->notesPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    page->generalEditor()->setFocus();
    Input::keyClicks(page->generalEditor(), QStringLiteral("Served with the Leicestershire Regiment."));
    page->researchEditor()->setFocus();
    Input::keyClicks(page->researchEditor(), QStringLiteral("Check the war diaries."));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->pedigreePage()));
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    EXPECT_EQ(page->generalEditor()->toPlainText(), QStringLiteral("Served with the Leicestershire Regiment."));
    EXPECT_EQ(page->researchEditor()->toPlainText(), QStringLiteral("Check the war diaries."));
    EXPECT_TRUE((page->tabMark() != 0));

    // Emptying the research note with the delete command, then leaving.
    page->researchEditor()->setFocus();
    messages().Script({IDYES});
    page->DeleteItem();
    // The text of the question shows which note the command chose, so a focus that landed in the
    // other editor is noticed here.
    EXPECT_EQ(messages().LastText(), ResString(43002)) << "the research note's question";
    EXPECT_TRUE(page->researchEditor()->toPlainText().isEmpty());
    EXPECT_EQ(page->generalEditor()->toPlainText(), QStringLiteral("Served with the Leicestershire Regiment."));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->eventsPage()));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Ref Type] = 'I' AND [Ref] = ? AND [Note Type] = 'R'"), {henry}), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Ref Type] = 'I' AND [Ref] = ? AND [Note Type] = 'G'"), {henry}), 1);
}

// The slots are named by the path from the person shown, so the same ancestor moves to a nearer
// slot when someone further up becomes the centre. Showing the page must not write to the
// database.
TEST_F(IndividualPagesTest, ThePedigreeShowsThreeGenerationsAndMovesBack)
{
    const int peter = PersonNamed(QStringLiteral("Peter /Hartwell/"));
    CIndividualsView* view = Open(peter);
    ASSERT_NE(view, nullptr);
    CPedigreePage* page = view->pedigreePage();
    const QStringList before = SortedDump(*db);
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    EXPECT_EQ(SortedDump(*db), before);
    // Peter's father Arthur, grandfather William, great-grandfather Thomas.
    EXPECT_EQ(page->field(PedigreeSlot::Father)->text(), QStringLiteral("Arthur Hartwell"));
    EXPECT_EQ(page->field(PedigreeSlot::FathersFather)->text(), QStringLiteral("William Hartwell"));
    EXPECT_EQ(page->field(PedigreeSlot::FathersFathersFather)->text(), QStringLiteral("Thomas Hartwell"));
    // isVisibleTo asks whether the button would be seen if the page were, so the answer does not
    // depend on the window being on the screen.
    EXPECT_FALSE(page->nextFamilyButton()->isVisibleTo(page));
    EXPECT_GT(page->siblings()->GetItemCount(), 0);
    // Thomas has no parents recorded: no more-ancestors button beside him.
    EXPECT_FALSE(page->moreButton(PedigreeSlot::FathersFathersFather)->isVisibleTo(page));

    // A name opens that person, with his own pedigree.
    ASSERT_TRUE(page->GoToAncestor(PedigreeSlot::FathersFather, PedigreeSlot::FathersFather));
    EXPECT_EQ(view->GetShownID(), PersonNamed(QStringLiteral("William /Hartwell/")));
    // Thomas was three generations above Peter and is one above William, so he moves from the
    // FathersFathersFather slot to Father. This shows that the page was filled anew for the person
    // opened.
    EXPECT_EQ(page->field(PedigreeSlot::Father)->text(), QStringLiteral("Thomas Hartwell"));
}

} // namespace

namespace {

// An unknown partner is stored as -3 in place of a person's ID, both in the family and in the
// couple's events. Naming the partner has to replace it in both places and add the missing spouse
// link, while the family keeps its ID.
TEST_F(IndividualPagesTest, AnUnknownPartnerIsNamedAndAnEventOpenedFromTheFamilyPage)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    const int nora = PersonNamed(QStringLiteral("Nora /Quinn/"));
    db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother], [Flags]) VALUES (?, -3, 0)"), {henry});
    const int family = static_cast<int>(db->GetLastInsertRowId());
    // Only Henry gets a link row, since -3 stands for no recorded person. The partner's link is
    // therefore expected to appear once she is named.
    db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref], [Flags]) VALUES (?, ?, 0)"), {henry, family});
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse]) VALUES ('MARR', ?, -3)"), {henry});
    const int marriage = static_cast<int>(db->GetLastInsertRowId());
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    CFamilyPage* page = view->familyPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    ASSERT_EQ(page->currentFamily(), family);
    // Only an unknown partner can be named this way.
    EXPECT_EQ(page->NameUnknownPartner(QString()), 0);
    // Nora is already in the sample, so the call returns her existing ID.
    EXPECT_EQ(page->NameUnknownPartner(QStringLiteral("Nora /Quinn/")), nora);
    EXPECT_EQ(Row(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {family}), (QVariantList{henry, nora}));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Spouse to Family Links] WHERE [Spouse Ref] = ? AND [Family Ref] = ?"), {nora, family}), 1);
    // The unknown partner's marriage is now hers.
    EXPECT_EQ(Value(QStringLiteral("SELECT [Spouse] FROM [Events] WHERE [ID] = ?"), {marriage}), nora);
    EXPECT_EQ(page->currentFamily(), family);
    // The family now has a known partner, so the same call is refused with 0 even for a person who
    // exists; it cannot be used to replace someone.
    EXPECT_EQ(page->NameUnknownPartner(QStringLiteral("Clara /Hartwell/")), 0);
    EXPECT_TRUE(NoDanglingReferences(*db));

    // Opening the marriage in the couple's list shows it on the events page.
    const int row = page->eventsList()->FindItemByData(marriage);
    ASSERT_GE(row, 0);
    ASSERT_TRUE(page->OpenEvent(row, CFamilyPage::kColType));
    EXPECT_EQ(view->sheet()->GetActivePage(), view->eventsPage());
    EXPECT_EQ(view->eventsPage()->GetSelectedEventID(), marriage);
}

// The wording chosen for each parent is one bit of the link's flags: 0x800 for the father and
// 0x1000 for the mother, where a set bit means the second entry of the box. Swapping the two
// choices tests that each box sets or clears its own bit.
TEST_F(IndividualPagesTest, TheSecondWordingOfAParentIsStoredInTheLinkFlags)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    const int link = Value(QStringLiteral("SELECT [ID] FROM [Child to Family Links] WHERE [Child Ref] = ?"), {henry});
    // Written before the view opens, so that the page loads it. With only 0x1000 set, the father's
    // box starts at index 0 and the mother's at index 1.
    db->Execute(QStringLiteral("UPDATE [Child to Family Links] SET [Flags] = 0x1000 WHERE [ID] = ?"), {link});
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    CLineagePage* page = view->lineagePage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    EXPECT_EQ(page->fatherWording()->currentIndex(), 0);
    EXPECT_EQ(page->motherWording()->currentIndex(), 1);
    page->fatherWording()->setCurrentIndex(1);
    // QComboBox emits activated only for a user's choice and not for setCurrentIndex, so the
    // signal is sent by hand, as it is for the mother's box below.
    emit page->fatherWording()->activated(1);
    page->motherWording()->setCurrentIndex(0);
    emit page->motherWording()->activated(0);
    ASSERT_TRUE(page->SaveRecord());
    // The complete value is compared without a mask: 0x1000 has to be gone, 0x800 set, and no
    // other bit added by the save.
    EXPECT_EQ(Value(QStringLiteral("SELECT [Flags] FROM [Child to Family Links] WHERE [ID] = ?"), {link}), 0x800);
}

} // namespace
