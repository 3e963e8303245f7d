// The place picker: the record picker for place fields, the place editors
// and the places view's browse list. A place is a place row with name rows
// in a hierarchy; the picker lists name rows with their full names and by
// default answers the place of the chosen name. Besides the name and ID
// filters of the base it narrows by name level, place type, a place the
// names lie within, change date, the numbers of names, uses and sub-places
// and place flags, and it can add a place from the typed text.
//
// Guarantees:
// - A typed "town, country" lists the names beginning with the town whose
//   full name begins with the whole text, ignoring case.
// - The chosen and adopted ids are places unless name rows were asked for;
//   an adopted list holds each place once.
// - Add writes the new names in one transaction, or nothing.
#pragma once

#include "ui/PickDialog.h"

#include <QHash>
#include <QList>
#include <QString>

class CMyEdit;
class QComboBox;
class QLineEdit;
class CPickerFlagList;

// The extra filters a browse-list caller keeps between two runs.
struct PlacePickFilter
{
    int withinId = 0;
    int changedSortDate = 0;
    QString changedText;
    QString usesCount, namesCount, subPlacesCount;
    int levelChoice = -1;
    int typeChoice = -1;
    QList<int> flagIds;
};

class CPlacePickDialog : public CPickDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1632;
    static constexpr int kIconId = 428;

    explicit CPlacePickDialog(QWidget* parent = nullptr);

    // ---- Inputs (besides the base's)
    int m_HighestLevel = 6;
    int m_LowestLevel = 1;
    int m_ParentFilter = 0;        // only names below this name
    bool m_ReturnNameRows = false; // answer name rows instead of places
    PlacePickFilter* m_SavedExtraFilter = nullptr;
    // ---- Outputs
    QString m_PlaceDetail; // split off the text by Add

    // ---- The extra filters as read from the controls
    int m_WithinID = 0;
    int m_ChangedSortDate = 0;
    QString m_ChangedStored;
    QString m_NamesCount, m_UsesCount, m_SubPlacesCount;
    int m_LevelChoice = -1;
    int m_TypeChoice = -1;
    QList<int> m_CheckedFlags;

    bool OnInitDialog() override;
    void RefreshList(bool read) override;
    void RestoreFilter() override;
    bool SaveFilter() override;
    void ClearFilter() override;
    QString GetItemText(int row, int column) override;
    bool HasExtraFilter() override;
    void CopySelection() override;
    void OnListNotify(const ListNotification& note) override;
    // Adds the place typed in the name filter; ends with kPickOne. False
    // (nothing written) when it cannot.
    bool OnAdd();

    // The name row a row shows (the place's first standard name in list
    // mode 1), and its place.
    int RowName(int row);
    int RowPlace(int row);

    QComboBox* LevelCombo() const { return m_LevelCombo; }
    QComboBox* TypeCombo() const { return m_TypeCombo; }
    CMyEdit* WithinEdit() const { return m_WithinEdit; }
    QLineEdit* ChangedEdit() const { return m_ChangedEdit; }
    QLineEdit* NamesCountEdit() const { return m_NamesEdit; }
    QLineEdit* UsesCountEdit() const { return m_UsesEdit; }
    QLineEdit* SubPlacesCountEdit() const { return m_SubPlacesEdit; }
    CPickerFlagList* FlagList() const { return m_FlagList; }

protected:
    int FindChosenRow() const override;

private:
    void BuildFilterControls();
    void RunQuery();
    void ShowFilterTexts();
    int PlaceOfName(int nameId) const;

    QComboBox* m_LevelCombo = nullptr;
    QComboBox* m_TypeCombo = nullptr;
    CMyEdit* m_WithinEdit = nullptr;
    QLineEdit* m_ChangedEdit = nullptr;
    QLineEdit* m_NamesEdit = nullptr;
    QLineEdit* m_UsesEdit = nullptr;
    QLineEdit* m_SubPlacesEdit = nullptr;
    CPickerFlagList* m_FlagList = nullptr;
    QHash<int, QString> m_FullNames; // name id -> full name
    mutable QHash<int, int> m_NamePlaces; // name id -> place id
};
