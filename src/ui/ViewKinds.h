#pragma once

#include "model/ViewKind.h"

#include <QList>
#include <QSize>
#include <QString>

// The kinds of window the program opens, by view-kind code: one entry per
// document template, in the order the templates are registered (which is also
// the order in which a file's extension finds its template). Every window is
// opened, found again and re-created by its code.
//
// Guarantees: the table holds 31 entries with distinct codes; codes 42 and 53
// and every code outside the table have none. Plain data: no widgets.

// What a view kind's window works on.
enum class ViewDocument {
    Database,       // a family database (CTamrixDoc)
    ChartDocument,
    ChartOptions,   // must be given: there is no current one
    ReportDocument,
    ReportOptions,  // must be given
    ExportOptions,
    ImportOptions,
    Preferences,    // always the one preferences document
    QueryDocument,
    WebDocument,
};

// The frame a view kind lives in.
enum class ViewFrame { Child, DataChild, Splitter };

struct ViewKindInfo
{
    int order = 0;          // registration order, 1-based
    int templateId = 0;     // chooses the frame's menu, icon and remembered rectangle
    int kind = 0;           // the view-kind code
    ViewDocument document = ViewDocument::Database;
    ViewFrame frame = ViewFrame::Child;
    const char* viewClass = "";
};

// The whole table, in registration order.
const QList<ViewKindInfo>& ViewKindTable();

// The entry of a code; none for 42, 53 and every code without a template.
const ViewKindInfo* FindViewKind(int kind);

// The entry whose template id this is; none for an unknown id.
const ViewKindInfo* FindViewTemplate(int templateId);

// The slot of a template's remembered rectangle in "Display"/"WndRects"
// (0-23); -1 for templates whose windows are never remembered.
int GetWindowRectIndex(int templateId);

// The client size a window of that placement slot gets by default (mode 0
// of "WndSizePosition"); 626 x 363 for a slot without its own.
QSize DefaultClientSize(int placementIndex);

// The number of slots in "Display"/"WndRects".
inline constexpr int kWindowRectSlots = 24;

// Template menus: each chart and report options type owns 20 command ids; the
// n-th saved options file of the type's list has the range's first id + n.
struct TemplateCommand
{
    int index = -1;   // within the range; -1 for a command outside every range
    int type = 0;     // chart or report options type
    int kind = 0;     // 41 chart options, 57 report options
};
TemplateCommand DecodeTemplateCommand(int command);
// The command of entry index of a type's list; 0 when the type or index has none.
int TemplateCommandId(int kind, int type, int index);
