// The links page of the places view: the records that refer to the shown
// place or its names (the shared links tab), filtered by name and by kind
// of record; a row opens its record.
//
// Guarantees (besides the tab's):
// - A row is opened by the kind it was listed with, never by its words.
// - Listing and opening write nothing; a row whose record is gone opens
//   nothing; a place below opens in this view.
#pragma once

#include "places/PlaceReferences.h"
#include "ui/tabs/LinksTab.h"

class CPlacesView;

class CPlacesLinksPage : public CLinksTab
{
    Q_OBJECT

public:
    explicit CPlacesLinksPage(CPlacesView* view);

    // Where a listed row's record is shown; view kind -1 for none.
    PlaceRefTarget TargetOfRow(int row) const;

    // The name filter: all names, all but the standard name, or one name.
    QComboBox* nameCombo() const { return partCombo; }
    // The kind filter: every kind, or one kind of record.
    QComboBox* kindCombo() const { return filterCombo; }

private:
    CPlacesView* m_view;
};
