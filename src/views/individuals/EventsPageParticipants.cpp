// The events page's participants beyond the individuals of the pair: the
// parents of a child's event linked to the child's family as they are
// typed, the owner's names and contacts an event may name, and the swap of
// a directional event's two individuals.
#include "views/individuals/EventsPage.h"

#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "individuals/EventCitationItems.h"
#include "model/ContactsSet.h"
#include "model/DataItems.h"
#include "model/EventsSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/RecordTypes.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/MyEdit.h"
#include "views/individuals/IndividualsView.h"

#include <QPushButton>

namespace {

enum : int {
    kStrTakePartner = 2448,
    kStrWhoIsTheFather = 2857,
    kStrWhoIsTheMother = 2858,
    kStrSwapReverse = 41840,
    kStrSwapForward = 33141,
};

// The parts of a contact's address the chooser shows.
constexpr int kContactAddressParts = CContactsSet::kMailingName | CContactsSet::kAddressLines | CContactsSet::kCityLine;

} // namespace

// ---- Parents of a child's event ----------------------------------------------------

void CEventsPage::LinkParentsOfEvent(int slot, int person)
{
    // The page's fields are read into the record, the parents are put back to what they were, and
    // CEventSaver then settles them from the slot and the person given. The two questions are
    // passed as callbacks, so the user is asked only if the linking needs an answer.
    CEventsSet& event = *m_events;
    const int child = OwnerId();
    CTamrixDoc& doc = *m_view->database();
    DbDatabase* db = event.GetDatabase();
    ParentLinkQuestions questions;
    questions.takePartner = [](const QString& family) {
        return YesNoBox(ResString(kStrTakePartner), family);
    };
    // The database and the child are captured by value, so the question does not depend on which
    // record the event set stands on when it is asked. If either table cannot be opened the answer
    // is 0, no person.
    questions.otherParent = [this, db, child](int chosen, bool wantMother) {
        const QString prompt = FormatMessage(ResString(wantMother ? kStrWhoIsTheMother : kStrWhoIsTheFather),
            DisplayName(child));
        CIndNamesSet names(db);
        CIndividualsSet people(db);
        if (!names.OpenChecked() || !people.OpenChecked())
            return 0;
        return names.FindIndividual(QString(), chosen, child, -1, prompt, &people,
            wantMother ? QStringLiteral("F") : QStringLiteral("M"),
            CIndNamesSet::kFindAlwaysPick | CIndNamesSet::kFindPickerOption);
    };
    // The fields the user filled in go with the event; the parents are
    // what the linking settles on, from what the event held.
    const ParentFields before{event.m_Primary, event.m_Spouse};
    // Both parents are restored even if the transfer fails. For example, if the event held father
    // 12 and no mother, and reading the fields put 34 in m_Spouse, the record goes back to 12 and
    // 0, and 34 reaches the saver only as the person argument.
    const bool stored = TransferData(true);
    event.m_Primary = before.father;
    event.m_Spouse = before.mother;
    if (!stored)
        return; // a field the user must mend first keeps the focus
    ParentLinkResult linked;
    const EventSaveResult result = CEventSaver(doc).SaveWithParent(event, SaveRequest(), slot, person, questions, linked);
    if (!result.saved) {
        // Nothing was written: the fields show again what the event holds.
        TransferData(false);
        return;
    }
    // From here on the event is stored, so the view is told of the person and the family before
    // AfterSave runs with the id the saver returned.
    m_view->AddToCitingBrowseList(person);
    m_view->SetParentFamily(linked.family);
    AfterSave(result.eventId);
    const int saved = result.eventId;
    if (saved > 0 && doc.GetSelectionMode() != 0) {
        // The source in focus cites the event and the three of them.
        doc.UpdateSelectionEntry(kItemEvent, linked.fields.father, linked.fields.mother, child, saved);
        // A parent may still be unknown after the linking, so each one is entered only with a
        // positive id. The child is the page's owner and is entered without such a test.
        if (linked.fields.father > 0)
            doc.UpdateSelectionEntry(kItemPrimary, linked.fields.father, 0, 0, saved);
        if (linked.fields.mother > 0)
            doc.UpdateSelectionEntry(kItemSpouse, linked.fields.mother, 0, 0, saved);
        doc.UpdateSelectionEntry(kItemOther, child, 0, 0, saved);
        // The buttons are set again last, once all the entries above have been made.
        SetCitationButtons();
    }
}

// ---- Swapping a directional event's individuals ------------------------------------------

void CEventsPage::SwapParticipants()
{
    // Pending edits are saved before the exchange, so a field that cannot be stored stops the swap
    // while both individuals are still in their old places.
    if (!m_events || !SaveRecord())
        return;
    CEventsSet& event = *m_events;
    const int secondary = CurrentRole().secondary;
    // Only these two kinds of second participant have an individual to exchange with m_Primary.
    // For other kinds, for no selected event or for a record that cannot be updated, the page is
    // just loaded again.
    if (GetSelectedEventID() <= 0 || !event.CanUpdate()
        || (secondary != kSecondaryPair && secondary != kSecondaryOther)) {
        LoadRecord();
        return;
    }
    try {
        // The record may already be in edit mode after the save, so Edit is called only when it is
        // not.
        if (event.GetEditMode() == dbEditNone)
            event.Edit();
        const int primary = event.m_Primary;
        // With primary 10 and spouse 20 the pair becomes 20 and 10, and m_Other keeps its value.
        // In the other case m_Primary and m_Other change places and m_Spouse is left alone.
        if (secondary == kSecondaryPair) {
            event.m_Primary = event.m_Spouse;
            event.m_Spouse = primary;
        } else {
            event.m_Primary = event.m_Other;
            event.m_Other = primary;
        }
        event.Update();
    } catch (const DbException& error) {
        // The pending edit is cancelled before the message appears, so the half-made swap does not
        // stay in the edit buffer. The refresh below runs after a failure too.
        if (event.GetEditMode() != dbEditNone)
            event.CancelUpdate();
        ErrorBox("%s", error.GetDescription());
    }
    // The view's refresh is given the event's id. A hidden page loads its record itself.
    m_view->RefreshEvents(event.m_ID);
    if (!isVisible())
        LoadRecord();
}

// The resource text holds two parts divided by a semicolon and the second is the caption: "A;Swap"
// gives "Swap". Without a second part the first character is used, so "Swap" gives "S", and an
// empty text stays empty.
QString CEventsPage::SwapButtonText(bool reverse)
{
    const QString text = ResString(reverse ? kStrSwapReverse : kStrSwapForward);
    const QString second = text.section(QLatin1Char(';'), 1, 1);
    return second.isEmpty() ? text.left(1) : second;
}

// ---- The owner's names and contacts ---------------------------------------------------------

void CEventsPage::FillNamesAndContacts(int secondary, int current)
{
    // Entries are added to what the chooser already holds; nothing is cleared here. Each entry
    // carries its record's id as item data, which the other methods read back in place of the
    // text.
    DbDatabase* db = m_events->GetDatabase();
    const int owner = OwnerId();
    if (secondary == kSecondaryContact) {
        const QList<QVariantList> links = db->Query(
            QStringLiteral("SELECT [Contact Ref] FROM [Contact Links] WHERE [Ref Type] = 'I' AND [Ref] = ?"
                           " ORDER BY [Sequence]"),
            {owner});
        CContactsSet contacts(db);
        if (!contacts.OpenChecked())
            return;
        for (const QVariantList& link : links) {
            // A link without a contact, a contact already listed and one that no longer exists are
            // passed over, so two links to contact 7 give one entry.
            const int contact = link.value(0).toInt();
            if (contact <= 0 || ChooserIndexOf(contact) >= 0 || !contacts.FindByID(contact))
                continue;
            const int at = m_coParticipant->AddString(contacts.FormatAddress(kContactAddressParts, QStringLiteral(";")));
            m_coParticipant->SetItemData(at, contact);
        }
    } else {
        QString sql = QStringLiteral("SELECT [ID], [Name] FROM [Individual Names] WHERE [Ind ID] = ?");
        QVariantList params{owner};
        if (secondary == kSecondaryTypedName) {
            // The type comes from the current tag entry. Without an entry, type 0 is asked for,
            // which is not the same as leaving the filter out.
            const CEventTagEntry* entry = CurrentEntry();
            sql += QStringLiteral(" AND [Type] = ?");
            params << (entry ? entry->secType : 0);
        }
        for (const QVariantList& name : db->Query(sql + QStringLiteral(" ORDER BY [Sequence], [ID]"), params)) {
            const int at = m_coParticipant->AddString(name.value(1).toString());
            m_coParticipant->SetItemData(at, name.value(0).toInt());
        }
    }
    // An id that is not in the list gives -1, as does no id. The edit text is then cleared, so the
    // text of an earlier event does not stay in the field with nothing selected.
    m_coParticipant->SetCurSel(current > 0 ? ChooserIndexOf(current) : -1);
    if (m_coParticipant->GetCurSel() < 0)
        m_coParticipant->setEditText(QString());
}

void CEventsPage::OpenCoParticipant()
{
    // The choice is read before any save, so it is still the item the user picked even if saving
    // fills the chooser again.
    const int index = m_coParticipant->GetCurSel();
    const int chosen = index >= 0 ? int(m_coParticipant->GetItemData(index)) : 0;
    const int secondary = CurrentRole().secondary;
    // A chosen contact is only saved with the event; no other page is opened for it.
    if (secondary == kSecondaryContact) {
        SaveRecord();
        return;
    }
    if (chosen <= 0)
        return;
    if (secondary == kSecondaryName || secondary == kSecondaryTypedName) {
        // The name is shown where it is edited, once the event names it.
        if (SaveRecord())
            m_view->OpenIdentifiersPageAt(chosen);
        return;
    }
    // For the remaining kinds the item data is taken as the id of an individual, and the view
    // moves to that person.
    m_view->GoToRecord(chosen, false);
}

// The search goes by id and not by text, so two entries that read the same stay distinct. The
// first match wins, and -1 means that the id is not listed.
int CEventsPage::ChooserIndexOf(int data) const
{
    for (int at = 0; at < m_coParticipant->count(); ++at) {
        if (m_coParticipant->GetItemData(at) == data)
            return at;
    }
    return -1;
}

// The selected item's id goes into the event, with 0 when nothing is selected. The page becomes
// dirty only if the id differs from the stored one, so reading the fields again without a change
// causes no save.
void CEventsPage::StoreNameOrContact(int secondary)
{
    CEventsSet& event = *m_events;
    const int index = m_coParticipant->GetCurSel();
    const int chosen = index >= 0 ? int(m_coParticipant->GetItemData(index)) : 0;
    if (secondary == kSecondaryContact) {
        if (event.m_ContactRef != chosen) {
            event.m_ContactRef = chosen;
            m_dirty = true;
        }
        // Without a contact there is nothing left to rate, so the surety kept for that item is
        // reset.
        if (chosen == 0)
            event.SetItemSurety(kItemContact, 0, 0);
        return;
    }
    if (event.m_NameVar != chosen) {
        event.m_NameVar = chosen;
        m_dirty = true;
    }
    CIndNamesSet names(event.GetDatabase());
    // The surety is reset when no name is chosen, and also when the chosen name cannot be found or
    // its table cannot be opened.
    if (chosen <= 0 || !names.OpenChecked() || !names.FindByID(chosen)) {
        event.SetItemSurety(kItemNameVariation, 0, 0);
        return;
    }
    // A name an event gives a person is defined by its first such event.
    const int saved = GetSelectedEventID();
    // An event without an id cannot define a name, so the field waits for a later call. A name
    // that already has a defining event, say 7, keeps it.
    if (names.m_DefiningEvent == 0 && saved > 0) {
        try {
            names.Edit();
            names.m_DefiningEvent = saved;
            names.Update();
        } catch (const DbException& error) {
            ErrorBox("%s", error.GetDescription());
        }
    }
}

// Typed text takes one of three ways: it renames the name the event already has, picks an existing
// name of the owner, or adds a new one. In each case the event ends up with the id of a name
// record.
void CEventsPage::CommitTypedName(const QString& typed)
{
    CEventsSet& event = *m_events;
    DbDatabase* db = event.GetDatabase();
    const int owner = OwnerId();
    const CEventTagEntry* entry = CurrentEntry();
    CIndNamesSet names(db);
    if (!names.OpenChecked())
        return;
    int name = 0;
    try {
        // The shared name record itself is changed, so anything else that refers to the same id
        // shows the new text too.
        if (event.m_NameVar > 0 && names.FindByID(event.m_NameVar)) {
            // The event's name is what was typed.
            names.Edit();
            names.m_Name = typed;
            names.Update();
            // The id found is assigned within the condition, so a positive result skips the
            // insertion and is used below.
            name = event.m_NameVar;
        } else if ((name = names.FindByFullName(typed, -1, owner, 0)) <= 0) {
            names.AddNew();
            names.m_IndID = owner;
            names.m_Name = typed;
            names.m_Type = entry ? entry->secType : 0;
            names.Update();
            // After an insertion a DAO recordset does not stand on the new record. It is moved
            // there by the bookmark, since m_ID would otherwise be that of another record.
            names.SetBookmarkSafe(names.GetLastModifiedBookmark());
            name = names.m_ID;
        }
    } catch (const DbException& error) {
        // On failure the name's edit is cancelled and the event keeps its old m_NameVar.
        if (names.GetEditMode() != dbEditNone)
            names.CancelUpdate();
        ErrorBox("%s", error.GetDescription());
        return;
    }
    if (event.m_NameVar != name) {
        event.m_NameVar = name;
        m_dirty = true;
    }
    // The chooser must list and select the name before the fields are read, because with no
    // selection the id read from it would be 0. The second transfer then shows what the record
    // holds.
    FillCoParticipants(name);
    TransferData(true);
    TransferData(false);
}
