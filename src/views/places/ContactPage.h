// The addresses of one record (an individual, a researcher, the
// correspondent of a letter): every contact linked to it, one at a time,
// with a scroll bar between them, buttons that add and delete a contact,
// and a note per contact.
//
// Guarantees:
// - An untouched new contact is never written; a new contact with only a
//   note is written with its link and note.
// - A contact and its link are written together or not at all; deleting
//   removes the link, and the contact only when nothing else links to it.
// - Sharing a group contact links the owner to it in place of the new one;
//   a new contact left by the share is never written.
#pragma once

#include "ui/MyPage.h"

#include <QList>

#include <functional>
#include <memory>

class CContactLinksSet;
class DbDatabase;
class CContactsSet;
class CMyEdit;
class CMyRichEditCtrl;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;

class CContactPage : public CMyPage
{
    Q_OBJECT

public:
    explicit CContactPage(DbDatabase* database, QWidget* parent = nullptr);
    // A page of its own caption (a record view's one address).
    CContactPage(DbDatabase* database, const QString& caption, QWidget* parent = nullptr);
    ~CContactPage() override;

    // The record whose addresses the page shows; set by the host view
    // before the page loads.
    void SetOwner(const QString& refType, int id);

    void UpdateSheetTab() override;
    void LoadRecord() override;
    bool TransferData(bool save) override;
    bool SaveRecord() override;
    bool WritePendingRows() override;
    void PendingRowsWritten() override;
    void PendingRowsLost() override;
    void CancelEdit() override;
    bool SelectSubItem(int contactId) override;
    void OnUpdateToggleMark(CommandState& state) const override;
    void ToggleMark() override;
    // Applies a mark mode (the document's mark flags) to every contact of
    // the owner; how many calls answered.
    int SetMarks(int markFlags) override;

    // The group box ticked on a new contact: the user picks a shared
    // contact (a group) and the owner is linked to it; false when none was
    // chosen (the box is then unticked).
    bool ShareExistingContact();
    // How the group picker runs: it answers the chosen contact's id, 0
    // for none. Without one the installed record pickers run it.
    using GroupPicker = std::function<int(const QString& caption)>;
    void SetGroupPicker(GroupPicker picker) { m_groupPicker = std::move(picker); }

    // The contact at that index of the owner's list.
    bool ShowContact(int index);
    void NewContact();
    // Deletes the shown contact after the user agreed.
    bool DeleteContact();
    // An individual is going away: its pending edit is dropped and all its
    // addresses are unlinked, each contact deleted when nothing else links
    // to it, all or nothing. The rows deleted, -1 when nothing could be.
    int DeleteAllContacts(int individualId);

    const QList<int>& contactIds() const { return m_contactIds; }
    int shownIndex() const { return m_index; }
    bool isNewContact() const { return m_new; }

    QComboBox* addressTypeCombo = nullptr;
    QLineEdit* mailingNameEdit = nullptr;
    QCheckBox* preferredCheck = nullptr;
    QCheckBox* historicalCheck = nullptr;
    QCheckBox* groupCheck = nullptr;
    QLineEdit* groupNameEdit = nullptr;
    QLineEdit* address1Edit = nullptr;
    QLineEdit* address2Edit = nullptr;
    QLineEdit* postalCodeEdit = nullptr;
    QLineEdit* telephoneEdit = nullptr;
    QLineEdit* faxEdit = nullptr;
    QLineEdit* emailEdit = nullptr;
    QLineEdit* webLinkEdit = nullptr;
    CMyEdit* placeEdit = nullptr;
    CMyEdit* siteEdit = nullptr;
    QLineEdit* idEdit = nullptr;
    CMyRichEditCtrl* noteEdit = nullptr;
    QScrollBar* contactScroll = nullptr;
    QPushButton* newButton = nullptr;
    QPushButton* deleteButton = nullptr;

protected:
    // Whether the page may save now; a host may refuse (the page then drops
    // its edit).
    virtual bool ReadyToSave() { return true; }
    // Writes the shown contact at once, as a change of its own: what
    // SaveRecord does unless the view saves the record in one change
    // (SavesWithRecord), when the contact is written with the record
    // (WritePendingRows). The page's own saves (another contact shown, a
    // new one, a mark) always write at once.
    bool SaveShownContact();

private:
    // Takes what was typed into the rows; due tells whether a contact is
    // to be written (an untouched one has its edit dropped).
    bool TakeTypedContact(bool& due);
    void ContactWritten(bool adding);
    void ReadContactList();
    void StartNewContact();
    void ApplyControlStates();
    bool EditingLocked() const;
    bool WriteContact();
    int ShownContactId() const;
    int PickGroup();

    std::unique_ptr<CContactsSet> m_contacts;
    std::unique_ptr<CContactLinksSet> m_links;
    QString m_refType = QStringLiteral("I");
    int m_ownerId = 0;
    int m_loadedOwner = 0;
    QList<int> m_contactIds;
    int m_index = 0;
    bool m_new = false;
    bool m_changed = false;
    bool m_loading = false;
    QString m_note;
    GroupPicker m_groupPicker;
    bool m_due = false;       // taken by SaveRecord, to be written with the record
    bool m_dueAdding = false; // the contact due was a new one
};
