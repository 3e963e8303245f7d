// The report list's model on its own, without a widget: rows and their
// values, the new-record row, row records, per-row states, the read-only and
// open rules, image-cell states and the sort cycle, sorts checked against
// std::stable_sort as the oracle.
#include "model/FamilyDbFixture.h"

#include "prefs/OptionsDoc.h"
#include "ui/controls/LinkFlags.h"
#include "ui/list/MyListModel.h"

#include <QFont>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// The order matches the InsertColumn calls in SetUp, so each constant doubles as a column index. A
// column added or moved there must be added or moved here as well.
enum Column { kId, kName, kActive, kLead, kResult };

// Rows 1 Carter, 2 Adams, 3 Baker and a trailing new-record row.
class MyListModelTest : public ::testing::Test
{
protected:
    // Runs anew for each test, on a fresh model. Columns come first because the rows need
    // somewhere to put their texts. The default text and the flags come before AddNewRow, so the
    // trailing row is made with both in force.
    void SetUp() override
    {
        model.InsertColumn(CMyListModel::kCellText, 0, QStringLiteral("ID"));
        model.InsertColumn(CMyListModel::kCellEdit, 0, QStringLiteral("Name"));
        model.InsertColumn(CMyListModel::kCellCheck, 0, QStringLiteral("Active"));
        model.InsertColumn(CMyListModel::kCellRadio, 0, QStringLiteral("Lead"));
        model.InsertColumn(CMyListModel::kCellResult, 0, QStringLiteral("Result"));
        model.SetColumnDefaultText(kName, QStringLiteral("<new>"));
        model.SetListFlags(CMyListModel::kNewRecordRow | CMyListModel::kEditInPlace);
        // The number before the texts is the row's value, by which records and row states are
        // found later. The position -1 appends. The three "0" texts are the starting states of the
        // check, radio and result columns, since image cells keep their state as text.
        for (const auto& [id, name] : {std::pair{1, "Carter"}, std::pair{2, "Adams"}, std::pair{3, "Baker"}})
            model.InsertItems(-1, {{id, {QString::number(id), QString::fromLatin1(name), "0", "0", "0"}}});
        // The value 0 is what the new-record row carries here. The second argument false appends a
        // row outright; true would reuse a trailing zero row, as a later test shows.
        model.AddNewRow(0, false);
    }

    // Reads from top to bottom and includes the new-record row, so expected lists for the name
    // column end in "<new>".
    QStringList Column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < model.GetItemCount(); ++row)
            texts << model.GetItemText(row, column);
        return texts;
    }
    // The quickest check of row order: one value per row, with 0 standing for the new-record row.
    QList<int> Values() const
    {
        QList<int> values;
        for (int row = 0; row < model.GetItemCount(); ++row)
            values << model.GetRowData(row);
        return values;
    }

    CMyListModel model;
};

TEST_F(MyListModelTest, RowsHoldTheirValuesAndTextsAndIgnoreWhatIsOutOfRange)
{
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(Column(kName), (QStringList{"Carter", "Adams", "Baker", "<new>"}));
    EXPECT_EQ(Values(), (QList<int>{1, 2, 3, 0}));
    EXPECT_EQ(model.index(1, kName).data().toString(), QStringLiteral("Adams"));
    EXPECT_EQ(model.index(1, kActive).data(CMyListModel::kCellTypeRole).toInt(), CMyListModel::kCellCheck);
    // Out of range: nothing, and nothing changes.
    EXPECT_EQ(model.GetRowData(4), 0);
    // A missing row yields 0, which is also the new-record row's value, so a 0 from GetRowData
    // does not prove that the row exists.
    EXPECT_EQ(model.GetRowData(-1), 0);
    EXPECT_TRUE(model.GetItemText(0, 9).isEmpty());
    // A missing row counts as disabled, the opposite of the neutral answers the other getters give
    // here.
    EXPECT_TRUE(model.IsRowDisabled(7));
    EXPECT_FALSE(model.SetItemText(9, kName, QStringLiteral("x")));
    // FindItemByData searches by value and returns a row index, with -1 for a miss. The value 3
    // sits in row 2, so mixing up the two numbers would show here.
    EXPECT_EQ(model.FindItemByData(9), -1);
    EXPECT_EQ(model.FindItemByData(3), 2);
    // The image columns are marked as such; no more than twenty columns.
    EXPECT_TRUE(model.GetColumnFlags(kActive) & LinkFlags::kImageColumn);
    EXPECT_FALSE(model.GetColumnFlags(kName) & LinkFlags::kImageColumn);
    // InsertColumn returns the new column's index. Starting from the fixture's five columns, the
    // loop expects 5, 6 and so on until the limit is reached; the next call must then return -1.
    for (int column = model.GetColumnCount(); column < CMyListModel::kMaxColumns; ++column)
        EXPECT_EQ(model.InsertColumn(CMyListModel::kCellText, 0, QString()), column);
    EXPECT_EQ(model.InsertColumn(CMyListModel::kCellText, 0, QString()), -1);
}

TEST_F(MyListModelTest, ABulkFillTakesDefaultsAndCutsTheFirstText)
{
    const QString longText(300, QLatin1Char('x'));
    // Both rows go in before row 1, and the result is the index of the first of them. Row 42
    // brings only one text, so its name falls back on the default.
    EXPECT_EQ(model.InsertItems(1, {{41, {QStringLiteral("41"), QStringLiteral("Eve")}}, {42, {longText}}}), 1);
    EXPECT_EQ(Values(), (QList<int>{1, 41, 42, 2, 3, 0}));
    EXPECT_EQ(model.GetItemText(1, kName), QStringLiteral("Eve"));
    EXPECT_EQ(model.GetItemText(2, kName), QStringLiteral("<new>")) << "a missing text is the column's default";
    // The 300 characters given for the first column are stored as 250.
    EXPECT_EQ(model.GetItemText(2, kId).size(), 250);
    // The list has six rows by now, so position 99 is brought down to 6, behind the new-record
    // row. A bulk fill does not keep that row last by itself.
    EXPECT_EQ(model.InsertItems(99, {{43, {}}}), 6) << "past the end appends";
    // An empty fill has no first row to report, hence -1 even though position 0 is valid.
    EXPECT_EQ(model.InsertItems(0, {}), -1);
}

TEST_F(MyListModelTest, TheNewRecordRowStaysLastAndGrowsWhenFilled)
{
    EXPECT_TRUE(model.IsNewRecordRow(3));
    EXPECT_FALSE(model.IsNewRecordRow(2));
    EXPECT_TRUE(model.IsUntouchedNewRowCell(3, kName));
    EXPECT_FALSE(model.IsUntouchedNewRowCell(2, kName));
    EXPECT_FALSE(model.RemoveRow(3)) << "never removed";
    EXPECT_EQ(model.GetItemCount(), 4);

    // Left empty: nothing; the same text: nothing; a new text: a fresh row.
    EXPECT_FALSE(model.CommitText(3, kName, QString()));
    // CommitText returns whether there was something to report, not whether the row exists: row 1
    // already holds "Adams".
    EXPECT_FALSE(model.CommitText(1, kName, QStringLiteral("Adams")));
    EXPECT_EQ(model.GetItemCount(), 4);
    // Filling the last row turns it into an ordinary row and appends a new one behind it, so the
    // list goes from four rows to five.
    EXPECT_TRUE(model.CommitText(3, kName, QStringLiteral("Dunn")));
    EXPECT_EQ(Column(kName), (QStringList{"Carter", "Adams", "Baker", "Dunn", "<new>"}));
    EXPECT_TRUE(model.IsNewRecordRow(4));
    EXPECT_TRUE(model.IsUntouchedNewRowCell(4, kName));
    // A flagged cell reports even its own text.
    model.SetCellFlagged(2, kName, true);
    // The flag was set for the value 2, which is row 1, not for row 2. Row 0 has the value 1 and
    // no flag, so its unchanged text still reports false.
    EXPECT_TRUE(model.CommitText(1, kName, QStringLiteral("Adams")));
    EXPECT_FALSE(model.CommitText(0, kName, QStringLiteral("Carter")));

    // Removing a row before it keeps it last.
    EXPECT_TRUE(model.RemoveRow(0));
    // Two zeros remain: the row filled with "Dunn" got a text but no record value, and the fresh
    // row follows it. A value of 0 alone therefore does not identify the new-record row; its place
    // at the end counts too.
    EXPECT_EQ(Values(), (QList<int>{2, 3, 0, 0}));
    EXPECT_TRUE(model.IsNewRecordRow(3));
}

TEST_F(MyListModelTest, NewRowValuesAutomaticRowsAndReuse)
{
    // -1 marks the new-record row when asked.
    model.SetListFlags(model.GetListFlags() | CMyListModel::kNewRowMinusOne);
    EXPECT_EQ(model.NewRowValue(), -1);
    // Row 3 was made with 0 before the flag was set, and changing the flags does not rewrite
    // existing rows.
    EXPECT_FALSE(model.IsUntouchedNewRowCell(3, kName)) << "value 0 is no longer the fresh row's";
    // Works on the last row only: row 3 is last, so row 4 is appended with the value -1. Row 2 is
    // refused below because other rows follow it.
    EXPECT_TRUE(model.ExtendNewRecordRow(3));
    EXPECT_EQ(model.GetRowData(4), -1);
    EXPECT_FALSE(model.ExtendNewRecordRow(2));

    // kAutoNewRow: a value on the last row appends one.
    CMyListModel automatic;
    automatic.InsertColumn(CMyListModel::kCellText, 0, QStringLiteral("ID"));
    automatic.SetListFlags(CMyListModel::kAutoNewRow);
    automatic.AddNewRow(0, false);
    // Row 0 is the last row at this point, so giving it the value 7 appends row 1. Setting 8
    // afterwards adds nothing because row 0 is no longer last.
    automatic.SetRowData(0, 7);
    EXPECT_EQ(automatic.GetItemCount(), 2);
    automatic.SetRowData(0, 8);
    EXPECT_EQ(automatic.GetItemCount(), 2) << "only the last row grows the list";
    automatic.SetRowData(1, 0);
    EXPECT_EQ(automatic.GetItemCount(), 2) << "a zero value is no record";

    // Reuse: the trailing zero row is reset, other zero rows go.
    CMyListModel reused;
    reused.InsertColumn(CMyListModel::kCellText, 0, QStringLiteral("ID"));
    reused.SetColumnDefaultText(0, QStringLiteral("new"));
    reused.InsertItems(-1, {{0, {"a"}}, {5, {"b"}}, {0, {"c"}}, {0, {"typed"}}});
    // Of the values 0, 5, 0, 0 the last row is kept and its "typed" text reset to the default,
    // while rows 0 and 2 are dropped. That leaves 5 in row 0 and the new row in row 1, which is
    // the index returned.
    EXPECT_EQ(reused.AddNewRow(0, true), 1);
    EXPECT_EQ(reused.GetItemCount(), 2);
    EXPECT_EQ(reused.GetItemText(0, 0), QStringLiteral("b"));
    EXPECT_EQ(reused.GetItemText(1, 0), QStringLiteral("new"));
}

TEST_F(MyListModelTest, EachRecordIsListedOnce)
{
    // The field placed is the expected result of SetRowRecord, 1 when the record went into the row
    // and 0 when it did not. The field listedRow is where the record already stood, counted after
    // any removal, or -1.
    struct Case
    {
        const char* what;
        int row, id;
        int placed;
        QList<int> values;
        int listedRow;
    };
    // Worked case: choosing record 2 in row 0 finds it already in row 1. Row 0 is removed, the
    // values become 2, 3, 0, and the listed record is now in row 0, so that is the index reported.
    // The new-record row is emptied instead, because it must stay. An id of 0 removes the row
    // without matching the new-record row's own 0.
    const Case cases[] = {
        {"a new record into the new row", 3, 9, 1, {1, 2, 3, 9}, -1},
        {"the row's own record again", 1, 2, 1, {1, 2, 3, 0}, -1},
        {"a listed record into the new row: emptied", 3, 3, 0, {1, 2, 3, 0}, 2},
        {"a listed record into a middle row: removed", 0, 2, 0, {2, 3, 0}, 0},
        {"a listed record above the edited row", 2, 1, 0, {1, 2, 0}, 0},
        {"no record", 1, 0, 0, {1, 3, 0}, -1},
        {"out of range", 8, 5, 0, {1, 2, 3, 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilds the rows for each case, since several cases remove one. The columns and their
        // default texts survive Clear, so they need not be set again.
        model.Clear();
        model.InsertItems(-1, {{1, {"1", "Carter"}}, {2, {"2", "Adams"}}, {3, {"3", "Baker"}}});
        model.AddNewRow(0, false);
        // A typed text in the new-record row makes it visible whether that row was really reset to
        // its default.
        model.SetItemText(3, kName, QStringLiteral("typed"));
        // No case expects 99, so a call that failed to write the output would be noticed,
        // including the out-of-range case, which must write -1.
        int listed = 99;
        EXPECT_EQ(model.SetRowRecord(c.row, c.id, QStringLiteral("chosen"), &listed), c.placed);
        EXPECT_EQ(Values(), c.values);
        EXPECT_EQ(listed, c.listedRow);
        if (c.placed == 0 && c.row == 3) {
            EXPECT_EQ(model.GetItemText(3, kName), QStringLiteral("<new>")) << "the emptied new row shows its default";
        }
        // A placed record puts the passed text into the first column, whichever row was edited.
        if (c.placed == 1) {
            EXPECT_EQ(model.GetItemText(c.row, kId), QStringLiteral("chosen"));
        }
    }
}

TEST_F(MyListModelTest, RowStatesFollowTheRowsValue)
{
    // Every state below is set by row value, not by row index: 2 is row 1, 3 is row 2 and 1 is row
    // 0. The expectations after it ask by row index.
    model.DisabledValues().append(2);
    model.SetValueMarked(3, true);
    model.SetValueHighlighted(1, true);
    model.SetCellFlagged(1, kName, true);
    model.SetCellFlagged(3, -1, true);
    EXPECT_EQ((QList<bool>{model.IsRowDisabled(0), model.IsRowDisabled(1), model.IsRowDisabled(2)}),
              (QList<bool>{false, true, false}));
    EXPECT_EQ((QList<bool>{model.IsRowMarked(0), model.IsRowMarked(1), model.IsRowMarked(2)}),
              (QList<bool>{false, false, true}));
    EXPECT_TRUE(model.IsRowHighlighted(0));
    EXPECT_FALSE(model.IsRowHighlighted(2));
    EXPECT_TRUE(model.IsCellFlagged(0, kName));
    EXPECT_FALSE(model.IsCellFlagged(0, kId));
    EXPECT_TRUE(model.IsCellFlagged(2, kLead)) << "column -1 flags the whole row";
    EXPECT_FALSE(model.IsCellFlagged(1, kName));
    // The states go with the value when rows move.
    model.RemoveRow(0);
    // The remaining values are 2, 3, 0, so the disabled row is now row 0 and the marked one row 1.
    // The highlight belonged to the value 1, which has left the list, and must not pass to the row
    // that moved up.
    EXPECT_TRUE(model.IsRowDisabled(0));
    EXPECT_TRUE(model.IsRowMarked(1));
    EXPECT_FALSE(model.IsRowHighlighted(0));
    // Shown: disabled rows are not selectable; a highlighted row has a
    // background, others none.
    EXPECT_EQ(model.flags(model.index(0, 0)), Qt::ItemIsEnabled);
    EXPECT_TRUE(model.flags(model.index(1, 0)) & Qt::ItemIsSelectable);
    model.SetValueHighlighted(3, true);
    EXPECT_TRUE(model.index(1, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(model.index(0, 0).data(Qt::BackgroundRole).isValid());
    model.ClearFlaggedCells();
    EXPECT_FALSE(model.IsCellFlagged(1, kLead));
    model.Clear();
    EXPECT_EQ(model.GetItemCount(), 0);
    EXPECT_TRUE(model.DisabledValues().isEmpty()) << "a cleared list keeps no states";
}

TEST_F(MyListModelTest, TheReadOnlyRuleTakesEveryFlagIntoAccount)
{
    // The fields row0 and newRow are the expected read-only answers for the name cell in the first
    // row, value 1, and in the new-record row, value 0. The two values are needed because some
    // rules look at the sign.
    struct Case
    {
        const char* what;
        unsigned listFlags;
        unsigned columnFlags;
        int lastChosen;
        bool markRow0;
        int editing;
        bool row0, newRow;
    };
    const unsigned inPlace = CMyListModel::kEditInPlace;
    // The rules come in pairs, with and without their second condition. For example,
    // kReadOnlyPositive locks row 0, whose value is 1, but leaves the new-record row with its 0
    // editable. The defaults rule needs both the list flag and the mark on the row, and the lock
    // needs both kEditingLock and Editing at 1.
    const Case cases[] = {
        {"editable", inPlace, 0, -1, false, 0, false, false},
        {"not in place", 0, 0, -1, false, 0, true, true},
        {"read-only for positive ids", inPlace, LinkFlags::kReadOnlyPositive, -1, false, 0, true, false},
        {"read-only once chosen, nothing chosen", inPlace, LinkFlags::kReadOnlyOnceChosen, -1, false, 0, false, false},
        {"read-only once chosen", inPlace, LinkFlags::kReadOnlyOnceChosen, 5, false, 0, true, true},
        {"defaults rows read-only, row marked", inPlace | CMyListModel::kDefaultsReadOnly, 0, -1, true, 0, true, false},
        {"defaults rows read-only, no mark", inPlace | CMyListModel::kDefaultsReadOnly, 0, -1, false, 0, false, false},
        {"marked, rule off", inPlace, 0, -1, true, 0, false, false},
        {"editing lock while editing is 1", inPlace | CMyListModel::kEditingLock, 0, -1, false, 1, true, true},
        {"editing lock while editing is 0", inPlace | CMyListModel::kEditingLock, 0, -1, false, 0, false, false},
        {"editing 1 without the lock", inPlace, 0, -1, false, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetListFlags replaces the whole set, so kNewRecordRow has to be added again in each
        // case.
        model.SetListFlags(c.listFlags | CMyListModel::kNewRecordRow);
        model.SetColumnInfo(kName, c.columnFlags, nullptr, c.lastChosen);
        // Passes false as well as true, because the model is shared by all cases and a mark from
        // an earlier one would otherwise stay.
        model.SetValueMarked(1, c.markRow0);
        GetOptionsDoc().Editing = c.editing;
        EXPECT_EQ(model.IsCellReadOnly(kName, 0), c.row0);
        EXPECT_EQ(model.IsCellReadOnly(kName, 3), c.newRow);
        // The ID column has no flags of its own, so only the list-wide rules can lock it: no
        // in-place editing, or the editing lock while Editing is 1.
        EXPECT_EQ(model.IsCellReadOnly(kId, 1), !(c.listFlags & inPlace) || (c.editing == 1 && (c.listFlags & CMyListModel::kEditingLock)))
            << "other columns keep their own rule";
    }
    // This setting lives outside the fixture and would carry over into other tests. Failed EXPECT
    // checks do not leave the test, so the reset is still reached after them.
    GetOptionsDoc().Editing = 0;
}

TEST_F(MyListModelTest, LinkedRecordsOpenByTheSignOfTheRowsValue)
{
    model.InsertItems(0, {{-5, {"pseudo"}}});
    // Rows: -5, 1, 2, 3, 0.
    struct Case
    {
        const char* what;
        unsigned flags;
        bool noPseudo;
        int protectedValue;
        QList<bool> open;
    };
    // The value 0 opens under the non-positive bit, just like -5. Barring pseudo rows closes -5
    // but leaves 0 open, and a protected value closes just the row that holds it. 0x7fffffff
    // matches no row here and so protects nothing.
    const Case cases[] = {
        {"no open bits", 0, false, 0x7fffffff, {false, false, false, false, false}},
        {"positive only", LinkFlags::kOpenPositive, false, 0x7fffffff, {false, true, true, true, false}},
        {"non-positive only", LinkFlags::kOpenNonPositive, false, 0x7fffffff, {true, false, false, false, true}},
        {"both", LinkFlags::kOpenBits, false, 0x7fffffff, {true, true, true, true, true}},
        {"both, no pseudo rows", LinkFlags::kOpenBits, true, 0x7fffffff, {false, true, true, true, true}},
        {"both, 2 protected", LinkFlags::kOpenBits, false, 2, {true, true, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model.SetColumnInfo(kName, c.flags);
        model.SetNoOpenForPseudoRows(c.noPseudo);
        model.SetProtectedRowData(c.protectedValue);
        QList<bool> open;
        for (int row = 0; row < model.GetItemCount(); ++row)
            open << model.CanOpenCell(row, kName);
        EXPECT_EQ(open, c.open);
        EXPECT_FALSE(model.CanOpenCell(1, kId)) << "a column without open bits";
        EXPECT_FALSE(model.CanOpenCell(9, kName));
    }
}

TEST_F(MyListModelTest, ImageCellsStepWrapAndChooseExclusively)
{
    // Check boxes toggle; radio buttons are one per column.
    EXPECT_TRUE(model.StepImageCell(0, kActive, true));
    EXPECT_EQ(model.GetItemText(0, kActive), QStringLiteral("1"));
    EXPECT_TRUE(model.StepImageCell(0, kActive, false));
    EXPECT_EQ(model.GetItemText(0, kActive), QStringLiteral("0"));
    EXPECT_TRUE(model.StepImageCell(1, kLead, true));
    // Choosing row 2 must also clear row 1, which was chosen just before. The comparison takes the
    // first three rows and leaves out the new-record row.
    EXPECT_TRUE(model.StepImageCell(2, kLead, true));
    EXPECT_EQ(Column(kLead).mid(0, 3), (QStringList{"0", "0", "1"}));
    EXPECT_FALSE(model.StepImageCell(2, kLead, true)) << "choosing the chosen one changes nothing";
    // Stepping backward clears the chosen button, so a radio column may end up with no choice at
    // all.
    EXPECT_TRUE(model.StepImageCell(2, kLead, false));
    EXPECT_EQ(Column(kLead).mid(0, 3), (QStringList{"0", "0", "0"}));
    EXPECT_FALSE(model.StepImageCell(0, kName, true)) << "a text cell has no states";

    // Six states wrap both ways; a text that is no state counts as 0.
    struct Step
    {
        const char* from;
        bool forward;
        const char* to;
    };
    // With six states, 5 steps forward to 0 and 0 steps back to 5. "-3" is no state and counts as
    // 0, so forward gives 1; "x" going back gives 5 for the same reason.
    for (const Step& step : {Step{"5", true, "0"}, Step{"0", false, "5"}, Step{"2", true, "3"}, Step{"", true, "1"},
                             Step{"x", false, "5"}, Step{"-3", true, "1"}}) {
        model.SetItemText(0, kResult, QString::fromLatin1(step.from));
        EXPECT_TRUE(model.StepImageCell(0, kResult, step.forward)) << step.from;
        EXPECT_EQ(model.GetItemText(0, kResult), QString::fromLatin1(step.to)) << step.from;
    }
    // Letters name states of the contact, gauge and direction types only.
    struct Letter
    {
        int type;
        char letter;
        int state;
    };
    // Small and capital letters are both accepted. The result -1 means that the letter names no
    // state or that the type takes no letters, as for the check box.
    for (const Letter& l : {Letter{CMyListModel::kCellContactKind, 'v', 5}, Letter{CMyListModel::kCellContactKind, 'C', 0},
                            Letter{CMyListModel::kCellGauge, 'w', 5}, Letter{CMyListModel::kCellGauge, '?', -1},
                            Letter{CMyListModel::kCellDirection, 'r', 1}, Letter{CMyListModel::kCellDirection, 'S', 0},
                            Letter{CMyListModel::kCellDirection, 'x', -1}, Letter{CMyListModel::kCellCheck, 'C', -1}})
        EXPECT_EQ(CMyListModel::StateForLetter(l.type, QLatin1Char(l.letter)), l.state) << l.type << l.letter;
    EXPECT_FALSE(model.SetImageCellByLetter(0, kResult, QLatin1Char('c')));
    model.SetListFlags(0);
    EXPECT_EQ(CMyListModel::ImageStateCount(CMyListModel::kCellBits), 32);
}

// The owner's compare: by the name it knows of each id; the key 2 compares
// the names' last letters.
int CompareNames(const QHash<int, QString>& names, int left, int right, int parameter)
{
    // The parameter's size picks the key and its sign the direction. With the names "ab" and "ba",
    // key 1 puts "ab" first, while key 2 compares "b" with "a" and puts "ba" first.
    auto key = [&](int id) { return qAbs(parameter) == 2 ? names.value(id).right(1) : names.value(id); };
    const int order = QString::compare(key(left), key(right));
    // Descending order negates the comparison instead of reversing the finished list, so rows with
    // equal keys keep their order in both directions.
    return parameter < 0 ? -order : order;
}

TEST_F(MyListModelTest, SortingMatchesAStableSortOfTheSameKeys)
{
    // Many rows with repeated keys: a stable sort keeps equal keys in the
    // order they had, as the oracle does.
    CMyListModel big;
    big.InsertColumn(CMyListModel::kCellText, 0, QStringLiteral("Name"));
    big.InsertColumn(CMyListModel::kCellText, 0, QStringLiteral("Other"));
    QHash<int, QString> names;
    QList<CMyListModel::ItemRow> rows;
    // The fixed seed gives the same rows on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int id = 1; id <= 500; ++id) {
        // Six first letters and four second ones allow at most 24 names for 500 ids, so ties are
        // certain, and the last-letter key has only four values. Without ties an unstable sort
        // could pass.
        names.insert(id, QString(QChar(u'a' + random.bounded(6))) + QChar(u'a' + random.bounded(4)));
        rows.append({id, {names.value(id)}});
    }
    big.InsertItems(-1, rows);
    big.SetColumnSort(0, [names](int l, int r, int p) { return CompareNames(names, l, r, p); }, 1, 2,
                      QStringLiteral("Name"), QStringLiteral("Last letter"));
    const auto shown = [&] {
        QList<int> values;
        for (int row = 0; row < big.GetItemCount(); ++row)
            values << big.GetRowData(row);
        return values;
    };
    // Takes the list by value and starts from the order given, since the order of tied rows
    // depends on it. For the same reason, before is read again ahead of each sort.
    const auto oracle = [&](QList<int> values, int parameter) {
        std::stable_sort(values.begin(), values.end(),
                         [&](int l, int r) { return CompareNames(names, l, r, parameter) < 0; });
        return values;
    };
    QList<int> before = shown();
    ASSERT_TRUE(big.SortByColumn(0));
    EXPECT_EQ(shown(), oracle(before, 1));
    before = shown();
    // The complement of a column index asks for descending order. ~0 is -1, whereas a minus sign
    // could not tell column 0 descending from column 0 ascending.
    ASSERT_TRUE(big.SortByColumn(~0));
    EXPECT_EQ(shown(), oracle(before, -1));
    EXPECT_TRUE(big.IsSortDescending());
    before = shown();
    // The 2 passed along is not used: the stored key is 1, descending, and the expected order is
    // that of -1.
    ASSERT_TRUE(big.SortByColumn(-1000, 2));
    EXPECT_EQ(shown(), oracle(before, -1)) << "-1000 sorts again by the stored column and key";

    // The header cycle from another column: primary up, down, secondary up,
    // down, primary up; each step sorts the rows stably from where they are.
    big.SetSortColumn(1);
    struct Click
    {
        int parameter;
        bool descending;
        const char* caption;
    };
    for (const Click& click : {Click{1, false, "Name"}, Click{1, true, "Name"}, Click{2, false, "Last letter"},
                               Click{2, true, "Last letter"}, Click{1, false, "Name"}}) {
        SCOPED_TRACE(click.caption + QString::number(click.descending).toStdString());
        before = shown();
        EXPECT_EQ(big.ClickHeader(0), CMyListModel::HeaderClick::Sorted);
        bool descending = false;
        int parameter = 0;
        EXPECT_EQ(big.GetSortColumn(&descending, &parameter), 0);
        EXPECT_EQ(descending, click.descending);
        // The sign is left out here because the direction is checked through descending.
        EXPECT_EQ(qAbs(parameter), click.parameter);
        EXPECT_EQ(big.GetSortCaption(), QString::fromLatin1(click.caption));
        EXPECT_EQ(big.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromLatin1(click.caption));
        EXPECT_EQ(shown(), oracle(before, click.descending ? -click.parameter : click.parameter));
    }
    EXPECT_EQ(big.ClickHeader(1), CMyListModel::HeaderClick::Refused) << "no compare function";
    EXPECT_EQ(big.ClickHeader(5), CMyListModel::HeaderClick::Refused);
    // Refused clicks must leave the current sort column as it was.
    EXPECT_EQ(big.GetSortColumn(), 0);
}

TEST_F(MyListModelTest, AnIdArraySortsInPlaceAndReversesOnTheSecondClick)
{
    QList<int> ids;
    QRandomGenerator random(11);
    // Repeated ids are possible. Equal integers cannot be told apart, so a plain std::sort is a
    // sufficient oracle here.
    for (int i = 0; i < 2000; ++i)
        ids << int(random.bounded(100000));
    CMyListModel array;
    array.InsertColumn(CMyListModel::kCellText, 0, QStringLiteral("ID"));
    array.InsertColumn(CMyListModel::kCellText, 0, QStringLiteral("Name"));
    array.SetSortColumn(1);
    // Captures ids by reference and looks up the row when asked, so the texts follow the array
    // after it has been reordered.
    array.SetOwnerData([&](int row, int) { return QString::number(ids.value(row)); });
    // The model works on the caller's list through this pointer, and sorting reorders ids itself.
    // The list is declared before the model and therefore outlives it.
    array.SetIDArray(&ids);
    array.SetItemCount(3); // the array decides
    EXPECT_EQ(array.GetItemCount(), 2000);
    EXPECT_EQ(array.GetRowData(5), ids[5]);
    EXPECT_FALSE(array.SetItemText(0, 0, QStringLiteral("x"))) << "owner data holds no texts";
    EXPECT_EQ(array.InsertItem(0, QStringLiteral("x"), 1), -1);
    // The subtraction cannot overflow, because the ids lie between 0 and 99999. Unbounded values
    // would need a real comparison.
    array.SetColumnCompare(0, [](int l, int r, int p) { return p < 0 ? r - l : l - r; }, 1);
    QList<int> oracle = ids;
    std::sort(oracle.begin(), oracle.end());
    EXPECT_EQ(array.ClickHeader(0), CMyListModel::HeaderClick::Sorted);
    EXPECT_EQ(ids, oracle);
    // The second click has its own result, so a caller can tell that its array was turned around
    // and not sorted anew.
    EXPECT_EQ(array.ClickHeader(0), CMyListModel::HeaderClick::ArrayReversed);
    std::reverse(oracle.begin(), oracle.end());
    EXPECT_EQ(ids, oracle);
    // Compares with the first position of that id instead of 7, since the same id may occur more
    // than once.
    EXPECT_EQ(array.FindItemByData(oracle[7]), int(oracle.indexOf(oracle[7])));
    // No-sort lists keep their order on a new column, but still flip.
    array.SetNoSort(true);
    array.SetSortColumn(1);
    const QList<int> before = ids;
    // The click on a new column still reports Sorted although the ids do not move; the result
    // alone does not prove that rows changed places.
    EXPECT_EQ(array.ClickHeader(0), CMyListModel::HeaderClick::Sorted);
    EXPECT_EQ(ids, before);
}

TEST_F(MyListModelTest, ChangesReachViewsAsModelSignals)
{
    QList<QPair<int, int>> inserted, removed, moved;
    int layouts = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int last) { inserted.append({first, last}); });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex&, int first, int last) { removed.append({first, last}); });
    QObject::connect(&model, &QAbstractItemModel::rowsMoved,
                     [&](const QModelIndex&, int first, int, const QModelIndex&, int before) { moved.append({first, before}); });
    QObject::connect(&model, &QAbstractItemModel::layoutChanged, [&] { ++layouts; });
    // Two rows inserted in one call must arrive as one signal covering rows 1 to 2, not as two
    // signals.
    model.InsertItems(1, {{7, {"7"}}, {8, {"8"}}});
    EXPECT_EQ(inserted, (QList<QPair<int, int>>{{1, 2}}));
    // The second argument is the row's final index. The values 1, 7, 8, 2, 3, 0 become 7, 8, 2, 1,
    // 3, 0, with the 1 in row 3. Qt counts the target before the row is taken out, which makes it
    // 4.
    ASSERT_TRUE(model.MoveRowTo(0, 3));
    EXPECT_EQ(Values(), (QList<int>{7, 8, 2, 1, 3, 0}));
    EXPECT_EQ(moved, (QList<QPair<int, int>>{{0, 4}})) << "Qt names the row it goes before";
    EXPECT_TRUE(model.MoveRowTo(3, 0));
    EXPECT_EQ(Values(), (QList<int>{1, 7, 8, 2, 3, 0}));
    EXPECT_FALSE(model.MoveRowTo(2, 2));
    model.RemoveRow(2);
    EXPECT_EQ(removed, (QList<QPair<int, int>>{{2, 2}}));
    model.SetColumnCompare(kId, [](int l, int r, int p) { return p < 0 ? r - l : l - r; }, 1);
    model.SortByColumn(kId);
    // After the value 8 is removed, five rows remain. An ascending sort brings the 0 to the top,
    // so this sort does not hold the new-record row at the end.
    EXPECT_EQ(Values(), (QList<int>{0, 1, 2, 3, 7})) << "the new-record row's 0 sorts like any value";
    // One sort must send a single layoutChanged; the inserts, moves and removal before it must
    // send none.
    EXPECT_EQ(layouts, 1);
}

// Fonts of the row states: the new-record row in the auto-text style, the
// defaults-marked rows in the defaults style, document marks in the mark
// style.
class MyListModelMarksTest : public FamilyDbTest
{
};

TEST_F(MyListModelMarksTest, RecordMarksComeFromTheDocument)
{
    CMyListModel model;
    model.InsertColumn(CMyListModel::kCellText, 0, QStringLiteral("Name"));
    model.SetColumnDefaultText(0, QStringLiteral("<new>"));
    model.SetListFlags(CMyListModel::kNewRecordRow);
    model.InsertItems(-1, {{1, {"one"}}, {2, {"two"}}});
    model.AddNewRow(0, false);
    EXPECT_FALSE(model.ToggleRecordMark(0)) << "no record kind";
    // Marks are kept by record kind and id together, so toggling can work only once the kind is
    // set. The row's value serves as the id.
    model.SetRowRecordKind(60);
    EXPECT_TRUE(model.ToggleRecordMark(1));
    // Asks the document directly for id 2, the value of row 1, to show that the mark was stored
    // there and not just in the model. The query leaves the mark in place, as the next check
    // confirms.
    EXPECT_GT(doc->SetRecordMark(2, 60, CRecordsetOwner::kMarkQuery), 0);
    EXPECT_TRUE(model.IsRowRecordMarked(1));
    EXPECT_FALSE(model.IsRowRecordMarked(0));
    EXPECT_FALSE(model.IsRowRecordMarked(2)) << "the new-record row is no record";
    const auto font = [&](int row) { return model.index(row, 0).data(Qt::FontRole).value<QFont>(); };
    EXPECT_TRUE(font(1).italic()) << "the mark style";
    EXPECT_FALSE(font(0).italic());
    // This row is italic for another reason than row 1: it carries no mark, as checked above, so
    // its font comes from being the untouched new-record row.
    EXPECT_TRUE(font(2).italic()) << "the untouched new-record row";
    // The result says that the toggle worked, not that the record is now marked: it is true here
    // too, although the mark is taken away.
    EXPECT_TRUE(model.ToggleRecordMark(1));
    EXPECT_FALSE(model.IsRowRecordMarked(1));
}

} // namespace
