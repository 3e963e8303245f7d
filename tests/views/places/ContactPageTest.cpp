// The address page of a record, hosted by a bare record window on the
// sample family: addresses added, shown in turn, noted and deleted, each
// checked in the database.
#include <gtest/gtest.h>

#include "support/SampleDocumentFixture.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/ViewKind.h"
#include "platform/AppServices.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"
#include "ui/MyDaoRecordView.h"
#include "ui/PickDialog.h"
#include "ui/list/MyListCtrl.h"
#include "ui/MySheet.h"
#include "ui/RecordViewCommands.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/RecordPickers.h"
#include "views/places/ContactPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <memory>

namespace {

// A record window with no table of its own: it shows the page's owner.
class HostView : public CMyDaoRecordView
{
public:
    // The view kind is that of the individuals window, which fits the "I" owner that Open() gives
    // the page. The base class gets the document by pointer, so the document has to outlive the
    // window.
    explicit HostView(CTamrixDoc& document)
        : CMyDaoRecordView(&document, kViewIndividuals)
    {
    }
    // Saving the host means saving its pages and nothing else, because it has no row of its own to
    // write.
    bool SaveRecord() override { return SavePages(); }
};

// Fixture that keeps one window with one address page on the person with the lowest ID. The page
// pointer belongs to the current window, so it changes with each Open() and must not be kept
// across one. Tests type into the page, save, and then compare either the database through
// Addresses() and Count(), or a page built anew by Open().
class ContactPageTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        // An ASSERT that fails in the base SetUp() returns only from that function. Without this
        // check the lines below would use a database that may not have been opened.
        if (HasFatalFailure())
            return;
        // The lowest ID is the page's owner; tests that need a second person take the highest ID
        // and assert that the two differ.
        person = db->QueryValue(QStringLiteral("SELECT MIN([ID]) FROM [Individuals]")).toInt();
        Open();
    }
    void TearDown() override
    {
        // The window was built on the base fixture's document and database, so it has to go before
        // the base class takes them down. Left to the member's destructor, it would outlive
        // TearDown().
        view.reset();
        SampleDocumentTest::TearDown();
    }
    // Builds window and page from scratch. Tests call it again after a save so that the fields
    // they check were filled from the database and are not just the text typed earlier.
    void Open()
    {
        // make_unique builds the new window before the assignment drops the old one, so without
        // this reset two windows would exist for a moment on the same document.
        view.reset();
        view = std::make_unique<HostView>(doc);
        page = new CContactPage(db);
        page->SetOwnerView(view.get());
        // "I" is the [Ref Type] and person the [Ref] of the rows in [Contact Links]; Addresses()
        // reads with the same pair. The owner is set before ShowRecord(), so the page knows whose
        // addresses to load.
        page->SetOwner(QStringLiteral("I"), person);
        view->sheet()->AddPage(page);
        view->resize(800, 600);
        view->OnInitialUpdate();
        view->show();
        view->ShowRecord();
        QApplication::processEvents();
        ASSERT_TRUE(page->holdsData());
    }
    // QLineEdit::setText() does not emit textEdited, which Qt keeps for changes by the user.
    // Emitting it by hand makes the change reach the page as typing would.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        emit edit->textEdited(text);
    }
    // Gives the person's stored addresses in order, each as "address|sequence", for example "First
    // Street|0". It reads the database and not the page, so text still unsaved does not appear.
    QStringList Addresses()
    {
        QStringList out;
        for (const QVariantList& row : db->Query(
                 QStringLiteral("SELECT c.[Address 1], l.[Sequence] FROM [Contact Links] l JOIN [Contacts] c ON c.[ID] = "
                                "l.[Contact Ref] WHERE l.[Ref Type] = 'I' AND l.[Ref] = ? ORDER BY l.[Sequence]"),
                 {person}))
            out << row.value(0).toString() + QLatin1Char('|') + row.value(1).toString();
        return out;
    }
    // The table name is put into the text because SQL cannot bind an identifier as a parameter.
    int Count(const QString& table) { return db->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table)).toInt(); }

    int person = 0;
    std::unique_ptr<HostView> view;
    CContactPage* page = nullptr;
};

} // namespace

TEST_F(ContactPageTest, AnUntouchedNewAddressIsNeverWrittenAndATypedOneIsWithItsLink)
{
    // The sample family may hold contacts already, so the counts are compared with this starting
    // value and not with zero.
    const int contacts = Count(QStringLiteral("Contacts"));
    EXPECT_TRUE(page->isNewContact());
    ASSERT_TRUE(page->SaveRecord());
    EXPECT_EQ(Count(QStringLiteral("Contacts")), contacts);
    EXPECT_TRUE(Addresses().isEmpty());

    page->LoadRecord();
    Type(page->address1Edit, QStringLiteral("12 Market Street"));
    Type(page->telephoneEdit, QStringLiteral("01530 412345"));
    ASSERT_TRUE(page->SaveRecord());
    EXPECT_EQ(Addresses(), QStringList{QStringLiteral("12 Market Street|0")});
    EXPECT_EQ(Count(QStringLiteral("Contacts")), contacts + 1);
    Open();
    EXPECT_EQ(page->address1Edit->text(), QStringLiteral("12 Market Street"));
    EXPECT_EQ(page->telephoneEdit->text(), QStringLiteral("01530 412345"));
    // isVisibleTo() tells whether the bar would show if the page did, so the answer does not
    // depend on the page itself being on screen.
    EXPECT_FALSE(page->contactScroll->isVisibleTo(page)) << "one address: no scroll bar";
    EXPECT_EQ(page->tabMark(), 1);
}

TEST_F(ContactPageTest, ANewAddressWithOnlyANoteIsWrittenWithItsLinkAndNote)
{
    // No address field is touched: the note alone has to be enough for the new contact to be
    // written.
    page->noteEdit->setPlainText(QStringLiteral("Moved away in 1902."));
    ASSERT_TRUE(page->SaveRecord());
    // Stops the test here if nothing was saved, since first() must not be called on an empty list.
    ASSERT_EQ(page->contactIds().size(), 1);
    const int contact = page->contactIds().first();
    // A contact's note is found by type 'X' and the contact's ID, not the person's. The test uses
    // contains() so that formatting stored around the text would not matter.
    EXPECT_TRUE(db->QueryValue(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'X' AND [Ref] = ?"), {contact})
                    .toString().contains(QStringLiteral("Moved away in 1902.")));
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [Contact Links] WHERE [Contact Ref] = ?"), {contact}).toInt(), 1);
}

TEST_F(ContactPageTest, TwoAddressesAreShownInTurnAndDeletingTheLastLeavesAFreshOne)
{
    Type(page->address1Edit, QStringLiteral("First Street"));
    // The first address is still unsaved when the second is begun; after the one SaveRecord()
    // below both must be stored, with sequences 0 and 1.
    page->NewContact();
    Type(page->address1Edit, QStringLiteral("Second Street"));
    ASSERT_TRUE(page->SaveRecord());
    EXPECT_EQ(Addresses(), (QStringList{QStringLiteral("First Street|0"), QStringLiteral("Second Street|1")}));
    Open();
    EXPECT_TRUE(page->contactScroll->isVisibleTo(page));
    EXPECT_EQ(page->address1Edit->text(), QStringLiteral("First Street"));
    // Addresses are counted from 0, so 1 is the second. DeleteContact() below acts on the address
    // shown, which makes this the one to go.
    ASSERT_TRUE(page->ShowContact(1));
    EXPECT_EQ(page->address1Edit->text(), QStringLiteral("Second Street"));

    const int contacts = Count(QStringLiteral("Contacts"));
    // The reply to the message is scripted before the deletion that needs it, and again before the
    // next one.
    services.messages().Script(1);
    ASSERT_TRUE(page->DeleteContact());
    EXPECT_EQ(Addresses(), QStringList{QStringLiteral("First Street|0")});
    EXPECT_EQ(Count(QStringLiteral("Contacts")), contacts - 1);
    services.messages().Script(1);
    ASSERT_TRUE(page->DeleteContact());
    EXPECT_TRUE(Addresses().isEmpty());
    EXPECT_TRUE(page->isNewContact());
    EXPECT_TRUE(page->address1Edit->text().isEmpty());
}

TEST_F(ContactPageTest, AnAddressSharedWithAnotherRecordLosesOnlyItsLink)
{
    Type(page->address1Edit, QStringLiteral("Shared Street"));
    ASSERT_TRUE(page->SaveRecord());
    const int contact = page->contactIds().first();
    const int other = db->QueryValue(QStringLiteral("SELECT MAX([ID]) FROM [Individuals]")).toInt();
    ASSERT_NE(other, person);
    // The second link is written straight to the table, giving one contact two owners without
    // opening a window for the other person.
    db->Execute(QStringLiteral("INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref], [Sequence]) VALUES ('I', ?, ?, 0)"),
        {other, contact});
    Open();
    services.messages().Script(1);
    ASSERT_TRUE(page->DeleteContact());
    EXPECT_TRUE(Addresses().isEmpty());
    // The contact row must survive because the other person's link still points to it; only this
    // person's link goes.
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [Contacts] WHERE [ID] = ?"), {contact}).toInt(), 1);
}

TEST_F(ContactPageTest, ANewAddressIsWrittenWhollyOrNotAtAll)
{
    // Open() is part of the action, so each run starts with a page read from the database and
    // carries over nothing from a run that failed.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        Open();
        Type(page->address1Edit, QStringLiteral("Faulty Lane"));
        page->noteEdit->setPlainText(QStringLiteral("A note."));
        return page->SaveRecord();
    });
    // Just one row, at sequence 0, shows that failed attempts left no address behind and that the
    // successful one was stored once.
    EXPECT_EQ(Addresses(), QStringList{QStringLiteral("Faulty Lane|0")});
}

TEST_F(ContactPageTest, ANewAddressSharesAGroupContactChosenInThePicker)
{
    db->Execute(QStringLiteral("INSERT INTO [Contacts] ([ID], [Name], [Group], [Address 1]) VALUES (880, 'Record Office', 1, "
                               "'Long Street')"));
    // Counted after the group contact is inserted, so linking to it must leave this number
    // unchanged.
    const int contacts = Count(QStringLiteral("Contacts"));
    QString caption;
    // Stands in for the dialog: it receives the caption and returns the ID of the chosen contact,
    // or 0 for no choice.
    page->SetGroupPicker([&](const QString& text) {
        caption = text;
        return 0;
    });
    // Nothing chosen: the box is unticked and nothing is written.
    page->groupCheck->click();
    EXPECT_FALSE(page->groupCheck->isChecked());
    EXPECT_EQ(caption, ResString(1809));
    EXPECT_TRUE(page->isNewContact());
    ASSERT_TRUE(page->SaveRecord());
    EXPECT_EQ(Count(QStringLiteral("Contacts")), contacts);
    EXPECT_TRUE(Addresses().isEmpty());

    // The group chosen: the person is linked to it, no contact of its own.
    page->LoadRecord();
    page->SetGroupPicker([](const QString&) { return 880; });
    page->groupCheck->click();
    EXPECT_FALSE(page->isNewContact());
    EXPECT_EQ(page->address1Edit->text(), QStringLiteral("Long Street"));
    ASSERT_TRUE(page->SaveRecord());
    EXPECT_EQ(Count(QStringLiteral("Contacts")), contacts);
    EXPECT_EQ(Addresses(), QStringList{QStringLiteral("Long Street|0")});
    Open();
    // The link leads to row 880 itself and not to a copy with the same text.
    EXPECT_EQ(page->contactIds(), QList<int>{880});
}

TEST_F(ContactPageTest, TheGroupBoxOffersOnlyGroupsInTheRecordPickerAndLinksTheOneClicked)
{
    // The two rows differ in [Group]: 880 is a group and must be listed, 881 is not and must be
    // left out.
    db->Execute(QStringLiteral("INSERT INTO [Contacts] ([ID], [Name], [Group], [Address 1]) VALUES "
                               "(880, 'Record Office', 1, 'Long Street'), (881, 'Town Crier', 0, 'Short Street')"));
    const int contacts = Count(QStringLiteral("Contacts"));
    QList<int> listed;
    QString caption;
    auto pickers = std::make_unique<CRecordPickers>();
    // Runs in place of showing the dialog and waiting for a user: it creates the picker, records
    // what it lists, clicks a button and returns the dialog's result.
    pickers->SetRunner([&](CPickDialog& picker) {
        EXPECT_TRUE(picker.Create());
        caption = picker.m_Caption;
        CMyListCtrl& list = picker.List();
        int row = -1;
        for (int at = 0; at < list.GetItemCount(); ++at) {
            listed << list.GetRowData(at);
            if (list.GetRowData(at) == 880)
                row = at;
        }
        EXPECT_GE(row, 0);
        // Without the row there is nothing to select, so the dialog is cancelled and still ends
        // with a proper result; the EXPECT above has already recorded the failure.
        if (row < 0) {
            picker.CancelButton()->click();
            return picker.result();
        }
        list.SetCurrentCell(row, 1, true, true);
        picker.SelectButton()->click();
        return picker.result();
    });
    // The runner refers to local variables of this test, so the previous pickers are kept and put
    // back right after the click. Otherwise a later use would reach variables that no longer
    // exist.
    std::unique_ptr<CRecordPickers> previous = InstallRecordPickers(std::move(pickers));
    page->groupCheck->click();
    InstallRecordPickers(std::move(previous));
    EXPECT_EQ(caption, ResString(1809));
    EXPECT_TRUE(listed.contains(880));
    EXPECT_FALSE(listed.contains(881));
    EXPECT_FALSE(page->isNewContact());
    EXPECT_EQ(page->address1Edit->text(), QStringLiteral("Long Street"));
    ASSERT_TRUE(page->SaveRecord());
    EXPECT_EQ(Count(QStringLiteral("Contacts")), contacts);
    EXPECT_EQ(Addresses(), QStringList{QStringLiteral("Long Street|0")});
}

TEST_F(ContactPageTest, TheAddressNamesItsPlaceAndSite)
{
    const int town = db->QueryValue(QStringLiteral("SELECT MIN([ID]) FROM [Place Names]")).toInt();
    // The place has ID 960 and its name ID 9600, so the checks below can tell which was stored:
    // the contact must hold 9600, the ID in [Place Names].
    db->Execute(QStringLiteral("INSERT INTO [Places] ([ID], [Level]) VALUES (960, 6)"));
    db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Name], [Parent ID], [Flags], [Sequence]) "
                               "VALUES (9600, 960, 6, 'Town Hall', ?, 1, 0)"),
        {town});
    Type(page->address1Edit, QStringLiteral("Market Place"));
    page->placeEdit->SetLinkedRecord(town);
    page->siteEdit->SetLinkedRecord(9600);
    ASSERT_TRUE(page->SaveRecord());
    // value(0) gives 0 when the list is empty, so a failed save shows up as a mismatch below and
    // not as an access out of range.
    const int contact = page->contactIds().value(0);
    EXPECT_EQ(db->Query(QStringLiteral("SELECT [Place], [Local Site] FROM [Contacts] WHERE [ID] = ?"), {contact}).value(0),
        (QVariantList{town, 9600}));
    Open();
    EXPECT_EQ(page->placeEdit->GetLinkedRecord(), town);
    EXPECT_EQ(page->siteEdit->GetLinkedRecord(), 9600);
    // Emptying the site keeps the place.
    page->siteEdit->setText(QString());
    // setText() alone would not count as an edit by the user, just as in Type().
    emit page->siteEdit->textEdited(QString());
    ASSERT_TRUE(page->SaveRecord());
    EXPECT_EQ(db->Query(QStringLiteral("SELECT [Place], [Local Site] FROM [Contacts] WHERE [ID] = ?"), {contact}).value(0),
        (QVariantList{town, 0}));
}

TEST_F(ContactPageTest, TheMarkCommandMarksTheShownAddress)
{
    CommandState state;
    page->OnUpdateToggleMark(state);
    EXPECT_FALSE(state.enabled) << "a new address has nothing to mark";
    Type(page->address1Edit, QStringLiteral("First Street"));
    page->NewContact();
    Type(page->address1Edit, QStringLiteral("Second Street"));
    ASSERT_TRUE(page->SaveRecord());
    Open();
    const QList<int> ids = page->contactIds();
    ASSERT_EQ(ids.size(), 2);
    page->OnUpdateToggleMark(state);
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.text, ResString(1841));
    page->ToggleMark();
    // Called with 4 as its last argument, SetRecordMark() serves here to read the mark: 1 for a
    // marked address, 0 for an unmarked one. After Open() the first address is shown, so only that
    // one is marked.
    EXPECT_EQ(doc.SetRecordMark(ids.at(0), 42, 4), 1);
    EXPECT_EQ(doc.SetRecordMark(ids.at(1), 42, 4), 0);
    page->ToggleMark();
    EXPECT_EQ(doc.SetRecordMark(ids.at(0), 42, 4), 0);
    // Every address of the owner at once.
    EXPECT_EQ(page->SetMarks(1), 2);
    EXPECT_EQ(doc.SetRecordMark(ids.at(0), 42, 4) + doc.SetRecordMark(ids.at(1), 42, 4), 2);
}

TEST_F(ContactPageTest, AllAddressesOfAPersonGoAndOnlyTheSharedContactStays)
{
    // Two addresses of the person, the second shared with another person,
    // who has an address of their own too.
    Type(page->address1Edit, QStringLiteral("Own Street"));
    page->noteEdit->setPlainText(QStringLiteral("Rented."));
    page->NewContact();
    Type(page->address1Edit, QStringLiteral("Shared Street"));
    ASSERT_TRUE(page->SaveRecord());
    ASSERT_EQ(page->contactIds().size(), 2);
    const int own = page->contactIds().at(0);
    const int shared = page->contactIds().at(1);
    const int other = db->QueryValue(QStringLiteral("SELECT MAX([ID]) FROM [Individuals]")).toInt();
    ASSERT_NE(other, person);
    db->Execute(QStringLiteral("INSERT INTO [Contacts] ([ID], [Address 1]) VALUES (890, 'Other Street')"));
    // ?1 is used twice, so two values fill both rows: the other person gets the shared contact at
    // sequence 0 and contact 890 at sequence 1.
    db->Execute(QStringLiteral("INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref], [Sequence]) VALUES "
                               "('I', ?1, ?2, 0), ('I', ?1, 890, 1)"),
        {other, shared});
    // Lists who is linked to a contact as "type|ref", whichever record owns the link, whereas
    // Addresses() looks from the person's side.
    const auto linksOf = [&](int contact) {
        QStringList out;
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT [Ref Type], [Ref] FROM [Contact Links] WHERE "
                                                                "[Contact Ref] = ? ORDER BY 1, 2"), {contact}))
            out << row.value(0).toString() + QLatin1Char('|') + row.value(1).toString();
        return out;
    };
    const int contacts = Count(QStringLiteral("Contacts"));
    // A change typed and not saved is dropped, never written.
    Type(page->address1Edit, QStringLiteral("Typed Street"));

    // The action counts as successful when at least one address was deleted, and the helper's
    // result is compared with the number of writes. The shared contact adds only its link to the
    // four.
    EXPECT_EQ(ExpectAllOrNothingAtEveryWrite(*db, [&] { return page->DeleteAllContacts(person) > 0; },
                  QStringLiteral("delete all addresses")),
        4)
        << "two links, the own contact and its note";
    EXPECT_TRUE(Addresses().isEmpty());
    EXPECT_EQ(Count(QStringLiteral("Contacts")), contacts - 1);
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [Contacts] WHERE [ID] = ?"), {own}).toInt(), 0);
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [Notes] WHERE [Ref Type] = 'X' AND [Ref] = ?"), {own}).toInt(), 0);
    // The person's link to the shared contact is gone and the other person's remains; contact 890,
    // never linked to this person, must be unchanged too.
    EXPECT_EQ(linksOf(shared), QStringList{QStringLiteral("I|%1").arg(other)});
    EXPECT_EQ(linksOf(890), QStringList{QStringLiteral("I|%1").arg(other)});
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [Contacts] WHERE [Address 1] = 'Typed Street'")).toInt(), 0);
    EXPECT_TRUE(page->contactIds().isEmpty());
    EXPECT_TRUE(NoDanglingReferences(*db));
    // The page shows a fresh address; a person without any deletes nothing.
    page->LoadRecord();
    EXPECT_TRUE(page->isNewContact());
    EXPECT_TRUE(page->address1Edit->text().isEmpty());
    EXPECT_EQ(page->DeleteAllContacts(person), 0);
    EXPECT_EQ(linksOf(890), QStringList{QStringLiteral("I|%1").arg(other)});
}
