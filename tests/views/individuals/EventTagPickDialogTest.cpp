// The event picker on a small family: one person's events with their type,
// date and place, the caller's own event listed but not choosable, the tag
// prefix typed in the name filter and the type filter.
#include "model/FamilyDbFixture.h"

#include "foundation/SortDate.h"
#include "model/PersonRows.h"
#include "views/individuals/EventTagPickDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The fixture keeps four events of two people in a fresh family database. A test opens the picker
// with Open, works its widgets, and reads the list back with Rows as plain strings.
class EventTagPickDialogTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because db and doc are used below and neither is made
        // here.
        FamilyDbTest::SetUp();
        db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Class]) VALUES"
                                   " ('BIRT', 1033, 'Birth', 1), ('MARR', 1033, 'Marriage', 4), ('MARB', 1033, 'Banns', 4)"));
        // The types went in by plain SQL, so the document must read its lookup tables again before
        // the picker can show their names.
        doc->ReloadLookupTables();
        john = AddPersonWithName(db, QStringLiteral("John /Lee/"), 1, QStringLiteral("M"));
        const int other = AddPersonWithName(db, QStringLiteral("Ann /Cole/"), 1, QStringLiteral("F"));
        // Fixed ids let the tests name events directly: 1 to 3 are John's, 4 is Ann's. Ann's birth
        // shows whether a list is limited to one person.
        const struct
        {
            int id;
            const char* tag;
            int primary;
            int year;
        } events[] = {{1, "BIRT", john, 1850}, {2, "MARB", john, 1874}, {3, "MARR", john, 1875}, {4, "BIRT", other, 1852}};
        for (const auto& e : events)
            db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other], [Sort Date])"
                                       " VALUES (?, ?, ?, 0, 0, ?)"),
                {e.id, QString::fromLatin1(e.tag), e.primary, MakeSortDate(e.year, 0, 0, 2)});
    }
    // The fields are filled before Create, which builds the list from them. An individual of 0
    // lists everybody's events, and an excluded id of 0 bars none. A failed Create is reported but
    // the picker is still returned, since ASSERT cannot be used in a function that returns a
    // value.
    std::unique_ptr<CEventTagPickDialog> Open(int individual, int excluded)
    {
        auto picker = std::make_unique<CEventTagPickDialog>();
        picker->m_Caption = QStringLiteral("Events");
        picker->m_Document = doc.get();
        picker->m_IndividualID = individual;
        picker->m_IndividualName = QStringLiteral("John Lee");
        picker->m_ExcludedEvent = excluded;
        EXPECT_TRUE(picker->Create());
        return picker;
    }
    // Joins the first three columns of each row, so that event 1 reads "1|Birth|1850" and one
    // comparison covers content and order.
    static QStringList Rows(CEventTagPickDialog& picker)
    {
        QStringList rows;
        for (int row = 0; row < picker.List().GetItemCount(); ++row)
            rows << picker.GetItemText(row, 0) + QLatin1Char('|') + picker.GetItemText(row, 1) + QLatin1Char('|')
                    + picker.GetItemText(row, 2);
        return rows;
    }

    int john = 0;
};

} // namespace

TEST_F(EventTagPickDialogTest, APersonsEventsAreListedAndTheCallersOwnCannotBeChosen)
{
    auto picker = Open(john, 3);
    EXPECT_EQ(Rows(*picker), (QStringList{QStringLiteral("1|Birth|1850"), QStringLiteral("2|Banns|1874"),
                                 QStringLiteral("3|Marriage|1875")}));
    EXPECT_TRUE(picker->IndividualEdit()->isReadOnly());
    EXPECT_TRUE(picker->List().IsRowDisabled(2)) << "the caller's own event";
    EXPECT_FALSE(picker->List().IsRowDisabled(1));
    // Row 2 holds event 3, the excluded one. Making it current must not make it the choice, while
    // row 1 just after shows that an ordinary row does become it.
    picker->List().SetCurrentCell(2, 1, true, true);
    EXPECT_NE(picker->m_ChosenID, 3);
    picker->List().SetCurrentCell(1, 1, true, true);
    EXPECT_EQ(picker->m_ChosenID, 2);
    picker->SelectButton()->click();
    EXPECT_EQ(picker->result(), CPickDialog::kPickOne);
    EXPECT_EQ(picker->m_ChosenID, 2);
}

TEST_F(EventTagPickDialogTest, TheNameFilterIsATagPrefixAndTheTypeFilterATag)
{
    auto picker = Open(0, 0);
    EXPECT_EQ(picker->List().GetItemCount(), 4);
    // "MAR" finds MARB and MARR by tag. Banns would be missed if the filter looked at the type's
    // name.
    picker->NameFilterEdit()->setText(QStringLiteral("MAR"));
    picker->FireRequeryTimer();
    EXPECT_EQ(Rows(*picker), (QStringList{QStringLiteral("2|Banns|1874"), QStringLiteral("3|Marriage|1875")}));
    picker->NameFilterEdit()->clear();
    picker->FireRequeryTimer();
    const int birth = picker->TypeCombo()->findText(QStringLiteral("Birth"));
    // findText gives -1 for a missing text, and entry 0 is not expected to be a type either, so
    // the index must be above 0.
    ASSERT_GT(birth, 0);
    picker->TypeCombo()->setCurrentIndex(birth);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // test sends it.
    emit picker->TypeCombo()->activated(birth);
    EXPECT_TRUE(picker->ApplyButton()->isEnabled());
    picker->ApplyButton()->click();
    // Ann's birth is listed too, because the picker was opened for individual 0.
    EXPECT_EQ(Rows(*picker), (QStringList{QStringLiteral("1|Birth|1850"), QStringLiteral("4|Birth|1852")}));
    EXPECT_TRUE(picker->HasExtraFilter());
    picker->ClearFilter();
    EXPECT_FALSE(picker->HasExtraFilter());
}
