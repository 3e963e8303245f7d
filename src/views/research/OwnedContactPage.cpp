#include "views/research/OwnedContactPage.h"

COwnedContactPage::COwnedContactPage(DbDatabase* database, std::function<Owner()> owner, QWidget* parent)
    : CContactPage(database, parent)
    , m_owner(std::move(owner))
{
}

void COwnedContactPage::AssignOwner()
{
    const Owner owner = m_owner();
    if (owner.refType != m_assignedType) {
        // The page reads an owner's list again only when the id changes:
        // passing through no owner makes a new kind read its own.
        m_assignedType = owner.refType;
        SetOwner(owner.refType, 0);
        CContactPage::UpdateSheetTab();
    }
    SetOwner(owner.refType, qMax(0, owner.id));
    setEnabled(owner.id > 0);
}

void COwnedContactPage::UpdateSheetTab()
{
    AssignOwner();
    CContactPage::UpdateSheetTab();
}

bool COwnedContactPage::ReadyToSave()
{
    AssignOwner();
    if (!isEnabled()) {
        CancelEdit();
        return false;
    }
    return true;
}
