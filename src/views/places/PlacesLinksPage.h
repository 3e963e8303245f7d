// The links page of the places view: the records that refer to the shown
// place or its names, filtered by name and by kind of record.
#pragma once

#include "ui/MyPage.h"

#include <QList>

class CPlacesView;
class QComboBox;
class QTableWidget;

class CPlacesLinksPage : public CMyPage
{
    Q_OBJECT

public:
    explicit CPlacesLinksPage(CPlacesView* view);

    void SetupControls() override;
    void LoadRecord() override;
    void UpdateSheetTab() override;

    // Fills the name filter, selecting the item given, and the list.
    void FillNameFilter(int selection);
    // The list for the filters chosen; the number of references.
    int FillList();
    // The name filter of the combo's selection: 0 all names, -1 all but the
    // standard name, else a name id.
    int NameFilter() const;
    // The kind bits of the kind combo's selection.
    int KindBits() const;

    QComboBox* nameCombo = nullptr;
    QComboBox* kindCombo = nullptr;
    QTableWidget* referenceList = nullptr;

private:
    CPlacesView* m_view;
    QList<int> m_nameIds;
    int m_listedPlace = -1;
};
