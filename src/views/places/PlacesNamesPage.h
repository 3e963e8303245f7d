// The names page of the places view: every name of the shown place in a
// list (text and date edited in place, the first row being the standard
// name), with the flags, output rule, wording and notes of the name chosen.
//
// Guarantees:
// - A new name is written only with a text; an existing name is never
//   emptied (the page refuses and keeps the user on it).
// - After a save the list order is the names' [Sequence], the first row's
//   name alone is the standard name (never Short or Autoreplace), and the
//   others point to it through [Full ID]; the order is written all or
//   nothing.
// - A deleted name leaves no reference behind: every one is moved to the
//   place's standard name in the same change as the name's deletion, and the
//   standard name itself is never deleted.
#pragma once

#include "ui/MyPage.h"

#include <memory>

class CMyEdit;
class CMyRichEditCtrl;
class CPlacesNamesSet;
class CPlacesView;
class CResearchStatusButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;

class CPlacesNamesPage : public CMyPage
{
    Q_OBJECT

public:
    enum : int { kColumnName = 0, kColumnDate = 1, kColumnCitation = 2, kColumnId = 3 };

    explicit CPlacesNamesPage(CPlacesView* view);
    ~CPlacesNamesPage() override;

    void SetupControls() override;
    void LoadRecord() override;
    bool TransferData(bool save) override;
    bool SaveRecord() override;
    bool WritePendingRows() override;
    void PendingRowsWritten() override;
    void PendingRowsLost() override;
    void UpdateSheetTab() override;
    void OnAddItem() override;
    bool SelectSubItem(int nameId) override;
    int GetSubItemID() override { return m_currentId; }
    void OnUpdateToggleMark(CommandState& state) const override;
    void ToggleMark() override;

    // The list is built again on the next load.
    void MarkListForRebuild() { m_listedPlace = -1; }
    // The name of a list row (0 for the new-name row).
    int NameOfRow(int row) const;
    // A row dragged to another position: saved, renumbered, reloaded.
    bool MoveRow(int from, int to);
    // The user typed into a cell of the current name's row.
    void EditCell(int row, int column, const QString& text);
    // Deletes a name after the user confirmed it, its references moving to
    // the place's standard name; false when it was refused or failed (text
    // then holds the name's full text, for the row to show again).
    bool DeleteName(QString& text, int nameId);
    // The delete request on a list row: the name goes, or its row shows its
    // text again.
    bool DeleteRow(int row);
    // A click in a row's citation cell: cites a source for that name.
    int CiteRow(int row);

    QTableWidget* nameList = nullptr;
    CMyEdit* parentEdit = nullptr;
    QCheckBox* autoreplaceCheck = nullptr;
    QCheckBox* shortCheck = nullptr;
    QCheckBox* thePrefixCheck = nullptr;
    QCheckBox* postalCheck = nullptr;
    QComboBox* outputCombo = nullptr;
    QComboBox* wordingCombo = nullptr;
    QLabel* idLabel = nullptr;
    CResearchStatusButton* researchButton = nullptr;
    CMyRichEditCtrl* generalNote = nullptr;
    CMyRichEditCtrl* researchNote = nullptr;

private:
    void BuildList(int placeId);
    void FillRow(int row);
    int RowOfName(int nameId) const;
    void StartNewName(int placeId);
    void ApplyEnabling();
    // The list order written into the names; false when the engine failed.
    bool WriteOrder();
    // Takes what was typed into the name row (and its notes); m_nameDue
    // tells whether the row is to be written.
    bool TakeTypedName();
    // Writes the name taken and the order of the names.
    bool WriteTypedName();
    // The name taken was kept: a new one is the current name now.
    void TypedNameWritten();
    void EditTypedNameAgain();
    void Reload();
    bool eventFilter(QObject* watched, QEvent* event) override;

    CPlacesView* m_view;
    std::unique_ptr<CPlacesNamesSet> m_set;
    int m_currentId = 0;
    bool m_nameDue = false;    // a name row taken, to be written
    bool m_nameDueNew = false; // ... and it is a new name
    bool m_orderWanted = false; // a name row was in edit when the page saved
    bool m_orderDue = false;    // the name and order go with the place's change
    QString m_typedGeneral;
    QString m_typedResearch;
    int m_listedPlace = -1;
    bool m_filling = false;
};
