// The find dialog: the main window's find settings (scope, search text,
// options) edited as in the replace dialog, without a replacement, over the
// same scope tree. The text typed stands for itself unless the anchored
// option makes it a pattern. OK searches and closes the dialog only on a
// match, so that a search that finds nothing can be corrected in place.
#pragma once

#include "views/foundation/ReplaceDlg.h"

class CFindDlg : public CReplaceDlg
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 491;

    explicit CFindDlg(CFindSettings& settings, QWidget* parent = nullptr);

    // save: the controls into the settings (a changed scope, option or
    // search text starts the search afresh); otherwise the settings into
    // the controls, the tree's items checked by the mask and the codes.
    bool UpdateData(bool save) override;
    // Stores the controls and runs the search; true, and the dialog ends
    // with OK, when a match was selected.
    bool OnOK();
};
