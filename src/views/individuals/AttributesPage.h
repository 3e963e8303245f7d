// The attributes page of the individual view: the individual's sex, his
// age, his attributes (events of the attribute tags, each with a value)
// with an empty row for every attribute type he has none of, and the
// database's individual flags as a check list, and a button that makes
// him a researcher or opens his researcher record.
//
// Guarantees:
// - Loading writes nothing; a save writes only the values and flags the
//   user changed (AttributeRows.h), all or nothing.
// - A stored sex outside the four choices shows no choice and is written
//   as "U" only when the user chooses.
#pragma once

#include "individuals/AttributeRows.h"
#include "ui/MyPage.h"
#include "views/individuals/TypedRows.h"

#include <QList>

#include <memory>

class CIconButton;
class CIndFlagsSet;
class CIndividualsView;
class CMyListCtrl;
class CRatioSplitter;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
struct ListNotification;

class CAttributesPage : public CMyPage
{
    Q_OBJECT

public:
    explicit CAttributesPage(CIndividualsView* view);
    ~CAttributesPage() override;

    enum Column : int { kColType = 0, kColValue = 1, kColExists = 2, kColSortDate = 3 };

    void LoadFields() override;
    void UpdateSheetTab() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool SaveRecord() override;
    // What the page took is written with the person in the view's one
    // change (CTypedRows).
    bool WritePendingRows() override { return m_typed.WritePending(); }
    void PendingRowsWritten() override { m_typed.Written(); }
    void PendingRowsLost() override { m_typed.Lost(); }
    void OnUpdatePageCommand(int command, CommandState& state) const override;
    void OnDeleteItem() override { DeleteItem(); }
    void ResetLayout();

    // ---- What the user does
    // The sex choice: 0 "M", 1 "F", 2 "U", 3 "O".
    void SetSex(int index);
    // Asks, then drops the unsaved edits of the list.
    void DeleteItem();
    // A row's attribute deleted (an existing one through the events set,
    // asking); a vacant row just leaves the list.
    bool DeleteRow(int row);
    // Opens an existing attribute on the events page.
    bool OpenRow(int row);
    // Without a researcher record of the individual: asks, then makes one
    // from him. With one: opens it in the researchers view.
    bool OpenResearcher();

    QComboBox* sexBox() const { return m_sexBox; }
    QLineEdit* ageField() const { return m_ageEdit; }
    QLabel* ageLabel() const { return m_ageLabel; }
    CMyListCtrl* attributeList() const { return m_list; }
    QListWidget* flagList() const { return m_flags; }
    CIconButton* researcherButton() const { return m_researcherButton; }
    // The [Researchers] row that is the individual; 0 when none.
    int researcher() const { return m_researcher; }
    const QList<AttributeType>& types() const { return m_types; }

private:
    int ShownId() const;
    void OpenSets();
    void FillAttributes();
    void FillFlags();
    void ShowResearcher();
    QList<AttributeRow> RowsOfList() const;
    // The attribute rows and flags of the list; then what they wrote is
    // stored (the rows carry the ids of the events made for them).
    bool WriteTyped();
    void TypedWritten();
    void OnListNotify(const ListNotification& note);

    CIndividualsView* m_view = nullptr;
    QLabel* m_ageLabel = nullptr;
    QLineEdit* m_ageEdit = nullptr;
    QComboBox* m_sexBox = nullptr;
    CMyListCtrl* m_list = nullptr;
    QListWidget* m_flags = nullptr;
    CRatioSplitter* m_splitter = nullptr;
    CIconButton* m_researcherButton = nullptr;
    int m_researcher = 0;
    std::unique_ptr<CIndFlagsSet> m_flagSet;
    QList<AttributeType> m_types;
    QList<int> m_storedFlags;
    bool m_sexChanged = false;
    bool m_flagsChanged = false;
    CTypedRows m_typed{[this] { return WriteTyped(); }, [this] { TypedWritten(); }};
    QList<AttributeRow> m_writtenRows; // what WriteTyped wrote
    int m_rowsWritten = 0;
    bool m_loading = false;
};
