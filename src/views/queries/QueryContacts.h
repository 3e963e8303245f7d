// The contacts page of the query window: the parts of a contact address,
// the number of contacts and whether the address is the current one.
// Members without a control here are kept as they are.
#pragma once

#include "views/queries/QueryPage.h"

class QCheckBox;

class CQueryContacts : public CQueryPage
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1565;
    static constexpr int kClearCommand = 1671;
    static constexpr int kCurrentBox = 1622;

    explicit CQueryContacts(QWidget* parent = nullptr);
    void OnClear();

protected:
    void LoadExtra() override;
    void StoreExtra() override;

private:
    QCheckBox* m_current = nullptr;
};
