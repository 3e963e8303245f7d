/*
 * Edits the contacts linked to one owner record, keeping a contact row and its link row in step.
 * LoadRecord fills m_contactIds and shows one contact, or starts a new one when the list is empty;
 * TransferData carries values between the two rows and the controls. A save takes what was typed
 * and then writes contact, link and note through WriteContact, either at once in SaveShownContact
 * or, after SaveRecord, through WritePendingRows, with PendingRowsWritten or PendingRowsLost to
 * settle the outcome. What is shown follows from m_index, m_new and the edit modes of the two
 * recordsets.
 */
#include "views/places/ContactPage.h"

#include "database/TamrixDoc.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/ContactLinksSet.h"
#include "model/ContactsSet.h"
#include "model/NotesSet.h"
#include "model/RecordTransaction.h"
#include "model/RecordTypes.h"
#include "model/RecordsetOwner.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "ui/DataExchange.h"
#include "ui/FieldWidgets.h"
#include "ui/RecordPickService.h"
#include "ui/RecordViewCommands.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {

constexpr int kContactTemplateId = 1510;
// Goes to the base page as its mark kind and into each SetRecordMark call, so both must keep using
// the same value.
constexpr int kContactMarks = 42;
enum : int {
    kStrContactCaption = 42832,
    kStrShared = 41515,
    kStrShareExisting = 41516,
    kStrContactNewRecord = 41572,
    kStrContactConfirmDelete = 2265,
    kStrAddressTypes = 42833,
    kStrMailingName = 42834,
    kStrContactPreferred = 42835,
    kStrContactHistorical = 42836,
    kStrAddress = 42837,
    kStrPostalCode = 42838,
    kStrTelephone = 42839,
    kStrFax = 42840,
    kStrEMail = 42841,
    kStrWebLink = 42842,
    kStrContactNew = 42843,
    kStrDelete = 42844,
    kStrContactNote = 42845,
    kStrOpenSite = 1807,
    kStrChooseSite = 1808,
    kStrChooseGroup = 1809,
    kStrMarkContact = 1841,
    kStrContactPlace = 43800,
    kStrContactLocalSite = 43801,
};
// The place fields: place names, opened from the edit, read-only while
// linked and while editing is locked.
constexpr unsigned kPlaceFieldLink = LinkFlags::kEditingLock | LinkFlags::kOpenBits | LinkFlags::kLinkPlaceNames
    | LinkFlags::kReadOnlyPositive;
// These two codes and the contact's id together address a note. The note edit, GetNoteText and
// SetNoteText all take them, so changing them in one place only would part a contact from its
// stored note.
const QString kContactNoteOwner = QStringLiteral("X");
const QString kContactGeneral = QStringLiteral("G");

// Assigns only a changed value, so that an untouched row stays clean.
template <class T>
void Take(T& field, const T& value)
{
    if (field != value)
        field = value;
}

// Whether the user changed a value of the link that the page edits.
bool LinkChanged(const CContactLinksSet& link)
{
    // The owner, the contact reference and the sequence are left out: the page fills those in
    // itself, so they are no sign of typing.
    return link.IsFieldDirty(&link.m_MailingName) || link.IsFieldDirty(&link.m_AddressType)
        || link.IsFieldDirty(&link.m_Preferred) || link.IsFieldDirty(&link.m_Historical);
}

} // namespace

CContactPage::CContactPage(DbDatabase* database, QWidget* parent)
    : CContactPage(database, ResString(kStrContactCaption), parent)
{
}

CContactPage::CContactPage(DbDatabase* database, const QString& caption, QWidget* parent)
    : CMyPage(kContactTemplateId, caption, parent)
    , m_contacts(std::make_unique<CContactsSet>(database))
    , m_links(std::make_unique<CContactLinksSet>(database))
{
    SetMarkKind(kContactMarks);
    // Every later Seek on these two recordsets relies on the primary key chosen here: a contact id
    // for m_contacts; owner type, owner id and contact id for m_links.
    m_contacts->Open();
    m_contacts->SetIndex(QStringLiteral("PrimaryKey"), true);
    m_links->Open();
    m_links->SetCurrentIndex(QStringLiteral("PrimaryKey"));

    addressTypeCombo = new QComboBox(this);
    NameControl(addressTypeCombo, u"addressTypeCombo", 1810);
    // The position in this list is what m_AddressType stores, so reordering the words would change
    // the type shown for contacts already saved.
    addressTypeCombo->addItems(ResString(kStrAddressTypes).split(QLatin1Char(';')));
    mailingNameEdit = NamedLineEdit(this, u"mailingNameEdit", 1039);
    preferredCheck = new QCheckBox(ResString(kStrContactPreferred), this);
    NameControl(preferredCheck, u"preferredAddressCheck", 1084);
    historicalCheck = new QCheckBox(ResString(kStrContactHistorical), this);
    NameControl(historicalCheck, u"historicalAddressCheck", 1085);
    groupCheck = new QCheckBox(ResString(kStrShared), this);
    NameControl(groupCheck, u"groupCheck", 2031);
    groupNameEdit = NamedLineEdit(this, u"groupNameEdit", 2032);
    address1Edit = NamedLineEdit(this, u"address1Edit", 1858);
    address2Edit = NamedLineEdit(this, u"address2Edit", 2033);
    postalCodeEdit = NamedLineEdit(this, u"postalCodeEdit", 1044);
    telephoneEdit = NamedLineEdit(this, u"telephoneEdit", 1046);
    faxEdit = NamedLineEdit(this, u"faxEdit", 1240);
    emailEdit = NamedLineEdit(this, u"emailEdit", 1047);
    webLinkEdit = NamedLineEdit(this, u"webLinkEdit", 1045);
    placeEdit = new CMyEdit(this);
    NameControl(placeEdit, u"placeEdit", 1491);
    placeEdit->SetLinkType(kPlaceFieldLink);
    siteEdit = new CMyEdit(this);
    NameControl(siteEdit, u"siteEdit", 1856);
    siteEdit->SetLinkType(kPlaceFieldLink);
    siteEdit->SetMenuTexts(ResString(kStrOpenSite), ResString(kStrChooseSite));
    idEdit = NamedLineEdit(this, u"addressIdEdit", 1629);
    idEdit->setReadOnly(true);
    noteEdit = new CMyRichEditCtrl(this);
    NameControl(noteEdit, u"addressNoteEdit", 1854);
    // No contact is shown yet; StartNewContact and ShowContact supply the id later through
    // SetRecordId.
    noteEdit->SetReference(-1, kContactNoteOwner, kContactGeneral, kContactGeneral);
    noteEdit->SetEditFlags(1);
    contactScroll = new QScrollBar(Qt::Horizontal, this);
    NameControl(contactScroll, u"addressScroll", 1630);
    newButton = new QPushButton(ResString(kStrContactNew), this);
    NameControl(newButton, u"newAddressButton", 1363);
    deleteButton = new QPushButton(ResString(kStrDelete), this);
    NameControl(deleteButton, u"deleteAddressButton", 1364);

    auto* grid = new QGridLayout(this);
    const auto label = [this](int id) { return new QLabel(ResString(id) + QLatin1Char(':'), this); };
    grid->addWidget(addressTypeCombo, 0, 0);
    grid->addWidget(preferredCheck, 0, 1);
    grid->addWidget(historicalCheck, 0, 2);
    grid->addWidget(idEdit, 0, 3);
    grid->addWidget(label(kStrMailingName), 1, 0);
    grid->addWidget(mailingNameEdit, 1, 1, 1, 3);
    grid->addWidget(groupCheck, 2, 0);
    grid->addWidget(groupNameEdit, 2, 1, 1, 3);
    grid->addWidget(label(kStrAddress), 3, 0);
    grid->addWidget(address1Edit, 3, 1, 1, 3);
    grid->addWidget(address2Edit, 4, 1, 1, 3);
    grid->addWidget(label(kStrContactPlace), 5, 0);
    grid->addWidget(placeEdit, 5, 1);
    grid->addWidget(label(kStrContactLocalSite), 5, 2);
    grid->addWidget(siteEdit, 5, 3);
    grid->addWidget(label(kStrPostalCode), 6, 0);
    grid->addWidget(postalCodeEdit, 6, 1);
    grid->addWidget(label(kStrTelephone), 7, 0);
    grid->addWidget(telephoneEdit, 7, 1);
    grid->addWidget(label(kStrFax), 7, 2);
    grid->addWidget(faxEdit, 7, 3);
    grid->addWidget(label(kStrEMail), 8, 0);
    grid->addWidget(emailEdit, 8, 1);
    grid->addWidget(label(kStrWebLink), 8, 2);
    grid->addWidget(webLinkEdit, 8, 3);
    grid->addWidget(label(kStrContactNote), 9, 0);
    grid->addWidget(noteEdit, 10, 0, 1, 4);
    grid->addWidget(contactScroll, 11, 0, 1, 2);
    grid->addWidget(newButton, 11, 2);
    grid->addWidget(deleteButton, 11, 3);
    grid->setRowStretch(10, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Notes that the user changed something; without m_changed, TakeTypedContact drops the edit
    // instead of letting a save go on. Values that TransferData puts into the controls arrive
    // while m_loading is set and do not count.
    const auto changed = [this] {
        if (m_loading)
            return;
        m_changed = true;
        if (m_new)
            ApplyControlStates();
    };
    // textEdited, clicked and activated fire for the user's actions only, not for setText,
    // setChecked or setCurrentIndex. The note's textChanged and the scroll bar's valueChanged fire
    // for both, which is why they depend on m_loading.
    for (QLineEdit* edit : {mailingNameEdit, groupNameEdit, address1Edit, address2Edit, postalCodeEdit, telephoneEdit,
             faxEdit, emailEdit, webLinkEdit})
        connect(edit, &QLineEdit::textEdited, this, changed);
    connect(noteEdit, &QTextEdit::textChanged, this, changed);
    for (CMyEdit* edit : {placeEdit, siteEdit}) {
        connect(edit, &QLineEdit::textEdited, this, changed);
        // A linked value can change without a keystroke, which textEdited would not report.
        connect(edit, &CMyEdit::notify, this, [changed](int code, int) {
            if (code == kNotifyValueChanged)
                changed();
        });
    }
    for (QCheckBox* box : {preferredCheck, historicalCheck})
        connect(box, &QCheckBox::clicked, this, changed);
    connect(groupCheck, &QCheckBox::clicked, this, [this, changed](bool ticked) {
        // Ticked on a new contact, the box asks for a contact to share; a
        // choice declined changes nothing.
        if (ticked && m_new)
            ShareExistingContact();
        else
            changed();
        ApplyControlStates();
    });
    connect(addressTypeCombo, &QComboBox::activated, this, changed);
    connect(newButton, &QPushButton::clicked, this, &CContactPage::NewContact);
    connect(deleteButton, &QPushButton::clicked, this, &CContactPage::DeleteContact);
    // The scroll bar counts from 1 and the list from 0, so position 3 shows index 2. A move to the
    // contact already shown loads nothing.
    connect(contactScroll, &QScrollBar::valueChanged, this, [this](int position) {
        if (!m_loading && position - 1 != m_index)
            ShowContact(position - 1);
    });
}

// Defined here, where the recordset classes are complete; the header only declares them, and
// unique_ptr needs the full type to delete them.
CContactPage::~CContactPage() = default;

// Reads nothing itself: the next UpdateSheetTab finds that m_ownerId differs from m_loadedOwner
// and fetches the list then.
void CContactPage::SetOwner(const QString& refType, int id)
{
    m_refType = refType;
    m_ownerId = id;
}

// Asked of the options at each call, so a changed setting counts from the next action on without
// rebuilding the page.
bool CContactPage::EditingLocked() const
{
    return GetOptionsDoc().Editing == 1;
}

// Rebuilds m_contactIds for the current owner and goes back to the first contact. An owner id of 0
// or less gives an empty list, and a database error leaves the ids collected up to then.
void CContactPage::ReadContactList()
{
    m_contactIds.clear();
    m_loadedOwner = m_ownerId;
    m_index = 0;
    if (m_ownerId <= 0)
        return;
    // A recordset of its own, so that the walk neither moves m_links nor disturbs an edit open on
    // it.
    CContactLinksSet links(m_links->GetDatabase());
    links.Open();
    try {
        links.SetCurrentIndex(QStringLiteral("RefKey"));
        // The seek lands on the first link at or after the owner's key, which may already belong
        // to another owner, so each row is compared again. With links for owners 7, 7 and 8, owner
        // 7 gets two contacts and the walk stops at 8.
        for (bool found = links.Seek(QStringLiteral(">="), {m_refType, m_ownerId});
             found && !links.IsEOF() && links.m_RefType == m_refType && links.m_Ref == m_ownerId; links.MoveNext())
            m_contactIds << links.m_ContactRef;
    } catch (const DbException& error) {
        ErrorBox("%s", error.GetDescription());
    }
}

void CContactPage::UpdateSheetTab()
{
    // Setting m_loadedOwner to 0, as the delete methods do, forces a fresh read here even though
    // the owner is the same.
    if (m_ownerId != m_loadedOwner)
        ReadContactList();
    SetTabMark(m_contactIds.isEmpty() ? 0 : 1);
    CMyPage::UpdateSheetTab();
}

void CContactPage::LoadRecord()
{
    UpdateSheetTab();
    if (m_contactIds.isEmpty()) {
        StartNewContact();
    } else {
        // The index survives a reload for the same owner, so the same contact comes back; an index
        // outside the list falls back to the first.
        if (m_index < 0 || m_index >= m_contactIds.size())
            m_index = 0;
        const int index = m_index;
        m_index = -1; // nothing is shown yet, so nothing is saved first
        ShowContact(index);
    }
    m_changed = false;
}

// Puts both rows into add mode for a contact that is not stored yet. m_index is left at the
// contact shown before, so it means nothing by itself while m_new is set; cancelling the new
// contact can return to that one.
void CContactPage::StartNewContact()
{
    if (m_links->GetEditMode() != dbEditNone)
        m_links->CancelUpdate();
    if (m_contacts->GetEditMode() != dbEditNone)
        m_contacts->CancelUpdate();
    m_links->AddNew();
    m_links->m_RefType = m_refType;
    m_links->m_Ref = m_ownerId;
    // The owner values just assigned must not pass for something typed, so the changed flags are
    // cleared after them, not before.
    m_links->SetFieldDirty(nullptr, false);
    m_contacts->AddNew();
    m_contacts->SetFieldDirty(nullptr, false);
    m_note.clear();
    noteEdit->SetRecordId(0);
    m_new = true;
    // With editing locked both adds are dropped again. No row is then in edit, so TransferData
    // shows blank controls and a save finds nothing to write.
    if (EditingLocked()) {
        m_links->CancelUpdate();
        m_contacts->CancelUpdate();
    }
    CMyPage::LoadRecord();
}

// Saves the contact being left, then moves both rows to the one at index and opens them for
// editing. A failed save keeps the page where it is.
bool CContactPage::ShowContact(int index)
{
    if (index < 0 || index >= m_contactIds.size())
        return false;
    // Callers set m_index to -1 to skip this save when the rows no longer hold anything to keep,
    // as after a delete or a share. The save may append a new contact to the list but never
    // shortens it, so the index tested above stays valid.
    if (m_index >= 0 && holdsData() && !SaveShownContact())
        return false;
    m_new = false;
    m_changed = false;
    const int contactId = m_contactIds.at(index);
    m_note.clear();
    CNotesSet notes(m_contacts->GetDatabase());
    notes.GetNoteText(kContactNoteOwner, contactId, kContactGeneral, m_note);
    noteEdit->SetRecordId(contactId);
    try {
        if (m_links->GetEditMode() != dbEditNone)
            m_links->CancelUpdate();
        if (m_contacts->GetEditMode() != dbEditNone)
            m_contacts->CancelUpdate();
        if (!m_links->Seek(QStringLiteral("="), {m_refType, m_ownerId, contactId}))
            return false;
        m_index = index;
        if (m_links->CanUpdate())
            m_links->Edit();
        if (m_contacts->Seek(QStringLiteral("="), {contactId}) && m_contacts->CanUpdate())
            m_contacts->Edit();
    } catch (const DbException& error) {
        ErrorBox("%s", error.GetDescription());
        return false;
    }
    CMyPage::LoadRecord();
    return true;
}

void CContactPage::ApplyControlStates()
{
    groupCheck->setText(ResString(m_new ? kStrShareExisting : kStrShared));
    groupNameEdit->setEnabled(groupCheck->isChecked());
    // New and Delete need a stored contact that is open for editing. They are off while a new
    // contact is being typed, and also when no row is in edit.
    const bool editing = m_contacts->GetEditMode() == dbEditInProgress && !m_new;
    newButton->setEnabled(editing);
    deleteButton->setEnabled(editing);
    contactScroll->setVisible(m_contactIds.size() >= 2);
}

// Moves values from the rows to the controls, or back when save is true. It writes nothing to the
// database and returns true in every case, including when the page holds no data.
bool CContactPage::TransferData(bool save)
{
    if (!holdsData())
        return true;
    CContactsSet& contact = *m_contacts;
    CContactLinksSet& link = *m_links;
    // Without a row in edit, the loading half blanks the controls and the saving half leaves the
    // rows alone.
    const bool hasRow = contact.GetEditMode() != dbEditNone;
    if (!save) {
        if (m_loading)
            return true;
        // Filling the note and moving the scroll bar raise change signals. The flag keeps them
        // from marking the contact as changed or loading another one, and it also stops this half
        // from running inside itself.
        m_loading = true;
        groupNameEdit->setText(hasRow ? contact.m_Name : QString());
        mailingNameEdit->setText(hasRow ? link.m_MailingName : QString());
        historicalCheck->setChecked(hasRow && link.m_Historical);
        preferredCheck->setChecked(hasRow && link.m_Preferred);
        const int type = hasRow ? LongOrZero(link.m_AddressType) : 0;
        // A stored type that the list has no word for is shown as the first entry.
        addressTypeCombo->setCurrentIndex(type >= 0 && type < addressTypeCombo->count() ? type : 0);
        address1Edit->setText(hasRow ? contact.m_Address1 : QString());
        address2Edit->setText(hasRow ? contact.m_Address2 : QString());
        postalCodeEdit->setText(hasRow ? contact.m_ZipPostalCode : QString());
        telephoneEdit->setText(hasRow ? contact.m_Telephone : QString());
        faxEdit->setText(hasRow ? contact.m_Fax : QString());
        emailEdit->setText(hasRow ? contact.m_EMail : QString());
        webLinkEdit->setText(hasRow ? contact.m_WebLink : QString());
        placeEdit->SetLinkedRecord(hasRow ? LongOrZero(contact.m_Place) : 0);
        siteEdit->SetLinkedRecord(hasRow ? LongOrZero(contact.m_LocalSite) : 0);
        groupCheck->setChecked(hasRow && contact.m_Group);
        idEdit->setText(m_new || !hasRow ? ResString(kStrContactNewRecord) : QString::number(contact.m_ID));
        // With three contacts and m_index 1 the range is 1 to 3 and the value 2. An empty list
        // still gets the range 1 to 1.
        contactScroll->setRange(1, qMax(1, int(m_contactIds.size())));
        contactScroll->setPageStep(1);
        contactScroll->setValue(m_index + 1);
        CDataExchange dx(false);
        DDX_RichText(dx, noteEdit, m_note);
        ApplyControlStates();
        m_loading = false;
        return true;
    }
    if (!hasRow)
        return true;
    CDataExchange dx(true);
    DDX_RichText(dx, noteEdit, m_note);
    // A combo box without a selection answers -1, which is stored as 0.
    Take(link.m_AddressType, qint32(qMax(0, addressTypeCombo->currentIndex())));
    Take(link.m_Historical, historicalCheck->isChecked());
    Take(link.m_Preferred, preferredCheck->isChecked());
    Take(link.m_MailingName, mailingNameEdit->text());
    Take(contact.m_EMail, emailEdit->text());
    Take(contact.m_Telephone, telephoneEdit->text());
    Take(contact.m_WebLink, webLinkEdit->text());
    Take(contact.m_ZipPostalCode, postalCodeEdit->text());
    Take(contact.m_Address1, address1Edit->text());
    Take(contact.m_Address2, address2Edit->text());
    Take(contact.m_Fax, faxEdit->text());
    Take(contact.m_Name, groupNameEdit->text());
    Take(contact.m_Group, groupCheck->isChecked());
    // An emptied field means no link, even if the edit still remembers a record; a negative id
    // counts as none too.
    const auto linked = [](CMyEdit* edit) { return edit->text().trimmed().isEmpty() ? 0 : qMax(0, edit->GetLinkedRecord()); };
    // Compared through LongOrZero, so a field that already reads as 0 is not assigned 0 and the
    // row stays unchanged.
    if (linked(placeEdit) != LongOrZero(contact.m_Place))
        contact.m_Place = linked(placeEdit);
    if (linked(siteEdit) != LongOrZero(contact.m_LocalSite))
        contact.m_LocalSite = linked(siteEdit);
    return true;
}

// Writes the contact first, then the link, then the note, because the last two need the contact's
// id. It opens no transaction itself: SaveShownContact wraps it in one, and WritePendingRows runs
// it as part of the view's save. False means that an Update left its row in edit mode.
bool CContactPage::WriteContact()
{
    CContactsSet& contact = *m_contacts;
    CContactLinksSet& link = *m_links;
    const bool adding = contact.GetEditMode() == dbEditAdd;
    const bool noteOnly = adding && !m_note.isEmpty();
    if (adding) {
        // A new contact with neither a changed field nor a note is passed over. The answer is
        // still true, but both rows stay in add mode, and by that ContactWritten knows not to list
        // it.
        if (!contact.HasChangedFields() && !noteOnly)
            return true;
        contact.Update();
        if (contact.GetEditMode() != dbEditNone)
            return false;
        // Goes to the row just added, since the link and the note below read m_ID from the current
        // row.
        contact.SetBookmarkSafe(contact.GetLastModifiedBookmark());
    } else if (contact.GetEditMode() == dbEditInProgress) {
        if (contact.HasChangedFields())
            contact.Update();
        else
            contact.CancelUpdate();
    }
    if (link.GetEditMode() == dbEditAdd) {
        link.m_ContactRef = contact.m_ID;
        link.m_RefType = m_refType;
        link.m_Ref = m_ownerId;
        // The new contact is not in the list yet, so its size is the next number counted from 0:
        // after two contacts the third gets 2.
        link.m_Sequence = int(m_contactIds.size());
        link.Update();
        if (link.GetEditMode() != dbEditNone)
            return false;
    } else if (link.GetEditMode() == dbEditInProgress) {
        // An unchanged link has its edit dropped, so changing only a telephone number writes the
        // contact row and leaves the link row alone.
        if (LinkChanged(link))
            link.Update();
        else
            link.CancelUpdate();
    }
    CNotesSet notes(contact.GetDatabase());
    notes.SetNoteText(kContactNoteOwner, contact.m_ID, kContactGeneral, m_note, QString(), 0);
    return true;
}

// When the view saves everything in one change, this only prepares the rows and sets m_due. The
// writing follows in WritePendingRows.
bool CContactPage::SaveRecord()
{
    if (!SavesWithRecord())
        return SaveShownContact();
    // Cleared before the early return, so that a contact due from an earlier save is not written
    // by this one.
    m_due = false;
    if (!holdsData() || !ReadyToSave())
        return true;
    return TakeTypedContact(m_due);
}

bool CContactPage::TakeTypedContact(bool& due)
{
    due = false;
    if (!CMyPage::SaveRecord())
        return false;
    if (!m_contacts->CanUpdate() || m_contacts->GetEditMode() == dbEditNone)
        return true;
    // A new contact with a note is worth saving even if m_changed was not set.
    if (m_new && !m_note.isEmpty())
        m_changed = true;
    if (!m_changed) {
        CancelEdit();
        return true;
    }
    due = true;
    return true;
}

// True also means that there was nothing to save, so callers such as ShowContact and NewContact
// may go on; false means that they must stay on this contact.
bool CContactPage::SaveShownContact()
{
    if (!holdsData() || !ReadyToSave())
        return true;
    bool due = false;
    if (!TakeTypedContact(due))
        return false;
    if (!due)
        return true;
    // Read before the write, because a successful Update ends add mode.
    const bool adding = m_contacts->GetEditMode() == dbEditAdd;
    const bool written = RunAllOrNothing(m_contacts->GetDatabase(), [this] { return WriteContact(); });
    if (!written) {
        // A failed save leaves the rows as they were before it; what was
        // typed is read into them again when the page saves next.
        return false;
    }
    ContactWritten(adding);
    return true;
}

// Brings the page's state in line with a finished write. With the list 4, 9 and a new contact
// stored as 15, the list becomes 4, 9, 15 and m_index 2. A contact still in add mode was not
// written and is not listed.
void CContactPage::ContactWritten(bool adding)
{
    if (adding && m_contacts->GetEditMode() == dbEditNone && m_contacts->m_ID > 0
        && !m_contactIds.contains(m_contacts->m_ID)) {
        m_contactIds << m_contacts->m_ID;
        m_index = int(m_contactIds.size()) - 1;
        m_new = false;
    }
    m_changed = false;
}

bool CContactPage::WritePendingRows()
{
    if (!m_due)
        return true;
    // Noted before WriteContact ends add mode; PendingRowsWritten could not otherwise tell an
    // added contact from an edited one.
    m_dueAdding = m_contacts->GetEditMode() == dbEditAdd;
    return WriteContact();
}

// The list takes the new id only now, after the view's whole save held. Adding it in
// WritePendingRows would leave an id without a row if the save were undone.
void CContactPage::PendingRowsWritten()
{
    if (m_due)
        ContactWritten(m_dueAdding);
    m_due = false;
}

// Reopens the rows after the view's save was undone, so that the next save can try again with the
// same input. m_new and m_index still describe the contact, because ContactWritten has not run.
void CContactPage::PendingRowsLost()
{
    if (!m_due)
        return;
    m_due = false;
    if (m_contacts->GetEditMode() != dbEditNone && m_links->GetEditMode() != dbEditNone)
        return; // nothing was written: the rows still hold what was typed
    // The rows written are gone again: the shown contact is edited anew
    // and takes what the controls still show.
    const int contactId = m_new ? 0 : ShownContactId();
    try {
        if (m_links->GetEditMode() != dbEditNone)
            m_links->CancelUpdate();
        if (m_contacts->GetEditMode() != dbEditNone)
            m_contacts->CancelUpdate();
        if (contactId <= 0) {
            m_links->AddNew();
            m_links->m_RefType = m_refType;
            m_links->m_Ref = m_ownerId;
            m_contacts->AddNew();
        } else {
            if (m_links->Seek(QStringLiteral("="), {m_refType, m_ownerId, contactId}) && m_links->CanUpdate())
                m_links->Edit();
            if (m_contacts->Seek(QStringLiteral("="), {contactId}) && m_contacts->CanUpdate())
                m_contacts->Edit();
        }
    } catch (const DbException& error) {
        ErrorBox("%s", error.GetDescription());
        return;
    }
    // The reopened rows hold the stored or empty values, so the controls are read into them again.
    // Setting m_changed keeps the next save from taking the contact for untouched.
    TransferData(true);
    m_changed = true;
}

// Both rows leave edit mode before the base page cancels; the page then has no open row until a
// contact is shown or started again.
void CContactPage::CancelEdit()
{
    if (!holdsData())
        return;
    if (m_links->GetEditMode() != dbEditNone)
        m_links->CancelUpdate();
    if (m_contacts->GetEditMode() != dbEditNone)
        m_contacts->CancelUpdate();
    CMyPage::CancelEdit();
}

// An id that is not in the owner's list gives index -1 and the answer false, and the shown contact
// stays.
bool CContactPage::SelectSubItem(int contactId)
{
    const int index = int(m_contactIds.indexOf(contactId));
    return index >= 0 && ShowContact(index);
}

// What is on the page is saved first; if that fails no new contact is started, as starting one
// would cancel the open edits.
void CContactPage::NewContact()
{
    if (EditingLocked() || !SaveShownContact())
        return;
    StartNewContact();
}

bool CContactPage::DeleteContact()
{
    if (EditingLocked())
        return false;
    // A contact still being added has nothing stored to delete, so its edit is dropped and the
    // list is shown again without asking. The answer is false because no row was deleted.
    if (m_links->GetEditMode() == dbEditAdd) {
        CancelEdit();
        LoadRecord();
        return false;
    }
    if (m_index < 0 || m_index >= m_contactIds.size() || !ConfirmBox(ResString(kStrContactConfirmDelete)))
        return false;
    const int contactId = m_contactIds.at(m_index);
    // The id is copied and the open edits dropped before the rows are sought again and deleted.
    CancelEdit();
    // The link goes; the contact goes through its own delete, which takes
    // its note, list entries and mark along, and only when nothing else
    // links to it.
    const bool deleted = RunAllOrNothing(m_links->GetDatabase(), [&] {
        if (!m_links->Seek(QStringLiteral("="), {m_refType, m_ownerId, contactId}))
            return false;
        m_links->Delete();
        m_contacts->DeleteRecord(contactId, CContactsSet::kOnlyUnused);
        return true;
    });
    if (!deleted)
        return false;
    // The list changes only after the delete went through. Deleting index 1 of three shows the
    // former third contact, now at index 1. Deleting the last one leaves the index past the end,
    // which forces the list to be read again and the first contact to be shown.
    m_contactIds.removeAt(m_index);
    if (m_index >= m_contactIds.size())
        m_loadedOwner = 0;
    const int index = m_index;
    // The deleted contact must not be saved on the way to the next one.
    m_index = -1;
    if (m_loadedOwner == 0 || m_contactIds.isEmpty()) {
        m_loadedOwner = 0;
        LoadRecord();
    } else {
        ShowContact(index);
    }
    return true;
}

// Answers 0 when the individual has no links at all, which the separate look-up makes distinct
// from a delete that failed. The open edit is dropped first, whichever owner the page shows.
int CContactPage::DeleteAllContacts(int individualId)
{
    CancelEdit();
    const QString individuals = QStringLiteral("I");
    CContactLinksSet links(m_links->GetDatabase());
    links.Open();
    links.SetCurrentIndex(QStringLiteral("RefKey"));
    const bool linked = links.Seek(QStringLiteral(">="), {individuals, individualId}) && !links.IsEOF()
        && links.m_RefType == individuals && links.m_Ref == individualId;
    // Every link goes with at least one row, so none deleted means the
    // delete was rolled back.
    const int deleted = linked ? m_links->DeleteLinks(individuals, individualId) : 0;
    if (linked && deleted < 1)
        return -1;
    if (m_refType == individuals && m_ownerId == individualId) {
        // Only a page showing this individual forgets its list; the next UpdateSheetTab reads it
        // anew.
        m_contactIds.clear();
        m_index = -1;
        m_loadedOwner = 0;
    }
    return deleted;
}

// Answers 0 for a new contact, even though m_index may still point at the one shown before it.
int CContactPage::ShownContactId() const
{
    return !m_new && m_index >= 0 && m_index < m_contactIds.size() ? m_contactIds.at(m_index) : 0;
}

void CContactPage::OnUpdateToggleMark(CommandState& state) const
{
    state.text = ResString(kStrMarkContact);
    state.enabled = ShownContactId() > 0;
}

// The contact is saved before its mark changes and then loaded again. Without a stored contact, an
// owner for the database or a successful save, nothing happens.
void CContactPage::ToggleMark()
{
    const int contactId = ShownContactId();
    CRecordsetOwner* owner = CRecordsetOwner::Find(m_contacts->GetDatabase());
    if (contactId <= 0 || !owner || !SaveShownContact())
        return;
    owner->SetRecordMark(contactId, kContactMarks, CRecordsetOwner::kMarkRefreshLists);
    ShowContact(m_index);
}

int CContactPage::SetMarks(int markFlags)
{
    CRecordsetOwner* owner = CRecordsetOwner::Find(m_contacts->GetDatabase());
    if (!owner)
        return 0;
    int answered = 0;
    // A negative answer is not counted: answers of 1, 0 and -1 make 2.
    for (const int contactId : std::as_const(m_contactIds))
        answered += owner->SetRecordMark(contactId, kContactMarks, markFlags) >= 0 ? 1 : 0;
    // Only flags that add or remove marks call for loading the shown contact again.
    if ((markFlags & (CRecordsetOwner::kMarkAdd | CRecordsetOwner::kMarkRemove)) && m_index >= 0)
        ShowContact(m_index);
    return answered;
}

// A picker set through SetGroupPicker goes before the installed one. No pick service, no support
// for contacts and a cancelled choice all come back as 0.
int CContactPage::PickGroup()
{
    const QString caption = ResString(kStrChooseGroup);
    if (m_groupPicker)
        return m_groupPicker(caption);
    CRecordPickService* pickers = GetRecordPickService();
    if (!pickers || !pickers->PicksType(kTypeContact))
        return 0;
    RecordPickRequest request;
    request.doc = dynamic_cast<CTamrixDoc*>(CRecordsetOwner::Find(m_contacts->GetDatabase()));
    request.typeCode = kTypeContact;
    request.caption = caption;
    request.linkFlags = LinkFlags::kNoCreate;
    request.parent = this;
    int id = 0;
    return pickers->PickRecord(request, id) == 1 ? id : 0;
}

bool CContactPage::ShareExistingContact()
{
    // Needs a link row in add mode, which StartNewContact leaves open unless editing is locked.
    if (!m_new || m_links->GetEditMode() != dbEditAdd)
        return false;
    const int chosen = PickGroup();
    bool shared = false;
    // A contact the owner already has is refused, since a second link to it would list the same
    // contact twice.
    if (chosen > 0 && !m_contactIds.contains(chosen)) {
        CContactLinksSet& link = *m_links;
        // The owner is linked to the chosen contact; the new contact the
        // page had started is dropped unwritten.
        shared = RunAllOrNothing(link.GetDatabase(), [&] {
            link.m_ContactRef = chosen;
            link.m_RefType = m_refType;
            link.m_Ref = m_ownerId;
            link.m_Sequence = int(m_contactIds.size());
            link.Update();
            return link.GetEditMode() == dbEditNone;
        });
    }
    if (!shared) {
        // setChecked does not raise clicked, so unticking the box does not come back into the
        // group handler.
        groupCheck->setChecked(false);
        return false;
    }
    // The link is already written, so only the unwritten contact row is dropped. With m_index at
    // -1, ShowContact then opens the shared contact without trying to save first.
    if (m_contacts->GetEditMode() != dbEditNone)
        m_contacts->CancelUpdate();
    m_contactIds << chosen;
    m_new = false;
    m_index = -1;
    ShowContact(int(m_contactIds.size()) - 1);
    return true;
}
