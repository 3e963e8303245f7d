// The individual view's summary and attributes pages, driven on the sample
// family as a user drives them: a new person named and given notes, a
// partner, a child and dates typed on the summary, attributes and flags
// edited; what the database then holds, and that loading writes nothing.
#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "foundation/Calendars.h"
#include "foundation/StringLoader.h"
#include "individuals/EventLists.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "ui/MySheet.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/individuals/AttributesPage.h"
#include "views/individuals/IndNotesPage.h"
#include "views/individuals/SummaryPage.h"
#include "IndividualPagesFixture.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"
#include "ui/ControlNames.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>

namespace {

// Drives pages through simulated typing, choices and direct page calls, then compares the controls
// with rows read straight from the database. A test looks its people up by their slashed names,
// opens one in the view, acts, and queries the tables again. The database, the document and the
// message script come from the fixture, so answers to questions must be queued before the action
// that asks them. Rows that have to exist beforehand are inserted before the view is opened or
// shown again. List rows are found by record id or text, because an edit can move them.
class SummaryPagesTest : public IndividualPagesTest
{
protected:
    // Qt emits activated when a user picks an entry, not when setCurrentIndex is called, so the
    // signal is sent by hand. The index is set first so that a slot reading the box sees the new
    // choice.
    static void ChooseIn(QComboBox* box, int index)
    {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // Leaves out the row that waits for a new record, so the size of the result can be compared
    // with a number of children. Placeholder rows are kept, as they are not new-record rows.
    static QStringList Column(CMyListCtrl* list, int column)
    {
        QStringList texts;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            if (!list->IsNewRecordRow(row))
                texts << list->GetItemText(row, column);
        }
        return texts;
    }
    // The row data is the id of the record shown, and a negative result means that no row has it.
    // Call this again after an edit rather than keeping the old row number.
    static int RowOfData(CMyListCtrl* list, int value)
    {
        return list->FindItemByData(value);
    }
};

TEST_F(SummaryPagesTest, ANewPersonIsNamedOnTheSummaryAndKeepsTheNotesTypedBefore)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    // Counted before the new record is begun. The same number plus one is expected after the
    // commit and again after the nameless person, so a stray row from either step would show.
    const qlonglong people = db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toLongLong();
    ASSERT_TRUE(view->OnRecordNew());
    CSummaryPage* summary = view->summaryPage();
    EXPECT_EQ(view->sheet()->GetActivePage(), summary);
    EXPECT_TRUE(summary->nameField()->text().isEmpty());
    // The person has no id yet that an event could refer to, so the list stays disabled until the
    // name is committed. It is checked again after that.
    EXPECT_FALSE(summary->eventsList()->isEnabled());

    // The user goes to the notes first and types a note there.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->notesPage()));
    CMyRichEditCtrl* general = FindControl<CMyRichEditCtrl>(view->notesPage(), 1573);
    ASSERT_NE(general, nullptr);
    general->setFocus();
    Input::keyClicks(general, QStringLiteral("Came from Ashby."));
    // Back on the summary: a sex and the name; Enter commits the person.
    ASSERT_TRUE(view->sheet()->SetActivePage(summary));
    // The sex is chosen before there is a row to store it in, so the page has to hold it until the
    // name creates the person. Index 1 is stored as F.
    ChooseIn(summary->sexBox(), 1);
    TypeAndEnter(summary->nameField(), QStringLiteral("Olive /Marsh/"));
    const int olive = PersonNamed(QStringLiteral("Olive /Marsh/"));
    // A missing person gives no positive id. The text of the last message box is printed then, as
    // it may tell why the name was refused.
    ASSERT_GT(olive, 0) << messages().LastText().toStdString();
    EXPECT_EQ(view->GetShownID(), olive);
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toLongLong(), people + 1);
    // The surname is taken from between the slashes: Olive /Marsh/ must give Marsh in its own
    // column.
    EXPECT_EQ(Row(QStringLiteral("SELECT [Sex], [Surname] FROM [Individuals] WHERE [ID] = ?"), {olive}),
        (QVariantList{QStringLiteral("F"), QStringLiteral("Marsh")}));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Ind ID] = ? AND ([Flags] & 2) <> 0"), {olive}), 1);
    // The note typed while he had no id is his.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Ref Type] = 'I' AND [Ref] = ? AND [Note Type] = 'G'"), {olive}), 1);
    EXPECT_TRUE(summary->eventsList()->isEnabled());

    // A new person left without a name is not written.
    ASSERT_TRUE(view->OnRecordNew());
    // Saving has to succeed although nothing is written: an empty new record is dropped quietly
    // and does not keep the user on the page.
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toLongLong(), people + 1);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(SummaryPagesTest, LoadingShowsTheParentsOfTheLastLinkAndWritesNothing)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    const int arthur = PersonNamed(QStringLiteral("Arthur /Hartwell/"));
    // Both shown twice first: the view estimates their dates and updates
    // their summaries when they are first read and left, which is not the
    // page's doing.
    CIndividualsView* view = Open(arthur);
    ASSERT_NE(view, nullptr);
    // The round ends on Henry, so he is the person shown when the dump is taken, and Arthur has
    // been both read and left by then.
    for (const int person : {henry, arthur, henry})
        ASSERT_TRUE(view->GoToRecord(person, false));
    // Pending changes are stored before the dump; otherwise the later comparison would blame the
    // page for them.
    ASSERT_TRUE(view->SaveRecord());
    view->ShowRecord();
    const QStringList before = SortedDump(*db);
    CSummaryPage* page = view->summaryPage();
    ASSERT_EQ(view->sheet()->GetActivePage(), page);
    // Shown as the lists show it; the marks come when the field is entered.
    EXPECT_EQ(page->nameField()->text(), QStringLiteral("Henry Hartwell"));
    EXPECT_EQ(page->sexBox()->currentIndex(), 0);
    EXPECT_EQ(page->fatherField()->text(), QStringLiteral("Thomas Hartwell"));
    EXPECT_EQ(page->motherField()->text(), QStringLiteral("Eliza Brook"));
    // Henry has no spouse: the selector offers a new one only.
    EXPECT_EQ(page->spouseBox()->GetCount(), 1);
    EXPECT_EQ(page->spouseCaption()->text(), ResString(41459) + QLatin1Char(':'));
    // His birth is listed; the other basic types stand as placeholders.
    const QStringList types = Column(page->eventsList(), CSummaryPage::kEventType);
    EXPECT_TRUE(types.contains(QStringLiteral("Birth"))) << types.join(QLatin1Char('|')).toStdString();
    // Arthur: his spouse and his three children, all of the one family.
    ASSERT_TRUE(view->GoToRecord(arthur, false));
    EXPECT_EQ(page->spouseBox()->currentText(), QStringLiteral("Dorothy Lane"));
    EXPECT_EQ(Column(page->childrenList(), CSummaryPage::kChildName).size(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_FALSE(page->childrenList()->IsRowMarked(row)) << row;
    }
    // Going back to Henry leaves Arthur, and the save that follows does the same for Henry, so a
    // needless write on leaving either of them would reach the second dump.
    ASSERT_TRUE(view->GoToRecord(henry, false));
    ASSERT_TRUE(view->SaveRecord());
    const QStringList after = SortedDump(*db);
    // The dumps are compared in both directions: a plus marks a line found only afterwards, a
    // minus one found only before. A row whose value changed appears once with each sign, which
    // makes a failure readable.
    QStringList changed;
    for (const QString& line : after) {
        if (!before.contains(line))
            changed << QStringLiteral("+ ") + line;
    }
    for (const QString& line : before) {
        if (!after.contains(line))
            changed << QStringLiteral("- ") + line;
    }
    EXPECT_TRUE(changed.isEmpty()) << changed.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SummaryPagesTest, APartnerAChildAndDatesTypedOnTheSummaryAreStored)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    CSummaryPage* page = view->summaryPage();

    // A new partner: the couple's family with both links and a marriage.
    messages().Script({IDYES, IDYES, IDYES});
    TypeAndEnter(page->spouseBox()->EditPart(), QStringLiteral("Lucy /Marlow/"));
    const int lucy = PersonNamed(QStringLiteral("Lucy /Marlow/"));
    ASSERT_GT(lucy, 0) << messages().LastText().toStdString();
    const int family = page->currentFamily();
    ASSERT_GT(family, 0);
    // Henry takes the father's place and the new partner the mother's, and the marriage below
    // names them in the same order as Primary and Spouse.
    EXPECT_EQ(Row(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {family}), (QVariantList{henry, lucy}));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Spouse to Family Links] WHERE [Family Ref] = ?"), {family}), 2);
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = 'MARR' AND [Primary] = ? AND [Spouse] = ?"), {henry, lucy}), 1);
    EXPECT_EQ(page->spouseBox()->currentText(), QStringLiteral("Lucy Marlow"));
    // The page and the view each report a current family. They must agree once the partner is
    // added, or the two would work on different couples.
    EXPECT_EQ(view->currentSpouseFamily(), family);

    // A child typed into the children list's new row.
    CMyListCtrl* children = page->childrenList();
    messages().Script({IDYES, IDYES, IDYES});
    // The row for a new child is the last one, hence the count less one.
    TypeInCell(children, children->GetItemCount() - 1, CSummaryPage::kChildName, QStringLiteral("Zelda /Quorn/"));
    const int zelda = PersonNamed(QStringLiteral("Zelda /Quorn/"));
    ASSERT_GT(zelda, 0);
    // The mask keeps the low eight bits of the flags, which must be zero for this child; higher
    // bits do not affect the test.
    EXPECT_EQ(Row(QStringLiteral("SELECT [Family Ref], [Flags] & 255 FROM [Child to Family Links] WHERE [Child Ref] = ?"), {zelda}),
        (QVariantList{family, 0}));
    // In a birth event the parents are Primary and Spouse and the child is Other. That is why the
    // later queries find Zelda's birth through Other.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = 'BIRT' AND [Primary] = ? AND [Spouse] = ? AND [Other] = ?"),
                  {henry, lucy, zelda}),
        1);
    const int row = RowOfData(children, zelda);
    ASSERT_GE(row, 0);
    EXPECT_EQ(children->GetItemText(row, CSummaryPage::kChildFamily), QString::number(family));
    // Her birth date and sex typed in her row.
    TypeInCell(children, row, CSummaryPage::kChildBirth, QStringLiteral("3 May 1901"));
    // Integer division drops the last three digits of the sort date. What is left, 190105, is the
    // year 1901 and the month 05; the day is not compared.
    EXPECT_EQ(Value(QStringLiteral("SELECT [Sort Date] / 1000 FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ?"), {zelda}), 190105);
    // The row is looked up again because the date just typed may have moved her in the list. The
    // word typed is female, while the database holds the letter F.
    TypeInCell(children, RowOfData(children, zelda), CSummaryPage::kChildSex, QStringLiteral("female"));
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Sex] FROM [Individuals] WHERE [ID] = ?"), {zelda}).toString(), QStringLiteral("F"));

    // A date typed on the row of a basic type he has no event of (a
    // placeholder) makes the event first.
    CMyListCtrl* events = page->eventsList();
    int blankRow = -1;
    // Stops at the first placeholder. Such a row is told by its row data, which is a special value
    // there and not the id of a stored event.
    for (int at = 0; at < events->GetItemCount() && blankRow < 0; ++at) {
        if (IsBlankEventPlaceholder(events->GetRowData(at)))
            blankRow = at;
    }
    ASSERT_GE(blankRow, 0);
    const QString blankType = events->GetItemText(blankRow, CSummaryPage::kEventType);
    // Matches a person in any of the three roles an event has, so Zelda's birth counts for Henry
    // too. The first count is taken after she and the marriage were stored, which leaves the new
    // event as the sole difference.
    const QString involved = QStringLiteral("SELECT count(*) FROM [Events] WHERE ? IN ([Primary], [Spouse], [Other])");
    const int eventsBefore = Value(involved, {henry});
    TypeInCell(events, blankRow, CSummaryPage::kEventDate, QStringLiteral("1950"));
    EXPECT_EQ(Value(involved, {henry}), eventsBefore + 1);
    // One event was added since the count, so the highest id is taken to be the new one.
    const int made = Value(QStringLiteral("SELECT max([ID]) FROM [Events]"));
    // Dividing by 100000 leaves the four digits of the year, which is as much as was typed.
    EXPECT_EQ(Value(QStringLiteral("SELECT [Sort Date] / 100000 FROM [Events] WHERE [ID] = ?"), {made}), 1950);
    const int madeRow = RowOfData(events, made);
    ASSERT_GE(madeRow, 0);
    // The placeholder's type was noted before the edit; the new event must have taken it over
    // along with the date.
    EXPECT_EQ(events->GetItemText(madeRow, CSummaryPage::kEventType), blankType);
    // The marriage with Lucy is not marked: she is the current partner.
    const int marriage = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'MARR' AND [Primary] = ? AND [Spouse] = ?"), {henry, lucy});
    const int marriageRow = RowOfData(events, marriage);
    ASSERT_GE(marriageRow, 0);
    EXPECT_FALSE(events->IsRowMarked(marriageRow));

    // The page shows the same after going to another person and back.
    ASSERT_TRUE(view->SaveRecord());
    // Going to Clara and back makes the page load Henry again, so what it shows then comes from
    // the database and not from text left in the controls.
    ASSERT_TRUE(view->GoToRecord(PersonNamed(QStringLiteral("Clara /Hartwell/")), false));
    ASSERT_TRUE(view->GoToRecord(henry, false));
    EXPECT_EQ(page->spouseBox()->currentText(), QStringLiteral("Lucy Marlow"));
    // The list shows the name with three blanks in front, and contains compares whole strings, so
    // the blanks belong to the expected text.
    EXPECT_TRUE(Column(page->childrenList(), CSummaryPage::kChildName).contains(QStringLiteral("   Zelda Quorn")));
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(SummaryPagesTest, ANameAndASexChangedOnTheSummaryAreWritten)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    CSummaryPage* page = view->summaryPage();
    TypeAndEnter(page->nameField(), QStringLiteral("Harry /Hartwell/"));
    // Still one name row: the typed name replaces the old one in place and is not added as a
    // second name. This also makes the next query unambiguous.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Ind ID] = ?"), {henry}), 1);
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Name] FROM [Individual Names] WHERE [Ind ID] = ?"), {henry}).toString(),
        QStringLiteral("Harry /Hartwell/"));
    // The view has a name field of its own, which must follow the page's at once, before the
    // record is saved.
    EXPECT_EQ(view->nameField()->text(), QStringLiteral("Harry Hartwell"));
    // Index 3 is stored as O. The sex and the name in the person's own row are checked after the
    // save, whereas the row in Individual Names was already right before it.
    ChooseIn(page->sexBox(), 3);
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_TRUE(db->QueryValue(QStringLiteral("SELECT [Name] FROM [Individuals] WHERE [ID] = ?"), {henry}).toString().contains(QStringLiteral("Harry")));
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Sex] FROM [Individuals] WHERE [ID] = ?"), {henry}).toString(), QStringLiteral("O"));
    // A name that names nobody else leaves the others as they were.
    EXPECT_EQ(PersonNamed(QStringLiteral("Thomas /Hartwell/")), 1);
}

TEST_F(SummaryPagesTest, ASexChangedOnTheSummaryOffersToSwapTheParentRoles)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    // Henry is made the father beside a negative mother, which refers to no person in the table.
    // This and the link below are written before the view opens, so that the page loads him with
    // this family.
    db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother], [Flags]) VALUES (?, -3, 0)"), {henry});
    const int family = static_cast<int>(db->GetLastInsertRowId());
    db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref], [Flags]) VALUES (?, ?, 0)"), {henry, family});
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    CSummaryPage* page = view->summaryPage();
    messages().Script({IDYES});
    ChooseIn(page->sexBox(), 1);
    // Read without a save in between: the choice itself writes the sex, and agreeing to the
    // question swaps the roles at the same time.
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Sex] FROM [Individuals] WHERE [ID] = ?"), {henry}).toString(), QStringLiteral("F"));
    // The two columns change places as they are: Henry and -3 become -3 and Henry, so the unknown
    // partner is kept.
    EXPECT_EQ(Row(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {family}), (QVariantList{-3, henry}));
    // His parents' family is not his to swap.
    EXPECT_EQ(Row(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = 1")),
        (QVariantList{PersonNamed(QStringLiteral("Thomas /Hartwell/")), PersonNamed(QStringLiteral("Eliza /Brook/"))}));
}

TEST_F(SummaryPagesTest, AChildIsRemovedFromTheSummaryWhenTheUserAgrees)
{
    const int arthur = PersonNamed(QStringLiteral("Arthur /Hartwell/"));
    const int peter = PersonNamed(QStringLiteral("Peter /Hartwell/"));
    CIndividualsView* view = Open(arthur);
    ASSERT_NE(view, nullptr);
    CSummaryPage* page = view->summaryPage();
    const int family = page->currentFamily();
    ASSERT_GT(family, 0);
    // The links are counted first, so that the refusal can be checked against the same number and
    // the removal against one less.
    const int children = Value(QStringLiteral("SELECT count(*) FROM [Child to Family Links] WHERE [Family Ref] = ?"), {family});
    // Declined: nothing goes.
    messages().Script({IDNO});
    // A refusal is reported as false and leaves the link in place, so the row can be found again
    // for the second try.
    EXPECT_FALSE(page->RemoveChild(RowOfData(page->childrenList(), peter)));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Child to Family Links] WHERE [Family Ref] = ?"), {family}), children);
    messages().Script({IDYES});
    EXPECT_TRUE(page->RemoveChild(RowOfData(page->childrenList(), peter)));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Child to Family Links] WHERE [Family Ref] = ?"), {family}), children - 1);
    // Counted over all families, not just this one: he must be left with no parents' link at all.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Child to Family Links] WHERE [Child Ref] = ?"), {peter}), 0);
    EXPECT_LT(RowOfData(page->childrenList(), peter), 0);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(SummaryPagesTest, AFatherTypedIntoAnEmptyFieldLinksTheChild)
{
    const int peter = PersonNamed(QStringLiteral("Peter /Hartwell/"));
    const int samuel = PersonNamed(QStringLiteral("Samuel /Pike/"));
    // A person with no parents.
    const int nora = PersonNamed(QStringLiteral("Nora /Quinn/"));
    // The test needs a child without parents; with a link already there, the typed father would
    // not be going into an empty field.
    ASSERT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Child to Family Links] WHERE [Child Ref] = ?"), {nora}), 0);
    CIndividualsView* view = Open(nora);
    ASSERT_NE(view, nullptr);
    CSummaryPage* page = view->summaryPage();
    EXPECT_TRUE(page->fatherField()->text().isEmpty());
    // Samuel has one family: he is asked whether his wife is the mother;
    // the user says no, and names nobody: an unknown mother.
    messages().Script({IDNO});
    page->fatherField()->setFocus();
    Input::keyClicks(page->fatherField(), QStringLiteral("Samuel /Pike/"));
    // No Enter was typed, so the commit is called directly, with 0 for the father's side. It
    // returns the id of the person the name was resolved to.
    EXPECT_EQ(page->CommitParent(0, page->fatherField()->text()), samuel);
    // Starts from the child's link, so it finds whichever family Nora was put into. Without a link
    // the row is empty, which is why its size is asserted before it is indexed.
    const QVariantList link = Row(QStringLiteral("SELECT f.[Father], f.[Mother] FROM [Child to Family Links] l JOIN [Families] f"
                                                 " ON f.[ID] = l.[Family Ref] WHERE l.[Child Ref] = ?"), {nora});
    ASSERT_EQ(link.size(), 2);
    EXPECT_EQ(link[0].toInt(), samuel);
    // An unknown mother is stored as a number below -1. A value such as -3 passes, while -1, 0 and
    // the id of a real person fail.
    EXPECT_LT(link[1].toInt(), -1);
    EXPECT_EQ(page->fatherField()->text(), QStringLiteral("Samuel Pike"));
    EXPECT_EQ(view->parentFamily(), page->parentsFamily());
    // Peter's parents are untouched.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Child to Family Links] WHERE [Child Ref] = ?"), {peter}), 1);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(SummaryPagesTest, APartnerAndAChildAreAddedWholeOrNotAtAll)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    const int nora = PersonNamed(QStringLiteral("Nora /Quinn/"));
    const int clara = PersonNamed(QStringLiteral("Clara /Hartwell/"));
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    CSummaryPage* page = view->summaryPage();
    // The marriage, the couple's family and both spouse links.
    int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] { return page->AddPartner(nora) > 0; },
        QStringLiteral("partner"));
    // One event, one family and two links make four writes. More are allowed, since other rows may
    // be updated along the way.
    EXPECT_GE(writes, 4);
    const int family = page->currentFamily();
    ASSERT_GT(family, 0);
    EXPECT_EQ(Row(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {family}), (QVariantList{henry, nora}));
    // A known person as their child: his link and his birth.
    writes = ExpectAllOrNothingAtEveryWrite(*db, [&] { return page->LinkChild(clara) == family; },
        QStringLiteral("child"));
    EXPECT_GE(writes, 2);
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Child to Family Links] WHERE [Child Ref] = ? AND [Family Ref] = ?"), {clara, family}), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = 'BIRT' AND [Primary] = ? AND [Spouse] = ? AND [Other] = ?"),
                  {henry, nora, clara}),
        1);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(SummaryPagesTest, AttributesAreTypedIntoVacantRowsAndFlagsTicked)
{
    // Two attribute types beside the sample's own.
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Class], [Flags]) VALUES"
                               " ('OCCU', 1033, 'Occupation', 5, 1024), ('RELI', 1033, 'Religion', 5, 1024)"));
    // The new types were inserted behind the document's back, so its lookup tables must be read
    // again before the page builds its rows from them.
    doc.ReloadLookupTables();
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    const int recent = db->QueryValue(QStringLiteral("SELECT [Flag ID] FROM [Flag Names] WHERE [Tag] = 'RECENT'")).toInt();
    // Henry starts with no flags, so ticking one must make a row, and unticking it must leave him
    // with none.
    db->Execute(QStringLiteral("DELETE FROM [Individual Flags] WHERE [Ind ID] = ?"), {henry});
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    CAttributesPage* page = view->attributesPage();
    // Taken before the page is first activated, so that both filling it and leaving it fall inside
    // the comparison.
    const QStringList before = SortedDump(*db);
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    CMyListCtrl* list = page->attributeList();
    const QStringList types = Column(list, CAttributesPage::kColType);
    EXPECT_TRUE(types.contains(QStringLiteral("Occupation")));
    EXPECT_TRUE(types.contains(QStringLiteral("Religion")));
    EXPECT_EQ(page->sexBox()->currentIndex(), 0);
    // Leaving without a change writes nothing.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->notesPage()));
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(SortedDump(*db), before);

    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    int occupation = -1;
    // A vacant row has no event id to search for, so it is found by its type text. Its row data is
    // negative until a value is stored.
    for (int row = 0; row < list->GetItemCount(); ++row) {
        if (list->GetItemText(row, CAttributesPage::kColType) == QStringLiteral("Occupation"))
            occupation = row;
    }
    ASSERT_GE(occupation, 0);
    EXPECT_LT(list->GetRowData(occupation), 0);
    TypeInCell(list, occupation, CAttributesPage::kColValue, QStringLiteral("Cooper"));
    QListWidgetItem* flag = nullptr;
    // The items carry the flag's id as user data, so the match does not depend on the name shown
    // or on the order of the list.
    for (int at = 0; at < page->flagList()->count(); ++at) {
        if (page->flagList()->item(at)->data(Qt::UserRole).toInt() == recent)
            flag = page->flagList()->item(at);
    }
    ASSERT_NE(flag, nullptr);
    flag->setCheckState(Qt::Checked);
    // Changing to another page is enough to store both edits: the queries below run without a save
    // of the record.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->notesPage()));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = 'OCCU' AND [Primary] = ? AND [Text] = 'Cooper'"), {henry}), 1);
    // The Religion row was shown but left empty, and a vacant row must not create an event.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = 'RELI'")), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Individual Flags] WHERE [Ind ID] = ? AND [Flag ID] = ?"), {henry, recent}), 1);

    // Back on the page: the value is shown with its event; unticking
    // deletes the flag's row.
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    const int event = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'OCCU' AND [Primary] = ?"), {henry});
    // The row that was vacant now carries the id of the event made from it, so it can be found by
    // that id.
    const int shown = RowOfData(list, event);
    ASSERT_GE(shown, 0);
    EXPECT_EQ(list->GetItemText(shown, CAttributesPage::kColValue), QStringLiteral("Cooper"));
    EXPECT_EQ(list->GetItemText(shown, CAttributesPage::kColExists), QStringLiteral("1"));
    for (int at = 0; at < page->flagList()->count(); ++at) {
        if (page->flagList()->item(at)->data(Qt::UserRole).toInt() == recent) {
            EXPECT_EQ(page->flagList()->item(at)->checkState(), Qt::Checked);
            page->flagList()->item(at)->setCheckState(Qt::Unchecked);
        }
    }
    // This time the page stays active, so saving the record has to store the unticked flag by
    // itself.
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Individual Flags] WHERE [Ind ID] = ?"), {henry}), 0);
    // The tab is marked: he has an attribute with a value.
    view->ShowRecord();
    EXPECT_EQ(page->tabMark(), 1);
}

TEST_F(SummaryPagesTest, AnUnknownSexShowsNoChoiceAndTheAgeCountsFromTheBirth)
{
    // The age is counted up to today, so the day is fixed to keep the result the same whenever the
    // test runs.
    SetFixedToday(QDate(2026, 6, 15));
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    // The date is written as digits, year first: 190006160 begins with 1900, 06 and 16, a birth on
    // 16 June 1900.
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [Sex] = 'X', [From Date] = 190006160 WHERE [ID] = ?"), {henry});
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    CAttributesPage* page = view->attributesPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    // An index of -1 is how a combo box shows no selection; X matches none of its choices.
    EXPECT_EQ(page->sexBox()->currentIndex(), -1);
    // He died at Ypres on 31 Jul 1917: the age shown is his age then.
    EXPECT_EQ(page->ageField()->text(), QStringLiteral("17"));
    EXPECT_EQ(page->ageLabel()->text(), ResString(44741) + QLatin1Char(':'));
    ASSERT_TRUE(view->SaveRecord());
    // Saving with nothing selected must leave the X alone and not replace it with a default
    // choice.
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Sex] FROM [Individuals] WHERE [ID] = ?"), {henry}).toString(), QStringLiteral("X"));
    ChooseIn(page->sexBox(), 1);
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Sex] FROM [Individuals] WHERE [ID] = ?"), {henry}).toString(), QStringLiteral("F"));
    // The living are shown their age today, a day short of a birthday.
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [From Date] = 199006160, [To Date] = 0 WHERE [ID] = ?"), {henry});
    // The dates were changed directly in the table, so the record must be shown again before the
    // page can count from them. The label changes too, as this is an age today and not at death.
    view->ShowRecord();
    EXPECT_EQ(page->ageField()->text(), QStringLiteral("35"));
    EXPECT_EQ(page->ageLabel()->text(), ResString(41640) + QLatin1Char(':'));
    // The fixed day is not tied to this test's own objects, so it is given up here and does not
    // reach the tests that run later.
    SetFixedToday(QDate());
}

} // namespace
