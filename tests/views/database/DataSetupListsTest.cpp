// The lists of the database setup window as a user works them, from the
// running program's Tools menu on the sample family: hidden identifier types
// stand out, the class is chosen from its words, a dragged row changes the
// sequence, and a locked or read-only database keeps every row as it was.
#include "support/SampleProgramFixture.h"

#include "foundation/StringLoader.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "support/WriteFaults.h"
#include "ui/Commands.h"
#include "ui/ControlNames.h"
#include "ui/ProgramIcons.h"
#include "ui/MySheet.h"
#include "views/database/CustVocabularyPage.h"
#include "views/database/CustomizeDatabase.h"
#include "views/database/CustomizeDefaults.h"
#include "views/database/DataSetupView.h"
#include "ui/WidgetInput.h"
#include "ui/controls/MyEdit.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Column numbers in the table of identifier types, which must match the order in which the page
// lays out its columns. The tag column is used for the flag lists as well.
constexpr int kListsTag = 0;
constexpr int kListsClass = 2;
constexpr int kListsName = 3;

// The editing lock of the preferences for one test.
class EditingLockForTest
{
public:
    // The initializer keeps the old value before the body overwrites it. The destructor puts it
    // back even when an ASSERT leaves the test early, so the setting does not reach the next test.
    explicit EditingLockForTest(int editing) : m_before(GetOptionsDoc().Editing) { GetOptionsDoc().Editing = editing; }
    ~EditingLockForTest() { GetOptionsDoc().Editing = m_before; }
    EditingLockForTest(const EditingLockForTest&) = delete;
    EditingLockForTest& operator=(const EditingLockForTest&) = delete;

private:
    int m_before;
};

class DataSetupListsTest : public SampleProgramTest
{
protected:
    // Runs the menu action and looks for the window among the frame's children. A function
    // returning a value cannot use ASSERT, so failure comes back as nullptr and the caller has to
    // check for it.
    CDataSetupView* OpenSetupWindow()
    {
        QAction* command = frame->action(kCmdDatabaseSetup);
        EXPECT_TRUE(command && command->isEnabled());
        if (!command)
            return nullptr;
        command->trigger();
        Settle();
        return frame->findChild<CDataSetupView*>();
    }
    // A researcher's name typed into the field and left with Tab.
    static void TypeResearcher(CMyEdit* field, const QString& name)
    {
        // The field needs the focus before keys are sent, and its old text is selected so that
        // typing replaces it. The Tab is essential: the name is expected to be linked to a record
        // once the field is left.
        field->setFocus();
        Settle();
        field->selectAll();
        Input::keyClicks(field, name);
        Input::keyClick(field, Qt::Key_Tab);
        Settle();
    }
    QTableWidget* ShowTypes(CDataSetupView* view)
    {
        view->sheet()->SetActivePage(view->identTypesPage());
        Settle();
        return view->identTypesPage()->list();
    }
    static int RowOfTag(QTableWidget* list, const QString& tag)
    {
        for (int row = 0; row < list->rowCount(); ++row) {
            if (list->item(row, kListsTag) && list->item(row, kListsTag)->text() == tag)
                return row;
        }
        return -1;
    }
    static QStringList TagsInListOrder(QTableWidget* list)
    {
        QStringList tags;
        // The last row is the line for a new type and is left out. Writing row + 1 < rowCount()
        // also covers a table without rows.
        for (int row = 0; row + 1 < list->rowCount(); ++row)
            tags << list->item(row, kListsTag)->text();
        return tags;
    }
    static bool RowLit(QTableWidget* list, int row)
    {
        for (int c = 0; c < list->columnCount(); ++c) {
            // The style is checked along with the colour, because a brush without a style paints
            // nothing and still reports a colour. One plain cell is enough to make the row count
            // as not lit.
            if (list->item(row, c)->background().color() != CCustVocabularyPage::HighlightColour()
                || list->item(row, c)->background().style() == Qt::NoBrush)
                return false;
        }
        return true;
    }
    // The row dragged (it is the selected one) and dropped on another row.
    static void DropOnRow(QTableWidget* list, int from, int onto)
    {
        list->setCurrentCell(from, kListsTag);
        // The events hold only a plain pointer to the data, so the unique_ptr keeps it alive until
        // both have been sent.
        std::unique_ptr<QMimeData> data(list->model()->mimeData({list->model()->index(from, kListsTag)}));
        // visualRect gives viewport coordinates, and the events go to the viewport too. The centre
        // of the cell means on the row, not between two rows.
        const QRect target = list->visualRect(list->model()->index(onto, kListsName));
        // The drag enters the list first: only then is it the drop's target.
        QDragEnterEvent enter(target.center(), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &enter);
        QDropEvent drop(QPointF(target.center()), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &drop);
    }
    QVariant value(const QString& sql) const { return db->QueryValue(sql); }
};

TEST_F(DataSetupListsTest, HiddenTypesAreLitAndTheLightFollowsTheirCheckIntoTheDatabase)
{
    // The value 2 in Flags marks a hidden type; OR sets it and keeps the other bits. It is written
    // before the window opens, since the row is expected to be lit from the start.
    db->Execute(QStringLiteral("UPDATE [Identifier Types] SET [Flags] = [Flags] | 2 WHERE [Tag] = 'SSN'"));
    const int othersHidden =
        value(QStringLiteral("SELECT count(*) FROM [Identifier Types] WHERE [Flags] & 2 AND [Tag] NOT IN ('SSN', 'NICK')")).toInt();
    CDataSetupView* view = OpenSetupWindow();
    ASSERT_TRUE(view);
    QTableWidget* types = ShowTypes(view);
    const int ssn = RowOfTag(types, QStringLiteral("SSN"));
    const int nick = RowOfTag(types, QStringLiteral("NICK"));
    ASSERT_GE(ssn, 0);
    ASSERT_GE(nick, 0);
    EXPECT_TRUE(RowLit(types, ssn));
    EXPECT_FALSE(RowLit(types, nick));
    EXPECT_FALSE(RowLit(types, types->rowCount() - 1)) << "the line for a new type";

    auto* hidden = view->identTypesPage()->findChild<QCheckBox*>(QStringLiteral("identTypesHiddenCheck"));
    ASSERT_TRUE(hidden);
    // The check box shows the current row, so the row is chosen before each click. The light
    // changes with the click, before anything is saved.
    types->setCurrentCell(nick, kListsName);
    EXPECT_FALSE(hidden->isChecked());
    hidden->click();
    EXPECT_TRUE(RowLit(types, nick));
    types->setCurrentCell(ssn, kListsName);
    EXPECT_TRUE(hidden->isChecked());
    hidden->click();
    EXPECT_FALSE(RowLit(types, ssn));
    EXPECT_TRUE(RowLit(types, nick)) << "its neighbour keeps its light";

    view->button(CDataSetupView::kSave)->click();
    Settle();
    EXPECT_EQ(value(QStringLiteral("SELECT [Flags] & 2 FROM [Identifier Types] WHERE [Tag] = 'SSN'")).toInt(), 0);
    // If a tag stands in more than one row, the minimum is 2 only when each of them has the mark.
    EXPECT_EQ(value(QStringLiteral("SELECT min([Flags] & 2) FROM [Identifier Types] WHERE [Tag] = 'NICK'")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Identifier Types] WHERE [Flags] & 2 AND [Tag] NOT IN ('SSN', 'NICK')")).toInt(),
        othersHidden) << "no other type changed its mark";
}

TEST_F(DataSetupListsTest, TheClassIsChosenFromTheClassWordsAndStored)
{
    const int othersOfClass4 =
        value(QStringLiteral("SELECT count(*) FROM [Identifier Types] WHERE [Class] = 4 AND [Tag] <> '_ALIA'")).toInt();
    CDataSetupView* view = OpenSetupWindow();
    ASSERT_TRUE(view);
    QTableWidget* types = ShowTypes(view);
    const int alias = RowOfTag(types, QStringLiteral("_ALIA"));
    ASSERT_GE(alias, 0);
    QTableWidgetItem* cell = types->item(alias, kListsClass);
    ASSERT_TRUE(cell->flags() & Qt::ItemIsEditable);
    types->setCurrentItem(cell);
    types->editItem(cell);
    // The editor exists only while the cell is being edited and lives in the table's viewport, so
    // it is looked up there by its object name.
    auto* choice = types->viewport()->findChild<QComboBox*>(QStringLiteral("classChoice"));
    ASSERT_TRUE(choice) << "the class cell opens a drop list";
    const QStringList words = ResString(1916).split(QLatin1Char(';'));
    ASSERT_EQ(choice->count(), words.size());
    for (int i = 0; i < choice->count(); ++i)
        EXPECT_EQ(choice->itemText(i), words.at(i));
    EXPECT_EQ(choice->currentText(), cell->text()) << "it opens on the type's own class";
    choice->setCurrentIndex(3);
    // Setting the index from code does not end the edit, so the delegate's signals are sent by
    // hand: first commitData, which takes the choice into the cell, then closeEditor, after which
    // the combo box must not be used.
    emit types->itemDelegateForColumn(kListsClass)->commitData(choice);
    emit types->itemDelegateForColumn(kListsClass)->closeEditor(choice);
    EXPECT_EQ(cell->text(), words.at(3));
    EXPECT_TRUE(view->isModified());

    view->button(CDataSetupView::kSave)->click();
    Settle();
    // Classes are numbered from 1 while the words are counted from 0: the fourth word has index 3
    // and is stored as 4.
    EXPECT_EQ(value(QStringLiteral("SELECT [Class] FROM [Identifier Types] WHERE [Tag] = '_ALIA'")).toInt(), 4);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Identifier Types] WHERE [Class] = 4 AND [Tag] <> '_ALIA'")).toInt(),
        othersOfClass4);
}

TEST_F(DataSetupListsTest, ADraggedRowTakesItsNewPlaceInTheSequence)
{
    CDataSetupView* view = OpenSetupWindow();
    ASSERT_TRUE(view);
    QTableWidget* types = ShowTypes(view);
    const QStringList before = TagsInListOrder(types);
    ASSERT_GE(before.size(), 5);

    // The first row dropped on the fourth: it stands fourth, the three
    // after it move up one.
    DropOnRow(types, 0, 3);
    QStringList expected = before;
    // With A B C D E this gives B C D A E: the target index of move is the item's final place.
    expected.move(0, 3);
    EXPECT_EQ(TagsInListOrder(types), expected);
    EXPECT_EQ(types->currentRow(), 3) << "the moved row stays selected";
    EXPECT_TRUE(view->isModified());
    // The last type dropped on the line for a new one stays last; the
    // second dropped there goes last.
    DropOnRow(types, 1, types->rowCount() - 1);
    // The target row is one past the last type, but the moved row ends at size - 1, as the line
    // for a new type stays below it. B C D A E becomes B D A E C.
    expected.move(1, expected.size() - 1);
    EXPECT_EQ(TagsInListOrder(types), expected);
    EXPECT_EQ(types->rowCount(), before.size() + 1) << "no row lost or doubled";

    view->button(CDataSetupView::kSave)->click();
    Settle();
    for (int i = 0; i < expected.size(); ++i) {
        // Sequence is stored as the row number counted from 0. The maximum gives one value even if
        // a tag has several rows.
        EXPECT_EQ(value(QStringLiteral("SELECT max([Sequence]) FROM [Identifier Types] WHERE [Tag] = '%1'").arg(expected.at(i)))
                      .toInt(),
            i)
            << expected.at(i).toStdString();
    }
    view = OpenSetupWindow();
    ASSERT_TRUE(view);
    EXPECT_EQ(TagsInListOrder(ShowTypes(view)), expected) << "the window opens in the new order";
}

TEST_F(DataSetupListsTest, UnderTheEditingLockNothingCanBeEditedOrWritten)
{
    const QStringList before = SortedDump(*db);
    EditingLockForTest lock(1);
    CDataSetupView* view = OpenSetupWindow();
    ASSERT_TRUE(view);
    // Turns null by itself when the window is destroyed, so it tells open from closed without
    // touching a dead pointer.
    const QPointer<CDataSetupView> guard(view);
    QTableWidget* types = ShowTypes(view);
    for (int row = 0; row < types->rowCount(); ++row) {
        for (int c = 0; c < types->columnCount(); ++c) {
            EXPECT_FALSE(types->item(row, c)->flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))
                << "row " << row << " column " << c;
        }
    }
    types->setCurrentCell(RowOfTag(types, QStringLiteral("_ALIA")), kListsName);
    EXPECT_TRUE(view->identTypesPage()->definitionEdit()->isReadOnly());
    EXPECT_FALSE(view->identTypesPage()->findChild<QCheckBox*>(QStringLiteral("identTypesHiddenCheck"))->isEnabled());
    const QStringList order = TagsInListOrder(types);
    // The events are sent straight to the viewport, so switching off the start of a drag would not
    // be enough: the drop itself has to be refused.
    DropOnRow(types, 0, 2);
    EXPECT_EQ(TagsInListOrder(types), order) << "no row moves";

    view->sheet()->SetActivePage(view->individualFlagsPage());
    Settle();
    QTableWidget* flags = view->individualFlagsPage()->list();
    EXPECT_FALSE(flags->item(flags->rowCount() - 1, kListsTag)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(view->IsCommandEnabled(kCmdDeleteItem));

    // The texts still typed on the other pages are not written.
    view->sheet()->SetActivePage(view->databasePage());
    Settle();
    // A read-only field blocks the keyboard but not setPlainText, so the page really holds a
    // changed text when the save is clicked.
    view->databasePage()->descriptionEdit()->setPlainText(QStringLiteral("Locked"));
    view->button(CDataSetupView::kSave)->click();
    Settle();
    EXPECT_TRUE(guard) << "a save keeps the window open";
    view->button(CDataSetupView::kClose)->click();
    Settle();
    EXPECT_FALSE(guard) << "the buttons still close the window";
    EXPECT_EQ(SortedDump(*db), before);
}

TEST_F(DataSetupListsTest, OnAReadOnlyDatabaseTheSaveWritesNothingAndSaysNothing)
{
    {
        // The lock is held only while the database is reopened, which makes it read-only. It ends
        // with the block, so the window opens under the earlier preference and the read-only state
        // comes from the database alone.
        EditingLockForTest lock(1);
        ASSERT_TRUE(database->ReopenDatabase());
    }
    // The pointer is fetched again because reopening may replace the object, and the dump for
    // comparison is taken from the reopened database.
    db = database->GetDatabase();
    ASSERT_TRUE(db->IsReadOnly());
    const QStringList before = SortedDump(*db);
    CDataSetupView* view = OpenSetupWindow();
    ASSERT_TRUE(view);
    QTableWidget* types = ShowTypes(view);
    const int alias = RowOfTag(types, QStringLiteral("_ALIA"));
    ASSERT_GE(alias, 0);
    types->item(alias, kListsName)->setText(QStringLiteral("Never stored"));
    view->sheet()->SetActivePage(view->defaultsPage());
    Settle();
    view->defaultsPage()->suretyCombo(0)->setEditText(QStringLiteral("sure"));
    view->sheet()->SetActivePage(view->databasePage());
    Settle();
    view->databasePage()->descriptionEdit()->setPlainText(QStringLiteral("Never stored"));
    // Drops earlier messages, so that whatever is found below came from the save.
    messages.clear();
    view->button(CDataSetupView::kSave)->click();
    Settle();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(frame->findChild<CDataSetupView*>(), view) << "a save keeps the window open";
    EXPECT_EQ(SortedDump(*db), before);
}

TEST_F(DataSetupListsTest, TheStatusBarShowsTheResearcherChosenOnceSaved)
{
    db->Execute(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name]) VALUES (7, 'Mary Clerk'), (8, 'John Reeve')"));
    EXPECT_EQ(frame->GetPaneText(1).trimmed(), QString()) << "the sample names no researcher";
    CDataSetupView* view = OpenSetupWindow();
    ASSERT_TRUE(view);
    view->sheet()->SetActivePage(view->defaultsPage());
    Settle();
    // A widget gets the keyboard focus only in the active window, and the typing below relies on
    // it.
    frame->activateWindow();
    CMyEdit* researcher = view->defaultsPage()->researcherEdit();
    TypeResearcher(researcher, QStringLiteral("Mary Clerk"));
    // The link is made when the field is left, but the status bar waits for the save: record 7 is
    // chosen here and the pane is still empty.
    EXPECT_EQ(researcher->GetLinkedRecord(), 7);
    EXPECT_EQ(frame->GetPaneText(1).trimmed(), QString()) << "not before the save";
    view->button(CDataSetupView::kSave)->click();
    Settle();
    EXPECT_EQ(frame->GetPaneText(1).trimmed(), QStringLiteral("Mary Clerk"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Researcher ID] FROM [Tamrix]")).toInt(), 7);

    // On a read-only database the choice is neither stored nor shown.
    {
        EditingLockForTest lock(1);
        ASSERT_TRUE(database->ReopenDatabase());
    }
    db = database->GetDatabase();
    view = OpenSetupWindow();
    ASSERT_TRUE(view);
    view->sheet()->SetActivePage(view->defaultsPage());
    Settle();
    researcher = view->defaultsPage()->researcherEdit();
    TypeResearcher(researcher, QStringLiteral("John Reeve"));
    view->button(CDataSetupView::kSave)->click();
    Settle();
    // Record 8 was typed in, but pane and table both still give record 7: the display follows what
    // is stored, not what was chosen.
    EXPECT_EQ(frame->GetPaneText(1).trimmed(), QStringLiteral("Mary Clerk"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Researcher ID] FROM [Tamrix]")).toInt(), 7);
}

} // namespace

// Each flag page shows whose flags it holds; the language-version button
// carries its picture beside the language's abbreviation.
TEST_F(DataSetupListsTest, FlagPagesShowTheirRecordKindAndTheVersionButtonItsPicture)
{
    CDataSetupView* view = OpenSetupWindow();
    ASSERT_NE(view, nullptr);
    // Pairs each page with the object name of its label and the letter from which the expected
    // picture is made.
    const struct {
        CCustVocabularyPage* page;
        const char* picture;
        QChar record;
    } cases[] = {
        {view->individualFlagsPage(), "individualFlagsPicture", u'I'},
        {view->mediaFlagsPage(), "mediaFlagsPicture", u'M'},
        {view->placeFlagsPage(), "placeFlagsPicture", u'P'},
    };
    for (const auto& c : cases) {
        auto* label = c.page->findChild<QLabel*>(QString::fromLatin1(c.picture));
        ASSERT_NE(label, nullptr) << c.picture;
        EXPECT_EQ(ControlId(label), 2603);
        // Pixmaps have no comparison by content, so both are turned into images and compared by
        // their pixels; the size has to be 24 by 24 on both sides.
        EXPECT_EQ(label->pixmap().toImage(), RecordTypeIcon(c.record).pixmap(24, 24).toImage()) << c.picture;
        auto* version = FindControl<QPushButton>(c.page, 2581);
        ASSERT_NE(version, nullptr);
        EXPECT_FALSE(version->icon().isNull());
    }
    // Identifier types are no record's flags: no picture there.
    EXPECT_EQ(FindControl<QLabel>(view->identTypesPage(), 2603), nullptr);
}
