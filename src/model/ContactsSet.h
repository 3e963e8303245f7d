#pragma once

#include "model/IDNameSet.h"

#include <QHash>
#include <QString>

// The recordset on [Contacts]: contacts, the postal and electronic
// addresses of individuals, researchers and places, attached to them by
// [Contact Links].
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
//
// Guarantees:
// - Formatting reads only; it never writes.
// - A delete takes the contact's links, note, list memberships and mark
//   with it, all or nothing; with kOnlyUnused a contact still linked stays.
class CContactsSet : public CIDNameSet
{
public:
    explicit CContactsSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // All texts empty, no place, not shared; then the base's AddNew.
    void AddNew() override;
    // Empty texts are stored as null; then the base's Update.
    void Update() override;
    // DeleteRecord.
    int DeleteWithLinks(int id, int options) override;

    // Parts of FormatAddress and of FormatMailingLabel.
    enum : int {
        kMailingName = 0x1, // the label starts with the mailing name
        kAddressLines = 0x2,
        kCityLine = 0x4,    // town, postal state, postal code
        kTelephone = 0x8,
        kMarkSurname = 0x20, // the owner's name marks the surname
        kEMail = 0x40,
        kWebLink = 0x80,
        kLocalSite = 0x100,
        kCity = 0x200,
        kTownship = 0x400,
        kCounty = 0x800,
        kState = 0x1000,
        kCountry = 0x2000,
    };
    // Options of DeleteRecord.
    enum : int { kAskFirst = 0x1, kOnlyUnused = 0x2 };

    // The current contact's address from the parts the flags choose, each
    // present part after the separator, the leading separator removed.
    QString FormatAddress(int flags, const QString& separator);
    // The address (parts 7, ";") of the record's preferred contact;
    // "(no preferred address)" when it has none.
    QString GetPreferredAddress(const QString& refType, int ref);
    // The mailing name and address of the record's preferred contact, else
    // of its first in sequence order; with separator " (" the address is in
    // parentheses. The name alone when the contact is gone; empty without
    // links and without kMailingName.
    QString FormatMailingLabel(int ref, const QString& refType, int flags, const QString& separator);
    // Whether every column of the two current contacts but the id and the
    // stamps is equal (texts with letter case).
    bool IsSameContact(const CContactsSet& other) const;
    // Adds a copy of another set's current contact, its places translated
    // through the map (0 when absent); the new id, 0 after an engine error.
    int AddCopyOf(const CContactsSet& source, const QHash<qint32, qint32>& placeNameMap);
    // Deletes the contact (0: the current row) with its links, note, list
    // memberships and mark; kOnlyUnused keeps a contact still linked (0).
    // The rows deleted.
    int DeleteRecord(int id, int options);
    // The address of a GEDCOM text that starts "Email" or "E-mail" and a
    // separator; false for any other text.
    static bool ExtractEmailText(const QString& text, QString& address);

    bool m_Group = false; // [Group]
    qint32 m_LocalSite = 0; // [Local Site]
    QString m_Address1; // [Address 1]
    QString m_Address2; // [Address 2]
    qint32 m_Place = 0; // [Place]
    QString m_ZipPostalCode; // [Zip/Postal Code]
    QString m_Telephone; // [Telephone]
    QString m_Fax; // [Fax]
    QString m_EMail; // [E-Mail]
    QString m_WebLink; // [Web Link]
};
