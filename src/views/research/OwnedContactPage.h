// The contact page as the research views host it: the addresses of the
// record the view names, asked for each time the page loads, marks its tab
// or saves, so that a record written meanwhile (a new researcher) or a
// correspondent changed on another page has its own addresses shown and
// written.
//
// Guarantees:
// - Without an owner (id 0) the page is disabled and writes nothing: no
//   address is ever linked to record 0.
// - An owner of another kind with the same id (the individual 7, then the
//   researcher 7) has its own addresses read.
#pragma once

#include "views/places/ContactPage.h"

#include <functional>

class COwnedContactPage : public CContactPage
{
public:
    struct Owner
    {
        QString refType;
        int id = 0;
    };

    COwnedContactPage(DbDatabase* database, std::function<Owner()> owner, QWidget* parent = nullptr);

    void UpdateSheetTab() override;

    // Takes the owner the view names now.
    void AssignOwner();

protected:
    bool ReadyToSave() override;

private:
    std::function<Owner()> m_owner;
    QString m_assignedType;
};
