// The general page of the places view: the place row itself (level, site
// type, coordinates, date, flags) with its standard and postal names, beside
// the media strip of the place.
//
// Guarantees:
// - A new place is committed only with a name; without one the page
//   refuses and the view drops the place.
// - The level offered is one the place's parent and children allow.
#pragma once

#include "views/media/MediaPage.h"

class CLatLongEdit;
class CMyEdit;
class CPlacesView;
class CResearchStatusButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CPlacesGeneralPage : public CMediaPage
{
    Q_OBJECT

public:
    explicit CPlacesGeneralPage(CPlacesView* view);

    void SetupControls() override;
    bool TransferData(bool save) override;
    bool SaveRecord() override;
    bool WritePendingRows() override;
    void PendingRowsWritten() override;
    void LoadRecord() override;

    // The levels the shown place may take (a mask of AllowedPlaceLevels).
    int allowedLevels() const { return m_allowedLevels; }
    int standardNameId() const { return m_standardId; }

    QLineEdit* nameEdit = nullptr;
    CMyEdit* parentEdit = nullptr;
    QComboBox* levelCombo = nullptr;
    QComboBox* typeCombo = nullptr;
    QLabel* typeLabel = nullptr;
    CLatLongEdit* latitudeEdit = nullptr;
    CLatLongEdit* longitudeEdit = nullptr;
    QLineEdit* dateEdit = nullptr;
    QLineEdit* postalEdit = nullptr;
    QCheckBox* historicalCheck = nullptr;
    QCheckBox* defaultCheck = nullptr;
    QCheckBox* wellknownCheck = nullptr;
    QLabel* changeDate = nullptr;
    CResearchStatusButton* researchButton = nullptr;

private:
    // Takes what was typed into the place row; its names are written by
    // WriteTypedPlace, which first writes a new place (it needs an id).
    bool TakeTypedPlace();
    bool WriteTypedPlace();
    void ApplyVisibility(int level);
    void OnLevelChosen(int index);

    CPlacesView* m_view;
    int m_standardId = 0;
    int m_parentId = 0;
    int m_postalId = 0;
    QString m_loadedName; // the standard name as loaded
    int m_allowedLevels = 0x3F;
    bool m_inExchange = false;
    // What was taken and not written yet.
    bool m_namesDue = false;
    QString m_typedName;
    QString m_typedPostal;
    int m_typedLevel = 0;
    int m_loadedLevel = 0; // the level before the change taken
};
