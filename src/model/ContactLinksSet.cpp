/*
 * Keeps the rows that tie contacts to the records owning them: it adds, copies, moves and deletes
 * links, and words or filters one for output. A link is found by its type word, the record's id
 * and the contact's id. Adding goes through the bound members, from AddNew over the assignments to
 * Update, while ReplaceRef and DeleteLinks run SQL on the table directly. Contacts are compared,
 * made and deleted through a CContactsSet, so a new contact must be saved before a link can hold
 * its id.
 */
#include "model/ContactLinksSet.h"

#include "model/ContactsSet.h"
#include "model/IDNameSet.h"
#include "model/IndividualsSet.h"
#include "model/RecordTransaction.h"
#include "model/RecordTypes.h"
#include "model/RecordsetOwner.h"
#include "model/ResearchersSet.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

namespace {

// The address-type words; "other" is in the table but names no type.
const char* const kAddressTypeWords[] = {"none", "home", "school", "work", "other"};
// One less than the number of words, so FindAddressType stops before "other".
constexpr int kAddressTypes = 4;

} // namespace

CContactLinksSet::CContactLinksSet(DbDatabase* database)
    : DbRecordset(database)
{
}

QString CContactLinksSet::GetDefaultSQL() const
{
    return QStringLiteral("[Contact Links]");
}

void CContactLinksSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Long(QStringLiteral("[Ref]"), m_Ref);
    fx.Long(QStringLiteral("[Contact Ref]"), m_ContactRef);
    fx.Text(QStringLiteral("[Mailing Name]"), m_MailingName);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
    fx.Long(QStringLiteral("[Address Type]"), m_AddressType);
    fx.Bool(QStringLiteral("[Preferred]"), m_Preferred);
    fx.Bool(QStringLiteral("[Historical]"), m_Historical);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

int CContactLinksSet::ReplaceRef(const QString& refType, int oldRef, int newRef, bool marksOnly)
{
    DbDatabase* db = GetDatabase();
    CRecordsetOwner* document = GetRecordsetDocument(this);
    // Only the mark query needs the document, so without marksOnly a set that has none can still
    // move its links.
    if (!db || (marksOnly && !document))
        return 0;
    int moved = 0;
    const QList<QVariantList> rows = db->Query(
        QStringLiteral("SELECT [Contact Ref] FROM [Contact Links] WHERE [Ref Type] = ?1 AND [Ref] = ?2"), {refType, oldRef});
    for (const QVariantList& row : rows) {
        const int contact = row.at(0).toInt();
        if (marksOnly && document->SetRecordMark(contact, kTypeContact, CRecordsetOwner::kMarkQuery) != 1)
            continue;
        // OR IGNORE leaves the old row in place, counted 0, where a uniqueness rule refuses the
        // new one, and the delete below removes it. With links to contacts 4 and 9, and 9 already
        // linked to newRef, 4 moves, the old row of 9 goes and the result is 1.
        moved += db->Execute(QStringLiteral("UPDATE OR IGNORE [Contact Links] SET [Ref] = ?1 "
                                            "WHERE [Ref Type] = ?2 AND [Ref] = ?3 AND [Contact Ref] = ?4"),
            {newRef, refType, oldRef, contact});
        // Matches nothing once the row has moved, because it looks for oldRef; the two ids must
        // therefore differ.
        db->Execute(QStringLiteral("DELETE FROM [Contact Links] WHERE [Ref Type] = ?1 AND [Ref] = ?2 AND [Contact Ref] = ?3"),
            {refType, oldRef, contact});
    }
    return moved;
}

// ---- New rows ---------------------------------------------------------------

void CContactLinksSet::AddNew()
{
    if (!CanUpdate())
        return;
    DbRecordset::AddNew();
    m_RefType.clear();
    m_MailingName.clear();
    m_Ref = 0;
    m_ContactRef = 0;
    m_Sequence = 0;
    m_AddressType = 0;
    m_Historical = false;
    m_Preferred = false;
}

void CContactLinksSet::Update()
{
    // Copies made by AddCopyOf pass here too, so they carry the time of copying and not the
    // source's date.
    m_ChangeDate = DbDateTime::CurrentDateTime();
    if (m_MailingName.isEmpty())
        SetFieldNull(&m_MailingName);
    DbRecordset::Update();
}

int CContactLinksSet::AddCopyOf(const CContactLinksSet& source, int ref, int contactRef)
{
    try {
        // The source must be another object, since AddNew clears this set's members before they
        // are read.
        AddNew();
        m_RefType = source.m_RefType;
        // Only a negative argument keeps the source's value; 0 replaces it. With ref 12 and
        // contactRef -1 the copy belongs to record 12 and keeps the source's contact.
        m_Ref = ref >= 0 ? ref : source.m_Ref;
        m_ContactRef = contactRef >= 0 ? contactRef : source.m_ContactRef;
        m_MailingName = source.m_MailingName;
        m_Sequence = source.m_Sequence;
        m_AddressType = source.m_AddressType;
        m_Historical = source.m_Historical;
        m_Preferred = source.m_Preferred;
        Update();
    } catch (const DbException& error) {
        // The pending row is dropped before the error goes on, because ShowOrPassOn may leave this
        // method by passing it to an enclosing transaction.
        if (GetEditMode() != dbEditNone)
            CancelUpdate();
        ShowOrPassOn(GetDatabase(), error);
        return 0;
    }
    return 1;
}

// ---- Words and selections ---------------------------------------------------------

QString CContactLinksSet::GetMailingName()
{
    if (!m_MailingName.isEmpty())
        return m_MailingName;
    if (m_RefType == QLatin1String("I")) {
        CIndividualsSet individuals(GetDatabase());
        if (individuals.OpenChecked() && individuals.FindByID(m_Ref))
            return individuals.FormatDisplayName(0, 3, QString());
    } else if (m_RefType == QLatin1String("R")) {
        CResearchersSet researchers(GetDatabase());
        if (researchers.OpenChecked() && researchers.FindByID(m_Ref))
            return researchers.GetDisplayName();
    }
    return QString();
}

bool CContactLinksSet::MatchesAddressFilter(int flags) const
{
    if ((flags & 0x1) || ((flags & 0x2) && m_Preferred))
        return true;
    // The bits do not follow the order of the types: home (1) is 0x10 and school (2) is 0x8. Flags
    // 0x12 pass a home link and any preferred one, but not a plain work link, which needs 0x20.
    switch (m_AddressType) {
    case 0: return (flags & 0x4) != 0;
    case 1: return (flags & 0x10) != 0;
    case 2: return (flags & 0x8) != 0;
    case 3: return (flags & 0x20) != 0;
    default: return false;
    }
}

bool CContactLinksSet::FindAddressType(const QString& word, int& type)
{
    for (int i = 0; i < kAddressTypes; ++i) {
        if (word.compare(QLatin1String(kAddressTypeWords[i]), Qt::CaseInsensitive) == 0) {
            type = i;
            return true;
        }
    }
    // 0 is also the number of "none", so only the return value tells an unknown word from that
    // one.
    type = 0;
    return false;
}

// ---- Links of a record ---------------------------------------------------------

int CContactLinksSet::DeleteLinks(const QString& refType, int ref)
{
    DbDatabase* db = GetDatabase();
    if (!db)
        return 0;
    int deleted = 0;
    const bool done = RunAllOrNothing(db, [&] {
        // The contact ids are read before the links go, as nothing else here tells which contacts
        // the record had.
        QList<int> contacts;
        for (const QVariantList& row : db->Query(
                 QStringLiteral("SELECT [Contact Ref] FROM [Contact Links] WHERE [Ref Type] = ? AND [Ref] = ?"), {refType, ref}))
            contacts.append(row.value(0).toInt());
        deleted = db->Execute(QStringLiteral("DELETE FROM [Contact Links] WHERE [Ref Type] = ? AND [Ref] = ?"), {refType, ref});
        CContactsSet set(db);
        set.OpenChecked();
        // Runs after the links are deleted, because kOnlyUnused keeps a contact that any link
        // still names. A contact shared with another record therefore stays and adds 0.
        for (int contact : std::as_const(contacts))
            deleted += set.DeleteRecord(contact, CContactsSet::kOnlyUnused);
        return true;
    });
    return done ? deleted : 0;
}

int CContactLinksSet::AddLinkUnique(CContactsSet& newContact, const QString& refType, int ref, const QString& mailingName,
    bool historical, bool preferred, int addressType)
{
    // Opens a contacts set for this one call; a caller with many links saves that by using the
    // other overload.
    CContactsSet existing(GetDatabase());
    existing.OpenChecked();
    return AddLinkUnique(newContact, existing, refType, ref, mailingName, historical, preferred, addressType);
}

int CContactLinksSet::AddLinkUnique(CContactsSet& newContact, CContactsSet& existing, const QString& refType, int ref,
    const QString& mailingName, bool historical, bool preferred, int addressType)
{
    DbDatabase* db = GetDatabase();
    for (const QVariantList& row : db->Query(
             QStringLiteral("SELECT [Contact Ref] FROM [Contact Links] WHERE [Ref Type] = ? AND [Ref] = ? ORDER BY [Sequence]"),
             {refType, ref})) {
        const int contact = row.value(0).toInt();
        // FindByID moves existing from row to row, so it must not be the same object as
        // newContact, which has to stay on the added row. The id test keeps the new contact from
        // matching itself.
        if (contact != newContact.m_ID && existing.FindByID(contact) && existing.IsSameContact(newContact)) {
            newContact.DeleteRecord(newContact.m_ID, 0);
            return 0;
        }
    }
    if (!IsOpen())
        Open();
    AddNew();
    m_ContactRef = newContact.m_ID;
    m_RefType = refType;
    m_Ref = ref;
    m_MailingName = mailingName;
    m_Historical = historical;
    m_Preferred = preferred;
    m_AddressType = addressType;
    m_Sequence = 0;
    Update();
    return 1;
}

bool CContactLinksSet::FindOrAddPlaceContact(int placeId, CContactsSet& contacts, int flags)
{
    DbDatabase* db = GetDatabase();
    const QVariant linked = db->QueryValue(
        QStringLiteral("SELECT [Contact Ref] FROM [Contact Links] WHERE [Ref Type] = 'P' AND [Ref] = ? "
                       "ORDER BY [Sequence], rowid LIMIT 1"), {placeId});
    if (!contacts.IsOpen())
        contacts.OpenChecked();
    // A link whose contact can't be found counts as no contact, so with kCreate a new one is made.
    if (linked.isValid() && contacts.FindByID(linked.toInt()))
        return true;
    if (!(flags & kCreate))
        return false;
    const bool done = RunAllOrNothing(db, [&] {
        contacts.AddNew();
        contacts.Update();
        // The saved row is found again by the highest id, which gives the link below its [Contact
        // Ref].
        if (!contacts.FindByID(int(contacts.GetMaxID())))
            return false;
        if (!IsOpen())
            Open();
        AddNew();
        m_RefType = QStringLiteral("P");
        m_Ref = placeId;
        m_Sequence = 0;
        m_ContactRef = contacts.m_ID;
        m_Preferred = true;
        Update();
        return true;
    });
    return done && contacts.FindByID(contacts.m_ID);
}
