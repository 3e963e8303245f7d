/*
 * Sets up a source picker from a lookup request, runs it through m_run or modally, and turns the
 * outcome into one signed id.
 */
#include "views/sources/SourcePickService.h"

#include "foundation/StringLoader.h"
#include "platform/AppServices.h"
#include "views/sources/SourcePickDialog.h"

#include <QApplication>

namespace {

constexpr int kStrChooseSource = 2432;

} // namespace

int CSourcePickService::Pick(const SourcePickRequest& request)
{
    CSourcePickDlg picker(QApplication::activeWindow());
    picker.m_Document = AppServices::activeDatabase();
    picker.m_Caption = request.prompt.isEmpty() ? ResString(kStrChooseSource) : request.prompt;
    picker.m_InitialNameFilter = request.filter;
    picker.m_NameFilter = request.filter;
    picker.m_AllowNew = request.mayAdd;
    picker.m_UseListAllowed = false;
    const int result = m_run ? m_run(picker) : picker.DoModal();
    // Another result or a missing id gives 0; otherwise the sign tells the origin, so a picked 41
    // returns 41 and a newly made 41 returns -41.
    if (result != CPickDialog::kPickOne || picker.m_ChosenID <= 0)
        return 0;
    return picker.m_Created ? -picker.m_ChosenID : picker.m_ChosenID;
}
