// The record picker: the modal dialog through which the user chooses records
// of one type from a filtered list. The base holds what every picker shares:
// the list (an owner-data report list over the listed ids), the name filter
// that queries 500 ms after the last keystroke, the id filter that queries at
// once, the extra-filter protocol of the variants, the chosen id, the
// caller's result arrays, the saved filter of the record views' browse
// lists, the picture preview, the buttons and the remembered size.
//
// Each record type derives a picker that runs its query in
// RefreshList(false) (filling m_ListedIDs, then SetListCount) and answers
// GetItemText for the cells.
//
// Everything is driven through members and signals: tests read the result
// code with result() after the dialog ended itself, and fire the requery
// timer with FireRequeryTimer, never through exec().
//
// Guarantees:
// - The dialog ends with kPickCancel (chosen id 0), kPickOne (chosen id),
//   kPickList (the caller's arrays filled) or kPickClear.
// - A query that finds nothing shows one disabled placeholder row that can
//   never be chosen; the title then carries no count.
// - Typed filter text never becomes SQL: variants bind it (FilterPattern
//   gives the LIKE parameter of a name prefix).
// - At most one requery timer runs in the process.
#pragma once

#include "database/PickerFilters.h"
#include "ui/MyDialog.h"
#include "ui/list/MyListCtrl.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

class CTamrixDoc;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;

class CPickDialog : public CMyDialog
{
    Q_OBJECT

public:
    // Results of DoModal.
    enum PickResult : int { kPickCancel = 2, kPickOne = 3, kPickList = 4, kPickClear = 5 };
    // List modes.
    enum : int { kListTable = 0, kListIds = 1, kListNames = 2 };
    static constexpr int kRequeryDelayMs = 500;

    // Which optional controls the variant's window has.
    struct Controls
    {
        bool idFilter = true;
        bool fieldChoice = false;
        bool useList = true;
        bool add = false;
        bool preview = false;
    };

    CPickDialog(int templateId, QWidget* parent = nullptr);
    CPickDialog(int templateId, const Controls& controls, QWidget* parent = nullptr);
    ~CPickDialog() override;

    // Runs the dialog modally with the picker-open flag set; the result.
    int DoModal();
    // Ends the dialog with a result (kPick...).
    void EndDialog(int result);

    // ---- What the caller sets before DoModal and reads after it.
    QString m_Caption;
    QString m_InitialNameFilter;
    // The filter the user sets: the dialog's one filter state. The members
    // below name its common part as the variants and callers use it.
    PickFilter m_Filter;
    QString& m_NameFilter = m_Filter.nameText;
    QString& m_IdFilter = m_Filter.idText;
    int& m_FieldChoice = m_Filter.fieldChoice;
    int m_ChosenID = 0;
    QString m_RecordType;              // "I", "M", ...
    int m_ExcludedIDs[3] = {-1, -1, -1};
    bool m_UseListAllowed = true;
    bool m_AllowNew = false;
    bool m_AddButtonManaged = false;
    bool m_BrowseListMode = false;
    QList<int>* m_ResultIDs = nullptr;     // caller's array for the adopted list
    QList<int>* m_ListedIDCopy = nullptr;  // caller's parallel array
    // The saved filter handed in and out with a record view's browse list:
    // restored when present, written by SaveFilter (every part the variant
    // has).
    PickFilter m_SavedFilter;
    bool m_SavedFilterPresent = false;
    CTamrixDoc* m_Document = nullptr;
    // The column-width slots of the list's columns, in column order (none:
    // the columns keep the widths they were added with). Applied when the
    // dialog is first shown unless the variant applied its own before.
    QList<int> m_ColumnWidthSlots;

    // ---- State
    QList<int> m_ListedIDs;
    bool m_FilterActive = false;
    bool m_ExtraFilterSet = false;
    bool m_VirtualList = true;
    bool m_KeepList = false;
    bool m_FilterRestored = false;
    bool m_FilterChanged = false;
    bool m_Empty = false;
    int& m_ListMode = m_Filter.listMode;
    bool m_ShowPreview = false;
    bool m_Initialised = false;
    bool m_SettingControls = false;
    bool m_Requerying = false;

    // ---- Operations (the variants replace or extend some)
    bool OnInitDialog() override;
    bool UpdateData(bool save) override;
    // read: the controls into the members. Otherwise the caption, the
    // selection, the buttons and the preview are brought up to date and the
    // members shown; variants first run their query.
    virtual void RefreshList(bool read);
    virtual void StartRequeryTimer();
    virtual void ApplyIdFilter();
    virtual void RestoreFilter();
    virtual bool SaveFilter();
    virtual void OnFilterChanged();
    virtual void ClearFilter();
    virtual void SetupLayout();
    // Column 0 shows the listed id; variants answer their own columns.
    virtual QString GetItemText(int row, int column);
    virtual bool HasExtraFilter();
    virtual void CopySelection();
    virtual void RefitColumns();
    virtual void OnSelect();
    virtual void OnUseList();
    virtual void OnOK();
    void OnCancel();
    void OnApply();
    void OnClear();
    // After a query: an empty result becomes one disabled placeholder row;
    // the list's row count follows the listed ids.
    void SetListCount();
    void UpdatePreview();
    // The list's notifications (open, current row changed).
    virtual void OnListNotify(const ListNotification& note);
    // The requery timer's expiry: reads the controls, empties the id filter
    // and queries.
    void OnRequeryTimer();

    // ---- Seams for tests and variants
    bool IsRequeryTimerActive() const;
    // Fires a pending requery now (what the 500 ms expiry does).
    bool FireRequeryTimer();
    // The picker whose requery timer runs, if any.
    static CPickDialog* RequeryTimerOwner();
    // The LIKE parameter for a name-prefix filter: typed text with LIKE's own
    // characters escaped and Jet's "*" and "?" as wildcards; to be bound
    // with "[Name] LIKE ? ESCAPE '\'".
    static QString FilterPattern(const QString& typed);
    // Appends " AND <column> LIKE ? ESCAPE '\'" with the name filter's
    // pattern as its bound value; nothing while the name filter is empty.
    void AddNameCondition(QString& sql, QVariantList& params, const QString& column) const;
    QString GetWindowTitle() const { return windowTitle(); }
    bool IsExcluded(int id) const;

    CMyListCtrl& List() { return *m_List; }
    QLineEdit* NameFilterEdit() const { return m_NameEdit; }
    QLineEdit* IdFilterEdit() const { return m_IdEdit; }
    QComboBox* FieldChoiceCombo() const { return m_FieldCombo; }
    QPushButton* SelectButton() const { return m_SelectButton; }
    QPushButton* UseListButton() const { return m_UseListButton; }
    QPushButton* ApplyButton() const { return m_ApplyButton; }
    QPushButton* ClearButton() const { return m_ClearButton; }
    QPushButton* AddButton() const { return m_AddButton; }
    QPushButton* CancelButton() const { return m_CancelButton; }
    QCheckBox* ShowPictureCheck() const { return m_ShowPictureCheck; }
    QLabel* PreviewFrame() const { return m_PreviewFrame; }
    // Where variants put their own filter controls (above the buttons).
    QGridLayout* FilterArea() const { return m_FilterArea; }
    QVBoxLayout* ButtonColumn() const { return m_ButtonColumn; }

    void accept() override;
    void reject() override;
    // What the list says when nothing is found: "no one" for people
    // (individuals and researchers) only.
    QString EmptyListText() const;

protected:
    // The row that shows the chosen id; -1 when none does. Variants whose
    // rows are not the chosen records answer their own.
    virtual int FindChosenRow() const;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls(const Controls& controls);
    void SaveSize();

    QPointer<CMyListCtrl> m_List;
    QLineEdit* m_NameEdit = nullptr;
    QLineEdit* m_IdEdit = nullptr;
    QComboBox* m_FieldCombo = nullptr;
    QPushButton* m_SelectButton = nullptr;
    QPushButton* m_UseListButton = nullptr;
    QPushButton* m_ApplyButton = nullptr;
    QPushButton* m_ClearButton = nullptr;
    QPushButton* m_AddButton = nullptr;
    QPushButton* m_CancelButton = nullptr;
    QCheckBox* m_ShowPictureCheck = nullptr;
    QLabel* m_PreviewFrame = nullptr;
    QGridLayout* m_FilterArea = nullptr;
    QVBoxLayout* m_ButtonColumn = nullptr;
    QTimer* m_RequeryTimer = nullptr;
};
