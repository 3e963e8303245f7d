// The links page of the places view: the records that refer to the shown
// place or its names, filtered by name and by kind of record; a row opens
// its record.
//
// Guarantees:
// - A row is opened by the kind it was listed with, never by its words.
// - Listing and opening write nothing; a row whose record is gone opens
//   nothing.
#pragma once

#include "places/PlaceReferences.h"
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
    // Where a listed row's record is shown; view kind -1 for none.
    PlaceRefTarget TargetOfRow(int row) const;
    // Opens a row's record in its window (a place below in this view);
    // false when nothing was opened.
    bool OpenRow(int row);

    QComboBox* nameCombo = nullptr;
    QComboBox* kindCombo = nullptr;
    QTableWidget* referenceList = nullptr;

private:
    CPlacesView* m_view;
    QList<int> m_nameIds;
    QList<PlaceReferenceRow> m_rows;
    int m_listedPlace = -1;
};
