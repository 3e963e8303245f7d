// The record picker base over a real database: a researcher picker whose
// query binds the typed filters; the name filter waits for its timer (fired
// by the test), the id filter queries at once, the extra filter waits for
// Apply; the four results; browse-list mode with its saved filter.
#include "model/FamilyDbFixture.h"

#include "foundation/StringLoader.h"
#include "platform/Profile.h"
#include "ui/ActivationFlags.h"
#include "ui/controls/LinkFlags.h"
#include "ui/PickDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include "ui/WidgetInput.h"

namespace {

// A picker of researchers, as the research subsystem builds its own: the
// query lists ids, the cells come from a name cache.
class ResearcherPicker : public CPickDialog
{
public:
    // Uses db without owning it, so the database must outlive the picker.
    explicit ResearcherPicker(DbDatabase* db, Controls controls = {})
        : CPickDialog(1697, controls)
        , m_db(db)
    {
        m_RecordType = QStringLiteral("R");
        m_onlyWithSurname = new QCheckBox(QStringLiteral("With surname"), this);
        FilterArea()->addWidget(m_onlyWithSurname, 1, 0, 1, 2);
        // A tick only marks the filter as changed. The query reads the box itself, so the next
        // query from any source takes the tick into account.
        connect(m_onlyWithSurname, &QCheckBox::toggled, this, [this] { OnFilterChanged(); });
    }

    // The base comes first, as it supplies the id column that puts Name in column 1. A saved
    // filter has to be back before RefreshList(false), which reads the filter members to build its
    // query.
    bool OnInitDialog() override
    {
        if (!CPickDialog::OnInitDialog())
            return false;
        List().InsertTypedColumn(CMyListCtrl::kCellText, LinkFlags::kStretch, QStringLiteral("Name"), 200);
        if (m_BrowseListMode && m_SavedFilterPresent)
            RestoreFilter();
        RefreshList(false);
        return true;
    }

    // With false the rows are determined anew: the query runs unless the list is to be kept, and
    // the row count is set. With true that part is skipped. The base runs last in both cases, when
    // ids and count already agree.
    void RefreshList(bool read) override
    {
        if (!read) {
            if (m_KeepList) {
                // The caller's list stands as it was handed in.
            } else {
                // "WHERE 1" holds for each row, so every condition after it can simply be appended
                // with AND.
                QString sql = QStringLiteral("SELECT [ID], [Name] FROM [Researchers] WHERE 1");
                QVariantList params;
                // An id filter takes precedence and leaves the name condition out. Text that is no
                // number becomes 0 through toInt.
                if (!m_IdFilter.trimmed().isEmpty()) {
                    sql += QStringLiteral(" AND [ID] = ?");
                    params << m_IdFilter.trimmed().toInt();
                } else {
                    // Appends to sql and params together, because the values are bound to the
                    // question marks in order.
                    AddNameCondition(sql, params, QStringLiteral("[Name]"));
                }
                if (m_onlyWithSurname->isChecked())
                    sql += QStringLiteral(" AND [Surname] IS NOT NULL");
                // Equal names are ordered by id, so rows do not change places between queries.
                sql += QStringLiteral(" ORDER BY [Name], [ID]");
                m_ListedIDs.clear();
                for (const QVariantList& row : m_db->Query(sql, params)) {
                    m_ListedIDs.append(row[0].toInt());
                    // The cache is not emptied with the id list, so names from earlier queries
                    // stay. That does no harm, as rows look names up by their current id.
                    m_names[row[0].toInt()] = row[1].toString();
                }
                // Counts queries that really ran, not kept lists, so that tests can tell one query
                // from none.
                ++queries;
                // Without an active filter the list stands for the whole table, otherwise for the
                // ids found.
                m_ListMode = m_FilterActive ? kListIds : kListTable;
            }
            SetListCount();
        }
        CPickDialog::RefreshList(read);
    }

    QString GetItemText(int row, int column) override
    {
        if (column == 0)
            return CPickDialog::GetItemText(row, column);
        // A row past the end yields id 0 and an id missing from the cache an empty text, so no row
        // number reads outside the list.
        return m_names.value(m_ListedIDs.value(row));
    }

    bool HasExtraFilter() override { return m_onlyWithSurname->isChecked(); }

    QCheckBox* m_onlyWithSurname = nullptr;
    int queries = 0;

private:
    DbDatabase* m_db;
    QHash<int, QString> m_names;
};

class PickDialogTest : public FamilyDbTest
{
protected:
    // The base fixture must run first because it provides db. Ids follow the order of insertion,
    // and the expected lists in all the tests below rest on that order.
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        // ids 1..6
        for (const char* name : {"Abbott, Ann", "Abel, Carl", "Baker, Bea", "Brown, Dan", "Ab_le, Odd", "Solo"}) {
            const QString text = QString::fromLatin1(name);
            // "Solo" has no comma and gets a null surname. An empty string in its place would pass
            // the IS NOT NULL condition of the check box.
            const QString surname = text.contains(QLatin1Char(',')) ? text.section(QLatin1Char(','), 0, 0) : QString();
            db->Execute(QStringLiteral("INSERT INTO [Researchers] ([Name], [Surname]) VALUES (?, ?)"),
                        {text, surname.isEmpty() ? QVariant() : QVariant(surname)});
        }
    }

    // Returns the picker before Create(), so that a test can still set the members that
    // initialisation reads.
    std::unique_ptr<ResearcherPicker> Open(CPickDialog::Controls controls = {})
    {
        auto picker = std::make_unique<ResearcherPicker>(db, controls);
        picker->m_Caption = QStringLiteral("Researchers");
        return picker;
    }

    // Reads the ids from the list control instead of m_ListedIDs, so it checks what the user would
    // see.
    static QList<int> Listed(ResearcherPicker& picker)
    {
        QList<int> ids;
        for (int row = 0; row < picker.List().GetItemCount(); ++row)
            ids << picker.List().GetRowData(row);
        return ids;
    }
};

TEST_F(PickDialogTest, OpensWithEveryRecordAndTheCountInTheTitle)
{
    auto picker = Open();
    ASSERT_TRUE(picker->Create());
    // Name order, not id order: "Ab_le" comes first because the underscore sorts before a
    // lower-case b.
    EXPECT_EQ(Listed(*picker), (QList<int>{5, 1, 2, 3, 4, 6}));
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Researchers  (6)"));
    EXPECT_EQ(picker->List().GetItemText(0, 1), QStringLiteral("Ab_le, Odd"));
    EXPECT_EQ(picker->List().GetItemText(1, 0), QStringLiteral("1"));
    EXPECT_FALSE(picker->SelectButton()->isEnabled());
    EXPECT_FALSE(picker->ClearButton()->isEnabled());
    EXPECT_FALSE(picker->ApplyButton()->isEnabled());
}

TEST_F(PickDialogTest, NameFilterQueriesOnceWhenItsTimerFires)
{
    auto picker = Open();
    ASSERT_TRUE(picker->Create());
    picker->show();
    // Create() has already queried once, so the tests count from here.
    const int before = picker->queries;
    Input::keyClicks(picker->NameFilterEdit(), QStringLiteral("ab"));
    EXPECT_EQ(picker->queries, before) << "no query while the user types";
    EXPECT_TRUE(picker->IsRequeryTimerActive());
    EXPECT_EQ(CPickDialog::RequeryTimerOwner(), picker.get());
    picker->IdFilterEdit()->setText(QStringLiteral("4")); // set by code: no query
    // Runs the waiting query directly, so the test does not depend on real time.
    ASSERT_TRUE(picker->FireRequeryTimer());
    EXPECT_EQ(picker->queries, before + 1);
    EXPECT_FALSE(picker->IsRequeryTimerActive());
    EXPECT_TRUE(picker->IdFilterEdit()->text().isEmpty()) << "the name query clears the id filter";
    EXPECT_TRUE(picker->m_FilterActive);
    EXPECT_TRUE(picker->ClearButton()->isEnabled());
    // The timer has stopped with its first run, so there is nothing left to fire.
    EXPECT_FALSE(picker->FireRequeryTimer());
}

TEST_F(PickDialogTest, FiltersAsATableOfCases)
{
    // A name filter matches from the start of the name, in either case: "ab" finds 5, 1 and 2. A
    // leading "*" lets it match further in, so "*er" finds "Baker, Bea".
    struct Case
    {
        const char* name;
        const char* id;
        bool surnameOnly;
        // Ids in the order of the rows. An empty list stands for the placeholder row.
        QList<int> listed;
    };
    // "_" and "%" typed by the user are literal characters; "*" is Jet's
    // wildcard.
    const Case cases[] = {
        {"ab", "", false, {5, 1, 2}},
        {"AB", "", false, {5, 1, 2}},
        {"ab_", "", false, {5}},
        {"a%", "", false, {}},
        {"*er", "", false, {3}},
        {"*aker", "", false, {3}},
        {"b", "", true, {3, 4}},
        {"", "", true, {5, 1, 2, 3, 4}},
        {"", "3", false, {3}},
        {"", "77", false, {}},
        {"so", "", true, {}},
        {"so", "", false, {6}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.name) + "|" + test.id + (test.surnameOnly ? "|surname" : ""));
        auto picker = Open();
        ASSERT_TRUE(picker->Create());
        // Ticked and applied before the name is typed, so the name query has to combine both: "so"
        // then finds nothing, because Solo has no surname.
        if (test.surnameOnly) {
            picker->m_onlyWithSurname->setChecked(true);
            EXPECT_TRUE(picker->ApplyButton()->isEnabled()) << "an extra filter waits for Apply";
            picker->OnApply();
        }
        if (*test.name) {
            Input::keyClicks(picker->NameFilterEdit(), QString::fromLatin1(test.name));
            picker->FireRequeryTimer();
        }
        // No timer to fire here, since the id filter queries with each key.
        if (*test.id)
            Input::keyClicks(picker->IdFilterEdit(), QString::fromLatin1(test.id));
        if (test.listed.isEmpty()) {
            // One disabled placeholder row, no count, nothing to select.
            ASSERT_EQ(picker->List().GetItemCount(), 1);
            EXPECT_TRUE(picker->List().IsRowDisabled(0));
            EXPECT_EQ(picker->List().GetItemText(0, 1), ResString(416));
            EXPECT_TRUE(picker->List().GetItemText(0, 0).isEmpty());
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Researchers"));
            // Even a direct attempt to select the placeholder must not choose anything.
            picker->List().SetCurrentCell(0, 0, true, true);
            EXPECT_EQ(picker->m_ChosenID, 0);
            EXPECT_FALSE(picker->SelectButton()->isEnabled());
        } else {
            EXPECT_EQ(Listed(*picker), test.listed);
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Researchers  (%1)").arg(test.listed.size()));
        }
    }
}

TEST_F(PickDialogTest, IdFilterQueriesAtOnceWithoutTheNameText)
{
    auto picker = Open();
    ASSERT_TRUE(picker->Create());
    Input::keyClicks(picker->NameFilterEdit(), QStringLiteral("Brown"));
    picker->FireRequeryTimer();
    const int before = picker->queries;
    Input::keyClicks(picker->IdFilterEdit(), QStringLiteral("2"));
    EXPECT_EQ(picker->queries, before + 1);
    // Record 2 is "Abel, Carl". Were "Brown" still applied as well, the list would be empty.
    EXPECT_EQ(Listed(*picker), QList<int>{2}) << "the id query leaves the name text out";
    EXPECT_TRUE(picker->m_NameFilter.isEmpty() || picker->m_NameFilter == QStringLiteral("Brown"));
    EXPECT_FALSE(picker->IsRequeryTimerActive()) << "showing the name text again starts no query";
    // One row and nothing preselected: it is chosen.
    EXPECT_EQ(picker->m_ChosenID, 2);
    EXPECT_TRUE(picker->SelectButton()->isEnabled());
}

// Each block opens its own picker, because a result ends the dialog.
TEST_F(PickDialogTest, EachResultCode)
{
    {   // Select: one record.
        auto picker = Open();
        ASSERT_TRUE(picker->Create());
        // Row 2 in the name order 5, 1, 2, 3, 4, 6 is id 2.
        picker->List().SetCurrentCell(2, 1, true, true);
        EXPECT_EQ(picker->m_ChosenID, 2);
        picker->SelectButton()->click();
        EXPECT_EQ(picker->result(), CPickDialog::kPickOne);
        EXPECT_EQ(picker->m_ChosenID, 2);
    }
    {   // Double click on a row: one record.
        auto picker = Open();
        ASSERT_TRUE(picker->Create());
        picker->resize(500, 400);
        picker->show();
        // The cell's place on the screen is needed next, so the window has to be laid out first.
        ASSERT_TRUE(Input::qWaitForWindowExposed(picker.get()));
        const QRect cell = picker->List().visualRect(picker->List().model()->index(3, 1));
        Input::mouseClick(picker->List().viewport(), Qt::LeftButton, {}, cell.center());
        Input::mouseDClick(picker->List().viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(picker->result(), CPickDialog::kPickOne);
        EXPECT_EQ(picker->m_ChosenID, 3);
    }
    {   // Cancel: nothing chosen.
        auto picker = Open();
        // Set before Create(), which keeps it. Cancel must still reset it, or the caller would
        // take the preselection for a choice.
        picker->m_ChosenID = 4;
        ASSERT_TRUE(picker->Create());
        EXPECT_EQ(picker->m_ChosenID, 4);
        picker->CancelButton()->click();
        EXPECT_EQ(picker->result(), CPickDialog::kPickCancel);
        EXPECT_EQ(picker->m_ChosenID, 0);
    }
    {   // Use list: the listed records.
        // Both lists belong to the caller and are filled through pointers. Declared before the
        // picker, they outlive it.
        QList<int> result, copy;
        auto picker = Open();
        picker->m_ResultIDs = &result;
        picker->m_ListedIDCopy = &copy;
        ASSERT_TRUE(picker->Create());
        Input::keyClicks(picker->NameFilterEdit(), QStringLiteral("b"));
        picker->FireRequeryTimer();
        picker->UseListButton()->click();
        EXPECT_EQ(picker->result(), CPickDialog::kPickList);
        EXPECT_EQ(result, (QList<int>{3, 4}));
        EXPECT_EQ(copy, (QList<int>{3, 4}));
    }
    {   // Enter in the name filter with one row: ends at once.
        auto picker = Open();
        ASSERT_TRUE(picker->Create());
        picker->show();
        // Leaves Solo as the single row, which becomes the choice without a click.
        Input::keyClicks(picker->NameFilterEdit(), QStringLiteral("sol"));
        picker->FireRequeryTimer();
        // OnOK goes by the field with the focus: here it ends the dialog, while in the id filter
        // it queries again.
        picker->NameFilterEdit()->setFocus();
        picker->OnOK();
        EXPECT_EQ(picker->result(), CPickDialog::kPickOne);
        EXPECT_EQ(picker->m_ChosenID, 6);
    }
    {   // Enter in the id filter queries again instead.
        auto picker = Open();
        ASSERT_TRUE(picker->Create());
        picker->show();
        Input::keyClicks(picker->IdFilterEdit(), QStringLiteral("6"));
        picker->IdFilterEdit()->setFocus();
        // Taken after typing, since the key itself has already caused a query.
        const int before = picker->queries;
        picker->OnOK();
        EXPECT_EQ(picker->queries, before + 1);
        EXPECT_TRUE(picker->isVisible());
    }
}

TEST_F(PickDialogTest, PreselectedRecordIsForgottenWhenNoLongerListed)
{
    auto picker = Open();
    picker->m_ChosenID = 4;
    ASSERT_TRUE(picker->Create());
    EXPECT_TRUE(picker->List().IsRowSelected(picker->List().FindItemByData(4)));
    Input::keyClicks(picker->NameFilterEdit(), QStringLiteral("abb"));
    picker->FireRequeryTimer();
    // One row left: it becomes the choice.
    EXPECT_EQ(picker->m_ChosenID, 1);
    // Each key queries at once and neither 9 nor 99 exists, so the choice made above is dropped.
    Input::keyClicks(picker->IdFilterEdit(), QStringLiteral("99"));
    EXPECT_EQ(picker->m_ChosenID, 0);
}

TEST_F(PickDialogTest, ExcludedRecordsAreShownDisabledAndNeverChosen)
{
    auto picker = Open();
    // Solo again. As the only row left it would be chosen by itself if it were not excluded.
    picker->m_ExcludedIDs[0] = 6;
    ASSERT_TRUE(picker->Create());
    Input::keyClicks(picker->NameFilterEdit(), QStringLiteral("sol"));
    picker->FireRequeryTimer();
    ASSERT_EQ(Listed(*picker), QList<int>{6});
    EXPECT_TRUE(picker->List().IsRowDisabled(0));
    EXPECT_EQ(picker->m_ChosenID, 0);
    // An explicit selection must fail just like the automatic one.
    picker->List().SetCurrentCell(0, 1, true, true);
    EXPECT_EQ(picker->m_ChosenID, 0);
}

TEST_F(PickDialogTest, BrowseListModeSavesAndRestoresItsFilter)
{
    QList<int> browse, copy;
    int savedChoice = 0;
    QString savedName;
    {
        auto picker = Open();
        picker->m_BrowseListMode = true;
        picker->m_ResultIDs = &browse;
        picker->m_ListedIDCopy = &copy;
        picker->m_ChosenID = 2;
        ASSERT_TRUE(picker->Create());
        EXPECT_EQ(picker->SelectButton()->text(), QStringLiteral("&") + ResString(41526));
        // The preselected record 2 does not enable the button; in this mode it takes a filter.
        EXPECT_FALSE(picker->SelectButton()->isEnabled()) << "no filter yet";
        EXPECT_FALSE(picker->UseListButton()->isEnabled());
        Input::keyClicks(picker->NameFilterEdit(), QStringLiteral("ab"));
        picker->FireRequeryTimer();
        EXPECT_TRUE(picker->SelectButton()->isEnabled());
        picker->SelectButton()->click();
        EXPECT_EQ(picker->result(), CPickDialog::kPickList);
        // The button returns the whole list here. Record 2 stays the choice because it is still
        // among the rows.
        EXPECT_EQ(browse, (QList<int>{5, 1, 2}));
        EXPECT_TRUE(picker->m_SavedFilterPresent);
        savedName = picker->m_SavedNameFilter;
        savedChoice = picker->m_ChosenID;
    }
    EXPECT_EQ(savedName, QStringLiteral("ab"));
    EXPECT_EQ(savedChoice, 2);
    {   // Opened again with the saved filter: the list as handed in.
        // "Abner" would match "ab" too. Its absence from the rows below shows that the restored
        // list was not queried again.
        db->Execute(QStringLiteral("INSERT INTO [Researchers] ([Name]) VALUES ('Abner')"));
        auto picker = Open();
        picker->m_BrowseListMode = true;
        picker->m_ResultIDs = &browse;
        picker->m_ListedIDCopy = &copy;
        picker->m_SavedNameFilter = savedName;
        picker->m_SavedFilterPresent = true;
        picker->m_ChosenID = 1;
        ASSERT_TRUE(picker->Create());
        EXPECT_EQ(picker->NameFilterEdit()->text(), QStringLiteral("ab"));
        EXPECT_FALSE(picker->IsRequeryTimerActive()) << "restoring is not typing";
        EXPECT_EQ(Listed(*picker), (QList<int>{5, 1, 2}));
        EXPECT_TRUE(picker->UseListButton()->isEnabled());
        EXPECT_TRUE(picker->ApplyButton()->isEnabled()) << "the kept list leaves Apply on";
        // The filter changed after the restore: a double click clears the
        // browse list.
        picker->m_onlyWithSurname->setChecked(true);
        picker->resize(500, 400);
        ASSERT_TRUE(Input::qWaitForWindowExposed(picker.get()));
        const QRect cell = picker->List().visualRect(picker->List().model()->index(1, 1));
        Input::mouseDClick(picker->List().viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(picker->result(), CPickDialog::kPickClear);
        EXPECT_FALSE(picker->m_SavedFilterPresent);
    }
    {   // Use list in browse-list mode clears the browse list.
        auto picker = Open();
        picker->m_BrowseListMode = true;
        picker->m_ChosenID = 3;
        ASSERT_TRUE(picker->Create());
        // Switched on by hand, because without a filter the button is disabled, as the first block
        // shows.
        picker->UseListButton()->setEnabled(true);
        picker->UseListButton()->click();
        EXPECT_EQ(picker->result(), CPickDialog::kPickClear);
        EXPECT_EQ(picker->m_ChosenID, 0);
    }
    {   // Select without an active filter is one record, however long the list.
        auto picker = Open();
        picker->m_BrowseListMode = true;
        picker->m_ResultIDs = &browse;
        ASSERT_TRUE(picker->Create());
        picker->List().SetCurrentCell(4, 1, true, true);
        picker->OnSelect();
        EXPECT_EQ(picker->result(), CPickDialog::kPickOne);
        // The added "Abner" has shifted the rows, so the expected id is read from the list instead
        // of being written out.
        EXPECT_EQ(picker->m_ChosenID, picker->m_ListedIDs[4]);
    }
}

TEST_F(PickDialogTest, DoModalSetsThePickerOpenFlagWhileItRuns)
{
    auto picker = Open();
    bool openInside = false;
    // DoModal blocks until the dialog ends, so the check is queued beforehand and runs inside its
    // event loop. The cancel in it is what lets DoModal return.
    QTimer::singleShot(0, picker.get(), [&] {
        openInside = ActivationFlags::pickerOpen();
        picker->OnCancel();
    });
    EXPECT_EQ(picker->DoModal(), CPickDialog::kPickCancel);
    EXPECT_TRUE(openInside);
    EXPECT_FALSE(ActivationFlags::pickerOpen());
}

TEST_F(PickDialogTest, AHundredThousandRecordsAreListedWithoutReadingTheirTexts)
{
    // One recursive statement adds 100000 rows to the six from SetUp. The zero padding makes name
    // order equal to number order.
    db->Execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
        "INSERT INTO [Researchers] ([Name]) SELECT 'Person ' || printf('%06d', i) FROM n"));
    // Only the ids are queried; texts come from the cache filled on demand.
    class CountingPicker : public ResearcherPicker
    {
    public:
        using ResearcherPicker::ResearcherPicker;
        QString GetItemText(int row, int column) override
        {
            ++asked;
            return ResearcherPicker::GetItemText(row, column);
        }
        // Counts each request for a cell's text, which shows whether the list asks for rows it
        // does not paint.
        int asked = 0;
    };
    CountingPicker picker(db);
    picker.m_Caption = QStringLiteral("Researchers");
    ASSERT_TRUE(picker.Create());
    picker.resize(500, 400);
    picker.show();
    ASSERT_TRUE(Input::qWaitForWindowExposed(&picker));
    EXPECT_EQ(picker.List().GetItemCount(), 100006);
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Researchers  (100006)"));
    EXPECT_LT(picker.asked, 2000) << "only painted rows are asked for";
    Input::keyClicks(picker.NameFilterEdit(), QStringLiteral("person 09999"));
    picker.FireRequeryTimer();
    // The prefix fits 099990 to 099999, ten names, the last of them in row 9.
    EXPECT_EQ(picker.List().GetItemCount(), 10);
    EXPECT_EQ(picker.List().GetItemText(9, 1), QStringLiteral("Person 099999"));
}

TEST_F(PickDialogTest, RemembersItsSizeUnderItsTemplate)
{
    {
        auto picker = Open();
        ASSERT_TRUE(picker->Create());
        ASSERT_TRUE(Input::qWaitForWindowExposed(picker.get()));
        picker->resize(640, 480);
        // Lets pending resize handling finish before the dialog closes and its size is stored.
        QApplication::processEvents();
        picker->OnCancel();
    }
    // The entry is named after the template number that ResearcherPicker passes to its base.
    EXPECT_EQ(Profile::GetProfileBinary(QStringLiteral("Display"), QStringLiteral("Dialog1697")).size(), 8);
    auto again = Open();
    // The second picker is never shown: the stored size must be in place as soon as Create()
    // returns.
    ASSERT_TRUE(again->Create());
    EXPECT_EQ(again->size(), QSize(640, 480));
}

} // namespace

TEST_F(PickDialogTest, StretchableColumnsFillTheListFromTheFirstShowing)
{
    auto picker = Open();
    ASSERT_TRUE(picker->Create());
    picker->resize(520, 400);
    picker->show();
    ASSERT_TRUE(Input::qWaitForWindowExposed(picker.get()));
    CMyListCtrl& list = picker->List();
    ASSERT_TRUE(list.AreWidthSlotsApplied()) << "the base applies the slots itself";
    // Computed anew at each call, so the same check serves before and after the dialog is resized.
    const auto spare = [&] { return list.viewport()->width() - list.columnWidth(0) - list.columnWidth(1); };
    EXPECT_EQ(list.columnWidth(0), 50) << "the id column keeps its width";
    EXPECT_GE(spare(), 0);
    EXPECT_LE(spare(), 1) << "the name column takes the spare width";
    const int nameWidth = list.columnWidth(1);
    picker->resize(720, 400);
    QApplication::processEvents();
    EXPECT_EQ(list.columnWidth(0), 50);
    // The dialog grows by 200 pixels, and more than 150 of them must reach this column.
    EXPECT_GT(list.columnWidth(1), nameWidth + 150) << "and follows the dialog's width";
    EXPECT_LE(spare(), 1);
    EXPECT_GE(spare(), 0);
}

TEST_F(PickDialogTest, ColumnSlotsOfTheVariantAreAppliedOnceAndKept)
{
    // Slot 31 holds a width another list stored.
    CMyListCtrl seed;
    seed.InsertTypedColumn(CMyListCtrl::kCellText, 0, QStringLiteral("Id"), 50);
    // The slot is assigned before the width is set, so that the 72 is stored under 31, where the
    // picker below finds it.
    seed.ApplyColumnWidthSlots({31});
    seed.SetColumnWidthChecked(0, 72);

    struct Case
    {
        const char* what;
        bool variantApplies; // the variant applies its own slots in its initialisation
        // If the variant applies nothing itself, the base uses slot 31 and its stored 72. If it
        // applies 32 during initialisation, the base must not replace that, and with nothing
        // stored there the column keeps its 50.
        int expectedSlot;
        int expectedWidth;
    };
    const Case cases[] = {
        {"slots the variant names", false, 31, 72},
        {"the variant's own application stands", true, 32, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        class SlotPicker : public ResearcherPicker
        {
        public:
            SlotPicker(DbDatabase* db, bool applies)
                : ResearcherPicker(db)
                , m_applies(applies)
            {
                // One slot per column, in column order. They are set in the constructor because
                // the base needs them once the picker is created.
                m_ColumnWidthSlots = {31, 33};
            }
            bool OnInitDialog() override
            {
                if (!ResearcherPicker::OnInitDialog())
                    return false;
                // Comes after the parent's initialisation, when both columns exist to receive
                // their slots.
                if (m_applies)
                    List().ApplyColumnWidthSlots({32, 34});
                return true;
            }
            bool m_applies;
        };
        SlotPicker picker(db, c.variantApplies);
        ASSERT_TRUE(picker.Create());
        picker.resize(520, 400);
        picker.show();
        ASSERT_TRUE(Input::qWaitForWindowExposed(&picker));
        EXPECT_EQ(picker.List().GetColumnWidthSlot(0), c.expectedSlot);
        EXPECT_EQ(picker.List().columnWidth(0), c.expectedWidth);
        picker.OnCancel();
    }
}
