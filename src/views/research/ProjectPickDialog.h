// The project objective picker: objectives by id, name and depth, narrowed
// by change date, start date, priority, status, depth, the subtree of an
// objective and conditions on the numbers of sub-objectives and research
// links. It edits the project view's browse list and picks one objective
// for the research target's links page.
#pragma once

#include "research/ResearchPickFilter.h"
#include "views/research/ResearchPicker.h"

#include <QHash>

class CMyEdit;
class QComboBox;
class QLineEdit;

class CProjectPickDialog : public CResearchFilterPicker<ObjectivePickFilter>
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1658;

    explicit CProjectPickDialog(QWidget* parent = nullptr);

    bool OnInitDialog() override;

    QLineEdit* ChangeDateEdit() const { return m_ChangeEdit; }
    QLineEdit* StartDateEdit() const { return m_StartEdit; }
    QComboBox* PriorityCombo() const { return m_PriorityCombo; }
    QComboBox* StatusCombo() const { return m_StatusCombo; }
    QComboBox* DepthCombo() const { return m_DepthCombo; }
    CMyEdit* SubtreeEdit() const { return m_SubtreeEdit; }
    QLineEdit* ChildrenCountEdit() const { return m_ChildrenEdit; }
    QLineEdit* ResearchCountEdit() const { return m_ResearchEdit; }

protected:
    void AddColumns(CMyListCtrl& list) override;
    void ListMatches(DbDatabase& db) override;
    QString CellText(int id, int column) const override;
    void ReadExtraFilter() override;
    void ShowExtraFilter() override;
    void ShowSavedChoices() override;
    void ClearOtherControls() override;

private:
    QLineEdit* m_ChangeEdit = nullptr;
    QLineEdit* m_StartEdit = nullptr;
    QComboBox* m_PriorityCombo = nullptr;
    QComboBox* m_StatusCombo = nullptr;
    QComboBox* m_DepthCombo = nullptr;
    CMyEdit* m_SubtreeEdit = nullptr;
    QLineEdit* m_ChildrenEdit = nullptr;
    QLineEdit* m_ResearchEdit = nullptr;
    struct Row
    {
        int status = 0;
        QString name;
        int level = 0;
    };
    QHash<int, Row> m_Rows;
};
