// The pickers the running program gives the controls: the choose action of
// an empty linked field, a place typed after a deletion, F5 on a place
// field, a linked combo box's edit part, a record view's browse-list button
// and the contact page's group choice. Each runs the real picker over a
// real database; the test chooses a row through the picker's members, as
// the user's click would, and checks the field and the link its owner
// stores.
#include "model/FamilyDbFixture.h"

#include "foundation/StringLoader.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/RecordTypes.h"
#include "platform/AppServices.h"
#include "prefs/OptionsDoc.h"
#include "ui/list/MyListCtrl.h"
#include "views/sources/FieldCodesDialog.h"
#include "ui/AddIndividual.h"
#include "views/research/ContactPickDialog.h"
#include "ui/controls/ControlNotify.h"
#include "views/individuals/IndividualPickDialog.h"
#include "ui/controls/LinkFlags.h"
#include "views/media/MediaPickDialog.h"
#include "ui/controls/MyComboBox.h"
#include "ui/MyDaoRecordView.h"
#include "ui/controls/MyEdit.h"
#include "ui/MyPage.h"
#include "ui/MySheet.h"
#include "views/places/PlacePickDialog.h"
#include "views/RecordPickers.h"
#include "ui/controls/ViewButton.h"
#include "ui/WidgetInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using namespace LinkFlags;

// A page of a record editor reduced to one linked field: when the field
// reports a new value the owner stores the link in the row it edits.
class FieldOwner : public QDialog
{
public:
    // The document must outlive the dialog, which keeps a bare pointer to its database. The column
    // name is pasted into the SQL because an identifier can't be bound as a parameter; the link
    // itself is bound.
    FieldOwner(CTamrixDoc* document, unsigned linkFlags, QString column)
        : m_db(document->GetDatabase())
        , m_column(std::move(column))
    {
        auto* layout = new QVBoxLayout(this);
        field = new CMyEdit(this);
        field->SetDocument(document);
        field->SetLinkType(linkFlags);
        layout->addWidget(field);
        // The connection is direct, as both ends live in one thread, so the row is already updated
        // when the call that changed the field returns. Tests can therefore read the table
        // straight after it.
        QObject::connect(field, &CMyEdit::notify, this, [this](int code) {
            notices << code;
            if (code == kNotifyValueChanged)
                m_db->Execute(QStringLiteral("UPDATE [Events] SET [%1] = ? WHERE [ID] = 1").arg(m_column),
                              {field->GetLinkedRecord()});
        });
    }

    CMyEdit* field = nullptr;
    // Every code in the order it came, repeats included, so that a test can count how often a
    // change was reported.
    QList<int> notices;

private:
    DbDatabase* m_db;
    QString m_column;
};

// The fixture swaps the program's pickers for a set whose runner is Choose. A test sets
// typeFilter, choice and before ahead of the action, then reads seen, captions and filters to
// learn which picker ran and how it was set up.
class RecordPickersTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        william = AddPerson(QStringLiteral("William /Hartwell/"), "M");
        ann = AddPerson(QStringLiteral("Ann /Smith/"), "F");
        john = AddPerson(QStringLiteral("John /Hartwell/"), "M");
        // England > Kent > Hythe, names 1 to 3 of places 1 to 3.
        const struct
        {
            // The parent is the ID of another name row, and following it upwards builds the full
            // name: row 3 has parent 2, which has parent 1, giving "Hythe, Kent, England".
            int id, level, parent;
            const char* name;
        } names[] = {{1, 1, 0, "England"}, {2, 2, 1, "Kent"}, {3, 3, 2, "Hythe"}};
        for (const auto& n : names) {
            db->Execute(QStringLiteral("INSERT INTO [Places] ([ID], [Type]) VALUES (?, 0)"), {n.id});
            db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Flags], [Name])"
                                       " VALUES (?, ?, ?, ?, 1, ?)"),
                        {n.id, n.id, n.level, n.parent, QString::fromLatin1(n.name)});
        }
        db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Name], [Media Type]) VALUES (4, 'Wedding', 1),"
                                   " (5, 'Census 1881', 1)"));
        // The single row that FieldOwner updates and Stored reads; its link columns start out
        // empty.
        db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag]) VALUES (1, 'BIRT')"));
        auto pickers = std::make_unique<CRecordPickers>();
        // Taken before the ownership moves on in the install call below. The pointer is good until
        // TearDown puts the earlier set back.
        installed = pickers.get();
        installed->SetRunner([this](CPickDialog& picker) { return Choose(picker); });
        previous = InstallRecordPickers(std::move(pickers));
    }

    void TearDown() override
    {
        // The runner captures this fixture, so the set that holds it has to be out of use before
        // the fixture is destroyed.
        InstallRecordPickers(std::move(previous));
        FamilyDbTest::TearDown();
    }

    int AddPerson(const QString& name, const char* sex) { return AddIndividual(db, name, sex); }

    // What the user does in the picker: optionally types a filter, clicks
    // the row whose text holds the wanted words, and presses Select; an
    // empty choice presses Cancel.
    int Choose(CPickDialog& picker)
    {
        // Class, caption and filter are noted before Create, so they show what the request put
        // into the picker and not what the window made of it. The meta object gives the real class
        // although the reference is to the base.
        seen.append(QString::fromLatin1(picker.metaObject()->className()));
        captions.append(picker.m_Caption);
        filters.append(picker.m_NameFilter);
        EXPECT_TRUE(picker.Create());
        if (!typeFilter.isEmpty()) {
            picker.NameFilterEdit()->setText(typeFilter);
            // Runs the delayed requery at once; otherwise the rows searched below would still be
            // those from before the filter.
            picker.FireRequeryTimer();
        }
        // The hook comes after the typed filter and before the choice: it sees the filtered rows
        // and can narrow them further.
        if (before)
            before(picker);
        if (choice.isEmpty()) {
            picker.CancelButton()->click();
            return picker.result();
        }
        CMyListCtrl& list = picker.List();
        int row = -1;
        // A row whose text is the choice wins over one that holds it.
        for (int at = 0; at < list.GetItemCount() && row < 0; ++at) {
            // Both passes start at column 1, so a choice can't match the text of column 0. The
            // exact pass matters for "Kent, England", which the longer "Hythe, Kent, England"
            // holds as well.
            for (int column = 1; column < list.GetColumnCount() && row < 0; ++column) {
                if (list.GetItemText(at, column) == choice)
                    row = at;
            }
        }
        // This pass does nothing if the first one found a row, because its condition needs row to
        // be still below 0.
        for (int at = 0; at < list.GetItemCount() && row < 0; ++at) {
            for (int column = 1; column < list.GetColumnCount() && row < 0; ++column) {
                if (list.GetItemText(at, column).contains(choice))
                    row = at;
            }
        }
        EXPECT_GE(row, 0) << qPrintable(choice) << " is not listed";
        // The failure is already recorded. Cancelling lets the calling code finish as it would for
        // a user who gave up, instead of selecting whatever row happens to be current.
        if (row < 0) {
            picker.CancelButton()->click();
            return picker.result();
        }
        // Select takes the current row, so the row has to be made current before the click.
        list.SetCurrentCell(row, 1, true, true);
        picker.SelectButton()->click();
        return picker.result();
    }

    // Gives the name as the recordset formats it, so the tests need not spell out the display
    // form. An unknown ID gives an empty string.
    QString PersonShown(int id)
    {
        CIndividualsSet people(db);
        people.Open();
        return people.FindByID(id) ? people.GetDisplayName() : QString();
    }

    // A link that was never stored is NULL, which toInt() turns into 0; the tests compare with 0
    // for that reason.
    QVariant Stored(const QString& column)
    {
        return value(QStringLiteral("SELECT [%1] FROM [Events] WHERE [ID] = 1").arg(column));
    }

    int william = 0, ann = 0, john = 0;
    CRecordPickers* installed = nullptr;
    // Holds the set that was installed before the test, so that TearDown can hand it back.
    std::unique_ptr<CRecordPickers> previous;
    // Left empty, nothing is typed and the picker keeps the filter it came with.
    QString typeFilter;
    QString choice;
    // May be empty. Once set it runs for each later picker of the test until it is replaced.
    std::function<void(CPickDialog&)> before;
    QStringList seen; // the class of each picker run
    QStringList captions;
    QStringList filters;
};

TEST_F(RecordPickersTest, OpeningAnEmptyLinkedFieldChoosesInThePickerOfItsRecords)
{
    // A null shown means that the expected text is the person's display name, worked out at run
    // time. The place is expected as 2, the name row of Kent.
    const struct
    {
        unsigned flags;
        const char* column;
        const char* choose;
        int expected;
        const char* shown;
        const char* pickerClass;
    } cases[] = {
        {kLinkIndividuals | kOpenNonPositive, "Primary", "Ann", ann, nullptr, "CIndividualPickDialog"},
        {kLinkPlaceNames | kOpenNonPositive, "Place", "Kent, England", 2, "Kent, England", "CPlacePickDialog"},
        {kLinkMedia | kOpenNonPositive, "Other", "Census", 5, "Census 1881", "CMediaPickDialog"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pickerClass);
        seen.clear();
        // Clears all three columns so that the value read at the end of a round was stored in that
        // round.
        db->Execute(QStringLiteral("UPDATE [Events] SET [Primary] = NULL, [Place] = NULL, [Other] = NULL"));
        FieldOwner owner(doc.get(), c.flags, QString::fromLatin1(c.column));
        Input::qWaitForWindowExposed(&owner);
        choice = QString::fromLatin1(c.choose);
        // A double click on the empty field is its choose action.
        Input::mouseDClick(owner.field, Qt::LeftButton, Qt::NoModifier, owner.field->rect().center());
        // The test stops here if no picker ran, because seen.first() below needs an entry.
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(owner.field->GetLinkedRecord(), c.expected);
        EXPECT_EQ(owner.field->text(), c.shown ? QString::fromLatin1(c.shown) : PersonShown(c.expected));
        EXPECT_EQ(seen.first(), QString::fromLatin1(c.pickerClass));
        EXPECT_TRUE(owner.notices.contains(kNotifyValueChanged));
        EXPECT_EQ(Stored(QString::fromLatin1(c.column)).toInt(), c.expected) << "the owner stored the link";
    }
}

TEST_F(RecordPickersTest, AnIndividualFieldPickerTakesTheFieldsCaptionAndMayAddOnlyWhereTheFieldMayCreate)
{
    // Either flag alone takes away the right to add: kMustExist and kNoCreate are tried one at a
    // time against a field with neither.
    const struct
    {
        unsigned flags;
        bool mayAdd;
    } cases[] = {{kLinkIndividuals, true}, {kLinkIndividuals | kMustExist, false}, {kLinkIndividuals | kNoCreate, false}};
    for (const auto& c : cases) {
        // MakePicker is called directly, so the picker is neither run nor shown; the checks read
        // what the request was turned into.
        RecordPickRequest request;
        request.doc = doc.get();
        request.typeCode = LinkTypeCode(c.flags);
        request.linkFlags = c.flags;
        // The blanks around the text are there to be trimmed: "  Hart " has to arrive as the
        // filter "Hart".
        request.text = QStringLiteral("  Hart ");
        std::unique_ptr<CPickDialog> picker = CRecordPickers::MakePicker(request);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->m_AllowNew, c.mayAdd);
        EXPECT_EQ(picker->m_NameFilter, QStringLiteral("Hart"));
        EXPECT_EQ(picker->m_Caption, ResString(1851));
        EXPECT_FALSE(picker->m_UseListAllowed);
    }
    // Types without a picker of this layer get none.
    RecordPickRequest sources;
    // The type alone decides the answer, so the request needs no document. HasPicker must agree
    // with MakePicker.
    sources.typeCode = kCodeSources;
    EXPECT_EQ(CRecordPickers::MakePicker(sources), nullptr);
    EXPECT_FALSE(CRecordPickers::HasPicker(kCodeSources));
}

TEST_F(RecordPickersTest, ACancelledPickerLeavesTheFieldAndItsLinkAsTheyWere)
{
    FieldOwner owner(doc.get(), kLinkIndividuals | kOpenNonPositive, QStringLiteral("Primary"));
    Input::qWaitForWindowExposed(&owner);
    // An empty choice makes Choose press Cancel.
    choice.clear();
    Input::mouseDClick(owner.field, Qt::LeftButton, Qt::NoModifier, owner.field->rect().center());
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(owner.field->GetLinkedRecord(), 0);
    EXPECT_TRUE(owner.field->text().isEmpty());
    // The missing notice is what keeps the row untouched, since FieldOwner writes when a changed
    // value is reported.
    EXPECT_FALSE(owner.notices.contains(kNotifyValueChanged));
    EXPECT_EQ(Stored(QStringLiteral("Primary")).toInt(), 0) << "nothing stored";
}

TEST_F(RecordPickersTest, APlaceTypedAfterADeletionIsChosenInThePlacePickerWithTheTypedText)
{
    FieldOwner owner(doc.get(), kLinkPlaceNames, QStringLiteral("Place"));
    Input::qWaitForWindowExposed(&owner);
    owner.field->setFocus();
    // Starts a new round of editing: whether something was deleted is judged from here up to
    // Commit. The later steps call it again so that a Backspace from an earlier round doesn't
    // count.
    owner.field->BeginFocusPeriod();
    // The last letter is typed just to be deleted. After the Backspace the text is "Hythe, Kent",
    // which is the filter the picker must get.
    Input::keyClicks(owner.field, QStringLiteral("Hythe, Kentx"));
    Input::keyClick(owner.field, Qt::Key_Backspace);
    choice = QStringLiteral("Hythe");
    // Commit runs the picker before it returns, so choice has to be set by now. kChanged tells
    // that a new link was taken.
    EXPECT_EQ(owner.field->Commit(false), CMyEdit::kChanged);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first(), QStringLiteral("CPlacePickDialog"));
    EXPECT_EQ(filters.first(), QStringLiteral("Hythe, Kent"));
    EXPECT_EQ(captions.first(), ResString(1861) + QLatin1Char(':'));
    EXPECT_EQ(owner.field->GetLinkedRecord(), 3) << "the name row chosen";
    // The field shows the full name of the chosen row, not the shorter text that was typed.
    EXPECT_EQ(owner.field->text(), QStringLiteral("Hythe, Kent, England"));
    EXPECT_EQ(Stored(QStringLiteral("Place")).toInt(), 3);

    // Typed without a deletion the text is looked up, no picker runs.
    seen.clear();
    owner.field->BeginFocusPeriod();
    // Emptying the field from code isn't a deletion by the user, so the typed name that follows is
    // still looked up without a picker.
    owner.field->clear();
    Input::keyClicks(owner.field, QStringLiteral("Kent, England"));
    owner.field->Commit(false);
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(owner.field->GetLinkedRecord(), 2);

    // A cancelled picker puts the linked place back in the field.
    owner.field->BeginFocusPeriod();
    Input::keyClick(owner.field, Qt::Key_Backspace);
    choice.clear();
    // The two commits above reported changes. They are dropped here so that the last check speaks
    // of the cancelled picker alone.
    owner.notices.clear();
    EXPECT_EQ(owner.field->Commit(false), CMyEdit::kUnchanged);
    EXPECT_EQ(seen.size(), 1);
    EXPECT_EQ(owner.field->GetLinkedRecord(), 2);
    EXPECT_EQ(owner.field->text(), QStringLiteral("Kent, England"));
    EXPECT_FALSE(owner.notices.contains(kNotifyValueChanged));
}

TEST_F(RecordPickersTest, F5OnAPlaceFieldRunsThePlaceDetailsOnTheLinkedPlace)
{
    struct Asked
    {
        // Starts at -1, which is no name's ID, so a test can tell that the editor was asked.
        int nameId = -1;
        QString detail;
    } asked;
    // Captured by reference: changing it between two key presses changes the answer of the same
    // installed editor.
    bool confirm = true;
    // Stands in for the details dialog. It is given the linked name and the present detail, and
    // answers through detail and chosen; returning false means the user declined, and the field
    // must then ignore both.
    installed->SetPlacePartsEditor(
        [&](CTamrixDoc* document, int nameId, QString& detail, int& chosen, QWidget*) {
            EXPECT_EQ(document, doc.get());
            asked = {nameId, detail};
            if (!confirm)
                return false;
            detail = QStringLiteral("near");
            chosen = 3;
            return true;
        });
    FieldOwner owner(doc.get(), kLinkPlaceNames, QStringLiteral("Place"));
    Input::qWaitForWindowExposed(&owner);
    // Linking from code reports no change, as the check after the declined F5 shows, so the count
    // of notices below starts at zero.
    owner.field->SetLinkedRecord(2);
    owner.field->setFocus();
    owner.field->BeginFocusPeriod();

    // Declined: nothing changes.
    confirm = false;
    Input::keyClick(owner.field, Qt::Key_F5);
    // Shows that the editor really ran; without this the unchanged link would prove nothing.
    EXPECT_EQ(asked.nameId, 2);
    EXPECT_EQ(owner.field->GetLinkedRecord(), 2);
    EXPECT_FALSE(owner.notices.contains(kNotifyValueChanged));

    confirm = true;
    Input::keyClick(owner.field, Qt::Key_F5);
    EXPECT_EQ(owner.field->GetLinkedRecord(), 3);
    EXPECT_EQ(owner.field->GetDetailText(), QStringLiteral("near"));
    // The detail goes in front of the full name of the new place, parted by a blank: "near" and
    // "Hythe, Kent, England".
    EXPECT_EQ(owner.field->text(), QStringLiteral("near Hythe, Kent, England"));
    // Link and detail both changed, yet the owner must hear of it once.
    EXPECT_EQ(owner.notices.count(kNotifyValueChanged), 1);
    EXPECT_EQ(Stored(QStringLiteral("Place")).toInt(), 3);
    // Leaving the field afterwards reports nothing twice.
    EXPECT_EQ(owner.field->Commit(false), CMyEdit::kUnchanged);
    EXPECT_EQ(owner.notices.count(kNotifyValueChanged), 1);

    // F5 on another kind of field is the owner's.
    FieldOwner person(doc.get(), kLinkIndividuals, QStringLiteral("Primary"));
    // Gives the person field an F5 action of its own. The whole list is compared below, so the
    // notes notice must be the single thing reported.
    person.field->SetF5Text(QStringLiteral("Notes"));
    Input::keyClick(person.field, Qt::Key_F5);
    EXPECT_EQ(person.notices, QList<int>({kNotifyNotes}));
}

TEST_F(RecordPickersTest, AnIndividualChosenInTheRealModalPickerLandsInTheField)
{
    // No runner: the picker runs modally; the user's click arrives while
    // it is shown.
    installed->SetRunner({});
    FieldOwner owner(doc.get(), kLinkIndividuals | kOpenNonPositive, QStringLiteral("Primary"));
    Input::qWaitForWindowExposed(&owner);
    bool ran = false;
    // The timer has to be set before the field is opened, because that call blocks in the picker's
    // own event loop. The loop then fires the timer, and the code inside acts on the window being
    // shown.
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<CIndividualPickDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        // Set inside the timer and checked after the call, so that a picker which never opened
        // doesn't go unnoticed.
        ran = true;
        picker->NameFilterEdit()->setText(QStringLiteral("John"));
        picker->FireRequeryTimer();
        // The filter leaves one row, and Select takes it without a click on the row first.
        ASSERT_EQ(picker->List().GetItemCount(), 1);
        picker->SelectButton()->click();
    });
    owner.field->OpenLinkedRecord();
    EXPECT_TRUE(ran);
    // Opening the field has returned by now, so the picker is closed and its result already
    // stored.
    EXPECT_EQ(owner.field->GetLinkedRecord(), john);
    EXPECT_EQ(owner.field->text(), PersonShown(john));
    EXPECT_EQ(Stored(QStringLiteral("Primary")).toInt(), john);
}

TEST_F(RecordPickersTest, ALinkedComboBoxChoosesThroughItsEditPart)
{
    QDialog page;
    // The page owns the combo box and deletes it when the test ends.
    auto* combo = new CMyComboBox(&page);
    combo->SetEditable(true);
    combo->SetLinkType(kLinkIndividuals | kOpenNonPositive);
    ASSERT_NE(combo->EditPart(), nullptr);
    // The edit part does the linking, so it is the one that needs the document. No FieldOwner is
    // involved here: the test checks the link and the shown text, not the table.
    combo->EditPart()->SetDocument(doc.get());
    Input::qWaitForWindowExposed(&page);
    choice = QStringLiteral("William");
    combo->EditPart()->OpenLinkedRecord();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first(), QStringLiteral("CIndividualPickDialog"));
    EXPECT_EQ(combo->EditPart()->GetLinkedRecord(), william);
    EXPECT_EQ(combo->currentText(), PersonShown(william));
}

TEST_F(RecordPickersTest, TheContactPagesGroupChoiceListsOnlyGroups)
{
    // Contacts 1 and 3 are groups, 2 is not. Both 1 and 2 hold the word "Kent", so the choice
    // below would be ambiguous if the list didn't leave out contact 2.
    db->Execute(QStringLiteral("INSERT INTO [Contacts] ([ID], [Group], [Name]) VALUES (1, 1, 'Kent Archives'),"
                               " (2, 0, 'Kent Courier'), (3, 1, 'Hythe Society')"));
    choice = QStringLiteral("Kent");
    // Stays set for both picks below, so the list is checked for the cancelled run too.
    before = [](CPickDialog& picker) {
        // Only the groups are offered.
        QList<int> listed;
        for (int row = 0; row < picker.List().GetItemCount(); ++row)
            listed << picker.List().GetRowData(row);
        // The order of the rows isn't under test, so the IDs are sorted before they are compared.
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, QList<int>({1, 3}));
    };
    // The contact page asks as for any record: by the contact type, with
    // its caption and no way to create one.
    RecordPickRequest request;
    request.doc = doc.get();
    request.typeCode = kTypeContact;
    request.caption = ResString(1809);
    request.linkFlags = kNoCreate;
    ASSERT_TRUE(installed->PicksType(kTypeContact));
    int chosen = 0;
    // The return value tells the outcome and chosen carries the record: 1 with the ID after a
    // selection, -1 with 0 after Cancel.
    EXPECT_EQ(installed->PickRecord(request, chosen), 1);
    EXPECT_EQ(chosen, 1);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first(), QStringLiteral("CContactPickDialog"));
    EXPECT_EQ(captions.first(), ResString(1809));
    EXPECT_EQ(filters.first(), QString());
    choice.clear();
    EXPECT_EQ(installed->PickRecord(request, chosen), -1) << "cancelled";
    // The first pick left 1 here, so the 0 shows that a cancelled pick resets the value and
    // doesn't leave the old one standing.
    EXPECT_EQ(chosen, 0);
}

// A record view over the individuals, as the individuals window is.
class PeopleView : public CMyDaoRecordView
{
public:
    explicit PeopleView(CTamrixDoc& document)
        : CMyDaoRecordView(&document, kCodeIndividuals)
        , m_set(std::make_unique<CIndividualsSet>(document.GetDatabase()))
    {
        // The set must be open before the view is used, because OnGetRecordset hands out null for
        // a set that isn't.
        m_set->Open();
        sheet()->AddPage(new CMyPage(0, QStringLiteral("General")));
    }
    // Cancelling belongs in this destructor: once the base class destructor runs, m_set is gone
    // and the overrides below are no longer reached.
    ~PeopleView() override { CancelRecord(); }
    // The view keeps ownership; callers get a plain pointer, or null while there is no open set.
    CIDNameSet* OnGetRecordset() override { return m_set && m_set->IsOpen() ? m_set.get() : nullptr; }
    // The pages go first, and if one can't be saved the record is not written.
    bool SaveRecord() override { return SavePages() && WriteRecord(); }

private:
    std::unique_ptr<CIndividualsSet> m_set;
};

TEST_F(RecordPickersTest, TheBrowseListButtonAdoptsThePeopleListedAndKeepsTheFilterForTheNextRun)
{
    PeopleView view(*doc);
    view.resize(600, 400);
    // Done before the button is connected and clicked, so the view is set up by the time it has to
    // adopt a list.
    view.OnInitialUpdate();
    installed->ConnectBrowseList(&view);
    // Matches William and John. Ann is a Smith, so she is already left out before the sex box is
    // checked.
    typeFilter = QStringLiteral("Hartwell");
    before = [](CPickDialog& picker) {
        auto* people = qobject_cast<CIndividualPickDialog*>(&picker);
        ASSERT_NE(people, nullptr);
        EXPECT_TRUE(picker.m_BrowseListMode);
        people->SexCheck(QLatin1Char('M'))->setChecked(true);
        // Applies the sex filter now, while the hook runs, so that the row for John is searched in
        // the final list.
        picker.ApplyButton()->click();
    };
    choice = QStringLiteral("John");
    view.browseButton()->click();
    ASSERT_EQ(seen.size(), 1);
    // The view takes over every person listed, not just the one selected. William was added before
    // John and has the lower ID, hence the order expected after sorting.
    QList<int> adopted = view.browseIds();
    std::sort(adopted.begin(), adopted.end());
    EXPECT_EQ(adopted, QList<int>({william, john}));
    EXPECT_TRUE(view.isBrowseActive());
    // The selected row decides which person of the adopted list is shown.
    EXPECT_EQ(view.GetShownID(), john);

    // The next run starts from the filters the list was made with.
    typeFilter.clear();
    before = [](CPickDialog& picker) {
        auto* people = qobject_cast<CIndividualPickDialog*>(&picker);
        ASSERT_NE(people, nullptr);
        EXPECT_EQ(picker.NameFilterEdit()->text(), QStringLiteral("Hartwell"));
        EXPECT_TRUE(people->SexCheck(QLatin1Char('M'))->isChecked());
    };
    choice.clear();
    view.browseButton()->click();
    EXPECT_EQ(seen.size(), 2);
    EXPECT_EQ(view.GetShownID(), john) << "Cancel shows the same record";

    // Widgets that are not record views are left alone.
    QWidget other;
    // The call has to return quietly for a plain QWidget, which has no browse button; there is no
    // result to check.
    installed->ConnectBrowseList(&other);
}

} // namespace

// The field codes dialog's pick button on an event code opens the event
// picker over every event of the database; the event chosen is the code's.
TEST_F(RecordPickersTest, TheFieldCodesDialogPicksTheEventOfAnEventCode)
{
    // Together with the BIRT event from SetUp this makes the three events the picker must list.
    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag]) VALUES (2, 'DEAT'), (3, 'BURI')"));
    // Declared ahead of the dialog and registered by address, so the registration must be taken
    // back before this function ends.
    COptionsDoc options;
    SetOptionsDoc(&options);
    AppServices::setActiveDatabase(doc.get());
    int listed = -1;
    // Replaces Choose for this test because the row is found by its ID in column 0, which Choose
    // skips. The caption and class are still noted in the fixture's lists.
    installed->SetRunner([&](CPickDialog& picker) {
        seen.append(QString::fromLatin1(picker.metaObject()->className()));
        captions.append(picker.m_Caption);
        EXPECT_TRUE(picker.Create());
        CMyListCtrl& list = picker.List();
        listed = list.GetItemCount();
        for (int row = 0; row < list.GetItemCount(); ++row) {
            // Compares the whole text, so an ID such as 12 wouldn't match.
            if (list.GetItemText(row, 0) == QStringLiteral("2"))
                list.SetCurrentCell(row, 1, true, true);
        }
        picker.SelectButton()->click();
        return picker.result();
    });
    {
        // The inner block destroys the dialog while the options and the active database are still
        // set.
        CFieldCodeDlg dialog;
        dialog.m_Document = doc.get();
        ASSERT_TRUE(dialog.Create());
        // An event code without a number names no event yet; picking one fills the number in.
        dialog.TypeCode(QStringLiteral("[E]"));
        dialog.Refresh();
        // The button is found by its object name, so renaming it in the dialog breaks this test.
        auto* pick = dialog.findChild<QPushButton*>(QStringLiteral("pickButton"));
        ASSERT_NE(pick, nullptr);
        pick->click();
        EXPECT_EQ(seen, QStringList{QStringLiteral("CEventTagPickDialog")});
        EXPECT_EQ(captions, QStringList{ResString(1921) + QLatin1Char(':')});
        EXPECT_EQ(listed, 3);
        EXPECT_EQ(dialog.options().recordId, 2);
        // The ID of the chosen event goes into both the options and the text: "[E]" becomes
        // "[E2]".
        EXPECT_EQ(dialog.codeText(), QStringLiteral("[E2]"));
    }
    // Both settings are global to the process and would otherwise point at objects that go away
    // with this test.
    AppServices::setActiveDatabase(nullptr);
    SetOptionsDoc(nullptr);
}
