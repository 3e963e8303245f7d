// The correspondence picker: lists letters, calls, visits ... with their
// type, direction, correspondent, date and subject, narrowed by a typed
// correspondence text (as the records' display texts read), an ID, and the
// extra filters of date, type, direction, correspondent kind, correspondent
// and a word of the subject. It edits the correspondence view's browse list
// and picks a record for the linked fields.
//
// Guarantees:
// - A typed text that describes no record lists nothing.
// - Each filter narrows the list; the extra filters survive between runs
//   when the caller keeps them (m_SavedExtra).
#pragma once

#include "research/CorrespondenceLog.h"
#include "views/research/ResearchPicker.h"

#include <QHash>

class CMyEdit;
class QComboBox;
class QLineEdit;

class CCorrespondencePickDialog : public CResearchFilterPicker<CorrespondenceFilter>
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1690;

    explicit CCorrespondencePickDialog(QWidget* parent = nullptr);

    bool OnInitDialog() override;

    QLineEdit* DateEdit() const { return m_DateEdit; }
    QLineEdit* SubjectEdit() const { return m_SubjectEdit; }
    QComboBox* TypeCombo() const { return m_TypeCombo; }
    QComboBox* DirectionCombo() const { return m_DirectionCombo; }
    QComboBox* KindCombo() const { return m_KindCombo; }
    CMyEdit* CorrespondentEdit() const { return m_CorrespondentEdit; }

protected:
    void AddColumns(CMyListCtrl& list) override;
    void ListMatches(DbDatabase& db) override;
    QString CellText(int id, int column) const override;
    void ReadExtraFilter() override;
    void ShowExtraFilter() override;
    void ShowSavedChoices() override;
    void ClearOtherControls() override;

private:
    void OnKindChanged(int index);

    QLineEdit* m_DateEdit = nullptr;
    QLineEdit* m_SubjectEdit = nullptr;
    QComboBox* m_TypeCombo = nullptr;
    QComboBox* m_DirectionCombo = nullptr;
    QComboBox* m_KindCombo = nullptr;
    CMyEdit* m_CorrespondentEdit = nullptr;
    QHash<int, CorrespondenceRow> m_Rows;
};
