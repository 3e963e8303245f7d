// The details page of the correspondence view: the correspondent (its kind
// and record), type, direction, the researcher on this side, the stored
// file, the date, the subject and the description of the shown record.
// Changing the correspondent's kind clears the correspondent; a new record
// is written as soon as it has a date, a correspondent or a subject.
#pragma once

#include "ui/MyPage.h"

class CCorrespondenceView;
class CMyEdit;
class CMyRichEditCtrl;
class QComboBox;
class QLabel;
class QLineEdit;

class CCorrespondenceDetailsPage : public CMyPage
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1704;

    explicit CCorrespondenceDetailsPage(CCorrespondenceView* view);

    void SetupControls() override;
    void UpdateSheetTab() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool TransferData(bool save) override;

    // The correspondent kind chosen (combo index 0, 1, 2): the record is
    // read, its correspondent cleared and the page shown again.
    void OnKindChosen(int index);
    // Reads the page into the record and shows it again.
    void Reread();

    QComboBox* kindCombo = nullptr;
    CMyEdit* correspondentEdit = nullptr;
    QComboBox* typeCombo = nullptr;
    QComboBox* directionCombo = nullptr;
    CMyEdit* researcherEdit = nullptr;
    QLineEdit* storageEdit = nullptr;
    QLineEdit* dateEdit = nullptr;
    QLineEdit* subjectEdit = nullptr;
    QLabel* changeDate = nullptr;
    CMyRichEditCtrl* descriptionEdit = nullptr;

private:
    CCorrespondenceView* m_view;
    bool m_busy = false;
};
