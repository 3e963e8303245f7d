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
#pragma once

#include "ui/MyPage.h"

#include <QList>

#include <memory>

class CContactLinksSet;
class DbDatabase;
class CContactsSet;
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
    ~CContactPage() override;

    // The record whose addresses the page shows; set by the host view
    // before the page loads.
    void SetOwner(const QString& refType, int id);

    void UpdateSheetTab() override;
    void LoadRecord() override;
    bool TransferData(bool save) override;
    bool SaveRecord() override;
    void CancelEdit() override;
    bool SelectSubItem(int contactId) override;

    // The contact at that index of the owner's list.
    bool ShowContact(int index);
    void NewContact();
    // Deletes the shown contact after the user agreed.
    bool DeleteContact();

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
    QLineEdit* idEdit = nullptr;
    CMyRichEditCtrl* noteEdit = nullptr;
    QScrollBar* contactScroll = nullptr;
    QPushButton* newButton = nullptr;
    QPushButton* deleteButton = nullptr;

private:
    void ReadContactList();
    void StartNewContact();
    void ApplyControlStates();
    bool EditingLocked() const;
    bool WriteContact();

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
};
