// The loading pass's addresses: every ADDR structure becomes a contact
// linked to the record (or the person of the event) that holds it.
#include "gedcom/import/GEDCOMLoader.h"

#include "foundation/WordLists.h"
#include "gedcom/import/GEDCOMImportTags.h"
#include "model/ContactLinksSet.h"
#include "model/ContactsSet.h"
#include "model/EventsSet.h"
#include "model/PlacesNamesSet.h"
#include "places/PlaceText.h"
#include "platform/db/DbDatabase.h"

#include <QRegularExpression>

namespace {

// Levels handed to ParsePlaceText as the level of the first part of a place text: the smaller the
// number, the wider the area.
constexpr int kCityLevel = 5;
constexpr int kStateLevel = 2;
constexpr int kCountryLevel = 1;

// The postal code of an address item, taken out of it: its last word when
// that begins with a digit, else its first word when the item does.
QString ExtractPostalCode(QString& text)
{
    // The code is cut out of the caller's text, which keeps the trimmed rest: "Leeds 12345"
    // returns "12345" and leaves "Leeds", while "1010 Wien" returns "1010" and leaves "Wien". Text
    // that is nothing but the code ends up empty, and without a leading digit in either word an
    // empty string is returned.
    text = text.trimmed();
    const qsizetype lastBlank = text.lastIndexOf(QLatin1Char(' '));
    const QString last = text.mid(lastBlank + 1);
    if (!last.isEmpty() && last.at(0).isDigit()) {
        const QString code = last;
        text = lastBlank < 0 ? QString() : text.left(lastBlank).trimmed();
        return code;
    }
    if (!text.isEmpty() && text.at(0).isDigit()) {
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        const QString code = blank < 0 ? text : text.left(blank);
        text = blank < 0 ? QString() : text.mid(blank + 1).trimmed();
        return code;
    }
    return QString();
}

} // namespace

// HandleAddressLine lets these tags open a contact without ADDR and then sorts them into columns
// with e-mail as the fallback, so a tag added here without its own branch there lands in m_EMail.
bool CGEDCOMLoader::IsContactTag(int tag) const
{
    const GedcomImportTags& t = m_tags;
    return tag == t.phon || tag == t.email || tag == t.emailExt || tag == t.emal || tag == t.fax || tag == t.faxExt
        || t.IsWebTag(tag);
}

// Returns true when the line was used for the current contact and false when the caller has to
// deal with it. The contact stays an unsaved new row across calls, with m_addressLevel at 0 or
// more meaning one is open, until CompleteAddress stores it.
bool CGEDCOMLoader::HandleAddressLine(int tag)
{
    const GedcomImportTags& t = m_tags;
    const int level = m_level;
    const QString& value = m_reader.GetValue();
    const bool cont = m_continuation != 0;
    CContactsSet& contact = *m_contacts;
    const bool opening = tag == t.addr || tag == t.addrExt || tag == t.contact;
    // A repository's telephone, e-mail, fax or web address may stand
    // without an ADDR (GEDCOM 5.5.1): they make its contact all the same.
    if (IsContactTag(tag) && level == 1 && m_recordTag == t.repo && m_recordId > 0
        && (m_addressLevel < 0 ? !cont : m_addressWithoutText && level == m_addressLevel)) {
        // The first such line opens the contact; its siblings on the same level then join it, so a
        // PHON and an EMAIL of one repository give one contact, not two. A continuation line
        // cannot open one.
        if (m_addressLevel < 0) {
            contact.AddNew();
            for (QString* text : {&contact.m_Address1, &contact.m_Address2, &contact.m_ZipPostalCode,
                     &contact.m_Telephone, &contact.m_Fax, &contact.m_EMail, &contact.m_WebLink, &contact.m_Name})
                text->clear();
            contact.m_Place = 0;
            contact.m_LocalSite = 0;
            m_address = PendingAddress();
            m_addressLevel = level;
            m_addressWithoutText = true;
            // The id stays 0 until CompleteAddress has stored the row and fills it in.
            m_context[size_t(level)] = {Ref::Contact, 0, -1};
        }
        QString& column = tag == t.phon ? contact.m_Telephone
            : tag == t.fax || tag == t.faxExt ? contact.m_Fax
            : t.IsWebTag(tag) ? contact.m_WebLink
                              : contact.m_EMail;
        // A continuation extends the last number with m_joiner, while a repeated tag starts a new
        // entry: PHON 111 and PHON 222 give "111; 222".
        if (cont)
            column += m_joiner;
        else if (!column.isEmpty())
            column += QStringLiteral("; ");
        column += value;
        return true;
    }
    if (opening && !cont && level >= 1) {
        // The new row and m_address hold a single pending address, so a second opening tag is
        // refused until CompleteAddress has closed the first.
        if (m_addressLevel >= 0)
            return false; // one address at a time
        contact.AddNew();
        for (QString* text : {&contact.m_Address1, &contact.m_Address2, &contact.m_ZipPostalCode, &contact.m_Telephone,
                 &contact.m_Fax, &contact.m_EMail, &contact.m_WebLink, &contact.m_Name})
            text->clear();
        contact.m_Place = 0;
        contact.m_LocalSite = 0;
        m_address = PendingAddress();
        m_addressLevel = level;
        m_reader.SetAddressLevel(level);
        m_context[size_t(level)] = {Ref::Contact, 0, -1};
        // When the value is taken as an e-mail address it goes to m_EMail and the address text
        // stays empty.
        if (tag != t.contact && !CContactsSet::ExtractEmailText(value, contact.m_EMail))
            contact.m_Address1 = value;
        return true;
    }
    if (m_addressLevel < 0)
        return false;
    // A CONT line is set off by "; " and other continuations are glued on directly, so "12 High
    // St" continued by CONT "Leeds" becomes "12 High St; Leeds". SplitAddressLine later relies on
    // these semicolons to tell the lines apart.
    if (cont && opening && level == m_addressLevel) {
        // Further lines of the address text.
        if (!contact.m_Address1.isEmpty())
            contact.m_Address1 += m_continuation == kTagCont ? QStringLiteral("; ") : QString();
        contact.m_Address1 += value;
        return true;
    }
    // From here on only lines below the address belong to it; one on its own level or above is
    // left to the caller.
    if (level <= m_addressLevel)
        return false;
    const auto addTo = [&](QString& column) {
        if (!cont && !column.isEmpty())
            column += QStringLiteral("; ");
        column += value;
    };
    if (tag == t.adr1 || tag == t.adr2 || tag == t.adr3) {
        if (!cont && CContactsSet::ExtractEmailText(value, contact.m_EMail))
            return true;
        // ADR1 replaces the text gathered from the ADDR line, and ADR2 replaces the second address
        // column. ADR3 has no column of its own and is added to that second one on a new line, so
        // it has to follow ADR2 to survive.
        if (tag == t.adr1) {
            contact.m_Address1 = cont ? contact.m_Address1 + m_joiner + value : value;
        } else if (tag == t.adr2) {
            contact.m_Address2 = cont ? contact.m_Address2 + m_joiner + value : value;
        } else {
            if (!contact.m_Address2.isEmpty())
                contact.m_Address2 += QStringLiteral("\r\n");
            contact.m_Address2 += value;
        }
        return true;
    }
    if (tag == t.phon) {
        addTo(contact.m_Telephone);
    } else if (tag == t.email || tag == t.emailExt || tag == t.emal) {
        addTo(contact.m_EMail);
    } else if (tag == t.fax || tag == t.faxExt) {
        addTo(contact.m_Fax);
    } else if (t.IsWebTag(tag)) {
        addTo(contact.m_WebLink);
    } else if (tag == t.groupTag || tag == t.groupExt) {
        contact.m_Name += m_joiner + value;
    } else if (tag == t.city) {
        // City, state and country are only collected here; CompleteAddress joins them once all
        // have been read, so their order in the input does not matter.
        m_address.city = value.trimmed();
    } else if (tag == t.stae) {
        m_address.state += value.trimmed();
    } else if (tag == t.ctry) {
        m_address.country += value.trimmed();
    } else if (tag == t.post) {
        contact.m_ZipPostalCode = value.trimmed();
    } else if (tag == t.nameExt) {
        m_address.mailingName += m_joiner + value;
    } else if ((tag == t.type || tag == t.typeExt) && !cont) {
        // A refused type leaves its cause in m_reason, which tells an empty value from an unknown
        // one.
        if (value.trimmed().isEmpty()) {
            m_reason = kReasonEmptyValue;
            return false;
        }
        if (!CContactLinksSet::FindAddressType(value.trimmed(), m_address.kind)) {
            m_reason = kReasonBadValue;
            return false;
        }
    } else if (tag == t.flag && !cont) {
        const QString word = value.trimmed();
        if (word.compare(QLatin1String("historical"), Qt::CaseInsensitive) == 0)
            m_address.historical = true;
        else if (word.compare(QLatin1String("preferred"), Qt::CaseInsensitive) == 0)
            m_address.preferred = true;
        else
            return false;
    } else if (tag == t.place && !cont) {
        int nameId = 0;
        int siteId = 0;
        QString modifier;
        ResolvePlaceValue(value.trimmed(), QString(), &nameId, &siteId, &modifier);
        // This place is provisional: a place that CompleteAddress or SplitAddressLine finds in the
        // address texts overwrites it.
        contact.m_Place = nameId;
        contact.m_LocalSite = siteId;
    } else {
        return false;
    }
    return true;
}

// Called by CompleteAddress while the contact row is still being edited; it moves parts of
// m_Address1 to the place, postal code and mailing name.
void CGEDCOMLoader::SplitAddressLine()
{
    // An address written on one line, without city, state or country
    // lines: its place is taken from the line.
    CContactsSet& contact = *m_contacts;
    QString& line = contact.m_Address1;
    // The search starts at the second character, so a separator in first position does not count.
    // A line without any other separator, or one accompanied by a second address column, is left
    // as it stands.
    const qsizetype separator = line.indexOf(QRegularExpression(QStringLiteral("[,;]")), 1);
    if (separator < 1 || !contact.m_Address2.isEmpty())
        return;
    const auto parse = [&](const QString& text) {
        // Only a positive id is stored, so a text that cannot be resolved keeps the place set
        // before.
        const int place = m_placeParser->ParsePlaceText(text, 0, kCityLevel, 1, -1, QString());
        if (place > 0)
            contact.m_Place = place;
    };
    // The whole line names a known place.
    QString probe = line;
    // The lookup works on a copy, which keeps the line intact for the splitting below when nothing
    // is found.
    if (const int known = m_placeNameRows->LookupPlaceText(probe, 0, kCityLevel, 1, 0, QString(), 0); known > 0) {
        contact.m_Place = known;
        line.clear();
        return;
    }
    if (line.contains(QLatin1Char(';'))) {
        QStringList items;
        SplitToArray(items, line, QStringLiteral(";"));
        line.clear();
        // The code is sought in the last item only, and not at all when a POST line already
        // supplied one.
        if (contact.m_ZipPostalCode.isEmpty() && !items.isEmpty())
            contact.m_ZipPostalCode = ExtractPostalCode(items.last());
        QStringList placeParts;
        for (const QString& entry : std::as_const(items)) {
            QString item = entry;
            while (!item.isEmpty() && item.at(0).isSpace())
                item.remove(0, 1);
            if (item.isEmpty())
                continue;
            // Items fill the mailing name, then the street, then the place: "John Smith; 12 High
            // St; Leeds; England 12345" gives the name, the street, the code 12345 and the place
            // text "Leeds,England". If a mailing name was already given, the first item becomes
            // the street instead.
            if (m_address.mailingName.isEmpty())
                m_address.mailingName = item;
            else if (line.isEmpty())
                line = item;
            else
                placeParts << item;
        }
        if (!placeParts.isEmpty())
            parse(placeParts.join(QLatin1Char(',')));
        return;
    }
    // Commas only: a house number before the first comma keeps the street.
    const qsizetype first = line.indexOf(QLatin1Char(','));
    const qsizetype second = line.indexOf(QLatin1Char(','), first + 1);
    const qsizetype digit = line.indexOf(QRegularExpression(QStringLiteral("[0-9]")));
    // The street is split off only if a digit precedes the first comma and a second comma follows:
    // "12 High St, Leeds, England" keeps "12 High St" and parses "Leeds, England". Otherwise the
    // whole line is parsed as the place, as with "Leeds, England".
    if (second >= 0 && digit >= 0 && digit <= first) {
        QString rest = line.mid(first + 1);
        while (!rest.isEmpty() && rest.at(0).isSpace())
            rest.remove(0, 1);
        line.truncate(first);
        parse(rest);
    } else {
        parse(line);
        line.clear();
    }
}

void CGEDCOMLoader::CompleteAddress()
{
    // The level is saved because the open state is reset first, so that even the early return
    // below leaves no address open and the reader is told so.
    const int level = m_addressLevel;
    m_addressLevel = -1;
    m_addressWithoutText = false;
    m_reader.SetAddressLevel(-1);
    CContactsSet& contact = *m_contacts;
    if (contact.GetEditMode() == dbEditNone)
        return;
    // The place the city, state and country lines name, from the lowest
    // level given.
    QString text = m_address.city;
    int first = kCityLevel;
    // The first part present fixes the starting level, and missing parts leave no empty slot:
    // Leeds and England without a state give "Leeds,England" from level 5, a state with a country
    // starts at 2, a country alone at 1. The loop's level hides the address level of the same
    // name.
    for (const auto& [part, level] : {std::pair{&m_address.state, kStateLevel}, {&m_address.country, kCountryLevel}}) {
        if (text.isEmpty())
            first = level;
        else if (!part->isEmpty())
            text += QLatin1Char(',');
        text += *part;
    }
    if (!text.isEmpty()) {
        const int place = m_placeParser->ParsePlaceText(text, 0, first, 1, -1, QString());
        if (place > 0)
            contact.m_Place = place;
    } else {
        SplitAddressLine();
    }
    contact.m_ChangeDate = m_recordChange;
    contact.m_Researcher = m_stampResearcher;
    // The flag is raised for this one Update, after the change date and researcher have been set,
    // and dropped again because later updates use the same row set.
    contact.m_UpdateOptions |= kUpdateKeepStamps;
    contact.Update();
    contact.m_UpdateOptions &= ~kUpdateKeepStamps;
    // Makes the row just written the current one, so that the m_ID read below is that of the new
    // contact.
    contact.SetBookmark(contact.GetLastModifiedBookmark());
    m_context[size_t(level)].id = contact.m_ID;
    if (level < 1)
        return;
    // The owner: the structure above; an event's address belongs to the
    // person of the record, or in a family record to the family.
    QString owner = RefLetter(level - 1);
    int ownerId = m_context[size_t(level - 1)].id;
    // With an event on level 1 and its ADDR on level 2, RefLetter(1) is "E", and the link goes to
    // the level 0 record with m_recordId instead.
    const bool ofEvent = owner == QLatin1String("E");
    if (ofEvent) {
        owner = RefLetter(0);
        ownerId = m_recordId;
    }
    // Without a usable owner the contact remains stored but gets no link.
    if (owner.isEmpty() || ownerId <= 0)
        return;
    // A second row set, opened on first need and kept for later addresses, lets AddLinkUnique look
    // at other contacts while m_contacts stays on the new one.
    if (!m_comparedContacts) {
        m_comparedContacts = std::make_unique<CContactsSet>(m_db);
        m_comparedContacts->OpenChecked();
    }
    const int added = m_contactLinks->AddLinkUnique(contact, *m_comparedContacts, owner, ownerId,
        m_address.mailingName.trimmed(), m_address.historical, m_address.preferred, m_address.kind);
    // Only the field of the event row still open is set here; storing that row is left to the code
    // that handles the event.
    if (ofEvent && m_eventOpen && added > 0)
        m_events->m_ContactRef = contact.m_ID;
}
