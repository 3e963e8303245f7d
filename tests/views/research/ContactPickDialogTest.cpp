// The contact group picker over a few contacts: only groups are listed,
// every filter queries at once, Clear keeps the name and ID filters, and
// the rows show the name and the address.
#include "model/FamilyDbFixture.h"

#include "foundation/StringLoader.h"
#include "views/research/ContactPickDialog.h"
#include "ui/controls/MyEdit.h"
#include "ui/WidgetInput.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Each test starts from the same five contacts, opens a picker of its own with Open and reads the
// outcome through Listed, so no filter carries over from one test to the next.
class ContactPickDialogTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        // Contacts at place 10 show this name inside their address column. Contact 4 points at
        // place 20, which gets no name here, so its address column can stay entirely empty.
        db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Name]) VALUES (10, 10, 5, 'Hythe')"));
        // Contact 5 repeats the name prefix, address and place of contact 1 but has group 0, so it
        // turns up as soon as a filter drops the group condition. The lower-case name of contact 4
        // does the same for letter case.
        const struct
        {
            int id, group;
            const char* name;
            const char* address;
            int place;
        } contacts[] = {
            {1, 1, "Archive of Kent", "12 High Street", 10},
            {2, 1, "Archive_50%", "9 Low Road", 0},
            {3, 1, "Parish of Hythe", "High Street 4", 10},
            {4, 1, "archivists' Society", "", 20},
            {5, 0, "Archive (not a group)", "12 High Street", 10},
        };
        for (const auto& c : contacts)
            db->Execute(QStringLiteral("INSERT INTO [Contacts] ([ID], [Group], [Name], [Address 1], [Place], [Telephone])"
                                       " VALUES (?, ?, ?, ?, ?, ?)"),
                        {c.id, c.group, QString::fromLatin1(c.name), QString::fromLatin1(c.address), c.place,
                         c.id == 1 ? QStringLiteral("01303 1234") : QString()});
        // Archive of Kent is linked twice, the parish once.
        db->Execute(QStringLiteral("INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref]) VALUES"
                                   " ('I', 1, 1), ('I', 2, 1), ('I', 3, 3)"));
    }

    // The caption is set before Create because the window title is built from it. EXPECT is used
    // since a gtest ASSERT cannot leave a function that returns a value.
    std::unique_ptr<CContactPickDialog> Open()
    {
        auto picker = std::make_unique<CContactPickDialog>();
        picker->m_Caption = QStringLiteral("Groups");
        EXPECT_TRUE(picker->Create());
        return picker;
    }

    // Disabled rows are left out because an empty result shows one disabled message row; Listed
    // then returns an empty list. The display order is kept, so the tests can check sorting too.
    static QList<int> Listed(CContactPickDialog& picker)
    {
        QList<int> ids;
        for (int row = 0; row < picker.List().GetItemCount(); ++row) {
            if (!picker.List().IsRowDisabled(row))
                ids << picker.List().GetRowData(row);
        }
        return ids;
    }
};

TEST_F(ContactPickDialogTest, ListsOnlyGroupsByNameWithTheirAddress)
{
    auto picker = Open();
    // Ignoring case, "archivists'" (4) follows both "Archive" names and precedes "Parish" (3). A
    // sort by character code would put the lower-case name last: 1, 2, 3, 4.
    EXPECT_EQ(Listed(*picker), (QList<int>{1, 2, 4, 3})) << "by name, without case";
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Groups  (4)"));
    EXPECT_EQ(picker->List().GetItemText(0, 0), QStringLiteral("1"));
    EXPECT_EQ(picker->List().GetItemText(0, 1), QStringLiteral("Archive of Kent"));
    EXPECT_EQ(picker->List().GetItemText(0, 2), QStringLiteral("12 High Street; Hythe; 01303 1234"));
    EXPECT_EQ(picker->List().GetItemText(2, 2), QString()) << "no address parts, no separators";
    // Addresses sort as text, not as numbers: empty (4), "12 High Street" (1), "9 Low Road" (2),
    // "High Street 4" (3).
    picker->List().OnHeaderClick(2);
    EXPECT_EQ(Listed(*picker), (QList<int>{4, 1, 2, 3})) << "by address";
}

TEST_F(ContactPickDialogTest, EachFilterQueriesAtOnce)
{
    struct Case
    {
        const char* what;
        std::function<void(CContactPickDialog&)> set;
        QList<int> listed;
    };
    const Case cases[] = {
        {"name prefix", [](auto& p) { Input::keyClicks(p.NameFilterEdit(), QStringLiteral("arch")); }, {1, 2, 4}},
        {"underscore and percent typed are plain", [](auto& p) { Input::keyClicks(p.NameFilterEdit(), QStringLiteral("Archive_5")); }, {2}},
        {"address prefix", [](auto& p) {
             // Entry 1 makes the same edit box match addresses. "high" then finds only "High
             // Street 4", because in "12 High Street" the word is not at the start.
             p.FieldChoiceCombo()->setCurrentIndex(1);
             Input::keyClicks(p.NameFilterEdit(), QStringLiteral("high"));
         }, {3}},
        {"id", [](auto& p) { Input::keyClicks(p.IdFilterEdit(), QStringLiteral("3")); }, {3}},
        {"a contact that is no group, by id", [](auto& p) { Input::keyClicks(p.IdFilterEdit(), QStringLiteral("5")); }, {}},
        {"place", [](auto& p) {
             p.PlaceEdit()->SetLinkedRecord(10);
             p.PlaceEdit()->setText(QStringLiteral("Hythe"));
             // The link is set again after the text so that it holds 10 when the query runs,
             // whatever setText does to it. OnFilterChanged is called by hand, as setText is no
             // user edit.
             p.PlaceEdit()->SetLinkedRecord(10);
             p.OnFilterChanged();
         }, {1, 3}},
        {"linked to nothing", [](auto& p) { p.LinksCountEdit()->setText(QStringLiteral("0")); p.OnFilterChanged(); }, {2, 4}},
        {"linked more than once", [](auto& p) { p.LinksCountEdit()->setText(QStringLiteral(">1")); p.OnFilterChanged(); }, {1}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A fresh picker for each case keeps the filters from adding up.
        auto picker = Open();
        EXPECT_FALSE(picker->IsRequeryTimerActive());
        test.set(*picker);
        EXPECT_FALSE(picker->IsRequeryTimerActive()) << "no waiting";
        if (test.listed.isEmpty()) {
            // An empty result is still one row: disabled, with the message in the name column, and
            // the title loses its count.
            ASSERT_EQ(picker->List().GetItemCount(), 1);
            EXPECT_TRUE(picker->List().IsRowDisabled(0));
            EXPECT_EQ(picker->List().GetItemText(0, 1), ResString(416));
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Groups"));
        } else {
            EXPECT_EQ(Listed(*picker), test.listed);
        }
    }
}

TEST_F(ContactPickDialogTest, TypingANameEmptiesTheIdAndClearKeepsTheNameFilter)
{
    auto picker = Open();
    Input::keyClicks(picker->IdFilterEdit(), QStringLiteral("3"));
    ASSERT_EQ(Listed(*picker), QList<int>{3});
    Input::keyClicks(picker->NameFilterEdit(), QStringLiteral("a"));
    EXPECT_TRUE(picker->IdFilterEdit()->text().isEmpty());
    EXPECT_EQ(Listed(*picker), (QList<int>{1, 2, 4}));
    // The count filter narrows the name filter: of 1, 2 and 4 only contact 1 has links, so 2 and 4
    // stay. Clear must then bring back exactly the three that "a" lists.
    picker->LinksCountEdit()->setText(QStringLiteral("0"));
    picker->OnFilterChanged();
    EXPECT_EQ(Listed(*picker), (QList<int>{2, 4}));
    picker->ClearButton()->click();
    EXPECT_EQ(picker->NameFilterEdit()->text(), QStringLiteral("a"));
    EXPECT_TRUE(picker->LinksCountEdit()->text().isEmpty());
    EXPECT_EQ(Listed(*picker), (QList<int>{1, 2, 4}));
}

TEST_F(ContactPickDialogTest, ChoosingAGroupEndsWithItsId)
{
    auto picker = Open();
    Input::keyClicks(picker->NameFilterEdit(), QStringLiteral("parish"));
    EXPECT_EQ(picker->m_ChosenID, 3) << "the one row is chosen";
    picker->SelectButton()->click();
    EXPECT_EQ(picker->result(), CPickDialog::kPickOne);
    EXPECT_EQ(picker->m_ChosenID, 3);
}

} // namespace
