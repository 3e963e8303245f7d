#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Contacts]: contacts (addresses of people and agencies).
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CContactsSet : public CIDNameSet
{
public:
    explicit CContactsSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // Deletes the record with what it owns and clears the references to it.
    int DeleteWithLinks(int id, int options) override;

    // Parts of FormatAddress.
    enum : int { kAddressLines = 0x2, kCityLine = 0x4, kTelephone = 0x8 };
    // The current contact's address from the parts the flags choose (the
    // city line is the place's full name and the postal code), the non-empty
    // parts joined by the separator.
    QString FormatAddress(int flags, const QString& separator);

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
