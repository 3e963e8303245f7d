#include "views/prefs/RegisterViews.h"

#include "foundation/ColorHelpers.h"
#include "prefs/OptionsDoc.h"
#include "prefs/SpellChecker.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/MyDaoRecordView.h"
#include "ui/ViewKinds.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/prefs/OptionsView.h"
#include "views/prefs/PrefsColors.h"
#include "views/prefs/SpellCheckDialog.h"

namespace PrefsViews {

void RegisterViews()
{
    // Each kind of record window is drawn in the colour the colours page
    // gives it.
    TheRecordViewHost().backColourOf = [](int viewKind) {
        for (const CPrefsColors::Entry& entry : CPrefsColors::Entries()) {
            if (entry.viewKind == viewKind)
                return ToQColor(GetOptionsDoc().*entry.colour);
        }
        return QColor();
    };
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
    // The preferences window edits the program's preferences, whatever
    // document it is opened on.
    CFrameHost::RegisterViewFactory(kViewPreferences, [](QObject*, int) -> QWidget* {
        auto* view = new COptionsView(GetOptionsDoc());
        view->OnInitialUpdate();
        return view;
    });
    if (CFrameHost* host = CFrameHost::Main()) {
        host->RegisterCommand(
            kCmdPreferences,
            [host] { host->OpenView(kViewPreferences, nullptr, CFrameHost::kViewCreate | CFrameHost::kViewActivate); },
            [] { return true; });
        // The Tools menu ends with it.
        host->PlaceInToolsMenu(kCmdPreferences, CFrameHost::kToolsMenuPreferences);
    }
}

} // namespace PrefsViews
