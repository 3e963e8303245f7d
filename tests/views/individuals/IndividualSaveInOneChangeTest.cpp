// The individual view saves a person in one change: the person's row (a
// sex chosen on the attributes page waits in it) and what the page in
// front holds (his name, an event's details, a family's
// child count and note, a parents link's flags, a name's note, an
// attribute flag, an address, his own notes). Typed once, saved with an engine failure
// at each row write in turn: every failed save leaves the database as it
// was, answers false and keeps what was typed on the page, with the person
// still in edit, so the save after it writes all of it.
#include "IndividualPagesFixture.h"

#include "database/TamrixDoc.h"
#include "model/IndividualsSet.h"
#include "platform/db/DbDatabase.h"
#include "support/WriteFaults.h"
#include "ui/MySheet.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/list/MyListCtrl.h"
#include "views/individuals/AttributesPage.h"
#include "views/individuals/EventsPage.h"
#include "views/individuals/FamilyPage.h"
#include "views/individuals/IdentifiersPage.h"
#include "views/individuals/IndNotesPage.h"
#include "views/individuals/IndividualsView.h"
#include "views/individuals/LineagePage.h"
#include "views/individuals/SummaryPage.h"
#include "views/places/ContactPage.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>

#include <functional>

namespace {

// One row of the table that the first test walks through. The two callbacks belong together: type
// fills widgets on one page, and shown reads the same widgets back, so comparing shown before and
// after a failed save tells whether the page lost anything. The query takes exactly one bound
// value, the person's id, and its result is compared as the flat text that Text builds.
struct IndividualSaveCase
{
    // Goes into the trace and into the write-fault helper, so a failed check tells which case it
    // came from.
    const char* name;
    // Looked up with the surname between slashes, as the names are stored. Several cases share
    // Henry and run on one database, so each of them has to write something the others leave
    // alone.
    const char* person;
    // Types on a page, which stays in front for the save.
    std::function<void(CIndividualsView&)> type;
    // What the save writes, read with the person's id bound.
    const char* query;
    // Must differ from what the query gives before the save; the loop asserts this, since
    // otherwise the case would pass without anything being written.
    QString written;
    // What the page still shows after a failed save.
    std::function<QString(CIndividualsView&)> shown;
};

class IndividualSaveInOneChangeTest : public IndividualPagesTest
{
protected:
    // Searches the sheet's pages by type and takes the first contact page, or null if there is
    // none. The address case asserts the result in its type callback, which runs first, so its
    // shown callback can use the page without asking again.
    static CContactPage* AddressPageOf(CIndividualsView& view)
    {
        for (CMyPage* page : view.sheet()->allPages()) {
            if (auto* contact = qobject_cast<CContactPage*>(page))
                return contact;
        }
        return nullptr;
    }
    // Flattens a result to one string for comparing: cells joined by a bar, rows by a semicolon,
    // so rows (a, b) and (c, d) give "a|b;c|d". No rows gives an empty string, which differs from
    // what each case expects. More rows than expected also show up, as extra semicolons.
    QString Text(const QString& sql, int person)
    {
        QStringList out;
        for (const QVariantList& row : db->Query(sql, {person})) {
            QStringList cells;
            for (const QVariant& cell : row)
                cells << cell.toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char(';'));
    }
    // Setting the index of a Qt combo box from code does not raise activated, which stands for a
    // choice by the user, so it is raised here by hand.
    static void ChooseSex(QComboBox* box, int index)
    {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // Replaces the whole text of the editor, so typing again does not add to what an earlier case
    // left there.
    static void TypeNote(CMyRichEditCtrl* editor, const QString& text)
    {
        editor->setFocus();
        editor->setPlainText(text);
    }
};

TEST_F(IndividualSaveInOneChangeTest, ThePersonAndThePageInFrontAreWrittenWhollyOrNotAtAll)
{
    // The cases run in this order on one database and each leaves its saved result behind. A new
    // case therefore starts from what the earlier ones wrote, above all for Henry, who is used
    // five times.
    const IndividualSaveCase cases[] = {
        {"summary: the name typed and not yet entered", "Peter /Hartwell/",
            [](CIndividualsView& v) {
                ASSERT_TRUE(v.sheet()->SetActivePage(v.summaryPage()));
                // Neither Return nor a commit follows, so the save itself has to pick the name up
                // from the field.
                v.summaryPage()->nameField()->setText(QStringLiteral("Harry /Hartwell/"));
                // A Qt line edit raises textEdited for typing but not for setText, so the cases
                // send it themselves.
                emit v.summaryPage()->nameField()->textEdited(QStringLiteral("Harry /Hartwell/"));
            },
            "SELECT count(*) FROM [Individual Names] WHERE [Ind ID] = ? AND [Name] LIKE 'Harry%'", QStringLiteral("1"),
            [](CIndividualsView& v) { return v.summaryPage()->nameField()->text(); }},
        {"events page: the detail of an event", "Clara /Hartwell/",
            [](CIndividualsView& v) {
                ASSERT_TRUE(v.sheet()->SetActivePage(v.eventsPage()));
                // The query accepts the person in any of the three participant columns, and the
                // count of 1 means that exactly one of his events took the text.
                v.eventsPage()->detailEdit()->setText(QStringLiteral("at the mill"));
                emit v.eventsPage()->detailEdit()->textEdited(QStringLiteral("at the mill"));
            },
            "SELECT count(*) FROM [Events] WHERE ? IN ([Primary], [Spouse], [Other]) AND [Text] = 'at the mill'", QStringLiteral("1"),
            [](CIndividualsView& v) { return v.eventsPage()->detailEdit()->text(); }},
        {"family page: the children and a note", "William /Hartwell/",
            [](CIndividualsView& v) {
                ASSERT_TRUE(v.sheet()->SetActivePage(v.familyPage()));
                // The count goes to the family's row and the note to the notes table. The query
                // joins the two, so "6+Married in the chapel." comes out only when both are
                // stored.
                v.familyPage()->childrenField()->setText(QStringLiteral("6"));
                emit v.familyPage()->childrenField()->textEdited(QStringLiteral("6"));
                TypeNote(v.familyPage()->generalEditor(), QStringLiteral("Married in the chapel."));
            },
            "SELECT f.[Number of Children] || '+' || n.[Note] FROM [Families] f JOIN [Notes] n ON n.[Ref Type] = 'F'"
            " AND n.[Ref] = f.[ID] AND n.[Note Type] = 'G' WHERE f.[Father] = ?",
            QStringLiteral("6+Married in the chapel."),
            [](CIndividualsView& v) {
                return v.familyPage()->childrenField()->text() + QLatin1Char('+')
                    + v.familyPage()->generalEditor()->toPlainText();
            }},
        {"lineage page: hidden", "Henry /Hartwell/",
            [](CIndividualsView& v) {
                ASSERT_TRUE(v.sheet()->SetActivePage(v.lineagePage()));
                // The click below toggles the box, so it has to start off; started on, the click
                // would clear it. The query then gives 1 when bit 0x400 is set in the link's
                // flags.
                ASSERT_FALSE(v.lineagePage()->hiddenCheck()->isChecked());
                v.lineagePage()->hiddenCheck()->click();
            },
            "SELECT ([Flags] & 0x400) <> 0 FROM [Child to Family Links] WHERE [Child Ref] = ?", QStringLiteral("1"),
            [](CIndividualsView& v) { return QString::number(v.lineagePage()->hiddenCheck()->isChecked()); }},
        {"names page: a name's note", "Henry /Hartwell/",
            [](CIndividualsView& v) {
                ASSERT_TRUE(v.sheet()->SetActivePage(v.identifiersPage()));
                // This note hangs on the name's row, not on the person's, so the query reaches it
                // through the person's names.
                TypeNote(v.identifiersPage()->generalEditor(), QStringLiteral("Called Harry at home."));
            },
            "SELECT n.[Note] FROM [Notes] n JOIN [Individual Names] m ON n.[Ref Type] = 'N' AND n.[Ref] = m.[ID]"
            " WHERE m.[Ind ID] = ?",
            QStringLiteral("Called Harry at home."),
            [](CIndividualsView& v) { return v.identifiersPage()->generalEditor()->toPlainText(); }},
        {"attributes page: a flag taken off and the sex", "Henry /Hartwell/",
            [](CIndividualsView& v) {
                ASSERT_TRUE(v.sheet()->SetActivePage(v.attributesPage()));
                QListWidget* flags = v.attributesPage()->flagList();
                // Needed before item(0) is used, which is null on an empty list.
                ASSERT_GT(flags->count(), 0);
                ASSERT_EQ(flags->item(0)->checkState(), Qt::Checked);
                flags->item(0)->setCheckState(Qt::Unchecked);
                // The person's own row is written after the flags.
                ChooseSex(v.attributesPage()->sexBox(), 1);
            },
            "SELECT (SELECT count(*) FROM [Individual Flags] WHERE [Ind ID] = i.[ID]) || [Sex] FROM [Individuals] i"
            " WHERE [ID] = ?",
            QStringLiteral("0F"),
            [](CIndividualsView& v) {
                // An unchecked item gives 0. This text is compared with itself before and after a
                // failed save, not with the stored "0F", so the combo box may show the sex in
                // words.
                return QString::number(v.attributesPage()->flagList()->item(0)->checkState())
                    + v.attributesPage()->sexBox()->currentText();
            }},
        {"addresses page: a new address", "Henry /Hartwell/",
            [](CIndividualsView& v) {
                CContactPage* page = AddressPageOf(v);
                ASSERT_NE(page, nullptr);
                ASSERT_TRUE(v.sheet()->SetActivePage(page));
                page->address1Edit->setText(QStringLiteral("5 Church Lane"));
                emit page->address1Edit->textEdited(QStringLiteral("5 Church Lane"));
            },
            "SELECT c.[Address 1] FROM [Contact Links] l JOIN [Contacts] c ON c.[ID] = l.[Contact Ref]"
            " WHERE l.[Ref Type] = 'I' AND l.[Ref] = ?",
            QStringLiteral("5 Church Lane"),
            [](CIndividualsView& v) { return AddressPageOf(v)->address1Edit->text(); }},
        {"notes page: both notes", "Henry /Hartwell/",
            [](CIndividualsView& v) {
                ASSERT_TRUE(v.sheet()->SetActivePage(v.notesPage()));
                // Both notes share one reference and differ by type. The query sorts by type, so G
                // comes before R, and Text puts the semicolon between the two rows.
                TypeNote(v.notesPage()->generalEditor(), QStringLiteral("Served with the regiment."));
                TypeNote(v.notesPage()->researchEditor(), QStringLiteral("Check the diaries."));
            },
            "SELECT [Note Type] || ':' || [Note] FROM [Notes] WHERE [Ref Type] = 'I' AND [Ref] = ? ORDER BY [Note Type]",
            QStringLiteral("G:Served with the regiment.;R:Check the diaries."),
            [](CIndividualsView& v) {
                return v.notesPage()->generalEditor()->toPlainText() + QLatin1Char(';')
                    + v.notesPage()->researchEditor()->toPlainText();
            }},
    };
    for (const IndividualSaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int person = PersonNamed(QString::fromLatin1(c.person));
        ASSERT_GT(person, 0);
        CIndividualsView* view = Open(person);
        ASSERT_NE(view, nullptr);
        // The sex chosen on the attributes page waits in the person's row,
        // written by the view's save after what the page in front holds.
        const QString sexBefore = Text(QStringLiteral("SELECT [Sex] FROM [Individuals] WHERE [ID] = ?"), person);
        ASSERT_TRUE(view->sheet()->SetActivePage(view->attributesPage()));
        // Picks an index other than the current one: from 1 it goes to 2, from anything else to 1.
        // So there is a real change waiting in the person's row in each case.
        ChooseSex(view->attributesPage()->sexBox(), view->attributesPage()->sexBox()->currentIndex() == 1 ? 2 : 1);
        c.type(*view);
        // A failed ASSERT inside a callback leaves only the callback, so the test has to stop here
        // itself.
        if (HasFatalFailure())
            return;
        // Also shows that changing pages and typing did not write the value ahead of the save.
        ASSERT_NE(Text(QString::fromLatin1(c.query), person), c.written) << "not written before the save";
        // Read from the widgets rather than taken from the case, so the comparison allows for a
        // page that shows the text in its own form.
        const QString typed = c.shown(*view);
        int failures = 0;
        // The callback runs repeatedly, once for each write made to fail and then for the save
        // that goes through. Nothing is typed again between the runs, so the last one succeeds
        // only with what the failed ones kept.
        const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
            // Cleared on each run, so a message found below belongs to this attempt and not to an
            // earlier one.
            messages().Clear();
            const bool saved = view->SaveRecord();
            if (!saved) {
                ++failures;
                EXPECT_FALSE(messages().LastText().isEmpty()) << "the failure is shown";
                // What was typed is still there, and the person still in edit.
                EXPECT_EQ(c.shown(*view), typed);
                EXPECT_EQ(view->GetShownID(), person);
                // Out of edit mode, the waiting sex would be gone and the next attempt would have
                // less to write.
                EXPECT_NE(view->individuals()->GetEditMode(), dbEditNone);
            }
            return saved;
        }, QString::fromLatin1(c.name));
        // With no writes at all, the equality below would hold as 0 and 0 and prove nothing.
        EXPECT_GE(writes, 1);
        EXPECT_EQ(failures, writes) << "one refused save per write";
        EXPECT_EQ(Text(QString::fromLatin1(c.query), person), c.written);
        // For most cases another page was in front at the save, so this shows that the person's
        // own row went along with it.
        EXPECT_NE(Text(QStringLiteral("SELECT [Sex] FROM [Individuals] WHERE [ID] = ?"), person), sexBefore);
        EXPECT_EQ(view->GetShownID(), person);
        // Saved again, nothing more is written.
        const QStringList after = SortedDump(*db);
        EXPECT_TRUE(view->SaveRecord());
        EXPECT_EQ(SortedDump(*db), after);
    }
}

// A new person typed on the summary, with notes typed before his name:
// the person, his name and his notes together or nothing.
TEST_F(IndividualSaveInOneChangeTest, ANewPersonAndHisNotesAreWrittenTogether)
{
    CIndividualsView* view = qobject_cast<CIndividualsView*>(
        frame->OpenView(kViewIndividuals, &doc, CMainFrame::kViewCreate | CMainFrame::kViewActivate));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->OnRecordNew());
    // The note is typed while the person has no id, and its page is then left for the summary. It
    // has to be held until the save has made the person it refers to.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->notesPage()));
    view->notesPage()->generalEditor()->setFocus();
    view->notesPage()->generalEditor()->setPlainText(QStringLiteral("Came from Ashby."));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->summaryPage()));
    CSummaryPage* summary = view->summaryPage();
    summary->nameField()->setText(QStringLiteral("Olive /Marsh/"));
    // Taken before the first attempt. The check for one more at the end then shows that none of
    // the failed attempts left a person behind.
    const qlonglong people = db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toLongLong();
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        messages().Clear();
        const bool saved = view->SaveRecord();
        if (!saved) {
            EXPECT_FALSE(messages().LastText().isEmpty()) << "the failure is shown";
            EXPECT_EQ(summary->nameField()->text(), QStringLiteral("Olive /Marsh/"));
            // An id of 0 marks a person not yet stored. A number handed out in a failed attempt
            // must not stay in the view, or the next save would take him for an existing person.
            EXPECT_EQ(view->GetShownID(), 0) << "still being added";
        }
        return saved;
    });
    EXPECT_GE(writes, 3) << "the person, his name, his note";
    const int olive = PersonNamed(QStringLiteral("Olive /Marsh/"));
    ASSERT_GT(olive, 0);
    EXPECT_EQ(view->GetShownID(), olive);
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toLongLong(), people + 1);
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'I' AND [Ref] = ? AND [Note Type] = 'G'"),
                  {olive})
                  .toString(),
        QStringLiteral("Came from Ashby."));
}

} // namespace

namespace {

// Saved once, the person stays shown: a page opened and typed on after it
// is saved by the next save, without moving.
TEST_F(IndividualSaveInOneChangeTest, ASecondSaveWithoutMovingWritesWhatWasTypedSince)
{
    const int william = PersonNamed(QStringLiteral("William /Hartwell/"));
    CIndividualsView* view = Open(william);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->sheet()->SetActivePage(view->notesPage()));
    TypeNote(view->notesPage()->generalEditor(), QStringLiteral("First."));
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'I' AND [Ref] = ?"), {william})
                  .toString(),
        QStringLiteral("First."));
    // The view is neither moved nor opened again here, so the first save must leave this person
    // ready for further changes on another page.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->familyPage()));
    view->familyPage()->childrenField()->setText(QStringLiteral("7"));
    emit view->familyPage()->childrenField()->textEdited(QStringLiteral("7"));
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Number of Children] FROM [Families] WHERE [Father] = ?"), {william})
                  .toInt(),
        7);
}

} // namespace
