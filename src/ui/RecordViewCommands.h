// The edit commands of the record views, routed to whatever control of a
// page has the focus: clipboard, delete, select all, open the linked record,
// mark, notes and the column-width reset, through what each of the
// program's own controls answers (the linked-record edit and the report
// list say whether a command applies and with which menu text); and the
// character and paragraph formatting of the page's active rich edit.
//
// Plain code over widgets: a view asks Update for a command's menu state
// and calls Run; tests do the same with the focused widget in hand.
//
// Guarantees:
// - A paste of clipboard HTML inserts its plain text into the focused
//   control; the user's clipboard is left exactly as it was.
// - A command whose control does not answer stays disabled with its
//   default text.
#pragma once

#include <QString>

class CMyDaoRecordView;
class QMimeData;
class QTextEdit;
class QWidget;

struct CommandState
{
    bool enabled = false;
    QString text;     // empty: the menu keeps its own text
    int checked = -1; // -1 not a check item, 0, 1, or 2 for indeterminate
};

class CRecordViewCommands
{
public:

    // The menu state of an edit command for the focused control.
    // readOnly: the database is read-only.
    static CommandState Update(int command, QWidget* focused, bool readOnly);
    // Runs the command on the focused control; false when it did not apply.
    static bool Run(int command, QWidget* focused, bool readOnly);

    // The menu state and action of a formatting command on the active rich
    // edit (none: disabled).
    static CommandState UpdateFormat(int command, QTextEdit* active, bool readOnly);
    static bool RunFormat(int command, QTextEdit* active, bool readOnly);

    // A record view's command that is not one of its record commands: the
    // edit commands go to the view's focused control, the formatting
    // commands to its active rich edit, and cite source, query and the
    // page commands to the view. A read-only database or record disables
    // what would change text.
    static CommandState UpdateForView(CMyDaoRecordView& view, int command);
    static bool RunForView(CMyDaoRecordView& view, int command);

    // The text a paste of this clipboard content inserts when it offers
    // HTML: its plain text when it has one, else the HTML fragment turned
    // into plain text. Empty when the content holds no HTML.
    static QString HtmlPasteText(const QMimeData* data);
};
