// What the record views and the data controls ask of the main window: open
// a linked record in its view, hand a report list to the notes window, open
// the citations, sources, research and query windows, and record the jumps
// between them in the navigation history. Installed by the main window as it
// is made; each hook works on that window and does nothing once it is gone.
#pragma once

class CMainFrame;
class QWidget;

void InstallFrameRecordHooks(CMainFrame& mainFrame);
// The notes window (the open one, or a new one with newWindow) of the
// current database shows the note of a control: a report list's current
// row, or a rich-text field. False without a control or a database.
enum class NotesOf { ListRow, Edit };
bool ShowNotesInWindow(CMainFrame& frame, QWidget* control, NotesOf source, bool newWindow);
// Takes back what InstallFrameRecordHooks gave the record views, so that a
// view made after the main window has gone works on its own again.
void RemoveFrameRecordHooks();
