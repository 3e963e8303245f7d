// The events page of the query window: the life span, one event's type,
// date, place, age and text, the individual's role in it, and counts of
// events and witnesses.
#pragma once

#include "views/queries/QueryPage.h"

class QComboBox;
class QLineEdit;

class CQueryEvents : public CQueryPage
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1566;
    static constexpr int kClearCommand = 1671;
    static constexpr int kTagList = 1799;
    static constexpr int kPlaceEdit = 1790;

    explicit CQueryEvents(QWidget* parent = nullptr);

    void SetQueryDoc(CQueryDoc* query, CTamrixDoc* database) override;
    void OnClear();

protected:
    void LoadExtra() override;
    void StoreExtra() override;

private:
    void FillTags();

    QComboBox* m_tag = nullptr;
    QLineEdit* m_place = nullptr;
    int m_placeId = 0; // the linked place while the text is the one loaded
};
