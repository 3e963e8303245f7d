// The individual picker over a small family: what each filter lists, the
// rows of other names, excluded and partner-only lists, sorting, adding a
// person from the typed name (also under a failing write) and the adopted
// list of a browse-list caller.
#include "model/FamilyDbFixture.h"

#include "foundation/DateFormatter.h"
#include "foundation/SortDate.h"
#include "foundation/StringLoader.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "support/WriteFaults.h"
#include "ui/AddIndividual.h"
#include "views/individuals/IndividualPickDialog.h"
#include "views/individuals/IndividualPickService.h"
#include "platform/MessageBoxes.h"
#include "ui/controls/PickerFlagList.h"
#include "ui/WidgetInput.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Each test starts from the same small family in a fresh set-up and drives a real picker dialog
// against it. The members keep the IDs that the inserts returned, so expected lists are written in
// terms of people and not of numbers.
class IndividualPickDialogTest : public FamilyDbTest
{
protected:
    // The base set-up has to run first, because each insert below goes through db.
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        // 1 William Hartwell (M, 1850-1910), 2 Ann Smith (F, 1855) also
        // known as Ann Hartwell, 3 John Hartwell (M, 1880), 4 Zoë Hártwel
        // (U), 5 Mary Hart_well (F, 1882).
        william = Add(QStringLiteral("William /Hartwell/"), "M", 1850, 1910);
        ann = Add(QStringLiteral("Ann /Smith/"), "F", 1855, 0);
        john = Add(QStringLiteral("John /Hartwell/"), "M", 1880, 0);
        zoe = Add(QString::fromUtf8("Zoë /Hártwel/"), "U", 0, 0);
        // The underscore in this surname is deliberate: in an SQL LIKE pattern it stands for one
        // character of any kind, so a filter that failed to escape it would find the Hartwells as
        // well.
        mary = Add(QStringLiteral("Mary /Hart_well/"), "F", 1882, 0);
        // Ann's second name gets its own row in the names table, while her row in Individuals
        // keeps Smith. Tests that look for Hartwell therefore reach her through this row.
        CIndNamesSet names(db);
        names.Open();
        names.AddNew();
        names.m_IndID = ann;
        names.m_Name = QStringLiteral("Ann /Hartwell/");
        names.m_Sequence = 2;
        names.Update();
        // The set was given no ID for the new row, so it is read back as the highest one. This has
        // to come before another name is added.
        annOther = value(QStringLiteral("SELECT max([ID]) FROM [Individual Names]")).toInt();
        // The couple is stored both in the Families row and in the spouse links. With the child
        // links below, William and Ann have one spouse family and two children, and John and Mary
        // have one parent family; Zoë stays unconnected.
        db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (1, ?, ?)"), {william, ann});
        db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (?, 1), (?, 1)"),
                    {william, ann});
        db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref]) VALUES (?, 1), (?, 1)"),
                    {john, mary});
        db->Execute(QStringLiteral("INSERT INTO [Flag Names] ([Flag ID], [Tag], [Ref Type], [Language], [Name])"
                                   " VALUES (77, 'TWIN', 'I', 0, 'Twin')"));
        db->Execute(QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (?, 77)"), {john});
    }

    // Adds a person and writes the sort dates straight into the row. A year of 0 means no date and
    // is stored as a plain 0, not as a sort date built from year 0, so such people sort before all
    // dated ones.
    int Add(const QString& name, const char* sex, int born, int died)
    {
        const int id = AddIndividual(db, name, sex);
        db->Execute(QStringLiteral("UPDATE [Individuals] SET [From Date] = ?, [To Date] = ? WHERE [ID] = ?"),
                    {born ? MakeSortDate(born, 0, 0, 2) : 0, died ? MakeSortDate(died, 0, 0, 2) : 0, id});
        return id;
    }

    // Creates a picker that the caller owns. The settings in before are applied ahead of Create,
    // so that they already count when the list is first filled. The check on Create is an EXPECT
    // because a fatal ASSERT can't be used in a function that returns a value.
    std::unique_ptr<CIndividualPickDialog> Open(const std::function<void(CIndividualPickDialog&)>& before = {})
    {
        auto picker = std::make_unique<CIndividualPickDialog>();
        picker->m_Caption = QStringLiteral("Individuals");
        if (before)
            before(*picker);
        EXPECT_TRUE(picker->Create());
        return picker;
    }

    // Returns the people in row order, so a comparison checks sorting as well as content, and a
    // person listed twice appears twice. A disabled row without a person, such as the message of
    // an empty list, is skipped; a disabled row of an excluded person is kept.
    static QList<int> People(CIndividualPickDialog& picker)
    {
        QList<int> ids;
        for (int row = 0; row < picker.List().GetItemCount(); ++row) {
            if (!picker.List().IsRowDisabled(row) || picker.RowIndividual(row) > 0)
                ids << picker.RowIndividual(row);
        }
        return ids;
    }

    static void TypeName(CIndividualPickDialog& picker, const QString& text)
    {
        // The keys are added to what the field already holds. Firing the requery by hand lets a
        // test check the list at once, without waiting for the timer.
        Input::keyClicks(picker.NameFilterEdit(), text);
        picker.FireRequeryTimer();
    }

    int william = 0, ann = 0, john = 0, zoe = 0, mary = 0, annOther = 0;
};

TEST_F(IndividualPickDialogTest, OpensWithEveryoneBySurnameAndShowsTheirDates)
{
    auto picker = Open();
    // The order follows the surnames Hart_well, Hártwel, Hartwell and Smith, with John before
    // William inside Hartwell. Ann appears once, under Smith, because her other name adds no row
    // while no name is typed.
    EXPECT_EQ(People(*picker), (QList<int>{mary, zoe, john, william, ann}));
    EXPECT_EQ(picker->m_ListMode, CPickDialog::kListTable);
    EXPECT_FALSE(picker->m_FilterActive);
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Individuals  (5)"));
    const int row = picker->List().FindItemByData(william);
    ASSERT_GE(row, 0);
    EXPECT_EQ(picker->List().GetItemText(row, 0), QString::number(william));
    EXPECT_TRUE(picker->List().GetItemText(row, 1).contains(QStringLiteral("William")));
    EXPECT_TRUE(picker->List().GetItemText(row, 1).contains(QStringLiteral("Hartwell")));
    // The expected text comes from the same formatter, so the check holds whatever date style is
    // in use; the next line makes sure the year really is in it.
    EXPECT_EQ(picker->List().GetItemText(row, 2), FormatDate(MakeSortDate(1850, 0, 0, 2), QString(), kDateSecondRow));
    EXPECT_TRUE(picker->List().GetItemText(row, 2).contains(QStringLiteral("1850")));
    EXPECT_TRUE(picker->List().GetItemText(row, 3).contains(QStringLiteral("1910")));
    // Ann was added with a death year of 0, which has to show as an empty cell and not as a
    // formatted zero date.
    EXPECT_TRUE(picker->List().GetItemText(picker->List().FindItemByData(ann), 3).isEmpty());
    EXPECT_FALSE(picker->ShowPictureCheck()) << "individuals never show a picture";
    EXPECT_FALSE(picker->AddButton()->isVisible());
}

TEST_F(IndividualPickDialogTest, EachFilterAsATableOfCases)
{
    // One case is a set-up step on a fresh picker and the people it should leave, in row order.
    // Under a name filter the order goes by the name that matched: for "hartw" Ann comes first as
    // Ann Hartwell, not last as Ann Smith.
    struct Case
    {
        const char* what;
        std::function<void(CIndividualPickDialog&)> set;
        std::function<QList<int>()> listed;
    };
    const Case cases[] = {
        {"surname prefix through every name, each person once",
         [](auto& p) { TypeName(p, QStringLiteral("hartw")); }, [&] { return QList<int>{ann, john, william}; }},
        {"an underscore typed is a plain character", [](auto& p) { TypeName(p, QStringLiteral("Hart_")); },
         [&] { return QList<int>{mary}; }},
        {"diacritics ignored", [](auto& p) {
             // A click toggles the box, whose starting state is not assumed here. If the first
             // click cleared it, the second sets it again, so it ends up ticked either way.
             p.IgnoreDiacriticsCheck()->click();
             if (!p.IgnoreDiacriticsCheck()->isChecked())
                 p.IgnoreDiacriticsCheck()->click();
             TypeName(p, QStringLiteral("Hartwel"));
         }, [&] { return QList<int>{zoe, ann, john, william}; }},
        {"id filter", [&](auto& p) { Input::keyClicks(p.IdFilterEdit(), QString::number(john)); },
         [&] { return QList<int>{john}; }},
        {"women", [](auto& p) { p.SexCheck(QLatin1Char('F'))->click(); p.OnApply(); }, [&] { return QList<int>{mary, ann}; }},
        {"unknown sex", [](auto& p) { p.SexCheck(QLatin1Char('U'))->click(); p.OnApply(); }, [&] { return QList<int>{zoe}; }},
        {"men and women", [](auto& p) {
             // Two ticked boxes widen the list to either sex. Zoë, whose sex is U, is the one left
             // out, which sets this apart from no box ticked, where everyone is listed.
             p.SexCheck(QLatin1Char('F'))->click();
             p.SexCheck(QLatin1Char('M'))->click();
             p.OnApply();
         }, [&] { return QList<int>{mary, john, william, ann}; }},
        {"born in the 1850s", [](auto& p) { p.BirthEdit()->setText(QStringLiteral("1850-1859")); p.OnApply(); },
         [&] { return QList<int>{william, ann}; }},
        {"died in 1910", [](auto& p) { p.DeathEdit()->setText(QStringLiteral("1910")); p.OnApply(); },
         [&] { return QList<int>{william}; }},
        {"with parents", [](auto& p) { p.ParentFamiliesEdit()->setText(QStringLiteral("1")); p.OnApply(); },
         [&] { return QList<int>{mary, john}; }},
        {"with a spouse family", [](auto& p) { p.SpouseFamiliesEdit()->setText(QStringLiteral(">0")); p.OnApply(); },
         [&] { return QList<int>{william, ann}; }},
        {"without children", [](auto& p) { p.ChildrenEdit()->setText(QStringLiteral("0")); p.OnApply(); },
         [&] { return QList<int>{mary, zoe, john}; }},
        {"a count that is no condition lists nobody", [](auto& p) { p.ChildrenEdit()->setText(QStringLiteral("x")); p.OnApply(); },
         [&] { return QList<int>{}; }},
        {"flag", [](auto& p) {
             const QList<QListWidgetItem*> twin = p.FlagList()->findItems(QStringLiteral("Twin"), Qt::MatchExactly);
             // A failed ASSERT leaves just this lambda, not the test. It still guards the call to
             // first() below, which must not be made on an empty list.
             ASSERT_EQ(twin.size(), 1);
             twin.first()->setCheckState(Qt::Checked);
             p.OnApply();
         },
         [&] { return QList<int>{john}; }},
        {"name and sex together", [](auto& p) {
             // The sex is applied first and the name typed afterwards, so the name requery has to
             // keep the sex condition. On its own, "hart" would also list John and William.
             p.SexCheck(QLatin1Char('F'))->click();
             p.OnApply();
             TypeName(p, QStringLiteral("hart"));
         }, [&] { return QList<int>{mary, ann}; }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A new picker for each case keeps the controls set by one case from affecting the next.
        auto picker = Open();
        test.set(*picker);
        const QList<int> expected = test.listed();
        if (expected.isEmpty()) {
            // An empty result still has one row: a disabled one that carries a message and no
            // person. The title then drops the count altogether instead of showing a zero.
            ASSERT_EQ(picker->List().GetItemCount(), 1);
            EXPECT_TRUE(picker->List().IsRowDisabled(0));
            EXPECT_EQ(picker->List().GetItemText(0, 1), ResString(416));
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Individuals"));
        } else {
            EXPECT_EQ(People(*picker), expected);
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Individuals  (%1)").arg(expected.size()));
        }
    }
}

TEST_F(IndividualPickDialogTest, AnOtherNameIsShownWithTheDisplayNameAndChoosesThePerson)
{
    auto picker = Open();
    TypeName(*picker, QStringLiteral("Hartwell"));
    // Typing a name switches the list to name rows. The listed IDs are then those of the names and
    // not of the people, which is why Ann's row is looked up by annOther.
    EXPECT_EQ(picker->m_ListMode, CPickDialog::kListNames);
    const int row = static_cast<int>(picker->m_ListedIDs.indexOf(annOther));
    ASSERT_GE(row, 0) << "Ann is listed by the name that matched";
    const QString text = picker->List().GetItemText(row, 1);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Ann Hartwell"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("  -  "))) << qPrintable(text);
    EXPECT_TRUE(text.endsWith(QStringLiteral("Smith")) || text.contains(QStringLiteral("Smith"))) << qPrintable(text);
    EXPECT_EQ(picker->List().GetItemText(row, 0), QString::number(ann)) << "the id column shows the person";
    // The row stands for a name, but choosing it has to give the person's ID, since that is what
    // the caller gets back.
    picker->List().SetCurrentCell(row, 1, true, true);
    EXPECT_EQ(picker->m_ChosenID, ann);
    picker->SelectButton()->click();
    EXPECT_EQ(picker->result(), CPickDialog::kPickOne);
    EXPECT_EQ(picker->m_ChosenID, ann);

    // Her principal name matching: that row, without the display name behind it.
    auto again = Open();
    TypeName(*again, QStringLiteral("Smith"));
    ASSERT_EQ(People(*again), QList<int>{ann});
    EXPECT_FALSE(again->List().GetItemText(0, 1).contains(QStringLiteral("  -  ")));
    EXPECT_EQ(again->m_ChosenID, ann) << "the one row is chosen";
}

TEST_F(IndividualPickDialogTest, ExcludedPersonIsListedButNeverChosen)
{
    // Both kinds of list are tried, as a row's ID means a person in one and a name in the other,
    // and the exclusion has to work on the person in both.
    for (bool byName : {false, true}) {
        SCOPED_TRACE(byName ? "name rows" : "persons");
        auto picker = Open([&](CIndividualPickDialog& p) { p.m_ExcludedIDs[0] = john; });
        // The text after the comma narrows by given name, so "Hartwell, J" leaves John alone and
        // drops Ann and William.
        if (byName)
            TypeName(*picker, QStringLiteral("Hartwell, J"));
        else
            picker->OnApply();
        // The search goes through RowIndividual, which gives the person for either kind of row. A
        // result of -1 means he was not listed and stops the test below.
        const int row = [&] {
            for (int r = 0; r < picker->List().GetItemCount(); ++r)
                if (picker->RowIndividual(r) == john)
                    return r;
            return -1;
        }();
        ASSERT_GE(row, 0);
        EXPECT_TRUE(picker->List().IsRowDisabled(row));
        picker->List().SetCurrentCell(row, 1, true, true);
        // In the list of persons someone else may be the chosen one, so the check here is just
        // that it isn't John. The stricter check for 0, nobody chosen, fits the name rows, where
        // he stands alone.
        EXPECT_NE(picker->m_ChosenID, john);
        if (byName) {
            // His row is the only one: nothing can be chosen.
            EXPECT_EQ(picker->m_ChosenID, 0);
            EXPECT_FALSE(picker->SelectButton()->isEnabled());
        }
        // Only John's rows are disabled.
        for (int r = 0; r < picker->List().GetItemCount(); ++r)
            EXPECT_EQ(picker->List().IsRowDisabled(r), picker->RowIndividual(r) == john) << r;
    }
}

TEST_F(IndividualPickDialogTest, PartnersOnlyListsThePartnersOfTheFirstExcludedPerson)
{
    auto picker = Open([&](CIndividualPickDialog& p) {
        p.m_PartnersOnly = true;
        p.m_ExcludedIDs[0] = william;
    });
    // William and Ann share family 1. He is the person asked about and so is not in the list
    // himself, and their children John and Mary are no partners.
    EXPECT_EQ(People(*picker), QList<int>{ann});
}

TEST_F(IndividualPickDialogTest, HeaderClicksSortByBirthAndByGivenNames)
{
    auto picker = Open();
    // Column 2 is the birth date. The first click sorts upwards, with Zoë's missing date, stored
    // as 0, ahead of 1850; the second click turns the order round.
    picker->List().OnHeaderClick(2);
    EXPECT_EQ(picker->m_ListMode, CPickDialog::kListIds) << "a sort by birth lists the table by id";
    EXPECT_EQ(People(*picker), (QList<int>{zoe, william, ann, john, mary}));
    picker->List().OnHeaderClick(2);
    EXPECT_EQ(People(*picker), (QList<int>{mary, john, ann, william, zoe}));
    // A filtered list is sorted in memory, by the column chosen.
    TypeName(*picker, QStringLiteral("hart"));
    // The downward birth order chosen before typing stays in force: 1882, 1880, 1855, 1850. Zoë is
    // missing because her á does not match a plain a here.
    ASSERT_EQ(People(*picker), (QList<int>{mary, john, ann, william})) << "latest birth first";
    // Changing to another column starts upwards again. Three of the four have no death date and
    // tie, so only William's place, last and then first, is checked.
    picker->List().OnHeaderClick(3);
    EXPECT_EQ(People(*picker).last(), william) << "the only death date, after the empty ones";
    picker->List().OnHeaderClick(3);
    EXPECT_EQ(People(*picker).first(), william);
    EXPECT_EQ(picker->m_ListMode, CPickDialog::kListNames) << "still the name rows";
}

TEST_F(IndividualPickDialogTest, AddCreatesThePersonFromTheTypedName)
{
    {   // Nothing typed: nothing written.
        auto picker = Open([](CIndividualPickDialog& p) { p.m_AllowNew = true; });
        // Unlike isVisible, isVisibleTo tells whether the button would show once the dialog does,
        // so the dialog need not be on screen.
        EXPECT_TRUE(picker->AddButton()->isVisibleTo(picker.get()));
        EXPECT_FALSE(picker->AddButton()->isEnabled());
        // OnAdd is called directly, past the disabled button, to show that it refuses an empty
        // name by itself.
        EXPECT_FALSE(picker->OnAdd());
        EXPECT_EQ(count(QStringLiteral("Individuals")), 5);
    }
    {   // Without allow new the button is not offered and nothing is added.
        auto picker = Open();
        TypeName(*picker, QStringLiteral("Peter /Quill/"));
        EXPECT_FALSE(picker->OnAdd());
        EXPECT_EQ(count(QStringLiteral("Individuals")), 5);
    }
    auto picker = Open([](CIndividualPickDialog& p) {
        p.m_AllowNew = true;
        p.m_NewSex = QStringLiteral("F");
    });
    // The slashes mark the surname, so this is stored with Quill as the surname, as the queries
    // below confirm.
    TypeName(*picker, QStringLiteral("Edith /Quill/"));
    EXPECT_TRUE(picker->AddButton()->isEnabled());
    // A successful add also ends the dialog as if the new person had been picked from the list,
    // with the new ID as the chosen one.
    ASSERT_TRUE(picker->OnAdd());
    EXPECT_EQ(picker->result(), CPickDialog::kPickOne);
    const int added = picker->m_ChosenID;
    EXPECT_GT(added, mary);
    EXPECT_EQ(value(QStringLiteral("SELECT [Sex] FROM [Individuals] WHERE [ID] = ?"), {added}).toString(), QStringLiteral("F"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Surname] FROM [Individuals] WHERE [ID] = ?"), {added}).toString(), QStringLiteral("Quill"));
    // The person needs a row in the names table as well as the one in Individuals, and exactly
    // one.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Ind ID] = ? AND [Surname] = 'Quill'"), {added}).toInt(), 1);
    // The new person is found by the picker afterwards.
    auto after = Open();
    TypeName(*after, QStringLiteral("Quill"));
    EXPECT_EQ(People(*after), QList<int>{added});
}

TEST_F(IndividualPickDialogTest, AddIsAllOrNothingUnderAFailingWrite)
{
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // The picker is opened inside the lambda, so each run of it starts with a new dialog and a
        // freshly typed name. The result of OnAdd tells the helper whether the add claimed to
        // succeed.
        auto picker = Open([](CIndividualPickDialog& p) { p.m_AllowNew = true; });
        TypeName(*picker, QStringLiteral("Edith /Quill/"));
        return picker->OnAdd();
    }, QStringLiteral("add a person"));
}

TEST_F(IndividualPickDialogTest, BrowseListAdoptsEachPersonWithItsNameRowAndKeepsTheFilter)
{
    // The dialog gets pointers to these, so they are declared outside the block and outlive both
    // pickers.
    QList<int> result, copy;
    IndividualPickFilter saved;
    {
        auto picker = Open([&](CIndividualPickDialog& p) {
            p.m_BrowseListMode = true;
            p.m_ResultIDs = &result;
            p.m_ListedIDCopy = &copy;
            p.m_SavedExtraFilter = &saved;
        });
        // The box is ticked without an apply; the requery that follows the typed name takes it in.
        picker->SexCheck(QLatin1Char('F'))->click();
        TypeName(*picker, QStringLiteral("hart"));
        picker->SelectButton()->click();
        EXPECT_EQ(picker->result(), CPickDialog::kPickList);
        // The result holds people, while the copy holds the rows as listed. Ann is second in both,
        // as her own ID here and as the ID of her Hartwell name in the copy.
        EXPECT_EQ(result, (QList<int>{mary, ann}));
        EXPECT_EQ(copy.size(), 2);
        EXPECT_EQ(copy.value(1), annOther) << "the copy keeps the name rows";
        EXPECT_EQ(picker->m_ChosenID, mary) << "nothing chosen: the first of the list";
        EXPECT_TRUE(saved.female);
        EXPECT_FALSE(saved.male);
        // The name filter and the list mode are left in members of the dialog and go with it,
        // unlike the extra filter. A caller has to carry them over, as the second opening does.
        EXPECT_EQ(picker->m_SavedNameFilter, QStringLiteral("hart"));
        EXPECT_EQ(picker->m_SavedListMode, CPickDialog::kListNames);
    }
    // Opened again: the controls and the list as they were.
    auto picker = Open([&](CIndividualPickDialog& p) {
        p.m_BrowseListMode = true;
        p.m_ResultIDs = &result;
        p.m_ListedIDCopy = &copy;
        p.m_SavedExtraFilter = &saved;
        p.m_SavedNameFilter = QStringLiteral("hart");
        p.m_SavedListMode = CPickDialog::kListNames;
        p.m_SavedFilterPresent = true;
        // Ann is the second row, so finding her chosen afterwards shows that the earlier choice
        // was restored and not replaced by the first of the list.
        p.m_ChosenID = ann;
    });
    EXPECT_TRUE(picker->SexCheck(QLatin1Char('F'))->isChecked());
    EXPECT_EQ(picker->NameFilterEdit()->text(), QStringLiteral("hart"));
    EXPECT_EQ(People(*picker), (QList<int>{mary, ann}));
    EXPECT_EQ(picker->m_ChosenID, ann);
    // Clearing has to drop both the sex and the name condition; if either stayed, fewer than five
    // rows would be left.
    picker->OnClear();
    EXPECT_FALSE(picker->SexCheck(QLatin1Char('F'))->isChecked());
    EXPECT_EQ(picker->List().GetItemCount(), 5) << "cleared: everyone again";
}

} // namespace

namespace {

// The core's pick requests set the dialog up, and its results answer them.
TEST_F(IndividualPickDialogTest, ThePickServiceSetsTheDialogUpFromTheRequest)
{
    IndividualPickRequest request;
    request.title = QStringLiteral("Choose the father");
    // The trailing space is intended: the field is expected to show the name without it.
    request.filter = QStringLiteral("Hartwell ");
    request.mayAdd = true;
    request.sex = QStringLiteral("M");
    // There are three places for excluded people, and 0 marks an unused one.
    request.excluded = {john, 0, 0};
    request.preselected = william;
    CIndividualPickDialog picker;
    // The request has to be copied into the dialog before Create, which fills the list from those
    // settings.
    CIndividualPickService::Configure(picker, request);
    ASSERT_TRUE(picker.Create());
    EXPECT_EQ(picker.NameFilterEdit()->text(), QStringLiteral("Hartwell"));
    EXPECT_TRUE(picker.windowTitle().startsWith(QStringLiteral("Choose the father")));
    // John is excluded but still listed; the loop below checks that his row is the disabled one.
    EXPECT_EQ(People(picker), (QList<int>{ann, john, william}));
    EXPECT_EQ(picker.m_ChosenID, william) << "preselected and listed";
    EXPECT_EQ(picker.m_NewSex, QStringLiteral("M"));
    EXPECT_TRUE(picker.AddButton()->isVisibleTo(&picker));
    for (int row = 0; row < picker.List().GetItemCount(); ++row)
        EXPECT_EQ(picker.List().IsRowDisabled(row), picker.RowIndividual(row) == john);
    // The start value is no possible ID, so the check shows that Answer wrote the result. On
    // cancel it has to reset the value to 0, not leave William's ID from the call before.
    int chosen = -5;
    EXPECT_EQ(CIndividualPickService::Answer(CPickDialog::kPickOne, william, chosen), IDOK);
    EXPECT_EQ(chosen, william);
    EXPECT_EQ(CIndividualPickService::Answer(CPickDialog::kPickCancel, 0, chosen), IDCANCEL);
    EXPECT_EQ(chosen, 0);
}

} // namespace
