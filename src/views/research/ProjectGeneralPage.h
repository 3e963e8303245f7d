// The general page of the project view: an objective's name, its place in
// the tree (ancestors, level, position among its siblings), priority,
// status, percentage complete, hours, start and stop dates and description.
// Status and percentage complete follow each other; the spins step by
// quarters; the navigation spins go to the sibling, parent or first child.
#pragma once

#include "ui/MyPage.h"

class CMyRichEditCtrl;
class CProjectView;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

class CProjectGeneralPage : public CMyPage
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1650;

    explicit CProjectGeneralPage(CProjectView* view);

    void SetupControls() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool TransferData(bool save) override;

    // What the controls do, for the buttons and the tests alike.
    void ChooseStatus(int status);
    void StepComplete(bool up);
    void CompleteLeft();
    void StepHours(bool up);
    void DateLeft();
    // Goes to the relation of CProjectSet::GetKey; false when there is none.
    bool GoToRelation(int relation);

    QLineEdit* nameEdit = nullptr;
    QComboBox* ancestorsCombo = nullptr;
    QLabel* kindLabel = nullptr;
    QLabel* levelLabel = nullptr;
    QLabel* positionLabel = nullptr;
    QLabel* changeDate = nullptr;
    QComboBox* priorityCombo = nullptr;
    QComboBox* statusCombo = nullptr;
    QLineEdit* completeEdit = nullptr;
    QLineEdit* hoursEdit = nullptr;
    QLineEdit* startEdit = nullptr;
    QLineEdit* stopEdit = nullptr;
    CMyRichEditCtrl* descriptionEdit = nullptr;

private:
    void FillAncestors();
    bool Save();
    void Reload();

    CProjectView* m_view;
    bool m_busy = false;
};
