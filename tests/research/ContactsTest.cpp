// Contacts: addresses and mailing labels, the GEDCOM helpers, splitting a
// pasted address, and deletes that take what hangs on a contact.
#include "model/FamilyDbFixture.h"

#include "model/ContactLinksSet.h"
#include "model/ContactsSet.h"
#include "places/PlaceText.h"
#include "research/ContactAddress.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

namespace {

// Runs the contact classes against a small family database: address and label formatting, GEDCOM
// text helpers, linking without duplicates, cascading deletes and the splitting of a pasted
// address. SetUp seeds a chain of places, two individuals and four contacts, and each test adds
// the links it needs through Link or the link set. The formatting calls work on the row the shared
// contacts set stands on, so a test finds a record first and finds it again after changing the
// table by SQL. ContactAddressTest builds on the same rows, but splits addresses in a new row that
// it cancels instead of saving.
class ContactsTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        // The place names form one chain through [Parent ID]: Record Office (4) in Ashby (3) in
        // Leicestershire (2) in England (1). Contact 1 points at 3 as its place and at 4 as its
        // local site, so its expected texts depend on walking that chain upwards.
        const char* const rows[] = {
            "INSERT INTO [Places] ([ID], [Level]) VALUES (1, 1), (2, 2), (3, 5), (4, 6)",
            "INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Name], [Flags], [Sequence]) VALUES "
            "(1, 1, 1, 0, 'England', 1, 1), (2, 2, 2, 1, 'Leicestershire', 1, 1), (3, 3, 5, 2, 'Ashby', 1, 1), "
            "(4, 4, 6, 3, 'Record Office', 1, 1)",
            "INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES (1, 'Ann Smith', 'Smith'), (2, 'Bob Jones', 'Jones')",
            // Contact 1: street, flat, town and postal code; 2: only a
            // telephone; 3: nothing; 4: an address that starts with the name.
            "INSERT INTO [Contacts] ([ID], [Address 1], [Address 2], [Place], [Local Site], [Zip/Postal Code], [Telephone], "
            "[E-Mail], [Web Link], [Fax]) VALUES "
            "(1, '12 Mill Lane', 'Flat 2', 3, 4, 'LE65', '0123', 'ann@example.org', 'example.org', '999'), "
            "(2, NULL, NULL, 0, 0, NULL, '0456', NULL, NULL, NULL), (3, NULL, NULL, 0, 0, NULL, NULL, NULL, NULL, NULL), "
            "(4, 'Dr Ann Smith', 'Flat 9', 0, 0, NULL, NULL, NULL, NULL, NULL)",
        };
        for (const char* sql : rows)
            db->Execute(QString::fromUtf8(sql));
        // The set is opened after the rows are in, so the tests start with all four contacts
        // present.
        contacts = std::make_unique<CContactsSet>(db);
        contacts->Open();
    }
    // Writes the link row directly, without the checks of the link set, so a test can also link a
    // contact that does not exist. An empty mailing name is stored as null, which is how a link
    // without a name of its own looks.
    void Link(const char* refType, int ref, int contact, int sequence, const char* mailingName, bool preferred)
    {
        db->Execute(QStringLiteral("INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref], [Sequence], [Mailing Name], "
                                   "[Preferred]) VALUES (?, ?, ?, ?, ?, ?)"),
            {QString::fromUtf8(refType), ref, contact, sequence, *mailingName ? QVariant(QString::fromUtf8(mailingName)) : QVariant(),
                preferred ? 1 : 0});
    }
    QString Text(const QString& sql) { return value(sql).toString(); }

    std::unique_ptr<CContactsSet> contacts;
};

TEST_F(ContactsTest, AddressesOfTheChosenParts)
{
    // Each flag picks one part of the address. 0x2 gives both street lines and 0x4 the town with
    // its county, then two blanks and the postal code. 0x8, 0x40 and 0x80 give telephone, e-mail
    // and web link. The four high flags give the levels of the place one by one, from the local
    // site up to the country. So 0x7 reads as 0x2 and 0x4, because 0x1 adds nothing here.
    const struct {
        int contact;
        int flags;
        const char* address;
    } cases[] = {
        {1, 0, ""},
        {1, 0x2, "12 Mill Lane; Flat 2"},
        {1, 0x4, "Ashby, Leicestershire  LE65"},
        {1, 0x7, "12 Mill Lane; Flat 2; Ashby, Leicestershire  LE65"},
        {1, 0x100 | 0x200 | 0x1000 | 0x2000, "Record Office; Ashby; Leicestershire; England"},
        {1, 0x8 | 0x40 | 0x80, "0123; ann@example.org; example.org"},
        {1, 0x1 | 0x10 | 0x20, ""}, // the label's flags are no parts; the fax never is one
        {2, 0xFFFF, "0456"},        // a single part without a separator
        {2, 0x4, ""},
        {3, 0xFFFF, ""},
    };
    for (const auto& c : cases) {
        // FormatAddress has no contact argument and formats the current row, so a failed find must
        // stop the test before the wrong contact is compared.
        ASSERT_TRUE(contacts->FindByID(c.contact));
        EXPECT_EQ(contacts->FormatAddress(c.flags, QStringLiteral("; ")), QString::fromUtf8(c.address))
            << c.contact << "/" << c.flags;
    }
    // A postal code without a town: no leading blanks.
    db->Execute(QStringLiteral("UPDATE [Contacts] SET [Zip/Postal Code] = 'LE65' WHERE [ID] = 2"));
    // The loop left the set on contact 3, and the postal code was changed by SQL, so contact 2 has
    // to be loaded again.
    ASSERT_TRUE(contacts->FindByID(2));
    EXPECT_EQ(contacts->FormatAddress(0x4, QStringLiteral("; ")), QStringLiteral("LE65"));
}

TEST_F(ContactsTest, MailingLabelsTakeThePreferredLinkElseTheFirst)
{
    // Individual 1 gets two links whose order and preference disagree: contact 2 comes first in
    // sequence, contact 1 is preferred. Which one a label shows therefore tells which rule was
    // used.
    Link("I", 1, 2, 0, "Mrs A. Smith", false);
    // The blanks behind the name are there to be trimmed; the expected labels have none before the
    // separator.
    Link("I", 1, 1, 1, "Dr Ann Smith   ", true);
    // This link has no mailing name and contact 3 has no address, so the label must fall back to
    // the name of individual 2 and has nothing to put behind it.
    Link("I", 2, 3, 0, "", false);
    Link("R", 5, 4, 0, "Dr Ann Smith", false);
    // No contact 77 exists. The label still has the link's mailing name to show.
    Link("I", 9, 77, 0, "Gone", false);
    const struct {
        int ref;
        const char* refType;
        int flags;
        // This stands between the name and the address, while the address parts are joined by "; "
        // in either case. A separator that opens a bracket gets it closed at the end, even around
        // an empty address, as in "Bob Jones ()".
        const char* separator;
        const char* label;
    } cases[] = {
        {1, "I", 0x3, "; ", "Dr Ann Smith; 12 Mill Lane; Flat 2"},
        {1, "I", 0x3, " (", "Dr Ann Smith (12 Mill Lane; Flat 2)"},
        {1, "I", 0x2, "; ", "12 Mill Lane; Flat 2"},
        {2, "I", 0x3, " (", "Bob Jones ()"},          // the owner's name; no address parts
        {5, "R", 0x3, "; ", "Dr Ann Smith; Flat 9"},   // the address begins with the name
        {9, "I", 0x3, "; ", "Gone"},                   // the contact is gone: the name alone
        {3, "I", 0x2, "; ", ""},                       // no links
    };
    for (const auto& c : cases)
        EXPECT_EQ(contacts->FormatMailingLabel(c.ref, QString::fromUtf8(c.refType), c.flags, QString::fromUtf8(c.separator)),
            QString::fromUtf8(c.label)) << c.ref << c.refType << "/" << c.flags;
    // Without a preferred link the first in sequence order counts.
    db->Execute(QStringLiteral("UPDATE [Contact Links] SET [Preferred] = 0"));
    // 0x9 is the name (0x1) with the telephone (0x8). With no link preferred, sequence 0 wins,
    // which is contact 2 with "Mrs A. Smith" and 0456.
    EXPECT_EQ(contacts->FormatMailingLabel(1, QStringLiteral("I"), 0x9, QStringLiteral("; ")), QStringLiteral("Mrs A. Smith; 0456"));
    // Unlike the label, this does not fall back to the first link: without a preferred one it
    // returns a fixed text.
    EXPECT_EQ(contacts->GetPreferredAddress(QStringLiteral("I"), 1), QStringLiteral("(no preferred address)"));
    db->Execute(QStringLiteral("UPDATE [Contact Links] SET [Preferred] = 1 WHERE [Contact Ref] = 1"));
    // The parts are joined by ";" without a blank, and neither the mailing name nor the telephone
    // is among them.
    EXPECT_EQ(contacts->GetPreferredAddress(QStringLiteral("I"), 1), QStringLiteral("12 Mill Lane;Flat 2;Ashby, Leicestershire  LE65"));
}

TEST_F(ContactsTest, GedcomHelpers)
{
    // The label may be written with or without a hyphen and in capitals, and may end in a colon or
    // in blanks. "Emailed" fails because the word runs on past the label.
    const struct {
        const char* text;
        bool found;
        const char* address;
    } emails[] = {
        {"E-mail: ann@example.org", true, "ann@example.org"},
        {"EMAIL   ann@example.org", true, "ann@example.org"},
        {"Emailed ann@example.org", false, ""},
        {"Email:", false, ""}, // six characters
        {"Phone: 0123", false, ""},
    };
    for (const auto& e : emails) {
        // Declared inside the loop so that each text starts with an empty address; one left from
        // the case before would spoil the check of the failing ones.
        QString address;
        EXPECT_EQ(CContactsSet::ExtractEmailText(QString::fromUtf8(e.text), address), e.found) << e.text;
        EXPECT_EQ(address, QString::fromUtf8(e.address)) << e.text;
    }
    // Starts at a value that no lookup below returns, so an output that was not written would
    // show.
    int type = -1;
    EXPECT_TRUE(CContactLinksSet::FindAddressType(QStringLiteral("HOME"), type));
    EXPECT_EQ(type, 1);
    EXPECT_TRUE(CContactLinksSet::FindAddressType(QStringLiteral("work"), type));
    EXPECT_EQ(type, 3);
    EXPECT_FALSE(CContactLinksSet::FindAddressType(QStringLiteral("other"), type));
    // A failed lookup sets the type to 0 and does not leave the 3 of the call before.
    EXPECT_EQ(type, 0);
    CContactLinksSet link(db);
    // The bits do not follow the order of the types: type 0 answers to 0x4, 1 to 0x10, 2 to 0x8
    // and 3 to 0x20. Type 4 has no bit within 0x3C and passes by 0x2 when preferred, or by 0x1,
    // which asks for neither type nor preference.
    const struct {
        int type;
        bool preferred;
        int flags;
        bool passes;
    } filters[] = {{1, false, 0x10, true}, {1, false, 0x8, false}, {2, false, 0x8, true}, {3, false, 0x20, true},
        {0, false, 0x4, true}, {4, false, 0x3C, false}, {4, true, 0x2, true}, {4, false, 0x1, true}};
    for (const auto& f : filters) {
        // The filter looks at the members alone, so the link set needs no row and is never opened
        // here.
        link.m_AddressType = f.type;
        link.m_Preferred = f.preferred;
        EXPECT_EQ(link.MatchesAddressFilter(f.flags), f.passes) << f.type << "/" << f.flags;
    }
}

TEST_F(ContactsTest, ANewContactEqualToALinkedOneIsDropped)
{
    Link("I", 1, 2, 0, "", false);
    CContactLinksSet links(db);
    links.Open();
    contacts->AddNew();
    contacts->m_Telephone = QStringLiteral("0456");
    contacts->Update();
    // The contact just saved has the highest id, so this puts the set on it. AddLinkUnique takes
    // the set itself and works with its current row.
    ASSERT_TRUE(contacts->FindByID(contacts->GetMaxID()));
    // The new contact holds the same telephone as contact 2, which individual 1 already has. The
    // result 0 means that no link was added.
    EXPECT_EQ(links.AddLinkUnique(*contacts, QStringLiteral("I"), 1, QString(), false, false, 1), 0);
    EXPECT_EQ(count(QStringLiteral("Contacts")), 4) << "the duplicate was deleted";
    contacts->AddNew();
    contacts->m_Telephone = QStringLiteral("0789");
    contacts->Update();
    ASSERT_TRUE(contacts->FindByID(contacts->GetMaxID()));
    // Kept now because the expected text below needs the id, which is given when the row is saved.
    const int added = contacts->m_ID;
    EXPECT_EQ(links.AddLinkUnique(*contacts, QStringLiteral("I"), 1, QStringLiteral("Ann"), false, true, 1), 1);
    EXPECT_EQ(Text(QStringLiteral("SELECT group_concat([Contact Ref] || ':' || ifnull([Mailing Name], '-') || ':' || [Preferred]) "
                                  "FROM [Contact Links]")),
        QStringLiteral("2:-:0,%1:Ann:1").arg(added));
    // A place's contact is found, or made with the link preferred.
    CContactsSet placeContact(db);
    // Without kCreate a place that has no contact is just not found.
    EXPECT_FALSE(links.FindOrAddPlaceContact(3, placeContact, 0));
    ASSERT_TRUE(links.FindOrAddPlaceContact(3, placeContact, CContactLinksSet::kCreate));
    const int made = placeContact.m_ID;
    EXPECT_EQ(Text(QStringLiteral("SELECT [Preferred] FROM [Contact Links] WHERE [Ref Type] = 'P' AND [Ref] = 3")), QStringLiteral("1"));
    ASSERT_TRUE(links.FindOrAddPlaceContact(3, placeContact, CContactLinksSet::kCreate));
    EXPECT_EQ(placeContact.m_ID, made) << "found, not made twice";
}

TEST_F(ContactsTest, DeletingARecordsLinksKeepsSharedContacts)
{
    // Contact 1 is linked from individual 1 alone, contact 2 from researcher 5 as well. Deleting
    // the individual's links must treat the two differently.
    Link("I", 1, 1, 0, "", true);
    Link("I", 1, 2, 1, "", false);
    Link("R", 5, 2, 0, "", false);
    db->Execute(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name]) VALUES (5, 'Res')"));
    // This note, the list entry and the event below all refer to contact 1: the first two by the
    // type 'X' and its id, the event by [Contact Ref].
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('X', 1, 'G', 'Office hours')"));
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name]) VALUES ('RESI', 1033, 'Residence')"));
    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Contact Ref]) VALUES (1, 'RESI', 1)"));
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (1, 'Addresses', 'X', 0)"));
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES (1, 'X', 1, 0)"));
    // The seeded rows must be consistent before the delete, or the same check afterwards would
    // prove nothing about it.
    ASSERT_TRUE(NoDanglingReferences(*db));
    CContactLinksSet links(db);
    int deleted = 0;
    // The helper needs to know whether the delete succeeded, while the number of records is kept
    // in deleted for the sum checked further down.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        deleted = links.DeleteLinks(QStringLiteral("I"), 1);
        return deleted > 0;
    }, QStringLiteral("delete contact links"));
    EXPECT_EQ(Text(QStringLiteral("SELECT group_concat([ID]) FROM (SELECT [ID] FROM [Contacts] ORDER BY 1)")), QStringLiteral("2,3,4"))
        << "contact 1 had no other link; contact 2 is shared with the researcher";
    EXPECT_EQ(Text(QStringLiteral("SELECT group_concat([Ref Type] || [Ref] || ':' || [Contact Ref]) FROM [Contact Links]")),
        QStringLiteral("R5:2"));
    EXPECT_EQ(count(QStringLiteral("Notes")) + count(QStringLiteral("List Links")), 0);
    // The event is not deleted with the contact; its reference is set to 0.
    EXPECT_EQ(Text(QStringLiteral("SELECT [Contact Ref] FROM [Events]")), QStringLiteral("0"));
    EXPECT_EQ(deleted, 2 + 1 + 1 + 1 + 1) << "two links; the contact, its note, its list entry; the event changed";
    EXPECT_TRUE(NoDanglingReferences(*db));
    // A contact still linked stays under kOnlyUnused, goes without it.
    EXPECT_EQ(contacts->DeleteRecord(2, CContactsSet::kOnlyUnused), 0);
    // Two records go: contact 2 and the researcher's link to it.
    EXPECT_EQ(contacts->DeleteRecord(2, 0), 2);
    EXPECT_EQ(count(QStringLiteral("Contact Links")), 0);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

class ContactAddressTest : public ContactsTest
{
protected:
    // The members after the split: [Address 1], [Address 2], the postal
    // code and the place.
    struct Result {
        bool split;
        QString address1;
        QString address2;
        QString postal;
        int place;
    };
    // Puts the texts into a new row, splits it and returns what the members then hold. Nothing is
    // saved, so the four seeded contacts stay as they were.
    Result Split(const char* address1, const char* address2 = "", const char* postal = "")
    {
        contacts->AddNew();
        contacts->m_Address1 = QString::fromUtf8(address1);
        contacts->m_Address2 = QString::fromUtf8(address2);
        contacts->m_ZipPostalCode = QString::fromUtf8(postal);
        CPlaceTextParser parser(*db);
        parser.SetConfirmationsOff(true);
        const bool split = SplitContactAddress(*contacts, parser);
        // Copied before CancelUpdate gives up the row, so the result does not depend on what the
        // cancel leaves in the members.
        const Result result{split, contacts->m_Address1, contacts->m_Address2, contacts->m_ZipPostalCode, contacts->m_Place};
        contacts->CancelUpdate();
        return result;
    }
};

TEST_F(ContactAddressTest, OnlyTheLastLineBecomesAPlaceAndOnlyAKnownOne)
{
    const qlonglong names = count(QStringLiteral("Place Names"));
    // The empty lines at the end are ignored, so "Ashby 12345" counts as the last line. Its number
    // becomes the postal code, and what remains names place 3.
    Result r = Split("1 Mill Lane\r\nFlat 2\r\nAshby 12345\r\n\r\n");
    EXPECT_TRUE(r.split);
    EXPECT_EQ(r.address1, QStringLiteral("1 Mill Lane"));
    EXPECT_EQ(r.address2, QStringLiteral("Flat 2"));
    EXPECT_EQ(r.postal, QStringLiteral("12345"));
    EXPECT_EQ(r.place, 3);
    // An unknown town stays text.
    r = Split("Mill Lane\r\nFlat 2\r\nNowhere 12345");
    // The postal code has been taken off the line although the town is unknown; the rest joins the
    // line before it after a comma.
    EXPECT_EQ(r.address2, QStringLiteral("Flat 2, Nowhere"));
    EXPECT_EQ(r.place, 0);
    // A postal code that differs from the one filled stays in the text.
    r = Split("Mill Lane\r\nNowhere 12345", "", "999");
    // The code already filled in wins. 12345 is not lost, because the whole last line then stays
    // in the second address line.
    EXPECT_EQ(r.postal, QStringLiteral("999"));
    EXPECT_EQ(r.address2, QStringLiteral("Nowhere 12345"));
    EXPECT_EQ(count(QStringLiteral("Place Names")), names) << "no place is made from street lines";
    // Nothing to split: one line, a second line already there, a break first.
    r = Split("Mill Lane  \r\n");
    EXPECT_FALSE(r.split);
    // Refusing to split still trims the blanks and the line break at the end.
    EXPECT_EQ(r.address1, QStringLiteral("Mill Lane"));
    EXPECT_FALSE(Split("Mill Lane\r\nAshby", "Flat 2").split);
    EXPECT_FALSE(Split("\r\nAshby").split);
}

} // namespace
