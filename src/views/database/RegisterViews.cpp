#include "views/database/RegisterViews.h"

#include "views/database/DataSetupView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/database/DatabaseTools.h"
#include "views/database/SplitterFrame.h"

namespace DatabaseViews {

void RegisterViews()
{
    CDatabaseBrowser::RegisterView();
    CSplitterFrame::Register();
    CDataSetupView::RegisterView();
    // The database tools of the Tools menu, the setup's place among them.
    CDatabaseTools::Install();
}

} // namespace DatabaseViews
