/*
 * Builds and shows the context menu shared by the data controls from one fixed table of commands.
 * CRecordViewCommands supplies the state of each command for the given control and also runs the
 * chosen one, so the table holds just order and icons. The states are taken while the menu is
 * built, which is why ShowDataControlMenu makes a new menu each time.
 */
#include "ui/controls/DataControlMenu.h"

#include "foundation/StringLoader.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/RecordViewCommands.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QIcon>
#include <QMenu>

namespace {

struct Entry
{
    int command; // 0: a separator
    const char* icon;
};

constexpr Entry kEntries[] = {
    {kCmdCut, "edit-cut"},
    {kCmdCopy, "edit-copy"},
    {kCmdPaste, "edit-paste"},
    {kCmdDelete, "edit-delete"},
    {0, ""},
    {kCmdSelectAll, "edit-select-all"},
    {0, ""},
    {kCmdOpen, "document-open"},
    {kCmdMark, ""},
    {kCmdNotes, ""},
};

// A command's menu text: the control's own, else the command string's.
QString EntryText(int command, const CommandState& state)
{
    if (!state.text.isEmpty())
        return state.text;
    const QString text = ResString(command);
    // The string is split at line breaks: "a\nb\nc" gives c, "a\nb" falls back to b, and a string
    // without a break gives an empty text.
    const QString menu = text.section(QLatin1Char('\n'), 2, 2);
    return menu.isEmpty() ? text.section(QLatin1Char('\n'), 1, 1) : menu;
}

} // namespace

std::unique_ptr<QMenu> MakeDataControlMenu(QWidget* control)
{
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("menu184"));
    // Read once and captured by value below, so a command runs with the same setting its enabled
    // state was worked out from.
    const bool readOnly = GetOptionsDoc().Editing == 1;
    for (const Entry& entry : kEntries) {
        if (entry.command == 0) {
            menu->addSeparator();
            continue;
        }
        const CommandState state = CRecordViewCommands::Update(entry.command, control, readOnly);
        QAction* action = menu->addAction(EntryText(entry.command, state));
        action->setData(entry.command);
        action->setObjectName(QStringLiteral("cmd%1").arg(entry.command));
        action->setEnabled(state.enabled);
        if (*entry.icon)
            action->setIcon(QIcon::fromTheme(QString::fromLatin1(entry.icon)));
        const int command = entry.command;
        // With the control as context, Qt drops the connection when the control is destroyed, so
        // the captured pointer is not used after that.
        QObject::connect(action, &QAction::triggered, control,
                         [control, command, readOnly] { CRecordViewCommands::Run(command, control, readOnly); });
    }
    return menu;
}

void ShowDataControlMenu(QWidget* control, const QContextMenuEvent* event)
{
    if (!control)
        return;
    // A menu opened by key, or without an event, has no useful pointer position and opens at the
    // control's lower left corner.
    const QPoint at = event && event->reason() != QContextMenuEvent::Keyboard
        ? event->globalPos()
        : control->mapToGlobal(control->rect().bottomLeft());
    std::unique_ptr<QMenu> menu = MakeDataControlMenu(control);
    // Blocks until the menu closes; the menu has no parent and is deleted when this function
    // returns.
    menu->exec(at);
}
