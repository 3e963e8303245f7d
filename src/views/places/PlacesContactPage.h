// The contact page of the places view: the place's one address (the first
// contact linked to it) and the place flags it carries.
//
// Guarantees:
// - An untouched address is never written; the first change writes the
//   contact and its link together.
// - The address and the flags the user changed are written together or not
//   at all; only flags whose box changed are written.
#pragma once

#include "views/places/ContactPage.h"

class CPickerFlagList;
class CPlacesView;

class CPlacesContactPage : public CContactPage
{
    Q_OBJECT

public:
    explicit CPlacesContactPage(CPlacesView* view);

    void LoadRecord() override;
    bool SaveRecord() override;
    bool WritePendingRows() override;
    void PendingRowsWritten() override;
    void PendingRowsLost() override;

    // Fills the flag list from the database's place flags; with reload the
    // page saves first and loads again.
    void FillFlagList(bool reload);

    CPickerFlagList* flagList = nullptr;

private:
    void CheckPlaceFlags();
    // Writes the flags whose box differs from the loaded ones.
    bool WriteFlags(int placeId, const QList<int>& checked);

    CPlacesView* m_view;
    QList<int> m_loadedFlags; // the flags checked when the place was loaded
    QList<int> m_dueFlags;    // the flags taken, written with the place
    bool m_flagsDue = false;
};
