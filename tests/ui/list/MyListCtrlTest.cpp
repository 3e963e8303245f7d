// The report list with a page-like owner over a real database: researchers
// listed as typed rows with a trailing new-record row; the owner writes what
// the list reports (new record, changed values, deletion) and the test reads
// the database. Editors are driven with real keys where the user would type.
#include "model/FamilyDbFixture.h"

#include "foundation/StringLoader.h"
#include "platform/Profile.h"
#include "prefs/OptionsDoc.h"
#include "ui/controls/AutoCompleteCombo.h"
#include "ui/controls/AutoCompleteList.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyEdit.h"
#include "ui/list/MyListCtrl.h"
#include "ui/list/MyListModel.h"
#include "ui/controls/PopupList.h"

#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include "ui/WidgetInput.h"
#include "model/RecordTypes.h"
#include <QTextEdit>

namespace {

// These values are used as column numbers, so they must follow the order of the InsertTypedColumn
// calls in SetUp. A column added in one place only would shift all the later ones.
enum Column { kId, kName, kRole, kNote, kActive, kLead, kResult, kHidden };

// The page that owns the list: it turns notifications into writes.
class NamesOwner : public QObject
{
public:
    // Passing this as the context object ends the connection when the owner is destroyed. The slot
    // runs inside the list's own call, so the database is already written when the call that ended
    // an edit returns.
    NamesOwner(CMyListCtrl& list, DbDatabase* db)
        : m_list(list)
        , m_db(db)
    {
        QObject::connect(&list, &CMyListCtrl::notify, this, [this](const ListNotification& note) { OnNotify(note); });
    }

    // The note's value is the record id of its row, and 0 stands for the new-record row. That is
    // what chooses between INSERT and UPDATE for a name. Each note is recorded before it is acted
    // on, including those that lead to no write.
    void OnNotify(const ListNotification& note)
    {
        notes.append(note);
        if (note.code == kNotifyValueChanged && note.column == kName) {
            if (note.value == 0) {
                m_db->Execute(QStringLiteral("INSERT INTO [Researchers] ([Name]) VALUES (?)"), {note.text});
                const int id = static_cast<int>(m_db->GetLastInsertRowId());
                // Without this id the row would still count as new, and the next change of its
                // name would insert a second record instead of updating this one.
                m_list.SetRowData(note.row, id);
                m_list.SetItemText(note.row, kId, QString::number(id));
            } else {
                m_db->Execute(QStringLiteral("UPDATE [Researchers] SET [Name] = ? WHERE [ID] = ?"), {note.text, note.value});
            }
        } else if (note.code == kNotifyValueChanged && note.column == kRole && note.value > 0) {
            // The role has no column of its own in this table, so its text is kept in Languages. A
            // role set on a row with value 0 is not written, as there is no record yet to update.
            m_db->Execute(QStringLiteral("UPDATE [Researchers] SET [Languages] = ? WHERE [ID] = ?"), {note.text, note.value});
        } else if (note.code == kNotifyDelete && note.value > 0) {
            m_db->Execute(QStringLiteral("DELETE FROM [Researchers] WHERE [ID] = ?"), {note.value});
            // The list only reports the Delete key. It is the owner that removes the row, after
            // the record has gone from the database.
            m_list.DeleteRow(note.row);
        }
    }

    // Gives the codes in the order the notes arrived, so a test can compare a whole sequence, or
    // check with contains when other notes may come along.
    QList<int> Codes() const
    {
        QList<int> codes;
        for (const ListNotification& note : notes)
            codes << note.code;
        return codes;
    }

    QList<ListNotification> notes;

private:
    // Held by reference and not owned, so the list must outlive the owner.
    CMyListCtrl& m_list;
    DbDatabase* m_db;
};

// Sets up a list of eight columns, one for each kind of cell under test, over a table of three
// researchers. Carter, Adams and Baker get the ids 1, 2 and 3, so the record in row n has the id n
// + 1 and the new-record row is row 3. The tests count on these numbers throughout.
class MyListCtrlTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        // Must come first: the inserts below need the database that the base fixture opens.
        FamilyDbTest::SetUp();
        for (const char* name : {"Carter", "Adams", "Baker"})
            db->Execute(QStringLiteral("INSERT INTO [Researchers] ([Name]) VALUES (?)"), {QString::fromLatin1(name)});
        list = std::make_unique<CMyListCtrl>();
        list->resize(620, 300);
        list->InsertTypedColumn(CMyListCtrl::kCellText, 0, QStringLiteral("ID"), 40);
        list->InsertTypedColumn(CMyListCtrl::kCellEdit, LinkFlags::kStretch, QStringLiteral("Name"), 150);
        list->InsertTypedColumn(CMyListCtrl::kCellDropList, 0, QStringLiteral("Role"), 90, {}, Qt::AlignLeft,
                                {QStringLiteral("author"), QStringLiteral("editor"), QStringLiteral("reader")});
        list->InsertTypedColumn(CMyListCtrl::kCellRichText, 0, QStringLiteral("Note"), 120);
        list->InsertTypedColumn(CMyListCtrl::kCellCheck, 0, QStringLiteral("Active"), 40);
        list->InsertTypedColumn(CMyListCtrl::kCellRadio, 0, QStringLiteral("Lead"), 40);
        list->InsertTypedColumn(CMyListCtrl::kCellResult, 0, QStringLiteral("Result"), 40);
        list->InsertTypedColumn(CMyListCtrl::kCellHidden, 0, QStringLiteral("Key"), 30);
        list->SetColumnDefaultText(kName, QStringLiteral("<new researcher>"));
        list->SetListFlags(CMyListCtrl::kNewRecordRow | CMyListCtrl::kEditInPlace | CMyListCtrl::kFullRowSelect);
        Fill();
        // The owner is connected only after the first Fill, so a test starts with no notes from
        // the filling.
        owner = std::make_unique<NamesOwner>(*list, db);
    }

    // Rebuilds the rows from the database in id order and adds the new-record row last. Row data
    // is the record id, and the trailing row gets 0.
    void Fill()
    {
        list->DeleteAll();
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID], [Name] FROM [Researchers] ORDER BY [ID]"))) {
            // Position -1 appends, and the returned row number is then used for the other cells.
            const int at = list->InsertItem(-1, row[0].toString(), row[0].toInt());
            list->SetItemText(at, kName, row[1].toString());
            for (int column : {kActive, kLead, kResult})
                list->SetItemText(at, column, QStringLiteral("0"));
        }
        list->AddNewRow(0, false);
    }

    // Covers every row, so the new-record row contributes its default text as the last entry.
    // Tests that care only about the records cut it off with mid(0, 3).
    QStringList Names(int column = kName) const
    {
        QStringList names;
        for (int row = 0; row < list->GetItemCount(); ++row)
            names << list->GetItemText(row, column);
        return names;
    }

    // A click on another row selects it; the next one opens the editor.
    void Edit(int row, int column)
    {
        // The ID column is plain text and opens no editor, so this step only makes the row
        // current. That way the second call opens the editor whichever row was current before.
        list->SetCurrentCell(row, kId);
        list->SetCurrentCell(row, column);
    }

    // Needed wherever a test types or asks isVisible(), since a child editor counts as visible
    // only while the list itself is shown. The ASSERT leaves this helper only; the calling test
    // would go on.
    void Show()
    {
        list->show();
        ASSERT_TRUE(Input::qWaitForWindowExposed(list.get()));
        list->activateWindow();
        list->setFocus();
    }

    std::unique_ptr<CMyListCtrl> list;
    // Declared after the list so that it is destroyed first, while the list it refers to and is
    // connected to still exists.
    std::unique_ptr<NamesOwner> owner;
};

TEST_F(MyListCtrlTest, ShowsTypedRowsAndATrailingNewRecordRow)
{
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(Names(), (QStringList{"Carter", "Adams", "Baker", "<new researcher>"}));
    EXPECT_EQ(list->GetRowData(1), 2);
    EXPECT_EQ(list->GetRowData(3), 0);
    EXPECT_TRUE(list->IsUntouchedNewRowCell(3, kName));
    EXPECT_FALSE(list->IsUntouchedNewRowCell(2, kName));
    EXPECT_EQ(list->columnWidth(kHidden), 0) << "a hidden column is 0 wide";
    EXPECT_EQ(list->GetColumnFlags(kActive) & LinkFlags::kImageColumn, LinkFlags::kImageColumn);
    // Row 9 does not exist. Row data answers 0 for it, the same as for the new-record row, so
    // IsRowDisabled is what tells the two apart.
    EXPECT_EQ(list->GetRowData(9), 0);
    EXPECT_TRUE(list->IsRowDisabled(9));
    // Shown through the model: text, default text in the auto-text style.
    const QModelIndex newName = list->model()->index(3, kName);
    EXPECT_EQ(newName.data().toString(), QStringLiteral("<new researcher>"));
    EXPECT_TRUE(newName.data(Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(list->model()->index(0, kName).data(Qt::FontRole).value<QFont>().italic());
}

TEST_F(MyListCtrlTest, TypingIntoTheNewRecordRowCommitsANewRecord)
{
    Show();
    // One call is enough here. The new-record row opens its editor at once, whereas a row with a
    // record must first be selected.
    list->SetCurrentCell(3, kName);
    CMyEdit* editor = list->GetTextEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->text().isEmpty()) << "an untouched new-row cell starts empty";
    Input::keyClicks(editor, QStringLiteral("Dunn"));
    Input::keyClick(editor, Qt::Key_Tab);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Researchers] WHERE [Name] = 'Dunn'")).toInt(), 1);
    ASSERT_EQ(list->GetItemCount(), 5);
    // Three researchers exist, so the insert yields id 4. The owner stored it in the row while the
    // list was still reporting the change.
    EXPECT_EQ(list->GetRowData(3), 4);
    EXPECT_EQ(list->GetItemText(3, kId), QStringLiteral("4"));
    EXPECT_EQ(list->GetItemText(4, kName), QStringLiteral("<new researcher>")) << "a fresh new-record row";
    ASSERT_FALSE(owner->notes.isEmpty());
    // One more note may follow the change, so the change is looked for in last place and then in
    // the place before it. The reference points into the owner's list and holds only as long as no
    // further note is added.
    const ListNotification& changed = owner->notes.last().code == kNotifyValueChanged
        ? owner->notes.last() : owner->notes[owner->notes.size() - 2];
    // The note names the row that was typed into, not the fresh row added below it.
    EXPECT_EQ(changed.row, 3);
    EXPECT_EQ(changed.text, QStringLiteral("Dunn"));
    // Tab moved on to the next editable column.
    EXPECT_EQ(list->GetCurrentColumn(), kRole);
}

TEST_F(MyListCtrlTest, LeavingTheNewRowEmptyOrUnchangedReportsNothing)
{
    Show();
    list->SetCurrentCell(3, kName);
    // Tab with nothing typed ends the edit, but the default text comes back, no row is added and
    // the owner hears of no change.
    Input::keyClick(list->GetTextEditor(), Qt::Key_Tab);
    EXPECT_EQ(list->GetItemText(3, kName), QStringLiteral("<new researcher>"));
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_FALSE(owner->Codes().contains(kNotifyValueChanged));

    owner->notes.clear();
    Edit(1, kName);
    // End only moves the caret. The editor has then handled a key although its text is still the
    // old one, so the list has to compare texts rather than rely on keys.
    Input::keyClick(list->GetTextEditor(), Qt::Key_End);
    Input::keyClick(list->GetTextEditor(), Qt::Key_Return);
    EXPECT_FALSE(owner->Codes().contains(kNotifyValueChanged)) << "the same text is no change";

    // A flagged cell reports even the same text.
    list->SetCellFlagged(2, kName, true);
    // The flag above was set for 2, which is the record id of Adams in row 1 and not a row number.
    // This is why row 1 is the one edited here.
    Edit(1, kName);
    Input::keyClick(list->GetTextEditor(), Qt::Key_End);
    Input::keyClick(list->GetTextEditor(), Qt::Key_Return);
    EXPECT_TRUE(owner->Codes().contains(kNotifyValueChanged));
}

TEST_F(MyListCtrlTest, EditingAnExistingNameWritesIt)
{
    Show();
    list->SetCurrentCell(0, kName);
    // The editor may not exist before the first edit, so the pointer is tested before its
    // visibility.
    EXPECT_FALSE(list->GetTextEditor() && list->GetTextEditor()->isVisible()) << "the first click selects the row";
    list->SetCurrentCell(0, kName);
    CMyEdit* editor = list->GetTextEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Carter"));
    editor->selectAll();
    Input::keyClicks(editor, QStringLiteral("Cartwright"));
    Input::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Researchers] WHERE [ID] = 1")).toString(), QStringLiteral("Cartwright"));
    EXPECT_EQ(list->GetItemText(0, kName), QStringLiteral("Cartwright"));
    EXPECT_EQ(list->GetItemCount(), 4) << "no new row for an existing one";
    EXPECT_EQ(list->GetCurrentRow(), 1) << "Enter moves to the next row";
}

// A value put into the editor by a picker ends the edit with no key: the
// cell shows what the owner wrote in answer, or else what it showed before.
TEST_F(MyListCtrlTest, AnEditEndedWithoutAKeyShowsWhatTheOwnerWroteOrElseTheOldText)
{
    Show();
    // For the first row the owner writes what it stored into the cell.
    QObject::connect(list.get(), &CMyListCtrl::notify, list.get(), [this](const ListNotification& note) {
        // Slots run in the order they were connected, so this one comes after the owner's. The
        // database therefore gets the text as typed, while the cell is left in capitals.
        if (note.code == kNotifyValueChanged && note.column == kName && note.row == 0)
            list->SetItemText(note.row, kName, note.text.toUpper());
    });
    struct Case {
        int row;
        const char* typed;
        const char* shown;
    } cases[] = {{0, "Cartwright", "CARTWRIGHT"}, {1, "Adamson", "Adams"}};
    for (const Case& c : cases) {
        Edit(c.row, kName);
        CMyEdit* editor = list->GetTextEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->isVisible()) << c.row;
        editor->setText(QString::fromLatin1(c.typed));
        // Clearing the last key makes the edit look like one that no key ended. With Tab or Enter,
        // the typed text itself would stay in the cell, as the other tests show.
        editor->SetLastKey(0);
        ASSERT_TRUE(list->EndEdit(false)) << c.row;
        EXPECT_EQ(list->GetItemText(c.row, kName), QString::fromLatin1(c.shown)) << c.row;
        // The ids are one above the row numbers, so row 0 is checked as record 1 and row 1 as
        // record 2.
        EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Researchers] WHERE [ID] = ?"), {c.row + 1}).toString(),
            QString::fromLatin1(c.typed)) << "the owner was told";
    }
    EXPECT_EQ(Names(), (QStringList{"CARTWRIGHT", "Adams", "Baker", "<new researcher>"}));
}

TEST_F(MyListCtrlTest, TypingALetterOnATextCellOpensItsEditorWithThatLetter)
{
    Show();
    list->SetCurrentCell(2, kId);
    // The key goes to the list, not to an editor. The current cell is the ID, which cannot be
    // edited, so the list moves on to the name column, and the letter replaces "Baker" in the
    // editor instead of being added to it.
    Input::keyClick(list.get(), Qt::Key_Z);
    ASSERT_TRUE(list->GetTextEditor() && list->GetTextEditor()->isVisible());
    EXPECT_EQ(list->GetCurrentColumn(), kName);
    EXPECT_EQ(list->GetTextEditor()->text(), QStringLiteral("z"));
    Input::keyClick(list->GetTextEditor(), Qt::Key_Escape);
    EXPECT_EQ(list->GetItemText(2, kName), QStringLiteral("Baker")) << "Esc keeps the cell";
}

TEST_F(MyListCtrlTest, TheDropListEditorCommitsAChoiceAndEscKeepsTheCell)
{
    Show();
    Edit(1, kRole);
    CAutoCompleteCombo* combo = list->GetComboEditor();
    ASSERT_NE(combo, nullptr);
    combo->hidePopup();
    // Choosing an entry in the combo is not yet a commit; the Tab that follows writes it. Index 1
    // is "editor", and that index is also what GetLastChosenValue returns afterwards.
    combo->setCurrentIndex(1);
    Input::keyClick(combo, Qt::Key_Tab);
    EXPECT_EQ(list->GetItemText(1, kRole), QStringLiteral("editor"));
    EXPECT_EQ(list->GetLastChosenValue(kRole), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT [Languages] FROM [Researchers] WHERE [ID] = 2")).toString(), QStringLiteral("editor"));

    Edit(2, kRole);
    combo = list->GetComboEditor();
    combo->hidePopup();
    // The third entry is chosen but then given up with Esc, so the role cell of row 2 must stay
    // empty.
    combo->setCurrentIndex(2);
    Input::keyClick(combo, Qt::Key_Escape);
    EXPECT_TRUE(list->GetItemText(2, kRole).isEmpty());
    EXPECT_FALSE(list->IsEditing()) << "the list is ready for the next edit";
}

TEST_F(MyListCtrlTest, TypeAheadSelectsByPrefixUntilItsPauseEnds)
{
    CAutoCompleteCombo combo(true);
    combo.Fill(0, 0, {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Bravo")}, -1);
    // The letters add up to one prefix: "b" alone would stop at Beta, and "br" goes on to Bravo at
    // index 2.
    Input::keyClicks(&combo, QStringLiteral("br"));
    EXPECT_EQ(combo.currentIndex(), 2);
    // Ends the pause at once instead of waiting for it. Otherwise the next "a" would extend the
    // prefix to "bra" and the choice would stay on Bravo.
    CAutoCompleteCombo::expireTypeAhead();
    Input::keyClicks(&combo, QStringLiteral("a"));
    EXPECT_EQ(combo.currentIndex(), 0);
    // The last argument asks for the whole text; case is ignored either way.
    EXPECT_EQ(combo.FindString(0, QStringLiteral("BETA"), true), 1);
    EXPECT_EQ(combo.FindString(2, QStringLiteral("b"), false), 1) << "wraps round from after the start";
    // An empty text matches nothing, although it is formally a prefix of every entry.
    EXPECT_EQ(combo.FindString(-1, QString(), false), -1);
    // The searches run in the drop-down list itself.
    ASSERT_NE(combo.ListPart(), nullptr);
    EXPECT_EQ(static_cast<QAbstractItemView*>(combo.ListPart()), combo.view());
    combo.addItem(QStringLiteral("Br"));
    // Bravo at 2 also begins with "BR" and comes first, but the new entry "Br" at 3 equals the
    // text and is preferred. "BRA" has no such equal, so the prefix match at 2 is returned, or -1
    // when the whole text is required.
    EXPECT_EQ(combo.ListPart()->FindString(-1, QStringLiteral("BR"), false), 3) << "a whole-text match wins";
    EXPECT_EQ(combo.ListPart()->FindString(-1, QStringLiteral("BRA"), false), 2);
    EXPECT_EQ(combo.ListPart()->FindString(-1, QStringLiteral("BRA"), true), -1);
}

TEST_F(MyListCtrlTest, TheRichTextEditorCommitsStoredText)
{
    Show();
    Edit(0, kNote);
    QTextEdit* editor = list->GetRichEditor();
    ASSERT_NE(editor, nullptr);
    Input::keyClicks(editor, QStringLiteral("Met at the archive"));
    Input::keyClick(editor, Qt::Key_Tab);
    const QString stored = list->GetItemText(0, kNote);
    // Only the typed words are looked for, because the stored form may carry formatting around
    // them.
    EXPECT_TRUE(stored.contains(QStringLiteral("Met at the archive"))) << qPrintable(stored);
    EXPECT_TRUE(owner->Codes().contains(kNotifyValueChanged));
    EXPECT_EQ(list->GetCurrentColumn(), kActive);
}

TEST_F(MyListCtrlTest, ImageCellsStepToggleAndChooseExclusively)
{
    // Check box toggles; radio is exclusive down the column.
    list->SetCurrentCell(0, kActive, true, true);
    EXPECT_EQ(list->GetItemText(0, kActive), QStringLiteral("1"));
    // The same call a second time takes the check box back from 1 to 0.
    list->SetCurrentCell(0, kActive, true, true);
    EXPECT_EQ(list->GetItemText(0, kActive), QStringLiteral("0"));
    list->SetCurrentCell(1, kLead, true, true);
    list->SetCurrentCell(2, kLead, true, true);
    // Choosing row 2 has cleared row 1. The new-record row is left out of the comparison.
    EXPECT_EQ(Names(kLead).mid(0, 3), (QStringList{"0", "0", "1"}));
    owner->notes.clear();
    list->SetCurrentCell(2, kLead, true, true);
    EXPECT_TRUE(owner->notes.isEmpty()) << "choosing the chosen one changes nothing";

    // Six states wrap both ways; letters set states.
    struct Step { const char* from; bool forward; const char* to; };
    // The states run from 0 to 5, so 5 steps forward to 0 and 0 steps back to 5. A cell that is
    // empty or holds no number counts as state 0: "" goes forward to 1 and "x" goes back to 5.
    for (const Step& step : {Step{"5", true, "0"}, Step{"0", false, "5"}, Step{"2", true, "3"}, Step{"", true, "1"},
                             Step{"x", false, "5"}}) {
        list->SetItemText(0, kResult, QString::fromLatin1(step.from));
        EXPECT_TRUE(list->StepImageCell(0, kResult, step.forward));
        EXPECT_EQ(list->GetItemText(0, kResult), QString::fromLatin1(step.to)) << step.from;
    }
    // Takes away just the one flag and keeps the rest. The same call that toggled the box above
    // must now leave it alone.
    list->SetListFlags(list->GetListFlags() & ~CMyListCtrl::kEditInPlace);
    list->SetItemText(1, kActive, QStringLiteral("0"));
    list->SetCurrentCell(1, kActive, true, true);
    EXPECT_EQ(list->GetItemText(1, kActive), QStringLiteral("0")) << "without in-place editing nothing changes";
    // This test used image cells only, and they never bring the text editor into being.
    EXPECT_EQ(list->GetTextEditor(), nullptr);
}

TEST_F(MyListCtrlTest, LetterKeysSetMultiStateCells)
{
    // A list of its own with no owner: letters are set through a direct call, so it need not be
    // shown.
    CMyListCtrl states;
    states.InsertTypedColumn(CMyListCtrl::kCellContactKind, 0, QStringLiteral("Kind"), 40);
    states.InsertTypedColumn(CMyListCtrl::kCellGauge, 0, QStringLiteral("Level"), 40);
    states.InsertTypedColumn(CMyListCtrl::kCellDirection, 0, QStringLiteral("Way"), 40);
    states.SetListFlags(CMyListCtrl::kEditInPlace);
    states.InsertItem(-1, QStringLiteral("0"), 1);
    states.InsertItem(-1, QStringLiteral("0"), 2);
    struct Case { int column; char letter; const char* state; };
    // What a letter means depends on the kind of column, and capitals work as well as small
    // letters: "v" gives 5 and "E" gives 1 in the first column, "w" gives 5 in the second. A
    // letter the column does not know is refused with false.
    for (const Case& test : {Case{0, 'v', "5"}, Case{0, 'E', "1"}, Case{1, 'w', "5"}, Case{1, 'h', "2"},
                             Case{2, 'f', "1"}, Case{2, 't', "0"}}) {
        EXPECT_TRUE(states.SetImageCellByLetter(0, test.column, QLatin1Char(test.letter)));
        EXPECT_EQ(states.GetItemText(0, test.column), QString::fromLatin1(test.state)) << test.letter;
    }
    EXPECT_FALSE(states.SetImageCellByLetter(0, 0, QLatin1Char('q')));
}

TEST_F(MyListCtrlTest, TheStatePopupWritesTheChosenState)
{
    Show();
    // The same arguments toggle a check box, but on this column with six states they open a popup
    // to choose from.
    list->SetCurrentCell(1, kResult, true, true);
    CPopupList* popup = list->GetStatePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->count(), 6);
    EXPECT_EQ(popup->item(0)->text(), ResString(1798) + QLatin1Char(':'));
    // The place of an entry in the popup is the state it stands for, so entry 4 with Return writes
    // "4" into the cell.
    popup->item(4)->setSelected(true);
    Input::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(list->GetItemText(1, kResult), QStringLiteral("4"));
    EXPECT_TRUE(owner->Codes().contains(kNotifyValueChanged));
}

TEST_F(MyListCtrlTest, DeleteKeyAsksTheOwnerAndTheNewRowStays)
{
    Show();
    list->SetCurrentCell(1, kId);
    Input::keyClick(list.get(), Qt::Key_Delete);
    // The Delete key is remembered as 46, its Windows virtual key code.
    EXPECT_EQ(list->GetEndKey(), 46);
    EXPECT_EQ(count(QStringLiteral("Researchers")), 2);
    EXPECT_FALSE(value(QStringLiteral("SELECT count(*) FROM [Researchers] WHERE [ID] = 2")).toBool());
    EXPECT_EQ(Names(), (QStringList{"Carter", "Baker", "<new researcher>"}));
    EXPECT_EQ(list->GetCurrentRow(), 1) << "the row now at that place";
    // Row 2 is now the new-record row, since Adams has gone. DeleteRow returns the number of rows
    // it removed, so 0 is the refusal.
    EXPECT_EQ(list->DeleteRow(2), 0) << "the new-record row is never deleted";
    EXPECT_EQ(list->DeleteRow(1), 1);
    // Row 1 was current and has been deleted. The row now at that place is the new-record row, so
    // the current row steps back to 0 instead.
    EXPECT_EQ(list->GetCurrentRow(), 0) << "the last row before the new-record row";
}

TEST_F(MyListCtrlTest, SetRowRecordKeepsEachRecordOnce)
{
    // Baker (3) chosen again into the new row: Baker's row is selected and the
    // new row emptied.
    list->SetItemText(3, kName, QStringLiteral("Bak"));
    // The return value says whether the record was put into the given row. It is 0 here because
    // record 3 is already listed in row 2.
    EXPECT_EQ(list->SetRowRecord(3, 3, QStringLiteral("Baker")), 0);
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetItemText(3, kName), QStringLiteral("<new researcher>"));
    EXPECT_TRUE(list->IsRowSelected(2));
    // Into a middle row: that row goes.
    EXPECT_EQ(list->SetRowRecord(0, 2, QStringLiteral("Adams")), 0);
    // Adams (2) was already in row 1, so putting the record into row 0 removes Carter's row
    // instead of listing Adams twice. The new-record row moves up to row 2.
    EXPECT_EQ(Names(), (QStringList{"Adams", "Baker", "<new researcher>"}));
    // Record 9 is not in the list yet, so the new-record row takes it.
    EXPECT_EQ(list->SetRowRecord(2, 9, QStringLiteral("9")), 1);
    EXPECT_EQ(list->GetRowData(2), 9);
}

TEST_F(MyListCtrlTest, ReadOnlyRulesFollowLinkAndListFlags)
{
    list->SetColumnInfo(kName, LinkFlags::kReadOnlyPositive);
    // The flag locks cells whose row has a value above 0: row 0 holds record 1.
    EXPECT_TRUE(list->IsCellReadOnly(kName, 0));
    EXPECT_FALSE(list->IsCellReadOnly(kName, 3)) << "value 0 is the new row";
    // The last argument is the value chosen for the column. With 5 chosen, even the new-record row
    // is read-only, which the previous flag left open; the -1 passed further down takes the choice
    // away again.
    list->SetColumnInfo(kName, LinkFlags::kReadOnlyOnceChosen, nullptr, 5);
    EXPECT_TRUE(list->IsCellReadOnly(kName, 3));
    list->SetColumnInfo(kName, 0, nullptr, -1);
    // The 1 is a record id, so this marks Carter in row 0. The mark by itself locks nothing; it
    // takes effect only once the list has kDefaultsReadOnly.
    list->SetValueMarked(1, true);
    EXPECT_FALSE(list->IsCellReadOnly(kName, 0));
    list->SetListFlags(list->GetListFlags() | CMyListCtrl::kDefaultsReadOnly);
    EXPECT_TRUE(list->IsCellReadOnly(kName, 0));
    // Replaces all the flags, so kDefaultsReadOnly is gone and only the editing lock is left to
    // decide.
    list->SetListFlags(CMyListCtrl::kEditInPlace | CMyListCtrl::kEditingLock);
    EXPECT_FALSE(list->IsCellReadOnly(kName, 1));
    // The lock is looked up in the options on each query, so a change there works at once without
    // touching the list. The setting is put back at the end because the options are reached
    // through a global accessor.
    GetOptionsDoc().Editing = 1;
    EXPECT_TRUE(list->IsCellReadOnly(kName, 1));
    GetOptionsDoc().Editing = 0;
}

TEST_F(MyListCtrlTest, MarksFollowTheDocument)
{
    list->SetRowRecordKind(60);
    // Ctrl+M acts on the current row. Row 1 is Adams, so it is record 2 that the document must
    // then report as marked.
    list->SetCurrentCell(1, kId);
    Input::keyClick(list.get(), Qt::Key_M, Qt::ControlModifier);
    // The query leaves the mark as it is and returns a positive number for a marked record.
    EXPECT_GT(doc->SetRecordMark(2, kTypeResearcher, CRecordsetOwner::kMarkQuery), 0);
    EXPECT_TRUE(list->IsRowRecordMarked(1));
    EXPECT_FALSE(list->IsRowRecordMarked(0));
    // Marked records are drawn in the mark style (slanted by default).
    EXPECT_TRUE(list->model()->index(1, kName).data(Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(list->model()->index(0, kName).data(Qt::FontRole).value<QFont>().italic());
    list->ToggleMark();
    EXPECT_FALSE(list->IsRowRecordMarked(1));
    // A list without a record kind leaves marking to its owner.
    list->SetRowRecordKind(-1);
    owner->notes.clear();
    list->ToggleMark();
    // Without a record kind the list sends a single note and leaves the marking itself to the
    // owner.
    EXPECT_EQ(owner->Codes(), QList<int>{kNotifyMark});
}

// The owner compares its records by what it knows of them: key 1 the
// name, key 2 its last two letters.
int CompareNames(const QHash<int, QString>& names, int left, int right, int parameter)
{
    // The size of the parameter picks the text and its sign the direction. With -2, Carter and
    // Adams compare by "er" and "ms", and the result is turned round, so Adams comes first.
    auto text = [&](int id) { return qAbs(parameter) == 1 ? names.value(id) : names.value(id).right(2); };
    const int order = QString::compare(text(left), text(right));
    return parameter < 0 ? -order : order;
}

TEST_F(MyListCtrlTest, HeaderClicksCycleThroughFourOrders)
{
    list->DeleteRow(3); // refused: the new row stays
    // Drops kNewRecordRow, so DeleteAll leaves nothing behind and the orders below hold only the
    // four records.
    list->SetListFlags(CMyListCtrl::kFullRowSelect);
    list->DeleteAll();
    for (const auto& [id, name] : std::initializer_list<std::pair<int, const char*>>{
             {1, "Carter"}, {2, "Adams"}, {3, "Bakerz"}, {4, "Dunnaa"}}) {
        const int row = list->InsertItem(-1, QString::number(id), id);
        list->SetItemText(row, kName, QString::fromLatin1(name));
    }
    const QHash<int, QString> names{{1, QStringLiteral("Carter")}, {2, QStringLiteral("Adams")},
                                    {3, QStringLiteral("Bakerz")}, {4, QStringLiteral("Dunnaa")}};
    // The compare function is given record ids, not cell texts, hence the names kept by id. The
    // numbers 1 and 2 are the keys passed to it for the two sorts, and each key has its own
    // caption for the header.
    list->SetColumnSort(
        kName, [names](int a, int b, int p) { return CompareNames(names, a, b, p); }, 1, 2, QStringLiteral("Name"),
        QStringLiteral("Name (ending)"));
    // Adams, record 2, is selected here and must still be the selected one after each sort,
    // whatever row it lands in.
    list->SetCurrentCell(1, kId);
    struct Order { QStringList names; bool descending; const char* caption; };
    // Each click moves one step on: first key up, first key down, second key up, second key down,
    // then back to the start. The endings sort as "aa", "er", "ms", "rz", which gives Dunnaa,
    // Carter, Adams, Bakerz.
    const Order orders[] = {
        {{"Adams", "Bakerz", "Carter", "Dunnaa"}, false, "Name"},
        {{"Dunnaa", "Carter", "Bakerz", "Adams"}, true, "Name"},
        {{"Dunnaa", "Carter", "Adams", "Bakerz"}, false, "Name (ending)"},
        {{"Bakerz", "Adams", "Carter", "Dunnaa"}, true, "Name (ending)"},
        {{"Adams", "Bakerz", "Carter", "Dunnaa"}, false, "Name"},
    };
    for (const Order& order : orders) {
        owner->notes.clear();
        list->OnHeaderClick(kName);
        bool descending = false;
        EXPECT_EQ(list->GetSortColumn(&descending), kName);
        EXPECT_EQ(Names(), order.names);
        EXPECT_EQ(descending, order.descending);
        EXPECT_EQ(list->model()->headerData(kName, Qt::Horizontal, Qt::DisplayRole).toString(),
                  QString::fromLatin1(order.caption));
        ASSERT_EQ(owner->Codes(), QList<int>{kNotifySorted});
        // A sort note uses its fields differently from the others: row carries the sorted column
        // and column carries the direction, 1 for descending.
        EXPECT_EQ(owner->notes[0].row, kName);
        EXPECT_EQ(owner->notes[0].column, order.descending ? 1 : 0);
        EXPECT_EQ(list->GetRowData(list->GetFirstSelected()), 2) << "the selected record stays selected";
    }
    // A column without a compare function does not sort.
    list->OnHeaderClick(kRole);
    EXPECT_EQ(list->GetSortColumn(), kName);
    // The saved column: complemented when descending.
    list->SortByColumn(~kName);
    EXPECT_EQ(list->SaveSortColumn(1700), ~kName);
    // The load is static and needs no list, so the sort column can be read before a list exists.
    EXPECT_EQ(CMyListCtrl::LoadSortColumn(1700), ~kName);
    EXPECT_EQ(Names(), (QStringList{"Dunnaa", "Carter", "Bakerz", "Adams"}));
    list->SetSortColumn(-1);
    bool descending = false;
    EXPECT_EQ(list->GetSortColumn(&descending), 0);
    EXPECT_TRUE(descending);
}

TEST_F(MyListCtrlTest, WidthsPutBackIntoTheProfileReachTheOpenLists)
{
    list->resize(620, 300);
    list->show();
    // Binds the first four columns, in order, to places in the shared list of widths: ID to 20,
    // Name to 21, Role to 22 and Note to 23.
    list->ApplyColumnWidthSlots({20, 21, 22, 23});
    list->SetColumnWidthChecked(kRole, 111);
    ASSERT_EQ(CMyListCtrl::GetSlotWidth(22), 111);
    // A saved window layout writes its widths straight into the profile.
    QStringList widths = Profile::GetProfileString(QStringLiteral("Display"), QStringLiteral("ColumnWidths")).split(QLatin1Char(','));
    // The places in the comma-separated text are the slot numbers. Indexing needs an entry that
    // exists; the width saved for slot 22 just above makes the list long enough.
    widths[22] = QStringLiteral("77");
    widths[20] = QStringLiteral("55");
    Profile::WriteProfileString(QStringLiteral("Display"), QStringLiteral("ColumnWidths"), widths.join(QLatin1Char(',')));
    EXPECT_EQ(list->columnWidth(kRole), 111) << "read once, until told";
    CMyListCtrl::ReloadColumnWidths();
    EXPECT_EQ(CMyListCtrl::GetSlotWidth(22), 77);
    EXPECT_EQ(list->columnWidth(kRole), 77);
    EXPECT_EQ(list->columnWidth(kId), 55);
    // The next saved width keeps the restored ones beside it.
    list->SetColumnWidthChecked(kNote, 99);
    const QStringList stored = Profile::GetProfileString(QStringLiteral("Display"), QStringLiteral("ColumnWidths")).split(QLatin1Char(','));
    // Slot 22 must still hold 77. A save that worked from the widths read before the reload would
    // have written 111 back.
    EXPECT_EQ(stored.value(22), QStringLiteral("77"));
    EXPECT_EQ(stored.value(23), QStringLiteral("99"));
}

TEST_F(MyListCtrlTest, ColumnWidthsLiveInTheirSlotsAndStretch)
{
    list->resize(620, 300);
    list->show();
    list->ApplyColumnWidthSlots({20, 21, 22, 23});
    const int client = list->viewport()->width();
    int total = 0;
    for (int column = 0; column < list->GetColumnCount(); ++column)
        total += list->columnWidth(column);
    // One pixel may be missing from the full width, but the columns must never add up to more than
    // it.
    EXPECT_GE(total, client - 1) << "the stretchable name column takes the spare width";
    EXPECT_LE(total, client);
    const int nameWidth = list->columnWidth(kName);

    list->SetColumnWidthChecked(kRole, 111);
    EXPECT_EQ(list->columnWidth(kRole), 111);
    EXPECT_TRUE(Profile::GetProfileString(QStringLiteral("Display"), QStringLiteral("ColumnWidths"))
                    .split(QLatin1Char(','))
                    .value(22) == QStringLiteral("111"));
    // Another list bound to the same slot takes the width.
    CMyListCtrl other;
    other.InsertTypedColumn(CMyListCtrl::kCellText, 0, QStringLiteral("Role"), 60);
    other.ApplyColumnWidthSlots({22});
    // The column was inserted 60 wide. Binding it to slot 22 gives it the 111 saved through the
    // first list.
    EXPECT_EQ(other.columnWidth(0), 111);

    // Widening a column by dragging shrinks the stretchable one after it.
    list->ApplyColumnWidths();
    const int before = list->columnWidth(kName);
    ASSERT_TRUE(list->ResizeColumnByUser(kId, list->columnWidth(kId) + 30));
    // The 30 pixels that the ID column gains come out of the name column, so the total width stays
    // the same.
    EXPECT_EQ(list->columnWidth(kName), before - 30);
    EXPECT_FALSE(list->ResizeColumnByUser(kActive, 80)) << "image columns keep their width";
    EXPECT_FALSE(list->CanResizeColumn(kResult)) << "no text column to its right";
    // Beyond the client width: every following resizable column gets 1.
    ASSERT_TRUE(list->ResizeColumnByUser(kId, 5000));
    // No width is left for the columns after the ID. The text columns shrink to 1 instead of 0,
    // while the check column keeps its 40.
    EXPECT_EQ(list->columnWidth(kName), 1);
    EXPECT_EQ(list->columnWidth(kNote), 1);
    EXPECT_EQ(list->columnWidth(kActive), 40);
    Q_UNUSED(nameWidth);
}

TEST_F(MyListCtrlTest, ShiftTabNeverLandsOnThePreviousRowsLastColumn)
{
    CMyListCtrl grid;
    grid.InsertTypedColumn(CMyListCtrl::kCellEdit, 0, QStringLiteral("A"), 50);
    grid.InsertTypedColumn(CMyListCtrl::kCellEdit, 0, QStringLiteral("B"), 50);
    grid.InsertTypedColumn(CMyListCtrl::kCellEdit, 0, QStringLiteral("C"), 50);
    grid.SetListFlags(CMyListCtrl::kEditInPlace);
    grid.InsertItem(-1, QStringLiteral("a1"), 1);
    grid.InsertItem(-1, QStringLiteral("a2"), 2);
    grid.resize(300, 200);
    grid.SetCurrentCell(1, 0);
    // A negative key means Shift. Going back from the first column of row 1 would reach column 2
    // of row 0, but the move goes one further and lands on column 1.
    EXPECT_EQ(grid.MoveByKey(-9), 1);
    EXPECT_EQ(grid.GetCurrentRow(), 0);
    EXPECT_EQ(grid.GetCurrentColumn(), 1);
    EXPECT_EQ(grid.MoveByKey(9), 1);
    EXPECT_EQ(grid.GetCurrentColumn(), 2);
    // Forward there is no such skip: Tab visits column 2 and then goes on to the first column of
    // the next row.
    EXPECT_EQ(grid.MoveByKey(9), 1);
    EXPECT_EQ(grid.GetCurrentRow(), 1);
    EXPECT_EQ(grid.GetCurrentColumn(), 0);
    // MoveByKey returns 0 when it cannot move. This grid has no new-record row that Enter could go
    // to.
    EXPECT_EQ(grid.MoveByKey(13), 0) << "no row after the last";
}

TEST_F(MyListCtrlTest, DisabledRowsAreSkippedAndNeverCurrent)
{
    // Disabled rows are listed by record id: 2 is Adams in row 1.
    list->DisabledValues().append(2);
    // The last argument is the direction in which to look for a usable row: true goes down to row
    // 2, false goes up to row 0.
    list->SetCurrentCell(1, kId, true);
    EXPECT_EQ(list->GetCurrentRow(), 2);
    list->SetCurrentCell(1, kId, false);
    EXPECT_EQ(list->GetCurrentRow(), 0);
    list->SelectAllRows();
    // The new-record row 3 is selected along with the records; only the disabled row is left out.
    EXPECT_EQ(list->GetSelectedRows(), (QList<int>{0, 2, 3}));
    EXPECT_TRUE(owner->Codes().contains(kNotifyMultiSelect));
}

TEST_F(MyListCtrlTest, RowsAreDraggedPastEveryRowButTheProtectedOne)
{
    list->SetListFlags(list->GetListFlags() | CMyListCtrl::kDragRows);
    EXPECT_TRUE(list->BeginDrag(0));
    // The row travels while it is dragged, so it is taken over one row after the other until
    // Carter stands in row 2.
    list->DragOver(1);
    list->DragOver(2);
    // Cleared before the end of the drag, so the one note expected below must come from EndDrag.
    owner->notes.clear();
    list->EndDrag();
    EXPECT_EQ(Names().mid(0, 3), (QStringList{"Adams", "Baker", "Carter"}));
    ASSERT_EQ(owner->Codes(), QList<int>{kNotifyRowDropped});
    // The note gives the row where the drag ended and the id of the dragged record, Carter.
    EXPECT_EQ(owner->notes[0].row, 2);
    EXPECT_EQ(owner->notes[0].value, 1);
    // The protected row is neither dragged nor passed over.
    list->SetProtectedRowData(2);
    // The protection goes by record id. After the first drag, Adams (2) is in row 0, so that row
    // cannot be picked up, and Baker from row 1 cannot be moved above it.
    EXPECT_FALSE(list->BeginDrag(0));
    EXPECT_TRUE(list->BeginDrag(1));
    list->DragOver(0);
    list->EndDrag();
    EXPECT_EQ(Names().mid(0, 3), (QStringList{"Adams", "Baker", "Carter"}));
    // No drag while an editor is open, nor without the flag.
    list->SetProtectedRowData(0x7fffffff);
    // No row holds the value 0x7fffffff, so nothing is protected any more and the refusal below is
    // due to the missing flag alone.
    list->SetListFlags(list->GetListFlags() & ~CMyListCtrl::kDragRows);
    EXPECT_FALSE(list->BeginDrag(0));
}

TEST_F(MyListCtrlTest, TheOwnerFillsLinkedIdsOncePerDrawnRow)
{
    CMyListCtrl links;
    links.InsertTypedColumn(CMyListCtrl::kCellText, 0, QStringLiteral("Role"), 80);
    links.InsertTypedColumn(CMyListCtrl::kCellEdit, LinkFlags::kLinkResearchers, QStringLiteral("Who"), 120);
    links.InsertItem(-1, QStringLiteral("author"), 1);
    links.InsertItem(-1, QStringLiteral("editor"), 2);
    QList<int> asked;
    QObject::connect(&links, &CMyListCtrl::notify, [&](const ListNotification& note) {
        if (note.code == kNotifyLinkedIds) {
            asked << note.row;
            // The owner answers from within the notification, naming the column and the id: row 0
            // links to researcher 3, and 0 means that row 1 has no link.
            links.SetLinkedIdForDrawing(1, note.value == 1 ? 3 : 0);
        }
    });
    links.PrepareLinkedIds(0);
    // Asking again for the same row sends no second note, because the ids already fetched are
    // kept.
    links.PrepareLinkedIds(0);
    links.PrepareLinkedIds(1);
    EXPECT_EQ(asked, (QList<int>{0, 1}));
    // The kept ids belong to the row prepared last, so this is the 0 given for row 1. Drawing
    // another row first needs its own PrepareLinkedIds.
    EXPECT_EQ(links.GetLinkedIdForDrawing(1), 0);
    // A linked record marked in the document is drawn in the mark style.
    links.PrepareLinkedIds(0);
    // The mark is added after the ids were fetched and must still show, so the mark is looked up
    // when the font is asked for.
    doc->SetRecordMark(3, kTypeResearcher, CRecordsetOwner::kMarkAdd);
    EXPECT_TRUE(links.model()->index(0, 1).data(Qt::FontRole).value<QFont>().italic());
    // A list without record-type columns never asks.
    asked.clear();
    list->PrepareLinkedIds(0);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(MyListCtrlTest, NoteReferencesAreReplacedByKey)
{
    list->SetNoteReference(1, 10, QStringLiteral("a"), QString(), QStringLiteral("c"));
    list->SetNoteReference(2, 20, QStringLiteral("b"), QString(), QString());
    // Key 1 is used a second time, so its entry is replaced where it stands: two entries remain,
    // and the first now holds 11.
    list->SetNoteReference(1, 11, QStringLiteral("a2"), QString(), QStringLiteral("c2"));
    ASSERT_EQ(list->GetNoteReferences().size(), 2);
    EXPECT_EQ(list->GetNoteReferences()[0].value, 11);
    EXPECT_EQ(list->GetNoteReferences()[0].text3, QStringLiteral("c2"));
}

TEST_F(MyListCtrlTest, ABulkFillInsertsRowsWhereAskedAndKeepsTheCurrentRow)
{
    list->SetCurrentCell(1, kId); // Adams
    ASSERT_EQ(list->GetCurrentRow(), 1);
    // Longer than the 250 characters that column 0 keeps, so the cut can be seen.
    const QString longText(300, QLatin1Char('x'));
    struct Case
    {
        const char* what;
        int at;
        int expectedFirst;
        QStringList expectedNames;
        int expectedCurrentValue;
    };
    // Each case starts from the three researchers and the new-record row.
    const Case cases[] = {
        {"in the middle", 1, 1, {"Carter", "Eve", "<new researcher>", "Adams", "Baker", "<new researcher>"}, 2},
        {"at the top", 0, 0, {"Eve", "<new researcher>", "Carter", "Adams", "Baker", "<new researcher>"}, 2},
        {"past the end", 99, 4, {"Carter", "Adams", "Baker", "<new researcher>", "Eve", "<new researcher>"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill();
        list->SetCurrentCell(1, kId);
        // The second item brings only one text, so its name is the column's default and reads like
        // a new-record row, although its value is 42. For the first two cases Adams moves from row
        // 1 to row 3, and the current row must follow.
        const int first = list->InsertItems(c.at, {{41, {QStringLiteral("41"), QStringLiteral("Eve"), QStringLiteral("author")}},
                                                   {42, {longText}}});
        EXPECT_EQ(first, c.expectedFirst);
        EXPECT_EQ(Names(), c.expectedNames);
        EXPECT_EQ(list->GetRowData(first), 41);
        EXPECT_EQ(list->GetRowData(first + 1), 42);
        EXPECT_EQ(list->GetItemText(first, kRole), QStringLiteral("author"));
        EXPECT_EQ(list->GetItemText(first + 1, kId).size(), 250) << "column 0 keeps at most 250 characters";
        EXPECT_EQ(list->GetItemText(first + 1, kActive), QString()) << "missing texts are the column defaults";
        EXPECT_EQ(list->GetRowData(list->GetCurrentRow()), c.expectedCurrentValue) << "the current row stays on its record";
        EXPECT_EQ(list->model()->rowCount(), 6);
    }
    // An empty batch returns -1 and changes nothing, so the six rows of the last case are still
    // there.
    EXPECT_EQ(list->InsertItems(0, {}), -1);
    EXPECT_EQ(list->GetItemCount(), 6);
}

TEST_F(MyListCtrlTest, TextOverflowsIntoAnEmptyNextCell)
{
    CMyListCtrl small;
    small.InsertTypedColumn(CMyListCtrl::kCellText, 0, QStringLiteral("ID"), 30);
    small.InsertTypedColumn(CMyListCtrl::kCellText, 0, QStringLiteral("Place"), 40);
    small.InsertTypedColumn(CMyListCtrl::kCellText, 0, QStringLiteral("Date"), 160);
    small.InsertTypedColumn(CMyListCtrl::kCellText, 0, QStringLiteral("Last"), 60);
    small.InsertTypedColumn(CMyListCtrl::kCellCheck, 0, QStringLiteral("Tick"), 30);
    // Column 2 is left out on purpose as the one without the flag. Column 9 does not exist and
    // must be ignored, and column 0 gets the flag yet still never overflows.
    for (const int column : {0, 1, 3, 4, 9})
        small.SetColumnOverflow(column, true);
    EXPECT_EQ(small.GetColumnFlags(1), LinkFlags::kOverflow);
    const QString longText = QStringLiteral("WWWWWWWWWWWWWWWWWWWW");
    small.InsertItems(-1, {{1, {QStringLiteral("1"), longText, QString(), QStringLiteral("x"), QString()}},
                           {2, {QStringLiteral("2"), longText, QStringLiteral("1900"), QString(), QStringLiteral("1")}},
                           {3, {QStringLiteral("3"), QString(), QString(), QString(), QString()}}});
    struct Case
    {
        int row, column;
        bool grid;
        int expected;
    };
    const Case cases[] = {
        {0, 1, false, 2},  // text, next empty: runs on
        {1, 1, false, -1}, // the next cell holds text
        {2, 1, false, -1}, // nothing to run on
        {0, 1, true, -1},  // grid lines draw the cells apart
        {0, 0, false, -1}, // the first column never overflows
        {0, 2, false, -1}, // no overflow flag
        {0, 3, false, 4},  // the last text column runs on into the empty cell after it
        {1, 4, false, -1}, // the last column has no next
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column << " grid " << c.grid);
        small.setShowGrid(c.grid);
        EXPECT_EQ(small.OverflowColumn(c.row, c.column), c.expected);
    }

    // Drawn: the long text shows in the empty date cell of row 0 only.
    small.setShowGrid(false);
    small.ApplyColumnWidthSlots({});
    small.resize(360, 120);
    small.show();
    ASSERT_TRUE(Input::qWaitForWindowExposed(&small));
    QImage image(small.viewport()->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    small.viewport()->render(&image);
    // Counts dark pixels in the left 60 of the date cell, which is where text running over from
    // the place column comes in. The check against the image width keeps pixel() inside the
    // picture.
    const auto inkIn = [&](int row) {
        const QRect cell = small.visualRect(small.model()->index(row, 2));
        int dark = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.left() + 60 && x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    EXPECT_GT(inkIn(0), 20) << "the place runs on into the empty date cell";
    EXPECT_GT(inkIn(1), 0) << "the date itself";
    // Row 2 has no text in either cell, so a count of 0 shows that background and borders add no
    // dark pixels to the other counts.
    EXPECT_EQ(inkIn(2), 0);
    // Without the flag the text ends in its own cell.
    small.SetColumnOverflow(1, false);
    EXPECT_EQ(small.GetColumnFlags(1), 0u);
    EXPECT_EQ(small.OverflowColumn(0, 1), -1);
    // The same image is used again, so it must be whitened or the ink of the first drawing could
    // be counted once more.
    image.fill(Qt::white);
    small.viewport()->render(&image);
    const int clipped = inkIn(0);
    EXPECT_EQ(clipped, 0) << "the date cell stays empty";
}

TEST_F(MyListCtrlTest, ColumnsTakeHeaderTextsByIdAndHeaderImages)
{
    CMyListCtrl columns;
    EXPECT_EQ(columns.InsertTypedColumnById(CMyListCtrl::kCellText, 0, 1796, 40, QStringLiteral("Record id"),
                                            Qt::AlignRight),
              0);
    EXPECT_EQ(columns.InsertTypedColumn(CMyListCtrl::kCellCheck, 0, QString(), 22, QStringLiteral("Excluded"),
                                        Qt::AlignCenter),
              1);
    QAbstractItemModel& model = *columns.model();
    EXPECT_EQ(columns.GetColumnHeader(0), ResString(1796));
    // Without this check the comparison above would also pass if the string were missing and both
    // sides empty.
    EXPECT_FALSE(columns.GetColumnHeader(0).isEmpty());
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("Record id"));
    EXPECT_FALSE(model.headerData(1, Qt::Horizontal, Qt::DecorationRole).isValid());

    QPixmap picture(12, 12);
    picture.fill(Qt::red);
    columns.SetColumnImage(1, QIcon(picture));
    columns.SetColumnImage(7, QIcon(picture)); // no such column: ignored
    EXPECT_FALSE(columns.GetColumnImage(1).isNull());
    EXPECT_TRUE(columns.GetColumnImage(0).isNull());
    EXPECT_TRUE(columns.GetColumnImage(7).isNull());
    const QIcon shown = model.headerData(1, Qt::Horizontal, Qt::DecorationRole).value<QIcon>();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixmap(12, 12).toImage().pixel(5, 5), QColor(Qt::red).rgb());
    // Keeps only the horizontal part, since the role may carry vertical alignment bits as well.
    const auto alignment = [&](int column) {
        return model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>()
               & Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(alignment(1), Qt::AlignLeft) << "a column with a picture is left-aligned";

    // Removing the picture leaves the column plain and left-aligned.
    columns.SetColumnImage(1, QIcon());
    EXPECT_FALSE(model.headerData(1, Qt::Horizontal, Qt::DecorationRole).isValid());
    // The column was inserted centred. The picture made it left-aligned, and taking the picture
    // away does not bring the centring back.
    EXPECT_EQ(alignment(1), Qt::AlignLeft);
    EXPECT_EQ(alignment(0), Qt::AlignRight) << "other columns keep theirs";
}

TEST_F(MyListCtrlTest, AnOwnerDataListOfAHundredThousandRows)
{
    QList<int> ids(100000);
    // The ids run downwards, so row 5 holds 99995 and row 99999 holds 1. An ascending sort
    // therefore has to turn the whole array round.
    for (int i = 0; i < ids.size(); ++i)
        ids[i] = 100000 - i;
    CMyListCtrl big;
    big.InsertTypedColumn(CMyListCtrl::kCellText, 0, QStringLiteral("ID"), 60);
    big.InsertTypedColumn(CMyListCtrl::kCellText, LinkFlags::kStretch, QStringLiteral("Name"), 200);
    int asked = 0;
    // The texts are worked out from ids at the moment they are asked for, so rows show the new
    // order after a sort with no further step.
    big.SetOwnerData([&](int row, int column) {
        ++asked;
        return column == 0 ? QString::number(ids[row]) : QStringLiteral("Person %1").arg(ids[row]);
    });
    // The list keeps a pointer to the array and sorts it in place, so the array must outlive the
    // list. It is declared first and is thus destroyed last.
    big.SetIDArray(&ids);
    big.SetItemCount(10); // under-reported: the array decides
    EXPECT_EQ(big.GetItemCount(), 100000);
    big.resize(400, 300);
    big.show();
    ASSERT_TRUE(Input::qWaitForWindowExposed(&big));
    EXPECT_LT(asked, 2000) << "only the visible rows are asked for";
    EXPECT_EQ(big.GetRowData(99999), 1);
    EXPECT_EQ(big.GetItemText(5, 1), QStringLiteral("Person 99995"));
    EXPECT_EQ(big.FindItemByData(1), 99999);
    // Subtracting is fine for a comparison here because ids between 1 and 100000 cannot overflow
    // an int. Only one key is given, so clicks alternate between two orders instead of four.
    big.SetColumnCompare(0, [](int a, int b, int p) { return p < 0 ? b - a : a - b; }, 1);
    big.OnHeaderClick(0);
    EXPECT_EQ(ids.first(), 1);
    EXPECT_EQ(ids.last(), 100000);
    big.OnHeaderClick(0);
    EXPECT_EQ(ids.first(), 100000) << "the same key reverses the array";
    big.SetCurrentCell(50000, 1);
    EXPECT_EQ(big.GetCurrentRow(), 50000);
}

} // namespace
