// The research pickers over a few records: what each filter lists, typed
// texts that stay text, and the records the add buttons make.
#include "model/FamilyDbFixture.h"

#include "foundation/SortDate.h"
#include "model/RecordKinds.h"
#include "platform/MessageBoxes.h"
#include "ui/controls/MyEdit.h"
#include "views/research/CorrespondencePickDialog.h"
#include "views/research/ProjectPickDialog.h"
#include "views/research/ResearchPickDialog.h"
#include "views/research/ResearchRecordPicker.h"
#include "views/research/ResearcherPickDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

// Seeds linked records of every kind the pickers show, with numbers chosen so that each filter has
// its own answer. The helpers set a control and then send the signal a user's action would send.
class ResearchPickersTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        // The active database is shared by the whole process, so it is set for each test here and
        // taken back in TearDown.
        AppServices::setActiveDatabase(doc.get());
        const char* const rows[] = {
            "INSERT INTO [Researchers] ([ID], [Name], [Surname]) VALUES (1, 'John /Smith/', 'Smith'),"
            " (2, 'Mary /Brown/', 'Brown'), (3, 'John /Brown/', 'Brown')",
            "INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES (7, 'Thomas /Smith/', 'Smith')",
            "INSERT INTO [Correspondence] ([ID], [SR], [Type], [Date], [Correspondent Type], [Correspondent], [Name])"
            " VALUES (1, '1', 3, 0, 60, 1, 'Baptism of John'), (2, '0', 5, 0, 0, 7, 'Registers'),"
            " (3, '0', 0, 0, 60, 2, 'Census')",
            // Project 10 with 11 (and 12 below it), project 20.
            "INSERT INTO [Project Objectives] ([ID], [Name], [Parent ID], [Sequence], [Level], [Priority], [Status],"
            " [Start Date], [Start Sort Date]) VALUES"
            " (10, 'Smith family', 0, 0, 0, 1, 1, NULL, NULL), (11, 'Baptisms', 10, 0, 1, 3, 4, NULL, NULL),"
            " (12, 'Smith baptism 1850', 11, 0, 2, 3, 0, '1850', ?), (20, 'Brown family', 0, 1, 0, 2, 4, NULL, NULL)",
            "INSERT INTO [Research] ([ID], [Name], [Type], [Main ID], [Main Name]) VALUES"
            " (1, 'Thomas Smith', 0, 7, NULL), (2, 'Mills of Kent', 4, 0, 'Mills of Kent'), (3, 'Thomas', 256, 7, NULL)",
            "INSERT INTO [Searches] ([ID], [Research ID], [Sequence]) VALUES (1, 1, 0), (2, 1, 1), (3, 3, 0)",
            "INSERT INTO [Project to Research Links] ([Project Ref], [Research Ref], [Sequence]) VALUES (11, 1, 0),"
            " (12, 1, 0), (12, 2, 1)",
        };
        // Only the objectives statement has a placeholder, for the sort date of objective 12. The
        // others must run with an empty parameter list, so the text decides what is bound.
        for (const char* sql : rows) {
            const QString text = QString::fromUtf8(sql);
            db->Execute(text, text.contains(QLatin1Char('?')) ? QVariantList{MakeSortDate(1850, 0, 0, 2)} : QVariantList{});
        }
    }
    void TearDown() override { AppServices::setActiveDatabase(nullptr); }

    // The caption and the document are given before Create, which fills the list.
    template <typename Picker>
    std::unique_ptr<Picker> Open()
    {
        auto picker = std::make_unique<Picker>();
        picker->m_Caption = QStringLiteral("Choose");
        picker->m_Document = doc.get();
        EXPECT_TRUE(picker->Create());
        return picker;
    }
    // The ids are sorted, so the expectations say which records are listed and nothing about their
    // order. The disabled message row of an empty result is skipped.
    static QList<int> Listed(CPickDialog& picker)
    {
        QList<int> ids;
        for (int row = 0; row < picker.List().GetItemCount(); ++row) {
            if (!picker.List().IsRowDisabled(row))
                ids << picker.List().GetRowData(row);
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The requery that typing would leave to a timer is run at once, so no test has to wait.
    static void Type(CPickDialog& picker, const QString& text)
    {
        picker.NameFilterEdit()->setText(text);
        picker.FireRequeryTimer();
    }
    // Qt sends activated only for a user's choice, not for setCurrentIndex, so it is emitted here.
    static void Choose(QComboBox* combo, int entry)
    {
        combo->setCurrentIndex(entry);
        emit combo->activated(entry);
    }
    // setText does not send editingFinished either; without the emit the picker would not hear of
    // the new text.
    static void Enter(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        emit edit->editingFinished();
    }

    // A browse list's run of a picker: the filter the user sets is kept in
    // the caller's copy when the list is taken, and the next run opens with
    // it. Returns the second run, opened.
    template <typename Picker, typename Filter>
    std::unique_ptr<Picker> KeptAndReopened(Filter& kept, const std::function<void(Picker&)>& setFilter,
        const QList<int>& filtered)
    {
        QList<int> browse;
        QList<int> listed;
        auto first = std::make_unique<Picker>();
        first->m_Document = doc.get();
        first->m_BrowseListMode = true;
        // Both pickers get the address of the caller's filter, and the second one is returned
        // still holding it. The caller therefore declares its filter before the picker, so that it
        // is destroyed after it.
        first->m_SavedExtra = &kept;
        first->m_ResultIDs = &browse;
        EXPECT_TRUE(first->Create());
        setFilter(*first);
        EXPECT_EQ(Listed(*first), filtered);
        // In browse mode OnSelect takes the whole list: the ids go to m_ResultIDs and the extra
        // filter goes to the caller's copy. Both are checked before the second run relies on them.
        first->OnSelect();
        EXPECT_EQ(first->result(), CPickDialog::kPickList);
        EXPECT_EQ(browse, filtered) << "the list taken is the filtered one";
        EXPECT_TRUE(kept.IsActive());

        auto second = std::make_unique<Picker>();
        second->m_Document = doc.get();
        second->m_BrowseListMode = true;
        second->m_SavedExtra = &kept;
        // The common filter travels separately from the extra one, and the present flag says that
        // there is one to restore.
        second->m_SavedFilter = first->m_Filter;
        second->m_SavedFilterPresent = true;
        EXPECT_TRUE(second->Create());
        EXPECT_EQ(Listed(*second), filtered) << "the kept filter lists the same records";
        EXPECT_TRUE(second->HasExtraFilter());
        return second;
    }
};

TEST_F(ResearchPickersTest, CorrespondencePickerFilters)
{
    auto picker = Open<CCorrespondencePickDialog>();
    EXPECT_EQ(Listed(*picker), (QList<int>{1, 2, 3}));
    // Letter 2 has correspondent type 0 and number 7, so its name comes from the individuals,
    // shown without the surname slashes.
    EXPECT_EQ(picker->List().GetItemText(picker->List().FindItemByData(2), 3), QStringLiteral("Thomas Smith"));
    EXPECT_EQ(picker->List().GetItemText(picker->List().FindItemByData(1), 5), QStringLiteral("Baptism of John"));
    // Letter 1 is the one record of type 3; its subject, "Baptism of John", does not hold the
    // word, so the match comes from the kind of record.
    Type(*picker, QStringLiteral("letter"));
    EXPECT_EQ(Listed(*picker), (QList<int>{1}));
    Type(*picker, QStringLiteral("nobody we know"));
    EXPECT_EQ(Listed(*picker), QList<int>{}) << "a text that describes nothing lists nothing";
    EXPECT_TRUE(picker->List().IsRowDisabled(0));
    // If this text became part of the query, its OR would list every record. It must list none.
    Type(*picker, QStringLiteral(": x\" OR 1=1 OR \"y"));
    EXPECT_EQ(Listed(*picker), QList<int>{});
    // The name text is emptied first so that the kind filter answers alone.
    Type(*picker, QString());
    picker->KindCombo()->setCurrentIndex(3);
    emit picker->KindCombo()->activated(3);
    EXPECT_EQ(Listed(*picker), (QList<int>{1, 3})) << "researchers";
    // The subject adds to the kind still chosen: of letters 1 and 3 only "Census" begins with
    // "cens", in any letter case.
    picker->SubjectEdit()->setText(QStringLiteral("cens"));
    emit picker->SubjectEdit()->editingFinished();
    EXPECT_EQ(Listed(*picker), (QList<int>{3}));
    EXPECT_TRUE(picker->HasExtraFilter());
    picker->ClearButton()->click();
    EXPECT_FALSE(picker->HasExtraFilter());
    EXPECT_EQ(Listed(*picker), (QList<int>{1, 2, 3}));
}

TEST_F(ResearchPickersTest, ObjectivePickerFilters)
{
    auto picker = Open<CProjectPickDialog>();
    EXPECT_EQ(Listed(*picker), (QList<int>{10, 11, 12, 20}));
    Type(*picker, QStringLiteral("Brown"));
    EXPECT_EQ(Listed(*picker), (QList<int>{20}));
    // "Brown" is still in the name box, yet objective 12, "Smith baptism 1850", is listed.
    picker->IdFilterEdit()->setText(QStringLiteral("12"));
    emit picker->IdFilterEdit()->textEdited(QStringLiteral("12"));
    EXPECT_EQ(Listed(*picker), (QList<int>{12})) << "the id wins over the name";
    picker->ClearButton()->click();
    Type(*picker, QStringLiteral("smith"));
    EXPECT_EQ(Listed(*picker), (QList<int>{10, 12})) << "a name prefix in any letter case";
    Type(*picker, QString());
    // Depth entry 1 lists level 0 and entry 2 lists levels 0 and 1. Status and priority entries
    // lie one above the stored value, so status 4 is entry 5, and entry 0 means no restriction.
    const struct
    {
        QComboBox* combo;
        int entry;
        QList<int> expected;
    } cases[] = {
        {picker->DepthCombo(), 1, {10, 20}},
        {picker->DepthCombo(), 2, {10, 11, 20}},
        {picker->StatusCombo(), 5, {11, 20}}, // complete
        {picker->PriorityCombo(), 2, {10}},   // priority 1
        {picker->PriorityCombo(), 0, {10, 11, 12, 20}},
    };
    for (const auto& c : cases) {
        // Without the clear, the choice of the case before would still narrow this one.
        picker->ClearButton()->click();
        c.combo->setCurrentIndex(c.entry);
        emit c.combo->activated(c.entry);
        EXPECT_EQ(Listed(*picker), c.expected) << c.combo->objectName().toStdString() << " " << c.entry;
    }
    picker->ClearButton()->click();
    // Objective 12 links two research targets and objective 11 only one, so ">1" leaves 12.
    picker->ResearchCountEdit()->setText(QStringLiteral(">1"));
    emit picker->ResearchCountEdit()->editingFinished();
    EXPECT_EQ(Listed(*picker), (QList<int>{12}));
    picker->ClearButton()->click();
    picker->ChildrenCountEdit()->setText(QStringLiteral("0"));
    emit picker->ChildrenCountEdit()->editingFinished();
    EXPECT_EQ(Listed(*picker), (QList<int>{12, 20}));
    picker->ClearButton()->click();
    // The subtree of 10 leaves out 10 itself but reaches below its children: 12 hangs under 11.
    // Linking a record sends no edit signal here, so the filter change is reported by hand.
    picker->SubtreeEdit()->SetLinkedRecord(10);
    picker->OnFilterChanged();
    EXPECT_EQ(Listed(*picker), (QList<int>{11, 12}));
    picker->ClearButton()->click();
    picker->ChangeDateEdit()->setText(QStringLiteral("1 Jan 1990"));
    emit picker->ChangeDateEdit()->editingFinished();
    EXPECT_EQ(Listed(*picker), QList<int>{}) << "objectives never changed have no change date";
    picker->ClearButton()->click();
    // The year alone is typed, and objective 12 is the one seeded with a start date.
    picker->StartDateEdit()->setText(QStringLiteral("1850"));
    emit picker->StartDateEdit()->editingFinished();
    EXPECT_EQ(Listed(*picker), (QList<int>{12}));
    picker->ClearButton()->click();
    EXPECT_EQ(Listed(*picker), (QList<int>{10, 11, 12, 20})) << "clear empties every filter";
    EXPECT_TRUE(picker->StartDateEdit()->text().isEmpty());
}

TEST_F(ResearchPickersTest, ResearchTargetPickerFiltersAndAdds)
{
    auto picker = Open<CResearchPickDialog>();
    EXPECT_EQ(Listed(*picker), (QList<int>{1, 2, 3}));
    picker->SearchesCountEdit()->setText(QStringLiteral("0"));
    emit picker->SearchesCountEdit()->editingFinished();
    EXPECT_EQ(Listed(*picker), (QList<int>{2})) << "exactly the targets without searches";
    picker->ClearButton()->click();
    // Target 1 is linked from objectives 11 and 12, target 2 only from 12.
    picker->LinksCountEdit()->setText(QStringLiteral("2"));
    emit picker->LinksCountEdit()->editingFinished();
    EXPECT_EQ(Listed(*picker), (QList<int>{1}));
    picker->ClearButton()->click();
    // Type 256 has a zero low byte, like target 1, and differs only above it. The sub-kind filter
    // must separate the two although both belong to person 7.
    picker->SubKindCombo()->setCurrentIndex(2); // names
    emit picker->SubKindCombo()->activated(2);
    EXPECT_EQ(Listed(*picker), (QList<int>{3}));
    picker->ClearButton()->click();
    picker->MainKindCombo()->setCurrentIndex(5); // general subjects
    emit picker->MainKindCombo()->activated(5);
    EXPECT_EQ(Listed(*picker), (QList<int>{2}));
    picker->ClearButton()->click();
    // Main number 7 passes targets 1 and 3. Typing the id 1 therefore finds its target, while
    // target 2, whose main number is 0, stays hidden.
    picker->MainIdEdit()->setText(QStringLiteral("7"));
    emit picker->MainIdEdit()->editingFinished();
    picker->IdFilterEdit()->setText(QStringLiteral("1"));
    emit picker->IdFilterEdit()->textEdited(QStringLiteral("1"));
    EXPECT_EQ(Listed(*picker), (QList<int>{1}));
    picker->IdFilterEdit()->setText(QStringLiteral("2"));
    emit picker->IdFilterEdit()->textEdited(QStringLiteral("2"));
    EXPECT_EQ(Listed(*picker), QList<int>{}) << "a typed id lists its target only when it passes the filters";
    picker->ClearButton()->click();
    // Adding a subject that is neither a place nor a person.
    picker->m_AllowNew = true;
    Type(*picker, QStringLiteral("Windmills of the Weald"));
    // The typed text becomes the new record's name, and the dialog ends as if that record had been
    // picked.
    ASSERT_TRUE(picker->OnAdd());
    EXPECT_EQ(picker->result(), CPickDialog::kPickOne);
    // ifnull is needed because joining a null with || would make the whole result null.
    EXPECT_EQ(value(QStringLiteral("SELECT [Main Name] || '|' || [Type] || '|' || ifnull([Main ID], 0) FROM [Research]"
                                   " WHERE [ID] = ?"),
                  {picker->m_ChosenID})
                  .toString(),
        QStringLiteral("Windmills of the Weald|4|0"));
}

TEST_F(ResearchPickersTest, ResearcherPickerFindsPastTheSurnameMark)
{
    auto picker = Open<CResearcherPickDialog>();
    EXPECT_EQ(Listed(*picker), (QList<int>{1, 2, 3}));
    EXPECT_EQ(picker->List().GetItemText(picker->List().FindItemByData(1), 1), QStringLiteral("John Smith"));
    // The stored name is "John /Smith/", so a prefix that runs into the surname matches only if
    // the slash is disregarded.
    Type(*picker, QStringLiteral("John Sm"));
    EXPECT_EQ(Listed(*picker), (QList<int>{1}));
    Type(*picker, QStringLiteral("John "));
    EXPECT_EQ(Listed(*picker), (QList<int>{1, 3})) << "a blank at the end adds no wildcard";
    Type(*picker, QStringLiteral("%"));
    EXPECT_EQ(Listed(*picker), QList<int>{}) << "LIKE's own characters are only text";
    picker->ClearButton()->click();
    // An excluded researcher stays in the list but its row is disabled, so it can be seen and not
    // chosen. The list is rebuilt for the change to show.
    picker->m_ExcludedIDs[0] = 2;
    picker->RefreshList(false);
    EXPECT_TRUE(picker->List().IsRowDisabled(picker->List().FindItemByData(2)));
    // The name is typed plainly; adding marks the last word as the surname and fills the surname
    // column from it.
    Type(*picker, QStringLiteral("Ann Green"));
    ASSERT_TRUE(picker->OnAdd());
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] || '|' || [Surname] FROM [Researchers] WHERE [ID] = ?"),
                  {picker->m_ChosenID})
                  .toString(),
        QStringLiteral("Ann /Green/|Green"));
}

TEST_F(ResearchPickersTest, BrowseListsKeepTheirExtraFilters)
{
    {
        CorrespondenceFilter kept;
        auto picker = KeptAndReopened<CCorrespondencePickDialog>(kept, [](CCorrespondencePickDialog& first) {
            // Kind entry 3 alone leaves letters 1 and 3, and the subject then leaves 3.
            Choose(first.KindCombo(), 3);
            Enter(first.SubjectEdit(), QStringLiteral("cens"));
        }, {3});
        EXPECT_EQ(picker->KindCombo()->currentIndex(), 3);
        EXPECT_EQ(picker->SubjectEdit()->text(), QStringLiteral("cens"));
        // A filter never set reopens with no entry chosen, not with entry 0.
        EXPECT_EQ(picker->TypeCombo()->currentIndex(), -1);
        picker->ClearButton()->click();
        EXPECT_EQ(Listed(*picker), (QList<int>{1, 2, 3}));
        EXPECT_TRUE(picker->SubjectEdit()->text().isEmpty());
        EXPECT_EQ(picker->KindCombo()->currentIndex(), -1);
    }
    {
        ObjectivePickFilter kept;
        auto picker = KeptAndReopened<CProjectPickDialog>(kept, [](CProjectPickDialog& first) {
            Choose(first.StatusCombo(), 5);
            Enter(first.ChildrenCountEdit(), QStringLiteral("0"));
            // Blanks are no date: they must neither filter nor come back on reopening. Status
            // entry 5 gives 11 and 20, no children gives 12 and 20, so 20 remains.
            Enter(first.StartDateEdit(), QStringLiteral("  "));
        }, {20});
        EXPECT_EQ(picker->StatusCombo()->currentIndex(), 5);
        EXPECT_EQ(picker->ChildrenCountEdit()->text(), QStringLiteral("0"));
        EXPECT_EQ(picker->DepthCombo()->currentIndex(), -1);
        EXPECT_TRUE(picker->StartDateEdit()->text().isEmpty());
        picker->ClearButton()->click();
        EXPECT_EQ(Listed(*picker), (QList<int>{10, 11, 12, 20}));
        EXPECT_TRUE(picker->ChildrenCountEdit()->text().isEmpty());
    }
    {
        ResearchPickFilter kept;
        auto picker = KeptAndReopened<CResearchPickDialog>(kept, [](CResearchPickDialog& first) {
            Choose(first.SubKindCombo(), 2);
            Enter(first.SearchesCountEdit(), QStringLiteral("1"));
        }, {3});
        EXPECT_EQ(picker->SubKindCombo()->currentIndex(), 2);
        EXPECT_EQ(picker->SearchesCountEdit()->text(), QStringLiteral("1"));
        EXPECT_EQ(picker->MainKindCombo()->currentIndex(), -1);
        Choose(picker->SubKindCombo(), 0);
        EXPECT_EQ(picker->SubKindCombo()->currentIndex(), -1) << "choosing any leaves no choice";
        // Dropping the sub-kind leaves the count filter "1" active, so the result is still target
        // 3 alone.
        EXPECT_EQ(Listed(*picker), (QList<int>{3})) << "target 1 has two searches";
    }
}

TEST_F(ResearchPickersTest, CoreLookupsReachThePickers)
{
    CResearchRecordPicker* installed = InstallResearchRecordPicker();
    int asked = 0;
    // The runner takes the place of showing the dialog: it creates the picker, takes the first
    // listed id and reports a pick. On an empty list value(0) would give 0.
    installed->SetRunner([&](CPickDialog& picker) {
        ++asked;
        EXPECT_TRUE(picker.Create());
        picker.m_ChosenID = picker.m_ListedIDs.value(0);
        return int(CPickDialog::kPickOne);
    });
    RecordPickerRequest request;
    request.recordKind = kKindResearcher;
    request.filter = QStringLiteral("Mary");
    EXPECT_EQ(GetRecordPicker().Pick(request), 2);
    request.recordKind = kKindIndividual;
    // The runner is not asked for this kind, which is why the count stays at 1.
    EXPECT_EQ(GetRecordPicker().Pick(request), -1) << "other kinds go to the picker before";
    EXPECT_EQ(asked, 1);
    // The installed picker is global, and its runner refers to the local counter, so it is taken
    // out before the test ends.
    InstallRecordPicker(nullptr);
}

} // namespace
