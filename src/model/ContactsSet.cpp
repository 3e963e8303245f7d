/*
 * Reads, writes, formats and deletes contacts, and picks the one that stands for a record by
 * querying [Contact Links]. The formatting methods work on the current row: GetPreferredAddress
 * and FormatMailingLabel first choose a contact, move this set to it and then call FormatAddress,
 * so the caller's position is lost. Place names are not stored in the row but looked up by level
 * from its place ids. Both delete methods end in DeleteRecord, which hands the work to the
 * reference catalogue.
 */
#include "model/ContactsSet.h"

#include "foundation/StringLoader.h"
#include "model/CopiedRow.h"
#include "model/IndividualsSet.h"
#include "model/PlacesNamesSet.h"
#include "model/RecordDeletion.h"
#include "model/RecordTypes.h"
#include "model/ResearchersSet.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"

namespace {

constexpr int kStrContactLabel = 41643;
// A flag of GetLevelName, not of FormatAddress; that it equals kMarkSurname has no meaning, as the
// two go to different methods.
constexpr int kPostalName = 0x20;

// The owner's name on a label: an individual's with its surname marked as
// asked, a researcher's; none for other records.
QString OwnerName(DbDatabase* db, const QString& refType, int ref, int flags)
{
    if (refType == QLatin1String("I")) {
        CIndividualsSet individuals(db);
        // The two values differ only in bit 0x80, which asks for the marked surname.
        if (individuals.OpenChecked() && individuals.FindByID(ref))
            return individuals.FormatDisplayName((flags & CContactsSet::kMarkSurname) ? 0x180 : 0x100, 3, QString());
    } else if (refType == QLatin1String("R")) {
        CResearchersSet researchers(db);
        if (researchers.OpenChecked() && researchers.FindByID(ref))
            return researchers.GetDisplayName();
    }
    return QString();
}

} // namespace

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

void CContactsSet::AddNew()
{
    CIDNameSet::AddNew();
    // The id, the researcher and the change date are not touched here; they belong to the base.
    for (QString* text : {&m_Address1, &m_Address2, &m_Fax, &m_Name, &m_ZipPostalCode, &m_Telephone, &m_EMail, &m_WebLink})
        text->clear();
    m_Group = false;
    m_LocalSite = 0;
    m_Place = 0;
}

void CContactsSet::Update()
{
    for (QString* text : {&m_Name, &m_ZipPostalCode, &m_Telephone, &m_EMail, &m_WebLink, &m_Address1, &m_Address2, &m_Fax}) {
        // Only empty texts need this step; the others are saved from their bound members.
        if (text->isEmpty())
            SetFieldText(*text, QString());
    }
    CIDNameSet::Update();
}

// ---- Addresses -----------------------------------------------------------------

QString CContactsSet::FormatAddress(int flags, const QString& separator)
{
    QString out;
    // Puts the separator before each part, so no part needs to know whether it is the first; empty
    // parts leave no trace.
    const auto append = [&](const QString& part) {
        if (!part.isEmpty())
            out += separator + part;
    };
    CPlacesNamesSet names(GetDatabase());
    // An id of 0 means no place and gives an empty text without a lookup.
    const auto levelName = [&](int id, int level, int nameFlags) {
        return id > 0 ? names.GetLevelName(id, level, nameFlags) : QString();
    };
    if (flags & kAddressLines) {
        append(m_Address1);
        append(m_Address2);
    }
    if (flags & kCityLine) {
        // Builds one part out of up to three, with punctuation only between those present: "Ames",
        // "IA" and "50010" give "Ames, IA  50010", without the state "Ames  50010", and the code
        // alone "50010".
        QString line = levelName(m_Place, 5, 0);
        const QString state = levelName(m_Place, 2, kPostalName);
        if (!state.isEmpty())
            line += (line.isEmpty() ? QString() : QStringLiteral(", ")) + state;
        if (!m_ZipPostalCode.isEmpty())
            line += (line.isEmpty() ? QString() : QStringLiteral("  ")) + m_ZipPostalCode;
        append(line);
    }
    if (flags & kLocalSite)
        append(levelName(m_LocalSite, 6, 0));
    // The table's order fixes the output order, from city to country. Its city is the same level 5
    // name as in the city line, so asking for both prints the town twice.
    const struct {
        int flag;
        int level;
    } levels[] = {{kCity, 5}, {kTownship, 4}, {kCounty, 3}, {kState, 2}, {kCountry, 1}};
    for (const auto& level : levels) {
        if (flags & level.flag)
            append(levelName(m_Place, level.level, 0));
    }
    if (flags & kTelephone)
        append(m_Telephone);
    if (flags & kEMail)
        append(m_EMail);
    if (flags & kWebLink)
        append(m_WebLink);
    // Appended parts are never empty, so a longer text means at least one was added. With ";" as
    // separator, ";12 Elm St;Ames" becomes "12 Elm St;Ames".
    if (out.size() > separator.size())
        out.remove(0, separator.size());
    return out;
}

QString CContactsSet::GetPreferredAddress(const QString& refType, int ref)
{
    // Of several preferred links the one with the lowest contact id wins, whereas
    // FormatMailingLabel goes by sequence.
    const QVariant contact = GetDatabase()->QueryValue(
        QStringLiteral("SELECT [Contact Ref] FROM [Contact Links] WHERE [Ref Type] = ? AND [Ref] = ? AND [Preferred] <> 0 "
                       "ORDER BY [Contact Ref] LIMIT 1"),
        {refType, ref});
    if (!IsOpen())
        OpenChecked();
    if (!contact.isValid() || !FindByID(contact.toInt()))
        return QStringLiteral("(no preferred address)");
    // FormatAddress does not test bit 0x1, so it adds nothing here. A contact without these parts
    // gives an empty text, not the placeholder above.
    return FormatAddress(kAddressLines | kCityLine | 0x1, QStringLiteral(";"));
}

QString CContactsSet::FormatMailingLabel(int ref, const QString& refType, int flags, const QString& separator)
{
    DbDatabase* db = GetDatabase();
    if (!db)
        return QString();
    // The preferred link, else the first in sequence order.
    int contact = 0;
    QString mailingName;
    bool first = true;
    for (const QVariantList& row : db->Query(
             QStringLiteral("SELECT [Contact Ref], [Mailing Name], [Preferred] FROM [Contact Links] "
                            "WHERE [Ref Type] = ? AND [Ref] = ? ORDER BY [Sequence], rowid"),
             {refType, ref})) {
        const bool preferred = row.value(2).toInt() != 0;
        // The first row is the fallback and the first preferred row replaces it and ends the loop.
        // For contacts 5, 8 and 9 in sequence, with 8 and 9 preferred, 8 is taken together with
        // the mailing name of its link.
        if (first || preferred) {
            contact = row.value(0).toInt();
            mailingName = row.value(1).toString();
        }
        first = false;
        if (preferred)
            break;
    }
    QString name;
    if (flags & kMailingName) {
        name = mailingName;
        // Trailing blanks go before the test for empty, so a name of blanks alone also falls back
        // to the owner's name.
        while (name.endsWith(QLatin1Char(' ')))
            name.chop(1);
        if (name.isEmpty())
            name = OwnerName(db, refType, ref, flags);
    }
    if (!IsOpen())
        OpenChecked();
    if (contact <= 0 || !FindByID(contact))
        return name;
    const QString address = separator == QLatin1String(" (")
        ? FormatAddress(flags, QStringLiteral("; ")) + QLatin1Char(')')
        : FormatAddress(flags, separator);
    // An address that already begins with the name, for instance in its first line, is not given
    // the name a second time.
    if (name.isEmpty() || address.startsWith(name))
        return address;
    // A contact without the parts asked for leaves the name alone, not the
    // name and a dangling separator (the parenthesis form closes anyway).
    if (address.isEmpty())
        return name;
    return name + separator + address;
}

bool CContactsSet::IsSameContact(const CContactsSet& other) const
{
    // AddLinkUnique deletes a new contact that compares equal here, so a column left out of this
    // list could cost data. A null text equals an empty one.
    return m_ZipPostalCode == other.m_ZipPostalCode && m_Telephone == other.m_Telephone && m_EMail == other.m_EMail
        && m_WebLink == other.m_WebLink && m_LocalSite == other.m_LocalSite && m_Place == other.m_Place
        && m_Address1 == other.m_Address1 && m_Address2 == other.m_Address2 && m_Fax == other.m_Fax
        && m_Name == other.m_Name && m_Group == other.m_Group;
}

bool CContactsSet::ExtractEmailText(const QString& text, QString& address)
{
    // Seven characters are the least for "Email", a separator and one character of address. On
    // every false return the address argument keeps its value.
    if (text.size() < 7)
        return false;
    QString work = text;
    // Dropping the hyphen lets one comparison serve both spellings: "E-mail: abc" becomes "Email:
    // abc", the colon at index 5 is the separator, and "abc" remains.
    if (work.at(1) == QLatin1Char('-'))
        work.remove(1, 1);
    if (work.size() < 6 || work.left(5).compare(QLatin1String("Email"), Qt::CaseInsensitive) != 0)
        return false;
    const QChar separator = work.at(5);
    // Refuses words that merely begin alike, such as "Emailed".
    if (!separator.isPunct() && !separator.isSpace())
        return false;
    address = work.mid(6);
    while (address.startsWith(QLatin1Char(' ')))
        address.remove(0, 1);
    return true;
}

// ---- Copies and deletes --------------------------------------------------------

int CContactsSet::AddCopyOf(const CContactsSet& source, const QHash<qint32, qint32>& placeNameMap)
{
    // AddCopiedRow calls the DbRecordset versions of AddNew and Update, so the clearing and null
    // handling of this class are bypassed and the lambda must set each column to be copied.
    return AddCopiedRow(*this, [&] {
        m_Group = source.m_Group;
        m_Name = source.m_Name;
        // Place ids hold only in the source's database; one missing from the map becomes 0, which
        // FormatAddress treats as no place.
        m_LocalSite = placeNameMap.value(source.m_LocalSite, 0);
        m_Place = placeNameMap.value(source.m_Place, 0);
        m_Address1 = source.m_Address1;
        m_Address2 = source.m_Address2;
        m_ZipPostalCode = source.m_ZipPostalCode;
        m_Telephone = source.m_Telephone;
        m_Fax = source.m_Fax;
        m_EMail = source.m_EMail;
        m_WebLink = source.m_WebLink;
    });
}

int CContactsSet::DeleteWithLinks(int id, int options)
{
    return DeleteRecord(id, options);
}

int CContactsSet::DeleteRecord(int id, int options)
{
    // Settled before the set is opened, so that 0 on a closed set doesn't pick whatever row
    // opening lands on.
    if (id == 0)
        id = (IsOpen() && !IsEOF() && !IsBOF()) ? m_ID : 0;
    if (!IsOpen())
        OpenChecked();
    // One link of any record is enough to keep the contact. This option is handled here, so only
    // kAskFirst is passed on below.
    if ((options & kOnlyUnused)
        && GetDatabase()->QueryValue(QStringLiteral("SELECT 1 FROM [Contact Links] WHERE [Contact Ref] = ? LIMIT 1"), {id}).isValid())
        return 0;
    // The links, the note, the list memberships and the mark hang on the
    // contact in the reference catalogue; events lose it.
    return DeleteWithCatalogue(*this, id, options & kAskFirst, {kStrContactLabel, kTypeContact});
}
