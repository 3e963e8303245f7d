// The pedigree page as a user meets it on the sample family: its lists in
// the order of births, its ancestor fields as linked people (marked with
// Ctrl+M, opened with a double-click, never changed), and the lineage
// page's group label kept to what its column holds.
#include "database/TamrixDoc.h"
#include "model/RecordsetOwner.h"
#include "platform/db/DbDatabase.h"
#include "ui/MySheet.h"
#include "ui/RecordViewCommands.h"
#include "ui/controls/MyEdit.h"
#include "ui/list/MyListCtrl.h"
#include "views/individuals/IndNotesPage.h"
#include "views/individuals/IndividualsView.h"
#include "views/individuals/LineagePage.h"
#include "views/individuals/PedigreePage.h"
#include "IndividualPagesFixture.h"
#include "support/WriteFaults.h"
#include "ui/WidgetInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

class PedigreePageTest : public IndividualPagesTest
{
protected:
    // The list's rows as "name|family" texts.
    static QStringList Rows(CMyListCtrl* list)
    {
        QStringList rows;
        for (int row = 0; row < list->GetItemCount(); ++row)
            rows << list->GetItemText(row, CPedigreePage::kColPerson) + QLatin1Char('|')
                    + list->GetItemText(row, CPedigreePage::kColFamily).trimmed();
        return rows;
    }
    int AddPerson(const QString& name, qint64 fromDate, qint64 sequence)
    {
        db->Execute(QStringLiteral("INSERT INTO [Individuals] ([Sex], [Name], [Surname], [From Date], [Sequence])"
                                   " VALUES ('U', ?, 'Hartwell', ?, ?)"),
            {name + QStringLiteral(" /Hartwell/"), fromDate, sequence});
        const int id = static_cast<int>(db->GetLastInsertRowId());
        db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name], [Surname], [Type], [Flags], [Principal])"
                                   " VALUES (?, ?, 'Hartwell', 16, 2, 1)"),
            {id, name + QStringLiteral(" /Hartwell/")});
        return id;
    }
    bool Marked(int person) { return doc.SetRecordMark(person, 0, CRecordsetOwner::kMarkQuery) > 0; }
    void DoubleClick(QWidget* widget, const QPoint& at)
    {
        Input::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
        Input::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    }
};

// Peter's brothers and sisters, and Arthur's children, stand in the order
// of their births whatever order their links were made in; an undated child
// stands where his sequence puts him, equal dates go by sequence, and a
// person's further families stay on the rows under his name.
TEST_F(PedigreePageTest, TheListsStandInTheOrderOfBirthsWithEachPersonsFamiliesUnderHisName)
{
    const int arthur = PersonNamed(QStringLiteral("Arthur /Hartwell/"));
    const int peter = PersonNamed(QStringLiteral("Peter /Hartwell/"));
    // Peter's younger brother, not his great-grandfather of the same name.
    const int thomas = Value(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Name] = 'Thomas /Hartwell/' AND [From Date] > 190000000"));
    const int nora = PersonNamed(QStringLiteral("Nora /Quinn/"));
    const int family = Value(QStringLiteral("SELECT [Family Ref] FROM [Child to Family Links] WHERE [Child Ref] = ?"), {peter});
    ASSERT_GT(family, 0);
    // Young Thomas was in fact born first (1929); an undated Baby comes
    // between Peter (1931) and Jean (1934) by his sequence; Ruth shares
    // Jean's birth date and goes before her by her lower sequence. Baby
    // and Ruth are linked last.
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [From Date] = 192901012 WHERE [ID] = ?"), {thomas});
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [Sequence] = 5 WHERE [Name] = 'Jean /Hartwell/'"));
    const int baby = AddPerson(QStringLiteral("Baby"), 0, 193201012);
    const int ruth = AddPerson(QStringLiteral("Ruth"), 193403282, 2);
    for (const int child : {baby, ruth})
        db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (?, ?, 0)"),
            {child, family});
    // Peter's second wife: his rows are his two families.
    db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother], [Flags]) VALUES (?, ?, 0)"), {peter, nora});
    const int second = static_cast<int>(db->GetLastInsertRowId());
    db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref], [Flags]) VALUES (?, ?, 0), (?, ?, 0)"),
        {peter, second, nora, second});

    CIndividualsView* view = Open(peter);
    ASSERT_NE(view, nullptr);
    view->SetCurrentSpouseFamily(second);
    CPedigreePage* page = view->pedigreePage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    const QStringList expected{QStringLiteral("Thomas Hartwell|"), QStringLiteral("Peter Hartwell|(1) Susan Marsh"),
        QStringLiteral("|(2) Nora Quinn"), QStringLiteral("Baby Hartwell|"), QStringLiteral("Ruth Hartwell|"),
        QStringLiteral("Jean Hartwell|Colin Reed")};
    EXPECT_EQ(Rows(page->siblings()), expected);
    // Every row carries its own person; Peter's second row is his and
    // stays selected as the view's current family after the sort.
    const QList<int> people{thomas, peter, peter, baby, ruth, PersonNamed(QStringLiteral("Jean /Hartwell/"))};
    for (int row = 0; row < people.size(); ++row)
        EXPECT_EQ(page->siblings()->GetRowData(row), people[row]) << row;
    EXPECT_EQ(page->siblings()->GetSelectedRows(), QList<int>{2});
    EXPECT_EQ(page->siblings()->GetItemText(2, CPedigreePage::kColFamilyId).toInt(), second);
    EXPECT_EQ(view->currentSpouseFamily(), second);

    // Arthur's children: the same people in the same order.
    ASSERT_TRUE(view->GoToRecord(arthur, false));
    EXPECT_EQ(Rows(page->children()), expected);
}

// Without a current family of his own, the shown person's first row is
// selected after the sort and its family becomes the view's.
TEST_F(PedigreePageTest, TheShownPersonsFirstRowIsSelectedWhenHisFamilyIsNotTheCurrentOne)
{
    const int jean = PersonNamed(QStringLiteral("Jean /Hartwell/"));
    const int colinsFamily = Value(QStringLiteral("SELECT [Family Ref] FROM [Spouse to Family Links] WHERE [Spouse Ref] = ?"), {jean});
    // Jean's birth moved before her brothers': her row comes first.
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [From Date] = 192001012 WHERE [ID] = ?"), {jean});
    CIndividualsView* view = Open(jean);
    ASSERT_NE(view, nullptr);
    view->SetCurrentSpouseFamily(0);
    CPedigreePage* page = view->pedigreePage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    ASSERT_GT(page->siblings()->GetItemCount(), 2);
    EXPECT_EQ(page->siblings()->GetRowData(0), jean);
    EXPECT_EQ(page->siblings()->GetSelectedRows(), QList<int>{0});
    EXPECT_EQ(view->currentSpouseFamily(), colinsFamily);
    EXPECT_EQ(view->GetShownID(), jean);
}

// The ancestor fields hold their people as links: Ctrl+M marks and unmarks
// the person in the field (and only him), typing and Delete change nothing,
// and a double-click goes to that person in this view.
TEST_F(PedigreePageTest, AnAncestorFieldIsALinkedPersonMarkedWithCtrlMAndOpenedWithADoubleClick)
{
    const int peter = PersonNamed(QStringLiteral("Peter /Hartwell/"));
    const int arthur = PersonNamed(QStringLiteral("Arthur /Hartwell/"));
    const int william = PersonNamed(QStringLiteral("William /Hartwell/"));
    const int dorothy = PersonNamed(QStringLiteral("Dorothy /Lane/"));
    CIndividualsView* view = Open(peter);
    ASSERT_NE(view, nullptr);
    CPedigreePage* page = view->pedigreePage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    CMyEdit* father = page->field(PedigreeSlot::Father);
    CMyEdit* mother = page->field(PedigreeSlot::Mother);
    EXPECT_TRUE(father->IsLinked());
    EXPECT_EQ(father->GetTypeCode(), LinkFlags::kCodeIndividuals);
    EXPECT_EQ(father->GetLinkedRecord(), arthur);
    EXPECT_EQ(mother->GetLinkedRecord(), dorothy);
    EXPECT_EQ(page->field(PedigreeSlot::MothersFather)->GetLinkedRecord(), 0);
    EXPECT_TRUE(father->IsFieldReadOnly());
    EXPECT_TRUE(page->field(PedigreeSlot::MothersFather)->IsFieldReadOnly());
    ASSERT_FALSE(Marked(arthur));

    QApplication::setActiveWindow(view->window());
    father->setFocus();
    QApplication::processEvents();
    CommandState state;
    page->OnUpdateToggleMark(state);
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.text, QStringLiteral("&Mark individual\tCtrl+M"));
    Input::keyClick(father, Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(Marked(arthur)) << "Ctrl+M in the father field";
    EXPECT_TRUE(father->IsRecordMarked());
    EXPECT_FALSE(Marked(dorothy));
    EXPECT_FALSE(Marked(peter));
    EXPECT_FALSE(mother->IsRecordMarked());
    // The mark shows when the page is filled again.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->notesPage()));
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    EXPECT_TRUE(page->field(PedigreeSlot::Father)->IsRecordMarked());
    EXPECT_FALSE(page->field(PedigreeSlot::Mother)->IsRecordMarked());
    father->setFocus();
    QApplication::processEvents();
    Input::keyClick(father, Qt::Key_M, Qt::ControlModifier);
    EXPECT_FALSE(Marked(arthur));
    EXPECT_FALSE(father->IsRecordMarked());
    // An empty field has no one to mark.
    CMyEdit* empty = page->field(PedigreeSlot::MothersFather);
    empty->setFocus();
    QApplication::processEvents();
    Input::keyClick(empty, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(empty->text(), QString());

    // Typing and Delete leave the field and the database as they were.
    const QStringList before = SortedDump(*db);
    father->setFocus();
    QApplication::processEvents();
    Input::keyClicks(father, QStringLiteral("Zed"));
    Input::keyClick(father, Qt::Key_Delete);
    mother->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(father->text(), QStringLiteral("Arthur Hartwell"));
    EXPECT_EQ(father->GetLinkedRecord(), arthur);
    EXPECT_EQ(SortedDump(*db), before);
    EXPECT_EQ(view->GetShownID(), peter);

    // A double-click on the grandfather shows him, with no current family
    // carried over from Peter.
    view->SetCurrentSpouseFamily(Value(QStringLiteral("SELECT [Family Ref] FROM [Spouse to Family Links] WHERE [Spouse Ref] = ?"), {peter}));
    CMyEdit* grandfather = page->field(PedigreeSlot::FathersFather);
    DoubleClick(grandfather, grandfather->rect().center());
    EXPECT_EQ(view->GetShownID(), william);
    EXPECT_EQ(page->field(PedigreeSlot::Father)->text(), QStringLiteral("Thomas Hartwell"));
    EXPECT_EQ(page->siblings()->GetRowData(page->siblings()->GetSelectedRows().value(0, -1)), william);
    // Whatever family was current before, the person opened from a field
    // starts on his own first family: Arthur's second marriage, left
    // current by another page, is not carried over to him.
    const int nora = PersonNamed(QStringLiteral("Nora /Quinn/"));
    db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother], [Flags]) VALUES (?, ?, 0)"), {arthur, nora});
    const int secondMarriage = static_cast<int>(db->GetLastInsertRowId());
    db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref], [Flags]) VALUES (?, ?, 0), (?, ?, 0)"),
        {arthur, secondMarriage, nora, secondMarriage});
    const int firstMarriage = Value(QStringLiteral("SELECT [ID] FROM [Families] WHERE [Father] = ? AND [Mother] = ?"), {arthur, dorothy});
    ASSERT_TRUE(view->GoToRecord(peter, false));
    view->SetCurrentSpouseFamily(secondMarriage);
    CMyEdit* williamsSon = page->field(PedigreeSlot::Father);
    ASSERT_EQ(williamsSon->GetLinkedRecord(), arthur);
    DoubleClick(williamsSon, williamsSon->rect().center());
    EXPECT_EQ(view->GetShownID(), arthur);
    EXPECT_EQ(view->currentSpouseFamily(), firstMarriage);
    ASSERT_TRUE(view->GoToRecord(william, false));

    // A double-click on an empty field goes nowhere.
    CMyEdit* none = page->field(PedigreeSlot::MothersMothersMother);
    ASSERT_EQ(none->GetLinkedRecord(), 0);
    DoubleClick(none, none->rect().center());
    EXPECT_EQ(view->GetShownID(), william);
}

// A double-click on a row of the children list goes to that child, with
// the row's family as the view's current one; on the family column it goes
// to the partner.
TEST_F(PedigreePageTest, ADoubleClickInTheListsGoesToTheRowsPersonOrPartner)
{
    const int arthur = PersonNamed(QStringLiteral("Arthur /Hartwell/"));
    const int jean = PersonNamed(QStringLiteral("Jean /Hartwell/"));
    const int colin = PersonNamed(QStringLiteral("Colin /Reed/"));
    CIndividualsView* view = Open(arthur);
    ASSERT_NE(view, nullptr);
    CPedigreePage* page = view->pedigreePage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    QApplication::setActiveWindow(view->window());
    QApplication::processEvents();
    CMyListCtrl* children = page->children();
    const int row = children->FindItemByData(jean);
    ASSERT_GE(row, 0);
    const int family = children->GetItemText(row, CPedigreePage::kColFamilyId).toInt();
    ASSERT_GT(family, 0);
    const QModelIndex cell = children->model()->index(row, CPedigreePage::kColPerson);
    DoubleClick(children->viewport(), children->visualRect(cell).center());
    EXPECT_EQ(view->GetShownID(), jean);
    EXPECT_EQ(view->currentSpouseFamily(), family);

    ASSERT_TRUE(view->GoToRecord(arthur, false));
    const int again = children->FindItemByData(jean);
    ASSERT_GE(again, 0);
    const QModelIndex partner = children->model()->index(again, CPedigreePage::kColFamily);
    DoubleClick(children->viewport(), children->visualRect(partner).center());
    EXPECT_EQ(view->GetShownID(), colin);
}

// The group label box takes no more than its column holds: a longer label
// is cut as it is typed, and the page saves and can be left.
TEST_F(PedigreePageTest, AGroupLabelLongerThanItsColumnIsCutAsItIsTyped)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    CLineagePage* page = view->lineagePage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    const int link = page->currentLink();
    ASSERT_GT(link, 0);
    page->groupedCheck()->click();
    QLineEdit* edit = page->groupBox()->lineEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maxLength(), 2);
    QApplication::setActiveWindow(view->window());
    edit->setFocus();
    edit->selectAll();
    QApplication::processEvents();
    Input::keyClicks(edit, QStringLiteral("XYZ"));
    EXPECT_EQ(page->groupBox()->currentText(), QStringLiteral("XY"));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->notesPage()));
    EXPECT_EQ(view->sheet()->GetActivePage(), view->notesPage());
    EXPECT_EQ(Row(QStringLiteral("SELECT [Flags] & 0x8000, [Group] FROM [Child to Family Links] WHERE [ID] = ?"), {link}),
        (QVariantList{0x8000, QStringLiteral("XY")}));
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    EXPECT_EQ(page->groupBox()->currentText(), QStringLiteral("XY"));
}

} // namespace
