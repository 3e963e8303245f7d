/*
 * Runs the database browser as a modal pick through the main frame and then reads the choice back
 * from the browser view.
 */
#include "views/database/BrowserPicker.h"

#include "database/TamrixDoc.h"
#include "ui/FrameHost.h"
#include "ui/ModalPickFrame.h"
#include "model/ViewKind.h"
#include "views/database/DataListModel.h"
#include "views/database/DataListView.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"

BrowserPick PickRecordsInBrowser(CTamrixDoc* database, const QString& letters)
{
    BrowserPick pick;
    CFrameHost* frame = CFrameHost::Main();
    if (!frame || !database)
        return pick;
    const int result = frame->PickFromDataList(5, 5, letters);
    // Accepted stands for the tree's selection as a whole, AcceptedOther for the selected list
    // rows; other results leave the pick empty.
    if (result != CModalPickFrame::kModalAccepted && result != CModalPickFrame::kModalAcceptedOther)
        return pick;
    auto* browser = qobject_cast<CDatabaseBrowser*>(frame->OpenView(kViewDatabaseBrowser, database, 0));
    if (!browser)
        return pick;
    // Set only once the browser is at hand, so a failed lookup returns the same untaken pick as a
    // cancel.
    pick.taken = true;
    pick.wholeTree = result == CModalPickFrame::kModalAccepted;
    pick.treeCode = browser->tree()->GetSelectedData();
    if (!pick.wholeTree) {
        for (const int row : browser->list()->RowsToCopy()) {
            pick.records << browser->list()->CopyValueOfRow(row);
            pick.texts << browser->list()->listModel()->TextOfRow(row, 1);
        }
    }
    return pick;
}
