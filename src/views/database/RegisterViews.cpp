#include "views/database/RegisterViews.h"

#include "views/database/DataSetupView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/database/SplitterFrame.h"

namespace DatabaseViews {

void RegisterViews()
{
    CDatabaseBrowser::RegisterView();
    CSplitterFrame::Register();
    CDataSetupView::RegisterView();
}

} // namespace DatabaseViews
