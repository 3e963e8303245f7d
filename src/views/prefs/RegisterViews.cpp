#include "views/prefs/RegisterViews.h"

#include "prefs/SpellChecker.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/prefs/SpellCheckDialog.h"

namespace PrefsViews {

void RegisterViews()
{
    // The one checker of the program checks the control sentence by
    // sentence; a text without misspelt words only says so.
    CMyRichEditCtrl::SetSpellCheck([](CMyRichEditCtrl& control) {
        if (!g_pSpellChecker)
            return false;
        SpellCheckDialog dialog(g_pSpellChecker, &control, control.window());
        if (dialog.Start())
            dialog.exec();
        return true;
    });
}

} // namespace PrefsViews
