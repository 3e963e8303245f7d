// The source picker driven through its controls on a small database: level
// and template choices that exclude each other, the name filter on another
// field, use counts, the date filters, a new source made from the typed
// name, and the filters a browse list keeps between two runs.
#include "views/sources/SourcePickDialog.h"

#include "foundation/DateParser.h"
#include "foundation/StringLoader.h"
#include "model/CitationsSet.h"
#include "model/FamilyDbFixture.h"
#include "model/SourceTemplateSet.h"
#include "model/SourcesSet.h"
#include "prefs/OptionsDoc.h"
#include "ui/controls/MyComboBox.h"
#include "views/sources/SourcePickService.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Seeds three sources and two templates through plain SQL and keeps their ids, so a test can state
// an expected list as ids. Two sources are level 1 books without citations; smythe is a level 3
// register cited three times. Dates, authors and the flag differ too, which lets a single filter
// tell them apart.
class SourcePickDialogTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        SetOptionsDoc(&options);
        CSourceTemplateSet::AddBuiltInTemplates(db);
        book = addTemplate(QStringLiteral("A book"), 1);
        register_ = addTemplate(QStringLiteral("A register"), 3);
        smith = addSource(QStringLiteral("Smith family bible"), QStringLiteral("Smith"), book, 1, QStringLiteral("1850"));
        smythe = addSource(QStringLiteral("Parish of Ashby"), QStringLiteral("Smythe"), register_, 3, QStringLiteral("1871"));
        jones = addSource(QStringLiteral("Jones letters"), QStringLiteral("Jones"), book, 1, QString());
        // Three citations for smythe and none for the others: a use count of 0 finds smith and
        // jones, while ">2" finds smythe alone.
        for (int at = 0; at < 3; ++at)
            db->Execute(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Source Ref]) "
                                       "VALUES (0, 1, ?)"),
                {smythe});
        // 64 is the bit the flag filter looks for; jones alone carries it.
        db->Execute(QStringLiteral("UPDATE [Sources] SET [Flags] = 64 WHERE [ID] = ?"), {jones});
    }
    // The options are a member and die with the fixture, so the global pointer to them is taken
    // back first.
    void TearDown() override { SetOptionsDoc(nullptr); }
    // The id is read from the connection straight after the insert; another insert in between
    // would change it.
    int addTemplate(const QString& name, int level)
    {
        db->Execute(QStringLiteral("INSERT INTO [Source Templates] ([Name], [Level]) VALUES (?, ?)"), {name, level});
        return int(db->GetLastInsertRowId());
    }
    // An empty date is stored as null in both date columns, not as 0 and an empty text. The text
    // stored is the copy handed to ParseDate, in whatever form parsing leaves it.
    int addSource(const QString& name, const QString& author, int type, int level, const QString& date)
    {
        QString text = date;
        const int sort = text.isEmpty() ? 0 : ParseDate(text);
        db->Execute(QStringLiteral("INSERT INTO [Sources] ([Name], [Author], [Type], [Level], [Sort Date], [Date]) "
                                   "VALUES (?, ?, ?, ?, ?, ?)"),
            {name, author, type, level, sort ? QVariant(sort) : QVariant(), text.isEmpty() ? QVariant() : QVariant(text)});
        return int(db->GetLastInsertRowId());
    }
    // Qt emits activated only when a user picks an item, not on setCurrentIndex, so the signal is
    // sent by hand to reach the dialog's handler.
    static void Choose(QComboBox* combo, int index)
    {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // Changing a control does not bring m_ListedIDs up to date in these tests; this pair of calls,
    // true first, comes between the change and the check.
    static void Requery(CSourcePickDlg& picker)
    {
        picker.RefreshList(true);
        picker.RefreshList(false);
    }
    COptionsDoc options;
    int book = 0;
    int register_ = 0;
    int smith = 0;
    int smythe = 0;
    int jones = 0;
};

} // namespace

TEST_F(SourcePickDialogTest, LevelAndTemplateChoicesNarrowAndExcludeEachOther)
{
    CSourcePickDlg picker;
    // Set before Create(), which already fills the list: the ids are checked below without a
    // Requery.
    picker.m_Document = doc.get();
    ASSERT_TRUE(picker.Create());
    // Unfiltered, the rows come in the order of their ids. By name, "Jones letters" would stand
    // first.
    EXPECT_EQ(picker.m_ListedIDs, (QList<int>{smith, smythe, jones}));
    EXPECT_EQ(picker.GetItemText(0, CSourcePickDlg::kColTemplate), QStringLiteral("A book"));
    EXPECT_EQ(picker.GetItemText(1, CSourcePickDlg::kColField), QStringLiteral("Parish of Ashby"));

    // Item 0 means no choice, so the index equals the level: 3 leaves only the register.
    Choose(picker.levelChoice(), 3);
    Requery(picker);
    EXPECT_EQ(picker.m_ListedIDs, (QList<int>{smythe}));
    // A template chosen: the level goes.
    int bookRow = -1;
    for (int index = 0; index < picker.templateChoice()->GetCount(); ++index) {
        if (picker.templateChoice()->GetItemData(index) == book)
            bookRow = index;
    }
    // Rejects both -1, the template not found, and row 0, which is the empty choice.
    ASSERT_GT(bookRow, 0);
    Choose(picker.templateChoice(), bookRow);
    // The level is cleared by the choice itself, before any requery. Were level 3 still in force,
    // no book would be listed, since both are level 1.
    EXPECT_EQ(picker.levelChoice()->currentIndex(), -1);
    Requery(picker);
    EXPECT_EQ(picker.m_ListedIDs, (QList<int>{smith, jones}));
    // And back: a level clears the template.
    Choose(picker.levelChoice(), 1);
    EXPECT_EQ(picker.templateChoice()->GetCurSel(), -1);
    // Item 0 of either is no choice.
    Choose(picker.levelChoice(), 0);
    // Choosing item 0 leaves the combo with nothing selected, so the index read back is -1 and not
    // 0.
    EXPECT_EQ(picker.levelChoice()->currentIndex(), -1);
    Requery(picker);
    EXPECT_EQ(picker.m_ListedIDs.size(), 3);
}

TEST_F(SourcePickDialogTest, FieldUseCountDateAndFlagFilters)
{
    CSourcePickDlg picker;
    picker.m_Document = doc.get();
    ASSERT_TRUE(picker.Create());
    // The author's first letters.
    picker.FieldChoiceCombo()->setCurrentIndex(SourcePickFilter::kAuthor);
    // "Smy" matches Smythe but not Smith, which parts from it at the third letter.
    picker.NameFilterEdit()->setText(QStringLiteral("Smy"));
    Requery(picker);
    EXPECT_EQ(picker.m_ListedIDs, (QList<int>{smythe}));
    // This column follows the field searched: it now shows the author, where it showed the
    // source's name before.
    EXPECT_EQ(picker.GetItemText(0, CSourcePickDlg::kColField), QStringLiteral("Smythe"));
    // Otherwise the author filter would go on narrowing each row of the table below.
    picker.NameFilterEdit()->clear();

    // An empty text or false leaves that filter off. The date may be one year or a range:
    // 1860-1880 takes in smythe's 1871 but not smith's 1850, and jones, having no date, passes
    // neither. In the last row two filters apply together.
    const struct {
        const char* uses;
        const char* date;
        bool flagged;
        QList<int> expected;
    } table[] = {
        {"0", "", false, {smith, jones}},
        {">2", "", false, {smythe}},
        {"", "1850", false, {smith}},
        {"", "1860-1880", false, {smythe}},
        {"", "", true, {jones}},
        {"0", "1850", false, {smith}},
    };
    // Each pass sets all three controls, so nothing is carried over from the row before.
    for (const auto& row : table) {
        picker.useCountCondition()->setText(QString::fromLatin1(row.uses));
        picker.dateFilter()->setText(QString::fromLatin1(row.date));
        picker.flagFilter()->setChecked(row.flagged);
        Requery(picker);
        EXPECT_EQ(picker.m_ListedIDs, row.expected) << row.uses << " " << row.date;
        EXPECT_TRUE(picker.m_FilterActive);
    }
}

TEST_F(SourcePickDialogTest, ANewSourceFromTheTypedName)
{
    // No template is chosen in the first picker, and the new source is expected to fall back on
    // this built-in one.
    const int document = CSourceTemplateSet::FindBuiltInTemplate(db, BuiltInTemplate::Document);
    ASSERT_GT(document, 0);
    const int before = db->QueryValue(QStringLiteral("SELECT count(*) FROM [Sources]")).toInt();
    CSourcePickDlg picker;
    picker.m_Document = doc.get();
    picker.m_AllowNew = true;
    ASSERT_TRUE(picker.Create());
    ASSERT_NE(picker.AddButton(), nullptr);
    // The dialog is never shown here, so isVisible() would be false whatever the button's state;
    // isHidden() tells whether it was hidden on purpose.
    EXPECT_FALSE(picker.AddButton()->isHidden());
    // Nothing was typed as a name, so the source gets the resource text 41628. Adding also ends
    // the dialog as if the new source had been picked.
    const int made = picker.AddSource();
    ASSERT_GT(made, 0);
    EXPECT_TRUE(picker.m_Created);
    EXPECT_EQ(picker.m_ChosenID, made);
    EXPECT_EQ(picker.result(), CPickDialog::kPickOne);
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Sources]")).toInt(), before + 1);
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Name] FROM [Sources] WHERE [ID] = ?"), {made}).toString(),
        ResString(41628));
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Type] FROM [Sources] WHERE [ID] = ?"), {made}).toInt(), document);

    // Through the lookup of typed names: a typed name, a chosen template.
    CSourcePickService service;
    // The runner takes the place of showing the dialog: it creates it, makes the choices a user
    // would and hands the result back to the service.
    service.SetRunner([&](CPickDialog& dialog) {
        auto& sources = static_cast<CSourcePickDlg&>(dialog);
        if (!sources.Create())
            return 0;
        int registerRow = -1;
        for (int index = 0; index < sources.templateChoice()->GetCount(); ++index) {
            if (sources.templateChoice()->GetItemData(index) == register_)
                registerRow = index;
        }
        // Set without the activated signal; AddSource has to read the template from the combo, as
        // the stored type checked below shows.
        sources.templateChoice()->SetCurSel(registerRow);
        sources.AddSource();
        return sources.result();
    });
    SourcePickRequest request;
    request.filter = QStringLiteral("Ashby vestry minutes");
    request.mayAdd = true;
    const int picked = service.Pick(request);
    // A source made during the pick comes back as its negated id, which tells it from an existing
    // one; hence -picked in the query.
    ASSERT_LT(picked, 0); // made by the picker
    // Joining with || gives null if one of the columns is null, so this single comparison also
    // catches a missing title or type.
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Name] || '|' || [Title] || '|' || [Type] FROM [Sources] WHERE [ID] = ?"),
                  {-picked}).toString(),
        QStringLiteral("Ashby vestry minutes|Ashby vestry minutes|%1").arg(register_));
}

TEST_F(SourcePickDialogTest, ABrowseListKeepsItsFiltersBetweenRuns)
{
    // Declared outside the block because both must outlive the first picker, which writes to them
    // through pointers; the second reads them.
    SourcePickFilter saved;
    bool present = false;
    {
        CSourcePickDlg picker;
        picker.m_Document = doc.get();
        picker.m_BrowseListMode = true;
        picker.m_SavedSources = &saved;
        picker.m_SavedSourcesPresent = &present;
        ASSERT_TRUE(picker.Create());
        Choose(picker.levelChoice(), 1);
        picker.useCountCondition()->setText(QStringLiteral("0"));
        Requery(picker);
        EXPECT_EQ(picker.m_ListedIDs, (QList<int>{smith, jones}));
        picker.SaveFilter();
    }
    EXPECT_TRUE(present);
    EXPECT_EQ(saved.level, 1);
    EXPECT_EQ(saved.useCount, QStringLiteral("0"));
    CSourcePickDlg again;
    again.m_Document = doc.get();
    again.m_BrowseListMode = true;
    again.m_SavedSources = &saved;
    again.m_SavedSourcesPresent = &present;
    ASSERT_TRUE(again.Create());
    EXPECT_EQ(again.levelChoice()->currentIndex(), 1);
    EXPECT_EQ(again.useCountCondition()->text(), QStringLiteral("0"));
    // No Requery here: Create() has to restore the filters and list by them on its own.
    EXPECT_EQ(again.m_ListedIDs, (QList<int>{smith, jones}));
}

TEST_F(SourcePickDialogTest, ARowOrderByTheTemplateOrTheSearchedFieldFollowsTheHeaderClicked)
{
    CSourcePickDlg picker;
    picker.m_Document = doc.get();
    ASSERT_TRUE(picker.Create());
    ASSERT_EQ(picker.m_ListedIDs, (QList<int>{smith, smythe, jones}));
    // The rows depend on each other: a click on a new column sorts ascending, a second click on
    // the same one reverses it. By template, the books jones and smith come before the register
    // smythe; descending turns the whole order round, names included. Column 0 sorts by id.
    const struct {
        int column;
        int field; // what the name filter searches, shown in column 2
        QList<int> expected;
    } table[] = {
        // Equal templates in the order of the sources' names.
        {CSourcePickDlg::kColTemplate, SourcePickFilter::kName, {jones, smith, smythe}},
        {CSourcePickDlg::kColTemplate, SourcePickFilter::kName, {smythe, smith, jones}}, // clicked again: descending
        {CSourcePickDlg::kColField, SourcePickFilter::kName, {jones, smythe, smith}},
        {CSourcePickDlg::kColField, SourcePickFilter::kAuthor, {smythe, smith, jones}}, // descending
        {0, SourcePickFilter::kAuthor, {smith, smythe, jones}},
        {0, SourcePickFilter::kAuthor, {jones, smythe, smith}}, // descending
    };
    for (const auto& row : table) {
        picker.FieldChoiceCombo()->setCurrentIndex(row.field);
        // The click alone has to sort again, also by a search field changed just before; there is
        // no Requery.
        picker.List().OnHeaderClick(row.column);
        EXPECT_EQ(picker.m_ListedIDs, row.expected) << "column " << row.column << ", field " << row.field;
        for (int at = 0; at < row.expected.size(); ++at)
            EXPECT_EQ(picker.List().GetRowData(at), row.expected.at(at)) << "the rows shown follow the ids";
    }
    // The order holds under a filter: the books by author.
    picker.FieldChoiceCombo()->setCurrentIndex(SourcePickFilter::kAuthor);
    // The last click was on column 0, so this one sorts ascending: Jones before Smith. In id order
    // the two books would stand the other way round.
    picker.List().OnHeaderClick(CSourcePickDlg::kColField);
    Choose(picker.levelChoice(), 1);
    Requery(picker);
    EXPECT_EQ(picker.m_ListedIDs, (QList<int>{jones, smith}));
    EXPECT_EQ(picker.GetItemText(0, CSourcePickDlg::kColField), QStringLiteral("Jones"));
}
