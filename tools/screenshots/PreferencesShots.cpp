// Pictures of the preferences window, one per page, and of the list drop
// dialog in both of its modes.
#include "Shots.h"

#include "shell/MainFrame.h"
#include "ui/Commands.h"
#include "ui/MySheet.h"
#include "ui/ViewKinds.h"
#include "views/prefs/ListDropDialog.h"
#include "views/prefs/OptionsView.h"
#include "views/prefs/PrefsPage.h"

#include <QApplication>
#include <QString>

namespace {

// Opens the preferences through the menu command and steps through the pages of its sheet, saving
// each under the name at the same position, then leaves by cancelling. The list drop dialogs are
// instead built on the stack and pictured without being shown here, one asking for a name and one
// offering a choice.
const ShotRegistration preferences("preferences-window", [](const ShotContext& context) {
    context.frame->RunCommand(kCmdPreferences);
    QApplication::processEvents();
    // The command has already opened the window, so no create flag is passed and the call serves
    // to get hold of it.
    auto* view = qobject_cast<COptionsView*>(context.frame->OpenView(kViewPreferences, nullptr, 0));
    if (!view) {
        SaveShot(nullptr, "preferences-window");
        return;
    }
    const char* const names[] = {"preferences-fonts", "preferences-windows", "preferences-colours",
        "preferences-dates", "preferences-names", "preferences-operation", "preferences-style",
        "preferences-programs", "preferences-web"};
    // Stops at the shorter of the two, so a page without a name is skipped and names is not read
    // past its end.
    for (int index = 0; index < view->sheet()->GetPageCount() && index < int(std::size(names)); ++index) {
        view->sheet()->SetActivePage(index);
        QApplication::processEvents();
        SaveShot(view, names[index]);
    }
    view->OnCancel();
    QApplication::processEvents();
});

const ShotRegistration listDrop("list-drop-dialog", [](const ShotContext& context) {
    CListDropDialog naming(context.frame);
    naming.m_caption = QStringLiteral("Drop on Lists");
    naming.m_name = QStringLiteral("New list");
    // The fields are set first, because InitDialog prepares the dialog from them.
    naming.InitDialog();
    naming.adjustSize();
    SaveShot(&naming, "list-drop-dialog-name");
    CListDropDialog choosing(context.frame);
    choosing.m_nameEntry = false;
    choosing.m_caption = QStringLiteral("Paste into Emigrants");
    choosing.m_name = QStringLiteral("Emigrants");
    choosing.m_choice = 1;
    choosing.InitDialog();
    choosing.adjustSize();
    SaveShot(&choosing, "list-drop-dialog-choice");
});

} // namespace
