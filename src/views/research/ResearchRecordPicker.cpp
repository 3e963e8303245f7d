/*
 * Answers requests to pick a research, researcher, objective or correspondence record with the
 * dialog for that kind. Pick has MakePicker build and fill in the dialog, runs it and returns the
 * chosen id, or -1 when none was chosen. Other kinds go to the picker that was installed before,
 * so installed pickers form a chain.
 */
#include "views/research/ResearchRecordPicker.h"

#include "model/RecordKinds.h"
#include "platform/AppServices.h"
#include "views/research/CorrespondencePickDialog.h"
#include "views/research/ProjectPickDialog.h"
#include "views/research/ResearchPickDialog.h"
#include "views/research/ResearcherPickDialog.h"

#include <QApplication>

bool CResearchRecordPicker::Serves(int recordKind)
{
    // These kinds match the cases in MakePicker, and a kind added to one needs adding to the
    // other.
    return recordKind == kKindResearch || recordKind == kKindResearcher || recordKind == kKindObjective
        || recordKind == kKindCorrespondence;
}

std::unique_ptr<CPickDialog> CResearchRecordPicker::MakePicker(const RecordPickerRequest& request)
{
    QWidget* parent = QApplication::activeWindow();
    std::unique_ptr<CPickDialog> picker;
    switch (request.recordKind) {
    case kKindResearch: picker = std::make_unique<CResearchPickDialog>(parent); break;
    case kKindResearcher: picker = std::make_unique<CResearcherPickDialog>(parent); break;
    case kKindObjective: picker = std::make_unique<CProjectPickDialog>(parent); break;
    case kKindCorrespondence: picker = std::make_unique<CCorrespondencePickDialog>(parent); break;
    // The empty pointer is what makes Pick turn to the previous picker.
    default: return {};
    }
    picker->m_Caption = request.caption;
    picker->m_InitialNameFilter = request.filter;
    picker->m_NameFilter = request.filter;
    picker->m_AllowNew = request.mayAdd;
    picker->m_UseListAllowed = false;
    picker->m_Document = AppServices::activeDatabase();
    return picker;
}

int CResearchRecordPicker::Pick(const RecordPickerRequest& request)
{
    std::unique_ptr<CPickDialog> picker = MakePicker(request);
    if (!picker)
        return m_previous ? m_previous->Pick(request) : -1;
    const int result = m_run ? m_run(*picker) : picker->DoModal();
    return result == CPickDialog::kPickOne && picker->m_ChosenID > 0 ? picker->m_ChosenID : -1;
}

CResearchRecordPicker* InstallResearchRecordPicker()
{
    auto picker = std::make_unique<CResearchRecordPicker>();
    // The plain pointer is taken before the move empties the unique_ptr. Ownership goes to
    // InstallRecordPicker, so the caller must not delete what is returned.
    CResearchRecordPicker* installed = picker.get();
    // The one installed before keeps the kinds this one leaves.
    installed->SetPrevious(InstallRecordPicker(std::move(picker)));
    return installed;
}
