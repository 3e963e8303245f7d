#pragma once

#include "platform/db/DbRecordset.h"

#include <QString>

class CContactsSet;

// The recordset on [Contact Links]: links of contacts to records, with the
// mailing name, the address type and the preferred and historical marks.
// It binds every column of the table in the table's order.
//
// Guarantees:
// - Deleting a record's links deletes the contacts left without any link,
//   all or nothing.
class CContactLinksSet : public DbRecordset
{
public:
    explicit CContactLinksSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // Every field empty, false or 0; then the framework's AddNew.
    void AddNew() override;
    // Stamps [Change Date]; an empty mailing name is stored as null.
    void Update() override;

    // The mailing name, or for an individual or a researcher the owner's
    // name when it is empty.
    QString GetMailingName();
    // Whether the link passes an address selection of reports and charts
    // (0x1 all, 0x2 preferred, 0x4 no type, 0x10 home, 0x8 school, 0x20 work).
    bool MatchesAddressFilter(int flags) const;
    // The address type of a word ("none", "home", "school", "work"; letter
    // case ignored); false and 0 for any other.
    static bool FindAddressType(const QString& word, int& type);
    // Deletes the record's links and then every contact left without one;
    // the rows deleted.
    int DeleteLinks(const QString& refType, int ref);
    // Links a contact the GEDCOM reader has just added, unless the record
    // has an equal one already: then the new contact is deleted and 0 is
    // returned; 1 when a link was added.
    int AddLinkUnique(CContactsSet& newContact, const QString& refType, int ref, const QString& mailingName,
        bool historical, bool preferred, int addressType);
    // The same, reading the owner's other contacts through compared (an open
    // contacts set the caller keeps for many calls).
    int AddLinkUnique(CContactsSet& newContact, CContactsSet& compared, const QString& refType, int ref,
        const QString& mailingName, bool historical, bool preferred, int addressType);
    // Positions contacts on the contact of a place; with kCreate makes one
    // when it has none. False when there is none (or it could not be made).
    enum : int { kCreate = 0x1 };
    bool FindOrAddPlaceContact(int placeId, CContactsSet& contacts, int flags);
    // Adds a copy of another set's current link ([Ref] and [Contact Ref]
    // replaced when not negative); 1, or 0 after an engine error (shown).
    int AddCopyOf(const CContactLinksSet& source, int ref, int contactRef);

    // A record's contact links go to another record of the same type; with
    // marksOnly only the links to contacts the document has marked. A contact
    // the new record is linked to already keeps that link, and the old link
    // is dropped then. The number of links moved.
    int ReplaceRef(const QString& refType, int oldRef, int newRef, bool marksOnly);

    QString m_RefType; // [Ref Type]
    qint32 m_Ref = 0; // [Ref]
    qint32 m_ContactRef = 0; // [Contact Ref]
    QString m_MailingName; // [Mailing Name]
    qint32 m_Sequence = 0; // [Sequence]
    qint32 m_AddressType = 0; // [Address Type]
    bool m_Preferred = false; // [Preferred]
    bool m_Historical = false; // [Historical]
    DbDateTime m_ChangeDate; // [Change Date]
};
