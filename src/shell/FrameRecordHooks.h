// What the record views and the data controls ask of the main window: open
// a linked record in its view, hand a report list to the notes window, open
// the citations, sources, research and query windows, and record the jumps
// between them in the navigation history. Installed by the main window as it
// is made; each hook works on that window and does nothing once it is gone.
#pragma once

class CMainFrame;

void InstallFrameRecordHooks(CMainFrame& mainFrame);
// Takes back what InstallFrameRecordHooks gave the record views, so that a
// view made after the main window has gone works on its own again.
void RemoveFrameRecordHooks();
