/*
 * Builds the contact criteria of a query group. The text fields are tied to their CQuerySet
 * members by AddEdit, so only the three-state box needs LoadExtra and StoreExtra to translate
 * between its state and the stored number.
 */
#include "views/queries/QueryContacts.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QPushButton>

CQueryContacts::CQueryContacts(QWidget* parent)
    : CQueryPage(kTemplateId, tr("Contacts"), parent)
{
    AddGroupRadios(QStringLiteral("contacts"));
    AddEdit(u"contactNameEdit", 1039, tr("&Name:"), &CQuerySet::m_strContactName);
    AddEdit(u"contactAddress1Edit", 1040, tr("Address &1:"), &CQuerySet::m_strContactAddress1);
    AddEdit(u"contactAddress2Edit", 1041, tr("Address &2:"), &CQuerySet::m_strContactAddress2);
    AddEdit(u"contactPostalCodeEdit", 1044, tr("&Postal code:"), &CQuerySet::m_strContactPostalCode);
    AddEdit(u"contactTelephoneEdit", 1046, tr("&Telephone:"), &CQuerySet::m_strContactTelephone);
    AddEdit(u"contactEmailEdit", 1047, tr("&E-mail:"), &CQuerySet::m_strContactEmail);
    AddEdit(u"contactWebLinkEdit", 1045, tr("&Web link:"), &CQuerySet::m_strContactWebLink);
    AddEdit(u"contactsCountEdit", 1784, tr("Number of &contacts:"), &CQuerySet::m_strContactCount);
    // Three states: no criterion, current, not current.
    m_current = new QCheckBox(tr("C&urrent address"), this);
    m_current->setTristate(true);
    Register(u"currentAddressCheck", kCurrentBox, m_current);
    AddRow(QString(), m_current);
    // clicked is emitted for the user's action and not for setCheckState, so loading a group does
    // not report a change.
    connect(m_current, &QCheckBox::clicked, this, [this] { Changed(); });
    connect(AddButton(u"contactsClearButton", kClearCommand, tr("C&lear")), &QPushButton::clicked, this, &CQueryContacts::OnClear);
}

void CQueryContacts::LoadExtra()
{
    // 0 no criterion, 1 yes, 2 no: the box shows yes as checked and no as
    // unchecked, no criterion as the third state.
    const int current = Group().m_nContactCurrent;
    // Any value other than 1 or 2 shows as the third state.
    m_current->setCheckState(current == 1 ? Qt::Checked : current == 2 ? Qt::Unchecked : Qt::PartiallyChecked);
}

void CQueryContacts::StoreExtra()
{
    const Qt::CheckState state = m_current->checkState();
    // The inverse of LoadExtra: a stored 2 shows as unchecked and returns as 2. A value outside 0
    // to 2 comes back as 0, since the third state stands for no criterion.
    Group().m_nContactCurrent = state == Qt::Checked ? 1 : state == Qt::Unchecked ? 2 : 0;
}

void CQueryContacts::OnClear()
{
    ClearWith(&CQuerySet::ClearContacts);
}
