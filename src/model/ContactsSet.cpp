#include "model/ContactsSet.h"
#include "model/RecordDeletion.h"
#include "model/RecordTypes.h"
#include "model/PlacesNamesSet.h"

CContactsSet::CContactsSet(DbDatabase* database)
    : CIDNameSet(database)
{
}

QString CContactsSet::GetDefaultSQL() const
{
    return QStringLiteral("[Contacts]");
}

void CContactsSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Bool(QStringLiteral("[Group]"), m_Group);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Long(QStringLiteral("[Local Site]"), m_LocalSite);
    fx.Text(QStringLiteral("[Address 1]"), m_Address1);
    fx.Text(QStringLiteral("[Address 2]"), m_Address2);
    fx.Long(QStringLiteral("[Place]"), m_Place);
    fx.Text(QStringLiteral("[Zip/Postal Code]"), m_ZipPostalCode);
    fx.Text(QStringLiteral("[Telephone]"), m_Telephone);
    fx.Text(QStringLiteral("[Fax]"), m_Fax);
    fx.Text(QStringLiteral("[E-Mail]"), m_EMail);
    fx.Text(QStringLiteral("[Web Link]"), m_WebLink);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

QString CContactsSet::FormatAddress(int flags, const QString& separator)
{
    QStringList parts;
    if (flags & kAddressLines)
        parts << m_Address1.trimmed() << m_Address2.trimmed();
    if (flags & kCityLine) {
        QString city;
        if (m_Place > 0) {
            CPlacesNamesSet names(GetDatabase());
            city = names.GetFullName(m_Place, -1, 0);
        }
        const QString postal = m_ZipPostalCode.trimmed();
        parts << (city.isEmpty() || postal.isEmpty() ? city + postal : city + QLatin1Char(' ') + postal);
    }
    if (flags & kTelephone)
        parts << m_Telephone.trimmed();
    parts.removeAll(QString());
    return parts.join(separator);
}

int CContactsSet::DeleteWithLinks(int id, int options)
{
    return DeleteWithCatalogue(*this, id, options, {0, kTypeContact});
}
