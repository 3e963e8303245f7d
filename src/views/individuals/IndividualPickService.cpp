/*
 * Runs the individual picker as one modal round: the request is copied into a fresh dialog, and
 * its result and chosen id are folded into IDOK or IDCANCEL.
 */
#include "views/individuals/IndividualPickService.h"

#include "platform/MessageBoxes.h"
#include "views/individuals/IndividualPickDialog.h"

#include <QApplication>

void CIndividualPickService::Configure(CIndividualPickDialog& dialog, const IndividualPickRequest& request)
{
    dialog.m_Caption = request.title;
    dialog.m_InitialNameFilter = request.filter.trimmed();
    dialog.m_NameFilter = dialog.m_InitialNameFilter;
    dialog.m_AllowNew = request.mayAdd;
    if (!request.sex.isEmpty())
        dialog.m_NewSex = request.sex;
    // Ids of zero or less are stored as -1, so {12, 0, 0} becomes 12, -1, -1.
    for (int i = 0; i < 3; ++i)
        dialog.m_ExcludedIDs[i] = request.excluded[static_cast<size_t>(i)] > 0 ? request.excluded[static_cast<size_t>(i)] : -1;
    dialog.m_ChosenID = request.preselected;
    dialog.m_UseListAllowed = false;
}

int CIndividualPickService::Answer(int result, int chosenId, int& chosen)
{
    if (result == CPickDialog::kPickOne && chosenId > 0) {
        chosen = chosenId;
        return IDOK;
    }
    // Any other ending clears chosen, so a preselected id still held by the dialog does not pass
    // as an answer.
    chosen = 0;
    return IDCANCEL;
}

int CIndividualPickService::Pick(const IndividualPickRequest& request, int& chosen)
{
    CIndividualPickDialog dialog(QApplication::activeWindow());
    Configure(dialog, request);
    const int result = dialog.DoModal();
    return Answer(result, dialog.m_ChosenID, chosen);
}
