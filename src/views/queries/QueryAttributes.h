// The attributes page of the query window: sex, an attribute with its text,
// age, the number of flags and the individual flags that must be set.
#pragma once

#include "views/queries/QueryPage.h"

class QComboBox;
class QListWidget;

class CQueryAttributes : public CQueryPage
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1564;
    static constexpr int kClearCommand = 1671;
    static constexpr int kFlagList = 1625;

    explicit CQueryAttributes(QWidget* parent = nullptr);

    void SetQueryDoc(CQueryDoc* query, CTamrixDoc* database) override;
    // Command 1671: the attributes of the group emptied; the definition's
    // modified mark is set, as for every change the user makes.
    void OnClear();

protected:
    void LoadExtra() override;
    void StoreExtra() override;

private:
    void FillLists();

    QComboBox* m_sex = nullptr;
    QComboBox* m_attribute = nullptr;
    QListWidget* m_flags = nullptr;
};
