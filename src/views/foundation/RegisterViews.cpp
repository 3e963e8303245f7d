#include "views/foundation/RegisterViews.h"

#include "ui/FrameHost.h"
#include "views/foundation/FoundationTools.h"
#include "views/foundation/LanguageWidgets.h"

namespace FoundationViews {

void RegisterViews()
{
    CFrameHost::LanguageWidgets languages;
    languages.updateIndicators = [] { UpdateLanguageIndicators(); };
    languages.fillInterfaceMenu = [](QMenu* menu, int firstId) {
        FillLanguageMenu(menu, firstId, kLangMenuInterface | kLangMenuFlags);
    };
    CFrameHost::RegisterLanguageWidgets(std::move(languages));
    // The main window was made before the widgets were known: its panes
    // show the languages now.
    UpdateLanguageIndicators();
    CFoundationTools::Install();
}

} // namespace FoundationViews
