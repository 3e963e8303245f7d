#include "views/research/OwnedContactPage.h"

COwnedContactPage::COwnedContactPage(DbDatabase* database, std::function<Owner()> owner, QWidget* parent)
    : CContactPage(database, parent)
    , m_owner(std::move(owner))
{
}

void COwnedContactPage::AssignOwner()
{
    const Owner owner = m_owner();
    SetOwner(owner.refType, qMax(0, owner.id));
    setEnabled(owner.id > 0);
}

void COwnedContactPage::UpdateSheetTab()
{
    AssignOwner();
    CContactPage::UpdateSheetTab();
}

bool COwnedContactPage::SaveRecord()
{
    AssignOwner();
    if (!isEnabled()) {
        CancelEdit();
        return true;
    }
    return CContactPage::SaveRecord();
}
