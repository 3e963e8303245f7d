#pragma once

#include "model/RecordKindRegistry.h"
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

// One row per kind of window: everything the frame, the layout, the icons,
// the captions and the navigation history need to know of it. A window that
// shows one kind of record takes its caption word, badge and history name
// from that kind's row of the record-kind registry (ViewCaption and the
// readers below); its own row leaves them empty.
struct ViewKindInfo
{
    int order = 0;          // registration order, 1-based
    int templateId = 0;     // chooses the frame's menu, icon and remembered rectangle
    int kind = kViewNone;   // the view-kind code
    ViewDocument document = ViewDocument::Database;
    ViewFrame frame = ViewFrame::Child;
    int captionId = 0;      // the word in its caption; 0 for none
    RecordBadge badge{};    // the coloured letter of its icon; none for the program's icon
    int rectSlot = -1;      // its slot in "Display"/"WndRects"; -1 when never remembered
    QSize defaultSize{626, 363}; // the client size it gets by default
    bool optionsWindow = false;  // an options window: never reopened from the layout
    int historyNameId = 0;  // the string naming it in the navigation history; 0 when it enters none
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

// What a window of a kind wears and says, its record kind's where it shows
// one kind of record: the caption word, the badge and the history name
// (string ids; 0 and an empty badge for none).
int ViewCaptionId(int kind);
RecordBadge ViewBadge(int kind);
int ViewHistoryNameId(int kind);
// The kind of window a history name names; kViewNone for other ids.
int ViewKindOfHistoryName(int nameId);
// Whether a kind's windows are options windows (never reopened from the
// layout); false for unknown kinds.
bool IsOptionsWindow(int kind);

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
