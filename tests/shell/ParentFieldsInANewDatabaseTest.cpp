// A new user names a person's parents in a new family database, in the
// running program: the father typed into the summary's field, and the
// picker that then asks for the mother answered as a person would.
#include "support/SampleProgramFixture.h"

#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/PickDialog.h"
#include "ui/WidgetInput.h"
#include "ui/controls/MyEdit.h"
#include "ui/list/MyListCtrl.h"
#include "views/individuals/IndividualsView.h"
#include "views/individuals/SummaryPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Each test works on a new database through the windows, then checks both the rows stored and the
// text on show. NewPerson fills one record after another, and the last one stays shown, so that
// person is the child whose father TypeFather enters. AnswerPicker has to be called before
// TypeFather, because the picker is modal and its answer comes from a timer that fires while it is
// open. Each picker met leaves its title in pickerTitles, which tells a test how many were
// answered and for whom.
class ParentFieldsInANewDatabaseTest : public SampleProgramTest
{
protected:
    void SetUp() override
    {
        SampleProgramTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the lines below would go on with a program that was not set up.
        if (HasFatalFailure())
            return;
        created = app->NewDatabase(dir.filePath(QStringLiteral("Parents.tdb")));
        ASSERT_NE(created, nullptr);
        newDb = created->GetDatabase();
        frame->activateWindow();
        Settle();
        // Flags of 0 look for a window without making one, so this relies on the individuals
        // window having opened with the new database.
        people = qobject_cast<CIndividualsView*>(frame->OpenView(kViewIndividuals, created, 0));
        ASSERT_NE(people, nullptr);
        summary = people->summaryPage();
    }
    // A person typed into the name field of a new record, kept by Tab.
    int NewPerson(const QString& name)
    {
        // An empty database already shows a record ready to be filled. For the first person the
        // count is 0 and typing starts at once; for the second it is 1 and the New command has to
        // run first.
        if (newDb->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt() > 0) {
            // EXPECT and not ASSERT here, since a fatal assertion needs a function that returns
            // void.
            EXPECT_TRUE(frame->RunCommand(kCmdNewRecord));
            Settle();
            EXPECT_TRUE(people->IsAddingRecord()) << name.toStdString();
            // Checked before TypeInto sets the focus itself, which would hide a New command that
            // left the cursor elsewhere.
            EXPECT_EQ(QApplication::focusWidget(), summary->nameField()) << name.toStdString() << " focus "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        }
        TypeInto(summary->nameField(), name);
        Input::keyClick(summary->nameField(), Qt::Key_Tab);
        Settle();
        // Callers test this ID: above 0 means a record was stored, and above the previous person's
        // means a further record was filled and not the former one.
        return people->GetShownID();
    }
    static void TypeInto(QWidget* field, const QString& text)
    {
        field->setFocus();
        Settle();
        // With the old text selected the first key replaces it. In a field of another class the
        // keys go in wherever its cursor stands.
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->selectAll();
        Input::keyClicks(field, text);
        Settle();
    }
    // The picker is answered by `answer` when it opens.
    void AnswerPicker(std::function<void(CPickDialog&)> answer)
    {
        // The timer keeps its own copy of the answer, but the tests' lambdas refer to local
        // variables, so the answer has to run before the test body ends. With frame as context, a
        // shot still waiting is dropped if the frame is destroyed.
        QTimer::singleShot(20, frame, [this, answer] {
            auto* picker = qobject_cast<CPickDialog*>(QApplication::activeModalWidget());
            if (!picker) {
                // A single shot fires once, so it is armed again every 20 ms until a picker is on
                // top. A modal window of another class is left alone and only prolongs the wait.
                AnswerPicker(answer);
                return;
            }
            // Noted before the answer runs, as the answer may close the picker.
            pickerTitles.append(picker->windowTitle());
            answer(*picker);
        });
    }
    // Waits, as a person does, for the list to follow what was typed.
    static void WaitForList(CPickDialog& picker)
    {
        QElapsedTimer waited;
        waited.start();
        // The list is queried again only when a timer runs out after typing. The limit of 5000 ms
        // keeps a timer that never stops from hanging the test.
        while (picker.IsRequeryTimerActive() && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        Settle();
    }
    // The father typed into his field and left with Tab.
    void TypeFather(const QString& name)
    {
        TypeInto(summary->fatherField(), name);
        Input::keyClick(summary->fatherField(), Qt::Key_Tab);
        Settle();
        // A closed picker gives the main window back its activation, as a
        // window manager does.
        frame->activateWindow();
        Settle();
    }
    // Gives {father, mother} only when the child is linked to exactly one family. No link or
    // several give an empty list, so a match with the expected pair also proves that no second
    // link was made.
    QVariantList ParentsOf(int child) const
    {
        const QList<QVariantList> rows = newDb->Query(QStringLiteral("SELECT f.[Father], f.[Mother] FROM [Child to Family Links] l"
                                                                     " JOIN [Families] f ON f.[ID] = l.[Family Ref] WHERE l.[Child Ref] = ?"),
            {child});
        return rows.size() == 1 ? rows.first() : QVariantList{};
    }
    // The name has to be given as stored, with the surname between slashes: "Mary Cole" in the
    // picker is found as "Mary /Cole/".
    int PersonCalled(const char* name) const
    {
        return newDb->QueryValue(QStringLiteral("SELECT [Ind ID] FROM [Individual Names] WHERE [Name] = ?"),
                        {QString::fromUtf8(name)})
            .toInt();
    }

    // These four pointers are borrowed from the program and hold only while the new database and
    // its window stay open.
    CTamrixDoc* created = nullptr;
    DbDatabase* newDb = nullptr;
    CIndividualsView* people = nullptr;
    CSummaryPage* summary = nullptr;
    QStringList pickerTitles;
};

} // namespace

TEST_F(ParentFieldsInANewDatabaseTest, TheMotherAskedForAfterAFatherIsTypedInThePickersNameBoxAndAdded)
{
    const int john = NewPerson(QStringLiteral("John Hartwell"));
    const int thomas = NewPerson(QStringLiteral("Thomas Hartwell"));
    ASSERT_GT(john, 0);
    ASSERT_GT(thomas, john);
    // Both flags start at the value that fails the checks below, so a picker that was never
    // answered cannot pass for a good one.
    bool addOfferedEmpty = true;
    bool addOfferedTyped = false;
    AnswerPicker([&](CPickDialog& picker) {
        auto* name = picker.findChild<QLineEdit*>(QStringLiteral("nameEdit"));
        auto* add = picker.findChild<QPushButton*>(QStringLiteral("addButton"));
        ASSERT_NE(name, nullptr);
        ASSERT_NE(add, nullptr);
        addOfferedEmpty = add->isVisible() && add->isEnabled();
        // The keys go where the picker put the cursor.
        Settle();
        QWidget* focused = QApplication::focusWidget();
        EXPECT_EQ(focused, name) << (focused ? focused->metaObject()->className() : "no focus");
        Input::keyClicks(focused ? focused : name, QStringLiteral("Mary Cole"));
        WaitForList(picker);
        addOfferedTyped = add->isVisible() && add->isEnabled();
        // The picker is closed either way, because one left open would hold up the test; the flag
        // then reports the failure.
        if (addOfferedTyped)
            Input::mouseClick(add, Qt::LeftButton, Qt::NoModifier, add->rect().center());
        else
            picker.reject();
    });
    TypeFather(QStringLiteral("John Hartwell"));
    ASSERT_EQ(pickerTitles.size(), 1);
    EXPECT_TRUE(pickerTitles.first().contains(QStringLiteral("Thomas Hartwell"))) << pickerTitles.first().toStdString();
    // Nothing typed yet: nobody to add.
    EXPECT_FALSE(addOfferedEmpty);
    EXPECT_TRUE(addOfferedTyped);
    const int mary = PersonCalled("Mary /Cole/");
    ASSERT_GT(mary, 0);
    // Nobody entered her sex: it follows from her being added as the mother.
    EXPECT_EQ(newDb->QueryValue(QStringLiteral("SELECT [Sex] FROM [Individuals] WHERE [ID] = ?"), {mary}).toString(),
        QStringLiteral("F"));
    EXPECT_EQ(ParentsOf(thomas), (QVariantList{john, mary}));
    EXPECT_EQ(summary->fatherField()->text(), QStringLiteral("John Hartwell"));
    EXPECT_EQ(summary->motherField()->text(), QStringLiteral("Mary Cole"));
    // His birth names both parents.
    EXPECT_EQ(newDb->QueryValue(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ?"
                                               " AND [Primary] = ? AND [Spouse] = ?"),
                  {thomas, john, mary})
                  .toInt(),
        1);
    // John, Thomas and Mary make 3, so the father's typed name was matched to the John already
    // stored and did not add a second one.
    EXPECT_EQ(newDb->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), 3);
}

TEST_F(ParentFieldsInANewDatabaseTest, TheMotherIsPickedFromThePickersListOrSkipped)
{
    const int mary = NewPerson(QStringLiteral("Mary Cole"));
    const int john = NewPerson(QStringLiteral("John Hartwell"));
    const int thomas = NewPerson(QStringLiteral("Thomas Hartwell"));
    ASSERT_GT(thomas, 0);
    // Mary, found by her name typed in the picker, chosen with Select.
    AnswerPicker([&](CPickDialog& picker) {
        TypeInto(picker.findChild<QLineEdit*>(QStringLiteral("nameEdit")), QStringLiteral("Mary"));
        WaitForList(picker);
        auto* select = picker.findChild<QPushButton*>(QStringLiteral("selectButton"));
        ASSERT_NE(select, nullptr);
        if (select->isEnabled())
            Input::mouseClick(select, Qt::LeftButton, Qt::NoModifier, select->rect().center());
        else
            picker.reject();
    });
    TypeFather(QStringLiteral("John Hartwell"));
    EXPECT_EQ(pickerTitles.size(), 1);
    EXPECT_EQ(ParentsOf(thomas), (QVariantList{john, mary}));
    EXPECT_EQ(summary->motherField()->text(), QStringLiteral("Mary Cole"));

    // Another child of John's, whose mother is not known: Cancel skips her.
    // The question whether Mary is this child's mother too is answered No.
    const int william = NewPerson(QStringLiteral("William Hartwell"));
    ASSERT_GT(william, thomas) << messages.join(u'|').toStdString() << pickerTitles.join(u'|').toStdString()
                               << summary->nameField()->text().toStdString();
    // Set before the father is typed, since the question comes up while TypeFather runs. A No
    // leaves the mother open, and so the picker still appears.
    answers = {IDNO};
    AnswerPicker([&](CPickDialog& picker) {
        auto* cancel = picker.findChild<QPushButton*>(QStringLiteral("cancelButton"));
        ASSERT_NE(cancel, nullptr);
        Input::mouseClick(cancel, Qt::LeftButton, Qt::NoModifier, cancel->rect().center());
    });
    TypeFather(QStringLiteral("John Hartwell"));
    // The titles add up over the whole test: one picker for Thomas and one for William.
    EXPECT_EQ(pickerTitles.size(), 2);
    const QVariantList parents = ParentsOf(william);
    ASSERT_EQ(parents.size(), 2);
    EXPECT_EQ(parents[0].toInt(), john);
    // An unknown parent is held as a number below -1, not as 0 or an empty value, so the range is
    // checked and not one fixed number.
    EXPECT_LT(parents[1].toInt(), -1) << "an unknown mother";
    EXPECT_EQ(summary->fatherField()->text(), QStringLiteral("John Hartwell"));
    EXPECT_TRUE(summary->motherField()->text().isEmpty());
    // Thomas keeps his parents; nobody was added.
    EXPECT_EQ(ParentsOf(thomas), (QVariantList{john, mary}));
    // Mary, John, Thomas and William make 4: the unknown mother has a number in the family but no
    // record among the individuals.
    EXPECT_EQ(newDb->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), 4);
}
